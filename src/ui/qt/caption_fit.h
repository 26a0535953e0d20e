#pragma once
// The window was designed in a face that the substitute face is a little wider than. A
// caption that would not fit its control's designed width is drawn condensed, a narrower
// stretch of the same face at the same size, so that every control keeps its designed
// place and size.
#include <QFont>
#include <QString>

namespace ui::qt {

// base when text fits within width pixels; otherwise base at the widest stretch at which
// it fits (no narrower than half width).
QFont CondensedToFit(const QFont& base, const QString& text, int width);

}  // namespace ui::qt
