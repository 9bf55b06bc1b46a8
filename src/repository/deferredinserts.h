#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "kdbmidas_functions.h"

class kAdoBatchInsert;
class kAdoQuery;

// New rows a command makes with ids of its own (nothing needs the
// database's answer) kept back and written many to a statement where the
// connection takes that (kAdoBatchInsert). Rows of the same table and
// columns keep their order; the groups are written in the order they first
// came. The command writes them (Flush) before any statement that could see
// them and before its commit; on failure it drops them and rolls back.
class kDeferredInserts {
 public:
  // maxPlaceholders 0: the driver's own limit.
  explicit kDeferredInserts(kAdoQuery &query, int maxPlaceholders = 0);
  ~kDeferredInserts();
  kDeferredInserts(const kDeferredInserts &) = delete;
  kDeferredInserts &operator=(const kDeferredInserts &) = delete;

  // True when rows go many to a statement on this connection (else every
  // row is written as it is added, as SqlInsertRow does).
  bool MultiRow() const;
  // Queues the row; false (nothing queued) when the table or a column is
  // not the schema's, or when a full statement written meanwhile failed.
  bool Add(const QString &table, const SqlColumnValues &row);
  // Writes every row queued; false when a statement failed.
  bool Flush();
  // Forgets every row not written yet.
  void Drop();
  bool Empty() const;
  int Statements() const;
  const QString &LastError() const { return error_; }

 private:
  kAdoQuery &query_;
  int maxPlaceholders_;
  // Per table and column list, in the order first met.
  std::vector<std::unique_ptr<kAdoBatchInsert>> batches_;
  QHash<QString, std::size_t> byColumns_;
  QString error_;
};

// New rows of one command, each a table and its columns' values.
using SqlNewRows = std::vector<std::pair<QString, SqlColumnValues>>;
// Queues the rows when a queue is given, else inserts each at once (false
// unless each wrote exactly one row).
bool SqlInsertNewRows(kAdoQuery &query, kDeferredInserts *queue, const SqlNewRows &rows);
