#include "modeltransaction.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"

bool RunModelTransaction(kAdoQuery &query, const std::function<bool()> &work)
{
  bool ran = false;
  bool result = false;
  const bool committed = SqlInTransaction(query, [&] {
    ran = true;
    result = work();
    return result;
  });
  if (ran)
    return committed && result;
  // No transaction could start: either the connection is gone (the work
  // fails on its own) or the caller holds one and decides.
  if (!query.Connection() || !query.Connection()->Connected())
    return false;
  return work();
}
