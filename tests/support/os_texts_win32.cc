#include <string>

#include "platform/errors.h"
#include "support/os_texts.h"

namespace os_text {
namespace {

// The system's own text for a Windows error number, as the platform shows it. The
// texts differ between Windows and Wine; the numbers are what the tests pin.
std::string Reason(int err) {
  try {
    platform::ThrowOsError("", err);
  } catch (const platform::InOutError& e) {
    return e.Message().substr(2);  // after ": "
  }
}

const std::string kTexts[] = {
    Reason(2),     // ERROR_FILE_NOT_FOUND
    Reason(3),     // ERROR_PATH_NOT_FOUND
    Reason(5),     // ERROR_ACCESS_DENIED
    Reason(336),   // ERROR_DIRECTORY_NOT_SUPPORTED
    Reason(1117),  // ERROR_IO_DEVICE
    Reason(87),    // ERROR_INVALID_PARAMETER
    Reason(112),   // ERROR_DISK_FULL
};

}  // namespace

const char* const kNoFile = kTexts[0].c_str();
const char* const kNoPath = kTexts[1].c_str();
const char* const kNotFolder = kTexts[1].c_str();
const char* const kDenied = kTexts[2].c_str();
const char* const kIsFolder = kTexts[3].c_str();
const char* const kIo = kTexts[4].c_str();
const char* const kInvalid = kTexts[5].c_str();
const char* const kNoSpace = kTexts[6].c_str();

}  // namespace os_text
