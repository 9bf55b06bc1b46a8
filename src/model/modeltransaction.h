#pragma once
#include <functional>

#include "deferredinserts.h"

class kAdoQuery;

// Runs the statements of one model command all or nothing: in a transaction
// of their own, or as a savepoint inside the one the caller already holds
// (the caller then commits or rolls back). False when no transaction could
// begin (nothing is run then), when work fails or when the commit fails.
bool RunModelTransaction(kAdoQuery &query, const std::function<bool()> &work);

// A new element's rows: queued when a queue is given (the command that set
// it writes them inside its own transaction), else written at once, all or
// nothing, as above.
bool InsertNewRows(kAdoQuery &query, kDeferredInserts *queue, const SqlNewRows &rows);
