/*
 * Parses and formats decimal numbers. StrToInt takes a whole text or raises. ZeroPad and AppendInt
 * format in a stack buffer through WriteDecimal, which measures the value, lays down zeros and
 * fills the digits in from the right; negative values and widths beyond that buffer go through
 * snprintf instead.
 */
#include "platform/conversions.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {

int32_t StrToInt(const AnsiString& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t first_digit = i;
  int64_t value = 0;
  bool in_range = true;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding value at 2^31 keeps a digit run of any length from overflowing. in_range must
    // remember it: "-2147483649" is held at 2^31 and would otherwise negate to a valid INT32_MIN.
    if (value > int64_t{1} << 31) in_range = false, value = int64_t{1} << 31;
  }
  if (negative) value = -value;
  if (i == first_digit || i != text.size() || !in_range || value > INT32_MAX || value < INT32_MIN) {
    static const AnsiString kTail = Ansi("' は数値ではありません");
    throw ConvertError("'" + text + kTail);
  }
  return static_cast<int32_t>(value);
}

AnsiString IntToStr(int64_t value) { return std::to_string(value); }

namespace {
AnsiString PrintfZeroPad(int64_t value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*lld", digits, static_cast<long long>(value));
  return buf;
}
}  // namespace

AnsiString ZeroPad(int64_t value, int digits) {
  // Precision 0 makes printf write 0 as an empty text, where WriteDecimal would give "0".
  if (value < 0 || digits < 1 || digits > kMaxDecimal) return PrintfZeroPad(value, digits);
  char buf[kMaxDecimal];
  return AnsiString(buf, WriteDecimal(buf, static_cast<uint64_t>(value), digits));
}

namespace {
// "00" to "99", two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of value (1 for 0).
int DecimalLength(uint64_t value) {
  int length = 1;
  // Length is tested first: the power after 10^19 wraps in 64 bits and must not be compared.
  for (uint64_t power = 10; length < kMaxDecimal && value >= power; power *= 10) ++length;
  return length;
}

// The digits of value written backwards from `end`, two at a time; in 32 bits where the
// value fits, which divides faster.
template <typename Unsigned>
void WriteDigitsBefore(char* end, Unsigned value) {
  while (value >= 100) {
    const auto r = static_cast<unsigned>(value % 100);
    value /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * r, 2);
  }
  // 12345 has left 1 here after "45" and "23"; written as a pair it would put a "0" before the
  // number's first byte.
  if (value >= 10)
    std::memcpy(end - 2, kDigitPairs + 2 * value, 2);
  else
    end[-1] = static_cast<char>('0' + value);
}

}  // namespace

char* WriteDecimal(char* to, uint64_t value, int digits) {
  const int length = DecimalLength(value);
  // 7 with digits 3 gives width 3 and "007"; digits above kMaxDecimal would put the end past the
  // caller's room.
  const int width = length > digits ? length : digits;
  // The padding: zeros over the whole room, then the digits over their end.
  std::memcpy(to, "00000000000000000000", kMaxDecimal);
  if (value <= UINT32_MAX)
    WriteDigitsBefore(to + width, static_cast<uint32_t>(value));
  else
    WriteDigitsBefore(to + width, value);
  return to + width;
}

void AppendInt(AnsiString& out, int64_t value, int digits) {
  if (value < 0 || digits > kMaxDecimal) {
    out += PrintfZeroPad(value, digits);
    return;
  }
  char buf[kMaxDecimal];
  out.append(buf, WriteDecimal(buf, static_cast<uint64_t>(value), digits));
}

}  // namespace platform
