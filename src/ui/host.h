#pragma once
// What a conversion asks of the main window while it runs: the progress log, event
// processing after each record, and the folder-failure dialog.
#include "platform/ansi_string.h"

namespace ui {

class Host {
 public:
  virtual ~Host() = default;
  // Appends one line to the progress log.
  virtual void AllTracePuts(const AnsiString& text) = 0;
  // Lets the window handle pending events.
  virtual void ProcessMessages() = 0;
  // Asks the operator about a folder that could not be created. Returns only when the
  // operator answered Retry; any other answer ends the program (ProgramTerminated).
  virtual void ReportFolderFailure(const AnsiString& path) = 0;
};

}  // namespace ui
