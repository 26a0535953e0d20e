/*
 * Derives board folder names from stored paths and tests names before they are joined to a folder.
 */
#include "file_boards/file_names.h"

#include <cstdint>

#include "platform/codepage.h"
#include "platform/short_string.h"

namespace {

// A separator or a control byte anywhere in name; "\" only where it is a character.
bool HoldsPathBreaker(const AnsiString& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<uint8_t>(name[i]);
    if (c < 0x20 || c == '/' || c == ':') return true;
    if (c == '\\' && platform::IsSingleCharAt(name, i)) return true;
  }
  return false;
}

}  // namespace

AnsiString BoardFolderName(const AnsiString& stored_path) {
  // Four bytes or fewer leave nothing between the head and the last byte.
  if (stored_path.size() <= 4) return AnsiString();
  AnsiString rest = stored_path.substr(3, stored_path.size() - 4);
  // BBS\FILES\GAME shrinks to FILES\GAME, then GAME. A "\" at the very front ends the loop and
  // stays.
  for (size_t at = rest.find('\\'); at != AnsiString::npos && at > 0; at = rest.find('\\')) rest.erase(0, at + 1);
  return platform::CutBytes(rest, 8);
}

bool IsUnusableBoardName(const AnsiString& name) {
  // BoardFolderName can leave one leading "\", so that one is tolerated.
  const AnsiString rest = !name.empty() && name[0] == '\\' ? name.substr(1) : name;
  return rest == "." || rest == ".." || HoldsPathBreaker(rest);
}

bool IsBadFileName(const AnsiString& name) { return HoldsPathBreaker(name); }
