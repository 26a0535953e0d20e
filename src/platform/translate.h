#pragma once
// The program's own messages to people (help, checks, summary, journal commands,
// errors) are marked with _() and shown in the user's language; the log, dialog texts,
// captions, file names and notes are fixed texts and are never marked. N_() marks a
// text for extraction where it is stored, to be passed through _() where it is shown.
// Messages are written in English, UTF-8; the catalogue (po/) maps them, and a
// translated message is UTF-8 too.
//
// Only the message and character categories follow the language; numbers stay in the C
// locale. Until UseSystemLanguage or UseLanguage is called the program speaks English
// and the operating system's texts are its English ones.
namespace platform {

enum class Language { kEnglish, kJapanese };

// The catalogue's name: <domain>.mo, and its resource on Windows.
inline constexpr char kMessageDomain[] = "orvane2pellux";

// Follows the platform's language: on POSIX the locale as gettext reads it (LC_ALL,
// LC_MESSAGES, LANG, LANGUAGE), the catalogue found in share/locale beside the
// program's folder (<folder>/../share/locale); on Windows the user's UI language, the
// catalogue built into the program. Japanese when that language is Japanese and the
// catalogue is there, English otherwise.
void UseSystemLanguage();

// Speaks the given language whatever the platform says (--lang), the operating
// system's texts included as far as the system has them.
void UseLanguage(Language language);

// The language messages are shown in now.
Language CurrentLanguage();

// The message in the current language, or msgid itself when the catalogue lacks it.
const char* Translate(const char* msgid);

}  // namespace platform

#define _(msgid) ::platform::Translate(msgid)
#define N_(msgid) msgid
