// Editing a model with mouse and keyboard: the mode table, its limits and
// steps, and the gestures driven by mouse events sent to the window.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "modelautoconnect.h"
#include "modelmouse.h"
#include "modeltaborder.h"
#include "modelmousemodes.h"
#include "modeltestsupport.h"
#include "zodov_functions_text.h"

using namespace modeltest;
using namespace modelmouse;

namespace {

// One row of the table: in this mode, this event leads to the next mode and asks for this effect.
struct TableCase {
  int mode;
  Event event;
  int next;
  Effect effect;
};

TEST(ModelMouseModes, EachModeAnswersItsEventsAsTheTableSays)
{
  // The same event means different things in different modes. A left press on the canvas starts a
  // band in kEdit but creates an object in kCreate. With Ctrl the creation stays in kCreate, ready
  // for another click, instead of going to kJustCreated.
  const TableCase cases[] = {
      {kEdit, Event::CanvasLeftDown, kBand, Effect::StartBand},
      {kEdit, Event::ObjectDown, kMove, Effect::StartMove},
      {kEdit, Event::ObjectDownToggle, kEdit, Effect::ToggleSelection},
      {kEdit, Event::ObjectDownLeftSide, kResizeLeft, Effect::StartResize},
      {kEdit, Event::ObjectDownBottomSide, kResizeBottom, Effect::StartResize},
      {kBand, Event::CanvasMove, kBand, Effect::TrackBand},
      {kBand, Event::CanvasUp, kEdit, Effect::EndBand},
      {kCreate, Event::CanvasLeftDown, kJustCreated, Effect::CreateObject},
      {kCreate, Event::CanvasLeftDownCtrl, kCreate, Effect::CreateObject},
      {kCreate, Event::CanvasOtherDown, kBand, Effect::CancelAndStartBand},
      {kCreate, Event::ObjectDown, kJustCreated, Effect::CreateObject},
      {kCreate, Event::CanvasMove, kCreate, Effect::FollowGhost},
      {kJustCreated, Event::CanvasUp, kEdit, Effect::ReturnToEdit},
      {kConnectorTool, Event::CanvasOtherDown, kBand, Effect::CancelAndStartBand},
      {kBorderHover, Event::CanvasMove, kKeepMode, Effect::RestoreHoverMode},
      {kConnectorClicked, Event::CanvasMove, kEdit, Effect::None},
      {kMove, Event::ObjectMove, kMove, Effect::StepMove},
      {kMove, Event::ObjectUp, kEdit, Effect::EndMove},
      {kResizeTop, Event::ObjectMove, kResizeTop, Effect::StepResize},
      {kResizeRight, Event::ObjectUp, kEdit, Effect::EndResize},
      {kMove, Event::KeyEscape, kEdit, Effect::Cancel},
      {kResizeLeft, Event::KeyEscape, kEdit, Effect::Cancel},
  };
  for (const TableCase &c : cases) {
    // The result is empty when the mode ignores the event. That differs from a row with
    // Effect::None: a canvas move in kConnectorClicked does nothing visible but still returns the
    // mode to kEdit.
    const auto step = Lookup(c.mode, c.event);
    ASSERT_TRUE(step) << c.mode << " " << int(c.event);
    EXPECT_EQ(step->next, c.next) << c.mode << " " << int(c.event);
    EXPECT_EQ(step->effect, c.effect) << c.mode << " " << int(c.event);
  }
  // Events a mode ignores.
  EXPECT_FALSE(Lookup(kEdit, Event::CanvasMove));
  EXPECT_FALSE(Lookup(kMove, Event::CanvasLeftDown));
  EXPECT_FALSE(Lookup(kEdit, Event::CanvasOtherDown));
  EXPECT_FALSE(Lookup(kJustCreated, Event::CanvasMove));
}

TEST(ModelMouseModes, ResizeMoveAndTravelLimits)
{
  // Both limits are exclusive: 16 and 30000 are refused, 17 and 29999 are accepted.
  const std::pair<int, bool> sizes[] = {{16, false}, {17, true}, {29999, true}, {30000, false}, {-5, false}};
  for (auto [size, ok] : sizes)
    EXPECT_EQ(ResizeWithinLimits(size), ok) << size;
  // 100 model units of width; 40 px of travel at 50 % are 80 units.
  EXPECT_EQ(ResizedSize(100, 40, 50), 180);
  // 3 pixels inwards at 200 % are 1.5 units. The expected size is 99, not 98, so the half unit is
  // not taken off.
  EXPECT_EQ(ResizedSize(100, -3, 200), 99);
  // Five units of room on each side. Moving by -5 puts the left edge at 35, which is allowed, and
  // -6 puts it at 34, which is not. On the far side 31965 is allowed and 31966 is refused.
  const QRect b(QPoint(40, 40), QPoint(31960, 31960));
  EXPECT_TRUE(CanMoveBoundsBy(b, -5, 0));
  EXPECT_FALSE(CanMoveBoundsBy(b, -6, 0));
  EXPECT_TRUE(CanMoveBoundsBy(b, 5, 5));
  EXPECT_FALSE(CanMoveBoundsBy(b, 0, 6));
  // One axis over its limit refuses the whole step, even when the other axis moves inwards.
  EXPECT_FALSE(CanMoveBoundsBy(b, 6, -1));
  // A limit only counts in the direction of travel.
  EXPECT_TRUE(CanMoveBoundsBy(QRect(QPoint(10, 10), QPoint(20, 20)), 1, 1));
  // Travel counts from 5 pixels across or 4 down, in either direction. One axis is enough, and (4,
  // 3) stays a click.
  EXPECT_FALSE(TravelledEnough({4, 3}));
  EXPECT_FALSE(TravelledEnough({-4, -3}));
  EXPECT_TRUE(TravelledEnough({5, 0}));
  EXPECT_TRUE(TravelledEnough({0, -4}));
}

TEST(ModelMouseModes, ArrowStepsScaleWithZoom)
{
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int zoom;
    QPoint step;
  };
  // The plain step is 8 pixels, Ctrl makes it 1, Shift or Alt 64, and Ctrl wins over Shift. The
  // step is scaled by the zoom: 8 at 150 % gives 12, 64 at 200 % gives 128. Ctrl at 25 % would be
  // a quarter of a pixel and is held at 1, so a key press is not lost. The page, Home and End keys
  // move diagonally.
  const Case cases[] = {
      {Qt::Key_Right, {}, 100, {8, 0}},
      {Qt::Key_Right, Qt::ControlModifier, 100, {1, 0}},
      {Qt::Key_Right, Qt::ShiftModifier, 100, {64, 0}},
      {Qt::Key_Right, Qt::AltModifier, 100, {64, 0}},
      {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 100, {1, 0}},
      {Qt::Key_Right, {}, 50, {4, 0}},
      {Qt::Key_Left, Qt::ControlModifier, 25, {-1, 0}},
      {Qt::Key_Up, {}, 150, {0, -12}},
      {Qt::Key_Down, Qt::ShiftModifier, 200, {0, 128}},
      {Qt::Key_PageUp, {}, 100, {8, -8}},
      {Qt::Key_PageDown, {}, 100, {8, 8}},
      {Qt::Key_End, {}, 100, {-8, 8}},
      {Qt::Key_Home, {}, 100, {-8, -8}},
  };
  for (const Case &c : cases) {
    const auto step = ArrowKeyStep(c.key, c.mods, c.zoom);
    ASSERT_TRUE(step) << c.key;
    EXPECT_EQ(*step, c.step) << c.key << " at " << c.zoom;
  }
  EXPECT_FALSE(ArrowKeyStep(Qt::Key_A, {}, 100));
  EXPECT_FALSE(ArrowKeyStep(Qt::Key_Tab, {}, 100));
  // Model units per pixel step; the pixel step where that is 0.
  EXPECT_EQ(ArrowModelStep({4, 0}, 50), QPoint(8, 0));
  // One pixel at 200 % is half a unit, which becomes 0, so the pixel step itself is used. In the
  // next case 12 pixels at 150 % are 8 units.
  EXPECT_EQ(ArrowModelStep({1, -1}, 200), QPoint(1, -1));
  EXPECT_EQ(ArrowModelStep({-12, 0}, 150), QPoint(-8, 0));
}

TEST(ModelMouseModes, BandAnchorOutsideTheClientIsDrawnThirteenPixelsOut)
{
  const QSize client(900, 600);
  EXPECT_EQ(BandAnchorCorner({100, 50}, client), QPoint(100, 50));
  // Each axis is treated by itself: -40 becomes -13, and 700 becomes 600 + 13 = 613. How far
  // outside the anchor lies makes no difference.
  EXPECT_EQ(BandAnchorCorner({-40, 700}, client), QPoint(-13, 613));
  EXPECT_EQ(BandAnchorCorner({950, -1}, client), QPoint(913, -13));
  // A point exactly on the far edge counts as inside and is returned as it is.
  EXPECT_EQ(BandAnchorCorner({900, 600}, client), QPoint(900, 600));
}

// ---- Gestures on a window.

class ModelMouse : public ModelRepoTest {
 protected:
  // The gesture tests use model positions as window pixels. That works only while the view is
  // unscrolled and at 100 %.
  TfrmModel *Open() { return OpenAtOrigin(true); }
  // A press event names its button twice: as the one that caused the event and among those now
  // held.
  static void Press(TfrmModel &w, QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
  {
    Send(w, QEvent::MouseButtonPress, p, b, b, mods);
  }
  // Qt reports a move with no causing button, so the left button appears only among those held.
  // Without it the window would see a hover and not a drag.
  static void Drag(TfrmModel &w, QPoint p, Qt::KeyboardModifiers mods = {})
  {
    Send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
  }
  // The released button is the cause of the event and is no longer among those held.
  static void Release(TfrmModel &w, QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
  {
    Send(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton, mods);
  }
  // The ids come in the order of ObjectList, not in the order of selection, so the expected lists
  // follow the order in which the objects were added.
  static QStringList Selected(TfrmModel &w)
  {
    QStringList ids;
    for (const auto &o : w.ObjectList())
      if (o->cSelected)
        ids << o->cObjectOccID;
    return ids;
  }
  // Reads the key column by its own value, so a null result means that there is no such row.
  bool RowExists(const QString &table, const QString &column, const QString &id)
  {
    return !Value(column, table, column, id).isNull();
  }
};

TEST_P(ModelMouse, RubberBandSelectsWhatLiesWhollyInsideAndAClickUnselects)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString c = AddObject(modelId, 11, 600, 300, 128, 80);
  const QString ab = AddConnector(modelId, a, b, 1);
  const QString bc = AddConnector(modelId, b, c, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Empty canvas, left of and above every object, so the press starts a band and not a move.
  Press(*w, {80, 80});
  EXPECT_EQ(w->EditMode, kBand);
  Drag(*w, {300, 150});
  Drag(*w, {450, 200});
  EXPECT_EQ(w->Mouse().BandRect(), QRect(QPoint(80, 80), QPoint(450, 200)));
  SaveScreenshot(w->Render(), QStringLiteral("model_rubber_band"));
  // c lies partly inside a band up to (650, 350): not selected.
  Drag(*w, {650, 350});
  Release(*w, {650, 350});
  EXPECT_EQ(w->EditMode, kEdit);
  // The final band runs from (80, 80) to (650, 350). Objects a and b end at x 428 and y 180,
  // inside it. c starts at (600, 300) but reaches x 728.
  EXPECT_EQ(Selected(*w), QStringList({a, b}));
  EXPECT_TRUE(w->FindConnectorByOccId(ab)->cSelected);
  // One end of this connector is c, outside the band, so having b selected is not enough to select
  // it.
  EXPECT_FALSE(w->FindConnectorByOccId(bc)->cSelected);
  EXPECT_TRUE(w->FindObjectByOccId(a)->cFirstSelected);
  // Ctrl adds a band to the selection.
  Press(*w, {580, 280}, Qt::ControlModifier);
  // The band now spans (580, 280) to (760, 420) and holds all of c, which ends at (728, 380). a
  // and b lie outside it and stay selected because of Ctrl.
  Drag(*w, {760, 420}, Qt::ControlModifier);
  Release(*w, {760, 420}, Qt::ControlModifier);
  EXPECT_EQ(Selected(*w), QStringList({a, b, c}));
  // A purely horizontal drag and a click both unselect everything.
  Press(*w, {50, 600});
  Drag(*w, {400, 600});
  Release(*w, {400, 600});
  EXPECT_TRUE(Selected(*w).isEmpty());
  // Selecting changes nothing in the model, so no undo step may be pushed.
  EXPECT_TRUE(host.undoSteps.isEmpty());
}

TEST_P(ModelMouse, DraggingMovesTheSelectionAsOneUndoStepAndAClickDoesNot)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString far = AddObject(modelId, 11, 600, 400, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *oa = w->FindObjectByOccId(a), *ob = w->FindObjectByOccId(b), *of = w->FindObjectByOccId(far);
  // A click without travel selects, moves nothing, pushes nothing.
  Press(*w, Centre(oa));
  Drag(*w, Centre(oa) + QPoint(2, 1));
  // The furthest offset that still counts as a click. One more pixel on either axis would begin a
  // move.
  Drag(*w, Centre(oa) + QPoint(4, 3));
  Release(*w, Centre(oa) + QPoint(4, 3));
  EXPECT_EQ(Selected(*w), QStringList({a}));
  EXPECT_EQ(oa->Left, 100);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  // Shift adds b; dragging one of several selected moves them all.
  Press(*w, Centre(ob), Qt::ShiftModifier);
  Release(*w, Centre(ob), Qt::ShiftModifier);
  EXPECT_EQ(Selected(*w), QStringList({a, b}));
  const QPoint start = Centre(ob);
  // A press without a modifier on an object that is already selected keeps the others selected. If
  // it reduced the selection to b, the drag would leave a behind.
  Press(*w, start);
  EXPECT_EQ(w->EditMode, kMove);
  // Past the click threshold, so from here the gesture is a move.
  Drag(*w, start + QPoint(10, 10));
  Drag(*w, start + QPoint(60, 40));
  EXPECT_TRUE(w->Mouse().MoveGhostsShown());
  EXPECT_EQ(oa->Left, 100);  // the controls stay until the release
  SaveScreenshot(w->Render(), QStringLiteral("model_drag_ghosts"));
  Release(*w, start + QPoint(60, 40));
  EXPECT_EQ(w->EditMode, kEdit);
  // Both objects shift by the whole travel from the press, (60, 40): a goes from (100, 100) to
  // (160, 140) and b from (300, 100) to (360, 140).
  EXPECT_EQ(QPoint(oa->Left, oa->Top), QPoint(160, 140));
  EXPECT_EQ(QPoint(ob->Left, ob->Top), QPoint(360, 140));
  EXPECT_EQ(of->Left, 600);
  EXPECT_TRUE(oa->cPositionChanged && ob->cPositionChanged);
  // One step for the whole gesture, though two objects moved and several move events arrived.
  // undoAfters counts the snapshot that closes it.
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Move objects")}));
  EXPECT_EQ(host.undoAfters, 1);
  EXPECT_TRUE(w->Modified);
  // Dragging an unselected object makes it the only selection.
  Press(*w, Centre(of));
  Release(*w, Centre(of));
  EXPECT_EQ(Selected(*w), QStringList({far}));
}

TEST_P(ModelMouse, ShiftClickOnASelectedObjectHandsTheFirstRoleOn)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *oa = w->FindObjectByOccId(a), *ob = w->FindObjectByOccId(b);
  Press(*w, Centre(oa));
  Release(*w, Centre(oa));
  Press(*w, Centre(ob), Qt::ControlModifier);
  Release(*w, Centre(ob), Qt::ControlModifier);
  // a was clicked first and holds the first role. Taking it out of the selection must pass the
  // role to b, or a selection would exist without a first object.
  ASSERT_TRUE(oa->cFirstSelected);
  Press(*w, Centre(oa), Qt::ShiftModifier);
  Release(*w, Centre(oa), Qt::ShiftModifier);
  EXPECT_FALSE(oa->cSelected);
  EXPECT_TRUE(ob->cSelected && ob->cFirstSelected);
}

TEST_P(ModelMouse, ADragPastTheCanvasEdgeDropsWhereItLastFitted)
{
  const QString a = AddObject(modelId, 11, 50, 200, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *o = w->FindObjectByOccId(a);
  const QPoint p = Centre(o);
  Press(*w, p);
  Drag(*w, p + QPoint(0, 1));   // starts the ghosts
  Drag(*w, p + QPoint(-10, 1)); // bounds 40 .. fits
  Drag(*w, p + QPoint(-30, 1)); // would leave 35: refused, dropped
  // The refused step ends the gesture while the button is still down, with the object at 50 - 10 =
  // 40. At 50 - 30 = 20 it would be past the limit of 35.
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(o->Left, 40);
  // The release arrives after the move has already ended. It must neither shift the object again
  // nor push a second step.
  Release(*w, p + QPoint(-30, 1));
  EXPECT_EQ(o->Left, 40);
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Move objects")}));
}

TEST_P(ModelMouse, ResizingKeepsTheOppositeEdgeAndStopsAtItsLimits)
{
  // A BPMN group can be resized.
  const QString g = AddObject(modelId, 142, 200, 200, 320, 160);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *o = w->FindObjectByOccId(g);
  ASSERT_TRUE(o->cIsResizable);
  // The handles answer only on the first selected object.
  Press(*w, Centre(o));
  Release(*w, Centre(o));
  ASSERT_TRUE(o->cFirstSelected);
  // The right edge, 200 + 320 = 520, must not move while the left side is dragged.
  const int right = o->Left + o->Width;
  // Six pixels inside the left edge at half height, where the side handle answers.
  const QPoint handle(o->Left + 6, o->Top + o->Height / 2);
  Hover(*w, handle);
  EXPECT_EQ(w->viewport()->cursor().shape(), Qt::SizeHorCursor);
  Press(*w, handle);
  EXPECT_EQ(w->EditMode, kResizeLeft);
  // The step is opened at the press, before the first change, because resizing alters the object
  // itself during the drag. A move works on ghosts and leaves the objects alone until the drop.
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Shape resizing left")}));
  Drag(*w, handle - QPoint(64, 0));
  // 64 pixels outwards add to the width, 320 + 64 = 384, and the left edge goes to 136 so that the
  // right one stays at 520.
  EXPECT_EQ(o->cMetaWidth, 384);
  EXPECT_EQ(o->Left + o->Width, right);
  Release(*w, handle - QPoint(64, 0));
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(host.undoAfters, 1);
  EXPECT_TRUE(o->cPositionChanged);
  // From the right, shrinking to 16 or less ends the resize at the last valid size.
  const QPoint rightHandle(o->Left + o->Width - 6, o->Top + o->Height / 2);
  Press(*w, rightHandle);
  EXPECT_EQ(w->EditMode, kResizeRight);
  Drag(*w, rightHandle - QPoint(300, 0));
  // 384 - 300 = 84, snapped to 80.
  const int width = o->cMetaWidth;
  EXPECT_EQ(width, 80);
  // 384 - 380 = 4 is not above 16, so this step is refused and the resize ends with the 80 it had.
  Drag(*w, rightHandle - QPoint(380, 0));
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(o->cMetaWidth, width);
  EXPECT_EQ(host.undoSteps.last(), QStringLiteral("Shape resizing right"));
  // Counted without a release: a resize stopped by its limit closes its own undo step.
  EXPECT_EQ(host.undoAfters, 2);
}

TEST_P(ModelMouse, ClickingAnArmedTypeCreatesOneObjectPerClickWithCtrl)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->Mouse().ArmCreation(11, 11);
  EXPECT_EQ(w->EditMode, kCreate);
  // The ghost appears with the first pointer move over the canvas, not with the arming itself.
  Hover(*w, {300, 200});
  EXPECT_TRUE(w->Mouse().CreationGhostShown());
  SaveScreenshot(w->Render(), QStringLiteral("model_creation_ghost"));
  // Ctrl keeps the type armed, so the next click creates another object without a new ArmCreation.
  Press(*w, {300, 200}, Qt::ControlModifier);
  Release(*w, {300, 200}, Qt::ControlModifier);
  EXPECT_EQ(w->EditMode, kCreate);
  Press(*w, {500, 200});
  // The object is made at the press. This mode lasts until the release, so that the rest of the
  // click does not start a band or a move.
  EXPECT_EQ(w->EditMode, kJustCreated);
  Release(*w, {500, 200});
  EXPECT_EQ(w->EditMode, kEdit);
  ASSERT_EQ(w->CountObjects(), 2);
  const comTObj *second = w->ObjectList().back().get();
  // The click marks the centre of the new object, not its corner. The two pixels of tolerance
  // leave room for rounding.
  EXPECT_LE((Centre(second) - QPoint(500, 200)).manhattanLength(), 2);
  EXPECT_TRUE(second->cSelected);
  // The row is there without any SaveLayout: creating an object writes to the repository at once.
  EXPECT_TRUE(RowExists(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), second->cObjectOccID));
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Create a new object"), QStringLiteral("Create a new object")}));
  EXPECT_EQ(host.undoAfters, 2);
  // A right click in creation mode cancels it and begins a band.
  w->Mouse().ArmCreation(11, 11);
  Press(*w, {700, 400}, {}, Qt::RightButton);
  EXPECT_EQ(w->EditMode, kBand);
  Release(*w, {700, 400}, {}, Qt::RightButton);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(w->CountObjects(), 2);
}

// Anything new but a pool or lane asks for the lanes to be arranged again;
// an arrangement that ran closes the creation's step with its own snapshot,
// so the step still ends with one. The release keeps the status that names
// the new object.
TEST_P(ModelMouse, ANewObjectOtherThanALaneArrangesTheLanesWithinItsUndoStep)
{
  // laneFormats is the number of arrangements expected. Object type 20 with occurrence type 146 or
  // 148 asks for none. The ordinary type asks for one even while the lane command is disabled.
  const struct {
    std::uint8_t objectType, occurrenceType;
    bool commandEnabled;
    int laneFormats;
  } cases[] = {
      {11, 11, true, 1},
      {11, 11, false, 1},
      {20, 146, true, 0},
      {20, 148, true, 0},
  };
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  int x = 200;
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.occurrenceType));
    // The counters belong to the host and would add up over the cases, so each pass starts them at
    // zero.
    host.laneFormats = host.undoAfters = host.creationReturns = host.editModeReturns = 0;
    host.undoSteps.clear();
    host.statuses.clear();
    host.laneCommandEnabled = c.commandEnabled;
    w->Mouse().ArmCreation(c.objectType, c.occurrenceType);
    Press(*w, {x, 200});
    Release(*w, {x, 200});
    // Moves on by 150 pixels so that the next click does not land on the same spot.
    x += 150;
    const comTObj *made = w->CurrentObject;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->cObjOccType, c.occurrenceType);
    EXPECT_TRUE(made->cSelected);
    EXPECT_EQ(host.laneFormats, c.laneFormats);
    EXPECT_EQ(host.undoSteps, QStringList{QStringLiteral("Create a new object")});
    // One closing snapshot in every case. Two would mean that the arrangement and the creation had
    // both closed the step.
    EXPECT_EQ(host.undoAfters, 1);
    EXPECT_EQ(host.statuses.value(0), QStringLiteral(" Novo objeto criado: ") + StrReplaceLineBreaks(made->cName));
    // The release after a creation reaches the host as its own kind of return, not as the general
    // return to edit mode.
    EXPECT_EQ(host.creationReturns, 1);
    EXPECT_EQ(host.editModeReturns, 0);
    EXPECT_EQ(w->EditMode, kEdit);
  }
  EXPECT_EQ(w->CountObjects(), 4);
}

TEST_P(ModelMouse, ArrowKeysMoveTheSelectionOrScrollTheView)
{
  const QString a = AddObject(modelId, 11, 400, 300, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *o = w->FindObjectByOccId(a);
  // Starts away from the origin so that there is room to scroll left. With nothing selected the
  // key moves the view by 8 pixels, from 100 to 92.
  w->ScrollTo(100, 100);
  Key(*w, Qt::Key_Left);
  EXPECT_EQ(w->HorzPosition(), 92);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  w->ScrollTo(0, 0);
  o->FSetcSelected(true);
  Key(*w, Qt::Key_Right);
  Key(*w, Qt::Key_Right, Qt::ControlModifier);
  Key(*w, Qt::Key_Down, Qt::ShiftModifier);
  // Right by 8 and then, with Ctrl, by 1 gives 400 + 9 = 409. Down with Shift gives 300 + 64 =
  // 364.
  EXPECT_EQ(QPoint(o->Left, o->Top), QPoint(409, 364));
  // Every key press is an undo step of its own, each with its closing snapshot.
  EXPECT_EQ(host.undoSteps.size(), 3);
  EXPECT_EQ(host.undoAfters, 3);
  EXPECT_EQ(w->ObjectModelPosition(*o), QPoint(409, 364));
  // At 50 % a plain step is 4 pixels, 8 model units.
  w->ApplyZoom(50);
  const QPoint m = w->ObjectModelPosition(*o);
  Key(*w, Qt::Key_Right);
  EXPECT_EQ(w->ObjectModelPosition(*o), m + QPoint(8, 0));
  // Esc unselects and leaves every mode.
  Key(*w, Qt::Key_Escape);
  EXPECT_FALSE(o->cSelected);
  EXPECT_EQ(w->EditMode, kEdit);
}

TEST_P(ModelMouse, AReadOnlyModelRefusesEveryEditingGesture)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Taken away on an open window, the same state a window is in after losing its claim. The
  // gestures must therefore look at the flag when they start, not when the model is opened.
  w->Editable = false;
  comTObj *o = w->FindObjectByOccId(a);
  Press(*w, Centre(o));
  Drag(*w, Centre(o) + QPoint(40, 40));
  Drag(*w, Centre(o) + QPoint(80, 40));
  Release(*w, Centre(o) + QPoint(80, 40));
  EXPECT_EQ(o->Left, 100);
  Press(*w, {500, 500});
  // Even the rubber band is refused, so the press leaves the mode unchanged.
  EXPECT_EQ(w->EditMode, kEdit);
  Release(*w, {500, 500});
  // Selected from code, so that the arrow key and the delete command have a target and only the
  // flag can stop them.
  o->FSetcSelected(true);
  Key(*w, Qt::Key_Right);
  EXPECT_EQ(o->Left, 100);
  w->Mouse().ArmCreation(11, 11);
  EXPECT_EQ(w->EditMode, kEdit);
  w->actObjDeleteOccExecute();
  EXPECT_EQ(w->CountObjects(), 1);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  // Esc changes nothing in the model, so it still clears the selection.
  Key(*w, Qt::Key_Escape);
  EXPECT_FALSE(o->cSelected);
}

// ---- Deleting.

TEST_P(ModelMouse, ADefaultNamedSingleOccurrenceTakesItsObjectAlongARenamedOneDoesNot)
{
  // Has a name of its own, so its object must outlive its only occurrence.
  const QString named = AddObject(modelId, 11, 300, 100, 128, 80, 0, QStringLiteral("Aprovar"));
  const QString shared = AddObject(modelId, 11, 500, 100, 128, 80);
  const QString sharedObject = ObjectIdOf(shared);
  // The shared object occurs once more in this model.
  const QString again = NewId("S");
  ASSERT_TRUE(DbCreateObjectOccRow(repo->query, again, 11, sharedObject, modelId, 500, 300, 128, 80, 0, -1, -1, -1,
                                   host.user, host.machine, 0, 0));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // A new object keeps its type's name until it is renamed.
  w->Mouse().ArmCreation(11, 11);
  Press(*w, {160, 400});
  Release(*w, {160, 400});
  // The renamed object, the shared one twice, and the one just created.
  ASSERT_EQ(w->CountObjects(), 4);
  const QString plain = w->ObjectList().back()->cObjectOccID;
  // The object ids are read before the delete, because afterwards the occurrence rows they are
  // looked up from are gone.
  const QString plainObject = ObjectIdOf(plain), namedObject = ObjectIdOf(named);
  const QString cxn = AddConnector(modelId, plain, named, 1);
  const QString cxnId = Value(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"),
                              QStringLiteral("ConnectorOccID"), cxn).toString();
  // AddConnector wrote the rows after the window had opened, so the window has to load this
  // connector explicitly to know of it.
  ASSERT_TRUE(w->LoadConnectorOccurrence(plain, named, 1, cxnId, cxn, QString(), eDock(13), eDock(10), 50, 0));
  // Drops the step pushed by the creation above, leaving only what the delete adds.
  host.undoSteps.clear();
  host.undoAfters = 0;
  // The connector is not selected. It has to go because the objects at its ends go.
  for (const QString &id : {plain, named, shared})
    w->FindObjectByOccId(id)->FSetcSelected(true);
  w->actObjDeleteOccExecute();
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Delete objects and connectors")}));
  EXPECT_EQ(host.undoAfters, 1);
  // What remains is the second occurrence of the shared object, which was not selected.
  EXPECT_EQ(w->CountObjects(), 1);
  EXPECT_TRUE(w->ConnectorList().empty());
  EXPECT_FALSE(RowExists(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), plain));
  // Three outcomes in one delete. The unrenamed object with one occurrence goes with it, the
  // renamed one stays though it is no longer shown anywhere, and the shared one stays because
  // another occurrence still uses it.
  EXPECT_FALSE(RowExists(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), plainObject));
  EXPECT_TRUE(RowExists(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), namedObject));
  EXPECT_TRUE(RowExists(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), sharedObject));
  EXPECT_FALSE(RowExists(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxn));
  EXPECT_FALSE(RowExists(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), cxnId));
  EXPECT_TRUE(w->Modified);
}

TEST_P(ModelMouse, ARelationshipShownInAnotherModelKeepsItsDefinition)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString cxn = AddConnector(modelId, a, b, 1);
  const QString cxnId = Value(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"),
                              QStringLiteral("ConnectorOccID"), cxn).toString();
  const QString other = AddModel(QStringLiteral("Outro"), 233);
  const QString oa = AddObject(other, 11, 100, 100, 128, 80), ob = AddObject(other, 11, 300, 100, 128, 80);
  // A second occurrence of the same relationship, drawn in the other model between objects of that
  // model. It is what must keep the dbConnector row alive.
  ASSERT_TRUE(DbCreateConnectorOccRow(repo->query, NewId("D"), cxnId, other, oa, ob, 50, 13, 10));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Only the connector is selected, so both objects have to survive the delete.
  w->FindConnectorByOccId(cxn)->SetcSelected(true);
  w->actObjDeleteOccExecute();
  EXPECT_TRUE(w->ConnectorList().empty());
  EXPECT_EQ(w->CountObjects(), 2);
  EXPECT_FALSE(RowExists(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxn));
  EXPECT_TRUE(RowExists(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), cxnId));
}

TEST_P(ModelMouse, ARefusedObjectKeepsItsRelationshipsAndTheUserIsTold)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString cxn = AddConnector(modelId, a, b, 1);
  // a's detail model hangs below this model.
  const QString child = NewId("M");
  ASSERT_TRUE(DbCreateModelRow(repo->query, child, host.group, modelId, QStringLiteral("Detalhe"), 233, 2,
                               QString(), host.user, host.machine));
  // The link is set before the window opens, because the window takes cChildModelID from the
  // repository as it loads.
  Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ? WHERE ObjectID = ?"), {child, ObjectIdOf(a)});
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  zorvtest::MessageLog().clear();
  comTObj *oa = w->FindObjectByOccId(a);
  ASSERT_EQ(oa->cChildModelID, child);
  oa->FSetcSelected(true);
  w->actObjDeleteOccExecute();
  EXPECT_EQ(w->CountObjects(), 2);
  // The refusal has to come before the object's connectors are removed. Otherwise the object would
  // stay but lose its relationships.
  EXPECT_EQ(w->ConnectorList().size(), 1u);
  EXPECT_TRUE(RowExists(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxn));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().front().kind, MsgKind::Warning);
  EXPECT_TRUE(zorvtest::MessageLog().front().text.contains(QString::fromUtf8("Por favor apague o subnível")));
}

// GoogleTest combines tests and instantiations when it starts, so the ModelMouse tests defined
// further down are covered as well.
INSTANTIATE_TEST_SUITE_P(Repos, ModelMouse,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace

namespace {

TEST(ModelMouseModes, TheChoosersAnswerBecomesADirectionAndAType)
{
  int backwardAsked = 0;
  // Builds a backward question with a fixed answer that counts its calls. The count shows whether
  // the question was put at all, which the returned choice alone cannot tell.
  auto backward = [&](int answer) {
    return [&backwardAsked, answer] {
      ++backwardAsked;
      return answer;
    };
  };
  struct Case {
    int forward, backward;
    ConnectorChoice::Kind kind;
    int type;
    bool asksBackward;
  };
  // An answer of 0 means no rule, 1 means closed without a choice, and 2 or more is a type. {1, 9}
  // stops at the cancel and never asks for the 9. {0, 7} asks backwards and takes 7. {0, 0} is
  // refused.
  const Case cases[] = {
      {5, 9, ConnectorChoice::Forward, 5, false},   {2, 0, ConnectorChoice::Forward, 2, false},
      {1, 9, ConnectorChoice::Cancelled, 0, false}, {0, 7, ConnectorChoice::Backward, 7, true},
      {0, 1, ConnectorChoice::Cancelled, 0, true},  {0, 0, ConnectorChoice::Refused, 0, true},
  };
  for (const Case &c : cases) {
    backwardAsked = 0;
    const ConnectorChoice got = ResolveConnectorChoice(c.forward, backward(c.backward));
    EXPECT_EQ(got.kind, c.kind) << c.forward << "/" << c.backward;
    EXPECT_EQ(got.type, c.type) << c.forward << "/" << c.backward;
    EXPECT_EQ(backwardAsked, c.asksBackward ? 1 : 0);
  }
  bool cancelled = false;
  // The flag separates two empty results, cancelled and no rule. A valid answer has to reset it,
  // as the next call shows after this one left it true.
  EXPECT_FALSE(ConnectorTypeFromAnswer(1, cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(ConnectorTypeFromAnswer(2, cancelled), std::optional<std::uint8_t>(2));
  EXPECT_FALSE(cancelled);
}

}  // namespace

TEST_P(ModelMouse, DrawingAConnectorAsksTheChooserAndTriesTheReverseDirection)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  ASSERT_TRUE(host.methodology.CanObjectTypeHaveConnectors(w->ModelType, 11));
  comTObj *oa = w->FindObjectByOccId(a), *ob = w->FindObjectByOccId(b);
  QList<std::pair<QString, QString>> asked;
  QList<int> answers;
  int repeatsCleared = 0;
  // Stands in for the dialog. It notes which pair was asked about, in which direction, and hands
  // out the prepared answers in order. When they run out it answers 0, no rule.
  w->Mouse().ChooseConnectorType = [&](std::uint8_t, const comTObj &from, const comTObj &to) {
    asked << std::make_pair(from.cObjectOccID, to.cObjectOccID);
    return answers.isEmpty() ? 0 : answers.takeFirst();
  };
  w->Mouse().ClearConnectorRepeat = [&] { ++repeatsCleared; };
  // Whole gesture with a move halfway, as the pointer would make it. The first connector below is
  // drawn step by step instead, to look at the mode and the band on the way.
  auto draw = [&](QPoint from, QPoint to) {
    Press(*w, from);
    Drag(*w, (from + to) / 2);
    Drag(*w, to);
    Release(*w, to);
  };
  w->Mouse().ArmConnectorTool();
  // A type forward: a connector from a to b, unselected, one undo step.
  answers = {2};
  Press(*w, Centre(oa));
  EXPECT_EQ(w->EditMode, kDrawConnector);
  Drag(*w, Centre(ob) - QPoint(100, 0));
  Drag(*w, Centre(ob));
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_band"));
  Release(*w, Centre(ob));
  ASSERT_EQ(w->ConnectorList().size(), 1u);
  const comTCxn *c = w->ConnectorList().back().get();
  EXPECT_EQ(c->cOrigin(), oa);
  EXPECT_EQ(c->cDestiny(), ob);
  EXPECT_EQ(c->cConnectorType, 2);
  EXPECT_FALSE(c->cSelected);
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Insert connection")}));
  // The tool stays armed after a connector, so the next one can be drawn at once.
  EXPECT_EQ(w->EditMode, kConnectorTool);
  // Closed without a choice: nothing, the reverse is not asked, repeat off.
  asked.clear();
  answers = {1};
  draw(Centre(ob), Centre(oa));
  EXPECT_EQ(w->ConnectorList().size(), 1u);
  // A cancel is final. Asking about the reverse direction would open a second question the user
  // has just declined.
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(repeatsCleared, 1);
  // None forward, a type backward: drawn from a to b, made from b to a, selected.
  asked.clear();
  answers = {0, 3};
  draw(Centre(oa), Centre(ob));
  ASSERT_EQ(w->ConnectorList().size(), 2u);
  // The same two ends asked about twice, the second time swapped, which is why the connector below
  // starts at b.
  EXPECT_EQ(asked, (QList<std::pair<QString, QString>>{{a, b}, {b, a}}));
  c = w->ConnectorList().back().get();
  EXPECT_EQ(c->cOrigin(), ob);
  EXPECT_EQ(c->cDestiny(), oa);
  EXPECT_TRUE(c->cSelected);
  // No rule either way: the user is told, nothing is made.
  zorvtest::MessageLog().clear();
  answers = {0, 0};
  draw(Centre(oa), Centre(ob));
  EXPECT_EQ(w->ConnectorList().size(), 2u);
  // Both directions fail, yet there is one message for the gesture, not one for each direction.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().front().text.contains(QString::fromUtf8("Não é possível conectar")));
  // Released over the empty canvas: no question, no connector; the tool stays armed.
  asked.clear();
  draw(Centre(oa), {700, 500});
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(w->ConnectorList().size(), 2u);
  EXPECT_EQ(w->EditMode, kConnectorTool);
  Key(*w, Qt::Key_Escape);
  EXPECT_EQ(w->EditMode, kEdit);
}

namespace {

TEST(ModelAutoConnect, NearEnoughIsFortyEightPixelsScaledByZoom)
{
  using modelautoconnect::IsNearEnough;
  // The right edge counts as 200 + 100 = 300 and the bottom as 260. A partner starting at 348 is
  // 48 away, and one at 52 ends at 152, also 48 away.
  const QRect n(200, 200, 100, 60);
  EXPECT_TRUE(IsNearEnough(n, QRect(348, 200, 100, 60), 100, false).nearEnough);   // 48 right
  EXPECT_FALSE(IsNearEnough(n, QRect(349, 200, 100, 60), 100, false).nearEnough);  // 49 right
  EXPECT_TRUE(IsNearEnough(n, QRect(52, 200, 100, 60), 100, false).nearEnough);    // 48 left
  EXPECT_TRUE(IsNearEnough(n, QRect(324, 200, 100, 60), 50, false).nearEnough);    // 24 at 50 %
  EXPECT_FALSE(IsNearEnough(n, QRect(325, 200, 100, 60), 50, false).nearEnough);
  // Processes side by side only when they touch; stacked within 48.
  EXPECT_FALSE(IsNearEnough(n, QRect(301, 200, 100, 60), 100, true).nearEnough);
  EXPECT_TRUE(IsNearEnough(n, QRect(300, 200, 100, 60), 100, true).nearEnough);
  // 308 - 260 = 48 below. The touch-only rule applies sideways and leaves the vertical distance as
  // it was.
  EXPECT_TRUE(IsNearEnough(n, QRect(200, 308, 100, 60), 100, true).nearEnough);
  // The partner lies to the right and below, so both relations are 1. The gaps are 320 - 300 = 20
  // and 290 - 260 = 30.
  const auto r = IsNearEnough(n, QRect(320, 290, 100, 60), 100, false);
  EXPECT_EQ(r.horzRelation, 1);
  EXPECT_EQ(r.horzGap, 20);
  EXPECT_EQ(r.vertRelation, 1);
  EXPECT_EQ(r.vertGap, 30);
}

TEST(ModelAutoConnect, DocksFollowWhereTheDestinysCentreLies)
{
  using modelautoconnect::ChooseDocksBetween;
  struct Case {
    QRect d;
    bool gateway;
    int flow;
    bool ok;
    eDock origin, destiny;
  };
  // Centre at (250, 230). The small partner at (210, 210) has its centre at (230, 220), inside
  // this rectangle, so no side can be chosen and the call returns false.
  const QRect s(200, 200, 100, 60);
  const Case cases[] = {
      {QRect(400, 200, 100, 60), false, 0, true, eDockRightMiddle, eDockLeftMiddle},
      {QRect(0, 200, 100, 60), false, 0, true, eDockLeftMiddle, eDockRightMiddle},
      {QRect(200, 400, 100, 60), false, 0, true, eDockBottomCenter, eDockTopCenter},
      {QRect(200, 0, 100, 60), false, 0, true, eDockTopCenter, eDockBottomCenter},
      {QRect(210, 210, 40, 20), false, 0, false, eDockNotDefined, eDockNotDefined},
      // A gateway flowing horizontally: a partner to its right within its height.
      {QRect(400, 200, 100, 60), true, 1, true, eDockRightMiddle, eDockLeftMiddle},
      {QRect(400, 400, 100, 60), true, 1, true, eDockBottomCenter, eDockLeftMiddle},
      {QRect(0, 0, 100, 60), true, 1, true, eDockTopCenter, eDockRightMiddle},
      {QRect(200, 400, 100, 60), true, 2, true, eDockBottomCenter, eDockTopCenter},
      {QRect(400, 200, 100, 60), true, 0, false, eDockNotDefined, eDockNotDefined},
  };
  for (const Case &c : cases) {
    eDock o = eDockNotDefined, d = eDockNotDefined;
    // The destiny's dock is passed before the origin's. Swapping the two would still compile,
    // since both have the same type.
    EXPECT_EQ(ChooseDocksBetween(s, c.gateway, c.flow, c.d, d, o), c.ok) << c.d.x() << "," << c.d.y();
    // The docks are compared only after a success. A refused pair, such as a gateway with flow 0,
    // has none to check.
    if (c.ok) {
      EXPECT_EQ(o, c.origin) << c.d.x() << "," << c.d.y();
      EXPECT_EQ(d, c.destiny) << c.d.x() << "," << c.d.y();
    }
  }
  using modelautoconnect::GatewayFlowDirection;
  EXPECT_EQ(GatewayFlowDirection(0, 0, 1, 0), 1);  // only one in, at the left middle
  EXPECT_EQ(GatewayFlowDirection(0, 0, 0, 1), 2);  // only one in, at the top
  EXPECT_EQ(GatewayFlowDirection(0, 0, 0, 0), 0);
  EXPECT_EQ(GatewayFlowDirection(1, 0, 1, 0), 0);  // exactly two
  EXPECT_EQ(GatewayFlowDirection(1, 1, 0, 0), 0);
  // Three or more connections settle the direction again: one at the left middle gives 1, two at
  // the top give 2.
  EXPECT_EQ(GatewayFlowDirection(1, 1, 1, 0), 1);
  EXPECT_EQ(GatewayFlowDirection(1, 1, 0, 2), 2);
}

}  // namespace

TEST_P(ModelMouse, ANewObjectConnectsToANearPartnerWhileTheOptionIsOn)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Which connectors are allowed comes from the methodology. Without a default type for this pair
  // nothing could be connected, so the test is skipped, not failed.
  if (host.methodology.GetDefaultConnectorType(w->ModelType, 11, 11) == 0)
    GTEST_SKIP() << "no rule joins two activities here";
  host.suggestConnection = true;
  // 48 pixels right of a: its left at 276, centre x 276 + 64.
  w->Mouse().ArmCreation(11, 11);
  Press(*w, {340, 140});
  Release(*w, {340, 140});
  ASSERT_EQ(w->ConnectorList().size(), 1u);
  // The object that was already there becomes the origin, and the new one the destiny.
  EXPECT_EQ(w->ConnectorList().front()->cOrigin(), w->FindObjectByOccId(a));
  // Far from everything: not connected.
  w->Mouse().ArmCreation(11, 11);
  // Straight below a, with the same centre x of 164, but its top is at about 469 - 40 = 429 and a
  // ends at 180, far beyond 48.
  Press(*w, {164, 469});
  Release(*w, {164, 469});
  EXPECT_EQ(w->ConnectorList().size(), 1u);
  // From the floating palette's object, wherever the new one lands.
  host.suggestConnection = false;
  // The anchor names the partner outright. With the option off and the new object far away, this
  // is the only reason for a connector.
  w->Mouse().FloatingAnchorOccId = a;
  w->Mouse().ArmCreation(11, 11);
  Press(*w, {700, 500});
  Release(*w, {700, 500});
  EXPECT_EQ(w->ConnectorList().size(), 2u);
  // The anchor serves one creation. If it stayed, the next new object would be connected to a as
  // well.
  EXPECT_TRUE(w->Mouse().FloatingAnchorOccId.isEmpty());
}

TEST_P(ModelMouse, ThePalettesGhostFollowsAndReturningToEditEndsPendingGestures)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *oa = w->FindObjectByOccId(a), *ob = w->FindObjectByOccId(b);
  // An entry held over the canvas moves the ghost; only while creating.
  w->Mouse().ArmCreation(11, 11);
  // Arming gives no pointer position, so there is nowhere to draw the ghost yet.
  EXPECT_FALSE(w->Mouse().CreationGhostShown());
  w->Mouse().MoveCreationGhost({300, 300});
  EXPECT_TRUE(w->Mouse().CreationGhostShown());
  w->Mouse().FloatingAnchorOccId = a;
  w->Mouse().EndPendingGestures();
  EXPECT_FALSE(w->Mouse().CreationGhostShown());
  EXPECT_TRUE(w->Mouse().FloatingAnchorOccId.isEmpty());
  // The mode is set separately, and the call after it shows that a palette entry dragged in edit
  // mode brings no ghost back.
  w->SetEditMode(kEdit);
  w->Mouse().MoveCreationGhost({300, 300});
  EXPECT_FALSE(w->Mouse().CreationGhostShown());
  // A connector being drawn ends without one.
  if (!host.methodology.CanObjectTypeHaveConnectors(w->ModelType, 11))
    return;
  // Always offers a valid type, so a gesture that wrongly survived would end in a connector and
  // fail the last check.
  w->Mouse().ChooseConnectorType = [](std::uint8_t, const comTObj &, const comTObj &) { return 2; };
  w->Mouse().ArmConnectorTool();
  Press(*w, Centre(oa));
  ASSERT_EQ(w->EditMode, kDrawConnector);
  w->Mouse().EndPendingGestures();
  // The rest of the gesture still arrives after it was ended, as the button is physically down. It
  // must have no effect.
  Drag(*w, Centre(ob));
  Release(*w, Centre(ob));
  EXPECT_TRUE(w->ConnectorList().empty());
}

TEST_P(ModelMouse, ABandDraggedPastTheBottomScrollsTheViewAndKeepsItsAnchor)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  const int h = w->viewport()->height();
  Press(*w, {100, 100});
  // Five pixels below the visible area, measured from the real height, since the size of the
  // viewport is not fixed here.
  Drag(*w, {300, h + 5});
  Drag(*w, {300, h + 5});
  EXPECT_GT(w->VertPosition(), 0);
  // The anchor keeps its model point: it moved up with the scroll.
  EXPECT_LT(w->Mouse().BandRect().top(), 100);
  Release(*w, {300, h + 5});
  EXPECT_EQ(w->EditMode, kEdit);
}

namespace {

TEST(ModelTabOrder, AVerticalColumnIsWalkedTopDownAndWraps)
{
  using namespace modeltaborder;
  // Control order is not the reading order.
  const std::vector<QPoint> column{{100, 300}, {100, 100}, {100, 500}, {100, 200}, {100, 400}};
  EXPECT_FALSE(IsHorizontalFlow({}));
  int at = FindFirst(column, false);
  std::vector<int> walk{at};
  // Five steps over five points, so the last one has to arrive back at the start.
  for (int i = 0; i < 5; ++i)
    walk.push_back(at = FindNext(column, at, false));
  // The heights 100, 200, 300, 400 and 500 belong to the indexes 1, 3, 0, 4 and 2. The walk
  // returns indexes into the list, not positions.
  EXPECT_EQ(walk, (std::vector<int>{1, 3, 0, 4, 2, 1}));
  EXPECT_EQ(FindPrior(column, 1, false), 2);  // wraps to the last
  EXPECT_EQ(FindLast(column, false), 2);
}

TEST(ModelTabOrder, AHorizontalFlowVisitsEachColumnTopFirst)
{
  using namespace modeltaborder;
  EXPECT_TRUE(IsHorizontalFlow({10, 10, 4}));
  // The flow is horizontal only if the 10s outnumber the rest: two to one above, one to one here,
  // one to two below.
  EXPECT_FALSE(IsHorizontalFlow({10, 4}));  // a tie is vertical
  EXPECT_FALSE(IsHorizontalFlow({7, 7, 10}));
  // A gateway at x 200 with two branches sharing the column x 400.
  const std::vector<QPoint> c{{100, 300}, {200, 300}, {400, 400}, {400, 200}, {600, 300}};
  int at = FindFirst(c, true);
  std::vector<int> walk{at};
  for (int i = 0; i < 4; ++i)
    walk.push_back(at = FindNext(c, at, true));
  // Columns go from left to right and each from the top down. At x 400 index 3 with y 200 comes
  // before index 2 with y 400, though the list has them the other way round.
  EXPECT_EQ(walk, (std::vector<int>{0, 1, 3, 2, 4}));
  EXPECT_EQ(FindPrior(c, 2, true), 3);
  EXPECT_EQ(FindPrior(c, 3, true), 1);
  // Identical centres: from one to the other.
  const std::vector<QPoint> twins{{100, 100}, {100, 100}};
  // Position cannot order these two, so the walk must still tell them apart, or Tab would stay on
  // one of them for good.
  EXPECT_EQ(FindNext(twins, 0, true), 1);
  EXPECT_EQ(FindNext(twins, 1, true), 0);
}

TEST(ModelTabOrder, FramesTitlesAndFreeTextsAreNeverVisited)
{
  using modeltaborder::IsNavigableType;
  for (int t : {80, 81, 141, 142, 145, 146, 147, 148, 200, 239, 246})
    EXPECT_FALSE(IsNavigableType(t)) << t;
  // 201, 238 and 247 are neighbours of excluded types. The exclusion is by single type, not by
  // range.
  for (int t : {11, 13, 15, 131, 201, 238, 247})
    EXPECT_TRUE(IsNavigableType(t)) << t;
}

}  // namespace

TEST_P(ModelMouse, TabSelectsOneObjectAtATimeAndShiftTabWithNothingSelectedStartsAtTheFirst)
{
  // Added first but placed lower, so that following the creation order would give the wrong first
  // object.
  const QString low = AddObject(modelId, 11, 100, 400, 128, 80);
  const QString high = AddObject(modelId, 11, 100, 100, 128, 80);
  AddObject(modelId, 81, 400, 50, 300, 40);  // a title is skipped
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Nothing is selected yet, and the backward direction also begins at the first object instead of
  // wrapping to the last.
  EXPECT_EQ(modeltaborder::SelectNextObject(*w, false), w->FindObjectByOccId(high));
  EXPECT_EQ(Selected(*w), QStringList({high}));
  EXPECT_EQ(modeltaborder::SelectNextObject(*w, true), w->FindObjectByOccId(low));
  EXPECT_EQ(Selected(*w), QStringList({low}));
  EXPECT_TRUE(w->FindObjectByOccId(low)->cFirstSelected);
  // After the lowest object the walk wraps to the top one. The title at y 50 is higher still but
  // is passed over.
  EXPECT_EQ(modeltaborder::SelectNextObject(*w, true), w->FindObjectByOccId(high));
}

TEST_P(ModelMouse, AClickOnAConnectorSelectsItAloneAndCtrlTogglesIt)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 500, 100, 128, 80);
  const QString cxn = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *c = w->FindConnectorByOccId(cxn);
  // Selected beforehand, so that the plain click has something to clear.
  w->FindObjectByOccId(b)->FSetcSelected(true);
  // Halfway along the connector's longest segment, clear of both objects.
  int count = 0;
  std::array<QPoint, comTCxn::kRoutePoints> points{};
  c->cReadPoints(count, points);
  ASSERT_GE(count, 2);
  QPoint on;
  int longest = -1;
  // Takes the middle of the longest segment. Short pieces near the docks could lie so close to an
  // object that the click would hit the object instead.
  for (int i = 0; i + 1 < count; ++i)
    if ((points[i + 1] - points[i]).manhattanLength() > longest) {
      longest = (points[i + 1] - points[i]).manhattanLength();
      on = (points[i] + points[i + 1]) / 2;
    }
  // Makes sure the point really hits this connector, so a later failure speaks of the click and
  // not of the chosen point.
  ASSERT_EQ(w->FindConnectorAt(on.x(), on.y()), c) << on.x() << "," << on.y();
  Press(*w, on);
  EXPECT_EQ(w->EditMode, kEdit);  // no band
  Release(*w, on);
  EXPECT_TRUE(c->cSelected);
  EXPECT_TRUE(Selected(*w).isEmpty());
  Press(*w, on, Qt::ControlModifier);
  // The Ctrl click has a mode of its own until the release, and the connector, selected by the
  // first click, is toggled off.
  EXPECT_EQ(w->EditMode, kConnectorClicked);
  Release(*w, on, Qt::ControlModifier);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_FALSE(c->cSelected);
  EXPECT_TRUE(host.undoSteps.isEmpty());
}
