/*
 * Checks command-line folders and filter values and words the complaints for the user. Folder
 * checks gather complaints across all the folders given, while a filter check returns one
 * complaint or none.
 */
#include "cli/cli_checks.h"

#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/translate.h"

using platform::Format;
using platform::PathInfo;

namespace {

// The path without its final separators, so that a file given as a folder is seen as
// the file it is. The second byte of a double-byte character (as in ソ) is no separator.
AnsiString WithoutFinalSeparators(const AnsiString& path) {
  // end is the length up to the last byte that is no separator. A path of separators alone leaves
  // it 0 and is returned whole, so the root "\" does not become empty.
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (platform::InLeadRange(static_cast<uint8_t>(path[i])) && i + 1 < path.size()) {
      // Steps over the trail byte too: in CP932 ソ is 83 5C, and its 5C would otherwise pass for a
      // backslash and be cut off.
      end = ++i + 1;
    } else if (path[i] != '\\' && path[i] != '/') {
      end = i + 1;
    }
  }
  return end == 0 ? path : path.substr(0, end);
}

}  // namespace

std::vector<std::string> CheckFolders(const std::vector<FolderToCheck>& folders) {
  std::vector<std::string> complaints;
  for (const FolderToCheck& f : folders) {
    const PathInfo folder = platform::CurrentDisk().Stat(WithoutFinalSeparators(f.folder));
    if (folder.type == PathInfo::Type::kNone) {
      complaints.push_back(Format(_("%s %s: no such folder"), f.option, f.given));
      // One complaint a folder: its list file is not looked for once the folder itself fails.
      continue;
    }
    if (folder.type != PathInfo::Type::kFolder) {
      complaints.push_back(Format(_("%s %s: not a folder"), f.option, f.given));
      continue;
    }
    if (!f.list_file) continue;
    // The name is appended directly, so f.folder must already end in a separator.
    const PathInfo list = platform::CurrentDisk().Stat(f.folder + f.list_file);
    if (list.type == PathInfo::Type::kNone)
      complaints.push_back(
          Format(_("%s %s: no %s in this folder (expected %s there)"), f.option, f.given, f.list_file, _(f.list_what)));
    else if (list.type != PathInfo::Type::kFile)
      complaints.push_back(Format(_("%s %s: %s in this folder is not a regular file (expected %s)"), f.option, f.given,
                                  f.list_file, _(f.list_what)));
  }
  return complaints;
}

// Parses only to see whether the conversion throws; the value is dropped, and nullopt means the
// text is usable.
std::optional<std::string> CheckFilterText(const std::string& option, const AnsiString& text, bool as_date) {
  try {
    if (as_date)
      platform::StrToDateTime(text);
    else
      platform::StrToInt(text);
    return std::nullopt;
  } catch (const platform::ConvertError& e) {
    return Format(as_date ? _("%s '%s': expected a date such as 1999/01/01 or \"1999/01/01 00:00:00\" (%s)")
                          : _("%s '%s': expected a whole number such as 3 (%s)"),
                  option, platform::Cp932ToUtf8(text), platform::Cp932ToUtf8(e.Message()));
  }
}
