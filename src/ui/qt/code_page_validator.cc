#include "ui/qt/code_page_validator.h"

#include "ui/code_page_rule.h"

namespace ui::qt {
namespace {

std::u32string Ucs4(const QString& text) {
  const QList<uint> all = text.toUcs4();
  return std::u32string(all.begin(), all.end());
}

}  // namespace

void CodePageValidator::SetShown(const QString& text) { unheld_ = Unheld(Ucs4(text)); }

// Each held form is one character for one in the same plane, so pos stays valid.
QValidator::State CodePageValidator::validate(QString& input, int&) const {
  refused_.clear();
  const FieldCheck check = CheckField(unheld_, Ucs4(input));
  if (check.refused) {
    refused_ = QString::fromUcs4(&*check.refused, 1);
    return Invalid;
  }
  input = QString::fromUcs4(check.text.data(), static_cast<qsizetype>(check.text.size()));
  return Acceptable;
}

}  // namespace ui::qt
