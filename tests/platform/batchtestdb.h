#pragma once
// The connection of the batch units' tests: a fresh SQLite file or MariaDB
// schema, opened as the program's sessions open theirs.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>

#include "adoquery.h"
#include "testsupport.h"

namespace batchtest {

enum class Db { Sqlite, MariaDb };

// False when the database cannot be had (no test MariaDB server).
inline bool FreshParams(Db db, const QString &schema, kAdoConnectionParams &p)
{
  const QString setup = schema + QStringLiteral("-setup");
  if (db == Db::Sqlite) {
    QString path;
    zorvtest::OpenFreshSqliteFile(setup, &path).close();
    QSqlDatabase::removeDatabase(setup);
    p.Driver = QStringLiteral("QSQLITE");
    p.DatabaseName = path;
    return true;
  }
  const auto server = zorvtest::TestMariaDb();
  if (!server)
    return false;
  zorvtest::OpenFreshMariaDbSchema(setup, schema).close();
  QSqlDatabase::removeDatabase(setup);
  p.Driver = QStringLiteral("QMYSQL");
  p.HostName = server->host;
  p.Port = server->port;
  p.UserName = server->user;
  p.Password = server->password;
  p.DatabaseName = schema;
  // As the program's sessions: found rows counted, strict, exact texts.
  p.ConnectOptions = QStringLiteral("CLIENT_FOUND_ROWS=1");
  p.SessionStatements = {QStringLiteral("SET NAMES utf8mb4"),
                         QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, "
                                        "',STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES')")};
  return true;
}

inline QString CellText(const QVariant &v)
{
  if (v.isNull())
    return QStringLiteral("<null>");
  if (v.metaType().id() == QMetaType::QByteArray)
    return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
  return v.toString();
}

inline void Run(kAdoQuery &query, const QString &sql, const QVariantList &values = {})
{
  query.SetSql(sql);
  query.SetBindValues(values);
  ASSERT_TRUE(query.ExecSQL()) << sql.toStdString() << ": " << query.LastError().toStdString();
}

// Every row of the table, in key order, as text.
inline QStringList Dump(kAdoQuery &query, const QString &table)
{
  query.SetSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id"));
  EXPECT_TRUE(query.Open()) << query.LastError().toStdString();
  QStringList rows;
  for (; !query.Eof(); query.Next()) {
    QStringList cells;
    for (int i = 0; i < query.FieldCount(); ++i)
      cells << CellText(query.Field(i));
    rows << cells.join(QLatin1Char('|'));
  }
  query.Close();
  return rows;
}

// Texts that break pasted SQL, line breaks, trailing blanks and an empty one.
inline const QStringList &AwkwardTexts()
{
  static const QStringList texts{QStringLiteral("O'Brien"),
                                 QStringLiteral("fim\\"),
                                 QStringLiteral("a; DROP TABLE linha; --"),
                                 QString::fromUtf8("ação Conceição ñ ü"),
                                 QString::fromUtf8("emoji \xF0\x9F\x98\x80"),
                                 QStringLiteral("x\\', (SELECT 1)) -- "),
                                 QStringLiteral("50% \"aspas\"\nlinha\r\n"),
                                 QStringLiteral(""),
                                 QStringLiteral("branco no fim  "),
                                 QStringLiteral("   ")};
  return texts;
}

inline std::string DbName(const testing::TestParamInfo<Db> &info)
{
  return info.param == Db::Sqlite ? std::string("Sqlite") : std::string("MariaDb");
}

}  // namespace batchtest
