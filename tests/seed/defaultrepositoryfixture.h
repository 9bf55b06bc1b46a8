#pragma once
// A repository holding the schema, the default methodology (Portuguese
// texts) and colour theme Neo, as the methodology editor leaves it after a
// restore, so type colours are set. A full restore costs about a second, so
// each test binary seeds once: on SQLite one template file that every test
// gets a fresh copy of; on MariaDB one schema per name given, shared by the
// tests of the binary (they must leave it as they found it or not care).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QString>
#include <map>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"
#include "restoredefaultmethodology.h"
#include "testsupport.h"

namespace defaultrepo {

using zorvtest::Backend;
using zorvtest::BackendName;

// The connection parameters of a MariaDB schema on the test server; false
// without a server.
inline bool MariaDbParams(const QString &schema, kAdoConnectionParams &p)
{
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    return false;
  p.Driver = QStringLiteral("QMYSQL");
  p.HostName = server->host;
  p.Port = server->port;
  p.UserName = server->user;
  p.Password = server->password;
  p.DatabaseName = schema;
  p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
  p.SessionStatements = MariaDbSessionStatements();
  return true;
}

inline kAdoConnectionParams SqliteParams(const QString &path)
{
  kAdoConnectionParams p;
  p.Driver = QStringLiteral("QSQLITE");
  p.DatabaseName = path;
  return p;
}

// Builds the schema on an empty database, restores the default methodology
// and applies theme Neo; false with the reason in *error.
inline bool SeedEmptyDatabase(const kAdoConnectionParams &p, unsigned char dialect, const QString &connectionName,
                              QString *error)
{
  kAdoConnection connection(connectionName);
  kAdoQuery query;
  kClassZorvDatabase db;
  bool ok = connection.Open(p, error);
  if (ok) {
    QSqlDatabase d = connection.Database();
    QString failed;
    ok = CreateRepositorySchema(d, dialect, &failed, error);
    if (!ok)
      *error = failed + QStringLiteral(": ") + *error;
  }
  if (ok) {
    db.SetDialectWords(dialect);
    ok = db.AttachConnection(&connection, &query);
  }
  if (ok && !RestoreDefaultMethodology(db, 0, nullptr)) {
    *error = QStringLiteral("restore failed: ") + db.LastError;
    ok = false;
  }
  if (ok && !db.ApplyThemeZorvNeo(nullptr, false, false)) {
    *error = QStringLiteral("theme Neo failed: ") + db.ColorTheme.LastError();
    ok = false;
  }
  query.Close();
  connection.Close();
  return ok;
}

// The seeded template file of this binary, made on first use; empty when it
// could not be made (the reason in *error).
inline QString TemplateSqliteFile(QString *error)
{
  static QString path;
  static QString failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const QString setup = QStringLiteral("defaultrepo-template-setup");
    QString file;
    zorvtest::OpenFreshSqliteFile(setup, &file).close();
    QSqlDatabase::removeDatabase(setup);
    if (SeedEmptyDatabase(SqliteParams(file), DialectSqlite, QStringLiteral("defaultrepo-template"), &failure))
      path = file;
  }
  if (error)
    *error = failure;
  return path;
}

// A fresh copy of the template in a folder of its own; empty on failure.
inline QString CopyDefaultSqliteRepository(QString *error)
{
  const QString source = TemplateSqliteFile(error);
  if (source.isEmpty())
    return QString();
  const QString target = zorvtest::MakeTempDir(QStringLiteral("defaultrepo")) + QStringLiteral("/repo.sqlite");
  if (!QFile::copy(source, target)) {
    *error = QStringLiteral("cannot copy the template to ") + target;
    return QString();
  }
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

// Seeds the MariaDB schema the first time this binary asks for it; false
// without a server or when seeding failed.
inline bool SeedMariaDbSchemaOnce(const QString &schema, QString *error)
{
  static std::map<QString, QString> outcome;  // schema -> failure text, empty when seeded
  auto it = outcome.find(schema);
  if (it == outcome.end()) {
    kAdoConnectionParams p;
    QString failure;
    if (!MariaDbParams(schema, p)) {
      failure = QStringLiteral("no MariaDB test server");
    } else {
      const QString setup = QStringLiteral("defaultrepo-setup-") + schema;
      zorvtest::OpenFreshMariaDbSchema(setup, schema).close();
      QSqlDatabase::removeDatabase(setup);
      SeedEmptyDatabase(p, DialectMySql, QStringLiteral("defaultrepo-seed-") + schema, &failure);
    }
    it = outcome.emplace(schema, failure).first;
  }
  if (error)
    *error = it->second;
  return it->second.isEmpty();
}

// A default repository opened for one test, with a database object attached.
class DefaultRepository {
 public:
  explicit DefaultRepository(const QString &tag) : tag_(tag), connection(QStringLiteral("defaultrepo-") + tag) {}
  ~DefaultRepository()
  {
    query.Close();
    connection.Close();
  }
  DefaultRepository(const DefaultRepository &) = delete;
  DefaultRepository &operator=(const DefaultRepository &) = delete;

  // SQLite: a new copy of the seeded template. MariaDB: the schema
  // "zorv_default_<program>_<tag>", seeded the first time this binary opens it. False
  // with the reason in Error when that fails or there is no MariaDB server.
  bool Open(Backend backend)
  {
    kAdoConnectionParams p;
    if (backend == Backend::Sqlite) {
      Path = CopyDefaultSqliteRepository(&Error);
      if (Path.isEmpty())
        return false;
      p = SqliteParams(Path);
      dialect = DialectSqlite;
    } else {
      // Test programs run in parallel and each seeds its schemas afresh:
      // the program's name keeps theirs apart.
      QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
      program.remove(QStringLiteral("test_"));
      const QString schema = QStringLiteral("zorv_default_") + program + QLatin1Char('_') + tag_;
      if (!SeedMariaDbSchemaOnce(schema, &Error) || !MariaDbParams(schema, p))
        return false;
      Path = schema;
      dialect = DialectMySql;
    }
    if (!connection.Open(p, &Error))
      return false;
    db.SetDialectWords(dialect);
    return db.AttachConnection(&connection, &query);
  }

  unsigned char dialect = DialectSqlite;
  QString Path;  // the file, or the MariaDB schema
  QString Error;

 private:
  QString tag_;

 public:
  kAdoConnection connection;
  kAdoQuery query;
  kClassZorvDatabase db;
};

}  // namespace defaultrepo

// Opens the default repository for a test or skips it when MariaDB is not there.
#define DEFAULTREPO_OPEN(repo, backend)                                              \
  do {                                                                               \
    if (!(repo).Open(backend)) {                                                     \
      if ((backend) == defaultrepo::Backend::MariaDb && !zorvtest::TestMariaDb())    \
        GTEST_SKIP() << "no MariaDB test server";                                    \
      FAIL() << "default repository not opened: " << (repo).Error.toStdString();     \
    }                                                                                \
  } while (0)
