#include <string>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/translate.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// The system's text for err in the language of the messages (English, or Japanese after
// UseSystemLanguage or UseLanguage chose it), in English when the system has it in no
// other, in any language when not even that; without its closing period and line
// break, in code page 932.
AnsiString SystemReason(DWORD err) {
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  wchar_t buffer[512];
  DWORD n = 0;
  if (CurrentLanguage() == Language::kJapanese)
    n = FormatMessageW(flags, nullptr, err, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), buffer,
                       sizeof buffer / sizeof buffer[0], nullptr);
  if (n == 0)
    n = FormatMessageW(flags, nullptr, err, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer,
                       sizeof buffer / sizeof buffer[0], nullptr);
  if (n == 0)
    n = FormatMessageW(flags, nullptr, err, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                       sizeof buffer / sizeof buffer[0], nullptr);
  std::wstring text(buffer, n);
  // Texts the program relies on that not every system carries.
  if (n == 0 && err == win32::kErrorDirectoryNotSupported) text = L"An operation is not supported on a directory";
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.' ||
                           text.back() == L'\x3002'))
    text.pop_back();
  if (text.empty()) return "Windows error " + std::to_string(err);
  return win32::Narrow(text);
}

}  // namespace

AnsiString OsReason(int err) { return SystemReason(static_cast<DWORD>(err)); }

}  // namespace platform
