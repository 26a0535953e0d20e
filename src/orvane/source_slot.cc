#include "orvane/source_slot.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace {
// A block starts this far before the byte asked for, so that the fields of a record
// that lie before it come from the same read.
constexpr int64_t kBackoff = 256;
// How far before the end of the block held the block read ahead starts.
constexpr int64_t kAheadOverlap = 16 * 1024;
}  // namespace

bool SourceSlot::TryOpen(const AnsiString& path, int64_t block, Order order) {
  window_valid_ = false;
  window_length_ = 0;
  ahead_pending_ = false;  // the file's opening or closing below waits for the read
  block_ = block;
  order_ = order;
  next_block_ = std::min(block, kFirstBlock);
  return file_.TryOpenExisting(path, 1, platform::OpenMode::kRead);
}

void SourceSlot::Close() {
  window_valid_ = false;
  window_length_ = 0;
  ahead_pending_ = false;
  file_.Close();
}

void SourceSlot::Fill(int64_t offset, int64_t length) {
  const int64_t size = file_.SizeInBytes();
  const bool hit =
      window_valid_ && offset >= window_start_ && (offset + length <= window_start_ + window_length_ || window_at_end_);
  if (hit) return;
  if (TakeAhead(offset, length)) {
    BeginAhead();
    return;
  }
  // Any other read forgets the one begun ahead (the file's next operation waits for it).
  ahead_pending_ = false;
  // Front to back, the blocks grow from the first one to the block.
  const int64_t block = order_ == Order::kFrontToBack ? std::max(next_block_, std::min(length, block_)) : block_;
  // A file that fits in one block is read whole, from its start.
  const int64_t back = size <= block ? offset : std::min<int64_t>(offset, kBackoff);
  window_start_ = offset - back;
  // Never past the end of the file: a small file takes a buffer of its own size.
  const int64_t want = std::max<int64_t>(0, std::min(back + block, size - window_start_));
  if (window_capacity_ < want) {
    window_.reset();
    window_capacity_ = 0;
    window_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(want));
    window_capacity_ = want;
  }
  window_length_ = want > 0 ? file_.ReadAtMost(window_start_, window_.get(), want) : 0;
  window_at_end_ = window_length_ < want || window_start_ + window_length_ >= size;
  window_valid_ = true;
  BeginAhead();
}

void SourceSlot::BeginAhead() {
  if (order_ != Order::kFrontToBack || window_at_end_) return;
  next_block_ = std::min(block_, next_block_ * 2);
  // The block ahead starts a little before the end of the one held, so that a record
  // or a text that runs over that end lies whole in it.
  const int64_t overlap = std::min<int64_t>(kAheadOverlap, window_length_ / 2);
  ahead_start_ = window_start_ + window_length_ - overlap;
  ahead_length_ = std::min(overlap + next_block_, file_.SizeInBytes() - ahead_start_);
  if (ahead_length_ <= 0) return;
  if (ahead_capacity_ < ahead_length_) {
    ahead_.reset();
    ahead_capacity_ = 0;
    ahead_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(ahead_length_));
    ahead_capacity_ = ahead_length_;
  }
  ahead_pending_ = file_.BeginReadAt(ahead_start_, ahead_.get(), ahead_length_);
}

bool SourceSlot::TakeAhead(int64_t offset, int64_t length) {
  if (!ahead_pending_) return false;
  const int64_t end = ahead_start_ + ahead_length_;
  if (offset < ahead_start_ || (offset + length > end && end < file_.SizeInBytes())) return false;
  ahead_pending_ = false;
  // The same read as begun: the disk hands over what it read.
  const int64_t got = file_.ReadAtMost(ahead_start_, ahead_.get(), ahead_length_);
  std::swap(window_, ahead_);
  std::swap(window_capacity_, ahead_capacity_);
  window_start_ = ahead_start_;
  window_length_ = got;
  window_at_end_ = got < ahead_length_ || window_start_ + got >= file_.SizeInBytes();
  window_valid_ = true;
  return true;
}

int64_t SourceSlot::Read(int64_t offset, void* out, int64_t length) {
  if (!file_.IsOpen()) platform::ThrowIoError(file_.Path(), "ファイルが開かれていません");
  if (offset < 0) platform::ThrowOsError(file_.Path(), platform::ErrorOf(platform::ErrorKind::kInvalid));
  auto* bytes = static_cast<uint8_t*>(out);
  if (length > block_) {
    ahead_pending_ = false;  // forgotten by the read below
    const int64_t size = file_.SizeInBytes();
    const int64_t n = offset < size ? file_.ReadAtMost(offset, bytes, std::min(length, size - offset)) : 0;
    std::memset(bytes + n, 0, length - n);
    return n;
  }
  Fill(offset, length);
  const int64_t from = offset - window_start_;
  const int64_t n = window_length_ > from ? std::min<int64_t>(window_length_ - from, length) : 0;
  if (n > 0) std::memcpy(bytes, window_.get() + from, n);
  if (n < length) std::memset(bytes + n, 0, length - n);
  return n;
}

const uint8_t* SourceSlot::ViewAfterFill(int64_t offset, int64_t length) {
  if (!file_.IsOpen() || offset < 0 || length > block_) return nullptr;
  Fill(offset, length);
  const int64_t from = offset - window_start_;
  return window_length_ - from >= length ? window_.get() + from : nullptr;
}

int32_t SourceSlot::ReadInt(int32_t offset, int width) {
  uint8_t b[4] = {0, 0, 0, 0};
  Read(offset, b, width);
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

AnsiString SourceSlot::ReadStr(int32_t offset) {
  uint8_t length = 0;
  Read(offset, &length, 1);
  AnsiString text(length, '\0');
  if (length > 0) Read(int64_t{offset} + 1, text.data(), length);
  return text;
}
