#pragma once
// A source file slot: one existing file at a time, opened for reading only (a read-only
// file reads like any other) with a record size of one byte, read at absolute byte
// offsets. Reads are served from a block of the file read with one positioned read, so
// that a record's fields, and the records that follow it, cost no call of their own.
#include <cstdint>
#include <memory>

#include "platform/ansi_string.h"
#include "platform/record_file.h"

class SourceSlot {
 public:
  // The block read at a time unless TryOpen is told otherwise.
  static constexpr int64_t kBlock = 256 * 1024;

  // How the file will be read.
  enum class Order {
    kAny,
    // Front to back: while one block is used, the disk reads the next one where it can
    // (DiskFile::BeginRead). The first block is small, so that the work begins soon,
    // and each after it twice as large as the one before, up to the block.
    kFrontToBack,
  };
  // The first block read front to back.
  static constexpr int64_t kFirstBlock = 64 * 1024;

  // Opens an existing file; false when it cannot be opened (nothing is raised). Reads
  // take `block` bytes at a time; a file no larger than the block is read whole once.
  bool TryOpen(const AnsiString& path, int64_t block = kBlock, Order order = Order::kAny);
  // Changes the block for the reads from now on.
  void SetBlock(int64_t block) { block_ = block; }
  // Closes the slot; a failure raises the input/output error.
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  // Why the last TryOpen failed.
  platform::OsError LastError() const { return file_.LastError(); }
  const AnsiString& Path() const { return file_.Path(); }
  int64_t SizeInBytes() const { return file_.SizeInBytes(); }

  // Up to `width` (1, 2 or 4) bytes at `offset`, little-endian, into the low bytes of a
  // zeroed 32-bit result: bytes past the end of the file stay 0. A negative offset or a
  // closed slot raises the input/output error.
  int32_t ReadInt(int32_t offset, int width);
  // The length byte at `offset`, then that many bytes, NUL bytes for what lies past the
  // end of the file. Returned at the stored length, byte for byte.
  AnsiString ReadStr(int32_t offset);
  // Copies `length` bytes at `offset` into out, zeros past the end of the file; returns
  // how many came from the file. A span longer than the block is read directly.
  int64_t Read(int64_t offset, void* out, int64_t length);
  // The `length` bytes at `offset` where they lie in the block, read in as Read reads
  // them, valid until the next read; nullptr when they are not all the file's own bytes
  // within one block (Read then gives them, with the zeros and errors it gives).
  const uint8_t* View(int64_t offset, int64_t length) {
    // Within the block held: no call.
    if (window_valid_ && offset >= window_start_ && length <= block_ &&
        offset + length <= window_start_ + window_length_)
      return window_.get() + (offset - window_start_);
    return ViewAfterFill(offset, length);
  }

 private:
  const uint8_t* ViewAfterFill(int64_t offset, int64_t length);
  // Makes the block hold `offset` (and as much of `length` as the file has).
  void Fill(int64_t offset, int64_t length);
  // Reading front to back: begins reading the block after the one held, into ahead_.
  void BeginAhead();
  // Makes the block read ahead the one held when it holds `offset` (and `length`, or
  // reaches the end of the file); false, nothing changed, when it does not.
  bool TakeAhead(int64_t offset, int64_t length);

  int64_t block_ = kBlock;
  Order order_ = Order::kAny;
  int64_t next_block_ = kFirstBlock;  // front to back: the size of the next block
  // The block read ahead: lent to the disk while ahead_pending_. Declared before the
  // file, so that it outlives the file's last operation, which waits for the read.
  std::unique_ptr<uint8_t[]> ahead_;
  int64_t ahead_capacity_ = 0;
  int64_t ahead_start_ = 0;
  int64_t ahead_length_ = 0;  // bytes asked for
  bool ahead_pending_ = false;
  platform::RecordFile file_;
  // The block's bytes: made without zero-filling, and on growth without keeping what it
  // held, since the read that follows fills what is used.
  std::unique_ptr<uint8_t[]> window_;
  int64_t window_capacity_ = 0;
  int64_t window_start_ = 0;
  int64_t window_length_ = 0;   // bytes of the file held in window_
  bool window_at_end_ = false;  // the window reaches the end of the file
  bool window_valid_ = false;
};
