#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

class kAdoQuery;
class kClassFile;
class QLabel;
class QProgressBar;

// Project backup files (".zrv"): one section per repository table, each a
// marker line and the table dump of one SELECT, in UTF-8 with a byte-order
// mark, values ending in "¤". The reader is kClassFileImport.
//
// Both writers read every section inside one read transaction on the
// query's connection, so a file holds one consistent state of the project,
// and stream the rows to a private temporary file in the target's folder,
// which replaces the target only when complete: a failed run leaves an
// earlier file as it was. Rows travel one at a time; ids are bound, never
// pasted into SQL. While they run, windows repaint but take no input and no
// timer fires (the read transaction holds the shared connection).
//
// The kClassFile must be closed; it is closed again when they return.

// The texts a backup read, kept for a copy that compares what arrived with
// what was read instead of reading the source again. Per section (1 to 8,
// by marker): the key column's and the text columns' names as the database
// spells them, and by each row's key the row's texts that are not NULL
// (column's place in the names, text).
struct kBackupTexts {
  struct Section {
    QString keyColumn;
    QStringList columns;
    QHash<QString, std::vector<std::pair<int, QString>>> rows;
  };
  std::array<Section, 9> sections;
};

// The count labels of a whole-project backup: groups, models, objects,
// object occurrences, connectors, connector occurrences, improvement
// projects. Each may be null.
using kBackupCountLabels = std::array<QLabel *, 7>;

// A whole project. True when the file stands complete at the target path:
// every counted section wrote as many rows as its count read in the same
// transaction, and the replace succeeded. The bar, when given, ends at its
// maximum; the hourglass shows while it works and is restored on return.
// When texts is given, it is filled with the texts of the rows written.
bool WriteProjectBackup(kClassFile &file, kAdoQuery &query, QProgressBar *progress,
                        const QString &targetPath, const QString &databaseId,
                        const kBackupCountLabels &labels = {}, kBackupTexts *texts = nullptr);

// The ids a groups-and-models backup carries, each list owned by the caller.
struct kBackupSelection {
  QStringList GroupIds;
  QStringList ModelIds;
  QStringList ObjectIds;
  QStringList ObjectOccIds;
  QStringList ConnectorIds;
  QStringList ConnectorOccIds;
};

// Given groups, models, definitions and occurrences of one project, with
// the project's object-repository group always included (created when the
// project has none). No version line and no improvement-project section; a
// section whose list is empty is its bare marker line. True when the file
// was written to its end.
// When texts is given, it is filled with the texts of the rows written.
bool WriteGroupsBackup(kClassFile &file, kAdoQuery &query, QProgressBar *progress,
                       const QString &targetPath, const QString &databaseId,
                       const kBackupSelection &selection, kBackupTexts *texts = nullptr);

// File markers shared with the reader.
namespace zrv {
inline constexpr const char *kVersionMarker = "<<BACKUP FILE FOR ZORV VERSION ";
inline constexpr const char *kDatabase = "<<HEADER_DATABASE>>";
inline constexpr const char *kGroup = "<<HEADER_GROUP>>";
inline constexpr const char *kModel = "<<HEADER_MODEL>>";
inline constexpr const char *kObject = "<<HEADER_OBJECT>>";
inline constexpr const char *kObjectOcc = "<<HEADER_OBJECTOCC>>";
inline constexpr const char *kConnector = "<<HEADER_CONNECTOR>>";
inline constexpr const char *kConnectorOcc = "<<HEADER_CONNECTOROCC>>";
inline constexpr const char *kProject = "<<HEADER_PROJECT>>";
inline constexpr const char *kEndOfFile = "<<END_OF_FILE>>";
// The eight section markers in file order (index + 1 is the section kind).
inline constexpr std::array<const char *, 8> kSectionMarkers{
    kDatabase, kGroup, kModel, kObject, kObjectOcc, kConnector, kConnectorOcc, kProject};
// The table each section restores into, in the same order.
inline constexpr std::array<const char *, 8> kSectionTables{
    "dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc",
    "dbProject"};
}  // namespace zrv

// For tests: make the next writer runs fail as a full disk or a failing
// rename would. failAfterRows >= 0: writing the row after that many rows of
// the run fails; failReplace: the final replace of the target fails; a
// target whose path contains failTarget fails its replace.
void SetBackupWriteFaultsForTests(int failAfterRows, bool failReplace, const QString &failTarget = QString());
