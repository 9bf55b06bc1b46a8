/*
 * Checks the answers kClassMethodology gives about which connectors, objects, palettes and
 * sub-levels each model type allows, on SQLite and on MariaDB. One fixture fills a database once
 * per backend and shares it, so its tests must only read; the other opens a database for each
 * test, which may then be changed. Both load the rows into m during SetUp, and the questions are
 * answered from what was loaded, so a changed row counts only after another LoadAll. A last test
 * asks an object that was never loaded.
 */
#include "methodologyfixture.h"

using namespace methtest;

namespace {

// The questions on one shared, unchanged database per backend.
class MethodologyRules : public testing::TestWithParam<Backend> {
 protected:
  // Owns the databases, keyed by backend. The raw pointer in the fixture only borrows from here,
  // so it must not be used once the map is cleared.
  static std::map<Backend, std::unique_ptr<MethodologyDb>> &Store()
  {
    static std::map<Backend, std::unique_ptr<MethodologyDb>> store;
    return store;
  }
  // Runs once after the last test of the suite, so both backends' databases go together, and
  // before static destruction would get to them.
  static void TearDownTestSuite() { Store().clear(); }
  void SetUp() override
  {
    // A null result means the backend cannot be reached. Skipping in SetUp also keeps the test
    // body from running with a null pointer.
    shared = SharedDb(Store(), GetParam(), QStringLiteral("meth_rules"), FillSmallMethodology);
    if (!shared)
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    // Each of the seven load results must be 1. A partly failed load stops the test here instead
    // of showing up later as a puzzling "not allowed".
    ASSERT_EQ(shared->LoadAll(m), std::vector<int>(7, 1));
  }
  MethodologyDb *shared = nullptr;
  kClassMethodology m;
};

// Questions after the rules were changed: a database of their own.
class MethodologyRulesChanged : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    if (!db.Open(GetParam(), QStringLiteral("meth_rules_changed")))
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    FillSmallMethodology(db);
    ASSERT_EQ(db.LoadAll(m), std::vector<int>(7, 1));
  }
  MethodologyDb db;
  kClassMethodology m;
};

// Needs a successful FindConnectorRules first, as it walks the search result kept in m. The first
// type is taken without looking at the count, so after a failed search it would return a single 0.
// With three rules it makes one First and two Next calls, which leaves the position on the last
// rule.
std::vector<int> Offered(kClassMethodology &m)
{
  std::vector<int> types;
  types.push_back(m.GetFirstConnectorType());
  for (int i = 1; i < m.FoundRuleCount(); ++i)
    types.push_back(m.GetNextConnectorType());
  return types;
}

TEST_P(MethodologyRules, ConnectorTypesComeInComboOrder)
{
  // The arguments are model type, origin, destiny. The expected 7, 5, 9 is neither ascending nor
  // descending, so sorting by connector type could not pass by chance.
  ASSERT_TRUE(m.FindConnectorRules(20, 10, 11));
  EXPECT_EQ(m.FoundRuleCount(), 3);
  EXPECT_EQ(Offered(m), (std::vector<int>{7, 5, 9}));
  // Past the end of the triple there is nothing more.
  EXPECT_EQ(m.GetNextConnectorType(), 0);
  // Asked twice, because the end must hold: another call must not wrap round to the first rule.
  EXPECT_EQ(m.GetNextConnectorType(), 0);
  EXPECT_EQ(m.GetDefaultConnectorType(20, 10, 11), 7);
}

TEST_P(MethodologyRules, TiesAtOneComboPositionGoByConnectorType)
{
  // The same two object types as in the previous test, but the other way round: direction is part
  // of the key, so 11 to 10 has its own rules, 8 and 12.
  ASSERT_TRUE(m.FindConnectorRules(20, 11, 10));
  EXPECT_EQ(Offered(m), (std::vector<int>{8, 12}));
  EXPECT_EQ(m.GetDefaultConnectorType(20, 11, 10), 8);
}

TEST_P(MethodologyRules, ATripleWithoutRulesOffersNothing)
{
  EXPECT_FALSE(m.FindConnectorRules(20, 11, 11));
  // -1 marks a failed search, since 0 would be a valid index. The type questions then return 0,
  // meaning no connector.
  EXPECT_EQ(m.FoundRuleIndex(), -1);
  EXPECT_EQ(m.GetFirstConnectorType(), 0);
  EXPECT_EQ(m.GetNextConnectorType(), 0);
  EXPECT_EQ(m.GetDefaultConnectorType(20, 11, 11), 0);
}

TEST_P(MethodologyRules, SingleRuleTripleStopsAfterTheFirst)
{
  ASSERT_TRUE(m.FindConnectorRules(20, 10, 145));
  EXPECT_EQ(m.FoundRuleCount(), 1);
  EXPECT_EQ(m.GetFirstConnectorType(), 3);
  EXPECT_EQ(m.GetNextConnectorType(), 0);
}

TEST_P(MethodologyRules, ConnectorQuestionsTable)
{
  struct Case {
    const char *what;
    int model, origin, destiny, connector;
    bool allowed, allowedForBase, defined;
  };
  // 205 and 193 are variants of the base types 160 and 190, so in model type 150 both pairs get
  // the same answers. The wide code row shows that only the low byte is compared: a code of 300,
  // for example, would match 44, as 300 - 256 = 44.
  const Case cases[] = {
      {"rule of the triple", 20, 10, 11, 5, true, true, true},
      {"other connector", 20, 10, 11, 12, false, false, false},
      {"reverse direction", 20, 11, 10, 12, true, true, true},
      {"BPMN variants reduce in 150", 150, 205, 193, 51, true, true, true},
      {"BPMN base types", 150, 160, 190, 51, true, true, true},
      {"no reduction outside 150", 20, 205, 193, 51, false, false, false},
      {"variants outside 150", 150, 193, 205, 51, false, false, false},
      {"low byte of a wide code", 10, 10, 11, 44, true, true, true},
      {"model type not loaded", 30, 10, 11, 4, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m.IsConnectorAllowed(c.model, c.origin, c.destiny, c.connector), c.allowed);
    EXPECT_EQ(m.IsConnectorAllowedForBaseTypes(c.model, c.origin, c.destiny, c.connector),
              c.allowedForBase);
    // Connector type before origin and destiny.
    EXPECT_EQ(m.IsConnectorRuleDefined(c.model, c.connector, c.origin, c.destiny), c.defined);
  }
}

// The only rule added runs from 160 to 13 with connector 9. Asked about 205, the two exact
// questions find nothing in model type 20, while the base type question turns 205 into 160 and
// finds the rule. Model type 150 is thus special only for the exact questions.
TEST_P(MethodologyRulesChanged, BaseTypeQuestionReducesInEveryModelType)
{
  db.Begin();
  db.ModelObject(20, 9, 160, kNull, 1, 1);
  db.ModelObject(20, 10, 205, kNull, 1, 1);
  db.ModelConnector(20, 160, 13, 9, 1);
  db.Commit();
  // SetUp loaded m before these rows existed, so without a second load the new rule would stay
  // unseen.
  db.LoadAll(m);
  EXPECT_FALSE(m.IsConnectorAllowed(20, 205, 13, 9));
  EXPECT_TRUE(m.IsConnectorAllowedForBaseTypes(20, 205, 13, 9));
  EXPECT_FALSE(m.IsConnectorRuleDefined(20, 9, 205, 13));
}

TEST_P(MethodologyRules, WhoMayHaveConnectors)
{
  EXPECT_TRUE(m.HasConnectorRules(20));
  EXPECT_TRUE(m.HasConnectorRules(150));
  EXPECT_FALSE(m.HasConnectorRules(30));
  EXPECT_TRUE(m.CanObjectTypeHaveConnectors(20, 10));
  EXPECT_TRUE(m.CanObjectTypeHaveConnectors(20, 11));
  EXPECT_FALSE(m.CanObjectTypeHaveConnectors(20, 13));
  // A pool never, though a rule names it.
  EXPECT_FALSE(m.CanObjectTypeHaveConnectors(20, 145));
  // In 150 a variant counts through its base type.
  EXPECT_TRUE(m.CanObjectTypeHaveConnectors(150, 205));
  // The counterpart of the line above: outside 150 the variant is not reduced to its base type, so
  // 205 finds no rule.
  EXPECT_FALSE(m.CanObjectTypeHaveConnectors(20, 205));
  EXPECT_TRUE(m.CanConnectObjectTypes(150, 207, 197));
}

TEST_P(MethodologyRules, ModelObjectQuestionsTable)
{
  struct Case {
    const char *what;
    int model, object;
    bool allowed, toolbar, createDef;
  };
  // Type 10 has two rows in model type 20, one with occurrence type 10 and one with 16, and the
  // flags are read from the first. Type 16 appears there only as an occurrence type, which does
  // not make it an allowed object.
  const Case cases[] = {
      {"first row of two decides", 20, 10, true, true, true},
      {"flags clear", 20, 11, true, false, false},
      {"create without toolbar", 20, 5, true, false, true},
      {"not in this model", 10, 13, false, false, false},
      {"model type without rules", 30, 10, false, false, false},
      {"occurrence-only type", 20, 16, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m.IsObjectAllowedInModel(c.model, c.object), c.allowed);
    EXPECT_EQ(m.IsAvailableOnToolbar(c.model, c.object), c.toolbar);
    EXPECT_EQ(m.CanCreateObjectDef(c.model, c.object), c.createDef);
  }
  // Any row counts for the occurrence type.
  EXPECT_TRUE(m.IsOccurrenceTypeAllowed(20, 10, 10));
  EXPECT_TRUE(m.IsOccurrenceTypeAllowed(20, 10, 16));
  EXPECT_FALSE(m.IsOccurrenceTypeAllowed(20, 10, 11));
}

TEST_P(MethodologyRules, PaletteInListPositionOrder)
{
  std::vector<std::uint8_t> obj, occ;
  // The two lists run in parallel: entry i of occ is the occurrence type for entry i of obj. Type
  // 10 is listed twice, paired with 10 and with 16, and 13 is paired with 146.
  EXPECT_TRUE(m.GetModelObjectTypes(20, obj, occ, false, false));
  EXPECT_EQ(Bytes(obj), (std::vector<int>{5, 10, 11, 10, 145, 13}));
  EXPECT_EQ(Bytes(occ), (std::vector<int>{5, 10, 11, 16, 145, 146}));
  // Toolbar only.
  EXPECT_TRUE(m.GetModelObjectTypes(20, obj, occ, true, false));
  EXPECT_EQ(Bytes(obj), (std::vector<int>{10, 145, 13}));
  // Skipping swimlanes goes by the occurrence type.
  EXPECT_TRUE(m.GetModelObjectTypes(20, obj, occ, true, true));
  // 13 is dropped along with 145 because its occurrence type is 146; its own code would not have
  // excluded it.
  EXPECT_EQ(Bytes(obj), (std::vector<int>{10}));
  EXPECT_EQ(Bytes(occ), (std::vector<int>{10}));
}

TEST_P(MethodologyRulesChanged, EmptyPaletteGetsTheFreeTextObject)
{
  // The output starts with old values to show that it is replaced, not appended to. The result is
  // false although one entry comes back, so callers must tell "no rules" by the return value and
  // not by an empty list.
  std::vector<std::uint8_t> obj{1, 2, 3}, occ;
  EXPECT_FALSE(m.GetModelObjectTypes(30, obj, occ, false, false));
  EXPECT_EQ(Bytes(obj), (std::vector<int>{80}));
  EXPECT_EQ(Bytes(occ), (std::vector<int>{80}));
  // Rules exist, but none is on the toolbar.
  db.Exec(QStringLiteral("UPDATE dbModelObject SET AvailableOnToolbar = 0 WHERE ModelType = 10"));
  db.LoadAll(m);
  // The reload must discard the earlier rows. If it added to them, the old toolbar flags would
  // still be found and the result would be true.
  EXPECT_FALSE(m.GetModelObjectTypes(10, obj, occ, true, false));
  EXPECT_EQ(Bytes(obj), (std::vector<int>{80}));
}

TEST_P(MethodologyRules, SubLevelsComeFromTheFirstRow)
{
  std::vector<std::uint8_t> subs;
  EXPECT_TRUE(m.GetSubLevelModelTypes(20, 10, subs));
  EXPECT_EQ(Bytes(subs), (std::vector<int>{30, 10}));  // empty slot 2 skipped
  // subs still holds two entries from the call before; a question without an answer must empty it.
  EXPECT_FALSE(m.GetSubLevelModelTypes(20, 11, subs));
  EXPECT_TRUE(subs.empty());

  EXPECT_TRUE(m.IsSubLevelAllowed(20, 10, 30));
  EXPECT_TRUE(m.IsSubLevelAllowed(20, 10, 10));
  // 40 is in a later row of the same model and object type only.
  EXPECT_FALSE(m.IsSubLevelAllowed(20, 10, 40));
  // 0 must not match the empty slot of the first row.
  EXPECT_FALSE(m.IsSubLevelAllowed(20, 10, 0));
  // Slot 1 (30) has its flag clear, slot 3 (10) set.
  EXPECT_FALSE(m.IsSubLevelWithOccurrence(20, 10, 30));
  EXPECT_TRUE(m.IsSubLevelWithOccurrence(20, 10, 10));
  EXPECT_FALSE(m.IsSubLevelWithOccurrence(20, 10, 40));
  // The flag belongs to the row of the model type: 30 is clear in model type 20 but set in 10.
  EXPECT_TRUE(m.IsSubLevelWithOccurrence(10, 10, 30));

  // Any row of any model type.
  EXPECT_TRUE(m.IsSubLevelAllowedForObjectType(10, 40));
  EXPECT_TRUE(m.IsSubLevelAllowedForObjectType(10, 20));
  EXPECT_FALSE(m.IsSubLevelAllowedForObjectType(11, 20));
  EXPECT_FALSE(m.IsSubLevelAllowedForObjectType(10, 0));
  // Sub-level model type first, then the model type.
  EXPECT_TRUE(m.IsSubLevelAllowedInModelType(40, 20));
  EXPECT_FALSE(m.IsSubLevelAllowedInModelType(20, 40));
  EXPECT_TRUE(m.IsSubLevelAllowedInModelType(20, 10));
  EXPECT_FALSE(m.IsSubLevelAllowedInModelType(40, 10));
}

INSTANTIATE_TEST_SUITE_P(Backends, MethodologyRules,
                         testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, MethodologyRulesChanged,
                         testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

// Questions on a methodology never loaded.
TEST(MethodologyRulesEmpty, EveryQuestionHasItsFallback)
{
  // No LoadAll and no database, so this runs once and does not depend on a server.
  kClassMethodology m;
  EXPECT_FALSE(m.FindConnectorRules(20, 10, 11));
  EXPECT_EQ(m.GetFirstConnectorType(), 0);
  EXPECT_EQ(m.GetNextConnectorType(), 0);
  EXPECT_EQ(m.GetDefaultConnectorType(20, 10, 11), 0);
  EXPECT_FALSE(m.IsConnectorAllowed(20, 10, 11, 5));
  EXPECT_FALSE(m.IsConnectorAllowedForBaseTypes(150, 205, 193, 5));
  EXPECT_FALSE(m.IsConnectorRuleDefined(20, 5, 10, 11));
  EXPECT_FALSE(m.HasConnectorRules(20));
  EXPECT_FALSE(m.CanObjectTypeHaveConnectors(20, 10));
  EXPECT_FALSE(m.IsObjectAllowedInModel(20, 10));
  EXPECT_FALSE(m.IsAvailableOnToolbar(20, 10));
  EXPECT_FALSE(m.CanCreateObjectDef(20, 10));
  std::vector<std::uint8_t> a, b;
  EXPECT_FALSE(m.GetModelObjectTypes(20, a, b, true, false));
  EXPECT_EQ(Bytes(a), (std::vector<int>{80}));
  EXPECT_FALSE(m.GetSubLevelModelTypes(20, 10, a));
  EXPECT_FALSE(m.GetObjectTypeAlternatives(10, a));
  // a held the single 80 from the palette question, so the failed questions after it must have
  // cleared it.
  EXPECT_TRUE(a.empty());
  EXPECT_FALSE(m.GetModelTypes(a));
  EXPECT_FALSE(m.GetLevelOneModelTypes(a));
  EXPECT_EQ(m.GetObjectTypeCodeAt(0), 0);
  // Both ends of the range are checked: 0 is already past the end of an empty list, and -1 lies
  // before it.
  EXPECT_EQ(m.GetObjectTypeCodeAt(-1), 0);
}

}  // namespace
