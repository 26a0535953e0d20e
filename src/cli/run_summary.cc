#include "cli/run_summary.h"

#include "cli/json_text.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/translate.h"

using platform::Ansi;

namespace {

bool EndsWith(const AnsiString& text, const AnsiString& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const AnsiString& text, const AnsiString& head) { return text.compare(0, head.size(), head) == 0; }

std::string U(const AnsiString& text) { return platform::Cp932ToUtf8(text); }

const char* KindName(BoardKind kind) { return kind == BoardKind::kFiles ? "file_board" : "message_board"; }

}  // namespace

RunSummary::RunSummary(AnsiString notes_folder) : notes_folder_(std::move(notes_folder)) {
  note_labels_ = {Ansi("ﾊﾟｽﾜｰﾄﾞ"), Ansi("住所"), Ansi("趣味"), Ansi("メモ"), Ansi("削除会員")};
}

void RunSummary::Add(LeftBehind item) {
  if (!item.by_rule) ++counts_.not_arrived;
  counts_.left_behind.push_back(std::move(item));
}

void RunSummary::StepStarting(RunStep step) {
  step_ = step;
  if (step == RunStep::kMembers) counts_.members.run = true;
  if (step == RunStep::kMessages) counts_.message_boards.run = true;
  if (step == RunStep::kFiles) counts_.file_boards.run = true;
}

void RunSummary::BoardStarting(BoardKind, int board, const AnsiString& title) {
  board_ = board;
  board_title_ = title;
  board_list_.clear();
}

// The message step's first folder is its message folder, whose indexes are watched.
void RunSummary::FolderCreating(const AnsiString& path) {
  if (step_ == RunStep::kMessages && mes_dir_.empty()) mes_dir_ = path;
}

void RunSummary::MemberKept(const TCurMember&) {
  ++counts_.members.converted;
  ++counts_.members.read;
}

void RunSummary::MemberDropped(const TCurMember&, bool by_level) {
  ++(by_level ? counts_.members.dropped_level : counts_.members.dropped_date);
  ++counts_.members.read;
}

void RunSummary::MemberTableFull() { counts_.members.limit_reached = true; }

void RunSummary::MemberBeyondLimit(int32_t record, const TCurMember* member) {
  ++counts_.members.over_limit;
  LeftBehind item;
  item.kind = "member";
  item.record = record;
  if (member) {
    item.reason = "over_limit";
    item.name = member->ID;
    item.handle = member->Handle;
    item.text = "member " + U(member->ID) + " " + U(member->Handle) + " (record " + std::to_string(record) +
                " of IDS.BBS): " + _("beyond the limit of 2000 members, not converted");
  } else {
    item.reason = "undecodable";
    item.text = std::string("record ") + std::to_string(record) + " of IDS.BBS: " +
                _("beyond the limit of 2000 members and cannot be decoded, not converted");
  }
  Add(std::move(item));
}

void RunSummary::ListMissing(BoardKind kind, const AnsiString& path) { Boards(kind).list_missing = path; }

void RunSummary::BoardListed(BoardKind kind, int board, const TBoardRec& r, bool in_list) {
  BoardCounts& b = Boards(kind);
  if (in_list) ++b.listed;
  if (r.Visible) return;
  if (kind == BoardKind::kMessages) {
    if (!in_list)
      ++b.vacant;
    else if (!r.Name.empty() && r.Name[0] == '#') {
      ++b.reserved;
      b.left_out.push_back({board, r.Name, r.Title, "reserved"});
    } else {
      ++b.invisible;
      b.left_out.push_back({board, r.Name, r.Title, "invisible"});
    }
    return;
  }
  if (bad_names_.count(board) != 0) return;
  ++b.invisible;
  b.left_out.push_back({board, r.Name, r.Title, "invisible"});
}

void RunSummary::BoardNameUnusable(int board, const AnsiString& name, const AnsiString& source,
                                   const AnsiString& target) {
  bad_names_.insert(board);
  ++counts_.file_boards.bad_name;
  LeftBehind item;
  item.kind = "file_board";
  item.reason = "unusable_name";
  item.board = board;
  item.name = name;
  item.source = source;
  item.target = target;
  item.text = "file board " + U(name) + ": " + _("its folder name cannot be used, the board was not converted");
  Add(std::move(item));
}

void RunSummary::FileListEnded() {
  BoardCounts& b = counts_.file_boards;
  b.vacant = 99 - b.listed;
}

void RunSummary::BoardFileMissing(BoardKind kind, const AnsiString& path) { Boards(kind).missing.push_back(path); }

void RunSummary::BoardFileOpened(BoardKind kind, const AnsiString& path) {
  ++Boards(kind).converted;
  board_list_ = path;
  entry_ = -1;
}

void RunSummary::BoardStoppedAtMember(BoardKind kind, int board, int64_t record) {
  BoardCounts& b = Boards(kind);
  --b.converted;
  ++b.stopped;
  LeftBehind item;
  item.kind = KindName(kind);
  item.reason = "member_missing";
  item.board = board;
  item.record = record;
  item.name = board_title_;
  item.source = board_list_;
  item.text = std::string(kind == BoardKind::kMessages ? "message board #" : "file board #") +
              std::to_string(board) + " " + U(board_title_) + ": " +
              _("stopped at a member that IDS.BBS does not hold; the rest of the board was not converted");
  Add(std::move(item));
}

void RunSummary::MessageStored(int32_t, const AnsiString&, const AnsiString&) { ++counts_.messages.stored; }

void RunSummary::EntryRead(const AnsiString&, platform::TDateTime, const AnsiString&) { ++entry_; }

void RunSummary::EntryDeleted(const AnsiString& source) {
  ++counts_.files.entries;
  ++counts_.files.flagged;
  LeftBehind item;
  item.kind = "upload";
  item.reason = "entry_deleted";
  item.by_rule = true;
  item.board = board_;
  item.record = entry_;
  item.source = source;
  item.text = std::string(_("upload not copied: ORVANE marks its entry deleted")) + ": " + U(source);
  Add(std::move(item));
}

void RunSummary::CopyStarting(CopyKind kind, const AnsiString& source, const AnsiString& target) {
  if (kind == CopyKind::kUpload) ++counts_.files.entries;
  copy_kind_ = kind;
  copy_source_ = source;
  copy_target_ = target;
}

void RunSummary::Copied(CopyKind kind) {
  FileCounts& f = counts_.files;
  if (kind == CopyKind::kUpload) {
    ++f.copied;
  } else {
    ++f.descriptions_copied;
    copied_targets_.insert(copy_target_);
  }
}

void RunSummary::NotCopied(CopyKind kind, CopyFailure failure, int os_error) {
  FileCounts& f = counts_.files;
  const bool upload = kind == CopyKind::kUpload;
  if (upload) {
    ++f.not_copied;
    ++f.flagged;
  } else {
    ++f.descriptions_not_copied;
  }
  LeftBehind item;
  item.kind = upload ? "upload" : "description";
  item.board = board_;
  item.record = entry_;
  item.source = copy_source_;
  item.target = copy_target_;
  std::string why;
  switch (failure) {
    case CopyFailure::kSourceMissing:
      item.reason = "source_missing";
      why = _("the source file is missing");
      break;
    case CopyFailure::kTargetExists:
      // A target this run wrote itself comes of two entries that share one name.
      if (copied_targets_.count(copy_target_) != 0) {
        item.reason = "duplicate_name";
        why = _("an earlier entry of the same name was copied there");
      } else {
        item.reason = "target_exists";
        why = _("the target file exists already");
      }
      break;
    case CopyFailure::kUnusableName:
      item.reason = "unusable_name";
      item.target.clear();
      why = _("its name would leave the board's folder");
      break;
    case CopyFailure::kOther:
      item.reason = "copy_failed";
      why = U(platform::OsErrorText(copy_source_, os_error));
      break;
  }
  item.text = std::string(upload ? _("upload not copied (entry marked deleted)") : _("description not copied")) +
              ", " + why + ": " + U(copy_source_);
  if (!item.target.empty()) item.text += " -> " + U(copy_target_);
  Add(std::move(item));
}

bool RunSummary::Watches(const AnsiString& path) const {
  if (!mes_dir_.empty() && path.size() == mes_dir_.size() + 9 && StartsWith(path, mes_dir_) && EndsWith(path, ".IDX"))
    return true;
  if (!StartsWith(path, notes_folder_)) return false;
  for (const AnsiString& label : note_labels_)
    if (path.size() == notes_folder_.size() + label.size() + 4 &&
        path.compare(notes_folder_.size(), label.size(), label) == 0 && EndsWith(path, ".txt"))
      return true;
  return false;
}

void RunSummary::Written(const AnsiString& path, int64_t offset, const void* data, int64_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (EndsWith(path, ".IDX")) {
    // Index records are 112 bytes, written whole; the first byte marks one deleted. An
    // empty write at 0 says the index was emptied (the board started afresh).
    constexpr int64_t kRecord = 112;
    std::set<int64_t>& deleted = deleted_records_[path];
    counts_.messages.deleted -= static_cast<int64_t>(deleted.size());
    if (offset == 0 && length == 0) deleted.clear();
    for (int64_t at = (offset + kRecord - 1) / kRecord * kRecord; at < offset + length; at += kRecord) {
      if (bytes[at - offset] != 0)
        deleted.insert(at / kRecord);
      else
        deleted.erase(at / kRecord);
    }
    counts_.messages.deleted += static_cast<int64_t>(deleted.size());
    return;
  }
  // A note is one line, written whole; the drop notes are counted by their event.
  if (length < 2 || bytes[length - 2] != '\r' || bytes[length - 1] != '\n') return;
  const AnsiString file = path.substr(notes_folder_.size());
  if (file == note_labels_.back() + ".txt") return;
  const std::string name = U(file);
  for (MemberCounts::Note& note : counts_.members.notes)
    if (note.file == name) {
      ++note.lines;
      return;
    }
  counts_.members.notes.push_back({name, 1});
}

namespace {

std::string N(int64_t n) { return std::to_string(n); }

std::string Join(const std::vector<std::string>& items, size_t limit) {
  std::string out;
  for (size_t i = 0; i < items.size() && i < limit; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > limit) out += ", and " + N(static_cast<int64_t>(items.size() - limit)) + " more";
  return out;
}

void Boards(std::string& out, const char* what, const BoardCounts& b) {
  out += std::string("  ") + what + ": ";
  if (!b.list_missing.empty()) {
    out += "none, the list " + U(b.list_missing) + " was not found\n";
    return;
  }
  const bool files = what[0] == 'f';
  out += N(b.converted) + " converted; left out by the rules: " + N(b.invisible) + " invisible, " + N(b.vacant) +
         " vacant";
  if (!files) out += ", " + N(b.reserved) + " reserved (\"#\")";
  if (files) out += ", " + N(b.bad_name) + " with a folder name that cannot be used";
  out += "; " + N(static_cast<int64_t>(b.missing.size())) + " whose files were missing; " + N(b.stopped) +
         " stopped at a member lookup\n";
  std::vector<std::string> left_out;
  for (const LeftOutBoard& l : b.left_out) {
    std::string label = "#" + N(l.board) + " " + U(l.name) + " " + U(l.title);
    if (l.reason[0] == 'r')
      label += " (reserved: its name begins with \"#\")";
    else
      label += files ? " (invisible: read or write level 9 or more)" : " (invisible: read and write level 9 or more)";
    left_out.push_back(label);
  }
  if (!left_out.empty()) out += "    left out: " + Join(left_out, 20) + "\n";
  std::vector<std::string> missing;
  for (const AnsiString& path : b.missing) missing.push_back(U(path));
  if (!missing.empty()) out += "    missing: " + Join(missing, 20) + "\n";
}

}  // namespace

std::string SummaryText(const RunCounts& c, int exit_status, double seconds, bool dry_run, const std::string& journal) {
  std::string out = "orvane2pellux-cli: summary";
  out += dry_run ? " of a dry run (nothing was written)\n" : "\n";
  if (c.members.run) {
    const MemberCounts& m = c.members;
    out += "  members: " + N(m.read) + " read, " + N(m.converted) + " converted, " + N(m.dropped_level) +
           " dropped by the level filter, " + N(m.dropped_date) + " dropped by the date filter, " + N(m.over_limit) +
           " beyond the limit of 2000\n";
    if (!m.notes.empty()) {
      std::vector<std::string> notes;
      for (const MemberCounts::Note& note : m.notes) notes.push_back(note.file + " " + N(note.lines));
      out += "    fields cut into notes: " + Join(notes, notes.size()) + "\n";
    }
  }
  if (c.message_boards.run) {
    Boards(out, "message boards", c.message_boards);
    out += "  messages: " + N(c.messages.stored) + " stored, " + N(c.messages.deleted) + " of them marked deleted\n";
  }
  if (c.file_boards.run) {
    Boards(out, "file boards", c.file_boards);
    const FileCounts& f = c.files;
    out += "  file entries: " + N(f.entries) + " stored, " + N(f.flagged) +
           " of them marked deleted; uploads: " + N(f.copied) + " copied, " + N(f.not_copied) +
           " not copied; descriptions: " + N(f.descriptions_copied) + " copied, " + N(f.descriptions_not_copied) +
           " not copied\n";
  }
  if (c.not_arrived > 0) {
    out += "  not converted (" + N(c.not_arrived) + "):\n";
    const int64_t shown = 20;
    int64_t listed = 0;
    for (const LeftBehind& item : c.left_behind) {
      if (item.by_rule) continue;
      if (listed++ == shown) break;
      out += "    " + item.text + "\n";
    }
    if (c.not_arrived > shown)
      out += "    " + std::string(_("and")) + " " + N(c.not_arrived - shown) + " " +
             _("more (every one of them in --report's left_behind)") + "\n";
  }
  out += "  elapsed: " + json::Fixed(seconds, 1) + " s\n";
  if (dry_run)
    out += "  dry run: no file, folder or note was written and no journal is kept\n";
  else if (!journal.empty())
    out += "  journal: " + journal + "\n";
  static const char* const kStatus[] = {"completed", "an error ended the run", "bad usage",
                                        "aborted at a folder failure",
                                        "completed, but something of the source did not arrive"};
  const char* status = exit_status >= 0 && exit_status <= 4 ? kStatus[exit_status]
                       : exit_status == 130                 ? "interrupted (Ctrl-C) after the current record"
                       : exit_status == 143                 ? "stopped by a termination request after the current record"
                                                            : "";
  out += "  exit status " + N(exit_status) + ": " + status + "\n";
  return out;
}
