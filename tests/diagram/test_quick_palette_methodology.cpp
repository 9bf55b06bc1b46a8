/*
 * Checks which neighbour types the quick palette offers around a selected object, and with which
 * connectors, against the seeded default methodology. The suite seeds a SQLite database once and
 * loads one methodology from it, which the tests then share. For each test the fixture wires a
 * fresh palette to its buttons, host and rules. PrepareFor then fills the host with the model's
 * types and prepares the palette, after which the tests read its predecessors, successors or
 * buttons.
 */
#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <memory>

#include "../methodology/methodologytestdb.h"
#include "../seed/methodologyseedfill.h"
#include "comtobj.h"
#include "kclassobjfloating.h"
#include "kmethodologystylesource.h"
#include "zodov_functions_colors.h"

// The quick palette on the default methodology: its candidates are what the
// model type's palette offers (the main window fills its object palette from
// the same question), its rules are the methodology's.

namespace {

// Plays the host from two parallel lists: entry i of objects belongs with entry i of occurrences,
// so both must have the same length. A cursor walks them; FirstPaletteType rewinds it and
// NextPaletteType answers false at the end, leaving its output arguments untouched. With empty
// lists the very first call answers false.
class ModelPalette : public kObjFloatingHost {
 public:
  std::vector<std::uint8_t> objects, occurrences;
  size_t pos = 0;
  bool FirstPaletteType(std::uint8_t &o, std::uint8_t &c) override
  {
    pos = 0;
    return NextPaletteType(o, c);
  }
  bool NextPaletteType(std::uint8_t &o, std::uint8_t &c) override
  {
    if (pos >= objects.size())
      return false;
    o = objects[pos];
    c = occurrences[pos];
    ++pos;
    return true;
  }
  int LeftPanelsWidth() const override { return 0; }
  int TopPanelsHeight() const override { return 0; }
};

class DefaultMethodologyPalette : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    db = std::make_unique<methtest::MethodologyDb>(QStringLiteral("palette-default-methodology"));
    ASSERT_TRUE(db->Open(repotest::Backend::Sqlite, QStringLiteral("palette_meth")));
    QString error;
    ASSERT_TRUE(seedfill::FillDefaultMethodology(db->connection.Database(), &error)) << error.toStdString();
    methodology = std::make_unique<kClassMethodology>();
    ASSERT_EQ(db->LoadAll(*methodology), std::vector<int>(7, 1));
  }
  static void TearDownTestSuite()
  {
    // The methodology goes before the database it was loaded from, the reverse of the order in
    // which they were made.
    methodology.reset();
    db.reset();
  }

  void SetUp() override
  {
    ASSERT_TRUE(methodology);
    panel = new QWidget(&window);
    kClassObjFloating::Buttons row{}, column{};
    // Row and column buttons are created in turn, so the panel's children run row 0, column 0, row
    // 1, column 1 and so on. The test that takes child 1 as the first column button relies on this
    // order. The panel owns the buttons and the window owns the panel.
    for (int i = 0; i < 20; ++i) {
      row[i] = new QToolButton(panel);
      row[i]->resize(47, 32);
      column[i] = new QToolButton(panel);
      column[i]->resize(47, 32);
    }
    palette.SetHorizontalButtons(row);
    palette.SetVerticalButtons(column);
    palette.SetPanel(panel, nullptr, nullptr);
    palette.SetHost(&host);
    palette.SetRules(&rules);
  }

  // Prepares for an object of the type in a model of the type.
  bool PrepareFor(int modelType, int objectType)
  {
    // The lists are emptied and refilled before Prepare, so the palette meets the types of this
    // model and none left from an earlier call in the same test.
    host.objects.clear();
    host.occurrences.clear();
    methodology->GetModelObjectTypes(std::uint8_t(modelType), host.objects, host.occurrences, true, false);
    selected.cObjectType = std::uint8_t(objectType);
    selected.cObjOccType = std::uint8_t(objectType);
    return palette.Prepare(&selected, std::uint8_t(modelType));
  }

  // Joins both sides, predecessors first, so a check over the result covers what may come before
  // the object as well as what may follow it.
  std::vector<int> OccurrencesOffered() const
  {
    std::vector<int> out;
    for (const auto &e : palette.Predecessors())
      out.push_back(e.OccurrenceType);
    for (const auto &e : palette.Successors())
      out.push_back(e.OccurrenceType);
    return out;
  }

  static inline std::unique_ptr<methtest::MethodologyDb> db;
  static inline std::unique_ptr<kClassMethodology> methodology;
  QWidget window;
  QWidget *panel = nullptr;
  ModelPalette host;
  // Binds to the suite's methodology while the fixture is constructed, which works because
  // SetUpTestSuite has run by then. The palette is declared after host and rules and so is
  // destroyed before them.
  kMethodologyFloatingRules rules{*methodology};
  kClassObjFloating palette;
  comTObj selected;
};

TEST_F(DefaultMethodologyPalette, BpmnNeverOffersStartEventsOrGroups)
{
  ASSERT_TRUE(PrepareFor(150, 130));  // a task
  // Without this the loop below could pass on an empty offer.
  EXPECT_FALSE(palette.Successors().empty());
  for (int occ : OccurrencesOffered()) {
    EXPECT_FALSE((occ >= 160 && occ <= 168) || (occ >= 205 && occ <= 207) || occ == 142 || occ == 7 ||
                 occ == 10)
        << occ;
    EXPECT_FALSE(kClassMethodology::IsSwimlaneType(std::uint8_t(occ))) << occ;
  }
}

TEST_F(DefaultMethodologyPalette, EpcOffersOnlyItsFamily)
{
  ASSERT_TRUE(PrepareFor(20, 11));  // a manual activity
  const std::vector<int> family = {11, 13, 14, 16, 17, 80, 90, 91, 92};
  for (int occ : OccurrencesOffered())
    EXPECT_NE(std::find(family.begin(), family.end(), occ), family.end()) << occ;
  // An activity is followed by events in an EPC.
  bool event = false;
  // One successor of occurrence type 13 is enough. It also proves that something was offered,
  // since the family check above accepts an empty list.
  for (const auto &e : palette.Successors())
    event = event || e.OccurrenceType == 13;
  EXPECT_TRUE(event);
}

TEST_F(DefaultMethodologyPalette, EntriesFollowTheRulesAndThePaletteOrder)
{
  int prepared = 0;
  for (auto [model, type] : {std::pair{10, 10}, std::pair{150, 130}, std::pair{20, 13}}) {
    // A pair that cannot be prepared does not stop the others; the count of 3 at the end reports
    // it.
    if (!PrepareFor(model, type))
      continue;
    ++prepared;
    for (const auto &e : palette.Successors()) {
      EXPECT_EQ(e.ConnectorType, methodology->GetDefaultConnectorType(std::uint8_t(model), std::uint8_t(type),
                                                                       e.ObjectType));
      EXPECT_TRUE(methodology->CanCreateObjectDef(std::uint8_t(model), e.ObjectType));
    }
    for (const auto &e : palette.Predecessors()) {
      // A predecessor has no default connector type from the selected object to it (0), but has
      // one in the opposite direction. A type that could be connected both ways therefore belongs
      // among the successors.
      EXPECT_EQ(methodology->GetDefaultConnectorType(std::uint8_t(model), std::uint8_t(type), e.ObjectType), 0);
      EXPECT_EQ(e.ConnectorType, methodology->GetDefaultConnectorType(std::uint8_t(model), e.ObjectType,
                                                                       std::uint8_t(type)));
    }
    // Successors keep the order of the palette.
    size_t at = 0;
    // The position is not reset between successors, so it can move forward only. With a palette of
    // 10, 11, 13, the successors 11, 13 stop at positions 1 and 2, while 13, 11 would run past the
    // end when looking for 11. Equal types in a row match at the same position.
    for (const auto &e : palette.Successors()) {
      while (at < host.objects.size() && host.objects[at] != e.ObjectType)
        ++at;
      EXPECT_LT(at, host.objects.size()) << int(e.ObjectType);
    }
  }
  EXPECT_EQ(prepared, 3);
}

}  // namespace

namespace {

TEST_F(DefaultMethodologyPalette, ButtonsShowTheMethodologysColoursAndNames)
{
  kMethodologyStyleSource styles(*methodology);
  palette.SetTypeStyles(&styles);
  ASSERT_TRUE(PrepareFor(20, 11));
  ASSERT_FALSE(palette.Successors().empty());
  const auto &first = palette.Successors().front();
  QToolButton *button = panel->findChildren<QToolButton *>().at(1);  // the first column button
  EXPECT_EQ(button->property(kClassMiniObjects::kTagProperty).toInt(), first.ObjectType);
  EXPECT_EQ(button->toolTip(), methodology->GetObjectTypeName(first.OccurrenceType, false));

  kClassMiniObjects painter;
  painter.SetMethodology(&styles);
  ASSERT_TRUE(painter.DrawTypeIcon(10));
  // The expected colour comes straight from the methodology, so the pixel is converted to the same
  // number form before the two are compared.
  EXPECT_EQ(ColorFromQColor(QColor::fromRgb(painter.Picture().pixel(24, 16))), methodology->GetObjectTypeColor(10));
}

}  // namespace
