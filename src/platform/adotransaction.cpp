#include "adotransaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <vector>

#include "adostatements.h"

namespace {

// What a connection's open transactions of this class share: the depth of
// savepoints, the depth all-or-nothing commands join at, the failures of
// joined transactions by depth, and the savepoint statements kept prepared.
struct ConnectionState {
  bool ownsOuter = false;  // else kept for savepoints in another's transaction
  int depth = 0;
  int joinAt = -1;
  std::vector<bool> failed{false};
  QHash<QString, std::shared_ptr<QSqlQuery>> statements;
};

// Never destroyed: connections held by static objects close late.
QHash<QString, ConnectionState> &States()
{
  thread_local auto *states = new QHash<QString, ConnectionState>();
  return *states;
}

ConnectionState *StateOf(const QSqlDatabase &db)
{
  const auto it = States().find(db.connectionName());
  return it == States().end() ? nullptr : &*it;
}

}  // namespace

kAdoTransaction::kAdoTransaction(const QSqlDatabase &db) : db_(db)
{
  if (!db_.isValid() || !db_.isOpen()) {
    error_ = QStringLiteral("Connection is closed");
    return;
  }
  const QString driver = db_.driverName();
  ConnectionState *state = StateOf(db_);
  if (state && state->joinAt >= 0) {
    joined_ = nested_ = open_ = true;
    depth_ = state->joinAt;
    return;
  }
  // Inside a transaction of this class the connection is known to hold
  // one: no probe and no refused BEGIN.
  bool held = state != nullptr;
  if (!held && driver == QLatin1String("QMYSQL")) {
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
      ConnectionState fresh;
      fresh.ownsOuter = true;
      States().insert(db_.connectionName(), fresh);
      AdoKeepStatements(db_.connectionName(), true);
      return;
    }
    error_ = db_.lastError().text();
    // SQLite refuses BEGIN only inside a transaction: that one is joined.
    if (driver != QLatin1String("QSQLITE"))
      return;
  }
  const int depth = (state ? state->depth : 0) + 1;
  const QString name = QStringLiteral("zorv_sp_") + QString::number(depth);
  if (!Exec(QStringLiteral("SAVEPOINT ") + name))
    return;
  state = &States()[db_.connectionName()];
  state->depth = depth;
  state->failed.resize(std::size_t(depth) + 1, false);
  state->failed[std::size_t(depth)] = false;
  error_.clear();
  savepoint_ = name;
  depth_ = depth;
  nested_ = open_ = true;
}

kAdoTransaction::~kAdoTransaction()
{
  if (open_)
    Rollback();
}

bool kAdoTransaction::Exec(const QString &statement)
{
  // Kept prepared while an outer transaction of this class lasts (SQLite
  // prepares these; MariaDB runs them as they are, one round trip either way).
  ConnectionState *state = StateOf(db_);
  std::shared_ptr<QSqlQuery> q;
  if (state && db_.driverName() == QLatin1String("QSQLITE")) {
    auto &kept = state->statements[statement];
    if (!kept) {
      auto fresh = std::make_shared<QSqlQuery>(db_);
      if (fresh->prepare(statement))
        kept = fresh;
    }
    q = kept;
  }
  bool ran = false;
  if (q) {
    ran = q->exec();
    q->finish();
  } else {
    q = std::make_shared<QSqlQuery>(db_);
    ran = q->exec(statement);
  }
  if (ran)
    return true;
  error_ = q->lastError().text();
  if (error_.trimmed().isEmpty())
    error_ = QStringLiteral("Statement failed: ") + statement;
  if (state)
    state->statements.remove(statement);
  return false;
}

bool kAdoTransaction::Commit()
{
  if (!open_)
    return false;
  ConnectionState *state = StateOf(db_);
  if (joined_) {
    open_ = false;
    return true;
  }
  if (state && std::size_t(depth_) < state->failed.size() && state->failed[std::size_t(depth_)]) {
    Rollback();
    error_ = QStringLiteral("A part of the command failed");
    return false;
  }
  if (nested_) {
    if (Exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_)) {
      open_ = false;
      LeaveSavepoint();
      return true;
    }
    Rollback();
    return false;
  }
  open_ = false;
  States().remove(db_.connectionName());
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
  ConnectionState *state = StateOf(db_);
  if (joined_) {
    // Its writes cannot be undone alone: the transaction it joined fails.
    if (state && std::size_t(depth_) < state->failed.size())
      state->failed[std::size_t(depth_)] = true;
    return;
  }
  if (nested_) {
    // The savepoint stays after ROLLBACK TO; releasing it keeps the holder's
    // list of savepoints as it was.
    if (Exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_))
      Exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    LeaveSavepoint();
    return;
  }
  States().remove(db_.connectionName());
  AdoKeepStatements(db_.connectionName(), false);
  db_.rollback();
}

void kAdoTransaction::LeaveSavepoint()
{
  ConnectionState *state = StateOf(db_);
  if (!state)
    return;
  if (std::size_t(depth_) < state->failed.size())
    state->failed[std::size_t(depth_)] = false;
  if (state->depth == depth_)
    state->depth = depth_ - 1;
  if (state->depth <= 0 && !state->ownsOuter)
    States().remove(db_.connectionName());
}

kAdoAllOrNothing::kAdoAllOrNothing(const QSqlDatabase &db) : connection_(db.connectionName())
{
  const auto it = States().find(connection_);
  if (it == States().end())
    return;
  previous_ = it->joinAt;
  if (it->joinAt < 0)
    it->joinAt = it->depth;
  active_ = true;
}

kAdoAllOrNothing::~kAdoAllOrNothing()
{
  if (!active_)
    return;
  const auto it = States().find(connection_);
  if (it != States().end())
    it->joinAt = previous_;
}
