/*
 * Counts what a run converts by listening to it. Watch wraps the conversion steps in SummarySteps,
 * which tells the RunSummary what step is running before it hands the call on; Log reads each log
 * line in the light of that step, and Written takes notes and deleted messages from the bytes that
 * go to disk. After a list step the boards in the form's state that will not be converted are
 * sorted by reason, and after the member step its totals are worked out. SummaryText turns the
 * collected RunCounts into the text for the operator.
 */
#include "cli/run_summary.h"

#include <cstdio>

#include "app/main_form.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/disk.h"
#include "platform/message_format.h"
#include "platform/translate.h"

using platform::Ansi;
using platform::Format;

namespace {

// The size test comes first, as the subtraction would wrap for a tail longer than the text.
bool EndsWith(const AnsiString& text, const AnsiString& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// compare stops at the end of the text, so one shorter than head is simply unequal.
bool StartsWith(const AnsiString& text, const AnsiString& head) { return text.compare(0, head.size(), head) == 0; }

// The run's own texts that the summary reads.
struct Texts {
  // Log compares these with the run's log lines byte for byte in code page 932. If a text is
  // changed where the run logs it, it has to change here too, or its count stays at zero without
  // any error.
  AnsiString file = Ansi("ﾌｧｲﾙ");
  AnsiString missing = Ansi("は存在しない様子です。");
  AnsiString start = Ansi("の処理を開始します。");
  AnsiString no_member = Ansi("IDS.BBSファイルがねぇから変換中止ね");
  AnsiString member_limit = Ansi("メンバー数を超えました");
  AnsiString id = "ID    =";
  AnsiString file_list_missing = Ansi("が見つからないっすよ");
  AnsiString bad_name_head = Ansi("ﾌｫﾙﾀﾞ名");
  AnsiString bad_name_tail = Ansi("は使用できないため変換しません");
  AnsiString copying = Ansi("にリネームしてコピー中");
  AnsiString as = Ansi("を") + "\r\n";
  AnsiString copied = Ansi("コピーしました。");
  AnsiString not_copied = Ansi("コピーできませんでした。");
  AnsiString flagged = Ansi("コピーできませんでした。(削除ファイルにしました)");
  AnsiString no_copy = Ansi("削除ファイルはコピーしません。");
  AnsiString reserve = Ansi("予備");
  AnsiString level_head = Ansi("ﾚﾍﾞﾙが");
  AnsiString level_tail = Ansi("以下 ");
  AnsiString dropped_label = Ansi("削除会員");
  // With ".txt" added these name the note files for fields cut short; dropped_label names the one
  // for members left out by a filter.
  std::vector<AnsiString> cut_labels = {Ansi("ﾊﾟｽﾜｰﾄﾞ"), Ansi("住所"), Ansi("趣味"), Ansi("メモ")};
};

const Texts& T() {
  static const Texts texts;
  return texts;
}

std::string U(const AnsiString& text) { return platform::Cp932ToUtf8(text); }

// The text between head and tail of a line known to hold both.
AnsiString Between(const AnsiString& line, size_t head, size_t tail) {
  // head and tail are lengths in bytes, and together they must not exceed the line's size, or the
  // unsigned subtraction wraps.
  return line.substr(head, line.size() - head - tail);
}

// "#3 NAME Title" of a board, in UTF-8.
std::string BoardLabel(int n, const TBoardRec& r) {
  std::string label = "#";
  label += std::to_string(n);
  label += ' ';
  label += U(r.Name);
  label += ' ';
  label += U(r.Title);
  return label;
}

}  // namespace

// Tells the summary which step runs, then hands the call on.
class SummarySteps : public ConversionSteps {
 public:
  SummarySteps(std::unique_ptr<ConversionSteps> steps, RunSummary& summary, TForm1& form)
      : steps_(std::move(steps)), summary_(summary), form_(form) {}

  void IDsConv() override {
    summary_.StepStarts(RunSummary::Step::kMembers, 0, {});
    // MemberStepEnded runs on both ways out, because Log and Written only feed the single counts
    // and the totals are made there. The error then goes on to the caller unchanged.
    try {
      steps_->IDsConv();
    } catch (...) {
      summary_.MemberStepEnded();  // the members read before the error
      throw;
    }
    summary_.MemberStepEnded();
  }
  void SaveUserDat(const AnsiString& folder) override {
    // Under kNone Log ignores every line, so nothing logged while saving can be taken for a
    // converted member.
    summary_.StepStarts(RunSummary::Step::kNone, 0, {});
    steps_->SaveUserDat(folder);
  }
  bool MESBLconv(const AnsiString& folder) override {
    // Until this is set Watches accepts no message index, so it has to happen before the boards
    // are converted.
    summary_.mes_dir_ = form_.State.MesDir;
    summary_.StepStarts(RunSummary::Step::kMessageList, 0, {});
    const bool opened = steps_->MESBLconv(folder);
    summary_.MessageListRead(form_, opened);
    return opened;
  }
  void MESconv(int board, const AnsiString& folder) override {
    // Message board n is held at index n - 1, whereas file board n is held at index n (see FConv
    // and FileListRead).
    summary_.StepStarts(RunSummary::Step::kMessages, board, form_.State.Boards.MesBoards[board - 1].Title);
    steps_->MESconv(board, folder);
  }
  void MBoardM(const AnsiString& folder) override {
    summary_.StepStarts(RunSummary::Step::kNone, 0, {});
    steps_->MBoardM(folder);
  }
  void FbsRead(const AnsiString& folder) override {
    summary_.StepStarts(RunSummary::Step::kFileList, 0, {});
    steps_->FbsRead(folder);
    summary_.FileListRead(form_);
  }
  void FConv(int board, const AnsiString& folder) override {
    summary_.StepStarts(RunSummary::Step::kFiles, board, form_.State.Boards.FileBoards[board].Title);
    steps_->FConv(board, folder);
  }
  void SaveFBoardsDat() override {
    summary_.StepStarts(RunSummary::Step::kNone, 0, {});
    steps_->SaveFBoardsDat();
  }

 private:
  std::unique_ptr<ConversionSteps> steps_;
  RunSummary& summary_;
  TForm1& form_;
};

RunSummary::RunSummary(Settings settings) : settings_(std::move(settings)) {
  note_labels_ = T().cut_labels;
  note_labels_.push_back(T().dropped_label);
}

// The returned steps own the wrapped ones but only refer to this summary and the form, so both
// must outlive them.
std::unique_ptr<ConversionSteps> RunSummary::Watch(std::unique_ptr<ConversionSteps> steps, TForm1& form) {
  return std::make_unique<SummarySteps>(std::move(steps), *this, form);
}

// Sets the context in which Log reads the lines that follow. The run flags of the boards are set
// at the list steps rather than at the board steps, so a run whose list is missing still gets its
// lines in the summary.
void RunSummary::StepStarts(Step step, int board, const AnsiString& title) {
  step_ = step;
  board_ = board;
  board_title_ = U(title);
  if (step == Step::kMembers) counts_.members.run = true;
  if (step == Step::kMessageList) counts_.message_boards.run = true;
  if (step == Step::kFileList) counts_.file_boards.run = true;
}

void RunSummary::MemberStepEnded() {
  MemberCounts& m = counts_.members;
  // Members read are not counted as such; they are the sum of the three outcomes, converted from
  // Log and dropped from Written.
  m.read = m.converted + m.dropped_level + m.dropped_date;
  // Only the limit line says that records were left unread. The size test keeps zero out of the
  // division.
  if (m.limit_reached && settings_.ids_record_size > 0) {
    const int64_t size = platform::CurrentDisk().Stat(settings_.ids_path).size;
    // Rounded up, so a partial last record counts as one: 250 bytes at 100 a record make 3. With
    // 2100 records in the file and 2000 read, 100 are over the limit.
    const int64_t records = (size + settings_.ids_record_size - 1) / settings_.ids_record_size;
    m.over_limit = records > m.read ? records - m.read : 0;
  }
  step_ = Step::kNone;
}

void RunSummary::MessageListRead(const TForm1& form, bool opened) {
  step_ = Step::kNone;
  // A list that did not open gives no boards to sort, and the counts stay as they are.
  if (!opened) return;
  BoardCounts& b = counts_.message_boards;
  for (int n = 1; n <= 99; ++n) {
    const TBoardRec& r = form.State.Boards.MesBoards[n - 1];
    if (r.Visible) continue;
    // The record the list step makes for a board past the end of the list.
    AnsiString vacant_name = "M";
    vacant_name += platform::IntToStr(n);
    // All five fields must match, since a real board may share some of them; for board 7 the name
    // is M7. This is tested first because such a record would otherwise be counted as invisible.
    const bool vacant = r.Name == vacant_name && r.Title == T().reserve && r.ReadLevel == 9 && r.WriteLevel == 9 &&
                        r.SigOp == "SYSOP";
    if (vacant) {
      ++b.vacant;
    } else if (!r.Name.empty() && r.Name[0] == '#') {
      // The name decides before the levels do: a board whose name begins with "#" is reserved
      // whatever its levels are.
      ++b.reserved;
      b.left_out.push_back(Format(_("%s (reserved: its name begins with \"#\")"), BoardLabel(n, r)));
    } else {
      ++b.invisible;
      b.left_out.push_back(Format(_("%s (invisible: read and write level 9 or more)"), BoardLabel(n, r)));
    }
  }
}

void RunSummary::FileListRead(const TForm1& form) {
  step_ = Step::kNone;
  BoardCounts& b = counts_.file_boards;
  // FbsRead returns nothing, so a missing list is known only from the line that Log read while the
  // step ran.
  if (!b.list_missing.empty()) return;
  for (int n = 1; n <= 99; ++n) {
    const TBoardRec& r = form.State.Boards.FileBoards[n];
    if (r.Visible) continue;
    if (r.ReadLevel >= 9 || r.WriteLevel >= 9) {
      ++b.invisible;
      b.left_out.push_back(Format(_("%s (invisible: read or write level 9 or more)"), BoardLabel(n, r)));
      continue;
    }
    // Log has already counted the boards with an unusable name as their lines came, so here they
    // are only kept out of the vacant count.
    bool bad = false;
    for (const AnsiString& name : bad_names_) bad = bad || name == r.Name;
    if (!bad) ++b.vacant;
  }
}

void RunSummary::LeftBehind(std::string what) {
  // Only the first kLeftBehindKept texts are kept, which bounds the memory a run with many
  // failures takes; the count below includes the rest.
  if (counts_.left_behind.size() < RunCounts::kLeftBehindKept) counts_.left_behind.push_back(std::move(what));
  ++counts_.left_behind_count;
}

// Recognises a line by the current step and its fixed texts, and updates the counts. Returns the
// lines that tell of something missing, stopped or not converted, and nothing for routine ones. A
// failed copy returns two lines, since the failure itself names no file.
std::vector<AnsiString> RunSummary::Log(const AnsiString& text) {
  const Texts& t = T();
  switch (step_) {
    case Step::kNone:
      return {};
    case Step::kMembers:
      // A line that begins with the ID stands for one converted member. Dropped members are
      // counted in Written, from their notes.
      if (StartsWith(text, t.id)) ++counts_.members.converted;
      if (text == t.member_limit) {
        counts_.members.limit_reached = true;
        return {text};
      }
      return {};
    case Step::kMessageList:
      if (StartsWith(text, t.file) && EndsWith(text, t.missing)) {
        counts_.message_boards.list_missing = U(Between(text, t.file.size(), t.missing.size()));
        return {text};
      }
      return {};
    case Step::kFileList:
      if (EndsWith(text, t.file_list_missing)) {
        counts_.file_boards.list_missing = U(text.substr(0, text.size() - t.file_list_missing.size()));
        return {text};
      }
      if (StartsWith(text, t.bad_name_head) && EndsWith(text, t.bad_name_tail)) {
        const AnsiString name = Between(text, t.bad_name_head.size(), t.bad_name_tail.size());
        bad_names_.push_back(name);
        ++counts_.file_boards.bad_name;
        LeftBehind(Format(_("file board %s: its folder name cannot be used, the board was not converted"), U(name)));
        return {text};
      }
      return {};
    case Step::kMessages:
    case Step::kFiles:
      break;
  }

  BoardCounts& boards = Boards();
  if (StartsWith(text, t.file) && EndsWith(text, t.missing)) {
    boards.missing.push_back(U(Between(text, t.file.size(), t.missing.size())));
    return {text};
  }
  if (StartsWith(text, t.file) && EndsWith(text, t.start)) {
    // Counted as the board starts, before it is known whether the board gets to its end.
    ++boards.converted;
    return {};
  }
  if (text == t.no_member) {
    // The board was counted as converted when it started, so it is moved to stopped and does not
    // appear in both counts.
    --boards.converted;
    ++boards.stopped;
    LeftBehind(Format(step_ == Step::kMessages
                          ? _("message board #%d %s: stopped at a member that IDS.BBS does not hold; the rest of "
                              "the board was not converted")
                          : _("file board #%d %s: stopped at a member that IDS.BBS does not hold; the rest of the "
                              "board was not converted"),
                      board_, board_title_));
    return {text};
  }
  if (step_ == Step::kMessages) {
    // A line that begins with "#" counts as one stored message.
    if (!text.empty() && text[0] == '#') ++counts_.messages.stored;
    return {};
  }

  FileCounts& f = counts_.files;
  if (EndsWith(text, t.copying)) {
    // A copy is logged in two lines, the intended copy and then its outcome. The first is held
    // here because the outcome line does not say which file it is about.
    pending_copy_ = text;
    const size_t as = text.find(t.as);
    // The source is the part before the first "を" that is followed by a line break. One ending in
    // ".BIN" is an upload and makes an entry; another one is a description and adds none.
    pending_upload_ = as != AnsiString::npos && EndsWith(text.substr(0, as), ".BIN");
    if (pending_upload_) ++f.entries;
    return {};
  }
  if (text == t.no_copy) {
    // No copying line leads up to this one, so the entry is counted here, both as stored and as
    // marked deleted.
    ++f.entries;
    ++f.flagged;
    return {};
  }
  // The copying line reads "ﾌｧｲﾙ<source>を\r\n<target>にリネームしてコピー中".
  auto copy_names = [&] {
    // Gives "source -> target", or the held line as it is when the fixed texts are not found in
    // it.
    const size_t as = pending_copy_.find(t.as);
    if (!StartsWith(pending_copy_, t.file) || as == AnsiString::npos) return U(pending_copy_);
    const size_t target = as + t.as.size();
    return U(pending_copy_.substr(t.file.size(), as - t.file.size())) + " -> " +
           U(pending_copy_.substr(target, pending_copy_.size() - target - t.copying.size()));
  };
  if (text == t.copied) {
    // pending_upload_ still tells of the latest copying line, so this relies on each outcome being
    // logged before the next copy is announced.
    ++(pending_upload_ ? f.copied : f.descriptions_copied);
    return {};
  }
  if (text == t.flagged) {
    // The entry was counted at its copying line; here it only becomes one marked deleted.
    ++f.not_copied;
    ++f.flagged;
    LeftBehind(Format(_("upload not copied (entry marked deleted): %s"), copy_names()));
    return {pending_copy_, text};
  }
  if (text == t.not_copied) {
    ++f.descriptions_not_copied;
    LeftBehind(Format(_("description not copied: %s"), copy_names()));
    return {pending_copy_, text};
  }
  return {};
}

// Picks the writes that Written has to see: message indexes and the note files.
bool RunSummary::Watches(const AnsiString& path) const {
  // The nine bytes after the folder are five of any kind and then ".IDX".
  if (!mes_dir_.empty() && path.size() == mes_dir_.size() + 9 && StartsWith(path, mes_dir_) && EndsWith(path, ".IDX"))
    return true;
  if (!StartsWith(path, settings_.notes_folder)) return false;
  // The sizes are compared too, so a longer file name that merely begins with a label does not
  // pass.
  for (const AnsiString& label : note_labels_)
    if (path.size() == settings_.notes_folder.size() + label.size() + 4 &&
        path.compare(settings_.notes_folder.size(), label.size(), label) == 0 && EndsWith(path, ".txt"))
      return true;
  return false;
}

// Expects only paths that Watches accepts: whatever does not end in ".IDX" is taken for a note,
// and the length of the notes folder is cut off its path unchecked.
void RunSummary::Written(const AnsiString& path, int64_t offset, const void* data, int64_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (EndsWith(path, ".IDX")) {
    // Index records are 112 bytes, written whole; the first byte marks one deleted. An
    // empty write at 0 says the index was emptied (the board started afresh).
    constexpr int64_t kRecord = 112;
    // Record numbers are kept for each index instead of a plain counter, because a record can be
    // written again: a second write with the mark counts once, and one without it takes the mark
    // back.
    std::set<int64_t>& deleted = deleted_records_[path];
    // This index's old share is taken off the total and its new one added after the loop, which
    // leaves the other indexes' shares alone.
    counts_.messages.deleted -= static_cast<int64_t>(deleted.size());
    if (offset == 0 && length == 0) deleted.clear();
    // Starts at the first record boundary at or after offset: 100 gives (100 + 111) / 112 * 112 =
    // 112, the start of record 1. So only first bytes that lie within this write are looked at.
    for (int64_t at = (offset + kRecord - 1) / kRecord * kRecord; at < offset + length; at += kRecord) {
      if (bytes[at - offset] != 0)
        deleted.insert(at / kRecord);
      else
        deleted.erase(at / kRecord);
    }
    counts_.messages.deleted += static_cast<int64_t>(deleted.size());
    return;
  }
  // A note is one line, written whole.
  if (length < 2 || bytes[length - 2] != '\r' || bytes[length - 1] != '\n') return;
  const AnsiString file = path.substr(settings_.notes_folder.size());
  if (file == T().dropped_label + ".txt") {
    const AnsiString line(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    // The reason for the drop is read from the note's line. With a level filter of 3 it has to
    // hold ":ﾚﾍﾞﾙが3以下 "; a line without that text, or a run without the level filter, counts as
    // dropped by date.
    const bool by_level = settings_.level_filter &&
                          line.find(":" + T().level_head + settings_.level_text + T().level_tail) != AnsiString::npos;
    ++(by_level ? counts_.members.dropped_level : counts_.members.dropped_date);
    return;
  }
  const std::string name = U(file);
  for (MemberCounts::Note& note : counts_.members.notes)
    if (note.file == name) {
      ++note.lines;
      return;
    }
  counts_.members.notes.push_back({name, 1});
}

namespace {

// Shows the first limit items and counts the rest: 23 items with a limit of 20 end in "and 3
// more". A limit equal to the size shows them all.
std::string Join(const std::vector<std::string>& items, size_t limit) {
  std::string out;
  for (size_t i = 0; i < items.size() && i < limit; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > limit) out = Format(_("%s, and %d more"), out, items.size() - limit);
  return out;
}

void Boards(std::string& out, bool files, const BoardCounts& b) {
  // Without the list there are no boards to tell of, so this one line replaces the counts.
  if (!b.list_missing.empty()) {
    out += "  ";
    out += Format(files ? _("file boards: none, the list %s was not found")
                        : _("message boards: none, the list %s was not found"),
                  b.list_missing);
    out += "\n";
    return;
  }
  const int64_t missing = static_cast<int64_t>(b.missing.size());
  out += "  ";
  if (files)
    out += Format(_("file boards: %d converted; left out by the rules: %d invisible, %d vacant, %d with a folder "
                    "name that cannot be used; %d whose files were missing; %d stopped at a member lookup"),
                  b.converted, b.invisible, b.vacant, b.bad_name, missing, b.stopped);
  else
    out += Format(_("message boards: %d converted; left out by the rules: %d invisible, %d vacant, %d reserved "
                    "(\"#\"); %d whose files were missing; %d stopped at a member lookup"),
                  b.converted, b.invisible, b.vacant, b.reserved, missing, b.stopped);
  out += "\n";
  if (!b.left_out.empty()) out += "    " + Format(_("left out: %s"), Join(b.left_out, 20)) + "\n";
  if (!b.missing.empty()) out += "    " + Format(_("missing: %s"), Join(b.missing, 20)) + "\n";
}

// How a run ended, by its exit status.
const char* StatusText(int exit_status) {
  // Indexed by exit status. N_ only marks the texts for translation; they are translated when one
  // is picked, as the table is filled once.
  static const char* const kStatus[] = {N_("completed"), N_("an error ended the run"), N_("bad usage"),
                                        N_("aborted at a folder failure"),
                                        N_("completed, but something of the source did not arrive")};
  if (exit_status >= 0 && exit_status <= 4) return _(kStatus[exit_status]);
  // 128 plus the signal's number, as shells report it: SIGINT is 2 and SIGTERM 15.
  if (exit_status == 130) return _("interrupted (Ctrl-C) after the current record");
  if (exit_status == 143) return _("stopped by a termination request after the current record");
  return "";
}

}  // namespace

// Steps that did not run are left out altogether, rather than shown with zeros.
std::string SummaryText(const RunCounts& c, int exit_status, double seconds, bool dry_run, const std::string& journal) {
  std::string out = "orvane2pellux-cli: ";
  out += dry_run ? _("summary of a dry run (nothing was written)") : _("summary");
  out += "\n";
  if (c.members.run) {
    const MemberCounts& m = c.members;
    out += "  " +
           Format(_("members: %d read, %d converted, %d dropped by the level filter, %d dropped by the date filter, "
                    "%d beyond the limit of 2000"),
                  m.read, m.converted, m.dropped_level, m.dropped_date, m.over_limit) +
           "\n";
    if (!m.notes.empty()) {
      std::vector<std::string> notes;
      for (const MemberCounts::Note& note : m.notes) notes.push_back(note.file + " " + std::to_string(note.lines));
      out += "    " + Format(_("fields cut into notes: %s"), Join(notes, notes.size())) + "\n";
    }
  }
  if (c.message_boards.run) {
    Boards(out, false, c.message_boards);
    out += "  " + Format(_("messages: %d stored, %d of them marked deleted"), c.messages.stored, c.messages.deleted) +
           "\n";
  }
  if (c.file_boards.run) {
    Boards(out, true, c.file_boards);
    const FileCounts& f = c.files;
    out += "  " +
           Format(_("file entries: %d stored, %d of them marked deleted; uploads: %d copied, %d not copied; "
                    "descriptions: %d copied, %d not copied"),
                  f.entries, f.flagged, f.copied, f.not_copied, f.descriptions_copied, f.descriptions_not_copied) +
           "\n";
  }
  if (c.left_behind_count > 0) {
    out += "  " + Format(_("not converted (%d):"), c.left_behind_count) + "\n";
    // The remainder comes from left_behind_count and not from the list, which may have stopped
    // growing: 75 texts give 20 lines and "and 55 more".
    const size_t shown = 20;
    for (size_t i = 0; i < c.left_behind.size() && i < shown; ++i) out += "    " + c.left_behind[i] + "\n";
    if (c.left_behind_count > static_cast<int64_t>(shown))
      out += "    " +
             Format(_("and %d more (all in the log; --report keeps %d)"),
                    c.left_behind_count - static_cast<int64_t>(shown), RunCounts::kLeftBehindKept) +
             "\n";
  }
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
  out += "  " + Format(_("elapsed: %s s"), elapsed) + "\n";
  if (dry_run)
    out += "  " + std::string(_("dry run: no file, folder or note was written and no journal is kept")) + "\n";
  else if (!journal.empty())
    out += "  " + Format(_("journal: %s"), journal) + "\n";
  // A status without a text of its own still shows its number, followed by nothing.
  out += "  " + Format(_("exit status %d: %s"), exit_status, StatusText(exit_status)) + "\n";
  return out;
}
