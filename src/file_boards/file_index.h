#pragma once
// FileBoardWrite: stores one file entry in the board's FILES.IDX under file_dir, copies
// its uploaded file and long description from the source folder, and makes it the
// board's newest entry.
#include <cstdint>
#include <utility>
#include <vector>

#include "boards/board_tables.h"
#include "boards/run_status.h"
#include "file_boards/files_idx_record.h"
#include "platform/ansi_string.h"
#include "platform/datetime.h"
#include "platform/record_file.h"
#include "platform/record_run.h"

struct TFileInfo {
  int32_t Number = 0;  // position in the source list (from 1)
  AnsiString ID;       // string[8]
  platform::TDateTime Date = 0;
  AnsiString Description;  // string[60]
  AnsiString FileName;     // string[12]; "!" marks a deleted entry
  int32_t Size = 0;
  AnsiString DescPath;  // the long description on the source side; may be empty
  int32_t Downloads = 0;
};

// The file board being converted: its FILES.IDX opened at the first entry (created, and
// logged as created, when missing) and kept open for the board, its records written
// through a bounded buffer and out before any error propagates.
//
// Write: the entry number is the one after the last live record of the index; the
// record is written there, over any trailing flagged ones. The stored file is FILE +
// entry.Number ("%.4d", its place in the source list) + ".BIN"; it is copied as the entry
// number ("%.3d") + "." + FileName, and the long description at DescPath as FileName +
// ".TXT" (or a stale numbered one deleted). Each copy is reported with its outcome; a
// failed upload copy, or a FileName that would leave the board folder, flags the entry
// deleted. The board's LastDate and
// LastNumber follow the entry. Returns the entry number. Index failures raise
// InOutError; a failed write may come to light up to one buffer later.
class FileBoardIndex {
 public:
  static constexpr size_t kIndexBuffer = 32 * 1024;

  FileBoardIndex(BoardTables& tables, const AnsiString& file_dir, const AnsiString& source_folder, RunHost& host,
                 int board);
  // Writes out what is buffered and closes, without raising: the way out of an error.
  ~FileBoardIndex();
  FileBoardIndex(const FileBoardIndex&) = delete;
  FileBoardIndex& operator=(const FileBoardIndex&) = delete;

  // The entries that follow, in order (their place in the source list, file name and
  // long description), so that the copies they make are announced to the disk together
  // when the first of them is written. Replaces any plan not yet written.
  struct Planned {
    int32_t number = 0;
    AnsiString file_name;
    AnsiString desc_path;
    // Filled in when announced:
    bool desc_exists = false;
    int32_t entry_number = 0;  // the number its names were made for; 0 when none were
    size_t copy = 0;           // its upload's place among the announced copies, the description next
  };
  void Plan(std::vector<Planned> entries);

  int32_t Write(const TFileInfo& entry);
  // Writes out the buffered records and closes the index; a failure raises.
  void Close();

 private:
  void Open();
  // Copies one file and reports the outcome; the operating system's error, 0 on success.
  int Copy(CopyKind kind, const AnsiString& source, const AnsiString& target);
  void Flush();
  // Announces the copies of the planned entries from the next one on, as they will be
  // named if every upload copy succeeds.
  void AnnouncePlanned();
  // The names of an entry's copies: the stored file, its copy, the description's copy.
  AnsiString StoredName(int32_t source_number) const;
  AnsiString UploadTarget(int64_t number, const AnsiString& file_name) const;
  AnsiString DescriptionTarget(const AnsiString& file_name) const;

  BoardTables& tables_;
  RunStatus& status_;
  const int board_;
  const AnsiString dir_;  // the board's target folder
  const AnsiString src_;  // the board's source folder
  platform::RecordFile index_;
  bool failed_ = false;                                          // a write failed: nothing more is written out
  int64_t live_ = 0;                                             // records up to and with the last live one
  platform::RecordRun records_{files_idx::kSize, kIndexBuffer};  // not yet written
  std::vector<Planned> planned_;
  size_t next_planned_ = 0;                                // the planned entry to be written next
  bool planned_announced_ = false;                         // the copies from next_planned_ on are announced
  std::vector<std::pair<AnsiString, AnsiString>> copies_;  // the last announced: source and target
};

// One entry through an index of its own, opened and closed around it.
int32_t FileBoardWrite(BoardTables& tables, const AnsiString& file_dir, const AnsiString& source_folder, RunHost& host,
                       int board, const TFileInfo& entry);
