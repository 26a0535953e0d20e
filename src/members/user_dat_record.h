#pragma once
// TUserRec: one member of User.dat, 608 bytes, little-endian.
namespace user {
inline constexpr int kSize = 608;
inline constexpr int kId = 0;              // string[8]
inline constexpr int kPassword = 9;        // string[8]
inline constexpr int kHandle = 18;         // string[14]
inline constexpr int kLevel = 36;          // int32
inline constexpr int kAddress = 40;        // string[60]
inline constexpr int kOtherText = 101;     // string[30]
inline constexpr int kPhone = 132;         // string[20]
inline constexpr int kHobby = 153;         // string[60]
inline constexpr int kBirthday = 214;      // string[6]
inline constexpr int kPreset1 = 221;       // length byte 4 and the text of "一言"
inline constexpr int kPresetZero = 384;    // int32, 0
inline constexpr int kLastLogin = 388;     // date-time
inline constexpr int kLastNews = 396;      // date-time
inline constexpr int kMemo = 404;          // string[25]
inline constexpr int kSignOn = 432;        // date-time
inline constexpr int kPresetFlag = 440;    // byte, 1
inline constexpr int kFlags = 441;         // 100 bytes
inline constexpr int kPreset2 = 541;       // length byte 6 and "E-MAIL"
inline constexpr int kLastFileNews = 588;  // date-time
inline constexpr int kTelegramBell = 596;  // byte
inline constexpr int kPreset3 = 597;       // string[10], ten asterisks
static_assert(kPreset3 + 11 == kSize);

// The texts' widths (string[N]) and the flags' count, one byte a flag.
inline constexpr int kIdWidth = 8;
inline constexpr int kPasswordWidth = 8;
inline constexpr int kHandleWidth = 14;
inline constexpr int kAddressWidth = 60;
inline constexpr int kOtherTextWidth = 30;
inline constexpr int kPhoneWidth = 20;
inline constexpr int kHobbyWidth = 60;
inline constexpr int kBirthdayWidth = 6;
inline constexpr int kPreset1Width = 4;
inline constexpr int kMemoWidth = 25;
inline constexpr int kFlagCount = 100;
inline constexpr int kPreset2Width = 6;
inline constexpr int kPreset3Width = 10;
static_assert(kId + 1 + kIdWidth == kPassword && kPassword + 1 + kPasswordWidth == kHandle);
static_assert(kHobby + 1 + kHobbyWidth == kBirthday && kMemo + 1 + kMemoWidth <= kSignOn);
static_assert(kFlags + kFlagCount == kPreset2 && kPreset3 + 1 + kPreset3Width == kSize);
}  // namespace user
