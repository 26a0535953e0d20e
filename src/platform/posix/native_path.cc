#include "platform/posix/native_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>
#include <vector>

#include "platform/codepage.h"
#include "platform/stable_folders.h"

namespace platform::posix {
namespace {

std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A name a folder holds, with what the listing says it is (a dirent d_type; DT_UNKNOWN
// for a name the program made itself, or a file system that does not tell).
struct Listed {
  std::string name;
  unsigned char type = DT_UNKNOWN;
  bool operator==(const std::string& other) const { return name == other; }
};

struct FolderEntry {
  timespec mtime{};
  ino_t ino = 0;  // 0: the stamp is not known (the program changed the folder meanwhile)
  uint64_t checked = 0;  // the stable span in which the folder was last checked
  // Whether the names' types can stand for a stat of each: the folder lets this
  // process look at what it holds (a folder it may list but not search would fail
  // every stat).
  bool searchable = false;
  std::unordered_map<std::string, std::vector<Listed>> by_folded;
};

std::unordered_map<std::string, FolderEntry>& Cache() {
  static std::unordered_map<std::string, FolderEntry> cache;
  return cache;
}

// Stable spans: while g_stable_depth > 0 the folders change only through the program.
// Each span has its own number, so that a folder is checked once in each.
int g_stable_depth = 0;
uint64_t g_span = 0;
bool Stable() { return g_stable_depth > 0; }

// Within a span: a folder path as asked for, resolved (empty when it does not exist).
std::unordered_map<std::string, std::string>& ResolvedFolders() {
  static std::unordered_map<std::string, std::string> folders;
  return folders;
}

bool SameStamp(const FolderEntry& e, const struct stat& st) {
  return e.ino == st.st_ino && e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// What `folder` holds, read anew when the folder changed; nullptr when it is no folder.
const FolderEntry* Folder(const std::string& folder) {
  struct stat st;
  const std::string key = folder.empty() ? "." : folder;
  if (Stable()) {
    auto known = Cache().find(key);
    if (known != Cache().end() && known->second.checked == g_span) return &known->second;
  }
  if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Cache().erase(key);
    return nullptr;
  }
  auto it = Cache().find(key);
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
      entry.by_folded[Fold(name)].push_back(Listed{std::move(name), de->d_type});
    }
    closedir(d);
  }
  return &(Cache()[key] = std::move(entry));
}

void SplitLast(const std::string& native, std::string* folder, std::string* name) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) {
    folder->clear();
    *name = native;
  } else {
    *folder = slash == 0 ? "/" : native.substr(0, slash);
    *name = native.substr(slash + 1);
  }
}

// Records the program's own change in the folder's cached listing and takes the
// folder's new stamp, so that the change does not cost a new reading of the folder.
void Touch(std::string native, bool created) {
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::string folder, name;
  SplitLast(native, &folder, &name);
  const std::string key = folder.empty() ? "." : folder;
  if (!created) ResolvedFolders().erase(native);
  auto it = Cache().find(key);
  if (it == Cache().end()) return;
  auto& names = it->second.by_folded[Fold(name)];
  std::erase(names, name);
  if (created) names.push_back(Listed{name});
  if (Stable()) {
    // The listing is true; the folder's new stamp is taken when it is next checked.
    it->second.ino = 0;
    return;
  }
  struct stat st;
  if (stat(key.c_str(), &st) != 0) {
    Cache().erase(it);
    return;
  }
  it->second.mtime = st.st_mtim;
  it->second.ino = st.st_ino;
}

}  // namespace

std::string ToNative(const AnsiString& path) {
  std::string decoded = Cp932ToUtf8(path);
  for (char& c : decoded)
    if (c == '\\') c = '/';
  return decoded;
}

namespace {

// Looks `name` up in the folder (nullptr: no folder); sets *exists and returns the name
// as the folder holds it (the exact name preferred). *listed, when asked for, gets that
// name's entry in the listing (nullptr when it has none).
std::string ChooseName(const FolderEntry* f, const std::string& name, bool* exists, const Listed** listed) {
  *exists = false;
  if (listed) *listed = nullptr;
  if (!f) return name;
  auto it = f->by_folded.find(Fold(name));
  if (it == f->by_folded.end() || it->second.empty()) return name;
  *exists = true;
  const Listed* chosen = &it->second.front();
  for (const auto& n : it->second)
    if (n.name == name) chosen = &n;
  if (listed) *listed = chosen;
  return chosen->name;
}

// ResolveCaseless; *listed, when asked for, gets the last name's entry in its folder's
// listing and *folder that folder's (nullptr for either when there is none).
std::string Resolve(const std::string& native, bool* exists, const Listed** listed, const FolderEntry** folder_entry);

}  // namespace

std::string ResolveCaseless(const std::string& native, bool* exists) {
  return Resolve(native, exists, nullptr, nullptr);
}

namespace {

std::string Resolve(const std::string& native, bool* exists, const Listed** listed, const FolderEntry** folder_entry) {
  if (listed) *listed = nullptr;
  if (folder_entry) *folder_entry = nullptr;
  std::string path = native;
  bool trailing = false;
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
    trailing = true;
  }
  std::string folder, name;
  SplitLast(path, &folder, &name);
  if (name.empty() || name == "." || name == "..") {
    struct stat st;
    *exists = stat(path.empty() ? "." : path.c_str(), &st) == 0;
    return native;
  }
  // Most lookups are for a name in a folder that exists as typed: one stat of that
  // folder validates its cached listing (in a stable span, once). Otherwise resolve the
  // folder first; in a stable span the resolution is kept.
  bool folder_exists = true;
  std::string resolved_folder = folder;
  const FolderEntry* f = nullptr;
  auto known = Stable() ? ResolvedFolders().find(folder) : ResolvedFolders().end();
  if (known != ResolvedFolders().end()) {
    resolved_folder = known->second;
    f = resolved_folder.empty() ? nullptr : Folder(resolved_folder);
  } else {
    f = Folder(folder);
    if (!f && !folder.empty() && folder != "/") {
      resolved_folder = ResolveCaseless(folder, &folder_exists);
      f = folder_exists ? Folder(resolved_folder) : nullptr;
    }
    if (Stable()) ResolvedFolders()[folder] = f ? resolved_folder : std::string();
  }
  folder_exists = f != nullptr;
  if (!folder_exists) resolved_folder = folder;
  std::string out = resolved_folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += folder_exists ? ChooseName(f, name, exists, listed) : name;
  if (!folder_exists) *exists = false;
  if (folder_entry) *folder_entry = f;
  if (trailing) out += '/';
  return out;
}

}  // namespace

bool ResolveKnown(const std::string& native, std::string* resolved, bool* exists) {
  if (!Stable()) return false;
  *resolved = ResolveCaseless(native, exists);
  return true;
}

bool ListedType(const std::string& native, PathInfo::Type* type) {
  if (!Stable()) return false;
  bool exists = false;
  const Listed* listed = nullptr;
  const FolderEntry* folder = nullptr;
  const std::string resolved = Resolve(native, &exists, &listed, &folder);
  // A path ending in a separator, ".", "..": the disk tells.
  if (resolved.empty() || resolved.back() == '/') return false;
  if (!exists) {
    *type = PathInfo::Type::kNone;
    return true;
  }
  if (!listed || !folder || !folder->searchable) return false;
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
  std::string path = native;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  ResolvedFolders().erase(path);
  for (auto it = ResolvedFolders().begin(); it != ResolvedFolders().end();)
    it = it->second.empty() ? ResolvedFolders().erase(it) : std::next(it);
  Touch(native, true);
}
void NoteRemoved(const std::string& native) { Touch(native, false); }

}  // namespace platform::posix

namespace platform {

StableFolders::StableFolders() {
  if (posix::g_stable_depth++ == 0) {
    ++posix::g_span;
    posix::ResolvedFolders().clear();
  }
}

StableFolders::~StableFolders() {
  if (--posix::g_stable_depth == 0) posix::ResolvedFolders().clear();
}

}  // namespace platform
