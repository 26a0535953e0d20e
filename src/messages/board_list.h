#pragma once
// MESBLconv: BOARDS.CFG in the message source folder into the 99 records of MesBoards.
#include "messages/board_tables.h"
#include "source/source_data.h"
#include "ui/host.h"

// Returns false when the list could not be opened (MesBoards untouched, one log line).
bool MESBLconv(SourceData& source, BoardTables& tables, ui::Host& host, const AnsiString& folder);
