#include "kvarnflow.h"

#include <QCollator>

#include <algorithm>

#include "adorowreader.h"
#include "dialectwords.h"
#include "joinplan.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kzorv_functions.h"

namespace {

// Flow objects, for counting connections: activities, processes,
// operators and events.
bool IsFlowObject(std::uint8_t t)
{
  return (t >= 231 && t <= 233) || IsActivityType(t, 1) != 0 || IsProcessOrInterfaceType(t) || IsLogicalRuleType(t) ||
         IsEventType(t);
}

// The occurrences' read of those whose column (the model's or their own
// key) is the one value bound.
QString OccurrenceRead(const kAdoQuery &query, const QString &column)
{
  const kJoinPlan plan(query);
  return QStringLiteral("SELECT ") + plan.InOrder() +
         KvarnTextColumns(query, {QStringLiteral("dbObjectOcc.ObjectOccID")}) +
         QStringLiteral(", dbObject.Name, dbObject.Description, dbObject.ObjectType, dbObjectType.Description, ") +
         KvarnTextColumns(query, {QStringLiteral("dbObject.ObjectID")}) + QStringLiteral(", dbObject.Identifier FROM ") +
         plan.Table(QStringLiteral("dbObjectOcc"), column) + QStringLiteral(" INNER JOIN ") +
         plan.Table(QStringLiteral("dbObject"), QStringLiteral("ObjectID")) +
         QStringLiteral(" ON dbObjectOcc.ObjectID = dbObject.ObjectID LEFT JOIN ") +
         plan.Table(QStringLiteral("dbObjectType"), QStringLiteral("ObjectType")) +
         QStringLiteral(" ON dbObject.ObjectType = dbObjectType.ObjectType WHERE dbObjectOcc.") + column +
         QStringLiteral(" = ?");
}

}  // namespace

QString KvarnTextColumns(const kAdoQuery &query, const QStringList &columns)
{
  if (SqlDialectOf(query) != DialectMySql)
    return columns.join(QStringLiteral(", "));
  QStringList texts;
  for (const QString &c : columns)
    texts << QStringLiteral("CONVERT(") + c + QStringLiteral(" USING utf8mb4)");
  return texts.join(QStringLiteral(", "));
}

QStringView kKvarnTextIndex::Add(QStringView text, int value)
{
  constexpr qsizetype kBlock = 32768;
  if (blocks_.empty() || text.size() > left_) {
    // A new block (also for an empty first text: it needs one to point
    // into); a text longer than a block gets one of its own.
    left_ = std::max(kBlock, text.size());
    blocks_.push_back({std::make_unique<char16_t[]>(size_t(left_)), 0});
  }
  Block &block = blocks_.back();
  char16_t *at = block.chars.get() + block.used;
  std::copy(text.utf16(), text.utf16() + text.size(), at);
  block.used += text.size();
  left_ -= text.size();
  const QStringView kept(at, text.size());
  index_.insert(kept, value);
  return kept;
}

kKvarnFlowGraph::kKvarnFlowGraph(kAdoQuery &query, const kKvarnTexts &texts, const QCollator &collator)
    : query_(query), words_(texts), collator_(collator)
{
}

int kKvarnFlowGraph::Intern(QStringView occId)
{
  const int known = index_.Value(occId);
  if (known >= 0)
    return known;
  const int occ = int(occs_.size());
  occs_.emplace_back();
  occs_.back().id = index_.Add(occId, occ);
  return occ;
}

bool kKvarnFlowGraph::ReadOccurrences(const QString &sql, const QVariantList &values, std::vector<int> *read)
{
  ++statements_;
  // One forward pass, each row read where it lies.
  kAdoRowReader r(query_.Connection());
  if (!OpenPlanned(r, sql, values))
    return false;
  while (r.Next()) {
    const int occ = Intern(r.Text(0));
    Occ &o = occs_[size_t(occ)];
    if (o.exists)
      continue;  // a type with two description rows: the first one
    o.read = o.exists = true;
    o.inModel = read != nullptr;
    // A code outside a byte is no type's: 0 is in no family.
    const int type = r.Int(3);
    o.type = type >= 0 && type <= 255 ? std::uint8_t(type) : std::uint8_t(0);
    o.texts = int(texts_.size());
    Texts &t = texts_.emplace_back();
    // Only what the manual shows of the occurrence's kind is decoded.
    if (IsFlowObject(o.type)) {
      // Cleaned while the texts are at hand; the raw name orders them.
      t.name = r.Text(1);
      t.cleanName = CleanText(t.name, true, false);
      t.description = CleanText(r.Text(2), true, true);
    }
    if (IsProcessOrInterfaceType(o.type) || IsLogicalRuleType(o.type))
      t.typeName = CleanText(r.Text(4), true, false);
    if (IsActivityType(o.type, 1) != 0) {
      t.objectId = r.Text(5);
      t.identifier = r.Text(6);
      o.identified = !r.IsNull(6);
    }
    if (read)
      read->push_back(occ);
  }
  return r.LastError().isEmpty();
}

bool kKvarnFlowGraph::LoadModel(const QString &modelId)
{
  // The edge counts and tables are built for one model, never reset.
  if (loaded_)
    return false;
  loaded_ = true;
  model_ = modelId;
  const QVariant model = kdbrows::BoundText(modelId);
  // The model's occurrences and all connector occurrences leaving and
  // reaching them, counted in the ends' indexes alone: the tables are made
  // at their size, and when the connector occurrences are those drawn
  // here, there are none elsewhere to read.
  ++statements_;
  const kJoinPlan plan(query_);
  const QString occurrenceTable = QStringLiteral("dbObjectOcc"), connectorTable = QStringLiteral("dbConnectorOcc");
  qint64 occurrences = -1, from = -1, to = -1;
  {
    const auto count = [&](const QString &end) -> QString {
      return QStringLiteral("(SELECT COUNT(*) FROM ") + plan.Table(connectorTable, end) +
             QStringLiteral(" WHERE dbConnectorOcc.") + end + QStringLiteral(" = dbObjectOcc.ObjectOccID)");
    };
    kAdoRowReader r(query_.Connection());
    // The model's occurrences walked once, both ends counted for each.
    if (OpenPlanned(r,
                    QStringLiteral("SELECT COUNT(*), SUM(") + count(QStringLiteral("ObjectOccIDOrigin")) +
                        QStringLiteral("), SUM(") + count(QStringLiteral("ObjectOccIDDestiny")) +
                        QStringLiteral(") FROM ") + plan.Table(occurrenceTable, QStringLiteral("ModelID")) +
                        QStringLiteral(" WHERE dbObjectOcc.ModelID = ?"),
                    {model})) {
      // No occurrence at all sums to NULL; MariaDB sums to a decimal.
      auto number = [&r](int i, qint64 &value) {
        bool ok = true;
        value = r.IsNull(i) ? 0 : r.Field(i).toLongLong(&ok);
        return ok;
      };
      if (!(r.Next() && number(0, occurrences) && number(1, from) && number(2, to)))
        occurrences = from = to = -1;
    }
  }
  if (occurrences > 0) {
    occs_.reserve(occs_.size() + size_t(occurrences));
    texts_.reserve(texts_.size() + size_t(occurrences));
    index_.Reserve(index_.Size() + qsizetype(occurrences));
    modelOccs_.reserve(size_t(occurrences));
  }
  modelRead_ = ReadOccurrences(OccurrenceRead(query_, QStringLiteral("ModelID")), {model}, &modelOccs_);
  if (!modelRead_)
    return false;
  // Every connector occurrence with an end at an occurrence of the model:
  // those drawn in the model, read through the model and kept when an end
  // is one of its occurrences, then those drawn elsewhere (seldom any),
  // read through the ends.
  ++statements_;
  qint64 fromHere = 0, toHere = 0;  // drawn here, leaving and reaching the model's occurrences
  {
    kAdoRowReader r(query_.Connection());
    if (!r.Open(QStringLiteral("SELECT ") +
                    KvarnTextColumns(query_, {QStringLiteral("ObjectOccIDOrigin"), QStringLiteral("ObjectOccIDDestiny")}) +
                    QStringLiteral(" FROM dbConnectorOcc WHERE ModelID = ?"),
                {model}))
      return false;
    QString origin, destiny;
    edges_.reserve(edges_.size() + size_t(std::max<qint64>({from, to, 0})));
    while (r.Next()) {
      r.TextAt(0, origin);
      r.TextAt(1, destiny);
      // Until the edges add their other ends, the occurrences known are
      // the model's, all read.
      // Numbers, not positions in the table: an Intern may move them.
      const int o = index_.Value(origin), d = index_.Value(destiny);
      const bool fromModel = o >= 0 && occs_[size_t(o)].read;
      const bool toModel = d >= 0 && occs_[size_t(d)].read;
      if (!fromModel && !toModel)
        continue;
      fromHere += fromModel ? 1 : 0;
      toHere += toModel ? 1 : 0;
      // Drawn in the model: each connector occurrence once.
      const int origins = o >= 0 ? o : Intern(origin);
      const int destinies = d >= 0 ? d : Intern(destiny);
      edges_.push_back({origins, destinies});
      ++occs_[size_t(origins)].outCount;
      ++occs_[size_t(destinies)].inCount;
    }
    if (!r.LastError().isEmpty()) {
      // None kept: each occurrence reads its own when it is met.
      edges_.clear();
      for (Occ &o : occs_)
        o.outCount = o.inCount = 0;
      return false;
    }
    modelEdgesRead_ = true;
    // Each occurrence's edges side by side in the order read: the ranges
    // laid out, then filled from the last edge back.
    size_t at = 0;
    for (Occ &o : occs_) {
      at += size_t(o.outCount);
      o.outAt = int(at);
      at += size_t(o.inCount);
      o.inAt = int(at);
    }
    modelEdges_.assign(at, 0);
    for (size_t e = edges_.size(); e-- > 0;) {
      modelEdges_[size_t(--occs_[size_t(edges_[e].origin)].outAt)] = int(e);
      modelEdges_[size_t(--occs_[size_t(edges_[e].destiny)].inAt)] = int(e);
    }
  }
  if (occurrences >= 0 && from == fromHere && to == toHere) {
    for (int occ : modelOccs_)
      occs_[size_t(occ)].edgesRead = true;
    return true;
  }
  ++statements_;
  const auto elsewhere = [&](const QString &end) -> QString {
    return QStringLiteral("SELECT ") + plan.InOrder() +
           QStringLiteral("dbConnectorOcc.ConnectorOccID, dbConnectorOcc.ObjectOccIDOrigin,"
                          " dbConnectorOcc.ObjectOccIDDestiny FROM ") +
           plan.Table(occurrenceTable, QStringLiteral("ModelID")) + QStringLiteral(", ") +
           plan.Table(connectorTable, end) + QStringLiteral(" WHERE dbObjectOcc.ModelID = ? AND dbConnectorOcc.") +
           end +
           QStringLiteral(" = dbObjectOcc.ObjectOccID"
                          " AND (dbConnectorOcc.ModelID <> ? OR dbConnectorOcc.ModelID IS NULL)");
  };
  kAdoRowReader r(query_.Connection());
  if (!OpenPlanned(r,
                   elsewhere(QStringLiteral("ObjectOccIDOrigin")) + QStringLiteral(" UNION ALL ") +
                       elsewhere(QStringLiteral("ObjectOccIDDestiny")),
                   {model, model, model, model}))
    return false;
  // One drawn elsewhere between two of the model's occurrences comes twice.
  while (r.Next())
    AddEdge(r.Text(0), r.Text(1), r.Text(2));
  if (!r.LastError().isEmpty())
    return false;
  // Every connector occurrence touching an occurrence of the model is known now.
  for (int occ : modelOccs_)
    occs_[size_t(occ)].edgesRead = true;
  return true;
}

size_t kKvarnFlowGraph::EdgeCount(int occ, bool reaching) const
{
  const Occ &o = occs_[size_t(occ)];
  size_t n = size_t(reaching ? o.inCount : o.outCount);
  if (o.more >= 0)
    n += reaching ? more_[size_t(o.more)].second.size() : more_[size_t(o.more)].first.size();
  return n;
}

int kKvarnFlowGraph::EdgeAt(int occ, bool reaching, size_t k) const
{
  const Occ &o = occs_[size_t(occ)];
  const size_t here = size_t(reaching ? o.inCount : o.outCount);
  if (k < here)
    return modelEdges_[size_t(reaching ? o.inAt : o.outAt) + k];
  return reaching ? more_[size_t(o.more)].second[k - here] : more_[size_t(o.more)].first[k - here];
}

const kKvarnFlowGraph::Texts &kKvarnFlowGraph::TextsOf(int occ) const
{
  static const Texts none;
  const int t = occs_[size_t(occ)].texts;
  return t >= 0 ? texts_[size_t(t)] : none;
}

void kKvarnFlowGraph::AddEdge(const QString &id, const QString &origin, const QString &destiny)
{
  if (addedEdges_.contains(id))
    return;
  addedEdges_.insert(id);
  const int o = Intern(origin), d = Intern(destiny);
  const int edge = int(edges_.size());
  edges_.push_back({o, d});
  for (const int end : {o, d})
    if (occs_[size_t(end)].more < 0) {
      occs_[size_t(end)].more = int(more_.size());
      more_.emplace_back();
    }
  more_[size_t(occs_[size_t(o)].more)].first.push_back(edge);
  more_[size_t(occs_[size_t(d)].more)].second.push_back(edge);
}

bool kKvarnFlowGraph::InModel(const QString &occId) const
{
  const int occ = index_.Value(occId);
  return occ >= 0 && occs_[size_t(occ)].inModel;
}

kKvarnFlowGraph::Occ &kKvarnFlowGraph::Info(int occ)
{
  if (!occs_[size_t(occ)].read) {
    // The row carries the same id: no occurrence is added, none moves.
    ReadOccurrences(OccurrenceRead(query_, QStringLiteral("ObjectOccID")),
                    {kdbrows::BoundText(occs_[size_t(occ)].id.toString())}, nullptr);
    occs_[size_t(occ)].read = true;  // not there: never a neighbour
  }
  return occs_[size_t(occ)];
}

void kKvarnFlowGraph::EnsureEdges(int occ)
{
  if (occs_[size_t(occ)].edgesRead)
    return;
  occs_[size_t(occ)].edgesRead = true;
  const QString id = occs_[size_t(occ)].id.toString();
  ++statements_;
  // Those drawn in the loaded model with an end at one of its occurrences
  // are known (the database tells which are drawn there, by its own
  // comparison, as the model's read found them).
  if (!SqlOpenQuery(query_,
                    QStringLiteral("SELECT ConnectorOccID, ObjectOccIDOrigin, ObjectOccIDDestiny,"
                                   " CASE WHEN ModelID = ? THEN 1 ELSE 0 END FROM dbConnectorOcc"
                                   " WHERE ObjectOccIDOrigin = ? OR ObjectOccIDDestiny = ? ORDER BY ConnectorOccID"),
                    {kdbrows::BoundText(model_), kdbrows::BoundText(id), kdbrows::BoundText(id)}))
    return;
  for (; !query_.Eof(); query_.Next()) {
    const QString origin = query_.Field(1).toString(), destiny = query_.Field(2).toString();
    if (modelEdgesRead_ && query_.Field(3).toInt() == 1 && (InModel(origin) || InModel(destiny)))
      continue;
    AddEdge(query_.Field(0).toString(), origin, destiny);
  }
  query_.Close();
}

void kKvarnFlowGraph::CountFlowConnections(int occ, int &outgoing, int &incoming)
{
  if (occs_[size_t(occ)].flowOut < 0) {
    outgoing = incoming = 0;
    EnsureEdges(occ);
    // Info reads rows, never adds occurrences or edges: the lists stay put.
    for (size_t k = 0, n = EdgeCount(occ, false); k < n; ++k) {
      const Occ &o = Info(edges_[size_t(EdgeAt(occ, false, k))].destiny);
      outgoing += o.exists && IsFlowObject(o.type) ? 1 : 0;
    }
    for (size_t k = 0, n = EdgeCount(occ, true); k < n; ++k) {
      const Occ &o = Info(edges_[size_t(EdgeAt(occ, true, k))].origin);
      incoming += o.exists && IsFlowObject(o.type) ? 1 : 0;
    }
    // Its edges are all known now: the counts hold.
    occs_[size_t(occ)].flowOut = outgoing;
    occs_[size_t(occ)].flowIn = incoming;
  }
  outgoing = occs_[size_t(occ)].flowOut;
  incoming = occs_[size_t(occ)].flowIn;
}

const kKvarnFlowGraph::Shown &kKvarnFlowGraph::Show(int occ)
{
  if (occs_[size_t(occ)].shown >= 0)
    return shown_[size_t(occs_[size_t(occ)].shown)];
  Shown shown;
  const std::uint8_t type = occs_[size_t(occ)].type;
  shown.text = TextsOf(occ).cleanName;
  bool start = false, end = false;
  if (IsEventType(type) || IsProcessOrInterfaceType(type)) {
    int outgoing = 0, incoming = 0;
    CountFlowConnections(occ, outgoing, incoming);
    if (outgoing > 0 && incoming == 0) {
      shown.text += QStringLiteral(" {") + words_.FlowStartMark + QLatin1Char('}');
      start = true;
    } else if (outgoing == 0 && incoming > 0) {
      shown.text += QStringLiteral(" {") + words_.FlowEndMark + QLatin1Char('}');
      end = true;
    }
  }
  // The counting may have read more occurrences: the texts are looked up again.
  if (const QString &typeName = TextsOf(occ).typeName; IsProcessOrInterfaceType(type) && !typeName.isEmpty())
    shown.text = typeName + QStringLiteral(": ") + shown.text;
  Occ &o = occs_[size_t(occ)];
  o.start = start;
  o.end = end;
  o.shown = int(shown_.size());
  shown_.push_back(std::move(shown));
  return shown_.back();
}

void kKvarnFlowGraph::Neighbours(int occ, bool predecessors, unsigned kinds, NearList (&near)[kKinds])
{
  EnsureEdges(occ);
  // One walk of the edges sorts the other ends into their kinds.
  for (size_t k = 0, count = EdgeCount(occ, predecessors); k < count; ++k) {
    const int e = EdgeAt(occ, predecessors, k);
    const int other = predecessors ? edges_[size_t(e)].origin : edges_[size_t(e)].destiny;
    const Occ &o = Info(other);
    if (!o.exists)
      continue;
    const int kind = IsProcessOrInterfaceType(o.type) ? kProcess
                     : IsLogicalRuleType(o.type)      ? kOperator
                     : IsEventType(o.type)            ? kEvent
                                                      : kKinds;
    if (kind != kKinds && (kinds & (1u << kind)))
      near[kind].append({other});
  }
  for (NearList &list : near) {
    // By name as the program locale sorts it; the same names in a fixed order.
    if (list.size() > 1)
      std::stable_sort(list.begin(), list.end(), [this](const Near &x, const Near &y) {
        const QString &a = TextsOf(x.occ).name, &b = TextsOf(y.occ).name;
        const int c = CollatedCompare(collator_, a, b);
        if (c != 0)
          return c < 0;
        const int raw = QString::compare(a, b);
        // Then by occurrence: the same occurrence shows the same entry.
        return raw != 0 ? raw < 0 : occs_[size_t(x.occ)].id < occs_[size_t(y.occ)].id;
      });
    bool marked = false;
    for (const Near &n : list) {
      Show(n.occ);
      marked = marked || occs_[size_t(n.occ)].start || occs_[size_t(n.occ)].end;
    }
    if (!marked)
      continue;
    NearList grouped;
    for (int group = 0; group < 3; ++group)
      for (const Near &n : list) {
        const Occ &o = occs_[size_t(n.occ)];
        if ((group == 0 && o.start) || (group == 2 && o.end) || (group == 1 && !o.start && !o.end))
          grouped.append(n);
      }
    list = grouped;
  }
}

void kKvarnFlowGraph::AddFlowNeighbours(int occ, bool predecessors, std::vector<kKvarnFlowEntry> &flow)
{
  NearList near[kKinds];
  Neighbours(occ, predecessors, (1u << kProcess) | (1u << kOperator) | (1u << kEvent), near);
  for (const Near &n : near[kProcess]) {
    const Shown &shown = Show(n.occ);
    flow.push_back({shown.text, TextsOf(n.occ).description});
  }

  for (const Near &op : near[kOperator]) {
    NearList opNear[kKinds];
    Neighbours(op.occ, predecessors, 1u << kEvent, opNear);
    QString text = TextsOf(op.occ).typeName;
    if (!text.isEmpty()) {
      int outgoing = 0, incoming = 0;
      CountFlowConnections(op.occ, outgoing, incoming);
      if (outgoing > 1 && incoming == 1)
        text += QLatin1Char(' ') + words_.FlowSplitWord;
      else if (outgoing == 1 && incoming > 1)
        text += QLatin1Char(' ') + words_.FlowJoinWord;
    } else {
      text = Show(op.occ).text;
    }
    if (!opNear[kEvent].isEmpty()) {
      text += QStringLiteral(" (");
      bool first = true;
      for (const Near &n : opNear[kEvent]) {
        const QString &description = TextsOf(n.occ).description;
        if (!first)
          text += QStringLiteral(", ");
        first = false;
        text += words_.FlowEventWord + QLatin1Char(':') + Show(n.occ).text;
        if (!description.isEmpty())
          text += QLatin1Char(':') + QStringView(description).chopped(1);
      }
      text += QLatin1Char(')');
    }
    flow.push_back({std::move(text), TextsOf(op.occ).description});
  }

  for (const Near &n : near[kEvent]) {
    Show(n.occ);
    Shown &ev = shown_[size_t(occs_[size_t(n.occ)].shown)];
    // An event met from both sides shows one text.
    if (ev.eventEntry.isNull())
      ev.eventEntry = words_.FlowEventWord + QStringLiteral(": ") + ev.text;
    flow.push_back({ev.eventEntry, TextsOf(n.occ).description});
  }
}
