#pragma once
// A disk layer that changes nothing and tells a watcher of the writes to the files it
// chose when they were opened or created; everything goes on to the disk below
// unchanged. The command line counts note lines and index records this way.
#include <functional>
#include <memory>

#include "platform/disk.h"

namespace platform {

class WatchedDisk : public Disk {
 public:
  // wants: whether writes to a path are to be watched, asked at each open and create.
  // written: each watched write that succeeded, with the bytes written; a create tells
  // of the emptied file as a write of no bytes at offset 0.
  using Wants = std::function<bool(const AnsiString& path)>;
  using Written = std::function<void(const AnsiString& path, int64_t offset, const void* data, int64_t length)>;
  WatchedDisk(Disk& below, Wants wants, Written written);

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override;
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  PathInfo Stat(const AnsiString& path) override { return below_.Stat(path); }
  PathInfo::Type TypeOf(const AnsiString& path) override { return below_.TypeOf(path); }
  OsError CreateFolder(const AnsiString& path) override { return below_.CreateFolder(path); }
  OsError CopyFile(const AnsiString& source, const AnsiString& target) override {
    return below_.CopyFile(source, target);
  }
  OsError DeleteFile(const AnsiString& path) override { return below_.DeleteFile(path); }
  OsError RemoveFolder(const AnsiString& path) override { return below_.RemoveFolder(path); }
  OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override {
    return below_.ListFolder(path, names);
  }
  OsError Rename(const AnsiString& from, const AnsiString& to) override { return below_.Rename(from, to); }
  std::string NativePath(const AnsiString& path) override { return below_.NativePath(path); }
  OsError CanonicalPath(const AnsiString& path, AnsiString* canonical) override {
    return below_.CanonicalPath(path, canonical);
  }
  OsError LockFolder(const AnsiString& path, std::unique_ptr<FolderLock>* lock) override {
    return below_.LockFolder(path, lock);
  }
  OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) override {
    return below_.SetAttributes(path, mode, modified);
  }

 private:
  std::unique_ptr<DiskFile> Wrap(const AnsiString& path, std::unique_ptr<DiskFile> file);

  Disk& below_;
  Wants wants_;
  Written written_;
};

}  // namespace platform
