#pragma once
// MESconv: the messages of one board, MESSnn.BBS and MESSnn.TXT in the message source
// folder, into the message store under mes_dir.
#include <cstdint>

#include "boards/board_tables.h"
#include "boards/run_status.h"
#include "orvane/source_data.h"

// The text file is read this much at a time: the messages follow one another in it.
inline constexpr int64_t kMessageTextBlock = 256 * 1024;

// Converts board `board` (1..99): for each 96-byte record of folder + "MESSnn.BBS", read
// through SrcFile, looks up the author (stored number - 1; 0 gives GUEST), builds the
// message (title with "Re:<r>)" for a reply, cut to 60; text CR LF + the span from
// TextPos + 8 to the next record's TextPos, or the end of MESSnn.TXT, up to its first
// NUL), reports it stored (number, ID, title), lets the window process events and hands
// it to the store. Once the index is open, reported opened with its records ahead.
// A missing index or text file: reported missing, the board skipped. An author the
// member file does not hold (or no member file): the board reported stopped there, what
// was stored stays. Both source files are closed on these ways out.
// Raises the conversion error for a date text that is not a date, and the input/output
// error for a span that runs past the end of the text file or ends before it starts,
// and for any failing file operation; the store stays consistent up to the last message.
void MESconv(SourceData& source, BoardTables& tables, const AnsiString& mes_dir, RunHost& host, int board,
             const AnsiString& folder);
