#pragma once
// The application object of the Qt window: event processing on request, the message
// dialogs as the Japanese desktop shows them, the error box, and the program's end.
// Requires a QApplication. Clicks from the window go through Dispatch, so that nothing
// thrown by a handler reaches Qt's event loop.
#include <functional>
#include <optional>

#include <QElapsedTimer>

#include "platform/ansi_string.h"
#include "ui/application.h"

namespace ui::qt {

class FormWindow;

class QtApplication : public Application {
 public:
  QtApplication();

  // Lets Qt handle pending events. Called after every record of a run, it pumps at most
  // every few milliseconds: more often shows nothing more and costs a system call each.
  void ProcessMessages() override;
  // Modal, centred on the screen, titled "エラー", error icon, one default button
  // "再試行(&R)". Escape does nothing; the close box, or a close requested earlier,
  // gives kCancelled.
  DialogResult ShowRetryError(const AnsiString& text) override;
  // Modal, centred, titled "情報", information icon, one "OK". kCancelled without being
  // shown once a close was requested.
  DialogResult ShowInformation(const AnsiString& text) override;
  // Critical icon, one "OK", titled with the application's name.
  void ShowErrorBox(const AnsiString& text) override;
  bool CloseRequested() const override { return close_requested_; }

  // The window whose log is brought up to date before a dialog and after a click.
  void SetWindow(FormWindow* window) { window_ = window; }

  // Runs a click handler from the event loop. ProgramTerminated ends the program: the
  // window hides and the event loop is told to quit with its exit code. When a close was
  // requested during the click, the program ends once the click has returned.
  void Dispatch(const std::function<void()>& click);
  // Whether a click handler is running (a run, for the window's close box).
  bool Running() const { return running_ > 0; }
  // The close box during a run: the run goes on; later dialogs count as cancelled.
  void RequestClose() { close_requested_ = true; }
  // Ends the program: hides the window and makes Exec return exit_code.
  void End(int exit_code);
  // Set once the program was ended; the exit code.
  std::optional<int> Ended() const { return ended_; }

  // Runs Qt's event loop until the program ends; returns the exit code.
  int Exec();

 private:
  bool in_exec_ = false;

  FormWindow* window_ = nullptr;
  int running_ = 0;
  bool close_requested_ = false;
  std::optional<int> ended_;
  QElapsedTimer since_pump_;
};

}  // namespace ui::qt
