/*
 * Checks the conversions between day-number date-times, their text and packed file dates, in both
 * directions where there are two. Expected values are built by At from calendar fields, so the
 * first test pins the day numbers themselves to literal values and the later ones can rest on
 * them. Tests whose result depends on the current year hold a FixedClock for their whole body.
 * Refused input is checked by its message, turned from code page 932 into UTF-8 for comparison.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// Fixes the clock for one test.
class FixedClock {
 public:
  FixedClock(int y, int m, int d) {
    TDateTime t;
    TryEncodeDate(y, m, d, &t);
    SetNowForTesting(&t);
  }
  ~FixedClock() { SetNowForTesting(nullptr); }
};

// Uses EXPECT and not ASSERT because a fatal assertion can't be used in a function that returns a
// value; bad fields are reported, but the caller still gets a result.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TDateTime date, time;
  EXPECT_TRUE(TryEncodeDate(y, mo, d, &date));
  EXPECT_TRUE(TryEncodeTime(h, mi, s, 0, &time));
  return ComposeDateTime(date, time);
}

std::string ErrorOf(const AnsiString& text) {
  try {
    StrToDateTime(text);
  } catch (const ConvertError& e) {
    return Cp932ToUtf8(e.Message());
  }
  // No expected message equals this text, so an input that is wrongly accepted fails the caller's
  // comparison.
  return "(no error)";
}

}  // namespace

TEST(DateTime, DayNumbersCountFrom18991230) {
  EXPECT_EQ(At(1899, 12, 30), 0.0);
  EXPECT_EQ(At(1900, 1, 1), 2.0);
  EXPECT_EQ(At(1999, 1, 1), 36161.0);
  // 36586 is 36161 for 1 January 1999, plus 365 days to the next New Year, plus 31 and 29: the
  // leap day of 2000 is counted.
  EXPECT_EQ(At(2000, 3, 1), 36586.0);
  EXPECT_EQ(At(1900, 3, 1), 61.0);  // 1900 has no 29 February
  EXPECT_EQ(At(1999, 12, 31), 36525.0);
  EXPECT_EQ(At(1999, 1, 1, 12), 36161.5);
  // The time moves the value away from zero here: day -1 with a half day is -1 - 0.5 = -1.5, while
  // plain addition would give -0.5, which is noon of day 0.
  EXPECT_EQ(At(1899, 12, 29, 12), -1.5);  // before day 0 the time still counts forwards
  const CivilDateTime c = DecodeDateTime(-1.5);
  EXPECT_EQ((std::vector<int>{c.year, c.month, c.day, c.hour}), (std::vector<int>{1899, 12, 29, 12}));
  TDateTime t;
  EXPECT_FALSE(TryEncodeDate(1999, 2, 29, &t));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, &t));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, &t));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, &t));
}

TEST(StrToDateTime, AcceptsDatesAndTimes) {
  // The year must be fixed, since short years fall in the hundred years that begin 50 before it:
  // 2026 - 50 = 1976, so 76 is 1976 and 75 is 2075. Dates without a year also take theirs from
  // this clock.
  FixedClock clock(2026, 12, 17);
  const struct {
    const char* text;
    TDateTime want;
  } kCases[] = {
      {"1999/01/01 00:00:00", At(1999, 1, 1)},
      {"1999/1/1", At(1999, 1, 1)},
      {"99/01/01 00:00:00", At(1999, 1, 1)},  // 76..99 -> 1976..1999 in 2026
      {"76/12/31", At(1976, 12, 31)},
      {"75/01/01", At(2075, 1, 1)},  // 00..75 -> 2000..2075
      {"00/02/29", At(2000, 2, 29)},
      {"5/6/7", At(2005, 6, 7)},  // one digit: the same window
      {"0/01/01", At(2000, 1, 1)},
      {"089/05/14", At(89, 5, 14)},  // three digits: as written
      {"0099/01/01", At(99, 1, 1)},
      {"2026/12/17 23:59:59", At(2026, 12, 17, 23, 59, 59)},
      {"89/05/14 00:00:00", At(1989, 5, 14)},
      {"00/02/29 23:59:59", At(2000, 2, 29, 23, 59, 59)},  // the stored shape, read the short way
      {"75/12/31 07:08:09", At(2075, 12, 31, 7, 8, 9)},
      {"  1999/01/01   12:30  ", At(1999, 1, 1, 12, 30)},  // blanks around and between
      {"12/24", At(2026, 12, 24)},                         // month and day of this year
      {"12/24 1:2:3", At(2026, 12, 24, 1, 2, 3)},
      {"12:00", 0.5},  // time alone: day 0
      {" 00:00:00", 0.0},
      {"6:00:00", 0.25},
      {"0001/01/01", At(1, 1, 1)},
      {"9999/12/31", At(9999, 12, 31)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact, with no tolerance, so parsing must arrive at the very same double
    // that At composes from the fields.
    EXPECT_EQ(StrToDateTime(c.text), c.want);
  }
}

TEST(StrToDateTime, WindowSlidesWithTheCurrentYear) {
  FixedClock clock(2060, 6, 1);
  // 2060 - 50 = 2010 opens the window, so 10 is the first year in it and 09 the last, 99 years
  // later.
  EXPECT_EQ(StrToDateTime("10/01/01"), At(2010, 1, 1));  // 2010..2109
  EXPECT_EQ(StrToDateTime("09/01/01"), At(2109, 1, 1));
  EXPECT_EQ(StrToDateTime("99/01/01"), At(2099, 1, 1));
}

TEST(StrToDateTime, RejectsEverythingElse) {
  FixedClock clock(2026, 12, 17);
  for (const char* text :
       {"", "   ", "1999", "1999/01", "1999-01-01", "1999/01/01/01", "1999/13/01", "1999/02/29", "1999/00/10",
        "1999/01/00", "000/01/01", "10000/01/01", "1999/01/01T12:00", "1999/01/0112:00", "1999/01/01 24:00",
        "1999/01/01 12:60", "1999/01/01 12:00:60", "12", "12:", ":30", "12:00:00:00", "1999/01/01 12", "a1999/01/01",
        "1999/01/01 12:00 x", "1999//01", "12:00 1999/01/01", "\t12:00", "1999/01/01 12:00:00.5",
        // the stored shape, each field out of range or not a number
        "99/02/29 00:00:00", "99/13/01 00:00:00", "99/00/01 00:00:00", "99/01/32 00:00:00", "99/01/01 24:00:00",
        "99/01/01 12:60:00", "99/01/01 12:00:60", "99/0a/01 00:00:00", "99/01/01 00:00:0-"}) {
    SCOPED_TRACE(text);
    // The message quotes the input as it was given, blanks and tabs included, and is the same
    // whichever field was wrong.
    EXPECT_EQ(ErrorOf(text), std::string("'") + text + "' は日付または時刻ではありません");
  }
}

TEST(StrToDateTime, ErrorTextHasItsCodePageBytes) {
  try {
    StrToDateTime("x");
    FAIL();
  } catch (const ConvertError& e) {
    // Compared as raw bytes: the other tests pass the message through Cp932ToUtf8, where an error
    // in the text and one in the conversion could cancel out.
    EXPECT_EQ(Hex(e.Message()),
              "27 78 27 20 82 CD 93 FA 95 74 82 DC 82 BD 82 CD 8E 9E 8D 8F 82 C5 82 CD 82 A0 82 E8 82 DC 82 B9 82 F1");
  }
}

// The time is left out only when the value is exactly midnight, not when its seconds merely print
// as zero: a millisecond later the text already ends in 0:00:00. Hours have no leading zero,
// unlike the other fields.
TEST(DateTimeToStr, MidnightShowsTheDateAlone) {
  const struct {
    TDateTime value;
    const char* want;
  } kCases[] = {
      {At(1999, 1, 1), "1999/01/01"},
      {At(1999, 1, 1, 12), "1999/01/01 12:00:00"},
      {At(1998, 12, 31, 23, 59, 58), "1998/12/31 23:59:58"},
      {At(2005, 6, 7, 9, 5, 3), "2005/06/07 9:05:03"},
      {0.0, "1899/12/30"},
      {At(1, 1, 1, 0, 0, 1), "0001/01/01 0:00:01"},
      {At(9999, 12, 31, 23, 59, 59), "9999/12/31 23:59:59"},
      {At(1999, 1, 1) + 1.0 / 86'400'000, "1999/01/01 0:00:00"},  // a millisecond past midnight
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DateTimeToStr(c.value), c.want);
    AnsiString appended = "x";
    AppendDateTime(appended, c.value);
    EXPECT_EQ(appended, std::string("x") + c.want);
  }
}

// The upper 16 bits hold the year from 1980, the month and the day, the lower 16 the hour, the
// minute and the seconds halved. 0x2621 is 19, 1, 1, hence 1 January 1999, and 0x6000 is hour 12.
TEST(FileDateToDateTime, ConvertsAndValidates) {
  // Bytes 00 60 21 26 little-endian: 1999-01-01 12:00:00.
  EXPECT_EQ(FileDateToDateTime(0x26216000), At(1999, 1, 1, 12));
  // The latest date-time the format holds: seven bits of year reach 1980 + 127 = 2107, and 29
  // units of two seconds make 58. The top bit is set, so the value is built unsigned and becomes
  // negative as an int32_t.
  EXPECT_EQ(FileDateToDateTime(
                static_cast<int32_t>((uint32_t{(2107 - 1980) << 9 | 12 << 5 | 31} << 16) | (23 << 11 | 59 << 5 | 29))),
            At(2107, 12, 31, 23, 59, 58));
  const struct {
    uint32_t value;
    const char* error;
  } kBad[] = {
      {0, "日付に変換できない値が渡されました"},                          // month 0
      {0x26216000u & 0xFE1FFFFFu, "日付に変換できない値が渡されました"},  // month 0
      {(19u << 9 | 13 << 5 | 1) << 16, "日付に変換できない値が渡されました"},
      {(19u << 9 | 2 << 5 | 29) << 16, "日付に変換できない値が渡されました"},  // 1999-02-29
      {(19u << 9 | 1 << 5 | 1) << 16 | 24 << 11, "時刻に変換できない値が渡されました"},
      {(19u << 9 | 1 << 5 | 1) << 16 | 60 << 5, "時刻に変換できない値が渡されました"},
      {(19u << 9 | 1 << 5 | 1) << 16 | 30, "時刻に変換できない値が渡されました"},  // 60 seconds
      {24u << 11, "日付に変換できない値が渡されました"},                           // both bad: the date's text
  };
  // The date is judged before the time, so a value with both out of range gives the date's
  // message.
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.value);
    try {
      FileDateToDateTime(static_cast<int32_t>(c.value));
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
      EXPECT_EQ(Cp932ToUtf8(e.Message()), c.error);
    }
  }
}
