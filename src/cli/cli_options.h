#pragma once
// The command line's options: one table that the parser, the help text and the
// suggestion for a mistyped name all read. An option is a row of the table and a member
// of CliOptions.
#include <optional>
#include <string>
#include <vector>

#include "platform/translate.h"

struct CliOptions {
  std::optional<std::string> home, target, min_level, inactive_since, messages, files, notes, log_file, report,
      on_folder_failure, lang;
  bool members = false;
  bool extended_ids = false;
  bool raw_log = false;
  bool quiet = false;
  bool dry_run = false;
  bool no_checks = false;
  bool no_journal = false;
  bool again = false;
  bool help = false;
  bool version = false;
};

// The program's name and version, as --version prints them.
inline constexpr char kCliVersion[] = "orvane2pellux-cli 1.1";

// Fills options from args (UTF-8, without the program's name). Takes "--name value",
// "--name=value" and the short forms -h, -q, -n. On bad usage returns the complaint (for
// an unknown option with the nearest known name: "did you mean --messages?").
std::optional<std::string> ParseCliOptions(const std::vector<std::string>& args, CliOptions& options);

// Takes --lang LANG (or --lang=LANG) out of args, wherever it stands, and sets
// *language from it: ja or en. The complaint when the value is missing or another.
std::optional<std::string> TakeLanguageOption(std::vector<std::string>& args,
                                              std::optional<platform::Language>* language);

// The help text: usage, every option, the date format, the exit statuses.
std::string CliUsage();
