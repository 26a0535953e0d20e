#include <cstring>

#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {

void ThrowOsError(const AnsiString& path, int err) {
  // strerror's text is ASCII in the C locale the program runs in.
  AnsiString message = path;
  message += ": ";
  message += std::strerror(err);
  throw InOutError(std::move(message));
}

void ThrowIoError(const AnsiString& path, const char* reason_utf8) {
  AnsiString message = path;
  message += ": ";
  message += Ansi(reason_utf8);
  throw InOutError(std::move(message));
}

}  // namespace platform
