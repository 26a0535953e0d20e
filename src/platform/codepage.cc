#include "platform/codepage.h"

#include <stdexcept>
#include <string>

namespace platform {

AnsiString Ansi(std::string_view utf8) {
  auto r = Utf8ToCp932(utf8);
  if (!r) throw std::logic_error("text not in code page 932: " + std::string(utf8));
  return *r;
}

size_t LeadRunBefore(std::string_view s, size_t i) {
  size_t run = 0;
  while (run < i && InLeadRange(static_cast<uint8_t>(s[i - run - 1]))) ++run;
  return run;
}

}  // namespace platform
