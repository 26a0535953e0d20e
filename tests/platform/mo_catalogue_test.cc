#include "platform/mo_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// A compiled catalogue as msgfmt lays it out: header, the two tables of (length,
// offset), then the texts, each followed by a NUL; in either byte order.
std::string Mo(const std::vector<std::pair<std::string, std::string>>& messages, bool big_endian) {
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (big_endian ? 24 - 8 * i : 8 * i));
  };
  const uint32_t n = static_cast<uint32_t>(messages.size());
  word(0x950412de);
  word(0);
  word(n);
  word(28);
  word(28 + 8 * n);
  word(0);
  word(28 + 16 * n);
  uint32_t at = 28 + 16 * n;
  std::string texts;
  for (int table = 0; table < 2; ++table)
    for (const auto& [original, translation] : messages) {
      const std::string& s = table == 0 ? original : translation;
      word(static_cast<uint32_t>(s.size()));
      word(at);
      texts += s;
      texts += '\0';
      at += static_cast<uint32_t>(s.size() + 1);
    }
  return out + texts;
}

const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"", "Language: ja\nContent-Type: text/plain; charset=UTF-8\n"},
    {"%s %s: no such folder", "%s %s: そのフォルダはありません"},
    {"nothing was written.\n", "何も書き込んでいません。\n"},
    {"untranslated", ""},
};

}  // namespace

TEST(MoCatalogue, FindsEachTranslationInEitherByteOrder) {
  for (const bool big_endian : {false, true}) {
    platform::MoCatalogue mo;
    ASSERT_TRUE(mo.Load(Mo(kMessages, big_endian)));
    EXPECT_STREQ(mo.Find("%s %s: no such folder"), "%s %s: そのフォルダはありません");
    EXPECT_STREQ(mo.Find("nothing was written.\n"), "何も書き込んでいません。\n");
    // Neither the header nor an empty translation is a message; an unknown one is none.
    EXPECT_EQ(mo.Find(""), nullptr);
    EXPECT_EQ(mo.Find("untranslated"), nullptr);
    EXPECT_EQ(mo.Find("nothing was written."), nullptr);
    EXPECT_EQ(mo.size(), 2u);
  }
}

TEST(MoCatalogue, RefusesBytesThatAreNoCatalogue) {
  const std::string good = Mo(kMessages, false);
  std::string no_nul = good;
  no_nul.back() = 'x';  // the last text runs off the end
  std::string bad_offset = good;
  bad_offset[28 + 8 + 4 + 3] = '\x7f';  // the second original points far outside
  for (const std::string& bytes : {std::string(), good.substr(0, 27), "GNU gettext " + good.substr(12), no_nul,
                                   bad_offset, good.substr(0, good.size() / 2)}) {
    platform::MoCatalogue mo;
    EXPECT_FALSE(mo.Load(bytes));
    EXPECT_EQ(mo.Find("%s %s: no such folder"), nullptr);
  }
}

#ifdef ORVANE_JA_MO
// The catalogue the build compiles from po/ja.po, as the Windows programs carry it.
TEST(MoCatalogue, ReadsTheCompiledJapaneseCatalogue) {
  std::ifstream in(ORVANE_JA_MO, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  platform::MoCatalogue mo;
  ASSERT_TRUE(mo.Load(bytes));
  EXPECT_GT(mo.size(), 100u);
  EXPECT_STREQ(mo.Find("%s %s: no such folder"), "%s %s: そのフォルダはありません");
  EXPECT_STREQ(mo.Find("summary"), "実行結果のまとめ");
}
#endif
