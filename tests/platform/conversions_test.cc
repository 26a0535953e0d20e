#include "platform/conversions.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/errors.h"

using namespace platform;

TEST(StrToInt, TakesSignedDecimalWithin32Bits) {
  const struct { const char* text; int32_t want; } kCases[] = {
      {"0", 0}, {"5", 5}, {"+7", 7}, {"-12", -12}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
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
  EXPECT_EQ(IntToStr(-3), "-3");
}
