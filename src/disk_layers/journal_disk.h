#pragma once
// The journal of a run: a disk layer that, before it passes each change on to the disk
// below, writes what is needed to put the change back (journal_format.h holds the
// records): the length, mode and time of a file before the run first appends to it or
// writes in it, the old bytes before they are overwritten or cut off, a copy of a file
// before it is replaced whole or deleted, the name of each file and folder before the
// run creates it. Reads pass through untouched. The journal's own files are written on
// the disk below and are never journaled.
//
// Invariants (what undo.h relies on):
//  1. Write ahead. A record reaches the journal's file before the change it guards is
//     made; a change whose record cannot be written is not made (InOutError naming the
//     journal's file). So a process ended at any point has changed no more than its
//     records say, and at most the change of its last record is half made.
//  2. Checked. Every record carries its CRC-32C; every saved copy and every range of
//     old bytes carries the CRC-32C of its bytes in its record. A bad record is a torn
//     tail only where nothing good follows it in a run without an end record (or among
//     the records an undo of a later run appended after the end); anywhere else it is
//     damage, and an undo refuses before it changes anything.
//  3. Bound to its target. Paths are recorded absolute, resolved when the change is
//     made (the folder's canonical path and the name); the run's first records name
//     the format, the run's identity, the target's canonical path, the notes folder and
//     each step's source folder. A journal is only read for the folder whose canonical
//     path it names, and an undo changes no path outside that folder and the run's
//     notes folder.
//  4. One writer. A run, a dry run and an undo hold the target folder's lock
//     (Disk::LockFolder) from before they look at the journal until they end.
//  5. Room for the undo. Each run folder keeps a reserve file that an undo deletes
//     before it writes anything, so an undo can start on a full disk; it then only
//     cuts, deletes, renames and writes inside old lengths.
//  6. Durable at boundaries. The records, old bytes and copies are synced at the end of
//     each step and of the run; a copy is whole and checked before its record is
//     written.
//  7. A copy is made by the run once it has succeeded; a copy that failed is recorded
//     as "kept" (not the run's) and its half-made target is gone.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "disk_layers/journal_format.h"
#include "disk_layers/journal_paths.h"
#include "platform/disk.h"
#include "platform/recent_keys.h"

namespace platform {

// What a run is about to do: where it writes and what it reads.
struct RunPlan {
  AnsiString target;                                       // the target folder text
  AnsiString notes;                                        // the notes folder text
  std::vector<std::pair<AnsiString, AnsiString>> sources;  // each step and the folder it reads
};

// Every operation is stated here rather than passed on by a ForwardingDisk, so that an
// operation added to Disk cannot slip past this layer unnoticed.
class JournalDisk : public Disk {
 public:
  // Starts the journal of a run: creates target + ".orvane2pellux\" when missing and a
  // new run folder in it, numbered after the runs already there, with the run's first
  // records and its reserve. nullptr when it cannot be started (the target folder is
  // missing, is no folder or cannot be written, or the disk is full), with *why_not set
  // to the reason ("<path>: <the operating system's reason>"); the target is then left
  // as it was.
  static std::unique_ptr<JournalDisk> Start(Disk& below, const RunPlan& plan, AnsiString* why_not);
  ~JournalDisk() override;  // closes the journal's files; an ended run has its end record

  // The run's folder, ending in "\".
  const AnsiString& Folder() const { return folder_; }

  // Marks the end of a step and syncs the journal. Raises InOutError naming the
  // journal's file when it cannot be written.
  void StepEnded(std::string_view step);
  // Writes how each file the run touched was left and how the run ended, and syncs.
  // Raises as StepEnded does.
  void RunEnded(journal::Outcome outcome);

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override;
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  // Records the name as created before it is made, and as kept when the disk refuses
  // it (something was there after all), so that an undo removes only what the run made.
  OsError CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  OsError MayCreateIn(const AnsiString& folder) override { return below_.MayCreateIn(folder); }
  PathInfo Stat(const AnsiString& path) override { return below_.Stat(path); }
  PathInfo::Type TypeOf(const AnsiString& path) override { return below_.TypeOf(path); }
  OsError CreateFolder(const AnsiString& path) override;
  OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) override;
  // Records the copies whose targets are free now ahead, in one write; CopyFile then
  // makes them without a record of its own. Those not made by the end of the step are
  // recorded as kept, so that an undo never removes a file the run did not make.
  void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies) override;
  OsError DeleteFile(const AnsiString& path) override;
  OsError RemoveFolder(const AnsiString& path) override;
  OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override {
    return below_.ListFolder(path, names);
  }
  OsError Rename(const AnsiString& from, const AnsiString& to) override;
  std::string NativePath(const AnsiString& path) override { return below_.NativePath(path); }
  OsError CanonicalPath(const AnsiString& path, AnsiString* canonical) override {
    return below_.CanonicalPath(path, canonical);
  }
  OsError LockFolder(const AnsiString& path, std::unique_ptr<FolderLock>* lock) override {
    return below_.LockFolder(path, lock);
  }
  OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) override;

  // The absolute form of a path as the journal records it: the canonical path of its
  // folder and its own name.
  AnsiString Absolute(const AnsiString& path);

 private:
  class JournaledFile;

  // What the journal holds about one file of the run.
  struct FileState {
    enum class Kind {
      kSeen,     // opened; its length before the run is known but not yet written down
      kLength,   // existed; its length before the run is in the journal
      kCreated,  // the run created it: undo deletes it, nothing else is needed
      kCopied,   // a whole copy is in the journal: undo puts it back
    };
    Kind kind = Kind::kSeen;
    int64_t length = 0;  // before the run, for kSeen and kLength
  };

  JournalDisk(Disk& below, AnsiString folder);
  // A canonical folder and a name in it, as Absolute gives them.
  static AnsiString Joined(const AnsiString& folder, std::string_view name);

  // Each makes the journal ready for the change it names; raise on a journal failure.
  void BeforeWrite(const AnsiString& path, FileState& state, DiskFile& file, int64_t offset, int64_t length);
  void BeforeTruncate(const AnsiString& path, FileState& state, DiskFile& file, int64_t size);
  void BeforeReplace(const AnsiString& path);  // created or emptied whole
  void BeforeRemove(const AnsiString& path);   // deleted or renamed away

  void SaveLength(const AnsiString& path, FileState& state);
  void SaveOldBytes(const AnsiString& path, DiskFile& file, int64_t offset, int64_t length);
  void SaveCopy(const AnsiString& path, FileState& state);
  // Whether the run created the file, or else the folder it lies in (so nothing was
  // there before the run).
  enum class Origin { kRunsFile, kInRunsFolder, kUnknown };
  // Of a Folded path and the length of its folder's part. `changing`: the run is about
  // to change the file, so a copy it made there is no longer as the copy left it.
  Origin OriginOf(const AnsiString& folded, size_t parent, bool changing = false);
  // Whether the target of a copy that is to come is recorded: the run did not make it,
  // and nothing is there.
  bool RecordsCopyTo(const AnsiString& target, const AnsiString& folded, size_t parent);
  // Takes back the announcement of a copy to a path (Folded), which the run changes
  // otherwise.
  void Withdraw(const AnsiString& folded);
  // Records every announced copy not made as kept.
  void WithdrawAll();
  // Notes that the run changes a file it copied (Folded path) after the copy.
  void ChangingCopy(const AnsiString& folded) { OriginOf(folded, 0, true); }
  bool CreatedByRun(const AnsiString& path) const;
  void Add(journal::Kind kind, std::initializer_list<int64_t> numbers, std::string_view text,
           std::string_view source = {});
  // A left record: the file at path holds size bytes, modified then.
  void AddLeft(int64_t size, int64_t modified, std::string_view path);
  // Writes the records not yet written; raises naming the journal's file.
  void Flush();
  void Sync();
  [[noreturn]] void Fail(const AnsiString& path, OsError err);

  Disk& below_;
  const AnsiString folder_;
  std::unique_ptr<DiskFile> entries_;
  int64_t entries_size_ = 0;
  std::string pending_;
  std::unique_ptr<DiskFile> old_bytes_;
  int64_t old_bytes_size_ = 0;
  int64_t copies_ = 0;
  std::vector<AnsiString> unsynced_copies_;
  std::map<AnsiString, FileState> files_;  // opened or created, by the path as given
  // A file the run copied: its path as recorded, and its size and time as the copy left
  // them while they are known (the run has not changed it since), so that its end
  // record needs no look at the disk.
  struct MadeCopy {
    AnsiString absolute;
    int64_t size = 0;
    int64_t modified = 0;
    bool known = false;
  };
  std::vector<MadeCopy> copied_;
  // Copies recorded ahead and not yet made: the absolute target, by its Folded path.
  std::unordered_map<AnsiString, AnsiString, journal::TextHash, std::equal_to<>> announced_;
  // Files and folders the run created, by their paths with ASCII letters in lower case
  // and one kind of separator, as names are found without regard to case. A file the
  // run copied has its place in copied_, any other kNotCopied.
  static constexpr size_t kNotCopied = static_cast<size_t>(-1);
  std::unordered_map<AnsiString, size_t, journal::TextHash, std::equal_to<>> created_files_;
  std::unordered_set<AnsiString, journal::TextHash, std::equal_to<>> created_folders_;
  // By the folder's text.
  std::unordered_map<AnsiString, AnsiString, journal::TextHash, std::equal_to<>> canonical_folders_;
  // The last few entries of canonical_folders_ asked for: a run's paths take turns
  // among a few folders.
  RecentKeys<const AnsiString*> recent_folders_;
  bool ended_ = false;
  std::shared_ptr<JournalDisk*> self_;  // seen by the files it opened; null once it is gone
};

}  // namespace platform
