/*
 * Lays a board out as its fixed-size disk record, writing each field at its offset from the
 * header.
 */
#include "boards/board_rec.h"

#include <cstring>

#include "platform/little_endian.h"
#include "platform/short_string.h"

using namespace platform;

void TBoardRec::EncodeTo(uint8_t* out) const {
  // Clears the gaps no field covers, such as bytes 43, 61 to 63 and 76 to 203.
  std::memset(out, 0, board::kSize);
  out[board::kVisible] = Visible;
  PutShortString(out + board::kName, 8, Name);
  PutShortString(out + board::kTitle, 32, Title);
  StoreLe32(out + board::kReadLevel, static_cast<uint32_t>(ReadLevel));
  StoreLe32(out + board::kWriteLevel, static_cast<uint32_t>(WriteLevel));
  PutShortString(out + board::kSigOp, 8, SigOp);
  StoreDouble(out + board::kLastDate, LastDate);
  StoreLe32(out + board::kLastNumber, static_cast<uint32_t>(LastNumber));
}
