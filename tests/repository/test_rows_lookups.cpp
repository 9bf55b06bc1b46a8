/*
 * Checks the read-only lookups on objects, occurrences and models, and the searches by name that
 * decide whether an existing object can be used again. Each test writes a few rows and then asks
 * for values that exist, values that are missing and, in places, values through a query without a
 * connection. Missing rows give a fixed neutral answer such as 0, "0", an empty text or "...". The
 * name searches take the name by reference and replace it with the stored spelling when they find
 * a match.
 */
#include <gtest/gtest.h>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class LookupRowsTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("rowslookups"); }

  void Object(const QString &id, const QString &group, const QString &name, unsigned char type)
  {
    ASSERT_TRUE(DbCreateObjectRow(query, id, group, name, type, "", "", "u", "m", 0)) << id.toStdString();
  }
  // Types get a description only where a test inserts one, so a type without a row here shows the
  // lookup's fallback.
  void ObjectType(int code, const QString &description)
  {
    ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", code}, {"Description", description}}), 1);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, LookupRowsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(LookupRowsTest, ObjectAndOccurrenceFacts)
{
  ObjectType(200, "Pool");
  Object("O1", "G1", "A", 200);
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDAlloc", "M9"}}, {"ObjectID = ?", {"O1"}}), 1);
  Object("O2", "G1", "B", 7);
  // The occurrence type 201 differs on purpose from the object's type 200. The lookups by
  // occurrence below must answer 200 and "Pool", so they have to go through the definition.
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S1", 201, "O1", "M1", 0, 0, 1, 1, 0, 0, 0, 0, "u", "m", 0, 0));
  EXPECT_EQ(SqlGetObjectType(query, "O1"), 200);
  EXPECT_EQ(SqlGetObjectType(query, "none"), 0);
  EXPECT_EQ(SqlGetOccObjectType(query, "S1"), 200);
  EXPECT_EQ(SqlGetOccObjectType(query, "none"), 0);
  EXPECT_EQ(SqlGetObjectAllocModelId(query, "O1"), "M9");
  // O2 was never given an allocated model; the answer is an empty text.
  EXPECT_EQ(SqlGetObjectAllocModelId(query, "O2"), "");
  EXPECT_EQ(SqlGetOccObjectTypeName(query, "S1"), "Pool");
  EXPECT_EQ(SqlGetOccObjectTypeName(query, "none"), "");
  EXPECT_EQ(SqlGetObjectTypeDescription(query, 200), "Pool");
  EXPECT_EQ(SqlGetObjectTypeDescription(query, 7), "");
  EXPECT_TRUE(SqlObjectOccursInModel(query, "M1", "O1"));
  EXPECT_FALSE(SqlObjectOccursInModel(query, "M2", "O1"));
  kAdoQuery closed;
  // A failed read gives the same answer as a missing row, so callers can't tell the two apart from
  // the result.
  EXPECT_EQ(SqlGetObjectType(closed, "O1"), 0);
  EXPECT_FALSE(SqlObjectOccursInModel(closed, "M1", "O1"));
}

TEST_P(LookupRowsTest, LatestOccurrenceTypeSkipsUntypedOccurrences)
{
  Object("O1", "G1", "A", 12);
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S1", 30, "O1", "M1", 0, 0, 1, 1, 0, 0, 0, 0, "u", "m", 0, 0));
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S2", 31, "O1", "M1", 0, 0, 1, 1, 0, 0, 0, 0, "u", "m", 0, 0));
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S3", 32, "O1", "M1", 0, 0, 1, 1, 0, 0, 0, 0, "u", "m", 0, 0));
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S4", 33, "O1", "M2", 0, 0, 1, 1, 0, 0, 0, 0, "u", "m", 0, 0));
  // S3 gets a later date than S2 but loses its type. An untyped occurrence must be passed over, so
  // the answer is S2's 31 and not 0. S4, with type 33, lies in another model and must not count.
  ASSERT_EQ(SqlUpdateRows(query, "dbObjectOcc", {{"LastChangeDate", "2025-01-01 00:00:00"}}, {"ObjectOccID = ?", {"S2"}}), 1);
  ASSERT_EQ(SqlUpdateRows(query, "dbObjectOcc", {{"LastChangeDate", "2026-01-01 00:00:00"}, {"ObjectOccType", QVariant()}},
                          {"ObjectOccID = ?", {"S3"}}), 1);
  EXPECT_EQ(SqlGetLatestObjectOccType(query, "M1", "O1"), 31);
  // With all three occurrences in M1 untyped, the object's own type 12 is the answer. The same
  // holds for M3, where the object does not occur, and only an unknown object gives 0.
  ASSERT_EQ(SqlUpdateRows(query, "dbObjectOcc", {{"ObjectOccType", QVariant()}}, {"ModelID = ?", {"M1"}}), 3);
  EXPECT_EQ(SqlGetLatestObjectOccType(query, "M1", "O1"), 12);
  EXPECT_EQ(SqlGetLatestObjectOccType(query, "M3", "O1"), 12);
  EXPECT_EQ(SqlGetLatestObjectOccType(query, "M1", "none"), 0);
}

TEST_P(LookupRowsTest, ProjectObjectByNameHonoursTypeProjectAndExcludedName)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "G1", "g", "P1", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G2", "g", "P2", "", "u", "m"));
  // O1 and O2 differ only in case and hyphens, so both match the search text. O3 has the right
  // name in another project, O4 has it under another type, and O5 has a name of points only.
  Object("O1", "G1", "Order to Cash", 5);
  Object("O2", "G1", "ORDER-TO-CASH", 5);
  Object("O3", "G2", "Order to Cash", 5);
  Object("O4", "G1", "Order to Cash", 6);
  Object("O5", "G1", "..", 5);
  QString name = "order to cash";
  // The excluded name is compared as written: it removes O1 but not O2, whose spelling differs.
  // The caller's name then takes O2's spelling.
  EXPECT_EQ(SqlFindProjectObjectByName(query, "P1", 5, "Order to Cash", name), "O2");
  EXPECT_EQ(name, "ORDER-TO-CASH");
  name = "order to cash";
  EXPECT_EQ(SqlListProjectObjectsOfType(query, "P1", 6, name, "x"), "O4");
  name = "Other";
  // Without a match the result is this fixed text and the caller's name is left alone.
  EXPECT_EQ(SqlFindProjectObjectByName(query, "P1", 5, "", name), "ZORV EMPTY STRRING");
  EXPECT_EQ(name, "Other");
  // An empty name must not match O5, even though that name has no letters or digits.
  name = "";
  EXPECT_EQ(SqlFindProjectObjectByName(query, "P1", 5, "x", name), "ZORV EMPTY STRRING");
}

TEST_P(LookupRowsTest, ModelFacts)
{
  ASSERT_EQ(SqlInsertRow(query, "dbModelType", {{"ModelType", 3}, {"Description", "EPC"}}), 1);
  ASSERT_TRUE(DbCreateModelRow(query, "M1", "G1", "0", "Vendas", 3, 2, "", "u", "m"));
  // Type 99 has no row in dbModelType, so its description falls back to "...", the same answer as
  // for a model that does not exist.
  ASSERT_TRUE(DbCreateModelRow(query, "M2", "G1", "0", "Sem tipo", 99, 1, "", "u", "m"));
  // The value 7 shows that the flag counts as set for a number other than 1.
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"FlagOpen", 7}}, {"ModelID = ?", {"M2"}}), 1);
  EXPECT_TRUE(SqlModelExists(query, "M1"));
  EXPECT_FALSE(SqlModelExists(query, "none"));
  EXPECT_EQ(SqlGetModelName(query, "M1"), "Vendas");
  EXPECT_EQ(SqlGetModelType(query, "M1"), 3);
  EXPECT_EQ(SqlReadModelType(query, "M2"), 99);
  EXPECT_EQ(SqlGetModelTypeDescription(query, "M1"), "EPC");
  EXPECT_EQ(SqlGetModelTypeDescription(query, "M2"), "...");
  EXPECT_EQ(SqlGetModelLevel(query, "M1"), 2);
  EXPECT_FALSE(SqlGetModelFlagOpen(query, "M1"));
  EXPECT_TRUE(SqlGetModelFlagOpen(query, "M2"));
  EXPECT_EQ(SqlGetModelName(query, "none"), "");
  EXPECT_EQ(SqlGetModelType(query, "none"), 0);
  EXPECT_EQ(SqlGetModelLevel(query, "none"), 0);
  EXPECT_EQ(SqlGetModelTypeDescription(query, "none"), "...");
  EXPECT_FALSE(SqlGetModelFlagOpen(query, "none"));
}

TEST_P(LookupRowsTest, ReusableObjects)
{
  Object("O1", "G1", "Order to Cash", 5);
  Object("O2", "G1", QString::fromUtf8("Aprovação"), 5);
  Object("E1", "G1", "Pedido recebido", 13);
  Object("O3", "G2", "Outro", 5);
  Object("O4", "G1", "Outro", 6);
  Object("O5", "G1", "--", 5);
  // typed goes in by reference, id is the expected answer ("0" for none), and nameAfter is what
  // the variable must hold afterwards: the stored spelling on a match, the typed text otherwise.
  struct Case {
    const char *typed;
    unsigned char type;
    const char *id;
    const char *nameAfter;
  };
  // "order-to-cash" finds "Order to Cash" and "APROVACAO" finds the accented name, so case,
  // hyphens and accents do not count. The blank text must not match O5, whose name is only
  // hyphens.
  const Case cases[] = {
      {"order-to-cash", 5, "O1", "Order to Cash"},
      {"APROVACAO", 5, "O2", "Aprovação"},
      {"Pedido recebido", 13, "0", "Pedido recebido"},  // events are never reused
      {"Outro", 5, "0", "Outro"},                      // other group, other type
      {"", 5, "0", ""},                                // an empty name reuses nothing
      {"  ", 5, "0", "  "},
  };
  for (const Case &c : cases) {
    QString name = QString::fromUtf8(c.typed);
    EXPECT_EQ(SqlFindReusableObject(query, "G1", c.type, name), c.id) << c.typed;
    EXPECT_EQ(name, QString::fromUtf8(c.nameAfter)) << c.typed;
  }
  QString name = "Pedido recebido";
  // The plain group search does find E1, so the "0" for the same name above comes from the rule on
  // types and not from a missing row.
  EXPECT_EQ(SqlFindObjectInGroup(query, "G1", 13, name), "E1");
  for (unsigned char type : {11, 13, 15, 90, 91, 92})
    EXPECT_TRUE(ObjectTypeIsNeverReused(type));
  EXPECT_FALSE(ObjectTypeIsNeverReused(12));
  kAdoQuery closed;
  name = "Outro";
  // O4 has this name, group and type, so "0" here can only come from the failed read.
  EXPECT_EQ(SqlFindObjectInGroup(closed, "G1", 6, name), "0");
}

}  // namespace
