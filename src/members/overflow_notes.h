#pragma once
// Field overflow notes: the cut of a member text that is wider than its User.dat field,
// and the note of what was cut, appended to a text file beside the program.
#include <cstdint>

#include "members/note_files.h"
#include "orvane/source_data.h"
#include "platform/ansi_string.h"

// Returns text itself when it is no longer than `limit` bytes; otherwise its first K
// bytes, K being `limit`, or `limit` - 1 when byte `limit` (counting from 1) is the
// first byte of a double-byte character, so that no character is split. The result may
// be empty.
//
// Whenever text is longer than `limit`, appends one line to the note file
// NotePath(NotesFolder(), note) (opened when it exists, else created; never
// truncated; closed again before returning), in one write:
//   member.ID, " ", member.Handle, ":", text, " > ", kept, CR LF
// without " > " and the kept part when the kept part is empty, and with neither text
// nor kept part when `secret` (the password). Bytes go as they are, with no quoting.
//
// A note file that cannot be opened, created, written or closed raises
// platform::InOutError naming the note file; lines already in the file stay.
AnsiString ClipField(const TCurMember& member, NoteFile note, const AnsiString& text, int32_t limit, bool secret);

// The folder of the note files, ending in a separator: the one SetNotesFolder gave, or
// ProgramFolder() while none is given (an empty folder puts the default back).
AnsiString NotesFolder();
void SetNotesFolder(const AnsiString& folder);
