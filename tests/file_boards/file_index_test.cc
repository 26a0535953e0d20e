/*
 * Drives FileBoardWrite one entry at a time over real folders in a temporary tree, and checks the
 * returned number, the host's log lines, the index bytes, the copied files and the board's row in
 * the tables. Entry and Record build an input and its expected index record from the same
 * constants, so a test spells out only what differs. Stored and Target give the paths that the log
 * lines must quote. The index stays on disk between the calls of a test, and the flags in it
 * decide where the next record goes, so the order of the calls matters.
 */
#include "file_boards/file_index.h"

#include <gtest/gtest.h>

#include "file_fixtures.h"
#include "platform/errors.h"
#include "support/os_texts.h"

namespace files_test {
namespace {

// Board 4 named GAME, its folders on both sides made.
class FileBoardWriteTest : public FileBoardsTest {
 protected:
  static constexpr int kBoard = 4;
  // Relative to the temporary root, for use with tmp. The code under test reaches the same file as
  // file_dir plus GAME\FILES.IDX.
  static constexpr const char* kIndex = "PEL/File/GAME/FILES.IDX";

  // The base SetUp goes first, as it makes ORV and PEL/File and sets the clock. LastDate starts at
  // kNow, in 2023, so a test can see the entry's older date of 1999 replace it.
  void SetUp() override {
    FileBoardsTest::SetUp();
    tmp.MakeDir("PEL/File/GAME");
    tmp.MakeDir("ORV/GAME/MESS");
    tables.FileBoards[kBoard].Name = "GAME";
    tables.FileBoards[kBoard].LastDate = kNow;
  }

  // An entry at position b of the source list.
  static TFileInfo Entry(int32_t b, std::string_view file_name) {
    // Number picks the stored file, so 2 means FILE0002.BIN. It is not the index number, which
    // FileBoardWrite works out and returns.
    TFileInfo e;
    e.Number = b;
    e.ID = "USER01";
    e.Date = Date(1999, 1, 2, 3, 4, 5);
    // The space at the end must reach the index, since Record expects it too.
    e.Description = "A GAME ";
    e.FileName = AnsiString(file_name);
    e.Size = 123456;
    e.DescPath = "";
    e.Downloads = 7;
    return e;
  }
  // The index record that Entry(b, file_name) gives.
  static IdxBytes Record(std::string_view file_name) {
    // A live record: the deleted flag stays 0 unless the test adds Deleted(1), and the IdxBytes
    // constructor has set the byte at kOne.
    return IdxBytes()
        .Id("USER01")
        .Description("A GAME ")
        .Date(Date(1999, 1, 2, 3, 4, 5))
        .FileName(file_name)
        .Size(123456)
        .Downloads(7);
  }
  // Returns the number of the index record used, counted from 1.
  int32_t Write(const TFileInfo& e) { return FileBoardWrite(tables, file_dir, source_folder, host, kBoard, e); }

  // The log lines of a copy.
  AnsiString CopyLine(const AnsiString& from, const AnsiString& to) const {
    // One log entry that holds two text lines, joined by CR LF. The paths are program strings
    // already, so only the Japanese literals pass through Sj.
    return Sj("ﾌｧｲﾙ") + from + Sj("を") + "\r\n" + to + Sj("にリネームしてコピー中");
  }
  AnsiString Stored(int b) const {
    // Fills the number with zeros to four digits: 1 gives FILE0001.BIN and 1000 gives
    // FILE1000.BIN.
    return source_folder + "GAME\\FILE" +
           (b < 10     ? "000"
            : b < 100  ? "00"
            : b < 1000 ? "0"
                       : "") +
           std::to_string(b) + ".BIN";
  }
  // The caller puts the number prefix into the name, as in 001.GAME.LZH.
  AnsiString Target(const std::string& name) const { return file_dir + "GAME\\" + name; }

  // Writes one record per flag, named a, b, c and so on, so that a byte comparison shows which
  // record was overwritten. With no flags the file exists but is empty, and no line about creating
  // the index is logged.
  void WriteIndex(std::initializer_list<uint8_t> flags) {
    std::string bytes;
    char tag = 'a';
    for (uint8_t f : flags) bytes += IdxBytes().Deleted(f).FileName(std::string(1, tag++)).Bytes();
    tmp.Write(kIndex, bytes);
  }
};

TEST_F(FileBoardWriteTest, FirstEntryCreatesTheIndexAndCopiesItsFile) {
  tmp.Write("ORV/GAME/FILE0001.BIN", "payload");
  const int32_t number = Write(Entry(1, "GAME.LZH"));
  EXPECT_EQ(number, 1);
  // The index is created before the copy starts, and the outcome is logged after the copy line.
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                            file_dir + "GAME\\FILES.IDX" + Sj("を作製します(^^)/"),
                            CopyLine(Stored(1), Target("001.GAME.LZH")),
                            Sj("コピーしました。"),
                        }));
  // Compared as hex over the whole file, so an extra or missing byte shows as well as a wrong
  // field.
  EXPECT_EQ(Hex(tmp.Read(kIndex)), Hex(Record("GAME.LZH").Bytes()));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/001.GAME.LZH"), "payload");
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 1);
  EXPECT_EQ(tables.FileBoards[kBoard].LastDate, Date(1999, 1, 2, 3, 4, 5));
  EXPECT_EQ(host.processed, 0);
}

// The place is found from the end: flagged records after the last live one are used again, while a
// flagged one before it is not. Flags {0, 1, 1} give number 2 and leave record 3 alone; {1, 0}
// give 3, because record 2 is live.
TEST_F(FileBoardWriteTest, NewEntriesGoAfterTheLastLiveRecord) {
  const struct {
    const char* name;
    std::initializer_list<uint8_t> flags;
    int32_t number;
  } kCases[] = {
      {"empty", {}, 1},
      {"live, flagged, flagged", {0, 1, 1}, 2},
      {"all flagged", {1, 1, 1}, 1},
      {"live, live", {0, 0}, 3},
      {"flagged, live", {1, 0}, 3},
      {"any nonzero flag", {0, 0xFF}, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteIndex(c.flags);
    const std::string before = tmp.Read(kIndex);
    host.lines.clear();
    // The name "!" needs no stored file, so these cases test the placing alone.
    EXPECT_EQ(Write(Entry(9, "!")), c.number);
    EXPECT_EQ(host.lines, std::vector<AnsiString>{Sj("削除ファイルはコピーしません。")});
    const std::string after = tmp.Read(kIndex);
    const size_t at = static_cast<size_t>(c.number - 1) * files_idx::kSize;
    // Overwriting keeps the size and appending adds one record: {0, 1, 1} stays at three records,
    // {0, 0} grows from two to three.
    EXPECT_EQ(after.size(), std::max(before.size(), at + files_idx::kSize));
    EXPECT_EQ(Hex(after.substr(at, files_idx::kSize)), Hex(Record("!").Deleted(1).Bytes()));
    // Records before and after the new one keep their bytes.
    EXPECT_EQ(Hex(after.substr(0, at)), Hex(before.substr(0, at)));
    if (before.size() > at + files_idx::kSize) {
      EXPECT_EQ(Hex(after.substr(at + files_idx::kSize)), Hex(before.substr(at + files_idx::kSize)));
    }
    EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, c.number);
  }
}

// A name that merely starts with an exclamation mark, such as !OLD.LZH, is an ordinary file and is
// copied.
TEST_F(FileBoardWriteTest, OnlyTheSingleExclamationMarkIsADeletedEntry) {
  tmp.Write("ORV/GAME/FILE0001.BIN", "one");
  tmp.Write("ORV/GAME/MESS/MESS0002.TXT", "desc");
  // A live entry would have this numbered description removed, as LongDescriptions shows for its
  // third entry, so the file tells whether the step ran.
  tmp.Write("PEL/File/GAME/002.!.TXT", "stale, kept");
  TFileInfo deleted = Entry(2, "!");
  deleted.DescPath = source_folder + "GAME\\MESS\\MESS0002.TXT";
  // Stops the test on a wrong number, because the second entry's place depends on the first record
  // being live.
  ASSERT_EQ(Write(Entry(1, "!OLD.LZH")), 1);
  ASSERT_EQ(Write(deleted), 2);
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                            file_dir + "GAME\\FILES.IDX" + Sj("を作製します(^^)/"),
                            CopyLine(Stored(1), Target("001.!OLD.LZH")),
                            Sj("コピーしました。"),
                            Sj("削除ファイルはコピーしません。"),
                        }));
  EXPECT_EQ(Hex(IdxRecord(kIndex, 1)), Hex(Record("!OLD.LZH").Bytes()));
  EXPECT_EQ(Hex(IdxRecord(kIndex, 2)), Hex(Record("!").Deleted(1).Bytes()));
  // No description step for a deleted entry.
  EXPECT_FALSE(tmp.Exists("PEL/File/GAME/!.TXT"));
  EXPECT_TRUE(tmp.Exists("PEL/File/GAME/002.!.TXT"));
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 2);
}

TEST_F(FileBoardWriteTest, StoredFilesAreTakenByTheirPlaceInTheSourceList) {
  // Entry 1's file is missing; entry 2 then takes number 1 but its own file.
  tmp.Write("ORV/GAME/FILE0002.BIN", "second");
  tmp.Write("ORV/GAME/FILE0003.BIN", "third");
  // The failed copy flags record 1. As it is then a flagged record at the end, the next entry
  // takes it over and also gets number 1.
  EXPECT_EQ(Write(Entry(1, "ONE.LZH")), 1);
  EXPECT_EQ(Write(Entry(2, "TWO.LZH")), 1);
  EXPECT_EQ(Write(Entry(3, "THREE.LZH")), 2);
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                            file_dir + "GAME\\FILES.IDX" + Sj("を作製します(^^)/"),
                            CopyLine(Stored(1), Target("001.ONE.LZH")),
                            Sj("コピーできませんでした。(削除ファイルにしました)"),
                            CopyLine(Stored(2), Target("001.TWO.LZH")),
                            Sj("コピーしました。"),
                            CopyLine(Stored(3), Target("002.THREE.LZH")),
                            Sj("コピーしました。"),
                        }));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/001.TWO.LZH"), "second");
  EXPECT_EQ(tmp.Read("PEL/File/GAME/002.THREE.LZH"), "third");
  EXPECT_FALSE(tmp.Exists("PEL/File/GAME/001.ONE.LZH"));
  // Three entries leave two records, since ONE.LZH was overwritten by TWO.LZH.
  EXPECT_EQ(tmp.Read(kIndex).size(), 2u * files_idx::kSize);
  EXPECT_EQ(Hex(IdxRecord(kIndex, 1)), Hex(Record("TWO.LZH").Bytes()));
  EXPECT_EQ(Hex(IdxRecord(kIndex, 2)), Hex(Record("THREE.LZH").Bytes()));
}

// The existing file differs from the target name only in case, yet it counts as the same file. It
// must not be overwritten, so the copy fails and the entry is flagged.
TEST_F(FileBoardWriteTest, AnExistingTargetFlagsTheEntry) {
  tmp.Write("ORV/GAME/FILE0001.BIN", "new");
  tmp.Write("PEL/File/GAME/001.game.lzh", "old");
  EXPECT_EQ(Write(Entry(1, "GAME.LZH")), 1);
  EXPECT_EQ(host.lines.back(), Sj("コピーできませんでした。(削除ファイルにしました)"));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/001.game.lzh"), "old");
  EXPECT_EQ(Hex(IdxRecord(kIndex, 1)), Hex(Record("GAME.LZH").Deleted(1).Bytes()));
  // A flagged entry still sets LastNumber to its own number.
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 1);
}

// A description is copied to the bare file name plus .TXT, without a number, so two entries of the
// same name compete for one target and the first keeps it. The stale file that is removed does
// carry the number, as in 003.OTHER.LZH.TXT.
TEST_F(FileBoardWriteTest, LongDescriptions) {
  tmp.Write("ORV/GAME/FILE0001.BIN", "f1");
  tmp.Write("ORV/GAME/FILE0002.BIN", "f2");
  tmp.Write("ORV/GAME/FILE0003.BIN", "f3");
  tmp.Write("ORV/GAME/MESS/MESS0001.TXT", "about the first");
  tmp.Write("ORV/GAME/MESS/MESS0002.TXT", "about the second");
  // A description left by an earlier run under the third entry's numbered name.
  tmp.Write("PEL/File/GAME/003.OTHER.LZH.TXT", "stale");
  auto with_desc = [&](int b, std::string_view name) {
    TFileInfo e = Entry(b, name);
    // Three fixed zeros before the number, so this holds only for b from 1 to 9.
    e.DescPath = source_folder + "GAME\\MESS\\MESS000" + std::to_string(b) + ".TXT";
    return e;
  };
  Write(with_desc(1, "SAME.LZH"));
  Write(with_desc(2, "SAME.LZH"));   // same name: its description's target exists
  Write(with_desc(3, "OTHER.LZH"));  // no MESS0003.TXT: the stale one goes
  const AnsiString desc_target = file_dir + "GAME\\SAME.LZH.TXT";
  // The third entry logs its file copy and nothing else: removing the stale description is silent.
  EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                            file_dir + "GAME\\FILES.IDX" + Sj("を作製します(^^)/"),
                            CopyLine(Stored(1), Target("001.SAME.LZH")),
                            Sj("コピーしました。"),
                            CopyLine(source_folder + "GAME\\MESS\\MESS0001.TXT", desc_target),
                            Sj("コピーしました。"),
                            CopyLine(Stored(2), Target("002.SAME.LZH")),
                            Sj("コピーしました。"),
                            CopyLine(source_folder + "GAME\\MESS\\MESS0002.TXT", desc_target),
                            Sj("コピーできませんでした。"),
                            CopyLine(Stored(3), Target("003.OTHER.LZH")),
                            Sj("コピーしました。"),
                        }));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/SAME.LZH.TXT"), "about the first");
  EXPECT_FALSE(tmp.Exists("PEL/File/GAME/003.OTHER.LZH.TXT"));
  // A failed description copy leaves the entry live.
  EXPECT_EQ(Hex(IdxRecord(kIndex, 2)), Hex(Record("SAME.LZH").Bytes()));
  // Lists the whole tree, so a stray file anywhere below the root fails the test, and the source
  // files are seen to remain.
  EXPECT_EQ(tmp.List(),
            (std::vector<std::string>{
                "ORV/", "ORV/GAME/", "ORV/GAME/FILE0001.BIN", "ORV/GAME/FILE0002.BIN", "ORV/GAME/FILE0003.BIN",
                "ORV/GAME/MESS/", "ORV/GAME/MESS/MESS0001.TXT", "ORV/GAME/MESS/MESS0002.TXT", "PEL/", "PEL/File/",
                "PEL/File/GAME/", "PEL/File/GAME/001.SAME.LZH", "PEL/File/GAME/002.SAME.LZH",
                "PEL/File/GAME/003.OTHER.LZH", "PEL/File/GAME/FILES.IDX", "PEL/File/GAME/SAME.LZH.TXT", "PROG/"}));
}

TEST_F(FileBoardWriteTest, AnEmptyDescriptionPathDeletesTheStaleOne) {
  // The entry gets number 1 because there is no index yet, so the stale name must begin with 001
  // to be found.
  tmp.Write("PEL/File/GAME/001.GAME.LZH.TXT", "stale");
  Write(Entry(1, "GAME.LZH"));  // no stored file either: flagged, the description step still runs
  EXPECT_FALSE(tmp.Exists("PEL/File/GAME/001.GAME.LZH.TXT"));
  EXPECT_EQ(host.lines.back(), Sj("コピーできませんでした。(削除ファイルにしました)"));
}

// The 999 records are live, their flags being 0, so the new entry gets number 1000. The prefix has
// at least three digits and grows when needed: 1 gives 001, 1000 gives 1000.
TEST_F(FileBoardWriteTest, EntryThousandHasAFourDigitPrefix) {
  std::string bytes;
  for (int k = 0; k < 999; ++k) bytes += IdxBytes().Bytes();
  tmp.Write(kIndex, bytes);
  tmp.Write("ORV/GAME/FILE1000.BIN", "x");
  EXPECT_EQ(Write(Entry(1000, "BIG.LZH")), 1000);
  // No line about creating the index, since it was there before the call.
  EXPECT_EQ(host.lines,
            (std::vector<AnsiString>{CopyLine(Stored(1000), Target("1000.BIG.LZH")), Sj("コピーしました。")}));
  EXPECT_EQ(tmp.Read("PEL/File/GAME/1000.BIG.LZH"), "x");
  EXPECT_EQ(Hex(IdxRecord(kIndex, 1000)), Hex(Record("BIG.LZH").Bytes()));
}

TEST_F(FileBoardWriteTest, BadNamesAreFlaggedWithoutACopy) {
  const struct {
    const char* name;
    AnsiString file_name;
  } kCases[] = {
      {"separators", "..\\..\\EVIL"},
      {"slash", "../../EVIL"},
      {"colon", "C:EVIL"},
      {"control byte", "EV\x07IL"},
  };
  // Both sources exist, so only the name can make the copy fail.
  tmp.Write("ORV/GAME/FILE0001.BIN", "x");
  tmp.Write("ORV/GAME/MESS/MESS0001.TXT", "d");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty index, so the number is 1 each time and no creation line is
    // logged.
    tmp.Write(kIndex, "");
    host.lines.clear();
    TFileInfo e = Entry(1, c.file_name);
    e.DescPath = source_folder + "GAME\\MESS\\MESS0001.TXT";
    EXPECT_EQ(Write(e), 1);
    // The log quotes the refused name unchanged, as if the copy were about to start.
    EXPECT_EQ(host.lines, (std::vector<AnsiString>{
                              CopyLine(Stored(1), Target("001." + c.file_name)),
                              Sj("コピーできませんでした。(削除ファイルにしました)"),
                          }));
    // The index keeps the refused name as it came; only the flag marks the entry.
    EXPECT_EQ(Hex(IdxRecord(kIndex, 1)), Hex(Record(c.file_name).Deleted(1).Bytes()));
    // Neither the file nor its description appears anywhere, inside the board folder or above it.
    EXPECT_EQ(tmp.List(), (std::vector<std::string>{"ORV/", "ORV/GAME/", "ORV/GAME/FILE0001.BIN", "ORV/GAME/MESS/",
                                                    "ORV/GAME/MESS/MESS0001.TXT", "PEL/", "PEL/File/", "PEL/File/GAME/",
                                                    "PEL/File/GAME/FILES.IDX", "PROG/"}));
  }
}

// In code page 932 the second byte of both ソ and 表 is 5C, the code of the separator. A check that
// went byte by byte would refuse this name.
TEST_F(FileBoardWriteTest, A5CEndingADoubleByteCharacterIsNoSeparator) {
  tmp.Write("ORV/GAME/FILE0001.BIN", "x");
  tmp.Write("ORV/GAME/MESS/MESS0001.TXT", "d");
  // Four double-byte characters and .LZH make 8 + 4 = 12 bytes, which just fills the name field of
  // the index record.
  TFileInfo e = Entry(1, Sj("ソフト表.LZH"));
  e.DescPath = source_folder + "GAME\\MESS\\MESS0001.TXT";
  Write(e);
  EXPECT_EQ(host.Utf8Lines().back(), "コピーしました。");
  EXPECT_EQ(tmp.Read("PEL/File/GAME/001.ソフト表.LZH"), "x");
  EXPECT_EQ(tmp.Read("PEL/File/GAME/ソフト表.LZH.TXT"), "d");
  EXPECT_EQ(Hex(IdxRecord(kIndex, 1)), Hex(Record(Sj("ソフト表.LZH")).Bytes()));
}

// Failures of the index itself are thrown as InOutError with the file's path and the system's
// text, unlike a failed copy, which only flags the entry.
TEST_F(FileBoardWriteTest, IndexFailuresAreInputOutputErrors) {
  tmp.Write(kIndex, IdxBytes().Bytes());
  tmp.SetReadOnly(kIndex);
  try {
    Write(Entry(2, "X"));
    FAIL() << "no error";
  } catch (const platform::InOutError& e) {
    EXPECT_EQ(e.Message(), file_dir + "GAME\\FILES.IDX: " + os_text::kDenied);
  }
  // The error comes before anything is logged and before the board's row changes.
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(tables.FileBoards[kBoard].LastNumber, 0);

  // A board folder that was never made: the index cannot be created.
  tables.FileBoards[kBoard].Name = "NONE";
  try {
    Write(Entry(1, "X"));
    FAIL() << "no error";
  } catch (const platform::InOutError& e) {
    EXPECT_EQ(e.Message(), file_dir + "NONE\\FILES.IDX: " + os_text::kNoPath);
  }
}

}  // namespace
}  // namespace files_test
