#pragma once
// A disk layer that changes nothing and tells a counter how many bytes each write and
// each file copy moved; everything goes on to the disk below unchanged. The command
// line's progress line shows the bytes of a run and of an undo this way.
#include <functional>
#include <memory>

#include "platform/disk.h"

namespace platform {

class CountingDisk : public Disk {
 public:
  using Moved = std::function<void(int64_t bytes)>;
  CountingDisk(Disk& below, Moved moved) : below_(below), moved_(std::move(moved)) {}

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override;
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  OsError CopyFile(const AnsiString& source, const AnsiString& target) override;
  PathInfo Stat(const AnsiString& path) override { return below_.Stat(path); }
  PathInfo::Type TypeOf(const AnsiString& path) override { return below_.TypeOf(path); }
  OsError CreateFolder(const AnsiString& path) override { return below_.CreateFolder(path); }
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
  Disk& below_;
  Moved moved_;
};

}  // namespace platform
