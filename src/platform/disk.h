#pragma once
// The file system under the program: the few primitives an operating system supplies
// (posix/, win32/) behind one interface, so that layers can stand between the program
// and the disk and see or take over every change: the journal that makes a run
// undoable, the dry run that changes nothing, the tests' failing disks. RecordFile and
// the file services (record_file.h, file_services.h) are written on CurrentDisk(); the
// conversions see only those.
//
// Paths are code page 932 texts with "\" or "/" between names. An existing name is
// found without regard to ASCII letter case, the exact name preferred (the native
// disks do this; a layer passes paths through unchanged). Failures are returned as the
// operating system's own error number, which ThrowOsError (errors.h) turns into text.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// errno on POSIX, GetLastError() on Windows; 0 means success.
using OsError = int;

// The kinds of failure that callers tell apart. KindOf and ErrorOf are per OS.
enum class ErrorKind { kOther, kNotFound, kAccessDenied, kExists, kInvalid, kIo, kNoSpace, kIsFolder, kBusy };
ErrorKind KindOf(OsError err);
// The OS's own number for a kind (ENOENT / ERROR_FILE_NOT_FOUND, EIO / ERROR_..., ...).
OsError ErrorOf(ErrorKind kind);

// What a name holds.
struct PathInfo {
  enum class Type { kNone, kFile, kFolder, kOther };
  Type type = Type::kNone;
  bool read_only = false;  // a file whose write bits are all clear (POSIX), the attribute (Windows)
  int64_t size = 0;        // bytes, for a file
  int64_t modified = 0;    // modification time in the OS's own units; only compared and put back
  int64_t mode = 0;        // permission bits (POSIX), attributes (Windows); only put back
};

// A lock held on a folder while the object lives; the operating system lets it go when
// the process ends, however it ends.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// Whether two canonical paths (Disk::CanonicalPath) name the same place: exactly equal
// on POSIX, equal without regard to letter case on Windows.
bool SameCanonicalPath(const AnsiString& a, const AnsiString& b);

// A mode (PathInfo::mode) with the file made writable: the owner's write bit (POSIX),
// the read-only attribute cleared (Windows).
int64_t WritableMode(int64_t mode);

// An open file. Positions are byte offsets; nothing here moves a file pointer.
class DiskFile {
 public:
  virtual ~DiskFile() = default;  // closes when still open; a failure is ignored
  // Reads up to `length` bytes at `offset`; *done gets the count, fewer only at the end
  // of the file.
  virtual OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) = 0;
  // Writes `length` bytes at `offset`; *done gets how many were written (fewer only
  // when it fails).
  virtual OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) = 0;
  // As WriteAt, for bytes the caller leaves unchanged until its next call on this file:
  // the disk may write them after returning without a copy of its own (the native disk
  // then waits at that next call until they are written). A layer that does something
  // with each write overrides both; one that overrides only WriteAt gets these through it.
  virtual OsError WriteAtLent(int64_t offset, const void* buffer, int64_t length, int64_t* done) {
    return WriteAt(offset, buffer, length, done);
  }
  // Begins reading `length` bytes at `offset` into `buffer`, which the caller leaves be
  // until its next call on this file. That call waits for the read; a ReadAt of the
  // same span into the same buffer then gives what it read (as of some moment between
  // the two calls), any other call forgets it. False when the disk reads nothing ahead
  // (the default, and the native disk where it cannot): nothing is begun then.
  virtual bool BeginRead(int64_t offset, void* buffer, int64_t length) {
    (void)offset, (void)buffer, (void)length;
    return false;
  }
  // Sets the file's length (cuts or extends with zeros).
  virtual OsError Truncate(int64_t size) = 0;
  // Puts what was written on the disk itself.
  virtual OsError Sync() = 0;
  // Closes; the file is closed afterwards whatever is returned.
  virtual OsError Close() = 0;
};

enum class OpenMode {
  kRead,       // reading only: a read-only file opens like any other
  kReadWrite,  // reading and writing: a read-only file refuses (kAccessDenied)
};

class Disk {
 public:
  virtual ~Disk() = default;

  // Opens an existing regular file; other programs may read and write it too. *size gets
  // its length in bytes. A folder refuses (kIsFolder), a missing name gives kNotFound.
  virtual OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) = 0;
  // Creates a file, or empties an existing one (a read-only one refuses), for reading
  // and writing.
  virtual OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) = 0;
  // Creates a new, empty file for reading and writing, only where nothing of its name
  // exists (in any letter case): kExists when a file, folder or link of that name is
  // there, which is then left as it is (a link is not followed). Made in one step, so no
  // other program's file of the name is ever opened.
  virtual OsError CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) = 0;
  // Whether the access rights of an existing folder (a folder text, with or without a
  // final separator) let this process make a new file in it now: 0, kAccessDenied (a
  // folder whose write bits are all clear counts as one that refuses, as a read-only
  // file does), or the error that looking at it gave (kNotFound). Nothing is made or
  // changed.
  virtual OsError MayCreateIn(const AnsiString& folder) = 0;
  // What the name holds (Type::kNone when nothing or when it cannot be looked at).
  virtual PathInfo Stat(const AnsiString& path) = 0;
  // Stat(path).type alone. The native disk answers it from a folder listing it holds
  // where it can (stable_folders.h), without asking the system about each name; a layer
  // that passes Stat through passes this through too.
  virtual PathInfo::Type TypeOf(const AnsiString& path) { return Stat(path).type; }
  // Creates one folder level; kExists when the name exists, kNotFound when the parent
  // is missing.
  virtual OsError CreateFolder(const AnsiString& path) = 0;
  // Copies a file's bytes and keeps its modification time; kExists when the target
  // exists. A partial target of a failed copy is removed. When the copy is made and
  // `made` is given, *made gets the copy as the disk now holds it (as Stat would give).
  virtual OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) = 0;
  // The copies the caller is about to make, in order (each a source and its target);
  // it may make fewer, or others. A layer may prepare for them (the journal records them
  // ahead in one write). The POSIX disk may begin them ahead, within a stable span; what
  // the caller then sees is what the same copies made one by one, when asked for, would
  // show it (posix/copy_ahead.h). The Windows disk ignores it.
  virtual void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies) { (void)copies; }
  virtual OsError DeleteFile(const AnsiString& path) = 0;
  // Removes an empty folder.
  virtual OsError RemoveFolder(const AnsiString& path) = 0;
  // The names a folder holds ("." and ".." left out), as stored; a name that does not
  // convert to code page 932 is kept as its bytes.
  virtual OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) = 0;
  // Renames a file, replacing an existing target.
  virtual OsError Rename(const AnsiString& from, const AnsiString& to) = 0;
  // The file system's own name for the path (for display and tests).
  virtual std::string NativePath(const AnsiString& path) = 0;
  // The absolute path of an existing file or folder with every link, "." and ".."
  // resolved and the names as the file system stores them (realpath on POSIX, the
  // final path of an open handle on Windows), no separator at its end.
  virtual OsError CanonicalPath(const AnsiString& path, AnsiString* canonical) = 0;
  // Locks an existing folder for this process alone, held while *lock lives; kBusy
  // at once when another holder has it (another process, or another lock of this one).
  // Nothing is written on the disk.
  virtual OsError LockFolder(const AnsiString& path, std::unique_ptr<FolderLock>* lock) = 0;
  // Sets a file's mode (PathInfo::mode, as Stat gave it) and modification time.
  virtual OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) = 0;
};

// The operating system's disk.
Disk& NativeDisk();
// The disk that RecordFile and the file services use: the native one unless a layer
// is installed.
Disk& CurrentDisk();

// Installs a layer for its lifetime and puts back the one before it.
class ScopedDisk {
 public:
  explicit ScopedDisk(Disk& disk);
  ~ScopedDisk();
  ScopedDisk(const ScopedDisk&) = delete;
  ScopedDisk& operator=(const ScopedDisk&) = delete;

 private:
  Disk* previous_;
};

}  // namespace platform
