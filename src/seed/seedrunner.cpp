/*
 * Runs the seed writers' SQL on the database object's single query and keeps a stack of nested
 * transactions. Statements and transactions use the same connection, so whatever is executed falls
 * inside the innermost open transaction. BeginTransaction pushes an entry; a successful Commit or
 * a Rollback pops the innermost one. A commit that fails leaves its entry in place, so a Rollback
 * has to follow it.
 */
#include "seedrunner.h"

#include <QSqlDatabase>
#include <QSqlError>

#include "adoquery.h"
#include "adotransaction.h"
#include "kclasszorvdatabase.h"
#include "repaintpump.h"

namespace {

// The connection the query runs on; invalid when there is none.
QSqlDatabase QueryDatabase(const kClassZorvDatabase &db)
{
  // The order matters: each test uses the pointer that the one before it found to be set.
  if (db.Query && db.Query->Connection() && db.Query->Connection()->Connected())
    return db.Query->Connection()->Database();
  return QSqlDatabase();
}

}  // namespace

kSeedDatabaseRunner::kSeedDatabaseRunner(kClassZorvDatabase &db) : db_(db) {}

kSeedDatabaseRunner::~kSeedDatabaseRunner()
{
  // Rollback removes one entry per call, so the loop ends, and savepoints are undone before the
  // transaction around them.
  while (!open_.empty())
    Rollback();
}

std::optional<QList<QVariantList>> kSeedDatabaseRunner::Read(const QString &sql)
{
  if (!db_.Query) {
    db_.LastError = QStringLiteral("No query");
    return std::nullopt;
  }
  kAdoQuery &q = *db_.Query;
  if (!db_.RunSelect(q, sql, false) || !q.Active())
    return std::nullopt;
  QList<QVariantList> rows;
  rows.reserve(q.RecordCount());
  const int columns = q.FieldCount();
  for (q.First(); !q.Eof(); q.Next()) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
      row << q.Field(i);
    rows << row;
  }
  q.Close();
  return rows;
}

bool kSeedDatabaseRunner::Execute(const QString &sql, const QVariantList &values)
{
  if (!db_.Query) {
    db_.LastError = QStringLiteral("No query");
    return false;
  }
  return db_.RunStatement(*db_.Query, sql, false, values);
}

bool kSeedDatabaseRunner::BeginTransaction()
{
  QSqlDatabase d = QueryDatabase(db_);
  if (!d.isValid()) {
    db_.LastError = QStringLiteral("Connection is closed");
    return false;
  }
  auto tx = std::make_unique<kAdoTransaction>(d);
  if (!tx->Started()) {
    db_.LastError = tx->LastError();
    return false;
  }
  // Only a started transaction is stored; one that failed to start is destroyed on return and
  // needs no Rollback.
  open_.push_back(std::move(tx));
  return true;
}

bool kSeedDatabaseRunner::Commit()
{
  if (open_.empty()) {
    db_.LastError = QStringLiteral("No transaction is open");
    return false;
  }
  // With some database drivers a result that is still active makes the commit fail, so the query
  // is closed first.
  if (db_.Query)
    db_.Query->Close();
  if (open_.back()->Commit()) {
    open_.pop_back();
    return true;
  }
  // Already rolled back; it stays for the Rollback the writers call after a
  // failed commit, which must not reach the transaction around it.
  db_.LastError = open_.back()->LastError();
  return false;
}

void kSeedDatabaseRunner::Rollback()
{
  if (open_.empty())
    return;
  if (db_.Query)
    db_.Query->Close();
  open_.back()->Rollback();  // nothing to do after a failed commit
  open_.pop_back();
}

void kSeedDatabaseRunner::ProcessMessages() { PumpRepaints(); }
