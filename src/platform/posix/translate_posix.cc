// Messages through the C library's gettext: the catalogue in share/locale beside the
// program's folder, the language from the locale (or --lang).
#include <langinfo.h>
#include <libintl.h>
#include <limits.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/translate.h"

namespace platform {
namespace {

Language g_language = Language::kEnglish;

// <the program's folder>/../share/locale: the installed layout (bin/ beside share/),
// and the build tree's, which keeps the same shape.
std::string LocaleFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./");
  exe.erase(exe.rfind('/') + 1);
  return exe + "../share/locale";
}

void BindCatalogue() {
  static const std::string folder = LocaleFolder();
  bindtextdomain(kMessageDomain, folder.c_str());
  bind_textdomain_codeset(kMessageDomain, "UTF-8");
  textdomain(kMessageDomain);  // also drops what gettext had looked up before
}

// The language of the catalogue gettext has chosen, from its header; English when it
// found none.
Language ChosenLanguage() {
  const char* header = dgettext(kMessageDomain, "");
  return header && *header && std::strstr(header, "\nLanguage: ja") ? Language::kJapanese : Language::kEnglish;
}

bool Utf8Characters() {
  const char* codeset = nl_langinfo(CODESET);
  return std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

void UseSystemLanguage() {
  setlocale(LC_CTYPE, "");
  setlocale(LC_MESSAGES, "");
  BindCatalogue();
  g_language = ChosenLanguage();
  // The system's own texts in the same language: in English when the messages are.
  if (g_language == Language::kEnglish) setlocale(LC_MESSAGES, "C");
}

void UseLanguage(Language language) {
  g_language = Language::kEnglish;
  if (language == Language::kEnglish) {
    setlocale(LC_MESSAGES, "C");
    return;
  }
  // A Japanese locale when one is installed; otherwise any locale but "C" (which
  // gettext answers in English whatever LANGUAGE says), LANGUAGE choosing Japanese.
  setenv("LANGUAGE", "ja", 1);
  if (!setlocale(LC_MESSAGES, "ja_JP.UTF-8") && !setlocale(LC_MESSAGES, "ja_JP.utf8"))
    setlocale(LC_MESSAGES, "C.UTF-8");
  if (!Utf8Characters() && !setlocale(LC_CTYPE, "ja_JP.UTF-8") && !setlocale(LC_CTYPE, "ja_JP.utf8"))
    setlocale(LC_CTYPE, "C.UTF-8");
  BindCatalogue();
  g_language = ChosenLanguage();
  if (g_language == Language::kEnglish) setlocale(LC_MESSAGES, "C");
}

Language CurrentLanguage() { return g_language; }

const char* Translate(const char* msgid) {
  if (g_language == Language::kEnglish || !*msgid) return msgid;
  return dgettext(kMessageDomain, msgid);
}

}  // namespace platform
