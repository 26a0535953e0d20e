// Reads begun ahead on the native disk: the read asked for next gives what the file
// holds, whatever came between; a change to the file in between is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/disk.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

constexpr int64_t kSize = 300000;

// Where two byte strings first differ; -1 when they are the same.
int64_t FirstDifference(const std::string& a, const std::string& b) {
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return x == a.end() && y == b.end() ? -1 : x - a.begin();
}

std::string Content() {
  std::string bytes(kSize, '\0');
  for (int64_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i * 7 + i / 509);
  return bytes;
}

}  // namespace

TEST(ReadAheadPosix, TheNextReadSeesTheFileAsItIsThen) {
  struct Case {
    const char* name;
    int64_t offset, length;  // of the read begun ahead
    bool begun;              // BeginRead starts it
    // Between BeginRead and the read of the same span into the same buffer.
    std::function<void(DiskFile&, std::string& expected)> between;
  };
  const Case cases[] = {
      {"nothing between", 1000, 5000, true, nullptr},
      {"up to past the end", kSize - 100, 500, true, [](DiskFile&, std::string& expected) { expected.resize(kSize); }},
      {"another read between", 0, 4096, true,
       [](DiskFile& file, std::string&) {
         std::string other(4096, '?');
         int64_t done = 0;
         ASSERT_EQ(file.ReadAt(8192, other.data(), 4096, &done), 0);
         EXPECT_EQ(FirstDifference(other, Content().substr(8192, 4096)), -1);
       }},
      {"a write between", 0, 4096, true,
       [](DiskFile& file, std::string& expected) {
         int64_t done = 0;
         ASSERT_EQ(file.WriteAt(10, "XYZ", 3, &done), 0);
         expected.replace(10, 3, "XYZ");
       }},
      {"a cut between", 0, 4096, true,
       [](DiskFile& file, std::string& expected) {
         ASSERT_EQ(file.Truncate(100), 0);
         expected.resize(100);
       }},
      {"another read ahead between", 0, 4096, true,
       [](DiskFile& file, std::string&) {
         std::string other(4096, '?');
         EXPECT_TRUE(file.BeginRead(20000, other.data(), 4096));
         EXPECT_TRUE(file.Sync() == 0);  // waits for it: `other` may go
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("F.BBS", Content());
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    ASSERT_EQ(NativeDisk().Open(dir.Ansi() + "F.BBS", OpenMode::kReadWrite, &file, &size), 0);
    std::string buffer(static_cast<size_t>(c.length), '?');
    EXPECT_EQ(file->BeginRead(c.offset, buffer.data(), c.length), c.begun);
    std::string expected = Content();
    if (c.between) c.between(*file, expected);
    int64_t done = -1;
    ASSERT_EQ(file->ReadAt(c.offset, buffer.data(), c.length, &done), 0);
    const std::string want = expected.substr(c.offset, c.length);
    ASSERT_EQ(done, static_cast<int64_t>(want.size()));
    EXPECT_EQ(FirstDifference(buffer.substr(0, want.size()), want), -1);
    EXPECT_EQ(file->Close(), 0);
  }
}

// A file with lent writes on their way reads nothing ahead, so what the next read gets
// follows them; one closed or dropped with a read on its way waits for it, so that the
// buffer is the caller's again.
TEST(ReadAheadPosix, NotPastLentWritesAndNotPastTheFilesEnd) {
  TempDir dir;
  dir.Write("F.BBS", Content());
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  ASSERT_EQ(NativeDisk().Open(dir.Ansi() + "F.BBS", OpenMode::kReadWrite, &file, &size), 0);
  // Large enough to be still on its way when the read is asked for (whether it still is
  // depends on the writing thread; the bytes read must follow it either way).
  const std::string lent(8 << 20, 'L');
  int64_t done = 0;
  ASSERT_EQ(file->WriteAtLent(0, lent.data(), static_cast<int64_t>(lent.size()), &done), 0);
  const int64_t tail = static_cast<int64_t>(lent.size()) - 4096;
  std::string buffer(4096, '?');
  file->BeginRead(tail, buffer.data(), 4096);
  ASSERT_EQ(file->ReadAt(tail, buffer.data(), 4096, &done), 0);
  EXPECT_EQ(FirstDifference(buffer, lent.substr(0, 4096)), -1);

  // Closed, or dropped, with a read on its way: the read is over when that returns.
  const std::string now(kSize, 'L');
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "closed" : "dropped");
    ASSERT_EQ(NativeDisk().Open(dir.Ansi() + "F.BBS", OpenMode::kRead, &file, &size), 0);
    std::string ahead(kSize, '?');
    EXPECT_TRUE(file->BeginRead(0, ahead.data(), kSize));
    if (close) {
      EXPECT_EQ(file->Close(), 0);
    }
    file.reset();
    EXPECT_EQ(FirstDifference(ahead, now), -1);
  }
}
