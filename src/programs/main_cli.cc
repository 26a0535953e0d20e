// orvane2pellux-cli: the window's form and run without a screen; see command_line.h.
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/program_command.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/standard_stream.h"
#include "platform/translate.h"
#include "programs/program_steps.h"

int main(int argc, char** argv) {
  platform::PrepareProcess();     // a full disk is an error the run reports, not the end
  platform::UseSystemLanguage();  // messages in the user's language; --lang overrides
  platform::CatchInterrupts();    // Ctrl-C stops the run after its current record
  platform::StandardStream out(platform::StandardStream::kOutput);
  platform::StandardStream err(platform::StandardStream::kError);
  SetProgramCommand(argc > 0 ? argv[0] : "");  // how the hints name the program
  const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);
  return RunCommandLine(args, out, err, &ProgramSteps::Make);
}
