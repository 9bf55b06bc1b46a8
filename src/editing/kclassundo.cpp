/*
 * Takes a snapshot of a model window and puts it back later. Capture copies objects and connectors
 * into plain records along with zoom and scroll, SameState compares two snapshots, and Restore
 * runs ApplyTo inside one transaction. ApplyTo matches records to controls by occurrence id in a
 * fixed order: newer connectors are deleted, objects set back or recreated, connectors attached
 * again, newer objects deleted. Objects come before connectors because a connector needs both its
 * ends. Since controls change along the way, a failure is answered by reloading the model from the
 * database.
 */
#include "kclassundo.h"

#include <QHash>
#include <QSet>

#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"

namespace {

const QString kNoTransactionText = QStringLiteral(
    "M E N S A G E M   D O   S I S T E M A\r\n\r\n"
    "Não foi possível iniciar a gravação no banco de dados.\r\n"
    "Nada foi desfeito.\r\n");
const QString kRolledBackText = QStringLiteral(
    "M E N S A G E M   D O   S I S T E M A\r\n\r\n"
    "Não foi possível gravar no banco de dados a versão anterior do modelo.\r\n"
    "Nenhuma alteração foi gravada e o modelo foi carregado novamente.\r\n");

// (captured scroll + stored coordinate) x zoom / captured zoom - scroll,
// product first, quotient truncated.
int Rescaled(int capturedScroll, int stored, int zoom, int capturedZoom, int scroll)
{
  // A captured zoom of 0 counts as 100, which also keeps the division below from dividing by zero.
  if (capturedZoom == 0)
    capturedZoom = 100;
  // The product is formed in 64 bits, so it does not overflow an int. Captured scroll 100 and
  // coordinate 50 at zoom 100, now at zoom 200 and scroll 30: 150 * 200 / 100 - 30 = 270. Dividing
  // first would lose the fraction: 33 at zoom 75 gives 2475 / 100 = 24, whereas 75 / 100 is
  // already 0.
  const qint64 v = (qint64(capturedScroll) + stored) * zoom / capturedZoom - scroll;
  return static_cast<int>(v);
}

}  // namespace

// Copies what the control itself holds; the position in model units needs the window and is added
// by the overload below.
kZorvUndoObj kZorvUndoObj::From(const comTObj &o)
{
  kZorvUndoObj r;
  r.ObjectID = o.cObjectID;
  r.ObjectOccID = o.cObjectOccID;
  r.ObjectType = o.cObjectType;
  r.ObjOccType = o.cObjOccType;
  r.Name = o.cName;
  r.DisplayName = o.cDisplayName;
  r.NamePosition = o.cNamePosition;
  r.ZOrder = o.cZOrder;
  r.Left = o.Left;
  r.Top = o.Top;
  r.MetaWidth = o.cMetaWidth;
  r.MetaHeight = o.cMetaHeight;
  r.MetaLane = o.cMetaLane;
  r.Color = o.cColor;
  r.HeadColor = o.cHeadColor;
  r.BorderLine = o.cBorderLine;
  r.BorderSize = o.cBorderSize;
  r.BorderColor = o.cBorderColor;
  r.BorderShadow = o.cBorderShadow;
  r.BorderFuzzy = o.cBorderFuzzy;
  r.FontName = o.cFontName;
  r.FontSize = o.cFontSize;
  r.FontColor = o.cFontColor;
  r.FontBold = o.cFontBold;
  r.FontItalic = o.cFontItalic;
  r.Selected = o.cSelected;
  r.FirstSelected = o.cFirstSelected;
  return r;
}

kZorvUndoObj kZorvUndoObj::From(const comTObj &o, const kModelWindowAccess &window)
{
  kZorvUndoObj r = From(o);
  const QPoint m = window.ObjectModelPosition(o);
  r.ModelLeft = m.x();
  r.ModelTop = m.y();
  return r;
}

// Selection is blanked on both copies, so selecting an object does not count as a change, while a
// different window position does.
bool kZorvUndoObj::SameLook(const kZorvUndoObj &other) const
{
  kZorvUndoObj a = *this, b = other;
  a.Selected = b.Selected = false;
  a.FirstSelected = b.FirstSelected = false;
  return a == b;
}

bool kZorvUndoObj::SameState(const kZorvUndoObj &other) const
{
  kZorvUndoObj a = *this, b = other;
  a.Selected = b.Selected = false;
  a.FirstSelected = b.FirstSelected = false;
  // When both records have a model position, that one decides and the window coordinates are
  // levelled out; scrolling or zooming alone then makes no difference. A negative value means no
  // model position, and the window coordinates are compared.
  if (a.ModelLeft >= 0 && a.ModelTop >= 0 && b.ModelLeft >= 0 && b.ModelTop >= 0) {
    a.Left = b.Left;
    a.Top = b.Top;
  }
  return a == b;
}

kZorvUndoCxn kZorvUndoCxn::From(const comTCxn &c)
{
  kZorvUndoCxn r;
  r.ConnectorID = c.cConnectorID;
  r.ConnectorOccID = c.cConnectorOccID;
  r.ConnectorType = c.cConnectorType;
  // A missing end is stored as an empty id instead of being followed through a null pointer.
  r.OriginOccID = c.cOrigin() ? c.cOrigin()->cObjectOccID : QString();
  r.OriginDock = c.cOriginDock;
  r.DestinyOccID = c.cDestiny() ? c.cDestiny()->cObjectOccID : QString();
  r.DestinyDock = c.cDestinyDock;
  r.HotSpotPercent = c.cHotSpotPercent();
  r.LineStyle = c.cLineStyle;
  r.Name = c.cName;
  r.Description = c.cDescription;
  r.NamePosition = c.cNamePosition();
  r.ValueFTE = c.cValueFTE;
  r.ValueQuantity = c.cValueQuantity;
  r.ValueProbability = c.cValueProbability;
  r.Selected = c.cSelected;
  return r;
}

bool kZorvUndoCxn::SameLook(const kZorvUndoCxn &other) const
{
  kZorvUndoCxn a = *this, b = other;
  a.Selected = b.Selected = false;
  return a == b;
}

// Replaces whatever this snapshot held before. Returns 1 when something was captured and 0 for a
// window without objects and connectors.
int kClassUndo::Capture(const kModelWindowAccess &window, const QString &description)
{
  ModelID = window.ModelId();
  Zoom = window.Zoom();
  HorzScroll = window.HorzScroll();
  VertScroll = window.VertScroll();
  Description = description;
  Objects.clear();
  Connectors.clear();
  const std::vector<kWindowElement> elements = window.Elements();
  // Objects are counted first so that both vectors can be reserved before they are filled.
  std::size_t objects = 0;
  for (const kWindowElement &e : elements)
    objects += e.Object ? 1 : 0;
  Objects.reserve(objects);
  Connectors.reserve(elements.size() - objects);
  for (const kWindowElement &e : elements) {
    if (e.Object)
      Objects.push_back(kZorvUndoObj::From(*e.Object, window));
    else if (e.Connector)
      Connectors.push_back(kZorvUndoCxn::From(*e.Connector));
  }
  Objects.shrink_to_fit();
  Connectors.shrink_to_fit();
  return Objects.empty() && Connectors.empty() ? 0 : 1;
}

// Zoom, scroll and description are not compared, so two snapshots can match although the view was
// moved between them.
bool kClassUndo::SameState(const kClassUndo &other) const
{
  if (ModelID != other.ModelID || Objects.size() != other.Objects.size() ||
      Connectors.size() != other.Connectors.size())
    return false;
  // Records are compared by index, so the same elements in a different order count as a different
  // state.
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (!Objects[i].SameState(other.Objects[i]))
      return false;
  for (std::size_t i = 0; i < Connectors.size(); ++i)
    if (!Connectors[i].SameLook(other.Connectors[i]))
      return false;
  return true;
}

kClassUndo::RestoreResult kClassUndo::Restore(kModelWindowAccess &window) const
{
  // Checked before anything is touched: a snapshot is applied only to the model it was taken from.
  if (window.ModelId() != ModelID)
    return RestoreResult::OtherModel;

  bool done = false;
  {
    // Ids and names go back exactly as they were, or not at all.
    kdbrows::Transaction tx(window.Query());
    // No control has changed yet at this point, so the model is not reloaded here.
    if (!tx.Started()) {
      ShowPlainMessage(kNoTransactionText);
      return RestoreResult::Failed;
    }
    // Commit is tried only if every step of ApplyTo succeeded. The surrounding block ends the
    // transaction before the reload further down, which must read the rows as they were.
    done = ApplyTo(window) && tx.Commit();
  }
  if (!done) {
    // Rolled back; the controls were already changed: the repository is
    // the truth.
    window.ReloadModel();
    ShowPlainMessage(kRolledBackText);
    return RestoreResult::Failed;
  }
  window.ClearObjectPress();
  return RestoreResult::Restored;
}

// Returns false at the first step that fails and leaves the controls as they are then; Restore has
// to clean up after it.
bool kClassUndo::ApplyTo(kModelWindowAccess &window) const
{
  kAdoQuery &query = window.Query();
  // Selection comes back only when two or more objects were selected.
  int selected = 0;
  // Stops at the second selected object, as the exact number does not matter. One selected object
  // comes back unselected, two or more come back selected.
  for (const kZorvUndoObj &r : Objects)
    if (r.Selected && ++selected >= 2)
      break;
  const bool keepSelection = selected >= 2;

  QSet<QString> objectIds, connectorIds;
  objectIds.reserve(qsizetype(Objects.size()));
  connectorIds.reserve(qsizetype(Connectors.size()));
  for (const kZorvUndoObj &r : Objects)
    objectIds.insert(r.ObjectOccID);
  for (const kZorvUndoCxn &r : Connectors)
    connectorIds.insert(r.ConnectorOccID);

  // Connectors that came after the snapshot go first.
  std::vector<comTCxn *> goneConnectors;
  // Collected first and deleted in a second loop, so that nothing is deleted while the window's
  // list is being walked.
  for (comTCxn *c : window.Connectors())
    if (!connectorIds.contains(c->cConnectorOccID))
      goneConnectors.push_back(c);
  for (comTCxn *c : goneConnectors)
    if (!window.DeleteConnector(*c))
      return false;

  // Objects that came after it go last, unless the model's own detail or
  // allocation model hangs on their only occurrence here.
  std::vector<comTObj *> goneObjects;
  QHash<QString, comTObj *> objectsByOcc;
  const std::vector<comTObj *> present = window.Objects();
  objectsByOcc.reserve(qsizetype(present.size() + Objects.size()));
  for (comTObj *o : present) {
    if (objectIds.contains(o->cObjectOccID)) {
      // If two controls share an occurrence id, the first one found is the one that gets restored.
      if (!objectsByOcc.contains(o->cObjectOccID))
        objectsByOcc.insert(o->cObjectOccID, o);
      continue;
    }
    // Asked before anything is set back; a failed check ends the restore, while an object that may
    // not be deleted simply stays in the window.
    const SqlOccDeleteCheck check =
        SqlCanDeleteObjectOcc(query, ModelID, o->cObjectID, o->cChildModelID, o->cAllocModelID);
    if (check == SqlOccDeleteCheck::Failed)
      return false;
    if (check == SqlOccDeleteCheck::Allowed)
      goneObjects.push_back(o);
  }

  const int zoom = window.Zoom();
  const int hx = window.HorzScroll();
  const int vy = window.VertScroll();
  for (const kZorvUndoObj &r : Objects) {
    comTObj *o = objectsByOcc.value(r.ObjectOccID);
    // Stays empty for an object that has to be recreated; its empty ObjectOccID later tells the
    // two cases apart.
    kZorvUndoObj before;
    if (o) {
      before = kZorvUndoObj::From(*o, window);
      o->cResize(r.MetaWidth, r.MetaHeight, r.MetaLane);
      if (r.ModelLeft >= 0 && r.ModelTop >= 0) {
        // At the snapshot's zoom and scroll both are back exactly; at
        // another zoom the model units decide.
        const QPoint model(r.ModelLeft, r.ModelTop);
        if (zoom == Zoom && hx == HorzScroll && vy == VertScroll)
          window.SetObjectPlace(*o, QPoint(r.Left, r.Top), model);
        else
          window.SetObjectModelPosition(*o, model);
      } else {
        // Without a model position the window coordinates are converted from the captured zoom and
        // scroll to the present ones.
        o->Left = Rescaled(HorzScroll, r.Left, zoom, Zoom, hx);
        o->Top = Rescaled(VertScroll, r.Top, zoom, Zoom, vy);
      }
      o->cColor = r.Color;
    } else {
      // Carries the captured zoom and scroll along with the coordinates, because Left and Top mean
      // nothing without the view they were taken in.
      kObjectOccurrenceRestore occ;
      occ.ObjectID = r.ObjectID;
      occ.ObjectOccID = r.ObjectOccID;
      occ.Name = r.Name;
      occ.ObjectType = r.ObjectType;
      occ.OccurrenceType = r.ObjOccType;
      occ.Left = r.Left;
      occ.Top = r.Top;
      occ.MetaWidth = r.MetaWidth;
      occ.MetaHeight = r.MetaHeight;
      occ.LaneSize = r.MetaLane;
      occ.Color = r.Color;
      occ.CapturedHorzScroll = HorzScroll;
      occ.CapturedVertScroll = VertScroll;
      occ.CapturedZoom = Zoom;
      occ.ModelLeft = r.ModelLeft;
      occ.ModelTop = r.ModelTop;
      o = window.RestoreObjectOccurrence(occ);
      if (!o)
        return false;
      // Registered at once, so that the connector loop finds recreated objects just like those
      // that were still there.
      objectsByOcc.insert(r.ObjectOccID, o);
    }
    o->cHeadColor = r.HeadColor;
    o->cBorderLine = r.BorderLine;
    o->cBorderSize = r.BorderSize;
    o->FSetcBorderColor(r.BorderColor);
    o->cBorderShadow = r.BorderShadow;
    o->cBorderFuzzy = r.BorderFuzzy;
    o->FSetcFontName(r.FontName);
    o->cFontSize = r.FontSize;
    o->cFontColor = r.FontColor;
    o->cFontBold = r.FontBold;
    o->cFontItalic = r.FontItalic;
    o->cDisplayName = r.DisplayName;
    o->FSetcNamePosition(r.NamePosition);
    o->cZOrder = r.ZOrder;
    o->FSetcSelected(keepSelection && r.Selected);
    o->cFirstSelected = keepSelection && r.FirstSelected;
    // What the restore changed must reach the rows with the next save.
    if (!before.ObjectOccID.isEmpty() && !before.SameLook(kZorvUndoObj::From(*o, window)))
      o->cPositionChanged = true;
  }

  QHash<QString, comTCxn *> connectorsByOcc;
  for (comTCxn *c : window.Connectors())
    if (!connectorsByOcc.contains(c->cConnectorOccID))
      connectorsByOcc.insert(c->cConnectorOccID, c);
  for (const kZorvUndoCxn &r : Connectors) {
    comTObj *origin = objectsByOcc.value(r.OriginOccID);
    comTObj *destiny = objectsByOcc.value(r.DestinyOccID);
    // Every captured object is in the map by now, so an end is missing only if the snapshot has no
    // record for it. Such a connector is skipped and does not fail the restore.
    if (!origin || !destiny)
      continue;
    comTCxn *c = connectorsByOcc.value(r.ConnectorOccID);
    bool definitionKept = false;
    kZorvUndoCxn before;
    if (c) {
      before = kZorvUndoCxn::From(*c);
      // A connector still present is attached to its old ends again, even if it was moved to other
      // objects since the snapshot.
      c->cSetConnector(origin, eDock(r.OriginDock), destiny, eDock(r.DestinyDock));
    } else {
      // May set definitionKept; for a connector that was still present the flag stays false.
      c = window.RestoreConnector(r.ConnectorID, r.ConnectorOccID, *origin, eDock(r.OriginDock), *destiny,
                                  eDock(r.DestinyDock), r.ConnectorType, definitionKept);
      if (!c)
        return false;
      connectorsByOcc.insert(r.ConnectorOccID, c);
    }
    if (!definitionKept) {
      // A shared definition keeps what it holds now; anything else takes
      // the snapshot's texts and values.
      c->cName = r.Name;
      if (before.ConnectorOccID.isEmpty())
        c->cDescription = r.Description;
      c->cValueFTE = r.ValueFTE;
      c->cValueQuantity = r.ValueQuantity;
      c->cValueProbability = r.ValueProbability;
    }
    c->SetcNamePosition(r.NamePosition);
    c->SetcHotSpotPercent(r.HotSpotPercent);
    c->cLineStyle = r.LineStyle;
    // Routed again with the break it had: the ends above were routed with
    // the break it has now.
    c->FCalcFrame(QPoint(0, 0), false);
    // A route without a break (a straight line) routes its break to 0; the
    // connector keeps the snapshot's, as a load keeps the row's.
    c->SetcHotSpotPercent(r.HotSpotPercent);
    // Connectors take their own captured flag; the count of selected objects plays no part here.
    c->SetcSelected(r.Selected);
    if (!before.ConnectorOccID.isEmpty() && !before.SameLook(kZorvUndoCxn::From(*c)))
      c->cPositionChanged = true;
    if (window.SaveConnectorDefinition(*c) < 0)
      return false;
  }

  // By now the restored connectors are back on their captured ends, so one that had been moved to
  // a newer object no longer hangs on it when that object is deleted.
  for (comTObj *o : goneObjects)
    if (!window.DeleteObjectOccurrence(*o))
      return false;

  return true;
}
