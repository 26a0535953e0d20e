#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/terminal.h"

namespace platform {

namespace {

int Descriptor(StandardStream::Which stream) { return stream == StandardStream::kOutput ? 1 : 2; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool IsTerminal(StandardStream::Which stream) { return isatty(Descriptor(stream)) == 1; }

int TerminalColumns(StandardStream::Which stream) {
  struct winsize size {};
  if (ioctl(Descriptor(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 0;
}

std::string CommandAsTyped(const std::string& argv0, const std::string& name) {
  if (argv0.empty()) return name;
  // A shell looks a name without "/" up in PATH.
  if (argv0.find('/') == std::string::npos) return argv0;
  const char* path = getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (true) {
    const size_t colon = dirs.find(':');
    // An empty entry is the current folder. Built by appending: g++ 12 warns falsely
    // (-Wrestrict) on a literal assigned or added to a string here.
    std::string candidate(colon == 0 || dirs.empty() ? std::string_view(".") : dirs.substr(0, colon));
    candidate += '/';
    candidate += name;
    if (access(candidate.c_str(), X_OK) == 0) return SameFile(candidate, argv0) ? name : argv0;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return argv0;
}

}  // namespace platform
