// Object groups from templates: the builders' geometry (no connection
// snap), the anchor search, the limits, the undo step, and the popup items.
#include <QAction>
#include <QMenu>
#include <QPixmap>

#include "editingfixture.h"
#include "ktemplatebuilder.h"
#include "ktemplatemenus.h"
#include "testtemplatehost.h"

namespace {

using editingtest::EditingTest;

// Drives a kTemplateBuilder against a test window whose methodology is filled with the template
// types, with a host that records what the builder asks of it. SetUp wires window, host, undo
// stack and builder together and puts the click at (400, 300). Tests then call the builder
// directly or through a popup leaf, and compare the window's objects, its event log, the database
// rows and the undo stack. Host and builder are handed the window and the undo stack, so a test
// that replaces the window must make both of them anew.
class TemplateTest : public EditingTest {
 protected:
  QString Tag() const override { return QStringLiteral("templates"); }
  void SetUp() override
  {
    EditingTest::SetUp();
    // A skip or a failed assertion in the base SetUp only leaves that function, so it has to be
    // asked for here. Without this stop the next lines would use a window that may not have been
    // set up.
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(FillTemplateMethodology(query, window->methodology));
    host = std::make_unique<TestTemplateHost>(*window, undo);
    builder = std::make_unique<kTemplateBuilder>(*window, *host, undo);
    builder->TemplatePoint = QPoint(400, 300);
  }
  void TearDown() override
  {
    // The builder goes first because it was constructed with the host, and both go before the base
    // fixture's teardown because they were constructed with the window.
    builder.reset();
    host.reset();
    EditingTest::TearDown();
  }
  // "left,top type" of each object in control order.
  QStringList Places() const
  {
    QStringList out;
    for (const comTObj *o : window->Objects())
      out.append(QStringLiteral("%1,%2 %3").arg(o->Left).arg(o->Top).arg(o->cObjOccType));
    return out;
  }
  // Keeps the entries of the window's event log that contain the word "connector", in the order
  // they were logged. The log is not cleared here, so a second build in the same window would add
  // to the first one's list.
  QStringList ConnectorEvents() const
  {
    return window->events.filter(QStringLiteral("connector"));
  }

  // Declared before the host and the builder, so it is destroyed after them: members go in reverse
  // order, and both were constructed with this stack.
  kClassUndoStack undo;
  std::unique_ptr<TestTemplateHost> host;
  std::unique_ptr<kTemplateBuilder> builder;
};

// Worked cases at 100 %, spacing level 3 (48 pixels), the right click at
// (400, 300), no object near it. Sizes: activity 160 x 80, process 128 x 80,
// organisational unit 144 x 64, position 128 x 64, system 96 x 64, decision
// 64 x 64, AND and XOR 48 x 48, event 128 x 48.
struct GeometryCase {
  const char *name;
  // Runs one builder call and passes on its result. The builder comes in as a parameter because
  // the loop makes a new one for each case.
  std::function<bool(kTemplateBuilder &)> build;
  // Expected objects in the order they are created, not from left to right: the root comes first,
  // and a tree of three lists its centre child at 336 before the outer ones at 160 and 512.
  QStringList places;
  // Expected connector events in creation order. An empty list is a real expectation: the group
  // must come without any connector.
  QStringList connectors;
};

// Compares whole lists of positions and connector events, so a surplus object, a missing connector
// or a changed creation order fails as surely as a wrong coordinate.
TEST_P(TemplateTest, BuildersPlaceTheirGroupsAsWorkedOut)
{
  // The root is centred on the click: an activity of 160 x 80 starts at 400 - 80 = 320 and 300 -
  // 40 = 260. Chain steps are size plus spacing, so the next row is 260 + 80 + 48 = 388 and the
  // diagonal column 320 + 160 + 48 = 528. An even layout straddles the axis by half a step: four
  // activities have centres at 400 ± 104 and 400 ± 312. The outer left one would start at 400 -
  // 312 - 80 = 8, which is inside the margin, so it ends at 35.
  const std::vector<GeometryCase> cases{
      {"vertical connected chain of three: the second below the first, the third diagonal",
       [](kTemplateBuilder &b) { return b.BuildObjectChain(3, true, 11, true); },
       {"320,260 11", "320,388 11", "528,516 11"},
       {"connector 50 7>4 hot 5 snap 1/1 path 1", "connector 50 7>4 hot 5 snap 1/1 path 1"}},
      {"horizontal chain of two processes, not connected",
       [](kTemplateBuilder &b) { return b.BuildObjectChain(2, false, 10, false); },
       {"336,260 10", "512,260 10"},
       {}},
      {"a process start is a process shown as a start (its shape is 160 x 96)",
       [](kTemplateBuilder &b) { return b.BuildObjectChain(1, false, 5, false); },
       {"320,252 5"},
       {}},
      {"vertical tree of three: centre child, then the pair",
       [](kTemplateBuilder &b) { return b.BuildObjectTree(3, true, 20, 21); },
       {"328,268 20", "336,380 21", "160,380 21", "512,380 21"},
       {"connector 63 7>4 hot 0 snap 1/1 path 1", "connector 63 7>4 hot 0 snap 1/1 path 1",
        "connector 63 7>4 hot 0 snap 1/1 path 1"}},
      {"horizontal tree of two: one above and one below the parent's axis",
       [](kTemplateBuilder &b) { return b.BuildObjectTree(2, false, 20, 20); },
       {"328,268 20", "520,212 20", "520,324 20"},
       {"connector 62 13>10 hot 0 snap 1/1 path 1", "connector 62 13>10 hot 0 snap 1/1 path 1"}},
      {"tree of one: the centre child only",
       [](kTemplateBuilder &b) { return b.BuildObjectTree(1, true, 20, 21); },
       {"328,268 20", "336,380 21"},
       {"connector 63 7>4 hot 0 snap 1/1 path 1"}},
      {"vertical decision: two branches, the middle left free",
       [](kTemplateBuilder &b) { return b.BuildSplit(2, true, 15, 11); },
       {"368,268 15", "112,388 11", "528,388 11"},
       {"connector 52 10>4 hot 50 snap 1/1 path 1", "connector 52 13>4 hot 50 snap 1/1 path 1"}},
      {"horizontal AND of three: the centre branch right of the split",
       [](kTemplateBuilder &b) { return b.BuildSplit(3, false, 90, 11); },
       {"376,276 90", "472,260 11", "528,132 11", "528,388 11"},
       {"connector 51 13>10 hot 50 snap 1/1 path 1", "connector 51 4>10 hot 50 snap 1/1 path 1",
        "connector 51 7>10 hot 50 snap 1/1 path 1"}},
      {"vertical AND of four: even layout, the outer left branch moved into the margin",
       [](kTemplateBuilder &b) { return b.BuildSplit(4, true, 90, 11); },
       {"376,276 90", "216,372 11", "424,388 11", "35,388 11", "632,388 11"},
       {"connector 51 10>4 hot 50 snap 1/1 path 1", "connector 51 13>4 hot 50 snap 1/1 path 1",
        "connector 51 10>4 hot 50 snap 1/1 path 1", "connector 51 13>4 hot 50 snap 1/1 path 1"}},
      {"vertical XOR with events, four branches: events centred on the branch columns",
       [](kTemplateBuilder &b) { return b.BuildEventSplit(4, true, 92, 13, 11); },
       {"376,276 92", "232,372 13", "424,484 11", "440,372 13", "632,484 11", "24,372 13", "216,484 11",
        "648,372 13", "840,484 11"},
       {"connector 53 10>4 hot 50 snap 1/1 path 1", "connector 54 7>4 hot 5 snap 1/1 path 1",
        "connector 53 13>4 hot 50 snap 1/1 path 1", "connector 54 7>4 hot 5 snap 1/1 path 1",
        "connector 53 10>4 hot 50 snap 1/1 path 1", "connector 54 7>4 hot 5 snap 1/1 path 1",
        "connector 53 13>4 hot 50 snap 1/1 path 1", "connector 54 7>4 hot 5 snap 1/1 path 1"}},
      {"vertical L of two: a column right of the root, one row below it",
       [](kTemplateBuilder &b) { return b.BuildObjectLShape(2, true, 10, 10); },
       {"336,260 10", "512,388 10", "512,516 10"},
       {"connector 55 7>10 hot 50 snap 1/1 path 1", "connector 55 7>10 hot 50 snap 1/1 path 1"}},
      {"horizontal L of two: a row below the root, one column right of it",
       [](kTemplateBuilder &b) { return b.BuildObjectLShape(2, false, 10, 10); },
       {"336,260 10", "512,388 10", "688,388 10"},
       {"connector 55 13>4 hot 50 snap 1/1 path 1", "connector 55 13>4 hot 50 snap 1/1 path 1"}},
      {"vertical activities with organisation and system: the organisation joins from its side",
       [](kTemplateBuilder &b) { return b.BuildActivityChainWithResources(2, true, 11, 20, 30); },
       {"320,260 11", "128,268 20", "496,380 30", "528,388 11", "728,508 20", "704,508 30"},
       {"connector 60 13>10 hot 50 snap 1/1 path 1", "connector 70 13>10 hot 50 snap 1/1 path 1",
        "connector 50 7>4 hot 5 snap 1/1 path 1", "connector 60 13>10 hot 50 snap 1/1 path 1",
        "connector 70 13>10 hot 50 snap 1/1 path 1"}},
      {"horizontal activity with a system only: the system below it",
       [](kTemplateBuilder &b) { return b.BuildActivityChainWithResources(1, false, 11, 0, 30); },
       {"320,260 11", "352,388 30"},
       {"connector 70 7>4 hot 5 snap 1/1 path 1"}},
  };
  for (const GeometryCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new window starts with no objects and an empty event log, so the lists compared below hold
    // this case's group only. Objects of an earlier case could also serve as an anchor and shift
    // the new group.
    window = std::make_unique<TestModelWindow>(connection, kModel, kGroup);
    // The new window has its own methodology. The types and rules that SetUp filled in are read
    // again through the same query, object types before the two sets of rules.
    window->methodology.LoadObjectTypes(query);
    window->methodology.LoadModelObjectRules(query);
    window->methodology.LoadModelConnectorRules(query);
    // Drops the snapshots taken of the previous case's window.
    undo.Clear();
    // Host and builder still refer to the window that was just replaced. The host must be made
    // first, since the builder takes it as an argument.
    host = std::make_unique<TestTemplateHost>(*window, undo);
    builder = std::make_unique<kTemplateBuilder>(*window, *host, undo);
    builder->TemplatePoint = QPoint(400, 300);
    ASSERT_TRUE(c.build(*builder));
    EXPECT_EQ(Places(), c.places);
    EXPECT_EQ(ConnectorEvents(), c.connectors);
    // The new group is the selection.
    for (const comTObj *o : window->Objects())
      EXPECT_TRUE(o->cSelected);
    for (const comTCxn *x : window->Connectors())
      EXPECT_TRUE(x->cSelected);
  }
}

// The click at (380, 250) lies within the anchor's width, 320 to 448, and 70 pixels below its
// bottom edge at 180. That is inside the 120 pixel limit, so the group is placed from the anchor
// and not centred on the click.
TEST_P(TemplateTest, AnAnchorBelowWhichTheClickLiesStartsTheGroupAndKeepsItsPlace)
{
  comTObj *a = window->AddObject(11, 320, 100, QStringLiteral("A"));  // 128 x 80 here
  ASSERT_TRUE(a);
  builder->TemplatePoint = QPoint(380, 250);
  ASSERT_TRUE(builder->BuildObjectChain(1, true, 11, true));
  ASSERT_EQ(window->Objects().size(), 2u);
  const comTObj *first = window->Objects()[1];
  EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(320, 100));
  // Centred below the anchor with one spacing between.
  EXPECT_EQ(QPoint(first->Left, first->Top), QPoint(320 + 64 - 80, 100 + 80 + 48));
  // The whole list is compared: the host must be asked exactly once, for the anchor, and with the
  // keep mark. The new object must not appear in it.
  EXPECT_EQ(host->namesMoved, QStringList{a->cObjectOccID + QStringLiteral(" keep")});
  // A tree hangs from the anchor: no new root.
  builder->TemplatePoint = QPoint(first->Left + 10, first->Top + first->Height + 30);
  // Two objects before and four after: the tree of two adds its children only. With a root of its
  // own there would be five.
  ASSERT_TRUE(builder->BuildObjectTree(2, true, 11, 11));
  EXPECT_EQ(window->Objects().size(), 4u);
}

// Checks the limits from both sides. Below an object, the click must be less than 120 pixels from
// the bottom edge and strictly inside the object's width. For the horizontal direction the same
// search looks at objects to the left of the click.
TEST_P(TemplateTest, TheAnchorSearchKeepsItsLimits)
{
  comTObj *a = window->AddObject(11, 300, 100, QStringLiteral("A"));  // 128 x 80: bottom 180
  comTObj *b = window->AddObject(11, 500, 100, QStringLiteral("B"));
  ASSERT_TRUE(a && b);
  struct Case {
    const char *name;
    int zoom;
    bool vertical;
    QPoint point;
    comTObj *expected;
  };
  // A's bottom edge is 100 + 80 = 180, so y 299 is 119 below it and accepted, while y 300 is 120
  // below and refused. A spans x 300 to 428, so x 440 is 12 to the right of it. At x 700 the gap
  // is 72 to B, whose right edge is 628, and 272 to A.
  const Case cases[] = {
      {"119 pixels below", 100, true, {350, 299}, a},
      {"120 pixels below", 100, true, {350, 300}, nullptr},
      {"over the object", 100, true, {350, 150}, nullptr},
      {"on its left edge (strict)", 100, true, {300, 200}, nullptr},
      {"right of it", 100, false, {440, 140}, a},
      {"right of both: the nearer", 100, false, {700, 140}, b},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(builder->FindNearestObjectBefore(c.vertical, c.point), c.expected);
  }
  // At 200 % the limit is 240 screen pixels.
  window->SetView(200, 0, 0);
  window->ReloadModel();
  // The object is fetched again after the reload, and its bottom is worked out from its current
  // Top and Height. That keeps the two points 239 and 240 pixels below it whatever its scaled
  // position is.
  const comTObj *z = window->Objects()[0];
  const int bottom = z->Top + z->Height;
  EXPECT_TRUE(builder->FindNearestObjectBefore(true, {z->Left + 5, bottom + 239}));
  EXPECT_FALSE(builder->FindNearestObjectBefore(true, {z->Left + 5, bottom + 240}));
}

// A spans x 100 to 228 and B 150 to 278, so x 200 lies within both, and y 230 is 50 pixels below
// the shared bottom edge at 180. With equal gaps the first object in the window's order must win,
// so a later one may replace it only when it is strictly nearer.
TEST_P(TemplateTest, EqualGapsTakeTheEarlierObjectAndTheOtherDirectionServesAsAnchor)
{
  comTObj *a = window->AddObject(11, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(11, 150, 100, QStringLiteral("B"));  // the same bottom
  ASSERT_TRUE(a && b);
  EXPECT_EQ(builder->FindNearestObjectBefore(true, {200, 230}), a);
  // A horizontal item below an object with nothing to its left: the object
  // above is the anchor, and the group still grows to the right.
  EXPECT_EQ(builder->FindTemplateAnchor(11, false, {200, 230}), a);
  // An anchor whose type cannot connect with the first type either way is none.
  EXPECT_EQ(builder->FindTemplateAnchor(22, false, {200, 230}), nullptr);
}

// Counts just outside the accepted range and a type of 0 make the builder return false. The calls
// run one after another in the same window, so anything a refused call left behind would show in
// the checks after the loop.
TEST_P(TemplateTest, OutOfRangeCountsAndMissingTypesAreRefusedWithoutAnyChange)
{
  const std::vector<std::pair<const char *, std::function<bool()>>> refused{
      {"chain of 0", [&] { return builder->BuildObjectChain(0, true, 11, true); }},
      {"chain of 9", [&] { return builder->BuildObjectChain(9, true, 11, true); }},
      {"split of 1", [&] { return builder->BuildSplit(1, true, 90, 11); }},
      {"event split of 1", [&] { return builder->BuildEventSplit(1, true, 92, 13, 11); }},
      {"tree of 9", [&] { return builder->BuildObjectTree(9, true, 20, 21); }},
      {"L without member type", [&] { return builder->BuildObjectLShape(2, true, 10, 0); }},
      {"activities without activity type", [&] { return builder->BuildActivityChainWithResources(2, true, 0, 20, 0); }},
  };
  for (const auto &[name, build] : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(build());
  }
  // Window, undo stack and database are checked separately, because a refusal that came too late
  // could leave a snapshot or a row behind even with an empty window.
  EXPECT_TRUE(window->Objects().empty());
  EXPECT_EQ(undo.GetCount(), 0);
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {kModel}), 0);
  // A read-only window builds nothing either.
  host->editable = false;
  EXPECT_FALSE(builder->BuildObjectChain(2, true, 11, true));
  EXPECT_EQ(undo.GetCount(), 0);
}

// The kept object makes the difference visible between undoing the build and emptying the model:
// after one undo it must still be there, in the window and in the database, while the whole group
// is gone.
TEST_P(TemplateTest, ABuildIsOneUndoStep)
{
  comTObj *kept = window->AddObject(11, 40, 40, QStringLiteral("Antes"));
  ASSERT_TRUE(kept);
  ASSERT_TRUE(builder->BuildSplit(3, true, 90, 11));
  // The kept object, the AND and its three branches: 1 + 1 + 3 = 5 rows.
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {kModel}), 5);
  // One step takes two slots, the model before the build and the model after it. Separate steps
  // for the objects and connectors would give more.
  EXPECT_EQ(undo.GetCount(), 2);
  EXPECT_EQ(undo.Slot(0).Description, QStringLiteral("Original model"));
  EXPECT_EQ(host->actionUpdates, 1);
  // The model holds no lanes, so the lane command must not have run. The next test covers the case
  // where it does.
  EXPECT_TRUE(host->laneRuns.isEmpty());
  ASSERT_EQ(undo.Undo(window.get()), kClassUndoStack::StepResult::Restored);
  ASSERT_EQ(window->Objects().size(), 1u);
  EXPECT_EQ(window->Objects()[0]->cObjectOccID, kept->cObjectOccID);
  EXPECT_TRUE(window->Connectors().empty());
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {kModel}), 1);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID = ?"), {kModel}), 0);
}

TEST_P(TemplateTest, WithLanesOfOneOrientationTheLaneCommandAddsItsOwnAfterSnapshot)
{
  // The object of type 145 is what makes the lane command run after the build. The same kind of
  // build without it leaves laneRuns empty.
  ASSERT_TRUE(window->AddObject(145, 0, 0, QStringLiteral("Pool")));
  ASSERT_TRUE(builder->BuildObjectChain(2, false, 11, true));
  EXPECT_EQ(host->laneRuns, QList<bool>{false});
  // Before, the lane command's after-snapshot, the build's after-snapshot.
  EXPECT_EQ(undo.GetCount(), 3);
  // The lane command's snapshot and the build's carry the same description, so only the slot
  // number tells them apart.
  EXPECT_EQ(undo.Slot(1).Description, QStringLiteral("Last model"));
  EXPECT_EQ(undo.Slot(2).Description, QStringLiteral("Last model"));
}

// Starts from the most delicate undo state, one with a step waiting to be redone. Recording a new
// step would normally discard that redo, so a failed build must give back the history as well as
// remove its objects and rows.
TEST_P(TemplateTest, ABuildThatFailsHalfWayLeavesNothingAndTheUndoHistoryAsItWas)
{
  // A moved box, its move undone: redo would bring the move back.
  comTObj *box = window->AddObject(11, 40, 40, QStringLiteral("Caixa"));
  ASSERT_TRUE(box);
  // The ID is copied so that the box can be looked up in the window after each undo and redo,
  // without relying on the pointer from before the restore.
  const QString boxOcc = box->cObjectOccID;
  {
    // The inner braces matter: the step ends with this scope, so the changed position is recorded
    // before Undo is called.
    kUndoEditScope step(undo, *window, QStringLiteral("Move objects"));
    box->Left = 300;
  }
  ASSERT_EQ(undo.Undo(window.get()), kClassUndoStack::StepResult::Restored);
  ASSERT_EQ(window->ObjectByOcc(boxOcc)->Left, 40);
  ASSERT_TRUE(undo.CanRedo());

  // Makes object creation fail partway through a chain of four. A refusal before the first object
  // would end with the same counts but would not show that created objects are taken back.
  window->failCreateObjectAfter = 2;
  // Emptied first, so that the last message read below can only come from the failed build.
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(builder->BuildObjectChain(4, true, 11, true));
  // The group goes as a whole, with its rows; the user is told. The undo
  // history is as the build found it.
  ASSERT_EQ(window->Objects().size(), 1u);
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID = ?"), {kModel}), 1);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("Nada foi inserido")));
  // Still the two slots of the move, with the position at the first one, exactly as after the undo
  // above. A snapshot left by the build would change the count, the position or the redo.
  EXPECT_EQ(undo.GetCount(), 2);
  EXPECT_EQ(undo.GetCurrent(), 0);
  EXPECT_TRUE(undo.CanRedo());
  EXPECT_TRUE(host->laneRuns.isEmpty());
  window->failCreateObjectAfter = -1;
  // Redo brings back the move that was undone, undo takes it back again.
  ASSERT_EQ(undo.Redo(window.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(window->ObjectByOcc(boxOcc)->Left, 300);
  ASSERT_EQ(undo.Undo(window.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(window->ObjectByOcc(boxOcc)->Left, 40);
  ASSERT_EQ(window->Objects().size(), 1u);
}

// The margin is 35 pixels at 100 %, so 70 at 200 %, and the horizontal scroll of 30 is taken off:
// left becomes 70 - 30 = 40 and top 70. The second half uses (100, 100), which is already past
// both limits and must not be pulled back to them.
TEST_P(TemplateTest, KeepInsideCanvasMarginMovesOnlyIntoTheMargin)
{
  comTObj *o = window->AddObject(11, -200, 10, QStringLiteral("X"));
  ASSERT_TRUE(o);
  window->SetView(200, 30, 0);
  builder->KeepInsideCanvasMargin(*o);
  EXPECT_EQ(QPoint(o->Left, o->Top), QPoint(70 - 30, 70));
  o->Left = 100;
  o->Top = 100;
  builder->KeepInsideCanvasMargin(*o);
  EXPECT_EQ(QPoint(o->Left, o->Top), QPoint(100, 100));
}

// ---- Popups.

// Every first-level item: its call, and its first and last leaves per
// orientation. Together with the counts this covers every leaf.
struct RowCase {
  const char *item;
  kTemplateKind kind;
  int type1, type2, type3;
  bool connected;
  // The lowest count the item offers; the leaves run from there up to 8. A value of 0 marks an
  // item whose orientation entries are themselves the leaves, with no count below them.
  int firstCount;
  // Names of the leaves with the lowest and highest count, horizontal before vertical. With a
  // firstCount of 0, first and last are the same leaf.
  const char *horzFirst, *horzLast, *vertFirst, *vertLast;
};

// The kTplDefault entries are placeholders that are replaced by the host's current types on the
// click, while plain numbers are fixed types. The 18 rows starting at 1 give 16 leaves apiece, the
// five starting at 2 give 14 and the decision 2, so 288 + 70 + 2 = 360 leaves.
const RowCase kRows[] = {
    {"mnuActivity", kTemplateKind::Chain, kTplDefaultActivity, 0, 0, true, 1, "N101", "N817", "N117", "N818"},
    {"mnuActivityOrg", kTemplateKind::ActivityResources, kTplDefaultActivity, 20, 0, false, 1, "mnuActivityOrg1",
     "N828", "N620", "N829"},
    {"mnuActivityOrgSys", kTemplateKind::ActivityResources, kTplDefaultActivity, 20, 30, false, 1, "N11", "N830",
     "N12", "N831"},
    {"mnuActivityOrgMod", kTemplateKind::ActivityResources, kTplDefaultActivity, 20, 31, false, 1,
     "mnuActivityOrgSys1", "N832", "N621", "N833"},
    {"mnuActivityPos", kTemplateKind::ActivityResources, kTplDefaultActivity, 21, 0, false, 1, "mnuActivityPos1",
     "N834", "N617", "N835"},
    {"mnuActivityPosSys", kTemplateKind::ActivityResources, kTplDefaultActivity, 21, 30, false, 1,
     "mnuActivityPosSys1", "N836", "N618", "N837"},
    {"mnuActivityPosMod", kTemplateKind::ActivityResources, kTplDefaultActivity, 21, 31, false, 1,
     "mnuActivityPosMod1", "N838", "N619", "N839"},
    {"mnuRuleAnd", kTemplateKind::AndSplit, 0, 0, 0, false, 2, "mnuRuleAndH2", "N840", "mnuRuleAndV2", "N841"},
    {"mnuRuleXor", kTemplateKind::XorEventSplit, 0, 0, 0, false, 2, "mnuRuleXorH2", "N842", "mnuRuleXorV2", "N843"},
    {"mnuDecision", kTemplateKind::Decision, 0, 0, 0, false, 0, "mnuDecisionH", "mnuDecisionH", "mnuDecisionV",
     "mnuDecisionV"},
    {"mnuOrgOrg", kTemplateKind::Tree, 20, 20, 0, false, 1, "N13", "N82", "N14", "N81"},
    {"mnuOrgPos", kTemplateKind::Tree, 20, 21, 0, false, 1, "N15", "N84", "N16", "N83"},
    {"mnuPosPos", kTemplateKind::Tree, 21, 21, 0, false, 1, "N17", "N86", "N18", "N85"},
    {"mnuPesPos", kTemplateKind::Tree, 21, 22, 0, false, 1, "N19", "N88", "N110", "N87"},
    {"mnuSysSys", kTemplateKind::Tree, 30, 30, 0, false, 1, "N111", "N812", "N112", "N811"},
    {"mnuSysMod", kTemplateKind::Tree, 30, 31, 0, false, 1, "N113", "N814", "N114", "N813"},
    {"mnuModFun", kTemplateKind::Tree, 31, 32, 0, false, 1, "N115", "N816", "N116", "N815"},
    {"mnuBpmnActivity", kTemplateKind::Chain, kTplDefaultTask, 0, 0, true, 1, "N118", "MenuItem16", "N119",
     "MenuItem24"},
    {"mnuBpmnAnd", kTemplateKind::BpmnAndSplit, 0, 0, 0, false, 2, "N217", "N89", "N218", "N810"},
    {"mnuBpmnXorOnly", kTemplateKind::BpmnXorSplit, 0, 0, 0, false, 2, "N219", "N824", "N220", "N825"},
    {"mnuBpmnXorEvent", kTemplateKind::BpmnXorEventSplit, 0, 0, 0, false, 2, "N221", "N826", "N222", "N827"},
    {"mnuVacLine", kTemplateKind::Chain, kTplDefaultProcess, 0, 0, false, 1, "N120", "MenuItem29", "N121",
     "MenuItem38"},
    {"mnuVacTree", kTemplateKind::Tree, kTplDefaultProcess, kTplDefaultProcess, 0, false, 1, "N122", "MenuItem48",
     "N123", "MenuItem57"},
    {"mnuVacLadder", kTemplateKind::LShape, kTplDefaultProcess, kTplDefaultProcess, 0, false, 1, "N124",
     "MenuItem67", "N125", "MenuItem76"},
};

TEST(TemplatePopups, EveryLeafMapsToItsBuilderAndArguments)
{
  const std::vector<kTemplateLeaf> &leaves = TemplateLeaves();
  kTemplatePopups popups;
  QSet<QString> names;
  std::size_t covered = 0;
  for (const RowCase &r : kRows) {
    SCOPED_TRACE(r.item);
    std::vector<const kTemplateLeaf *> horz, vert;
    // Splits the item's leaves by orientation and keeps the order of the leaf list. The check of
    // the counts below depends on that order being ascending.
    for (const kTemplateLeaf &l : leaves)
      if (l.Item == QLatin1String(r.item))
        (l.Vertical ? vert : horz).push_back(&l);
    // Counts from firstCount to 8 make 9 - firstCount leaves: eight when starting at 1, seven when
    // starting at 2. The value 0 stands for one leaf per orientation.
    const std::size_t expected = r.firstCount == 0 ? 1 : std::size_t(9 - r.firstCount);
    ASSERT_EQ(horz.size(), expected);
    ASSERT_EQ(vert.size(), expected);
    EXPECT_EQ(horz.front()->Name, QLatin1String(r.horzFirst));
    EXPECT_EQ(horz.back()->Name, QLatin1String(r.horzLast));
    EXPECT_EQ(vert.front()->Name, QLatin1String(r.vertFirst));
    EXPECT_EQ(vert.back()->Name, QLatin1String(r.vertLast));
    for (const auto *side : {&horz, &vert}) {
      for (std::size_t i = 0; i < side->size(); ++i) {
        const kTemplateLeaf &l = *(*side)[i];
        EXPECT_EQ(l.Kind, r.kind);
        EXPECT_EQ(l.Count, r.firstCount == 0 ? 0 : r.firstCount + int(i));
        EXPECT_EQ(std::tuple(l.Type1, l.Type2, l.Type3, l.Connected),
                  std::tuple(r.type1, r.type2, r.type3, r.connected));
        // Built offscreen: the item exists with the caption of its count.
        const QAction *a = popups.Item(l.Name);
        ASSERT_TRUE(a) << l.Name.toStdString();
        EXPECT_EQ(a->text(), l.Count == 0 ? (l.Vertical ? QStringLiteral("&Vertical") : QStringLiteral("&Horizontal"))
                                          : QStringLiteral("&%1").arg(l.Count));
        names.insert(l.Name);
        ++covered;
      }
    }
  }
  // Equal totals mean that no leaf belongs to an item missing from kRows. The set of names then
  // shows that no name occurs twice, which matters because popups.Item finds an action by its
  // name.
  EXPECT_EQ(covered, leaves.size());
  EXPECT_EQ(std::size_t(names.size()), leaves.size());
  // The tree under "Atividade": the two orientations, then the six groups.
  const QAction *activity = popups.Item(QStringLiteral("mnuActivity"));
  ASSERT_TRUE(activity && activity->menu());
  QStringList under;
  for (const QAction *a : activity->menu()->actions())
    under.append(a->objectName());
  // The order is part of the check, including the two separators N7 and N8 between the
  // orientations and the groups.
  EXPECT_EQ(under, QStringList({"mnuActivityH", "mnuActivityV", "N7", "mnuActivityOrg", "mnuActivityOrgSys",
                                "mnuActivityOrgMod", "N8", "mnuActivityPos", "mnuActivityPosSys",
                                "mnuActivityPosMod"}));
  EXPECT_EQ(popups.Item(QStringLiteral("mnuActivityOrgSys"))->text(),
            QStringLiteral("Atividade com Organização e Sistema"));
}

TEST_P(TemplateTest, AClickedLeafBuildsWithTheDefaultTypesOfTheMoment)
{
  kTemplatePopups popups;
  // The same route a user's choice takes: the action's trigger calls OnLeaf, and RunTemplateLeaf
  // turns the leaf into a builder call with the host's types. The leaf keeps only the placeholder,
  // which is why the changed process type below takes effect without new popups.
  popups.OnLeaf = [&](const kTemplateLeaf &leaf) { RunTemplateLeaf(leaf, *builder, *host, window->ModelType()); };
  // "Atividade com Cargo e Sistema" > "&Vertical" > "&1".
  popups.Item(QStringLiteral("N618"))->trigger();
  QStringList types;
  for (const comTObj *o : window->Objects())
    types.append(QString::number(o->cObjOccType));
  EXPECT_EQ(types, QStringList({"11", "21", "30"}));
  // The default process type changed between two clicks: "Processos não
  // conectados" > "&Horizontal" > "&3" now makes process starts.
  host->processType = 5;
  // Moved well below the first group, more than the anchor limit of 120 pixels away, so that the
  // three processes form a group of their own.
  builder->TemplatePoint = QPoint(400, 700);
  popups.Item(QStringLiteral("MenuItem18"))->trigger();
  const auto objects = window->Objects();
  ASSERT_EQ(objects.size(), 6u);
  EXPECT_EQ(objects[5]->cObjOccType, 5);
  // Type 5 is only how the occurrence is shown; the object behind it is still a process, type 10.
  EXPECT_EQ(objects[5]->cObjectType, 10);
}

TEST_P(TemplateTest, APopupOpensOnlyWhereItsItemsCanBuild)
{
  kTemplatePopups popups;
  kClassMethodology &m = window->methodology;
  EXPECT_EQ(popups.PopupFor(m, 20, true, 0, 11), popups.popEPC);
  // QAction::isVisible reports the action's own flag, so it can be asked without the menu being on
  // screen.
  EXPECT_TRUE(popups.Item(QStringLiteral("mnuDecision"))->isVisible());
  EXPECT_TRUE(popups.Item(QStringLiteral("mnuActivityOrgMod"))->isVisible());
  EXPECT_EQ(popups.PopupFor(m, 20, false, 0, 11), nullptr);  // read-only
  EXPECT_EQ(popups.PopupFor(m, 20, true, 2, 11), nullptr);   // a palette tool is pending
  // The default activity type is not offered: nothing to build.
  EXPECT_EQ(popups.PopupFor(m, 20, true, 0, 16), nullptr);
  // No BPMN task type offered: no popup, although its gateways would show.
  EXPECT_EQ(popups.PopupFor(m, 150, true, 0, 11), nullptr);
  EXPECT_EQ(popups.PopupFor(m, 240, true, 0, 11), nullptr);
}

// The point is kept as it was clicked in the window, without adding the scroll offset of (300,
// 200), because object positions are in the same client coordinates. Asking for the popup also
// replaces the earlier point, so a popup closed without a choice leaves nothing behind for the
// next build.
TEST_P(TemplateTest, TheContextPopupKeepsItsClientPointAndClearsTheSelection)
{
  comTObj *a = window->AddObject(11, 40, 40, QStringLiteral("A"));
  ASSERT_TRUE(a);
  a->FSetcSelected(true);
  window->SetView(100, 300, 200);
  PrepareTemplatePopup(*window, *builder, QPoint(120, 90));
  EXPECT_FALSE(a->cSelected);
  EXPECT_EQ(builder->TemplatePoint, QPoint(120, 90));
  // Closing without a choice and asking again elsewhere: the second point.
  PrepareTemplatePopup(*window, *builder, QPoint(500, 400));
  ASSERT_TRUE(builder->BuildObjectChain(1, true, 11, true));
  const comTObj *o = window->Objects().back();
  // Compares the centre, not the corner, since the builder centres a group without an anchor on
  // the click.
  EXPECT_EQ(QPoint(o->Left + o->Width / 2, o->Top + o->Height / 2), QPoint(500, 400));
}

TEST(TemplatePopups, FirstLevelPicturesFollowTheFamilyAndTheDefaultTypes)
{
  using T = std::vector<std::uint8_t>;
  // The arguments are the model type, then the default process, activity and task types. The
  // default that applies takes the first place, as 16 does for 234 and 131 for 150; the sets for
  // 239 and 50 are the same whatever the defaults are.
  EXPECT_EQ(kTemplatePopups::PopupImageTypes(231, 5, 11, 190), T{5});
  EXPECT_EQ(kTemplatePopups::PopupImageTypes(234, 5, 16, 190), T({16, 90, 92, 15}));
  EXPECT_EQ(kTemplatePopups::PopupImageTypes(239, 5, 11, 190), T({20, 21, 22}));
  EXPECT_EQ(kTemplatePopups::PopupImageTypes(50, 5, 11, 190), T({30, 31, 32}));
  EXPECT_EQ(kTemplatePopups::PopupImageTypes(150, 5, 11, 131), T({131, 151, 154}));
  EXPECT_TRUE(kTemplatePopups::PopupImageTypes(30, 5, 11, 190).empty());
  kTemplatePopups popups;
  // Plain fills make any single pixel tell which picture an item received, and asking for the same
  // 48 x 32 size back avoids scaling.
  QPixmap red(48, 32), blue(48, 32), green(48, 32), grey(48, 32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  green.fill(Qt::green);
  grey.fill(Qt::gray);
  ASSERT_TRUE(popups.SetPopupImages(popups.popBPMN, {QIcon(red), QIcon(blue), QIcon(green)}));
  EXPECT_EQ(popups.Item(QStringLiteral("mnuBpmnActivity"))->icon().pixmap(48, 32).toImage().pixelColor(1, 1),
            QColor(Qt::red));
  EXPECT_EQ(popups.Item(QStringLiteral("mnuBpmnXorEvent"))->icon().pixmap(48, 32).toImage().pixelColor(1, 1),
            QColor(Qt::green));
  // A list of the wrong length is refused: this popup takes four pictures, as many as
  // PopupImageTypes returns for 234. The fourth goes to mnuDecision.
  EXPECT_FALSE(popups.SetPopupImages(popups.popEPC, {QIcon(red)}));
  EXPECT_TRUE(popups.SetPopupImages(popups.popEPC, {QIcon(red), QIcon(blue), QIcon(green), QIcon(grey)}));
  EXPECT_EQ(popups.Item(QStringLiteral("mnuDecision"))->icon().pixmap(48, 32).toImage().pixelColor(1, 1),
            QColor(Qt::gray));
  EXPECT_TRUE(popups.Item(QStringLiteral("mnuActivityOrg"))->icon().isNull());
}

TEST(TemplatePopups, TheEpcPopupAsItShows)
{
  kTemplatePopups popups;
  QMenu *activity = popups.Item(QStringLiteral("mnuActivity"))->menu();
  ASSERT_TRUE(activity);
  // The menus are never opened here, so they have to be given their proper size before they are
  // drawn into the pictures.
  popups.popEPC->adjustSize();
  activity->adjustSize();
  EXPECT_TRUE(zorvtest::SaveScreenshot(*popups.popEPC, QStringLiteral("template_popup_epc")));
  EXPECT_TRUE(zorvtest::SaveScreenshot(*activity, QStringLiteral("template_popup_epc_activity")));
}

// The TEST_P cases run only through this line, here with SQLite alone. The TemplatePopups tests
// are plain TEST cases that need no database and run once.
INSTANTIATE_TEST_SUITE_P(Backends, TemplateTest, testing::Values(repotest::Backend::Sqlite), repotest::BackendName);

}  // namespace
