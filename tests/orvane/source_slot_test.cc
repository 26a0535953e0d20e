#include "orvane/source_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orvane/member_bytes.h"
#include "orvane/source_data.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

namespace {

struct ReadCase {
  const char* name;
  std::string file;  // the bytes of the file read
  int32_t offset;
  int width;  // 1, 2 or 4; 0 reads a string
  int32_t want_int = 0;
  std::string want_str = {};
  const char* want_error = nullptr;  // the reason after "<path>: ", UTF-8
  bool closed = false;               // the slot is closed before the read
  bool lookup_between = false;       // a member lookup runs between a first read and this one
};

TEST(SourceReaders, EdgeCases) {
  using namespace std::string_literals;
  const ReadCase kCases[] = {
      {.name = "1 byte", .file = "\x00\xFE"s, .offset = 1, .width = 1, .want_int = 254},
      {.name = "4 bytes little-endian", .file = "\x01\x02\x03\x04"s, .offset = 0, .width = 4, .want_int = 0x04030201},
      {.name = "2 bytes at the last byte", .file = "\xAA\x12"s, .offset = 1, .width = 2, .want_int = 0x12},
      {.name = "4 bytes at the end", .file = "\xAA\x12"s, .offset = 2, .width = 4, .want_int = 0},
      {.name = "4 bytes past the end", .file = "\xAA\x12"s, .offset = 100, .width = 4, .want_int = 0},
      {.name = "FF FF", .file = "\xFF\xFF\xFF\xFF"s, .offset = 0, .width = 2, .want_int = 65535},
      {.name = "FF FF FF FF", .file = "\xFF\xFF\xFF\xFF"s, .offset = 0, .width = 4, .want_int = -1},
      {.name = "1 byte FF is unsigned", .file = "\xFF"s, .offset = 0, .width = 1, .want_int = 255},
      {.name = "string",
       .file = "\x00\x03"
               "abc"
               "Z"s,
       .offset = 1,
       .width = 0,
       .want_str = "abc"},
      {.name = "string cut by the end",
       .file = "\x05"
               "ab"s,
       .offset = 0,
       .width = 0,
       .want_str = "ab\0\0\0"s},
      {.name = "length byte past the end", .file = "ab"s, .offset = 2, .width = 0, .want_str = ""},
      {.name = "length byte 0",
       .file = "\x00"
               "abc"s,
       .offset = 0,
       .width = 0,
       .want_str = ""},
      {.name = "NUL inside",
       .file = "\x03"
               "a\0b"s,
       .offset = 0,
       .width = 0,
       .want_str = "a\0b"s},
      // A field of 3 reserved bytes whose length byte says 5: the text runs into the next field.
      {.name = "longer than its field",
       .file = "\x05"
               "abc"
               "\x02"
               "XY"s,
       .offset = 0,
       .width = 0,
       .want_str = "abc\x02X"},
      {.name = "lookup between two reads",
       .file = "\x11\x22\x33\x44"s,
       .offset = 2,
       .width = 2,
       .want_int = 0x4433,
       .lookup_between = true},
      {.name = "negative offset, integer", .file = "abcd"s, .offset = -1, .width = 1, .want_error = os_text::kInvalid},
      {.name = "negative offset, string", .file = "abcd"s, .offset = -4, .width = 0, .want_error = os_text::kInvalid},
      {.name = "closed slot, integer",
       .file = "abcd"s,
       .offset = 0,
       .width = 4,
       .want_error = "ファイルが開かれていません",
       .closed = true},
      {.name = "closed slot, string",
       .file = "abcd"s,
       .offset = 0,
       .width = 0,
       .want_error = "ファイルが開かれていません",
       .closed = true},
  };
  TempDir dir;
  platform::SetProgramFolder(dir.Ansi());
  dir.Write("IDS.BBS", IdsBytes({MemberBytes().Id("M0")}));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    dir.Write("LIST.BBS", c.file);
    SourceData source;
    const AnsiString path = dir.Ansi() + "LIST.BBS";
    ASSERT_TRUE(source.SrcFile.TryOpen(path));
    if (c.lookup_between) {
      EXPECT_EQ(source.SrcReadInt(0, 1), 0x11);
      ASSERT_TRUE(source.LoadMember(0));
      EXPECT_EQ(source.CurMember.ID, "M0");
    }
    if (c.closed) source.SrcFile.Close();
    if (c.want_error) {
      try {
        if (c.width == 0)
          source.SrcReadStr(c.offset);
        else
          source.SrcReadInt(c.offset, c.width);
        ADD_FAILURE() << "no error raised";
      } catch (const platform::InOutError& e) {
        EXPECT_EQ(e.Message(), path + ": " + Sj(c.want_error));
      }
    } else if (c.width == 0) {
      EXPECT_EQ(Hex(source.SrcReadStr(c.offset)), Hex(c.want_str));
    } else {
      EXPECT_EQ(source.SrcReadInt(c.offset, c.width), c.want_int);
    }
  }
}

// Reads are served from a buffered window of the file; whatever the order of the reads
// and wherever they fall against the window, each must see the file's bytes.
TEST(SourceReaders, EveryReadSeesTheBytesAtItsOffset) {
  TempDir dir;
  std::string a(20000, '\0'), b(20000, '\0');
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<char>(i * 7 + i / 251);
    b[i] = static_cast<char>(~a[i]);
  }
  dir.Write("A.BBS", a);
  dir.Write("B.BBS", b);
  auto expect_int = [](const std::string& f, int64_t off, int width) {
    uint32_t v = 0;
    for (int k = 0; k < width; ++k)
      if (off + k < static_cast<int64_t>(f.size())) v |= uint32_t{static_cast<uint8_t>(f[off + k])} << (8 * k);
    return static_cast<int32_t>(v);
  };
  SourceSlot slot;
  ASSERT_TRUE(slot.TryOpen(dir.Ansi() + "A.BBS"));
  const int32_t kOffsets[] = {0, 8190, 8191, 8192, 4, 16383, 19998, 19999, 20000, 3, 12000, 100};
  for (int32_t off : kOffsets) {
    SCOPED_TRACE(off);
    EXPECT_EQ(slot.ReadInt(off, 4), expect_int(a, off, 4));
    EXPECT_EQ(slot.ReadInt(off, 2), expect_int(a, off, 2));
  }
  // The same slot on another file: nothing of the first file is served.
  slot.Close();
  ASSERT_TRUE(slot.TryOpen(dir.Ansi() + "B.BBS"));
  for (int32_t off : kOffsets) {
    SCOPED_TRACE(off);
    EXPECT_EQ(slot.ReadInt(off, 4), expect_int(b, off, 4));
  }
  slot.Close();
  // A view shows the file's own bytes where they lie in one block, and nothing where
  // the span runs past the end of the file, past a block, or before the file.
  ASSERT_TRUE(slot.TryOpen(dir.Ansi() + "A.BBS", 4096));
  const struct {
    int64_t offset, length;
    bool shown;
  } kViews[] = {
      {0, 96, true},     {4000, 96, true},  {4090, 96, true}, {8000, 4096, true}, {19904, 96, true}, {19999, 1, true},
      {19998, 4, false}, {20000, 1, false}, {0, 4097, false}, {-1, 4, false},     {12000, 4, true},  {100, 96, true},
  };
  for (const auto& v : kViews) {
    SCOPED_TRACE(v.offset);
    const uint8_t* shown = slot.View(v.offset, v.length);
    ASSERT_EQ(shown != nullptr, v.shown);
    if (shown) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown), v.length), a.substr(v.offset, v.length));
    }
  }
  slot.Close();
  EXPECT_EQ(slot.View(0, 4), nullptr);  // a closed slot
}

TEST(SourceReaders, OpeningNeverCreatesAndReadsReadOnlyFilesButNoFolder) {
  TempDir dir;
  SourceSlot slot;
  EXPECT_FALSE(slot.TryOpen(dir.Ansi() + "MISSING.BBS"));
  EXPECT_EQ(platform::KindOf(slot.LastError()), platform::ErrorKind::kNotFound);
  EXPECT_FALSE(dir.Exists("MISSING.BBS"));
  dir.MakeDir("DIR.BBS");
  EXPECT_FALSE(slot.TryOpen(dir.Ansi() + "DIR.BBS"));
  EXPECT_FALSE(slot.IsOpen());
  dir.Write("RO.BBS",
            "\x03"
            "abc");
  dir.SetReadOnly("RO.BBS");
  ASSERT_TRUE(slot.TryOpen(dir.Ansi() + "RO.BBS"));
  EXPECT_EQ(slot.ReadStr(0), "abc");
  slot.Close();
}

}  // namespace

// Where two byte strings first differ; -1 when they are the same.
int64_t FirstDifference(const std::string& a, const std::string& b) {
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return x == a.end() && y == b.end() ? -1 : x - a.begin();
}

// Read front to back, the slot takes each next block from the read begun ahead; jumps,
// spans over a block's end and reads longer than the block see the file's bytes all the
// same, in either order of reading.
TEST(SourceReaders, FrontToBackSeesTheFilesBytesWhereverTheReadsFall) {
  TempDir dir;
  std::string file(1300000, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 13 + i / 4093);
  dir.Write("T.TXT", file);
  const int64_t size = static_cast<int64_t>(file.size());
  const int64_t kBlock = 256 * 1024;
  // Span lengths taken in turn: records, texts longer than a block's overlap, a block, a
  // read longer than the block.
  const int64_t kLengths[] = {96, 1, 333, 17000, 96, 40000, 5, kBlock, 96, 300000, 700};
  for (const auto order : {SourceSlot::Order::kAny, SourceSlot::Order::kFrontToBack}) {
    SCOPED_TRACE(order == SourceSlot::Order::kAny ? "any order" : "front to back");
    SourceSlot slot;
    ASSERT_TRUE(slot.TryOpen(dir.Ansi() + "T.TXT", kBlock, order));
    auto check = [&](int64_t offset, int64_t length) {
      SCOPED_TRACE(std::to_string(offset) + " +" + std::to_string(length));
      const std::string want = offset < size ? file.substr(offset, length) : std::string();
      if (const uint8_t* shown = slot.View(offset, length)) {
        EXPECT_EQ(FirstDifference(std::string(reinterpret_cast<const char*>(shown), length), want), -1);
      }
      std::string got(static_cast<size_t>(length), '?');
      EXPECT_EQ(slot.Read(offset, got.data(), length), static_cast<int64_t>(want.size()));
      EXPECT_EQ(FirstDifference(got, want + std::string(length - want.size(), '\0')), -1);
    };
    // Front to back over the whole file, then again from a jump back and from one ahead.
    for (const int64_t start : {int64_t{0}, int64_t{100}, int64_t{1000000}}) {
      int64_t offset = start;
      for (size_t k = 0; offset < size + 1000; ++k) {
        const int64_t length = kLengths[k % std::size(kLengths)];
        check(offset, length);
        offset += length;
      }
    }
    slot.Close();
  }
}
