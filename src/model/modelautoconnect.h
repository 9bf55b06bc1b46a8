#pragma once
#include <QRect>
#include <QString>

#include "kzorv_methodology_docks.h"

class TfrmModel;
class comTObj;

// Connecting a new object at once: to the object the floating palette stood
// beside, or to the nearest object a rule lets it join. The geometry is
// plain functions over rectangles (client pixels) so that the worked
// examples can be checked as tables.
namespace modelautoconnect {

struct Nearness {
  bool nearEnough = false;
  int horzRelation = 2, vertRelation = 2;  // 0 left/above, 1 right/below, 2 overlapping
  int horzGap = 0, vertGap = 0;
};
// n: the new object, o: the other; 48 x zoom div 100 pixels on each axis
// (no horizontal room at all between two processes).
Nearness IsNearEnough(const QRect &n, const QRect &o, int zoom, bool bothProcesses);

// Docks of a connector from s to d; false when none can be chosen. A
// gateway origin docks by its flow direction (0 undetermined: false).
bool ChooseDocksBetween(const QRect &s, bool sIsGateway, int sFlow, const QRect &d, eDock &destinyDock,
                        eDock &originDock);

// Flow direction of a gateway from its connectors' docks: 0 undetermined,
// 1 horizontal, 2 vertical.
int GatewayFlowDirection(int outSide, int outOther, int inSide, int inOther);

bool IsGatewayType(int occurrenceType);
bool IsProcessType(int objectType);

// The window-level steps; true when a connector was created.
bool ConnectToNearestObject(TfrmModel &window, comTObj &newObject);
bool ConnectNewObjectTo(TfrmModel &window, comTObj &anchor, comTObj &newObject);

}  // namespace modelautoconnect
