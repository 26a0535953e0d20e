/*
 * Cuts a text to its field width and records the cut in a note file. ClipField decides the cut
 * first, then builds the whole line in memory and appends it, so a text that fits touches no file.
 * NotesFolder is asked at each cut, so a changed folder takes effect from the next note.
 */
#include "members/overflow_notes.h"

#include "platform/codepage.h"
#include "platform/file_services.h"
#include "platform/record_file.h"

namespace {
AnsiString& NotesFolderOverride() {
  static AnsiString folder;
  return folder;
}
}  // namespace

AnsiString NotesFolder() {
  const AnsiString& folder = NotesFolderOverride();
  return folder.empty() ? platform::ProgramFolder() : folder;
}

void SetNotesFolder(const AnsiString& folder) { NotesFolderOverride() = folder; }

AnsiString ClipField(const TCurMember& member, NoteFile note, const AnsiString& text, int32_t limit, bool secret) {
  if (static_cast<int64_t>(text.size()) <= limit) return text;

  size_t keep = limit > 0 ? static_cast<size_t>(limit) : 0;
  // With limit 8 and a double-byte character in bytes 8 and 9, index 7 is a lead byte and 7 bytes
  // are kept.
  if (keep >= 1 && platform::IsLeadByteAt(text, keep - 1)) --keep;
  AnsiString kept = text.substr(0, keep);

  AnsiString line;
  line.reserve(member.ID.size() + member.Handle.size() + text.size() + kept.size() + 8);
  line += member.ID;
  line += ' ';
  line += member.Handle;
  line += ':';
  if (!secret) {
    line += text;
    if (!kept.empty()) {
      line += " > ";
      line += kept;
    }
  }
  line += "\r\n";

  // An existing note file is opened, never re-created: re-creating would empty it, and
  // a note file that refuses writing must raise rather than lose its lines.
  const AnsiString path = NotePath(NotesFolder(), note);
  platform::RecordFile file;
  if (platform::FileExists(path))
    file.OpenExisting(path, 1);
  else
    file.Create(path, 1);
  // Without this step, writing to an existing file would start over its earlier lines.
  file.Seek(file.SizeInBytes());
  file.Write(line.data(), static_cast<int64_t>(line.size()));
  file.Close();
  return kept;
}
