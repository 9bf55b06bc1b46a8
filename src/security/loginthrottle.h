#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>

// Slows repeated login failures down, per user ID as typed (letter case
// ignored, so an unknown ID and a known one behave alike). After
// kLoginFreeFailures failures the ID pauses kLoginFirstDelayMs from its last
// failure, and every further failure doubles the pause, up to
// kLoginMaxDelayMs; attempts during a pause are refused unchecked (nobody
// sleeps: the login window stays responsive). A success clears the count;
// failures older than kLoginFailureMemorySecs are forgotten.
inline constexpr int kLoginFreeFailures = 3;
inline constexpr int kLoginFirstDelayMs = 1000;
inline constexpr int kLoginMaxDelayMs = 30000;
inline constexpr int kLoginFailureMemorySecs = 900;

class kLoginThrottle {
 public:
  // The pause that the ID's failures so far call for (0 when none).
  int DelayFor(const QString &userId, const QDateTime &now) const;
  // What is left of that pause at now, counted from the last failure.
  int PauseRemaining(const QString &userId, const QDateTime &now) const;
  void RecordFailure(const QString &userId, const QDateTime &now);
  void RecordSuccess(const QString &userId);
  int FailureCount(const QString &userId, const QDateTime &now) const;
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int failures = 0;
    QDateTime last;
  };
  static QString Key(const QString &userId);
  QHash<QString, Entry> entries_;
};

// The program's one throttle.
kLoginThrottle &LoginThrottle();
