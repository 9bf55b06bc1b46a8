#include "seedrunner.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include "adoquery.h"
#include "kclasszorvdatabase.h"

namespace {

// The connection the query runs on; invalid when there is none.
QSqlDatabase QueryDatabase(const kClassZorvDatabase &db)
{
  if (db.Query && db.Query->Connection() && db.Query->Connection()->Connected())
    return db.Query->Connection()->Database();
  return QSqlDatabase();
}

}  // namespace

std::optional<int> kSeedDatabaseRunner::Lookup(const QString &sql)
{
  if (!db_.Query) {
    db_.LastError = QStringLiteral("No query");
    return std::nullopt;
  }
  db_.RunSelect(*db_.Query, sql, false);
  // The query buffers the rows it steps through; a closed query has none to count.
  const int rows = db_.Query->RecordCount();
  if (rows < 0)
    return std::nullopt;
  return rows;
}

bool kSeedDatabaseRunner::Execute(const QString &sql)
{
  if (!db_.Query) {
    db_.LastError = QStringLiteral("No query");
    return false;
  }
  return db_.RunStatement(*db_.Query, sql, false);
}

bool kSeedDatabaseRunner::BeginTransaction()
{
  QSqlDatabase d = QueryDatabase(db_);
  if (!d.isValid()) {
    db_.LastError = QStringLiteral("Connection is closed");
    return false;
  }
  if (d.transaction())
    return true;
  db_.LastError = d.lastError().text();
  return false;
}

bool kSeedDatabaseRunner::Commit()
{
  QSqlDatabase d = QueryDatabase(db_);
  if (d.isValid() && d.commit())
    return true;
  db_.LastError = d.isValid() ? d.lastError().text() : QStringLiteral("Connection is closed");
  return false;
}

void kSeedDatabaseRunner::Rollback()
{
  QSqlDatabase d = QueryDatabase(db_);
  if (d.isValid())
    d.rollback();
}

void kSeedDatabaseRunner::ProcessMessages() { QCoreApplication::processEvents(); }
