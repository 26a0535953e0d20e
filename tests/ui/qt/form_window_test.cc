// The Qt window under the offscreen platform: real widgets, real clicks and key events,
// dialogs answered as they open. The shared window scenarios, then what only Qt's
// window has.
#include "ui/qt/form_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include "app/main_form.h"
#include "platform/errors.h"
#include "support/recording_steps.h"
#include "ui/qt/qt_application.h"
#include "ui/qt/qt_text.h"
#include "ui/window_scenarios.h"

// Under LeakSanitizer: fontconfig keeps patterns that Qt's font matching made, past the
// program's end; they are not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Makes the one QApplication on the first call; later calls find the static already set.
// QApplication keeps references to argc and argv, so these are static too. The platform must be in
// the environment before the constructor runs, and a value set from outside is left alone. The
// result is true so that the call can initialise a member.
bool StartQt() {
  static int argc = 1;
  static char name[] = "qt_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* qt = new QApplication(argc, argv);  // lives to the end of the process
  return qt != nullptr;
}

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

using ui::qt::Typed;

// What a dialog showed.
struct SeenDialog {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QStringList buttons;
  // Stays empty when the box has no default button.
  QString default_button;
};

// Answers the modal message boxes as they open, one answer for each, in order, and
// records what each showed. A box beyond the answers is closed and recorded.
class DialogAnswerer {
 public:
  // A modal box blocks the code that opened it but runs an event loop of its own, in which this
  // timer still fires. So the answerer must exist before the action that opens the box.
  explicit DialogAnswerer(std::vector<std::function<void(QMessageBox&)>> answers) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  std::vector<SeenDialog> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // An answer may process events while its box is still open, and the timer then polls again.
    // Remembering the box keeps it from being recorded and answered twice.
    if (box == nullptr || !box->isVisible() || box == current_) return;
    current_ = box;
    // Copied out before the answer runs, since the answer may close the box.
    SeenDialog d{box->windowTitle(), box->text(), box->icon(), {}, {}};
    for (QAbstractButton* b : box->buttons()) d.buttons << b->text();
    if (box->defaultButton()) d.default_button = box->defaultButton()->text();
    seen.push_back(d);
    const size_t i = seen.size() - 1;
    if (i < answers_.size())
      answers_[i](*box);
    else
      box->close();
  }

  std::vector<std::function<void(QMessageBox&)>> answers_;
  // A QPointer turns null when its box is destroyed, so a later box at the same address is not
  // taken for the one already answered.
  QPointer<QMessageBox> current_;
  QTimer timer_;
};

// The text must match in full, with the & of the shortcut key. If no button matches, nothing is
// clicked and the box stays open.
void ClickButton(QMessageBox& box, const QString& text) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == text) QTest::mouseClick(b, Qt::LeftButton);
}

void ClickIndicator(QWidget* widget) {
  auto* box = qobject_cast<QCheckBox*>(widget);
  ASSERT_NE(box, nullptr);
  QStyleOptionButton option;
  option.initFrom(box);
  // The style is asked where the indicator lies, so the click lands on the tick box itself
  // whatever the style's metrics or the width of the widget.
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// One key event per character, a pair of surrogates being one: QTest::keyClicks takes
// ASCII only.
void Type(QWidget* widget, const QString& text) {
  // toUcs4 gives one value for each code point, so 😀 goes out as one event whose text is two
  // UTF-16 units.
  for (const char32_t c : text.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
    QApplication::sendEvent(widget, &release);
  }
}

class Window : public ::testing::Test {
 protected:
  Window() {
    // Set before the form is made, so the form and its steps start with the temporary folder as
    // the program's folder.
    platform::SetProgramFolder(home.Ansi());
    // The form asks this function for its steps and owns the result. The raw pointer kept in steps
    // is only borrowed and is valid no longer than the form.
    form = std::make_unique<TForm1>(app, [this](TForm1& f) {
      auto made = std::make_unique<RecordingSteps>(f, journal);
      steps = made.get();
      return made;
    });
    window = std::make_unique<ui::qt::FormWindow>(*form, app);
    window->show();
    // Clicks and grabs need a window that is really on the screen, so the tests wait for that
    // here.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The window was built on references to the form and the application, so it goes first, while
  // both still live.
  ~Window() override { window.reset(); }

  QWidget* W(const char* name) const { return window->WidgetOf(name); }
  // The cast is unchecked and relies on Memo1 being shown by a QPlainTextEdit.
  QPlainTextEdit* Log() const { return static_cast<QPlainTextEdit*>(W("Memo1")); }

  // The order of these members matters. Qt must run before app and the widgets are made, and
  // members are destroyed from the last up, so the form goes before the journal and the
  // application it was given.
  bool qt_started = StartQt();
  TempDir home;
  ui::qt::QtApplication app;
  std::vector<std::string> journal;
  RecordingSteps* steps = nullptr;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<ui::qt::FormWindow> window;
};

// What only Qt's window has: its flags, palette, fonts and the log pane's settings. The
// places, captions and states of the controls are in the shared scenarios.
TEST_F(Window, IsAFixedWindowInTheProgramsFontsAndColours) {
  EXPECT_EQ(window->size(), QSize(604, 456));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // cannot be resized
  // The flags themselves, not only hints: a window with a title bar of its own making.
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_EQ(window->windowType(), Qt::Window);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // The window's face takes the colour of the buttons.
  EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));

  EXPECT_EQ(window->font().family(), Q("ＭＳ Ｐゴシック"));
  EXPECT_EQ(window->font().pixelSize(), 12);
  EXPECT_EQ(W("Label3")->font().pixelSize(), 12);
  EXPECT_EQ(W("Label5")->font().pixelSize(), 13);
  EXPECT_TRUE(W("Label5")->font().bold());
  EXPECT_TRUE(QFont::substitutes(Q("ＭＳ Ｐゴシック")).contains(Q("IPAPGothic"), Qt::CaseInsensitive));
  // font() tells what was asked for, QFontInfo what was found. On a machine without the named font
  // the substitute must be the one in use, not some other fallback.
  const QString shown = QFontInfo(W("CheckBox1")->font()).family();
  EXPECT_TRUE(shown == Q("ＭＳ Ｐゴシック") || shown == Q("IPAPGothic")) << shown.toStdString();

  auto* log = Log();
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The shared window scenarios (tests/ui/window_scenarios.h) through Qt's widgets.
class WindowScenario : public Window,
                       public window_scenarios::WindowDriver,
                       public ::testing::WithParamInterface<window_scenarios::Scenario> {
 protected:
  using SeenDialog = window_scenarios::SeenDialog;
  using Answer = window_scenarios::Answer;

  TForm1& Form() override { return *form; }
  RecordingSteps& Steps() override { return *steps; }
  const std::vector<std::string>& Journal() override { return journal; }
  const TempDir& Home() override { return home; }

  ui::Bounds Client() override { return {0, 0, window->width(), window->height()}; }
  std::string Title() override { return window->windowTitle().toStdString(); }
  int Dpi() override { return ui::kDesignDpi; }  // Qt lays out in device-independent pixels
  std::string ProgramName() override { return QCoreApplication::applicationName().toStdString(); }
  // With the substitute font a label may stand one pixel taller than designed.
  int LabelGrowth() override { return 1; }

  // The place is relative to the parent widget, so a control in a group counts from the group's
  // corner and not the window's.
  ui::Bounds BoundsOf(const std::string& name) override {
    const QRect r = W(name.c_str())->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  // A control that stands directly on the window has the empty name as its parent.
  std::string ParentOf(const std::string& name) override {
    QWidget* parent = W(name.c_str())->parentWidget();
    return parent == window.get() ? "" : parent->objectName().toStdString();
  }
  // QAbstractButton covers push buttons and check boxes alike. A widget of none of these kinds
  // gives an empty text.
  std::string Text(const std::string& name) override {
    QWidget* w = W(name.c_str());
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    return {};
  }
  std::string Hint(const std::string& name) override { return W(name.c_str())->toolTip().toStdString(); }
  bool Enabled(const std::string& name) override { return W(name.c_str())->isEnabled(); }
  bool Checked(const std::string& name) override { return static_cast<QCheckBox*>(W(name.c_str()))->isChecked(); }
  std::vector<std::string> TabChain(const std::string& first, size_t count) override {
    std::vector<std::string> chain;
    QWidget* w = W(first.c_str());
    // Qt's focus chain is a ring that also holds the window and widgets no tab stops at, so only
    // names whose control has a tab order of 0 or more are taken. The body runs before the test
    // because the walk starts on the widget that also ends it; it stops there or once count names
    // are found.
    do {
      const std::string name = w->objectName().toStdString();
      const ui::Control* control = name.empty() ? nullptr : form->Find(name);
      if (control && control->TabOrder() >= 0) chain.push_back(name);
      w = w->nextInFocusChain();
    } while (w != W(first.c_str()) && chain.size() < count);
    return chain;
  }

  void Click(const std::string& name) override {
    QWidget* w = W(name.c_str());
    if (qobject_cast<QCheckBox*>(w))
      ClickIndicator(w);
    else
      QTest::mouseClick(w, Qt::LeftButton);
  }
  void Type(const std::string& edit, const std::u32string& keys) override {
    QWidget* w = W(edit.c_str());
    w->setFocus();
    QToolTip::hideText();
    for (const char32_t c : keys) {
      // Backspace goes out as a real key, the rest as text. The function outside the class needs
      // its leading colons, because Type alone would mean this method.
      if (c == U'\b')
        QTest::keyClick(w, Qt::Key_Backspace);
      else
        ::Type(w, QString::fromUcs4(&c, 1));
    }
  }
  void SetCaret(const std::string& edit, int position) override {
    static_cast<QLineEdit*>(W(edit.c_str()))->setCursorPosition(position);
  }
  int Caret(const std::string& edit) override { return static_cast<QLineEdit*>(W(edit.c_str()))->cursorPosition(); }
  // The empty text means that no note is showing; this driver can always tell, so it never returns
  // nullopt.
  std::optional<std::string> RefusalNote() override {
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  }
  void CloseBox() override { window->close(); }
  std::vector<SeenDialog> Answering(const std::vector<Answer>& answers, const std::function<void()>& act) override {
    // One slot for each answer, made at full size before the lambdas take a reference to it. A
    // slot stays empty unless its answer pressed Escape.
    std::vector<std::optional<bool>> open_after_escape(answers.size());
    std::vector<std::function<void(QMessageBox&)>> by_box;
    for (size_t i = 0; i < answers.size(); ++i) {
      switch (answers[i]) {
        case Answer::kEscapeThenRetry:
          by_box.push_back([&open_after_escape, i](QMessageBox& box) {
            // Whether the box survived Escape is noted before the retry button is clicked, as that
            // click closes it.
            QTest::keyClick(&box, Qt::Key_Escape);
            open_after_escape[i] = box.isVisible();
            ClickButton(box, Q("再試行(&R)"));
          });
          break;
        case Answer::kOk:
          by_box.push_back([](QMessageBox& box) { ClickButton(box, Q("OK")); });
          break;
        case Answer::kCloseBox:
          by_box.push_back([](QMessageBox& box) { box.close(); });
          break;
      }
    }
    // The timer must be running before act, which returns only after its modal boxes have been
    // answered.
    DialogAnswerer answerer(std::move(by_box));
    act();
    std::vector<SeenDialog> seen;
    // Goes over the boxes that opened, not the answers given. A box too many is therefore reported
    // as well, but has no Escape slot to read.
    for (size_t i = 0; i < answerer.seen.size(); ++i) {
      // The leading colons pick the record with Qt types declared near the top; inside this class
      // the plain name means the scenarios' own type.
      const ::SeenDialog& box = answerer.seen[i];
      SeenDialog d;
      d.title = box.title.toStdString();
      for (const QString& line : box.text.split(QLatin1Char('\n'))) d.lines.push_back(line.toStdString());
      for (const QString& button : box.buttons) d.buttons.push_back(button.toStdString());
      d.default_button = box.default_button.toStdString();
      d.icon = box.icon == QMessageBox::Critical      ? window_scenarios::Icon::kError
               : box.icon == QMessageBox::Information ? window_scenarios::Icon::kInformation
                                                      : window_scenarios::Icon::kOther;
      if (i < open_after_escape.size()) d.open_after_escape = open_after_escape[i];
      seen.push_back(d);
    }
    return seen;
  }

  // Lines wrapped by the pane's width count as one. An empty pane gives one empty line, not an
  // empty list.
  std::vector<std::string> LogLines() override {
    std::vector<std::string> lines;
    for (const QString& line : Log()->toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    return lines;
  }
  void FlushLog() override { window->FlushLog(); }
  // qWait keeps processing events, so the batch timer can fire during the wait; a plain sleep
  // would hold it back.
  void WaitForTheBatchTimer() override { QTest::qWait(100); }
  // Without the test for a maximum above 0, a pane whose text all fits would pass, its value and
  // maximum both being 0.
  bool ScrolledToTheNewestLine() override {
    QScrollBar* bar = Log()->verticalScrollBar();
    return bar->maximum() > 0 && bar->value() == bar->maximum();
  }
  std::optional<int> Ended() override { return app.Ended(); }
  bool Visible() override { return window->isVisible(); }
};

// The scenario holds the steps and checks; this fixture is passed in as the driver that carries
// them out on Qt's widgets.
TEST_P(WindowScenario, Runs) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Qt, WindowScenario, ::testing::ValuesIn(window_scenarios::Scenarios()),
                         window_scenarios::NameOf);

// What the operator left in a field: its text, and the selection from anchor to cursor
// (anchor == cursor: no selection).
struct FieldState {
  QString text;
  int anchor = 0;
  int cursor = 0;
  bool operator==(const FieldState&) const = default;
};

// GoogleTest finds this by its name and the argument's namespace, so a failed comparison prints
// the field's state instead of raw bytes.
void PrintTo(const FieldState& s, std::ostream* os) {
  *os << '"' << s.text.toStdString() << "\" anchor " << s.anchor << " cursor " << s.cursor;
}

// Qt gives the selection's two ends and the cursor, but not the anchor, which is the end where the
// cursor is not. With 1 to 4 selected, a cursor at 1 means anchor 4, and a cursor at 4 means
// anchor 1.
FieldState StateOf(const QLineEdit* edit) {
  const int cursor = edit->cursorPosition();
  int anchor = cursor;
  if (edit->hasSelectedText())
    anchor = cursor == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
  return {edit->text(), anchor, cursor};
}

// The text is decoded at once and stored in the returned function, so the pointer is not needed
// later.
std::function<void(QLineEdit*)> Keys(const char* utf8) {
  return [text = Q(utf8)](QLineEdit* edit) { Type(edit, text); };
}

std::function<void(QLineEdit*)> Key(Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return [=](QLineEdit* edit) {
    for (int i = 0; i < times; ++i) QTest::keyClick(edit, key, modifiers);
  };
}

// Uses the clipboard and Ctrl+V, the way a user's paste arrives, and leaves the text on the
// clipboard.
std::function<void(QLineEdit*)> Paste(const char* utf8) {
  return [text = Q(utf8)](QLineEdit* edit) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  };
}

TEST_F(Window, EditingAFieldKeepsCursorAndSelectionAndTheModelFollows) {
  const struct {
    const char* name;
    FieldState start;
    std::function<void(QLineEdit*)> act;
    FieldState want;
    const char* refused;  // the character the note names; nullptr: nothing refused
  } kCases[] = {
      {"typed in the middle", {Q("/tmp/abc/"), 2, 2}, Keys("Y"), {Q("/tYmp/abc/"), 3, 3}, nullptr},
      {"Home, two to the right, then typed",
       {Q("/tmp/abc/"), 9, 9},
       [](QLineEdit* e) { Key(Qt::Key_Home)(e), Key(Qt::Key_Right, 2)(e), Keys("ソ")(e); },
       {Q("/tソmp/abc/"), 3, 3},
       nullptr},
      {"a character the code page lacks", {Q("/tmp/abc/"), 2, 2}, Keys("é"), {Q("/tmp/abc/"), 2, 2}, "é"},
      {"the euro sign", {Q("/tmp/abc/"), 9, 9}, Keys("€"), {Q("/tmp/abc/"), 9, 9}, "€"},
      {"one outside the basic plane", {Q("/tmp/abc/"), 4, 4}, Keys("😀"), {Q("/tmp/abc/"), 4, 4}, "😀"},
      {"refused over a selection, which stays", {Q("/tmp/abc/"), 1, 4}, Keys("é"), {Q("/tmp/abc/"), 1, 4}, "é"},
      {"the wave dash comes back as the code page gives it",
       {Q("/tmp/abc/"), 2, 2},
       Keys("〜"),
       {Q("/t～mp/abc/"), 3, 3},
       nullptr},
      {"a selection typed over", {Q("/tmp/abc/"), 5, 8}, Keys("ソフト"), {Q("/tmp/ソフト/"), 8, 8}, nullptr},
      {"a selection made backwards",
       {Q("/tmp/abc/"), 4, 4},
       Key(Qt::Key_Left, 2, Qt::ShiftModifier),
       {Q("/tmp/abc/"), 4, 2},
       nullptr},
      {"backspace in the middle", {Q("/tmp/abc/"), 4, 4}, Key(Qt::Key_Backspace), {Q("/tm/abc/"), 3, 3}, nullptr},
      {"delete in the middle", {Q("/tmp/abc/"), 1, 1}, Key(Qt::Key_Delete, 3), {Q("//abc/"), 1, 1}, nullptr},
      {"a paste goes in at the cursor",
       {Q("/tmp/abc/"), 5, 5},
       Paste("ソフト\\"),
       {Q("/tmp/ソフト\\abc/"), 9, 9},
       nullptr},
      {"a paste replaces the selection", {Q("/tmp/abc/"), 8, 5}, Paste("x〜y"), {Q("/tmp/x～y/"), 8, 8}, nullptr},
      {"a paste with one character the code page lacks is refused whole",
       {Q("/tmp/abc/"), 5, 5},
       Paste("新しい€フォルダ"),
       {Q("/tmp/abc/"), 5, 5},
       "€"},
  };
  auto* edit = static_cast<QLineEdit*>(W("Edit1"));
  edit->setFocus();
  QSignalSpy rejected(edit, &QLineEdit::inputRejected);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the model. The assertion below proves that the new text has reached
    // the field before positions are set in it.
    form->Edit1->SetText(Typed(c.start.text));
    ASSERT_EQ(edit->text(), c.start.text);
    // A negative length puts the cursor left of the anchor: anchor 8 and cursor 5 give
    // setSelection(8, -3). A length of 0 only places the cursor.
    edit->setSelection(c.start.anchor, c.start.cursor - c.start.anchor);
    ASSERT_EQ(StateOf(edit), c.start);
    // Drops whatever the setup caused, so the count below belongs to the action alone.
    rejected.clear();

    c.act(edit);

    EXPECT_EQ(StateOf(edit), c.want);
    EXPECT_EQ(Hex(form->Edit1->Text()), Hex(Typed(c.want.text)));  // the model follows the field
    // A refusal is signalled once for the whole action, even for a paste of many characters, and
    // the note names the character at fault.
    if (c.refused) {
      EXPECT_EQ(rejected.count(), 1);
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_TRUE(QToolTip::text().contains(Q(c.refused))) << QToolTip::text().toStdString();
    } else {
      EXPECT_EQ(rejected.count(), 0);
    }
  }
}

// A byte of the model's text that does not decode shows as U+FFFD; editing elsewhere in
// the field keeps that byte as it was.
TEST_F(Window, AnEditBesideAByteThatDoesNotDecodeKeepsThatByte) {
  auto* edit = static_cast<QLineEdit*>(W("Edit4"));
  // The escape ends at A0 because x is no hex digit.
  const AnsiString odd = "/tmp/\xA0x/";  // A0 is no character of the code page
  form->Edit4->SetText(odd);
  ASSERT_TRUE(edit->text().contains(QChar(0xFFFD))) << edit->text().toStdString();
  // A disabled widget ignores key events, so the field is enabled before anything is typed.
  form->Edit4->SetEnabled(true);
  edit->setFocus();
  // Just before the last slash: the field shows 8 characters, so the cursor goes to 7. After the
  // typed character there are 9 and it must stand at 8, again before the slash.
  edit->setCursorPosition(edit->text().size() - 1);
  Type(edit, Q("ソ"));
  EXPECT_EQ(Hex(form->Edit4->Text()), Hex("/tmp/\xA0x" + Sj("ソ") + "/"));
  EXPECT_EQ(edit->cursorPosition(), edit->text().size() - 1);

  // Only what the model holds may stay: U+FFFD pasted anew is refused.
  QGuiApplication::clipboard()->setText(QString(QChar(0xFFFD)) + QString(QChar(0xFFFD)));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Hex(form->Edit4->Text()), Hex("/tmp/\xA0x" + Sj("ソ") + "/"));
}

// Each group's frame, read off a grab of the window: the top line runs through the
// caption's rows and above every control inside, the other three sides stand on the
// group's bounds, and the controls inside sit at their own places below the line.
TEST_F(Window, GroupFramesStandOnTheGroupsBoundsWithTheCaptionOnTheTopLine) {
  const QImage grab = window->grab().toImage();
  ASSERT_EQ(grab.size(), QSize(604, 456));  // one pixel a pixel: the bounds read directly
  const QRgb face = window->palette().color(QPalette::Window).rgb();
  const QRgb shadow = window->palette().color(QPalette::Dark).rgb();
  // Anything that is not the window's face colour counts, so blended edges of letters are ink too.
  const auto ink = [&](int x, int y) { return grab.pixel(x, y) != face; };

  const struct {
    const char* name;
    std::vector<const char*> inside;
  } kGroups[] = {
      {"GroupBox3", {"CheckBox1", "Panel1", "Panel2"}},
      {"GroupBox1", {"CheckBox2", "Label4", "Edit4"}},
      {"GroupBox2", {"CheckBox3", "Label2", "Edit2"}},
  };
  for (const auto& g : kGroups) {
    SCOPED_TRACE(g.name);
    const ui::Bounds& b = form->Find(g.name)->GetBounds();
    const int right = b.left + b.width - 2;  // the shadow's right side; the highlight is outside it
    const int bottom = b.top + b.height - 2;
    // The top line, found at the frame's right end, away from the caption.
    int line = -1;
    // Goes down one column, two pixels in from the shadow's right side, and stops at the first
    // shadow pixel. If there is none, line stays -1 and the assertion ends the test before it is
    // used as a row.
    for (int y = b.top; y < b.top + b.height && line < 0; ++y)
      if (grab.pixel(right - 2, y) == shadow) line = y;
    ASSERT_GT(line, b.top);
    // Every third pixel is enough to follow a side and keeps the number of checks small.
    for (int x = b.left; x <= right; x += 3) {
      if (x >= b.left + 6 && x <= b.left + 120) continue;  // the caption's stretch of the line
      EXPECT_EQ(grab.pixel(x, line), shadow) << "top line at x " << x;
    }
    for (int y = line; y <= bottom; y += 3) {
      EXPECT_EQ(grab.pixel(b.left, y), shadow) << "left side at y " << y;
      EXPECT_EQ(grab.pixel(right, y), shadow) << "right side at y " << y;
    }
    for (int x = b.left; x <= right; x += 3) EXPECT_EQ(grab.pixel(x, bottom), shadow) << "bottom at x " << x;

    // The caption's ink, left on the top line: rows above and below the line.
    int caption_top = -1, caption_bottom = -1;
    // The line's row and the highlight row under it are left out, or the frame itself would count
    // as ink of the caption. The first row with ink becomes the top, the last one the bottom.
    for (int y = b.top; y < line + 12; ++y)
      for (int x = b.left + 8; x < b.left + 60; ++x)
        if (y != line && y != line + 1 && ink(x, y)) {
          if (caption_top < 0) caption_top = y;
          caption_bottom = y;
        }
    // With no ink at all, caption_top is still -1, which fails here for a group inside the window.
    EXPECT_GE(caption_top, b.top);
    EXPECT_LT(caption_top, line);
    EXPECT_GT(caption_bottom, line + 1);

    for (const char* child : g.inside) {
      SCOPED_TRACE(child);
      QWidget* w = W(child);
      const ui::Bounds& c = form->Find(child)->GetBounds();
      EXPECT_EQ(w->parentWidget(), W(g.name));
      EXPECT_EQ(w->pos(), QPoint(c.left, c.top));
      EXPECT_EQ(w->width(), c.width);
      // A child's bounds count from its group, so the group's top is added to compare with a row
      // of the grab. The two checks that follow stay in the group's own coordinates and need no
      // such shift.
      EXPECT_GT(b.top + c.top, line + 1);  // below the top line and its highlight
      EXPECT_LT(w->geometry().right(), b.width - 2);
      EXPECT_LT(w->geometry().bottom(), b.height - 2);
    }
  }
}

// The last column with ink of text drawn in font from the left edge; -1 for none.
int InkRight(const QFont& font, const QString& text) {
  // Text past 400 columns or 40 rows would be cut off and not seen, so this suits short captions
  // only.
  QImage image(400, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 0, 400, 40), Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  int right = -1;
  // Each row is searched only to the right of the best column so far, since nothing further left
  // can change the result.
  for (int y = 0; y < image.height(); ++y)
    for (int x = right + 1; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) right = x;
  return right;
}

TEST_F(Window, EveryCaptionFitsItsControlsDesignedBounds) {
  const QFont form_font = window->font();
  for (const auto& control : form->Controls()) {
    const ui::Kind kind = control->kind();
    if (kind != ui::Kind::kLabel && kind != ui::Kind::kCheckBox && kind != ui::Kind::kButton) continue;
    SCOPED_TRACE(control->Name());
    QWidget* w = W(control->Name().c_str());
    const ui::Bounds& b = control->GetBounds();
    EXPECT_EQ(w->pos(), QPoint(b.left, b.top));
    EXPECT_EQ(w->width(), b.width);
    QString text;
    // A label or button may use its whole width. A check box loses the part taken by its
    // indicator, so its room is the style's contents rectangle.
    int room = b.width;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      // The substitute's line may be a pixel taller than the designed height.
      EXPECT_GE(w->height(), b.height);
      EXPECT_LE(w->height(), b.height + 1);
    } else {
      EXPECT_EQ(w->height(), b.height);
      if (auto* box = qobject_cast<QCheckBox*>(w)) {
        text = box->text();
        QStyleOptionButton option;
        option.initFrom(box);
        room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
      } else {
        text = static_cast<QPushButton*>(w)->text();
      }
    }
    const QFont font = w->font();
    // Both measures are needed: a glyph's ink can reach past its advance. InkRight counts columns
    // from 0, so the last one that fits is room - 1.
    EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room);
    EXPECT_LT(InkRight(font, text), room);
    // Same face and size; only a caption that would not fit is condensed.
    EXPECT_EQ(font.family(), form_font.family());
    // A control with no font name of its own uses the form's 12 pixels.
    EXPECT_EQ(font.pixelSize(), control->Font().name.empty() ? 12 : control->Font().height);
    // A copy with the stretch taken off gives the caption's natural width. The last check works
    // both ways: a caption that fits must not be condensed, and one that does not fit must be.
    QFont full = font;
    full.setStretch(QFont::AnyStretch);
    const bool fits_unstretched = QFontMetrics(full).horizontalAdvance(text) <= room;
    EXPECT_EQ(font.stretch() == QFont::AnyStretch, fits_unstretched);
  }
  // The title: condensed, whole, beside the log pane and inside the window.
  const QWidget* title = W("Label5");
  EXPECT_LT(title->font().stretch(), 100);
  EXPECT_GT(title->font().stretch(), 90);
  EXPECT_TRUE(title->font().bold());
  EXPECT_GT(title->x(), W("Memo1")->geometry().right());
  EXPECT_LE(title->geometry().right(), window->width() - 1);
}

TEST_F(Window, GrabsTheWindowForAPersonToLookAt) {
  ClickIndicator(W("CheckBox1"));
  ClickIndicator(W("CheckBox4"));
  ClickIndicator(W("CheckBox2"));
  // The three texts cover half-width katakana with backslashes, a line long enough to wrap, and a
  // short line after it.
  form->AllTracePuts(Sj("ﾌｫﾙﾀﾞC:\\PELLUX\\MES\\を作ります"));
  form->AllTracePuts(
      Sj("ボード一覧を読み込みました。とても長い行は枠の幅で折り返して表示されます。とても長い行は枠の幅で折り返して表"
         "示されます。"));
  form->AllTracePuts(Sj("雑談のコンバート開始"));
  // Log lines wait for the batch timer, so without the flush the picture could miss them.
  window->FlushLog();
  // The folder is set by the build and must exist already, because saving does not create it.
  const QString path = QStringLiteral(ORVANE_QT_PNG_DIR "/main_window.png");
  ASSERT_TRUE(window->grab().save(path));
  QImage saved(path);
  // A grab is in device pixels, so a screen with ratio 2 gives 1208 by 912.
  EXPECT_EQ(saved.size(), QSize(604, 456) * window->devicePixelRatio());
}

}  // namespace
