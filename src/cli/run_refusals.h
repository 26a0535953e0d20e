#pragma once
// What the command line refuses before a run writes anything: arguments the program's
// code page cannot hold, output files over its inputs, failed checks, a run that repeats
// a finished one, and a journal that cannot be kept in the target. Each refusal is the
// text for stderr; nothing is written by any of them.
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "platform/ansi_string.h"

// The run's folders and files as the run uses them, in the program's code page; a
// folder ends in a separator ("/" added when it ends in none). nullopt: not given.
struct RunTexts {
  std::optional<AnsiString> home, target, min_level, inactive_since, messages, files, notes, log_file, report;
};

// Converts the request's texts; the complaint when a folder is empty or a text holds a
// character code page 932 cannot hold.
std::optional<std::string> ConvertRunTexts(const CliRequest& request, RunTexts* texts);

// The list files the run's steps write whole in target: User.dat, Boards.Dat,
// FBoards.Dat as the steps asked for.
std::vector<AnsiString> ListFiles(const CliRequest& request, const AnsiString& target);

// The refusal of the run: an output file (--log-file, --report) that would write over a
// file the run reads or writes, in a source folder, in the journal or over the other
// output file; the checks (unless --no-checks); a repeat of a finished run (unless
// --again); then a journal that cannot be started or is not the target's
// own (unless --no-journal); nullopt when the run may go on. The program's folder is
// the home folder the run reads.
std::optional<std::string> RefuseRun(const CliRequest& request, const RunTexts& texts);
