#pragma once
// What the program asks of its process.
#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// Prepares the process for the file layer: a write past the file-size limit then fails
// with an error instead of ending the program; large buffers, once freed, are kept for
// the next to use.
void PrepareProcess();

// The folder of the running program file, ending in its separator.
AnsiString ExecutableFolder();

// The program's arguments after its name, in UTF-8: POSIX passes them as typed; Windows
// passes argv in the system's code page, so they are taken from its UTF-16 command line.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Whether a '"' that ends an argument stands for a separator: on Windows, where no name
// holds '"', the command-line rule that \" is a quote character leaves one in place of
// the "\" that ended a quoted folder ("D:\PELLUX\" arrives as D:\PELLUX"). POSIX names
// may end in '"'.
bool TrailingQuoteIsSeparator();

// Whether a text file written for people carries a byte-order mark and CR LF line ends,
// as the platform's own tools expect (Windows' Notepad shows LF-only text as one line).
bool TextFilesWithCrlf();

// A UTF-8 text quoted as one argument for the platform's shell, so that a command
// printed with it runs as printed when pasted: in single quotes for a POSIX shell (a
// quote inside as '\''), in double quotes for cmd.exe (backslashes that end the text
// doubled, so that the closing quote stays one).
std::string ShellQuoted(const std::string& utf8);

}  // namespace platform
