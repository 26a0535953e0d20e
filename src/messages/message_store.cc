#include "messages/message_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "boards/pellux_files.h"
#include "messages/mes_idx_record.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"

using platform::RecordFile;

namespace {

// An existing file is kept unless the board starts afresh; otherwise it is created
// (or emptied). An existing file that refuses to open raises rather than being replaced.
void OpenOrCreate(RecordFile& file, const AnsiString& path, int record_size, bool fresh) {
  if (!fresh && file.OpenExistingIfPresent(path, record_size)) return;
  file.Create(path, record_size);
}

}  // namespace

MessageStore::MessageStore(BoardTables& tables, const AnsiString& mes_dir, int board)
    : tables_(tables), base_(mes_dir + pellux_files::MessageStoreBase(board)), board_(board) {}

MessageStore::~MessageStore() {
  try {
    Flush();
  } catch (const platform::Error&) {
    // The error that is already on its way is the one the operator sees.
  }
}

void MessageStore::Open(bool fresh) {
  text_held_ = 0;
  // The index first: emptied first, it never points into a text that is gone.
  OpenOrCreate(index_, base_ + pellux_files::kMessageIndexExtension, mes_idx::kSize, fresh);
  OpenOrCreate(text_, base_ + pellux_files::kMessageTextExtension, 1, fresh);
  live_ = fresh ? 0 : platform::LiveRecords(index_, mes_idx::kSize, mes_idx::kDeleted);
  index_records_.Reset(index_.Size());
  text_size_ = text_.SizeInBytes();
}

void MessageStore::Write(const TMessage& message) { Store(message, "", message.Text); }

void MessageStore::WriteBody(const TMessage& message, std::string_view body) { Store(message, "\r\n", body); }

void MessageStore::Store(const TMessage& message, std::string_view lead, std::string_view text) {
  if (message.Number == 1 || !index_.IsOpen() || !text_.IsOpen()) Open(message.Number == 1);

  const int64_t number = live_ + 1;
  const int64_t text_offset = text_size_;
  char head[1 + platform::kMaxDecimal];
  head[0] = '#';
  const std::string_view head_text(head, platform::WriteDecimal(head + 1, static_cast<uint64_t>(number), 6) - head);
  AppendText(head_text, lead, text);
  const size_t block_size = head_text.size() + lead.size() + text.size();

  // Every byte of the record is set field by field, where the index run holds it: the
  // short strings fill their width, and the bytes between and after the fields are
  // zeroed where they lie.
  uint8_t* const record = PlaceRecord(number - 1);
  record[mes_idx::kDeleted] = message.Deleted ? 1 : 0;
  platform::PutShortString(record + mes_idx::kId, mes_idx::kIdWidth, message.ID);
  platform::PutShortString(record + mes_idx::kHandle, mes_idx::kHandleWidth, message.Handle);
  platform::PutShortString(record + mes_idx::kTitle, mes_idx::kTitleWidth, message.Title);
  record[mes_idx::kTitle + 1 + mes_idx::kTitleWidth] = 0;
  record[mes_idx::kTitle + 2 + mes_idx::kTitleWidth] = 0;
  platform::StoreDouble(record + mes_idx::kDate, message.Date);
  platform::StoreLe32(record + mes_idx::kTextOffset, static_cast<uint32_t>(text_offset));
  platform::StoreLe32(record + mes_idx::kTextLength, static_cast<uint32_t>(block_size));
  platform::StoreLe64(record + mes_idx::kFlags, 0);
  // A deleted record stays the last one, to be written over by the next message.
  if (!message.Deleted) live_ = number;

  TBoardRec& newest = tables_.MesBoards[board_ - 1];
  newest.LastDate = message.Date;
  newest.LastNumber = static_cast<int32_t>(number);
}

void MessageStore::AppendText(std::string_view head, std::string_view lead, std::string_view text) {
  const size_t length = head.size() + lead.size() + text.size();
  if (text_held_ + length > kTextBuffer) FlushText();
  if (length > kTextBuffer) {
    block_.assign(head);
    block_ += lead;
    block_ += text;
    text_.Seek(text_size_);
    text_.Write(block_.data(), static_cast<int64_t>(length));
    block_.clear();
  } else {
    std::unique_ptr<char[]>& buffer = text_buffers_[filling_];
    if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kTextBuffer);
    char* to = buffer.get() + text_held_;
    std::memcpy(to, head.data(), head.size());
    to += head.size();
    if (!lead.empty()) std::memcpy(to, lead.data(), lead.size());
    if (!text.empty()) std::memcpy(to + lead.size(), text.data(), text.size());
    text_held_ += length;
  }
  text_size_ += static_cast<int64_t>(length);
}

uint8_t* MessageStore::PlaceRecord(int64_t record) {
  // The text goes out with the records, so that no record points past it.
  if (!index_records_.Takes(record)) Flush();
  return index_records_.Place(record);
}

void MessageStore::FlushText(bool in_place) {
  if (text_held_ == 0 || failed_) return;
  const int64_t length = static_cast<int64_t>(text_held_);
  failed_ = true;
  text_.Seek(text_size_ - length);
  if (in_place)
    text_.Write(text_buffers_[filling_].get(), length);
  else
    text_.WriteLent(text_buffers_[filling_].get(), length);
  filling_ ^= 1;
  failed_ = false;
  text_held_ = 0;
}

void MessageStore::Flush(bool in_place) {
  FlushText(in_place);
  if (failed_) return;
  failed_ = true;
  OnIndex([this, in_place] { index_records_.WriteOut(index_, in_place); });
  failed_ = false;
}

template <typename Operation>
void MessageStore::OnIndex(Operation operation) {
  try {
    operation();
  } catch (const platform::Error&) {
    // The text was written first: a failure of its own that comes to light only now
    // is the cause, and is the one named.
    text_.RaiseLateWriteFailure();
    throw;
  }
}

void MessageStore::Close() {
  if (index_.IsOpen() && text_.IsOpen()) Flush(true);
  text_held_ = 0;
  index_records_.Reset(0);
  OnIndex([this] { index_.Close(); });
  text_.Close();
}

void MesWrite(BoardTables& tables, const AnsiString& mes_dir, int board, const TMessage& message) {
  MessageStore store(tables, mes_dir, board);
  store.Write(message);
  store.Close();
}
