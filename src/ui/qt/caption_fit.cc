#include "ui/qt/caption_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace ui::qt {
namespace {

constexpr int kFullStretch = 100;
constexpr int kNarrowestStretch = 50;

int Advance(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace

QFont CondensedToFit(const QFont& base, const QString& text, int width) {
  const int full = Advance(base, text);
  if (full <= width || full == 0) return base;
  QFont condensed = base;
  // Advances are rounded per glyph, so the first guess is checked and narrowed further.
  for (int stretch = std::min(kFullStretch - 1, kFullStretch * width / full); stretch >= kNarrowestStretch; --stretch) {
    condensed.setStretch(stretch);
    if (Advance(condensed, text) <= width) return condensed;
  }
  return condensed;
}

}  // namespace ui::qt
