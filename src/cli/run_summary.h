#pragma once
// What a run did, counted for the operator's summary: what arrived, what the filters and
// rules left out and why, and what could not be converted. Counted from what the run
// itself says and leaves: each log text, read in the step that wrote it; the board
// tables as the list steps leave them; and the note lines and message index records as
// they are written (seen through the disk, so a dry run counts the same).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/conversion_steps.h"
#include "platform/ansi_string.h"

class TForm1;

struct MemberCounts {
  bool run = false;
  int64_t read = 0;  // records of IDS.BBS converted or dropped
  int64_t converted = 0;
  int64_t dropped_level = 0;  // by the level filter
  int64_t dropped_date = 0;   // by the date filter
  int64_t over_limit = 0;     // records after the 2000th kept member
  bool limit_reached = false;
  struct Note {
    std::string file;  // UTF-8
    int64_t lines = 0;
  };
  std::vector<Note> notes;  // the cut-field notes, one per note file written
};

struct BoardCounts {
  bool run = false;
  std::string list_missing;           // the list file's path when it was not found (UTF-8)
  int64_t converted = 0;              // boards whose conversion went to their end
  int64_t invisible = 0;              // read and write level both 9 or more
  int64_t vacant = 0;                 // no record in the list
  int64_t reserved = 0;               // message boards whose name begins with "#"
  int64_t bad_name = 0;               // file boards whose folder name cannot be used
  std::vector<std::string> left_out;  // "#3 Title (invisible)", for the boards not vacant
  std::vector<std::string> missing;   // the files that were not found, one per board
  int64_t stopped = 0;                // at a member lookup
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

struct RunCounts {
  MemberCounts members;
  BoardCounts message_boards;
  MessageCounts messages;
  BoardCounts file_boards;
  FileCounts files;
  // What of the source did not arrive, in the run's order; the first kLeftBehindKept
  // are kept with their names, all are counted.
  static constexpr size_t kLeftBehindKept = 200;
  std::vector<std::string> left_behind;
  int64_t left_behind_count = 0;
};

class RunSummary {
 public:
  struct Settings {
    AnsiString notes_folder;    // where the overflow notes go, ending in a separator
    AnsiString ids_path;        // IDS.BBS
    int ids_record_size = 0;    // its record size
    bool level_filter = false;  // --min-level given
    AnsiString level_text;      // its text
  };
  explicit RunSummary(Settings settings);

  // The run's steps wrapped, so that each log text is read in the step that wrote it
  // and the board tables are looked at after the list steps.
  std::unique_ptr<ConversionSteps> Watch(std::unique_ptr<ConversionSteps> steps, TForm1& form);

  // Takes one log text. Returns the texts that --quiet still prints for it: a text that
  // reports something not converted or not found (after a failed copy, the line that
  // named the files first); none for the others.
  std::vector<AnsiString> Log(const AnsiString& text);

  // For the disk layer: whether writes to path are to be shown to Written (the note
  // files and the message indexes), and each such write.
  bool Watches(const AnsiString& path) const;
  void Written(const AnsiString& path, int64_t offset, const void* data, int64_t length);

  const RunCounts& Counts() const { return counts_; }

 private:
  friend class SummarySteps;
  enum class Step { kNone, kMembers, kMessageList, kMessages, kFileList, kFiles };
  void StepStarts(Step step, int board, const AnsiString& title);
  void MemberStepEnded();
  void MessageListRead(const TForm1& form, bool opened);
  void FileListRead(const TForm1& form);
  void LeftBehind(std::string what);
  BoardCounts& Boards() {
    return step_ == Step::kFiles || step_ == Step::kFileList ? counts_.file_boards : counts_.message_boards;
  }

  Settings settings_;
  RunCounts counts_;
  Step step_ = Step::kNone;
  int board_ = 0;
  std::string board_title_;  // UTF-8
  AnsiString mes_dir_;
  // The records of each message index that the run left marked deleted. A deleted
  // record is often written over by the next message, and the stores write records in
  // blocks, so what counts is the last write of each record.
  std::map<AnsiString, std::set<int64_t>> deleted_records_;
  AnsiString pending_copy_;  // the last "copying" line of the file step
  bool pending_upload_ = false;
  std::vector<AnsiString> bad_names_;
  std::vector<AnsiString> note_labels_;
};

// The summary as the command line prints it on stderr: one line per subject, the
// subjects of the steps that ran, then the time, where the journal is and how to undo
// (journal, when not empty) or that a dry run keeps none, and the exit status.
std::string SummaryText(const RunCounts& counts, int exit_status, double seconds, bool dry_run,
                        const std::string& journal = {});
