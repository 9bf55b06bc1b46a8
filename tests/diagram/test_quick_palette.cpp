/*
 * Tests the floating palette that offers objects to connect to the selected one. Prepare walks the
 * host's palette entries, asks the rules for a connector in either direction, sorts the candidates
 * into successors and predecessors, and then fills, places and masks the panel. Successors stand
 * in a column and predecessors in a row. Show and Hide only switch the prepared panel, so Prepare
 * comes first. Host and rules are fakes that each test fills with entries and permitted
 * connectors.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "comtobj.h"
#include "kclassobjfloating.h"
#include "objtestsupport.h"

namespace {

// The main window's object palette as a plain list of (object, occurrence).
class FakeHost : public kObjFloatingHost {
 public:
  // Pairs of object type and occurrence type, handed out in this order. FirstPaletteType rewinds
  // pos, so the palette can be walked again on each Prepare. At the end NextPaletteType returns
  // false and leaves both arguments untouched.
  std::vector<std::pair<int, int>> entries;
  int left = 300, top = 100, repaints = 0;
  size_t pos = 0;
  bool FirstPaletteType(std::uint8_t &o, std::uint8_t &c) override
  {
    pos = 0;
    return NextPaletteType(o, c);
  }
  bool NextPaletteType(std::uint8_t &o, std::uint8_t &c) override
  {
    if (pos >= entries.size())
      return false;
    o = std::uint8_t(entries[pos].first);
    c = std::uint8_t(entries[pos].second);
    ++pos;
    return true;
  }
  int LeftPanelsWidth() const override { return left; }
  int TopPanelsHeight() const override { return top; }
  void RepaintModelWindow() override { ++repaints; }
};

class FakeRules : public kObjFloatingRules {
 public:
  // A combination that is not listed answers 0, which means no connector. The direction matters:
  // (99, 10, 20) lets 20 follow 10 but says nothing about 20 leading to 10.
  std::map<std::tuple<int, int, int>, int> connectors;  // (model, origin, destiny) -> connector type
  std::set<int> notCreatable;
  bool CanCreateObjectDef(std::uint8_t, std::uint8_t t) override { return !notCreatable.count(t); }
  int GetDefaultConnectorType(std::uint8_t m, std::uint8_t o, std::uint8_t d) override
  {
    auto it = connectors.find({m, o, d});
    return it == connectors.end() ? 0 : it->second;
  }
};

class QuickPalette : public ::testing::Test {
 protected:
  // Builds the widgets, then gives the palette its host, rules, styles, buttons and panel, before
  // any test calls Prepare. There are 20 buttons per direction, two more than a list can hold. The
  // buttons and images are children of the panel and the panel of the window, so Qt deletes them
  // with it.
  QuickPalette()
  {
    panel = new QWidget(&window);
    rowImage = new QWidget(panel);
    columnImage = new QWidget(panel);
    kClassObjFloating::Buttons row{}, column{};
    for (int i = 0; i < 20; ++i) {
      row[i] = new QToolButton(panel);
      row[i]->resize(47, 32);
      column[i] = new QToolButton(panel);
      column[i]->resize(47, 32);
    }
    palette.SetHost(&host);
    palette.SetRules(&rules);
    palette.SetTypeStyles(&styles);
    palette.SetHorizontalButtons(row);
    palette.SetVerticalButtons(column);
    palette.SetPanel(panel, rowImage, columnImage);
    rows = row;
    columns = column;
    // Notes the type that the clicked button carries and hides the palette, so the click test
    // below can check both the order of clicks and the closing.
    palette.OnButtonClick = [this](QToolButton *b) {
      clicked.push_back(b->property(kClassMiniObjects::kTagProperty).toInt());
      palette.Hide();
    };
    window.resize(1200, 800);
    // Hidden explicitly before the window is shown, because showing a parent also shows children
    // that were not hidden.
    panel->hide();
    window.show();
    selected.cObjectType = 10;
    selected.cObjOccType = 10;
    selected.Left = 200;
    selected.Top = 150;
    selected.Width = 128;
  }
  // Connector from a to b in the model type.
  void Allow(int model, int a, int b, int cxn = 1) { rules.connectors[{model, a, b}] = cxn; }

  // Declared first and therefore destroyed last, so the palette is gone before the widgets it
  // points to.
  QWidget window;
  QWidget *panel, *rowImage, *columnImage;
  kClassObjFloating::Buttons rows{}, columns{};
  FakeHost host;
  FakeRules rules;
  FakeTypeStyles styles;
  kClassObjFloating palette;
  comTObj selected;
  std::vector<int> clicked;
};

// The connector is looked up by object type, which stays 10 here, while only the occurrence type
// changes. A refusal therefore comes from the occurrence type alone and not from a missing rule,
// and the second list proves that the same rule is enough for other types.
TEST_F(QuickPalette, ObjectsWithoutPaletteAreRefused)
{
  host.entries = {{20, 20}};
  Allow(99, 10, 20);
  for (int occ : {0, 80, 82, 89, 93, 99, 109, 141, 142, 145, 148, 200, 201, 239, 246}) {
    selected.cObjOccType = std::uint8_t(occ);
    EXPECT_FALSE(palette.Prepare(&selected, 99)) << occ;
    EXPECT_TRUE(palette.Successors().empty()) << occ;
  }
  for (int occ : {10, 90, 100, 143, 149, 202, 247}) {
    selected.cObjOccType = std::uint8_t(occ);
    EXPECT_TRUE(palette.Prepare(&selected, 99)) << occ;
  }
}

// Needs neither connectors nor a host, as the table depends only on model type and occurrence
// type. Model type 0 offers nothing. Some model types take a narrow choice: 21 offers 21 but not
// 20, and 150 refuses 7 and 10 but takes 170 and 208.
TEST_F(QuickPalette, FamilyTableDecidesWhatAModelTypeOffers)
{
  struct Case {
    int model, occ;
    bool offered;
  };
  const std::vector<Case> cases = {
      {0, 10, false},   {0, 80, false},   {10, 5, true},    {10, 11, false},  {231, 26, true},  {232, 220, true},
      {10, 37, false},  {20, 13, true},   {233, 92, true},  {234, 10, false}, {20, 80, true},   {21, 21, true},
      {237, 144, true}, {21, 20, false},  {150, 7, false},  {150, 10, false}, {150, 142, false}, {235, 160, false},
      {236, 168, false}, {150, 205, false}, {150, 207, false}, {150, 208, true}, {150, 170, true}, {238, 203, true},
      {238, 22, false}, {30, 10, true},   {30, 7, true},    {255, 142, true}};
  for (const auto &c : cases)
    EXPECT_EQ(kClassObjFloating::IsOfferedInModelType(std::uint8_t(c.model), std::uint8_t(c.occ)), c.offered)
        << c.model << "/" << c.occ;
}

// Traces one walk through the list. 20 and 7 have a connector from the selected object and follow
// it; 21 and 30 have one towards it and precede it. 22 has both and goes to the successors with
// connector 5, not 6. 23 has no connector, 24 may not be created and 145 is a pool, so these three
// drop out. The order is that of the palette, which is why 7 comes last.
TEST_F(QuickPalette, CandidatesGoToOneDirectionInPaletteOrder)
{
  host.entries = {{20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {145, 145}, {30, 30}, {7, 7}};
  Allow(10, 10, 20, 3);   // follows
  Allow(10, 21, 10, 4);   // precedes
  Allow(10, 10, 22, 5);   // both ways: successor only
  Allow(10, 22, 10, 6);
  Allow(10, 10, 24, 7);   // not creatable
  Allow(10, 10, 145, 8);  // pools are never offered
  Allow(10, 30, 10, 9);
  Allow(10, 10, 7, 2);
  rules.notCreatable = {24};
  ASSERT_TRUE(palette.Prepare(&selected, 10));
  ASSERT_EQ(palette.Successors().size(), 3u);
  EXPECT_EQ(palette.Successors()[0].ObjectType, 20);
  EXPECT_EQ(palette.Successors()[0].ConnectorType, 3);
  EXPECT_EQ(palette.Successors()[1].ObjectType, 22);
  EXPECT_EQ(palette.Successors()[1].ConnectorType, 5);
  EXPECT_EQ(palette.Successors()[2].ObjectType, 7);
  ASSERT_EQ(palette.Predecessors().size(), 2u);
  EXPECT_EQ(palette.Predecessors()[0].ObjectType, 21);
  EXPECT_EQ(palette.Predecessors()[1].ObjectType, 30);
  EXPECT_EQ(palette.Predecessors()[1].ConnectorType, 9);
}

// Prepare fails in three ways: no rule links the candidate, the model type is 0 although a rule
// exists for it, or there is no selected object.
TEST_F(QuickPalette, NothingToOfferAndModelTypeZero)
{
  host.entries = {{20, 20}};
  EXPECT_FALSE(palette.Prepare(&selected, 10));
  Allow(0, 10, 20);
  EXPECT_FALSE(palette.Prepare(&selected, 0));
  EXPECT_FALSE(palette.Prepare(nullptr, 10));
}

// Twenty-five candidates qualify and the first 18 stay, in palette order; 19 to 25 are dropped
// without an error. The selected object's own type 10 is among them, so an object may be followed
// by one of its kind. Index 18 is the nineteenth button and must stay hidden.
TEST_F(QuickPalette, EachListKeepsTheFirstEighteen)
{
  for (int t = 1; t <= 25; ++t) {
    host.entries.push_back({t, 20});
    Allow(99, 10, t);
  }
  ASSERT_TRUE(palette.Prepare(&selected, 99));
  ASSERT_EQ(palette.Successors().size(), 18u);
  EXPECT_EQ(palette.Successors().front().ObjectType, 1);
  EXPECT_EQ(palette.Successors().back().ObjectType, 18);
  EXPECT_EQ(palette.ColumnCount(), 18);
  EXPECT_TRUE(palette.Predecessors().empty());
  EXPECT_FALSE(columns[18]->isVisibleTo(panel));
}

// With two predecessors and three successors, each group is measured with one cell more than it
// has buttons, and one pixel between cells: 3 * 47 + 2 = 143 wide and 4 * 32 + 3 = 131 high. A
// margin of 4 on each side makes the panel 151 by 139. Its x is 543, which puts the column at 643,
// 15 pixels right of the object's edge at 628.
TEST_F(QuickPalette, SizesPlacementLayoutAndMask)
{
  host.entries = {{21, 21}, {23, 23}, {20, 20}, {22, 22}, {24, 24}};
  Allow(99, 21, 10);
  Allow(99, 23, 10);
  Allow(99, 10, 20);
  Allow(99, 10, 22);
  Allow(99, 10, 24);
  ASSERT_TRUE(palette.Prepare(&selected, 99));
  EXPECT_EQ(palette.RowWidth(), 3 * 47 + 2);
  EXPECT_EQ(palette.ColumnHeight(), 4 * 32 + 3);
  EXPECT_EQ(panel->size(), QSize(151, 139));
  EXPECT_EQ(panel->pos(), QPoint(300 + 200 + 128 + 47 - 143 + 11, 100 + 150 - 32 - 1));
  // The row fills from right to left: the first button is at x 51, next to the column, and the
  // second 48 pixels further left at 3. The column fills downwards in steps of 33.
  EXPECT_EQ(rows[0]->geometry(), QRect(151 - 94 - 6, 4, 47, 32));
  EXPECT_EQ(rows[1]->geometry(), QRect(151 - 94 - 6 - 48, 4, 47, 32));
  EXPECT_EQ(columns[0]->geometry(), QRect(100, 37, 47, 32));
  EXPECT_EQ(columns[2]->geometry(), QRect(100, 37 + 66, 47, 32));
  EXPECT_TRUE(rows[1]->isVisibleTo(panel));
  EXPECT_FALSE(rows[2]->isVisibleTo(panel));
  EXPECT_TRUE(columns[2]->isVisibleTo(panel));
  EXPECT_FALSE(columns[3]->isVisibleTo(panel));
  EXPECT_EQ(palette.RowRect(), QRect(3, 4, 95, 32));
  EXPECT_EQ(palette.ColumnRect(), QRect(100, 37, 47, 98));
  EXPECT_EQ(rowImage->geometry(), QRect(3, 4, 95 + 456, 32));
  EXPECT_EQ(columnImage->geometry(), QRect(100, 37, 47, 98 + 456));
  // The mask lets only the two button groups show and take the mouse, so the empty corners of the
  // L-shaped palette leave the model below within reach.
  const QRegion mask = panel->mask();
  EXPECT_TRUE(mask.contains(QPoint(10, 10)));
  EXPECT_TRUE(mask.contains(QPoint(120, 100)));
  EXPECT_FALSE(mask.contains(QPoint(120, 10)));  // the corner between the groups
  EXPECT_FALSE(mask.contains(QPoint(10, 100)));
  EXPECT_FALSE(mask.contains(QPoint(1, 1)));
  EXPECT_EQ(host.repaints, 1);
  // The row buttons carry the types they create.
  EXPECT_EQ(rows[0]->property(kClassMiniObjects::kTagProperty).toInt(), 21);
  EXPECT_EQ(columns[2]->property(kClassMiniObjects::kOccTypeProperty).toInt(), 24);
}

// Without predecessors the panel is one button wide plus the margins, 47 + 8 = 55, and RowRect is
// a null rectangle that adds nothing to the mask.
TEST_F(QuickPalette, OneGroupOnlyIsOneRectangle)
{
  host.entries = {{20, 20}};
  Allow(99, 10, 20);
  ASSERT_TRUE(palette.Prepare(&selected, 99));
  EXPECT_EQ(panel->width(), 47 + 8);
  EXPECT_EQ(palette.RowRect(), QRect());
  EXPECT_EQ(panel->mask().rectCount(), 1);
  EXPECT_EQ(panel->mask().boundingRect(), QRect(4, 37, 47, 32));
}

// The first Prepare makes the buttons checkable, without which setChecked would do nothing. Qt
// refuses to uncheck the checked button of an auto-exclusive group, so releasing it takes more
// than setChecked(false); the last check makes sure that autoExclusive is on again afterwards.
TEST_F(QuickPalette, ButtonsAreReleasedOnEveryPreparation)
{
  host.entries = {{20, 20}, {22, 22}};
  Allow(99, 10, 20);
  Allow(99, 10, 22);
  ASSERT_TRUE(palette.Prepare(&selected, 99));
  columns[1]->setChecked(true);
  ASSERT_TRUE(palette.Prepare(&selected, 99));
  EXPECT_FALSE(columns[0]->isChecked());
  EXPECT_FALSE(columns[1]->isChecked());
  EXPECT_TRUE(columns[1]->autoExclusive());
}

// Sends the events straight to the buttons, so the test depends neither on the real pointer nor on
// keyboard focus. A click needs both press and release. The second Show comes without another
// Prepare, which shows that hiding keeps the prepared buttons.
TEST_F(QuickPalette, MouseAndKeyboardClicksReachTheHandler)
{
  host.entries = {{20, 20}, {21, 21}};
  Allow(99, 10, 20);
  Allow(99, 21, 10);
  ASSERT_TRUE(palette.Prepare(&selected, 99));
  ASSERT_TRUE(palette.Show());
  EXPECT_TRUE(panel->isVisible());

  const QPointF inside(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, inside, columns[0]->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, columns[0]->mapToGlobal(inside), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(columns[0], &press);
  QApplication::sendEvent(columns[0], &release);
  ASSERT_EQ(clicked, std::vector<int>({20}));
  EXPECT_FALSE(panel->isVisible());

  ASSERT_TRUE(palette.Show());
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(rows[0], &down);
  QApplication::sendEvent(rows[0], &up);
  EXPECT_EQ(clicked, std::vector<int>({20, 21}));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(palette.Hide());  // already hidden
}

// Without a panel Hide returns false, unlike a second Hide on a palette that has one, so the
// result tells whether there is a panel and not whether it was visible.
TEST_F(QuickPalette, WithoutAPanelNothingIsShown)
{
  kClassObjFloating bare;
  EXPECT_FALSE(bare.Show());
  EXPECT_FALSE(bare.Hide());
  EXPECT_FALSE(bare.Prepare(&selected, 10));
}

}  // namespace
