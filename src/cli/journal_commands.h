#pragma once
// The command line's side of the journal: the commands that list, undo and forget the
// runs recorded in a target folder, the lock a run holds on its target, the refusal of
// a run over one that did not complete, and the stop after the current record on
// Ctrl-C or a termination request.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "cli/cli_options.h"
#include "cli/command_io.h"
#include "cli/exit_codes.h"
#include "platform/disk.h"
#include "ui/headless/headless_application.h"

// The journal commands, each on the folder the request gives them (request.command_folder).
// Each returns its exit code: kExitCompleted; kExitError (the undo refused over changes
// or damage, or incomplete, the reason on err); kExitUsage for a missing folder, a
// folder without a journal, a journal that is not the folder's own or of an earlier
// format, and a folder held by another run.
// --list-runs: one line a recorded run on out.
int ListRunsCommand(const CliRequest& request, CommandIo& io);
// --undo [--run N] [--force]: puts back the most recent run; its progress on the
// progress line, when one is shown.
int UndoRunCommand(const CliRequest& request, CommandIo& io);
// --forget [--keep N]: deletes the journal's runs but the newest N.
int ForgetCommand(const CliRequest& request, CommandIo& io);

// The command that undoes the runs in a target folder, quoted for the platform's shell.
std::string UndoCommand(const AnsiString& target);

// The refusal of a run that would keep its journal in target when the journal there
// is not the folder's own (a copied or moved tree) or of an earlier format: its runs
// could not be undone. nullopt when the run may keep its journal there.
std::optional<std::string> JournalNotThisFolders(const AnsiString& target);

// Readies the form's run: takes the target's lock into *lock, refusing the run
// (kExitUsage, naming the holder on err) when another run, dry run or undo holds it;
// refuses it (kExitUsage, the reason and the ways on on err) when the latest run
// recorded in its target did not complete, unless force; makes a real run keep a
// journal, saying on err when it cannot; and makes a first interrupt stop the run after
// the current record, saying on err the record (the last log text, as last_log gives it)
// and, for a real run, the command that undoes it, and ending it with the interrupt's
// exit code. Returns 0 when the run may go on.
int PrepareJournaledRun(TForm1& form, ui::HeadlessApplication& app, bool force, bool dry_run,
                        const std::function<AnsiString()>& last_log, const TextSink& err,
                        std::unique_ptr<platform::FolderLock>* lock);
