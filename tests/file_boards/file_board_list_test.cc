/*
 * Runs FbsRead on hand-built board lists and checks what it leaves behind: the table in memory,
 * the saved FBoards.Dat, the folders under PEL/File and the lines logged to the host. Boards 1 to
 * 99 first go back to their defaults, then the list is opened and the record at index n fills
 * board n. Visible boards with a usable name get a folder, and only after that come FBoards.Dat
 * and the upload folder. The tests rely on this order when they stop a run halfway and look at
 * what exists. Table, host and temporary tree are new for each test, so loops that need a clean
 * log or table create their own.
 */
#include "file_boards/file_board_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "boards/board_rec.h"
#include "file_fixtures.h"
#include "platform/errors.h"
#include "support/failing_disk.h"
#include "support/os_texts.h"
#include "ui/application.h"

namespace files_test {
namespace {

class FbsReadTest : public FileBoardsTest {
 protected:
  // The first record has index 0 and belongs to no board, so a test that wants a board 1 must pass
  // some record ahead of it.
  void WriteList(std::initializer_list<FBoardCfgBytes> records) {
    std::string bytes;
    for (const auto& r : records) bytes += r.Bytes();
    tmp.Write("ORV/FBOARDS.CFG", bytes);
  }
  void Run() { FbsRead(source, tables, file_dir, fboards_path, host, source_folder); }

  // The list's own lines, as they open and close the log.
  std::string OpenLine() const { return platform::Cp932ToUtf8(source_folder) + "FBOARDS.CFGを開いて処理を開始します"; }
  std::string FolderLine(std::string_view name) const {
    return "ﾌｫﾙﾀﾞ" + platform::Cp932ToUtf8(file_dir) + std::string(name) + "を作ります";
  }
  // Board n's record as FBoards.Dat holds it.
  std::string SavedBoard(int n) {
    // Slot 0 is not stored, so board 1 starts at offset 0 and board 3 at 2 * kSize. If the file
    // ends before that offset, substr throws and the test fails instead of comparing an empty
    // string.
    return tmp.Read("PEL/FBoards.Dat").substr(static_cast<size_t>(n - 1) * board::kSize, board::kSize);
  }
  static std::string Encoded(const TBoardRec& r) {
    // Expected records go through the same encoder as the saved ones, so comparisons cover the
    // whole stored layout. The buffer starts zeroed, which gives a fixed value to bytes the
    // encoder may not write.
    std::array<uint8_t, board::kSize> b{};
    r.EncodeTo(b.data());
    return AsString(b);
  }
  static TBoardRec Default(int n) {
    TBoardRec r;
    r.Name = "FB" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    // Reuses the padded digits of the name: board 7 is FB07, and substr(2) gives its title the
    // ending 07.
    r.Title = Sj("ファイルボード") + r.Name.substr(2);
    r.ReadLevel = r.WriteLevel = 1;
    r.SigOp = "SYSOP";
    r.LastDate = kNow;
    return r;
  }
};

TEST_F(FbsReadTest, MissingListKeepsTheDefaultsAndMakesNothing) {
  // Stale values in one slot show that the defaults are restored even when there is no list to
  // read afterwards.
  tables.FileBoards[5].Visible = 1;  // left from an earlier run
  tables.FileBoards[5].LastNumber = 17;
  Run();
  EXPECT_EQ(host.Utf8Lines(),
            (std::vector<std::string>{platform::Cp932ToUtf8(source_folder) + "FBOARDS.CFGが見つからないっすよ"}));
  for (int n = 1; n <= 99; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Hex(Encoded(tables.FileBoards[n])), Hex(Encoded(Default(n))));
  }
  EXPECT_EQ(tables.FileBoards[7].Name, "FB07");
  EXPECT_EQ(tables.FileBoards[7].Title, Sj("ファイルボード07"));
  EXPECT_EQ(tables.FileBoards[0].Name, "");  // slot 0 is left alone
  // No FBoards.Dat and no upload folder: without a list the run ends before anything is written.
  EXPECT_EQ(tmp.List(), (std::vector<std::string>{"ORV/", "PEL/", "PEL/File/", "PROG/"}));
}

TEST_F(FbsReadTest, ConvertsTheListIntoBoardsFoldersAndFBoardsDat) {
  WriteList({
      FBoardCfgBytes().Title("SCRATCH").Levels(0, 0).Path("C:\\..\\"),  // record 0: no board, never checked
      FBoardCfgBytes().Title(Sj("ゲーム")).Levels(3, 5).Path("C:\\BBS\\FILES\\GAME\\"),
      FBoardCfgBytes().Title("HIDDEN").Levels(9, 0).Path("C:\\BBS\\HIDE\\"),
      // A 34-byte title whose byte 32 starts a double-byte character; the levels
      // written after it take its last two bytes.
      FBoardCfgBytes().Title(std::string(31, 'T') + Sj("表表")).Levels(8, 8).Path("C:\\BBS\\DOWNLOADS\\"),
  });
  Run();

  // HIDDEN has read level 9 and so gets no folder and no line. The blank line separates the
  // reading of the records from the making of the folders.
  EXPECT_EQ(host.Utf8Lines(), (std::vector<std::string>{OpenLine(), "", FolderLine("GAME"), FolderLine("DOWNLOAD")}));
  // One event round per record and one per folder.
  EXPECT_EQ(host.processed, 4 + 2);
  EXPECT_TRUE(host.folder_failures.empty());
  EXPECT_FALSE(source.SrcFile.IsOpen());

  TBoardRec game = Default(1);
  game.Visible = 1;
  game.Name = "GAME";
  game.Title = Sj("ゲーム");
  game.ReadLevel = 3;
  game.WriteLevel = 5;
  TBoardRec hidden = Default(2);
  // Being invisible only costs a board its folder; name, title and levels are still taken from the
  // list.
  hidden.Name = "HIDE";
  hidden.Title = "HIDDEN";
  hidden.ReadLevel = 9;
  hidden.WriteLevel = 0;
  TBoardRec download = Default(3);
  download.Visible = 1;
  // Names keep eight bytes, so the nine of DOWNLOADS lose the final S.
  download.Name = "DOWNLOAD";
  // The title keeps 32 bytes: 31 letters and the first byte of the double-byte character. The cut
  // is made by bytes, not by characters, and the half character is stored as it is.
  download.Title = std::string(31, 'T') + Sj("表").substr(0, 1);
  download.ReadLevel = download.WriteLevel = 8;
  EXPECT_EQ(Hex(SavedBoard(1)), Hex(Encoded(game)));
  EXPECT_EQ(Hex(SavedBoard(2)), Hex(Encoded(hidden)));
  EXPECT_EQ(Hex(SavedBoard(3)), Hex(Encoded(download)));
  EXPECT_EQ(Hex(SavedBoard(4)), Hex(Encoded(Default(4))));
  EXPECT_EQ(Hex(SavedBoard(99)), Hex(Encoded(Default(99))));
  EXPECT_EQ(tmp.Read("PEL/FBoards.Dat").size(), 99u * board::kSize);
  // Slot 0 takes record 0 and goes nowhere.
  EXPECT_EQ(tables.FileBoards[0].Name, "..");
  EXPECT_EQ(tables.FileBoards[0].Visible, 1);

  EXPECT_EQ(tmp.List(),
            (std::vector<std::string>{"ORV/", "ORV/FBOARDS.CFG", "PEL/", "PEL/FBoards.Dat", "PEL/File/",
                                      "PEL/File/DOWNLOAD/", "PEL/File/GAME/", "PEL/File/upload/", "PROG/"}));
}

TEST_F(FbsReadTest, BothLevelsBelowNineMakeABoardVisible) {
  const struct {
    uint8_t read, write, visible;
  } kCases[] = {{8, 8, 1}, {0, 0, 1}, {0, 8, 1}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}, {200, 1, 0}, {1, 255, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << int{c.read} << "/" << int{c.write});
    WriteList({FBoardCfgBytes(), FBoardCfgBytes().Levels(c.read, c.write).Path("C:\\B\\")});
    // A new table for each case, so Visible cannot be left over from the case before.
    BoardTables fresh;
    FbsRead(source, fresh, file_dir, fboards_path, host, source_folder);
    EXPECT_EQ(fresh.FileBoards[1].Visible, c.visible);
    EXPECT_EQ(fresh.FileBoards[1].ReadLevel, c.read);
    EXPECT_EQ(fresh.FileBoards[1].WriteLevel, c.write);
  }
}

TEST_F(FbsReadTest, UnusableNamesKeepTheirBoardsOutOfTheConversion) {
  const struct {
    const char* name;
    AnsiString path, folder;
  } kCases[] = {
      {"dot dot", "C:\\..\\", ".."},
      {"dot", "C:\\.\\", "."},
      {"separator and dot dot", "C:\\\\..\\", "\\.."},
      {"separator of its own", "C:\\\\\\X\\", "\\\\X"},
      {"slash", "C:\\../..\\", "../.."},
      {"colon", "C:\\D:\\", "D:"},
      {"control byte",
       "C:\\A\x01"
       "B\\",
       "A\x01"
       "B"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingHost log;
    WriteList({FBoardCfgBytes(), FBoardCfgBytes().Levels(0, 0).Path(c.path),
               FBoardCfgBytes().Levels(9, 9).Path(c.path),  // invisible by its levels: no line
               FBoardCfgBytes().Levels(0, 0).Path("C:\\OK\\")});
    FbsRead(source, tables, file_dir, fboards_path, log, source_folder);
    // The refusal is logged while the records are read, before the blank line, and the run carries
    // on to the usable board 3.
    EXPECT_EQ(log.lines, (std::vector<AnsiString>{
                             source_folder + Sj("FBOARDS.CFGを開いて処理を開始します"),
                             Sj("ﾌｫﾙﾀﾞ名") + c.folder + Sj("は使用できないため変換しません"),
                             "",
                             Sj("ﾌｫﾙﾀﾞ") + file_dir + "OK" + Sj("を作ります"),
                         }));
    EXPECT_EQ(tables.FileBoards[1].Name, c.folder);
    EXPECT_EQ(tables.FileBoards[1].Visible, 0);
    // The refusal must reach the saved file too, not just the table in memory.
    EXPECT_EQ(SavedBoard(1)[board::kVisible], 0);
    EXPECT_TRUE(log.folder_failures.empty());
    // Nothing but the usable board's folder and upload: nothing outside the target.
    EXPECT_EQ(tmp.List(), (std::vector<std::string>{"ORV/", "ORV/FBOARDS.CFG", "PEL/", "PEL/FBoards.Dat", "PEL/File/",
                                                    "PEL/File/OK/", "PEL/File/upload/", "PROG/"}));
    // A board folder that already exists counts as a failure, so leaving OK in place would break
    // the empty folder_failures check in the next round. The upload folder may stay.
    std::filesystem::remove_all(tmp.PathOf("PEL/File/OK"));
  }
}

TEST_F(FbsReadTest, ALeadingSeparatorStillNamesAFolderInsideFile) {
  WriteList({FBoardCfgBytes(), FBoardCfgBytes().Levels(0, 0).Path("C:\\\\GAME\\")});
  Run();
  // The separator is kept in the name and doubles the one ending file_dir, yet the path still
  // leads to File/GAME. Only names that are unusable after their separators are refused.
  EXPECT_EQ(tables.FileBoards[1].Name, "\\GAME");
  EXPECT_EQ(host.lines.back(), Sj("ﾌｫﾙﾀﾞ") + file_dir + "\\GAME" + Sj("を作ります"));
  EXPECT_TRUE(host.folder_failures.empty());
  EXPECT_TRUE(tmp.Exists("PEL/File/GAME"));
}

TEST_F(FbsReadTest, ShortListsLeaveEveryBoardInvisible) {
  // An empty file, 128 bytes that yield no board, and one whole record, which is record 0.
  // FBoards.Dat is still written in each case, unlike with a missing list.
  for (const std::string& bytes : {std::string(), std::string(128, '\x01'), FBoardCfgBytes().Levels(0, 0).Bytes()}) {
    SCOPED_TRACE(bytes.size());
    RecordingHost log;
    tmp.Write("ORV/FBOARDS.CFG", bytes);
    FbsRead(source, tables, file_dir, fboards_path, log, source_folder);
    EXPECT_EQ(log.Utf8Lines(), (std::vector<std::string>{OpenLine(), ""}));
    for (int n = 1; n <= 99; ++n) EXPECT_EQ(Hex(SavedBoard(n)), Hex(Encoded(Default(n))));
    EXPECT_TRUE(tmp.Exists("PEL/File/upload"));
  }
}

TEST_F(FbsReadTest, RecordsFromHundredOnHaveNoBoard) {
  std::string bytes;
  for (int j = 0; j < 102; ++j) bytes += FBoardCfgBytes().Levels(9, 9).Path("C:\\B" + std::to_string(j) + "\\").Bytes();
  // Record 100 would be visible and make a folder if it were read.
  bytes.replace(100 * fboards_cfg::kSize, fboards_cfg::kSize, FBoardCfgBytes().Levels(0, 0).Path("C:\\B100\\").Bytes());
  tmp.Write("ORV/FBOARDS.CFG", bytes);
  Run();
  EXPECT_EQ(host.Utf8Lines(), (std::vector<std::string>{OpenLine(), ""}));
  // Records 0 to 99 give one event round each. Levels of 9 mean no folders, which would add
  // rounds.
  EXPECT_EQ(host.processed, 100);
  EXPECT_EQ(tables.FileBoards[99].Name, "B99");
  EXPECT_FALSE(tmp.Exists("PEL/File/B100"));
}

TEST_F(FbsReadTest, FolderFailuresGoToTheOperator) {
  // Board 2 repeats board 1's folder; board 3 has the empty name, which is File\ itself.
  WriteList({FBoardCfgBytes(), FBoardCfgBytes().Levels(0, 0).Path("C:\\GAME\\"),
             FBoardCfgBytes().Levels(0, 0).Path("C:\\game\\"), FBoardCfgBytes().Levels(0, 0).Path("C:\\\\")});
  Run();
  EXPECT_EQ(host.folder_failures, (std::vector<AnsiString>{file_dir + "game", file_dir}));
  // Three lines but only one new folder: the line is logged before the folder is attempted, so it
  // does not prove success.
  EXPECT_EQ(host.Utf8Lines(),
            (std::vector<std::string>{OpenLine(), "", FolderLine("GAME"), FolderLine("game"), FolderLine("")}));
  // Retry goes on: FBoards.Dat and the upload folder follow.
  EXPECT_EQ(SavedBoard(3)[board::kVisible], 1);
  EXPECT_TRUE(tmp.Exists("PEL/File/upload"));
}

TEST_F(FbsReadTest, RefusingTheFolderDialogEndsTheProgramAtOnce) {
  tmp.MakeDir("PEL/File/GAME");  // an earlier run's folder
  WriteList({FBoardCfgBytes(), FBoardCfgBytes().Levels(0, 0).Path("C:\\GAME\\"),
             FBoardCfgBytes().Levels(0, 0).Path("C:\\MORE\\")});
  host.retry_folder_failures = false;
  // The exception leaves FbsRead at the first refused dialog, so the second board's folder and all
  // later output are missing.
  EXPECT_THROW(Run(), ui::ProgramTerminated);
  EXPECT_EQ(host.folder_failures, (std::vector<AnsiString>{file_dir + "GAME"}));
  EXPECT_FALSE(tmp.Exists("PEL/File/MORE"));
  EXPECT_FALSE(tmp.Exists("PEL/FBoards.Dat"));
  EXPECT_FALSE(tmp.Exists("PEL/File/upload"));
}

TEST_F(FbsReadTest, AListThatCannotBeOpenedIsAnInputOutputError) {
  WriteList({FBoardCfgBytes()});
  FailingDisk disk(platform::CurrentDisk());
  // Declared after disk, so it is destroyed first and the failing disk is never installed after
  // its lifetime ends.
  platform::ScopedDisk installed(disk);
  disk.FailAt(1);  // the opening of the list
  try {
    Run();
    FAIL() << "no error";
  } catch (const platform::InOutError& e) {
    EXPECT_EQ(e.Message(), source_folder + "FBOARDS.CFG: " + os_text::kIo);
  }
  // The opening line is logged only once the list is really open.
  EXPECT_TRUE(host.lines.empty());
  EXPECT_FALSE(tmp.Exists("PEL/FBoards.Dat"));
}

TEST_F(FbsReadTest, AReadOnlyListIsReadLikeAnyOther) {
  WriteList({FBoardCfgBytes()});
  // The list has to be opened for reading alone; asking for write access as well could be refused
  // here.
  tmp.SetReadOnly("ORV/FBOARDS.CFG");
  Run();
  EXPECT_EQ(host.Utf8Lines(), (std::vector<std::string>{OpenLine(), ""}));
  EXPECT_TRUE(tmp.Exists("PEL/FBoards.Dat"));
}

TEST_F(FbsReadTest, AnExistingUploadFolderIsNotReported) {
  // Upload is shared by repeated runs, so finding it is normal, whereas an existing board folder
  // goes to the operator.
  tmp.MakeDir("PEL/File/upload");
  WriteList({FBoardCfgBytes()});
  Run();
  EXPECT_EQ(host.Utf8Lines(), (std::vector<std::string>{OpenLine(), ""}));
  EXPECT_TRUE(host.folder_failures.empty());
}

}  // namespace
}  // namespace files_test
