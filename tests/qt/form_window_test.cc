// The Qt window under the offscreen platform: real widgets, real clicks and key events,
// dialogs answered as they open.
#include "ui/qt/form_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "app/main_form.h"
#include "app/recording_steps.h"
#include "platform/errors.h"
#include "ui/qt/qt_application.h"

// Under LeakSanitizer: fontconfig keeps patterns that Qt's font matching made, past the
// program's end; they are not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Makes the one QApplication of the process on the first call; later calls find the static pointer
// set and only return true. argc, name and argv are static because QApplication keeps references
// to them for its whole life. The name in argv[0] also becomes the application name, which the
// error box test expects as a title.
bool StartQt() {
  static int argc = 1;
  static char name[] = "qt_tests";
  static char* argv[] = {name, nullptr};
  // The platform has to be chosen before QApplication is constructed. A value already in the
  // environment wins, so the tests can also be run on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* qt = new QApplication(argc, argv);  // lives to the end of the process
  return qt != nullptr;
}

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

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
  // A modal box runs its own event loop inside the call that opened it, so the test's code stands
  // still while it is open. The timer still fires in that nested loop, and that is how the answers
  // get in. An answerer must therefore exist before the click that may open a box.
  explicit DialogAnswerer(std::vector<std::function<void(QMessageBox&)>> answers) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  std::vector<SeenDialog> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer keeps ticking while an answered box is still closing, or while an answer itself
    // handles events; comparing with current_ keeps one box from using up two answers. As a
    // QPointer, current_ turns null when its box is destroyed, so a later box at the same address
    // still counts as new.
    if (box == nullptr || !box->isVisible() || box == current_) return;
    current_ = box;
    SeenDialog d{box->windowTitle(), box->text(), box->icon(), {}, {}};
    for (QAbstractButton* b : box->buttons()) d.buttons << b->text();
    if (box->defaultButton()) d.default_button = box->defaultButton()->text();
    // Copied before the answer runs, since the box may be gone afterwards. The position in seen is
    // also the index of the answer: the second box gets answers_[1].
    seen.push_back(d);
    const size_t i = seen.size() - 1;
    if (i < answers_.size())
      answers_[i](*box);
    else
      box->close();
  }

  std::vector<std::function<void(QMessageBox&)>> answers_;
  QPointer<QMessageBox> current_;
  QTimer timer_;
};

// The text must match in full, with the mnemonic mark, as in "再試行(&R)". Without a match nothing is
// clicked and the box stays open.
void ClickButton(QMessageBox& box, const QString& text) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == text) QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks the middle of the check mark's square, as the style places it. A plain mouseClick goes to
// the middle of the widget, which can lie outside the part that reacts when the widget is wider
// than its caption. The ASSERT leaves only this helper, not the test that called it.
void ClickIndicator(QWidget* widget) {
  auto* box = qobject_cast<QCheckBox*>(widget);
  ASSERT_NE(box, nullptr);
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// One key event per character: QTest::keyClicks takes ASCII only.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // The key code is unknown on purpose: a line edit inserts the text the event carries. The
    // events go straight to the widget, so no window system or input method takes part.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Each test gets a fresh form, a window on it, and steps that write to journal instead of
// converting. Tests click widgets, then compare the model, the journal, the dialogs seen and what
// app says of the program's end.
class Window : public ::testing::Test {
 protected:
  Window() {
    // Comes before the form is made, because Edit1 is expected to start out with this folder.
    platform::SetProgramFolder(home.Ansi());
    // The form calls this factory and owns the steps it returns. The raw pointer in steps only
    // lets a test set boards and hooks, and is valid as long as the form holds the object.
    form = std::make_unique<TForm1>(app, [this](TForm1& f) {
      auto made = std::make_unique<RecordingSteps>(f, journal);
      steps = made.get();
      return made;
    });
    window = std::make_unique<ui::qt::FormWindow>(*form, app);
    window->show();
    // Clicks and geometry need a window that is really up. EXPECT is used because ASSERT returns
    // from the function, which a constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The window was built on the form and the app, so it has to go before them.
  ~Window() override { window.reset(); }

  QWidget* W(const char* name) const { return window->WidgetOf(name); }
  QPlainTextEdit* Log() const { return static_cast<QPlainTextEdit*>(W("Memo1")); }

  // Must remain the first member: members are initialised in the order they are declared, and Qt
  // objects below need the QApplication to exist.
  bool qt_started = StartQt();
  TempDir home;
  ui::qt::QtApplication app;
  // Declared before form, so it is destroyed after the steps that were given it.
  std::vector<std::string> journal;
  RecordingSteps* steps = nullptr;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<ui::qt::FormWindow> window;
};

TEST_F(Window, WidgetsStandWhereTheModelPutsThem) {
  EXPECT_EQ(window->size(), QSize(604, 456));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // cannot be resized
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(window->windowTitle(), Q("ORVANE→PELLUX コンバータ Ver2.2b"));
  EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));

  // Geometry is relative to the parent widget; a null parent stands for the window itself.
  const struct {
    const char* name;
    const char* parent;
    QRect geometry;
  } kCases[] = {
      {"Memo1", nullptr, {0, 0, 433, 254}},      {"Button1", nullptr, {440, 192, 161, 57}},
      {"GroupBox3", nullptr, {0, 280, 601, 57}}, {"Panel1", "GroupBox3", {157, 10, 153, 41}},
      {"CheckBox4", "Panel1", {4, 2, 133, 17}},  {"Edit5", "Panel2", {58, 18, 167, 20}},
      {"Edit2", "GroupBox2", {81, 29, 512, 20}}, {"Label4", "GroupBox1", {6, 34, 66, 12}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QWidget* w = W(c.name);
    ASSERT_NE(w, nullptr);
    if (qobject_cast<QLabel*>(w)) {
      // A label keeps its place and grows to show its whole caption.
      EXPECT_EQ(w->pos(), c.geometry.topLeft());
      EXPECT_GE(w->width(), c.geometry.width());
      EXPECT_GE(w->height(), c.geometry.height());
      EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(static_cast<QLabel*>(w)->text()));
    } else {
      EXPECT_EQ(w->geometry(), c.geometry);
    }
    EXPECT_EQ(w->parentWidget(), c.parent ? W(c.parent) : window.get());
  }
  // The title label would cross the window's edge: it moves left to show it whole.
  QWidget* title = W("Label5");
  // QRect::right() is left + width - 1, so 603 is the last column inside a window 604 wide.
  EXPECT_LE(title->geometry().right(), 603);
  EXPECT_LE(title->x(), 435);
  EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(static_cast<QLabel*>(title)->text()));
  EXPECT_EQ(static_cast<QGroupBox*>(W("GroupBox1"))->title(), Q("メッセージボード"));
  EXPECT_EQ(static_cast<QCheckBox*>(W("CheckBox6"))->text(), Q("ﾌｧｲﾙﾎﾞｰﾄﾞ99化ｼｽﾃﾑ"));
  EXPECT_EQ(static_cast<QPushButton*>(W("Button1"))->text(), Q("開　始"));
  EXPECT_EQ(static_cast<QLineEdit*>(W("Edit1"))->text(), QString::fromUtf8(home.Native()));
  EXPECT_EQ(W("Edit1")->toolTip(), Q("PELLUX本体の存在するフォルダ名を入れて下さい。末尾に「\\」を忘れなく。"));
  EXPECT_EQ(W("Memo1")->toolTip(), Q("変換の進行状況を表示します。"));
  // With no check box ticked there is nothing to convert, so Start is disabled.
  EXPECT_FALSE(W("Button1")->isEnabled());
  EXPECT_FALSE(W("Label4")->isEnabled());
  EXPECT_TRUE(W("CheckBox1")->isEnabled());

  EXPECT_EQ(window->font().family(), Q("ＭＳ Ｐゴシック"));
  EXPECT_EQ(window->font().pixelSize(), 12);
  EXPECT_EQ(W("Label3")->font().pixelSize(), 12);
  EXPECT_EQ(W("Label5")->font().pixelSize(), 13);
  EXPECT_TRUE(W("Label5")->font().bold());
  EXPECT_TRUE(QFont::substitutes(Q("ＭＳ Ｐゴシック")).contains(Q("IPAPGothic"), Qt::CaseInsensitive));
  // font() gives the family asked for, even if it is not installed; QFontInfo gives the one really
  // used. Either the named font or its substitute will do.
  const QString shown = QFontInfo(W("CheckBox1")->font()).family();
  EXPECT_TRUE(shown == Q("ＭＳ Ｐゴシック") || shown == Q("IPAPGothic")) << shown.toStdString();

  auto* log = Log();
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Window, TabFollowsTheModelsOrderThroughGroupsAndPanels) {
  const std::vector<std::string> want = {"Memo1",     "Button1",   "Edit4", "CheckBox2", "Edit2", "CheckBox3", "Edit1",
                                         "CheckBox1", "CheckBox4", "Edit3", "CheckBox5", "Edit5", "CheckBox6"};
  // The focus chain also runs through widgets that are not in the list. The map picks out the 13
  // expected ones and passes over the rest.
  std::map<QWidget*, std::string> named;
  for (const std::string& name : want) named[W(name.c_str())] = name;
  std::vector<std::string> chain;
  QWidget* w = W("Memo1");
  do {
    if (named.count(w)) chain.push_back(named[w]);
    w = w->nextInFocusChain();
  } while (w != W("Memo1") && chain.size() < want.size());
  EXPECT_EQ(chain, want);
}

// Checks both directions: the click must change the model's check box as well as the widget, and
// the model's enabling must come back to the widgets. The second click must undo all of it.
TEST_F(Window, ClickingCheckBox2EnablesTheMessageFolderAndStart) {
  ClickIndicator(W("CheckBox2"));
  EXPECT_TRUE(form->CheckBox2->Checked());
  EXPECT_TRUE(static_cast<QCheckBox*>(W("CheckBox2"))->isChecked());
  for (const char* name : {"Edit4", "Label4", "Button1"}) EXPECT_TRUE(W(name)->isEnabled()) << name;
  EXPECT_FALSE(W("Edit2")->isEnabled());

  ClickIndicator(W("CheckBox2"));
  EXPECT_FALSE(form->CheckBox2->Checked());
  EXPECT_FALSE(static_cast<QCheckBox*>(W("CheckBox2"))->isChecked());
  for (const char* name : {"Edit4", "Label4", "Button1"}) EXPECT_FALSE(W(name)->isEnabled()) << name;
}

TEST_F(Window, TypedTextReachesTheModelInTheCodePage) {
  auto* edit = static_cast<QLineEdit*>(W("Edit1"));
  edit->setFocus();
  // The first typed character then replaces the folder the field starts with.
  edit->selectAll();
  Type(edit, Q("D:\\ソフト\\€"));
  EXPECT_EQ(Hex(form->Edit1->Text()), Hex(Sj("D:\\ソフト\\") + "?"));  // the euro sign has no place in it
  // The widget shows the question mark too: it displays what the model kept, not what was typed.
  EXPECT_EQ(edit->text(), Q("D:\\ソフト\\?"));
}

TEST_F(Window, TheFolderFailureIsAnsweredRetryAndTheRunGoesOn) {
  ClickIndicator(W("CheckBox2"));
  form->Edit1->SetText(Sj(home.Native() + "missing/"));  // MES\ cannot be made under it
  // One board on the list gives the one MESconv entry in the journal below.
  steps->message_boards = {{1, "雑談"}};
  bool open_after_escape = false;
  DialogAnswerer answerer({
      [&](QMessageBox& box) {
        // Escape must not dismiss this box. Whether it is still open is noted before the button is
        // clicked.
        QTest::keyClick(&box, Qt::Key_Escape);
        open_after_escape = box.isVisible();
        ClickButton(box, Q("再試行(&R)"));
      },
      [](QMessageBox& box) { ClickButton(box, Q("OK")); },
  });

  // The whole run, dialogs included, happens inside this click, so everything below can be checked
  // without waiting.
  QTest::mouseClick(W("Button1"), Qt::LeftButton);

  // An ASSERT, since the lines below index both entries. One failure box and one closing box also
  // show that the folder is not tried again after the button, although it still does not exist.
  ASSERT_EQ(answerer.seen.size(), 2u);
  const SeenDialog& failure = answerer.seen[0];
  EXPECT_EQ(failure.title, Q("エラー"));
  EXPECT_EQ(failure.icon, QMessageBox::Critical);
  EXPECT_EQ(failure.buttons, QStringList{Q("再試行(&R)")});
  EXPECT_EQ(failure.default_button, Q("再試行(&R)"));
  EXPECT_EQ(failure.text,
            QString::fromUtf8("フォルダ" + home.Native() + "missing/MES\\\nの作成に失敗しました。\n" +
                              "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。"));
  EXPECT_TRUE(open_after_escape);
  const SeenDialog& closing = answerer.seen[1];
  EXPECT_EQ(closing.title, Q("情報"));
  EXPECT_EQ(closing.icon, QMessageBox::Information);
  EXPECT_EQ(closing.buttons, QStringList{Q("OK")});
  EXPECT_EQ(closing.text, Q("変換作業を終了しました。"));

  EXPECT_EQ(journal,
            (std::vector<std::string>{"MESBLconv " + home.Native(),
                                      "MESconv 1 " + home.Native() + " into " + home.Native() + "missing/MES\\",
                                      "MBoardM " + home.Native() + "missing/"}));
  // The pane shows the run's lines below its first empty line; Start is back.
  EXPECT_EQ(Log()->toPlainText(),
            QString::fromUtf8("\nﾌｫﾙﾀﾞ" + home.Native() + "missing/MES\\を作ります\n雑談のコンバート開始"));
  EXPECT_TRUE(W("Button1")->isEnabled());
  EXPECT_FALSE(app.Ended());
}

TEST_F(Window, ClosingTheFolderFailureBoxEndsTheProgram) {
  ClickIndicator(W("CheckBox2"));
  // The folder to be made exists already, which also counts as a failure and opens the box.
  home.MakeDir("MES");
  DialogAnswerer answerer({[](QMessageBox& box) { box.close(); }});

  QTest::mouseClick(W("Button1"), Qt::LeftButton);

  EXPECT_EQ(answerer.seen.size(), 1u);
  // Status 3 marks the end by way of this box; closing the window ends with 0.
  EXPECT_EQ(app.Ended(), std::optional<int>(3));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(journal.empty());  // MESBLconv never ran
}

TEST_F(Window, ClosingTheWindowDuringARunLetsItFinishThenEnds) {
  ClickIndicator(W("CheckBox2"));
  // The hook is called from inside the step, so the window closes while the run is under way.
  // MBoardM in the journal shows that the run still went to its end.
  steps->on_call = [this](const std::string& step) {
    if (step == "MESBLconv") window->close();
  };
  // With no answers, a box that stayed open would be closed and recorded, and the check on seen
  // would fail.
  DialogAnswerer answerer({});

  QTest::mouseClick(W("Button1"), Qt::LeftButton);

  EXPECT_TRUE(answerer.seen.empty());  // the closing box was dismissed at once
  EXPECT_EQ(journal, (std::vector<std::string>{"MESBLconv " + home.Native(), "MBoardM " + home.Native()}));
  EXPECT_EQ(app.Ended(), std::optional<int>(0));
}

TEST_F(Window, AnErrorIsShownInTheErrorBoxAndTheInputsStayDisabled) {
  ClickIndicator(W("CheckBox2"));
  steps->on_call = [](const std::string& step) {
    if (step == "MESBLconv") throw platform::InOutError(Sj("BOARDS.CFG: 読めません"));
  };
  DialogAnswerer answerer({[](QMessageBox& box) { ClickButton(box, Q("OK")); }});

  QTest::mouseClick(W("Button1"), Qt::LeftButton);

  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, Q("qt_tests"));  // the application's name
  EXPECT_EQ(answerer.seen[0].icon, QMessageBox::Critical);
  EXPECT_EQ(answerer.seen[0].text, Q("BOARDS.CFG: 読めません"));
  EXPECT_EQ(answerer.seen[0].buttons, QStringList{Q("OK")});
  // The run disabled these and the error leaves them so, unlike a finished run, after which Start
  // is enabled again.
  for (const char* name : {"Button1", "CheckBox1", "CheckBox2", "CheckBox6", "Edit1", "Edit4"})
    EXPECT_FALSE(W(name)->isEnabled()) << name;
  EXPECT_FALSE(app.Ended());
}

TEST_F(Window, TheLogPaneShowsAppendedLinesInBatches) {
  for (int i = 1; i <= 1500; ++i) form->AllTracePuts("line " + std::to_string(i) + (i % 100 == 50 ? "\r\nmore" : ""));
  // An empty document has one block. The loop above does not return to the event loop, so the
  // batch timer had no chance to fire.
  EXPECT_EQ(Log()->document()->blockCount(), 1);  // nothing shown until the batch is flushed

  window->FlushLog();
  QStringList want;
  // The expected text is taken from the model's lines, so the pane is held to what the memo kept.
  for (const AnsiString& line : form->Memo1->Lines()) want << QString::fromStdString(line);
  EXPECT_EQ(Log()->toPlainText(), want.join(QLatin1Char('\n')));
  EXPECT_EQ(want.last(), Q("line 1500"));
  QScrollBar* bar = Log()->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());  // newest line in view

  // The pane must end up with the new line alone, so the clearing has to reach it along with the
  // append.
  form->Memo1->Clear();
  form->AllTracePuts(Sj("ソフトのコンバート開始"));
  QTest::qWait(100);  // the batch timer shows it without a flush
  EXPECT_EQ(Log()->toPlainText(), Q("ソフトのコンバート開始"));
}

TEST_F(Window, GrabsTheWindowForAPersonToLookAt) {
  ClickIndicator(W("CheckBox1"));
  ClickIndicator(W("CheckBox4"));
  ClickIndicator(W("CheckBox2"));
  form->AllTracePuts(Sj("ﾌｫﾙﾀﾞC:\\PELLUX\\MES\\を作ります"));
  form->AllTracePuts(
      Sj("ボード一覧を読み込みました。とても長い行は枠の幅で折り返して表示されます。とても長い行は枠の幅で折り返して表"
         "示されます。"));
  form->AllTracePuts(Sj("雑談のコンバート開始"));
  window->FlushLog();
  // ORVANE_QT_PNG_DIR is joined as a string literal, so the build must define it as one. The
  // folder has to exist, or the save fails.
  const QString path = QStringLiteral(ORVANE_QT_PNG_DIR "/main_window.png");
  ASSERT_TRUE(window->grab().save(path));
  QImage saved(path);
  // A grab is measured in device pixels: at a ratio of 2 the picture is 1208 by 912.
  EXPECT_EQ(saved.size(), QSize(604, 456) * window->devicePixelRatio());
}

}  // namespace
