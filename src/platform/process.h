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

// A UTF-8 text quoted as one argument for the platform's shell, so that a command
// printed with it runs as printed when pasted: in single quotes for a POSIX shell (a
// quote inside as '\''), in double quotes for cmd.exe.
std::string ShellQuoted(const std::string& utf8);

}  // namespace platform
