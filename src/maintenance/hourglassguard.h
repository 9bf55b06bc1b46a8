#pragma once
#include <QGuiApplication>

// The hourglass for the life of a scope: restored on every path out.
class kHourglassGuard {
 public:
  kHourglassGuard() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~kHourglassGuard() { QGuiApplication::restoreOverrideCursor(); }
  kHourglassGuard(const kHourglassGuard &) = delete;
  kHourglassGuard &operator=(const kHourglassGuard &) = delete;
};
