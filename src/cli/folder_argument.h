#pragma once
// A folder typed on the command line as the operator meant it. Windows' command-line
// rule that \" is a quote character turns a folder typed as "D:\PELLUX 本体\" into the
// argument D:\PELLUX 本体" and, when more follows on the line, runs on to the next
// quote, taking the options between into the folder.
#include <optional>
#include <string>

// Where no name may hold '"' (Windows), a final '"' of utf8 (blanks after it included)
// becomes the separator it stood for. A folder that took in later options (it holds `" --`) is refused: returns
// the complaint, which names the cause and the fix, for "<option>: <complaint>".
std::optional<std::string> RepairFolderArgument(const std::string& option, std::string& utf8);
