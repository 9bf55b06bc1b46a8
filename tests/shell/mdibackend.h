#pragma once
// The started program on either repository: a copy of the SQLite file, or
// of the MariaDB schema, that a first start made once per run (the user
// agreed, set the password).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "explorerpanel.h"
#include "newrows.h"
#include "repositorysettings.h"
#include "shelltestsupport.h"
#include "zodov_functions_settings.h"

namespace shelltest {

enum class MdiBackend { Sqlite, MariaDb };

inline std::string MdiBackendName(const testing::TestParamInfo<MdiBackend> &info)
{
  return info.param == MdiBackend::Sqlite ? "Sqlite" : "MariaDb";
}

// The settings that make the program start on the MariaDB schema: the
// folders become current.
inline void PointAtMariaDbSchema(const Folders &folders, const zorvtest::MariaDbServer &server, const QString &schema)
{
  SettingsFileOf(folders);
  IniWriteString(QStringLiteral("Repository"), QStringLiteral("TypeCode"), QStringLiteral("51"));
  WriteStoredConnection(QStringLiteral("MySQL"),
                        kStoredConnection{QStringLiteral("MSDASQL"), server.user, server.password, server.host,
                                          schema, QString::number(server.port)});
}

// Makes the schema a fresh copy of the tables of another; false with the
// failing statement in *error.
inline bool CopyMariaDbSchema(const QString &from, const QString &schema, QString *error)
{
  const QString setup = QStringLiteral("setup-") + schema;
  bool ok = true;
  {
    QSqlDatabase db = zorvtest::OpenFreshMariaDbSchema(setup, schema);
    QSqlQuery q(db);
    // The wide repository tables exceed InnoDB's strict row size, as the
    // program's own sessions allow.
    QStringList tables;
    ok = db.isOpen() && q.exec(QStringLiteral("SET SESSION innodb_strict_mode = OFF")) &&
         q.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                  "AND TABLE_TYPE = 'BASE TABLE'"));
    if (ok) {
      q.addBindValue(from);
      ok = q.exec();
      while (ok && q.next())
        tables << q.value(0).toString();
    }
    ok = ok && !tables.isEmpty();
    for (const QString &t : std::as_const(tables)) {
      const QString to = QStringLiteral("`%1`.`%2`").arg(schema, t), of = QStringLiteral("`%1`.`%2`").arg(from, t);
      if (!q.exec(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(to, of)) ||
          !q.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(to, of))) {
        ok = false;
        break;
      }
    }
    if (!ok && error)
      *error = q.lastQuery() + QStringLiteral(": ") + q.lastError().text() + db.lastError().text();
    db.close();
  }
  QSqlDatabase::removeDatabase(setup);
  return ok;
}

// The MariaDB schema and settings a first start made once per run; empty
// schema when it failed (the reason in *error).
inline const Folders &StartedMariaDbFolders(QString *schema, QString *error)
{
  static Folders tmpl;
  static QString made, failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const auto server = zorvtest::TestMariaDb();
    const QString name = QStringLiteral("zorv_shell_started");
    const QString setup = QStringLiteral("setup-") + name;
    zorvtest::OpenFreshMariaDbSchema(setup, name).close();
    QSqlDatabase::removeDatabase(setup);
    tmpl = NewFolders();
    PointAtMariaDbSchema(tmpl, *server, name);
    DialogScript script;
    Program p(tmpl, script);
    if (p.Start())
      made = name;
    else
      failure = QStringLiteral("the first start on MariaDB did not sign in");
  }
  *schema = made;
  if (error)
    *error = failure;
  return tmpl;
}

// False without a MariaDB test server (the test then skips). On MariaDB,
// the schema named is a copy of the one a first start made once per run,
// with a copy of that start's settings, as on SQLite: the first start's
// own tables and rows, from a repository's creation that takes seconds.
inline bool FoldersFor(MdiBackend backend, const QString &schema, Folders &folders)
{
  if (backend == MdiBackend::Sqlite) {
    folders = StartedFolders();
    return true;
  }
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    return false;
  QString started, error;
  const Folders &tmpl = StartedMariaDbFolders(&started, &error);
  EXPECT_FALSE(started.isEmpty()) << error.toStdString();
  EXPECT_TRUE(CopyMariaDbSchema(started, schema, &error)) << error.toStdString();
  folders = NewFolders();
  const QString ini = SettingsFileOf(tmpl), ini2 = SettingsFileOf(folders);
  QDir().mkpath(QFileInfo(ini2).path());
  QFile::copy(ini, ini2);
  PointAtMariaDbSchema(folders, *server, schema);
  return true;
}

// The main window after a real sign-in on the parameter's repository, its
// explorer built; the tests answer the dialogs through runner and the
// messages through answers.
class MdiBackendTest : public ::testing::TestWithParam<MdiBackend> {
 protected:
  // Skips without a MariaDB test server.
  void StartOn(const QString &schema)
  {
    if (!FoldersFor(GetParam(), schema, folders))
      GTEST_SKIP() << "no MariaDB test server";
    program = std::make_unique<Program>(folders, script);
    ASSERT_TRUE(program->Start());
    M().resize(1440, 860);
    M().BuildExplorerTree();
  }
  void TearDown() override
  {
    answers.reset();
    runner.reset();
    program.reset();
  }
  TfrmMDI &M() { return program->Main(); }
  kExplorerPanel &Panel() { return *M().ProcessExplorer; }
  // An empty model of the type in the project's group, opened from the
  // explorer as a user opens it; its id in model.
  void OpenNewModelFromExplorer(const QString &project, const QString &group, QString name, int type,
                                QString &model)
  {
    model = CreateModelRow(M().qryMain, project, group, name, QString(), type,
                           {QStringLiteral("duruv"), QStringLiteral("pc")});
    ASSERT_NE(model, QStringLiteral("0"));
    ASSERT_TRUE(Panel().ReloadProjectContents(Panel().Explorer().FindNodeById(project)));
    ASSERT_TRUE(Panel().SelectExplorerNodeById(model, true));
    ASSERT_EQ(M().OpenModelID(), model);
    M().UpdateActionStates();
  }

  Folders folders;
  DialogScript script;
  std::unique_ptr<Program> program;
  std::unique_ptr<zorvtest::ScopedModalRunner> runner;
  std::unique_ptr<zorvtest::ScopedMsgAnswers> answers;
  QStringList dialogs;
  QList<MsgRequest> asked;
};

}  // namespace shelltest
