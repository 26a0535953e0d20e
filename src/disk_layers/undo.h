#pragma once
// Undoing the runs recorded in a target folder's journal (journal_disk.h states its
// rules, journal_format.h its records, journal_reader.h reads them). Undo puts back the most recent run,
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
#include <vector>

#include "disk_layers/journal_problem.h"
#include "disk_layers/journal_reader.h"
#include "platform/disk.h"

namespace platform {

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
  RecordedRun run;      // the run undone or asked for
  AnsiString recorded;  // kForeign: the folder the journal names
  // kChanged: the files changed (kGone, kSizeChanged, kModified); kDamaged: the pieces
  // of the journal that cannot be used or are not accounted for, and the paths it
  // names outside the target and the note files;
  // kIncomplete: what the operating system refused (kOsError).
  std::vector<JournalProblem> problems;
  // kUndone with force: what could not be put back (the damage found, and kOutsideLeftAlone,
  // kCopyNotPutBack, kBytesNotPutBack*, kGoneNotRecreated, kShorter).
  std::vector<JournalProblem> skipped;
  int64_t restored = 0;  // files put back
  int64_t removed = 0;   // files and folders removed
};

// Undoes the run numbered `sequence` (0: the most recent), holding the folder's lock.
// It touches only what lies, as the disk resolves it (links followed), inside target
// (the folder asked about: the journal's own record of its target must name it) and
// outside its journal, and in the notes folder the run recorded only the files named
// in note_names (compared without regard to ASCII letter case); a path the records
// name elsewhere, or with a "." or ".." name in it, is damage (kOutside). So is what
// the run's folder holds that its records do not account for
// (RecordedRun::unaccounted).
// Refuses a run that is not the most recent; a damaged journal, unless `force` (which
// then puts back what is intact and lists the rest in skipped); and a finished run
// whose files are no longer as it left them, unless `force`. A journal that is not the
// folder's own is refused whatever `force` says. An undo that was stopped is repeated
// without the check of changes. progress, when set, is told of the journal's entries
// put back so far and their number, before the first and after each.
using UndoProgress = std::function<void(int64_t done, int64_t total)>;
UndoResult UndoRun(Disk& disk, const AnsiString& target, int64_t sequence, bool force,
                   const std::vector<AnsiString>& note_names, const UndoProgress& progress = {});

}  // namespace platform
