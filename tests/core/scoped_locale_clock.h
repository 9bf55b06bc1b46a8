#pragma once
#include <QDateTime>
#include <QLocale>

#include "clock.h"
#include "programlocale.h"

// Sets the program locale for one test and puts back Brazilian Portuguese.
class ScopedProgramLocale {
 public:
  explicit ScopedProgramLocale(const QLocale &locale) { SetProgramLocale(locale); }
  ~ScopedProgramLocale() { SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
};

// Stops the clock at one moment for one test.
class ScopedFixedClock {
 public:
  explicit ScopedFixedClock(const QDateTime &now) { SetClockSource([now] { return now; }); }
  ~ScopedFixedClock() { SetClockSource({}); }
};

inline QLocale BrazilLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }
