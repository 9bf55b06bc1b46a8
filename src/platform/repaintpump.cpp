#include "repaintpump.h"

#include <QCoreApplication>
#include <QEvent>

void PumpRepaints()
{
  // Only the posted layout and update requests are delivered: a repaint
  // runs no handler of the program's own.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
