#pragma once
// Deleting runs from a target folder's journal: the runs the operator forgets, and what
// is left of runs whose undo completed. A run's folder is renamed away ("-undone")
// before it is deleted, so a deletion that is stopped leaves no run behind that looks
// whole; its records go last.
#include <cstdint>
#include <vector>

#include "disk_layers/journal_problem.h"
#include "disk_layers/journal_reader.h"
#include "platform/disk.h"

namespace platform {

struct ForgetResult {
  enum class Status { kForgotten, kNoFolder, kNoRuns, kBusy, kProblems };
  Status status = Status::kForgotten;
  int64_t forgotten = 0;                 // runs deleted
  std::vector<JournalProblem> problems;  // what could not be deleted (kOsError)
};
// Deletes the recorded runs but the newest `keep` (all when 0), holding the folder's
// lock; the journal's folder goes with the last run. Works on any journal, the foreign
// and old ones too.
ForgetResult ForgetRuns(Disk& disk, const AnsiString& target, int64_t keep = 0);

// Removes a run's folder (ending in "\") with everything in it, its records last; what
// cannot be removed is added to problems. A missing folder is no problem.
void RemoveRunFolder(Disk& disk, const AnsiString& folder, std::vector<JournalProblem>& problems);

// Renames the run's folder in target's journal to its "-undone" name, then deletes it:
// once renamed, the run is gone from the journal even when the deletion is stopped.
// What fails is added to problems.
void DropRun(Disk& disk, const AnsiString& target, const RecordedRun& run, std::vector<JournalProblem>& problems);

// Deletes what is left of runs whose undo completed; returns the run folder name (without
// "-undone") of the newest of them (empty: none).
AnsiString RemoveUndoneRuns(Disk& disk, const AnsiString& target);

// Removes the journal's folder of target when nothing is left in it.
void RemoveJournalRootWhenEmpty(Disk& disk, const AnsiString& target);

}  // namespace platform
