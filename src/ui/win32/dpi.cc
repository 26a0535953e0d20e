/*
 * Finds a DPI through a chain of fallbacks: the window's own, then its monitor's, then the screen
 * device context's, then kDesignDpi. Each optional system function is looked up once, on first
 * use, and its pointer is kept in a static. The metric and frame helpers take the DPI from their
 * caller and turn to the older calls where the newer ones are absent.
 */
#include "ui/win32/dpi.h"

#include "ui/dpi_scale.h"

namespace ui::win32 {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// Gives null when user32 has no function of that name, so callers test the pointer first.
template <typename Fn>
Fn User32(const char* name) {
  // user32 is loaded in every program with a window; the name is looked up, not imported.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kDesignDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// Windows 8.1 tells a monitor's DPI through shcore.dll, which Windows 7 lacks.
int MonitorDpi(HMONITOR monitor) {
  // The library stays loaded, since the kept pointer leads into it.
  static const auto get = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (get && monitor && get(monitor, kEffectiveDpi, &x, &y) == S_OK && x > 0) return static_cast<int>(x);
  return SystemDpi();
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto get = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (get) {
    // A result of 0 means an invalid window; the monitor is asked instead.
    if (const UINT dpi = get(window); dpi > 0) return static_cast<int>(dpi);
  }
  return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

int DpiAt(POINT point) { return MonitorDpi(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY)); }

// Without the newer call the metric is scaled and rounded: 17 pixels at a system DPI of 96 become
// 26 at 144.
int SystemMetric(int index, int dpi) {
  static const auto get = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  if (get) return get(index, static_cast<UINT>(dpi));
  // The system's metrics are at the system DPI.
  return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

void AdjustWindowRectAt(RECT* rect, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (adjust && adjust(rect, style, FALSE, ex_style, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(rect, style, FALSE, ex_style);
}

}  // namespace ui::win32
