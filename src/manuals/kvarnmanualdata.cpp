#include "kvarnmanualdata.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include "adorowreader.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kvarnflow.h"
#include "programlocale.h"
#include "zodov_functions_text.h"

using kdbrows::BoundText;

namespace {

const QString kDash = QStringLiteral("---");
const QString kNoDate = QStringLiteral("__/__/____");

const QList<int> kDepartmentCodes = {20};
const QList<int> kSystemCodes = {30, 31};
const QList<int> kReferenceCodes = {50};

QString CodeList(const QList<int> &codes)
{
  QStringList parts;
  for (int c : codes)
    parts << QString::number(c);
  return parts.join(QStringLiteral(", "));
}

// Ordering by name as users read it: the program locale's collator, then
// the exact text, so equal-looking names keep one order on every database.
// A text column of the current row, as Field(i).toString() gives it.
QString TextOf(const kAdoRowReader &r, int i)
{
  QString text;
  if (!r.TextAt(i, text))
    text = r.Field(i).toString();
  return text;
}

struct NameOrder {
  explicit NameOrder(const QCollator &c) : collator(c) {}
  int operator()(const QString &a, const QString &b) const
  {
    const int c = collator.compare(a, b);
    return c != 0 ? c : QString::compare(a, b);
  }
  const QCollator &collator;
};

}  // namespace

kKvarnManualLoader::kKvarnManualLoader(kAdoConnection *connection, kKvarnTexts texts)
    : texts_(std::move(texts)), query_(connection), lookup_(connection)
{
}

const QCollator &kKvarnManualLoader::Collator()
{
  if (!collator_)
    collator_.emplace(ProgramLocale());
  return *collator_;
}

bool kKvarnManualLoader::Open(kAdoQuery &q, const QString &sql, const QVariantList &values)
{
  ++statements_;
  return SqlOpenQuery(q, sql, values);
}

kKvarnManualData kKvarnManualLoader::Load(const QString &modelId)
{
  statements_ = 0;
  kKvarnManualData d;
  LoadProcess(d, modelId);
  LoadParentModel(d);
  LoadMacroprocess(d);
  // The three lists ask for the same allocation model.
  Allocation allocation;
  allocation.modelId = modelId;
  allocation.found = GetAllocationModelID(modelId, allocation.allocationModelId);
  allocation_ = allocation;
  LoadDepartments(d, modelId);
  LoadSystems(d, modelId);
  LoadActivities(d, modelId);
  LoadReferenceDocuments(d, modelId);
  allocation_.reset();
  query_.Close();
  lookup_.Close();
  return d;
}

bool kKvarnManualLoader::LoadModelHeader(const QString &modelId, QString &name, QString &description, int &level,
                                         QString &parentId)
{
  if (!Open(query_,
            QStringLiteral("SELECT Name, Description, ModelLevel, ModelIDParent FROM dbModel WHERE ModelID = ?"),
            {BoundText(modelId)})) {
    name = description = kDash;
    level = -1;
    parentId.clear();
    return false;
  }
  if (query_.Eof()) {
    name = texts_.NameNotFoundText;
    description = texts_.DescriptionNotFoundText;
    level = -1;
    parentId.clear();
    return false;
  }
  name = CleanText(query_.Field(0).toString(), true, false);
  description = CleanText(query_.Field(1).toString(), true, true);
  level = query_.Field(2).toInt();
  const QString parent = query_.Field(3).toString();
  query_.Close();
  parentId.clear();
  if (level >= 2) {
    parentId = parent;
    LoadOwnerObjectText(modelId, name, description);
  }
  if (description.isEmpty())
    description = texts_.DescriptionEmptyText;
  return true;
}

bool kKvarnManualLoader::LoadOwnerObjectText(const QString &modelId, QString &name, QString &description)
{
  // The first owner row; by id, so both databases agree on which it is.
  if (!Open(query_,
            QStringLiteral("SELECT Name, Description FROM dbObject WHERE ModelIDChild = ? ORDER BY ObjectID"),
            {BoundText(modelId)})) {
    name = description = kDash;
    return false;
  }
  if (query_.Eof()) {
    name = texts_.NameNotFoundText;
    description = texts_.DescriptionNotFoundText;
    return false;
  }
  name = CleanText(query_.Field(0).toString(), true, false);
  description = CleanText(query_.Field(1).toString(), true, true);
  if (description.isEmpty())
    description = texts_.DescriptionEmptyText;
  query_.Close();
  return true;
}

bool kKvarnManualLoader::FindMacroprocessModel(const QString &modelId, QString &macroprocessId)
{
  // Climbs the parents to the nearest level-3 model. A chain of parents
  // that comes back to a model already passed has none: the climb ends
  // with no model, read as not found.
  QSet<QString> passed;
  QString id = modelId;
  bool first = true;
  for (;;) {
    if (passed.contains(id)) {
      macroprocessId.clear();
      return true;
    }
    passed.insert(id);
    if (!Open(query_, QStringLiteral("SELECT ModelLevel, ModelIDParent FROM dbModel WHERE ModelID = ?"),
              {BoundText(id)})) {
      macroprocessId.clear();
      return false;
    }
    if (query_.Eof()) {
      macroprocessId = id;
      return !first;
    }
    const int level = query_.Field(0).toInt();
    const QString parent = query_.Field(1).toString();
    query_.Close();
    if (level == 3) {
      macroprocessId = id;
      return true;
    }
    id = parent;
    first = false;
  }
}

bool kKvarnManualLoader::LoadControlInformation(kKvarnManualData &d)
{
  QString *fields[] = {&d.DocumentNumber, &d.DocumentVersion, &d.ValidFrom, &d.ValidTo, &d.ResponsibleDepartment};
  const QString defaults[] = {kDash, kDash, kNoDate, kNoDate, kDash};
  for (QString *f : fields)
    f->clear();
  const bool opened =
      Open(query_,
           QStringLiteral("SELECT FreeText05, FreeText06, FreeText07, FreeText08, FreeText09 FROM dbObject"
                          " WHERE ModelIDChild = ? ORDER BY ObjectID"),
           {BoundText(d.ProcessModelID)});
  if (opened && !query_.Eof())
    for (int i = 0; i < 5; ++i)
      *fields[i] = CleanText(query_.Field(i).toString(), true, false);
  query_.Close();
  for (int i = 0; i < 5; ++i)
    if (fields[i]->isEmpty())
      *fields[i] = defaults[i];
  return opened;
}

bool kKvarnManualLoader::LoadProcess(kKvarnManualData &d, const QString &modelId)
{
  d.ProcessModelID = modelId;
  LoadModelHeader(modelId, d.ProcessName, d.ProcessDescription, d.ProcessLevel, d.ParentModelID);
  LoadControlInformation(d);
  return true;
}

bool kKvarnManualLoader::LoadParentModel(kKvarnManualData &d)
{
  if (d.ProcessLevel > 1 && !d.ParentModelID.isEmpty()) {
    LoadModelHeader(d.ParentModelID, d.ParentName, d.ParentDescription, d.ParentLevel, d.GrandparentModelID);
    return true;
  }
  d.ParentName = d.ParentDescription = kDash;
  d.ParentLevel = -1;
  d.GrandparentModelID.clear();
  return false;
}

bool kKvarnManualLoader::LoadMacroprocess(kKvarnManualData &d)
{
  QString id;
  if (FindMacroprocessModel(d.ProcessModelID, id)) {
    d.MacroprocessModelID = id;
    int level = -1;
    QString parent;
    LoadModelHeader(id, d.MacroprocessName, d.MacroprocessDescription, level, parent);
    return true;
  }
  d.MacroprocessModelID.clear();
  d.MacroprocessName = d.MacroprocessDescription = kDash;
  return false;
}

bool kKvarnManualLoader::GetAllocationModelID(const QString &modelId, QString &allocationModelId)
{
  allocationModelId.clear();
  if (!Open(query_, QStringLiteral("SELECT ModelIDAlloc FROM dbObject WHERE ModelIDChild = ?"), {BoundText(modelId)}))
    return false;
  const bool one = query_.RecordCount() == 1;
  if (one)
    allocationModelId = query_.Field(0).toString();
  query_.Close();
  return one;
}

bool kKvarnManualLoader::LoadObjectList(const QString &modelId, const QList<int> &codes, bool onlyAllocation,
                                        QStringList &names)
{
  names.clear();
  QString alloc;
  const bool found = allocation_ && allocation_->modelId == modelId
                         ? (alloc = allocation_->allocationModelId, allocation_->found)
                         : GetAllocationModelID(modelId, alloc);
  QString where;
  QVariantList values;
  if (onlyAllocation) {
    if (!found)
      return true;
    where = QStringLiteral("dbObjectOcc.ModelID = ?");
    values << BoundText(alloc);
  } else if (alloc.isEmpty()) {
    where = QStringLiteral("dbObjectOcc.ModelID = ?");
    values << BoundText(modelId);
  } else {
    where = QStringLiteral("(dbObjectOcc.ModelID = ? OR dbObjectOcc.ModelID = ?)");
    values << BoundText(modelId) << BoundText(alloc);
  }
  if (!Open(query_,
            QStringLiteral("SELECT DISTINCT dbObject.Name, dbObject.Description FROM dbObject, dbObjectOcc WHERE ") +
                where +
                QStringLiteral(" AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (") +
                CodeList(codes) + QLatin1Char(')'),
            values))
    return false;
  struct Row {
    QString name, description;
  };
  std::vector<Row> rows;
  for (; !query_.Eof(); query_.Next())
    rows.push_back({query_.Field(0).toString(), query_.Field(1).toString()});
  query_.Close();
  const NameOrder order(Collator());
  std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
    const int c = order(a.name, b.name);
    return c != 0 ? c < 0 : a.description < b.description;
  });
  for (const Row &r : rows)
    names << CleanText(r.name, true, false);
  return true;
}

bool kKvarnManualLoader::LoadDepartments(kKvarnManualData &d, const QString &modelId)
{
  return LoadObjectList(modelId, kDepartmentCodes, true, d.DepartmentNames);
}

bool kKvarnManualLoader::LoadSystems(kKvarnManualData &d, const QString &modelId)
{
  return LoadObjectList(modelId, kSystemCodes, false, d.SystemNames);
}

bool kKvarnManualLoader::LoadReferenceDocuments(kKvarnManualData &d, const QString &modelId)
{
  return LoadObjectList(modelId, kReferenceCodes, false, d.ReferenceDocumentNames);
}

bool kKvarnManualLoader::LoadActivities(kKvarnManualData &d, const QString &modelId)
{
  d.Activities.clear();
  d.Flow.clear();
  const QCollator &collator = Collator();
  // The model's occurrences, read once for the flow, give the activities too.
  kKvarnFlowGraph graph(lookup_, texts_, collator);
  graph.LoadModel(modelId);
  statements_ += graph.StatementCount();
  if (!graph.ModelOccurrencesRead())
    return false;
  struct Row {
    int occ;
    const kKvarnFlowGraph::Occ *o;  // good until the flow reads more occurrences
  };
  std::vector<Row> rows;
  rows.reserve(graph.ModelOccurrences().size());
  for (int occ : graph.ModelOccurrences()) {
    const kKvarnFlowGraph::Occ &o = graph.At(occ);
    if (IsKvarnActivityType(o.type))
      rows.push_back({occ, &o});
  }
  // Identified activities first, by identifier as a text ("10" before "2"),
  // then by name; the others by name. The collator compares in place: most
  // comparisons end in the first characters, cheaper than whole sort keys.
  std::sort(rows.begin(), rows.end(), [&collator](const Row &x, const Row &y) {
    const kKvarnFlowGraph::Occ &a = *x.o, &b = *y.o;
    if (a.identified != b.identified)
      return a.identified;
    if (a.identified) {
      const int c = collator.compare(a.identifier, b.identifier);
      if (c != 0)
        return c < 0;
      const int raw = QString::compare(a.identifier, b.identifier);
      if (raw != 0)
        return raw < 0;
    }
    const int c = collator.compare(a.name, b.name);
    if (c != 0)
      return c < 0;
    const int raw = QString::compare(a.name, b.name);
    return raw != 0 ? raw < 0 : a.id < b.id;
  });

  // Positions and systems drawn to each activity in the model, read once.
  struct Attached {
    QString name, connectorOcc;
    bool position = false;
  };
  QHash<QString, std::vector<Attached>> attached;
  kAdoRowReader l(lookup_.Connection());
  ++statements_;
  // Only activities look their lists up, and they are objects there are:
  // the destiny's object row needs no reading.
  if (l.Open(QStringLiteral("SELECT dbConnector.ObjectIDDestiny, MyObject.ObjectType, MyObject.Name,"
                            " dbConnectorOcc.ConnectorOccID"
                            " FROM dbConnector, dbConnectorOcc, dbObject MyObject"
                            " WHERE dbConnectorOcc.ModelID = ? AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                            " AND dbConnector.ObjectIDOrigin = MyObject.ObjectID"
                            " AND MyObject.ObjectType IN (21, 30, 31)"),
             {BoundText(modelId)})) {
    while (l.Next())
      attached[TextOf(l, 0)].push_back({TextOf(l, 2), TextOf(l, 3), l.Field(1).toInt() == 21});
    const NameOrder order(collator);
    for (auto &list : attached)
      std::sort(list.begin(), list.end(), [&](const Attached &a, const Attached &b) {
        const int c = order(a.name, b.name);
        return c != 0 ? c < 0 : a.connectorOcc < b.connectorOcc;
      });
  }
  auto suffix = [&](const QString &objectId, bool positions) -> QString {
    const auto found = attached.constFind(objectId);
    if (found == attached.cend())
      return QString();
    QStringList names;
    for (const Attached &a : *found)
      if (a.position == positions)
        names << StrNormalizeBlanks(a.name);
    if (names.isEmpty())
      return QString();
    const QString joined = names.join(QStringLiteral(" / "));
    return positions ? QStringLiteral(" (") + joined + QLatin1Char(')') : QStringLiteral(" [") + joined + QLatin1Char(']');
  };

  d.Activities.reserve(rows.size());
  for (const Row &r : rows) {
    const kKvarnFlowGraph::Occ &o = *r.o;
    kKvarnActivity a;
    a.Name = CleanText(o.name, true, false);
    if (!attached.isEmpty())
      a.Name += suffix(o.objectId, true) + suffix(o.objectId, false);
    a.Description = CleanText(o.description, true, true);
    a.OccID = o.id;
    a.ObjectID = o.objectId;
    a.Identifier = o.identified ? QLatin1Char(' ') + o.identifier : QString();
    d.Activities.push_back(std::move(a));
  }

  const int before = graph.StatementCount();
  d.Flow.reserve(rows.size() * 3);
  for (size_t i = 0; i < rows.size(); ++i) {
    const kKvarnActivity &a = d.Activities[i];
    graph.AddFlowNeighbours(rows[i].occ, true, d.Flow);
    d.Flow.push_back({texts_.FlowActivityWord + a.Identifier + QStringLiteral(": ") + a.Name, a.Description});
    graph.AddFlowNeighbours(rows[i].occ, false, d.Flow);
  }
  statements_ += graph.StatementCount() - before;
  return true;
}
