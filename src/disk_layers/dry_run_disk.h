#pragma once
// The dry run: a disk layer over the real disk that changes nothing on it. Everything
// the program writes, creates, copies, deletes or renames is remembered instead, so
// that what the program reads back afterwards is what it would find after a real run:
// the sizes of the files, the last records of its indexes, the files and folders it
// made (they "exist"), the names it deleted (they are gone). Reads of what it did not
// change go to the disk below. Opening and copying fail as they would for real, since
// each asks the disk below what it would refuse (a missing or read-only file, an
// existing target, a missing parent folder).
//
// Memory stays bounded by what the program reads back: of a file it reads back (its
// indexes, whose last records decide where the next entry goes; the caller names them)
// every byte written is kept, so that any read of it answers as the disk would; of any
// other file only its size (a text appended to, a list written whole). A copy is
// remembered by its source's name and size, not its bytes, and after
// kRememberedCopies copies by a 64-bit hash of its name alone (8 to 16 bytes each):
// such a copy exists, but its size reads as 0 and a folder's list leaves it out. A read
// that reaches written bytes that were not kept fails with the kIo error rather than
// return what is not known.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/disk.h"

namespace platform {

// Every operation is stated here rather than passed on by a ForwardingDisk, so that an
// operation added to Disk cannot slip past this layer unnoticed.
class DryRunDisk : public Disk {
 public:
  static constexpr size_t kRememberedCopies = 50000;
  // Whether the program reads back what it writes to a file.
  using ReadBack = std::function<bool(const AnsiString& path)>;

  // read_back: the files whose written bytes are kept (nullptr: every file);
  // remembered_copies: how many copies keep their source and size (the tests lower it).
  explicit DryRunDisk(Disk& below, ReadBack read_back = nullptr, size_t remembered_copies = kRememberedCopies);
  ~DryRunDisk() override;

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override;
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  // Refuses a name that exists for the run (below, a link included, or made by it).
  OsError CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  // A folder the run made takes new files; another is as the disk below says.
  OsError MayCreateIn(const AnsiString& folder) override;
  PathInfo Stat(const AnsiString& path) override;
  OsError CreateFolder(const AnsiString& path) override;
  OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) override;
  // Nothing to prepare: the copies are only noted when they are made.
  void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>&) override {}
  OsError DeleteFile(const AnsiString& path) override;
  OsError RemoveFolder(const AnsiString& path) override;
  OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override;
  OsError Rename(const AnsiString& from, const AnsiString& to) override;
  std::string NativePath(const AnsiString& path) override;
  OsError CanonicalPath(const AnsiString& path, AnsiString* canonical) override {
    return below_.CanonicalPath(path, canonical);
  }
  OsError LockFolder(const AnsiString& path, std::unique_ptr<FolderLock>* lock) override {
    return below_.LockFolder(path, lock);
  }
  // Changes nothing: the program never reads a mode or time back.
  OsError SetAttributes(const AnsiString& path, int64_t, int64_t) override {
    return Exists(path) ? 0 : ErrorOf(ErrorKind::kNotFound);
  }

  // What the dry run has taken over, for the tests: the names it remembers changed,
  // and the bytes it keeps of written files.
  size_t ChangedNames() const { return nodes_.size(); }
  int64_t KeptBytes() const;

 private:
  // The copy itself; CopyFile then gives what it made.
  OsError CopyInto(const AnsiString& source, const AnsiString& target);
  class File;
  struct Node {
    enum class Kind { kFile, kFolder, kGone };
    Kind kind = Kind::kFile;
    AnsiString path;        // as the program gave it
    AnsiString base;        // the file below whose bytes show where nothing was written
    int64_t base_size = 0;  // how much of base shows
    int64_t size = 0;
    bool keep = true;                        // the bytes written are kept
    std::map<int64_t, std::string> written;  // kept extents by offset, not overlapping
    int64_t forgotten_end = 0;               // written bytes before this may have been dropped
  };

  Node* Find(const AnsiString& path);
  Node& Put(const AnsiString& path, Node::Kind kind);
  // The node for a write to an unchanged file below: its bytes show through.
  Node& TakeOver(const AnsiString& path);
  bool Exists(const AnsiString& path);
  bool ParentExists(const AnsiString& path);
  OsError Read(Node& node, int64_t offset, void* buffer, int64_t length, int64_t* done);
  static void Write(Node& node, int64_t offset, const void* buffer, int64_t length);
  static void Truncate(Node& node, int64_t size);

  // Hashes of names, open addressing; 0 marks a free slot.
  class NameSet {
   public:
    void Insert(uint64_t hash);
    bool Contains(uint64_t hash) const;

   private:
    void Place(uint64_t hash);
    std::vector<uint64_t> slots_;
    size_t count_ = 0;
  };

  Disk& below_;
  const ReadBack read_back_;
  std::unordered_map<std::string, std::unique_ptr<Node>> nodes_;  // by Key(path)
  const size_t remembered_copies_;
  size_t copies_ = 0;
  NameSet copied_names_;  // the copies after kRememberedCopies
};

}  // namespace platform
