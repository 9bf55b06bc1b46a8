/*
 * Checks the methodology loaders against the full default data on both database backends. The
 * fixture fills a database from the seed rows, loads it into a kClassMethodology and notes which
 * models, object types and occurrence types the model-object rows use. The tests then work out the
 * expected answers straight from the seed rows with those sets and compare them with what the
 * loaded object returns. Expected values therefore never pass through the database, so an error in
 * storing, filtering or sorting shows up as a difference.
 */
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "../methodology/methodologytestdb.h"
#include "kzorv_functions.h"
#include "methodologyseedfill.h"

using namespace methtest;

namespace {

// The default methodology loaded through the seven loaders, compared with
// what its rows say when the loaders' filters are applied by hand.
class DefaultMethodology : public testing::TestWithParam<Backend> {
 protected:
  // Holds the filled databases by backend for the whole suite, because inserting thousands of rows
  // again for each test would be slow. The tests here only read, so sharing does not let one
  // affect another.
  static std::map<Backend, std::unique_ptr<MethodologyDb>> &Store()
  {
    static std::map<Backend, std::unique_ptr<MethodologyDb>> store;
    return store;
  }
  // Releases the databases when the suite ends instead of leaving them to static destruction at
  // program exit.
  static void TearDownTestSuite() { Store().clear(); }
  void SetUp() override
  {
    MethodologyDb *db = SharedDb(Store(), GetParam(), QStringLiteral("meth_seed"), [](MethodologyDb &fresh) {
      QString error;
      EXPECT_TRUE(seedfill::FillDefaultMethodology(fresh.connection.Database(), &error))
          << error.toStdString();
    });
    if (!db)
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    // Each of the seven loaders must report 1. A failure here is fatal, so GoogleTest does not run
    // the test body on a half-loaded object.
    ASSERT_EQ(db->LoadAll(m), std::vector<int>(7, 1));
    for (const auto &r : SeedModelObjectRows()) {
      usedModels.insert(r.ModelType);
      usedObjects.insert(r.ObjectType);
      // An ObjOccType of 0 means the row names no occurrence type, so it must not enter the set as
      // a code.
      if (r.ObjOccType > 0)
        usedOcc.insert(r.ObjOccType);
    }
  }
  kClassMethodology m;
  std::set<int> usedModels, usedObjects, usedOcc;
};

// Pins the size of the seed tables. The counts must be changed along with the data whenever rows
// are added or removed on purpose; the tests below also rely on some of them.
TEST_P(DefaultMethodology, SeedHoldsTheKnownRowCounts)
{
  EXPECT_EQ(SeedDimensionTypeRows().size(), 20u);
  EXPECT_EQ(SeedModelTypeRows().size(), 42u);
  EXPECT_EQ(SeedObjectTypeRows().size(), 178u);
  EXPECT_EQ(SeedObjectTypeAlternativeRows().size(), 796u);
  EXPECT_EQ(SeedConnectorTypeRows().size(), 226u);
  EXPECT_EQ(SeedModelObjectRows().size(), 808u);
  EXPECT_EQ(SeedModelConnectorRows().size(), 4286u);
}

TEST_P(DefaultMethodology, CountsAndOrdersFollowTheFilters)
{
  EXPECT_EQ(m.DimensionCount(), 20);
  // Code 0 ("undefined") is no connector type of its own: its name is the
  // built-in one.
  const auto connectorTypes = std::count_if(SeedConnectorTypeRows().begin(), SeedConnectorTypeRows().end(),
                                            [](const kSeedConnectorType &r) { return r.ConnectorType > 0; });
  // One of the 226 seeded rows has code 0 and is left out, which leaves 225.
  EXPECT_EQ(connectorTypes, 225);
  EXPECT_EQ(m.ConnectorTypeCount(), connectorTypes);
  // Equals the seeded row count, so no model-object rule is filtered out.
  EXPECT_EQ(m.ModelObjectRuleCount(), 808);

  // Model types: used ones, by list position then code.
  std::vector<std::pair<int, int>> models;
  // Pairs compare by first member and then by second, so sorting puts list position before code:
  // (2,30), (1,50), (1,40) gives the codes 40, 50, 30.
  for (const auto &r : SeedModelTypeRows())
    if (usedModels.count(r.ModelType))
      models.emplace_back(r.ListPosition, r.ModelType);
  std::sort(models.begin(), models.end());
  std::vector<int> expectedModels;
  for (const auto &p : models)
    expectedModels.push_back(p.second);
  std::vector<std::uint8_t> loaded;
  m.GetModelTypes(loaded);
  EXPECT_EQ(Bytes(loaded), expectedModels);

  // Object types: used as object or occurrence type, by code.
  std::vector<int> expectedObjects;
  // A type that appears only as an occurrence type is loaded too, which is why both sets are
  // asked.
  for (const auto &r : SeedObjectTypeRows())
    if (usedObjects.count(r.ObjectType) || usedOcc.count(r.ObjectType))
      expectedObjects.push_back(r.ObjectType);
  std::sort(expectedObjects.begin(), expectedObjects.end());
  std::vector<int> objects;
  for (int i = 0; i < m.ObjectTypeCount(); ++i)
    objects.push_back(m.GetObjectTypeCodeAt(i));
  EXPECT_EQ(objects, expectedObjects);

  // Here both ends must be used as object types proper; being an occurrence type is not enough,
  // unlike in the object type list above. Each matching row adds 1.
  int alternatives = 0;
  for (const auto &r : SeedObjectTypeAlternativeRows())
    alternatives += usedObjects.count(r.ObjectType) && usedObjects.count(r.ObjectTypeAlternative);
  EXPECT_EQ(m.AlternativeCount(), alternatives);

  // A connector rule counts only if its model and both of its ends are used.
  int rules = 0;
  for (const auto &r : SeedModelConnectorRows())
    rules += usedModels.count(r.ModelType) && usedObjects.count(r.ObjectTypeOrigin) &&
             usedObjects.count(r.ObjectTypeDestiny);
  EXPECT_EQ(m.ModelConnectorRuleCount(), rules);
  std::printf("default methodology loaded: %d dimensions, %d model types, %d object types, "
              "%d alternatives, %d connector types, %d object rules, %d connector rules\n",
              m.DimensionCount(), m.ModelTypeCount(), m.ObjectTypeCount(), m.AlternativeCount(),
              m.ConnectorTypeCount(), m.ModelObjectRuleCount(), m.ModelConnectorRuleCount());
}

TEST_P(DefaultMethodology, EveryTripleOffersItsRulesInComboOrder)
{
  // (model, origin, destiny) -> (combo position, connector type), as loaded.
  std::map<std::tuple<int, int, int>, std::vector<std::pair<int, int>>> triples;
  // Applies the same filter as the rule count above, since rules dropped by the loader cannot be
  // offered.
  for (const auto &r : SeedModelConnectorRows())
    if (usedModels.count(r.ModelType) && usedObjects.count(r.ObjectTypeOrigin) &&
        usedObjects.count(r.ObjectTypeDestiny))
      triples[{r.ModelType, r.ObjectTypeOrigin, r.ObjectTypeDestiny}].emplace_back(
          r.ComboPosition, r.ConnectorType);
  int checked = 0;
  for (auto &[key, rules] : triples) {
    const auto [model, origin, destiny] = key;
    // Model type 150 asks with base types; its other rows are not reachable
    // through the triple questions.
    if (model == 150 && (GetBaseObjectType(origin) != origin || GetBaseObjectType(destiny) != destiny))
      continue;
    // Orders by combo position, with the connector type deciding ties.
    std::sort(rules.begin(), rules.end());
    // The search must come first, as the count and the first/next calls below answer for the
    // triple found here. For rules (2,7) and (1,9) the walk gives 9, then 7, then 0 for the end.
    ASSERT_TRUE(m.FindConnectorRules(model, origin, destiny)) << model << " " << origin << " " << destiny;
    ASSERT_EQ(m.FoundRuleCount(), int(rules.size()));
    std::vector<int> offered{m.GetFirstConnectorType()};
    // Starts at 1 because the first rule has already been taken by GetFirstConnectorType.
    for (size_t i = 1; i < rules.size(); ++i)
      offered.push_back(m.GetNextConnectorType());
    std::vector<int> expected;
    for (const auto &r : rules)
      expected.push_back(r.second);
    EXPECT_EQ(offered, expected) << model << " " << origin << " " << destiny;
    EXPECT_EQ(m.GetNextConnectorType(), 0);
    EXPECT_EQ(m.GetDefaultConnectorType(model, origin, destiny), expected.front());
    for (int c : expected)
      EXPECT_TRUE(m.IsConnectorRuleDefined(model, c, origin, destiny));
    ++checked;
  }
  // Guards against an empty pass: if the filter or the model 150 exception skipped nearly
  // everything, the loop would otherwise succeed without proving much.
  EXPECT_GT(checked, 1000);
}

TEST_P(DefaultMethodology, ObjectRulesAnswerFromTheLowestListPosition)
{
  // For each model and object type, keeps the lowest list position and a pointer to its row. The
  // pointers are used after the loop, so the seed rows must outlive it.
  std::map<std::pair<int, int>, std::pair<int, const kSeedModelObject *>> first;
  for (const auto &r : SeedModelObjectRows()) {
    auto it = first.find({r.ModelType, r.ObjectType});
    // The strict comparison keeps the earlier row on a tie: positions 3, 1, 1 end with the second
    // row.
    if (it == first.end() || r.ListPosition < it->second.first)
      first[{r.ModelType, r.ObjectType}] = {r.ListPosition, &r};
  }
  for (const auto &[key, value] : first) {
    const kSeedModelObject &r = *value.second;
    EXPECT_TRUE(m.IsObjectAllowedInModel(key.first, key.second));
    EXPECT_EQ(m.IsAvailableOnToolbar(key.first, key.second), r.AvailableOnToolbar != 0);
    EXPECT_EQ(m.CanCreateObjectDef(key.first, key.second), r.CanCreateObjectDef != 0);
    // Empty slots are dropped and the order of the rest is kept, so sublevel types 0, 20, 0, 30, 0
    // become 20, 30. With none left, the method must return false and give an empty list.
    std::vector<int> subs;
    for (const auto &s : r.SubLevels)
      if (s.SubLevelType > 0)
        subs.push_back(s.SubLevelType);
    std::vector<std::uint8_t> got;
    EXPECT_EQ(m.GetSubLevelModelTypes(key.first, key.second, got), !subs.empty());
    EXPECT_EQ(Bytes(got), subs);
  }
}

TEST_P(DefaultMethodology, NamesComeFromTheTables)
{
  for (const auto &r : SeedObjectTypeRows()) {
    // Object types that no rule uses are not loaded, so asking for their name gives the general
    // "Objeto" instead of the seeded description.
    const bool loaded = usedObjects.count(r.ObjectType) || usedOcc.count(r.ObjectType);
    EXPECT_EQ(m.GetObjectTypeName(r.ObjectType, false),
              loaded ? QString::fromUtf8(r.Description) : QStringLiteral("Objeto"))
        << int(r.ObjectType);
  }
  // Connector types are loaded whether or not a rule uses them, so only code 0 falls back to the
  // built-in name.
  for (const auto &r : SeedConnectorTypeRows())
    EXPECT_EQ(m.GetConnectorTypeName(r.ConnectorType),
              r.ConnectorType > 0 ? QString::fromUtf8(r.Description) : QStringLiteral("tipo não definido"));
}

// Runs each test once per backend; the MariaDB runs are skipped when there is no test server.
INSTANTIATE_TEST_SUITE_P(Backends, DefaultMethodology,
                         testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
