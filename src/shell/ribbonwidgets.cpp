#include "ribbonwidgets.h"

#include <QMouseEvent>

kRibbonTitle::kRibbonTitle(const QString &name, QWidget *parent) : QLabel(parent)
{
  setObjectName(name);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
}

void kRibbonTitle::mousePressEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton)
    Q_EMIT clicked();
  event->accept();
}

kClickFrame::kClickFrame(const QString &name, QWidget *parent) : QFrame(parent)
{
  setObjectName(name);
  setCursor(Qt::PointingHandCursor);
}

void kClickFrame::mousePressEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton)
    Q_EMIT clicked();
  event->accept();
}
