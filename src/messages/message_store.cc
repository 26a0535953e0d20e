#include "messages/message_store.h"

#include <array>
#include <cstdint>

#include "messages/mes_idx_record.h"
#include "platform/conversions.h"
#include "platform/little_endian.h"
#include "platform/record_file.h"
#include "platform/short_string.h"

using platform::RecordFile;

namespace {

// An existing file is kept unless the board starts afresh; otherwise it is created
// (or emptied). An existing file that refuses to open raises rather than being replaced.
void OpenOrCreate(RecordFile& file, const AnsiString& path, int record_size, bool fresh) {
  if (!fresh && file.OpenExistingIfPresent(path, record_size)) return;
  file.Create(path, record_size);
}

// One past the last record whose first byte is 0; 1 when there is none.
int64_t NextNumber(RecordFile& index) {
  std::array<uint8_t, mes_idx::kSize> record;
  int64_t i = index.Size();
  while (i > 0) {
    index.Seek(i - 1);
    index.Read(record.data(), 1);
    if (record[mes_idx::kDeleted] == 0) break;
    --i;
  }
  return i + 1;
}

}  // namespace

void MesWrite(BoardTables& tables, const AnsiString& mes_dir, int board, const TMessage& message) {
  const AnsiString base = mes_dir + "MES" + platform::ZeroPad(board, 2);
  const bool fresh = message.Number == 1;
  // Declared text first so that, when a failure leaves early, the index closes first.
  RecordFile text;
  RecordFile index;
  OpenOrCreate(index, base + ".IDX", mes_idx::kSize, fresh);
  OpenOrCreate(text, base + ".TXT", 1, fresh);

  const int64_t number = NextNumber(index);

  const int64_t text_offset = text.SizeInBytes();
  text.Seek(text_offset);
  const AnsiString block = "#" + platform::ZeroPad(number, 6) + message.Text;
  text.Write(block.data(), static_cast<int64_t>(block.size()));

  std::array<uint8_t, mes_idx::kSize> record{};
  record[mes_idx::kDeleted] = message.Deleted ? 1 : 0;
  platform::PutShortString(record.data() + mes_idx::kId, mes_idx::kIdWidth, message.ID);
  platform::PutShortString(record.data() + mes_idx::kHandle, mes_idx::kHandleWidth, message.Handle);
  platform::PutShortString(record.data() + mes_idx::kTitle, mes_idx::kTitleWidth, message.Title);
  platform::StoreDouble(record.data() + mes_idx::kDate, message.Date);
  platform::StoreLe32(record.data() + mes_idx::kTextOffset, static_cast<uint32_t>(text_offset));
  platform::StoreLe32(record.data() + mes_idx::kTextLength, static_cast<uint32_t>(block.size()));
  index.Seek(number - 1);
  index.Write(record.data(), 1);

  TBoardRec& newest = tables.MesBoards[board - 1];
  newest.LastDate = message.Date;
  newest.LastNumber = static_cast<int32_t>(number);

  index.Close();
  text.Close();
}
