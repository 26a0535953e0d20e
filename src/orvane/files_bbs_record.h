#pragma once
// A file entry of Filesnn.BBS: 81 bytes, entry b (from 1) at byte (b - 1) * 81.
namespace files_bbs {
inline constexpr int kSize = 81;
inline constexpr int kFileName = 0;      // string, 12 kept
inline constexpr int kUploader = 15;     // byte: member record, counted from 0
inline constexpr int kDate = 17;         // string: date-time text
inline constexpr int kFileSize = 35;     // int32
inline constexpr int kDownloads = 39;    // byte
inline constexpr int kDescription = 44;  // string: one-line description
static_assert(kDescription + 37 == kSize);

// How many bytes of each text the conversion keeps (the date and the description: all
// their room in the record).
inline constexpr int kFileNameWidth = 12;
inline constexpr int kDateWidth = kFileSize - kDate - 1;
inline constexpr int kDescriptionWidth = kSize - kDescription - 1;
static_assert(kFileName + 1 + kFileNameWidth < kUploader);
}  // namespace files_bbs
