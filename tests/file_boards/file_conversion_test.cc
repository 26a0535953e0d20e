/*
 * Checks how one board's file list is turned into an index, numbered file copies and description
 * texts, and how descriptions are reshaped by InsertSpaceAt. For each entry FConv looks up the
 * uploader in the member file, parses the date, creates FILES.IDX if needed, adds a record and
 * then copies the stored file. Because of that order, a bad uploader or date stops the board
 * before the entry reaches the index, while a failed copy leaves its record in place. Earlier
 * entries are kept in both cases. The board's LastNumber and the index carry over between runs, so
 * a repeat appends.
 */
#include "file_boards/file_conversion.h"

#include <gtest/gtest.h>

#include "file_fixtures.h"
#include "platform/errors.h"
#include "support/failing_disk.h"
#include "support/os_texts.h"
#include "support/record_counter.h"

namespace files_test {
namespace {

// Text shorter than 35 bytes gets a space at its end; longer text gets one before byte 35. If byte
// 36 starts a double-byte character, byte 34 is also overwritten with a space, so one byte of the
// text is lost: in "bc" before such a character, b goes and c stays. Results are compared as hex
// because some are not valid text.
TEST(InsertSpaceAt, ReshapesAroundByte35) {
  const std::string a33(33, 'a');
  const AnsiString kan = Sj("漢");  // 8A BF
  const struct {
    const char* name;
    AnsiString in, want;
  } kCases[] = {
      {"empty", "", " "},
      {"one byte", "x", "x "},
      {"34 bytes", std::string(34, 'a'), std::string(34, 'a') + " "},
      {"35 bytes", std::string(34, 'a') + "Z", std::string(34, 'a') + " Z"},
      {"35 bytes ending in a lead byte", std::string(34, 'a') + "\x8A", std::string(34, 'a') + " \x8A"},
      {"36 single-byte characters", std::string(34, 'a') + "YZ", std::string(34, 'a') + " YZ"},
      {"byte 36 starts a double-byte character", a33 + "bc" + kan, a33 + "  c" + kan},
      {"byte 36 is a cut lead byte at the end", a33 + "bc\x8A", a33 + "  c\x8A"},
      {"byte 35 starts a character, byte 36 ends it", std::string(34, 'a') + kan + "z",
       std::string(34, 'a') + " " + kan + "z"},
      // Bytes 34 and 35 form a character, so the lead-range byte 36 starts the next one.
      {"byte 36 starts the character after a double-byte one", a33 + kan + kan, a33 + "  \xBF" + kan},
      {"double-byte characters all along", Sj("漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字"),
       Sj("漢字漢字漢字漢字漢字漢字漢字漢字漢") + " " + Sj("字漢字")},
      {"a single byte, then double-byte characters", "a" + Sj("漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字"),
       "a" + Sj("漢字漢字漢字漢字漢字漢字漢字漢字") + "  \xBF" + Sj("字漢字")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(InsertSpaceAt(c.in, 35)), Hex(c.want));
  }
}

// Board 7 named GAME in FileBoards; its folders on both sides made.
class FConvTest : public FileBoardsTest {
 protected:
  static constexpr int kBoard = 7;
  static constexpr const char* kIndex = "PEL/File/GAME/FILES.IDX";

  void SetUp() override {
    FileBoardsTest::SetUp();
    tmp.MakeDir("PEL/File/GAME");
    tmp.MakeDir("ORV/GAME/MESS");
    // FConv takes the target folder from this name, and the tests set it directly instead of
    // running FbsRead first.
    tables.FileBoards[kBoard].Name = "GAME";
  }
  // The tail adds raw bytes after the whole entries, for lists whose length is not a multiple of
  // the entry size.
  void WriteList(std::initializer_list<FilesEntryBytes> entries, std::string tail = "") {
    std::string bytes;
    for (const auto& e : entries) bytes += e.Bytes();
    tmp.Write("ORV/Files07.BBS", bytes + tail);
  }
  void Run() { FConv(source, tables, file_dir, host, kBoard, source_folder); }

  AnsiString ListPath() const { return source_folder + "Files07.BBS"; }
  AnsiString OpenLine() const { return Sj("ﾌｧｲﾙ") + ListPath() + Sj("の処理を開始します。"); }
  AnsiString CopyLine(const AnsiString& from, const std::string& to) const {
    // One log entry that holds a line break, so it counts as a single element in host.lines.
    return Sj("ﾌｧｲﾙ") + from + Sj("を") + "\r\n" + file_dir + "GAME\\" + to + Sj("にリネームしてコピー中");
  }
  AnsiString Stored(const char* name) const { return source_folder + "GAME\\" + name; }
  static FilesEntryBytes Entry(std::string_view file_name, uint8_t uploader, std::string_view date) {
    return FilesEntryBytes().FileName(file_name).Uploader(uploader).Date(date).Size(1000).Downloads(2).Description("D");
  }
};

TEST_F(FConvTest, ConvertsEveryEntryOfTheList) {
  // An uploader number is a zero-based position in this file: 0 is USER00, 1 is LONGUSERID.
  WriteMembers({"USER00", "LONGUSERID"});
  WriteList({
      FilesEntryBytes()
          .FileName("GAME.LZH")
          .Uploader(0)
          .Date("99/01/02 03:04:05")
          .Size(-2)
          .Downloads(255)
          .Description(Sj("ゲームです")),
      // 14-byte name, a date at midnight, a description of 36 single bytes.
      FilesEntryBytes()
          .FileName("ABCDEFGHIJ.LZH")
          .Uploader(1)
          .Date("00/02/29")
          .Size(70000)
          .Downloads(0)
          .Description(std::string(34, 'd') + "YZ"),
      FilesEntryBytes().FileName("DOC.TXT").Uploader(0).Date("01/12/31 23:59:59").Size(5).Downloads(1).Description(""),
  });
  tmp.Write("ORV/GAME/FILE0001.BIN", "one");
  tmp.Write("ORV/GAME/FILE0002.BIN", "two");
  tmp.Write("ORV/GAME/FILE0003.BIN", "three");
  // Only entry 3 has a description file. The other two show that a missing one is passed over
  // without a line.
  tmp.Write("ORV/GAME/MESS/MESS0003.TXT", "the third entry's description");
  RecordCounter counter;
  host.Listen(counter);
  Run();
  // The total is announced once, before the entries are counted off.
  EXPECT_EQ(counter.ahead, std::vector<int64_t>{3});
  EXPECT_EQ(counter.done, 3);

  const AnsiString desc3 = source_folder + "GAME\\MESS\\MESS0003.TXT";
  // Names are cut to 12 bytes and user ids to 8, in the log as in the index. A date at midnight is
  // logged without a time. The index line appears once, at the first entry, because later entries
  // find the file there.
  EXPECT_EQ(host.lines,
            (std::vector<AnsiString>{
                OpenLine(),
                "GAME.LZH",
                "1999/01/02 3:04:05 : USER00",
                file_dir + "GAME\\FILES.IDX" + Sj("を作製します(^^)/"),
                CopyLine(Stored("FILE0001.BIN"), "001.GAME.LZH"),
                Sj("コピーしました。"),
                "ABCDEFGHIJ.L",
                "2000/02/29 : LONGUSER",
                CopyLine(Stored("FILE0002.BIN"), "002.ABCDEFGHIJ.L"),
                Sj("コピーしました。"),
                "DOC.TXT",
                "2001/12/31 23:59:59 : USER00",
                CopyLine(Stored("FILE0003.BIN"), "003.DOC.TXT"),
                Sj("コピーしました。"),
                Sj("ﾌｧｲﾙ") + desc3 + Sj("を") + "\r\n" + file_dir + "GAME\\DOC.TXT.TXT" + Sj("にリネームしてコピー中"),
                Sj("コピーしました。"),
            }));
  EXPECT_EQ(host.processed, 3);
  EXPECT_FALSE(source.SrcFile.IsOpen());

  EXPECT_EQ(tmp.Read(kIndex).size(), 3u * files_idx::kSize);
  // Size -2 and 255 downloads must survive unchanged, so the size is signed and the download count
  // is not.
  EXPECT_EQ(Hex(IdxRecord(kIndex, 1)), Hex(IdxBytes()
                                               .Id("USER00")
                                               .Description(Sj("ゲームです") + " ")
                                               .Date(Date(1999, 1, 2, 3, 4, 5))
                                               .FileName("GAME.LZH")
                                               .Size(-2)
                                               .Downloads(255)
                                               .Bytes()));
  EXPECT_EQ(Hex(IdxRecord(kIndex, 2)), Hex(IdxBytes()
                                               .Id("LONGUSER")
                                               .Description(std::string(34, 'd') + " YZ")
                                               .Date(Date(2000, 2, 29))
                                               .FileName("ABCDEFGHIJ.L")
                                               .Size(70000)
                                               .Downloads(0)
                                               .Bytes()));
  EXPECT_EQ(Hex(IdxRecord(kIndex, 3)), Hex(IdxBytes()
                                               .Id("USER00")
                                               .Description(" ")
                                               .Date(Date(2001, 12, 31, 23, 59, 59))
                                               .FileName("DOC.TXT")
                                               .Size(5)
                                               .Downloads(1)
                                               .Bytes()));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/002.ABCDEFGHIJ.L"), "two");
  EXPECT_EQ(tmp.Read("PEL/File/GAME/DOC.TXT.TXT"), "the third entry's description");
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 3);
  EXPECT_EQ(tables.FileBoards[kBoard].LastDate, Date(2001, 12, 31, 23, 59, 59));
}

TEST_F(FConvTest, ASecondRunAppendsAfterTheFirstRunsEntries) {
  WriteMembers({"USER00"});
  WriteList({Entry("A.LZH", 0, "2001/01/01 10:00"), Entry("B.LZH", 0, "2001/01/02 10:00")});
  tmp.Write("ORV/GAME/FILE0001.BIN", "a");
  tmp.Write("ORV/GAME/FILE0002.BIN", "b");
  Run();
  host.lines.clear();
  Run();
  // Source files are still FILE0001 and FILE0002, as their numbers follow the position in the
  // list. Only the target numbers go on, from 003. There is no line about creating the index,
  // since it already exists.
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                            OpenLine(),
                            "A.LZH",
                            "2001/01/01 10:00:00 : USER00",
                            CopyLine(Stored("FILE0001.BIN"), "003.A.LZH"),
                            Sj("コピーしました。"),
                            "B.LZH",
                            "2001/01/02 10:00:00 : USER00",
                            CopyLine(Stored("FILE0002.BIN"), "004.B.LZH"),
                            Sj("コピーしました。"),
                        }));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/003.A.LZH"), "a");
  EXPECT_EQ(tmp.Read("PEL/File/GAME/004.B.LZH"), "b");
  EXPECT_EQ(tmp.Read(kIndex).size(), 4u * files_idx::kSize);
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 4);
}

TEST_F(FConvTest, AMissingListIsLoggedAndSkipped) {
  RecordCounter counter;
  host.Listen(counter);
  Run();
  EXPECT_EQ(host.lines, std::vector<AnsiString>{Sj("ﾌｧｲﾙ") + ListPath() + Sj("は存在しない様子です。")});
  EXPECT_FALSE(tmp.Exists(kIndex));
  // A missing list announces no total at all, while a list too short for one entry announces zero.
  EXPECT_EQ(counter.ahead, std::vector<int64_t>{});
}

TEST_F(FConvTest, AListShorterThanOneEntryOnlyOpens) {
  // 80 bytes are less than one entry, so the list opens but has nothing to convert, and no index
  // is created.
  WriteList({}, std::string(80, 'x'));
  RecordCounter counter;
  host.Listen(counter);
  Run();
  EXPECT_EQ(host.lines, std::vector<AnsiString>{OpenLine()});
  EXPECT_FALSE(source.SrcFile.IsOpen());
  EXPECT_FALSE(tmp.Exists(kIndex));
  EXPECT_EQ(host.processed, 0);
  EXPECT_EQ(counter.ahead, std::vector<int64_t>{0});
}

TEST_F(FConvTest, AnUploaderPastTheMemberFileEndsTheBoard) {
  WriteMembers({"USER00", "USER01"});
  // Two members allow the numbers 0 and 1, so entry B with 2 is out of range. Entry C would be
  // valid but is not reached.
  WriteList({Entry("A.LZH", 1, "2001/01/01"), Entry("B.LZH", 2, "2001/01/02"), Entry("C.LZH", 0, "2001/01/03")},
            std::string(40, 'x'));  // a partial tail is no entry
  tmp.Write("ORV/GAME/FILE0001.BIN", "a");
  RecordCounter counter;
  host.Listen(counter);
  Run();
  EXPECT_EQ(counter.ahead, std::vector<int64_t>{3});
  EXPECT_EQ(counter.done, 1);  // the board ends at the second entry's uploader
  // B leaves neither name nor date in the log, because the uploader is looked up before either is
  // written. The closing message is the same as when the member file does not exist.
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                            OpenLine(),
                            "A.LZH",
                            "2001/01/01 : USER01",
                            file_dir + "GAME\\FILES.IDX" + Sj("を作製します(^^)/"),
                            CopyLine(Stored("FILE0001.BIN"), "001.A.LZH"),
                            Sj("コピーしました。"),
                            Sj("IDS.BBSファイルがねぇから変換中止ね"),
                        }));
  EXPECT_FALSE(source.SrcFile.IsOpen());
  EXPECT_EQ(tmp.Read(kIndex).size(), 1u * files_idx::kSize);
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 1);
}

TEST_F(FConvTest, WithoutAMemberFileEveryBoardStopsAtItsFirstEntry) {
  WriteList({Entry("A.LZH", 0, "2001/01/01")});
  Run();
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{OpenLine(), Sj("IDS.BBSファイルがねぇから変換中止ね")}));
  EXPECT_FALSE(source.SrcFile.IsOpen());
  // The index is created only after a successful lookup, so nothing is left in the board folder.
  EXPECT_FALSE(tmp.Exists(kIndex));
}

TEST_F(FConvTest, ADateThatDoesNotParseEndsTheRun) {
  WriteMembers({"USER00"});
  // Month 13 makes the second date invalid. Unlike an unknown uploader, this leaves FConv as an
  // exception instead of ending the board quietly.
  WriteList({Entry("A.LZH", 0, "2001/01/01"), Entry("B.LZH", 0, "2001/13/01")});
  try {
    Run();
    FAIL() << "no error";
  } catch (const platform::ConvertError& e) {
    EXPECT_EQ(platform::Cp932ToUtf8(e.Message()), "'2001/13/01' は日付または時刻ではありません");
  }
  // There is no FILE0001.BIN, so the copy of entry 1 fails, but its index record is kept and the
  // numbering stays in step.
  EXPECT_EQ(host.lines.back(), Sj("コピーできませんでした。(削除ファイルにしました)"));  // entry 1 stays
  EXPECT_EQ(tmp.Read(kIndex).size(), 1u * files_idx::kSize);
}

TEST_F(FConvTest, AListThatCannotBeOpenedIsAnInputOutputError) {
  WriteList({Entry("A.LZH", 0, "2001/01/01")});
  FailingDisk disk(platform::CurrentDisk());
  platform::ScopedDisk installed(disk);
  // Operation 1 is counted from here; the list itself was written before the failing disk was
  // installed.
  disk.FailAt(1);  // the opening of the list
  try {
    Run();
    FAIL() << "no error";
  } catch (const platform::InOutError& e) {
    EXPECT_EQ(e.Message(), ListPath() + ": " + std::string(os_text::kIo));
  }
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(FConvTest, AnEntryNameCannotLeadOutOfTheBoardFolder) {
  WriteMembers({"USER00"});
  // Ten bytes, so the 12-byte limit does not shorten it. Three steps up from PEL/File/GAME would
  // reach the root of the temporary tree.
  WriteList({Entry("..\\..\\..\\X", 0, "2001/01/01")});
  tmp.Write("ORV/GAME/FILE0001.BIN", "a");
  // The description's target has no number in front, so its name would begin with the dots
  // themselves and needs the same refusal.
  tmp.Write("ORV/GAME/MESS/MESS0001.TXT", "d");
  Run();
  EXPECT_EQ(host.lines.back(), Sj("コピーできませんでした。(削除ファイルにしました)"));
  // The full listing shows that neither the file nor its description was copied anywhere, while
  // the index was still created.
  EXPECT_EQ(tmp.List(),
            (std::vector<std::string>{"ORV/", "ORV/Files07.BBS", "ORV/GAME/", "ORV/GAME/FILE0001.BIN", "ORV/GAME/MESS/",
                                      "ORV/GAME/MESS/MESS0001.TXT", "PEL/", "PEL/File/", "PEL/File/GAME/",
                                      "PEL/File/GAME/FILES.IDX", "PROG/", "PROG/IDS.BBS"}));
}

}  // namespace
}  // namespace files_test
