// The native disk's primitives as the layers above use them: positioned transfers,
// truncation and syncing of an open file, and the copy's rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/disk.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(DiskFile, TransfersAtOffsetsCutsAndExtendsWithZeros) {
  TempDir dir;
  Disk& disk = NativeDisk();
  std::unique_ptr<DiskFile> f;
  ASSERT_EQ(disk.Create(dir.Ansi() + "a.dat", &f), 0);
  int64_t done = -1;
  ASSERT_EQ(f->WriteAt(0, "abcdef", 6, &done), 0);
  EXPECT_EQ(done, 6);
  ASSERT_EQ(f->WriteAt(8, "XY", 2, &done), 0);  // past the end: the gap reads as zeros
  char buf[16] = {};
  ASSERT_EQ(f->ReadAt(4, buf, sizeof buf, &done), 0);
  EXPECT_EQ(std::string(buf, done), std::string("ef\0\0XY", 6));  // short only at the end
  ASSERT_EQ(f->ReadAt(100, buf, 4, &done), 0);
  EXPECT_EQ(done, 0);
  ASSERT_EQ(f->Truncate(3), 0);
  ASSERT_EQ(f->Truncate(5), 0);
  ASSERT_EQ(f->Sync(), 0);
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(dir.Read("a.dat"), std::string("abc\0\0", 5));
  // Opened again: the size is the file's.
  int64_t size = -1;
  ASSERT_EQ(disk.Open(dir.Ansi() + "A.DAT", OpenMode::kRead, &f, &size), 0);
  EXPECT_EQ(size, 5);
}

TEST(DiskFile, CreateEmptiesAnExistingFileAndOpenRefusesAFolder) {
  TempDir dir;
  dir.Write("old.dat", "old contents");
  dir.MakeDir("sub");
  Disk& disk = NativeDisk();
  std::unique_ptr<DiskFile> f;
  ASSERT_EQ(disk.Create(dir.Ansi() + "OLD.DAT", &f), 0);
  f.reset();  // closes
  EXPECT_EQ(dir.Read("old.dat"), "");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"old.dat", "sub/"}));  // the name as it was
  int64_t size = 0;
  EXPECT_EQ(KindOf(disk.Open(dir.Ansi() + "sub", OpenMode::kRead, &f, &size)), ErrorKind::kIsFolder);
  EXPECT_EQ(KindOf(disk.Create(dir.Ansi() + "sub", &f)), ErrorKind::kIsFolder);
  EXPECT_EQ(KindOf(disk.CreateFolder(dir.Ansi() + "SUB")), ErrorKind::kExists);
  EXPECT_EQ(KindOf(disk.CreateFolder(dir.Ansi() + "none\\sub")), ErrorKind::kNotFound);
}

TEST(DiskFile, CopyKeepsTheTimeAndNeverTouchesAnExistingTarget) {
  TempDir dir;
  dir.Write("src.bin", std::string(70000, 's'));
  dir.Write("kept.bin", "kept");
  Disk& disk = NativeDisk();
  const AnsiString d = dir.Ansi();
  PathInfo made;
  ASSERT_EQ(disk.CopyFile(d + "SRC.BIN", d + "copy.bin", &made), 0);
  EXPECT_EQ(dir.Read("copy.bin"), std::string(70000, 's'));
  const PathInfo from = disk.Stat(d + "src.bin"), to = disk.Stat(d + "copy.bin");
  EXPECT_EQ(to.type, PathInfo::Type::kFile);
  EXPECT_EQ(to.size, 70000);
  EXPECT_EQ(to.modified, from.modified);
  // What the copy says it made is what the disk then holds.
  EXPECT_EQ(made.type, to.type);
  EXPECT_EQ(made.size, to.size);
  EXPECT_EQ(made.modified, to.modified);
  EXPECT_EQ(made.mode, to.mode);
  EXPECT_EQ(KindOf(disk.CopyFile(d + "src.bin", d + "KEPT.BIN")), ErrorKind::kExists);
  // A missing source leaves an existing target alone.
  EXPECT_EQ(KindOf(disk.CopyFile(d + "none.bin", d + "kept.bin")), ErrorKind::kNotFound);
  EXPECT_EQ(KindOf(disk.CopyFile(d + "none.bin", d + "new.bin")), ErrorKind::kNotFound);
  EXPECT_EQ(dir.Read("kept.bin"), "kept");
  EXPECT_FALSE(dir.Exists("new.bin"));
}
