#pragma once
// The fixture of the whole runs with faults: the sample data generated once, a fresh
// home and target for each test, and the command line run on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/file_services.h"
#include "platform/process.h"
#include "programs/program_steps.h"
#include "support/failing_disk.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

inline void ExpectConsistent(const std::string& target) {
  EXPECT_EQ(TargetProblems(target), std::vector<std::string>{});
}

class FaultRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::PrepareProcess();
    sample_ = new TestSample("small-seed11");
  }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
  }

  // A fresh home with the member file, and a fresh empty target.
  void SetUp() override {
    fs::copy(sample_->PathOf("home"), work.PathOf("home"), fs::copy_options::recursive);
    work.MakeDir("target");
    platform::SetProgramFolder(work.Ansi() + "home/");
    source_before = TreeSnapshot(sample_->PathOf(""));
  }

  int Run(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "--target", work.PathOf("target/"),   "--members", "--messages", sample_->PathOf("msg/"),
        "--files",  sample_->PathOf("files/")};
    args.insert(args.end(), extra.begin(), extra.end());
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }

  // The run completed; the sample's missing uploads may make it say that something did
  // not arrive.
  static bool Completed(int code) { return code == kExitCompleted || code == kExitLeftBehind; }
  std::string ErrFirstLine() const { return err.substr(0, err.find('\n') + 1); }

  void ExpectSourceUntouched() { EXPECT_TRUE(TreeSnapshot(sample_->PathOf("")) == source_before); }

  inline static TestSample* sample_ = nullptr;
  TempDir work;
  FailingDisk disk{platform::CurrentDisk()};  // under the run's journal; fails on request
  platform::ScopedDisk installed{disk};
  std::string out, err;
  std::map<std::string, std::string> source_before;
};
