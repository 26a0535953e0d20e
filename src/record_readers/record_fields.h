#pragma once
// A record as a list of named fields, decoded from its bytes the way the conversions
// read each field: ORVANE's short strings cut to what the conversion keeps of them,
// PELLUX's string[N] at their widths, MS-DOS date-times and date texts turned into
// date-times as the conversion turns them, PELLUX's 8-byte date-times as stored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "record_readers/record_kind.h"

namespace record_readers {

enum class FieldType {
  kText,         // text: code page 932 bytes
  kInteger,      // integer
  kDateTime,     // PELLUX's 8-byte date-time: date_time as stored
  kDosDateTime,  // ORVANE's MS-DOS date-time: integer as stored, date_time what it stands for
  kDateText,     // ORVANE's date written as text: text as stored, date_time what it stands for
  kFlags,        // the numbers of the flags set, in flags
  kBytes,        // bytes as stored, in text
};

struct Field {
  const char* name = "";  // as the layout header names the offset: kLastLogin is "last_login"
  FieldType type = FieldType::kText;
  AnsiString text;
  int64_t integer = 0;
  double date_time = 0;
  // For the date kinds: whether the stored value stands for a date-time (an MS-DOS
  // value of a valid date and time, a text the conversion reads as a date, a finite
  // 8-byte value of a day in the years 1 to 9999). False is a value that the format
  // does not allow.
  bool is_date = true;
  std::vector<int> flags;
};

// The fields of one record of the kind, in the order of their offsets; `record` holds
// RecordSize(kind, extended_ids) bytes.
std::vector<Field> DecodeRecord(RecordKind kind, bool extended_ids, const uint8_t* record);

// A date-time as ISO 8601 text, "1997-06-24T09:13:33" (".250" added for milliseconds);
// nullopt when the value is not finite or lies outside the years 1 to 9999.
std::optional<std::string> IsoDateTime(double value);

}  // namespace record_readers
