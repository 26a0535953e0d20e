#pragma once
// A dialog template built in memory for DialogBoxIndirectParamW: the DLGTEMPLATE header
// with its caption and font, then one DLGITEMTEMPLATE for each control, each starting
// on a DWORD boundary as the dialog manager requires. Sizes are in dialog units.
#include <windows.h>

#include <string_view>
#include <vector>

namespace ui::win32 {

class DialogTemplate {
 public:
  // The header. DS_SETFONT is added: the dialog's font follows the caption.
  DialogTemplate(DWORD style, std::wstring_view caption, WORD point_size, std::wstring_view face, short cx, short cy);

  // One control of a predefined class (0x0080 button, 0x0081 edit, 0x0082 static).
  void AddItem(DWORD style, WORD window_class, WORD id, std::wstring_view text, short x, short y, short cx, short cy);

  // Valid until the next AddItem.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void PutDword(DWORD v);
  void PutString(std::wstring_view s);
  void AlignToDword();

  std::vector<WORD> words_;  // new[] memory: aligned for DWORD
  size_t count_at_ = 0;      // where cdit lies
};

}  // namespace ui::win32
