#pragma once
// The terminal the program's standard streams may be shown on, and how the operator
// can start the program again.
#include <string>

#include "platform/standard_stream.h"

namespace platform {

// Whether the stream is a terminal (a console on Windows), not a file or a pipe.
bool IsTerminal(StandardStream::Which stream);

// The width of the terminal the stream is shown on, in columns; 0 when unknown.
int TerminalColumns(StandardStream::Which stream);

// The command that starts this program again, as the operator can type it: `name`
// alone when the program was found through PATH (or `name` on PATH is this very
// program), otherwise the path it was started by (argv0).
std::string CommandAsTyped(const std::string& argv0, const std::string& name);

}  // namespace platform
