// Standard output and error on a terminal (a pseudo-terminal here): what reaches it
// without a flush. A line drawn in place on stderr (no line end) must be seen as it is
// drawn; stdout keeps its lines whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/standard_stream.h"

using platform::StandardStream;

namespace {

// A pseudo-terminal in place of one of the process's standard streams while it lasts.
class OnATerminal {
 public:
  explicit OnATerminal(int fd) : fd_(fd), saved_(dup(fd)) {
    int replica = -1;
    ok_ = openpty(&main_, &replica, nullptr, nullptr, nullptr) == 0;
    if (!ok_) return;
    struct termios modes {};
    tcgetattr(replica, &modes);
    cfmakeraw(&modes);  // bytes as written, no "\r" added
    tcsetattr(replica, TCSANOW, &modes);
    dup2(replica, fd_);
    close(replica);
  }
  ~OnATerminal() {
    dup2(saved_, fd_);
    close(saved_);
    if (main_ >= 0) close(main_);
  }
  bool ok() const { return ok_; }
  // What reaches the terminal within `ms` milliseconds.
  std::string Read(int ms) {
    std::string got;
    pollfd p{main_, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
      char buffer[256];
      const ssize_t n = read(main_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
      ms = 50;  // the rest of what was written is there already
    }
    return got;
  }

 private:
  int fd_, saved_, main_ = -1;
  bool ok_ = false;
};

TEST(StandardStreamOnATerminal, ALineDrawnInPlaceOnStderrIsSeenAtOnce) {
  OnATerminal terminal(2);
  ASSERT_TRUE(terminal.ok());
  StandardStream err(StandardStream::kError);
  ASSERT_TRUE(err.IsConsole());
  err.Write("\rmembers  12 items");
  EXPECT_EQ(terminal.Read(2000), "\rmembers  12 items");
  err.Write("\rmembers  40 items");
  EXPECT_EQ(terminal.Read(2000), "\rmembers  40 items");
  err.Write("\r                  \rsummary\n");
  EXPECT_EQ(terminal.Read(2000), "\r                  \rsummary\n");
}

TEST(StandardStreamOnATerminal, StdoutGoesOutInWholeLines) {
  OnATerminal terminal(1);
  ASSERT_TRUE(terminal.ok());
  StandardStream out(StandardStream::kOutput);
  ASSERT_TRUE(out.IsConsole());
  out.Write("first line\nsecond ");
  EXPECT_EQ(terminal.Read(2000), "first line\n");
  out.Write("line\n");
  EXPECT_EQ(terminal.Read(2000), "second line\n");
  out.Write("no end");
  EXPECT_EQ(out.Flush(), 0);
  EXPECT_EQ(terminal.Read(2000), "no end");
}

}  // namespace
