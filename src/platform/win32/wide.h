#pragma once
// Where the program's code page 932 texts meet the UTF-16 of the Win32 API. The
// conversion is always through code page 932 itself, never the system's code page, so
// the program behaves the same on every Windows whatever its language.
#include <string>
#include <string_view>

#include "platform/ansi_string.h"

namespace platform::win32 {

// Code page 932 to UTF-16. A byte that does not decode becomes what the system's own
// conversion makes of it (the conversion is not asked to refuse).
std::wstring Widen(std::string_view cp932);

// UTF-16 to code page 932; a character without a code page 932 form becomes the
// code page's default character.
AnsiString Narrow(std::wstring_view utf16);

}  // namespace platform::win32
