/*
 * Remembers the list files that exist before a run and marks those the run creates anew, for one
 * summary line. The constructor takes sizes and stored names from the disk, so it must run before
 * the first write; Watches and Written then match paths by Key.
 */
#include "safety_net/replaced_lists.h"

#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/message_format.h"
#include "platform/translate.h"

namespace {

// A path as the disk finds it: ASCII letters in lower case, one kind of separator.
std::string Key(const AnsiString& path) {
  std::string key;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = path[i];
    // Both bytes of a double-byte character are copied as they are, since the second can equal a
    // letter or a backslash; folding it would change the character.
    if (platform::InLeadRange(c) && i + 1 < path.size()) {
      key += path[i];
      key += path[++i];
    } else if (c == '\\' || c == '/') {
      // Repeated separators collapse into one: "C:\\A/b" gives "c:/a/b".
      if (key.empty() || key.back() != '/') key += '/';
    } else {
      key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
  }
  return key;
}

}  // namespace

ReplacedLists::ReplacedLists(const std::vector<AnsiString>& paths) {
  platform::Disk& disk = platform::CurrentDisk();
  for (const AnsiString& path : paths) {
    const platform::PathInfo info = disk.Stat(path);
    if (info.type != platform::PathInfo::Type::kFile) continue;
    existing_.push_back({Key(path), disk.NativePath(path), info.size, false});
  }
}

ReplacedLists::Existing* ReplacedLists::Find(const AnsiString& path) {
  if (existing_.empty()) return nullptr;
  const std::string key = Key(path);
  for (Existing& file : existing_)
    if (file.key == key) return &file;
  return nullptr;
}

bool ReplacedLists::Watches(const AnsiString& path) const {
  return const_cast<ReplacedLists*>(this)->Find(path) != nullptr;
}

void ReplacedLists::Written(const AnsiString& path, int64_t offset, int64_t length) {
  // An empty write at offset 0 is how a create shows; a write of data changes no mark.
  if (offset != 0 || length != 0) return;
  if (Existing* file = Find(path)) file->replaced = true;
}

std::string ReplacedLists::SummaryLine(bool journal_kept) const {
  std::string names;
  for (const Existing& file : existing_) {
    if (!file.replaced) continue;
    names += (names.empty() ? "" : ", ") + platform::Format(_("%s (%d bytes)"), file.shown, file.size);
  }
  if (names.empty()) return {};
  return platform::Format(journal_kept ? _("  replaced: %s; the journal keeps the old ones\n")
                                       : _("  replaced: %s; the old ones are not kept (no journal)\n"),
                          names);
}
