#include "interchangerecords.h"

#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "kzorv_functions.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

QString InterchangeDisplayText(const QString &text)
{
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? trimmed : StrRemoveQuotes(trimmed);
}

int InterchangeNameWrapWidth(std::uint8_t objectType)
{
  if (IsProcessOrInterfaceType(objectType))
    return 22;
  if (IsActivityType(objectType, 0))
    return 17;
  if (IsLogicalRuleType(objectType) || IsEventType(objectType))
    return 14;
  return 0;
}

QString InterchangeLineBreaks(const QString &text)
{
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
    return text;
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      out += QLatin1String("\r\n");
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
    } else if (c == QLatin1Char('\n')) {
      out += QLatin1String("\r\n");
    } else {
      out += c;
    }
  }
  return out;
}

QString InterchangeDecodeName(const QString &text)
{
  if (text.isEmpty() || text == QLatin1String("0"))
    return {};
  return InterchangeLineBreaks(text);
}

QString InterchangeCutToColumn(const QString &text, int characters, bool *cut)
{
  if (cut)
    *cut = false;
  qsizetype at = 0;
  int counted = 0;
  while (at < text.size() && counted < characters) {
    at += (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) ? 2 : 1;
    ++counted;
  }
  if (at >= text.size())
    return text;
  if (cut)
    *cut = true;
  // A line break is never split: the CR goes with its LF.
  if (at > 0 && text.at(at - 1) == QLatin1Char('\r') && text.at(at) == QLatin1Char('\n'))
    --at;
  return text.left(at);
}

bool InterchangeIsNumberText(QStringView text)
{
  const QStringView t = text.trimmed();
  if (t.isEmpty())
    return false;
  bool ok = false;
  double v = QLocale::c().toDouble(t, &ok);
  if (!ok) {
    // A decimal comma, as some tools write.
    QString point = t.toString();
    const qsizetype comma = point.indexOf(QLatin1Char(','));
    if (comma >= 0) {
      point[comma] = QLatin1Char('.');
      v = QLocale::c().toDouble(point, &ok);
    }
  }
  return ok && std::isfinite(v);
}

QString InterchangeNotANumber(int which, QStringView text)
{
  static const QString words[4] = {QStringLiteral("posição x"), QStringLiteral("posição y"),
                                   QStringLiteral("largura"), QStringLiteral("altura")};
  // On one line and short: the box has room for the other lines.
  constexpr int kShown = 20;
  const QString line = StrNormalizeBlanks(text.toString());
  bool longer = false;
  InterchangeCutToColumn(line, kShown, &longer);
  const QString shown = longer ? InterchangeCutToColumn(line, kShown - 3) + QStringLiteral("...") : line;
  return words[std::clamp(which, 0, 3)] + QStringLiteral(" \"") + shown + QStringLiteral("\" no arquivo não é um número");
}

int InterchangeSaturated(long long v)
{
  return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString InterchangeLinesText(const std::vector<qint64> &lines)
{
  QStringList numbers;
  for (const qint64 line : lines)
    numbers << QString::number(line);
  if (numbers.size() == 1)
    return QStringLiteral("linha ") + numbers.constFirst();
  const QString last = numbers.takeLast();
  return QStringLiteral("linhas ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

namespace {

QString WrappedDisplayName(const QString &name, int width)
{
  QString out = name.trimmed();
  if (width > 0)
    out = StrWordWrap(out, width);
  return out.isEmpty() ? out : StrRemoveQuotes(out);
}

}  // namespace

void kInterchangeRecords::ClearRecords()
{
  Pools.clear();
  Lanes.clear();
  Nodes.clear();
  Connectors.clear();
  nodeIndex_.clear();
  TaskCount = GatewayCount = EventCount = OtherCount = 0;
  TransitionCount = AssociationCount = MessageFlowCount = 0;
  BadByteLines.clear();
  LeftOutNodes.clear();
  LeftOutCounted = 0;
  Swimlanes.clear();
}

void kInterchangeRecords::IndexNodes()
{
  nodeIndex_.clear();
  nodeIndex_.reserve(qsizetype(Nodes.size()));
  // Backwards, so that the lowest index of a repeated id is the one kept.
  for (int i = int(Nodes.size()) - 1; i >= 0; --i)
    nodeIndex_.insert(Nodes[size_t(i)].Id, i);
}

int kInterchangeRecords::FindNodeIndex(const QString &id) const
{
  return nodeIndex_.value(id, -1);
}

bool kInterchangeRecords::GetNodeRect(const QString &id, int rect[4]) const
{
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  const int i = FindNodeIndex(id);
  if (i < 0)
    return false;
  const xpdl_Object &n = Nodes[size_t(i)];
  rect[0] = n.X;
  rect[1] = n.Y;
  rect[2] = n.X + n.Width;
  rect[3] = n.Y + n.Height;
  return true;
}

namespace {

// The fields pools, lanes and nodes all hand out, texts prepared for display.
void CopyShared(const xpdl_Object &o, QString &Id, QString &Name, QString &Description, int &X,
                int &Y, int &Width, int &Height, int &FillColor, std::uint8_t &ObjectType,
                std::uint8_t &OccType, std::uint8_t &Kind)
{
  Id = o.Id;
  Name = InterchangeDisplayText(o.Name);
  Description = InterchangeDisplayText(o.Description);
  X = o.X;
  Y = o.Y;
  Width = o.Width;
  Height = o.Height;
  FillColor = o.FillColor;
  ObjectType = o.ObjectType;
  OccType = o.OccType;
  Kind = o.Kind;
}

}  // namespace

bool kInterchangeRecords::GetPool(int index, QString &Id, QString &Name, QString &Description,
                                  int &X, int &Y, int &Width, int &Height, int &FillColor,
                                  std::uint8_t &ObjectType, std::uint8_t &OccType,
                                  std::uint8_t &Kind, bool &Visible) const
{
  if (index < 0 || index >= PoolCount())
    return false;
  const xpdl_Object &p = Pools[size_t(index)];
  CopyShared(p, Id, Name, Description, X, Y, Width, Height, FillColor, ObjectType, OccType, Kind);
  Visible = p.Visible;
  return true;
}

bool kInterchangeRecords::GetLane(int index, QString &Id, QString &Name, QString &Description,
                                  int &X, int &Y, int &Width, int &Height, int &FillColor,
                                  std::uint8_t &ObjectType, std::uint8_t &OccType,
                                  std::uint8_t &Kind) const
{
  if (index < 0 || index >= LaneCount())
    return false;
  CopyShared(Lanes[size_t(index)], Id, Name, Description, X, Y, Width, Height, FillColor,
             ObjectType, OccType, Kind);
  return true;
}

bool kInterchangeRecords::GetNode(int index, QString &Id, QString &Name, QString &Description,
                                  int &X, int &Y, int &Width, int &Height, int &FillColor,
                                  std::uint8_t &ObjectType, std::uint8_t &OccType,
                                  std::uint8_t &Kind, std::uint8_t &Subtype) const
{
  if (index < 0 || index >= NodeCount())
    return false;
  const xpdl_Object &n = Nodes[size_t(index)];
  CopyShared(n, Id, Name, Description, X, Y, Width, Height, FillColor, ObjectType, OccType, Kind);
  Name = WrappedDisplayName(n.Name, wrapNamesOnAccess_ ? InterchangeNameWrapWidth(n.ObjectType) : 0);
  Subtype = n.Subtype;
  return true;
}

bool kInterchangeRecords::GetNodeSize(int index, std::uint8_t kind, int &width, int &height) const
{
  if (index < 0 || index >= NodeCount() || Nodes[size_t(index)].Kind != kind || Nodes[size_t(index)].Unplaced ||
      !Nodes[size_t(index)].Fault.isEmpty())
    return false;
  width = Nodes[size_t(index)].Width;
  height = Nodes[size_t(index)].Height;
  return true;
}

bool kInterchangeRecords::NodeIsUnplaced(int index) const
{
  return index >= 0 && index < NodeCount() && Nodes[size_t(index)].Unplaced;
}

bool kInterchangeRecords::GetConnector(int index, QString &Id, QString &SourceId,
                                       QString &TargetId, QString &Name, std::uint8_t &CxnType,
                                       std::uint8_t &SourceDock, std::uint8_t &TargetDock) const
{
  if (index < 0 || index >= ConnectorCount())
    return false;
  const xpdl_Connector &c = Connectors[size_t(index)];
  Id = c.Id;
  SourceId = c.SourceId;
  TargetId = c.TargetId;
  Name = WrappedDisplayName(c.Name, wrapNamesOnAccess_ ? 14 : 0);
  CxnType = c.CxnType;
  SourceDock = c.SourceDock;
  TargetDock = c.TargetDock;
  return true;
}

bool kInterchangeRecords::FindNodeModelIds(const QString &nodeId, QString &objectId,
                                           QString &occId) const
{
  const int i = FindNodeIndex(nodeId);
  if (i < 0)
    return false;
  objectId = Nodes[size_t(i)].ModelObjectId;
  occId = Nodes[size_t(i)].ModelOccId;
  return true;
}

bool kInterchangeRecords::SetNodeModelIds(int index, const QString &objectId, const QString &occId)
{
  if (objectId.isEmpty() || occId.isEmpty() || index < 0 || index >= NodeCount())
    return false;
  Nodes[size_t(index)].ModelObjectId = objectId;
  Nodes[size_t(index)].ModelOccId = occId;
  return true;
}

kInterchangeCounts kInterchangeRecords::Counts() const
{
  int visiblePools = 0;
  for (const xpdl_Object &p : Pools)
    visiblePools += p.Visible ? 1 : 0;
  const int nodes = NodeCount() + LeftOutCounted;
  const int others = std::max(0, nodes - TaskCount - GatewayCount - EventCount);
  return {nodes + visiblePools + LaneCount(),
          LaneCount() + visiblePools,
          TaskCount,
          GatewayCount,
          EventCount,
          others,
          ConnectorCount(),
          TransitionCount,
          AssociationCount,
          MessageFlowCount};
}

bool kInterchangeRecords::ShowCounts(QLabel *objectsTotal, QLabel *poolsLanes, QLabel *tasks,
                                     QLabel *gateways, QLabel *events, QLabel *others,
                                     QLabel *connectorsTotal, QLabel *transitions,
                                     QLabel *associations, QLabel *messageFlows)
{
  const kInterchangeCounts counts = Counts();
  OtherCount = counts[kCountOthers];
  QLabel *const labels[kInterchangeCountSize] = {objectsTotal, poolsLanes,      tasks,
                                                 gateways,     events,          others,
                                                 connectorsTotal, transitions, associations,
                                                 messageFlows};
  for (int i = 0; i < kInterchangeCountSize; ++i)
    if (labels[i])
      labels[i]->setText(QString::number(counts[size_t(i)]));
  return true;
}
