/*
 * Lists, undoes and forgets the runs journaled in a target folder, and readies a new run so that
 * it can be undone later. The three command functions pass the folder in two forms, code page 932
 * for the disk and the typed text for messages, to ListRuns, Undo and Forget, which turn a result
 * status into text and an exit code. For a new run, PrepareJournaledRun takes the lock, checks the
 * latest recorded run, and only then installs the journal layer and the interrupt handler.
 * JournalNotThisFolders is a separate check that only reads.
 */
#include "cli/journal_commands.h"

#include "cli/folder_argument.h"
#include "cli/program_command.h"
#include "cli/progress_line.h"
#include "disk_layers/counting_disk.h"
#include "disk_layers/forget.h"
#include "disk_layers/journal_reader.h"
#include "disk_layers/undo.h"
#include "members/note_files.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/interrupt.h"
#include "platform/message_format.h"
#include "platform/process.h"
#include "platform/translate.h"
#include "safety_net/journal_text.h"

using platform::Cp932ToUtf8;
using platform::Format;

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

// A folder as the operator typed it, without a final separator (so that cmd.exe never
// sees \"); a drive's root ends in "." instead.
std::string FolderShown(std::string folder) {
  // "D:\out\" becomes "D:\out". "D:\" becomes "D:\.", because "D:" alone would mean the current
  // folder of that drive. A lone "/" is left as it is by the size test.
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
    if (folder.size() == 3 && folder[1] == ':') return folder + ".";
    folder.pop_back();
  }
  return folder;
}

// Builds a line the operator can paste into the shell, hence the quoting and the folder without
// its final separator.
std::string Command(const std::string& option, const std::string& folder) {
  return ProgramCommand() + " " + option + " " + platform::ShellQuoted(FolderShown(folder));
}

// Who holds a target's lock, as far as its journal tells.
std::string Holder(const AnsiString& target) {
  // Read without holding the lock, so the answer is only a hint for the message.
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
  // Asked before the outcome: a run that never finished can be under undo, and then the undo is
  // what holds the folder.
  if (latest && latest->undo_begun) return Format(_("an undo of %s"), RunText(*latest));
  if (latest && latest->outcome == platform::journal::Outcome::kNone)
    return Format(_("%s, still going"), RunText(*latest));
  // The journal shows nothing in progress, yet the lock is held, so the holder is one that has
  // recorded nothing there.
  return _("a dry run or an undo");
}

std::string BusyText(const AnsiString& target, const std::string& shown) {
  return kProgram +
         Format(_("%s is in use by another run of this program: %s. Nothing was changed; try again once it has ended."),
                shown, Holder(target)) +
         "\n";
}

std::string ForeignText(const std::string& shown, const AnsiString& recorded) {
  return kProgram +
         Format(_("the journal in %s belongs to %s (this folder is a copy, or was moved): its runs cannot be undone "
                  "here.\n  To delete it: %s"),
                shown, Cp932ToUtf8(recorded), Command("--forget", shown)) +
         "\n";
}

std::string OldFormatText(const std::string& shown) {
  return kProgram +
         Format(_("the journal in %s was written in an earlier format (journal format 1), which this version does not "
                  "read.\n  To delete it: %s"),
                shown, Command("--forget", shown)) +
         "\n";
}

int ListRuns(const AnsiString& target, const std::string& shown, const TextSink& out, const TextSink& err) {
  const platform::JournalState state = platform::ReadJournal(platform::NativeDisk(), target);
  using Status = platform::JournalState::Status;
  // The status is settled before the runs are looked at, so an empty list below means a folder
  // without a journal and not one whose journal was refused.
  if (state.status == Status::kNoFolder) {
    err(kProgram + Format(_("no such folder: %s"), shown) + "\n");
    return kExitUsage;
  }
  if (state.status == Status::kForeign) {
    err(ForeignText(shown, state.recorded));
    return kExitUsage;
  }
  if (state.status == Status::kOldFormat) {
    err(OldFormatText(shown));
    return kExitUsage;
  }
  if (state.runs.empty()) {
    err(kProgram + Format(_("no journal in %s"), shown) + "\n");
    return kExitUsage;
  }
  for (const platform::RecordedRun& run : state.runs) out(RunListLine(run) + "\n");
  return kExitCompleted;
}

// The files a run writes in its notes folder: all an undo may touch there.
std::vector<AnsiString> NoteNames() {
  std::vector<AnsiString> names;
  for (NoteFile note : kNoteFiles) names.push_back(NoteFileName(note));
  return names;
}

int Undo(const AnsiString& target, const std::string& shown, int64_t sequence, bool force, const TextSink& out,
         const TextSink& err, ProgressLine* progress) {
  using Status = platform::UndoResult::Status;
  platform::UndoResult r;
  if (progress) {
    // Wraps the native disk so that the bytes it handles move the progress line; without a line
    // the undo works on the native disk directly.
    platform::CountingDisk disk(platform::NativeDisk(), [progress](int64_t bytes) { progress->BytesDone(bytes); });
    r = platform::UndoRun(disk, target, sequence, force, NoteNames(), [progress](int64_t done, int64_t total) {
      // The call with done at 0 opens the step and the one with done equal to total closes it.
      // With nothing to do (0 of 0) one call does both.
      if (done == 0) progress->StepStarts(_("undo"), total);
      progress->ItemsDone(done);
      if (done == total)
        progress->StepEnds();
      else
        progress->Tick();
    });
  } else {
    r = platform::UndoRun(platform::NativeDisk(), target, sequence, force, NoteNames());
  }
  const std::string undo = Command("--undo", shown);
  // Used below only for the statuses whose text it supplies; kForeign, kOldFormat, kBusy and
  // kNotLatest build their own messages here.
  const std::optional<std::string> said = UndoOutcomeText(r, shown, sequence);
  switch (r.status) {
    case Status::kUndone: {
      // What was put back on out; what could not, on err.
      const size_t first_line = said->find('\n') + 1;
      out(said->substr(0, first_line));
      // Files that could not be put back make the undo incomplete for a script, even though the
      // status is kUndone.
      if (r.skipped.empty()) return kExitCompleted;
      err(kProgram + said->substr(first_line));
      return kExitError;
    }
    case Status::kNoFolder:
    case Status::kNoRuns:
      err(kProgram + *said);
      return kExitUsage;
    case Status::kForeign:
      err(ForeignText(shown, r.recorded));
      return kExitUsage;
    case Status::kOldFormat:
      err(OldFormatText(shown));
      return kExitUsage;
    case Status::kBusy:
      err(BusyText(target, shown));
      return kExitUsage;
    case Status::kNotFound:
      err(kProgram + *said);
      break;
    case Status::kNotLatest:
      // Names the plain undo command without a run number, which takes the newest run, the one
      // that has to go first.
      err(kProgram +
          Format(_("%s is not the most recent run in %s; runs are undone newest first (%s undoes the most recent)"),
                 RunText(r.run), shown, undo) +
          "\n");
      break;
    case Status::kChanged:
      err(kProgram + *said +
          (force ? std::string() : Format(_("Undo anyway with %s --force (their changes are lost)"), undo) + "\n"));
      break;
    case Status::kDamaged:
      // Forced, it refuses only a journal of which nothing can be used: no advice to force.
      err(kProgram + *said +
          (force ? std::string()
                 : Format(_("Undo what is intact with %s --force (what is named here is not put back)"), undo) + "\n"));
      break;
    case Status::kIncomplete:
      err(kProgram + *said + Format(_("Its journal is kept: %s again once these are dealt with"), undo) + "\n");
      break;
  }
  // Reached by the statuses that break: kNotFound, kNotLatest, kChanged, kDamaged and kIncomplete.
  // The refusals over the folder or its lock have returned kExitUsage above.
  return kExitError;
}

int Forget(const AnsiString& target, const std::string& shown, int64_t keep, const TextSink& out, const TextSink& err) {
  using Status = platform::ForgetResult::Status;
  // keep is how many of the newest runs stay; 0 deletes the journal.
  const platform::ForgetResult r = platform::ForgetRuns(platform::NativeDisk(), target, keep);
  switch (r.status) {
    case Status::kNoFolder:
      err(kProgram + Format(_("no such folder: %s"), shown) + "\n");
      return kExitUsage;
    case Status::kNoRuns:
      err(kProgram + Format(_("no journal in %s"), shown) + "\n");
      return kExitUsage;
    case Status::kBusy:
      err(BusyText(target, shown));
      return kExitUsage;
    case Status::kProblems:
      err(kProgram + std::string(_("the journal could not be deleted whole:")) + "\n" + ProblemLines(r.problems));
      return kExitError;
    case Status::kForgotten:
      break;
  }
  // JournalBytes is asked after the deletion, so the size told is that of the runs kept.
  if (keep > 0)
    out(Format(_("%d older runs deleted from the journal of %s; the newest %d kept (%d bytes)"), r.forgotten, shown,
               keep, platform::JournalBytes(platform::NativeDisk(), target)) +
        "\n");
  else
    out(Format(_("the journal of %s is deleted"), shown) + "\n");
  return kExitCompleted;
}

// The folder text of a command, as the run's own options give it: a final "/" added
// when it ends in no separator. The parser made sure code page 932 holds it.
AnsiString FolderText(const std::string& utf8) {
  // "D:\out" becomes "D:\out/", while "D:\out\" stays. An empty text stays empty: with a "/" added
  // it would name the root.
  AnsiString text = platform::Utf8ToCp932(utf8).value_or(AnsiString());
  if (!utf8.empty() && utf8.back() != '/' && utf8.back() != '\\') text += '/';
  return text;
}

}  // namespace

std::string UndoCommand(const AnsiString& target) { return Command("--undo", Cp932ToUtf8(target)); }

int ListRunsCommand(const CliRequest& request, CommandIo& io) {
  return ListRuns(FolderText(request.command_folder), request.command_folder, io.out, io.err);
}

int UndoRunCommand(const CliRequest& request, CommandIo& io) {
  // Progress() may give null, and Undo then runs without a progress line.
  return Undo(FolderText(request.command_folder), request.command_folder, request.run_number, request.force, io.out,
              io.err, io.Progress());
}

int ForgetCommand(const CliRequest& request, CommandIo& io) {
  return Forget(FolderText(request.command_folder), request.command_folder, request.keep, io.out, io.err);
}

std::optional<std::string> JournalNotThisFolders(const AnsiString& target) {
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
  // Without a recorded run there is nothing a new journal could clash with.
  if (!latest) return std::nullopt;
  const std::string shown = Cp932ToUtf8(target);
  AnsiString canonical;
  // Canonical paths are compared so that two spellings of one folder count as the same. The
  // journal is called foreign only when it records a target and this folder's path could be
  // resolved; CanonicalPath must come before the comparison, as it fills canonical.
  if (!latest->target.empty() && platform::NativeDisk().CanonicalPath(target, &canonical) == 0 &&
      !platform::SameCanonicalPath(latest->target, canonical))
    return kProgram +
           Format(_("the journal in %s belongs to %s (this folder is a copy, or was moved): a run here could not be "
                    "undone.\n  To delete that journal first: %s\nnothing was written. Without a journal (the run "
                    "cannot be undone): add --no-journal\n"),
                  shown, Cp932ToUtf8(latest->target), Command("--forget", shown));
  if (latest->format == 1)
    return kProgram +
           Format(_("the journal in %s was written in an earlier format (journal format 1), which this version does "
                    "not read: a run here could not be undone.\n  To delete that journal first: %s\nnothing was "
                    "written. Without a journal (the run cannot be undone): add --no-journal\n"),
                  shown, Command("--forget", shown));
  return std::nullopt;
}

// The order matters: the lock comes before the journal is read, so that no other run holding that
// lock can add to it between the check and the start. The layer and the handler are set only after
// every refusal, so a refused run leaves the form and the application as they were. Both callbacks
// keep a reference to err, which must outlive the run.
int PrepareJournaledRun(TForm1& form, ui::HeadlessApplication& app, bool force, bool dry_run,
                        const std::function<AnsiString()>& last_log, const TextSink& err,
                        std::unique_ptr<platform::FolderLock>* lock) {
  const AnsiString target = form.Edit1->Text();
  const std::string shown = Cp932ToUtf8(target);
  const std::string undo = Command("--undo", shown);
  // Only a lock held by someone else refuses the run here; other errors from LockFolder do not
  // stop it.
  if (const platform::OsError e = platform::CurrentDisk().LockFolder(target, lock);
      e != 0 && platform::KindOf(e) == platform::ErrorKind::kBusy) {
    err(BusyText(target, shown));
    return kExitUsage;
  }
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
  // Any outcome but kFinished refuses, kNone included, which is what a run that was cut off
  // leaves. No journal at all passes.
  if (latest && latest->outcome != platform::journal::Outcome::kFinished && !force) {
    const platform::RecordedRun& run = *latest;
    err(kProgram +
        Format(_("the latest run recorded in %s, %s, did not complete (%s); a run over it would convert the same "
                 "data twice.\n"
                 "  take it back first: %s\n"
                 "  or go on anyway:   add --force (its journal is kept)\n"),
               shown, RunText(run), OutcomeText(run.outcome), undo));
    return kExitUsage;
  }
  // Catches a run that did finish but whose undo stopped halfway: its outcome passed the test
  // above, though part of its data may already be taken back.
  if (latest && latest->undo_begun && !force) {
    err(kProgram + Format(_("an undo of %s in %s was begun and did not complete; a run over it would convert the "
                            "same data twice.\n"
                            "  complete the undo first: %s\n"
                            "  or go on anyway:         add --force (its journal is kept)\n"),
                          RunText(*latest), shown, undo));
    return kExitUsage;
  }
  form.RunLayer = RunDiskLayerFactory();  // a dry run keeps no journal
  // A run that cannot keep its journal is refused before it writes anything.
  if (!dry_run)
    form.RunLayer = JournalLayer(
        [&err, shown](const AnsiString& reason) {
          err(kProgram + Format(_("no journal can be kept in %s: %s\nnothing was written. Without a journal (the "
                                  "run cannot be undone): add --no-journal\n"),
                                shown, Cp932ToUtf8(reason)));
          // A callback cannot make PrepareJournaledRun return a status, so the exit code travels
          // in the exception.
          throw ui::ProgramTerminated{kExitUsage};
        },
        false);
  // Asked each time the application processes messages, so the stop comes at such a point and not
  // in the middle of a write. last_log and undo are copied in, because the handler is called after
  // this function has returned.
  app.OnProcessMessages = [&app, &err, last_log, undo, dry_run] {
    const int code = platform::InterruptExitCode();
    // 0 means that no interrupt has come; any other value is the status the run will end with.
    if (code == 0) return;
    const bool terminated = code == platform::kTerminateExitCode;
    // A dry run has nothing to take back, so its message leaves out the undo command.
    if (dry_run)
      err(kProgram +
          Format(terminated ? _("terminated after: %s\n") : _("interrupted after: %s\n"), Cp932ToUtf8(last_log())));
    else
      err(kProgram + Format(terminated ? _("terminated after: %s\nTo take the run back: %s\n")
                                       : _("interrupted after: %s\nTo take the run back: %s\n"),
                            Cp932ToUtf8(last_log()), undo));
    app.Terminate(code);
  };
  return 0;
}
