#pragma once
// The summary of a run as JSON, for scripts (--report FILE).
#include <string>

#include "cli/run_summary.h"

// An object with exit_status, dry_run, elapsed_seconds; members (read, converted,
// dropped_level, dropped_date, over_limit, notes); message_boards and file_boards
// (converted, invisible, vacant, reserved or bad_name, missing, stopped, list_missing);
// messages (boards_converted, stored, deleted); files (boards_converted, entries,
// flagged, copied, not_copied, descriptions_copied, descriptions_not_copied);
// left_behind (the texts, at most RunCounts::kLeftBehindKept) and left_behind_count.
// A step that did not run gives null for its objects.
std::string ReportJson(const RunCounts& counts, int exit_status, double seconds, bool dry_run);
