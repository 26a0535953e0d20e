/*
 * Subclasses an EDIT control so that typed characters and pastes are looked at before the control
 * gets them. To refuse one, GuardProc returns 0 without calling DefSubclassProc, and the control's
 * text stays as it is; other messages are passed on.
 */
#include "ui/win32/code_page_edit.h"

#include <commctrl.h>

#include <string>

#include "ui/code_page_rule.h"
#include "ui/utf.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {
namespace {

constexpr UINT_PTR kGuardId = 932;
constexpr wchar_t kPendingSurrogate[] = L"OrvanePendingSurrogate";

void Refuse(HWND edit, char32_t refused) {
  MessageBeep(MB_OK);
  const std::wstring note = FromUtf8(RefusalNote(refused));
  EDITBALLOONTIP balloon{};
  balloon.cbStruct = sizeof balloon;
  balloon.pszTitle = L"";
  // Only a pointer is handed over, so note must live until SendMessageW returns.
  balloon.pszText = note.c_str();
  balloon.ttiIcon = TTI_NONE;
  SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&balloon));
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied while the memory is locked; the handle belongs to the clipboard and is not freed
      // here.
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

LRESULT CALLBACK GuardProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_CHAR: {
      const auto c = static_cast<wchar_t>(wparam);
      // A character beyond the basic plane comes as two surrogates, and is never in the
      // code page: the first waits for the second to name the whole character.
      if (IS_HIGH_SURROGATE(c)) {
        SetPropW(edit, kPendingSurrogate, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(c)));
        return 0;
      }
      if (IS_LOW_SURROGATE(c)) {
        // RemovePropW returns the stored half and clears it at once, so it cannot pair with a
        // later character.
        const auto high = static_cast<char16_t>(reinterpret_cast<UINT_PTR>(RemovePropW(edit, kPendingSurrogate)));
        const char16_t pair[] = {high, static_cast<char16_t>(c)};
        Refuse(edit, Utf32(std::u16string_view(pair, 2)).front());
        return 0;
      }
      if (RefusedKey(c)) {
        Refuse(edit, c);
        return 0;
      }
      break;
    }
    case WM_PASTE: {
      const std::wstring pasted = ClipboardText(edit);
      if (const auto refused = FirstUnheld(
              Utf32(std::u16string_view(reinterpret_cast<const char16_t*>(pasted.data()), pasted.size())))) {
        Refuse(edit, *refused);
        return 0;
      }
      break;
    }
    // The last message a window gets: the property and the subclass are removed here, and the
    // message still goes on for the control's own cleanup.
    case WM_NCDESTROY:
      RemovePropW(edit, kPendingSurrogate);
      RemoveWindowSubclass(edit, GuardProc, kGuardId);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

// A second call on the same control adds no second guard, since procedure and id together identify
// a subclass.
void GuardCodePage(HWND edit) { SetWindowSubclass(edit, GuardProc, kGuardId, 0); }

}  // namespace ui::win32
