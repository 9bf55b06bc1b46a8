/*
 * Exercises the helpers that look up, walk and delete models, whose rows form a tree through
 * ModelIDParent. The tests build small trees with Model, adjust links or dates by direct updates,
 * call one helper and then check its answer or the rows left behind. They run on both databases,
 * so expectations must not depend on the order in which a database returns siblings. Deletion gets
 * the closest look, because objects, occurrences and child models all point at the models being
 * removed.
 */
#include <gtest/gtest.h>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class TreesTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("modeltrees"); }

  // The parent "0" marks a model at the top of a tree. Only the id and parent have to be given;
  // group and type matter to the tests that filter or collect by them.
  void Model(const QString &id, const QString &parent, const QString &group = "G1", unsigned char type = 1)
  {
    ASSERT_TRUE(DbCreateModelRow(query, id, group, parent, "m", type, 1, "", "u", "m")) << id.toStdString();
  }
  void SetParent(const QString &model, const QString &parent)
  {
    ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelIDParent", parent}}, {"ModelID = ?", {model}}), 1);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, TreesTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(TreesTest, LookupsAnswerZeroWhenNothingMatches)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "G1", "g", "P1", "", "u", "m"));
  Model("M1", "0");
  ASSERT_TRUE(DbCreateObjectOccRow(query, "OC1", 1, "O1", "M1", 0, 0, 10, 10, 0, 0, 0, 0, "u", "m", 0, 0));
  // The database id is found through the model's group: M1 belongs to G1, and G1 was created under
  // P1.
  EXPECT_EQ(SqlGetModelDatabaseId(query, "M1"), "P1");
  EXPECT_EQ(SqlGetModelDatabaseId(query, "NOSUCH"), "0");
  EXPECT_EQ(SqlGetOccurrenceModelId(query, "OC1"), "M1");
  EXPECT_EQ(SqlGetOccurrenceModelId(query, "NOSUCH"), "0");
  // An empty id must be answered without running a query. The marker text would be replaced if the
  // helper set its own SQL.
  query.SetSql("untouched");
  EXPECT_EQ(SqlGetOccurrenceModelId(query, ""), "0");
  EXPECT_EQ(query.SqlText(), "untouched");
}

TEST_P(TreesTest, LatestModelOfTypeInANamedGroupByLastChange)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "GT", "_Templates", "P1", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "GO", "Other", "P1", "", "u", "m"));
  // NEW is created between two older models, so creation order alone can't give the right answer.
  // The two models with later dates fail on group or on type.
  Model("OLD", "0", "GT", 5);
  Model("NEW", "0", "GT", 5);
  Model("MID", "0", "GT", 5);
  Model("NEWEST_ELSEWHERE", "0", "GO", 5);
  Model("WRONG_TYPE", "0", "GT", 6);
  const QStringList ids{"OLD", "NEW", "MID", "NEWEST_ELSEWHERE", "WRONG_TYPE"};
  const QStringList dates{"2020-01-01 10:00:00", "2023-05-06 09:00:00", "2021-12-31 23:59:59",
                          "2025-01-01 00:00:00", "2026-01-01 00:00:00"};
  for (int i = 0; i < ids.size(); ++i)
    ASSERT_EQ(SqlUpdateRows(query, "dbModel",
                            {{"LastChangeDate", QDateTime::fromString(dates[i], "yyyy-MM-dd HH:mm:ss")}},
                            {"ModelID = ?", {ids[i]}}),
              1);
  QString id;
  EXPECT_TRUE(SqlFindLatestModelOfType(query, "P1", "_Templates", 5, id));
  EXPECT_EQ(id, "NEW");
  EXPECT_FALSE(SqlFindLatestModelOfType(query, "P1", "_Templates", 9, id));
  // A failed search also resets the output id, so the "NEW" from the call before doesn't linger.
  EXPECT_EQ(id, "0");
  // If the group name were pasted into the SQL, the OR in it would match the template group and a
  // model would be found.
  EXPECT_FALSE(SqlFindLatestModelOfType(query, "P1", "_Templates' OR '1'='1", 5, id));
}

TEST_P(TreesTest, SubModelsAreListedLevelByLevelPerBranch)
{
  Model("ROOT", "0");
  Model("A", "ROOT", "G1");
  Model("B", "ROOT", "G1");
  Model("A1", "A", "G2");
  Model("A1x", "A1", "G3");
  Model("B1", "B", "G2");
  QStringList groups, models;
  // An id without children leaves both lists empty; the starting model isn't listed for itself.
  SqlCollectSubModels(query, "LEAF", groups, models);
  EXPECT_TRUE(groups.isEmpty());
  EXPECT_TRUE(models.isEmpty());

  SqlCollectSubModels(query, "ROOT", groups, models);
  // Siblings come in the database's order; each branch is listed whole
  // after the level above it.
  const QStringList aFirst{"A", "B", "A1", "A1x", "B1"};
  const QStringList bFirst{"B", "A", "B1", "A1", "A1x"};
  EXPECT_TRUE(models == aFirst || models == bFirst) << models.join(",").toStdString();
  // The groups come out the same for either sibling order: A and B give G1, A1 and B1 give G2, and
  // A1x gives G3.
  EXPECT_EQ(groups, QStringList({"G1", "G2", "G3"}));  // G1 once though two children live there
}

TEST_P(TreesTest, AParentLoopEndsTheCollection)
{
  Model("X", "0");
  Model("Y", "X");
  Model("Z", "Y");
  // The loop is closed afterwards because Z does not exist yet when X is created. From X the walk
  // finds Y, Z and then X again as a child of Z; Y is already listed, so it ends there.
  SetParent("X", "Z");
  QStringList groups, models;
  SqlCollectSubModels(query, "X", groups, models);
  EXPECT_EQ(models, QStringList({"Y", "Z", "X"}));
}

TEST_P(TreesTest, DeletingModelsClearsEveryLinkToThem)
{
  Model("GONE", "0");
  Model("ALSO", "0");
  Model("SUB", "GONE");
  Model("KEEP", "0");
  ASSERT_TRUE(DbCreateObjectRow(query, "OD", "G1", "d", 1, "", "", "u", "m", 0));
  ASSERT_TRUE(DbCreateObjectRow(query, "OA", "G1", "a", 1, "", "", "u", "m", 0));
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDChild", "GONE"}}, {"ObjectID = ?", {"OD"}}), 1);
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDAlloc", "ALSO"}}, {"ObjectID = ?", {"OA"}}), 1);
  ASSERT_TRUE(DbCreateObjectOccRow(query, "OC1", 1, "OD", "GONE", 0, 0, 10, 10, 0, 0, 0, 0, "u", "m", 0, 0));
  ASSERT_TRUE(DbCreateObjectOccRow(query, "OC2", 1, "OD", "KEEP", 0, 0, 10, 10, 0, 0, 0, 0, "u", "m", 0, 0));

  // An id that matches no model doesn't make the deletion fail, and its apostrophe must not break
  // the statement.
  EXPECT_TRUE(SqlDeleteModels(query, {"GONE", "ALSO", "O'Brien"}));
  EXPECT_EQ(Count("dbModel", "ModelID IN (?, ?)", {"GONE", "ALSO"}), 0);
  EXPECT_TRUE(Row("dbObject", "ObjectID", "OD").value("ModelIDChild").isNull());
  EXPECT_TRUE(Row("dbObject", "ObjectID", "OA").value("ModelIDAlloc").isNull());
  EXPECT_TRUE(Row("dbModel", "ModelID", "SUB").value("ModelIDParent").isNull());
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {"GONE"}), 0);
  // OC2 shows the same object in another model, so it stays. Objects outlive the models they were
  // linked to: OD and OA lose the link, not their rows.
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {"KEEP"}), 1);
  EXPECT_EQ(Count("dbObject", "ObjectID IN (?, ?)", {"OD", "OA"}), 2);
}

TEST_P(TreesTest, AFailedDeletionLeavesNothingHalfDone)
{
  Model("GONE", "0");
  ASSERT_TRUE(DbCreateObjectOccRow(query, "OC1", 1, "OD", "GONE", 0, 0, 10, 10, 0, 0, 0, 0, "u", "m", 0, 0));
  // Make a later statement fail: rename the column the parent links use.
  ASSERT_TRUE(SqlExecute(query, "ALTER TABLE dbObject RENAME COLUMN ModelIDAlloc TO ModelIDAllocGone") >= 0);
  EXPECT_FALSE(SqlDeleteModels(query, {"GONE"}));
  // Both rows must survive, so whatever was deleted before the failing statement has to be rolled
  // back.
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {"GONE"}), 1);
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {"GONE"}), 1);
}

}  // namespace
