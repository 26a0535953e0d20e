/*
 * Checks that an injected fault fails just the chosen file operation, counted from the call that
 * sets it, and that later operations work again.
 */
#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/record_file.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

using namespace platform;

TEST(FaultInjection, TheNthOperationFailsWithAnInputOutputError) {
  TempDir dir;
  RecordFile f;
  f.Create(dir.Ansi() + "a.dat", 1);
  FailFileOperationAt(2);
  f.Write("x", 1);  // operation 1
  try {
    f.Write("y", 1);  // operation 2
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_EQ(e.Message(), dir.Native() + "a.dat: " + os_text::kIo);
  }
  f.Write("z", 1);  // the fault falls once
  f.Close();
  EXPECT_EQ(dir.Read("a.dat"), "xz");
  FailFileOperationAt(1);
  // Making a folder counts as an operation too; its fault comes back as false and leaves no folder
  // behind.
  EXPECT_FALSE(CreateDir(dir.Ansi() + "sub"));
  EXPECT_TRUE(CreateDir(dir.Ansi() + "sub"));
}
