#pragma once
// The command-line front end: the options set the window's controls as an operator
// would, then Start is clicked through a screenless application object, so the run is
// the window's own. Around the run it adds what a script needs: checks before anything
// is written, a dry run, a summary and an exit status that says whether everything
// arrived.
#include <string>
#include <vector>

#include "app/main_form.h"
#include "cli/command_io.h"
#include "cli/exit_codes.h"
#include "platform/standard_stream.h"

// Carries out what args (UTF-8, without the program's name) ask for: a run, or a command
// (cli_options.h; CliUsage() lists them). What follows is the run; the journal commands
// are in journal_commands.h.
//
// Unless --no-checks, first checks the folders, list files and filter texts
// (safety_net/run_checks.h): each failed check is one line on err, and kExitUsage returns with
// nothing created or changed. Then writes to out each log text, the folder-failure
// texts and the closing text, one line for each line of the text in UTF-8 (with
// --raw-log each text's own code page 932 bytes followed by "\n"; with --quiet only the
// texts that report something not converted, and the dialogs' texts). At the end of
// every run that started, the summary (run_summary.h) goes to err.
//
// Returns kExitCompleted when the run completed and everything arrived;
// kExitLeftBehind when it completed but its log reports something of the source that
// did not arrive; kExitError when an error ended it, its message on err;
// kFolderRefusedExitCode when the folder-failure dialog was refused; kExitUsage for bad
// usage or a failed check (--help and --version: the text on out, kExitCompleted).
// With --home, sets the program's folder.
int RunCommandLine(const std::vector<std::string>& args, const TextSink& out, const TextSink& err,
                   const TForm1::StepsFactory& make_steps);

// As above, on the process's standard output and error (out in code page 932 with
// --raw-log, else UTF-8; err UTF-8). When out cannot be written (a full disk, a closed
// pipe), says so on err and returns kExitError where the run itself had completed.
int RunCommandLine(const std::vector<std::string>& args, platform::StandardStream& out, platform::StandardStream& err,
                   const TForm1::StepsFactory& make_steps);
