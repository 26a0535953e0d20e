#pragma once
// MESconv: the messages of one board, MESSnn.BBS and MESSnn.TXT in the message source
// folder, into the message store under mes_dir.
#include "messages/board_tables.h"
#include "source/source_data.h"
#include "ui/host.h"

void MESconv(SourceData& source, BoardTables& tables, const AnsiString& mes_dir, ui::Host& host, int board,
             const AnsiString& folder);
