#pragma once
// Reading and undoing the runs recorded in a target folder's journal (journal_disk.h
// states its rules, journal_format.h its records). Undo puts back the most recent run,
// whatever way it ended, so that every file it touched holds its bytes, mode and
// modification time of before the run and what it created is gone, then removes that
// run's journal.
//
// The undo is itself safe to stop: it first checks every piece it will need (records,
// copies, old bytes) and refuses before it changes anything when one is damaged or
// missing; it marks the run as being undone (after deleting the run's reserve, so that
// the mark finds room on a full disk); it deletes nothing that something must replace
// before the replacement is checked (a replaced file comes back by renaming its
// checked copy over it); each of its changes leaves the same result when made again;
// and the run's folder is renamed away ("-undone") only once everything is back, then
// deleted. Started again after a stop anywhere, it completes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk_layers/journal_format.h"
#include "platform/disk.h"

namespace platform {

struct RecordedRun {
  int64_t sequence = 0;
  AnsiString name;    // the run folder's name: sequence and start time
  AnsiString folder;  // its path, ending in "\"
  AnsiString id;      // the run's identity; empty for a run folder with no records
  AnsiString target;  // the target's canonical path, as recorded
  AnsiString notes;   // the notes folder, as recorded
  std::vector<std::pair<AnsiString, AnsiString>> sources;  // each step planned and its source folder
  std::vector<AnsiString> steps;                            // the steps that ended
  journal::Outcome outcome = journal::Outcome::kNone;       // kNone: the run was killed or goes on
  bool undo_begun = false;                                  // an undo began and did not complete
  int64_t bytes = 0;                                        // the journal's size on the disk
  int64_t format = 0;                                       // journal::kFormat; 1: an earlier format
  bool empty = false;  // no record at all: the run was stopped before it changed anything
  // "2026-12-17 06:50:00", from the name.
  std::string StartText() const;
};

// The journal of a folder as read.
struct JournalState {
  enum class Status {
    kRead,       // runs holds the runs (none when the folder has no journal)
    kNoFolder,   // the folder does not exist
    kForeign,    // the journal names another folder (a copied or moved tree)
    kOldFormat,  // a run was written in a format this program does not read
  };
  Status status = Status::kRead;
  AnsiString canonical;  // the folder's canonical path
  AnsiString recorded;   // kForeign: the folder the journal names
  std::vector<RecordedRun> runs;  // oldest first
};
JournalState ReadJournal(Disk& disk, const AnsiString& target);

// The runs recorded in target (the target folder text), oldest first; none when the
// target has no journal or one that is not its own.
std::vector<RecordedRun> ListRuns(Disk& disk, const AnsiString& target);
// The newest of them; nullopt when there is none.
std::optional<RecordedRun> LatestRun(Disk& disk, const AnsiString& target);
// The newest run that finished, with its steps and absolute source folders; nullopt
// when none did.
std::optional<RecordedRun> NewestFinishedRun(Disk& disk, const AnsiString& target);

struct UndoResult {
  enum class Status {
    kUndone,      // the run is put back and its journal removed
    kNoFolder,    // the folder does not exist
    kNoRuns,      // nothing is recorded in the target
    kForeign,     // the journal is not this folder's; nothing was touched
    kOldFormat,   // a journal of an earlier format; nothing was touched
    kBusy,        // another run, dry run or undo holds the folder; nothing was touched
    kNotLatest,   // the run asked for is not the most recent one; nothing was touched
    kNotFound,    // no run of that number
    kChanged,     // files changed since the run; nothing was touched
    kDamaged,     // pieces of the journal are damaged or missing; nothing was touched
    kIncomplete,  // some changes could not be put back; the journal is kept to try again
  };
  Status status = Status::kNoRuns;
  RecordedRun run;                   // the run undone or asked for
  AnsiString recorded;               // kForeign: the folder the journal names
  std::vector<AnsiString> problems;  // "<path>: <what>", one a problem
  std::vector<AnsiString> skipped;   // kUndone with force: what could not be put back
  int64_t restored = 0;              // files put back
  int64_t removed = 0;               // files and folders removed
};

// Undoes the run numbered `sequence` (0: the most recent), holding the folder's lock.
// Refuses a run that is not the most recent; a damaged journal, unless `force` (which
// then puts back what is intact and lists the rest in skipped); and a finished run
// whose files are no longer as it left them, unless `force`. A journal that is not the
// folder's own is refused whatever `force` says. An undo that was stopped is repeated
// without the check of changes. progress, when set, is told of the journal's entries
// put back so far and their number, before the first and after each.
using UndoProgress = std::function<void(int64_t done, int64_t total)>;
UndoResult UndoRun(Disk& disk, const AnsiString& target, int64_t sequence, bool force,
                   const UndoProgress& progress = {});

struct ForgetResult {
  enum class Status { kForgotten, kNoFolder, kNoRuns, kBusy, kProblems };
  Status status = Status::kForgotten;
  int64_t forgotten = 0;             // runs deleted
  std::vector<AnsiString> problems;  // what could not be deleted
};
// Deletes the recorded runs but the newest `keep` (all when 0), holding the folder's
// lock; the journal's folder goes with the last run. Works on any journal, the foreign
// and old ones too.
ForgetResult ForgetRuns(Disk& disk, const AnsiString& target, int64_t keep = 0);

// The bytes the journal of a target takes on the disk, every run's files counted.
int64_t JournalBytes(Disk& disk, const AnsiString& target);

// The journal's folder for a target folder text: target + ".orvane2pellux", no
// separator after it.
AnsiString JournalRoot(const AnsiString& target);
// Removes a run's folder with everything in it; its records last.
void RemoveRunFolder(Disk& disk, const AnsiString& folder, std::vector<AnsiString>& problems);
// Deletes what is left of runs whose undo completed; returns the run folder name of the
// newest of them (empty: none).
AnsiString RemoveUndoneRuns(Disk& disk, const AnsiString& target);

}  // namespace platform
