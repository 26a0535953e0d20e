/*
 * Passes every call to the disk below and wraps only the files whose path wants_ accepts, so that
 * a write is reported after it has succeeded there. The choice is made once per open or create and
 * holds for that handle.
 */
#include "disk_layers/watched_disk.h"

namespace platform {
namespace {

class WatchedFile : public ForwardingFile {
 public:
  WatchedFile(std::unique_ptr<DiskFile> file, AnsiString path, const WatchedDisk::Written& written)
      : ForwardingFile(std::move(file)), path_(std::move(path)), written_(written) {}

  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    const OsError err = below().WriteAt(offset, buffer, length, done);
    // Reports *done rather than length: if 100 bytes are asked for and 60 are written without an
    // error, the watcher hears of 60.
    if (err == 0) written_(path_, offset, buffer, *done);
    return err;
  }
  OsError WriteAtLent(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    const OsError err = below().WriteAtLent(offset, buffer, length, done);
    if (err == 0) written_(path_, offset, buffer, *done);
    return err;
  }

 private:
  AnsiString path_;
  // Refers to the callback stored in the WatchedDisk, so that disk must outlive the files it
  // wrapped.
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
    // Comes before the caller has the handle, so the watcher learns of the emptying ahead of
    // writes made through it.
    written_(path, 0, "", 0);
    *file = std::make_unique<WatchedFile>(std::move(*file), path, written_);
  }
  return err;
}

}  // namespace platform
