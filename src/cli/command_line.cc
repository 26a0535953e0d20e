/*
 * Parses the arguments, hands the request to one command and turns the outcome into an exit
 * status. Both RunCommandLine overloads end in Dispatch, which sets the language, builds the
 * CommandIo, answers a parse complaint and otherwise looks the command up in kCommands. The
 * overload on real streams first sets the encoding of out, which has to happen before any text is
 * written. After the command it flushes out, as a failure found there can still change the status.
 */
#include "cli/command_line.h"

#include "cli/cli_options.h"
#include "cli/command_io.h"
#include "cli/dump_command.h"
#include "cli/journal_commands.h"
#include "cli/run_command.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/terminal.h"
#include "platform/translate.h"

using platform::Format;

namespace {

const char kProgram[] = "orvane2pellux-cli: ";

int Help(const CliRequest&, CommandIo& io, const TForm1::StepsFactory&) {
  io.out(CliUsage());
  return kExitCompleted;
}

int Version(const CliRequest&, CommandIo& io, const TForm1::StepsFactory&) {
  io.out(std::string(kCliVersion) + "\n");
  return kExitCompleted;
}

int Run(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory& make_steps) {
  return RunConversion(request, io, make_steps);
}

int ListRuns(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory&) {
  return ListRunsCommand(request, io);
}

int Undo(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory&) { return UndoRunCommand(request, io); }

int Forget(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory&) { return ForgetCommand(request, io); }

int Dump(const CliRequest& request, CommandIo& io, const TForm1::StepsFactory&) { return DumpCommand(request, io); }

// The commands, each with its handler.
const struct {
  CliCommand command;
  // One signature for all handlers lets them share the table; only Run passes the steps factory
  // on, the others leave it unnamed.
  int (*handler)(const CliRequest&, CommandIo&, const TForm1::StepsFactory&);
} kCommands[] = {
    {CliCommand::kRun, Run},           {CliCommand::kHelp, Help}, {CliCommand::kVersion, Version},
    {CliCommand::kListRuns, ListRuns}, {CliCommand::kUndo, Undo}, {CliCommand::kForget, Forget},
    {CliCommand::kDump, Dump},
};

int Dispatch(const ParsedArguments& parsed, const TextSink& out, const TextSink& err,
             const TForm1::StepsFactory& make_steps, const ProgressTerminal& terminal) {
  const CliRequest& request = parsed.request;
  // Comes before the complaint is looked at: the complaint is a function called below, so its text
  // is made in the language chosen here.
  if (request.language) platform::UseLanguage(*request.language);
  CommandIo io(out, err, terminal, request.progress);
  if (parsed.complaint) {
    io.err(kProgram + parsed.complaint() + "\n" + (parsed.complaint_with_usage ? CliShortUsage() : std::string()));
    return kExitUsage;
  }
  for (const auto& c : kCommands)
    if (c.command == request.command) return c.handler(request, io, make_steps);
  // Reached only by a command without a row in kCommands, and without a message, so a new
  // CliCommand needs its row there.
  return kExitUsage;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const TextSink& out, const TextSink& err,
                   const TForm1::StepsFactory& make_steps) {
  // Without streams there is no terminal: the line is shown when --progress asks, in 80
  // columns, and taken off before any other text.
  return Dispatch(ParseArguments(args), out, err, make_steps, {false, true, [] { return 80; }});
}

int RunCommandLine(const std::vector<std::string>& args, platform::StandardStream& out, platform::StandardStream& err,
                   const TForm1::StepsFactory& make_steps) {
  // Parsed here and not left to the other overload, because raw_log must be known before the first
  // write.
  const ParsedArguments parsed = ParseArguments(args);
  // The log on out is code page 932 bytes when --raw-log asks for them; a console shows
  // them as the characters they are.
  if (parsed.request.raw_log) out.SetEncoding(platform::TextEncoding::kCp932);
  const ProgressTerminal terminal{platform::IsTerminal(platform::StandardStream::kError),
                                  platform::IsTerminal(platform::StandardStream::kOutput),
                                  [] { return platform::TerminalColumns(platform::StandardStream::kError); }};
  int code = Dispatch(
      parsed, [&out](std::string_view text) { out.Write(text); },
      [&out, &err](std::string_view text) {
        out.Flush();  // keep an error after the log lines that led to it
        err.Write(text);
      },
      make_steps, terminal);
  if (const platform::OsError reason = out.Flush()) {
    err.Write(kProgram +
              Format(_("the log could not be written: %s"), platform::Cp932ToUtf8(platform::OsReason(reason))) + "\n");
    // Only a status that claims completion gives way: kExitLeftBehind (4) becomes kExitError (1),
    // while kFolderRefusedExitCode (3) or kExitUsage (2) stays, as it already tells why the run
    // ended.
    if (code == kExitCompleted || code == kExitLeftBehind) code = kExitError;
  }
  err.Flush();
  return code;
}
