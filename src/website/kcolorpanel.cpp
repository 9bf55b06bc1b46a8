/*
 * Keeps a background colour, a text colour and a caption and paints them inside a frame. The
 * setters store a value and ask for a repaint, and a left click is passed on with the panel itself
 * as argument.
 */
#include "kcolorpanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "zodov_functions_colors.h"

kColorPanel::kColorPanel(QWidget *parent) : QFrame(parent)
{
  SetPlainLook();
  setCursor(Qt::PointingHandCursor);
}

void kColorPanel::SetColor(int color)
{
  color_ = color;
  update();
}

void kColorPanel::SetFontColor(int color)
{
  fontColor_ = color;
  update();
}

void kColorPanel::SetCaption(const QString &caption)
{
  caption_ = caption;
  update();
}

void kColorPanel::SetChosenLook()
{
  // HasChosenLook reads this shadow, so it must stay Sunken.
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  setLineWidth(2);
}

void kColorPanel::SetPlainLook()
{
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void kColorPanel::paintEvent(QPaintEvent *event)
{
  {
    // The inner block ends this painter before QFrame opens its own on the same widget.
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(color_));
    if (!caption_.isEmpty()) {
      p.setPen(ColorToQColor(fontColor_));
      p.drawText(rect(), Qt::AlignCenter, caption_);
    }
  }
  QFrame::paintEvent(event);
}

void kColorPanel::mousePressEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton)
    Q_EMIT clicked(this);
  QFrame::mousePressEvent(event);
}
