#pragma once
// What the program asks of its process.
#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// Prepares the process for the file layer: a write past the file-size limit then fails
// with an error instead of ending the program.
void PrepareProcess();

// The folder of the running program file, ending in its separator.
AnsiString ExecutableFolder();

// The program's arguments after its name, in UTF-8: POSIX passes them as typed; Windows
// passes argv in the system's code page, so they are taken from its UTF-16 command line.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error pass the program's bytes unchanged, so that the command
// line writes the same bytes everywhere (no "\r" added on Windows), and a console
// shows its UTF-8 texts.
void PrepareStandardStreams();

}  // namespace platform
