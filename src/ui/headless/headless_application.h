#pragma once
// An application object without a screen, for the tests and the command line. Its
// dialogs are answered by a policy the caller sets and are recorded with their answers;
// the error boxes are recorded too. Hooks let the caller print each dialog as it comes
// and act when the run lets events be processed.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ansi_string.h"
#include "ui/application.h"
#include "ui/controls.h"

namespace ui {

enum class DialogKind { kRetryError, kInformation };

struct ShownDialog {
  DialogKind kind;
  AnsiString text;
  DialogResult answer;
};

class HeadlessApplication : public Application {
 public:
  // Runs OnProcessMessages, if set.
  void ProcessMessages() override;
  // Answered by the retry policy (Retry unless SetRetryAnswer said otherwise); once a
  // close was requested, kCancelled.
  DialogResult ShowRetryError(const AnsiString& text) override;
  // Answered OK; once a close was requested, kCancelled.
  DialogResult ShowInformation(const AnsiString& text) override;
  void ShowErrorBox(const AnsiString& text) override;
  bool CloseRequested() const override { return close_requested_; }

  // How the folder-failure dialog is answered: kRetry, or kCancelled for its close box.
  void SetRetryAnswer(DialogResult answer) { retry_answer_ = answer; }
  // What the window's close box does while a run goes on.
  void RequestClose() { close_requested_ = true; }

  const std::vector<ShownDialog>& Dialogs() const { return dialogs_; }
  const std::vector<AnsiString>& ErrorBoxes() const { return error_boxes_; }
  int64_t ProcessedCount() const { return processed_; }

  // Called with each dialog once its answer is known, and with each error box text.
  std::function<void(const ShownDialog&)> OnDialog;
  std::function<void(const AnsiString&)> OnErrorBox;
  std::function<void()> OnProcessMessages;

 private:
  DialogResult Record(DialogKind kind, const AnsiString& text, DialogResult answer);

  DialogResult retry_answer_ = DialogResult::kRetry;
  bool close_requested_ = false;
  int64_t processed_ = 0;
  std::vector<ShownDialog> dialogs_;
  std::vector<AnsiString> error_boxes_;
};

// Makes the memo hand each appended text to sink and keep no lines of its own.
void StreamMemo(Memo& memo, std::function<void(const AnsiString&)> sink);

}  // namespace ui
