#include "disk_layers/undo.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "disk_layers/crc32c.h"
#include "disk_layers/journal_paths.h"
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
  bytes->clear();
  if (disk.Open(path, OpenMode::kRead, &file, &size) != 0) return false;
  bytes->resize(static_cast<size_t>(size));
  int64_t done = 0;
  if (file->ReadAt(0, bytes->data(), size, &done) != 0) return false;
  bytes->resize(static_cast<size_t>(done));
  return true;
}

// The CRC-32C and size of a file's bytes; false when it cannot be read.
bool Checksum(Disk& disk, const AnsiString& path, uint32_t* crc, int64_t* size) {
  std::unique_ptr<DiskFile> file;
  if (disk.Open(path, OpenMode::kRead, &file, size) != 0) return false;
  std::string buffer(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(*size, 1), 1 << 20)), '\0');
  *crc = 0;
  int64_t at = 0;
  for (;;) {
    int64_t got = 0;
    if (file->ReadAt(at, buffer.data(), static_cast<int64_t>(buffer.size()), &got) != 0) return false;
    if (got == 0) break;
    *crc = Crc32c(std::string_view(buffer.data(), static_cast<size_t>(got)), *crc);
    at += got;
  }
  *size = at;
  return true;
}

// Adds records to a journal, after cutting off a record torn at its end (it would
// otherwise lie before good records and read as damage), and syncs.
OsError AppendRecords(Disk& disk, const AnsiString& path, const std::string& bytes) {
  std::string old;
  ReadAll(disk, path, &old);
  const int64_t torn = journal::DecodeEntries(old).torn_at;
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  int64_t done = 0;
  OsError err = disk.Open(path, OpenMode::kReadWrite, &file, &size);
  if (err == 0 && torn >= 0) {
    err = file->Truncate(torn);
    size = torn;
  }
  if (err == 0) err = file->WriteAt(size, bytes.data(), static_cast<int64_t>(bytes.size()), &done);
  if (err == 0 && done != static_cast<int64_t>(bytes.size())) err = ErrorOf(ErrorKind::kNoSpace);
  if (err == 0) err = file->Sync();
  if (err == 0) err = file->Close();
  return err;
}

AnsiString CopyName(const RecordedRun& run, int64_t n) { return run.folder + journal::kCopyPrefix + std::to_string(n); }

// A run's journal read whole.
struct RunRecords {
  journal::Decoded decoded;
  std::vector<AnsiString> damage;  // "<piece>: <what>"
};

RunRecords RecordsOf(Disk& disk, const RecordedRun& run) {
  RunRecords r;
  std::string bytes;
  ReadAll(disk, run.folder + journal::kEntriesName, &bytes);
  r.decoded = journal::DecodeEntries(bytes);
  const AnsiString name = run.folder + journal::kEntriesName;
  for (int64_t at : r.decoded.damaged)
    r.damage.push_back(name + ": the record at byte " + std::to_string(at) + " is damaged");
  if (r.decoded.torn_at >= 0) {
    // A record cut short is expected only where the writer may have been stopped: at
    // the end of a run that did not end, or among the records added after its end.
    int64_t end_at = -1;
    for (size_t i = 0; i < r.decoded.entries.size(); ++i)
      if (r.decoded.entries[i].kind == Kind::kEnd) end_at = r.decoded.offsets[i];
    const bool ended = end_at >= 0;
    (void)run;
    if (ended && r.decoded.torn_at < end_at)
      r.damage.push_back(name + ": the record at byte " + std::to_string(r.decoded.torn_at) + " is damaged");
  }
  if (!r.decoded.entries.empty() && r.decoded.format != journal::kFormat && r.decoded.format != 1)
    r.damage.push_back(name + ": its first records are damaged");
  return r;
}

// The run recorded in folder `name` of the journal folder `root`, its journal read.
RecordedRun ReadRun(Disk& disk, const AnsiString& root, const AnsiString& name, int64_t sequence) {
  RecordedRun run;
  run.sequence = sequence;
  run.name = name;
  run.folder = root + '\\' + name + '\\';
  std::string bytes;
  ReadAll(disk, run.folder + journal::kEntriesName, &bytes);
  const journal::Decoded decoded = journal::DecodeEntries(bytes);
  run.format = decoded.format;
  run.empty = decoded.entries.empty() && decoded.damaged.empty() && decoded.format != 1;
  for (const Entry& e : decoded.entries) {
    switch (e.kind) {
      case Kind::kRun: run.id = e.text; break;
      case Kind::kTarget: run.target = e.text; break;
      case Kind::kNotes: run.notes = e.text; break;
      case Kind::kSource: run.sources.emplace_back(e.text, e.source); break;
      case Kind::kStep: run.steps.push_back(e.text); break;
      case Kind::kUndo: run.undo_begun = true; break;
      case Kind::kEnd:
        for (journal::Outcome o :
             {journal::Outcome::kFinished, journal::Outcome::kFailed, journal::Outcome::kInterrupted})
          if (e.text == journal::OutcomeWord(o)) run.outcome = o;
        break;
      default: break;
    }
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

// Removes the journal's folder when nothing is left in it.
void RemoveRootWhenEmpty(Disk& disk, const AnsiString& target) {
  std::vector<AnsiString> names;
  if (disk.ListFolder(JournalRoot(target), &names) == 0 && names.empty()) disk.RemoveFolder(JournalRoot(target));
}

// Files whose size or modification time is no longer what a finished run left, and
// files it found that are gone.
std::vector<AnsiString> ChangedSince(Disk& disk, const RecordedRun& run, const std::vector<Entry>& entries) {
  std::vector<AnsiString> changed;
  std::set<AnsiString> made, copied;  // by the run; copied: put back whole
  for (const Entry& e : entries) {
    if (e.kind == Kind::kCreatedFile || e.kind == Kind::kCreatedCopy) made.insert(e.text);
    if (e.kind == Kind::kKept) made.erase(e.text);
    if (e.kind == Kind::kCopy) copied.insert(e.text);
  }
  std::map<AnsiString, const Entry*> left;
  if (run.outcome != journal::Outcome::kNone)
    for (const Entry& e : entries)
      if (e.kind == Kind::kLeft) left[e.text] = &e;
  for (const auto& [path, e] : left) {
    const PathInfo info = disk.Stat(path);
    if (info.type != PathInfo::Type::kFile) {
      if (!made.count(path)) changed.push_back(Format(Cp932(_("%s: is gone since the run")), path));
    } else if (info.size != e->numbers[0]) {
      changed.push_back(
          Format(Cp932(_("%s: its size changed since the run (%d -> %d bytes)")), path, e->numbers[0], info.size));
    } else if (info.modified != e->numbers[1]) {
      changed.push_back(Format(Cp932(_("%s: it was modified since the run")), path));
    }
  }
  // A file the run wrote in that is gone, in a run without records of how it was left.
  std::set<AnsiString> seen;
  for (const Entry& e : entries) {
    if (e.kind != Kind::kLength || left.count(e.text) || copied.count(e.text) || !seen.insert(e.text).second) continue;
    if (disk.Stat(e.text).type != PathInfo::Type::kFile)
      changed.push_back(Format(Cp932(_("%s: is gone since the run")), e.text));
  }
  return changed;
}

// Checks every piece the undo needs; each problem names the piece.
class Verifier {
 public:
  Verifier(Disk& disk, const RecordedRun& run, const std::vector<Entry>& entries) : disk_(disk), run_(run) {
    for (const Entry& e : entries) Check(e);
  }
  std::vector<AnsiString> problems;
  std::set<int64_t> bad_copies;       // copy numbers that cannot be used
  std::set<size_t> bad_old_bytes;     // positions in old-bytes (AT) that cannot be used
  std::set<int64_t> restored_copies;  // copies already renamed back by an earlier undo
  std::string old_bytes;

 private:
  void Check(const Entry& e) {
    const bool has_path = e.kind != Kind::kFormat && e.kind != Kind::kRun && e.kind != Kind::kStep &&
                          e.kind != Kind::kEnd && e.kind != Kind::kUndo && e.kind != Kind::kTarget &&
                          e.kind != Kind::kNotes && e.kind != Kind::kSource;
    if (has_path && !journal::Within(e.text, run_.target) && !journal::Within(e.text, run_.notes)) {
      problems.push_back(e.text + ": lies outside " + run_.target + " and the run's notes folder");
      outside.insert(e.text);
    }
    if (e.kind == Kind::kCopy) CheckCopy(e);
    if (e.kind == Kind::kOldBytes) CheckOldBytes(e);
  }

  void CheckCopy(const Entry& e) {
    const int64_t n = e.numbers[0];
    const AnsiString name = CopyName(run_, n);
    uint32_t crc = 0;
    int64_t size = 0;
    if (Checksum(disk_, name, &crc, &size)) {
      if (size != e.numbers[1] || crc != static_cast<uint32_t>(e.numbers[2])) {
        problems.push_back(name + ": damaged (" + std::to_string(size) + " bytes, its checksum does not match)");
        bad_copies.insert(n);
      }
      return;
    }
    // Renamed back by an undo that was stopped: the file holds the copy's bytes.
    if (Checksum(disk_, e.text, &crc, &size) && size == e.numbers[1] && crc == static_cast<uint32_t>(e.numbers[2])) {
      restored_copies.insert(n);
      return;
    }
    problems.push_back(name + ": missing (the copy of " + e.text + ")");
    bad_copies.insert(n);
  }

  void CheckOldBytes(const Entry& e) {
    const AnsiString name = run_.folder + journal::kOldBytesName;
    if (!loaded_) {
      loaded_ = true;
      if (!ReadAll(disk_, name, &old_bytes)) old_bytes_missing_ = true;
    }
    const int64_t count = e.numbers[1], at = e.numbers[2];
    if (old_bytes_missing_) {
      if (!reported_missing_) problems.push_back(name + ": missing");
      reported_missing_ = true;
    } else if (at < 0 || count < 0 || static_cast<uint64_t>(at + count) > old_bytes.size()) {
      problems.push_back(name + ": cut short (the bytes of " + e.text + " at " + std::to_string(e.numbers[0]) +
                         " are not all there)");
    } else if (Crc32c(std::string_view(old_bytes).substr(at, count)) != static_cast<uint32_t>(e.numbers[3])) {
      problems.push_back(name + ": damaged (the bytes of " + e.text + " at " + std::to_string(e.numbers[0]) + ")");
    } else {
      return;
    }
    bad_old_bytes.insert(static_cast<size_t>(at));
  }

  Disk& disk_;
  const RecordedRun& run_;
  bool loaded_ = false, old_bytes_missing_ = false, reported_missing_ = false;

 public:
  std::set<AnsiString> outside;  // paths the undo must not touch
};

// Puts back the change a record guards. Adds a problem when it cannot.
class Reverser {
 public:
  Reverser(Disk& disk, const RecordedRun& run, const Verifier& verified, UndoResult& result)
      : disk_(disk), run_(run), verified_(verified), result_(result) {}

  // Notes what the records say before any is reversed: the old bytes of each file, and
  // which files the operator deleted that the journal holds whole.
  void Prepare(const std::vector<Entry>& entries, bool force) {
    std::map<AnsiString, int64_t> first_length;
    for (const Entry& e : entries) {
      if (e.kind == Kind::kOldBytes) old_bytes_of_[e.text].push_back(&e);
      if (e.kind == Kind::kLength) first_length.emplace(e.text, e.numbers[0]);
    }
    if (!force) return;
    for (const auto& [path, length] : first_length)
      if (disk_.Stat(path).type == PathInfo::Type::kNone && Covered(path, length)) recreate_[path] = length;
  }

  void Reverse(const Entry& e) {
    if (verified_.outside.count(e.text)) return Skip(e.text + ": lies outside the target; left as it is");
    if ((e.kind == Kind::kLength || e.kind == Kind::kOldBytes) && recreate_.count(e.text)) {
      if (e.kind == Kind::kLength) attributes_[e.text] = {e.numbers[1], e.numbers[2]};
      return Recreate(e.text);
    }
    switch (e.kind) {
      case Kind::kKept: kept_.insert(e.text); return;
      case Kind::kCreatedFile:
      case Kind::kCreatedCopy:
        if (kept_.count(e.text)) return;
        return RemoveFile(e.text);
      case Kind::kCreatedFolder: {
        const OsError err = disk_.RemoveFolder(e.text);
        if (err == 0) ++result_.removed;
        if (err != 0 && !Missing(err)) Problem(e.text, err);
        return;
      }
      case Kind::kLength:
        attributes_[e.text] = {e.numbers[1], e.numbers[2]};
        lengths_[e.text] = e.numbers[0];
        return CutBack(e.text, e.numbers[0]);
      case Kind::kOldBytes: return WriteBack(e);
      case Kind::kCopy:
        attributes_[e.text] = {e.numbers[3], e.numbers[4]};
        lengths_.erase(e.text);
        return CopyBack(e);
      case Kind::kRemovedFolder: {
        const OsError err = disk_.CreateFolder(e.text);
        if (err != 0 && KindOf(err) != ErrorKind::kExists) Problem(e.text, err);
        return;
      }
      default: return;
    }
  }

  // Sets the mode and time of every file put back, once all its bytes are back; a file
  // shorter than it was is named, never padded.
  void Finish() {
    for (const auto& [path, length] : lengths_) {
      const PathInfo info = disk_.Stat(path);
      if (info.type == PathInfo::Type::kFile && info.size < length)
        Skip(path + ": " + std::to_string(length - info.size) + " bytes shorter than before the run (not padded)");
    }
    for (const auto& [path, a] : attributes_) {
      if (disk_.Stat(path).type != PathInfo::Type::kFile) continue;
      if (const OsError err = disk_.SetAttributes(path, a.first, a.second)) Problem(path, err);
    }
  }

 private:
  void Problem(const AnsiString& path, OsError err) { result_.problems.push_back(OsErrorText(path, err)); }
  void Skip(const AnsiString& what) { result_.skipped.push_back(what); }

  void RemoveFile(const AnsiString& path) {
    OsError err = disk_.DeleteFile(path);
    if (err != 0 && KindOf(err) == ErrorKind::kAccessDenied) {
      // A file the run made that carries the read-only attribute (copied from
      // read-only media): made writable, then deleted.
      const PathInfo info = disk_.Stat(path);
      if (info.type == PathInfo::Type::kFile && info.read_only &&
          disk_.SetAttributes(path, WritableMode(info.mode), info.modified) == 0)
        err = disk_.DeleteFile(path);
    }
    if (err == 0) ++result_.removed;
    if (err != 0 && !Missing(err)) Problem(path, err);
  }

  void CutBack(const AnsiString& path, int64_t length) {
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    OsError err = disk_.Open(path, OpenMode::kReadWrite, &file, &size);
    if (Missing(err)) {
      Skip(path + ": gone since the run, and its bytes before the run are not all in the journal; not created again");
      return;
    }
    if (err == 0 && size > length) err = file->Truncate(length);
    if (err == 0) err = file->Close();
    if (err != 0) return Problem(path, err);
    ++result_.restored;
  }

  // Whether the old bytes kept of a file cover all of its `length` bytes.
  bool Covered(const AnsiString& path, int64_t length) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (const Entry* e : old_bytes_of_[path]) {
      if (verified_.bad_old_bytes.count(static_cast<size_t>(e->numbers[2]))) continue;
      ranges.emplace_back(e->numbers[0], e->numbers[0] + e->numbers[1]);
    }
    std::sort(ranges.begin(), ranges.end());
    int64_t covered = 0;
    for (const auto& [from, to] : ranges)
      if (from <= covered) covered = std::max(covered, to);
    return covered >= length;
  }

  // Creates a file the operator deleted since the run from its old bytes: the earliest
  // saved bytes of each place are what it held before the run.
  void Recreate(const AnsiString& path) {
    if (!recreated_.insert(path).second) return;
    std::string bytes(static_cast<size_t>(recreate_[path]), '\0');
    const auto& saved = old_bytes_of_[path];
    for (auto e = saved.rbegin(); e != saved.rend(); ++e) {
      const int64_t offset = (*e)->numbers[0], count = (*e)->numbers[1], at = (*e)->numbers[2];
      if (verified_.bad_old_bytes.count(static_cast<size_t>(at)) || offset >= static_cast<int64_t>(bytes.size()))
        continue;
      const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(bytes.size()) - offset);
      bytes.replace(static_cast<size_t>(offset), static_cast<size_t>(n), verified_.old_bytes, static_cast<size_t>(at),
                    static_cast<size_t>(n));
    }
    std::unique_ptr<DiskFile> file;
    int64_t done = 0;
    OsError err = disk_.Create(path, &file);
    if (err == 0) err = file->WriteAt(0, bytes.data(), static_cast<int64_t>(bytes.size()), &done);
    if (err == 0 && done != static_cast<int64_t>(bytes.size())) err = ErrorOf(ErrorKind::kNoSpace);
    if (err == 0) err = file->Close();
    if (err != 0) return Problem(path, err);
    ++result_.restored;
  }

  void WriteBack(const Entry& e) {
    const int64_t offset = e.numbers[0], count = e.numbers[1], at = e.numbers[2];
    if (verified_.bad_old_bytes.count(static_cast<size_t>(at)))
      return Skip(e.text + ": " + std::to_string(count) + " bytes at " + std::to_string(offset) +
                  " not put back (their saved copy is damaged)");
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    int64_t done = 0;
    OsError err = disk_.Open(e.text, OpenMode::kReadWrite, &file, &size);
    if (Missing(err)) return;  // CutBack names it
    if (err == 0 && offset > size) {
      // Writing there would pad the file with zeros.
      file->Close();
      return Skip(e.text + ": " + std::to_string(count) + " bytes at " + std::to_string(offset) +
                  " not put back (the file is shorter than that now)");
    }
    if (err == 0) err = file->WriteAt(offset, verified_.old_bytes.data() + at, count, &done);
    if (err == 0 && done != count) err = ErrorOf(ErrorKind::kIo);
    if (err == 0) err = file->Close();
    if (err != 0) return Problem(e.text, err);
  }

  void CopyBack(const Entry& e) {
    const int64_t n = e.numbers[0];
    if (verified_.restored_copies.count(n)) return;
    if (verified_.bad_copies.count(n)) return Skip(e.text + ": not put back (its copy is damaged or missing)");
    const AnsiString copy = CopyName(run_, n);
    if (disk_.Stat(copy).type != PathInfo::Type::kFile) {
      // Renamed back by this undo already (a file restored twice by the run's records).
      return;
    }
    OsError err = disk_.Rename(copy, e.text);
    if (err != 0 && !Missing(err)) {
      // Another volume (a notes folder elsewhere): copied beside it, then renamed over it.
      const AnsiString beside = e.text + ".orvane2pellux-undo";
      disk_.DeleteFile(beside);
      err = disk_.CopyFile(copy, beside);
      if (err == 0) err = disk_.Rename(beside, e.text);
    }
    if (err != 0) return Problem(e.text, err);
    ++result_.restored;
  }

  Disk& disk_;
  const RecordedRun& run_;
  const Verifier& verified_;
  UndoResult& result_;
  std::set<AnsiString> kept_;  // made by another program: not the run's to remove
  std::map<AnsiString, std::pair<int64_t, int64_t>> attributes_;  // mode and time before the run
  std::map<AnsiString, int64_t> lengths_;                          // length before the run
  std::map<AnsiString, std::vector<const Entry*>> old_bytes_of_;  // in the records' order
  std::map<AnsiString, int64_t> recreate_;                        // gone, held whole: length
  std::set<AnsiString> recreated_;
};

// Appends to `earlier`'s journal how the files it left are now, for each of them that
// the records of a later run touched.
void NoteFilesLeft(Disk& disk, const RecordedRun& earlier, const std::vector<Entry>& later) {
  std::set<AnsiString> touched;
  for (const Entry& e : later)
    if (e.kind != Kind::kStep && e.kind != Kind::kEnd) touched.insert(e.text);
  std::string lines;
  for (const Entry& e : RecordsOf(disk, earlier).decoded.entries) {
    if (e.kind != Kind::kLeft || !touched.count(e.text)) continue;
    touched.erase(e.text);
    const PathInfo info = disk.Stat(e.text);
    if (info.type == PathInfo::Type::kFile) lines += journal::EncodeEntry({Kind::kLeft, {info.size, info.modified}, e.text});
  }
  if (!lines.empty()) AppendRecords(disk, earlier.folder + journal::kEntriesName, lines);
}

// Renames a run's folder away, then deletes it: once renamed, the run is gone from the
// journal even when the deletion is stopped.
void DropRun(Disk& disk, const RecordedRun& run, std::vector<AnsiString>& problems) {
  const AnsiString root = run.folder.substr(0, run.folder.size() - run.name.size() - 2);
  const AnsiString gone = root + '\\' + run.name + journal::kUndoneSuffix;
  if (const OsError err = disk.Rename(run.folder.substr(0, run.folder.size() - 1), gone)) {
    problems.push_back(OsErrorText(run.folder, err));
    return;
  }
  RemoveRunFolder(disk, gone + '\\', problems);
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

void RemoveRunFolder(Disk& disk, const AnsiString& folder, std::vector<AnsiString>& problems) {
  std::vector<AnsiString> names;
  OsError err = disk.ListFolder(folder, &names);
  if (Missing(err)) return;
  // The records go last: a folder stopped half-way still reads as what it was.
  std::stable_partition(names.begin(), names.end(), [](const AnsiString& n) { return n != journal::kEntriesName; });
  for (const AnsiString& name : names)
    if (err == 0) {
      err = disk.DeleteFile(folder + name);
      if (Missing(err)) err = 0;
    }
  if (err == 0) err = disk.RemoveFolder(folder);
  if (err != 0 && !Missing(err)) problems.push_back(OsErrorText(folder, err));
}

AnsiString RemoveUndoneRuns(Disk& disk, const AnsiString& target) {
  const AnsiString root = JournalRoot(target);
  std::vector<AnsiString> names;
  if (disk.ListFolder(root, &names) != 0) return {};
  const size_t suffix = sizeof journal::kUndoneSuffix - 1;
  AnsiString newest;
  for (const AnsiString& name : names) {
    if (name.size() != 22 + suffix || name.compare(22, suffix, journal::kUndoneSuffix) != 0) continue;
    const int64_t sequence = journal::SequenceOf(name.substr(0, 22));
    if (sequence == 0) continue;
    std::vector<AnsiString> problems;
    RemoveRunFolder(disk, root + '\\' + name + '\\', problems);
    if (newest.empty() || journal::SequenceOf(newest) < sequence) newest = name.substr(0, 22);
  }
  return newest;
}

int64_t JournalBytes(Disk& disk, const AnsiString& target) {
  const AnsiString root = JournalRoot(target);
  int64_t bytes = 0;
  for (const auto& [sequence, name] : RunFolders(disk, root)) {
    std::vector<AnsiString> files;
    disk.ListFolder(root + '\\' + name, &files);
    for (const AnsiString& file : files) bytes += disk.Stat(root + '\\' + name + '\\' + file).size;
  }
  return bytes;
}

JournalState ReadJournal(Disk& disk, const AnsiString& target) {
  JournalState state;
  if (disk.CanonicalPath(target, &state.canonical) != 0 || disk.Stat(target).type != PathInfo::Type::kFolder) {
    state.status = JournalState::Status::kNoFolder;
    return state;
  }
  const AnsiString root = JournalRoot(target);
  for (const auto& [sequence, name] : RunFolders(disk, root)) {
    state.runs.push_back(ReadRun(disk, root, name, sequence));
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
  const AnsiString root = JournalRoot(target);
  const auto folders = RunFolders(disk, root);
  if (folders.empty()) return std::nullopt;
  return ReadRun(disk, root, folders.back().second, folders.back().first);
}

std::optional<RecordedRun> NewestFinishedRun(Disk& disk, const AnsiString& target) {
  const AnsiString root = JournalRoot(target);
  const auto folders = RunFolders(disk, root);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    RecordedRun run = ReadRun(disk, root, it->second, it->first);
    if (run.outcome == journal::Outcome::kFinished) return run;
  }
  return std::nullopt;
}

UndoResult UndoRun(Disk& disk, const AnsiString& target, int64_t sequence, bool force,
                   const UndoProgress& progress) {
  UndoResult result;
  std::unique_ptr<FolderLock> lock;
  if (disk.Stat(target).type != PathInfo::Type::kFolder) {
    result.status = UndoResult::Status::kNoFolder;
    return result;
  }
  if (const OsError err = disk.LockFolder(target, &lock); err != 0 && KindOf(err) == ErrorKind::kBusy) {
    result.status = UndoResult::Status::kBusy;
    return result;
  }
  // An undo stopped after its run was renamed away has only its deletion left.
  if (const AnsiString finished = RemoveUndoneRuns(disk, target); !finished.empty() && sequence == 0) {
    RemoveRootWhenEmpty(disk, target);
    result.status = UndoResult::Status::kUndone;
    result.run.name = finished;
    result.run.sequence = journal::SequenceOf(finished);
    return result;
  }
  const JournalState state = ReadJournal(disk, target);
  using JS = JournalState::Status;
  if (state.status == JS::kNoFolder) result.status = UndoResult::Status::kNoFolder;
  if (state.status == JS::kForeign) result.status = UndoResult::Status::kForeign;
  if (state.status == JS::kOldFormat) result.status = UndoResult::Status::kOldFormat;
  result.recorded = state.recorded;
  if (state.status != JS::kRead || state.runs.empty()) return result;
  const std::vector<RecordedRun>& runs = state.runs;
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
  RecordedRun& run = result.run;
  const RunRecords records = RecordsOf(disk, run);
  const std::vector<Entry>& entries = records.decoded.entries;
  if (!run.empty && run.target.empty()) {
    // Records with no first records: nothing tells whose they are or where they lead.
    result.problems = records.damage;
    result.problems.push_back(run.folder + journal::kEntriesName + ": its first records are damaged or missing");
    result.status = UndoResult::Status::kDamaged;
    return result;
  }
  if (run.target.empty()) run.target = state.canonical;
  Verifier verified(disk, run, entries);
  std::vector<AnsiString> damage = records.damage;
  damage.insert(damage.end(), verified.problems.begin(), verified.problems.end());
  if (!damage.empty() && !force) {
    result.problems = damage;
    result.status = UndoResult::Status::kDamaged;
    return result;
  }
  if (force) result.skipped = records.damage;
  if (!force && !run.undo_begun) {
    result.problems = ChangedSince(disk, run, entries);
    if (!result.problems.empty()) {
      result.status = UndoResult::Status::kChanged;
      return result;
    }
  }
  // From here on the files change: a repeated undo must not take its own changes for
  // another program's. The reserve goes first, so that the mark finds room.
  const AnsiString entries_path = run.folder + journal::kEntriesName;
  disk.DeleteFile(run.folder + journal::kReserveName);
  if (!run.undo_begun && !run.empty) {
    if (OsError err = AppendRecords(disk, entries_path, journal::EncodeEntry({Kind::kUndo, {}, {}})); err != 0) {
      result.problems.push_back(OsErrorText(entries_path, err));
      result.status = UndoResult::Status::kIncomplete;
      return result;
    }
  }
  Reverser reverser(disk, run, verified, result);
  reverser.Prepare(entries, force);
  const auto total = static_cast<int64_t>(entries.size());
  int64_t done = 0;
  if (progress) progress(0, total);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    reverser.Reverse(*e);
    if (progress) progress(++done, total);
  }
  reverser.Finish();
  if (!result.problems.empty()) {
    result.status = UndoResult::Status::kIncomplete;
    return result;
  }
  // The run before now finds its files as this undo leaves them, not as it left them.
  if (runs.size() > 1) NoteFilesLeft(disk, runs[runs.size() - 2], entries);
  DropRun(disk, run, result.problems);
  RemoveRootWhenEmpty(disk, target);
  result.status = result.problems.empty() ? UndoResult::Status::kUndone : UndoResult::Status::kIncomplete;
  return result;
}

ForgetResult ForgetRuns(Disk& disk, const AnsiString& target, int64_t keep) {
  ForgetResult result;
  if (disk.Stat(target).type != PathInfo::Type::kFolder) {
    result.status = ForgetResult::Status::kNoFolder;
    return result;
  }
  std::unique_ptr<FolderLock> lock;
  if (const OsError err = disk.LockFolder(target, &lock); err != 0 && KindOf(err) == ErrorKind::kBusy) {
    result.status = ForgetResult::Status::kBusy;
    return result;
  }
  RemoveUndoneRuns(disk, target);
  const AnsiString root = JournalRoot(target);
  const auto folders = RunFolders(disk, root);
  if (folders.empty()) {
    RemoveRootWhenEmpty(disk, target);
    result.status = ForgetResult::Status::kNoRuns;
    return result;
  }
  const size_t forget = keep <= 0 ? folders.size() : folders.size() - std::min(folders.size(), static_cast<size_t>(keep));
  for (size_t i = 0; i < forget; ++i) {
    RecordedRun run;
    run.name = folders[i].second;
    run.folder = root + '\\' + run.name + '\\';
    DropRun(disk, run, result.problems);
    ++result.forgotten;
  }
  RemoveRootWhenEmpty(disk, target);
  if (!result.problems.empty()) result.status = ForgetResult::Status::kProblems;
  return result;
}

}  // namespace platform
