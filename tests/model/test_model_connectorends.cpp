// Moving a connector's end to another object, dragging its hot spot and the
// hot-spot presets, through mouse and key events sent to the window.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "modelmouse.h"
#include "modelmousemodes.h"
#include "modeltestsupport.h"

using namespace modeltest;
using namespace modelmouse;

namespace {

class ConnectorEnds : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("model_ends"); }
  TfrmModel *Open()
  {
    TfrmModel *w = OpenAtOrigin(true);
    if (w)
      w->Render();  // routes the connectors as the paint handler does
    return w;
  }
  static void Press(TfrmModel &w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
  {
    Send(w, QEvent::MouseButtonPress, p, b, b);
  }
  static void Drag(TfrmModel &w, QPoint p) { Send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
  static void Release(TfrmModel &w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
  {
    Send(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
  }
  QString Stored(const QString &column, const QString &cxnOcc)
  {
    return Value(column, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxnOcc).toString();
  }
};

// A point on the connector's route, off both objects: a quarter along its
// first segment (origin side) or its last one (destiny side).
QPoint OnRoute(const comTCxn &c, bool nearOrigin)
{
  int n = 0;
  std::array<QPoint, comTCxn::kRoutePoints> p{};
  c.cReadPoints(n, p);
  if (n < 2)
    return {};
  const QPoint a = nearOrigin ? p[0] : p[n - 1], b = nearOrigin ? p[1] : p[n - 2];
  return a + (b - a) / 4;
}

TEST(ConnectorEndModes, TheTableMovesEndsAndHotSpots)
{
  struct Case {
    int mode;
    Event event;
    int next;
    Effect effect;
  };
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
  struct Case {
    int coordinate, direction, extent, position, maximum, zoom;
    std::optional<EdgeScroll> expected;
  };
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
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.coordinate << " " << c.direction << " " << c.zoom;
    if (got) {
      EXPECT_EQ(got->delta, c.expected->delta) << c.coordinate << " " << c.zoom;
      EXPECT_EQ(got->endDrag, c.expected->endDrag) << c.coordinate << " " << c.zoom;
    }
  }
}

TEST_P(ConnectorEnds, AnEndDraggedToAnotherObjectMovesThereAsOneUndoStep)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 100, 128, 80);
  const QString c = AddObject(modelId, 11, 400, 350, 128, 80);
  const QString cx = AddConnector(modelId, a, b, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  const QPoint nearB = OnRoute(*cxn, false);
  ASSERT_EQ(w->FindConnectorAt(nearB.x(), nearB.y()), cxn);
  Press(*w, nearB);
  EXPECT_EQ(w->CurrentConnector, cxn);
  EXPECT_TRUE(cxn->cSelected);
  EXPECT_EQ(w->Mouse().ConnectorEndNear(), int(eCxnDestiny));
  EXPECT_TRUE(w->Mouse().EndChangeArmed());
  EXPECT_EQ(w->EditMode, kEdit);
  comTObj *oc = w->FindObjectByOccId(c);
  Drag(*w, nearB + QPoint(0, 40));
  EXPECT_EQ(w->EditMode, kMoveConnectorEnd);
  Drag(*w, Centre(oc));
  EXPECT_TRUE(host.Said(QStringLiteral(" Criando relacionamento com ")));
  SaveScreenshot(w->Render(), QStringLiteral("model_connector_end_move"));
  Release(*w, Centre(oc));
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(cxn->cOrigin(), w->FindObjectByOccId(a));
  EXPECT_EQ(cxn->cDestiny(), oc);
  EXPECT_TRUE(cxn->cVisible);
  EXPECT_TRUE(w->Modified);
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
  Release(*w, Centre(ob2));
  EXPECT_EQ(cxn->cOrigin(), oa);
  EXPECT_EQ(cxn->cDestiny(), ob);
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_TRUE(cxn->cVisible);
  // Released over the empty canvas.
  Press(*w, nearA);
  Drag(*w, nearA + QPoint(0, 30));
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
  Release(*w, nearA + QPoint(0, 30));
  EXPECT_EQ(cxn->cOrigin(), oa);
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
  ASSERT_TRUE(cxn->cHotSpotExists());
  ASSERT_FALSE(cxn->cHotSpotVertical());
  // A click selects it alone; its hot spot shows.
  const QPoint onFirst = OnRoute(*cxn, true);
  Press(*w, onFirst);
  Release(*w, onFirst);
  ASSERT_TRUE(cxn->cSelected);
  EXPECT_TRUE(cxn->cHotSpotVisible);
  const QPoint hot(cxn->cHotSpotPointX(), cxn->cHotSpotPointY());
  const int b0 = cxn->cHotSpotBreak_0(), b100 = cxn->cHotSpotBreak_100();
  Press(*w, hot);
  EXPECT_EQ(w->EditMode, kHotSpot);
  EXPECT_EQ(host.undoSteps, QStringList({QStringLiteral("Change HotSpot")}));
  EXPECT_EQ(host.undoAfters, 0);
  const int x = b0 + (b100 - b0) * 3 / 4 + 1;
  Drag(*w, {x - 20, hot.y()});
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
  w->ScrollTo(100, 0);
  w->Render();
  comTCxn *cxn = w->FindConnectorByOccId(cx);
  w->CurrentConnector = cxn;
  w->SelectOnlyConnector(cxn, true);
  ASSERT_TRUE(cxn->cHotSpotVisible);
  const QPoint hot(cxn->cHotSpotPointX(), cxn->cHotSpotPointY());
  Press(*w, hot);
  ASSERT_EQ(w->EditMode, kHotSpot);
  QList<int> positions;
  for (int x = 40; x > 20 && w->EditMode == kHotSpot; x -= 2) {
    Drag(*w, {x, hot.y()});
    positions << w->HorzPosition();
  }
  EXPECT_EQ(positions, (QList<int>{68, 36, 4, 0, 0}));
  EXPECT_EQ(w->EditMode, kEdit);
  EXPECT_EQ(host.undoAfters, 1);
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), cx).toInt(), cxn->cHotSpotPercent());
}

TEST_P(ConnectorEnds, APresetSetsTheHotSpotOfThatOccurrenceOnlyWithoutAnUndoStep)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 400, 300, 128, 80);
  const QString c = AddObject(modelId, 11, 700, 100, 128, 80);
  const QString ab = AddConnector(modelId, a, b, 1);
  const QString bc = AddConnector(modelId, b, c, 1);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  comTCxn *first = w->FindConnectorByOccId(ab), *second = w->FindConnectorByOccId(bc);
  const int secondBefore = second->cHotSpotPercent();
  w->actCxnShape85Execute();  // no current connector: nothing
  EXPECT_FALSE(w->Modified);
  w->CurrentConnector = first;
  struct Preset {
    void (TfrmModel::*command)();
    int percent;
  };
  for (const Preset &p : {Preset{&TfrmModel::actCxnShape15Execute, 15}, Preset{&TfrmModel::actCxnShape35Execute, 35},
                          Preset{&TfrmModel::actCxnShape50Execute, 50}, Preset{&TfrmModel::actCxnShape65Execute, 65},
                          Preset{&TfrmModel::actCxnShape85Execute, 85}}) {
    (w->*p.command)();
    EXPECT_EQ(first->cHotSpotPercent(), p.percent);
    EXPECT_EQ(first->cNamePosition(), 50);
  }
  EXPECT_EQ(second->cHotSpotPercent(), secondBefore);
  EXPECT_TRUE(w->Modified);
  EXPECT_TRUE(host.undoSteps.isEmpty());
  // The next save stores it.
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), ab).toInt(), 50);
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_EQ(Stored(QStringLiteral("BreakX"), ab).toInt(), 85);
}

TEST_P(ConnectorEnds, AReadOnlyModelIgnoresArrowsButEscStillReturnsToEdit)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->Editable = false;
  comTObj *o = w->FindObjectByOccId(a);
  w->SelectOnlyObject(o, false);
  const QPoint before = w->ObjectModelPosition(*o);
  Key(*w, Qt::Key_Right);
  Key(*w, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(w->ObjectModelPosition(*o), before);
  EXPECT_TRUE(host.undoSteps.isEmpty());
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
  const int bottom = w->viewport()->height() - 1;
  Press(*w, start);
  Drag(*w, start + QPoint(0, 1));  // the ghosts start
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
  w->Mouse().ChooseConnectorType = [](std::uint8_t, const comTObj &, const comTObj &) { return 0; };
  w->Mouse().ArmConnectorTool();
  Press(*w, Centre(w->FindObjectByOccId(b)));
  ASSERT_EQ(w->EditMode, kDrawConnector);
  Drag(*w, {700, bottom});
  Drag(*w, {700, bottom});
  EXPECT_EQ(w->VertPosition(), 6);
  Key(*w, Qt::Key_Escape);
  EXPECT_EQ(w->EditMode, kEdit);
}

INSTANTIATE_TEST_SUITE_P(Repos, ConnectorEnds,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
