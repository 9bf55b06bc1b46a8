#pragma once
#include <QSqlDatabase>
#include <QString>

// A transaction on a connection, rolled back unless committed. Inside a
// transaction the connection already holds (whoever began it) it is a
// savepoint of that one: its commit keeps the writes for the holder's commit
// or rollback to decide, its rollback undoes only what was written since it
// began. Works on SQLite and MariaDB; other drivers only at the outer level.
class kAdoTransaction {
 public:
  explicit kAdoTransaction(const QSqlDatabase &db);
  ~kAdoTransaction();
  kAdoTransaction(const kAdoTransaction &) = delete;
  kAdoTransaction &operator=(const kAdoTransaction &) = delete;

  bool Started() const { return open_; }
  // True when it joined a transaction already open, as a savepoint.
  bool Nested() const { return !savepoint_.isEmpty(); }
  // False when the commit (or the savepoint's release) failed; everything
  // of this transaction is then rolled back.
  bool Commit();
  void Rollback();
  // Why it did not start or commit.
  const QString &LastError() const { return error_; }

 private:
  bool Exec(const QString &statement);

  QSqlDatabase db_;
  QString savepoint_;
  bool open_ = false;
  QString error_;
};
