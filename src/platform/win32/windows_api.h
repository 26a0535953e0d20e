#pragma once
// <windows.h> for the platform's Win32 files, without the macros that would rename the
// platform's own functions (Disk::CopyFile, DeleteFile): the W entry points are called
// by their full names.
#include <windows.h>

#undef CopyFile
#undef DeleteFile

namespace platform::win32 {
// Not in every SDK's headers: "An operation is not supported on a directory."
inline constexpr DWORD kErrorDirectoryNotSupported = 336;
}  // namespace platform::win32
