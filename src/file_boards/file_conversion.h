#pragma once
// FConv: one file board's list, Filesnn.BBS in the file source folder, entry by entry
// into the board's FILES.IDX with its files copied.
//
// Once the list is open, it is reported opened with its records ahead (whole records
// only: a short tail is not read), and each entry read.
// A missing list is reported and skipped. An uploader that IDS.BBS does not hold is
// reported and ends the board; the entries written so far stay. A date text that does not parse
// raises ConvertError; a list that cannot be opened or read, and any index failure,
// raise InOutError. The list is closed when the board ends normally.
#include "boards/board_tables.h"
#include "boards/run_status.h"
#include "orvane/source_data.h"

void FConv(SourceData& source, BoardTables& tables, const AnsiString& file_dir, RunHost& host, int board,
           const AnsiString& folder);

// Inserts a blank before byte `position` (from 1); where the byte after it starts a
// double-byte character, the byte before it becomes two blanks instead.
AnsiString InsertSpaceAt(const AnsiString& text, int position);
