#include <unistd.h>

#include <cerrno>

#include "platform/standard_stream_os.h"

namespace platform::os {

intptr_t StandardHandle(StandardStream::Which which) {
  return which == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

bool IsConsole(intptr_t handle) { return isatty(static_cast<int>(handle)) == 1; }

OsError WriteBytes(intptr_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(static_cast<int>(handle), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// A terminal shows the bytes as they are: UTF-8 as text, code page 932 as --raw-log asks.
OsError WriteConsoleText(intptr_t handle, std::string_view text, TextEncoding) { return WriteBytes(handle, text); }

}  // namespace platform::os
