#include "screencursor.h"

#include <QCursor>

namespace {
CursorMover &Holder()
{
  static CursorMover mover;
  return mover;
}
}  // namespace

void SetCursorMover(CursorMover mover) { Holder() = std::move(mover); }

void MoveScreenCursor(const QPoint &screen)
{
  if (const CursorMover &m = Holder())
    m(screen);
  else
    QCursor::setPos(screen);
}

ScopedCursorMover::ScopedCursorMover(CursorMover mover) : previous_(Holder()) { Holder() = std::move(mover); }

ScopedCursorMover::~ScopedCursorMover() { Holder() = std::move(previous_); }
