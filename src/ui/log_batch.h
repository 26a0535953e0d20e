#pragma once
// The log pane's batching, the same for every toolkit: appended lines wait in a batch
// that the window shows at most about 20 times a second (a timer of the toolkit), before
// a dialog opens and when a click has returned, appended at the end of the pane in one
// step, so that a run's speed does not hang on the pane and each append costs the same
// however long the log is.
#include <chrono>
#include <functional>
#include <vector>

#include "platform/ansi_string.h"
#include "ui/controls.h"

namespace ui {

// How long a batch waits at most before it is shown: often enough for the eye, and
// seldom enough that laying out the pane costs a run little (at 60 times a second it
// took about a tenth of a message run).
inline constexpr std::chrono::milliseconds kLogBatchInterval{50};

class LogBatch {
 public:
  // What the pane is to do at a flush: empty itself first when clear is set, then add
  // lines as new lines at its end; when break_first is set, the pane shows lines already
  // and a line break goes before the first.
  struct Update {
    bool clear = false;
    bool break_first = false;
    std::vector<AnsiString> lines;
    bool Empty() const { return !clear && lines.empty(); }
  };

  // Follows memo's appends and clearings from now on; the pane shows memo's lines as they
  // are. schedule is called when a batch starts to wait: the back end starts its timer
  // and calls Take when it fires.
  LogBatch(Memo& memo, std::function<void()> schedule);
  ~LogBatch();
  LogBatch(const LogBatch&) = delete;
  LogBatch& operator=(const LogBatch&) = delete;

  // The lines the pane shows when it starts.
  const std::vector<AnsiString>& StartLines() const { return memo_.Lines(); }
  // What waits; the batch is empty afterwards and the next append schedules anew.
  Update Take();
  bool Waiting() const { return waiting_; }

 private:
  void Append(const AnsiString& text);
  void Clear();
  void Schedule();

  Memo& memo_;
  std::function<void()> schedule_;
  bool waiting_ = false;
  bool clear_ = false;
  // The lines waiting, when the memo keeps none; a memo that keeps its lines is read at
  // Take, so that lines a clearing drops before the pane shows them are never copied.
  std::vector<AnsiString> lines_;
  size_t shown_lines_ = 0;  // lines the pane shows since it was last emptied
};

}  // namespace ui
