/*
 * Turns journal problems, recorded runs and undo results into translated UTF-8 text. ProblemText
 * words one problem, and ProblemLines strings several into the indented lines that UndoOutcomeText
 * puts under its first line. RunText names a run within those undo messages, while RunListLine
 * builds a longer form of its own from StepText and OutcomeText. A problem's paths come in as code
 * page 932 and are converted before they are formatted. The functions keep no state between calls.
 */
#include "safety_net/journal_text.h"

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/translate.h"

using platform::Format;
using platform::JournalProblem;

namespace {

std::string Shown(const AnsiString& path) { return platform::Cp932ToUtf8(path); }

}  // namespace

// Each reason reads its own subset of the problem's members: at, count, other, was and now are
// used just in the cases whose text shows them, so whoever reports a reason must fill in those.
std::string ProblemText(const JournalProblem& p) {
  using Reason = JournalProblem::Reason;
  const std::string path = Shown(p.path);
  switch (p.reason) {
    case Reason::kDamagedRecord:
      return Format(_("%s: the record at byte %d is damaged"), path, p.at);
    case Reason::kFirstRecordsDamaged:
      return Format(_("%s: its first records are damaged"), path);
    case Reason::kFirstRecordsMissing:
      return Format(_("%s: its first records are damaged or missing"), path);
    case Reason::kCopyDamaged:
      return Format(_("%s: damaged (%d bytes, its checksum does not match)"), path, p.count);
    case Reason::kCopyMissing:
      return Format(_("%s: missing (the copy of %s)"), path, Shown(p.other));
    case Reason::kOldBytesMissing:
      return Format(_("%s: missing"), path);
    // Here at is an offset within other, the file the bytes were saved from, while path is where
    // the saved bytes lie; for kDamagedRecord at is an offset in path itself.
    case Reason::kOldBytesCutShort:
      return Format(_("%s: cut short (the bytes of %s at %d are not all there)"), path, Shown(p.other), p.at);
    case Reason::kOldBytesDamaged:
      return Format(_("%s: damaged (the bytes of %s at %d)"), path, Shown(p.other), p.at);
    case Reason::kRecordsMissing:
      return Format(_("%s: missing or empty, while the run's folder holds the copies and bytes it saved"), path);
    case Reason::kPieceUnnamed:
      return Format(_("%s: no record of the journal names it (its records were cut short)"), path);
    case Reason::kOutside:
      return Format(_("%s: lies outside %s and the run's notes folder"), path, Shown(p.other));
    case Reason::kOutsideLeftAlone:
      return Format(_("%s: lies outside the target; left as it is"), path);
    case Reason::kGone:
      return Format(_("%s: is gone since the run"), path);
    case Reason::kSizeChanged:
      return Format(_("%s: its size changed since the run (%d -> %d bytes)"), path, p.was, p.now);
    case Reason::kModified:
      return Format(_("%s: it was modified since the run"), path);
    case Reason::kCopyNotPutBack:
      return Format(_("%s: not put back (its copy is damaged or missing)"), path);
    case Reason::kBytesNotPutBackDamaged:
      return Format(_("%s: %d bytes at %d not put back (their saved copy is damaged)"), path, p.count, p.at);
    case Reason::kBytesNotPutBackShorter:
      return Format(_("%s: %d bytes at %d not put back (the file is shorter than that now)"), path, p.count, p.at);
    case Reason::kGoneNotRecreated:
      return Format(_("%s: gone since the run, and its bytes before the run are not all in the journal; not "
                      "created again"),
                    path);
    case Reason::kShorter:
      return Format(_("%s: %d bytes shorter than before the run (not padded)"), path, p.count);
    case Reason::kOsError:
      break;
  }
  // Reached for kOsError, and for a value without a case. OsErrorText gets the unconverted p.path
  // because its whole result is converted here; the UTF-8 path would be converted twice.
  return Shown(platform::OsErrorText(p.path, p.os_error));
}

std::string ProblemLines(const std::vector<JournalProblem>& problems) {
  std::string lines;
  for (const JournalProblem& p : problems) lines += "  " + ProblemText(p) + "\n";
  return lines;
}

std::string RunText(const platform::RecordedRun& run) {
  return Format(_("run %d (started %s)"), run.sequence, run.StartText());
}

std::string OutcomeText(platform::journal::Outcome outcome) {
  switch (outcome) {
    case platform::journal::Outcome::kFinished:
      return _("finished");
    case platform::journal::Outcome::kFailed:
      return _("failed");
    case platform::journal::Outcome::kInterrupted:
      return _("interrupted");
    case platform::journal::Outcome::kNone:
      break;
  }
  return _("unfinished");
}

std::string StepText(RunStep step) {
  switch (step) {
    case RunStep::kMembers:
      return _("members");
    case RunStep::kMessages:
      return _("messages");
    case RunStep::kFiles:
      return _("files");
  }
  // A value outside the three cases falls back to its untranslated word.
  return RunStepWord(step);
}

std::string StepText(std::string_view step) {
  // The recorded word is compared with RunStepWord, not with the translated text, so a journal can
  // be read whichever language is current: "files" matches kFiles and comes back in the operator's
  // language.
  for (RunStep s : kRunSteps)
    if (step == RunStepWord(s)) return StepText(s);
  return std::string(step);
}

std::string RunListLine(const platform::RecordedRun& run) {
  std::string steps;
  for (const AnsiString& step : run.steps) steps += (steps.empty() ? "" : ",") + StepText(step);
  std::string outcome = OutcomeText(run.outcome);
  // Missing records take precedence over an empty run. The undo mark is then added to whichever
  // form results: a finished run that changed nothing and has an undo begun reads "finished
  // (changed nothing) (undo begun)".
  if (!run.unaccounted.empty())
    outcome = Format(_("%s (damaged: its records are missing or cut short)"), outcome);
  else if (run.empty)
    outcome = Format(_("%s (changed nothing)"), outcome);
  if (run.undo_begun) outcome = Format(_("%s (undo begun)"), outcome);
  return Format(_("run %d  started %s  steps %s  %s  journal %d bytes"), run.sequence, run.StartText(),
                steps.empty() ? std::string(_("none")) : steps, outcome, run.bytes);
}

// r.run is read for kUndone, kChanged, kDamaged and kIncomplete; the other worded outcomes use
// shown or asked_run instead. Line ends are added outside the translated texts, and ProblemLines
// ends its own lines, so nothing is added after it.
std::optional<std::string> UndoOutcomeText(const platform::UndoResult& r, const std::string& shown, int64_t asked_run) {
  using Status = platform::UndoResult::Status;
  switch (r.status) {
    case Status::kUndone: {
      std::string text = Format(_("undid %s in %s: %d changes put back, %d files and folders removed"), RunText(r.run),
                                shown, r.restored, r.removed) +
                         "\n";
      // An undo that counts as done can still have left things out, so they are listed under the
      // success line.
      if (!r.skipped.empty())
        text += std::string(_("what the journal could not put back:")) + "\n" + ProblemLines(r.skipped);
      return text;
    }
    case Status::kNoFolder:
      return Format(_("no such folder: %s"), shown) + "\n";
    case Status::kNoRuns:
      return Format(_("no journal in %s"), shown) + "\n";
    case Status::kNotFound:
      return Format(_("no run %d is recorded in %s"), asked_run, shown) + "\n";
    case Status::kChanged:
      return Format(_("nothing was undone: files changed since %s:"), RunText(r.run)) + "\n" + ProblemLines(r.problems);
    case Status::kDamaged:
      return Format(_("nothing was undone: the journal of %s is damaged or incomplete:"), RunText(r.run)) + "\n" +
             ProblemLines(r.problems);
    case Status::kIncomplete:
      return Format(_("%s was not completely undone:"), RunText(r.run)) + "\n" + ProblemLines(r.problems);
    case Status::kForeign:
    case Status::kOldFormat:
    case Status::kBusy:
    case Status::kNotLatest:
      break;
  }
  return std::nullopt;
}
