/*
 * Converts text between code page 932 and UTF-16 with one system call each way: the output is
 * sized for the longest possible result, then cut to the count the call returns, so a failed
 * conversion gives an empty string.
 */
#include "platform/win32/wide.h"

#include <climits>

#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {
constexpr UINT kCodePage = 932;
}  // namespace

std::wstring Widen(std::string_view cp932) {
  // The system call treats a zero length as an error.
  if (cp932.empty()) return {};
  const int in = static_cast<int>(cp932.size());
  std::wstring out(cp932.size(), L'\0');  // never more UTF-16 units than bytes
  const int n = MultiByteToWideChar(kCodePage, 0, cp932.data(), in, out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

AnsiString Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int in = static_cast<int>(utf16.size());
  AnsiString out(utf16.size() * 2, '\0');  // at most two bytes a UTF-16 unit
  const int n =
      WideCharToMultiByte(kCodePage, 0, utf16.data(), in, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

}  // namespace platform::win32
