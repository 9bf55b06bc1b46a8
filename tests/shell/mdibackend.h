#pragma once
// The started program on either repository: a copy of the SQLite file a
// first start made, or a fresh MariaDB schema that the program's first
// start turns into a repository (the user agrees, sets the password).
#include <QSqlDatabase>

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

// False without a MariaDB test server (the test then skips).
inline bool FoldersFor(MdiBackend backend, const QString &schema, Folders &folders)
{
  if (backend == MdiBackend::Sqlite) {
    folders = StartedFolders();
    return true;
  }
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    return false;
  const QString setup = QStringLiteral("setup-") + schema;
  zorvtest::OpenFreshMariaDbSchema(setup, schema).close();
  QSqlDatabase::removeDatabase(setup);
  folders = NewFolders();
  SettingsFileOf(folders);  // the folders become current for the writes below
  IniWriteString(QStringLiteral("Repository"), QStringLiteral("TypeCode"), QStringLiteral("51"));
  WriteStoredConnection(QStringLiteral("MySQL"),
                        kStoredConnection{QStringLiteral("MSDASQL"), server->user, server->password, server->host,
                                          schema, QString::number(server->port)});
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
