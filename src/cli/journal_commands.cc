#include "cli/journal_commands.h"

#include "disk_layers/undo.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/translate.h"

using platform::Cp932ToUtf8;

const char kJournalUsage[] = N_(
    "Every run keeps a journal in TARGET/.orvane2pellux/ that can take it back:\n"
    "  --list-runs TARGET       list the runs recorded in TARGET\n"
    "  --undo TARGET            put back the most recent run recorded in TARGET\n"
    "  --run N                  with --undo: the run numbered N, which must be the most recent\n"
    "  --forget TARGET          delete the journals of TARGET (the runs can no longer be undone)\n"
    "  --keep N                 with --forget: keep the newest N runs, delete the older ones\n"
    "  --force                  undo over files changed since the run or over a damaged\n"
    "                           journal (what is intact); or run over a run that did not complete\n"
    "A target is used by one run, dry run or undo at a time.\n"
    "Exit codes: 130 stopped by Ctrl-C, 143 stopped by a termination request.\n");

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

// A folder as the operator typed it, without a final separator (so that cmd.exe never
// sees \"); a drive's root ends in "." instead.
std::string FolderShown(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
    if (folder.size() == 3 && folder[1] == ':') return folder + ".";
    folder.pop_back();
  }
  return folder;
}

std::string Command(const std::string& option, const std::string& folder) {
  return "orvane2pellux-cli " + option + " " + platform::ShellQuoted(FolderShown(folder));
}

std::string RunText(const platform::RecordedRun& run) {
  return std::string(_("run ")) + std::to_string(run.sequence) + _(" (started ") + run.StartText() + ")";
}

std::string ProblemLines(const std::vector<AnsiString>& problems) {
  std::string lines;
  for (const AnsiString& p : problems) lines += "  " + Cp932ToUtf8(p) + "\n";
  return lines;
}

// Who holds a target's lock, as far as its journal tells.
std::string Holder(const AnsiString& target) {
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
  if (latest && latest->undo_begun) return _("an undo of ") + RunText(*latest);
  if (latest && latest->outcome == platform::journal::Outcome::kNone) return RunText(*latest) + _(", still going");
  return _("a dry run or an undo");
}

std::string BusyText(const AnsiString& target, const std::string& shown) {
  return kProgram + shown + _(" is in use by another run of this program: ") + Holder(target) +
         _(". Nothing was changed; try again once it has ended.\n");
}

std::string ForeignText(const std::string& shown, const AnsiString& recorded) {
  return kProgram + std::string(_("the journal in ")) + shown + _(" belongs to ") + Cp932ToUtf8(recorded) +
         _(" (this folder is a copy, or was moved): its runs cannot be undone here.\n  To delete it: ") +
         Command("--forget", shown) + "\n";
}

std::string OldFormatText(const std::string& shown) {
  return kProgram + std::string(_("the journal in ")) + shown +
         _(" was written in an earlier format (journal format 1), which this version does not read.\n"
           "  To delete it: ") +
         Command("--forget", shown) + "\n";
}

int ListRuns(const AnsiString& target, const std::string& shown, const TextSink& out, const TextSink& err) {
  const platform::JournalState state = platform::ReadJournal(platform::NativeDisk(), target);
  using Status = platform::JournalState::Status;
  if (state.status == Status::kNoFolder) {
    err(kProgram + std::string(_("no such folder: ")) + shown + "\n");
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
    err(kProgram + std::string(_("no journal in ")) + shown + "\n");
    return kExitUsage;
  }
  for (const platform::RecordedRun& run : state.runs) {
    std::string steps;
    for (const AnsiString& step : run.steps) steps += (steps.empty() ? "" : ",") + step;
    out(std::string(_("run ")) + std::to_string(run.sequence) + _("  started ") + run.StartText() + _("  steps ") +
        (steps.empty() ? _("none") : steps) + "  " + platform::journal::OutcomeWord(run.outcome) +
        (run.empty ? _(" (changed nothing)") : "") + (run.undo_begun ? _(" (undo begun)") : "") + _("  journal ") +
        std::to_string(run.bytes) + _(" bytes\n"));
  }
  return kExitCompleted;
}

int Undo(const AnsiString& target, const std::string& shown, int64_t sequence, bool force, const TextSink& out,
         const TextSink& err) {
  using Status = platform::UndoResult::Status;
  const platform::UndoResult r = platform::UndoRun(platform::NativeDisk(), target, sequence, force);
  const std::string undo = Command("--undo", shown);
  switch (r.status) {
    case Status::kUndone:
      out(std::string(_("undid ")) + RunText(r.run) + _(" in ") + shown + ": " + std::to_string(r.restored) +
          _(" changes put back, ") + std::to_string(r.removed) + _(" files and folders removed\n"));
      if (r.skipped.empty()) return kExitCompleted;
      err(kProgram + std::string(_("what the journal could not put back:\n")) + ProblemLines(r.skipped));
      return kExitError;
    case Status::kNoFolder: err(kProgram + std::string(_("no such folder: ")) + shown + "\n"); return kExitUsage;
    case Status::kNoRuns: err(kProgram + std::string(_("no journal in ")) + shown + "\n"); return kExitUsage;
    case Status::kForeign: err(ForeignText(shown, r.recorded)); return kExitUsage;
    case Status::kOldFormat: err(OldFormatText(shown)); return kExitUsage;
    case Status::kBusy: err(BusyText(target, shown)); return kExitUsage;
    case Status::kNotFound:
      err(kProgram + std::string(_("no run ")) + std::to_string(sequence) + _(" is recorded in ") + shown + "\n");
      break;
    case Status::kNotLatest:
      err(kProgram + RunText(r.run) + _(" is not the most recent run in ") + shown +
          _("; runs are undone newest first (") + undo + _(" undoes the most recent)\n"));
      break;
    case Status::kChanged:
      err(kProgram + std::string(_("nothing was undone: files changed since ")) + RunText(r.run) + ":\n" +
          ProblemLines(r.problems) + _("Undo anyway with ") + undo + _(" --force (their changes are lost)\n"));
      break;
    case Status::kDamaged:
      err(kProgram + std::string(_("nothing was undone: the journal of ")) + RunText(r.run) +
          _(" is damaged or incomplete:\n") + ProblemLines(r.problems) + _("Undo what is intact with ") + undo +
          _(" --force (what is named here is not put back)\n"));
      break;
    case Status::kIncomplete:
      err(kProgram + RunText(r.run) + _(" was not completely undone:\n") + ProblemLines(r.problems) +
          _("Its journal is kept: ") + undo + _(" again once these are dealt with\n"));
      break;
  }
  return kExitError;
}

int Forget(const AnsiString& target, const std::string& shown, int64_t keep, const TextSink& out,
           const TextSink& err) {
  using Status = platform::ForgetResult::Status;
  const platform::ForgetResult r = platform::ForgetRuns(platform::NativeDisk(), target, keep);
  switch (r.status) {
    case Status::kNoFolder: err(kProgram + std::string(_("no such folder: ")) + shown + "\n"); return kExitUsage;
    case Status::kNoRuns: err(kProgram + std::string(_("no journal in ")) + shown + "\n"); return kExitUsage;
    case Status::kBusy: err(BusyText(target, shown)); return kExitUsage;
    case Status::kProblems:
      err(kProgram + std::string(_("the journal could not be deleted whole:\n")) + ProblemLines(r.problems));
      return kExitError;
    case Status::kForgotten: break;
  }
  if (keep > 0)
    out(std::to_string(r.forgotten) + _(" older runs deleted from the journal of ") + shown + _("; the newest ") +
        std::to_string(keep) + _(" kept (") + std::to_string(platform::JournalBytes(platform::NativeDisk(), target)) +
        _(" bytes)\n"));
  else
    out(std::string(_("the journal of ")) + shown + _(" is deleted\n"));
  return kExitCompleted;
}

// The folder text of an option, as the run's own options give it: a final "/" added
// when it ends in no separator.
std::optional<AnsiString> FolderText(const std::string& utf8) {
  std::optional<AnsiString> text = platform::Utf8ToCp932(utf8);
  if (text && !utf8.empty() && utf8.back() != '/' && utf8.back() != '\\') *text += '/';
  return text;
}

// A count given to an option: digits only.
bool ParseCount(const std::string& text, int64_t* value) {
  if (text.empty() || text.size() > 12) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::stoll(text);
  return true;
}

}  // namespace

std::string UndoCommand(const AnsiString& target) { return Command("--undo", Cp932ToUtf8(target)); }

std::optional<int> RunJournalCommand(std::vector<std::string>& args, bool* force, const TextSink& out,
                                     const TextSink& err) {
  std::string command, target, run, keep;
  std::vector<std::string> rest;
  std::optional<std::string> complaint;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool is_command = arg == "--undo" || arg == "--list-runs" || arg == "--forget";
    if (arg == "--force") {
      *force = true;
    } else if (is_command || arg == "--run" || arg == "--keep") {
      if (i + 1 == args.size()) {
        complaint = arg + _(" needs a value");
        break;
      }
      if (is_command && !command.empty()) complaint = command + _(" and ") + arg + _(" do not go together");
      (is_command ? target : arg == "--run" ? run : keep) = args[++i];
      if (is_command) command = arg;
    } else {
      rest.push_back(arg);
    }
  }
  if (command.empty() && !complaint) {
    if (!run.empty()) complaint = _("--run needs --undo");
    if (!keep.empty()) complaint = _("--keep needs --forget");
    if (!complaint) {
      args = rest;
      return std::nullopt;
    }
  }
  if (!complaint && !rest.empty()) complaint = command + _(" does not go with '") + rest[0] + "'";
  if (!complaint && !run.empty() && command != "--undo") complaint = _("--run needs --undo");
  if (!complaint && !keep.empty() && command != "--forget") complaint = _("--keep needs --forget");
  int64_t sequence = 0, kept = 0;
  if (!complaint && !run.empty() && !ParseCount(run, &sequence))
    complaint = _("--run takes a run's number, not '") + run + "'";
  if (!complaint && !keep.empty() && (!ParseCount(keep, &kept) || kept == 0))
    complaint = _("--keep takes a number of runs from 1, not '") + keep + "'";
  const std::optional<AnsiString> folder = complaint ? std::nullopt : FolderText(target);
  if (!complaint && (target.empty() || !folder))
    complaint = command + _(" needs a folder that code page 932 can hold");
  if (complaint) {
    err(kProgram + *complaint + "\n");
    return kExitUsage;
  }
  if (command == "--list-runs") return ListRuns(*folder, target, out, err);
  if (command == "--undo") return Undo(*folder, target, sequence, *force, out, err);
  return Forget(*folder, target, kept, out, err);
}

int PrepareJournaledRun(TForm1& form, ui::HeadlessApplication& app, bool force, bool dry_run,
                        const AnsiString& last_log, const TextSink& err, std::unique_ptr<platform::FolderLock>* lock) {
  const AnsiString target = form.Edit1->Text();
  const std::string shown = Cp932ToUtf8(target);
  const std::string undo = Command("--undo", shown);
  if (const platform::OsError e = platform::CurrentDisk().LockFolder(target, lock);
      e != 0 && platform::KindOf(e) == platform::ErrorKind::kBusy) {
    err(BusyText(target, shown));
    return kExitUsage;
  }
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
  if (latest && latest->outcome != platform::journal::Outcome::kFinished && !force) {
    const platform::RecordedRun& run = *latest;
    err(kProgram + std::string(_("the latest run recorded in ")) + shown + ", " + RunText(run) +
        _(", did not complete (") + platform::journal::OutcomeWord(run.outcome) +
        _("); a run over it would convert the same data twice.\n"
          "  take it back first: ") +
        undo + _("\n  or go on anyway:   add --force (its journal is kept)\n"));
    return kExitUsage;
  }
  form.RunLayer = dry_run ? RunDiskLayerFactory() : JournalLayer(
                                                        [&err](const AnsiString& reason) {
                                                          err(kProgram +
                                                              std::string(_("no journal is kept, this run cannot be "
                                                                            "undone: ")) +
                                                              Cp932ToUtf8(reason) + "\n");
                                                        },
                                                        false);
  app.OnProcessMessages = [&app, &err, &last_log, undo, dry_run] {
    const int code = platform::InterruptExitCode();
    if (code == 0) return;
    err(kProgram + std::string(code == platform::kTerminateExitCode ? _("terminated") : _("interrupted")) +
        _(" after: ") + Cp932ToUtf8(last_log) + "\n" +
        (dry_run ? std::string() : _("To take the run back: ") + undo + "\n"));
    app.Terminate(code);
  };
  return 0;
}
