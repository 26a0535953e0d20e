#include "platform/errors.h"

namespace platform {

AnsiString OsErrorText(const AnsiString& path, int err) {
  try {
    ThrowOsError(path, err);
  } catch (const InOutError& e) {
    return e.Message();
  }
}

}  // namespace platform
