#include "ui/log_batch.h"

#include <gtest/gtest.h>

namespace {

// Each case with a memo that keeps its lines (the batch reads them there) and with one
// that keeps none (the batch keeps its own).
struct Batch : ::testing::TestWithParam<bool> {
  void SetUp() override { memo->SetKeepLines(GetParam()); }
  ui::Form form{"F", {0, 0, 10, 10}};
  ui::Memo* memo = form.Add<ui::Memo>("M", &form, ui::Bounds{}, 0);
  int scheduled = 0;
};

INSTANTIATE_TEST_SUITE_P(KeptLines, Batch, ::testing::Bool());

TEST_P(Batch, LinesWaitForOneScheduledFlushAndFollowWhatThePaneShows) {
  memo->Append("first");
  ui::LogBatch batch(*memo, [this] { ++scheduled; });
  // The pane starts with what the memo kept.
  EXPECT_EQ(batch.StartLines(), GetParam() ? std::vector<AnsiString>{"first"} : std::vector<AnsiString>{});

  memo->Append("a\r\nb");
  memo->Append("c");
  EXPECT_EQ(scheduled, 1);  // one timer for the whole batch
  ui::LogBatch::Update update = batch.Take();
  EXPECT_FALSE(update.clear);
  EXPECT_EQ(update.break_first, GetParam());  // the pane shows "first" already
  EXPECT_EQ(update.lines, (std::vector<AnsiString>{"a", "b", "c"}));
  EXPECT_TRUE(batch.Take().Empty());

  memo->Append("d");
  memo->Clear();
  memo->Append("e");
  EXPECT_EQ(scheduled, 2);
  update = batch.Take();
  EXPECT_TRUE(update.clear);  // what came before the clearing is dropped
  EXPECT_FALSE(update.break_first);
  EXPECT_EQ(update.lines, std::vector<AnsiString>{"e"});
  memo->Append("");
  update = batch.Take();
  EXPECT_TRUE(update.break_first);
  EXPECT_EQ(update.lines, std::vector<AnsiString>{""});
}

TEST_P(Batch, AnEmptyPaneTakesItsFirstLineWithoutABreak) {
  ui::LogBatch batch(*memo, nullptr);
  memo->Append("x");
  const ui::LogBatch::Update update = batch.Take();
  EXPECT_FALSE(update.break_first);
  EXPECT_EQ(update.lines, std::vector<AnsiString>{"x"});
}

TEST_P(Batch, GoingUnhooksTheMemo) {
  {
    ui::LogBatch batch(*memo, [this] { ++scheduled; });
  }
  memo->Append("after");
  memo->Clear();
  EXPECT_EQ(scheduled, 0);
}

TEST(SplitLines, EveryKindOfLineBreakEndsALine) {
  const struct {
    const char* text;
    std::vector<AnsiString> lines;
  } kCases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n", {"a", ""}},
      {"\r\n\r\n", {"", "", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"\x83\x5C\r\n", {"\x83\x5C", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::SplitLines(c.text), c.lines);
  }
  std::vector<AnsiString> lines = {"kept"};
  ui::AppendSplitLines("x\ny", &lines);
  EXPECT_EQ(lines, (std::vector<AnsiString>{"kept", "x", "y"}));
}

}  // namespace
