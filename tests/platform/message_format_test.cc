/*
 * Checks how Format fills a pattern from its arguments, both in order and by position, and what it
 * does with missing values and stray percent signs.
 */
#include "platform/message_format.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::Format;

TEST(MessageFormat, ValuesTakeTheirPlacesInOrderOrByPosition) {
  const struct {
    const char* pattern;
    std::string expected;
  } kCases[] = {
      {"%s %s: no such folder", "--target /x: no such folder"},
      {"%2$s の%1$sを取り消しました", "/x の--targetを取り消しました"},
      {"%s, %1$s", "--target, --target"},
      {"100%% of %s", "100% of --target"},
      {"%s %s %s", "--target /x "},  // a value the call lacks is left out
      {"50% done", "50% done"},      // no conversion: kept as written
      {"ends in %", "ends in %"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Format(c.pattern, "--target", "/x"), c.expected) << c.pattern;
}

TEST(MessageFormat, NumbersAreWrittenInTheCLocale) {
  EXPECT_EQ(Format("%d read, %d converted, %s", int64_t{1234567}, 0, "x"), "1234567 read, 0 converted, x");
  // Positions count from 1 over the arguments, so %2$d takes -3 and %1$d takes 10, whatever their
  // integer types.
  EXPECT_EQ(Format("%2$d -> %1$d bytes", size_t{10}, -3), "-3 -> 10 bytes");
}
