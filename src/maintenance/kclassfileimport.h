#pragma once
#include <QChar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <QVariant>
#include <vector>

#include "kclassfile.h"
#include "kexacttexts.h"

class kAdoQuery;
class kClassMethodology;
struct kBackupTexts;
class QLabel;
class QProgressBar;

// Reader of the text files written from repository tables: project backup
// files (".zrv") and the methodology files. It holds the open file, the
// current column line and row values, the counts and the controls it
// reports on; it owns none of the controls or queries it is given.
//
// THE LINE MACHINERY, shared by every reader of these files:
//   ReadLine         the next line with its line end; at the end of the file
//                    (or past the line bound) "<<END_OF_FILE>>" and false.
//   IsShortLine      lines below 6 characters, line end included, are never
//                    rows (the closing " " line of every table, empty lines).
//   LineStartsWith   markers are exact, case-sensitive prefixes of a line.
//   DetectSeparator  on a column line: the character after the key column
//                    name ("DATABASEID", "DIMENSIONTYPE", "ObjectType") must
//                    be "¤" or ";"; it becomes the separator for the file.
//   ParseColumnNames the names before each separator, at most 200, old names
//                    replaced by the current methodology section kind;
//                    ParseDateColumns marks names ending in "DATE".
//   FindColumn       index of a name, compared in upper case (0 / -1 when
//                    missing, FindColumn / FindColumnOrNone).
//   ParseRowValues   the values before each separator, at most 200, as they
//                    stand (quoted texts keep their quotes); unquoted values
//                    get "." for a decimal comma before a digit; a date
//                    column's day/month/year value becomes 'yyyy-mm-dd
//                    hh:nn:ss'. RowComplete() is false for a row with fewer
//                    values than its column line: callers skip such rows.
//   QuoteValue / UnquoteValue  add or strip the outer characters.
// A typical reader: read to a marker, read its column line (a marker there
// means an empty section), parse it, then parse each row line until the
// next marker, skipping short lines.
class kClassFileImport {
 public:
  static constexpr int kMaxColumns = 200;
  // Longest line read (an object image's hexadecimal is the longest value).
  static constexpr qsizetype kMaxLineBytes = qsizetype(64) << 20;
  // The eight backup sections: project, groups, models, objects, object
  // occurrences, connectors, connector occurrences, improvement projects.
  static constexpr int kSections = 8;
  using CountLabels = std::array<QLabel *, 7>;

  kClassFileImport();
  ~kClassFileImport();
  kClassFileImport(const kClassFileImport &) = delete;
  kClassFileImport &operator=(const kClassFileImport &) = delete;

  void SetDataSources(kAdoQuery *mainQuery, kAdoQuery *auxQuery, kClassMethodology *methodology);
  // The restored-count labels (groups ... projects) and the bar: shown while
  // restoring.
  void SetProgressControls(QProgressBar *progress, const CountLabels &restoredLabels);
  // The file-count labels, shown while a file is opened.
  void SetFileCountLabels(const CountLabels &fileLabels);
  void SetProgressBar(QProgressBar *progress);

  // Opens a backup file, finds its project, checks its version and counts
  // its sections. False with a plain message when the file is not a whole
  // backup ("Arquivo de backup ZORV inválido") or is of a later version;
  // false without a message when it cannot be opened.
  bool OpenBackup(const QString &path);
  bool CloseBackup();
  bool FileOpen() const { return fileOpen_; }

  // The line machinery (see above).
  bool ReadLine(QString &line);
  static bool IsShortLine(const QString &line) { return line.size() < 6; }
  static bool LineStartsWith(const QString &line, const char *marker);
  bool DetectSeparator(const QString &line, const QString &keyColumn);
  void ParseColumnNames(const QString &line);
  void ParseDateColumns(const QString &line);
  int FindColumn(const QString &name) const;
  int FindColumnOrNone(const QString &name) const;
  void ParseRowValues(const QString &line);
  static QString QuoteValue(const QString &text);
  static QString UnquoteValue(const QString &text);

  // The current column line and row.
  const QStringList &ColumnNames() const { return columns_; }
  int ColumnCount() const { return int(columns_.size()); }
  bool IsDateColumn(int index) const;
  const QStringList &Values() const { return values_; }
  // The value at the position, "" past the row's end.
  QString Value(int index) const;
  bool RowComplete() const { return rowComplete_; }
  // The row had values beyond its column line (or beyond 200): they were dropped.
  bool RowHadExtraValues() const { return rowExtra_; }
  QChar Separator() const { return separator_; }
  // The file being read (rewinding, for readers that walk it again).
  kClassFile &File() { return file_; }

  // --- Restoring a backup ---------------------------------------------------
  // Every row gets a new id ("D", "G", "M", "O", "S", "C", "D" + a GUID in
  // braces); references follow through the id maps. Values are converted by
  // their column's role in the repository schema and bound; columns the
  // section's table lacks are dropped (one warning per file). The whole
  // restore is one transaction on the main query's connection (a savepoint
  // when the caller holds one): a failing statement or a bad value rolls it
  // back and it answers false with FailureText(). Rows whose mandatory
  // reference does not translate are skipped and counted in SkippedCounts.

  // Mode 1: a new project (target "0"); mode 2: merged into the target
  // project, or as mode 1 when the target does not exist. True when the
  // file was restored to its end.
  bool ImportBackup(unsigned char mode, const QString &target);
  // Opens, restores and closes in one call (the copy operations); true when
  // the file opened and ImportBackup succeeded.
  bool RestoreBackupFile(QProgressBar *progress, const QString &path, bool renameOnMerge,
                         const QString &target, unsigned char mode);

  // The id maps. Kinds: 1 project, 2 groups, 3 models, 4 objects, 5 object
  // occurrences, 6 connectors, 7 connector occurrences, 8 improvement
  // projects (which take their connector's new id).
  static constexpr const char *kNoPreset = "ZORV EMPTY STRRING";
  QString FGuidInsert(const QString &oldId, int kind, const QString &preset = QLatin1String(kNoPreset));
  // The new id of an old one; "" when the file did not carry it (groups: the
  // target's repository group in a merge).
  QString FGuidFind(const QString &oldId, int kind);
  void ClearIdMaps();
  bool RestoreModelParents();
  // After a merge: restored sub-level models that no object points to are
  // removed, restored detail and allocation models take their object's name
  // (objects of the repository group), repeated occurrences of the restored
  // models go. Rows that were in the target before are never touched.
  bool RepairMergedProject(const QString &databaseId);

  // Rows skipped per section, and why (one line per reason).
  std::array<int, kSections> SkippedCounts{};
  const QStringList &SkipReasons() const { return skipReasons_; }
  // Columns of the file the repository lacks ("table.column").
  QStringList DroppedColumns() const;
  const QString &FailureText() const { return failure_; }
  // The sections whose restored rows differ from the file's and why, and
  // what the merge repair removed; empty when every row was restored or
  // joined an existing one.
  QString CountsWarning() const;
  // The names the last restore cut to fit their " #" suffix in the column,
  // as written, for the user; "" when none was cut.
  QString ShortenedNamesNote() const;
  // After a restore of a file written from the same repository (a copy):
  // the texts of every row the restore wrote, compared with the row it came
  // from, column by column (names the rules chose and references left
  // out). What differs, one line per section, or "" when all arrived.
  // With the texts the copy's file was written from, the source's rows are
  // taken from them instead of being read again (a section they lack a
  // column of is read).
  QString CompareTextsWithSource(const kBackupTexts *source = nullptr);
  // The exact texts the open file carries after its end line.
  const kExactTexts &ExactTexts() const { return exact_; }

  // Version parts, as the version check uses them.
  static bool ReadVersionLine(const QString &line, QString &version);
  static bool ParseVersion(const QString &text, int &major, int &minor);
  static bool IsVersionCompatible(const QString &fileVersion);
  // The text shown for a file of a later version.
  static QString VersionMessage(const QString &fileVersion);

  QString SourceDatabaseID;
  QString SourceName;
  QString TargetDatabaseID;
  QString TargetName;
  QString RepositoryGroupID;
  bool RenameOnMerge = true;
  // Rows per section (groups one less than the group rows).
  std::array<int, kSections> FileCounts{};
  std::array<int, kSections> RestoredCounts{};
  unsigned char RestoreMode = 1;
  // Current backup section 1..8, 9 at the end marker.
  unsigned char SectionKind = 0;
  // Current methodology section 1..7; steers old column names.
  unsigned char MethodSectionKind = 0;
  QString FileVersion;
  bool VersionCompatible = true;

 protected:
  kAdoQuery *mainQuery_ = nullptr;
  kAdoQuery *auxQuery_ = nullptr;
  kClassMethodology *methodology_ = nullptr;
  QProgressBar *progress_ = nullptr;
  CountLabels fileLabels_{};
  CountLabels restoredLabels_{};
  bool showCounts_ = false;
  bool showProgress_ = false;

 private:
  enum class RowResult { Restored, Joined, Skipped, Failed };
  // The values the rules set for a row, by upper-case column name, in the
  // order first set; setting a name again replaces its value.
  class Overrides {
   public:
    void insert(const QString &name, const QVariant &value);
    bool contains(const QString &name) const { return find(name) >= 0; }
    QVariant value(const QString &name) const;
    const std::vector<std::pair<QString, QVariant>> &items() const { return items_; }

   private:
    qsizetype find(const QString &name) const;
    std::vector<std::pair<QString, QVariant>> items_;
  };
  struct TargetColumn {
    int fileIndex;
    QString name;  // the schema's spelling
    unsigned char role;
    QString upper;  // the name in upper case, as the rules name columns
  };
  bool BeginSection(int kind);
  bool MapColumns(int kind);
  RowResult ImportRow(const QString &line);
  RowResult ImportRowOf(int kind);
  RowResult Skip(int kind, const QString &reason);
  void NoteShortened(int kind, const QString &wanted, const QString &base, const QString &name);
  RowResult Fail(const QString &text);
  bool InsertRow(int kind, const Overrides &overrides);
  QString Key(const char *column);
  QString RequiredGroup(const QString &oldGroup);
  // In a merge: the target's objects of a uniquely named type by comparison
  // key, the first one its project's read gives; read once per type and
  // told every object the restore writes of the type. Null when the read
  // failed (nothing is found then, and the next look-up reads again).
  struct KeptName {
    QString id, name;
  };
  using KeptNames = QHash<QString, KeptName>;
  const KeptNames *MergeNames(int type, const QString &typeName);
  void NoteMergeName(int type, const QString &typeName, const QString &name, const QString &id);
  bool ExcludedName(const QString &name, const QString &typeName) const;
  void ShowRestoredCount(int kind, bool force);
  void FinishRestoreControls();

  // Days whose local clock neither jumps nor repeats from noon before to
  // noon after (by Julian day): every wall time of theirs stands as written.
  bool SteadyDay(const QDate &day);
  // The writer's 'dd/mm/yyyy hh:nn:ss' as 'yyyy-mm-dd hh:nn:ss', read by
  // hand where the general parser would give the same; false otherwise.
  bool QuickDmyDate(QString &value);

  enum class ScanResult { Ok, Version, Invalid };
  // Why the last scan refused the file, as the user reads it.
  QString refusal_;
  bool ReadSourceProject();
  ScanResult ScanSections();
  void ClearFileCounts();
  void ShowFileCount(int section, int value);

  kClassFile file_;
  bool fileOpen_ = false;
  QChar separator_;
  QStringList columns_;
  QStringList upperColumns_;  // the names in ASCII upper case, for look-ups
  std::vector<bool> dateColumns_;
  QStringList values_;
  bool rowComplete_ = false;
  bool rowExtra_ = false;
  QHash<qint64, bool> steadyDays_;
  // The exact texts of the file, and those of the current row by its file
  // column.
  kExactTexts exact_;
  std::vector<std::pair<int, QString>> rowExact_;
  const QString *RowExact(int fileIndex) const;
  // The project row's key and name as the file holds them.
  QString sourceKey_, sourceNameRaw_;

  // Restore state.
  QString oldProjectId_, newProjectId_;
  std::array<QHash<QString, QString>, kSections + 1> idMaps_;
  QList<QPair<QString, QString>> modelParents_;
  QSet<QString> insertedModels_;
  QHash<int, KeptNames> mergeNames_;
  std::vector<TargetColumn> targetColumns_;
  // The section's target columns by upper-case name, and the file column of
  // each key the rules read (by the name's text, as written in the code).
  QHash<QString, int> targetIndex_;
  QHash<const char *, int> keyColumns_;
  std::vector<int> overrideAt_;
  // The section's INSERT, made for the columns the rules add beyond the
  // file's (their schema spellings by upper-case name, "" when none).
  QString insertSql_;
  QStringList insertExtras_;
  QHash<QString, QString> extraColumns_;
  // The rows the restore wrote, old and new key, per section; the new keys
  // whose name the rules chose; the columns the rules set per section.
  std::array<QList<QPair<QString, QString>>, kSections + 1> written_;
  QSet<QString> renamedRows_;
  std::array<QSet<QString>, kSections + 1> ruledColumns_;
  QSet<QString> droppedColumns_;
  QStringList skipReasons_;
  std::array<int, kSections> joinedCounts_{};
  QString failure_;
  bool projectRestored_ = false;
  // Differences of the last restore beyond skipped rows: models whose
  // parent the file lacked, restored sub-levels without an owner removed
  // by the merge repair, repeated occurrences it removed.
  int unlinkedModels_ = 0;
  int removedModels_ = 0;
  int removedDuplicates_ = 0;
  // Names cut to make room for their suffix: section and name written.
  QList<QPair<int, QString>> shortenedNames_;
  int rowsSincePump_ = 0;
};
