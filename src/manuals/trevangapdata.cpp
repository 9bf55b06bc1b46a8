/*
 * Loads one GAP object with its thirty free-text properties and formats their choice lists as
 * tick-box text. One table of column suffixes builds both statements and fixes the order of the
 * properties, so field positions and array indexes follow from it and must change together. The
 * load takes the values from the object first, then labels and choices from its type; the
 * formatting functions need no connection and work on those strings.
 */
#include "trevangapdata.h"

#include <QLocale>

#include <stdexcept>

#include "adoquery.h"
#include "kclassuserrights.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

namespace {

// The column suffixes; every column name of the two statements is made
// from this table and nothing else.
std::array<QString, kTrevanGapPropertyCount> MakeSuffixes()
{
  std::array<QString, kTrevanGapPropertyCount> s;
  int i = 0;
  // Ten suffixes padded to two digits, then twenty more, fill the thirty slots exactly; "21" lands
  // at index 10. Changing either range means changing kTrevanGapPropertyCount, or the writes leave
  // the array.
  for (int n = 1; n <= 10; ++n)
    s[size_t(i++)] = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
  for (int n = 21; n <= 40; ++n)
    s[size_t(i++)] = QString::number(n);
  return s;
}

// A list of choices longer than any the repository holds (250 characters)
// by this much is refused: its text is shown as "???".
constexpr qsizetype kMaxChoicesLength = 4000;

const QString kNotFound = QStringLiteral("GAP Object not found");
const QString kTypeNotFound = QStringLiteral("Description of GAP Object not found");

}  // namespace

const std::array<QString, kTrevanGapPropertyCount> &TrevanGapSuffixes()
{
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::array<QString, kTrevanGapPropertyCount> suffixes = MakeSuffixes();
  return suffixes;
}

QString TrevanGapValueSql()
{
  QString sql = QStringLiteral("SELECT Name, LastChangeDate");
  // Name and LastChangeDate are fields 0 and 1, so property i is field 2 + i: FreeText21 is field
  // 12.
  for (const QString &s : TrevanGapSuffixes())
    sql += QStringLiteral(", FreeText") + s;
  return sql + QStringLiteral(" FROM dbObject WHERE ObjectID = ? AND ObjectType = ") +
         QString::number(kTrevanGapObjectType);
}

QString TrevanGapDefinitionSql()
{
  QString sql = QStringLiteral("SELECT ObjectType");
  // Two columns for each property after ObjectType: the label at 1 + 2 * i and the choices at 2 +
  // 2 * i, so for index 10 fields 21 and 22.
  for (const QString &s : TrevanGapSuffixes())
    sql += QStringLiteral(", FreeText") + s + QStringLiteral("Label, FreeText") + s + QStringLiteral("Combo");
  return sql + QStringLiteral(" FROM dbObjectType WHERE ObjectType = ") + QString::number(kTrevanGapObjectType);
}

bool LoadTrevanGapObject(kAdoConnection *connection, const QString &objectId, kTrevanGapData &data,
                         QString &message)
{
  // Cleared first, so nothing of an earlier object remains. When the second statement fails, the
  // name, date and values are already filled but labels and choices are empty; use data only after
  // true.
  data = kTrevanGapData();
  data.ObjectID = objectId;
  kAdoQuery query(connection);
  query.SetSql(TrevanGapValueSql());
  query.AddBindValue(objectId);
  if (!query.Open() || query.RecordCount() != 1) {
    message = kNotFound;
    return false;
  }
  data.Name = StrNormalizeBlanks(VariantToText(query.Field(0)));
  // A change date that was never written prints as nothing.
  const QDateTime changed = StoredDateTime(query.Field(1));
  data.LastChange = changed.isValid() ? QLocale::c().toString(changed, QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
  for (int i = 0; i < kTrevanGapPropertyCount; ++i)
    data.Properties[size_t(i)].Value = VariantToText(query.Field(2 + i));
  // The same query object runs the second statement, so the first result is closed before its SQL
  // is replaced.
  query.Close();

  query.SetSql(TrevanGapDefinitionSql());
  if (!query.Open() || query.RecordCount() != 1) {
    message = kTypeNotFound;
    return false;
  }
  for (int i = 0; i < kTrevanGapPropertyCount; ++i) {
    data.Properties[size_t(i)].Label = VariantToText(query.Field(1 + 2 * i));
    data.Properties[size_t(i)].Combo = VariantToText(query.Field(2 + 2 * i));
  }
  message.clear();
  return true;
}

QStringList TrevanSplitOptions(const QString &choices)
{
  QStringList list;
  QString text = choices;
  for (;;) {
    // Takes the part off the front of text, so each round works on a shorter rest. "A;B;" gives
    // "A" and "B": the rest is then empty and the loop ends without a blank third choice.
    const QString part = StrTakeUntil(text, QStringLiteral(";"));
    if (part.isEmpty()) {
      list << text;
      break;
    }
    list << part;
    if (text.isEmpty())
      break;
  }
  return list;
}

QString TrevanFormatOptionList(const QString &value, const QString &choices)
{
  try {
    // Exactly 4000 characters still pass. The throw is caught below, so a list that is too long
    // and an unexpected failure give the same text.
    if (choices.size() > kMaxChoicesLength)
      throw std::length_error("choices");
    QString out;
    const QStringList list = TrevanSplitOptions(choices);
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (i > 0)
        out += QStringLiteral("\r\n");
      // Value "B" with choices "A;B" gives "[  ] A", CR LF, "[X] B". A value that is not among the
      // choices leaves every line unmarked, and a choice listed twice is marked twice.
      out += (list[i] == value ? QStringLiteral("[X] ") : QStringLiteral("[  ] ")) + list[i];
    }
    return out;
  } catch (...) {
    return QStringLiteral("???");
  }
}
