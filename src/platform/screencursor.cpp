/*
 * Moves the mouse pointer through one process-wide mover, or through QCursor while that mover is
 * empty.
 */
#include "screencursor.h"

#include <QCursor>

namespace {
CursorMover &MoverHolder()
{
  static CursorMover mover;
  return mover;
}
}  // namespace

void SetCursorMover(CursorMover mover) { MoverHolder() = std::move(mover); }

void MoveScreenCursor(const QPoint &screen)
{
  if (const CursorMover &m = MoverHolder())
    m(screen);
  else
    QCursor::setPos(screen);
}

ScopedCursorMover::ScopedCursorMover(CursorMover mover) : previous_(MoverHolder()) { MoverHolder() = std::move(mover); }

// Nested scopes must end in reverse order, or an outdated mover is put back.
ScopedCursorMover::~ScopedCursorMover() { MoverHolder() = std::move(previous_); }
