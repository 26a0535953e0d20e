/*
 * Finds, records and answers modal dialogs on the thread that opens them. A thread timer is
 * dispatched by the dialog's own message loop, so each tick can look for a visible dialog, note
 * its contents once and call its answer until it is gone. Presses, keys and closes are posted, so
 * the tick returns before the dialog acts on them. Make the answerer before the call that opens a
 * dialog, on the same thread, and only one at a time, since the timer reaches it through a single
 * global pointer.
 */
#include "ui/win32/window_driver.h"

#include <chrono>

namespace win32_test {
namespace {

constexpr UINT kTickMs = 20;

// The thread timer's callback has no context of its own: the one answerer of the test.
DialogAnswerer* g_answerer = nullptr;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  // #32770 is the window class of the system's dialogs, message boxes included.
  if (IsWindowVisible(window) && ClassOf(window) == L"#32770") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK ReadChild(HWND child, LPARAM seen_param) {
  auto* seen = reinterpret_cast<SeenDialog*>(seen_param);
  const std::wstring kind = ClassOf(child);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    // The button kinds are numbers within the masked bits, not separate flags, so they are
    // compared for equality.
    const LONG_PTR type = style & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      seen->buttons.push_back(TextOf(child));
      if (type == BS_DEFPUSHBUTTON) seen->default_button = TextOf(child);
    }
  } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_ICON)
      seen->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    else if (!TextOf(child).empty())
      seen->text = TextOf(child);
  }
  return TRUE;
}

}  // namespace

std::wstring TextOf(HWND window) {
  // One place more than the length leaves room for the terminator; the resize then cuts the text
  // to what was copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The queue is emptied at least once, even for 0 ms.
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(1);
  } while (std::chrono::steady_clock::now() < end);
}

DialogAnswerer::DialogAnswerer(std::vector<Answer> answers) : answers_(std::move(answers)) {
  g_answerer = this;
  timer_ = SetTimer(nullptr, 0, kTickMs, &DialogAnswerer::Tick);
}

DialogAnswerer::~DialogAnswerer() {
  KillTimer(nullptr, timer_);
  g_answerer = nullptr;
}

void CALLBACK DialogAnswerer::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_answerer) g_answerer->Poll();
}

void DialogAnswerer::Poll() {
  // An answer that handles messages itself (a photograph) gets no tick inside its own.
  if (busy_) return;
  busy_ = true;
  PollOnce();
  busy_ = false;
}

void DialogAnswerer::PollOnce() {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) {
    // Forgetting the handle lets a later dialog count as new even if the system gives it the same
    // handle.
    current_ = nullptr;
    return;
  }
  if (dialog != current_) {
    current_ = dialog;
    ticks_ = 0;
    SeenDialog d;
    d.title = TextOf(dialog);
    EnumChildWindows(dialog, ReadChild, reinterpret_cast<LPARAM>(&d));
    seen.push_back(d);
  }
  const size_t i = seen.size() - 1;
  if (i < answers_.size())
    answers_[i](dialog, ticks_++);
  else
    CloseBox(dialog);
}

HWND ButtonOf(HWND dialog, const std::wstring& caption) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0 && TextOf(child) == caption) return child;
  return nullptr;
}

void Press(HWND dialog, const std::wstring& caption) {
  // Without such a button nothing happens, and an answer that presses on each tick simply tries
  // again.
  if (HWND button = ButtonOf(dialog, caption)) PostMessageW(button, BM_CLICK, 0, 0);
}

void PressEscape(HWND dialog) {
  // The key goes where the keyboard would send it, to the focused control, unless the focus lies
  // outside this dialog.
  HWND focus = GetFocus();
  HWND target = focus && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog;
  PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

void CloseBox(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace win32_test
