// What a name is, inside a stable span (answered from the folders' listings) and outside
// one (a look at the name itself): links, special files and folders that cannot be
// searched need POSIX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/file_services.h"
#include "platform/stable_folders.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(FileServicesPosix, ListingsTellFilesAsALookAtEachNameDoes) {
  TempDir dir;
  dir.Write("Board/Mess/Mess0001.txt", "x");
  dir.Write("Board/Mess/MESS0001.TXT", "exact");  // the same name in two cases
  dir.Write("Board/target.txt", "y");
  dir.MakeDir("Board/Mess/Sub");
  dir.Write("Board/Locked/MESS0007.TXT", "z");
  ASSERT_EQ(symlink("../target.txt", dir.PathOf("Board/Mess/mess0002.txt").c_str()), 0);
  ASSERT_EQ(symlink("../nowhere.txt", dir.PathOf("Board/Mess/MESS0003.TXT").c_str()), 0);
  ASSERT_EQ(symlink("Sub", dir.PathOf("Board/Mess/MESS0004.TXT").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.PathOf("Board/Mess/MESS0005.TXT").c_str(), 0600), 0);
  // Listed but not searchable: each look at a name in it fails (unless run as root).
  ASSERT_EQ(chmod(dir.PathOf("Board/Locked").c_str(), 0600), 0);
  const bool root = geteuid() == 0;

  const AnsiString d = dir.Ansi();
  const struct {
    AnsiString path;
    bool file;
  } kCases[] = {
      {d + "Board\\Mess\\MESS0001.TXT", true},
      {d + "BOARD\\MESS\\mess0001.txt", true},   // every level found without regard to case
      {d + "Board\\Mess\\MESS0002.TXT", true},   // a link to a file
      {d + "Board\\Mess\\MESS0003.TXT", false},  // a link to nothing
      {d + "Board\\Mess\\MESS0004.TXT", false},  // a link to a folder
      {d + "Board\\Mess\\MESS0005.TXT", false},  // a pipe
      {d + "Board\\Mess\\MESS0006.TXT", false},  // missing
      {d + "Board\\Mess\\Sub", false},           // a folder
      {d + "Board\\Mess\\Sub\\", false},
      {d + "Board\\Nope\\MESS0001.TXT", false},  // the folder missing
      {d + "Board\\Locked\\MESS0007.TXT", root},
  };
  for (const auto& c : kCases) EXPECT_EQ(FileExists(c.path), c.file) << c.path;
  {
    const StableFolders stable;
    for (int round = 0; round < 2; ++round)  // the listings read, then held
      for (const auto& c : kCases) EXPECT_EQ(FileExists(c.path), c.file) << "in a stable span: " << c.path;
    // Names the program itself makes and removes in the span.
    EXPECT_TRUE(CopyFileNoOverwrite(d + "Board\\target.txt", d + "board\\mess\\MESS0006.TXT"));
    EXPECT_TRUE(FileExists(d + "Board\\Mess\\mess0006.txt"));
    EXPECT_TRUE(DeleteFile(d + "Board\\Mess\\Mess0001.txt"));
    EXPECT_TRUE(FileExists(d + "Board\\Mess\\mess0001.txt"));  // MESS0001.TXT is left
    EXPECT_TRUE(DeleteFile(d + "Board\\Mess\\MESS0001.TXT"));
    EXPECT_FALSE(FileExists(d + "Board\\Mess\\mess0001.txt"));
    EXPECT_TRUE(CreateDir(d + "Board\\Mess\\MESS0008.TXT"));
    EXPECT_FALSE(FileExists(d + "Board\\Mess\\MESS0008.TXT"));
    // A folder found missing in the span, then made by the program in another case.
    EXPECT_TRUE(CreateDir(d + "BOARD\\NOPE"));
    EXPECT_TRUE(CopyFileNoOverwrite(d + "Board\\target.txt", d + "board\\nope\\Mess0001.txt"));
    EXPECT_TRUE(FileExists(d + "Board\\Nope\\MESS0001.TXT"));
  }
  ASSERT_EQ(chmod(dir.PathOf("Board/Locked").c_str(), 0700), 0);
}

// A folder that the program changed in one stable span and another program changes
// before the next: the next span sees the change.
TEST(FileServices, AFolderChangedBetweenStableSpansIsReadAgain) {
  TempDir dir;
  dir.MakeDir("T");
  dir.Write("source.txt", "s");
  const AnsiString d = dir.Ansi();
  {
    const StableFolders stable;
    EXPECT_FALSE(FileExists(d + "T\\LATE.TXT"));
    EXPECT_TRUE(CopyFileNoOverwrite(d + "source.txt", d + "T\\OWN.TXT"));
  }
  dir.Write("T/late.txt", "w");
  {
    const StableFolders stable;
    EXPECT_TRUE(FileExists(d + "T\\LATE.TXT"));
    EXPECT_TRUE(FileExists(d + "T\\own.txt"));
  }
}

// A folder that another program made anew (what the program had listed is gone), then
// the program makes a file in it: its listing is not taken as current afterwards.
TEST(FileServices, AFolderMadeAnewByAnotherProgramIsReadAgainAfterTheProgramsOwnChange) {
  TempDir dir;
  dir.MakeDir("T");
  dir.MakeDir("T/old");
  const AnsiString d = dir.Ansi();
  platform::Disk& disk = platform::CurrentDisk();
  EXPECT_EQ(disk.Stat(d + "T\\OLD").type, platform::PathInfo::Type::kFolder);  // listed now
  std::filesystem::remove_all(dir.PathOf("T"));
  dir.MakeDir("T");
  std::unique_ptr<platform::DiskFile> file;
  ASSERT_EQ(disk.CreateNew(d + "T\\new.txt", &file), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(disk.Stat(d + "T\\OLD").type, platform::PathInfo::Type::kNone);
  EXPECT_EQ(disk.CreateFolder(d + "T\\OLD"), 0);
  EXPECT_TRUE(FileExists(d + "T\\NEW.TXT"));
}
