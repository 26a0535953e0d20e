/*
 * Reads little-endian integers and length-prefixed strings at given file offsets through one
 * cached window of bytes. ReadInt and ReadStr both go through Fetch, which refills the window on a
 * miss and fills with zeros whatever lies past the end of the file. Opening or closing drops the
 * window.
 */
#include "source/source_slot.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace {
constexpr int64_t kWindow = 8192;
constexpr int64_t kBackoff = 256;
}

bool SourceSlot::TryOpen(const AnsiString& path) {
  window_valid_ = false;
  window_length_ = 0;
  return file_.TryOpenExisting(path, 1);
}

void SourceSlot::Close() {
  window_valid_ = false;
  window_length_ = 0;
  file_.Close();
}

void SourceSlot::Fetch(int64_t offset, uint8_t* out, int length) {
  if (!file_.IsOpen()) platform::ThrowIoError(file_.Path(), "ファイルが開かれていません");
  if (offset < 0) platform::ThrowOsError(file_.Path(), platform::ErrorOf(platform::ErrorKind::kInvalid));
  const bool hit = window_valid_ && offset >= window_start_ &&
                   (offset + length <= window_start_ + window_length_ || window_at_end_);
  if (!hit) {
    // Start a little before the field asked for, so that the other fields of the same
    // record, which may lie before it, come from the same read.
    const int64_t back = std::min<int64_t>(offset, kBackoff);
    // For offset 10000 and length 4, back is 256 and want is 8448, so the window starts at 9744.
    const int64_t want = back + (length > kWindow ? length : kWindow);
    if (window_.size() < static_cast<size_t>(want)) window_.resize(want);
    window_start_ = offset - back;
    window_length_ = file_.ReadAtMost(window_start_, window_.data(), want);
    // A short read marks the end of the file: later reads beyond the window then count as hits and
    // give zeros.
    window_at_end_ = window_length_ < want;
    window_valid_ = true;
  }
  const int64_t from = offset - window_start_;
  const int64_t n = window_length_ > from ? std::min<int64_t>(window_length_ - from, length) : 0;
  if (n > 0) std::memcpy(out, window_.data() + from, n);
  std::memset(out + n, 0, length - n);
}

int32_t SourceSlot::ReadInt(int32_t offset, int width) {
  uint8_t b[4] = {0, 0, 0, 0};
  Fetch(offset, b, width);
  // Bytes beyond width stay zero, so two bytes FF FF give 65535, not -1.
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

AnsiString SourceSlot::ReadStr(int32_t offset) {
  uint8_t length = 0;
  Fetch(offset, &length, 1);
  AnsiString text(length, '\0');
  if (length > 0) Fetch(int64_t{offset} + 1, reinterpret_cast<uint8_t*>(text.data()), length);
  return text;
}
