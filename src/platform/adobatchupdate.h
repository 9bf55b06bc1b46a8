#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

class kAdoQuery;

// Writes the same columns of many rows of one table, each row found by its
// key, and tells for every row whether it was there to be written.
//
// On MariaDB the rows go many to a statement, one round trip each:
//   UPDATE t JOIN (SELECT k, c1 ... FROM t WHERE 1 = 0 UNION ALL SELECT ?, ? ...
//     UNION ALL SELECT ?, ? ...) AS v ON t.k = v.k SET t.c1 = v.c1 ...
// (the select of no rows gives the derived rows the table's column types).
// A batch whose matched rows (the connection counts found rows) are fewer
// than its rows held a row that is gone: that batch is written again row by
// row, so each missing row is known. Elsewhere every row is one prepared
// "UPDATE t SET c1 = ?, ... WHERE k = ?", run as it is added.
//
// Every value is bound; the names must be plain identifiers (checking them
// against the schema is the caller's work). A batch never holds a key twice,
// so a repeated key is written in the order given. Runs in the caller's
// transaction: a failed statement answers false and leaves the rollback to it.
class kAdoBatchUpdate {
 public:
  // maxPlaceholders 0: the driver's own limit.
  kAdoBatchUpdate(kAdoQuery &query, const QString &table, const QString &key, const QStringList &columns,
                  int maxPlaceholders = 0);

  // False when a name is not a plain identifier or no column is given:
  // nothing is ever run then.
  bool Valid() const { return valid_; }
  // True when rows go many to a statement on this connection.
  bool MultiRow() const { return multiRow_; }
  int RowsPerStatement() const { return rowsPerStatement_; }

  // Queues one row, its values in the columns' order (dates already as
  // text); may write the rows queued before it. False when a write failed.
  bool Add(const QVariant &key, const QVariantList &values);
  // Writes every row queued; false when a statement failed.
  bool Flush();

  // Runs before every statement of the unit (rows it must find may still
  // wait elsewhere); false fails the write.
  void SetBeforeWrite(std::function<bool()> hook) { beforeWrite_ = std::move(hook); }

  // For each row added and written, in order: true when its row was there.
  const std::vector<bool> &Found() const { return found_; }
  // Statements run so far.
  int Statements() const { return statements_; }
  const QString &LastError() const { return error_; }

 private:
  bool WriteRow(const QVariantList &row);
  QString BatchSql(qsizetype rows) const;
  bool Fail(const QString &why);
  bool BeforeWrite();

  kAdoQuery &query_;
  QString table_, key_;
  QStringList columns_;
  bool valid_ = false;
  bool multiRow_ = false;
  int rowsPerStatement_ = 1;
  QString rowSql_, fullBatchSql_;
  std::vector<QVariantList> pending_;  // key first, then the values
  QSet<QString> pendingKeys_;
  qsizetype pendingBytes_ = 0;
  std::vector<bool> found_;
  int statements_ = 0;
  QString error_;
  std::function<bool()> beforeWrite_;
};
