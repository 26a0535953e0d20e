/*
 * Checks decimal conversions: strict parsing of text into 32-bit integers, zero padding of
 * numbers, and the writers that put digits into a buffer or onto a string. Parsing runs over
 * tables of accepted and refused texts, while the writers are held against what snprintf gives for
 * the same value and precision.
 */
#include "platform/conversions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/errors.h"

using namespace platform;

TEST(StrToInt, TakesSignedDecimalWithin32Bits) {
  const struct {
    const char* text;
    int32_t want;
  } kCases[] = {
      {"0", 0}, {"5", 5}, {"+7", 7}, {"-12", -12}, {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
  };
  for (const auto& c : kCases) EXPECT_EQ(StrToInt(c.text), c.want) << c.text;
}

TEST(StrToInt, RejectsAnythingElse) {
  for (const char* text : {"", "+", "-", " 5", "5 ", "5a", "0x10", "1e3", "2147483648", "-2147483649",
                           "99999999999999999999", "1.0", "--1"}) {
    try {
      StrToInt(text);
      ADD_FAILURE() << text;
    } catch (const ConvertError& e) {
      EXPECT_EQ(Cp932ToUtf8(e.Message()), std::string("'") + text + "' は数値ではありません");
    }
  }
}

TEST(ZeroPad, FormatsAsPrintfPrecision) {
  EXPECT_EQ(ZeroPad(5, 2), "05");
  EXPECT_EQ(ZeroPad(99, 2), "99");
  EXPECT_EQ(ZeroPad(7, 3), "007");
  EXPECT_EQ(ZeroPad(1000, 3), "1000");
  EXPECT_EQ(ZeroPad(12, 6), "000012");
  EXPECT_EQ(ZeroPad(1000000, 6), "1000000");
  EXPECT_EQ(ZeroPad(-5, 3), "-005");
  // As with printf, a precision of 0 leaves no digits at all for the value 0.
  EXPECT_EQ(ZeroPad(0, 0), "");
  EXPECT_EQ(IntToStr(-3), "-3");
}

// The number writers give what printf gives, and write nothing past their room.
TEST(WriteDecimal, GivesPrintfPrecisionWithinItsRoom) {
  const struct {
    uint64_t value;
    int digits;
  } kCases[] = {
      {0, 1},  {0, 6},     {7, 6},          {123456, 6},      {1234567, 6}, {9, 1},
      {10, 1}, {99999, 1}, {UINT64_MAX, 1}, {UINT64_MAX, 20}, {42, 20},
  };
  for (const auto& c : kCases) {
    // One guard byte stands on each side of the room: writing starts at buf + 1, so an 'x' lost at
    // either end shows a write outside the kMaxDecimal bytes.
    char buf[kMaxDecimal + 2];
    std::memset(buf, 'x', sizeof buf);
    char* end = WriteDecimal(buf + 1, c.value, c.digits);
    char want[32];
    std::snprintf(want, sizeof want, "%.*llu", c.digits, static_cast<unsigned long long>(c.value));
    EXPECT_EQ(std::string(buf + 1, end), want);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(buf[kMaxDecimal + 1], 'x');
    std::string appended = "#";
    // AppendInt takes a signed value, so the number is halved to fit: UINT64_MAX >> 1 is
    // INT64_MAX, where the whole would turn into -1.
    AppendInt(appended, static_cast<int64_t>(c.value >> 1), c.digits);
    std::snprintf(want, sizeof want, "#%.*lld", c.digits, static_cast<long long>(c.value >> 1));
    EXPECT_EQ(appended, want);
  }
}
