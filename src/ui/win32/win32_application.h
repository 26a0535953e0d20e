#pragma once
// The application object of the native window: the shared window half (dispatch,
// closing during a run, the program's end) over the system's message loop, and the
// message dialogs. Clicks from the window go through Dispatch, so that nothing thrown by
// a handler reaches the system's message dispatch.
#include <windows.h>

#include <chrono>
#include <string>

#include "platform/ansi_string.h"
#include "ui/window_application.h"

namespace ui::win32 {

class FormWindow;

class Win32Application : public WindowApplication {
 public:
  explicit Win32Application(HINSTANCE instance);

  // Handles the pending messages (PeekMessage) with the dialog manager's keys. Called
  // after every record of a run, it pumps at most every few milliseconds: more often
  // shows nothing more and costs system calls.
  void ProcessMessages() override;

  HINSTANCE Instance() const { return instance_; }
  // The application's title: the program file's name without its extension.
  const std::wstring& Title() const { return title_; }
  // The window that owns the dialogs, whose log is brought up to date before a dialog
  // and after a click, and that hides when the program ends.
  void SetWindow(FormWindow* window) { window_ = window; }

 protected:
  void FlushLog() override;
  // Modal, centred on the screen, error icon, one default button. Escape does nothing;
  // the close box gives no retry.
  bool AskRetry(const AnsiString& text) override;
  // Modal, information icon, one button.
  void ShowInformationBox(const AnsiString& text) override;
  // Error icon, one button, titled with the application's title.
  void ShowErrorMessage(const AnsiString& text) override;
  void HideWindow() override;
  int RunLoop() override;
  void QuitLoop(int exit_code) override;

 private:
  void Deliver(MSG& message);
  HWND Owner() const;

  HINSTANCE instance_;
  std::wstring title_;
  FormWindow* window_ = nullptr;
  std::chrono::steady_clock::time_point last_pump_;
};

}  // namespace ui::win32
