#include "platform/record_run.h"

#include <algorithm>
#include <cstring>

namespace platform {

void RecordRun::Reset(int64_t records) {
  written_ = records;
  held_ = 0;
}

bool RecordRun::Takes(int64_t n) const {
  if (held_ == 0) return true;
  const int64_t held = static_cast<int64_t>(held_) / record_size_;
  return n >= first_ && n <= first_ + held && held_ + record_size_ <= capacity_;
}

uint8_t* RecordRun::Place(int64_t n) {
  std::unique_ptr<uint8_t[]>& run = runs_[holding_];
  if (held_ == 0) {
    first_ = n;
    // Room for one record at least, whatever the capacity.
    if (!run) run = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(capacity_, record_size_));
  }
  const size_t at = static_cast<size_t>(n - first_) * record_size_;
  held_ = std::max(held_, at + record_size_);
  return run.get() + at;
}

void RecordRun::WriteOut(RecordFile& file, bool in_place) {
  if (held_ == 0) return;
  const uint8_t* const held = runs_[holding_].get();
  const auto write = [&](const uint8_t* records, int64_t count) {
    if (lend_ && !in_place)
      file.WriteLent(records, count);
    else
      file.Write(records, count);
  };
  const int64_t count = static_cast<int64_t>(held_) / record_size_;
  const int64_t inside = std::clamp<int64_t>(written_ - first_, 0, count);
  if (inside > 0) {
    file.Seek(first_);
    write(held, inside);
  }
  if (count > inside) {
    file.Seek(first_ + inside);
    write(held + inside * record_size_, count - inside);
  }
  written_ = std::max(written_, first_ + count);
  // A lent run stays as it is; the next is held in the other buffer, which the file's
  // next write frees.
  if (lend_) holding_ ^= 1;
  held_ = 0;
}

}  // namespace platform
