// orvane2pellux-cli: the window's form and run without a screen; see command_line.h.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/translate.h"
#include "programs/program_steps.h"

int main(int argc, char** argv) {
  platform::PrepareProcess();  // a full disk is an error the run reports, not the end
  platform::PrepareStandardStreams();
  platform::UseSystemLanguage();  // messages in the user's language; --lang overrides
  platform::CatchInterrupts();  // Ctrl-C stops the run after its current record
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);
  return RunCommandLine(args, stdout, stderr, &ProgramSteps::Make);
}
