/*
 * Passes each call down first and then reports from its outcome: the bytes a write says it moved,
 * or the size of a finished file copy. Files that can be written are handed back wrapped. A
 * wrapped file borrows the callback held by the disk, so the disk must outlive the files it
 * opened.
 */
#include "disk_layers/counting_disk.h"

namespace platform {
namespace {

class CountedFile : public ForwardingFile {
 public:
  CountedFile(std::unique_ptr<DiskFile> file, const CountingDisk::Moved& moved)
      : ForwardingFile(std::move(file)), moved_(moved) {}

  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    const OsError err = below().WriteAt(offset, buffer, length, done);
    // Looks at the count whatever the result, so a write that fails partway still reports what it
    // moved.
    if (*done > 0) moved_(*done);
    return err;
  }
  OsError WriteAtLent(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    const OsError err = below().WriteAtLent(offset, buffer, length, done);
    if (*done > 0) moved_(*done);
    return err;
  }

 private:
  const CountingDisk::Moved& moved_;
};

}  // namespace

OsError CountingDisk::Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) {
  const OsError err = below().Open(path, mode, file, size);
  // A file opened for reading goes back unwrapped, having no writes to count.
  if (err == 0 && mode == OpenMode::kReadWrite) *file = std::make_unique<CountedFile>(std::move(*file), moved_);
  return err;
}

OsError CountingDisk::Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  const OsError err = below().Create(path, file);
  if (err == 0) *file = std::make_unique<CountedFile>(std::move(*file), moved_);
  return err;
}

OsError CountingDisk::CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made) {
  PathInfo copy;
  // A local PathInfo supplies the size even when the caller passes no made.
  const OsError err = below().CopyFile(source, target, &copy);
  if (err == 0) {
    moved_(copy.size);
    if (made) *made = copy;
  }
  return err;
}

}  // namespace platform
