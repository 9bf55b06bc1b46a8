/*
 * Carries an occurrence's style between its database row and the drawn element, and reads single
 * numeric columns of object definitions. Loading runs in three steps: read the ten columns into a
 * format record, complete it with type defaults, then apply it to the element; the SET list is the
 * way back. The steps share the record, and applying copies the decoded flags rather than the
 * style codes, so completion has to come first. Reading, completing and applying as a whole catch
 * exceptions and report false, leaving whatever was set before the failure.
 */
#include "kzorvobjoccformat.h"

#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "adoquery.h"
#include "comtobj.h"
#include "kdbmidas_functions.h"
#include "kobjecttypestylesource.h"
#include "repositoryschema.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_forms.h"

namespace {

// The position in this list is the column number used by kOccFormatColumns and by the switch in
// NotationReadOccFormatValue, so a reordering must be made in both.
const char *const kColumns[] = {"Color",    "ColorLaneHead", "BorderLine", "BorderSize", "BorderColor",
                                "BorderStyle", "FontName",   "FontSize",   "FontColor",  "FontStyle"};

std::optional<Currency> CurrencyOf(const QVariant &value)
{
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      // Whole numbers are scaled directly to the raw form, with no detour through text.
      return Currency::FromRaw(value.toLongLong() * Currency::Scale);
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (!std::isfinite(d))
        return std::nullopt;
      // Goes through text with four decimals, so 12.34567 is parsed as 12.3457.
      return Currency::Parse(QString::number(d, 'f', 4), u".");
    }
    default:
      return Currency::Parse(value.toString().trimmed(), u".");
  }
}

}  // namespace

QString NotationOccFormatColumns(const QString &prefix)
{
  QStringList names;
  for (const char *c : kColumns)
    names << prefix + QLatin1String(c);
  return names.join(QLatin1Char(','));
}

QString NotationOccFormatUpdateSet(const comTObj &o)
{
  const QString n = QStringLiteral("%1=%2");
  QStringList items;
  items << n.arg(QLatin1String("Color")).arg(o.cColor)
        << n.arg(QLatin1String("ColorLaneHead")).arg(o.cHeadColor)
        << n.arg(QLatin1String("BorderLine")).arg(static_cast<int>(static_cast<std::int8_t>(o.cBorderLine)))
        << n.arg(QLatin1String("BorderSize")).arg(o.cBorderSize)
        << n.arg(QLatin1String("BorderColor")).arg(o.cBorderColor)
        << n.arg(QLatin1String("BorderStyle")).arg(EncodeBorderStyle(o.cBorderShadow, o.cBorderFuzzy))
        << QStringLiteral("FontName=") + SqlQuoteTextExact(o.cFontName)
        << n.arg(QLatin1String("FontSize")).arg(o.cFontSize)
        << n.arg(QLatin1String("FontColor")).arg(o.cFontColor)
        << n.arg(QLatin1String("FontStyle")).arg(EncodeFontStyle(o.cFontBold, o.cFontItalic));
  return items.join(QLatin1Char(','));
}

bool NotationFindOccFormatColumns(const kAdoQuery &q, kOccFormatColumns &columns)
{
  // The record starts out as zeros, and 0 is a valid column index; without the -1 fill the search
  // loop would take each column as already found.
  std::fill(std::begin(columns.at), std::end(columns.at), -1);
  // The first column of the name, as a look-up by name finds it.
  for (int i = 0; i < 10; ++i) {
    for (int k = 0; k < q.FieldCount() && columns.at[i] < 0; ++k)
      if (q.FieldName(k).compare(QLatin1String(kColumns[i]), Qt::CaseInsensitive) == 0)
        columns.at[i] = k;
    // Stops at the first missing name, so the later entries stay at -1 even if their columns
    // exist.
    if (columns.at[i] < 0)
      return false;
  }
  return true;
}

void NotationReadOccFormatAt(kZorvObjOccFormat &f, const kAdoQuery &q, const kOccFormatColumns &c)
{
  // In column order, up to the first column not found.
  for (int i = 0; i < 10 && c.at[i] >= 0; ++i)
    NotationReadOccFormatValue(f, i, q.Field(c.at[i]));
}

void NotationReadOccFormatValue(kZorvObjOccFormat &f, int column, const QVariant &v)
{
  switch (column) {
    case 0: f.Color = VariantToIntOrMinus1(v); break;
    case 1: f.ColorLaneHead = VariantToIntOrMinus1(v); break;
    case 2: f.BorderLine = static_cast<std::uint8_t>(VariantToIntOrMinus1(v) & 0xFF); break;
    case 3: f.BorderSize = VariantToInt(v); break;
    case 4: f.BorderColor = VariantToIntOrMinus1(v); break;
    case 5: f.BorderStyle = VariantToIntOrMinus1(v); break;
    case 6: f.FontName = VariantToText(v); break;
    case 7: f.FontSize = VariantToInt(v); break;
    case 8: f.FontColor = VariantToIntOrMinus1(v); break;
    // Takes column 9, and also any number outside 0 to 8.
    default: f.FontStyle = VariantToIntOrMinus1(v); break;
  }
}

// A missing column still lets the ones before it in the list be read. On false the record may
// therefore be partly filled, with the remaining fields as they were.
bool NotationReadOccFormat(kZorvObjOccFormat &f, const kAdoQuery &q)
{
  try {
    kOccFormatColumns columns;
    const bool found = NotationFindOccFormatColumns(q, columns);
    NotationReadOccFormatAt(f, q, columns);
    return found;
  } catch (...) {
    return false;
  }
}

// Colours come from the object type, while shadow, 3D and font defaults come from the occurrence
// type. The test for "missing" differs by field: a Color of 0 is kept, but a ColorLaneHead of 0 is
// replaced.
bool NotationCompleteOccFormat(kZorvObjOccFormat &f, const kObjectTypeStyleSource &m, std::uint8_t objType,
                               std::uint8_t occType)
{
  try {
    if (f.Color < 0)
      f.Color = m.GetObjectTypeColor(objType);
    if (f.ColorLaneHead <= 0)
      f.ColorLaneHead = m.GetObjectTypeColor(20);
    // Read as signed, any byte from 128 to 255 counts as unset, including the 255 that stands for
    // -1.
    if (static_cast<std::int8_t>(f.BorderLine) < 0)
      f.BorderLine = 0;
    if (f.BorderSize <= 0)
      f.BorderSize = 2;
    if (f.BorderColor < 0)
      f.BorderColor = m.GetObjectLineColor(objType);
    // A code that cannot be decoded leaves the choice of both flags to the occurrence type.
    if (!DecodeBorderStyle(f.BorderStyle, f.Shadow, f.Fuzzy)) {
      f.Shadow = m.GetObjectTypeDrawShadow(occType);
      f.Fuzzy = m.GetObjectTypeDraw3D(occType);
    }
    // Only a missing name gets the default face: a stored face stays even
    // where it is not installed, and the drawing substitutes.
    if (f.FontName.trimmed().isEmpty())
      f.FontName = FontPickInstalled();
    if (f.FontSize <= 0)
      f.FontSize = NotationDefaultFontSize(occType);
    if (f.FontColor < 0)
      f.FontColor = NotationDefaultFontColor(occType);
    // Has to run before the format is applied, since the element receives Bold and Italic and not
    // the code.
    DecodeFontStyle(f.FontStyle, f.Bold, f.Italic);
    return true;
  } catch (...) {
    return false;
  }
}

// Copies values without checking them. A record that was not completed would hand over -1 colours
// and the struct's initial shadow, fuzzy and bold flags.
bool NotationApplyOccFormat(const kZorvObjOccFormat &f, comTObj &o)
{
  try {
    o.cColor = f.Color;
    o.cHeadColor = f.ColorLaneHead;
    o.cBorderLine = f.BorderLine;
    o.cBorderSize = f.BorderSize;
    o.FSetcBorderColor(f.BorderColor);
    o.cBorderShadow = f.Shadow;
    o.cBorderFuzzy = f.Fuzzy;
    o.FSetcFontName(f.FontName);
    o.cFontSize = f.FontSize;
    o.cFontColor = f.FontColor;
    o.cFontBold = f.Bold;
    o.cFontItalic = f.Italic;
    return true;
  } catch (...) {
    return false;
  }
}

Currency ReadObjectCurrency(kAdoQuery &query, const QString &objectId, const QString &column)
{
  // The column name reaches SQL only in the schema's own spelling.
  std::optional<QString> name;
  // The first dialect that knows the column decides the spelling; the others are not asked.
  for (unsigned char dialect : {5, 4, 0, 1, 2, 3}) {
    if (auto c = SchemaFindColumn(QStringLiteral("dbObject"), column, dialect)) {
      name = QString::fromLatin1(c->name);
      break;
    }
  }
  if (!name)
    return Currency();
  const QString sql = QStringLiteral("SELECT ") + *name + QStringLiteral(" FROM dbObject WHERE ObjectID = ?");
  if (!SqlOpenQuery(query, sql, {objectId}))
    return Currency();
  if (query.RecordCount() != 1)
    return Currency();
  // A null or non-finite value also ends as zero, so callers cannot tell it from a stored 0.
  return CurrencyOf(query.Field(0)).value_or(Currency());
}
