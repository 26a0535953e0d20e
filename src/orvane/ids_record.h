#pragma once
// A member record of IDS.BBS: 345 bytes, or 345 + 9 with the extended layout. Fields
// from the sign-on date onwards move by the extra bytes (x below).
namespace ids {
inline constexpr int kBaseSize = 345;
inline constexpr int kId = 0;               // string, 8 kept
inline constexpr int kLastLogin = 10;       // MS-DOS date-time
inline constexpr int kLastNews = 14;        // MS-DOS date-time
inline constexpr int kLastFileNews = 18;    // MS-DOS date-time
inline constexpr int kPassword = 24;        // string, 14 kept
inline constexpr int kLevel = 39;           // byte
inline constexpr int kOtherText = 67;       // string, 14 kept
inline constexpr int kMemo = 82;            // string, 26 kept
inline constexpr int kFlags = 109;          // 13 bytes, flags 0..99
// Offsets below are before adding the extra bytes.
inline constexpr int kSignOn = 149;         // string: date text
inline constexpr int kTelegramBell = 158;   // byte, 1 = on
inline constexpr int kHobby = 163;          // string, 80 kept
inline constexpr int kAddress = 244;        // string, 65 kept
inline constexpr int kPhone = 310;          // string, 14 kept
inline constexpr int kBirthday = 325;       // string
inline constexpr int kHandle = 330;         // string, 14 kept
static_assert(kHandle + 15 == kBaseSize);
}  // namespace ids
