// The file-size limit of POSIX processes: a write past it fails with EFBIG, which the
// program must report as an error instead of ending (Windows has no such limit).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "platform/errors.h"
#include "platform/process.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

using namespace platform;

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
