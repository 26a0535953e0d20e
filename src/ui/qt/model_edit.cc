/*
 * Ties a line edit to a model text in both directions without a loop. Any change of the field's
 * text goes to the validator; an operator's edit also goes through Edited into the model, with
 * editing_ set so that a ShowModel called meanwhile leaves the field alone.
 */
#include "ui/qt/model_edit.h"

#include <QApplication>
#include <QToolTip>

#include "ui/code_page_rule.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

constexpr int kNoteShownMs = 5000;

}  // namespace

ModelEdit::ModelEdit(Edit& model, QWidget* parent) : QLineEdit(parent), model_(model), validator_(this) {
  setValidator(&validator_);
  QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { validator_.SetShown(text); });
  QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    editing_ = true;
    model_.SetText(Edited(model_.Text(), text));
    editing_ = false;
  });
  QObject::connect(this, &QLineEdit::inputRejected, this, [this] { Refuse(); });
}

void ModelEdit::ShowModel() {
  if (editing_) return;
  const QString shown = Display(model_.Text());
  // Even with equal text, setText would move the cursor to the end and drop the selection.
  if (shown == text()) return;
  validator_.SetShown(shown);  // what the model holds may stay, even what the code page cannot
  setText(shown);
}

QString ModelEdit::RefusalNote(const QString& refused) {
  const QList<uint> c = refused.toUcs4();
  // Only the first refused code point is named, however many were pasted.
  return c.isEmpty() ? QString() : QString::fromStdString(ui::RefusalNote(c.front()));
}

void ModelEdit::Refuse() {
  QApplication::beep();
  const QString refused = validator_.Refused();
  if (refused.isEmpty()) return;
  QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), RefusalNote(refused), this, QRect(), kNoteShownMs);
}

}  // namespace ui::qt
