#include "kdbmidas_rowsupport.h"

#include <QSqlQuery>

#include "clock.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"

namespace kdbrows {

QString AuditStamp()
{
  return ClockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
  const int value = query.Field(0).toInt(&ok);
  return ok ? value : 0;
}

Transaction::Transaction(kAdoQuery &query) : query_(query)
{
  if (!query.Connection() || !query.Connection()->Connected())
    return;
  db_ = query.Connection()->Database();
  // On MariaDB a second START TRANSACTION would quietly commit the caller's
  // open one; ask the server first.
  if (SqlDialectOf(query) == DialectMySql) {
    QSqlQuery probe(db_);
    if (probe.exec(QStringLiteral("SELECT @@in_transaction")) && probe.next() && probe.value(0).toInt() != 0) {
      open_ = Savepoint();
      return;
    }
    open_ = db_.transaction();
    return;
  }
  // SQLite refuses BEGIN inside a transaction.
  open_ = db_.transaction() || Savepoint();
}

bool Transaction::Savepoint()
{
  static int sequence = 0;
  const QString name = QStringLiteral("zorv_sp%1").arg(++sequence);
  QSqlQuery q(db_);
  if (!q.exec(QStringLiteral("SAVEPOINT ") + name))
    return false;
  savepoint_ = name;
  return true;
}

void Transaction::RollbackToSavepoint()
{
  QSqlQuery q(db_);
  q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
  q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
}

Transaction::~Transaction()
{
  if (open_) {
    query_.Close();
    if (Nested())
      RollbackToSavepoint();
    else
      db_.rollback();
  }
}

bool Transaction::Commit()
{
  if (!open_)
    return false;
  query_.Close();
  open_ = false;
  if (Nested()) {
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_))
      return true;
    RollbackToSavepoint();
    return false;
  }
  if (db_.commit())
    return true;
  db_.rollback();
  return false;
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
