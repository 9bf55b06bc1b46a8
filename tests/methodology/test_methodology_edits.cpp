/*
 * Runs the functions that remove, hide or change methodology rules against a real database and
 * reads the tables back with plain SQL. SetUp takes the shared database of the backend, refills it
 * with a fixed set of rules, attaches it to a repository object and clears the message log. A test
 * then calls the edits on that repository and compares rows as text, either for one table or as a
 * snapshot of all five. The expected lists follow from the rows in Refill, so a new row there can
 * change the results of many tests.
 */
#include <QSqlQuery>

#include "../support/testsupport.h"
#include "kclasszorvdatabase.h"
#include "methodologyedits.h"
#include "methodologytestdb.h"

using namespace methtest;

namespace {

// One database per backend for the whole file, refilled before each test.
class MethodologyEdits : public testing::TestWithParam<Backend> {
 protected:
  static std::map<Backend, std::unique_ptr<MethodologyDb>> &Store()
  {
    static std::map<Backend, std::unique_ptr<MethodologyDb>> store;
    return store;
  }
  // Destroys the shared databases when the suite ends, not at program exit together with other
  // static objects.
  static void TearDownTestSuite() { Store().clear(); }

  void SetUp() override
  {
    // The callback does nothing because Refill puts the tables into a known state before each
    // test, whatever the previous one left.
    db = SharedDb(Store(), GetParam(), QStringLiteral("meth_edits"), [](MethodologyDb &) {});
    if (!db)
      GTEST_SKIP() << "no test MariaDB server (run ./test.sh)";
    Refill();
    repo.AttachConnection(&db->connection, &db->query);
    // Cleared last, so that a test sees only messages logged after the setup.
    zorvtest::MessageLog().clear();
  }

  void Refill()
  {
    for (const char *t : {"dbModelConnector", "dbModelObject", "dbObjectTypeAlternative", "dbModelType",
                          "dbObjectType"})
      db->Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    db->Begin();
    // Dimension 20 holds 20 and 21 but also the occurrence codes 146 and 148. The dimension tests
    // count on this split.
    for (auto [code, dim] : {std::pair{5, 10}, {10, 10}, {11, 10}, {20, 20}, {21, 20}, {30, 30}, {99, 99},
                             {146, 20}, {148, 20}})
      db->ObjectType(code, QStringLiteral("Tipo %1").arg(code), dim, 1);
    for (int m : {10, 20, 30, 40, 42, 50, 150, 241})
      db->ModelType(m, QStringLiteral("Modelo %1").arg(m), 1, 0, 1);
    // The last number before the list is CanCreateObjectDef. The list fills the sub-level slots
    // from slot 1 on, each with a model type and its occurrence flag: here slot 1 points to 40 and
    // slot 2 to 20.
    db->ModelObject(10, 1, 10, kNull, 1, 1, {{40, 1}, {20, 1}});
    db->ModelObject(10, 2, 20, kNull, 1, 1);
    db->ModelObject(40, 1, 20, kNull, 1, 1, {{0, 0}, {0, 0}, {40, 1}});
    db->ModelObject(40, 2, 21, kNull, 1, 0);
    // Type 20 now has a second row in model type 40, and the next line adds a third; ObjOccType
    // tells them apart as NULL, 146 and 148.
    db->ModelObject(40, 3, 20, 146, 1, 1);
    db->ModelObject(40, 4, 20, 148, 1, 1);
    db->ModelObject(20, 1, 11, kNull, 1, 1, {{10, 1}, {0, 0}, {0, 0}, {0, 0}, {40, 1}});
    db->ModelObject(20, 2, 20, kNull, 1, 1);
    db->ModelObject(241, 1, 99, kNull, 1, 1);
    db->ModelObject(50, 1, 30, kNull, 1, 2);
    db->ModelConnector(40, 20, 21, 1, 1);
    db->ModelConnector(40, 21, 20, 1, 2);
    // A connector end holds the occurrence code where the rule has one, so 146 stands here and not
    // 20.
    db->ModelConnector(40, 146, 21, 1, 3);
    db->ModelConnector(40, 148, 20, 1, 4);
    db->ModelConnector(10, 10, 20, 1, 1);
    db->ModelConnector(20, 11, 20, 1, 1);
    db->ModelConnector(241, 99, 99, 1, 1);
    db->ModelConnector(50, 30, 30, 1, 1);
    // 21 has object rules only in model type 40, while 20 also has them in 10 and 20. This decides
    // when the pairs between them disappear.
    db->Alternative(20, 21, 1);
    db->Alternative(21, 20, 1);
    db->Alternative(10, 11, 1);
    db->Alternative(99, 30, 1);
    db->Alternative(30, 99, 1);
    db->Commit();
  }

  // Every row of a table as text, in a fixed order.
  QStringList Rows(const QString &table, const QString &order)
  {
    QStringList rows;
    QSqlQuery q(db->connection.Database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i)
        cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      // NULL was turned into "-", so it stays distinct from a stored 0 or an empty text.
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }

  // "a>b" pairs of the chosen columns.
  QStringList Pairs(const QString &sql)
  {
    QStringList out;
    QSqlQuery q(db->connection.Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i)
        cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      out << cells.join(QLatin1Char('>'));
    }
    return out;
  }

  QStringList All()
  {
    // The sort orders make equal contents give equal lists, so two snapshots can be compared to
    // show that an edit left no trace.
    return Rows(QStringLiteral("dbModelObject"), QStringLiteral("ModelType, ListPosition")) +
           Rows(QStringLiteral("dbModelConnector"), QStringLiteral("ModelType, ComboPosition")) +
           Rows(QStringLiteral("dbObjectTypeAlternative"), QStringLiteral("ObjectType, ObjectTypeAlternative")) +
           Rows(QStringLiteral("dbModelType"), QStringLiteral("ModelType")) +
           Rows(QStringLiteral("dbObjectType"), QStringLiteral("ObjectType"));
  }

  QStringList Alternatives()
  {
    return Pairs(QStringLiteral(
        "SELECT ObjectType, ObjectTypeAlternative FROM dbObjectTypeAlternative ORDER BY ObjectType, ObjectTypeAlternative"));
  }
  QStringList RulesOf(int modelType)
  {
    return Pairs(QStringLiteral("SELECT ObjectType, ObjOccType FROM dbModelObject WHERE ModelType = %1 "
                                "ORDER BY ListPosition")
                     .arg(modelType));
  }
  QStringList ConnectorsOf(int modelType)
  {
    return Pairs(QStringLiteral("SELECT ObjectTypeOrigin, ObjectTypeDestiny FROM dbModelConnector WHERE "
                                "ModelType = %1 ORDER BY ComboPosition")
                     .arg(modelType));
  }
  QString LevelOne(int modelType)
  {
    // A missing row would give an empty text, so an answer of "0" also proves that the row of the
    // model type still exists.
    return Pairs(QStringLiteral("SELECT AvailableSinceLevelOne FROM dbModelType WHERE ModelType = %1").arg(modelType))
        .join(QLatin1Char(','));
  }

  MethodologyDb *db = nullptr;
  kClassZorvDatabase repo;
};

TEST(MethodologyEditsTable, ModelTypeDimensionTable)
{
  // Codes without an entry fall to 99, negative ones and those above 255 included. Close codes can
  // differ: 40 belongs to dimension 20 but 42 to 21.
  const std::vector<std::pair<std::vector<int>, int>> cases = {
      {{10, 30, 231, 232}, 10}, {{20, 233, 234}, 13}, {{150, 235, 236}, 16}, {{21, 237}, 17},
      {{238}, 18},              {{40, 239}, 20},      {{41, 42}, 21},        {{50, 240}, 30},
      {{60}, 40},               {{70}, 50},           {{80, 81}, 60},        {{90, 100}, 61},
      {{111}, 62},              {{110}, 70},          {{120, 160, 170}, 80}, {{112}, 90},
      {{0, -1, 1, 11, 241, 250, 999}, 99}};
  for (const auto &[models, dimension] : cases)
    for (int m : models)
      EXPECT_EQ(GetModelTypeDimension(m), dimension) << m;
}

TEST_P(MethodologyEdits, ProtectedDimensionsAreRefusedAndNothingChanges)
{
  const QStringList before = All();
  for (int d : {10, 11, 13, 16, 17, 18}) {
    // Emptied on each pass, so the size of 1 counts the message of this call alone.
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(RemoveDimension(repo, d)) << d;
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog()[0].text,
              QStringLiteral("Cannot delete data from all dimension Process - System protected"));
  }
  EXPECT_EQ(All(), before);
}

TEST_P(MethodologyEdits, RemovingAModelTypeKeepsItsRowAndClearsSubLevels)
{
  ASSERT_TRUE(RemoveModelType(repo, 40));
  EXPECT_EQ(LevelOne(40), QStringLiteral("0"));
  EXPECT_EQ(LevelOne(10), QStringLiteral("1"));
  EXPECT_TRUE(RulesOf(40).isEmpty());
  EXPECT_TRUE(ConnectorsOf(40).isEmpty());
  // Slot 1 of model 10 and slot 5 of model 20 pointed to 40; slot 2 stays.
  EXPECT_EQ(Pairs(QStringLiteral("SELECT SubLevelType1, SublevelWithOcc1, SubLevelType2, SublevelWithOcc2 "
                                 "FROM dbModelObject WHERE ModelType = 10 AND ListPosition = 1")),
            QStringList{QStringLiteral("->0>20>1")});
  // Slot 1 points to another model type and must survive: the slot that held 40 is cleared, not
  // the whole row.
  EXPECT_EQ(Pairs(QStringLiteral("SELECT SubLevelType1, SubLevelType5, SublevelWithOcc5 FROM dbModelObject "
                                 "WHERE ModelType = 20 AND ListPosition = 1")),
            QStringList{QStringLiteral("10>->0")});
  // 21 had rules only in model 40: its alternatives go, whichever side.
  EXPECT_EQ(Alternatives(), (QStringList{"10>11", "30>99", "99>30"}));
  EXPECT_EQ(ConnectorsOf(10), QStringList{"10>20"});
}

TEST_P(MethodologyEdits, RemovingAnObjectTypeDropsItsRulesAndAlternativesOnly)
{
  ASSERT_TRUE(RemoveObjectType(repo, 20));
  EXPECT_EQ(RulesOf(40), (QStringList{"21>-"}));
  EXPECT_EQ(RulesOf(10), (QStringList{"10>-"}));
  // The occurrence kinds 146 and 148 are other codes and keep their connectors.
  EXPECT_EQ(ConnectorsOf(40), (QStringList{"146>21"}));
  EXPECT_TRUE(ConnectorsOf(10).isEmpty());
  EXPECT_EQ(Alternatives(), (QStringList{"10>11", "30>99", "99>30"}));
  EXPECT_EQ(Pairs(QStringLiteral("SELECT COUNT(*) FROM dbObjectType WHERE ObjectType = 20")), QStringList{"1"});
}

TEST_P(MethodologyEdits, RemovingADimensionTakesItsObjectTypesAndMappedModelTypes)
{
  ASSERT_TRUE(RemoveDimension(repo, 20));
  // Model type 40 goes because it maps to dimension 20. Object type 20 also loses its rules in
  // model types that stay, as 10 and 20 show below.
  EXPECT_EQ(LevelOne(40), QStringLiteral("0"));
  EXPECT_EQ(LevelOne(42), QStringLiteral("1"));  // dimension 21
  EXPECT_EQ(RulesOf(10), (QStringList{"10>-"}));
  EXPECT_EQ(RulesOf(20), (QStringList{"11>-"}));
  EXPECT_TRUE(RulesOf(40).isEmpty());
  EXPECT_EQ(Alternatives(), (QStringList{"10>11", "30>99", "99>30"}));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

TEST_P(MethodologyEdits, DimensionNinetyNineTakesEveryUnlistedModelType)
{
  ASSERT_TRUE(RemoveDimension(repo, 99));
  // 241 has no entry in the mapping and so counts as dimension 99. Object type 99 goes too, which
  // takes both of its pairs with 30.
  EXPECT_EQ(LevelOne(241), QStringLiteral("0"));
  for (int m : {10, 20, 30, 40, 42, 50, 150})
    EXPECT_EQ(LevelOne(m), QStringLiteral("1")) << m;
  EXPECT_TRUE(RulesOf(241).isEmpty());
  EXPECT_TRUE(ConnectorsOf(241).isEmpty());
  EXPECT_EQ(Alternatives(), (QStringList{"10>11", "20>21", "21>20"}));
}

TEST_P(MethodologyEdits, ADimensionWithNothingChangesNothing)
{
  const QStringList before = All();
  // Model type 111 maps to 62, but neither it nor an object type of that dimension is stored, so
  // the edit succeeds with nothing to do.
  EXPECT_TRUE(RemoveDimension(repo, 62));
  EXPECT_EQ(All(), before);
}

TEST_P(MethodologyEdits, HidingTakesTheRowsOfTheOccurrenceClause)
{
  struct Case {
    int occ;
    QStringList hidden;  // ObjOccType of the rows of type 20 in model 40 now off the toolbar
  };
  // -1 selects the rows whose ObjOccType is NULL, so it hides one of the three rows of type 20. 0
  // is not the same as NULL: it matches no row here, and the call still succeeds.
  const std::vector<Case> cases = {{-1, {"-"}}, {146, {"146"}}, {0, {}}, {148, {"148"}}};
  for (const Case &c : cases) {
    Refill();
    // Makes sure the row was on the toolbar beforehand, except in the case where no row is
    // expected to match.
    EXPECT_TRUE(IsObjectOccTypeOnToolbar(repo, 20, c.occ < 0 ? -1 : c.occ, 40) || c.hidden.isEmpty());
    ASSERT_TRUE(HideObjectOccTypeInModelType(repo, 20, c.occ, 40)) << c.occ;
    EXPECT_EQ(Pairs(QStringLiteral("SELECT ObjOccType FROM dbModelObject WHERE ModelType = 40 AND ObjectType = 20 "
                                   "AND AvailableOnToolbar = 0 ORDER BY ListPosition")),
              c.hidden)
        << c.occ;
    EXPECT_FALSE(IsObjectOccTypeOnToolbar(repo, 20, c.occ, 40)) << c.occ;
    EXPECT_TRUE(IsObjectTypeOnToolbar(repo, 20, 10)) << c.occ;
  }
  Refill();
  ASSERT_TRUE(HideObjectTypeInModelType(repo, 20, 40));
  EXPECT_FALSE(IsObjectTypeOnToolbar(repo, 20, 40));
  EXPECT_TRUE(IsObjectTypeOnToolbar(repo, 21, 40));
  EXPECT_TRUE(IsObjectTypeOnToolbar(repo, 20, 20));
}

TEST_P(MethodologyEdits, RemovingFromOneModelTypeKeepsAlternativesWhileAnotherAllowsIt)
{
  ASSERT_TRUE(RemoveObjectTypeFromModelType(repo, 20, 40));
  EXPECT_EQ(RulesOf(40), (QStringList{"21>-"}));
  EXPECT_EQ(ConnectorsOf(40), (QStringList{"146>21"}));
  // Type 20 still has rules in model types 10 and 20, so its pairs stay. Removing 21 next leaves
  // that type without a rule, and both pairs go.
  EXPECT_EQ(Alternatives(), (QStringList{"10>11", "20>21", "21>20", "30>99", "99>30"}));

  ASSERT_TRUE(RemoveObjectTypeFromModelType(repo, 21, 40));
  EXPECT_TRUE(RulesOf(40).isEmpty());
  EXPECT_TRUE(ConnectorsOf(40).isEmpty());
  EXPECT_EQ(Alternatives(), (QStringList{"10>11", "30>99", "99>30"}));
}

TEST_P(MethodologyEdits, RemovingAnOccurrenceKindGoesByTheOccurrenceCode)
{
  ASSERT_TRUE(RemoveObjectTypeFromModelTypeFull(repo, 20, 146, 40));
  EXPECT_EQ(RulesOf(40), (QStringList{"20>-", "21>-", "20>148"}));
  // 146>21 is dropped for its origin 146. Connectors that end in 20 stay, although 20 is the
  // object type of the removed rule.
  EXPECT_EQ(ConnectorsOf(40), (QStringList{"20>21", "21>20", "148>20"}));
  EXPECT_EQ(Alternatives().size(), 5);
}

TEST_P(MethodologyEdits, QuestionsTable)
{
  struct Case {
    const char *what;
    std::function<bool(kClassZorvDatabase &)> ask;
    bool expected;
  };
  // Mind the argument order: the toolbar questions take the object type before the model type,
  // GetCanCreateObjectDef the model type first. A stored 2 answers false just as 0 does, and so
  // does a pair without a rule row.
  const std::vector<Case> cases = {
      {"dimension 20 used", [](auto &r) { return IsDimensionUsed(r, 20); }, true},
      {"dimension 30 used", [](auto &r) { return IsDimensionUsed(r, 30); }, true},
      {"dimension 62 unused", [](auto &r) { return IsDimensionUsed(r, 62); }, false},
      {"model 40 has rules", [](auto &r) { return HasModelTypeRules(r, 40); }, true},
      {"model 30 has none", [](auto &r) { return HasModelTypeRules(r, 30); }, false},
      {"object 21 has rules", [](auto &r) { return HasObjectTypeRules(r, 21); }, true},
      {"object 5 has none", [](auto &r) { return HasObjectTypeRules(r, 5); }, false},
      {"20 on toolbar of 40", [](auto &r) { return IsObjectTypeOnToolbar(r, 20, 40); }, true},
      {"21 not in model 10", [](auto &r) { return IsObjectTypeOnToolbar(r, 21, 10); }, false},
      {"20/146 on toolbar of 40", [](auto &r) { return IsObjectOccTypeOnToolbar(r, 20, 146, 40); }, true},
      {"20/none on toolbar of 40", [](auto &r) { return IsObjectOccTypeOnToolbar(r, 20, -1, 40); }, true},
      {"20/0 in 40", [](auto &r) { return IsObjectOccTypeOnToolbar(r, 20, 0, 40); }, false},
      {"create 10 in 10", [](auto &r) { return GetCanCreateObjectDef(r, 10, 10); }, true},
      {"create 21 in 40 stored 0", [](auto &r) { return GetCanCreateObjectDef(r, 40, 21); }, false},
      {"create 30 in 50 stored 2", [](auto &r) { return GetCanCreateObjectDef(r, 50, 30); }, false},
      {"create without a rule row", [](auto &r) { return GetCanCreateObjectDef(r, 10, 99); }, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.ask(repo), c.expected) << c.what;
}

TEST_P(MethodologyEdits, CreationFlagsChangeEveryRowOfThePairOrDimension)
{
  ASSERT_TRUE(SetCanCreateObjectDef(repo, 40, 20, false));
  EXPECT_EQ(Pairs(QStringLiteral("SELECT ObjectType, CanCreateObjectDef FROM dbModelObject WHERE ModelType = 40 "
                                 "ORDER BY ListPosition")),
            (QStringList{"20>0", "21>0", "20>0", "20>0"}));
  // The 20 is a dimension here, not an object type. It holds 20 and 21, so the row of 21 goes from
  // 0 to 1 as well.
  ASSERT_TRUE(SetCanCreateObjectDefForDimension(repo, 40, 20, true));
  EXPECT_EQ(Pairs(QStringLiteral("SELECT ObjectType, CanCreateObjectDef FROM dbModelObject WHERE ModelType = 40 "
                                 "ORDER BY ListPosition")),
            (QStringList{"20>1", "21>1", "20>1", "20>1"}));
  EXPECT_EQ(Pairs(QStringLiteral("SELECT CanCreateObjectDef FROM dbModelObject WHERE ModelType = 10 ORDER BY "
                                 "ListPosition")),
            (QStringList{"1", "1"}));
  EXPECT_TRUE(GetCanCreateObjectDef(repo, 40, 21));
}

TEST_P(MethodologyEdits, AFailingStatementUndoesTheWholeEditAndReportsIt)
{
  const QStringList before = All();
  // Edits that need the renamed table must fail, and whatever they changed in other tables must be
  // rolled back.
  db->Exec(QStringLiteral("ALTER TABLE dbObjectTypeAlternative RENAME TO dbAltAway"));
  EXPECT_FALSE(RemoveObjectType(repo, 20));
  EXPECT_FALSE(repo.LastError.isEmpty());
  EXPECT_FALSE(RemoveModelType(repo, 40));
  EXPECT_FALSE(RemoveDimension(repo, 20));
  // 21 is used because it has rules in no other model type, so its alternatives are due to go and
  // the renamed table is needed.
  EXPECT_FALSE(RemoveObjectTypeFromModelType(repo, 21, 40));
  // The name has to be back before All() reads the table and before the next test refills the
  // shared database.
  db->Exec(QStringLiteral("ALTER TABLE dbAltAway RENAME TO dbObjectTypeAlternative"));
  EXPECT_EQ(All(), before);
  // A statement of its own reports its failure too.
  db->Exec(QStringLiteral("ALTER TABLE dbModelObject RENAME TO dbRulesAway"));
  EXPECT_FALSE(HideObjectTypeInModelType(repo, 20, 40));
  EXPECT_FALSE(SetCanCreateObjectDef(repo, 40, 20, true));
  EXPECT_FALSE(HasModelTypeRules(repo, 40));
  EXPECT_FALSE(GetCanCreateObjectDef(repo, 10, 10));
  db->Exec(QStringLiteral("ALTER TABLE dbRulesAway RENAME TO dbModelObject"));
  EXPECT_EQ(All(), before);
}

TEST(MethodologyEditsClosed, WithoutARepositoryEverythingAnswersFalse)
{
  // Nothing is attached to this repository at first; further down it gets a connection that was
  // not opened. Both states must answer false.
  kClassZorvDatabase repo;
  EXPECT_FALSE(RemoveModelType(repo, 40));
  EXPECT_FALSE(RemoveDimension(repo, 20));
  EXPECT_FALSE(HideObjectOccTypeInModelType(repo, 20, -1, 40));
  EXPECT_FALSE(IsDimensionUsed(repo, 20));
  EXPECT_FALSE(IsObjectOccTypeOnToolbar(repo, 20, 1, 40));
  EXPECT_FALSE(GetCanCreateObjectDef(repo, 10, 10));
  EXPECT_FALSE(SetCanCreateObjectDefForDimension(repo, 10, 10, true));
  kAdoConnection closed(QStringLiteral("edits-closed"));
  kAdoQuery query(&closed);
  repo.AttachConnection(&closed, &query);
  EXPECT_FALSE(RemoveObjectType(repo, 20));
  EXPECT_FALSE(HasObjectTypeRules(repo, 20));
}

// Each TEST_P runs once per backend; without a MariaDB server SetUp skips those runs.
INSTANTIATE_TEST_SUITE_P(Backends, MethodologyEdits, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
