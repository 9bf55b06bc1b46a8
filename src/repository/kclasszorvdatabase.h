#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "kclassadonative.h"
#include "kclasscolortheme.h"
#include "kclassodbc.h"
#include "kclassversionmanager.h"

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

  // Schema builder: the CREATE statement of one of the 23 tables in the
  // connected dialect; the release column's name for that dialect.
  bool CreateSchemaTable(const QString &table);
  QString ReleaseColumnName() const;
  // Creates the table with its primary key (comma-separated key columns)
  // when it does not exist; true when it exists afterwards with its key.
  bool CreateTableIfMissing(const QString &table, const QString &keyColumns);

  // Schema versions.
  static unsigned char VersionCodeOf(const QString &version);
  bool LoadProgramVersion();
  bool DetectSchemaVersion();
  bool LoadRegisteredVersion();
  bool CheckSchemaVersion();

  // Probes and renames; all quiet, failures leave their text in LastError.
  bool TrySelect(const QString &sql);
  bool ColumnExists(const QString &table, const QString &column);
  bool RenameColumn(const QString &table, const QString &oldName, const QString &newName,
                    const QString &typeWord, bool notNull);
  bool DropModelObjectKey();
  bool AddFreeTextColumns(int first, int last);
  bool AddFreeValueColumns(int first, int last);

  // Upgrade steps and their driver.
  bool UpgradeTo480();
  bool UpgradeTo490();
  bool UpgradeTo492();
  bool UpgradeSchema();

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

  // Version members: what this program expects, what the schema shows and
  // what dbSoftware registers; 255 where a text has no code.
  QString ProgramVersion;
  unsigned char ProgramVersionCode = 0;
  QString DetectedVersion;
  unsigned char DetectedVersionCode = 0;
  QString RegisteredVersion;
  unsigned char RegisteredVersionCode = 0;
  unsigned char UpgradeLevel = 0;
  // False when the last detection found no repository tables at all.
  bool SchemaRecognised = true;
  // The database's error text of the first statement an upgrade step could
  // not run; empty when every step succeeded.
  QString UpgradeError;
  kClassVersionManager VersionManager;

  bool UsersPresent = false;
  QString DataSource;
  kClassODBC Odbc;
  kClassAdoNative AdoNative;

  // Shares the repository query, like the version manager.
  kClassColorTheme ColorTheme;

  // Colour themes of the methodology editor, run on the repository query.
  bool SyncModelColors(QProgressBar *progressBar);
  bool ApplyThemeZorvLegacy(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeZorvNeo(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeBizagi(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeArisExpress(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeTwoColors(QProgressBar *progressBar, bool firstFlag, bool secondFlag,
                           kColorThemeStyle processStyle, kColorThemeStyle dimensionStyle);

 private:
  bool upgradeTransaction_ = false;  // the driver's own transaction holds every step
  bool InTransaction(const std::function<bool()> &step);
  bool TableExists(const QString &table);
  bool HasColumns(const QString &table, const QStringList &columns);
  int RegisteredNumber();
  bool RegisterNotLower(int version, int release, int build);
  bool Step480Complete();
  bool Step490Complete();
  bool Step492Complete();
  bool AddColumnFilled(const QString &table, const QString &column, const QString &typeText,
                       const QStringList &fillStatements);
  QString RenameStatementFor(const QString &table, const QString &oldName, const QString &newName) const;
  int MySqlColumnLength(const QString &table, const QString &column, QString *dataType = nullptr);
};

// Whom the refusal of an unknown or later schema asks the user to contact:
// the setting "SupportContact" of section "Repository", with a neutral default.
QString RepositorySupportContact();
