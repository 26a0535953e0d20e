#include "cli/log_behind.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Texts of all sizes, enough for many batches: each reaches the writer whole and in
// order, the batches end where the writer is told, and Settle leaves nothing behind.
TEST(LogBehindTest, TextsArriveWholeAndInOrderByTheTimeSettleReturns) {
  std::string written, batch;
  int batches = 0;
  std::string expected;
  {
    LogBehind log([&](std::string_view text) { batch.append(text).append("|"); },
                  [&] {
                    written += batch;
                    batch.clear();
                    ++batches;
                  });
    for (int i = 0; i < 5000; ++i) {
      const std::string text = std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
      log.Add(text);
      expected += text + "|";
      if (i == 10) {
        log.Settle();  // other output in between: what came before is out
        EXPECT_EQ(written, expected);
      }
    }
    log.Add("");
    expected += "|";
    log.Settle();
    EXPECT_EQ(written, expected);
    EXPECT_GT(batches, 3);
  }
  EXPECT_EQ(written, expected);
}

// A writer that fails: its exception is raised on the caller's thread at the next
// Settle, once, and the texts after it are still written.
TEST(LogBehindTest, AWritersExceptionIsRaisedByTheNextSettle) {
  std::string written;
  LogBehind log(
      [&](std::string_view text) {
        if (text == "bad") throw std::runtime_error("the log could not be made");
        written.append(text);
      },
      [] {});
  log.Add("bad");
  std::string raised;
  try {
    log.Settle();
  } catch (const std::runtime_error& e) {
    raised = e.what();
  }
  EXPECT_EQ(raised, "the log could not be made");
  log.Add("good");
  log.Settle();
  EXPECT_EQ(written, "good");
}
