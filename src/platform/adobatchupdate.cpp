/*
 * Updates rows by key, singly or many to a statement, and records in order whether each was found.
 * Add puts the key before the values and queues the row; Flush binds the queue into one joined
 * update and falls back to WriteRow when the count does not match. A hook, if set, runs ahead of
 * the writes. Found matches the added rows only after a last successful Flush.
 */
#include "adobatchupdate.h"

#include <algorithm>

#include "adobatch_p.h"
#include "adoquery.h"

using namespace adobatch;

kAdoBatchUpdate::kAdoBatchUpdate(kAdoQuery &query, const QString &table, const QString &key,
                                 const QStringList &columns, int maxPlaceholders)
    : query_(query), table_(table), key_(key), columns_(columns)
{
  valid_ = !columns_.isEmpty() && IsPlainName(table_) && IsPlainName(key_) &&
           std::all_of(columns_.cbegin(), columns_.cend(), IsPlainName);
  if (!valid_)
    return;
  // Columns a and b with key k give "SET a = ?, b = ? WHERE k = ?": the join puts " = ?, " between
  // names, and the last one gets its own.
  rowSql_ = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + columns_.join(QStringLiteral(" = ?, ")) +
            QStringLiteral(" = ? WHERE ") + key_ + QStringLiteral(" = ?");
  if (!TakesManyRows(query_))
    return;
  // The key takes a placeholder in each row too, hence one more than the columns.
  rowsPerStatement_ = adobatch::RowsPerStatement(int(columns_.size() + 1), maxPlaceholders);
  multiRow_ = rowsPerStatement_ > 1;
  if (multiRow_)
    fullBatchSql_ = BatchSql(rowsPerStatement_);
}

QString kAdoBatchUpdate::BatchSql(qsizetype rows) const
{
  static const QString alias = QStringLiteral("zorv_rows");
  // The rows' types come from the table's own columns (a select of no
  // rows): bound texts alone would make CHAR columns, which drop trailing
  // blanks.
  const QString first = QStringLiteral("SELECT ") + key_ + QStringLiteral(", ") + columns_.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + table_ + QStringLiteral(" WHERE 1 = 0");
  // The key comes first and then the columns, the order in which Add lays out a queued row.
  QString more = QStringLiteral(" UNION ALL SELECT ?");
  for (qsizetype i = 0; i < columns_.size(); ++i)
    more += QStringLiteral(", ?");
  QString sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" JOIN (") + first;
  sql.reserve(sql.size() + more.size() * rows + 40 * columns_.size());
  for (qsizetype r = 0; r < rows; ++r)
    sql += more;
  sql += QStringLiteral(") AS ") + alias + QStringLiteral(" ON ") + table_ + QLatin1Char('.') + key_ +
         QStringLiteral(" = ") + alias + QLatin1Char('.') + key_ + QStringLiteral(" SET ");
  for (qsizetype i = 0; i < columns_.size(); ++i) {
    if (i > 0)
      sql += QStringLiteral(", ");
    // Both sides of the join have the same column names, so each name needs its table or alias in
    // front.
    sql += table_ + QLatin1Char('.') + columns_[i] + QStringLiteral(" = ") + alias + QLatin1Char('.') + columns_[i];
  }
  return sql;
}

bool kAdoBatchUpdate::Fail(const QString &why)
{
  error_ = why;
  return false;
}

bool kAdoBatchUpdate::BeforeWrite()
{
  return !beforeWrite_ || beforeWrite_() || Fail(QStringLiteral("The rows before the update could not be written"));
}

bool kAdoBatchUpdate::WriteRow(const QVariantList &row)
{
  if (!BeforeWrite())
    return false;
  // Queued rows hold the key first, but this statement wants it last: (7, a, b) is bound as a, b,
  // 7.
  QVariantList bound = row.mid(1);
  bound.append(row.first());
  query_.SetSql(rowSql_);
  query_.SetBindValues(bound);
  ++statements_;
  if (!query_.ExecSQL())
    return Fail(query_.LastError());
  found_.push_back(query_.RowsAffected() > 0);
  return true;
}

bool kAdoBatchUpdate::Add(const QVariant &key, const QVariantList &values)
{
  if (!valid_)
    return Fail(QStringLiteral("Not a plain table or column name"));
  if (values.size() != columns_.size())
    return Fail(QStringLiteral("Values do not match the columns"));
  QVariantList row;
  row.reserve(values.size() + 1);
  row.append(key);
  row.append(values);
  if (!multiRow_)
    return WriteRow(row);
  const qsizetype bytes = BoundBytes(row);
  const QString keyText = key.toString();
  // Compared as text, so the number 7 and the text "7" count as one key. The earlier row is
  // written before the later one is queued, which lets the later values win.
  if ((pendingKeys_.contains(keyText) || pendingBytes_ + bytes > kMaxBatchBytes) && !Flush())
    return false;
  pending_.push_back(std::move(row));
  pendingKeys_.insert(keyText);
  pendingBytes_ += bytes;
  return qsizetype(pending_.size()) < rowsPerStatement_ || Flush();
}

bool kAdoBatchUpdate::Flush()
{
  if (!valid_)
    return Fail(QStringLiteral("Not a plain table or column name"));
  if (pending_.empty())
    return true;
  std::vector<QVariantList> rows;
  rows.swap(pending_);
  pendingKeys_.clear();
  pendingBytes_ = 0;
  // WriteRow calls the hook itself, so this case leaves before the call below.
  if (rows.size() == 1)
    return WriteRow(rows.front());
  if (!BeforeWrite())
    return false;
  QVariantList bound;
  bound.reserve(qsizetype(rows.size()) * (columns_.size() + 1));
  for (const QVariantList &row : rows)
    bound.append(row);
  query_.SetSql(qsizetype(rows.size()) == rowsPerStatement_ ? fullBatchSql_ : BatchSql(qsizetype(rows.size())));
  query_.SetBindValues(bound);
  ++statements_;
  if (!query_.ExecSQL())
    return Fail(query_.LastError());
  // If 499 of 500 rows match, nothing is recorded yet; the loop below then adds 500 answers, one
  // of them false. Writing the matched rows again sets the same values.
  if (query_.RowsAffected() == qsizetype(rows.size())) {
    found_.insert(found_.end(), rows.size(), true);
    return true;
  }
  // Some row is gone: row by row, each one tells.
  for (const QVariantList &row : rows)
    if (!WriteRow(row))
      return false;
  return true;
}
