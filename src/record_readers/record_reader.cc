/*
 * Opens a record file through one SourceSlot and decodes it a record at a time; Open must come
 * first, as it sizes the buffer that Read fills for DecodeRecord.
 */
#include "record_readers/record_reader.h"

namespace record_readers {

bool RecordReader::Open(const AnsiString& path, RecordKind kind, bool extended_ids) {
  kind_ = kind;
  extended_ids_ = extended_ids;
  record_size_ = record_readers::RecordSize(kind, extended_ids);
  record_.assign(static_cast<size_t>(record_size_), 0);
  return slot_.TryOpen(path, SourceSlot::kBlock, SourceSlot::Order::kFrontToBack);
}

std::vector<Field> RecordReader::Read(int64_t index) {
  slot_.Read(index * record_size_, record_.data(), record_size_);
  return DecodeRecord(kind_, extended_ids_, record_.data());
}

}  // namespace record_readers
