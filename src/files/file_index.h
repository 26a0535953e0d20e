#pragma once
// FileBoardWrite: stores one file entry in the board's FILES.IDX under file_dir, copies
// its uploaded file and long description from the source folder, and makes it the
// board's newest entry.
#include <cstdint>

#include "messages/board_tables.h"
#include "platform/ansi_string.h"
#include "platform/datetime.h"
#include "ui/host.h"

struct TFileInfo {
  int32_t Number = 0;       // position in the source list (from 1)
  AnsiString ID;            // string[8]
  platform::TDateTime Date = 0;
  AnsiString Description;   // string[60]
  AnsiString FileName;      // string[12]; "!" marks a deleted entry
  int32_t Size = 0;
  AnsiString DescPath;      // the long description on the source side; may be empty
  int32_t Downloads = 0;
};

// The entry number is the one after the last live record of the index (created when
// missing); the record is written there, over any trailing flagged ones. The stored file
// is FILE + entry.Number ("%.4d", its place in the source list) + ".BIN"; it is copied
// as the entry number ("%.3d") + "." + FileName, and the long description at DescPath
// as FileName + ".TXT" (or a stale numbered one deleted). A failed copy, or a FileName
// that would leave the board folder, flags the entry deleted and is logged. The board's
// LastDate and LastNumber follow the entry. Returns the entry number. Index failures
// raise InOutError; the index is closed on every way out.
int32_t FileBoardWrite(BoardTables& tables, const AnsiString& file_dir, const AnsiString& source_folder,
                       ui::Host& host, int board, TFileInfo entry);
