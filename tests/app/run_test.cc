// The run behind Start: its order of steps, folders, log lines and dialogs, with the
// conversions replaced by a recorder.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/main_form.h"
#include "platform/errors.h"
#include "support/recording_steps.h"

namespace {

// Adds a target folder and two source folders to the form fixture. Only the target is created on
// disk; the sources are mere text, since the recorder notes their names without reading them.
class Run : public FormFixture {
 protected:
  Run() {
    home.MakeDir("pellux");
    target = home.Native() + "pellux/";
    mes_source = home.Native() + "orvane-mes/";
    file_source = home.Native() + "orvane-files/";
  }

  // Ticks the steps and types the three folders.
  void Select(bool members, bool messages, bool files) {
    if (members) Tick(form->CheckBox1);
    if (messages) Tick(form->CheckBox2);
    if (files) Tick(form->CheckBox3);
    // All three texts are set whatever was ticked, so a step that took the wrong field would show
    // a wrong path in the journal.
    form->Edit1->SetText(Sj(target));
    form->Edit4->SetText(Sj(mes_source));
    form->Edit2->SetText(Sj(file_source));
  }

  // The expected text of the folder dialog. Its line breaks are LF followed by CR, in that order,
  // and the journal holds them unchanged.
  std::string FolderFailure(const std::string& path) const {
    return "フォルダ" + path + "\n\rの作成に失敗しました。\n\r" +
           "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。";
  }

  std::string target, mes_source, file_source;
};

// The order is part of the expectation: DisablesEveryInputInOrderBeforeTheFirstStep compares the
// journal with it name by name.
const char* const kInputs[] = {"Button1",   "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                               "CheckBox6", "Edit1",     "Edit2",     "Edit3",     "Edit4",     "Edit5"};

// The full run: members, then messages, then files. The journal mixes step calls, log lines and
// dialogs in one list, so their order relative to each other is checked too.
TEST_F(Run, RunsTheSelectedStepsInTheirOrder) {
  Select(true, true, true);
  // Given as 3 before 1 on purpose. The journal shows board 1 first, so the run goes by board
  // number and not by the order in which boards were supplied.
  steps->message_boards = {{3, "雑談"}, {1, "お知らせ"}};
  steps->file_boards = {{2, "ソフト"}, {99, "画像"}};
  form->State.Boards.MesBoards[4].Title = Sj("見えない");                  // Visible 0: neither a line nor a call
  form->State.Boards.FileBoards[0] = {1, "", Sj("予備"), 0, 0, "", 0, 0};  // slot 0 is no board

  EXPECT_TRUE(app.Click(*form->Button1));

  const std::vector<std::string> want = {
      "IDsConv",
      "SaveUserDat " + target,
      "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
      "MESBLconv " + mes_source,
      "log お知らせのコンバート開始",
      "MESconv 1 " + mes_source + " into " + target + "MES\\",
      "log 雑談のコンバート開始",
      "MESconv 3 " + mes_source + " into " + target + "MES\\",
      "MBoardM " + target,
      "clear",
      "FbsRead " + file_source + " into " + target + "File\\ list " + target + "FBoards.Dat",
      "log ソフトのコンバート開始",
      "FConv 2 " + file_source,
      "log 画像のコンバート開始",
      "FConv 99 " + file_source,
      "log FBoards.Datを更新します。",
      "SaveFBoardsDat",
      "information[OK] 変換作業を終了しました。",
  };
  EXPECT_EQ(journal, want);
  EXPECT_TRUE(home.Exists("pellux/MES"));
  EXPECT_TRUE(home.Exists("pellux/File"));
  // The stored paths end in a backslash as text, although the folders checked above were made as
  // pellux/MES and pellux/File.
  EXPECT_EQ(U(form->State.MesDir), target + "MES\\");
  EXPECT_EQ(U(form->State.FileDir), target + "File\\");
  EXPECT_EQ(U(form->State.FBoardsPath), target + "FBoards.Dat");
  // The file step emptied the pane but not the counter: six lines were added.
  EXPECT_EQ(form->State.LogLineCount, 6);
  // Three lines came before the clear and three after it. The pane therefore shows only the last
  // three, without the empty line it started with.
  EXPECT_EQ(form->Memo1->Lines(), (std::vector<AnsiString>{Sj("ソフトのコンバート開始"), Sj("画像のコンバート開始"),
                                                           Sj("FBoards.Datを更新します。")}));
  EXPECT_TRUE(app.ErrorBoxes().empty());
}

TEST_F(Run, DisablesEveryInputInOrderBeforeTheFirstStep) {
  Select(true, true, true);
  // Both filters are ticked so that Edit3 and Edit5 are enabled as well; a field that is already
  // disabled would have no change to report.
  Tick(form->CheckBox4);
  Tick(form->CheckBox5);
  // Installed after the ticks, so the enabling they cause stays out of the journal.
  form->OnChange = [this](ui::Control& c) { journal.push_back(c.Name() + (c.Enabled() ? " on" : " off")); };
  // The first step ends the recording, which keeps the later re-enabling out. The labels are not
  // in kInputs: one going off before the first step would break the comparison.
  steps->on_call = [this](const std::string&) { form->OnChange = nullptr; };

  EXPECT_TRUE(app.Click(*form->Button1));

  std::vector<std::string> want;
  for (const char* name : kInputs) want.push_back(std::string(name) + " off");
  want.push_back("IDsConv");
  // Must be fatal, since the iterator range below would otherwise run past the end of the journal.
  ASSERT_GE(journal.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + want.size()), want);
}

// After a run the enabled states must equal those from just before Start, not a blanket "all on":
// without the level filter, for example, Edit3 has to stay disabled.
TEST_F(Run, GivesTheInputsBackAsTheClickRulesLeaveThem) {
  const struct {
    const char* name;
    // Pointers to members, because each case builds its own form and the boxes do not exist yet
    // when the table is written.
    std::vector<ui::CheckBox * TForm1::*> ticks;
  } kCases[] = {
      {"members, level filter", {&TForm1::CheckBox1, &TForm1::CheckBox4}},
      {"members, date filter", {&TForm1::CheckBox1, &TForm1::CheckBox5}},
      {"members, no filter", {&TForm1::CheckBox1}},
      {"members, both filters, files",
       {&TForm1::CheckBox1, &TForm1::CheckBox4, &TForm1::CheckBox5, &TForm1::CheckBox3}},
      {"messages", {&TForm1::CheckBox2}},
      {"files, extended records", {&TForm1::CheckBox3, &TForm1::CheckBox6}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TForm1 fresh(app, [this](TForm1& f) { return std::make_unique<RecordingSteps>(f, journal); });
    fresh.Edit1->SetText(Sj(target));
    for (auto box : c.ticks) Tick(fresh.*box);
    // Taken after the ticks, so it holds the state that the click rules produced.
    std::map<std::string, bool> before;
    for (const auto& control : fresh.Controls()) before[control->Name()] = control->Enabled();
    fresh.State.LogLineCount = 0;

    EXPECT_TRUE(app.Click(*fresh.Button1));

    for (const auto& control : fresh.Controls()) {
      SCOPED_TRACE(control->Name());
      EXPECT_EQ(control->Enabled(), before[control->Name()]);
    }
    for (auto box : c.ticks) EXPECT_TRUE((fresh.*box)->Checked());
    // A MES folder left by this case would bring up the folder dialog in the next one that
    // converts messages. For the cases without messages there is nothing to remove, which is no
    // error.
    std::filesystem::remove_all(home.PathOf("pellux/MES"));
  }
}

// Both values are spoiled beforehand, so the test passes only if Start sets them itself: the
// counter goes from 700 to 0, and IdsExtra from 5 to 0 or 9.
TEST_F(Run, SetsTheCounterAndTheMemberRecordAtEveryStart) {
  const struct {
    const char* name;
    bool extended;
    int ids_extra;
  } kCases[] = {{"plain records", false, 0}, {"extended records", true, 9}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TForm1 fresh(app, [this](TForm1& f) {
      auto made = std::make_unique<RecordingSteps>(f, journal);
      // Taken before the recorder is handed over. The pointer is good only while this case's form
      // lives, so the checks sit inside the loop.
      steps = made.get();
      return made;
    });
    fresh.Edit1->SetText(Sj(target));
    Tick(fresh.CheckBox3);  // no member step: IdsExtra is set all the same
    if (c.extended) Tick(fresh.CheckBox6);
    fresh.State.LogLineCount = 700;
    fresh.State.Source.IdsExtra = 5;
    EXPECT_TRUE(app.Click(*fresh.Button1));
    EXPECT_EQ(steps->ids_extra_seen, c.ids_extra);
    EXPECT_EQ(steps->log_count_seen, 0);
  }
}

// The pane is cleared as part of the file step, so without that step the earlier line must
// survive.
TEST_F(Run, MessageStepAloneLeavesTheLogUnclearedAndUserDatAlone) {
  Select(false, true, false);
  steps->message_boards = {{99, "最後"}};
  form->AllTracePuts(Sj("前の行"));

  EXPECT_TRUE(app.Click(*form->Button1));

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "log 前の行",
                         "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
                         "MESBLconv " + mes_source,
                         "log 最後のコンバート開始",
                         "MESconv 99 " + mes_source + " into " + target + "MES\\",
                         "MBoardM " + target,
                         "information[OK] 変換作業を終了しました。",
                     }));
  EXPECT_EQ(form->Memo1->Lines().size(), 4u);  // the first empty line, the earlier line, two of this run
  // The line written before Start is not counted: the counter went back to 0 and then took the two
  // lines of this run.
  EXPECT_EQ(form->State.LogLineCount, 2);
  EXPECT_FALSE(home.Exists("pellux/File"));
}

TEST_F(Run, WithoutABoardListTheBoardsAreConvertedButBoardsDatIsNotWritten) {
  Select(false, true, false);
  steps->board_list_opened = false;
  // Slot 6 appears in the journal as board 7: message boards are numbered from 1 and stored from
  // 0.
  form->State.Boards.MesBoards[6] = {1, "", Sj("前回の板"), 0, 0, "", 0, 0};  // left by an earlier run

  EXPECT_TRUE(app.Click(*form->Button1));

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
                         "MESBLconv " + mes_source,
                         "log 前回の板のコンバート開始",
                         "MESconv 7 " + mes_source + " into " + target + "MES\\",
                         "information[OK] 変換作業を終了しました。",
                     }));
}

// Retry does not try to create the folder again: the journal shows a single dialog and then the
// next step, which works in the folder that is already there.
TEST_F(Run, AnExistingMessageFolderIsPutToTheOperatorAndRetryGoesOn) {
  Select(false, true, false);
  home.MakeDir("pellux/MES");

  EXPECT_TRUE(app.Click(*form->Button1));

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
                         "retry-dialog[Retry] " + FolderFailure(target + "MES\\"),
                         "MESBLconv " + mes_source,
                         "MBoardM " + target,
                         "information[OK] 変換作業を終了しました。",
                     }));
  EXPECT_TRUE(form->Button1->Enabled());
}

// The refusal leaves the run as an exception through Click. The member steps came before the
// folder and stay done; what follows it, the file folder included, does not happen.
TEST_F(Run, RefusingTheFolderFailureEndsTheProgramAtOnce) {
  Select(true, true, true);
  home.MakeDir("pellux/MES");
  app.SetRetryAnswer(ui::DialogResult::kCancelled);

  try {
    app.Click(*form->Button1);
    FAIL() << "the run went on";
  } catch (const ui::ProgramTerminated& end) {
    EXPECT_EQ(end.exit_code, 3);
  }

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "IDsConv",
                         "SaveUserDat " + target,
                         "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
                         "retry-dialog[cancelled] " + FolderFailure(target + "MES\\"),
                     }));
  EXPECT_FALSE(home.Exists("pellux/File"));
  // Ending the program is not treated as a failed step, so no error box appears.
  EXPECT_TRUE(app.ErrorBoxes().empty());
}

// The names are joined as plain text: "BBS" and "MES\" give BBSMES beside the intended folder, not
// MES inside it.
TEST_F(Run, ATargetWithoutFinalSeparatorGluesTheNames) {
  target = home.Native() + "BBS";
  Select(true, true, true);

  EXPECT_TRUE(app.Click(*form->Button1));

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "IDsConv",
                         "SaveUserDat " + target,
                         "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
                         "MESBLconv " + mes_source,
                         "MBoardM " + target,
                         "clear",
                         "FbsRead " + file_source + " into " + target + "File\\ list " + target + "FBoards.Dat",
                         "log FBoards.Datを更新します。",
                         "SaveFBoardsDat",
                         "information[OK] 変換作業を終了しました。",
                     }));
  EXPECT_TRUE(home.Exists("BBSMES"));
  EXPECT_TRUE(home.Exists("BBSFile"));
}

// Unlike the message folder, an existing File folder raises no question; the closing information
// is the only dialog.
TEST_F(Run, AnExistingFileFolderIsUsedWithoutADialog) {
  Select(false, false, true);
  home.MakeDir("pellux/File");

  EXPECT_TRUE(app.Click(*form->Button1));

  EXPECT_EQ(app.Dialogs().size(), 1u);
  EXPECT_EQ(app.Dialogs()[0].kind, ui::DialogKind::kInformation);
}

// An exception stops the run at the failing step, shows its text in an error box and leaves the
// inputs off, in contrast to a completed run, which gives them back.
TEST_F(Run, AnErrorInAStepIsShownAndLeavesTheInputsDisabled) {
  const struct {
    const char* name;
    const char* failing_step;
    std::function<void()> raise;
    std::string message;
    std::vector<std::string> steps_run;
  } kCases[] = {
      {"member file not written",
       "SaveUserDat",
       [] { throw platform::InOutError(Sj("/nowhere/User.dat: No such file or directory")); },
       "/nowhere/User.dat: No such file or directory",
       {"IDsConv", "SaveUserDat"}},
      {"level that does not parse",
       "IDsConv",
       [] { throw platform::ConvertError(Sj("'x' は数値ではありません")); },
       "'x' は数値ではありません",
       {"IDsConv"}},
      {"file board copy fails",
       "FConv",
       [] { throw platform::InOutError(Sj("FILES.IDX: 読めません")); },
       "FILES.IDX: 読めません",
       {"IDsConv", "SaveUserDat", "MESBLconv", "MBoardM", "FbsRead", "FConv"}},
      {"any other failure",
       "MBoardM",
       [] { throw std::runtime_error("out of memory"); },
       "out of memory",
       {"IDsConv", "SaveUserDat", "MESBLconv", "MBoardM"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A journal of this case's own. It receives the step calls but no log lines, so the expected
    // lists hold step names only.
    std::vector<std::string> run;
    TForm1 fresh(app, [&](TForm1& f) {
      auto made = std::make_unique<RecordingSteps>(f, run);
      made->file_boards = {{1, "A"}, {2, "B"}};
      // Holding c by reference is fine here, because the table outlives the form that stores this
      // function.
      made->on_call = [&c](const std::string& step) {
        if (step == c.failing_step) c.raise();
      };
      return made;
    });
    fresh.Edit1->SetText(Sj(target));
    // CheckBox4 is included so that Edit3 is enabled before Start and its disabled state
    // afterwards says something.
    for (ui::CheckBox* box : {fresh.CheckBox1, fresh.CheckBox2, fresh.CheckBox3, fresh.CheckBox4}) Tick(box);
    const size_t dialogs_before = app.Dialogs().size();
    const size_t errors_before = app.ErrorBoxes().size();

    EXPECT_FALSE(app.Click(*fresh.Button1));

    std::vector<std::string> steps_run;
    // Cuts each entry at its first blank: "SaveUserDat /x" gives "SaveUserDat". An entry without a
    // blank, such as "IDsConv", is kept whole. FConv appears once although two boards are set, as
    // the first one fails.
    for (const std::string& entry : run) steps_run.push_back(entry.substr(0, entry.find(' ')));
    EXPECT_EQ(steps_run, c.steps_run);
    ASSERT_EQ(app.ErrorBoxes().size(), errors_before + 1);
    EXPECT_EQ(U(app.ErrorBoxes().back()), c.message);
    EXPECT_EQ(app.Dialogs().size(), dialogs_before);  // no closing box
    for (const char* name : kInputs) EXPECT_FALSE(fresh.Find(name)->Enabled()) << name;
    // Otherwise the next case would meet the folder dialog and its dialog count would no longer
    // match.
    std::filesystem::remove_all(home.PathOf("pellux/MES"));
  }
}

// A close request does not interrupt the conversion: MBoardM still runs, and only the closing box
// is answered as cancelled, without being put to the operator.
TEST_F(Run, ClosingTheWindowLetsTheRunGoOnAndCancelsLaterDialogs) {
  Select(false, true, false);
  steps->message_boards = {{1, "一"}};
  steps->on_call = [this](const std::string& step) {
    if (step == "MESconv") app.RequestClose();
  };

  EXPECT_TRUE(app.Click(*form->Button1));

  EXPECT_EQ(journal, (std::vector<std::string>{
                         "log ﾌｫﾙﾀﾞ" + target + "MES\\を作ります",
                         "MESBLconv " + mes_source,
                         "log 一のコンバート開始",
                         "MESconv 1 " + mes_source + " into " + target + "MES\\",
                         "MBoardM " + target,
                         "information[cancelled] 変換作業を終了しました。",
                     }));
  EXPECT_TRUE(form->Button1->Enabled());
}

TEST_F(Run, AFolderFailureAfterTheCloseRequestEndsTheProgram) {
  Select(false, true, true);
  steps->on_call = [this](const std::string& step) {
    if (step == "MBoardM") app.RequestClose();
    // Stands in for a board folder that cannot be made during the file step. With the close
    // already requested, the dialog counts as cancelled, which ends the program as a refusal does.
    if (step == "FbsRead") form->ReportFolderFailure(Sj(target + "File\\ソフト"));
  };

  EXPECT_THROW(app.Click(*form->Button1), ui::ProgramTerminated);

  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2],
            "FbsRead " + file_source + " into " + target + "File\\ list " + target + "FBoards.Dat");
  EXPECT_EQ(journal.back(), "retry-dialog[cancelled] " + FolderFailure(target + "File\\ソフト"));
}

// The pane keeps its one empty line and then the same two lines twice, five in all, while the
// counter starts again and ends at 2.
TEST_F(Run, ASecondRunAppendsBelowTheFirst) {
  Select(false, true, false);
  steps->message_boards = {{5, "五"}};
  EXPECT_TRUE(app.Click(*form->Button1));
  EXPECT_TRUE(app.Click(*form->Button1));  // MES\ is there now: Retry carries on into it

  const std::vector<AnsiString> one_run = {Sj("ﾌｫﾙﾀﾞ" + target + "MES\\を作ります"), Sj("五のコンバート開始")};
  std::vector<AnsiString> want = {""};
  want.insert(want.end(), one_run.begin(), one_run.end());
  want.insert(want.end(), one_run.begin(), one_run.end());
  EXPECT_EQ(form->Memo1->Lines(), want);
  EXPECT_EQ(form->State.LogLineCount, 2);
  // The closing box of the first run, then the folder question and the closing box of the second.
  ASSERT_EQ(app.Dialogs().size(), 3u);
  EXPECT_EQ(app.Dialogs()[1].kind, ui::DialogKind::kRetryError);
}

}  // namespace

namespace {

TEST_F(Run, ATargetHeldByAnotherRunIsShownAndTheWindowGoesBackToIdle) {
  Select(true, true, true);
  std::unique_ptr<platform::FolderLock> held;
  // A result of 0 means the lock was obtained. It is held through the pointer until the reset
  // below.
  ASSERT_EQ(platform::NativeDisk().LockFolder(Sj(target), &held), 0);
  // True, because the refusal is handled inside the run and is not an exception; for the same
  // reason the inputs are enabled again.
  EXPECT_TRUE(app.Click(*form->Button1));
  ASSERT_EQ(app.ErrorBoxes().size(), 1u);
  EXPECT_EQ(U(app.ErrorBoxes()[0]),
            "このフォルダでは別の変換か取り消しが実行中です。それが終わってから開始して下さい。");
  EXPECT_EQ(journal, std::vector<std::string>{"error-box " + U(app.ErrorBoxes()[0])});  // no step ran
  // Neither the held lock nor the refused run leaves an entry in the target folder.
  EXPECT_TRUE(std::filesystem::is_empty(target));
  EXPECT_TRUE(form->Button1->Enabled());
  held.reset();
  EXPECT_TRUE(app.Click(*form->Button1));
  // Entry 0 is the error box of the refused attempt, so the first step of the second attempt is
  // entry 1.
  EXPECT_EQ(journal.at(1), "IDsConv");
}

}  // namespace
