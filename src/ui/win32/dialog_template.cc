#include "ui/win32/dialog_template.h"

namespace ui::win32 {

// Both headers are runs of WORDs (DLGTEMPLATE and DLGITEMTEMPLATE are packed to 2 bytes):
// style and extended style as two DWORDs, then the count or id and the four coordinates.
DialogTemplate::DialogTemplate(DWORD style, std::wstring_view caption, WORD point_size, std::wstring_view face,
                               short cx, short cy) {
  PutDword(style | DS_SETFONT);
  PutDword(0);  // extended style
  count_at_ = words_.size();
  words_.push_back(0);  // cdit, counted by AddItem
  words_.push_back(0);  // x and y: DS_CENTER places it
  words_.push_back(0);
  words_.push_back(static_cast<WORD>(cx));
  words_.push_back(static_cast<WORD>(cy));
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the predefined dialog class
  PutString(caption);
  words_.push_back(point_size);
  PutString(face);
}

void DialogTemplate::AddItem(DWORD style, WORD window_class, WORD id, std::wstring_view text, short x, short y,
                             short cx, short cy) {
  AlignToDword();
  PutDword(style | WS_CHILD | WS_VISIBLE);
  PutDword(0);  // extended style
  for (const short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
  words_.push_back(id);
  words_.push_back(0xFFFF);  // the class as an atom
  words_.push_back(window_class);
  PutString(text);
  words_.push_back(0);  // no creation data
  ++words_[count_at_];
}

void DialogTemplate::PutDword(DWORD v) {
  words_.push_back(LOWORD(v));
  words_.push_back(HIWORD(v));
}

void DialogTemplate::PutString(std::wstring_view s) {
  for (const wchar_t c : s) words_.push_back(static_cast<WORD>(c));
  words_.push_back(0);
}

void DialogTemplate::AlignToDword() {
  if (words_.size() % 2 != 0) words_.push_back(0);
}

}  // namespace ui::win32
