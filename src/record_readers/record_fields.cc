/*
 * Turns the raw bytes of one record into a list of named, typed values. The work is driven by
 * tables: each row gives a field's name, storage form, offset and width. DecodeRecord takes the
 * kind's table from LayoutOf and walks it with one switch case for each storage form, so a new
 * field needs just a row unless its form is new. A value that is no valid date stays in the list,
 * marked through is_date. IsoDateTime applies the same range test as the 8-byte dates.
 */
#include "record_readers/record_fields.h"

#include <cmath>
#include <cstdio>

#include "boards/board_rec.h"
#include "file_boards/files_idx_record.h"
#include "members/user_dat_record.h"
#include "messages/mes_idx_record.h"
#include "orvane/boards_cfg_record.h"
#include "orvane/fboards_cfg_record.h"
#include "orvane/files_bbs_record.h"
#include "orvane/ids_record.h"
#include "orvane/mess_record.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"

namespace record_readers {
namespace {

// How a field lies in the record.
enum class Stored {
  kShortString,  // length byte, then `width` bytes; the text is the first min(length, width)
  kDateText,     // a short string as above, read as a date
  kUint8,
  kUint16,
  kInt32,
  kDouble,
  kDosDateTime,  // 4 bytes
  kBitFlags,     // `width` flags, one bit each from bit 0 of the first byte
  kByteFlags,    // `width` flags, one byte each, set when not zero
  kBytes,        // `width` bytes
};

// One row of a table, filled by position, so the order of the members matters. Offsets count from
// the start of the record in its base layout.
struct FieldSpec {
  const char* name;
  Stored stored;
  int offset;
  // Stays 0 for the forms of fixed size, whose decoding does not look at it. For the flag forms it
  // counts flags, not bytes.
  int width = 0;
  // IDS.BBS: the field moves by the extended layout's extra bytes.
  bool moves = false;
};

// The fields from sign_on on carry moves = true, because the extended layout puts its extra bytes
// before them; those up to flags keep their offsets. The row of telegram_bell spells out width 0
// so that the fifth value can follow it.
const FieldSpec kIdsFields[] = {
    {"id", Stored::kShortString, ids::kId, ids::kIdWidth},
    {"last_login", Stored::kDosDateTime, ids::kLastLogin},
    {"last_news", Stored::kDosDateTime, ids::kLastNews},
    {"last_file_news", Stored::kDosDateTime, ids::kLastFileNews},
    {"password", Stored::kShortString, ids::kPassword, ids::kPasswordWidth},
    {"level", Stored::kUint8, ids::kLevel},
    {"other_text", Stored::kShortString, ids::kOtherText, ids::kOtherTextWidth},
    {"memo", Stored::kShortString, ids::kMemo, ids::kMemoWidth},
    {"flags", Stored::kBitFlags, ids::kFlags, ids::kFlagCount},
    {"sign_on", Stored::kDateText, ids::kSignOn, ids::kSignOnWidth, true},
    {"telegram_bell", Stored::kUint8, ids::kTelegramBell, 0, true},
    {"hobby", Stored::kShortString, ids::kHobby, ids::kHobbyWidth, true},
    {"address", Stored::kShortString, ids::kAddress, ids::kAddressWidth, true},
    {"phone", Stored::kShortString, ids::kPhone, ids::kPhoneWidth, true},
    {"birthday", Stored::kShortString, ids::kBirthday, ids::kBirthdayWidth, true},
    {"handle", Stored::kShortString, ids::kHandle, ids::kHandleWidth, true},
};

const FieldSpec kBoardsCfgFields[] = {
    {"title", Stored::kShortString, boards_cfg::kTitle, boards_cfg::kTitleWidth},
    {"read_level", Stored::kUint8, boards_cfg::kReadLevel},
    {"write_level", Stored::kUint8, boards_cfg::kWriteLevel},
    {"name", Stored::kShortString, boards_cfg::kName, boards_cfg::kNameWidth},
    {"sig_op", Stored::kShortString, boards_cfg::kSigOp, boards_cfg::kSigOpWidth},
};

const FieldSpec kMessFields[] = {
    {"number", Stored::kUint16, mess::kNumber},
    {"author", Stored::kUint16, mess::kAuthor},
    {"delete_mark", Stored::kUint16, mess::kDeleteMark},
    {"title", Stored::kShortString, mess::kTitle, mess::kTitleWidth},
    {"date_text", Stored::kDateText, mess::kDateText, mess::kDateTextWidth},
    {"reply_to", Stored::kUint16, mess::kReplyTo},
    {"text_pos", Stored::kInt32, mess::kTextPos},
};

const FieldSpec kFboardsCfgFields[] = {
    {"title", Stored::kShortString, fboards_cfg::kTitle, fboards_cfg::kTitleWidth},
    {"read_level", Stored::kUint8, fboards_cfg::kReadLevel},
    {"write_level", Stored::kUint8, fboards_cfg::kWriteLevel},
    {"path", Stored::kShortString, fboards_cfg::kPath, fboards_cfg::kPathWidth},
};

const FieldSpec kFilesBbsFields[] = {
    {"file_name", Stored::kShortString, files_bbs::kFileName, files_bbs::kFileNameWidth},
    {"uploader", Stored::kUint8, files_bbs::kUploader},
    {"date", Stored::kDateText, files_bbs::kDate, files_bbs::kDateWidth},
    {"file_size", Stored::kInt32, files_bbs::kFileSize},
    {"downloads", Stored::kUint8, files_bbs::kDownloads},
    {"description", Stored::kShortString, files_bbs::kDescription, files_bbs::kDescriptionWidth},
};

// The same member data as IDS.BBS in other forms: the level takes 4 bytes instead of one, the
// dates are doubles instead of MS-DOS values or text, and each flag fills a whole byte instead of
// a bit.
const FieldSpec kUserDatFields[] = {
    {"id", Stored::kShortString, user::kId, user::kIdWidth},
    {"password", Stored::kShortString, user::kPassword, user::kPasswordWidth},
    {"handle", Stored::kShortString, user::kHandle, user::kHandleWidth},
    {"level", Stored::kInt32, user::kLevel},
    {"address", Stored::kShortString, user::kAddress, user::kAddressWidth},
    {"other_text", Stored::kShortString, user::kOtherText, user::kOtherTextWidth},
    {"phone", Stored::kShortString, user::kPhone, user::kPhoneWidth},
    {"hobby", Stored::kShortString, user::kHobby, user::kHobbyWidth},
    {"birthday", Stored::kShortString, user::kBirthday, user::kBirthdayWidth},
    {"preset1", Stored::kShortString, user::kPreset1, user::kPreset1Width},
    {"preset_zero", Stored::kInt32, user::kPresetZero},
    {"last_login", Stored::kDouble, user::kLastLogin},
    {"last_news", Stored::kDouble, user::kLastNews},
    {"memo", Stored::kShortString, user::kMemo, user::kMemoWidth},
    {"sign_on", Stored::kDouble, user::kSignOn},
    {"preset_flag", Stored::kUint8, user::kPresetFlag},
    {"flags", Stored::kByteFlags, user::kFlags, user::kFlagCount},
    {"preset2", Stored::kShortString, user::kPreset2, user::kPreset2Width},
    {"last_file_news", Stored::kDouble, user::kLastFileNews},
    {"telegram_bell", Stored::kUint8, user::kTelegramBell},
    {"preset3", Stored::kShortString, user::kPreset3, user::kPreset3Width},
};

// Serves both kBoardsDat and kFboardsDat, so a change here alters how both files are read.
const FieldSpec kBoardRecFields[] = {
    {"visible", Stored::kUint8, board::kVisible},
    {"name", Stored::kShortString, board::kName, board::kNameWidth},
    {"title", Stored::kShortString, board::kTitle, board::kTitleWidth},
    {"read_level", Stored::kInt32, board::kReadLevel},
    {"write_level", Stored::kInt32, board::kWriteLevel},
    {"sig_op", Stored::kShortString, board::kSigOp, board::kSigOpWidth},
    {"last_date", Stored::kDouble, board::kLastDate},
    {"last_number", Stored::kInt32, board::kLastNumber},
};

// The flags here are handed on as raw bytes, not split into flag numbers as in the member records.
const FieldSpec kMesIdxFields[] = {
    {"deleted", Stored::kUint8, mes_idx::kDeleted},
    {"id", Stored::kShortString, mes_idx::kId, mes_idx::kIdWidth},
    {"handle", Stored::kShortString, mes_idx::kHandle, mes_idx::kHandleWidth},
    {"title", Stored::kShortString, mes_idx::kTitle, mes_idx::kTitleWidth},
    {"date", Stored::kDouble, mes_idx::kDate},
    {"text_offset", Stored::kInt32, mes_idx::kTextOffset},
    {"text_length", Stored::kInt32, mes_idx::kTextLength},
    {"flags", Stored::kBytes, mes_idx::kFlags, mes_idx::kFlagsWidth},
};

const FieldSpec kFilesIdxFields[] = {
    {"deleted", Stored::kUint8, files_idx::kDeleted},
    {"one", Stored::kUint8, files_idx::kOne},
    {"id", Stored::kShortString, files_idx::kId, files_idx::kIdWidth},
    {"description", Stored::kShortString, files_idx::kDescription, files_idx::kDescriptionWidth},
    {"date", Stored::kDouble, files_idx::kDate},
    {"file_name", Stored::kShortString, files_idx::kFileName, files_idx::kFileNameWidth},
    {"file_size", Stored::kInt32, files_idx::kFileSize},
    {"downloads", Stored::kInt32, files_idx::kDownloads},
};

// A table with its length, so that tables of different sizes can be returned as one type. It
// points at the static arrays and owns nothing.
struct Layout {
  const FieldSpec* fields;
  size_t count;
};

// The length is deduced from the array itself and follows when a row is added: kBoardsCfgFields
// gives 5.
template <size_t N>
constexpr Layout Of(const FieldSpec (&fields)[N]) {
  return {fields, N};
}

// The switch has no default, so a compiler that checks enum switches can report a kind left out.
Layout LayoutOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::kIds:
      return Of(kIdsFields);
    case RecordKind::kBoardsCfg:
      return Of(kBoardsCfgFields);
    case RecordKind::kMess:
      return Of(kMessFields);
    case RecordKind::kFboardsCfg:
      return Of(kFboardsCfgFields);
    case RecordKind::kFilesBbs:
      return Of(kFilesBbsFields);
    case RecordKind::kUserDat:
      return Of(kUserDatFields);
    case RecordKind::kBoardsDat:
    case RecordKind::kFboardsDat:
      return Of(kBoardRecFields);
    case RecordKind::kMesIdx:
      return Of(kMesIdxFields);
    case RecordKind::kFilesIdx:
      return Of(kFilesIdxFields);
  }
  // Reached for a value that is none of the kinds; DecodeRecord then returns an empty list.
  return {nullptr, 0};
}

// The first days outside the years 1 to 9999.
bool InDateRange(double value) {
  // Computed once, on the first call.
  static const auto kRange = [] {
    platform::TDateTime first = 0, last = 0;
    platform::TryEncodeDate(1, 1, 1, &first);
    platform::TryEncodeDate(9999, 12, 31, &last);
    // The last day counts in full: any time on 31 December 9999 is below last + 1.
    return std::pair<double, double>(first, last + 1);
  }();
  // The lower bound is a whole day below first because the fraction of a negative date-time still
  // counts the time of day forwards: -2.75 is 18:00 of day -2. With first itself as the bound,
  // times after midnight on the first day would be refused.
  return std::isfinite(value) && value > kRange.first - 1 && value < kRange.second;
}

}  // namespace

// Nothing checks the length of the record: the offsets and widths of the tables are trusted to lie
// inside the bytes the caller passes.
std::vector<Field> DecodeRecord(RecordKind kind, bool extended_ids, const uint8_t* record) {
  const Layout layout = LayoutOf(kind);
  // Other kinds ignore extended_ids.
  const int extra = kind == RecordKind::kIds && extended_ids ? ids::kExtendedExtra : 0;
  std::vector<Field> fields;
  fields.reserve(layout.count);
  for (size_t i = 0; i < layout.count; ++i) {
    const FieldSpec& spec = layout.fields[i];
    // In an extended IDS.BBS record, sign_on is read at kSignOn + kExtendedExtra, while level is
    // still read at kLevel.
    const uint8_t* at = record + spec.offset + (spec.moves ? extra : 0);
    Field f;
    // The name points at a string literal, so it stays valid after the record's buffer is gone.
    f.name = spec.name;
    switch (spec.stored) {
      case Stored::kShortString:
        // The type is left at its default, kText.
        f.text = platform::GetShortString(at, spec.width);
        break;
      case Stored::kDateText:
        f.type = FieldType::kDateText;
        f.text = platform::GetShortString(at, spec.width);
        // A text that is no date must not end the decoding of the record: the text is kept,
        // date_time stays 0 and is_date turns false. Other exceptions pass through.
        try {
          f.date_time = platform::StrToDateTime(f.text);
        } catch (const platform::ConvertError&) {
          f.is_date = false;
        }
        break;
      case Stored::kUint8:
        f.type = FieldType::kInteger;
        f.integer = at[0];
        break;
      case Stored::kUint16:
        f.type = FieldType::kInteger;
        f.integer = platform::LoadLe16(at);
        break;
      case Stored::kInt32:
        f.type = FieldType::kInteger;
        // The cast keeps the sign when the value widens to 64 bits: the bytes FF FF FF FF give -1.
        f.integer = static_cast<int32_t>(platform::LoadLe32(at));
        break;
      case Stored::kDouble:
        f.type = FieldType::kDateTime;
        f.date_time = platform::LoadDouble(at);
        // A value out of range is still kept in date_time, so that the caller can show what was
        // stored.
        f.is_date = InDateRange(f.date_time);
        break;
      case Stored::kDosDateTime:
        f.type = FieldType::kDosDateTime;
        // Stored before the conversion, which may throw, so the raw value is there even when it is
        // no valid date.
        f.integer = platform::LoadLe32(at);
        try {
          f.date_time = platform::FileDateToDateTime(static_cast<int32_t>(f.integer));
        } catch (const platform::ConvertError&) {
          f.is_date = false;
        }
        break;
      case Stored::kBitFlags:
        f.type = FieldType::kFlags;
        // Flag k is bit k % 8 of byte k / 8: flag 10 is bit 2 of the second byte. The list comes
        // out in ascending order.
        for (int k = 0; k < spec.width; ++k)
          if ((at[k / 8] >> (k % 8)) & 1) f.flags.push_back(k);
        break;
      case Stored::kByteFlags:
        f.type = FieldType::kFlags;
        for (int k = 0; k < spec.width; ++k)
          if (at[k] != 0) f.flags.push_back(k);
        break;
      case Stored::kBytes:
        f.type = FieldType::kBytes;
        // The length is given explicitly, so zero bytes inside the field do not end the text.
        f.text = AnsiString(reinterpret_cast<const char*>(at), static_cast<size_t>(spec.width));
        break;
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

// Looks at the number alone. A field whose date failed to convert holds 0 here, so the caller has
// to check is_date first.
std::optional<std::string> IsoDateTime(double value) {
  // Tested before decoding, which also keeps the year within the four digits of the format.
  if (!InDateRange(value)) return std::nullopt;
  const platform::CivilDateTime t = platform::DecodeDateTime(value);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  std::string iso = text;
  // The fraction is left out for whole seconds; otherwise it is padded to three digits, so 5
  // milliseconds give ".005".
  if (t.millisecond != 0) {
    std::snprintf(text, sizeof text, ".%03d", t.millisecond);
    iso += text;
  }
  return iso;
}

}  // namespace record_readers
