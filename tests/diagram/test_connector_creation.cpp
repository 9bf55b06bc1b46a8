/*
 * Runs comTDock, the controller for one drag at a time, against a methodology loaded from a
 * freshly filled database. The suite setup searches the loaded rules for type pairs with the
 * relations the tests need and shares them through static members. A test then starts a creation
 * or an end change, asks whether an object may take the free end, feeds pointer positions and
 * reads back the band, the repaint count or the recorded canvas calls. Moves change state and
 * request a repaint, while cDrawCurrent does the painting, so a test that looks for strokes has to
 * call it itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../methodology/methodologytestdb.h"
#include "../seed/methodologyseedfill.h"
#include "../support/testsupport.h"
#include "comtdock.h"
#include "cxntestsupport.h"
#include "kclassmethodology.h"

// Drawing a new connector and moving one of its ends: where the end may
// attach under the default methodology's rules, the rubber band's shapes and
// its NotXor drawing.

namespace {

// The setup searches the rules under this value and the tests start their operations with it. Both
// must agree, or the pairs found would be judged by other rules.
constexpr std::uint8_t kModel = 20;

class CountingHost : public kDockHost {
 public:
  int repaints = 0;
  void RequestRepaint() override { ++repaints; }
};

class ConnectorCreation : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    db = std::make_unique<methtest::MethodologyDb>(QStringLiteral("connector-creation"));
    ASSERT_TRUE(db->Open(repotest::Backend::Sqlite, QStringLiteral("cxn_creation")));
    QString error;
    ASSERT_TRUE(seedfill::FillDefaultMethodology(db->connection.Database(), &error)) << error.toStdString();
    methodology = std::make_unique<kClassMethodology>();
    ASSERT_EQ(db->LoadAll(*methodology), std::vector<int>(7, 1));
    // Pairs of the rules: one allowed from a to b (and a second target type
    // allowed from a), one allowed only from b to a, one not at all.
    auto can = [](int a, int b) { return methodology->CanConnectObjectTypes(kModel, std::uint8_t(a), std::uint8_t(b)); };
    auto plain = [](int t) { return !kClassMethodology::IsSwimlaneType(std::uint8_t(t)); };
    // Zero serves as the mark for not found yet, so the scan starts at 1. Each pair is the first
    // match in ascending order of a and then b. Swimlane types are skipped on both sides, and so
    // is a type paired with itself.
    for (int a = 1; a < 256; ++a)
      for (int b = 1; b < 256; ++b) {
        if (a == b || !plain(a) || !plain(b))
          continue;
        if (!forward.first && can(a, b))
          forward = {a, b};
        if (!backOnly.first && !can(a, b) && can(b, a))
          backOnly = {a, b};
      }
    // This pass keeps forward.first as the origin type, so it has to follow the first one. none
    // and alsoAllowed then differ from forward in the target type alone, which lets a test change
    // the target without changing the origin.
    for (int b = 1; b < 256; ++b) {
      if (b == forward.first || !plain(b))
        continue;
      if (!none.first && !can(forward.first, b) && !can(b, forward.first))
        none = {forward.first, b};
      if (!alsoAllowed && b != forward.second && can(forward.first, b))
        alsoAllowed = b;
    }
    ASSERT_TRUE(forward.first && backOnly.first && none.first && alsoAllowed);
  }
  static void TearDownTestSuite()
  {
    methodology.reset();
    db.reset();
  }

  std::unique_ptr<comTObj> Obj(int l, int t, int r, int b, int type, const QString &id, int occ = -1)
  {
    // The four numbers are edges, not sizes: 100, 100, 220, 190 is a box of 120 x 90. A negative
    // occ makes the occurrence type equal to the object type. The object is handed pointers to the
    // fixture's zoom and canvas, so it must not outlive the test.
    auto o = MakeObj(&zoom, l, t, r, b, std::uint8_t(type));
    o->cObjOccType = std::uint8_t(occ < 0 ? type : occ);
    o->cObjectID = id;
    o->cCanvas = &canvas;
    return o;
  }

  static inline std::unique_ptr<methtest::MethodologyDb> db;
  static inline std::unique_ptr<kClassMethodology> methodology;
  static inline std::pair<int, int> forward{0, 0}, backOnly{0, 0}, none{0, 0};
  static inline int alsoAllowed = 0;

  FixedZoom zoom;
  ZRecordingCanvas canvas;
  CountingHost host;
};

int Polylines(const ZRecordingCanvas &c)
{
  int n = 0;
  for (const auto &call : c.Calls)
    n += call.Op == QStringLiteral("Polyline");
  return n;
}

TEST_F(ConnectorCreation, NewConnectorEndsWhereTheRulesAllowEitherDirection)
{
  struct Case {
    const char *what;
    int originType, originOcc, targetType, targetOcc;
    bool sameDefinition, expected;
  };
  const int pool = 145;
  // The first three rows vary the rule alone. The last three reuse the allowed pair and change one
  // thing at a time, the identity or an occurrence type, so a refusal there cannot come from the
  // type rule.
  const Case cases[] = {
      {"allowed from origin to target", forward.first, -1, forward.second, -1, false, true},
      {"allowed only from target to origin", backOnly.first, -1, backOnly.second, -1, false, true},
      {"allowed in neither direction", none.first, -1, none.second, -1, false, false},
      {"second occurrence of the origin's object", forward.first, -1, forward.second, -1, true, false},
      {"pool drawn at the origin", forward.first, pool, forward.second, -1, false, false},
      {"pool drawn at the target", forward.first, -1, forward.second, pool, false, false},
  };
  for (const Case &c : cases) {
    auto origin = Obj(100, 100, 220, 190, c.originType, QStringLiteral("A"), c.originOcc);
    auto target = Obj(400, 100, 520, 190, c.targetType, c.sameDefinition ? QStringLiteral("A") : QStringLiteral("B"),
                      c.targetOcc);
    comTDock dock;
    // (220, 145) is the middle of the origin's right edge, 145 being (100 + 190) / 2. The
    // controller is new in each pass, so no earlier operation can influence the answer.
    dock.cCxnCreateStart(kModel, Pt(220, 145), origin.get());
    EXPECT_EQ(dock.cCanCreateDock(methodology.get(), target.get()), c.expected) << c.what;
    EXPECT_FALSE(dock.cCanCreateDock(methodology.get(), nullptr)) << c.what;
  }
}

TEST_F(ConnectorCreation, SecondConnectorBetweenTheSamePairIsAllowed)
{
  auto origin = Obj(100, 100, 220, 190, forward.first, QStringLiteral("A"));
  auto target = Obj(400, 100, 520, 190, forward.second, QStringLiteral("B"));
  comTCxn existing;
  existing.SetParent(&zoom);
  ASSERT_TRUE(existing.cSetConnector(origin.get(), eDockRightMiddle, target.get(), eDockLeftMiddle));
  comTDock dock;
  dock.cCxnCreateStart(kModel, Pt(220, 145), origin.get());
  // Expected false although existing joins exactly these two objects, so a pair that is already
  // connected does not stop the creation below.
  EXPECT_FALSE(dock.FCxnAlreadyExists(origin.get(), target.get(), &existing));
  EXPECT_TRUE(dock.cCanCreateDock(methodology.get(), target.get()));
}

TEST_F(ConnectorCreation, MovedEndAttachesOnlyToAnObjectOfItsOldType)
{
  auto fixed = Obj(100, 100, 220, 190, forward.first, QStringLiteral("A"));
  auto old = Obj(400, 100, 520, 190, forward.second, QStringLiteral("B"));
  auto sameType = Obj(400, 300, 520, 390, forward.second, QStringLiteral("C"));
  // fixedCopy has the type of the old end but the id of the fixed end. Its type would do, so the
  // refusal below shows that a connector may not be led back to its own object.
  auto fixedCopy = Obj(600, 300, 720, 390, forward.second, QStringLiteral("A"));
  // A type the rules would allow from the fixed end, but not the old one's.
  auto otherType = Obj(600, 100, 720, 190, alsoAllowed, QStringLiteral("D"));
  comTCxn cxn;
  cxn.SetParent(&zoom);
  ASSERT_TRUE(cxn.cSetConnector(fixed.get(), eDockRightMiddle, old.get(), eDockLeftMiddle));
  comTDock dock;
  EXPECT_FALSE(dock.cCanChangeDock(sameType.get())) << "nothing in progress";
  dock.cCxnChangeStart(kModel, Pt(400, 145), &cxn, eCxnDestiny);
  EXPECT_TRUE(dock.cCanChangeDock(old.get()));
  EXPECT_TRUE(dock.cCanChangeDock(sameType.get()));
  EXPECT_FALSE(dock.cCanChangeDock(otherType.get()));
  EXPECT_FALSE(dock.cCanChangeDock(fixedCopy.get()));
  EXPECT_FALSE(dock.cCanChangeDock(nullptr));
  // A creation refuses end changes, and an end change refuses creations.
  EXPECT_FALSE(dock.cCanCreateDock(methodology.get(), sameType.get()));
  dock.cCxnChangeEnd();
  EXPECT_TRUE(cxn.cVisible);
  dock.cCxnCreateStart(kModel, Pt(220, 145), fixed.get());
  EXPECT_FALSE(dock.cCanChangeDock(sameType.get()));
}

TEST_F(ConnectorCreation, MovingTheOriginOfANormalPathRestartsItsHotSpot)
{
  struct Case {
    eCxnSide side;
    ePathType type;
    int expected;
  };
  const Case cases[] = {{eCxnOrigin, ePathTypeNormal, 50},
                        {eCxnDestiny, ePathTypeNormal, 30},
                        {eCxnOrigin, ePathTypeSpecial, 30}};
  for (const Case &c : cases) {
    auto a = Obj(100, 100, 220, 190, 10, QStringLiteral("A"));
    auto b = Obj(400, 300, 520, 390, 10, QStringLiteral("B"));
    comTCxn cxn;
    cxn.SetParent(&zoom);
    ASSERT_TRUE(cxn.cSetConnector(a.get(), eDockRightMiddle, b.get(), eDockLeftMiddle));
    cxn.cPathType = c.type;
    cxn.SetcHotSpotPercent(30);
    comTDock dock;
    // Starting the change hides the connector, marks its position as changed and leaves the same
    // percent in connector and controller. Moving the origin of a normal path gives 50; the other
    // two rows keep their 30.
    dock.cCxnChangeStart(kModel, Pt(0, 0), &cxn, c.side);
    EXPECT_EQ(dock.cHotSpotPercent(), c.expected) << int(c.side) << " " << int(c.type);
    EXPECT_EQ(cxn.cHotSpotPercent(), c.expected);
    EXPECT_FALSE(cxn.cVisible);
    EXPECT_TRUE(cxn.cPositionChanged);
    // The controller's origin is the end that stays.
    EXPECT_EQ(dock.cOriginObj(), c.side == eCxnOrigin ? b.get() : a.get());
    EXPECT_EQ(dock.cDestinyObj(), c.side == eCxnOrigin ? a.get() : b.get());
  }
}

TEST_F(ConnectorCreation, FreeEndBandFollowsThePointerAroundTheGrownOrigin)
{
  // Origin 120 x 90 at (100, 100): grown by 20 and 30 to (80, 70, 240, 220).
  struct Case {
    const char *what;
    eDock dock;
    QPoint q;
    QList<QPoint> band;
  };
  // The first turn lies halfway between the grown edge and a pointer beyond it: (70 + 20) / 2 = 45
  // above the top, (220 + 300) / 2 = 260 below the bottom, (80 + 20) / 2 = 50 to the left. A
  // pointer inside the box or its top margin does not pull the band inwards; it stops at (150,
  // 70). Below a top dock the band goes round the side nearer to the pointer: x 200 is right of
  // the dock at 160 and goes by 240, x 90 goes by 80.
  const Case cases[] = {
      {"far above a top dock", eDockTopCenter, {150, 20}, {{160, 100}, {160, 45}, {150, 45}, {150, 20}}},
      {"inside, below the top side", eDockTopCenter, {150, 150}, {{160, 100}, {160, 70}, {160, 70}, {150, 70}}},
      {"in the top margin", eDockTopCenter, {150, 85}, {{160, 100}, {160, 70}, {150, 70}}},
      {"beside, within the grown height", eDockTopCenter, {260, 150}, {{160, 100}, {160, 70}, {260, 70}, {260, 150}}},
      {"below, right half", eDockTopCenter, {200, 300},
       {{160, 100}, {160, 70}, {240, 70}, {240, 300}, {200, 300}}},
      {"below, left half", eDockTopCenter, {90, 300}, {{160, 100}, {160, 70}, {80, 70}, {80, 300}, {90, 300}}},
      {"below and aside", eDockTopCenter, {20, 300}, {{160, 100}, {160, 70}, {20, 70}, {20, 300}}},
      {"far below a bottom dock", eDockBottomCenter, {170, 300}, {{160, 190}, {160, 260}, {170, 260}, {170, 300}}},
      {"far left of a left dock", eDockLeftMiddle, {20, 150}, {{100, 145}, {50, 145}, {50, 150}, {20, 150}}},
      {"right of a left dock, low", eDockLeftMiddle, {300, 200},
       {{100, 145}, {80, 145}, {80, 220}, {300, 220}, {300, 200}}},
  };
  for (const Case &c : cases) {
    auto origin = Obj(100, 100, 220, 190, 10, QStringLiteral("A"));
    comTDock dock;
    dock.FCxnCreateStart(kModel, origin.get(), c.dock);
    ASSERT_EQ(dock.cOriginDock(), c.dock) << c.what;
    dock.cDrawPathUndocked(c.q);
    QList<QPoint> band;
    for (int i = 0; i < dock.BandCount(); ++i)
      band.append(dock.Band()[size_t(i)]);
    EXPECT_EQ(band, c.band) << c.what;
  }
}

TEST_F(ConnectorCreation, BandIsDrawnOnlyWhenTheWindowPaints)
{
  auto origin = Obj(100, 100, 220, 190, forward.first, QStringLiteral("A"));
  comTDock dock;
  dock.cCanvas = &canvas;
  dock.SetHost(&host);
  dock.FCxnCreateStart(kModel, origin.get(), eDockTopCenter);
  dock.cDrawCurrent();
  dock.cCxnCreateEnd();
  dock.cDrawCurrent();
  EXPECT_EQ(Polylines(canvas), 0) << "no band before the first move";

  dock.FCxnCreateStart(kModel, origin.get(), eDockTopCenter);
  const int before = host.repaints;
  dock.cDrawPathUndocked(Pt(150, 20));
  dock.cDrawPathUndocked(Pt(150, 10));
  EXPECT_EQ(Polylines(canvas), 0) << "moves only ask for a repaint";
  EXPECT_EQ(host.repaints, before + 2);
  dock.cDrawCurrent();
  ASSERT_EQ(Polylines(canvas), 1);
  const auto &call = canvas.Calls.back();
  EXPECT_EQ(call.Pen.Mode, pmNotXor);
  EXPECT_EQ(call.Pen.Width, 2);
  EXPECT_EQ(call.Pen.Color, 0x808080);
  // The band belongs to the second move: its turn is at (70 + 10) / 2 = 40, where the first move
  // would have given 45. Two moves before one paint leave one stroke.
  EXPECT_EQ(call.Args, (QList<int>{160, 100, 160, 40, 150, 40, 150, 10}));
  dock.cCxnCreateEnd();
  EXPECT_EQ(host.repaints, before + 3);
  EXPECT_FALSE(dock.cDrawing());
  EXPECT_EQ(dock.cOriginObj(), nullptr);
  dock.cDrawCurrent();
  EXPECT_EQ(Polylines(canvas), 1) << "nothing drawn when idle";
}

TEST_F(ConnectorCreation, DockingShowsTheTargetsDocksAndUndockingHidesThem)
{
  auto origin = Obj(100, 100, 220, 190, forward.first, QStringLiteral("A"));
  auto target = Obj(400, 300, 520, 390, forward.second, QStringLiteral("B"));
  comTDock dock;
  dock.cCanvas = &canvas;
  dock.SetHost(&host);
  dock.cCxnCreateStart(kModel, Pt(220, 145), origin.get());
  EXPECT_EQ(dock.cOriginDock(), eDockRightMiddle);
  EXPECT_EQ(origin->cDockStatic, eDockRightMiddle);
  ASSERT_TRUE(dock.cCanCreateDock(methodology.get(), target.get()));
  // (400, 345) is the middle of the target's left edge, which gives the left middle dock. The
  // target's cDocking flag is set here and has to be cleared again when the pointer leaves.
  dock.cDrawPathDocked(Pt(400, 345), target.get());
  EXPECT_EQ(dock.cDestinyObj(), target.get());
  EXPECT_EQ(dock.cDestinyDock(), eDockLeftMiddle);
  EXPECT_TRUE(target->cDocking);
  EXPECT_GE(dock.BandCount(), 2);
  EXPECT_EQ(dock.Band()[0], QPoint(220, 145));
  EXPECT_EQ(host.repaints, 1);
  dock.cDrawCurrent();
  int dockMarks = 0;
  for (const auto &call : canvas.Calls)
    dockMarks += call.Op == QStringLiteral("Ellipse");
  EXPECT_EQ(dockMarks, 12) << "the target's twelve dock points";
  dock.cDrawPathUndocked(Pt(300, 500));
  EXPECT_FALSE(target->cDocking);
  EXPECT_EQ(dock.cDestinyObj(), nullptr);
  EXPECT_EQ(host.repaints, 2);
  // Chained connectors start again at the same dock.
  dock.cCxnCreateContinue();
  EXPECT_TRUE(dock.cDrawing());
  EXPECT_EQ(dock.cOriginObj(), origin.get());
  EXPECT_EQ(dock.cOriginDock(), eDockRightMiddle);
  dock.cCxnCreateEnd();
  EXPECT_FALSE(origin->cDockingStatic);
}

TEST_F(ConnectorCreation, CentreDockedFixedEndWarnsOncePerOperation)
{
  auto a = Obj(100, 100, 220, 190, 10, QStringLiteral("A"));
  auto b = Obj(400, 300, 520, 390, 10, QStringLiteral("B"));
  comTCxn cxn;
  cxn.SetParent(&zoom);
  ASSERT_TRUE(cxn.cSetConnector(a.get(), eDockCenter, b.get(), eDockLeftMiddle));
  zorvtest::MessageLog().clear();
  comTDock dock;
  dock.cCanvas = &canvas;
  // The end that stays is docked at the centre and so has no side from which a band could leave.
  // Five moves in one operation give one warning, and the second round shows that a new operation
  // warns again, hence two entries for ten moves.
  for (int round = 0; round < 2; ++round) {
    dock.cCxnChangeStart(kModel, Pt(0, 0), &cxn, eCxnDestiny);
    for (int i = 0; i < 5; ++i)
      dock.cDrawPathUndocked(Pt(600 + i, 500));
    dock.cCxnChangeEnd();
  }
  ASSERT_EQ(zorvtest::MessageLog().size(), 2);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, QStringLiteral("Invalid origin face"));
  EXPECT_EQ(zorvtest::MessageLog()[0].level, 1);
}

}  // namespace
