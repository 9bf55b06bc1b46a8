// Deleting elements with their rows. Refusals are decided before anything
// is deleted, every row goes in one transaction, and the controls are freed
// only after it committed.
#include <QSet>

#include "adoquery.h"
#include "elementrows.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_objects.h"
#include "kmodelhost.h"
#include "modeleditbracket.h"
#include "modelclaim.h"
#include "modeltransaction.h"
#include "zodov_functions_messages.h"

namespace {

const QString kRefusedText = QString::fromUtf8(
    " GERENCIAMENTO DE OBJETO \r\n \r\n Por favor apague o subnível e a visão detalhada \r\n \r\n do objeto antes "
    "de tentar apagá-lo ");
const QString kFailedText =
    QString::fromUtf8(" GERENCIAMENTO DE OBJETO \r\n \r\n Não foi possível apagar os elementos selecionados ");

}  // namespace

// True also when nothing was selected or some objects were refused; false means nothing was
// deleted, because the window is not editable, a check failed or the transaction did not go
// through.
bool TfrmModel::DeleteSelection()
{
  if (!Editable)
    return false;
  kAdoQuery q(connection_);
  // 1. Which selected objects may go.
  std::vector<comTObj *> goingObjects;
  // Same objects as goingObjects, kept as a set so that both ends of each connector can be looked
  // up quickly.
  QSet<const comTObj *> going;
  bool refused = false;
  for (const auto &o : objects_) {
    if (!o->cSelected)
      continue;
    // A refused object is skipped and the rest still go, with one warning at the end; a failed
    // check gives up the whole deletion.
    switch (SqlCanDeleteObjectOcc(q, modelId_, o->cObjectID, o->cChildModelID, o->cAllocModelID)) {
      case SqlOccDeleteCheck::Allowed:
        goingObjects.push_back(o.get());
        going.insert(o.get());
        break;
      case SqlOccDeleteCheck::Refused: refused = true; break;
      case SqlOccDeleteCheck::Failed: MsgShowError(kFailedText); return false;
    }
  }
  // 2. Relationships selected themselves or touching an object that goes.
  std::vector<comTCxn *> goingConnectors;
  // One condition per connector, so one that is selected and also loses both ends is still listed
  // once.
  for (const auto &c : connectors_)
    if (c->cSelected || going.contains(c->cOrigin()) || going.contains(c->cDestiny()))
      goingConnectors.push_back(c.get());
  // 3. A definition goes with its only occurrence while it keeps its default name.
  QStringList definitions;
  // Counted while the occurrence rows are still there, so 1 means the very occurrence about to go.
  for (const comTObj *o : goingObjects)
    if (o->cName == o->cDefaultName && SqlCountObjectOccs(q, o->cObjectID) == 1)
      definitions << o->cObjectID;
  // 4. The rows, all or nothing.
  const bool done = RunClaimedModelTransaction(*this, q, [&] {
    // Connector rows go first, then occurrences, then definitions, so no row is deleted while rows
    // that refer to it remain. A negative count is a failure that ends the transaction; a count of
    // 0 is accepted.
    for (const comTCxn *c : goingConnectors)
      if (!SqlDeleteConnectorOccurrence(q, c->cConnectorOccID, c->cConnectorID))
        return false;
    for (const comTObj *o : goingObjects)
      if (SqlDeleteRows(q, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {o->cObjectOccID}}) <
          0)
        return false;
    for (const QString &id : definitions)
      if (SqlDeleteRows(q, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {id}}) < 0)
        return false;
    return true;
  });
  if (!done) {
    // A lost claim has said so already.
    if (Editable)
      MsgShowError(kFailedText);
    return false;
  }
  // 5. The controls.
  for (comTCxn *c : goingConnectors)
    RemoveConnectorControl(c);
  // After the connectors, because those hold pointers to the objects at their ends.
  for (comTObj *o : goingObjects)
    RemoveObjectControl(o);
  if (!goingConnectors.empty() || !goingObjects.empty()) {
    Modified = true;
    viewport()->update();
  }
  if (refused)
    MsgShowWarning(kRefusedText);
  // It may point to a control freed just above.
  CurrentObject = nullptr;
  return true;
}

void TfrmModel::actObjDeleteOccExecute()
{
  if (!Editable)
    return;
  {
    // The inner block ends the bracket before the action states are refreshed.
    kModelEditBracket step(host_, QStringLiteral("Delete objects and connectors"));
    DeleteSelection();
  }
  host_.UpdateActionStates();
}

// The control stays if the transaction fails; after true the caller's pointer must not be used
// again.
bool TfrmModel::DeleteConnector(comTCxn *connector)
{
  if (!connector)
    return false;
  kAdoQuery q(connection_);
  if (!RunClaimedModelTransaction(
          *this, q, [&] { return SqlDeleteConnectorOccurrence(q, connector->cConnectorOccID, connector->cConnectorID); }))
    return false;
  RemoveConnectorControl(connector);
  Modified = true;
  viewport()->update();
  return true;
}

// The rows of the connectors at either end go in the same transaction as the occurrence row.
// Unlike DeleteSelection, this leaves the dbObject row in place even when its last occurrence
// goes.
bool TfrmModel::DeleteObjectOccurrence(comTObj *object)
{
  if (!object)
    return false;
  kAdoQuery q(connection_);
  std::vector<comTCxn *> touching;
  for (const auto &c : connectors_)
    if (c->cOrigin() == object || c->cDestiny() == object)
      touching.push_back(c.get());
  const bool done = RunClaimedModelTransaction(*this, q, [&] {
    for (const comTCxn *c : touching)
      if (!SqlDeleteConnectorOccurrence(q, c->cConnectorOccID, c->cConnectorID))
        return false;
    return SqlDeleteRows(q, QStringLiteral("dbObjectOcc"),
                         {QStringLiteral("ObjectOccID = ?"), {object->cObjectOccID}}) >= 0;
  });
  if (!done)
    return false;
  RemoveObjectControl(object);
  Modified = true;
  viewport()->update();
  return true;
}
