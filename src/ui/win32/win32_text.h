#pragma once
// Texts between the program (code page 932 bytes) and the W entry points (UTF-16),
// through the platform's one conversion.
// Code page 932 is named, not the system's code page, so the window shows the same
// whatever the system is set to.
#include <string>
#include <string_view>

#include "platform/ansi_string.h"

namespace ui::win32 {

// For display: a byte that does not decode becomes what the system's conversion makes
// of it.
std::wstring Wide(std::string_view cp932);
// What the operator typed, in code page 932; a character the code page cannot hold
// becomes "?".
AnsiString Narrow(std::wstring_view utf16);
// The program's own UTF-8 texts (the dialogs' fixed texts, the refusal note).
std::wstring FromUtf8(std::string_view utf8);
// One character, a pair of surrogates beyond the basic plane.
std::wstring FromCodePoint(char32_t c);
// For a dialog: each line break of SplitDialogLines becomes CR LF.
std::wstring DialogText(const AnsiString& text);

}  // namespace ui::win32
