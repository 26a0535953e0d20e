#include "platform/file_services.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(FileServices, ExistsMatchesFilesWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Files01.bbs", "x");
  dir.MakeDir("GAME");
  const AnsiString d = dir.Ansi();
  EXPECT_TRUE(FileExists(d + "Files01.bbs"));
  EXPECT_TRUE(FileExists(d + "FILES01.BBS"));
  EXPECT_TRUE(FileExists(d + "files01.bbs"));
  EXPECT_FALSE(FileExists(d + "GAME"));  // a folder is not a file
  EXPECT_FALSE(FileExists(d + "game\\"));
  EXPECT_FALSE(FileExists(d + "Files02.bbs"));
  dir.Write("a/Bb/cC.txt", "x");
  EXPECT_TRUE(FileExists(d + "A\\BB\\CC.TXT"));  // every level found without regard to case
  EXPECT_FALSE(FileExists(d + "A\\BX\\CC.TXT"));
  // A file added by another program after a lookup is still found.
  EXPECT_FALSE(FileExists(d + "NEW.TXT"));
  dir.Write("new.txt", "x");
  EXPECT_TRUE(FileExists(d + "NEW.TXT"));
}

TEST(FileServices, PathsDecodeBeforeSplitting) {
  TempDir dir;
  // ソ ends in the byte 5C; it must stay inside the name.
  const AnsiString name = Sj("ソフト");
  ASSERT_TRUE(CreateDir(dir.Ansi() + name));
  EXPECT_TRUE(dir.Exists("ソフト"));
  dir.Write("ソフト/表.txt", "x");
  EXPECT_TRUE(FileExists(dir.Ansi() + name + "\\" + Sj("表.txt")));
  // Names holding bytes that do not decode: raw_names_*_test.cc.
}

TEST(FileServices, CreateDirMakesOneLevel) {
  TempDir dir;
  const AnsiString d = dir.Ansi();
  EXPECT_TRUE(CreateDir(d + "MES\\"));
  EXPECT_FALSE(CreateDir(d + "MES\\"));  // exists
  EXPECT_FALSE(CreateDir(d + "mes"));    // exists in another case
  EXPECT_FALSE(CreateDir(d + "a\\b"));   // parent missing
  EXPECT_TRUE(CreateDir(d + "MES\\sub"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"MES/", "MES/sub/"}));
}

TEST(FileServices, CopyRefusesAnExistingTarget) {
  TempDir dir;
  dir.Write("src/FILE0001.BIN", std::string(100000, 'q'));
  dir.Write("dst/001.OLD.LZH", "old");
  const AnsiString d = dir.Ansi();
  EXPECT_TRUE(CopyFileNoOverwrite(d + "SRC\\file0001.bin", d + "dst\\001.GAME.LZH"));
  EXPECT_EQ(dir.Read("dst/001.GAME.LZH"), std::string(100000, 'q'));
  EXPECT_FALSE(CopyFileNoOverwrite(d + "src\\FILE0001.BIN", d + "dst\\001.GAME.LZH"));
  EXPECT_FALSE(CopyFileNoOverwrite(d + "src\\FILE0001.BIN", d + "dst\\001.old.lzh"));  // exists in another case
  EXPECT_EQ(dir.Read("dst/001.OLD.LZH"), "old");
  EXPECT_FALSE(CopyFileNoOverwrite(d + "src\\FILE0002.BIN", d + "dst\\002.X"));  // no source
  EXPECT_FALSE(dir.Exists("dst/002.X"));
  EXPECT_FALSE(CopyFileNoOverwrite(d + "src\\FILE0001.BIN", d + "nofolder\\x"));
}

TEST(FileServices, DeleteRemovesOneFile) {
  TempDir dir;
  dir.Write("b/GAME.LZH.TXT", "x");
  const AnsiString d = dir.Ansi();
  EXPECT_TRUE(FileExists(d + "b\\game.lzh.txt"));
  EXPECT_TRUE(DeleteFile(d + "b\\game.lzh.txt"));
  EXPECT_FALSE(dir.Exists("b/GAME.LZH.TXT"));
  EXPECT_FALSE(FileExists(d + "b\\game.lzh.txt"));
  EXPECT_FALSE(DeleteFile(d + "b\\game.lzh.txt"));
}

TEST(FileServices, ProgramFolderEndsInItsSeparator) {
  const AnsiString saved = ProgramFolder();
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(saved.back() == '/' || saved.back() == '\\') << saved;
  SetProgramFolder("/x/y/");
  EXPECT_EQ(ProgramFolder(), "/x/y/");
  SetProgramFolder(saved);
}
