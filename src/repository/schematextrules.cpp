/*
 * Finds the repository tables whose texts are not yet compared or limited as the schema demands,
 * and brings them into line. TablesOffTextRules does the finding and ApplyTextRules works through
 * its list, so a second run touches only what is still off. On MariaDB the collation is read from
 * information_schema and changed by ALTER TABLE. On SQLite the stored CREATE TABLE text is
 * searched for each length check, and a table lacking one is rebuilt under a temporary name. The
 * rebuild opens no transaction itself and relies on the caller's to undo a half-done swap.
 */
#include "schematextrules.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "adoquery.h"
#include "kclasszorvdatabase.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"

// Holds UTF-8 bytes, so it must go through QString::fromUtf8, as ApplyTextRules does, to keep its
// accented letters.
const char *const kMariaDbCollationMessage =
    "As tabelas do repositório usam uma ordenação de textos diferente de utf8mb4_bin e não puderam ser "
    "convertidas. Converta o banco de dados e suas tabelas para utf8mb4 com a ordenação utf8mb4_bin.";

namespace {

const QString kBinary = QStringLiteral("utf8mb4_bin");

// Returns the first field of each row. *ok is set anew on every call, so a later read overwrites
// the result of an earlier one.
QStringList ReadColumn(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool *ok)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  QStringList out;
  *ok = AdoPrepareExact(q, sql, values) && q.exec();
  while (*ok && q.next())
    out << q.value(0).toString();
  return out;
}

// Looks for the exact text of SchemaLengthCheck in the table's definition, so a check worded
// differently counts as missing. Columns the table does not have are skipped, because a check that
// names an unknown column would make CREATE TABLE fail.
QStringList MissingLengthChecks(kClassZorvDatabase &repository, const QString &table, const QString &definition)
{
  QStringList checks;
  const QSqlRecord record = repository.Connection->Database().record(table);
  for (const kSchemaColumn &c : SchemaColumnsOf(table, repository.Dialect))
    if (c.role == kColumnRole::Varchar && c.size > 0 && record.indexOf(QLatin1String(c.name)) >= 0 &&
        !definition.contains(SchemaLengthCheck(c)))
      checks << SchemaLengthCheck(c);
  return checks;
}

bool RebuildWithLengthChecks(kClassZorvDatabase &repository, const QString &table)
{
  // SQLite adds no check to a table that exists: a copy is made with the
  // table's own definition plus the checks, filled, and put in its place.
  // The caller's transaction holds all of it.
  const QSqlDatabase db = repository.Connection->Database();
  QString &error = repository.LastError;
  bool ok = true;
  const QStringList sql = ReadColumn(
      db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table},
      &ok);
  const QStringList indexes = ReadColumn(
      db,
      QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE AND "
                     "sql IS NOT NULL"),
      {table}, &ok);
  // ok now speaks for the index read only; a failed first read shows as an empty sql list.
  if (!ok || sql.isEmpty()) {
    error = QString::fromUtf8("Definição da tabela não encontrada: ") + table;
    return false;
  }
  const QString definition = sql.first().trimmed();
  const qsizetype open = definition.indexOf(QLatin1Char('('));
  // The checks are inserted before the last bracket, so a definition with anything after it, such
  // as WITHOUT ROWID, is refused rather than cut wrongly.
  if (open < 0 || !definition.endsWith(QLatin1Char(')'))) {
    error = QString::fromUtf8("Definição da tabela não reconhecida: ") + table;
    return false;
  }
  const QStringList checks = MissingLengthChecks(repository, table, definition);
  if (checks.isEmpty())
    return true;
  const QString staged = table + QStringLiteral("_TextRules");
  // Runs from the first bracket up to, but without, the last one. For "CREATE TABLE T (A
  // varchar(10))", open is 15 and the size 30, so mid(15, 14) gives "(A varchar(10)", ready for a
  // comma, the checks and a new closing bracket.
  const QString body = definition.mid(open, definition.size() - open - 1);
  // SQLite refuses to drop a table while a statement is still reading from the database.
  if (repository.Query)
    repository.Query->Close();
  // The order matters. SELECT * relies on the copy having the same column order, and the new
  // checks test each row as it is copied, so one overlong value ends the rebuild. Dropping the old
  // table also drops its indexes, which is why their saved statements run last, once the copy
  // bears the final name.
  const QStringList steps{
      QStringLiteral("DROP TABLE IF EXISTS ") + staged,
      QStringLiteral("CREATE TABLE ") + staged + body + QLatin1Char(',') + checks.join(QLatin1Char(',')) +
          QLatin1Char(')'),
      QStringLiteral("INSERT INTO ") + staged + QStringLiteral(" SELECT * FROM ") + table,
      QStringLiteral("DROP TABLE ") + table,
      QStringLiteral("ALTER TABLE ") + staged + QStringLiteral(" RENAME TO ") + table};
  for (const QString &step : steps + indexes) {
    QSqlQuery q(db);
    if (!q.exec(step)) {
      error = table + QStringLiteral(": ") + q.lastError().text();
      return false;
    }
  }
  return true;
}

}  // namespace

QStringList TablesOffTextRules(kClassZorvDatabase &repository)
{
  QStringList off;
  kAdoConnection *connection = repository.Connection;
  if (!connection || !connection->Connected())
    return off;
  const unsigned char dialect = repository.Dialect;
  const QSqlDatabase db = connection->Database();
  bool ok = true;
  if (dialect == DialectMySql) {
    // The first half finds tables by their default collation, the second those with a single text
    // column that differs, which the table default would not show.
    const QStringList names = ReadColumn(
        db,
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                       "TABLE_TYPE = 'BASE TABLE' AND (TABLE_COLLATION IS NULL OR TABLE_COLLATION <> ?) "
                       "UNION SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       "AND COLLATION_NAME IS NOT NULL AND COLLATION_NAME <> ?"),
        {kBinary, kBinary}, &ok);
    // Only the repository's own tables, by their exact names.
    for (const QString &name : names)
      if (SchemaTableOf(name) && !off.contains(name))
        off << name;
    return off;
  }
  if (dialect != DialectSqlite)
    return off;
  for (const QString &table : SchemaTableNames()) {
    const QStringList sql = ReadColumn(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {table}, &ok);
    if (!sql.isEmpty() && !MissingLengthChecks(repository, table, sql.first()).isEmpty())
      off << table;
  }
  return off;
}

bool ApplyTextRules(kClassZorvDatabase &repository)
{
  const QStringList off = TablesOffTextRules(repository);
  if (off.isEmpty())
    return true;
  QString &UpgradeError = repository.UpgradeError;
  QString &LastError = repository.LastError;
  if (repository.Dialect == DialectSqlite) {
    for (const QString &table : off)
      if (!RebuildWithLengthChecks(repository, table)) {
        if (UpgradeError.isEmpty())
          UpgradeError = LastError;
        return false;
      }
    return true;
  }
  // MariaDB: the conversion keeps every value (same character set), and a
  // rerun converts what an interrupted one left.
  const QSqlDatabase db = repository.Connection->Database();
  {
    QSqlQuery q(db);
    // Tables made later default to the same rules; not needed when refused.
    q.exec(QStringLiteral("ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"));
  }
  for (const QString &table : off) {
    QSqlQuery q(db);
    // CONVERT TO changes the table's default and its existing text columns together; changing the
    // default alone would leave the columns as they were.
    if (!q.exec(QStringLiteral("ALTER TABLE ") + table +
                QStringLiteral(" CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"))) {
      LastError = table + QStringLiteral(": ") + q.lastError().text();
      if (UpgradeError.isEmpty())
        UpgradeError = QString::fromUtf8(kMariaDbCollationMessage) + QStringLiteral("\r\n") + LastError;
      return false;
    }
  }
  return true;
}
