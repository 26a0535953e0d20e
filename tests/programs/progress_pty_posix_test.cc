// The command line's progress line, seen as the operator sees it: the program itself
// run with stderr on a pseudo-terminal, on a pipe or in a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 72;

struct Ran {
  int code = -1;
  std::string out;  // stdout, kept in a file
  std::string err;  // stderr, read from the terminal or the pipe
};

enum class ErrTo { kTerminal, kPipe, kFile };

// Runs the program with stdout into a file and stderr as `to` says.
Ran RunProgram(const TempDir& work, const std::vector<std::string>& args, ErrTo to) {
  const std::string out_path = work.PathOf("out.txt");
  const std::string err_path = work.PathOf("err.txt");
  int read_fd = -1, write_fd = -1;
  if (to == ErrTo::kTerminal) {
    struct winsize size {};
    size.ws_col = kColumns;
    size.ws_row = 24;
    EXPECT_EQ(openpty(&read_fd, &write_fd, nullptr, nullptr, &size), 0);
    // Bytes as written: no "\r" added before each "\n".
    struct termios modes {};
    tcgetattr(write_fd, &modes);
    cfmakeraw(&modes);
    tcsetattr(write_fd, TCSANOW, &modes);
  } else if (to == ErrTo::kPipe) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_fd = fds[0];
    write_fd = fds[1];
  } else {
    write_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, 1);
    dup2(write_fd, 2);
    std::vector<char*> argv = {const_cast<char*>(ORVANE_CLI)};
    std::vector<std::string> all = args;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(ORVANE_CLI, argv.data());
    _exit(127);
  }
  close(write_fd);
  Ran ran;
  if (read_fd >= 0) {
    char buffer[4096];
    ssize_t n;
    // A terminal reads EIO once the program has closed it.
    while ((n = read(read_fd, buffer, sizeof buffer)) > 0) ran.err.append(buffer, static_cast<size_t>(n));
    close(read_fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  ran.out = work.Read("out.txt");
  if (to == ErrTo::kFile) ran.err = work.Read("err.txt");
  return ran;
}

// The texts that stderr's lines end with once each "\r" has returned to the line's start.
std::vector<std::string> FinalLines(const std::string& err) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl = err.find('\n'); nl != std::string::npos; nl = err.find('\n', start)) {
    const std::string line = err.substr(start, nl - start);
    const size_t cr = line.rfind('\r');
    lines.push_back(cr == std::string::npos ? line : line.substr(cr + 1));
    start = nl + 1;
  }
  return lines;
}

class ProgressLineOnATerminal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sample_ = new TestSample("small-seed3"); }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
  }
  void SetUp() override {
    fs::copy(sample_->PathOf("home"), work.PathOf("home"), fs::copy_options::recursive);
    work.MakeDir("target");
  }
  std::vector<std::string> RunArgs(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {
        "--home",     work.PathOf("home/"),    "--target", work.PathOf("target/"),   "--members",
        "--messages", sample_->PathOf("msg/"), "--files",  sample_->PathOf("files/")};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  std::vector<std::string> UndoArgs(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"--undo", work.PathOf("target/")};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  static TestSample* sample_;
  TempDir work;
};

TestSample* ProgressLineOnATerminal::sample_ = nullptr;

TEST_F(ProgressLineOnATerminal, RunsAndUndoShowItOnATerminalAndTheLogStaysTheSame) {
  const Ran shown = RunProgram(work, RunArgs(), ErrTo::kTerminal);
  ASSERT_EQ(shown.code, 4) << shown.err;  // the sample lacks an upload on purpose
  // Each step drawn, with its share done; never wider than the terminal.
  for (const char* part : {"\rmembers  ", "\rmessages ", "\rfiles ", "100%", " items  "})
    EXPECT_NE(shown.err.find(part), std::string::npos) << part << "\n" << shown.err;
  size_t start = 0;
  for (size_t cr = shown.err.find('\r'); cr != std::string::npos; cr = shown.err.find('\r', start)) {
    const size_t end = shown.err.find_first_of("\r\n", cr + 1);
    EXPECT_LT(DisplayColumns(shown.err.substr(cr + 1, end - cr - 1)), kColumns);
    start = cr + 1;
  }
  // The line is taken off before the summary: no line of text holds any of it.
  const std::vector<std::string> lines = FinalLines(shown.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "orvane2pellux-cli: summary");
  for (const std::string& line : lines) EXPECT_EQ(line.find(" items  "), std::string::npos) << line;

  const Ran undo = RunProgram(work, UndoArgs(), ErrTo::kTerminal);
  ASSERT_EQ(undo.code, 0) << undo.err;
  EXPECT_NE(undo.err.find("\rundo  "), std::string::npos) << undo.err;
  EXPECT_NE(undo.err.find("100%"), std::string::npos) << undo.err;
  EXPECT_EQ(undo.out.rfind("undid run 1 ", 0), 0u) << undo.out;

  // The same run without a terminal: stdout holds the same bytes, stderr no line.
  const Ran plain = RunProgram(work, RunArgs(), ErrTo::kPipe);
  ASSERT_EQ(plain.code, 4) << plain.err;
  EXPECT_EQ(plain.out, shown.out);
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
  EXPECT_EQ(FinalLines(plain.err).front(), "orvane2pellux-cli: summary");
}

TEST_F(ProgressLineOnATerminal, TheOptionsForceIt) {
  struct {
    const char* name;
    std::vector<std::string> extra;
    ErrTo to;
    bool shown;
  } const kCases[] = {
      {"a file", {}, ErrTo::kFile, false},
      {"a pipe", {}, ErrTo::kPipe, false},
      {"a file, --progress", {"--progress"}, ErrTo::kFile, true},
      {"a terminal, --no-progress", {"--no-progress"}, ErrTo::kTerminal, false},
      {"a terminal, the last one given wins", {"--no-progress", "--progress"}, ErrTo::kTerminal, true},
      {"a dry run on a terminal", {"-n"}, ErrTo::kTerminal, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Ran ran = RunProgram(work, RunArgs(c.extra), c.to);
    EXPECT_EQ(ran.code, 4) << ran.err;
    EXPECT_EQ(ran.err.find("\rmessages ") != std::string::npos, c.shown) << ran.err;
    if (!c.shown) {
      EXPECT_EQ(ran.err.find('\r'), std::string::npos) << ran.err;
    }
    if (c.extra != std::vector<std::string>{"-n"}) {
      EXPECT_EQ(RunProgram(work, UndoArgs(), ErrTo::kPipe).code, 0);
    }
  }
  // --undo takes the options as well; with stderr in a file the line shows only when asked.
  ASSERT_EQ(RunProgram(work, RunArgs(), ErrTo::kFile).code, 4);
  const Ran undo = RunProgram(work, UndoArgs({"--progress"}), ErrTo::kFile);
  EXPECT_EQ(undo.code, 0) << undo.err;
  EXPECT_NE(undo.err.find("\rundo  "), std::string::npos) << undo.err;
}

}  // namespace
