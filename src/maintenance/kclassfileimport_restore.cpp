// Restoring an open backup file: new ids for every row, references
// translated through the id maps, values bound by their column's role, the
// whole restore one transaction.
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <functional>

#include "adoquery.h"
#include "dialectwords.h"
#include "hourglassguard.h"
#include "adotransaction.h"
#include "backupwriter.h"
#include "kclassfileimport.h"
#include "kclassmethodology.h"
#include "kclassstream.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_cleanup.h"
#include "kdbmidas_rowsupport.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "objectimages.h"
#include "repaintpump.h"
#include "repositoryschema.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

namespace {

// Drives a backup restore from the rewound file to the commit. ImportBackup walks the lines: a
// section marker sets SectionKind, the column line after it goes through MapColumns, and later
// lines go through ImportRow and ImportRowOf to InsertRow. Sections depend on earlier ones,
// because a row's references are looked up in maps that earlier rows filled; model parents are the
// exception and are linked after the models. A merge ends with RepairMergedProject before the
// commit. InsertRow also records old and new keys, which CompareTextsWithSource reads afterwards,
// so that comparison must run before the next restore clears them.
const char *const kNotOpen =
    " IMPORTAÇÃO DE PROCESSO \r\n \r\n Sistema não pôde \r\n \r\n importar por que \r\n \r\n arquivo de dados não "
    "está aberto ";
// Indexed by kind, so the blank fills position 0: kind 2 gives 'G' and kind 5 gives 'S'. Kind 8
// has no letter here, since FGuidInsert gives it the connector's new id.
const char kKindLetters[] = " DGMOSCD";
// Indexed by kind - 1, in the order of the section markers. These are the plural names shown in
// messages to the user.
const char *const kSectionNames[] = {"projeto",       "grupos",     "modelos",
                                     "objetos",       "ocorrências de objeto",
                                     "conectores",    "ocorrências de conector",
                                     "projetos de melhoria"};

// The size of a section's Name column, as the schema gives it.
int NameSize(int kind, unsigned char dialect)
{
  // The dialect is passed because the schema is looked up per database kind. An unknown column
  // gives size 0 instead of an error, and callers hand that on to the functions that build
  // suffixed names.
  const auto column = SchemaFindColumn(QLatin1String(zrv::kSectionTables[size_t(kind - 1)]), QStringLiteral("Name"),
                                       dialect);
  return column ? column->size : 0;
}

// The size test comes first so that a lone quote is not taken as both the opening and the closing
// one: "'" is unquoted, while "''" is quoted and Bare turns it into an empty text.
bool IsQuoted(const QString &v) { return v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\''); }

QString Bare(const QString &v) { return IsQuoted(v) ? v.mid(1, v.size() - 2) : v; }

// Most texts hold neither a line marker nor a double quote.
QString DecodeMarkers(const QString &text)
{
  // The scan stops at the first '<' or double quote and hands the whole text to the decoder. A
  // text with neither is returned as it is, which spares the decoding call for ordinary values.
  for (const QChar c : text)
    if (c == u'<' || c == u'"')
      return StrDecodeLineMarkers(text);
  return text;
}

// The stored date form 'yyyy-mm-dd hh:nn:ss' without the general parser:
// false unless the text is exactly that form of a valid date and time.
bool ReadStoredDate(QStringView v, QDate &date, QTime &time)
{
  // In the shape a 'd' stands for one digit and other characters must match literally. The array's
  // size counts the closing zero, hence the minus one: the text must have exactly 19 characters.
  static const char shape[] = "dddd-dd-dd dd:dd:dd";
  if (v.size() != qsizetype(sizeof shape - 1))
    return false;
  for (qsizetype i = 0; i < v.size(); ++i) {
    const char16_t c = v.at(i).unicode();
    if (shape[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(shape[i]))
      return false;
  }
  const auto number = [&v](int at, int digits) {
    int n = 0;
    for (int i = at; i < at + digits; ++i)
      n = n * 10 + (v.at(i).unicode() - u'0');
    return n;
  };
  // The shape check proves digits, not a real date: "2023-02-30 10:00:00" passes it and is refused
  // here by isValid. The output arguments are already written by then, so a caller must not use
  // them when the answer is false.
  date = QDate(number(0, 4), number(5, 2), number(8, 2));
  time = QTime(number(11, 2), number(14, 2), number(17, 2));
  return date.isValid() && time.isValid();
}

// A plain number without the locale: an optional minus, digits without a
// leading zero (or a lone zero), for a double a point and digits after it;
// false for every other text, which the locale reads.
bool QuickNumber(QStringView v, bool decimals, qlonglong &whole, double &real)
{
  const qsizetype n = v.size();
  // Eighteen characters hold at most 18 digits, which fit a qlonglong, so the sum below cannot
  // overflow. The limit also keeps the copy within the 20-character buffer. Longer numbers go to
  // the locale's reader.
  if (n == 0 || n > 18)
    return false;
  char buffer[20];
  qsizetype i = 0, point = -1;
  const bool minus = v[0] == u'-';
  if (minus)
    ++i;
  const qsizetype first = i;
  for (; i < n; ++i) {
    const char16_t c = v[i].unicode();
    // A point is taken once, in a decimal column, and after at least one digit. In other cases it
    // falls through to the digit test and fails there, so ".5", "1.2.3" and "1.5" in an integer
    // column are left to the locale's reader.
    if (c == u'.' && decimals && point < 0 && i > first) {
      point = i;
      continue;
    }
    if (c < u'0' || c > u'9')
      return false;
  }
  // For "-12.50" first is 1 and point is 3, so two digits stand before the point and the text
  // passes. "007" fails for its leading zero and "5." because the point is the final character.
  const qsizetype digitsBefore = (point < 0 ? n : point) - first;
  if (digitsBefore == 0 || (digitsBefore > 1 && v[first] == u'0') || point == n - 1)
    return false;
  // Any minus followed by a zero is left to the locale's reader, "-0.5" as well as "-0".
  if (minus && v[first] == u'0')
    return false;
  // Narrowing to char loses nothing, because the loop above let through just ASCII digits, one
  // minus and one point.
  for (qsizetype k = 0; k < n; ++k)
    buffer[k] = char(v[k].unicode());
  if (!decimals) {
    qlonglong value = 0;
    for (qsizetype k = first; k < n; ++k)
      value = value * 10 + (buffer[k] - '0');
    whole = minus ? -value : value;
    return true;
  }
  // from_chars reads without regard to the program's locale, so the point is the decimal sign
  // whatever the system's settings are. The end test demands that the whole text was used.
  const auto [end, error] = std::from_chars(buffer, buffer + n, real);
  return error == std::errc() && end == buffer + n;
}

// A file value in the column's role; false for a value the role cannot hold.
bool ConvertValue(const QString &raw, kColumnRole role, QVariant &out,
                  const std::function<bool(const QDate &)> &steadyDay)
{
  // An empty value and an empty quoted one both become NULL, for every role. This comes before the
  // role switch, so the numeric, date and blob branches don't meet an empty raw value.
  if (raw.isEmpty() || raw == u"''") {
    out = QVariant();
    return true;
  }
  const QString v = Bare(raw);
  switch (role) {
    case kColumnRole::Varchar:
    case kColumnRole::LongText:
      out = DecodeMarkers(v);
      return true;
    case kColumnRole::Date: {
      // On a day the clock runs steadily the stored form is bound as it
      // stands: the text the statement would make of the date-time.
      QDate day;
      QTime clock;
      const bool stored = ReadStoredDate(v, day, clock);
      // steadyDay is asked after the form was accepted, because it needs a valid day. Binding the
      // text itself avoids building a date-time whose local clock could shift the value.
      if (stored && steadyDay(day)) {
        out = v;
        return true;
      }
      QDateTime when;
      if (stored) {
        when = QDateTime(day, clock);
        // A time the clock skips would be moved: left to the parser.
        if (!when.isValid() || when.date() != day || when.time() != clock)
          when = QDateTime();
      }
      // The readers are tried from strict to loose: the date-time built above, the same form
      // through Qt's parser, then the day/month/year reader. The value is refused when all three
      // fail, which makes the whole restore fail through InsertRow.
      if (!when.isValid())
        when = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (!when.isValid() && !StrParseDateTimeDmy(v, when))
        return false;
      out = when;
      return true;
    }
    case kColumnRole::SmallInt:
    case kColumnRole::Integer:
    case kColumnRole::Money:
    case kColumnRole::Float: {
      // Logical columns may be written as words, so True and False are turned into 1 and 0 in any
      // letter case before a number is attempted.
      if (v.compare(u"True", Qt::CaseInsensitive) == 0 || v.compare(u"False", Qt::CaseInsensitive) == 0) {
        out = v.compare(u"True", Qt::CaseInsensitive) == 0 ? 1 : 0;
        return true;
      }
      bool ok = false;
      const bool decimals = role == kColumnRole::Money || role == kColumnRole::Float;
      qlonglong whole = 0;
      double real = 0;
      // Decimal roles are bound as double and whole ones as a 64-bit integer, so the bound type
      // follows the column and not the look of the text: "3" in a Float column is bound as 3.0.
      if (QuickNumber(v, decimals, whole, real)) {
        out = decimals ? QVariant(real) : QVariant(whole);
        return true;
      }
      if (decimals) {
        const double d = QLocale::c().toDouble(v, &ok);
        out = d;
        return ok;
      }
      const qlonglong n = QLocale::c().toLongLong(v, &ok);
      // A whole-number column still accepts a text in decimal or exponent form when its value is
      // whole: "12.0" gives 12 and "1e3" gives 1000, while "12.5" is refused rather than rounded.
      if (!ok) {
        const double d = QLocale::c().toDouble(v, &ok);
        if (!ok || d != double(qlonglong(d)))
          return false;
        out = qlonglong(d);
        return true;
      }
      out = n;
      return true;
    }
    case kColumnRole::Blob: {
      // A single "0" in an image column means no image and becomes NULL. It is tested before the
      // hexadecimal check, which would refuse it for its odd length.
      if (v == u"0") {
        out = QVariant();
        return true;
      }
      bool ok = false;
      const QByteArray bytes = kClassStream::HexToBytes(v, &ok);
      // Two digits make one byte, so an odd count means a digit is missing and the value is
      // refused.
      if (!ok || v.size() % 2 != 0)
        return false;
      out = bytes;
      return true;
    }
  }
  return false;
}

// The key column of each section.
const char *const kKeyColumns[] = {"DatabaseID",  "GroupID",     "ModelID",        "ObjectID",
                                   "ObjectOccID", "ConnectorID", "ConnectorOccID", "ProjectID"};

// A text as the databases give it: MariaDB hands binary-collated texts
// over as bytes.
QVariant AsText(const QVariant &v)
{
  // NULL stays NULL instead of becoming an empty text, because the comparison treats the two as
  // different.
  if (v.isNull())
    return QVariant();
  return v.metaType().id() == QMetaType::QByteArray ? AdoTextFromUtf8(v.toByteArray()) : v.toString();
}

// Takes the value as it stands in the file, which is why 'True' with its quotes is listed too. The
// match is case-sensitive, and a text not listed counts as off.
bool IsTrueOption(const QString &v)
{
  return v == u"True" || v == u"'True'" || v == u"1" || v == u"Yes";
}

}  // namespace

// --- Id maps ----------------------------------------------------------------

void kClassFileImport::ClearIdMaps()
{
  // The ids, pending parents and cached names belong to one run and one target. Left in place,
  // they would translate a second file's references to rows of the earlier restore.
  for (auto &map : idMaps_)
    map.clear();
  modelParents_.clear();
  insertedModels_.clear();
  mergeNames_.clear();
}

// --- Names in a merge -------------------------------------------------------

// The look-up's "Name <> ?": MariaDB's collation ignores blanks at the end.
bool kClassFileImport::ExcludedName(const QString &name, const QString &typeName) const
{
  // Must agree with the filter in MergeNames' query. Otherwise a name noted after an insert would
  // be found in the cache although a fresh read of the same type would leave it out.
  if (SqlDialectOf(*mainQuery_) != DialectMySql)
    return name == typeName;
  const auto end = [](const QString &text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
      --n;
    return n;
  };
  // Both lengths are taken without the blanks at the end, so "Task  " and "Task" both give 4 and
  // their first 4 characters are compared. Blanks at the start or inside still count.
  const qsizetype n = end(name);
  return n == end(typeName) && QStringView(name).left(n) == QStringView(typeName).left(n);
}

// Answers from the cache when the type was read before; otherwise runs one query and keeps the
// result, even when it holds no names. Objects still carrying their type's name are left out, so
// they do not match. The pointer leads into mergeNames_, so it must not be kept across a change to
// that hash.
const kClassFileImport::KeptNames *kClassFileImport::MergeNames(int type, const QString &typeName)
{
  const auto found = mergeNames_.constFind(type);
  if (found != mergeNames_.constEnd())
    return &*found;
  if (!SqlOpenQuery(*auxQuery_,
                    QStringLiteral("SELECT ObjectID, Name FROM dbObject WHERE ObjectType = ?"
                                   " AND GroupID IN (SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"
                                   " AND Name <> ?"),
                    {type, kdbrows::BoundText(TargetDatabaseID), kdbrows::BoundText(typeName)}))
    return nullptr;
  KeptNames names;
  for (; !auxQuery_->Eof(); auxQuery_->Next()) {
    const QVariant stored = auxQuery_->Field(1);
    if (stored.isNull())
      continue;
    const QString name = stored.toString();
    const QString key = StrMakeCompareKey(name);
    // Two stored names can share one comparison key. The first row read keeps the key, so the
    // later ones are not the objects a restored row would join.
    if (!names.contains(key))
      names.insert(key, {auxQuery_->Field(0).toString(), name});
  }
  auxQuery_->Close();
  return &*mergeNames_.insert(type, names);
}

void kClassFileImport::NoteMergeName(int type, const QString &typeName, const QString &name, const QString &id)
{
  const auto found = mergeNames_.find(type);
  // A type not read yet is read with this row when first needed.
  if (found == mergeNames_.end() || name.isEmpty() || ExcludedName(name, typeName))
    return;
  // An empty key is not stored, as the look-up treats one as not found. A key already present
  // keeps its earlier id, in line with the first-row rule of MergeNames.
  const QString key = StrMakeCompareKey(name);
  if (!key.isEmpty() && !found->contains(key))
    found->insert(key, {id, name});
}

// Makes the new id and records the translation in one step, so it must run before a row that
// refers to this one is read. A preset replaces the made id when the row joins one that exists
// already: FGuidInsert(old, 4, found) sends later references to the found object. Inserting an old
// id again replaces its entry.
QString kClassFileImport::FGuidInsert(const QString &oldId, int kind, const QString &preset)
{
  const QString guid = GuidCreateText();
  if (kind >= 1 && kind <= 7) {
    const QString newId =
        preset != QLatin1String(kNoPreset) ? preset : QLatin1Char(kKindLetters[kind]) + guid;
    // The project's pair is held in two members instead of a map, since one restore accepts a
    // single project row.
    if (kind == 1) {
      oldProjectId_ = oldId;
      newProjectId_ = newId;
    } else {
      idMaps_[size_t(kind)].insert(oldId, newId);
    }
    return newId;
  }
  if (kind == 8) {
    // An improvement project's id is its connector's, so the new id is taken from the connector
    // map. The plain GUID stands in when that connector was not restored; ImportRowOf skips such
    // rows before it gets here.
    const QString newId = idMaps_[6].value(oldId, guid);
    idMaps_[8].insert(oldId, newId);
    return newId;
  }
  ShowPlainMessage(QStringLiteral("Invalid call for FGuidInsert"));
  return QStringLiteral("Invalid call for FGuidInsert");
}

// An empty answer means the reference does not translate, and callers decide whether that skips
// the row or writes NULL. For kind 1 the answer is the new project id whatever old id is passed.
QString kClassFileImport::FGuidFind(const QString &oldId, int kind)
{
  if (oldId.isEmpty())
    return QString();
  if (kind == 1)
    return newProjectId_;
  if (kind < 2 || kind > 8)
    return QString();
  const auto found = idMaps_[size_t(kind)].constFind(oldId);
  if (found != idMaps_[size_t(kind)].constEnd())
    return *found;
  // In a merge, what the file's groups do not hold lands in the target's
  // repository group.
  if (kind == 2 && RestoreMode == 2 && RepositoryGroupID.size() > 2) {
    // The fallback is stored so that the next look-up of the same group finds it directly. A group
    // row with that old id read later replaces the entry through FGuidInsert. The size test above
    // keeps out the "0" that stands for no group.
    idMaps_[2].insert(oldId, RepositoryGroupID);
    return RepositoryGroupID;
  }
  return QString();
}

// Runs after the models were inserted, because a parent may stand after its child in the file.
// Each model with a parent in the file gets the translated id, or NULL when there is none. A
// parent of "0" means no parent, so it is not counted as unlinked; other missing parents are.
bool kClassFileImport::RestoreModelParents()
{
  for (const auto &[modelId, oldParent] : modelParents_) {
    const QString parent = FGuidFind(oldParent, 3);
    const QVariant value = parent.size() < 4 ? QVariant() : QVariant(parent);
    if (parent.size() < 4 && oldParent != u"0")
      ++unlinkedModels_;
    if (SqlUpdateRows(*mainQuery_, QStringLiteral("dbModel"), {{QStringLiteral("ModelIDParent"), value}},
                      {QStringLiteral("ModelID = ?"), {modelId}}) < 0)
      return false;
  }
  return true;
}

// --- Counts and controls ----------------------------------------------------

QStringList kClassFileImport::DroppedColumns() const
{
  QStringList out(droppedColumns_.begin(), droppedColumns_.end());
  out.sort();
  return out;
}

QString kClassFileImport::CountsWarning() const
{
  QStringList lines;
  // FileCounts holds one less than the group rows, so the groups' total gets that one back: with 5
  // group rows in the file FileCounts[1] is 4 and the message says "de 5".
  for (int k = 0; k < kSections; ++k)
    if (SkippedCounts[size_t(k)] > 0)
      lines << QStringLiteral("%1: %2 de %3 não restaurados")
                   .arg(QString::fromUtf8(kSectionNames[k]))
                   .arg(SkippedCounts[size_t(k)])
                   .arg(FileCounts[size_t(k)] + (k == 1 ? 1 : 0));
  if (unlinkedModels_ > 0)
    lines << QString::fromUtf8("modelos: %1 sem o modelo pai no arquivo, gravados sem pai").arg(unlinkedModels_);
  if (removedModels_ > 0)
    lines << QString::fromUtf8("modelos: %1 de subnível sem objeto dono, removidos").arg(removedModels_);
  if (removedDuplicates_ > 0)
    lines << QString::fromUtf8("ocorrências de objeto: %1 repetidas no mesmo lugar, removidas").arg(removedDuplicates_);
  // The skip reasons are added after this test, so they appear as the explanation of at least one
  // difference and not on their own.
  if (lines.isEmpty())
    return QString();
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + skipReasons_.join(QStringLiteral("\r\n"));
}

QString kClassFileImport::ShortenedNamesNote() const
{
  if (shortenedNames_.isEmpty())
    return QString();
  static const char *const kOne[] = {"projeto", "grupo", "modelo", "objeto"};
  QStringList lines{QString::fromUtf8("Nomes encurtados para caber com o sufixo que os distingue:")};
  // The message lists 20 names at most and then a remainder: for 23 cut names the final line reads
  // "e mais 3".
  const qsizetype shown = std::min<qsizetype>(shortenedNames_.size(), 20);
  for (qsizetype i = 0; i < shown; ++i) {
    const auto &[kind, name] = shortenedNames_[i];
    lines << QString::fromUtf8(kOne[std::clamp(kind, 1, 4) - 1]) + QStringLiteral(" \"") + name + u'"';
  }
  if (shortenedNames_.size() > shown)
    lines << QStringLiteral("e mais %1").arg(shortenedNames_.size() - shown);
  return lines.join(QStringLiteral("\r\n"));
}

void kClassFileImport::ShowRestoredCount(int kind, bool force)
{
  // Seven labels cover kinds 2 to 8, so the label's index is kind - 2 while the count's is kind -
  // 1. Kinds 0 and 9, the values before the first section and at the end marker, are passed in by
  // the main loop and end here.
  if (!showCounts_ || kind < 2 || kind > 8)
    return;
  QLabel *label = restoredLabels_[size_t(kind - 2)];
  if (!label)
    return;
  label->setText(StrFormatThousands(RestoredCounts[size_t(kind - 1)]));
  // The restore loop does not return to the event loop between rows, so a forced count is painted
  // at once instead of waiting for it.
  if (force)
    label->repaint();
}

void kClassFileImport::FinishRestoreControls()
{
  // Called from a guard's destructor in ImportBackup, so the bar is hidden and reset on failed
  // returns as well as on success.
  if (showProgress_ && progress_) {
    progress_->setVisible(false);
    progress_->setValue(0);
  }
}

// --- Sections and rows ------------------------------------------------------

QString kClassFileImport::Key(const char *column)
{
  // The cache is keyed by the pointer, not by the text, so callers must pass string literals. A
  // reused buffer holding another name would get the earlier column. The same text at two
  // addresses costs a second entry with the same answer. The cache is emptied with each new column
  // line.
  auto found = keyColumns_.constFind(column);
  if (found == keyColumns_.constEnd())
    found = keyColumns_.insert(column, FindColumnOrNone(QLatin1String(column)));
  // A column the file lacks reads as an empty text, the same as an empty value. Callers that must
  // tell the two apart use FindColumnOrNone.
  if (*found < 0)
    return QString();
  // An exact text is already in its final form, so it is returned before the quotes are stripped
  // and the markers decoded.
  if (const QString *exact = RowExact(*found))
    return *exact;
  return DecodeMarkers(Bare(Value(*found)));
}

const QString *kClassFileImport::RowExact(int fileIndex) const
{
  // The list holds entries for the current row alone and is short, so a plain scan is enough. The
  // pointer is good until ImportRow clears the list for the next row.
  for (const auto &[at, text] : rowExact_)
    if (at == fileIndex)
      return &text;
  return nullptr;
}

kClassFileImport::RowResult kClassFileImport::Skip(int kind, const QString &reason)
{
  // The count goes up for each skipped row, but a reason is listed once and at most 20 are kept,
  // so a file with thousands of bad rows still gives a readable message.
  ++SkippedCounts[size_t(kind - 1)];
  if (!skipReasons_.contains(reason) && skipReasons_.size() < 20)
    skipReasons_ << reason;
  return RowResult::Skipped;
}

kClassFileImport::RowResult kClassFileImport::Fail(const QString &text)
{
  failure_ = text;
  return RowResult::Failed;
}

bool kClassFileImport::MapColumns(int kind)
{
  // Everything here depends on the section's column line. A statement or key position left over
  // from the previous section would bind values to the wrong table or column.
  targetColumns_.clear();
  targetIndex_.clear();
  keyColumns_.clear();
  insertSql_.clear();
  insertExtras_.clear();
  extraColumns_.clear();
  const QString table = QLatin1String(zrv::kSectionTables[size_t(kind - 1)]);
  const unsigned char dialect = SqlDialectOf(*mainQuery_);
  QSet<QString> seen;
  for (int i = 0; i < ColumnCount(); ++i) {
    QString name = ColumnNames()[i];
    const QString upper = name.toUpper();
    // The two names a file may use for the release column are both turned into the name this
    // database uses, before the schema is searched.
    if (upper == u"RELEASE" || upper == u"RELEASEDATA")
      name = ReleaseColumnNameFor(dialect);
    const auto column = SchemaFindColumn(table, name, dialect, Qt::CaseInsensitive);
    // A column the repository lacks is dropped and remembered as "table.column". The set holds it
    // once, so repeated sections do not repeat the warning.
    if (!column) {
      droppedColumns_.insert(table + u'.' + ColumnNames()[i]);
      continue;
    }
    const QString schemaName = QLatin1String(column->name) == u"Release" ? ReleaseColumnNameFor(dialect)
                                                                         : QString::fromLatin1(column->name);
    // Two file columns can lead to one schema column, for example RELEASE and RELEASEDATA in the
    // same line. The first one is kept, because an INSERT that names a column twice is refused by
    // the database.
    if (seen.contains(schemaName.toUpper()))
      continue;
    seen.insert(schemaName.toUpper());
    // The index is the place in targetColumns_, not the column's place in the file; the latter is
    // held in fileIndex. InsertRow relies on this to pair the rules' values with the statement's
    // columns.
    targetIndex_.insert(schemaName.toUpper(), int(targetColumns_.size()));
    targetColumns_.push_back({i, schemaName, static_cast<unsigned char>(column->role), schemaName.toUpper()});
  }
  // An empty result is not an error here: ImportRow sees the empty list and skips and counts the
  // section's rows.
  return !targetColumns_.empty();
}

void kClassFileImport::Overrides::insert(const QString &name, const QVariant &value)
{
  // Replacing in place keeps the order in which names were first set. That order decides the order
  // of the extra columns, so a stable one lets InsertRow reuse its statement from row to row.
  const qsizetype at = find(name);
  if (at >= 0)
    items_[size_t(at)].second = value;
  else
    items_.emplace_back(name, value);
}

QVariant kClassFileImport::Overrides::value(const QString &name) const
{
  const qsizetype at = find(name);
  return at < 0 ? QVariant() : items_[size_t(at)].second;
}

qsizetype kClassFileImport::Overrides::find(const QString &name) const
{
  // The comparison is exact, so names must be given in upper case as the rules do. A row sets a
  // handful of names, for which a scan is sufficient.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].first == name)
      return qsizetype(i);
  return -1;
}

bool kClassFileImport::InsertRow(int kind, const Overrides &overrides)
{
  const auto steady = [this](const QDate &day) { return SteadyDay(day); };
  // A row is bound in two runs: first the section's target columns in their order, then the extra
  // columns the rules add. The names in the statement are built in the same two runs, and the two
  // orders must stay equal because the marks are filled by position.
  const auto &items = overrides.items();
  // Which column each value of the rules sets; the others are extras.
  overrideAt_.assign(targetColumns_.size(), -1);
  QVarLengthArray<int, 8> extraItems;
  for (size_t j = 0; j < items.size(); ++j) {
    const auto at = targetIndex_.constFind(items[j].first);
    if (at != targetIndex_.constEnd())
      overrideAt_[size_t(*at)] = int(j);
    else
      extraItems.append(int(j));
  }
  QVariantList bound;
  bound.reserve(qsizetype(targetColumns_.size() + items.size()));
  for (size_t i = 0; i < targetColumns_.size(); ++i) {
    const TargetColumn &c = targetColumns_[i];
    // A value set by the rules wins over the file's, which is then not even converted. An invalid
    // old value in such a column therefore cannot fail the row.
    if (overrideAt_[i] >= 0) {
      bound.append(items[size_t(overrideAt_[i])].second);
      continue;
    }
    QVariant v;
    const kColumnRole role = static_cast<kColumnRole>(c.role);
    // Exact texts replace the row's own value for the text roles and are bound without decoding.
    // Dates, numbers and images still go through ConvertValue.
    if (!rowExact_.empty() && (role == kColumnRole::Varchar || role == kColumnRole::LongText)) {
      if (const QString *exact = RowExact(c.fileIndex)) {
        bound.append(*exact);
        continue;
      }
    }
    // A value the column cannot hold fails the row and with it the whole restore, unlike a missing
    // reference, which just skips the row. The message quotes at most 60 characters of it.
    if (!ConvertValue(Value(c.fileIndex), role, v, steady)) {
      failure_ = QStringLiteral("Valor inválido na coluna %1 (%2): %3")
                     .arg(c.name, QString::fromUtf8(kSectionNames[kind - 1]),
                          SqlLeftCharacters(Value(c.fileIndex), 60));
      return false;
    }
    bound.append(std::move(v));
  }
  // What the rules set is written also when the file lacks the column
  // (an older file without the options, say).
  const QString table = QLatin1String(zrv::kSectionTables[size_t(kind - 1)]);
  QStringList extras;
  for (const int j : extraItems) {
    const QString &key = items[size_t(j)].first;
    auto known = extraColumns_.constFind(key);
    // The schema look-up is done once per name and section. An empty entry records that the table
    // has no such column, and the rule's value is then left out of the statement without a
    // warning.
    if (known == extraColumns_.constEnd()) {
      const auto column = SchemaFindColumn(table, key, SqlDialectOf(*mainQuery_), Qt::CaseInsensitive);
      known = extraColumns_.insert(key, column ? QString::fromLatin1(column->name) : QString());
    }
    if (known->isEmpty())
      continue;
    extras << *known;
    bound.append(items[size_t(j)].second);
  }
  // Every name is the schema's: the text is made once per section and
  // stays prepared while the restore's transaction lasts.
  if (insertSql_.isEmpty() || extras != insertExtras_) {
    QStringList names;
    for (const TargetColumn &c : targetColumns_)
      names << c.name;
    names += extras;
    insertSql_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                 QStringLiteral(") VALUES (") + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                 QStringLiteral(")");
    insertExtras_ = extras;
  }
  // One inserted row is the sole accepted result. An error and a statement that wrote nothing both
  // fail the restore.
  if (SqlExecute(*mainQuery_, insertSql_, bound) != 1) {
    failure_ = QStringLiteral("Falha ao gravar %1: %2").arg(QString::fromUtf8(kSectionNames[kind - 1]),
                                                            mainQuery_->LastError());
    return false;
  }
  // What was written, for the comparison a copy makes afterwards.
  const QString keyName = QString::fromLatin1(kKeyColumns[kind - 1]).toUpper();
  QSet<QString> &ruled = ruledColumns_[size_t(kind)];
  // Columns set by the rules differ from the source by design, so the comparison leaves them out
  // for the whole section. NAME is excepted because a name is changed for some rows and not for
  // others; those rows are noted in renamedRows_ instead.
  for (const auto &item : items)
    if (item.first != u"NAME" && !ruled.contains(item.first))
      ruled.insert(item.first);
  // The new key is read back from the rules' values, so the rules of a section must set its key
  // column under its upper-case name. Without it the pair would hold an empty key.
  const QString newKey = overrides.value(keyName).toString();
  written_[size_t(kind)].append({Key(kKeyColumns[kind - 1]), newKey});
  if (overrides.contains(QStringLiteral("NAME")) && overrides.value(QStringLiteral("NAME")).toString() != Key("Name"))
    renamedRows_.insert(newKey);
  return true;
}

// A name given a suffix that no longer starts with the whole base it was
// made from had to be cut.
void kClassFileImport::NoteShortened(int kind, const QString &wanted, const QString &base, const QString &name)
{
  // With base "Invoice", the name "Invoice #1" still starts with "Invoice #" and is not noted,
  // while "Invo #1" is. A name equal to the wanted one got no suffix and is left out too.
  if (name != wanted && !name.startsWith(base + QStringLiteral(" #")))
    shortenedNames_.append({kind, name});
}

// The group of a model, object or connector: translated, or in a new
// project its repository group.
QString kClassFileImport::RequiredGroup(const QString &oldGroup)
{
  QString group = FGuidFind(oldGroup, 2);
  // This fallback is for a new project; in a merge FGuidFind has already applied its own. The
  // group is read from the database the first time it is needed and then kept in
  // RepositoryGroupID. An empty answer makes the caller skip the row.
  if (group.isEmpty() && RestoreMode == 1) {
    if (RepositoryGroupID.size() <= 2 && !SqlGetRepositoryGroupId(*mainQuery_, TargetDatabaseID, RepositoryGroupID))
      return QString();
    group = RepositoryGroupID;
  }
  return group;
}

kClassFileImport::RowResult kClassFileImport::ImportRowOf(int kind)
{
  Overrides over;
  // A reference that does not translate is written as NULL, since an empty text would be an id
  // that matches no row.
  const auto id = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
  // From models onwards the flag is written as 0 whatever the file holds.
  if (kind >= 3)
    over.insert(QStringLiteral("FLAGOPEN"), 0);
  switch (kind) {
    case 1: {
      // The flag is set before the row is written, so a second project row is skipped and counted
      // and cannot change the target halfway through the file.
      if (projectRestored_)
        return Skip(kind, QStringLiteral("Mais de uma linha de projeto no arquivo."));
      projectRestored_ = true;
      const QString oldId = Key("DatabaseID");
      // In a merge the project row writes nothing. It just maps the file's project to the target,
      // whose name and options stay as they are.
      if (RestoreMode == 2) {
        FGuidInsert(oldId, 1, TargetDatabaseID);
        return RowResult::Joined;
      }
      const QString newId = FGuidInsert(oldId, 1);
      const QString wanted = Key("Name");
      const QString name = SqlMakeUniqueName(*mainQuery_, QStringLiteral("SELECT Name FROM dbDatabase"), wanted, {},
                                             NameSize(kind, SqlDialectOf(*mainQuery_)));
      NoteShortened(kind, wanted, StrCopyBeforeOrAll(wanted, QStringLiteral(" #")), name);
      over.insert(QStringLiteral("DATABASEID"), newId);
      over.insert(QStringLiteral("NAME"), name);
      // The number is padded to two digits, so n = 3 gives "Option03". An option the file lacks is
      // set to 0, and InsertRow adds its column if the schema has one.
      for (int n = 1; n <= 5; ++n) {
        const QString column = QStringLiteral("Option%1").arg(n, 2, 10, QLatin1Char('0'));
        const int at = FindColumnOrNone(column);
        over.insert(column.toUpper(), at >= 0 && IsTrueOption(Value(at)) ? 1 : 0);
      }
      if (!InsertRow(kind, over))
        return RowResult::Failed;
      // Set after the insert succeeded. Until then the id is "0", and ImportRow skips the rows of
      // later sections because it has no project to put them in.
      TargetDatabaseID = newId;
      TargetName = name;
      return RowResult::Restored;
    }
    case 2: {
      const QString oldId = Key("GroupID");
      const QString name = Key("Name");
      over.insert(QStringLiteral("DATABASEID"), TargetDatabaseID);
      // The parent is looked up at once and not deferred as for models, so it translates when its
      // own row came earlier. Otherwise a new project gets NULL and a merge gets the target's
      // repository group.
      over.insert(QStringLiteral("GROUPIDPARENT"), id(FGuidFind(Key("GroupIDParent"), 2)));
      const bool repository = name == QLatin1String(kObjectsRepositoryGroupName);
      if (RestoreMode == 2 && repository) {
        QString stored = name;
        const QString found = SqlFindProjectGroupByName(*auxQuery_, TargetDatabaseID, stored);
        // The look-up may answer with the preset text as well as with an empty one, and both count
        // as not found; the group is then inserted like any other. When found, the file's
        // repository group is mapped to the target's and no second one is written.
        if (found != QLatin1String(kNoPreset) && !found.isEmpty()) {
          FGuidInsert(oldId, 2, found);
          return RowResult::Joined;
        }
      }
      // Groups of the file are not joined to the target's by name: each gets a name unique within
      // the target project. The repository group keeps its name, since it is recognised by it.
      if (RestoreMode == 2 && !repository) {
        const QString unique =
            SqlMakeUniqueName(*auxQuery_, QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"), name,
                              {TargetDatabaseID}, NameSize(kind, SqlDialectOf(*mainQuery_)));
        NoteShortened(kind, name, StrCopyBeforeOrAll(name, QStringLiteral(" #")), unique);
        over.insert(QStringLiteral("NAME"), unique);
      }
      const QString newId = FGuidInsert(oldId, 2);
      over.insert(QStringLiteral("GROUPID"), newId);
      if (!InsertRow(kind, over))
        return RowResult::Failed;
      // Kept for RequiredGroup, which places rows without a known group there. The size test means
      // the first repository group wins, and in a merge the target's own stays.
      if (repository && RepositoryGroupID.size() <= 2)
        RepositoryGroupID = newId;
      return RowResult::Restored;
    }
    case 3: {
      const QString group = RequiredGroup(Key("GroupID"));
      if (group.isEmpty())
        return Skip(kind, QStringLiteral("Modelo sem grupo no arquivo."));
      const QString newId = FGuidInsert(Key("ModelID"), 3);
      const QString oldParent = Key("ModelIDParent");
      // The old parent is set aside and the column is written as NULL for now. RestoreModelParents
      // fills it in when the models exist.
      if (!oldParent.isEmpty())
        modelParents_.append({newId, oldParent});
      over.insert(QStringLiteral("MODELID"), newId);
      over.insert(QStringLiteral("GROUPID"), group);
      over.insert(QStringLiteral("MODELIDPARENT"), QVariant());
      if (!InsertRow(kind, over))
        return RowResult::Failed;
      // Noted after the insert, as the merge repair works on this list and must not touch models
      // the target already had.
      insertedModels_.insert(newId);
      return RowResult::Restored;
    }
    case 4: {
      const QString group = RequiredGroup(Key("GroupID"));
      if (group.isEmpty())
        return Skip(kind, QStringLiteral("Objeto sem grupo no arquivo."));
      // Detail and allocation models translate just when the model section came before this one.
      // Without a translation the object is still restored, with NULL in the column.
      const QString child = FGuidFind(Key("ModelIDChild"), 3);
      over.insert(QStringLiteral("GROUPID"), group);
      over.insert(QStringLiteral("MODELIDCHILD"), id(child));
      over.insert(QStringLiteral("MODELIDALLOC"), id(FGuidFind(Key("ModelIDAlloc"), 3)));
      const int blobAt = FindColumnOrNone(QStringLiteral("BlobImage"));
      const QString hex = blobAt >= 0 ? Value(blobAt) : QString();
      // The row is inserted with a NULL image and the image is stored in a second step, so the
      // hexadecimal text does not pass through ConvertValue.
      if (blobAt >= 0)
        over.insert(QStringLiteral("BLOBIMAGE"), QVariant());
      const QString oldId = Key("ObjectID");
      const int typeAt = FindColumnOrNone(QStringLiteral("ObjectType"));
      // A missing column or a text that is not a number gives type 0, which fails the range test
      // below; the object is then restored under its own name without a look-up.
      const int type = typeAt >= 0 ? Bare(Value(typeAt)).toInt() : 0;
      // Names matter for objects whose type demands unique ones, and in a merge alone. The range
      // test protects the cast to 8 bits: without it type 257 would be treated as type 1.
      const bool reused = RestoreMode == 2 && methodology_ && type > 0 && type < 256 &&
                          methodology_->GetObjectTypeNameUniqueness(std::uint8_t(type));
      if (reused) {
        const QString name = Key("Name");
        const QString typeName = methodology_->GetObjectTypeName(std::uint8_t(type), true);
        const auto findName = [&](const QString &wanted) {
          const KeptNames *names = MergeNames(type, typeName);
          const QString key = StrMakeCompareKey(wanted);
          if (!names || key.isEmpty())
            return QString();
          const auto at = names->constFind(key);
          return at == names->constEnd() ? QString() : at->id;
        };
        // An object joins an existing one of the same name when renaming is off and it has no
        // restored detail model. With a detail model it is restored as a separate object under a
        // free name, because joining would lose the link to that model.
        if (!RenameOnMerge && child.isEmpty()) {
          const QString found = findName(name);
          if (!found.isEmpty()) {
            // Mapping the old id to the object found makes the file's occurrences and connectors
            // attach to it, although no object row is written.
            FGuidInsert(oldId, 4, found);
            return RowResult::Joined;
          }
        } else {
          QString candidate = name;
          const int size = NameSize(kind, SqlDialectOf(*mainQuery_));
          // The suffix is put on the original name each time, not on the previous candidate. If
          // the target holds "Task" and "Task #1", the candidates run "Task", "Task #1", "Task #2"
          // and the loop stops at the last. An empty name has no key and is kept.
          for (int n = 1; n <= 100000 && !findName(candidate).isEmpty(); ++n)
            candidate = SqlNameWithSuffix(name, QStringLiteral(" #") + QString::number(n), size);
          NoteShortened(kind, name, name, candidate);
          over.insert(QStringLiteral("NAME"), candidate);
        }
      }
      const QString newId = FGuidInsert(oldId, 4);
      over.insert(QStringLiteral("OBJECTID"), newId);
      if (!InsertRow(kind, over))
        return RowResult::Failed;
      // Tells the name cache about the new object, so that a later row of the file with the same
      // name joins it or takes another suffix.
      if (reused)
        NoteMergeName(type, methodology_->GetObjectTypeName(std::uint8_t(type), true),
                      over.contains(QStringLiteral("NAME")) ? over.value(QStringLiteral("NAME")).toString() : Key("Name"),
                      newId);
      // The image after its row, as the image store writes it.
      if (hex.size() > 2) {
        kClassStream stream;
        if (!SaveObjectImageFromHex(stream, *mainQuery_, newId, hex))
          return Fail(QStringLiteral("Imagem inválida do objeto %1").arg(SqlLeftCharacters(Key("Name"), 60)));
      }
      return RowResult::Restored;
    }
    case 5: {
      // An occurrence needs both ends. An object joined in a merge translates to the target's
      // object, so its occurrences are still restored in the new models.
      const QString object = FGuidFind(Key("ObjectID"), 4);
      const QString model = FGuidFind(Key("ModelID"), 3);
      if (object.isEmpty() || model.isEmpty())
        return Skip(kind, QStringLiteral("Ocorrências de objeto em modelos ou de objetos que o arquivo não contém."));
      over.insert(QStringLiteral("OBJECTOCCID"), FGuidInsert(Key("ObjectOccID"), 5));
      over.insert(QStringLiteral("OBJECTID"), object);
      over.insert(QStringLiteral("MODELID"), model);
      return InsertRow(kind, over) ? RowResult::Restored : RowResult::Failed;
    }
    case 6: {
      const QString group = RequiredGroup(Key("GroupID"));
      const QString from = FGuidFind(Key("ObjectIDOrigin"), 4);
      const QString to = FGuidFind(Key("ObjectIDDestiny"), 4);
      // Both objects are mandatory, so a connector with one missing end is skipped. Its id then
      // has no translation, and its occurrences and improvement project are skipped in turn.
      if (group.isEmpty() || from.isEmpty() || to.isEmpty())
        return Skip(kind, QStringLiteral("Conectores entre objetos que o arquivo não contém."));
      over.insert(QStringLiteral("CONNECTORID"), FGuidInsert(Key("ConnectorID"), 6));
      over.insert(QStringLiteral("GROUPID"), group);
      over.insert(QStringLiteral("OBJECTIDORIGIN"), from);
      over.insert(QStringLiteral("OBJECTIDDESTINY"), to);
      return InsertRow(kind, over) ? RowResult::Restored : RowResult::Failed;
    }
    case 7: {
      const QString connector = FGuidFind(Key("ConnectorID"), 6);
      const QString model = FGuidFind(Key("ModelID"), 3);
      const QString from = FGuidFind(Key("ObjectOccIDOrigin"), 5);
      const QString to = FGuidFind(Key("ObjectOccIDDestiny"), 5);
      // Four references must translate: the connector, the model and both end occurrences. A
      // single object skipped earlier therefore also takes away the connector occurrences that
      // touch it.
      if (connector.isEmpty() || model.isEmpty() || from.isEmpty() || to.isEmpty())
        return Skip(kind, QStringLiteral("Ocorrências de conector cujo conector, modelo ou extremidades o arquivo "
                                         "não contém."));
      over.insert(QStringLiteral("CONNECTOROCCID"), FGuidInsert(Key("ConnectorOccID"), 7));
      over.insert(QStringLiteral("CONNECTORID"), connector);
      over.insert(QStringLiteral("MODELID"), model);
      over.insert(QStringLiteral("OBJECTOCCIDORIGIN"), from);
      over.insert(QStringLiteral("OBJECTOCCIDDESTINY"), to);
      return InsertRow(kind, over) ? RowResult::Restored : RowResult::Failed;
    }
    case 8: {
      const QString oldId = Key("ProjectID");
      // The key of an improvement project is looked up in the connector map, because it is the
      // connector's id. FGuidInsert then returns that same new id, so the pair stays linked.
      if (FGuidFind(oldId, 6).isEmpty())
        return Skip(kind, QStringLiteral("Projetos de melhoria de conectores que o arquivo não contém."));
      over.insert(QStringLiteral("PROJECTID"), FGuidInsert(oldId, 8));
      over.insert(QStringLiteral("DATABASEID"), TargetDatabaseID);
      return InsertRow(kind, over) ? RowResult::Restored : RowResult::Failed;
    }
    default:
      return RowResult::Skipped;
  }
}

kClassFileImport::RowResult kClassFileImport::ImportRow(const QString &line)
{
  const int kind = SectionKind;
  if (kind < 1 || kind > 8)
    return RowResult::Skipped;
  // Tested before the row is parsed, since nothing of it could be written. It also catches rows
  // that follow a marker without a column line.
  if (targetColumns_.empty())
    return Skip(kind, QStringLiteral("Seção sem colunas conhecidas."));
  ParseRowValues(line);
  rowExact_.clear();
  // The entry is found by section and by the first value as it stands in the file, quotes
  // included. This runs ahead of the skip tests below, so rows skipped there have had their exact
  // texts looked up as well.
  if (!exact_.IsEmpty())
    if (const auto *entries = exact_.Find(kind, Value(0)))
      for (const kExactTexts::Entry &e : *entries) {
        int at = FindColumnOrNone(e.column);
        const QString upper = e.column.toUpper();
        if (at < 0 && (upper == u"RELEASE" || upper == u"RELEASEDATA"))
          at = FindColumnOrNone(GetReleaseColumnName());
        // An exact text for a column the section lacks shows that the two parts of the file do not
        // belong together, so the restore stops instead of skipping the row.
        if (at < 0)
          return Fail(QStringLiteral("O arquivo está danificado: a seção de textos exatos cita a coluna %1, que a "
                                     "seção de %2 não tem.")
                          .arg(SqlLeftCharacters(e.column, 60), QString::fromUtf8(kSectionNames[kind - 1])));
        // A row changed since it was written restores as it reads.
        if (kExactTexts::RowHolds(Value(at), e.text))
          rowExact_.emplace_back(at, e.text);
      }
  // A row with too few values is not padded with empty ones, because a broken line could otherwise
  // be stored as if its missing values had been blank.
  if (!RowComplete())
    return Skip(kind, QStringLiteral("Linhas incompletas no arquivo."));
  // The key must be there: the first column of every section.
  if (Bare(Value(0)).isEmpty())
    return Skip(kind, QStringLiteral("Linhas sem identificador."));
  // Two characters or fewer cover the "0" used while no project is known. This happens when the
  // project row was skipped or stands after the others.
  if (kind > 1 && TargetDatabaseID.size() <= 2)
    return Skip(kind, QStringLiteral("Linhas sem projeto de destino."));
  return ImportRowOf(kind);
}

// --- The restore ------------------------------------------------------------

bool kClassFileImport::ImportBackup(unsigned char mode, const QString &target)
{
  if (!fileOpen_) {
    ShowPlainMessage(QString::fromUtf8(kNotOpen));
    return false;
  }
  if (!mainQuery_ || !auxQuery_ || !mainQuery_->Connection())
    return false;
  kHourglassGuard hourglass;
  // Declared before the transaction, so on a return the transaction object is destroyed first and
  // the controls are reset after it.
  struct ControlsGuard {
    kClassFileImport *self;
    ~ControlsGuard() { self->FinishRestoreControls(); }
  } controls{this};

  // One reader can restore several times, so counts, messages, maps and the written-row records
  // are emptied before anything can fail. Results of an earlier run must not show up as this
  // one's.
  failure_.clear();
  RestoredCounts.fill(0);
  SkippedCounts.fill(0);
  joinedCounts_.fill(0);
  skipReasons_.clear();
  droppedColumns_.clear();
  ClearIdMaps();
  steadyDays_.clear();
  exact_.ResetUse();
  rowExact_.clear();
  for (auto &w : written_)
    w.clear();
  for (auto &r : ruledColumns_)
    r.clear();
  renamedRows_.clear();
  projectRestored_ = false;
  rowsSincePump_ = 0;
  unlinkedModels_ = removedModels_ = removedDuplicates_ = 0;
  shortenedNames_.clear();
  SectionKind = 0;
  if (showCounts_)
    for (QLabel *label : restoredLabels_)
      if (label)
        label->setText(QStringLiteral("---"));
  if (showProgress_ && progress_) {
    int total = 7;
    for (int k = 1; k < kSections; ++k)
      total += FileCounts[size_t(k)];
    progress_->setRange(0, total);
    progress_->setValue(0);
    progress_->setVisible(true);
  }

  kAdoTransaction tx(mainQuery_->Connection()->Database());
  // Keeps the first message: a precise text set deeper down, such as an invalid value in
  // InsertRow, is not replaced by the general one given here.
  const auto fail = [this](const QString &text) {
    if (failure_.isEmpty())
      failure_ = text;
    return false;
  };
  if (!tx.Started())
    return fail(QStringLiteral("Não foi possível iniciar a transação: ") + tx.LastError());

  TargetDatabaseID = QStringLiteral("0");
  RepositoryGroupID = QStringLiteral("0");
  if (target != u"0" && !target.isEmpty() &&
      SqlRowExists(*auxQuery_, QStringLiteral("dbDatabase"), {QStringLiteral("DatabaseID = ?"), {target}})) {
    TargetDatabaseID = target;
    if (!SqlGetRepositoryGroupId(*mainQuery_, target, RepositoryGroupID))
      return fail(QStringLiteral("O grupo de repositório do projeto de destino não pôde ser lido."));
  }
  // Mode 2 needs a target that was found above. With an unknown target the restore goes on as a
  // new project, and TargetDatabaseID stays "0" until the project row is inserted.
  RestoreMode = mode == 2 && TargetDatabaseID != u"0" ? 2 : 1;
  if (RestoreMode == 1)
    TargetDatabaseID = QStringLiteral("0");

  if (!file_.RewindForReading())
    return fail(QStringLiteral("O arquivo não pôde ser lido."));
  QString line;
  // Set when the line in hand was read ahead but belongs to the next pass. The loop condition then
  // handles it again without reading another line.
  bool pending = false;
  int counterSection = 0;
  // The bar moves in steps a user can see: a few hundred per restore, not
  // one repaint request per row.
  int progressAt = 0, progressShown = 0;
  const bool bar = showProgress_ && progress_;
  // With a range of 5120 the bar is set every 20 lines. Ranges below 256 would give a step of 0,
  // so the step is at least 1.
  const int progressStep = bar ? std::max(1, (progress_->maximum() - progress_->minimum()) / 256) : 1;
  const auto advance = [&] {
    if (bar && ++progressAt - progressShown >= progressStep) {
      progress_->setValue(progressAt);
      progressShown = progressAt;
    }
  };
  while (pending || ReadLine(line)) {
    pending = false;
    if (IsShortLine(line))
      continue;
    if (LineStartsWith(line, zrv::kVersionMarker)) {
      advance();
      continue;
    }
    // The marker's place in the list plus one is the section's kind, which the tables, names and
    // maps use as well.
    int marker = 0;
    for (size_t i = 0; i < zrv::kSectionMarkers.size(); ++i)
      if (LineStartsWith(line, zrv::kSectionMarkers[i]))
        marker = int(i) + 1;
    if (marker == 0 && LineStartsWith(line, zrv::kEndOfFile)) {
      ShowRestoredCount(SectionKind, true);
      SectionKind = 9;
      break;
    }
    if (marker > 0) {
      ShowRestoredCount(SectionKind, true);
      // Every model exists now: the parent links can follow.
      if (marker >= 4 && counterSection < 4 && !RestoreModelParents())
        return fail(QStringLiteral("Falha ao ligar modelos: ") + mainQuery_->LastError());
      // Holds the last marker seen, so the test above runs when the file passes from models or
      // earlier to objects or later. A file that ends before objects is handled after the loop.
      counterSection = marker;
      SectionKind = static_cast<unsigned char>(marker);
      // Cleared before the column line is read. If the section proves to be a bare marker, the
      // previous section's columns must not be applied to what follows.
      targetColumns_.clear();
      keyColumns_.clear();
      // The column line, unless the section is a bare marker.
      if (!ReadLine(line))
        break;
      // A marker in place of a column line means the section is empty. The line is kept for the
      // next pass, as it may open a section or end the file.
      if (line.startsWith(QLatin1String("<<"))) {
        pending = true;
        continue;
      }
      // The names must be parsed first, because both the date marking and the mapping work on
      // them.
      ParseColumnNames(line);
      ParseDateColumns(line);
      MapColumns(marker);
      continue;
    }
    const RowResult result = ImportRow(line);
    // One failed row ends the restore, and leaving before the commit keeps the rows already
    // written from being confirmed. Skipped rows need no branch below, as Skip has counted them
    // already.
    if (result == RowResult::Failed)
      return fail(failure_);
    if (result == RowResult::Restored)
      ++RestoredCounts[size_t(SectionKind - 1)];
    else if (result == RowResult::Joined)
      ++joinedCounts_[size_t(SectionKind - 1)];
    advance();
    // The count and the pending repaints are handled once per 52 rows, so the window stays alive
    // without a cost on each row.
    if (++rowsSincePump_ % 52 == 0) {
      ShowRestoredCount(SectionKind, true);
      PumpRepaints();
    }
  }
  if (bar && progressShown != progressAt)
    progress_->setValue(progressAt);
  // A line over the limit ends the loop just as the end of the file does. Without this test a file
  // cut short there would be committed as complete.
  if (file_.LineTooLong)
    return fail(QStringLiteral("Linha longa demais no arquivo."));
  // Exact texts that no row asked for point to rows missing from the sections, so the file is
  // refused before the commit.
  if (exact_.UnusedRows() > 0)
    return fail(QStringLiteral("O arquivo está danificado: a seção de textos exatos cita linhas que ele não tem."));
  // Covers a file whose last marker comes before the objects: the loop did not link the parents in
  // that case.
  if (counterSection < 4 && !RestoreModelParents())
    return fail(QStringLiteral("Falha ao ligar modelos: ") + mainQuery_->LastError());
  if (TargetDatabaseID.size() <= 2)
    return fail(QStringLiteral("O arquivo não contém o projeto."));
  // Runs inside the same transaction, so a failed repair also undoes the rows merged before it.
  if (RestoreMode == 2 && !RepairMergedProject(TargetDatabaseID))
    return fail(QStringLiteral("Falha ao reparar o projeto de destino: ") + mainQuery_->LastError());
  // Groups show one less, as the file counts do.
  RestoredCounts[1] = std::max(0, RestoredCounts[1] - 1);
  for (int k = 2; k <= 8; ++k)
    ShowRestoredCount(k, true);
  if (!tx.Commit())
    return fail(QStringLiteral("Falha ao confirmar a restauração: ") + tx.LastError());
  return true;
}

bool kClassFileImport::RestoreBackupFile(QProgressBar *progress, const QString &path, bool renameOnMerge,
                                         const QString &target, unsigned char mode)
{
  kHourglassGuard hourglass;
  SetProgressBar(progress);
  if (!OpenBackup(path))
    return false;
  RenameOnMerge = renameOnMerge;
  // The result is held so that the file is closed after a failed restore as well as after a good
  // one.
  const bool ok = ImportBackup(mode, target);
  CloseBackup();
  return ok;
}

bool kClassFileImport::RepairMergedProject(const QString &databaseId)
{
  removedModels_ = removedDuplicates_ = 0;
  QString repository;
  if (!SqlGetRepositoryGroupId(*mainQuery_, databaseId, repository))
    return false;
  if (insertedModels_.isEmpty())
    return true;
  const QStringList models(insertedModels_.begin(), insertedModels_.end());
  const SqlCondition in = SqlBuildInList(QStringLiteral("ModelID"), models);
  // Without a condition the search below would no longer be limited to the restored models, so an
  // empty one counts as a failure.
  if (in.Text.isEmpty())
    return false;
  // Restored sub-level models that no object points to. Objects are kept in
  // their model's group as often as in the repository group, so an owner
  // in any group keeps its detail or allocation model.
  if (!SqlOpenQuery(*mainQuery_,
                    QStringLiteral("SELECT ModelID FROM dbModel WHERE (") + in.Text +
                        QStringLiteral(") AND ModelLevel > 1 AND NOT EXISTS (SELECT 1 FROM dbObject WHERE "
                                       "dbObject.ModelIDChild = dbModel.ModelID OR dbObject.ModelIDAlloc = "
                                       "dbModel.ModelID)"),
                    in.Values))
    return false;
  // The ids are gathered and the query closed before the models are cleared, because the clearing
  // uses the same query object.
  QStringList orphans;
  for (; !mainQuery_->Eof(); mainQuery_->Next())
    orphans << mainQuery_->Field(0).toString();
  mainQuery_->Close();
  if (!orphans.isEmpty() && !SqlClearModelsContents(*mainQuery_, databaseId, repository, orphans))
    return false;
  removedModels_ = int(orphans.size());
  // Restored detail and allocation models take their object's name.
  const SqlCondition inModel = SqlBuildInList(QStringLiteral("dbModel.ModelID"), models);
  // The two links are handled one after the other, and the second pass compares with the names the
  // first one wrote. A model that is one object's detail and another's allocation ends with the
  // name of the latter.
  for (const char *link : {"ModelIDChild", "ModelIDAlloc"}) {
    // The repository group comes first because its mark stands before the id list in the
    // statement.
    QVariantList v{repository};
    v += inModel.Values;
    if (!SqlOpenQuery(*mainQuery_,
                      QStringLiteral("SELECT dbModel.ModelID, dbObject.Name FROM dbModel, dbObject WHERE "
                                     "dbObject.GroupID = ? AND dbObject.") +
                          QLatin1String(link) +
                          QStringLiteral(" = dbModel.ModelID AND dbObject.Name <> dbModel.Name AND (") + inModel.Text +
                          u')',
                      v))
      return false;
    QList<QPair<QString, QString>> renames;
    for (; !mainQuery_->Eof(); mainQuery_->Next())
      renames.append({mainQuery_->Field(0).toString(), mainQuery_->Field(1).toString()});
    for (const auto &[model, name] : renames) {
      // The rows were collected first, so no read is open on the table while it is updated. The
      // name is written with its blanks normalised.
      if (SqlUpdateRows(*auxQuery_, QStringLiteral("dbModel"), {{QStringLiteral("Name"), StrNormalizeBlanks(name)}},
                        {QStringLiteral("ModelID = ?"), {model}}) < 0)
        return false;
      // The model's name now differs from its source on purpose, and this keeps the text
      // comparison from reporting it.
      renamedRows_.insert(model);
    }
  }
  // Repeated occurrences, only in the models this run wrote: objects
  // joined by name may now stand twice at one place.
  QStringList kept;
  // Models removed above are left out, since their occurrences need no further cleaning.
  for (const QString &model : models)
    if (!orphans.contains(model))
      kept << model;
  const int duplicates = SqlDeleteDuplicateObjectOccsInModels(*mainQuery_, *auxQuery_, kept);
  if (duplicates < 0)
    return false;
  removedDuplicates_ = duplicates;
  return true;
}

QString kClassFileImport::CompareTextsWithSource(const kBackupTexts *sourceTexts)
{
  if (!mainQuery_ || !mainQuery_->Connection())
    return QString();
  const unsigned char dialect = SqlDialectOf(*mainQuery_);
  constexpr qsizetype kPerRead = 500;
  QStringList lines;
  // Starts at the groups, so the project row is not compared. The pairs come from InsertRow, which
  // means joined and skipped rows are left out as well.
  for (int kind = 2; kind <= kSections; ++kind) {
    const auto &pairs = written_[size_t(kind)];
    if (pairs.isEmpty())
      continue;
    const QString table = QLatin1String(zrv::kSectionTables[size_t(kind - 1)]);
    const QString key = QLatin1String(kKeyColumns[kind - 1]);
    QStringList columns;
    int nameAt = -1;
    for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect)) {
      const QString name = QString::fromLatin1(c.name);
      // Compared are the text columns except the key, which is new by design, and those the rules
      // set for the section.
      if ((c.role != kColumnRole::Varchar && c.role != kColumnRole::LongText) ||
          ruledColumns_[size_t(kind)].contains(name.toUpper()) || name.compare(key, Qt::CaseInsensitive) == 0)
        continue;
      // The position is remembered because the name is compared for some rows and passed over for
      // the renamed ones.
      if (name == u"Name")
        nameAt = int(columns.size());
      columns << (c.isRelease ? ReleaseColumnNameFor(dialect) : name);
    }
    if (columns.isEmpty())
      continue;
    // The texts the file was written from, when they hold every column
    // compared: the source is not read again.
    const kBackupTexts::Section *kept = nullptr;
    // For each compared column, its place among the columns of the texts handed in. If one is
    // missing the search stops, the sizes differ, and the source is read from the database
    // instead.
    std::vector<int> keptAt;
    if (sourceTexts && size_t(kind) < sourceTexts->sections.size()) {
      const kBackupTexts::Section &k = sourceTexts->sections[size_t(kind)];
      if (k.keyColumn.compare(key, Qt::CaseInsensitive) == 0) {
        for (const QString &c : std::as_const(columns)) {
          qsizetype at = -1;
          for (qsizetype i = 0; i < k.columns.size() && at < 0; ++i)
            if (k.columns[i].compare(c, Qt::CaseInsensitive) == 0)
              at = i;
          if (at < 0)
            break;
          keptAt.push_back(int(at));
        }
        if (keptAt.size() == size_t(columns.size()))
          kept = &k;
      }
    }
    const QString select = QStringLiteral("SELECT ") + key + QStringLiteral(", ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (");
    // Plain forward-only reads, each statement prepared once for its number
    // of ids: a copy of thousands of rows reads them twice here.
    const QSqlDatabase db = mainQuery_->Connection()->Database();
    QSqlQuery full(db);
    full.setForwardOnly(true);
    QString fullPrepared;  // the text full holds prepared
    const int n = int(columns.size());
    const auto open = [&](const QStringList &ids, QSqlQuery &part) -> QSqlQuery * {
      // Full batches share one prepared statement and a shorter last one gets its own. For 1200
      // rows the batches are 500, 500 and 200, and the first statement serves both the source's
      // and the copy's rows.
      QSqlQuery *q = ids.size() == kPerRead ? &full : &part;
      // Starts as commas and puts a mark at every even place: three ids give 5 characters,
      // "?,?,?".
      QString marks(ids.size() * 2 - 1, u',');
      QVariantList values;
      values.reserve(ids.size());
      for (qsizetype i = 0; i < ids.size(); ++i) {
        marks[i * 2] = u'?';
        values << kdbrows::BoundText(ids[i]);
      }
      if (!AdoPrepareExact(*q, select + marks + u')', values, q == &full ? &fullPrepared : nullptr))
        return nullptr;
      return q->exec() ? q : nullptr;
    };
    int differing = 0;
    QStringList which;
    for (qsizetype from = 0; from < pairs.size(); from += kPerRead) {
      QStringList oldIds, newIds;
      // Leads from a new id to its pair's place in the full list, not within the batch, so the old
      // id can be taken straight from pairs.
      QHash<QString, qsizetype> byNew;
      for (qsizetype i = from; i < std::min(pairs.size(), from + kPerRead); ++i) {
        oldIds << pairs[i].first;
        newIds << pairs[i].second;
        byNew.insert(pairs[i].second, i);
      }
      const auto failed = [&] {
        return QString::fromUtf8("%1: os textos não puderam ser comparados com a origem")
            .arg(QString::fromUtf8(kSectionNames[kind - 1]));
      };
      // The source's rows by id; then the copy's, each compared as read.
      QHash<QString, QVariantList> source;
      source.reserve(oldIds.size());
      QSqlQuery part(db);
      part.setForwardOnly(true);
      QSqlQuery *q = nullptr;
      if (kept) {
        for (const QString &oldId : std::as_const(oldIds)) {
          const auto found = kept->rows.constFind(oldId);
          if (found == kept->rows.constEnd() || source.contains(oldId))
            continue;
          // Starts with NULL in every place. A column for which the kept row lists no text thus
          // stays NULL and is compared as such.
          QVariantList row(n);
          for (const auto &[at, text] : *found) {
            // Translates the kept text's column place into the place among the compared columns.
            // Texts of columns that are not compared are passed over.
            const auto place = std::find(keptAt.cbegin(), keptAt.cend(), at);
            if (place != keptAt.cend())
              row[place - keptAt.cbegin()] = text;
          }
          source.insert(oldId, std::move(row));
        }
      } else {
        q = open(oldIds, part);
        if (!q)
          return failed();
        while (q->next()) {
          QVariantList row;
          row.reserve(n);
          for (int i = 1; i <= n; ++i)
            row << AsText(q->value(i));
          source.insert(AsText(q->value(0)).toString(), std::move(row));
        }
        // next() also answers false on an error, so the end of the rows and a broken read are told
        // apart here. A failure returns its own message as the whole answer.
        if (q->lastError().isValid())
          return failed();
        // Ends the read so that the same prepared statement can run again for the copy's ids.
        q->finish();
      }
      // A row read twice on either side counts once, as the first read.
      QSet<QString> compared;
      q = open(newIds, part);
      if (!q)
        return failed();
      while (q->next()) {
        const QString newId = AsText(q->value(0)).toString();
        const auto at = byNew.constFind(newId);
        // Rows gone on either side are the counts' business.
        if (at == byNew.constEnd() || compared.contains(newId))
          continue;
        compared.insert(newId);
        const auto s = source.constFind(pairs[*at].first);
        if (s == source.constEnd())
          continue;
        bool differs = false;
        for (int j = 0; j < n; ++j) {
          // A renamed row is still compared in its other columns; just the name is passed over.
          if (j == nameAt && renamedRows_.contains(newId))
            continue;
          const QVariant &a = (*s)[j];
          const QVariant b = AsText(q->value(j + 1));
          // NULL is compared on its own because toString gives an empty text for it, which would
          // make NULL and an empty text look equal.
          if (a.isNull() != b.isNull() || a.toString() != b.toString()) {
            differs = true;
            // The message names at most five columns per section, while the number of differing
            // rows is counted in full.
            if (!which.contains(columns[j]) && which.size() < 5)
              which << columns[j];
          }
        }
        differing += differs ? 1 : 0;
      }
      if (q->lastError().isValid())
        return failed();
      q->finish();
    }
    if (differing > 0)
      lines << QString::fromUtf8("%1: %2 com textos diferentes da origem (%3)")
                   .arg(QString::fromUtf8(kSectionNames[kind - 1]))
                   .arg(differing)
                   .arg(which.join(QStringLiteral(", ")));
  }
  return lines.join(QStringLiteral("\r\n"));
}
