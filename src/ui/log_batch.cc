/*
 * Gathers a memo's appends and clearings into one waiting update for the pane. The memo's hooks
 * lead to Schedule, which calls back once per batch, and Take hands the update over and lets the
 * next change schedule again.
 */
#include "ui/log_batch.h"

#include <cstddef>
#include <utility>

namespace ui {

LogBatch::LogBatch(Memo& memo, std::function<void()> schedule)
    : memo_(memo), schedule_(std::move(schedule)), shown_lines_(memo.Lines().size()) {
  memo_.OnAppend = [this](const AnsiString& text) { Append(text); };
  memo_.OnClear = [this] { Clear(); };
}

LogBatch::~LogBatch() {
  // The hooks capture this, so they must not outlive the batch.
  memo_.OnAppend = nullptr;
  memo_.OnClear = nullptr;
}

void LogBatch::Append(const AnsiString& text) {
  if (!memo_.KeepsLines()) AppendSplitLines(text, &lines_);
  Schedule();
}

void LogBatch::Clear() {
  lines_.clear();
  clear_ = true;
  Schedule();
}

void LogBatch::Schedule() {
  if (waiting_) return;
  waiting_ = true;
  if (schedule_) schedule_();
}

LogBatch::Update LogBatch::Take() {
  Update update;
  update.clear = std::exchange(clear_, false);
  // With 3 lines shown, a clearing and 2 appends, both new lines are taken and break_first stays
  // false.
  if (update.clear) shown_lines_ = 0;
  update.break_first = shown_lines_ > 0;
  if (memo_.KeepsLines()) {
    const std::vector<AnsiString>& lines = memo_.Lines();
    if (shown_lines_ < lines.size())
      update.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(shown_lines_), lines.end());
    shown_lines_ = lines.size();
  } else {
    shown_lines_ += lines_.size();
    update.lines = std::exchange(lines_, {});
  }
  waiting_ = false;
  return update;
}

}  // namespace ui
