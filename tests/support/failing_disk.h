#pragma once
// A disk that fails on request, for the tests of failing and interrupted runs: a layer
// (platform/disk.h) that passes everything on to the disk below it, counts the file
// operations, and makes the n-th one from now fail with an input/output error, or ends
// the process there as a kill would.
//
//   FailingDisk disk(platform::CurrentDisk());
//   platform::ScopedDisk installed(disk);  // RecordFile and the file services use it now
//   ... the work ...                       // disk.Count() operations
//   disk.FailAt(3);                        // the 3rd operation from now fails, only that one
//   disk.FailAt(3, FailingDisk::kPersistent);  // the 3rd and every later one fail
//   disk.ExitAt(3, 86);                    // the 3rd ends the process with exit code 86
//   disk.Clear();                          // no fault
//
// Counted, each once, before it reaches the disk below: on the disk Open, Create,
// CreateNew, CreateFolder, CopyFile, DeleteFile, RemoveFolder, ListFolder, Rename, SetAttributes; on
// a file it opened or created ReadAt, WriteAt, Truncate, Sync, Close. Not counted: Stat,
// NativePath, CanonicalPath, MayCreateIn and LockFolder (they change nothing), and the closing by a
// file's destructor.
//
// A failing operation returns the OS's EIO (ErrorOf(ErrorKind::kIo)) and leaves the disk
// as it was: nothing opened, read, written, made or removed (*done = 0). A failing
// Close closes the file all the same, as DiskFile::Close promises. An exit happens
// before the operation reaches the disk, with std::_Exit: no buffer is written out and
// no destructor runs, so what the disk holds is what a killed process leaves.
//
// Layers installed after it (the journal of a run) lie above it: their own files' and
// the changes' operations are counted alike. Files it hands out keep working (and
// counting against it) as long as the FailingDisk lives; after that they pass through.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forwarding_disk.h"

class FailingDisk : public platform::ForwardingDisk {
 public:
  enum Mode {
    kTransient,   // only the operation fails; the ones after it succeed
    kPersistent,  // the operation and every later one fail, as a disk that has gone
  };

  explicit FailingDisk(platform::Disk& below);
  ~FailingDisk() override;
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // The n-th operation from now (n >= 1) fails, as mode says. Replaces an earlier
  // fault; n <= 0 clears it.
  void FailAt(int64_t n, Mode mode = kTransient);
  // The n-th operation from now (n >= 1) ends the process with exit_code before it
  // reaches the disk. Replaces an earlier exit; n <= 0 clears it.
  void ExitAt(int64_t n, int exit_code);
  // Neither a failure nor an exit is pending any longer.
  void Clear();

  // Operations counted since the disk was made.
  int64_t Count() const;
  // The operations that failed, in order, each as "<operation> <path>" (e.g.
  // "WriteAt C:/x/MES01.IDX"), for a test's trace.
  const std::vector<std::string>& Failed() const;

  platform::OsError Open(const AnsiString& path, platform::OpenMode mode, std::unique_ptr<platform::DiskFile>* file,
                         int64_t* size) override;
  platform::OsError Create(const AnsiString& path, std::unique_ptr<platform::DiskFile>* file) override;
  platform::OsError CreateNew(const AnsiString& path, std::unique_ptr<platform::DiskFile>* file) override;
  platform::OsError CreateFolder(const AnsiString& path) override;
  platform::OsError CopyFile(const AnsiString& source, const AnsiString& target,
                             platform::PathInfo* made = nullptr) override;
  platform::OsError DeleteFile(const AnsiString& path) override;
  platform::OsError RemoveFolder(const AnsiString& path) override;
  platform::OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override;
  platform::OsError Rename(const AnsiString& from, const AnsiString& to) override;
  platform::OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) override;

 private:
  struct Faults;  // the count and the pending faults, shared with the files handed out
  class File;

  std::shared_ptr<Faults> faults_;
};
