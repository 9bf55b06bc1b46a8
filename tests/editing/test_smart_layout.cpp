/*
 * Builds small drawings in a test window, runs layout calls of the engine on them and compares
 * positions, sizes and docks with numbers worked out by hand. The engine changes the objects and
 * connectors in place, so the tests read the results through the pointers they got when adding
 * them. The selection flag picks what the flips and the dock centring act on. The list of visited
 * objects is cleared before a flow layout, which fills it on its way.
 */
#include "editingfixture.h"
#include "kclasssmartmodel.h"

// Layouts of the smart-model engine: flips, dock centring, attached
// objects, flow layouts, the shift into view, spreading and transposing.
// Objects of types the test methodology does not hold are 128 x 80.

namespace {

using editingtest::EditingTest;

class SmartLayout : public EditingTest {
 protected:
  kClassSmartModel engine;
  // A null w means the fixture's own window. The shared name O is enough because no test here
  // looks at names.
  comTObj *Add(std::uint8_t type, int left, int top, TestModelWindow *w = nullptr)
  {
    return (w ? w : window.get())->AddObject(type, left, top, QStringLiteral("O"));
  }
};

// With equal sizes a mirrored coordinate is twice the pivot's minus the neighbour's: 2 * 400 - 200
// = 600. Results of 35 (2 * 200 - 365) and 31900 (2 * 31600 - 31300) are refused and the old
// coordinate stays. One refusal also ends that axis for the neighbours after it, so 40 stays
// although it would mirror to 360. The other axis still flips: 420 about 300 gives 180.
TEST_P(SmartLayout, FlipsStopAtTheCanvasMarginPerAxis)
{
  struct Case {
    const char *name;
    QPoint pivot;
    std::vector<QPoint> neighbours;
    bool h, v;
    std::vector<QPoint> expected;
  };
  const std::vector<Case> cases = {
      {"left to right", {400, 300}, {{200, 300}}, true, false, {{600, 300}}},
      {"new left 35 stays", {200, 300}, {{365, 300}}, true, false, {{365, 300}}},
      {"vertical goes on", {200, 300}, {{365, 420}}, true, true, {{365, 180}}},
      {"above to below", {400, 300}, {{400, 100}}, false, true, {{400, 500}}},
      {"far edge stays", {31600, 300}, {{31300, 300}}, true, false, {{31300, 300}}},
      {"later ones stay too", {200, 300}, {{365, 300}, {40, 300}}, true, false, {{365, 300}, {40, 300}}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // A new window per case keeps the objects and selections of earlier cases out of the flip.
    TestModelWindow w(connection, kModel, kGroup);
    comTObj *p = Add(11, k.pivot.x(), k.pivot.y(), &w);
    ASSERT_TRUE(p);
    p->FSetcSelected(true);
    std::vector<comTObj *> ns;
    for (const QPoint &at : k.neighbours) {
      comTObj *n = Add(10, at.x(), at.y(), &w);
      ASSERT_TRUE(n && w.AddConnector(*p, *n, 51, QString()));
      n->FSetcSelected(true);
      ns.push_back(n);
    }
    engine.FlipAroundObjects(w, 11, k.h, k.v);
    for (std::size_t i = 0; i < ns.size(); ++i)
      EXPECT_EQ(QPoint(ns[i]->Left, ns[i]->Top), k.expected[i]) << i;
  }
}

TEST_P(SmartLayout, FlipMirrorsDocksAndSkipsPivotPairs)
{
  comTObj *p = Add(11, 400, 300);
  comTObj *q = Add(11, 200, 300);
  comTObj *n = Add(10, 200, 500);
  ASSERT_TRUE(p && q && n);
  comTCxn *pq = window->AddConnector(*p, *q, 51, QString());
  comTCxn *pn = window->AddConnector(*p, *n, 51, QString());
  ASSERT_TRUE(pq && pn);
  for (comTObj *o : {p, q, n})
    o->FSetcSelected(true);
  ASSERT_TRUE(engine.FlipAroundObjects(*window, 11, true, false));
  EXPECT_EQ(q->Left, 200);  // both ends are pivots
  EXPECT_EQ(n->Left, 600);
  // These are the mirror images of right middle at the origin and left middle at the destination.
  EXPECT_EQ(pn->cOriginDock, eDockLeftMiddle);
  EXPECT_EQ(pn->cDestinyDock, eDockRightMiddle);
  EXPECT_TRUE(window->modified);

  // n stays selected, which shows that a selection without a pivot fails just as an empty one
  // would.
  for (comTObj *o : {p, q})
    o->FSetcSelected(false);
  EXPECT_FALSE(engine.FlipAroundObjects(*window, 11, true, true));
  EXPECT_EQ(TakeMessages(), QStringList{engine.MessageText(2)});
}

// A dock keeps its side and loses only its corner: top left becomes top centre, right bottom
// becomes right middle.
TEST_P(SmartLayout, SelectedConnectorsDockInTheMiddleOfTheirSides)
{
  comTObj *a = Add(10, 100, 100);
  comTObj *b = Add(10, 400, 100);
  ASSERT_TRUE(a && b);
  comTCxn *c = window->AddConnector(*a, *b, 51, QString());
  comTCxn *other = window->AddConnector(*b, *a, 51, QString());
  ASSERT_TRUE(c && other);
  c->cOriginDock = eDockTopLeft;
  c->cDestinyDock = eDockRightBottom;
  other->cOriginDock = eDockTopLeft;
  c->SetcSelected(true);
  EXPECT_TRUE(engine.CenterSelectedConnectorDocks(*window));
  EXPECT_EQ(c->cOriginDock, eDockTopCenter);
  EXPECT_EQ(c->cDestinyDock, eDockRightMiddle);
  EXPECT_EQ(other->cOriginDock, eDockTopLeft);
}

// The last argument picks the axis. With true the role lands left of the step at (224, 408),
// centred on its height, and the system right of it at (560, 400). With false they go above it, at
// (392, 304), and below it, at (400, 512).
TEST_P(SmartLayout, RolesAndResourcesTakeTheirSidesOfTheStep)
{
  comTObj *step = Add(11, 400, 400);
  comTObj *role = Add(20, 0, 0);
  comTObj *system = Add(30, 0, 0);
  ASSERT_TRUE(step && role && system);
  comTCxn *toRole = window->AddConnector(*role, *step, 51, QString());
  ASSERT_TRUE(toRole && window->AddConnector(*step, *system, 51, QString()));
  // Spacing level 2 at 100 %: 32 pixels. Role 144 x 64 (test methodology).
  ASSERT_TRUE(engine.PlaceAttachedObjects(*window, *step, 2, true));
  EXPECT_EQ(QPoint(role->Left, role->Top), QPoint(400 - 32 - 144, 400 + (80 - 64) / 2));
  EXPECT_EQ(QPoint(system->Left, system->Top), QPoint(528 + 32, 400));
  EXPECT_EQ(toRole->cOriginDock, eDockRightMiddle);
  EXPECT_EQ(toRole->cDestinyDock, eDockLeftMiddle);
  EXPECT_TRUE(role->cSelected);
  ASSERT_TRUE(engine.PlaceAttachedObjects(*window, *step, 2, false));
  EXPECT_EQ(QPoint(role->Left, role->Top), QPoint(400 + (128 - 144) / 2, 400 - 64 - 32));
  EXPECT_EQ(QPoint(system->Left, system->Top), QPoint(400, 480 + 32));
}

TEST_P(SmartLayout, VerticalFlowFromAGatewayPutsEqualSuccessorsEitherSide)
{
  comTObj *gate = Add(92, 400, 100);
  comTObj *first = Add(11, 1000, 1000);
  comTObj *second = Add(11, 1200, 1000);
  ASSERT_TRUE(gate && first && second);
  comTCxn *c1 = window->AddConnector(*gate, *first, 51, QString());
  comTCxn *c2 = window->AddConnector(*gate, *second, 51, QString());
  ASSERT_TRUE(c1 && c2);
  engine.Visited.clear();
  ASSERT_TRUE(engine.LayoutFlowFromObject(*window, *gate, 3, true));
  // Level 3 is 48 pixels, and each branch reaches 9 * 48 = 432 from the gateway's centre at 464.
  // The outer edges are what is aligned: first starts at 32, second ends at 896. Both tops are one
  // spacing under the gateway, 180 + 48 = 228.
  const int s = 48, centre = 400 + 64;
  EXPECT_EQ(first->Left, centre - 9 * s);
  EXPECT_EQ(first->Top, 180 + s);
  EXPECT_EQ(second->Left + second->Width, centre + 9 * s);
  EXPECT_EQ(second->Top, 180 + s);
  EXPECT_EQ(c1->cOriginDock, eDockLeftMiddle);
  EXPECT_EQ(c2->cOriginDock, eDockRightMiddle);
  EXPECT_EQ(c1->cDestinyDock, eDockTopCenter);
  EXPECT_TRUE(first->cSelected && second->cSelected);
}

TEST_P(SmartLayout, AJoinIsPlacedOnceAndACycleEnds)
{
  comTObj *a = Add(11, 500, 100);
  comTObj *b = Add(11, 0, 0);
  comTObj *c = Add(11, 0, 0);
  comTObj *join = Add(11, 0, 0);
  ASSERT_TRUE(a && b && c && join);
  for (auto [from, to] : {std::pair{a, b}, {a, c}, {b, join}, {c, join}, {join, a}})
    ASSERT_TRUE(window->AddConnector(*from, *to, 51, QString()));
  engine.Visited.clear();
  ASSERT_TRUE(engine.LayoutFlowFromObject(*window, *a, 1, true));
  const int s = 16;
  // Depth first: b under a, the join under b, a again under the join
  // (the start is not in the visited list), then c.
  EXPECT_EQ(b->Top, 180 + s);
  // One step is 80 + 16, so the tops are b 196, join 292, a 388 and c 484. c is measured from
  // where the cycle has put a, not from a's first place at 100.
  EXPECT_EQ(join->Top, b->Top + 80 + s);
  EXPECT_EQ(join->Left, b->Left);
  EXPECT_EQ(a->Top, join->Top + 80 + s);
  EXPECT_EQ(c->Top, a->Top + 80 + s);
  // Five connectors lead to four different objects, and the join reached twice is entered once.
  EXPECT_EQ(engine.Visited.size(), 4);
}

TEST_P(SmartLayout, RightwardFlowCentresRowsUnlessTheSuccessorIsAnOperator)
{
  comTObj *a = Add(11, 100, 300);
  comTObj *op = Add(90, 0, 50);
  comTObj *b = Add(11, 0, 700);
  ASSERT_TRUE(a && op && b);
  ASSERT_TRUE(window->AddConnector(*a, *op, 51, QString()));
  ASSERT_TRUE(window->AddConnector(*op, *b, 51, QString()));
  engine.Visited.clear();
  // Columns advance by width plus spacing: 100 + 128 + 16 = 244 for the operator, then 244 + 128 +
  // 16 = 388 for b.
  ASSERT_TRUE(engine.LayoutFlowRightward(*window, *a, 1, true));
  EXPECT_EQ(op->Left, 228 + 16);
  EXPECT_EQ(op->Top, 50);   // an operator keeps its row
  EXPECT_EQ(b->Top, 700);   // after an operator only a split is centred
  EXPECT_EQ(b->Left, op->Left + 128 + 16);
}

TEST_P(SmartLayout, NegativePositionsShiftTheModelBackIntoView)
{
  comTObj *a = Add(10, -10, 100);
  comTObj *b = Add(10, 200, 50);
  ASSERT_TRUE(a && b);
  // The shift is 62, which takes -10 to 52, and it goes to both objects so that their distance
  // stays: 200 becomes 262. No top is negative, so the tops stay, and a second call finds nothing
  // to do.
  EXPECT_TRUE(engine.ShiftObjectsIntoView(*window));
  EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(52, 100));
  EXPECT_EQ(QPoint(b->Left, b->Top), QPoint(262, 50));
  EXPECT_FALSE(engine.ShiftObjectsIntoView(*window));
}

TEST_P(SmartLayout, SpreadingMovesTheLeastConnectedAndKeepsHubs)
{
  comTObj *hub = Add(10, 400, 400);
  comTObj *loose = Add(10, 400, 400);
  ASSERT_TRUE(hub && loose);
  // The leaves stand far apart, so hub and loose are the one overlapping pair, and three
  // connections against none decide which of them moves.
  for (int i = 0; i < 3; ++i) {
    comTObj *leaf = Add(10, 2000 + 400 * i, 2000);
    ASSERT_TRUE(leaf && window->AddConnector(*hub, *leaf, 51, QString()));
  }
  engine.SpreadOverlappingObjects(*window, 2);
  EXPECT_EQ(QPoint(hub->Left, hub->Top), QPoint(400, 400));
  EXPECT_EQ(QPoint(loose->Left, loose->Top), QPoint(400 + 153, 400));
  EXPECT_TRUE(engine.IsPlaceFree(*window, *loose, 115));
  EXPECT_EQ(engine.CountConnections(*window, *hub), 3);
  EXPECT_EQ(engine.CountOutgoingConnections(*window, *loose), 0);
}

TEST_P(SmartLayout, TransposingTwiceRestoresPositions)
{
  comTObj *a = Add(10, 100, 300);
  comTObj *b = Add(10, 250, 40);
  ASSERT_TRUE(a && b);
  // A size other than the default makes the round trip prove that sizes are restored too. 200 and
  // 88 lie half way between steps of 16 and go up.
  b->cResize(200, 88, 0);  // 208 x 96 on the grid
  ASSERT_TRUE(engine.TransposeModel(*window));
  EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(300, 100));
  EXPECT_EQ(a->cMetaWidth, 80);
  EXPECT_EQ(a->cMetaHeight, 128);
  ASSERT_TRUE(engine.TransposeModel(*window));
  EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(100, 300));
  EXPECT_EQ(QPoint(b->Left, b->Top), QPoint(250, 40));
  EXPECT_EQ(b->cMetaWidth, 208);
  EXPECT_EQ(b->cMetaHeight, 96);
}

// Runs each test above once per database backend; a TEST_P without an instantiation has no
// parameter to run with.
INSTANTIATE_TEST_SUITE_P(Backends, SmartLayout, testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
