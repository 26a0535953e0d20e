#include "ui/win32/win32_text.h"

#include <windows.h>

#include <vector>

#include "ui/dialog_text.h"

namespace ui::win32 {
namespace {

constexpr UINT kCodePage = 932;

}  // namespace

std::wstring Wide(std::string_view cp932) {
  if (cp932.empty()) return {};
  const int size = static_cast<int>(cp932.size());
  const int length = MultiByteToWideChar(kCodePage, 0, cp932.data(), size, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(kCodePage, 0, cp932.data(), size, wide.data(), length);
  return wide;
}

AnsiString Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int length = WideCharToMultiByte(kCodePage, 0, utf16.data(), size, nullptr, 0, "?", nullptr);
  AnsiString narrow(length, '\0');
  WideCharToMultiByte(kCodePage, 0, utf16.data(), size, narrow.data(), length, "?", nullptr);
  return narrow;
}

std::wstring DialogText(const AnsiString& text) {
  const std::vector<AnsiString> lines = SplitDialogLines(text);
  std::wstring shown = Wide(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) shown += L"\r\n" + Wide(lines[i]);
  return shown;
}

}  // namespace ui::win32
