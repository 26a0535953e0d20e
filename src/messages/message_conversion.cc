#include "messages/message_conversion.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "messages/message_store.h"
#include "orvane/mess_record.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"
#include "platform/stable_folders.h"

using platform::Ansi;

namespace {

// The message body: the span [start, end) of the text file up to its first NUL. Viewed
// in the block read where it lies whole in it (valid until the next read of the slot),
// else read into `held`.
std::string_view ReadText(SourceSlot& text, int64_t start, int64_t end, int64_t record, int32_t number,
                          AnsiString& held) {
  const int64_t length = end - start;
  if (length < 0) {
    const std::string reason = "索引レコード " + std::to_string(record) + " (記事 #" + std::to_string(number) +
                               ") の本文の範囲が負の長さです (開始 " + std::to_string(start) + ", 終了 " +
                               std::to_string(end) + ")";
    platform::ThrowIoError(text.Path(), reason.c_str());
  }
  // A span that starts before the file fails before anything is allocated for it.
  if (start < 0) platform::ThrowOsError(text.Path(), platform::ErrorOf(platform::ErrorKind::kInvalid));
  // A span past the end of the file fails as a short read; asking for no more than one
  // byte beyond what the file holds keeps a corrupt offset from making the buffer as
  // large as the offset.
  const int64_t held_bytes = std::max<int64_t>(0, text.SizeInBytes() - start);
  const int64_t want = std::min(length, held_bytes + 1);
  const char* in = reinterpret_cast<const char*>(text.View(start, want));
  if (!in) {
    held.resize(static_cast<size_t>(want));
    if (text.Read(start, held.data(), want) != want)
      platform::ThrowIoError(text.Path(), "ファイルの終わりを越えて読もうとしました");
    in = held.data();
  }
  const void* nul = std::memchr(in, '\0', static_cast<size_t>(want));
  return {in, static_cast<size_t>(nul ? static_cast<const char*>(nul) - in : want)};
}

// Whether the record's title and date texts end within it.
bool StringsInside(const uint8_t* record) {
  return mess::kTitle + 1 + record[mess::kTitle] <= mess::kSize &&
         mess::kDateText + 1 + record[mess::kDateText] <= mess::kSize;
}

// The short string at `offset` of the record at `p`: viewed in the record's bytes when
// it lies inside them, else read from the slot into `held`.
std::string_view RecordStr(SourceSlot& slot, const uint8_t* record, int32_t p, int offset, AnsiString& held) {
  const int length = record[offset];
  if (offset + 1 + length <= mess::kSize)
    return {reinterpret_cast<const char*>(record) + offset + 1, static_cast<size_t>(length)};
  held.resize(length);
  slot.Read(int64_t{p} + offset + 1, held.data(), length);
  return held;
}

}  // namespace

void MESconv(SourceData& source, BoardTables& tables, const AnsiString& mes_dir, RunHost& host, int board,
             const AnsiString& folder) {
  RunStatus& status = host.Status();

  // Nothing but the conversion changes the board's folders while it runs.
  const platform::StableFolders stable;
  const AnsiString index_path = folder + orvane_files::MessageIndex(board);
  const AnsiString text_path = folder + orvane_files::MessageText(board);
  if (!source.SrcFile.TryOpen(index_path, SourceSlot::kBlock, SourceSlot::Order::kFrontToBack)) {
    status.BoardFileMissing(BoardKind::kMessages, index_path);
    return;
  }
  SourceSlot& text = source.TextFile;
  if (!text.TryOpen(text_path, kMessageTextBlock, SourceSlot::Order::kFrontToBack)) {
    status.BoardFileMissing(BoardKind::kMessages, text_path);
    source.SrcFile.Close();
    return;
  }
  // The text file closes on every way out, after the store (declared below) has closed;
  // on the way out of an error without raising, the error on its way being the one the
  // operator sees.
  struct CloseText {
    SourceSlot& slot;
    ~CloseText() {
      try {
        slot.Close();
      } catch (const platform::Error&) {
      }
    }
  } const close_text{text};
  status.BoardFileOpened(BoardKind::kMessages, index_path);
  // A short last record is read too, padded.
  status.RecordsAhead((source.SrcFile.SizeInBytes() + mess::kSize - 1) / mess::kSize);

  // On every way out the store writes out what it holds and closes before the source
  // files; an error then goes on to the operator.
  const MemberFileHold members(source);
  MessageStore store(tables, mes_dir, board);
  // Reused from message to message, so that a message allocates nothing once they
  // have grown.
  TMessage message;
  AnsiString held_title, held_date, held_text;
  uint8_t copied[mess::kSize];
  for (int64_t k = 0; k * mess::kSize < source.SrcFile.SizeInBytes(); ++k) {
    const int32_t p = static_cast<int32_t>(k * mess::kSize);
    // The record where the block holds it, its fields read before the slot reads again;
    // a copy when it is not all there, or when a string of it reaches past its end (that
    // string's tail is read from the slot, which may move the block).
    const uint8_t* record = source.SrcFile.View(p, mess::kSize);
    if (!record || !StringsInside(record)) {
      if (record)
        std::memcpy(copied, record, mess::kSize);
      else
        source.SrcFile.Read(p, copied, mess::kSize);
      record = copied;
    }
    const AuthorNames* author = source.LookUpAuthor(platform::LoadLe16(record + mess::kAuthor) - 1);
    if (!author) {
      status.BoardStoppedAtMember(BoardKind::kMessages, board, k);
      store.Close();
      text.Close();
      source.SrcFile.Close();
      return;
    }
    message.Deleted = platform::LoadLe16(record + mess::kDeleteMark) == mess::kDeletedValue;
    message.Number = platform::LoadLe16(record + mess::kNumber);
    message.ID.assign(author->ID());
    message.Handle.assign(author->Handle());
    message.Date = platform::StrToDateTime(RecordStr(source.SrcFile, record, p, mess::kDateText, held_date));

    const int32_t reply_to = platform::LoadLe16(record + mess::kReplyTo);
    const std::string_view title = RecordStr(source.SrcFile, record, p, mess::kTitle, held_title);
    message.Title.clear();
    if (reply_to > 0) {
      message.Title += "Re:";
      platform::AppendInt(message.Title, reply_to);
      message.Title += ')';
    }
    message.Title.append(title.substr(0, 60 - std::min<size_t>(60, message.Title.size())));

    const int64_t start = int64_t{static_cast<int32_t>(platform::LoadLe32(record + mess::kTextPos))} + mess::kTextSkip;
    // The next record's text position ends this text (0 past the last record).
    const uint8_t* next = source.SrcFile.View(int64_t{p} + mess::kSize + mess::kTextPos, 4);
    int64_t end =
        next ? static_cast<int32_t>(platform::LoadLe32(next)) : source.SrcReadInt(p + mess::kSize + mess::kTextPos, 4);
    if (end <= 0) end = text.SizeInBytes();
    const std::string_view body = ReadText(text, start, end, k, message.Number, held_text);

    status.MessageStored(message.Number, message.ID, message.Title);
    host.ProcessMessages();
    store.WriteBody(message, body);
  }
  store.Close();
  text.Close();
  source.SrcFile.Close();
}
