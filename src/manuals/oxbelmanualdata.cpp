/*
 * Reads what the Oxbel manual shows of one model from the model, object, occurrence and connector
 * tables, and returns it as parallel string lists. Each list starts as a Part: SQL, bound values
 * and column count. Read runs one Part alone or merges several into one UNION ALL statement, and a
 * matching Rows method then sorts and cleans the result in memory, so the order does not rest on
 * the database's collation. Load runs the whole sequence, while the Get methods answer one list at
 * a time from the same Parts. Models, owners and the allocation scope found once are remembered by
 * the kOxbelQueries object.
 */
#include "oxbelmanualdata.h"

#include <QCollator>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

#include "adorowreader.h"
#include "formexportmanualoxbel.h"
#include "joinplan.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "manualtexts.h"
#include "zodov_functions_text.h"

using kdbrows::BoundText;

const QString kOxbelNotApplicable = QStringLiteral("Não se aplica");

namespace {

// These code lists are pasted into IN (...) as text, not bound; they are fixed constants, so no
// outside value reaches the SQL this way.
const QString kActivityCodes =
    QStringLiteral("11,16,17,130,131,132,133,134,135,190,191,192,193,194,195,196,197,234,235,236");
const QString kInputOutputCodes = QStringLiteral("50,51,52,53,54,40,41");
// Both join texts begin with AND, so a WHERE condition must already stand before them.
const QString kOccurrenceJoin =
    QStringLiteral(" AND dbModel.ModelID = dbObjectOcc.ModelID AND dbObjectOcc.ObjectID = dbObject.ObjectID");
const QString kConnectorJoin = QStringLiteral(
    " AND dbModel.ModelID = dbConnectorOcc.ModelID AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID");
constexpr int kHorizontalLane = 146;

QString Clean(const QString &text, bool period = false)
{
  return CleanText(text, true, period);
}

// The text as a number, as QString::toDouble reads it; whole numbers (the
// places and types read) without its general parser.
double Number(const QString &text)
{
  const qsizetype n = text.size();
  qsizetype i = n > 0 && text.at(0) == u'-' ? 1 : 0;
  if (i == n || n - i > 15)
    return text.toDouble();
  qint64 value = 0;
  for (; i < n; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9')
      return text.toDouble();
    value = value * 10 + (c - u'0');
  }
  return text.at(0) == u'-' ? -double(value) : double(value);
}

// The values of the reader's current row as the manual takes them: a
// text (NULL as ""), a whole number written as QVariant writes it (which
// tells tiny integers, read as characters, apart), anything else through
// its QVariant. How each column reads is learnt on the first row; a column
// of several kinds is asked again, row by row.
class Cells {
 public:
  // The reader must be open by now, because its field count sizes both lists. nullTexts_ takes its
  // size from kinds_, so kinds_ has to stay declared before it.
  explicit Cells(const kAdoRowReader &reader)
      : reader_(reader), kinds_(size_t(reader.FieldCount()), Kind::Unknown), nullTexts_(kinds_.size())
  {
  }
  int Count() const { return int(kinds_.size()); }

  QString Text(int i)
  {
    Kind &kind = kinds_[size_t(i)];
    // NULL tells nothing of the column's kind, and reads alike on every
    // row: its text is taken once.
    if (kind != Kind::Text && reader_.IsNull(i)) {
      // A column already known as text skips the null test above; when TextAt then refuses a row,
      // the last branch reads it through Field.
      std::optional<QString> &null = nullTexts_[size_t(i)];
      if (!null)
        null = reader_.Field(i).toString();
      return *null;
    }
    QString text;
    qint64 whole = 0;
    if ((kind == Kind::Unknown || kind == Kind::Text) && reader_.TextAt(i, text)) {
      kind = Kind::Text;
    } else if (kind == Kind::Whole && reader_.WholeAt(i, whole)) {
      text = QString::number(whole);
    } else if (kind == Kind::Unknown && reader_.WholeAt(i, whole)) {
      text = reader_.Field(i).toString();
      // The shortcut is earned on the first whole value: if QVariant writes 15 as "15", the column
      // becomes Whole and later rows use QString::number. If the two texts differ, as with a tiny
      // integer read as a character, the column stays with QVariant.
      kind = text == QString::number(whole) ? Kind::Whole : Kind::Other;
    } else {
      if (kind == Kind::Unknown)
        kind = Kind::Other;
      text = reader_.Field(i).toString();
    }
    return text;
  }
  // Number(Text(i)), a whole number taken without its text; false, value
  // untouched, where the text is empty.
  bool NumberAt(int i, double &value)
  {
    qint64 whole = 0;
    // The kind is learnt in Text, so a column's first value that is not NULL takes the longer way
    // below, and later whole numbers come through here.
    if (kinds_[size_t(i)] == Kind::Whole && reader_.WholeAt(i, whole)) {
      value = double(whole);
      return true;
    }
    const QString text = Text(i);
    if (text.isEmpty())
      return false;
    value = Number(text);
    return true;
  }
  // An empty or NULL cell counts as 0, so an occurrence without a position sorts as if placed at
  // 0.
  double NumberAt(int i)
  {
    double value = 0;
    return NumberAt(i, value) ? value : 0;
  }

 private:
  enum class Kind { Unknown, Text, Whole, Other };
  const kAdoRowReader &reader_;
  std::vector<Kind> kinds_;
  std::vector<std::optional<QString>> nullTexts_;
};

// How rows are ordered: text columns by the program locale's collator,
// then by the exact text; numeric columns as numbers.
enum class By { Collation, Number };
// column is the index in the row's string list. Earlier keys weigh more: a later one is looked at
// only when those before it are equal.
struct SortKey {
  int column;
  By by = By::Collation;
};

// An activity where its model shows it; tag: what its reader keeps with it.
struct Placed {
  QString name, identifier;
  double x = 0, y = 0;
  int tag = 0;
};

class RowOrder {
 public:
  RowOrder() : collator_(ProgramCollator()) {}
  // Sorts row numbers instead of the rows themselves, then moves each row once to its place. Rows
  // equal in every key keep the order in which they were read. Each key's column must exist in
  // every row.
  void Sort(std::vector<QStringList> &rows, const std::vector<SortKey> &keys) const
  {
    if (rows.size() < 2)
      return;
    // Numeric columns are read as numbers once a row, not once a comparison.
    std::vector<int> slot(keys.size(), -1);
    // slot gives a numeric key its place in the number table and leaves -1 for text keys. For
    // TimerRows' keys, where only the fourth is numeric, it becomes -1, -1, -1, 0, -1 and the
    // table holds one number a row.
    size_t numeric = 0;
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k].by == By::Number)
        slot[k] = int(numeric++);
    // Laid out row by row: the numbers of row r start at r * numeric.
    std::vector<double> numbers(rows.size() * numeric);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t k = 0; k < keys.size(); ++k)
        if (slot[k] >= 0)
          numbers[r * numeric + size_t(slot[k])] = Number(rows[r].at(keys[k].column));
    std::vector<size_t> order(rows.size());
    for (size_t r = 0; r < order.size(); ++r)
      order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      for (size_t k = 0; k < keys.size(); ++k) {
        int c;
        if (slot[k] >= 0) {
          const double x = numbers[a * numeric + size_t(slot[k])], y = numbers[b * numeric + size_t(slot[k])];
          c = x < y ? -1 : (y < x ? 1 : 0);
        } else {
          c = CompareTexts(rows[a].at(keys[k].column), rows[b].at(keys[k].column));
        }
        if (c != 0)
          return c < 0;
      }
      // Equal rows must answer false in both directions, or the comparison would not be a valid
      // ordering for the sort.
      return false;
    });
    std::vector<QStringList> sorted;
    sorted.reserve(rows.size());
    for (const size_t r : order)
      sorted.push_back(std::move(rows[r]));
    rows.swap(sorted);
  }
  // By identifier, then the first and second places (left to right with
  // a horizontal lane, else top to bottom), then name; the order read
  // among equals. A detail model's few activities are sorted in place.
  template <typename It>
  void SortPlaced(It begin, It end, bool horizontal) const
  {
    // Take two activities without identifiers, one at (100, 300) and one at (200, 100). With a
    // horizontal lane the first leads, because 100 is less than 200 across; without one the second
    // leads, because it lies higher up at 100.
    const auto numbers = [](double x, double y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const auto less = [&](const Placed &a, const Placed &b) {
      int c = CompareTexts(a.identifier, b.identifier);
      if (c == 0)
        c = horizontal ? numbers(a.x, b.x) : numbers(a.y, b.y);
      if (c == 0)
        c = horizontal ? numbers(a.y, b.y) : numbers(a.x, b.x);
      if (c == 0)
        c = CompareTexts(a.name, b.name);
      return c < 0;
    };
    SmallStableSort(begin, end, less);
  }
  // The collator may call two different texts equal. The exact comparison then decides, so only
  // identical texts give 0 and the result does not depend on the order of reading.
  int CompareTexts(const QString &a, const QString &b) const
  {
    if (a == b)
      return 0;  // most often two empty identifiers: no collation needed
    const int c = collator_.compare(a, b);
    return c != 0 ? c : QString::compare(a, b);
  }

 private:
  const QCollator &collator_;
};

// Changes a to z and nothing else, so accented letters keep their case: "Ação" becomes "AçãO". Two
// names that differ in the case of an accented letter therefore stay different.
QString AsciiUpper(const QString &text)
{
  QString out = text;
  for (QChar &c : out)
    if (c.unicode() >= 'a' && c.unicode() <= 'z')
      c = QChar(c.unicode() - 32);
  return out;
}

template <typename... Lists>
void ClearAll(Lists &...lists)
{
  (lists.clear(), ...);
}

// The owner's ten control texts' columns, each named after the prefix.
QString ControlTextColumns(const QString &prefix)
{
  // The prefix "o." gives "o.FreeText01, o.FreeText02" and so on up to "o.FreeText10".
  // ControlTextsFrom relies on this order and on the ten columns standing side by side.
  QString columns;
  for (int i = 1; i <= 10; ++i)
    columns += (i > 1 ? QStringLiteral(", ") : QString()) + prefix +
               QStringLiteral("FreeText%1").arg(i, 2, 10, QLatin1Char('0'));
  return columns;
}

// The control texts from the row's columns from first on, as read: line
// breaks stay, and a text of blanks is shown as it is; an empty one is
// "Não se aplica". Without a row all ten are.
QStringList ControlTextsFrom(const QStringList *row, int first)
{
  // first skips the columns ahead of the texts: 9 for the row of ReadHead, 1 when the owner's id
  // comes first, 0 when the texts stand alone. The row must hold ten columns from there on.
  QStringList texts(10, kOxbelNotApplicable);
  if (row)
    for (int i = 0; i < 10; ++i)
      if (!row->at(first + i).isEmpty())
        texts[i] = row->at(first + i);
  return texts;
}

}  // namespace

// methodology may be null; type names are then empty. nameNotFound is the text GetModelName gives
// for an id that has no row.
kOxbelQueries::kOxbelQueries(kAdoConnection *connection, const kClassMethodology *methodology, QString nameNotFound)
    : connection_(connection),
      plan_(connection),
      methodology_(methodology),
      nameNotFound_(std::move(nameNotFound))
{
}

// The plan's order word has to follow SELECT or SELECT DISTINCT directly, so the column list is
// added after this text.
QString kOxbelQueries::Select(bool distinct) const
{
  return (distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) + plan_.InOrder();
}

// Names the tables without joining them. The caller must add the occurrence conditions, usually
// kOccurrenceJoin, or each model would be paired with every occurrence and object.
QString kOxbelQueries::ObjectSources() const
{
  return QStringLiteral(" FROM ") + plan_.Tables(QStringLiteral("dbModel, dbObjectOcc, dbObject"),
                                                 {{"dbModel", "ModelID"}, {"dbObjectOcc", "ModelID"},
                                                  {"dbObject", "ObjectID"}});
}

// dbObject stands here twice, once for each end of a connector, so its columns must be written
// with Origin or Destiny. Besides kConnectorJoin the caller has to tie both ends to the connector
// by their object ids.
QString kOxbelQueries::ConnectorSources() const
{
  return QStringLiteral(" FROM ") +
         plan_.Tables(QStringLiteral("dbModel, dbConnectorOcc, dbConnector, dbObject Origin, dbObject Destiny"),
                      {{"dbModel", "ModelID"},
                       {"dbConnectorOcc", "ModelID"},
                       {"dbConnector", "ConnectorID"},
                       {"dbObject", "ObjectID", "Origin"},
                       {"dbObject", "ObjectID", "Destiny"}});
}

// True only when the statement opened and the pass ended without an error. On false, row may
// already have been called for some rows, so what it collected must not be taken as complete. The
// cells move on with the reader and are valid only during the call.
template <typename Row>
bool kOxbelQueries::ForEachRow(const QString &sql, const QVariantList &values, Row &&row)
{
  ++statements_;
  // One forward pass: each row is taken where it lies, with no buffered
  // copy of the result in between.
  kAdoRowReader reader(connection_);
  if (!OpenPlanned(reader, sql, values))
    return false;
  Cells cells(reader);
  while (reader.Next())
    row(cells);
  return reader.LastError().isEmpty();
}

// After a failure the rows read so far are still in the list; the return value tells whether it is
// complete.
bool kOxbelQueries::Rows(const QString &sql, const QVariantList &values, std::vector<QStringList> &rows)
{
  rows.clear();
  return ForEachRow(sql, values, [&rows](Cells &cells) {
    QStringList row;
    row.reserve(cells.Count());
    for (int i = 0; i < cells.Count(); ++i)
      row << cells.Text(i);
    rows.push_back(std::move(row));
  });
}

// Needs at least one Part, and each Part's column count must match what its SQL selects. Merged
// lists succeed or fail together: when the statement fails, the rows of every Part are cleared.
bool kOxbelQueries::Read(const std::vector<Part *> &parts)
{
  for (Part *p : parts)
    p->rows.clear();
  // A single list runs as it is, without the place column and the wrapping SELECT.
  if (parts.size() == 1)
    return Rows(parts.front()->sql, parts.front()->values, parts.front()->rows);
  // Each list's rows beside its place among the lists, padded to the widest.
  int width = 0;
  for (const Part *p : parts)
    width = std::max(width, p->columns);
  QString sql;
  QVariantList values;
  for (size_t k = 0; k < parts.size(); ++k) {
    // UNION ALL keeps repeated rows. A plain UNION would drop the duplicates that lists read
    // without DISTINCT are meant to keep.
    if (k > 0)
      sql += QStringLiteral(" UNION ALL ");
    // The order word again: a list merged into this statement loses its own.
    sql += Select() + QString::number(k) + QStringLiteral(", u.*");
    // The arms of a union need the same number of columns. With lists of 2 and 5 columns the first
    // arm reads 0, its two columns and three NULLs, the second 1 and its five: six columns in
    // both.
    for (int c = parts[k]->columns; c < width; ++c)
      sql += QStringLiteral(", NULL");
    sql += QStringLiteral(" FROM (") + parts[k]->sql + QStringLiteral(") u");
    // Appended in the order of the arms, because the question marks are matched by position.
    values += parts[k]->values;
  }
  bool known = true;
  const bool ok = ForEachRow(sql, values, [&](Cells &c) {
    const double k = c.NumberAt(0);
    // A place outside the lists cannot be assigned to a Part. The rest is still read, but the
    // whole result is then thrown away.
    if (k < 0 || k >= double(parts.size())) {
      known = false;
      return;
    }
    Part &p = *parts[size_t(k)];
    QStringList row;
    row.reserve(p.columns);
    // Starts behind the place column and stops at the list's own width, so the NULL padding never
    // reaches its rows.
    for (int i = 1; i <= p.columns; ++i)
      row << c.Text(i);
    p.rows.push_back(std::move(row));
  });
  if (ok && known)
    return true;
  for (Part *p : parts)
    p->rows.clear();
  return false;
}

// Tells whether a name adds nothing to its type. An empty name counts as such; otherwise both
// texts are compared with blanks normalized and without regard to the case of a to z. The type
// code is narrowed to eight bits, so it must stay below 256.
bool kOxbelQueries::NamedLikeType(const QString &name, int objectType) const
{
  if (name.isEmpty())
    return true;
  const QString typeName =
      methodology_ ? methodology_->GetObjectTypeName(std::uint8_t(objectType), false) : QString();
  return AsciiUpper(StrNormalizeBlanks(name)) == AsciiUpper(StrNormalizeBlanks(typeName));
}

// The return value tells whether the question could be answered, found whether the model exists.
// Only models that exist are remembered, so an unknown id is asked for again each time.
bool kOxbelQueries::ReadModel(const QString &modelId, bool &found, KnownModel &model)
{
  if (const auto it = models_.constFind(modelId); it != models_.cend()) {
    found = true;
    model = it.value();
    return true;
  }
  found = false;
  std::vector<QStringList> rows;
  if (!Rows(QStringLiteral("SELECT Name, ModelIDParent FROM dbModel WHERE ModelID = ?"), {BoundText(modelId)}, rows))
    return false;
  if (!rows.empty()) {
    found = true;
    model = {rows.front().at(0), rows.front().at(1)};
    models_.insert(modelId, model);
  }
  return true;
}

// Warms the caches for the calls that follow in Load. It gives false when the model is already
// known, the query fails or the model has no row; controlTexts is then untouched and the caller
// reads the texts by LoadControlTexts.
bool kOxbelQueries::ReadHead(const QString &modelId, QStringList &controlTexts)
{
  if (models_.contains(modelId))
    return false;
  // The model, its parent and grandparent, and its owners with their texts
  // by one statement; a level it does not find is left to ReadModel.
  std::vector<QStringList> rows;
  // Columns of the row: 0 and 1 the model's name and parent id, 2 to 4 the parent, 5 to 7 the
  // grandparent, 8 the owner's id, 9 to 18 its control texts. The left joins keep the row when
  // parent, grandparent or owner is missing; several owners give several rows.
  const QString model = QStringLiteral("dbModel"), key = QStringLiteral("ModelID");
  if (!Rows(Select() +
                QStringLiteral("m.Name, m.ModelIDParent, p.ModelID, p.Name, p.ModelIDParent, g.ModelID, g.Name,"
                               " g.ModelIDParent, o.ObjectID, ") +
                ControlTextColumns(QStringLiteral("o.")) + QStringLiteral(" FROM ") +
                plan_.Table(model, key, QStringLiteral("m")) + QStringLiteral(" LEFT JOIN ") +
                plan_.Table(model, key, QStringLiteral("p")) +
                QStringLiteral(" ON p.ModelID = m.ModelIDParent LEFT JOIN ") +
                plan_.Table(model, key, QStringLiteral("g")) +
                QStringLiteral(" ON g.ModelID = p.ModelIDParent LEFT JOIN ") +
                plan_.Table(QStringLiteral("dbObject"), QStringLiteral("ModelIDChild"), QStringLiteral("o")) +
                QStringLiteral(" ON o.ModelIDChild = m.ModelID WHERE m.ModelID = ? ORDER BY o.ObjectID"),
            {BoundText(modelId)}, rows) ||
      rows.empty())
    return false;
  // The first owner by id, as GetOwnerObjectId finds it.
  const QStringList &r = rows.front();
  models_.insert(modelId, {r.at(0), r.at(1)});
  // Kept by the ids asked for, as ReadModel would have kept them.
  if (!r.at(2).isEmpty()) {
    models_.insert(r.at(1), {r.at(3), r.at(4)});
    if (!r.at(5).isEmpty())
      models_.insert(r.at(4), {r.at(6), r.at(7)});
  }
  // Without an owner nothing goes into owners_, so a later GetOwnerObjectId runs its own query.
  const bool owned = !r.at(8).isEmpty();
  if (owned)
    owners_.insert(modelId, r.at(8));
  controlTexts = ControlTextsFrom(owned ? &r : nullptr, 9);
  return true;
}

// name is set in each case, because Load ignores the result and uses the text: "ModelName" stands
// for a failed query, nameNotFound_ for an id without a row.
bool kOxbelQueries::GetModelName(const QString &modelId, QString &name)
{
  bool found = false;
  KnownModel model;
  if (!ReadModel(modelId, found, model)) {
    name = QStringLiteral("ModelName");
    return false;
  }
  if (!found) {
    name = nameNotFound_;
    return false;
  }
  name = Clean(model.name);
  return true;
}

// A model that has no row answers true with an empty parent id; false is kept for a failed query.
bool kOxbelQueries::GetParentModelId(const QString &modelId, QString &parentId)
{
  parentId.clear();
  bool found = false;
  KnownModel model;
  if (!ReadModel(modelId, found, model))
    return false;
  if (found)
    parentId = model.parent;
  return true;
}

// True with an empty objectId means that no object has this model as its child. That answer is not
// remembered, unlike an owner that was found.
bool kOxbelQueries::GetOwnerObjectId(const QString &modelId, QString &objectId)
{
  objectId.clear();
  if (const auto it = owners_.constFind(modelId); it != owners_.cend()) {
    objectId = it.value();
    return true;
  }
  std::vector<QStringList> rows;
  // The first owner by id, so both databases agree on which it is.
  if (!Rows(QStringLiteral("SELECT ObjectID FROM dbObject WHERE ModelIDChild = ? ORDER BY ObjectID"),
            {BoundText(modelId)}, rows))
    return false;
  if (!rows.empty()) {
    objectId = rows.front().at(0);
    owners_.insert(modelId, objectId);
  }
  return true;
}

// PositionX is selected only because a list needs a column; the readers ask no more than whether a
// row came back.
kOxbelQueries::Part kOxbelQueries::OccurrencePart(const QString &modelId, int occurrenceType) const
{
  return {Select() + QStringLiteral("dbObjectOcc.PositionX FROM ") +
              plan_.Tables(QStringLiteral("dbModel, dbObjectOcc"),
                           {{"dbModel", "ModelID"}, {"dbObjectOcc", "ModelID"}}) +
              QStringLiteral(" WHERE dbModel.ModelID = ? AND dbModel.ModelID = dbObjectOcc.ModelID"
                             " AND dbObjectOcc.ObjectOccType = ?"),
          {BoundText(modelId), occurrenceType}, 1};
}

// A failed reading also answers false, and the callers then order from top to bottom.
bool kOxbelQueries::HasOccurrenceOfType(const QString &modelId, int occurrenceType)
{
  Part part = OccurrencePart(modelId, occurrenceType);
  return Read({&part}) && !part.rows.empty();
}

// columns must name exactly two columns, conditions must begin with AND, and the first of values
// must be the model's id, since its question mark comes first.
kOxbelQueries::Part kOxbelQueries::ObjectListPart(bool distinct, const QString &columns, const QString &conditions,
                                                  const QVariantList &values) const
{
  return {Select(distinct) + columns + ObjectSources() + QStringLiteral(" WHERE dbModel.ModelID = ?") + conditions,
          values, 2};
}

// Sorts by the texts as read and cleans them afterwards, so cleaning cannot change the order. One
// name and one description are added per row, which keeps the two lists parallel.
void kOxbelQueries::NamedRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions)
{
  ClearAll(names, descriptions);
  RowOrder().Sort(rows, {{0}, {1}});
  for (const QStringList &r : rows) {
    names << Clean(r.at(0));
    descriptions << Clean(r.at(1), true);
  }
}

// DISTINCT brings a unit once even when it heads several lanes; two units that share a name but
// differ in description remain two rows.
kOxbelQueries::Part kOxbelQueries::LaneUnitsPart(const QString &modelId) const
{
  return ObjectListPart(true, QStringLiteral("dbObject.Name, dbObject.Description"),
                        QStringLiteral(" AND dbModel.ModelID = dbObjectOcc.ModelID"
                                       " AND (dbObjectOcc.ObjectOccType = 146 OR dbObjectOcc.ObjectOccType = 148)"
                                       " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType = 20"),
                        {BoundText(modelId)});
}

// Takes the Part by value because Read fills its rows. After a failure both lists are empty.
bool kOxbelQueries::NamedList(Part part, QStringList &names, QStringList &descriptions)
{
  ClearAll(names, descriptions);
  if (!Read({&part}))
    return false;
  NamedRows(part.rows, names, descriptions);
  return true;
}

bool kOxbelQueries::GetLaneUnits(const QString &modelId, QStringList &names, QStringList &descriptions)
{
  return NamedList(LaneUnitsPart(modelId), names, descriptions);
}

kOxbelQueries::Part kOxbelQueries::LinkEventsPart(const QString &modelId) const
{
  return ObjectListPart(true, QStringLiteral("dbObject.Name, dbObject.Description"),
                        kOccurrenceJoin + QStringLiteral(" AND dbObject.ObjectType IN (167,177,187)"),
                        {BoundText(modelId)});
}

bool kOxbelQueries::GetLinkEvents(const QString &modelId, QStringList &names, QStringList &descriptions)
{
  return NamedList(LinkEventsPart(modelId), names, descriptions);
}

// Read without DISTINCT: objects with the same name and description, or one object drawn twice,
// stay separate rows.
kOxbelQueries::Part kOxbelQueries::ModelObjectsPart(const QString &modelId, int objectType) const
{
  return ObjectListPart(false, QStringLiteral("dbObject.Name, dbObject.Description"),
                        kOccurrenceJoin + QStringLiteral(" AND dbObject.ObjectType = ?"),
                        {BoundText(modelId), objectType});
}

// Names are blanked after the sorting, so such a row keeps the place its original name gave it,
// and its description stays beside it.
void kOxbelQueries::ModelObjectRows(std::vector<QStringList> &rows, int objectType, QStringList &names,
                                    QStringList &descriptions) const
{
  NamedRows(rows, names, descriptions);
  // A name that only repeats the type's name says nothing: the row stays.
  for (QString &n : names)
    if (NamedLikeType(n, objectType))
      n.clear();
}

bool kOxbelQueries::GetModelObjectsOfType(const QString &modelId, int objectType, QStringList &names,
                                          QStringList &descriptions)
{
  ClearAll(names, descriptions);
  Part part = ModelObjectsPart(modelId, objectType);
  if (!Read({&part}))
    return false;
  ModelObjectRows(part.rows, objectType, names, descriptions);
  return true;
}

// One row comes per occurrence, so an activity drawn twice appears twice. The lane test needs its
// own statement first, since it decides how the positions are compared.
bool kOxbelQueries::GetFlowActivities(const QString &modelId, QStringList &names, QStringList &descriptions)
{
  ClearAll(names, descriptions);
  const bool horizontal = HasOccurrenceOfType(modelId, kHorizontalLane);
  // Each activity tagged with its description's place among those read.
  std::vector<Placed> activities;
  QStringList read;
  if (!ForEachRow(Select() +
                      QStringLiteral("dbObject.Name, dbObject.Description, dbObject.Identifier,"
                                     " dbObjectOcc.PositionX, dbObjectOcc.PositionY") +
                      ObjectSources() + QStringLiteral(" WHERE dbModel.ModelID = ?") + kOccurrenceJoin +
                      QStringLiteral(" AND dbObject.ObjectType IN (") + kActivityCodes + QLatin1Char(')'),
                  {BoundText(modelId)}, [&](Cells &c) {
                    // The tag is the index the description gets in read on the next statement, so
                    // the two must stay in this order. Sorting moves the activity, and the tag
                    // still leads to its text.
                    activities.push_back({c.Text(0), c.Text(2), c.NumberAt(3), c.NumberAt(4), int(read.size())});
                    read << c.Text(1);
                  }))
    return false;
  RowOrder().SortPlaced(activities.begin(), activities.end(), horizontal);
  for (const Placed &a : activities) {
    names << Clean(a.name);
    descriptions << Clean(read.at(a.tag), true);
  }
  return true;
}

// Makes the lane test itself. Load already has that answer from its merged reading and calls
// DetailedActivities directly.
bool kOxbelQueries::GetDetailedActivities(const QString &modelId, QStringList &names, QStringList &steps)
{
  return DetailedActivities(modelId, HasOccurrenceOfType(modelId, kHorizontalLane), names, steps);
}

// Gives one entry per owner occurrence: its name, and the names of its detail model's activities
// as one text. It reads owners and details in one pass, counts the owners of each detail model,
// brings its activities together, then sorts, thins out and joins them. The two lists are filled
// at the very end, so a failed query leaves them empty.
bool kOxbelQueries::DetailedActivities(const QString &modelId, bool horizontal, QStringList &names,
                                       QStringList &steps)
{
  ClearAll(names, steps);
  // Every row is kept, however many: the detail models' activities and
  // their lane test are read for all rows together, by one statement that
  // joins them to the owners, entering by the models' index ("+ 0" keeps
  // the planners off the type indexes, which would walk every lane or
  // activity of the repository; on MariaDB the join plan holds it).
  const QString owners = QStringLiteral(" WHERE dbModel.ModelID = ?") + kOccurrenceJoin +
                         QStringLiteral(" AND dbObject.ObjectType IN (") + kActivityCodes +
                         QStringLiteral(") AND dbObject.ModelIDChild IS NOT NULL");
  // The detail models by id, each with its owner occurrences, its lane
  // test, and where its activities lie once ordered.
  struct Detail {
    int owners = 0;
    bool horizontal = false;
    size_t start = 0, count = 0;
  };
  std::vector<Detail> details;
  QHash<QString, int> detailOf;
  // Gives an index and not a pointer, because details may move in memory as it grows.
  const auto detailIndex = [&](const QString &id) {
    const auto it = detailOf.constFind(id);
    if (it != detailOf.cend())
      return it.value();
    detailOf.insert(id, int(details.size()));
    details.emplace_back();
    return int(details.size()) - 1;
  };
  // The owners' rows (kind 4) and, by the same statement, their detail
  // models' rows, whose kind comes from the server: 1 for a horizontal
  // lane, 2 for an activity, 3 for both.
  constexpr int kOwnerRow = 4;
  std::vector<Placed> outer;  // tagged with their detail models
  std::vector<QString> outerIds;
  // The owners read before the first detail row, tagged then: the detail
  // rows mostly come in the owners' order, one model together.
  size_t tagged = 0;
  std::vector<Placed> activities;  // tagged with their detail models, as read
  QString lastId;
  int last = -1;
  size_t owner = 0;
  const QString lane = QString::number(kHorizontalLane);
  // The left join on Detail keeps a lane occurrence whose object row is not found, so it can still
  // set the direction. The owner condition stands in both arms, hence the model's id is bound
  // twice.
  if (!ForEachRow(Select() + QString::number(kOwnerRow) +
                      QStringLiteral(", dbObject.Name, dbObject.Identifier, dbObjectOcc.PositionX,"
                                     " dbObjectOcc.PositionY, dbObject.ModelIDChild") +
                      ObjectSources() + owners + QStringLiteral(" UNION ALL ") + Select() +
                      QStringLiteral("CASE WHEN DetailOcc.ObjectOccType + 0 = ") + lane +
                      QStringLiteral(" THEN 1 ELSE 0 END + CASE WHEN Detail.ObjectType + 0 IN (") + kActivityCodes +
                      QStringLiteral(") THEN 2 ELSE 0 END, Detail.Name, Detail.Identifier, DetailOcc.PositionX,"
                                     " DetailOcc.PositionY, DetailOcc.ModelID") +
                      ObjectSources() + QStringLiteral(", ") +
                      plan_.Table(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"),
                                  QStringLiteral("DetailOcc")) +
                      QStringLiteral(" LEFT JOIN ") +
                      plan_.Table(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), QStringLiteral("Detail")) +
                      QStringLiteral(" ON Detail.ObjectID = DetailOcc.ObjectID") +
                      owners +
                      QStringLiteral(" AND DetailOcc.ModelID = dbObject.ModelIDChild AND (DetailOcc.ObjectOccType + 0 = ") +
                      lane + QStringLiteral(" OR Detail.ObjectType + 0 IN (") + kActivityCodes + QStringLiteral("))"),
                  {BoundText(modelId), BoundText(modelId)}, [&](Cells &c) {
                    // The owner kind, 4, shares no bit with 1 and 2, so no detail row, whose kind
                    // is 1 to 3, can be taken for an owner.
                    const int kind = int(c.NumberAt(0));
                    if (kind == kOwnerRow) {
                      outerIds.push_back(c.Text(5));
                      outer.push_back({c.Text(1), c.Text(2), c.NumberAt(3), c.NumberAt(4)});
                      return;
                    }
                    // A union promises no order between its arms. Owners that arrive after this
                    // point are tagged once the reading is over, and detail rows met before the
                    // first owner go through the lookup.
                    if (tagged == 0 && !outer.empty()) {
                      detailOf.reserve(qsizetype(outer.size()));
                      activities.reserve(outer.size() * 4);
                      for (; tagged < outer.size(); ++tagged)
                        outer[tagged].tag = detailIndex(outerIds[tagged]);
                    }
                    QString id = c.Text(5);
                    if (last < 0 || id != lastId) {
                      // Most often the next owner's model, else the lookup.
                      last = -1;
                      // Tries the next two owners before the hash. With owners A, B and C, finding
                      // A sets owner to 1, so a row of B matches at once; if B has no rows, C is
                      // the second try.
                      for (size_t g = owner; g < std::min(owner + 2, tagged) && last < 0; ++g)
                        if (outerIds[g] == id) {
                          last = outer[g].tag;
                          owner = g + 1;
                        }
                      if (last < 0)
                        last = detailIndex(id);
                      lastId = std::move(id);
                    }
                    // Taken only after the lookup above, which may add a detail model and so move
                    // the others.
                    Detail &d = details[size_t(last)];
                    // Bits, not cases: a row of kind 3 both sets the direction and counts as an
                    // activity.
                    if (kind & 1)
                      d.horizontal = true;
                    if (kind & 2) {
                      ++d.count;
                      activities.push_back({c.Text(1), c.Text(2), c.NumberAt(3), c.NumberAt(4), last});
                    }
                  }))
    return false;
  if (outer.empty())
    return true;
  // Done after the reading, when the number of owner rows is final; the thinning below depends on
  // the exact count.
  for (size_t i = 0; i < outer.size(); ++i) {
    if (i >= tagged)
      outer[i].tag = detailIndex(outerIds[i]);
    ++details[size_t(outer[i].tag)].owners;
  }
  // Each detail model's activities together, in the order read, then in
  // the model's own order.
  size_t next = 0;
  // Running sums give each detail model its stretch of the ordered array: counts of 2, 0 and 3
  // give starts of 0, 2 and 2.
  for (Detail &d : details) {
    d.start = next;
    next += d.count;
  }
  std::vector<Placed> ordered(activities.size());
  {
    // Holds the next free place of each detail model. It is a copy, because start is needed
    // unchanged for the sorting below.
    std::vector<size_t> at(details.size());
    for (size_t i = 0; i < details.size(); ++i)
      at[i] = details[i].start;
    for (Placed &a : activities)
      ordered[at[size_t(a.tag)]++] = std::move(a);
  }
  const RowOrder order;
  // A detail model under several owner occurrences comes once per owner,
  // so each of its rows as many times in a row, sorted: one is taken.
  std::vector<QString> stepText(details.size());
  const QString between = QStringLiteral("\r\n\r\n");
  for (size_t i = 0; i < details.size(); ++i) {
    const Detail &d = details[i];
    if (d.count == 0)
      continue;  // a detail model without activities
    const auto first = ordered.begin() + qsizetype(d.start);
    order.SortPlaced(first, first + qsizetype(d.count), d.horizontal);
    // With two owners, activities A and B are read as A, A, B, B; count is 4 and the step 2, so
    // places 0 and 2 are taken. Two separate activities alike in all sorted fields give four equal
    // rows and still come out twice. The minimum of 1 keeps the loop moving should no owner row
    // have been counted.
    const size_t every = size_t(std::max(1, d.owners));
    QVarLengthArray<QString, 8> parts;
    qsizetype size = 0;
    for (size_t a = 0; a < d.count; a += every) {
      parts.append(Clean(ordered[d.start + a].name));
      size += parts.back().size() + between.size();
    }
    // Built once per detail model, then handed to each of its owners.
    QString &text = stepText[i];
    text.reserve(size);
    for (qsizetype k = 0; k < parts.size(); ++k) {
      if (k > 0)
        text += between;
      text += parts[k];
    }
  }
  order.SortPlaced(outer.begin(), outer.end(), horizontal);
  for (const Placed &p : outer) {
    const Detail &d = details[size_t(p.tag)];
    // An owner whose detail model holds no activities is left out of both lists, which keeps them
    // parallel.
    if (d.count == 0)
      continue;
    names << Clean(p.name);
    steps << stepText[size_t(p.tag)];
  }
  return true;
}

// TimerRows relies on this column order: type, name, then the three free texts.
kOxbelQueries::Part kOxbelQueries::TimerEventsPart(const QString &modelId) const
{
  return {Select() +
              QStringLiteral("dbObject.ObjectType, dbObject.Name, dbObject.FreeText01, dbObject.FreeText02,"
                             " dbObject.FreeText03") +
              ObjectSources() + QStringLiteral(" WHERE dbModel.ModelID = ?") + kOccurrenceJoin +
              QStringLiteral(" AND dbObject.ObjectType IN (162,172,182)"),
          {BoundText(modelId)}, 5};
}

void kOxbelQueries::TimerRows(std::vector<QStringList> &rows, QStringList &texts, QStringList &freeTexts2,
                              QStringList &freeTexts3) const
{
  ClearAll(texts, freeTexts2, freeTexts3);
  // The free texts weigh most, then the type as a number, then the name.
  RowOrder().Sort(rows, {{2}, {3}, {4}, {0, By::Number}, {1}});
  for (const QStringList &r : rows) {
    const QString name = Clean(r.at(1));
    const QString first = Clean(r.at(2));
    // The name is added only when it says more than the type: a first free text "Daily" and a name
    // "Closing" give "Daily [Closing]", while a name that repeats the type's leaves "Daily".
    texts << (NamedLikeType(name, r.at(0).toInt()) ? first : first + QStringLiteral(" [") + name + u']');
    freeTexts2 << Clean(r.at(3));
    freeTexts3 << Clean(r.at(4), true);
  }
}

bool kOxbelQueries::GetTimerEvents(const QString &modelId, QStringList &texts, QStringList &freeTexts2,
                                   QStringList &freeTexts3)
{
  ClearAll(texts, freeTexts2, freeTexts3);
  Part part = TimerEventsPart(modelId);
  if (!Read({&part}))
    return false;
  TimerRows(part.rows, texts, freeTexts2, freeTexts3);
  return true;
}

QString kOxbelQueries::AllocationIdsSql(bool distinct) const
{
  return Select(distinct) + QStringLiteral("dbObject.ModelIDAlloc") + ObjectSources() +
         QStringLiteral(" WHERE dbModel.ModelID = ?") + kOccurrenceJoin +
         QStringLiteral(" AND dbObject.ModelIDAlloc IS NOT NULL");
}

// Ids come as often as occurrences name them; the scope below uses the distinct form instead.
bool kOxbelQueries::GetAllocationModelIds(const QString &modelId, QStringList &ids)
{
  ids.clear();
  std::vector<QStringList> rows;
  if (!Rows(AllocationIdsSql(false), {BoundText(modelId)}, rows))
    return false;
  for (const QStringList &r : rows)
    ids << r.at(0);
  return true;
}

// Remembers the allocation models of one model at a time. An empty result is kept as well, so a
// model without allocations is not asked for again. The SQL leaves out rows without an id, and the
// first column must hold it.
void kOxbelQueries::KeepScope(const QString &modelId, const std::vector<QStringList> &rows)
{
  QStringList ids;
  for (const QStringList &r : rows)
    ids << r.at(0);
  ids.removeDuplicates();
  scopeModel_ = modelId;
  scopeIds_ = ids;
  scopeRead_ = true;
}

// Gives false, with scope and values untouched, when there are no allocation models or their ids
// could not be read. Otherwise two ids give " WHERE dbModel.ModelID IN (?,?)" and two values;
// callers add their own values afterwards, since their question marks come later in the statement.
bool kOxbelQueries::AllocationScope(const QString &modelId, QString &scope, QVariantList &values)
{
  // Read once for the seven lists of one manual, not once per list; many
  // objects of the model name one allocation model, which comes once.
  if (!scopeRead_ || scopeModel_ != modelId) {
    std::vector<QStringList> rows;
    if (!Rows(AllocationIdsSql(true), {BoundText(modelId)}, rows))
      return false;
    KeepScope(modelId, rows);
  }
  // An empty list must stop here: IN () without an element is not valid SQL.
  if (scopeIds_.isEmpty())
    return false;
  QStringList marks;
  for (const QString &id : std::as_const(scopeIds_)) {
    marks << QStringLiteral("?");
    values << BoundText(id);
  }
  scope = QStringLiteral(" WHERE dbModel.ModelID IN (") + marks.join(u',') + u')';
  return true;
}

// DISTINCT covers the selected columns, so an object shown in several allocation models comes
// once. With links, rows that differ in a single link stay apart.
bool kOxbelQueries::AllocatedObjectsPart(const QString &modelId, int objectType, bool links, Part &part)
{
  QString scope;
  QVariantList values;
  if (!AllocationScope(modelId, scope, values))
    return false;
  values << objectType;
  part = {Select(true) +
              (links ? QStringLiteral("dbObject.Name, dbObject.Description, dbObject.Link1, dbObject.Link2,"
                                      " dbObject.Link3")
                     : QStringLiteral("dbObject.Name, dbObject.Description")) +
              ObjectSources() + scope + kOccurrenceJoin + QStringLiteral(" AND dbObject.ObjectType = ?"),
          values, links ? 5 : 2};
  return true;
}

// links is null or points to three lists, and has to agree with the Part: with it the rows need
// five columns, without it two. Sorting by all of them leaves ties only between equal rows.
void kOxbelQueries::AllocatedRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions,
                                  QStringList *const *links)
{
  std::vector<SortKey> keys;
  for (int i = 0; i < (links ? 5 : 2); ++i)
    keys.push_back({i});
  RowOrder().Sort(rows, keys);
  for (const QStringList &r : rows) {
    names << Clean(r.at(0));
    descriptions << Clean(r.at(1), true);
    if (links)
      for (int i = 0; i < 3; ++i)
        *links[i] << Clean(r.at(2 + i));
  }
}

bool kOxbelQueries::GetAllocatedObjects(const QString &modelId, int objectType, QStringList &names,
                                        QStringList &descriptions)
{
  ClearAll(names, descriptions);
  Part part;
  // Having no allocation models is a valid answer: true, with empty lists.
  if (!AllocatedObjectsPart(modelId, objectType, false, part))
    return true;
  if (!Read({&part}))
    return false;
  AllocatedRows(part.rows, names, descriptions, nullptr);
  return true;
}

bool kOxbelQueries::GetAllocatedObjectsWithLinks(const QString &modelId, int objectType, QStringList &names,
                                                 QStringList &descriptions, QStringList &links1,
                                                 QStringList &links2, QStringList &links3)
{
  ClearAll(names, descriptions, links1, links2, links3);
  Part part;
  if (!AllocatedObjectsPart(modelId, objectType, true, part))
    return true;
  if (!Read({&part}))
    return false;
  // The order here must follow Link1 to Link3 in the SQL, because AllocatedRows fills the lists by
  // position.
  QStringList *links[3] = {&links1, &links2, &links3};
  AllocatedRows(part.rows, names, descriptions, links);
  return true;
}

// destinyFirst chooses which end of the connector comes first. The aliases give both forms the
// same four columns, so ConnectionRows need not know which one was asked for.
bool kOxbelQueries::AllocatedConnectionsPart(const QString &modelId, int connectorType, bool destinyFirst,
                                             Part &part)
{
  QString scope;
  QVariantList values;
  if (!AllocationScope(modelId, scope, values))
    return false;
  values << connectorType;
  // Named apart, so that the rows can be read among other lists'.
  const QString columns =
      destinyFirst ? QStringLiteral("Destiny.Name AS FirstName, Destiny.Description AS FirstDescription,"
                                    " Origin.Name AS SecondName, Origin.Description AS SecondDescription")
                   : QStringLiteral("Origin.Name AS FirstName, Origin.Description AS FirstDescription,"
                                    " Destiny.Name AS SecondName, Destiny.Description AS SecondDescription");
  part = {Select(true) + columns + ConnectorSources() + scope + kConnectorJoin +
              QStringLiteral(" AND dbConnector.ConnectorType = ? AND dbConnector.ObjectIDOrigin = Origin.ObjectID"
                             " AND dbConnector.ObjectIDDestiny = Destiny.ObjectID"),
          values, 4};
  return true;
}

void kOxbelQueries::ConnectionRows(std::vector<QStringList> &rows, QStringList &firstNames,
                                   QStringList &firstDescriptions, QStringList &secondNames,
                                   QStringList &secondDescriptions)
{
  // Both names are compared before the descriptions, so the connections of one first name are
  // listed by their second name.
  RowOrder().Sort(rows, {{0}, {2}, {1}, {3}});
  for (const QStringList &r : rows) {
    firstNames << Clean(r.at(0));
    firstDescriptions << Clean(r.at(1), true);
    secondNames << Clean(r.at(2));
    secondDescriptions << Clean(r.at(3), true);
  }
}

bool kOxbelQueries::GetAllocatedConnections(const QString &modelId, int connectorType, QStringList &firstNames,
                                            QStringList &firstDescriptions, QStringList &secondNames,
                                            QStringList &secondDescriptions, bool destinyFirst)
{
  ClearAll(firstNames, firstDescriptions, secondNames, secondDescriptions);
  Part part;
  if (!AllocatedConnectionsPart(modelId, connectorType, destinyFirst, part))
    return true;
  if (!Read({&part}))
    return false;
  ConnectionRows(part.rows, firstNames, firstDescriptions, secondNames, secondDescriptions);
  return true;
}

// For inputs the connector runs from an input or output object to an activity, for outputs the
// other way round. The selected side is the end that is not the activity. The type codes are
// pasted in, so the allocation ids are the only bound values.
bool kOxbelQueries::InputsOutputsPart(const QString &modelId, bool outputs, Part &part)
{
  QString scope;
  QVariantList values;
  if (!AllocationScope(modelId, scope, values))
    return false;
  const QString side = outputs ? QStringLiteral("Destiny") : QStringLiteral("Origin");
  const QString originCodes = outputs ? kActivityCodes : kInputOutputCodes;
  const QString destinyCodes = outputs ? kInputOutputCodes : kActivityCodes;
  part = {Select(true) + side + QStringLiteral(".ObjectType, ") + side + QStringLiteral(".Name, ") + side +
              QStringLiteral(".Description") + ConnectorSources() + scope + kConnectorJoin +
              QStringLiteral(" AND dbConnector.ObjectIDOrigin = Origin.ObjectID AND Origin.ObjectType IN (") +
              originCodes +
              QStringLiteral(") AND dbConnector.ObjectIDDestiny = Destiny.ObjectID AND Destiny.ObjectType IN (") +
              destinyCodes + u')',
          values, 3};
  return true;
}

// Unlike ModelObjectRows, which blanks such a name, this drops the whole row when the name is
// empty or repeats its type's name. The test comes before the first append, which keeps the three
// lists parallel.
void kOxbelQueries::InputOutputRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions,
                                    QStringList &typeNames) const
{
  RowOrder().Sort(rows, {{1}, {2}, {0, By::Number}});
  for (const QStringList &r : rows) {
    const int type = r.at(0).toInt();
    const QString name = Clean(r.at(1));
    if (NamedLikeType(name, type))
      continue;
    names << name;
    descriptions << Clean(r.at(2), true);
    typeNames << Clean(methodology_ ? methodology_->GetObjectTypeName(std::uint8_t(type), false) : QString());
  }
}

bool kOxbelQueries::GetActivityInputsOutputs(const QString &modelId, QStringList &names, QStringList &descriptions,
                                             QStringList &typeNames, bool outputs)
{
  ClearAll(names, descriptions, typeNames);
  Part part;
  if (!InputsOutputsPart(modelId, outputs, part))
    return true;
  if (!Read({&part}))
    return false;
  InputOutputRows(part.rows, names, descriptions, typeNames);
  return true;
}

// The free texts are read and dropped here, but they still take part in DISTINCT: two targets that
// differ in a free text alone both appear.
bool kOxbelQueries::GetOwnerTargets(const QString &modelId, int objectType, QStringList &names,
                                    QStringList &descriptions)
{
  QStringList f1, f2, f3;
  return GetOwnerTargetsWithFreeTexts(modelId, objectType, names, descriptions, f1, f2, f3);
}

// The owner is the object that has this model as its child. Its targets are sought among the
// connectors drawn in the parent model that start at that owner. After ReadHead both ids usually
// come from memory. False means that one of them could not be read, and part is then untouched.
bool kOxbelQueries::OwnerTargetsPart(const QString &modelId, int objectType, Part &part)
{
  QString parent, owner;
  if (!GetParentModelId(modelId, parent) || !GetOwnerObjectId(modelId, owner))
    return false;
  // On MariaDB from the owner's few connectors to their occurrences, not
  // from every connector drawn in the parent model.
  part = {Select(true) +
              QStringLiteral("dbObject.Name, dbObject.Description, dbObject.FreeText01, dbObject.FreeText02,"
                             " dbObject.FreeText03 FROM ") +
              plan_.Tables(QStringLiteral("dbModel, dbConnectorOcc, dbConnector, dbObject"),
                           {{"dbModel", "ModelID"},
                            {"dbConnector", "ObjectIDOrigin"},
                            {"dbConnectorOcc", "ConnectorID"},
                            {"dbObject", "ObjectID"}}) +
              QStringLiteral(" WHERE dbModel.ModelID = ?") + kConnectorJoin +
              QStringLiteral(" AND dbConnector.ObjectIDOrigin = ? AND dbConnector.ObjectIDDestiny = dbObject.ObjectID"
                             " AND dbObject.ObjectType = ?"),
          {BoundText(parent), BoundText(owner), objectType}, 5};
  return true;
}

void kOxbelQueries::TargetRows(std::vector<QStringList> &rows, QStringList &names, QStringList &descriptions,
                               QStringList &freeTexts1, QStringList &freeTexts2, QStringList &freeTexts3)
{
  RowOrder().Sort(rows, {{0}, {1}, {2}, {3}, {4}});
  for (const QStringList &r : rows) {
    names << Clean(r.at(0));
    descriptions << Clean(r.at(1), true);
    freeTexts1 << Clean(r.at(2));
    freeTexts2 << Clean(r.at(3));
    freeTexts3 << Clean(r.at(4));
  }
}

bool kOxbelQueries::GetOwnerTargetsWithFreeTexts(const QString &modelId, int objectType, QStringList &names,
                                                 QStringList &descriptions, QStringList &freeTexts1,
                                                 QStringList &freeTexts2, QStringList &freeTexts3)
{
  ClearAll(names, descriptions, freeTexts1, freeTexts2, freeTexts3);
  Part part;
  if (!OwnerTargetsPart(modelId, objectType, part) || !Read({&part}))
    return false;
  TargetRows(part.rows, names, descriptions, freeTexts1, freeTexts2, freeTexts3);
  return true;
}

// Reads by the owner's id when it is known, else finds the owner and its texts in one statement
// and remembers the id. A failed query and a model without an owner look alike to the caller: ten
// times "Não se aplica".
QStringList kOxbelQueries::LoadControlTexts(const QString &modelId)
{
  const QString columns = ControlTextColumns(QString());
  std::vector<QStringList> rows;
  int first = 0;
  if (owners_.contains(modelId)) {
    if (!Rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM dbObject WHERE ObjectID = ?"),
              {BoundText(owners_.value(modelId))}, rows) ||
        rows.empty())
      return ControlTextsFrom(nullptr, 0);
  } else {
    // The owner found with its texts: the first by id, as GetOwnerObjectId finds it.
    if (!Rows(QStringLiteral("SELECT ObjectID, ") + columns +
                  QStringLiteral(" FROM dbObject WHERE ModelIDChild = ? ORDER BY ObjectID"),
              {BoundText(modelId)}, rows) ||
        rows.empty())
      return ControlTextsFrom(nullptr, 0);
    owners_.insert(modelId, rows.front().at(0));
    // The owner's id takes column 0 in this form, so the texts start one further on.
    first = 1;
  }
  return ControlTextsFrom(&rows.front(), first);
}

// When parent, grandparent and owner are all found and allocation models exist, ForEachRow runs
// four times: for the head, the model's own lists, the allocation models' lists and the detailed
// activities. A group that fails leaves its lists empty, and the others are still read; no error
// is returned, so the caller has to check the connection itself.
kOxbelManualData kOxbelQueries::Load(const QString &modelId)
{
  kOxbelManualData d;
  d.ModelID = modelId;
  // Has to come first: the ids and names below are then answered from memory instead of by single
  // queries.
  const bool head = ReadHead(modelId, d.ControlTexts);
  QString parent, grandparent;
  GetParentModelId(modelId, parent);
  GetParentModelId(parent, grandparent);
  GetModelName(modelId, d.ModelName);
  GetModelName(parent, d.ParentName);
  GetModelName(grandparent, d.GrandparentName);
  d.ModelCode = TfrmExportManualOxbel::GetModelCode(d.ModelName);
  if (!head)
    d.ControlTexts = LoadControlTexts(modelId);
  // Take the columns the manual does not show. They are not read afterwards, so it does no harm
  // that some of the methods append to them without clearing.
  QStringList unused1, unused2, unused3;

  // The model's own lists, its allocation models and the owner's targets,
  // read together.
  Part lanes = LaneUnitsPart(modelId), links = LinkEventsPart(modelId), timers = TimerEventsPart(modelId),
       rules = ModelObjectsPart(modelId, 176), horizontal = OccurrencePart(modelId, kHorizontalLane),
       allocations{AllocationIdsSql(true), {BoundText(modelId)}, 1}, objectives, indicators;
  std::vector<Part *> own = {&lanes, &links, &timers, &rules, &horizontal, &allocations};
  // Both target lists join the merged statement or neither does. A Part that was not filled has no
  // SQL and would break the whole statement.
  const bool targets = OwnerTargetsPart(modelId, 12, objectives) && OwnerTargetsPart(modelId, 111, indicators);
  if (targets)
    own.insert(own.end(), {&objectives, &indicators});
  const bool ownRead = Read(own);
  if (ownRead) {
    // Must precede the allocation Parts below: AllocationScope then finds the ids here and needs
    // no statement of its own.
    KeepScope(modelId, allocations.rows);
    NamedRows(lanes.rows, d.LaneUnits, unused1);
    NamedRows(links.rows, d.LinkEvents, unused1);
    if (targets) {
      TargetRows(objectives.rows, d.Objectives.Names, d.Objectives.Descriptions, unused1, unused2, unused3);
      TargetRows(indicators.rows, d.IndicatorNames, unused1, d.IndicatorFreeText1, d.IndicatorFreeText2,
                 d.IndicatorFreeText3);
    }
    TimerRows(timers.rows, d.TimerTexts, d.TimerFreeText2, d.TimerFreeText3);
  }

  // The allocation models' lists, read together.
  Part inputs, outputs, approvals, legislation, systems, documents, concepts;
  // All seven share one scope, so without allocation models the first call gives false, the rest
  // are skipped and these lists stay empty.
  const bool allocated = InputsOutputsPart(modelId, false, inputs) && InputsOutputsPart(modelId, true, outputs) &&
                         AllocatedConnectionsPart(modelId, 232, true, approvals) &&
                         AllocatedObjectsPart(modelId, 50, false, legislation) &&
                         AllocatedObjectsPart(modelId, 30, false, systems) &&
                         AllocatedObjectsPart(modelId, 52, true, documents) &&
                         AllocatedObjectsPart(modelId, 56, false, concepts);
  if (allocated && Read({&inputs, &outputs, &approvals, &legislation, &systems, &documents, &concepts})) {
    InputOutputRows(inputs.rows, d.InputNames, unused1, d.InputTypeNames);
    InputOutputRows(outputs.rows, d.OutputNames, unused1, d.OutputTypeNames);
    ConnectionRows(approvals.rows, d.ApprovalNames, unused1, d.ApprovalOriginNames, d.ApprovalOriginDescriptions);
    AllocatedRows(legislation.rows, d.Legislation.Names, d.Legislation.Descriptions, nullptr);
    AllocatedRows(systems.rows, d.Systems.Names, d.Systems.Descriptions, nullptr);
    QStringList *documentLinks[3] = {&d.DocumentLink1, &d.DocumentLink2, &d.DocumentLink3};
    AllocatedRows(documents.rows, d.DocumentNames, unused1, documentLinks);
    AllocatedRows(concepts.rows, d.Concepts.Names, d.Concepts.Descriptions, nullptr);
  }
  if (ownRead)
    ModelObjectRows(rules.rows, 176, d.InternalRules.Names, d.InternalRules.Descriptions);
  // Reuses the lane test from the merged reading. If that reading failed, the owners are ordered
  // from top to bottom, and the activities are still read by their own statement.
  DetailedActivities(modelId, ownRead && !horizontal.rows.empty(), d.ActivityNames, d.ActivitySteps);
  return d;
}

kOxbelManualData LoadOxbelManualData(kOxbelQueries &q, const QString &modelId)
{
  return q.Load(modelId);
}
