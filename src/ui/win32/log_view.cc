#include "ui/win32/log_view.h"

#include <string>

#include "ui/win32/win32_text.h"

namespace ui::win32 {
namespace {

constexpr UINT kFlushMs = 16;

}  // namespace

LogView::LogView(Memo& memo, HWND edit, HWND timer_window, UINT_PTR timer_id)
    : memo_(memo), edit_(edit), timer_window_(timer_window), timer_id_(timer_id) {
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);  // the largest the control takes
  std::wstring text;
  for (const AnsiString& line : memo.Lines()) {
    if (shown_lines_++ > 0) text += L"\r\n";
    text += Wide(line);
  }
  SetWindowTextW(edit_, text.c_str());
  memo_.OnAppend = [this](const AnsiString& line) { Append(line); };
  memo_.OnClear = [this] { Clear(); };
}

LogView::~LogView() {
  memo_.OnAppend = nullptr;
  memo_.OnClear = nullptr;
  if (timer_set_) KillTimer(timer_window_, timer_id_);
}

void LogView::Append(const AnsiString& text) {
  for (AnsiString& line : SplitLines(text)) pending_.push_back(std::move(line));
  Schedule();
}

void LogView::Clear() {
  pending_.clear();
  clear_pending_ = true;
  Schedule();
}

void LogView::Schedule() {
  if (timer_set_) return;
  timer_set_ = SetTimer(timer_window_, timer_id_, kFlushMs, nullptr) != 0;
}

void LogView::Flush() {
  if (timer_set_) {
    KillTimer(timer_window_, timer_id_);
    timer_set_ = false;
  }
  if (clear_pending_) {
    SetWindowTextW(edit_, L"");
    shown_lines_ = 0;
    clear_pending_ = false;
  }
  if (pending_.empty()) return;
  std::wstring batch;
  for (const AnsiString& line : pending_) {
    if (shown_lines_++ > 0) batch += L"\r\n";
    batch += Wide(line);
  }
  pending_.clear();
  // The edit keeps its text's length, so going to the end costs the same at any size.
  const LRESULT end = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(edit_, EM_SETSEL, end, end);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(batch.c_str()));
  SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

}  // namespace ui::win32
