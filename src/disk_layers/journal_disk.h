#pragma once
// The journal of a run: a disk layer that, before it passes each change on to the disk
// below, writes what is needed to put the change back (journal_format.h): the length of
// a file before the run first appends to it, the old bytes before they are overwritten
// or cut off, a copy of a file before it is replaced whole or deleted, the name of each
// file and folder before the run creates it. Reads pass through untouched. The
// journal's own files are written on the disk below and are never journaled.
//
// Each entry is written to its file before the change it guards, so a process ended at
// any point has changed no more than its journal says; the journal is synced to the
// disk at the end of each step and of the run. A journal write that fails raises
// InOutError naming the journal's file, and the change it guards is not made.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/disk.h"
#include "disk_layers/journal_format.h"

namespace platform {

class JournalDisk : public Disk {
 public:
  // Starts the journal of a run into `target` (the target folder text): creates
  // target + ".orvane2pellux\" when missing and a new run folder in it, numbered after
  // the runs already there. nullptr when it cannot be started (the target folder is
  // missing, is no folder or cannot be written), with *why_not set to the reason
  // ("<path>: <the operating system's reason>").
  static std::unique_ptr<JournalDisk> Start(Disk& below, const AnsiString& target, AnsiString* why_not);
  ~JournalDisk() override;  // closes the journal's files; an ended run has its end entry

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
  PathInfo Stat(const AnsiString& path) override { return below_.Stat(path); }
  OsError CreateFolder(const AnsiString& path) override;
  OsError CopyFile(const AnsiString& source, const AnsiString& target) override;
  OsError DeleteFile(const AnsiString& path) override;
  OsError RemoveFolder(const AnsiString& path) override;
  OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override {
    return below_.ListFolder(path, names);
  }
  OsError Rename(const AnsiString& from, const AnsiString& to) override;
  std::string NativePath(const AnsiString& path) override { return below_.NativePath(path); }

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

  // Each makes the journal ready for the change it names; raise on a journal failure.
  void BeforeWrite(const AnsiString& path, FileState& state, DiskFile& file, int64_t offset, int64_t length);
  void BeforeTruncate(const AnsiString& path, FileState& state, DiskFile& file, int64_t size);
  void BeforeReplace(const AnsiString& path);  // created or emptied whole
  void BeforeRemove(const AnsiString& path);   // deleted or renamed away

  void SaveLength(const AnsiString& path, FileState& state);
  void SaveOldBytes(const AnsiString& path, DiskFile& file, int64_t offset, int64_t length);
  void SaveCopy(const AnsiString& path, FileState& state);
  // Whether the run created the file, or the folder it lies in (so nothing was there
  // before the run).
  bool CreatedByRun(const AnsiString& path) const;
  bool InFolderCreatedByRun(const AnsiString& path) const;
  void Add(journal::Kind kind, std::vector<int64_t> numbers, const AnsiString& text, const AnsiString& source = {});
  // Writes the entries not yet written; raises naming the journal's file.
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
  // Files and folders the run created, by their paths with ASCII letters in lower case
  // and one kind of separator, as names are found without regard to case.
  std::unordered_set<AnsiString> created_files_;
  std::unordered_set<AnsiString> created_folders_;
  bool ended_ = false;
  std::shared_ptr<JournalDisk*> self_;  // seen by the files it opened; null once it is gone
};

}  // namespace platform
