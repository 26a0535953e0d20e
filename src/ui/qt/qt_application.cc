#include "ui/qt/qt_application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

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

}  // namespace

QtApplication::QtApplication() {
  // The window's close box is handled by the window itself, also during a run.
  QApplication::setQuitOnLastWindowClosed(false);
  since_pump_.start();
}

void QtApplication::ProcessMessages() {
  if (since_pump_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  since_pump_.restart();
}

DialogResult QtApplication::ShowRetryError(const AnsiString& text) {
  if (window_) window_->FlushLog();
  if (close_requested_) return DialogResult::kCancelled;
  RetryBox box(QMessageBox::Critical, QStringLiteral("エラー"), DialogText(text), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QPushButton* retry = box.addButton(QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole);
  box.setDefaultButton(retry);
  box.exec();
  const bool retried = !box.closed_by_close_box && box.clickedButton() == retry;
  return retried ? DialogResult::kRetry : DialogResult::kCancelled;
}

DialogResult QtApplication::ShowInformation(const AnsiString& text) {
  if (window_) window_->FlushLog();
  if (close_requested_) return DialogResult::kCancelled;
  QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), DialogText(text), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
  return DialogResult::kOk;
}

void QtApplication::ShowErrorBox(const AnsiString& text) {
  if (window_) window_->FlushLog();
  if (ended_) return;
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), DialogText(text), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
}

void QtApplication::Dispatch(const std::function<void()>& click) {
  if (ended_) return;
  ++running_;
  try {
    click();
  } catch (const ProgramTerminated& end) {
    --running_;
    End(end.exit_code);
    return;
  }
  --running_;
  if (window_) window_->FlushLog();
  if (running_ == 0 && close_requested_) End(0);
}

void QtApplication::End(int exit_code) {
  ended_ = exit_code;
  if (window_) window_->hide();
  // Only a running loop is told: Qt keeps a quit asked for outside one and would end
  // every later dialog at once with it.
  if (in_exec_) QCoreApplication::exit(exit_code);
}

int QtApplication::Exec() {
  if (ended_) return *ended_;
  in_exec_ = true;
  const int code = QApplication::exec();
  in_exec_ = false;
  return ended_.value_or(code);
}

}  // namespace ui::qt
