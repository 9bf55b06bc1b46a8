/*
 * Builds an old repository on an open connection and fills it with rows. Create47x runs the
 * statements of Statements47x, which walks the current schema lists, drops the tables and columns
 * the upgrades bring and gives the rest their old names through OldName. FillSample comes second,
 * since it inserts into those tables under the old column names. A statement that fails ends the
 * work with false and, when the caller passed a string, the error text.
 */
#pragma once
// A repository as the 4.7x schema had it, built from the current schema's
// lists minus what the upgrades add and with the old column names. Shared by
// the upgrade tests and the upgrade benchmark.
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "dialectwords.h"
#include "repositoryschema.h"

namespace upgradefixture {

// Used for the columns and for the primary key alike, so that both name the same thing.
// ListPosition becomes DimensionPosition in dbObjectType and Position in the other tables; a name
// without a rule comes back unchanged.
inline QString OldName(const QString &table, const QString &column)
{
  if (column == QLatin1String("ListPosition"))
    return table == QLatin1String("dbObjectType") ? QStringLiteral("DimensionPosition") : QStringLiteral("Position");
  if (table == QLatin1String("dbUser") && column == QLatin1String("UserPassword"))
    return QStringLiteral("Password");
  return column;
}

// The entries are written "table.column", because a bare column name could also belong to a table
// that had it all along.
inline QSet<QString> AddedByUpgrades(unsigned char dialect)
{
  QList<kSchemaAddedColumn> all = SchemaColumnsAddedFor480(dialect);
  all += SchemaColumnsAddedFor490(dialect);
  all += FreeTextColumnStatements(21, 40, dialect);
  all += FreeValueColumnStatements(21, 40, dialect);
  all += SchemaColumnsAddedForPasswordChange(dialect);
  QSet<QString> out;
  for (const kSchemaAddedColumn &c : all)
    out << c.table + QLatin1Char('.') + c.column;
  return out;
}

// Tables the 4.80 step creates.
inline bool CreatedBy480(const QString &table)
{
  return table == QLatin1String("dbUserWorking") || table == QLatin1String("dbActionLog") ||
         table == QLatin1String("dbSoftware");
}

// The dialect must be one that DialectWordsFor and SchemaColumnText have an answer for, since both
// results are dereferenced directly.
inline QStringList Statements47x(unsigned char dialect)
{
  const QSet<QString> added = AddedByUpgrades(dialect);
  const auto words = DialectWordsFor(dialect);
  QStringList out;
  for (const kSchemaTable &t : SchemaTables()) {
    const QString table = QString::fromLatin1(t.name);
    if (CreatedBy480(table))
      continue;
    QStringList texts;
    for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect)) {
      const QString name = QString::fromLatin1(c.name);
      if (added.contains(table + QLatin1Char('.') + name))
        continue;
      QString text = *SchemaColumnText(c, dialect);
      // The first two cases write the old definition out whole. The last one swaps only the
      // leading name: for ListPosition, mid(12) keeps the type and null part and the old name goes
      // in front. This relies on the column text starting with the bare column name.
      if (table == QLatin1String("dbUser") && name == QLatin1String("UserPassword"))
        text = QStringLiteral("Password") + words->WordVarchar + QStringLiteral("( 30) NOT NULL ");
      else if (dialect == DialectMySql && table == QLatin1String("dbObject") && name == QLatin1String("Description"))
        text = QStringLiteral("Description") + words->WordVarchar + QStringLiteral("(250) NULL ");
      else
        text = OldName(table, name) + text.mid(name.size());
      texts << text;
    }
    // The key columns are renamed too; otherwise the clause would name a column that the table
    // above does not have.
    QStringList key;
    for (const QString &k : t.primaryKey)
      key << OldName(table, k);
    // A table without a key gets no clause, as an empty PRIMARY KEY () is not valid SQL.
    if (!key.isEmpty())
      texts << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Servers of that time made their tables with a folding collation.
    out << QStringLiteral("CREATE TABLE ") + table + QStringLiteral("( ") + texts.join(QLatin1Char(',')) +
               QLatin1Char(')') +
               (dialect == DialectMySql ? QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                                        : QString());
  }
  return out;
}

// Only the first 200 characters of the statement go into the message, which keeps a 500-row insert
// readable. The error pointer may be null.
inline bool Exec(QSqlDatabase &db, const QString &sql, QString *error)
{
  QSqlQuery q(db);
  if (q.exec(sql))
    return true;
  if (error)
    *error = sql.left(200) + QStringLiteral(": ") + q.lastError().text();
  return false;
}

inline bool Create47x(QSqlDatabase &db, unsigned char dialect, QString *error = nullptr)
{
  // With strict mode on, InnoDB refuses a table whose row format or size it finds unfit; with it
  // off, it can warn instead. The setting belongs to the session, so it has to run first and on
  // the same connection as the CREATE TABLE statements.
  if (dialect == DialectMySql && !Exec(db, QStringLiteral("SET SESSION innodb_strict_mode = OFF"), error))
    return false;
  // Stops at the first failure; the tables made before it stay in place.
  for (const QString &s : Statements47x(dialect))
    if (!Exec(db, s, error))
      return false;
  return true;
}

// Repeats one value for each number of the range: Rights(1, 3, 0) gives "0,0,0". Call it with the
// range given to RightNames, or the insert has unequal numbers of columns and values.
inline QString Rights(int first, int last, int value)
{
  QStringList v;
  for (int i = first; i <= last; ++i)
    v << QString::number(value);
  return v.join(QLatin1Char(','));
}

// Numbers are padded to two digits, so RightNames(9, 10) gives "Right09,Right10".
inline QString RightNames(int first, int last)
{
  QStringList v;
  for (int i = first; i <= last; ++i)
    v << QStringLiteral("Right%1").arg(i, 2, 10, QLatin1Char('0'));
  return v.join(QLatin1Char(','));
}

// Sample rows: two profiles, a user, object types around the lists of the
// upgrades, dimension types, a rule, a client log row and `occurrences`
// object occurrences.
inline bool FillSample(QSqlDatabase &db, int occurrences, QString *error = nullptr)
{
  // One transaction holds all the rows, so a failing insert takes the earlier ones back with it.
  db.transaction();
  QStringList s;
  s << QStringLiteral("INSERT INTO dbUserProfile (UserProfile, Description, ") + RightNames(1, 30) +
           QStringLiteral(") VALUES ('Master', 'Administrador', ") + Rights(1, 30, 1) + QLatin1Char(')');
  s << QStringLiteral("INSERT INTO dbUserProfile (UserProfile, Description, ") + RightNames(1, 30) +
           QStringLiteral(") VALUES ('Analyst', 'Analista', ") + Rights(1, 30, 0) + QLatin1Char(')');
  // Analyst ends with Right01 and Right13 at 1 and its other rights at 0.
  s << QStringLiteral("UPDATE dbUserProfile SET Right01 = 1, Right20 = 0, Right13 = 1 WHERE UserProfile = 'Analyst'");
  s << QStringLiteral("INSERT INTO dbUser (UserID, Password, FullName) VALUES ('ana', 'segredo', 'Ana')");
  // Each row is ObjectType, SizeX, SizeY, ColorR, ColorG and ColorB, in the order of the markers
  // %1 to %6. The marker %1 stands twice in the text and a single arg() fills both, so type 7 is
  // described as 'Tipo 7'.
  const int types[][6] = {{5, 600, 600, 10, 20, 30}, {7, 456, 280, 1, 2, 3},   {145, 600, 600, 0, 0, 0},
                          {200, 184, 48, 4, 5, 6},   {201, 2504, 504, 0, 0, 0}, {109, 200, 456, 255, 255, 255}};
  for (const auto &t : types)
    s << QStringLiteral("INSERT INTO dbObjectType (ObjectType, Description, SizeX, SizeY, ColorR, ColorG, ColorB, "
                        "DimensionType, DimensionPosition) VALUES (%1, 'Tipo %1', %2, %3, %4, %5, %6, 10, 7)")
             .arg(t[0]).arg(t[1]).arg(t[2]).arg(t[3]).arg(t[4]).arg(t[5]);
  for (const int d : {10, 16, 99, 500})
    s << QStringLiteral("INSERT INTO dbDimensionType (DimensionType, Description, Position) VALUES (%1, 'D%1', 1)").arg(d);
  s << QStringLiteral("INSERT INTO dbModelType (ModelType, Description, Position) VALUES (10, 'Processo', 4)");
  s << QStringLiteral("INSERT INTO dbModelObject (ModelType, Position, ObjectType) VALUES (10, 3, 10)");
  s << QStringLiteral("INSERT INTO dbObjectTypeAlternative (ObjectType, ObjectTypeAlternative, Position) VALUES (5, 7, 2)");
  s << QStringLiteral("INSERT INTO dbClientLog (LogID, ClientHID, ClientComputer, ClientUser, DateStart, DateLast) "
                      "VALUES (1, 'h', 'pc', 'ana', '2020-01-01 10:00:00', '2020-01-01 11:00:00')");
  for (const QString &sql : s)
    if (!Exec(db, sql, error)) {
      db.rollback();
      return false;
    }
  // The inner loop advances done, so this one has no step of its own. With 1200 occurrences it
  // sends inserts of 500, 500 and 200 rows; with 0 it sends none.
  for (int done = 0; done < occurrences;) {
    QStringList rows;
    // Four occurrences share an object and a hundred share a model: number 2500 becomes 'S2500',
    // 'O625', 'M25' at position 2500, 500.
    for (int k = 0; k < 500 && done < occurrences; ++k, ++done)
      rows << QStringLiteral("('S%1', 'O%2', 'M%3', 5, %4, %5, 100, 50, 255, 0)")
                  .arg(done)
                  .arg(done / 4)
                  .arg(done / 100)
                  .arg(done % 3000)
                  .arg(done % 2000);
    if (!Exec(db,
              QStringLiteral("INSERT INTO dbObjectOcc (ObjectOccID, ObjectID, ModelID, ObjectOccType, PositionX, "
                             "PositionY, SizeX, SizeY, Color, FlagOpen) VALUES ") +
                  rows.join(QLatin1Char(',')),
              error)) {
      db.rollback();
      return false;
    }
  }
  return db.commit();
}

}  // namespace upgradefixture
