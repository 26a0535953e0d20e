#pragma once
// The application object: event processing on request, the standard message dialogs,
// the error box for a failure that leaves a click handler, and the program's end.
#include "platform/ansi_string.h"
#include "ui/controls.h"

namespace ui {

// Raised by Application::Terminate: the program ends at once. Nothing in the program
// catches it but the click dispatch, which hands it to the front end. It is not a
// std::exception, so no handler for ordinary failures can swallow it.
struct ProgramTerminated {
  int exit_code;
};

enum class DialogResult { kRetry, kOk, kCancelled };

class Application {
 public:
  virtual ~Application() = default;

  // Lets the window handle pending events (repaint, scroll, close requests).
  virtual void ProcessMessages() = 0;
  // Error-kind dialog with one Retry button; kCancelled when closed otherwise.
  virtual DialogResult ShowRetryError(const AnsiString& text) = 0;
  // Information-kind dialog with one OK button.
  virtual DialogResult ShowInformation(const AnsiString& text) = 0;
  // The error box for a failure that left a click handler.
  virtual void ShowErrorBox(const AnsiString& text) = 0;
  // Whether the operator asked to close the window; dialogs then count as cancelled.
  virtual bool CloseRequested() const = 0;

  // Ends the program at once: raises ProgramTerminated.
  [[noreturn]] void Terminate(int exit_code = 0);

  // Runs a control's click handler. A platform error or any other std::exception that
  // leaves it is shown in the error box; ProgramTerminated passes on to the caller.
  // Returns false when an error ended the handler.
  bool Click(Clickable& control);
  // Toggles a check box as a click does, then runs its handler.
  bool ClickCheckBox(CheckBox& box);
};

}  // namespace ui
