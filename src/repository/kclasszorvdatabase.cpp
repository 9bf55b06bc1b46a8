/*
 * Opens the repository database and keeps the state that describes it: connection code, kind,
 * mode, dialect and the dialect's words for SQL types. AttachConnection has to come before
 * Connect, which passes on the stored Connection and then counts users through Query. Connect
 * turns its code into a database kind, the kind into a dialect and the dialect into type words.
 * RunSelect and RunStatement share one runner that leaves the database's error text in LastError.
 * The colour theme calls are handed to ColorTheme, which is given the same query.
 */
#include "kclasszorvdatabase.h"

#include "adoquery.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"

kClassZorvDatabase::kClassZorvDatabase()
    : TextInvalidDialect(QStringLiteral("Tipo de database inválido")),
      TextQueryError(QStringLiteral("Erro na execução da query")),
      TextCreateTableError(QStringLiteral("Erro na criação de tabela: Tabela")),
      TextInvalidTableName(QStringLiteral("Nome inválido ao tentar criar tabela"))
{
}

kClassZorvDatabase::~kClassZorvDatabase() = default;

// Database kinds and connection kinds are numbered differently: 50 is SQL Server here, while
// DialectOfConnectionKind reads 50 as MySQL. An unknown kind returns before SetDialectWords, so no
// message is shown and the type words keep their earlier values.
bool kClassZorvDatabase::SetDatabaseKind(unsigned char kind)
{
  DatabaseKind = kind;
  switch (kind) {
  case 10:
  case 20:
    // The local repository file is SQLite.
    Dialect = DialectSqlite;
    break;
  case 40:
    Dialect = DialectOracle;
    break;
  case 50:
    Dialect = DialectSqlServer;
    break;
  case 60:
    Dialect = DialectMySql;
    break;
  default:
    Dialect = DialectNone;
    DatabaseKind = 255;
    return false;
  }
  return SetDialectWords(Dialect);
}

// The lookup comes before the first assignment, so a dialect without words changes only Dialect
// and the words stay one dialect's set. This failure is shown to the user, unlike an unknown kind
// in SetDatabaseKind.
bool kClassZorvDatabase::SetDialectWords(unsigned char dialect)
{
  const auto words = DialectWordsFor(dialect);
  if (!words) {
    ShowPlainMessage(TextInvalidDialect);
    Dialect = DialectNone;
    return false;
  }
  WordAlter = words->WordAlter;
  WordSmallInt = words->WordSmallInt;
  WordInteger = words->WordInteger;
  WordDate = words->WordDate;
  WordVarchar = words->WordVarchar;
  WordLongText = words->WordLongText;
  WordMoney = words->WordMoney;
  WordFloat = words->WordFloat;
  WordBlob = words->WordBlob;
  Dialect = dialect;
  return true;
}

unsigned char kClassZorvDatabase::DialectOfConnectionKind(unsigned char connectionKind)
{
  switch (connectionKind) {
  case 10:
    return DialectSqlite;
  case 30:
    return DialectSqlServer;
  case 40:
    return DialectOracle;
  case 50:
    return DialectMySql;
  default:
    return DialectNone;
  }
}

// Code 31 gives kind 50, which SetDatabaseKind turns into SQL Server; code 51 gives kind 60, which
// becomes MySQL. The 255 for other codes is a kind SetDatabaseKind refuses.
unsigned char kClassZorvDatabase::DatabaseKindOfCode(unsigned char code)
{
  switch (code) {
  case 11:
    return 10;
  case 21:
    return 20;
  case 31:
    return 50;
  case 41:
    return 40;
  case 51:
    return 60;
  default:
    return 255;
  }
}

bool kClassZorvDatabase::SetConnectionMode()
{
  switch (ConnectionCode) {
  case 11:
  case 21:
  case 31:
  case 41:
  case 51:
    ConnectionMode = 10;
    return true;
  case 10:
  case 20:
  case 30:
  case 40:
  case 50:
    ConnectionMode = 20;
    return true;
  default:
    ConnectionMode = 255;
    return false;
  }
}

namespace {

bool Run(kClassZorvDatabase &db, kAdoQuery &query, const QString &sql, bool show, const QVariantList &values,
         bool rows)
{
  query.Close();
  query.ClearSql();
  query.AddSql(sql);
  query.SetBindValues(values);
  if (rows ? query.Open() : query.ExecSQL())
    return true;
  // Success does not clear LastError, so its text counts only right after a runner returned false.
  db.LastError = query.LastError();
  if (show)
    ShowPlainMessage(db.TextQueryError + QStringLiteral("\r\n\r\n") + sql + QStringLiteral("\r\n\r\n") +
                     db.LastError);
  return false;
}

}  // namespace

bool kClassZorvDatabase::RunSelect(kAdoQuery &query, const QString &sql, bool show, const QVariantList &values)
{
  return Run(*this, query, sql, show, values, true);
}

bool kClassZorvDatabase::RunStatement(kAdoQuery &query, const QString &sql, bool show, const QVariantList &values)
{
  return Run(*this, query, sql, show, values, false);
}

bool kClassZorvDatabase::CreateTable(const QString &table, const QString &columns)
{
  bool ok = false;
  if (Query && SqlIsPlainIdentifier(table))
    ok = RunStatement(*Query, QStringLiteral("CREATE TABLE ") + table + QStringLiteral("( ") + columns +
                                  QStringLiteral(")"),
                      false);
  if (!ok)
    ShowPlainMessage(TextCreateTableError + QStringLiteral(" ") + table);
  return ok;
}

int kClassZorvDatabase::CountRows(const QString &table)
{
  if (!Query)
    return -1;
  if (!SqlIsPlainIdentifier(table)) {
    Query->Close();
    LastError = TextInvalidTableName + QStringLiteral(": ") + table;
    return -1;
  }
  if (!RunSelect(*Query, QStringLiteral("SELECT COUNT(*) FROM ") + table, false))
    return -1;
  bool ok = false;
  const int count = Query->Field(0).toInt(&ok);
  return ok ? count : -2;
}

bool kClassZorvDatabase::DropTable(const QString &table, bool deleteFirst)
{
  if (!Query || !SqlTableExists(*Query, table))
    return false;
  // The DELETE is only a preparation: its result is ignored and the DROP alone decides the return
  // value. SqlTableExists has already checked that the name is a plain identifier.
  if (deleteFirst)
    RunStatement(*Query, QStringLiteral("DELETE FROM ") + table, false);
  return RunStatement(*Query, QStringLiteral("DROP TABLE ") + table, false);
}

bool kClassZorvDatabase::AttachConnection(kAdoConnection *connection, kAdoQuery *query)
{
  Connection = connection;
  Query = query;
  if (!query)
    return false;
  query->SetConnection(connection);
  // Version 4 and release 93 give the code 4 * 100 + 93 = 493. The query gets its connection
  // first, before the version manager and the theme receive it.
  VersionManager.SetProgramVersion(query, QStringLiteral("ZORV"), 4, 93, 0);
  return ColorTheme.SetQuery(query);
}

bool kClassZorvDatabase::SyncModelColors(QProgressBar *bar)
{
  return ColorTheme.SyncOccurrencesWithMethodology(bar, false);
}

bool kClassZorvDatabase::ApplyThemeZorvLegacy(QProgressBar *bar, bool firstFlag, bool secondFlag)
{
  return ColorTheme.ApplyThemeLegacy(bar, firstFlag, secondFlag);
}

bool kClassZorvDatabase::ApplyThemeZorvNeo(QProgressBar *bar, bool firstFlag, bool secondFlag)
{
  return ColorTheme.ApplyThemeNeo(bar, firstFlag, secondFlag);
}

bool kClassZorvDatabase::ApplyThemeBizagi(QProgressBar *bar, bool firstFlag, bool secondFlag)
{
  return ColorTheme.ApplyThemeBizagi(bar, firstFlag, secondFlag);
}

bool kClassZorvDatabase::ApplyThemeArisExpress(QProgressBar *bar, bool firstFlag, bool secondFlag)
{
  return ColorTheme.ApplyThemeArisExpress(bar, firstFlag, secondFlag);
}

bool kClassZorvDatabase::ApplyThemeTwoColors(QProgressBar *bar, bool firstFlag, bool secondFlag,
                                              kColorThemeStyle processStyle, kColorThemeStyle dimensionStyle)
{
  // The repository object keeps its callers' argument order; the theme takes the styles first.
  return ColorTheme.ApplyThemeTwoColors(bar, firstFlag, processStyle, dimensionStyle, secondFlag);
}

bool kClassZorvDatabase::Connect(unsigned char code, QString &status)
{
  // Stored before the attempt because SetConnectionMode reads it later; it keeps the code even
  // when connecting fails.
  ConnectionCode = code;
  if (!AdoNative.ConnectFromFileOrDialog(Connection, code, status)) {
    ConnectionKind = 255;
    Dialect = 255;
    DatabaseKind = 255;
    ConnectionMode = 255;
    DataSource = QStringLiteral(" ND");
    return false;
  }
  ConnectionKind = AdoNative.Kind;
  Dialect = DialectOfConnectionKind(ConnectionKind);
  DatabaseKind = DatabaseKindOfCode(code);
  SetDatabaseKind(DatabaseKind);
  SetConnectionMode();
  // The schema is checked only when dbUser has rows, and the outcome does not change the return
  // value: true means connected, not that the schema was accepted.
  if (CheckUsersPresent())
    CheckSchemaVersion();
  DataSource = AdoNative.Server;
  return true;
}

bool kClassZorvDatabase::CheckUsersPresent()
{
  // The negative results of CountRows, for a count that cannot be run or read, also mean no users.
  UsersPresent = CountRows(QStringLiteral("dbUser")) > 0;
  return UsersPresent;
}
