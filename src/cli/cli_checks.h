#pragma once
// The command line's checks before anything is written: the folders given exist and are
// folders, the list file each requested step starts from lies in its folder, and the
// filter texts convert as the member step converts them. The checks only look; they
// create and change nothing.
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"

struct FolderToCheck {
  std::string option;     // "--messages", in the language of the messages
  std::string given;      // as typed (UTF-8), for the complaint
  AnsiString folder;      // as the run uses it, ending in a separator
  const char* list_file;  // the file the step needs in the folder ("BOARDS.CFG"), or nullptr
  const char* list_what;  // what that file is, for the complaint: marked N_(), shown translated
};

// One complaint line for each folder that is missing or no folder, and for each list
// file that is missing (its name is found without regard to letter case, whatever its
// access rights) or no regular file; none when all is well.
std::vector<std::string> CheckFolders(const std::vector<FolderToCheck>& folders);

// The complaint when text does not convert by the program's own text-to-integer
// (as_date false) or date-text conversion; nullopt when it does.
std::optional<std::string> CheckFilterText(const std::string& option, const AnsiString& text, bool as_date);
