#pragma once
// Pools of Japanese texts for the sample data, in code page 932, and the helpers that
// build names, titles and bodies from them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"
#include "prng.h"

namespace sample {

struct TextPools {
  std::vector<AnsiString> family_names, given_names, nicknames, occupations;
  std::vector<AnsiString> localities, buildings;  // "prefecture, city, town", then a building
  std::vector<AnsiString> hobbies, memos;
  std::vector<AnsiString> titles, long_titles, sentences, greetings, closings;
  std::vector<AnsiString> file_stems_jp, descriptions, long_desc_sentences;
  std::vector<std::string> romaji;  // ASCII pieces of member IDs and file names
  AnsiString comma;                 // "、"
  AnsiString crlf = "\r\n";

  // The pools, converted once.
  static const TextPools& Get();
};

// The longest prefix of s of at most `limit` bytes that does not split a double-byte
// character.
AnsiString CutAtChar(std::string_view s, size_t limit);

// `count` different items of `items` (all of them when there are fewer), joined by "、".
AnsiString JoinItems(Prng& rng, const std::vector<AnsiString>& items, int count);

}  // namespace sample
