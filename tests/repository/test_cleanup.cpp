/*
 * Runs the removal of duplicate object occurrences and the migration of creation data on both
 * SQLite and MariaDB. The set-up creates group G1 in project P1 and G2 in P2, with models under
 * each; the tests then add occurrences and connectors, call the routine for P1 and read the tables
 * back. Rows that must survive stand beside rows that must change, so the returned count checks
 * the limits of the selection as well as its effect.
 */
#include <gtest/gtest.h>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class CleanupTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("restorecleanup"); }

  void SetUp() override
  {
    RowsTest::SetUp();
    // A skip raised in the base set-up returns from that function only; without this check the
    // inserts below would still run.
    if (IsSkipped())
      return;
    ASSERT_TRUE(DbCreateGroupRow(query, "G1", "g", "P1", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G2", "g", "P2", "", "u", "m"));
    for (const char *m : {"M1", "M2"})
      ASSERT_TRUE(DbCreateModelRow(query, m, "G1", "0", "m", 1, 1, "", "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "MX", "G2", "0", "m", 1, 1, "", "u", "m"));
  }
  // The defaults make duplicates: two calls that differ only in the ID and share a model give
  // equal occurrences, and passing w changes the width alone.
  void Occ(const QString &id, const QString &model, int w = 10, const QString &object = "O1")
  {
    ASSERT_TRUE(DbCreateObjectOccRow(query, id, 1, object, model, 5, 5, w, 10, 0, 0, 0, 0, "u", "m", 0, 0));
  }
  void Wire(const QString &id, const QString &occ)
  {
    ASSERT_TRUE(DbCreateConnectorOccRow(query, id, "K", "M1", occ, "ELSE", 0, 0, 0));
  }
  // Sorted by ID, so the comparison does not depend on the order in which a backend returns its
  // rows.
  QStringList Left()
  {
    QStringList ids;
    kAdoQuery q(&connection);
    SqlOpenQuery(q, "SELECT ObjectOccID FROM dbObjectOcc ORDER BY ObjectOccID");
    for (; !q.Eof(); q.Next())
      ids.append(q.Field(0).toString());
    return ids;
  }
  // The routine gets a second query object on the same connection beside the fixture's own, and
  // its result is the number of occurrences deleted.
  int Clean()
  {
    kAdoQuery working(&connection);
    return SqlDeleteDuplicateObjectOccs(query, working, "P1");
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, CleanupTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(CleanupTest, DuplicatesWithoutConnectorsGoTheFirstStays)
{
  Occ("A", "M1");
  Occ("B", "M1");
  Occ("C", "M1");
  Occ("OTHERMODEL", "M2");
  Occ("OTHERSIZE", "M1", 20);
  // These two equal each other but hang on MX, whose group belongs to P2, so a clean-up of P1
  // keeps both. B and C are the only deletions.
  Occ("OTHERPROJECT", "MX");
  Occ("OTHERPROJECT2", "MX");
  EXPECT_EQ(Clean(), 2);
  EXPECT_EQ(Left(), QStringList({"A", "OTHERMODEL", "OTHERPROJECT", "OTHERPROJECT2", "OTHERSIZE"}));
}

TEST_P(CleanupTest, OccurrencesWithConnectorsAreKept)
{
  struct Case {
    bool wireFirst, wireSecond;
    QStringList left;
  };
  // With only B wired, A goes although it comes first: one deletion, 2 - 1. With both wired the
  // count is 2 - 2 = 0.
  const Case cases[] = {{false, true, {"B"}}, {true, true, {"A", "B"}}, {true, false, {"A"}}};
  for (const Case &c : cases) {
    SqlDeleteAllRows(query, "dbObjectOcc");
    SqlDeleteAllRows(query, "dbConnectorOcc");
    Occ("A", "M1");
    Occ("B", "M1");
    if (c.wireFirst)
      Wire("KA", "A");
    if (c.wireSecond)
      Wire("KB", "B");
    EXPECT_EQ(Clean(), 2 - c.left.size());
    EXPECT_EQ(Left(), c.left);
  }
}

TEST_P(CleanupTest, AFailedCountNeverDeletes)
{
  Occ("A", "M1");
  Occ("B", "M1");
  // Without this table the connectors cannot be counted, and a failed count must not pass for "no
  // connectors".
  ASSERT_GE(SqlExecute(query, "DROP TABLE dbConnectorOcc"), 0);
  EXPECT_EQ(Clean(), 0);
  EXPECT_EQ(Left(), QStringList({"A", "B"}));
}

TEST_P(CleanupTest, MigrationStampsOnlyTheProjectsRowsWithoutCreationDate)
{
  ASSERT_TRUE(DbCreateObjectRow(query, "O1", "G1", "n", 1, "", "", "u", "m", 0));
  ASSERT_TRUE(DbCreateObjectRow(query, "O2", "G1", "n", 1, "", "", "ana", "pc", 0));
  ASSERT_TRUE(DbCreateObjectRow(query, "OX", "G2", "n", 1, "", "", "u", "m", 0));
  Occ("A", "M1");
  const QVariant null(QMetaType::fromType<QDateTime>());
  for (const auto &[table, idColumn, id] :
       {std::tuple{"dbObject", "ObjectID", "O1"}, std::tuple{"dbObject", "ObjectID", "OX"},
        std::tuple{"dbGroup", "GroupID", "G1"}, std::tuple{"dbModel", "ModelID", "M1"},
        std::tuple{"dbObjectOcc", "ObjectOccID", "A"}})
    ASSERT_EQ(SqlUpdateRows(query, table, {{"CreationDate", null}, {"CreationGUID", "old"}},
                            {QStringLiteral("%1 = ?").arg(idColumn), {id}}),
              1);
  // A fixed clock makes the stamped dates exact.
  SetClockSource([] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)); });
  // The whole text counts as one project ID, which no row has. The next call then finds four rows:
  // O1, G1, M1 and A.
  EXPECT_EQ(SqlMigrateCreationGuids(query, "P1' OR '1'='1"), 0);
  EXPECT_EQ(SqlMigrateCreationGuids(query, "P1"), 4);
  QVariantMap row = Row("dbObject", "ObjectID", "O1");
  EXPECT_EQ(row.value("CreationGUID").toString(), "O1");
  EXPECT_EQ(row.value("CreationUser").toString(), "System");
  EXPECT_EQ(row.value("LastChangeMachine").toString(), "System");
  EXPECT_EQ(row.value("CreationDate").toString(), "2025-01-02 03:04:05");
  EXPECT_EQ(row.value("LastChangeDate").toString(), "2025-01-02 03:04:05");
  EXPECT_EQ(Row("dbObjectOcc", "ObjectOccID", "A").value("CreationGUID").toString(), "A");
  EXPECT_EQ(Row("dbGroup", "GroupID", "G1").value("CreationGUID").toString(), "G1");
  EXPECT_EQ(Row("dbObject", "ObjectID", "O2").value("CreationUser").toString(), "ana");  // had a date
  EXPECT_EQ(Row("dbObject", "ObjectID", "OX").value("CreationGUID").toString(), "old");  // other project
}

}  // namespace
