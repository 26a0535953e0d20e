#pragma once
// Owners of the Win32 objects the window takes: each releases its object when it goes,
// so an early return or a failure in between leaks nothing.
#include <windows.h>

#include <memory>
#include <type_traits>

namespace ui::win32 {

struct WindowCloser {
  void operator()(HWND window) const { DestroyWindow(window); }
};
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace ui::win32
