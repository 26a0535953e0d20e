#pragma once
// The names of ORVANE's files, as the converter reads them: every place that opens an
// ORVANE file builds its name here. Names are found without regard to ASCII letter
// case on every platform, so these are the spellings the program asks for.
#include "platform/ansi_string.h"

namespace orvane_files {

// In the home folder: the member file.
inline constexpr char kMembers[] = "IDS.BBS";
// In the message boards' folder: the board list.
inline constexpr char kMessageBoardList[] = "BOARDS.CFG";
// In the file boards' folder: the board list.
inline constexpr char kFileBoardList[] = "FBOARDS.CFG";

// A message board's index and text files in the message boards' folder, board 1..99:
// "MESS07.BBS", "MESS07.TXT".
AnsiString MessageIndex(int board);
AnsiString MessageText(int board);
// A file board's entry list in the file boards' folder, board 1..99: "Files07.BBS".
AnsiString FileList(int board);

// Inside a file board's folder: an upload is kept as "FILE0012.BIN" and its
// description as "MESS\MESS0012.TXT" (the entry's number, four digits).
inline constexpr char kUploadHead[] = "\\FILE";
inline constexpr char kUploadTail[] = ".BIN";
inline constexpr char kDescriptionHead[] = "\\MESS\\MESS";
inline constexpr char kDescriptionTail[] = ".TXT";

}  // namespace orvane_files
