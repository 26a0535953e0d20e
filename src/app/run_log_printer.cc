/*
 * Turns run events into log lines in the ANSI code page and hands each to the host at once. Short
 * lines are joined from the fixed texts in T(); those logged per member, message or entry are
 * built in line_, one buffer that each method overwrites, so a line must be logged before the next
 * is started. Events without an override here, such as dropped members and record counts, keep the
 * base class's empty bodies and log nothing.
 */
#include "app/run_log_printer.h"

#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"

using platform::Ansi;
using platform::IntToStr;

namespace {

// The log's fixed texts, converted once.
struct Texts {
  AnsiString file = Ansi("ﾌｧｲﾙ");
  AnsiString missing = Ansi("は存在しない様子です。");
  AnsiString start = Ansi("の処理を開始します。");
  AnsiString file_list_missing = Ansi("が見つからないっすよ");
  AnsiString file_list_start = Ansi("を開いて処理を開始します");
  AnsiString visible = Ansi(" 可視");
  AnsiString hidden = Ansi(" 不可視");
  AnsiString bad_name_head = Ansi("ﾌｫﾙﾀﾞ名");
  AnsiString bad_name_tail = Ansi("は使用できないため変換しません");
  AnsiString folder = Ansi("ﾌｫﾙﾀﾞ");
  AnsiString making = Ansi("を作ります");
  AnsiString board_start = Ansi("のコンバート開始");
  AnsiString fboards_saving = Ansi("FBoards.Datを更新します。");
  AnsiString no_member = Ansi("IDS.BBSファイルがねぇから変換中止ね");
  AnsiString table_full = Ansi("メンバー数を超えました");
  AnsiString index_creating = Ansi("を作製します(^^)/");
  // Carries a line break, so the copy announcement goes out in one call but shows the source and
  // the target on separate lines.
  AnsiString as = Ansi("を") + "\r\n";
  AnsiString copying = Ansi("にリネームしてコピー中");
  AnsiString copied = Ansi("コピーしました。");
  AnsiString not_copied = Ansi("コピーできませんでした。");
  AnsiString flagged = Ansi("コピーできませんでした。(削除ファイルにしました)");
  AnsiString no_copy = Ansi("削除ファイルはコピーしません。");

  // A kept member's trace.
  AnsiString id = Ansi("ID    =");
  AnsiString handle = Ansi("HANDLE=");
  AnsiString memo = Ansi("MEMO  =");
  AnsiString hobby = Ansi("趣味　=");
  AnsiString address = Ansi("住所  =");
  AnsiString phone = Ansi("電話  =");
  // A fixed text with a fixed number of asterisks: neither the password nor its length reaches the
  // log.
  AnsiString password = Ansi("ﾊﾟｽﾜｰﾄﾞ =********");
  AnsiString birthday = Ansi("誕生日  =");
  AnsiString level = Ansi("ﾚﾍﾞﾙ    =");
  AnsiString last_login = Ansi("最終ﾛｸﾞｲﾝ =");
  AnsiString last_news = Ansi("最終NEWS  =");
  AnsiString last_file_news = Ansi("最終FILENEWS =");
  AnsiString sign_on = Ansi("SIGNON =");
  AnsiString bell_on = Ansi("電報ベル =鳴らす");
  AnsiString bell_off = Ansi("電報ベル =鳴らさない");
  AnsiString tens1 = "00000000001111111111222222222233333333334444444444";
  AnsiString tens2 = "55555555556666666666777777777788888888889999999999";
  AnsiString units = "01234567890123456789012345678901234567890123456789";
};

// Built on the first call, not at program start, so the conversions run once and only when
// something is logged.
const Texts& T() {
  static const Texts texts;
  return texts;
}

}  // namespace

void RunLogPrinter::FolderCreating(const AnsiString& path) { log_.AllTracePuts(T().folder + path + T().making); }

void RunLogPrinter::BoardStarting(BoardKind, int, const AnsiString& title) {
  log_.AllTracePuts(title + T().board_start);
}

void RunLogPrinter::FileBoardsSaving() { log_.AllTracePuts(T().fboards_saving); }

// The 20 lines of a kept member, each built in the reused line.
void RunLogPrinter::MemberKept(const TCurMember& m) {
  // Binds the texts once for the whole trace. The order of the calls below is the order of the
  // lines in the log.
  const Texts& t = T();
  Put(t.id, m.ID);
  Put(t.handle, m.Handle);
  Put(t.memo, m.Memo);
  Put(t.hobby, m.Hobby);
  Put(t.address, m.Address);
  Put(t.phone, m.Phone);
  log_.AllTracePuts(t.password);
  Put(t.birthday, m.Birthday);
  line_.assign(t.level);
  platform::AppendInt(line_, m.Level);
  log_.AllTracePuts(line_);
  PutDate(t.last_login, m.LastLogin);
  PutDate(t.last_news, m.LastNews);
  PutDate(t.last_file_news, m.LastFileNews);
  PutDate(t.sign_on, m.SignOn);
  log_.AllTracePuts(m.TelegramBell ? t.bell_on : t.bell_off);
  log_.AllTracePuts(t.tens1);
  log_.AllTracePuts(t.units);
  // Sets the length to 50 before the loop writes by index; the loop then marks flags 0 to 49. The
  // two ruler lines above are read downwards: flag 7 stands under 0 and 7.
  line_.assign(50, '=');
  for (int k = 0; k < 50; ++k) line_[k] = m.Flags[k] ? '*' : '=';
  log_.AllTracePuts(line_);
  log_.AllTracePuts(t.tens2);
  log_.AllTracePuts(t.units);
  // The second half, flags 50 to 99. Flag 73 lands at k = 23, under the 7 of tens2 and the 3 of
  // units.
  line_.assign(50, '=');
  for (int k = 0; k < 50; ++k) line_[k] = m.Flags[50 + k] ? '*' : '=';
  log_.AllTracePuts(line_);
}

// Assigning and appending lets line_ keep its storage from line to line. Neither argument may be
// line_ itself, since the first assignment would overwrite it.
void RunLogPrinter::Put(const AnsiString& head, const AnsiString& tail) {
  line_.assign(head);
  line_ += tail;
  log_.AllTracePuts(line_);
}

void RunLogPrinter::PutDate(const AnsiString& head, platform::TDateTime date) {
  line_.assign(head);
  platform::AppendDateTime(line_, date);
  log_.AllTracePuts(line_);
}

void RunLogPrinter::MemberTableFull() { log_.AllTracePuts(T().table_full); }

// The two kinds word the same event differently: for message boards the path stands between two
// texts, for file boards it comes first.
void RunLogPrinter::ListMissing(BoardKind kind, const AnsiString& path) {
  if (kind == BoardKind::kMessages)
    log_.AllTracePuts(T().file + path + T().missing);
  else
    log_.AllTracePuts(path + T().file_list_missing);
}

void RunLogPrinter::ListOpened(BoardKind kind, const AnsiString& path) {
  if (kind == BoardKind::kMessages)
    log_.AllTracePuts(T().file + path + T().start);
  else
    log_.AllTracePuts(path + T().file_list_start);
}

// "#<n>:<name> <title> R:<level> W:<level> SigOp:<sigop> 可視|不可視" for a message
// board; the file list logs no line per board.
void RunLogPrinter::BoardListed(BoardKind kind, int board, const TBoardRec& r, bool) {
  if (kind != BoardKind::kMessages) return;
  log_.AllTracePuts("#" + IntToStr(board) + ":" + r.Name + " " + r.Title + " R:" + IntToStr(r.ReadLevel) +
                    " W:" + IntToStr(r.WriteLevel) + " SigOp:" + r.SigOp + (r.Visible ? T().visible : T().hidden));
}

void RunLogPrinter::BoardNameUnusable(int, const AnsiString& name, const AnsiString&, const AnsiString&) {
  log_.AllTracePuts(T().bad_name_head + name + T().bad_name_tail);
}

// Logs an empty line, which sets the file list apart from what follows.
void RunLogPrinter::FileListEnded() { log_.AllTracePuts(AnsiString()); }

void RunLogPrinter::BoardFileMissing(BoardKind, const AnsiString& path) {
  log_.AllTracePuts(T().file + path + T().missing);
}

void RunLogPrinter::BoardFileOpened(BoardKind, const AnsiString& path) {
  log_.AllTracePuts(T().file + path + T().start);
}

void RunLogPrinter::BoardStoppedAtMember(BoardKind, int, int64_t) { log_.AllTracePuts(T().no_member); }

// "#<number> <ID> <title>", built in a buffer kept from message to message; the number
// written straight into it.
void RunLogPrinter::MessageStored(int32_t number, const AnsiString& id, const AnsiString& title) {
  // WriteDecimal takes an unsigned value, so a negative number goes through AppendInt; cast to
  // unsigned, -5 would print as 4294967291.
  if (number < 0) {
    line_.assign(1, '#');
    platform::AppendInt(line_, number);
  } else {
    // Makes room for the longest number before writing into the buffer directly, then cuts the
    // line to what was written. For 42 the digits go to positions 1 and 2, the returned end is 3
    // past the start, and the line becomes "#42".
    line_.resize(1 + platform::kMaxDecimal);
    line_[0] = '#';
    line_.resize(
        static_cast<size_t>(platform::WriteDecimal(line_.data() + 1, static_cast<uint32_t>(number)) - line_.data()));
  }
  line_ += ' ';
  line_ += id;
  line_ += ' ';
  line_ += title;
  log_.AllTracePuts(line_);
}

void RunLogPrinter::IndexCreating(const AnsiString& path) { log_.AllTracePuts(path + T().index_creating); }

// Logs two lines for an entry: the bare file name, then the date and ID.
void RunLogPrinter::EntryRead(const AnsiString& file_name, platform::TDateTime date, const AnsiString& id) {
  log_.AllTracePuts(file_name);
  line_.clear();
  platform::AppendDateTime(line_, date);
  line_ += " : ";
  line_ += id;
  log_.AllTracePuts(line_);
}

void RunLogPrinter::EntryDeleted(const AnsiString&) { log_.AllTracePuts(T().no_copy); }

void RunLogPrinter::CopyStarting(CopyKind, const AnsiString& source, const AnsiString& target) {
  line_.clear();
  line_ += T().file;
  line_ += source;
  line_ += T().as;
  line_ += target;
  line_ += T().copying;
  log_.AllTracePuts(line_);
}

void RunLogPrinter::Copied(CopyKind) { log_.AllTracePuts(T().copied); }

// A failed upload gets the text saying its entry was marked deleted; a failed description gets the
// plain one. The reason and the system's error number are not logged.
void RunLogPrinter::NotCopied(CopyKind kind, CopyFailure, int) {
  log_.AllTracePuts(kind == CopyKind::kUpload ? T().flagged : T().not_copied);
}
