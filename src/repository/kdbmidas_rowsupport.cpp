/*
 * Gives the row code reads that tolerate missing values, a transaction that undoes itself and the
 * audit columns of a new row. Transaction shares the caller's query and closes it before it
 * commits or rolls back, so rows have to be read before that point. A return that skips Commit
 * leaves the undoing to the destructor.
 */
#include "kdbmidas_rowsupport.h"

#include <QSqlQuery>

#include "clock.h"
#include "kdbmidas_functions.h"

namespace kdbrows {

QString AuditStamp()
{
  return ClockNowStamp();
}

QString FirstText(const kAdoQuery &query)
{
  if (!query.Active() || query.Eof() || query.FieldCount() < 1)
    return QString();
  const QVariant v = query.Field(0);
  return v.isNull() ? QString() : v.toString();
}

int FirstInt(const kAdoQuery &query)
{
  if (!query.Active() || query.Eof() || query.FieldCount() < 1)
    return 0;
  bool ok = false;
  // NULL and text that is not a whole number also give 0, so the caller cannot tell them from a
  // stored 0.
  const int value = query.Field(0).toInt(&ok);
  return ok ? value : 0;
}

QSqlDatabase Transaction::DatabaseOf(const kAdoQuery &query)
{
  // Without an open connection an invalid database is passed on, which avoids following a null
  // connection pointer.
  return query.Connection() && query.Connection()->Connected() ? query.Connection()->Database()
                                                                : QSqlDatabase();
}

Transaction::Transaction(kAdoQuery &query) : query_(query), tx_(DatabaseOf(query)) {}

Transaction::~Transaction()
{
  if (tx_.Started())
    Rollback();
}

bool Transaction::Commit()
{
  query_.Close();
  return tx_.Commit();
}

void Transaction::Rollback()
{
  query_.Close();
  tx_.Rollback();
}

void AppendAudit(SqlColumnValues &row, const QString &id, const QString &user, const QString &machine)
{
  const QString stamp = AuditStamp();
  row.append({QStringLiteral("CreationGUID"), BoundText(id)});
  row.append({QStringLiteral("CreationUser"), BoundText(user)});
  row.append({QStringLiteral("LastChangeUser"), BoundText(user)});
  row.append({QStringLiteral("CreationMachine"), BoundText(machine)});
  row.append({QStringLiteral("LastChangeMachine"), BoundText(machine)});
  row.append({QStringLiteral("CreationDate"), stamp});
  row.append({QStringLiteral("LastChangeDate"), stamp});
}

}  // namespace kdbrows
