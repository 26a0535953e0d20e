#pragma once
// A record of MESSnn.BBS, the source's message index of one board: 96 bytes, record k
// at k * kSize. Integers little-endian, unsigned unless noted.
namespace mess {
inline constexpr int kSize = 96;
inline constexpr int kNumber = 0;      // 2 bytes: the message's number on the board
inline constexpr int kAuthor = 2;      // 2 bytes: member number from 1; 0 for a guest
inline constexpr int kDeleteMark = 4;  // 2 bytes: FF FF when deleted
inline constexpr int kTitle = 6;       // string: length byte, up to 60 bytes of text
inline constexpr int kDateText = 67;   // string: length byte, up to 21 bytes of text
inline constexpr int kReplyTo = 89;    // 2 bytes: the number answered, 0 for none
inline constexpr int kTextPos = 92;    // signed 4 bytes: offset of the text in MESSnn.TXT
static_assert(kTextPos + 4 == kSize);

// The texts' room in the record.
inline constexpr int kTitleWidth = 60;
inline constexpr int kDateTextWidth = 21;
static_assert(kTitle + 1 + kTitleWidth == kDateText && kDateText + 1 + kDateTextWidth == kReplyTo);

inline constexpr int kDeletedValue = 0xFFFF;
// At TextPos lie this many bytes that are not part of the text.
inline constexpr int kTextSkip = 8;
}  // namespace mess
