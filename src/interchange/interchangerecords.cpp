/*
 * Turns the raw texts and numbers of an interchange file into values the import can use, and gives
 * access by index, id or process to the flat records a reader has filled. A read starts at
 * ClearRecords, fills the vectors and then calls IndexNodes, because the look-ups by id and
 * process go through hashes of node indices that go stale once Nodes changes. The getters hand out
 * display-ready copies and leave the records as read. The import writes back through
 * SetNodeModelIds, and FindNodeModelIds later finds those model ids from the id in the file.
 */
#include "interchangerecords.h"

#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <string>

#include "kxmltree.h"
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

// A text that already has only CR LF breaks comes out unchanged, so running it twice does no harm.
// A lone CR counts as a break of its own: CR CR LF gives two breaks, not one.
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
      // The LF of a CR LF pair is skipped here, or the next turn would write a second break for
      // it.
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

// Walks the text in UTF-16 units while counting characters, so the position and the count part at
// each surrogate pair. With a limit of 0 or less, a text that is not empty comes back empty and
// marked as cut.
QString InterchangeCutToColumn(const QString &text, int characters, bool *cut)
{
  if (cut)
    *cut = false;
  qsizetype at = 0;
  int counted = 0;
  while (at < text.size() && counted < characters) {
    // Only a complete pair takes two units; a lone surrogate counts as one character.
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

bool InterchangeReadNumber(QStringView text, int &value)
{
  // The usual form first: nothing to trim nor convert.
  if (XmlPlainInteger(text, value, true))
    return true;
  // From here on, a false return leaves 0 whatever the caller had in value.
  value = 0;
  // XML Schema's blanks around the number.
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  qsizetype from = 0, to = text.size();
  while (from < to && blank(text.at(from)))
    ++from;
  while (to > from && blank(text.at(to - 1)))
    --to;
  const QStringView t = text.mid(from, to - from);
  // The length limit applies after trimming and refuses even a well-formed number of more than 400
  // characters.
  if (t.isEmpty() || t.size() > 400)
    return false;
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  if (t == u"INF" || t == u"+INF" || t == u"-INF") {
    value = t.front() == u'-' ? kMin : kMax;
    return true;
  }
  // The lexical form checked here, one character at a time; only then
  // converted, in the C locale's form whatever the program's locale.
  std::string plain;
  // The leading sign stays out of this buffer and is applied at the end, since from_chars takes no
  // leading plus.
  plain.reserve(std::size_t(t.size()));
  qsizetype i = 0;
  bool negative = false;
  if (t.at(i) == u'+' || t.at(i) == u'-') {
    negative = t.at(i) == u'-';
    ++i;
  }
  // Copies a run of ASCII digits into the buffer, moves i past it and returns its length. It
  // serves the whole part, the fraction and the exponent in turn.
  const auto digits = [&] {
    const qsizetype start = i;
    while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
      plain += char(t.at(i++).unicode());
    return i - start;
  };
  qsizetype mantissa = digits();
  // The comma is a decimal mark, not a thousands separator: "1,234" reads as 1, and "1.234,5" is
  // refused because the second mark is left over when the whole text must be used up.
  if (i < t.size() && (t.at(i) == u'.' || t.at(i) == u',')) {
    plain += '.';
    ++i;
    mantissa += digits();
  }
  // Digits on one side of the mark are enough: ".5" and "5." pass, a mark alone does not. NaN also
  // ends here, having no digits.
  if (mantissa == 0)
    return false;
  bool exponentNegative = false;
  if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
    plain += 'e';
    ++i;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
      exponentNegative = t.at(i) == u'-';
      plain += char(t.at(i++).unicode());
    }
    if (digits() == 0)
      return false;
  }
  if (i != t.size())
    return false;
  double v = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (end != plain.data() + plain.size())
    return false;
  // from_chars leaves v untouched on a range error, so the signs read earlier choose the result:
  // "1e-400" gives 0 and "-1e400" gives the lowest int.
  if (error == std::errc::result_out_of_range) {
    // Too small for a double is 0; too large lies past any model.
    value = exponentNegative ? 0 : negative ? kMin : kMax;
    return true;
  }
  if (error != std::errc() || !std::isfinite(v))
    return false;
  if (negative)
    v = -v;
  // Clamped while still a double, because converting one outside the range of int is undefined.
  // "12,75" gives 12, "-3.9" gives -3 and "3e9" gives 2147483647.
  value = int(std::clamp(std::trunc(v), double(kMin), double(kMax)));
  return true;
}

// Asks the reader itself, so the check and the conversion cannot disagree on what a number is.
bool InterchangeIsNumberText(QStringView text)
{
  int value = 0;
  return InterchangeReadNumber(text, value);
}

QString InterchangeNotANumber(int which, QStringView text)
{
  static const QString words[4] = {QStringLiteral("posição x"), QStringLiteral("posição y"),
                                   QStringLiteral("largura"), QStringLiteral("altura")};
  // On one line and short: the box has room for the other lines.
  constexpr int kShown = 20;
  const QString line = StrNormalizeBlanks(text.toString());
  bool longer = false;
  // Called only for its flag. A text of up to 20 characters is shown whole; a longer one shows its
  // first 17 and three dots, again 20 in all.
  InterchangeCutToColumn(line, kShown, &longer);
  const QString shown = longer ? InterchangeCutToColumn(line, kShown - 3) + QStringLiteral("...") : line;
  return words[std::clamp(which, 0, 3)] + QStringLiteral(" \"") + shown + QStringLiteral("\" no arquivo não é um número");
}

QString InterchangeUndersized(bool width, int size, int least)
{
  const QString word = width ? QStringLiteral("largura") : QStringLiteral("altura");
  return size < 1 ? word + QStringLiteral(" negativa ou nula no arquivo")
                  : word + QStringLiteral(" menor que %1 no arquivo").arg(least);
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
  // Wrapped before the quotes are removed, so the quotes are still in the text when the line
  // lengths are measured.
  if (width > 0)
    out = StrWordWrap(out, width);
  return out.isEmpty() ? out : StrRemoveQuotes(out);
}

}  // namespace

// Also empties what IndexNodes derived, so no index into the old nodes survives.
// wrapNamesOnAccess_ stays, being a trait of the reader and not a result of the read.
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
  processNodes_.clear();
  Swimlanes.clear();
}

// Must run again after nodes are added, removed or reordered, as both hashes store positions in
// Nodes.
void kInterchangeRecords::IndexNodes()
{
  nodeIndex_.clear();
  nodeIndex_.reserve(qsizetype(Nodes.size()));
  // Backwards, so that the lowest index of a repeated id is the one kept.
  for (int i = int(Nodes.size()) - 1; i >= 0; --i)
    nodeIndex_.insert(Nodes[size_t(i)].Id, i);
  // Forwards this time, so each process lists its nodes in ascending order. Nodes with no process
  // are not listed.
  processNodes_.clear();
  for (int i = 0; i < int(Nodes.size()); ++i)
    if (!Nodes[size_t(i)].Process.isEmpty())
      processNodes_[Nodes[size_t(i)].Process].push_back(i);
}

// Returns a reference into the hash, or to a shared empty list for an unknown process; do not hold
// it across IndexNodes or ClearRecords.
const std::vector<int> &kInterchangeRecords::NodesOfProcess(const QString &process) const
{
  static const std::vector<int> none;
  const auto it = processNodes_.constFind(process);
  return it == processNodes_.cend() ? none : *it;
}

int kInterchangeRecords::FindNodeIndex(const QString &id) const
{
  return nodeIndex_.value(id, -1);
}

bool kInterchangeRecords::GetNodeRect(const QString &id, int rect[4]) const
{
  return GetNodeRect(FindNodeIndex(id), rect);
}

bool kInterchangeRecords::GetNodeRect(int i, int rect[4]) const
{
  // Zeroed before the index is checked, so a caller that ignores the result still reads an empty
  // rectangle.
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  if (i < 0 || i >= NodeCount())
    return false;
  const xpdl_Object &n = Nodes[size_t(i)];
  // Held far inside what an int holds, so that the docks' sums cannot pass
  // it: a node so far out is left out anyway.
  static constexpr long long kFar = 1LL << 29;
  const auto held = [](long long v) { return int(std::clamp(v, -kFar, kFar)); };
  rect[0] = held(n.X);
  rect[1] = held(n.Y);
  // Added in 64 bits, since X plus Width may pass an int before it is held. Each edge is held
  // separately: X 600000000 with Width 100 gives 536870912 for both left and right.
  rect[2] = held((long long)n.X + n.Width);
  rect[3] = held((long long)n.Y + n.Height);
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

// On false the outputs keep what the caller had in them; GetLane, GetNode and GetConnector do the
// same.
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
  // Replaces the unwrapped name CopyShared set, starting again from the raw one because wrapping
  // comes before quote removal. NodeDisplayName repeats this expression, so change the two
  // together.
  Name = WrappedDisplayName(n.Name, wrapNamesOnAccess_ ? InterchangeNameWrapWidth(n.ObjectType) : 0);
  Subtype = n.Subtype;
  return true;
}

QString kInterchangeRecords::NodeDisplayName(int index) const
{
  if (index < 0 || index >= NodeCount())
    return {};
  const xpdl_Object &n = Nodes[size_t(index)];
  return WrappedDisplayName(n.Name, wrapNamesOnAccess_ ? InterchangeNameWrapWidth(n.ObjectType) : 0);
}

// Width and height are written only on success, so a caller may preset them.
bool kInterchangeRecords::GetNodeSize(int index, std::uint8_t kind, int &width, int &height) const
{
  if (index < 0 || index >= NodeCount() || Nodes[size_t(index)].Kind != kind || Nodes[size_t(index)].Unplaced ||
      !Nodes[size_t(index)].Fault.isEmpty() || Nodes[size_t(index)].Width < 1 || Nodes[size_t(index)].Height < 1)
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
  // A connector has no object type to choose a width by, so 14 is fixed here.
  Name = WrappedDisplayName(c.Name, wrapNamesOnAccess_ ? 14 : 0);
  CxnType = c.CxnType;
  SourceDock = c.SourceDock;
  TargetDock = c.TargetDock;
  return true;
}

int kInterchangeRecords::ConnectorEndNode(int index, bool target) const
{
  if (index < 0 || index >= ConnectorCount())
    return -1;
  const xpdl_Connector &c = Connectors[size_t(index)];
  const int known = target ? c.TargetNode : c.SourceNode;
  // A stored -1 is already an answer, no such node, and is returned as it is; only -2 leads to a
  // look-up by id.
  return known >= -1 ? known : FindNodeIndex(target ? c.TargetId : c.SourceId);
}

// True means the node exists, not that the import has created it: until SetNodeModelIds runs for
// it, both ids come back empty. Where an id repeats, only the first node's model ids are seen
// here.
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

// Stores both ids or neither, so a node never gets half a pair from here.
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
  // With 10 nodes kept, 2 left out but counted, 5 tasks, 2 gateways and 3 events, nodes is 12 and
  // others 2. One visible pool and two lanes then make 15 objects in total. Hidden pools are not
  // counted.
  const int nodes = NodeCount() + LeftOutCounted;
  const int others = std::max(0, nodes - TaskCount - GatewayCount - EventCount);
  // Filled by position, so the order must follow kInterchangeCount.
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
  // Stored for those who read the member directly, which is why this method is not const.
  OtherCount = counts[kCountOthers];
  // Indexed together with counts below, so the labels must keep the enum's order too.
  QLabel *const labels[kInterchangeCountSize] = {objectsTotal, poolsLanes,      tasks,
                                                 gateways,     events,          others,
                                                 connectorsTotal, transitions, associations,
                                                 messageFlows};
  for (int i = 0; i < kInterchangeCountSize; ++i)
    if (labels[i])
      labels[i]->setText(QString::number(counts[size_t(i)]));
  return true;
}
