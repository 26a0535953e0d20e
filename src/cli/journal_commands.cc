#include "cli/journal_commands.h"

#include "cli/program_command.h"
#include "cli/progress_line.h"
#include "disk_layers/counting_disk.h"
#include "disk_layers/undo.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/interrupt.h"
#include "platform/translate.h"

using platform::Cp932ToUtf8;

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

std::string RunText(const platform::RecordedRun& run) {
  return "run " + std::to_string(run.sequence) + " (started " + run.StartText() + ")";
}

std::string ProblemLines(const std::vector<AnsiString>& problems) {
  std::string lines;
  for (const AnsiString& p : problems) lines += "  " + Cp932ToUtf8(p) + "\n";
  return lines;
}

int ListRuns(const AnsiString& target, const std::string& shown, const TextSink& out) {
  const std::vector<platform::RecordedRun> runs = platform::ListRuns(platform::NativeDisk(), target);
  if (runs.empty()) out("no run is recorded in " + shown + "\n");
  for (const platform::RecordedRun& run : runs) {
    std::string steps;
    for (const AnsiString& step : run.steps) steps += (steps.empty() ? "" : ",") + step;
    out("run " + std::to_string(run.sequence) + "  started " + run.StartText() + "  steps " +
        (steps.empty() ? "none" : steps) + "  " + platform::journal::OutcomeWord(run.outcome) +
        (run.undo_begun ? " (undo begun)" : "") + "  journal " + std::to_string(run.bytes) + " bytes\n");
  }
  return kExitCompleted;
}

int Undo(const AnsiString& target, const std::string& shown, int64_t sequence, bool force, const TextSink& out,
         const TextSink& err, ProgressLine* progress) {
  using Status = platform::UndoResult::Status;
  platform::UndoResult r;
  if (progress) {
    platform::CountingDisk disk(platform::NativeDisk(), [progress](int64_t bytes) { progress->BytesDone(bytes); });
    r = platform::UndoRun(disk, target, sequence, force, [progress](int64_t done, int64_t total) {
      if (done == 0) progress->StepStarts(_("undo"), total);
      progress->ItemsDone(done);
      if (done == total)
        progress->StepEnds();
      else
        progress->Tick();
    });
  } else {
    r = platform::UndoRun(platform::NativeDisk(), target, sequence, force);
  }
  const std::string undo = ProgramCommand() + " --undo " + ShellQuoted(shown);
  switch (r.status) {
    case Status::kUndone:
      out("undid " + RunText(r.run) + " in " + shown + ": " + std::to_string(r.restored) + " changes put back, " +
          std::to_string(r.removed) + " files and folders removed\n");
      return kExitCompleted;
    case Status::kNoRuns: err(kProgram + std::string("no run is recorded in ") + shown + "\n"); break;
    case Status::kNotFound:
      err(kProgram + std::string("no run ") + std::to_string(sequence) + " is recorded in " + shown + "\n");
      break;
    case Status::kNotLatest:
      err(kProgram + RunText(r.run) + " is not the most recent run in " + shown +
          "; runs are undone newest first (" + undo + " undoes the most recent)\n");
      break;
    case Status::kChanged:
      err(kProgram + std::string("nothing was undone: files changed since ") + RunText(r.run) + ":\n" +
          ProblemLines(r.problems) + "Undo anyway with " + undo + " --force (their changes are lost)\n");
      break;
    case Status::kIncomplete:
      err(kProgram + RunText(r.run) + " was not completely undone:\n" + ProblemLines(r.problems) +
          "Its journal is kept: " + undo + " again once these are dealt with\n");
      break;
  }
  return kExitError;
}

// The folder text of an option, as the run's own options give it: a final "/" added
// when it ends in no separator.
std::optional<AnsiString> FolderText(const std::string& utf8) {
  std::optional<AnsiString> text = platform::Utf8ToCp932(utf8);
  if (text && !utf8.empty() && utf8.back() != '/' && utf8.back() != '\\') *text += '/';
  return text;
}

}  // namespace

std::optional<int> RunJournalCommand(std::vector<std::string>& args, bool* force, const TextSink& out,
                                     const TextSink& err, ProgressLine* progress) {
  std::string command, target, run;
  std::vector<std::string> rest;
  std::optional<std::string> complaint;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool is_command = arg == "--undo" || arg == "--list-runs" || arg == "--forget";
    if (arg == "--force") {
      *force = true;
    } else if (is_command || arg == "--run") {
      if (i + 1 == args.size()) {
        complaint = arg + " needs a value";
        break;
      }
      if (is_command && !command.empty()) complaint = command + " and " + arg + " do not go together";
      (is_command ? target : run) = args[++i];
      if (is_command) command = arg;
    } else {
      rest.push_back(arg);
    }
  }
  if (command.empty() && !complaint) {
    if (!run.empty()) complaint = "--run needs --undo";
    if (!complaint) {
      args = rest;
      return std::nullopt;
    }
  }
  if (!complaint && !rest.empty()) complaint = command + " does not go with '" + rest[0] + "'";
  if (!complaint && !run.empty() && command != "--undo") complaint = "--run needs --undo";
  int64_t sequence = 0;
  if (!complaint && !run.empty()) {
    for (char c : run)
      if (c < '0' || c > '9' || run.size() > 12) complaint = "--run takes a run's number, not '" + run + "'";
    if (!complaint) sequence = std::stoll(run);
  }
  const std::optional<AnsiString> folder = complaint ? std::nullopt : FolderText(target);
  if (!complaint && (target.empty() || !folder)) complaint = command + " needs a folder that code page 932 can hold";
  if (complaint) {
    err(kProgram + *complaint + "\n");
    return kExitUsage;
  }
  if (command == "--list-runs") return ListRuns(*folder, target, out);
  if (command == "--undo") return Undo(*folder, target, sequence, *force, out, err, progress);
  const std::vector<AnsiString> problems = platform::ForgetRuns(platform::NativeDisk(), *folder);
  if (!problems.empty()) {
    err(kProgram + std::string("the journal could not be deleted whole:\n") + ProblemLines(problems));
    return kExitError;
  }
  out("the journal of " + target + " is deleted\n");
  return kExitCompleted;
}

int PrepareJournaledRun(TForm1& form, ui::HeadlessApplication& app, bool force, const AnsiString& last_log,
                        const TextSink& err) {
  const AnsiString target = form.Edit1->Text();
  const std::string shown = Cp932ToUtf8(target);
  const std::string undo = ProgramCommand() + " --undo " + ShellQuoted(shown);
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
  if (latest && latest->outcome != platform::journal::Outcome::kFinished && !force) {
    const platform::RecordedRun& run = *latest;
    err(kProgram + std::string("the latest run recorded in ") + shown + ", " + RunText(run) + ", did not complete (" +
        platform::journal::OutcomeWord(run.outcome) +
        "); a run over it would convert the same data twice.\n"
        "  take it back first: " +
        undo + "\n  or go on anyway:   add --force (its journal is kept)\n");
    return kExitUsage;
  }
  form.RunLayer = JournalLayer([&err](const AnsiString& reason) {
    err(kProgram + std::string("no journal is kept, this run cannot be undone: ") + Cp932ToUtf8(reason) + "\n");
  });
  app.OnProcessMessages = [&app, &err, &last_log, undo] {
    const int code = platform::InterruptExitCode();
    if (code == 0) return;
    err(kProgram + std::string(code == platform::kTerminateExitCode ? "terminated" : "interrupted") +
        " after: " + Cp932ToUtf8(last_log) + "\nTo take the run back: " + undo + "\n");
    app.Terminate(code);
  };
  return 0;
}
