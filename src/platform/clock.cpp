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

QString ClockNowStamp()
{
  static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
  const auto &s = Source();
  if (s)
    return s().toString(format);
  // The local time of a second is read once: each reading looks the zone up.
  thread_local qint64 second = -1;
  thread_local QString text;
  const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
  if (now != second) {
    text = QDateTime::fromMSecsSinceEpoch(now * 1000).toString(format);
    second = now;
  }
  return text;
}
