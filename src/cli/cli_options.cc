#include "cli/cli_options.h"

#include <algorithm>

#include "platform/message_format.h"
#include "platform/translate.h"

using platform::Format;

namespace {

struct CliOption {
  const char* name;        // "--messages"
  const char* short_name;  // "-n", or nullptr
  const char* value;       // what the value is ("DIR"), nullptr for a switch
  const char* help;        // lines after the first are indented under the first
  std::optional<std::string> CliOptions::*text = nullptr;
  bool CliOptions::*flag = nullptr;
};

// In the order the help lists them.
const CliOption kOptions[] = {
    {"--home", nullptr, "DIR", N_("the program's folder, where IDS.BBS is read\n(default: the folder of this program)"),
     &CliOptions::home},
    {"--target", nullptr, "DIR", N_("the PELLUX folder (default: the home folder)"), &CliOptions::target},
    {"--members", nullptr, nullptr, N_("convert the members (IDS.BBS into User.dat)"), nullptr, &CliOptions::members},
    {"--min-level", nullptr, "N", N_("with --members: drop members whose level is below N,\na whole number"),
     &CliOptions::min_level},
    {"--inactive-since", nullptr, "DATE",
     N_("with --members: drop members last logged in before DATE,\n"
        "written year/month/day with an optional time\n"
        "hour:minute[:second], e.g.\n"
        "--inactive-since \"1999/01/01 00:00:00\" or\n"
        "--inactive-since 1999/1/1; a year of one or two digits\n"
        "is taken in the current century"),
     &CliOptions::inactive_since},
    {"--messages", nullptr, "DIR", N_("convert the message boards in DIR (it holds BOARDS.CFG)"),
     &CliOptions::messages},
    {"--files", nullptr, "DIR", N_("convert the file boards in DIR (it holds FBOARDS.CFG)"), &CliOptions::files},
    {"--extended-ids", nullptr, nullptr, N_("the member file has the longer record of the 99-board\nsystem"), nullptr,
     &CliOptions::extended_ids},
    {"--notes", nullptr, "DIR", N_("where the notes of cut fields and dropped members go\n(default: the home folder)"),
     &CliOptions::notes},
    {"--on-folder-failure", nullptr, "ANSWER",
     N_("answer to a folder that cannot be made: retry (default),\n"
        "or abort, which ends the program with exit status 3"),
     &CliOptions::on_folder_failure},
    {"--dry-run", "-n", nullptr,
     N_("do the whole run as it would happen now, with the same\n"
        "log, summary and exit status, but change nothing on disk"),
     nullptr, &CliOptions::dry_run},
    {"--no-checks", nullptr, nullptr,
     N_("skip the checks before writing; a missing list file is\n"
        "then logged and its step goes on, as in the window"),
     nullptr, &CliOptions::no_checks},
    {"--no-journal", nullptr, nullptr,
     N_("run without a journal: the run cannot be undone and the\n"
     "files it replaces are not kept (without it, a journal\n"
     "that cannot be started refuses the run)"),
     nullptr, &CliOptions::no_journal},
    {"--again", nullptr, nullptr,
     N_("convert the same sources into a target a second time\n"
     "(a finished run of the same steps and sources is refused\n"
     "without it: its files, uploads and messages would be\n"
     "added twice)"),
     nullptr, &CliOptions::again},
    {"--quiet", "-q", nullptr,
     N_("no per-record lines: only what did not arrive or was not\n"
        "found, the dialogs' texts, errors and the summary"),
     nullptr, &CliOptions::quiet},
    {"--log-file", nullptr, "FILE", N_("write the full log to FILE in UTF-8 (whatever --quiet\nsays)"),
     &CliOptions::log_file},
    {"--report", nullptr, "FILE", N_("write the summary to FILE as JSON"), &CliOptions::report},
    {"--raw-log", nullptr, nullptr, N_("print the texts as their own code page 932 bytes"), nullptr,
     &CliOptions::raw_log},
    {"--version", nullptr, nullptr, N_("print the program's version"), nullptr, &CliOptions::version},
    {"--lang", nullptr, "LANG",
     N_("the language of these messages: ja (Japanese) or en\n"
        "(English); default: the system's language"),
     &CliOptions::lang},
    {"--help", "-h", nullptr, N_("print this help"), nullptr, &CliOptions::help},
};

const char kUsageHead[] =
    N_("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--min-level N]\n"
       "                         [--inactive-since DATE] [--messages DIR] [--files DIR]\n"
       "                         [OPTION...]\n"
       "Converts ORVANE data into PELLUX data as the window's Start does. Options take their\n"
       "value as --name VALUE or --name=VALUE. Before anything is written, the folders and\n"
       "list files given are checked, the folders and files the run writes are tried for\n"
       "writing, and the target must be no source folder (see --no-checks). A run of the\n"
       "same steps and sources as a finished run recorded in the target is refused (see\n"
       "--again), and so is a run whose journal cannot be started (see --no-journal).\n");

const char kUsageTail[] =
    N_("The log goes to stdout; the summary of the run, errors and complaints to stderr.\n"
       "Exit status: 0 the run completed and everything arrived (members, boards and\n"
       "entries left out by the filters and rules, boards with missing files and members\n"
       "beyond the limit are in the summary); 4 the run completed but something of the\n"
       "source did not arrive (an upload or description not copied, a board stopped at a\n"
       "member lookup, a file board whose folder name cannot be used); 1 an error ended the\n"
       "run; 2 bad usage, a failed check or a refused run (no journal can be started, or\n"
       "it repeats a finished run), nothing written; 3 aborted at a folder failure.\n");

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
  std::string text = _(kUsageHead);
  for (const CliOption& o : kOptions) {
    std::string head = "  ";
    if (o.short_name) head += std::string(o.short_name) + ", ";
    head += o.name;
    if (o.value) head += std::string(" ") + o.value;
    // A long head puts its help on the next line.
    head = head.size() + 2 > 27 ? head + "\n" + std::string(27, ' ') : head + std::string(27 - head.size(), ' ');
    std::string help = _(o.help);
    size_t at = 0;
    while ((at = help.find('\n', at)) != std::string::npos) {
      help.insert(at + 1, std::string(27, ' '));
      at += 28;
    }
    text += head + help + "\n";
  }
  return text + _(kUsageTail);
}
