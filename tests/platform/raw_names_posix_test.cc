// Names holding bytes that code page 932 does not decode. Linux keeps such a byte as
// that raw byte in the name, so nothing is lost (Windows: raw_names_win32_test.cc).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/disk.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(RawNames, AByteThatDoesNotDecodeStaysInTheName) {
  TempDir dir;
  ASSERT_TRUE(CreateDir(dir.Ansi() + "raw\xFF"));
  EXPECT_TRUE(dir.Exists("raw\xFF"));
  dir.Write("lead\x81", "x");  // a lead byte without its second byte
  EXPECT_TRUE(FileExists(dir.Ansi() + "LEAD\x81"));
  std::vector<AnsiString> names;
  ASSERT_EQ(NativeDisk().ListFolder(dir.Ansi(), &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<AnsiString>{"lead\x81", "raw\xFF"}));
}
