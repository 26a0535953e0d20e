/*
 * Checks two services of the process layer: finding the folder of the running program, and quoting
 * a text so that the platform's shell reads it as one argument.
 */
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

TEST(Process, AQuotedTextIsOneArgumentOfThePlatformsShell) {
  // On Windows only the backslashes before the closing quote are doubled. Elsewhere a single quote
  // closes the quoted text, follows escaped and opens it again, and an empty text still yields an
  // argument.
  const struct {
    const char* text;
    const char* want;
  } kCases[] = {
#ifdef _WIN32
      {"D:\\PELLUX", "\"D:\\PELLUX\""},
      // A final backslash before the closing quote would escape it.
      {"D:\\PELLUX\\", "\"D:\\PELLUX\\\\\""},
      {"D:\\a b\\\\", "\"D:\\a b\\\\\\\\\""},
      {"C:\\", "\"C:\\\\\""},
#else
      {"/a b/target/", "'/a b/target/'"},
      {"/it's", "'/it'\\''s'"},
      {"", "''"},
#endif
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShellQuoted(c.text), c.want);
  }
}
