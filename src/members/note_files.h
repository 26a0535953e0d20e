#pragma once
// The note files the member step appends to in the notes folder: one for each member
// field that may be cut (what was cut, member by member) and one for the members the
// filters dropped. Every place that writes, checks or reports a note file names it here.
#include "platform/ansi_string.h"

enum class NoteFile { kPassword, kAddress, kHobby, kMemo, kDropped };

// Every note file, in this order.
inline constexpr NoteFile kNoteFiles[] = {NoteFile::kPassword, NoteFile::kAddress, NoteFile::kHobby, NoteFile::kMemo,
                                          NoteFile::kDropped};

// The note file's name in code page 932: "ﾊﾟｽﾜｰﾄﾞ.txt", "住所.txt", "趣味.txt",
// "メモ.txt", "削除会員.txt".
const AnsiString& NoteFileName(NoteFile note);

// The note file in folder (ending in a separator): folder + its name.
AnsiString NotePath(const AnsiString& folder, NoteFile note);
