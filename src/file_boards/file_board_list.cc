/*
 * Fills the shared board table from the file board list and then makes the folders the later
 * copying writes into. Defaults go in first, the list's records overwrite as many slots as it has,
 * and the folder loop works from the visibility left after the name check. The table is saved
 * after that, so FBoards.Dat holds the corrected visibility.
 */
#include "file_boards/file_board_list.h"

#include <algorithm>

#include "boards/pellux_files.h"
#include "file_boards/file_names.h"
#include "orvane/fboards_cfg_record.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/short_string.h"

using platform::Ansi;
using platform::CutBytes;
using platform::ZeroPad;

namespace {

void SetDefaults(BoardTables& tables) {
  const AnsiString title = Ansi("ファイルボード");
  for (int n = 1; n <= 99; ++n) {
    TBoardRec& r = tables.FileBoards[n];
    r.Visible = 0;
    r.Name = "FB" + ZeroPad(n, 2);
    // Two digits keep the titles one width: board 7 gets the title followed by 07.
    r.Title = title + ZeroPad(n, 2);
    r.ReadLevel = 1;
    r.WriteLevel = 1;
    r.SigOp = "SYSOP";
    r.LastDate = platform::Now();
    r.LastNumber = 0;
  }
}

}  // namespace

// One level of 9 is enough to hide a board: read 1 with write 9 gives false, 8 with 8 gives true.
bool FileBoardVisible(int32_t read_level, int32_t write_level) { return read_level < 9 && write_level < 9; }

void FbsRead(SourceData& source, BoardTables& tables, const AnsiString& file_dir, const AnsiString& fboards_path,
             RunHost& host, const AnsiString& folder) {
  RunStatus& status = host.Status();
  // Done before the list is looked for, so a missing list still leaves boards 1 to 99 named and
  // invisible.
  SetDefaults(tables);

  const AnsiString path = folder + orvane_files::kFileBoardList;
  if (!platform::FileExists(path)) {
    status.ListMissing(BoardKind::kFiles, path);
    return;
  }
  if (!source.SrcFile.TryOpen(path)) platform::ThrowOsError(path, source.SrcFile.LastError());
  status.ListOpened(BoardKind::kFiles, path);

  // The division drops a short tail, and the cap stops an overlong list from running past the
  // table.
  const int64_t records =
      std::min<int64_t>(source.SrcFile.SizeInBytes() / fboards_cfg::kSize, fboards_cfg::kMaxRecords);
  for (int j = 0; j < records; ++j) {
    const int32_t r = j * fboards_cfg::kSize;
    TBoardRec& slot = tables.FileBoards[j];
    const int32_t read_level = source.SrcReadInt(r + fboards_cfg::kReadLevel, 1);
    const int32_t write_level = source.SrcReadInt(r + fboards_cfg::kWriteLevel, 1);
    slot.Visible = FileBoardVisible(read_level, write_level) ? 1 : 0;
    slot.Name = BoardFolderName(source.SrcReadStr(r + fboards_cfg::kPath));
    slot.Title = CutBytes(source.SrcReadStr(r + fboards_cfg::kTitle), 32);
    slot.ReadLevel = read_level;
    slot.WriteLevel = write_level;
    // A name that would put the board's folder outside File\ (or be no single folder)
    // keeps the board out of the conversion.
    if (j > 0 && slot.Visible && IsUnusableBoardName(slot.Name)) {
      status.BoardNameUnusable(j, slot.Name, folder + slot.Name, file_dir + slot.Name);
      slot.Visible = 0;
    }
    // Reported after the name check, so the listing shows the final visibility.
    if (j > 0) status.BoardListed(BoardKind::kFiles, j, slot, true);
    host.ProcessMessages();
  }
  status.FileListEnded();
  source.SrcFile.Close();

  // Slots the list did not reach still have Visible 0 from the defaults and are passed over here.
  for (int n = 1; n <= 99; ++n) {
    const TBoardRec& board = tables.FileBoards[n];
    if (!board.Visible) continue;
    const AnsiString board_dir = file_dir + board.Name;
    status.FolderCreating(board_dir);
    if (!platform::CreateDir(board_dir)) host.ReportFolderFailure(board_dir);
    host.ProcessMessages();
  }
  SaveFBoardsDat(tables, fboards_path);
  platform::CreateDir(file_dir + pellux_files::kUploadFolder);
}
