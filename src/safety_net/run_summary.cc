/*
 * Keeps the running counts of a conversion and turns them into the operator's summary. The events
 * arrive in the order of the work, and several of them only set the state that later ones use: the
 * step, the current board, its list file, the entry number and the copy announced last. Whatever
 * is left behind goes through Add, which keeps the list and the count of losses in step. Deleted
 * messages and cut-field notes have no event here; they are read from the bytes that Watches lets
 * through to Written. SummaryText then works from the finished counts alone.
 */
#include "safety_net/run_summary.h"

#include "boards/pellux_files.h"
#include "members/note_files.h"
#include "messages/board_list.h"
#include "messages/mes_idx_record.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/translate.h"
#include "safety_net/json_text.h"

using platform::Ansi;
using platform::Format;

namespace {

// The size test must come first: with a text shorter than the tail the subtraction would wrap
// around, as sizes are unsigned.
bool EndsWith(const AnsiString& text, const AnsiString& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A text shorter than the head needs no test of its own, since compare takes what there is and
// finds it unequal.
bool StartsWith(const AnsiString& text, const AnsiString& head) { return text.compare(0, head.size(), head) == 0; }

std::string U(const AnsiString& text) { return platform::Cp932ToUtf8(text); }

const char* KindName(BoardKind kind) { return kind == BoardKind::kFiles ? "file_board" : "message_board"; }

}  // namespace

RunSummary::RunSummary(AnsiString notes_folder) : notes_folder_(std::move(notes_folder)) {}

// The one place that raises not_arrived, so the number always equals the items in the list without
// by_rule. The flag is read before the item is moved away.
void RunSummary::Add(LeftBehind item) {
  if (!item.by_rule) ++counts_.not_arrived;
  counts_.left_behind.push_back(std::move(item));
}

// The run flag is set at the start, so a step that finds nothing still shows up with zeros.
// FolderCreating relies on step_ to tell the message folder from others.
void RunSummary::StepStarting(RunStep step) {
  step_ = step;
  if (step == RunStep::kMembers) counts_.members.run = true;
  if (step == RunStep::kMessages) counts_.message_boards.run = true;
  if (step == RunStep::kFiles) counts_.file_boards.run = true;
}

void RunSummary::BoardStarting(BoardKind, int board, const AnsiString& title) {
  board_ = board;
  board_title_ = title;
  // BoardFileOpened sets it again; until then an item of this board must not carry the list file
  // of the board before.
  board_list_.clear();
}

// The message step's first folder is its message folder, whose indexes are watched.
void RunSummary::FolderCreating(const AnsiString& path) {
  if (step_ == RunStep::kMessages && mes_dir_.empty()) mes_dir_ = path;
}

// A member is counted as read together with its outcome, so read equals converted plus the two
// dropped counts. Members beyond the limit are not part of it.
void RunSummary::MemberKept(const TCurMember&) {
  ++counts_.members.converted;
  ++counts_.members.read;
}

void RunSummary::MemberDropped(const TCurMember&, bool by_level) {
  ++(by_level ? counts_.members.dropped_level : counts_.members.dropped_date);
  ++counts_.members.read;
}

void RunSummary::MemberTableFull() { counts_.members.limit_reached = true; }

// A null member means that the record could not be decoded: the item then has its number but no
// name or handle. Both cases count as over_limit and as not arrived.
void RunSummary::MemberBeyondLimit(int32_t record, const TCurMember* member) {
  ++counts_.members.over_limit;
  LeftBehind item;
  item.kind = "member";
  item.record = record;
  if (member) {
    item.reason = "over_limit";
    item.name = member->ID;
    item.handle = member->Handle;
    item.text = Format(_("member %s %s (record %d of IDS.BBS): beyond the limit of 2000 members, not converted"),
                       U(member->ID), U(member->Handle), record);
  } else {
    item.reason = "undecodable";
    item.text = Format(_("record %d of IDS.BBS: beyond the limit of 2000 members and cannot be decoded, not "
                         "converted"),
                       record);
  }
  Add(std::move(item));
}

void RunSummary::ListMissing(BoardKind kind, const AnsiString& path) { Boards(kind).list_missing = path; }

// Counts the boards that are not converted by rule; a visible board adds to listed at most. A
// message board without a record is vacant at once, while the vacant file boards are worked out in
// FileListEnded.
void RunSummary::BoardListed(BoardKind kind, int board, const TBoardRec& r, bool in_list) {
  BoardCounts& b = Boards(kind);
  if (in_list) ++b.listed;
  if (r.Visible) return;
  if (kind == BoardKind::kMessages) {
    if (!in_list)
      ++b.vacant;
    else if (IsReservedBoardName(r.Name)) {
      ++b.reserved;
      b.left_out.push_back({board, r.Name, r.Title, "reserved"});
    } else {
      ++b.invisible;
      b.left_out.push_back({board, r.Name, r.Title, "invisible"});
    }
    return;
  }
  // A board whose folder name was refused is already counted as bad_name and must not count as
  // invisible too. This needs BoardNameUnusable to come before BoardListed for the same board.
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
  item.text = Format(_("file board %s: its folder name cannot be used, the board was not converted"), U(name));
  Add(std::move(item));
}

void RunSummary::FileListEnded() {
  BoardCounts& b = counts_.file_boards;
  // Boards are numbered 1 to 99, so with 12 listed 87 are vacant. The result holds only once the
  // whole list has been through BoardListed.
  b.vacant = 99 - b.listed;
}

void RunSummary::BoardFileMissing(BoardKind kind, const AnsiString& path) { Boards(kind).missing.push_back(path); }

// The board counts as converted from the moment its file opens; BoardStoppedAtMember takes that
// back. The entry number starts at -1 because EntryRead raises it before use, which makes the
// first entry 0.
void RunSummary::BoardFileOpened(BoardKind kind, const AnsiString& path) {
  ++Boards(kind).converted;
  board_list_ = path;
  entry_ = -1;
}

void RunSummary::BoardStoppedAtMember(BoardKind kind, int board, int64_t record) {
  BoardCounts& b = Boards(kind);
  // Undoes the count made in BoardFileOpened, so a board is either converted or stopped, never
  // both. The event therefore has to follow the opening of that board's file.
  --b.converted;
  ++b.stopped;
  LeftBehind item;
  item.kind = KindName(kind);
  item.reason = "member_missing";
  item.board = board;
  item.record = record;
  item.name = board_title_;
  item.source = board_list_;
  item.text = Format(kind == BoardKind::kMessages
                         ? _("message board #%d %s: stopped at a member that IDS.BBS does not hold; the rest of "
                             "the board was not converted")
                         : _("file board #%d %s: stopped at a member that IDS.BBS does not hold; the rest of the "
                             "board was not converted"),
                     board, U(board_title_));
  Add(std::move(item));
}

void RunSummary::MessageStored(int32_t, const AnsiString&, const AnsiString&) { ++counts_.messages.stored; }

void RunSummary::EntryRead(const AnsiString&, platform::TDateTime, const AnsiString&) { ++entry_; }

void RunSummary::EntryDeleted(const AnsiString& source) {
  // CopyStarting is what counts an entry whose upload is to be copied; a deleted entry is counted
  // here instead. by_rule keeps it out of not_arrived.
  ++counts_.files.entries;
  ++counts_.files.flagged;
  LeftBehind item;
  item.kind = "upload";
  item.reason = "entry_deleted";
  item.by_rule = true;
  item.board = board_;
  item.record = entry_;
  item.source = source;
  item.text = Format(_("upload not copied: ORVANE marks its entry deleted: %s"), U(source));
  Add(std::move(item));
}

// Source and target are kept because Copied and NotCopied do not receive them; each must follow
// its own CopyStarting.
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
    // Remembered so that a later description with the same target is reported as duplicate_name
    // and not as target_exists.
    copied_targets_.insert(copy_target_);
  }
}

void RunSummary::NotCopied(CopyKind kind, CopyFailure failure, int os_error) {
  FileCounts& f = counts_.files;
  const bool upload = kind == CopyKind::kUpload;
  if (upload) {
    ++f.not_copied;
    // An upload that fails leaves its entry stored but marked deleted, so it counts as flagged
    // too. The entry itself was counted in CopyStarting.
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
      // With the target cleared the report gives null for it, and the text below leaves out the
      // arrow and the path.
      item.target.clear();
      why = _("its name would leave the board's folder");
      break;
    case CopyFailure::kOther:
      item.reason = "copy_failed";
      why = U(platform::OsErrorText(copy_source_, os_error));
      break;
  }
  std::string names = U(copy_source_);
  if (!item.target.empty()) names += " -> " + U(copy_target_);
  item.text =
      Format(upload ? _("upload not copied (entry marked deleted): %s") : _("description not copied: %s"), names) +
      " (" + why + ")";
  Add(std::move(item));
}

// Accepts exact names only: the length is compared along with the start and end, so a longer path
// in the same folder does not match. Until the message folder is known no index is watched.
bool RunSummary::Watches(const AnsiString& path) const {
  // A board's index: the message folder, "MES07" and the index's extension.
  static const size_t kIndexName =
      pellux_files::MessageStoreBase(1).size() + sizeof pellux_files::kMessageIndexExtension - 1;
  if (!mes_dir_.empty() && path.size() == mes_dir_.size() + kIndexName && StartsWith(path, mes_dir_) &&
      EndsWith(path, pellux_files::kMessageIndexExtension))
    return true;
  if (!StartsWith(path, notes_folder_)) return false;
  for (NoteFile note : kNoteFiles)
    if (path.size() == notes_folder_.size() + NoteFileName(note).size() &&
        path.compare(notes_folder_.size(), std::string::npos, NoteFileName(note)) == 0)
      return true;
  return false;
}

void RunSummary::Written(const AnsiString& path, int64_t offset, const void* data, int64_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (EndsWith(path, pellux_files::kMessageIndexExtension)) {
    // Index records are written whole; their deleted mark tells a deleted message. An
    // empty write at 0 says the index was emptied (the board started afresh).
    constexpr int64_t kRecord = mes_idx::kSize;
    std::set<int64_t>& deleted = deleted_records_[path];
    // Takes this index's old share out of the total and puts the new one back at the end. If 3
    // records were marked and this write clears one, 3 go out and 2 come in.
    counts_.messages.deleted -= static_cast<int64_t>(deleted.size());
    if (offset == 0 && length == 0) deleted.clear();
    // Rounds the offset up to a record boundary, so a write that begins inside a record is looked
    // at from the next whole one. One write may cover several records.
    for (int64_t at = (offset + kRecord - 1) / kRecord * kRecord; at < offset + length; at += kRecord) {
      if (bytes[at - offset + mes_idx::kDeleted] != 0)
        deleted.insert(at / kRecord);
      else if (!deleted.empty())
        deleted.erase(at / kRecord);
    }
    counts_.messages.deleted += static_cast<int64_t>(deleted.size());
    return;
  }
  // A note is one line, written whole; the drop notes are counted by their event.
  if (length < 2 || bytes[length - 2] != '\r' || bytes[length - 1] != '\n') return;
  // Cutting off the folder is right only for a path that Watches accepted, since it is not checked
  // again here.
  const AnsiString file = path.substr(notes_folder_.size());
  if (file == NoteFileName(NoteFile::kDropped)) return;
  const std::string name = U(file);
  for (MemberCounts::Note& note : counts_.members.notes)
    if (note.file == name) {
      ++note.lines;
      return;
    }
  // The first line of a file makes its entry, so the notes stand in the order in which the files
  // were first written.
  counts_.members.notes.push_back({name, 1});
}

namespace {

// Cuts the list after limit items and tells how many are left: 23 items with a limit of 20 give 20
// names and "and 3 more".
std::string Join(const std::vector<std::string>& items, size_t limit) {
  std::string out;
  for (size_t i = 0; i < items.size() && i < limit; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > limit) out = Format(_("%s, and %d more"), out, items.size() - limit);
  return out;
}

void Boards(std::string& out, bool files, const BoardCounts& b) {
  // Without the list no board was looked at, so one line says so and the counts are skipped.
  if (!b.list_missing.empty()) {
    out += "  ";
    out += Format(files ? _("file boards: none, the list %s was not found")
                        : _("message boards: none, the list %s was not found"),
                  U(b.list_missing));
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
  std::vector<std::string> left_out;
  for (const LeftOutBoard& l : b.left_out) {
    const std::string label = "#" + std::to_string(l.board) + " " + U(l.name) + " " + U(l.title);
    // BoardListed sets just two reasons, "reserved" and "invisible", so the first letter tells
    // them apart. A new reason would need a test here.
    if (l.reason[0] == 'r')
      left_out.push_back(Format(_("%s (reserved: its name begins with \"#\")"), label));
    else if (files)
      left_out.push_back(Format(_("%s (invisible: read or write level 9 or more)"), label));
    else
      left_out.push_back(Format(_("%s (invisible: read and write level 9 or more)"), label));
  }
  if (!left_out.empty()) out += "    " + Format(_("left out: %s"), Join(left_out, 20)) + "\n";
  std::vector<std::string> missing_files;
  for (const AnsiString& path : b.missing) missing_files.push_back(U(path));
  if (!missing_files.empty()) out += "    " + Format(_("missing: %s"), Join(missing_files, 20)) + "\n";
}

// How a run ended, by its exit status.
const char* StatusText(int exit_status) {
  // N_ only marks the texts for translation, as a static table is filled once; _ looks each one up
  // when it is used.
  static const char* const kStatus[] = {N_("completed"), N_("an error ended the run"), N_("bad usage"),
                                        N_("aborted at a folder failure"),
                                        N_("completed, but something of the source did not arrive")};
  if (exit_status >= 0 && exit_status <= 4) return _(kStatus[exit_status]);
  // By shell custom a run ended by a signal gives 128 plus its number: 2 for Ctrl-C makes 130, 15
  // for termination makes 143.
  if (exit_status == 130) return _("interrupted (Ctrl-C) after the current record");
  if (exit_status == 143) return _("stopped by a termination request after the current record");
  return "";
}

}  // namespace

std::string SummaryText(const RunCounts& c, int exit_status, double seconds, bool dry_run, const std::string& journal,
                        const std::string& replaced_lists) {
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
      // The limit is the full size, so no note file is cut from this line.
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
  if (c.not_arrived > 0) {
    out += "  " + Format(_("not converted (%d):"), c.not_arrived) + "\n";
    const int64_t shown = 20;
    int64_t listed = 0;
    for (const LeftBehind& item : c.left_behind) {
      if (item.by_rule) continue;
      // Items left out by rule are passed over before counting, so 20 losses are printed. With 23
      // of them the loop stops at the 21st and the line below says 3 more.
      if (listed++ == shown) break;
      out += "    " + item.text + "\n";
    }
    if (c.not_arrived > shown)
      out +=
          "    " + Format(_("and %d more (every one of them in --report's left_behind)"), c.not_arrived - shown) + "\n";
  }
  out += replaced_lists;  // the PELLUX lists the run replaced, whole lines
  out += "  " + Format(_("elapsed: %s s"), json::Fixed(seconds, 1)) + "\n";
  // A dry run takes precedence: its line appears even if a journal path was passed.
  if (dry_run)
    out += "  " + std::string(_("dry run: no file, folder or note was written and no journal is kept")) + "\n";
  else if (!journal.empty())
    out += "  " + Format(_("journal: %s"), journal) + "\n";
  out += "  " + Format(_("exit status %d: %s"), exit_status, StatusText(exit_status)) + "\n";
  return out;
}
