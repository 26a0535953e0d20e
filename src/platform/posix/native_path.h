#pragma once
// How a program path meets the POSIX file system. The path is decoded from code page
// 932 as a whole (so the 5C that ends a double-byte character never separates), then
// split at "\" and "/"; names are written in UTF-8, a byte that does not decode kept
// raw. Existing names are found without regard to ASCII letter case, the exact name
// preferred, through a cache of what each folder holds; the cache is checked against
// the folder's change time and kept true as the program itself creates and deletes.
#include <string>

#include "platform/ansi_string.h"
#include "platform/disk.h"

namespace platform::posix {

// The path with "/" between names, each name in UTF-8.
std::string ToNative(const AnsiString& path);

// Resolves each existing name of `native` without regard to case. Sets *exists to
// whether the last name exists (in some case). Names past the first missing one stay
// as given.
std::string ResolveCaseless(const std::string& native, bool* exists);

// Within a StableFolders span (stable_folders.h): resolves `native` from the folders'
// listings alone, as ResolveCaseless, and returns true; outside one returns false and
// does nothing, the caller asking the disk first. *resolved is left alone for a name
// that does not exist unless `missing_too`.
bool ResolveKnown(const std::string& native, std::string* resolved, bool* exists, bool missing_too = true);

// Within a StableFolders span: what `native` is, from its folder's listing alone (found
// without regard to case as ResolveCaseless finds it), and true; false when the listing
// cannot tell and the disk must be asked: outside a span, a link, a name the program
// made itself, a file system that lists no types, a folder this process may not search.
bool ListedType(const std::string& native, PathInfo::Type* type);

// Whether a StableFolders span is open.
bool InStableSpan();

// Keep the folder cache true after the program created or removed `native`.
void NoteCreated(const std::string& native);
void NoteRemoved(const std::string& native);

}  // namespace platform::posix
