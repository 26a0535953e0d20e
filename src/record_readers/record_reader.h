#pragma once
// A record file of either format read record by record, for reading only.
#include <cstdint>
#include <vector>

#include "orvane/source_slot.h"
#include "platform/ansi_string.h"
#include "platform/disk.h"
#include "record_readers/record_fields.h"
#include "record_readers/record_kind.h"

namespace record_readers {

class RecordReader {
 public:
  // Opens the existing file at `path` for reading only, as a file of `kind` (IDS.BBS of
  // the longer record with extended_ids). False when it cannot be opened; LastError()
  // says why.
  bool Open(const AnsiString& path, RecordKind kind, bool extended_ids);
  platform::OsError LastError() const { return slot_.LastError(); }

  RecordKind Kind() const { return kind_; }
  int RecordSize() const { return record_size_; }
  // The whole records of the file.
  int64_t Records() const { return slot_.SizeInBytes() / record_size_; }
  // The bytes after the last whole record: a record cut short, 0 when there is none.
  int64_t TailBytes() const { return slot_.SizeInBytes() % record_size_; }

  // The fields of whole record `index` (from 0, the record at index * RecordSize()).
  // A failed read raises the input/output error naming the file.
  std::vector<Field> Read(int64_t index);

 private:
  SourceSlot slot_;
  RecordKind kind_ = RecordKind::kIds;
  bool extended_ids_ = false;
  int record_size_ = 1;
  std::vector<uint8_t> record_;
};

}  // namespace record_readers
