#pragma once
#include <QPoint>
#include <vector>

class TfrmModel;
class comTObj;

// Tab and Shift+Tab walk the selection along the model's main flow and,
// within one rank, across it. The ordering works on centres so that its
// cases read as tables; SelectNextObject applies it to a window.
namespace modeltaborder {

bool IsNavigableType(int occurrenceType);
// Destiny docks of connectors between navigable objects: horizontal when
// arrivals at side docks (9..14) outnumber those at top and bottom (3..8).
bool IsHorizontalFlow(const std::vector<int> &destinyDocks);

// Indexes into centres (control order); -1 when there is none.
int FindFirst(const std::vector<QPoint> &centres, bool horizontal);
int FindLast(const std::vector<QPoint> &centres, bool horizontal);
int FindNext(const std::vector<QPoint> &centres, int current, bool horizontal);
int FindPrior(const std::vector<QPoint> &centres, int current, bool horizontal);

// Selects the next (or prior) navigable object alone, first selected, and
// centres the view on it; null when nothing was chosen.
comTObj *SelectNextObject(TfrmModel &window, bool forward);

}  // namespace modeltaborder
