#pragma once
// Unicode forms between the toolkits and the code page rule: UTF-8 (what the platform's
// code page conversion takes), UTF-32 (one code point a character) and UTF-16 (what the
// toolkits hold, a character beyond the basic plane being a pair of surrogates).
#include <string>
#include <string_view>

namespace ui {

std::string Utf8(std::u32string_view text);
// A byte that does not decode becomes U+FFFD.
std::u32string Utf32(std::string_view utf8);
// A lone surrogate stays as its own code point.
std::u32string Utf32(std::u16string_view utf16);
std::u16string Utf16(std::u32string_view text);

}  // namespace ui
