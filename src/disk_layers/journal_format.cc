/*
 * Turns journal records into lines of text and back, and builds and parses the names of run
 * folders. A line is a kind word, then the numbers and length-prefixed texts its kKinds row asks
 * for, then a checksum in hex. Writing goes through AppendLine and reading through ParseRecord, so
 * a change to one needs the same change in the other. DecodeEntries walks a whole journal and
 * sorts its bytes into good records, damage and a torn tail. No state is kept between calls.
 */
#include "disk_layers/journal_format.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "disk_layers/crc32c.h"

namespace platform::journal {
namespace {

// Reads a decimal number (an optional "-", then digits) at `at`.
bool ReadNumber(std::string_view bytes, size_t& at, int64_t* value) {
  const bool negative = at < bytes.size() && bytes[at] == '-';
  if (negative) ++at;
  const size_t start = at;
  int64_t v = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 19) v = v * 10 + (bytes[at++] - '0');
  *value = negative ? -v : v;
  // A lone "-" has no digits and fails; `at` has then moved past the sign, which does no harm as
  // ParseRecord gives up the record.
  return at > start;
}

// Moves `at` only on a match.
bool Take(std::string_view bytes, size_t& at, char c) {
  if (at >= bytes.size() || bytes[at] != c) return false;
  ++at;
  return true;
}

// Lower case only, as AppendLine writes it; "A" gives -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The record that starts at `at`, its checksum checked; *end gets where it ends.
bool ParseRecord(std::string_view bytes, size_t at, Entry* entry, size_t* end) {
  const size_t start = at;
  const size_t word_end = bytes.find_first_of(" \n", at);
  // A line cut off inside its kind word ends up here.
  if (word_end == std::string_view::npos) return false;
  const std::string_view word = bytes.substr(at, word_end - at);
  const KindInfo* info = nullptr;
  for (const KindInfo& k : kKinds)
    if (word == k.word) info = &k;
  if (info == nullptr) return false;
  at = word_end;
  *entry = Entry{info->kind, {}, {}, {}};
  for (int i = 0; i < info->numbers; ++i) {
    int64_t value = 0;
    if (!Take(bytes, at, ' ') || !ReadNumber(bytes, at, &value)) return false;
    entry->numbers.push_back(value);
  }
  for (int i = 0; i < info->texts; ++i) {
    int64_t length = 0;
    // The text is taken by its length, so it may hold spaces, colons and line breaks. Comparing
    // with the bytes left, rather than adding length to `at`, cannot overflow.
    if (!Take(bytes, at, ' ') || !ReadNumber(bytes, at, &length) || length < 0 || !Take(bytes, at, ':') ||
        bytes.size() - at < static_cast<size_t>(length))
      return false;
    (i == 0 ? entry->text : entry->source).assign(bytes.substr(at, length));
    at += length;
  }
  // Nine bytes must remain: eight hex digits and the line break.
  if (!Take(bytes, at, ' ') || bytes.size() - at < 9) return false;
  uint32_t crc = 0;
  for (int i = 0; i < 8; ++i) {
    const int d = HexDigit(bytes[at + i]);
    if (d < 0) return false;
    crc = crc << 4 | static_cast<uint32_t>(d);
  }
  // The checksum covers the kind word through the space before the hex digits, the same span
  // AppendLine sums.
  if (bytes[at + 8] != '\n' || Crc32c(bytes.substr(start, at - start)) != crc) return false;
  *end = at + 9;
  return true;
}

}  // namespace

const char* OutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::kFinished:
      return "finished";
    case Outcome::kFailed:
      return "failed";
    case Outcome::kInterrupted:
      return "interrupted";
    case Outcome::kNone:
      break;
  }
  return "unfinished";
}

namespace {

// The longest value, the lowest int64_t, takes 20 characters, so the buffer always suffices.
// to_chars writes no terminator, hence the explicit length.
void AppendNumber(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// The length counts bytes: "a b" becomes " 3:a b".
void AppendText(std::string& out, std::string_view text) {
  out += ' ';
  AppendNumber(out, static_cast<int64_t>(text.size()));
  out += ':';
  out.append(text);
}

void AppendLine(std::string& out, const KindInfo& info, const int64_t* numbers, size_t count, std::string_view text,
                std::string_view source) {
  // Thrown before anything is appended, so `out` stays as it was. Numbers beyond those the kind
  // asks for are ignored.
  if (count < static_cast<size_t>(info.numbers)) throw std::out_of_range("journal record: too few numbers");
  // `out` may already hold earlier records; the checksum must start at this one.
  const size_t start = out.size();
  out += info.word;
  for (int i = 0; i < info.numbers; ++i) {
    out += ' ';
    AppendNumber(out, numbers[i]);
  }
  if (info.texts >= 1) AppendText(out, text);
  if (info.texts >= 2) AppendText(out, source);
  out += ' ';
  uint32_t crc = Crc32c(std::string_view(out).substr(start));
  char hex[9];
  // Filled from the last digit back, so the highest comes first, as ParseRecord shifts them in.
  for (int i = 7; i >= 0; --i, crc >>= 4) hex[i] = "0123456789abcdef"[crc & 0xF];
  hex[8] = '\n';
  out.append(hex, sizeof hex);
}

}  // namespace

std::string EncodeEntry(const Entry& entry) {
  std::string line;
  AppendLine(line, InfoOf(entry.kind), entry.numbers.data(), entry.numbers.size(), entry.text, entry.source);
  return line;
}

void AppendEntry(std::string& out, Kind kind, std::span<const int64_t> numbers, std::string_view text,
                 std::string_view source) {
  AppendLine(out, InfoOf(kind), numbers.data(), numbers.size(), text, source);
}

void AppendEntry(std::string& out, Kind kind, std::initializer_list<int64_t> numbers, std::string_view text,
                 std::string_view source) {
  AppendLine(out, InfoOf(kind), numbers.begin(), numbers.size(), text, source);
}

// Keeps entries and offsets in step: offsets[i] is where entries[i] starts. The format is taken
// from the very first record, and only if no damage came before it.
Decoded DecodeEntries(std::string_view bytes) {
  Decoded decoded;
  size_t at = 0;
  while (at < bytes.size()) {
    Entry entry;
    size_t end = 0;
    if (ParseRecord(bytes, at, &entry, &end)) {
      if (decoded.entries.empty() && decoded.damaged.empty())
        decoded.format = entry.kind == Kind::kFormat ? entry.numbers[format_record::kVersion] : 0;
      decoded.entries.push_back(std::move(entry));
      decoded.offsets.push_back(static_cast<int64_t>(at));
      at = end;
      continue;
    }
    // A bad record: damage when a good one follows it, a torn tail when none does.
    size_t next = at;
    bool resumed = false;
    while ((next = bytes.find('\n', next)) != std::string_view::npos) {
      ++next;
      // A line break may lie inside a text, so a line start is only a candidate until its checksum
      // holds. The entry parsed here is dropped; the outer loop reads it again from `next`.
      if (next < bytes.size() && ParseRecord(bytes, next, &entry, &end)) {
        resumed = true;
        break;
      }
    }
    if (!resumed) {
      decoded.torn_at = static_cast<int64_t>(at);
      break;
    }
    // Neighbouring bad records count as one: with good, bad, bad, good, only the offset of the
    // first bad one is added.
    decoded.damaged.push_back(static_cast<int64_t>(at));
    at = next;
  }
  if (decoded.entries.empty() && !bytes.empty()) {
    // Lines without checksums: the format before records were checked.
    for (const char* word : {"created-", "length ", "copy ", "old-bytes ", "kept ", "step ", "end ", "left "})
      if (bytes.substr(0, std::char_traits<char>::length(word)) == word) decoded.format = 1;
  }
  return decoded;
}

// A kind without a row in kKinds gets the first row and would be written under that row's word, so
// each new kind needs its own row.
const KindInfo& InfoOf(Kind kind) {
  for (const KindInfo& info : kKinds)
    if (info.kind == kind) return info;
  return kKinds[0];
}

// Plain joining: `target` must already end in its separator.
AnsiString JournalRoot(const AnsiString& target) { return target + kRootName; }

AnsiString RunFolderPath(const AnsiString& target, const AnsiString& name) { return JournalRoot(target) + '\\' + name; }

// The padding gives the fixed width that ParseRunFolderName asks for: sequence 7 starts the name
// with "000007-". That holds for sequences up to 999999.
AnsiString RunFolderName(int64_t sequence, int year, int month, int day, int hour, int minute, int second) {
  char name[64];
  std::snprintf(name, sizeof name, "%06lld-%04d%02d%02d-%02d%02d%02d", static_cast<long long>(sequence), year, month,
                day, hour, minute, second);
  return name;
}

AnsiString RunFolderName(const RunName& name) {
  AnsiString text = RunFolderName(name.sequence, name.year, name.month, name.day, name.hour, name.minute, name.second);
  if (name.undone) text += kUndoneSuffix;
  return text;
}

std::optional<RunName> ParseRunFolderName(std::string_view name) {
  // "SSSSSS-YYYYMMDD-hhmmss": 22 characters, digits but for the two dashes.
  constexpr size_t kLength = 22;
  constexpr std::string_view kSuffix = kUndoneSuffix;
  RunName run;
  // The suffix counts only when the whole length fits; it is then cut off so that the checks below
  // see the plain name.
  if (name.size() == kLength + kSuffix.size() && name.substr(kLength) == kSuffix) {
    run.undone = true;
    name = name.substr(0, kLength);
  }
  // The length is tested first, which keeps the fixed positions below inside the name.
  if (name.size() != kLength || name[6] != '-' || name[15] != '-') return std::nullopt;
  for (size_t i = 0; i < kLength; ++i)
    if (i != 6 && i != 15 && (name[i] < '0' || name[i] > '9')) return std::nullopt;
  // Relies on the digit check above. In "000012-20240305-140709", number(0, 6) gives 12 and
  // number(11, 2) gives 3.
  auto number = [name](size_t at, size_t digits) {
    int64_t value = 0;
    for (size_t i = at; i < at + digits; ++i) value = value * 10 + (name[i] - '0');
    return value;
  };
  run.sequence = number(0, 6);
  run.year = static_cast<int>(number(7, 4));
  run.month = static_cast<int>(number(11, 2));
  run.day = static_cast<int>(number(13, 2));
  run.hour = static_cast<int>(number(16, 2));
  run.minute = static_cast<int>(number(18, 2));
  run.second = static_cast<int>(number(20, 2));
  // 0 is kept free because SequenceOf returns it for "no run".
  if (run.sequence == 0) return std::nullopt;
  return run;
}

// An undone run gives 0 too, just like a name that is no run folder's.
int64_t SequenceOf(std::string_view name) {
  const std::optional<RunName> run = ParseRunFolderName(name);
  return run && !run->undone ? run->sequence : 0;
}

std::string StartText(const RunName& name) {
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", name.year, name.month, name.day, name.hour,
                name.minute, name.second);
  return text;
}

// The number is not padded, so names do not sort by number: 10 comes before 2.
AnsiString CopyName(int64_t number) { return kCopyPrefix + std::to_string(number); }

}  // namespace platform::journal
