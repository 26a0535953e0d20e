#include <windows.h>

#include "platform/terminal.h"

namespace platform {

namespace {

HANDLE Handle(StandardStream::Which stream) {
  return GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

bool IsTerminal(StandardStream::Which stream) {
  DWORD mode = 0;
  return GetConsoleMode(Handle(stream), &mode) != 0;
}

int TerminalColumns(StandardStream::Which stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(Handle(stream), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// argv[0] comes in the system's code page: a path that is not plain ASCII is left for the
// bare name, which cmd.exe finds in the current folder or PATH.
std::string CommandAsTyped(const std::string& argv0, const std::string& name) {
  for (unsigned char c : argv0)
    if (c >= 0x80) return name;
  return argv0.empty() ? name : argv0;
}

}  // namespace platform
