#pragma once
#include <QDateTime>
#include <QString>

class kAdoQuery;

// Session rows (dbUserWorking: one per signed-in user ID, kept alive by the
// running program) and the session entries of the action log. Every
// operation runs on the query it is given, reports a boolean and throws
// nothing. Times come from ClockNow(), so tests drive them.
class kClassUserWorking {
 public:
  bool StartSession(kAdoQuery &query, const QString &userId, QString computerName, QString hardwareId);
  // True when the user has a row, and also when the check fails. With show,
  // a connected user gets the information box, a failed check an error box.
  bool IsUserConnected(kAdoQuery &query, const QString &userId, bool show);
  // Whether a session may start now; no rule limits it.
  bool CanStartSession(kAdoQuery &query, const QDateTime &now) { return true; }
  bool KeepAlive(kAdoQuery &query, const QString &userId);
  bool EndSession(kAdoQuery &query, const QString &userId);
  bool RemoveStaleSessions(kAdoQuery &query);
  bool DeleteSessionRow(kAdoQuery &query, const QString &userId);
  bool LogAction(kAdoQuery &query, const QString &userId, const QString &title, const QString &description);

  // A row whose last keep-alive is more than 2/1450 of a day old (about
  // 119.2 seconds) belongs to a program that stopped.
  static bool IsStale(const QDateTime &lastPing, const QDateTime &now);
  // Whole seconds (rounded up) until a session last seen at lastPing counts
  // as stale; 0 when it already does, -1 when a date is unknown.
  static int SecondsUntilStale(const QDateTime &lastPing, const QDateTime &now);
  // The sentence added to the "already connected" message.
  static QString StaleSessionNotice(int seconds);
  // At most this many rows are examined per sweep.
  static constexpr int kSweepLimit = 100;
};

inline constexpr const char *kActionUserLogin = "User Login";
inline constexpr const char *kActionUserLogout = "User Logout";
inline constexpr const char *kActionUserTimeout = "User Logout (system timeout)";
inline constexpr const char *kActionUserLoginFailed = "User Login failed";
