#pragma once
// Path texts as the journal compares them. A path is code page 932 bytes with "\" or
// "/" between names; a 5C that ends a double-byte character is no separator.
#include <cstddef>
#include <string_view>

#include "platform/ansi_string.h"
#include "platform/text_hash.h"

namespace platform::journal {

// The path as names are matched: ASCII letters of single-byte characters in lower case,
// "/" as "\", no separator doubled or at the end. *parent_length gets the length of its
// folder's part (0 when it has none).
AnsiString Folded(const AnsiString& path, size_t* parent_length = nullptr);

// Splits a path into its folder's part (with the separator after it; empty when the
// path is one name) and its last name (final separators left out). False when the path
// holds no name.
bool SplitLast(std::string_view path, std::string_view* parent, std::string_view* name);

// Sets and maps of paths are searched with views of them.
using platform::TextHash;

// Whether `path` is `folder` itself or lies below it; both canonical-absolute, compared
// as the platform compares canonical paths (SameCanonicalPath).
bool Within(const AnsiString& path, const AnsiString& folder);

}  // namespace platform::journal
