#pragma once
// What a one-line field accepts: text that code page 932 can hold, since every field of
// the program is read as code page 932 bytes. A character that the code page gives back
// as another ("〜" comes back as "～") is taken in the form the code page gives back.
#include <QString>
#include <QValidator>

namespace ui::qt {

class CodePageValidator : public QValidator {
 public:
  using QValidator::QValidator;

  // The text that the field shows. Characters of it that the code page cannot hold (a
  // byte of the model's text that does not decode shows as U+FFFD) may stay; an edit may
  // remove them but not add one.
  void SetShown(const QString& text);

  // Invalid when the edit adds a character that the code page cannot hold; otherwise
  // Acceptable, with each character replaced by the code page's form of it and pos moved
  // to stay after the same characters.
  State validate(QString& input, int& pos) const override;

  // The first character that the last refused edit would have added.
  QString Refused() const { return refused_; }

 private:
  std::u32string unheld_;  // the characters of the shown text that the code page cannot hold
  mutable QString refused_;
};

}  // namespace ui::qt
