/*
 * Keeps the session rows in dbUserWorking and writes the matching entries to dbActionLog.
 * StartSession inserts a row, KeepAlive refreshes its DateLast, and EndSession or
 * RemoveStaleSessions deletes it; sign-in, sign-out and timeout are each logged through LogAction.
 * IsUserConnected only tests whether a row exists, so a session that died blocks its user until
 * the row is deleted. IsStale and SecondsUntilStale share one age limit and have to change
 * together.
 */
#include "kclassuserworking.h"

#include "adoquery.h"
#include "adotransaction.h"
#include "clock.h"
#include "kclassuserrights.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <algorithm>
#include <optional>

bool kClassUserWorking::IsStale(const QDateTime &lastPing, const QDateTime &now)
{
  // A row with an unreadable date is never stale, so the sweep leaves it in place.
  if (!lastPing.isValid() || !now.isValid())
    return false;
  // (now - last) in days x 1450 > 2, in whole milliseconds.
  const qint64 ageMs = lastPing.msecsTo(now);
  // Multiplying instead of dividing keeps the test exact: 119172 ms gives 172799400, not above
  // 172800000, while 119173 ms gives 172800850 and is stale.
  return ageMs * 1450 > qint64(2) * 86400000;
}

bool kClassUserWorking::StartSession(kAdoQuery &query, const QString &userId, QString computerName,
                                     QString hardwareId)
{
  if (userId.isEmpty())
    return false;
  if (computerName.isEmpty())
    computerName = QStringLiteral("ND");
  if (hardwareId.isEmpty())
    hardwareId = QStringLiteral("ND");
  const QString now = SqlFormatDateTime(ClockNow());
  // The session and its log row in one transaction: one commit (one wait
  // for the disk) instead of two.
  std::optional<kAdoTransaction> tx;
  // Without a connection tx stays empty and both inserts run outside a transaction.
  if (query.Connection())
    tx.emplace(query.Connection()->Database());
  const int rows = SqlExecute(query,
                              QStringLiteral("INSERT INTO dbUserWorking (UserID, DateStart, DateLast, ClientComputer, "
                                             "ClientHID) VALUES (?,") +
                                  now + u',' + now + QStringLiteral(",?,?)"),
                              {userId, computerName, hardwareId});
  // Leaves before the log entry and before Commit, so a refused insert records no login.
  if (rows != 1)
    return false;
  // The result is ignored on purpose of the flow here: a log entry that cannot be written does not
  // by itself refuse the login.
  LogAction(query, userId, QLatin1String(kActionUserLogin), QStringLiteral("Computer Name: ") + computerName);
  // With no transaction running there is nothing left to commit and the insert already counts as
  // success; otherwise the commit decides.
  return !tx || !tx->Started() || tx->Commit();
}

bool kClassUserWorking::IsUserConnected(kAdoQuery &query, const QString &userId, bool show)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT UserID, DateLast FROM dbUserWorking WHERE UserID = ?"), {userId})) {
    // Counted as connected: no second session on a doubt. Said plainly, so
    // the program does not end without a word.
    if (show)
      MsgShowError(QStringLiteral("SEGURANÇA DO SISTEMA\r\n\r\n\r\n") +
                   QStringLiteral("Não foi possível verificar as sessões de usuário do sistema ZORV.\r\n\r\n") +
                   QStringLiteral("Por este motivo um login não é possível agora."));
    return true;
  }
  if (query.Eof())
    return false;
  // The seconds only feed the message. Even at 0 the user is reported as connected, because the
  // row is still there.
  const int seconds = SecondsUntilStale(StoredDateTime(query.Field(1)), ClockNow());
  if (show)
    MsgShowInfo(QStringLiteral("O usuário ") + userId + QStringLiteral(" já está conectado ao sistema ZORV.\r\n\r\n\r\n") +
                QStringLiteral("Por este motivo um login com este usuário não é possível agora.\r\n\r\n\r\n") +
                QStringLiteral("Por favor utilize um outro usuário ou tente novamente mais tarde.") +
                StaleSessionNotice(seconds));
  return true;
}

int kClassUserWorking::SecondsUntilStale(const QDateTime &lastPing, const QDateTime &now)
{
  if (!lastPing.isValid() || !now.isValid())
    return -1;
  // The first whole millisecond IsStale accepts, less the age so far.
  const qint64 limitMs = qint64(2) * 86400000 / 1450 + 1;
  const qint64 left = limitMs - lastPing.msecsTo(now);
  // Adding 999 rounds up: a ping 60000 ms old leaves 59173 ms, which gives 60 seconds.
  return left <= 0 ? 0 : int((left + 999) / 1000);
}

QString kClassUserWorking::StaleSessionNotice(int seconds)
{
  // A session that stopped answering (the program ended without logging
  // out) is released once it has been silent for about two minutes.
  if (seconds < 0)
    return QString();
  // A wait of 0 is shown as 1, in the singular, since the row may still have to be swept.
  return QStringLiteral("\r\n\r\n\r\nSe a sessão anterior foi interrompida, ela será liberada em cerca de ") +
         QString::number(std::max(1, seconds)) + (seconds > 1 ? QStringLiteral(" segundos.") : QStringLiteral(" segundo."));
}

bool kClassUserWorking::KeepAlive(kAdoQuery &query, const QString &userId)
{
  // False also when the user has no row any more, for example after a sweep removed it; the update
  // never creates one.
  return SqlExecute(query, QStringLiteral("UPDATE dbUserWorking SET DateLast = ") + SqlFormatDateTime(ClockNow()) +
                               QStringLiteral(" WHERE UserID = ?"),
                    {userId}) == 1;
}

bool kClassUserWorking::DeleteSessionRow(kAdoQuery &query, const QString &userId)
{
  return SqlExecute(query, QStringLiteral("DELETE FROM dbUserWorking WHERE UserID = ?"), {userId}) == 1;
}

bool kClassUserWorking::EndSession(kAdoQuery &query, const QString &userId)
{
  // The logout is logged only when a row was really deleted, so ending the same session twice
  // leaves one entry.
  if (!DeleteSessionRow(query, userId))
    return false;
  LogAction(query, userId, QLatin1String(kActionUserLogout), QStringLiteral("-"));
  return true;
}

bool kClassUserWorking::RemoveStaleSessions(kAdoQuery &query)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT DateLast, UserID FROM dbUserWorking")))
    return false;
  // Taken once, so all rows of the sweep are judged against the same moment.
  const QDateTime now = ClockNow();
  // Collected first: the writes below rerun the same query.
  QList<QPair<QString, QDateTime>> stale;
  // The limit counts rows read, not stale ones found. The SELECT has no ORDER BY, so which rows
  // come first is up to the database.
  for (int examined = 0; !query.Eof() && examined < kSweepLimit; ++examined, query.Next()) {
    const QDateTime last = StoredDateTime(query.Field(0));
    if (IsStale(last, now))
      stale.append({VariantToText(query.Field(1)), last});
  }
  bool ok = true;
  // One transaction for the sweep's writes; what was handled before an
  // error is committed all the same.
  std::optional<kAdoTransaction> tx;
  // A sweep that found nothing opens no transaction.
  if (!stale.isEmpty() && query.Connection())
    tx.emplace(query.Connection()->Database());
  for (const auto &row : stale) {
    LogAction(query, row.first, QLatin1String(kActionUserTimeout),
              QStringLiteral("Last ping before timeout: ") + FormatDateTime(DateTimeGetDisplayFormat(), row.second));
    // Zero deleted rows is fine, as the session may have ended meanwhile; only a negative result
    // marks the sweep as failed, and the loop still goes on to the next user.
    if (SqlExecute(query, QStringLiteral("DELETE FROM dbUserWorking WHERE UserID = ?"), {row.first}) < 0)
      ok = false;
  }
  if (tx && tx->Started() && !tx->Commit())
    ok = false;
  return ok;
}

bool kClassUserWorking::LogAction(kAdoQuery &query, const QString &userId, const QString &title,
                                  const QString &description)
{
  if (userId.isEmpty() || title.isEmpty())
    return false;
  // The ID is "A" plus a new GUID, so entries do not collide. User ID and title are cut to 40 and
  // 250 characters; the description is passed whole.
  return SqlExecute(query,
                    QStringLiteral("INSERT INTO dbActionLog (ActionID, ActionDate, ActionUser, ActionTitle, "
                                   "Description) VALUES (?,") +
                        SqlFormatDateTime(ClockNow()) + QStringLiteral(",?,?,?)"),
                    {QString(QStringLiteral("A") + GuidCreateText()), SqlLeftCharacters(userId, 40),
                     SqlLeftCharacters(title, 250), description}) == 1;
}
