#pragma once
// A file board record of FBOARDS.CFG: 129 bytes; record j describes file board j.
namespace fboards_cfg {
inline constexpr int kSize = 129;
inline constexpr int kTitle = 0;        // string, 32 kept
inline constexpr int kReadLevel = 33;   // byte
inline constexpr int kWriteLevel = 34;  // byte
inline constexpr int kPath = 37;        // string: the board's storage folder
// Slots of the file board table: records from here on have no board.
inline constexpr int kMaxRecords = 100;
static_assert(kPath + 1 <= kSize);

// How many bytes of each text the conversion keeps: the title's 32, the folder all the
// record has room for.
inline constexpr int kTitleWidth = 32;
inline constexpr int kPathWidth = kSize - kPath - 1;
static_assert(kTitle + 1 + kTitleWidth <= kReadLevel);
}  // namespace fboards_cfg
