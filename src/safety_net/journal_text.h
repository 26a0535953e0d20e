#pragma once
// The journal's results in the operator's words, for both front ends: a problem an undo
// or a forget met, a recorded run, how it ended and the steps it took. Each text is
// UTF-8 in the current language (platform/translate.h); paths are shown converted from
// code page 932. The front ends only frame them (a program's prefix, their own hints).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boards/run_status.h"
#include "disk_layers/journal_format.h"
#include "disk_layers/journal_problem.h"
#include "disk_layers/journal_reader.h"
#include "disk_layers/undo.h"

// "<path>: <what is wrong>"; an operating system's error as the platform words it
// ("<path>: <the system's reason>", in the system's own language).
std::string ProblemText(const platform::JournalProblem& problem);

// Each problem on a line of its own: "  <problem>\n".
std::string ProblemLines(const std::vector<platform::JournalProblem>& problems);

// "run 3 (started 2026-12-17 06:50:00)".
std::string RunText(const platform::RecordedRun& run);

// How a run ended: "finished", "failed", "interrupted", or "unfinished" (no end recorded).
std::string OutcomeText(platform::journal::Outcome outcome);

// A recorded run as a line of the list of runs: "run 3  started 2026-12-17 06:50:00
// steps members,files  finished  journal 5120 bytes" (no line end).
std::string RunListLine(const platform::RecordedRun& run);

// What an undo of target (shown: as the operator gave it) did or why it did nothing:
// its first line, then each problem on a line of its own ("  <problem>"), every line
// ending in "\n". asked_run is the run number the undo was asked for (0: the most
// recent). What to do next is the front end's to add. nullopt for the outcomes whose
// words name the way out (another folder's or an old journal, a busy folder, a run that
// is not the most recent): the front end words those whole.
std::optional<std::string> UndoOutcomeText(const platform::UndoResult& result, const std::string& shown,
                                           int64_t asked_run);

// A step in the operator's word, the word the progress line shows.
std::string StepText(RunStep step);
// A step as the journal records it (RunStepWord: "members", "messages", "files") in the
// operator's word; another name as it is.
std::string StepText(std::string_view step);
