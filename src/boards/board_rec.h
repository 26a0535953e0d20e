#pragma once
// TBoardRec: one board of Boards.Dat or FBoards.Dat, 204 bytes, little-endian.
#include <cstdint>

#include "platform/ansi_string.h"
#include "platform/datetime.h"

namespace board {
inline constexpr int kSize = 204;
inline constexpr int kVisible = 0;      // byte
inline constexpr int kName = 1;         // string[8]
inline constexpr int kTitle = 10;       // string[32]
inline constexpr int kReadLevel = 44;   // int32
inline constexpr int kWriteLevel = 48;  // int32
inline constexpr int kSigOp = 52;       // string[8]
inline constexpr int kLastDate = 64;    // date-time
inline constexpr int kLastNumber = 72;  // int32
static_assert(kLastNumber + 4 + 128 == kSize);

// The texts' widths (string[N]).
inline constexpr int kNameWidth = 8;
inline constexpr int kTitleWidth = 32;
inline constexpr int kSigOpWidth = 8;
static_assert(kName + 1 + kNameWidth == kTitle && kTitle + 1 + kTitleWidth <= kReadLevel);
}  // namespace board

struct TBoardRec {
  uint8_t Visible = 0;
  AnsiString Name;   // string[8]
  AnsiString Title;  // string[32]
  int32_t ReadLevel = 0;
  int32_t WriteLevel = 0;
  AnsiString SigOp;  // string[8]
  platform::TDateTime LastDate = 0;
  int32_t LastNumber = 0;

  // The 204 bytes of the record; texts cut to their fields, every other byte zero.
  void EncodeTo(uint8_t* out) const;
};
