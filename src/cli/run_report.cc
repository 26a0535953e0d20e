/*
 * Builds one JSON object from the counts of a run. Object strings together keys and values that
 * are already JSON text, Quote and List make such text out of strings, and Boards does it for
 * either kind of board. ReportJson nests the results and writes null for a step whose run flag is
 * unset, so the top-level keys are the same whatever ran.
 */
#include "cli/run_report.h"

#include <cstdio>

namespace {

std::string Quote(const std::string& text) {
  std::string out = "\"";
  // Unsigned, because the bytes of a multibyte UTF-8 character are 0x80 and up and would compare
  // as below 0x20 where char is signed. They pass through unescaped, so the text must be UTF-8
  // already.
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string List(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quote(items[i]);
  return out + "]";
}

// "key": value pairs joined into an object.
class Object {
 public:
  // The value goes in as it stands: a string must have been through Quote first, while numbers,
  // null, true and nested objects are passed bare.
  Object& Add(const char* key, const std::string& json) {
    text_ += (text_.empty() ? "" : ", ") + Quote(key) + ": " + json;
    return *this;
  }
  Object& Add(const char* key, int64_t n) { return Add(key, std::to_string(n)); }
  std::string Json() const { return "{" + text_ + "}"; }

 private:
  std::string text_;
};

std::string Boards(const BoardCounts& b, bool files) {
  Object o;
  o.Add("converted", b.converted).Add("invisible", b.invisible).Add("vacant", b.vacant);
  if (files)
    o.Add("bad_name", b.bad_name);
  else
    o.Add("reserved", b.reserved);
  // list_missing is null unless the list was reported missing, which lets a script tell that case
  // from a list without usable boards.
  o.Add("left_out", List(b.left_out))
      .Add("missing", List(b.missing))
      .Add("stopped", b.stopped)
      .Add("list_missing", b.list_missing.empty() ? "null" : Quote(b.list_missing));
  return o.Json();
}

}  // namespace

std::string ReportJson(const RunCounts& c, int exit_status, double seconds, bool dry_run) {
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.3f", seconds);
  Object report;
  report.Add("exit_status", exit_status).Add("dry_run", dry_run ? "true" : "false").Add("elapsed_seconds", elapsed);

  if (c.members.run) {
    Object notes;
    // Keyed by file name; RunSummary::Written keeps one entry for a file, so no key comes twice.
    for (const MemberCounts::Note& note : c.members.notes) notes.Add(note.file.c_str(), note.lines);
    report.Add("members", Object()
                              .Add("read", c.members.read)
                              .Add("converted", c.members.converted)
                              .Add("dropped_level", c.members.dropped_level)
                              .Add("dropped_date", c.members.dropped_date)
                              .Add("over_limit", c.members.over_limit)
                              .Add("notes", notes.Json())
                              .Json());
  } else {
    report.Add("members", "null");
  }
  if (c.message_boards.run) {
    report.Add("message_boards", Boards(c.message_boards, false));
    report.Add("messages", Object()
                               .Add("boards_converted", c.message_boards.converted)
                               .Add("stored", c.messages.stored)
                               .Add("deleted", c.messages.deleted)
                               .Json());
  } else {
    report.Add("message_boards", "null").Add("messages", "null");
  }
  if (c.file_boards.run) {
    const FileCounts& f = c.files;
    report.Add("file_boards", Boards(c.file_boards, true));
    report.Add("files", Object()
                            .Add("boards_converted", c.file_boards.converted)
                            .Add("entries", f.entries)
                            .Add("flagged", f.flagged)
                            .Add("copied", f.copied)
                            .Add("not_copied", f.not_copied)
                            .Add("descriptions_copied", f.descriptions_copied)
                            .Add("descriptions_not_copied", f.descriptions_not_copied)
                            .Json());
  } else {
    report.Add("file_boards", "null").Add("files", "null");
  }
  // The count goes on after the list is full, so it can be larger than the list is long.
  report.Add("left_behind", List(c.left_behind)).Add("left_behind_count", c.left_behind_count);
  return report.Json() + "\n";
}
