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

AnsiString ZeroPad(int64_t value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*lld", digits, static_cast<long long>(value));
  return buf;
}

char* WriteDecimal(char* to, uint64_t value, int digits) {
  int length = 1;
  for (uint64_t v = value; v >= 10; v /= 10) ++length;
  const int width = length > digits ? length : digits;
  // The padding: zeros over the whole room, then the digits over their end.
  std::memcpy(to, "00000000000000000000", kMaxDecimal);
  char* p = to + width;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return to + width;
}

void AppendInt(AnsiString& out, int64_t value, int digits) {
  if (value < 0 || digits > kMaxDecimal) {
    out += ZeroPad(value, digits);
    return;
  }
  char buf[kMaxDecimal];
  out.append(buf, WriteDecimal(buf, static_cast<uint64_t>(value), digits));
}

}  // namespace platform
