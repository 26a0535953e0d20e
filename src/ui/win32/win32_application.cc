/*
 * Runs the system's message loop and shows the message boxes for the shared window half. RunLoop
 * and ProcessMessages both hand their messages to Deliver, so the keyboard works alike when idle
 * and during a run. Until SetWindow has given a window, the dialogs have no owner, and flushing
 * and hiding do nothing.
 */
#include "ui/win32/win32_application.h"

#include "ui/dialog_text.h"
#include "ui/win32/form_window.h"
#include "ui/win32/retry_dialog.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {
namespace {

constexpr auto kPumpInterval = std::chrono::milliseconds(4);

std::wstring ProgramTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path returns the full buffer size, so the buffer doubles (260, 520, ...) until
    // the length is smaller.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
  // "a.b.exe" becomes "a.b"; a name whose only dot comes first is kept whole.
  if (const size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

Win32Application::Win32Application(HINSTANCE instance) : instance_(instance), title_(ProgramTitle()) {}

HWND Win32Application::Owner() const { return window_ ? window_->Handle() : nullptr; }

void Win32Application::Deliver(MSG& message) {
  HWND owner = Owner();
  // True means the dialog manager has already processed the message; dispatching it too would
  // handle it twice.
  if (owner && IsDialogMessageW(owner, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Application::ProcessMessages() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < kPumpInterval) return;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Meant for the message loop: left for it to find.
      PostQuitMessage(static_cast<int>(message.wParam));
      // Without the break this same loop would take the reposted WM_QUIT again, without end.
      break;
    }
    Deliver(message);
  }
  // Timed from the end of the pumping, so a slow batch of messages is still followed by a full
  // interval of work.
  last_pump_ = std::chrono::steady_clock::now();
}

void Win32Application::FlushLog() {
  if (window_) window_->FlushLog();
}

bool Win32Application::AskRetry(const AnsiString& text) {
  return ShowRetryDialog(instance_, Owner(), FromUtf8(kRetryTitle), DialogText(text));
}

void Win32Application::ShowInformationBox(const AnsiString& text) {
  MessageBoxW(Owner(), DialogText(text).c_str(), FromUtf8(kInformationTitle).c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32Application::ShowErrorMessage(const AnsiString& text) {
  MessageBoxW(Owner(), DialogText(text).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void Win32Application::HideWindow() {
  if (window_) window_->Hide();
}

int Win32Application::RunLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
  return static_cast<int>(message.wParam);
}

void Win32Application::QuitLoop(int exit_code) { PostQuitMessage(exit_code); }

}  // namespace ui::win32
