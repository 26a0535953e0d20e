#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {

// strerror speaks the language of the messages (LC_MESSAGES) in the character set of
// LC_CTYPE: ASCII in the C locale, UTF-8 in a UTF-8 locale. A text in another character
// set, or one code page 932 cannot hold, is taken in English.
AnsiString OsReason(int err) {
  const std::string_view text = std::strerror(err);
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return AnsiString(text);
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    if (std::optional<AnsiString> converted = Utf8ToCp932(text)) return *converted;
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return AnsiString(strerror_l(err, c_locale));
}

}  // namespace platform
