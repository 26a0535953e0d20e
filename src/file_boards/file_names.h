#pragma once
// Names that the file board conversion takes from the source files and puts into paths.
#include "platform/ansi_string.h"

// The board's folder name from the storage path stored in FBOARDS.CFG: the path loses
// its first three bytes and its last byte; then, while the first "\" (any 5C byte, also
// the second byte of a double-byte character) stands past the first byte, everything up
// to and including it goes; the rest is cut to 8 bytes. C:\BBS\FILES\GAME\ gives GAME.
AnsiString BoardFolderName(const AnsiString& stored_path);

// Whether a board folder name would leave the folder it is put in, or is no single name:
// after one leading "\" is dropped, it is "." or "..", or it holds a "\" that is a
// character of its own, a "/", a ":" or a byte below 20 (hex). The empty name is usable.
bool IsUnusableBoardName(const AnsiString& name);

// Whether an uploaded file's name cannot be used in a target name: it holds a "\" that
// is a character of its own (the 5C ending a double-byte character is fine), a "/", a
// ":" or a byte below 20 (hex).
bool IsBadFileName(const AnsiString& name);
