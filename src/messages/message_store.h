#pragma once
// MesWrite: appends one message to the store of its board, MESnn.IDX and MESnn.TXT
// under the message folder, and makes it the board's newest entry.
#include <cstdint>

#include "messages/board_tables.h"
#include "platform/ansi_string.h"
#include "platform/datetime.h"

struct TMessage {
  int32_t Number = 0;   // source number; 1 starts the board's store afresh
  AnsiString ID;        // string[8]
  AnsiString Handle;    // string[14]
  platform::TDateTime Date = 0;
  AnsiString Title;     // string[60]
  AnsiString Text;      // CR LF + body
  bool Deleted = false;
};

void MesWrite(BoardTables& tables, const AnsiString& mes_dir, int board, const TMessage& message);
