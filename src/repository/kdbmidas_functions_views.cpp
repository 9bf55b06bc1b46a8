/*
 * Chooses the profile a user gets on a project and writes the dbUserDatabase row that carries it.
 * The choice is a chain of queries: a later one runs when those before it left the profile empty,
 * so their order is the order of preference. The grant builds a complete row and passes it to the
 * insert, which works out the RightID in a transaction of its own and tries again when the write
 * fails. Both halves depend on the same picture of a whole-project view: GroupID and ModelID are
 * NULL and the present lies strictly between DateSince and DateUntil.
 */
#include "kdbmidas_functions_views.h"

#include <QDateTime>

#include "adoquery.h"
#include "clock.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"

using namespace kdbrows;

namespace {

const QString kMaster = QStringLiteral("Master");
const QString kGuest = QStringLiteral("Guest");

// The profile of the only row, "" for none or several.
QString OnlyRow(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  // A failed query, no row and two rows all give the same "", so the caller simply goes on to its
  // next choice.
  if (!SqlOpenQuery(query, sql, values) || query.RecordCount() != 1)
    return {};
  return query.Field(0).toString();
}

}  // namespace

QString SqlGetUserProfileForProject(kAdoQuery &query, const QString &userId, const QString &projectId)
{
  // Bound as a date-time, stored dates and the present compare as the same text.
  const QDateTime now = ClockNow();
  QString profile = OnlyRow(query,
                            QStringLiteral("SELECT dbUserProfile.UserProfile FROM dbUser, dbUserProfile"
                                           " WHERE dbUser.UserID = ? AND dbUser.Email = dbUserProfile.UserProfile"
                                           " AND dbUserProfile.UserProfile <> ?"),
                            {BoundText(userId), kMaster});
  // Two current views of the same project count as no answer here, because OnlyRow wants exactly
  // one row; the search then goes on below.
  if (profile.isEmpty() && !projectId.isEmpty())
    profile = OnlyRow(query,
                      QStringLiteral("SELECT UserProfile FROM dbUserDatabase WHERE UserID = ? AND UserProfile <> ?"
                                     " AND DatabaseID = ? AND GroupID IS NULL AND ModelID IS NULL"
                                     " AND DateSince < ? AND DateUntil > ?"),
                      {BoundText(userId), kMaster, projectId, now, now});
  // The project no longer matters in this step, and several rows are fine: the sort makes the
  // first one a stable choice.
  if (profile.isEmpty() &&
      SqlOpenQuery(query,
                   QStringLiteral("SELECT DISTINCT UV.UserProfile FROM dbUserDatabase UV, dbUserProfile PR"
                                  " WHERE UV.UserID = ? AND UV.UserProfile <> ? AND UV.GroupID IS NULL"
                                  " AND UV.ModelID IS NULL AND UV.DateSince < ? AND UV.DateUntil > ?"
                                  " AND UV.UserProfile = PR.UserProfile AND PR.Right03 = 1"
                                  " ORDER BY UV.UserProfile ASC"),
                   {BoundText(userId), kMaster, now, now}) &&
      !query.Eof())
    profile = query.Field(0).toString();
  // "Guest" must exist as a row of dbUserProfile to be given out; without that row the answer is
  // "".
  if (profile.isEmpty())
    profile = OnlyRow(query, QStringLiteral("SELECT UserProfile FROM dbUserProfile WHERE UserProfile = ?"),
                      {kGuest});
  // A last step re-admitting any profile of the project's view would hand
  // out the master profile; without it the answer stays empty.
  return profile == kMaster ? QString() : profile;
}

qint64 SqlInsertUserView(kAdoQuery &query, const SqlColumnValues &columns)
{
  // The id is put in front of the given columns below, so a RightID from the caller, in whatever
  // case, would name the column twice. It is refused before the table is read.
  for (const auto &c : columns)
    if (c.first.compare(QLatin1String("RightID"), Qt::CaseInsensitive) == 0)
      return -1;
  // MariaDB locks the row with the highest id until the transaction ends, which makes other
  // clients wait. SQLite has no FOR UPDATE clause, so the plain query is used there.
  const bool mariaDb = SqlDialectOf(query) == DialectMySql;
  // RightID is the key: when another client took the id between our read
  // and insert, the insert fails and a fresh id is read.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Declared inside the loop so that a failed insert is rolled back by the destructor before the
    // next attempt begins and reads the id again.
    Transaction tx(query);
    if (!tx.Started())
      return -1;
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT RightID FROM dbUserDatabase ORDER BY RightID DESC") +
                          (mariaDb ? QStringLiteral(" LIMIT 1 FOR UPDATE") : QString())))
      return -1;
    // An empty table starts at 0, and a highest id of 41 gives 42. As 0 is a real id, callers have
    // to test for >= 0, not for > 0.
    const qint64 rightId = query.Eof() ? 0 : query.Field(0).toLongLong() + 1;
    SqlColumnValues row{{QStringLiteral("RightID"), rightId}};
    row.append(columns);
    // Any failed insert leads to another attempt, up to five in all, while a failed commit ends at
    // once with -1.
    if (SqlInsertRow(query, QStringLiteral("dbUserDatabase"), row) == 1)
      return tx.Commit() ? rightId : -1;
  }
  return -1;
}

bool SqlGrantProjectView(kAdoQuery &query, const QString &userId, const QString &profile, const QString &projectId)
{
  if (userId.isEmpty() || profile.isEmpty() || projectId.isEmpty() || profile == kMaster)
    return false;
  const QDate today = ClockNow().date();
  // The lookup asks for DateSince < now. A start of today at 00:00 would fail that test for a
  // grant made at exactly midnight; yesterday's midnight passes at every hour.
  const QDateTime since(today.addDays(-1), QTime(0, 0));
  const QDateTime until(today.addDays(1096), QTime(0, 0));
  return SqlInsertUserView(query, {{QStringLiteral("UserID"), userId},
                                   {QStringLiteral("UserProfile"), profile},
                                   {QStringLiteral("DatabaseID"), projectId},
                                   {QStringLiteral("DateSince"), since},
                                   {QStringLiteral("DateUntil"), until},
                                   {QStringLiteral("GroupID"), QVariant(QMetaType::fromType<QString>())},
                                   {QStringLiteral("ModelID"), QVariant(QMetaType::fromType<QString>())}}) >= 0;
}
