#pragma once
// RunStatus: what a conversion run reports as it goes, one typed event a call with plain
// arguments. The conversions report to it and never write log text; listeners turn the
// events into what they need: the window's log printer (app/run_log_printer.h) its exact
// log lines, the command line's counters its summary, report and exit status.
//
// RunHost is what a conversion holds while it runs: the window's services (ui::Host)
// and the status its events go to.
#include <cstdint>

#include "boards/board_rec.h"
#include "orvane/source_data.h"
#include "platform/ansi_string.h"
#include "platform/datetime.h"
#include "ui/host.h"

enum class BoardKind { kMessages, kFiles };
enum class RunStep { kMembers, kMessages, kFiles };
// Every step, in the order a run takes them.
inline constexpr RunStep kRunSteps[] = {RunStep::kMembers, RunStep::kMessages, RunStep::kFiles};
// The step's word as the journal records it and the report names it: "members",
// "messages", "files".
inline const char* RunStepWord(RunStep step) {
  return step == RunStep::kMembers ? "members" : step == RunStep::kMessages ? "messages" : "files";
}
enum class CopyKind { kUpload, kDescription };

// Why a file was not copied.
enum class CopyFailure {
  kSourceMissing,  // the source file is not there
  kTargetExists,   // a file of the target's name is there already
  kUnusableName,   // the name would leave the board's folder: nothing copied
  kOther,          // the copy itself failed (the operating system's reason)
};

class RunStatus {
 public:
  virtual ~RunStatus() = default;

  // The run and its steps (the form).
  virtual void StepStarting(RunStep) {}
  // The step started last is over: its last file is written. Not reported for a step
  // that an error or the program's end leaves.
  virtual void StepEnded(RunStep) {}
  virtual void FolderCreating(const AnsiString& /*path*/) {}
  virtual void BoardStarting(BoardKind, int /*board*/, const AnsiString& /*title*/) {}
  virtual void FileBoardsSaving() {}
  // The boards the step started last will convert (the visible ones, each reported by
  // BoardStarting), once its list step has made them known.
  virtual void BoardsAhead(int /*boards*/) {}
  // The records that what runs now will read, once it has opened their file: the member
  // step's records of IDS.BBS (reported after the first is read) or the board's index
  // records (after BoardFileOpened). Each record read is then reported by one event:
  // MemberKept, MemberDropped, MemberBeyondLimit or MemberPassedBeyondLimit; MessageStored;
  // EntryRead. Fewer follow when the step or board ends early (a member lookup that
  // fails, a full table, an error).
  virtual void RecordsAhead(int64_t /*records*/) {}

  // Members. `member` is the record as looked up, before any cut.
  virtual void MemberKept(const TCurMember& /*member*/) {}
  // Dropped by a filter (and noted in the drop note); by_level when the level filter
  // is on and drops it, else the date filter did.
  virtual void MemberDropped(const TCurMember& /*member*/, bool /*by_level*/) {}
  virtual void MemberTableFull() {}
  // A record after the full table that the filters would have kept; member is null
  // when the record could not be decoded (record counts from 0).
  virtual void MemberBeyondLimit(int32_t /*record*/, const TCurMember* /*member*/) {}
  // A record after the full table that the filters drop: only read (record counts from 0).
  virtual void MemberPassedBeyondLimit(int32_t /*record*/) {}

  // The board lists.
  virtual void ListMissing(BoardKind, const AnsiString& /*path*/) {}
  virtual void ListOpened(BoardKind, const AnsiString& /*path*/) {}
  // Board `board` as the list step leaves it; in_list false for a board the list
  // holds no record of (a vacant one).
  virtual void BoardListed(BoardKind, int /*board*/, const TBoardRec& /*record*/, bool /*in_list*/) {}
  // A visible file board whose folder name cannot be used: it is not converted.
  virtual void BoardNameUnusable(int /*board*/, const AnsiString& /*name*/, const AnsiString& /*source*/,
                                 const AnsiString& /*target*/) {}
  virtual void FileListEnded() {}

  // One board's conversion.
  virtual void BoardFileMissing(BoardKind, const AnsiString& /*path*/) {}
  virtual void BoardFileOpened(BoardKind, const AnsiString& /*path*/) {}
  // The author or uploader of record `record` (from 0) is not in IDS.BBS: the board ends.
  virtual void BoardStoppedAtMember(BoardKind, int /*board*/, int64_t /*record*/) {}
  virtual void MessageStored(int32_t /*number*/, const AnsiString& /*id*/, const AnsiString& /*title*/) {}

  // File entries.
  virtual void IndexCreating(const AnsiString& /*path*/) {}
  virtual void EntryRead(const AnsiString& /*file_name*/, platform::TDateTime /*date*/, const AnsiString& /*id*/) {}
  // An entry ORVANE marks deleted: stored marked deleted, its file not copied.
  virtual void EntryDeleted(const AnsiString& /*source*/) {}
  virtual void CopyStarting(CopyKind, const AnsiString& /*source*/, const AnsiString& /*target*/) {}
  virtual void Copied(CopyKind) {}
  // The copy announced last did not happen; an upload's entry is then stored marked
  // deleted. os_error is the operating system's number for kOther, else 0.
  virtual void NotCopied(CopyKind, CopyFailure, int /*os_error*/) {}
};

class RunHost : public ui::Host {
 public:
  virtual RunStatus& Status() = 0;
};
