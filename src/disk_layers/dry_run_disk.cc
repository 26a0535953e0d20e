/*
 * Lets a run write, copy, rename and delete without changing the disk below, by remembering the
 * outcome of each change as a node under the path's key. A lookup asks Find first and turns to the
 * disk below if there is no node; a node marked gone hides what still exists there. A file's
 * content is put together from a base file below, extents written over it, and zeros in the gaps.
 * Past a set number of copies, a copied file is remembered by the hash of its name alone, and Find
 * turns it into a node when it is looked up.
 */
#include "disk_layers/dry_run_disk.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace platform {
namespace {

bool IsLead(unsigned char c) { return InLeadRange(c); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name under which a path is remembered: "/" between names, no empty names, ASCII
// letters in lower case, so that the spellings the native disk takes for one name meet.
// The second byte of a double-byte character is never a separator nor folded.
std::string Key(const AnsiString& path) {
  // For example, "Data\MES/" and "data//mes" both become "data/mes". Paths must go through here
  // before they are compared or used to look up nodes_.
  std::string key;
  key.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = path[i];
    // A lead byte that ends the path has no partner to take along, so it falls through and is
    // treated like a single byte.
    if (IsLead(c) && i + 1 < path.size()) {
      key += path[i];
      key += path[++i];
    } else if (IsSeparator(c)) {
      if (!key.empty() && key.back() != '/') key += '/';
    } else {
      key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
  }
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// Zero marks an empty slot in NameSet, so a hash that comes out as 0 is moved to 1.
uint64_t HashOf(const std::string& key) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash == 0 ? 1 : hash;
}

// Where the last name of a path begins, and where its folder's text ends (separators
// at the end of the path left out).
struct Split {
  size_t folder_end = 0;
  size_t name_begin = 0;
  size_t name_end = 0;
};

// For "a/b/" the end is 3, the name begins at 2 and the folder's text ends at 1, which gives "b"
// in "a". Without a separator before the name, name_begin and folder_end stay 0. Both passes run
// forward, because only from the front can a separator be told from the second byte of a
// double-byte character.
Split SplitPath(const AnsiString& path) {
  Split s;
  size_t last_separator = AnsiString::npos;
  size_t end = 0;  // one past the last byte that is not a final separator
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLead(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      end = i + 1;
    } else if (IsSeparator(path[i])) {
      continue;
    } else {
      end = i + 1;
    }
  }
  for (size_t i = 0; i < end; ++i) {
    if (IsLead(static_cast<unsigned char>(path[i])) && i + 1 < end)
      ++i;
    else if (IsSeparator(path[i]))
      last_separator = i;
  }
  s.name_end = end;
  if (last_separator == AnsiString::npos) return s;
  s.name_begin = last_separator + 1;
  s.folder_end = last_separator;
  while (s.folder_end > 0 && IsSeparator(path[s.folder_end - 1])) --s.folder_end;
  // For "/b" the folder's text would be empty; keeping one byte makes it "/".
  if (s.folder_end == 0) s.folder_end = 1;  // the root
  return s;
}

}  // namespace

// An open file of the dry run. Until something is written to it, a file that was on the
// disk below is read there; afterwards, and for a file the run made, its node answers.
class DryRunDisk::File : public DiskFile {
 public:
  File(DryRunDisk& disk, AnsiString path, std::unique_ptr<DiskFile> below, bool writable)
      : disk_(disk), path_(std::move(path)), below_(std::move(below)), writable_(writable) {}

  // The node is looked up by path on each call, not held, so a file opened before the first write
  // also sees what was later written through another one. It also means that a file deleted or
  // renamed by the run answers not found here.
  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    if (Node* node = disk_.Find(path_)) {
      if (node->kind != Node::Kind::kFile) return ErrorOf(ErrorKind::kNotFound);
      return disk_.Read(*node, offset, buffer, length, done);
    }
    if (!below_) return ErrorOf(ErrorKind::kNotFound);
    return below_->ReadAt(offset, buffer, length, done);
  }

  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    // The first write to a file from the disk below turns it into a node here; after that, reads
    // no longer go through below_.
    Node* node = Writable();
    // No node means either that the file was opened for reading, which is access denied, or that
    // its path no longer leads to a file.
    if (!node) return ErrorOf(writable_ ? ErrorKind::kNotFound : ErrorKind::kAccessDenied);
    Write(*node, offset, buffer, length);
    *done = length;
    return 0;
  }

  OsError Truncate(int64_t size) override {
    Node* node = Writable();
    if (!node) return ErrorOf(writable_ ? ErrorKind::kNotFound : ErrorKind::kAccessDenied);
    DryRunDisk::Truncate(*node, size);
    return 0;
  }

  // Nothing reached a real disk, so there is nothing to flush.
  OsError Sync() override { return 0; }

  OsError Close() override {
    if (below_) below_->Close();
    below_.reset();
    return 0;
  }

 private:
  Node* Writable() {
    if (!writable_) return nullptr;
    Node* node = disk_.Find(path_);
    // TakeOver needs a file that was opened below. A file the run made has no below_, but already
    // has its node.
    if (!node && below_) node = &disk_.TakeOver(path_);
    return node && node->kind == Node::Kind::kFile ? node : nullptr;
  }

  DryRunDisk& disk_;
  AnsiString path_;
  std::unique_ptr<DiskFile> below_;  // the unchanged file below, for reading
  bool writable_;                    // not opened for reading only
};

DryRunDisk::DryRunDisk(Disk& below, ReadBack read_back, size_t remembered_copies)
    : below_(below), read_back_(std::move(read_back)), remembered_copies_(remembered_copies) {}
DryRunDisk::~DryRunDisk() = default;

// Grows before the table would be more than three quarters full: with 1024 slots, 768 hashes fit
// and the next insert doubles it to 2048. All hashes are placed again, since a slot depends on the
// table's size.
void DryRunDisk::NameSet::Insert(uint64_t hash) {
  if ((count_ + 1) * 4 > slots_.size() * 3) {
    std::vector<uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    old.swap(slots_);
    count_ = 0;
    for (const uint64_t h : old)
      if (h) Place(h);
  }
  Place(hash);
}

// Linear probing from the slot given by the low bits. The mask works because the size starts at
// 1024 and only doubles, and the loop ends because Insert keeps some slots empty. A hash already
// present is not counted twice.
void DryRunDisk::NameSet::Place(uint64_t hash) {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i] == hash) return;
    if (slots_[i] == 0) {
      slots_[i] = hash;
      ++count_;
      return;
    }
  }
}

bool DryRunDisk::NameSet::Contains(uint64_t hash) const {
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i] == hash) return true;
    // An empty slot ends the search, since Place would have used it for this hash. This holds as
    // long as no hash is ever taken out.
    if (slots_[i] == 0) return false;
  }
}

// Returns null when the run has not touched the path, so the caller must ask the disk below. A
// result can also be a gone node, so callers check the kind. The lookup may itself add a node, for
// a copy known only by its hash.
DryRunDisk::Node* DryRunDisk::Find(const AnsiString& path) {
  const std::string key = Key(path);
  const auto it = nodes_.find(key);
  if (it != nodes_.end()) return it->second.get();
  // A copy remembered by its name alone becomes a file of unknown bytes once looked at.
  if (copies_ <= remembered_copies_ || !copied_names_.Contains(HashOf(key))) return nullptr;
  return &Put(path, Node::Kind::kFile);
}

// Replaces whatever node the path had, so a pointer to the earlier node is dead afterwards;
// callers copy what they still need first. Without a read_back_ function the written bytes of each
// path are kept.
DryRunDisk::Node& DryRunDisk::Put(const AnsiString& path, Node::Kind kind) {
  std::unique_ptr<Node>& slot = nodes_[Key(path)];
  slot = std::make_unique<Node>();
  slot->kind = kind;
  slot->path = path;
  slot->keep = !read_back_ || read_back_(path);
  return *slot;
}

// Starts with the whole file below as the base, so that bytes the run does not overwrite still
// read as they are there.
DryRunDisk::Node& DryRunDisk::TakeOver(const AnsiString& path) {
  const int64_t size = below_.Stat(path).size;
  Node& node = Put(path, Node::Kind::kFile);
  node.base = path;
  node.base_size = size;
  node.size = size;
  return node;
}

bool DryRunDisk::Exists(const AnsiString& path) {
  if (const Node* node = Find(path)) return node->kind != Node::Kind::kGone;
  return below_.Stat(path).type != PathInfo::Type::kNone;
}

// A folder the run deleted counts as missing even though it still exists below.
bool DryRunDisk::ParentExists(const AnsiString& path) {
  const Split s = SplitPath(path);
  if (s.name_begin == 0) return true;  // a name in the current folder
  const AnsiString folder = path.substr(0, s.folder_end);
  if (const Node* node = Find(folder)) return node->kind == Node::Kind::kFolder;
  return below_.Stat(folder).type == PathInfo::Type::kFolder;
}

OsError DryRunDisk::Read(Node& node, int64_t offset, void* buffer, int64_t length, int64_t* done) {
  *done = 0;
  // A read at or past the end succeeds with 0 bytes, and one that crosses the end is cut short.
  if (offset >= node.size || length <= 0) return 0;
  const int64_t end = std::min(node.size, offset + length);
  auto* out = static_cast<char*>(buffer);
  // Zeros first, so that gaps neither the base nor a write covers read as zeros. With a base of 10
  // bytes and a write at 20 to 30, reading 20 bytes from 5 gives base bytes up to 10, zeros up to
  // 20 and written bytes up to 25.
  std::memset(out, 0, static_cast<size_t>(end - offset));
  if (offset < node.base_size && !node.base.empty()) {
    std::unique_ptr<DiskFile> base;
    int64_t base_size = 0;
    // Opened on the disk below directly, past the nodes, so the base still reads after the run has
    // renamed, deleted or changed the file of that name.
    if (const OsError err = below_.Open(node.base, OpenMode::kRead, &base, &base_size)) return err;
    int64_t got = 0;
    const OsError err = base->ReadAt(offset, out, std::min(end, node.base_size) - offset, &got);
    base->Close();
    if (err) return err;
  }
  // What was written lies over the base; bytes written but dropped are not known.
  int64_t covered = offset;
  // The extent that begins at or before offset may reach into the range, so the walk starts one
  // step back.
  auto it = node.written.upper_bound(offset);
  if (it != node.written.begin()) --it;
  for (; it != node.written.end() && it->first < end; ++it) {
    const int64_t from = std::max(offset, it->first);
    const int64_t to = std::min(end, it->first + static_cast<int64_t>(it->second.size()));
    if (to <= from) continue;
    // A gap before this extent that lies below forgotten_end may hold dropped bytes. Failing is
    // better than passing off zeros or base bytes as the content.
    if (from > covered && covered < node.forgotten_end) return ErrorOf(ErrorKind::kIo);
    std::memcpy(out + (from - offset), it->second.data() + (from - it->first), static_cast<size_t>(to - from));
    covered = std::max(covered, to);
  }
  if (covered < std::min(end, node.forgotten_end)) return ErrorOf(ErrorKind::kIo);
  *done = end - offset;
  return 0;
}

// Keeps the extents free of overlaps, which Read and the joining below rely on. Writing 4 to 6
// into an extent of 0 to 10 leaves pieces 0 to 4 and 6 to 10; the new bytes then join the first
// piece, making 0 to 6.
void DryRunDisk::Write(Node& node, int64_t offset, const void* buffer, int64_t length) {
  if (length <= 0) return;
  const int64_t end = offset + length;
  node.size = std::max(node.size, end);
  if (!node.keep) {
    // Only the size: what was written here is not known any more.
    node.forgotten_end = std::max(node.forgotten_end, end);
    return;
  }
  // Cut what the new extent covers out of the kept ones.
  auto it = node.written.upper_bound(offset);
  if (it != node.written.begin()) --it;
  while (it != node.written.end() && it->first < end) {
    const int64_t from = it->first;
    const int64_t to = from + static_cast<int64_t>(it->second.size());
    if (to <= offset) {
      ++it;
      continue;
    }
    std::string bytes = std::move(it->second);
    it = node.written.erase(it);
    if (from < offset) node.written.emplace(from, bytes.substr(0, static_cast<size_t>(offset - from)));
    // The tail begins at end, so the loop stops on it.
    if (to > end) it = node.written.emplace(end, bytes.substr(static_cast<size_t>(end - from))).first;
  }
  const char* bytes = static_cast<const char*>(buffer);
  // An extent that ends where this one begins grows: appended records make one extent.
  auto before = node.written.lower_bound(offset);
  if (before != node.written.begin()) {
    --before;
    if (before->first + static_cast<int64_t>(before->second.size()) == offset) {
      before->second.append(bytes, static_cast<size_t>(length));
      return;
    }
  }
  node.written.emplace(offset, std::string(bytes, static_cast<size_t>(length)));
}

void DryRunDisk::Truncate(Node& node, int64_t size) {
  node.size = size;
  // Lowering base_size keeps cut bytes from coming back: a base of 100 cut to 40 and then written
  // at 60 reads as zeros from 40 to 60. Growing the file changes size alone, and the new part
  // reads as zeros.
  node.base_size = std::min(node.base_size, size);
  node.forgotten_end = std::min(node.forgotten_end, size);
  // Extents that begin at or after the new end go entirely; the last one left may still reach over
  // it and is shortened.
  auto it = node.written.lower_bound(size);
  node.written.erase(it, node.written.end());
  if (!node.written.empty()) {
    auto last = std::prev(node.written.end());
    if (last->first + static_cast<int64_t>(last->second.size()) > size)
      last->second.resize(static_cast<size_t>(size - last->first));
  }
}

OsError DryRunDisk::Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) {
  if (const Node* node = Find(path)) {
    if (node->kind == Node::Kind::kGone) return ErrorOf(ErrorKind::kNotFound);
    if (node->kind == Node::Kind::kFolder) return ErrorOf(ErrorKind::kIsFolder);
    *size = node->size;
    *file = std::make_unique<File>(*this, path, nullptr, mode == OpenMode::kReadWrite);
    return 0;
  }
  std::unique_ptr<DiskFile> below;
  // Opens with the caller's own mode, so a file that cannot be opened for writing fails here as in
  // a real run. Nothing is written through it.
  if (const OsError err = below_.Open(path, mode, &below, size)) return err;
  *file = std::make_unique<File>(*this, path, std::move(below), mode == OpenMode::kReadWrite);
  return 0;
}

// An existing file is replaced by an empty node. The disk below is asked only where the run has no
// node, so that a read-only file or a folder there is refused as it would be for real.
OsError DryRunDisk::Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  const Node* node = Find(path);
  if (node && node->kind == Node::Kind::kFolder) return ErrorOf(ErrorKind::kIsFolder);
  if (!node) {
    const PathInfo info = below_.Stat(path);
    if (info.type == PathInfo::Type::kFolder) return ErrorOf(ErrorKind::kIsFolder);
    if (info.type != PathInfo::Type::kNone && (info.read_only || info.type != PathInfo::Type::kFile))
      return ErrorOf(ErrorKind::kAccessDenied);
  }
  if ((!node || node->kind == Node::Kind::kGone) && !ParentExists(path)) return ErrorOf(ErrorKind::kNotFound);
  Put(path, Node::Kind::kFile);
  *file = std::make_unique<File>(*this, path, nullptr, true);
  return 0;
}

OsError DryRunDisk::CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  // A gone node does not count as existing, and it also skips the checks below, where the deleted
  // file can still be found.
  if (const Node* node = Find(path); node && node->kind != Node::Kind::kGone) return ErrorOf(ErrorKind::kExists);
  if (!Find(path)) {
    if (below_.Stat(path).type != PathInfo::Type::kNone) return ErrorOf(ErrorKind::kExists);
    // A link that leads nowhere is a name too: the folder's list below holds it.
    const Split s = SplitPath(path);
    std::vector<AnsiString> names;
    if (s.name_begin != 0 && below_.ListFolder(path.substr(0, s.folder_end), &names) == 0) {
      const std::string key = Key(path.substr(s.name_begin, s.name_end - s.name_begin));
      for (const AnsiString& name : names)
        if (Key(name) == key) return ErrorOf(ErrorKind::kExists);
    }
  }
  return Create(path, file);
}

OsError DryRunDisk::MayCreateIn(const AnsiString& folder) {
  if (const Node* node = Find(folder)) {
    if (node->kind == Node::Kind::kFolder) return 0;  // made by the run, so its to write in
    return ErrorOf(node->kind == Node::Kind::kGone ? ErrorKind::kNotFound : ErrorKind::kInvalid);
  }
  return below_.MayCreateIn(folder);
}

// For a gone node info stays as constructed, and the disk below is not asked, since it would still
// report the file.
PathInfo DryRunDisk::Stat(const AnsiString& path) {
  const Node* node = Find(path);
  if (!node) return below_.Stat(path);
  PathInfo info;
  if (node->kind == Node::Kind::kFile) {
    info.type = PathInfo::Type::kFile;
    info.size = node->size;
  } else if (node->kind == Node::Kind::kFolder) {
    info.type = PathInfo::Type::kFolder;
  }
  return info;
}

OsError DryRunDisk::CreateFolder(const AnsiString& path) {
  if (Exists(path)) return ErrorOf(ErrorKind::kExists);
  if (!ParentExists(path)) return ErrorOf(ErrorKind::kNotFound);
  Put(path, Node::Kind::kFolder);
  return 0;
}

OsError DryRunDisk::CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made) {
  const OsError err = CopyInto(source, target);
  if (err == 0 && made) *made = Stat(target);
  return err;
}

OsError DryRunDisk::CopyInto(const AnsiString& source, const AnsiString& target) {
  const PathInfo from = Stat(source);
  // These checks settle the result before anything is remembered, so a refused copy leaves no node
  // and does not count towards copies_.
  if (from.type == PathInfo::Type::kNone) return ErrorOf(ErrorKind::kNotFound);
  if (from.type == PathInfo::Type::kFolder) return ErrorOf(ErrorKind::kIsFolder);
  if (from.type != PathInfo::Type::kFile) return ErrorOf(ErrorKind::kAccessDenied);
  if (Exists(target)) return ErrorOf(ErrorKind::kExists);
  if (!ParentExists(target)) return ErrorOf(ErrorKind::kNotFound);
  if (const Node* node = Find(source)) {
    // Takes over base, extents and forgotten_end, so later changes to the source do not reach the
    // copy. Only keep comes from the target, as it depends on the path.
    Node copy = *node;
    copy.path = target;
    Node& made = Put(target, Node::Kind::kFile);
    copy.keep = made.keep;
    made = std::move(copy);
    return 0;
  }
  // The source must be readable, as the copy would read it.
  std::unique_ptr<DiskFile> probe;
  int64_t size = 0;
  if (const OsError err = below_.Open(source, OpenMode::kRead, &probe, &size)) return err;
  probe->Close();
  // Counts copies of files from the disk below. With remembered_copies_ at 2, the third one stores
  // a 64-bit hash in place of a node, which bounds the memory of a run with very many copies.
  if (++copies_ > remembered_copies_) {
    copied_names_.Insert(HashOf(Key(target)));
    return 0;
  }
  Node& node = Put(target, Node::Kind::kFile);
  node.base = source;
  node.base_size = size;
  node.size = size;
  return 0;
}

OsError DryRunDisk::DeleteFile(const AnsiString& path) {
  const PathInfo info = Stat(path);
  if (info.type == PathInfo::Type::kNone) return ErrorOf(ErrorKind::kNotFound);
  if (info.type == PathInfo::Type::kFolder) return ErrorOf(ErrorKind::kIsFolder);
  // Marked gone, not erased: without a node the file below would show through again.
  Put(path, Node::Kind::kGone);
  return 0;
}

OsError DryRunDisk::RemoveFolder(const AnsiString& path) {
  if (Stat(path).type != PathInfo::Type::kFolder) return ErrorOf(ErrorKind::kNotFound);
  std::vector<AnsiString> names;
  if (const OsError err = ListFolder(path, &names)) return err;
  if (!names.empty()) return ErrorOf(ErrorKind::kOther);
  Put(path, Node::Kind::kGone);
  return 0;
}

// Merges two sources: the names below, unless the run made the folder itself, and then the nodes
// directly inside it.
OsError DryRunDisk::ListFolder(const AnsiString& path, std::vector<AnsiString>* names) {
  names->clear();
  const Node* folder = Find(path);
  if (folder && folder->kind != Node::Kind::kFolder) return ErrorOf(ErrorKind::kNotFound);
  if (!folder) {
    if (const OsError err = below_.ListFolder(path, names)) return err;
  }
  const std::string key = Key(path);
  for (const auto& [node_key, node] : nodes_) {
    // For the folder "data" this accepts "data/mes" and passes over "data/mes/x", which lies
    // deeper, and "database", which merely begins alike.
    if (node_key.size() <= key.size() + 1 || node_key.compare(0, key.size(), key) != 0 || node_key[key.size()] != '/' ||
        node_key.find('/', key.size() + 1) != std::string::npos)
      continue;
    const Split s = SplitPath(node->path);
    const AnsiString name = node->path.substr(s.name_begin, s.name_end - s.name_begin);
    const std::string name_key = Key(name);
    // The name from below is removed first, so a file the run changed is listed once, in the
    // node's spelling, and a gone one not at all.
    names->erase(std::remove_if(names->begin(), names->end(), [&](const AnsiString& n) { return Key(n) == name_key; }),
                 names->end());
    if (node->kind != Node::Kind::kGone) names->push_back(name);
  }
  return 0;
}

OsError DryRunDisk::Rename(const AnsiString& from, const AnsiString& to) {
  const PathInfo info = Stat(from);
  if (info.type == PathInfo::Type::kNone) return ErrorOf(ErrorKind::kNotFound);
  if (info.type != PathInfo::Type::kFile) return ErrorOf(ErrorKind::kAccessDenied);
  if (!ParentExists(to)) return ErrorOf(ErrorKind::kNotFound);
  Node moved;
  if (const Node* node = Find(from)) {
    moved = *node;
  } else {
    // The bytes are not read: the file below stays under its old name and serves as the base of
    // the new one.
    moved.base = from;
    moved.base_size = info.size;
    moved.size = info.size;
  }
  moved.path = to;
  Node& made = Put(to, Node::Kind::kFile);
  moved.keep = made.keep;
  made = std::move(moved);
  // Hides the old name, under which the disk below still has the file.
  Put(from, Node::Kind::kGone);
  return 0;
}

std::string DryRunDisk::NativePath(const AnsiString& path) { return below_.NativePath(path); }

// Counts just the bytes held in extents; base files and dropped writes take no part.
int64_t DryRunDisk::KeptBytes() const {
  int64_t total = 0;
  for (const auto& [key, node] : nodes_)
    for (const auto& [offset, bytes] : node->written) total += static_cast<int64_t>(bytes.size());
  return total;
}

}  // namespace platform
