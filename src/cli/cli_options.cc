/*
 * Turns the argument list into a CliRequest or a complaint, and builds the help from the same
 * kOptions table. The parser runs in two phases: a loop stores values and puts faults into three
 * slots without returning, then a fixed order of checks decides which complaint is told or which
 * command runs. Complaints are closures over untranslated text, so they can be worded after the
 * language is known. Adding a row to kOptions is enough for lookup, suggestion and help, but the
 * row must fill the fields that its Take makes the parser read.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <cstdint>

#include "cli/folder_argument.h"
#include "platform/codepage.h"
#include "platform/interrupt.h"
#include "platform/message_format.h"
#include "platform/translate.h"
#include "record_readers/record_kind.h"

using platform::Format;

namespace {

// The sections of the help, in its order.
enum Section { kConvert, kFilters, kOutput, kSafety, kReports, kLooking, kOther };
// Indexed by Section, so the titles must stand in the order of the enumerators: CliUsage counts
// from kConvert to kOther and reads one title at each step.
const char* const kSectionTitles[] = {N_("What to convert:"),
                                      N_("Member filters (with --members):"),
                                      N_("Where the output goes:"),
                                      N_("Safety: dry run, checks, journal and undo:"),
                                      N_("Log, progress and reports:"),
                                      N_("Looking into files:"),
                                      N_("Other:")};

// How the parser takes an option.
enum class Take {
  kText,        // its value into `text`
  kFlag,        // sets `flag`
  kCommand,     // a journal command, `command`; its value is the folder it works on
  kRunNumber,   // --run N
  kKeep,        // --keep N
  kForce,       // --force
  kProgress,    // --progress
  kNoProgress,  // --no-progress
  kLang,        // --lang LANG
  kHelp,        // --help
  kVersion,     // --version
  kFormat,      // --format NAME (with --dump)
  kRecord,      // --record N (with --dump)
};

// A row must set the field that its Take uses: `text` for kText, `flag` for kFlag, `command` for
// kCommand. The parser goes through the member pointer without testing it for null, so a kText or
// kFlag row that omits it would be undefined behaviour.
struct CliOption {
  Section section;
  const char* name;        // "--messages"
  const char* short_name;  // "-n", or nullptr
  // Must not be nullptr for a Take whose case in ParseArguments reads the value, such as kText,
  // kCommand, kFormat or kLang. The exact spelling "DIR" has an effect too: on a kText option it
  // sends the value through Repaired and words the complaint about a missing value as a missing
  // folder.
  const char* value;       // what the value is ("DIR"), nullptr for a switch
  const char* help;        // lines after the first are indented under the first
  Take take;
  std::optional<std::string> CliRequest::*text = nullptr;
  bool CliRequest::*flag = nullptr;
  CliCommand command = CliCommand::kRun;
};

// In the order the help lists them.
const CliOption kOptions[] = {
    {kConvert, "--members", nullptr, nullptr, N_("convert the members (IDS.BBS in the home folder into\nUser.dat)"),
     Take::kFlag, nullptr, &CliRequest::members},
    {kConvert, "--messages", nullptr, "DIR", N_("convert the message boards in DIR (it holds BOARDS.CFG)"), Take::kText,
     &CliRequest::messages},
    {kConvert, "--files", nullptr, "DIR", N_("convert the file boards in DIR (it holds FBOARDS.CFG)"), Take::kText,
     &CliRequest::files},
    {kConvert, "--home", nullptr, "DIR",
     N_("ORVANE's home folder, where IDS.BBS is read\n(default: the folder of this program)"), Take::kText,
     &CliRequest::home},
    {kConvert, "--extended-ids", nullptr, nullptr, N_("the member file has the longer record of the 99-board\nsystem"),
     Take::kFlag, nullptr, &CliRequest::extended_ids},
    {kFilters, "--min-level", nullptr, "N", N_("drop members whose level is below N, a whole number"), Take::kText,
     &CliRequest::min_level},
    {kFilters, "--inactive-since", nullptr, "DATE",
     N_("drop members last logged in before DATE, written\n"
        "year/month/day with an optional hour:minute[:second],\n"
        "e.g. \"1999/01/01 00:00:00\" or 1999/1/1. A year of one\n"
        "or two digits is the year ending in those digits\n"
        "from 50 years before to 49 years after the current\n"
        "year (in 2026: 76 is 1976, 75 is 2075)"),
     Take::kText, &CliRequest::inactive_since},
    {kOutput, "--target", nullptr, "DIR", N_("the PELLUX folder (default: the home folder)"), Take::kText,
     &CliRequest::target},
    {kOutput, "--notes", nullptr, "DIR",
     N_("where the notes of cut fields and dropped members go\n(default: the home folder)"), Take::kText,
     &CliRequest::notes},
    {kOutput, "--on-folder-failure", nullptr, "ANSWER",
     N_("answer to a folder that cannot be made: retry (default),\n"
        "or abort, which ends the program with exit status 3"),
     Take::kText, &CliRequest::on_folder_failure},
    {kSafety, "--dry-run", "-n", nullptr,
     N_("do the whole run as it would happen now, with the same\n"
        "log, summary and exit status, but change nothing on disk"),
     Take::kFlag, nullptr, &CliRequest::dry_run},
    {kSafety, "--no-checks", nullptr, nullptr,
     N_("skip the checks before writing; a missing list file is\n"
        "then logged and its step goes on, as in the window"),
     Take::kFlag, nullptr, &CliRequest::no_checks},
    {kSafety, "--no-journal", nullptr, nullptr,
     N_("run without a journal: the run cannot be undone and the\n"
        "files it replaces are not kept (without it, a journal\n"
        "that cannot be started refuses the run)"),
     Take::kFlag, nullptr, &CliRequest::no_journal},
    {kSafety, "--again", nullptr, nullptr,
     N_("convert the same sources into a target a second time\n"
        "(a finished run of the same steps and sources is refused\n"
        "without it: its files, uploads and messages would be\n"
        "added twice)"),
     Take::kFlag, nullptr, &CliRequest::again},
    {kSafety, "--list-runs", nullptr, "TARGET",
     N_("list the runs recorded in TARGET's journal\n(TARGET/.orvane2pellux/)"), Take::kCommand, nullptr, nullptr,
     CliCommand::kListRuns},
    {kSafety, "--undo", nullptr, "TARGET", N_("put back the most recent run recorded in TARGET"), Take::kCommand,
     nullptr, nullptr, CliCommand::kUndo},
    {kSafety, "--run", nullptr, "N", N_("with --undo: the run numbered N, which must be the most\nrecent"),
     Take::kRunNumber},
    {kSafety, "--forget", nullptr, "TARGET", N_("delete the journals of TARGET (its runs can no longer be\nundone)"),
     Take::kCommand, nullptr, nullptr, CliCommand::kForget},
    {kSafety, "--keep", nullptr, "N", N_("with --forget: keep the newest N runs, delete the older\nones"), Take::kKeep},
    {kSafety, "--force", nullptr, nullptr,
     N_("undo over files changed since the run or over a damaged\n"
        "journal (what is intact); or run over a run that did not\n"
        "complete. A target is used by one run, dry run or undo at\n"
        "a time"),
     Take::kForce},
    {kReports, "--quiet", "-q", nullptr,
     N_("no per-record lines: only what did not arrive or was not\n"
        "found, the dialogs' texts, errors and the summary"),
     Take::kFlag, nullptr, &CliRequest::quiet},
    {kReports, "--raw-log", nullptr, nullptr, N_("print the log as its own code page 932 bytes"), Take::kFlag, nullptr,
     &CliRequest::raw_log},
    {kReports, "--log-file", nullptr, "FILE", N_("write the full log to FILE in UTF-8 (whatever --quiet\nsays)"),
     Take::kText, &CliRequest::log_file},
    {kReports, "--report", nullptr, "FILE",
     N_("write the summary to FILE as JSON, with every thing left\n"
        "behind, its paths and its reason (the README shows the form)"),
     Take::kText, &CliRequest::report},
    {kReports, "--progress", nullptr, nullptr,
     N_("show a status line on stderr (the default when stderr is\na terminal)"), Take::kProgress},
    {kReports, "--no-progress", nullptr, nullptr, N_("show no status line"), Take::kNoProgress},
    {kLooking, "--dump", nullptr, "FILE",
     N_("print the records of FILE, a record file of ORVANE or\n"
        "PELLUX, on stdout as JSON lines, one object a record;\n"
        "its kind is told by its name, whatever the letter case\n"
        "(IDS.BBS, mess07.bbs, User.dat, ...), else by --format.\n"
        "IDS.BBS of the longer record with --extended-ids"),
     Take::kCommand, nullptr, nullptr, CliCommand::kDump},
    {kLooking, "--format", nullptr, "NAME",
     N_("with --dump: the file's kind, one of IDS.BBS, BOARDS.CFG,\n"
        "MESSnn.BBS, FBOARDS.CFG, Filesnn.BBS, User.dat,\n"
        "Boards.Dat, FBoards.Dat, MESnn.IDX, FILES.IDX (nn: any\n"
        "two digits; letter case does not matter)"),
     Take::kFormat},
    {kLooking, "--record", nullptr, "N",
     N_("with --dump: only record N, counted from 0 (the record\n"
        "at byte N times the record's size)"),
     Take::kRecord},
    {kOther, "--lang", nullptr, "LANG",
     N_("the language of these messages: ja (Japanese) or en\n"
        "(English); default: the system's language"),
     Take::kLang},
    {kOther, "--help", "-h", nullptr, N_("print this help"), Take::kHelp},
    {kOther, "--version", nullptr, nullptr, N_("print the program's version"), Take::kVersion},
};

const char kUsageHead[] =
    N_("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--messages DIR]\n"
       "                         [--files DIR] [OPTION...]\n"
       "       orvane2pellux-cli --list-runs|--undo|--forget TARGET\n"
       "       orvane2pellux-cli --dump FILE [--format NAME] [--record N]\n"
       "Converts ORVANE data into PELLUX data as the window's Start does. Options take\n"
       "their value as --name VALUE or --name=VALUE. Before anything is written, the\n"
       "folders and list files given are checked (see --no-checks). The log goes to\n"
       "stdout; the summary of the run, errors and complaints to stderr. Every run keeps\n"
       "a journal in the target folder that --undo takes it back with.\n");

const char kShortUsage[] =
    N_("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--messages DIR]\n"
       "                         [--files DIR] [OPTION...]\n"
       "(orvane2pellux-cli --help lists every option)\n");

const char kExamples[] =
    N_("Examples:\n"
       "Try the members and the message boards, changing nothing (drop -n to run):\n"
       "  orvane2pellux-cli -n --home old/ --target new/ --members --messages old/msg/\n"
       "The file boards, with the summary kept as JSON:\n"
       "  orvane2pellux-cli --target new/ --files old/files/ --report run.json\n"
       "Take the most recent run back:\n"
       "  orvane2pellux-cli --undo new/\n"
       "Look at the first member of a converted member file:\n"
       "  orvane2pellux-cli --dump new/User.dat --record 0\n");

// The exit statuses, one row each.
const struct {
  // Kept as text because CliUsage prints it as it stands and compares it with "143" to drop that
  // row on some platforms.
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
    {"5", N_("--dump: the file is not of its format (its size is not a whole number\n"
             "of records, or a value is impossible, such as a date that is none);\n"
             "what could be read was printed")},
    {"130", N_("stopped by Ctrl-C")},
    {"143", N_("stopped by a termination request (SIGTERM)")},
};

// Indents every line of text after the first by `indent` spaces.
std::string Indented(std::string text, size_t indent) {
  size_t at = 0;
  // Works on the translated text, so each translation may break its lines where it likes. "a\nb"
  // with indent 2 becomes "a\n  b".
  while ((at = text.find('\n', at)) != std::string::npos) {
    text.insert(at + 1, std::string(indent, ' '));
    // Steps over the line break and the spaces just inserted, so the search goes on at the first
    // character of the next line and cannot find the same break again.
    at += indent + 1;
  }
  return text;
}

// Edits (insert, delete, replace, swap of neighbours) that turn a into b.
size_t Distance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i bytes of a into the first j bytes of b. The extra
  // row and column stand for the empty beginnings, which keeps the i - 1 and j - 1 lookups in
  // range.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  // Reaching an empty text from i bytes takes i deletions; the next line does the same for
  // insertions.
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      // The cheapest of deleting a's byte, inserting b's byte, or moving on from both, which is
      // free when they are equal and costs one replacement when they differ.
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours in swapped order count as one edit on top of the texts before them.
      // "--flies" is thus 1 away from "--files", where two replacements would make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The known name nearest to a mistyped one: one the name begins, or one at most two
// edits away (one for short names); empty when none is near.
std::string Nearest(const std::string& name) {
  std::vector<std::string> begun;
  // Four characters means the two dashes and at least two letters, so "--" or "--m" is not taken
  // as the beginning of a name. "--mess" begins only --messages and is settled here.
  for (const CliOption& o : kOptions)
    if (name.size() >= 4 && std::string(o.name).rfind(name, 0) == 0) begun.push_back(o.name);
  // Several candidates settle nothing, and the edit distance decides instead. "--for" begins
  // --forget, --force and --format, but each is two or more edits away, over the limit for its
  // five characters, so nothing is suggested.
  if (begun.size() == 1) return begun[0];
  std::string best;
  // An exclusive limit: names of up to five characters, dashes included, may be 1 edit away,
  // longer ones 2.
  size_t best_distance = name.size() <= 5 ? 2 : 3;
  for (const CliOption& o : kOptions) {
    const size_t d = Distance(name, o.name);
    // The strict comparison keeps the earlier row of the table when two names are equally near.
    if (d < best_distance) {
      best_distance = d;
      best = o.name;
    }
  }
  return best;
}

// Matches the whole name, letter case included; a value after "=" must be cut off beforehand. The
// pointer goes into the static table, so it stays valid, and nullptr means the name is unknown.
const CliOption* Find(const std::string& name) {
  for (const CliOption& o : kOptions)
    if (name == o.name || (o.short_name && name == o.short_name)) return &o;
  return nullptr;
}

// Whether an argument is one of the options ("--files", "--files=x", "-q").
bool NamesAnOption(const std::string& arg) {
  // An empty argument or a lone "-" is no option, so either can still be taken as a value.
  if (arg.size() < 2 || arg[0] != '-') return false;
  // Cuts at "=" only after a double dash, the same way ParseArguments splits an argument; the two
  // must agree on what counts as an option.
  return Find(arg.substr(0, arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos)) != nullptr;
}

// A count given to an option: digits only.
bool ParseCount(const std::string& text, int64_t* value) {
  // At most twelve digits, so the largest value is 999999999999 and std::stoll cannot overflow. A
  // sign or a space fails the digit test below, and *value is left untouched on failure.
  if (text.empty() || text.size() > 12) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::stoll(text);
  return true;
}

using Complaint = std::function<std::string()>;

// A complaint of a fixed form, with its values, made when asked for.
Complaint Said(const char* message) {
  // Only the pointer is captured, so message must outlive the closure, as a string literal does.
  // The translation is looked up at the call and not here, because --lang may come later in the
  // arguments.
  return [message] { return std::string(_(message)); };
}
// The value is copied into the closure, which is called after the parser's local strings are gone.
Complaint Said(const char* message, std::string value) {
  return [message, value] { return Format(_(message), value); };
}
Complaint Said(const char* message, std::string a, std::string b) {
  return [message, a, b] { return Format(_(message), a, b); };
}

// Repairs a folder as typed (folder_argument.h); the complaint when it took in the
// options after it, worded when asked for.
Complaint Repaired(const std::string& option, std::string& folder) {
  // The repair changes folder in place, so the typed text is kept for the closure to start from.
  const std::string typed = folder;
  // A null result is an empty Complaint, which callers test as false. The folder may have been
  // altered even then.
  if (!RepairFolderArgument(option, folder)) return nullptr;
  return [option, typed] {
    // Runs the repair again on a copy of the typed text, only to get its complaint in the language
    // set by then; the request's own folder is not touched a second time.
    std::string again = typed;
    return RepairFolderArgument(option, again).value_or(std::string());
  };
}

}  // namespace

// Reads every argument before judging any, because a later one can change what an earlier one
// means: --lang sets the language of all complaints, and a journal command makes run options wrong
// wherever they stand. The language slot is told first, then the journal slot, then the checks of
// a command; the usage slot counts only when no command was given.
ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  ParsedArguments parsed;
  CliRequest& r = parsed.request;
  // The complaints in the order they are told: the language's, a journal option's, the
  // rest of the run's options'.
  Complaint language, journal, usage;
  // Held apart from r.command until the complaints are settled, so that --help beside a mistyped
  // option gives the complaint and not the help.
  bool help = false, version = false;
  // Kept as typed, so that the checks after the loop can tell an option that was not given from
  // one with a bad number, and can quote the text in the complaint.
  std::optional<std::string> run_number, keep, record;
  // The arguments that only a run takes, as typed: a journal command names the first.
  // Each with whether --dump takes it too (--extended-ids).
  std::vector<std::pair<std::string, bool>> run_only;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Splits at the first "=": in "--target=new/" it stands at 8, giving the name "--target" and
    // the value "new/", while "--home=a=b" keeps "a=b" as its value. Without a double dash equals
    // is npos, and substr then takes the whole argument as the name.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const CliOption* option = Find(name);
    // Recorded before any check below can skip the argument, so a journal command can name it even
    // if it is unknown or lacks its value. --force, --progress, --no-progress and --lang stay out
    // because they go with commands too; --run, --keep, --record and --format have checks of their
    // own after the loop. A new Take needs a decision here.
    if (!option || option->take == Take::kText || option->take == Take::kFlag || option->take == Take::kHelp ||
        option->take == Take::kVersion)
      run_only.emplace_back(arg, option && option->flag == &CliRequest::extended_ids);
    if (!option) {
      // Only the first fault of this kind is kept; later arguments are still read for --lang and
      // for journal commands.
      if (usage) continue;
      if (arg.size() < 2 || arg[0] != '-') {
        usage = Said(N_("unexpected argument '%s'"), arg);
      } else {
        const std::string near = Nearest(name);
        usage = near.empty() ? Said(N_("unknown option '%s'"), name)
                             : Said(N_("unknown option '%s'; did you mean %s?"), name, near);
      }
      continue;
    }
    // The option's value: after "=", or the next argument.
    std::optional<std::string> value;
    if (option->value) {
      if (equals != std::string::npos) {
        // May be empty, as in "--undo="; for a command the checks after the loop refuse an empty
        // folder.
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size() && option->take == Take::kText && NamesAnOption(args[i + 1])) {
        // The value was left out and the next option follows: that option is read as
        // itself, and the complaint names the one that lacks its value.
        if (!usage)
          usage = Said(std::string(option->value) == "DIR" ? N_("%s needs a folder") : N_("%s needs a value"),
                       option->name);
        continue;
      } else if (i + 1 < args.size()) {
        // The increment steps past the value, so the loop does not read it again as an argument of
        // its own.
        value = args[++i];
      } else {
        // Reached only when the option is the last argument. The complaint goes into the slot of
        // the option's kind, which decides its rank against the others.
        Complaint missing = Said(N_("%s needs a value"), option->name);
        if (option->take == Take::kLang) {
          if (!language) language = missing;
        } else if (option->take == Take::kText) {
          if (!usage) usage = missing;
        } else {
          journal = missing;  // nothing after it to parse
        }
        // Leaves the argument loop; the switch below must not run, since it would read a value
        // that is not there.
        break;
      }
    } else if (equals != std::string::npos) {
      if (!usage) usage = Said(N_("%s takes no value"), option->name);
      continue;
    }
    switch (option->take) {
      case Take::kText:
        // An option given twice keeps its last value: "--home a --home b" leaves b.
        r.*option->text = *value;
        // A folder that kept its closing quote, or took in the options after it.
        if (std::string(option->value) == "DIR")
          if (Complaint complaint = Repaired(option->name, *(r.*option->text)); complaint && !usage) usage = complaint;
        break;
      case Take::kFlag:
        r.*option->flag = true;
        break;
      case Take::kHelp:
        help = true;
        break;
      case Take::kVersion:
        version = true;
        break;
      case Take::kForce:
        r.force = true;
        break;
      case Take::kProgress:
        // Assigning true or false also marks the optional as set, which keeps "not asked" apart
        // from "no" for CommandIo's default. The last of the two options wins.
        r.progress = true;
        break;
      case Take::kNoProgress:
        r.progress = false;
        break;
      case Take::kRunNumber:
        run_number = value;
        break;
      case Take::kKeep:
        keep = value;
        break;
      case Take::kFormat:
        r.dump_format = *value;
        break;
      case Take::kRecord:
        record = value;
        break;
      case Take::kLang:
        if (*value == "ja")
          r.language = platform::Language::kJapanese;
        else if (*value == "en")
          r.language = platform::Language::kEnglish;
        else if (!language)
          language = Said(N_("--lang takes ja or en, not '%s'"), *value);
        break;
      case Take::kCommand:
        // Tests the option text and not r.command, so the same command given twice is refused as
        // well. Of three commands, the first two are named.
        if (!r.command_option.empty() && !journal)
          journal = Said(N_("%s and %s do not go together"), r.command_option, option->name);
        r.command = option->command;
        r.command_option = option->name;
        r.command_folder = *value;
        break;
    }
  }
  // Captures parsed by reference and returns a copy that includes the request as filled so far, so
  // the caller has r.language at hand before it calls the complaint.
  const auto complain = [&parsed](Complaint complaint, bool with_usage) {
    parsed.complaint = std::move(complaint);
    parsed.complaint_with_usage = with_usage;
    return parsed;
  };
  // Comes first because a bad --lang leaves open which language the other complaints should use.
  if (language) return complain(language, true);
  if (journal) return complain(journal, false);

  // A command returns from inside this block, so the usage slot and the checks of a run below are
  // never reached with one.
  if (!r.command_option.empty()) {
    const std::string& command = r.command_option;
    // A folder that swallowed the options after it is named first: it explains the rest.
    if (Complaint complaint = Repaired(command, r.command_folder)) return complain(complaint, false);
    // Goes through the arguments in the order typed, so the first one that does not fit is named.
    // With --undo, "--extended-ids" is refused; with --dump its flag lets it pass.
    for (const auto& [arg, dump_takes] : run_only)
      if (!(dump_takes && r.command == CliCommand::kDump))
        return complain(Said(N_("%s does not go with '%s'"), command, arg), false);
    if (run_number && r.command != CliCommand::kUndo) return complain(Said(N_("--run needs --undo")), false);
    if (keep && r.command != CliCommand::kForget) return complain(Said(N_("--keep needs --forget")), false);
    if (record && r.command != CliCommand::kDump) return complain(Said(N_("--record needs --dump")), false);
    if (r.dump_format && r.command != CliCommand::kDump) return complain(Said(N_("--format needs --dump")), false);
    if (r.command == CliCommand::kDump) {
      // A separate variable, because r.dump_record is optional and must stay empty when --record
      // is absent: 0 is a valid record number and cannot stand for "not given".
      int64_t n = 0;
      if (record && !ParseCount(*record, &n))
        return complain(Said(N_("--record takes a record's number, counted from 0, not '%s'"), *record), false);
      if (record) r.dump_record = n;
      if (r.dump_format && !record_readers::KindOfFormat(*r.dump_format))
        return complain(Said(N_("--format takes a kind of file that --help lists, not '%s'"), *r.dump_format), false);
      // Checked after the repair above, so it judges the name as it will be used and not as it was
      // typed.
      if (r.command_folder.empty() || !platform::Utf8ToCp932(r.command_folder))
        return complain(Said(N_("--dump needs a file whose name code page 932 can hold")), false);
      return parsed;
    }
    if (run_number && !ParseCount(*run_number, &r.run_number))
      return complain(Said(N_("--run takes a run's number, not '%s'"), *run_number), false);
    // A typed 0 is refused because r.keep is also 0 when --keep is absent, and the two could not
    // be told apart later.
    if (keep && (!ParseCount(*keep, &r.keep) || r.keep == 0))
      return complain(Said(N_("--keep takes a number of runs from 1, not '%s'"), *keep), false);
    if (r.command_folder.empty() || !platform::Utf8ToCp932(r.command_folder))
      return complain(Said(N_("%s needs a folder that code page 932 can hold"), command), false);
    return parsed;
  }
  // From here on no command was given, so any option that belongs to one is a fault, told before
  // the usage slot.
  if (run_number) return complain(Said(N_("--run needs --undo")), false);
  if (keep) return complain(Said(N_("--keep needs --forget")), false);
  if (record) return complain(Said(N_("--record needs --dump")), false);
  if (r.dump_format) return complain(Said(N_("--format needs --dump")), false);
  if (usage) return complain(usage, true);
  // Help wins when both are asked for. Returning here spares them the checks below, so --help
  // works without anything to convert.
  if (help || version) {
    r.command = help ? CliCommand::kHelp : CliCommand::kVersion;
    return parsed;
  }
  if (r.on_folder_failure && *r.on_folder_failure != "retry" && *r.on_folder_failure != "abort")
    return complain(Said(N_("--on-folder-failure takes retry or abort, not '%s'"), *r.on_folder_failure), true);
  // An empty argument list ends here too, as does one with only filters or output folders.
  if (!r.members && !r.messages && !r.files)
    return complain(Said(N_("nothing to convert: give --members, --messages or --files")), true);
  // Names one option even when both filters were given, --min-level first. Their texts are not
  // converted here, only their presence is judged.
  if (!r.members && (r.min_level || r.inactive_since))
    return complain(Said(N_("%s needs --members"), r.min_level ? "--min-level" : "--inactive-since"), true);
  // r.command still has its default, kRun.
  return parsed;
}

std::string CliShortUsage() { return _(kShortUsage); }

std::string CliUsage() {
  // Width of the option column, with at least two spaces kept before the help. "  --members" has
  // 11 characters and gets 16 spaces; "  --on-folder-failure ANSWER" has 28, so its help starts on
  // the next line, also at column 27.
  constexpr size_t kColumn = 27;
  std::string text = _(kUsageHead);
  for (int section = kConvert; section <= kOther; ++section) {
    text += "\n";
    text += _(kSectionTitles[section]);
    text += "\n";
    // The table is gone through once for each section, so a row's place in it only sets its order
    // within its own section.
    for (const CliOption& o : kOptions) {
      if (o.section != section) continue;
      std::string head = "  ";
      if (o.short_name) head += std::string(o.short_name) + ", ";
      head += o.name;
      if (o.value) head += std::string(" ") + o.value;
      // A long head puts its help on the next line.
      head = head.size() + 2 > kColumn ? head + "\n" + std::string(kColumn, ' ')
                                       : head + std::string(kColumn - head.size(), ' ');
      // Translated first and indented afterwards, so that every line of the translation lines up
      // under the first.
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
    // The subtraction is unsigned, so code with its two leading spaces must not exceed 8
    // characters. "  130" gets 3 spaces and "  0" gets 5, which puts both meanings at column 8.
    text += code + std::string(8 - code.size(), ' ') + Indented(_(row.meaning), 8) + "\n";
  }
  return text;
}
