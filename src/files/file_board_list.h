#pragma once
// FbsRead: FBOARDS.CFG in the file source folder into FileBoards, the board folders
// under file_dir, the first FBoards.Dat and the upload folder.
#include "messages/board_tables.h"
#include "source/source_data.h"
#include "ui/host.h"

void FbsRead(SourceData& source, BoardTables& tables, const AnsiString& file_dir, const AnsiString& fboards_path,
             ui::Host& host, const AnsiString& folder);
