/*
 * Maps a NoteFile value to its file name and path by using the value as an array index.
 */
#include "members/note_files.h"

#include <array>

#include "platform/codepage.h"

const AnsiString& NoteFileName(NoteFile note) {
  // The order must match the enumerators: kMemo is 3 and picks the fourth name.
  static const std::array<AnsiString, 5> kNames = {
      platform::Ansi("ﾊﾟｽﾜｰﾄﾞ.txt"), platform::Ansi("住所.txt"),     platform::Ansi("趣味.txt"),
      platform::Ansi("メモ.txt"),    platform::Ansi("削除会員.txt"),
  };
  return kNames[static_cast<size_t>(note)];
}

AnsiString NotePath(const AnsiString& folder, NoteFile note) { return folder + NoteFileName(note); }
