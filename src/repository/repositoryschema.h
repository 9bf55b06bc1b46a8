#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QSqlDatabase;

// The repository's 23 tables: their columns in creation order, their keys and
// indexes, and the SQL text that creates them in each dialect.

// What a column holds; each role has its own type word per dialect.
enum class kColumnRole : unsigned char {
  SmallInt,
  Integer,
  Date,
  Varchar,
  LongText,
  Money,
  Float,
  Blob,
};

struct kSchemaColumn {
  const char *name;
  kColumnRole role;
  int size;          // characters, varchar only; 0 otherwise
  bool notNull;
  bool spacedSize;   // size written "( n)", as the label columns always were
  bool isRelease;    // the release column: its name depends on the dialect
};

struct kSchemaTable {
  const char *name;
  std::vector<kSchemaColumn> columns;      // release column listed as "Release"
  QStringList primaryKey;                  // identifying columns; empty: none
  QList<QStringList> indexes;              // reference columns looked up often
};

// Column counts: as the tables were always listed, and with what this
// program adds (dbUser's change-requested flag, and dbObjectType's lane-head
// and border colours that the later schema added and the methodology reads).
inline constexpr int kSchemaListedColumnCount = 666;
inline constexpr int kSchemaColumnCount = 669;

// The release column of dbModel and dbObject: "ReleaseData" on MySQL, where
// RELEASE is a reserved word, "Release" on every other dialect. Every
// statement that names the column takes it from here.
QString ReleaseColumnNameFor(unsigned char dialect);

// The tables in creation order.
const std::vector<kSchemaTable> &SchemaTables();
QStringList SchemaTableNames();

// Exact, case-sensitive lookup, as the builder selects a table.
const kSchemaTable *SchemaTableOf(const QString &table);

// The columns of a table with the release column named for the dialect.
std::vector<kSchemaColumn> SchemaColumnsOf(const QString &table, unsigned char dialect);

// Checks for names that come from files, dialogs or stored rows before they
// reach SQL. The result carries the schema's own spelling.
std::optional<QString> SchemaFindTable(const QString &table,
                                       Qt::CaseSensitivity cs = Qt::CaseSensitive);
std::optional<kSchemaColumn> SchemaFindColumn(const QString &table, const QString &column,
                                              unsigned char dialect,
                                              Qt::CaseSensitivity cs = Qt::CaseSensitive);
bool SchemaHasColumn(const QString &table, const QString &column, unsigned char dialect);

// Column text: name, type word, size, " NULL " or " NOT NULL ". Nothing for
// an unknown dialect.
std::optional<QString> SchemaColumnText(const kSchemaColumn &column, unsigned char dialect);
// The table's column texts joined by ",". Nothing for an unknown table or dialect.
std::optional<QString> SchemaColumnList(const QString &table, unsigned char dialect);

// "CREATE TABLE " + table + "( " + columns + ")". On SQLite the primary key,
// when one is given, goes inside the statement; the other dialects add it
// afterwards with SchemaPrimaryKeyStatement. Nothing for an unknown table or
// dialect, or a key column the table does not have.
std::optional<QString> SchemaCreateTableStatement(const QString &table, unsigned char dialect,
                                                  const QStringList &keyColumns = {});
// "ALTER TABLE " + table + " ADD  PRIMARY KEY (" + keys + ")"; empty text on
// SQLite (the key is part of CREATE TABLE) and for an empty key.
std::optional<QString> SchemaPrimaryKeyStatement(const QString &table, unsigned char dialect,
                                                 const QStringList &keyColumns);
// "CREATE INDEX IX_<table>_<n> ON <table> (<columns>)" for the table's indexes.
QStringList SchemaIndexStatements(const QString &table, unsigned char dialect);

// Every statement of a new empty repository, in order: each table's CREATE,
// its primary key (outside SQLite) and its indexes.
std::optional<QStringList> SchemaCreateRepositoryStatements(unsigned char dialect);

// Creates the 23 tables with their keys and indexes on an open database of
// the dialect (SQLite or MariaDB). SQLite runs everything in one savepoint,
// so a failure leaves the file as it was. MariaDB commits every schema
// statement on its own; on a failure the tables this call created are
// dropped again. False with the failing statement and its error.
bool CreateRepositorySchema(QSqlDatabase &db, unsigned char dialect,
                            QString *failedStatement = nullptr, QString *error = nullptr);

// Columns an older repository lacks and an upgrade adds, with the statement
// that adds one: "ALTER TABLE " + table + " ADD " + column + " " + type word
// (+ size) + " NULL".
struct kSchemaAddedColumn {
  QString table;
  QString column;
  QString statement;
};
// Occurrence style columns and the name position (dbObjectOcc), then the
// rights 31 to 45 (dbUserProfile).
QList<kSchemaAddedColumn> SchemaColumnsAddedFor480(unsigned char dialect);
// The drawing columns of dbObjectType: Color, BorderColor, ColorLaneHead, Draw3D.
QList<kSchemaAddedColumn> SchemaColumnsAddedFor490(unsigned char dialect);
// dbUser's change-requested flag.
QList<kSchemaAddedColumn> SchemaColumnsAddedForPasswordChange(unsigned char dialect);

// The custom property columns first..last as an upgrade adds them: for each
// number, the label and value list in dbObjectType (varchar(250)) and the
// value in dbObject. Numbers outside the object types' suffix series (01-10,
// 21-40) give nothing; suffixes always have two digits. On MySQL the label and
// value list get the sizes of new tables (40, 250 or 150): 250 everywhere would
// pass the row size limit.
QList<kSchemaAddedColumn> FreeTextColumnStatements(int first, int last, unsigned char dialect);
QList<kSchemaAddedColumn> FreeValueColumnStatements(int first, int last, unsigned char dialect);

// Name of dbUser's change-requested flag.
inline constexpr const char *kPasswordChangeRequestedColumn = "PasswordChangeRequested";
