/*
 * Puts the board number, zero-padded to two digits, between a fixed stem and extension: board 12
 * gives Files12.BBS.
 */
#include "orvane/orvane_files.h"

#include "platform/conversions.h"

namespace orvane_files {

AnsiString MessageIndex(int board) { return "MESS" + platform::ZeroPad(board, 2) + ".BBS"; }
AnsiString MessageText(int board) { return "MESS" + platform::ZeroPad(board, 2) + ".TXT"; }
AnsiString FileList(int board) { return "Files" + platform::ZeroPad(board, 2) + ".BBS"; }

}  // namespace orvane_files
