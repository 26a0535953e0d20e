#include "platform/process.h"

// <shellapi.h> needs <windows.h> before it.
// clang-format off
#include "platform/win32/windows_api.h"
#include <shellapi.h>
// clang-format on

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

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    const int in = lstrlenW(wide[i]);
    std::string utf8(in * 3, '\0');
    const int n = in == 0 ? 0
                          : WideCharToMultiByte(CP_UTF8, 0, wide[i], in, utf8.data(), static_cast<int>(utf8.size()),
                                                nullptr, nullptr);
    utf8.resize(n > 0 ? n : 0);
    args.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return args;
}

bool TrailingQuoteIsSeparator() { return true; }

bool TextFilesWithCrlf() { return true; }

// A path holds no double quote on Windows; cmd.exe passes everything between the two.
// The program's argument parser reads \" as a quote inside the text, so the
// backslashes that end the text are doubled: "D:\PELLUX\\" is D:\PELLUX\.
std::string ShellQuoted(const std::string& utf8) {
  size_t tail = 0;
  while (tail < utf8.size() && utf8[utf8.size() - 1 - tail] == '\\') ++tail;
  return "\"" + utf8 + std::string(tail, '\\') + "\"";
}

}  // namespace platform
