/*
 * Fixes which characters code page 932 can hold, in which form they come back, and how keys,
 * pasted text and field edits are refused when they cannot be held. The character lookups come
 * first, then the checks on whole texts, then CheckField, which also weighs what the field showed
 * before. The last two tests cover helpers of the user interface: conversion between UTF-8, UTF-16
 * and UTF-32, and scaling of designed pixels to a DPI.
 */
#include "ui/code_page_rule.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/dpi_scale.h"
#include "ui/utf.h"

namespace {

TEST(CodePageRule, HoldsWhatCodePage932HasInTheFormItGivesBack) {
  const struct {
    const char* name;
    char32_t c;
    std::optional<char32_t> form;
  } kCases[] = {
      {"ASCII", U'a', U'a'},
      {"katakana", U'ソ', U'ソ'},
      {"half-width katakana", U'ｿ', U'ｿ'},
      {"the yen sign's byte", U'\\', U'\\'},
      {"the wave dash comes back full-width", U'〜', U'～'},
      {"a Latin letter it lacks", U'é', std::nullopt},
      {"the euro sign", U'€', std::nullopt},
      {"hangul", U'한', std::nullopt},
      {"beyond the basic plane", U'\U0001F600', std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::HeldForm(c.c), c.form);
    // The two lookups must agree: bytes exist exactly when a held form does.
    EXPECT_EQ(ui::HeldBytes(c.c).has_value(), c.form.has_value());
  }
  EXPECT_EQ(Hex(*ui::HeldBytes(U'ソ')), Hex(Sj("ソ")));
}

TEST(CodePageRule, TypedKeysAndPastedTextAreRefusedForWhatItCannotHold) {
  EXPECT_TRUE(ui::RefusedKey(U'€'));
  EXPECT_FALSE(ui::RefusedKey(U'ソ'));
  // Control characters are editing commands and not text, so the key check lets them through.
  for (const char32_t control : {U'\b', U'\x7F', U'\x01', U'\r'}) EXPECT_FALSE(ui::RefusedKey(control));
  // The first unheld character in text order is named; the emoji after it is not reported.
  EXPECT_EQ(ui::FirstUnheld(U"D:\\新しい€フォルダ😀"), std::optional<char32_t>(U'€'));
  EXPECT_EQ(ui::FirstUnheld(U"D:\\ソフト\r\n"), std::nullopt);  // line breaks pass
  EXPECT_EQ(ui::Unheld(U"a€bé"), U"€é");
  EXPECT_EQ(ui::RefusalNote(U'😀'), "「😀」はShift_JISにない文字のため入力できません。");
}

TEST(CodePageRule, AFieldEditMayKeepButNotAddWhatItCannotHold) {
  // Each character in may_stay covers one occurrence in edited, so one U+FFFD passes and a second
  // is refused. A refusal leaves text empty.
  const struct {
    const char* name;
    std::u32string may_stay, edited;
    std::optional<char32_t> refused;
    std::u32string text;
  } kCases[] = {
      {"held text in held form", U"", U"/t〜mp/", std::nullopt, U"/t～mp/"},
      {"an added character it lacks", U"", U"/tmp/é", U'é', U""},
      {"what the field showed may stay", U"\uFFFD", U"/a\uFFFD/b", std::nullopt, U"/a\uFFFD/b"},
      {"but not twice", U"\uFFFD", U"\uFFFD\uFFFD", U'\uFFFD', U""},
      {"and removing it is fine", U"\uFFFD", U"/ab", std::nullopt, U"/ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ui::FieldCheck check = ui::CheckField(c.may_stay, c.edited);
    EXPECT_EQ(check.refused, c.refused);
    EXPECT_EQ(ui::Utf8(check.text), ui::Utf8(c.text));
  }
}

TEST(Utf, FormsConvertBothWays) {
  const std::u32string text = U"aé€ソ😀";
  EXPECT_EQ(ui::Utf32(ui::Utf8(text)), text);
  EXPECT_EQ(ui::Utf8(text), "aé€ソ😀");
  EXPECT_EQ(ui::Utf16(text).size(), 6u);  // the last a pair of surrogates
  EXPECT_EQ(ui::Utf32(ui::Utf16(text)), text);
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(ui::Utf32(std::string_view("a\xFF"
                                       "b")),
            U"a\uFFFDb");
  // E3 82 starts a three-byte character; each of the two stranded bytes becomes its own U+FFFD.
  EXPECT_EQ(ui::Utf32(std::string_view("\xE3\x82")), U"\uFFFD\uFFFD");  // cut short
}

TEST(DpiScale, DesignedPixelsScaleToTheNearestPixel) {
  EXPECT_EQ(ui::Scaled(433, 96), 433);
  EXPECT_EQ(ui::Scaled(433, 144), 650);  // 649.5 rounds away from zero
  EXPECT_EQ(ui::Scaled(12, 120), 15);
  EXPECT_EQ(ui::Scaled(-3, 144), -5);
  // Each number is scaled on its own: 157 * 1.5 = 235.5 gives 236, and 153 * 1.5 = 229.5 gives
  // 230. Taking the width from the scaled right edge, 465 - 236, would give 229.
  const ui::Bounds b = ui::Scaled(ui::Bounds{157, 10, 153, 41}, 144);
  EXPECT_EQ(b.left, 236);
  EXPECT_EQ(b.top, 15);
  EXPECT_EQ(b.width, 230);
  EXPECT_EQ(b.height, 62);
}

}  // namespace
