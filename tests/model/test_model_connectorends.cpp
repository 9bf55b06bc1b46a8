// Moving a connector's end to another object, dragging its hot spot and the
// hot-spot presets, through mouse and key events sent to the window.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>

#include "modelmouse.h"
#include "modelmousemodes.h"
#include "modeltestsupport.h"

using namespace modeltest;
using namespace modelmouse;

namespace {

// Fixture for gestures sent to a real window over a repository of its own. A test writes its rows
// first, opens the window, then sends presses, moves and releases, and checks three places: the
// objects in the window, the undo calls recorded by host, and the rows in the database.
class ConnectorEnds : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("model_ends"); }
  TfrmModel *Open()
  {
    TfrmModel *w = OpenAtOrigin(true);
    // A null window is handed back unrendered, so the ASSERT_TRUE(w) in the test reports it
    // instead of a crash here.
    if (w)
      w->Render();  // routes the connectors as the paint handler does
    return w;
  }
  // The button goes in twice: as the one that changed and as the one now held. Drag and Release
  // follow the same Qt convention, where a move changes no button and a release no longer counts
  // its own button as held.
  static void Press(TfrmModel &w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
  {
    Send(w, QEvent::MouseButtonPress, p, b, b);
  }
  static void Drag(TfrmModel &w, QPoint p) { Send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
  static void Release(TfrmModel &w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
  {
    Send(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
  }
  // Reads the column from the database and not from the window's objects, so a match proves that
  // the value was written.
  QString Stored(const QString &column, const QString &cxnOcc)
  {
    return Value(column, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxnOcc).toString();
  }
  // A right click on the connector at p, the user choosing that entry.
  void ChooseFromPopup(TfrmModel &w, QPoint p, QAction *entry)
  {
    // The runner stands in for showing the menu and answers with the entry at once, so it has to
    // be in place before the click. It stays installed on the window until another call replaces
    // it.
    w.PopupRunner = [entry](QMenu &, QPoint) { return entry; };
    Press(w, p, Qt::RightButton);
    Release(w, p, Qt::RightButton);
  }
  // A trigger that refuses every row of the event on the table.
  void Refuse(const char *event, const char *table)
  {
    // The trigger is created on the connection of the repository under test. It refuses at the
    // database, so the window goes through its ordinary write path and meets an ordinary SQL
    // error.
    QSqlQuery raw(repo->connection.Database());
    // The trigger has one fixed name, so a leftover would make the CREATE below fail.
    raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse_ends"));
    // The two backends differ in how a trigger raises an error: SQLite aborts the statement with
    // RAISE, MariaDB signals SQLSTATE 45000 and needs FOR EACH ROW. %1 takes the event and %2 the
    // table.
    const QString sql =
        Sqlite() ? QStringLiteral("CREATE TRIGGER zorv_refuse_ends BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END")
                 : QStringLiteral("CREATE TRIGGER zorv_refuse_ends BEFORE %1 ON %2 FOR EACH ROW SIGNAL SQLSTATE "
                                  "'45000' SET MESSAGE_TEXT = 'refused'");
    // A failed ASSERT in a helper returns from the helper only; the test is marked as failed but
    // its next lines still run.
    ASSERT_TRUE(raw.exec(sql.arg(QLatin1String(event), QLatin1String(table)))) << raw.lastError().text().toStdString();
    // Empties the log so that the last message a test reads comes from the refused write and not
    // from the setup.
    zorvtest::MessageLog().clear();
  }
  void DropRefusal()
  {
    QSqlQuery raw(repo->connection.Database());
    // IF EXISTS lets this run where no trigger was made, which TearDown relies on for the tests
    // that never call Refuse.
    raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse_ends"));
  }
  void TearDown() override
  {
    // The trigger has to go before the base class tears down, while the repository can still be
    // reached. A test that stopped early in a failed ASSERT is covered too. Without a repository
    // there is nothing to drop.
    if (repo)
      DropRefusal();
    ModelRepoTest::TearDown();
  }
};

// A point on the connector's route, off both objects: a quarter along its
// first segment (origin side) or its last one (destiny side).
QPoint OnRoute(const comTCxn &c, bool nearOrigin)
{
  int n = 0;
  std::array<QPoint, comTCxn::kRoutePoints> p{};
  c.cReadPoints(n, p);
  // With fewer than two points there is no segment to stand on, and the result is the point (0,
  // 0). Callers render first so that a route exists.
  if (n < 2)
    return {};
  // For the destiny side the route is read backwards, so a is the outer end and b its inner
  // neighbour on either side.
  const QPoint a = nearOrigin ? p[0] : p[n - 1], b = nearOrigin ? p[1] : p[n - 2];
  // A quarter of the way from the end: a segment from (100, 40) to (180, 40) gives (120, 40). That
  // keeps the point nearer to the wanted end, which matters because the press picks the end to
  // move.
  return a + (b - a) / 4;
}

TEST(ConnectorEndModes, TheTableMovesEndsAndHotSpots)
{
  // One row of the transition table: in this mode, this event leads to that next mode and has that
  // effect.
  struct Case {
    int mode;
    Event event;
    int next;
    Effect effect;
  };
  // The rows follow three gestures: a press on a connector leaves the mode alone, an armed end
  // enters its own mode only on the first drag, and a hot spot enters its mode on the press
  // itself. A release over the canvas or over an object ends either gesture in the same way.
  const Case cases[] = {
      {kEdit, Event::ConnectorDown, kEdit, Effect::SelectConnector},
      {kEdit, Event::CanvasDragArmedEnd, kMoveConnectorEnd, Effect::StartEndChange},
      {kMoveConnectorEnd, Event::CanvasMove, kMoveConnectorEnd, Effect::TrackEndChange},
      {kMoveConnectorEnd, Event::ObjectMove, kMoveConnectorEnd, Effect::TrackEndChange},
      {kMoveConnectorEnd, Event::CanvasUp, kEdit, Effect::EndEndChange},
      {kMoveConnectorEnd, Event::ObjectUp, kEdit, Effect::EndEndChange},
      {kEdit, Event::ConnectorDownHotSpot, kHotSpot, Effect::StartHotSpot},
      {kHotSpot, Event::CanvasMove, kHotSpot, Effect::DragHotSpot},
      {kHotSpot, Event::CanvasUp, kEdit, Effect::EndHotSpot},
      {kHotSpot, Event::ObjectUp, kEdit, Effect::EndHotSpot},
      {kMoveConnectorEnd, Event::KeyEscape, kEdit, Effect::Cancel},
      {kHotSpot, Event::KeyEscape, kEdit, Effect::Cancel},
  };
  for (const Case &c : cases) {
    // Lookup gives an empty result for a pair without a transition, so the ASSERT guards the
    // dereferences after it.
    const auto step = Lookup(c.mode, c.event);
    ASSERT_TRUE(step) << c.mode << " " << int(c.event);
    EXPECT_EQ(step->next, c.next) << c.mode << " " << int(c.event);
    EXPECT_EQ(step->effect, c.effect) << c.mode << " " << int(c.event);
  }
  // An armed end starts only from the edit mode; a hot spot only drags in its own.
  EXPECT_FALSE(Lookup(kBand, Event::CanvasDragArmedEnd));
  EXPECT_FALSE(Lookup(kMove, Event::ConnectorDownHotSpot));
}

TEST(ConnectorEndModes, AHotSpotNearAnEdgeScrollsByThirtyTwoPixelsScaledByZoom)
{
  // The inputs for one axis: the pointer's coordinate, the direction it moves in (-1, 0 or 1), the
  // length of the visible area, the scroll position with its maximum, and the zoom in percent. An
  // empty expectation means no scrolling and no end of the drag.
  struct Case {
    int coordinate, direction, extent, position, maximum, zoom;
    std::optional<EdgeScroll> expected;
  };
  // Zone and step both scale with the zoom: 64 and 32 pixels at 100 %, 32 and 16 at 50 %, 128 and
  // 64 at 200 %. The far zone of a length of 600 starts at 600 - 64 = 536. The two edges differ at
  // their limits: at position 0 the drag ends, while at the maximum the result is empty.
  const Case cases[] = {
      {64, -1, 600, 100, 1000, 100, EdgeScroll{-32, false}},   // inside the 64 px zone
      {65, -1, 600, 100, 1000, 100, std::nullopt},            // just outside
      {10, -1, 600, 20, 1000, 100, EdgeScroll{-20, false}},   // no more than the position
      {10, -1, 600, 0, 1000, 100, EdgeScroll{0, true}},       // at 0 the drag ends
      {10, 1, 600, 100, 1000, 100, std::nullopt},             // moving away from the near edge
      {10, 0, 600, 100, 1000, 100, std::nullopt},
      {536, 1, 600, 100, 1000, 100, EdgeScroll{32, false}},   // the far zone
      {535, 1, 600, 100, 1000, 100, std::nullopt},
      {590, 1, 600, 990, 1000, 100, EdgeScroll{10, false}},   // no more than what is left
      {590, 1, 600, 1000, 1000, 100, std::nullopt},           // nothing left: the pointer leads
      {32, -1, 600, 100, 1000, 50, EdgeScroll{-16, false}},   // 50 %: zone 32, step 16
      {33, -1, 600, 100, 1000, 50, std::nullopt},
      {128, -1, 600, 100, 1000, 200, EdgeScroll{-64, false}},
  };
  for (const Case &c : cases) {
    const auto got = HotSpotEdgeScroll(c.coordinate, c.direction, c.extent, c.position, c.maximum, c.zoom);
    // Presence is compared first, as both sides are dereferenced below when there is a result.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.coordinate << " " << c.direction << " " << c.zoom;
    if (got) {
      EXPECT_EQ(got->delta, c.expected->delta) << c.coordinate << " " << c.zoom;
      EXPECT_EQ(got->endDrag, c.expected->endDrag) << c.coordinate << " " << c.zoom;
    }
  }
}

TEST_P(ConnectorEnds, AnEndDraggedToAnotherObjectMovesThereAsOneUndoStep)
{
  // Objects a and b stand level with each other and c lies below b, so an end dragged from b to c
  // passes over empty canvas first.
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  const QString c = AddObject(modelId, 11, 400, 350, 128, 80);
  const QString cx = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  // Taken after Open has rendered, because the route it reads is made by rendering.
  const QPoint nearB = OnRoute(*cxn, false);
  ASSERT_EQ(w->FindConnectorAt(nearB.x(), nearB.y()), cxn);
  // The press alone selects the connector and arms its nearer end. The mode stays at edit, so a
  // plain click moves nothing.
  Press(*w, nearB);
  EXPECT_EQ(w->CurrentConnector, cxn);
  EXPECT_TRUE(cxn->cSelected);
  EXPECT_EQ(w->Mouse().ConnectorEndNear(), int(eCxnDestiny));
  EXPECT_TRUE(w->Mouse().EndChangeArmed());
  EXPECT_EQ(w->EditMode, kEdit);
  comTObj *oc = w->FindObjectByOccId(c);
  // The first move only starts the gesture; the next one is tracked and finds the object under the
  // pointer.
  Drag(*w, nearB + QPoint(0, 40));
  EXPECT_EQ(w->EditMode, kMoveConnectorEnd);
  Drag(*w, Centre(oc));
  EXPECT_TRUE(host.Said(QStringLiteral(" Criando relacionamento com ")));
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_end_move"));
  Release(*w, Centre(oc));
  EXPECT_EQ(w->EditMode, kEdit);
  // Only the dragged end may change; the origin has to be the same object as before.
  EXPECT_EQ(cxn->cOrigin(), w->FindObjectByOccId(a));
  EXPECT_EQ(cxn->cDestiny(), oc);
  EXPECT_TRUE(cxn->cVisible);
  EXPECT_TRUE(w->Modified);
  // The step is recorded once for the whole gesture, however many moves it took, and undoAfters
  // shows that it was also closed once.
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Change connection")}));
  EXPECT_EQ(host.undoAfters, 1);
  // The new end is stored at once.
  EXPECT_EQ(Stored(QStringLiteral("ObjectOccIDDestiny"), cx), c);
}

TEST_P(ConnectorEnds, AnEndDroppedOnTheFixedEndsObjectOrOnTheCanvasOrCancelledStaysWhereItWas)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  // Another occurrence of b's object, below it.
  const QString b2 = NewId("S");
  // Uses the object ID of b under a new occurrence ID: two boxes in the diagram for one and the
  // same object.
  ASSERT_TRUE(DbCreateObjectOccRow(repo->query, b2, 11, ObjectIdOf(b), modelId, 400, 350, 128, 80, 0, -1, -1, -1,
                                   host.user, host.machine, 0, 0));
  const QString cx = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  comTObj *oa = w->FindObjectByOccId(a), *ob = w->FindObjectByOccId(b), *ob2 = w->FindObjectByOccId(b2);
  ASSERT_TRUE(ob2);
  // The origin taken to the fixed end's other occurrence: refused.
  const QPoint nearA = OnRoute(*cxn, true);
  Press(*w, nearA);
  EXPECT_EQ(w->Mouse().ConnectorEndNear(), int(eCxnOrigin));
  Drag(*w, nearA + QPoint(0, 30));
  Drag(*w, Centre(ob2));
  // With this drop both ends would belong to the object of b. Comparing occurrences alone would
  // not catch it, since b and b2 have different occurrence IDs.
  Release(*w, Centre(ob2));
  EXPECT_EQ(cxn->cOrigin(), oa);
  EXPECT_EQ(cxn->cDestiny(), ob);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_TRUE(cxn->cVisible);
  // Released over the empty canvas.
  Press(*w, nearA);
  Drag(*w, nearA + QPoint(0, 30));
  // No box reaches (700, 500): the nearest, b2, ends at x = 528 and y = 430.
  Drag(*w, {700, 500});
  Release(*w, {700, 500});
  EXPECT_EQ(cxn->cOrigin(), oa);
  // Any key while an end moves ends the gesture.
  Press(*w, nearA);
  Drag(*w, nearA + QPoint(0, 30));
  EXPECT_EQ(w->EditMode, kMoveConnectorEnd);
  Key(*w, Qt::Key_A);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_TRUE(cxn->cVisible);
  // The key has already ended the gesture, so this late release arrives in edit mode and must not
  // move the end.
  Release(*w, nearA + QPoint(0, 30));
  EXPECT_EQ(cxn->cOrigin(), oa);
  // Checked once for all three attempts: a refused, dropped or cancelled move leaves no undo step
  // and no modified flag.
  EXPECT_TRUE(host.undoSteps.isEmpty());
  EXPECT_FALSE(w->Modified);
  EXPECT_EQ(Stored(QStringLiteral("ObjectOccIDOrigin"), cx), a);
}

TEST_P(ConnectorEnds, TheHotSpotFollowsTheDragAndIsStoredAtTheRelease)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 300, 128, 80);
  const QString cx = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  // The boxes are offset both ways, so the path has a break to drag. The break is not vertical in
  // the sense of this flag, and its percentage follows x; the drags below therefore keep y
  // constant.
  ASSERT_TRUE(cxn->cHotSpotExists());
  ASSERT_FALSE(cxn->cHotSpotVertical());
  // A click selects it alone; its hot spot shows.
  const QPoint onFirst = OnRoute(*cxn, true);
  Press(*w, onFirst);
  Release(*w, onFirst);
  ASSERT_TRUE(cxn->cSelected);
  EXPECT_TRUE(cxn->cHotSpotVisible);
  // Read after the click has selected the connector, since the next press has to hit exactly this
  // point.
  const QPoint hot(cxn->cHotSpotPointX(), cxn->cHotSpotPointY());
  const int b0 = cxn->cHotSpotBreak_0(), b100 = cxn->cHotSpotBreak_100();
  Press(*w, hot);
  EXPECT_EQ(w->EditMode, kHotSpot);
  // The undo step is opened by the press, before the break changes, and closed only by the
  // release, so undoAfters is still 0 here.
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Change HotSpot")}));
  EXPECT_EQ(host.undoAfters, 0);
  // Three quarters of the way plus one pixel, so that integer division cannot fall below 75. If
  // the break ran from 228 to 400, x would be 228 + 129 + 1 = 358 and the percentage 130 * 100 /
  // 172 = 75.
  const int x = b0 + (b100 - b0) * 3 / 4 + 1;
  Drag(*w, {x - 20, hot.y()});
  // The percentage comes from the last position alone; the stop 20 pixels earlier must leave no
  // trace in it.
  Drag(*w, {x, hot.y()});
  const int expected = (x - b0) * 100 / (b100 - b0);
  EXPECT_EQ(cxn->cHotSpotPercent(), expected);
  SaveScreenshot(w->Render(), QStringLiteral("model_hot_spot_drag"));
  Release(*w, {x, hot.y()});
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(host.undoAfters, 1);
  EXPECT_TRUE(w->Modified);
  // Stored before any save.
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), cx).toInt(), expected);
  // The percentages of a break line; without a line the current one stays.
  EXPECT_EQ(TfrmModel::HotSpotPercentFromX(*cxn, b0, 0), 0);
  EXPECT_EQ(TfrmModel::HotSpotPercentFromX(*cxn, b100, 0), 100);
}

TEST_P(ConnectorEnds, AHotSpotDraggedToTheLeftEdgeScrollsUntilThePositionIsZeroWhereTheDragEnds)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 300, 128, 80);
  const QString cx = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // A start position of 100 gives the drag something to scroll. The render after it brings the
  // route up to date before the hot spot is read.
  w->ScrollTo(100, 0);
  w->Render();
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  w->CurrentConnector = cxn;
  // Selects without a click, so that the only mouse gesture in this test is the drag itself.
  w->SelectOnlyConnector(cxn, true);
  ASSERT_TRUE(cxn->cHotSpotVisible);
  const QPoint hot(cxn->cHotSpotPointX(), cxn->cHotSpotPointY());
  Press(*w, hot);
  ASSERT_EQ(w->EditMode, kHotSpot);
  QList<int> positions;
  // Each move goes 2 pixels further left and stays inside the 64 pixel zone, as scrolling needs
  // both the place and the direction. The bound at 20 stops the loop after ten moves if the drag
  // never ends by itself.
  for (int x = 40; x > 20 && w->EditMode == kHotSpot; x -= 2) {
    Drag(*w, {x, hot.y()});
    positions << w->HorzPosition();
  }
  // Steps of 32 take 100 to 68, 36 and 4; the fourth is cut to the 4 that are left. The fifth move
  // finds position 0 and ends the drag, which also ends the loop.
  EXPECT_EQ(positions, (QList<int>{68, 36, 4, 0, 0}));
  EXPECT_EQ(w->EditMode, kEdit);
  // No release was sent: reaching the edge closes the undo step and stores the break by itself.
  EXPECT_EQ(host.undoAfters, 1);
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), cx).toInt(), cxn->cHotSpotPercent());
}

TEST_P(ConnectorEnds, APresetFromThePopupWritesTheBreakOfThatOccurrenceAtOnceAsOneUndoStep)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 300, 128, 80);
  const QString c = AddObject(modelId, 11, 700, 100, 128, 80);
  const QString ab = AddConnector(modelId, a, b, 1);
  const QString bc = AddConnector(modelId, b, c, 1);
  // A second occurrence of the relationship a -> b, between other occurrences of a and b.
  const QString a2 = NewId("S"), b2 = NewId("S"), ab2 = NewId("D");
  ASSERT_TRUE(DbCreateObjectOccRow(repo->query, a2, 11, ObjectIdOf(a), modelId, 100, 450, 128, 80, 0, -1, -1, -1,
                                   host.user, host.machine, 0, 0));
  ASSERT_TRUE(DbCreateObjectOccRow(repo->query, b2, 11, ObjectIdOf(b), modelId, 700, 450, 128, 80, 0, -1, -1, -1,
                                   host.user, host.machine, 0, 0));
  // The same connector ID under a new occurrence ID, so a write keyed by the relationship instead
  // of the occurrence would change this row as well.
  ASSERT_TRUE(DbCreateConnectorOccRow(repo->query, ab2,
                                      Value(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"),
                                            QStringLiteral("ConnectorOccID"), ab)
                                          .toString(),
                                      modelId, a2, b2, 50, 13, 10));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *first = w->FindConnectorByOccId(ab), *second = w->FindConnectorByOccId(bc),
          *twin = w->FindConnectorByOccId(ab2);
  ASSERT_TRUE(twin);
  // Kept from before the first preset, to show at the end that neither neighbour moved.
  const int secondBefore = second->cHotSpotPercent(), twinBefore = twin->cHotSpotPercent();
  w->actCxnShape85Execute();  // no current connector: nothing
  EXPECT_FALSE(w->Modified);
  // The entry is a pointer to a member, resolved against the open window by w->*p.entry, so the
  // table needs no window of its own.
  struct Preset {
    QAction *TfrmModel::*entry;
    int percent;
  };
  const Preset presets[] = {{&TfrmModel::actCxnShape15, 15}, {&TfrmModel::actCxnShape35, 35},
                            {&TfrmModel::actCxnShape50, 50}, {&TfrmModel::actCxnShape65, 65},
                            {&TfrmModel::actCxnShape85, 85}};
  int steps = 0;
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_before_preset"));
  for (const Preset &p : presets) {
    // The preset of the previous round moved the break, so the route has to be made again before a
    // point on it is picked.
    w->Render();
    const QPoint on = OnRoute(*first, true);
    ASSERT_EQ(w->FindConnectorAt(on.x(), on.y()), first) << p.percent;
    ChooseFromPopup(*w, on, w->*p.entry);
    EXPECT_EQ(first->cHotSpotPercent(), p.percent);
    // A preset also puts the name at the middle, whatever the percentage of the break.
    EXPECT_EQ(first->cNamePosition(), 50);
    // Written at once, before any save.
    EXPECT_EQ(Stored(QStringLiteral("BreakX"), ab).toInt(), p.percent);
    EXPECT_EQ(Stored(QStringLiteral("BreakY"), ab).toInt(), 50);
    // The counter goes up in the first check and is reused in the second: after each preset there
    // is one more step, and that step is closed.
    EXPECT_EQ(host.undoSteps.size(), ++steps);
    EXPECT_EQ(host.undoAfters, steps);
    EXPECT_EQ(w->EditMode, kEdit);
  }
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_after_preset"));
  EXPECT_EQ(host.undoSteps, QStringList(5, QStringLiteral("Change HotSpot")));
  // The other relationship, and the other occurrence of this one, keep their breaks.
  EXPECT_EQ(second->cHotSpotPercent(), secondBefore);
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), bc).toInt(), 50);
  EXPECT_EQ(twin->cHotSpotPercent(), twinBefore);
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), ab2).toInt(), 50);
  EXPECT_TRUE(w->Modified);
  EXPECT_TRUE(first->cSelected);
  // The full save has to keep the last preset, 85, and not bring back the break read when the
  // window opened.
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), ab).toInt(), 85);
}

TEST_P(ConnectorEnds, APresetThatCannotBeStoredLeavesTheConnectorAsItWasAndSaysSo)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 300, 128, 80);
  const QString ab = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(ab);
  // The state before the attempt: a preset changes both values, so both have to come back.
  const int percent = cxn->cHotSpotPercent(), name = cxn->cNamePosition();
  const QPoint on = OnRoute(*cxn, true);
  // The row refuses the write.
  Refuse("UPDATE", "dbConnectorOcc");
  ChooseFromPopup(*w, on, w->actCxnShape15);
  EXPECT_EQ(cxn->cHotSpotPercent(), percent);
  EXPECT_EQ(cxn->cNamePosition(), name);
  EXPECT_FALSE(w->Modified);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  EXPECT_EQ(host.undoAfters, 0);
  // The log is checked first because last() needs a non-empty list.
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8("ficou como estava")));
  // A refused row is no loss of the model: the user may try again, unlike in the second half of
  // this test.
  EXPECT_TRUE(w->Editable);
  // The trigger has to go first, so that the second attempt can fail only because of the changed
  // owner.
  DropRefusal();
  // Another user took the model over meanwhile: nothing is written and the
  // window turns read-only, saying who holds the model now.
  zorvtest::MessageLog().clear();
  // Changes the owner behind the window's back. The window still believes it may edit and finds
  // out only when it tries to write.
  Exec(QStringLiteral("UPDATE dbModel SET LastChangeUser = 'bruno' WHERE ModelID = ?"), {modelId});
  ChooseFromPopup(*w, on, w->actCxnShape85);
  EXPECT_EQ(cxn->cHotSpotPercent(), percent);
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), ab).toInt(), 50);
  EXPECT_FALSE(w->Editable);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("passou a ser editado por bruno")));
}

TEST_P(ConnectorEnds, AnEndChangeThatCannotBeStoredLeavesTheConnectorAsItWasAndSaysSo)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  const QString c = AddObject(modelId, 11, 400, 350, 128, 80);
  const QString cx = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  comTObj *oa = w->FindObjectByOccId(a), *ob = w->FindObjectByOccId(b), *oc = w->FindObjectByOccId(c);
  const int percent = cxn->cHotSpotPercent();
  // Run twice, and the point is worked out anew each time. The second run therefore presses on the
  // restored route, which it can only do if the first attempt left the connector in place.
  const auto moveOrigin = [&] {
    // The origin end: its start moves a normal path's break to the middle.
    const QPoint nearA = OnRoute(*cxn, true);
    Press(*w, nearA);
    Drag(*w, nearA + QPoint(0, 30));
    Drag(*w, Centre(oc));
    Release(*w, Centre(oc));
  };
  // Only the occurrence table refuses. A write to dbConnector would still succeed, which is why
  // both tables are checked below.
  Refuse("UPDATE", "dbConnectorOcc");
  moveOrigin();
  EXPECT_EQ(cxn->cOrigin(), oa);
  EXPECT_EQ(cxn->cDestiny(), ob);
  EXPECT_EQ(cxn->cHotSpotPercent(), percent);
  EXPECT_TRUE(cxn->cVisible);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_FALSE(w->Modified);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8("ficou como estava")));
  EXPECT_EQ(Stored(QStringLiteral("ObjectOccIDOrigin"), cx), a);
  // The connector row names objects and the occurrence row names occurrences. Had only one of them
  // changed, the stored relationship and the diagram would disagree.
  EXPECT_EQ(Value(QStringLiteral("ObjectIDOrigin"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"),
                  cxn->cConnectorID)
                .toString(),
            ObjectIdOf(a));
  DropRefusal();
  // The claim lost: refused as a whole, the window read-only.
  zorvtest::MessageLog().clear();
  Exec(QStringLiteral("UPDATE dbModel SET LastChangeUser = 'bruno' WHERE ModelID = ?"), {modelId});
  // Nothing at the database refuses now; the change has to be stopped by the check of the owner
  // alone.
  moveOrigin();
  EXPECT_EQ(cxn->cOrigin(), oa);
  EXPECT_EQ(Stored(QStringLiteral("ObjectOccIDOrigin"), cx), a);
  EXPECT_FALSE(w->Editable);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("passou a ser editado por bruno")));
}

TEST_P(ConnectorEnds, AnEndMovedThroughASelectedGroupDocksOnItsObjectsAsTheRulesAllow)
{
  // A process of tasks (190) whose sequence flow (200) runs across an object
  // group (142) holding: a task (m), a task shown as an intermediate event
  // (r: no flow may end there, the first type allowed may), and another
  // occurrence of the origin's task (x).
  modelId = AddModel(QStringLiteral("Processo BPMN"), 150);
  // The flow runs level at y = 300 + 96 / 2 = 348, from the right side of a at x = 200 to the left
  // side of b at x = 700. The group covers x 260 to 640 and y 150 to 570, so the flow crosses it.
  const QString a = AddObject(modelId, 190, 40, 300, 160, 96, 0, QStringLiteral("Receber"));
  const QString b = AddObject(modelId, 190, 700, 300, 160, 96, 0, QStringLiteral("Enviar"));
  const QString g = AddObject(modelId, 142, 260, 150, 380, 420, 0, QStringLiteral("Grupo"));
  const QString m = AddObject(modelId, 190, 300, 440, 128, 80, 0, QStringLiteral("Conferir"));
  const QString r = AddObject(modelId, 190, 540, 440, 80, 80, 0, QStringLiteral("Aguardar"), 170);
  const QString x = NewId("S");
  ASSERT_TRUE(DbCreateObjectOccRow(repo->query, x, 190, ObjectIdOf(a), modelId, 300, 180, 128, 80, 0, -1, -1, -1,
                                   host.user, host.machine, 0, 0));
  const QString cx = AddConnector(modelId, a, b, 200);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  comTObj *og = w->FindObjectByOccId(g), *om = w->FindObjectByOccId(m), *orr = w->FindObjectByOccId(r),
          *ox = w->FindObjectByOccId(x), *oa = w->FindObjectByOccId(a);
  ASSERT_TRUE(og && om && orr && ox);
  EXPECT_EQ(w->FindGroupAround(om), og);
  EXPECT_EQ(w->FindGroupAround(oa), nullptr);
  // Kept to show that the group stays where it is, although the presses below land inside it while
  // it is selected.
  const QPoint groupAt = w->ObjectModelPosition(*og);
  // Inside the group, off its objects and the flow.
  const QPoint groupEmpty(620, 200);
  ASSERT_EQ(w->TopmostObjectAt(groupEmpty.x(), groupEmpty.y()), og);
  // The group is selected; a press on the flow where it crosses the group
  // goes through the group to the flow.
  Press(*w, groupEmpty);
  Release(*w, groupEmpty);
  ASSERT_TRUE(og->cSelected);
  // On the flow and inside the group. From here the destiny end at x = 700 is 140 pixels away and
  // the origin end at x = 200 is 360, so the press arms the destiny.
  const QPoint across(560, 348);
  ASSERT_EQ(w->FindConnectorAt(across.x(), across.y()), cxn);
  // The group is the topmost object at this point, yet the connector has to win the press.
  // Otherwise the drag would move the selected group.
  ASSERT_EQ(w->TopmostObjectAt(across.x(), across.y()), og);
  Press(*w, across);
  EXPECT_TRUE(w->Mouse().ConnectorThroughObject());
  EXPECT_EQ(w->Mouse().EnclosingGroup(), og);
  EXPECT_TRUE(cxn->cSelected);
  EXPECT_FALSE(og->cSelected);
  EXPECT_EQ(w->Mouse().ConnectorEndNear(), int(eCxnDestiny));
  // Still inside the group, above its lower tasks, so the gesture starts without a new object
  // under the pointer.
  Drag(*w, across + QPoint(0, 30));
  ASSERT_EQ(w->EditMode, kMoveConnectorEnd);
  Drag(*w, Centre(om));
  EXPECT_TRUE(host.Said(QStringLiteral(" Criando relacionamento com Conferir")));
  // Both facts were set by the press and have to last through the moves; the release clears them.
  EXPECT_EQ(w->Mouse().EnclosingGroup(), og);
  EXPECT_TRUE(w->Mouse().ConnectorThroughObject());
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_end_onto_grouped_object"));
  Release(*w, Centre(om));
  EXPECT_EQ(cxn->cDestiny(), om);
  EXPECT_EQ(cxn->cConnectorType, 200);
  EXPECT_FALSE(w->Mouse().ConnectorThroughObject());
  EXPECT_EQ(w->Mouse().EnclosingGroup(), nullptr);
  EXPECT_EQ(w->ObjectModelPosition(*og), groupAt);
  EXPECT_EQ(Stored(QStringLiteral("ObjectOccIDDestiny"), cx), m);
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Change connection")}));
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_end_on_grouped_object"));

  // The same end, now at m, taken on to the other objects of the group.
  const auto moveDestinyTo = [&](QPoint to) {
    w->Render();
    const QPoint near = OnRoute(*cxn, false);
    Press(*w, near);
    EXPECT_EQ(w->Mouse().ConnectorEndNear(), int(eCxnDestiny));
    Drag(*w, near + QPoint(-20, 0));
    Drag(*w, to);
    Release(*w, to);
    EXPECT_EQ(w->EditMode, kEdit);
    EXPECT_TRUE(cxn->cVisible);
  };
  // The destiny and the type expected after the move, which for a refused move are those from
  // before it.
  struct Case {
    const char *what;
    QPoint to;
    comTObj *destiny;
    int type;
  };
  // The order matters, as each row starts from the result of the one before. The second row is
  // refused and so repeats the event and 208 of the first; the third shows that the type goes back
  // to 200 and does not stick at 208.
  const Case cases[] = {
      // Only the first allowed type joins a task to an intermediate event: the flow takes it.
      {"event", Centre(orr), orr, 208},
      // Another occurrence of the origin's own task: refused.
      {"origin's other occurrence", Centre(ox), orr, 208},
      // Back to a task: a flow may run there again.
      {"task", Centre(om), om, 200},
      // The group itself: a task is joined to a group by the first type allowed there.
      {"group", groupEmpty, og, 210},
  };
  for (const Case &c : cases) {
    moveDestinyTo(c.to);
    EXPECT_EQ(cxn->cDestiny(), c.destiny) << c.what;
    EXPECT_EQ(cxn->cOrigin(), oa) << c.what;
    EXPECT_EQ(cxn->cConnectorType, c.type) << c.what;
    EXPECT_EQ(Stored(QStringLiteral("ObjectOccIDDestiny"), cx), c.destiny->cObjectOccID) << c.what;
    // The type belongs to the relationship, so it is read from dbConnector, while the new end is
    // read from the occurrence row.
    EXPECT_EQ(Value(QStringLiteral("ConnectorType"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"),
                    cxn->cConnectorID)
                  .toInt(),
              c.type)
        << c.what;
  }
  // One step from the drop on m and three from the table; the refused row adds none.
  EXPECT_EQ(host.undoSteps, QStringList(4, QStringLiteral("Change connection")));
  EXPECT_EQ(w->ObjectModelPosition(*og), groupAt);
}

TEST_P(ConnectorEnds, AConnectorDrawnFromAnObjectOfAGroupNeverDocksOnThatGroup)
{
  modelId = AddModel(QStringLiteral("Processo BPMN"), 150);
  // b starts at x = 700, beyond the group's right side at 640, while m lies wholly inside it. The
  // two halves of the test differ only in the object the connector is drawn from.
  const QString b = AddObject(modelId, 190, 700, 300, 160, 96, 0, QStringLiteral("Enviar"));
  const QString g = AddObject(modelId, 142, 260, 150, 380, 420, 0, QStringLiteral("Grupo"));
  const QString m = AddObject(modelId, 190, 300, 440, 128, 80, 0, QStringLiteral("Conferir"));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *og = w->FindObjectByOccId(g), *om = w->FindObjectByOccId(m);
  // A task may be joined to a group: drawn from outside, the band docks there.
  w->Mouse().ArmConnectorTool();
  Press(*w, Centre(w->FindObjectByOccId(b)));
  ASSERT_EQ(w->EditMode, kDrawConnector);
  EXPECT_FALSE(w->Mouse().InGroup());
  // (620, 200) is inside the group and off its task m, so the group is the only object there. The
  // second half uses the same point.
  Drag(*w, {620, 200});
  EXPECT_EQ(host.statuses.last(), QStringLiteral(" Criando relacionamento com Grupo"));
  Key(*w, Qt::Key_Escape);
  // Drawn from the group's own task, the group is no destiny.
  w->Mouse().ArmConnectorTool();
  Press(*w, Centre(om));
  ASSERT_EQ(w->EditMode, kDrawConnector);
  EXPECT_TRUE(w->Mouse().InGroup());
  EXPECT_EQ(w->Mouse().EnclosingGroup(), og);
  Drag(*w, {620, 200});
  // The same point as before now offers no destiny, because the drawing began inside this group.
  EXPECT_EQ(host.statuses.last(), QStringLiteral("..."));
  // Leaving the group makes other objects available again: only the enclosing group is ruled out.
  Drag(*w, Centre(w->FindObjectByOccId(b)));
  EXPECT_EQ(host.statuses.last(), QStringLiteral(" Criando relacionamento com Enviar"));
  Key(*w, Qt::Key_A);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_FALSE(w->Mouse().InGroup());
  // Both drawings were broken off by a key, so neither may leave a connector behind.
  EXPECT_TRUE(w->ConnectorList().empty());
}

TEST_P(ConnectorEnds, AReadOnlyModelIgnoresArrowsButEscStillReturnsToEdit)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // Set after opening, so the window is otherwise an ordinary one and only this flag holds the
  // arrows back.
  w->Editable = false;
  comTObj *o = w->FindObjectByOccId(a);
  // With an object selected the arrows have something to move, so an unchanged position means that
  // they were ignored.
  w->SelectOnlyObject(o, false);
  const QPoint before = w->ObjectModelPosition(*o);
  Key(*w, Qt::Key_Right);
  Key(*w, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(w->ObjectModelPosition(*o), before);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  // Puts the window in a mode other than edit, so that Esc has something to leave. The count is
  // taken afterwards, and only the return caused by Esc is measured.
  w->SetEditMode(kConnectorTool);
  const int returns = host.editModeReturns;
  Key(*w, Qt::Key_Escape);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_GT(host.editModeReturns, returns);
}

TEST_P(ConnectorEnds, DraggingNearTheBottomEdgeScrollsUnderTheGhostsAndTheConnectorBand)
{
  const QString a = AddObject(modelId, 11, 100, 480, 128, 80);
  const QString b = AddObject(modelId, 11, 500, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTObj *oa = w->FindObjectByOccId(a);
  const QPoint start = Centre(oa);
  // The last pixel row of the visible area, well inside the zone that scrolls.
  const int bottom = w->viewport()->height() - 1;
  Press(*w, start);
  Drag(*w, start + QPoint(0, 1));  // the ghosts start
  // The pointer rests at the edge for two moves, and each of them scrolls by 3 pixels; it does not
  // have to travel further.
  Drag(*w, {start.x(), bottom});
  EXPECT_EQ(w->VertPosition(), 3);
  Drag(*w, {start.x(), bottom});
  EXPECT_EQ(w->VertPosition(), 6);
  SaveScreenshot(w->Render(), QStringLiteral("model_drag_autoscroll"));
  Release(*w, {start.x(), bottom});
  // The object travelled with the pointer over the scrolled diagram.
  EXPECT_EQ(w->ObjectModelPosition(*oa).y(), 480 + (bottom + 6 - start.y()));
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Move objects")}));
  // A connector band near the edge scrolls the same way.
  w->ScrollTo(0, 0);
  w->Render();
  // Answers the choice of a connector type with 0 for any pair of objects, without asking anyone.
  w->Mouse().ChooseConnectorType = [](std::uint8_t, const comTObj &, const comTObj &) { return 0; };
  w->Mouse().ArmConnectorTool();
  Press(*w, Centre(w->FindObjectByOccId(b)));
  ASSERT_EQ(w->EditMode, kDrawConnector);
  Drag(*w, {700, bottom});
  Drag(*w, {700, bottom});
  EXPECT_EQ(w->VertPosition(), 6);
  // Ends the drawing without a connector; only the scrolling was of interest.
  Key(*w, Qt::Key_Escape);
  EXPECT_EQ(w->EditMode, kEdit);
}

// Runs the fixture's tests once on SQLite and once on MariaDB, with the backend in the test name.
// The two plain tests of the mode table and the edge scroll need no repository and are not
// repeated.
INSTANTIATE_TEST_SUITE_P(Repos, ConnectorEnds,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
