#include <cstring>

#include "platform/errors.h"

namespace platform {

// strerror's text is ASCII in the C locale the program runs in.
AnsiString OsReason(int err) { return std::strerror(err); }

}  // namespace platform
