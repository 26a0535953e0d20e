#include "cli/journal_commands.h"

#include "disk_layers/undo.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/interrupt.h"
#include "platform/message_format.h"
#include "platform/translate.h"

using platform::Cp932ToUtf8;
using platform::Format;

const char kJournalUsage[] =
    N_("Every run keeps a journal in TARGET/.orvane2pellux/ that can take it back:\n"
       "  --list-runs TARGET       list the runs recorded in TARGET\n"
       "  --undo TARGET            put back the most recent run recorded in TARGET\n"
       "  --run N                  with --undo: the run numbered N, which must be the most recent\n"
       "  --forget TARGET          delete the journals of TARGET (the runs can no longer be undone)\n"
       "  --force                  undo over files changed since the run; or run over a run\n"
       "                           that did not complete\n"
       "Exit codes: 130 stopped by Ctrl-C, 143 stopped by a termination request.\n");

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

// The shell's quoting of a UTF-8 text.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string RunText(const platform::RecordedRun& run) {
  return Format(_("run %d (started %s)"), run.sequence, run.StartText());
}

// How a run ended, as the operator reads it (the journal keeps its own word).
std::string OutcomeText(platform::journal::Outcome outcome) {
  using Outcome = platform::journal::Outcome;
  switch (outcome) {
    case Outcome::kFinished:
      return _("finished");
    case Outcome::kFailed:
      return _("failed");
    case Outcome::kInterrupted:
      return _("interrupted");
    default:
      break;
  }
  return _("unfinished");
}

std::string ProblemLines(const std::vector<AnsiString>& problems) {
  std::string lines;
  for (const AnsiString& p : problems) lines += "  " + Cp932ToUtf8(p) + "\n";
  return lines;
}

int ListRuns(const AnsiString& target, const std::string& shown, const TextSink& out) {
  const std::vector<platform::RecordedRun> runs = platform::ListRuns(platform::NativeDisk(), target);
  if (runs.empty()) out(Format(_("no run is recorded in %s"), shown) + "\n");
  for (const platform::RecordedRun& run : runs) {
    std::string steps;
    for (const AnsiString& step : run.steps) steps += (steps.empty() ? "" : ",") + step;
    const std::string outcome =
        run.undo_begun ? Format(_("%s (undo begun)"), OutcomeText(run.outcome)) : OutcomeText(run.outcome);
    out(Format(_("run %d  started %s  steps %s  %s  journal %d bytes"), run.sequence, run.StartText(),
               steps.empty() ? std::string(_("none")) : steps, outcome, run.bytes) +
        "\n");
  }
  return kExitCompleted;
}

int Undo(const AnsiString& target, const std::string& shown, int64_t sequence, bool force, const TextSink& out,
         const TextSink& err) {
  using Status = platform::UndoResult::Status;
  const platform::UndoResult r = platform::UndoRun(platform::NativeDisk(), target, sequence, force);
  const std::string undo = "orvane2pellux-cli --undo " + Quoted(shown);
  switch (r.status) {
    case Status::kUndone:
      out(Format(_("undid %s in %s: %d changes put back, %d files and folders removed"), RunText(r.run), shown,
                 r.restored, r.removed) +
          "\n");
      return kExitCompleted;
    case Status::kNoRuns:
      err(kProgram + Format(_("no run is recorded in %s"), shown) + "\n");
      break;
    case Status::kNotFound:
      err(kProgram + Format(_("no run %d is recorded in %s"), sequence, shown) + "\n");
      break;
    case Status::kNotLatest:
      err(kProgram +
          Format(_("%s is not the most recent run in %s; runs are undone newest first (%s undoes the most recent)"),
                 RunText(r.run), shown, undo) +
          "\n");
      break;
    case Status::kChanged:
      err(kProgram + Format(_("nothing was undone: files changed since %s:"), RunText(r.run)) + "\n" +
          ProblemLines(r.problems) + Format(_("Undo anyway with %s --force (their changes are lost)"), undo) + "\n");
      break;
    case Status::kIncomplete:
      err(kProgram + Format(_("%s was not completely undone:"), RunText(r.run)) + "\n" + ProblemLines(r.problems) +
          Format(_("Its journal is kept: %s again once these are dealt with"), undo) + "\n");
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
                                     const TextSink& err) {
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
        complaint = Format(_("%s needs a value"), arg);
        break;
      }
      if (is_command && !command.empty()) complaint = Format(_("%s and %s do not go together"), command, arg);
      (is_command ? target : run) = args[++i];
      if (is_command) command = arg;
    } else {
      rest.push_back(arg);
    }
  }
  if (command.empty() && !complaint) {
    if (!run.empty()) complaint = _("--run needs --undo");
    if (!complaint) {
      args = rest;
      return std::nullopt;
    }
  }
  if (!complaint && !rest.empty()) complaint = Format(_("%s does not go with '%s'"), command, rest[0]);
  if (!complaint && !run.empty() && command != "--undo") complaint = _("--run needs --undo");
  int64_t sequence = 0;
  if (!complaint && !run.empty()) {
    for (char c : run)
      if (c < '0' || c > '9' || run.size() > 12) complaint = Format(_("--run takes a run's number, not '%s'"), run);
    if (!complaint) sequence = std::stoll(run);
  }
  const std::optional<AnsiString> folder = complaint ? std::nullopt : FolderText(target);
  if (!complaint && (target.empty() || !folder))
    complaint = Format(_("%s needs a folder that code page 932 can hold"), command);
  if (complaint) {
    err(kProgram + *complaint + "\n");
    return kExitUsage;
  }
  if (command == "--list-runs") return ListRuns(*folder, target, out);
  if (command == "--undo") return Undo(*folder, target, sequence, *force, out, err);
  const std::vector<AnsiString> problems = platform::ForgetRuns(platform::NativeDisk(), *folder);
  if (!problems.empty()) {
    err(std::string(kProgram) + _("the journal could not be deleted whole:") + "\n" + ProblemLines(problems));
    return kExitError;
  }
  out(Format(_("the journal of %s is deleted"), target) + "\n");
  return kExitCompleted;
}

int PrepareJournaledRun(TForm1& form, ui::HeadlessApplication& app, bool force, const AnsiString& last_log,
                        const TextSink& err) {
  const AnsiString target = form.Edit1->Text();
  const std::string shown = Cp932ToUtf8(target);
  const std::string undo = "orvane2pellux-cli --undo " + Quoted(shown);
  const std::optional<platform::RecordedRun> latest = platform::LatestRun(platform::NativeDisk(), target);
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
  // A run that cannot keep its journal is refused before it writes anything.
  form.RunLayer = JournalLayer([&err, shown](const AnsiString& reason) {
    err(kProgram + Format(_("no journal can be kept in %s: %s\nnothing was written. Without a journal (the run "
                            "cannot be undone): add --no-journal\n"),
                          shown, Cp932ToUtf8(reason)));
    throw ui::ProgramTerminated{kExitUsage};
  });
  app.OnProcessMessages = [&app, &err, &last_log, undo] {
    const int code = platform::InterruptExitCode();
    if (code == 0) return;
    err(kProgram + Format(code == platform::kTerminateExitCode ? _("terminated after: %s\nTo take the run back: %s\n")
                                                               : _("interrupted after: %s\nTo take the run back: %s\n"),
                          Cp932ToUtf8(last_log), undo));
    app.Terminate(code);
  };
  return 0;
}
