#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "adoquery.h"
#include "kclassadonative.h"
#include "repositorysettings.h"
#include "testsupport.h"

namespace repotest {

using zorvtest::Backend;
using zorvtest::BackendName;

// Opens the connection on a fresh, empty database of the backend. For
// MariaDB the schema is named after the tag so test programs never share one.
// False when the backend is not available (no test server).
inline bool OpenFresh(Backend backend, kAdoConnection &connection, const QString &tag, QString *where = nullptr)
{
  if (backend == Backend::Sqlite) {
    QString path;
    {
      QSqlDatabase setup = zorvtest::OpenFreshSqliteFile(QStringLiteral("setup-") + tag, &path);
      QSqlQuery(setup).exec(QStringLiteral("PRAGMA user_version = 1"));
      setup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup-") + tag);
    if (where)
      *where = path;
    kAdoConnectionParams p;
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = path;
    return connection.Open(p);
  }
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    return false;
  const QString schema = QStringLiteral("zorv_conn_") + tag;
  {
    QSqlDatabase setup = zorvtest::OpenFreshMariaDbSchema(QStringLiteral("setup-") + tag, schema);
    if (!setup.isOpen())
      return false;
    setup.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("setup-") + tag);
  if (where)
    *where = schema;
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QMYSQL");
  p.HostName = server->host;
  p.Port = server->port;
  p.UserName = server->user;
  p.Password = server->password;
  p.DatabaseName = schema;
  p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
  p.SessionStatements = MariaDbSessionStatements();
  return connection.Open(p);
}

// Every test starts without settings file and registry.
inline void ForgetStoredSettings()
{
  QFile::remove(SettingsFilePath());
  QFile::remove(RegistryFilePath());
}

inline void WriteSettingsText(const QByteArray &text)
{
  QFile f(SettingsFilePath());
  QDir().mkpath(QFileInfo(f).absolutePath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

inline QByteArray ReadFileBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A local repository file in the data folder holding one table.
inline QString MakeLocalRepositoryFile(const QString &fileName = QStringLiteral("ZORV-Database-Local.sqlite"))
{
  const QString path = RepositoryDataFolder() + QLatin1Char('/') + fileName;
  QFile::remove(path);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-local"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE dbUser (UserID TEXT)"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-local"));
  return path;
}

}  // namespace repotest
