/*
 * Answers dialogs without a screen, storing each dialog and error box before its hook runs.
 */
#include "ui/headless/headless_application.h"

namespace ui {

void HeadlessApplication::ProcessMessages() {
  ++processed_;
  if (OnProcessMessages) OnProcessMessages();
}

DialogResult HeadlessApplication::Record(DialogKind kind, const AnsiString& text, DialogResult answer) {
  // Replaced before recording, so the record, the hook and the caller get the same answer.
  if (close_requested_) answer = DialogResult::kCancelled;
  dialogs_.push_back({kind, text, answer});
  if (OnDialog) OnDialog(dialogs_.back());
  return answer;
}

DialogResult HeadlessApplication::ShowRetryError(const AnsiString& text) {
  return Record(DialogKind::kRetryError, text, retry_answer_);
}

DialogResult HeadlessApplication::ShowInformation(const AnsiString& text) {
  return Record(DialogKind::kInformation, text, DialogResult::kOk);
}

void HeadlessApplication::ShowErrorBox(const AnsiString& text) {
  error_boxes_.push_back(text);
  if (OnErrorBox) OnErrorBox(text);
}

void StreamMemo(Memo& memo, std::function<void(const AnsiString&)> sink) {
  // Dropped before Clear so that an earlier listener does not hear of this clearing; the sink is
  // set last and gets only later appends.
  memo.OnClear = nullptr;
  memo.Clear();
  memo.SetKeepLines(false);
  memo.OnAppend = std::move(sink);
}

}  // namespace ui
