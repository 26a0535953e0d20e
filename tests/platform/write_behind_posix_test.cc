// Writes of lent bytes done by a second thread: every later operation sees them in
// place, and one that fails stops everything written after it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

constexpr int64_t kChunk = 64 * 1024;

std::string Chunk(char c, int64_t size = kChunk) { return std::string(static_cast<size_t>(size), c); }

// Lends the bytes, which the caller keeps as they are until the file's next operation.
OsError Lend(DiskFile& file, int64_t offset, const std::string& bytes) {
  int64_t done = 0;
  return file.WriteAtLent(offset, bytes.data(), static_cast<int64_t>(bytes.size()), &done);
}

// Sets the process's file-size limit for the test's life; past it a write fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    PrepareProcess();
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_;
};

}  // namespace

// Lent writes, over a write of the caller's own bytes and with a rewrite among them;
// whatever comes next sees every byte in place.
TEST(WriteBehindTest, EveryLaterOperationSeesTheWritesInPlace) {
  struct Case {
    const char* next;
    std::function<std::string(Disk&, DiskFile&, TempDir&)> look;
  };
  const Case cases[] = {
      {"a read of the file",
       [](Disk&, DiskFile& file, TempDir&) {
         std::string got(41 * kChunk, '?');
         int64_t done = 0;
         EXPECT_EQ(file.ReadAt(0, got.data(), static_cast<int64_t>(got.size()), &done), 0);
         got.resize(static_cast<size_t>(done));
         return got;
       }},
      {"its size asked of the disk",
       [](Disk& disk, DiskFile&, TempDir& dir) {
         EXPECT_EQ(disk.Stat(dir.Ansi() + "out.dat").size, 40 * kChunk);
         return dir.Read("out.dat");
       }},
      {"a rename",
       [](Disk& disk, DiskFile&, TempDir& dir) {
         EXPECT_EQ(disk.Rename(dir.Ansi() + "out.dat", dir.Ansi() + "moved.dat"), 0);
         return dir.Read("moved.dat");
       }},
      {"a close",
       [](Disk&, DiskFile& file, TempDir& dir) {
         EXPECT_EQ(file.Close(), 0);
         return dir.Read("out.dat");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    TempDir dir;
    Disk& disk = NativeDisk();
    std::unique_ptr<DiskFile> file;
    ASSERT_EQ(disk.Create(dir.Ansi() + "out.dat", &file), 0);
    int64_t done = 0;
    ASSERT_EQ(file->WriteAt(0, "0123456789", 10, &done), 0);  // done in place, then written over
    std::vector<std::string> chunks;                          // each kept as it was lent
    for (int i = 0; i < 40; ++i) chunks.push_back(Chunk(static_cast<char>('a' + i % 26)));
    chunks.push_back(Chunk('R'));
    std::string expected;
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(Lend(*file, i * kChunk, chunks[i]), 0);
      expected += chunks[i];
    }
    ASSERT_EQ(Lend(*file, 38 * kChunk, chunks[40]), 0);  // a rewrite of a lent chunk
    expected.replace(38 * kChunk, kChunk, chunks[40]);
    EXPECT_TRUE(c.look(disk, *file, dir) == expected);
  }
}

// A lent write that fails partway is taken back; the write lent after it, to another
// file, is dropped. Each file gets the error at its next operation, and every change to
// the disk is refused until both have had it; then the disk is written again.
TEST(WriteBehindTest, AFailedWriteStopsWhatFollowsUntilEachFileIsTold) {
  TempDir dir;
  Disk& disk = NativeDisk();
  std::unique_ptr<DiskFile> a, b;
  ASSERT_EQ(disk.Create(dir.Ansi() + "a.dat", &a), 0);
  ASSERT_EQ(disk.Create(dir.Ansi() + "b.dat", &b), 0);
  {
    const FileSizeLimit limit(kChunk + kChunk / 2);
    const std::string first = Chunk('a'), second = Chunk('A'), other = Chunk('b');
    ASSERT_EQ(Lend(*a, 0, first), 0);
    ASSERT_EQ(Lend(*a, kChunk, second), 0);  // passes the limit: fails partway
    ASSERT_EQ(Lend(*b, 0, other), 0);        // dropped
    EXPECT_EQ(disk.CreateFolder(dir.Ansi() + "refused"), EFBIG);
    int64_t done = 0;
    char byte;
    EXPECT_EQ(a->ReadAt(0, &byte, 1, &done), EFBIG);
    EXPECT_EQ(disk.CreateFolder(dir.Ansi() + "refused"), EFBIG);  // b not told yet
    EXPECT_EQ(b->Close(), EFBIG);
    EXPECT_EQ(a->Close(), 0);  // told once
  }
  EXPECT_EQ(disk.CreateFolder(dir.Ansi() + "again"), 0);
  b.reset();
  EXPECT_TRUE(dir.Read("a.dat") == Chunk('a'));
  EXPECT_EQ(dir.Read("b.dat"), "");
}

// What the operator sees: the failure of a lent write is raised by the file's next
// operation, naming the file.
TEST(WriteBehindTest, TheFileThatFailedNamesItselfAtItsNextOperation) {
  TempDir dir;
  RecordFile f;
  f.Create(dir.Ansi() + "big.dat", 1);
  std::string error;
  {
    const FileSizeLimit limit(kChunk + 1000);
    const std::string block = Chunk('x');
    try {
      f.WriteLent(block.data(), kChunk);
      f.WriteLent(block.data(), kChunk);
      f.Close();
    } catch (const InOutError& e) {
      error = e.Message();
    }
  }
  EXPECT_EQ(error, dir.Native() + "big.dat: File too large");
  f.Close();
  EXPECT_TRUE(dir.Read("big.dat") == Chunk('x'));  // the partial second write is taken back
}

// Two buffers lent by turns, as the message store does: each is filled again as soon as
// the write of the other has been asked for, and the file holds every buffer as it was
// when it was lent.
TEST(WriteBehindTest, LentBytesAreWrittenAsTheyWereWhenLent) {
  TempDir dir;
  std::unique_ptr<DiskFile> file;
  ASSERT_EQ(NativeDisk().Create(dir.Ansi() + "lent.dat", &file), 0);
  std::string buffers[2] = {Chunk('?'), Chunk('?')};
  std::string expected;
  for (int i = 0; i < 60; ++i) {
    std::string& buffer = buffers[i % 2];
    buffer.assign(static_cast<size_t>(kChunk), static_cast<char>('a' + i % 26));
    int64_t done = 0;
    ASSERT_EQ(file->WriteAtLent(i * kChunk, buffer.data(), kChunk, &done), 0);
    expected += buffer;
  }
  ASSERT_EQ(file->Close(), 0);
  EXPECT_TRUE(dir.Read("lent.dat") == expected);
}
