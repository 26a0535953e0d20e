// Messages from the catalogue built into the program as a resource, read by the
// program's own reader; the language is the user's UI language (or --lang).
#include <string_view>

#include "platform/mo_catalogue.h"
#include "platform/translate.h"
#include "platform/win32/catalogue_resource.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

Language g_language = Language::kEnglish;

// The Japanese catalogue of this program; nullptr when it has none (or a broken one).
const MoCatalogue* JapaneseCatalogue() {
  static const MoCatalogue* const catalogue = []() -> const MoCatalogue* {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(ORVANE_CATALOGUE_JA), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    static MoCatalogue mo;
    if (!mo.Load(std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found)))) return nullptr;
    return &mo;
  }();
  return catalogue;
}

}  // namespace

void UseSystemLanguage() {
  UseLanguage(PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese : Language::kEnglish);
}

void UseLanguage(Language language) {
  g_language = language == Language::kJapanese && JapaneseCatalogue() ? Language::kJapanese : Language::kEnglish;
}

Language CurrentLanguage() { return g_language; }

const char* Translate(const char* msgid) {
  if (g_language == Language::kEnglish || !*msgid) return msgid;
  const char* text = JapaneseCatalogue()->Find(msgid);
  return text ? text : msgid;
}

}  // namespace platform
