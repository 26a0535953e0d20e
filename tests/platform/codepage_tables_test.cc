// The code page 932 mappings that both platforms' converters (glibc's iconv, the Win32
// API) must agree on, so that a text converts to the same bytes everywhere: the
// extension rows, the characters that Shift_JIS tables disagree on, and the bytes that
// do not decode.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(CodepageTables, DecodesAndEncodesTheSameCharacters) {
  const struct {
    const char* hex_cp932;
    const char* utf8;
  } kCases[] = {
      {"81 5F", "＼"},            // FF3C
      {"81 60", "～"},            // FF5E, not the wave dash
      {"81 61", "∥"},             // 2225
      {"81 7C", "－"},            // FF0D
      {"81 91", "￠"},            // FFE0
      {"81 CA", "￢"},            // FFE2
      {"87 40", "①"},             // NEC row 13
      {"FA 40", "ⅰ"},             // IBM extensions
      {"F0 40", "\xEE\x80\x80"},  // user-defined area: private use E000
      {"B1 DE", "ｱﾞ"},            // half-width katakana
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.hex_cp932);
    const auto cp932 = Utf8ToCp932(c.utf8);
    ASSERT_TRUE(cp932.has_value());
    EXPECT_EQ(Hex(*cp932), c.hex_cp932);
    EXPECT_EQ(Cp932ToUtf8(*cp932), c.utf8);
  }
  // Characters with two codes (NEC-selected and IBM extensions): the IBM one is written
  // and both are read.
  EXPECT_EQ(Hex(*Utf8ToCp932("ⅰ")), "FA 40");
  EXPECT_EQ(Cp932ToUtf8("\xEE\xEF"), "ⅰ");
  EXPECT_EQ(Hex(*Utf8ToCp932("纊")), "FA 5C");
  EXPECT_EQ(Cp932ToUtf8("\xED\x40"), "纊");
}

TEST(CodepageTables, LookAlikesAreWrittenAsTheCharacterTheyResemble) {
  const struct {
    const char* utf8;
    const char* hex_cp932;
  } kCases[] = {
      {"〜", "81 60"}, {"‖", "81 61"}, {"−", "81 7C"}, {"—", "81 5C"},
      {"¢", "81 91"},  {"£", "81 92"}, {"¬", "81 CA"}, {"a〜b", "61 81 60 62"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.utf8);
    const auto cp932 = Utf8ToCp932(c.utf8);
    ASSERT_TRUE(cp932.has_value());
    EXPECT_EQ(Hex(*cp932), c.hex_cp932);
  }
}

TEST(CodepageTables, BytesThatDoNotDecodeStayRawOrShowAsReplacement) {
  const struct {
    const char* name;
    std::string in, raw, display;
  } kCases[] = {
      {"80", "a\x80", "a\x80", "a\xEF\xBF\xBD"},
      {"A0", "\xA0", "\xA0", "\xEF\xBF\xBD"},
      {"FD FE FF", "\xFD\xFE\xFF", "\xFD\xFE\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"unassigned row 85", "\x85\x40Z", "\x85@Z", "\xEF\xBF\xBD@Z"},
      {"lead byte at the end", "\x88\xEA\x88", "一\x88", "一\xEF\xBF\xBD"},
      {"lead byte before a control", "\x81\x0A", "\x81\n", "\xEF\xBF\xBD\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(Cp932ToUtf8(c.in)), Hex(c.raw));
    EXPECT_EQ(Hex(Cp932ToDisplayUtf8(c.in)), Hex(c.display));
  }
}

TEST(CodepageTables, CharactersWithoutACodeAreRefused) {
  for (const char* utf8 : {"\xF0\x9F\x98\x80", "é", "한", "a\xFF"}) {  // the last: not UTF-8
    SCOPED_TRACE(utf8);
    EXPECT_FALSE(Utf8ToCp932(utf8).has_value());
  }
}
