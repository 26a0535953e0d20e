#pragma once
// Date-time values: a double counting days since 1899-12-30, its fraction the time of
// day. For days before 1899-12-30 the value is the negative day minus the time, so the
// fraction's magnitude is still the time of day.
#include <cstdint>
#include <string_view>

#include "platform/ansi_string.h"

namespace platform {

using TDateTime = double;

struct CivilDateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Days of a valid date (year 1..9999); false when the date is not valid.
bool TryEncodeDate(int year, int month, int day, TDateTime* out);
// Fraction of a valid time of day (hour 0..23, minute and second 0..59).
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime* out);
// A date plus a time of day, keeping the sign convention above.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
CivilDateTime DecodeDateTime(TDateTime value);

// The current local date-time. Tests fix it with SetNowForTesting; nullptr goes back
// to the system clock.
TDateTime Now();
void SetNowForTesting(const TDateTime* fixed);

// Text to date-time. Accepted, with ASCII blanks allowed before and after:
//   date           y/m/d or m/d (the current year)
//   date time      at least one blank between them
//   time           h:m or h:m:s, on day 0
// Numbers may have any count of digits. A year of one or two digits is the year ending
// in those digits that lies from 50 years before to 49 years after the current year.
// Anything else raises ConvertError "'<text>' は日付または時刻ではありません".
TDateTime StrToDateTime(std::string_view text);

// yyyy/mm/dd, then, unless the time is exactly 00:00:00, a blank and h:nn:ss.
AnsiString DateTimeToStr(TDateTime value);
// The same text appended to out, without printf (the member trace prints four a member).
void AppendDateTime(AnsiString& out, TDateTime value);

// An MS-DOS date-time (date in the high 16 bits, time in the low 16 bits). An invalid
// date raises ConvertError "日付に変換できない値が渡されました"; an invalid time
// "時刻に変換できない値が渡されました". The date is checked first.
TDateTime FileDateToDateTime(int32_t dos);

}  // namespace platform
