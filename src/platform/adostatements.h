#pragma once
#include <QString>
#include <QVariantList>

#include <vector>

// While a connection's outer transaction is open (kAdoTransaction), the
// statements with bound values that queries run on it are prepared once and
// kept: a command that writes many rows compiles each text once. Nothing is
// kept outside a transaction, so a connection closed or reopened between
// commands never meets a stale statement.
void AdoKeepStatements(const QString &connectionName, bool keep);
// How many statements the connection keeps now (for tests).
int AdoKeptStatementCount(const QString &connectionName);

// The statements that queries and row readers run on one connection while
// the watch lives, each text with its values, in the order run (for tests
// that ask the server how it runs what a command ran). One watch a
// connection at a time.
class kAdoStatementWatch {
 public:
  struct Statement {
    QString text;
    QVariantList values;
  };
  explicit kAdoStatementWatch(const QString &connectionName);
  ~kAdoStatementWatch();
  kAdoStatementWatch(const kAdoStatementWatch &) = delete;
  kAdoStatementWatch &operator=(const kAdoStatementWatch &) = delete;

  const std::vector<Statement> &Statements() const { return statements_; }

 private:
  friend void AdoWatchStatement(const QString &, const QString &, const QVariantList &);
  QString connectionName_;
  std::vector<Statement> statements_;
};

// Hands a statement about to run to the connection's watch, if any.
void AdoWatchStatement(const QString &connectionName, const QString &text, const QVariantList &values);
