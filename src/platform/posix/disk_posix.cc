// The POSIX disk: paths mapped by native_path (names in UTF-8, found without regard to
// case through the folder cache), files as descriptors with positioned transfers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <unordered_set>

#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/posix/copy_ahead.h"
#include "platform/posix/native_path.h"
#include "platform/posix/read_ahead.h"
#include "platform/posix/write_behind.h"

namespace platform {
namespace {

using posix::CopyAhead;
using posix::CopyOutcome;
using posix::ReadAhead;
using posix::ReadFully;
using posix::WriteBehind;

// Opens `native` with `flags`; when the exact name is missing, the name found without
// regard to case. Returns the descriptor or -1 with errno set.
int OpenCaseless(const std::string& native, int flags, mode_t mode = 0666) {
  std::string known;
  bool known_exists = false;
  if (posix::ResolveKnown(native, &known, &known_exists)) {
    // The folder's listing tells: a name it lacks is not asked for.
    if (!known_exists && !(flags & O_CREAT)) {
      errno = ENOENT;
      return -1;
    }
    const int fd = ::open(known.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 && !known_exists) posix::NoteCreated(known);
    return fd;
  }
  int fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
    if (fd >= 0 && (flags & O_CREAT)) posix::NoteCreated(native);
    return fd;
  }
  const int first_err = errno;
  bool exists = false;
  const std::string resolved = posix::ResolveCaseless(native, &exists);
  if (!exists && !(flags & O_CREAT)) {
    errno = first_err;
    return -1;
  }
  fd = ::open(resolved.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 && !exists) posix::NoteCreated(resolved);
  return fd;
}

// The native path of an existing entry, found without regard to case; empty when none.
std::string FindExisting(const AnsiString& path, struct stat* st) {
  std::string native = posix::ToNative(path);
  std::string known;
  bool known_exists = false;
  if (posix::ResolveKnown(native, &known, &known_exists, false))
    return known_exists && stat(known.c_str(), st) == 0 ? known : std::string();
  if (stat(native.c_str(), st) == 0) return native;
  if (errno != ENOENT && errno != ENOTDIR) return {};
  bool exists = false;
  native = posix::ResolveCaseless(native, &exists);
  if (!exists || stat(native.c_str(), st) != 0) return {};
  return native;
}

// Write bits all clear: read-only, even for a user whom the system would let write.
bool ReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// Writes of lent bytes go through the shared write-behind queue; every other operation
// waits for the queue first, and one on the file reports a failure among its writes.
class PosixFile : public DiskFile {
 public:
  PosixFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~PosixFile() override {
    if (fd_ < 0) return;
    EndRead();
    WriteBehind::Shared().Settle(fd_, false);
    ::close(fd_);
  }

  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    // The read begun ahead, when it is this one.
    if (reading_ahead_) {
      EndRead();
      if (ahead_.offset == offset && ahead_.buffer == buffer && ahead_.length == length) {
        *done = ahead_.done;
        return ahead_.error;
      }
    }
    *done = 0;
    if (WriteBehind::Shared().Holds(fd_))
      if (const OsError err = WriteBehind::Shared().Settle(fd_, false)) return err;
    return ReadFully(fd_, buffer, length, offset, done);
  }

  bool BeginRead(int64_t offset, void* buffer, int64_t length) override {
    EndRead();
    // Not while writes of this file are on their way: the read would not follow them.
    if (fd_ < 0 || length <= 0 || WriteBehind::Shared().Holds(fd_)) return false;
    ahead_.fd = fd_;
    ahead_.offset = offset;
    ahead_.buffer = buffer;
    ahead_.length = length;
    reading_ahead_ = ReadAhead::Shared().Begin(&ahead_);
    return reading_ahead_;
  }

  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    return Write(offset, buffer, length, done, false);
  }
  OsError WriteAtLent(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    return Write(offset, buffer, length, done, true);
  }

  OsError Truncate(int64_t size) override {
    EndRead();
    if (const OsError err = WriteBehind::Shared().Settle(fd_, true)) return err;
    if (ftruncate(fd_, size) != 0) return errno;
    size_ = size;
    return 0;
  }
  OsError Sync() override {
    EndRead();
    if (const OsError err = WriteBehind::Shared().Settle(fd_, true)) return err;
    return fsync(fd_) == 0 ? 0 : errno;
  }

  OsError Close() override {
    const int fd = fd_;
    if (fd < 0) return 0;
    EndRead();
    fd_ = -1;
    const OsError owed = WriteBehind::Shared().Settle(fd, false);
    if (::close(fd) != 0 && errno != EINTR && owed == 0) return errno;
    return owed;
  }

 private:
  // Waits for the read begun ahead, if any; its buffer is the caller's again.
  void EndRead() {
    if (!reading_ahead_) return;
    ReadAhead::Shared().Wait(&ahead_);
    reading_ahead_ = false;
  }

  OsError Write(int64_t offset, const void* buffer, int64_t length, int64_t* done, bool lent) {
    EndRead();
    *done = 0;
    // Bytes lent before are the caller's again once this call returns.
    if (lent_) {
      WriteBehind::Shared().WaitFor(fd_);
      lent_ = false;
    }
    if (lent) {
      // A write at the end of the file that fails partway is taken back, as the file's
      // callers do with a write of their own (record_file.cc).
      const OsError err = WriteBehind::Shared().Write(fd_, offset, buffer, length, offset >= size_ ? size_ : -1);
      if (err != 0) return err;
      lent_ = true;
      *done = length;
      size_ = std::max(size_, offset + length);
      return 0;
    }
    bool drop = false;
    if (const OsError err = WriteBehind::Shared().SettleForWrite(fd_, &drop)) return err;
    if (drop) {
      *done = length;
      return 0;
    }
    while (*done < length) {
      const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + *done, length - *done, offset + *done);
      if (n > 0) {
        *done += n;
        size_ = std::max(size_, offset + *done);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 ? errno : ENOSPC;
    }
    return 0;
  }

  int fd_;
  int64_t size_;                // the file's length as this program has made it
  bool lent_ = false;           // the last write's bytes were lent and may not be written yet
  ReadAhead::Read ahead_;       // the read begun ahead
  bool reading_ahead_ = false;  // ahead_ is queued or being made
};

// Waits for the queued writes before the disk is looked at; before it is changed, also
// refuses while a failed write is owed to a file (write_behind.h).
void Settled() { WriteBehind::Shared().Settle(-1, false); }
OsError SettledForChange() { return WriteBehind::Shared().Settle(-1, true); }

// Takes back the copies made ahead and not handed over (copy_ahead.h), keeping the
// folders' cache true: before anything that may see or change what they made.
void CancelAhead() { CopyAhead::Shared().Cancel(); }
// The same, only when `native` is (or lies under) what a copy ahead makes, or with
// `sources` what one reads.
void CancelAheadAt(const std::string& native, bool sources) {
  CopyAhead& ahead = CopyAhead::Shared();
  if (!ahead.Empty() && ahead.Touches(native, sources)) CancelAhead();
}

// A lock on an open descriptor of the folder (flock): one per open, so a second lock
// of the same process is refused as another process's is.
class PosixFolderLock : public FolderLock {
 public:
  explicit PosixFolderLock(int fd) : fd_(fd) {}
  ~PosixFolderLock() override { ::close(fd_); }

 private:
  int fd_;
};

class PosixDisk : public Disk {
 public:
  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override {
    CancelAhead();
    Settled();
    const int fd = OpenCaseless(posix::ToNative(path), mode == OpenMode::kRead ? O_RDONLY : O_RDWR);
    if (fd < 0) return errno;
    struct stat st;
    int err = 0;
    if (fstat(fd, &st) != 0)
      err = errno;
    else if (S_ISDIR(st.st_mode))
      err = EISDIR;
    else if (!S_ISREG(st.st_mode) || (mode == OpenMode::kReadWrite && ReadOnly(st)))
      err = EACCES;
    if (err != 0) {
      ::close(fd);
      return err;
    }
    *size = st.st_size;
    *file = std::make_unique<PosixFile>(fd, st.st_size);
    return 0;
  }

  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override {
    CancelAhead();
    if (const OsError err = SettledForChange()) return err;
    const std::string native = posix::ToNative(path);
    // An existing file (in any letter case) is emptied, unless it is read-only.
    int fd = OpenCaseless(native, O_RDWR);
    if (fd >= 0) {
      struct stat st {};
      if (fstat(fd, &st) != 0 || ReadOnly(st) || ftruncate(fd, 0) != 0) {
        const int err = ReadOnly(st) ? EACCES : errno;
        ::close(fd);
        return err;
      }
    } else if (errno == ENOENT) {
      fd = OpenCaseless(native, O_RDWR | O_CREAT | O_TRUNC);
    }
    if (fd < 0) return errno;
    *file = std::make_unique<PosixFile>(fd, 0);
    return 0;
  }

  OsError CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) override {
    CancelAhead();
    if (const OsError err = SettledForChange()) return err;
    // O_EXCL refuses any name that is there, a link (even one that leads nowhere)
    // included; O_NOFOLLOW says the same of a link for systems that would follow one.
    const int fd = OpenCaseless(posix::ToNative(path), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) return errno;
    *file = std::make_unique<PosixFile>(fd, 0);
    return 0;
  }

  OsError MayCreateIn(const AnsiString& folder) override {
    Settled();
    struct stat st;
    const std::string native = FindExisting(folder, &st);
    if (native.empty()) return ENOENT;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // Write bits all clear: refused even for a user whom the system would let write.
    if (ReadOnly(st)) return EACCES;
    return access(native.c_str(), W_OK | X_OK) != 0 ? errno : 0;
  }

  PathInfo Stat(const AnsiString& path) override {
    Settled();
    // The path is made native only while there are copies ahead to hold it against.
    if (!CopyAhead::Shared().Empty()) CancelAheadAt(posix::ToNative(path), false);
    struct stat st;
    if (FindExisting(path, &st).empty()) return PathInfo{};
    return InfoOf(st);
  }

  static PathInfo InfoOf(const struct stat& st) {
    PathInfo info;
    info.type = S_ISREG(st.st_mode)   ? PathInfo::Type::kFile
                : S_ISDIR(st.st_mode) ? PathInfo::Type::kFolder
                                      : PathInfo::Type::kOther;
    info.read_only = ReadOnly(st);
    info.size = st.st_size;
    info.modified = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    info.mode = st.st_mode & 07777;
    return info;
  }

  PathInfo::Type TypeOf(const AnsiString& path) override {
    Settled();
    const std::string native = posix::ToNative(path);
    CancelAheadAt(native, false);
    PathInfo::Type type;
    if (posix::ListedType(native, &type)) return type;
    return Stat(path).type;
  }

  OsError CreateFolder(const AnsiString& path) override {
    CancelAhead();
    if (const OsError err = SettledForChange()) return err;
    bool exists = false;
    const std::string native = posix::ResolveCaseless(posix::ToNative(path), &exists);
    if (exists) return EEXIST;
    if (mkdir(native.c_str(), 0777) != 0) return errno;
    posix::NoteCreated(native);
    return 0;
  }

  OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) override {
    if (const OsError err = SettledForChange()) {
      CancelAhead();
      return err;
    }
    CopyOutcome outcome;
    if (CopyAhead::Shared().Take(source, target, &outcome)) return Handed(outcome, made);
    CancelAhead();
    struct stat st;
    const std::string from = FindExisting(source, &st);
    if (from.empty()) return ENOENT;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    bool exists = false;
    const std::string to = posix::ResolveCaseless(posix::ToNative(target), &exists);
    if (exists) return EEXIST;
    return Handed(posix::CopyResolved(from, st, to, made != nullptr), made);
  }

  // Copies that will follow, in order: those whose outcome the program's work before
  // them cannot change are begun ahead, within a stable span only (copy_ahead.h).
  void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies) override {
    CancelAhead();
    if (!posix::InStableSpan() || SettledForChange() != 0) return;
    std::deque<posix::AheadCopy> ahead;
    std::unordered_set<std::string> targets;  // without regard to ASCII case
    std::string folder_known;                 // a target folder found to exist
    for (const auto& [source, target] : copies) {
      posix::AheadCopy copy;
      copy.source = source;
      copy.target = target;
      copy.from = FindExisting(source, &copy.found);
      if (copy.from.empty() || !S_ISREG(copy.found.st_mode)) break;
      bool exists = false;
      copy.to = posix::ResolveCaseless(posix::ToNative(target), &exists);
      if (exists) break;
      // The target's folder exists, so no other copy's file can stand where it is; and a
      // target that exists in no letter case is no source: the one name two copies can
      // share is a target.
      const std::string_view folder = std::string_view(copy.to).substr(0, copy.to.rfind('/') + 1);
      if (folder != folder_known) {
        struct stat st;
        if (folder.empty() || stat(std::string(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) break;
        folder_known = folder;
      }
      // Two copies to one name: one by one, the later would find the earlier's file.
      if (!targets.insert(posix::AsciiFolded(copy.to)).second) break;
      ahead.push_back(std::move(copy));
    }
    if (!ahead.empty()) CopyAhead::Shared().Start(std::move(ahead));
  }

  // A copy's outcome as the caller gets it, the folders' cache kept true.
  static OsError Handed(const CopyOutcome& outcome, PathInfo* made) {
    if (outcome.created) posix::NoteCreated(outcome.to);
    if (outcome.removed) posix::NoteRemoved(outcome.to);
    if (outcome.err == 0 && made && outcome.have_made) *made = InfoOf(outcome.made);
    return outcome.err;
  }

  OsError DeleteFile(const AnsiString& path) override {
    if (const OsError err = SettledForChange()) return err;
    std::string native = posix::ToNative(path);
    CancelAheadAt(native, true);
    std::string known;
    bool known_exists = false;
    if (posix::ResolveKnown(native, &known, &known_exists, false)) {
      // A name the folder's listing lacks is not deleted again.
      if (!known_exists) return ENOENT;
      if (unlink(known.c_str()) != 0) return errno;
      posix::NoteRemoved(known);
      return 0;
    }
    if (unlink(native.c_str()) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return errno;
      const int first_err = errno;
      bool exists = false;
      native = posix::ResolveCaseless(native, &exists);
      if (!exists) return first_err;
      if (unlink(native.c_str()) != 0) return errno;
    }
    posix::NoteRemoved(native);
    return 0;
  }

  OsError RemoveFolder(const AnsiString& path) override {
    CancelAhead();
    if (const OsError err = SettledForChange()) return err;
    bool exists = false;
    const std::string native = posix::ResolveCaseless(posix::ToNative(path), &exists);
    if (!exists) return ENOENT;
    if (rmdir(native.c_str()) != 0) return errno;
    posix::NoteRemoved(native);
    return 0;
  }

  OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override {
    CancelAhead();
    Settled();
    names->clear();
    bool exists = false;
    const std::string native = posix::ResolveCaseless(posix::ToNative(path), &exists);
    if (!exists) return ENOENT;
    DIR* d = opendir(native.c_str());
    if (!d) return errno;
    while (dirent* de = readdir(d)) {
      const std::string name = de->d_name;
      if (name == "." || name == "..") continue;
      auto ansi = Utf8ToCp932(name);
      names->push_back(ansi ? *ansi : name);
    }
    closedir(d);
    return 0;
  }

  OsError Rename(const AnsiString& from, const AnsiString& to) override {
    CancelAhead();
    if (const OsError err = SettledForChange()) return err;
    bool exists = false;
    const std::string old_native = posix::ResolveCaseless(posix::ToNative(from), &exists);
    if (!exists) return ENOENT;
    const std::string new_native = posix::ResolveCaseless(posix::ToNative(to), &exists);
    if (rename(old_native.c_str(), new_native.c_str()) != 0) return errno;
    posix::NoteRemoved(old_native);
    posix::NoteCreated(new_native);
    return 0;
  }

  std::string NativePath(const AnsiString& path) override {
    CancelAhead();
    Settled();
    bool exists = false;
    return posix::ResolveCaseless(posix::ToNative(path), &exists);
  }

  OsError CanonicalPath(const AnsiString& path, AnsiString* canonical) override {
    CancelAhead();
    Settled();
    struct stat st;
    const std::string native = FindExisting(path, &st);
    if (native.empty()) return ENOENT;
    char* real = realpath(native.c_str(), nullptr);
    if (real == nullptr) return errno;
    const std::string utf8 = real;
    free(real);
    const std::optional<AnsiString> ansi = Utf8ToCp932(utf8);
    *canonical = ansi ? *ansi : utf8;
    return 0;
  }

  OsError LockFolder(const AnsiString& path, std::unique_ptr<FolderLock>* lock) override {
    CancelAhead();
    Settled();
    struct stat st;
    const std::string native = FindExisting(path, &st);
    if (native.empty()) return ENOENT;
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
      ::close(fd);
      return err;
    }
    *lock = std::make_unique<PosixFolderLock>(fd);
    return 0;
  }

  OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) override {
    CancelAhead();
    if (const OsError err = SettledForChange()) return err;
    struct stat st;
    const std::string native = FindExisting(path, &st);
    if (native.empty()) return ENOENT;
    if (chmod(native.c_str(), static_cast<mode_t>(mode & 07777)) != 0) return errno;
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(modified / 1000000000), static_cast<long>(modified % 1000000000)}};
    if (utimensat(AT_FDCWD, native.c_str(), times, 0) != 0) return errno;
    return 0;
  }
};

}  // namespace

bool SameCanonicalPath(const AnsiString& a, const AnsiString& b) { return a == b; }

int64_t WritableMode(int64_t mode) { return mode | S_IWUSR; }

Disk& NativeDisk() {
  static PosixDisk disk;
  return disk;
}

ErrorKind KindOf(OsError err) {
  switch (err) {
    case ENOENT:
      return ErrorKind::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::kAccessDenied;
    case EEXIST:
      return ErrorKind::kExists;
    case EINVAL:
      return ErrorKind::kInvalid;
    case EIO:
      return ErrorKind::kIo;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return ErrorKind::kNoSpace;
    case EISDIR:
      return ErrorKind::kIsFolder;
    case EWOULDBLOCK:
      return ErrorKind::kBusy;
    default:
      return ErrorKind::kOther;
  }
}

OsError ErrorOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNotFound:
      return ENOENT;
    case ErrorKind::kAccessDenied:
      return EACCES;
    case ErrorKind::kExists:
      return EEXIST;
    case ErrorKind::kInvalid:
      return EINVAL;
    case ErrorKind::kIo:
      return EIO;
    case ErrorKind::kNoSpace:
      return ENOSPC;
    case ErrorKind::kIsFolder:
      return EISDIR;
    case ErrorKind::kBusy:
      return EWOULDBLOCK;
    case ErrorKind::kOther:
      break;
  }
  return EIO;
}

}  // namespace platform
