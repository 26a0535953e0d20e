#include "cli/folder_argument.h"

#include "platform/process.h"
#include "platform/translate.h"

std::optional<std::string> RepairFolderArgument(const std::string& option, std::string& utf8) {
  if (utf8.find("\" --") != std::string::npos)
    return option + ": '" + utf8 + "' " +
           _("holds the options that followed it: a \\ just before a closing quote makes the quote part of "
             "the folder, and the folder runs on to the next quote. End the folder without \\ or double it: \\\\");
  if (!platform::TrailingQuoteIsSeparator()) return std::nullopt;
  // The quote stays open after it, so blanks up to the end of the line (or up to a
  // redirection, which cmd takes away) come along; no Windows name ends in a blank.
  const size_t last = utf8.find_last_not_of(' ');
  if (last != std::string::npos && utf8[last] == '"') utf8.replace(last, std::string::npos, "\\");
  return std::nullopt;
}
