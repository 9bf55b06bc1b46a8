#pragma once
// Benchmarks: a new empty repository on a SQLite file, or on a fresh MariaDB
// schema of the test server when its ZORV_TEST_MYSQL_* variables are set.
#include <QSqlDatabase>
#include <QSqlQuery>

#include <QFile>

#include <functional>

#include "adoquery.h"
#include "benchbeside.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"

namespace benchrepo {

enum class Target { Sqlite, MariaDb };

// Each repository has a connection name of its own: fixtures of two targets
// (or of two benchmarks sharing a tag) are open at once under random
// interleaving, and a shared name would hand one's statements to the other.
inline QString UniqueConnectionName(const QString &tag)
{
  static int serial = 0;
  return QStringLiteral("bench-") + tag + u'-' + QString::number(++serial);
}

struct Repo {
  explicit Repo(const QString &tag) : connection(UniqueConnectionName(tag)) {}
  kAdoConnection connection;
  kAdoQuery query;
  kClassZorvDatabase db;
};

// Opens a new empty repository (schema zorv_bench_<tag> on MariaDB); the
// error when there is none.
inline QString OpenRepo(Repo &repo, Target target, const QString &file, const QString &tag)
{
  kAdoConnectionParams p;
  unsigned char dialect = DialectSqlite;
  if (target == Target::Sqlite) {
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = file;
    // As the program opens a local repository.
    p.SessionStatements = SqliteSessionStatements();
  } else {
    const QString host = qEnvironmentVariable("ZORV_TEST_MYSQL_HOST");
    if (host.isEmpty())
      return QStringLiteral("no MariaDB server (ZORV_TEST_MYSQL_HOST)");
    const QString schema = QStringLiteral("zorv_bench_") + tag;
    const QString adminName = QStringLiteral("bench-") + tag + QStringLiteral("-admin");
    {
      QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), adminName);
      admin.setHostName(host);
      admin.setPort(qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT"));
      admin.setUserName(qEnvironmentVariable("ZORV_TEST_MYSQL_USER"));
      admin.setPassword(qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD"));
      if (!admin.open())
        return QStringLiteral("MariaDB server does not answer");
      QSqlQuery q(admin);
      q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + schema);
      q.exec(QStringLiteral("CREATE DATABASE ") + schema + QStringLiteral(" CHARACTER SET utf8mb4"));
      admin.close();
    }
    QSqlDatabase::removeDatabase(adminName);
    p.Driver = QStringLiteral("QMYSQL");
    p.HostName = host;
    p.Port = qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT");
    p.UserName = qEnvironmentVariable("ZORV_TEST_MYSQL_USER");
    p.Password = qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD");
    p.DatabaseName = schema;
    p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
    p.SessionStatements = MariaDbSessionStatements();
    dialect = DialectMySql;
  }
  QString error;
  if (!repo.connection.Open(p, &error))
    return error;
  QSqlDatabase d = repo.connection.Database();
  if (!CreateRepositorySchema(d, dialect, nullptr, &error))
    return error;
  repo.db.SetDialectWords(dialect);
  repo.db.AttachConnection(&repo.connection, &repo.query);
  return QString();
}

// The server's CPU clock for benchbeside: a MariaDB server whose process
// is on this machine (its pid file readable); empty otherwise (SQLite works
// in the client's own process).
inline std::function<double()> ServerCpuClock(kAdoConnection &connection)
{
  QSqlDatabase d = connection.Database();
  if (d.driverName() != QLatin1String("QMYSQL"))
    return {};
  QSqlQuery q(d);
  if (!q.exec(QStringLiteral("SELECT @@pid_file")) || !q.next())
    return {};
  QFile file(q.value(0).toString());
  if (!file.open(QIODevice::ReadOnly))
    return {};
  bool ok = false;
  const long pid = QString::fromLatin1(file.read(32)).trimmed().toLong(&ok);
  if (!ok || benchbeside::ProcessCpuMsOf(pid) < 0)
    return {};
  return [pid] { return benchbeside::ProcessCpuMsOf(pid); };
}

}  // namespace benchrepo
