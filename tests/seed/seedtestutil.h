#pragma once
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kclasszorvdatabase.h"
#include "repositoryschema.h"
#include "seeddata.h"
#include "seedrunner.h"
#include "testsupport.h"

namespace seedtest {

// A statement as the log shows it: each "?" marker replaced by its value
// written as an SQL literal (NULL, a number, or a text in single quotes
// with any quote doubled).
inline QString WithValues(const QString &sql, const QVariantList &values)
{
  QString out;
  qsizetype next = 0;
  for (const QChar c : sql) {
    if (c != QLatin1Char('?') || next >= values.size()) {
      out += c;
      continue;
    }
    const QVariant &v = values.at(next++);
    if (v.isNull())
      out += QStringLiteral("NULL");
    else if (v.typeId() == QMetaType::QString)
      out += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    else
      out += v.toString();
  }
  return out;
}

// Records what a writer sends, in order, and answers as the test says.
// Statements are logged with their values in place of their markers.
// Markers: "<begin>", "<commit>", "<rollback>", "<pump>".
class RecordingRunner : public kSeedRunner {
 public:
  QStringList Log;
  std::function<std::optional<QList<QVariantList>>(const QString &)> ReadAnswer = [](const QString &) {
    return std::optional<QList<QVariantList>>(QList<QVariantList>());
  };
  std::function<bool(const QString &)> ExecuteAnswer = [](const QString &) { return true; };
  bool BeginAnswer = true;
  bool CommitAnswer = true;

  std::optional<QList<QVariantList>> Read(const QString &sql) override
  {
    Log << sql;
    return ReadAnswer(sql);
  }
  QStringList Texts;  // the statement texts as sent, markers and all
  bool Execute(const QString &sql, const QVariantList &values) override
  {
    Texts << sql;
    const QString logged = WithValues(sql, values);
    Log << logged;
    return ExecuteAnswer(logged);
  }
  bool BeginTransaction() override
  {
    Log << QStringLiteral("<begin>");
    return BeginAnswer;
  }
  bool Commit() override
  {
    Log << QStringLiteral("<commit>");
    return CommitAnswer;
  }
  void Rollback() override { Log << QStringLiteral("<rollback>"); }
  void ProcessMessages() override { Log << QStringLiteral("<pump>"); }

  QStringList Starting(const QString &prefix) const
  {
    QStringList out;
    for (const QString &s : Log)
      if (s.startsWith(prefix))
        out << s;
    return out;
  }
  int Count(const QString &entry) const { return int(Log.count(entry)); }
};

// The keys of the default rows of the table a read names (the type tables
// and the alternatives), each as many times as asked, keeping those the
// filter accepts: the answer of a read on a table holding the defaults.
inline QList<QVariantList> DefaultKeys(const QString &readSql, int times = 1,
                                       const std::function<bool(int)> &keep = [](int) { return true; })
{
  QList<QVariantList> keys;
  auto add = [&](QVariantList key) {
    if (keep(key.first().toInt()))
      for (int i = 0; i < times; ++i)
        keys << key;
  };
  if (readSql.endsWith(QLatin1String(" dbDimensionType")))
    for (const kSeedDimensionType &r : SeedDimensionTypeRows())
      add({int(r.DimensionType)});
  else if (readSql.endsWith(QLatin1String(" dbModelType")))
    for (const kSeedModelType &r : SeedModelTypeRows())
      add({int(r.ModelType)});
  else if (readSql.endsWith(QLatin1String(" dbConnectorType")))
    for (const kSeedConnectorType &r : SeedConnectorTypeRows())
      add({int(r.ConnectorType)});
  else if (readSql.endsWith(QLatin1String(" dbObjectType")))
    for (const kSeedObjectType &r : SeedObjectTypeRows())
      add({int(r.ObjectType)});
  else if (readSql.endsWith(QLatin1String(" dbObjectTypeAlternative")))
    for (const kSeedObjectTypeAlternative &r : SeedObjectTypeAlternativeRows())
      add({int(r.ObjectType), int(r.ObjectTypeAlternative)});
  else if (readSql.endsWith(QLatin1String(" dbModelObject")))
    for (const kSeedModelObject &r : SeedModelObjectRows())
      add({int(r.ModelType), int(r.ListPosition), int(r.ObjectType)});
  else if (readSql.endsWith(QLatin1String(" dbModelConnector")))
    for (const kSeedModelConnector &r : SeedModelConnectorRows())
      add({int(r.ModelType), int(r.ObjectTypeOrigin), int(r.ObjectTypeDestiny), int(r.ConnectorType)});
  else
    ADD_FAILURE() << "no default keys for " << readSql.toStdString();
  return keys;
}

// Passes everything to another runner, failing the read number FailAt
// (1-based) as a lost connection would.
class FailingReadRunner : public kSeedRunner {
 public:
  FailingReadRunner(kSeedRunner &inner, int failAt) : inner_(inner), failAt_(failAt) {}
  std::optional<QList<QVariantList>> Read(const QString &sql) override
  {
    if (++reads_ == failAt_)
      return std::nullopt;
    return inner_.Read(sql);
  }
  bool Execute(const QString &sql, const QVariantList &values) override { return inner_.Execute(sql, values); }
  bool BeginTransaction() override { return inner_.BeginTransaction(); }
  bool Commit() override { return inner_.Commit(); }
  void Rollback() override { inner_.Rollback(); }
  void ProcessMessages() override { inner_.ProcessMessages(); }

 private:
  kSeedRunner &inner_;
  int failAt_;
  int reads_ = 0;
};

using zorvtest::Backend;
using zorvtest::BackendName;

// A new repository with every table, on a fresh SQLite file or a fresh
// MariaDB schema named after the tag, with a database object attached.
class Repository {
 public:
  explicit Repository(const QString &tag) : tag_(tag), connection(QStringLiteral("seed-") + tag) {}
  ~Repository()
  {
    query.Close();
    connection.Close();
  }

  // False when the backend is not there (no MariaDB test server) or the
  // schema could not be made; the reason is in Error.
  bool Open(Backend backend)
  {
    const QString setupName = QStringLiteral("seed-setup-") + tag_;
    kAdoConnectionParams p;
    if (backend == Backend::Sqlite) {
      QString path;
      zorvtest::OpenFreshSqliteFile(setupName, &path).close();
      QSqlDatabase::removeDatabase(setupName);
      p.Driver = QStringLiteral("QSQLITE");
      p.DatabaseName = path;
      dialect = DialectSqlite;
    } else {
      const auto server = zorvtest::TestMariaDb();
      if (!server) {
        Error = QStringLiteral("no MariaDB test server");
        return false;
      }
      const QString schema = QStringLiteral("zorv_seedw_") + tag_;
      zorvtest::OpenFreshMariaDbSchema(setupName, schema).close();
      QSqlDatabase::removeDatabase(setupName);
      p.Driver = QStringLiteral("QMYSQL");
      p.HostName = server->host;
      p.Port = server->port;
      p.UserName = server->user;
      p.Password = server->password;
      p.DatabaseName = schema;
      p.ConnectOptions = QLatin1String(kMariaDbConnectOptions);
      p.SessionStatements = MariaDbSessionStatements();
      dialect = DialectMySql;
    }
    if (!connection.Open(p, &Error))
      return false;
    QSqlDatabase d = connection.Database();
    QString failed;
    if (!CreateRepositorySchema(d, dialect, &failed, &Error)) {
      Error = failed + QStringLiteral(": ") + Error;
      return false;
    }
    db.SetDialectWords(dialect);
    return db.AttachConnection(&connection, &query);
  }

  bool Exec(const QString &sql)
  {
    QSqlQuery q(connection.Database());
    const bool ok = q.exec(sql);
    if (!ok)
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
  }
  // The rows of a SELECT, each as its values.
  QList<QVariantList> Rows(const QString &sql)
  {
    QList<QVariantList> out;
    QSqlQuery q(connection.Database());
    if (!q.exec(sql)) {
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
      return out;
    }
    while (q.next()) {
      QVariantList row;
      for (int i = 0; i < q.record().count(); ++i) {
        // MariaDB hands texts of the exact (binary) collation over as bytes;
        // only LONGBLOB columns (length beyond an int) are bytes here.
        QVariant v = q.value(i);
        if (v.typeId() == QMetaType::QByteArray && !v.isNull() && q.record().field(i).length() >= 0)
          v = QString::fromUtf8(v.toByteArray());
        row << v;
      }
      out << row;
    }
    return out;
  }
  QVariant Value(const QString &sql)
  {
    const auto rows = Rows(sql);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
  }
  int Count(const QString &table, const QString &where = QString())
  {
    return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
  }
  // Replaces a table by one without a primary key, as older repositories have.
  bool DropKey(const QString &table)
  {
    const auto create = SchemaCreateTableStatement(table, dialect);
    return create && Exec(QStringLiteral("DROP TABLE ") + table) && Exec(*create);
  }

  unsigned char dialect = DialectSqlite;
  QString Error;

 private:
  QString tag_;

 public:
  kAdoConnection connection;
  kAdoQuery query;
  kClassZorvDatabase db;
};

// Opens the repository for a parameterised test or skips it.
#define SEEDTEST_OPEN(repo, backend)                                            \
  do {                                                                          \
    if (!(repo).Open(backend)) {                                                \
      if ((backend) == seedtest::Backend::MariaDb && !zorvtest::TestMariaDb())  \
        GTEST_SKIP() << "no MariaDB test server";                               \
      FAIL() << "repository not created: " << (repo).Error.toStdString();       \
    }                                                                           \
  } while (0)

struct Counters {
  int rows, inserted, insertFailed, updated, updateFailed;
  bool operator==(const Counters &) const = default;
};

inline Counters CountersOf(const kClassZorvDatabase &db)
{
  return {db.SeedRowCount, db.SeedInserted, db.SeedInsertFailed, db.SeedUpdated, db.SeedUpdateFailed};
}

inline void PrintTo(const Counters &c, std::ostream *os)
{
  *os << "{rows " << c.rows << ", inserted " << c.inserted << ", insertFailed " << c.insertFailed << ", updated "
      << c.updated << ", updateFailed " << c.updateFailed << "}";
}

inline QString Utf8(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace seedtest
