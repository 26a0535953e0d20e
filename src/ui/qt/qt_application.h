#pragma once
// The application object of the Qt window: the shared window half (dispatch, closing
// during a run, the program's end) over Qt's event loop, and the message dialogs as the
// Japanese desktop shows them. Requires a QApplication. Clicks from the window go
// through Dispatch, so that nothing thrown by a handler reaches Qt's event loop.
#include <QElapsedTimer>

#include "platform/ansi_string.h"
#include "ui/window_application.h"

namespace ui::qt {

class FormWindow;

class QtApplication : public WindowApplication {
 public:
  QtApplication();

  // Lets Qt handle pending events. Called after every record of a run, it pumps at most
  // every few milliseconds: more often shows nothing more and costs a system call each.
  void ProcessMessages() override;

  // The window whose log is brought up to date before a dialog and after a click, and
  // that hides when the program ends.
  void SetWindow(FormWindow* window) { window_ = window; }

 protected:
  void FlushLog() override;
  // Modal, centred on the screen, error icon, one default button. Escape does nothing;
  // the close box gives no retry.
  bool AskRetry(const AnsiString& text) override;
  // Modal, centred, information icon, one button.
  void ShowInformationBox(const AnsiString& text) override;
  // Critical icon, one button, titled with the application's name.
  void ShowErrorMessage(const AnsiString& text) override;
  void HideWindow() override;
  int RunLoop() override;
  void QuitLoop(int exit_code) override;

 private:
  FormWindow* window_ = nullptr;
  QElapsedTimer since_pump_;
};

}  // namespace ui::qt
