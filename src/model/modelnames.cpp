#include "modelnames.h"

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

QString StripNameNumber(const QString &name, bool secondMark)
{
  const qsizetype first = name.indexOf(QStringLiteral(" #"));
  if (first < 0)
    return name;
  if (!secondMark)
    return name.left(first);
  const qsizetype second = name.indexOf(QStringLiteral(" #"), first + 2);
  return second < 0 ? name : name.left(second);
}

namespace {

QString Numbered(const QString &base, int counter)
{
  return base + QStringLiteral(" #") + (counter < 10 ? QStringLiteral("0") : QString()) + QString::number(counter);
}

}  // namespace

bool MakeObjectNameUnique(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                          QString &name, comTObj &object, bool ask)
{
  try {
    name = StrTrim(name);
    if (StrNormalizeBlanks(object.cDefaultName) == StrNormalizeBlanks(name))
      return true;
    if (!methodology.GetObjectTypeNameUniqueness(object.cObjectType))
      return true;
    QString base = StripNameNumber(name, ask);
    const QString sql =
        QStringLiteral("SELECT Name, ObjectID FROM dbObject WHERE ObjectID <> ? AND ObjectType = ? AND GroupID IN "
                       "(SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)");
    if (!SqlOpenQuery(query, sql, {object.cObjectID, int(object.cObjectType), projectId})) {
      name = base;
      return true;
    }
    struct Row {
      QString name, id, key;
    };
    std::vector<Row> rows;
    QSet<QString> keys;
    for (; !query.Eof(); query.Next()) {
      Row r{query.Field(0).toString(), query.Field(1).toString(), QString()};
      r.key = StrMakeCompareKey(r.name);
      keys.insert(r.key);
      rows.push_back(std::move(r));
    }
    query.Close();
    QString candidate = base;
    const QString key = StrMakeCompareKey(candidate);
    // The rows are scanned afresh after every clash: the first clash decides
    // the spelling, later ones only move the counter on.
    const auto first = std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.key == key; });
    if (first != rows.end()) {
      const bool noDetail = object.cChildModelID.isEmpty() || object.cChildModelID == UnsetText;
      if (ask && noDetail) {
        const int answer = MsgAskYesNoCancel(QString::fromUtf8(
            " CONFIRMAÇÃO DO SISTEMA \r\n \r\n O sistema detectou que já existe \r\n \r\n objeto utilizando o nome "
            "digitado. \r\n \r\n Criar nova ocorrência do objeto existente ? "));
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
      base = first->name;
      int counter = 1;
      candidate = Numbered(base, counter);
      while (keys.contains(StrMakeCompareKey(candidate)))
        candidate = Numbered(base, ++counter);
    }
    name = candidate;
    return true;
  } catch (...) {
    return false;
  }
}

QString MakeObjectHint(const kClassMethodology &methodology, const QString &description, std::uint8_t objectType)
{
  if (objectType == 80 || objectType == 81)
    return methodology.GetObjectTypeName(objectType, false).replace(QLatin1Char('\r'), QLatin1Char(' '));
  if (description.isEmpty())
    return QString();
  QString hint = description;
  hint.replace(QLatin1Char('\r'), QLatin1Char(' '));
  if (hint.size() > 1000)
    hint = hint.left(1000) + QStringLiteral("...");
  return hint;
}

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
    if (keep && std::find(free.begin(), free.end(), int(object.cNamePosition)) != free.end())
      return true;
    object.FSetcNamePosition(free.front());
    const bool saved = SaveObjectNamePosition(query, object.cObjectID, object.cNamePosition);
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
  for (comTObj *o : window.Objects())
    any = MoveNameAwayFromConnectors(window, query, *o, false) || any;
  // A moved caption marks the window; none moved leaves earlier changes marked.
  window.Modified = window.Modified || any;
  window.viewport()->update();
  return true;
}
