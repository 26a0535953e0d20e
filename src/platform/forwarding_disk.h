/*
 * Passes file and folder operations down through stacked layers. Open, Create and CreateNew hand
 * back the file object made below, so a layer that changes reads or writes has to override these
 * three and wrap that object in its own ForwardingFile. An override reaches the unchanged
 * operation through below(). The file below is owned by its wrapper, the disk below is only
 * borrowed.
 */
#pragma once
// The bases of a disk layer that changes some operations and passes the rest on: every
// operation goes to the disk (or the open file) below unchanged unless the layer
// overrides it. A layer that overrides nothing is the disk below.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk.h"

namespace platform {

// Destroying the wrapper destroys the file below with it. The pointer given must not be null, as
// the methods use it unchecked.
class ForwardingFile : public DiskFile {
 public:
  explicit ForwardingFile(std::unique_ptr<DiskFile> below) : below_(std::move(below)) {}

  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    return below_->ReadAt(offset, buffer, length, done);
  }
  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    return below_->WriteAt(offset, buffer, length, done);
  }
  OsError Truncate(int64_t size) override { return below_->Truncate(size); }
  OsError Sync() override { return below_->Sync(); }
  // Closes the file below but keeps its object, which lives until the wrapper goes.
  OsError Close() override { return below_->Close(); }

 protected:
  DiskFile& below() { return *below_; }

 private:
  std::unique_ptr<DiskFile> below_;
};

// A forwarded call runs entirely in the disk below: files that its CopyFile opens do not come back
// through an Open overridden here. A layer that must see every write therefore has to consider
// CopyFile too.
class ForwardingDisk : public Disk {
 public:
  // Keeps a reference, so the disk below must outlive this one.
  explicit ForwardingDisk(Disk& below) : below_(below) {}

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override {
    return below_.Open(path, mode, file, size);
  }
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override { return below_.Create(path, file); }
  OsError CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) override {
    return below_.CreateNew(path, file);
  }
  OsError MayCreateIn(const AnsiString& folder) override { return below_.MayCreateIn(folder); }
  PathInfo Stat(const AnsiString& path) override { return below_.Stat(path); }
  // A layer that overrides Stat overrides TypeOf to match.
  PathInfo::Type TypeOf(const AnsiString& path) override { return below_.TypeOf(path); }
  OsError CreateFolder(const AnsiString& path) override { return below_.CreateFolder(path); }
  // A default argument follows the static type of the call, so it is repeated here for calls made
  // through ForwardingDisk.
  OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) override {
    return below_.CopyFile(source, target, made);
  }
  void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies) override {
    below_.AnnounceCopies(copies);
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

 protected:
  Disk& below() { return below_; }

 private:
  Disk& below_;
};

}  // namespace platform
