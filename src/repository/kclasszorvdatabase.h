#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

#include "kclassadonative.h"
#include "kclassodbc.h"

class kAdoConnection;
class kAdoQuery;
class QProgressBar;

// The program's handle on the repository database: the connection and the
// one query it works through, the SQL dialect of the connected database with
// its type words, and the statement runners the schema, version and seeding
// code send their SQL through. The connection, the query and the progress
// bar are not owned.
class kClassZorvDatabase {
 public:
  kClassZorvDatabase();
  ~kClassZorvDatabase();
  kClassZorvDatabase(const kClassZorvDatabase &) = delete;
  kClassZorvDatabase &operator=(const kClassZorvDatabase &) = delete;

  // Dialect and kinds.
  bool SetDatabaseKind(unsigned char kind);
  bool SetDialectWords(unsigned char dialect);
  static unsigned char DialectOfConnectionKind(unsigned char connectionKind);
  static unsigned char DatabaseKindOfCode(unsigned char code);
  bool SetConnectionMode();

  // Runners: both close what the query held; values bind to "?" in order.
  bool RunSelect(kAdoQuery &query, const QString &sql, bool show, const QVariantList &values = {});
  bool RunStatement(kAdoQuery &query, const QString &sql, bool show, const QVariantList &values = {});
  bool CreateTable(const QString &table, const QString &columns);
  // The row count; -1 when the count cannot be run (a missing table), -2
  // when its value cannot be read.
  int CountRows(const QString &table);
  bool DropTable(const QString &table, bool deleteFirst);

  // Opening.
  bool AttachConnection(kAdoConnection *connection, kAdoQuery *query);
  bool Connect(unsigned char code, QString &status);
  bool CheckUsersPresent();

  const QString TextInvalidDialect;
  const QString TextQueryError;
  const QString TextCreateTableError;
  const QString TextInvalidTableName;

  kAdoConnection *Connection = nullptr;
  kAdoQuery *Query = nullptr;
  unsigned char Dialect = 0;
  unsigned char DatabaseKind = 0;
  unsigned char ConnectionCode = 0;
  unsigned char ConnectionKind = 0;
  unsigned char ConnectionMode = 0;

  QString WordAlter;
  QString WordSmallInt;
  QString WordInteger;
  QString WordDate;
  QString WordVarchar;
  QString WordLongText;
  QString WordMoney;
  QString WordFloat;
  QString WordBlob;

  QString LastError;

  // Kept by the methodology seeding.
  int SeedRowCount = 0;
  int SeedInserted = 0;
  int SeedInsertFailed = 0;
  int SeedUpdated = 0;
  int SeedUpdateFailed = 0;
  QProgressBar *SeedProgressBar = nullptr;
  unsigned char SeedLanguage = 0;

  bool UsersPresent = false;
  QString DataSource;
  kClassODBC Odbc;
  kClassAdoNative AdoNative;

  // Hooks for the parts that join this object later. QueryAttachedHook runs
  // at the end of AttachConnection (the colour theme and the version manager
  // take the query there); SchemaVersionCheckHook runs inside Connect when
  // the repository has users (the schema version check).
  std::function<bool(kClassZorvDatabase &, kAdoQuery *)> QueryAttachedHook;
  std::function<bool(kClassZorvDatabase &)> SchemaVersionCheckHook;
};
