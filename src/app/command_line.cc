/*
 * Turns an argument list into one conversion run: the words are parsed into Options, checked,
 * recoded to code page 932, entered into a TForm1's controls and started by a click on its
 * Button1. Journal commands are tried first and may end the call before any parsing. Log texts,
 * dialogs and error boxes come back through callbacks on a HeadlessApplication and go to the two
 * text sinks. The overload for streams wraps those sinks around two FILE pointers and turns a
 * failed write of the log into an exit code.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/journal_commands.h"
#include "platform/codepage.h"
#include "platform/file_services.h"
#include "ui/dialog_text.h"
#include "ui/headless/headless_application.h"

namespace {

// Printed on out for --help, where kJournalUsage follows it, and on err after a complaint.
const char kUsage[] =
    "usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--min-level N]\n"
    "                         [--inactive-since TEXT] [--messages DIR] [--files DIR]\n"
    "                         [--extended-ids] [--on-folder-failure retry|abort] [--raw-log]\n"
    "Converts ORVANE data into PELLUX data as the window's Start does.\n"
    "  --home DIR               the program's folder, where IDS.BBS is read and the notes\n"
    "                           are written (default: the folder of this program)\n"
    "  --target DIR             the PELLUX folder (default: the home folder)\n"
    "  --members                convert the members (IDS.BBS into User.dat)\n"
    "  --min-level N            with --members: drop members whose level is below N\n"
    "  --inactive-since TEXT    with --members: drop members last logged in before TEXT\n"
    "  --messages DIR           convert the message boards found in DIR\n"
    "  --files DIR              convert the file boards found in DIR\n"
    "  --extended-ids           the member file has the longer record of the 99-board system\n"
    "  --on-folder-failure A    answer to a folder that cannot be made: retry (default),\n"
    "                           or abort, which ends the program with exit code 3\n"
    "  --raw-log                print the texts as their own code page 932 bytes\n"
    "Exit codes: 0 completed, 1 an error ended the run, 2 bad usage, 3 aborted.\n";

const char kProgram[] = "orvane2pellux-cli: ";

// An optional without a value means the option was not given, which differs from an empty text:
// --min-level "" counts as given, while an empty folder is refused by Convert.
struct Options {
  std::optional<std::string> home, target, min_level, inactive_since, messages, files;
  bool members = false;
  bool extended_ids = false;
  bool abort_on_folder_failure = false;
  bool raw_log = false;
  bool help = false;
};

// Fills options from args; on bad usage returns the complaint.
std::optional<std::string> Parse(const std::vector<std::string>& args, Options& options) {
  // Pointers to members let one loop fill whichever field matches, so a further option that takes
  // a value needs a field and a row here. A repeated option keeps its last value.
  const struct {
    const char* name;
    std::optional<std::string> Options::*value;
  } kValued[] = {
      {"--home", &Options::home},           {"--target", &Options::target},
      {"--min-level", &Options::min_level}, {"--inactive-since", &Options::inactive_since},
      {"--messages", &Options::messages},   {"--files", &Options::files},
  };
  const struct {
    const char* name;
    bool Options::*flag;
  } kFlags[] = {
      {"--members", &Options::members},
      {"--extended-ids", &Options::extended_ids},
      {"--raw-log", &Options::raw_log},
      {"--help", &Options::help},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool known = false;
    for (const auto& f : kFlags)
      if (arg == f.name) {
        options.*f.flag = true;
        known = true;
      }
    if (known) continue;
    const bool failure_answer = arg == "--on-folder-failure";
    // Stays null for a word that is in neither table; together with failure_answer this tells a
    // bad word from an option that takes a value.
    std::optional<std::string> Options::*target = nullptr;
    for (const auto& v : kValued)
      if (arg == v.name) target = v.value;
    if (!target && !failure_answer) {
      if (arg.rfind("-", 0) == 0) return "unknown option '" + arg + "'";
      return "unexpected argument '" + arg + "'";
    }
    if (i + 1 == args.size()) return arg + " needs a value";
    // The next word is taken as it stands, even when it looks like an option: "--home --members"
    // sets home to "--members" and leaves members false.
    const std::string& value = args[++i];
    if (failure_answer) {
      if (value != "retry" && value != "abort") return "--on-folder-failure takes retry or abort, not '" + value + "'";
      options.abort_on_folder_failure = value == "abort";
    } else {
      options.*target = value;
    }
  }
  // Help lifts only the checks below. A bad word anywhere in the list has already returned its
  // complaint, and the caller then reports that instead of the help.
  if (options.help) return std::nullopt;
  if (!options.members && !options.messages && !options.files)
    return "nothing to convert: give --members, --messages or --files";
  // The level and date boxes belong to the member conversion: the form enables them only while
  // CheckBox1 is ticked.
  if (!options.members && (options.min_level || options.inactive_since))
    return std::string(options.min_level ? "--min-level" : "--inactive-since") + " needs --members";
  return std::nullopt;
}

// The option's text in the program's code page; a folder gets a final "/" when it ends
// in no separator. nullopt, with the complaint set, when the text cannot be held.
std::optional<AnsiString> Convert(const char* option, const std::string& utf8, bool folder,
                                  std::optional<std::string>& complaint) {
  // Tested first, because utf8.back() below must not be called on an empty string.
  if (folder && utf8.empty()) {
    complaint = std::string(option) + " needs a folder";
    return std::nullopt;
  }
  std::optional<AnsiString> text = platform::Utf8ToCp932(utf8);
  if (!text) {
    complaint = std::string(option) + ": '" + utf8 + "' holds a character that code page 932 cannot hold";
    return std::nullopt;
  }
  // The last character is looked at in the UTF-8 text, because in code page 932 the second byte of
  // a two-byte character can equal a backslash, as in 表 (95 5C). "data" becomes "data/", while
  // "data/" stays as it is.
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

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const TextSink& out, const TextSink& err,
                   const TForm1::StepsFactory& make_steps) {
  bool force = false;
  std::vector<std::string> run_args = args;
  // A returned code ends the call here, before a form exists; force is kept for
  // PrepareJournaledRun.
  if (const std::optional<int> code = RunJournalCommand(run_args, &force, out, err)) return *code;
  Options options;
  std::optional<std::string> complaint = Parse(run_args, options);
  if (options.help && !complaint) {
    out(kUsage);
    out(kJournalUsage);
    return kExitCompleted;
  }
  struct Texts {
    std::optional<AnsiString> home, target, min_level, inactive_since, messages, files;
  } texts;
  // The rows hold references into options and texts, so the loop below fills texts in place.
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
  };
  // The first complaint stops further conversions, so one from Parse skips them all and a single
  // complaint is reported.
  for (const auto& t : kTexts)
    if (!complaint && t.value) t.text = Convert(t.name, *t.value, t.folder, complaint);
  if (complaint) {
    err(kProgram + *complaint + "\n" + kUsage);
    return kExitUsage;
  }

  // Must come before the form is built: its constructor copies the program folder into Edit1,
  // Edit2 and Edit4, which is how the target defaults to the home folder.
  if (texts.home) platform::SetProgramFolder(*texts.home);
  ui::HeadlessApplication app;
  // kCancelled makes ReportFolderFailure end the run through ProgramTerminated, caught at the end
  // of this function; with kRetry the run goes on.
  app.SetRetryAnswer(options.abort_on_folder_failure ? ui::DialogResult::kCancelled : ui::DialogResult::kRetry);
  TForm1 form(app, make_steps);

  const bool raw = options.raw_log;
  AnsiString last_log;  // the record an interrupt stops at
  ui::StreamMemo(*form.Memo1, [&out, raw, &last_log](const AnsiString& text) {
    last_log = text;
    if (raw)
      out(text + '\n');
    else
      out(JoinLines(ui::SplitLines(platform::Cp932ToUtf8(text))));
  });
  app.OnDialog = [&out, raw](const ui::ShownDialog& dialog) {
    if (raw)
      out(dialog.text + '\n');
    else
      out(JoinLines(ui::SplitDialogLines(platform::Cp932ToUtf8(dialog.text))));
  };
  app.OnErrorBox = [&err](const AnsiString& text) { err(platform::Cp932ToUtf8(text) + '\n'); };

  // As an operator would: tick, then type into the field the tick has enabled.
  if (texts.target) form.Edit1->SetText(*texts.target);
  // The order follows the click rules: CheckBox1 enables CheckBox4 and CheckBox5, which in turn
  // enable Edit3 and Edit5. Parse has made sure that a level or date comes with --members.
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
  // This box has no click rule; Button1Click reads it when the run starts.
  if (options.extended_ids) app.ClickCheckBox(*form.CheckBox6);

  // Zero lets the run start; another value is returned as the exit code without a click on Start.
  if (const int refused = PrepareJournaledRun(form, app, force, last_log, err)) return refused;
  try {
    return app.Click(*form.Button1) ? kExitCompleted : kExitError;
  } catch (const ui::ProgramTerminated& end) {
    return end.exit_code;
  }
}

int RunCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                   const TForm1::StepsFactory& make_steps) {
  int code = RunCommandLine(
      args, [out](std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); },
      [out, err](std::string_view text) {
        std::fflush(out);  // keep an error after the log lines that led to it
        std::fwrite(text.data(), 1, text.size(), err);
      },
      make_steps);
  // The sinks ignore the result of fwrite, since a failed write leaves the stream's error flag
  // set. The flush is needed as well, because a full disk may show only when buffered text is
  // written out.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    const int reason = errno;
    std::fprintf(err, "%sthe log could not be written: %s\n", kProgram, std::strerror(reason));
    // Only a completed run is changed to an error, so the code of a run that ended otherwise is
    // kept.
    if (code == kExitCompleted) code = kExitError;
  }
  return code;
}
