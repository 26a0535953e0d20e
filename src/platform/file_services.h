#pragma once
// File and folder services with the rules of the system the host programs ran on:
// names match without regard to ASCII letter case (the exact name preferred), a copy
// refuses an existing target, a file whose write bits are all clear is read-only.
// A path is a code page 932 text; "\" and "/" both separate names.
#include <utility>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// True when path names an existing file (not a folder).
bool FileExists(const AnsiString& path);
// Creates one folder level; false when it exists already or its parent is missing.
bool CreateDir(const AnsiString& path);
// Copies a file; false when the source is missing or the target exists or the copy
// fails. A partial target of a failed copy is removed.
bool CopyFileNoOverwrite(const AnsiString& source, const AnsiString& target);
// The same copy, giving why it failed: the operating system's error number (disk.h's
// KindOf tells a missing source, kNotFound, from an existing target, kExists), 0 when
// the file was copied.
int CopyNewFile(const AnsiString& source, const AnsiString& target);
// Tells the disk which copies (source, target) follow, in order, so that they can be
// prepared for together; the caller may make fewer of them.
void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies);
// Deletes a file; false when it was not deleted.
bool DeleteFile(const AnsiString& path);

// The folder of the running program, ending in its separator. SetProgramFolder
// overrides it (the command line's --home, the tests); the folder should end in a
// separator.
AnsiString ProgramFolder();
void SetProgramFolder(const AnsiString& folder);

// The file system's name for a path (UTF-8, "/" between names), resolving each existing
// name without regard to case. For display and for tests.
std::string NativePath(const AnsiString& path);

}  // namespace platform
