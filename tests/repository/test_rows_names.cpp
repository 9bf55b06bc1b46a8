/*
 * Runs the unique-name and repository-group functions on SQLite and MariaDB. Names go through a
 * helper that refills one project's groups and then asks for a free name among them. The
 * repository group is requested twice for the same project, so the second call has to find what
 * the first one created.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rowsfixture.h"

using repotest::Backend;

namespace {

class NameRowsTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("rowsnames"); }

  QString Unique(const QStringList &siblings, const QString &wanted)
  {
    // Each call numbers its rows again from GU1, so rows left from the previous case would clash
    // as duplicate ids and would also count as taken names.
    SqlDeleteRows(query, "dbGroup", {"DatabaseID = ?", {"PU"}});
    int n = 0;
    for (const QString &s : siblings)
      EXPECT_TRUE(DbCreateGroupRow(query, QStringLiteral("GU%1").arg(++n), s, "PU", "", "u", "m"));
    return SqlMakeUniqueName(query, "SELECT Name FROM dbGroup WHERE DatabaseID = ?", wanted, {"PU"});
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, NameRowsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(NameRowsTest, CollidingNamesTakeTheLowestFreeNumber)
{
  struct Case {
    QStringList siblings;
    const char *wanted;
    const char *expected;
  };
  // A number at the end of a taken name is dropped before a new one is chosen, so "Order #07"
  // gives "Order #01". Case, accents and punctuation do not tell names apart: "Order 01" occupies
  // the place of "Order #01".
  const Case cases[] = {
      {{}, "Order #07", "Order #07"},
      {{"Other"}, "Order #07", "Order #07"},
      {{"Order", "Order #01"}, "Order", "Order #02"},
      {{"Order", "Order #02"}, "Order", "Order #01"},
      {{"Order #07"}, "Order #07", "Order #01"},
      {{"ORDER", "Order 01"}, "Order", "Order #02"},
      {{"A #1 #2"}, "A #1 #2", "A #01"},
      {{"Pedido d'água; --"}, "PEDIDO DAGUA;", "PEDIDO DAGUA; #01"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Unique(c.siblings, QString::fromUtf8(c.wanted)), QString::fromUtf8(c.expected)) << c.wanted;

  // Two digits are only the minimum width: with 01 to 99 taken the number grows to 100.
  QStringList many{"Order"};
  for (int i = 1; i <= 99; ++i)
    many << QStringLiteral("Order #%1").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(Unique(many, "Order"), "Order #100");
  // A SELECT that does not run leaves the wanted name.
  EXPECT_EQ(SqlMakeUniqueName(query, "SELECT Nothing FROM dbGroup", "Order"), "Order");
}

TEST_P(NameRowsTest, RepositoryGroupIsCreatedOnceAndFoundAfterwards)
{
  QString first;
  ASSERT_TRUE(SqlGetRepositoryGroupId(query, "P1", first));
  EXPECT_TRUE(QRegularExpression("^G\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$").match(first).hasMatch())
      << first.toStdString();
  const QVariantMap row = Row("dbGroup", "GroupID", first);
  EXPECT_EQ(row.value("Name").toString(), "ZORV_Objects_Repository");
  EXPECT_EQ(row.value("DatabaseID").toString(), "P1");
  EXPECT_EQ(row.value("GroupLevel").toInt(), 1);
  EXPECT_TRUE(row.value("Description").isNull());
  ExpectAudit(row, first, "ZORV", "ZORV");
  QString second;
  ASSERT_TRUE(SqlGetRepositoryGroupId(query, "P1", second));
  EXPECT_EQ(second, first);
  EXPECT_EQ(Count("dbGroup", "DatabaseID = ?", {"P1"}), 1);
  QString other;
  ASSERT_TRUE(SqlGetRepositoryGroupId(query, "P'2", other));
  EXPECT_NE(other, first);
  kAdoQuery closed;
  QString failed = "x";
  // A failed call overwrites the output with "0"; the "x" would show an untouched argument.
  EXPECT_FALSE(SqlGetRepositoryGroupId(closed, "P3", failed));
  EXPECT_EQ(failed, "0");
}

}  // namespace
