#include "ui/win32/code_page_edit.h"

#include <commctrl.h>

#include "platform/codepage.h"
#include "platform/win32/wide.h"

namespace ui::win32 {
namespace {

constexpr UINT_PTR kGuardId = 932;
constexpr wchar_t kPendingSurrogate[] = L"OrvanePendingSurrogate";

bool Held(std::wstring_view character) {
  const int size = static_cast<int>(character.size());
  std::string utf8(static_cast<size_t>(size) * 4, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, character.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, nullptr);
  utf8.resize(n > 0 ? n : 0);
  return platform::Utf8ToCp932(utf8).has_value();
}

void Refuse(HWND edit, const std::wstring& refused) {
  MessageBeep(MB_OK);
  const std::wstring note = RefusalNote(refused);
  EDITBALLOONTIP balloon{};
  balloon.cbStruct = sizeof balloon;
  balloon.pszTitle = L"";
  balloon.pszText = note.c_str();
  balloon.ttiIcon = TTI_NONE;
  SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&balloon));
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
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
        const auto high = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(RemovePropW(edit, kPendingSurrogate)));
        Refuse(edit, std::wstring{high, c});
        return 0;
      }
      // Control keys (backspace, Ctrl+letters) pass.
      if (c >= 0x20 && c != 0x7F && !Held({&c, 1})) {
        Refuse(edit, std::wstring(1, c));
        return 0;
      }
      break;
    }
    case WM_PASTE:
      if (const std::wstring refused = FirstUnheld(ClipboardText(edit)); !refused.empty()) {
        Refuse(edit, refused);
        return 0;
      }
      break;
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

void GuardCodePage(HWND edit) { SetWindowSubclass(edit, GuardProc, kGuardId, 0); }

std::wstring FirstUnheld(const std::wstring& text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
    const std::wstring_view character(text.data() + i, length);
    if (text[i] != L'\r' && text[i] != L'\n' && !Held(character)) return std::wstring(character);
    i += length;
  }
  return {};
}

std::wstring RefusalNote(const std::wstring& refused) {
  return L"「" + refused + L"」はShift_JISにない文字のため入力できません。";
}

}  // namespace ui::win32
