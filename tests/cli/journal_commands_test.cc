// The journal's options on the command line: what each misuse says, and the help.
#include "cli/journal_commands.h"

#include <gtest/gtest.h>

#include "platform/interrupt.h"
#include "support/temp_dir.h"

namespace {

class JournalCommands : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; },
        [this](TForm1&) -> std::unique_ptr<ConversionSteps> {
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
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.complaint);
    EXPECT_EQ(Run(c.args), kExitUsage);
    EXPECT_EQ(err, "orvane2pellux-cli: " + c.complaint + "\n");
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(forms_made, 0);
}

TEST_F(JournalCommands, ATargetWithoutRunsSaysSo) {
  const std::string t = dir.Native() + "target";
  dir.MakeDir("target");
  EXPECT_EQ(Run({"--list-runs", t}), kExitCompleted);
  EXPECT_EQ(out, "no run is recorded in " + t + "\n");
  EXPECT_EQ(Run({"--undo", t}), kExitError);
  EXPECT_EQ(err, "orvane2pellux-cli: no run is recorded in " + t + "\n");
  EXPECT_EQ(Run({"--forget", t}), kExitCompleted);
  EXPECT_EQ(out, "the journal of " + t + " is deleted\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"target/"});
}

TEST_F(JournalCommands, TheHelpDescribesTheJournal) {
  EXPECT_EQ(Run({"--help"}), kExitCompleted);
  EXPECT_NE(out.find("  --undo TARGET            put back the most recent run recorded in TARGET\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  --force                  undo over files changed since the run;"), std::string::npos);
}

}  // namespace
