#include "platform/codepage.h"

#include <gtest/gtest.h>

#include "platform/short_string.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(Codepage, ProgramTextsHaveTheirCodePageBytes) {
  const struct {
    const char* utf8;
    const char* hex;
  } kCases[] = {
      {"一言", "88 EA 8C BE"}, {"ﾌｫﾙﾀﾞ", "CC AB D9 C0 DE"},  // half-width katakana are single bytes
      {"ソ", "83 5C"},         {"趣味　=", "8E EF 96 A1 81 40 3D"}, {"\\~", "5C 7E"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Hex(Ansi(c.utf8)), c.hex);
    EXPECT_EQ(Cp932ToUtf8(Ansi(c.utf8)), c.utf8);
  }
}

TEST(Codepage, UndecodableBytesSurviveTheRoundTrip) {
  const std::string raw = "A\x85\x40Z\xFF";
  EXPECT_EQ(Cp932ToUtf8(raw).find("A"), 0u);
  EXPECT_NE(Cp932ToUtf8(raw).find('\x85'), std::string::npos);
  EXPECT_EQ(Cp932ToDisplayUtf8("\xFF"), "\xEF\xBF\xBD");
  EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80").has_value());  // an emoji has no code page 932 form
}

TEST(Codepage, LeadByteRuleCountsTheRunBefore) {
  // Bytes: 83 5C 41 83 83 83 5C
  const std::string s =
      "\x83\x5C"
      "A"
      "\x83\x83\x83\x5C";
  const struct {
    size_t i;
    bool lead;
    bool single;
  } kCases[] = {
      {0, true, false},   // first byte in the lead range
      {1, false, false},  // 5C after one lead byte: second byte
      {2, false, true},   // A after a second byte... run before it is 5C: even (0)
      {3, true, false},   // 83 after 'A': run 0
      {4, false, false},  // 83 after one lead-range byte: second byte
      {5, true, false},   // run of 2: first byte again
      {6, false, false},  // 5C after a run of 3: second byte
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.i);
    EXPECT_EQ(IsLeadByteAt(s, c.i), c.lead);
    EXPECT_EQ(IsSingleCharAt(s, c.i), c.single);
  }
  EXPECT_FALSE(IsLeadByteAt(std::string("\0\x83", 2), 0));  // a NUL is a single-byte character
  EXPECT_TRUE(IsLeadByteAt(std::string("\0\x83", 2), 1));
}

TEST(ShortString, WritesLengthTextAndZeroTail) {
  uint8_t field[6];
  std::memset(field, 0xEE, sizeof field);
  PutShortString(field, 5, "abcdefg");
  EXPECT_EQ(Hex(std::string_view(reinterpret_cast<char*>(field), 6)), "05 61 62 63 64 65");
  PutShortString(field, 5, "ab");
  EXPECT_EQ(Hex(std::string_view(reinterpret_cast<char*>(field), 6)), "02 61 62 00 00 00");
  EXPECT_EQ(GetShortString(field, 5), "ab");
}

// The one-pass conversion of log texts gives what converting whole and splitting gives.
TEST(Codepage, LogLinesInOnePassAreTheWholeTextConvertedAndSplit) {
  const std::string kCases[] = {
      "",
      "ascii only",
      "a\r\nb\rc\nd\r\n",
      Ansi("#12 SYSOP 秋葉原に行ってきました"),
      Ansi("一言\r\n趣味　=\\~ﾌｫﾙﾀﾞ"),
      "A\x85\x40Z\xFF",
      "lead at the end \x88",
      "lead before CR \x88\r\nx",
      "\x81\x7F\x81\x40\xA0\xFD\x80",
      // ASCII runs of eight and more, broken by line ends, tabs, DEL and lead bytes
      Ansi("#12345 SYSOP Re:8)おすすめのBGMは？ and some ASCII text\r\n\tafter a tab ~\\ 0123456789\r"),
      "1234567\x88\x9f"
      "12345678\x7f"
      "12345678\n12345678\r\n",
      "exactly8",
  };
  for (const std::string& text : kCases) {
    SCOPED_TRACE(Hex(text));
    std::string want;
    for (char c : Cp932ToUtf8(text)) want += c;
    std::string split;
    for (size_t i = 0; i < want.size(); ++i) {
      if (want[i] == '\r' || want[i] == '\n') {
        if (want[i] == '\r' && i + 1 < want.size() && want[i + 1] == '\n') ++i;
        split += '\n';
      } else {
        split += want[i];
      }
    }
    split += '\n';
    std::string got = "kept ";
    AppendUtf8Lines(text, &got);
    AppendUtf8Lines(text, &got);  // again, from the characters learnt the first time
    EXPECT_EQ(Hex(got), Hex("kept " + split + split));
  }
}
