/*
 * Builds JSON text from bytes that may not be valid UTF-8. SequenceAt is the one judge of
 * validity, shared by Quote and IsUtf8. Object appends its pairs through Raw, which quotes the
 * key, and adds a hexadecimal "_bytes" pair where the shown text had to lose bytes.
 */
#include "safety_net/json_text.h"

#include <charconv>

#include "platform/codepage.h"

namespace json {
namespace {

// The length of the valid UTF-8 sequence at text[i], 0 when none starts there.
size_t SequenceAt(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // The lead byte narrows the second byte's range: E0 80 to E0 9F and F0 80 to F0 8F would be
    // overlong forms of smaller code points, and F4 90 onwards lies above U+10FFFF.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Tested before a later byte is read, as b does not check its index.
  if (i + n > text.size()) return 0;
  if (b(i + 1) < low || b(i + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Skipping a single byte lets the next one be judged afresh: the bytes E3 81 41 give two
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      static const char kDigits[] = "0123456789abcdef";
      out += "\\u00";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out.append(text.data() + i, n);
    }
    i += n;
  }
  return out + "\"";
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<uint8_t>(ch);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

Object& Object::Raw(std::string_view key, std::string_view value) {
  // text_ holds the pairs without braces, so an empty text_ means this is the first pair, which
  // takes no comma.
  if (!text_.empty()) text_ += ", ";
  text_ += Quote(key);
  text_ += ": ";
  text_ += value;
  return *this;
}

Object& Object::Cp932(std::string_view key, const AnsiString* text) {
  if (!text) return Raw(key, "null");
  const std::string shown = platform::Cp932ToDisplayUtf8(*text);
  Raw(key, Quote(shown));
  // Every byte that does not decode shows as U+FFFD, which code page 932 cannot hold.
  if (shown != platform::Cp932ToUtf8(*text)) Raw(std::string(key) + "_bytes", Quote(Hex(*text)));
  return *this;
}

Object& Object::Native(std::string_view key, const std::string* name) {
  if (!name) return Raw(key, "null");
  Raw(key, Quote(*name));
  if (!IsUtf8(*name)) Raw(std::string(key) + "_bytes", Quote(Hex(*name)));
  return *this;
}

}  // namespace json
