/*
 * Builds a tree of Qt widgets from a form's controls and keeps the two in step. The constructor
 * goes through the controls in list order, makes a widget for each with Build, stores it in
 * widgets_ and fills it with Show; from then on the form's OnChange calls Show for whatever
 * control changed. The other way round, a click on a button or check box goes to the application's
 * Pressed. Log text takes its own path: LogBatch collects it and LogView::Flush writes it, from a
 * timer or through FlushLog.
 */
#include "ui/qt/form_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <functional>

#include "ui/qt/caption_fit.h"
#include "ui/qt/group_frame.h"
#include "ui/qt/model_edit.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

// A check box whose click goes to the model: the widget never toggles itself; the
// model's new state comes back through the change listener.
class ModelCheckBox : public QCheckBox {
 public:
  ModelCheckBox(CheckBox& box, QtApplication& app, QWidget* parent) : QCheckBox(parent), box_(box), app_(app) {}

 protected:
  void nextCheckState() override { app_.Pressed(box_); }

 private:
  CheckBox& box_;
  QtApplication& app_;
};

// The room a check box has for its caption: its designed width less the indicator.
int CheckBoxCaptionRoom(QCheckBox* box, const Bounds& b) {
  // initFrom also copies the widget's current rectangle; the designed one replaces it, so the
  // result does not depend on the size the widget has now.
  QStyleOptionButton option;
  option.initFrom(box);
  option.rect = QRect(0, 0, b.width, b.height);
  return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
}

// The room a push button has for its caption: its designed width less frame and margins.
int ButtonCaptionRoom(QPushButton* button, const Bounds& b) {
  const QStyle* style = button->style();
  // Margin and frame count on both sides: a width of 75 with a margin of 6 and a frame of 2 leaves
  // 75 - 2 * (6 + 2) = 59 pixels.
  return b.width - 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

// SetTabOrder goes into these kinds and gives them no place of their own in the chain.
bool IsContainer(const Control& c) { return c.kind() == Kind::kGroupBox || c.kind() == Kind::kPanel; }

}  // namespace

// The callback uses flush_timer_, which is declared before batch_ and so is constructed before it
// and destroyed after it.
LogView::LogView(Memo& memo, QWidget* parent) : QPlainTextEdit(parent), batch_(memo, [this] { flush_timer_.start(); }) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QStringList lines;
  for (const AnsiString& line : batch_.StartLines()) lines << Display(line);
  setPlainText(lines.join(QLatin1Char('\n')));
  // Single shot: a timeout gives one flush, and the pane then rests until the batch's callback
  // starts the timer again.
  flush_timer_.setSingleShot(true);
  flush_timer_.setInterval(kLogBatchInterval);
  QObject::connect(&flush_timer_, &QTimer::timeout, this, [this] { Flush(); });
}

void LogView::Flush() {
  // FlushLog can come here while the timer is still running; stopping it spares a second flush for
  // lines taken now.
  flush_timer_.stop();
  const LogBatch::Update update = batch_.Take();
  if (update.Empty()) return;
  // Clearing has to come first, or it would wipe the lines of this same update.
  if (update.clear) clear();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  // For lines A and B the inserts are break, A, break, B with break_first set, and A, break, B
  // without it.
  bool first = true;
  for (const AnsiString& line : update.lines) {
    // The first line of an empty pane goes into the block an empty document has.
    if (!first || update.break_first) cursor.insertBlock();
    first = false;
    cursor.insertText(Display(line));
  }
  cursor.endEditBlock();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

FormWindow::FormWindow(Form& form, QtApplication& app) : QWidget(nullptr), form_(form), app_(app) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  const Bounds& client = form.GetBounds();
  // The size is fixed and no layout is used, so the designed positions of the controls hold.
  setFixedSize(client.width, client.height);
  setWindowTitle(Display(form.Text()));
  setFont(ProgramFont(form.Font()));
  QPalette face = palette();
  // Child widgets inherit this palette, so GroupFrame, which fills behind its caption with the
  // Window colour, matches the form's background.
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);
  // The designed place, where the screen has room for it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The whole rectangle must fit: on an area 1920 wide, a form 640 wide at left 1300 would reach
    // 1940 and is not moved.
    const QRect place(client.left, client.top, client.width, client.height);
    if (screen->availableGeometry().contains(place)) move(client.left, client.top);
  }

  for (const auto& control : form.Controls()) {
    const Control* parent = control->Parent();
    // A parent must stand before its children in Controls(), since at() throws for one not yet
    // built. A null parent and the form itself both mean this window.
    QWidget* parent_widget = parent == nullptr || parent == &form ? this : widgets_.at(parent);
    // The entry must be stored before Show runs, because Show finds the widget through widgets_.
    widgets_[control.get()] = Build(*control, parent_widget);
    Show(*control);
  }
  SetTabOrder();
  form_.OnChange = [this](Control& control) { Show(control); };
  app_.SetWindow(this);
}

// The form and the application outlive the window; a callback or pointer left behind would reach a
// destroyed object.
FormWindow::~FormWindow() {
  form_.OnChange = nullptr;
  app_.SetWindow(nullptr);
}

// Sets what Show does not touch later: kind of widget, name, position, hint and focus policy. The
// Qt parent owns each new widget; widgets_ and logs_ merely point to them.
QWidget* FormWindow::Build(Control& control, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (control.kind()) {
    case Kind::kLabel: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      widget = label;
      break;
    }
    case Kind::kCheckBox:
      widget = new ModelCheckBox(static_cast<CheckBox&>(control), app_, parent);
      break;
    case Kind::kEdit:
      widget = new ModelEdit(static_cast<Edit&>(control), parent);
      break;
    case Kind::kMemo: {
      auto* log = new LogView(static_cast<Memo&>(control), parent);
      logs_.push_back(log);
      widget = log;
      break;
    }
    case Kind::kButton: {
      auto* button = new QPushButton(parent);
      auto& model = static_cast<Button&>(control);
      // The button is the connection's context, so the connection ends with it; the model is held
      // by reference and must live as long.
      QObject::connect(button, &QPushButton::clicked, button, [this, &model] { app_.Pressed(model); });
      widget = button;
      break;
    }
    case Kind::kGroupBox:
      widget = new GroupFrame(parent);
      break;
    case Kind::kPanel: {
      auto* panel = new QFrame(parent);
      panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
      widget = panel;
      break;
    }
    case Kind::kForm:
      return this;
  }
  widget->setObjectName(QString::fromStdString(control.Name()));
  const Bounds& b = control.GetBounds();
  widget->setGeometry(b.left, b.top, b.width, b.height);
  if (!control.Font().name.empty()) widget->setFont(ProgramFont(control.Font()));
  if (!control.Hint().empty()) widget->setToolTip(Display(control.Hint()));
  // A negative tab order takes the control out of focus by mouse as well as by Tab, and
  // SetTabOrder leaves it out too. A QLabel takes no focus by default.
  if (control.TabOrder() < 0 && control.kind() != Kind::kLabel) widget->setFocusPolicy(Qt::NoFocus);
  return widget;
}

// Sets text, font and state afresh on each call instead of working out what changed, so the first
// display and later changes share one path.
void FormWindow::Show(Control& control) {
  if (&control == &form_) {
    setWindowTitle(Display(control.Text()));
    return;
  }
  const auto found = widgets_.find(&control);
  QWidget* widget = found == widgets_.end() ? nullptr : found->second;
  if (widget == nullptr) return;
  widget->setEnabled(control.Enabled());
  const QString text = Display(control.Text());
  const Bounds& b = control.GetBounds();
  switch (control.kind()) {
    case Kind::kLabel: {
      auto* label = static_cast<QLabel*>(widget);
      label->setText(text);
      // The fit starts from FontOf, not from the label's present font, so condensing for a long
      // text does not carry over to a shorter one.
      label->setFont(CondensedToFit(FontOf(control), text, b.width));
      // The substitute's line is a pixel taller than the designed one; the label grows
      // downwards by that, where no control lies.
      label->resize(b.width, std::max(b.height, label->fontMetrics().height()));
      break;
    }
    case Kind::kCheckBox: {
      auto* box = static_cast<QCheckBox*>(widget);
      box->setText(text);
      box->setFont(CondensedToFit(FontOf(control), text, CheckBoxCaptionRoom(box, b)));
      // setChecked does not go through nextCheckState, so showing the state does not press the box
      // again.
      box->setChecked(static_cast<CheckBox&>(control).Checked());
      break;
    }
    case Kind::kEdit:
      static_cast<ModelEdit*>(widget)->ShowModel();
      break;
    case Kind::kButton: {
      auto* button = static_cast<QPushButton*>(widget);
      button->setText(text);
      button->setFont(CondensedToFit(FontOf(control), text, ButtonCaptionRoom(button, b)));
      break;
    }
    case Kind::kGroupBox: {
      auto* group = static_cast<GroupFrame*>(widget);
      group->setTitle(text);
      // CaptionRoom reads the widget's width, so Build must have set the geometry by now.
      group->SetCaptionFont(CondensedToFit(FontOf(control), text, group->CaptionRoom()));
      break;
    }
    // A memo's lines arrive through the LogView batches and a panel's text is not shown; the
    // enabled state set above still applies to both.
    case Kind::kMemo:
    case Kind::kPanel:
    case Kind::kForm:
      break;
  }
}

QFont FormWindow::FontOf(const Control& control) const {
  return ProgramFont(control.Font().name.empty() ? form_.Font() : control.Font());
}

// Tab goes through the controls of one parent by their tab order; a group box or panel
// takes its place with the controls inside it.
void FormWindow::SetTabOrder() {
  std::vector<QWidget*> chain;
  // Depth first: an edit at 0, a group at 1 holding two boxes, and a button at 2 give edit, box,
  // box, button. A container with a negative tab order is skipped with all it holds.
  const std::function<void(const Control*)> walk = [&](const Control* parent) {
    std::vector<const Control*> children;
    for (const auto& c : form_.Controls())
      if ((c->Parent() == parent || (parent == &form_ && c->Parent() == nullptr)) && c->TabOrder() >= 0)
        children.push_back(c.get());
    // Stable, so controls with equal tab order keep their order in the form's list.
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->TabOrder() < b->TabOrder(); });
    for (const Control* c : children) {
      if (IsContainer(*c))
        walk(c);
      else
        chain.push_back(widgets_.at(c));
    }
  };
  walk(&form_);
  // Links neighbours from front to back: A, B, C becomes A to B, then B to C. A chain of one or
  // none needs no link.
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget* FormWindow::WidgetOf(const std::string& name) const {
  const Control* control = form_.Find(name);
  if (control == nullptr) return nullptr;
  const auto found = widgets_.find(control);
  return found == widgets_.end() ? nullptr : found->second;
}

void FormWindow::FlushLog() {
  for (LogView* log : logs_) log->Flush();
}

// Accepting does not by itself end the event loop, as QtApplication turns off quitting with the
// last window.
void FormWindow::closeEvent(QCloseEvent* event) {
  // During a run the window stays up and shows the run to its end.
  if (app_.CloseBox())
    event->accept();
  else
    event->ignore();
}

}  // namespace ui::qt
