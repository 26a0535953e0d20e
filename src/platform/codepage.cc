/*
 * Converts source texts to code page 932, raising where one has no such form, and scans text bytes
 * for lead runs and line ends.
 */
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

void AppendLines(std::string_view text, std::string* out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF counts once, so "a\r\nb" gives "a\nb\n" with no empty line between.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out->push_back('\n');
    } else {
      out->push_back(c);
    }
  }
  out->push_back('\n');
}

}  // namespace platform
