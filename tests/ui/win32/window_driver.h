#pragma once
// Drives the native window as an operator would, through the controls' own messages:
// BM_CLICK to buttons and check boxes, WM_SETTEXT to edits, and answers to modal
// dialogs from a timer that runs inside their message loop.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace win32_test {

// What a dialog showed.
struct SeenDialog {
  std::wstring title;
  std::wstring text;
  std::vector<std::wstring> buttons;
  std::wstring default_button;
  HICON icon = nullptr;
};

// The text of a window.
std::wstring TextOf(HWND window);
// Handles the messages that are waiting, for about ms milliseconds.
void Pump(int ms);

// Looks, every few milliseconds, for a dialog of this thread and hands each new one to
// the next answer. An answer is called on every tick while its dialog is open, with the
// count of earlier calls for it, until the dialog is gone. A dialog beyond the answers is
// closed with its close box.
class DialogAnswerer {
 public:
  using Answer = std::function<void(HWND dialog, int tick)>;
  explicit DialogAnswerer(std::vector<Answer> answers);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  std::vector<SeenDialog> seen;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Poll();
  void PollOnce();

  std::vector<Answer> answers_;
  UINT_PTR timer_;
  HWND current_ = nullptr;
  int ticks_ = 0;
  bool busy_ = false;
};

// The dialog's push button with that caption; nullptr when there is none.
HWND ButtonOf(HWND dialog, const std::wstring& caption);
// Presses a dialog's button as a click does.
void Press(HWND dialog, const std::wstring& caption);
// The Escape key, as the dialog's message loop receives it.
void PressEscape(HWND dialog);
// The dialog's close box.
void CloseBox(HWND dialog);

}  // namespace win32_test
