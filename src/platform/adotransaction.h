#pragma once
#include <QSqlDatabase>
#include <QString>

// A transaction on a connection, rolled back unless committed. Inside a
// transaction the connection already holds (whoever began it) it is a
// savepoint of that one: its commit keeps the writes for the holder's commit
// or rollback to decide, its rollback undoes only what was written since it
// began. Works on SQLite and MariaDB; other drivers only at the outer level.
// Savepoints are named by their depth, so the few statements that open and
// close them are the same texts every time, kept prepared while the outer
// transaction lasts.
class kAdoTransaction {
 public:
  explicit kAdoTransaction(const QSqlDatabase &db);
  ~kAdoTransaction();
  kAdoTransaction(const kAdoTransaction &) = delete;
  kAdoTransaction &operator=(const kAdoTransaction &) = delete;

  bool Started() const { return open_; }
  // True when it joined a transaction already open (as a savepoint, or
  // inside a kAdoAllOrNothing).
  bool Nested() const { return nested_; }
  // False when the commit (or the savepoint's release) failed, or when a
  // transaction joined inside its kAdoAllOrNothing rolled back; everything
  // of this transaction is then rolled back.
  bool Commit();
  void Rollback();
  // Why it did not start or commit.
  const QString &LastError() const { return error_; }

 private:
  bool Exec(const QString &statement);
  void LeaveSavepoint();

  QSqlDatabase db_;
  QString savepoint_;
  int depth_ = 0;       // 0 the outer transaction, n the n-th savepoint
  bool joined_ = false; // inside a kAdoAllOrNothing: no savepoint of its own
  bool nested_ = false;
  bool open_ = false;
  QString error_;
};

// While it lives, transactions begun on the connection join the innermost
// transaction open there (which must be open when this is made) without a
// savepoint of their own: a command that is all or nothing anyway makes none
// per element. A joined transaction that rolls back cannot undo its own
// writes alone, so it fails the one it joined: that one's commit rolls back.
class kAdoAllOrNothing {
 public:
  explicit kAdoAllOrNothing(const QSqlDatabase &db);
  ~kAdoAllOrNothing();
  kAdoAllOrNothing(const kAdoAllOrNothing &) = delete;
  kAdoAllOrNothing &operator=(const kAdoAllOrNothing &) = delete;
  // False when no transaction of this class was open on the connection
  // (then nothing is joined).
  bool Active() const { return active_; }

 private:
  QString connection_;
  int previous_ = -1;
  bool active_ = false;
};
