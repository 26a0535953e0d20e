#include "platform/codepage.h"

namespace platform {

size_t LeadRunBefore(std::string_view s, size_t i) {
  size_t run = 0;
  while (run < i && InLeadRange(static_cast<uint8_t>(s[i - run - 1]))) ++run;
  return run;
}

}  // namespace platform
