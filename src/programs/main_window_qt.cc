// orvane2pellux: the converter's window. Takes one option of its own, --home DIR: the
// folder IDS.BBS is read from and the notes are written in (default: the program's own
// folder). The installed launcher gives it the current folder.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/main_form.h"
#include "platform/codepage.h"
#include "platform/file_services.h"
#include "platform/process.h"
#include "platform/translate.h"
#include "programs/program_steps.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_application.h"

namespace {

const char kUsage[] =
    N_("usage: orvane2pellux [--home DIR]\n"
       "Opens the converter's window. --home DIR: the folder IDS.BBS is read from and the\n"
       "notes are written in (default: the folder of the program).\n");

// The home folder from the arguments Qt left: nullopt when none is given; exits on bad usage.
std::optional<std::string> HomeArgument(int argc, char** argv) {
  std::optional<std::string> home;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(_(kUsage), stdout);
      std::exit(0);
    }
    if (arg == "--home" && i + 1 < argc) {
      home = argv[++i];
    } else if (arg.rfind("--home=", 0) == 0) {
      home = arg.substr(7);
    } else {
      std::fprintf(stderr, "orvane2pellux: %s '%s'\n%s", _("unexpected argument"), arg.c_str(), _(kUsage));
      std::exit(2);
    }
  }
  return home;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareProcess();  // a full disk is an error the run reports, not the end
  QApplication qt(argc, argv);
  if (const std::optional<std::string> home = HomeArgument(argc, argv)) {
    const QFileInfo folder(QString::fromStdString(*home));
    std::optional<AnsiString> text = platform::Utf8ToCp932((folder.absoluteFilePath() + "/").toStdString());
    if (!folder.isDir() || !text) {
      std::fprintf(stderr, "orvane2pellux: --home %s: %s\n", home->c_str(),
                   folder.isDir() ? _("code page 932 cannot hold this name") : _("no such folder"));
      return 2;
    }
    platform::SetProgramFolder(*text);
  }
  ui::qt::QtApplication app;
  TForm1 form(app, &ProgramSteps::Make);
  ui::qt::FormWindow window(form, app);
  window.show();
  return app.Exec();
}
