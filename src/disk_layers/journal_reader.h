#pragma once
// Reading the runs recorded in a target folder's journal (journal_disk.h states its
// rules, journal_format.h its records and folder names). Nothing here writes.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk_layers/journal_format.h"
#include "disk_layers/journal_problem.h"
#include "platform/disk.h"

namespace platform {

struct RecordedRun {
  int64_t sequence = 0;
  AnsiString name;                                         // the run folder's name: sequence and start time
  AnsiString folder;                                       // its path, ending in "\"
  AnsiString id;                                           // the run's identity; empty for a run folder with no records
  AnsiString target;                                       // the target's canonical path, as recorded
  AnsiString notes;                                        // the notes folder, as recorded
  std::vector<std::pair<AnsiString, AnsiString>> sources;  // each step planned and its source folder
  std::vector<AnsiString> steps;                           // the steps that ended
  journal::Outcome outcome = journal::Outcome::kNone;      // kNone: the run was killed or goes on
  bool undo_begun = false;                                 // an undo began and did not complete
  int64_t bytes = 0;                                       // the journal's size on the disk
  int64_t format = 0;                                      // journal::kFormat; 1: an earlier format
  bool empty = false;  // no record at all and nothing saved: the run was stopped before it changed anything
  // What the run folder holds that its records do not account for (kRecordsMissing: the
  // records' file is missing or holds no record beside saved copies or old bytes;
  // kPieceUnnamed: a copy no record names, more than the one a stopped run may leave):
  // the records were deleted or cut, and the run cannot be taken back whole.
  std::vector<JournalProblem> unaccounted;
  // "2026-12-17 06:50:00", from the name (the name itself when it is no run folder's).
  std::string StartText() const;
  // The source folder recorded for a step ("members": the folder of IDS.BBS), absolute;
  // empty when none is recorded (which counts as the same source as any).
  AnsiString SourceOf(const AnsiString& step) const;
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
  AnsiString canonical;           // the folder's canonical path
  AnsiString recorded;            // kForeign: the folder the journal names
  std::vector<RecordedRun> runs;  // oldest first
};
JournalState ReadJournal(Disk& disk, const AnsiString& target);

// The runs recorded in target (the target folder text), oldest first; none when the
// target has no journal or one that is not its own.
std::vector<RecordedRun> ListRuns(Disk& disk, const AnsiString& target);
// The newest of them; nullopt when there is none.
std::optional<RecordedRun> LatestRun(Disk& disk, const AnsiString& target);
// The newest run that finished and whose undo has not begun, with its steps and
// absolute source folders: a new run into the target compares itself with it. nullopt
// when there is none.
std::optional<RecordedRun> NewestFinishedRun(Disk& disk, const AnsiString& target);

// The bytes the journal of a target takes on the disk, every run's files counted.
int64_t JournalBytes(Disk& disk, const AnsiString& target);

// The run folders of a target's journal (run folder names without "-undone"), with
// their sequence numbers, oldest first; none when it has no journal.
std::vector<std::pair<int64_t, AnsiString>> RunFolders(Disk& disk, const AnsiString& target);

// A run's records read whole, with the damage found in them (path: the records' file;
// kDamagedRecord, kFirstRecordsDamaged). A record cut short counts as damage only
// before the run's end record: elsewhere the writer may have been stopped there.
struct RunRecords {
  journal::Decoded decoded;
  std::vector<JournalProblem> damage;
};
RunRecords RecordsOf(Disk& disk, const RecordedRun& run);

// The whole of a file into *bytes; false when it cannot be read (*bytes then holds
// what was read, possibly nothing).
bool ReadWholeFile(Disk& disk, const AnsiString& path, std::string* bytes);

}  // namespace platform
