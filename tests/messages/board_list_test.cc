#include "messages/board_list.h"

#include <gtest/gtest.h>

#include "message_fixtures.h"
#include "platform/datetime.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

constexpr platform::TDateTime kNow = 45000.25;
constexpr platform::TDateTime kSecond = 1.0 / 86400;

// A host whose event processing moves the clock on by one second, so that a value taken
// from the clock shows after which board it was read.
class TickingHost : public RecordingHost {
 public:
  // The base call has to come first, since processed must already include this call: after board 1
  // it is 1, and the clock reads one second past kNow.
  void ProcessMessages() override {
    RecordingHost::ProcessMessages();
    now_ = kNow + processed * kSecond;
    platform::SetNowForTesting(&now_);
  }
  platform::TDateTime now_ = kNow;
};

class BoardListTest : public ::testing::Test {
 protected:
  BoardListTest() { platform::SetNowForTesting(&host_.now_); }
  // This body runs before host_ is destroyed, so the clock is not left pointing at a dead now_.
  ~BoardListTest() override { platform::SetNowForTesting(nullptr); }

  // BOARDS.CFG from record 0 (never read) followed by the given boards.
  void WriteList(const std::vector<BoardCfg>& boards, const std::string& tail = "") {
    // Filled with 0x55 rather than zeros, so that taking record 0 for a board would show up as
    // text and levels in board 1.
    std::string bytes(boards_cfg::kSize, '\x55');
    for (const auto& b : boards) bytes += b.Bytes();
    dir_.Write("BOARDS.CFG", bytes + tail);
  }
  bool Run() { return MESBLconv(source_, tables_, host_, dir_.Ansi()); }
  std::string Line(int board) const { return host_.Utf8Lines().at(board); }  // line 0 is the start line

  TempDir dir_;
  SourceData source_;
  BoardTables tables_;
  TickingHost host_;
};

}  // namespace

TEST_F(BoardListTest, ListWithRecordZeroOnlyGivesNinetyNineVacantBoards) {
  WriteList({});
  ASSERT_TRUE(Run());
  const auto lines = host_.Utf8Lines();
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0], "ﾌｧｲﾙ" + dir_.Native() + "BOARDS.CFGの処理を開始します。");
  EXPECT_EQ(lines[1], "#1:M1 予備 R:9 W:9 SigOp:SYSOP 不可視");
  // Utf8Lines gives a converted view; this compares the bytes as they were logged.
  EXPECT_EQ(Hex(host_.lines[1]), Hex("#1:M1 " + Sj("予備") + " R:9 W:9 SigOp:SYSOP " + Sj("不可視")));
  EXPECT_EQ(lines[99], "#99:M99 予備 R:9 W:9 SigOp:SYSOP 不可視");
  EXPECT_EQ(host_.processed, 99);
  for (int n = 1; n <= 99; ++n) {
    SCOPED_TRACE(n);
    const TBoardRec& r = tables_.MesBoards[n - 1];
    EXPECT_EQ(r.Visible, 0);
    EXPECT_EQ(r.Name, "M" + std::to_string(n));
    EXPECT_EQ(r.Title, Sj("予備"));
    EXPECT_EQ(r.ReadLevel, 9);
    EXPECT_EQ(r.WriteLevel, 9);
    EXPECT_EQ(r.SigOp, "SYSOP");
    EXPECT_EQ(r.LastNumber, 0);
    // The clock is read anew for each board, before the window processes its events.
    EXPECT_DOUBLE_EQ(r.LastDate, kNow + (n - 1) * kSecond);
  }
  EXPECT_FALSE(source_.SrcFile.IsOpen());
}

TEST_F(BoardListTest, ShortListFillsTheBoardsItHoldsAndLeavesTheRestVacant) {
  std::vector<BoardCfg> boards;
  for (int n = 1; n <= 5; ++n) boards.push_back({"Title" + std::to_string(n), "B" + std::to_string(n), "OP", 1, 2});
  WriteList(boards);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Line(1), "#1:B1 Title1 R:1 W:2 SigOp:OP 可視");
  EXPECT_EQ(Line(5), "#5:B5 Title5 R:1 W:2 SigOp:OP 可視");
  EXPECT_EQ(Line(6), "#6:M6 予備 R:9 W:9 SigOp:SYSOP 不可視");
  EXPECT_EQ(tables_.MesBoards[4].Visible, 1);
  EXPECT_EQ(tables_.MesBoards[5].Visible, 0);
}

TEST_F(BoardListTest, RecordsPastBoardNinetyNineAreIgnored) {
  // Index 98 is board 99, the last one taken; index 99 would be board 100.
  std::vector<BoardCfg> boards(101, BoardCfg{"t", "n", "s", 1, 1});
  boards[98].name = "B99";
  boards[99].name = "B100";
  WriteList(boards);
  ASSERT_TRUE(Run());
  ASSERT_EQ(host_.lines.size(), 100u);
  EXPECT_EQ(Line(99), "#99:B99 t R:1 W:1 SigOp:s 可視");
  EXPECT_EQ(tables_.MesBoards[98].Name, "B99");
}

// Either level below 9 is enough. 200 has to be compared as an unsigned byte: read as signed it
// would be -56, which is below 9, and the board would turn visible.
TEST_F(BoardListTest, VisibleNeedsALevelBelowNineAndANameNotStartingWithHash) {
  const struct {
    const char* name;
    uint8_t read, write;
    const char* board_name;
    uint8_t visible;
  } kCases[] = {
      {"read 9, write 8", 9, 8, "A", 1},      {"read 8, write 9", 8, 9, "A", 1},  {"read 9, write 9", 9, 9, "A", 0},
      {"levels above 9", 10, 200, "A", 0},    {"levels 0 with #", 0, 0, "#A", 0}, {"a lone #", 0, 0, "#", 0},
      {"# later in the name", 0, 0, "A#", 1}, {"empty name passes", 0, 0, "", 1},
  };
  std::vector<BoardCfg> boards;
  for (const auto& c : kCases) boards.push_back({"t", c.board_name, "s", c.read, c.write});
  WriteList(boards);
  ASSERT_TRUE(Run());
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].name);
    EXPECT_EQ(tables_.MesBoards[i].Visible, kCases[i].visible);
  }
}

TEST_F(BoardListTest, TextsAreCutAtTheByteAndLevelsAreUnsignedBytes) {
  // 20 double-byte characters: the cut at 32 keeps 16 of them; at 31 it would split one.
  const std::string title40 = Sj("あいうえおかきくけこさしすせそたちつてと");
  std::string title33 = std::string(1, 'x') + title40.substr(0, 32);  // cut splits the 16th character
  // Nine and ten bytes go into fields of eight, and neither 200 nor 255 is below 9, so board 1
  // ends up not visible.
  WriteList({{title40, "NINEBYTES", "OPERATOR12", 200, 255}, {title33, "#", "", 9, 9}});
  ASSERT_TRUE(Run());
  const TBoardRec& r = tables_.MesBoards[0];
  EXPECT_EQ(r.Title, title40.substr(0, 32));
  EXPECT_EQ(r.Name, "NINEBYTE");
  EXPECT_EQ(r.SigOp, "OPERATOR");
  EXPECT_EQ(r.ReadLevel, 200);
  EXPECT_EQ(r.WriteLevel, 255);
  EXPECT_EQ(Line(1), "#1:NINEBYTE あいうえおかきくけこさしすせそた R:200 W:255 SigOp:OPERATOR 不可視");
  EXPECT_EQ(Hex(tables_.MesBoards[1].Title), Hex(title33.substr(0, 32)));
  // The cast is needed where char is signed: there the byte 0x82 would compare as -126.
  EXPECT_EQ(static_cast<uint8_t>(tables_.MesBoards[1].Title.back()), 0x82);  // a lead byte, cut off its pair
}

TEST_F(BoardListTest, ALastRecordCutShortReadsItsMissingBytesAsZero) {
  // Board 1 holds its title and its read level 9; the write level, name and operator
  // lie past the end, so the write level reads 0 and the board is visible.
  std::string bytes(boards_cfg::kSize, '\0');
  // 34 bytes are the title field of 33 (a length byte and 32 characters) and the one byte of the
  // read level.
  std::string rec = BoardCfg{"Short", "", "", 9, 0}.Bytes().substr(0, 34);
  dir_.Write("BOARDS.CFG", bytes + rec);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Line(1), "#1: Short R:9 W:0 SigOp: 可視");
  EXPECT_EQ(Line(2), "#2:M2 予備 R:9 W:9 SigOp:SYSOP 不可視");
}

TEST_F(BoardListTest, AListThatCannotBeOpenedLeavesTheTableUntouched) {
  const struct {
    const char* name;
    bool folder;
  } kCases[] = {{"missing", false}, {"a folder", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A folder and a table for each case, so that nothing left by the first can satisfy the checks
    // of the second.
    TempDir dir;
    if (c.folder) dir.MakeDir("BOARDS.CFG");
    BoardTables tables;
    tables.MesBoards[3].Name = "KEEP";
    tables.MesBoards[3].Visible = 1;
    tables.MesBoards[3].LastNumber = 7;
    RecordingHost host;
    EXPECT_FALSE(MESBLconv(source_, tables, host, dir.Ansi()));
    EXPECT_EQ(host.Utf8Lines(), std::vector<std::string>{"ﾌｧｲﾙ" + dir.Native() + "BOARDS.CFGは存在しない様子です。"});
    EXPECT_EQ(host.processed, 0);
    EXPECT_EQ(tables.MesBoards[3].Name, "KEEP");
    EXPECT_EQ(tables.MesBoards[3].Visible, 1);
    EXPECT_EQ(tables.MesBoards[3].LastNumber, 7);
    // An empty name, not M1: the vacant boards are not filled in before the list is open.
    EXPECT_EQ(tables.MesBoards[0].Name, "");
  }
}

TEST_F(BoardListTest, ASecondRunWithAShorterListMakesTheMissingBoardsVacantAgain) {
  WriteList(std::vector<BoardCfg>(5, BoardCfg{"t", "n", "s", 1, 1}));
  ASSERT_TRUE(Run());
  // A nonzero number here lets the later check for 0 prove that the second run resets the number
  // too, not just the name and visibility.
  tables_.MesBoards[3].LastNumber = 12;  // as the first run's messages left it
  WriteList(std::vector<BoardCfg>(2, BoardCfg{"u", "m", "s", 1, 1}));
  ASSERT_TRUE(Run());
  EXPECT_EQ(tables_.MesBoards[1].Name, "m");
  EXPECT_EQ(tables_.MesBoards[1].Visible, 1);
  const TBoardRec& r = tables_.MesBoards[3];
  EXPECT_EQ(r.Name, "M4");
  EXPECT_EQ(r.Visible, 0);
  EXPECT_EQ(r.LastNumber, 0);
}
