#include "kvarnflow.h"

#include <QCollator>

#include <algorithm>

#include "adorowreader.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kzorv_functions.h"

namespace {

bool InRange(int t, int a, int b) { return t >= a && t <= b; }

bool IsProcessKind(int t) { return t == 5 || t == 7 || t == 10 || t == 14; }
bool IsOperatorKind(int t) { return t == 15 || InRange(t, 90, 92) || InRange(t, 150, 156); }
bool IsEventKind(int t)
{
  return t == 13 || t == 237 || InRange(t, 160, 168) || InRange(t, 170, 189) || InRange(t, 205, 216);
}
// Flow objects, for counting connections: activities and the three kinds.
bool IsFlowObject(int t)
{
  return t == 11 || t == 16 || t == 17 || InRange(t, 130, 135) || InRange(t, 190, 197) || InRange(t, 231, 236) ||
         IsProcessKind(t) || IsOperatorKind(t) || IsEventKind(t);
}

// A text column of the current row, as Field(i).toString() gives it.
QString TextOf(const kAdoRowReader &r, int i)
{
  QString text;
  if (!r.TextAt(i, text))
    text = r.Field(i).toString();
  return text;
}

const QString kOccColumns = QStringLiteral(
    "SELECT dbObjectOcc.ObjectOccID, dbObject.Name, dbObject.Description, dbObject.ObjectType,"
    " dbObjectType.Description"
    " FROM dbObjectOcc INNER JOIN dbObject ON dbObjectOcc.ObjectID = dbObject.ObjectID"
    " LEFT JOIN dbObjectType ON dbObject.ObjectType = dbObjectType.ObjectType");

}  // namespace

kKvarnFlowGraph::kKvarnFlowGraph(kAdoQuery &query, const kKvarnTexts &texts, const QCollator &collator)
    : query_(query), texts_(texts), collator_(collator)
{
}

bool kKvarnFlowGraph::ReadOccurrences(const QString &sql, const QVariantList &values)
{
  ++statements_;
  // One forward pass, each row read where it lies.
  kAdoRowReader r(query_.Connection());
  if (!r.Open(sql, values))
    return false;
  while (r.Next()) {
    const QString id = TextOf(r, 0);
    const auto found = occs_.constFind(id);
    if (found != occs_.cend() && found->exists)
      continue;  // a type with two description rows: the first one
    Occ o;
    o.exists = true;
    o.name = TextOf(r, 1);
    o.description = TextOf(r, 2);
    o.type = r.Field(3).toInt();
    o.typeName = TextOf(r, 4);
    occs_.insert(id, o);
  }
  return r.LastError().isEmpty();
}

bool kKvarnFlowGraph::LoadModel(const QString &modelId)
{
  if (!ReadOccurrences(kOccColumns + QStringLiteral(" WHERE dbObjectOcc.ModelID = ?"), {kdbrows::BoundText(modelId)}))
    return false;
  // Every connector occurrence with an end at an occurrence of the model:
  // those drawn in the model, read through the model and kept when an end
  // is one of its occurrences, then those drawn elsewhere (seldom any),
  // read through the ends.
  ++statements_;
  {
    kAdoRowReader r(query_.Connection());
    if (!r.Open(QStringLiteral("SELECT ConnectorOccID, ObjectOccIDOrigin, ObjectOccIDDestiny FROM dbConnectorOcc"
                               " WHERE ModelID = ?"),
                {kdbrows::BoundText(modelId)}))
      return false;
    QString id, origin, destiny;
    while (r.Next()) {
      r.TextAt(1, origin);
      r.TextAt(2, destiny);
      if (!occs_.contains(origin) && !occs_.contains(destiny))
        continue;
      r.TextAt(0, id);
      AddEdge(id, origin, destiny);
    }
    if (!r.LastError().isEmpty())
      return false;
  }
  ++statements_;
  const QString elsewhere = QStringLiteral(
      "SELECT dbConnectorOcc.ConnectorOccID, dbConnectorOcc.ObjectOccIDOrigin, dbConnectorOcc.ObjectOccIDDestiny"
      " FROM dbObjectOcc, dbConnectorOcc WHERE dbObjectOcc.ModelID = ? AND dbConnectorOcc.%1 = dbObjectOcc.ObjectOccID"
      " AND (dbConnectorOcc.ModelID <> ? OR dbConnectorOcc.ModelID IS NULL)");
  kAdoRowReader r(query_.Connection());
  const QVariant model = kdbrows::BoundText(modelId);
  if (!r.Open(elsewhere.arg(QStringLiteral("ObjectOccIDOrigin")) + QStringLiteral(" UNION ALL ") +
                  elsewhere.arg(QStringLiteral("ObjectOccIDDestiny")),
              {model, model, model, model}))
    return false;
  while (r.Next())
    AddEdge(r.Field(0).toString(), r.Field(1).toString(), r.Field(2).toString());
  if (!r.LastError().isEmpty())
    return false;
  // Every connector occurrence touching an occurrence of the model is known now.
  for (Occ &o : occs_)
    o.edgesRead = true;
  return true;
}

void kKvarnFlowGraph::AddEdge(const QString &id, const QString &origin, const QString &destiny)
{
  const qsizetype known = edgeIds_.size();
  edgeIds_.insert(id);
  if (edgeIds_.size() == known)
    return;
  const int index = int(edges_.size());
  edges_.push_back({id, origin, destiny});
  out_[origin].push_back(index);
  in_[destiny].push_back(index);
}

const kKvarnFlowGraph::Occ &kKvarnFlowGraph::Cleaned(Occ &o)
{
  if (!o.cleaned) {
    o.cleaned = true;
    o.cleanName = CleanText(o.name, true, false);
    o.cleanDescription = CleanText(o.description, true, true);
    o.cleanTypeName = CleanText(o.typeName, true, false);
  }
  return o;
}

kKvarnFlowGraph::Occ &kKvarnFlowGraph::Info(const QString &occId)
{
  auto it = occs_.find(occId);
  if (it != occs_.end())
    return *it;
  if (!ReadOccurrences(kOccColumns + QStringLiteral(" WHERE dbObjectOcc.ObjectOccID = ?"),
                       {kdbrows::BoundText(occId)}) ||
      !occs_.contains(occId))
    occs_.insert(occId, Occ());  // not there: never a neighbour
  return occs_[occId];
}

void kKvarnFlowGraph::EnsureEdges(const QString &occId)
{
  if (const auto o = occs_.constFind(occId); o != occs_.cend() && o->edgesRead)
    return;
  if (edgesRead_.contains(occId))
    return;
  edgesRead_.insert(occId);
  ++statements_;
  if (!SqlOpenQuery(query_,
                    QStringLiteral("SELECT ConnectorOccID, ObjectOccIDOrigin, ObjectOccIDDestiny FROM dbConnectorOcc"
                                   " WHERE ObjectOccIDOrigin = ? OR ObjectOccIDDestiny = ? ORDER BY ConnectorOccID"),
                    {kdbrows::BoundText(occId), kdbrows::BoundText(occId)}))
    return;
  for (; !query_.Eof(); query_.Next())
    AddEdge(query_.Field(0).toString(), query_.Field(1).toString(), query_.Field(2).toString());
  query_.Close();
}

bool kKvarnFlowGraph::CountFlowConnections(const QString &occId, int &outgoing, int &incoming)
{
  outgoing = incoming = 0;
  EnsureEdges(occId);
  // Info may read rows and grow the occurrences, never the edges: the
  // lists are walked where they lie.
  static const std::vector<int> none;
  const auto outs = out_.constFind(occId), ins = in_.constFind(occId);
  for (int e : outs != out_.cend() ? *outs : none) {
    const Occ &o = Info(edges_[size_t(e)].destiny);
    outgoing += o.exists && IsFlowObject(o.type) ? 1 : 0;
  }
  for (int e : ins != in_.cend() ? *ins : none) {
    const Occ &o = Info(edges_[size_t(e)].origin);
    incoming += o.exists && IsFlowObject(o.type) ? 1 : 0;
  }
  return true;
}

std::vector<kKvarnFlowGraph::Neighbour> kKvarnFlowGraph::QueryNeighbours(const QString &occId, bool predecessors,
                                                                          Kind kind)
{
  EnsureEdges(occId);
  struct Row {
    Neighbour n;
    QString rawName;
    QString edgeId;
  };
  std::vector<Row> rows;
  static const std::vector<int> none;
  const auto &edges = predecessors ? in_ : out_;
  const auto found = edges.constFind(occId);
  for (int e : found != edges.cend() ? *found : none) {
    const Edge &edge = edges_[size_t(e)];
    const QString &other = predecessors ? edge.origin : edge.destiny;
    // A reference for this turn only: the next Info may grow the table.
    Occ &o = Info(other);
    if (!o.exists)
      continue;
    const bool wanted = kind == Kind::Process ? IsProcessKind(o.type)
                        : kind == Kind::Operator ? IsOperatorKind(o.type)
                                                  : IsEventKind(o.type);
    if (!wanted)
      continue;
    Cleaned(o);
    Row r;
    r.rawName = o.name;
    r.edgeId = edge.id;
    r.n.text = o.cleanName;
    r.n.description = o.cleanDescription;
    r.n.occId = other;
    r.n.type = o.type;
    rows.push_back(std::move(r));
  }
  // By name as the program locale sorts it; the same names in a fixed order.
  std::stable_sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) {
    const int c = collator_.compare(a.rawName, b.rawName);
    if (c != 0)
      return c < 0;
    const int raw = QString::compare(a.rawName, b.rawName);
    return raw != 0 ? raw < 0 : a.edgeId < b.edgeId;
  });
  for (Row &r : rows) {
    const std::uint8_t type = std::uint8_t(r.n.type);
    if (IsEventType(type) || IsProcessOrInterfaceType(type)) {
      int outgoing = 0, incoming = 0;
      if (CountFlowConnections(r.n.occId, outgoing, incoming)) {
        if (outgoing > 0 && incoming == 0) {
          r.n.text += QStringLiteral(" {") + texts_.FlowStartMark + QLatin1Char('}');
          r.n.start = true;
        } else if (outgoing == 0 && incoming > 0) {
          r.n.text += QStringLiteral(" {") + texts_.FlowEndMark + QLatin1Char('}');
          r.n.end = true;
        }
      }
    }
    if (IsProcessOrInterfaceType(type)) {
      const QString typeName = Cleaned(Info(r.n.occId)).cleanTypeName;
      if (!typeName.isEmpty())
        r.n.text = typeName + QStringLiteral(": ") + r.n.text;
    }
  }
  std::vector<Neighbour> out;
  out.reserve(rows.size());
  for (int group = 0; group < 3; ++group)
    for (const Row &r : rows)
      if ((group == 0 && r.n.start) || (group == 2 && r.n.end) || (group == 1 && !r.n.start && !r.n.end))
        out.push_back(r.n);
  return out;
}

void kKvarnFlowGraph::AddFlowNeighbours(const QString &occId, bool predecessors, std::vector<kKvarnFlowEntry> &flow)
{
  for (const Neighbour &n : QueryNeighbours(occId, predecessors, Kind::Process))
    flow.push_back({n.text, n.description});

  for (const Neighbour &op : QueryNeighbours(occId, predecessors, Kind::Operator)) {
    const std::vector<Neighbour> events = QueryNeighbours(op.occId, predecessors, Kind::Event);
    const QString typeName = Cleaned(Info(op.occId)).cleanTypeName;
    QString text;
    if (!typeName.isEmpty()) {
      text = typeName;
      int outgoing = 0, incoming = 0;
      if (CountFlowConnections(op.occId, outgoing, incoming)) {
        if (outgoing > 1 && incoming == 1)
          text += QLatin1Char(' ') + texts_.FlowSplitWord;
        else if (outgoing == 1 && incoming > 1)
          text += QLatin1Char(' ') + texts_.FlowJoinWord;
      }
    } else {
      text = op.text;
    }
    if (!events.empty()) {
      QStringList parts;
      for (const Neighbour &ev : events) {
        QString part = texts_.FlowEventWord + QLatin1Char(':') + ev.text;
        if (!ev.description.isEmpty())
          part += QLatin1Char(':') + ev.description.chopped(1);
        parts << part;
      }
      text += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    flow.push_back({text, op.description});
  }

  for (const Neighbour &n : QueryNeighbours(occId, predecessors, Kind::Event))
    flow.push_back({texts_.FlowEventWord + QStringLiteral(": ") + n.text, n.description});
}
