// The tests' failing disk (support/failing_disk.h) under the record files and the file
// services: which operations it counts, and how a transient fault, a persistent one
// and an exit fall.
#include "support/failing_disk.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/record_file.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// The message of the InOutError f raises; empty when none.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const InOutError& e) {
    return e.Message();
  }
  return "";
}

TEST(FailingDisk, CountsEachFileOperationOnceAndFailsTheNthOnlyOnce) {
  TempDir dir;
  dir.Write("old.dat", "o");
  FailingDisk disk(CurrentDisk());
  ScopedDisk installed(disk);
  RecordFile f;
  char c = 0;
  std::vector<AnsiString> names;
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  const struct {
    const char* operation;
    std::function<bool()> run;  // true when it succeeded
  } kOperations[] = {
      {"Create", [&] { return ErrorOf([&] { f.Create(dir.Ansi() + "a.dat", 1); }).empty(); }},
      {"WriteAt", [&] { return ErrorOf([&] { f.Write("x", 1); }).empty(); }},
      {"ReadAt", [&] { return ErrorOf([&] { f.ReadAtMost(0, &c, 1); }).empty(); }},
      {"Close", [&] { return ErrorOf([&] { f.Close(); }).empty(); }},
      {"Open", [&] { return f.TryOpenExisting(dir.Ansi() + "old.dat", 1); }},
      {"Close", [&] { return ErrorOf([&] { f.Close(); }).empty(); }},
      {"CreateFolder", [&] { return CreateDir(dir.Ansi() + "sub"); }},
      {"CopyFile", [&] { return CopyFileNoOverwrite(dir.Ansi() + "old.dat", dir.Ansi() + "sub/b.dat"); }},
      {"DeleteFile", [&] { return DeleteFile(dir.Ansi() + "sub/b.dat"); }},
      {"RemoveFolder", [&] { return disk.RemoveFolder(dir.Ansi() + "sub") == 0; }},
      {"ListFolder", [&] { return disk.ListFolder(dir.Ansi(), &names) == 0; }},
      {"Rename", [&] { return disk.Rename(dir.Ansi() + "old.dat", dir.Ansi() + "old.dat") == 0; }},
      {"Open", [&] { return disk.Open(dir.Ansi() + "a.dat", OpenMode::kReadWrite, &file, &size) == 0; }},
      {"Truncate", [&] { return file->Truncate(1) == 0; }},
      {"Sync", [&] { return file->Sync() == 0; }},
      {"Close", [&] { return file->Close() == 0; }},
  };
  // Without a fault: one count for each; Stat (FileExists) counts nothing. Truncate,
  // Sync, RemoveFolder, ListFolder and Rename are the layers' own, called on the disk.
  for (const auto& op : kOperations) {
    SCOPED_TRACE(op.operation);
    const int64_t before = disk.Count();
    EXPECT_TRUE(op.run());
    EXPECT_TRUE(FileExists(dir.Ansi() + "old.dat"));
    EXPECT_EQ(disk.Count(), before + 1);
  }
  EXPECT_TRUE(disk.Failed().empty());

  // Each in turn fails when the fault falls on it, and the one after it succeeds.
  ASSERT_EQ(dir.Read("a.dat"), "x");
  for (size_t i = 0; i < std::size(kOperations); ++i) {
    SCOPED_TRACE(kOperations[i].operation);
    disk.FailAt(1);
    EXPECT_FALSE(kOperations[i].run());
    ASSERT_FALSE(disk.Failed().empty());
    EXPECT_EQ(disk.Failed().back().substr(0, disk.Failed().back().find(' ')), kOperations[i].operation);
    EXPECT_TRUE(kOperations[i].run());  // closing again after a failed close: nothing to do
  }
  EXPECT_EQ(disk.Failed().size(), std::size(kOperations));
  EXPECT_EQ(dir.Read("a.dat"), "x");  // the failed writing wrote nothing, the one after it wrote "x" again
}

TEST(FailingDisk, AFaultNamesTheFileAsTheDiskWould) {
  TempDir dir;
  FailingDisk disk(CurrentDisk());
  ScopedDisk installed(disk);
  RecordFile f;
  f.Create(dir.Ansi() + "a.dat", 1);
  disk.FailAt(2);
  f.Write("x", 1);  // operation 1
  EXPECT_EQ(ErrorOf([&] { f.Write("y", 1); }), dir.Native() + "a.dat: " + os_text::kIo);
  f.Write("z", 1);  // the fault fell once
  f.Close();
  EXPECT_EQ(dir.Read("a.dat"), "xz");
  EXPECT_EQ(disk.Failed(), std::vector<std::string>{"WriteAt " + dir.Native() + "a.dat"});
}

TEST(FailingDisk, APersistentFaultFailsEveryLaterOperationUntilCleared) {
  TempDir dir;
  FailingDisk disk(CurrentDisk());
  ScopedDisk installed(disk);
  RecordFile f;
  f.Create(dir.Ansi() + "a.dat", 1);
  disk.FailAt(2, FailingDisk::kPersistent);
  f.Write("x", 1);
  EXPECT_EQ(ErrorOf([&] { f.Write("y", 1); }), dir.Native() + "a.dat: " + os_text::kIo);
  EXPECT_EQ(ErrorOf([&] { f.Write("z", 1); }), dir.Native() + "a.dat: " + os_text::kIo);
  EXPECT_FALSE(CreateDir(dir.Ansi() + "sub"));
  EXPECT_EQ(ErrorOf([&] { f.Close(); }), dir.Native() + "a.dat: " + os_text::kIo);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(disk.Failed().size(), 4u);
  disk.Clear();
  EXPECT_TRUE(CreateDir(dir.Ansi() + "sub"));
  EXPECT_EQ(dir.Read("a.dat"), "x");
}

TEST(FailingDisk, AnExitEndsTheProcessBeforeTheOperationReachesTheDisk) {
  TempDir dir;
  EXPECT_EXIT(
      {
        FailingDisk disk(CurrentDisk());
        ScopedDisk installed(disk);
        RecordFile f;
        f.Create(dir.Ansi() + "a.dat", 1);
        disk.ExitAt(2, 86);
        f.Write("x", 1);
        f.Write("y", 1);  // not reached
        std::exit(0);
      },
      ::testing::ExitedWithCode(86), "");
#ifndef _WIN32  // Windows runs the statement in a new process with a folder of its own
  EXPECT_EQ(dir.Read("a.dat"), "x");
#endif
}

}  // namespace
