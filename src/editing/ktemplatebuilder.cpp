/*
 * Inserts ready-made groups of objects (chains, L shapes, trees, splits) into the open model
 * window, each as one undo step and one transaction. A Build method checks its arguments and
 * passes Run a body; Run sets the spacing, looks for an existing object to attach to, calls the
 * body and removes the group again if it returns false. The bodies share a rhythm: create an
 * object at a provisional place, put the reference object back where it was, then move the new one
 * to a slot computed from the reference. The helpers read hs_ and vs_, so they must run inside
 * Run.
 */
#include "ktemplatebuilder.h"

#include <QSet>

#include "comtcxn.h"
#include "comtobj.h"
#include "kclassmethodology.h"
#include "kclassundostack.h"
#include "kmodelwindowaccess.h"
#include "ktemplatehost.h"
#include "modelarrange.h"
#include "modeltransaction.h"
#include "zodov_functions_messages.h"

namespace {

constexpr int kDefaultBreak = -10;
constexpr std::int32_t kTypeColor = 0x1FFFFFFF;
const QString kUndoText = QStringLiteral("Create from template");

// An object's left and top as they were, to put it back after a connector
// snap moved it.
struct KeptPlace {
  // Stays null until Keep is called, which makes Back harmless when there was nothing to remember.
  comTObj *object = nullptr;
  int left = 0, top = 0;
  void Keep(comTObj *o)
  {
    object = o;
    left = o->Left;
    top = o->Top;
  }
  void Back() const
  {
    // Compared first so that an object the snap left alone is not marked as moved.
    if (object && (object->Left != left || object->Top != top)) {
      object->Left = left;
      object->Top = top;
      object->cPositionChanged = true;
    }
  }
};

// Lets the layouts name docks by number. Links along the main direction use 7 on the reference and
// 4 on the new object when vertical, 13 and 10 when horizontal.
eDock D(int code) { return eDock(code); }

}  // namespace

kTemplateBuilder::kTemplateBuilder(kModelWindowAccess &window, kTemplateHost &host, kClassUndoStack &undo)
    : window_(window), host_(host), undo_(undo)
{
}

void kTemplateBuilder::Move(comTObj &object, int left, int top)
{
  object.Left = left;
  object.Top = top;
  // Set even when the coordinates are unchanged, unlike KeptPlace::Back, which marks only a real
  // move.
  object.cPositionChanged = true;
}

QSize kTemplateBuilder::GetScaledTypeSize(std::uint8_t type) const
{
  // Methodology sizes count as 100 % and are scaled to the window's zoom with integer division: a
  // width of 75 at zoom 50 gives 37.
  const QSize size = host_.Methodology().GetObjectTypeSize(type);
  const int zoom = window_.Zoom();
  return {size.width() * zoom / 100, size.height() * zoom / 100};
}

// Finds the closest object above the point (vertical) or to its left. The point must lie strictly
// within the object's width or height, and strictly beyond its far edge; of two equal gaps the
// first in the window's list wins.
comTObj *kTemplateBuilder::FindNearestObjectBefore(bool vertical, QPoint point) const
{
  int best = 20000;
  comTObj *found = nullptr;
  for (comTObj *o : window_.Objects()) {
    int gap = 0;
    if (vertical) {
      if (!(o->Left < point.x() && point.x() < o->Left + o->Width))
        continue;
      gap = point.y() - (o->Top + o->Height);
    } else {
      if (!(o->Top < point.y() && point.y() < o->Top + o->Height))
        continue;
      gap = point.x() - (o->Left + o->Width);
    }
    if (gap > 0 && gap < best) {
      best = gap;
      found = o;
    }
  }
  const int zoom = window_.Zoom() > 0 ? window_.Zoom() : 100;
  // The limit applies to the gap converted back to 100 %, so it does not depend on the zoom. At
  // zoom 50 a gap of 59 pixels counts as 118 and is accepted, while 60 counts as 120 and is not.
  return best * 100 / zoom < 120 ? found : nullptr;
}

comTObj *kTemplateBuilder::FindTemplateAnchor(std::uint8_t type, bool vertical, QPoint point)
{
  // The layout direction is tried first and the other one only when it finds nothing. An object
  // that is found but cannot be connected ends the search; no second candidate is tried.
  comTObj *near = FindNearestObjectBefore(vertical, point);
  if (!near)
    near = FindNearestObjectBefore(!vertical, point);
  if (!near)
    return nullptr;
  // Objects of type 10 are tested as 10 whatever their occurrence type, so one created from type 5
  // counts as a process here. Other objects are tested by occurrence type.
  const std::uint8_t nearType = near->cObjectType == 10 ? std::uint8_t(10) : near->cObjOccType;
  kClassMethodology &m = host_.Methodology();
  const std::uint8_t model = window_.ModelType();
  // Either direction is enough, because CreateLinkedObject can also draw the connector from the
  // new object to the anchor.
  if (m.CanConnectObjectTypes(model, nearType, type) || m.CanConnectObjectTypes(model, type, nearType))
    return near;
  return nullptr;
}

comTObj *kTemplateBuilder::CreateTemplateObject(std::uint8_t type, QPoint centre)
{
  // A process start is a process shown as a start.
  const std::uint8_t objectType = type == 5 ? std::uint8_t(10) : type;
  comTObj *o = window_.CreateObject(objectType, type, centre, QString(), QString(), QString(), 0, 0, 0, kTypeColor, 0);
  // Every object made here is selected, so the finished group ends up selected together with its
  // connectors.
  if (o)
    o->FSetcSelected(true);
  return o;
}

// Creates an object diagonally off the anchor and connects the two, preferring a connector from
// anchor to new object. When the methodology has no default type in either direction, the object
// is still returned, unconnected. Null means that the object or its connector could not be made;
// an object already created then stays for Run to remove.
comTObj *kTemplateBuilder::CreateLinkedObject(comTObj &anchor, std::uint8_t type, eDock anchorDock, eDock newDock,
                                              int breakPosition)
{
  const QSize s = GetScaledTypeSize(type);
  // Only a provisional place: with the anchor's Left 100 and Width 80, hs_ 40 and a new width of
  // 60, the centre's x is 100 + 40 + 40 + 60 = 240. Callers that need an exact slot move the
  // object afterwards.
  const QPoint centre(anchor.Left + anchor.Width / 2 + hs_ + s.width(), anchor.Top + anchor.Height / 2 + vs_ + s.height());
  comTObj *created = CreateTemplateObject(type, centre);
  if (!created)
    return nullptr;
  kClassMethodology &m = host_.Methodology();
  const std::uint8_t model = window_.ModelType();
  comTCxn *connector = nullptr;
  if (const int forward = m.GetDefaultConnectorType(model, anchor.cObjectType, created->cObjectType); forward != 0) {
    connector = window_.CreateConnector(&anchor, anchorDock, created, newDock, std::uint8_t(forward), QString(),
                                        breakPosition, ePathTypeNormal, true, 1);
    if (!connector)
      return nullptr;
  } else if (const int backward = m.GetDefaultConnectorType(model, created->cObjectType, anchor.cObjectType);
             backward != 0) {
    // The ends are swapped but each dock stays with its object, so anchorDock still applies to the
    // anchor.
    connector = window_.CreateConnector(created, newDock, &anchor, anchorDock, std::uint8_t(backward), QString(),
                                        breakPosition, ePathTypeNormal, true, 1);
    if (!connector)
      return nullptr;
  }
  if (connector)
    connector->SetcSelected(true);
  window_.Repaint();
  return created;
}

comTObj *kTemplateBuilder::CreateNextObject(comTObj &reference, std::uint8_t type, bool vertical)
{
  const QSize s = GetScaledTypeSize(type);
  // Adding both half sizes leaves exactly one spacing between the edges. Vertically, with a
  // reference at Top 100 and Height 60, vs_ 40 and a new height of 50, the centre is 130 + 30 + 40
  // + 25 = 225, which puts the top at 200, 40 below the reference's bottom at 160.
  QPoint centre(reference.Left + reference.Width / 2, reference.Top + reference.Height / 2);
  if (vertical)
    centre.ry() += reference.Height / 2 + vs_ + s.height() / 2;
  else
    centre.rx() += reference.Width / 2 + hs_ + s.width() / 2;
  comTObj *created = CreateTemplateObject(type, centre);
  if (created)
    window_.Repaint();
  return created;
}

void kTemplateBuilder::KeepInsideCanvasMargin(comTObj &object)
{
  // The margin is 35 pixels at 100 %. Positions are relative to the scrolled view, so the scroll
  // offset is subtracted: at zoom 100 and a horizontal scroll of 200 the smallest Left is 35 - 200
  // = -165. Only the left and top sides are limited.
  const int margin = window_.Zoom() * 35 / 100;
  if (object.Left < margin - window_.HorzScroll())
    Move(object, margin - window_.HorzScroll(), object.Top);
  if (object.Top < margin - window_.VertScroll())
    Move(object, object.Left, margin - window_.VertScroll());
}

// Puts o one spacing below or to the right of r and centres it on r across that direction, using
// the controls' actual sizes. r must already be back in its place, since its position is read
// here.
void kTemplateBuilder::PlaceAfter(const comTObj &r, comTObj &o, bool vertical) const
{
  if (vertical)
    Move(o, r.Left + r.Width / 2 - o.Width / 2, r.Top + r.Height + vs_);
  else
    Move(o, r.Left + r.Width + hs_, r.Top + r.Height / 2 - o.Height / 2);
}

comTObj *kTemplateBuilder::FirstAfter(comTObj *anchor, std::uint8_t type, bool vertical)
{
  // Without an anchor the first object goes to the insertion point and gets no connector.
  if (!anchor)
    return CreateTemplateObject(type, TemplatePoint);
  KeptPlace a;
  a.Keep(anchor);
  comTObj *first =
      CreateLinkedObject(*anchor, type, vertical ? D(7) : D(13), vertical ? D(4) : D(10), kDefaultBreak);
  if (!first)
    return nullptr;
  // Must come before PlaceAfter: the new connector may have shifted the anchor, and the first
  // object would be aligned to the shifted position.
  a.Back();
  PlaceAfter(*anchor, *first, vertical);
  host_.MoveNameAwayFromConnectors(*anchor, true);
  return first;
}

// Runs one body as a command. The body gets the anchor, or null, and returns whether the whole
// group was built; on false it need not clean up, because Run deletes what is new and restores the
// old positions. The result is true only when the group was built and the transaction committed.
bool kTemplateBuilder::Run(std::uint8_t firstType, bool vertical, const std::function<bool(comTObj *)> &body)
{
  bool built = false;
  {
    // One undo step, whatever path leaves the scope.
    kUndoEditScope step(undo_, window_, kUndoText);
    // Both spacings are set anew for every command, since the spacing level and the zoom can
    // change between two of them.
    const int spacing = SpacingPixels(host_.SpacingLevel(), window_.Zoom());
    hs_ = spacing;
    vs_ = spacing;
    // What was there before, so that a refused group leaves nothing behind.
    struct Place {
      comTObj *object;
      int left, top;
      bool changed;
    };
    // Old objects are remembered with their places because connecting to an anchor can move it;
    // old connectors only need to be told apart from new ones.
    std::vector<Place> places;
    QSet<const comTObj *> oldObjects;
    QSet<const comTCxn *> oldConnectors;
    for (comTObj *o : window_.Objects()) {
      places.push_back({o, o->Left, o->Top, o->cPositionChanged});
      oldObjects.insert(o);
    }
    for (comTCxn *c : window_.Connectors())
      oldConnectors.insert(c);
    // ran tells a body that was executed from a transaction that never started. In the latter case
    // nothing in the window changed and no reload is needed.
    bool ran = false, removed = true;
    const bool committed = window_.RunCommandTransaction([&] {
      ran = true;
      comTObj *anchor = FindTemplateAnchor(firstType, vertical, TemplatePoint);
      built = body(anchor);
      if (built) {
        // At most one of the two lane commands runs, and it does so inside the transaction, so its
        // changes are committed or rolled back with the group.
        if (host_.LaneCommandEnabled(false))
          host_.RunLaneCommand(false);
        else if (host_.LaneCommandEnabled(true))
          host_.RunLaneCommand(true);
        return true;
      }
      // The group's controls go with its rows, inside the transaction
      // that is then rolled back.
      const std::vector<comTCxn *> connectors = window_.Connectors();
      // Connectors go before the objects they join, newest first, and the walk uses a copy because
      // deleting changes the window's list. The delete call stands left of && so that it still
      // runs after an earlier one has failed.
      for (auto it = connectors.rbegin(); it != connectors.rend(); ++it)
        if (!oldConnectors.contains(*it))
          removed = window_.DeleteConnector(**it) && removed;
      const std::vector<comTObj *> objects = window_.Objects();
      for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (!oldObjects.contains(*it))
          removed = window_.DeleteObjectOccurrence(**it) && removed;
      for (const Place &p : places) {
        // Restored after the deletions, so that a shift they cause is undone too. The changed flag
        // gets its old value as well, or the object would count as moved.
        p.object->Left = p.left;
        p.object->Top = p.top;
        p.object->cPositionChanged = p.changed;
      }
      return false;
    });
    if (!committed) {
      // A failed commit, or controls that could not be taken away: the
      // window is read again from the rows the rollback left.
      if (!removed || (ran && built))
        window_.ReloadModel();
      built = false;
      // A lost claim has said so already.
      if (window_.Writable())
        MsgShowError(QString::fromUtf8(
            " GRUPO DE OBJETOS \r\n \r\n Não foi possível inserir o grupo de objetos. \r\n \r\n Nada foi "
            "inserido no modelo. "));
    }
    window_.Repaint();
  }
  // Called after the inner scope has closed, so the undo step is complete when the actions are
  // updated.
  host_.UpdateActionStates();
  return built;
}

bool kTemplateBuilder::BuildObjectChain(int count, bool vertical, std::uint8_t type, bool connected)
{
  // Refused here, before Run, so that a bad count or type opens neither an undo step nor a
  // transaction.
  if (count < 1 || count > 8 || type == 0 || !host_.Editable())
    return false;
  return Run(type, vertical, [&](comTObj *anchor) {
    comTObj *first = nullptr;
    KeptPlace firstPlace;
    if (!anchor) {
      first = CreateTemplateObject(type, TemplatePoint);
      if (first)
        firstPlace.Keep(first);
    } else if (connected) {
      first = FirstAfter(anchor, type, vertical);
    } else {
      first = CreateNextObject(*anchor, type, vertical);
    }
    if (!first)
      return false;
    comTObj *previous = first;
    for (int i = 2; i <= count; ++i) {
      comTObj *next = connected ? CreateLinkedObject(*previous, type, vertical ? D(7) : D(13),
                                                     vertical ? D(4) : D(10), kDefaultBreak)
                                : CreateNextObject(*previous, type, vertical);
      if (!next)
        return false;
      // Only without an anchor is the first object's place still to be protected, because it marks
      // the insertion point. The second object is then aligned to it; later ones stay where their
      // creation and connector left them.
      if (i == 2 && !anchor) {
        firstPlace.Back();
        PlaceAfter(*first, *next, vertical);
      }
      previous = next;
    }
    return true;
  });
}

bool kTemplateBuilder::BuildObjectLShape(int count, bool vertical, std::uint8_t rootType, std::uint8_t memberType)
{
  if (count < 1 || count > 8 || rootType == 0 || memberType == 0 || !host_.Editable())
    return false;
  return Run(rootType, vertical, [&](comTObj *anchor) {
    // An existing anchor takes the role of the root. No rootType object is made then, and the
    // group consists of just the count members.
    comTObj *root = anchor ? anchor : CreateTemplateObject(rootType, TemplatePoint);
    if (!root)
      return false;
    KeptPlace rootPlace;
    rootPlace.Keep(root);
    const QSize m = GetScaledTypeSize(memberType);
    for (int j = 0; j < count; ++j) {
      comTObj *member =
          CreateLinkedObject(*root, memberType, vertical ? D(7) : D(13), vertical ? D(10) : D(4), kDefaultBreak);
      if (!member)
        return false;
      if (j == 0)
        rootPlace.Back();
      // All members clear the root's lower right corner and differ in one direction only. With a
      // root at (100, 100) of 80 x 60, spacings of 40 and a member height of 50, the vertical form
      // puts every Left at 220 and the tops at 200, 290 and 380.
      if (vertical)
        Move(*member, root->Left + root->Width + hs_, root->Top + root->Height + vs_ + j * (m.height() + vs_));
      else
        Move(*member, root->Left + root->Width + hs_ + j * (m.width() + hs_), root->Top + root->Height + vs_);
      KeepInsideCanvasMargin(*member);
    }
    return true;
  });
}

bool kTemplateBuilder::BuildObjectTree(int count, bool vertical, std::uint8_t parentType, std::uint8_t childType)
{
  if (count < 1 || count > 8 || parentType == 0 || childType == 0 || !host_.Editable())
    return false;
  return Run(parentType, vertical, [&](comTObj *anchor) {
    comTObj *root = anchor ? anchor : CreateTemplateObject(parentType, TemplatePoint);
    if (!root)
      return false;
    KeptPlace rootPlace;
    rootPlace.Keep(root);
    const int half = count / 2;
    const QSize c = GetScaledTypeSize(childType);
    const int wc = c.width(), hc = c.height();
    // Every child hangs directly on the root with the same pair of docks and, unlike the other
    // layouts, break position 0.
    const auto child = [&]() {
      return CreateLinkedObject(*root, childType, vertical ? D(7) : D(13), vertical ? D(4) : D(10), 0);
    };
    // A reference rather than a copy, so the formulas below see the root's position after
    // rootPlace.Back().
    const comTObj &R = *root;
    if (count % 2 == 0) {
      for (int j = 0; j < half; ++j) {
        comTObj *a = child();
        if (!a)
          return false;
        if (vertical) {
          if (j == 0) {
            rootPlace.Back();
            Move(*a, a->Left, R.Top + R.Height + vs_);
          }
          // An even tree has no child on the axis; the inner pair leaves one spacing between them.
          // With the axis at 140, hs_ 40 and a child width of 60, a gets Left 140 - 20 - 60 = 60
          // and ends at 120, and b starts at 160. The next pair starts at -40 and 260.
          Move(*a, R.Left + R.Width / 2 - hs_ / 2 - wc - j * (wc + hs_), a->Top);
        } else {
          if (j == 0) {
            rootPlace.Back();
            Move(*a, R.Left + R.Width + hs_, a->Top);
          }
          Move(*a, a->Left, R.Top + R.Height / 2 - (j + 1) * (vs_ + hc) + vs_ / 2);
        }
        KeepInsideCanvasMargin(*a);
        comTObj *b = child();
        if (!b)
          return false;
        if (vertical)
          Move(*b, R.Left + R.Width / 2 + hs_ / 2 + j * (wc + hs_), b->Top);
        else
          Move(*b, b->Left, R.Top + R.Height / 2 + (j + 1) * vs_ + j * hc - vs_ / 2);
        KeepInsideCanvasMargin(*b);
      }
      return true;
    }
    // An odd count puts one child on the axis and the rest in pairs around it. For count 1, half
    // is 0 and this child is the whole tree.
    comTObj *centre = child();
    if (!centre)
      return false;
    rootPlace.Back();
    if (vertical)
      Move(*centre, R.Left + R.Width / 2 - wc / 2, R.Top + R.Height + vs_);
    else
      Move(*centre, R.Left + R.Width + hs_, R.Top + R.Height / 2 - hc / 2);
    for (int k = 0; k < half; ++k) {
      comTObj *a = child();
      if (!a)
        return false;
      // The pairs start beside the centre child. With the axis at 140, a width of 60 and hs_ 40,
      // the centre covers 110 to 170, a starts at 10 and b at 210.
      if (vertical)
        Move(*a, R.Left + R.Width / 2 - wc / 2 - hs_ - wc - k * (wc + hs_), a->Top);
      else
        Move(*a, a->Left, R.Top + R.Height / 2 - hc / 2 - vs_ - hc - k * (vs_ + hc));
      KeepInsideCanvasMargin(*a);
      comTObj *b = child();
      if (!b)
        return false;
      if (vertical)
        Move(*b, R.Left + R.Width / 2 + wc / 2 + hs_ + k * (wc + hs_), b->Top);
      else
        Move(*b, b->Left, R.Top + R.Height / 2 + hc / 2 + vs_ + k * (vs_ + hc));
      KeepInsideCanvasMargin(*b);
    }
    return true;
  });
}

bool kTemplateBuilder::BuildSplit(int count, bool vertical, std::uint8_t splitType, std::uint8_t branchType)
{
  if (count < 2 || count > 8 || splitType == 0 || branchType == 0 || !host_.Editable())
    return false;
  return Run(splitType, vertical, [&](comTObj *anchor) {
    // Unlike the tree, a split always creates its own splitType object; an anchor only becomes its
    // predecessor.
    comTObj *split = FirstAfter(anchor, splitType, vertical);
    if (!split)
      return false;
    KeptPlace splitPlace;
    splitPlace.Keep(split);
    const comTObj &S = *split;
    const int half = count / 2;
    const QSize b = GetScaledTypeSize(branchType);
    const int wb = b.width(), hb = b.height();
    const auto branch = [&](int from, int to) {
      return CreateLinkedObject(*split, branchType, D(from), D(to), kDefaultBreak);
    };
    // Count 2 is left out on purpose of this test: it takes the layout with a centre slot but
    // leaves that slot empty, so its two branches stand further apart than the inner pair of a
    // larger even split.
    const bool even = count == 4 || count == 6 || count == 8;
    if (vertical && even) {
      for (int j = 0; j < half; ++j) {
        // The first number is the dock on the split, the second the one on the branch. Each side
        // leaves the split by its own dock, and a centre branch uses a third.
        comTObj *a = branch(10, 4);
        if (!a)
          return false;
        if (j == 0) {
          splitPlace.Back();
          Move(*a, a->Left, S.Top + S.Height + vs_);
        }
        Move(*a, S.Left + S.Width / 2 - hs_ / 2 - wb - j * (wb + hs_), a->Top);
        KeepInsideCanvasMargin(*a);
        comTObj *bb = branch(13, 4);
        if (!bb)
          return false;
        Move(*bb, S.Left + S.Width / 2 + hs_ / 2 + j * (wb + hs_), bb->Top);
        KeepInsideCanvasMargin(*bb);
      }
    } else if (vertical) {
      if (count > 2) {
        comTObj *c = branch(7, 4);
        if (!c)
          return false;
        splitPlace.Back();
        Move(*c, S.Left + S.Width / 2 - wb / 2, S.Top + S.Height + vs_);
      }
      for (int k = 0; k < half; ++k) {
        comTObj *a = branch(10, 4);
        if (!a)
          return false;
        Move(*a, S.Left + S.Width / 2 - wb / 2 - hs_ - wb - k * (wb + hs_), a->Top);
        KeepInsideCanvasMargin(*a);
        comTObj *bb = branch(13, 4);
        if (!bb)
          return false;
        Move(*bb, S.Left + S.Width / 2 + wb / 2 + hs_ + k * (wb + hs_), bb->Top);
        KeepInsideCanvasMargin(*bb);
      }
    } else if (even) {
      for (int j = 0; j < half; ++j) {
        comTObj *a = branch(4, 10);
        if (!a)
          return false;
        if (j == 0) {
          splitPlace.Back();
          Move(*a, S.Left + S.Width + hs_, a->Top);
        }
        Move(*a, a->Left, S.Top + S.Height / 2 - (j + 1) * (vs_ + hb) + vs_ / 2);
        KeepInsideCanvasMargin(*a);
        comTObj *bb = branch(7, 10);
        if (!bb)
          return false;
        Move(*bb, bb->Left, S.Top + S.Height / 2 + (j + 1) * vs_ + j * hb - vs_ / 2);
        KeepInsideCanvasMargin(*bb);
      }
    } else {
      if (count > 2) {
        comTObj *c = branch(13, 10);
        if (!c)
          return false;
        splitPlace.Back();
        Move(*c, S.Left + S.Width + hs_, S.Top + S.Height / 2 - hb / 2);
      }
      for (int k = 0; k < half; ++k) {
        comTObj *a = branch(4, 10);
        if (!a)
          return false;
        Move(*a, a->Left, S.Top + S.Height / 2 - hb / 2 - vs_ - hb - k * (vs_ + hb));
        KeepInsideCanvasMargin(*a);
        comTObj *bb = branch(7, 10);
        if (!bb)
          return false;
        Move(*bb, bb->Left, S.Top + S.Height / 2 + hb / 2 + vs_ + k * (vs_ + hb));
        KeepInsideCanvasMargin(*bb);
      }
    }
    return true;
  });
}

bool kTemplateBuilder::BuildEventSplit(int count, bool vertical, std::uint8_t gatewayType, std::uint8_t eventType,
                                       std::uint8_t branchType)
{
  if (count < 2 || count > 8 || gatewayType == 0 || eventType == 0 || branchType == 0 || !host_.Editable())
    return false;
  return Run(gatewayType, vertical, [&](comTObj *anchor) {
    comTObj *gateway = FirstAfter(anchor, gatewayType, vertical);
    if (!gateway)
      return false;
    KeptPlace gatewayPlace;
    gatewayPlace.Keep(gateway);
    const comTObj &G = *gateway;
    const int half = count / 2;
    const QSize b = GetScaledTypeSize(branchType), e = GetScaledTypeSize(eventType);
    const int wb = b.width(), hb = b.height(), we = e.width(), he = e.height();
    const auto event = [&](int from, int to) {
      return CreateLinkedObject(*gateway, eventType, D(from), D(to), kDefaultBreak);
    };
    // The branch object behind an event, clamped unless it follows the
    // centre event.
    const auto behind = [&](comTObj &ev, bool clamp) {
      // The branch is created relative to the event's current position, so the event must be moved
      // to its slot before this is called.
      comTObj *x =
          CreateLinkedObject(ev, branchType, vertical ? D(7) : D(13), vertical ? D(4) : D(10), kDefaultBreak);
      if (x && clamp)
        KeepInsideCanvasMargin(*x);
      return x != nullptr;
    };
    const bool even = count == 4 || count == 6 || count == 8;
    if (vertical && even) {
      for (int j = 0; j < half; ++j) {
        comTObj *e1 = event(10, 4);
        if (!e1)
          return false;
        if (j == 0) {
          gatewayPlace.Back();
          Move(*e1, e1->Left, G.Top + G.Height + vs_);
        }
        // Events are spaced by the branch width, not their own, to leave room for the objects
        // behind them. With the axis at 140, hs_ 40, wb 60 and we 30, e1 gets Left 140 - 20 - 30 -
        // 15 = 75, the middle of the slot from 60 to 120; e2 gets 175 in the slot from 160 to 220.
        Move(*e1, G.Left + G.Width / 2 - hs_ / 2 - wb / 2 - we / 2 - j * (wb + hs_), e1->Top);
        if (!behind(*e1, true))
          return false;
        comTObj *e2 = event(13, 4);
        if (!e2)
          return false;
        Move(*e2, G.Left + G.Width / 2 + hs_ / 2 + wb / 2 - we / 2 + j * (wb + hs_), e2->Top);
        if (!behind(*e2, true))
          return false;
      }
    } else if (vertical) {
      if (count > 2) {
        comTObj *e0 = event(7, 4);
        if (!e0)
          return false;
        gatewayPlace.Back();
        Move(*e0, G.Left + G.Width / 2 - we / 2, G.Top + G.Height + vs_);
        if (!behind(*e0, false))
          return false;
      }
      for (int k = 0; k < half; ++k) {
        comTObj *e1 = event(10, 4);
        if (!e1)
          return false;
        // The last term centres the event in a slot as wide as a branch. With the same numbers and
        // k = 0 this gives 140 - 30 - 100 + 15 = 25, centred in the slot from 10 to 70.
        Move(*e1, G.Left + G.Width / 2 - wb / 2 - (k + 1) * (wb + hs_) + (wb - we) / 2, e1->Top);
        if (!behind(*e1, true))
          return false;
        comTObj *e2 = event(13, 4);
        if (!e2)
          return false;
        Move(*e2, G.Left + G.Width / 2 + wb / 2 + (k + 1) * hs_ + k * wb + (wb - we) / 2, e2->Top);
        if (!behind(*e2, true))
          return false;
      }
    } else if (even) {
      for (int j = 0; j < half; ++j) {
        comTObj *e1 = event(4, 10);
        if (!e1)
          return false;
        if (j == 0) {
          gatewayPlace.Back();
          Move(*e1, G.Left + G.Width + hs_, e1->Top);
        }
        Move(*e1, e1->Left, G.Top + G.Height / 2 - vs_ / 2 - hb / 2 - he / 2 - j * (hb + vs_));
        if (!behind(*e1, true))
          return false;
        comTObj *e2 = event(7, 10);
        if (!e2)
          return false;
        Move(*e2, e2->Left, G.Top + G.Height / 2 + vs_ / 2 + hb / 2 - he / 2 + j * (hb + vs_));
        if (!behind(*e2, true))
          return false;
      }
    } else {
      if (count > 2) {
        comTObj *e0 = event(13, 10);
        if (!e0)
          return false;
        gatewayPlace.Back();
        Move(*e0, G.Left + G.Width + hs_, G.Top + G.Height / 2 - he / 2);
        if (!behind(*e0, false))
          return false;
      }
      for (int k = 0; k < half; ++k) {
        comTObj *e1 = event(4, 10);
        if (!e1)
          return false;
        Move(*e1, e1->Left, G.Top + G.Height / 2 - hb / 2 - (k + 1) * (vs_ + hb) + (hb - he) / 2);
        if (!behind(*e1, true))
          return false;
        comTObj *e2 = event(7, 10);
        if (!e2)
          return false;
        Move(*e2, e2->Left, G.Top + G.Height / 2 + hb / 2 + (k + 1) * vs_ + k * hb + (hb - he) / 2);
        if (!behind(*e2, true))
          return false;
      }
    }
    return true;
  });
}

bool kTemplateBuilder::BuildActivityChainWithResources(int count, bool vertical, std::uint8_t activityType,
                                                       std::uint8_t organisationType, std::uint8_t systemType)
{
  // Only the activity type is required. An organisation or system type of 0 leaves that object out
  // of every link of the chain.
  if (count < 1 || count > 8 || activityType == 0 || !host_.Editable())
    return false;
  return Run(activityType, vertical, [&](comTObj *anchor) {
    comTObj *first = FirstAfter(anchor, activityType, vertical);
    if (!first)
      return false;
    KeptPlace firstPlace;
    firstPlace.Keep(first);
    const comTObj &F = *first;
    const QSize o = GetScaledTypeSize(organisationType);
    comTObj *organisation = nullptr;
    if (organisationType != 0) {
      organisation = CreateLinkedObject(*first, organisationType, vertical ? D(10) : D(4), vertical ? D(13) : D(7),
                                        kDefaultBreak);
      if (!organisation)
        return false;
      // Without an anchor the first activity marks the insertion point, so it is put back and the
      // organisation is aligned to it: on the left when vertical, above when horizontal.
      if (!anchor) {
        firstPlace.Back();
        if (vertical)
          Move(*organisation, F.Left - hs_ - o.width(), F.Top + F.Height / 2 - organisation->Height / 2);
        else
          Move(*organisation, F.Left + F.Width / 2 - organisation->Width / 2, F.Top - vs_ - o.height());
      }
      KeepInsideCanvasMargin(*organisation);
    }
    if (systemType != 0) {
      comTObj *system =
          CreateLinkedObject(*first, systemType, vertical ? D(13) : D(7), vertical ? D(10) : D(4), kDefaultBreak);
      if (!system)
        return false;
      // The system object takes over this step only when there is no organisation, so it is done
      // once, by the first object attached. It goes to the opposite side, right or below.
      if (!anchor && !organisation) {
        firstPlace.Back();
        if (vertical)
          Move(*system, F.Left + F.Width + hs_, F.Top + F.Height / 2 - system->Height / 2);
        else
          Move(*system, F.Left + F.Width / 2 - system->Width / 2, F.Top + F.Height + vs_);
      }
      KeepInsideCanvasMargin(*system);
    }
    comTObj *previous = first;
    for (int i = 2; i <= count; ++i) {
      comTObj *activity = CreateLinkedObject(*previous, activityType, vertical ? D(7) : D(13),
                                             vertical ? D(4) : D(10), kDefaultBreak);
      if (!activity)
        return false;
      if (organisationType != 0) {
        comTObj *x = CreateLinkedObject(*activity, organisationType, vertical ? D(10) : D(4),
                                        vertical ? D(13) : D(7), kDefaultBreak);
        if (!x)
          return false;
        KeepInsideCanvasMargin(*x);
      }
      if (systemType != 0) {
        comTObj *x = CreateLinkedObject(*activity, systemType, vertical ? D(13) : D(7), vertical ? D(10) : D(4),
                                        kDefaultBreak);
        if (!x)
          return false;
        KeepInsideCanvasMargin(*x);
      }
      // The chain continues from the activity, not from the objects attached to it.
      previous = activity;
    }
    return true;
  });
}

bool kTemplateBuilder::CreateDecisionTemplate(bool vertical)
{
  // A default activity type of 0 makes BuildSplit return false before anything is created; the
  // same check covers the other templates below.
  return BuildSplit(2, vertical, 15, host_.DefaultActivityType(window_.ModelType()));
}

bool kTemplateBuilder::CreateAndSplitTemplate(int count, bool vertical)
{
  return BuildSplit(count, vertical, 90, host_.DefaultActivityType(window_.ModelType()));
}

bool kTemplateBuilder::CreateXorEventSplitTemplate(int count, bool vertical)
{
  return BuildEventSplit(count, vertical, 92, 13, host_.DefaultActivityType(window_.ModelType()));
}

bool kTemplateBuilder::CreateBpmnAndSplitTemplate(int count, bool vertical)
{
  // The task type is asked for without the model type, unlike the activity type in the templates
  // above.
  return BuildSplit(count, vertical, 151, host_.DefaultTaskType());
}

bool kTemplateBuilder::CreateBpmnXorSplitTemplate(int count, bool vertical)
{
  return BuildSplit(count, vertical, 154, host_.DefaultTaskType());
}

bool kTemplateBuilder::CreateBpmnXorEventSplitTemplate(int count, bool vertical)
{
  return BuildEventSplit(count, vertical, 154, 170, host_.DefaultTaskType());
}
