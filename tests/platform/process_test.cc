#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/disk.h"

using namespace platform;

TEST(Process, TheExecutableFolderHoldsTheRunningProgram) {
  const AnsiString folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
  std::vector<AnsiString> names;
  ASSERT_EQ(NativeDisk().ListFolder(folder, &names), 0) << folder;
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const AnsiString& n) {
    return n == "platform_tests" || n == "platform_tests.exe";
  })) << folder;
}
