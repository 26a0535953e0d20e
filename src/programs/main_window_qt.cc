// orvane2pellux: the converter's window. Looks at no command-line argument.
#include <QApplication>

#include "app/main_form.h"
#include "programs/program_steps.h"
#include "platform/process.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_application.h"

int main(int argc, char** argv) {
  platform::PrepareProcess();  // a full disk is an error the run reports, not the end
  QApplication qt(argc, argv);
  ui::qt::QtApplication app;
  TForm1 form(app, &ProgramSteps::Make);
  ui::qt::FormWindow window(form, app);
  window.show();
  return app.Exec();
}
