#pragma once
// The half of a window's application object that every toolkit shares: the click
// dispatch from the window's events, the close box during a run, the program's end, and
// when the message dialogs are shown at all. A back end supplies only what draws and
// what touches its event loop.
#include <functional>
#include <optional>

#include "platform/ansi_string.h"
#include "ui/application.h"

namespace ui {

class WindowApplication : public Application {
 public:
  // The log is brought up to date first. kCancelled without being shown once a close
  // was requested; otherwise kRetry only when the operator pressed Retry.
  DialogResult ShowRetryError(const AnsiString& text) final;
  // The log is brought up to date first. kCancelled without being shown once a close
  // was requested.
  DialogResult ShowInformation(const AnsiString& text) final;
  // The log is brought up to date first; nothing is shown once the program has ended.
  void ShowErrorBox(const AnsiString& text) final;
  bool CloseRequested() const final { return close_requested_; }

  // Runs a click handler from the event loop. ProgramTerminated ends the program. When
  // a close was requested during the click, the program ends once the click returned;
  // the log is brought up to date after every click.
  void Dispatch(const std::function<void()>& click);
  // A click on a button, or on a check box (toggled as a click does), from the window.
  void Pressed(Clickable& control);
  // Whether a click handler is running (a run).
  bool Running() const { return running_ > 0; }
  // The window's close box. Idle: the program ends. During a run: the run goes on,
  // later dialogs count as cancelled and the program ends when the run returns.
  // Returns true when the window goes now.
  bool CloseBox();
  // Ends the program: hides the window and makes Exec return exit_code.
  void End(int exit_code);
  // Set once the program was ended; the exit code.
  std::optional<int> Ended() const { return ended_; }
  // Runs the event loop until the program ends; returns the exit code.
  int Exec();

 protected:
  // Shows the log lines that wait in a batch.
  virtual void FlushLog() = 0;
  // The modal folder-failure dialog; true only when its Retry button was pressed.
  virtual bool AskRetry(const AnsiString& text) = 0;
  // The modal information dialog with its one OK.
  virtual void ShowInformationBox(const AnsiString& text) = 0;
  // The modal error box with its one OK.
  virtual void ShowErrorMessage(const AnsiString& text) = 0;
  virtual void HideWindow() = 0;
  // Runs the toolkit's event loop until QuitLoop; returns what the loop returns.
  virtual int RunLoop() = 0;
  // Tells the running event loop to return exit_code. Called only inside RunLoop: a quit
  // left for a loop not yet running would end the next modal loop instead.
  virtual void QuitLoop(int exit_code) = 0;

 private:
  bool in_loop_ = false;
  int running_ = 0;
  bool close_requested_ = false;
  std::optional<int> ended_;
};

}  // namespace ui
