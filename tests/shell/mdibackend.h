#pragma once
// The started program on either repository: a copy of the SQLite file a
// first start made, or a fresh MariaDB schema that the program's first
// start turns into a repository (the user agrees, sets the password).
#include <QSqlDatabase>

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

}  // namespace shelltest
