/*
 * Gives explorer tests a real panel on a real database, with the main window replaced by a
 * recorder. SetUp opens the repository for the backend under test and creates the host; the panel
 * is built at its first use, so a test can add rows and limit the user beforehand. What the panel
 * asks of the host ends up in the host's lists and counters, which the test then reads. Fixture,
 * host and panel share one connection and one settable clock. Teardown runs from the panel back to
 * the connection, because each part uses the ones made before it.
 */
#pragma once
// The explorer's tests: a repository on SQLite or on the test MariaDB
// server, a main-window double that records what the explorer asks of it,
// and the explorer panel on top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QSet>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>

#include "adoquery.h"
#include "clock.h"
#include "dialectwords.h"
#include "explorerhost.h"
#include "explorerpanel.h"
#include "kclassadonative.h"
#include "kclasscertifyuser.h"
#include "kdbmidas_functions.h"
#include "programlocale.h"
#include "repositoryschema.h"
#include "testsupport.h"

namespace explorertest {

using zorvtest::Backend;
using zorvtest::BackendName;

// The main window as the explorer sees it.
class FakeHost : public kExplorerHost {
 public:
  explicit FakeHost(kAdoConnection &connection) : explorerQuery(&connection), exclusiveQuery(&connection)
  {
    user.LoggedIn = true;
    user.UserID = QStringLiteral("ana");
    user.Profile = QStringLiteral("Master");
    user.GrantAll();
  }

  kAdoQuery &ExplorerQuery() override { return explorerQuery; }
  kAdoQuery &ExclusiveQuery() override { return exclusiveQuery; }
  kClassCertifyUser &CurrentUser() override { return user; }
  QString CurrentUserID() const override { return user.UserID; }
  bool IsModelWindowOpen() const override { return !openModel.isEmpty(); }
  QString OpenModelId() const override { return openModel; }
  // With "M1" open, a call for "M1" with keepIfOpen logs just "OpenModel M1" and returns before
  // any navigation is recorded. Without keepIfOpen the same call logs "SaveAndClose M1", then
  // "OpenModel M1", and records the navigation again.
  bool OpenModel(const QString &modelId, bool keepIfOpen) override
  {
    if (keepIfOpen && openModel == modelId) {
      calls.append(QStringLiteral("OpenModel ") + modelId);
      return true;
    }
    // The open model is saved and closed first.
    SaveAndCloseModel(true);
    calls.append(QStringLiteral("OpenModel ") + modelId);
    openModel = modelId;
    // The model loader records every successful load.
    if (panel)
      panel->RecordModelNavigation(modelId);
    return true;
  }
  // With no model open nothing is logged, so the first OpenModel of a test leaves no
  // "SaveAndClose" entry. With close false the save is logged but the model stays open.
  bool SaveAndCloseModel(bool close) override
  {
    if (!openModel.isEmpty())
      calls.append(QStringLiteral("SaveAndClose ") + openModel);
    if (close)
      openModel.clear();
    return true;
  }
  // Counts the request and declines it, so the caller sees a model that could not be reclaimed.
  bool ReclaimOpenModel() override
  {
    ++reclaims;
    return false;
  }
  void FitModelWindow() override { calls.append(QStringLiteral("Fit")); }
  bool SelectAndShowOccurrence(const QString &occurrenceId) override
  {
    calls.append(QStringLiteral("ShowOccurrence ") + occurrenceId);
    return true;
  }
  void ShowStatusMessage(const QString &text) override { status.append(text); }
  // Clearing adds a null string instead of emptying the list, which keeps the messages and the
  // clearings in the order they came.
  void ClearStatus() override { status.append(QString()); }
  void UpdateActionStates() override { ++actionUpdates; }
  bool IsActionEnabled(const QString &actionName) const override { return enabled.contains(actionName); }
  void TriggerAction(const QString &actionName) override
  {
    // An action absent from enabled leaves no trace here. The set starts empty, so a test must
    // insert the name before it can expect the action in triggered.
    if (enabled.contains(actionName))
      triggered.append(actionName);
  }
  void ExplorerLayoutChanged() override { ++layoutChanges; }
  void RepositoryReadFailed() override { ++readFailures; }
  void HidePaletteSidebars() override {}
  void ExplorerKeyDown(QKeyEvent *event) override { forwardedKeys.append(event->key()); }
  bool ModelWindowTakesKey(QKeyEvent *event) override
  {
    if (!modelTakesKeys)
      return false;
    modelKeys.append(event->key());
    return true;
  }
  void ShowActionHint(const QString &actionName) override { hints.append(actionName); }
  int MainWindowWidth() const override { return mainWidth; }
  const kClassMethodology *ExplorerMethodology() override { return methodology; }
  void RunExplorerMerge(kExplorerMerge &merge) override
  {
    // The mode is noted before runMerge gets the merge by reference and may change it. With no
    // runMerge set, the merge goes back as it came.
    merges.append(merge.Mode);
    if (runMerge)
      runMerge(merge);
  }

  kAdoQuery explorerQuery;
  kAdoQuery exclusiveQuery;
  kClassCertifyUser user;
  // Not owned; null until the fixture's Panel() sets it, and until then OpenModel records no
  // navigation.
  kExplorerPanel *panel = nullptr;
  QString openModel;
  QStringList calls, status, triggered, hints;
  QSet<QString> enabled;
  QList<int> forwardedKeys, modelKeys;
  bool modelTakesKeys = false;
  int actionUpdates = 0, layoutChanges = 0, readFailures = 0, reclaims = 0;
  int mainWidth = 1920;
  const kClassMethodology *methodology = nullptr;
  // The modes of the drops that reached the form, and what answers them.
  QList<int> merges;
  std::function<void(kExplorerMerge &)> runMerge;
};

// A repository with every table, opened through the program's connection.
class ExplorerRepositoryTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    now = QDateTime(QDate(2026, 3, 15), QTime(10, 0, 0));
    // The clock reads the member at each call, so a test moves time by assigning to now. The
    // lambda holds this, which is why TearDown must replace it.
    SetClockSource([this] { return now; });
    zorvtest::MessageLog().clear();
    if (!Open())
      GTEST_SKIP() << "no MariaDB test server";
    host = std::make_unique<FakeHost>(connection);
  }
  void TearDown() override
  {
    // The panel is a child of window but is owned by its own pointer, so it must go first;
    // otherwise the window would delete it and the pointer would delete it again. The host
    // follows, as the panel refers to it, and the connection closes once the host's queries are
    // gone.
    panel.reset();
    window.reset();
    host.reset();
    SetClockSource({});
    connection.Close();
  }

  bool Open()
  {
    const QString setupName = QStringLiteral("explorer-setup");
    kAdoConnectionParams p;
    if (GetParam() == Backend::Sqlite) {
      QString path;
      {
        // The inner block ends the life of db before removeDatabase, since Qt requires that no
        // handle to a connection remains when it is removed.
        QSqlDatabase db = zorvtest::OpenFreshSqliteFile(setupName, &path);
        if (!CreateRepositorySchema(db, DialectSqlite))
          return false;
        db.close();
      }
      QSqlDatabase::removeDatabase(setupName);
      p.Driver = QStringLiteral("QSQLITE");
      p.DatabaseName = path;
    } else {
      const auto server = zorvtest::TestMariaDb();
      if (!server)
        return false;
      const QString schema = QStringLiteral("zorv_explorer_tests");
      // The MariaDB schema is built once per process and shared by later tests. A failed creation
      // leaves this false, so the next test tries again.
      static bool created = false;
      if (!created) {
        {
          QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema(setupName, schema);
          if (!db.isOpen())
            return false;
          created = CreateRepositorySchema(db, DialectMySql);
          EXPECT_TRUE(created);
          db.close();
        }
        QSqlDatabase::removeDatabase(setupName);
      }
      p.Driver = QStringLiteral("QMYSQL");
      p.HostName = server->host;
      p.Port = server->port;
      p.UserName = server->user;
      p.Password = server->password;
      p.DatabaseName = schema;
      p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
      p.SessionStatements = MariaDbSessionStatements();
    }
    QString error;
    const bool ok = connection.Open(p, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    // SQLite starts from a fresh file each time, while the shared MariaDB schema still holds the
    // previous test's rows. A table missing from this list keeps its rows between tests, so add
    // any further table that tests fill.
    if (ok && GetParam() == Backend::MariaDb)
      for (const char *table : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbUserDatabase"})
        Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    return ok;
  }

  void Exec(const QString &sql, const QVariantList &values = {})
  {
    // Through the program's helper: dates are stored in the program's form.
    kAdoQuery q(&connection);
    // Zero affected rows pass; a negative result fails. The assertion leaves only Exec, so the
    // calling helper or test goes on.
    ASSERT_GE(SqlExecute(q, sql, values), 0) << sql.toStdString() << " : " << q.LastError().toStdString();
  }
  QVariant Value(const QString &sql, const QVariantList &values = {})
  {
    kAdoQuery q(&connection);
    // A failed query and an empty result both give an invalid QVariant, which Count turns into 0.
    if (!SqlOpenQuery(q, sql, values) || q.Eof())
      return {};
    return q.Field(0);
  }
  int Count(const QString &sql, const QVariantList &values = {}) { return Value(sql, values).toInt(); }

  void AddProject(const QString &id, const QString &name)
  {
    Exec(QStringLiteral("INSERT INTO dbDatabase (DatabaseID, Name, Option01, Option02, Option03, Option04, "
                        "Option05) VALUES (?, ?, 0, 0, 0, 0, 0)"), {id, name});
  }
  void AddGroup(const QString &id, const QString &project, const QString &name, int level = 1)
  {
    Exec(QStringLiteral("INSERT INTO dbGroup (GroupID, DatabaseID, Name, GroupLevel) VALUES (?, ?, ?, ?)"),
         {id, project, name, level});
  }
  // A parent of QString() is stored as NULL.
  void AddModel(const QString &id, const QString &group, const QString &name, int level, const QString &parent,
                int type = 20)
  {
    Exec(QStringLiteral("INSERT INTO dbModel (ModelID, GroupID, Name, ModelLevel, ModelIDParent, ModelType, FlagOpen, "
                        "Width, Height) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0)"),
         {id, group, name, level, parent.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(parent), type});
  }
  void AddView(int rightId, const QString &project, const QString &group, const QString &model)
  {
    // The user and profile match FakeHost's "ana" and the "Leitor" set by LimitUser. The dates
    // span 2026, around the starting clock of 15 March; a test that moves now beyond that year
    // leaves the range.
    Exec(QStringLiteral("INSERT INTO dbUserDatabase (RightID, UserID, UserProfile, DatabaseID, GroupID, ModelID, "
                        "DateSince, DateUntil) VALUES (?, 'ana', 'Leitor', ?, ?, ?, ?, ?)"),
         {rightId, project, group, model, QDate(2026, 1, 1), QDate(2026, 12, 31)});
  }
  // The signed-in user without full access, with the views of the table.
  void LimitUser()
  {
    // Call this after AddView, because LoadViews reads the rows present at that moment. Right41 is
    // granted after RevokeAll so that it survives the revoking, and Query must be set before the
    // load.
    kClassCertifyUser &u = host->user;
    u.Profile = QStringLiteral("Leitor");
    u.RevokeAll();
    u.Right41 = true;
    u.Query = &host->explorerQuery;
    ASSERT_TRUE(u.LoadViews());
  }

  kExplorerPanel &Panel()
  {
    if (!panel) {
      // Inside a window, as in the main window.
      window = std::make_unique<QWidget>();
      window->resize(1200, 800);
      window->show();
      panel = std::make_unique<kExplorerPanel>(*host, window.get());
      // From here on the host reports each model it opens to the panel.
      host->panel = panel.get();
      panel->resize(343, 600);
      host->user.SetViewTree(&panel->Explorer());
    }
    return *panel;
  }
  QTreeWidget &Tree() { return *Panel().Tree(); }
  QTreeWidgetItem *Node(const QString &id) { return Panel().Explorer().FindNodeById(id); }

  // The tree as indented captions: "P1", " G1", "  M1" ...
  QStringList Outline()
  {
    QStringList lines;
    // The iterator has no filter, so collapsed and hidden items are listed too, each parent before
    // its children, with one blank per level.
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it)
      lines.append(QString(kClassProcessExplorer::GetNodeLevel(*it), u' ') + (*it)->text(0));
    return lines;
  }
  QStringList Texts() const
  {
    QStringList t;
    for (const MsgRequest &m : zorvtest::MessageLog())
      t.append(m.text);
    return t;
  }
  // Builds the tree and loads the project.
  void BuildAndLoad(const QString &projectId)
  {
    Panel().BuildExplorerTree();
    QTreeWidgetItem *project = Node(projectId);
    ASSERT_TRUE(project) << projectId.toStdString();
    ASSERT_TRUE(Panel().LoadProjectContents(project));
  }

  // Members are destroyed in reverse order, so the connection outlives the host, window and panel
  // even without TearDown.
  kAdoConnection connection{QStringLiteral("explorer-test")};
  std::unique_ptr<FakeHost> host;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<kExplorerPanel> panel;
  QDateTime now;
};

// Runs each TEST_P of the suite once per backend. The names are fully qualified because a macro
// ignores namespaces and may be used outside this one.
#define EXPLORER_BACKENDS(Suite)                                                                              \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                   \
                           testing::Values(explorertest::Backend::Sqlite, explorertest::Backend::MariaDb),   \
                           explorertest::BackendName)

// Where the shell's tests put their pictures.
inline QString ExplorerScreenshotPath(const QString &name)
{
  // Needs a running application object, from which Qt takes the program's folder. mkpath also
  // succeeds when the folder already exists.
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  return dir + u'/' + name;
}

}  // namespace explorertest
