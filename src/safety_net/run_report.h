#pragma once
// The report of a run as JSON, for scripts (--report FILE). The README shows its form.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ansi_string.h"
#include "safety_net/run_summary.h"

// What the run was asked to do, as the report lists it under "options".
struct ReportOptions {
  bool members = false, messages = false, files = false;
  std::optional<std::string> min_level, inactive_since;  // as typed (UTF-8)
  bool extended_ids = false;
  std::string on_folder_failure = "retry";
  bool no_checks = false, dry_run = false;
};

// What the report says of the run besides its counts.
struct RunFacts {
  int exit_status = 0;
  bool dry_run = false;
  std::chrono::system_clock::time_point started, ended;
  double seconds = 0;
  std::optional<AnsiString> error;  // the text of the error that ended the run
  // The folders as the run used them (code page 932); nullopt when not given.
  AnsiString home;
  std::optional<AnsiString> target, messages, files, notes;
  std::optional<ReportOptions> options;  // none: the report has no "options"
  int64_t run_number = 0;                // the journal's number of the run; 0 when none was kept
  AnsiString journal;                    // the run's journal folder
};

// One JSON object: program_version, started, ended, elapsed_seconds, dry_run,
// exit_status, error; folders (home, target, messages, files, notes) and options; run
// (number, journal) or null; members, message_boards, messages, file_boards, files (null
// for a step that did not run); left_behind, every item with kind, reason, by_rule,
// board, record, name, handle, source, target, text; left_behind_count, not_arrived.
// Texts are valid UTF-8: a name or path whose bytes do not decode has "_bytes" beside
// it. Paths are the platform's own form of what is on the disk.
std::string ReportJson(const RunFacts& facts, const RunCounts& counts);

// A time as ISO 8601 in UTC: "2026-12-17T06:50:00Z".
std::string UtcText(std::chrono::system_clock::time_point time);
