#pragma once
// What StandardStream takes from its OS (posix/, win32/): the stream's handle as the
// process has it when the stream is made, whether it is a console, and the two ways of
// writing to it.
#include <cstdint>
#include <string_view>

#include "platform/standard_stream.h"

namespace platform::os {

// The stream's handle (a file descriptor or a HANDLE), and whether it is a console.
intptr_t StandardHandle(StandardStream::Which which);
bool IsConsole(intptr_t handle);
// The bytes as they are, all of them.
OsError WriteBytes(intptr_t handle, std::string_view bytes);
// Text for a console: whole lines in the given encoding, shown as the characters they are.
OsError WriteConsoleText(intptr_t handle, std::string_view text, TextEncoding encoding);

}  // namespace platform::os
