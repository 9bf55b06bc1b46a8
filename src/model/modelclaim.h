#pragma once
#include <functional>

#include "deferredinserts.h"

class TfrmModel;
class kAdoQuery;

// The editor's claim on the model its window shows. It is refreshed and
// checked in one statement inside every save and on every autosave tick, so
// that two programs never both write one model.

// For a transaction of the caller's: 1 the claim is held (and refreshed), 0
// it is lost (taken over, released or the model deleted), negative when the
// statement failed.
int RefreshModelClaim(TfrmModel &window, kAdoQuery &query);
// After a claim was found lost: the window turns read-only, keeps its
// elements and marks on screen, and says who holds the model now.
void ModelClaimLost(TfrmModel &window);

// Every writing command of the window runs here: the claim first, inside
// the command's transaction (a savepoint inside one the caller holds), then
// the work. A lost claim writes nothing, turns the window read-only with
// the save's message and answers false; a read-only window writes nothing
// and answers false at once.
bool RunClaimedModelTransaction(TfrmModel &window, kAdoQuery &query, const std::function<bool()> &work);
// A new element's rows: queued when the command that set the queue writes
// them inside its own claimed transaction, else written as above.
bool InsertClaimedRows(TfrmModel &window, kAdoQuery &query, kDeferredInserts *queue, const SqlNewRows &rows);
