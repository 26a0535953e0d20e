/*
 * Widens code page 932 paths and gives long absolute ones the "\\?\" prefix. ApiPath measures the
 * length after widening, in UTF-16 units, and hands long paths to ExtendedLengthForm, which
 * returns unchanged those it cannot resolve.
 */
#include "platform/win32/long_path.h"

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

bool Separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring ApiPath(std::string_view cp932) {
  std::wstring path = Widen(cp932);
  return path.size() < kLongPathFrom ? path : ExtendedLengthForm(path);
}

std::wstring ExtendedLengthForm(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
  const bool drive = path.size() >= 3 && path[1] == L':' && Separator(path[2]) &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  const bool unc = path.size() >= 3 && Separator(path[0]) && Separator(path[1]) && !Separator(path[2]);
  if (!drive && !unc) return path;
  std::wstring full(path.size() + 1, L'\0');
  // When the buffer is too small, n is the size needed with the terminator, so the buffer grows
  // and the call repeats.
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  return unc ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

}  // namespace platform::win32
