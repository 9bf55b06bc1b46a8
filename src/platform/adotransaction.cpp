#include "adotransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include "adostatements.h"

namespace {
// Savepoint names only need to differ among the open ones of a connection.
quint64 g_savepointCounter = 0;
}  // namespace

kAdoTransaction::kAdoTransaction(const QSqlDatabase &db) : db_(db)
{
  if (!db_.isValid() || !db_.isOpen()) {
    error_ = QStringLiteral("Connection is closed");
    return;
  }
  const QString driver = db_.driverName();
  bool held = false;
  if (driver == QLatin1String("QMYSQL")) {
    // A second START TRANSACTION would quietly commit the open one.
    QSqlQuery probe(db_);
    if (!probe.exec(QStringLiteral("SELECT @@in_transaction")) || !probe.next()) {
      error_ = probe.lastError().text();
      return;
    }
    held = probe.value(0).toInt() != 0;
  }
  if (!held) {
    if (db_.transaction()) {
      open_ = true;
      AdoKeepStatements(db_.connectionName(), true);
      return;
    }
    error_ = db_.lastError().text();
    // SQLite refuses BEGIN only inside a transaction: that one is joined.
    if (driver != QLatin1String("QSQLITE"))
      return;
  }
  const QString name = QStringLiteral("zorv_sp_") + QString::number(++g_savepointCounter);
  if (!Exec(QStringLiteral("SAVEPOINT ") + name))
    return;
  error_.clear();
  savepoint_ = name;
  open_ = true;
}

kAdoTransaction::~kAdoTransaction()
{
  if (open_)
    Rollback();
}

bool kAdoTransaction::Exec(const QString &statement)
{
  QSqlQuery q(db_);
  if (q.exec(statement))
    return true;
  error_ = q.lastError().text();
  if (error_.trimmed().isEmpty())
    error_ = QStringLiteral("Statement failed: ") + statement;
  return false;
}

bool kAdoTransaction::Commit()
{
  if (!open_)
    return false;
  if (Nested()) {
    if (Exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_)) {
      open_ = false;
      return true;
    }
    Rollback();
    return false;
  }
  open_ = false;
  AdoKeepStatements(db_.connectionName(), false);
  if (db_.commit())
    return true;
  error_ = db_.lastError().text();
  db_.rollback();
  return false;
}

void kAdoTransaction::Rollback()
{
  if (!open_)
    return;
  open_ = false;
  if (Nested()) {
    // The savepoint stays after ROLLBACK TO; releasing it keeps the holder's
    // list of savepoints as it was.
    if (Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_))
      Exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    return;
  }
  AdoKeepStatements(db_.connectionName(), false);
  db_.rollback();
}
