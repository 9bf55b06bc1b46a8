/*
 * Runs the operation that creates a connector or moves one of its ends, showing a band from the
 * fixed end to the pointer. A start call stores the fixed end as the origin; each move then goes
 * to cDrawPathUndocked, or to cDrawPathDocked when there is an object to dock to. Both recompute
 * the band's points and ask the host for a repaint, in which cDrawCurrent draws them. The matching
 * end call removes the docking marks and forgets the objects, so anything needed from them has to
 * be read before it.
 */
#include "comtdock.h"

#include <QList>
#include <algorithm>

#include "comtobj.h"
#include "kclassmethodology.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_messages.h"

comTDock::comTDock() = default;

void comTDock::FRepaint()
{
  if (host_)
    host_->RequestRepaint();
}

void comTDock::cCxnCreateStart(std::uint8_t modelType, QPoint point, comTObj *object)
{
  if (!object)
    return;
  startPoint_ = point;
  action_ = eActCreate;
  drawing_ = true;
  // Holds the band back until the first move: FDrawBand draws nothing while this is set, and both
  // cDrawPath methods clear it.
  skipErase_ = true;
  warnedNoSide_ = false;
  bandCount_ = 0;
  modelType_ = modelType;
  originObj_ = object;
  destinyObj_ = nullptr;
  // The destiny of an earlier operation may be gone by now.
  path_.DestinyObject = nullptr;
  path_.StartFromPoint(object, point.x(), point.y());
  originDock_ = path_.OriginDock;
  originPoint_ = path_.OriginPoint;
  object->SetDockStatic(originDock_);
}

void comTDock::FCxnCreateStart(std::uint8_t modelType, comTObj *object, eDock dock)
{
  if (!object)
    return;
  // The dock is turned into a point on the object's outline or centre, because the start works
  // from a point and lets the path find the dock.
  const QPoint p = NotationDockPoint(dock, object->Left, object->Top, object->Left + object->Width,
                                     object->Top + object->Height);
  cCxnCreateStart(modelType, p, object);
}

void comTDock::cCxnCreateContinue()
{
  // Copied first because cCxnCreateEnd sets originObj_ to null. If there was no origin, the new
  // start returns at once and the operation stays ended.
  const std::uint8_t modelType = modelType_;
  comTObj *origin = originObj_;
  const eDock dock = originDock_;
  cCxnCreateEnd();
  FCxnCreateStart(modelType, origin, dock);
}

void comTDock::cCxnChangeStart(std::uint8_t modelType, QPoint, comTCxn *cxn, eCxnSide side)
{
  if (!cxn || (side != eCxnOrigin && side != eCxnDestiny))
    return;
  action_ = eActChange;
  drawing_ = true;
  skipErase_ = true;
  warnedNoSide_ = false;
  bandCount_ = 0;
  cxn_ = cxn;
  cxnSide_ = side;
  modelType_ = modelType;
  // The controller's origin is always the end that stays.
  if (side == eCxnDestiny) {
    originObj_ = cxn->cOrigin();
    originDock_ = cxn->cOriginDock;
    destinyObj_ = cxn->cDestiny();
    destinyDock_ = cxn->cDestinyDock;
  } else {
    originObj_ = cxn->cDestiny();
    originDock_ = cxn->cDestinyDock;
    destinyObj_ = cxn->cOrigin();
    destinyDock_ = cxn->cOriginDock;
  }
  // Remembered apart from the object, since destinyObj_ becomes null as soon as the band leaves
  // it, while cCanChangeDock still needs the type.
  movingType_ = destinyObj_ ? destinyObj_->cObjectType : 0;
  if (originObj_)
    originObj_->SetDockStatic(originDock_);
  pathType_ = cxn->cPathType;
  cxn->cPositionChanged = true;
  // A hidden connector is skipped by its own cDraw, so only the band shows during the change.
  // cCxnChangeEnd makes it visible again and must therefore also follow a change that is given up.
  cxn->cVisible = false;
  // Routed from the other end now, a normal path's movable segment restarts
  // in the middle; a straight one's break reads 0, as it routes.
  const int percent = side == eCxnOrigin && cxn->cPathType == ePathTypeNormal ? 50
                      : cxn->cPathType == ePathTypeSimple                      ? 0
                                                                               : cxn->cHotSpotPercent();
  path_.SetEnds(originObj_, originDock_, destinyObj_, destinyDock_, percent);
  originPoint_ = path_.OriginPoint;
  destinyPoint_ = path_.DestinyPoint;
  hotSpotPercent_ = percent;
  cxn->SetcHotSpotPercent(percent);
}

void comTDock::FEnd()
{
  for (comTObj *o : {originObj_, destinyObj_}) {
    if (o) {
      o->cDocking = false;
      o->cDockingStatic = false;
    }
  }
  bandCount_ = 0;
  FRepaint();
}

void comTDock::cCxnCreateEnd()
{
  // Goes first, because it reaches the docking marks through the object pointers that are cleared
  // below.
  FEnd();
  cxn_ = nullptr;
  originObj_ = nullptr;
  destinyObj_ = nullptr;
  cxnSide_ = eCxnNotDefined;
  drawing_ = false;
}

void comTDock::cCxnChangeEnd()
{
  FEnd();
  if (cxn_)
    cxn_->cVisible = true;
  cxn_ = nullptr;
  originObj_ = nullptr;
  destinyObj_ = nullptr;
  cxnSide_ = eCxnNotDefined;
  drawing_ = false;
}

bool comTDock::cCanCreateDock(kClassMethodology *methodology, comTObj *object)
{
  methodology_ = methodology;
  if (!originObj_ || !object)
    return false;
  // Compares identifiers, not pointers, so two elements that share one object ID cannot be joined
  // either.
  if (originObj_->cObjectID == object->cObjectID)
    return false;
  if (action_ != eActCreate)
    return false;
  if (kClassMethodology::IsSwimlaneType(originObj_->cObjOccType) ||
      kClassMethodology::IsSwimlaneType(object->cObjOccType))
    return false;
  if (!methodology)
    return false;
  // Either direction will do: a pair that is allowed only from the new object to the origin is
  // accepted too.
  if (methodology->CanConnectObjectTypes(modelType_, originObj_->cObjectType, object->cObjectType))
    return true;
  return methodology->CanConnectObjectTypes(modelType_, object->cObjectType, originObj_->cObjectType);
}

bool comTDock::cCanChangeDock(comTObj *object) const
{
  if (!originObj_ || !object)
    return false;
  // The object the band is docked to now is accepted before the other checks; another one must
  // have the type of the end being moved.
  if (object == destinyObj_)
    return true;
  if (object->cObjectID == originObj_->cObjectID || action_ != eActChange)
    return false;
  return object->cObjectType == movingType_;
}

bool comTDock::FCxnAlreadyExists(comTObj *, comTObj *, comTCxn *) const { return false; }

void comTDock::cDrawPathUndocked(QPoint point)
{
  try {
    skipErase_ = false;
    if (destinyObj_) {
      destinyObj_->cDocking = false;
      destinyObj_ = nullptr;
    }
    destinyPoint_ = point;
    FCalcUndocked();
    FRepaint();
  } catch (...) {
  }
}

void comTDock::FCalcUndocked()
{
  if (!originObj_)
    return;
  const int l = originObj_->Left, t = originObj_->Top;
  const int r = l + originObj_->Width, b = t + originObj_->Height;
  // The band leaves the object through a margin of a sixth of its width and a third of its height.
  // An object of 60 by 30 at (100, 100) gets margins of 10, so the outer edges are 90 and 170
  // across, 90 and 140 down.
  const int dx = originObj_->Width / 6, dy = originObj_->Height / 3;
  const int el = l - dx, et = t - dy, er = r + dx, eb = b + dy;
  const QPoint p0 = NotationDockPoint(originDock_, l, t, r, b);
  const int qx = destinyPoint_.x(), qy = destinyPoint_.y();
  const QPoint q = destinyPoint_;
  const int s = path_.OriginSide;
  QList<QPoint> pts;
  if (s == 3 || s == 4) {
    const int edge = s == 3 ? et : eb;
    const bool beyond = s == 3 ? qy <= et : qy >= eb;
    const bool margin = s == 3 ? qy <= t : qy >= b;
    const bool aside = qx <= el || qx >= er;
    if (beyond) {
      // The pointer lies beyond the outer edge, so the band turns halfway. With that object, a top
      // dock at (130, 100) and the pointer at (200, 50), m is 70 and the points are (130, 100),
      // (130, 70), (200, 70), (200, 50).
      const int m = (qy + edge) / 2;
      pts = {p0, {p0.x(), m}, {qx, m}, q};
    } else if (qy >= et && qy <= eb) {
      // Between the outer edge and the object's own side the band ends level with the pointer on
      // the outer edge, not at the pointer: (200, 95) gives an end at (200, 90).
      if (margin)
        pts = {p0, {p0.x(), edge}, {qx, edge}};
      else if (aside)
        pts = {p0, {p0.x(), edge}, {qx, edge}, q};
      else
        pts = {p0, {p0.x(), edge}, {p0.x(), edge}, {qx, edge}};
    } else if (aside) {
      pts = {p0, {p0.x(), edge}, {qx, edge}, q};
    } else {
      // The pointer is behind the object, so the band goes round the nearer side, and the right
      // one on a tie. For (140, 200) the middle is 130, so g is 170 and the band runs through
      // (130, 90), (170, 90) and (170, 200) to the pointer.
      const int g = qx >= (el + er) / 2 ? er : el;
      pts = {p0, {p0.x(), edge}, {g, edge}, {g, qy}, q};
    }
  } else if (s == 5 || s == 6) {
    // The same cases with the axes swapped for the left and right sides; a pointer behind the
    // object is reached round the bottom from the middle downwards, else round the top.
    const int edge = s == 5 ? el : er;
    const bool beyond = s == 5 ? qx <= el : qx >= er;
    const bool margin = s == 5 ? qx <= l : qx >= r;
    const bool aside = qy <= et || qy >= eb;
    if (beyond) {
      const int m = (qx + edge) / 2;
      pts = {p0, {m, p0.y()}, {m, qy}, q};
    } else if (qx >= el && qx <= er) {
      if (margin)
        pts = {p0, {edge, p0.y()}, {edge, qy}};
      else if (aside)
        pts = {p0, {edge, p0.y()}, {edge, qy}, q};
      else
        pts = {p0, {edge, p0.y()}, {edge, qy}, {edge, qy}};
    } else if (aside) {
      pts = {p0, {edge, p0.y()}, {edge, qy}, q};
    } else {
      const int g = qy >= (et + eb) / 2 ? eb : et;
      pts = {p0, {edge, p0.y()}, {edge, g}, {qx, g}, q};
    }
  } else {
    // A fixed end docked at the centre has no side to leave from; the band
    // keeps its last points. Warned once per operation, not on every move.
    if (!warnedNoSide_) {
      warnedNoSide_ = true;
      MsgShowWarning(QStringLiteral("Invalid origin face"));
    }
    return;
  }
  // The longest case above has five points, which fits in the six entries that cDrawPathDocked
  // fills.
  bandCount_ = static_cast<int>(pts.size());
  for (int i = 0; i < bandCount_; ++i)
    band_[static_cast<size_t>(i)] = pts[i];
}

void comTDock::cDrawPathDocked(QPoint point, comTObj *object)
{
  if (!object)
    return;
  skipErase_ = false;
  // Only a change of object moves the docking mark, but the dock is found again on each call, as
  // the pointer may have come nearer to another side of the same object.
  if (object != destinyObj_) {
    if (destinyObj_)
      destinyObj_->cDocking = false;
    destinyObj_ = object;
    path_.DockDestinyAtPoint(object, point.x(), point.y());
    destinyDock_ = path_.DestinyDock;
    destinyPoint_ = path_.DestinyPoint;
    object->cDocking = true;
  } else {
    path_.DockDestinyAtPoint(object, point.x(), point.y());
    destinyDock_ = path_.DestinyDock;
    destinyPoint_ = path_.DestinyPoint;
  }
  pathType_ = path_.PathType;
  if (originObj_) {
    path_.OriginDock = originDock_;
    // The rectangle takes the right and bottom edges, not the width and height.
    path_.SetOriginRect(hotSpotPercent_, PathRect{originObj_->Left, originObj_->Top,
                                                 originObj_->Left + originObj_->Width,
                                                 originObj_->Top + originObj_->Height});
  }
  QPoint p[6];
  path_.ReadResult(bandCount_, p[0], p[1], p[2], p[3], p[4], p[5], hotSpotExists_, hotSpotVertical_, break0_,
                   break100_, hotSpotPoint_);
  // Limits the count to the six points read, because FDrawBand uses it as its loop bound. The
  // entries past the count are copied too but not drawn.
  bandCount_ = std::clamp(bandCount_, 0, 6);
  for (int i = 0; i < 6; ++i)
    band_[static_cast<size_t>(i)] = p[i];
  hotSpotPercent_ = path_.HotSpotPercent;
  FRepaint();
}

// Called from the model window's paint handler, the only place Qt lets a
// widget paint: every paint starts from the rendered diagram, so the band is
// drawn once per paint and never erased by drawing it again.
void comTDock::cDrawCurrent() { FDrawBand(); }

void comTDock::FDrawBand()
{
  if (!drawing_ || skipErase_ || !cCanvas)
    return;
  CanvasSetPlainPen(cCanvas, 2, pmNotXor, psSolid, 0x00808080);
  // A single point makes no line, yet the dock points below are still drawn for an object marked
  // as docking.
  if (bandCount_ >= 2) {
    QList<QPoint> pts;
    for (int i = 0; i < bandCount_; ++i)
      pts.append(band_[static_cast<size_t>(i)]);
    cCanvas->Polyline(pts);
  }
  for (comTObj *o : {originObj_, destinyObj_}) {
    if (o && o->cDocking)
      o->cDrawDockPoints();
  }
}
