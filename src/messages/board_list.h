#pragma once
// MESBLconv: BOARDS.CFG in the message source folder into the 99 records of MesBoards.
#include "boards/board_tables.h"
#include "orvane/source_data.h"
#include "ui/host.h"

// Rebuilds every record of MesBoards from folder + "BOARDS.CFG" through SrcFile: boards
// the list holds from their record, the others vacant (M<n>, 予備, levels 9, SYSOP,
// hidden); LastDate the clock's time per board, LastNumber 0. Logs the start and one
// line per board, and lets the window process events after each board.
// Returns false when the list could not be opened (a read-only file counts as missing):
// MesBoards untouched, one log line, and the caller then leaves Boards.Dat alone.
// A failing read or close raises the input/output error.
bool MESBLconv(SourceData& source, BoardTables& tables, ui::Host& host, const AnsiString& folder);
