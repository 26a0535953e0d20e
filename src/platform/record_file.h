#pragma once
// Files of fixed-size records, as the host programs use them: sizes, positions and
// counts are in records of the size given at opening. Every failure raises
// InOutError naming the path and the reason, except TryOpenExisting, which reports it.
// Paths are code page 932 texts with "\" or "/" between names (see file_services.h).
// The files live on platform::CurrentDisk() (disk.h).
#include <cstdint>
#include <memory>

#include "platform/ansi_string.h"
#include "platform/disk.h"

namespace platform {

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();  // closes without raising
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens an existing file for reading and writing (or for reading only, where a
  // read-only file opens like any other); other programs may read and write it too. A
  // file whose write bits are all clear is read-only and refuses writing, as the
  // Windows attribute does. Returns false (and stays closed, LastError() telling why)
  // where OpenExisting raises.
  bool TryOpenExisting(const AnsiString& path, int record_size, OpenMode mode = OpenMode::kReadWrite);
  void OpenExisting(const AnsiString& path, int record_size);
  // Opens the file when it exists and returns true; returns false when there is no such
  // file. Any other failure (a read-only file, a folder of that name) raises. One
  // attempt to open instead of a look followed by the opening.
  bool OpenExistingIfPresent(const AnsiString& path, int record_size);
  // Creates the file, or truncates an existing one, for reading and writing.
  void Create(const AnsiString& path, int record_size);

  bool IsOpen() const { return file_ != nullptr; }
  // The reason the last opening failed.
  OsError LastError() const { return last_error_; }
  const AnsiString& Path() const { return path_; }
  int RecordSize() const { return record_size_; }

  // Whole records in the file; a partial tail does not count.
  int64_t Size() const;
  int64_t SizeInBytes() const;
  // Moves to record n (n may lie past the end; n < 0 raises).
  void Seek(int64_t record);
  // Reads or writes `count` records at the position and advances it; a short
  // transfer raises.
  void Read(void* buffer, int64_t count);
  // A write may be finished by the disk after it returns (the native disk hands large
  // writes to a second thread): its failure is raised by a later operation.
  void Write(const void* buffer, int64_t count);
  // As Write, for records the caller leaves unchanged until its next operation on this
  // file: the disk may write them from where they are after returning.
  void WriteLent(const void* buffer, int64_t count);
  // Raises the failure of an earlier write of this file not raised yet; does nothing
  // when there is none, or when the file is closed.
  void RaiseLateWriteFailure();
  // Reads up to `length` bytes at byte offset `offset` without moving the position;
  // returns the bytes read (fewer only at the end of the file).
  int64_t ReadAtMost(int64_t offset, void* buffer, int64_t length);
  // Begins reading what ReadAtMost(offset, buffer, length) will ask for, where the disk
  // reads ahead (DiskFile::BeginRead): the buffer is the disk's until the file's next
  // operation. False when nothing is begun.
  bool BeginReadAt(int64_t offset, void* buffer, int64_t length);
  // Closes; a failure raises. Closing a closed file does nothing.
  void Close();

 private:
  void Put(const void* buffer, int64_t count, bool lent);
  void Attach(std::unique_ptr<DiskFile> file, const AnsiString& path, int record_size, int64_t size);
  void CheckOpen() const;

  std::unique_ptr<DiskFile> file_;
  OsError last_error_ = 0;
  int record_size_ = 1;
  int64_t position_ = 0;  // bytes
  int64_t size_ = 0;      // bytes, kept current by this handle's own writes
  AnsiString path_;
};

// The number of records of an index up to and with its last live one (flag byte at
// flag_offset 0), read from the end backwards a block at a time: new records go after
// them, over any trailing run of flagged ones. The file's record size is the record's.
int64_t LiveRecords(RecordFile& index, int record_size, int flag_offset);

}  // namespace platform
