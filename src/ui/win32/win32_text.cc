/*
 * Converts between code page 932, UTF-8 and UTF-16 for the W functions. The UTF-8 and code point
 * versions go through UTF-32 and copy unit by unit, since wchar_t is 16 bits on Windows.
 */
#include "ui/win32/win32_text.h"

#include <vector>

#include "platform/win32/wide.h"
#include "ui/dialog_text.h"
#include "ui/utf.h"

namespace ui::win32 {

std::wstring Wide(std::string_view cp932) { return platform::win32::Widen(cp932); }

AnsiString Narrow(std::wstring_view utf16) { return platform::win32::Narrow(utf16); }

std::wstring FromUtf8(std::string_view utf8) {
  const std::u16string utf16 = Utf16(Utf32(utf8));
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring FromCodePoint(char32_t c) {
  const std::u16string utf16 = Utf16(std::u32string_view(&c, 1));
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring DialogText(const AnsiString& text) {
  const std::vector<AnsiString> lines = SplitDialogLines(text);
  // Relies on SplitDialogLines giving at least one line, for an empty text too.
  std::wstring shown = Wide(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) shown += L"\r\n" + Wide(lines[i]);
  return shown;
}

}  // namespace ui::win32
