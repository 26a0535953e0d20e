#pragma once
// A group box drawn as the classic desktop draws one: an etched frame over the group's
// whole bounds whose top line runs through the middle of the caption, and the caption
// standing on that line near the left, in the group's font. The controls inside keep
// their own places, measured from the group's top left corner.
#include <QFont>
#include <QGroupBox>

namespace ui::qt {

class GroupFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

  // The caption's font: the group's own, or a condensed form of it that fits the frame.
  // It is kept apart from the widget's font so that the controls inside do not take it.
  void SetCaptionFont(const QFont& font);
  // The room the caption has on the top line, in pixels.
  int CaptionRoom() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont caption_font_;
  bool has_caption_font_ = false;
};

}  // namespace ui::qt
