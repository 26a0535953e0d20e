#include "cli/cli_options.h"

#include <algorithm>

#include "cli/folder_argument.h"
#include "platform/interrupt.h"
#include "platform/message_format.h"
#include "platform/translate.h"

using platform::Format;

namespace {

// The sections of the help, in its order.
enum Section { kConvert, kFilters, kOutput, kSafety, kReports, kOther };
const char* const kSectionTitles[] = {
    N_("What to convert:"),           N_("Member filters (with --members):"),
    N_("Where the output goes:"),     N_("Safety: dry run, checks, journal and undo:"),
    N_("Log, progress and reports:"), N_("Other:")};

struct CliOption {
  Section section;
  const char* name;        // "--messages"
  const char* short_name;  // "-n", or nullptr
  const char* value;       // what the value is ("DIR"), nullptr for a switch
  const char* help;        // lines after the first are indented under the first
  std::optional<std::string> CliOptions::*text = nullptr;
  bool CliOptions::*flag = nullptr;
  // Neither text nor flag: the option is taken before the rest are parsed (the journal
  // commands, --force, --progress); it is listed here for the help and the suggestions.
};

// In the order the help lists them.
const CliOption kOptions[] = {
    {kConvert, "--members", nullptr, nullptr, N_("convert the members (IDS.BBS in the home folder into\nUser.dat)"),
     nullptr, &CliOptions::members},
    {kConvert, "--messages", nullptr, "DIR", N_("convert the message boards in DIR (it holds BOARDS.CFG)"),
     &CliOptions::messages},
    {kConvert, "--files", nullptr, "DIR", N_("convert the file boards in DIR (it holds FBOARDS.CFG)"),
     &CliOptions::files},
    {kConvert, "--home", nullptr, "DIR",
     N_("ORVANE's home folder, where IDS.BBS is read\n(default: the folder of this program)"), &CliOptions::home},
    {kConvert, "--extended-ids", nullptr, nullptr, N_("the member file has the longer record of the 99-board\nsystem"),
     nullptr, &CliOptions::extended_ids},
    {kFilters, "--min-level", nullptr, "N", N_("drop members whose level is below N, a whole number"),
     &CliOptions::min_level},
    {kFilters, "--inactive-since", nullptr, "DATE",
     N_("drop members last logged in before DATE, written\n"
        "year/month/day with an optional hour:minute[:second],\n"
        "e.g. \"1999/01/01 00:00:00\" or 1999/1/1. A year of one\n"
        "or two digits is the year ending in those digits\n"
        "from 50 years before to 49 years after the current\n"
        "year (in 2026: 76 is 1976, 75 is 2075)"),
     &CliOptions::inactive_since},
    {kOutput, "--target", nullptr, "DIR", N_("the PELLUX folder (default: the home folder)"), &CliOptions::target},
    {kOutput, "--notes", nullptr, "DIR",
     N_("where the notes of cut fields and dropped members go\n(default: the home folder)"), &CliOptions::notes},
    {kOutput, "--on-folder-failure", nullptr, "ANSWER",
     N_("answer to a folder that cannot be made: retry (default),\n"
        "or abort, which ends the program with exit status 3"),
     &CliOptions::on_folder_failure},
    {kSafety, "--dry-run", "-n", nullptr,
     N_("do the whole run as it would happen now, with the same\n"
        "log, summary and exit status, but change nothing on disk"),
     nullptr, &CliOptions::dry_run},
    {kSafety, "--no-checks", nullptr, nullptr,
     N_("skip the checks before writing; a missing list file is\n"
        "then logged and its step goes on, as in the window"),
     nullptr, &CliOptions::no_checks},
    {kSafety, "--no-journal", nullptr, nullptr,
     N_("run without a journal: the run cannot be undone and the\n"
        "files it replaces are not kept (without it, a journal\n"
        "that cannot be started refuses the run)"),
     nullptr, &CliOptions::no_journal},
    {kSafety, "--again", nullptr, nullptr,
     N_("convert the same sources into a target a second time\n"
        "(a finished run of the same steps and sources is refused\n"
        "without it: its files, uploads and messages would be\n"
        "added twice)"),
     nullptr, &CliOptions::again},
    {kSafety, "--list-runs", nullptr, "TARGET",
     N_("list the runs recorded in TARGET's journal\n(TARGET/.orvane2pellux/)")},
    {kSafety, "--undo", nullptr, "TARGET", N_("put back the most recent run recorded in TARGET")},
    {kSafety, "--run", nullptr, "N", N_("with --undo: the run numbered N, which must be the most\nrecent")},
    {kSafety, "--forget", nullptr, "TARGET", N_("delete the journals of TARGET (its runs can no longer be\nundone)")},
    {kSafety, "--keep", nullptr, "N", N_("with --forget: keep the newest N runs, delete the older\nones")},
    {kSafety, "--force", nullptr, nullptr,
     N_("undo over files changed since the run or over a damaged\n"
        "journal (what is intact); or run over a run that did not\n"
        "complete. A target is used by one run, dry run or undo at\n"
        "a time")},
    {kReports, "--quiet", "-q", nullptr,
     N_("no per-record lines: only what did not arrive or was not\n"
        "found, the dialogs' texts, errors and the summary"),
     nullptr, &CliOptions::quiet},
    {kReports, "--raw-log", nullptr, nullptr, N_("print the log as its own code page 932 bytes"), nullptr,
     &CliOptions::raw_log},
    {kReports, "--log-file", nullptr, "FILE", N_("write the full log to FILE in UTF-8 (whatever --quiet\nsays)"),
     &CliOptions::log_file},
    {kReports, "--report", nullptr, "FILE",
     N_("write the summary to FILE as JSON, with every thing left\n"
        "behind, its paths and its reason (the README shows the form)"),
     &CliOptions::report},
    {kReports, "--progress", nullptr, nullptr,
     N_("show a status line on stderr (the default when stderr is\na terminal)")},
    {kReports, "--no-progress", nullptr, nullptr, N_("show no status line")},
    {kOther, "--lang", nullptr, "LANG",
     N_("the language of these messages: ja (Japanese) or en\n"
        "(English); default: the system's language"),
     &CliOptions::lang},
    {kOther, "--help", "-h", nullptr, N_("print this help"), nullptr, &CliOptions::help},
    {kOther, "--version", nullptr, nullptr, N_("print the program's version"), nullptr, &CliOptions::version},
};

const char kUsageHead[] =
    N_("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--messages DIR]\n"
       "                         [--files DIR] [OPTION...]\n"
       "       orvane2pellux-cli --list-runs|--undo|--forget TARGET\n"
       "Converts ORVANE data into PELLUX data as the window's Start does. Options take\n"
       "their value as --name VALUE or --name=VALUE. Before anything is written, the\n"
       "folders and list files given are checked (see --no-checks). The log goes to\n"
       "stdout; the summary of the run, errors and complaints to stderr. Every run keeps\n"
       "a journal in the target folder that --undo takes it back with.\n");

const char kExamples[] =
    N_("Examples:\n"
       "Try the members and the message boards, changing nothing (drop -n to run):\n"
       "  orvane2pellux-cli -n --home old/ --target new/ --members --messages old/msg/\n"
       "The file boards, with the summary kept as JSON:\n"
       "  orvane2pellux-cli --target new/ --files old/files/ --report run.json\n"
       "Take the most recent run back:\n"
       "  orvane2pellux-cli --undo new/\n");

// The exit statuses, one row each.
const struct {
  const char* code;
  const char* meaning;
} kExitStatuses[] = {
    {"0", N_("the run completed and everything arrived (what the filters and rules left\n"
             "out and boards with missing files are in the summary; an IDS.BBS of\n"
             "exactly 2000 members fills the table and exits 0)")},
    {"1", N_("an error ended the run, or an undo was refused or not completed")},
    {"2", N_("bad usage, a failed check or a refused run (no journal can be started,\n"
             "or it repeats a finished run: see --again); nothing was written")},
    {"3", N_("abandoned at a folder that could not be made (--on-folder-failure abort)")},
    {"4", N_("the run completed, but something of the source did not arrive (an upload\n"
             "or description not copied, a board stopped at a member lookup, a file\n"
             "board whose folder name cannot be used, members after the 2000th that\n"
             "the filters would keep: each named in the summary and in --report's\n"
             "left_behind)")},
    {"130", N_("stopped by Ctrl-C")},
    {"143", N_("stopped by a termination request (SIGTERM)")},
};

// Indents every line of text after the first by `indent` spaces.
std::string Indented(std::string text, size_t indent) {
  size_t at = 0;
  while ((at = text.find('\n', at)) != std::string::npos) {
    text.insert(at + 1, std::string(indent, ' '));
    at += indent + 1;
  }
  return text;
}

// Edits (insert, delete, replace, swap of neighbours) that turn a into b.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The known name nearest to a mistyped one: one the name begins, or one at most two
// edits away (one for short names); empty when none is near.
std::string Nearest(const std::string& name) {
  std::vector<std::string> begun;
  for (const CliOption& o : kOptions)
    if (name.size() >= 4 && std::string(o.name).rfind(name, 0) == 0) begun.push_back(o.name);
  if (begun.size() == 1) return begun[0];
  std::string best;
  size_t best_distance = name.size() <= 5 ? 2 : 3;
  for (const CliOption& o : kOptions) {
    const size_t d = Distance(name, o.name);
    if (d < best_distance) {
      best_distance = d;
      best = o.name;
    }
  }
  return best;
}

const CliOption* Find(const std::string& name) {
  for (const CliOption& o : kOptions)
    if (name == o.name || (o.short_name && name == o.short_name)) return &o;
  return nullptr;
}

}  // namespace

std::optional<std::string> ParseCliOptions(const std::vector<std::string>& args, CliOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const CliOption* option = Find(name);
    if (!option) {
      if (arg.size() < 2 || arg[0] != '-') return Format(_("unexpected argument '%s'"), arg);
      const std::string near = Nearest(name);
      if (!near.empty()) return Format(_("unknown option '%s'; did you mean %s?"), name, near);
      return Format(_("unknown option '%s'"), name);
    }
    if (!option->flag && !option->text) return Format(_("%s is not taken here"), option->name);
    if (option->flag) {
      if (equals != std::string::npos) return Format(_("%s takes no value"), option->name);
      options.*option->flag = true;
      continue;
    }
    if (equals != std::string::npos) {
      options.*option->text = arg.substr(equals + 1);
    } else {
      if (i + 1 == args.size()) return Format(_("%s needs a value"), option->name);
      options.*option->text = args[++i];
    }
    // A folder that kept its closing quote, or took in the options after it.
    if (std::string(option->value) == "DIR")
      if (auto complaint = RepairFolderArgument(option->name, *(options.*option->text))) return complaint;
  }
  if (options.help || options.version) return std::nullopt;
  if (options.on_folder_failure && *options.on_folder_failure != "retry" && *options.on_folder_failure != "abort")
    return Format(_("--on-folder-failure takes retry or abort, not '%s'"), *options.on_folder_failure);
  if (!options.members && !options.messages && !options.files)
    return std::string(_("nothing to convert: give --members, --messages or --files"));
  if (!options.members && (options.min_level || options.inactive_since))
    return Format(_("%s needs --members"), options.min_level ? "--min-level" : "--inactive-since");
  return std::nullopt;
}

std::optional<std::string> TakeLanguageOption(std::vector<std::string>& args,
                                              std::optional<platform::Language>* language) {
  std::optional<std::string> value;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--lang") {
      if (i + 1 == args.size()) return Format(_("%s needs a value"), "--lang");
      value = args[++i];
    } else if (args[i].rfind("--lang=", 0) == 0) {
      value = args[i].substr(7);
    } else {
      rest.push_back(args[i]);
    }
  }
  args = std::move(rest);
  if (!value) return std::nullopt;
  if (*value == "ja")
    *language = platform::Language::kJapanese;
  else if (*value == "en")
    *language = platform::Language::kEnglish;
  else
    return Format(_("--lang takes ja or en, not '%s'"), *value);
  return std::nullopt;
}

std::string CliUsage() {
  constexpr size_t kColumn = 27;
  std::string text = _(kUsageHead);
  for (int section = kConvert; section <= kOther; ++section) {
    text += "\n";
    text += _(kSectionTitles[section]);
    text += "\n";
    for (const CliOption& o : kOptions) {
      if (o.section != section) continue;
      std::string head = "  ";
      if (o.short_name) head += std::string(o.short_name) + ", ";
      head += o.name;
      if (o.value) head += std::string(" ") + o.value;
      // A long head puts its help on the next line.
      head = head.size() + 2 > kColumn ? head + "\n" + std::string(kColumn, ' ')
                                       : head + std::string(kColumn - head.size(), ' ');
      text += head + Indented(_(o.help), kColumn) + "\n";
    }
  }
  text += "\n";
  text += _(kExamples);
  text += "\n";
  text += _("Exit status:");
  text += "\n";
  for (const auto& row : kExitStatuses) {
    // Only the statuses this platform can give: Windows has no termination request.
    if (std::string(row.code) == "143" && !platform::HasTerminationRequests()) continue;
    std::string code = "  " + std::string(row.code);
    text += code + std::string(8 - code.size(), ' ') + Indented(_(row.meaning), 8) + "\n";
  }
  return text;
}
