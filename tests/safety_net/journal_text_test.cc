// The journal's results in the operator's words: each problem an undo or a forget can
// meet, the run and how it ended, as the command line prints them in English (the
// Japanese ones are checked through the program itself, tests/programs).
#include "safety_net/journal_text.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/errors.h"
#include "support/os_texts.h"

namespace {

using platform::JournalProblem;
using Reason = JournalProblem::Reason;

// Each row pairs one problem with the exact text ProblemText must give for it, so a changed word,
// path or number fails that row alone. Where a row has two numbers they differ, as 100 and 9 or 13
// and 14, so swapping them would show.
TEST(JournalText, EachProblemNamesItsFileAndWhatIsWrongWithIt) {
  // A path with a double-byte name (ソ ends in 5C), shown in UTF-8.
  const AnsiString run = "/t/.orvane2pellux\\000001-20261217-065000\\";
  // Read byte by byte, the 5C would pass for the backslash that really ends the run folder's path
  // above, so the name must not be split or cut there.
  const AnsiString file = "/t/\x83\x5C\x83\x74\x83\x67.dat";  // ソフト.dat
  // The expected side is UTF-8, so each row that shows this file also checks the conversion: 83 5C
  // has to come out as E3 82 BD.
  const std::string shown = "/t/ソフト.dat";
  const struct {
    // In the texts, At appears as a byte position, Count as a number of bytes, Other as a second
    // path, and Sizes as the size before and after.
    JournalProblem problem;
    std::string text;
  } kCases[] = {
      {JournalProblem::Of(run + "journal", Reason::kDamagedRecord).At(812),
       run + "journal: the record at byte 812 is damaged"},
      {JournalProblem::Of(run + "journal", Reason::kFirstRecordsDamaged),
       run + "journal: its first records are damaged"},
      {JournalProblem::Of(run + "journal", Reason::kFirstRecordsMissing),
       run + "journal: its first records are damaged or missing"},
      {JournalProblem::Of(run + "copy-1", Reason::kCopyDamaged).Count(3),
       run + "copy-1: damaged (3 bytes, its checksum does not match)"},
      {JournalProblem::Of(run + "copy-2", Reason::kCopyMissing).Other(file),
       run + "copy-2: missing (the copy of " + shown + ")"},
      {JournalProblem::Of(run + "old-bytes", Reason::kOldBytesMissing), run + "old-bytes: missing"},
      {JournalProblem::Of(run + "old-bytes", Reason::kOldBytesCutShort).At(100).Other(file),
       run + "old-bytes: cut short (the bytes of " + shown + " at 100 are not all there)"},
      {JournalProblem::Of(run + "old-bytes", Reason::kOldBytesDamaged).At(100).Other(file),
       run + "old-bytes: damaged (the bytes of " + shown + " at 100)"},
      {JournalProblem::Of(run + "journal", Reason::kRecordsMissing),
       run + "journal: missing or empty, while the run's folder holds the copies and bytes it saved"},
      {JournalProblem::Of(run + "copy-9", Reason::kPieceUnnamed),
       run + "copy-9: no record of the journal names it (its records were cut short)"},
      {JournalProblem::Of("/elsewhere/x", Reason::kOutside).Other("/t"),
       "/elsewhere/x: lies outside /t and the run's notes folder"},
      {JournalProblem::Of("/elsewhere/x", Reason::kOutsideLeftAlone),
       "/elsewhere/x: lies outside the target; left as it is"},
      {JournalProblem::Of(file, Reason::kGone), shown + ": is gone since the run"},
      {JournalProblem::Of(file, Reason::kSizeChanged).Sizes(13, 14),
       shown + ": its size changed since the run (13 -> 14 bytes)"},
      {JournalProblem::Of(file, Reason::kModified), shown + ": it was modified since the run"},
      {JournalProblem::Of(file, Reason::kCopyNotPutBack), shown + ": not put back (its copy is damaged or missing)"},
      {JournalProblem::Of(file, Reason::kBytesNotPutBackDamaged).At(100).Count(9),
       shown + ": 9 bytes at 100 not put back (their saved copy is damaged)"},
      {JournalProblem::Of(file, Reason::kBytesNotPutBackShorter).At(100).Count(9),
       shown + ": 9 bytes at 100 not put back (the file is shorter than that now)"},
      {JournalProblem::Of(file, Reason::kGoneNotRecreated),
       shown + ": gone since the run, and its bytes before the run are not all in the journal; not created again"},
      {JournalProblem::Of(file, Reason::kShorter).Count(6),
       shown + ": 6 bytes shorter than before the run (not padded)"},
      {JournalProblem::Of(file, Reason::kOsError).Error(platform::ErrorOf(platform::ErrorKind::kNotFound)),
       shown + ": " + os_text::kNoFile},
  };
  // A set, so two rows with the same reason count once and cannot hide a reason that has no row.
  std::set<Reason> covered;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProblemText(c.problem), c.text);
    covered.insert(c.problem.reason);
  }
  // This holds only while kOsError is the last reason and the values run from 0 without gaps. The
  // 21 rows have 21 different reasons, so kOsError has to be 20. A new reason belongs before it,
  // with a row of its own, or this count will not notice it.
  EXPECT_EQ(covered.size(), static_cast<size_t>(Reason::kOsError) + 1);  // every reason has its words

  // Two spaces go before each problem and a line end after each, the last one included, so a
  // caller can put the block straight after a heading line.
  EXPECT_EQ(ProblemLines({kCases[0].problem, kCases[12].problem}),
            "  " + kCases[0].text + "\n  " + kCases[12].text + "\n");
  // No problems give no text at all, not even an empty line.
  EXPECT_EQ(ProblemLines({}), "");
}

TEST(JournalText, ARunItsOutcomeAndItsSteps) {
  platform::RecordedRun run;
  run.sequence = 3;
  run.name = "000003-20261217-065000";
  // Only the name carries the start time here: its part 20261217-065000 is taken apart into date
  // and time.
  EXPECT_EQ(RunText(run), "run 3 (started 2026-12-17 06:50:00)");
  using platform::journal::Outcome;
  EXPECT_EQ(OutcomeText(Outcome::kFinished), "finished");
  EXPECT_EQ(OutcomeText(Outcome::kFailed), "failed");
  EXPECT_EQ(OutcomeText(Outcome::kInterrupted), "interrupted");
  // A run with no recorded outcome still gets a word, different from the one for kInterrupted.
  EXPECT_EQ(OutcomeText(Outcome::kNone), "unfinished");
  EXPECT_EQ(StepText("members"), "members");
  EXPECT_EQ(StepText("messages"), "messages");
  EXPECT_EQ(StepText("files"), "files");
  EXPECT_EQ(StepText("later-step"), "later-step");  // a step this version does not know, as recorded
}

// One run is changed in stages and printed after each, so a field set early, such as the 512
// bytes, stays in force until it is set again.
TEST(JournalText, ARunAsALineOfTheList) {
  platform::RecordedRun run;
  run.sequence = 2;
  run.name = "000002-20261217-065000";
  run.bytes = 512;
  run.outcome = platform::journal::Outcome::kFinished;
  // Two spaces separate the columns, and an empty step list prints as "none" so that its column is
  // never blank. The lack of a note after "finished" relies on undo_begun and empty being false in
  // a new RecordedRun.
  EXPECT_EQ(RunListLine(run), "run 2  started 2026-12-17 06:50:00  steps none  finished  journal 512 bytes");
  // Several steps are joined by a comma without a space, which keeps them together as one column.
  run.steps = {"members", "files"};
  run.undo_begun = true;
  EXPECT_EQ(RunListLine(run),
            "run 2  started 2026-12-17 06:50:00  steps members,files  finished (undo begun)  journal 512 bytes");
  // The steps and the undo mark from the stage before must go, or they would show up in the next
  // line too.
  run.steps.clear();
  run.undo_begun = false;
  // The note about changing nothing follows the outcome in brackets, as the undo note does, and
  // the journal's size is still printed.
  run.empty = true;
  run.outcome = platform::journal::Outcome::kNone;
  EXPECT_EQ(RunListLine(run),
            "run 2  started 2026-12-17 06:50:00  steps none  unfinished (changed nothing)  journal 512 bytes");
}

// The result describes run 4 while the call asks for run 9, so the texts show which number was
// used: only the kNotFound text names 9, as no such run was found to describe.
TEST(JournalText, AnUndosOutcomeWithoutTheFrontEndsAdvice) {
  using Status = platform::UndoResult::Status;
  platform::UndoResult r;
  r.run.sequence = 4;
  r.run.name = "000004-20261217-065000";
  // Different counts, so that changes put back and things removed cannot be mixed up unnoticed.
  r.restored = 3;
  r.removed = 7;
  const std::vector<JournalProblem> problems = {JournalProblem::Of("/t/User.dat", Reason::kModified)};
  const std::string run = "run 4 (started 2026-12-17 06:50:00)";
  const std::string lines = "  /t/User.dat: it was modified since the run\n";
  const struct {
    Status status;
    bool skipped;
    // No value means that UndoOutcomeText has no words for the status and leaves them to its
    // caller. The last four rows expect this, which is not the same as an empty text.
    std::optional<std::string> want;
  } kCases[] = {
      {Status::kUndone, false, "undid " + run + " in T: 3 changes put back, 7 files and folders removed\n"},
      {Status::kUndone, true,
       "undid " + run +
           " in T: 3 changes put back, 7 files and folders removed\nwhat the journal could not put back:\n" + lines},
      {Status::kNoFolder, false, "no such folder: T\n"},
      {Status::kNoRuns, false, "no journal in T\n"},
      {Status::kNotFound, false, "no run 9 is recorded in T\n"},
      {Status::kChanged, false, "nothing was undone: files changed since " + run + ":\n" + lines},
      {Status::kDamaged, false, "nothing was undone: the journal of " + run + " is damaged or incomplete:\n" + lines},
      {Status::kIncomplete, false, run + " was not completely undone:\n" + lines},
      {Status::kForeign, false, std::nullopt},
      {Status::kOldFormat, false, std::nullopt},
      {Status::kBusy, false, std::nullopt},
      {Status::kNotLatest, false, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    r.status = c.status;
    // The one result serves all rows, so both lists are set afresh each time. A kUndone row has no
    // problems, which proves that its lines come from skipped. The other rows all carry the
    // problem, even kNoFolder, whose text must leave it out.
    r.problems = c.status == Status::kUndone ? std::vector<JournalProblem>{} : problems;
    r.skipped = c.skipped ? problems : std::vector<JournalProblem>{};
    EXPECT_EQ(UndoOutcomeText(r, "T", 9), c.want);
  }
}

}  // namespace
