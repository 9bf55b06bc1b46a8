#include <gtest/gtest.h>

#include <QCursor>
#include <QList>

#include "screencursor.h"

namespace {

// Without a mover the window system's pointer moves (offscreen keeps the
// point); a scoped mover gets the points instead, and the pointer stays.
TEST(ScreenCursor, MovesThePointerUnlessAMoverIsInstalled)
{
  // The test main's mover set aside.
  ScopedCursorMover system{CursorMover()};
  MoveScreenCursor(QPoint(120, 80));
  EXPECT_EQ(QCursor::pos(), QPoint(120, 80));
  QList<QPoint> moved;
  {
    ScopedCursorMover mover([&moved](const QPoint &p) { moved << p; });
    MoveScreenCursor(QPoint(300, 200));
    EXPECT_EQ(QCursor::pos(), QPoint(120, 80));
  }
  EXPECT_EQ(moved, QList<QPoint>{QPoint(300, 200)});
  MoveScreenCursor(QPoint(40, 60));
  EXPECT_EQ(QCursor::pos(), QPoint(40, 60));
  EXPECT_EQ(moved.size(), 1);
}

}  // namespace
