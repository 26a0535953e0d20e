/*
 * Runs Qt's event loop for the shared application class and shows its modal message boxes.
 * ProcessMessages handles pending events, with since_pump_ holding back calls that come too soon
 * after the last pump. Flushing the log and hiding go to window_, and do nothing while none is
 * set.
 */
#include "ui/qt/qt_application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "ui/dialog_text.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

constexpr int kPumpIntervalMs = 4;

// A message box that the close box dismisses without choosing its one button and that
// Escape leaves open (QMessageBox would press a single button for either).
class RetryBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool closed_by_close_box = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    closed_by_close_box = true;
    // Goes past QMessageBox's handler straight to QDialog's, so the close is not turned into a
    // button press that AskRetry would read as a retry.
    event->accept();
    QDialog::closeEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

void ShowOk(QMessageBox::Icon icon, const QString& title, const AnsiString& text) {
  QMessageBox box(icon, title, DialogText(text), QMessageBox::NoButton);
  // Plain text, so a message that looks like HTML is shown as written.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(box.addButton(QString::fromUtf8(kOkButton), QMessageBox::AcceptRole));
  box.exec();
}

}  // namespace

QtApplication::QtApplication() {
  // The window's close box is handled by the window itself, also during a run.
  QApplication::setQuitOnLastWindowClosed(false);
  // elapsed() is defined only for a started timer, and ProcessMessages reads it before its own
  // restart.
  since_pump_.start();
}

void QtApplication::ProcessMessages() {
  if (since_pump_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  // Restarted after the events are handled, so time spent in handlers does not count: a pump that
  // ends at 10 ms allows the next from 14 ms.
  since_pump_.restart();
}

void QtApplication::FlushLog() {
  if (window_) window_->FlushLog();
}

bool QtApplication::AskRetry(const AnsiString& text) {
  RetryBox box(QMessageBox::Critical, QString::fromUtf8(kRetryTitle), DialogText(text), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QPushButton* retry = box.addButton(QString::fromUtf8(kRetryButton), QMessageBox::AcceptRole);
  box.setDefaultButton(retry);
  box.exec();
  return !box.closed_by_close_box && box.clickedButton() == retry;
}

void QtApplication::ShowInformationBox(const AnsiString& text) {
  ShowOk(QMessageBox::Information, QString::fromUtf8(kInformationTitle), text);
}

void QtApplication::ShowErrorMessage(const AnsiString& text) {
  ShowOk(QMessageBox::Critical, QCoreApplication::applicationName(), text);
}

void QtApplication::HideWindow() {
  if (window_) window_->hide();
}

int QtApplication::RunLoop() { return QApplication::exec(); }

void QtApplication::QuitLoop(int exit_code) { QCoreApplication::exit(exit_code); }

}  // namespace ui::qt
