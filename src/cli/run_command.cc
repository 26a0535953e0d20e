#include "cli/run_command.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <tuple>

#include "cli/exit_codes.h"
#include "cli/journal_commands.h"
#include "cli/output_file.h"
#include "cli/quiet_log.h"
#include "cli/run_progress.h"
#include "cli/run_refusals.h"
#include "disk_layers/journal_reader.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/file_services.h"
#include "platform/message_format.h"
#include "platform/translate.h"
#include "safety_net/replaced_lists.h"
#include "safety_net/run_layers.h"
#include "safety_net/run_report.h"
#include "safety_net/run_summary.h"
#include "ui/dialog_text.h"
#include "ui/headless/headless_application.h"

using platform::Format;

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

// The lines, each followed by "\n". A text is converted to UTF-8 whole and split
// afterwards: CR and LF mean the same in both encodings and occur inside neither's
// characters.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

// A ui::Host that writes log lines where --quiet prints them.
class LineSink : public ui::Host {
 public:
  explicit LineSink(std::function<void(const AnsiString&)> put) : put_(std::move(put)) {}
  void AllTracePuts(const AnsiString& text) override { put_(text); }
  void ProcessMessages() override {}
  void ReportFolderFailure(const AnsiString&) override {}

 private:
  std::function<void(const AnsiString&)> put_;
};

// The files the operator asked for (the log file and the report) and the run's own log
// in its run folder of the journal.
struct OutputFiles {
  OutputFile log, report;
  OutputFile kept_log;
};

// Creates the output files the request names; the complaint when one cannot be made.
std::optional<std::string> CreateOutputFiles(const CliRequest& request, const RunTexts& texts, OutputFiles* files) {
  for (auto [option, given, path, file] : {std::tuple{"--log-file", &request.log_file, &texts.log_file, &files->log},
                                           std::tuple{"--report", &request.report, &texts.report, &files->report}}) {
    if (!*path) continue;
    if (auto c = file->Create(option, **given, **path)) return kProgram + *c + "\n";
  }
  return std::nullopt;
}

// The run's log as the operator reads it: each log text on out (UTF-8 lines, its own
// bytes with --raw-log, only what was not converted with --quiet) and in the log file,
// the dialogs' texts on out and the error box's text on err. Written by a second thread
// in batches when out is not a terminal (a file or a pipe, which is written in blocks
// anyway) and no progress line is shown (its updates write out what stdout holds
// first); a terminal gets each text as it comes.
//
// Every text that goes to the log file also goes to the run's own log, log.txt in its
// run folder, made through `base` (the disk below the run's layers) when the first text
// comes: by then the run's layer has made the folder. A run without one (a dry run, no
// journal) keeps none.
class RunLog {
 public:
  RunLog(const CliRequest& request, CommandIo& io, OutputFiles& files, platform::Disk& base, TForm1& form,
         ui::HeadlessApplication& app)
      : io_(io),
        log_file_(files.log),
        kept_log_(files.kept_log),
        base_(base),
        form_(form),
        raw_(request.raw_log),
        quiet_(request.quiet) {
    if (!io.terminal.out && !io.Progress()) {
      try {
        io.log_behind.emplace([this](std::string_view text) { Behind(text); }, [this] { BatchEnd(); });
      } catch (const std::system_error&) {
        // No second thread could be started: each text is written as it comes.
        io.log_behind.reset();
      }
    }
    ui::StreamMemo(*form.Memo1, [this](const AnsiString& text) { Text(text); });
    if (quiet_) {
      quiet_log_.emplace(quiet_sink_);
      form.AddListener(*quiet_log_);
    }
    app.OnDialog = [this](const ui::ShownDialog& dialog) {
      if (io_.log_behind) io_.log_behind->Settle();
      OpenKeptLogOnce();
      Keep(JoinLines(ui::SplitDialogLines(platform::Cp932ToUtf8(dialog.text))));
      io_.out(Shown(dialog.text, true));
    };
    app.OnErrorBox = [this](const AnsiString& text) {
      if (io_.log_behind) io_.log_behind->Settle();
      error_text_ = text;
      const std::string utf8 = platform::Cp932ToUtf8(text) + '\n';
      OpenKeptLogOnce();
      Keep(utf8);
      io_.err(utf8);
    };
  }
  // The thread ends before the log file, whatever way the run is left.
  ~RunLog() { io_.log_behind.reset(); }

  // The last log text: the record an interrupt stops at.
  AnsiString LastText() const { return io_.log_behind ? io_.log_behind->LastText() : last_; }
  // Ends the thread, every text written out; the form's listener taken off.
  void End(TForm1& form) {
    if (io_.log_behind) last_ = io_.log_behind->LastText();
    io_.log_behind.reset();
    if (quiet_log_) form.RemoveListener(*quiet_log_);
  }
  // The text of the error box that ended the run, if one did.
  const std::optional<AnsiString>& ErrorText() const { return error_text_; }
  // Why the run's own log could not be made, if it could not.
  const std::optional<std::string>& KeptLogProblem() const { return kept_log_problem_; }

 private:
  // Makes the run's own log at the first text, on the run's thread: the disk's file
  // services are not the log thread's to call.
  void OpenKeptLogOnce() {
    if (kept_log_tried_) return;
    kept_log_tried_ = true;
    const AnsiString& folder = form_.RunFolder();
    if (!folder.empty())
      kept_log_problem_ =
          kept_log_.Create("log.txt", platform::Cp932ToUtf8(folder + platform::journal::kLogName),
                           folder + platform::journal::kLogName, OutputFile::Form::kTextForPeople, &base_);
  }
  // Lines (UTF-8, each ending in "\n") for the log file and the run's own log.
  void Keep(std::string_view lines) {
    if (log_file_.IsOpen()) log_file_.Append(lines);
    kept_log_.Append(lines);
  }
  // A text as the operator reads it: UTF-8 lines, or its own bytes with --raw-log.
  std::string Shown(const AnsiString& text, bool dialog) const {
    if (raw_) return text + '\n';
    const std::string utf8 = platform::Cp932ToUtf8(text);
    return JoinLines(dialog ? ui::SplitDialogLines(utf8) : ui::SplitLines(utf8));
  }
  void Text(const AnsiString& text) {
    OpenKeptLogOnce();
    if (io_.log_behind) {
      io_.log_behind->Add(text);  // which keeps the last text
      return;
    }
    last_ = text;
    lines_.clear();
    platform::AppendUtf8Lines(text, &lines_);
    Keep(lines_);
    if (quiet_) return;  // the quiet log prints from the run's events
    if (raw_)
      io_.out(Shown(text, false));
    else
      io_.out(lines_);
  }
  // On the second thread: a text of the batch, then the batch's end.
  void Behind(std::string_view text) {
    platform::AppendUtf8Lines(text, &lines_);
    if (raw_ && !quiet_) {
      raw_lines_ += text;
      raw_lines_ += '\n';
    }
  }
  void BatchEnd() {
    Keep(lines_);
    if (!quiet_) io_.out_raw(raw_ ? raw_lines_ : lines_);
    lines_.clear();
    raw_lines_.clear();
  }

  CommandIo& io_;
  OutputFile& log_file_;
  OutputFile& kept_log_;
  platform::Disk& base_;
  const TForm1& form_;
  bool kept_log_tried_ = false;
  std::optional<std::string> kept_log_problem_;
  const bool raw_, quiet_;
  AnsiString last_;
  std::string lines_;      // a log text as the operator reads it, made in one reused buffer
  std::string raw_lines_;  // the batch's texts as they are, with --raw-log
  std::optional<AnsiString> error_text_;
  LineSink quiet_sink_{[this](const AnsiString& text) { io_.out(Shown(text, false)); }};
  std::optional<QuietLog> quiet_log_;
};

// As an operator would: tick, then type into the field the tick has enabled.
void FillForm(const CliRequest& request, const RunTexts& texts, TForm1& form, ui::HeadlessApplication& app) {
  if (texts.target) form.Edit1->SetText(*texts.target);
  if (request.members) app.ClickCheckBox(*form.CheckBox1);
  if (texts.min_level) {
    app.ClickCheckBox(*form.CheckBox4);
    form.Edit3->SetText(*texts.min_level);
  }
  if (texts.inactive_since) {
    app.ClickCheckBox(*form.CheckBox5);
    form.Edit5->SetText(*texts.inactive_since);
  }
  if (texts.messages) {
    app.ClickCheckBox(*form.CheckBox2);
    form.Edit4->SetText(*texts.messages);
  }
  if (texts.files) {
    app.ClickCheckBox(*form.CheckBox3);
    form.Edit2->SetText(*texts.files);
  }
  if (request.extended_ids) app.ClickCheckBox(*form.CheckBox6);
}

// Clicks Start; the exit code of the run as it ended.
int ClickStart(TForm1& form, ui::HeadlessApplication& app) {
  try {
    return app.Click(*form.Button1) ? kExitCompleted : kExitError;
  } catch (const ui::ProgramTerminated& end) {
    return end.exit_code;
  }
}

// What the run was, for its summary and report.
struct RunOutcome {
  int code = kExitError;
  std::chrono::system_clock::time_point started_at;
  double seconds = 0;
};

// The summary on err, the report in its file and in the run folder (made through base);
// closes the output files and the run's own log. Returns the exit code, an error when
// an output file could not be written.
int Finish(const CliRequest& request, const RunTexts& texts, const TForm1& form, const RunSummary& summary,
           const ReplacedLists& replaced, const RunLog& log, OutputFiles& files, platform::Disk& base,
           RunOutcome outcome, CommandIo& io) {
  int code = outcome.code;
  if (code == kExitCompleted && summary.Counts().not_arrived > 0) code = kExitLeftBehind;
  const AnsiString target = form.Edit1->Text();

  RunFacts facts;
  // The run folder the run's journal keeps, as the form was told it ("...\\"), when it
  // kept one.
  const bool journal_kept = !form.RunFolder().empty();
  if (journal_kept) {
    facts.journal = form.RunFolder().substr(0, form.RunFolder().size() - 1);
    facts.run_number = platform::journal::SequenceOf(facts.journal.substr(facts.journal.rfind('\\') + 1));
  }
  facts.exit_status = code;
  facts.dry_run = request.dry_run;
  facts.started = outcome.started_at;
  facts.ended = std::chrono::system_clock::now();
  facts.seconds = outcome.seconds;
  facts.error = log.ErrorText();
  facts.home = platform::ProgramFolder();
  facts.target = target;
  facts.messages = texts.messages;
  facts.files = texts.files;
  facts.notes = texts.notes;
  facts.options = ReportOptions{request.members,
                                request.messages.has_value(),
                                request.files.has_value(),
                                request.min_level,
                                request.inactive_since,
                                request.extended_ids,
                                request.on_folder_failure.value_or("retry"),
                                request.no_checks,
                                request.dry_run};
  const std::string report = ReportJson(facts, summary.Counts());
  if (files.report.IsOpen()) files.report.Append(report);

  std::string problems;
  if (log.KeptLogProblem()) problems += kProgram + *log.KeptLogProblem() + "\n";
  if (auto c = files.kept_log.Close()) problems += kProgram + *c + "\n";
  // The run's own report beside its log, in its run folder.
  if (journal_kept) {
    const AnsiString path = form.RunFolder() + platform::journal::kReportName;
    OutputFile kept_report;
    if (auto c =
            kept_report.Create("report.json", platform::Cp932ToUtf8(path), path, OutputFile::Form::kAsGiven, &base))
      problems += kProgram + *c + "\n";
    kept_report.Append(report);
    if (auto c = kept_report.Close()) problems += kProgram + *c + "\n";
  }
  for (OutputFile* file : {&files.log, &files.report})
    if (auto c = file->Close()) problems += kProgram + *c + "\n";
  // Where this run's journal is, all it holds (the run's log and report included), and
  // how to take the run back.
  std::string journal;
  if (journal_kept)
    journal = Format(_("%s (%d bytes); to take this run back: %s"),
                     platform::Cp932ToUtf8(platform::journal::JournalRoot(target)),
                     platform::JournalBytes(platform::NativeDisk(), target), UndoCommand(target));
  if (request.no_journal && !request.dry_run) journal = _("none was kept (--no-journal): this run cannot be undone");

  io.err(SummaryText(summary.Counts(), code, outcome.seconds, request.dry_run, journal,
                     replaced.SummaryLine(!request.no_journal)) +
         problems);
  if (!problems.empty() && (code == kExitCompleted || code == kExitLeftBehind)) code = kExitError;
  return code;
}

}  // namespace

int RunConversion(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory& make_steps) {
  RunTexts texts;
  if (auto complaint = ConvertRunTexts(request, &texts)) {
    io.err(kProgram + *complaint + "\n" + CliShortUsage());
    return kExitUsage;
  }
  if (texts.home) platform::SetProgramFolder(*texts.home);
  if (auto refusal = RefuseRun(request, texts)) {
    io.err(*refusal);
    return kExitUsage;
  }
  OutputFiles files;
  if (auto complaint = CreateOutputFiles(request, texts, &files)) {
    io.err(*complaint);
    return kExitUsage;
  }

  platform::Disk& base = platform::CurrentDisk();  // the disk below the run's layers
  const AnsiString target = texts.target.value_or(platform::ProgramFolder());
  RunSummary summary(texts.notes ? *texts.notes : platform::ProgramFolder());
  ReplacedLists replaced(ListFiles(request, target));
  std::optional<RunProgress> progress;
  if (io.Progress()) progress.emplace(*io.Progress());
  const RunLayers layers(
      base, request.dry_run, summary, replaced,
      progress ? std::function<void(int64_t)>([&progress](int64_t bytes) { progress->Moved(bytes); }) : nullptr);

  ui::HeadlessApplication app;
  app.SetRetryAnswer(request.on_folder_failure == "abort" ? ui::DialogResult::kCancelled : ui::DialogResult::kRetry);
  TForm1 form(app, make_steps);
  form.AddListener(summary);
  if (progress) form.AddListener(*progress);
  if (texts.notes) form.State.NotesFolder = *texts.notes;
  RunLog log(request, io, files, base, form, app);
  FillForm(request, texts, form, app);

  // The target's lock, held until the run has ended; a dry run holds it too.
  std::unique_ptr<platform::FolderLock> lock;
  if (const int refused = PrepareJournaledRun(
          form, app, request.force, request.dry_run, [&log] { return log.LastText(); }, io.err, &lock))
    return refused;
  if (request.dry_run || request.no_journal) form.RunLayer = nullptr;  // a dry run keeps no journal
  RunOutcome outcome;
  outcome.started_at = std::chrono::system_clock::now();
  const auto started = std::chrono::steady_clock::now();
  outcome.code = ClickStart(form, app);
  log.End(form);
  if (progress) progress->Finish();
  form.RemoveListener(summary);
  if (outcome.code == kExitUsage) {  // the journal could not be started after all: nothing was written
    files.log.Close();
    files.report.Close();
    files.kept_log.Close();
    return outcome.code;
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return Finish(request, texts, form, summary, replaced, log, files, base, outcome, io);
}
