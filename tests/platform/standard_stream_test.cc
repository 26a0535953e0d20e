// Standard output and error redirected to a file: the program's bytes arrive unchanged
// (no "\r" added, code page 932 as it is), output in large blocks, error at each write.
#include "platform/standard_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "support/redirected_stream.h"
#include "support/temp_dir.h"

using platform::StandardStream;

TEST(StandardStream, ARedirectedStreamGetsTheBytesAsTheyAre) {
  TempDir dir;
  const std::string kUtf8 = "会員 ﾊﾟｽﾜｰﾄﾞ: 7 read\n";
  const std::string kCp932 = "\x89\xEF\x88\xF5\n";  // 会員 in code page 932
  const std::string kLong(200000, 'x');
  {
    RedirectedStream to_file(StandardStream::kOutput, dir.PathOf("out"));
    ASSERT_TRUE(to_file.ok());
    StandardStream out(StandardStream::kOutput);
    EXPECT_FALSE(out.IsConsole());
    out.Write(kUtf8);
    EXPECT_EQ(dir.Read("out"), "");  // held for a large block
    out.SetEncoding(platform::TextEncoding::kCp932);
    out.Write(kCp932);
    out.Write(kLong);
    EXPECT_GE(dir.Read("out").size(), 65536u);  // a full block went out
    out.Write("last line without its end");
    EXPECT_EQ(out.Flush(), 0);
  }
  EXPECT_EQ(dir.Read("out"), kUtf8 + kCp932 + kLong + "last line without its end");
}

TEST(StandardStream, ErrorGoesOutAtEachWrite) {
  TempDir dir;
  RedirectedStream to_file(StandardStream::kError, dir.PathOf("err"));
  ASSERT_TRUE(to_file.ok());
  StandardStream err(StandardStream::kError);
  err.Write("orvane2pellux-cli: 会員\n");
  EXPECT_EQ(dir.Read("err"), "orvane2pellux-cli: 会員\n");
  err.Write("summary\n");
  EXPECT_EQ(dir.Read("err"), "orvane2pellux-cli: 会員\nsummary\n");
}
