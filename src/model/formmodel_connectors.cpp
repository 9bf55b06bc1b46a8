/*
 * Creates connectors, rebuilds them from stored values and moves their ends, keeping the controls
 * in connectors_ in step with the database rows. A new connector joins the list first, may pull
 * one of its objects into place, and is taken out again if its rows are refused. A changed end
 * follows a similar path: the control is rewired, optionally snapped, and then both of its rows
 * are updated in one transaction. Loading only builds the control and writes nothing. The list
 * owns the controls, so the pointers handed back are borrowed.
 */
#include "adoquery.h"
#include "deferredinserts.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kmodelhost.h"
#include "kzorv_methodology_docks.h"
#include "modelclaim.h"
#include "modeltransaction.h"
#include "zodov_functions_system.h"

namespace {

// Decides the default hot spot of a new connector: the centre dock and dock codes 9 to 14 are
// treated alike.
bool IsCentreLikeDock(eDock d) { return d == eDockCenter || (int(d) >= 9 && int(d) <= 14); }

// The placement code and give-way direction of the connection snap, by the
// sides of the anchor's dock (rows) and of the moving end's dock (columns).
struct SnapCell {
  // Passed unchanged to SnapObjectBeside.
  int place;
  int way;  // 0 left, 1 right, 2 up, 3 down; -1 h, -2 v (decided by centres)
};
// Indexed by dock side minus 3, so only sides 3 to 6 have a cell. Anchor side 5 with moving side 3
// reads row 2, column 0, which is {8, 0}: placement 8, giving way to the left.
constexpr SnapCell kSnapTable[4][4] = {
    {{10, -1}, {3, -1}, {4, 2}, {2, 2}},
    {{9, -1}, {4, -1}, {10, 3}, {8, 3}},
    {{8, 0}, {2, 0}, {8, -2}, {5, -2}},
    {{10, 1}, {4, 1}, {7, -2}, {10, -2}},
};

}  // namespace

// Returns null when an end is missing, the rows are refused or an exception is caught. A negative
// hotSpot asks for the default.
comTCxn *TfrmModel::CreateConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock,
                                    std::uint8_t connectorType, const QString &name, int hotSpot,
                                    ePathType pathType, bool snap, int snapMode)
{
  if (!origin || !destiny)
    return nullptr;
  try {
    auto c = MakeConnectorControl();
    // The host's current group wins; the model's own group is the fallback when that is empty.
    c->cGroupID = host_.CurrentGroupID().isEmpty() ? GroupID : host_.CurrentGroupID();
    c->SetcConnectorType(connectorType);
    c->cSetConnector(origin, originDock, destiny, destinyDock);
    c->cConnectorID = QStringLiteral("C") + GuidCreateText();
    c->cConnectorOccID = QStringLiteral("D") + GuidCreateText();
    c->cShowIT = host_.ShowIT();
    c->cShowFTE = host_.ShowFTE();
    c->cLineStyle = host_.Methodology().GetConnectorTypeLineStyle(connectorType);
    c->cPathType = pathType;
    c->cPositionChanged = true;
    if (!name.isEmpty())
      c->cName = name;
    // Docks 9 and 12 are both centre-like and give 50; if either end is not, the default is 5.
    if (hotSpot < 0)
      hotSpot = IsCentreLikeDock(originDock) && IsCentreLikeDock(destinyDock) ? 50 : 5;
    c->SetcHotSpotPercent(hotSpot);
    // The first two branches leaving a decision are named "sim" and "não".
    QString branch = c->cName;
    SuggestDecisionBranchName(*origin, branch);
    c->cName = branch;
    // Taken before the move, which leaves c empty. The rest of the method works through this
    // pointer.
    comTCxn *raw = c.get();
    connectors_.push_back(std::move(c));
    // The connector is already in connectors_ here, which is why SnapConnection must leave it out
    // when it looks for other connections. A code of 0 from the lane test means no snap.
    if (host_.SnapConnect() && snap && LaneSnapTest) {
      const int code = LaneSnapTest(*origin, *destiny);
      if (code != 0)
        SnapConnection(raw, snapMode, false, code);
    }
    kAdoQuery q(connection_);
    const QString user = host_.ChangeUserName(), machine = host_.ComputerName();
    // The occurrence row carries the connector's ID and the occurrence IDs of its ends, while the
    // connector row carries the object IDs. The project row below is added only when cFlagIT is
    // set.
    SqlNewRows rows{{QStringLiteral("dbConnector"),
                     DbNewConnectorRow(raw->cConnectorID, raw->cGroupID, raw->cName, raw->cConnectorType,
                                       origin->cObjectID, destiny->cObjectID, user, machine)},
                    {QStringLiteral("dbConnectorOcc"),
                     DbNewConnectorOccRow(raw->cConnectorOccID, raw->cConnectorID, modelId_, origin->cObjectOccID,
                                          destiny->cObjectOccID, raw->cHotSpotPercent(), 13, 10)}};
    if (raw->cFlagIT)
      rows.push_back({QStringLiteral("dbProject"), DbNewProjectRow(raw->cConnectorID, host_.CurrentProjectID())});
    // All the rows are handed over together. On refusal the control leaves the list, so raw must
    // not be used after that.
    if (!InsertClaimedRows(*this, q, deferredInserts_, rows)) {
      RemoveConnectorControl(raw);
      return nullptr;
    }
    host_.ShowStatus(QStringLiteral(" Relacionamento criado: ") +
                     host_.Methodology().GetConnectorTypeName(connectorType));
    Modified = true;
    viewport()->update();
    return raw;
  } catch (...) {
    return nullptr;
  }
}

// Both ends are looked up by occurrence ID, so the objects must be in the model before their
// connectors are loaded. Modified is left alone, since nothing differs from what was stored.
comTCxn *TfrmModel::LoadConnectorOccurrence(const QString &originOccId, const QString &destinyOccId,
                                            std::uint8_t connectorType, const QString &connectorId,
                                            const QString &connectorOccId, const QString &name, eDock originDock,
                                            eDock destinyDock, int hotSpot, int namePosition)
{
  try {
    comTObj *destiny = FindObjectOccurrence(destinyOccId);
    comTObj *origin = FindObjectOccurrence(originOccId);
    // A connector with a missing end is never drawn nor saved.
    if (!origin || !destiny)
      return nullptr;
    auto c = MakeConnectorControl();
    c->cGroupID = GroupID;
    c->SetcConnectorType(connectorType);
    c->cSetConnector(origin, originDock, destiny, destinyDock);
    c->cConnectorID = connectorId;
    c->cConnectorOccID = connectorOccId;
    c->cName = name;
    c->SetcHotSpotPercent(hotSpot);
    c->SetcNamePosition(namePosition);
    c->cLineStyle = host_.Methodology().GetConnectorTypeLineStyle(connectorType);
    connectors_.push_back(std::move(c));
    return connectors_.back().get();
  } catch (...) {
    return nullptr;
  }
}

// Side 2 replaces the origin and side 3 the destiny; any other value is refused. Dropping an end
// on the object and dock it already has also returns false.
bool TfrmModel::ChangeConnectorEnd(comTCxn *connector, int side, comTObj *object, eDock dock, bool typeFlag)
{
  if (!connector || !object)
    return false;
  try {
    // A pending type of 0 means that none is waiting. Without typeFlag, SwapEnds is cleared so
    // that an earlier request to swap cannot affect this change.
    if (typeFlag) {
      if (PendingConnectorType != 0 && PendingConnectorType != connector->cConnectorType)
        connector->SetcConnectorType(PendingConnectorType);
    } else {
      SwapEnds = false;
    }
    comTObj *o1 = nullptr, *o2 = nullptr;
    eDock d1 = eDockNotDefined, d2 = eDockNotDefined;
    if (side == 2) {
      if (object == connector->cOrigin() && dock == connector->cOriginDock)
        return false;
      o1 = object, d1 = dock, o2 = connector->cDestiny(), d2 = connector->cDestinyDock;
    } else if (side == 3) {
      if (object == connector->cDestiny() && dock == connector->cDestinyDock)
        return false;
      o1 = connector->cOrigin(), d1 = connector->cOriginDock, o2 = object, d2 = dock;
    } else {
      return false;
    }
    // The swap applies after the new end is filled in. Moving the origin of A to B onto C normally
    // gives C to B, and with SwapEnds gives B to C.
    if (SwapEnds)
      connector->cChangeConnectorFinish(o2, d2, o1, d1);
    else
      connector->cChangeConnectorFinish(o1, d1, o2, d2);
    connector->cPositionChanged = true;
    if (host_.SnapChange())
      SnapConnection(connector, 1, false, 3);
    // Ends that could not be stored are no change: the caller puts the
    // element back.
    if (!SaveConnectorEnds(*connector))
      return false;
    host_.ShowStatus(QStringLiteral(" Relacionamento alterado: ") +
                     host_.Methodology().GetConnectorTypeName(connector->cConnectorType));
    Modified = true;
    viewport()->update();
    return true;
  } catch (...) {
    return false;
  }
}

// Moves one end's object beside the other, which stays put as the anchor. True means a placement
// was tried, not that something moved; Modified is set only when SnapObjectBeside reports success.
bool TfrmModel::SnapConnection(comTCxn *connector, int snapMode, bool undo, int snapCode)
{
  if (!connector || snapCode == 0 || !connector->cOrigin() || !connector->cDestiny())
    return false;
  // An object counts as anchored if its type is 142 or another connector is attached to it, since
  // moving it would disturb that connection too.
  auto anchored = [&](const comTObj *o) {
    if (o->cObjectType == 142)
      return true;
    for (const auto &c : connectors_)
      if (c.get() != connector && (c->cOrigin() == o || c->cDestiny() == o))
        return true;
    return false;
  };
  comTObj *origin = connector->cOrigin(), *destiny = connector->cDestiny();
  const bool ao = anchored(origin), ad = anchored(destiny);
  // With both ends tied down there is nothing free to move.
  if (ao && ad)
    return false;
  // A single anchored end is the anchor. If both are free, the newly connected object is the one
  // that moves: when it is the destiny, the origin stays. Failing that, CurrentObject stays if it
  // is the origin; otherwise the destiny stays.
  bool originIsAnchor;
  if (ao != ad)
    originIsAnchor = ao;
  else if (NewlyConnectedObject == origin || NewlyConnectedObject == destiny)
    originIsAnchor = NewlyConnectedObject == destiny;
  else
    originIsAnchor = CurrentObject == origin;
  comTObj *anchor = originIsAnchor ? origin : destiny;
  comTObj *moving = originIsAnchor ? destiny : origin;
  const int a = NotationDockSide(originIsAnchor ? connector->cOriginDock : connector->cDestinyDock);
  const int m = NotationDockSide(originIsAnchor ? connector->cDestinyDock : connector->cOriginDock);
  // Keeps both table indexes within 0 to 3.
  if (a < 3 || a > 6 || m < 3 || m > 6)
    return false;
  const SnapCell cell = kSnapTable[a - 3][m - 3];
  // Negative codes are settled by comparing centres. For -1, a moving object at Left 300, Width
  // 100 has its centre at 350; against an anchor centre of 160 it goes right (1). Equal centres go
  // right, or down for -2.
  int way = cell.way;
  if (way == -1)
    way = moving->Left + moving->Width / 2 >= anchor->Left + anchor->Width / 2 ? 1 : 0;
  else if (way == -2)
    way = moving->Top + moving->Height / 2 < anchor->Top + anchor->Height / 2 ? 2 : 3;
  // The state before the edit has to be pushed before the object moves, and the matching push
  // follows the move. Both callers here pass false and record no step.
  if (undo)
    host_.PushBeforeEdit(QStringLiteral("Connection Snap"));
  if (SnapObjectBeside(*anchor, *moving, cell.place, way, host_.SpacingLevel(), snapMode != 0, snapCode))
    Modified = true;
  if (undo)
    host_.PushAfterEdit();
  host_.UpdateActionStates();
  return true;
}

// Stores the ends, the type and the hot spot as they stand in the control, so the caller must
// rewire the connector first.
bool TfrmModel::SaveConnectorEnds(const comTCxn &connector)
{
  if (!connector.cOrigin() || !connector.cDestiny())
    return false;
  kAdoQuery q(connection_);
  bool ok = false;
  // The connector row must match exactly once before the occurrence row is tried. Returning false
  // from the block reports failure to the transaction, so that the two rows do not end up naming
  // different ends.
  RunModelTransaction(q, [&] {
    if (SqlUpdateRows(q, QStringLiteral("dbConnector"),
                      {{QStringLiteral("ObjectIDOrigin"), connector.cOrigin()->cObjectID},
                       {QStringLiteral("ObjectIDDestiny"), connector.cDestiny()->cObjectID},
                       {QStringLiteral("ConnectorType"), int(connector.cConnectorType)}},
                      {QStringLiteral("ConnectorID = ?"), {connector.cConnectorID}}) != 1)
      return false;
    ok = SqlUpdateRows(q, QStringLiteral("dbConnectorOcc"),
                       {{QStringLiteral("ObjectOccIDOrigin"), connector.cOrigin()->cObjectOccID},
                        {QStringLiteral("ObjectOccIDDestiny"), connector.cDestiny()->cObjectOccID},
                        {QStringLiteral("BreakX"), connector.cHotSpotPercent()}},
                       {QStringLiteral("ConnectorOccID = ?"), {connector.cConnectorOccID}}) == 1;
    return ok;
  });
  return ok;
}
