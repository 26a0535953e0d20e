// Whole runs of the command line over the sample data with faults: a file operation
// failing at many points of the run, a file-size limit, targets that cannot be written.
// Whatever happens, the source stays as it was and every target file stays consistent
// up to its last whole entry.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>
#include <map>

#include "app/command_line.h"
#include "app/program_steps.h"
#include "platform/fault_injection.h"
#include "platform/process.h"
#include "platform/file_services.h"
#include "sample_generator.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void ExpectConsistent(const std::string& target) { EXPECT_EQ(TargetProblems(target), std::vector<std::string>{}); }

class FaultRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::PrepareProcess();
    sample_ = new TempDir;
    sample::Options options;
    options.shape = sample::SmallShape();
    options.seed = 11;
    options.out = sample_->Native() + "sample";
    sample::Generate(options);
  }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
  }

  // A fresh home with the member file, and a fresh empty target.
  void SetUp() override {
    fs::copy(sample_->PathOf("sample/home"), work.PathOf("home"), fs::copy_options::recursive);
    work.MakeDir("target");
    platform::SetProgramFolder(work.Ansi() + "home/");
    source_before = TreeSnapshot(sample_->PathOf("sample"));
  }

  int Run(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--target",   work.PathOf("target/"),        "--members",
                                     "--messages", sample_->PathOf("sample/msg/"), "--files",
                                     sample_->PathOf("sample/files/")};
    args.insert(args.end(), extra.begin(), extra.end());
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }

  void ExpectSourceUntouched() { EXPECT_TRUE(TreeSnapshot(sample_->PathOf("sample")) == source_before); }

  static TempDir* sample_;
  TempDir work;
  std::string out, err;
  std::map<std::string, std::string> source_before;
};
TempDir* FaultRun::sample_ = nullptr;

TEST_F(FaultRun, AFailingFileOperationAnywhereLeavesConsistentStores) {
  const int64_t start = platform::FileOperationCount();
  ASSERT_EQ(Run(), 0) << err;
  const int64_t operations = platform::FileOperationCount() - start;
  ASSERT_GT(operations, 100);

  int errors = 0;
  for (int64_t n = 1; n <= operations; n += operations / 60 + 1) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations));
    fs::remove_all(work.PathOf("target"));
    work.MakeDir("target");
    platform::FailFileOperationAt(n);
    const int code = Run();
    platform::FailFileOperationAt(0);
    // A failed open of a source file is a skipped board, a failed copy a flagged entry,
    // a failed folder the dialog: the run may still complete. Anything else ends it with
    // the error that names the file.
    if (code == 1) {
      ++errors;
      EXPECT_NE(err.find(": Input/output error\n"), std::string::npos) << err;
      EXPECT_EQ(out.find("変換作業を終了しました。"), std::string::npos);
    } else {
      EXPECT_EQ(code, 0) << err;
    }
    ExpectConsistent(work.PathOf("target"));
  }
  EXPECT_GT(errors, 10);
  ExpectSourceUntouched();
}

TEST_F(FaultRun, AFullDiskEndsTheRunWithTheErrorAndNothingCorrupted) {
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 3000;  // larger than a board file, smaller than some message texts
  setrlimit(RLIMIT_FSIZE, &small);
  const int code = Run();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find(": File too large\n"), std::string::npos) << err;
  EXPECT_EQ(err.rfind(work.Native() + "target/", 0), 0u) << err;  // the message names the target file
  ExpectConsistent(work.PathOf("target"));
  ExpectSourceUntouched();
}

TEST_F(FaultRun, TheCommandLineReportsAFullDiskAndEndsWithAnError) {
  // The program itself under a file-size limit: the error, not the end of the process.
  const std::string command = "ulimit -f 4; '" ORVANE_CLI "' --home '" + work.PathOf("home") + "' --target '" +
                              work.PathOf("target") + "' --messages '" + sample_->PathOf("sample/msg") +
                              "' >/dev/null 2>'" + work.PathOf("err.txt") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = work.Read("err.txt");
  EXPECT_EQ(err.rfind(work.Native() + "target/", 0), 0u) << err;
  EXPECT_NE(err.find(": File too large\n"), std::string::npos) << err;
  ExpectConsistent(work.PathOf("target"));
}

TEST_F(FaultRun, TargetsThatCannotBeWrittenAreNamed) {
  // The target folder is a file.
  work.Write("plain", "not a folder");
  EXPECT_EQ(Run({"--target", work.PathOf("plain/")}), 1);
  EXPECT_EQ(err, "orvane2pellux-cli: no journal is kept, this run cannot be undone: " + work.Native() +
                     "plain/.orvane2pellux: Not a directory\n" + work.Native() + "plain/User.dat: Not a directory\n");
  // A read-only member file in the target (write bits clear).
  work.Write("target/User.dat", "old");
  chmod(work.PathOf("target/User.dat").c_str(), 0444);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err, work.Native() + "target/User.dat: Permission denied\n");
  EXPECT_EQ(work.Read("target/User.dat"), "old");
  // A read-only message index: the run stops at it. Each run goes on over the failed
  // one before it.
  chmod(work.PathOf("target/User.dat").c_str(), 0644);
  ASSERT_EQ(Run({"--force"}), 0) << err;
  const std::string idx = "target/MES/MES01.IDX";
  ASSERT_TRUE(work.Exists(idx));
  const std::string kept = work.Read(idx);
  chmod(work.PathOf(idx).c_str(), 0444);
  EXPECT_EQ(Run({"--force"}), 1);
  EXPECT_EQ(err, work.Native() + "target/MES\\MES01.IDX: Permission denied\n");
  EXPECT_EQ(work.Read(idx), kept);
  ExpectSourceUntouched();
}

}  // namespace
