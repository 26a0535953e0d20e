#pragma once
// What a run did, counted for the operator's summary and the report: what arrived, what
// the filters and rules left out and why, and what could not be converted, each item
// with its paths and a fixed reason. Counted from the run's events (it listens to the
// form's status), and from the note lines and message index records as they are written
// (seen through the disk, so a dry run counts the same).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "boards/run_status.h"
#include "platform/ansi_string.h"

struct MemberCounts {
  bool run = false;
  int64_t read = 0;  // records of IDS.BBS converted or dropped
  int64_t converted = 0;
  int64_t dropped_level = 0;  // by the level filter
  int64_t dropped_date = 0;   // by the date filter
  int64_t over_limit = 0;     // records after the full table that the filters would keep
  bool limit_reached = false;
  struct Note {
    std::string file;  // UTF-8
    int64_t lines = 0;
  };
  std::vector<Note> notes;  // the cut-field notes, one per note file written
};

// A board the rules keep out of the conversion.
struct LeftOutBoard {
  int board = 0;
  AnsiString name;
  AnsiString title;
  const char* reason = "";  // "invisible" or "reserved"
};

struct BoardCounts {
  bool run = false;
  AnsiString list_missing;             // the list file's path when it was not found
  int64_t converted = 0;               // boards whose conversion went to their end
  int64_t invisible = 0;               // read and write level both 9 or more
  int64_t vacant = 0;                  // no record in the list
  int64_t reserved = 0;                // message boards whose name begins with "#"
  int64_t bad_name = 0;                // file boards whose folder name cannot be used
  std::vector<LeftOutBoard> left_out;  // the boards not vacant
  std::vector<AnsiString> missing;     // the files that were not found, one per board
  int64_t stopped = 0;                 // at a member lookup
  int64_t listed = 0;                  // boards 1..99 the list holds a record of
};

struct MessageCounts {
  int64_t stored = 0;
  int64_t deleted = 0;  // stored marked deleted
};

struct FileCounts {
  int64_t entries = 0;
  int64_t flagged = 0;  // stored marked deleted: deleted in ORVANE, or their upload not copied
  int64_t copied = 0;
  int64_t not_copied = 0;
  int64_t descriptions_copied = 0;
  int64_t descriptions_not_copied = 0;
};

// One thing of the source that is not in the target as itself.
struct LeftBehind {
  const char* kind = "";    // "upload", "description", "file_board", "message_board", "member"
  const char* reason = "";  // source_missing, target_exists, duplicate_name, unusable_name,
                            // copy_failed, entry_deleted, member_missing, over_limit, undecodable
  // Left out by the source or the program's rules (an entry ORVANE marks deleted): not
  // a loss, so it does not make the exit status 4.
  bool by_rule = false;
  int board = 0;        // the board's number, 0 when none
  int64_t record = -1;  // the record in its source list, from 0; -1 when none
  AnsiString name;      // a member's ID, a board's title or folder name
  AnsiString handle;    // a member's handle
  AnsiString source;    // the path as the program builds it; empty when none
  AnsiString target;
  std::string text;  // for people, English
};

struct RunCounts {
  MemberCounts members;
  BoardCounts message_boards;
  MessageCounts messages;
  BoardCounts file_boards;
  FileCounts files;
  // Everything left behind, in the run's order.
  std::vector<LeftBehind> left_behind;
  // Those of them that did not arrive (not by_rule): at least one makes exit status 4.
  int64_t not_arrived = 0;
};

class RunSummary : public RunStatus {
 public:
  // notes_folder: where the overflow notes go, ending in a separator.
  explicit RunSummary(AnsiString notes_folder);

  void StepStarting(RunStep step) override;
  void BoardStarting(BoardKind kind, int board, const AnsiString& title) override;
  void FolderCreating(const AnsiString& path) override;
  void MemberKept(const TCurMember& member) override;
  void MemberDropped(const TCurMember& member, bool by_level) override;
  void MemberTableFull() override;
  void MemberBeyondLimit(int32_t record, const TCurMember* member) override;
  void ListMissing(BoardKind kind, const AnsiString& path) override;
  void BoardListed(BoardKind kind, int board, const TBoardRec& record, bool in_list) override;
  void BoardNameUnusable(int board, const AnsiString& name, const AnsiString& source,
                         const AnsiString& target) override;
  void FileListEnded() override;
  void BoardFileMissing(BoardKind kind, const AnsiString& path) override;
  void BoardFileOpened(BoardKind kind, const AnsiString& path) override;
  void BoardStoppedAtMember(BoardKind kind, int board, int64_t record) override;
  void MessageStored(int32_t number, const AnsiString& id, const AnsiString& title) override;
  void EntryDeleted(const AnsiString& source) override;
  void EntryRead(const AnsiString& file_name, platform::TDateTime date, const AnsiString& id) override;
  void CopyStarting(CopyKind kind, const AnsiString& source, const AnsiString& target) override;
  void Copied(CopyKind kind) override;
  void NotCopied(CopyKind kind, CopyFailure failure, int os_error) override;

  // For the disk layer: whether writes to path are to be shown to Written (the note
  // files and the message indexes), and each such write.
  bool Watches(const AnsiString& path) const;
  void Written(const AnsiString& path, int64_t offset, const void* data, int64_t length);

  const RunCounts& Counts() const { return counts_; }

 private:
  BoardCounts& Boards(BoardKind kind) {
    return kind == BoardKind::kFiles ? counts_.file_boards : counts_.message_boards;
  }
  void Add(LeftBehind item);

  AnsiString notes_folder_;
  RunCounts counts_;
  RunStep step_ = RunStep::kMembers;
  AnsiString mes_dir_;  // the message folder, once the message step runs
  int board_ = 0;       // the board being converted
  AnsiString board_title_;
  AnsiString board_list_;  // its list file (MESSnn.BBS, Filesnn.BBS)
  int64_t entry_ = -1;     // the file entry being stored, from 0
  CopyKind copy_kind_ = CopyKind::kUpload;
  AnsiString copy_source_, copy_target_;  // the copy announced last
  std::set<AnsiString> copied_targets_;   // descriptions written by this run
  std::set<int> bad_names_;               // file boards not converted for their name
  // The records of each message index that the run left marked deleted. A deleted
  // record is often written over by the next message, and the stores write records in
  // blocks, so what counts is the last write of each record.
  std::map<AnsiString, std::set<int64_t>> deleted_records_;
};

// The summary as the command line prints it on stderr: one line per subject, the
// subjects of the steps that ran, what did not arrive, then the time, where the journal
// is and how to undo (journal, when not empty) or that a dry run keeps none, and the
// exit status.
std::string SummaryText(const RunCounts& counts, int exit_status, double seconds, bool dry_run,
                        const std::string& journal = {}, const std::string& replaced_lists = {});
