#pragma once
// The run of the command line: the options set the window's controls as an operator
// would, then Start is clicked through a screenless application object, so the run is
// the window's own. Around it: the refusals before anything is written, the output
// files, the disk layers (dry run, watching, counting), the log on out and in the log
// file, and at the end the summary on err and the report.
#include "app/main_form.h"
#include "cli/cli_options.h"
#include "cli/command_io.h"

// Runs the conversion the request asks for; returns the exit code (command_line.h).
int RunConversion(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory& make_steps);
