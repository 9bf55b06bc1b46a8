// Elements coming back from an undo snapshot, keeping their ids, with their
// rows written in one transaction.
#include "adoquery.h"
#include "elementrows.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kmodelhost.h"
#include "modelclaim.h"
#include "modeltransaction.h"

// Writes the definition row under its former id, in the host's current group or, if that is empty,
// the window's own.
bool TfrmModel::RecreateObjectDefinition(const QString &objectId, const QString &name, std::uint8_t objectType)
{
  kAdoQuery q(connection_);
  const QString group = host_.CurrentGroupID().isEmpty() ? GroupID : host_.CurrentGroupID();
  return DbCreateObjectRow(q, objectId, group, name, objectType, QString(), QString(), QString(), QString(), 0);
}

// The control joins objects_ only after its rows are written; a failed write or an exception
// returns null. The captured scroll and zoom are those under which x and y were taken.
comTObj *TfrmModel::RestoreObjectOccurrence(const QString &objectId, const QString &objectOccId, const QString &name,
                                            std::uint8_t objectType, std::uint8_t occurrenceType, int x, int y,
                                            int width, int height, int lane, std::int32_t color, int capturedHorz,
                                            int capturedVert, int capturedZoom)
{
  try {
    auto o = MakeObjectControl();
    o->cGroupID = host_.CurrentGroupID().isEmpty() ? GroupID : host_.CurrentGroupID();
    o->cObjectOccID = objectOccId;
    o->cObjOccType = occurrenceType;
    // Taken before the control is in objects_, so it goes one above the others of its layer.
    o->cZOrder = GetTopZOrder(occurrenceType) + 1;
    kAdoQuery q(connection_);
    const bool written = RunClaimedModelTransaction(*this, q, [&] {
      // If the definition still exists it is loaded, and the name and objectType arguments go
      // unused; they serve only to recreate a lost one.
      if (!LoadObjectDefinition(objectId, *o)) {
        if (!RecreateObjectDefinition(objectId, name, objectType))
          return false;
        o->cObjOccType = occurrenceType;
        o->FSetcObjectType(objectType);
        // Set again so that the occurrence type holds whatever the object type setter does to it.
        o->cObjOccType = occurrenceType;
        o->cObjectID = objectId;
        o->cName = name;
      }
      if (color != kTypeColor)
        o->cColor = color;
      if (lane > 0)
        o->cMetaLane = lane;
      if (width <= 0 || height <= 0) {
        const QSize size = host_.Methodology().GetObjectTypeSize(occurrenceType);
        o->cResize(size.width(), size.height(), 112);
      } else {
        o->cResize(width, height, lane);
      }
      // A missing zoom counts as 100, which also keeps the divisor above zero.
      const int zoom = capturedZoom > 0 ? capturedZoom : 100;
      // Converts the captured position to the present view: x 60, scroll 40, zoom 100, now at zoom
      // 200 and hpos_ 30, gives 200 * 100 / 100 - 30 = 170. The 64-bit product keeps large
      // positions from overflowing.
      PlaceObject(*o, QPoint(int(qint64(zoom_) * (capturedHorz + x) / zoom - hpos_),
                             int(qint64(zoom_) * (capturedVert + y) / zoom - vpos_)));
      const QPoint m = ObjectModelPosition(*o);
      // The stored size is the difference of two converted corners, so it is in model units like
      // the position.
      const QPoint far = ClientToModel(o->Left + o->Width, o->Top + o->Height);
      return DbCreateObjectOccRow(q, objectOccId, o->cObjOccType, objectId, modelId_, m.x(), m.y(), far.x() - m.x(),
                                  far.y() - m.y(), o->cMetaLane, o->cColor, o->cHeadColor, o->cBorderColor,
                                  host_.ChangeUserName(), host_.ComputerName(), 0, 0);
    });
    if (!written) {
      // The entry is keyed by the control's address and must go before the control is destroyed on
      // return.
      places_.remove(o.get());
      return nullptr;
    }
    o->Visible = true;
    o->cPositionChanged = true;
    Modified = true;
    objects_.push_back(std::move(o));
    ObjectsChanged();
    host_.UpdateActionStates();
    viewport()->update();
    // o is empty after the move, so the pointer comes from the list, which now owns the control.
    return objects_.back().get();
  } catch (...) {
    return nullptr;
  }
}

comTCxn *TfrmModel::RestoreConnector(const QString &connectorId, const QString &connectorOccId, comTObj *origin,
                                     eDock originDock, comTObj *destiny, eDock destinyDock,
                                     std::uint8_t connectorType, bool &definitionKept)
{
  // Stays false unless DbRestoreConnectorRows changes it, so the caller can read it after any
  // failure.
  definitionKept = false;
  if (!origin || !destiny)
    return nullptr;
  try {
    auto c = MakeConnectorControl();
    c->cGroupID = host_.CurrentGroupID().isEmpty() ? GroupID : host_.CurrentGroupID();
    c->SetcConnectorType(connectorType);
    c->cSetConnector(origin, originDock, destiny, destinyDock);
    c->cConnectorID = connectorId;
    c->cConnectorOccID = connectorOccId;
    c->cLineStyle = host_.Methodology().GetConnectorTypeLineStyle(connectorType);
    c->cShowIT = host_.ShowIT();
    c->cShowFTE = host_.ShowFTE();
    c->cPositionChanged = true;
    kAdoQuery q(connection_);
    const bool written = RunClaimedModelTransaction(*this, q, [&] {
      if (!DbRestoreConnectorRows(q, *c, modelId_, host_.ChangeUserName(), host_.ComputerName(), definitionKept))
        return false;
      // A project row is added only for a connector with cFlagIT whose definition was not kept; if
      // that insert fails, the whole restore counts as failed.
      return !c->cFlagIT || definitionKept || DbCreateProjectRow(q, connectorId, host_.CurrentProjectID());
    });
    if (!written)
      return nullptr;
    host_.ShowStatus(QStringLiteral(" Relacionamento criado: ") +
                     host_.Methodology().GetConnectorTypeName(connectorType));
    Modified = true;
    // Ownership passes to connectors_ only now; on the earlier returns the control is destroyed
    // with c.
    connectors_.push_back(std::move(c));
    viewport()->update();
    return connectors_.back().get();
  } catch (...) {
    return nullptr;
  }
}
