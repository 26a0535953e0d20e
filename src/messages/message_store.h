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

// Stores `message` in mes_dir + "MESnn.IDX" / ".TXT" (nn: board, two digits). Each file
// is opened when it exists and message.Number is not 1, else created afresh (emptied).
// The stored number N is one past the last index record whose first byte is 0 (trailing
// deleted records are written over); the text block "#" + N in six or more digits +
// Text is appended to the text file, the 112-byte record written at record N - 1, and
// MesBoards[board - 1] gets LastDate = message.Date and LastNumber = N. Both files are
// closed before returning, also when a failure raises the input/output error; what was
// written until then stays.
void MesWrite(BoardTables& tables, const AnsiString& mes_dir, int board, const TMessage& message);
