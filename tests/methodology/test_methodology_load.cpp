#include "methodologyfixture.h"

using namespace methtest;

namespace {

class MethodologyLoad : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    if (!db.Open(GetParam(), QStringLiteral("meth_load")))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
  }
  MethodologyDb db;
  kClassMethodology m;
};

std::vector<int> ObjectCodes(const kClassMethodology &m)
{
  std::vector<int> codes;
  for (int i = 0; i < m.ObjectTypeCount(); ++i)
    codes.push_back(m.GetObjectTypeCodeAt(i));
  return codes;
}

TEST_P(MethodologyLoad, FiltersAndOrdersEveryTable)
{
  FillSmallMethodology(db);
  EXPECT_EQ(db.LoadAll(m), std::vector<int>(7, 1));

  EXPECT_EQ(m.DimensionCount(), 3);
  // Model types in list position order, only those the object rules use.
  std::vector<std::uint8_t> models;
  EXPECT_TRUE(m.GetModelTypes(models));
  EXPECT_EQ(Bytes(models), (std::vector<int>{20, 150, 10}));
  EXPECT_FALSE(m.IsModelTypeDefined(30));
  EXPECT_FALSE(m.IsModelTypeDefined(0));
  // Object types by code, occurrence-only types included, unused ones not.
  EXPECT_EQ(ObjectCodes(m),
            (std::vector<int>{5, 10, 11, 13, 16, 145, 146, 160, 190, 193, 205}));
  // Alternatives in list position order; ends that no rule uses as object
  // type are left out.
  std::vector<std::uint8_t> alt;
  EXPECT_TRUE(m.GetObjectTypeAlternatives(10, alt));
  EXPECT_EQ(Bytes(alt), (std::vector<int>{5, 11}));
  EXPECT_EQ(m.AlternativeCount(), 3);
  EXPECT_FALSE(m.GetObjectTypeAlternatives(77, alt));
  EXPECT_EQ(m.ConnectorTypeCount(), 3);
  EXPECT_EQ(m.ModelObjectRuleCount(), 13);
  // Dropped: origin only an occurrence type, model type without object
  // rules, destiny used by no rule.
  EXPECT_EQ(m.ModelConnectorRuleCount(), 8);
  EXPECT_FALSE(m.CanConnectObjectTypes(20, 16, 10));
  EXPECT_FALSE(m.CanConnectObjectTypes(30, 10, 11));
  EXPECT_FALSE(m.CanConnectObjectTypes(20, 10, 77));
}

TEST_P(MethodologyLoad, MissingOccurrenceTypeBecomesTheObjectType)
{
  FillSmallMethodology(db);
  db.LoadAll(m);
  // NULL, 0 and -3 in ObjOccType.
  EXPECT_TRUE(m.IsOccurrenceTypeAllowed(20, 10, 10));
  EXPECT_TRUE(m.IsOccurrenceTypeAllowed(20, 11, 11));
  EXPECT_TRUE(m.IsOccurrenceTypeAllowed(20, 5, 5));
  EXPECT_FALSE(m.IsOccurrenceTypeAllowed(20, 11, 0));
}

TEST_P(MethodologyLoad, ValuesAreReadWithTheirNullRules)
{
  FillSmallMethodology(db);
  db.LoadAll(m);
  // Only Color sets the fill colour; ColorR/G/B are ignored.
  EXPECT_EQ(m.GetObjectTypeColor(10), 0x112233);
  EXPECT_EQ(m.GetObjectTypeColorLaneHead(10), 0x0000FF);
  EXPECT_EQ(m.GetObjectTypeBorderColor(10), 0x00FF00);
  EXPECT_TRUE(m.GetObjectTypeNameUniqueness(10));
  EXPECT_FALSE(m.GetObjectTypeDrawShadow(10));
  // A NULL size is 0 and falls back to the built-in size.
  EXPECT_EQ(m.GetObjectTypeSize(5), QSize(160, 96));
  // A NULL label is empty.
  EXPECT_EQ(m.GetFreeFieldLabel(10, QStringLiteral("FreeValue05")), QString());
  EXPECT_EQ(m.GetFreeTextLabel(10, 40), QStringLiteral("Último texto"));
  EXPECT_EQ(m.GetFreeValueLabel(10, 21), QStringLiteral("Custo"));
  bool e, t, c, l;
  m.GetObjectTypeTabs(10, e, t, c, l);
  EXPECT_TRUE(e);
  EXPECT_FALSE(t);
  EXPECT_TRUE(c);
  EXPECT_FALSE(l);
  EXPECT_TRUE(m.GetConnectorTypeArrowOrigin(7));
  EXPECT_FALSE(m.GetConnectorTypeArrowOrigin(5));
  EXPECT_TRUE(m.GetConnectorTypeArrowDestiny(5));
  EXPECT_TRUE(m.GetModelTypeAutoHeader(20));
  EXPECT_FALSE(m.GetModelTypeAvailableSinceLevelOne(150));
}

TEST_P(MethodologyLoad, EmptyObjectRulesLeaveOnlyDimensionsAndConnectorTypes)
{
  FillSmallMethodology(db);
  db.Exec(QStringLiteral("DELETE FROM dbModelObject"));
  EXPECT_EQ(db.LoadAll(m), std::vector<int>(7, 1));
  EXPECT_EQ(m.DimensionCount(), 3);
  EXPECT_EQ(m.ConnectorTypeCount(), 3);
  EXPECT_EQ(m.ModelTypeCount(), 0);
  EXPECT_EQ(m.ObjectTypeCount(), 0);
  EXPECT_EQ(m.AlternativeCount(), 0);
  EXPECT_EQ(m.ModelObjectRuleCount(), 0);
  EXPECT_EQ(m.ModelConnectorRuleCount(), 0);
  EXPECT_EQ(m.GetObjectTypeName(10, false), QStringLiteral("Objeto"));
}

TEST_P(MethodologyLoad, AFailingLoaderEmptiesOnlyItsOwnTable)
{
  FillSmallMethodology(db);
  db.LoadAll(m);
  ASSERT_EQ(m.ObjectTypeCount(), 11);
  // An older table without a column the loader reads.
  db.Exec(QStringLiteral("ALTER TABLE dbObjectType DROP COLUMN BorderColor"));
  db.Exec(QStringLiteral("DROP TABLE dbObjectTypeAlternative"));
  EXPECT_EQ(db.LoadAll(m), (std::vector<int>{1, 1, 0, 0, 1, 1, 1}));
  EXPECT_EQ(m.ObjectTypeCount(), 0);
  EXPECT_EQ(m.AlternativeCount(), 0);
  EXPECT_EQ(m.ModelTypeCount(), 3);
  EXPECT_EQ(m.ModelConnectorRuleCount(), 8);
  // The fall-backs answer for every object type now.
  EXPECT_EQ(m.GetObjectTypeName(10, false), QStringLiteral("Objeto"));
  EXPECT_EQ(m.GetObjectTypeBorderColor(10), 255);
  EXPECT_EQ(m.GetFreeTextLabel(10, 1), QStringLiteral("FreeText#1"));
}

TEST_P(MethodologyLoad, ALoaderOnAClosedConnectionFailsQuietly)
{
  FillSmallMethodology(db);
  db.LoadAll(m);
  db.connection.Close();
  const auto before = zorvtest::MessageLog().size();
  EXPECT_EQ(db.LoadAll(m), std::vector<int>(7, 0));
  EXPECT_EQ(m.ModelConnectorRuleCount(), 0);
  EXPECT_EQ(m.DimensionCount(), 0);
  EXPECT_EQ(zorvtest::MessageLog().size(), before);
  EXPECT_FALSE(m.FindConnectorRules(20, 10, 11));
  EXPECT_EQ(m.GetFirstConnectorType(), 0);
}

TEST_P(MethodologyLoad, AReloadWithFewerRowsShrinksTheTables)
{
  FillSmallMethodology(db);
  db.LoadAll(m);
  ASSERT_TRUE(m.FindConnectorRules(20, 10, 11));
  db.Exec(QStringLiteral("DELETE FROM dbModelObject WHERE ModelType = 150"));
  db.Exec(QStringLiteral("DELETE FROM dbModelConnector WHERE ObjectTypeOrigin = 10"));
  db.LoadAll(m);
  EXPECT_EQ(m.ModelTypeCount(), 2);
  EXPECT_EQ(m.ModelObjectRuleCount(), 8);
  EXPECT_EQ(m.ModelConnectorRuleCount(), 2);
  EXPECT_FALSE(m.IsModelTypeDefined(150));
  EXPECT_FALSE(m.IsObjectAllowedInModel(150, 160));
  // An earlier search does not survive the reload.
  EXPECT_EQ(m.GetFirstConnectorType(), 0);
  EXPECT_EQ(m.GetDefaultConnectorType(20, 11, 10), 8);
}

// More rows than the tables of old could hold: every one is kept.
TEST_P(MethodologyLoad, TablesGrowPastTheOldCapacities)
{
  constexpr int kTypes = 210;  // > 200 model types, > 200 object types
  db.Begin();
  for (int d = 1; d <= 31; ++d)
    db.Dimension(d, QStringLiteral("D%1").arg(d), d);
  for (int t = 1; t <= kTypes; ++t) {
    db.ModelType(t, QStringLiteral("M%1").arg(t), 1, 0, kTypes - t);
    db.ObjectType(t, QStringLiteral("O%1").arg(t), 1 + t % 31, t);
  }
  for (int c = 1; c <= 510; ++c)
    db.ConnectorType(c, QStringLiteral("C%1").arg(c), 0, 0, 1);
  // 10 object rules per model type: 2100 rows.
  for (int mt = 1; mt <= kTypes; ++mt)
    for (int k = 0; k < 10; ++k)
      db.ModelObject(mt, k, (mt + k) % kTypes + 1, kNull, 1, 1);
  // 4 alternatives per object type: 840 rows.
  for (int t = 1; t <= kTypes; ++t)
    for (int k = 1; k <= 4; ++k)
      db.Alternative(t, (t + k - 1) % kTypes + 1, k);
  // 36 connector rules per model type: 7560 rows.
  for (int mt = 1; mt <= kTypes; ++mt)
    for (int o = 0; o < 6; ++o)
      for (int d = 0; d < 6; ++d)
        db.ModelConnector(mt, (mt + o) % kTypes + 1, (mt + d) % kTypes + 1, 1 + (o * 6 + d) % 250, 1);
  db.Commit();

  EXPECT_EQ(db.LoadAll(m), std::vector<int>(7, 1));
  EXPECT_EQ(m.DimensionCount(), 31);
  EXPECT_EQ(m.ModelTypeCount(), kTypes);
  EXPECT_EQ(m.ObjectTypeCount(), kTypes);
  EXPECT_EQ(m.AlternativeCount(), 840);
  EXPECT_EQ(m.ConnectorTypeCount(), 510);
  EXPECT_EQ(m.ModelObjectRuleCount(), 2100);
  EXPECT_EQ(m.ModelConnectorRuleCount(), 7560);
  // The last rows are reachable.
  EXPECT_EQ(m.GetObjectTypeCodeAt(kTypes - 1), kTypes);
  EXPECT_TRUE(m.IsObjectAllowedInModel(kTypes, 10));
  EXPECT_TRUE(m.CanConnectObjectTypes(kTypes, 6, 6));
  EXPECT_EQ(m.FoundRuleCount(), 1);
  std::vector<std::uint8_t> models;
  m.GetModelTypes(models);
  EXPECT_EQ(models.front(), kTypes);  // list position 0
  EXPECT_EQ(models.back(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, MethodologyLoad,
                         testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
