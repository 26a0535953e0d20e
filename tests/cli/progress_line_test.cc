// The progress line's text and when it is drawn, on a clock the test moves.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayColumns, CountsWideCharactersTwice) {
  const struct {
    const char* text;
    int columns;
  } kCases[] = {
      {"abc", 3},       {"掲示板", 6},  // kanji: wide
      {"ﾌｧｲﾙ", 4},                      // half-width katakana: narrow
      {"ＡＢ", 4},                      // full-width Latin: wide
      {"e\xCC\x81", 1},                 // e and a combining accent
      {"\xE3\x81", 2},                  // a cut character: its bytes counted alone
      {"a\x81z", 3},                    // a stray byte
  };
  for (const auto& c : kCases) EXPECT_EQ(DisplayColumns(c.text), c.columns) << c.text;
  EXPECT_EQ(CutToColumns("ab掲示板", 5), "ab掲");  // a wide character is not split
  EXPECT_EQ(CutToColumns("ab掲示板", 6), "ab掲示");
  EXPECT_EQ(CutToColumns("ab掲示板", 8), "ab掲示板");
}

class Progress : public ::testing::Test {
 protected:
  ProgressLine line{[this](std::string_view s) { written += s; }, [this] { return columns; }, [this] { return now; }};
  std::string written;
  int columns = 80;
  double now = 100;
};

TEST_F(Progress, ShowsTheStepTheBoardAndItsFigures) {
  line.StepStarts("messages", 0);
  line.BoardStarts(3, 12, "新着ボード");
  line.ItemsDone(1234);
  line.BytesDone(56'700'000);
  line.SetShare(0.42);
  now += 10;
  // 42% in 10 s: 13.8 s left; 5.67 MB/s.
  EXPECT_EQ(line.Text(80), "messages 3/12 新着ボード  1,234 items  56.7 MB  42%  5.7 MB/s  0:00:14 left");
  line.StepEnds();
  EXPECT_NE(written.rfind("\rmessages 3/12 新着ボード  1,234 items  56.7 MB  100%  5.7 MB/s  0:00:10"),
            std::string::npos)
      << written;
  // Items with a known total give the share themselves.
  line.StepStarts("members", 200);
  line.ItemsDone(50);
  EXPECT_NE(line.Text(80).find("50/200 items  0 B  25%"), std::string::npos) << line.Text(80);
}

TEST_F(Progress, FitsTheTerminalCuttingTheTitleFirst) {
  line.StepStarts("files", 0);
  line.BoardStarts(7, 99, "ソフトウェア・ライブラリ（ゲームとツール）");
  line.ItemsDone(5);
  line.SetShare(0.5);
  now += 2;
  for (int width : {100, 60, 50, 30, 12, 2}) {
    const std::string text = line.Text(width);
    EXPECT_LE(DisplayColumns(text), width - 1) << width << ": " << text;
    EXPECT_EQ(text.rfind("files 7/99", 0), width >= 12 ? 0u : std::string::npos) << text;
  }
  EXPECT_NE(line.Text(100).find("ソフトウェア・ライブラリ（ゲームとツール）  5 items"), std::string::npos);
  // Too narrow for the whole title: cut at a character, marked with "~"; the figures stay.
  const std::string cut = line.Text(60);
  EXPECT_NE(cut.find("~  5 items  0 B  50%"), std::string::npos) << cut;
}

TEST_F(Progress, DrawsAFewTimesASecondAndClearsBeforeOtherText) {
  line.StepStarts("members", 1000);  // drawn at once
  EXPECT_EQ(written, "\rmembers  0/1,000 items  0 B  0%");
  written.clear();
  line.ItemsDone(1);
  line.Tick();
  EXPECT_EQ(written, "");  // too soon
  now += 0.25;
  line.Tick();
  EXPECT_EQ(written.rfind("\rmembers  1/1,000 items", 0), 0u) << written;
  const auto drawn = static_cast<size_t>(DisplayColumns(written));
  written.clear();
  // Clearing writes spaces over the whole line and goes back to its start; a second
  // clear has nothing to take off.
  line.Clear();
  EXPECT_EQ(written, "\r" + std::string(drawn, ' ') + "\r");
  written.clear();
  line.Clear();
  EXPECT_EQ(written, "");
  // A shorter line drawn over a longer one covers the rest with spaces.
  now += 1;
  line.StepStarts("x", 0);
  line.StepStarts("members", 1000);
  EXPECT_EQ(written.find('\r', 1), written.find("\rmembers"));
  line.StepEnds();
  EXPECT_NE(written.find("1,000/1,000 items  0 B  100%"), std::string::npos) << written;
}

}  // namespace
