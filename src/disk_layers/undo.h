#pragma once
// Reading and undoing the runs recorded in a target folder's journal
// (journal_format.h). Undo puts back the most recent run, whatever way it ended, so
// that every file it touched is byte for byte as before it and what it created is
// gone, then removes that run's journal. It can be interrupted and repeated.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "disk_layers/journal_format.h"

namespace platform {

struct RecordedRun {
  int64_t sequence = 0;
  AnsiString name;    // the run folder's name: sequence and start time
  AnsiString folder;  // its path, ending in "\"
  std::vector<AnsiString> steps;
  journal::Outcome outcome = journal::Outcome::kNone;  // kNone: the run was killed or goes on
  bool undo_begun = false;                              // an undo began and did not complete
  int64_t bytes = 0;                                    // the journal's size on the disk
  // "2026-12-17 06:50:00", from the name.
  std::string StartText() const;
};

// The runs recorded in target (the target folder text), oldest first; none when the
// target has no journal.
std::vector<RecordedRun> ListRuns(Disk& disk, const AnsiString& target);
// The newest of them, only its journal read; nullopt when there is none.
std::optional<RecordedRun> LatestRun(Disk& disk, const AnsiString& target);

struct UndoResult {
  enum class Status {
    kUndone,      // the run is put back and its journal removed
    kNoRuns,      // nothing is recorded in the target
    kNotLatest,   // the run asked for is not the most recent one; nothing was touched
    kNotFound,    // no run of that number
    kChanged,     // files changed since the run; nothing was touched
    kIncomplete,  // some changes could not be put back; the journal is kept to try again
  };
  Status status = Status::kNoRuns;
  RecordedRun run;                   // the run undone or asked for
  std::vector<AnsiString> problems;  // "<path>: <what>", one a problem
  int64_t restored = 0;              // files put back
  int64_t removed = 0;               // files and folders removed
};

// Undoes the run numbered `sequence` (0: the most recent). Refuses a run that is not
// the most recent, and a run whose files are no longer as it left them (another
// program changed a size or modification time since), unless `force`. An undo that
// was interrupted is repeated without that check. progress, when set, is told of the
// journal's entries put back so far and their number, before the first and after each.
using UndoProgress = std::function<void(int64_t done, int64_t total)>;
UndoResult UndoRun(Disk& disk, const AnsiString& target, int64_t sequence, bool force,
                   const UndoProgress& progress = {});

// Removes every recorded run and the journal's folder. Returns the problems met.
std::vector<AnsiString> ForgetRuns(Disk& disk, const AnsiString& target);

// The journal's folder for a target folder text: target + ".orvane2pellux", no
// separator after it.
AnsiString JournalRoot(const AnsiString& target);

}  // namespace platform
