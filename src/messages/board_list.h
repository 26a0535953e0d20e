#pragma once
// MESBLconv: BOARDS.CFG in the message source folder into the 99 records of MesBoards.
#include "boards/board_tables.h"
#include "boards/run_status.h"
#include "orvane/source_data.h"

// Rebuilds every record of MesBoards from the board list in folder (orvane_files.h) through SrcFile: boards
// the list holds from their record, the others vacant (M<n>, 予備, levels 9, SYSOP,
// hidden); LastDate the clock's time per board, LastNumber 0. Reports the list opened and
// each board listed, and lets the window process events after each board.
// Returns false when the list could not be opened (a read-only file counts as missing):
// MesBoards untouched, the list reported missing, and the caller then leaves Boards.Dat alone.
// A failing read or close raises the input/output error.
// The rules that make a message board of the list visible, that is converted: a level
// below 9 to read or to write, and a name that does not begin with "#" (which reserves
// the board).
bool IsReservedBoardName(const AnsiString& name);
bool MessageBoardVisible(int32_t read_level, int32_t write_level, const AnsiString& name);

bool MESBLconv(SourceData& source, BoardTables& tables, RunHost& host, const AnsiString& folder);
