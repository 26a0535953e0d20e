// Whole runs under the file-size limit of POSIX processes (Windows has none): the
// limit is a full disk that ends the run with the error, nothing corrupted.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>

#include "faults/fault_run.h"

namespace {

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
                              work.PathOf("target") + "' --messages '" + sample_->PathOf("msg") + "' >/dev/null 2>'" +
                              work.PathOf("err.txt") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = work.Read("err.txt");
  EXPECT_EQ(err.rfind(work.Native() + "target/", 0), 0u) << err;
  EXPECT_NE(err.find(": File too large\n"), std::string::npos) << err;
  ExpectConsistent(work.PathOf("target"));
}

}  // namespace
