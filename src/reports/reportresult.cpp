/*
 * Gives each column of a finished report one field kind and turns single values into display text.
 * Classify takes the first non-NULL value of each column as a sample and passes it with the column
 * name to ClassifyReportField, which trusts the declared schema before the value's own type. The
 * stored kinds then travel with Field, and a kind handed to ReportValueText decides how dates and
 * bytes are written. names and rows must be filled before Classify runs, because it sizes kinds
 * from names and samples rows.
 */
#include "reportresult.h"

#include <QDateTime>
#include <QHash>

#include "repositoryschema.h"

namespace {

// Column name (lower case) to its declared role, over every table; the
// first table naming a column decides, except that a memo anywhere makes the
// name a memo (Description is a short text in the type tables only).
const QHash<QString, kColumnRole> &DeclaredRoles()
{
  // Built once, on the first call, and shared by later lookups.
  static const QHash<QString, kColumnRole> roles = [] {
    QHash<QString, kColumnRole> map;
    for (const kSchemaTable &table : SchemaTables())
      for (const kSchemaColumn &column : table.columns) {
        const QString key = QString::fromLatin1(column.name).toLower();
        // Only a Varchar gives way to a later LongText. A name first met as Integer stays Integer
        // even if another table declares it LongText, and a LongText met first is never lowered.
        if (!map.contains(key) || (column.role == kColumnRole::LongText && map.value(key) == kColumnRole::Varchar))
          map.insert(key, column.role);
      }
    return map;
  }();
  return roles;
}

TFieldType KindOfRole(kColumnRole role)
{
  switch (role) {
    case kColumnRole::SmallInt: return ftSmallint;
    case kColumnRole::Integer: return ftInteger;
    case kColumnRole::Date: return ftDateTime;
    case kColumnRole::Varchar: return ftString;
    case kColumnRole::LongText: return ftMemo;
    case kColumnRole::Money: return ftCurrency;
    case kColumnRole::Float: return ftFloat;
    case kColumnRole::Blob: return ftBlob;
  }
  return ftString;
}

}  // namespace

TFieldType ClassifyReportField(const QString &name, const QVariant &sample)
{
  // The name wins over the value. A date column that arrives as text still becomes ftDateTime
  // here, and ReportValueText depends on that to parse the text as a date.
  const auto declared = DeclaredRoles().constFind(name.toLower());
  if (declared != DeclaredRoles().constEnd())
    return KindOfRole(*declared);
  // A column with nothing but NULLs offers no type to go by and counts as text.
  if (!sample.isValid() || sample.isNull())
    return ftString;
  switch (sample.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QByteArray: return ftBlob;
    // QString has no case of its own and leaves the switch here for the length test: 255
    // characters give ftString, 256 give ftMemo.
    default: break;
  }
  // A text longer than a text column can hold is a memo.
  return sample.toString().size() > 255 ? ftMemo : ftString;
}

bool ReportFieldIsMemo(TFieldType kind) { return kind == ftMemo || kind == ftFmtMemo; }

bool ReportFieldIsText(TFieldType kind)
{
  return kind == ftString || kind == ftFixedChar || kind == ftWideString || kind == ftGuid;
}

QString ReportValueText(const QVariant &value, TFieldType kind)
{
  // Must come before the switch: a null Bool or Double would otherwise convert to "False" or "0".
  if (!value.isValid() || value.isNull())
    return QString();
  switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3. From 1e15
    // upwards the 'g' format switches to an exponent.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
      const QDateTime d = value.toDateTime();
      // Midnight is dropped for ftDate alone. Columns declared as Date are classified ftDateTime,
      // so they keep "00:00:00".
      return d.time() == QTime(0, 0) && kind == ftDate ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                                         : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray:
      if (kind == ftBlob)
        return QStringLiteral("(BLOB)");
      break;
    default: break;
  }
  if (kind == ftDateTime) {
    // SQLite keeps dates as texts "yyyy-mm-dd hh:mm:ss".
    const QString text = value.toString();
    // Cutting at 19 characters drops fractions of a second: "2024-03-05 14:07:09.123" becomes
    // "05/03/2024 14:07:09". The ISO attempt below takes a "T" separator or a date alone, and text
    // that neither form can read is returned unchanged.
    QDateTime d = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!d.isValid())
      d = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (d.isValid())
      return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return text;
  }
  return value.toString();
}

const QVariant &kReportResult::Value(int row, int field) const
{
  // The method returns a reference, so an out-of-range cell needs an object that outlives the
  // call. Rows shorter than the header also end here, since the check uses the row's own length.
  static const QVariant none;
  if (row < 0 || row >= rows.size() || field < 0 || field >= rows.at(row).size())
    return none;
  return rows.at(row).at(field);
}

DatasetField kReportResult::Field(int row, int field) const
{
  DatasetField f;
  // A bad field index gives a default DatasetField, while a bad row index still gives the name and
  // kind with an invalid value. Classify must have run, or kinds.at throws.
  if (field < 0 || field >= FieldCount())
    return f;
  f.fieldName = names.at(field);
  f.dataType = kinds.at(std::size_t(field));
  f.value = Value(row, field);
  return f;
}

void kReportResult::Clear()
{
  names.clear();
  kinds.clear();
  rows.clear();
  active = false;
  truncated = false;
}

void kReportResult::Classify()
{
  kinds.assign(std::size_t(names.size()), ftString);
  for (int c = 0; c < names.size(); ++c) {
    QVariant sample;
    for (const QVariantList &row : rows)
      if (c < row.size() && row.at(c).isValid() && !row.at(c).isNull()) {
        sample = row.at(c);
        break;
      }
    // The sample is just the first value: texts of 10 and then 300 characters come back as
    // ftString and are raised to ftMemo by the scan below.
    TFieldType kind = ClassifyReportField(names.at(c), sample);
    // A text column of no declared type is a memo when any of its values is
    // longer than a text column holds, whichever row comes first.
    if (kind == ftString && sample.metaType().id() == QMetaType::QString)
      for (const QVariantList &row : rows)
        if (c < row.size() && row.at(c).metaType().id() == QMetaType::QString && row.at(c).toString().size() > 255) {
          kind = ftMemo;
          break;
        }
    kinds[std::size_t(c)] = kind;
  }
}
