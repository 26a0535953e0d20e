// The system's reasons in the error messages on Windows: English, in the program's
// code page, without the closing period and line break the system adds.
#include <gtest/gtest.h>

#include "platform/errors.h"

using namespace platform;

namespace {
std::string MessageOf(int err) {
  try {
    ThrowOsError("C:\\BBS\\User.dat", err);
  } catch (const InOutError& e) {
    return e.Message();
  }
  return "(no error)";
}
}  // namespace

TEST(OsErrorText, IsThePathAndTheSystemsReasonOnOneLine) {
  for (int err : {2, 3, 5, 87, 112, 1117}) {
    SCOPED_TRACE(err);
    const std::string m = MessageOf(err);
    ASSERT_EQ(m.rfind("C:\\BBS\\User.dat: ", 0), 0u) << m;
    const std::string reason = m.substr(17);
    ASSERT_GT(reason.size(), 5u) << m;
    EXPECT_EQ(reason.find("Windows error"), std::string::npos) << m;  // the system had a text
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << m;
    EXPECT_NE(reason.back(), '.') << m;
    EXPECT_NE(reason.back(), ' ') << m;
  }
  // A text the program supplies where the system has none.
  EXPECT_EQ(MessageOf(336), "C:\\BBS\\User.dat: An operation is not supported on a directory");
  EXPECT_EQ(MessageOf(0x7FFF), "C:\\BBS\\User.dat: Windows error 32767");
}
