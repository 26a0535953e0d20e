/*
 * Numbers a board's file entries, copies their files under names built from those numbers, and
 * buffers the index records. Plan hands over the coming entries; the first Write that matches one
 * announces all their copies, and later Writes reuse the names as long as the predicted numbers
 * hold. Numbers come from live_, which moves on unflagged records alone, so a failed upload copy
 * shifts the ones after it and forces a new announcement. End a board with Close, since the
 * destructor hides a failed write.
 */
#include "file_boards/file_index.h"

#include <algorithm>
#include <array>
#include <utility>

#include "boards/pellux_files.h"
#include "file_boards/file_names.h"
#include "file_boards/files_idx_record.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/little_endian.h"
#include "platform/record_file.h"
#include "platform/short_string.h"

using platform::Ansi;

// Both folder names are fixed here from the board's Name; a later change in the table does not
// reach them. The table itself is held by reference and must outlive the index.
FileBoardIndex::FileBoardIndex(BoardTables& tables, const AnsiString& file_dir, const AnsiString& source_folder,
                               RunHost& host, int board)
    : tables_(tables),
      status_(host.Status()),
      board_(board),
      dir_(file_dir + tables.FileBoards[board].Name),
      src_(source_folder + tables.FileBoards[board].Name) {}

FileBoardIndex::~FileBoardIndex() {
  try {
    Flush();
  } catch (const platform::Error&) {
    // The error that is already on its way is the one the operator sees.
  }
}

void FileBoardIndex::Open() {
  const AnsiString index_path = dir_ + "\\" + pellux_files::kFileIndex;
  if (!index_.OpenExistingIfPresent(index_path, files_idx::kSize)) {
    status_.IndexCreating(index_path);
    index_.Create(index_path, files_idx::kSize);
  }
  // With records live, flagged, live, flagged this is 3: the flagged one in the middle keeps its
  // place, and the next entry is written over the last.
  live_ = platform::LiveRecords(index_, files_idx::kSize, files_idx::kDeleted);
  records_.Reset(index_.Size());
}

// Each name is made in one piece: its room reserved, the number written in place.
AnsiString FileBoardIndex::StoredName(int32_t source_number) const {
  AnsiString name;
  name.reserve(src_.size() + 13);
  name += src_;
  name += orvane_files::kUploadHead;
  platform::AppendInt(name, source_number, 4);
  name += orvane_files::kUploadTail;
  return name;
}

// Number 7 with GAME.LZH gives 007.GAME.LZH in the board folder. The 6 reserved bytes leave room
// for the separator, the dot and four digits.
AnsiString FileBoardIndex::UploadTarget(int64_t number, const AnsiString& file_name) const {
  AnsiString name;
  name.reserve(dir_.size() + 6 + file_name.size());
  name += dir_;
  name += '\\';
  platform::AppendInt(name, number, 3);
  name += '.';
  name += file_name;
  return name;
}

// Holds no entry number, so two entries of one board with the same file name ask for the same
// target.
AnsiString FileBoardIndex::DescriptionTarget(const AnsiString& file_name) const {
  AnsiString name;
  name.reserve(dir_.size() + 5 + file_name.size());
  name += dir_;
  name += '\\';
  name += file_name;
  name += pellux_files::kDescriptionExtension;
  return name;
}

int32_t FileBoardIndex::Write(const TFileInfo& entry) {
  // Must come before the number is taken, because Open sets live_.
  if (!index_.IsOpen()) Open();

  // The stored file and the long description carry the entry's place in the source
  // list; the target names carry the number it gets here.
  const int32_t number = static_cast<int32_t>(live_ + 1);

  // Zero-filled so that the bytes no field covers, 93 to 95 and 104 to 111, go out as zeros.
  std::array<uint8_t, files_idx::kSize> rec{};
  rec[files_idx::kDeleted] = entry.FileName == "!" ? 1 : 0;
  rec[files_idx::kOne] = 1;
  platform::PutShortString(&rec[files_idx::kId], 8, entry.ID);
  platform::PutShortString(&rec[files_idx::kDescription], 60, entry.Description);
  platform::StoreDouble(&rec[files_idx::kDate], entry.Date);
  platform::PutShortString(&rec[files_idx::kFileName], 12, entry.FileName);
  platform::StoreLe32(&rec[files_idx::kFileSize], static_cast<uint32_t>(entry.Size));
  platform::StoreLe32(&rec[files_idx::kDownloads], static_cast<uint32_t>(entry.Downloads));

  const Planned* planned = nullptr;
  // Without a plan, or when the numbers differ, planned stays null, and the names and the
  // description check are made below. The announcement waits until here because live_ is not known
  // before the index is open and the earlier entries are written.
  if (next_planned_ < planned_.size() && planned_[next_planned_].number == entry.Number) {
    if (!planned_announced_) AnnouncePlanned();
    planned = &planned_[next_planned_++];
  }
  // The names the announcement made, when they were made for this entry as it is.
  const bool named = planned && planned->entry_number == number && planned->file_name == entry.FileName;

  AnsiString made_stored, made_target, made_desc_target;  // names not announced
  // The references into copies_ hold for the rest of this call, as AnnouncePlanned alone changes
  // it.
  const AnsiString& stored = named ? copies_[planned->copy].first : (made_stored = StoredName(entry.Number));
  if (rec[files_idx::kDeleted]) {
    status_.EntryDeleted(stored);
  } else {
    const AnsiString& target =
        named ? copies_[planned->copy].second : (made_target = UploadTarget(number, entry.FileName));
    status_.CopyStarting(CopyKind::kUpload, stored, target);
    if (IsBadFileName(entry.FileName)) {
      // The name would lead out of the board folder: no copy and no description.
      status_.NotCopied(CopyKind::kUpload, CopyFailure::kUnusableName, 0);
      rec[files_idx::kDeleted] = 1;
    } else {
      // If entry 5 fails, live_ stays 4 and the next entry becomes 5 as well, so names announced
      // for 6 no longer fit.
      if (Copy(CopyKind::kUpload, stored, target) != 0) {
        rec[files_idx::kDeleted] = 1;
        planned_announced_ = false;  // the names after it move down by one
      }
      // A planned entry relies on the check made at the announcement, so the source folder must
      // not change in between.
      const bool has_desc =
          planned ? planned->desc_exists : !entry.DescPath.empty() && platform::FileExists(entry.DescPath);
      if (has_desc) {
        // The description's pair was added right after the upload's, under the same desc_exists,
        // so copy + 1 is in range.
        const AnsiString& desc_target =
            named ? copies_[planned->copy + 1].second : (made_desc_target = DescriptionTarget(entry.FileName));
        status_.CopyStarting(CopyKind::kDescription, entry.DescPath, desc_target);
        Copy(CopyKind::kDescription, entry.DescPath, desc_target);
      } else {
        // This name carries the number, such as 007.GAME.LZH.TXT, unlike the one DescriptionTarget
        // makes.
        platform::DeleteFile(target + ".TXT");
      }
    }
  }

  const int64_t record = number - 1;
  if (!records_.Takes(record)) Flush();
  records_.Put(record, rec.data());
  // A flagged record stays the last one, to be written over by the next entry.
  if (rec[files_idx::kDeleted] == 0) live_ = number;

  // Updated for flagged entries too; LastNumber may then name a record that the next entry
  // replaces.
  TBoardRec& board_rec = tables_.FileBoards[board_];
  board_rec.LastDate = entry.Date;
  board_rec.LastNumber = number;
  return number;
}

int FileBoardIndex::Copy(CopyKind kind, const AnsiString& source, const AnsiString& target) {
  const platform::OsError err = platform::CopyNewFile(source, target);
  if (err == 0) {
    status_.Copied(kind);
    return 0;
  }
  switch (platform::KindOf(err)) {
    case platform::ErrorKind::kNotFound:
      // Also what a missing target folder gives: the source is looked at only then.
      if (!platform::FileExists(source)) {
        status_.NotCopied(kind, CopyFailure::kSourceMissing, 0);
        break;
      }
      status_.NotCopied(kind, CopyFailure::kOther, err);
      break;
    case platform::ErrorKind::kExists:
      status_.NotCopied(kind, CopyFailure::kTargetExists, 0);
      break;
    default:
      status_.NotCopied(kind, CopyFailure::kOther, err);
      break;
  }
  // Any nonzero result, an existing target included, makes Write flag an upload as deleted; for a
  // description the result is not used.
  return err;
}

void FileBoardIndex::Plan(std::vector<Planned> entries) {
  planned_ = std::move(entries);
  next_planned_ = 0;
  planned_announced_ = false;
}

void FileBoardIndex::AnnouncePlanned() {
  copies_.clear();
  // Predicts the numbers as Write will give them: with live_ at 4 and the names A, "!", B, A gets
  // 5 and B gets 6.
  int64_t number = live_;
  for (size_t i = next_planned_; i < planned_.size(); ++i) {
    Planned& p = planned_[i];
    p.desc_exists = !p.desc_path.empty() && platform::FileExists(p.desc_path);
    // Entry numbers start at 1, so 0 can match none, and Write makes the name itself.
    p.entry_number = 0;
    // These tests must agree with those in Write that flag an entry, or the numbers predicted
    // after it would be off.
    if (p.file_name == "!" || IsBadFileName(p.file_name)) continue;
    ++number;
    p.entry_number = static_cast<int32_t>(number);
    p.copy = copies_.size();
    copies_.emplace_back(StoredName(p.number), UploadTarget(number, p.file_name));
    if (p.desc_exists) copies_.emplace_back(p.desc_path, DescriptionTarget(p.file_name));
  }
  platform::AnnounceCopies(copies_);
  planned_announced_ = true;
}

void FileBoardIndex::Flush() {
  if (failed_ || !index_.IsOpen()) return;
  // Set before the write and cleared after it: if WriteOut raises, the flag stays set and the
  // destructor's Flush does not try again.
  failed_ = true;
  records_.WriteOut(index_);
  failed_ = false;
}

void FileBoardIndex::Close() {
  Flush();
  records_.Reset(0);
  index_.Close();
}

// No plan is given, so Write makes the names itself, and the live records are looked up anew on
// each call.
int32_t FileBoardWrite(BoardTables& tables, const AnsiString& file_dir, const AnsiString& source_folder, RunHost& host,
                       int board, const TFileInfo& entry) {
  FileBoardIndex index(tables, file_dir, source_folder, host, board);
  const int32_t number = index.Write(entry);
  index.Close();
  return number;
}
