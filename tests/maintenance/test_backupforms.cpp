/*
 * Drives the backup export and import dialogs against a real repository, once per database
 * backend, through a fake host that hands them their queries, user and methodology. The fixture
 * wires the host in SetUp, and each test then adjusts rights or rows, prepares a dialog, calls its
 * action directly and checks widgets, logged messages, files in the test directory and database
 * rows. An export dialog is prepared with PrepareSourceProjects before its action runs; an import
 * dialog goes through ResetForShow and OpenSelectedFile first. The message log is shared by the
 * whole run, so tests clear it just before the action whose messages they count.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

#include "backuprepofixture.h"
#include "formexportbackup.h"
#include "formimportbackup.h"
#include "formsystemmessage.h"
#include "kclasscertifyuser.h"
#include "kclassfileimport.h"
#include "kclassmethodology.h"
#include "maintenancehost.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_settings.h"

using repotest::Backend;

namespace {

// Hands the dialogs what they ask of their host and records what they report back, so a test can
// check the calls without a main window. It owns neither query: both pointers must be set before a
// dialog is used, because MainQuery and AuxQuery dereference them unchecked.
class FakeHost : public kMaintenanceHost {
 public:
  kAdoQuery *main = nullptr;
  kAdoQuery *aux = nullptr;
  kClassMethodology methodology;
  kClassCertifyUser user;
  QString currentProject;
  // One entry per AddProjectNode call, in call order, as name|id, for example "Projeto 'A'
  // #01|D{...}". A test can thus compare name and id in a single string.
  QStringList added;
  // Counts ReloadRights calls, so a test can tell one reload from none or several.
  int reloads = 0;

  kAdoQuery &MainQuery() override { return *main; }
  kAdoQuery &AuxQuery() override { return *aux; }
  kClassMethodology *Methodology() override { return &methodology; }
  const kClassCertifyUser &User() override { return user; }
  QString CurrentProjectId() override { return currentProject; }
  void AddProjectNode(const QString &name, const QString &projectId) override { added << name + u'|' + projectId; }
  void ReloadRights() override { ++reloads; }
  void OpenHelpTopic(int) override {}
};

// Runs each test on the backend given as parameter. The host points at query and aux; aux is
// declared before host, so host, which only borrows them, is destroyed first.
class BackupFormsTest : public backuptest::BackupRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("backupforms"); }
  void SetUp() override
  {
    BackupRepoTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here;
    // otherwise the wiring below would go on with a fixture that was not set up.
    if (IsSkipped())
      return;
    // The query is bound to the fixture's connection before its address goes to the host, so a
    // dialog never receives one without a connection.
    aux.SetConnection(&connection);
    host.main = &query;
    host.aux = &aux;
    host.user.LoggedIn = true;
    host.user.UserID = QStringLiteral("ana");
    host.user.Profile = QStringLiteral("Editor");
    // Right40 is left unset on purpose: with it the export dialog lists every project, and the
    // first test needs the list without it. Tests that want the full list call SeeEverything.
    host.user.Right03 = host.user.Right27 = host.user.Right28 = true;
    // The remembered backup folder becomes the test directory, so the target path the export
    // dialog proposes by itself also lands there. The test of all projects relies on this, as it
    // sets no path.
    IniWriteLastPath(QStringLiteral("Project.Backup"), dir);
  }
  // Takes effect at the next PrepareSourceProjects, even for a dialog that already exists, because
  // the dialog asks the host for the user.
  void SeeEverything() { host.user.Right40 = true; }
  // Returns the first column of the top-level items in the order shown, so comparing the list
  // checks the sorting as well as the contents.
  QStringList TreeTexts(const TfrmExportBackup &form)
  {
    QStringList out;
    for (int i = 0; i < form.treDatabase->topLevelItemCount(); ++i)
      out << form.treDatabase->topLevelItem(i)->text(0);
    return out;
  }
  // Keeps the screenshots of the two backends apart, which would otherwise have the same names.
  QString Suffix() const { return GetParam() == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("mariadb"); }

  kAdoQuery aux;
  FakeHost host;
};

TEST_P(BackupFormsTest, TheBackupListOffersWhatTheExplorerListsAndBacksUpTheNodesOwnId)
{
  Fixture();
  // The fixture already has a project called "Outro". With a second one under the id D{S}, a name
  // no longer identifies a project, so the dialog has to work by id.
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{S}", "Outro", "", "u", "m"));
  TfrmExportBackup form(host);
  // No view and no right to see all: nothing to offer.
  ASSERT_TRUE(form.PrepareSourceProjects(QString()));
  // An empty list is shown as one placeholder entry, so the tree has an item even when there is
  // nothing to back up. That is why the disabled tree and the disabled action are checked too.
  EXPECT_EQ(TreeTexts(form), QStringList{"No Database"});
  EXPECT_FALSE(form.treDatabase->isEnabled());
  EXPECT_FALSE(form.BackupEnabled());
  zorvtest::SaveScreenshot(form, QStringLiteral("frmExportBackup-no-database-") + Suffix());

  SeeEverything();
  ASSERT_TRUE(form.PrepareSourceProjects(QStringLiteral("D{S}")));
  EXPECT_EQ(TreeTexts(form), (QStringList{"Outro", "Outro", "Projeto 'A'"}));
  // The namesake chosen in the explorer is the one selected and written.
  EXPECT_EQ(form.SelectedProjectId(), QStringLiteral("D{S}"));
  // The proposed name is the date prefix, the project name and the extension. Both namesakes would
  // get the same one, so the file name cannot show which project was written.
  EXPECT_EQ(QFileInfo(form.TargetPath()).fileName(), DateTimeFormatFilePrefix() + QStringLiteral("Outro.zrv"));
  zorvtest::SaveScreenshot(form, QStringLiteral("frmExportBackup-before-") + Suffix());
  form.actBackupProjectExecute();
  kClassFileImport reader;
  // Reading the file back is what settles the choice: the source id stored in it differs between
  // the namesakes, while file name and message do not.
  ASSERT_TRUE(reader.OpenBackup(form.TargetPath()));
  EXPECT_EQ(reader.SourceDatabaseID, QStringLiteral("D{S}"));
  reader.CloseBackup();
  EXPECT_EQ(zorvtest::MessageLog().last().text, QStringLiteral("Backup de projeto criado com sucesso\r\n\r\nOutro"));
  zorvtest::SaveScreenshot(form, QStringLiteral("frmExportBackup-after-") + Suffix());
  EXPECT_NE(form.txtQuant[0]->text(), QStringLiteral("---"));
  // Shown again, the dialog starts without the last run's counts.
  zorvtest::ShowForTest(form);
  for (QLabel *label : form.txtQuant)
    EXPECT_EQ(label->text(), QStringLiteral("---"));
  zorvtest::SaveScreenshot(form, QStringLiteral("frmExportBackup-shown-again-") + Suffix());
  form.hide();
  // A second backup the same day: " (1)".
  ASSERT_TRUE(form.PrepareSourceProjects(QStringLiteral("D{S}")));
  EXPECT_EQ(QFileInfo(form.TargetPath()).fileName(), DateTimeFormatFilePrefix() + QStringLiteral("Outro (1).zrv"));

  // With a view on one project, only that one.
  host.user.Right40 = false;
  kClassUserRights view;
  view.DatabaseID = QStringLiteral("D{P}");
  view.Loaded = true;
  view.IsProjectView = true;
  host.user.Views = {view};
  // The count is a field of its own beside the list, so the two have to be set together.
  host.user.ViewCount = 1;
  ASSERT_TRUE(form.PrepareSourceProjects(QString()));
  EXPECT_EQ(TreeTexts(form), QStringList{"Projeto 'A'"});
}

TEST_P(BackupFormsTest, AllProjectsNamesTheBackupsThatFailed)
{
  Fixture();
  // The name holds two characters that cannot stand in a file name everywhere. The file becomes
  // "A-B-C", while the dialog must still report the project as "A/B:C".
  ASSERT_EQ(SqlUpdateRows(query, "dbDatabase", {{"Name", "A/B:C"}}, {"DatabaseID = ?", {"D{Q}"}}), 1);
  SeeEverything();
  // The replace of one project's file fails.
  const QString blocked = DateTimeFormatFilePrefix() + QStringLiteral("A-B-C.zrv");
  // The fault is tied to one file name, so the other project's backup in the same run goes through
  // and the test can tell a partial failure from a total one.
  SetBackupWriteFaultsForTests(-1, false, blocked);
  TfrmExportBackup form(host);
  ASSERT_TRUE(form.PrepareSourceProjects(QString()));
  zorvtest::MessageLog().clear();
  form.actBackupFullExecute();
  EXPECT_EQ(form.FailedProjects(), QStringList{"A/B:C"});
  // One message covers the whole run: the failures are collected and named together, not reported
  // project by project.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("A/B:C")));
  // The failure of one project must not stop the others: this file exists although the run as a
  // whole reported an error.
  EXPECT_TRUE(QFileInfo::exists(dir + u'/' + DateTimeFormatFilePrefix() + QStringLiteral("Projeto 'A'.zrv")));
  EXPECT_FALSE(QFileInfo::exists(dir + u'/' + blocked));
}

// A consolidation that cannot move a definition (a trigger refuses the
// update): no file is written, the earlier file at the target stays, and the
// dialog says why instead of calling it a success.
TEST_P(BackupFormsTest, AFailedConsolidationWritesNoFileAndSaysWhy)
{
  // The fixture defines O{Q} in group G{Q} of the other project. Once an occurrence of it stands
  // in M{1}, backing up D{P} has to move that definition, and the move is an update of dbObject,
  // which the trigger below refuses.
  Fixture();
  // The other project's object placed in this project's model.
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S{Q2}", 0, "O{Q}", "M{1}", 9, 90, 40, 40, 0, 0, 0, 0, "u", "m", 3, 0));
  // Both triggers raise the same text, which the test later looks for in the message to show that
  // the database's own reason reaches the user. Each dialect needs its own statement: SQLite
  // raises with RAISE, MariaDB with SIGNAL.
  ASSERT_GE(SqlExecute(query, GetParam() == Backend::Sqlite
                                  ? QStringLiteral("CREATE TRIGGER zorv_block_move BEFORE UPDATE ON dbObject "
                                                   "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END")
                                  : QStringLiteral("CREATE TRIGGER zorv_block_move BEFORE UPDATE ON dbObject FOR EACH ROW "
                                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bloqueado'")),
            0);
  SeeEverything();
  TfrmExportBackup form(host);
  ASSERT_TRUE(form.PrepareSourceProjects(QStringLiteral("D{P}")));
  const QString target = dir + QStringLiteral("/anterior.zrv");
  {
    // The block closes the file at its end, so its contents are on disk and no handle is open when
    // the dialog works on the same path.
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("backup anterior");
  }
  // Set after PrepareSourceProjects, since preparing the list proposes a target path of its own
  // and would replace this one.
  form.SetTargetPath(target);
  zorvtest::MessageLog().clear();
  form.actBackupProjectExecute();
  // Dropped before the assertions below, one of which can end the test early.
  SqlExecute(query, QStringLiteral("DROP TRIGGER zorv_block_move"));
  EXPECT_EQ(Read(target), QByteArray("backup anterior"));
  // Hidden files are listed too, so a temporary file left behind by the broken run would show up
  // here.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"anterior.zrv"});
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog().last().text.startsWith(QString::fromUtf8("O backup não foi criado")));
  EXPECT_TRUE(zorvtest::MessageLog().last().text.contains("bloqueado"));
  EXPECT_EQ(form.FailedProjects(), QStringList{"Projeto 'A'"});
  // The definition is still in its own group, so the failed consolidation left no half-made move.
  EXPECT_EQ(SqlSelectValue(query, "GroupID", "dbObject", {"ObjectID = ?", {"O{Q}"}}), "G{Q}");
}

// The server drops the program's connection halfway through the file (a
// second connection kills it): the earlier file at the target stays, no
// other file is left, the repository is as it was, and the user is told.
TEST_P(BackupFormsTest, AConnectionLostHalfwayWritesNoFileAndIsTold)
{
  if (GetParam() != Backend::MariaDb)
    GTEST_SKIP() << "a local file has no connection to lose";
  Fixture();
  // Forty more objects, each with an occurrence in M{1}, give the export rows still to handle
  // after the first progress step, at which the connection is killed.
  for (int i = 0; i < 40; ++i) {
    const QString object = QStringLiteral("O{n%1}").arg(i);
    ASSERT_TRUE(DbCreateObjectRow(query, object, "G{R}", QStringLiteral("Objeto %1").arg(i), 10, "", "", "u", "m", 0));
    ASSERT_TRUE(DbCreateObjectOccRow(query, QStringLiteral("S{n%1}").arg(i), 0, object, "M{1}", 10 + i, 200, 40, 40,
                                     0, 0, 0, 0, "u", "m", 3 + i, 0));
  }
  // Takes a picture of the repository as text: a row count per table, then each object with its
  // group. The counts alone would miss a consolidation that moved an object to another group
  // without adding or removing a row.
  const auto rows = [](QSqlDatabase db) {
    QStringList out;
    for (const char *t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector",
                          "dbConnectorOcc", "dbProject"}) {
      QSqlQuery c(db);
      EXPECT_TRUE(c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
      out << QLatin1String(t) + u'=' + (c.next() ? c.value(0).toString() : QStringLiteral("?"));
    }
    QSqlQuery g(db);
    EXPECT_TRUE(g.exec(QStringLiteral("SELECT ObjectID, GroupID FROM dbObject ORDER BY ObjectID")));
    while (g.next())
      out << g.value(0).toString() + u'>' + g.value(1).toString();
    return out;
  };
  // The id has to be asked over the program's own connection, since the server answers with that
  // of the asker. It is read now because the connection will be gone when the test looks at the
  // results.
  ASSERT_TRUE(SqlOpenQuery(query, "SELECT CONNECTION_ID()"));
  const qlonglong id = query.Field(0).toLongLong();
  query.Close();
  const auto server = zorvtest::TestMariaDb();
  ASSERT_TRUE(server);
  const QString killerName = QStringLiteral("backupforms-killer");
  {
    // The killer needs a connection of its own, as the one under test cannot report on the
    // repository after it has been cut. The block around it ends the handle and its queries before
    // removeDatabase, which Qt requires for a connection no longer in use.
    QSqlDatabase killer = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), killerName);
    killer.setHostName(server->host);
    killer.setPort(server->port);
    killer.setUserName(server->user);
    killer.setPassword(server->password);
    killer.setDatabaseName(connection.DatabaseName());
    ASSERT_TRUE(killer.open()) << killer.lastError().text().toStdString();
    const QStringList before = rows(killer);
    SeeEverything();
    TfrmExportBackup form(host);
    ASSERT_TRUE(form.PrepareSourceProjects(QStringLiteral("D{P}")));
    const QString target = dir + QStringLiteral("/anterior.zrv");
    {
      QFile earlier(target);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write("backup anterior");
    }
    form.SetTargetPath(target);
    bool killed = false;
    // The lambda runs inside the bar's signal, in the middle of the export, so the kill falls
    // between two steps of the same run. A value below 1 is passed over, as it says nothing has
    // been handled yet.
    QObject::connect(form.barExecution, &QProgressBar::valueChanged, [&](int value) {
      if (killed || value < 1)
        return;
      // Set before the statement is sent, so later progress steps do not try to kill the
      // connection again.
      killed = true;
      QSqlQuery k(killer);
      EXPECT_TRUE(k.exec(QStringLiteral("KILL CONNECTION %1").arg(id))) << k.lastError().text().toStdString();
    });
    zorvtest::MessageLog().clear();
    form.actBackupProjectExecute();
    EXPECT_TRUE(killed);
    EXPECT_EQ(Read(target), QByteArray("backup anterior"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"anterior.zrv"});
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Error);
    EXPECT_EQ(form.FailedProjects(), QStringList{"Projeto 'A'"});
    // The comparison goes through the surviving connection. The server rolls back what the dropped
    // connection had open, so moves made for the backup must not be visible here.
    EXPECT_EQ(rows(killer), before);
  }
  QSqlDatabase::removeDatabase(killerName);
}

// A click on the project list and Esc typed while a backup runs wait until
// it has ended: the file and the message are the chosen project's, and the
// click is then handled, not lost.
TEST_P(BackupFormsTest, ClicksAndKeysDuringABackupWaitUntilItEnds)
{
  Fixture();
  // The extra 120 objects make the run long enough to pass through its progress steps, where
  // queued input would be handled if the dialog let it through.
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(DbCreateObjectRow(query, QStringLiteral("O{x%1}").arg(i), "G{R}", QStringLiteral("Objeto %1").arg(i), 13,
                                  "", "", "u", "m", 0));
  SeeEverything();
  TfrmExportBackup form(host);
  ASSERT_TRUE(form.PrepareSourceProjects(QStringLiteral("D{P}")));
  zorvtest::ShowForTest(form);
  const QString target = form.TargetPath();
  // Counts selection changes made while the progress bar is visible, which the test takes as the
  // sign of a running backup. The click handled afterwards does not count.
  int changedDuringTheRun = 0;
  QObject::connect(form.treDatabase, &QTreeWidget::currentItemChanged, &form, [&] {
    if (form.barExecution->isVisible())
      ++changedDuringTheRun;
  });
  // As typed and clicked while the command starts: queued behind it.
  QWidget *view = form.treDatabase->viewport();
  // The first item is "Outro", because the list is sorted by name, while "Projeto 'A'" is
  // selected. The click would therefore change the project if it were handled too early. The
  // position is in viewport coordinates, so the event goes to the viewport and not to the tree.
  const QPoint at = form.treDatabase->visualItemRect(form.treDatabase->topLevelItem(0)).center();
  // A click is a press and a release. The buttons still held differ: the left one during the
  // press, none after the release. The event queue takes ownership of the posted events, so
  // nothing deletes them here.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(view, new QMouseEvent(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                      Qt::NoModifier));
  // Handled during the run, Esc could close the dialog, which the visibility check after the
  // backup would reveal.
  QCoreApplication::postEvent(&form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  zorvtest::MessageLog().clear();
  form.actBackupProjectExecute();
  EXPECT_EQ(changedDuringTheRun, 0);
  EXPECT_TRUE(form.isVisible());
  kClassFileImport reader;
  // The path was saved before the run, so a selection changed by the click could not lead the test
  // to a different file.
  ASSERT_TRUE(reader.OpenBackup(target));
  EXPECT_EQ(reader.SourceDatabaseID, QStringLiteral("D{P}"));
  reader.CloseBackup();
  EXPECT_EQ(zorvtest::MessageLog().last().text, QStringLiteral("Backup de projeto criado com sucesso\r\n\r\nProjeto 'A'"));
  // Afterwards the queued click reaches the list.
  QCoreApplication::processEvents();
  // The click was on the first item, so the selection moves from D{P} to D{Q} only now that events
  // are processed.
  EXPECT_EQ(form.SelectedProjectId(), QStringLiteral("D{Q}"));
}

TEST_P(BackupFormsTest, TheRestoreDialogRestoresAsANewProjectWithAViewForTheUser)
{
  Fixture();
  const QString path = dir + QStringLiteral("/p.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, path, "D{P}"));
  host.currentProject = QStringLiteral("D{P}");
  SqlColumnValues profile{{"UserProfile", "Editor"}, {"Description", "Editor"}};
  // The column names are padded to two digits, from Right01 to Right45; n = 7 gives "Right07".
  for (int n = 1; n <= 45; ++n)
    profile.append({QStringLiteral("Right%1").arg(n, 2, 10, QLatin1Char('0')), 1});
  ASSERT_EQ(SqlInsertRow(query, "dbUserProfile", profile), 1) << query.LastError().toStdString();
  // The id equals that of the host's user, so the view the restore creates belongs to a user the
  // repository knows.
  ASSERT_EQ(SqlInsertRow(query, "dbUser", {{"UserID", "ana"}, {"UserPassword", "x"}, {"FullName", "Ana"}, {"Email", "Editor"}}), 1);
  TfrmImportBackup form(host);
  form.ResetForShow();
  EXPECT_FALSE(form.RestoreEnabled());
  EXPECT_EQ(form.StatusText(), QStringLiteral("   Favor especificar arquivo de backup para restauração"));
  form.OpenSelectedFile(path);
  ASSERT_TRUE(form.RestoreEnabled());
  EXPECT_EQ(form.txtQuant[1]->text(), QStringLiteral("2"));
  EXPECT_EQ(form.lblDatabaseSource->text(), QStringLiteral(" Nome do projeto: Projeto 'A'"));
  zorvtest::SaveScreenshot(form, QStringLiteral("frmImportBackup-before-") + Suffix());
  zorvtest::MessageLog().clear();
  form.actExecuteExecute();
  const QString newId = form.Reader().TargetDatabaseID;
  // The source project is still in the repository, so the copy gets the suffix " #01". The host is
  // told name and id, enough to show the project without reading the list again.
  ASSERT_EQ(host.added, QStringList{QStringLiteral("Projeto 'A' #01|") + newId});
  EXPECT_EQ(zorvtest::MessageLog().last().text,
            QStringLiteral("Backup de projeto restaurado com sucesso\r\n\r\nProjeto 'A' #01"));
  EXPECT_EQ(form.txtQuantOK[1]->text(), form.txtQuant[1]->text());
  EXPECT_EQ(form.txtQuantOK[1]->palette().color(QPalette::WindowText), QColor(46, 92, 138));
  EXPECT_EQ(SqlCountRows(query, "dbUserDatabase", {"UserID = ? AND DatabaseID = ?", {"ana", newId}}), 1);
  // The new view changes what the user may see, so the rights are reloaded, and once is enough for
  // one restore.
  EXPECT_EQ(host.reloads, 1);
  // The file stays open after a restore, so the second run below can start without choosing it
  // again.
  EXPECT_TRUE(form.RestoreEnabled());
  zorvtest::SaveScreenshot(form, QStringLiteral("frmImportBackup-after-") + Suffix());

  // The administrator sees every project: no view.
  host.user.Profile = QStringLiteral("Master");
  // Each run makes a new project and replaces TargetDatabaseID, so the id has to be read after the
  // run for the check to concern the second copy.
  form.actExecuteExecute();
  EXPECT_EQ(SqlCountRows(query, "dbUserDatabase", {"DatabaseID = ?", {form.Reader().TargetDatabaseID}}), 0);
}

// A project restored next to itself under a name as long as the column
// allows: the name is cut to leave room for its suffix, never inside a
// character, and the user is told which.
TEST_P(BackupFormsTest, ALongNameRestoredNextToItselfIsShortenedForItsSuffixAndTold)
{
  Fixture();
  const QString rocket = QString::fromUtf8("🚀");
  // 90 characters; a cut by UTF-16 units would split the first rocket.
  const QString name = QString(85, u'P') + rocket + rocket + QStringLiteral("xyz");
  ASSERT_EQ(SqlUpdateRows(query, "dbDatabase", {{"Name", name}}, {"DatabaseID = ?", {"D{P}"}}), 1)
      << query.LastError().toStdString();
  const QString path = dir + QStringLiteral("/p.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, path, "D{P}"));
  SeeEverything();
  host.user.Profile = QStringLiteral("Master");
  TfrmImportBackup form(host);
  form.ResetForShow();
  form.OpenSelectedFile(path);
  ASSERT_TRUE(form.RestoreEnabled());
  // The suffix takes 4 of the 90 characters, which leaves 86: the 85 letters and one whole rocket.
  // Each rocket is two UTF-16 units, so a cut after 86 units would keep half of the first one.
  const QString cut = QString(85, u'P') + rocket;
  // The second run meets the first copy under the same shortened name, so the number has to go up
  // while the cut stays at the same place.
  for (const QString &suffix : {QStringLiteral(" #01"), QStringLiteral(" #02")}) {
    SCOPED_TRACE(suffix.toStdString());
    zorvtest::MessageLog().clear();
    form.actExecuteExecute();
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    const auto &shown = zorvtest::MessageLog().last();
    // The restore succeeded, but a shortened name is something the user must notice, so the
    // message is a warning and not a plain success.
    ASSERT_EQ(shown.kind, MsgKind::Warning) << shown.text.toStdString();
    const QString newId = form.Reader().TargetDatabaseID;
    ASSERT_FALSE(host.added.isEmpty());
    EXPECT_EQ(host.added.last(), cut + suffix + u'|' + newId);
    EXPECT_EQ(SqlSelectValue(query, "Name", "dbDatabase", {"DatabaseID = ?", {newId}}), cut + suffix);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Nomes encurtados"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("projeto \"") + cut + suffix + u'"')) << shown.text.toStdString();
    // All else arrived.
    EXPECT_EQ(form.txtQuantOK[2]->text(), form.txtQuant[2]->text());
  }
  // Only the copy is shortened; the source keeps its 90 characters.
  EXPECT_EQ(SqlSelectValue(query, "Name", "dbDatabase", {"DatabaseID = ?", {"D{P}"}}), name);
}

TEST_P(BackupFormsTest, AFailedRestoreSaysSoAndLeavesNothing)
{
  Fixture();
  const QString path = dir + QStringLiteral("/p.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, path, "D{P}"));
  TfrmImportBackup form(host);
  form.ResetForShow();
  form.OpenSelectedFile(path);
  // The condition holds for every row, so this counts all projects through a helper that expects a
  // condition with bound values.
  const int projects = SqlCountRows(query, "dbDatabase", {"1 = ?", {1}});
  // Without this table the restore cannot finish. The project count taken before must be the same
  // afterwards, which shows that a project row inserted on the way did not stay.
  ASSERT_GE(SqlExecute(query, QStringLiteral("DROP TABLE dbProject")), 0);
  zorvtest::MessageLog().clear();
  form.actExecuteExecute();
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().last().text.startsWith(QStringLiteral("A restauração do backup falhou")));
  EXPECT_EQ(SqlCountRows(query, "dbDatabase", {"1 = ?", {1}}), projects);
  EXPECT_TRUE(host.added.isEmpty());
}

// Through the dialogs, a project whose texts begin with one or two U+FEFF
// and hold what the dump's lines lose (a double quote, two blanks, a tab)
// comes back exactly: the name the dialog shows, the new project's name
// and every column of every row.
TEST_P(BackupFormsTest, TextsThatBeginWithAMarkComeBackExactlyThroughTheDialogs)
{
  Fixture();
  FillTexts("D{P}");
  SeeEverything();
  host.user.Profile = QStringLiteral("Master");
  host.currentProject = QStringLiteral("D{P}");
  const QString one(QChar(0xFEFF)), two = one + one;
  const QStringList tables{"dbGroup",     "dbModel",        "dbObject", "dbObjectOcc",
                           "dbConnector", "dbConnectorOcc", "dbProject"};
  // Taken once, before the loop. It stays valid because the loop changes only the project's name,
  // and dbDatabase is not among the tables compared.
  const QStringList source = ProjectRows("D{P}", tables);
  // Made whole before the loop: a list of the sums themselves would hold
  // their parts past their life.
  const QStringList names{one + QStringLiteral("Projeto \"Sol\""), two + QStringLiteral("A  B"),
                          one + QStringLiteral("Tab\tS"), two + QString::fromUtf8("x ¤ <<LF>>")};
  // Each round renames the source, so no earlier copy has the same name and the suffix is " #01"
  // every time.
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_EQ(SqlUpdateRows(query, "dbDatabase", {{"Name", name}}, {"DatabaseID = ?", {"D{P}"}}), 1);
    TfrmExportBackup backup(host);
    ASSERT_TRUE(backup.PrepareSourceProjects(QStringLiteral("D{P}")));
    ASSERT_EQ(backup.SelectedProjectId(), QStringLiteral("D{P}"));
    zorvtest::MessageLog().clear();
    backup.actBackupProjectExecute();
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_EQ(zorvtest::MessageLog().last().text,
              QStringLiteral("Backup de projeto criado com sucesso\r\n\r\n") + name);
    const QString path = backup.TargetPath();
    TfrmImportBackup form(host);
    form.ResetForShow();
    form.OpenSelectedFile(path);
    ASSERT_TRUE(form.RestoreEnabled());
    EXPECT_EQ(form.lblDatabaseSource->text(), QStringLiteral(" Nome do projeto: ") + name);
    zorvtest::MessageLog().clear();
    form.actExecuteExecute();
    const QString newId = form.Reader().TargetDatabaseID;
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_EQ(zorvtest::MessageLog().last().text,
              QStringLiteral("Backup de projeto restaurado com sucesso\r\n\r\n") + name + QStringLiteral(" #01"));
    EXPECT_EQ(SqlGetDatabaseName(query, newId), name + QStringLiteral(" #01"));
    EXPECT_EQ(Shown(ProjectRows(newId, tables)), Shown(source));
  }
}

// A damaged file is refused in the program's error box, saying why, and
// the dialog offers no restore.
TEST_P(BackupFormsTest, TheRestoreDialogSaysWhyADamagedFileIsNoBackup)
{
  Fixture();
  const QString path = dir + QStringLiteral("/p.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, path, "D{P}"));
  // A good backup is read once and each damaged file is made from its bytes, so the cases do not
  // build on one another.
  QFile whole(path);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  whole.close();
  // Each case names the reason the dialog must give: a file that begins well but lacks its end is
  // called incomplete, while bytes that are no backup at all are called just that.
  const struct {
    const char *name;
    QByteArray bytes;
    const char *why;
  } cases[] = {
      {"cut", bytes.left(bytes.size() - 40), "está incompleto (cortado)"},
      {"random", QByteArray::fromHex("00ff8badf00d0d0a7f80"), "não é um backup de projeto"},
  };
  TfrmImportBackup form(host);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString damaged = dir + QStringLiteral("/%1.zrv").arg(QLatin1String(c.name));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    // One dialog serves both cases, so it is reset before each file and cannot carry over the
    // state of the one before.
    form.ResetForShow();
    // Cleared after the reset, so the single message expected below can only come from opening the
    // file.
    zorvtest::MessageLog().clear();
    form.OpenSelectedFile(damaged);
    EXPECT_FALSE(form.RestoreEnabled());
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Error);
    const QString text = zorvtest::MessageLog().first().text;
    EXPECT_TRUE(text.contains(QStringLiteral("Arquivo de backup ZORV inválido"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << text.toStdString();
    // The refusal was only logged, so its text is put into a real message box here to get a
    // picture of how it is laid out.
    TfrmSystemMessage box;
    box.SetMessage(text, 2);
    zorvtest::ShowForTest(box);
    zorvtest::SaveScreenshot(box, QStringLiteral("backup-refused-%1-").arg(QLatin1String(c.name)) + Suffix());
    box.hide();
  }
}

// Each test above runs once for each backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, BackupFormsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
