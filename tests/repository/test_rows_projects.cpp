/*
 * Writes project, group and model rows on both backends and reads them back, directly or through
 * the name and id lookups. The tests settle what becomes NULL, what stays an empty text and what a
 * lookup answers when it finds nothing. Group names are compared in two ways: exactly by
 * SqlGroupNameEquals, and loosely by SqlFindProjectGroupByName, which also rewrites the caller's
 * name to the stored spelling.
 */
#include <gtest/gtest.h>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class ProjectRowsTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("rowsprojects"); }
};

INSTANTIATE_TEST_SUITE_P(Backends, ProjectRowsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ProjectRowsTest, ProjectRowHoldsItsValuesAndOneStamp)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "P1", "Vendas", "", "ana", "pc-01"));
  const QVariantMap row = Row("dbDatabase", "DatabaseID", "P1");
  EXPECT_EQ(row.value("Name").toString(), "Vendas");
  EXPECT_TRUE(row.value("Description").isNull());
  for (const char *option : {"Option01", "Option02", "Option03", "Option04", "Option05"})
    EXPECT_EQ(row.value(option).toInt(), 1) << option;
  ExpectAudit(row, "P1", "ana", "pc-01");

  // An empty name or user is stored as an empty text, in contrast to an empty description, which
  // became NULL for P1.
  ASSERT_TRUE(DbCreateDatabaseRow(query, "P2", "", "texto", "", ""));
  const QVariantMap second = Row("dbDatabase", "DatabaseID", "P2");
  EXPECT_FALSE(second.value("Name").isNull());
  EXPECT_EQ(second.value("Name").toString(), "");
  EXPECT_EQ(second.value("Description").toString(), "texto");
  EXPECT_FALSE(second.value("CreationUser").isNull());
}

TEST_P(ProjectRowsTest, GroupRowIsAtLevelOneWithoutParent)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "G1", "Compras", "P1", "", "ana", "pc"));
  const QVariantMap row = Row("dbGroup", "GroupID", "G1");
  EXPECT_EQ(row.value("DatabaseID").toString(), "P1");
  EXPECT_EQ(row.value("Name").toString(), "Compras");
  EXPECT_EQ(row.value("GroupLevel").toInt(), 1);
  EXPECT_TRUE(row.value("GroupIDParent").isNull());
  EXPECT_TRUE(row.value("Description").isNull());
  ExpectAudit(row, "G1", "ana", "pc");
}

TEST_P(ProjectRowsTest, ModelParentZeroIsNullAndEmptyParentIsEmptyText)
{
  // "0" is the mark for no parent and is stored as NULL, while an empty parent is stored as it is.
  // The level is not checked against the parent: M2 keeps its -3.
  ASSERT_TRUE(DbCreateModelRow(query, "M1", "G1", "0", "Top", 200, 1, "", "ana", "pc"));
  ASSERT_TRUE(DbCreateModelRow(query, "M2", "G1", "", "Odd", 5, -3, "d", "ana", "pc"));
  ASSERT_TRUE(DbCreateModelRow(query, "M3", "G1", "M1", "Sub", 5, 2, "", "ana", "pc"));
  const QVariantMap top = Row("dbModel", "ModelID", "M1");
  EXPECT_TRUE(top.value("ModelIDParent").isNull());
  EXPECT_EQ(top.value("ModelType").toInt(), 200);
  EXPECT_EQ(top.value("ModelLevel").toInt(), 1);
  EXPECT_EQ(top.value("Width").toInt(), 32000);
  EXPECT_EQ(top.value("Height").toInt(), 32000);
  EXPECT_EQ(top.value("FlagOpen").toInt(), 0);
  EXPECT_TRUE(top.value("Description").isNull());
  ExpectAudit(top, "M1", "ana", "pc");
  const QVariantMap odd = Row("dbModel", "ModelID", "M2");
  EXPECT_FALSE(odd.value("ModelIDParent").isNull());
  EXPECT_EQ(odd.value("ModelIDParent").toString(), "");
  EXPECT_EQ(odd.value("ModelLevel").toInt(), -3);

  // A top model and an id that does not exist both give an empty text, so a caller cannot tell
  // them apart by the answer.
  EXPECT_EQ(SqlGetParentModelId(query, "M1"), "");
  EXPECT_EQ(SqlGetParentModelId(query, "M3"), "M1");
  EXPECT_EQ(SqlGetParentModelId(query, "nope"), "");
  EXPECT_EQ(SqlGetModelGroupId(query, "M3"), "G1");
  EXPECT_EQ(SqlGetModelGroupId(query, "nope"), "");
}

TEST_P(ProjectRowsTest, ADuplicateIdWritesNothingAndIsFalse)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "G1", "A", "P1", "", "u", "m"));
  EXPECT_FALSE(DbCreateGroupRow(query, "G1", "B", "P1", "", "u", "m"));
  EXPECT_EQ(SqlGetGroupName(query, "G1"), "A");
  kAdoQuery closed;
  EXPECT_FALSE(DbCreateDatabaseRow(closed, "P9", "x", "", "u", "m"));
}

TEST_P(ProjectRowsTest, AwkwardNamesAreStoredAndFoundExactly)
{
  int n = 0;
  for (const QString &name : rowstest::AwkwardNames()) {
    const QString id = QStringLiteral("P%1").arg(++n);
    const QString gid = QStringLiteral("G%1").arg(n);
    // The name goes into the user and machine columns as well, so its characters pass through
    // those arguments too.
    ASSERT_TRUE(DbCreateDatabaseRow(query, id, name, name, name, name)) << name.toStdString();
    ASSERT_TRUE(DbCreateGroupRow(query, gid, name, id, name, "u", "m"));
    EXPECT_EQ(SqlGetDatabaseName(query, id), name);
    EXPECT_EQ(SqlGetProjectIdByName(query, name), id);
    EXPECT_EQ(SqlGetGroupName(query, gid), name);
    EXPECT_TRUE(SqlGroupNameEquals(query, gid, name));
    // The upper-cased copy has to find the group all the same and is then replaced by the stored
    // spelling. Each name has a project of its own, so the search sees a single group.
    QString typed = name.toUpper();
    EXPECT_EQ(SqlFindProjectGroupByName(query, id, typed), gid);
    EXPECT_EQ(typed, name);
    EXPECT_EQ(Row("dbDatabase", "DatabaseID", id).value("Description").toString(), name);
  }
  EXPECT_EQ(Count("dbObject", "1 = ?", {1}), 0);
}

TEST_P(ProjectRowsTest, GroupNameLookups)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "G1", QString::fromUtf8("Aprovação  de   Crédito"), "P1", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G2", "Vendas", "P1", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G3", "Vendas", "P2", "", "u", "m"));
  // Once the loose comparison ignores punctuation nothing is left of this name, which makes it the
  // one an empty search text could hit by mistake.
  ASSERT_TRUE(DbCreateGroupRow(query, "G4", "---", "P1", "", "u", "m"));

  EXPECT_TRUE(SqlGroupNameEquals(query, "G2", "Vendas"));
  EXPECT_FALSE(SqlGroupNameEquals(query, "G2", "vendas"));
  // A missing group reads as an empty name, hence it equals "" but not "x".
  EXPECT_TRUE(SqlGroupNameEquals(query, "missing", ""));
  EXPECT_FALSE(SqlGroupNameEquals(query, "missing", "x"));

  QString name = "aprovacao de-credito";
  // Case, accents and runs of blanks do not count, and the hyphen matches a blank, so this text
  // finds G1 with its two and three blanks in a row.
  EXPECT_EQ(SqlFindProjectGroupByName(query, "P1", name), "G1");
  EXPECT_EQ(name, QString::fromUtf8("Aprovação  de   Crédito"));
  name = "VENDAS";
  EXPECT_EQ(SqlFindProjectGroupByName(query, "P2", name), "G3");
  name = "Compras";
  // This text, spelled just so, is the answer for not found; the caller's name is then left
  // untouched.
  EXPECT_EQ(SqlFindProjectGroupByName(query, "P1", name), "ZORV EMPTY STRRING");
  EXPECT_EQ(name, "Compras");
  // An empty name does not stand for "---".
  name = "";
  EXPECT_EQ(SqlFindProjectGroupByName(query, "P1", name), "ZORV EMPTY STRRING");
  EXPECT_EQ(name, "");
}

}  // namespace
