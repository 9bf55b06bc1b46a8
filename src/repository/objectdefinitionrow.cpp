/*
 * Reads and writes object definitions by way of column lists instead of fixed statements. The same
 * lists build the SELECT and unpack its row, so the two cannot drift apart. Values are kept as
 * texts under logical column names; the release column is translated to the dialect's name on the
 * way into a statement, both for reading and for writing. The updates go through SqlUpdateRows and
 * pass its row count on or test it for being negative. The definition's four lists are built on
 * first use and then shared by reference.
 */
#include "objectdefinitionrow.h"

#include <QDateTime>

#include "adoquery.h"
#include "currency.h"
#include "repositoryschema.h"

namespace {

// 7 becomes "07" and 21 stays "21", as the custom columns are numbered.
QString PadTwo(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Both ends are included and the number is not padded: "Bench", 1 to 4 and "Unit" give Bench1Unit
// to Bench4Unit.
QStringList Numbered(const QString &prefix, int first, int last, const QString &suffix)
{
  QStringList l;
  for (int i = first; i <= last; ++i)
    l << prefix + QString::number(i) + suffix;
  return l;
}

// Amounts read the same on every database: a double on SQLite, a decimal
// text on MariaDB, a text with "," from older rows.
QString AmountText(const QVariant &v)
{
  if (v.isNull() || !v.isValid())
    return QString();
  QString t;
  // Fixed notation keeps large amounts out of exponent form, which the default format would use
  // for 1000000. 12.5 becomes "12.5000" here and is shortened to "12.5" by the Currency step
  // below.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
    t = QString::number(v.toDouble(), 'f', 4);
  else
    t = v.toString();
  // A stored "12,50" has to become "12.50" first, because the parser is told that "." is the
  // separator.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.trimmed().isEmpty())
    return QString();
  const auto c = Currency::Parse(t, u".");
  // Text that is not an amount is shown as it was stored, apart from the replaced commas, instead
  // of being dropped.
  return c ? c->ToText(u".") : t;
}

}  // namespace

QStringList ObjectCustomColumns(const QString &prefix)
{
  QStringList l;
  for (int i = 1; i <= 10; ++i)
    l << prefix + PadTwo(i);
  for (int i = 21; i <= 40; ++i)
    l << prefix + PadTwo(i);
  return l;
}

const QStringList &ObjectDefinitionTextColumns()
{
  // The lambda runs once, on the first call, and the list lives until the program ends, so callers
  // may keep the reference.
  static const QStringList l = [] {
    QStringList c{QStringLiteral("Name"), QStringLiteral("Identifier"), QStringLiteral("Description"),
                  QStringLiteral("PersonResponsible")};
    for (int i = 1; i <= 3; ++i)
      c << QStringLiteral("Link%1").arg(i) << QStringLiteral("Link%1Title").arg(i)
        << QStringLiteral("Link%1Parameter").arg(i);
    c << QStringLiteral("ExternSystem") << QStringLiteral("LNCTitle") << QStringLiteral("Release")
      << QStringLiteral("Keyword");
    c << Numbered(QStringLiteral("Bench"), 1, 4, QStringLiteral("Unit"));
    c << Numbered(QStringLiteral("Bench"), 1, 4, QStringLiteral("Desc"));
    c << ObjectCustomColumns(QStringLiteral("FreeText"));
    return c;
  }();
  return l;
}

const QStringList &ObjectDefinitionWholeColumns()
{
  static const QStringList l{QStringLiteral("FrequencyMonthly"), QStringLiteral("VolumeValue")};
  return l;
}

const QStringList &ObjectDefinitionAmountColumns()
{
  // Callers that show or read amounts rely on every name here being a decimal column, since the
  // reader passes each through AmountText.
  static const QStringList l = [] {
    QStringList c = Numbered(QStringLiteral("Bench"), 1, 4, QStringLiteral("Value"));
    c << QStringLiteral("TimeWait") << QStringLiteral("TimeOrientation") << QStringLiteral("TimeProcessing")
      << QStringLiteral("TimeThroughput");
    c << QStringLiteral("CostTotal") << QStringLiteral("CostMaterial") << QStringLiteral("CostPersonnel")
      << QStringLiteral("CostOperating") << QStringLiteral("CostEnergy") << QStringLiteral("CostOverhead")
      << QStringLiteral("CostMaintenance") << QStringLiteral("CostFinancial") << QStringLiteral("CostOthers");
    c << ObjectCustomColumns(QStringLiteral("FreeValue"));
    return c;
  }();
  return l;
}

const QStringList &ObjectDefinitionStampColumns()
{
  static const QStringList l{QStringLiteral("CreationUser"),   QStringLiteral("CreationMachine"),
                             QStringLiteral("CreationDate"),   QStringLiteral("LastChangeUser"),
                             QStringLiteral("LastChangeMachine"), QStringLiteral("LastChangeDate")};
  return l;
}

QString ObjectDefinitionColumnName(const kAdoQuery &query, const QString &column)
{
  // The comparison is exact, and other names pass through unchanged.
  if (column == QLatin1String("Release"))
    return ReleaseColumnNameFor(SqlDialectOf(query));
  return column;
}

bool ReadObjectDefinition(kAdoQuery &query, const QString &objectId, kObjectDefinitionRow &row)
{
  QStringList select{QStringLiteral("ObjectType"), QStringLiteral("Status"), QStringLiteral("Subtype")};
  // The alias is made from the logical name, so the release column comes back as strRelease
  // whatever its real name is, and the loop below finds it without knowing the dialect.
  for (const QString &c : ObjectDefinitionTextColumns())
    select << ObjectDefinitionColumnName(query, c) + QStringLiteral(" AS str") + c;
  for (const QString &c : ObjectDefinitionWholeColumns())
    select << c;
  for (const QString &c : ObjectDefinitionAmountColumns())
    select << c + QStringLiteral(" AS str") + c;
  select << ObjectDefinitionStampColumns();
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM dbObject WHERE ObjectID = ?"),
                    {objectId}) ||
      query.RecordCount() != 1)
    return false;
  // Filled apart and assigned at the end: a failed read leaves the caller's row untouched, and a
  // good one leaves no values from an earlier object in it.
  kObjectDefinitionRow r;
  r.ObjectID = objectId;
  r.ObjectType = std::uint8_t(query.FieldByName(QStringLiteral("ObjectType")).toInt());
  r.Status = query.FieldByName(QStringLiteral("Status")).toInt();
  r.Subtype = query.FieldByName(QStringLiteral("Subtype")).toInt();
  for (const QString &c : ObjectDefinitionTextColumns()) {
    const QVariant v = query.FieldByName(QStringLiteral("str") + c);
    r.Values.insert(c, v.isNull() ? QString() : v.toString());
  }
  for (const QString &c : ObjectDefinitionWholeColumns()) {
    const QVariant v = query.FieldByName(c);
    // Going through a whole number drops the decimal point of a value the driver delivers as a
    // double: 12.0 reads as "12".
    r.Values.insert(c, v.isNull() ? QString() : QString::number(v.toLongLong()));
  }
  for (const QString &c : ObjectDefinitionAmountColumns())
    r.Values.insert(c, AmountText(query.FieldByName(QStringLiteral("str") + c)));
  // The two date columns are left out of this list. They keep their database type in fields of
  // their own, so Value("CreationDate") gives "".
  for (const QString &c : {QStringLiteral("CreationUser"), QStringLiteral("CreationMachine"),
                           QStringLiteral("LastChangeUser"), QStringLiteral("LastChangeMachine")}) {
    const QVariant v = query.FieldByName(c);
    r.Values.insert(c, v.isNull() ? QString() : v.toString());
  }
  r.CreationDate = query.FieldByName(QStringLiteral("CreationDate"));
  r.LastChangeDate = query.FieldByName(QStringLiteral("LastChangeDate"));
  row = r;
  return true;
}

int SqlUpdateObjectDefinition(kAdoQuery &query, const QString &objectId, const SqlColumnValues &changes,
                              const QString &user, const QString &machine, const QDateTime &now)
{
  SqlColumnValues values;
  for (const auto &c : changes)
    values.append({ObjectDefinitionColumnName(query, c.first), c.second});
  // The stamp is added even when there are no changes, so such a call still marks the object as
  // changed. User and machine are cut to 60 characters.
  values.append({QStringLiteral("LastChangeUser"), user.left(60)});
  values.append({QStringLiteral("LastChangeMachine"), machine.left(60)});
  values.append({QStringLiteral("LastChangeDate"), now});
  return SqlUpdateRows(query, QStringLiteral("dbObject"), values, {QStringLiteral("ObjectID = ?"), {objectId}});
}

bool SqlWriteObjectTypeChange(kAdoQuery &query, const QString &objectId, std::uint8_t objectType,
                              std::uint8_t occType)
{
  // A count of 0 passes, as the test is for a negative result: an object without occurrences is no
  // failure. No transaction is begun here, so a caller that needs both updates or neither has to
  // hold one; otherwise the first stays when the second fails.
  if (objectType != 0 &&
      SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ObjectType"), int(objectType)}},
                    {QStringLiteral("ObjectID = ?"), {objectId}}) < 0)
    return false;
  if (occType != 0 &&
      SqlUpdateRows(query, QStringLiteral("dbObjectOcc"), {{QStringLiteral("ObjectOccType"), int(occType)}},
                    {QStringLiteral("ObjectID = ?"), {objectId}}) < 0)
    return false;
  return true;
}

int SqlUpdateObjectOccFormat(kAdoQuery &query, const QString &objectOccId, const SqlColumnValues &values)
{
  return SqlUpdateRows(query, QStringLiteral("dbObjectOcc"), values, {QStringLiteral("ObjectOccID = ?"), {objectOccId}});
}

bool ReadObjectTypeCustomProperties(kAdoQuery &query, std::uint8_t objectType, QHash<QString, QString> &columns)
{
  // Cleared before the query so that a failure cannot leave the labels of a previously read type
  // behind.
  columns.clear();
  QStringList select;
  // Two families of 30 columns with a label and a combo each make 120 names.
  for (const QString &family : {QStringLiteral("FreeText"), QStringLiteral("FreeValue")})
    for (const QString &c : ObjectCustomColumns(family))
      select << c + QStringLiteral("Label") << c + QStringLiteral("Combo");
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM dbObjectType WHERE ObjectType = ?"),
                    {int(objectType)}) ||
      query.RecordCount() != 1)
    return false;
  // The list that built the SELECT also supplies the keys, so the map holds exactly the columns
  // that were asked for.
  for (const QString &c : select) {
    const QVariant v = query.FieldByName(c);
    columns.insert(c, v.isNull() ? QString() : v.toString());
  }
  return true;
}
