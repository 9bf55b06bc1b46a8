/*
 * Checks the functions that write, count and delete connector definitions and their occurrences,
 * and the one that writes an IT project row, on SQLite and MariaDB. Rows are written through the
 * inherited query and read back column by column. The create functions share one rule: the answer
 * says whether the row is there afterwards, so an id that already exists gives true and leaves the
 * old row as it was. Definitions and occurrences are separate rows, and deleting one kind does not
 * remove the other.
 */
#include <gtest/gtest.h>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class ConnectorRowsTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("rowsconnectors"); }
};

INSTANTIATE_TEST_SUITE_P(Backends, ConnectorRowsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ConnectorRowsTest, DefinitionRowAndItsAnswerForAnExistingId)
{
  // The name is empty on purpose: it must be stored as a value and not as NULL, which is checked
  // below.
  ASSERT_TRUE(DbCreateConnectorRow(query, "C1", "G1", "", 200, "O1", "O2", "ana", "pc"));
  QVariantMap row = Row("dbConnector", "ConnectorID", "C1");
  EXPECT_EQ(row.value("GroupID").toString(), "G1");
  EXPECT_EQ(row.value("ObjectIDOrigin").toString(), "O1");
  EXPECT_EQ(row.value("ObjectIDDestiny").toString(), "O2");
  EXPECT_FALSE(row.value("Name").isNull());
  EXPECT_EQ(row.value("ConnectorType").toInt(), 200);
  EXPECT_EQ(row.value("FlagOpen").toInt(), 0);
  ExpectAudit(row, "C1", "ana", "pc");
  // Written again under the same id (undo restore): true, the row unchanged.
  EXPECT_TRUE(DbCreateConnectorRow(query, "C1", "G9", "other", 1, "X", "Y", "u", "m"));
  EXPECT_EQ(Count("dbConnector", "ConnectorID = ?", {"C1"}), 1);
  // G1 rather than G9 shows that the second call did not overwrite the first row.
  EXPECT_EQ(Row("dbConnector", "ConnectorID", "C1").value("GroupID").toString(), "G1");
  // A row that cannot be written and is not there: false.
  kAdoQuery closed;
  // This query was never given a connection, so neither the insert nor a look for an existing row
  // can succeed. That must not be taken for a row already present.
  EXPECT_FALSE(DbCreateConnectorRow(closed, "C2", "G1", "", 1, "O1", "O2", "u", "m"));
  EXPECT_FALSE(DbCreateConnectorOccRow(closed, "D2", "C2", "M1", "S1", "S2", 50, 0, 0));
  EXPECT_FALSE(DbCreateProjectRow(closed, "C2", "P1"));
  // A name too long for the column fails on MariaDB (strict mode) and is
  // stored on SQLite: either way the answer says whether the row is there.
  const bool stored = DbCreateConnectorRow(query, "C3", "G1", QString(300, 'x'), 1, "O1", "O2", "u", "m");
  // Comparing the answer with the actual count lets one check serve both backends, whichever way
  // the insert went.
  EXPECT_EQ(stored, Count("dbConnector", "ConnectorID = ?", {"C3"}) == 1);
}

TEST_P(ConnectorRowsTest, OccurrenceRowsWithPlaceholderAndFullRoutes)
{
  // The short form takes only the horizontal break position, 37, and no points. The row gets 50
  // for BreakY, a count of two points and the fixed placeholders (1,2) and (10,20), while the
  // unused points stay NULL. The docks must keep their sign, so -1 comes back as -1.
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D1", "C1", "M1", "S1", "S2", 37, -1, 127));
  QVariantMap row = Row("dbConnectorOcc", "ConnectorOccID", "D1");
  EXPECT_EQ(row.value("ConnectorID").toString(), "C1");
  EXPECT_EQ(row.value("ModelID").toString(), "M1");
  EXPECT_EQ(row.value("ObjectOccIDOrigin").toString(), "S1");
  EXPECT_EQ(row.value("ObjectOccIDDestiny").toString(), "S2");
  EXPECT_EQ(row.value("QuantPoints").toInt(), 2);
  EXPECT_EQ(row.value("DockOrigin").toInt(), -1);
  EXPECT_EQ(row.value("DockDestiny").toInt(), 127);
  EXPECT_EQ(row.value("BreakX").toInt(), 37);
  EXPECT_EQ(row.value("BreakY").toInt(), 50);
  EXPECT_EQ(row.value("Point1X").toInt(), 1);
  EXPECT_EQ(row.value("Point1Y").toInt(), 2);
  EXPECT_EQ(row.value("Point2X").toInt(), 10);
  EXPECT_EQ(row.value("Point2Y").toInt(), 20);
  EXPECT_TRUE(row.value("Point3X").isNull());
  EXPECT_TRUE(row.value("Point6Y").isNull());
  // Asks whether the column exists in the row at all, not whether it is NULL.
  EXPECT_FALSE(row.contains("CreationGUID"));
  EXPECT_EQ(row.value("FlagOpen").toInt(), 0);

  // Point i is (i,-i), so an exchanged x and y or a shifted point shows at once. The count 3 is
  // stored as given, yet all six points are written. The dock value -128 is the lowest a signed
  // byte can hold.
  ASSERT_TRUE(DbCreateConnectorOccRowFull(query, "D2", "C1", "M2", "S3", "S4", 3, -128, 4, QPoint(60, 40),
                                          QPoint(1, -1), QPoint(2, -2), QPoint(3, -3), QPoint(4, -4),
                                          QPoint(5, -5), QPoint(6, -6)));
  row = Row("dbConnectorOcc", "ConnectorOccID", "D2");
  EXPECT_EQ(row.value("QuantPoints").toInt(), 3);
  EXPECT_EQ(row.value("DockOrigin").toInt(), -128);
  EXPECT_EQ(row.value("BreakX").toInt(), 60);
  EXPECT_EQ(row.value("BreakY").toInt(), 40);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(row.value(QStringLiteral("Point%1X").arg(i)).toInt(), i);
    EXPECT_EQ(row.value(QStringLiteral("Point%1Y").arg(i)).toInt(), -i);
  }
  // The existing id D2 gives true, but the new connector id and the default points are ignored.
  EXPECT_TRUE(DbCreateConnectorOccRowFull(query, "D2", "C9", "M2", "S3", "S4", 2, 0, 0, {}, {}, {}, {}, {}, {}, {}));
  EXPECT_EQ(Row("dbConnectorOcc", "ConnectorOccID", "D2").value("ConnectorID").toString(), "C1");
}

TEST_P(ConnectorRowsTest, CountingAndDeleting)
{
  ASSERT_TRUE(DbCreateConnectorRow(query, "C1", "G1", "n", 1, "O1", "O2", "u", "m"));
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D1", "C1", "M1", "S1", "S2", 50, 0, 0));
  ASSERT_TRUE(DbCreateConnectorOccRow(query, "D2", "C1", "M2", "S3", "S4", 50, 0, 0));
  // The count covers all models: D1 lies in M1 and D2 in M2.
  EXPECT_EQ(SqlCountConnectorOccs(query, "C1"), 2);
  SqlDeleteConnectorOcc(query, "D1");
  EXPECT_EQ(SqlCountConnectorOccs(query, "C1"), 1);
  SqlDeleteConnectorOcc(query, "D2");
  EXPECT_EQ(SqlCountConnectorOccs(query, "C1"), 0);
  // Deleting the last occurrence leaves the definition in place; it goes only with the separate
  // delete call.
  EXPECT_EQ(Count("dbConnector", "ConnectorID = ?", {"C1"}), 1);
  SqlDeleteConnector(query, "C1");
  EXPECT_EQ(Count("dbConnector", "ConnectorID = ?", {"C1"}), 0);
  kAdoQuery closed;
  // A failed count is -1 and not 0, so a caller that drops unused definitions can't take an error
  // for "no occurrences left".
  EXPECT_EQ(SqlCountConnectorOccs(closed, "C1"), -1);
}

TEST_P(ConnectorRowsTest, ItProjectRow)
{
  // The second argument ends up in DatabaseID, while the status and the project text are defaults
  // the function fills in itself.
  ASSERT_TRUE(DbCreateProjectRow(query, "C{1}", "P1"));
  const QVariantMap row = Row("dbProject", "ProjectID", "C{1}");
  EXPECT_EQ(row.value("DatabaseID").toString(), "P1");
  EXPECT_EQ(row.value("Status").toInt(), 10);
  EXPECT_EQ(row.value("Project").toString(), "IT Project");
  for (const char *column : {"Priority", "KPIAlignment", "KPIConsensus", "Duration", "FteConsultants",
                             "Investments1", "Investments5", "Expenses3", "Savings5", "FlagOpen"}) {
    // The NULL check has to stand beside the number check, because a NULL variant also converts to
    // 0.0 and would pass the next line.
    EXPECT_FALSE(row.value(column).isNull()) << column;
    EXPECT_EQ(row.value(column).toDouble(), 0.0) << column;
  }
  EXPECT_TRUE(DbCreateProjectRow(query, "C{1}", "P2"));
  // The row keeps P1 although the second call passed P2 and returned true.
  EXPECT_EQ(Row("dbProject", "ProjectID", "C{1}").value("DatabaseID").toString(), "P1");
}

}  // namespace
