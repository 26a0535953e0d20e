/*
 * Scales designed pixels to a screen's dpi in integer arithmetic.
 */
#include "ui/dpi_scale.h"

#include <cstdint>

namespace ui {

int Scaled(int pixels, int dpi) {
  const int64_t product = int64_t{pixels} * dpi;
  const int64_t half = kDesignDpi / 2;
  // At 120 dpi, 10 gives 1248 / 96 = 13, and -10 gives -13.
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

Bounds Scaled(const Bounds& b, int dpi) {
  return {Scaled(b.left, dpi), Scaled(b.top, dpi), Scaled(b.width, dpi), Scaled(b.height, dpi)};
}

}  // namespace ui
