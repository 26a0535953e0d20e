#pragma once
// The Qt window of a ui::Form: one widget for each control at its position and size
// within its parent, with its caption (condensed where the substitute face would not fit
// it), hint, font, enabled and checked state, and the tab order of the model. The model
// stays the one truth: a change to it shows in the widgets; a click or typing goes to the
// model, clicks through the application's dispatch. The log pane shows its lines in the
// shared batches of ui/log_batch.h.
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ansi_string.h"
#include "ui/controls.h"
#include "ui/log_batch.h"
#include "ui/qt/qt_application.h"

namespace ui::qt {

// The read-only, wrapping log pane with a vertical scroll bar; keeps its newest line in
// view.
class LogView : public QPlainTextEdit {
 public:
  LogView(Memo& memo, QWidget* parent);
  // Shows the lines appended and the clearing done since the last flush.
  void Flush();

 private:
  QTimer flush_timer_;
  LogBatch batch_;
};

class FormWindow : public QWidget {
 public:
  // Builds the widgets of form and registers with app as its window. Both must outlive
  // the window.
  FormWindow(Form& form, QtApplication& app);
  ~FormWindow() override;

  // The widget of the control with that name; nullptr when there is none.
  QWidget* WidgetOf(const std::string& name) const;
  void FlushLog();

 protected:
  // Idle: ends the program. During a run: the run goes on, and the program ends when
  // it returns.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* Build(Control& control, QWidget* parent);
  void Show(Control& control);
  // The control's own font, or the window's.
  QFont FontOf(const Control& control) const;
  void SetTabOrder();

  Form& form_;
  QtApplication& app_;
  std::unordered_map<const Control*, QWidget*> widgets_;
  std::vector<LogView*> logs_;
};

}  // namespace ui::qt
