/*
 * Builds and runs SQL on a caller's query, fills combo boxes from the results, and turns typed
 * text into numbers that SQL accepts. The builders check table and column names against the schema
 * before joining them into a statement, while values travel as "?" parameters through SqlOpenQuery
 * or SqlExecute, which first give dates one text form. A call that runs SQL replaces what the
 * query held, so callers must read their earlier result first. Failures come back as -1, false or
 * an empty text, and no message is shown. Character counting and the column roles for dumps
 * complete the set.
 */
#include "kdbmidas_functions.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <limits>

#include "adoquery.h"
#include "dialectwords.h"
#include "kclassadonative.h"
#include "kdbmidas_rowsupport.h"
#include "repositoryschema.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

namespace {

// Most ids one IN list takes; SqlBuildInList opens a further list, joined by OR, for the next id.
constexpr int kInListGroup = 900;

// Dates go to every database as the one text form that orders correctly;
// Qt would send SQLite an ISO text with a "T".
QVariantList PrepareValues(const QVariantList &values)
{
  QVariantList out;
  out.reserve(values.size());
  for (const QVariant &v : values) {
    // A QDate of 5 March 2024 becomes "2024-03-05 00:00:00", so it compares as text with full
    // date-times. A variant holding an invalid date is bound as a null text, and a variant that is
    // already null passes through unchanged.
    const int type = v.metaType().id();
    if (type == QMetaType::QDateTime && !v.isNull()) {
      out.append(v.toDateTime().isValid()
                     ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                     : QVariant(QMetaType::fromType<QString>()));
    } else if (type == QMetaType::QDate && !v.isNull()) {
      out.append(v.toDate().isValid()
                     ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                QStringLiteral(" 00:00:00"))
                     : QVariant(QMetaType::fromType<QString>()));
    } else {
      out.append(v);
    }
  }
  return out;
}

// Blanks alone count as no condition. The builders rely on this to refuse a statement that would
// otherwise end in a bare WHERE.
bool ConditionGiven(const SqlCondition &where) { return !where.Text.trimmed().isEmpty(); }

// The dialect whose schema names a query's columns.
unsigned char QueryDialect(const kAdoQuery &query)
{
  const unsigned char dialect = SqlDialectOf(query);
  return dialect == DialectNone ? DialectAccess : dialect;
}

bool KnownColumn(unsigned char dialect, const QString &table, const QString &column)
{
  // This table is accepted by name without a schema lookup, so its columns are only checked for
  // their form.
  if (table == QLatin1String(kReportRiskTable))
    return SqlIsPlainIdentifier(column);
  if (!SqlIsPlainIdentifier(column))
    return false;
  // The schema is fixed and every statement checks its columns: answers are
  // kept (per thread, bounded, never destroyed, as statements may run from
  // static objects' destructors).
  constexpr qsizetype kKeptNames = 1024;
  // One slot for each value an unsigned char can have, so the dialect indexes the array without a
  // range check.
  thread_local auto *known = new QHash<QString, QHash<QString, bool>>[256];
  QHash<QString, QHash<QString, bool>> &tables = known[dialect];
  auto t = tables.find(table);
  if (t == tables.end() && tables.size() < kKeptNames)
    t = tables.insert(table, {});
  // Once the limit on tables is reached, t stays at the end and a new table is looked up in the
  // schema on every call: slower, with the same answer. Negative answers are kept too.
  if (t != tables.end()) {
    const auto it = t->constFind(column);
    if (it != t->constEnd())
      return *it;
  }
  const bool found = SchemaFindColumn(table, column, dialect, Qt::CaseInsensitive).has_value();
  if (t != tables.end() && t->size() < kKeptNames)
    t->insert(column, found);
  return found;
}

// "c1, c2" and the values, when every column is known to the table.
bool ColumnList(const kAdoQuery &query, const QString &table, const SqlColumnValues &values,
                QStringList &columns, QVariantList &bound)
{
  // Without columns the INSERT or UPDATE would be malformed, so an empty list is refused here for
  // both.
  if (values.isEmpty())
    return false;
  // The connection's driver once, not once a column.
  const unsigned char dialect = QueryDialect(query);
  columns.reserve(values.size());
  bound.reserve(values.size());
  for (const auto &cv : values) {
    // One unknown column refuses the whole statement. The output lists may be partly filled by
    // then, so callers must drop them on false.
    if (!KnownColumn(dialect, table, cv.first))
      return false;
    columns << cv.first;
    bound << cv.second;
  }
  return true;
}

int RunUpdate(kAdoQuery &query, const QString &table, const SqlColumnValues &values,
              const SqlCondition *where)
{
  QStringList columns;
  QVariantList bound;
  if (!SqlIsKnownTable(table) || !ColumnList(query, table, values, columns, bound))
    return -1;
  // The separator carries the marks: columns A and B join to "A = ?, B", and the last piece makes
  // it "A = ?, B = ?".
  QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
  if (where) {
    sql += QStringLiteral(" WHERE ") + where->Text;
    // The condition's values go after the SET values because marks are matched by position and
    // WHERE stands last in the text.
    bound += where->Values;
  }
  return SqlExecute(query, sql, bound);
}

// Opens a builder's SELECT; false (nothing run) for an unknown table or an
// empty condition.
bool OpenBuilt(kAdoQuery &query, const QString &head, const QString &table,
               const SqlCondition &where)
{
  if (!SqlIsKnownTable(table) || !ConditionGiven(where))
    return false;
  return SqlOpenQuery(query, head + table + QStringLiteral(" WHERE ") + where.Text, where.Values);
}

// Dates read back get the same text form PrepareValues sends, so a value can be read, compared and
// bound again without changing shape. NULL becomes an empty text.
QString ValueText(const QVariant &value)
{
  if (!value.isValid() || value.isNull())
    return QString();
  if (value.metaType().id() == QMetaType::QDateTime)
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (value.metaType().id() == QMetaType::QDate)
    return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
  return VariantToText(value);
}

QString Col(const kAdoQuery &query, int index) { return ValueText(query.Field(index)); }

// The frame every filler starts with.
void StartCombo(QComboBox *names, QComboBox *ids)
{
  // Enabling the box and making it non-editable undoes the locked state ComboFillFromQuery can
  // leave behind from an earlier fill.
  names->setEnabled(true);
  names->setEditable(false);
  names->clear();
  if (ids)
    ids->clear();
}

// Column 0 of the SELECT is the name and column 1 the id. Both boxes get one item a row, so an
// index in names finds its id at the same index in ids. When the query fails, both boxes end up
// empty.
void PairFill(kAdoQuery &query, const QString &sql, QComboBox *names, QComboBox *ids,
              const QString &idToSelect, const QVariantList &values, bool pairItems)
{
  if (!names || !ids)
    return;
  SqlOpenQuery(query, sql, values);
  StartCombo(names, ids);
  if (!query.Active())
    return;
  int selected = -1;
  const int rows = query.RecordCount();
  query.First();
  for (int i = 0; i < rows && !query.Eof(); ++i) {
    const QString col0 = Col(query, 0), col1 = Col(query, 1);
    names->addItem(pairItems ? col1 + QLatin1String(kComboPairSeparator) + col0 : col0);
    ids->addItem(col1);
    // When an id occurs twice, the last matching row wins.
    if (!idToSelect.isEmpty() && col1 == idToSelect)
      selected = names->count() - 1;
    query.Next();
  }
  // Qt selects the first item added to an empty, non-editable box, so the index is set explicitly;
  // -1 leaves nothing chosen when the id was not found.
  names->setCurrentIndex(selected);
  ids->setCurrentIndex(-1);
}

// Preparation of typed numbers: currency symbol and thousand separators
// out, the decimal separator made ".", blanks at both ends trimmed.
QString PrepareNumberText(const QString &text)
{
  QString t = text;
  const QString currency = LocaleGetCurrencySymbol();
  const QString thousands = LocaleGetThousandSeparator();
  const QString decimal = LocaleGetDecimalSeparator();
  if (!currency.isEmpty())
    t.remove(currency, Qt::CaseSensitive);
  // Thousands must go before the decimal separator is replaced. With "." for thousands and "," for
  // decimals, "1.234,56" becomes "1234,56" and then "1234.56"; the other way round the new point
  // would be removed as well, giving "123456".
  if (!thousands.isEmpty())
    t.remove(thousands, Qt::CaseSensitive);
  if (!decimal.isEmpty())
    t.replace(decimal, QStringLiteral("."), Qt::CaseSensitive);
  return StrTrim(t);
}

// Copies the characters that form a number and skips the rest, so "12a3" gives "123". Extra digits
// are cut, not rounded: "3.149" gives "3.14" with decimals and "3" without.
QString NormalizeNumber(const QString &text, bool decimals)
{
  const QString t = PrepareNumberText(text);
  QString out;
  bool point = false;
  int fraction = 0;
  for (const QChar c : t) {
    if (c == u'-') {
      if (out.isEmpty())
        out += c;
    } else if (c == u'0') {
      // Zeros are dropped while nothing has been kept: "007" gives "7" and "0.5" gives ".5". A
      // lone "0" leaves nothing and gets the default at the end.
      if (!out.isEmpty()) {
        out += c;
        if (point)
          ++fraction;
      }
    } else if (c >= u'1' && c <= u'9') {
      out += c;
      if (point)
        ++fraction;
    } else if (c == u'.') {
      // A whole number ends at its decimal point, so this break leaves the character loop.
      if (!decimals)
        break;
      if (!point) {
        out += c;
        point = true;
      }
    }
    if (point && fraction >= 2)
      break;
  }
  // A result without a digit ("-", ".", "-.") would be no number in SQL.
  bool hasDigit = false;
  for (const QChar c : out)
    hasDigit = hasDigit || c.isDigit();
  if (out.isEmpty() || !hasDigit)
    return decimals ? QStringLiteral("0.00") : QStringLiteral("0");
  return out;
}

}  // namespace

// Accepts 1 to 64 ASCII letters, digits and underscores, not starting with a digit: "dbUser2"
// passes, while "2dbUser" and "a.b" do not. Names cannot be bound as parameters, so this check
// stands before they are joined into SQL.
bool SqlIsPlainIdentifier(const QString &name)
{
  if (name.isEmpty() || name.size() > 64)
    return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0))
      return false;
  }
  return true;
}

// Only the MySQL and SQLite drivers are told apart; a query without a connection or with another
// driver gives DialectNone, which callers must handle.
unsigned char SqlDialectOf(const kAdoQuery &query)
{
  const QString driver = query.Connection() ? query.Connection()->DriverName() : QString();
  if (driver == QLatin1String("QMYSQL"))
    return DialectMySql;
  if (driver == QLatin1String("QSQLITE"))
    return DialectSqlite;
  return DialectNone;
}

bool SqlIsKnownTable(const QString &table)
{
  return table == QLatin1String(kReportRiskTable) || SchemaFindTable(table).has_value();
}

bool SqlIsKnownColumn(const kAdoQuery &query, const QString &table, const QString &column)
{
  return KnownColumn(QueryDialect(query), table, column);
}

bool SqlOpenQuery(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  query.SetSql(sql);
  query.SetBindValues(PrepareValues(values));
  return query.Open();
}

// Commits only when work returned true; otherwise tx leaves scope uncommitted. True therefore
// means that the transaction started, the work succeeded and the commit went through.
bool SqlInTransaction(kAdoQuery &query, const std::function<bool()> &work)
{
  kdbrows::Transaction tx(query);
  if (!tx.Started())
    return false;
  if (!work())
    return false;
  return tx.Commit();
}

// A failed statement gives -1, so a result of 0 rows is not an error and callers should test for a
// negative number.
int SqlExecute(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  query.SetSql(sql);
  query.SetBindValues(PrepareValues(values));
  return query.ExecSQL() ? query.RowsAffected() : -1;
}

int SqlInsertRow(kAdoQuery &query, const QString &table, const SqlColumnValues &values)
{
  QStringList columns;
  QVariantList bound;
  if (!SqlIsKnownTable(table) || !ColumnList(query, table, values, columns, bound))
    return -1;
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i)
    marks << QStringLiteral("?");
  return SqlExecute(query,
                    QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                    bound);
}

// A blank condition is refused rather than widened to the whole table; changing every row has to
// be asked for through SqlUpdateAllRows.
int SqlUpdateRows(kAdoQuery &query, const QString &table, const SqlColumnValues &values,
                  const SqlCondition &where)
{
  if (!ConditionGiven(where))
    return -1;
  return RunUpdate(query, table, values, &where);
}

int SqlUpdateAllRows(kAdoQuery &query, const QString &table, const SqlColumnValues &values)
{
  return RunUpdate(query, table, values, nullptr);
}

int SqlDeleteRows(kAdoQuery &query, const QString &table, const SqlCondition &where)
{
  if (!ConditionGiven(where) || !SqlIsKnownTable(table))
    return -1;
  return SqlExecute(query, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                               where.Text,
                    where.Values);
}

int SqlDeleteAllRows(kAdoQuery &query, const QString &table)
{
  if (!SqlIsKnownTable(table))
    return -1;
  return SqlExecute(query, QStringLiteral("DELETE FROM ") + table);
}

// False covers both no matching row and a statement that was refused or failed.
bool SqlRowExists(kAdoQuery &query, const QString &table, const SqlCondition &where)
{
  return OpenBuilt(query, QStringLiteral("SELECT 'OK' FROM "), table, where) &&
         query.RecordCount() > 0;
}

int SqlCountRows(kAdoQuery &query, const QString &table, const SqlCondition &where)
{
  if (!OpenBuilt(query, QStringLiteral("SELECT COUNT(*) FROM "), table, where) ||
      query.RecordCount() <= 0)
    return -1;
  bool ok = false;
  const qlonglong n = query.Field(0).toLongLong(&ok);
  // A count that is unreadable, negative or too large for int becomes -1, so it cannot wrap into a
  // plausible number.
  return ok && n >= 0 && n <= std::numeric_limits<int>::max() ? int(n) : -1;
}

// Returns the first row's value. An empty text can mean a NULL, no row, an unknown name or a
// failed query, and the caller cannot tell these apart.
QString SqlSelectValue(kAdoQuery &query, const QString &column, const QString &table,
                       const SqlCondition &where)
{
  if (!SqlIsKnownColumn(query, table, column))
    return QString();
  if (!OpenBuilt(query, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM "), table,
                 where) ||
      query.RecordCount() <= 0)
    return QString();
  return ValueText(query.Field(0));
}

// The table exists if a SELECT on it runs, so an empty table counts as present. Tables outside the
// schema can be probed too, and on success the query stays open on the result.
bool SqlTableExists(kAdoQuery &query, const QString &table)
{
  if (!SqlIsPlainIdentifier(table)) {
    query.Close();
    return false;
  }
  return SqlOpenQuery(query, QStringLiteral("SELECT 'XX' FROM ") + table);
}

// An empty id list or a malformed column returns an empty condition, which the builders refuse, so
// no ids never means all rows. The column may carry one prefix, as in "t.c". The text has no outer
// parentheses, so combining it with AND needs them added.
SqlCondition SqlBuildInList(const QString &column, const QStringList &ids)
{
  SqlCondition c;
  if (ids.isEmpty())
    return c;
  const QStringList parts = column.split(QLatin1Char('.'));
  if (parts.size() > 2)
    return c;
  for (const QString &p : parts)
    if (!SqlIsPlainIdentifier(p))
      return c;
  c.Values.reserve(ids.size());
  QString text;
  text.reserve(ids.size() * 2 + (ids.size() / kInListGroup + 1) * (column.size() + 12));
  int k = 0;
  for (qsizetype i = 0; i < ids.size(); ++i) {
    // Tested before an id is added: 900 ids make one list, and the 901st closes it and starts "OR
    // column IN (?". No empty list can arise.
    if (k == kInListGroup) {
      text += QStringLiteral(") OR ");
      k = 0;
    }
    text += k == 0 ? column + QStringLiteral(" IN (?") : QStringLiteral(",?");
    c.Values.append(ids.at(i));
    ++k;
  }
  text += QLatin1Char(')');
  c.Text = text;
  return c;
}

void ComboFillFromQuery(kAdoQuery &query, const QString &sql, QComboBox *combo, bool lockSingle,
                        const QVariantList &values)
{
  if (!combo)
    return;
  SqlOpenQuery(query, sql, values);
  StartCombo(combo, nullptr);
  if (!query.Active())
    return;
  for (query.First(); !query.Eof(); query.Next())
    combo->addItem(Col(query, 0));
  if (combo->count() == 1) {
    if (lockSingle) {
      // Shown as text in a locked box, not as a chosen item.
      const QString only = combo->itemText(0);
      // The order matters: edit text needs an editable box, and clearing the index also clears the
      // text, so the text is set last.
      combo->setEditable(true);
      combo->setCurrentIndex(-1);
      combo->setEditText(only);
      combo->setEnabled(false);
    } else {
      combo->setCurrentIndex(0);
    }
  } else {
    combo->setCurrentIndex(-1);
  }
}

void SqlFillComboPair(kAdoQuery &query, const QString &sql, QComboBox *names, QComboBox *ids,
                      const QString &idToSelect, const QVariantList &values)
{
  PairFill(query, sql, names, ids, idToSelect, values, false);
}

// The name box shows the id as well: a row with name "Sales" and id "7" reads "7", the separator,
// then "Sales". The id box still holds the plain "7".
void ComboFillPairFromQuery(kAdoQuery &query, const QString &sql, QComboBox *names, QComboBox *ids,
                            const QString &idToSelect, const QVariantList &values)
{
  PairFill(query, sql, names, ids, idToSelect, values, true);
}

// The first item goes into both boxes and a row without an id is left out of both, which keeps
// their indexes aligned.
void ComboFillPairFromQueryWithFirst(kAdoQuery &query, const QString &sql, QComboBox *names,
                                     QComboBox *ids, const QString &firstItem,
                                     const QVariantList &values)
{
  if (!names || !ids)
    return;
  SqlOpenQuery(query, sql, values);
  StartCombo(names, ids);
  names->addItem(firstItem);
  ids->addItem(firstItem);
  int added = 0;
  if (query.Active()) {
    const int rows = query.RecordCount();
    query.First();
    for (int i = 0; i < rows && !query.Eof(); ++i) {
      const QString col0 = Col(query, 0), col1 = Col(query, 1);
      if (!col1.isEmpty()) {
        names->addItem(col1 + QLatin1String(kComboPairSeparator) + col0);
        ids->addItem(col1);
        ++added;
      }
      query.Next();
    }
  }
  // The first item is preselected only when at least one row followed it; alone, it is listed but
  // not chosen.
  names->setCurrentIndex(added > 0 ? 0 : -1);
  ids->setCurrentIndex(-1);
}

void SqlFillCombo(kAdoQuery &query, const QString &sql, QComboBox *combo, const QString &firstItem,
                  const QVariantList &values)
{
  if (!combo)
    return;
  SqlOpenQuery(query, sql, values);
  StartCombo(combo, nullptr);
  combo->addItem(firstItem);
  int added = 0;
  if (query.Active()) {
    const int rows = query.RecordCount();
    query.First();
    for (int i = 0; i < rows && !query.Eof(); ++i) {
      const QString col0 = Col(query, 0);
      if (!col0.isEmpty()) {
        combo->addItem(col0);
        ++added;
      }
      query.Next();
    }
  }
  combo->setCurrentIndex(added > 0 ? 0 : -1);
}

bool SqlHasProcessDimension(kAdoQuery &query)
{
  return SqlOpenQuery(query, QStringLiteral("SELECT DimensionType FROM dbDimensionType "
                                            "WHERE DimensionType = 10")) &&
         query.RecordCount() != 0;
}

bool SqlSetProcessDimensionDescription(kAdoQuery &query)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT Description FROM dbDimensionType "
                                          "WHERE DimensionType = 10")) ||
      query.RecordCount() <= 0)
    return false;
  // The value goes back as it was read (a NULL stays NULL).
  const QVariant description = query.Field(0);
  // The description had to be read before this call, because the UPDATE reuses the same query and
  // replaces its result. Success means exactly one row was reported as affected.
  return SqlExecute(query,
                    QStringLiteral("UPDATE dbDimensionType SET Description = ? "
                                   "WHERE DimensionType = 10"),
                    {description}) == 1;
}

bool SqlProbeConnection(kAdoConnection &connection, kAdoQuery &query, bool reconnect)
{
  if (query.Connection() != &connection)
    query.SetConnection(&connection);
  query.SetSql(QStringLiteral("SELECT ") + QStringLiteral("ListPosition") +
               QStringLiteral(" FROM dbDimensionType WHERE DimensionType = 10"));
  if (query.Open())
    return true;
  // A failed SELECT on a live connection, for example because the table is missing, does not
  // reopen anything; the function then still returns true because the connection is up.
  if (reconnect && !connection.Connected()) {
    QSqlDatabase db = connection.Database();
    if (db.isValid() && db.open() && db.driverName() == QLatin1String("QMYSQL")) {
      // A reopened MySQL connection is a new session with default settings, so the session
      // statements have to be sent again.
      QSqlQuery session(db);
      for (const QString &statement : MariaDbSessionStatements())
        if (!session.exec(statement)) {
          db.close();  // a session without its settings is not used
          break;
        }
    }
  }
  return connection.Connected();
}

// Counts a surrogate pair as one character: a letter followed by an emoji outside the basic plane
// has size 3 but counts 2. A lone surrogate counts as one.
int SqlCharacterCount(const QString &text)
{
  int n = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++n)
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
  return n;
}

QString SqlLeftCharacters(const QString &text, int characters)
{
  if (characters <= 0)
    return text.left(0);
  // Steps by whole characters, so a pair is never split: for a letter, a pair and a letter, asking
  // for 2 characters returns 3 code units.
  qsizetype i = 0;
  for (int n = 0; n < characters && i < text.size(); ++n)
    i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
  return text.left(i);
}

QString StrNormalizeDecimalText(const QString &text) { return NormalizeNumber(text, true); }

QString StrNormalizeWholeNumberText(const QString &text) { return NormalizeNumber(text, false); }

kDumpRoles SqlDumpRolesOf(const kAdoQuery &query, const QString &table)
{
  QStringList names;
  for (int i = 0; i < query.FieldCount(); ++i)
    names << query.FieldName(i);
  return SqlDumpRolesOf(names, table, SqlDialectOf(query));
}

// Gives one role per column in the order of the names, so roles can be matched to columns by
// position. A name the schema does not know for this table keeps the role Auto.
kDumpRoles SqlDumpRolesOf(const QStringList &columns, const QString &table, unsigned char dialect)
{
  kDumpRoles roles;
  if (dialect == DialectNone)
    dialect = DialectAccess;
  for (const QString &name : columns) {
    const auto column = SchemaFindColumn(table, name, dialect, Qt::CaseInsensitive);
    kDumpRole role = kDumpRole::Auto;
    if (column) {
      switch (column->role) {
        case kColumnRole::Varchar:
        case kColumnRole::LongText:
          role = kDumpRole::Text;
          break;
        case kColumnRole::Date:
          role = kDumpRole::Date;
          break;
        case kColumnRole::Blob:
          role = kDumpRole::Blob;
          break;
        case kColumnRole::SmallInt:
        case kColumnRole::Integer:
        case kColumnRole::Money:
        case kColumnRole::Float:
          role = kDumpRole::Number;
          break;
      }
    }
    roles.push_back(role);
  }
  return roles;
}
