#include "clock.h"

namespace {
std::function<QDateTime()> &Source()
{
  static std::function<QDateTime()> source;
  return source;
}
}  // namespace

QDateTime ClockNow()
{
  const auto &s = Source();
  return s ? s() : QDateTime::currentDateTime();
}

void SetClockSource(std::function<QDateTime()> source) { Source() = std::move(source); }
