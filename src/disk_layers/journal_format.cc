#include "disk_layers/journal_format.h"

#include <cstdio>

namespace platform::journal {
namespace {

struct KindInfo {
  Kind kind;
  const char* word;
  int numbers;
  int texts;
};

constexpr KindInfo kKinds[] = {
    {Kind::kCreatedFile, "created-file", 0, 1}, {Kind::kCreatedCopy, "created-copy", 0, 2},
    {Kind::kKept, "kept", 0, 1},                {Kind::kCreatedFolder, "created-folder", 0, 1},
    {Kind::kLength, "length", 1, 1},            {Kind::kOldBytes, "old-bytes", 3, 1},
    {Kind::kCopy, "copy", 1, 1},                {Kind::kRemovedFolder, "removed-folder", 0, 1},
    {Kind::kLeft, "left", 2, 1},                {Kind::kStep, "step", 0, 1},
    {Kind::kEnd, "end", 0, 1},                  {Kind::kUndo, "undo", 0, 0},
};

const KindInfo& InfoOf(Kind kind) {
  for (const KindInfo& info : kKinds)
    if (info.kind == kind) return info;
  return kKinds[0];
}

// Reads a decimal number (an optional "-", then digits) at `at`.
bool ReadNumber(std::string_view bytes, size_t& at, int64_t* value) {
  const bool negative = at < bytes.size() && bytes[at] == '-';
  if (negative) ++at;
  const size_t start = at;
  int64_t v = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 19) v = v * 10 + (bytes[at++] - '0');
  *value = negative ? -v : v;
  return at > start;
}

bool Take(std::string_view bytes, size_t& at, char c) {
  if (at >= bytes.size() || bytes[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

const char* OutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::kFinished: return "finished";
    case Outcome::kFailed: return "failed";
    case Outcome::kInterrupted: return "interrupted";
    case Outcome::kNone: break;
  }
  return "unfinished";
}

std::string EncodeEntry(const Entry& entry) {
  const KindInfo& info = InfoOf(entry.kind);
  std::string line = info.word;
  for (int i = 0; i < info.numbers; ++i) line += ' ' + std::to_string(entry.numbers.at(i));
  if (info.texts >= 1) line += ' ' + std::to_string(entry.text.size()) + ':' + entry.text;
  if (info.texts >= 2) line += ' ' + std::to_string(entry.source.size()) + ':' + entry.source;
  line += '\n';
  return line;
}

std::vector<Entry> DecodeEntries(std::string_view bytes) {
  std::vector<Entry> entries;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t word_end = bytes.find_first_of(" \n", at);
    if (word_end == std::string_view::npos) break;
    const std::string_view word = bytes.substr(at, word_end - at);
    const KindInfo* info = nullptr;
    for (const KindInfo& k : kKinds)
      if (word == k.word) info = &k;
    if (info == nullptr) break;
    at = word_end;
    Entry entry{info->kind, {}, {}};
    bool whole = true;
    for (int i = 0; i < info->numbers && whole; ++i) {
      int64_t value = 0;
      whole = Take(bytes, at, ' ') && ReadNumber(bytes, at, &value);
      entry.numbers.push_back(value);
    }
    for (int i = 0; i < info->texts && whole; ++i) {
      int64_t length = 0;
      whole = Take(bytes, at, ' ') && ReadNumber(bytes, at, &length) && length >= 0 && Take(bytes, at, ':') &&
              bytes.size() - at > static_cast<size_t>(length);
      if (whole) {
        (i == 0 ? entry.text : entry.source).assign(bytes.substr(at, length));
        at += length;
      }
    }
    whole = whole && Take(bytes, at, '\n');
    if (!whole) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

AnsiString RunFolderName(int64_t sequence, int year, int month, int day, int hour, int minute, int second) {
  char name[64];
  std::snprintf(name, sizeof name, "%06lld-%04d%02d%02d-%02d%02d%02d", static_cast<long long>(sequence), year, month,
                day, hour, minute, second);
  return name;
}

int64_t SequenceOf(const AnsiString& name) {
  if (name.size() != 22 || name[6] != '-' || name[15] != '-') return 0;
  int64_t sequence = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i == 6 || i == 15) continue;
    if (name[i] < '0' || name[i] > '9') return 0;
    if (i < 6) sequence = sequence * 10 + (name[i] - '0');
  }
  return sequence;
}

}  // namespace platform::journal
