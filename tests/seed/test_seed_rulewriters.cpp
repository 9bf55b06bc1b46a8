/*
 * Checks the palette and connector rule writers from two sides. A recording runner captures the
 * statements in order, so their text, NULL handling, counters and rollback can be compared without
 * a repository. The parameterised tests then run the same writers on SQLite and MariaDB and count
 * what is stored. Both sides measure against the seed rows and the table of expected counts below.
 */
#include <gtest/gtest.h>

#include <map>

#include "seeddata.h"
#include "seedrulewriters.h"
#include "seedtestutil.h"

// The two rule-table writers: the statements they send, and what a
// repository holds after them.

using seedtest::Backend;
using seedtest::CountersOf;
using seedtest::RecordingRunner;
using seedtest::Repository;

namespace {

// Rows per model type, palette and connector rules, in the writers' order.
struct ModelTypeCount {
  // Palette counts rows of dbModelObject, Connectors rows of dbModelConnector, both for the one
  // ModelType.
  int ModelType, Palette, Connectors;
};
// The palette column adds up to 808 and the connector column to 4286, the totals the tests below
// expect. A change to the seed rows has to be carried into this table and into those totals
// together. The order of the entries matters too, as the next test compares it with the seed data.
const ModelTypeCount kPerModelType[] = {
    {10, 39, 102}, {20, 73, 615},  {21, 81, 2434}, {30, 24, 42},  {40, 27, 63},   {41, 24, 43},
    {42, 26, 49},  {50, 24, 29},   {60, 28, 108},  {70, 21, 12},  {80, 23, 12},   {90, 20, 6},
    {100, 19, 4},  {110, 23, 17},  {111, 34, 89},  {112, 22, 18}, {120, 32, 43},  {150, 85, 198},
    {160, 24, 14}, {170, 19, 6},   {231, 39, 102}, {233, 32, 123}, {238, 43, 140}, {240, 26, 17},
};

TEST(SeedRuleWriterStatements, ModelTypesAreWrittenOneAfterAnotherInTheirFixedOrder)
{
  std::vector<int> expected, palette, connectors;
  for (const ModelTypeCount &c : kPerModelType)
    expected.push_back(c.ModelType);
  // A type is noted only when it differs from the one before, so 10, 10, 20 gives 10, 20. A type
  // that came back later, as in 10, 20, 10, would be listed twice and fail the comparison; this
  // proves that each type's rows lie together.
  for (const kSeedModelObject &r : SeedModelObjectRows())
    if (palette.empty() || palette.back() != r.ModelType)
      palette.push_back(r.ModelType);
  for (const kSeedModelConnector &r : SeedModelConnectorRows())
    if (connectors.empty() || connectors.back() != r.ModelType)
      connectors.push_back(r.ModelType);
  EXPECT_EQ(palette, expected);
  EXPECT_EQ(connectors, expected);
}

TEST(SeedRuleWriterStatements, PaletteRowsEmptyTheTableThenInsertWithNoneAsNull)
{
  RecordingRunner runner;
  kClassZorvDatabase db;
  ASSERT_TRUE(SeedModelObjectRules(db, runner));
  // The entries up to index 3 are read below, so a shorter log has to end the test here.
  ASSERT_GE(runner.Log.size(), 4);
  EXPECT_EQ(runner.Log.at(0), "<begin>");
  EXPECT_EQ(runner.Log.at(1), "DELETE FROM dbModelObject");
  EXPECT_EQ(runner.Log.last(), "<commit>");

  // The keys are read after the DELETE, so rows that were just removed can't be taken for existing
  // ones and updated.
  EXPECT_EQ(runner.Log.at(2), "SELECT ModelType, ListPosition, ObjectType FROM dbModelObject");
  EXPECT_TRUE(runner.Log.at(3).startsWith(
      "INSERT INTO dbModelObject (ModelType, ListPosition, ObjectType, ObjOccType, AvailableOnToolbar, "
      "CanCreateObjectDef, SubLevelType1, SublevelWithOcc1, SubLevelType2, SublevelWithOcc2, SubLevelType3, "
      "SublevelWithOcc3, SubLevelType4, SublevelWithOcc4, SubLevelType5, SublevelWithOcc5) VALUES ("))
      << runner.Log.at(3).toStdString();

  const QStringList inserts = runner.Starting("INSERT INTO dbModelObject");
  ASSERT_EQ(inserts.size(), 808);
  // With nothing held, the 808 rows all count as inserts in the second place. The connector test
  // below has its rows held already and finds its 4286 in the fourth place instead.
  EXPECT_EQ(CountersOf(db), (seedtest::Counters{808, 808, 0, 0, 0}));
  // A zero type code is NULL, a zero flag stays 0: no "= 0"-style value of a
  // code column and no NULL flag can be read back.
  int nullOccurrence = 0;
  for (const QString &sql : inserts) {
    // Keeps the text after the opening bracket, drops the closing one and splits the rest, so the
    // indexes below follow the column list: 3 is ObjOccType, 6 to 14 in steps of two are the
    // sublevel types, and the others from 4 on are flags.
    const QStringList values = sql.section(" VALUES (", 1).chopped(1).split(", ");
    ASSERT_EQ(values.size(), 16);
    for (int i : {3, 6, 8, 10, 12, 14})
      EXPECT_NE(values.at(i), "0") << sql.toStdString();
    for (int i : {4, 5, 7, 9, 11, 13, 15})
      EXPECT_NE(values.at(i), "NULL") << sql.toStdString();
    nullOccurrence += values.at(3) == "NULL";
  }
  // Only 14 of the 808 palette rows carry an occurrence type.
  EXPECT_EQ(nullOccurrence, 794);
  // Integer division gives 15 pumps; the 28 rows left after 15 * 52 = 780 bring no further one.
  EXPECT_EQ(runner.Count("<pump>"), 808 / 52);
}

TEST(SeedRuleWriterStatements, ConnectorRulesFindTheirRowsByFourKeysAndUpdateOnlyTheComboPosition)
{
  RecordingRunner runner;
  // Every default rule held (as by a table the emptying could not empty).
  runner.ReadAnswer = [](const QString &sql) {
    return std::optional<QList<QVariantList>>(seedtest::DefaultKeys(sql));
  };
  kClassZorvDatabase db;
  ASSERT_TRUE(SeedModelConnectorRules(db, runner));
  EXPECT_EQ(runner.Log.at(1), "DELETE FROM dbModelConnector");
  const kSeedModelConnector &r = SeedModelConnectorRows().front();
  // The four key columns belong in the WHERE part alone. The comparison below is for the whole
  // statement, so a key column slipping into SET would fail it.
  const QString key =
      QStringLiteral("ModelType = %1 AND ObjectTypeOrigin = %2 AND ObjectTypeDestiny = %3 AND ConnectorType = %4")
          .arg(r.ModelType)
          .arg(r.ObjectTypeOrigin)
          .arg(r.ObjectTypeDestiny)
          .arg(r.ConnectorType);
  EXPECT_EQ(runner.Log.at(2), "SELECT ModelType, ObjectTypeOrigin, ObjectTypeDestiny, ConnectorType FROM dbModelConnector");
  EXPECT_EQ(runner.Log.at(3), QStringLiteral("UPDATE dbModelConnector SET ComboPosition = %1 WHERE ").arg(r.ComboPosition) + key);
  EXPECT_EQ(CountersOf(db), (seedtest::Counters{4286, 0, 0, 4286, 0}));
  EXPECT_TRUE(runner.Starting("INSERT").isEmpty());
  EXPECT_TRUE(runner.Log.filter("NULL").isEmpty());
}

TEST(SeedRuleWriterStatements, FailedEmptyingRollsBackAndWritesNothing)
{
  // The writers are also called with the database alone, so the cast names the form that takes a
  // runner and gives both list entries one type.
  for (auto write : {static_cast<bool (*)(kClassZorvDatabase &, kSeedRunner &)>(SeedModelObjectRules),
                     static_cast<bool (*)(kClassZorvDatabase &, kSeedRunner &)>(SeedModelConnectorRules)}) {
    RecordingRunner runner;
    runner.ExecuteAnswer = [](const QString &sql) { return !sql.startsWith("DELETE"); };
    kClassZorvDatabase db;
    EXPECT_FALSE(write(db, runner));
    // The three entries are the begin, the refused DELETE and the rollback: neither the key read
    // nor an INSERT may follow a failed emptying.
    EXPECT_EQ(runner.Log.size(), 3);
    EXPECT_EQ(runner.Log.last(), "<rollback>");
  }
}

class SeedRuleWritersOnDatabase : public testing::TestWithParam<Backend> {};

TEST_P(SeedRuleWritersOnDatabase, UserRulesAreReplacedByExactlyTheDefaultRows)
{
  Repository repo(QStringLiteral("rules_user"));
  SEEDTEST_OPEN(repo, GetParam());
  // Rules of the user's own, one of them on a default key with other values.
  const kSeedModelObject &p = SeedModelObjectRows().front();
  // This row shares model type, list position and object type with the first default row. The 808
  // inserts counted below show that it was removed and written anew, not updated in place.
  repo.Exec(QStringLiteral("INSERT INTO dbModelObject (ModelType, ListPosition, ObjectType, ObjOccType, "
                           "AvailableOnToolbar, CanCreateObjectDef) VALUES (%1, %2, %3, 99, 0, 0)")
                .arg(p.ModelType)
                .arg(p.ListPosition)
                .arg(p.ObjectType));
  repo.Exec("INSERT INTO dbModelObject (ModelType, ListPosition, ObjectType) VALUES (250, 1, 250)");
  repo.Exec("INSERT INTO dbModelConnector (ModelType, ObjectTypeOrigin, ObjectTypeDestiny, ConnectorType, "
            "ComboPosition) VALUES (250, 1, 2, 3, 1)");

  ASSERT_TRUE(SeedModelObjectRules(repo.db));
  EXPECT_EQ(CountersOf(repo.db), (seedtest::Counters{808, 808, 0, 0, 0}));
  ASSERT_TRUE(SeedModelConnectorRules(repo.db));
  EXPECT_EQ(CountersOf(repo.db), (seedtest::Counters{4286, 4286, 0, 0, 0}));

  EXPECT_EQ(repo.Count("dbModelObject"), 808);
  EXPECT_EQ(repo.Count("dbModelConnector"), 4286);
  EXPECT_EQ(repo.Count("dbModelObject", "ModelType = 250"), 0);
  EXPECT_EQ(repo.Count("dbModelConnector", "ModelType = 250"), 0);
  EXPECT_EQ(repo.Count("dbModelObject", "ObjOccType = 99"), 0);

  // Holds the palette count first and the connector count second for each model type. A type found
  // in one table only keeps 0 for the other.
  std::map<int, std::pair<int, int>> stored;
  for (const QVariantList &row : repo.Rows("SELECT ModelType, COUNT(*) FROM dbModelObject GROUP BY ModelType"))
    stored[row.at(0).toInt()].first = row.at(1).toInt();
  for (const QVariantList &row : repo.Rows("SELECT ModelType, COUNT(*) FROM dbModelConnector GROUP BY ModelType"))
    stored[row.at(0).toInt()].second = row.at(1).toInt();
  // The size is checked before the loop, because looking up a missing type there would add it to
  // the map. A stray type in either table makes the map too large.
  ASSERT_EQ(stored.size(), std::size(kPerModelType));
  for (const ModelTypeCount &c : kPerModelType) {
    EXPECT_EQ(stored[c.ModelType].first, c.Palette) << "model type " << c.ModelType;
    EXPECT_EQ(stored[c.ModelType].second, c.Connectors) << "model type " << c.ModelType;
  }

  // None is stored as NULL, flags as given, also where a slot has a flag but no type.
  EXPECT_EQ(repo.Count("dbModelObject", "ObjOccType IS NULL"), 794);
  // The other 115 rows have a first sublevel type.
  EXPECT_EQ(repo.Count("dbModelObject", "SubLevelType1 IS NULL"), 693);
  EXPECT_EQ(repo.Count("dbModelObject", "SubLevelType1 IS NULL AND SublevelWithOcc1 = 1"), 1);
  EXPECT_EQ(repo.Count("dbModelObject", "ObjOccType = 0 OR SubLevelType1 = 0 OR SubLevelType2 = 0 OR "
                                        "SubLevelType3 = 0 OR SubLevelType4 = 0 OR SubLevelType5 = 0"),
            0);
  EXPECT_EQ(repo.Count("dbModelObject", "AvailableOnToolbar IS NULL OR CanCreateObjectDef IS NULL OR "
                                        "SublevelWithOcc1 IS NULL OR SublevelWithOcc5 IS NULL"),
            0);
  EXPECT_EQ(repo.Count("dbModelConnector", "ComboPosition IS NULL OR ComboPosition = 0 OR ConnectorType = 0"), 0);
}

TEST_P(SeedRuleWritersOnDatabase, AWriterThatFailsHalfwayKeepsTheRulesThatWereThere)
{
  Repository repo(QStringLiteral("rules_fail"));
  SEEDTEST_OPEN(repo, GetParam());
  ASSERT_TRUE(SeedModelConnectorRules(repo.db));
  repo.Exec("INSERT INTO dbModelConnector (ModelType, ObjectTypeOrigin, ObjectTypeDestiny, ConnectorType, "
            "ComboPosition) VALUES (250, 1, 2, 3, 1)");

  // The read of the keys fails after the table was emptied.
  kSeedDatabaseRunner inner(repo.db);
  // The 1 makes the first key read fail. By then the DELETE has already run inside the writer's
  // transaction, so only a rollback can bring the rows back.
  seedtest::FailingReadRunner runner(inner, 1);
  EXPECT_FALSE(SeedModelConnectorRules(repo.db, runner));
  // The 4286 default rules plus the user's own one.
  EXPECT_EQ(repo.Count("dbModelConnector"), 4287);
  EXPECT_EQ(repo.Count("dbModelConnector", "ModelType = 250"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SeedRuleWritersOnDatabase, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         seedtest::BackendName);

}  // namespace
