#include "cli/folder_argument.h"

#include "platform/process.h"
#include "platform/translate.h"

std::optional<std::string> RepairFolderArgument(const std::string& option, std::string& utf8) {
  if (utf8.find("\" --") != std::string::npos)
    return option + ": '" + utf8 + "' " +
           _("holds the options that followed it: a \\ just before a closing quote makes the quote part of "
             "the folder, and the folder runs on to the next quote. End the folder without \\ or double it: \\\\");
  if (platform::TrailingQuoteIsSeparator() && !utf8.empty() && utf8.back() == '"') utf8.back() = '\\';
  return std::nullopt;
}
