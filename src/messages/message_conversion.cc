#include "messages/message_conversion.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "messages/message_store.h"
#include "orvane/mess_record.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/short_string.h"
#include "platform/stable_folders.h"

using platform::Ansi;
using platform::CutBytes;
using platform::IntToStr;

namespace {

// The text file is read a megabyte at a time: the messages follow one another in it.
constexpr int64_t kTextBlock = 1024 * 1024;

// The message text: CR LF, then the body, the span [start, end) of the text file up to
// its first NUL.
AnsiString ReadText(SourceSlot& text, int64_t start, int64_t end, int64_t record, int32_t number) {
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
  const int64_t held = std::max<int64_t>(0, text.SizeInBytes() - start);
  const int64_t want = std::min(length, held + 1);
  AnsiString out(2 + want, '\0');
  out[0] = '\r';
  out[1] = '\n';
  if (text.Read(start, out.data() + 2, want) != want)
    platform::ThrowIoError(text.Path(), "ファイルの終わりを越えて読もうとしました");
  const void* nul = std::memchr(out.data() + 2, '\0', want);
  if (nul) out.resize(static_cast<const char*>(nul) - out.data());
  return out;
}

}  // namespace

void MESconv(SourceData& source, BoardTables& tables, const AnsiString& mes_dir, RunHost& host, int board,
             const AnsiString& folder) {
  RunStatus& status = host.Status();

  // Nothing but the conversion changes the board's folders while it runs.
  const platform::StableFolders stable;
  const AnsiString nn = platform::ZeroPad(board, 2);
  const AnsiString index_path = folder + "MESS" + nn + ".BBS";
  const AnsiString text_path = folder + "MESS" + nn + ".TXT";
  if (!source.SrcFile.TryOpen(index_path)) {
    status.BoardFileMissing(BoardKind::kMessages, index_path);
    return;
  }
  SourceSlot text;
  if (!text.TryOpen(text_path, kTextBlock)) {
    status.BoardFileMissing(BoardKind::kMessages, text_path);
    source.SrcFile.Close();
    return;
  }
  status.BoardFileOpened(BoardKind::kMessages, index_path);

  // On every way out the store writes out what it holds and closes before the source
  // files; an error then goes on to the operator.
  const MemberFileHold members(source);
  MessageStore store(tables, mes_dir, board);
  for (int64_t k = 0; k * mess::kSize < source.SrcFile.SizeInBytes(); ++k) {
    const int32_t p = static_cast<int32_t>(k * mess::kSize);
    if (!source.LoadMember(source.SrcReadInt(p + mess::kAuthor, 2) - 1)) {
      status.BoardStoppedAtMember(BoardKind::kMessages, board, k);
      store.Close();
      text.Close();
      source.SrcFile.Close();
      return;
    }
    TMessage message;
    message.Deleted = source.SrcReadInt(p + mess::kDeleteMark, 2) == mess::kDeletedValue;
    message.Number = source.SrcReadInt(p + mess::kNumber, 2);
    message.ID = CutBytes(source.CurMember.ID, 8);
    message.Handle = CutBytes(source.CurMember.Handle, 14);
    message.Date = platform::StrToDateTime(source.SrcReadStr(p + mess::kDateText));

    const int32_t reply_to = source.SrcReadInt(p + mess::kReplyTo, 2);
    AnsiString title = source.SrcReadStr(p + mess::kTitle);
    if (reply_to > 0) title = "Re:" + IntToStr(reply_to) + ")" + title;
    message.Title = CutBytes(title, 60);

    const int64_t start = int64_t{source.SrcReadInt(p + mess::kTextPos, 4)} + mess::kTextSkip;
    int64_t end = source.SrcReadInt(p + mess::kSize + mess::kTextPos, 4);
    if (end <= 0) end = text.SizeInBytes();
    message.Text = ReadText(text, start, end, k, message.Number);

    status.MessageStored(message.Number, message.ID, message.Title);
    host.ProcessMessages();
    store.Write(message);
  }
  store.Close();
  text.Close();
  source.SrcFile.Close();
}
