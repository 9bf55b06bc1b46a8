/*
 * Covers the views in dbUserDatabase, which give a user a profile for a project within a period.
 * The tests set up profiles, users and views with the fixture's helpers, then ask which profile
 * applies or let the code under test add a view. A fixed clock makes the periods predictable, and
 * view dates are given as days from it. The later tests turn to the writes themselves: how RightID
 * is chosen, also with two connections, and how the helpers behave inside a transaction the caller
 * has opened.
 */
#include <gtest/gtest.h>

#include "kdbmidas_rowsupport.h"
#include "rowsfixture.h"

using repotest::Backend;

namespace {

const QDateTime kGrantDay(QDate(2024, 3, 10), QTime(15, 0));

class ViewsTest : public rowstest::RowsTest {
 protected:
  QString Tag() const override { return QStringLiteral("projectviews"); }
  void SetUp() override
  {
    // The base fixture goes first to prepare the database. The clock then stands still at the
    // grant day, so a period from -5 to 5 days is current whenever the test runs.
    RowsTest::SetUp();
    SetClockSource([] { return kGrantDay; });
  }

  // Fills Right01 to Right45 with 0, except Right03, which is 1 when the profile may create
  // projects.
  void Profile(const QString &name, bool mayCreate)
  {
    SqlColumnValues row{{"UserProfile", name}, {"Description", "d"}};
    for (int n = 1; n <= 45; ++n)
      row.append({QStringLiteral("Right%1").arg(n, 2, 10, QLatin1Char('0')), n == 3 && mayCreate ? 1 : 0});
    ASSERT_EQ(SqlInsertRow(query, "dbUserProfile", row), 1);
  }
  // The Email column is where the lookup finds the user's own profile name, so tests pass a
  // profile here. NULL means the user has none.
  void User(const QString &id, const QVariant &email = QVariant())
  {
    ASSERT_EQ(SqlInsertRow(query, "dbUser",
                           {{"UserID", id}, {"UserPassword", "x"}, {"FullName", "f"}, {"Email", email}}),
              1);
  }
  // Without a group the view covers the whole project. Negative days lie before the fixed clock:
  // -9 to -1 has expired and 1 to 9 has not begun.
  void View(int rightId, const QString &user, const QString &profile, const QString &project, int sinceDays,
            int untilDays, const QVariant &group = QVariant())
  {
    ASSERT_EQ(SqlInsertRow(query, "dbUserDatabase",
                           {{"RightID", rightId},
                            {"UserID", user},
                            {"UserProfile", profile},
                            {"DatabaseID", project},
                            {"DateSince", kGrantDay.addDays(sinceDays)},
                            {"DateUntil", kGrantDay.addDays(untilDays)},
                            {"GroupID", group}}),
              1);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ViewsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ViewsTest, TheUsersOwnProfileComesFirst)
{
  Profile("Analyst", false);
  Profile("Guest", false);
  User("ana", "Analyst");
  View(1, "ana", "Guest", "P1", -5, 5);
  // The user's own profile wins even though a current view of P1 names another one.
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", "P1"), "Analyst");
}

TEST_P(ViewsTest, TheCurrentViewOfTheProjectComesNext)
{
  Profile("Editor", false);
  Profile("Guest", false);
  User("ana");
  View(1, "ana", "Editor", "P1", -5, 5);
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", "P1"), "Editor");
  // No view covers P2, so the lookup falls back to Guest.
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", "P2"), "Guest");
}

TEST_P(ViewsTest, OnlyCurrentWholeProjectViewsThatMayCreateProjectsCount)
{
  Profile("Alpha", true);
  Profile("Beta", true);
  Profile("Reader", false);
  Profile("Zeta", true);
  Profile("Master", true);
  User("ana");
  View(1, "ana", "Beta", "P7", -5, 5);
  View(2, "ana", "Alpha", "P8", -5, 5);
  View(3, "ana", "Reader", "P9", -5, 5);
  View(4, "ana", "Master", "P9", -5, 5);
  // An empty project asks across projects for a profile that may create one. Reader lacks that
  // right and Master is passed over, which leaves Beta and Alpha. Alpha comes first by name,
  // although Beta has the lower RightID.
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", ""), "Alpha");

  // Each view added from here on fails for one reason: a group limit, the period, the Master
  // profile or the missing right.
  SqlDeleteAllRows(query, "dbUserDatabase");
  View(5, "ana", "Alpha", "P8", -5, 5, "G1");  // a group only
  View(6, "ana", "Beta", "P8", -9, -1);        // expired
  View(7, "ana", "Zeta", "P8", 1, 9);          // not yet
  View(8, "ana", "Master", "P8", -5, 5);
  View(9, "ana", "Reader", "P8", -5, 5);
  // Guest is handed out only if it exists as a profile; until it is added the answer is empty.
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", ""), "");
  Profile("Guest", false);
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", ""), "Guest");
}

TEST_P(ViewsTest, TheMasterProfileIsNeverHandedOut)
{
  Profile("Master", true);
  User("boss", "Master");
  View(1, "boss", "Master", "P1", -5, 5);
  // Master is held back both as the user's own profile and through a current view, and there is no
  // Guest to fall back on.
  EXPECT_EQ(SqlGetUserProfileForProject(query, "boss", "P1"), "");
  EXPECT_FALSE(SqlGrantProjectView(query, "boss", "Master", "P1"));
  // The view with id 1 was inserted by the test, so a higher id would mean the refused grant had
  // still left a row.
  EXPECT_EQ(Count("dbUserDatabase", "RightID > ?", {1}), 0);
}

TEST_P(ViewsTest, GrantTakesTheNextIdAndTheDateWindow)
{
  ASSERT_TRUE(SqlGrantProjectView(query, "ana", "Editor", "P1"));
  // In an empty table the first id is 0.
  QVariantMap row = Row("dbUserDatabase", "RightID", "0");
  EXPECT_EQ(row.value("UserProfile").toString(), "Editor");
  // The period runs from midnight of the day before the grant to midnight three years and one day
  // after it. Granted on 10 March 2024 at 15:00, it starts on 9 March 2024 and ends on 11 March
  // 2027.
  EXPECT_EQ(row.value("DateSince").toString(), "2024-03-09 00:00:00");
  EXPECT_EQ(row.value("DateUntil").toString(), "2027-03-11 00:00:00");
  EXPECT_TRUE(row.value("GroupID").isNull());
  EXPECT_TRUE(row.value("ModelID").isNull());
  // The stored dates compare as dates: the new view is current now.
  EXPECT_EQ(SqlGetUserProfileForProject(query, "ana", "P1"), "Editor");

  SqlDeleteAllRows(query, "dbUserDatabase");
  // Ids are inserted out of order and with gaps. The next one is the highest plus one, so 5 leads
  // to 6 and the free 2 and 4 stay unused.
  for (int id : {1, 5, 3})
    View(id, "x", "p", "P0", -1, 1);
  ASSERT_TRUE(SqlGrantProjectView(query, "O'Brien", "Edit'or", "P'1"));
  EXPECT_EQ(Row("dbUserDatabase", "RightID", "6").value("UserID").toString(), "O'Brien");
}

TEST_P(ViewsTest, TheBuiltInAdministratorGetsAnOrdinaryView)
{
  // This user id gets no special treatment: the grant writes a row for it as for the others.
  ASSERT_TRUE(SqlGrantProjectView(query, "duruv", "Editor", "P1"));
  EXPECT_EQ(Count("dbUserDatabase", "UserID = ?", {"duruv"}), 1);
}

TEST_P(ViewsTest, TwoClientsGrantingInTurnNeverShareAnId)
{
  // A second connection to the same repository grants between our grants.
  kAdoConnection other(QStringLiteral("views_other_") + Tag());
  // The settings are copied from the open connection, so both clients work on the same repository.
  // The session statements aren't part of what Qt's connection object holds, so they are added
  // again for MariaDB.
  kAdoConnectionParams p;
  QSqlDatabase db = connection.Database();
  p.Driver = db.driverName();
  p.HostName = db.hostName();
  p.Port = db.port();
  p.UserName = db.userName();
  p.Password = db.password();
  p.DatabaseName = db.databaseName();
  p.ConnectOptions = db.connectOptions();
  if (p.Driver == QLatin1String("QMYSQL"))
    p.SessionStatements = MariaDbSessionStatements();
  ASSERT_TRUE(other.Open(p));
  kAdoQuery q2(&other);
  // Each grant has to take account of rows the other client has just written. A number remembered
  // per client would repeat ids here; the expected result is eight rows with eight different ids.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(SqlGrantProjectView(query, "ana", "Editor", QStringLiteral("A%1").arg(i)));
    ASSERT_TRUE(SqlGrantProjectView(q2, "bia", "Editor", QStringLiteral("B%1").arg(i)));
  }
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 8);
  kAdoQuery q(&connection);
  ASSERT_TRUE(SqlOpenQuery(q, "SELECT COUNT(DISTINCT RightID) FROM dbUserDatabase"));
  EXPECT_EQ(q.Field(0).toInt(), 8);
  other.Close();
}

TEST_P(ViewsTest, InsertedViewsTakeTheNextFreeId)
{
  const SqlColumnValues groupView{{"UserID", QStringLiteral("José")},
                                  {"DatabaseID", "P1"},
                                  {"GroupID", "G1"},
                                  {"DateSince", kGrantDay},
                                  {"DateUntil", kGrantDay.addDays(10)}};
  // Two identical views are both accepted and differ only in their id, which the function returns.
  EXPECT_EQ(SqlInsertUserView(query, groupView), 0);
  EXPECT_EQ(SqlInsertUserView(query, groupView), 1);
  EXPECT_EQ(Row("dbUserDatabase", "RightID", "1").value("GroupID").toString(), "G1");
  EXPECT_TRUE(Row("dbUserDatabase", "RightID", "1").value("UserProfile").isNull());
  // The id is never the caller's; a row that cannot be written takes none.
  SqlColumnValues withId = groupView;
  withId.append({"RightID", 7});
  // A row that brings its own RightID is refused with -1, as is one that lacks required columns.
  // The count of 2 confirms that neither left anything behind.
  EXPECT_EQ(SqlInsertUserView(query, withId), -1);
  EXPECT_EQ(SqlInsertUserView(query, {{"UserID", "ana"}}), -1);
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 2);
}

TEST_P(ViewsTest, InsideACallersTransactionTheWritesJoinIt)
{
  const SqlColumnValues view{{"UserID", QStringLiteral("ana")},
                             {"DatabaseID", "P1"},
                             {"DateSince", kGrantDay},
                             {"DateUntil", kGrantDay.addDays(10)}};
  QSqlDatabase db = connection.Database();
  // The caller's rollback takes the helper's writes with it.
  ASSERT_TRUE(db.transaction());
  EXPECT_TRUE(SqlInTransaction(query, [&] { return SqlInsertUserView(query, view) == 0; }));
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 1);
  ASSERT_TRUE(db.rollback());
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 0);
  // The caller's commit keeps them; a failing helper undoes only its own
  // writes and answers false, and the caller's other writes stay.
  ASSERT_TRUE(db.transaction());
  EXPECT_EQ(SqlInsertUserView(query, view), 0);
  // The insert succeeds and takes id 1, then the lambda answers false on purpose. Its row must go
  // while the caller's row 0 stays, so the count returns to 1.
  EXPECT_FALSE(SqlInTransaction(query, [&] { return SqlInsertUserView(query, view) == 1 && false; }));
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 1);
  // Here one helper runs inside another, within the caller's transaction. The inner insert gets id
  // 1 again because the failed one was undone, and the outer one gets 2, which makes three rows
  // after the commit.
  EXPECT_TRUE(SqlInTransaction(query, [&] {
    return SqlInTransaction(query, [&] { return SqlInsertUserView(query, view) == 1; }) &&
           SqlInsertUserView(query, view) == 2;
  }));
  ASSERT_TRUE(db.commit());
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 3);
  // Nothing is left open: a new transaction starts at the outer level.
  kdbrows::Transaction after(query);
  EXPECT_TRUE(after.Started());
  EXPECT_FALSE(after.Nested());
}

TEST_P(ViewsTest, BadInputGrantsNothing)
{
  // User, profile and project are each required. One empty value is enough for a refusal, and no
  // row is written.
  EXPECT_FALSE(SqlGrantProjectView(query, "", "Editor", "P1"));
  EXPECT_FALSE(SqlGrantProjectView(query, "ana", "", "P1"));
  EXPECT_FALSE(SqlGrantProjectView(query, "ana", "Editor", ""));
  EXPECT_EQ(Count("dbUserDatabase", "RightID >= ?", {0}), 0);
}

}  // namespace
