#include "ui/win32/win32_application.h"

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
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
  if (const size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

Win32Application::Win32Application(HINSTANCE instance) : instance_(instance), title_(ProgramTitle()) {}

HWND Win32Application::Owner() const { return window_ ? window_->Handle() : nullptr; }

void Win32Application::Deliver(MSG& message) {
  HWND owner = Owner();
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
      break;
    }
    Deliver(message);
  }
  last_pump_ = std::chrono::steady_clock::now();
}

DialogResult Win32Application::ShowRetryError(const AnsiString& text) {
  if (window_) window_->FlushLog();
  if (close_requested_) return DialogResult::kCancelled;
  const bool retried = ShowRetryDialog(instance_, Owner(), L"エラー", DialogText(text));
  return retried ? DialogResult::kRetry : DialogResult::kCancelled;
}

DialogResult Win32Application::ShowInformation(const AnsiString& text) {
  if (window_) window_->FlushLog();
  if (close_requested_) return DialogResult::kCancelled;
  MessageBoxW(Owner(), DialogText(text).c_str(), L"情報", MB_OK | MB_ICONINFORMATION);
  return DialogResult::kOk;
}

void Win32Application::ShowErrorBox(const AnsiString& text) {
  if (window_) window_->FlushLog();
  if (ended_) return;
  MessageBoxW(Owner(), DialogText(text).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void Win32Application::Dispatch(const std::function<void()>& click) {
  if (ended_) return;
  ++running_;
  try {
    click();
  } catch (const ProgramTerminated& end) {
    --running_;
    End(end.exit_code);
    return;
  }
  --running_;
  if (window_) window_->FlushLog();
  if (running_ == 0 && close_requested_) End(0);
}

void Win32Application::End(int exit_code) {
  ended_ = exit_code;
  if (window_) window_->Hide();
  // Only a running loop is told: a WM_QUIT left in the queue would end the next modal
  // loop instead.
  if (in_exec_) PostQuitMessage(exit_code);
}

int Win32Application::Exec() {
  if (ended_) return *ended_;
  in_exec_ = true;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
  in_exec_ = false;
  return ended_.value_or(static_cast<int>(message.wParam));
}

}  // namespace ui::win32
