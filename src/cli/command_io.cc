/*
 * Builds the two guarded writers, out and err, which settle the log and clear the progress line
 * before passing text to their raw sinks.
 */
#include "cli/command_io.h"

#include <utility>

CommandIo::CommandIo(TextSink out_raw_sink, TextSink err_raw_sink, ProgressTerminal progress_terminal,
                     std::optional<bool> progress)
    : out([this](std::string_view text) {
        if (log_behind) log_behind->Settle();
        if (progress_ && terminal.out) progress_->Clear();
        out_raw(text);
      }),
      err([this](std::string_view text) {
        if (log_behind) log_behind->Settle();
        if (progress_) progress_->Clear();
        err_raw(text);
      }),
      out_raw(std::move(out_raw_sink)),
      err_raw(std::move(err_raw_sink)),
      terminal(std::move(progress_terminal)) {
  // Done in the body, once err_raw and terminal are initialized, because the line takes both;
  // without an explicit choice, terminal.err decides.
  if (progress.value_or(terminal.err)) progress_.emplace(err_raw, terminal.columns);
}
