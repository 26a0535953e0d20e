// The window half that every back end shares, over a back end that records what it was
// asked to do: the dispatch of clicks, the close box during a run, the program's end and
// when the dialogs are shown at all.
#include "ui/window_application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace {

// Notes each request in order; the retry dialog answers as told.
class RecordingWindow : public ui::WindowApplication {
 public:
  void ProcessMessages() override {}
  std::vector<std::string> calls;
  bool retry = true;
  std::function<void()> in_loop;

 protected:
  void FlushLog() override { calls.push_back("flush"); }
  bool AskRetry(const AnsiString& text) override {
    calls.push_back("retry-dialog " + text);
    return retry;
  }
  void ShowInformationBox(const AnsiString& text) override { calls.push_back("information " + text); }
  void ShowErrorMessage(const AnsiString& text) override { calls.push_back("error-box " + text); }
  void HideWindow() override { calls.push_back("hide"); }
  int RunLoop() override {
    calls.push_back("loop");
    if (in_loop) in_loop();
    return 99;
  }
  void QuitLoop(int exit_code) override { calls.push_back("quit " + std::to_string(exit_code)); }
};

struct WindowApplication : ::testing::Test {
  RecordingWindow app;
  ui::Form form{"F", {0, 0, 10, 10}};
  ui::Button* button = form.Add<ui::Button>("B", &form, ui::Bounds{}, 0);
  ui::CheckBox* box = form.Add<ui::CheckBox>("C", &form, ui::Bounds{}, 1);
};

TEST_F(WindowApplication, DialogsBringTheLogUpToDateAndAreAnsweredByTheOperator) {
  EXPECT_EQ(app.ShowRetryError("a"), ui::DialogResult::kRetry);
  app.retry = false;
  EXPECT_EQ(app.ShowRetryError("b"), ui::DialogResult::kCancelled);
  EXPECT_EQ(app.ShowInformation("c"), ui::DialogResult::kOk);
  app.ShowErrorBox("d");
  EXPECT_EQ(app.calls, (std::vector<std::string>{"flush", "retry-dialog a", "flush", "retry-dialog b", "flush",
                                                 "information c", "flush", "error-box d"}));
}

TEST_F(WindowApplication, AClickRunsItsHandlerShowsItsFailureAndFlushesTheLog) {
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  app.Pressed(*button);
  box->OnClick = [&] { throw platform::InOutError(Sj("X.DAT: 書けません")); };
  app.Pressed(*box);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box->Checked());  // a check box toggles as a click does, before its handler
  EXPECT_EQ(app.calls, (std::vector<std::string>{"flush", "flush", "error-box " + Sj("X.DAT: 書けません"), "flush"}));
  EXPECT_FALSE(app.Running());
  EXPECT_FALSE(app.Ended());

  button->SetEnabled(false);
  app.Pressed(*button);
  EXPECT_EQ(clicks, 1);  // a disabled control does nothing
}

TEST_F(WindowApplication, TheCloseBoxDuringARunLetsItFinishAndDismissesItsDialogsThenEnds) {
  std::vector<ui::DialogResult> answers;
  button->OnClick = [&] {
    EXPECT_TRUE(app.Running());
    EXPECT_FALSE(app.CloseBox());  // the window stays
    EXPECT_TRUE(app.CloseRequested());
    answers.push_back(app.ShowRetryError("r"));
    answers.push_back(app.ShowInformation("i"));
    EXPECT_FALSE(app.Ended());
  };
  app.Pressed(*button);
  EXPECT_EQ(answers, (std::vector<ui::DialogResult>{ui::DialogResult::kCancelled, ui::DialogResult::kCancelled}));
  EXPECT_EQ(app.Ended(), std::optional<int>(0));
  // Neither dialog was shown; the window hid once the run returned.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"flush", "flush", "flush", "hide"}));
}

TEST_F(WindowApplication, TheCloseBoxOfAnIdleWindowEndsTheProgram) {
  EXPECT_TRUE(app.CloseBox());
  EXPECT_EQ(app.Ended(), std::optional<int>(0));
  EXPECT_EQ(app.Exec(), 0);  // the loop never runs
  EXPECT_EQ(app.calls, (std::vector<std::string>{"hide"}));
}

TEST_F(WindowApplication, TheProgramsEndFromAHandlerHidesTheWindowAndQuitsTheRunningLoop) {
  button->OnClick = [&] { app.Terminate(3); };
  app.in_loop = [&] { app.Pressed(*button); };
  EXPECT_EQ(app.Exec(), 3);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"loop", "hide", "quit 3"}));
  // Once ended, clicks and error boxes do nothing.
  app.calls.clear();
  app.Pressed(*button);
  app.ShowErrorBox("late");
  EXPECT_EQ(app.calls, (std::vector<std::string>{"flush"}));
}

TEST_F(WindowApplication, AnEndOutsideTheLoopLeavesNoQuitForALaterLoop) {
  button->OnClick = [&] { app.Terminate(3); };
  app.Pressed(*button);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"hide"}));
  EXPECT_EQ(app.Exec(), 3);
}

}  // namespace
