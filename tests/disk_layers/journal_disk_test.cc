// The journal layer and undo on real files: every kind of change a run makes, put back
// byte for byte; the journal's own failures; the refusals of undo.
#include "disk_layers/journal_disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "disk_layers/crc32c.h"
#include "disk_layers/journal_fixture.h"
#include "disk_layers/journal_paths.h"
#include "disk_layers/undo.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/forwarding_disk.h"
#include "platform/record_file.h"
#include "support/os_texts.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using namespace journal_test;

// A layer under the journal whose writes to one file fail, as a full disk's would.
class FailingWritesDisk : public ForwardingDisk {
 public:
  // `name_part` is looked for in the whole path, folders included, and with regard to case.
  FailingWritesDisk(Disk& below, std::string name_part) : ForwardingDisk(below), name_part_(std::move(name_part)) {}

  OsError Open(const AnsiString& p, OpenMode m, std::unique_ptr<DiskFile>* f, int64_t* s) override {
    return Wrap(p, below().Open(p, m, f, s), f);
  }
  OsError Create(const AnsiString& p, std::unique_ptr<DiskFile>* f) override {
    return Wrap(p, below().Create(p, f), f);
  }

  // Read at every write, not when a file is opened, so a test can make files that are already open
  // fail and later let them work again.
  bool failing = false;

 private:
  class File : public ForwardingFile {
   public:
    // Keeps a reference to the disk for its flag, so the disk has to outlive the files opened
    // through it.
    File(FailingWritesDisk& disk, std::unique_ptr<DiskFile> f) : ForwardingFile(std::move(f)), disk_(disk) {}
    OsError WriteAt(int64_t o, const void* b, int64_t l, int64_t* d) override {
      *d = 0;
      // Reports no bytes done and leaves the file below untouched, so a failed write is never half
      // made.
      return disk_.failing ? ErrorOf(ErrorKind::kNoSpace) : below().WriteAt(o, b, l, d);
    }

   private:
    FailingWritesDisk& disk_;
  };

  OsError Wrap(const AnsiString& p, OsError err, std::unique_ptr<DiskFile>* f) {
    // Wraps only after success, because a failed open has no file to hand on. The file from below
    // moves into the wrapper, which then takes its place in the caller's pointer.
    if (err == 0 && p.find(name_part_) != AnsiString::npos) *f = std::make_unique<File>(*this, std::move(*f));
    return err;
  }

  std::string name_part_;
};

TEST_F(Journal, UndoPutsBackEveryKindOfChange) {
  const AnsiString t = target;
  const AnsiString home = dir.Ansi() + "home/";
  // Each entry is one pattern of changes that undo must reverse. Where a place is changed twice,
  // the first state counts: after XY and then ZW over bytes 2 and 3 of log.txt, 23 has to return,
  // not XY. The write at 250 covers the last 50 of 300 old bytes and adds 62, so undo needs both
  // the old bytes and the old length.
  const struct {
    const char* name;
    std::function<void()> changes;
  } kCases[] = {
      {"append to a file", [&] { Append(t + "log.txt", "abc"); }},
      {"append twice, through two names",
       [&] {
         Append(t + "log.txt", "abc");
         Append(t + "LOG.TXT", "de");
       }},
      {"append to a note file outside the target", [&] { Append(home + "note.txt", "more\r\n"); }},
      {"overwrite inside the old length and beyond", [&] { WriteAt(t + "sub/idx", 250, std::string(112, 'n')); }},
      {"overwrite twice at one place",
       [&] {
         WriteAt(t + "log.txt", 2, "XY");
         WriteAt(t + "log.txt", 2, "ZW");
       }},
      {"replace whole", [&] { CreateWith(t + "table.dat", "a new table, longer than the old"); }},
      {"replace an empty file", [&] { CreateWith(t + "empty.dat", "now full"); }},
      {"append, then start the file afresh",
       [&] {
         // The append alone could be undone by the old length, but starting the file afresh
         // destroys the ten bytes before it too, so those must have been saved by then.
         Append(t + "log.txt", "abc");
         CreateWith(t + "log.txt", "x");
       }},
      {"cut back and write again",
       [&] {
         RecordFile f;
         f.OpenExisting(t + "sub/idx", 1);
         f.Close();
         std::unique_ptr<DiskFile> file;
         int64_t size = 0;
         ASSERT_EQ(CurrentDisk().Open(t + "sub/idx", OpenMode::kReadWrite, &file, &size), 0);
         // Cuts away 290 of the 300 bytes and then writes at the cut. What lay behind the cut must
         // be saved before the cut, as the later write no longer finds it.
         ASSERT_EQ(file->Truncate(10), 0);
         int64_t done = 0;
         ASSERT_EQ(file->WriteAt(10, "new", 3, &done), 0);
       }},
      {"create files and folders",
       [&] {
         // Folders inside folders with files in them: undo has to go backwards, since a folder can
         // be removed only once it is empty.
         ASSERT_TRUE(CreateDir(t + "MES\\"));
         CreateWith(t + "MES\\MES01.IDX", std::string(112, 0));
         ASSERT_TRUE(CreateDir(t + "File\\"));
         ASSERT_TRUE(CreateDir(t + "File\\board\\"));
         ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", t + "File\\board\\FILE0001.BIN"));
       }},
      {"a copy refused by a name that was there",
       [&] {
         // Both names existed before the run. If a refused call were recorded as a creation, undo
         // would delete a file and a folder that the run never made.
         EXPECT_FALSE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", t + "kept.bin"));
         EXPECT_FALSE(CreateDir(t + "sub"));
       }},
      {"delete a file that was there", [&] { ASSERT_TRUE(DeleteFile(t + "stale.txt")); }},
      {"create, then delete",
       [&] {
         CreateWith(t + "new.txt", "x");
         ASSERT_TRUE(DeleteFile(t + "new.txt"));
       }},
      {"delete, then create anew",
       [&] {
         // The name exists before and after, with other bytes. Undo must bring the old file back
         // and not merely remove the new one.
         ASSERT_TRUE(DeleteFile(t + "stale.txt"));
         CreateWith(t + "stale.txt", "y");
       }},
      {"rename over a file", [&] { ASSERT_EQ(CurrentDisk().Rename(t + "stale.txt", t + "table.dat"), 0); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto before = Tree();
    // The same changes are undone after a run that ended properly and after one that left no
    // outcome, as when it is killed. Each undo restores the tree, so the second round starts from
    // the same `before`.
    for (Outcome outcome : {Outcome::kFinished, Outcome::kNone}) {
      Run(c.changes, outcome);
      // Holds even for changes that cancel out, such as create and then delete, because the
      // journal's own folder is in the tree. For the same reason the comparison after the undo
      // also demands that this folder is gone.
      EXPECT_NE(Tree(), before);
      // Sequence 0 stands for the latest run, and `false` means no force: a file changed since the
      // run would stop the undo.
      const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
      EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
      EXPECT_EQ(undo.problems, Problems{});
      EXPECT_EQ(Tree(), before);
    }
  }
}

TEST_F(Journal, InAFolderTheRunMadeOnlyItsOwnNamesAreTakenAway) {
  const auto before = Tree();
  Run([&] {
    ASSERT_TRUE(CreateDir(target + "File\\"));
    ASSERT_TRUE(CreateDir(target + "File\\Board\\"));
    ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "File\\Board\\A.BIN"));
    // The same name in another case: the copy refuses it, and nothing more is recorded.
    EXPECT_FALSE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "file/board/a.bin"));
    // Another program puts a file where the run then copies one.
    dir.Write("t/File/Board/theirs.bin", "theirs");
    EXPECT_FALSE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "File\\Board\\theirs.bin"));
    // Deleted and copied again under the same name: the file is the run's own both times, and undo
    // must take it away without naming it as a problem.
    ASSERT_TRUE(DeleteFile(target + "File\\Board\\A.BIN"));
    ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "File\\Board\\A.BIN"));
  });
  const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
  EXPECT_EQ(undo.status, UndoResult::Status::kIncomplete);  // their file keeps the folder
  ASSERT_EQ(undo.problems.size(), 2u);                      // both folders are not empty
  // The problems come in the order of the undo, which is innermost first: Board stays because of
  // their file, and File then stays because of Board.
  EXPECT_EQ(undo.problems[0].path, Recorded("t/File/Board"));
  EXPECT_EQ(undo.problems[1].path, Recorded("t/File"));
  for (const JournalProblem& p : undo.problems) {
    EXPECT_EQ(p.reason, Reason::kOsError);
    EXPECT_NE(p.os_error, 0);
  }
  EXPECT_EQ(dir.Read("t/File/Board/theirs.bin"), "theirs");
  EXPECT_FALSE(dir.Exists("t/File/Board/A.BIN"));
  fs::remove(dir.PathOf("t/File/Board/theirs.bin"));
  // The incomplete undo kept its journal, so a second call can remove the two folders once the
  // foreign file is out of the way.
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
}

// The records of the run's journal on the disk now.
std::vector<journal::Entry> JournalOnDisk(const TempDir& dir) {
  // Returns from the first turn of the loop, so it reads one run only and suits tests that have a
  // single run recorded. The journal folder must exist, or the iterator throws.
  for (const auto& run : fs::directory_iterator(dir.PathOf("t/.orvane2pellux")))
    return journal::DecodeEntries(dir.Read("t/.orvane2pellux/" + run.path().filename().string() + "/journal")).entries;
  return {};
}

// Copies announced together are recorded ahead in one write; one that is not made, or
// that finds another program's file, is not the run's: an undo takes away only the copies
// the run made, whether the run ended or was killed.
TEST_F(Journal, CopiesAnnouncedAheadAreTakenBackOnlyWhereTheRunMadeThem) {
  for (const Outcome outcome : {Outcome::kFinished, Outcome::kNone}) {
    SCOPED_TRACE(outcome == Outcome::kNone ? "killed" : "finished");
    const auto before = Tree();
    const AnsiString upload = dir.Ansi() + "upload.bin";
    Run(
        [&] {
          ASSERT_TRUE(CreateDir(target + "File\\"));
          // Announced together before any of them is copied. The folder File must be made first,
          // as two of the names lie in it.
          AnnounceCopies({{upload, target + "File\\A.BIN"},
                          {upload, target + "B.BIN"},
                          {upload, target + "C.BIN"},
                          {upload, target + "kept.bin"},  // there before the run: not recorded
                          {upload, target + "File\\D.BIN"}});
          // Read from the disk in the middle of the run, before the first copy. The records have
          // to be there by now: a kill just after a copy would otherwise leave a file that no
          // record names.
          std::vector<AnsiString> recorded;
          for (const journal::Entry& e : JournalOnDisk(dir))
            if (e.kind == journal::Kind::kCreatedCopy) recorded.push_back(e.text);
          EXPECT_EQ(recorded, (std::vector<AnsiString>{Recorded("t/File/A.BIN"), Recorded("t/B.BIN"),
                                                       Recorded("t/C.BIN"), Recorded("t/File/D.BIN")}));
          ASSERT_TRUE(CopyFileNoOverwrite(upload, target + "File\\A.BIN"));
          // B.BIN is recorded as a copy of the run but now belongs to someone else. The record
          // alone is therefore no ground for deleting the file.
          dir.Write("t/B.BIN", "theirs");  // another program, between the record and the copy
          EXPECT_FALSE(CopyFileNoOverwrite(upload, target + "B.BIN"));
          ASSERT_TRUE(CopyFileNoOverwrite(upload, target + "file\\d.bin"));  // names match without case
        },
        outcome);
    // After a run that ended, the name never copied to is free to others.
    if (outcome == Outcome::kFinished) dir.Write("t/C.BIN", "theirs too");
    const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
    EXPECT_EQ(undo.problems, Problems{});
    EXPECT_EQ(dir.Read("t/B.BIN"), "theirs");
    // The folder can only go if both copies in it were removed, including D.BIN, which was
    // announced and copied under different letter case.
    EXPECT_FALSE(dir.Exists("t/File"));
    fs::remove(dir.PathOf("t/B.BIN"));
    if (outcome == Outcome::kFinished) {
      EXPECT_EQ(dir.Read("t/C.BIN"), "theirs too");
      fs::remove(dir.PathOf("t/C.BIN"));
    }
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(Journal, ACopyChangedSinceTheRunIsNamedButNotItsSourceTouchedSince) {
  const auto before_source = dir.Read("upload.bin");
  Run([&] { ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "copied.bin")); });
  // With the size equal, the modification time is all that gives the change away, so the reason is
  // kModified and not a size change.
  dir.Write("t/copied.bin", "uploaded BYTES");  // same size, another modification time
  const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
  EXPECT_EQ(undo.status, UndoResult::Status::kChanged);
  EXPECT_EQ(undo.problems, Problems{JournalProblem::Of(Recorded("t/copied.bin"), Reason::kModified)});
  EXPECT_TRUE(dir.Exists("t/copied.bin"));
  // Forced, the undo removes the copy despite the change, which also clears the journal for the
  // second half of the test.
  ASSERT_EQ(UndoRun(NativeDisk(), target, 0, true, kNoteNames).status, UndoResult::Status::kUndone);

  Run([&] { ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "copied.bin")); });
  // The source gets another size and time, but the run only read it. Undo checks the copy, so no
  // force is needed.
  dir.Write("upload.bin", "the source, changed after the run");
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_FALSE(dir.Exists("t/copied.bin"));
}

// A copy that the run itself changes afterwards is recorded as the run left it: an undo
// does not take the run's own change for someone else's.
TEST_F(Journal, ACopyTheRunChangesAfterwardsIsRecordedAsTheRunLeftIt) {
  // Both changes alter what undo compares, the first size and time, the second the time alone. If
  // the state just after the copy stayed on record, the undo below would stop with kChanged.
  const struct {
    const char* name;
    std::function<void(const AnsiString&)> change;
  } kCases[] = {
      {"appended to", [](const AnsiString& path) { Append(path, "more bytes"); }},
      {"given another time",
       [](const AnsiString& path) {
         const PathInfo info = CurrentDisk().Stat(path);
         // Passes the mode back unchanged, so the time is the only difference.
         ASSERT_EQ(CurrentDisk().SetAttributes(path, info.mode, info.modified - 5'000'000'000), 0);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto before = Tree();
    Run([&] {
      ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "copied.bin"));
      c.change(target + "copied.bin");
    });
    const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(undo.status, UndoResult::Status::kUndone);
    EXPECT_EQ(undo.problems, Problems{});
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(Journal, AnAppendedFileIsNotCopied) {
  // 1,048,576 bytes before the append. Saving them would break the limit below, which allows just
  // 1000 bytes beyond the reserve: for an append the old length is enough to undo it.
  dir.Write("t/big.txt", std::string(1 << 20, 'b'));
  Run([&] { Append(target + "big.txt", "tail"); });
  const std::vector<RecordedRun> runs = ListRuns(NativeDisk(), target);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_LT(runs[0].bytes, journal::kReserveBytes + 1000);
  EXPECT_EQ(runs[0].steps, std::vector<AnsiString>{"members"});
  EXPECT_EQ(runs[0].outcome, Outcome::kFinished);
}

TEST_F(Journal, RunsAreNumberedAndUndoneInReverseOrder) {
  const auto before = Tree();
  Run([&] { Append(target + "log.txt", "first"); });
  Run([&] { Append(target + "log.txt", "second"); }, Outcome::kInterrupted);
  const auto after_second = Tree();
  const std::vector<RecordedRun> runs = ListRuns(NativeDisk(), target);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].sequence, 1);
  EXPECT_EQ(runs[1].sequence, 2);
  EXPECT_EQ(runs[1].outcome, Outcome::kInterrupted);
  // The folder name starts with the sequence padded to six digits, followed by a dash.
  EXPECT_EQ(runs[0].name.substr(0, 7), "000001-");

  // Run 2 appended behind what run 1 had written, so cutting the file back for run 1 would destroy
  // the later text as well. Only the latest run can be undone, and a refusal changes nothing.
  const UndoResult refused = UndoRun(NativeDisk(), target, 1, false, kNoteNames);
  EXPECT_EQ(refused.status, UndoResult::Status::kNotLatest);
  EXPECT_EQ(Tree(), after_second);
  EXPECT_EQ(UndoRun(NativeDisk(), target, 7, false, kNoteNames).status, UndoResult::Status::kNotFound);

  EXPECT_EQ(UndoRun(NativeDisk(), target, 2, false, kNoteNames).status, UndoResult::Status::kUndone);
  // Only the second append is gone; the first run is now the latest and can be undone in turn.
  EXPECT_EQ(dir.Read("t/log.txt"), "0123456789first");
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kNoRuns);
}

TEST_F(Journal, AFileChangedSinceTheRunStopsTheUndoUnlessForced) {
  const auto before = Tree();
  const struct {
    const char* name;
    std::function<void()> change;
    JournalProblem problem;
  } kCases[] = {
      {"size", [&] { dir.Write("t/log.txt", "0123456789run+"); },
       JournalProblem::Of(Recorded("t/log.txt"), Reason::kSizeChanged).Sizes(13, 14)},
      {"modification time",
       [&] {
         const std::string table = dir.PathOf("t/table.dat");
         // Moves the time back by a day, so a check for files newer than the run would miss it;
         // the time has to be compared for equality.
         fs::last_write_time(table, fs::last_write_time(table) - std::chrono::hours(24));
       },
       JournalProblem::Of(Recorded("t/table.dat"), Reason::kModified)},
      {"gone", [&] { fs::remove(dir.PathOf("t/table.dat")); },
       JournalProblem::Of(Recorded("t/table.dat"), Reason::kGone)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Two files are changed but each case disturbs one, so the single expected problem also shows
    // that the untouched file is not named.
    Run([&] {
      Append(target + "log.txt", "run");
      CreateWith(target + "table.dat", "new table");
    });
    c.change();
    const auto changed = Tree();
    const UndoResult undo = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(undo.status, UndoResult::Status::kChanged);
    EXPECT_EQ(undo.problems, Problems{c.problem});
    EXPECT_EQ(Tree(), changed);  // nothing touched
    // Forced, the undo restores the old contents from the journal even where the file itself is
    // gone.
    EXPECT_EQ(UndoRun(NativeDisk(), target, 0, true, kNoteNames).status, UndoResult::Status::kUndone);
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(Journal, AnUndoThatCannotFinishKeepsItsJournalAndCanBeRepeated) {
  const auto before = Tree();
  Run([&] {
    ASSERT_TRUE(CreateDir(target + "MES\\"));
    Append(target + "log.txt", "abc");
  });
  dir.Write("t/MES/foreign.txt", "put there by someone else");
  const UndoResult first = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
  EXPECT_EQ(first.status, UndoResult::Status::kIncomplete);
  ASSERT_EQ(first.problems.size(), 1u);
  EXPECT_EQ(first.problems[0].path, Recorded("t/MES"));  // not empty
  EXPECT_EQ(first.problems[0].reason, Reason::kOsError);
  // One folder that cannot be removed does not hold up the rest: the append was still taken back.
  EXPECT_EQ(dir.Read("t/log.txt"), "0123456789");
  ASSERT_EQ(ListRuns(NativeDisk(), target).size(), 1u);
  EXPECT_TRUE(ListRuns(NativeDisk(), target)[0].undo_begun);

  fs::remove(dir.PathOf("t/MES/foreign.txt"));
  // The first undo already returned log.txt to its old length, which differs from what the run
  // left. An undo that has begun must accept this, or the repeat would stop with kChanged.
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
}

TEST_F(Journal, AJournalThatCannotBeStartedSaysWhy) {
  // Each target ends in a separator, so the second path uses a file as if it were a folder. The
  // expected text joins the journal folder's path with the system's own message.
  const struct {
    const char* name;
    std::string target;
    std::string why;
  } kCases[] = {
      {"missing", "gone/", std::string("gone/.orvane2pellux: ") + os_text::kNoPath},
      {"a file", "t/log.txt/", std::string("t/log.txt/.orvane2pellux: ") + os_text::kNotFolder},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AnsiString why_not;
    EXPECT_EQ(JournalDisk::Start(NativeDisk(), {dir.Ansi() + c.target, dir.Ansi(), {}}, &why_not), nullptr);
    EXPECT_EQ(why_not, dir.Ansi() + c.why);
  }
  // Failing to start must not create the missing target on the way.
  EXPECT_FALSE(dir.Exists("gone"));
}

TEST_F(Journal, AFailingJournalWriteStopsTheChangeAndNamesTheJournal) {
  const auto before = Tree();
  FailingWritesDisk below(NativeDisk(), "journal");
  AnsiString why_not;
  // Started on top of the failing layer, so the journal's files are opened through it and obey the
  // flag.
  std::unique_ptr<JournalDisk> journal = JournalDisk::Start(below, Plan(), &why_not);
  ASSERT_TRUE(journal) << why_not;
  {
    ScopedDisk scoped(*journal);
    // Succeeds while the journal still works, which leaves one recorded change for the undo at the
    // end.
    Append(target + "log.txt", "guarded");
    below.failing = true;
    try {
      // The journal's record must be written before the file is touched. That write fails, the
      // append throws, and ADD_FAILURE is reached only if it did not.
      Append(target + "sub/idx", "unguarded");
      ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
      EXPECT_EQ(e.Message(), journal->Folder() + "journal: " + os_text::kNoSpace);
    }
    EXPECT_EQ(dir.Read("t/sub/idx"), std::string(300, 'i'));  // the change was not made
    // Writes must work again before RunEnded, or the outcome could not be recorded.
    below.failing = false;
    journal->RunEnded(Outcome::kFailed);
  }
  // Ends the journal, and closes its files, before the runs are listed and undone on the native
  // disk.
  journal.reset();
  ASSERT_EQ(ListRuns(NativeDisk(), target).at(0).outcome, Outcome::kFailed);
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
}

TEST_F(Journal, AFileLeftOpenAfterItsRunIsWrittenUnguarded) {
  // Declared outside the run so that it stays open when Run returns and the journal layer is gone.
  RecordFile left_open;
  Run([&] {
    left_open.OpenExisting(target + "log.txt", 1);
    left_open.Seek(10);
    left_open.Write("a", 1);
  });
  left_open.Write("b", 1);  // the journal is gone
  left_open.Close();
  EXPECT_EQ(dir.Read("t/log.txt"), "0123456789ab");
  // Needs force: the run left 11 bytes and the file now has 12. Going back to the recorded length
  // of 10 removes the unguarded byte together with the recorded one.
  EXPECT_EQ(UndoRun(NativeDisk(), target, 0, true, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(dir.Read("t/log.txt"), "0123456789");
}

TEST_F(Journal, ForgetRemovesEveryRunAndTheFolder) {
  const auto before = Tree();
  Run([&] { Append(target + "log.txt", "1"); });
  Run([&] { Append(target + "log.txt", "2"); });
  EXPECT_EQ(ForgetRuns(NativeDisk(), target).problems, Problems{});
  EXPECT_FALSE(dir.Exists("t/.orvane2pellux"));
  // The runs' changes stay; what is lost is the means to undo them.
  EXPECT_EQ(dir.Read("t/log.txt"), "012345678912");
  EXPECT_TRUE(ListRuns(NativeDisk(), target).empty());
}

// A path splits at its last separator with a name after it; a 5C that ends a double-byte
// character is no separator.
TEST(JournalPaths, SplitLastFindsTheFolderAndTheName) {
  // Separators in front of the name stay with the parent, doubled ones too, so parent and name
  // joined give the path again. One behind the name is dropped.
  const struct {
    std::string path, parent, name;
  } kCases[] = {
      {"a\\b", "a\\", "b"},
      {"a/b", "a/", "b"},
      {"a\\\\b", "a\\\\", "b"},
      {"\\b", "\\", "b"},
      {"name", "", "name"},
      {"a\\b\\", "a\\", "b"},
      {"\x81\\name", "", "\x81\\name"},      // the 5C is a second byte
      {"d\\\x95\\\\x", "d\\\x95\\\\", "x"},  // a name whose second byte is 5C, then a separator
      {"\x81\x81\\n", "\x81\x81\\", "n"},    // the 5C follows a whole double-byte character
  };
  for (const auto& c : kCases) {
    std::string_view parent, name;
    ASSERT_TRUE(journal::SplitLast(c.path, &parent, &name)) << c.path;
    EXPECT_EQ(parent, c.parent) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
  std::string_view parent, name;
  // Without a name there is nothing to split off, so both calls report failure, and the test does
  // not look at the outputs.
  EXPECT_FALSE(journal::SplitLast("\\\\", &parent, &name));
  EXPECT_FALSE(journal::SplitLast("", &parent, &name));
}

// Paths are matched with ASCII letters in lower case and one kind of separator, never
// touching the second byte of a double-byte character.
TEST(JournalPaths, FoldedMatchesNamesWithoutRegardToCase) {
  const struct {
    std::string path, folded;
    size_t parent;
  } kCases[] = {
      {"C:\\Board/FILES\\Up.ZIP", "c:\\board\\files\\up.zip", 14},
      {"a//B\\\\c\\", "a\\b\\c", 3},  // doubled and final separators
      {"NAME", "name", 0},
      {"d\\\x83\x41"
       "B",
       "d\\\x83\x41"
       "b",
       1},                                    // the 41 of a double-byte character stays
      {"d\\\x95\\X\\Y", "d\\\x95\\x\\y", 5},  // its 5C is no separator
      {"d\\E\x81", "d\\e\x81", 1},            // a lead byte that ends the path
      {"\xA6\xDF/Z", "\xa6\xdf\\z", 2},       // single-byte katakana kept
  };
  for (const auto& c : kCases) {
    // Starts from a value no case expects, so a call that leaves it unset fails even where 0 is
    // right.
    size_t parent = 99;
    EXPECT_EQ(journal::Folded(c.path, &parent), c.folded) << c.path;
    EXPECT_EQ(parent, c.parent) << c.path;
  }
}

TEST(JournalFormat, RecordsReadBackCheckedATornTailFromDamage) {
  EXPECT_EQ(Crc32c("123456789"), 0xE3069283u);  // the checksum's published check value
  using journal::Entry;
  using journal::Kind;
  // Covers the shapes a record can take: no numbers, several, negative ones, an empty text, a
  // second text, and a text with a backslash, a space and a line break.
  const std::vector<Entry> entries = {
      {Kind::kFormat, {2}, {}},
      {Kind::kCreatedFile, {}, "a\\b c\nd"},
      {Kind::kLength, {12, 420, 7}, "x"},
      {Kind::kOldBytes, {1, 2, 3, 4}, "y"},
      {Kind::kCopy, {4, 5, 6, 7, -8}, ""},
      {Kind::kLeft, {5, -6}, "z"},
      {Kind::kSource, {}, "files", "/src"},
      {Kind::kUndo, {}, {}},
      {Kind::kEnd, {}, "finished"},
  };
  std::string bytes;
  for (const Entry& e : entries) bytes += journal::EncodeEntry(e);
  // Kind, numbers, the text with its length in front, a checksum and a line break. The length lets
  // a text contain spaces and line breaks without ending its record early.
  EXPECT_EQ(journal::EncodeEntry(entries[3]), "old-bytes 1 2 3 4 1:y a9ca6a9e\n");
  const journal::Decoded back = journal::DecodeEntries(bytes);
  ASSERT_EQ(back.entries.size(), entries.size());
  EXPECT_EQ(back.format, 2);
  EXPECT_EQ(back.torn_at, -1);
  EXPECT_TRUE(back.damaged.empty());
  for (size_t i = 0; i < back.entries.size(); ++i) {
    EXPECT_EQ(back.entries[i].kind, entries[i].kind);
    EXPECT_EQ(back.entries[i].numbers, entries[i].numbers);
    EXPECT_EQ(back.entries[i].text, entries[i].text);
    EXPECT_EQ(back.entries[i].source, entries[i].source);
  }
  // Cut anywhere in the last record: a torn tail, the records before it whole.
  const size_t last = bytes.size() - journal::EncodeEntry(entries.back()).size();
  // Runs from a record lacking just its line break down to a single byte of it. A cut at `last`
  // itself is left out, since that would be a shorter journal with nothing torn.
  for (size_t cut = bytes.size() - 1; cut > last; --cut) {
    const journal::Decoded d = journal::DecodeEntries(bytes.substr(0, cut));
    EXPECT_EQ(d.entries.size(), entries.size() - 1) << cut;
    EXPECT_EQ(d.torn_at, static_cast<int64_t>(last)) << cut;
    EXPECT_TRUE(d.damaged.empty()) << cut;
  }
  // One byte changed in the middle, a number or a letter: damage, the records after it
  // still read.
  const size_t third = journal::EncodeEntry(entries[0]).size() + journal::EncodeEntry(entries[1]).size();
  // Hits the 1 of 12, the space behind it and the 7. The first becomes 2 and the others become 1,
  // so the bytes may still look like a record, and the checksum has to reveal the change.
  for (size_t at : {third + 7, third + 9, third + 14}) {
    std::string changed = bytes;
    changed[at] = changed[at] == '1' ? '2' : '1';
    const journal::Decoded d = journal::DecodeEntries(changed);
    EXPECT_EQ(d.entries.size(), entries.size() - 1) << at;
    // The damaged record is left out and named by its offset. It does not count as torn, because
    // whole records follow it.
    EXPECT_EQ(d.damaged, std::vector<int64_t>{static_cast<int64_t>(third)}) << at;
    EXPECT_EQ(d.torn_at, -1) << at;
  }
  // Lines without checksums: the earlier format.
  EXPECT_EQ(journal::DecodeEntries("length 3 1:a\nstep 7:members\n").format, 1);
}

}  // namespace
