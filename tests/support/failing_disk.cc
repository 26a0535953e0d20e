/*
 * Each counted operation, on the disk or on a file it handed out, first asks Faults::Fall whether
 * it is to fail, and goes on to the layer below if not; Close goes on in either case. Open, Create
 * and CreateNew wrap the file they receive in a File that shares the same Faults. One count
 * therefore runs across the disk and its files, and a fault set later also reaches files already
 * open. FailAt and ExitAt turn their distance from now into a fixed number of that count.
 */
#include "support/failing_disk.h"

#include <cstdlib>

#include "platform/codepage.h"

using platform::DiskFile;
using platform::ErrorKind;
using platform::ErrorOf;
using platform::OsError;

struct FailingDisk::Faults {
  // Counts one operation; true when it is to fail. Ends the process when the exit falls
  // on it.
  bool Fall(const char* operation, const AnsiString& path) {
    // Counted before the comparisons, so the first operation is number 1 and 0 is free to mean
    // that no fault is pending.
    ++count;
    // Tested before the failure: if both fall on the same operation the process ends, and nothing
    // is added to failed.
    if (exit_at != 0 && count == exit_at) std::_Exit(exit_code);
    // With fail_at 13, a transient fault hits operation 13 and lets 14 through; a persistent one
    // hits 13, 14 and so on until the fault is replaced or cleared.
    const bool fails = fail_at != 0 && (count == fail_at || (persistent && count > fail_at));
    if (fails) failed.push_back(std::string(operation) + " " + platform::Cp932ToUtf8(path));
    return fails;
  }

  int64_t count = 0;
  int64_t fail_at = 0;  // the operation number that fails; 0: none
  bool persistent = false;
  int64_t exit_at = 0;  // the operation number that ends the process; 0: none
  int exit_code = 0;
  std::vector<std::string> failed;
};

// Holds a share of Faults rather than a pointer to the disk, so a file that outlives its
// FailingDisk can still count.
class FailingDisk::File : public DiskFile {
 public:
  File(std::shared_ptr<Faults> faults, const AnsiString& path, std::unique_ptr<DiskFile> file)
      : faults_(std::move(faults)), path_(path), file_(std::move(file)) {}

  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    if (faults_->Fall("ReadAt", path_)) return Failed(done);
    return file_->ReadAt(offset, buffer, length, done);
  }
  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    if (faults_->Fall("WriteAt", path_)) return Failed(done);
    return file_->WriteAt(offset, buffer, length, done);
  }
  OsError Truncate(int64_t size) override {
    if (faults_->Fall("Truncate", path_)) return ErrorOf(ErrorKind::kIo);
    return file_->Truncate(size);
  }
  OsError Sync() override {
    if (faults_->Fall("Sync", path_)) return ErrorOf(ErrorKind::kIo);
    return file_->Sync();
  }
  OsError Close() override {
    // Asked before the real close, so that an exit falls while the file is still open; the answer
    // is kept until the close is done.
    const bool fails = faults_->Fall("Close", path_);
    const OsError err = file_->Close();  // closed whatever is returned
    return fails ? ErrorOf(ErrorKind::kIo) : err;
  }

 private:
  // For reads and writes, which also report a length: without the zero a caller could take an old
  // value in done for bytes transferred.
  static OsError Failed(int64_t* done) {
    *done = 0;
    return ErrorOf(ErrorKind::kIo);
  }

  std::shared_ptr<Faults> faults_;
  // The path given at opening. A later Rename does not change it, so the trace goes on showing the
  // old name.
  const AnsiString path_;
  std::unique_ptr<DiskFile> file_;
};

FailingDisk::FailingDisk(platform::Disk& below) : ForwardingDisk(below), faults_(std::make_shared<Faults>()) {}

// Files still open go on counting on their own; nothing falls on them any more.
FailingDisk::~FailingDisk() { Clear(); }

void FailingDisk::FailAt(int64_t n, Mode mode) {
  // After 10 operations FailAt(3) gives 13, so 11 and 12 pass and 13 fails.
  faults_->fail_at = n > 0 ? faults_->count + n : 0;
  faults_->persistent = mode == kPersistent;
}

void FailingDisk::ExitAt(int64_t n, int exit_code) {
  faults_->exit_at = n > 0 ? faults_->count + n : 0;
  faults_->exit_code = exit_code;
}

void FailingDisk::Clear() {
  // This also puts the mode back to transient. The count and the list of failed operations are
  // kept.
  FailAt(0);
  ExitAt(0, 0);
}

int64_t FailingDisk::Count() const { return faults_->count; }

const std::vector<std::string>& FailingDisk::Failed() const { return faults_->failed; }

OsError FailingDisk::Open(const AnsiString& path, platform::OpenMode mode, std::unique_ptr<DiskFile>* file,
                          int64_t* size) {
  if (faults_->Fall("Open", path)) return ErrorOf(ErrorKind::kIo);
  const OsError err = below().Open(path, mode, file, size);
  // Wrapped only on success, when there is a file to take over; the wrapper then owns it.
  if (err == 0) *file = std::make_unique<File>(faults_, path, std::move(*file));
  return err;
}

OsError FailingDisk::Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  if (faults_->Fall("Create", path)) return ErrorOf(ErrorKind::kIo);
  const OsError err = below().Create(path, file);
  if (err == 0) *file = std::make_unique<File>(faults_, path, std::move(*file));
  return err;
}

OsError FailingDisk::CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  if (faults_->Fall("CreateNew", path)) return ErrorOf(ErrorKind::kIo);
  const OsError err = below().CreateNew(path, file);
  if (err == 0) *file = std::make_unique<File>(faults_, path, std::move(*file));
  return err;
}

OsError FailingDisk::CreateFolder(const AnsiString& path) {
  if (faults_->Fall("CreateFolder", path)) return ErrorOf(ErrorKind::kIo);
  return below().CreateFolder(path);
}

OsError FailingDisk::CopyFile(const AnsiString& source, const AnsiString& target, platform::PathInfo* made) {
  // A copy counts as one operation and is traced by its target, whereas Rename is traced by its
  // source.
  if (faults_->Fall("CopyFile", target)) return ErrorOf(ErrorKind::kIo);
  return below().CopyFile(source, target, made);
}

OsError FailingDisk::DeleteFile(const AnsiString& path) {
  if (faults_->Fall("DeleteFile", path)) return ErrorOf(ErrorKind::kIo);
  return below().DeleteFile(path);
}

OsError FailingDisk::RemoveFolder(const AnsiString& path) {
  if (faults_->Fall("RemoveFolder", path)) return ErrorOf(ErrorKind::kIo);
  return below().RemoveFolder(path);
}

OsError FailingDisk::ListFolder(const AnsiString& path, std::vector<AnsiString>* names) {
  if (faults_->Fall("ListFolder", path)) return ErrorOf(ErrorKind::kIo);
  return below().ListFolder(path, names);
}

OsError FailingDisk::Rename(const AnsiString& from, const AnsiString& to) {
  if (faults_->Fall("Rename", from)) return ErrorOf(ErrorKind::kIo);
  return below().Rename(from, to);
}

OsError FailingDisk::SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) {
  if (faults_->Fall("SetAttributes", path)) return ErrorOf(ErrorKind::kIo);
  return below().SetAttributes(path, mode, modified);
}
