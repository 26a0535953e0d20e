/*
 * Builds a dialog template in memory, runs it modally and reduces the way it closed to a bool. The
 * template's positions are provisional: at WM_INITDIALOG RetryProc fills in the text and the icon,
 * then Layout measures the text and places everything in pixels. The text reaches RetryProc as a
 * pointer inside a DialogArgs on the caller's stack, which stays valid because the modal call
 * returns only after the dialog has ended.
 */
#include "ui/win32/retry_dialog.h"

#include <algorithm>

#include "ui/dpi_scale.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/dpi.h"

namespace ui::win32 {
namespace {

constexpr WORD kIconId = 100;
constexpr WORD kTextId = 101;
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// Pixels at 96 dpi, as the system's message boxes space them; scaled to the dialog's DPI.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonHeight = 23;
constexpr int kMinButtonWidth = 88;

struct DialogArgs {
  const std::wstring* text;
};

// Measures without drawing (DT_CALCRECT) and leaves the full size in rect. No word wrapping is
// asked for, so the width is that of the longest line as the text breaks it. The old font goes
// back into the DC before the DC is released.
int TextWidth(HWND window, const std::wstring& text, HFONT font, RECT* rect) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  *rect = RECT{0, 0, 0, 0};
  // DT_NOPREFIX makes "&" count as a character, as the label shows it. For the button the measured
  // caption therefore includes the "&" that is not drawn, a little extra width.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return rect->right - rect->left;
}

// The template's sizes are a first guess in dialog units; the text decides the real
// layout, in pixels, once the dialog's font is known (the dialog manager makes it at the
// dialog's DPI).
void Layout(HWND dialog, const std::wstring& text) {
  const int dpi = WindowDpi(dialog);
  const int margin = Scaled(kMargin, dpi);
  const int icon_size = Scaled(kIconSize, dpi);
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
  const int button_width =
      std::max(Scaled(kMinButtonWidth, dpi), TextWidth(button, caption, font, &caption_rect) + Scaled(24, dpi));
  const int button_height = Scaled(kButtonHeight, dpi);

  // At 96 dpi a text of 200 by 15 gives a body 32 high (the icon's), the label at x 56 and y 12 +
  // 17 / 2 = 20, and a client area 56 + 200 + 12 = 268 wide. The button, 88 wide, then starts at x
  // 90 and y 56, and the client height is 56 + 23 + 12 = 91.
  const int body_height = std::max(icon_size, text_height);
  const int text_left = margin + icon_size + margin;
  const int client_width = std::max(text_left + text_width + margin, button_width + 2 * margin);
  const int button_top = margin + body_height + margin;
  const int client_height = button_top + button_height + margin;

  MoveWindow(icon, margin, margin + (body_height - icon_size) / 2, icon_size, icon_size, FALSE);
  MoveWindow(label, text_left, margin + (body_height - text_height) / 2, text_width, text_height, FALSE);
  MoveWindow(button, (client_width - button_width) / 2, button_top, button_width, button_height, FALSE);

  // The sizes so far are of the client area; SetWindowPos wants the whole window, so the frame and
  // caption are added for the dialog's own styles and DPI.
  RECT frame{0, 0, client_width, client_height};
  AdjustWindowRectAt(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)),
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)), dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // Centred again, in the work area of the dialog's monitor: DS_CENTER could only centre the size
  // the template guessed.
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
      // Makes Enter press Retry.
      SendMessageW(dialog, DM_SETDEFID, IDRETRY, 0);
      Layout(dialog, *args->text);
      MessageBeep(MB_ICONHAND);
      return TRUE;  // the focus goes to the one tab stop, Retry
    }
    case WM_COMMAND:
      // Escape arrives as IDCANCEL: there is no cancel button, so it does nothing.
      if (LOWORD(wparam) == IDRETRY) EndDialog(dialog, IDRETRY);
      return TRUE;
    // Needed as a case of its own: the dialog manager's default turns WM_CLOSE into an IDCANCEL
    // command, which the case above ignores, so the close box would do nothing.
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
  // The close box gives IDCANCEL and a dialog that could not be created gives 0 or -1, so each of
  // these counts as no retry.
  return answer == IDRETRY;
}

}  // namespace ui::win32
