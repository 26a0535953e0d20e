#pragma once
// How the command line's hints name the program: as the operator can run it again.
#include <string>

// Sets the command from how the program was started (argv[0]): its name alone when that
// is the program PATH finds, otherwise the path it was started by.
void SetProgramCommand(const std::string& argv0);

// The command, ready to be typed into a shell ("orvane2pellux-cli" until set).
const std::string& ProgramCommand();
