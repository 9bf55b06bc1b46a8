/*
 * Sorts new rows into one batch per table and column list, so that rows of the same shape can
 * share an INSERT statement. Add finds or creates the batch and hands it the values; Flush, Drop,
 * Empty and Statements then walk the batches in the order they were created. SqlInsertNewRows
 * serves callers with or without a queue.
 */
#include "deferredinserts.h"

#include "adobatchinsert.h"
#include "adoquery.h"

kDeferredInserts::kDeferredInserts(kAdoQuery &query, int maxPlaceholders)
    : query_(query), maxPlaceholders_(maxPlaceholders)
{
}

kDeferredInserts::~kDeferredInserts() = default;

bool kDeferredInserts::MultiRow() const
{
  // The names are placeholders: no row is added, the batch is only asked what the connection
  // allows.
  return kAdoBatchInsert(query_, QStringLiteral("t"), {QStringLiteral("c1"), QStringLiteral("c2")}, maxPlaceholders_)
      .MultiRow();
}

bool kDeferredInserts::Add(const QString &table, const SqlColumnValues &row)
{
  QStringList columns;
  QVariantList values;
  columns.reserve(row.size());
  values.reserve(row.size());
  for (const auto &[column, value] : row) {
    columns << column;
    values << value;
  }
  // Column order is part of the key, so a,b and b,a get separate batches and each value stays
  // under its own column.
  const QString key = table + QLatin1Char(' ') + columns.join(QLatin1Char(','));
  auto it = byColumns_.constFind(key);
  if (it == byColumns_.constEnd()) {
    // Names come from the program's own row builders, checked once per list.
    if (row.isEmpty() || !SqlIsKnownTable(table)) {
      error_ = QStringLiteral("Not a table of the repository: ") + table;
      return false;
    }
    for (const QString &c : columns)
      if (!SqlIsKnownColumn(query_, table, c)) {
        error_ = QStringLiteral("Not a column of ") + table + QStringLiteral(": ") + c;
        return false;
      }
    batches_.push_back(std::make_unique<kAdoBatchInsert>(query_, table, columns, maxPlaceholders_));
    it = byColumns_.insert(key, batches_.size() - 1);
  }
  kAdoBatchInsert &batch = *batches_[*it];
  if (!batch.Add(values)) {
    error_ = batch.LastError();
    return false;
  }
  return true;
}

bool kDeferredInserts::Flush()
{
  // A failure leaves the earlier batches written, so the caller has to roll back.
  for (const auto &batch : batches_)
    if (!batch->Flush()) {
      error_ = batch->LastError();
      return false;
    }
  return true;
}

void kDeferredInserts::Drop()
{
  for (const auto &batch : batches_)
    batch->Drop();
}

bool kDeferredInserts::Empty() const
{
  for (const auto &batch : batches_)
    if (batch->Pending() > 0)
      return false;
  return true;
}

int kDeferredInserts::Statements() const
{
  int n = 0;
  for (const auto &batch : batches_)
    n += batch->Statements();
  return n;
}

bool SqlInsertNewRows(kAdoQuery &query, kDeferredInserts *queue, const SqlNewRows &rows)
{
  // Stops at the first failure; the rows before it stay queued or inserted.
  for (const auto &[table, row] : rows)
    if (queue ? !queue->Add(table, row) : SqlInsertRow(query, table, row) != 1)
      return false;
  return true;
}
