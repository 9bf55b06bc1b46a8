#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class kAdoQuery;
class kClassFileImport;

// The three methodology files, in UTF-8 with a byte-order mark, every value
// ending in "¤", lines in CR LF:
//   ".zms" the whole methodology: seven sections (dimension, model, object
//          and connector types, alternative object types, the two rule
//          tables), each a marker line and a table dump, then two end lines;
//   ".zmo" the object types' editable columns: one bare table dump;
//   ".zmn" the type names: four sections and two end lines.
// A writer streams into a temporary file in the target's folder that
// replaces the target only when complete: a failed run leaves an earlier
// file as it was.
namespace zmf {
inline constexpr const char *kDimension = "<<HEADER_TYPE_DIMENSION>>";
inline constexpr const char *kModel = "<<HEADER_TYPE_MODEL>>";
inline constexpr const char *kObject = "<<HEADER_TYPE_OBJECT>>";
inline constexpr const char *kConnector = "<<HEADER_TYPE_CONNECTOR>>";
inline constexpr const char *kAlternative = "<<HEADER_TYPE_ALTERNATIVE>>";
inline constexpr const char *kModelObject = "<<HEADER_MODEL_OBJECT>>";
inline constexpr const char *kModelConnector = "<<HEADER_MODEL_CONNECTOR>>";
inline constexpr const char *kEndOfFile = "<<END_OF_FILE>>";
// Longest methodology file read (the default methodology takes under 1 MB).
inline constexpr qint64 kMaxFileBytes = qint64(16) << 20;
// Longest value restored.
inline constexpr int kMaxValueChars = 4000;
}  // namespace zmf

// The 139 object-type columns both the ".zms" object section and the ".zmo"
// carry, in file order (no Draw3D).
const QStringList &MethodologyObjectTypeColumns();

// Writers: true when the file stands complete at the path.
bool WriteMethodologySystemFile(kAdoQuery &query, const QString &path);
bool WriteMethodologyObjectTypesFile(kAdoQuery &query, const QString &path);
bool WriteMethodologyNamesFile(kAdoQuery &query, const QString &path);

// The proposed path of a new file in the folder: "yyyy-MMdd-" + base name,
// then " (1)" to " (98)" while a file of that name exists; with every one
// taken, the one with " (98)".
QString SuggestMethodologyFileName(const QString &folder, const QString &baseName, const QString &extension,
                                   const QDate &today = QDate::currentDate());

// Readers. Each reads and checks the whole file before it writes anything,
// then writes it in one transaction on the query's connection: type rows
// updated by their code (compared as a number) or inserted, the rule tables
// a section carries emptied and refilled, every value converted by its
// column's role and bound, columns the table lacks dropped (one warning). A
// file cut short, of the wrong kind or holding a value its column cannot
// take, or a statement that fails, leaves every table as it was: false with
// the reason in *error. The reader keeps its separator and section kind
// between calls, as the object-type file relies on.
struct kMethodologyRestoreResult {
  QString Error;
  QStringList DroppedColumns;  // "table.column"
  bool OldColorsConverted = false;
};
bool RestoreMethodology(kClassFileImport &reader, kAdoQuery &query, const QString &path,
                        kMethodologyRestoreResult &result);
bool RestoreObjectTypes(kClassFileImport &reader, kAdoQuery &query, const QString &path,
                        kMethodologyRestoreResult &result);
bool RestoreMethodologyNames(kClassFileImport &reader, kAdoQuery &query, const QString &path,
                             kMethodologyRestoreResult &result);
