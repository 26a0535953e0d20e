#include "ui/qt/group_frame.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace ui::qt {
namespace {

constexpr int kCaptionLeft = 8;  // where the caption starts on the top line
constexpr int kCaptionGap = 2;   // the top line stops this far before and after the caption

}  // namespace

void GroupFrame::SetCaptionFont(const QFont& font) {
  caption_font_ = font;
  has_caption_font_ = true;
  update();
}

int GroupFrame::CaptionRoom() const { return width() - 2 * (kCaptionLeft + kCaptionGap); }

void GroupFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont font = has_caption_font_ ? caption_font_ : this->font();
  const QFontMetrics metrics(font);
  const int line = metrics.height() / 2;
  const int w = width();
  const int h = height();
  // Etched: a shadow line with a highlight line one pixel below and to the right of it.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(1, line + 1, w - 2, h - line - 2);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(0, line, w - 2, h - line - 2);

  const QString caption = title();
  if (caption.isEmpty()) return;
  const QRect room(kCaptionLeft, 0, std::min(metrics.horizontalAdvance(caption), CaptionRoom()), metrics.height());
  painter.fillRect(room.adjusted(-kCaptionGap, 0, kCaptionGap, 0), palette().color(QPalette::Window));
  painter.setFont(font);
  style()->drawItemText(&painter, room, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(),
                        caption, QPalette::WindowText);
}

}  // namespace ui::qt
