#pragma once
// The command line's options: one table that the parser, the help text and the
// suggestion for a mistyped name all read. The arguments are parsed once, into a typed
// request: which command runs, and every option's value.
//
// To add a command: give it a CliCommand, a row of the options table (cli_options.cc)
// that names it in `command` (its value is the folder it works on), and a handler in
// the command table of command_line.cc; the help lists it from its row (--dump takes a
// file instead of a folder, with options of its own). To add an
// option: a row of the table and a member of CliRequest that the row points to.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orvane_version.h"
#include "platform/translate.h"

// What the command line does: a run (the default), or one of the commands.
enum class CliCommand { kRun, kHelp, kVersion, kListRuns, kUndo, kForget, kDump };

// The arguments as parsed. Texts are UTF-8, as typed.
struct CliRequest {
  CliCommand command = CliCommand::kRun;
  // A command's option as typed ("--undo") and the folder it was given (--dump: the file).
  std::string command_option, command_folder;
  // --dump's options: the file's kind as --format names it, the one record to print
  // (--record N, from 0).
  std::optional<std::string> dump_format;
  std::optional<int64_t> dump_record;

  // A run's options.
  std::optional<std::string> home, target, min_level, inactive_since, messages, files, notes, log_file, report,
      on_folder_failure;
  bool members = false;
  bool extended_ids = false;
  bool raw_log = false;
  bool quiet = false;
  bool dry_run = false;
  bool no_checks = false;
  bool no_journal = false;
  bool again = false;

  // Options of runs and commands alike.
  bool force = false;                          // an undo over changes or damage; a run over an unfinished one
  std::optional<bool> progress;                // --progress or --no-progress, the last one given
  std::optional<platform::Language> language;  // --lang
  int64_t run_number = 0;                      // --run N (with --undo); 0: the most recent
  int64_t keep = 0;                            // --keep N (with --forget); 0: none kept
};

// The outcome of parsing: the request, or the complaint about the arguments. The
// complaint is made when called, so that it speaks the language that --lang
// chose, wherever --lang stands.
struct ParsedArguments {
  CliRequest request;
  std::function<std::string()> complaint;  // empty: the arguments are sound
  bool complaint_with_usage = false;       // the short usage follows the complaint
};

// The program's name and version, as --version prints them.
inline constexpr char kCliVersion[] = "orvane2pellux-cli " ORVANE_VERSION_TEXT;

// Parses args (UTF-8, without the program's name). Takes "--name value",
// "--name=value" and the short forms -h, -q, -n. On bad usage the complaint names the
// first fault: for an unknown option the nearest known name ("did you mean
// --messages?"); for a journal command, an option it does not take.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The short usage that follows a complaint about a run's options.
std::string CliShortUsage();

// The help text: usage, the options in sections, examples, the exit statuses.
std::string CliUsage();
