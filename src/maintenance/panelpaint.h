#pragma once
#include <QColor>
#include <QPalette>
#include <QWidget>

// Fills a panel of the borderless maintenance forms with a skin colour.
inline void PaintPanel(QWidget *widget, const QColor &color)
{
  if (!widget)
    return;
  widget->setAutoFillBackground(true);
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, color);
  widget->setPalette(p);
}
