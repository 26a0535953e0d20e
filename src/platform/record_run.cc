#include "platform/record_run.h"

#include <algorithm>

namespace platform {

void RecordRun::Reset(int64_t records) {
  written_ = records;
  held_.clear();
}

bool RecordRun::Takes(int64_t n) const {
  const int64_t held = static_cast<int64_t>(held_.size()) / record_size_;
  if (held_.empty()) return true;
  return n >= first_ && n <= first_ + held && held_.size() + record_size_ <= capacity_;
}

void RecordRun::Put(int64_t n, const uint8_t* bytes) {
  if (held_.empty()) first_ = n;
  const size_t at = static_cast<size_t>(n - first_) * record_size_;
  if (at == held_.size())
    held_.insert(held_.end(), bytes, bytes + record_size_);
  else
    std::copy(bytes, bytes + record_size_, held_.begin() + static_cast<std::ptrdiff_t>(at));
}

void RecordRun::WriteOut(RecordFile& file) {
  if (held_.empty()) return;
  const int64_t count = static_cast<int64_t>(held_.size()) / record_size_;
  const int64_t inside = std::clamp<int64_t>(written_ - first_, 0, count);
  if (inside > 0) {
    file.Seek(first_);
    file.Write(held_.data(), inside);
  }
  if (count > inside) {
    file.Seek(first_ + inside);
    file.Write(held_.data() + inside * record_size_, count - inside);
  }
  written_ = std::max(written_, first_ + count);
  held_.clear();
}

}  // namespace platform
