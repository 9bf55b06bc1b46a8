#pragma once
#include <functional>

class TfrmModel;
class kAdoQuery;

// Arranging commands of the main window that work on the open model window
// as a whole: the spacing step, opening space at the cursor and the
// consolidation of duplicate object definitions.

// The spacing step in pixels for a level (1 to 5) at a zoom: level x 16
// model units, never below 2 pixels.
int SpacingPixels(int level, int zoom);
// The gap that opening space inserts: 184 (vertically 112) model units plus
// the spacing step, in pixels at the zoom.
int OpenSpaceGap(bool vertical, int zoom, int level);
// Every object whose left edge (vertically: top edge) lies past the line,
// in control order, moves on by the gap and is marked moved with its
// connectors; beforeFirst runs once, before the first one moves. An object
// exactly on the line stays. Returns how many moved.
int OpenSpaceBeyond(TfrmModel &window, bool vertical, int line, int gap, const std::function<void()> &beforeFirst);

// The selected objects of the first-selected object's types merge into its
// definition after the user's confirmation: their connectors and occurrences
// move to it and their definitions are deleted, all in one transaction on
// the query. Objects of other types are unselected. An object with a detail
// or allocation model is refused and stays. True when every one merged.
bool ConsolidateSelectedObjects(TfrmModel &window, kAdoQuery &query);
// At most this many definitions merge in one run.
constexpr int kConsolidateLimit = 100;
