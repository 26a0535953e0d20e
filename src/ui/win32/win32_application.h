#pragma once
// The application object of the native window: event processing on request, the message
// dialogs, the error box, and the program's end. Clicks from the window go through
// Dispatch, so that nothing thrown by a handler reaches the system's message dispatch.
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/ansi_string.h"
#include "ui/application.h"

namespace ui::win32 {

class FormWindow;

class Win32Application : public Application {
 public:
  explicit Win32Application(HINSTANCE instance);

  // Handles the pending messages (PeekMessage) with the dialog manager's keys. Called
  // after every record of a run, it pumps at most every few milliseconds: more often
  // shows nothing more and costs system calls.
  void ProcessMessages() override;
  // Modal, centred on the screen, titled "エラー", error icon, one default button
  // "再試行(&R)". Escape does nothing; the close box, or a close requested earlier,
  // gives kCancelled.
  DialogResult ShowRetryError(const AnsiString& text) override;
  // Modal, titled "情報", information icon, one "OK". kCancelled without being shown
  // once a close was requested.
  DialogResult ShowInformation(const AnsiString& text) override;
  // Error icon, one "OK", titled with the application's title.
  void ShowErrorBox(const AnsiString& text) override;
  bool CloseRequested() const override { return close_requested_; }

  HINSTANCE Instance() const { return instance_; }
  // The application's title: the program file's name without its extension.
  const std::wstring& Title() const { return title_; }
  // The window that owns the dialogs and whose log is brought up to date before a dialog
  // and after a click.
  void SetWindow(FormWindow* window) { window_ = window; }

  // Runs a click handler from a window message. ProgramTerminated ends the program. When
  // a close was requested during the click, the program ends once the click has returned.
  void Dispatch(const std::function<void()>& click);
  // Whether a click handler is running (a run, for the window's close box).
  bool Running() const { return running_ > 0; }
  // The close box during a run: the run goes on; later dialogs count as cancelled.
  void RequestClose() { close_requested_ = true; }
  // Ends the program: hides the window and makes Exec return exit_code.
  void End(int exit_code);
  // Set once the program was ended; the exit code.
  std::optional<int> Ended() const { return ended_; }

  // Runs the message loop until the program ends; returns the exit code.
  int Exec();

 private:
  void Deliver(MSG& message);
  HWND Owner() const;

  HINSTANCE instance_;
  std::wstring title_;
  FormWindow* window_ = nullptr;
  bool in_exec_ = false;
  int running_ = 0;
  bool close_requested_ = false;
  std::optional<int> ended_;
  std::chrono::steady_clock::time_point last_pump_;
};

}  // namespace ui::win32
