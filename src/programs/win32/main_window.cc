// orvane2pellux.exe: the converter's native window. Looks at no command-line argument.
// The Win32 types of the entry point come with the window's own header.
#include "app/main_form.h"
#include "platform/process.h"
#include "programs/program_steps.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  platform::PrepareProcess();
  ui::win32::Win32Application app(instance);
  TForm1 form(app, &ProgramSteps::Make);
  ui::win32::FormWindow window(form, app);
  window.Show(show_command);
  return app.Exec();
}
