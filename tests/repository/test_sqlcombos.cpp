/*
 * Checks the helpers that fill combo boxes from a query and the one that builds IN conditions from
 * id lists. The parameterized tests run once on SQLite and once on MariaDB, starting from three
 * users of whom the last has an empty name. They call several fillers in a row on the same query
 * and the same two boxes, so an expectation also shows that nothing of the earlier fill is left.
 * The IN list test needs no database.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "sqlhelperfixture.h"

using repotest::Backend;

namespace {

// Users: (FullName, UserID) rows as the user forms select them.
class SqlCombosTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("sqlcombos"); }
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // asked for here before rows are inserted.
    if (IsSkipped() || HasFatalFailure())
      return;
    AddUser(QStringLiteral("ana"), QStringLiteral("Ana Souza"));
    AddUser(QStringLiteral("bia"), QStringLiteral("Bia Lima"));
    AddUser(QStringLiteral("caio"), QStringLiteral(""));  // no full name
  }
  void AddUser(const QString &id, const QString &name)
  {
    // A fatal assertion leaves AddUser only; SetUp would go on with the next user.
    ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbUser"),
                           {{QStringLiteral("UserID"), id},
                            {QStringLiteral("UserPassword"), QStringLiteral("-")},
                            {QStringLiteral("FullName"), name}}),
              1)
        << query.LastError().toStdString();
  }
  static QStringList Items(const QComboBox &c)
  {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
      out << c.itemText(i);
    return out;
  }
  // Each test gets a new fixture, so both boxes start empty.
  QComboBox names, ids;
};

INSTANTIATE_TEST_SUITE_P(Backends, SqlCombosTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

// The pair fillers go by column position: text first, id second. The ORDER BY makes the item
// indexes predictable: ana 0, bia 1, caio 2.
const QString kUsers = QStringLiteral("SELECT FullName, UserID FROM dbUser ORDER BY UserID");
const QString kSep = QLatin1String(kComboPairSeparator);

TEST_P(SqlCombosTest, FillFromQueryLocksASingleItem)
{
  // A stale item and a disabled box show that the fill clears the old items and enables the box
  // again.
  names.addItem(QStringLiteral("old"));
  names.setEnabled(false);
  ComboFillFromQuery(query, QStringLiteral("SELECT UserID FROM dbUser WHERE UserID = ?"), &names, false,
                     {QStringLiteral("bia")});
  EXPECT_EQ(Items(names), QStringList{QStringLiteral("bia")});
  EXPECT_EQ(names.currentIndex(), 0);
  EXPECT_TRUE(names.isEnabled());
  EXPECT_FALSE(names.isEditable());

  // With the flag set, a single row locks the box: it is disabled and no item is current.
  ComboFillFromQuery(query, QStringLiteral("SELECT UserID FROM dbUser WHERE UserID = ?"), &names, true,
                     {QStringLiteral("bia")});
  EXPECT_EQ(Items(names), QStringList{QStringLiteral("bia")});
  EXPECT_EQ(names.currentIndex(), -1);
  EXPECT_FALSE(names.isEnabled());
  // With index -1 a plain combo box would give an empty text, so the locked box has to be editable
  // and carry the value in its edit field.
  EXPECT_EQ(names.currentText(), QStringLiteral("bia"));

  // Three rows lift the lock of the previous call, including the editable state, but the flag
  // still leaves no item current.
  ComboFillFromQuery(query, QStringLiteral("SELECT UserID FROM dbUser ORDER BY UserID"), &names, true);
  EXPECT_EQ(Items(names), (QStringList{QStringLiteral("ana"), QStringLiteral("bia"), QStringLiteral("caio")}));
  EXPECT_EQ(names.currentIndex(), -1);
  EXPECT_TRUE(names.isEnabled());
  EXPECT_FALSE(names.isEditable());

  // A query that does not open empties the box instead of leaving the three items of the previous
  // fill.
  ComboFillFromQuery(query, QStringLiteral("SELECT Nothing FROM dbUser"), &names, false);
  EXPECT_EQ(names.count(), 0);
  EXPECT_EQ(names.currentIndex(), -1);
}

TEST_P(SqlCombosTest, PairFillersSelectTheLastMatchingId)
{
  // The union gives ana two rows. Sorted by id and then name they come as Ana Souza, Outra, Bia
  // Lima and the empty name, so ana matches at 0 and 1 and the last match, 1, is selected.
  const QString twice = QStringLiteral(
      "SELECT FullName, UserID FROM dbUser UNION ALL SELECT 'Outra', 'ana' FROM dbUser WHERE UserID = 'ana' "
      "ORDER BY 2, 1");
  SqlFillComboPair(query, twice, &names, &ids, QStringLiteral("ana"));
  // The empty name stays as an empty item. Dropping it would shift the names against the ids.
  EXPECT_EQ(Items(names), (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Outra"),
                                       QStringLiteral("Bia Lima"), QString()}));
  EXPECT_EQ(Items(ids), (QStringList{QStringLiteral("ana"), QStringLiteral("ana"), QStringLiteral("bia"),
                                     QStringLiteral("caio")}));
  EXPECT_EQ(names.currentIndex(), 1);

  SqlFillComboPair(query, kUsers, &names, &ids, QStringLiteral("ANA"));  // ids compare exactly
  EXPECT_EQ(names.currentIndex(), -1);
  // An empty wanted id selects nothing.
  SqlFillComboPair(query, kUsers, &names, &ids, QString());
  EXPECT_EQ(names.currentIndex(), -1);

  // This filler puts the id before the name in the visible text, although the query returns the
  // name first. An empty name still leaves the separator after the id.
  ComboFillPairFromQuery(query, kUsers, &names, &ids, QStringLiteral("bia"));
  EXPECT_EQ(Items(names), (QStringList{QStringLiteral("ana") + kSep + QStringLiteral("Ana Souza"),
                                       QStringLiteral("bia") + kSep + QStringLiteral("Bia Lima"),
                                       QStringLiteral("caio") + kSep}));
  EXPECT_EQ(Items(ids), (QStringList{QStringLiteral("ana"), QStringLiteral("bia"), QStringLiteral("caio")}));
  EXPECT_EQ(names.currentIndex(), 1);
  // Only the names box gets the selection; its index is what leads to the matching entry in ids.
  EXPECT_EQ(ids.currentIndex(), -1);
  EXPECT_EQ(kSep, QStringLiteral("   |    "));

  ComboFillPairFromQuery(query, QStringLiteral("SELECT FullName, UserID FROM dbMissing"), &names, &ids,
                         QStringLiteral("bia"));
  EXPECT_EQ(names.count(), 0);
  EXPECT_EQ(ids.count(), 0);
  EXPECT_EQ(names.currentIndex(), -1);
}

TEST_P(SqlCombosTest, FillersWithAFirstItem)
{
  // The first item goes into both boxes, so index 1 is ana in each of them. It is added as given,
  // without a separator.
  ComboFillPairFromQueryWithFirst(query, QStringLiteral("SELECT FullName, UserID FROM dbUser WHERE UserID <> ? ORDER BY UserID"),
                                  &names, &ids, QStringLiteral("(todos)"), {QStringLiteral("caio")});
  EXPECT_EQ(Items(names), (QStringList{QStringLiteral("(todos)"), QStringLiteral("ana") + kSep + QStringLiteral("Ana Souza"),
                                       QStringLiteral("bia") + kSep + QStringLiteral("Bia Lima")}));
  EXPECT_EQ(Items(ids), (QStringList{QStringLiteral("(todos)"), QStringLiteral("ana"), QStringLiteral("bia")}));
  EXPECT_EQ(names.currentIndex(), 0);

  // Rows whose id is empty are skipped.
  ComboFillPairFromQueryWithFirst(query, QStringLiteral("SELECT UserID, FullName FROM dbUser WHERE UserID = 'caio'"),
                                  &names, &ids, QStringLiteral("(todos)"));
  EXPECT_EQ(Items(names), QStringList{QStringLiteral("(todos)")});
  // The first item is selected only when rows follow it. Left alone, it is shown but not current.
  EXPECT_EQ(names.currentIndex(), -1);

  // With a single box there is no index to keep in step, so caio's empty name is left out here.
  SqlFillCombo(query, QStringLiteral("SELECT FullName FROM dbUser ORDER BY UserID"), &names, QStringLiteral("(nenhum)"));
  EXPECT_EQ(Items(names), (QStringList{QStringLiteral("(nenhum)"), QStringLiteral("Ana Souza"), QStringLiteral("Bia Lima")}));
  EXPECT_EQ(names.currentIndex(), 0);

  struct Case {
    const char *what;
    QString sql;
  };
  // Three ways to end up without a usable row, which must all look the same to the user.
  const Case empty[] = {
      {"no row", QStringLiteral("SELECT FullName FROM dbUser WHERE UserID = 'zz'")},
      {"only empty", QStringLiteral("SELECT FullName FROM dbUser WHERE UserID = 'caio'")},
      {"does not open", QStringLiteral("SELECT Nothing FROM dbUser")},
  };
  for (const Case &c : empty) {
    SCOPED_TRACE(c.what);
    SqlFillCombo(query, c.sql, &names, QStringLiteral("(nenhum)"));
    EXPECT_EQ(Items(names), QStringList{QStringLiteral("(nenhum)")});
    EXPECT_EQ(names.currentIndex(), -1);
  }
}

TEST(SqlBuildInList, GroupsOfNineHundred)
{
  EXPECT_EQ(SqlBuildInList(QStringLiteral("ModelID"), {QStringLiteral("A"), QStringLiteral("B")}).Text,
            QStringLiteral("ModelID IN (?,?)"));
  const auto ids = [](int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
      out << QString::number(i);
    return out;
  };
  struct Case {
    int ids;
    int groups;
  };
  // A group holds up to 900 ids: 901 gives 900 + 1 in two groups, 1801 gives 900 + 900 + 1 in
  // three.
  for (const Case c : {Case{1, 1}, Case{900, 1}, Case{901, 2}, Case{1800, 2}, Case{1801, 3}}) {
    SCOPED_TRACE(c.ids);
    const SqlCondition in = SqlBuildInList(QStringLiteral("ObjectID"), ids(c.ids));
    EXPECT_EQ(in.Text.count(QStringLiteral("ObjectID IN (")), c.groups);
    EXPECT_EQ(in.Text.count(QStringLiteral(") OR ObjectID IN (")), c.groups - 1);
    EXPECT_EQ(in.Text.count(QLatin1Char('?')), c.ids);
    const QStringList list = ids(c.ids);
    // Values are bound by position, so they must keep the order of the ids, one for each question
    // mark.
    EXPECT_EQ(in.Values, QVariantList(list.cbegin(), list.cend()));
    EXPECT_TRUE(in.Text.endsWith(QLatin1Char(')')));
    // The OR chain has no parentheses around it. A caller that joins it with AND must add them,
    // because AND binds tighter.
    EXPECT_FALSE(in.Text.startsWith(QLatin1Char('(')));
  }
  // A column qualified by a table alias counts as a name. The 901st id stands alone in the second
  // group.
  const SqlCondition two = SqlBuildInList(QStringLiteral("M.ModelID"), ids(901));
  EXPECT_TRUE(two.Text.startsWith(QStringLiteral("M.ModelID IN (?,?")));
  EXPECT_TRUE(two.Text.endsWith(QStringLiteral("?) OR M.ModelID IN (?)")));
  // No condition at all for an empty list or a column that is no name.
  EXPECT_TRUE(SqlBuildInList(QStringLiteral("ModelID"), {}).Text.isEmpty());
  EXPECT_TRUE(SqlBuildInList(QStringLiteral("1=1 OR ModelID"), ids(2)).Text.isEmpty());
  EXPECT_TRUE(SqlBuildInList(QStringLiteral("ModelID"), {}).Values.isEmpty());
}

}  // namespace
