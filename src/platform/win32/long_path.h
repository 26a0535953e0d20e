#pragma once
// Paths longer than the classic limit of 260 characters. Windows before 10 (and 10
// unless the machine allows long paths) refuses such a path in the file functions
// unless it is given in the "\\?\" form, which passes it to the file system as it
// stands: so the form is used only for an absolute path that is long, made whole first
// (separators as "\", "." and ".." resolved), as the system would have done.
#include <string>
#include <string_view>

namespace platform::win32 {

// From this length on a path goes in the "\\?\" form: the limit of CreateDirectoryW
// (260 less room for an 8.3 name).
inline constexpr size_t kLongPathFrom = 248;

// The path for the W file functions: the code page 932 path in UTF-16, in the "\\?\"
// form when it is absolute and at least kLongPathFrom characters long.
std::wstring ApiPath(std::string_view cp932);

// "X:\..." becomes "\\?\X:\...", "\\server\share\..." becomes "\\?\UNC\server\share\...",
// each made whole first; a path already in a "\\?\" or "\\.\" form, or relative, stays.
std::wstring ExtendedLengthForm(const std::wstring& path);

}  // namespace platform::win32
