#pragma once
// The command line's side of the journal: the commands that list, undo and forget the
// runs recorded in a target folder, the refusal of a run over one that did not
// complete, and the stop after the current record on Ctrl-C or a termination request.
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "app/main_form.h"
#include "ui/headless/headless_application.h"

// When args hold --undo, --list-runs or --forget, carries the command out and returns
// its exit code: kExitCompleted, kExitError (the undo refused or incomplete, the reason
// on err) or kExitUsage. Otherwise takes --force out of args into *force and returns
// nullopt. An undo shows its progress on progress, when given.
class ProgressLine;
std::optional<int> RunJournalCommand(std::vector<std::string>& args, bool* force, const TextSink& out,
                                     const TextSink& err, ProgressLine* progress = nullptr);

// Readies the form's run: refuses it (kExitUsage, the reason and the ways on on err)
// when the latest run recorded in its target did not complete, unless force; makes
// the run keep a journal, saying on err when it cannot; and makes a first interrupt
// stop the run after the current record, saying on err the record (the last log text)
// and the command that undoes the run, and ending it with the interrupt's exit code.
// Returns 0 when the run may go on.
int PrepareJournaledRun(TForm1& form, ui::HeadlessApplication& app, bool force, const AnsiString& last_log,
                        const TextSink& err);
