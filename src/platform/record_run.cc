#include "platform/record_run.h"

#include <algorithm>

namespace platform {

void RecordRun::Reset(int64_t records) {
  written_ = records;
  runs_[holding_].clear();
}

bool RecordRun::Takes(int64_t n) const {
  const std::vector<uint8_t>& held_ = runs_[holding_];
  const int64_t held = static_cast<int64_t>(held_.size()) / record_size_;
  if (held_.empty()) return true;
  return n >= first_ && n <= first_ + held && held_.size() + record_size_ <= capacity_;
}

void RecordRun::Put(int64_t n, const uint8_t* bytes) {
  std::vector<uint8_t>& held_ = runs_[holding_];
  if (held_.empty()) {
    first_ = n;
    held_.reserve(capacity_);  // room made once, not grown record by record
  }
  const size_t at = static_cast<size_t>(n - first_) * record_size_;
  if (at == held_.size())
    held_.insert(held_.end(), bytes, bytes + record_size_);
  else
    std::copy(bytes, bytes + record_size_, held_.begin() + static_cast<std::ptrdiff_t>(at));
}

void RecordRun::WriteOut(RecordFile& file) {
  std::vector<uint8_t>& held = runs_[holding_];
  if (held.empty()) return;
  const auto write = [&](const uint8_t* records, int64_t count) {
    if (lend_)
      file.WriteLent(records, count);
    else
      file.Write(records, count);
  };
  const int64_t count = static_cast<int64_t>(held.size()) / record_size_;
  const int64_t inside = std::clamp<int64_t>(written_ - first_, 0, count);
  if (inside > 0) {
    file.Seek(first_);
    write(held.data(), inside);
  }
  if (count > inside) {
    file.Seek(first_ + inside);
    write(held.data() + inside * record_size_, count - inside);
  }
  written_ = std::max(written_, first_ + count);
  // A lent run stays as it is; the next is held in the other buffer, which the file's
  // next write frees.
  if (lend_) holding_ ^= 1;
  runs_[holding_].clear();
}

}  // namespace platform
