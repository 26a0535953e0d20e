// Whole runs of the command line over the sample data with faults: a file operation
// failing at many points of the run, targets that cannot be written. Whatever happens,
// the source stays as it was and every target file stays consistent up to its last
// whole entry.
#include <gtest/gtest.h>

#include "faults/fault_run.h"
#include "support/os_texts.h"

namespace {

TEST_F(FaultRun, AFailingFileOperationAnywhereLeavesConsistentStores) {
  const int64_t start = disk.Count();
  ASSERT_TRUE(Completed(Run())) << err;
  const int64_t operations = disk.Count() - start;
  ASSERT_GT(operations, 100);

  int errors = 0;
  for (int64_t n = 1; n <= operations; n += operations / 60 + 1) {
    SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(operations));
    fs::remove_all(work.PathOf("target"));
    work.MakeDir("target");
    disk.FailAt(n);
    const int code = Run();
    disk.Clear();
    // A failed open of a source file is a skipped board, a failed copy a flagged entry,
    // a failed folder the dialog: the run may still complete. Anything else ends it with
    // the error that names the file.
    if (code == kExitUsage) {
      // The fault fell on a check or on the journal's start: refused, nothing written.
      EXPECT_NE(err.find(std::string(": ") + os_text::kIo), std::string::npos) << err;
      EXPECT_NE(err.find("nothing was written"), std::string::npos) << err;
      EXPECT_TRUE(fs::is_empty(work.PathOf("target")));
    } else if (code == 1) {
      ++errors;
      // A board folder that failed to be made (the dialog, answered Retry, goes on) ends
      // the run at the first file the board puts in it.
      const bool folder_failed = out.find("の作成に失敗しました。") != std::string::npos;
      if (folder_failed) {
        EXPECT_NE(err.find(std::string(": ") + os_text::kNoPath + "\n"), std::string::npos) << err;
      } else {
        EXPECT_NE(err.find(std::string(": ") + os_text::kIo + "\n"), std::string::npos) << err;
      }
      EXPECT_EQ(out.find("変換作業を終了しました。"), std::string::npos);
    } else {
      EXPECT_TRUE(Completed(code)) << err;
    }
    ExpectConsistent(work.PathOf("target"));
  }
  EXPECT_GT(errors, 10);
  ExpectSourceUntouched();
}

TEST_F(FaultRun, TargetsThatCannotBeWrittenAreNamed) {
  // The target folder is a file.
  work.Write("plain", "not a folder");
  EXPECT_EQ(Run({"--target", work.PathOf("plain/")}), 2);
  EXPECT_EQ(err, "orvane2pellux-cli: --target " + work.PathOf("plain/") + ": not a folder\nnothing was written.\n");
  // Without the checks the journal cannot be started there; without it either, the
  // run meets the folder at its first write.
  EXPECT_EQ(Run({"--target", work.PathOf("plain/"), "--no-checks"}), 2);
  EXPECT_EQ(err, "orvane2pellux-cli: no journal can be kept in " + work.PathOf("plain/") + ": " + work.PathOf("plain") +
                     ": " + os_text::kNotFolder +
                     "\nnothing was written. Without a journal (the run cannot be undone): add --no-journal\n");
  EXPECT_EQ(Run({"--target", work.PathOf("plain/"), "--no-checks", "--no-journal"}), 1);
  EXPECT_EQ(ErrFirstLine(), work.Native() + "plain/User.dat: " + os_text::kNotFolder + "\n");
  // A read-only member file in the target (write bits clear): the checks name it, and
  // without them the run stops at it.
  work.Write("target/User.dat", "old");
  work.SetReadOnly("target/User.dat");
  const std::string kNoWrite = ": the run writes to it, but it cannot be opened for writing (";
  const std::string user = work.Native() + "target/User.dat";
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(ErrFirstLine(), "orvane2pellux-cli: " + user + kNoWrite + user + ": " + os_text::kDenied + ")\n");
  EXPECT_EQ(Run({"--no-checks"}), 1);
  EXPECT_EQ(ErrFirstLine(), user + ": " + os_text::kDenied + "\n");
  EXPECT_EQ(work.Read("target/User.dat"), "old");
  // A read-only message index: the same. Each run goes on over the failed one before it.
  work.SetReadOnly("target/User.dat", false);
  ASSERT_TRUE(Completed(Run({"--force"}))) << err;
  const std::string idx = "target/MES/MES01.IDX";
  ASSERT_TRUE(work.Exists(idx));
  const std::string kept = work.Read(idx);
  work.SetReadOnly(idx);
  const std::string mes01 = work.Native() + "target/MES\\MES01.IDX";
  EXPECT_EQ(Run({"--again"}), 2);
  EXPECT_EQ(ErrFirstLine(), "orvane2pellux-cli: " + mes01 + kNoWrite + mes01 + ": " + os_text::kDenied + ")\n");
  EXPECT_EQ(Run({"--again", "--no-checks"}), 1);
  EXPECT_EQ(ErrFirstLine(), mes01 + ": " + os_text::kDenied + "\n");
  EXPECT_EQ(work.Read(idx), kept);
  ExpectSourceUntouched();
}

}  // namespace
