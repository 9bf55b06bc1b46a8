/*
 * Builds the SQL for searching object occurrences within a project, group, model or list of
 * models, then tests, sorts and stores the rows in memory. SetScope and SetFilters leave the state
 * that BuildSearchSql and BuildTypeListSql turn into statements, with every id bound as a value.
 * While a result is read, ReadCurrentRow copies the query's row, MatchesText compares it with the
 * search key and WriteResultRow puts it in the grid and records its ids under the same row number.
 * The filters must stay unchanged between building the search statement and reading its rows,
 * because the description setting decides how many columns there are.
 */
#include "kclasseditfind.h"

#include <QCollator>
#include <QHash>
#include <QLineEdit>
#include <algorithm>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kfindresultmodel.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

namespace {

// Joins n markers with commas, so 3 gives "?, ?, ?". Zero gives an empty text, which would leave
// "IN ()" in the statement; SetScope prevents that by accepting a model list only when it has a
// first id.
QString Placeholders(qsizetype n)
{
  QString s;
  s.reserve(n * 3);
  for (qsizetype i = 0; i < n; ++i)
    s += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  return s;
}

}  // namespace

bool kClassEditFind::Attach(kAdoQuery *query, QLineEdit *filterText, kFindResultModel *grid)
{
  query_ = query;
  filterText_ = filterText;
  grid_ = grid;
  return true;
}

bool kClassEditFind::InitResultGrid()
{
  // The grid may be missing, and then there is nothing to set up. Otherwise clearing from row 1
  // empties every data row, as row 0 is the header.
  if (!grid_)
    return false;
  return ClearResultRows(1);
}

bool kClassEditFind::ClearResultRows(int firstRow)
{
  if (!grid_)
    return false;
  grid_->ClearFrom(firstRow);
  return true;
}

bool kClassEditFind::SetScope(int kind, const QString &id)
{
  // An empty id is passed on as an empty list, so the other overload ends with no scope instead of
  // a scope that searches for a blank id.
  return SetScope(kind, id.isEmpty() ? QStringList() : QStringList{id});
}

bool kClassEditFind::SetScope(int kind, const QStringList &ids)
{
  // All four holders are cleared first, so an id from an earlier scope cannot remain beside the
  // new one.
  projectId_.clear();
  groupId_.clear();
  modelId_.clear();
  modelIdList_.clear();
  const bool known = kind >= ScopeProject && kind <= ScopeModelList;
  // Only the first id is tested for being empty; the others in a model list are taken as they
  // come.
  const bool given = !ids.isEmpty() && !ids.first().isEmpty();
  scopeKind_ = known && given ? kind : ScopeNone;
  if (scopeKind_ == ScopeProject)
    projectId_ = ids.first();
  else if (scopeKind_ == ScopeGroup)
    groupId_ = ids.first();
  else if (scopeKind_ == ScopeModel)
    modelId_ = ids.first();
  else if (scopeKind_ == ScopeModelList)
    modelIdList_ = ids;
  // The result says whether the kind is valid, not whether a scope was set: SetScope(1, "")
  // returns true although scopeKind_ is then ScopeNone and both statement builders return false.
  return known;
}

bool kClassEditFind::SetFilters(int textPosition, int objectType, int status)
{
  // Without a text box the search text is empty, which turns the text filter off and leaves the
  // other filters working.
  return SetFilters(filterText_ ? filterText_->text() : QString(), textPosition, objectType, status);
}

bool kClassEditFind::SetFilters(const QString &typed, int textPosition, int objectType, int status)
{
  const QString text = typed.trimmed();
  searchKey_ = text.isEmpty() ? QString() : StrMakeSearchKey(text);
  // The switch depends on the finished key, not on the typed text, so blanks alone, or a text that
  // yields an empty key, filter nothing.
  textFilterOn_ = !searchKey_.isEmpty();
  textPosition_ = textPosition;
  objectType_ = objectType;
  status_ = status;
  matchDescription_ = textPosition == TextInDescription;
  return true;
}

// Gives the FROM list, the WHERE condition and the bound values for the current scope. The values
// must follow the order of the "?" markers, and the scope's markers are the only ones. Callers
// rule out ScopeNone first: with it, "first" stays empty and the condition would begin with "
// AND".
void kClassEditFind::ScopeTables(bool forTypeList, QString &tables, QString &condition, QVariantList &values) const
{
  values.clear();
  QString first;
  switch (scopeKind_) {
    // The project case leaves "first" empty because its condition is written out in full below,
    // with a different place for the marker in each of the two statements.
    case ScopeProject:
      values << projectId_;
      break;
    case ScopeGroup:
      values << groupId_;
      first = QStringLiteral("MDL.GroupID = ?");
      break;
    case ScopeModel:
      values << modelId_;
      first = QStringLiteral("MDL.ModelID = ?");
      break;
    case ScopeModelList:
      for (const QString &id : modelIdList_)
        values << id;
      first = QStringLiteral("MDL.ModelID IN (") + Placeholders(modelIdList_.size()) + QLatin1Char(')');
      break;
    default: break;
  }
  if (!forTypeList) {
    if (scopeKind_ == ScopeProject) {
      tables = QStringLiteral("dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL, dbGroup GRP");
      condition = QStringLiteral("GRP.DatabaseID = ?") + QStringLiteral(" AND GRP.GroupID = OBJ.GroupID") +
                  QStringLiteral(" AND OBJ.ObjectType = TYP.ObjectType") +
                  QStringLiteral(" AND OBJ.ObjectID = OCC.ObjectID") + QStringLiteral(" AND OCC.ModelID = MDL.ModelID");
    } else if (scopeKind_ == ScopeGroup) {
      tables = QStringLiteral("dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL ");
      condition = first + QStringLiteral(" AND MDL.ModelID = OCC.ModelID ") +
                  QStringLiteral(" AND OCC.ObjectID = OBJ.ObjectID ") + QStringLiteral(" AND OBJ.ObjectType = TYP.ObjectType");
    } else {
      tables = QStringLiteral("dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL ");
      condition = first + QStringLiteral(" AND MDL.ModelID = OCC.ModelID") +
                  QStringLiteral(" AND OCC.ObjectID = OBJ.ObjectID") + QStringLiteral(" AND OBJ.ObjectType = TYP.ObjectType");
    }
  } else if (scopeKind_ == ScopeProject) {
    // The project's type list reads objects through their group without joining occurrences, so a
    // type is listed even if its objects are placed in no model. The other scopes can reach
    // objects only through the occurrences in their models.
    tables = QStringLiteral("dbObject OBJ, dbObjectType TYP");
    condition = QStringLiteral("OBJ.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)") +
                QStringLiteral(" AND OBJ.ObjectType = TYP.ObjectType");
  } else {
    tables = QStringLiteral("dbObject OBJ, dbObjectOcc OCC, dbObjectType TYP, dbModel MDL");
    condition = first + QStringLiteral(" AND MDL.ModelID = OCC.ModelID") +
                QStringLiteral(" AND OCC.ObjectID = OBJ.ObjectID") + QStringLiteral(" AND OBJ.ObjectType = TYP.ObjectType");
  }
}

bool kClassEditFind::BuildSearchSql(int sortColumn, bool ascending, kFindStatement &statement) const
{
  statement = {};
  if (scopeKind_ < ScopeProject || scopeKind_ > ScopeModelList)
    return false;
  QString tables, condition;
  QVariantList values;
  ScopeTables(false, tables, condition, values);
  // ReadCurrentRow reads these columns by position. The optional description goes last, as column
  // 5, so that columns 0 to 4 keep their places with or without it.
  QString sql = QStringLiteral("SELECT OBJ.Name, TYP.Description, MDL.Name, OCC.ModelID, OCC.ObjectOccID ");
  if (matchDescription_)
    sql += QStringLiteral(", OBJ.Description ");
  sql += QStringLiteral(" FROM ") + tables + QStringLiteral(" WHERE ") + condition;
  // Status and type are whole numbers from the lists, never typed text.
  if (status_ > 0)
    sql += QStringLiteral(" AND OBJ.Status = ") + QString::number(status_);
  // Zero means any type here, while for the status above any value below 1 means no restriction.
  if (objectType_ != 0)
    sql += QStringLiteral(" AND OBJ.ObjectType = ") + QString::number(objectType_);
  // The direction applies to the chosen column only; the other two always ascend, as in
  // SortFindRows. A sort column other than 2 or 3 sorts by name.
  const QString direction = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
  if (sortColumn == 2)
    sql += QStringLiteral(" ORDER BY TYP.Description ") + direction + QStringLiteral(", OBJ.Name ASC, MDL.Name ASC");
  else if (sortColumn == 3)
    sql += QStringLiteral(" ORDER BY MDL.Name ") + direction + QStringLiteral(", OBJ.Name ASC, TYP.Description ASC");
  else
    sql += QStringLiteral(" ORDER BY OBJ.Name ") + direction + QStringLiteral(", TYP.Description ASC, MDL.Name ASC");
  statement.Sql = sql;
  statement.Values = values;
  return true;
}

bool kClassEditFind::BuildTypeListSql(kFindStatement &statement, bool withModelIds) const
{
  statement = {};
  if (scopeKind_ < ScopeProject || scopeKind_ > ScopeModelList)
    return false;
  QString tables, condition;
  QVariantList values;
  ScopeTables(true, tables, condition, values);
  QString select = QStringLiteral("SELECT DISTINCT OBJ.ObjectType, TYP.Description");
  if (withModelIds) {
    // DISTINCT now works on type and model together, so a type that occurs in three models comes
    // back as three rows, and the reader has to merge them after filtering the models.
    select += QStringLiteral(", OCC.ModelID");
    // Only the project's table list lacks the occurrences. Adding them for the other scopes as
    // well would declare the alias OCC twice.
    if (scopeKind_ == ScopeProject) {
      tables += QStringLiteral(", dbObjectOcc OCC");
      condition += QStringLiteral(" AND OCC.ObjectID = OBJ.ObjectID");
    }
  }
  statement.Sql = select + QStringLiteral(" FROM ") + tables + QStringLiteral(" WHERE ") + condition +
                  QStringLiteral(" ORDER BY TYP.Description ASC");
  statement.Values = values;
  return true;
}

bool kClassEditFind::ReadCurrentRow()
{
  // Reads the row the query stands on without moving it, so the caller advances the query itself.
  // At the end, row_ keeps its earlier contents.
  if (!query_ || query_->Eof())
    return false;
  row_.Name = query_->Field(0).toString();
  row_.Type = query_->Field(1).toString();
  row_.ModelName = query_->Field(2).toString();
  row_.ModelId = query_->Field(3).toString();
  row_.OccurrenceId = query_->Field(4).toString();
  // The text filter looks at MatchText alone, which spares MatchesText from knowing whether the
  // name or the description is being searched.
  row_.MatchText = matchDescription_ ? query_->Field(5).toString() : row_.Name;
  return true;
}

bool FindKeyMatches(const QString &rowKey, const QString &searchKey, int textPosition)
{
  if (searchKey.isEmpty())
    return true;
  if (textPosition == kClassEditFind::TextBegins)
    return rowKey.startsWith(searchKey);
  if (textPosition == kClassEditFind::TextEnds)
    return rowKey.endsWith(searchKey);
  // TextContains and TextInDescription both end here: a description is searched anywhere in its
  // text. For example, the key "DER" is found in "ORDER" here and by TextEnds, but not by
  // TextBegins.
  return rowKey.contains(searchKey);
}

bool kClassEditFind::MatchesText() const
{
  if (!textFilterOn_)
    return true;
  // The row's text goes through the same key function as the typed text in SetFilters; comparing a
  // raw text with a key would miss matches.
  return FindKeyMatches(StrMakeSearchKey(row_.MatchText), searchKey_, textPosition_);
}

bool kClassEditFind::WriteResultRow(int row)
{
  if (!grid_ || row < 1)
    return false;
  grid_->SetCells(row, {StrFormatGroupedFloat(row, 7, 0), QStringLiteral("  ") + StrNormalizeBlanks(row_.Name),
                        QStringLiteral("  ") + StrNormalizeBlanks(row_.Type),
                        QStringLiteral("  ") + StrNormalizeBlanks(row_.ModelName)});
  // Both tables grow together and are indexed directly by grid row, leaving entry 0 unused:
  // writing row 5 into empty tables makes them 6 long. They do not shrink when a lower row is
  // written later.
  if (size_t(row) >= modelIds_.size()) {
    modelIds_.resize(size_t(row) + 1);
    occurrenceIds_.resize(size_t(row) + 1);
  }
  modelIds_[size_t(row)] = row_.ModelId;
  occurrenceIds_[size_t(row)] = row_.OccurrenceId;
  return true;
}

QString kClassEditFind::ModelIdAt(int row) const
{
  // The header row, negative rows and rows beyond the table give an empty id, so a click on an
  // unfilled row can be asked about without a check beforehand.
  return row >= 1 && size_t(row) < modelIds_.size() ? modelIds_[size_t(row)] : QString();
}

QString kClassEditFind::OccurrenceIdAt(int row) const
{
  return row >= 1 && size_t(row) < occurrenceIds_.size() ? occurrenceIds_[size_t(row)] : QString();
}

// Replaces each distinct text by its position in collation order, then sorts the rows by three
// integers. This way the costly collation key is made once per text, not at every comparison.
void SortFindRows(std::vector<kFindRow> &rows, int sortColumn, bool ascending, const QLocale &locale)
{
  if (rows.size() < 2)
    return;
  QCollator collator(locale);
  // One sort key per distinct text: types and models repeat a lot.
  QHash<QString, int> rank;
  {
    QStringList texts;
    for (const kFindRow &r : rows)
      for (const QString *t : {&r.Name, &r.Type, &r.ModelName})
        if (!rank.contains(*t)) {
          // The zero only marks the text as seen; the real rank is set after sorting.
          rank.insert(*t, 0);
          texts << *t;
        }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &t : texts)
      keys.push_back(collator.sortKey(t));
    std::vector<int> order(size_t(texts.size()));
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const int c = keys[size_t(a)].compare(keys[size_t(b)]);
      // Different texts that the collator treats as equal are ordered by plain comparison, so the
      // order does not depend on how the rows arrived.
      return c != 0 ? c < 0 : texts[a] < texts[b];
    });
    for (size_t i = 0; i < order.size(); ++i)
      rank[texts[order[i]]] = int(i);
  }
  struct Keyed {
    int k[3];
    size_t at;
  };
  std::vector<Keyed> keyed(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const kFindRow &r = rows[i];
    const int name = rank.value(r.Name), type = rank.value(r.Type), model = rank.value(r.ModelName);
    if (sortColumn == 2)
      keyed[i] = {{type, name, model}, i};
    else if (sortColumn == 3)
      keyed[i] = {{model, name, type}, i};
    else
      keyed[i] = {{name, type, model}, i};
    // Negating the first rank reverses that column alone. With ranks a = 0 and b = 1, descending
    // compares 0 and -1 and puts b first. Ranks are never negative before this, so the negation
    // cannot overflow.
    if (!ascending)
      keyed[i].k[0] = -keyed[i].k[0];
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
    if (a.k[0] != b.k[0])
      return a.k[0] < b.k[0];
    if (a.k[1] != b.k[1])
      return a.k[1] < b.k[1];
    return a.k[2] < b.k[2];
  });
  std::vector<kFindRow> sorted;
  sorted.reserve(rows.size());
  // Each original position occurs once in "keyed", so no row is moved from twice.
  for (const Keyed &k : keyed)
    sorted.push_back(std::move(rows[k.at]));
  rows.swap(sorted);
}

std::vector<std::uint8_t> SortObjectTypeList(const QList<QPair<int, QString>> &codesAndDescriptions,
                                             const QLocale &locale)
{
  static const QString separator = QStringLiteral("00Xklasf#34fzf00");
  QStringList entries;
  entries.reserve(codesAndDescriptions.size());
  // Packs the code into the sorted text: code 42 is appended as "0000042". The zero padding makes
  // equal descriptions fall into numeric order, where plain digits would put 10 before 9.
  for (const auto &[code, description] : codesAndDescriptions)
    entries << StrMakeSearchKey(description) + separator + QStringLiteral("%1").arg(code, 7, 10, QLatin1Char('0'));
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
  std::vector<std::uint8_t> codes;
  codes.reserve(size_t(entries.size()));
  // The code is cut out after the last separator, so a description containing the same characters
  // does no harm. Codes must lie between 0 and 255 to survive the conversion to a byte.
  for (const QString &e : entries)
    codes.push_back(std::uint8_t(e.mid(e.lastIndexOf(separator) + separator.size()).toInt()));
  return codes;
}

bool ReadListedModelIds(kAdoQuery &query, const kFindModelFilter &filter, QSet<QString> &listed)
{
  // Cleared before the query runs, so a failed read leaves an empty set and not the models of an
  // earlier call.
  listed.clear();
  if (!SqlOpenQuery(query, QStringLiteral("SELECT MDL.ModelID, MDL.GroupID, GRP.DatabaseID FROM dbModel MDL, dbGroup GRP "
                                          "WHERE MDL.GroupID = GRP.GroupID")))
    return false;
  for (; !query.Eof(); query.Next()) {
    const QString model = query.Field(0).toString();
    if (filter.IsModelListed(query.Field(2).toString(), query.Field(1).toString(), model))
      listed.insert(model);
  }
  return true;
}
