/*
 * Reads a record file one record at a time and prints each as a line of JSON, then reports what
 * did not fit the format. DumpCommand settles the kind, opens the reader and narrows the range to
 * one record if asked. For each record the reader's fields go through RecordJson to out, and are
 * then checked for impossible dates. Those complaints are gathered and written to err after the
 * records.
 */
#include "cli/dump_command.h"

#include <charconv>
#include <cmath>

#include "cli/exit_codes.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/translate.h"
#include "record_readers/record_reader.h"
#include "safety_net/json_text.h"

using platform::Format;
using record_readers::Field;
using record_readers::FieldType;

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

// Past this many impossible values the rest are only counted.
constexpr int kValuesTold = 10;

// A stored 8-byte value as the shortest JSON number that reads back as the same value;
// null for a value JSON has no number for.
std::string StoredNumber(double value) {
  // to_chars would write inf or nan here, which would make the whole line invalid JSON.
  if (!std::isfinite(value)) return "null";
  char text[40];
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the 40 in text are enough and the error code need not be looked at.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Returns finished JSON, quotes included, which is why RecordJson adds it with Raw.
std::string Iso(const Field& f) {
  if (!f.is_date) return "null";
  const std::optional<std::string> iso = record_readers::IsoDateTime(f.date_time);
  return iso ? json::Quote(*iso) : "null";
}

// Flags 1 and 4 give "[1, 4]"; no flags give "[]".
std::string FlagList(const std::vector<int>& flags) {
  std::string list = "[";
  for (size_t i = 0; i < flags.size(); ++i) list += (i ? ", " : "") + std::to_string(flags[i]);
  return list + "]";
}

std::string RecordJson(int64_t index, const std::vector<Field>& fields) {
  json::Object o;
  o.Add("record", index);
  for (const Field& f : fields) {
    const std::string name = f.name;
    switch (f.type) {
      case FieldType::kText:
        o.Cp932(name, &f.text);
        break;
      case FieldType::kInteger:
        o.Add(name, f.integer);
        break;
      case FieldType::kDateTime:
        // The stored value goes beside the date, so that a null date still shows what the file
        // holds.
        o.Raw(name, Iso(f)).Raw(name + "_value", StoredNumber(f.date_time));
        break;
      case FieldType::kDosDateTime:
        o.Raw(name, Iso(f)).Add(name + "_value", f.integer);
        break;
      case FieldType::kDateText:
        o.Raw(name, Iso(f)).Cp932(name + "_text", &f.text);
        break;
      case FieldType::kFlags:
        o.Raw(name, FlagList(f.flags));
        break;
      case FieldType::kBytes:
        o.Add(name, json::Hex(f.text));
        break;
    }
  }
  return o.Json() + "\n";
}

// These are the types RecordJson prints through Iso; a new date type has to be added in both
// places.
bool IsDateField(const Field& f) {
  return f.type == FieldType::kDateTime || f.type == FieldType::kDosDateTime || f.type == FieldType::kDateText;
}

}  // namespace

int DumpCommand(const CliRequest& request, CommandIo& io) {
  const std::string& shown = request.command_folder;
  // Relies on the parser having refused a name that code page 932 cannot hold; the result is used
  // without a check.
  const AnsiString path = *platform::Utf8ToCp932(shown);
  const std::optional<record_readers::RecordKind> kind =
      request.dump_format ? record_readers::KindOfFormat(*request.dump_format) : record_readers::KindOfFileName(path);
  if (!kind) {
    io.err(kProgram +
           Format(_("the kind of %s is not told by its name: give it with --format (--help lists the kinds)"), shown) +
           "\n");
    return kExitUsage;
  }
  const char* kind_name = record_readers::KindName(*kind);
  record_readers::RecordReader reader;
  if (!reader.Open(path, *kind, request.extended_ids)) {
    io.err(kProgram +
           Format(_("%s cannot be read: %s"), shown, platform::Cp932ToUtf8(platform::OsReason(reader.LastError()))) +
           "\n");
    return kExitError;
  }
  const int64_t records = reader.Records();
  int64_t first = 0, end = records;
  if (request.dump_record) {
    // Records count from 0, so a file of 3 accepts 0 to 2 and an empty file accepts none.
    if (*request.dump_record >= records) {
      io.err(kProgram +
             Format(_("%s holds %s whole records (counted from 0): there is no record %s"), shown, records,
                    *request.dump_record) +
             "\n");
      return kExitUsage;
    }
    first = *request.dump_record;
    end = first + 1;
  }
  int impossible = 0;
  std::string problems;
  try {
    for (int64_t k = first; k < end; ++k) {
      const std::vector<Field> fields = reader.Read(k);
      // Printed before its dates are checked, so a record with an impossible value still reaches
      // out.
      io.out(RecordJson(k, fields));
      for (const Field& f : fields) {
        // The same two conditions as in Iso: a problem is counted exactly where null was printed.
        if (!IsDateField(f) || (f.is_date && record_readers::IsoDateTime(f.date_time))) continue;
        // Counts past the limit without adding text: 13 impossible values give ten lines, and "3
        // more" after the loop.
        if (++impossible <= kValuesTold)
          problems += kProgram +
                      Format(_("%s is not of the format %s: record %s: %s is not a date-time"), shown, kind_name, k,
                             std::string(f.name)) +
                      "\n";
      }
    }
  } catch (const platform::Error& e) {
    // The complaints so far go out ahead of the read error, and the error's status wins over
    // kExitNotOfFormat.
    io.err(problems + kProgram + platform::Cp932ToUtf8(e.what()) + "\n");
    return kExitError;
  }
  if (impossible > kValuesTold)
    problems +=
        kProgram + Format(_("%s: %s more values that are not date-times"), shown, impossible - kValuesTold) + "\n";
  // Looked at even when one record was asked for. The cut record's number equals the count of
  // whole ones: after 3 whole records (0 to 2) it is record 3.
  if (reader.TailBytes() != 0)
    problems += kProgram +
                Format(_("%s is not of the format %s: its size is not a whole number of %s-byte records; the last "
                         "%s bytes (record %s, cut short) were not printed"),
                       shown, kind_name, reader.RecordSize(), reader.TailBytes(), records) +
                "\n";
  if (problems.empty()) return kExitCompleted;
  io.err(problems);
  return kExitNotOfFormat;
}
