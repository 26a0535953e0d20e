#pragma once
// A file index record of FILES.IDX: 112 bytes, little-endian; record k (from 1) is
// entry number k.
namespace files_idx {
inline constexpr int kSize = 112;
inline constexpr int kDeleted = 0;       // byte: nonzero marks a deleted entry
inline constexpr int kOne = 1;           // byte, always 1
inline constexpr int kId = 2;            // string[8]
inline constexpr int kDescription = 11;  // string[60]
inline constexpr int kDate = 72;         // date-time
inline constexpr int kFileName = 80;     // string[12]
inline constexpr int kFileSize = 96;     // int32
inline constexpr int kDownloads = 100;   // int32
static_assert(kDescription + 61 == kDate && kFileName + 13 + 3 == kFileSize);
static_assert(kDownloads + 4 + 8 == kSize);

// The texts' widths (string[N]).
inline constexpr int kIdWidth = 8;
inline constexpr int kDescriptionWidth = 60;
inline constexpr int kFileNameWidth = 12;
static_assert(kId + 1 + kIdWidth == kDescription && kDescription + 1 + kDescriptionWidth == kDate);
}  // namespace files_idx
