#include "platform/posix/native_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/copy_ahead.h"
#include "platform/recent_keys.h"
#include "platform/stable_folders.h"
#include "platform/text_hash.h"

namespace platform::posix {
namespace {

// A name with its ASCII letters in lower case, as the listings are keyed. Names up to
// kInline bytes are folded in place, without an allocation.
class FoldedName {
 public:
  explicit FoldedName(std::string_view name) {
    char* out = inline_;
    if (name.size() > kInline) {
      long_.resize(name.size());
      out = long_.data();
    }
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    view_ = std::string_view(out, name.size());
  }
  FoldedName(const FoldedName&) = delete;
  FoldedName& operator=(const FoldedName&) = delete;
  std::string_view view() const { return view_; }

 private:
  static constexpr size_t kInline = 128;
  char inline_[kInline];
  std::string long_;
  std::string_view view_;
};

// A name a folder holds, with what the listing says it is (a dirent d_type; DT_UNKNOWN
// for a name the program made itself, or a file system that does not tell).
struct Listed {
  std::string name;
  unsigned char type = DT_UNKNOWN;
  bool operator==(std::string_view other) const { return name == other; }
};

template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

struct FolderEntry {
  timespec mtime{};
  ino_t ino = 0;         // 0: the stamp is not known (the program changed the folder meanwhile)
  uint64_t checked = 0;  // the stable span in which the folder was last checked
  // Whether the names' types can stand for a stat of each: the folder lets this
  // process look at what it holds (a folder it may list but not search would fail
  // every stat).
  bool searchable = false;
  TextMap<std::vector<Listed>> by_folded;
};

// Kept for the life of the process: taking apart the listings of big folders at exit
// would only cost time.
TextMap<FolderEntry>& Cache() {
  static auto* cache = new TextMap<FolderEntry>;
  return *cache;
}

// Stable spans: while g_stable_depth > 0 the folders change only through the program.
// Each span has its own number, so that a folder is checked once in each.
int g_stable_depth = 0;
uint64_t g_span = 0;
bool Stable() { return g_stable_depth > 0; }

// Within a span: a folder path as asked for, resolved (empty when it does not exist).
TextMap<std::string>& ResolvedFolders() {
  static TextMap<std::string> folders;
  return folders;
}
// How many of those are empty: the ones a creation may make exist.
size_t g_missing_folders = 0;

// Within a span, the last few folders found, by the folder as asked for (a
// ResolvedFolders key): its resolution and its listing (a Cache entry). Emptied whenever
// either table loses an entry.
struct FoundFolder {
  const std::string* resolved = nullptr;
  const FolderEntry* entry = nullptr;
};
RecentKeys<FoundFolder> g_recent;

void ForgetRecent() { g_recent.Clear(); }

// Folders the program changed within the current span, by their Cache key: their new
// stamps are taken when the span ends, while their listings are still true.
std::vector<std::string>& TouchedInSpan() {
  static std::vector<std::string> folders;
  return folders;
}

void ForgetResolvedFolders() {
  ResolvedFolders().clear();
  g_missing_folders = 0;
  ForgetRecent();
}

bool SameStamp(const FolderEntry& e, const struct stat& st) {
  return e.ino == st.st_ino && e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// What `folder` holds, read anew when the folder changed; nullptr when it is no folder.
const FolderEntry* Folder(std::string_view folder) {
  struct stat st;
  const std::string_view key_view = folder.empty() ? std::string_view(".") : folder;
  auto it = Cache().find(key_view);
  // Checked in this span already: the listing is true without a look at the disk.
  if (Stable() && it != Cache().end() && it->second.checked == g_span) return &it->second;
  const std::string key(key_view);
  if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (it != Cache().end()) {
      Cache().erase(it);
      ForgetRecent();
    }
    return nullptr;
  }
  if (it != Cache().end() && SameStamp(it->second, st)) {
    it->second.checked = g_span;
    return &it->second;
  }
  FolderEntry entry;
  entry.mtime = st.st_mtim;
  entry.ino = st.st_ino;
  entry.checked = g_span;
  entry.searchable = access(key.c_str(), X_OK) == 0;
  if (DIR* d = opendir(key.c_str())) {
    while (dirent* de = readdir(d)) {
      std::string name = de->d_name;
      if (name == "." || name == "..") continue;
      entry.by_folded[std::string(FoldedName(name).view())].push_back(Listed{std::move(name), de->d_type});
    }
    closedir(d);
  }
  return &(Cache()[key] = std::move(entry));
}

// The path without separators at its end ("/" stays).
std::string_view Trimmed(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

void SplitLast(std::string_view native, std::string_view* folder, std::string_view* name) {
  const size_t slash = native.rfind('/');
  if (slash == std::string_view::npos) {
    *folder = {};
    *name = native;
  } else {
    *folder = slash == 0 ? native.substr(0, 1) : native.substr(0, slash);
    *name = native.substr(slash + 1);
  }
}

void ForgetResolvedFolder(std::string_view folder) {
  auto it = ResolvedFolders().find(folder);
  if (it == ResolvedFolders().end()) return;
  if (it->second.empty()) --g_missing_folders;
  ResolvedFolders().erase(it);
  ForgetRecent();
}

// Records the program's own change in the folder's cached listing and takes the
// folder's new stamp, so that the change does not cost a new reading of the folder.
void Touch(std::string_view native, bool created) {
  native = Trimmed(native);
  std::string_view folder, name;
  SplitLast(native, &folder, &name);
  const std::string_view key = folder.empty() ? std::string_view(".") : folder;
  if (!created) ForgetResolvedFolder(native);
  auto it = Cache().find(key);
  if (it == Cache().end()) return;
  auto& by_folded = it->second.by_folded;
  const FoldedName folded(name);
  auto names = by_folded.find(folded.view());
  if (names == by_folded.end()) {
    if (!created) return;
    names = by_folded.emplace(std::string(folded.view()), std::vector<Listed>()).first;
  }
  std::erase(names->second, name);
  if (created) names->second.push_back(Listed{std::string(name)});
  if (Stable()) {
    // The listing is true; the folder's new stamp is taken when the span ends.
    if (it->second.ino != 0) TouchedInSpan().emplace_back(key);
    it->second.ino = 0;
    return;
  }
  // Outside a span the listing may have been out of date before this change (another
  // program, or the folder made anew), and the folder's new stamp would make it look
  // current: it is read again when next needed.
  Cache().erase(it);
  ForgetRecent();
}

// At the end of a span: the folders it changed take their stamps as they stand, so that
// the next span finds their listings current without reading them again.
void StampTouched() {
  for (const std::string& key : TouchedInSpan()) {
    auto it = Cache().find(key);
    if (it == Cache().end() || it->second.ino != 0) continue;
    struct stat st;
    if (stat(key.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      it->second.mtime = st.st_mtim;
      it->second.ino = st.st_ino;
    }
  }
  TouchedInSpan().clear();
}

}  // namespace

std::string ToNative(const AnsiString& path) {
  // An ASCII path is the same bytes in UTF-8: copied and its separators turned, eight
  // bytes looked at a time.
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHigh = 0x8080808080808080u;
  std::string native(path);
  char* p = native.data();
  const size_t n = native.size();
  size_t i = 0;
  bool ascii = true;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & kHigh) {
      ascii = false;
      break;
    }
    const uint64_t x = w ^ (kOnes * '\\');  // a zero byte where w holds a backslash
    if (((x - kOnes) & ~x & kHigh) == 0) continue;
    for (size_t j = i; j < i + 8; ++j)
      if (p[j] == '\\') p[j] = '/';
  }
  for (; ascii && i < n; ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80)
      ascii = false;
    else if (p[i] == '\\')
      p[i] = '/';
  }
  if (ascii) return native;
  native = Cp932ToUtf8(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

namespace {

// Looks `name` up in the folder (nullptr: no folder); sets *exists and returns the name
// as the folder holds it (the exact name preferred). *listed, when asked for, gets that
// name's entry in the listing (nullptr when it has none).
std::string_view ChooseName(const FolderEntry* f, std::string_view name, bool* exists, const Listed** listed) {
  *exists = false;
  if (listed) *listed = nullptr;
  if (!f) return name;
  auto it = f->by_folded.find(FoldedName(name).view());
  if (it == f->by_folded.end() || it->second.empty()) return name;
  *exists = true;
  const Listed* chosen = &it->second.front();
  for (const auto& n : it->second)
    if (n.name == name) chosen = &n;
  if (listed) *listed = chosen;
  return chosen->name;
}

// What a lookup finds of a path, before the resolved path is put together: views of the
// path, of the cache and of owned_folder, so it is filled in place and never moved.
struct Found {
  Found() = default;
  Found(const Found&) = delete;
  Found& operator=(const Found&) = delete;

  bool special = false;                // the last name is missing, "." or ".."; only *exists is set
  bool trailing = false;               // the path ends in a separator
  bool exists = false;                 // the last name exists (in some case)
  std::string_view folder;             // resolved, or as given when it does not exist
  std::string_view name;               // as the folder holds it, or as given
  std::string owned_folder;            // a folder found in another letter case
  const FolderEntry* entry = nullptr;  // the folder's listing; nullptr when there is none
  const Listed* listed = nullptr;      // the name's entry in it; nullptr when there is none
};

void Find(std::string_view native, Found* found) {
  const std::string_view path = Trimmed(native);
  found->trailing = path.size() != native.size();
  std::string_view folder, name;
  SplitLast(path, &folder, &name);
  if (name.empty() || name == "." || name == "..") {
    struct stat st;
    found->special = true;
    found->exists = stat(path.empty() ? "." : std::string(path).c_str(), &st) == 0;
    return;
  }
  // Most lookups are for a name in a folder that exists as typed: one stat of that
  // folder validates its cached listing (in a stable span, once). Otherwise resolve the
  // folder first; in a stable span the resolution is kept.
  std::string_view resolved_folder = folder;
  const FolderEntry* f = nullptr;
  const FoundFolder* recent = Stable() ? g_recent.Find(folder) : nullptr;
  auto known = ResolvedFolders().end();
  if (recent && recent->entry->checked == g_span) {
    resolved_folder = *recent->resolved;
    f = recent->entry;
  } else if (Stable() && (known = ResolvedFolders().find(folder)) != ResolvedFolders().end()) {
    resolved_folder = known->second;
    f = resolved_folder.empty() ? nullptr : Folder(resolved_folder);
  } else {
    f = Folder(folder);
    if (!f && !folder.empty() && folder != "/") {
      bool folder_exists = false;
      found->owned_folder = ResolveCaseless(std::string(folder), &folder_exists);
      resolved_folder = found->owned_folder;
      f = folder_exists ? Folder(resolved_folder) : nullptr;
    }
    if (Stable()) {
      const auto [at, added] =
          ResolvedFolders().emplace(std::string(folder), f ? std::string(resolved_folder) : std::string());
      if (added && !f) ++g_missing_folders;
      known = at;
    }
  }
  if (f && known != ResolvedFolders().end() && known->second == resolved_folder)
    g_recent.Remember(known->first, FoundFolder{&known->second, f});
  found->folder = f ? resolved_folder : folder;
  found->entry = f;
  found->name = f ? ChooseName(f, name, &found->exists, &found->listed) : name;
}

// The path as found: the resolved folder and name.
std::string Joined(const Found& found, std::string_view native) {
  if (found.special) return std::string(native);
  std::string out;
  out.reserve(found.folder.size() + 1 + found.name.size() + (found.trailing ? 1 : 0));
  out = found.folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += found.name;
  if (found.trailing) out += '/';
  return out;
}

}  // namespace

std::string ResolveCaseless(const std::string& native, bool* exists) {
  Found found;
  Find(native, &found);
  *exists = found.exists;
  return Joined(found, native);
}

bool ResolveKnown(const std::string& native, std::string* resolved, bool* exists, bool missing_too) {
  if (!Stable()) return false;
  Found found;
  Find(native, &found);
  *exists = found.exists;
  if (found.exists || missing_too) *resolved = Joined(found, native);
  return true;
}

bool ListedType(const std::string& native, PathInfo::Type* type) {
  if (!Stable()) return false;
  Found found;
  Find(native, &found);
  // A path ending in a separator, ".", "..": the disk tells.
  if (found.special || found.trailing) return false;
  if (!found.exists) {
    *type = PathInfo::Type::kNone;
    return true;
  }
  const Listed* listed = found.listed;
  if (!listed || !found.entry || !found.entry->searchable) return false;
  switch (listed->type) {
    case DT_REG:
      *type = PathInfo::Type::kFile;
      return true;
    case DT_DIR:
      *type = PathInfo::Type::kFolder;
      return true;
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
      *type = PathInfo::Type::kOther;
      return true;
    default:  // a link is followed by the disk; an unknown type is asked for
      return false;
  }
}

void NoteCreated(const std::string& native) {
  // A folder that was missing in this span may exist now.
  ForgetResolvedFolder(Trimmed(native));
  if (g_missing_folders != 0) {
    for (auto it = ResolvedFolders().begin(); it != ResolvedFolders().end();)
      it = it->second.empty() ? ResolvedFolders().erase(it) : std::next(it);
    g_missing_folders = 0;
    ForgetRecent();
  }
  Touch(native, true);
}
void NoteRemoved(const std::string& native) { Touch(native, false); }

bool InStableSpan() { return Stable(); }

}  // namespace platform::posix

namespace platform {

StableFolders::StableFolders() {
  if (posix::g_stable_depth++ == 0) {
    ++posix::g_span;
    posix::ForgetResolvedFolders();
  }
}

StableFolders::~StableFolders() {
  if (--posix::g_stable_depth == 0) {
    // Copies begun ahead and not asked for are taken back while the listings are still
    // trusted, before the folders take their stamps.
    posix::CopyAhead::Shared().Cancel();
    posix::StampTouched();
    posix::ForgetResolvedFolders();
  }
}

}  // namespace platform
