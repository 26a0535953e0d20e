#pragma once
// A record of BOARDS.CFG, the source's message board list: 129 bytes. Board n (1..99)
// is the record at n * kSize; record 0 belongs to no board. Only these fields are read.
namespace boards_cfg {
inline constexpr int kSize = 129;
inline constexpr int kTitle = 0;        // string: length byte, up to 32 bytes of text
inline constexpr int kReadLevel = 33;   // byte
inline constexpr int kWriteLevel = 35;  // byte
inline constexpr int kName = 78;        // string: length byte, up to 9 bytes of text
inline constexpr int kSigOp = 88;       // string: the operator's member ID
inline constexpr int kBoards = 99;      // records past board 99 are ignored
static_assert(kSigOp + 1 < kSize);

// How many bytes of each text the conversion keeps.
inline constexpr int kTitleWidth = 32;
inline constexpr int kNameWidth = 8;
inline constexpr int kSigOpWidth = 8;
static_assert(kTitle + 1 + kTitleWidth <= kReadLevel && kName + 1 + kNameWidth < kSigOp);
static_assert(kSigOp + 1 + kSigOpWidth <= kSize);
}  // namespace boards_cfg
