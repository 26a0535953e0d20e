#pragma once
// Where a command of the command line writes: out (the log, listings) and err
// (complaints, summaries, errors). Each text first waits for the log lines a second
// thread is still writing and takes the progress line off the terminal, so that nothing
// mixes with it.
#include <functional>
#include <optional>
#include <string_view>

#include "cli/log_behind.h"
#include "cli/progress_line.h"

using TextSink = std::function<void(std::string_view)>;

// Where a progress line can be shown: whether stderr and stdout are terminals, and the
// terminal's width.
struct ProgressTerminal {
  bool err = false;
  bool out = false;
  std::function<int()> columns;
};

class CommandIo {
 public:
  // The progress line is shown when `progress` says so, else when stderr is a terminal.
  CommandIo(TextSink out_raw, TextSink err_raw, ProgressTerminal terminal, std::optional<bool> progress);
  CommandIo(const CommandIo&) = delete;
  CommandIo& operator=(const CommandIo&) = delete;

  const TextSink out;  // settles the log, then clears the line when stdout shares the terminal
  const TextSink err;  // settles the log, then clears the line
  // Out and err as given, for the log thread's own writes.
  const TextSink out_raw, err_raw;
  const ProgressTerminal terminal;

  // The progress line; null when none is shown.
  ProgressLine* Progress() { return progress_ ? &*progress_ : nullptr; }
  // The log lines written behind by a second thread while a run goes on; the run sets
  // and ends it.
  std::optional<LogBehind> log_behind;

 private:
  std::optional<ProgressLine> progress_;
};
