#include "ui/qt/code_page_validator.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

// The code page's form of one character, as the field shows it; nullopt when the code
// page cannot hold it.
std::optional<QString> HeldForm(char32_t c) {
  const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
  const std::optional<AnsiString> bytes = platform::Utf8ToCp932(std::string_view(utf8.constData(), utf8.size()));
  if (!bytes) return std::nullopt;
  return Display(*bytes);
}

}  // namespace

void CodePageValidator::SetShown(const QString& text) {
  unheld_.clear();
  for (const char32_t c : text.toUcs4())
    if (!HeldForm(c)) unheld_.push_back(c);
}

QValidator::State CodePageValidator::validate(QString& input, int& pos) const {
  refused_.clear();
  std::u32string may_stay = unheld_;
  QString held;
  int held_pos = -1;
  for (qsizetype i = 0; i < input.size();) {
    if (i >= pos && held_pos < 0) held_pos = static_cast<int>(held.size());
    const char32_t c = input.at(i).isHighSurrogate() && i + 1 < input.size()
                           ? QChar::surrogateToUcs4(input.at(i), input.at(i + 1))
                           : input.at(i).unicode();
    i += QChar::requiresSurrogates(c) ? 2 : 1;
    if (const std::optional<QString> form = HeldForm(c)) {
      held += *form;
      continue;
    }
    const auto kept = std::find(may_stay.begin(), may_stay.end(), c);
    if (kept == may_stay.end()) {
      refused_ = QString::fromUcs4(&c, 1);
      return Invalid;
    }
    may_stay.erase(kept);
    held += QString::fromUcs4(&c, 1);
  }
  if (held_pos < 0) held_pos = static_cast<int>(held.size());
  input = held;
  pos = held_pos;
  return Acceptable;
}

}  // namespace ui::qt
