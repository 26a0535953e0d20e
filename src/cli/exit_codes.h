#pragma once
// The command line's exit statuses (the help lists them).
#include "app/main_form.h"

inline constexpr int kExitCompleted = 0;     // completed, and everything arrived
inline constexpr int kExitError = 1;         // an error ended it, or an undo was refused or incomplete
inline constexpr int kExitUsage = 2;         // bad usage, a failed check or a refused run: nothing written
static_assert(kFolderRefusedExitCode == 3);  // a folder that could not be made, and the run abandoned
inline constexpr int kExitLeftBehind = 4;    // completed, but something of the source did not arrive
inline constexpr int kExitNotOfFormat = 5;   // --dump: the file is not of its format; what could be read was printed
