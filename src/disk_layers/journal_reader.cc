#include "disk_layers/journal_reader.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace platform {
namespace {

using journal::Entry;
using journal::Kind;

// The copy number of a run folder's file name "copy-<n>"; 0 when it is no copy's name.
int64_t CopyNumberOf(std::string_view name) {
  constexpr std::string_view kPrefix = journal::kCopyPrefix;
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 18 || name.substr(0, kPrefix.size()) != kPrefix)
    return 0;
  int64_t n = 0;
  for (char c : name.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Notes in run.unaccounted the pieces of the run folder (its `files`) that the records
// do not account for. A run writes its first records before it saves anything, and
// numbers its copies from 1, each recorded once it is whole: a stopped run may leave
// the old bytes of its last change and one copy beyond those recorded, nothing more.
void NoteUnaccounted(RecordedRun& run, const journal::Decoded& decoded, const std::vector<AnsiString>& files) {
  std::set<int64_t> named;
  for (const Entry& e : decoded.entries)
    if (e.kind == Kind::kCopy) named.insert(e.numbers[journal::copy_record::kNumber]);
  const int64_t last_named = named.empty() ? 0 : *named.rbegin();
  bool saved = false;
  std::vector<int64_t> unnamed;
  for (const AnsiString& file : files) {
    if (file == journal::kOldBytesName) saved = true;
    if (const int64_t n = CopyNumberOf(file)) {
      saved = true;
      if (!named.count(n) && n != last_named + 1 && decoded.damaged.empty()) unnamed.push_back(n);
    }
  }
  if (saved && decoded.entries.empty() && decoded.damaged.empty()) {
    run.unaccounted.push_back(
        JournalProblem::Of(run.folder + journal::kEntriesName, JournalProblem::Reason::kRecordsMissing));
    return;
  }
  std::sort(unnamed.begin(), unnamed.end());
  for (int64_t n : unnamed)
    run.unaccounted.push_back(
        JournalProblem::Of(run.folder + journal::CopyName(n), JournalProblem::Reason::kPieceUnnamed));
}

// The run recorded in the run folder `name` of target's journal, its records read.
RecordedRun ReadRun(Disk& disk, const AnsiString& target, const AnsiString& name, int64_t sequence) {
  RecordedRun run;
  run.sequence = sequence;
  run.name = name;
  run.folder = journal::RunFolderPath(target, name) + '\\';
  std::string bytes;
  ReadWholeFile(disk, run.folder + journal::kEntriesName, &bytes);
  const journal::Decoded decoded = journal::DecodeEntries(bytes);
  run.format = decoded.format;
  run.empty = decoded.entries.empty() && decoded.damaged.empty() && decoded.format != 1;
  std::vector<AnsiString> files;
  disk.ListFolder(run.folder, &files);
  for (const AnsiString& file : files) run.bytes += disk.Stat(run.folder + file).size;
  if (decoded.format != 1) NoteUnaccounted(run, decoded, files);
  if (!run.unaccounted.empty()) run.empty = false;
  for (const Entry& e : decoded.entries) {
    switch (e.kind) {
      case Kind::kRun:
        run.id = e.text;
        break;
      case Kind::kTarget:
        run.target = e.text;
        break;
      case Kind::kNotes:
        run.notes = e.text;
        break;
      case Kind::kSource:
        run.sources.emplace_back(e.text, e.source);
        break;
      case Kind::kStep:
        run.steps.push_back(e.text);
        break;
      case Kind::kUndo:
        run.undo_begun = true;
        break;
      case Kind::kEnd:
        for (journal::Outcome o :
             {journal::Outcome::kFinished, journal::Outcome::kFailed, journal::Outcome::kInterrupted})
          if (e.text == journal::OutcomeWord(o)) run.outcome = o;
        break;
      default:
        break;
    }
  }
  return run;
}

}  // namespace

std::string RecordedRun::StartText() const {
  const std::optional<journal::RunName> parsed = journal::ParseRunFolderName(name);
  return parsed ? journal::StartText(*parsed) : std::string(name);
}

AnsiString RecordedRun::SourceOf(const AnsiString& step) const {
  AnsiString source;
  for (const auto& [planned, folder] : sources)
    if (planned == step) source = folder;
  return source;
}

bool ReadWholeFile(Disk& disk, const AnsiString& path, std::string* bytes) {
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  bytes->clear();
  if (disk.Open(path, OpenMode::kRead, &file, &size) != 0) return false;
  bytes->resize(static_cast<size_t>(size));
  int64_t done = 0;
  if (file->ReadAt(0, bytes->data(), size, &done) != 0) return false;
  bytes->resize(static_cast<size_t>(done));
  return true;
}

RunRecords RecordsOf(Disk& disk, const RecordedRun& run) {
  RunRecords r;
  const AnsiString name = run.folder + journal::kEntriesName;
  std::string bytes;
  ReadWholeFile(disk, name, &bytes);
  r.decoded = journal::DecodeEntries(bytes);
  for (int64_t at : r.decoded.damaged)
    r.damage.push_back(JournalProblem::Of(name, JournalProblem::Reason::kDamagedRecord).At(at));
  if (r.decoded.torn_at >= 0) {
    // A record cut short is expected only where the writer may have been stopped: at
    // the end of a run that did not end, or among the records added after its end.
    int64_t end_at = -1;
    for (size_t i = 0; i < r.decoded.entries.size(); ++i)
      if (r.decoded.entries[i].kind == Kind::kEnd) end_at = r.decoded.offsets[i];
    if (end_at >= 0 && r.decoded.torn_at < end_at)
      r.damage.push_back(JournalProblem::Of(name, JournalProblem::Reason::kDamagedRecord).At(r.decoded.torn_at));
  }
  if (!r.decoded.entries.empty() && r.decoded.format != journal::kFormat && r.decoded.format != 1)
    r.damage.push_back(JournalProblem::Of(name, JournalProblem::Reason::kFirstRecordsDamaged));
  return r;
}

std::vector<std::pair<int64_t, AnsiString>> RunFolders(Disk& disk, const AnsiString& target) {
  std::vector<AnsiString> names;
  std::vector<std::pair<int64_t, AnsiString>> folders;
  if (disk.ListFolder(journal::JournalRoot(target), &names) != 0) return folders;
  for (AnsiString& name : names)
    if (const int64_t sequence = journal::SequenceOf(name)) folders.emplace_back(sequence, std::move(name));
  std::sort(folders.begin(), folders.end());
  return folders;
}

int64_t JournalBytes(Disk& disk, const AnsiString& target) {
  int64_t bytes = 0;
  for (const auto& [sequence, name] : RunFolders(disk, target)) {
    const AnsiString folder = journal::RunFolderPath(target, name);
    std::vector<AnsiString> files;
    disk.ListFolder(folder, &files);
    for (const AnsiString& file : files) bytes += disk.Stat(folder + '\\' + file).size;
  }
  return bytes;
}

JournalState ReadJournal(Disk& disk, const AnsiString& target) {
  JournalState state;
  if (disk.CanonicalPath(target, &state.canonical) != 0 || disk.Stat(target).type != PathInfo::Type::kFolder) {
    state.status = JournalState::Status::kNoFolder;
    return state;
  }
  for (const auto& [sequence, name] : RunFolders(disk, target)) {
    state.runs.push_back(ReadRun(disk, target, name, sequence));
    const RecordedRun& run = state.runs.back();
    if (run.format == 1 && state.status == JournalState::Status::kRead) state.status = JournalState::Status::kOldFormat;
    if (!run.target.empty() && !SameCanonicalPath(run.target, state.canonical)) {
      state.status = JournalState::Status::kForeign;
      state.recorded = run.target;
    }
  }
  return state;
}

std::vector<RecordedRun> ListRuns(Disk& disk, const AnsiString& target) {
  JournalState state = ReadJournal(disk, target);
  if (state.status != JournalState::Status::kRead) return {};
  return std::move(state.runs);
}

std::optional<RecordedRun> LatestRun(Disk& disk, const AnsiString& target) {
  const auto folders = RunFolders(disk, target);
  if (folders.empty()) return std::nullopt;
  return ReadRun(disk, target, folders.back().second, folders.back().first);
}

std::optional<RecordedRun> NewestFinishedRun(Disk& disk, const AnsiString& target) {
  const auto folders = RunFolders(disk, target);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    RecordedRun run = ReadRun(disk, target, it->second, it->first);
    if (run.outcome == journal::Outcome::kFinished) {
      if (run.undo_begun) return std::nullopt;
      return run;
    }
  }
  return std::nullopt;
}

}  // namespace platform
