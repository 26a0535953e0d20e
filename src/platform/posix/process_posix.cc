#include <unistd.h>

#include "platform/process.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <climits>
#include <csignal>
#include <string>

#include "platform/codepage.h"

namespace platform {

void PrepareProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
  // A step's buffers (up to a few megabytes, made anew for each board) come from the
  // heap and stay there when freed, for the next board to use again: memory the system
  // maps anew costs a fault a page, which on some virtual machines is several
  // microseconds.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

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

bool TextFilesWithCrlf() { return false; }

std::string ShellQuoted(const std::string& utf8) {
  std::string out = "'";
  for (char c : utf8) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace platform
