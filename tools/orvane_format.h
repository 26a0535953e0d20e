#pragma once
// The record layouts of the host program's files, as the sample generator writes them:
// offsets and widths of every field the generator fills. Integers are little-endian;
// a text field is a length byte followed by its capacity in bytes.
namespace orvane {

// IDS.BBS: one member per record, 345 bytes, or 345 + kExtra with the extended layout,
// whose extra bytes lie before the sign-on date (fields from kSignOn on move by them).
namespace ids {
inline constexpr int kBaseSize = 345;
inline constexpr int kExtra = 9;
inline constexpr int kId = 0;             // text, 9
inline constexpr int kLastLogin = 10;     // MS-DOS date-time
inline constexpr int kLastNews = 14;      // MS-DOS date-time
inline constexpr int kLastFileNews = 18;  // MS-DOS date-time
inline constexpr int kPassword = 24;      // text, 14
inline constexpr int kLevel = 39;         // byte
inline constexpr int kRealName = 52;      // text, 14
inline constexpr int kOtherText = 67;     // text, 14
inline constexpr int kMemo = 82;          // text, 26
inline constexpr int kFlags = 109;        // 13 bytes: flags 0..99, bit 0 first
inline constexpr int kFlagBytes = 13;
// The offsets below are those of the base layout.
inline constexpr int kSignOn = 149;        // text, 8: "yy/mm/dd"
inline constexpr int kTelegramBell = 158;  // byte, 1 = on
inline constexpr int kHobby = 163;         // text, 80
inline constexpr int kAddress = 244;       // text, 65
inline constexpr int kPhone = 310;         // text, 14
inline constexpr int kBirthday = 325;      // text, 4: "mmdd"
inline constexpr int kHandle = 330;        // text, 14
static_assert(kHandle + 1 + 14 == kBaseSize);
}  // namespace ids

// BOARDS.CFG: the message boards, 129 bytes each; the record at 0 is no board, board n
// is the record at n * kSize.
namespace board_cfg {
inline constexpr int kSize = 129;
inline constexpr int kTitle = 0;        // text, 32
inline constexpr int kReadLevel = 33;   // byte
inline constexpr int kListLevel = 34;   // byte
inline constexpr int kWriteLevel = 35;  // byte
inline constexpr int kName = 78;        // text, 9
inline constexpr int kSigOp = 88;       // text, 8
static_assert(kSigOp + 1 + 8 <= kSize);
}  // namespace board_cfg

// MESSnn.BBS: one message per record, 96 bytes.
namespace mess_idx {
inline constexpr int kSize = 96;
inline constexpr int kNumber = 0;      // uint16
inline constexpr int kAuthor = 2;      // uint16: member record + 1; 0 for a guest
inline constexpr int kDeleteMark = 4;  // uint16: FFFF when deleted
inline constexpr int kTitle = 6;       // text, 60
inline constexpr int kDateText = 67;   // text, 21: "yy/mm/dd hh:mm:ss"
inline constexpr int kReplyTo = 89;    // uint16: the message answered, 0 for none
inline constexpr int kTextPos = 92;    // int32: offset of the text's header in MESSnn.TXT
static_assert(kTextPos + 4 == kSize);
}  // namespace mess_idx

// MESSnn.TXT: at each message's kTextPos an 8-byte header, then the text, ended by NUL.
namespace mess_txt {
inline constexpr int kHeaderSize = 8;
inline constexpr int kTextLength = 0;  // uint32: bytes of text and its NUL
inline constexpr int kPosted = 4;      // MS-DOS date-time of posting
}  // namespace mess_txt

// FBOARDS.CFG: the file boards, 129 bytes each from offset 0; record 0 is no board.
namespace fboard_cfg {
inline constexpr int kSize = 129;
inline constexpr int kTitle = 0;        // text, 32
inline constexpr int kReadLevel = 33;   // byte
inline constexpr int kWriteLevel = 34;  // byte
inline constexpr int kPath = 37;        // text, 91: the board's folder, "C:\BBS\FILES\GAME\"
static_assert(kPath + 1 + 91 == kSize);
}  // namespace fboard_cfg

// Filesnn.BBS: one uploaded file per record, 81 bytes. Entry b (from 1) keeps its file as
// FILEbbbb.BIN and its long description as MESS\MESSbbbb.TXT in the board's folder.
namespace files_list {
inline constexpr int kSize = 81;
inline constexpr int kFileName = 0;      // text, 14; "!" marks a deleted entry
inline constexpr int kUploader = 15;     // byte: member record, from 0
inline constexpr int kDateText = 17;     // text, 17: "yy/mm/dd hh:mm:ss"
inline constexpr int kFileSize = 35;     // int32
inline constexpr int kDownloads = 39;    // byte
inline constexpr int kDescription = 44;  // text, 36
static_assert(kDescription + 1 + 36 == kSize);
}  // namespace files_list

}  // namespace orvane
