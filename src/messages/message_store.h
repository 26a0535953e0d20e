#pragma once
// The message store of one board, MESnn.IDX and MESnn.TXT under the message folder:
// messages appended one by one, each made the board's newest entry.
#include <cstdint>
#include <memory>
#include <string_view>

#include "boards/board_tables.h"
#include "messages/mes_idx_record.h"
#include "platform/ansi_string.h"
#include "platform/datetime.h"
#include "platform/record_file.h"
#include "platform/record_run.h"

struct TMessage {
  int32_t Number = 0;  // source number; 1 starts the board's store afresh
  AnsiString ID;       // string[8]
  AnsiString Handle;   // string[14]
  platform::TDateTime Date = 0;
  AnsiString Title;  // string[60]
  AnsiString Text;   // CR LF + body
  bool Deleted = false;
};

// Stores messages in mes_dir + "MESnn.IDX" / ".TXT" (nn: board, two digits). The files
// are opened at the first message, each when it exists and message.Number is not 1, else
// created afresh (emptied); a later message numbered 1 empties them again. The stored
// number N is one past the last index record whose first byte is 0 (trailing deleted
// records are written over); the text block "#" + N in six or more digits + Text is
// appended to the text file, the 112-byte record put at record N - 1, and
// MesBoards[board - 1] gets LastDate = message.Date and LastNumber = N.
//
// Both files stay open for the board and are written through bounded buffers, the text
// always before the index records that point into it, so that the files hold whole
// entries and no record points past its text whatever interrupts them. A failing file
// operation raises the input/output error naming the file; a failed write may come to
// light a buffer or two later than the message that filled it (the disk may finish a
// write after it returns), and a failure of the text is named even when an operation
// on the index brings it to light.
class MessageStore {
 public:
  static constexpr size_t kTextBuffer = 256 * 1024;
  static constexpr size_t kIndexBuffer = 64 * 1024;

  MessageStore(BoardTables& tables, const AnsiString& mes_dir, int board);
  // Writes out what is buffered and closes, without raising: the way out of an error.
  ~MessageStore();
  MessageStore(const MessageStore&) = delete;
  MessageStore& operator=(const MessageStore&) = delete;

  void Write(const TMessage& message);
  // As Write, with CR LF + body as the message's text in place of message.Text.
  void WriteBody(const TMessage& message, std::string_view body);
  // Writes out what is buffered and closes both files (the index first); a failure
  // raises. Closing a store that holds no open file does nothing.
  void Close();

 private:
  void Open(bool fresh);
  // Stores the message with lead + text as its text.
  void Store(const TMessage& message, std::string_view lead, std::string_view text);
  // Appends the text block head + lead + text.
  void AppendText(std::string_view head, std::string_view lead, std::string_view text);
  // Where index record `record` is to be written, the buffered records written out
  // first when it cannot join them.
  uint8_t* PlaceRecord(int64_t record);
  // Writes out the text, then the index records: lent to the disk, or with `in_place`
  // written before the call returns (when the files close next, which waits for them
  // anyway: done here, they spare the hand-over to the disk's thread and back).
  void FlushText(bool in_place = false);
  void Flush(bool in_place = false);
  // Runs an operation on the index; a failed write of the text that comes to light
  // during it is raised in place of its own failure.
  template <typename Operation>
  void OnIndex(Operation operation);

  BoardTables& tables_;
  const AnsiString base_;  // the path without ".IDX" / ".TXT"
  const int board_;
  // Two buffers of kTextBuffer, each made at its first use: the last bytes of the text,
  // text_held_ of them, fill one while the other is written out from where it lies
  // (lent to the disk until the text file's next operation). Declared before the
  // files, so that they outlive them.
  std::unique_ptr<char[]> text_buffers_[2];
  int filling_ = 0;
  size_t text_held_ = 0;
  // Index records not yet written, lent to the disk in the same way.
  platform::RecordRun index_records_{mes_idx::kSize, kIndexBuffer, true};
  platform::RecordFile index_, text_;
  bool failed_ = false;    // a write failed: nothing more is written out
  int64_t live_ = 0;       // records up to and with the last live one
  int64_t text_size_ = 0;  // bytes of text, those buffered included
  AnsiString block_;       // a text block larger than the buffer, on its way straight out
};

// One message through a store of its own: the files opened, the message stored, the
// files closed.
void MesWrite(BoardTables& tables, const AnsiString& mes_dir, int board, const TMessage& message);
