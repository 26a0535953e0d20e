#pragma once
// What the program asks of its process.
#include "platform/ansi_string.h"

namespace platform {

// Prepares the process for the file layer: a write past the file-size limit then fails
// with an error instead of ending the program.
void PrepareProcess();

// The folder of the running program file, ending in its separator.
AnsiString ExecutableFolder();

}  // namespace platform
