/*
 * Finds names that no other object of the same type in the project uses, builds hover texts and
 * picks caption sides. MakeObjectNameUnique queries the project's rows on each call, while
 * kObjectNameBook keeps them per type and depends on Written or Forget to stay in step with the
 * database. Both go through NeedsUniqueName for the early exits and ChooseUniqueName for the
 * numbering. Names clash when their StrMakeCompareKey keys are equal, whatever their spelling.
 */
#include "modelnames.h"

#include <algorithm>
#include <QSet>
#include <QStringList>

#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kzorv_methodology_docks.h"
#include "kzorv_methodology_types.h"
#include "zodov_constants.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

// "Order #01 #02" becomes "Order" without the flag and "Order #01" with it. With the flag, a name
// holding a single mark is returned whole.
QString StripNameNumber(const QString &name, bool secondMark)
{
  const qsizetype first = name.indexOf(QStringLiteral(" #"));
  if (first < 0)
    return name;
  if (!secondMark)
    return name.left(first);
  // Starting two characters on skips the first mark, which would otherwise be found again.
  const qsizetype second = name.indexOf(QStringLiteral(" #"), first + 2);
  return second < 0 ? name : name.left(second);
}

namespace {

// Pads to at least two digits: 7 gives " #07", 12 gives " #12" and 100 gives " #100".
QString Numbered(const QString &base, int counter)
{
  return base + QStringLiteral(" #") + (counter < 10 ? QStringLiteral("0") : QString()) + QString::number(counter);
}

}  // namespace

namespace {

// The callers depend on the column order, Name as field 0 and ObjectID as field 1, and pass the
// excluded id, the type and the project in that order.
const QString &ProjectNamesSql()
{
  static const QString sql = QStringLiteral(
      "SELECT Name, ObjectID FROM dbObject WHERE ObjectID <> ? AND ObjectType = ? AND GroupID IN "
      "(SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)");
  return sql;
}

// The name checks that come before any row is read; false when the name
// needs none.
bool NeedsUniqueName(const kClassMethodology &methodology, QString &name, const comTObj &object)
{
  // The caller's name is trimmed even when no check follows.
  name = StrTrim(name);
  // A name that still equals the object's default is exempt, so several objects may share it.
  if (StrNormalizeBlanks(object.cDefaultName) == StrNormalizeBlanks(name))
    return false;
  return methodology.GetObjectTypeNameUniqueness(object.cObjectType);
}

// firstClash: the first other row (in read order) whose key is the given one;
// taken: whether another row has the key. The first clash decides the
// spelling, later ones only move the counter on.
template <typename FirstClash, typename Taken>
bool ChooseUniqueName(QString base, QString &name, comTObj &object, bool ask, FirstClash firstClash, Taken taken)
{
  QString candidate = base;
  if (const kObjectNameRow *first = firstClash(StrMakeCompareKey(candidate))) {
    // Reuse is offered only to an object without a child model; one that has a child model goes
    // straight to numbering.
    const bool noDetail = object.cChildModelID.isEmpty() || object.cChildModelID == UnsetText;
    if (ask && noDetail) {
      const int answer = MsgAskYesNoCancel(QString::fromUtf8(
          " CONFIRMAÇÃO DO SISTEMA \r\n \r\n O sistema detectou que já existe \r\n \r\n objeto utilizando o nome "
          "digitado. \r\n \r\n Criar nova ocorrência do objeto existente ? "));
      // The object takes over the existing row's id as well as its spelling, so it becomes another
      // occurrence of that object.
      if (answer == 0) {
        name = first->name;
        object.cObjectID = first->id;
        return true;
      }
      if (answer == 2) {
        name = object.cDefaultName;
        return false;
      }
    }
    // Numbering continues from the stored spelling, not the typed one. If "Order" and "Order #01"
    // are taken, the loop stops at "Order #02".
    base = first->name;
    int counter = 1;
    candidate = Numbered(base, counter);
    while (taken(StrMakeCompareKey(candidate)))
      candidate = Numbered(base, ++counter);
  }
  name = candidate;
  return true;
}

}  // namespace

bool MakeObjectNameUnique(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                          QString &name, comTObj &object, bool ask)
{
  try {
    if (!NeedsUniqueName(methodology, name, object))
      return true;
    // When the user can be asked, the first number counts as part of the name, so "Order #01" is
    // looked up as typed and can match that very object.
    const QString base = StripNameNumber(name, ask);
    // If the rows cannot be opened, the stripped name is taken unchecked and the result is still
    // true.
    if (!SqlOpenQuery(query, ProjectNamesSql(), {object.cObjectID, int(object.cObjectType), projectId})) {
      name = base;
      return true;
    }
    // The vector keeps the read order that decides the first clash; the set answers the repeated
    // lookups of the numbering loop.
    std::vector<kObjectNameRow> rows;
    QSet<QString> keys;
    for (; !query.Eof(); query.Next()) {
      kObjectNameRow r{query.Field(0).toString(), query.Field(1).toString(), QString()};
      r.key = StrMakeCompareKey(r.name);
      keys.insert(r.key);
      rows.push_back(std::move(r));
    }
    // Closed before the choice, which may wait for the user's answer.
    query.Close();
    return ChooseUniqueName(
        base, name, object, ask,
        [&](const QString &key) -> const kObjectNameRow * {
          const auto it = std::find_if(rows.begin(), rows.end(), [&](const kObjectNameRow &r) { return r.key == key; });
          return it == rows.end() ? nullptr : &*it;
        },
        [&](const QString &key) { return keys.contains(key); });
  } catch (...) {
    return false;
  }
}

// The query and the methodology are kept by reference, so both must outlive the book.
kObjectNameBook::kObjectNameBook(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId)
    : query_(query), methodology_(methodology), projectId_(projectId)
{
}

kObjectNameBook::Type *kObjectNameBook::Read(std::uint8_t objectType)
{
  const auto found = types_.find(objectType);
  if (found != types_.end())
    return &found->second;
  // The same statement, so the rows come in the same order; the excluded id
  // (empty, not NULL) matches no row, and the object being named is left
  // out when the rows are used.
  if (!SqlOpenQuery(query_, ProjectNamesSql(), {QStringLiteral(""), int(objectType), projectId_}))
    return nullptr;
  // The entry is made only after the query has opened, so a failed read is tried again next time.
  // Pointers to it stay valid while other types are added, because std::map does not move its
  // elements.
  Type &t = types_[objectType];
  for (; !query_.Eof(); query_.Next())
    Put(t, query_.Field(1).toString(), query_.Field(0).toString());
  query_.Close();
  // The project's groups are kept so that Written can tell whether a row belongs to this project.
  if (SqlOpenQuery(query_, QStringLiteral("SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?"), {projectId_})) {
    for (; !query_.Eof(); query_.Next())
      groups_.insert(query_.Field(0).toString());
    query_.Close();
  }
  return &t;
}

// Adds a row, or renames the one with this id in place so that it keeps its position in read
// order.
void kObjectNameBook::Put(Type &t, const QString &id, const QString &name)
{
  const QString key = StrMakeCompareKey(name);
  const auto at = t.byId.constFind(id);
  if (at == t.byId.constEnd()) {
    const int index = int(t.rows.size());
    t.rows.push_back({name, id, key});
    t.byId.insert(id, index);
    t.byKey[key].push_back(index);
    return;
  }
  kObjectNameRow &row = t.rows[std::size_t(*at)];
  if (row.key != key) {
    // This reference must not be used once the key is removed or another one is added, since QHash
    // may move its values.
    std::vector<int> &old = t.byKey[row.key];
    old.erase(std::find(old.begin(), old.end(), *at));
    if (old.empty())
      t.byKey.remove(row.key);
    std::vector<int> &now = t.byKey[key];
    // Inserted at its sorted place, because FirstOther takes the lowest index as the first clash.
    now.insert(std::lower_bound(now.begin(), now.end(), *at), *at);
  }
  row.name = name;
  row.key = key;
}

// The cached rows include the object being named, so its own id is skipped; otherwise an unchanged
// name would clash with itself.
const kObjectNameRow *kObjectNameBook::FirstOther(const Type &t, const QString &key, const QString &ownId) const
{
  const auto it = t.byKey.constFind(key);
  if (it == t.byKey.constEnd())
    return nullptr;
  for (int index : *it)
    if (t.rows[std::size_t(index)].id != ownId)
      return &t.rows[std::size_t(index)];
  return nullptr;
}

bool kObjectNameBook::MakeUnique(QString &name, comTObj &object)
{
  try {
    if (!NeedsUniqueName(methodology_, name, object))
      return true;
    // With numbers kept, a clash on "Order #02" is numbered further, as "Order #02 #01".
    const QString base = keepNumbers_ ? name : StripNameNumber(name, false);
    const Type *t = Read(object.cObjectType);
    if (!t) {
      name = base;
      return true;
    }
    const QString own = object.cObjectID;
    return ChooseUniqueName(
        base, name, object, false, [&](const QString &key) { return FirstOther(*t, key, own); },
        [&](const QString &key) { return FirstOther(*t, key, own) != nullptr; });
  } catch (...) {
    return false;
  }
}

// Call it once the object carries its final id and name, since both are read from it here.
void kObjectNameBook::Written(const comTObj &object, const QString &groupId)
{
  const auto found = types_.find(object.cObjectType);
  // A type not read yet is read with this row when first needed.
  if (found == types_.end() || !groups_.contains(groupId))
    return;
  Put(found->second, object.cObjectID, object.cName);
}

void kObjectNameBook::Forget()
{
  types_.clear();
  groups_.clear();
}

QString MakeObjectHint(const kClassMethodology &methodology, const QString &description, std::uint8_t objectType)
{
  if (objectType == 80 || objectType == 81)
    return methodology.GetObjectTypeName(objectType, false).replace(QLatin1Char('\r'), QLatin1Char(' '));
  if (description.isEmpty())
    return QString();
  QString hint = description;
  hint.replace(QLatin1Char('\r'), QLatin1Char(' '));
  // The dots come on top of the limit, so a cut hint has 1003 characters.
  if (hint.size() > 1000)
    hint = hint.left(1000) + QStringLiteral("...");
  return hint;
}

// True only when exactly one row was updated.
bool SaveObjectNamePosition(kAdoQuery &query, const QString &objectId, int position)
{
  return SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("NamePosition"), position}},
                       {QStringLiteral("ObjectID = ?"), {objectId}}) == 1;
}

bool MoveNameAwayFromConnectors(TfrmModel &window, kAdoQuery &query, comTObj &object, bool keep)
{
  try {
    if (!NotationIsEventOrGatewayType(object.cObjectType))
      return false;
    bool top = false, bottom = false, left = false, right = false;
    for (const auto &c : window.ConnectorList()) {
      int side = 1;
      if (c->cOrigin() == &object)
        side = NotationDockSide(c->cOriginDock);
      else if (c->cDestiny() == &object)
        side = NotationDockSide(c->cDestinyDock);
      if (side == 4)
        bottom = true;
      else if (side == 5)
        left = true;
      else if (side == 6)
        right = true;
      else
        top = true;
    }
    // The order of these checks is the order of preference, as the first entry is the one used.
    std::vector<int> free;
    if (!bottom)
      free.push_back(eBottom);
    if (!top)
      free.push_back(eTop);
    if (!left)
      free.push_back(eLeft);
    if (!right)
      free.push_back(eRight);
    if (free.empty())
      return true;
    // With keep, a caption already on a free side stays there, even if a preferred side is free
    // too.
    if (keep && std::find(free.begin(), free.end(), int(object.cNamePosition)) != free.end())
      return true;
    object.FSetcNamePosition(free.front());
    const bool saved = SaveObjectNamePosition(query, object.cObjectID, object.cNamePosition);
    // A failed save does not clear a change recorded earlier.
    object.cPositionChanged = object.cPositionChanged || saved;
    return true;
  } catch (...) {
    return false;
  }
}

bool MoveNamesAwayFromConnectors(TfrmModel &window, kAdoQuery &query)
{
  if (!NotationIsFlowModelType(window.ModelType))
    return false;
  bool any = false;
  // The call stands left of the || so that it runs for each object; the other way round, the first
  // true would skip the rest.
  for (comTObj *o : window.Objects())
    any = MoveNameAwayFromConnectors(window, query, *o, false) || any;
  // A moved caption marks the window; none moved leaves earlier changes marked.
  window.Modified = window.Modified || any;
  window.viewport()->update();
  return true;
}
