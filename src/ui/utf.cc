/*
 * Converts text between UTF-8, UTF-16 and UTF-32, one code point at a time. Decoding UTF-8 goes on
 * after a bad byte.
 */
#include "ui/utf.h"

#include <cstdint>

namespace ui {

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+3042 becomes E3 81 82: its top four bits are 3, the next six 01 and the last six 02.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u32string Utf32(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // The lead byte tells how many bytes follow; -1 marks one that cannot lead, such as 0x80.
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool whole = extra >= 0 && i + extra < utf8.size();
    for (int k = 1; whole && k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!whole) {
      out += U'\uFFFD';
      // Only one byte is skipped, so a valid character after a broken sequence survives: E3 41
      // gives U+FFFD, then "A".
      ++i;
      continue;
    }
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::u32string Utf32(std::u16string_view utf16) {
  std::u32string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      // For D83D DE00: 0x3D shifted by 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
      out += 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{utf16[i + 1]} - 0xDC00);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string Utf16(std::u32string_view text) {
  std::u16string out;
  for (const char32_t c : text) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // The way back: U+1F600 less 0x10000 is 0xF600, whose upper part 0x3D and lower ten bits
      // 0x200 give D83D DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace ui
