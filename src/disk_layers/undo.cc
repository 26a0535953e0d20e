#include "disk_layers/undo.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "disk_layers/crc32c.h"
#include "disk_layers/forget.h"
#include "disk_layers/journal_paths.h"
#include "platform/codepage.h"
#include "platform/errors.h"

namespace platform {
namespace {

using journal::Entry;
using journal::Kind;
using Reason = JournalProblem::Reason;
namespace length_record = journal::length_record;
namespace old_bytes_record = journal::old_bytes_record;
namespace copy_record = journal::copy_record;
namespace left_record = journal::left_record;

bool Missing(OsError err) { return err != 0 && KindOf(err) == ErrorKind::kNotFound; }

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
  ReadWholeFile(disk, path, &old);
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

AnsiString CopyName(const RecordedRun& run, int64_t n) { return run.folder + journal::CopyName(n); }

// Files whose size or modification time is no longer what a finished run left, and
// files it found that are gone.
std::vector<JournalProblem> ChangedSince(Disk& disk, const RecordedRun& run, const std::vector<Entry>& entries) {
  std::vector<JournalProblem> changed;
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
      if (!made.count(path)) changed.push_back(JournalProblem::Of(path, Reason::kGone));
    } else if (const int64_t size = e->numbers[left_record::kSize]; info.size != size) {
      changed.push_back(JournalProblem::Of(path, Reason::kSizeChanged).Sizes(size, info.size));
    } else if (info.modified != e->numbers[left_record::kTime]) {
      changed.push_back(JournalProblem::Of(path, Reason::kModified));
    }
  }
  // A file the run wrote in that is gone, in a run without records of how it was left.
  std::set<AnsiString> seen;
  for (const Entry& e : entries) {
    if (e.kind != Kind::kLength || left.count(e.text) || copied.count(e.text) || !seen.insert(e.text).second) continue;
    if (disk.Stat(e.text).type != PathInfo::Type::kFile) changed.push_back(JournalProblem::Of(e.text, Reason::kGone));
  }
  return changed;
}

// Whether no name of path is "." or "..": the records hold absolute paths as the run
// resolved them, so such a name was never written by a run.
bool PlainPath(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && InLeadRange(static_cast<uint8_t>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      const std::string_view name = path.substr(start, i - start);
      if (name == "." || name == "..") return false;
      start = i + 1;
    }
  }
  return true;
}

// Where the undo may reach: the target folder asked about, outside its journal, and the
// note files of the run's notes folder.
class Confinement {
 public:
  Confinement(Disk& disk, const AnsiString& target_text, const AnsiString& canonical_target, const AnsiString& notes,
              const std::vector<AnsiString>& note_names)
      : disk_(disk), target_(canonical_target) {
    if (disk.CanonicalPath(journal::JournalRoot(target_text), &journal_) != 0) journal_.clear();
    if (!notes.empty() && disk.CanonicalPath(notes, &notes_) != 0) notes_ = notes;
    for (const AnsiString& name : note_names) note_names_.insert(journal::Folded(name));
  }

  // Whether the undo may change path, a path the records name.
  bool Allows(const AnsiString& path) {
    const auto [it, added] = allowed_.try_emplace(path, false);
    if (added) it->second = Decide(path);
    return it->second;
  }

 private:
  bool Decide(const AnsiString& path) {
    if (!PlainPath(path)) return false;
    const AnsiString resolved = Resolved(path);
    if (!journal_.empty() && journal::Within(resolved, journal_)) return false;
    if (journal::Within(path, target_) && journal::Within(resolved, target_)) return true;
    if (notes_.empty()) return false;
    std::string_view parent, name;
    if (!journal::SplitLast(resolved, &parent, &name) || !note_names_.count(journal::Folded(AnsiString(name))))
      return false;
    AnsiString folder(parent);
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return SameCanonicalPath(folder, notes_);
  }

  // The path as the disk resolves it: the canonical path of what is there, or of its
  // folder with its name, or the text itself when neither is there.
  AnsiString Resolved(const AnsiString& path) {
    AnsiString canonical;
    if (disk_.CanonicalPath(path, &canonical) == 0) return canonical;
    std::string_view parent, name;
    if (journal::SplitLast(path, &parent, &name) && !parent.empty() &&
        disk_.CanonicalPath(AnsiString(parent), &canonical) == 0)
      return canonical + '\\' + AnsiString(name);
    return path;
  }

  Disk& disk_;
  const AnsiString target_;
  AnsiString journal_, notes_;
  std::set<AnsiString> note_names_;
  std::map<AnsiString, bool> allowed_;
};

// Checks every piece the undo needs; each problem names the piece.
class Verifier {
 public:
  Verifier(Disk& disk, const RecordedRun& run, const std::vector<Entry>& entries, Confinement& confinement)
      : disk_(disk), run_(run), confinement_(confinement) {
    for (const Entry& e : entries) Check(e);
  }
  std::vector<JournalProblem> problems;
  std::set<int64_t> bad_copies;       // copy numbers that cannot be used
  std::set<size_t> bad_old_bytes;     // positions in old-bytes (AT) that cannot be used
  std::set<int64_t> restored_copies;  // copies already renamed back by an earlier undo
  std::string old_bytes;

 private:
  void Check(const Entry& e) {
    if (journal::CarriesPath(e.kind) && !confinement_.Allows(e.text)) {
      problems.push_back(JournalProblem::Of(e.text, Reason::kOutside).Other(run_.target));
      outside.insert(e.text);
    }
    if (e.kind == Kind::kCopy) CheckCopy(e);
    if (e.kind == Kind::kOldBytes) CheckOldBytes(e);
  }

  void CheckCopy(const Entry& e) {
    const int64_t n = e.numbers[copy_record::kNumber];
    const int64_t want_size = e.numbers[copy_record::kSize];
    const auto want_crc = static_cast<uint32_t>(e.numbers[copy_record::kCrc]);
    const AnsiString name = CopyName(run_, n);
    uint32_t crc = 0;
    int64_t size = 0;
    if (Checksum(disk_, name, &crc, &size)) {
      if (size != want_size || crc != want_crc) {
        problems.push_back(JournalProblem::Of(name, Reason::kCopyDamaged).Count(size));
        bad_copies.insert(n);
      }
      return;
    }
    // Renamed back by an undo that was stopped: the file holds the copy's bytes.
    if (Checksum(disk_, e.text, &crc, &size) && size == want_size && crc == want_crc) {
      restored_copies.insert(n);
      return;
    }
    problems.push_back(JournalProblem::Of(name, Reason::kCopyMissing).Other(e.text));
    bad_copies.insert(n);
  }

  void CheckOldBytes(const Entry& e) {
    const AnsiString name = run_.folder + journal::kOldBytesName;
    if (!loaded_) {
      loaded_ = true;
      if (!ReadWholeFile(disk_, name, &old_bytes)) old_bytes_missing_ = true;
    }
    const int64_t offset = e.numbers[old_bytes_record::kOffset], count = e.numbers[old_bytes_record::kCount],
                  at = e.numbers[old_bytes_record::kAt];
    if (old_bytes_missing_) {
      if (!reported_missing_) problems.push_back(JournalProblem::Of(name, Reason::kOldBytesMissing));
      reported_missing_ = true;
    } else if (at < 0 || count < 0 || static_cast<uint64_t>(at + count) > old_bytes.size()) {
      problems.push_back(JournalProblem::Of(name, Reason::kOldBytesCutShort).At(offset).Other(e.text));
    } else if (Crc32c(std::string_view(old_bytes).substr(at, count)) !=
               static_cast<uint32_t>(e.numbers[old_bytes_record::kCrc])) {
      problems.push_back(JournalProblem::Of(name, Reason::kOldBytesDamaged).At(offset).Other(e.text));
    } else {
      return;
    }
    bad_old_bytes.insert(static_cast<size_t>(at));
  }

  Disk& disk_;
  const RecordedRun& run_;
  Confinement& confinement_;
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
      if (e.kind == Kind::kLength) first_length.emplace(e.text, e.numbers[length_record::kLength]);
    }
    if (!force) return;
    for (const auto& [path, length] : first_length)
      if (disk_.Stat(path).type == PathInfo::Type::kNone && Covered(path, length)) recreate_[path] = length;
  }

  void Reverse(const Entry& e) {
    if (verified_.outside.count(e.text)) return Skip(JournalProblem::Of(e.text, Reason::kOutsideLeftAlone));
    if ((e.kind == Kind::kLength || e.kind == Kind::kOldBytes) && recreate_.count(e.text)) {
      if (e.kind == Kind::kLength)
        attributes_[e.text] = {e.numbers[length_record::kMode], e.numbers[length_record::kTime]};
      return Recreate(e.text);
    }
    switch (e.kind) {
      case Kind::kKept:
        kept_.insert(e.text);
        return;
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
        attributes_[e.text] = {e.numbers[length_record::kMode], e.numbers[length_record::kTime]};
        lengths_[e.text] = e.numbers[length_record::kLength];
        return CutBack(e.text, e.numbers[length_record::kLength]);
      case Kind::kOldBytes:
        return WriteBack(e);
      case Kind::kCopy:
        attributes_[e.text] = {e.numbers[copy_record::kMode], e.numbers[copy_record::kTime]};
        lengths_.erase(e.text);
        return CopyBack(e);
      case Kind::kRemovedFolder: {
        const OsError err = disk_.CreateFolder(e.text);
        if (err != 0 && KindOf(err) != ErrorKind::kExists) Problem(e.text, err);
        return;
      }
      default:
        return;
    }
  }

  // Sets the mode and time of every file put back, once all its bytes are back; a file
  // shorter than it was is named, never padded.
  void Finish() {
    for (const auto& [path, length] : lengths_) {
      const PathInfo info = disk_.Stat(path);
      if (info.type == PathInfo::Type::kFile && info.size < length)
        Skip(JournalProblem::Of(path, Reason::kShorter).Count(length - info.size));
    }
    for (const auto& [path, a] : attributes_) {
      if (disk_.Stat(path).type != PathInfo::Type::kFile) continue;
      if (const OsError err = disk_.SetAttributes(path, a.first, a.second)) Problem(path, err);
    }
  }

 private:
  void Problem(const AnsiString& path, OsError err) {
    result_.problems.push_back(JournalProblem::Of(path, Reason::kOsError).Error(err));
  }
  void Skip(JournalProblem what) { result_.skipped.push_back(std::move(what)); }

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
      Skip(JournalProblem::Of(path, Reason::kGoneNotRecreated));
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
      if (verified_.bad_old_bytes.count(static_cast<size_t>(e->numbers[old_bytes_record::kAt]))) continue;
      const int64_t offset = e->numbers[old_bytes_record::kOffset];
      ranges.emplace_back(offset, offset + e->numbers[old_bytes_record::kCount]);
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
      const int64_t offset = (*e)->numbers[old_bytes_record::kOffset], count = (*e)->numbers[old_bytes_record::kCount],
                    at = (*e)->numbers[old_bytes_record::kAt];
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
    const int64_t offset = e.numbers[old_bytes_record::kOffset], count = e.numbers[old_bytes_record::kCount],
                  at = e.numbers[old_bytes_record::kAt];
    if (verified_.bad_old_bytes.count(static_cast<size_t>(at)))
      return Skip(JournalProblem::Of(e.text, Reason::kBytesNotPutBackDamaged).At(offset).Count(count));
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    int64_t done = 0;
    OsError err = disk_.Open(e.text, OpenMode::kReadWrite, &file, &size);
    if (Missing(err)) return;  // CutBack names it
    if (err == 0 && offset > size) {
      // Writing there would pad the file with zeros.
      file->Close();
      return Skip(JournalProblem::Of(e.text, Reason::kBytesNotPutBackShorter).At(offset).Count(count));
    }
    if (err == 0) err = file->WriteAt(offset, verified_.old_bytes.data() + at, count, &done);
    if (err == 0 && done != count) err = ErrorOf(ErrorKind::kIo);
    if (err == 0) err = file->Close();
    if (err != 0) return Problem(e.text, err);
  }

  void CopyBack(const Entry& e) {
    const int64_t n = e.numbers[copy_record::kNumber];
    if (verified_.restored_copies.count(n)) return;
    if (verified_.bad_copies.count(n)) return Skip(JournalProblem::Of(e.text, Reason::kCopyNotPutBack));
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
  std::set<AnsiString> kept_;                                     // made by another program: not the run's to remove
  std::map<AnsiString, std::pair<int64_t, int64_t>> attributes_;  // mode and time before the run
  std::map<AnsiString, int64_t> lengths_;                         // length before the run
  std::map<AnsiString, std::vector<const Entry*>> old_bytes_of_;  // in the records' order
  std::map<AnsiString, int64_t> recreate_;                        // gone, held whole: length
  std::set<AnsiString> recreated_;
};

// Appends to `earlier`'s journal how the files it left are now, for each of them that
// the records of a later run touched.
void NoteFilesLeft(Disk& disk, const RecordedRun& earlier, const std::vector<Entry>& later) {
  std::set<AnsiString> touched;
  for (const Entry& e : later)
    if (journal::CarriesPath(e.kind)) touched.insert(e.text);
  std::string lines;
  for (const Entry& e : RecordsOf(disk, earlier).decoded.entries) {
    if (e.kind != Kind::kLeft || !touched.count(e.text)) continue;
    touched.erase(e.text);
    const PathInfo info = disk.Stat(e.text);
    if (info.type != PathInfo::Type::kFile) continue;
    std::vector<int64_t> numbers(left_record::kNumbers);
    numbers[left_record::kSize] = info.size;
    numbers[left_record::kTime] = info.modified;
    lines += journal::EncodeEntry({Kind::kLeft, std::move(numbers), e.text});
  }
  if (!lines.empty()) AppendRecords(disk, earlier.folder + journal::kEntriesName, lines);
}

}  // namespace

UndoResult UndoRun(Disk& disk, const AnsiString& target, int64_t sequence, bool force,
                   const std::vector<AnsiString>& note_names, const UndoProgress& progress) {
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
    RemoveJournalRootWhenEmpty(disk, target);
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
  auto it = sequence == 0 ? runs.end() - 1 : std::find_if(runs.begin(), runs.end(), [sequence](const RecordedRun& r) {
    return r.sequence == sequence;
  });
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
    if (run.unaccounted.empty() || !entries.empty())
      result.problems.push_back(JournalProblem::Of(run.folder + journal::kEntriesName, Reason::kFirstRecordsMissing));
    result.problems.insert(result.problems.end(), run.unaccounted.begin(), run.unaccounted.end());
    result.status = UndoResult::Status::kDamaged;
    return result;
  }
  // The target is the folder asked about; its journal named the same (ReadJournal).
  run.target = state.canonical;
  Confinement confinement(disk, target, state.canonical, run.notes, note_names);
  Verifier verified(disk, run, entries, confinement);
  std::vector<JournalProblem> damage = records.damage;
  damage.insert(damage.end(), run.unaccounted.begin(), run.unaccounted.end());
  damage.insert(damage.end(), verified.problems.begin(), verified.problems.end());
  if (!damage.empty() && !force) {
    result.problems = damage;
    result.status = UndoResult::Status::kDamaged;
    return result;
  }
  if (force) {
    result.skipped = records.damage;
    result.skipped.insert(result.skipped.end(), run.unaccounted.begin(), run.unaccounted.end());
  }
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
      result.problems.push_back(JournalProblem::Of(entries_path, Reason::kOsError).Error(err));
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
  DropRun(disk, target, run, result.problems);
  RemoveJournalRootWhenEmpty(disk, target);
  result.status = result.problems.empty() ? UndoResult::Status::kUndone : UndoResult::Status::kIncomplete;
  return result;
}

}  // namespace platform
