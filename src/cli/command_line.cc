#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <tuple>

#include "safety_net/run_checks.h"
#include "cli/cli_options.h"
#include "cli/journal_commands.h"
#include "cli/log_behind.h"
#include "cli/quiet_log.h"
#include "safety_net/replaced_lists.h"
#include "cli/progress_line.h"
#include "cli/program_command.h"
#include "cli/run_progress.h"
#include "cli/run_report.h"
#include "safety_net/run_summary.h"
#include "disk_layers/dry_run_disk.h"
#include "disk_layers/journal_format.h"
#include "disk_layers/undo.h"
#include "disk_layers/watched_disk.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "disk_layers/counting_disk.h"
#include "disk_layers/undo.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/message_format.h"
#include "platform/terminal.h"
#include "platform/translate.h"
#include "ui/dialog_text.h"
#include "ui/headless/headless_application.h"

using platform::Format;

namespace {

// The runs recorded in a target: one folder each in its journal folder. Counted from the
// listing alone, without reading the journals.
size_t JournalFolders(const AnsiString& target) {
  std::vector<AnsiString> names;
  if (platform::NativeDisk().ListFolder(platform::JournalRoot(target), &names) != 0) return 0;
  return static_cast<size_t>(std::count_if(names.begin(), names.end(), [](const AnsiString& name) {
    return platform::journal::SequenceOf(name) != 0;
  }));
}

// The newest run's journal folder name in a target ("000003-20261217-065000"): the
// runs' folders are named by their number first, so the greatest name is the newest.
AnsiString NewestJournalFolder(const AnsiString& target) {
  std::vector<AnsiString> names;
  if (platform::NativeDisk().ListFolder(platform::JournalRoot(target), &names) != 0) return {};
  AnsiString newest;
  for (const AnsiString& name : names)
    if (name > newest) newest = name;
  return newest;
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

const char kProgram[] = "orvane2pellux-cli: ";
const char kShortUsage[] =
    N_("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--messages DIR]\n"
       "                         [--files DIR] [OPTION...]\n"
       "(orvane2pellux-cli --help lists every option)\n");

// The option's text in the program's code page; a folder gets a final "/" when it ends
// in no separator. nullopt, with the complaint set, when the text cannot be held.
std::optional<AnsiString> Convert(const char* option, const std::string& utf8, bool folder,
                                  std::optional<std::string>& complaint) {
  if (folder && utf8.empty()) {
    complaint = Format(_("%s needs a folder"), option);
    return std::nullopt;
  }
  std::optional<AnsiString> text = platform::Utf8ToCp932(utf8);
  if (!text) {
    complaint = Format(_("%s: '%s' holds a character that code page 932 cannot hold"), option, utf8);
    return std::nullopt;
  }
  if (folder && utf8.back() != '/' && utf8.back() != '\\') *text += '/';
  return text;
}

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

// The platform's text for an error of the operating system: "<path>: <reason>".
std::string OsErrorText(const AnsiString& path, platform::OsError err) {
  return platform::Cp932ToUtf8(platform::OsErrorText(path, err));
}

// A file the command line writes for the operator (the log file, the report), made
// through the disk as it is before any layer of the run; written in large blocks.
class OutputFile {
 public:
  // The complaint when the file cannot be created.
  std::optional<std::string> Create(const char* option, const std::string& given, const AnsiString& path) {
    if (const platform::OsError err = platform::CurrentDisk().Create(path, &file_))
      return Format(_("%s %s: cannot be written (%s)"), option, given, OsErrorText(path, err));
    name_ = given;
    path_ = path;
    return std::nullopt;
  }
  bool IsOpen() const { return file_ != nullptr; }
  void Append(std::string_view text) {
    if (!file_) return;
    pending_ += text;
    if (pending_.size() >= (1 << 16)) Flush();
  }
  // The complaint when something could not be written.
  std::optional<std::string> Close() {
    if (!file_) return std::nullopt;
    Flush();
    const platform::OsError close_err = file_->Close();
    file_.reset();
    if (!error_) error_ = close_err;
    if (!error_) return std::nullopt;
    return Format(_("%s could not be written (%s)"), name_, OsErrorText(path_, error_));
  }

 private:
  void Flush() {
    int64_t done = 0;
    if (!error_ && !pending_.empty())
      error_ = file_->WriteAt(offset_, pending_.data(), static_cast<int64_t>(pending_.size()), &done);
    offset_ += done;
    pending_.clear();
  }

  std::unique_ptr<platform::DiskFile> file_;
  std::string name_;
  AnsiString path_;
  std::string pending_;
  int64_t offset_ = 0;
  platform::OsError error_ = 0;
};

struct Texts {
  std::optional<AnsiString> home, target, min_level, inactive_since, messages, files, notes, log_file, report;
};

// Whether the run reads back what it writes to a file: the message and file indexes,
// whose last records decide where each board's next entry goes. Of the others it reads
// at most the size.
bool ReadBack(const AnsiString& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  return end == ".IDX";
}

// The note files the member step appends to.
std::vector<AnsiString> NoteFiles(const AnsiString& notes) {
  std::vector<AnsiString> files;
  for (const char* label : {"ﾊﾟｽﾜｰﾄﾞ", "住所", "趣味", "メモ", "削除会員"})
    files.push_back(notes + platform::Ansi(label) + ".txt");
  return files;
}

// The list files the steps of the run write whole.
std::vector<AnsiString> ListFiles(const CliOptions& options, const AnsiString& target) {
  std::vector<AnsiString> files;
  if (options.members) files.push_back(target + "User.dat");
  if (options.messages) files.push_back(target + "Boards.Dat");
  if (options.files) files.push_back(target + "FBoards.Dat");
  return files;
}

// The checks before writing, one complaint a line.
std::vector<std::string> Check(const CliOptions& options, const Texts& texts) {
  const AnsiString home = platform::ProgramFolder();
  const AnsiString target = texts.target.value_or(home);
  const AnsiString notes = texts.notes.value_or(home);
  // Every step reads IDS.BBS: the members convert it, the message and file steps look up
  // each author and uploader in it.
  const std::string home_given =
      options.home ? *options.home : Format(_("%s (the program's folder)"), platform::Cp932ToUtf8(home));
  std::vector<FolderToCheck> folders;
  folders.push_back({"--home", home_given, home, "IDS.BBS", N_("ORVANE's member file")});
  if (texts.target) folders.push_back({"--target", *options.target, *texts.target, nullptr, nullptr});
  if (texts.messages)
    folders.push_back(
        {"--messages", *options.messages, *texts.messages, "BOARDS.CFG", N_("ORVANE's message board list")});
  if (texts.files)
    folders.push_back({"--files", *options.files, *texts.files, "FBOARDS.CFG", N_("ORVANE's file board list")});
  if (texts.notes) folders.push_back({"--notes", *options.notes, *texts.notes, nullptr, nullptr});
  std::vector<std::string> complaints = CheckFolders(folders);
  if (texts.min_level)
    if (auto c = CheckFilterText("--min-level", *texts.min_level, false)) complaints.push_back(*c);
  if (texts.inactive_since)
    if (auto c = CheckFilterText("--inactive-since", *texts.inactive_since, true)) complaints.push_back(*c);
  if (!complaints.empty()) return complaints;

  // The folders are there: the target is none of the sources, and what the run writes
  // can be written.
  const std::string target_head = "--target " + (options.target ? *options.target : home_given);
  for (const auto& [option, source] : {std::pair{"--messages", texts.messages}, std::pair{"--files", texts.files}})
    if (source && SameFolder(target, *source))
      complaints.push_back(Format(_("%s: is the folder given to %s; PELLUX's files would be written among "
                                    "ORVANE's (give another --target)"),
                                  target_head, option));
  if (!complaints.empty()) return complaints;
  if (auto c = CheckWritableFolder(target_head, target)) complaints.push_back(*c);
  if (options.members && !SameFolder(notes, target)) {
    const std::string notes_head =
        options.notes ? "--notes " + *options.notes : Format(_("--home %s (where the notes go)"), home_given);
    if (auto c = CheckWritableFolder(notes_head, notes)) complaints.push_back(*c);
  }
  if (!complaints.empty()) return complaints;
  std::vector<AnsiString> written = ListFiles(options, target);
  for (const AnsiString& index : IndexesAppendedTo(target + "MES\\", texts.messages.value_or(AnsiString()),
                                                   target + "File\\", texts.files.value_or(AnsiString())))
    written.push_back(index);
  if (options.members)
    for (const AnsiString& note : NoteFiles(notes)) written.push_back(note);
  return CheckWritableFiles(written);
}

// The shell's quoting of a UTF-8 text.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The refusal of a run that repeats the newest finished run in its target: one of its
// steps again from the same source folder. nullopt when the run may go on.
std::optional<std::string> RepeatedRun(const CliOptions& options, const Texts& texts, const AnsiString& target) {
  const std::optional<platform::RecordedRun> last = platform::NewestFinishedRun(platform::CurrentDisk(), target);
  if (!last) return std::nullopt;
  const std::pair<const char*, std::optional<AnsiString>> kSteps[] = {
      {"members", options.members ? std::optional(platform::ProgramFolder()) : std::nullopt},
      {"messages", texts.messages},
      {"files", texts.files},
  };
  std::string repeated;
  for (size_t i = 0; i < last->steps.size(); ++i)
    for (const auto& [step, source] : kSteps) {
      if (!source || last->steps[i] != step) continue;
      if (const AnsiString was = last->SourceOf(step); !was.empty() && !SameFolder(was, *source)) continue;
      repeated += (repeated.empty() ? "" : ", ") + std::string(step);
    }
  if (repeated.empty()) return std::nullopt;
  const std::string shown = platform::Cp932ToUtf8(target);
  return std::string(kProgram) +
         Format(_("%s holds a finished run of the same conversion: run %d (started %s) converted %s from the same "
                  "sources.\nA second run would add every entry, upload, message and note again.\n"
                  "  take that run back first: orvane2pellux-cli --undo %s\n"
                  "  or add the same sources a second time: add --again\nnothing was written.\n"),
                shown, last->sequence, last->StartText(), repeated, Quoted(shown));
}

// The refusal of a run whose journal could not be started in target; nullopt when it
// could. Tried by making a probe file where the journal would make its folders.
std::optional<std::string> JournalCannotStart(const AnsiString& target) {
  const AnsiString root = platform::JournalRoot(target);
  const platform::PathInfo info = platform::CurrentDisk().Stat(root);
  std::string why;
  if (info.type != platform::PathInfo::Type::kNone && info.type != platform::PathInfo::Type::kFolder)
    why = Format(_("%s: is no folder"), platform::Cp932ToUtf8(root));
  else if (const platform::OsError err =
               ProbeFolder(info.type == platform::PathInfo::Type::kFolder ? root + "\\" : target))
    why = OsErrorText(info.type == platform::PathInfo::Type::kFolder ? root : WithoutFinalSeparators(target), err);
  else
    return std::nullopt;
  return std::string(kProgram) +
         Format(_("no journal can be kept in %s: %s\nnothing was written. Without a journal (the run cannot be "
                  "undone): add --no-journal\n"),
                platform::Cp932ToUtf8(target), why);
}

// Where a progress line can be shown: whether stderr and stdout are terminals, and the
// terminal's width.
struct ProgressTerminal {
  bool err = false;
  bool out = false;
  std::function<int()> columns;
};

// Takes --progress and --no-progress (the last one given wins) out of args; whether
// the progress line is shown.
bool TakeProgressOption(std::vector<std::string>& args, const ProgressTerminal& terminal) {
  bool shown = terminal.err;
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg == "--progress" || arg == "--no-progress")
      shown = arg == "--progress";
    else
      rest.push_back(arg);
  }
  args = rest;
  return shown;
}

int RunWithProgress(const std::vector<std::string>& args, const TextSink& out_raw, const TextSink& err_raw,
                    const TForm1::StepsFactory& make_steps, const ProgressTerminal& terminal) {
  std::vector<std::string> run_args = args;
  std::optional<ProgressLine> progress;
  if (TakeProgressOption(run_args, terminal)) progress.emplace(err_raw, terminal.columns);
  // The run's log lines, when a second thread writes them: any other text waits for
  // those given before it.
  std::optional<LogBehind> log_behind;
  // Other text on the terminal first takes the progress line off it.
  const TextSink err = [&](std::string_view text) {
    if (log_behind) log_behind->Settle();
    if (progress) progress->Clear();
    err_raw(text);
  };
  const TextSink out = [&](std::string_view text) {
    if (log_behind) log_behind->Settle();
    if (progress && terminal.out) progress->Clear();
    out_raw(text);
  };
  std::optional<platform::Language> language;
  if (const std::optional<std::string> c = TakeLanguageOption(run_args, &language)) {
    err(kProgram + *c + "\n" + _(kShortUsage));
    return kExitUsage;
  }
  if (language) platform::UseLanguage(*language);
  bool force = false;
  if (const std::optional<int> code = RunJournalCommand(run_args, &force, out, err, progress ? &*progress : nullptr))
    return *code;
  CliOptions options;
  std::optional<std::string> complaint = ParseCliOptions(run_args, options);
  if (!complaint && options.help) {
    out(CliUsage());
    return kExitCompleted;
  }
  if (!complaint && options.version) {
    out(std::string(kCliVersion) + "\n");
    return kExitCompleted;
  }
  Texts texts;
  const struct {
    const char* name;
    const std::optional<std::string>& value;
    std::optional<AnsiString>& text;
    bool folder;
  } kTexts[] = {
      {"--home", options.home, texts.home, true},
      {"--target", options.target, texts.target, true},
      {"--min-level", options.min_level, texts.min_level, false},
      {"--inactive-since", options.inactive_since, texts.inactive_since, false},
      {"--messages", options.messages, texts.messages, true},
      {"--files", options.files, texts.files, true},
      {"--notes", options.notes, texts.notes, true},
      {"--log-file", options.log_file, texts.log_file, false},
      {"--report", options.report, texts.report, false},
  };
  for (const auto& t : kTexts)
    if (!complaint && t.value) t.text = Convert(t.name, *t.value, t.folder, complaint);
  if (complaint) {
    err(kProgram + *complaint + "\n" + _(kShortUsage));
    return kExitUsage;
  }

  if (texts.home) platform::SetProgramFolder(*texts.home);
  const AnsiString target = texts.target.value_or(platform::ProgramFolder());
  if (!options.no_checks) {
    const std::vector<std::string> complaints = Check(options, texts);
    if (!complaints.empty()) {
      std::string text;
      for (const std::string& c : complaints) text += kProgram + c + "\n";
      err(text + _("nothing was written.\n"));
      return kExitUsage;
    }
  }
  if (!options.again) {
    if (auto refusal = RepeatedRun(options, texts, target)) {
      err(*refusal);
      return kExitUsage;
    }
  }
  // A dry run meets here what would keep the real run's journal from starting.
  if (!options.no_journal) {
    if (auto refusal = JournalCannotStart(target)) {
      err(*refusal);
      return kExitUsage;
    }
    if (auto refusal = JournalNotThisFolders(target)) {
      err(*refusal);
      return kExitUsage;
    }
  }
  OutputFile log_file, report_file;
  for (auto [option, given, path, file] : {std::tuple{"--log-file", &options.log_file, &texts.log_file, &log_file},
                                           std::tuple{"--report", &options.report, &texts.report, &report_file}}) {
    if (!*path) continue;
    if (auto c = file->Create(option, **given, **path)) {
      err(kProgram + *c + "\n");
      return kExitUsage;
    }
  }

  RunSummary summary(texts.notes ? *texts.notes : platform::ProgramFolder());
  ReplacedLists replaced(ListFiles(options, target));
  // The dry run's layer, and above it the watch of note lines and index records.
  std::optional<platform::DryRunDisk> dry_disk;
  std::optional<platform::ScopedDisk> dry_scope;
  if (options.dry_run) {
    dry_disk.emplace(platform::CurrentDisk(), &ReadBack);
    dry_scope.emplace(*dry_disk);
  }
  platform::WatchedDisk watched_disk(
      platform::CurrentDisk(),
      [&summary, &replaced](const AnsiString& path) { return summary.Watches(path) || replaced.Watches(path); },
      [&summary, &replaced](const AnsiString& path, int64_t offset, const void* data, int64_t length) {
        if (summary.Watches(path)) summary.Written(path, offset, data, length);
        replaced.Written(path, offset, length);
      });
  platform::ScopedDisk watched_scope(watched_disk);
  std::optional<RunProgress> run_progress;
  std::optional<platform::CountingDisk> counting_disk;
  std::optional<platform::ScopedDisk> counting_scope;
  if (progress) {
    run_progress.emplace(*progress);
    counting_disk.emplace(platform::CurrentDisk(), [&run_progress](int64_t bytes) { run_progress->Moved(bytes); });
    counting_scope.emplace(*counting_disk);
  }

  ui::HeadlessApplication app;
  app.SetRetryAnswer(options.on_folder_failure == "abort" ? ui::DialogResult::kCancelled : ui::DialogResult::kRetry);
  TForm1 form(app, [&make_steps, &run_progress](TForm1& form) {
    std::unique_ptr<ConversionSteps> steps = make_steps(form);
    return run_progress ? run_progress->Watch(std::move(steps), form) : std::move(steps);
  });
  form.AddListener(summary);
  if (texts.notes) form.State.NotesFolder = *texts.notes;

  const bool raw = options.raw_log;
  const bool quiet = options.quiet;
  // A text as the operator reads it: UTF-8 lines, or its own bytes with --raw-log.
  auto show = [raw](const AnsiString& text, bool dialog) {
    if (raw) return text + '\n';
    const std::string utf8 = platform::Cp932ToUtf8(text);
    return JoinLines(dialog ? ui::SplitDialogLines(utf8) : ui::SplitLines(utf8));
  };
  AnsiString last_log;  // the record an interrupt stops at
  std::string log_lines;  // a log text as the operator reads it, made in one reused buffer
  // Written by a second thread, in batches, when stdout is not a terminal (a file or a
  // pipe, which is written in blocks anyway) and no progress line is shown (its updates
  // write out what stdout holds first). A terminal gets each text as it comes.
  std::string raw_lines;  // the batch's texts as they are, with --raw-log
  const bool log_in_batches = !terminal.out && !progress && (log_file.IsOpen() || !quiet);
  if (log_in_batches) {
    try {
      log_behind.emplace(
          [&](std::string_view text) {
            platform::AppendUtf8Lines(text, &log_lines);
            if (raw && !quiet) {
              raw_lines += text;
              raw_lines += '\n';
            }
          },
          [&] {
            if (log_file.IsOpen()) log_file.Append(log_lines);
            if (!quiet) out_raw(raw ? raw_lines : log_lines);
            log_lines.clear();
            raw_lines.clear();
          });
    } catch (const std::system_error&) {
      // No second thread could be started: each text is written as it comes.
      log_behind.reset();
    }
  }
  // The thread ends before the log file, whatever way this function is left.
  const struct LogBehindEnd {
    std::optional<LogBehind>& log_behind;
    ~LogBehindEnd() { log_behind.reset(); }
  } log_behind_end{log_behind};
  ui::StreamMemo(*form.Memo1, [&](const AnsiString& text) {
    if (log_behind) {
      log_behind->Add(text);  // which keeps the last text
      return;
    }
    last_log = text;
    log_lines.clear();
    platform::AppendUtf8Lines(text, &log_lines);
    if (log_file.IsOpen()) log_file.Append(log_lines);
    if (quiet) return;  // the quiet log prints from the run's events
    if (raw)
      out(show(text, false));
    else
      out(log_lines);
  });
  LineSink quiet_sink([&](const AnsiString& text) { out(show(text, false)); });
  QuietLog quiet_log(quiet_sink);
  if (quiet) form.AddListener(quiet_log);
  app.OnDialog = [&](const ui::ShownDialog& dialog) {
    if (log_behind) log_behind->Settle();
    if (log_file.IsOpen()) log_file.Append(JoinLines(ui::SplitDialogLines(platform::Cp932ToUtf8(dialog.text))));
    out(show(dialog.text, true));
  };
  std::optional<AnsiString> error_text;
  app.OnErrorBox = [&](const AnsiString& text) {
    if (log_behind) log_behind->Settle();
    error_text = text;
    const std::string utf8 = platform::Cp932ToUtf8(text) + '\n';
    if (log_file.IsOpen()) log_file.Append(utf8);
    err(utf8);
  };

  // As an operator would: tick, then type into the field the tick has enabled.
  if (texts.target) form.Edit1->SetText(*texts.target);
  if (options.members) app.ClickCheckBox(*form.CheckBox1);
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
  if (options.extended_ids) app.ClickCheckBox(*form.CheckBox6);

  // The target's lock, held until the run has ended; a dry run holds it too.
  std::unique_ptr<platform::FolderLock> lock;
  const auto last_text = [&] { return log_behind ? log_behind->LastText() : last_log; };
  if (const int refused = PrepareJournaledRun(form, app, force, options.dry_run, last_text, err, &lock))
    return refused;
  if (options.dry_run || options.no_journal) form.RunLayer = nullptr;  // a dry run keeps no journal
  if (run_progress) {
    app.OnProcessMessages = [&run_progress, interrupt = app.OnProcessMessages] {
      run_progress->RecordDone();
      if (interrupt) interrupt();
    };
  }
  const size_t runs_before = JournalFolders(form.Edit1->Text());
  const auto started_at = std::chrono::system_clock::now();
  const auto started = std::chrono::steady_clock::now();
  int code = kExitError;
  try {
    code = app.Click(*form.Button1) ? kExitCompleted : kExitError;
  } catch (const ui::ProgramTerminated& end) {
    code = end.exit_code;
  }
  if (log_behind) last_log = log_behind->LastText();
  log_behind.reset();
  if (run_progress) run_progress->Finish();
  form.RemoveListener(summary);
  if (quiet) form.RemoveListener(quiet_log);
  if (code == kExitUsage) {  // the journal could not be started after all: nothing was written
    log_file.Close();
    report_file.Close();
    return code;
  }
  if (code == kExitCompleted && summary.Counts().not_arrived > 0) code = kExitLeftBehind;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // Where this run's journal is and how to take the run back.
  std::string journal;
  RunFacts facts;
  if (!options.dry_run && JournalFolders(form.Edit1->Text()) > runs_before) {
    const AnsiString target = form.Edit1->Text();
    journal = Format(_("%s (%d bytes); to take this run back: %s"), platform::Cp932ToUtf8(platform::JournalRoot(target)),
                     platform::JournalBytes(platform::NativeDisk(), target), UndoCommand(target));
    const AnsiString newest = NewestJournalFolder(form.Edit1->Text());
    facts.run_number = platform::journal::SequenceOf(newest);
    facts.journal = platform::journal::RunFolderPath(form.Edit1->Text(), newest);
  }
  if (options.no_journal && !options.dry_run) journal = _("none was kept (--no-journal): this run cannot be undone");

  std::string problems;
  if (report_file.IsOpen()) {
    facts.exit_status = code;
    facts.dry_run = options.dry_run;
    facts.started = started_at;
    facts.ended = std::chrono::system_clock::now();
    facts.seconds = seconds;
    facts.error = error_text;
    facts.home = platform::ProgramFolder();
    facts.target = form.Edit1->Text();
    facts.messages = texts.messages;
    facts.files = texts.files;
    facts.notes = texts.notes;
    facts.options = &options;
    report_file.Append(ReportJson(facts, summary.Counts()));
  }
  for (OutputFile* file : {&log_file, &report_file})
    if (auto c = file->Close()) problems += kProgram + *c + "\n";
  err(SummaryText(summary.Counts(), code, seconds, options.dry_run, journal,
                  replaced.SummaryLine(!options.no_journal)) +
      problems);
  if (!problems.empty() && (code == kExitCompleted || code == kExitLeftBehind)) code = kExitError;
  return code;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const TextSink& out, const TextSink& err,
                   const TForm1::StepsFactory& make_steps) {
  // Without streams there is no terminal: the line is shown when --progress asks, in 80
  // columns, and taken off before any other text.
  return RunWithProgress(args, out, err, make_steps, {false, true, [] { return 80; }});
}

int RunCommandLine(const std::vector<std::string>& args, platform::StandardStream& out, platform::StandardStream& err,
                   const TForm1::StepsFactory& make_steps) {
  // The log on out is code page 932 bytes when --raw-log asks for them; a console shows
  // them as the characters they are.
  CliOptions asked;
  ParseCliOptions(args, asked);
  if (asked.raw_log) out.SetEncoding(platform::TextEncoding::kCp932);
  const ProgressTerminal terminal{platform::IsTerminal(platform::StandardStream::kError),
                                  platform::IsTerminal(platform::StandardStream::kOutput),
                                  [] { return platform::TerminalColumns(platform::StandardStream::kError); }};
  int code = RunWithProgress(
      args, [&out](std::string_view text) { out.Write(text); },
      [&out, &err](std::string_view text) {
        out.Flush();  // keep an error after the log lines that led to it
        err.Write(text);
      },
      make_steps, terminal);
  if (const platform::OsError reason = out.Flush()) {
    err.Write(kProgram + Format(_("the log could not be written: %s"), platform::Cp932ToUtf8(platform::OsReason(reason))) +
              "\n");
    if (code == kExitCompleted || code == kExitLeftBehind) code = kExitError;
  }
  err.Flush();
  return code;
}
