#include "disk_layers/undo.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/translate.h"

namespace platform {
namespace {

using journal::Entry;
using journal::Kind;

// A message (translated, UTF-8) in code page 932, as the paths it names; the English
// message when the translation does not fit the code page.
AnsiString Cp932(const char* message) {
  std::optional<AnsiString> text = Utf8ToCp932(message);
  return text ? *text : AnsiString(message);
}

bool Missing(OsError err) { return err != 0 && KindOf(err) == ErrorKind::kNotFound; }

// The whole of a file; false when it cannot be read.
bool ReadAll(Disk& disk, const AnsiString& path, std::string* bytes) {
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  if (disk.Open(path, OpenMode::kRead, &file, &size) != 0) return false;
  bytes->resize(static_cast<size_t>(size));
  int64_t done = 0;
  if (file->ReadAt(0, bytes->data(), size, &done) != 0) return false;
  bytes->resize(static_cast<size_t>(done));
  return true;
}

std::vector<Entry> EntriesOf(Disk& disk, const RecordedRun& run) {
  std::string bytes;
  ReadAll(disk, run.folder + journal::kEntriesName, &bytes);
  return journal::DecodeEntries(bytes);
}

// Puts back the change an entry guards. Adds a problem when it cannot.
class Reverser {
 public:
  Reverser(Disk& disk, const RecordedRun& run, UndoResult& result) : disk_(disk), run_(run), result_(result) {}

  void Reverse(const Entry& e) {
    switch (e.kind) {
      case Kind::kKept: kept_.insert(e.text); return;
      case Kind::kCreatedFile:
      case Kind::kCreatedCopy:
        if (kept_.count(e.text)) return;
        return Remove(e.text, disk_.DeleteFile(e.text));
      case Kind::kCreatedFolder: return Remove(e.text, disk_.RemoveFolder(e.text));
      case Kind::kLength: return CutBack(e.text, e.numbers[0]);
      case Kind::kOldBytes: return WriteBack(e.text, e.numbers[0], e.numbers[1], e.numbers[2]);
      case Kind::kCopy: return CopyBack(e.text, run_.folder + journal::kCopyPrefix + std::to_string(e.numbers[0]));
      case Kind::kRemovedFolder: {
        const OsError err = disk_.CreateFolder(e.text);
        if (err != 0 && KindOf(err) != ErrorKind::kExists) Problem(e.text, err);
        return;
      }
      case Kind::kLeft:
      case Kind::kStep:
      case Kind::kEnd:
      case Kind::kUndo: return;
    }
  }

 private:
  void Problem(const AnsiString& path, OsError err) { result_.problems.push_back(OsErrorText(path, err)); }

  void Remove(const AnsiString& path, OsError err) {
    if (err == 0) ++result_.removed;
    if (err != 0 && !Missing(err)) Problem(path, err);
  }

  void CutBack(const AnsiString& path, int64_t length) {
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    OsError err = disk_.Open(path, OpenMode::kReadWrite, &file, &size);
    if (err == 0 && size != length) err = file->Truncate(length);
    if (err == 0) err = file->Close();
    if (err != 0) return Problem(path, err);
    ++result_.restored;
  }

  void WriteBack(const AnsiString& path, int64_t offset, int64_t count, int64_t at) {
    if (!old_bytes_loaded_) {
      old_bytes_loaded_ = true;
      ReadAll(disk_, run_.folder + journal::kOldBytesName, &old_bytes_);
    }
    if (at < 0 || count < 0 || static_cast<size_t>(at + count) > old_bytes_.size())
      return Problem(run_.folder + journal::kOldBytesName, ErrorOf(ErrorKind::kIo));
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    int64_t done = 0;
    OsError err = disk_.Open(path, OpenMode::kReadWrite, &file, &size);
    if (err == 0) err = file->WriteAt(offset, old_bytes_.data() + at, count, &done);
    if (err == 0 && done != count) err = ErrorOf(ErrorKind::kIo);
    if (err == 0) err = file->Close();
    if (err != 0) return Problem(path, err);
    ++result_.restored;
  }

  void CopyBack(const AnsiString& path, const AnsiString& copy) {
    OsError err = disk_.DeleteFile(path);
    if (err == 0 || Missing(err)) err = disk_.CopyFile(copy, path);
    if (err != 0) return Problem(path, err);
    ++result_.restored;
  }

  Disk& disk_;
  const RecordedRun& run_;
  UndoResult& result_;
  std::set<AnsiString> kept_;  // made by another program: not the run's to remove
  bool old_bytes_loaded_ = false;
  std::string old_bytes_;
};

// Files whose size or modification time is no longer what the run left.
std::vector<AnsiString> ChangedSince(Disk& disk, const std::vector<Entry>& entries) {
  std::map<AnsiString, const Entry*> left;
  for (const Entry& e : entries)
    if (e.kind == Kind::kLeft) left[e.text] = &e;
  std::vector<AnsiString> changed;
  // A copy keeps its source's size and modification time: while it matches its source
  // it is as the run left it.
  std::set<AnsiString> kept;
  for (const Entry& e : entries)
    if (e.kind == Kind::kKept) kept.insert(e.text);
  for (const Entry& e : entries) {
    if (e.kind != Kind::kCreatedCopy || left.count(e.text) || kept.count(e.text)) continue;
    const PathInfo copy = disk.Stat(e.text);
    const PathInfo source = disk.Stat(e.source);
    if (copy.type == PathInfo::Type::kFile && source.type == PathInfo::Type::kFile &&
        (copy.size != source.size || copy.modified != source.modified))
      changed.push_back(
          Format(Cp932(_("%s: it was changed since the run (it no longer matches %s)")), e.text, e.source));
  }
  for (const auto& [path, e] : left) {
    const PathInfo info = disk.Stat(path);
    if (info.type != PathInfo::Type::kFile)
      changed.push_back(Format(Cp932(_("%s: is gone since the run")), path));
    else if (info.size != e->numbers[0])
      changed.push_back(
          Format(Cp932(_("%s: its size changed since the run (%d -> %d bytes)")), path, e->numbers[0], info.size));
    else if (info.modified != e->numbers[1])
      changed.push_back(Format(Cp932(_("%s: it was modified since the run")), path));
  }
  return changed;
}

OsError Append(Disk& disk, const AnsiString& path, const std::string& bytes) {
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  int64_t done = 0;
  OsError err = disk.Open(path, OpenMode::kReadWrite, &file, &size);
  if (err == 0) err = file->WriteAt(size, bytes.data(), static_cast<int64_t>(bytes.size()), &done);
  if (err == 0) err = file->Sync();
  if (err == 0) err = file->Close();
  return err;
}

// Appends to `earlier`'s journal how the files it left are now, for each of them that
// the entries of a later run touched.
void NoteFilesLeft(Disk& disk, const RecordedRun& earlier, const std::vector<Entry>& later) {
  std::map<AnsiString, bool> touched;
  for (const Entry& e : later)
    if (e.kind != Kind::kStep && e.kind != Kind::kEnd) touched[e.text] = true;
  std::string lines;
  for (const Entry& e : EntriesOf(disk, earlier)) {
    if (e.kind != Kind::kLeft || !touched.count(e.text)) continue;
    touched.erase(e.text);
    const PathInfo info = disk.Stat(e.text);
    if (info.type == PathInfo::Type::kFile) lines += journal::EncodeEntry({Kind::kLeft, {info.size, info.modified}, e.text});
  }
  if (!lines.empty()) Append(disk, earlier.folder + journal::kEntriesName, lines);
}

// Removes a run's folder with everything in it.
void RemoveRunFolder(Disk& disk, const AnsiString& folder, std::vector<AnsiString>& problems) {
  std::vector<AnsiString> names;
  OsError err = disk.ListFolder(folder, &names);
  for (const AnsiString& name : names)
    if (err == 0) err = disk.DeleteFile(folder + name);
  if (err == 0) err = disk.RemoveFolder(folder);
  if (err != 0) problems.push_back(OsErrorText(folder, err));
}

// Removes the journal's folder when no run is left in it.
void RemoveRootWhenEmpty(Disk& disk, const AnsiString& target) {
  std::vector<AnsiString> names;
  if (disk.ListFolder(JournalRoot(target), &names) == 0 && names.empty()) disk.RemoveFolder(JournalRoot(target));
}

}  // namespace

std::string RecordedRun::StartText() const {
  // "000003-20261217-065000"
  if (name.size() != 22) return name;
  return name.substr(7, 4) + "-" + name.substr(11, 2) + "-" + name.substr(13, 2) + " " + name.substr(16, 2) + ":" +
         name.substr(18, 2) + ":" + name.substr(20, 2);
}

AnsiString JournalRoot(const AnsiString& target) {
  return target + AnsiString(journal::kRootName, sizeof journal::kRootName - 2);
}

namespace {

// The run recorded in folder `name` of the journal folder `root`, its journal read.
RecordedRun ReadRun(Disk& disk, const AnsiString& root, const AnsiString& name, int64_t sequence) {
  RecordedRun run;
  run.sequence = sequence;
  run.name = name;
  run.folder = root + '\\' + name + '\\';
  for (const Entry& e : EntriesOf(disk, run)) {
    if (e.kind == Kind::kStep) run.steps.push_back(e.text);
    if (e.kind == Kind::kUndo) run.undo_begun = true;
    if (e.kind != Kind::kEnd) continue;
    for (journal::Outcome o : {journal::Outcome::kFinished, journal::Outcome::kFailed, journal::Outcome::kInterrupted})
      if (e.text == journal::OutcomeWord(o)) run.outcome = o;
  }
  std::vector<AnsiString> files;
  disk.ListFolder(run.folder, &files);
  for (const AnsiString& file : files) run.bytes += disk.Stat(run.folder + file).size;
  return run;
}

// The run folders of a target with their sequence numbers, oldest first.
std::vector<std::pair<int64_t, AnsiString>> RunFolders(Disk& disk, const AnsiString& root) {
  std::vector<AnsiString> names;
  std::vector<std::pair<int64_t, AnsiString>> folders;
  if (disk.ListFolder(root, &names) != 0) return folders;
  for (AnsiString& name : names)
    if (const int64_t sequence = journal::SequenceOf(name)) folders.emplace_back(sequence, std::move(name));
  std::sort(folders.begin(), folders.end());
  return folders;
}

}  // namespace

std::vector<RecordedRun> ListRuns(Disk& disk, const AnsiString& target) {
  const AnsiString root = JournalRoot(target);
  std::vector<RecordedRun> runs;
  for (const auto& [sequence, name] : RunFolders(disk, root)) runs.push_back(ReadRun(disk, root, name, sequence));
  return runs;
}

std::optional<RecordedRun> LatestRun(Disk& disk, const AnsiString& target) {
  const AnsiString root = JournalRoot(target);
  const auto folders = RunFolders(disk, root);
  if (folders.empty()) return std::nullopt;
  return ReadRun(disk, root, folders.back().second, folders.back().first);
}

UndoResult UndoRun(Disk& disk, const AnsiString& target, int64_t sequence, bool force,
                   const UndoProgress& progress) {
  UndoResult result;
  const std::vector<RecordedRun> runs = ListRuns(disk, target);
  if (runs.empty()) return result;
  auto it = sequence == 0 ? runs.end() - 1
                          : std::find_if(runs.begin(), runs.end(),
                                         [sequence](const RecordedRun& r) { return r.sequence == sequence; });
  if (it == runs.end()) {
    result.status = UndoResult::Status::kNotFound;
    return result;
  }
  result.run = *it;
  if (it != runs.end() - 1) {
    result.status = UndoResult::Status::kNotLatest;
    return result;
  }
  const std::vector<Entry> entries = EntriesOf(disk, result.run);
  if (!force && !result.run.undo_begun) {
    result.problems = ChangedSince(disk, entries);
    if (!result.problems.empty()) {
      result.status = UndoResult::Status::kChanged;
      return result;
    }
  }
  // From here on the files change: a repeated undo must not take its own changes for
  // another program's.
  const AnsiString entries_path = result.run.folder + journal::kEntriesName;
  // A run ended before its journal file was made has changed nothing: only its folder
  // is left to remove.
  const bool journal_made = disk.Stat(entries_path).type == PathInfo::Type::kFile;
  if (!result.run.undo_begun && journal_made) {
    if (OsError err = Append(disk, entries_path, journal::EncodeEntry({Kind::kUndo, {}, {}})); err != 0) {
      result.problems.push_back(OsErrorText(entries_path, err));
      result.status = UndoResult::Status::kIncomplete;
      return result;
    }
  }
  Reverser reverser(disk, result.run, result);
  const auto total = static_cast<int64_t>(entries.size());
  int64_t done = 0;
  if (progress) progress(0, total);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    reverser.Reverse(*e);
    if (progress) progress(++done, total);
  }
  if (!result.problems.empty()) {
    result.status = UndoResult::Status::kIncomplete;
    return result;
  }
  // The run before now finds its files as this undo leaves them, not as it left them.
  if (runs.size() > 1) NoteFilesLeft(disk, runs[runs.size() - 2], entries);
  RemoveRunFolder(disk, result.run.folder, result.problems);
  RemoveRootWhenEmpty(disk, target);
  result.status = result.problems.empty() ? UndoResult::Status::kUndone : UndoResult::Status::kIncomplete;
  return result;
}

std::vector<AnsiString> ForgetRuns(Disk& disk, const AnsiString& target) {
  std::vector<AnsiString> problems;
  for (const RecordedRun& run : ListRuns(disk, target)) RemoveRunFolder(disk, run.folder, problems);
  RemoveRootWhenEmpty(disk, target);
  return problems;
}

}  // namespace platform
