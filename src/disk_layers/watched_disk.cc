#include "disk_layers/watched_disk.h"

namespace platform {
namespace {

class WatchedFile : public DiskFile {
 public:
  WatchedFile(std::unique_ptr<DiskFile> file, AnsiString path, const WatchedDisk::Written& written)
      : file_(std::move(file)), path_(std::move(path)), written_(written) {}

  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    return file_->ReadAt(offset, buffer, length, done);
  }
  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    const OsError err = file_->WriteAt(offset, buffer, length, done);
    if (err == 0) written_(path_, offset, buffer, *done);
    return err;
  }
  OsError Truncate(int64_t size) override { return file_->Truncate(size); }
  OsError Sync() override { return file_->Sync(); }
  OsError Close() override { return file_->Close(); }

 private:
  std::unique_ptr<DiskFile> file_;
  AnsiString path_;
  const WatchedDisk::Written& written_;
};

}  // namespace

WatchedDisk::WatchedDisk(Disk& below, Wants wants, Written written)
    : ForwardingDisk(below), wants_(std::move(wants)), written_(std::move(written)) {}

std::unique_ptr<DiskFile> WatchedDisk::Wrap(const AnsiString& path, std::unique_ptr<DiskFile> file) {
  if (!wants_(path)) return file;
  return std::make_unique<WatchedFile>(std::move(file), path, written_);
}

OsError WatchedDisk::Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) {
  const OsError err = below().Open(path, mode, file, size);
  if (err == 0) *file = Wrap(path, std::move(*file));
  return err;
}

OsError WatchedDisk::Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  const OsError err = below().Create(path, file);
  if (err == 0 && wants_(path)) {
    written_(path, 0, "", 0);
    *file = std::make_unique<WatchedFile>(std::move(*file), path, written_);
  }
  return err;
}

}  // namespace platform
