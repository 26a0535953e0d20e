#pragma once
// The program's own messages to people (help, checks, summary, journal commands,
// errors) are marked with _() and shown in the user's language; the log, dialog texts,
// captions, file names and notes are fixed texts and are never marked. N_() marks a
// text for extraction where it is stored, to be passed through _() where it is shown.
// Messages are written in English, UTF-8; the catalogue maps them.
namespace platform {
// The message in the current language, or msgid itself when the catalogue lacks it.
const char* Translate(const char* msgid);
}  // namespace platform

#define _(msgid) ::platform::Translate(msgid)
#define N_(msgid) msgid
