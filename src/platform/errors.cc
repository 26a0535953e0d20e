/*
 * Joins path, colon and reason into one message; OsErrorText is separate so that the same text can
 * be had without throwing.
 */
#include "platform/errors.h"

#include "platform/codepage.h"

namespace platform {

AnsiString OsErrorText(const AnsiString& path, int err) { return path + ": " + OsReason(err); }

void ThrowOsError(const AnsiString& path, int err) { throw InOutError(OsErrorText(path, err)); }

void ThrowIoError(const AnsiString& path, const char* reason_utf8) {
  throw InOutError(path + ": " + Ansi(reason_utf8));
}

}  // namespace platform
