#include "files/file_index.h"

#include <array>

#include "files/file_names.h"
#include "files/files_idx.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/file_services.h"
#include "platform/little_endian.h"
#include "platform/record_file.h"
#include "platform/short_string.h"

using platform::Ansi;
using platform::ZeroPad;

namespace {

// The number for a new entry: after the last live record, over any trailing run of
// flagged ones; 1 in an empty or all-flagged index.
int32_t NextEntryNumber(platform::RecordFile& index) {
  int64_t k = index.Size();
  while (k > 0) {
    uint8_t deleted = 0;
    index.ReadAtMost((k - 1) * files_idx::kSize + files_idx::kDeleted, &deleted, 1);
    if (deleted == 0) break;
    --k;
  }
  return static_cast<int32_t>(k + 1);
}

}  // namespace

int32_t FileBoardWrite(BoardTables& tables, const AnsiString& file_dir, const AnsiString& source_folder,
                       ui::Host& host, int board, TFileInfo entry) {
  static const AnsiString kCreating = Ansi("を作製します(^^)/");
  static const AnsiString kFile = Ansi("ﾌｧｲﾙ");
  static const AnsiString kAs = Ansi("を") + "\r\n";
  static const AnsiString kCopying = Ansi("にリネームしてコピー中");
  static const AnsiString kCopied = Ansi("コピーしました。");
  static const AnsiString kNotCopied = Ansi("コピーできませんでした。");
  static const AnsiString kFlagged = Ansi("コピーできませんでした。(削除ファイルにしました)");
  static const AnsiString kNoCopy = Ansi("削除ファイルはコピーしません。");

  TBoardRec& board_rec = tables.FileBoards[board];
  const AnsiString dir = file_dir + board_rec.Name;
  const AnsiString src = source_folder + board_rec.Name;

  // The destructor closes the index on every way out; the normal way closes it below,
  // where a failing close raises.
  platform::RecordFile index;
  const AnsiString index_path = dir + "\\FILES.IDX";
  if (!index.OpenExistingIfPresent(index_path, files_idx::kSize)) {
    host.AllTracePuts(index_path + kCreating);
    index.Create(index_path, files_idx::kSize);
  }

  // The stored file and the long description carry the entry's place in the source
  // list; the target names carry the number it gets here.
  const int32_t source_number = entry.Number;
  entry.Number = NextEntryNumber(index);

  std::array<uint8_t, files_idx::kSize> rec{};
  rec[files_idx::kDeleted] = entry.FileName == "!" ? 1 : 0;
  rec[files_idx::kOne] = 1;
  platform::PutShortString(&rec[files_idx::kId], 8, entry.ID);
  platform::PutShortString(&rec[files_idx::kDescription], 60, entry.Description);
  platform::StoreDouble(&rec[files_idx::kDate], entry.Date);
  platform::PutShortString(&rec[files_idx::kFileName], 12, entry.FileName);
  platform::StoreLe32(&rec[files_idx::kFileSize], static_cast<uint32_t>(entry.Size));
  platform::StoreLe32(&rec[files_idx::kDownloads], static_cast<uint32_t>(entry.Downloads));

  if (rec[files_idx::kDeleted]) {
    host.AllTracePuts(kNoCopy);
  } else {
    const AnsiString target = dir + "\\" + ZeroPad(entry.Number, 3) + "." + entry.FileName;
    const AnsiString stored = src + "\\FILE" + ZeroPad(source_number, 4) + ".BIN";
    host.AllTracePuts(kFile + stored + kAs + target + kCopying);
    if (IsBadFileName(entry.FileName)) {
      // The name would lead out of the board folder: no copy and no description.
      host.AllTracePuts(kFlagged);
      rec[files_idx::kDeleted] = 1;
    } else {
      if (platform::CopyFileNoOverwrite(stored, target)) {
        host.AllTracePuts(kCopied);
      } else {
        host.AllTracePuts(kFlagged);
        rec[files_idx::kDeleted] = 1;
      }
      if (!entry.DescPath.empty() && platform::FileExists(entry.DescPath)) {
        const AnsiString desc_target = dir + "\\" + entry.FileName + ".TXT";
        host.AllTracePuts(kFile + entry.DescPath + kAs + desc_target + kCopying);
        host.AllTracePuts(platform::CopyFileNoOverwrite(entry.DescPath, desc_target) ? kCopied : kNotCopied);
      } else {
        platform::DeleteFile(target + ".TXT");
      }
    }
  }

  index.Seek(entry.Number - 1);
  index.Write(rec.data(), 1);
  board_rec.LastDate = entry.Date;
  board_rec.LastNumber = entry.Number;
  index.Close();
  return entry.Number;
}
