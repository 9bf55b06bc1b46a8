#include "modeltransaction.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"

bool RunModelTransaction(kAdoQuery &query, const std::function<bool()> &work)
{
  bool result = false;
  // Statements outside a transaction would leave half a command behind when
  // one fails: a transaction that cannot begin fails the command instead.
  const bool committed = SqlInTransaction(query, [&] {
    result = work();
    return result;
  });
  return committed && result;
}

bool InsertNewRows(kAdoQuery &query, kDeferredInserts *queue, const SqlNewRows &rows)
{
  if (queue)
    return SqlInsertNewRows(query, queue, rows);
  return RunModelTransaction(query, [&] { return SqlInsertNewRows(query, nullptr, rows); });
}
