/*
 * Exercises kClassView, which checks a SELECT text and creates, lists and drops database views,
 * and the TfrmViewManager form that drives the same operations. The ViewChecks tests work on texts
 * and names alone, with at most a default-constructed query. The ViewManagerTest cases run on
 * SQLite and again on MariaDB, over rows seeded in SetUp, and TearDown drops the views they leave.
 * Results are read from return values, from the database and from a message log shared by all
 * tests, so the log is cleared before its contents are relied on.
 */
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "../repository/sqlhelperfixture.h"
#include "admintoolshost.h"
#include "formviewmanager.h"
#include "kclassview.h"
#include "kdbmidas_functions_projects.h"
#include "sqlreadgate.h"
#include "testsupport.h"

using repotest::Backend;

namespace {

// Keeps only a reference to the query, which must outlive the host. The administrator flag is
// public so that a test can change it while a form is already open.
class FakeAdminHost : public kAdminToolsHost {
 public:
  explicit FakeAdminHost(kAdoQuery &query) : query_(query) {}
  kAdoQuery &ToolQuery() override { return query_; }
  bool IsAdministrator() override { return administrator; }
  bool administrator = true;

 private:
  kAdoQuery &query_;
};

TEST(ViewChecks, SelectTextsMustBeOneStatementBeginningWithSelect)
{
  struct Case {
    const char *text;
    bool ok;
    const char *message;  // part of the refusal
  };
  // The rows pin down where the checker looks: a semicolon or a comment mark is refused in the
  // statement itself but accepted inside a quoted literal, and a doubled quote does not end the
  // literal. The keyword is case-sensitive, and WITH is accepted as a beginning besides SELECT.
  for (const Case &c : std::vector<Case>{
           {"SELECT", false, "muito curto"},
           {"select * from dbModel", false, "SELECT n"},
           {"SELECT * FROM dbModel", true, ""},
           {"SELECT * FROM dbModel;", true, ""},
           {"SELECT * FROM dbModel ; DROP TABLE dbUser", false, "só um comando"},
           {"SELECT * FROM dbModel /* x */", false, "comentários"},
           {"SELECT * FROM dbModel -- x\nDROP TABLE dbUser", false, "comentários"},
           {"SELECT * FROM dbModel WHERE Name = 'a;b -- c'", true, ""},
           {"SELECT * FROM dbModel WHERE Name = 'it''s'", true, ""},
           {"SELECT * FROM dbModel WHERE Name = 'open", false, "aspas"},
           {"DELETE FROM dbModel WHERE ModelID IN (SELECT ModelID FROM dbModel)", false, "começar"},
           {"WITH m AS (SELECT * FROM dbModel) SELECT * FROM m", true, ""}}) {
    QString statement, message;
    EXPECT_EQ(kClassView::CheckSelectText(QString::fromUtf8(c.text), statement, message), c.ok) << c.text;
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.text << " -> " << message.toStdString();
    // One trailing semicolon is accepted on input but removed from the result, because the
    // statement is placed after CREATE VIEW ... AS.
    if (c.ok)
      EXPECT_FALSE(statement.endsWith(';'));
  }
  QString statement, message;
  // The literal is closed and the statement well formed, so length is the only ground for refusal.
  const QString huge = QStringLiteral("SELECT * FROM dbModel WHERE Name = '") + QString(100 * 1024, 'x') + "'";
  EXPECT_FALSE(kClassView::CheckSelectText(huge, statement, message));
  EXPECT_TRUE(message.contains("muito longo"));
  // Each run of whitespace becomes one space and the text is cut at ORDER BY. The space before the
  // cut stays, hence the blank after "t".
  EXPECT_EQ(kClassView::TrialText("SELECT a,\r\n\tb  FROM   t ORDER BY a"), "SELECT a, b FROM t ");
}

TEST(ViewChecks, NamesAndTheTextsOfEveryKind)
{
  kClassView view;
  kAdoQuery none;
  ASSERT_TRUE(view.Prepare(&none, kClassView::KindSqlServer, nullptr));
  QString sql;
  EXPECT_TRUE(view.BuildCatalogQuery(sql));
  EXPECT_EQ(sql, "SELECT name FROM sys.views ORDER BY name ASC");
  EXPECT_EQ(view.CreateStatement("Minha_view", "SELECT 1"), "CREATE VIEW [Minha_view] AS SELECT 1");
  ASSERT_TRUE(view.Prepare(&none, kClassView::KindOracle, nullptr));
  EXPECT_EQ(view.DropStatement("minha"), "DROP VIEW minha");
  // A refused kind also resets the stored one: the Oracle kind set just above must not survive the
  // failed call.
  EXPECT_FALSE(view.Prepare(&none, 9, nullptr));
  EXPECT_EQ(view.DatabaseType(), kClassView::KindNone);

  // Cleared here so that entry 0 of the log is the first refusal below. That also fixes the order
  // of the bad names: the two-letter one has to come first.
  zorvtest::MessageLog().clear();
  ASSERT_TRUE(view.Prepare(&none, kClassView::KindMySql, nullptr));
  // The name is changed in place, one underscore for each unfit character: space, ampersand and
  // space give three, and the last space gives one.
  QString name = "a & b c";
  view.SanitizeViewName(name);
  EXPECT_EQ(name, "a___b_c");
  // In turn: one letter under the minimum of three, a quote, a statement separator, a comment
  // mark, and a leading digit.
  for (const char *bad : {"ab", "x'y", "v;DROP TABLE dbUser", "v/**/x", "1abc"}) {
    EXPECT_FALSE(view.CheckViewName(QString::fromUtf8(bad))) << bad;
  }
  EXPECT_FALSE(view.CheckViewName(QString(300, 'v')));
  EXPECT_TRUE(view.CheckViewName("abc"));
  EXPECT_TRUE(view.CheckViewName("select"));
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog()[0].text, "Nome da view deve ter pelo menos 3 caracteres");
}

class ViewManagerTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("viewmanager"); }
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be tested here before the query is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    zorvtest::MessageLog().clear();
    // Parents go in first: the group names project P1 and the models name group G1.
    ASSERT_TRUE(DbCreateDatabaseRow(query, "P1", "Projeto", QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G1", "Grupo", "P1", QString(), "u", "m"));
    // Beta is inserted before Alfa so that insertion order differs from name order; the ordering
    // test depends on it.
    ASSERT_TRUE(DbCreateModelRow(query, "M2", "G1", "0", "Beta", 20, 1, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M1", "G1", "0", "Alfa", 20, 1, QString(), "u", "m"));
  }
  void TearDown() override
  {
    if (IsSkipped())
      return;
    // QuotedName follows the prepared kind, and a test may not have prepared this object itself,
    // so it is prepared again here.
    view.Prepare(&query, kClassView::KindOfQuery(query), nullptr);
    // A test that creates a view under a new name must add the name here. IF EXISTS covers the
    // tests that made only some of them.
    for (const char *v : {"zv_models", "zv_other", "select", "zv_users", "zv_users_names", "zv_raw_users"})
      SqlExecute(query, QStringLiteral("DROP VIEW IF EXISTS ") + view.QuotedName(QLatin1String(v)));
  }
  // Returns the first column in the order the view delivers it. No ORDER BY is added, so the
  // result shows the view's own ordering.
  QStringList Names(const QString &viewName)
  {
    QStringList out;
    kAdoQuery q(&connection);
    EXPECT_TRUE(SqlOpenQuery(q, "SELECT Name FROM " + view.QuotedName(viewName)));
    for (; !q.Eof(); q.Next())
      out << q.Field(0).toString();
    return out;
  }
  QString LastMessage() const
  {
    return zorvtest::MessageLog().isEmpty() ? QString() : zorvtest::MessageLog().last().text;
  }
  int Models() { return SqlCountRows(query, "dbModel", {"ModelID <> ?", {""}}); }

  kClassView view;
  QListWidget list;
};

INSTANTIATE_TEST_SUITE_P(Backends, ViewManagerTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ViewManagerTest, AViewIsMadeFromTheCheckedSelectWithItsOrderListedAndDropped)
{
  ASSERT_TRUE(view.Prepare(&query, kClassView::KindOfQuery(query), &list));
  EXPECT_EQ(view.DatabaseType(), GetParam() == Backend::Sqlite ? kClassView::KindLocalFile : kClassView::KindMySql);
  QString name = "zv models";
  ASSERT_TRUE(view.CreateView(name, "SELECT Name\r\n FROM dbModel ORDER BY Name;")) << LastMessage().toStdString();
  EXPECT_EQ(name, "zv_models");
  EXPECT_EQ(LastMessage(), "View criada: zv_models");
  // Alfa comes first although Beta was inserted first, so the ORDER BY that TrialText cuts off is
  // still present in the created view.
  EXPECT_EQ(Names("zv_models"), QStringList({"Alfa", "Beta"}));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), "zv_models");
  // The same name again is refused before any statement.
  EXPECT_FALSE(view.CreateView(name, "SELECT Name FROM dbModel"));
  EXPECT_EQ(LastMessage(), QString::fromUtf8("Uma view com o nome já existe: zv_models"));
  // A reserved word is a name like any other.
  QString reserved = "select";
  EXPECT_TRUE(view.CreateView(reserved, "SELECT ModelID FROM dbModel")) << LastMessage().toStdString();
  EXPECT_EQ(list.count(), 2);

  QString missing = "zv_other";
  EXPECT_FALSE(view.DropView(missing));
  EXPECT_EQ(LastMessage(), QString::fromUtf8("Uma view com o nome não existe: zv_other"));
  ASSERT_TRUE(view.DropView(name));
  EXPECT_EQ(LastMessage(), "View apagada: zv_models");
  // Two views less the dropped one: the view named "select" remains until TearDown.
  EXPECT_EQ(list.count(), 1);
}

TEST_P(ViewManagerTest, TheTrialChangesNoRowAndRefusedTextsMakeNoView)
{
  ASSERT_TRUE(view.Prepare(&query, kClassView::KindOfQuery(query), &list));
  const int before = Models();
  for (const char *text : {"SELECT * FROM dbModel; DELETE FROM dbModel",
                           "SELECT * FROM dbModel /* ; */ WHERE 1 = 1",
                           "DELETE FROM dbModel WHERE ModelID IN (SELECT ModelID FROM dbModel)",
                           "SELECT * FROM dbNoSuchTable",
                           "SELECT x FROM (DELETE FROM dbModel) y"}) {
    // Declared inside the loop because CreateView takes the name by reference and may rewrite it.
    QString name = "zv_models";
    EXPECT_FALSE(view.CreateView(name, QString::fromUtf8(text))) << text;
    EXPECT_EQ(Models(), before) << text;
  }
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(view.ViewExists("zv_models"));
  // The trial leaves the connection writable.
  ASSERT_TRUE(DbCreateModelRow(query, "M3", "G1", "0", "Gama", 20, 1, QString(), "u", "m"));
}

TEST_P(ViewManagerTest, AViewPassesTheReportAllowlistAndNeverCarriesThePassword)
{
  ASSERT_TRUE(view.Prepare(&query, kClassView::KindOfQuery(query), &list));
  // The stored value is distinctive so that it can be searched for in the view's output below.
  ASSERT_EQ(SqlInsertRow(query, "dbUser", {{"UserID", "ana"}, {"UserPassword", "$argon2id$segredo"}, {"FullName", "Ana"}}),
            1);
  // A view made outside the program that reads the password.
  ASSERT_GE(SqlExecute(query, "CREATE VIEW zv_raw_users AS SELECT * FROM dbUser"), 0);
  // The password column is reached through an alias, a subquery and an existing view; the other
  // texts read a server file, read the system catalogue and write a file.
  for (const char *text : {"SELECT UserID, UserPassword AS p FROM dbUser",
                           "SELECT x.b FROM (SELECT UserID AS a, `UserPassword` AS b FROM dbUser) x",
                           "SELECT * FROM zv_raw_users",
                           "SELECT LOAD_FILE('/etc/passwd') AS f FROM dbModel",
                           "SELECT TABLE_NAME FROM information_schema.TABLES",
                           "SELECT Name FROM dbModel INTO OUTFILE '/tmp/zorv-view-out'"}) {
    QString name = "zv_users";
    EXPECT_FALSE(view.CreateView(name, QString::fromUtf8(text))) << text;
    EXPECT_FALSE(view.ViewExists("zv_users")) << text;
  }
  // Shows that the refused INTO OUTFILE text was not executed as a trial either.
  EXPECT_FALSE(QFile::exists("/tmp/zorv-view-out"));

  // "*" over dbUser: the view is made without the password column, and the
  // report viewer's check takes it and a view over it.
  QString users = "zv_users";
  ASSERT_TRUE(view.CreateView(users, "SELECT * FROM dbUser")) << LastMessage().toStdString();
  QString names = "zv_users_names";
  ASSERT_TRUE(view.CreateView(names, "SELECT u.* FROM zv_users u")) << LastMessage().toStdString();
  for (const char *v : {"zv_users", "zv_users_names"}) {
    kAdoQuery q(&connection);
    ASSERT_TRUE(SqlOpenQuery(q, QStringLiteral("SELECT * FROM ") + QLatin1String(v)));
    // Without a row the value comparison below would prove nothing.
    ASSERT_FALSE(q.Eof());
    QStringList columns;
    for (int i = 0; i < q.FieldCount(); ++i) {
      columns << q.FieldName(i);
      // Values are compared as well as column names, since a renamed column would pass the name
      // check alone.
      EXPECT_NE(q.Field(i).toString(), "$argon2id$segredo") << v;
    }
    EXPECT_FALSE(columns.contains("UserPassword", Qt::CaseInsensitive)) << v;
    EXPECT_TRUE(columns.contains("FullName", Qt::CaseInsensitive)) << v;
  }
  const kSqlReadGateContext context = SqlReadGateContextFor(connection.Database());
  QString runnable, message;
  // The gate judges a view by what it reads: the view built over zv_users passes, while the one
  // exposing the password column is refused.
  EXPECT_TRUE(SqlReadGateCheck("SELECT FullName FROM zv_users_names", context, runnable, message))
      << message.toStdString();
  EXPECT_FALSE(SqlReadGateCheck("SELECT * FROM zv_raw_users", context, runnable, message));
}

TEST_P(ViewManagerTest, TheFormOpensWithTheStatementAndAsksForMissingNames)
{
  // Declared before the form, which holds a pointer to it, so that it is destroyed after the form.
  FakeAdminHost host(query);
  TfrmViewManager form(&host);
  form.Configure("SELECT * FROM dbModel", true, true, true);
  zorvtest::ShowForTest(form);
  EXPECT_EQ(form.ViewSelect()->toPlainText(), "SELECT * FROM dbModel");
  EXPECT_TRUE(form.ViewList()->isVisible());
  EXPECT_FALSE(form.ViewToDrop()->isEnabled());  // picked from the list
  form.actViewCreateExecute();
  EXPECT_EQ(LastMessage(), "Por favor digite o nome da view a ser criada");
  // Outer spaces are trimmed and the inner one becomes an underscore; the edit box then shows the
  // name actually used.
  form.ViewToCreate()->setText("  zv models ");
  form.actViewCreateExecute();
  EXPECT_EQ(form.ViewToCreate()->text(), "zv_models");
  ASSERT_EQ(form.ViewList()->count(), 1);
  // Both backend runs would save under the same name, so only one does.
  if (GetParam() == Backend::Sqlite) {
    form.adjustSize();
    EXPECT_TRUE(zorvtest::SaveScreenshot(form, QStringLiteral("frmViewManager")));
  }
  // Someone no longer an administrator: nothing runs.
  host.administrator = false;
  form.ViewList()->setCurrentRow(0);
  // Called directly because selecting the row in code produces no click; it copies the selected
  // name into the drop box.
  form.lstViewListClick();
  EXPECT_EQ(form.ViewToDrop()->text(), "zv_models");
  // The form asks the host at the moment of the action, so the changed flag takes effect on a form
  // that is already open.
  form.actViewDropExecute();
  EXPECT_TRUE(view.Prepare(&query, kClassView::KindOfQuery(query), nullptr));
  EXPECT_TRUE(view.ViewExists("zv_models"));
  host.administrator = true;
  // The refused attempt left the name in the drop box, so the same action now succeeds, and
  // success empties the box.
  form.actViewDropExecute();
  EXPECT_FALSE(view.ViewExists("zv_models"));
  EXPECT_TRUE(form.ViewToDrop()->text().isEmpty());
  // A short statement is not offered.
  form.Configure("SELECT", true, true, true);
  // The earlier statement must be cleared too, not left standing in the box.
  EXPECT_TRUE(form.ViewSelect()->toPlainText().isEmpty());
  form.actCloseExecute();
}

}  // namespace
