#include "ui/dialog_text.h"

namespace ui {

// CR and LF never occur inside a double-byte character, so the bytes can be scanned.
std::vector<AnsiString> SplitDialogLines(const AnsiString& text) {
  std::vector<AnsiString> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      lines.back() += c;
      continue;
    }
    const char pair = c == '\r' ? '\n' : '\r';
    if (i + 1 < text.size() && text[i + 1] == pair) ++i;
    lines.emplace_back();
  }
  return lines;
}

}  // namespace ui
