#include "cli/run_refusals.h"

#include <tuple>

#include "boards/pellux_files.h"
#include "boards/run_status.h"
#include "cli/journal_commands.h"
#include "cli/output_file.h"
#include "disk_layers/journal_paths.h"
#include "disk_layers/journal_reader.h"
#include "members/note_files.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/file_services.h"
#include "platform/message_format.h"
#include "platform/translate.h"
#include "safety_net/journal_text.h"
#include "safety_net/run_checks.h"

using platform::Format;

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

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

// The checks before writing, one complaint a line.
std::vector<std::string> Check(const CliRequest& request, const RunTexts& texts) {
  const AnsiString home = platform::ProgramFolder();
  const AnsiString target = texts.target.value_or(home);
  const AnsiString notes = texts.notes.value_or(home);
  // Every step reads IDS.BBS: the members convert it, the message and file steps look up
  // each author and uploader in it.
  const std::string home_given =
      request.home ? *request.home : Format(_("%s (the program's folder)"), platform::Cp932ToUtf8(home));
  std::vector<FolderToCheck> folders;
  folders.push_back({"--home", home_given, home, orvane_files::kMembers, N_("ORVANE's member file")});
  if (texts.target) folders.push_back({"--target", *request.target, *texts.target, nullptr, nullptr});
  if (texts.messages)
    folders.push_back({"--messages", *request.messages, *texts.messages, orvane_files::kMessageBoardList,
                       N_("ORVANE's message board list")});
  if (texts.files)
    folders.push_back(
        {"--files", *request.files, *texts.files, orvane_files::kFileBoardList, N_("ORVANE's file board list")});
  if (texts.notes) folders.push_back({"--notes", *request.notes, *texts.notes, nullptr, nullptr});
  std::vector<std::string> complaints = CheckFolders(folders);
  if (texts.min_level)
    if (auto c = CheckFilterText("--min-level", *texts.min_level, false)) complaints.push_back(*c);
  if (texts.inactive_since)
    if (auto c = CheckFilterText("--inactive-since", *texts.inactive_since, true)) complaints.push_back(*c);
  if (!complaints.empty()) return complaints;

  // The folders are there: the target is none of the sources, and what the run writes
  // can be written.
  const std::string target_head = "--target " + (request.target ? *request.target : home_given);
  for (const auto& [option, source] : {std::pair{"--messages", texts.messages}, std::pair{"--files", texts.files}})
    if (source && SameFolder(target, *source))
      complaints.push_back(Format(_("%s: is the folder given to %s; PELLUX's files would be written among "
                                    "ORVANE's (give another --target)"),
                                  target_head, option));
  if (!complaints.empty()) return complaints;
  if (auto c = CheckWritableFolder(target_head, target, request.dry_run)) complaints.push_back(*c);
  if (request.members && !SameFolder(notes, target)) {
    const std::string notes_head =
        request.notes ? "--notes " + *request.notes : Format(_("--home %s (where the notes go)"), home_given);
    if (auto c = CheckWritableFolder(notes_head, notes, request.dry_run)) complaints.push_back(*c);
  }
  if (!complaints.empty()) return complaints;
  std::vector<AnsiString> written = ListFiles(request, target);
  for (const AnsiString& index :
       IndexesAppendedTo(target + pellux_files::kMessageFolder, texts.messages.value_or(AnsiString()),
                         target + pellux_files::kFileFolder, texts.files.value_or(AnsiString())))
    written.push_back(index);
  if (request.members)
    for (NoteFile note : kNoteFiles) written.push_back(NotePath(notes, note));
  return CheckWritableFiles(written);
}

// The refusal of a run that repeats a finished run recorded in its target (the newest
// such): one of its steps again from the same source folder. nullopt when the run may
// go on.
std::optional<std::string> RepeatedRun(const CliRequest& request, const RunTexts& texts, const AnsiString& target) {
  const std::pair<const char*, std::optional<AnsiString>> kSteps[] = {
      {RunStepWord(RunStep::kMembers), request.members ? std::optional(platform::ProgramFolder()) : std::nullopt},
      {RunStepWord(RunStep::kMessages), texts.messages},
      {RunStepWord(RunStep::kFiles), texts.files},
  };
  // Every finished run the journal holds counts, newest first: an earlier run of these
  // steps is in the target as much as the newest.
  const std::vector<platform::RecordedRun> runs = platform::ListRuns(platform::CurrentDisk(), target);
  const platform::RecordedRun* last = nullptr;
  std::string repeated;
  for (auto run = runs.rbegin(); run != runs.rend() && repeated.empty(); ++run) {
    if (run->outcome != platform::journal::Outcome::kFinished || run->undo_begun) continue;
    for (size_t i = 0; i < run->steps.size(); ++i)
      for (const auto& [step, source] : kSteps) {
        if (!source || run->steps[i] != step) continue;
        if (const AnsiString was = run->SourceOf(step); !was.empty() && !SameFolder(was, *source)) continue;
        repeated += (repeated.empty() ? "" : ", ") + StepText(step);
      }
    last = &*run;
  }
  if (repeated.empty()) return std::nullopt;
  return std::string(kProgram) +
         Format(_("%s holds a finished run of the same conversion: run %d (started %s) converted %s from the same "
                  "sources.\nA second run would add every entry, upload, message and note again.\n"
                  "  take that run back first: %s\n"
                  "  or add the same sources a second time: add --again\nnothing was written.\n"),
                platform::Cp932ToUtf8(target), last->sequence, last->StartText(), repeated, UndoCommand(target));
}

// The refusal of a run whose journal could not be started in target; nullopt when it
// could. Tried by making a probe file where the journal would make its folders (a dry
// run asks the folder's access rights: ProbeFolder).
std::optional<std::string> JournalCannotStart(const AnsiString& target, bool dry_run) {
  const AnsiString root = platform::journal::JournalRoot(target);
  const platform::PathInfo info = platform::CurrentDisk().Stat(root);
  std::string why;
  if (info.type != platform::PathInfo::Type::kNone && info.type != platform::PathInfo::Type::kFolder)
    why = Format(_("%s: is no folder"), platform::Cp932ToUtf8(root));
  else if (const platform::OsError err =
               ProbeFolder(info.type == platform::PathInfo::Type::kFolder ? root + "\\" : target, dry_run))
    why = OsErrorUtf8(info.type == platform::PathInfo::Type::kFolder ? root : WithoutFinalSeparators(target), err);
  else
    return std::nullopt;
  return std::string(kProgram) +
         Format(_("no journal can be kept in %s: %s\nnothing was written. Without a journal (the run cannot be "
                  "undone): add --no-journal\n"),
                platform::Cp932ToUtf8(target), why);
}

// A path as the run's paths are compared: its folder made canonical where it exists
// (links and "." or ".." resolved), then folded as the journal folds names (letter case
// and separators).
AnsiString Compared(const AnsiString& path) {
  std::string_view parent, name;
  if (!platform::journal::SplitLast(path, &parent, &name)) return platform::journal::Folded(path);
  AnsiString folder(parent), canonical;
  if (platform::CurrentDisk().CanonicalPath(folder, &canonical) == 0) folder = canonical + "\\";
  return platform::journal::Folded(folder + AnsiString(name));
}

// The refusal of an output file (--log-file, --report) that would write over what the
// run reads or writes: a file that is there in a source folder, the member file, a list
// or note file the run writes, anything in its message or file store or in the journal,
// or the other output file.
std::optional<std::string> OutputOntoInput(const CliRequest& request, const RunTexts& texts) {
  const AnsiString home = platform::ProgramFolder();
  const AnsiString target = texts.target.value_or(home);
  const AnsiString notes = texts.notes.value_or(home);
  // Folders the run writes anything inside of, folders whose existing files it reads,
  // and single files.
  const std::vector<AnsiString> written = {target + pellux_files::kMessageFolder, target + pellux_files::kFileFolder,
                                           platform::journal::JournalRoot(target) + "\\"};
  std::vector<AnsiString> read;
  for (const std::optional<AnsiString>* source : {&texts.messages, &texts.files})
    if (*source) read.push_back(**source);
  std::vector<AnsiString> files = ListFiles(request, target);
  files.push_back(home + orvane_files::kMembers);
  if (request.members)
    for (NoteFile note : kNoteFiles) files.push_back(NotePath(notes, note));

  std::string complaints;
  std::optional<AnsiString> first;  // the first output file, as compared
  for (const auto& [option, given, path] : {std::tuple{"--log-file", &request.log_file, &texts.log_file},
                                            std::tuple{"--report", &request.report, &texts.report}}) {
    if (!*path) continue;
    const AnsiString mine = Compared(**path);
    std::optional<AnsiString> clash;
    const bool exists = platform::CurrentDisk().Stat(**path).type != platform::PathInfo::Type::kNone;
    for (const auto& [folders, only_existing] :
         {std::pair{&written, false}, std::pair{static_cast<const std::vector<AnsiString>*>(&read), true}})
      for (const AnsiString& folder : *folders) {
        const AnsiString inside = Compared(WithoutFinalSeparators(folder) + "\\x");
        const AnsiString root = inside.substr(0, inside.size() - 1);  // ending in its separator
        if (mine.compare(0, root.size(), root) == 0 && (exists || !only_existing))
          clash = WithoutFinalSeparators(folder);
      }
    for (const AnsiString& file : files)
      if (mine == Compared(file)) clash = file;
    if (clash)
      complaints += kProgram +
                    Format(_("%s %s: would write over %s, which the run reads or writes (name a file elsewhere)"),
                           option, **given, platform::Cp932ToUtf8(*clash)) +
                    "\n";
    else if (first && *first == mine)
      complaints += kProgram + Format(_("--log-file and --report name the same file: %s"), **given) + "\n";
    first = mine;
  }
  if (complaints.empty()) return std::nullopt;
  return complaints + _("nothing was written.\n");
}

}  // namespace

std::optional<std::string> ConvertRunTexts(const CliRequest& request, RunTexts* texts) {
  const struct {
    const char* name;
    const std::optional<std::string>& value;
    std::optional<AnsiString>& text;
    bool folder;
  } kTexts[] = {
      {"--home", request.home, texts->home, true},
      {"--target", request.target, texts->target, true},
      {"--min-level", request.min_level, texts->min_level, false},
      {"--inactive-since", request.inactive_since, texts->inactive_since, false},
      {"--messages", request.messages, texts->messages, true},
      {"--files", request.files, texts->files, true},
      {"--notes", request.notes, texts->notes, true},
      {"--log-file", request.log_file, texts->log_file, false},
      {"--report", request.report, texts->report, false},
  };
  std::optional<std::string> complaint;
  for (const auto& t : kTexts)
    if (!complaint && t.value) t.text = Convert(t.name, *t.value, t.folder, complaint);
  return complaint;
}

std::vector<AnsiString> ListFiles(const CliRequest& request, const AnsiString& target) {
  std::vector<AnsiString> files;
  if (request.members) files.push_back(target + pellux_files::kMembers);
  if (request.messages) files.push_back(target + pellux_files::kMessageBoards);
  if (request.files) files.push_back(target + pellux_files::kFileBoards);
  return files;
}

std::optional<std::string> RefuseRun(const CliRequest& request, const RunTexts& texts) {
  const AnsiString target = texts.target.value_or(platform::ProgramFolder());
  if (auto refusal = OutputOntoInput(request, texts)) return refusal;
  if (!request.no_checks) {
    const std::vector<std::string> complaints = Check(request, texts);
    if (!complaints.empty()) {
      std::string text;
      for (const std::string& c : complaints) text += kProgram + c + "\n";
      return text + _("nothing was written.\n");
    }
  }
  if (!request.again)
    if (auto refusal = RepeatedRun(request, texts, target)) return refusal;
  // A dry run meets here what would keep the real run's journal from starting.
  if (!request.no_journal) {
    if (auto refusal = JournalCannotStart(target, request.dry_run)) return refusal;
    if (auto refusal = JournalNotThisFolders(target)) return refusal;
  }
  return std::nullopt;
}
