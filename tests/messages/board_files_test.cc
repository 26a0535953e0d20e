/*
 * Checks the bytes that MBoardM and SaveFBoardsDat write for a board table. The layout tests fill
 * a BoardTables by hand, save it into a temporary folder and read the file back as one string,
 * where board n takes the 204 bytes from (n - 1) * 204. MesBoards holds board 1 at index 0, while
 * FileBoards is indexed by board number and its slot 0 stays out of the file. MBoardM is given a
 * folder, SaveFBoardsDat the whole file path.
 */
#include <gtest/gtest.h>

#include "boards/board_tables.h"
#include "message_fixtures.h"
#include "platform/little_endian.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

namespace {

constexpr size_t kRecord = 204;
constexpr size_t kFileSize = 99 * kRecord;

// The offset is added after the cast, so it counts bytes. Nothing checks the length: at + 4 must
// not pass the end of s.
uint32_t Le32At(const std::string& s, size_t at) {
  return platform::LoadLe32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}

}  // namespace

// Offsets here are written out as numbers, so that a wrong named offset cannot pass.
TEST(BoardFiles, BoardsDatRecordHasEveryFieldAtItsOffsetAndZerosElsewhere) {
  TempDir dir;
  BoardTables t;
  TBoardRec& r = t.MesBoards[1];  // board 2
  r.Visible = 1;
  r.Name = "GENERAL";
  r.Title = std::string(32, 'T');
  r.ReadLevel = 3;
  r.WriteLevel = 200;
  r.SigOp = "OPERATOR9";  // 9 bytes: the field keeps 8
  r.LastDate = 36161.5;
  r.LastNumber = 1234;
  MBoardM(t, dir.Ansi());

  const std::string f = dir.Read("Boards.Dat");
  // A fatal check, because substr below throws when its start lies past the end of the file.
  ASSERT_EQ(f.size(), kFileSize);
  const std::string rec = f.substr(kRecord, kRecord);
  EXPECT_EQ(Hex(rec.substr(0, 10)), Hex(std::string("\x01\x07GENERAL\0", 10)));
  EXPECT_EQ(rec.substr(10, 33), "\x20" + std::string(32, 'T'));
  EXPECT_EQ(rec[43], '\0');
  EXPECT_EQ(Le32At(rec, 44), 3u);
  EXPECT_EQ(Le32At(rec, 48), 200u);
  EXPECT_EQ(rec.substr(52, 9), "\x08OPERATOR");
  EXPECT_EQ(rec.substr(61, 3), std::string(3, '\0'));
  EXPECT_EQ(platform::LoadDouble(reinterpret_cast<const uint8_t*>(rec.data()) + 64), 36161.5);
  EXPECT_EQ(Le32At(rec, 72), 1234u);
  // 76 + 128 = 204, so this runs to the last byte of the record.
  EXPECT_EQ(rec.substr(76), std::string(128, '\0'));
  // The boards around it were never filled: all zero.
  EXPECT_EQ(f.substr(0, kRecord), std::string(kRecord, '\0'));
  EXPECT_EQ(f.substr(2 * kRecord), std::string(kFileSize - 2 * kRecord, '\0'));
}

TEST(BoardFiles, StringTailsAreZeroAfterAShorterText) {
  TempDir dir;
  BoardTables t;
  t.MesBoards[0].Name = "AB";
  t.MesBoards[0].Title.assign(1, 'x');
  MBoardM(t, dir.Ansi());
  const std::string f = dir.Read("Boards.Dat");
  EXPECT_EQ(Hex(f.substr(1, 9)), "02 41 42 00 00 00 00 00 00");
  EXPECT_EQ(Hex(f.substr(10, 4)), "01 78 00 00");
}

TEST(BoardFiles, AnExistingBoardsDatIsReplacedNotAppendedTo) {
  TempDir dir;
  // 30000 bytes are more than the 20196 of a full table, so writing over the file without
  // truncating it would leave a tail of EE bytes.
  dir.Write("Boards.Dat", std::string(30000, '\xEE'));
  BoardTables t;
  MBoardM(t, dir.Ansi());
  EXPECT_EQ(dir.Read("Boards.Dat"), std::string(kFileSize, '\0'));
}

TEST(BoardFiles, FBoardsDatStartsWithBoardOneAndNeverHoldsSlotZero) {
  TempDir dir;
  BoardTables t;
  t.FileBoards[0].Name = "SCRATCH";
  t.FileBoards[0].Visible = 1;
  t.FileBoards[1].Name = "FB01";
  t.FileBoards[99].Name = "FB99";
  dir.Write("FBoards.Dat", std::string(100, 'x'));
  SaveFBoardsDat(t, dir.Ansi() + "FBoards.Dat");
  const std::string f = dir.Read("FBoards.Dat");
  ASSERT_EQ(f.size(), kFileSize);
  // The literal is split because F and B are hex digits and would otherwise join the \x04 escape.
  // The length 6 is given because the text starts with a NUL.
  EXPECT_EQ(f.substr(0, 6), std::string("\0\x04"
                                        "FB01",
                                        6));
  EXPECT_EQ(f.substr(98 * kRecord, 6), std::string("\0\x04"
                                                   "FB99",
                                                   6));
  EXPECT_EQ(f.find("SCRATCH"), std::string::npos);
}

TEST(BoardFiles, AFolderThatIsMissingRaisesNamingTheFile) {
  TempDir dir;
  BoardTables t;
  EXPECT_EQ(ErrorOf([&] { MBoardM(t, dir.Ansi() + "nofolder\\"); }),
            "InOutError: " + dir.Native() + "nofolder\\Boards.Dat: " + os_text::kNoPath);
  EXPECT_EQ(ErrorOf([&] { SaveFBoardsDat(t, dir.Ansi() + "nofolder\\FBoards.Dat"); }),
            "InOutError: " + dir.Native() + "nofolder\\FBoards.Dat: " + os_text::kNoPath);
}
