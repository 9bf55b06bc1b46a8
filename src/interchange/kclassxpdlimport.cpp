#include "kclassxpdlimport.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

#include "kzorv_methodology_docks.h"

namespace {

// Codes of the XPDL element names the reader looks at. Names of the XPDL
// namespace (any version) or of none that are not listed get kOther, names
// of other namespaces 0.
enum XpdlName : int {
  kForeign = 0,
  kOther,
  kPackage,
  kPools,
  kPool,
  kLanes,
  kLane,
  kArtifacts,
  kArtifact,
  kActivities,
  kActivity,
  kDataObjects,
  kDataObject,
  kDataStoreReferences,
  kDataStoreReference,
  kDataStores,
  kDataStore,
  kTransitions,
  kTransition,
  kAssociations,
  kAssociation,
  kMessageFlows,
  kMessageFlow,
  kNodeGraphicsInfos,
  kConnectorGraphicsInfos,
  kDescription,
  kDocumentation,
  kImplementation,
  kTaskService,
  kTaskSend,
  kTaskReceive,
  kTaskUser,
  kTaskManual,
  kTaskBusinessRule,
  kTaskScript,
  kLoop,
  kRoute,
  kEvent,
  kStartEvent,
  kIntermediateEvent,
  kEndEvent,
  kGroup,
};

struct NameCode {
  const char16_t *name;
  XpdlName code;
};

constexpr NameCode kNames[] = {
    {u"Package", kPackage},
    {u"Pools", kPools},
    {u"Pool", kPool},
    {u"Lanes", kLanes},
    {u"Lane", kLane},
    {u"Artifacts", kArtifacts},
    {u"Artifact", kArtifact},
    {u"Activities", kActivities},
    {u"Activity", kActivity},
    {u"DataObjects", kDataObjects},
    {u"DataObject", kDataObject},
    {u"DataStoreReferences", kDataStoreReferences},
    {u"DataStoreReference", kDataStoreReference},
    {u"DataStores", kDataStores},
    {u"DataStore", kDataStore},
    {u"Transitions", kTransitions},
    {u"Transition", kTransition},
    {u"Associations", kAssociations},
    {u"Association", kAssociation},
    {u"MessageFlows", kMessageFlows},
    {u"MessageFlow", kMessageFlow},
    {u"NodeGraphicsInfos", kNodeGraphicsInfos},
    {u"ConnectorGraphicsInfos", kConnectorGraphicsInfos},
    {u"Description", kDescription},
    {u"Documentation", kDocumentation},
    {u"Implementation", kImplementation},
    {u"TaskService", kTaskService},
    {u"TaskSend", kTaskSend},
    {u"TaskReceive", kTaskReceive},
    {u"TaskUser", kTaskUser},
    {u"TaskManual", kTaskManual},
    {u"TaskBusinessRule", kTaskBusinessRule},
    {u"TaskScript", kTaskScript},
    {u"Loop", kLoop},
    {u"Route", kRoute},
    {u"Event", kEvent},
    {u"StartEvent", kStartEvent},
    {u"IntermediateEvent", kIntermediateEvent},
    {u"EndEvent", kEndEvent},
    {u"Group", kGroup},
};

bool IsXpdlNamespace(QStringView uri)
{
  return uri.isEmpty() ||
         (AsciiContainsNoCase(uri, u"wfmc.org") && AsciiContainsNoCase(uri, u"XPDL"));
}

int XpdlNameCode(QStringView uri, QStringView local)
{
  if (!IsXpdlNamespace(uri))
    return kForeign;
  for (const NameCode &n : kNames)
    if (AsciiEqualsNoCase(local, QStringView(n.name)))
      return n.code;
  return kOther;
}

std::vector<int> FirstOnly(int section)
{
  return section < 0 ? std::vector<int>{} : std::vector<int>{section};
}

bool KeepsText(int code) { return code == kDescription || code == kDocumentation; }

// The 48 letter entities of rich descriptions, in the order they are replaced.
const QList<QPair<QString, QString>> &LetterEntities()
{
  static const QList<QPair<QString, QString>> table = [] {
    QList<QPair<QString, QString>> t;
    t.append({QStringLiteral("&nbsp;"), QStringLiteral("\r\n")});
    t.append({QStringLiteral("&ccedil;"), QStringLiteral("ç")});
    t.append({QStringLiteral("&Ccedil;"), QStringLiteral("Ç")});
    t.append({QStringLiteral("&szlig;"), QStringLiteral("ß")});
    t.append({QStringLiteral("&atilde;"), QStringLiteral("ã")});
    t.append({QStringLiteral("&otilde;"), QStringLiteral("õ")});
    t.append({QStringLiteral("&Atilde;"), QStringLiteral("Ã")});
    t.append({QStringLiteral("&Otilde;"), QStringLiteral("Õ")});
    const QString letters = QStringLiteral("aeiouAEIOU");
    const struct {
      const char *suffix;
      const char16_t *accented;
    } families[] = {{"acute;", u"áéíóúÁÉÍÓÚ"},
                    {"grave;", u"àèìòùÀÈÌÒÙ"},
                    {"circ;", u"âêîôûÂÊÎÔÛ"},
                    {"uml;", u"äëïöüÄËÏÖÜ"}};
    for (const auto &f : families)
      for (int i = 0; i < letters.size(); ++i)
        t.append({QString(QLatin1Char('&')) + letters.at(i) + QLatin1String(f.suffix),
                  QString(QChar(f.accented[i]))});
    return t;
  }();
  return table;
}

// The integer a numeric field's text gives: a required field that is no
// number gives 0, another its fallback. The plain form is read at once,
// any other text normalised and converted as always.
int FieldInteger(QStringView text, bool required, int fallback)
{
  int value = 0;
  if (XmlPlainInteger(text, value, false))
    return value;
  QString normal = text.toString();
  const bool isNumber = XpdlNormalizeInteger(normal);
  if (required)
    return isNumber ? normal.toInt() : 0;
  bool ok = false;
  value = normal.toInt(&ok);
  return ok ? value : fallback;
}

// A colour attribute: a number (red in its third byte, as 0xRRGGBB), or
// "R,G,B" as some tools write every colour, each part 0 to 255 with blanks
// around it allowed. A colour that is neither keeps its fallback.
int FieldColour(QStringView text, int fallback)
{
  if (text.count(u',') != 2)
    return FieldInteger(text, false, fallback);
  int rgb = 0;
  for (QStringView part : text.split(u',')) {
    part = part.trimmed();
    if (part.isEmpty())
      return fallback;
    int value = 0;
    for (const QChar c : part) {
      if (c < u'0' || c > u'9')
        return fallback;
      value = value * 10 + (c.unicode() - u'0');
      if (value > 255)
        return fallback;
    }
    rgb = (rgb << 8) | value;
  }
  return rgb;
}

// A text that repeats from element to element (tool ids) shares one string.
QString SharedText(QStringView text, QString &last)
{
  if (text.isEmpty())
    return text.toString();
  if (text != QStringView(last))
    last = text.toString();
  return last;
}

// Whether the import keeps a place the file gives a pool or lane along one
// axis: at least 3 long, and within the drawing area at the file's own scale.
bool SoundAlong(long long from, long long size)
{
  return size >= 3 && from >= -kInterchangeAreaEnd && std::max(from, 0LL) + size <= kInterchangeAreaEnd;
}

// Why a pool or lane given a negative size is named when it holds nothing
// (it is no pool or lane of hardly any size); empty when none is negative.
QString NegativeSize(const xpdl_Object &o)
{
  if (o.Width < 0)
    return InterchangeUndersized(true, o.Width, 1);
  if (o.Height < 0)
    return InterchangeUndersized(false, o.Height, 1);
  return {};
}

}  // namespace

bool XpdlNormalizeInteger(QString &text)
{
  // Already the number's own text: it stays as it is, without a conversion and back.
  int plain = 0;
  if (XmlPlainInteger(text, plain, false))
    return true;
  if (text.isEmpty())
    return false;
  QString cut = text;
  const qsizetype dot = cut.indexOf(QLatin1Char('.'));
  if (dot >= 0)
    cut.truncate(dot);
  const qsizetype comma = cut.indexOf(QLatin1Char(','));
  if (comma >= 0)
    cut.truncate(comma);
  bool ok = false;
  const int value = cut.toInt(&ok);
  if (!ok)
    return false;
  text = QString::number(value);
  return true;
}

QString XpdlCleanDescription(const QString &text)
{
  QString t = text;
  const bool tags = t.contains(QLatin1Char('<'));
  if (tags)
    t.replace(QLatin1String("</p>"), QLatin1String("\r\n"));
  // Tags go one at a time from the left, the text trimmed before each
  // removal; done in one pass, so a long rich text costs no more than its length.
  const QStringView trimmed = tags ? QStringView(t).trimmed() : QStringView();
  const qsizetype firstLt = trimmed.indexOf(QLatin1Char('<'));
  if (firstLt >= 0 && trimmed.indexOf(QLatin1Char('>'), firstLt + 1) >= 0) {
    QString out;
    out.reserve(trimmed.size());
    qsizetype i = 0;
    while (i < trimmed.size()) {
      const qsizetype lt = trimmed.indexOf(QLatin1Char('<'), i);
      const qsizetype gt = lt < 0 ? -1 : trimmed.indexOf(QLatin1Char('>'), lt + 1);
      if (gt < 0) {
        out += trimmed.mid(i);
        break;
      }
      out += trimmed.mid(i, lt - i);
      // The trim before this removal drops what the earlier removals left blank at the front.
      if (QStringView(out).trimmed().isEmpty())
        out.clear();
      i = gt + 1;
    }
    t = out;
  }
  if (t.isEmpty() || t == QLatin1String("0"))
    return {};
  if (t.contains(QLatin1Char('&'))) {
    for (const auto &e : LetterEntities())
      t.replace(e.first, e.second);
    // The escapes that kept the text's own brackets apart from its tags; &amp; last.
    t.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
  }
  return InterchangeDecodeName(t);
}

kClassXPDLImport::kClassXPDLImport() { wrapNamesOnAccess_ = true; }

bool kClassXPDLImport::WrittenByUs() const
{
  return ownFile_ &&
         std::any_of(poolFrames_.cbegin(), poolFrames_.cend(), [](const PoolFrame &f) { return f.headInside; });
}

bool kClassXPDLImport::OpenFile(const QString &path)
{
  ClearRecords();
  CloseFile();
  error_.clear();
  path_ = path;
  if (!ReadInterchangeFile(path, bytes_, error_))
    return false;
  open_ = true;
  return true;
}

bool kClassXPDLImport::CloseFile()
{
  const bool wasOpen = open_;
  open_ = false;
  bytes_.clear();
  return wasOpen;
}

bool kClassXPDLImport::ReadFile(const ProgressFn &progress)
{
  ClearRecords();
  if (!open_) {
    if (error_.isEmpty())
      error_ = QStringLiteral("Nenhum arquivo aberto para leitura.");
    return false;
  }
  return ReadTree(progress);
}

bool kClassXPDLImport::ReadBytes(const QByteArray &bytes, const ProgressFn &progress)
{
  ClearRecords();
  error_.clear();
  bytes_ = bytes;
  open_ = true;
  const bool ok = ReadTree(progress);
  CloseFile();
  return ok;
}

bool kClassXPDLImport::ReadTree(const ProgressFn &progress)
{
  error_.clear();
  dataStores_.clear();
  placements_.clear();
  noted_.clear();
  unplacedPools_.clear();
  unplacedLanes_.clear();
  laneBands_.clear();
  poolShown_.clear();
  poolUnplaced_.clear();
  poolFrames_.clear();
  laneFrames_.clear();
  framed_.clear();
  roundLanes_.clear();
  laneHolds_.clear();
  namesLanes_ = false;
  ownFile_ = modelSizes_ = false;
  auto step = [&](int position) {
    if (progress)
      progress(position);
  };
  step(0);
  const bool parsed = tree_.Parse(
      bytes_, XpdlNameCode, KeepsText,
      [&](int percent) { step(percent * 80 / 100); });
  if (!parsed) {
    error_ = tree_.ErrorText();
    ClearRecords();
    return false;
  }
  BadByteLines = tree_.ReplacedLines();
  if (tree_.Size() == 0 || tree_.Node(0).code != kPackage) {
    error_ = QStringLiteral("O arquivo não é um arquivo XPDL: o elemento raiz é <%1>.")
                 .arg(tree_.Size() ? tree_.LocalName(0) : QString());
    ClearRecords();
    tree_ = kXmlTree();
    return false;
  }

  int pools = -1, artifacts = -1, dataStores = -1, associations = -1, messageFlows = -1;
  std::vector<int> lanes, activities, dataObjects, references, transitions;
  for (int i = 0; i < tree_.Size(); ++i) {
    switch (tree_.Node(i).code) {
      case kPools: if (pools < 0) pools = i; break;
      case kArtifacts: if (artifacts < 0) artifacts = i; break;
      case kDataStores: if (dataStores < 0) dataStores = i; break;
      case kAssociations: if (associations < 0) associations = i; break;
      case kMessageFlows: if (messageFlows < 0) messageFlows = i; break;
      case kLanes: lanes.push_back(i); break;
      case kActivities: activities.push_back(i); break;
      case kDataObjects: dataObjects.push_back(i); break;
      case kDataStoreReferences: references.push_back(i); break;
      case kTransitions: transitions.push_back(i); break;
      default: break;
    }
  }
  Nodes.reserve(size_t(tree_.Size() / 8));
  Connectors.reserve(size_t(tree_.Size() / 12));
  ReadPools(pools);
  // Our own file: its pools carry our mark. Written without the size
  // conversion, it says so on its package.
  for (int e = pools >= 0 ? tree_.FirstChild(pools) : -1; e >= 0 && !ownFile_; e = tree_.NextSibling(pools, e))
    ownFile_ = tree_.Node(e).code == kPool && XmlHasAttribute(tree_.Node(e), u"Mistery");
  modelSizes_ = ownFile_ && AsciiEqualsNoCase(XmlAttributeView(tree_.Node(0), u"ModelSizes").trimmed(), u"true");
  step(82);
  ReadLanes(lanes);
  step(84);
  ReadArtifacts(artifacts);
  step(85);
  ReadActivities(activities, false);
  step(88);
  ReadActivities(dataObjects, true);
  step(89);
  ReadDataStores(dataStores);
  ReadDataStoreReferences(references);
  step(90);
  PlaceUnplacedSwimlanes();
  NoteWhatLanesHold();
  noted_.clear();
  ReadConnectors(transitions, kTransition, TransitionCount);
  step(93);
  ReadConnectors(FirstOnly(associations), kAssociation, AssociationCount);
  step(95);
  ReadConnectors(FirstOnly(messageFlows), kMessageFlow, MessageFlowCount);
  step(96);
  IndexNodes();
  ResolveDocks();
  tree_ = kXmlTree();
  step(100);
  return true;
}

// ---------------------------------------------------------------------------
// Attributes, graphics and descriptions

bool kClassXPDLImport::ReadField(int element, xpdl_Field &field) const
{
  bool found = false;
  const QStringView value = XmlAttributeView(tree_.Node(element), field.Name, &found);
  if (!found)
    return !field.Required;
  field.Value = value.toString();
  if (field.Numeric && !XpdlNormalizeInteger(field.Value) && field.Required)
    field.Value = QStringLiteral("0");
  return !field.Value.isEmpty() || !field.Required;
}

bool kClassXPDLImport::ReadFields(int element, std::initializer_list<xpdl_Field *> fields) const
{
  for (xpdl_Field *f : fields)
    if (!ReadField(element, *f))
      return false;
  return true;
}

bool kClassXPDLImport::ReadNodeGraphics(int element, xpdl_Object &node, bool *boundsMissing) const
{
  const int infos = tree_.FirstChildOf(element, kNodeGraphicsInfos);
  if (boundsMissing)
    *boundsMissing = infos < 0;
  if (infos < 0 && boundsMissing) {
    node.FillColor = -657665;
    node.BorderColor = -16553830;
    node.ToolId = QStringLiteral("Not Defined");
    return true;
  }
  if (infos < 0)
    return false;
  // Each value comes from the first element of the block that carries it;
  // one walk over the block finds them all.
  enum { kX, kY, kWidth, kHeight, kFill, kBorder, kTool, kFieldCount };
  static constexpr QStringView kFieldNames[kFieldCount] = {u"XCoordinate", u"YCoordinate", u"Width", u"Height",
                                                           u"FillColor",   u"BorderColor", u"ToolId"};
  const kXmlAttr *found[kFieldCount] = {};
  int missing = kFieldCount;
  const int end = tree_.Node(infos).end;
  for (int i = infos + 1; i < end && missing > 0; ++i) {
    if (tree_.Node(i).code == kForeign)
      continue;
    for (const kXmlAttr &a : tree_.Node(i).Attributes())
      for (int k = 0; k < kFieldCount; ++k)
        if (!found[k] && AsciiEqualsNoCase(a.name, kFieldNames[k])) {
          found[k] = &a;
          --missing;
        }
  }
  // Position and size are required: a missing one fails the node, or with
  // boundsMissing given reads as 0 and sets the flag.
  int bounds[4] = {0, 0, 0, 0};
  node.Fault.clear();
  for (int k = kX; k <= kHeight; ++k) {
    if (found[k]) {
      // A node whose place or size is no number has nowhere to go: the
      // import names it. A pool or lane so drawn is sized around what it
      // holds, as one drawn without them, or named with why.
      if (!InterchangeReadNumber(found[k]->value, bounds[k]) && node.Fault.isEmpty()) {
        node.Fault = InterchangeNotANumber(k - kX, found[k]->value);
        if (boundsMissing)
          *boundsMissing = true;
      }
    } else if (boundsMissing) {
      *boundsMissing = true;
    } else {
      return false;
    }
  }
  node.X = bounds[kX];
  node.Y = bounds[kY];
  // A size that is no positive number is none: the node takes its type's,
  // and no part in the sizes of its kind.
  node.Width = boundsMissing || bounds[kWidth] >= 1 ? bounds[kWidth] : 0;
  node.Height = boundsMissing || bounds[kHeight] >= 1 ? bounds[kHeight] : 0;
  // A colour that is neither a number nor "R,G,B" (XPDL allows other colour
  // texts) keeps its default.
  node.FillColor = found[kFill] ? FieldColour(found[kFill]->value, -657665) : -657665;
  node.BorderColor = found[kBorder] ? FieldColour(found[kBorder]->value, -16553830) : -16553830;
  node.ToolId = found[kTool] ? SharedText(found[kTool]->value, lastToolId_) : QStringLiteral("Not Defined");
  return true;
}

QString kClassXPDLImport::ReadDescription(int element, int code, bool *found) const
{
  const int child = tree_.FirstChildOf(element, code);
  if (found)
    *found = child >= 0;
  return child < 0 ? QString() : XpdlCleanDescription(tree_.Text(child));
}

// ---------------------------------------------------------------------------
// Pools and lanes

void kClassXPDLImport::ReadPools(int section)
{
  if (section < 0)
    return;
  for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
    if (tree_.Node(e).code != kPool)
      continue;
    xpdl_Object pool;
    bool unplaced = false;
    if (!ReadNodeGraphics(e, pool, &unplaced))
      continue;
    pool.Description = ReadDescription(e, kDescription);
    NoteSwimlane(e, QStringLiteral("pool"));
    xpdl_Field id{QStringLiteral("Id"), true, false, {}};
    xpdl_Field name{QStringLiteral("Name"), false, false, {}};
    xpdl_Field process{QStringLiteral("Process"), true, false, {}};
    xpdl_Field boundary{QStringLiteral("BoundaryVisible"), false, false, {}};
    if (!ReadFields(e, {&id, &name, &process, &boundary}))
      continue;
    // Our own writer marks the pools it writes so, in any namespace or none;
    // a second mark tells the pools that stand for a pool row of the model.
    const bool ours = XmlHasAttribute(tree_.Node(e), u"Mistery");
    const bool ownRow = ours && XmlHasAttribute(tree_.Node(e), u"PoolRow");
    if (!poolFrames_.contains(id.Value)) {
      PoolFrame frame;
      frame.ownRow = ownRow;
      frame.headInside = ours && XmlHasAttribute(tree_.Node(e), u"HeadInside");
      frame.placed = !unplaced;
      frame.vertical = AsciiEqualsNoCase(XmlAttributeView(tree_.Node(e), u"Orientation").trimmed(), u"VERTICAL");
      // A size written without a place still tells how large its tool draws it.
      if (unplaced && pool.Fault.isEmpty()) {
        frame.width = std::max(0, pool.Width);
        frame.height = std::max(0, pool.Height);
        frame.why = NegativeSize(pool);
      }
      frame.element = e;
      poolFrames_.insert(id.Value, frame);
    }
    pool.Id = id.Value;
    pool.Name = InterchangeDecodeName(name.Value);
    pool.Process = process.Value;
    pool.HeadInside = poolFrames_.value(id.Value).headInside;
    const QString visible = boundary.Value.trimmed();
    pool.Visible = boundary.Value == QLatin1String("1") || AsciiEqualsNoCase(visible, u"TRUE");
    if (ours)
      pool.Visible = ownRow;
    if (!pool.Visible)
      continue;
    pool.Kind = kRecordKindPoolLane;
    pool.ObjectType = 20;
    // A pool row comes back as one; another tool's pool is a lane of its own.
    const bool vertical = poolFrames_.value(id.Value).vertical;
    pool.OccType = ownRow ? (vertical ? 147 : 145) : (vertical ? 148 : 146);
    if (unplaced) {
      pool.X = pool.Y = pool.Width = pool.Height = 0;
      unplacedPools_.push_back(int(Pools.size()));
    }
    Pools.push_back(std::move(pool));
  }
}

void kClassXPDLImport::ReadLanes(const std::vector<int> &sections)
{
  QSet<QString> laneIds;
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e))
      if (tree_.Node(e).code == kLane)
        laneIds.insert(XmlAttribute(tree_.Node(e), u"Id"));
  // The lanes each lane holds (NestedLane).
  QHash<QString, QStringList> nests;
  QHash<QString, int> laneElements;
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
      if (tree_.Node(e).code != kLane)
        continue;
      const QString id = XmlAttribute(tree_.Node(e), u"Id");
      laneElements.insert(id, e);
      for (int c = tree_.FirstChild(e); c >= 0; c = tree_.NextSibling(e, c))
        if (tree_.Node(c).code == kOther && AsciiEqualsNoCase(tree_.LocalName(c), u"NestedLane")) {
          const QString nested = XmlAttribute(tree_.Node(c), u"LaneId");
          if (!nested.isEmpty() && nested != id && laneIds.contains(nested))
            nests[id] << nested;
        }
    }
  // Whether the lane `from` holds `to`, at any depth.
  const auto reaches = [&](const QString &from, const QString &to) {
    QSet<QString> seen{from};
    QStringList next{from};
    while (!next.isEmpty()) {
      const QString at = next.takeLast();
      for (const QString &n : nests.value(at)) {
        if (n == to)
          return true;
        if (!seen.contains(n)) {
          seen.insert(n);
          next << n;
        }
      }
    }
    return false;
  };
  // A lane holding lanes of the file (NestedLane) stands for them: the
  // model keeps lanes side by side, never one in another. It is named, the
  // lanes it holds read in its place. Lanes that hold each other hold
  // nothing: each is read once, as a lane of its own.
  const auto heldLanes = [&](int e) {
    const QString id = XmlAttribute(tree_.Node(e), u"Id");
    QStringList held;
    for (const QString &n : nests.value(id))
      if (!reaches(n, id))
        held << n;
    return held;
  };
  // Whether an element of the file names the lane as its own: the lanes
  // so named are gathered in one pass over the file, when first asked.
  std::optional<QSet<QString>> namedLanes;
  const auto holdsElements = [&](const QString &id) {
    if (!namedLanes) {
      namedLanes.emplace();
      for (int i = 0; i < tree_.Size(); ++i) {
        if (tree_.Node(i).code != kNodeGraphicsInfos)
          continue;
        const int owner = tree_.Node(i).parent;
        if (owner >= 0 && (tree_.Node(owner).code == kLane || tree_.Node(owner).code == kPool))
          continue;
        for (int c = tree_.FirstChild(i); c >= 0; c = tree_.NextSibling(i, c))
          if (tree_.Node(c).code != kForeign)
            if (const QString lane = XmlAttribute(tree_.Node(c), u"LaneId"); !lane.isEmpty())
              namedLanes->insert(lane);
      }
    }
    return namedLanes->contains(id);
  };
  // A lane holding lanes and elements of its own keeps the largest part of
  // its band that the lanes it holds leave, along the way they follow one
  // another, its elements in it: as [from, to) in the file's units.
  const auto ownPart = [&](int e, const QStringList &held, bool vertical) -> std::optional<std::pair<int, int>> {
    xpdl_Object band;
    bool unplaced = false;
    if (!ReadNodeGraphics(e, band, &unplaced) || unplaced || !band.Fault.isEmpty() ||
        !holdsElements(XmlAttribute(tree_.Node(e), u"Id")))
      return std::nullopt;
    std::vector<std::pair<long long, long long>> cuts;
    for (const QString &n : held) {
      xpdl_Object in;
      bool inUnplaced = false;
      if (ReadNodeGraphics(laneElements.value(n), in, &inUnplaced) && !inUnplaced && in.Fault.isEmpty())
        cuts.push_back(vertical ? std::pair<long long, long long>(in.X, (long long)in.X + in.Width)
                                : std::pair<long long, long long>(in.Y, (long long)in.Y + in.Height));
    }
    std::sort(cuts.begin(), cuts.end());
    const long long from = vertical ? band.X : band.Y;
    const long long to = from + (vertical ? band.Width : band.Height);
    std::pair<long long, long long> best{0, 0};
    long long at = from;
    for (const auto &[a, b] : cuts) {
      if (std::min(a, to) - at > best.second - best.first)
        best = {at, std::min(a, to)};
      at = std::max(at, b);
    }
    if (to - at > best.second - best.first)
      best = {at, to};
    if (best.second - best.first < SwimlaneLeastSize())
      return std::nullopt;
    return std::pair<int, int>(int(best.first), int(best.second));
  };
  // A lane holding lanes and no elements of its own is a band round the
  // lanes it holds, where the file draws it and them, along the way they
  // follow one another: as [from, to) in the file's units.
  const auto roundHeld = [&](int e, const QStringList &held, bool vertical) -> std::optional<std::pair<int, int>> {
    xpdl_Object band;
    bool unplaced = false;
    if (!ReadNodeGraphics(e, band, &unplaced) || unplaced || !band.Fault.isEmpty() ||
        holdsElements(XmlAttribute(tree_.Node(e), u"Id")))
      return std::nullopt;
    long long from = vertical ? band.X : band.Y;
    long long to = from + (vertical ? band.Width : band.Height);
    for (const QString &n : held) {
      xpdl_Object in;
      bool inUnplaced = false;
      if (ReadNodeGraphics(laneElements.value(n), in, &inUnplaced) && !inUnplaced && in.Fault.isEmpty()) {
        from = std::min<long long>(from, vertical ? in.X : in.Y);
        to = std::max<long long>(to, vertical ? (long long)in.X + in.Width : (long long)in.Y + in.Height);
      }
    }
    if (to - from < SwimlaneLeastSize() || from < std::numeric_limits<int>::min() ||
        to > std::numeric_limits<int>::max())
      return std::nullopt;
    return std::pair<int, int>(int(from), int(to));
  };
  // The pool a lane stands in: the one it names, else the one it is written in.
  const auto poolOfLane = [&](int e) {
    QString pool = XmlAttribute(tree_.Node(e), u"ParentPool");
    for (int up = tree_.Node(e).parent; pool.isEmpty() && up >= 0; up = tree_.Node(up).parent)
      if (tree_.Node(up).code == kPool)
        pool = XmlAttribute(tree_.Node(up), u"Id");
    return pool;
  };
  const QSet<QString> ownPlaces = PoolsOfLanesAtOwnPlaces(sections, poolOfLane);
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
      if (tree_.Node(e).code != kLane)
        continue;
      NoteSwimlane(e, QStringLiteral("raia"));
      std::optional<std::pair<int, int>> own;
      bool roundLater = false;
      QStringList roundHeldIds;
      if (const QStringList held = heldLanes(e); !held.isEmpty()) {
        QString pool = XmlAttribute(tree_.Node(e), u"ParentPool");
        for (int up = tree_.Node(e).parent; pool.isEmpty() && up >= 0; up = tree_.Node(up).parent)
          if (tree_.Node(up).code == kPool)
            pool = XmlAttribute(tree_.Node(up), u"Id");
        own = ownPart(e, held, poolFrames_.value(pool).vertical);
        if (!own)
          own = roundHeld(e, held, poolFrames_.value(pool).vertical);
        xpdl_Object band;
        bool bandUnplaced = false;
        // Without a place and holding no element of its own: round the
        // lanes it holds, once they are placed.
        roundLater = !own && ReadNodeGraphics(e, band, &bandUnplaced) && bandUnplaced &&
                     !holdsElements(XmlAttribute(tree_.Node(e), u"Id"));
        if (roundLater)
          roundHeldIds = held;
        if (!own && !roundLater) {
          LeftOutNodes.push_back({XmlAttribute(tree_.Node(e), u"Id"),
                                  InterchangeDecodeName(XmlAttribute(tree_.Node(e), u"Name")),
                                  QStringLiteral("raia"),
                                  QStringLiteral("contém outras raias, importadas no seu lugar")});
          continue;
        }
      }
      xpdl_Object lane;
      bool unplaced = false;
      if (!ReadNodeGraphics(e, lane, &unplaced))
        continue;
      lane.Description = ReadDescription(e, kDescription);
      xpdl_Field id{QStringLiteral("Id"), true, false, {}};
      xpdl_Field name{QStringLiteral("Name"), false, false, {}};
      xpdl_Field parent{QStringLiteral("ParentPool"), false, false, {}};
      if (!ReadFields(e, {&id, &name, &parent}))
        continue;
      lane.Id = id.Value;
      lane.Name = InterchangeDecodeName(name.Value);
      lane.ParentPool = parent.Value;
      // Written in its pool without naming it: that pool.
      for (int up = tree_.Node(e).parent; lane.ParentPool.isEmpty() && up >= 0; up = tree_.Node(up).parent)
        if (tree_.Node(up).code == kPool)
          lane.ParentPool = XmlAttribute(tree_.Node(up), u"Id");
      lane.Kind = kRecordKindPoolLane;
      lane.ObjectType = 20;
      const bool vertical = poolFrames_.value(lane.ParentPool).vertical;
      lane.OccType = vertical ? 148 : 146;
      lane.HeadInside = poolFrames_.value(lane.ParentPool).headInside;
      if (own) {
        (vertical ? lane.X : lane.Y) = own->first;
        (vertical ? lane.Width : lane.Height) = own->second - own->first;
      }
      if (roundLater) {
        // Nothing of its own to take a place from until its lanes have one.
        lane.X = lane.Y = lane.Width = lane.Height = 0;
        lane.NoNodeKept = true;
        roundLanes_.push_back({lane.Id, roundHeldIds});
        Lanes.push_back(std::move(lane));
        continue;
      }
      if (unplaced) {
        // Placed once the activities are read.
        LaneFrame frame;
        frame.pool = lane.ParentPool;
        if (lane.Fault.isEmpty()) {
          frame.width = std::max(0, lane.Width);
          frame.height = std::max(0, lane.Height);
          frame.why = NegativeSize(lane);
        }
        frame.element = e;
        laneFrames_.insert(int(Lanes.size()), frame);
        lane.X = lane.Y = lane.Width = lane.Height = 0;
        unplacedLanes_.push_back(int(Lanes.size()));
        Lanes.push_back(std::move(lane));
        continue;
      }
      // The lane's Y is an offset from its pool's top (a column's X from its
      // pool's left); it spans the pool. In a pool whose lanes the file
      // places at the drawing's own places, they stay there.
      for (int p = 0; p < int(Pools.size()); ++p) {
        xpdl_Object &pool = Pools[size_t(p)];
        if (pool.Id != lane.ParentPool)
          continue;
        if (!poolFrames_.value(pool.Id).ownRow &&
            std::find(unplacedPools_.begin(), unplacedPools_.end(), p) == unplacedPools_.end()) {
          // Far past any model, never wrapped round into it.
          const bool fromCorner = !ownPlaces.contains(pool.Id);
          const auto offset = [fromCorner](int from, int by) {
            return fromCorner ? int(std::clamp<long long>((long long)from + by, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()))
                              : from;
          };
          // One of hardly any size keeps it: it is none, and spans nothing.
          const bool none = lane.Width >= 0 && lane.Height >= 0 && (long long)lane.Width + lane.Height <= 5;
          if (vertical) {
            lane.X = offset(lane.X, pool.X);
            lane.Y = none ? offset(lane.Y, pool.Y) : pool.Y;
            if (!none)
              lane.Height = pool.Height;
          } else {
            lane.X = none ? offset(lane.X, pool.X) : pool.X;
            lane.Y = offset(lane.Y, pool.Y);
            if (!none)
              lane.Width = pool.Width;
          }
        }
        pool.Visible = false;
        break;
      }
      Lanes.push_back(std::move(lane));
    }
}

QSet<QString> kClassXPDLImport::PoolsOfLanesAtOwnPlaces(const std::vector<int> &sections,
                                                         const std::function<QString(int)> &poolOf) const
{
  // What a tool rounds: a lane may reach this far past its pool's side.
  constexpr long long kSlack = 3;
  struct Reading {
    long long from = 0, length = 0;  // the pool along the way its lanes follow one another
    bool vertical = false;
    bool own = true, corner = true, any = false;
  };
  QHash<QString, Reading> pools;
  for (int p = 0; p < int(Pools.size()); ++p) {
    const xpdl_Object &pool = Pools[size_t(p)];
    const PoolFrame frame = poolFrames_.value(pool.Id);
    if (pools.contains(pool.Id) || frame.ownRow ||
        std::find(unplacedPools_.begin(), unplacedPools_.end(), p) != unplacedPools_.end())
      continue;
    Reading r;
    r.vertical = frame.vertical;
    r.from = r.vertical ? pool.X : pool.Y;
    r.length = r.vertical ? pool.Width : pool.Height;
    pools.insert(pool.Id, r);
  }
  if (pools.isEmpty())
    return {};
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
      if (tree_.Node(e).code != kLane)
        continue;
      const auto pool = pools.find(poolOf(e));
      if (pool == pools.end())
        continue;
      xpdl_Object lane;
      bool unplaced = false;
      if (!ReadNodeGraphics(e, lane, &unplaced) || unplaced || !lane.Fault.isEmpty())
        continue;
      // One of hardly any size tells nothing.
      if (lane.Width >= 0 && lane.Height >= 0 && (long long)lane.Width + lane.Height <= 5)
        continue;
      const long long from = pool->vertical ? lane.X : lane.Y;
      const long long to = from + (pool->vertical ? lane.Width : lane.Height);
      pool->any = true;
      pool->own = pool->own && from >= pool->from - kSlack && to <= pool->from + pool->length + kSlack;
      pool->corner = pool->corner && from >= -kSlack && to <= pool->length + kSlack;
    }
  QSet<QString> out;
  for (auto it = pools.cbegin(); it != pools.cend(); ++it)
    if (it->any && it->own && !it->corner)
      out.insert(it.key());
  return out;
}

// Lanes and pools drawn without position or size (colours only, or only a
// height) would be lost; they are placed by what they hold instead: a lane
// by the nodes whose graphics name it, a pool by the nodes of its process.
void kClassXPDLImport::NotePlacement(int element, const QString &id)
{
  // Looked up only when a lane or pool is to be placed so.
  noted_.push_back({element, id});
}

void kClassXPDLImport::FindPlacements()
{
  placements_.clear();
  for (const auto &[element, id] : noted_) {
    if (id.isEmpty() || placements_.contains(id))
      continue;
    Placement p;
    const int infos = tree_.FirstChildOf(element, kNodeGraphicsInfos);
    if (infos >= 0)
      for (int i = infos + 1; i < tree_.Node(infos).end && p.Lane.isEmpty(); ++i)
        if (tree_.Node(i).code != kForeign)
          p.Lane = XmlAttribute(tree_.Node(i), u"LaneId");
    for (int up = tree_.Node(element).parent; up >= 0; up = tree_.Node(up).parent)
      if (AsciiEqualsNoCase(tree_.LocalName(up), u"WorkflowProcess")) {
        p.Process = XmlAttribute(tree_.Node(up), u"Id");
        break;
      }
    placements_.insert(id, p);
  }
}

namespace {

// The rectangle a band spans, in 64 bits: nodes far out must not wrap it round.
struct Extent {
  long long left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  void Add(long long l, long long t, long long r, long long b)
  {
    left = any ? std::min(left, l) : l;
    top = any ? std::min(top, t) : t;
    right = any ? std::max(right, r) : r;
    bottom = any ? std::max(bottom, b) : b;
    any = true;
  }
};

int Clamped(long long v)
{
  return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// How far the bands of pools and lanes without a place reach past what
// they hold.
constexpr int kBandMargin = 30;

// One such band along the way its neighbours follow it (a lane's height,
// a column's width), from its corner: what it holds that the file draws
// before the corner (or nearer to it than kBandMargin, where floor asks for
// that room) moves past it by lead; it is as long as the file gives it, or
// as what it holds needs and a margin.

struct Run {
  long long lead = 0, length = 0;
};

Run RunOf(bool any, long long first, long long last, long long given, long long floor)
{
  if (!any)
    return {0, given};
  const long long lead = first < floor ? kBandMargin - first : 0;
  const long long needed = last + lead;
  return {lead, given >= needed ? given : needed + kBandMargin};
}

}  // namespace

void kClassXPDLImport::PlaceUnplacedSwimlanes()
{
  if (unplacedLanes_.empty() && unplacedPools_.empty())
    return;
  FindPlacements();
  QSet<QString> laneIds;
  for (const xpdl_Object &lane : Lanes)
    laneIds.insert(lane.Id);
  // The nodes in their order by the lane they name, and those naming no
  // lane of the file by their process: one pass over the nodes, however
  // many lanes and pools look them up.
  QHash<QString, std::vector<int>> byLane, byProcess;
  for (int i = 0; i < int(Nodes.size()); ++i) {
    const auto p = placements_.constFind(Nodes[size_t(i)].Id);
    if (p == placements_.cend())
      continue;
    byLane[p->Lane].push_back(i);
    if (!p->Process.isEmpty() && !laneIds.contains(p->Lane))
      byProcess[p->Process].push_back(i);
  }
  // A lane stands in its pool's frame when that pool has no place of its
  // own either (or is no pool the file draws); else in the pool's band.
  const auto framedIn = [&](const QString &poolId) { return !poolFrames_.value(poolId).placed; };
  const auto alongOf = [&](const LaneFrame &f) {
    return poolFrames_.value(f.pool).vertical ? f.width : f.height;
  };
  // A lane no node names is dropped, unless the file gives it a size in a
  // pool without place; so is a pool that no lane of it stands for, whose
  // process has no node outside the lanes and that the file gives no size.
  std::vector<std::vector<int>> laneNodes(Lanes.size()), poolNodes(Pools.size());
  std::vector<bool> dropLane(Lanes.size(), false), dropPool(Pools.size(), false), unplacedPool(Pools.size(), false),
      framedLane(Lanes.size(), false);
  for (const int l : unplacedLanes_) {
    const QString laneId = Lanes[size_t(l)].Id;
    const LaneFrame frame = laneFrames_.value(l);
    laneNodes[size_t(l)] = byLane.value(laneId);
    framedLane[size_t(l)] = framedIn(frame.pool);
    // Of hardly any size (5 or less, width and height together), it is
    // none, as one drawn so with a place.
    dropLane[size_t(l)] = laneNodes[size_t(l)].empty() &&
                          !(framedLane[size_t(l)] && alongOf(frame) > 0 && frame.width + frame.height > 5);
  }
  // The pools a lane kept stands in.
  QSet<QString> poolsWithLanes;
  for (const int l : unplacedLanes_)
    if (!dropLane[size_t(l)] && framedLane[size_t(l)])
      poolsWithLanes.insert(laneFrames_.value(l).pool);
  for (const int p : unplacedPools_) {
    unplacedPool[size_t(p)] = true;
    const xpdl_Object &pool = Pools[size_t(p)];
    // What it holds outside any lane: the nodes of its process naming none.
    if (!pool.Process.isEmpty())
      poolNodes[size_t(p)] = byProcess.value(pool.Process);
    const bool hasLanes = !pool.Id.isEmpty() && poolsWithLanes.contains(pool.Id);
    const PoolFrame frame = poolFrames_.value(pool.Id);
    const int along = frame.vertical ? frame.width : frame.height;
    dropPool[size_t(p)] = pool.Visible && !hasLanes && poolNodes[size_t(p)].empty() && along <= 0;
  }
  // One whose bounds are written but no number, or whose size is negative,
  // is named, never dropped unseen.
  for (size_t l = 0; l < Lanes.size(); ++l)
    if (dropLane[l]) {
      const QString why = Lanes[l].Fault.isEmpty() ? laneFrames_.value(int(l)).why : Lanes[l].Fault;
      if (!why.isEmpty())
        LeftOutNodes.push_back({Lanes[l].Id, Lanes[l].Name, QStringLiteral("raia"), why});
    }
  // A pool so dropped holds nothing the file draws: named so.
  for (size_t p = 0; p < Pools.size(); ++p)
    if (dropPool[p]) {
      QString why = Pools[p].Fault.isEmpty() ? poolFrames_.value(Pools[p].Id).why : Pools[p].Fault;
      if (why.isEmpty())
        why = QStringLiteral("sem posição no arquivo e sem elementos");
      LeftOutNodes.push_back({Pools[p].Id, Pools[p].Name, QStringLiteral("pool"), why});
    }
  // What stays, by its new index.
  std::vector<int> laneAt(Lanes.size(), -1), poolAt(Pools.size(), -1);
  {
    std::vector<xpdl_Object> lanes, pools;
    for (size_t l = 0; l < Lanes.size(); ++l)
      if (!dropLane[l]) {
        laneAt[l] = int(lanes.size());
        lanes.push_back(std::move(Lanes[l]));
      }
    for (size_t p = 0; p < Pools.size(); ++p)
      if (!dropPool[p]) {
        poolAt[p] = int(pools.size());
        poolUnplaced_.push_back(unplacedPool[p]);
        pools.push_back(std::move(Pools[p]));
      }
    Lanes = std::move(lanes);
    Pools = std::move(pools);
  }
  // Lanes of one pool with a place share the pool's span, or the span of
  // all their nodes.
  QHash<QString, size_t> groupOf;
  for (const int l : unplacedLanes_) {
    if (dropLane[size_t(l)] || framedLane[size_t(l)])
      continue;
    const QString &poolId = Lanes[size_t(laneAt[size_t(l)])].ParentPool;
    const auto group = groupOf.constFind(poolId);
    const size_t g = group != groupOf.cend() ? *group : laneBands_.size();
    if (g == laneBands_.size()) {
      groupOf.insert(poolId, g);
      laneBands_.push_back(LaneGroup{poolId, poolFrames_.value(poolId).vertical, {}});
    }
    laneBands_[g].lanes.push_back({laneAt[size_t(l)], std::move(laneNodes[size_t(l)])});
  }
  // The pools without a place, then the lanes in them, each node with
  // where the file puts it from the corner of the lane it names.
  const auto band = [&](int index, int along, int across, std::vector<int> nodes) {
    FramedBand b{index, along, across, std::move(nodes), {}};
    for (const int n : b.nodes)
      b.at.push_back(QPoint(Nodes[size_t(n)].X, Nodes[size_t(n)].Y));
    return b;
  };
  // Each framed pool by its pool's id (the first of an id).
  QHash<QString, size_t> framedAt;
  for (const int p : unplacedPools_) {
    if (dropPool[size_t(p)])
      continue;
    xpdl_Object &pool = Pools[size_t(poolAt[size_t(p)])];
    const PoolFrame frame = poolFrames_.value(pool.Id);
    FramedPool f;
    f.pool = poolAt[size_t(p)];
    f.vertical = frame.vertical;
    f.across = frame.vertical ? frame.height : frame.width;
    f.element = frame.element;
    f.self = band(f.pool, frame.vertical ? frame.width : frame.height, f.across, std::move(poolNodes[size_t(p)]));
    if (frame.vertical)
      pool.OccType = 148;
    if (!framedAt.contains(pool.Id))
      framedAt.insert(pool.Id, framed_.size());
    framed_.push_back(std::move(f));
  }
  for (const int l : unplacedLanes_) {
    if (dropLane[size_t(l)] || !framedLane[size_t(l)])
      continue;
    const LaneFrame frame = laneFrames_.value(l);
    auto at = framedAt.constFind(frame.pool);
    if (at == framedAt.cend()) {
      // Its pool is none the import keeps (hidden, or not in the file).
      const PoolFrame pool = poolFrames_.value(frame.pool);
      FramedPool f;
      f.vertical = pool.vertical;
      f.across = pool.vertical ? pool.height : pool.width;
      f.element = poolFrames_.contains(frame.pool) ? pool.element : frame.element;
      at = framedAt.insert(frame.pool, framed_.size());
      framed_.push_back(std::move(f));
    }
    FramedPool &f = framed_[*at];
    xpdl_Object &lane = Lanes[size_t(laneAt[size_t(l)])];
    if (f.vertical)
      lane.OccType = 148;
    f.lanes.push_back(band(laneAt[size_t(l)], f.vertical ? frame.width : frame.height,
                           f.vertical ? frame.height : frame.width, std::move(laneNodes[size_t(l)])));
  }
  // One below the other in the file's order.
  std::stable_sort(framed_.begin(), framed_.end(),
                   [](const FramedPool &a, const FramedPool &b) { return a.element < b.element; });
  for (const xpdl_Object &pool : Pools)
    poolShown_.push_back(pool.Visible);
  unplacedLanes_.clear();
  unplacedPools_.clear();
  laneFrames_.clear();
  FitSwimlanesToNodes({});
}

void kClassXPDLImport::FitSwimlanesToNodes(const std::vector<bool> &leftOut)
{
  // A lane round the lanes it holds takes no room before they have theirs.
  for (xpdl_Object &lane : Lanes)
    for (const auto &round : roundLanes_)
      if (lane.Id == round.first)
        lane.NoNodeKept = true;
  FitBandsToNodes(leftOut);
  FitRoundLanes();
}

void kClassXPDLImport::FitRoundLanes()
{
  for (const auto &[id, held] : roundLanes_) {
    Extent e;
    for (const xpdl_Object &in : Lanes)
      if (held.contains(in.Id) && !in.NoNodeKept && in.Width > 0 && in.Height > 0)
        e.Add(in.X, in.Y, (long long)in.X + in.Width, (long long)in.Y + in.Height);
    for (xpdl_Object &lane : Lanes) {
      if (lane.Id != id)
        continue;
      lane.NoNodeKept = !e.any;
      if (e.any) {
        lane.X = Clamped(e.left);
        lane.Y = Clamped(e.top);
        lane.Width = Clamped(e.right - e.left);
        lane.Height = Clamped(e.bottom - e.top);
      }
      break;
    }
  }
}

void kClassXPDLImport::FitBandsToNodes(const std::vector<bool> &leftOut)
{
  if (laneBands_.empty() && framed_.empty())
    return;
  constexpr int kMargin = kBandMargin;
  const auto extentOf = [&](const std::vector<int> &nodes) {
    Extent e;
    for (const int n : nodes)
      if (size_t(n) < Nodes.size() && (size_t(n) >= leftOut.size() || !leftOut[size_t(n)])) {
        const xpdl_Object &o = Nodes[size_t(n)];
        e.Add(o.X, o.Y, (long long)o.X + o.Width, (long long)o.Y + o.Height);
      }
    return e;
  };
  for (size_t p = 0; p < poolShown_.size() && p < Pools.size(); ++p)
    Pools[p].Visible = poolShown_[p];
  for (const LaneGroup &group : laneBands_) {
    // Written for lanes one below the other; a vertical pool's columns
    // follow one another along x.
    const bool v = group.vertical;
    const auto at = [v](xpdl_Object &o) -> int & { return v ? o.X : o.Y; };
    const auto length = [v](xpdl_Object &o) -> int & { return v ? o.Width : o.Height; };
    const auto side = [v](xpdl_Object &o) -> int & { return v ? o.Y : o.X; };
    const auto breadth = [v](xpdl_Object &o) -> int & { return v ? o.Height : o.Width; };
    std::vector<int> placed;
    Extent all;
    for (const Band &band : group.lanes) {
      xpdl_Object &lane = Lanes[size_t(band.index)];
      const Extent e = extentOf(band.nodes);
      // Its nodes all left out, it has nothing to take a place from.
      lane.NoNodeKept = !e.any;
      if (!e.any)
        continue;
      at(lane) = Clamped((v ? e.left : e.top) - kMargin);
      length(lane) = Clamped((v ? e.right - e.left : e.bottom - e.top) + 2 * kMargin);
      all.Add(e.left, e.top, e.right, e.bottom);
      placed.push_back(band.index);
    }
    if (placed.empty())
      continue;
    int from = Clamped((v ? all.top : all.left) - kMargin);
    int span = Clamped((v ? all.bottom - all.top : all.right - all.left) + 2 * kMargin);
    for (int p = 0; p < int(Pools.size()); ++p) {
      xpdl_Object &pool = Pools[size_t(p)];
      if (group.poolId.isEmpty() || pool.Id != group.poolId)
        continue;
      if (size_t(p) < poolUnplaced_.size() && !poolUnplaced_[size_t(p)]) {
        from = side(pool);
        span = breadth(pool);
      }
      pool.Visible = false;
    }
    // Bands of neighbouring lanes meet halfway where their margins overlap.
    std::sort(placed.begin(), placed.end(),
              [&](int a, int b) { return at(Lanes[size_t(a)]) < at(Lanes[size_t(b)]); });
    for (size_t k = 0; k < placed.size(); ++k) {
      xpdl_Object &lane = Lanes[size_t(placed[k])];
      side(lane) = from;
      breadth(lane) = span;
      if (k + 1 < placed.size()) {
        xpdl_Object &next = Lanes[size_t(placed[k + 1])];
        const long long end = (long long)at(lane) + length(lane);
        if (end > at(next)) {
          const long long middle = (end - kMargin + at(next) + kMargin) / 2;
          if (middle > at(lane) && middle < (long long)at(next) + length(next)) {
            length(next) = Clamped((long long)at(next) + length(next) - middle);
            at(next) = int(middle);
            length(lane) = Clamped(middle - at(lane));
          }
        }
      }
    }
  }
  FitFramedPools(leftOut);
}

long long kClassXPDLImport::PlacedDrawingBottom(const std::function<bool(int)> &kept) const
{
  std::vector<bool> framedPool(Pools.size(), false), framedLane(Lanes.size(), false), framedNode(Nodes.size(), false);
  const auto mark = [&](const FramedBand &b, std::vector<bool> &records) {
    if (size_t(b.index) < records.size())
      records[size_t(b.index)] = true;
    for (const int n : b.nodes)
      if (size_t(n) < framedNode.size())
        framedNode[size_t(n)] = true;
  };
  for (const FramedPool &pool : framed_) {
    if (pool.pool >= 0)
      mark(pool.self, framedPool);
    for (const FramedBand &lane : pool.lanes)
      mark(lane, framedLane);
  }
  // A pool or lane of hardly any height, or reaching past the drawing area
  // below, is sized by the import around what it holds along its height:
  // its own bounds there take no part.
  long long bottom = std::numeric_limits<long long>::min();
  bool anySwimlane = false;
  const auto add = [&](const xpdl_Object &o, bool swimlane) {
    anySwimlane = anySwimlane || swimlane;
    if (!swimlane || SoundAlong(o.Y, o.Height))
      bottom = std::max(bottom, (long long)o.Y + o.Height);
  };
  for (size_t p = 0; p < Pools.size(); ++p)
    if (!framedPool[p] && Pools[p].Visible)
      add(Pools[p], true);
  for (size_t l = 0; l < Lanes.size(); ++l)
    if (!framedLane[l] && !Lanes[l].NoNodeKept)
      add(Lanes[l], true);
  // Without a pool or lane placed, the nodes outside those without a place
  // are drawn on the same sheet as they are, from its top.
  if (!anySwimlane)
    return std::numeric_limits<long long>::min();
  for (size_t n = 0; n < Nodes.size(); ++n)
    if (!framedNode[n] && kept(int(n)))
      add(Nodes[n], false);
  return bottom;
}

void kClassXPDLImport::FitFramedPools(const std::vector<bool> &leftOut)
{
  if (framed_.empty())
    return;
  // A node the import leaves out, or one whose place is no number, takes no room.
  const auto kept = [&](int n) {
    return size_t(n) < Nodes.size() && Nodes[size_t(n)].Fault.isEmpty() &&
           (size_t(n) >= leftOut.size() || !leftOut[size_t(n)]);
  };
  // The first and last coordinate a band's kept nodes reach on one axis,
  // from its corner.
  struct Reach {
    bool any = false;
    long long first = 0, last = 0;
    void Add(long long from, long long size)
    {
      first = any ? std::min(first, from) : from;
      last = any ? std::max(last, from + size) : from + size;
      any = true;
    }
  };
  const auto reach = [&](const FramedBand &b, bool x) {
    Reach r;
    for (size_t k = 0; k < b.nodes.size(); ++k)
      if (kept(b.nodes[k]))
        r.Add(x ? b.at[k].x() : b.at[k].y(), x ? Nodes[size_t(b.nodes[k])].Width : Nodes[size_t(b.nodes[k])].Height);
    return r;
  };
  // A pool goes below all before it; a vertical one right of the vertical
  // pool just before it, as its lanes' columns stand side by side. The
  // first goes below what the file gives places of its own, so that it lies
  // over none of them.
  long long bottom = std::max(0LL, PlacedDrawingBottom(kept)), rowTop = 0, rowRight = 0;
  bool inRow = false;
  for (const FramedPool &pool : framed_) {
    // Its bands: the lanes holding a node kept or given a size, or the
    // pool itself when it holds no lane. A lane whose nodes are all left
    // out, given no size, has nothing to take a place from.
    std::vector<const FramedBand *> bands;
    for (const FramedBand &lane : pool.lanes) {
      const bool any = reach(lane, false).any;
      Lanes[size_t(lane.index)].NoNodeKept = !any && lane.along <= 0;
      if (!Lanes[size_t(lane.index)].NoNodeKept)
        bands.push_back(&lane);
    }
    if (pool.pool >= 0 && !pool.lanes.empty())
      Pools[size_t(pool.pool)].Visible = false;  // its lanes stand for it
    if (pool.pool >= 0 && pool.lanes.empty() && Pools[size_t(pool.pool)].Visible) {
      xpdl_Object &self = Pools[size_t(pool.pool)];
      self.NoNodeKept = !reach(pool.self, false).any && pool.self.along <= 0;
      if (!self.NoNodeKept)
        bands.push_back(&pool.self);
    }
    if (bands.empty())
      continue;
    if (!pool.vertical || !inRow) {
      rowTop = bottom;
      rowRight = 0;
    }
    inRow = pool.vertical;
    long long top = rowTop;
    const auto record = [&](const FramedBand *b) -> xpdl_Object & {
      return b == &pool.self ? Pools[size_t(b->index)] : Lanes[size_t(b->index)];
    };
    // Across the pool: the lanes share one span, what they all hold and
    // what the file gives the pool or any lane.
    Reach across;
    long long given = pool.across;
    for (const FramedBand *b : bands) {
      const Reach r = reach(*b, !pool.vertical);
      if (r.any) {
        across.Add(r.first, 0);
        across.Add(r.last, 0);
      }
      given = std::max<long long>(given, b->across);
    }
    if (!pool.vertical) {
      // From the pool's corner, reaching left of it when the file draws
      // something nearer than the margin; the lanes below one another.
      const long long from = across.any ? std::min<long long>(0, across.first - kBandMargin) : 0;
      const long long to = std::max({given, across.any ? across.last + kBandMargin : 0LL, from + 2LL * kBandMargin});
      for (const FramedBand *b : bands) {
        const Reach r = reach(*b, false);
        const Run run = RunOf(r.any, r.first, r.last, b->along, 0);
        xpdl_Object &o = record(b);
        o.X = Clamped(from);
        o.Width = Clamped(to - from);
        o.Y = Clamped(top);
        o.Height = Clamped(run.length);
        for (size_t k = 0; k < b->nodes.size(); ++k) {
          Nodes[size_t(b->nodes[k])].X = b->at[k].x();
          Nodes[size_t(b->nodes[k])].Y = Clamped(top + run.lead + b->at[k].y());
        }
        top += run.length;
      }
      bottom = top;
      continue;
    }
    // A vertical pool: its lanes side by side from its left, each with room
    // before what it holds for the head the import draws there.
    Run down = RunOf(across.any, across.first, across.last, given, 0);
    down.length = std::max(down.length, 2LL * kBandMargin);
    long long left = rowRight;
    for (const FramedBand *b : bands) {
      const Reach r = reach(*b, true);
      const Run run = RunOf(r.any, r.first, r.last, b->along, kBandMargin);
      xpdl_Object &o = record(b);
      o.X = Clamped(left);
      o.Width = Clamped(run.length);
      o.Y = Clamped(top);
      o.Height = Clamped(down.length);
      for (size_t k = 0; k < b->nodes.size(); ++k) {
        Nodes[size_t(b->nodes[k])].X = Clamped(left + run.lead + b->at[k].x());
        Nodes[size_t(b->nodes[k])].Y = Clamped(top + down.lead + b->at[k].y());
      }
      left += run.length;
    }
    rowRight = left;
    bottom = std::max(bottom, top + down.length);
  }
}

void kClassXPDLImport::NoteWhatLanesHold()
{
  // A lane the import sizes around what names it: one drawn too small, or
  // given a size without a place.
  if (Lanes.empty())
    return;
  if (placements_.isEmpty())
    FindPlacements();
  QHash<QString, int> laneAt;
  for (int l = 0; l < int(Lanes.size()); ++l)
    if (!Lanes[size_t(l)].Id.isEmpty() && !laneAt.contains(Lanes[size_t(l)].Id))
      laneAt.insert(Lanes[size_t(l)].Id, l);
  laneHolds_.assign(Lanes.size(), {});
  for (int i = 0; i < int(Nodes.size()); ++i) {
    const auto p = placements_.constFind(Nodes[size_t(i)].Id);
    if (p == placements_.cend() || p->Lane.isEmpty())
      continue;
    if (const auto l = laneAt.constFind(p->Lane); l != laneAt.cend()) {
      laneHolds_[size_t(*l)].push_back(i);
      namesLanes_ = true;
    }
  }
}

std::optional<std::vector<int>> kClassXPDLImport::SwimlaneNodes(bool pool, int index) const
{
  // A pool holds what is drawn where it stands; so does a lane when no
  // node names any lane. Where nodes name their lanes, a lane holds what
  // names it and nothing else, however small the file draws it.
  if (pool || index < 0 || size_t(index) >= laneHolds_.size() || !namesLanes_)
    return std::nullopt;
  return laneHolds_[size_t(index)];
}

// ---------------------------------------------------------------------------
// Nodes

void kClassXPDLImport::ReadArtifacts(int section)
{
  if (section < 0)
    return;
  for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
    if (tree_.Node(e).code != kArtifact)
      continue;
    xpdl_Object node;
    xpdl_Field id{QStringLiteral("Id"), true, false, {}};
    xpdl_Field type{QStringLiteral("ArtifactType"), true, false, {}};
    xpdl_Field name{QStringLiteral("Name"), false, false, {}};
    xpdl_Field annotation{QStringLiteral("TextAnnotation"), false, false, {}};
    if (!ReadNodeGraphics(e, node) || !ReadFields(e, {&id, &type, &name, &annotation})) {
      NoteLeftOut(e, AsciiEqualsNoCase(XmlAttribute(tree_.Node(e), u"ArtifactType"), u"DataObject")
                         ? QStringLiteral("objeto de dados")
                         : QStringLiteral("artefato"));
      continue;
    }
    node.Id = id.Value;
    if (AsciiEqualsNoCase(type.Value, u"GROUP")) {
      node.Description = ReadDescription(e, kDescription);
      node.Name = InterchangeDecodeName(name.Value);
      node.ObjectType = node.OccType = 142;
      node.Kind = kRecordKindGroup;
    } else if (AsciiEqualsNoCase(type.Value, u"ANNOTATION")) {
      node.Name = InterchangeDecodeName(annotation.Value);
      // Our own writer gives an annotation's name beside its text, the name
      // and the description: the two come back apart.
      if (ownFile_ && !name.Value.isEmpty()) {
        const QString named = InterchangeDecodeName(name.Value);
        if (!named.isEmpty() && node.Name.startsWith(named + u' ')) {
          node.Description = node.Name.mid(named.size() + 1);
          node.Name = named;
        }
      }
      node.ObjectType = node.OccType = 80;
      node.Kind = kRecordKindAnnotation;
    } else if (AsciiEqualsNoCase(type.Value, u"DataObject")) {
      // XPDL 2.1 draws a data object as an artifact: named by the artifact,
      // or else by the data object it holds.
      const int held = tree_.FirstChildOf(e, kDataObject);
      node.Name = InterchangeDecodeName(
          !name.Value.isEmpty() || held < 0 ? name.Value : XmlAttribute(tree_.Node(held), u"Name"));
      node.Description = ReadDescription(e, kDescription);
      node.ObjectType = node.OccType = 140;
      node.Kind = kRecordKindDataObject;
    } else {
      node.Description = ReadDescription(e, kDescription);
      node.ObjectType = node.OccType = 80;
      node.Kind = kRecordKindArtifact;
    }
    NotePlacement(e, node.Id);
    Nodes.push_back(std::move(node));
  }
}

bool kClassXPDLImport::BuildNode(int element, xpdl_Object &node, bool dataStoreReference)
{
  if (!ReadNodeGraphics(element, node))
    return false;
  xpdl_Field id{QStringLiteral("Id"), true, false, {}};
  xpdl_Field name{QStringLiteral("Name"), false, false, {}};
  xpdl_Field ref{QStringLiteral("DataStoreRef"), true, false, {}};
  if (!ReadFields(element, {&id, &name}) || (dataStoreReference && !ReadField(element, ref)))
    return false;
  node.Id = id.Value;
  node.Name = InterchangeDecodeName(name.Value);
  node.Description = ReadDescription(element, kDescription);
  NotePlacement(element, node.Id);
  if (dataStoreReference) {
    node.DataStoreRef = ref.Value;
    node.ObjectType = node.OccType = 144;
    node.Kind = kRecordKindDataStore;
  } else {
    const Classification c = ClassifyActivity(element);
    node.ObjectType = c.ObjectType;
    node.Kind = c.Kind;
    node.Subtype = c.Subtype;
    node.OccType = 0;
    // Our own writer's sub-process or called process: one again, as the
    // BPMN reader makes it.
    if (c.Kind == kRecordKindTask && XmlHasAttribute(tree_.Node(element), u"SubProcess")) {
      node.ObjectType = 10;
      node.OccType = 5;
    }
  }
  return true;
}

void kClassXPDLImport::NoteLeftOut(int element, const QString &what)
{
  kInterchangeLeftOut left;
  left.Id = XmlAttribute(tree_.Node(element), u"Id");
  left.Name = InterchangeDecodeName(XmlAttribute(tree_.Node(element), u"Name"));
  if (left.Name.isEmpty())
    left.Name = InterchangeDecodeName(XmlAttribute(tree_.Node(element), u"TextAnnotation"));
  left.Element = what;
  xpdl_Object probe;
  left.Why = !ReadNodeGraphics(element, probe) ? QStringLiteral("sem posição ou tamanho no arquivo")
                                               : QStringLiteral("sem um atributo exigido");
  LeftOutNodes.push_back(std::move(left));
}

void kClassXPDLImport::NoteSwimlane(int element, const QString &what)
{
  const QString id = XmlAttribute(tree_.Node(element), u"Id");
  if (!id.isEmpty() && !Swimlanes.contains(id))
    Swimlanes.insert(id, {id, InterchangeDecodeName(XmlAttribute(tree_.Node(element), u"Name")), what, QString()});
}

void kClassXPDLImport::ReadActivities(const std::vector<int> &sections, bool dataObjects)
{
  const int code = dataObjects ? kDataObject : kActivity;
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
      if (tree_.Node(e).code != code)
        continue;
      xpdl_Object node;
      const bool accepted = BuildNode(e, node, false);
      if (!accepted) {
        // A data object that could not be read is still counted, as read,
        // but has no place: it is named like an activity.
        NoteLeftOut(e, dataObjects ? QStringLiteral("objeto de dados") : QStringLiteral("atividade"));
        LeftOutCounted += dataObjects ? 1 : 0;
        continue;
      }
      if (dataObjects) {
        node.ObjectType = node.OccType = 140;
        node.Kind = kRecordKindDataObject;
        node.Subtype = 0;
        node.Description = ReadDescription(e, kDocumentation);
      }
      Nodes.push_back(std::move(node));
    }
}

void kClassXPDLImport::ReadDataStores(int section)
{
  if (section < 0)
    return;
  for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
    if (tree_.Node(e).code != kDataStore)
      continue;
    xpdl_Field id{QStringLiteral("ID"), true, false, {}};
    xpdl_Field name{QStringLiteral("Name"), true, false, {}};
    if (!ReadFields(e, {&id, &name}) || dataStores_.contains(id.Value))
      continue;
    dataStores_.insert(id.Value,
                       {InterchangeDecodeName(name.Value), ReadDescription(e, kDocumentation)});
  }
}

void kClassXPDLImport::ReadDataStoreReferences(const std::vector<int> &sections)
{
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
      if (tree_.Node(e).code != kDataStoreReference)
        continue;
      xpdl_Object node;
      if (!BuildNode(e, node, true)) {
        NoteLeftOut(e, QStringLiteral("referência a depósito de dados"));
        continue;
      }
      // Named after the data store it refers to, when there is one.
      const auto store = dataStores_.constFind(node.DataStoreRef);
      if (store != dataStores_.cend()) {
        node.Name = store->Name;
        node.Description = store->Description;
      }
      Nodes.push_back(std::move(node));
    }
}

// ---------------------------------------------------------------------------
// Classification

kClassXPDLImport::Classification kClassXPDLImport::ClassifyActivity(int activity)
{
  Classification c;
  const int implementation = tree_.FirstChildOf(activity, kImplementation);
  if (implementation >= 0) {
    c.ObjectType = ImplementationType(implementation);
    c.Kind = kRecordKindTask;
    c.Subtype = LoopMarker(activity);
    ++TaskCount;
    return c;
  }
  const int route = tree_.FirstChildOf(activity, kRoute);
  if (route >= 0) {
    c.ObjectType = RouteType(route);
    c.Kind = kRecordKindGateway;
    ++GatewayCount;
    return c;
  }
  const int event = tree_.FirstChildOf(activity, kEvent);
  if (event >= 0) {
    c.ObjectType = EventType(event);
    c.Kind = kRecordKindEvent;
    ++EventCount;
    return c;
  }
  const int artifact = tree_.FirstChildOf(activity, kArtifact);
  if (artifact >= 0) {
    const kXmlNode &a = tree_.Node(artifact);
    bool annotation = XmlHasAttribute(a, u"TextAnnotation");
    for (const kXmlAttr &attr : a.Attributes())
      annotation = annotation || AsciiContainsNoCase(attr.value, u"TextAnnotation");
    bool group = false;
    for (int i = artifact + 1; i < a.end && !group; ++i)
      group = tree_.Node(i).code == kGroup;
    c.ObjectType = (!annotation && group) ? 142 : 80;
    c.Kind = c.ObjectType == 142 ? kRecordKindGroup : kRecordKindAnnotation;
    return c;
  }
  // A sub-process or any other activity: an abstract task, not counted as one.
  c.ObjectType = 190;
  c.Kind = kRecordKindTask;
  return c;
}

std::uint8_t kClassXPDLImport::ImplementationType(int implementation) const
{
  static constexpr struct {
    XpdlName name;
    std::uint8_t type;
  } kTasks[] = {{kTaskService, 191}, {kTaskSend, 192},         {kTaskReceive, 193},
                {kTaskUser, 194},    {kTaskManual, 195},       {kTaskBusinessRule, 196},
                {kTaskScript, 197}};
  const int end = tree_.Node(implementation).end;
  for (const auto &t : kTasks)
    for (int i = implementation + 1; i < end; ++i)
      if (tree_.Node(i).code == t.name)
        return t.type;
  return 190;
}

namespace {

// Whether the words an element and its descendants carry in their names
// and attribute values (not ids, names or texts) hold the keyword; a
// keyword is one word, so each name and value is searched alone.
bool MarkersContain(const kXmlTree &tree, int element, bool withOwnName, QStringView keyword)
{
  const int end = tree.Node(element).end;
  for (int i = element; i < end; ++i) {
    const kXmlNode &n = tree.Node(i);
    if (n.code == kForeign)
      continue;
    if ((i != element || withOwnName) && AsciiContainsNoCase(tree.LocalName(i), keyword))
      return true;
    for (const kXmlAttr &a : n.Attributes())
      if (!AsciiEqualsNoCase(a.name, u"Id") && !AsciiEqualsNoCase(a.name, u"Name") &&
          AsciiContainsNoCase(a.value, keyword))
        return true;
  }
  return false;
}

bool HasThrowValue(const kXmlTree &tree, int element)
{
  const int end = tree.Node(element).end;
  for (int i = element; i < end; ++i)
    for (const kXmlAttr &a : tree.Node(i).Attributes())
      if (AsciiEqualsNoCase(a.value, u"THROW"))
        return true;
  return false;
}

}  // namespace

std::uint8_t kClassXPDLImport::LoopMarker(int activity) const
{
  const int loop = tree_.FirstChildOf(activity, kLoop);
  if (loop < 0)
    return 0;
  if (MarkersContain(tree_, loop, false, u"Standard"))
    return 1;
  if (MarkersContain(tree_, loop, false, u"MultiInstance"))
    return 2;
  return 0;
}

std::uint8_t kClassXPDLImport::RouteType(int route) const
{
  const kXmlNode &r = tree_.Node(route);
  // Only the presence of these attributes counts, whatever their value.
  if (XmlHasAttribute(r, u"MarkerVisible"))
    return 154;
  if (XmlHasAttribute(r, u"ExclusiveType"))
    return 155;
  if (!XmlHasAttribute(r, u"GatewayType"))
    return 150;
  // Any value holding the word (each value searched alone: the words are one word each).
  auto anyValue = [&](QStringView word) {
    for (const kXmlAttr &a : r.Attributes())
      if (AsciiContainsNoCase(a.value, word))
        return true;
    return false;
  };
  if (anyValue(u"Complex"))
    return 156;
  if (anyValue(u"ParallelEventBased"))
    return 155;
  if (anyValue(u"Parallel"))
    return 151;
  if (anyValue(u"Inclusive"))
    return 152;
  return 150;
}

std::uint8_t kClassXPDLImport::EventType(int event) const
{
  const int start = tree_.FirstChildOf(event, kStartEvent);
  const int intermediate = start >= 0 ? -1 : tree_.FirstChildOf(event, kIntermediateEvent);
  const int end = (start >= 0 || intermediate >= 0) ? -1 : tree_.FirstChildOf(event, kEndEvent);
  struct Row {
    const char16_t *word;
    int needsThrow;  // 1 with the quoted THROW, 0 without it, -1 either
    std::uint8_t type;
  };
  auto pick = [&](int element, std::initializer_list<Row> rows, std::uint8_t none) {
    const bool throws = HasThrowValue(tree_, element);
    for (const Row &row : rows)
      if (MarkersContain(tree_, element, false, QStringView(row.word)) &&
          (row.needsThrow < 0 || row.needsThrow == (throws ? 1 : 0)))
        return row.type;
    return none;
  };
  if (start >= 0)
    return pick(start,
                {{u"ParallelMultiple", -1, 206},
                 {u"Multiple", -1, 168},
                 {u"Signal", -1, 205},
                 {u"Conditional", -1, 166},
                 {u"Timer", -1, 162},
                 {u"Message", -1, 161}},
                160);
  if (intermediate >= 0)
    return pick(intermediate,
                {{u"ParallelMultiple", -1, 209},
                 {u"Multiple", 1, 178},
                 {u"Multiple", 0, 179},
                 {u"Compensation", -1, 175},
                 {u"Link", 1, 177},
                 {u"Link", 0, 216},
                 {u"Escalation", -1, 210},
                 {u"Signal", 1, 208},
                 {u"Signal", 0, 215},
                 {u"Conditional", -1, 176},
                 {u"Timer", -1, 172},
                 {u"Message", 1, 171},
                 {u"Message", 0, 214}},
                170);
  if (end >= 0)
    return pick(end,
                {{u"Multiple", -1, 188},
                 {u"Terminate", -1, 189},
                 {u"Compensation", -1, 185},
                 {u"Error", -1, 183},
                 {u"Cancel", -1, 184},
                 {u"Escalation", -1, 213},
                 {u"Signal", -1, 211},
                 {u"Message", -1, 181}},
                180);
  return 170;
}

// ---------------------------------------------------------------------------
// Connectors

bool kClassXPDLImport::BuildConnector(int element, xpdl_Connector &cxn, bool transition)
{
  xpdl_Field fields[] = {{QStringLiteral("Id"), true, false, {}},
                         {transition ? QStringLiteral("From") : QStringLiteral("Source"), true, false, {}},
                         {transition ? QStringLiteral("To") : QStringLiteral("Target"), true, false, {}},
                         {QStringLiteral("Name"), false, false, {}}};
  // Each is read, so that a connector missing one is named by the others;
  // the tool id and the colour are optional and never fail the connector.
  bool all = true;
  for (xpdl_Field &f : fields)
    all = ReadField(element, f) && all;
  cxn.Id = fields[0].Value;
  cxn.SourceId = fields[1].Value;
  cxn.TargetId = fields[2].Value;
  cxn.Name = InterchangeDecodeName(fields[3].Value);
  if (!all) {
    cxn.Fault = cxn.Id.isEmpty()         ? QStringLiteral("sem identificador no arquivo")
                : cxn.SourceId.isEmpty() ? QStringLiteral("sem origem no arquivo")
                                         : QStringLiteral("sem destino no arquivo");
    return false;
  }
  const kXmlNode &own = tree_.Node(element);
  const kXmlAttr *tool = XmlFindAttribute(own, u"ToolId");
  cxn.ToolId = tool ? SharedText(tool->value, lastConnectorToolId_) : QStringLiteral("Zorv Rararad");
  const kXmlAttr *colour = XmlFindAttribute(own, u"BorderColor");
  cxn.BorderColor = colour ? FieldColour(colour->value, -8621687) : -8621687;

  const int infos = tree_.FirstChildOf(element, kConnectorGraphicsInfos);
  if (infos < 0)
    return false;
  // The points: the elements of the block carrying an X, and those carrying a Y, in order.
  QStringView xs[xpdl_Connector::kMaxPoints], ys[xpdl_Connector::kMaxPoints];
  int xCount = 0, yCount = 0;
  const int end = tree_.Node(infos).end;
  for (int i = infos + 1; i < end; ++i) {
    const kXmlNode &n = tree_.Node(i);
    if (n.code == kForeign)
      continue;
    if (const kXmlAttr *x = XmlFindAttribute(n, u"XCoordinate")) {
      if (xCount < xpdl_Connector::kMaxPoints)
        xs[xCount] = x->value;
      ++xCount;
    }
    if (const kXmlAttr *y = XmlFindAttribute(n, u"YCoordinate")) {
      if (yCount < xpdl_Connector::kMaxPoints)
        ys[yCount] = y->value;
      ++yCount;
    }
  }
  cxn.PointCount = xCount;
  if (cxn.PointCount < 2)
    return false;
  cxn.PointCount = std::min(cxn.PointCount, xpdl_Connector::kMaxPoints);
  for (int p = 0; p < cxn.PointCount; ++p) {
    if (p >= yCount)
      return false;
    int x = 0, y = 0;
    InterchangeReadNumber(xs[p], x);
    InterchangeReadNumber(ys[p], y);
    cxn.Points[size_t(p)] = QPoint(x, y);
  }
  return true;
}

void kClassXPDLImport::ReadConnectors(const std::vector<int> &sections, int elementCode,
                                      int &counter)
{
  const bool transitions = elementCode == kTransition;
  for (const int section : sections)
    for (int e = tree_.FirstChild(section); e >= 0; e = tree_.NextSibling(section, e)) {
      if (tree_.Node(e).code != elementCode)
        continue;
      // Every connector takes a place, whether or not its route could be read.
      xpdl_Connector cxn;
      cxn.Element = elementCode == kTransition    ? QStringLiteral("transição")
                    : elementCode == kAssociation ? QStringLiteral("associação")
                                                  : QStringLiteral("fluxo de mensagem");
      BuildConnector(e, cxn, transitions);
      Connectors.push_back(std::move(cxn));
      ++counter;
    }
}

void kClassXPDLImport::ResolveDocks()
{
  for (xpdl_Connector &c : Connectors) {
    c.CxnType = 0;
    // A missing end node reads as an empty rectangle at the origin, a route
    // that could not be read as points at the origin.
    const QPoint first = c.Points[0];
    const QPoint last = c.Points[size_t(std::clamp(c.PointCount, 1, xpdl_Connector::kMaxPoints) - 1)];
    int source[4], target[4];
    // Their nodes kept for the import: nothing indexes the nodes again.
    c.SourceNode = FindNodeIndex(c.SourceId);
    c.TargetNode = FindNodeIndex(c.TargetId);
    GetNodeRect(c.SourceNode, source);
    GetNodeRect(c.TargetNode, target);
    c.SourceDock = std::uint8_t(
        NotationNearestDock(source[0], source[1], source[2], source[3], first.x(), first.y()));
    c.TargetDock = std::uint8_t(
        NotationNearestDock(target[0], target[1], target[2], target[3], last.x(), last.y()));
  }
}
