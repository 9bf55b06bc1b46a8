#pragma once
#include <QString>
#include <QStringList>

class kReportConnection;
struct kReportResult;

// The statement behind the report grid as six clauses, so that a column
// title click can change the ORDER BY and run it again. Keywords are found
// only with their blanks; clauses are cut in keyword order.
class kClassSQLQuery {
 public:
  kClassSQLQuery();

  bool CheckKeywords(const QString &statement, bool showMessages) const;
  bool SplitStatement(const QString &statement, bool showMessages);
  int SetClauses(const QString &select, const QString &from, const QString &where, const QString &groupBy,
                 const QString &having, const QString &orderBy);
  QString GetStatement() const;
  // Runs the joined statement through the viewer's read-only connection.
  // A failure shows the box with the database's (or the gate's) words.
  bool Reopen(kReportConnection &connection, kReportResult &result);
  // field: the clicked column's field number from 1.
  void SortByColumn(int field);
  void BuildColumnTable();

  const QString &Clause(int index) const { return clauses_[index]; }
  const QStringList &ColumnExpressions() const { return columns_; }

 private:
  QString keywords_[6];
  QString clauses_[6];
  // Grows with the select list; stale entries are dropped at each refill.
  QStringList columns_;
};
