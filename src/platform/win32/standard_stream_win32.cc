#include <string>

#include "platform/standard_stream_os.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace platform::os {
namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// UTF-8 to UTF-16; a byte that does not decode becomes U+FFFD.
std::wstring WidenUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::wstring out(utf8.size(), L'\0');  // never more UTF-16 units than bytes
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

}  // namespace

intptr_t StandardHandle(StandardStream::Which which) {
  return reinterpret_cast<intptr_t>(
      GetStdHandle(which == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE));
}

bool IsConsole(intptr_t handle) {
  DWORD mode = 0;
  return GetConsoleMode(AsHandle(handle), &mode) != 0;
}

OsError WriteBytes(intptr_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
    if (!WriteFile(AsHandle(handle), bytes.data(), want, &n, nullptr)) return static_cast<OsError>(GetLastError());
    bytes.remove_prefix(n);
  }
  return 0;
}

// The console is given UTF-16, so it shows the characters whatever its code page; each
// call takes at most 8192 units (older consoles refuse much larger writes), never
// parting a surrogate pair.
OsError WriteConsoleText(intptr_t handle, std::string_view text, TextEncoding encoding) {
  const std::wstring wide = encoding == TextEncoding::kCp932 ? win32::Widen(text) : WidenUtf8(text);
  constexpr size_t kMaxUnits = 8192;
  for (size_t at = 0; at < wide.size();) {
    size_t n = wide.size() - at < kMaxUnits ? wide.size() - at : kMaxUnits;
    if (at + n < wide.size() && IS_HIGH_SURROGATE(wide[at + n - 1])) --n;
    DWORD done = 0;
    if (!WriteConsoleW(AsHandle(handle), wide.data() + at, static_cast<DWORD>(n), &done, nullptr))
      return static_cast<OsError>(GetLastError());
    at += done > 0 ? done : n;
  }
  return 0;
}

}  // namespace platform::os
