/*
 * Inserts rows either one statement each or gathered into multi-row statements, as the connection
 * allows. Add checks a row and queues it, and Flush runs when the queue is full by rows or by
 * bytes; both paths end in Write, which executes and compares the affected count. Rows still
 * queued reach the table only through Flush, so a caller must finish with it.
 */
#include "adobatchinsert.h"

#include <algorithm>
#include <utility>

#include "adobatch_p.h"
#include "adoquery.h"

using namespace adobatch;

kAdoBatchInsert::kAdoBatchInsert(kAdoQuery &query, const QString &table, const QStringList &columns,
                                 int maxPlaceholders)
    : query_(query), table_(table), columns_(columns)
{
  valid_ = !columns_.isEmpty() && IsPlainName(table_) && std::all_of(columns_.cbegin(), columns_.cend(), IsPlainName);
  if (!valid_)
    return;
  rowSql_ = Sql(1);
  if (!TakesManyRows(query_))
    return;
  rowsPerStatement_ = adobatch::RowsPerStatement(int(columns_.size()), maxPlaceholders);
  multiRow_ = rowsPerStatement_ > 1;
  if (multiRow_)
    fullBatchSql_ = Sql(rowsPerStatement_);
}

// The same text as a single-row insert of the statement helpers, with more
// rows after VALUES.
QString kAdoBatchInsert::Sql(qsizetype rows) const
{
  QString row = QStringLiteral("(?");
  for (qsizetype i = 1; i < columns_.size(); ++i)
    row += QStringLiteral(", ?");
  row += QLatin1Char(')');
  QString sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + columns_.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES ");
  sql.reserve(sql.size() + (row.size() + 1) * rows);
  for (qsizetype r = 0; r < rows; ++r) {
    if (r > 0)
      sql += QLatin1Char(',');
    sql += row;
  }
  return sql;
}

bool kAdoBatchInsert::Fail(const QString &why)
{
  error_ = why;
  return false;
}

bool kAdoBatchInsert::Write(const QString &sql, const QVariantList &bound, qsizetype rows)
{
  query_.SetSql(sql);
  query_.SetBindValues(bound);
  ++statements_;
  if (!query_.ExecSQL())
    return Fail(query_.LastError());
  // A driver that cannot tell the count gives -1, which fails here too.
  if (query_.RowsAffected() != rows)
    return Fail(QStringLiteral("Fewer rows were inserted than given"));
  written_ += rows;
  return true;
}

bool kAdoBatchInsert::Add(const QVariantList &values)
{
  if (!valid_)
    return Fail(QStringLiteral("Not a plain table or column name"));
  if (values.size() != columns_.size())
    return Fail(QStringLiteral("Values do not match the columns"));
  if (!multiRow_)
    return Write(rowSql_, values, 1);
  const qsizetype bytes = BoundBytes(values);
  // Flushing first keeps the batch under the byte bound. A single row above the bound still
  // passes: the queue is empty then, and it goes in alone.
  if (pendingBytes_ + bytes > kMaxBatchBytes && !Flush())
    return false;
  pending_.push_back(values);
  pendingBytes_ += bytes;
  return qsizetype(pending_.size()) < rowsPerStatement_ || Flush();
}

bool kAdoBatchInsert::Flush()
{
  if (!valid_)
    return Fail(QStringLiteral("Not a plain table or column name"));
  // The queue is emptied before the write, so a failed batch is not sent again by a later Flush.
  const std::vector<QVariantList> rows = std::exchange(pending_, {});
  pendingBytes_ = 0;
  const qsizetype n = qsizetype(rows.size());
  if (n == 0)
    return true;
  QVariantList bound;
  bound.reserve(n * columns_.size());
  for (const QVariantList &row : rows)
    bound.append(row);
  // The full-size text was built once; a shorter last batch needs its own, with exactly n groups
  // for the n * columns values bound.
  return Write(n == 1 ? rowSql_ : n == rowsPerStatement_ ? fullBatchSql_ : Sql(n), bound, n);
}

void kAdoBatchInsert::Drop()
{
  pending_.clear();
  pendingBytes_ = 0;
}
