// Schema builder entry points, version detection, probes and the upgrade
// steps of kClassZorvDatabase.
#include "kclasszorvdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include "adoquery.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"
#include "repositoryschema.h"
#include "schemaoffpage.h"
#include "schematextrules.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"

namespace {

// Tables every repository has had since 4.7x; a database without them is
// no repository at all.
const char *const kBaseTables[] = {"dbUser",      "dbUserProfile", "dbDimensionType", "dbModelType",
                                   "dbObjectType", "dbModelObject", "dbModel",         "dbObject",
                                   "dbObjectOcc",  "dbConnector",   "dbConnectorOcc",  "dbGroup",
                                   "dbDatabase"};

// One column rename of the 4.92 step. Step492Complete looks for newName only, and RenameColumn
// takes an existing newName as done.
struct Rename {
  const char *table;
  const char *oldName;
  const char *newName;
};
// The rows carry no type. UpgradeTo492 picks it from the table name: varchar(250) for dbActionLog,
// varchar(255) for dbUser, small integer for the rest. A new row with another type needs its own
// branch there, because MariaDB redefines the column from that word.
const Rename kRenames492[] = {
    {"dbDimensionType", "Position", "ListPosition"},
    {"dbModelType", "Position", "ListPosition"},
    {"dbModelObject", "Position", "ListPosition"},
    {"dbObjectType", "DimensionPosition", "ListPosition"},
    {"dbObjectTypeAlternative", "Position", "ListPosition"},
    {"dbActionLog", "Action", "ActionTitle"},
    {"dbUser", "Password", "UserPassword"},
};

// Pasted as text behind IN or NOT IN in the fill statements of UpgradeTo490, so the brackets
// belong to the value.
const QString kLaneTypes = QStringLiteral("(145,146,147,148,239,240,243,244,241,242,245,246,200,201)");
const QString k3DTypes = QStringLiteral(
    "(109,94,93,97,95,96,98,99,86,87,88,89,82,83,84,85,81,145,146,147,148,239,240,243,244,241,242,245,246,201)");

// Tells whether dbObject.Description has already been widened on MariaDB. Other types, varchar and
// an empty name among them, count as not widened, so Step480Complete reports the step as open and
// UpgradeTo480 alters the column.
bool IsTextType(const QString &dataType)
{
  const QString t = dataType.toLower();
  return t == QLatin1String("text") || t == QLatin1String("mediumtext") || t == QLatin1String("longtext");
}

}  // namespace

// Gives the contact named in the refusal message of UpgradeSchema. A setting made of blanks counts
// as unset, so the sentence does not end up with a gap.
QString RepositorySupportContact()
{
  QString contact;
  if (IniTryReadString(QStringLiteral("Repository"), QStringLiteral("SupportContact"), contact) &&
      !contact.trimmed().isEmpty())
    return contact.trimmed();
  return QStringLiteral("your ZORV administrator");
}

// ---------------------------------------------------------------- builder

QString kClassZorvDatabase::ReleaseColumnName() const { return ReleaseColumnNameFor(Dialect); }

// Creates the columns only. The primary key is the business of CreateTableIfMissing, which calls
// this for the dialects that take the key in a second statement.
bool kClassZorvDatabase::CreateSchemaTable(const QString &table)
{
  if (!SchemaTableOf(table)) {
    ShowPlainMessage(TextInvalidTableName + QStringLiteral(" ") + table);
    return false;
  }
  const auto columns = SchemaColumnList(table, Dialect);
  if (!columns)
    return false;
  return CreateTable(table, *columns);
}

// keyColumns is a comma-separated list; blanks around the names are trimmed, so "A, B" gives the
// keys A and B. An existing table counts as success without a look at its columns or key, which
// lets a repeated upgrade step pass over it.
bool kClassZorvDatabase::CreateTableIfMissing(const QString &table, const QString &keyColumns)
{
  if (table.isEmpty() || keyColumns.trimmed().isEmpty() || !Query)
    return false;
  if (!SchemaTableOf(table)) {
    ShowPlainMessage(TextInvalidTableName + QStringLiteral(" ") + table);
    return false;
  }
  if (TableExists(table))
    return true;
  QStringList keys;
  for (const QString &k : keyColumns.split(QLatin1Char(',')))
    keys << k.trimmed();
  if (Dialect == DialectSqlite || Dialect == DialectMySql) {
    // The key goes into CREATE TABLE: SQLite cannot add one later, and on
    // MariaDB one statement leaves no keyless table behind when interrupted.
    const auto columns = SchemaColumnList(table, Dialect);
    // The statement's text is not used here. Only whether there is one matters, as a test of the
    // key columns before they are joined into the CREATE TABLE text.
    if (!columns || !SchemaPrimaryKeyStatement(table, Dialect, keys))
      return false;
    return CreateTable(table, *columns + QStringLiteral(",PRIMARY KEY (") + keys.join(QStringLiteral(", ")) +
                                  QLatin1Char(')'));
  }
  const auto keyStatement = SchemaPrimaryKeyStatement(table, Dialect, keys);
  if (!keyStatement || !CreateSchemaTable(table))
    return false;
  return RunStatement(*Query, *keyStatement, false);
}

// ---------------------------------------------------------------- probes

bool kClassZorvDatabase::TrySelect(const QString &sql) { return Query && RunSelect(*Query, sql, false); }

bool kClassZorvDatabase::TableExists(const QString &table)
{
  if (!Connection || !SqlIsPlainIdentifier(table))
    return false;
  // Compared without regard to case, because a server may report table names in another case than
  // the schema spells them.
  const QStringList tables = Connection->Database().tables(QSql::Tables);
  return tables.contains(table, Qt::CaseInsensitive);
}

bool kClassZorvDatabase::HasColumns(const QString &table, const QStringList &columns)
{
  if (!Connection || !SqlIsPlainIdentifier(table))
    return false;
  // An unknown table yields an empty record and therefore false, even for an empty column list.
  // For a table that exists, an empty list gives true.
  const QSqlRecord record = Connection->Database().record(table);
  if (record.isEmpty())
    return false;
  for (const QString &c : columns)
    if (record.indexOf(c) < 0)  // case-insensitive, as SQL names are
      return false;
  return true;
}

// The column list is read from the database's catalogue rather than by
// selecting the column's NULL rows, which would read whole tables.
bool kClassZorvDatabase::ColumnExists(const QString &table, const QString &column)
{
  // Plain identifiers only, since the callers go on to paste these names into ALTER TABLE text,
  // where they cannot be bound as values. A false result leaves a text in LastError even when the
  // caller was only probing and the absence is expected.
  if (!SqlIsPlainIdentifier(table) || !SqlIsPlainIdentifier(column)) {
    LastError = QStringLiteral("Invalid name: ") + table + QLatin1Char('.') + column;
    return false;
  }
  if (HasColumns(table, {column}))
    return true;
  LastError = QStringLiteral("No column ") + column + QStringLiteral(" in ") + table;
  return false;
}

QString kClassZorvDatabase::RenameStatementFor(const QString &table, const QString &oldName,
                                               const QString &newName) const
{
  // An empty result means the dialect has no rename statement; AddColumnFilled treats that as a
  // failure. The type is not part of these statements, so the column keeps the one it has.
  switch (Dialect) {
  case DialectSqlite:
  case DialectMySql:
  case DialectOracle:
    return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME COLUMN ") + oldName +
           QStringLiteral(" TO ") + newName;
  case DialectSqlServer:
  case DialectSqlServer2000:
    return QStringLiteral("sp_rename '") + table + QLatin1Char('.') + oldName + QStringLiteral("', '") + newName +
           QStringLiteral("', 'COLUMN';");
  default:
    return {};
  }
}

bool kClassZorvDatabase::RenameColumn(const QString &table, const QString &oldName, const QString &newName,
                                      const QString &typeWord, bool notNull)
{
  if (!Query || !SqlIsPlainIdentifier(table) || !SqlIsPlainIdentifier(oldName) ||
      !SqlIsPlainIdentifier(newName))
    return false;
  // Makes a rerun harmless: a column renamed by an interrupted run is passed over. It also means
  // the type word is not applied to it, which is why UpgradeTo492 checks the width of UserPassword
  // separately.
  if (ColumnExists(table, newName))
    return true;
  switch (Dialect) {
  case DialectNone:
    return false;
  case DialectOracle:
  case DialectSqlServer:
  case DialectSqlServer2000:
  case DialectSqlite:  // RENAME COLUMN keeps type, NOT NULL and keys
    return RunStatement(*Query, RenameStatementFor(table, oldName, newName), false);
  case DialectMySql:
    // CHANGE redefines the column: NOT NULL must be said again.
    return RunStatement(*Query,
                        QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" CHANGE ") + oldName +
                            QLatin1Char(' ') + newName + typeWord + (notNull ? QStringLiteral(" NOT NULL") : QString()),
                        false);
  default:
    break;
  }
  // MS Access: add, copy, drop.
  if (!RunStatement(*Query,
                    QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + newName +
                        QLatin1Char(' ') + typeWord,
                    false))
    return false;
  // The new column was added without NOT NULL because existing rows have no value for it until
  // this copy; the constraint can follow only afterwards.
  if (!RunStatement(*Query,
                    QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + newName + QStringLiteral(" = ") +
                        oldName,
                    false))
    return false;
  if (notNull)
    RunStatement(*Query,
                 QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") + newName +
                     QLatin1Char(' ') + typeWord + QStringLiteral(" NOT NULL"),
                 false);
  // The old position column belongs to this table's primary key and cannot be dropped while the
  // key uses it. The key is therefore removed and set up again on ListPosition before the final
  // DROP COLUMN.
  if (table == QLatin1String("dbModelObject")) {
    if (!DropModelObjectKey())
      return false;
    RunStatement(*Query,
                 QStringLiteral("ALTER TABLE dbModelObject ADD PRIMARY KEY (ModelType, ListPosition, ObjectType)"),
                 false);
  }
  return RunStatement(*Query, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + oldName,
                      false);
}

bool kClassZorvDatabase::DropModelObjectKey()
{
  if (!Query)
    return false;
  // The key's constraint may bear any of three names. They are tried in turn, so a failed
  // statement is expected here, and the first one that succeeds ends the search.
  for (const char *name : {"Index_EE368AAD_3F71_4AAD", "Index_3C90C8A5_1E6E_474A", "Index_F720B150_50DE_4E41"})
    if (RunStatement(*Query,
                     QStringLiteral("ALTER TABLE dbModelObject DROP CONSTRAINT ") + QLatin1String(name), false))
      return true;
  return false;
}

namespace {

// Adds the listed columns that are missing; true when all are there after.
bool AddMissing(kClassZorvDatabase &db, const QList<kSchemaAddedColumn> &columns)
{
  // A failed column does not stop the loop: the remaining ones are still tried, and UpgradeError
  // keeps the first failure, which is the one the user gets to see. The caller must have made sure
  // that db.Query is set.
  bool ok = true;
  for (const kSchemaAddedColumn &c : columns)
    if (!db.ColumnExists(c.table, c.column) && !db.RunStatement(*db.Query, c.statement, false)) {
      if (db.UpgradeError.isEmpty())
        db.UpgradeError = c.statement + QStringLiteral(": ") + db.LastError;
      ok = false;
    }
  return ok;
}

}  // namespace

bool kClassZorvDatabase::AddFreeTextColumns(int first, int last)
{
  return Query && AddMissing(*this, FreeTextColumnStatements(first, last, Dialect));
}

bool kClassZorvDatabase::AddFreeValueColumns(int first, int last)
{
  return Query && AddMissing(*this, FreeValueColumnStatements(first, last, Dialect));
}

// Returns -1 when the column is missing or cannot be read, and 0 when it has no character length,
// as with a number. *dataType is written only when a row was found, so callers start with an empty
// string and read that as "not the type wanted".
int kClassZorvDatabase::MySqlColumnLength(const QString &table, const QString &column, QString *dataType)
{
  if (!Query || !RunSelect(*Query,
                           QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH, DATA_TYPE FROM information_schema.COLUMNS"
                                          " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                           false, {table, column}) ||
      Query->Eof())
    return -1;
  if (dataType)
    *dataType = Query->Field(1).toString();
  return Query->Field(0).isNull() ? 0 : Query->Field(0).toInt();
}

// Selects only varchar columns shorter than 64. A column already declared as VARCHAR(64) drops
// out, so once the ALTER has gone through, the next call finds nothing and returns true.
bool SchemaFitStrictRowSize(kAdoQuery &query, unsigned char dialect, QString *error)
{
  if (dialect != DialectMySql)
    return true;
  const QString table = QStringLiteral("dbObjectType");
  QStringList changes;
  {
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE FROM information_schema.COLUMNS"
                                     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND DATA_TYPE = 'varchar'"
                                     " AND CHARACTER_MAXIMUM_LENGTH < ? ORDER BY ORDINAL_POSITION"),
                      {table, kSchemaOffPageSize})) {
      if (error)
        *error = query.LastError();
      return false;
    }
    for (; !query.Eof(); query.Next()) {
      const QString column = query.Field(0).toString();
      if (!SchemaStoresOffPage(table, column, dialect))
        continue;
      // The column's own limit: the schema's, or the one it was made with.
      const auto known = SchemaFindColumn(table, column, dialect);
      // The declared length is about to become 64, so the real limit has to move into the check. A
      // column of size 40 becomes VARCHAR(64) with CHAR_LENGTH <= 40. The server's own length
      // serves only for columns the schema does not list.
      const int size = known ? known->size : query.Field(1).toInt();
      changes << QStringLiteral("MODIFY ") +
                     SchemaOffPageColumnText(column, size, query.Field(2).toString() == QLatin1String("NO"));
    }
    // The same query object runs the ALTER TABLE below, so the result being read is closed first.
    query.Close();
  }
  if (changes.isEmpty())
    return true;
  // One statement: the table changes whole or not at all.
  if (SqlExecute(query, QStringLiteral("ALTER TABLE ") + table + QLatin1Char(' ') + changes.join(QStringLiteral(", "))) >= 0)
    return true;
  if (error)
    *error = query.LastError();
  return false;
}

// ---------------------------------------------------------------- versions

unsigned char kClassZorvDatabase::VersionCodeOf(const QString &version)
{
  // Among 10 to 40 a smaller code means a newer schema, and UpgradeLevel uses the same scale; 99
  // and 255 lie outside it and lead to no upgrade. The match is on the exact text, so "4.9" is not
  // "4.90" and gives 255.
  if (version == QLatin1String("4.92"))
    return 10;
  if (version == QLatin1String("4.90"))
    return 20;
  if (version == QLatin1String("4.80"))
    return 30;
  if (version == QLatin1String("4.7x"))
    return 40;
  if (version == QLatin1String("5.00"))
    return 99;
  return 255;
}

bool kClassZorvDatabase::LoadProgramVersion()
{
  ProgramVersion = QString::number(4) + QLatin1Char('.') + QString::number(93);
  ProgramVersionCode = VersionCodeOf(ProgramVersion);
  return true;
}

bool kClassZorvDatabase::DetectSchemaVersion()
{
  // Set again on each call, because UpgradeSchema detects twice and picks its message by this
  // flag.
  SchemaRecognised = true;
  if (!Query || !Connection) {
    DetectedVersion = QStringLiteral("D:ND");
    DetectedVersionCode = 255;
    return false;
  }
  // The newest mark is tested first because upgrades leave the older ones in place. A 4.92
  // repository still has FreeText40Label and dbSoftware, and testing for dbSoftware first would
  // report it as 4.80.
  if (TrySelect(QStringLiteral("SELECT ListPosition FROM dbModelObject WHERE ModelType = 10 AND ObjectType = 10"))) {
    DetectedVersion = QStringLiteral("4.92");
  } else if (TrySelect(QStringLiteral("SELECT FreeText40Label FROM dbObjectType WHERE ObjectType = 5"))) {
    // The label column: FreeText40 alone is a dbObject column.
    DetectedVersion = QStringLiteral("4.90");
  } else if (TrySelect(QStringLiteral("SELECT SoftwareName FROM dbSoftware"))) {
    DetectedVersion = QStringLiteral("4.80");
  } else {
    // No newer mark was found, so the database is either a 4.7x repository or something else. One
    // base table missing is enough to call it foreign, which keeps the upgrade from creating
    // tables in it.
    for (const char *table : kBaseTables)
      if (!TableExists(QLatin1String(table))) {
        // Not a repository at all: nothing here may be upgraded.
        SchemaRecognised = false;
        LastError = QStringLiteral("No table ") + QLatin1String(table);
        DetectedVersion = QStringLiteral("D:ND");
        DetectedVersionCode = 255;
        return false;
      }
    DetectedVersion = QStringLiteral("4.7x");
  }
  DetectedVersionCode = VersionCodeOf(DetectedVersion);
  return true;
}

bool kClassZorvDatabase::LoadRegisteredVersion()
{
  if (VersionManager.ReadRegisteredVersion()) {
    RegisteredVersion = QString::number(VersionManager.RegisteredVersion) + QLatin1Char('.') +
                        QString::number(VersionManager.RegisteredRelease);
    RegisteredVersionCode = VersionCodeOf(RegisteredVersion);
    return true;
  }
  RegisteredVersion = QStringLiteral("N/D");
  RegisteredVersionCode = 255;
  return false;
}

int kClassZorvDatabase::RegisteredNumber()
{
  // Without a readable registration the result is -1 rather than whatever code an earlier read
  // left in VersionManager.
  return VersionManager.ReadRegisteredVersion() ? VersionManager.RegisteredVersionCode : -1;
}

bool kClassZorvDatabase::RegisterNotLower(int version, int release, int build)
{
  // A registration is never lowered: a newer program's repository keeps its row.
  if (RegisteredNumber() > kClassVersionManager::VersionCode(version, release))
    return true;
  return VersionManager.RegisterVersion(version, release, build);
}

// Compares the schema with what UpgradeTo480 would produce, not with a version number.
// CheckSchemaVersion therefore notices a step that broke off halfway. Whatever that step adds must
// be tested here too, or its absence goes unseen.
bool kClassZorvDatabase::Step480Complete()
{
  QStringList occ, profile;
  for (const kSchemaAddedColumn &c : SchemaColumnsAddedFor480(Dialect))
    (c.table == QLatin1String("dbObjectOcc") ? occ : profile) << c.column;
  if (!HasColumns(QStringLiteral("dbObjectOcc"), occ) || !HasColumns(QStringLiteral("dbUserProfile"), profile))
    return false;
  for (const char *t : {"dbUserWorking", "dbActionLog", "dbSoftware"})
    if (!TableExists(QLatin1String(t)))
      return false;
  if (Dialect == DialectMySql) {
    QString type;
    MySqlColumnLength(QStringLiteral("dbObject"), QStringLiteral("Description"), &type);
    // When the column could not be read, type is still empty and the step counts as unfinished.
    if (!IsTextType(type))
      return false;
  }
  return true;
}

// Builds its list from the same functions that supply the upgrade statements, so the test and the
// upgrade agree on the columns. Color, BorderColor, ColorLaneHead and Draw3D count as present only
// under their final names; a leftover "_Upg" column does not satisfy it.
bool kClassZorvDatabase::Step490Complete()
{
  QList<kSchemaAddedColumn> all = SchemaColumnsAddedFor490(Dialect);
  all += FreeTextColumnStatements(21, 40, Dialect);
  all += FreeValueColumnStatements(21, 40, Dialect);
  QStringList type, object;
  for (const kSchemaAddedColumn &c : all)
    (c.table == QLatin1String("dbObjectType") ? type : object) << c.column;
  return HasColumns(QStringLiteral("dbObjectType"), type) && HasColumns(QStringLiteral("dbObject"), object);
}

bool kClassZorvDatabase::Step492Complete()
{
  for (const Rename &r : kRenames492)
    if (!HasColumns(QLatin1String(r.table), {QLatin1String(r.newName)}))
      return false;
  if (!HasColumns(QStringLiteral("dbUser"), {QLatin1String(kPasswordChangeRequestedColumn)}))
    return false;
  // A missing column gives -1, which is below 255 as well, so both a narrow and an unreadable
  // UserPassword leave the step open.
  if (Dialect == DialectMySql && MySqlColumnLength(QStringLiteral("dbUser"), QStringLiteral("UserPassword")) < 255)
    return false;
  return TablesOffTextRules(*this).isEmpty();
}

bool kClassZorvDatabase::CheckSchemaVersion()
{
  const bool programOk = LoadProgramVersion();
  const bool detectedOk = DetectSchemaVersion();
  const bool registeredOk = LoadRegisteredVersion();
  // Without a recognised schema no level can be worked out, and 255 makes UpgradeSchema refuse. An
  // unreadable registration is no reason to stop, since it can be written further down.
  if (!programOk || !detectedOk) {
    UpgradeLevel = 255;
    return false;
  }
  // A repository a newer program registered is refused, never re-registered.
  const int registered = registeredOk ? VersionManager.RegisteredVersionCode : -1;
  // VersionManager's own codes grow with the version, unlike the 10 to 40 scale. Level 99 stops
  // the upgrade, yet the call returns true because the check itself succeeded.
  if (registered > VersionManager.ProgramVersionCode) {
    UpgradeLevel = 99;
    return true;
  }
  // The level is that of the oldest step whose changes are not all in
  // place, so a half-upgraded repository runs the step again.
  unsigned char level = 10;
  // Asked from the oldest step upwards, and the first incomplete one decides. If a column of the
  // 4.80 step is missing, the level is 40 even though the probes detected 4.92, and the later
  // steps then run again as well.
  if (!Step480Complete())
    level = 40;
  else if (!Step490Complete())
    level = 30;
  else if (!Step492Complete())
    level = 20;
  struct Reg {
    unsigned char level;
    int version, release, build;
  };
  // Brings the registration up to what the schema proves. With 4.80 registered and only the 4.92
  // step open, level is 20 and 4.90 build 1 gets registered. Level 40 has no entry, so nothing is
  // written for it.
  for (const Reg r : {Reg{10, 4, 92, 0}, Reg{20, 4, 90, 1}, Reg{30, 4, 80, 2}}) {
    if (r.level != level)
      continue;
    if (kClassVersionManager::VersionCode(r.version, r.release) > registered)
      VersionManager.RegisterVersion(r.version, r.release, r.build);
    RegisteredVersionCode = level;
  }
  UpgradeLevel = level;
  return true;
}

// ---------------------------------------------------------------- upgrades

bool kClassZorvDatabase::InTransaction(const std::function<bool()> &step)
{
  // SQLite changes its schema inside a transaction, so a failed step leaves
  // nothing behind. MariaDB commits every schema statement on its own; there
  // each change is checked before it is made, so a rerun completes the step.
  QSqlDatabase db = Connection ? Connection->Database() : QSqlDatabase();
  // A transaction is opened only when UpgradeSchema does not already hold one for the whole run;
  // the step then works inside that one. With tx false, the step's result is returned as it is,
  // and commit or rollback is left to the caller.
  const bool tx = !upgradeTransaction_ && Dialect == DialectSqlite && db.isOpen() && db.transaction();
  bool ok = false;
  try {
    ok = step();
  } catch (...) {
    // An exception counts as a failed step, so the rollback below still takes place and no
    // transaction is left open.
    ok = false;
  }
  if (!tx)
    return ok;
  // A result still open on the shared query could get in the way of the commit or rollback.
  if (Query)
    Query->Close();
  if (ok && db.commit())
    return true;
  if (ok && UpgradeError.isEmpty())
    UpgradeError = db.lastError().text();
  db.rollback();
  return false;
}

// A column that gets first values is added under a stand-in name, filled and
// only then renamed: an interrupted run leaves no unfilled column, and the
// next run starts that column again. A column that existed keeps its values.
bool kClassZorvDatabase::AddColumnFilled(const QString &table, const QString &column, const QString &typeText,
                                         const QStringList &fillStatements)
{
  if (ColumnExists(table, column))
    return true;
  const QString stage = column + QStringLiteral("_Upg");
  auto run = [&](const QString &sql) {
    if (RunStatement(*Query, sql, false))
      return true;
    if (UpgradeError.isEmpty())
      UpgradeError = sql + QStringLiteral(": ") + LastError;
    return false;
  };
  if (ColumnExists(table, stage) &&
      !run(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + stage))
    return false;
  if (!run(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + stage + QLatin1Char(' ') + typeText +
           QStringLiteral(" NULL")))
    return false;
  for (const QString &fill : fillStatements)
    if (!run(fill.arg(stage)))
      return false;
  const QString rename = RenameStatementFor(table, stage, column);
  return !rename.isEmpty() && run(rename);
}

bool kClassZorvDatabase::UpgradeTo480()
{
  if (!Query)
    return false;
  return InTransaction([this] {
    auto note = [this](bool ok, const QString &what) {
      if (!ok && UpgradeError.isEmpty())
        UpgradeError = what + QStringLiteral(": ") + LastError;
      return ok;
    };
    QList<kSchemaAddedColumn> occ, rights;
    // The two tables are kept apart because the dbObjectOcc columns are simply added, while the
    // rights need first values and therefore go through AddColumnFilled.
    for (const kSchemaAddedColumn &c : SchemaColumnsAddedFor480(Dialect))
      (c.table == QLatin1String("dbObjectOcc") ? occ : rights) << c;
    // Serves as the mark of a first run: the size changes, and the description change on Oracle
    // and SQL Server, happen only while at least one right is missing.
    bool rightsMissing = false;
    for (const kSchemaAddedColumn &c : rights)
      rightsMissing = rightsMissing || !ColumnExists(c.table, c.column);

    // The new default sizes come with the rights; they run before the rights
    // columns appear and give the same result when repeated.
    if (rightsMissing && RunSelect(*Query, QStringLiteral("SELECT ObjectType FROM dbObjectType WHERE SizeX = 600"), false) &&
        !Query->Eof()) {
      QStringList sizes{QStringLiteral("UPDATE dbObjectType SET SizeX=768, SizeY=368 WHERE ObjectType=145 OR ObjectType=146"),
                        QStringLiteral("UPDATE dbObjectType SET SizeX=544, SizeY=608 WHERE ObjectType=147 OR ObjectType=148")};
      // Pairs of old and new size. No new value is also an old one in the same list, so a row is
      // not moved twice: 200 becomes 192, and 192 is not looked up again. That is what makes a
      // repetition harmless.
      const int widths[][2] = {{2504, 2352}, {456, 464}, {280, 288}, {200, 192}, {184, 192}, {48, 64}};
      const int heights[][2] = {{600, 608}, {504, 512}, {456, 464}, {280, 288}, {48, 64}};
      for (const auto &w : widths)
        sizes << QStringLiteral("UPDATE dbObjectType SET SizeX = %1 WHERE SizeX = %2").arg(w[1]).arg(w[0]);
      for (const auto &h : heights)
        sizes << QStringLiteral("UPDATE dbObjectType SET SizeY = %1 WHERE SizeY = %2").arg(h[1]).arg(h[0]);
      for (const QString &s : sizes)
        RunStatement(*Query, s, false);
    }

    bool ok = AddMissing(*this, occ);

    // Rights 31 to 42 get their first values for every profile, Master's
    // differing in 39; rights that existed keep what they hold.
    const int allProfiles[] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0};
    // Both arrays hold twelve values, index n - 31. They differ only at index 8, Right39, where
    // other profiles get 0 and Master gets 1 from a second UPDATE.
    const int master[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0};
    for (int n = 31; n <= 45; ++n) {
      const QString column = QStringLiteral("Right") + QString::number(n);
      // Stays empty for rights 43 to 45, which are added without a value and hold NULL in existing
      // rows. The bound of 42 also keeps the index within the arrays.
      QStringList fills;
      if (n <= 42) {
        fills << QStringLiteral("UPDATE dbUserProfile SET %1 = ") + QString::number(allProfiles[n - 31]);
        if (master[n - 31] != allProfiles[n - 31])
          fills << QStringLiteral("UPDATE dbUserProfile SET %1 = ") + QString::number(master[n - 31]) +
                       QStringLiteral(" WHERE UserProfile = 'Master'");
      }
      // The call stands before "&& ok" so that it runs even after an earlier failure. Turning the
      // two round would skip the remaining rights.
      ok = AddColumnFilled(QStringLiteral("dbUserProfile"), column, WordSmallInt, fills) && ok;
    }

    // The object description becomes long text on server databases.
    if (Dialect == DialectMySql) {
      QString type;
      MySqlColumnLength(QStringLiteral("dbObject"), QStringLiteral("Description"), &type);
      // The type is tested first, so a rerun does not alter a column that already holds long text.
      if (!IsTextType(type))
        ok = note(RunStatement(*Query, QStringLiteral("ALTER TABLE dbObject  MODIFY  Description ") + WordLongText, false),
                  QStringLiteral("dbObject.Description")) && ok;
    } else if ((Dialect == DialectOracle || Dialect == DialectSqlServer || Dialect == DialectSqlServer2000) &&
               rightsMissing) {
      RunStatement(*Query, QStringLiteral("ALTER TABLE dbObject ") + WordAlter + QStringLiteral(" Description ") + WordLongText,
                   false);
    }

    ok = note(CreateTableIfMissing(QStringLiteral("dbUserWorking"), QStringLiteral("UserID")),
              QStringLiteral("dbUserWorking")) && ok;
    ok = note(CreateTableIfMissing(QStringLiteral("dbActionLog"), QStringLiteral("ActionID")),
              QStringLiteral("dbActionLog")) && ok;
    ok = note(CreateTableIfMissing(QStringLiteral("dbSoftware"), QStringLiteral("SoftwareName")),
              QStringLiteral("dbSoftware")) && ok;
    // dropping dbClientLog and registering 4.80 wait until the new columns and tables are in
    // place, so an incomplete step does not register itself as done.
    if (!ok)
      return false;
    DropTable(QStringLiteral("dbClientLog"), true);
    return note(RegisterNotLower(4, 80, 2), QStringLiteral("dbSoftware 4.80"));
  });
}

bool kClassZorvDatabase::UpgradeTo490()
{
  if (!Query)
    return false;
  return InTransaction([this] {
    // The position updates below are unconditional. Leaving here keeps a complete repository from
    // having its dimension positions reset.
    if (Step490Complete())
      return true;
    // Dimension positions; the 4.92 step renames the column later.
    const QString position = ColumnExists(QStringLiteral("dbDimensionType"), QStringLiteral("Position"))
                                 ? QStringLiteral("Position")
                                 : QStringLiteral("ListPosition");
    const int positions[][2] = {{10, 10},   {16, 11},   {13, 12},   {20, 20},   {30, 30},  {40, 40},  {90, 50},
                                {62, 60},   {21, 70},   {50, 80},   {80, 90},   {61, 100}, {60, 110}, {70, 120},
                                {99, 200},  {231, 210}, {232, 211}, {233, 212}, {234, 213}, {235, 214}};
    // Each pair is dimension type, then position: {90, 50} puts type 90 at position 50. The widths
    // 4 and 3 only pad the numbers with blanks, which SQL ignores.
    for (const auto &p : positions)
      RunStatement(*Query,
                   QStringLiteral("UPDATE dbDimensionType SET ") + position +
                       QStringLiteral(" = %1 WHERE DimensionType = %2").arg(p[1], 4).arg(p[0], 3),
                   false);

    const QString type = QStringLiteral("dbObjectType");
    // Packs the three parts into one number with red lowest: 255, 128, 0 gives 255 + 128 * 256 + 0
    // = 33023. ColorR, ColorG and ColorB are read but not changed.
    bool ok = AddColumnFilled(type, QStringLiteral("Color"), WordInteger,
                              {QStringLiteral("UPDATE dbObjectType SET %1 = ColorR + ColorG * 256 + ColorB * 65536")});
    ok = AddColumnFilled(type, QStringLiteral("BorderColor"), WordInteger,
                         {QStringLiteral("UPDATE dbObjectType SET %1 = 4210752")}) && ok;
    // The two statements split the object types between them, so those outside the lane list get 0
    // instead of staying NULL. Draw3D is filled the same way, with 0 for the types listed.
    ok = AddColumnFilled(type, QStringLiteral("ColorLaneHead"), WordInteger,
                         {QStringLiteral("UPDATE dbObjectType SET %1 = 6750207  WHERE ObjectType IN ") + kLaneTypes,
                          QStringLiteral("UPDATE dbObjectType SET %1 = 0 WHERE ObjectType NOT IN ") + kLaneTypes}) && ok;
    ok = AddColumnFilled(type, QStringLiteral("Draw3D"), WordSmallInt,
                         {QStringLiteral("UPDATE dbObjectType SET %1 = 1 WHERE ObjectType NOT IN ") + k3DTypes,
                          QStringLiteral("UPDATE dbObjectType SET %1 = 0 WHERE ObjectType     IN ") + k3DTypes}) && ok;
    ok = AddFreeTextColumns(21, 40) && ok;
    ok = AddFreeValueColumns(21, 40) && ok;
    if (!ok)
      return false;
    if (RegisterNotLower(4, 90, 1))
      return true;
    if (UpgradeError.isEmpty())
      UpgradeError = QStringLiteral("dbSoftware 4.90: ") + LastError;
    return false;
  });
}

bool kClassZorvDatabase::UpgradeTo492()
{
  if (!Query)
    return false;
  return InTransaction([this] {
    // A complete step is left alone, which spares the renames and, above all, the table rebuilds
    // or conversions at the end.
    if (Step492Complete())
      return true;
    bool ok = true;
    for (const Rename &r : kRenames492) {
      const QString table = QLatin1String(r.table);
      QString typeWord = WordSmallInt;
      if (table == QLatin1String("dbActionLog"))
        typeWord = WordVarchar + QStringLiteral("(250)");
      else if (table == QLatin1String("dbUser"))
        typeWord = WordVarchar + QStringLiteral("(255)");  // wide enough for a password hash
      // Only MariaDB's CHANGE and the copying way of MS Access use this flag; where a plain rename
      // statement is used, the column keeps its own NOT NULL.
      const bool notNull = table == QLatin1String("dbModelObject") || table == QLatin1String("dbActionLog") ||
                           table == QLatin1String("dbUser");
      if (!RenameColumn(table, QLatin1String(r.oldName), QLatin1String(r.newName), typeWord, notNull)) {
        if (UpgradeError.isEmpty())
          UpgradeError = table + QLatin1Char('.') + QLatin1String(r.newName) + QStringLiteral(": ") + LastError;
        // The loop goes on after a failure. Renames already made are recognised by their new name
        // next time, so only the failed ones are tried again.
        ok = false;
      }
    }
    // Covers a UserPassword that had its new name before this run: RenameColumn then returned
    // early without applying varchar(255).
    if (Dialect == DialectMySql && ColumnExists(QStringLiteral("dbUser"), QStringLiteral("UserPassword")) &&
        MySqlColumnLength(QStringLiteral("dbUser"), QStringLiteral("UserPassword")) < 255) {
      const QString widen = QStringLiteral("ALTER TABLE dbUser MODIFY UserPassword") + WordVarchar +
                            QStringLiteral("(255) NOT NULL");
      if (!RunStatement(*Query, widen, false)) {
        if (UpgradeError.isEmpty())
          UpgradeError = widen + QStringLiteral(": ") + LastError;
        ok = false;
      }
    }
    ok = AddMissing(*this, SchemaColumnsAddedForPasswordChange(Dialect)) && ok;
    // Last, on the complete tables: an upgraded repository compares and
    // limits texts as a new one does.
    ok = ok && ApplyTextRules(*this);
    if (!ok)
      return false;
    // The result can be passed over, because CheckSchemaVersion registers 4.92 itself when it
    // finds the schema complete and the registration lower.
    RegisterNotLower(4, 92, 4);
    return true;
  });
}

// Runs the missing steps from the oldest upwards and returns true only when a fresh check finds
// the schema complete. Level 40 runs 4.80, 4.90 and 4.92, level 30 the last two, level 20 the last
// alone. Level 10 needs only the row size fit, and any other level is refused with a message
// before a step runs.
bool kClassZorvDatabase::UpgradeSchema()
{
  UpgradeError.clear();
  if (!Query)
    return false;
  // With strict mode on, InnoDB refuses a table change whose row could grow past the page limit;
  // off, it only warns. The setting lasts for this session and must come before the first ALTER
  // TABLE.
  if (Dialect == DialectMySql)
    RunStatement(*Query, QStringLiteral("SET SESSION innodb_strict_mode = OFF"), false);
  CheckSchemaVersion();
  if (UpgradeLevel != 10 && UpgradeLevel != 20 && UpgradeLevel != 30 && UpgradeLevel != 40) {
    if (!SchemaRecognised)
      MsgShowError(QStringLiteral("O banco de dados conectado não é um repositório ZORV.\r\n"
                                  "Nenhuma alteração foi feita. Verifique a conexão com o repositório."));
    else
      MsgShowInfo(QStringLiteral("Please contact ") + RepositorySupportContact() +
                  QStringLiteral(" \r\n\r\nto update your ZORV Database"));
    return false;
  }
  if (UpgradeLevel == 10) {
    // A repository that is up to date may still have labels in the older declaration. Here a
    // failure ends the opening.
    if (!SchemaFitStrictRowSize(*Query, Dialect, &LastError)) {
      UpgradeError = LastError;
      MsgShowError(QStringLiteral("Não foi possível atualizar o repositório ZORV.\r\n"
                                  "O trabalho não pode começar; a próxima abertura retoma a atualização.\r\n\r\n") +
                   UpgradeError);
      return false;
    }
    return true;
  }
  // On SQLite the whole run is one transaction: all steps or none. Each step
  // builds on the one before, so a failed step ends the run.
  QSqlDatabase sdb = Connection ? Connection->Database() : QSqlDatabase();
  const bool tx = Dialect == DialectSqlite && sdb.isOpen() && sdb.transaction();
  // Tells InTransaction that the steps run inside this transaction, since SQLite cannot nest a
  // second BEGIN. It is cleared again before the commit so that a later step called alone opens
  // its own.
  upgradeTransaction_ = tx;
  bool ok = true;
  if (UpgradeLevel == 40)
    ok = UpgradeTo480();
  if (ok && UpgradeLevel >= 30)
    ok = UpgradeTo490();
  if (ok)
    ok = UpgradeTo492();
  // A failure here is taken up again at the next opening.
  if (ok)
    SchemaFitStrictRowSize(*Query, Dialect);
  upgradeTransaction_ = false;
  if (tx) {
    Query->Close();
    // A failed step and a failed commit both end in the rollback, which undoes the earlier steps
    // of this run as well.
    if (!ok || !sdb.commit()) {
      if (ok && UpgradeError.isEmpty())
        UpgradeError = sdb.lastError().text();
      sdb.rollback();
    }
  }
  // Work goes on only on a complete schema.
  const QString stepError = UpgradeError;
  // The outcome is judged by reading the schema again, after commit or rollback, and not by ok.
  // After a rollback the old level comes back and the branch below reports it; the saved step
  // error is preferred there because the new check may have overwritten LastError.
  CheckSchemaVersion();
  if (UpgradeLevel != 10) {
    UpgradeError = stepError.isEmpty() ? LastError : stepError;
    MsgShowError(QStringLiteral("Não foi possível atualizar o repositório ZORV.\r\n"
                                "O trabalho não pode começar; a próxima abertura retoma a atualização.\r\n\r\n") +
                 UpgradeError);
    return false;
  }
  UpgradeError = stepError;
  LoadRegisteredVersion();
  DetectedVersion = ProgramVersion;
  RegisteredVersion = ProgramVersion;
  DetectedVersionCode = ProgramVersionCode;
  RegisteredVersionCode = ProgramVersionCode;
  UpgradeLevel = 10;
  return true;
}
