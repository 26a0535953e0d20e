#pragma once
// Records of a record file on their way to it: one run of consecutive records held in
// memory and written out whole. A record put again before it is written out replaces
// the held one, so a record written over at once (a flagged entry followed by the next)
// costs no write of its own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/record_file.h"

namespace platform {

class RecordRun {
 public:
  // With `lend`, the run is written out as lent bytes (RecordFile::WriteLent) and the
  // next one held in a second buffer, so the disk may write the first meanwhile; the
  // run must then outlive its file's last operation.
  RecordRun(int record_size, size_t capacity_bytes, bool lend = false)
      : record_size_(record_size), capacity_(capacity_bytes), lend_(lend) {}

  // Starts on a file that holds `records` whole records; drops what is held.
  void Reset(int64_t records);
  // Whether record n (from 0) can join what is held: it continues or lies inside the
  // run, and there is room. When not, the caller writes out first.
  bool Takes(int64_t n) const;
  // Holds `bytes` (one record) as record n; Takes(n) must hold, or nothing be held.
  void Put(int64_t n, const uint8_t* bytes) { std::memcpy(Place(n), bytes, static_cast<size_t>(record_size_)); }
  // As Put, for a record the caller writes where it is held: its record_size bytes,
  // every one of which the caller sets (the bytes held there before are left as they
  // were), valid until the next call.
  uint8_t* Place(int64_t n);
  // Writes out what is held and lets it go. Records inside the file are written over
  // apart from those that extend it, so an extension cut short is taken back whole. A
  // failure raises and keeps what is held. With `in_place` a lending run writes this
  // once in place (for a caller about to wait for the file anyway).
  void WriteOut(RecordFile& file, bool in_place = false);

 private:
  const int record_size_;
  const size_t capacity_;
  const bool lend_;
  int64_t first_ = 0;    // the number of the first record held
  int64_t written_ = 0;  // records in the file itself
  // Two buffers of capacity_ bytes (one record at least), each made at its first use.
  std::unique_ptr<uint8_t[]> runs_[2];
  int holding_ = 0;  // runs_[holding_] holds; the other may be lent
  size_t held_ = 0;  // bytes held in runs_[holding_]
};

}  // namespace platform
