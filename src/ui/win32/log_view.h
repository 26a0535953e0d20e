#pragma once
// The log pane on a read-only multi-line EDIT, shown in the shared batches of
// ui/log_batch.h: one EM_REPLACESEL at the end of the text per batch. The newest line
// stays in view.
#include <windows.h>

#include "ui/controls.h"
#include "ui/log_batch.h"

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
  HWND edit_;
  HWND timer_window_;
  UINT_PTR timer_id_;
  bool timer_set_ = false;
  LogBatch batch_;
};

}  // namespace ui::win32
