#pragma once
// The folder-failure dialog, which no stock message box offers: the error icon, the
// text, and one default button "再試行(&R)". Escape leaves it open (there is no cancel
// button); its close box and the system's close keystroke close it without a retry.
#include <windows.h>

#include <string>

namespace ui::win32 {

// Modal to owner, centred on the screen. Returns true only when Retry was pressed.
bool ShowRetryDialog(HINSTANCE instance, HWND owner, const std::wstring& caption, const std::wstring& text);

}  // namespace ui::win32
