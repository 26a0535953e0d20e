// An undo ended abruptly at each change it makes (a deletion, a cut, a rename back, a
// write of old bytes torn half-way, its own mark, the removal of the run's folder),
// then started again: it completes, and the folders are exactly as before the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "disk_layers/journal_fixture.h"
#include "platform/file_services.h"
#include "support/killing_disk.h"

namespace {

using namespace journal_test;

TEST_F(Journal, AnUndoStoppedAtAnyChangeCompletesWhenStartedAgain) {
  const auto before = Tree();
  auto changes = [&] {
    CreateWith(target + "table.dat", "a new table, longer than the old");
    Append(target + "log.txt", "appended");
    WriteAt(target + "sub/idx", 100, "rewritten");
    ASSERT_TRUE(DeleteFile(target + "stale.txt"));
    ASSERT_TRUE(CreateDir(target + "File\\"));
    ASSERT_TRUE(CopyFileNoOverwrite(dir.Ansi() + "upload.bin", target + "File\\A.BIN"));
    Append(dir.Ansi() + "home/note.txt", "a note\r\n");
  };
  Run([&] { Append(target + "log.txt", "earlier run"); });  // the undo notes how it leaves this run's files
  const auto after_first = TreeWithoutJournal();
  int killed = 0;
  for (int64_t n = 1;; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    Run(changes, n % 2 ? Outcome::kFinished : Outcome::kNone);
    const pid_t pid = fork();
    if (pid == 0) {
      KillingDisk killing(NativeDisk(), n);
      _exit(UndoRun(killing, target, 0, false, kNoteNames).status == UndoResult::Status::kUndone ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(TreeWithoutJournal(), after_first);
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), KillingDisk::kKilledCode);
    ++killed;
    const UndoResult again = UndoRun(NativeDisk(), target, 0, false, kNoteNames);
    EXPECT_EQ(again.status, UndoResult::Status::kUndone);
    EXPECT_EQ(again.problems, Problems{});
    EXPECT_EQ(again.run.sequence, 2);
    ASSERT_EQ(TreeWithoutJournal(), after_first);
  }
  EXPECT_GT(killed, 12);
  ASSERT_EQ(UndoRun(NativeDisk(), target, 0, false, kNoteNames).status, UndoResult::Status::kUndone);
  EXPECT_EQ(Tree(), before);
}

}  // namespace
