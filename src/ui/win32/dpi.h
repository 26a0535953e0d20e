#pragma once
// The screen's dots per inch, on every Windows from 7 to 11. The manifest makes the
// programs per-monitor aware (version 2 where the system has it); the functions that
// tell a window's or a monitor's own DPI are newer than Windows 7 and are looked up at
// run time, falling back to the system DPI, which a Windows without them uses for every
// window.
#include <windows.h>

namespace ui::win32 {

// The DPI the window is drawn at.
int WindowDpi(HWND window);
// The DPI of the monitor nearest to the point, before a window is made there.
int DpiAt(POINT point);
// GetSystemMetrics at dpi.
int SystemMetric(int index, int dpi);
// AdjustWindowRectEx at dpi.
void AdjustWindowRectAt(RECT* rect, DWORD style, DWORD ex_style, int dpi);

}  // namespace ui::win32
