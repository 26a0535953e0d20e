#pragma once
// The one-line text field of a ui::Edit. What the operator types, deletes or pastes goes
// to the model as it happens, and the field is not set again from the model meanwhile, so
// the cursor and the selection stay where the operator put them. An edit that would add a
// character code page 932 cannot hold is refused whole: the field keeps its text and
// cursor, and a beep and a note at the field say why.
#include <QLineEdit>
#include <QString>

#include "ui/controls.h"
#include "ui/qt/code_page_validator.h"

namespace ui::qt {

class ModelEdit : public QLineEdit {
 public:
  ModelEdit(Edit& model, QWidget* parent);

  // Shows the model's text, unless the field shows it already or the change is the
  // operator's own edit coming back.
  void ShowModel();

  // The note shown for a refused character.
  static QString RefusalNote(const QString& refused);

 private:
  void Refuse();

  Edit& model_;
  CodePageValidator validator_;
  bool editing_ = false;
};

}  // namespace ui::qt
