#pragma once
#include <QPoint>
#include <functional>

// Every move of the mouse pointer the program makes goes through here: the
// window system's pointer in the program, a recorder in tests (offscreen,
// a moved pointer sends the windows a move of its own, later).
using CursorMover = std::function<void(const QPoint &screen)>;

// An empty function restores the window system's pointer.
void SetCursorMover(CursorMover mover);
void MoveScreenCursor(const QPoint &screen);

// Replaces the mover for one scope.
class ScopedCursorMover {
 public:
  explicit ScopedCursorMover(CursorMover mover);
  ~ScopedCursorMover();
  ScopedCursorMover(const ScopedCursorMover &) = delete;
  ScopedCursorMover &operator=(const ScopedCursorMover &) = delete;

 private:
  CursorMover previous_;
};
