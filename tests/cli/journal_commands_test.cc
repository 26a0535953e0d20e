// The journal's options on the command line: what each misuse says, and the help.
#include "cli/journal_commands.h"

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "platform/interrupt.h"
#include "support/temp_dir.h"

namespace {

class JournalCommands : public ::testing::Test {
 protected:
  // Each call starts with empty texts, so out and err hold the output of the latest run alone.
  // forms_made is not reset and adds up over the runs of one test.
  int Run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; },
        [this](TForm1&) -> std::unique_ptr<ConversionSteps> {
          // Reaching this factory means the arguments were accepted as far as needing a form. It
          // counts the call and hands back null, so no conversion steps exist here.
          ++forms_made;
          return nullptr;
        });
  }

  TempDir dir;
  std::string out, err;
  int forms_made = 0;
};

TEST_F(JournalCommands, MisuseIsNamedAndNothingRuns) {
  const std::string t = dir.Native();
  // The order of checks shows in the rows: "--undo" with nothing after it lacks a value, while an
  // empty value is present and fails as a folder. The four bytes added to t are one UTF-8
  // character that code page 932 lacks.
  const struct {
    std::vector<std::string> args;
    std::string complaint;
  } kCases[] = {
      {{"--undo"}, "--undo needs a value"},
      {{"--list-runs", t, "--undo", t}, "--list-runs and --undo do not go together"},
      {{"--undo", t, "--members"}, "--undo does not go with '--members'"},
      {{"--forget", t, "--run", "2"}, "--run needs --undo"},
      {{"--members", "--run", "2"}, "--run needs --undo"},
      {{"--undo", t, "--run", "two"}, "--run takes a run's number, not 'two'"},
      {{"--undo", ""}, "--undo needs a folder that code page 932 can hold"},
      {{"--undo", t + "\xF0\x9F\x98\x80"}, "--undo needs a folder that code page 932 can hold"},
      {{"--forget", t, "--keep", "0"}, "--keep takes a number of runs from 1, not '0'"},
      {{"--undo", t, "--keep", "2"}, "--keep needs --forget"},
      {{"--keep", "2"}, "--keep needs --forget"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.complaint);
    EXPECT_EQ(Run(c.args), kExitUsage);
    // The whole text is compared, so a second complaint or a usage summary after the first line
    // would fail.
    EXPECT_EQ(err, "orvane2pellux-cli: " + c.complaint + "\n");
    EXPECT_EQ(out, "");
  }
  // One check after the loop covers all the rows, because the count carries over from run to run.
  EXPECT_EQ(forms_made, 0);
}

TEST_F(JournalCommands, AMissingFolderOrOneWithoutAJournalIsRefused) {
  dir.MakeDir("target");
  // The complaint repeats the folder as typed, so "target/" keeps its slash. Native() has to end
  // in a separator for these joined paths to lie inside dir.
  const struct {
    std::string folder;
    std::string complaint;
  } kFolders[] = {
      {dir.Native() + "missing", "no such folder: " + dir.Native() + "missing"},
      {dir.Native() + "target", "no journal in " + dir.Native() + "target"},
      {dir.Native() + "target/", "no journal in " + dir.Native() + "target/"},
  };
  for (const auto& f : kFolders) {
    for (const char* command : {"--list-runs", "--undo", "--forget"}) {
      SCOPED_TRACE(std::string(command) + " " + f.folder);
      EXPECT_EQ(Run({command, f.folder}), kExitUsage);
      EXPECT_EQ(err, "orvane2pellux-cli: " + f.complaint + "\n");
      EXPECT_EQ(out, "");
    }
  }
  // A refused command must not create the folder it was given: "missing" would show up here.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"target/"});
}

TEST_F(JournalCommands, ThePrintedCommandQuotesTheFolderForTheShellWithoutAFinalSeparator) {
#ifdef _WIN32
  // A backslash right before the closing quote would escape it, so the final one is dropped.
  EXPECT_EQ(UndoCommand("C:\\a b\\target\\"), "orvane2pellux-cli --undo \"C:\\a b\\target\"");
  // A drive's root cannot lose its backslash, since "C:" alone means the current folder on that
  // drive; the added dot keeps the backslash away from the quote.
  EXPECT_EQ(UndoCommand("C:\\"), "orvane2pellux-cli --undo \"C:\\.\"");
#else
  // Nothing can be escaped inside single quotes, so the apostrophe closes them, stands escaped,
  // and opens them again.
  EXPECT_EQ(UndoCommand("/a b/it's/"), "orvane2pellux-cli --undo '/a b/it'\\''s'");
  EXPECT_EQ(UndoCommand("/"), "orvane2pellux-cli --undo '/'");
#endif
}

TEST_F(JournalCommands, TheHelpDescribesTheJournal) {
  EXPECT_EQ(Run({"--help"}), kExitCompleted);
  EXPECT_NE(out.find("  --undo TARGET            put back the most recent run recorded in TARGET\n"), std::string::npos)
      << out;
  // The expected text stops at "damaged", so the rest of the option's description is not checked.
  EXPECT_NE(out.find("  --force                  undo over files changed since the run or over a damaged"),
            std::string::npos);
}

}  // namespace
