#include "platform/datetime.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/errors.h"

namespace platform {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int64_t kDaysTo18991230 = 693'593;

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }
int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 0001-01-01 (day 0) of a valid date.
int64_t DaysFromCivil(int y, int m, int d) {
  // Days of the year before the first of each month, February of 28 days.
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t days = d - 1 + kBefore[m - 1] + (m > 2 && IsLeapYear(y) ? 1 : 0);
  const int64_t py = y - 1;
  return days + py * 365 + py / 4 - py / 100 + py / 400;
}

void CivilFromDays(int64_t n, int* y, int* m, int* d) {
  // n: days since 0001-01-01. 400-year cycles of 146097 days.
  int64_t year = 1 + 400 * (n / 146097);
  n %= 146097;
  int64_t c = n / 36524;
  if (c == 4) c = 3;
  year += 100 * c;
  n -= c * 36524;
  year += 4 * (n / 1461);
  n %= 1461;
  int64_t k = n / 365;
  if (k == 4) k = 3;
  year += k;
  n -= k * 365;
  int month = 1;
  while (n >= DaysInMonth(static_cast<int>(year), month)) n -= DaysInMonth(static_cast<int>(year), month++);
  *y = static_cast<int>(year);
  *m = month;
  *d = static_cast<int>(n) + 1;
}

const TDateTime* g_fixed_now = nullptr;
TDateTime g_fixed_now_value = 0;

[[noreturn]] void ThrowNotADate(std::string_view text) {
  static const AnsiString kTail = Ansi("' は日付または時刻ではありません");
  AnsiString message = "'";
  message += text;
  message += kTail;
  throw ConvertError(message);
}

// One number of a date or time text: its value (saturated) and its count of digits.
struct Number {
  int64_t value = 0;
  int digits = 0;
};

// The numbers separated by `sep` over [begin, end) into out, which takes up to four:
// their count (4 for four or more), or 0 when the text is not exactly such a list.
int SplitNumbers(std::string_view s, size_t begin, size_t end, char sep, Number (&out)[4]) {
  int count = 0;
  size_t i = begin;
  while (true) {
    Number n;
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      if (n.value < 100000) n.value = n.value * 10 + (s[i] - '0');
      ++n.digits;
      ++i;
    }
    if (n.digits == 0) return 0;
    if (count < 4) out[count++] = n;
    if (i == end) return count;
    if (s[i] != sep) return 0;
    ++i;
  }
}

// The current year: read from the clock once a second at most.
int CurrentYear() {
  if (g_fixed_now) return DecodeDateTime(*g_fixed_now).year;
  static std::time_t read_at = -1;
  static int year = 0;
  const std::time_t second = std::time(nullptr);
  if (second != read_at || second == -1) {
    year = DecodeDateTime(Now()).year;
    read_at = second;
  }
  return year;
}

int WindowYear(int64_t two_digits, int current_year) {
  int y = current_year - 50;
  y += static_cast<int>(((two_digits - y) % 100 + 100) % 100);
  return y;
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime* out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  *out = static_cast<double>(DaysFromCivil(year, month, day) - kDaysTo18991230);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime* out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return false;
  *out = static_cast<double>(((hour * 60 + minute) * 60 + second) * int64_t{1000} + millisecond) / kMsPerDay;
  return true;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

CivilDateTime DecodeDateTime(TDateTime value) {
  CivilDateTime c;
  // Whole milliseconds, rounded, with the time of day taken from the magnitude of the
  // fraction.
  double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    whole += value < 0 ? -1 : 1;
  }
  CivilFromDays(static_cast<int64_t>(whole) + kDaysTo18991230, &c.year, &c.month, &c.day);
  c.hour = static_cast<int>(ms / 3'600'000);
  c.minute = static_cast<int>(ms / 60'000 % 60);
  c.second = static_cast<int>(ms / 1000 % 60);
  c.millisecond = static_cast<int>(ms % 1000);
  return c;
}

namespace {

// The two digits at s[i], or -1 when either is not a digit.
int TwoDigits(std::string_view s, size_t i) {
  const unsigned a = static_cast<unsigned char>(s[i]) - '0', b = static_cast<unsigned char>(s[i + 1]) - '0';
  return a <= 9 && b <= 9 ? static_cast<int>(a * 10 + b) : -1;
}

// The shape every stored date has, "yy/mm/dd hh:mm:ss", read without the general
// parser: the same value, or false to leave any other text (and every invalid one, with
// its error) to the general way.
bool TryStoredDateTime(std::string_view text, TDateTime* out) {
  if (text.size() != 17 || text[2] != '/' || text[5] != '/' || text[8] != ' ' || text[11] != ':' || text[14] != ':')
    return false;
  const int h = TwoDigits(text, 9), m = TwoDigits(text, 12), s = TwoDigits(text, 15);
  if ((h | m | s) < 0) return false;
  // The day of the last such text read on this thread, with the year it was read in:
  // records come in the order they were written, so most share the day of the one before.
  // None before the first (no year is 0).
  thread_local struct {
    char text[8] = {};
    int current_year = 0;
    TDateTime date = 0;
  } last_day;
  const int current_year = CurrentYear();
  TDateTime date, time;
  if (current_year == last_day.current_year && std::memcmp(text.data(), last_day.text, sizeof last_day.text) == 0) {
    date = last_day.date;
  } else {
    const int yy = TwoDigits(text, 0), month = TwoDigits(text, 3), day = TwoDigits(text, 6);
    if ((yy | month | day) < 0 || !TryEncodeDate(WindowYear(yy, current_year), month, day, &date)) return false;
    std::memcpy(last_day.text, text.data(), sizeof last_day.text);
    last_day.current_year = current_year;
    last_day.date = date;
  }
  if (!TryEncodeTime(h, m, s, 0, &time)) return false;
  *out = ComposeDateTime(date, time);
  return true;
}

}  // namespace

TDateTime StrToDateTime(std::string_view text) {
  if (TDateTime stored; TryStoredDateTime(text, &stored)) return stored;
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  if (begin == end) ThrowNotADate(text);

  // Date part: up to the first blank, when it holds a "/".
  size_t blank = text.find(' ', begin);
  if (blank == std::string_view::npos || blank > end) blank = end;
  size_t time_begin = begin;
  bool dated = false;
  TDateTime date = 0;
  Number parts[4];
  if (text.substr(begin, blank - begin).find('/') != std::string_view::npos) {
    const int count = SplitNumbers(text, begin, blank, '/', parts);
    if (count < 2 || count > 3) ThrowNotADate(text);
    int64_t year, month, day;
    if (count == 3) {
      const Number& y = parts[0];
      year = y.digits <= 2 ? WindowYear(y.value, CurrentYear()) : y.value;
      month = parts[1].value;
      day = parts[2].value;
    } else {
      year = CurrentYear();
      month = parts[0].value;
      day = parts[1].value;
    }
    if (year > 9999 || month > 12 || day > 31 ||
        !TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), &date))
      ThrowNotADate(text);
    dated = true;
    time_begin = blank;
    while (time_begin < end && text[time_begin] == ' ') ++time_begin;
    if (time_begin == end) return date;
  }

  const int count = SplitNumbers(text, time_begin, end, ':', parts);
  if (count < 2 || count > 3) ThrowNotADate(text);
  const int64_t h = parts[0].value, m = parts[1].value, s = count == 3 ? parts[2].value : 0;
  TDateTime time;
  if (h > 23 || m > 59 || s > 59 ||
      !TryEncodeTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), 0, &time))
    ThrowNotADate(text);
  return dated ? ComposeDateTime(date, time) : time;
}

void AppendDateTime(AnsiString& out, TDateTime value) {
  const CivilDateTime c = DecodeDateTime(value);
  const bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0 && c.millisecond == 0;
  if (c.year < 0 || c.year > 9999) {  // beyond four digits: as printf writes it
    char buf[48];
    if (midnight)
      std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", c.year, c.month, c.day);
    else
      std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    out += buf;
    return;
  }
  // "yyyy/mm/dd h:nn:ss" is 18 bytes at most; each number may write kMaxDecimal bytes.
  char buf[20 + kMaxDecimal];
  char* p = WriteDecimal(buf, static_cast<uint64_t>(c.year), 4);
  *p++ = '/';
  p = WriteDecimal(p, static_cast<uint64_t>(c.month), 2);
  *p++ = '/';
  p = WriteDecimal(p, static_cast<uint64_t>(c.day), 2);
  if (!midnight) {
    *p++ = ' ';
    p = WriteDecimal(p, static_cast<uint64_t>(c.hour), 1);
    *p++ = ':';
    p = WriteDecimal(p, static_cast<uint64_t>(c.minute), 2);
    *p++ = ':';
    p = WriteDecimal(p, static_cast<uint64_t>(c.second), 2);
  }
  out.append(buf, p);
}

AnsiString DateTimeToStr(TDateTime value) {
  AnsiString text;
  AppendDateTime(text, value);
  return text;
}

TDateTime FileDateToDateTime(int32_t dos) {
  const uint32_t v = static_cast<uint32_t>(dos);
  const uint32_t date = v >> 16, time = v & 0xFFFF;
  TDateTime d, t;
  if (!TryEncodeDate(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
                     static_cast<int>(date & 31), &d)) {
    static const AnsiString kMessage = Ansi("日付に変換できない値が渡されました");
    throw ConvertError(kMessage);
  }
  if (!TryEncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                     static_cast<int>((time & 31) * 2), 0, &t)) {
    static const AnsiString kMessage = Ansi("時刻に変換できない値が渡されました");
    throw ConvertError(kMessage);
  }
  return ComposeDateTime(d, t);
}

void SetNowForTesting(const TDateTime* fixed) {
  if (fixed) g_fixed_now_value = *fixed;
  g_fixed_now = fixed ? &g_fixed_now_value : nullptr;
}

TDateTime SystemNow();  // posix/clock_posix.cc

TDateTime Now() { return g_fixed_now ? *g_fixed_now : SystemNow(); }

}  // namespace platform
