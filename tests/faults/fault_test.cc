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
    if (code == 1) {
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
  EXPECT_EQ(Run({"--target", work.PathOf("plain/"), "--no-checks"}), 1);
  const std::string notice = "orvane2pellux-cli: no journal is kept, this run cannot be undone: " + work.Native() +
                           "plain/.orvane2pellux: " + os_text::kNotFolder + "\n" + work.Native() + "plain/User.dat: " +
                           os_text::kNotFolder + "\n";
  EXPECT_EQ(err.substr(0, notice.size()), notice);
  // A read-only member file in the target (write bits clear).
  work.Write("target/User.dat", "old");
  work.SetReadOnly("target/User.dat");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ErrFirstLine(), work.Native() + "target/User.dat: " + os_text::kDenied + "\n");
  EXPECT_EQ(work.Read("target/User.dat"), "old");
  // A read-only message index: the run stops at it. Each run goes on over the failed
  // one before it.
  work.SetReadOnly("target/User.dat", false);
  ASSERT_TRUE(Completed(Run({"--force"}))) << err;
  const std::string idx = "target/MES/MES01.IDX";
  ASSERT_TRUE(work.Exists(idx));
  const std::string kept = work.Read(idx);
  work.SetReadOnly(idx);
  EXPECT_EQ(Run({"--force"}), 1);
  EXPECT_EQ(ErrFirstLine(), work.Native() + "target/MES\\MES01.IDX: " + os_text::kDenied + "\n");
  EXPECT_EQ(work.Read(idx), kept);
  ExpectSourceUntouched();
}

}  // namespace
