/*
 * Counts failed logins per normalised user ID and turns the count into a waiting time.
 * RecordFailure and RecordSuccess update the entries, FailureCount drives DelayFor, and
 * PauseRemaining subtracts the time already waited. The current time comes from the caller, and
 * the counts live in memory only, so they end with the process.
 */
#include "loginthrottle.h"

QString kLoginThrottle::Key(const QString &userId) { return userId.trimmed().toCaseFolded(); }

int kLoginThrottle::FailureCount(const QString &userId, const QDateTime &now) const
{
  const auto it = entries_.constFind(Key(userId));
  if (it == entries_.constEnd())
    return 0;
  if (!it->last.isValid() || it->last.secsTo(now) > kLoginFailureMemorySecs)
    return 0;
  return it->failures;
}

int kLoginThrottle::DelayFor(const QString &userId, const QDateTime &now) const
{
  // The third failure gives extra 0 and 1000 ms, the fifth 4000 ms; the eighth would reach 32000
  // and is capped at 30000.
  const int extra = FailureCount(userId, now) - kLoginFreeFailures;
  if (extra < 0)
    return 0;
  long long delay = kLoginFirstDelayMs;
  for (int i = 0; i < extra && delay < kLoginMaxDelayMs; ++i)
    delay *= 2;
  return int(std::min<long long>(delay, kLoginMaxDelayMs));
}

int kLoginThrottle::PauseRemaining(const QString &userId, const QDateTime &now) const
{
  const int delay = DelayFor(userId, now);
  if (delay <= 0)
    return 0;
  const QDateTime last = entries_.value(Key(userId)).last;
  const qint64 left = delay - last.msecsTo(now);
  // If the clock was set back, left exceeds the delay; the cap keeps the wait to one full pause.
  return left > 0 ? int(std::min<qint64>(left, delay)) : 0;
}

void kLoginThrottle::RecordFailure(const QString &userId, const QDateTime &now)
{
  Entry &e = entries_[Key(userId)];
  // A new entry has an invalid date, so it starts at zero just like an expired one.
  if (!e.last.isValid() || e.last.secsTo(now) > kLoginFailureMemorySecs)
    e.failures = 0;
  ++e.failures;
  e.last = now;
}

void kLoginThrottle::RecordSuccess(const QString &userId) { entries_.remove(Key(userId)); }

kLoginThrottle &LoginThrottle()
{
  static kLoginThrottle throttle;
  return throttle;
}
