/*
 * Holds the expected texts as literals in the C library's wording. kNoFile and kNoPath are equal
 * because POSIX gives ENOENT for both cases.
 */
#include "support/os_texts.h"

namespace os_text {

const char* const kNoFile = "No such file or directory";
const char* const kNoPath = "No such file or directory";
const char* const kNotFolder = "Not a directory";
const char* const kDenied = "Permission denied";
const char* const kIsFolder = "Is a directory";
const char* const kIo = "Input/output error";
const char* const kInvalid = "Invalid argument";
const char* const kNoSpace = "No space left on device";

}  // namespace os_text
