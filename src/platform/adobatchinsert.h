#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

class kAdoQuery;

// Inserts rows of the same columns into one table.
//
// On MariaDB the rows go many to a statement, one round trip each:
//   INSERT INTO t (c1, c2) VALUES (?, ?),(?, ?) ...
// under the 65,535-placeholder limit and about 1 MB of bound values; a full
// statement always has the same text, so a transaction prepares it once.
// Elsewhere every row is the prepared "INSERT INTO t (c1, c2) VALUES (?, ?)",
// run as it is added.
//
// Every value is bound; the names must be plain identifiers (checking them
// against the schema is the caller's work). Runs in the caller's
// transaction: a failed statement, or one that inserted fewer rows than it
// carried, answers false and leaves the rollback to it.
class kAdoBatchInsert {
 public:
  // maxPlaceholders 0: the driver's own limit.
  kAdoBatchInsert(kAdoQuery &query, const QString &table, const QStringList &columns, int maxPlaceholders = 0);

  // False when a name is not a plain identifier or no column is given:
  // nothing is ever run then.
  bool Valid() const { return valid_; }
  // True when rows go many to a statement on this connection.
  bool MultiRow() const { return multiRow_; }
  int RowsPerStatement() const { return rowsPerStatement_; }

  // Queues one row, its values in the columns' order (dates already as
  // text); may write the rows queued before it. False when a write failed.
  bool Add(const QVariantList &values);
  // Writes every row queued; false when a statement failed.
  bool Flush();
  // Forgets the rows queued and not written.
  void Drop();

  qsizetype Pending() const { return qsizetype(pending_.size()); }
  // Rows written so far, and the statements that wrote them.
  qsizetype Written() const { return written_; }
  int Statements() const { return statements_; }
  const QString &LastError() const { return error_; }

 private:
  QString Sql(qsizetype rows) const;
  bool Write(const QString &sql, const QVariantList &bound, qsizetype rows);
  bool Fail(const QString &why);

  kAdoQuery &query_;
  QString table_;
  QStringList columns_;
  bool valid_ = false;
  bool multiRow_ = false;
  int rowsPerStatement_ = 1;
  QString rowSql_, fullBatchSql_;
  std::vector<QVariantList> pending_;
  qsizetype pendingBytes_ = 0;
  qsizetype written_ = 0;
  int statements_ = 0;
  QString error_;
};
