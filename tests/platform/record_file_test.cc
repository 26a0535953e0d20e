/*
 * Exercises RecordFile on real files in a temporary folder: sizes and positions count in records
 * of the length given at opening, and failures raise InOutError with a text that starts with the
 * path. The opening calls differ in how they fail: TryOpenExisting answers false, OpenExisting
 * raises, and OpenExistingIfPresent answers false for an absent file but raises for a folder.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {
// Gives the message in UTF-8 so that it compares with the literals here. An exception of another
// type passes through and fails the test.
std::string IoErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const InOutError& e) {
    return Cp932ToUtf8(e.Message());
  }
  return "(no error)";
}
}  // namespace

TEST(RecordFile, SizesPositionsAndCountsAreInRecords) {
  TempDir dir;
  dir.Write("a.idx", std::string(112 * 3 + 50, 'x'));  // three records and a partial tail
  RecordFile f;
  f.OpenExisting(dir.Ansi() + "a.idx", 112);
  EXPECT_EQ(f.Size(), 3);
  EXPECT_EQ(f.SizeInBytes(), 386);
  uint8_t rec[112];
  std::memset(rec, 'y', sizeof rec);
  // Record 3 starts at byte 336, where the 50 stray bytes lie; the write covers them and ends the
  // file at 448, four whole records.
  f.Seek(3);  // over the partial tail
  f.Write(rec, 1);
  EXPECT_EQ(f.Size(), 4);
  f.Seek(1);
  f.Read(rec, 1);
  EXPECT_EQ(rec[0], 'x');
  f.Close();
  EXPECT_EQ(dir.Read("a.idx"), std::string(336, 'x') + std::string(112, 'y'));
}

TEST(RecordFile, CreateTruncatesAndShortReadRaises) {
  TempDir dir;
  dir.Write("t.txt", "old contents");
  RecordFile f;
  f.Create(dir.Ansi() + "t.txt", 1);
  EXPECT_EQ(f.Size(), 0);
  f.Write("abc", 3);
  f.Seek(1);
  char buf[4];
  // Two bytes are left after position 1, so asking for three raises, while ReadAtMost below
  // returns the two it finds.
  const std::string err = IoErrorOf([&] { f.Read(buf, 3); });
  EXPECT_EQ(err, dir.Native() + "t.txt: ファイルの終わりを越えて読もうとしました");
  EXPECT_EQ(f.ReadAtMost(1, buf, 4), 2);
  EXPECT_EQ(IoErrorOf([&] { f.Seek(-1); }), dir.Native() + "t.txt: " + os_text::kInvalid);
  f.Close();
  EXPECT_EQ(dir.Read("t.txt"), "abc");
}

TEST(RecordFile, OpeningFailuresNameThePath) {
  TempDir dir;
  RecordFile f;
  EXPECT_FALSE(f.TryOpenExisting(dir.Ansi() + "missing.bbs", 1));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(IoErrorOf([&] { f.OpenExisting(dir.Ansi() + "missing.bbs", 1); }),
            dir.Native() + "missing.bbs: " + os_text::kNoFile);
  EXPECT_EQ(IoErrorOf([&] { f.Create(dir.Ansi() + "nofolder\\x.dat", 1); }),
            dir.Native() + "nofolder\\x.dat: " + os_text::kNoPath);
  dir.MakeDir("sub");
  EXPECT_FALSE(f.TryOpenExisting(dir.Ansi() + "sub", 1));  // a folder is not a file
  // Absent is an answer; anything else that stops the opening is an error.
  EXPECT_FALSE(f.OpenExistingIfPresent(dir.Ansi() + "missing.bbs", 1));
  EXPECT_EQ(IoErrorOf([&] { f.OpenExistingIfPresent(dir.Ansi() + "sub", 1); }),
            dir.Native() + "sub: " + os_text::kIsFolder);
  dir.Write("there.idx", "x");
  EXPECT_TRUE(f.OpenExistingIfPresent(dir.Ansi() + "THERE.IDX", 1));
}

TEST(RecordFile, WriteBitsClearMeanReadOnlyEvenForRoot) {
  TempDir dir;
  dir.Write("ro.bbs", "data");
  dir.SetReadOnly("ro.bbs");
  RecordFile f;
  // Opening an existing file asks for write access too, so a read-only one is refused even though
  // nothing is written.
  EXPECT_FALSE(f.TryOpenExisting(dir.Ansi() + "ro.bbs", 1));
  EXPECT_EQ(IoErrorOf([&] { f.OpenExisting(dir.Ansi() + "ro.bbs", 1); }), dir.Native() + "ro.bbs: " + os_text::kDenied);
  // The refusal must come before the file is emptied, which the contents check below proves.
  EXPECT_EQ(IoErrorOf([&] { f.Create(dir.Ansi() + "ro.bbs", 1); }), dir.Native() + "ro.bbs: " + os_text::kDenied);
  EXPECT_EQ(dir.Read("ro.bbs"), "data");
}

TEST(RecordFile, NamesMatchWithoutRegardToCase) {
  TempDir dir;
  dir.Write("msg/mess01.bbs", "lower");
  RecordFile f;
  ASSERT_TRUE(f.TryOpenExisting(dir.Ansi() + "MSG\\MESS01.BBS", 1));
  char buf[5];
  f.Read(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "lower");
  f.Close();
  // Creating a name that exists in another case replaces that file, as the original system does.
  f.Create(dir.Ansi() + "Msg/Mess01.Bbs", 1);
  f.Close();
  // The file keeps its old spelling on the disk, and no second one appears beside it.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"msg/", "msg/mess01.bbs"}));
  EXPECT_EQ(dir.Read("msg/mess01.bbs"), "");
}
