#pragma once
// A one-line field's validator for the code page rule of ui/code_page_rule.h.
#include <QString>
#include <QValidator>

namespace ui::qt {

class CodePageValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // The text that the field shows: what of it the code page cannot hold may stay.
  void SetShown(const QString& text);

  // Invalid when the edit adds a character that the code page cannot hold; otherwise
  // Acceptable, with each character replaced by the code page's form of it.
  State validate(QString& input, int& pos) const override;

  // The first character that the last refused edit would have added.
  QString Refused() const { return refused_; }

 private:
  std::u32string unheld_;  // the characters of the shown text that the code page cannot hold
  mutable QString refused_;
};

}  // namespace ui::qt
