#pragma once
// The log pane on a read-only multi-line EDIT. Appended lines wait in a batch that is
// shown at most about 60 times a second (a timer of the window), before a dialog opens
// and when a click has returned: one EM_REPLACESEL at the end of the text per batch,
// so a run's speed does not hang on the pane. The newest line stays in view.
#include <windows.h>

#include <vector>

#include "platform/ansi_string.h"
#include "ui/controls.h"

namespace ui::win32 {

class LogView {
 public:
  // Shows memo's lines in edit and follows its appends and clearings. timer_window
  // receives WM_TIMER with timer_id when a batch is due and calls Flush.
  LogView(Memo& memo, HWND edit, HWND timer_window, UINT_PTR timer_id);
  ~LogView();
  LogView(const LogView&) = delete;
  LogView& operator=(const LogView&) = delete;

  // Shows the lines appended and the clearing done since the last flush.
  void Flush();
  HWND Edit() const { return edit_; }

 private:
  void Append(const AnsiString& text);
  void Clear();
  void Schedule();

  Memo& memo_;
  HWND edit_;
  HWND timer_window_;
  UINT_PTR timer_id_;
  bool timer_set_ = false;
  std::vector<AnsiString> pending_;
  bool clear_pending_ = false;
  size_t shown_lines_ = 0;
};

}  // namespace ui::win32
