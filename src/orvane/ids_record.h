#pragma once
// A member record of IDS.BBS: 345 bytes, or 345 + 9 with the extended layout. Fields
// from the sign-on date onwards move by the extra bytes (x below).
namespace ids {
inline constexpr int kBaseSize = 345;
inline constexpr int kId = 0;             // string, 8 kept
inline constexpr int kLastLogin = 10;     // MS-DOS date-time
inline constexpr int kLastNews = 14;      // MS-DOS date-time
inline constexpr int kLastFileNews = 18;  // MS-DOS date-time
inline constexpr int kPassword = 24;      // string, 14 kept
inline constexpr int kLevel = 39;         // byte
inline constexpr int kOtherText = 67;     // string, 14 kept
inline constexpr int kMemo = 82;          // string, 26 kept
inline constexpr int kFlags = 109;        // 13 bytes, flags 0..99
// Offsets below are before adding the extra bytes.
inline constexpr int kSignOn = 149;        // string: date text
inline constexpr int kTelegramBell = 158;  // byte, 1 = on
inline constexpr int kHobby = 163;         // string, 80 kept
inline constexpr int kAddress = 244;       // string, 65 kept
inline constexpr int kPhone = 310;         // string, 14 kept
inline constexpr int kBirthday = 325;      // string
inline constexpr int kHandle = 330;        // string, 14 kept
static_assert(kHandle + 15 == kBaseSize);

// How many bytes of each text the conversion keeps (a text's room in the record where
// the conversion keeps all it reads), and the flags' count.
inline constexpr int kIdWidth = 8;
inline constexpr int kPasswordWidth = 14;
inline constexpr int kOtherTextWidth = 14;
inline constexpr int kMemoWidth = 26;
inline constexpr int kFlagCount = 100;  // one bit each, from bit 0 of the first byte
inline constexpr int kSignOnWidth = 8;  // "yy/mm/dd"
inline constexpr int kHobbyWidth = 80;
inline constexpr int kAddressWidth = 65;
inline constexpr int kPhoneWidth = 14;
inline constexpr int kBirthdayWidth = 4;
inline constexpr int kHandleWidth = 14;
// The extra bytes of the extended layout.
inline constexpr int kExtendedExtra = 9;
static_assert((kFlagCount + 7) / 8 == 13);
static_assert(kSignOn + 1 + kSignOnWidth == kTelegramBell);
static_assert(kBirthday + 1 + kBirthdayWidth == kHandle && kHandle + 1 + kHandleWidth == kBaseSize);
}  // namespace ids
