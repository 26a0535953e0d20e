#include "platform/process.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>

#include "platform/codepage.h"

namespace platform {

void PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

AnsiString ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, n) : std::string("./");
  exe.erase(exe.rfind('/') + 1);
  auto ansi = Utf8ToCp932(exe);
  return ansi ? *ansi : exe;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool TrailingQuoteIsSeparator() { return false; }

std::string ShellQuoted(const std::string& utf8) {
  std::string out = "'";
  for (char c : utf8) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace platform
