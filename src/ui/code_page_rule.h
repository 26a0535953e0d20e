#pragma once
// What a one-line field accepts: text that code page 932 can hold, since every field of
// the program is read as code page 932 bytes. A character that the code page gives back
// as another ("〜" comes back as "～") is taken in the form the code page gives back. A
// typed or pasted character that the code page cannot hold is refused whole, and a note
// at the field names it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"

namespace ui {

// The code page's bytes for c; nullopt when it cannot hold c.
std::optional<AnsiString> HeldBytes(char32_t c);
// The character as the code page gives it back; nullopt when it cannot hold c.
std::optional<char32_t> HeldForm(char32_t c);

// Whether a typed character is refused: control keys (backspace, Ctrl+letters) pass.
bool RefusedKey(char32_t c);
// The first character of text that the code page cannot hold (line breaks pass, as a
// field drops them); nullopt when it holds all.
std::optional<char32_t> FirstUnheld(std::u32string_view text);
// The characters of text that the code page cannot hold, in order.
std::u32string Unheld(std::u32string_view text);

// The note shown at the field for a refused character, in UTF-8.
std::string RefusalNote(char32_t refused);

// A field's whole text after an edit, checked against the rule. Characters that the code
// page cannot hold may stay when the field showed them before (may_stay: a byte of the
// model's text that does not decode shows as U+FFFD), one for one; the edit may remove
// them but not add one. Each held form is one character for one, so positions in the
// text stay where they were.
struct FieldCheck {
  std::optional<char32_t> refused;  // the first character the edit would have added
  std::u32string text;              // otherwise: each character in its held form
};
FieldCheck CheckField(std::u32string_view may_stay, std::u32string_view edited);

}  // namespace ui
