/*
 * Exercises object, occurrence and connector rows on both backends: stored values and NULL rules,
 * generated ids, placement on a model, counting, deleting, and moving an occurrence from one
 * object to another. The first fixture supplies short helpers for inserting rows. The second
 * builds on it with a small graph of four objects in two models, because a move treats a connector
 * differently when another model shows it too. An occurrence can name an object that has no row of
 * its own, which keeps several tests short.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class ObjectRowsTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("rowsobjects"); }

  // The ASSERT in this void helper ends only the helper; the calling test goes on after a failed
  // insert.
  void Object(const QString &id, const QString &group, const QString &name, unsigned char type)
  {
    ASSERT_TRUE(DbCreateObjectRow(query, id, group, name, type, "", "", "u", "m", 0)) << id.toStdString();
  }
  void Occ(const QString &id, const QString &object, const QString &model, int x = 0, int y = 0, int w = 10,
           int h = 10)
  {
    ASSERT_TRUE(DbCreateObjectOccRow(query, id, 1, object, model, x, y, w, h, 0, 0, 0, 0, "u", "m", 0, 0))
        << id.toStdString();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ObjectRowsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ObjectRowsTest, ObjectRowsKeepCodesAndTheirNullRules)
{
  // 200 does not fit a signed char and would come back as -56, so the type has to be written as
  // unsigned. The empty name stays an empty text, while an empty identifier or description becomes
  // NULL.
  ASSERT_TRUE(DbCreateObjectRow(query, "O1", "G1", "", 200, "", "", "ana", "pc", -1));
  QVariantMap row = Row("dbObject", "ObjectID", "O1");
  EXPECT_EQ(row.value("ObjectType").toInt(), 200);
  EXPECT_EQ(row.value("NamePosition").toInt(), -1);
  EXPECT_FALSE(row.value("Name").isNull());
  EXPECT_TRUE(row.value("Identifier").isNull());
  EXPECT_TRUE(row.value("Description").isNull());
  EXPECT_EQ(row.value("FlagOpen").toInt(), 0);
  ExpectAudit(row, "O1", "ana", "pc");

  ASSERT_TRUE(DbCreateObjectRow(query, "O2", "G1", "n", 1, "ID-7", "desc", "ana", "pc", 3));
  row = Row("dbObject", "ObjectID", "O2");
  EXPECT_EQ(row.value("Identifier").toString(), "ID-7");
  EXPECT_EQ(row.value("Description").toString(), "desc");

  // Here -1 stands for no status and is written as NULL, whereas the 0 given to O4 below is a real
  // status. Type 300 shows that this variant is not limited to one byte.
  ASSERT_TRUE(DbCreateObjectRowAllColumns(query, "O3", "G1", "n", "", "", -1, 300, -5, -128, "ana", "pc"));
  row = Row("dbObject", "ObjectID", "O3");
  EXPECT_TRUE(row.value("Status").isNull());
  EXPECT_TRUE(row.value("Identifier").isNull());
  EXPECT_TRUE(row.value("Description").isNull());
  EXPECT_EQ(row.value("ObjectType").toInt(), 300);
  EXPECT_EQ(row.value("Subtype").toInt(), -5);
  EXPECT_EQ(row.value("NamePosition").toInt(), -128);
  ExpectAudit(row, "O3", "ana", "pc");
  ASSERT_TRUE(DbCreateObjectRowAllColumns(query, "O4", "G1", "n", "d", "i", 0, 1, 0, 0, "ana", "pc"));
  EXPECT_EQ(Row("dbObject", "ObjectID", "O4").value("Status").toInt(), 0);
  EXPECT_FALSE(Row("dbObject", "ObjectID", "O4").value("Status").isNull());

  // Both variants answer false for a taken id, and O1 keeps its first, empty name.
  EXPECT_FALSE(DbCreateObjectRow(query, "O1", "G1", "again", 1, "", "", "u", "m", 0));
  EXPECT_FALSE(DbCreateObjectRowAllColumns(query, "O1", "G1", "again", "", "", 0, 1, 0, 0, "u", "m"));
  EXPECT_EQ(Row("dbObject", "ObjectID", "O1").value("Name").toString(), "");
}

TEST_P(ObjectRowsTest, OccurrenceRowsAndTheGeneratedId)
{
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S1", 240, "O1", "M1", 10, 20, 160, 96, 30, 0xABCDEF, 536870911, 255,
                                   "ana", "pc", 7, 1));
  QVariantMap row = Row("dbObjectOcc", "ObjectOccID", "S1");
  EXPECT_EQ(row.value("ObjectOccType").toInt(), 240);
  EXPECT_EQ(row.value("PositionX").toInt(), 10);
  EXPECT_EQ(row.value("SizeLane").toInt(), 30);
  EXPECT_EQ(row.value("Color").toInt(), 0xABCDEF);
  EXPECT_EQ(row.value("ColorLaneHead").toInt(), 536870911);
  EXPECT_EQ(row.value("BorderColor").toInt(), 255);
  EXPECT_EQ(row.value("ZOrder").toInt(), 7);
  EXPECT_EQ(row.value("FlagHideName").toInt(), 1);
  ExpectAudit(row, "S1", "ana", "pc");
  EXPECT_FALSE(DbCreateObjectOccRow(query, "S1", 1, "O1", "M1", 0, 0, 1, 1, 0, 0, 0, 0, "u", "m", 0, 0));

  QString id;
  // The two type arguments differ, 200 and 201, so the row shows that the second becomes
  // ObjectOccType. ColorLaneHead and FlagHideName are left NULL rather than 0.
  ASSERT_TRUE(DbCreateObjectOccRowAutoId(query, "O1", 200, 201, QSize(160, 96), 5, 6, "M2", "ana", "pc", false,
                                         3, &id));
  EXPECT_TRUE(QRegularExpression("^S\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                  .match(id)
                  .hasMatch())
      << id.toStdString();
  row = Row("dbObjectOcc", "ObjectOccID", id);
  EXPECT_EQ(row.value("PositionX").toInt(), 512);
  EXPECT_EQ(row.value("PositionY").toInt(), 128);
  EXPECT_EQ(row.value("SizeX").toInt(), 160);
  EXPECT_EQ(row.value("SizeY").toInt(), 96);
  EXPECT_EQ(row.value("SizeLane").toInt(), 0);
  EXPECT_EQ(row.value("ObjectOccType").toInt(), 201);
  EXPECT_EQ(row.value("ZOrder").toInt(), 3);
  EXPECT_TRUE(row.value("ColorLaneHead").isNull());
  EXPECT_TRUE(row.value("FlagHideName").isNull());
  ExpectAudit(row, id, "ana", "pc");

  QString placed;
  // With the flag true the given 0, 0 is replaced by a searched position; M3 is empty, so x is 36
  // as in the first case of FreeSpotSearch.
  ASSERT_TRUE(DbCreateObjectOccRowAutoId(query, "O1", 1, 1, QSize(160, 96), 0, 0, "M3", "u", "m", true, 0, &placed));
  EXPECT_EQ(Row("dbObjectOcc", "ObjectOccID", placed).value("PositionX").toInt(), 36);
}

// (36, 36) is the answer both for a model with no occurrences and for one with no room. A hit at
// the first scanned point gives (35, 35), so the two can be told apart.
TEST_P(ObjectRowsTest, FreeSpotSearch)
{
  struct Box { int x, y, w, h; };
  struct Case {
    const char *what;
    std::vector<Box> boxes;
    QSize size;
    QPoint expected;
  };
  // The expected points fit a scan from (35, 35) that moves by half the size, x before y. For
  // width 160 the steps are 80: at 35 the right edge reaches 195 and only touches the box, which
  // already counts as a clash; 115, 195 and 275 overlap the box, which ends at 295, so 355 is the
  // first free x. A half of 0 keeps its coordinate: width 0 stays at x 35 and goes down by 50 to y
  // 85.
  const Case cases[] = {
      {"empty model", {}, QSize(160, 96), QPoint(36, 36)},
      {"far away", {{400, 400, 100, 60}}, QSize(160, 96), QPoint(35, 35)},
      {"touching edge clashes, rows outer", {{195, 35, 100, 60}}, QSize(160, 96), QPoint(355, 35)},
      {"zero width keeps x", {{35, 35, 10, 10}}, QSize(0, 100), QPoint(35, 85)},
      {"one height keeps y", {{35, 35, 10, 10}}, QSize(100, 1), QPoint(85, 35)},
      {"all covered", {{0, 0, 30000, 30000}}, QSize(160, 96), QPoint(36, 36)},
  };
  int n = 0;
  for (const Case &c : cases) {
    // A model per case keeps the boxes of earlier cases out of the search, and its name makes the
    // occurrence ids differ: MF2 and 1 give MF21.
    const QString model = QStringLiteral("MF%1").arg(++n);
    int k = 0;
    for (const Box &b : c.boxes)
      Occ(model + QString::number(++k), "O1", model, b.x, b.y, b.w, b.h);
    EXPECT_EQ(SqlFindFreeOccPosition(query, model, c.size), c.expected) << c.what;
  }
}

TEST_P(ObjectRowsTest, CountsDeletesAndUnconnectedOccurrences)
{
  Occ("S1", "O1", "M1");
  Occ("S2", "O1", "M1");
  Occ("S3", "O1", "M1");
  Occ("S4", "O1", "M2");
  Occ("X1", "X", "M1");
  // S1 is joined as origin and S2 as destination, so both survive the clean-up. The connector at
  // S3 belongs to M2 and does not save it in M1. S4 has no connector at all but stays, because
  // only M1 is cleaned.
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D1", "C1", "M1", "S1", "X1", 50, 0, 0));
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D2", "C2", "M1", "X1", "S2", 50, 0, 0));
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D3", "C3", "M2", "X9", "S3", 50, 0, 0));
  EXPECT_EQ(SqlCountObjectOccs(query, "O1"), 4);
  SqlDeleteUnconnectedOccurrences(query, "O1", "M1");
  EXPECT_EQ(Count("dbObjectOcc", "ObjectID = ? AND ModelID = ?", {"O1", "M1"}), 2);
  EXPECT_EQ(Count("dbObjectOcc", "ObjectOccID = ?", {"S3"}), 0);
  EXPECT_EQ(Count("dbObjectOcc", "ObjectOccID = ?", {"S4"}), 1);
  Object("O1", "G1", "A", 1);
  // Deleting the object removes its definition row only; the three occurrences that are left still
  // count.
  SqlDeleteObject(query, "O1");
  EXPECT_EQ(Count("dbObject", "ObjectID = ?", {"O1"}), 0);
  EXPECT_EQ(SqlCountObjectOccs(query, "O1"), 3);
  kAdoQuery closed;
  // -1 sets a query that failed apart from an object with no occurrences.
  EXPECT_EQ(SqlCountObjectOccs(closed, "O1"), -1);
}

class MoveOccTest : public ObjectRowsTest {
 protected:
  // Old object O in models M1 (occurrence S) and M2 (S2), X in both.
  // C1 (O -> X) is shown in both models; C2 (Y -> O) only at S in M1;
  // C3 (O -> X) only at S2 in M2.
  void SetUp() override
  {
    ObjectRowsTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before rows are written.
    if (IsSkipped() || HasFatalFailure())
      return;
    for (const char *o : {"O", "N", "X", "Y"})
      Object(o, "G1", o, 1);
    Occ("S", "O", "M1");
    Occ("S2", "O", "M2");
    Occ("X1", "X", "M1");
    Occ("X2", "X", "M2");
    Occ("Y1", "Y", "M1");
    ASSERT_TRUE(DbCreateConnectorRow(query, "C1", "G1", "c1", 4, "O", "X", "u", "m"));
    ASSERT_TRUE(DbCreateConnectorRow(query, "C2", "G1", "c2", 4, "Y", "O", "u", "m"));
    ASSERT_TRUE(DbCreateConnectorRow(query, "C3", "G1", "c3", 4, "O", "X", "u", "m"));
    ASSERT_TRUE(DbCreateConnectorOccRow(query, "D1a", "C1", "M1", "S", "X1", 50, 0, 0));
    ASSERT_TRUE(DbCreateConnectorOccRow(query, "D1b", "C1", "M2", "S2", "X2", 50, 0, 0));
    ASSERT_TRUE(DbCreateConnectorOccRow(query, "D2", "C2", "M1", "Y1", "S", 50, 0, 0));
    ASSERT_TRUE(DbCreateConnectorOccRow(query, "D3", "C3", "M2", "S2", "X2", 50, 0, 0));
  }
  QString Ends(const QString &connector)
  {
    const QVariantMap row = Row("dbConnector", "ConnectorID", connector);
    return row.value("ObjectIDOrigin").toString() + "->" + row.value("ObjectIDDestiny").toString();
  }
  QString ConnectorOf(const QString &occ) { return Row("dbConnectorOcc", "ConnectorOccID", occ).value("ConnectorID").toString(); }
};

// A derived fixture does not inherit the parameters given to ObjectRowsTest; without this line the
// MoveOccTest cases would have no backend to run on.
INSTANTIATE_TEST_SUITE_P(Backends, MoveOccTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(MoveOccTest, OtherModelsKeepTheirConnectorMeaning)
{
  // The arguments are the new object, the occurrence and the old object. S2 still shows O after
  // this move, which is why O and C3 stay as they were.
  ASSERT_TRUE(SqlMoveOccToObject(query, "N", "S", "O"));
  EXPECT_EQ(Row("dbObjectOcc", "ObjectOccID", "S").value("ObjectID").toString(), "N");
  // Shared definition: M2 keeps C1, M1's occurrence gets its own copy.
  EXPECT_EQ(Ends("C1"), "O->X");
  EXPECT_EQ(ConnectorOf("D1b"), "C1");
  const QString copy = ConnectorOf("D1a");
  EXPECT_NE(copy, "C1");
  EXPECT_TRUE(copy.startsWith("C{"));
  EXPECT_EQ(Ends(copy), "N->X");
  EXPECT_EQ(Row("dbConnector", "ConnectorID", copy).value("Name").toString(), "c1");
  EXPECT_EQ(Row("dbConnector", "ConnectorID", copy).value("ConnectorType").toInt(), 4);
  // Only the moved occurrence shows C2: re-pointed in place.
  EXPECT_EQ(ConnectorOf("D2"), "C2");
  EXPECT_EQ(Ends("C2"), "Y->N");
  EXPECT_EQ(Ends("C3"), "O->X");
  EXPECT_EQ(Count("dbObject", "ObjectID = ?", {"O"}), 1);

  // The last occurrence leaves: everything of O goes to N and O is deleted.
  ASSERT_TRUE(SqlMoveOccToObject(query, "N", "S2", "O"));
  EXPECT_EQ(Ends("C1"), "N->X");
  EXPECT_EQ(Ends("C3"), "N->X");
  EXPECT_EQ(Count("dbObject", "ObjectID = ?", {"O"}), 0);
  EXPECT_EQ(Count("dbConnector", "ObjectIDOrigin = ? OR ObjectIDDestiny = ?", {"O", "O"}), 0);
}

TEST_P(MoveOccTest, AMissingOccurrenceChangesNothing)
{
  EXPECT_FALSE(SqlMoveOccToObject(query, "N", "nope", "O"));
  EXPECT_EQ(Ends("C1"), "O->X");
  EXPECT_EQ(Ends("C2"), "Y->O");
  EXPECT_EQ(Count("dbConnector", "1 = ?", {1}), 3);
  kAdoQuery closed;
  EXPECT_FALSE(SqlMoveOccToObject(closed, "N", "S", "O"));
}

TEST_P(MoveOccTest, InsideACallersTransactionTheMoveJoinsIt)
{
  // The move must neither commit nor roll back a transaction it did not start. With a commit of
  // its own, the rollback below could not bring S back to O.
  QSqlDatabase db = connection.Database();
  ASSERT_TRUE(db.transaction());
  EXPECT_TRUE(SqlMoveOccToObject(query, "N", "S", "O"));
  EXPECT_EQ(Row("dbObjectOcc", "ObjectOccID", "S").value("ObjectID").toString(), "N");
  // Gone with the caller's rollback...
  ASSERT_TRUE(db.rollback());
  EXPECT_EQ(Row("dbObjectOcc", "ObjectOccID", "S").value("ObjectID").toString(), "O");
  EXPECT_EQ(Ends("C2"), "Y->O");
  // ...kept with its commit.
  ASSERT_TRUE(db.transaction());
  EXPECT_TRUE(SqlMoveOccToObject(query, "N", "S", "O"));
  ASSERT_TRUE(db.commit());
  EXPECT_EQ(Row("dbObjectOcc", "ObjectOccID", "S").value("ObjectID").toString(), "N");
  EXPECT_EQ(Ends("C2"), "Y->N");
}

}  // namespace
