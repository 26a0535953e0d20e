#include "platform/posix/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <unordered_map>
#include <vector>

#include "platform/codepage.h"

namespace platform::posix {
namespace {

std::string Fold(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

struct FolderEntry {
  timespec mtime{};
  ino_t ino = 0;
  std::unordered_map<std::string, std::vector<std::string>> by_folded;
};

std::unordered_map<std::string, FolderEntry>& Cache() {
  static std::unordered_map<std::string, FolderEntry> cache;
  return cache;
}

bool SameStamp(const FolderEntry& e, const struct stat& st) {
  return e.ino == st.st_ino && e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// What `folder` holds, read anew when the folder changed; nullptr when it is no folder.
const FolderEntry* Folder(const std::string& folder) {
  struct stat st;
  const std::string key = folder.empty() ? "." : folder;
  if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Cache().erase(key);
    return nullptr;
  }
  auto it = Cache().find(key);
  if (it != Cache().end() && SameStamp(it->second, st)) return &it->second;
  FolderEntry entry;
  entry.mtime = st.st_mtim;
  entry.ino = st.st_ino;
  if (DIR* d = opendir(key.c_str())) {
    while (dirent* de = readdir(d)) {
      std::string name = de->d_name;
      if (name == "." || name == "..") continue;
      entry.by_folded[Fold(name)].push_back(std::move(name));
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
  auto it = Cache().find(key);
  if (it == Cache().end()) return;
  struct stat st;
  if (stat(key.c_str(), &st) != 0) {
    Cache().erase(it);
    return;
  }
  auto& names = it->second.by_folded[Fold(name)];
  std::erase(names, name);
  if (created) names.push_back(name);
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
// as the folder holds it (the exact name preferred).
std::string ChooseName(const FolderEntry* f, const std::string& name, bool* exists) {
  *exists = false;
  if (!f) return name;
  auto it = f->by_folded.find(Fold(name));
  if (it == f->by_folded.end() || it->second.empty()) return name;
  *exists = true;
  for (const auto& n : it->second)
    if (n == name) return name;
  return it->second.front();
}

}  // namespace

std::string ResolveCaseless(const std::string& native, bool* exists) {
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
  // folder validates its cached listing. Otherwise resolve the folder first.
  bool folder_exists = true;
  std::string resolved_folder = folder;
  const FolderEntry* f = Folder(folder);
  if (!f && !folder.empty() && folder != "/") {
    resolved_folder = ResolveCaseless(folder, &folder_exists);
    f = folder_exists ? Folder(resolved_folder) : nullptr;
    folder_exists = f != nullptr;
  }
  std::string out = resolved_folder;
  if (!out.empty() && out.back() != '/') out += '/';
  out += folder_exists ? ChooseName(f, name, exists) : name;
  if (!folder_exists) *exists = false;
  if (trailing) out += '/';
  return out;
}

void NoteCreated(const std::string& native) { Touch(native, true); }
void NoteRemoved(const std::string& native) { Touch(native, false); }

}  // namespace platform::posix
