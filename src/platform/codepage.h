#pragma once
// Code page 932 (Shift_JIS): conversion to and from UTF-8 at the program's edges, and
// the lead-byte rule that decides where a double-byte character starts.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ansi_string.h"

namespace platform {

// The program's own texts are written in UTF-8 in the source; Ansi() turns one into
// code page 932 bytes. A text that the code page cannot hold is a programming error
// and raises std::logic_error.
AnsiString Ansi(std::string_view utf8);

// UTF-8 to code page 932; nullopt when some character has no code page 932 form.
std::optional<AnsiString> Utf8ToCp932(std::string_view utf8);

// Code page 932 to UTF-8. A byte that does not decode is kept as that raw byte, so
// nothing is lost (the result is then not valid UTF-8).
std::string Cp932ToUtf8(std::string_view cp932);

// The lines of a code page 932 text in UTF-8, appended to out, each ended by "\n": the
// same bytes as Cp932ToUtf8 of the text with every CR LF, CR and LF made "\n", plus a
// final "\n". Made in one pass, for the log lines that a run prints by the thousand.
// One thread at a time may call it, alongside others converting with the functions above.
void AppendUtf8Lines(std::string_view cp932, std::string* out);

// text with every CR LF, CR and LF made "\n", and a "\n" after it, appended to out.
void AppendLines(std::string_view text, std::string* out);

// As Cp932ToUtf8, but a byte that does not decode becomes U+FFFD: for display.
std::string Cp932ToDisplayUtf8(std::string_view cp932);

// Lead range of code page 932: 81-9F and E0-FC.
constexpr bool InLeadRange(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The count of lead-range bytes standing directly before byte i of s. An odd count makes
// byte i the second byte of a double-byte character.
size_t LeadRunBefore(std::string_view s, size_t i);

// Whether byte i (0-based) of s is the first byte of a double-byte character: after an
// even run of lead-range bytes, a byte in the lead range.
inline bool IsLeadByteAt(std::string_view s, size_t i) {
  return LeadRunBefore(s, i) % 2 == 0 && InLeadRange(static_cast<uint8_t>(s[i]));
}

// Whether byte i of s is a single-byte character of its own (neither byte of a
// double-byte character).
inline bool IsSingleCharAt(std::string_view s, size_t i) {
  return LeadRunBefore(s, i) % 2 == 0 && !InLeadRange(static_cast<uint8_t>(s[i]));
}

}  // namespace platform
