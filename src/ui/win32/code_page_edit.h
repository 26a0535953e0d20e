#pragma once
// A one-line EDIT under the code page rule of ui/code_page_rule.h: a typed or pasted
// character that code page 932 cannot hold is refused whole; the field keeps its text
// and caret, beeps, and a balloon at the field names the character.
#include <windows.h>

namespace ui::win32 {

// Installs the guard on an EDIT control; it stays until the control is destroyed.
void GuardCodePage(HWND edit);

}  // namespace ui::win32
