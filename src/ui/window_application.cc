/*
 * Keeps the state that decides whether a click runs, a dialog shows or the program ends. Clicks
 * enter through Dispatch, which counts them in running_; CloseBox during a click only sets
 * close_requested_, and the outermost Dispatch then calls End.
 */
#include "ui/window_application.h"

namespace ui {

DialogResult WindowApplication::ShowRetryError(const AnsiString& text) {
  FlushLog();
  if (close_requested_) return DialogResult::kCancelled;
  return AskRetry(text) ? DialogResult::kRetry : DialogResult::kCancelled;
}

DialogResult WindowApplication::ShowInformation(const AnsiString& text) {
  FlushLog();
  if (close_requested_) return DialogResult::kCancelled;
  ShowInformationBox(text);
  return DialogResult::kOk;
}

void WindowApplication::ShowErrorBox(const AnsiString& text) {
  FlushLog();
  if (ended_) return;
  ShowErrorMessage(text);
}

void WindowApplication::Dispatch(const std::function<void()>& click) {
  if (ended_) return;
  ++running_;
  try {
    click();
  } catch (const ProgramTerminated& end) {
    --running_;
    End(end.exit_code);
    return;
  }
  --running_;
  FlushLog();
  // A click started while another runs leaves running_ above 0, so the end waits for the outer
  // one.
  if (running_ == 0 && close_requested_) End(0);
}

void WindowApplication::Pressed(Clickable& control) {
  if (control.kind() == Kind::kCheckBox)
    Dispatch([this, &control] { ClickCheckBox(static_cast<CheckBox&>(control)); });
  else
    Dispatch([this, &control] { Click(control); });
}

bool WindowApplication::CloseBox() {
  if (Running()) {
    close_requested_ = true;
    return false;
  }
  End(0);
  return true;
}

void WindowApplication::End(int exit_code) {
  ended_ = exit_code;
  HideWindow();
  if (in_loop_) QuitLoop(exit_code);
}

int WindowApplication::Exec() {
  if (ended_) return *ended_;
  in_loop_ = true;
  const int code = RunLoop();
  in_loop_ = false;
  // End's code wins over the loop's own; if End came before Exec, the loop is never entered.
  return ended_.value_or(code);
}

}  // namespace ui
