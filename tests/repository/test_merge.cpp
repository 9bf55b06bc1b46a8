/*
 * Checks the repository functions that repoint occurrences and connectors from one object to
 * another, plus the reuse, project search and deletion checks around them. Each test fills the
 * tables through the small fixture helpers, calls a function on the inherited query, and reads the
 * rows back to see what moved, what stayed and which definitions are gone. The tests are
 * parameterized, so every case runs once on SQLite and once on MariaDB and must give the same
 * result on both.
 */
#include <gtest/gtest.h>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class MergeTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("mergeobjects"); }

  // Name and group have defaults because most tests here select by id and type alone. A failed
  // ASSERT inside a helper leaves only the helper: the test is marked failed but goes on.
  void Object(const QString &id, unsigned char type, const QString &name = "n", const QString &group = "G1")
  {
    ASSERT_TRUE(DbCreateObjectRow(query, id, group, name, type, "", "", "u", "m", 0)) << id.toStdString();
  }
  // The default occurrence type 1 differs from the object types used here, so a test can tell
  // whether a replacement also rewrote ObjectOccType.
  void Occ(const QString &id, const QString &object, const QString &model, int x = 0, int y = 0,
           unsigned char occType = 1)
  {
    ASSERT_TRUE(DbCreateObjectOccRow(query, id, occType, object, model, x, y, 10, 10, 0, 0, 0, 0, "u", "m", 0, 0))
        << id.toStdString();
  }
  void Model(const QString &id, const QString &parent)
  {
    ASSERT_TRUE(DbCreateModelRow(query, id, "G1", parent, "m", 1, 1, "", "u", "m")) << id.toStdString();
  }
  // The object must exist first: the update has to hit exactly one row, otherwise the assertion
  // fails.
  void Link(const QString &object, const QString &column, const QString &model)
  {
    ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{column, model}}, {"ObjectID = ?", {object}}), 1);
  }
  QString OccObject(const QString &occ) { return Row("dbObjectOcc", "ObjectOccID", occ).value("ObjectID").toString(); }
  int OccType(const QString &occ) { return Row("dbObjectOcc", "ObjectOccID", occ).value("ObjectOccType").toInt(); }
  // Exactly one row counts as existing, so neither zero rows nor a duplicate passes.
  bool ObjectExists(const QString &id) { return Count("dbObject", "ObjectID = ?", {id}) == 1; }
};

INSTANTIATE_TEST_SUITE_P(Backends, MergeTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(MergeTest, ReplacingModelObjectsRepointsEveryMatchAndDropsOrphanedDefinitions)
{
  // T1 occurs only in COPY, while T2 occurs in COPY and ELSEWHERE, so replacing in COPY orphans T1
  // alone. ELSE has the right type but no occurrence, and OTHER has another type and must keep its
  // place.
  Object("NEW", 40);
  Object("T1", 40);
  Object("T2", 40);
  Object("ELSE", 40);
  Object("OTHER", 3);
  Occ("A", "T1", "COPY", 0, 0, 7);
  Occ("B", "T2", "COPY", 50, 0, 7);
  Occ("C", "OTHER", "COPY");
  Occ("D", "T2", "ELSEWHERE");
  // The two connectors put a replaced object once at the origin and once at the destiny end, so
  // both columns are exercised.
  ASSERT_TRUE(DbCreateConnectorRow(query, "K1", "G1", "k", 1, "T1", "OTHER", "u", "m"));
  ASSERT_TRUE(DbCreateConnectorRow(query, "K2", "G1", "k", 1, "OTHER", "T2", "u", "m"));

  EXPECT_TRUE(SqlReplaceModelObjects(query, "COPY", 40, "NEW"));
  EXPECT_EQ(OccObject("A"), "NEW");
  EXPECT_EQ(OccObject("B"), "NEW");
  // The occurrence was created with type 7 and takes over the type passed to the call, 40.
  EXPECT_EQ(OccType("A"), 40);
  EXPECT_EQ(OccObject("C"), "OTHER");
  EXPECT_FALSE(ObjectExists("T1"));
  EXPECT_TRUE(ObjectExists("T2"));  // still shown elsewhere
  EXPECT_EQ(Row("dbConnector", "ConnectorID", "K1").value("ObjectIDOrigin").toString(), "NEW");
  // K2 moves to NEW even though its old end, T2, survives.
  EXPECT_EQ(Row("dbConnector", "ConnectorID", "K2").value("ObjectIDDestiny").toString(), "NEW");
}

// COPY holds no object of type 40, so the call must take the occurrence of the type 131 object
// instead. The plain object of type 3 is neither the wanted type nor the fallback and stays.
TEST_P(MergeTest, ReplacingModelObjectsFallsBackToTemplateTypes)
{
  Object("NEW", 40);
  Object("TPL", 131);
  Object("PLAIN", 3);
  Occ("A", "TPL", "COPY");
  Occ("C", "PLAIN", "COPY");
  EXPECT_TRUE(SqlReplaceModelObjects(query, "COPY", 40, "NEW"));
  EXPECT_EQ(OccObject("A"), "NEW");
  EXPECT_EQ(OccType("A"), 40);
  EXPECT_EQ(OccObject("C"), "PLAIN");

  // With only a type 3 object in the model, both the direct match and the fallback come up empty:
  // the answer is false and the occurrence is untouched.
  Occ("E", "PLAIN", "BARE");
  EXPECT_FALSE(SqlReplaceModelObjects(query, "BARE", 40, "NEW"));
  EXPECT_EQ(OccObject("E"), "PLAIN");
}

TEST_P(MergeTest, TopLeftOccurrenceWinsByHeightThenLeftAndOnlyFiveAndTenSwap)
{
  // foundOccType is stored on both candidate occurrences, givenOccType is passed to the call, and
  // typeAfter is what the top occurrence must hold afterwards.
  struct Case {
    int foundOccType;
    int givenOccType;
    bool replaced;
    int typeAfter;
  };
  // Equal types match, and 5 and 10 stand in for each other in both directions; the occurrence
  // then takes the given type. With 5 stored and 7 given nothing matches, so the stored 5 remains.
  const Case cases[] = {{7, 7, true, 7}, {5, 10, true, 10}, {10, 5, true, 5}, {5, 7, false, 5}};
  int n = 0;
  for (const Case &c : cases) {
    // Each case gets its own model and id prefix (M1 to M4), so rows left by one case cannot
    // affect the next.
    const QString model = QStringLiteral("M%1").arg(++n);
    const QString first = model + "a", second = model + "b";
    Object(first, 40);
    Object(second, 40);
    Object(model + "note", 40);
    // TOP is higher (y 50 against 80) but further right (x 100 against 20), so picking by left
    // edge first would wrongly choose LOW.
    Occ(model + "TOP", first, model, 100, 50, c.foundOccType);
    Occ(model + "LOW", second, model, 20, 80, c.foundOccType);
    // At 0,0 this one would win on position, and its object has the wanted type 40; only its
    // occurrence type 94 keeps it out.
    Occ(model + "ANN", model + "note", model, 0, 0, 94);  // annotations never count
    Object(model + "NEW", 40);
    EXPECT_EQ(SqlReplaceTopLeftOccOfType(query, model, 40, c.givenOccType, model + "NEW"), c.replaced) << n;
    EXPECT_EQ(OccObject(model + "TOP"), c.replaced ? model + "NEW" : first) << n;
    EXPECT_EQ(OccType(model + "TOP"), c.typeAfter) << n;
    EXPECT_EQ(OccObject(model + "LOW"), second) << n;
    EXPECT_EQ(OccObject(model + "ANN"), model + "note") << n;
    // TOP is the only occurrence of the first object, so a successful replacement orphans that
    // definition and it must be deleted. When nothing is replaced it stays.
    EXPECT_EQ(ObjectExists(first), !c.replaced) << n;
  }
  EXPECT_FALSE(SqlReplaceTopLeftOccOfType(query, "EMPTY", 40, 7, "X"));
}

TEST_P(MergeTest, MergeMovesEverythingToTheTarget)
{
  Object("TGT", 40);
  Object("SRC", 40);
  Object("OTHER", 40);
  // The occurrences lie in two models because a merge, unlike the replacement above, is not
  // limited to one model.
  Occ("A", "SRC", "M1");
  Occ("B", "SRC", "M2");
  ASSERT_TRUE(DbCreateConnectorRow(query, "K1", "G1", "k", 1, "SRC", "OTHER", "u", "m"));
  ASSERT_TRUE(DbCreateConnectorRow(query, "K2", "G1", "k", 1, "OTHER", "SRC", "u", "m"));
  EXPECT_TRUE(SqlMergeObjectInto(query, "TGT", "SRC"));
  EXPECT_EQ(OccObject("A"), "TGT");
  EXPECT_EQ(OccObject("B"), "TGT");
  EXPECT_EQ(Row("dbConnector", "ConnectorID", "K1").value("ObjectIDOrigin").toString(), "TGT");
  EXPECT_EQ(Row("dbConnector", "ConnectorID", "K2").value("ObjectIDDestiny").toString(), "TGT");
  EXPECT_FALSE(ObjectExists("SRC"));
  EXPECT_TRUE(SqlMergeObjectInto(query, "TGT", "NOSUCH"));  // nothing to move
}

// A merge is refused when the source has a child model or an allocated model, when source and
// target are the same object, and when the target does not exist. A missing source, by contrast,
// counts as success in the test above.
TEST_P(MergeTest, MergeIsRefusedWithoutChangingAnything)
{
  Object("TGT", 40);
  Object("DETAIL", 40);
  Object("ALLOC", 40);
  Object("SELF", 40);
  Link("DETAIL", "ModelIDChild", "MD");
  Link("ALLOC", "ModelIDAlloc", "MA");
  Occ("A", "DETAIL", "M1");
  Occ("B", "ALLOC", "M1");
  Occ("C", "SELF", "M1");
  struct Case {
    const char *target;
    const char *source;
  };
  for (const Case &c : {Case{"TGT", "DETAIL"}, Case{"TGT", "ALLOC"}, Case{"SELF", "SELF"}, Case{"GONE", "SELF"}}) {
    EXPECT_FALSE(SqlMergeObjectInto(query, c.target, c.source)) << c.target << " <- " << c.source;
    EXPECT_TRUE(ObjectExists(c.source)) << c.source;
  }
  // The source definitions surviving is not enough: these checks catch a refusal that comes after
  // occurrences were already moved.
  EXPECT_EQ(OccObject("A"), "DETAIL");
  EXPECT_EQ(OccObject("B"), "ALLOC");
  EXPECT_EQ(OccObject("C"), "SELF");
}

// The answer is true from the second counted occurrence on. TWOSAME has two in one model and is
// reused, so occurrences are counted and not distinct models. OWNDETAIL also has two, but the one
// in its own child model MD is left out, which leaves one.
TEST_P(MergeTest, ReuseCountsOccurrencesOutsideTheObjectsOwnModels)
{
  Object("ONE", 40);
  Occ("1a", "ONE", "M1");
  Object("THREE", 40);
  Occ("3a", "THREE", "M1");
  Occ("3b", "THREE", "M2");
  Occ("3c", "THREE", "M3");
  Object("TWOSAME", 40);
  Occ("2a", "TWOSAME", "M1");
  Occ("2b", "TWOSAME", "M1");
  Object("OWNDETAIL", 40);
  Link("OWNDETAIL", "ModelIDChild", "MD");
  Occ("da", "OWNDETAIL", "M1");
  Occ("db", "OWNDETAIL", "MD");
  EXPECT_FALSE(SqlIsObjectReused(query, "ONE"));
  EXPECT_TRUE(SqlIsObjectReused(query, "THREE"));
  EXPECT_TRUE(SqlIsObjectReused(query, "TWOSAME"));
  EXPECT_FALSE(SqlIsObjectReused(query, "OWNDETAIL"));
  EXPECT_FALSE(SqlIsObjectReused(query, "NOSUCH"));
}

TEST_P(MergeTest, FindingInAProjectComparesKeys)
{
  ASSERT_TRUE(DbCreateGroupRow(query, "G1", "g", "P1", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G2", "g", "P2", "", "u", "m"));
  // The stored name has accents, capitals and a double space, while the search text has none of
  // these; both must still compare equal.
  Object("O1", 40, QString::fromUtf8("Aprovação  do Pedido"), "G1");
  Object("O2", 40, "O'Brien's order", "G1");
  Object("O3", 41, "Other type", "G1");
  Object("O4", 40, "Far away", "G2");
  EXPECT_EQ(SqlFindObjectInProject(query, "P1", 40, "aprovacao do pedido"), "O1");
  EXPECT_EQ(SqlFindObjectInProject(query, "P1", 40, "O'Brien's order"), "O2");
  // O3 fails on the type and O4 on the project, since its group G2 belongs to P2. A miss is
  // answered with the text "0", not an empty id.
  EXPECT_EQ(SqlFindObjectInProject(query, "P1", 40, "Other type"), "0");
  EXPECT_EQ(SqlFindObjectInProject(query, "P1", 40, "Far away"), "0");
  // The project id must be handled as a value. Pasted into the statement, its OR would match every
  // project and find O4.
  EXPECT_EQ(SqlFindObjectInProject(query, "P1' OR '1'='1", 40, "Far away"), "0");
}

TEST_P(MergeTest, OccurrenceDeletionHasThreeAnswers)
{
  Model("PARENT", "0");
  Model("CHILD", "PARENT");
  Model("ELSEWHERE", "0");
  Object("OBJ", 40);
  Occ("A", "OBJ", "PARENT");
  // Neither of the last two arguments names a model row created here, so even the only occurrence
  // may be deleted.
  EXPECT_EQ(SqlCanDeleteObjectOcc(query, "PARENT", "OBJ", "xxZORVxx", ""), SqlOccDeleteCheck::Allowed);
  // CHILD hangs below PARENT and A is the only occurrence of OBJ there, so deleting it is refused,
  // whichever of the last two arguments carries the child id.
  EXPECT_EQ(SqlCanDeleteObjectOcc(query, "PARENT", "OBJ", "CHILD", ""), SqlOccDeleteCheck::Refused);
  EXPECT_EQ(SqlCanDeleteObjectOcc(query, "PARENT", "OBJ", "", "CHILD"), SqlOccDeleteCheck::Refused);
  EXPECT_EQ(SqlCanDeleteObjectOcc(query, "ELSEWHERE", "OBJ", "CHILD", ""), SqlOccDeleteCheck::Allowed);
  Occ("B", "OBJ", "PARENT");
  // With a second occurrence in PARENT, one remains after the deletion, so the child model no
  // longer blocks it.
  EXPECT_EQ(SqlCanDeleteObjectOcc(query, "PARENT", "OBJ", "CHILD", ""), SqlOccDeleteCheck::Allowed);
  // B is removed as well, which brings back the situation that was refused above. The parent can
  // now not be read, and the answer must be Failed, not Allowed.
  SqlExecute(query, "DROP TABLE dbModel");
  SqlDeleteRows(query, "dbObjectOcc", {"ObjectOccID = ?", {"B"}});
  EXPECT_EQ(SqlCanDeleteObjectOcc(query, "PARENT", "OBJ", "CHILD", ""), SqlOccDeleteCheck::Failed);
}

}  // namespace
