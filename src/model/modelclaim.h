#pragma once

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
