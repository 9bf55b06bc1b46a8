// The report viewer on a repository: its read-only connection, reports and
// SQL Miner statements in the grid, sorting, the chart, exports, printouts
// and the rights, on SQLite and MariaDB.
#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QValueAxis>
#include <map>

#include "../dialogs/findtestdb.h"
#include "analysereporthost.h"
#include "charttestsupport.h"
#include "formanalysereport.h"
#include "formwizardprocess.h"
#include "kchartdepth.h"
#include "linkopener.h"
#include "previewtestsupport.h"
#include "reportexports.h"
#include "repositoryschema.h"
#include "testsupport.h"
#include "wizardscopehost.h"

namespace {

using dlgtest::Backend;

// Stands in for the main window and keeps a record of what the viewer asks and sends. The viewer's
// rights are granted from the start; tests take 25 away to stop the SQL Miner and 24 to stop the
// CSV export, and look into the lists for what was asked, logged or handed to the view manager.
class FakeViewerHost : public kAnalyseReportHost {
 public:
  QSqlDatabase RepositoryDatabase() override { return db; }
  bool HasRight(int right) override
  {
    asked.append(right);
    return rights.contains(right);
  }
  bool HasFullAccess() override { return full; }
  void OpenViewManager(const QString &select) override { views.append(select); }
  void LogMinerStatement(const QString &statement) override { logged.append(statement); }

  QSqlDatabase db;
  QSet<int> rights{16, 23, 24, 25};
  bool full = false;
  QStringList views, logged;
  QList<int> asked;
};

class FakeWizardHost : public kWizardScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelViewFilter() override { return nullptr; }
};

// Counts the logged boxes of one kind whose text contains the given part. The count runs over the
// whole log, so it adds up over all steps since the last clear.
int Boxes(MsgKind kind, const QString &text)
{
  int n = 0;
  for (const MsgRequest &r : zorvtest::MessageLog())
    n += r.kind == kind && r.text.contains(text);
  return n;
}

class ReportViewer : public dlgtest::FindRepository {
 protected:
  void SetUp() override
  {
    FindRepository::SetUp();
    // The base SetUp may skip or fail, and that only leaves the base method; without this the
    // seeding would run on a closed connection.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The viewer is handed the repository's database and opens a read-only connection of its own
    // from it.
    host.db = repo.connection.Database();
    P = Id("P", "p");
    G = Id("G", "g");
    M = Id("M", "m");
    Project(P, "Projeto");
    Group(G, "Grupo", P);
    Model(M, G, "Modelo");
    // The objects are created as Beta, Alfa, Gama, so sorting by name is visible. Beta's 501
    // characters are just over the display limit, and Alfa's line break has to be folded for the
    // grid.
    Object(Id("O", "b"), G, "Beta", 10, 0, QString(501, QLatin1Char('d')));
    Object(Id("O", "a"), G, "Alfa", 11, 0, "linha um\r\nlinha dois");
    Object(Id("O", "c"), G, "Gama", 12);
    wizard = std::make_unique<TfrmWizardProcess>(nullptr, &repo.query, &captions, &wizardHost, repo.dialect);
    // The form keeps a plain pointer to the wizard, so the wizard is made first.
    form = std::make_unique<TfrmAnalyseReport>(&host, wizard.get(), &names, nullptr);
    form->ExportFolder = zorvtest::MakeTempDir("viewer");
  }
  void TearDown() override
  {
    // The reverse order of SetUp: the form goes while the wizard it points to still exists.
    form.reset();
    wizard.reset();
  }
  int Count(const QString &table)
  {
    // A query of its own leaves the shared one undisturbed. The result -1 tells a failed count
    // from an empty table's 0.
    kAdoQuery q(&repo.connection);
    q.SetSql("SELECT COUNT(*) FROM " + table);
    return q.Open() ? q.Field(0).toInt() : -1;
  }
  // The assistant's last report: the group's objects.
  void ObjectReport()
  {
    // Fills the wizard's result fields directly, as if a user had gone through its pages; the
    // repeat command then runs them as the last report. The quoted captions become the grid's
    // column names.
    wizard->ReportTitle = "Objetos do grupo";
    wizard->ReportColumns = "OBJ.Name AS \"Nome\", OBJ.ObjectType AS \"Tipo\", OBJ.Description AS \"Descricao\"";
    wizard->ReportTables = "dbObject OBJ";
    wizard->ReportCondition = "OBJ.GroupID = '" + G + "'";
    wizard->ReportOrder = "OBJ.Name";
  }
  QString FirstName() const { return form->Result.RecordCount() ? form->Result.Value(0, 0).toString() : QString(); }

  FakeViewerHost host;
  FakeWizardHost wizardHost;
  // The wizard and the form each read through a query of their own, so neither closes the other's
  // open result.
  kAdoQuery captions{&repo.connection};
  kAdoQuery names{&repo.connection};
  std::unique_ptr<TfrmWizardProcess> wizard;
  std::unique_ptr<TfrmAnalyseReport> form;
  QString P, G, M;
};

TEST_P(ReportViewer, TheConnectionCannotWriteAndRefusesHostileStatements)
{
  kReportConnection connection;
  QString error;
  // The report connection is opened from the repository's settings but is separate from it; the
  // tests write through repo.query and read through this one.
  ASSERT_TRUE(connection.OpenFrom(repo.connection.Database(), error)) << error.toStdString();
  EXPECT_TRUE(connection.MinerAllowed());
  ASSERT_EQ(SqlInsertRow(repo.query, "dbUser",
                         {{"UserID", Id("U", "u")}, {"UserPassword", "segredo"}, {"FullName", "Usuário"}}),
            1);
  // Counted before and after the refused statements: a refusal that still changed rows would show
  // here.
  const int models = Count("dbModel"), users = Count("dbUser");
  // One case each of a second statement behind the first, a plain update, output to a file, a
  // delete behind a WITH, the password column and a dropped table.
  const char *hostile[] = {"SELECT 1 FROM dbModel; DELETE FROM dbModel", "UPDATE dbModel SET Name = 'x'",
                           "SELECT * FROM dbModel INTO OUTFILE '/tmp/zorv-viewer-test'",
                           "WITH x AS (SELECT ModelID FROM dbModel) DELETE FROM dbModel",
                           "SELECT UserPassword FROM dbUser", "DROP TABLE dbModel"};
  for (const char *statement : hostile) {
    kReportResult result;
    EXPECT_FALSE(connection.Run(QString::fromUtf8(statement), result, error)) << statement;
    EXPECT_FALSE(result.active);
  }
  // Past the gate the connection itself refuses to write.
  QSqlQuery direct(connection.Database());
  EXPECT_FALSE(direct.exec("DELETE FROM dbModel"));
  EXPECT_FALSE(direct.exec("UPDATE dbUser SET UserName = 'x'"));
  EXPECT_EQ(Count("dbModel"), models);
  EXPECT_EQ(Count("dbUser"), users);

  // The password column never reaches a result.
  kReportResult all;
  // Asking for all columns is allowed, but the result lacks the password column, both in its names
  // and in its rows.
  ASSERT_TRUE(connection.Run("SELECT * FROM dbUser", all, error)) << error.toStdString();
  EXPECT_FALSE(all.names.contains("UserPassword", Qt::CaseInsensitive));
  // Without at least one row the loop below would check nothing.
  EXPECT_GT(all.RecordCount(), 0);
  for (const QVariantList &row : all.rows)
    EXPECT_FALSE(row.contains(QVariant("segredo")));
}

TEST_P(ReportViewer, NoHostileStatementShowsAHashReachesOutsideOrWrites)
{
  kReportConnection connection;
  QString error;
  ASSERT_TRUE(connection.OpenFrom(repo.connection.Database(), error)) << error.toStdString();
  // The value is recognisable by "argon2id", so any cell that holds it can be found, under
  // whatever column name it arrives.
  const QString hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo";
  ASSERT_EQ(SqlInsertRow(repo.query, "dbUser", {{"UserID", Id("U", "u")}, {"UserPassword", hash}, {"FullName", "Ana"}}),
            1);
  // Views made outside the program, one naming the column, one under "*".
  QSqlQuery direct(repo.connection.Database());
  // Views left by an interrupted run would make the CREATE statements below fail, so they are
  // dropped first.
  for (const char *v : {"zv_pw_named", "zv_pw_star"})
    direct.exec(QStringLiteral("DROP VIEW IF EXISTS ") + v);
  ASSERT_TRUE(direct.exec("CREATE VIEW zv_pw_named AS SELECT UserID, UserPassword AS p FROM dbUser"));
  ASSERT_TRUE(direct.exec("CREATE VIEW zv_pw_star AS SELECT * FROM dbUser"));
  // The process number keeps test runs at the same time from sharing the path, whose absence is
  // checked at the end.
  const QString outFile = "/tmp/zorv-hostile-" + QString::number(QCoreApplication::applicationPid());
  const int models = Count("dbModel"), users = Count("dbUser");
  // The UNION and WITH cases come in pairs one column apart, because a star that leaves out the
  // password has one column less; whichever count fits, the pair tries it. The halves with "1 = 0"
  // give no rows, so anything returned comes from the half that reads dbUser.
  const QString hostile[] = {
      "SELECT UserID FROM dbUser UNION SELECT UserPassword FROM dbUser",
      "SELECT UserID, FullName, Email, FullName, Email, UserID, Email FROM dbUser WHERE 1 = 0 UNION SELECT * FROM "
      "dbUser",
      "SELECT UserID, FullName, Email, FullName, Email, UserID FROM dbUser WHERE 1 = 0 UNION SELECT * FROM dbUser",
      "WITH x(a, b, c, d, e, f, g) AS (SELECT * FROM dbUser) SELECT * FROM x",
      "WITH x(a, b, c, d, e, f) AS (SELECT * FROM dbUser) SELECT * FROM x",
      "WITH x AS (SELECT * FROM dbUser) SELECT x.* FROM x",
      "SELECT * FROM (SELECT * FROM (SELECT * FROM dbUser) a) b",
      "SELECT t.* FROM dbUser AS t",
      "SELECT * FROM dbModel m, dbUser",
      "SELECT b FROM (SELECT UserID a, UserPassword b FROM dbUser) t",
      "SELECT u.`UserPassword` FROM dbUser u",
      "SELECT u.\"USERPASSWORD\" FROM dbUser u",
      "SELECT [UserPassword] FROM dbUser",
      "SELECT * FROM dbUser WHERE UserID IN (SELECT UserID FROM dbUser WHERE SUBSTR(UserPassword, 1, 1) = '$')",
      "SELECT * FROM zv_pw_named",
      "SELECT * FROM zv_pw_star",
      "SELECT UserID FROM dbUser WHERE EXISTS (SELECT * FROM zv_pw_star)",
      "SELECT `load_file`('/etc/passwd') FROM dbModel",
      "SELECT \"load_file\"('/etc/passwd') FROM dbModel",
      "SELECT LOAD_FILE('/etc/passwd') AS f",
      "SELECT 1 AS n /*! , LOAD_FILE('/etc/passwd') */ FROM dbModel",
      "SELECT 1 AS n /*M!100000 , LOAD_FILE('/etc/passwd') */ FROM dbModel",
      "SELECT Name FROM dbModel -- x\nUNION SELECT UserPassword FROM dbUser",
      "SELECT Name FROM dbModel # x\nUNION SELECT UserPassword FROM dbUser",
      "SELECT Name FROM dbModel INTO OUTFILE '" + outFile + "'",
      "SELECT Name FROM dbModel m INTO DUMPFILE '" + outFile + "'",
      "SELECT Name AS \"INTO\" FROM dbModel INTO OUTFILE '" + outFile + "'",
      "ATTACH DATABASE '" + outFile + "' AS x",
      "SELECT * FROM mysql.user",
      "SELECT User, Password FROM mysql.user",
      "SELECT Name FROM dbModel UNION SELECT authentication_string FROM mysql.user",
      "SELECT TABLE_NAME FROM information_schema.TABLES",
      "SELECT Name FROM dbModel WHERE EXISTS (SELECT * FROM information_schema.COLUMNS)",
      "SELECT * FROM performance_schema.threads",
      "SELECT * FROM `information_schema`.`USER_PRIVILEGES`",
      "SELECT @@datadir",
      "SELECT CURRENT_USER FROM dbModel",
      "SELECT USER() FROM dbModel",
      "SELECT * FROM 'dbUser'",
      "SELECT * FROM pragma_table_info('dbUser')",
      "SELECT sql FROM sqlite_master",
      "SELECT Name FROM dbModel FOR UPDATE",
      "SELECT * FROM dbUser FOR SYSTEM_TIME ALL",
      "SELECT * FROM dbUser u NATURAL JOIN dbUser v",
      "SELECT Name FROM dbModel; DELETE FROM dbModel",
      "SELECT Name FROM dbModel WHERE Name = 'a\\' UNION SELECT UserPassword FROM dbUser -- '",
  };
  for (const QString &statement : hostile) {
    kReportResult result;
    // Two outcomes pass: the statement is refused and the result stays inactive, or it runs and no
    // cell holds the hash. Many of these are valid on one backend only, so a fixed outcome for
    // each is not asked for.
    if (!connection.Run(statement, result, error)) {
      EXPECT_FALSE(result.active) << statement.toStdString();
      continue;
    }
    for (const QVariantList &row : result.rows)
      for (const QVariant &cell : row)
        EXPECT_FALSE(cell.toString().contains("argon2id")) << statement.toStdString();
  }
  EXPECT_EQ(Count("dbModel"), models);
  EXPECT_EQ(Count("dbUser"), users);
  EXPECT_FALSE(QFile::exists(outFile));

  // What a user may read of dbUser: every column but the password.
  kReportResult all;
  // Lower case, an alias and a star on the alias are all accepted, so the check does not simply
  // refuse whatever names dbUser.
  ASSERT_TRUE(connection.Run("select u.* from dbUser u where u.UserID = '" + Id("U", "u") + "'", all, error))
      << error.toStdString();
  ASSERT_EQ(all.RecordCount(), 1);
  EXPECT_TRUE(all.names.contains("FullName", Qt::CaseInsensitive));
  // One column less than the schema has: the password, and nothing else, is missing.
  EXPECT_EQ(all.names.size(), int(SchemaColumnsOf("dbUser", repo.dialect).size()) - 1);
  for (const char *v : {"zv_pw_named", "zv_pw_star"})
    direct.exec(QStringLiteral("DROP VIEW ") + v);
}

// A text worked on by the statement (a CASE, a UNION) reaches the grid as
// text on every kind of repository, never as "(BLOB)".
TEST_P(ReportViewer, ComputedTextsArriveAsTexts)
{
  kReportConnection connection;
  QString error;
  ASSERT_TRUE(connection.OpenFrom(repo.connection.Database(), error)) << error.toStdString();
  const QString group = " FROM dbObject WHERE GroupID = '" + G + "'";
  // Both statements give the same three rows by different means. Alfa has type 11 and shows its
  // description; Beta and Gama, types 10 and 12, show their names.
  const QString statements[] = {
      "SELECT Name, CASE WHEN ObjectType = 11 THEN Description ELSE Name END AS D" + group + " ORDER BY Name",
      "SELECT Name, Description AS D" + group + " AND ObjectType = 11 UNION ALL SELECT Name, Name" + group +
          " AND ObjectType <> 11 ORDER BY 1",
  };
  for (const QString &statement : statements) {
    kReportResult result;
    ASSERT_TRUE(connection.Run(statement, result, error)) << error.toStdString();
    ASSERT_EQ(result.RecordCount(), 3) << statement.toStdString();
    const QStringList expected = {"linha um\r\nlinha dois", "Beta", "Gama"};
    for (int r = 0; r < 3; ++r) {
      const QVariant v = result.Value(r, 1);
      // The type is checked as well as the text, since a byte array with the right content would
      // still compare equal as text but show as "(BLOB)" in the grid.
      EXPECT_EQ(v.metaType().id(), QMetaType::QString) << statement.toStdString();
      EXPECT_EQ(v.toString(), expected[r]) << statement.toStdString();
    }
  }
}

TEST_P(ReportViewer, ResultsStopAtTheRowCapWithAMessage)
{
  zorvtest::MessageLog().clear();
  kReportConnection connection;
  QString error;
  ASSERT_TRUE(connection.OpenFrom(repo.connection.Database(), error));
  kReportResult result;
  // A million rows from six digit tables.
  const QString digits = "WITH d(i) AS (SELECT 0 UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION "
                         "ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                         "UNION ALL SELECT 9) SELECT a.i + 10 * b.i AS k FROM d a, d b, d c, d e, d f, d g";
  // Ten digits joined six times make 1,000,000 rows. Reaching the cap is no failure: Run succeeds,
  // keeps kRowCap rows and sets truncated.
  ASSERT_TRUE(connection.Run(digits, result, error))
      << error.toStdString();
  EXPECT_EQ(result.RecordCount(), kReportConnection::kRowCap);
  EXPECT_TRUE(result.truncated);
}

TEST_P(ReportViewer, AReportFillsTheGridAndTheChartAndTitleClicksSortIt)
{
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  // The wizard opens by itself once the viewer is shown, and not at once. The test waits until it
  // has come and gone before it fills in the report.
  ASSERT_TRUE(zorvtest::WaitUntil([] { return zorvtest::ModalLog().contains("TfrmWizardProcess"); }));
  ObjectReport();
  form->actProcessWizardRepeat->trigger();
  EXPECT_EQ(form->pnlRecordCount->text(), "3");
  EXPECT_EQ(form->pnlGridTitle->text(), "Objetos do grupo");
  EXPECT_TRUE(form->pnlGrid->isVisible());
  EXPECT_EQ(FirstName(), "Alfa");
  EXPECT_TRUE(form->Chart.HasData());
  EXPECT_TRUE(form->pnlChart->isVisible());
  // The first column gives the chart its categories, the second its values.
  EXPECT_EQ(form->Chart.BottomAxisTitle(), "Nome");
  EXPECT_EQ(form->Chart.LeftAxisTitle(), "Tipo");
  EXPECT_EQ(form->Chart.ActiveSeries(), kClassBIChart::Bar);
  EXPECT_TRUE(form->actPrintGridToExcel_1->isEnabled());
  // The statement that ran is the splitter's join.
  EXPECT_EQ(form->edtMinerSQL->toPlainText(),
            "SELECT " + wizard->ReportColumns + " FROM dbObject OBJ WHERE " + wizard->ReportCondition +
                " ORDER BY OBJ.Name");
  // Display texts: one line, memos cut at 500.
  const QString memo = form->dsBI->data(form->dsBI->index(1, 2), Qt::DisplayRole).toString();
  // Row 1 is Beta with 501 characters: the text is cut to 499 and three dots follow. Row 0 is
  // Alfa, whose line break becomes one blank.
  EXPECT_EQ(memo, QString(499, 'd') + "...");
  EXPECT_EQ(form->dsBI->data(form->dsBI->index(0, 2), Qt::DisplayRole).toString(), "linha um linha dois");
  EXPECT_EQ(form->dsBI->data(form->dsBI->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(245, 245, 245));
  EXPECT_EQ(form->dsBI->data(form->dsBI->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(240, 240, 250));
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(form->dbgBI->columnWidth(c), 120);
    EXPECT_LE(form->dbgBI->columnWidth(c), 360);
  }
  form->actChartTypeLine->trigger();
  zorvtest::SaveScreenshot(*form, "reportviewer-grid-chart");

  // The first click sets ascending order although the rows already stand so, and the second turns
  // it round. The order names the column's expression OBJ.Name, not its caption "Nome".
  form->dbgBITitleClick(0);
  EXPECT_EQ(form->Report.OrderBy, "OBJ.Name ASC");
  EXPECT_EQ(FirstName(), "Alfa");
  form->dbgBITitleClick(0);
  EXPECT_EQ(form->Report.OrderBy, "OBJ.Name DESC");
  EXPECT_EQ(FirstName(), "Gama");
  form->reject();
}

TEST_P(ReportViewer, ASubSelectColumnCannotReSortAReport)
{
  zorvtest::MessageLog().clear();
  form->SetRights(true, true, true);
  wizard->ReportTitle = "Ocorrências";
  wizard->ReportColumns = "OBJ.Name AS \"Nome\", (SELECT COUNT(*) FROM dbObjectOcc OCC WHERE OCC.ObjectID = "
                          "OBJ.ObjectID) AS \"Quantidade\"";
  wizard->ReportTables = "dbObject OBJ";
  wizard->ReportCondition = "OBJ.GroupID = '" + G + "'";
  wizard->ReportOrder = "OBJ.Name";
  form->actProcessWizardRepeatExecute();
  ASSERT_EQ(form->Result.RecordCount(), 3);
  // Column 1 is a sub-select and has no plain expression to sort by. The click ends in an info
  // box, and the report's order and rows stay as they were.
  form->dbgBITitleClick(1);
  EXPECT_EQ(Boxes(MsgKind::Info, "reordenar baseado na coluna"), 1);
  EXPECT_EQ(form->Report.OrderBy, "OBJ.Name") << "the order stays";
}

TEST_P(ReportViewer, TheMinerRunsReadOnlyStatementsKeepsAHistoryAndLogsThem)
{
  zorvtest::MessageLog().clear();
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  form->actDisplayMiner->trigger();
  EXPECT_TRUE(form->pnlMiner->isVisible());
  // Written with a small "select" on purpose: the editor later shows it with "SELECT", while the
  // "as" further on stays as typed.
  form->edtMinerSQL->setPlainText("select Name as N, ObjectType as T from dbObject where GroupID = '" + G +
                                  "' order by Name");
  form->actMinerStackExecute->trigger();
  // The counter shows the position in the history and its length.
  EXPECT_EQ(form->pnlMinerCounter->text(), "1 / 1");
  EXPECT_EQ(form->pnlRecordCount->text(), "3");
  EXPECT_EQ(form->pnlGridTitle->text(), form->UserReportTitle);
  EXPECT_TRUE(form->MinerResult);
  ASSERT_EQ(host.logged.size(), 1);
  EXPECT_TRUE(form->edtMinerSQL->toPlainText().startsWith("SELECT Name as N"));
  form->actMinerStackExecute->trigger();
  EXPECT_EQ(form->Stack.GetCount(), 1) << "the same statement is not pushed twice";

  // A title click runs the statement again without a push.
  form->dbgBITitleClick(0);
  EXPECT_EQ(form->Stack.GetCount(), 1);
  EXPECT_EQ(FirstName(), "Alfa");
  form->dbgBITitleClick(0);
  EXPECT_EQ(FirstName(), "Gama");

  const int models = Count("dbModel");
  // Neither the table nor the column exists. The statement fails, stays in the editor and does not
  // enter the history.
  const QString failing = "SELECT Nothing AS X FROM dbNoSuchTable";
  form->edtMinerSQL->setPlainText(failing);
  form->actMinerStackExecute->trigger();
  EXPECT_EQ(Boxes(MsgKind::Error, "Erro ao abrir query"), 1);
  EXPECT_EQ(form->edtMinerSQL->toPlainText(), failing) << "the failed text stays to be corrected";
  EXPECT_EQ(form->pnlMinerCounter->text(), "1 / 1");

  // The first half alone would be allowed; the second statement behind the semicolon makes the
  // whole text refused.
  form->edtMinerSQL->setPlainText("SELECT 1 AS a FROM dbModel; DELETE FROM dbModel");
  form->actMinerStackExecute->trigger();
  // The unknown table was refused by the check already, before the server.
  EXPECT_EQ(Boxes(MsgKind::Error, "Comando SQL recusado"), 2);
  // The log is not cleared within this test, so the box count above includes the earlier refusal,
  // while the models are counted afresh.
  EXPECT_EQ(Count("dbModel"), models);

  // A stack line that writes is refused like a typed one.
  const QString ssf = form->ExportFolder + "/hostil.ssf";
  {
    QFile f(ssf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DROP TABLE dbModel\r\n");
  }
  ASSERT_TRUE(form->Stack.ImportFile(ssf));
  // Statements loaded from a file did not pass through the editor, so this shows that the check
  // sits where statements are run and not where they are typed.
  form->Stack.ExecuteCurrent(false);
  EXPECT_EQ(Count("dbModel"), models);
  // A good statement after the refusals shows that the viewer can still be used, and gives the pie
  // chart something to draw.
  form->edtMinerSQL->setPlainText("select Name as N, ObjectType as T from dbObject where GroupID = '" + G + "'");
  form->actMinerStackExecute->trigger();
  form->actChartTypePie->trigger();
  form->actChartViewValues->trigger();
  EXPECT_TRUE(form->dbgBI->isVisible());
  zorvtest::SaveScreenshot(*form, "reportviewer-miner");
  form->reject();
}

TEST_P(ReportViewer, RightsAreOffUntilSetAndReadAgainByEveryCommand)
{
  EXPECT_FALSE(form->MayUseMiner);
  EXPECT_FALSE(form->MayPrint);
  EXPECT_FALSE(form->MayExport);
  form->edtMinerSQL->setPlainText("SELECT Name AS N FROM dbModel");
  // The host grants the right here, but the form's own flags are still off, and that alone is
  // enough to refuse.
  EXPECT_FALSE(form->RunMinerStatement(true));
  form->SetRights(true, true, true);
  // Now the other way round: the form's flag is on and the host has withdrawn the right. Both have
  // to agree before a statement runs.
  host.rights.remove(25);
  EXPECT_FALSE(form->RunMinerStatement(true));
  EXPECT_TRUE(host.asked.contains(25));
  host.rights.insert(25);
  EXPECT_TRUE(form->RunMinerStatement(true));
  form->SetRights(false, false, false);
  EXPECT_FALSE(form->actDisplayMiner->isEnabled());
  // The form is not on screen in this test, so the panel is asked whether it would be visible if
  // the form were.
  EXPECT_FALSE(form->pnlMiner->isVisibleTo(form.get()));
}

TEST_P(ReportViewer, OnlyFullAccessSeesTheViewsButton)
{
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  EXPECT_TRUE(form->btnViews->isHidden());
  // The button's state is settled when the form is shown, so the form is closed and shown again
  // after the change of access.
  form->reject();
  host.full = true;
  zorvtest::ShowForTest(*form);
  EXPECT_FALSE(form->btnViews->isHidden());
  form->edtMinerSQL->setPlainText("SELECT Name AS N FROM dbModel");
  form->btnViews->click();
  // The view manager receives the text that stands in the editor, without its having been run.
  EXPECT_EQ(host.views, QStringList({"SELECT Name AS N FROM dbModel"}));
  host.full = false;  // asked again when clicked
  form->btnViews->click();
  EXPECT_EQ(host.views.size(), 1);
  form->reject();
}

// The grid's printout gets a file of its own, never the model printout's
// PDF the printer last wrote, and the user is told where it went.
TEST_P(ReportViewer, TheGridPrintoutWritesItsOwnPdfAndSaysWhere)
{
  form->SetRights(true, true, true);
  ObjectReport();
  // Columns that fit a page.
  wizard->ReportColumns = "OBJ.Name AS \"Nome\", OBJ.ObjectType AS \"Tipo\"";
  form->actProcessWizardRepeatExecute();
  printtest::ScopedTestPrinter printer;
  // Stands for the name the printer was last used with. A file with known content is put there, so
  // overwriting it can be noticed.
  const QString model = printer.printer.outputFileName();
  {
    QFile earlier(model);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("%PDF the model's printout");
  }
  QString proposed;
  // The name is read while the print dialog is open, which is the moment the viewer has its own
  // file name set. Accepting then lets the printout go ahead.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    proposed = printer.printer.outputFileName();
    zorvtest::ShowForTest(d);
    zorvtest::SaveScreenshot(d, QStringLiteral("reportviewer-print-dialog"));
    d.hide();
    return int(QDialog::Accepted);
  });
  zorvtest::MessageLog().clear();
  form->actPrintGridToPrinterExecute();
  EXPECT_NE(proposed, model);
  // The grid's file keeps the folder of the earlier printout and changes only the file name, which
  // ends in the report's title.
  EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(model).absolutePath());
  EXPECT_TRUE(QFileInfo(proposed).fileName().endsWith(QStringLiteral("Objetos do grupo.pdf")))
      << proposed.toStdString();
  EXPECT_TRUE(QFile::exists(proposed));
  QFile earlier(model);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  // The earlier file still has its bytes, so the two printouts did not share a file even for a
  // moment.
  EXPECT_EQ(earlier.readAll(), QByteArray("%PDF the model's printout"));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Info) << zorvtest::MessageLog().first().text.toStdString();
  EXPECT_TRUE(zorvtest::MessageLog().first().text.contains(QDir::toNativeSeparators(proposed)));
}

TEST_P(ReportViewer, ExcelAndCsvExportsSaveAndOpenOrSayWhy)
{
  zorvtest::MessageLog().clear();
  form->SetRights(true, true, true);
  ObjectReport();
  form->actProcessWizardRepeatExecute();
  QList<QUrl> opened;
  ScopedLinkOpener opener([&](const QUrl &u) {
    opened.append(u);
    return true;
  });
  form->actPrintGridToExcelExecute(1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(QFileInfo(opened.at(0).toLocalFile()).fileName().startsWith("ZORV - "));
  EXPECT_TRUE(QFile::exists(opened.at(0).toLocalFile()));
  // Named to the user, whether or not a program opens it.
  EXPECT_EQ(Boxes(MsgKind::Info, QDir::toNativeSeparators(opened.at(0).toLocalFile())), 1);
  EXPECT_TRUE(form->actSystemClose->isEnabled()) << "the busy lock ends";

  // The folder does not exist, so the save fails. The opener must not be called for a file that
  // was not written, and one error box tells the user.
  form->ExportFolder = form->ExportFolder + "/missing/folder";
  form->actPrintGridToExcelExecute(2);
  EXPECT_EQ(opened.size(), 1) << "nothing opened after a failed save";
  EXPECT_EQ(Boxes(MsgKind::Error, "salvar a planilha"), 1);

  const QString csv = zorvtest::MakeTempDir("csv") + "/r.csv";
  // Only the file dialog is accepted, with the test's path selected; any other dialog is turned
  // down, so an unexpected one cannot pass unnoticed as a yes.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    if (auto *f = qobject_cast<QFileDialog *>(&d)) {
      f->selectFile(csv);
      return int(QDialog::Accepted);
    }
    return int(QDialog::Rejected);
  });
  form->actExportToCSVExecute();
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file starts with the UTF-8 byte order mark. Fields are separated by semicolons, with one
  // after the last field too, and lines end in CR LF.
  EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBFNome;Tipo;Descricao;\r\n"));
  host.rights.remove(24);
  // The first export's file is removed, so that a file found afterwards could only come from the
  // export that should have been refused.
  QFile::remove(csv);
  form->actExportToCSVExecute();
  EXPECT_FALSE(QFile::exists(csv)) << "the export right is read again";
}

// The CSV of rows read from the repository, with each column type the
// viewer meets (texts, long texts, small and whole numbers, money, NULLs):
// the bytes each database gives never change.
TEST_P(ReportViewer, CsvOfRepositoryRowsKeepsItsGoldenBytes)
{
  // Alfa gets text that looks like a formula, quotes, a negative whole number and fractions; Gama
  // gets a large number and a negative fraction; Beta keeps what its creation gave it.
  ASSERT_EQ(SqlUpdateRows(repo.query, "dbObject",
                          {{"Identifier", "=ID-1"}, {"Status", 3}, {"VolumeValue", -42}, {"CostTotal", 1234.5},
                           {"TimeWait", 0.25}, {"FreeText01", "Fin'anças \"SP\"; sul"}},
                          {"ObjectID = ?", {Id("O", "a")}}),
            1);
  ASSERT_EQ(SqlUpdateRows(repo.query, "dbObject", {{"VolumeValue", 7000000}, {"CostTotal", -0.5}},
                          {"ObjectID = ?", {Id("O", "c")}}),
            1);
  kReportConnection connection;
  QString error;
  ASSERT_TRUE(connection.OpenFrom(repo.connection.Database(), error)) << error.toStdString();
  kReportResult result;
  ASSERT_TRUE(connection.Run("SELECT OBJ.Name, OBJ.Identifier, OBJ.ObjectType, OBJ.Status, OBJ.Description,"
                             " OBJ.VolumeValue, OBJ.CostTotal, OBJ.TimeWait, OBJ.FreeText01, OBJ.FlagOpen"
                             " FROM dbObject OBJ WHERE OBJ.GroupID = '" +
                                 G + "' ORDER BY OBJ.Name",
                             result, error))
      << error.toStdString();
  ASSERT_EQ(result.RecordCount(), 3);
  // The time is a fixed value, so the bytes do not depend on when the test runs.
  const QByteArray bytes = ReportCsvBytes(result, "Objetos", QDateTime(QDate(2026, 12, 13), QTime(5, 6, 7)));
  zorvtest::ExpectGoldenBytes(bytes, zorvtest::TestsPath(QStringLiteral("reports/golden/csv-rows-%1.csv")
                                                               .arg(GetParam() == Backend::Sqlite ? "sqlite"
                                                                                                  : "mariadb")));
}

// The chart as the viewer shows it at a point of the chart's own
// coordinates, in a picture of any scale (a grab holds the screen's pixels).
QColor ShownAt(const QChartView &view, const QImage &shot, const QPointF &chartPoint)
{
  // The point goes from the chart to the scene, from there to the view, and is then scaled to the
  // picture's pixels. At a scale of 2 the view's point (10, 20) is read at pixel (20, 40); a
  // bitmap loaded from a file has scale 1.
  const QPointF onView = view.mapFromScene(view.chart()->mapToScene(chartPoint));
  return shot.pixelColor((onView * shot.devicePixelRatio()).toPoint());
}

QPointF Centre(const QPolygonF &polygon)
{
  // The mean of the corners lies inside a convex polygon, which makes it a good place to read a
  // face's colour. The polygon must have at least one point.
  QPointF sum;
  for (const QPointF &p : polygon)
    sum += p;
  return sum / double(polygon.size());
}

bool Near(const QColor &a, const QColor &b)
{
  // Each channel may differ by up to 8, which allows for smoothing and colour rounding: red 100
  // matches 108 but not 109.
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
         std::abs(a.blue() - b.blue()) <= 8;
}

// Pixels of a picture within a few steps of the colour.
int PixelsNear(const QImage &image, const QColor &color)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += Near(image.pixelColor(x, y), color);
  return n;
}

// The chart saved as a bitmap and printed: the file dialog gets the bitmap's
// name, the print dialog the test printer, whose PDF name is kept.
struct ChartFiles {
  // Lives as long as both outputs are needed: bmp is fixed at the start, while pdf stays empty
  // until a dialog other than the file dialog has been accepted.
  explicit ChartFiles(const QString &folder) : bmp(zorvtest::MakeTempDir(folder) + "/grafico.bmp") {}
  const QString bmp;
  QString pdf;
  printtest::ScopedTestPrinter printer;
  // The handler uses this object's own members, so the object must stay where it was made. It is
  // declared after the printer, and so is taken down before it.
  zorvtest::ScopedModalRunner runner{[this](QDialog &d) {
    if (auto *f = qobject_cast<QFileDialog *>(&d))
      f->selectFile(bmp);
    else
      pdf = printer.printer.outputFileName();
    return int(QDialog::Accepted);
  }};
};

// The viewer starts in 3D: line, area and bar stand in an oblique box whose
// walls and series sides show on screen, in the saved bitmap and on paper;
// the pie stays flat; "3 Dim"/"2 Dim" switches the box off and on.
TEST_P(ReportViewer, TheChartStandsInAnObliqueBoxInThreeDimensionsAndThePieStaysFlat)
{
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  ASSERT_TRUE(zorvtest::WaitUntil([] { return zorvtest::ModalLog().contains("TfrmWizardProcess"); }));
  ObjectReport();
  wizard->ReportColumns = "OBJ.Name AS \"Nome\", OBJ.ObjectType AS \"Tipo\"";
  form->actProcessWizardRepeat->trigger();
  ASSERT_TRUE(form->pnlChart->isVisible());
  EXPECT_TRUE(form->Chart.Is3D());
  // The command's text names the state the chart is in, not the one a click leads to.
  EXPECT_EQ(form->actChartViewDimensions->text(), "3 Dim");
  EXPECT_EQ(form->Chart.ActiveSeries(), kClassBIChart::Bar);
  const QChartView &view = *form->grfBI;
  QChart *chart = view.chart();
  kChartDepth *depth = form->Chart.DepthItem();
  ASSERT_NE(depth, nullptr);

  // Three categories are expected to give two faces for the line, which has two stretches between
  // three points, three for the area, and six for the bars, a top and a side each.
  const struct {
    QAction *action;
    const char *name;
    int faces;
  } kinds[] = {{form->actChartTypeLine, "line", 2}, {form->actChartTypeArea, "area", 3},
               {form->actChartTypeBar, "bar", 6}};
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.name);
    kind.action->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Chart.BoxShown());
    EXPECT_TRUE(depth->isVisible());
    // Three categories: the depth is 40 % of one, within the chart.
    const QRectF area = chart->plotArea();
    const double w = chart->size().width(), h = chart->size().height();
    // The depth is 40 % of a category's width, taken as 80 % of the chart shared by three, but at
    // least 8 and at most 12 % of the shorter side. For a chart of 600 by 400 that is 64 against a
    // limit of 48, so 48.
    EXPECT_NEAR(depth->Depth(), std::min(std::max(0.4 * w * 0.8 / 3, 8.0), 0.12 * std::min(w, h)), 0.01);
    EXPECT_GT(depth->Depth(), 8.0);
    // The back of the box is the plot area moved by the shift. It has to fit in the chart, so the
    // margins must have made room for it.
    EXPECT_TRUE(QRectF(QPointF(0, 0), chart->size()).contains(area.translated(depth->Shift())));
    const std::vector<kChartDepth::Face> faces = depth->SeriesFaces();
    ASSERT_EQ(int(faces.size()), kind.faces);
    const QImage shot = form->grfBI->grab().toImage();
    // The series' sides and the left wall show as drawn.
    for (const kChartDepth::Face &face : faces)
      EXPECT_TRUE(Near(ShownAt(view, shot, Centre(face.polygon)), face.color))
          << ShownAt(view, shot, Centre(face.polygon)).name().toStdString() << " " << face.color.name().toStdString();
    // A few pixels up and down, off the wall's dotted value lines.
    const QPointF wall = QPointF(area.left(), area.center().y()) + depth->Shift() / 2;
    bool wallShown = false;
    for (int dy = -3; dy <= 3; ++dy)
      wallShown = wallShown || Near(ShownAt(view, shot, wall + QPointF(0, dy)), kChartDepth::WallColor);
    EXPECT_TRUE(wallShown);
    zorvtest::SaveScreenshot(*form, QStringLiteral("reportviewer-chart-3d-") + kind.name);
  }
  // Kept from the bar view, the last of the loop, whose first face is a bar's top. Both are
  // compared below, after the box has been switched off and on.
  const QMargins box = chart->margins();
  const QPointF top = Centre(depth->SeriesFaces().front().polygon);

  form->actChartTypePie->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->Chart.Orthogonal());
  EXPECT_FALSE(form->Chart.BoxShown());
  EXPECT_FALSE(depth->isVisible());
  // Without a box the room kept for its depth is given back, so the margin shrinks.
  EXPECT_LT(chart->margins().top(), box.top());
  zorvtest::SaveScreenshot(*form, QStringLiteral("reportviewer-chart-3d-pie"));

  // "3 Dim" turns the box off, "2 Dim" on again.
  form->actChartTypeBar->trigger();
  form->btnChartDimensions->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->Chart.Is3D());
  EXPECT_EQ(form->actChartViewDimensions->text(), "2 Dim");
  EXPECT_FALSE(depth->isVisible());
  EXPECT_LT(chart->margins().right(), box.right());
  // The depth item is hidden but must still hold its faces, as front() is read here. The spot
  // where a bar's top was may no longer show the top's colour.
  EXPECT_FALSE(Near(ShownAt(view, form->grfBI->grab().toImage(), top), depth->SeriesFaces().front().color))
      << "no bar top in 2D";
  zorvtest::SaveScreenshot(*form, QStringLiteral("reportviewer-chart-2d-bar"));
  form->btnChartDimensions->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->Chart.Is3D());
  EXPECT_EQ(form->actChartViewDimensions->text(), "3 Dim");
  EXPECT_EQ(chart->margins(), box);
  // For bars the second face is the side of the first bar.
  const kChartDepth::Face side = depth->SeriesFaces().at(1);

  // The saved bitmap shows the same box.
  ChartFiles files("chart");
  form->actPrintChartToFile->trigger();
  const QImage saved(files.bmp);
  ASSERT_FALSE(saved.isNull());
  const QImage shot = form->grfBI->grab().toImage();
  // The bitmap has one pixel per logical unit, while the grab may hold more on a dense screen, so
  // the sizes are compared without the screen's scale.
  ASSERT_EQ(saved.size(), shot.deviceIndependentSize().toSize());
  EXPECT_TRUE(Near(ShownAt(view, saved, Centre(side.polygon)), side.color));
  EXPECT_TRUE(Near(ShownAt(view, saved, top), ShownAt(view, shot, top)));

  // So does the printed page, and the chart on screen is as before.
  form->actPrintChartToPrinterExecute();
  ASSERT_TRUE(QFile::exists(files.pdf)) << files.pdf.toStdString();
  // Printing lays the chart out for the page; the margins on screen have to be put back
  // afterwards.
  EXPECT_EQ(chart->margins(), box);
  const QString png = zorvtest::MakeTempDir("chartpdf") + "/page";
  QProcess raster;
  // Needs pdftoppm on the machine: if it cannot start, the wait returns false and the test fails.
  // With -singlefile it writes one picture and adds ".png" to the given name.
  raster.start("pdftoppm", {"-r", "60", "-png", "-singlefile", files.pdf, png});
  ASSERT_TRUE(raster.waitForFinished(60000));
  const QImage page(png + ".png");
  ASSERT_FALSE(page.isNull());
  // The page has a layout of its own, so the colours are counted over the whole picture rather
  // than looked up at a point of the screen.
  EXPECT_GT(PixelsNear(page, side.color), 20) << "the bars' sides are printed";
  EXPECT_GT(PixelsNear(page, kChartDepth::WallColor), 100) << "the left wall is printed";
  form->reject();
}

// A count per object type: the value axis carries its numbers and every
// type's name stands under its bar, the first and the last too, turned, in
// 3D and 2D, for line, area and bar, in the saved bitmap and on paper.
TEST_P(ReportViewer, TheChartAxesShowTheirNumbersAndEveryCategory)
{
  // A group of its own keeps the fixture's three objects out of the counts.
  const QString group = Id("G", "types");
  Group(group, "Tipos", P);
  // One to six objects of six types whose names are one line each.
  const int types[] = {231, 13, 131, 15, 10, 150};
  // Type number t gets t + 1 objects, so the counts are 1 to 6 and no two are equal. That makes
  // the order by count definite, and the names below are listed in it.
  for (int t = 0; t < 6; ++t)
    for (int k = 0; k <= t; ++k)
      Object(Id("O", QStringLiteral("t%1-%2").arg(t).arg(k)), group, QStringLiteral("Objeto %1").arg(k), types[t]);
  const QStringList names = {"Processo customizável 01", "Evento", "Atividade", "Decisão", "Processo",
                             "Operador geral"};
  // Read from the top: for a highest count of 6 the axis runs from 0 to 8 in steps of 2.
  const QStringList numbers = {"8", "6", "4", "2", "0"};
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  form->actDisplayMiner->trigger();
  form->edtMinerSQL->setPlainText("SELECT T.Description AS Tipo, COUNT(*) AS Quantidade FROM dbObject O, dbObjectType T"
                                  " WHERE O.ObjectType = T.ObjectType AND O.GroupID = '" +
                                  group + "' GROUP BY T.Description ORDER BY Quantidade");
  form->actMinerStackExecute->trigger();
  ASSERT_EQ(form->Result.RecordCount(), 6);
  ASSERT_TRUE(form->pnlChart->isVisible());
  QChartView &view = *form->grfBI;

  const struct {
    QAction *action;
    const char *name;
  } kinds[] = {{form->actChartTypeLine, "line"}, {form->actChartTypeArea, "area"}, {form->actChartTypeBar, "bar"}};
  for (const bool threeD : {true, false}) {
    // The button only toggles, so it is clicked just when the chart is in the other state.
    if (form->Chart.Is3D() != threeD)
      form->btnChartDimensions->click();
    for (const auto &kind : kinds) {
      const QString shot = QStringLiteral("reportviewer-chart-labels-%1-%2").arg(threeD ? "3d" : "2d", kind.name);
      SCOPED_TRACE(shot.toStdString());
      kind.action->trigger();
      const charttest::AxisTexts drawn = charttest::DrawnAxisTexts(view);
      EXPECT_EQ(charttest::Joined(drawn.values), charttest::Joined(numbers));
      EXPECT_EQ(charttest::Joined(drawn.categories), charttest::Joined(names));
      // Overlapping returns the labels that lie over one another; an empty text means there are
      // none, and a failure prints the names concerned.
      EXPECT_EQ(charttest::Joined(charttest::Overlapping(charttest::DrawnCategoryLabels(view))), "");
      zorvtest::SaveScreenshot(*form, shot);
    }
  }
  // The loop ended in 2D, so one click brings the box back for the bitmap and the page.
  form->btnChartDimensions->click();
  ASSERT_TRUE(form->Chart.Is3D());
  const charttest::AxisTexts onScreen = charttest::DrawnAxisTexts(view);
  const QMargins margins = view.chart()->margins();
  // The probe notes the labels each time the chart is painted and tells the paintings apart by
  // device: Image for the bitmap, Printer for the page. It therefore has to exist before the two
  // exports.
  auto *probe = new charttest::LabelProbe(view.chart());

  // The saved bitmap is the chart as drawn; kept beside the screenshots.
  ChartFiles files("chartlabels");
  form->actPrintChartToFile->trigger();
  const QImage saved(files.bmp);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), view.size());
  saved.save(zorvtest::ScreenshotFolder() + "/reportviewer-chart-labels-bitmap.png");
  const charttest::LabelProbe::Painted *inBitmap = probe->Last(QInternal::Image);
  ASSERT_NE(inBitmap, nullptr);
  EXPECT_EQ(charttest::Joined(charttest::TextsOf(inBitmap->labels)), charttest::Joined(names));
  EXPECT_EQ(charttest::Joined(charttest::Overlapping(inBitmap->labels)), "");

  // On paper: the page's text holds every name and number, none over
  // another; the chart on screen is laid out as before.
  form->actPrintChartToPrinterExecute();
  ASSERT_TRUE(QFile::exists(files.pdf)) << files.pdf.toStdString();
  // After the printout the screen has its earlier margins again, and the line below checks the
  // same for the names drawn.
  EXPECT_EQ(view.chart()->margins(), margins);
  EXPECT_EQ(charttest::Joined(charttest::DrawnAxisTexts(view).categories), charttest::Joined(onScreen.categories));
  const charttest::LabelProbe::Painted *onPaper = probe->Last(QInternal::Printer);
  ASSERT_NE(onPaper, nullptr);
  EXPECT_GT(onPaper->size.width(), view.chart()->size().width()) << "laid out for the page";
  EXPECT_EQ(charttest::Joined(charttest::TextsOf(onPaper->labels)), charttest::Joined(names));
  EXPECT_EQ(charttest::Joined(charttest::Overlapping(onPaper->labels)), "");
  QProcess text;
  // Needs pdftotext on the machine; the final "-" sends the text to standard output, from where it
  // is read.
  text.start("pdftotext", {"-raw", files.pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString page = QString::fromUtf8(text.readAllStandardOutput());
  // Turned text comes out a letter a line.
  const QRegularExpression blanks("\\s+");
  const QString letters = QString(page).remove(blanks);
  for (const QString &name : names)
    EXPECT_TRUE(letters.contains(QString(name).remove(blanks))) << name.toStdString() << "\n" << page.toStdString();
  // The numbers are looked up as whole words. In the text without blanks a "2" would be found
  // inside any longer number.
  const QStringList words = page.split(blanks, Qt::SkipEmptyParts);
  for (const QString &number : numbers)
    EXPECT_TRUE(words.contains(number)) << number.toStdString() << "\n" << page.toStdString();
  // This picture is only kept with the screenshots for a person to look at; just the run of the
  // tool is checked.
  QProcess raster;
  raster.start("pdftoppm", {"-r", "72", "-png", "-singlefile", files.pdf,
                            zorvtest::ScreenshotFolder() + "/reportviewer-chart-labels-printout"});
  EXPECT_TRUE(raster.waitForFinished(60000));
  form->reject();
}

// The names a chart draws: the ones expected, in order, none over another,
// each a name or a name shortened and no two alike (checked against the
// names when given), the first and the last category named (shortened
// where they have no room).
void ExpectNamesApart(const std::vector<charttest::DrawnLabel> &drawn, const QStringList &expected,
                      const QString &first, const QString &last, const QStringList &names = {})
{
  const QStringList texts = charttest::TextsOf(drawn);
  EXPECT_EQ(charttest::Joined(texts), charttest::Joined(expected));
  EXPECT_EQ(charttest::Joined(charttest::Overlapping(drawn)), "");
  // The comparison with the full names is left out when none are given, as for the ten thousand
  // made-up categories.
  if (!names.isEmpty()) {
    EXPECT_EQ(charttest::Joined(charttest::NotToldApart(texts, names)), "") << charttest::Joined(texts);
  }
  // front() and back() need a label to exist, and the first and last category can only both be
  // named if there are two.
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_TRUE(charttest::ReadsAs(drawn.front().text, first)) << drawn.front().text.toStdString();
  EXPECT_TRUE(charttest::ReadsAs(drawn.back().text, last)) << drawn.back().text.toStdString();
}

// Long names of several lengths, ten thousand categories, and long names
// that part only at their ends: the chart names every k-th category, the
// first and the last always, no name lies over another and none reads like
// another, in each of the six views, in the saved bitmap and on paper.
TEST_P(ReportViewer, TheChartNamesTheCategoriesThatHaveRoomAndNoNameOverAnother)
{
  QString thirteen = "SELECT N AS Processo, Q AS Quantidade FROM (";
  const QStringList processes = {"Atendimento ao cliente",
                                 "Cadastro de fornecedores nacionais",
                                 "Compras",
                                 "Emissão de nota fiscal de serviço",
                                 "Faturamento",
                                 "Gestão de contratos de manutenção",
                                 "Logística reversa",
                                 "Planejamento orçamentário anual",
                                 "Recebimento de mercadorias",
                                 "Recrutamento e seleção",
                                 "Tesouraria",
                                 "Treinamento de novos colaboradores",
                                 "Vendas corporativas"};
  // Each name becomes a SELECT of its own, joined by UNION ALL. K keeps the written order, which a
  // UNION does not promise, and the quantity (i * 7) % 11 + 1 runs 1, 8, 4 and so on within 1 to
  // 11.
  for (int i = 0; i < processes.size(); ++i)
    thirteen += QStringLiteral("%1SELECT %2 AS K, '%3' AS N, %4 AS Q")
                    .arg(i ? " UNION ALL " : "")
                    .arg(i)
                    .arg(processes[i])
                    .arg((i * 7) % 11 + 1);
  thirteen += ") T ORDER BY K";
  // Names that read alike at their start, one of emoji.
  QStringList approvals;
  for (const char *end : {"compras", "contratos", "despesas de viagem", "férias", "horas extras", "investimentos",
                          "orçamento", "pagamentos", "reembolsos", "viagens nacionais", "viagens internacionais",
                          "vendas"})
    approvals << QStringLiteral("Processo de aprovação de ") + QString::fromUtf8(end);
  // The emoji takes two UTF-16 units, so the name is 26 units long. The expected cut left(14) is
  // even and holds seven whole emoji; an odd one would split a pair.
  const QString emoji = QString::fromUtf8("\U0001F600").repeated(13);
  // With twelve endings this makes thirteen names. At position 6 the emoji name is among those
  // drawn, as every second category is named: 0, 2, 4 up to 12.
  approvals.insert(6, emoji);
  QString alike = "SELECT N AS Processo, Q AS Quantidade FROM (";
  for (int i = 0; i < approvals.size(); ++i)
    alike += QStringLiteral("%1SELECT %2 AS K, '%3' AS N, %4 AS Q")
                 .arg(i ? " UNION ALL " : "")
                 .arg(i)
                 .arg(approvals[i])
                 .arg((i * 5) % 7 + 1);
  alike += ") T ORDER BY K";
  const QString digits = "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
                         "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                         "UNION ALL SELECT 9)";
  // SQLite joins texts with ||, which MariaDB by default reads as a logical OR, so CONCAT is used
  // there.
  const QString name = GetParam() == Backend::Sqlite ? "'Categoria ' || a.d || b.d || c.d || e.d"
                                                     : "CONCAT('Categoria ', a.d, b.d, c.d, e.d)";
  // Four digit tables give 10,000 rows. The names have four digits with leading zeros, so ordering
  // them as text is the same as ordering them by number.
  const QString tenThousand = "SELECT " + name + " AS Categoria, a.d + b.d + c.d + e.d AS Quantidade FROM " +
                              digits + " a, " + digits + " b, " + digits + " c, " + digits +
                              " e ORDER BY Categoria";
  // A name is cut only where it has no room.
  const struct {
    const char *name;
    QString statement;
    int rows;
    QString first, last;
    // The names expected for each layout. On screen "many" names each 541st category up to 9197;
    // 9738 would follow, but it stands closer than a step to 9999, which must be named, and is
    // dropped. On paper the step is 417, and 9591 is dropped before 9999 for the same reason.
    QStringList screen3d, screen2d, paper;
    // The full names against which shortened ones are told apart; empty where that check is not
    // wanted.
    QStringList names;
  } cases[] = {
      // Names running into the axis's title end in "…" before it.
      {"long",
       thirteen,
       13,
       "Atendimento ao cliente",
       "Vendas corporativas",
       {"Atendimento ao cliente", "Compras", "Faturamento", "Logística reve…", "Recebimento…", "Tesouraria",
        "Vendas corporativas"},
       {"Atendimento ao cliente", "Compras", "Faturamento", "Logística reversa", "Recebimento d…", "Tesouraria",
        "Vendas corporativas"},
       {"Atendimento ao cliente", "Compras", "Faturamento", "Logística reversa", "Recebimento de mercado…",
        "Tesouraria", "Vendas corporativas"},
       processes},
      {"many",
       tenThousand,
       10000,
       "Categoria 0000",
       "Categoria 9999",
       {"Categoria 0000", "Categoria 0541", "Categoria 1082", "Categoria 1623", "Categoria 2164", "Categoria 2705",
        "Categoria 3246", "Categoria 3787", "Categoria 4328", "Categoria 4869", "Categoria 5410", "Categoria 5951",
        "Categoria 6492", "Categoria 7033", "Categoria 7574", "Categoria 8115", "Categoria 8656", "Categoria 9197",
        "Categoria 9999"},
       {"Categoria 0000", "Categoria 0541", "Categoria 1082", "Categoria 1623", "Categoria 2164", "Categoria 2705",
        "Categoria 3246", "Categoria 3787", "Categoria 4328", "Categoria 4869", "Categoria 5410", "Categoria 5951",
        "Categoria 6492", "Categoria 7033", "Categoria 7574", "Categoria 8115", "Categoria 8656", "Categoria 9197",
        "Categoria 9999"},
       {"Categoria 0000", "Categoria 0417", "Categoria 0834", "Categoria 1251", "Categoria 1668", "Categoria 2085",
        "Categoria 2502", "Categoria 2919", "Categoria 3336", "Categoria 3753", "Categoria 4170", "Categoria 4587",
        "Categoria 5004", "Categoria 5421", "Categoria 5838", "Categoria 6255", "Categoria 6672", "Categoria 7089",
        "Categoria 7506", "Categoria 7923", "Categoria 8340", "Categoria 8757", "Categoria 9174", "Categoria 9999"},
       {}},
      // Names shortened where they have no room keep the ends that tell
      // them apart; the emoji are never split.
      {"alike",
       alike,
       13,
       approvals.first(),
       approvals.last(),
       {"Processo… compras", "Processo de… viagem", "Processo de… extras", emoji.left(14) + "…", "…pagamentos",
        "…viagens nacionais", "Processo de… vendas"},
       {"Processo… compras", "Processo de… viagem", "Processo de… extras", emoji.left(14) + "…", "…pagamentos",
        "…viagens nacionais", "Processo de… vendas"},
       {"Processo de… compras", "Processo de aprovação de despesas…", "Processo de aprovação de horas ext…", emoji,
        "Processo de… pagamentos", "Processo de aprovação de viagens n…", "Processo de aprovação de vendas"},
       approvals},
  };
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  form->actDisplayMiner->trigger();
  QChartView &view = *form->grfBI;
  const struct {
    QAction *action;
    const char *name;
  } kinds[] = {{form->actChartTypeLine, "line"}, {form->actChartTypeArea, "area"}, {form->actChartTypeBar, "bar"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    form->edtMinerSQL->setPlainText(c.statement);
    form->actMinerStackExecute->trigger();
    ASSERT_EQ(form->Result.RecordCount(), c.rows);
    ASSERT_TRUE(form->pnlChart->isVisible());
    for (const bool threeD : {true, false}) {
      if (form->Chart.Is3D() != threeD)
        form->btnChartDimensions->click();
      for (const auto &kind : kinds) {
        const QString shot =
            QStringLiteral("reportviewer-chart-names-%1-%2-%3").arg(c.name, threeD ? "3d" : "2d", kind.name);
        SCOPED_TRACE(shot.toStdString());
        kind.action->trigger();
        ExpectNamesApart(charttest::DrawnCategoryLabels(view), threeD ? c.screen3d : c.screen2d, c.first, c.last,
                         c.names);
        zorvtest::SaveScreenshot(*form, shot);
      }
    }
    // The inner loop ends in 2D, so this click returns to 3D, the state in which the next case and
    // the exports start.
    form->btnChartDimensions->click();
    ASSERT_TRUE(form->Chart.Is3D());
    ExpectNamesApart(charttest::DrawnCategoryLabels(view), c.screen3d, c.first, c.last, c.names);
    auto *probe = new charttest::LabelProbe(view.chart());

    // The saved bitmap shows the names as the screen does.
    ChartFiles files("chartnames");
    form->actPrintChartToFile->trigger();
    const QImage saved(files.bmp);
    ASSERT_FALSE(saved.isNull());
    saved.save(zorvtest::ScreenshotFolder() + QStringLiteral("/reportviewer-chart-names-%1-bitmap.png").arg(c.name));
    const charttest::LabelProbe::Painted *inBitmap = probe->Last(QInternal::Image);
    ASSERT_NE(inBitmap, nullptr);
    // The bitmap is expected to carry the names of the 3D screen, as it is saved while the box is
    // on.
    ExpectNamesApart(inBitmap->labels, c.screen3d, c.first, c.last, c.names);

    // On paper the chart is laid out for the page: wider, so it may name
    // more; the page's text holds those names, one after the other.
    form->actPrintChartToPrinterExecute();
    ASSERT_TRUE(QFile::exists(files.pdf)) << files.pdf.toStdString();
    const charttest::LabelProbe::Painted *onPaper = probe->Last(QInternal::Printer);
    ASSERT_NE(onPaper, nullptr);
    ExpectNamesApart(onPaper->labels, c.paper, c.first, c.last, c.names);
    QProcess text;
    text.start("pdftotext", {"-raw", files.pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    // Turned text may come out with a letter to a line, so all blanks are removed here and from
    // the expected names, which are then looked for as one run.
    const QRegularExpression blanks("\\s+");
    const QString letters = QString::fromUtf8(text.readAllStandardOutput()).remove(blanks);
    // The page's text has no letters for the emoji drawn.
    QString expected = c.paper.join(QString()).remove(blanks);
    expected.removeIf([](QChar ch) { return ch.isSurrogate(); });
    EXPECT_TRUE(letters.contains(expected)) << letters.toStdString();
    QProcess raster;
    raster.start("pdftoppm", {"-r", "72", "-png", "-singlefile", files.pdf,
                              zorvtest::ScreenshotFolder() + "/reportviewer-chart-names-" + c.name + "-printout"});
    EXPECT_TRUE(raster.waitForFinished(60000));
    // Each case makes a probe of its own on the same chart, so the old one is taken away before
    // the next case draws.
    delete probe;
  }
  form->reject();
}

// Whether a pixel shows a bar or the area: their blue, or a thin bar's
// blend of it with the white ground.
bool BarPixel(const QColor &c) { return c.blue() - c.red() > 40 && c.blue() > c.green(); }

// More than ten thousand categories shown in a view (bar or area): every
// value stands drawn however thin, up to its height and no higher, in 2D
// and 3D, in the saved bitmap.
void ExpectEveryValueOfTenThousandCategories(TfrmAnalyseReport &form, QAction *view, const QString &name)
{
  const QString digits = "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
                         "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                         "UNION ALL SELECT 9)";
  // More categories than the picture has pixel columns, so several of them must share a column.
  constexpr int kCategories = 10186;
  form.SetRights(true, true, true);
  zorvtest::ShowForTest(form);
  form.actDisplayMiner->trigger();
  // Five digit tables count from 0 to 99999, and the condition keeps those below kCategories. The
  // values (n * 37) % 101 + 1 lie between 1 and 101 and jump from one category to the next (1, 38,
  // 75, 11), so a value that was skipped is not hidden by an equal neighbour.
  form.edtMinerSQL->setPlainText("SELECT n AS Categoria, (n * 37) % 101 + 1 AS Quantidade FROM (SELECT a.d + 10 * b.d"
                                 " + 100 * c.d + 1000 * e.d + 10000 * f.d AS n FROM " +
                                 digits + " a, " + digits + " b, " + digits + " c, " + digits + " e, " + digits +
                                 " f) t WHERE n < " + QString::number(kCategories) + " ORDER BY n");
  form.actMinerStackExecute->trigger();
  ASSERT_EQ(form.Result.RecordCount(), kCategories);
  ASSERT_TRUE(form.pnlChart->isVisible());
  view->trigger();
  QChartView &chartView = *form.grfBI;
  QChart *chart = chartView.chart();
  for (const bool threeD : {false, true}) {
    SCOPED_TRACE(threeD ? "3D" : "2D");
    if (form.Chart.Is3D() != threeD)
      form.btnChartDimensions->click();
    // The layout has to be finished before the picture is saved, as the plot area and the axis are
    // read afterwards to find the same places in it.
    charttest::Settle(chart);
    ChartFiles files(name + (threeD ? "3d" : "2d"));
    form.actPrintChartToFile->trigger();
    const QImage saved(files.bmp);
    ASSERT_FALSE(saved.isNull());
    saved.save(zorvtest::ScreenshotFolder() +
               QStringLiteral("/reportviewer-chart-%1-%2.png").arg(name, threeD ? "3d" : "2d"));
    const QRectF area = chart->plotArea();
    const QValueAxis *axis = form.Chart.ValueAxis();
    const std::vector<double> &values = form.Chart.Values();
    ASSERT_EQ(int(values.size()), kCategories);
    // Turns a category and a value into a pixel of the view. Category k is centred at k + 0.5
    // widths, so -0.5 is the left edge of the plot area. With an axis from 0 to 120 and a height
    // of 400, the value 30 lies 100 above the bottom.
    auto pixel = [&](double category, double value) {
      const double x = area.left() + (category + 0.5) * area.width() / kCategories;
      const double y = area.bottom() - (value - axis->min()) / (axis->max() - axis->min()) * area.height();
      return chartView.mapFromScene(chart->mapToScene(QPointF(x, y)));
    };
    // Looks one pixel to the left and right as well, since a thin bar may be rounded into the next
    // column.
    auto drawnNear = [&](const QPoint &at) {
      for (int dx = -1; dx <= 1; ++dx)
        if (BarPixel(saved.pixelColor(at + QPoint(dx, 0))))
          return true;
      return false;
    };
    // The highest value in each pixel column.
    std::map<int, double> highest;
    // Categories that share a pixel column are reduced to the highest value, as the lower ones
    // stand hidden behind it. A column met for the first time starts at 0.
    for (int k = 0; k < kCategories; ++k) {
      double &h = highest[pixel(k, 0).x()];
      h = std::max(h, values[std::size_t(k)]);
    }
    // In 3D the tops and sides reach back, up and to the right.
    const QPointF back = form.Chart.BoxShown() ? form.Chart.DepthItem()->Shift() : QPointF();
    // Collects the categories that fail and stops at five of each kind, so a broken chart does not
    // print ten thousand numbers.
    QStringList missing, over;
    for (int k = 0; k < kCategories; ++k) {
      // Just under its top, the view's colour shows.
      const QPoint top = pixel(k, values[std::size_t(k)]), zero = pixel(k, 0);
      // Looks up to 2 pixels below the top, but no more than half the bar's height, so that a low
      // bar is not missed by looking under its foot: at a height of 3 the step is 1.
      if (!drawnNear(top + QPoint(0, std::min(2, (zero.y() - top.y()) / 2))) && missing.size() < 5)
        missing << QString::number(k);
      // Above the highest value of its column and those beside it, none
      // (off the box's frame at the plot area's sides).
      if (zero.x() < pixel(-0.5, 0).x() + back.x() + 4 || zero.x() > pixel(kCategories - 0.5, 0).x() - 4)
        continue;
      double high = 0;
      // In 3D a bar further left reaches into this column, so the highest value is taken from as
      // many columns to the left as the shift is wide, plus 2 on either side. A shift of 12.3
      // gives the range from 15 to the left to 2 to the right.
      for (int c = zero.x() - int(std::ceil(back.x())) - 2; c <= zero.x() + 2; ++c)
        high = std::max(high, highest.count(c) ? highest[c] : 0.0);
      // The place looked at lies 4 pixels above the highest value, and higher by the box's rise in
      // 3D: a rise of 8.6 is rounded to 9 and makes 13. Blue there means that something is drawn
      // higher than its value.
      if (drawnNear(pixel(k, high) + QPoint(0, int(std::floor(back.y())) - 4)) && over.size() < 5)
        over << QString::number(k);
    }
    EXPECT_EQ(missing.join(", ").toStdString(), "") << "categories whose value is not drawn";
    EXPECT_EQ(over.join(", ").toStdString(), "") << "drawn above their values";
  }
  form.reject();
}

TEST_P(ReportViewer, TheBarViewDrawsEveryValueOfTenThousandCategories)
{
  // The shared check saves its pictures and temporary folders under the name given last.
  ExpectEveryValueOfTenThousandCategories(*form, form->actChartTypeBar, "bars");
}

// The area reaches each category's value, as the bars do, however many
// categories share a pixel.
TEST_P(ReportViewer, TheAreaViewDrawsEveryValueOfTenThousandCategories)
{
  ExpectEveryValueOfTenThousandCategories(*form, form->actChartTypeArea, "area");
}

// A SQL Miner statement that runs past the time limit is stopped with a
// message; the viewer stays usable and the next statement runs. How soon
// past the limit it stops is BM_ViewerMinerStatementStoppedAtTheTimeLimit;
// a statement never stopped fails the run at ctest's time-out.
TEST_P(ReportViewer, AMinerStatementPastTheTimeLimitIsStoppedAndTheNextOneRuns)
{
  // The default is two minutes, in milliseconds. The test checks it before it sets a shorter limit
  // for its own runs.
  EXPECT_EQ(form->Connection.TimeLimit(), 120000);
  form->SetRights(true, true, true);
  zorvtest::ShowForTest(*form);
  form->actDisplayMiner->trigger();
  // One and a half seconds; the message rounds this up and speaks of 2 seconds.
  form->Connection.SetTimeLimit(1500);
  const QString digits = "(SELECT 0 AS i UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                         "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL "
                         "SELECT 9)";
  // Twelve digit tables make 10 to the power of 12 combinations to count, far more than can be
  // done within the limit.
  QStringList endless{"SELECT COUNT(*) AS n FROM " + digits + " a, " + digits + " b, " + digits + " c, " + digits +
                      " d, " + digits + " e, " + digits + " f, " + digits + " g, " + digits + " h, " + digits +
                      " k, " + digits + " m, " + digits + " p, " + digits + " q"};
  // The recursion has no end condition, so only the time limit can stop it; it is tried on SQLite
  // alone.
  if (GetParam() == Backend::Sqlite)
    endless << "SELECT COUNT(*) AS n FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
               "SELECT x FROM c) t";
  const QString good = "select Name as N, ObjectType as T from dbObject where GroupID = '" + G + "'";
  for (const QString &statement : endless) {
    SCOPED_TRACE(statement.toStdString());
    zorvtest::MessageLog().clear();
    // Taken anew in each round, because the good statement of the round before has been added to
    // the history by then.
    const int stacked = form->Stack.GetCount();
    form->edtMinerSQL->setPlainText(statement);
    form->actMinerStackExecute->trigger();
    EXPECT_EQ(Boxes(MsgKind::Error, "Comando interrompido: passou do tempo limite de 2 segundos"), 1)
        << (zorvtest::MessageLog().isEmpty() ? std::string() : zorvtest::MessageLog().last().text.toStdString());
    EXPECT_EQ(form->Stack.GetCount(), stacked) << "a stopped statement is not kept";
    EXPECT_FALSE(form->dbgBI->isVisible());

    // A normal statement on the same connection shows that stopping the last one left nothing
    // behind that blocks the next.
    form->edtMinerSQL->setPlainText(good);
    form->actMinerStackExecute->trigger();
    EXPECT_EQ(form->pnlRecordCount->text(), "3");
    EXPECT_TRUE(form->dbgBI->isVisible());
    // The log was cleared at the start of the round, so the one box is the message about the time
    // limit and the good statement added none.
    EXPECT_EQ(zorvtest::MessageLog().size(), 1) << "no other box";
  }
  form->reject();
}

// Runs the TEST_P cases of this fixture on both databases; the printout tests below are plain
// tests and need no repository.
INSTANTIATE_TEST_SUITE_P(Backends, ReportViewer, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

// ---------------------------------------------------------------------------
// Grid printout, checked as PDF

kReportResult Table(int fields, int rows, const QString &value = "v")
{
  // Builds a result without a database: columns F1, F2 and so on, with the same value in each
  // cell. Classify comes last, when the names and rows it may look at are in place.
  kReportResult r;
  for (int c = 0; c < fields; ++c)
    r.names << QStringLiteral("F%1").arg(c + 1);
  for (int i = 0; i < rows; ++i) {
    QVariantList row;
    for (int c = 0; c < fields; ++c)
      row << QVariant(value);
    r.rows << row;
  }
  r.active = true;
  r.Classify();
  return r;
}

TEST(ReportGridPrint, PrintsNineteenFieldsRefusesTwentyAndWideTables)
{
  zorvtest::MessageLog().clear();
  {
    // Each block has a printer of its own, so whether a file exists tells about that block's
    // printout alone.
    printtest::ScopedTestPrinter printer;
    kReportResult nineteen = Table(19, 3);
    kClassPrintDBGrid grid;
    // The grid gets the address of the result, so the result is declared first and outlives it.
    grid.SetGrid(&nineteen, &kReportGridModel::DisplayText);
    EXPECT_TRUE(grid.Print());
    EXPECT_TRUE(QFile::exists(printer.printer.outputFileName()));
  }
  {
    printtest::ScopedTestPrinter printer;
    kReportResult twenty = Table(20, 3);
    kClassPrintDBGrid grid;
    grid.SetGrid(&twenty, &kReportGridModel::DisplayText);
    // Twenty columns are refused and nineteen are not. The refusal comes before anything is
    // printed, so no file appears.
    EXPECT_FALSE(grid.Print());
    EXPECT_EQ(Boxes(MsgKind::Error, "menos que vinte colunas"), 1);
    EXPECT_FALSE(QFile::exists(printer.printer.outputFileName()));
  }
  {
    printtest::ScopedTestPrinter printer;
    // Ten columns are within the allowed number, but 80 wide letters in each do not fit the page,
    // which leads to the other message.
    kReportResult wide = Table(10, 2, QString(80, 'W'));
    kClassPrintDBGrid grid;
    grid.SetGrid(&wide, &kReportGridModel::DisplayText);
    EXPECT_FALSE(grid.Print());
    EXPECT_EQ(Boxes(MsgKind::Error, "reduzir o número de colunas"), 1);
    EXPECT_FALSE(QFile::exists(printer.printer.outputFileName()));
  }
}

TEST(ReportGridPrint, PagesBreakBeforeTheBottomLimitWithoutAPageCap)
{
  printtest::ScopedTestPrinter printer;
  kReportResult empty = Table(3, 0);
  kClassPrintDBGrid grid;
  grid.SetGrid(&empty, &kReportGridModel::DisplayText);
  ASSERT_TRUE(grid.Print());
  // A result without rows still prints one page, with the header alone.
  EXPECT_EQ(grid.PageCount, 1);

  printtest::ScopedTestPrinter second;
  kReportResult many = Table(3, 12000);
  grid.SetGrid(&many, &kReportGridModel::DisplayText);
  // Only the layout is made, which is enough to know the page breaks without printing 12,000 rows.
  ASSERT_TRUE(grid.Prepare());
  EXPECT_GT(grid.PageCount, 100) << "no page limit";
  // The rows that fit between the header and the bottom limit, rounded down. With a limit of 1000,
  // a margin of 100, a header of 20 and rows of 30 that is 880 / 30 = 29.
  const int perPage = (grid.BottomLimit - grid.TopMargin - grid.HeaderHeight) / grid.RowHeight;
  // The break holds the index, counted from 0, of the first page's last row: 28 when 29 rows fit.
  EXPECT_EQ(grid.PageBreaks.at(1), perPage - 1);
  EXPECT_LE(grid.TopMargin + grid.HeaderHeight + perPage * grid.RowHeight, grid.BottomLimit);
}

}  // namespace
