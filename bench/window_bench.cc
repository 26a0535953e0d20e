// window-bench: the converter's own Qt window doing a run as an operator would do it,
// timed, for comparison with orvane2pellux-cli on the same data. It ticks the steps
// asked for through the form (as a click on the box does), fills the folder fields,
// presses Start on the real button and answers the closing box when it appears; the log
// pane shows and repaints as in the program. Run it with QT_QPA_PLATFORM=offscreen
// where there is no screen.
//
//   window-bench --home DIR --target DIR [--members] [--messages DIR] [--files DIR]
//
// Prints "seconds <wall time from the click on Start to the closing box>" and
// "log_lines <lines in the log pane at the end>". Exit 0 when the closing box
// appeared, 1 otherwise (an error box, a folder-failure dialog or the program's end).
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/main_form.h"
#include "platform/codepage.h"
#include "platform/file_services.h"
#include "programs/program_steps.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_application.h"

namespace {

AnsiString Folder(std::string_view utf8) {
  std::string f(utf8);
  if (f.empty() || f.back() != '/') f += '/';
  return platform::Ansi(f);
}

int Usage() {
  std::fputs("usage: window-bench --home DIR --target DIR [--members] [--messages DIR] [--files DIR]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  std::string home, target, messages, files;
  bool members = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--members") {
      members = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--home") {
      home = value;
    } else if (arg == "--target") {
      target = value;
    } else if (arg == "--messages") {
      messages = value;
    } else if (arg == "--files") {
      files = value;
    } else {
      return Usage();
    }
  }
  if (home.empty() || target.empty() || (!members && messages.empty() && files.empty())) return Usage();

  platform::SetProgramFolder(Folder(home));
  ui::qt::QtApplication app;
  TForm1 form(app, &ProgramSteps::Make);
  ui::qt::FormWindow window(form, app);
  window.show();
  QApplication::processEvents();

  // What a click on a box and typing into a field do.
  auto tick = [&](ui::CheckBox* box) { app.Dispatch([&] { app.ClickCheckBox(*box); }); };
  form.Edit1->SetText(Folder(target));
  if (members) tick(form.CheckBox1);
  if (!messages.empty()) {
    tick(form.CheckBox2);
    form.Edit4->SetText(Folder(messages));
  }
  if (!files.empty()) {
    tick(form.CheckBox3);
    form.Edit2->SetText(Folder(files));
  }
  QApplication::processEvents();

  // The closing box ends the measurement; any other dialog is a failed run.
  QElapsedTimer clock;
  double seconds = -1;
  bool closing_box = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (seconds < 0) seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    closing_box = box->icon() == QMessageBox::Information;
    if (!closing_box) std::fprintf(stderr, "window-bench: %s\n", box->text().toUtf8().constData());
    box->done(0);
  });
  answer.start(5);

  auto* start = qobject_cast<QPushButton*>(window.WidgetOf("Button1"));
  if (start == nullptr || !start->isEnabled()) {
    std::fputs("window-bench: Start is not enabled\n", stderr);
    return 1;
  }
  clock.start();
  start->click();  // returns when the run and its closing box are done
  if (seconds < 0) seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  std::printf("seconds %.3f\nlog_lines %zu\n", seconds, form.Memo1->Lines().size());
  return closing_box && !app.Ended() ? 0 : 1;
}
