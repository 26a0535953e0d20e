#pragma once
// The window scenarios that every window back end runs through its real widgets: what the
// operator sees, types and clicks, the dialogs of a run, its log and its end. Each back
// end's test implements WindowDriver over its toolkit (real clicks, key strokes, close
// boxes, dialogs answered as they open) and runs every scenario of Scenarios().
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/errors.h"
#include "support/recording_steps.h"
#include "support/temp_dir.h"
#include "ui/controls.h"
#include "ui/dpi_scale.h"
#include "ui/utf.h"

namespace window_scenarios {

enum class Icon { kError, kInformation, kOther };

// What a dialog showed, in UTF-8.
struct SeenDialog {
  std::string title;
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
  std::string default_button;
  Icon icon = Icon::kOther;
  std::optional<bool> open_after_escape;  // set when the answer pressed Escape first
};

// How the test answers a dialog.
enum class Answer {
  kEscapeThenRetry,  // Escape, which must leave it open, then its Retry button
  kOk,               // its OK button
  kCloseBox,         // its close box
};

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  // The fixture: a fresh form over recording steps, its program folder a temporary one.
  virtual TForm1& Form() = 0;
  virtual RecordingSteps& Steps() = 0;
  virtual const std::vector<std::string>& Journal() = 0;
  virtual const TempDir& Home() = 0;

  // The window: its client size, title and DPI.
  virtual ui::Bounds Client() = 0;
  virtual std::string Title() = 0;
  virtual int Dpi() = 0;
  // The program's name, the error box's title.
  virtual std::string ProgramName() = 0;
  // How many pixels a label may grow below its designed height (a substitute face's
  // line may be taller).
  virtual int LabelGrowth() = 0;

  // A control: its bounds within its parent, the name of that parent ("" for the
  // window), caption or text, hint, states.
  virtual ui::Bounds BoundsOf(const std::string& name) = 0;
  virtual std::string ParentOf(const std::string& name) = 0;
  virtual std::string Text(const std::string& name) = 0;
  virtual std::string Hint(const std::string& name) = 0;
  virtual bool Enabled(const std::string& name) = 0;
  virtual bool Checked(const std::string& name) = 0;
  // The controls that Tab reaches from the first, in order, up to count of them.
  virtual std::vector<std::string> TabChain(const std::string& first, size_t count) = 0;

  // Input, as the operator gives it.
  virtual void Click(const std::string& name) = 0;
  // Key strokes at the caret, one a character ("\b" is backspace).
  virtual void Type(const std::string& edit, const std::u32string& keys) = 0;
  virtual void SetCaret(const std::string& edit, int position) = 0;
  virtual int Caret(const std::string& edit) = 0;
  // The note shown at a field for a refused character, if the toolkit lets a test read
  // it; nullopt when it cannot.
  virtual std::optional<std::string> RefusalNote() = 0;
  // The window's close box.
  virtual void CloseBox() = 0;
  // Runs act while dialogs are answered as they open, one answer each in order (a
  // dialog beyond them is closed with its close box); what they showed.
  virtual std::vector<SeenDialog> Answering(const std::vector<Answer>& answers, const std::function<void()>& act) = 0;

  // The log pane: its lines as shown; the batch shown now, or after waiting for its
  // timer; whether the newest line is in view of a pane that scrolls.
  virtual std::vector<std::string> LogLines() = 0;
  virtual void FlushLog() = 0;
  virtual void WaitForTheBatchTimer() = 0;
  virtual bool ScrolledToTheNewestLine() = 0;

  // The program's end, and whether the window is still shown.
  virtual std::optional<int> Ended() = 0;
  virtual bool Visible() = 0;
};

using Run = void (*)(WindowDriver&);
struct Scenario {
  const char* name;
  Run run;
};

inline std::string Utf8Of(char32_t c) { return ui::Utf8(std::u32string(1, c)); }

inline std::string Home(WindowDriver& d) { return U(d.Home().Ansi()); }

// Every control at its designed bounds within its designed parent, scaled from 96 dpi to
// the window's; the captions, texts, hints and first states of the form.
inline void ControlsStandAtTheirDesignedBounds(WindowDriver& d) {
  const int dpi = d.Dpi();
  const ui::Bounds client = ui::Scaled(d.Form().GetBounds(), dpi);
  EXPECT_EQ(d.Client().width, client.width);
  EXPECT_EQ(d.Client().height, client.height);
  EXPECT_EQ(d.Title(), "ORVANE→PELLUX コンバータ Ver2.2b");
  int placed = 0;
  for (const auto& control : d.Form().Controls()) {
    if (control->kind() == ui::Kind::kForm) continue;
    SCOPED_TRACE(control->Name() + " at " + std::to_string(dpi) + " dpi");
    const ui::Bounds want = ui::Scaled(control->GetBounds(), dpi);
    const ui::Bounds got = d.BoundsOf(control->Name());
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.width, want.width);
    if (control->kind() == ui::Kind::kLabel) {
      EXPECT_GE(got.height, want.height);
      EXPECT_LE(got.height, want.height + d.LabelGrowth());
    } else {
      EXPECT_EQ(got.height, want.height);
    }
    const ui::Control* parent = control->Parent();
    EXPECT_EQ(d.ParentOf(control->Name()), parent == nullptr || parent == &d.Form() ? "" : parent->Name());
    ++placed;
  }
  EXPECT_EQ(placed, 29);

  EXPECT_EQ(d.Text("GroupBox1"), "メッセージボード");
  EXPECT_EQ(d.Text("CheckBox6"), "ﾌｧｲﾙﾎﾞｰﾄﾞ99化ｼｽﾃﾑ");
  EXPECT_EQ(d.Text("Button1"), "開　始");
  EXPECT_EQ(d.Text("Edit1"), Home(d));
  EXPECT_EQ(d.Text("Edit5"), "99/01/01 00:00:00");
  EXPECT_EQ(d.Hint("Edit1"), "PELLUX本体の存在するフォルダ名を入れて下さい。末尾に「\\」を忘れなく。");
  EXPECT_EQ(d.Hint("Edit2"), "変換元のファイル群のあるフォルダ名を入れて下さい。末尾に「\\」をお忘れ無く。");
  EXPECT_EQ(d.Hint("Memo1"), "変換の進行状況を表示します。");
  EXPECT_EQ(d.LogLines(), std::vector<std::string>{""});  // one empty line
  for (const char* name : {"Button1", "Label4", "Edit4", "Edit2", "CheckBox4"}) EXPECT_FALSE(d.Enabled(name)) << name;
  for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "Edit1", "Memo1"})
    EXPECT_TRUE(d.Enabled(name)) << name;
}

inline void TabFollowsTheModelsOrderThroughGroupsAndPanels(WindowDriver& d) {
  for (const auto& c : d.Form().Controls()) c->SetEnabled(true);  // Windows' Tab passes disabled controls by
  const std::vector<std::string> want = {"Memo1",     "Button1",   "Edit4", "CheckBox2", "Edit2", "CheckBox3", "Edit1",
                                         "CheckBox1", "CheckBox4", "Edit3", "CheckBox5", "Edit5", "CheckBox6"};
  EXPECT_EQ(d.TabChain("Memo1", want.size()), want);
}

inline void ClickingCheckBoxesFollowsTheModelsRules(WindowDriver& d) {
  d.Click("CheckBox2");
  EXPECT_TRUE(d.Form().CheckBox2->Checked());
  EXPECT_TRUE(d.Checked("CheckBox2"));
  for (const char* name : {"Edit4", "Label4", "Button1"}) EXPECT_TRUE(d.Enabled(name)) << name;
  EXPECT_FALSE(d.Enabled("Edit2"));

  d.Click("CheckBox1");
  d.Click("CheckBox4");
  EXPECT_TRUE(d.Checked("CheckBox4"));
  EXPECT_TRUE(d.Enabled("Edit3"));
  d.Click("CheckBox1");  // unchecks and disables CheckBox4 with its field
  EXPECT_FALSE(d.Checked("CheckBox4"));
  EXPECT_FALSE(d.Form().CheckBox4->Checked());
  for (const char* name : {"CheckBox4", "CheckBox5", "Edit3", "Label3"}) EXPECT_FALSE(d.Enabled(name)) << name;

  d.Click("CheckBox2");
  EXPECT_FALSE(d.Checked("CheckBox2"));
  for (const char* name : {"Edit4", "Label4", "Button1"}) EXPECT_FALSE(d.Enabled(name)) << name;
  d.Click("CheckBox4");  // disabled: nothing happens
  EXPECT_FALSE(d.Form().CheckBox4->Checked());
}

inline void TypedTextReachesTheModelInTheCodePage(WindowDriver& d) {
  d.Form().Edit1->SetText("D:\\BBS\\");
  EXPECT_EQ(d.Text("Edit1"), "D:\\BBS\\");  // the model shows in the field
  d.SetCaret("Edit1", 3);                   // after "D:\"
  d.Type("Edit1", U"ソフト");
  EXPECT_EQ(Hex(d.Form().Edit1->Text()), Hex(Sj("D:\\ソフトBBS\\")));
  EXPECT_EQ(d.Caret("Edit1"), 6);
  d.Type("Edit1", U"\b");  // backspace passes the rule
  EXPECT_EQ(Hex(d.Form().Edit1->Text()), Hex(Sj("D:\\ソフBBS\\")));
  EXPECT_EQ(d.Caret("Edit1"), 5);
}

inline void AFieldRefusesWhatTheCodePageCannotHoldAndKeepsItsCaret(WindowDriver& d) {
  d.Form().Edit1->SetText(Sj("D:\\ソフトBBS\\"));
  d.SetCaret("Edit1", 6);
  const struct {
    const char* name;
    char32_t key;
  } kRefused[] = {
      {"a Latin letter the code page lacks", U'é'},
      {"the euro sign", U'€'},
      {"hangul", U'한'},
      {"one beyond the basic plane", U'\U0001F600'},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    d.Type("Edit1", std::u32string(1, c.key));
    EXPECT_EQ(Hex(d.Form().Edit1->Text()), Hex(Sj("D:\\ソフトBBS\\")));
    EXPECT_EQ(d.Text("Edit1"), "D:\\ソフトBBS\\");
    EXPECT_EQ(d.Caret("Edit1"), 6);
    if (const std::optional<std::string> note = d.RefusalNote()) {
      EXPECT_EQ(*note, "「" + Utf8Of(c.key) + "」はShift_JISにない文字のため入力できません。");
    }
  }
  // Typing goes on where the caret stood.
  d.Type("Edit1", U"Y");
  EXPECT_EQ(Hex(d.Form().Edit1->Text()), Hex(Sj("D:\\ソフトYBBS\\")));
  EXPECT_EQ(d.Caret("Edit1"), 7);
}

inline void TheFolderFailureIsAnsweredRetryAndTheRunGoesOn(WindowDriver& d) {
  d.Click("CheckBox2");
  const AnsiString target = d.Home().Ansi() + "missing\\";  // MES\ cannot be made under it
  d.Form().Edit1->SetText(target);
  d.Steps().message_boards = {{1, "雑談"}};

  const std::vector<SeenDialog> seen =
      d.Answering({Answer::kEscapeThenRetry, Answer::kOk}, [&] { d.Click("Button1"); });

  ASSERT_EQ(seen.size(), 2u);
  const SeenDialog& failure = seen[0];
  EXPECT_EQ(failure.title, "エラー");
  EXPECT_EQ(failure.icon, Icon::kError);
  EXPECT_EQ(failure.buttons, std::vector<std::string>{"再試行(&R)"});
  EXPECT_EQ(failure.default_button, "再試行(&R)");
  EXPECT_EQ(failure.lines,
            (std::vector<std::string>{"フォルダ" + U(target) + "MES\\", "の作成に失敗しました。",
                                      "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。"}));
  EXPECT_EQ(failure.open_after_escape, std::optional<bool>(true));
  const SeenDialog& closing = seen[1];
  EXPECT_EQ(closing.title, "情報");
  EXPECT_EQ(closing.icon, Icon::kInformation);
  EXPECT_EQ(closing.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(closing.lines, std::vector<std::string>{"変換作業を終了しました。"});

  EXPECT_EQ(d.Journal(),
            (std::vector<std::string>{"MESBLconv " + Home(d), "MESconv 1 " + Home(d) + " into " + U(target) + "MES\\",
                                      "MBoardM " + U(target)}));
  // The pane shows the run's lines below its first empty line; Start is back.
  EXPECT_EQ(d.LogLines(),
            (std::vector<std::string>{"", "ﾌｫﾙﾀﾞ" + U(target) + "MES\\を作ります", "雑談のコンバート開始"}));
  EXPECT_TRUE(d.Enabled("Button1"));
  EXPECT_FALSE(d.Ended());
}

inline void ClosingTheFolderFailureBoxEndsTheProgram(WindowDriver& d) {
  d.Click("CheckBox2");
  d.Home().MakeDir("MES");
  const std::vector<SeenDialog> seen = d.Answering({Answer::kCloseBox}, [&] { d.Click("Button1"); });
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(d.Ended(), std::optional<int>(kFolderRefusedExitCode));
  EXPECT_FALSE(d.Visible());
  EXPECT_TRUE(d.Journal().empty());  // MESBLconv never ran
}

inline void ClosingTheWindowDuringARunLetsItFinishThenEnds(WindowDriver& d) {
  d.Click("CheckBox2");
  d.Steps().on_call = [&d](const std::string& step) {
    if (step == "MESBLconv") d.CloseBox();
  };
  const std::vector<SeenDialog> seen = d.Answering({}, [&] { d.Click("Button1"); });
  EXPECT_TRUE(seen.empty());  // the closing dialog was dismissed without being shown
  EXPECT_EQ(d.Journal(), (std::vector<std::string>{"MESBLconv " + Home(d), "MBoardM " + Home(d)}));
  EXPECT_EQ(d.Ended(), std::optional<int>(0));
  EXPECT_FALSE(d.Visible());
}

inline void TheCloseBoxEndsAnIdleProgram(WindowDriver& d) {
  d.CloseBox();
  EXPECT_EQ(d.Ended(), std::optional<int>(0));
  EXPECT_FALSE(d.Visible());
}

inline void AnErrorIsShownInTheErrorBoxAndTheInputsStayDisabled(WindowDriver& d) {
  d.Click("CheckBox2");
  d.Steps().on_call = [](const std::string& step) {
    if (step == "MESBLconv") throw platform::InOutError(Sj("BOARDS.CFG: 読めません"));
  };
  const std::vector<SeenDialog> seen = d.Answering({Answer::kOk}, [&] { d.Click("Button1"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, d.ProgramName());
  EXPECT_EQ(seen[0].icon, Icon::kError);
  EXPECT_EQ(seen[0].lines, std::vector<std::string>{"BOARDS.CFG: 読めません"});
  EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"OK"});
  for (const char* name : {"Button1", "CheckBox1", "CheckBox2", "CheckBox6", "Edit1", "Edit4"})
    EXPECT_FALSE(d.Enabled(name)) << name;
  EXPECT_FALSE(d.Ended());
}

inline void TheLogPaneShowsAppendedLinesInBatchesWithTheNewestInView(WindowDriver& d) {
  TForm1& form = d.Form();
  for (int i = 1; i <= 1500; ++i) form.AllTracePuts("line " + std::to_string(i) + (i % 100 == 50 ? "\r\nmore" : ""));
  EXPECT_EQ(d.LogLines(), std::vector<std::string>{""});  // nothing shown until the batch is flushed

  d.FlushLog();
  std::vector<std::string> want;
  for (const AnsiString& line : form.Memo1->Lines()) want.push_back(U(line));
  EXPECT_EQ(d.LogLines(), want);
  EXPECT_EQ(want.back(), "line 1500");
  EXPECT_LT(want.size(), 1500u);  // cleared by the 1000-line rule
  EXPECT_TRUE(d.ScrolledToTheNewestLine());

  form.Memo1->Clear();
  form.AllTracePuts(Sj("ソフトのコンバート開始"));
  d.WaitForTheBatchTimer();  // shown without a flush
  EXPECT_EQ(d.LogLines(), std::vector<std::string>{"ソフトのコンバート開始"});
}

inline const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> all = {
#define ORVANE_SCENARIO(name) {#name, &name}
      ORVANE_SCENARIO(ControlsStandAtTheirDesignedBounds),
      ORVANE_SCENARIO(TabFollowsTheModelsOrderThroughGroupsAndPanels),
      ORVANE_SCENARIO(ClickingCheckBoxesFollowsTheModelsRules),
      ORVANE_SCENARIO(TypedTextReachesTheModelInTheCodePage),
      ORVANE_SCENARIO(AFieldRefusesWhatTheCodePageCannotHoldAndKeepsItsCaret),
      ORVANE_SCENARIO(TheFolderFailureIsAnsweredRetryAndTheRunGoesOn),
      ORVANE_SCENARIO(ClosingTheFolderFailureBoxEndsTheProgram),
      ORVANE_SCENARIO(ClosingTheWindowDuringARunLetsItFinishThenEnds),
      ORVANE_SCENARIO(TheCloseBoxEndsAnIdleProgram),
      ORVANE_SCENARIO(AnErrorIsShownInTheErrorBoxAndTheInputsStayDisabled),
      ORVANE_SCENARIO(TheLogPaneShowsAppendedLinesInBatchesWithTheNewestInView),
#undef ORVANE_SCENARIO
  };
  return all;
}

inline void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// For INSTANTIATE_TEST_SUITE_P: the scenario's name as the test's.
inline std::string NameOf(const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; }

}  // namespace window_scenarios
