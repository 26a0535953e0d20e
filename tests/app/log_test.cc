// The progress log and the operator dialogs: the 1000-line rule and the exact texts.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "support/recording_steps.h"

namespace {

using Log = FormFixture;

// The counter, not the number of lines in the pane, makes the decision: the pane holds two lines
// in each case. At 1000 the text is added and the count becomes 1001; at 1001 the pane is emptied
// first and the count starts again at 1.
TEST_F(Log, TheCounterDecidesWhenThePaneIsEmptied) {
  const struct {
    const char* name;
    int count_before;
    AnsiString text;
    std::vector<AnsiString> lines_after;  // below the earlier lines "", "a"; or alone
    bool emptied;
    int count_after;
  } kCases[] = {
      {"first line", 0, "x", {"x"}, false, 1},
      {"exactly 1000 does not clear", 1000, "x", {"x"}, false, 1001},
      {"more than 1000 clears first", 1001, "x", {"x"}, true, 1},
      {"empty text is a line", 5, "", {""}, false, 6},
      {"inner CR LF: two lines, counted once", 5, "a\r\nb", {"a", "b"}, false, 6},
      {"clearing, then two lines", 1500, "a\r\nb", {"a", "b"}, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    form->Memo1->Clear();
    form->Memo1->Append("");
    form->Memo1->Append("a");
    // Set after the pane is filled, so that each case starts from exactly its own count.
    form->State.LogLineCount = c.count_before;
    form->AllTracePuts(c.text);
    // With 5 before, "a\r\nb" gives "", "a", "a", "b" and a count of 6; with 1500 before, just
    // "a", "b" and a count of 1.
    std::vector<AnsiString> want = c.emptied ? std::vector<AnsiString>{} : std::vector<AnsiString>{"", "a"};
    want.insert(want.end(), c.lines_after.begin(), c.lines_after.end());
    EXPECT_EQ(form->Memo1->Lines(), want);
    EXPECT_EQ(form->State.LogLineCount, c.count_after);
  }
}

TEST_F(Log, AfterAResetThePaneTakes1001LinesAndThe1002ndStandsAlone) {
  for (int i = 1; i <= 1001; ++i) form->AllTracePuts(std::to_string(i));
  ASSERT_EQ(form->Memo1->Lines().size(), 1002u);  // below the pane's first empty line
  EXPECT_EQ(form->Memo1->Lines().front(), "");
  EXPECT_EQ(form->Memo1->Lines().back(), "1001");
  EXPECT_EQ(form->State.LogLineCount, 1001);

  form->AllTracePuts("1002");
  EXPECT_EQ(form->Memo1->Lines(), std::vector<AnsiString>{"1002"});
  EXPECT_EQ(form->State.LogLineCount, 1);
}

TEST_F(Log, ALongRunEmptiesThePaneBy1002ndLineOfTheRun) {
  Tick(form->CheckBox2);
  form->Edit1->SetText(home.Ansi());
  for (int i = 0; i < 1500; ++i) form->AllTracePuts("earlier");  // a previous run's lines
  steps->on_call = [this](const std::string& step) {
    if (step != "MESBLconv") return;
    // Starts at 2 because the folder line has already counted as the run's first.
    for (int i = 2; i <= 1002; ++i) form->AllTracePuts("run " + std::to_string(i));
  };
  // Shows that Start resets the count: kept at 1000, it would let the folder line in as number
  // 1001 and "run 2" would empty the pane, leaving 1001 lines at the end instead of one.
  form->State.LogLineCount = 1000;  // Start sets it to 0 again

  EXPECT_TRUE(app.Click(*form->Button1));

  // Line 1 of the run is the folder line; its 1002nd line emptied the pane.
  EXPECT_EQ(form->Memo1->Lines(), std::vector<AnsiString>{"run 1002"});
  EXPECT_EQ(form->State.LogLineCount, 1);
}

TEST_F(Log, ProgramTextsHaveTheirCodePageBytes) {
  Tick(form->CheckBox2);
  Tick(form->CheckBox3);
  form->Edit1->SetText(home.Ansi());
  steps->message_boards = {{1, "A"}};
  form->Memo1->OnAppend = nullptr;
  form->Memo1->OnClear = nullptr;
  // The existing folder makes the creation fail, so the failure dialog comes before the closing
  // one.
  home.MakeDir("MES");
  EXPECT_TRUE(app.Click(*form->Button1));

  const AnsiString mes = home.Ansi() + "MES\\";
  const std::vector<AnsiString>& lines = form->Memo1->Lines();
  ASSERT_EQ(lines.size(), 1u);  // the file step emptied the pane
  EXPECT_EQ(Hex(lines[0]), "46 42 6F 61 72 64 73 2E 44 61 74 82 F0 8D 58 90 56 82 B5 82 DC 82 B7 81 42");

  ASSERT_EQ(app.Dialogs().size(), 2u);
  const AnsiString& failure = app.Dialogs()[0].text;
  // Eight bytes are four double-byte characters. The path after them changes from run to run, so
  // it is compared by itself and only the fixed texts around it as hex.
  ASSERT_EQ(failure.substr(0, 8), Sj("フォルダ"));
  EXPECT_EQ(Hex(failure.substr(0, 8)), "83 74 83 48 83 8B 83 5F");
  EXPECT_EQ(failure.substr(8, mes.size()), mes);
  EXPECT_EQ(Hex(failure.substr(8 + mes.size())),
            "0A 0D "                                                              // LF CR
            "82 CC 8D EC 90 AC 82 C9 8E B8 94 73 82 B5 82 DC 82 B5 82 BD 81 42 "  // の作成に失敗しました。
            "0A 0D "
            "95 73 90 B3 82 C8 95 B6 8E 9A 82 AA 8D AC 82 B6 82 C1 82 C4 82 A2 82 C8 82 A2 82 A9 81 41 "
            "83 74 83 48 83 8B 83 5F 96 BC 82 AA 83 5F 83 75 82 C1 82 C4 82 C8 82 A2 82 A9 8A 6D 94 46 "
            "82 B5 82 C4 82 AD 82 BE 82 B3 82 A2 81 42");  // 不正な文字が…確認してください。
  EXPECT_EQ(Hex(app.Dialogs()[1].text), "95 CF 8A B7 8D EC 8B C6 82 F0 8F 49 97 B9 82 B5 82 DC 82 B5 82 BD 81 42");
}

TEST_F(Log, RunLinesHaveTheirCodePageBytes) {
  Tick(form->CheckBox2);
  form->Edit1->SetText("C:\\BBS\\");
  steps->message_boards = {{1, "A"}};
  // Drops the pane's first empty line, so that the two lines of the run stand alone.
  form->Memo1->Clear();
  // C:\BBS\MES\ cannot be made here: the dialog comes and is answered Retry.
  EXPECT_TRUE(app.Click(*form->Button1));
  const std::vector<AnsiString>& lines = form->Memo1->Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The folder word is in half-width katakana here, one byte a character, unlike the double-byte
  // one in the failure dialog.
  EXPECT_EQ(Hex(lines[0]), "CC AB D9 C0 DE 43 3A 5C 42 42 53 5C 4D 45 53 5C 82 F0 8D EC 82 E8 82 DC 82 B7");
  EXPECT_EQ(Hex(lines[1]), "41 82 CC 83 52 83 93 83 6F 81 5B 83 67 8A 4A 8E 6E");
}

TEST_F(Log, TheFolderFailureShowsThePathExactlyAsPassed) {
  const struct {
    const char* name;
    // In code page 932 the second byte of "ソ" is 5C, the same as a backslash. Code that looked at
    // single bytes would split or trim this path, and none of the three may gain or lose a
    // separator.
    std::string path;
  } kCases[] = {
      {"with final backslash", "D:\\BBS\\MES\\"},
      {"without", "D:\\BBSMES"},
      {"double-byte name ending in 5C", "D:\\ソフト"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    form->ReportFolderFailure(Sj(c.path));
    // The dialogs pile up over the cases, so the newest one is the one to look at.
    EXPECT_EQ(U(app.Dialogs().back().text),
              "フォルダ" + c.path + "\n\rの作成に失敗しました。\n\r" +
                  "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。");
    EXPECT_EQ(app.Dialogs().back().kind, ui::DialogKind::kRetryError);
  }
}

TEST_F(Log, RefusingTheFolderFailureRaisesTheProgramsEnd) {
  app.SetRetryAnswer(ui::DialogResult::kCancelled);
  // Caught by hand because the exit code is part of the test; the FAIL covers a call that returns
  // as it does after Retry.
  try {
    form->ReportFolderFailure("X");
    FAIL() << "returned";
  } catch (const ui::ProgramTerminated& end) {
    EXPECT_EQ(end.exit_code, kFolderRefusedExitCode);
  }
}

TEST_F(Log, ProcessMessagesReachesTheApplication) {
  form->ProcessMessages();
  form->ProcessMessages();
  // Each call must arrive: the form itself holds none back.
  EXPECT_EQ(app.ProcessedCount(), 2);
}

}  // namespace
