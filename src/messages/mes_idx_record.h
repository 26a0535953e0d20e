#pragma once
// A record of MESnn.IDX, the target's message index of one board: 112 bytes,
// little-endian; record k - 1 belongs to message number k.
namespace mes_idx {
inline constexpr int kSize = 112;
inline constexpr int kDeleted = 0;  // byte: 1 deleted, 0 live
inline constexpr int kId = 1;       // string[8]
inline constexpr int kIdWidth = 8;
inline constexpr int kHandle = 10;  // string[14]
inline constexpr int kHandleWidth = 14;
inline constexpr int kTitle = 25;  // string[60]
inline constexpr int kTitleWidth = 60;
// 86, 87 reserved
inline constexpr int kDate = 88;         // 8-byte date-time
inline constexpr int kTextOffset = 96;   // int32: the text block's offset in MESnn.TXT
inline constexpr int kTextLength = 100;  // int32: the text block's length
inline constexpr int kFlags = 104;       // 5 one-byte fields, all 0 here
// 109..111 reserved
static_assert(kId + 1 + kIdWidth == kHandle);
static_assert(kHandle + 1 + kHandleWidth == kTitle);
static_assert(kTitle + 1 + kTitleWidth + 2 == kDate);
static_assert(kFlags + 5 + 3 == kSize);
inline constexpr int kFlagsWidth = 5;
}  // namespace mes_idx
