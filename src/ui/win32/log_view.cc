/*
 * Shows a memo's lines in an edit control, adding new ones in batches. The batch's callback starts
 * a timer on the owning window, whose WM_TIMER leads to Flush; that stops the timer, takes the
 * pending update and appends it as one string.
 */
#include "ui/win32/log_view.h"

#include <string>

#include "ui/win32/win32_text.h"

namespace ui::win32 {

LogView::LogView(Memo& memo, HWND edit, HWND timer_window, UINT_PTR timer_id)
    : edit_(edit), timer_window_(timer_window), timer_id_(timer_id), batch_(memo, [this] {
        timer_set_ = SetTimer(timer_window_, timer_id_, static_cast<UINT>(kLogBatchInterval.count()), nullptr) != 0;
      }) {
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);  // the largest the control takes
  std::wstring text;
  for (const AnsiString& line : batch_.StartLines()) {
    if (&line != &batch_.StartLines().front()) text += L"\r\n";
    text += Wide(line);
  }
  SetWindowTextW(edit_, text.c_str());
}

LogView::~LogView() {
  if (timer_set_) KillTimer(timer_window_, timer_id_);
}

void LogView::Flush() {
  if (timer_set_) {
    KillTimer(timer_window_, timer_id_);
    timer_set_ = false;
  }
  const LogBatch::Update update = batch_.Take();
  if (update.clear) SetWindowTextW(edit_, L"");
  if (update.lines.empty()) return;
  std::wstring batch;
  for (const AnsiString& line : update.lines) {
    // For lines a and b this gives a, break, b; break_first puts another break before a.
    if (update.break_first || &line != &update.lines.front()) batch += L"\r\n";
    batch += Wide(line);
  }
  // The edit keeps its text's length, so going to the end costs the same at any size.
  const LRESULT end = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
  // The empty selection at the end makes EM_REPLACESEL insert there and overwrite nothing.
  SendMessageW(edit_, EM_SETSEL, end, end);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(batch.c_str()));
  SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

}  // namespace ui::win32
