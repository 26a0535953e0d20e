#include "platform/process.h"

#include "platform/win32/windows_api.h"

#include "platform/win32/wide.h"

namespace platform {

// A drive without its medium answers as a missing file instead of asking the operator.
void PrepareProcess() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

AnsiString ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".\\";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  path.erase(path.find_last_of(L"\\/") + 1);
  return win32::Narrow(path);
}

}  // namespace platform
