/*
 * Decides which characters a field may hold by converting each one to code page 932. HeldBytes is
 * the test beneath the other checks, and HeldForm adds the way back. CheckField applies them to a
 * whole edited text, stopping at the first character it must refuse.
 */
#include "ui/code_page_rule.h"

#include <algorithm>

#include "platform/codepage.h"
#include "ui/utf.h"

namespace ui {

std::optional<AnsiString> HeldBytes(char32_t c) { return platform::Utf8ToCp932(Utf8(std::u32string_view(&c, 1))); }

std::optional<char32_t> HeldForm(char32_t c) {
  const std::optional<AnsiString> bytes = HeldBytes(c);
  if (!bytes) return std::nullopt;
  const std::u32string back = Utf32(platform::Cp932ToDisplayUtf8(*bytes));
  // Falling back to c when the way back does not give exactly one character keeps the text's
  // length unchanged.
  return back.size() == 1 ? back.front() : c;
}

bool RefusedKey(char32_t c) { return c >= 0x20 && c != 0x7F && !HeldBytes(c); }

std::optional<char32_t> FirstUnheld(std::u32string_view text) {
  for (const char32_t c : text)
    if (c != U'\r' && c != U'\n' && !HeldBytes(c)) return c;
  return std::nullopt;
}

std::u32string Unheld(std::u32string_view text) {
  std::u32string unheld;
  for (const char32_t c : text)
    if (!HeldBytes(c)) unheld += c;
  return unheld;
}

std::string RefusalNote(char32_t refused) {
  return "「" + Utf8(std::u32string_view(&refused, 1)) + "」はShift_JISにない文字のため入力できません。";
}

FieldCheck CheckField(std::u32string_view may_stay, std::u32string_view edited) {
  FieldCheck check;
  std::u32string left(may_stay);
  for (const char32_t c : edited) {
    if (const std::optional<char32_t> form = HeldForm(c)) {
      check.text += *form;
      continue;
    }
    const auto kept = std::find(left.begin(), left.end(), c);
    if (kept == left.end()) {
      check.refused = c;
      check.text.clear();
      return check;
    }
    // Each match is used up: with one U+FFFD in may_stay, a second one in edited is refused.
    left.erase(kept);
    check.text += c;
  }
  return check;
}

}  // namespace ui
