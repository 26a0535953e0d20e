/*
 * Builds the JSON text of a run from two plain structures, the facts of the run and the counts
 * gathered by the summary, and changes neither. ReportJson fills one object from top to bottom and
 * takes the nested parts from small helpers that return finished JSON, which goes in through Raw
 * as it is. A step that did not run is written as null, so a script finds its keys either way.
 * Names go in as code page 932 text, while paths are first turned into the platform's form.
 */
#include "safety_net/run_report.h"

#include <ctime>
#include <string_view>

#include "orvane_version.h"
#include "platform/file_services.h"
#include "safety_net/json_text.h"

namespace {

using json::Object;

// The platform's own form of a path, as it is on the disk.
std::string NativeOf(const AnsiString& path) { return platform::NativePath(path); }

// A null pointer and an empty path both become null, so a caller can pass the address of a field
// without testing it.
Object& Path(Object& o, const char* key, const AnsiString* path) {
  if (!path || path->empty()) return o.Raw(key, "null");
  const std::string native = NativeOf(*path);
  return o.Native(key, &native);
}

// Serves both kinds of board: files selects bad_name or reserved, the one count that differs
// between them. Vacant boards appear as a count alone, without an item in left_out.
std::string Boards(const BoardCounts& b, bool files) {
  std::string left_out = "[";
  for (const LeftOutBoard& l : b.left_out) {
    Object item;
    item.Add("board", int64_t{l.board}).Cp932("name", &l.name).Cp932("title", &l.title).Add("reason", l.reason);
    // The text starts as the single character "[", so a size above 1 means an item is already
    // there and a comma must come first.
    left_out += (left_out.size() > 1 ? ", " : "") + item.Json();
  }
  left_out += "]";
  std::string missing = "[";
  for (const AnsiString& path : b.missing) {
    const std::string native = NativeOf(path);
    missing += (missing.size() > 1 ? ", " : "") + json::Quote(native);
  }
  missing += "]";

  Object o;
  o.Add("converted", b.converted).Add("invisible", b.invisible).Add("vacant", b.vacant);
  if (files)
    o.Add("bad_name", b.bad_name);
  else
    o.Add("reserved", b.reserved);
  o.Raw("left_out", left_out).Raw("missing", missing).Add("stopped", b.stopped);
  Path(o, "list_missing", b.list_missing.empty() ? nullptr : &b.list_missing);
  return o.Json();
}

std::string Item(const LeftBehind& l) {
  Object o;
  o.Add("kind", l.kind).Add("reason", l.reason).Add("by_rule", l.by_rule);
  if (l.board > 0)
    o.Add("board", int64_t{l.board});
  else
    o.Raw("board", "null");
  // Records count from 0, so 0 is a real record and a negative number means none; for boards 0
  // itself means none.
  if (l.record >= 0)
    o.Add("record", l.record);
  else
    o.Raw("record", "null");
  o.Cp932("name", l.name.empty() ? nullptr : &l.name);
  // The kind is a C string, so string_view is needed to compare characters instead of addresses.
  // The handle key is written for members alone, and is null when the record could not be decoded.
  if (std::string_view(l.kind) == "member")
    o.Cp932("handle", l.reason == std::string_view("undecodable") ? nullptr : &l.handle);
  Path(o, "source", &l.source);
  Path(o, "target", &l.target);
  o.Add("text", l.text);
  return o.Json();
}

std::string Option(const std::optional<std::string>& value) {
  return value ? json::Quote(*value) : std::string("null");
}

}  // namespace

std::string UtcText(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  // The command line runs one conversion at a time: the shared result is safe here.
  const std::tm parts = *std::gmtime(&t);
  // The form takes 20 characters and the ending zero, which fits.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string ReportJson(const RunFacts& f, const RunCounts& c) {
  Object report;
  report.Add("program_version", std::string(ORVANE_VERSION_TEXT))
      .Add("started", UtcText(f.started))
      .Add("ended", UtcText(f.ended))
      .Raw("elapsed_seconds", json::Fixed(f.seconds, 3))
      .Add("dry_run", f.dry_run)
      .Add("exit_status", int64_t{f.exit_status})
      .Cp932("error", f.error ? &*f.error : nullptr);

  Object folders;
  Path(folders, "home", &f.home);
  Path(folders, "target", f.target ? &*f.target : nullptr);
  Path(folders, "messages", f.messages ? &*f.messages : nullptr);
  Path(folders, "files", f.files ? &*f.files : nullptr);
  Path(folders, "notes", f.notes ? &*f.notes : nullptr);
  report.Raw("folders", folders.Json());

  // Without options the key is absent altogether, unlike run and the steps below, which turn to
  // null.
  if (f.options) {
    const ReportOptions& o = *f.options;
    report.Raw("options", Object()
                              .Add("members", o.members)
                              .Add("messages", o.messages)
                              .Add("files", o.files)
                              .Raw("min_level", Option(o.min_level))
                              .Raw("inactive_since", Option(o.inactive_since))
                              .Add("extended_ids", o.extended_ids)
                              .Add("on_folder_failure", o.on_folder_failure)
                              .Add("no_checks", o.no_checks)
                              .Add("dry_run", o.dry_run)
                              .Json());
  }
  if (f.run_number > 0) {
    Object run;
    run.Add("number", f.run_number);
    Path(run, "journal", &f.journal);
    report.Raw("run", run.Json());
  } else {
    report.Raw("run", "null");
  }

  if (c.members.run) {
    Object notes;
    // The file names serve as keys. RunSummary::Written keeps one entry per file, so no key comes
    // twice.
    for (const MemberCounts::Note& note : c.members.notes) notes.Add(note.file, note.lines);
    report.Raw("members", Object()
                              .Add("read", c.members.read)
                              .Add("converted", c.members.converted)
                              .Add("dropped_level", c.members.dropped_level)
                              .Add("dropped_date", c.members.dropped_date)
                              .Add("over_limit", c.members.over_limit)
                              .Add("limit_reached", c.members.limit_reached)
                              .Raw("notes", notes.Json())
                              .Json());
  } else {
    report.Raw("members", "null");
  }
  // One flag governs both keys. A step that ran and found nothing gives objects with zeros, not
  // null.
  if (c.message_boards.run) {
    report.Raw("message_boards", Boards(c.message_boards, false));
    report.Raw("messages", Object()
                               .Add("boards_converted", c.message_boards.converted)
                               .Add("stored", c.messages.stored)
                               .Add("deleted", c.messages.deleted)
                               .Json());
  } else {
    report.Raw("message_boards", "null").Raw("messages", "null");
  }
  if (c.file_boards.run) {
    const FileCounts& fc = c.files;
    report.Raw("file_boards", Boards(c.file_boards, true));
    report.Raw("files", Object()
                            .Add("boards_converted", c.file_boards.converted)
                            .Add("entries", fc.entries)
                            .Add("flagged", fc.flagged)
                            .Add("copied", fc.copied)
                            .Add("not_copied", fc.not_copied)
                            .Add("descriptions_copied", fc.descriptions_copied)
                            .Add("descriptions_not_copied", fc.descriptions_not_copied)
                            .Json());
  } else {
    report.Raw("file_boards", "null").Raw("files", "null");
  }
  // No items give "[]"; otherwise each item starts a line of its own and the closing bracket
  // stands on another.
  std::string items = "[";
  for (const LeftBehind& l : c.left_behind) {
    items += items.size() > 1 ? ",\n  " : "\n  ";
    items += Item(l);
  }
  items += c.left_behind.empty() ? "]" : "\n]";
  // left_behind_count includes what the rules left out, not_arrived does not: 5 items, 2 of them
  // by rule, give 5 and 3.
  report.Raw("left_behind", items)
      .Add("left_behind_count", static_cast<int64_t>(c.left_behind.size()))
      .Add("not_arrived", c.not_arrived);
  return report.Json() + "\n";
}
