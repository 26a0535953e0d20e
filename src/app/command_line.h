#pragma once
// The command-line front end: the options set the window's controls as an operator
// would, then Start is clicked through a screenless application object, so the run is
// the window's own.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form.h"

using TextSink = std::function<void(std::string_view)>;

// The exit codes of RunCommandLine.
inline constexpr int kExitCompleted = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;
static_assert(kFolderRefusedExitCode == 3);

// Runs one conversion as args (UTF-8, without the program's name) say. Writes to out
// each log text, the folder-failure texts and the closing text, one line for each line
// of the text in UTF-8, or with raw_log each text's own code page 932 bytes followed by
// "\n". Returns kExitCompleted when the run completed; kExitError when an error ended it,
// its message on err; kFolderRefusedExitCode when the folder-failure dialog was refused;
// kExitUsage for bad usage, a complaint and the usage on err (--help: the usage on out,
// kExitCompleted). With --home, sets the program's folder.
int RunCommandLine(const std::vector<std::string>& args, const TextSink& out, const TextSink& err,
                   const TForm1::StepsFactory& make_steps);

// As above, on two open streams. When out cannot be written (a full disk, a closed pipe),
// says so on err and returns kExitError where the run itself had completed.
int RunCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                   const TForm1::StepsFactory& make_steps);
