// What makes an undo safe: bound to its own target whatever way it is reached, one
// holder of a target at a time, damaged pieces refused before anything changes, room
// on a full disk, and files given back with their modes and times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "disk_layers/journal_fixture.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/forwarding_disk.h"

namespace fs = std::filesystem;

namespace {

using namespace journal_test;

// Binary mode keeps line ends and checksummed bytes as they are on Windows too. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadPath(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void WritePath(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the caller starts an undo that reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A disk with no room left: a write that makes a file longer, or a copy, succeeds only
// within the room that deletions and cuts have freed.
class FullDisk : public ForwardingDisk {
 public:
  explicit FullDisk(Disk& below) : ForwardingDisk(below) {}
  // Counts the requests turned down for want of room, so a test that provokes one refusal itself
  // can tell whether the undo met another.
  int refused = 0;

  OsError Open(const AnsiString& p, OpenMode m, std::unique_ptr<DiskFile>* f, int64_t* s) override {
    const OsError err = below().Open(p, m, f, s);
    // The opened file is wrapped so that its writes and cuts come back to this disk's count;
    // handed out bare, it could grow unnoticed. The wrapper starts from the size the open
    // reported.
    if (err == 0) *f = std::make_unique<File>(*this, std::move(*f), *s);
    return err;
  }
  OsError Create(const AnsiString& p, std::unique_ptr<DiskFile>* f) override {
    // Creating over a file gives its old bytes back as room. The size has to be read before the
    // Create below empties the file, and the sum relies on Stat giving 0 where there is no file.
    free_ += below().Stat(p).size;
    const OsError err = below().Create(p, f);
    if (err == 0) *f = std::make_unique<File>(*this, std::move(*f), 0);
    return err;
  }
  OsError CopyFile(const AnsiString& a, const AnsiString& b, PathInfo* made = nullptr) override {
    // Room for the whole source is taken before the copy starts, so a copy that does not fit never
    // reaches the disk below and leaves no partial file.
    if (!Take(below().Stat(a).size)) return ErrorOf(ErrorKind::kNoSpace);
    return below().CopyFile(a, b, made);
  }
  OsError DeleteFile(const AnsiString& p) override {
    // Measured first, since nothing is left to measure after the deletion. The room is credited
    // only once the deletion has succeeded.
    const int64_t size = below().Stat(p).size;
    const OsError err = below().DeleteFile(p);
    if (err == 0) free_ += size;
    return err;
  }
  OsError Rename(const AnsiString& a, const AnsiString& b) override {
    // The moved file needs no new room, but the file it replaces frees its own. That size must be
    // read before the rename puts another file under the name.
    const int64_t replaced = below().Stat(b).size;
    const OsError err = below().Rename(a, b);
    if (err == 0) free_ += replaced;
    return err;
  }

 private:
  // All or nothing: a refused request leaves free_ as it was and is counted. Asking for 0 bytes
  // succeeds even when free_ is 0, so writes inside a file's present length still work on the full
  // disk.
  bool Take(int64_t bytes) {
    if (bytes > free_) {
      ++refused;
      return false;
    }
    free_ -= bytes;
    return true;
  }

  // Charges growth to the disk it came from and credits cuts to it, through the private Take and
  // free_ that a nested class may reach. It holds the disk by reference, so the disk must outlive
  // its open files.
  class File : public ForwardingFile {
   public:
    File(FullDisk& disk, std::unique_ptr<DiskFile> f, int64_t size)
        : ForwardingFile(std::move(f)), disk_(disk), size_(size) {}
    OsError WriteAt(int64_t o, const void* b, int64_t l, int64_t* d) override {
      *d = 0;
      // Only the part past the present end costs room. One byte at offset 10 of a 10-byte file
      // grows it by 1; nine bytes at offset 100 of a 300-byte file give max(0, 109 - 300) = 0. A
      // gap left before the write is charged as well.
      const int64_t grows = std::max<int64_t>(0, o + l - size_);
      if (!disk_.Take(grows)) return ErrorOf(ErrorKind::kNoSpace);
      size_ += grows;
      return below().WriteAt(o, b, l, d);
    }
    OsError Truncate(int64_t s) override {
      if (s > size_ && !disk_.Take(s - size_)) return ErrorOf(ErrorKind::kNoSpace);
      // A cut gives its room back to the whole disk, so other files may use it: cutting 18 bytes
      // to 10 frees 8.
      if (s < size_) disk_.free_ += size_ - s;
      size_ = s;
      return below().Truncate(s);
    }

   private:
    FullDisk& disk_;
    // The length as this handle knows it, moved on by its own writes and cuts. A change made
    // through another handle to the same file is not seen here.
    int64_t size_;
  };

  // Starting at 0 means that not one byte of growth passes until something has been deleted, cut
  // or replaced.
  int64_t free_ = 0;
};

// The changes of a typical run: a list replaced whole, an index appended to and written
// in, a folder with a copied upload, a note appended outside the target.
void TypicalChanges(const TempDir& dir, const AnsiString& target) {
  // The three changes to files in the target are kept in different ways, which the damage cases
  // below rely on: this one as a copy of the old file (copy-1), the append as the old length, and
  // the write as the nine bytes it covers at offset 100.
  CreateWith(target + "table.dat", "a new table, longer than the old");
  Append(target + "log.txt", "appended");
  WriteAt(target + "sub/idx", 100, "rewritten");
  // A failed ASSERT returns from this function only, which must be void for it; the calling test
  // carries on.
  ASSERT_TRUE(CreateDir(target + "File\\"));
  ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "File\\A.BIN"));
  Append(dir.Ansi() + "home/note.txt", "a note\r\n");
}

// The files of a run folder.
std::string RunFolderOf(const TempDir& dir) {
  // Takes whichever entry is listed first, so the answer is certain only while the journal holds a
  // single run. Without a journal folder the iterator throws; an empty one gives an empty string.
  for (const auto& entry : fs::directory_iterator(dir.PathOf("t/.orvane2pellux"))) return entry.path().string() + "/";
  return {};
}

// The current folder, changed for the life of the object.
class InFolder {
 public:
  // The old folder is stored in the initializer list, before the body changes it. The current
  // folder belongs to the whole process, so nested objects must end in the reverse order of their
  // making, as scopes do.
  explicit InFolder(const std::string& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

TEST_F(Journal, AnUndoFromAnyFolderAndSpellingTakesBackItsOwnTargetOnly) {
  // Two sites with the same layout; the run goes into the first by a relative path.
  dir.MakeDir("site2");
  // Copied before the run, so that the second site's "t" has no journal, and before the snapshot,
  // so that the comparisons with `before` cover the second site too.
  fs::copy(dir.PathOf("t"), dir.PathOf("site2/t"), fs::copy_options::recursive);
  fs::copy(dir.PathOf("home"), dir.PathOf("site2/home"), fs::copy_options::recursive);
  fs::copy(dir.PathOf("upload.bin"), dir.PathOf("site2/upload.bin"));
  const auto before = Tree();
  {
    InFolder in(dir.Native());
    // Plan() takes the target from this member, so the journal too is started with the relative
    // path. It stays relative for the rest of the test, and each later Run needs the current
    // folder set back to the first site.
    target = "t/";
    Run([&] { TypicalChanges(dir, "t/"); });
  }
  // A link to the target where the system makes one (not under wine).
  std::error_code no_link;
  fs::create_directory_symlink(dir.PathOf("t"), dir.PathOf("link"), no_link);
  // Kept apart to show that an undo typed from inside the second site leaves that site as it was.
  const auto site2 = TreeSnapshot(dir.PathOf("site2"));
  // Each spelling leads from the second site to the first one's "t": by a different case, a
  // doubled slash once "/" is added, a detour through "sub/..", or a link.
  std::vector<std::string> spellings = {"../t", "../T/", "../t/../t/sub/.."};
  if (!no_link) spellings.push_back("../link");
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    InFolder in(dir.PathOf("site2"));
    // Typed from inside the second site, whose own "t" holds no journal.
    EXPECT_EQ(UndoRun(NativeDisk(), "t/", 0, false, kNoteNames).status, UndoResult::Status::kNoRuns);
    const UndoResult undo = UndoRun(NativeDisk(), AnsiString(spelling) + "/", 0, false, kNoteNames);
    EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
    EXPECT_EQ(undo.problems, Problems{});
    // The link did not exist when `before` was taken, so it goes away for the comparison and is
    // made again for the next spelling.
    if (!no_link) fs::remove(dir.PathOf("link"));
    EXPECT_EQ(Tree(), before);
    if (!no_link) fs::create_directory_symlink(dir.PathOf("t"), dir.PathOf("link"));
    EXPECT_EQ(TreeSnapshot(dir.PathOf("site2")), site2);
    // The undo has used up the run, so the next spelling needs a new one, made from the first site
    // because the target is relative. `back` ends before `in`, which restores the folders in the
    // right order.
    InFolder back(dir.Native());
    Run([&] { TypicalChanges(dir, "t/"); });
  }
}

TEST_F(Journal, ACopiedOrMovedTreeIsRefusedAndCanOnlyBeForgotten) {
  Run([&] { TypicalChanges(dir, target); });
  // The journal lies inside the target, so the copy carries it along, still bound to the path of
  // the original.
  fs::copy(dir.PathOf("t"), dir.PathOf("copy"), fs::copy_options::recursive);
  const auto converted = Tree();
  AnsiString canonical;
  ASSERT_EQ(NativeDisk().CanonicalPath(target, &canonical), 0);
  // Force does not lift this refusal: both rounds must report the recorded target and change
  // nothing in either tree.
  for (bool force : {false, true}) {
    const UndoResult undo = UndoRun(NativeDisk(), dir.Ansi() + "copy/", 0, force, kNoteNames);
    EXPECT_EQ(undo.status, UndoResult::Status::kForeign);
    EXPECT_EQ(undo.recorded, canonical);
    EXPECT_EQ(Tree(), converted);
  }
  // A foreign journal lists no runs, yet forgetting still deletes it, which is the one way left to
  // get rid of it.
  EXPECT_TRUE(ListRuns(NativeDisk(), dir.Ansi() + "copy/").empty());
  EXPECT_EQ(ForgetRuns(NativeDisk(), dir.Ansi() + "copy/").status, ForgetResult::Status::kForgotten);
  EXPECT_FALSE(dir.Exists("copy/.orvane2pellux"));
  EXPECT_EQ(ListRuns(NativeDisk(), target).size(), 1u);  // the real target's journal stays

  // A move breaks the binding just as a copy does, even though no second tree exists. Moving the
  // folder back makes the recorded path fit again, and the undo then works without force.
  fs::rename(dir.PathOf("t"), dir.PathOf("moved"));
  EXPECT_EQ(UndoRun(NativeDisk(), dir.Ansi() + "moved/", 0, true, kNoteNames).status, UndoResult::Status::kForeign);
  fs::rename(dir.PathOf("moved"), dir.PathOf("t"));
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
}

TEST_F(Journal, AFolderWithoutAJournalOrMissingIsSaidApart) {
  EXPECT_EQ(UndoRun(NativeDisk(), dir.Ansi() + "missing/", 0, false, kNoteNames).status, UndoResult::Status::kNoFolder);
  // The folder exists but holds no journal, which is told apart from a missing folder; undo and
  // forget make the same distinction.
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kNoRuns);
  EXPECT_EQ(ForgetRuns(NativeDisk(), dir.Ansi() + "missing/").status, ForgetResult::Status::kNoFolder);
  EXPECT_EQ(ForgetRuns(NativeDisk(), target).status, ForgetResult::Status::kNoRuns);
  EXPECT_EQ(ReadJournal(NativeDisk(), dir.Ansi() + "missing/").status, JournalState::Status::kNoFolder);
}

TEST_F(Journal, ARecordLeadingOutsideTheTargetIsDamageAndNeverFollowed) {
  dir.Write("outside.txt", "not the run's");
  // Taken with outside.txt in place, so the last comparison fails if the undo deletes or alters
  // it.
  const auto before = Tree();
  Run([&] { Append(target + "log.txt", "abc"); });
  AnsiString outside;
  ASSERT_EQ(NativeDisk().CanonicalPath(dir.Ansi() + "outside.txt", &outside), 0);
  // EncodeEntry gives the record a valid checksum, so it can be refused only for where it leads.
  // Undoing a created file means deleting it, so following this record would lose outside.txt. The
  // temporary stream closes here, before the undo reads the journal.
  std::ofstream(RunFolderOf(dir) + "journal", std::ios::app | std::ios::binary)
      << journal::EncodeEntry({journal::Kind::kCreatedFile, {}, outside});
  const UndoResult refused = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
  EXPECT_EQ(refused.status, UndoResult::Status::kDamaged);
  AnsiString canonical;
  ASSERT_EQ(NativeDisk().CanonicalPath(target, &canonical), 0);
  EXPECT_EQ(refused.problems, Problems{JournalProblem::Of(outside, Reason::kOutside).Other(canonical)});
  // Forced, the outside record is passed over under a reason of its own, while the append recorded
  // beside it is still undone.
  const UndoResult forced = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
  EXPECT_EQ(forced.status, UndoResult::Status::kUndone);
  EXPECT_EQ(forced.skipped, Problems{JournalProblem::Of(outside, Reason::kOutsideLeftAlone)});
  EXPECT_EQ(Tree(), before);
}

// Records a crafted journal may hold (their checksums are public): each names a file
// outside the target and the run's note files, by its notes folder, a "..", a link or
// the journal itself. The undo refuses each, forced leaves each alone, and the file
// keeps its bytes.
TEST_F(Journal, ACraftedRecordNeverReachesOutsideTheTargetAndTheNoteFiles) {
  dir.MakeDir("elsewhere");
  dir.Write("elsewhere/victim.txt", "not the run's");
  dir.Write("home/other.txt", "the operator's file beside the notes");
  // Where the file system makes no links (Windows without the right to), that case is
  // left out.
  std::error_code no_link;
  fs::create_directory_symlink(dir.PathOf("elsewhere"), dir.PathOf("t/link"), no_link);
  const struct {
    const char* name;
    std::string notes;  // a notes record appended; empty: none
    std::string path;   // relative to the temporary folder, as Recorded spells it
  } kCases[] = {
      {"another file in another notes folder", "elsewhere", "elsewhere/victim.txt"},
      {"another file in the run's notes folder", "", "home/other.txt"},
      {"out of the target by ..", "", "t/../elsewhere/victim.txt"},
      {"a . name", "", "t/./log.txt"},
      {"through a link in the target", "", "t/link/victim.txt"},
      {"inside the journal", "", "t/.orvane2pellux/x"},
  };
  AnsiString canonical;
  ASSERT_EQ(NativeDisk().CanonicalPath(target, &canonical), 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the case that goes through the link depends on it; the others run on any file system.
    if (no_link && c.path.find("link") != std::string::npos) continue;
    const auto before = Tree();
    Run([&] { Append(target + "log.txt", "abc"); });
    // Recorded resolves the temporary folder only and adds the rest character by character, so
    // "..", "." and the link's name reach the journal as written.
    const AnsiString path = Recorded(c.path);
    std::ofstream journal(RunFolderOf(dir) + "journal", std::ios::app | std::ios::binary);
    // The added notes record comes first and claims the victim's folder as a notes folder; the
    // file after it must be refused all the same. In the home folder, only names in kNoteNames
    // count.
    if (!c.notes.empty()) journal << journal::EncodeEntry({journal::Kind::kNotes, {}, Recorded(c.notes)});
    journal << journal::EncodeEntry({journal::Kind::kCreatedFile, {}, path});
    // Closed by hand, because the stream lives to the end of the loop body and the undo would
    // otherwise read a journal without the buffered records.
    journal.close();
    const UndoResult refused = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(refused.status, UndoResult::Status::kDamaged);
    EXPECT_EQ(refused.problems, Problems{JournalProblem::Of(path, Reason::kOutside).Other(canonical)});
    const UndoResult forced = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
    EXPECT_EQ(forced.status, UndoResult::Status::kUndone);
    EXPECT_EQ(forced.skipped, Problems{JournalProblem::Of(path, Reason::kOutsideLeftAlone)});
    // The run itself created nothing, so any removal counted here would be of the crafted path.
    EXPECT_EQ(forced.removed, 0);
    EXPECT_EQ(Tree(), before);
  }
}

// A run folder whose records are gone while its saved copies are there, or whose
// records were cut short of copies it holds, is damage: never "changed nothing", never
// undone as if whole.
TEST_F(Journal, ARunFolderWithoutItsRecordsOrWithCopiesNoRecordNamesIsDamage) {
  // Each file exists already, so creating over it saves a copy. The order fixes the numbers:
  // table.dat is copy-1, log.txt copy-2, stale.txt copy-3 and kept.bin copy-4.
  auto replace_four = [&] {
    for (const char* name : {"table.dat", "log.txt", "stale.txt", "kept.bin"}) CreateWith(target + name, "new");
  };
  Run(replace_four);
  const std::string folder = RunFolderOf(dir);
  // Spelled with the backslashes that the journal's own paths use, since the problems are compared
  // by exact path. The folder string ends in "/", so parent_path() only drops that slash and
  // filename() then gives the run's name.
  const AnsiString run_folder =
      dir.Ansi() + "t/.orvane2pellux\\" + fs::path(folder).parent_path().filename().string() + "\\";
  std::string records;
  {
    std::ifstream in(folder + "journal", std::ios::binary);
    records.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The offsets give where each record starts, so the one after the first copy's record is where
  // to cut: the file then ends with that whole record.
  const journal::Decoded decoded = journal::DecodeEntries(records);
  size_t first_copy = 0;
  while (decoded.entries[first_copy].kind != journal::Kind::kCopy) ++first_copy;
  const struct {
    const char* name;
    bool remove;        // the records' file deleted
    size_t keep_bytes;  // else cut to this many bytes
    Problems want;
  } kCases[] = {
      {"records deleted", true, 0, {JournalProblem::Of(run_folder + "journal", Reason::kRecordsMissing)}},
      {"records emptied", false, 0, {JournalProblem::Of(run_folder + "journal", Reason::kRecordsMissing)}},
      // A stopped run may leave the one copy after the last recorded, never more.
      {"records cut after the first copy",
       false,
       static_cast<size_t>(decoded.offsets[first_copy + 1]),
       {JournalProblem::Of(run_folder + "copy-3", Reason::kPieceUnnamed),
        JournalProblem::Of(run_folder + "copy-4", Reason::kPieceUnnamed)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.remove)
      fs::remove(folder + "journal");
    else
      std::ofstream(folder + "journal", std::ios::binary | std::ios::trunc) << records.substr(0, c.keep_bytes);
    const auto damaged = Tree();
    const std::vector<RecordedRun> runs = ListRuns(NativeDisk(), target);
    ASSERT_EQ(runs.size(), 1u);
    // With its copies still there, a run without records must not pass for one that changed
    // nothing, which an undo would simply clear away.
    EXPECT_FALSE(runs[0].empty);
    EXPECT_EQ(runs[0].unaccounted, c.want);
    const UndoResult refused = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(refused.status, UndoResult::Status::kDamaged);
    // Looked up one by one, since the undo may name further problems beside these.
    for (const JournalProblem& p : c.want)
      EXPECT_NE(std::find(refused.problems.begin(), refused.problems.end(), p), refused.problems.end());
    EXPECT_EQ(Tree(), damaged);
    // True for both the deleted and the emptied records, as each has 0 here.
    if (c.keep_bytes == 0) {
      // Nothing tells what the copies were of: forced, nothing is touched either.
      EXPECT_EQ(UndoRun(NativeDisk(), target, 0, true, kNoteNames).status, UndoResult::Status::kDamaged);
      EXPECT_EQ(Tree(), damaged);
    }
    // Puts the whole records back, also where the file was deleted, so that the next case starts
    // from an undamaged run.
    std::ofstream(folder + "journal", std::ios::binary | std::ios::trunc) << records;
  }
  // Forced over the cut records: what they name is put back, the rest named.
  std::ofstream(folder + "journal", std::ios::binary | std::ios::trunc)
      << records.substr(0, static_cast<size_t>(decoded.offsets[first_copy + 1]));
  // With the records cut, only copy-1 is named, so table.dat alone comes back. Copy-2 could be the
  // leftover of a stopped run and is not reported; copy-3 and copy-4 are.
  const UndoResult forced = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
  EXPECT_EQ(forced.status, UndoResult::Status::kUndone);
  EXPECT_EQ(forced.skipped, (Problems{JournalProblem::Of(run_folder + "copy-3", Reason::kPieceUnnamed),
                                      JournalProblem::Of(run_folder + "copy-4", Reason::kPieceUnnamed)}));
  EXPECT_EQ(dir.Read("t/table.dat"), "old table");
  EXPECT_EQ(dir.Read("t/log.txt"), "new");  // its copy was one no record named
}

TEST_F(Journal, OneHolderOfATargetAtATime) {
  const auto before = Tree();
  std::unique_ptr<FolderLock> held;
  ASSERT_EQ(NativeDisk().LockFolder(target, &held), 0);
  std::unique_ptr<FolderLock> second;
  // Another spelling of the same folder must meet the same lock, or two programs could work on one
  // target.
  EXPECT_EQ(KindOf(NativeDisk().LockFolder(dir.Ansi() + "t/sub/../", &second)), ErrorKind::kBusy);
  EXPECT_EQ(Tree(), before);  // nothing written, not even the journal's folder
  held.reset();
  Run([&] { Append(target + "log.txt", "abc"); });
  ASSERT_EQ(NativeDisk().LockFolder(target, &held), 0);
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kBusy);
  EXPECT_EQ(ForgetRuns(NativeDisk(), target).status, ForgetResult::Status::kBusy);
  held.reset();
  // That this undo restores everything also shows that the refused undo and forget left the
  // journal usable.
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
}

TEST_F(Journal, DamagedCutOrMissingPiecesAreRefusedBeforeAnythingChanges) {
  const auto before = Tree();
  // The byte of the journal where the record that holds `word` starts.
  auto record_of = [](const std::string& journal, const char* word) {
    // Steps back from the word to the line end before it. For the journal's first line rfind finds
    // none and gives npos, and adding 1 wraps that to 0, the right start.
    return static_cast<int64_t>(journal.rfind('\n', journal.find(word)) + 1);
  };
  const JournalProblem no_problem;
  const struct {
    const char* name;
    // Damages the run's folder; returns the byte of the record it damaged, if any.
    std::function<int64_t(const std::string& run)> damage;
    const char* piece;        // the piece of the run's folder named
    // The path and, for a damaged record, its byte are filled in after the run, as neither is
    // known before.
    JournalProblem problem;   // what is said of it, its path left out
    JournalProblem not_back;  // what --force then says it could not put back (none: the damage again)
    std::string left_file;    // and the file it stays wrong in
  } kCases[] = {
      {"a changed byte in a record",
       [&](const std::string& run) {
         std::string j = ReadPath(run + "journal");
         const int64_t at = record_of(j, "length ");
         // The position is taken above because the word can no longer be found by search once this
         // letter has changed. The text still reads as a line, but its checksum no longer fits.
         j[j.find("length ") + 1] = 'E';
         WritePath(run + "journal", j);
         return at;
       },
       "journal", JournalProblem::Of({}, Reason::kDamagedRecord), no_problem, "t/log.txt"},
      {"a changed number",
       [&](const std::string& run) {
         std::string j = ReadPath(run + "journal");
         const int64_t record = record_of(j, "old-bytes ");
         // The 10 skips "old-bytes " to the first digit of the offset. For the write at 100 the 1
         // becomes a 9, so the record says 900; the choice between 8 and 9 makes sure the digit
         // really changes.
         const size_t at = j.find("old-bytes ") + 10;
         j[at] = j[at] == '9' ? '8' : '9';
         WritePath(run + "journal", j);
         return record;
       },
       "journal", JournalProblem::Of({}, Reason::kDamagedRecord), no_problem, "t/sub/idx"},
      {"a copy cut short",
       [](const std::string& run) {
         // Leaves 3 of the 9 bytes of "old table", which is the count the problem then reports.
         fs::resize_file(run + "copy-1", 3);
         return int64_t{0};
       },
       "copy-1", JournalProblem::Of({}, Reason::kCopyDamaged).Count(3),
       JournalProblem::Of(Recorded("t/table.dat"), Reason::kCopyNotPutBack), "t/table.dat"},
      {"a copy deleted",
       [](const std::string& run) {
         fs::remove(run + "copy-1");
         return int64_t{0};
       },
       "copy-1", JournalProblem::Of({}, Reason::kCopyMissing).Other(Recorded("t/table.dat")),
       JournalProblem::Of(Recorded("t/table.dat"), Reason::kCopyNotPutBack), "t/table.dat"},
      {"old bytes changed",
       [](const std::string& run) {
         std::string b = ReadPath(run + "old-bytes");
         // Flipping one bit gives a different byte whatever the old one was, while the file keeps
         // its length, so only a check of the content can notice.
         b[0] ^= 1;
         WritePath(run + "old-bytes", b);
         return int64_t{0};
       },
       "old-bytes", JournalProblem::Of({}, Reason::kOldBytesDamaged).At(100).Other(Recorded("t/sub/idx")),
       JournalProblem::Of(Recorded("t/sub/idx"), Reason::kBytesNotPutBackDamaged).At(100).Count(9), "t/sub/idx"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Run([&] { TypicalChanges(dir, target); });
    const int64_t record = c.damage(RunFolderOf(dir));
    JournalProblem problem = c.problem;
    problem.path = journal::RunFolderPath(target, LatestRun(NativeDisk(), target)->name) + "\\" + c.piece;
    // Only a damaged record is located by its byte in the journal; the other cases bring their own
    // position, such as offset 100 in the file.
    if (problem.reason == Reason::kDamagedRecord) problem.at = record;
    const auto damaged = Tree();
    const UndoResult refused = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(refused.status, UndoResult::Status::kDamaged);
    EXPECT_EQ(refused.problems, Problems{problem});
    EXPECT_EQ(Tree(), damaged);  // nothing changed

    const UndoResult forced = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
    EXPECT_EQ(forced.status, UndoResult::Status::kUndone);
    // An empty not_back means that the forced undo repeats the damage itself; otherwise it names
    // the target file that could not be restored.
    EXPECT_EQ(forced.skipped, Problems{c.not_back == no_problem ? problem : c.not_back});
    auto after = Tree();
    EXPECT_NE(after[c.left_file], before.at(c.left_file));
    // The one file known to be wrong is set right in the snapshot, so that a single comparison
    // covers all the rest.
    after[c.left_file] = before.at(c.left_file);
    EXPECT_EQ(after, before);  // everything else is back
    // Mended on the disk too, because the next case runs on the same tree and compares with the
    // same `before`.
    dir.Write(c.left_file, before.at(c.left_file));
  }
}

TEST_F(Journal, AnUndoStartsOnAFullDiskAndFreesBeforeItNeedsRoom) {
  const auto before = Tree();
  Run([&] { TypicalChanges(dir, target); });
  FullDisk full(NativeDisk());
  {
    // The block closes the probe's file before the undo works on the same log.txt.
    std::unique_ptr<DiskFile> file;
    int64_t size = 0, done = 0;
    ASSERT_EQ(full.Open(target + "log.txt", OpenMode::kReadWrite, &file, &size), 0);
    EXPECT_EQ(KindOf(file->WriteAt(size, "x", 1, &done)), ErrorKind::kNoSpace);  // full indeed
  }
  const UndoResult undo = UndoRun(full, target, 0, false, kNoteNames);
  EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
  EXPECT_EQ(undo.problems, Problems{});
  EXPECT_EQ(Tree(), before);
  // The one refusal is the probe's. The undo therefore never asked for more room than its own
  // cuts, deletions and replacements had freed by then.
  EXPECT_EQ(full.refused, 1);
}

TEST_F(Journal, ModesAndTimesComeBackWithTheBytes) {
  // Some 400 days back, so that a time left at the moment of the undo cannot pass for the old one.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::map<std::string, fs::file_time_type> times;  // as the file system keeps them
  for (const char* name : {"t/table.dat", "t/log.txt", "t/sub/idx", "home/note.txt"}) {
    fs::last_write_time(dir.PathOf(name), long_ago);
    times[name] = fs::last_write_time(dir.PathOf(name));
  }
  // Set before the run, as the mode to come back. table.dat is the file replaced whole, so its
  // mode has to be restored along with its copy.
  fs::permissions(dir.PathOf("t/table.dat"), fs::perms::owner_read | fs::perms::owner_write);
  const auto before = Tree();
  Run([&] { TypicalChanges(dir, target); });
  ASSERT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
  for (const char* name : {"t/table.dat", "t/log.txt", "t/sub/idx", "home/note.txt"})
    EXPECT_EQ(fs::last_write_time(dir.PathOf(name)), times[name]) << name;
#ifndef _WIN32
  EXPECT_EQ(fs::status(dir.PathOf("t/table.dat")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

TEST_F(Journal, AFileDeletedSinceTheRunIsNamedAndForcedBackWhenTheJournalHoldsItWhole) {
  const auto before = Tree();
  // Written over whole in place: every byte it held is in the journal.
  Run([&] { WriteAt(target + "stale.txt", 0, "STALE, and longer"); });
  fs::remove(dir.PathOf("t/stale.txt"));
  // Without force, a file missing since the run stops the whole undo, as the user may have deleted
  // it on purpose.
  const UndoResult refused = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
  EXPECT_EQ(refused.status, UndoResult::Status::kChanged);
  EXPECT_EQ(refused.problems, Problems{JournalProblem::Of(Recorded("t/stale.txt"), Reason::kGone)});
  const UndoResult forced = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
  EXPECT_EQ(forced.status, UndoResult::Status::kUndone);
  EXPECT_EQ(forced.skipped, Problems{});
  EXPECT_EQ(Tree(), before);

  // Appended to: its old bytes are not in the journal, and nothing is made up.
  Run([&] { Append(target + "log.txt", "more"); });
  fs::remove(dir.PathOf("t/log.txt"));
  const UndoResult partly = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
  EXPECT_EQ(partly.status, UndoResult::Status::kUndone);
  EXPECT_EQ(partly.skipped, Problems{JournalProblem::Of(Recorded("t/log.txt"), Reason::kGoneNotRecreated)});
  EXPECT_FALSE(dir.Exists("t/log.txt"));
}

TEST_F(Journal, ForceNeverPadsAFileShortenedSinceTheRun) {
  Run([&] { Append(target + "log.txt", "run"); });
  dir.Write("t/log.txt", "0123");
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kChanged);
  const UndoResult forced = UndoRun(NativeDisk(), target, 0, true, kNoteNames);
  EXPECT_EQ(forced.status, UndoResult::Status::kUndone);
  // The run took the file from 10 bytes to 13, and it was then shortened to 4. Going back to 10
  // would mean making up 6 bytes, so the file is left alone and the 6 reported.
  EXPECT_EQ(forced.skipped, Problems{JournalProblem::Of(Recorded("t/log.txt"), Reason::kShorter).Count(6)});
  EXPECT_EQ(dir.Read("t/log.txt"), "0123");
}

TEST_F(Journal, ReadOnlyCopiesTheRunMadeAreTakenAwayOthersLeftAlone) {
  dir.SetReadOnly("upload.bin");
  dir.SetReadOnly("t/kept.bin");
  const auto before = Tree();
  Run([&] {
    ASSERT_TRUE(CreateDir(target + "File\\"));
    ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "File\\A.BIN"));
    // The file exists, so the copy is refused. If the journal took it for created all the same,
    // the undo would delete a file that was there before the run.
    EXPECT_FALSE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "kept.bin"));
  });
  const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
  EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
  EXPECT_EQ(undo.problems, Problems{});
  EXPECT_EQ(Tree(), before);
  EXPECT_TRUE(NativeDisk().Stat(dir.Ansi() + "t/kept.bin").read_only);
  // Windows does not delete a file while it is read-only, so the marks come off before the test
  // ends.
  dir.SetReadOnly("upload.bin", false);
  dir.SetReadOnly("t/kept.bin", false);
}

TEST_F(Journal, ARunStoppedBeforeItChangedAnythingIsUndoneAsNothing) {
  const auto before = Tree();
  Run([&] { Append(target + "log.txt", "first"); });
  const auto after_first = Tree();
  // A run folder made, then the process ended: without records, or with its first
  // records cut short.
  for (const std::string& journal : {std::string("none"), std::string(""), std::string("format 2 ab")}) {
    SCOPED_TRACE(journal);
    // Numbered 2, after the real run, so that the undo takes it as the latest.
    dir.MakeDir("t/.orvane2pellux/000002-20261217-120000");
    if (journal != "none") dir.Write("t/.orvane2pellux/000002-20261217-120000/journal", journal);
    const std::vector<RecordedRun> runs = ListRuns(NativeDisk(), target);
    ASSERT_EQ(runs.size(), 2u);
    // Unlike a folder with copies but no records, this one holds nothing that was saved, so it
    // counts as a run without changes and not as damage.
    EXPECT_TRUE(runs[1].empty);
    EXPECT_EQ(runs[1].outcome, Outcome::kNone);
    const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
    EXPECT_EQ(undo.run.sequence, 2);
    // Compared with the journal included: undoing the empty run removes its folder and leaves the
    // first run's records exactly as they were.
    EXPECT_EQ(Tree(), after_first);
  }
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
}

TEST_F(Journal, ForgetKeepsTheNewestRunsAndTheirUndo) {
  const auto before = Tree();
  // Each run saves the table it replaces: 9 bytes, then 5000 of '1', then 5000 of '2'. Keeping
  // only the last therefore leaves less than half of the journal.
  for (const char* text : {"1", "2", "3"}) Run([&] { CreateWith(target + "table.dat", std::string(5000, *text)); });
  const int64_t three = JournalBytes(NativeDisk(), target);
  const ForgetResult pruned = ForgetRuns(NativeDisk(), target, 1);
  EXPECT_EQ(pruned.status, ForgetResult::Status::kForgotten);
  EXPECT_EQ(pruned.forgotten, 2);
  const std::vector<RecordedRun> runs = ListRuns(NativeDisk(), target);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].sequence, 3);
  EXPECT_LT(JournalBytes(NativeDisk(), target), three / 2);
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  // Undoing the kept run leads back to what run 2 wrote, not to the first table, because the runs
  // before it can no longer be undone.
  EXPECT_EQ(dir.Read("t/table.dat"), std::string(5000, '2'));
  (void)before;
}

TEST_F(Journal, TheNewestFinishedRunTellsItsStepsAndSources) {
  Run([&] { Append(target + "log.txt", "1"); });
  Run([&] { Append(target + "log.txt", "2"); }, Outcome::kFailed);
  // The second run is newer but failed, so the search must pass over it to the first.
  const std::optional<RecordedRun> run = NewestFinishedRun(NativeDisk(), target);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->sequence, 1);
  EXPECT_EQ(run->steps, std::vector<AnsiString>{"members"});
  AnsiString home;
  ASSERT_EQ(NativeDisk().CanonicalPath(dir.Ansi() + "home/", &home), 0);
  // The source comes from the plan, stored under its canonical path and not as it was given.
  EXPECT_EQ(run->sources, (std::vector<std::pair<AnsiString, AnsiString>>{{"members", home}}));
  EXPECT_EQ(run->id.size(), 32u);
  // ListRuns gives the older run first, so index 1 is the failed one. Two runs of the same plan on
  // the same target must still have different ids.
  EXPECT_NE(run->id, ListRuns(NativeDisk(), target).at(1).id);
}

}  // namespace
