#include "ui/win32/retry_dialog.h"

#include <algorithm>

#include "ui/win32/dialog_template.h"

namespace ui::win32 {
namespace {

constexpr WORD kIconId = 100;
constexpr WORD kTextId = 101;
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// Pixels, as the system's message boxes space them.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonHeight = 23;
constexpr int kMinButtonWidth = 88;

struct DialogArgs {
  const std::wstring* text;
};

int TextWidth(HWND window, const std::wstring& text, HFONT font, RECT* rect) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  *rect = RECT{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return rect->right - rect->left;
}

// The template's sizes are a first guess in dialog units; the text decides the real
// layout, in pixels, once the dialog's font is known.
void Layout(HWND dialog, const std::wstring& text) {
  HWND icon = GetDlgItem(dialog, kIconId);
  HWND label = GetDlgItem(dialog, kTextId);
  HWND button = GetDlgItem(dialog, IDRETRY);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));

  RECT text_rect;
  const int text_width = TextWidth(label, text, font, &text_rect);
  const int text_height = text_rect.bottom - text_rect.top;
  wchar_t caption[64] = {};
  GetWindowTextW(button, caption, 64);
  RECT caption_rect;
  const int button_width = std::max(kMinButtonWidth, TextWidth(button, caption, font, &caption_rect) + 24);

  const int body_height = std::max(kIconSize, text_height);
  const int text_left = kMargin + kIconSize + kMargin;
  const int client_width = std::max(text_left + text_width + kMargin, button_width + 2 * kMargin);
  const int button_top = kMargin + body_height + kMargin;
  const int client_height = button_top + kButtonHeight + kMargin;

  MoveWindow(icon, kMargin, kMargin + (body_height - kIconSize) / 2, kIconSize, kIconSize, FALSE);
  MoveWindow(label, text_left, kMargin + (body_height - text_height) / 2, text_width, text_height, FALSE);
  MoveWindow(button, (client_width - button_width) / 2, button_top, button_width, kButtonHeight, FALSE);

  RECT frame{0, 0, client_width, client_height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK RetryProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* args = reinterpret_cast<const DialogArgs*>(lparam);
      SetDlgItemTextW(dialog, kTextId, args->text->c_str());
      SendDlgItemMessageW(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
      SendMessageW(dialog, DM_SETDEFID, IDRETRY, 0);
      Layout(dialog, *args->text);
      MessageBeep(MB_ICONHAND);
      return TRUE;  // the focus goes to the one tab stop, Retry
    }
    case WM_COMMAND:
      // Escape arrives as IDCANCEL: there is no cancel button, so it does nothing.
      if (LOWORD(wparam) == IDRETRY) EndDialog(dialog, IDRETRY);
      return TRUE;
    case WM_CLOSE:  // the close box, Alt+F4
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool ShowRetryDialog(HINSTANCE instance, HWND owner, const std::wstring& caption, const std::wstring& text) {
  DialogTemplate dialog(DS_MODALFRAME | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU, caption, 9,
                        L"ＭＳ Ｐゴシック", 200, 70);
  dialog.AddItem(SS_ICON, kStaticClass, kIconId, L"", 7, 7, 21, 20);
  dialog.AddItem(SS_LEFT | SS_NOPREFIX, kStaticClass, kTextId, L"", 36, 7, 157, 30);
  dialog.AddItem(BS_DEFPUSHBUTTON | WS_TABSTOP, kButtonClass, IDRETRY, L"再試行(&R)", 72, 48, 56, 14);
  DialogArgs args{&text};
  const INT_PTR answer =
      DialogBoxIndirectParamW(instance, dialog.Get(), owner, RetryProc, reinterpret_cast<LPARAM>(&args));
  return answer == IDRETRY;
}

}  // namespace ui::win32
