// Whole runs of the command line over the sample data, taken back with --undo: after a
// complete run, a failed one, one stopped by Ctrl-C or a termination request, and one
// whose process ended abruptly at many points. Each undo leaves the target and home
// folders byte for byte as they were before the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "cli/command_line.h"
#include "members/user_dat_record.h"
#include "orvane/ids_record.h"
#include "platform/file_services.h"
#include "platform/process.h"
#include "programs/program_steps.h"
#include "support/failing_disk.h"
#include "support/killing_disk.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKilledCode = 86;

// A tree without the journal's folder.
std::map<std::string, std::string> WithoutJournal(std::map<std::string, std::string> tree) {
  std::erase_if(tree, [](const auto& entry) { return entry.first.find(".orvane2pellux/") != std::string::npos; });
  return tree;
}  // the exit code of a process ended at a file operation

// A tree without the probe files of the checks before writing, which a process ended
// or failing between making and removing one leaves (the next checks take it away).
std::map<std::string, std::string> WithoutProbes(std::map<std::string, std::string> tree) {
  std::erase_if(tree, [](const auto& entry) { return entry.first.ends_with(".orvane2pellux-probe"); });
  return tree;
}

// Waits until the process has taken the signal: a second one sent while the first is
// still pending would merge with it.
void WaitUntilDelivered(pid_t pid, int signal) {
  for (int tries = 0; tries < 400; ++tries) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool pending = false;
    while (std::getline(status, line))
      if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
        pending = pending || (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1);
    if (!pending) return;
    usleep(5 * 1000);
  }
}

// Waits until the process waits on a pipe that nobody reads, so that it stands still
// in the middle of its run: one of its threads writes, the others wait for it.
void WaitUntilWritingToAFullPipe(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (int tries = 0; tries < 2000; ++tries) {
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      std::ifstream wchan(task.path() / "wchan");
      std::string where;
      std::getline(wchan, where);
      if (where.find("pipe_write") != std::string::npos) return;
    }
    usleep(5 * 1000);
  }
  ADD_FAILURE() << "the program does not wait on its output";
}

class UndoRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::PrepareProcess();
    small_ = new TestSample("small-seed12");
  }
  static void TearDownTestSuite() {
    delete small_;
    delete large_;
    small_ = large_ = nullptr;
  }

  void SetUp() override { UseSample("small"); }

  // A fresh home with the sample's member file, an empty target. The large sample (only
  // the tests that use it take it; tests/CMakeLists.txt names them for its fixture) has
  // enough log lines that the command line waits on its output when nobody reads it.
  void UseSample(const std::string& name) {
    if (name == "large" && !large_) large_ = new TestSample("large-seed12");
    sample_ = name == "large" ? large_ : small_;
    fs::remove_all(work.PathOf("home"));
    fs::remove_all(work.PathOf("target"));
    fs::copy(sample_->PathOf("home"), work.PathOf("home"), fs::copy_options::recursive);
    work.MakeDir("target");
    platform::SetProgramFolder(work.Ansi() + "home/");
  }

  std::vector<std::string> RunArgs() const {
    return {"--target", work.PathOf("target/"),   "--members", "--messages", sample_->PathOf("msg/"),
            "--files",  sample_->PathOf("files/")};
  }

  int Cli(std::vector<std::string> args) {
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }
  // A completed run gives 0: the sample lacks an upload on purpose, which a completed
  // run reports with 4.
  int Run(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = RunArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    const int code = Cli(args);
    return code == kExitLeftBehind ? kExitCompleted : code;
  }
  int Undo(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--undo", work.PathOf("target")};
    args.insert(args.end(), extra.begin(), extra.end());
    return Cli(args);
  }

  // The home and target folders: every file with its bytes.
  std::map<std::string, std::string> Tree() const { return TreeSnapshot(work.Native()); }

  // Runs the command line's own program with `args`; its output goes into a pipe that
  // is read only as far as `read_first` bytes before `act` is called with its id.
  int RunProgram(const std::vector<std::string>& args, size_t read_first, const std::function<void(pid_t)>& act,
                 std::string* err_text, std::string* out_text = nullptr) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    const std::string err_path = work.PathOf("err.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipe_fds[1], 1);
      const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err_fd, 2);
      close(pipe_fds[0]);
      std::vector<char*> argv = {const_cast<char*>(ORVANE_CLI)};
      const std::string home = work.PathOf("home/");
      std::vector<std::string> all = {"--home", home};
      all.insert(all.end(), args.begin(), args.end());
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(ORVANE_CLI, argv.data());
      _exit(127);
    }
    close(pipe_fds[1]);
    char buffer[4096];
    size_t got = 0;
    while (got < read_first) {
      const ssize_t n = read(pipe_fds[0], buffer, std::min(sizeof buffer, read_first - got));
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      if (out_text) out_text->append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, read_first) << "the run ended before its output was read that far";
    WaitUntilWritingToAFullPipe(pid);
    act(pid);
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      if (out_text) out_text->append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *err_text = work.Read("err.txt");
    fs::remove(err_path);
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
  }

  static TestSample* small_;
  static TestSample* large_;
  const TestSample* sample_ = nullptr;  // the one this test runs on
  TempDir work;
  FailingDisk disk{platform::CurrentDisk()};  // under the run's journal; fails on request
  platform::ScopedDisk installed{disk};
  std::string out, err;
};
TestSample* UndoRun::small_ = nullptr;
TestSample* UndoRun::large_ = nullptr;

TEST_F(UndoRun, ACompleteRunIsTakenBackWhole) {
  const auto before = Tree();
  ASSERT_EQ(Run(), 0) << err;
  EXPECT_NE(Tree(), before);
  ASSERT_EQ(Cli({"--list-runs", work.PathOf("target")}), 0);
  EXPECT_NE(out.find("run 1  started "), std::string::npos) << out;
  EXPECT_NE(out.find("  steps members,messages,files  finished  journal "), std::string::npos) << out;

  ASSERT_EQ(Undo(), 0) << err;
  EXPECT_EQ(out.rfind("undid run 1 (started ", 0), 0u) << out;
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Undo(), 2);
  EXPECT_EQ(err, "orvane2pellux-cli: no journal in " + work.PathOf("target") + "\n");
}

TEST_F(UndoRun, ARunIntoConvertedDataIsTakenBackToThatData) {
  const auto empty = Tree();
  ASSERT_EQ(Run(), 0) << err;
  const auto converted = Tree();
  ASSERT_EQ(Run({"--again"}), 0) << err;  // appends every board again, copies every file again
  EXPECT_NE(Tree(), converted);

  EXPECT_EQ(Undo({"--run", "1"}), 1);
  EXPECT_NE(err.find("run 1 (started "), std::string::npos) << err;
  EXPECT_NE(err.find(") is not the most recent run in "), std::string::npos) << err;

  ASSERT_EQ(Undo(), 0) << err;
  EXPECT_EQ(WithoutJournal(Tree()), WithoutJournal(converted));  // the first run's journal stays
  ASSERT_EQ(Undo(), 0) << err;
  EXPECT_EQ(Tree(), empty);
}

TEST_F(UndoRun, AFileChangedSinceTheRunStopsTheUndoUntilForced) {
  const auto before = Tree();
  ASSERT_EQ(Run(), 0) << err;
  work.Write("target/User.dat", "changed by someone");
  const auto changed = Tree();
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(err, "orvane2pellux-cli: nothing was undone: files changed since run 1 (started " +
                     err.substr(err.find("(started ") + 9, 19) + "):\n  " + work.PathOf("target/") +
                     "User.dat: its size changed since the run (" +
                     std::to_string(fs::file_size(small_->PathOf("home/IDS.BBS")) / ids::kBaseSize * user::kSize) +
                     " -> 18 bytes)\nUndo anyway with orvane2pellux-cli --undo '" + work.PathOf("target") +
                     "' --force (their changes are lost)\n");
  EXPECT_EQ(Tree(), changed);
  ASSERT_EQ(Undo({"--force"}), 0) << err;
  EXPECT_EQ(Tree(), before);
}

TEST_F(UndoRun, AFailedRunIsTakenBackAndARunOverItRefused) {
  const int64_t start = disk.Count();
  ASSERT_EQ(Run(), 0) << err;
  const int64_t operations = disk.Count() - start;
  ASSERT_EQ(Undo(), 0) << err;
  const auto before = Tree();
  int failed = 0, refused = 0;
  for (int64_t n = 1; n <= operations; n += n < 8 ? 1 : operations / 12 + 1) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations));
    disk.FailAt(n);
    const int code = Run();
    disk.Clear();
    if (code == kExitUsage) {
      // The fault fell on the checks or on the start of the journal: the run is refused
      // and nothing is written but perhaps a probe file or the journal's folder.
      ++refused;
      EXPECT_EQ(WithoutProbes(WithoutJournal(Tree())), before) << err;
      UseSample("small");
      continue;
    }
    if (code == 1) {
      ++failed;
      const std::string target = work.PathOf("target/");
      EXPECT_EQ(Run(), 2);
      EXPECT_NE(err.find("orvane2pellux-cli: the latest run recorded in " + target + ", run 1 (started "),
                std::string::npos)
          << err;
      EXPECT_NE(err.find("), did not complete (failed); a run over it would convert the same data twice.\n"
                         "  take it back first: orvane2pellux-cli --undo '" +
                         work.PathOf("target") + "'\n  or go on anyway:   add --force (its journal is kept)\n"),
                std::string::npos)
          << err;
    }
    ASSERT_EQ(Undo(), 0) << err;
    EXPECT_EQ(Tree(), before);
  }
  EXPECT_GT(failed, 3);
  EXPECT_GT(refused, 0);
}

TEST_F(UndoRun, AProcessEndedAtAnyFileOperationIsTakenBack) {
  const int64_t start = disk.Count();
  ASSERT_EQ(Run(), 0) << err;
  const int64_t operations = disk.Count() - start;
  ASSERT_EQ(Undo(), 0) << err;
  const auto before = Tree();
  int killed = 0;
  for (int64_t n = 1; n <= operations + 1; n += n < 8 ? 1 : operations / 40 + 1) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations));
    const pid_t pid = fork();
    if (pid == 0) {
      disk.ExitAt(n, kKilledCode);
      _exit(Run());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kKilledCode) {
      ++killed;
      const int listed = Cli({"--list-runs", work.PathOf("target")});
      if (listed == 2 && err.find("no journal in ") != std::string::npos) {
        // Ended in the checks or while the journal was being started: nothing else was
        // written (the next run's checks would take a probe file away).
        EXPECT_EQ(WithoutProbes(WithoutJournal(Tree())), before);
        fs::remove_all(work.PathOf("target/.orvane2pellux"));
        for (const char* folder : {"target/", "home/"}) fs::remove(work.PathOf(folder) + ".orvane2pellux-probe");
        continue;
      }
      ASSERT_EQ(listed, 0) << err;
      // Unfinished, or finished when the end fell after the run's last entry: a new run is
      // refused either way (over an unfinished run, or as the same conversion again).
      EXPECT_TRUE(out.find("  unfinished") != std::string::npos ||
                  (n >= operations - 2 && out.find("  finished") != std::string::npos))
          << out;
      EXPECT_EQ(Run(), 2);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_EQ(Undo(), 0) << err;
    EXPECT_EQ(Tree(), before);
  }
  EXPECT_GT(killed, 30);
}

TEST_F(UndoRun, ARunKilledMidChangeInAnyStepIsTakenBackByAPlainUndo) {
  const auto before = Tree();
  int64_t changes = 0;
  {
    KillingDisk counting(platform::CurrentDisk(), 0);
    platform::ScopedDisk installed(counting);
    ASSERT_EQ(Run(), 0) << err;
    changes = counting.Changes();
  }
  ASSERT_EQ(Undo(), 0) << err;
  std::set<std::string> steps_done;  // as --list-runs names the steps ended before the kill
  for (int i = 1; i <= 24; ++i) {
    const int64_t n = changes * i / 25 + i % 3;  // spread over the run, writes torn half-way
    SCOPED_TRACE("change " + std::to_string(n) + " of " + std::to_string(changes));
    const pid_t pid = fork();
    if (pid == 0) {
      KillingDisk killing(platform::CurrentDisk(), n);
      platform::ScopedDisk installed(killing);
      _exit(Run());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), KillingDisk::kKilledCode);
    if (Cli({"--list-runs", work.PathOf("target")}) == 0) {
      const size_t at = out.find("  steps ") + 8;
      steps_done.insert(out.substr(at, out.find(' ', at) - at));
    }
    const int undone = Undo();
    if (undone == 2 && err.find("no journal in ") != std::string::npos) {
      // Killed in the checks, before the journal began: nothing but a probe was written.
      EXPECT_EQ(WithoutProbes(WithoutJournal(Tree())), before);
      fs::remove_all(work.PathOf("target/.orvane2pellux"));
      for (const char* folder : {"target/", "home/"}) fs::remove(work.PathOf(folder) + ".orvane2pellux-probe");
      continue;
    }
    ASSERT_EQ(undone, 0) << err;  // no --force: the half-made change is the run's own
    EXPECT_EQ(Tree(), before);
  }
  EXPECT_EQ(steps_done, (std::set<std::string>{"none", "members", "members,messages"}));
}

TEST_F(UndoRun, CtrlCStopsAfterTheCurrentRecordAndTheRunIsTakenBack) {
  UseSample("large");
  const auto before = Tree();
  const struct {
    const char* name;
    int signal;
    int times;
    int code;
  } kCases[] = {
      {"Ctrl-C", SIGINT, 1, 130},
      {"a termination request", SIGTERM, 1, 143},
      {"Ctrl-C twice: at once", SIGINT, 2, 130},
      {"killed", SIGKILL, 1, 1000 + SIGKILL},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t read_first : {size_t{0}, size_t{40000}}) {
      std::string err_text, out_text;
      const int code = RunProgram(
          RunArgs(), read_first,
          [&c](pid_t pid) {
            for (int i = 0; i < c.times; ++i) {
              kill(pid, c.signal);
              WaitUntilDelivered(pid, c.signal);
            }
          },
          &err_text, &out_text);
      EXPECT_EQ(code, c.code) << err_text;
      // The program is not on PATH: the hint names it by the path it was started by.
      const std::string undo = std::string(ORVANE_CLI) + " --undo '" + work.PathOf("target") + "'\n";
      if (c.times == 1 && c.signal != SIGKILL) {
        const std::string head =
            c.signal == SIGINT ? "orvane2pellux-cli: interrupted after: " : "orvane2pellux-cli: terminated after: ";
        EXPECT_EQ(err_text.rfind(head, 0), 0u) << err_text;
        EXPECT_GT(err_text.find('\n'), head.size() + 3) << err_text;  // the record's log line
        // ... the last line of the log, which stops there.
        const std::string record = err_text.substr(head.size(), err_text.find('\n') - head.size());
        ASSERT_GE(out_text.size(), record.size() + 1);
        EXPECT_EQ(out_text.substr(out_text.size() - record.size() - 1), record + '\n');
        const std::string rest = err_text.substr(err_text.find('\n') + 1);
        EXPECT_EQ(rest.substr(0, rest.find('\n') + 1), "To take the run back: " + undo);
        ASSERT_EQ(Cli({"--list-runs", work.PathOf("target")}), 0);
        EXPECT_NE(out.find("  interrupted  journal "), std::string::npos) << out;
      } else {
        EXPECT_EQ(err_text, "");
      }
      EXPECT_EQ(TargetProblems(work.PathOf("target")), std::vector<std::string>{});
      ASSERT_EQ(Undo(), 0) << err;
      EXPECT_EQ(Tree(), before);
    }
  }
}

}  // namespace

namespace {

TEST_F(UndoRun, ARunGoingOnHoldsItsTargetAgainstAnotherRunAndAnUndo) {
  UseSample("large");
  const auto before = Tree();
  std::string err_text;
  std::string second_run, undo;
  int second_code = 0, undo_code = 0;
  const int code = RunProgram(
      RunArgs(), 0,
      [&](pid_t) {
        second_code = Run();
        second_run = err;
        undo_code = Undo({"--force"});
        undo = err;
      },
      &err_text);
  EXPECT_TRUE(code == 0 || code == kExitLeftBehind) << err_text;
  const std::string busy =
      "orvane2pellux-cli: " + work.PathOf("target/") + " is in use by another run of this program: run 1 (started ";
  EXPECT_EQ(second_code, 2);
  EXPECT_EQ(second_run.rfind(busy, 0), 0u) << second_run;
  EXPECT_NE(second_run.find("), still going. Nothing was changed; try again once it has ended.\n"), std::string::npos)
      << second_run;
  EXPECT_EQ(undo_code, 2);
  EXPECT_EQ(undo.rfind("orvane2pellux-cli: " + work.PathOf("target") + " is in use by another run", 0), 0u) << undo;
  EXPECT_EQ(undo.find("--undo"), std::string::npos) << undo;  // no undo of a run still going is advised
  ASSERT_EQ(Undo(), 0) << err;                                // once it has ended
  EXPECT_EQ(Tree(), before);
}

TEST_F(UndoRun, ADryRunStoppedByCtrlCNamesNoUndo) {
  UseSample("large");
  ASSERT_EQ(Run(), 0) << err;
  const auto converted = Tree();
  std::vector<std::string> args = RunArgs();
  args.push_back("--dry-run");
  args.push_back("--again");
  std::string err_text;
  const int code = RunProgram(
      args, 0,
      [](pid_t pid) {
        kill(pid, SIGINT);
        WaitUntilDelivered(pid, SIGINT);
      },
      &err_text);
  EXPECT_EQ(code, 130);
  EXPECT_EQ(err_text.rfind("orvane2pellux-cli: interrupted after: ", 0), 0u) << err_text;
  EXPECT_EQ(err_text.find("--undo"), std::string::npos) << err_text;
  EXPECT_EQ(Tree(), converted);
}

TEST_F(UndoRun, TheSummaryGivesTheJournalsSizeAndForgetKeepsTheNewest) {
  ASSERT_EQ(Run(), 0) << err;
  ASSERT_EQ(Run({"--again"}), 0) << err;
  const std::string root = work.PathOf("target/.orvane2pellux");
  int64_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) bytes += static_cast<int64_t>(entry.file_size());
  EXPECT_NE(err.find("  journal: " + work.PathOf("target/") + ".orvane2pellux (" + std::to_string(bytes) +
                     " bytes); to take this run back: orvane2pellux-cli --undo '" + work.PathOf("target") + "'\n"),
            std::string::npos)
      << err;
  ASSERT_EQ(Cli({"--forget", work.PathOf("target"), "--keep", "1"}), 0) << err;
  EXPECT_EQ(out.rfind("1 older runs deleted from the journal of " + work.PathOf("target") + "; the newest 1 kept (", 0),
            0u)
      << out;
  ASSERT_EQ(Cli({"--list-runs", work.PathOf("target")}), 0);
  EXPECT_EQ(out.rfind("run 2  started ", 0), 0u) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

}  // namespace
