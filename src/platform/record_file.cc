/*
 * Turns record-numbered reads and writes into byte offsets on a DiskFile, and its error codes into
 * raised errors. An opening sets path, record size, position and size together; Read and Put
 * advance the position, while ReadAtMost leaves it alone. The size is kept here rather than asked
 * of the disk again. LiveRecords goes through the same calls to search an index backwards.
 */
#include "platform/record_file.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"

namespace platform {

RecordFile::~RecordFile() = default;  // the disk file closes itself

void RecordFile::Attach(std::unique_ptr<DiskFile> file, const AnsiString& path, int record_size, int64_t size) {
  file_ = std::move(file);
  path_ = path;
  record_size_ = record_size;
  position_ = 0;
  size_ = size;
}

void RecordFile::CheckOpen() const {
  if (!file_) ThrowIoError(path_, "ファイルが開かれていません");
}

bool RecordFile::TryOpenExisting(const AnsiString& path, int record_size, OpenMode mode) {
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  last_error_ = CurrentDisk().Open(path, mode, &file, &size);
  if (last_error_ != 0) return false;
  Attach(std::move(file), path, record_size, size);
  return true;
}

void RecordFile::OpenExisting(const AnsiString& path, int record_size) {
  if (!TryOpenExisting(path, record_size)) ThrowOsError(path, last_error_);
}

bool RecordFile::OpenExistingIfPresent(const AnsiString& path, int record_size) {
  if (TryOpenExisting(path, record_size)) return true;
  if (KindOf(last_error_) == ErrorKind::kNotFound) return false;
  ThrowOsError(path, last_error_);
}

void RecordFile::Create(const AnsiString& path, int record_size) {
  std::unique_ptr<DiskFile> file;
  if (const OsError err = CurrentDisk().Create(path, &file)) ThrowOsError(path, err);
  Attach(std::move(file), path, record_size, 0);
}

// Integer division leaves out a partial tail: 1050 bytes in records of 100 give 10.
int64_t RecordFile::Size() const { return SizeInBytes() / record_size_; }

int64_t RecordFile::SizeInBytes() const {
  CheckOpen();
  return size_;
}

void RecordFile::Seek(int64_t record) {
  CheckOpen();
  if (record < 0) ThrowOsError(path_, ErrorOf(ErrorKind::kInvalid));
  position_ = record * record_size_;
}

void RecordFile::Read(void* buffer, int64_t count) {
  const int64_t want = count * record_size_;
  // The position moves only after a full read, so a short one raises with the position where it
  // was, though the buffer may be partly filled.
  if (ReadAtMost(position_, buffer, want) != want) ThrowIoError(path_, "ファイルの終わりを越えて読もうとしました");
  position_ += want;
}

int64_t RecordFile::ReadAtMost(int64_t offset, void* buffer, int64_t length) {
  CheckOpen();
  if (offset < 0) ThrowOsError(path_, ErrorOf(ErrorKind::kInvalid));
  int64_t done = 0;
  if (const OsError err = file_->ReadAt(offset, buffer, length, &done)) ThrowOsError(path_, err);
  return done;
}

bool RecordFile::BeginReadAt(int64_t offset, void* buffer, int64_t length) {
  // A closed file or a negative offset gives false here instead of raising as ReadAtMost does.
  return file_ && offset >= 0 && file_->BeginRead(offset, buffer, length);
}

void RecordFile::Write(const void* buffer, int64_t count) { Put(buffer, count, false); }

void RecordFile::WriteLent(const void* buffer, int64_t count) { Put(buffer, count, true); }

void RecordFile::Put(const void* buffer, int64_t count, bool lent) {
  CheckOpen();
  const int64_t want = count * record_size_;
  int64_t done = 0;
  const OsError err =
      lent ? file_->WriteAtLent(position_, buffer, want, &done) : file_->WriteAt(position_, buffer, want, &done);
  if (err != 0) {
    // A write at the end of the file that stopped partway (a full disk) is taken back,
    // so the file keeps only the whole records it had.
    if (done > 0 && position_ >= size_) (void)file_->Truncate(size_);
    ThrowOsError(path_, err);
  }
  // Reached only on success, so a failed write leaves position and size as they were. With size
  // 1000, 200 bytes written at 900 move both to 1100; at 300 they move only the position.
  position_ += want;
  if (position_ > size_) size_ = position_;
}

void RecordFile::RaiseLateWriteFailure() {
  if (!file_) return;
  // A read of nothing: the disk reports what it owes the file before anything else.
  int64_t done = 0;
  char none;
  if (const OsError err = file_->ReadAt(0, &none, 0, &done)) ThrowOsError(path_, err);
}

void RecordFile::Close() {
  if (!file_) return;
  // The handle leaves file_ before closing, so the object counts as closed even when the close
  // raises, and a second Close does nothing.
  std::unique_ptr<DiskFile> file = std::move(file_);
  if (const OsError err = file->Close()) ThrowOsError(path_, err);
}

int64_t LiveRecords(RecordFile& index, int record_size, int flag_offset) {
  constexpr int64_t kBlock = 256;
  // Sized by record_size, while Read fills it by the file's own record size, so the two must
  // agree.
  std::vector<uint8_t> block(kBlock * record_size);
  int64_t end = index.Size();
  while (end > 0) {
    const int64_t first = std::max<int64_t>(0, end - kBlock);
    index.Seek(first);
    index.Read(block.data(), end - first);
    // i is a count, one more than the record's number. With 600 records and number 299 the last
    // live one, the first block covers 344 to 599 and finds none; the next starts at 88, and i =
    // 300 looks at block entry 211 and is returned.
    for (int64_t i = end; i > first; --i)
      if (block[(i - 1 - first) * record_size + flag_offset] == 0) return i;
    end = first;
  }
  return 0;
}

}  // namespace platform
