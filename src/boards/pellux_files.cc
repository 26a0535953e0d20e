/*
 * Builds a board's store name, padding its number to two digits.
 */
#include "boards/pellux_files.h"

#include "platform/conversions.h"

namespace pellux_files {

AnsiString MessageStoreBase(int board) { return "MES" + platform::ZeroPad(board, 2); }

}  // namespace pellux_files
