#include "platform/fault_injection.h"
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(FaultInjection, TheNthOperationFailsWithAnInputOutputError) {
  TempDir dir;
  RecordFile f;
  f.Create(dir.Ansi() + "a.dat", 1);
  FailFileOperationAt(2);
  f.Write("x", 1);  // operation 1
  try {
    f.Write("y", 1);  // operation 2
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_EQ(e.Message(), dir.Native() + "a.dat: Input/output error");
  }
  f.Write("z", 1);  // the fault falls once
  f.Close();
  EXPECT_EQ(dir.Read("a.dat"), "xz");
  FailFileOperationAt(1);
  EXPECT_FALSE(CreateDir(dir.Ansi() + "sub"));
  EXPECT_TRUE(CreateDir(dir.Ansi() + "sub"));
}

TEST(FaultInjection, AFullDiskIsAnErrorNotTheProgramsEnd) {
  PrepareProcess();
  TempDir dir;
  RecordFile f;
  f.Create(dir.Ansi() + "big.dat", 1);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string block(600, 'b');
  f.Write(block.data(), 600);
  std::string error;
  try {
    f.Write(block.data(), 600);
  } catch (const InOutError& e) {
    error = e.Message();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(error, dir.Native() + "big.dat: File too large");
  f.Close();
  EXPECT_EQ(dir.Read("big.dat"), block);  // the partial second write is taken back
}
