#pragma once
// The form is designed in pixels at 96 dots per inch. On a screen set larger, a window
// that draws itself sharp places every control, font and dialog at its designed size
// times dpi / 96, each value rounded to the nearest pixel (halves away from zero).
#include "ui/controls.h"

namespace ui {

inline constexpr int kDesignDpi = 96;

int Scaled(int pixels, int dpi);
// Each of left, top, width and height scaled on its own, as the designer's numbers are.
Bounds Scaled(const Bounds& bounds, int dpi);

}  // namespace ui
