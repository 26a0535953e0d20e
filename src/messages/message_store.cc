#include "messages/message_store.h"

#include <algorithm>
#include <array>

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
    : tables_(tables), base_(mes_dir + "MES" + platform::ZeroPad(board, 2)), board_(board) {}

MessageStore::~MessageStore() {
  try {
    Flush();
  } catch (const platform::Error&) {
    // The error that is already on its way is the one the operator sees.
  }
}

void MessageStore::Open(bool fresh) {
  text_buffer_.clear();
  // The index first: emptied first, it never points into a text that is gone.
  OpenOrCreate(index_, base_ + ".IDX", mes_idx::kSize, fresh);
  OpenOrCreate(text_, base_ + ".TXT", 1, fresh);
  live_ = fresh ? 0 : platform::LiveRecords(index_, mes_idx::kSize, mes_idx::kDeleted);
  index_records_.Reset(index_.Size());
  text_size_ = text_.SizeInBytes();
}

void MessageStore::Write(const TMessage& message) {
  if (message.Number == 1 || !index_.IsOpen() || !text_.IsOpen()) Open(message.Number == 1);

  const int64_t number = live_ + 1;
  const int64_t text_offset = text_size_;
  AnsiString& block = block_;
  block.assign(1, '#');
  platform::AppendInt(block, number, 6);
  block += message.Text;
  AppendText(block);

  std::array<uint8_t, mes_idx::kSize> record{};
  record[mes_idx::kDeleted] = message.Deleted ? 1 : 0;
  platform::PutShortString(record.data() + mes_idx::kId, mes_idx::kIdWidth, message.ID);
  platform::PutShortString(record.data() + mes_idx::kHandle, mes_idx::kHandleWidth, message.Handle);
  platform::PutShortString(record.data() + mes_idx::kTitle, mes_idx::kTitleWidth, message.Title);
  platform::StoreDouble(record.data() + mes_idx::kDate, message.Date);
  platform::StoreLe32(record.data() + mes_idx::kTextOffset, static_cast<uint32_t>(text_offset));
  platform::StoreLe32(record.data() + mes_idx::kTextLength, static_cast<uint32_t>(block.size()));
  PutRecord(number - 1, record.data());
  // A deleted record stays the last one, to be written over by the next message.
  if (!message.Deleted) live_ = number;

  TBoardRec& newest = tables_.MesBoards[board_ - 1];
  newest.LastDate = message.Date;
  newest.LastNumber = static_cast<int32_t>(number);
}

void MessageStore::AppendText(const AnsiString& block) {
  if (text_buffer_.size() + block.size() > kTextBuffer) FlushText();
  if (block.size() > kTextBuffer) {
    text_.Seek(text_size_);
    text_.Write(block.data(), static_cast<int64_t>(block.size()));
  } else {
    text_buffer_.insert(text_buffer_.end(), block.begin(), block.end());
  }
  text_size_ += static_cast<int64_t>(block.size());
}

void MessageStore::PutRecord(int64_t record, const uint8_t* bytes) {
  // The text goes out with the records, so that no record points past it.
  if (!index_records_.Takes(record)) Flush();
  index_records_.Put(record, bytes);
}

void MessageStore::FlushText() {
  if (text_buffer_.empty() || failed_) return;
  const int64_t length = static_cast<int64_t>(text_buffer_.size());
  failed_ = true;
  text_.Seek(text_size_ - length);
  text_.Write(text_buffer_.data(), length);
  failed_ = false;
  text_buffer_.clear();
}

void MessageStore::Flush() {
  FlushText();
  if (failed_) return;
  failed_ = true;
  index_records_.WriteOut(index_);
  failed_ = false;
}

void MessageStore::Close() {
  if (index_.IsOpen() && text_.IsOpen()) Flush();
  text_buffer_.clear();
  index_records_.Reset(0);
  index_.Close();
  text_.Close();
}

void MesWrite(BoardTables& tables, const AnsiString& mes_dir, int board, const TMessage& message) {
  MessageStore store(tables, mes_dir, board);
  store.Write(message);
  store.Close();
}
