/*
 * Guards a disk so that a run's changes can be undone: before a change goes to the disk below, a
 * record of it, and any old contents it would destroy, are written to the run's own folder. Start
 * makes that folder and its opening records; the operations then call BeforeWrite, BeforeTruncate,
 * BeforeReplace or BeforeRemove, which decide from a file's FileState and its Origin what still
 * has to be saved. Records gather in pending_ and reach the entries file in Flush, which has to
 * come before the change they describe. StepEnded and RunEnded also sync what was saved. A failure
 * to save is thrown, so the change it guards is not made.
 */
#include "disk_layers/journal_disk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "disk_layers/crc32c.h"
#include "disk_layers/forget.h"
#include "disk_layers/journal_paths.h"
#include "platform/datetime.h"
#include "platform/errors.h"

namespace platform {
namespace {

constexpr int64_t kChunk = 1 << 20;  // saved bytes move through a buffer of this size

using journal::Folded;

// A text that no other run shares: 128 bits from the system's random source, the
// clocks and this object's address.
AnsiString NewRunId(const void* salt) {
  std::random_device device;
  std::seed_seq seed{device(),
                     device(),
                     device(),
                     device(),
                     static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()),
                     static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(salt))};
  std::mt19937_64 random(seed);
  // Two 64-bit numbers of 16 hex digits each make 32 characters, which with the closing null fit
  // in the 40.
  char id[40];
  std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(random()),
                static_cast<unsigned long long>(random()));
  return id;
}

}  // namespace

// An open file whose writes and truncations pass the journal first. It refers into the journal's
// files_ map, so an entry must not be erased while a file is open on it; path_ and state_ are
// touched only while *disk_ is not null, since they go away with the journal.
class JournalDisk::JournaledFile : public DiskFile {
 public:
  JournaledFile(JournalDisk& disk, const AnsiString& path, FileState& state, std::unique_ptr<DiskFile> file)
      : disk_(disk.self_), path_(path), state_(state), file_(std::move(file)) {}

  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    return file_->ReadAt(offset, buffer, length, done);
  }
  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    // The guard reads the old bytes through file_ itself, so it must run before the write replaces
    // them; if it throws, the write does not happen.
    if (*disk_) (*disk_)->BeforeWrite(path_, state_, *file_, offset, length);
    return file_->WriteAt(offset, buffer, length, done);
  }
  OsError WriteAtLent(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    if (*disk_) (*disk_)->BeforeWrite(path_, state_, *file_, offset, length);
    return file_->WriteAtLent(offset, buffer, length, done);
  }
  OsError Truncate(int64_t size) override {
    if (*disk_) (*disk_)->BeforeTruncate(path_, state_, *file_, size);
    return file_->Truncate(size);
  }
  OsError Sync() override { return file_->Sync(); }
  OsError Close() override { return file_->Close(); }

 private:
  // The journal while it lasts; a file left open after its run is written unguarded.
  std::shared_ptr<JournalDisk*> disk_;
  const AnsiString& path_;  // the key of state_ in the journal's map
  FileState& state_;
  std::unique_ptr<DiskFile> file_;
};

// Failures here are returned through why_not and a null result rather than thrown, so the steps
// hand err along and failed names the path that the message will speak of.
std::unique_ptr<JournalDisk> JournalDisk::Start(Disk& below, const RunPlan& plan, AnsiString* why_not) {
  const AnsiString root = journal::JournalRoot(plan.target);
  OsError err = below.CreateFolder(root);
  const bool made_root = err == 0;
  // A journal folder that is already there is fine and clears the error; something else under that
  // name, such as a plain file, keeps it.
  if (err != 0 && KindOf(err) == ErrorKind::kExists && below.Stat(root).type != PathInfo::Type::kFolder)
    err = ErrorOf(ErrorKind::kExists);
  else if (err != 0 && KindOf(err) == ErrorKind::kExists)
    err = 0;
  std::vector<AnsiString> names;
  if (err == 0) err = below.ListFolder(root, &names);
  if (err != 0) {
    *why_not = OsErrorText(root, err);
    return nullptr;
  }
  // The names were listed before this call, so the folders it removes still take part in the
  // search for the highest sequence number.
  RemoveUndoneRuns(below, plan.target);
  int64_t sequence = 0;
  for (const AnsiString& name : names) sequence = std::max(sequence, journal::SequenceOf(name));
  const CivilDateTime now = DecodeDateTime(Now());
  AnsiString folder;
  // Another run may take the same name between the listing and the creation, so the next number is
  // tried, at most 11 times: with a highest number of 7 the attempts are 8 to 18. Errors other
  // than an existing name end the loop at once.
  for (int attempt = 0;; ++attempt) {
    folder = journal::RunFolderPath(plan.target, journal::RunFolderName(++sequence, now.year, now.month, now.day,
                                                                        now.hour, now.minute, now.second));
    err = below.CreateFolder(folder);
    if (err == 0 || KindOf(err) != ErrorKind::kExists || attempt == 10) break;
  }
  std::unique_ptr<JournalDisk> disk(new JournalDisk(below, folder + '\\'));
  AnsiString failed = folder;
  if (err == 0) {
    failed = disk->folder_ + journal::kEntriesName;
    err = below.Create(failed, &disk->entries_);
  }
  AnsiString target;
  if (err == 0) {
    failed = plan.target;
    err = below.CanonicalPath(plan.target, &target);
  }
  if (err == 0) {
    // The reserve: room that an undo frees before it writes anything.
    failed = disk->folder_ + journal::kReserveName;
    std::unique_ptr<DiskFile> reserve;
    err = below.Create(failed, &reserve);
    // The zeros are really written and synced, not just claimed by setting a size, and a short
    // write counts as a full disk.
    const std::string zeros(static_cast<size_t>(journal::kReserveBytes), '\0');
    int64_t done = 0;
    if (err == 0) err = reserve->WriteAt(0, zeros.data(), journal::kReserveBytes, &done);
    if (err == 0 && done != journal::kReserveBytes) err = ErrorOf(ErrorKind::kNoSpace);
    if (err == 0) err = reserve->Sync();
    if (reserve) {
      const OsError closed = reserve->Close();
      if (err == 0) err = closed;
    }
  }
  if (err == 0) {
    // The opening records are gathered and then written directly instead of through Flush, because
    // Flush throws and Start has to clean up and return null. entries_size_ is set afterwards so
    // that the first Flush appends behind them.
    disk->Add(journal::Kind::kFormat, {journal::kFormat}, {});
    disk->Add(journal::Kind::kRun, {}, NewRunId(disk.get()));
    disk->Add(journal::Kind::kTarget, {}, target);
    disk->Add(journal::Kind::kNotes, {}, disk->Absolute(plan.notes));
    for (const auto& [step, source] : plan.sources) disk->Add(journal::Kind::kSource, {}, step, disk->Absolute(source));
    int64_t done = 0;
    failed = disk->folder_ + journal::kEntriesName;
    err = disk->entries_->WriteAt(0, disk->pending_.data(), static_cast<int64_t>(disk->pending_.size()), &done);
    if (err == 0 && done != static_cast<int64_t>(disk->pending_.size())) err = ErrorOf(ErrorKind::kNoSpace);
    if (err == 0) err = disk->entries_->Sync();
    disk->entries_size_ = done;
    disk->pending_.clear();
  }
  if (err != 0) {
    *why_not = OsErrorText(failed, err);
    disk.reset();
    std::vector<JournalProblem> problems;
    RemoveRunFolder(below, folder + '\\', problems);
    if (made_root) below.RemoveFolder(root);  // the target stays as it was
    return nullptr;
  }
  return disk;
}

// self_ is a shared cell that holds this object's address. Each JournaledFile keeps a share of the
// cell, so when the destructor sets it to null the files still open see that the journal is gone.
JournalDisk::JournalDisk(Disk& below, AnsiString folder)
    : below_(below), folder_(std::move(folder)), self_(std::make_shared<JournalDisk*>(this)) {}

JournalDisk::~JournalDisk() { *self_ = nullptr; }

// Gives the full path for a record by resolving only the folder and adding the last name as given,
// so it also works for a file that does not exist yet. The resolved folders are cached by their
// text, which saves a call to the disk below for each further file in the same folder.
AnsiString JournalDisk::Absolute(const AnsiString& path) {
  std::string_view parent, name;
  if (!journal::SplitLast(path, &parent, &name)) {
    AnsiString canonical;
    return below_.CanonicalPath(path.empty() ? AnsiString(".") : path, &canonical) == 0 ? canonical : path;
  }
  if (parent.empty()) parent = ".";
  if (const AnsiString* const* canonical = recent_folders_.Find(parent)) return Joined(**canonical, name);
  auto it = canonical_folders_.find(parent);
  if (it == canonical_folders_.end()) {
    AnsiString canonical;
    if (below_.CanonicalPath(AnsiString(parent), &canonical) != 0) {
      // A folder that is not there (the change will fail): resolved through its own.
      if (parent == "." || parent == path) return path;
      // This result is not cached, so a folder that is created later is resolved by the disk below
      // from then on. The test above for "." and for a parent equal to the path ends the
      // recursion.
      canonical = Absolute(AnsiString(parent));
      canonical += canonical.find('\\') != AnsiString::npos ? '\\' : '/';
      canonical += name;
      return canonical;
    }
    it = canonical_folders_.emplace(AnsiString(parent), std::move(canonical)).first;
  }
  recent_folders_.Remember(it->first, &it->second);  // the map never loses an entry
  return Joined(it->second, name);
}

// Adds a separator only where the folder lacks one, in the style the folder already uses: "C:\"
// and "x" give "C:\x", "C:\a" and "x" give "C:\a\x", "/a" and "x" give "/a/x".
AnsiString JournalDisk::Joined(const AnsiString& folder, std::string_view name) {
  AnsiString absolute;
  absolute.reserve(folder.size() + 1 + name.size());
  absolute = folder;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    absolute += folder.find('\\') != AnsiString::npos ? '\\' : '/';
  absolute += name;
  return absolute;
}

void JournalDisk::StepEnded(std::string_view step) {
  // Copies announced but not made by now are recorded as kept first, so that the step's record
  // follows the settled state of its names.
  WithdrawAll();
  Add(journal::Kind::kStep, {}, AnsiString(step));
  Sync();
}

void JournalDisk::RunEnded(journal::Outcome outcome) {
  if (ended_) return;
  // Set before anything is written, so a second call does nothing even when the first one threw.
  ended_ = true;
  // A file as the disk now holds it, under its recorded path.
  auto left = [this](const AnsiString& path, const AnsiString& recorded) {
    const PathInfo info = below_.Stat(path);
    if (info.type == PathInfo::Type::kFile) AddLeft(info.size, info.modified, recorded);
  };
  // A file in state kSeen was opened for writing but not changed, so it gets no record; a file
  // that has since gone gets none either.
  for (const auto& [path, state] : files_)
    if (state.kind != FileState::Kind::kSeen) left(path, Absolute(path));
  for (const MadeCopy& copy : copied_) {
    // The size and time reported when the copy was made still hold unless the run changed the file
    // afterwards; only then is the disk asked again.
    if (copy.known)
      AddLeft(copy.size, copy.modified, copy.absolute);
    else
      left(copy.absolute, copy.absolute);
  }
  WithdrawAll();
  Add(journal::Kind::kEnd, {}, journal::OutcomeWord(outcome));
  Sync();
}

OsError JournalDisk::Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) {
  const OsError err = below_.Open(path, mode, file, size);
  if (err != 0 || mode == OpenMode::kRead) return err;
  if (!copied_.empty()) ChangingCopy(Folded(path));
  // The length is taken at the first open only. If the run grows a file from 100 to 150 bytes and
  // opens it again, length stays 100, so the appended bytes are not treated as old contents.
  auto [it, added] = files_.try_emplace(path);
  if (added) it->second.length = *size;
  *file = std::make_unique<JournaledFile>(*this, it->first, it->second, std::move(*file));
  return 0;
}

OsError JournalDisk::Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  BeforeReplace(path);
  const OsError err = below_.Create(path, file);
  if (err != 0) return err;
  auto it = files_.try_emplace(path).first;  // there unless the name was neither file nor missing
  *file = std::make_unique<JournaledFile>(*this, it->first, it->second, std::move(*file));
  return 0;
}

OsError JournalDisk::CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) {
  AnsiString folded = Folded(path);
  if (below_.Stat(path).type != PathInfo::Type::kNone || CreatedByRun(path)) return ErrorOf(ErrorKind::kExists);
  Withdraw(folded);
  const AnsiString absolute = Absolute(path);
  // The record is written before the file is made: a stop between the two leaves a record of a
  // file that is not there, rather than a file of the run without a record. If the creation fails,
  // the kKept record below takes the name back.
  Add(journal::Kind::kCreatedFile, {}, absolute);
  Flush();
  const OsError err = below_.CreateNew(path, file);
  if (err != 0) {
    Add(journal::Kind::kKept, {}, absolute);
    Flush();
    return err;
  }
  FileState& state = files_[path];
  state.kind = FileState::Kind::kCreated;
  created_files_.insert_or_assign(std::move(folded), kNotCopied);
  *file = std::make_unique<JournaledFile>(*this, files_.find(path)->first, state, std::move(*file));
  return 0;
}

OsError JournalDisk::CreateFolder(const AnsiString& path) {
  // Only a folder that was not there is recorded, since one that existed before does not belong to
  // the run. It enters created_folders_ after it was really made, because OriginOf then takes
  // names in it as absent without asking the disk.
  const bool fresh = below_.Stat(path).type == PathInfo::Type::kNone;
  if (fresh) {
    Add(journal::Kind::kCreatedFolder, {}, Absolute(path));
    Flush();
  }
  const OsError err = below_.CreateFolder(path);
  if (fresh && err == 0) created_folders_.insert(Folded(path));
  return err;
}

OsError JournalDisk::CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made_info) {
  size_t parent = 0;
  AnsiString folded = Folded(target, &parent);
  AnsiString absolute;
  bool recorded = false;
  // An announced copy already has its record, so it is only taken off the list here; writing
  // another would record the same creation twice.
  if (auto it = announced_.find(folded); it != announced_.end()) {
    absolute = std::move(it->second);
    announced_.erase(it);
    recorded = true;
  } else if (RecordsCopyTo(target, folded, parent)) {
    absolute = Absolute(target);
    Add(journal::Kind::kCreatedCopy, {}, absolute, Absolute(source));
    Flush();
    recorded = true;
  }
  PathInfo made;
  const OsError err = below_.CopyFile(source, target, &made);
  if (err == 0 && made_info) *made_info = made;
  if (recorded && err != 0) {
    // Another program made it meanwhile, or the copy failed and its half is gone: the
    // name is not the run's.
    Add(journal::Kind::kKept, {}, absolute);
    Flush();
  } else if (recorded) {
    // The index is stored before the entry is added: with 3 copies in copied_, the new one gets
    // index 3, where push_back then puts it. OriginOf uses that index to mark the copy as changed.
    created_files_.insert_or_assign(std::move(folded), copied_.size());
    copied_.push_back({std::move(absolute), made.size, made.modified, made.type == PathInfo::Type::kFile});
  }
  return err;
}

bool JournalDisk::RecordsCopyTo(const AnsiString& target, const AnsiString& folded, size_t parent) {
  // A target that exists is never recorded: the copy refuses it, and undo must not
  // remove what was there before the run. In a folder the run made, only the run's own
  // names can exist, so the disk is not asked.
  const Origin origin = OriginOf(folded, parent);
  // A name that is already the run's own gives false, as its record exists.
  return origin == Origin::kInRunsFolder ||
         (origin == Origin::kUnknown && below_.Stat(target).type == PathInfo::Type::kNone);
}

void JournalDisk::AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies) {
  for (const auto& [source, target] : copies) {
    size_t parent = 0;
    // The entry is inserted first so that a target named twice is recorded once; it is removed
    // again when the copy needs no record. The records of all the copies go out in the single
    // Flush at the end.
    auto [it, added] = announced_.try_emplace(Folded(target, &parent));
    if (!added) continue;
    if (!RecordsCopyTo(target, it->first, parent)) {
      announced_.erase(it);
      continue;
    }
    it->second = Absolute(target);
    Add(journal::Kind::kCreatedCopy, {}, it->second, Absolute(source));
  }
  Flush();
  // Recorded before the disk below may begin any of them.
  below_.AnnounceCopies(copies);
}

// Called when an announced name is about to be made, replaced or removed in some other way: the
// copy's record is cancelled first, so that the record of the new change comes after it and
// stands.
void JournalDisk::Withdraw(const AnsiString& folded) {
  if (announced_.empty()) return;
  auto it = announced_.find(folded);
  if (it == announced_.end()) return;
  Add(journal::Kind::kKept, {}, it->second);
  Flush();
  announced_.erase(it);
}

// Only gathers the records; both callers go on to Sync, which writes them.
void JournalDisk::WithdrawAll() {
  for (const auto& [folded, absolute] : announced_) Add(journal::Kind::kKept, {}, absolute);
  announced_.clear();
}

OsError JournalDisk::DeleteFile(const AnsiString& path) {
  BeforeRemove(path);
  return below_.DeleteFile(path);
}

OsError JournalDisk::RemoveFolder(const AnsiString& path) {
  if (below_.Stat(path).type == PathInfo::Type::kFolder) {
    Add(journal::Kind::kRemovedFolder, {}, Absolute(path));
    Flush();
  }
  return below_.RemoveFolder(path);
}

OsError JournalDisk::Rename(const AnsiString& from, const AnsiString& to) {
  // The new name is guarded like a file being created or overwritten and the old name like one
  // being deleted. Both must be saved before the rename, after which neither can be read as it
  // was.
  BeforeReplace(to);
  BeforeRemove(from);
  return below_.Rename(from, to);
}

OsError JournalDisk::SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) {
  if (!copied_.empty()) ChangingCopy(Folded(path));
  auto it = files_.find(path);
  // A file that this run has not touched yet needs its length here, because the record made below
  // holds length, mode and time together.
  if (it == files_.end() && !CreatedByRun(path) && below_.Stat(path).type == PathInfo::Type::kFile) {
    it = files_.try_emplace(path).first;
    it->second.length = below_.Stat(path).size;
  }
  // In the other states the file was made by the run or its earlier mode and time are already in a
  // length or copy record.
  if (it != files_.end() && it->second.kind == FileState::Kind::kSeen) {
    SaveLength(path, it->second);
    Flush();
  }
  return below_.SetAttributes(path, mode, modified);
}

void JournalDisk::BeforeWrite(const AnsiString& path, FileState& state, DiskFile& file, int64_t offset,
                              int64_t length) {
  if (state.kind == FileState::Kind::kCreated || state.kind == FileState::Kind::kCopied) return;
  // state.length is the length before the run. With 100, a write of 30 bytes at 90 saves only the
  // 10 bytes from 90 to 99; a write at 100 or beyond saves none, and once the length is recorded
  // such appends return without any record.
  const bool inside = offset < state.length && length > 0;
  if (!inside && state.kind == FileState::Kind::kLength) return;
  if (state.kind == FileState::Kind::kSeen) SaveLength(path, state);
  if (inside) SaveOldBytes(path, file, offset, std::min(length, state.length - offset));
  Flush();
}

void JournalDisk::BeforeTruncate(const AnsiString& path, FileState& state, DiskFile& file, int64_t size) {
  if (state.kind == FileState::Kind::kCreated || state.kind == FileState::Kind::kCopied) return;
  // Cutting a file of 100 bytes to 40 saves the 60 bytes from offset 40; growing it needs just the
  // length record, once.
  const bool cuts = size < state.length;
  if (!cuts && state.kind == FileState::Kind::kLength) return;
  if (state.kind == FileState::Kind::kSeen) SaveLength(path, state);
  if (cuts) SaveOldBytes(path, file, size, state.length - size);
  Flush();
}

void JournalDisk::BeforeReplace(const AnsiString& path) {
  size_t parent = 0;
  AnsiString folded = Folded(path, &parent);
  Withdraw(folded);
  // Asked before the early returns below, because with changing set it also marks a copy made by
  // the run as no longer matching its remembered size.
  const Origin origin = OriginOf(folded, parent, true);
  auto it = files_.find(path);
  if (it != files_.end() &&
      (it->second.kind == FileState::Kind::kCreated || it->second.kind == FileState::Kind::kCopied))
    return;
  // Emptying a file whose length before the run was 0 loses nothing undo needs.
  if (it != files_.end() && it->second.kind == FileState::Kind::kLength && it->second.length == 0) return;
  // The run made this file, as a copy or under another spelling of its name, so its contents need
  // no saving.
  if (origin == Origin::kRunsFile) {
    files_[path].kind = FileState::Kind::kCreated;
    return;
  }
  const PathInfo info = origin == Origin::kInRunsFolder ? PathInfo{} : below_.Stat(path);
  if (info.type == PathInfo::Type::kNone) {
    Add(journal::Kind::kCreatedFile, {}, Absolute(path));
    Flush();
    files_[path].kind = FileState::Kind::kCreated;
    created_files_.emplace(std::move(folded), kNotCopied);
    return;
  }
  if (info.type != PathInfo::Type::kFile) return;  // the change itself fails
  FileState& state = files_[path];
  // An empty file has no bytes to copy, so a length record of 0 is enough. If the length was
  // recorded before, the run itself emptied the file and the bytes it cut were saved then.
  if (info.size == 0) {
    if (state.kind == FileState::Kind::kSeen) {
      state.length = 0;
      SaveLength(path, state);
      Flush();
    }
    return;
  }
  SaveCopy(path, state);
  Flush();
}

void JournalDisk::BeforeRemove(const AnsiString& path) {
  size_t parent = 0;
  const AnsiString folded = Folded(path, &parent);
  Withdraw(folded);
  const Origin origin = OriginOf(folded, parent, true);
  auto it = files_.find(path);
  if (it != files_.end() &&
      (it->second.kind == FileState::Kind::kCreated || it->second.kind == FileState::Kind::kCopied))
    return;
  // Files the run made are not saved, and a name unknown in a folder the run made is not there.
  // What remains may be older than the run and is copied whole.
  if (origin != Origin::kUnknown) return;
  if (below_.Stat(path).type != PathInfo::Type::kFile) return;
  SaveCopy(path, files_[path]);
  Flush();
}

// The length comes from state but mode and time from the disk, so this has to run before the
// change. It only gathers the record; the caller flushes.
void JournalDisk::SaveLength(const AnsiString& path, FileState& state) {
  const PathInfo info = below_.Stat(path);
  namespace f = journal::length_record;
  int64_t numbers[f::kNumbers];
  numbers[f::kLength] = state.length;
  numbers[f::kMode] = info.mode;
  numbers[f::kTime] = info.modified;
  journal::AppendEntry(pending_, journal::Kind::kLength, numbers, Absolute(path));
  state.kind = FileState::Kind::kLength;
}

// Appends the bytes to one file shared by the whole run and gathers a record of where they belong
// and where they lie. With 500 bytes saved so far, keeping 10 bytes from offset 90 records offset
// 90, count 10, at 500, and the next extent starts at 510. The caller flushes afterwards, so the
// record is written after the bytes it points to.
void JournalDisk::SaveOldBytes(const AnsiString& path, DiskFile& file, int64_t offset, int64_t length) {
  const AnsiString name = folder_ + journal::kOldBytesName;
  if (!old_bytes_) {
    const OsError err = below_.Create(name, &old_bytes_);
    if (err != 0) Fail(name, err);
  }
  const int64_t at = old_bytes_size_;
  std::string buffer(static_cast<size_t>(std::min(length, kChunk)), '\0');
  int64_t saved = 0;
  uint32_t crc = 0;
  while (saved < length) {
    int64_t got = 0;
    const OsError read = file.ReadAt(offset + saved, buffer.data(), std::min(length - saved, kChunk), &got);
    if (read != 0) Fail(path, read);
    if (got == 0) break;  // the file is shorter than it was: nothing more to keep
    int64_t put = 0;
    const OsError write = old_bytes_->WriteAt(old_bytes_size_, buffer.data(), got, &put);
    if (write != 0 || put != got) Fail(name, write != 0 ? write : ErrorOf(ErrorKind::kIo));
    // The checksum of the previous chunk is passed in, so the result covers the whole extent,
    // however many chunks it took.
    crc = Crc32c(std::string_view(buffer.data(), static_cast<size_t>(got)), crc);
    old_bytes_size_ += got;
    saved += got;
  }
  namespace f = journal::old_bytes_record;
  int64_t numbers[f::kNumbers];
  numbers[f::kOffset] = offset;
  numbers[f::kCount] = saved;
  numbers[f::kAt] = at;
  numbers[f::kCrc] = crc;
  journal::AppendEntry(pending_, journal::Kind::kOldBytes, numbers, Absolute(path));
}

// Saves a whole file, with its mode and time, as a numbered copy in the run's folder. From then on
// the state is kCopied, and later writes, cuts or replacements of the file need no further saving.
void JournalDisk::SaveCopy(const AnsiString& path, FileState& state) {
  const AnsiString name = folder_ + journal::CopyName(++copies_);
  const PathInfo info = below_.Stat(path);
  std::unique_ptr<DiskFile> in, out;
  int64_t size = 0;
  OsError err = below_.Open(path, OpenMode::kRead, &in, &size);
  if (err != 0) Fail(path, err);
  err = below_.Create(name, &out);
  if (err != 0) Fail(name, err);
  // Copied through a buffer, so that its checksum is taken from the bytes as they go.
  std::string buffer(static_cast<size_t>(std::min(std::max(size, int64_t{1}), kChunk)), '\0');
  uint32_t crc = 0;
  int64_t copied = 0;
  // Runs until a read gives nothing rather than up to size. The buffer has at least one byte, so
  // an empty file also ends at its real end, with copied at 0.
  for (;;) {
    int64_t got = 0;
    err = in->ReadAt(copied, buffer.data(), static_cast<int64_t>(buffer.size()), &got);
    if (err != 0) Fail(path, err);
    if (got == 0) break;
    int64_t put = 0;
    err = out->WriteAt(copied, buffer.data(), got, &put);
    if (err != 0 || put != got) Fail(name, err != 0 ? err : ErrorOf(ErrorKind::kNoSpace));
    crc = Crc32c(std::string_view(buffer.data(), static_cast<size_t>(got)), crc);
    copied += got;
  }
  err = out->Close();
  if (err != 0) Fail(name, err);
  // The copy is closed but not yet synced; the name is kept so that the next Sync can do it.
  unsynced_copies_.push_back(name);
  namespace f = journal::copy_record;
  int64_t numbers[f::kNumbers];
  numbers[f::kNumber] = copies_;
  numbers[f::kSize] = copied;
  numbers[f::kCrc] = crc;
  numbers[f::kMode] = info.mode;
  numbers[f::kTime] = info.modified;
  journal::AppendEntry(pending_, journal::Kind::kCopy, numbers, Absolute(path));
  state.kind = FileState::Kind::kCopied;
}

JournalDisk::Origin JournalDisk::OriginOf(const AnsiString& folded, size_t parent, bool changing) {
  if (auto it = created_files_.find(folded); it != created_files_.end()) {
    if (changing && it->second != kNotCopied) copied_[it->second].known = false;
    return Origin::kRunsFile;
  }
  // Only the folder directly above is looked up; a parent of 0 means the name has no folder part
  // to look for.
  if (parent != 0 && created_folders_.find(std::string_view(folded).substr(0, parent)) != created_folders_.end())
    return Origin::kInRunsFolder;
  return Origin::kUnknown;
}

bool JournalDisk::CreatedByRun(const AnsiString& path) const { return created_files_.count(Folded(path)) != 0; }

void JournalDisk::Add(journal::Kind kind, std::initializer_list<int64_t> numbers, std::string_view text,
                      std::string_view source) {
  journal::AppendEntry(pending_, kind, numbers, text, source);
}

void JournalDisk::AddLeft(int64_t size, int64_t modified, std::string_view path) {
  namespace f = journal::left_record;
  int64_t numbers[f::kNumbers];
  numbers[f::kSize] = size;
  numbers[f::kTime] = modified;
  journal::AppendEntry(pending_, journal::Kind::kLeft, numbers, path);
}

// Appends the gathered records at entries_size_, which moves on only after a complete write. If
// the file holds 300 bytes and only 20 of 50 are written, it is cut back to 300 and the error is
// thrown, with pending_ still holding the records.
void JournalDisk::Flush() {
  if (pending_.empty()) return;
  int64_t done = 0;
  const int64_t length = static_cast<int64_t>(pending_.size());
  const OsError err = entries_->WriteAt(entries_size_, pending_.data(), length, &done);
  if (err != 0 || done != length) {
    entries_->Truncate(entries_size_);  // no record cut short for the records after it
    Fail(folder_ + journal::kEntriesName, err != 0 ? err : ErrorOf(ErrorKind::kIo));
  }
  entries_size_ += length;
  pending_.clear();
}

void JournalDisk::Sync() {
  Flush();
  if (OsError err = entries_->Sync(); err != 0) Fail(folder_ + journal::kEntriesName, err);
  if (old_bytes_) {
    if (OsError err = old_bytes_->Sync(); err != 0) Fail(folder_ + journal::kOldBytesName, err);
  }
  // The copies were closed when they were made, so each is opened again to be synced. The list is
  // cleared only after all succeeded; a failure leaves it for another Sync.
  for (const AnsiString& copy : unsynced_copies_) {
    std::unique_ptr<DiskFile> file;
    int64_t size = 0;
    OsError err = below_.Open(copy, OpenMode::kReadWrite, &file, &size);
    if (err == 0) err = file->Sync();
    if (err == 0) err = file->Close();
    if (err != 0) Fail(copy, err);
  }
  unsynced_copies_.clear();
}

// Throws rather than returns, because the guards return nothing: the exception is what keeps the
// change from reaching the disk below.
void JournalDisk::Fail(const AnsiString& path, OsError err) { ThrowOsError(path, err); }

}  // namespace platform
