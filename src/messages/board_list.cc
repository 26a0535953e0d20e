/*
 * Fills the message board table in one pass over the board numbers, taking each slot from the list
 * file or marking it vacant. The list is opened before any slot is touched, and ReadBoard relies
 * on it staying open until the loop ends. The visibility rule is shared with callers outside
 * through MessageBoardVisible.
 */
#include "messages/board_list.h"

#include "orvane/boards_cfg_record.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/short_string.h"

using platform::Ansi;
using platform::CutBytes;
using platform::IntToStr;

namespace {

void MakeVacant(TBoardRec& r, int n) {
  static const AnsiString kReserve = Ansi("予備");
  r.Name = "M" + IntToStr(n);
  r.Title = kReserve;
  // Level 9 both ways is what MessageBoardVisible treats as hidden, so it agrees with Visible = 0
  // below.
  r.ReadLevel = 9;
  r.WriteLevel = 9;
  r.SigOp = "SYSOP";
  r.Visible = 0;
}

void ReadBoard(SourceData& source, TBoardRec& r, int n) {
  // Board n sits at record n, counted from 0, so the file's first record is passed over.
  const int32_t b = n * boards_cfg::kSize;
  r.Name = CutBytes(source.SrcReadStr(b + boards_cfg::kName), 8);
  r.Title = CutBytes(source.SrcReadStr(b + boards_cfg::kTitle), 32);
  r.ReadLevel = source.SrcReadInt(b + boards_cfg::kReadLevel, 1);
  r.WriteLevel = source.SrcReadInt(b + boards_cfg::kWriteLevel, 1);
  r.SigOp = CutBytes(source.SrcReadStr(b + boards_cfg::kSigOp), 8);
  r.Visible = MessageBoardVisible(r.ReadLevel, r.WriteLevel, r.Name) ? 1 : 0;
}

}  // namespace

bool IsReservedBoardName(const AnsiString& name) { return !name.empty() && name[0] == '#'; }

// Levels 9 and 3 give a visible board, 9 and 9 a hidden one; a leading "#" hides it at any level.
bool MessageBoardVisible(int32_t read_level, int32_t write_level, const AnsiString& name) {
  return (read_level < 9 || write_level < 9) && !IsReservedBoardName(name);
}

bool MESBLconv(SourceData& source, BoardTables& tables, RunHost& host, const AnsiString& folder) {
  RunStatus& status = host.Status();
  const AnsiString path = folder + orvane_files::kMessageBoardList;
  if (!source.SrcFile.TryOpen(path)) {
    status.ListMissing(BoardKind::kMessages, path);
    return false;
  }
  status.ListOpened(BoardKind::kMessages, path);
  for (int n = 1; n <= boards_cfg::kBoards; ++n) {
    TBoardRec& r = tables.MesBoards[n - 1];
    // One byte of record n is enough to count as listed. A file of exactly three records holds
    // boards 1 and 2, and board 3 becomes vacant.
    const bool in_list = source.SrcFile.SizeInBytes() > int64_t{n} * boards_cfg::kSize;
    if (in_list)
      ReadBoard(source, r, n);
    else
      MakeVacant(r, n);
    r.LastDate = platform::Now();
    r.LastNumber = 0;
    status.BoardListed(BoardKind::kMessages, n, r, in_list);
    host.ProcessMessages();
  }
  source.SrcFile.Close();
  return true;
}
