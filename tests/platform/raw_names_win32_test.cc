// Names holding bytes that code page 932 does not decode. Windows names are UTF-16, so
// such a byte becomes what the system's own conversion makes of it, and the name on
// the disk is that character: the one place where the two platforms' results differ
// (Linux keeps the raw byte: raw_names_posix_test.cc). The log keeps the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/disk.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(RawNames, AByteThatDoesNotDecodeBecomesWhatTheSystemMakesOfIt) {
  const struct {
    const char* name;
    AnsiString typed;
    std::string native;  // UTF-8 of the name on the disk
    AnsiString listed;   // the name as the folder lists it, back in code page 932
  } kCases[] = {
      // FF has a private-use character of its own, which converts back to FF.
      {"single byte FF", "raw\xFF", "raw\xEF\xA3\xB3", "raw\xFF"},
      // A lead byte without its second byte becomes the middle dot: the byte is lost.
      {"lone lead byte", "lead\x81", "lead\xE3\x83\xBB", "lead\x81\x45"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(CreateDir(dir.Ansi() + c.typed));
    EXPECT_TRUE(dir.Exists(c.native));
    EXPECT_EQ(NativeDisk().Stat(dir.Ansi() + c.typed).type, PathInfo::Type::kFolder);  // found as typed
    std::vector<AnsiString> names;
    ASSERT_EQ(NativeDisk().ListFolder(dir.Ansi(), &names), 0);
    EXPECT_EQ(names, std::vector<AnsiString>{c.listed});
  }
}
