#pragma once
// A one-line field takes only what code page 932 can hold, since every field of the
// program is read as code page 932 bytes. A typed or pasted character that the code page
// cannot hold is refused whole: the field keeps its text and caret, beeps, and a balloon
// at the field names the character.
#include <windows.h>

#include <string>

namespace ui::win32 {

// Installs the guard on an EDIT control; it stays until the control is destroyed.
void GuardCodePage(HWND edit);

// The first character of text that code page 932 cannot hold; empty when it holds all.
std::wstring FirstUnheld(const std::wstring& text);

// The note shown for a refused character.
std::wstring RefusalNote(const std::wstring& refused);

}  // namespace ui::win32
