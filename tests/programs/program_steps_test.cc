// The command line running the program's own steps on real folders: what the operator
// sees when the target folder does not exist (without a journal, which would refuse it).
#include "programs/program_steps.h"

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "orvane/boards_cfg_record.h"
#include "platform/file_services.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

namespace {

// The first n lines, each with its line end.
std::string FirstLines(const std::string& text, int n) {
  size_t end = 0;
  for (int i = 0; i < n && end != std::string::npos; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

class ProgramRun : public ::testing::Test {
 protected:
  ProgramRun() {
    home.MakeDir("home");
    platform::SetProgramFolder(home.Ansi() + "home/");
  }

  // Without the checks before writing: these runs meet what the checks would refuse.
  int Run(std::vector<std::string> args) {
    args.push_back("--no-checks");
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }

  TempDir home;
  std::string out, err;
};

// The refusal of a run into a missing target: its journal cannot be started.
std::string NoJournal(const std::string& target) {
  return "orvane2pellux-cli: no journal can be kept in " + target + ": " + target.substr(0, target.size() - 1) + ": " +
         os_text::kNoPath + "\nnothing was written. Without a journal (the run cannot be undone): add --no-journal\n";
}

TEST_F(ProgramRun, AMissingTargetFailsAtTheFirstWriteAfterRetry) {
  // A board list with no board in it: the message step gets as far as Boards.Dat.
  home.Write("orvane/BOARDS.CFG", std::string(boards_cfg::kSize, '\0'));
  home.Write("home/keep.txt", "as it was");
  const std::string target = home.Native() + "missing/";
  const std::vector<std::string> before = home.List();

  // With a journal the run is refused before it starts.
  EXPECT_EQ(Run({"--target", target, "--messages", home.Native() + "orvane"}), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, NoJournal(target));
  EXPECT_EQ(home.List(), before);

  err.clear();
  EXPECT_EQ(Run({"--target", target, "--messages", home.Native() + "orvane", "--no-journal"}), 1);

  EXPECT_EQ(
      out.rfind("ﾌｫﾙﾀﾞ" + target + "MES\\を作ります\n" + "フォルダ" + target + "MES\\\n" + "の作成に失敗しました。\n" +
                    "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。\n",
                0),
      0u)
      << out;
  EXPECT_EQ(out.find("変換作業を終了しました。"), std::string::npos);
  EXPECT_EQ(FirstLines(err, 1), target + "Boards.Dat: " + os_text::kNoPath + "\n");
  EXPECT_EQ(home.List(), before);
  EXPECT_EQ(home.Read("home/keep.txt"), "as it was");
}

TEST_F(ProgramRun, AMissingTargetEndsTheMemberStepAtUserDat) {
  const std::string target = home.Native() + "missing/";
  EXPECT_EQ(Run({"--target", target, "--members", "--files", home.Native(), "--no-journal"}), 1);
  EXPECT_EQ(FirstLines(err, 1), target + "User.dat: " + os_text::kNoPath + "\n");
  EXPECT_FALSE(home.Exists("missing"));
}

TEST_F(ProgramRun, RefusingTheFolderFailureLeavesTheTargetAlone) {
  const std::string target = home.Native() + "missing/";
  const std::vector<std::string> before = home.List();
  EXPECT_EQ(Run({"--target", target, "--messages", home.Native(), "--on-folder-failure", "abort", "--no-journal"}), 3);
  EXPECT_EQ(FirstLines(err, 1), "orvane2pellux-cli: summary\n");
  EXPECT_EQ(home.List(), before);
}

}  // namespace
