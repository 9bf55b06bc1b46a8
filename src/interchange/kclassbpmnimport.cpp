/*
 * Turns the bytes of a BPMN 2.0 XML document into flat records: pools, lanes, nodes and connectors
 * with names, places and docks. ReadTree drives it all: it parses the bytes into tree_, whose
 * elements carry a BpmnName code, then runs the passes in a fixed order, since each builds on
 * records left by earlier ones. Lanes and nodes are created first without a place, the shapes of
 * the first diagram place them, the drawing is shifted to its origin, and connectors then get
 * their points with the same shift. laneHolds_ runs parallel to Lanes by index and, holding ids as
 * text, outlives the tree, which is dropped at the end. Records refer to each other by id until
 * ResolveDocks turns connector ends into node indexes.
 */
#include "kclassbpmnimport.h"

#include <QSet>
#include <QStringConverter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "kzorv_methodology_docks.h"
#include "textcodec1252.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// The order of these values carries meaning: ReadTree and Translation test ranges such as kGroup
// to kEndEvent, kSequenceFlow to kDataOutputAssociation and kProcess to kTargetRef. ReadNodes also
// sizes a table by kAdHocSubProcess, so that has to stay the highest value. Put a new code inside
// a range only when the range tests should cover it.
enum BpmnName : int {
  kForeign = 0,
  kModelOther,
  kDiOther,
  kProcess,
  kCollaboration,
  kParticipant,
  kMessageFlow,
  kGroup,
  kLaneSet,
  kChildLaneSet,
  kLane,
  kTask,
  kSendTask,
  kReceiveTask,
  kUserTask,
  kManualTask,
  kBusinessRuleTask,
  kServiceTask,
  kScriptTask,
  kCallActivity,
  kSubProcess,
  kParallelGateway,
  kExclusiveGateway,
  kInclusiveGateway,
  kEventBasedGateway,
  kComplexGateway,
  kStartEvent,
  kIntermediateThrowEvent,
  kIntermediateCatchEvent,
  kEndEvent,
  kMessageDefinition,
  kSignalDefinition,
  kTimerDefinition,
  kConditionalDefinition,
  kEscalationDefinition,
  kLinkDefinition,
  kCompensateDefinition,
  kErrorDefinition,
  kTerminateDefinition,
  kCancelDefinition,
  kStandardLoop,
  kMultiInstanceLoop,
  kDataObject,
  kDataObjectReference,
  kDataStoreReference,
  kTextAnnotation,
  kText,
  kDocumentation,
  kExtensionElements,
  kCategoryValue,
  kSequenceFlow,
  kAssociation,
  kDataInputAssociation,
  kDataOutputAssociation,
  kBoundaryEvent,
  kSourceRef,
  kTargetRef,
  kDiagram,
  kShape,
  kEdge,
  kBounds,
  kWaypoint,
  kFlowNodeRef,
  kTranslation,
  kTransaction,
  kAdHocSubProcess,
};

// Namespaces are compared exactly, case included, while the local names below are matched without
// regard to case.
constexpr char16_t kModelNs[] = u"http://www.omg.org/spec/BPMN/20100524/MODEL";
constexpr char16_t kBpmnDiNs[] = u"http://www.omg.org/spec/BPMN/20100524/DI";
constexpr char16_t kDcNs[] = u"http://www.omg.org/spec/DD/20100524/DC";
constexpr char16_t kDiNs[] = u"http://www.omg.org/spec/DD/20100524/DI";

struct NameCode {
  const char16_t *name;
  BpmnName code;
};

// Searched from top to bottom for each element of the model namespace. A name missing here becomes
// kModelOther, which Translation treats as a nested element and skips.
constexpr NameCode kModelNames[] = {
    {u"process", kProcess},
    {u"collaboration", kCollaboration},
    {u"participant", kParticipant},
    {u"messageFlow", kMessageFlow},
    {u"group", kGroup},
    {u"laneSet", kLaneSet},
    {u"childLaneSet", kChildLaneSet},
    {u"lane", kLane},
    {u"task", kTask},
    {u"sendTask", kSendTask},
    {u"receiveTask", kReceiveTask},
    {u"userTask", kUserTask},
    {u"manualTask", kManualTask},
    {u"businessRuleTask", kBusinessRuleTask},
    {u"serviceTask", kServiceTask},
    {u"scriptTask", kScriptTask},
    {u"callActivity", kCallActivity},
    {u"subProcess", kSubProcess},
    {u"parallelGateway", kParallelGateway},
    {u"exclusiveGateway", kExclusiveGateway},
    {u"inclusiveGateway", kInclusiveGateway},
    {u"eventBasedGateway", kEventBasedGateway},
    {u"complexGateway", kComplexGateway},
    {u"startEvent", kStartEvent},
    {u"intermediateThrowEvent", kIntermediateThrowEvent},
    {u"intermediateCatchEvent", kIntermediateCatchEvent},
    {u"endEvent", kEndEvent},
    {u"messageEventDefinition", kMessageDefinition},
    {u"signalEventDefinition", kSignalDefinition},
    {u"timerEventDefinition", kTimerDefinition},
    {u"conditionalEventDefinition", kConditionalDefinition},
    {u"escalationEventDefinition", kEscalationDefinition},
    {u"linkEventDefinition", kLinkDefinition},
    {u"compensateEventDefinition", kCompensateDefinition},
    {u"errorEventDefinition", kErrorDefinition},
    {u"terminateEventDefinition", kTerminateDefinition},
    {u"cancelEventDefinition", kCancelDefinition},
    {u"standardLoopCharacteristics", kStandardLoop},
    {u"multiInstanceLoopCharacteristics", kMultiInstanceLoop},
    {u"dataObject", kDataObject},
    {u"dataObjectReference", kDataObjectReference},
    {u"dataStoreReference", kDataStoreReference},
    {u"textAnnotation", kTextAnnotation},
    {u"text", kText},
    {u"documentation", kDocumentation},
    {u"extensionElements", kExtensionElements},
    {u"categoryValue", kCategoryValue},
    {u"sequenceFlow", kSequenceFlow},
    {u"association", kAssociation},
    {u"dataInputAssociation", kDataInputAssociation},
    {u"dataOutputAssociation", kDataOutputAssociation},
    {u"boundaryEvent", kBoundaryEvent},
    {u"transaction", kTransaction},
    {u"adHocSubProcess", kAdHocSubProcess},
    {u"sourceRef", kSourceRef},
    {u"targetRef", kTargetRef},
    {u"flowNodeRef", kFlowNodeRef},
};

// Gives an element its code from namespace and local name, as the callback handed to the parser.
// The later passes look at the code alone, so a prefix chosen by the writing tool does not matter
// to them.
int BpmnNameCode(QStringView uri, QStringView local)
{
  // Tested before the namespace, so a translation element counts whatever vocabulary it belongs
  // to; further down, one from a foreign namespace would end as kForeign.
  if (AsciiEqualsNoCase(local, u"translation"))
    return kTranslation;
  // Searches a short list and falls back to the given code, so an unlisted element of a diagram
  // namespace is kDiOther rather than kForeign.
  auto find = [&](std::initializer_list<NameCode> names, BpmnName other) {
    for (const NameCode &n : names)
      if (AsciiEqualsNoCase(local, QStringView(n.name)))
        return int(n.code);
    return int(other);
  };
  if (uri == QStringView(kModelNs)) {
    for (const NameCode &n : kModelNames)
      if (AsciiEqualsNoCase(local, QStringView(n.name)))
        return n.code;
    return kModelOther;
  }
  if (uri == QStringView(kBpmnDiNs))
    return find({{u"BPMNDiagram", kDiagram}, {u"BPMNShape", kShape}, {u"BPMNEdge", kEdge}}, kDiOther);
  if (uri == QStringView(kDcNs))
    return find({{u"Bounds", kBounds}}, kDiOther);
  if (uri == QStringView(kDiNs))
    return find({{u"waypoint", kWaypoint}}, kDiOther);
  return kForeign;
}

// These are the codes whose Text the later passes ask for: annotation texts, group documentation,
// translations, data association ends and lane members. A pass that starts reading the text of
// another element needs its code added here.
bool KeepsText(int code)
{
  return code == kText || code == kDocumentation || code == kTranslation || code == kSourceRef ||
         code == kTargetRef || code == kFlowNodeRef;
}

// Ties an element to the type numbers its node gets. For tasks, width is the wrap width that
// ReadNodes passes to ReadName.
struct TypeRow {
  BpmnName name;
  std::uint8_t type;
  std::uint8_t occType;
  int width;
};

// The row order decides the order of the task nodes within a process, and ReadFlows walks the same
// rows to find the owners of data associations. Call activities and sub-processes are the rows
// whose ObjectType and OccType differ, 10 against 5.
constexpr TypeRow kTaskRows[] = {
    {kTask, 190, 190, 17},         {kSendTask, 192, 192, 17},   {kReceiveTask, 193, 193, 17},
    {kUserTask, 194, 194, 17},     {kManualTask, 195, 195, 17}, {kBusinessRuleTask, 196, 196, 17},
    {kServiceTask, 191, 191, 17},  {kScriptTask, 197, 197, 17}, {kCallActivity, 10, 5, 22},
    {kSubProcess, 10, 5, 22}};

constexpr TypeRow kGatewayRows[] = {{kParallelGateway, 151, 151, 14},
                                    {kExclusiveGateway, 154, 154, 14},
                                    {kInclusiveGateway, 152, 152, 14},
                                    {kEventBasedGateway, 155, 155, 14},
                                    {kComplexGateway, 156, 156, 14}};

// Compared with names already passed through StrToUpper, so it has to be written in capitals. A
// lane of this name is not read, and a participant of this name never stands in for a lane.
const QString kMainProcess = QStringLiteral("PROCESSO PRINCIPAL");

// The start of the file as text, for the dialect patterns.
QString DecodedStart(const QByteArray &bytes)
{
  // Far more than DetectDialect looks at: its 777 UTF-16 units take at most 2331 bytes in UTF-8
  // and 1554 in UTF-16. A character cut in half at byte 8192 therefore cannot affect the result.
  const QByteArray head = bytes.left(8192);
  // Byte order marks are tried first, because the search for an encoding name further down expects
  // one byte per character and would miss it in UTF-16.
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
    QStringDecoder d(head.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(d(head.mid(2)));
  }
  if (head.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(head.mid(3));
  // Looks for the encoding name anywhere in the first 200 bytes, not just in the XML declaration's
  // attribute. Without a hit the text is read as UTF-8.
  const QByteArray lower = head.left(200).toLower();
  if (lower.contains("iso-8859-1") || lower.contains("latin1"))
    return QString::fromLatin1(head);
  if (lower.contains("1252"))
    return Cp1252ToUnicode(head);
  return QString::fromUtf8(head);
}

}  // namespace

// Language code 20, Portuguese, applies until SetLanguage is called with another.
kClassBPMNImport::kClassBPMNImport()
{
  wrapNamesOnAccess_ = false;
  SetLanguage(20);
}

// The codes are multiples of ten from 10 to 50, and ReadTree counts on that when it fills
// HasLanguage. An unknown code gives an empty tag, with which Translation finds nothing.
QString kClassBPMNImport::LanguageTagOf(std::uint8_t code)
{
  switch (code) {
    case 10: return QStringLiteral("en");
    case 20: return QStringLiteral("pt");
    case 30: return QStringLiteral("es");
    case 40: return QStringLiteral("de");
    case 50: return QStringLiteral("fr");
    default: return {};
  }
}

// Keeps code and tag in step. Names are picked while the tree is read, so this has to be called
// before ReadFile or ReadBytes; a later call leaves the names already read as they are.
void kClassBPMNImport::SetLanguage(std::uint8_t code)
{
  LanguageCode = code;
  LanguageTag = LanguageTagOf(code);
}

// Drops the success flag of InterchangeReadNumber, so the caller cannot tell unreadable text from
// a number. ReadShapes, which needs the difference, calls that function itself.
int kClassBPMNImport::TextToInt(QStringView text)
{
  int value = 0;
  InterchangeReadNumber(text, value);
  return value;
}

// Whatever is not listed counts as false, the empty text of an absent attribute included. So
// parallelMultiple and isSequential are off unless the document turns them on.
bool kClassBPMNImport::TextToBool(QStringView text)
{
  return AsciiEqualsNoCase(text, u"TRUE") || text == QLatin1String("1") ||
         AsciiEqualsNoCase(text, u"ON") || AsciiEqualsNoCase(text, u"SIM");
}

// The result steers how the rest is read: 2 takes group labels from category values and reads data
// associations, 3 drops the name "bgColor", 4 uses translations. 255 means no pattern was found
// and gets none of these special cases.
std::uint8_t kClassBPMNImport::DetectDialect(const QString &documentStart)
{
  QString s = documentStart.left(777);
  // Lowers just A to Z, which is enough because the patterns are lower-case ASCII.
  for (QChar &c : s)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z')
      c = QChar(c.unicode() + 32);
  // Table order decides, not position in the text. A start that holds both "<definitions" and
  // "xmlns:aris" gives 3, since 4 is reached only when none of the patterns above it occurs.
  static const struct {
    const char *pattern;
    std::uint8_t dialect;
  } kPatterns[] = {{"<bpmn2:definitions", 1}, {"bpmn2:", 1},  {"<bpmn:definitions", 2},
                   {"bpmn:", 2},              {"<definitions", 3}, {"bizagi", 3},
                   {"xmlns:aris", 4}};
  for (const auto &p : kPatterns)
    if (s.contains(QLatin1String(p.pattern)))
      return p.dialect;
  return 255;
}

// Picks the dock of own closest to p, among four side middles and the centre; rectangles are left,
// top, right, bottom. For own {0, 0, 100, 60} and p (98, 30) the right middle lies 2 away and the
// centre 48, so eDockRightMiddle wins. The other rectangle matters only when the centre is
// nearest.
std::uint8_t kClassBPMNImport::NearestDock(const int other[4], const int own[4], QPoint p)
{
  const int cx = own[0] + (own[2] - own[0]) / 2;
  const int cy = own[1] + (own[3] - own[1]) / 2;
  const struct {
    int x, y;
    std::uint8_t dock;
  } candidates[] = {{own[0], cy, eDockLeftMiddle},
                    {own[2], cy, eDockRightMiddle},
                    {cx, own[1], eDockTopCenter},
                    {cx, own[3], eDockBottomCenter},
                    {cx, cy, eDockCenter}};
  // The best distance is kept in single precision, as the program always did.
  float best = 900000.0f;
  // Stays the answer when no candidate is nearer than 900000.
  std::uint8_t dock = eDockBottomCenter;
  for (const auto &c : candidates) {
    const double dx = double(c.x) - p.x();
    const double dy = double(c.y) - p.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    // The strict comparison lets the earlier candidate keep an equal distance, so the order of the
    // list settles ties, sides before the centre.
    if (d < double(best)) {
      best = float(d);
      dock = c.dock;
    }
  }
  // A line drawn to the middle says nothing about its side, so the side facing the other rectangle
  // is taken. With own {0, 0, 100, 60} and other starting at x 200 that is the right one. Left and
  // right are tried before top and bottom, so a rectangle both left of and below own gives the
  // left. Rectangles that overlap or touch keep the centre.
  if (dock == eDockCenter) {
    if (other[2] < own[0])
      return eDockLeftMiddle;
    if (other[0] > own[2])
      return eDockRightMiddle;
    if (other[3] < own[1])
      return eDockTopCenter;
    if (other[1] > own[3])
      return eDockBottomCenter;
  }
  return dock;
}

// ---------------------------------------------------------------------------
// Driver

bool kClassBPMNImport::ReadFile(const ProgressFn &progress, const QString &path, QByteArray *bytesRead)
{
  // Unlike ReadBytes, this route shows a message to the user on failure, for an unreadable file as
  // well as for a failed parse.
  ClearRecords();
  QByteArray bytes;
  QString reason;
  if (!ReadInterchangeFile(path, bytes, reason)) {
    error_ = QStringLiteral("Não foi possível ler o arquivo ") + path;
    MsgShowError(error_ + QStringLiteral("\r\n\r\n") + reason);
    return false;
  }
  if (!ReadTree(bytes, progress)) {
    // ReadTree has left the parser's text in error_; the path is put in front of it.
    error_ = QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral("\r\n\r\n") + error_;
    MsgShowError(error_);
    return false;
  }
  // Filled only on success, so on failure the caller's buffer is untouched. The bytes can be moved
  // away because ReadTree has finished with them.
  if (bytesRead)
    *bytesRead = std::move(bytes);
  return true;
}

// Shows no message: on failure the reason is left in error_ for the caller.
bool kClassBPMNImport::ReadBytes(const QByteArray &bytes, const ProgressFn &progress)
{
  ClearRecords();
  return ReadTree(bytes, progress);
}

// The core of both public reads. It expects the records to be cleared already and resets the
// working state itself, so one object can read several documents in turn.
bool kClassBPMNImport::ReadTree(const QByteArray &bytes, const ProgressFn &progress)
{
  error_.clear();
  OffsetX = OffsetY = 0;
  processes_.clear();
  collaborations_.clear();
  laneHolds_.clear();
  firstDiagram_ = -1;
  auto step = [&](int position) {
    if (progress)
      progress(position);
  };
  step(0);
  // Parsing takes the first 60 percent of the progress: half of it done, p = 50, is reported as
  // 30.
  if (!tree_.Parse(bytes, BpmnNameCode, KeepsText, [&](int p) { step(p * 60 / 100); })) {
    error_ = tree_.ErrorText();
    // Leaves no records behind a failed parse, so false goes with an empty model.
    ClearRecords();
    return false;
  }
  BadByteLines = tree_.ReplacedLines();
  // Has to be known before the loop below, which looks for languages in dialect 4 only, and before
  // the passes that read names.
  Dialect = DetectDialect(DecodedStart(bytes));
  HasLanguage.fill(false);
  // Room for the records, counted from the elements that can give one.
  int nodeElements = 0, flowElements = 0;
  // One walk over the tree in document order notes the processes, the collaborations and the first
  // diagram for the later passes. The counts merely size the reservations, so it does no harm that
  // the range from kGroup also takes in lanes and lane sets.
  for (int i = 0; i < tree_.Size(); ++i) {
    const int code = tree_.Node(i).code;
    nodeElements += (code >= kGroup && code <= kEndEvent) || (code >= kDataObject && code <= kTextAnnotation);
    flowElements += code == kMessageFlow || (code >= kSequenceFlow && code <= kDataOutputAssociation);
    if (code == kProcess)
      processes_.push_back(i);
    else if (code == kCollaboration)
      collaborations_.push_back(i);
    else if (code == kDiagram && firstDiagram_ < 0)
      firstDiagram_ = i;
    else if (code == kTranslation && Dialect == 4 &&
             XmlAttribute(tree_.Node(i), u"target") == QLatin1String("@name")) {
      // Language k + 1 has code 10 * (k + 1): "es" is code 30 and sets HasLanguage[2]. A tag
      // outside the five is ignored.
      const QString lang = XmlAttribute(tree_.Node(i), u"lang");
      for (int k = 0; k < 5; ++k)
        if (lang == LanguageTagOf(std::uint8_t(10 * (k + 1))))
          HasLanguage[size_t(k)] = true;
    }
  }
  // A file of bare elements without ids gives no records: what it can reserve stays within a share of its size.
  const qsizetype cap = bytes.size() / 64 + 1;
  // For a file of 64000 bytes the cap is 1001 records. It limits the reservation alone; the
  // vectors still grow past it when needed.
  Nodes.reserve(size_t(std::min<qsizetype>(nodeElements, cap)));
  Connectors.reserve(size_t(std::min<qsizetype>(flowElements, cap)));
  // Has to come before ReadLanes, which looks through Pools for the participant that stands in for
  // missing lanes.
  ReadParticipants();
  step(62);
  ReadLanes();
  step(64);
  ReadNodes();
  step(66);
  // Needs the lanes and nodes to exist, since it fills in places on them, and leaves the
  // orientation marks and sizes that FindColumns reads next.
  ReadShapes();
  FindColumns();
  step(70);
  // Has to come before ReadEdges, which adds OffsetX and OffsetY to the waypoints. The other way
  // round, lines would stay where the file drew them while the nodes move.
  MoveToOrigin();
  step(75);
  ReadFlows();
  NameUnreadEnds();
  step(90);
  ReadEdges();
  step(95);
  ResolveDocks();
  // From here on element indexes and text views into the tree mean nothing. What is asked later,
  // such as SwimlaneNodes, has to work from the records and from the ids kept in laneHolds_.
  tree_ = kXmlTree();
  step(100);
  return true;
}

// ---------------------------------------------------------------------------
// Names

QString kClassBPMNImport::Translation(int element, bool valueForm) const
{
  // Without a tag there is nothing to match: an element that has no lang attribute must not pass
  // for a translation.
  if (LanguageTag.isEmpty())
    return {};
  // The element's own translations: its children and those of its
  // extension elements, not those of nested BPMN elements.
  const int end = tree_.Node(element).end;
  // The index advances in the body: a nested model element is jumped over whole through its end,
  // while other elements are stepped into. The first match in document order wins.
  for (int i = element + 1; i < end;) {
    const kXmlNode &n = tree_.Node(i);
    // The range also covers text and documentation, while extension elements are exempted so that
    // the walk goes into them. Codes outside it, such as kForeign and kTranslation, are walked as
    // well.
    const bool nestedModelElement =
        n.code == kModelOther || n.code == kTransaction || n.code == kAdHocSubProcess ||
        (n.code >= kProcess && n.code <= kTargetRef && n.code != kExtensionElements);
    if (nestedModelElement) {
      i = n.end;
      continue;
    }
    // In this form the translation sits in a value attribute, and whatever element carries it with
    // the right lang counts, not just one coded kTranslation.
    if (valueForm) {
      bool hasValue = false;
      const QStringView value = XmlAttributeView(n, u"value", &hasValue);
      if (hasValue && !value.isEmpty() && XmlAttributeView(n, u"lang") == LanguageTag)
        return value.toString();
    } else if (n.code == kTranslation && XmlAttributeView(n, u"target") == QLatin1String("@name") &&
               XmlAttributeView(n, u"lang") == LanguageTag && !tree_.Text(i).isEmpty()) {
      return tree_.Text(i);
    }
    ++i;
  }
  return {};
}

// Takes the name attribute, lets a non-empty translation replace it in dialect 4, decodes it and
// wraps it last. A width of 0 leaves the name unwrapped, as for pools and data objects.
QString kClassBPMNImport::ReadName(int element, int width) const
{
  QString name = XmlAttribute(tree_.Node(element), u"name");
  // In this dialect "bgColor" is not treated as a name, so the element goes unnamed.
  if (Dialect == 3 && name == QLatin1String("bgColor"))
    name.clear();
  if (Dialect == 4) {
    const QString translated = Translation(element, false);
    if (!translated.isEmpty())
      name = translated;
  }
  name = InterchangeDecodeName(name);
  return width > 0 ? StrWordWrap(name, width) : name;
}

// Tries the value form of a translation before the text form, whereas ReadName knows only the text
// form. An empty result of both keeps the name attribute.
QString kClassBPMNImport::ReadFlowName(int element) const
{
  QString name = XmlAttribute(tree_.Node(element), u"name");
  if (Dialect == 3 && name == QLatin1String("bgColor"))
    name.clear();
  if (Dialect == 4) {
    QString translated = Translation(element, true);
    if (translated.isEmpty())
      translated = Translation(element, false);
    if (!translated.isEmpty())
      name = translated;
  }
  // Wrapped before it is decoded, the reverse of ReadName, so the wrap works on the text as
  // written in the file. Merging the two methods would change where names break.
  return InterchangeDecodeName(StrWordWrap(name, 14));
}

// ---------------------------------------------------------------------------
// Pools and lanes

void kClassBPMNImport::ReadParticipants()
{
  // Participants come from the first collaboration alone; ReadGroups and the annotations go
  // through all of them.
  if (collaborations_.empty())
    return;
  const int c = collaborations_.front();
  for (int e = tree_.FirstChild(c); e >= 0; e = tree_.NextSibling(c, e)) {
    const kXmlNode &n = tree_.Node(e);
    if (n.code != kParticipant)
      continue;
    const QString id = XmlAttribute(n, u"id");
    const QString process = XmlAttribute(n, u"processRef");
    // A participant that names no process has no lanes or nodes to stand for, so it gives no
    // record.
    if (id.isEmpty() || process.isEmpty())
      continue;
    xpdl_Object pool;
    pool.Id = id;
    pool.Name = ReadName(e, 0);
    pool.Process = process;
    pool.ObjectType = 20;
    pool.OccType = 145;
    pool.Kind = kRecordKindPoolLane;
    // Pools are kept for their name, process and orientation; on the drawing their lanes take
    // their place.
    pool.Visible = false;
    Pools.push_back(std::move(pool));
  }
}

void kClassBPMNImport::ReadLanes()
{
  for (const int p : processes_) {
    const QString processId = XmlAttribute(tree_.Node(p), u"id");
    // The one place that adds a lane, so that Lanes and laneHolds_ grow together and share their
    // indexes.
    auto addLane = [&](const QString &id, const QString &name, LaneHold hold) {
      xpdl_Object lane;
      lane.Id = id;
      lane.Name = name;
      // Holds the id of the process, not of a pool. SwimlaneNodes and FindColumns compare it with
      // process ids.
      lane.ParentPool = processId;
      lane.ObjectType = 20;
      lane.OccType = 146;
      lane.Kind = kRecordKindPoolLane;
      lane.Visible = true;
      Lanes.push_back(std::move(lane));
      laneHolds_.push_back(std::move(hold));
    };
    // A process without lanes is shown by a lane copied from its
    // participant, which holds the whole process.
    auto copyParticipant = [&] {
      // The first participant of the process with another name than the main one is taken. When
      // there is none, the process gets no lane.
      for (const xpdl_Object &pool : Pools)
        if (pool.Process == processId && StrToUpper(pool.Name) != kMainProcess) {
          // The lane takes over the participant's id, so in ReadShapes the shape drawn for the
          // participant gives this lane its place and size.
          addLane(pool.Id, pool.Name, {{}, true});
          return;
        }
    };
    bool anyLaneSet = false;
    // A lane that holds lanes stands for them: its own elements are theirs,
    // and the model keeps lanes side by side, never one in another. It is
    // named, the lanes it holds kept.
    std::function<bool(int)> readLanes = [&](int set) {
      bool anyLane = false;
      for (int l = tree_.FirstChild(set); l >= 0; l = tree_.NextSibling(set, l)) {
        const kXmlNode &lane = tree_.Node(l);
        if (lane.code != kLane)
          continue;
        // Set before the checks on id and name, so a set whose lanes are all passed over still
        // counts as having lanes and does not bring in the participant.
        anyLane = true;
        const QString id = XmlAttribute(lane, u"id");
        if (id.isEmpty())
          continue;
        // Lanes take a translation in every dialect, whereas ReadName asks for one in dialect 4
        // only.
        QString name = XmlAttribute(lane, u"name");
        const QString translated = Translation(l, false);
        if (!translated.isEmpty())
          name = translated;
        name = InterchangeDecodeName(name);
        // Passes over the whole lane: the lanes it holds are not read either, since its child sets
        // are visited only below.
        if (StrToUpper(name) == kMainProcess)
          continue;
        bool inner = false;
        for (int c = tree_.FirstChild(l); c >= 0; c = tree_.NextSibling(l, c))
          if (tree_.Node(c).code == kChildLaneSet && readLanes(c))
            inner = true;
        // Its child sets are read by now, so the inner lanes stand in the list already. The outer
        // one is reported in LeftOutNodes, and the nodes it lists itself are not collected.
        if (inner) {
          LeftOutNodes.push_back({id, name, QStringLiteral("raia"),
                                  QStringLiteral("contém outras raias, importadas no seu lugar")});
          continue;
        }
        // The elements the lane lists as its own.
        LaneHold hold;
        // The process element serves as the group key in FindColumns, so lanes of nested sets are
        // judged together with the outer ones.
        hold.set = p;
        // The ids are kept as text because no node exists yet; SwimlaneNodes looks them up later.
        tree_.ForEachChildOf(l, kFlowNodeRef, [&](int r) {
          const QString ref = tree_.Text(r).trimmed();
          if (!ref.isEmpty())
            hold.refs << ref;
        });
        addLane(id, name, std::move(hold));
      }
      return anyLane;
    };
    for (int s = tree_.FirstChild(p); s >= 0; s = tree_.NextSibling(p, s)) {
      if (tree_.Node(s).code != kLaneSet)
        continue;
      anyLaneSet = true;
      // A lane set without a single lane element is treated like a missing one.
      if (!readLanes(s))
        copyParticipant();
    }
    if (!anyLaneSet)
      copyParticipant();
  }
}

// Answers which nodes a lane holds as far as the file tells. No value means the file does not say,
// while an empty list means it is known to hold none.
std::optional<std::vector<int>> kClassBPMNImport::SwimlaneNodes(bool pool, int index) const
{
  // Pools are never made: their lanes, or the lane copied from them, stand
  // for them.
  if (pool || index < 0 || index >= LaneCount() || size_t(index) >= laneHolds_.size())
    return std::nullopt;
  const LaneHold &hold = laneHolds_[size_t(index)];
  std::vector<int> nodes;
  // For a lane copied from a participant the nodes follow from the process id that AddNode stored
  // in each of them.
  if (hold.wholeProcess) {
    const QString &process = Lanes[size_t(index)].ParentPool;
    if (!process.isEmpty())
      nodes = NodesOfProcess(process);
    return nodes;
  }
  // A lane that lists nothing leaves the question open.
  if (hold.refs.isEmpty())
    return std::nullopt;
  // Looked up on the first call and kept, so nodes changed afterwards are not noticed. Ids that
  // match no node are dropped: three references with one unknown give a list of two.
  if (!hold.found) {
    hold.listed.reserve(size_t(hold.refs.size()));
    for (const QString &ref : hold.refs)
      if (const int i = FindNodeIndex(ref); i >= 0)
        hold.listed.push_back(i);
    hold.found = true;
  }
  return hold.listed;
}

// ---------------------------------------------------------------------------
// Nodes

void kClassBPMNImport::AddNode(int element, std::uint8_t type, std::uint8_t occType,
                               std::uint8_t kind, const QString &name)
{
  xpdl_Object node;
  node.Id = XmlAttribute(tree_.Node(element), u"id");
  // The process it is drawn for, for the lane that stands for that process.
  for (int up = tree_.Node(element).parent; up >= 0; up = tree_.Node(up).parent)
    if (tree_.Node(up).code == kProcess) {
      // The nearest enclosing process counts. Groups and annotations that stand in a collaboration
      // have none above them and keep an empty Process.
      node.Process = XmlAttribute(tree_.Node(up), u"id");
      break;
    }
  node.Name = name;
  node.ObjectType = type;
  node.OccType = occType;
  node.Kind = kind;
  // Appended at the end, because callers go on to fill fields such as Subtype or Description
  // through Nodes.back().
  Nodes.push_back(std::move(node));
}

// 0 is no loop, 1 a standard loop, 2 a parallel and 3 a sequential multi-instance. The standard
// loop wins when both are present, and without isSequential the result is 2.
std::uint8_t kClassBPMNImport::LoopSubtype(int element) const
{
  if (tree_.FirstChildOf(element, kStandardLoop) >= 0)
    return 1;
  const int multi = tree_.FirstChildOf(element, kMultiInstanceLoop);
  if (multi < 0)
    return 0;
  return TextToBool(XmlAttributeView(tree_.Node(multi), u"isSequential")) ? 3 : 2;
}

// The order of the tests is the precedence when an event carries several definitions. A start
// event with timer and signal gives 162, and one with message and signal gives 168 even if it has
// a timer too. Without a definition that its kind knows, an event falls back to the plain 160, 170
// or 180.
std::uint8_t kClassBPMNImport::EventType(int eventCode, int element) const
{
  // Looks at the event's own child definitions only.
  auto has = [&](int code) { return tree_.FirstChildOf(element, code) >= 0; };
  const bool message = has(kMessageDefinition);
  const bool signal = has(kSignalDefinition);
  const bool parallel = TextToBool(XmlAttributeView(tree_.Node(element), u"parallelMultiple"));
  // The same definition gets another number by direction: a message is 171 when thrown and 214
  // when caught. The plain intermediate event is 170 both ways.
  switch (eventCode) {
    case kStartEvent:
      if (parallel) return 206;
      if (message && signal) return 168;
      if (message) return 161;
      if (has(kTimerDefinition)) return 162;
      if (has(kConditionalDefinition)) return 166;
      if (signal) return 205;
      return 160;
    case kIntermediateThrowEvent:
      if (message && signal) return 178;
      if (message) return 171;
      if (has(kEscalationDefinition)) return 210;
      if (has(kLinkDefinition)) return 177;
      if (has(kCompensateDefinition)) return 175;
      if (signal) return 208;
      return 170;
    case kIntermediateCatchEvent:
      if (parallel) return 209;
      if (message && signal) return 179;
      if (message) return 214;
      if (has(kTimerDefinition)) return 172;
      if (has(kLinkDefinition)) return 216;
      if (has(kConditionalDefinition)) return 176;
      if (signal) return 215;
      return 170;
    case kEndEvent:
      if (message && signal) return 188;
      if (message) return 181;
      if (has(kEscalationDefinition)) return 213;
      if (has(kErrorDefinition)) return 183;
      if (has(kCompensateDefinition)) return 185;
      if (signal) return 211;
      if (has(kTerminateDefinition)) return 189;
      if (has(kCancelDefinition)) return 184;
      return 180;
    default:
      return 170;
  }
}

void kClassBPMNImport::ReadNodes()
{
  // Every process once: its flow elements by name, sub-processes included
  // (their content is read as the enclosing process's).
  std::vector<std::vector<std::vector<int>>> byProcess;
  for (const int p : processes_) {
    // Indexed directly by element code, hence one slot more than the highest one. Each list stays
    // in document order, which the order of the nodes depends on.
    std::vector<std::vector<int>> byCode(kAdHocSubProcess + 1);
    for (int i = p + 1; i < tree_.Node(p).end; ++i)
      byCode[size_t(tree_.Node(i).code)].push_back(i);
    byProcess.push_back(std::move(byCode));
  }
  // An element without an id gives no node, since shapes, flows and lanes could not refer to it.
  auto withId = [&](int e) { return !XmlAttributeView(tree_.Node(e), u"id").isEmpty(); };
  for (const auto &byCode : byProcess)
    for (const TypeRow &row : kTaskRows)
      for (const int e : byCode[row.name])
        if (withId(e)) {
          AddNode(e, row.type, row.occType, kRecordKindTask, ReadName(e, row.width));
          Nodes.back().Subtype = LoopSubtype(e);
          ++TaskCount;
        }
  for (const auto &byCode : byProcess)
    for (const TypeRow &row : kGatewayRows)
      for (const int e : byCode[row.name])
        if (withId(e)) {
          AddNode(e, row.type, row.occType, kRecordKindGateway, ReadName(e, 14));
          ++GatewayCount;
        }
  // Grouped by kind of event first and by process second, unlike the tasks and gateways, which go
  // process by process.
  for (const int eventCode : {kStartEvent, kIntermediateThrowEvent, kIntermediateCatchEvent, kEndEvent})
    for (const auto &byCode : byProcess)
      for (const int e : byCode[size_t(eventCode)])
        if (withId(e)) {
          const std::uint8_t type = EventType(eventCode, e);
          AddNode(e, type, type, kRecordKindEvent, ReadName(e, 14));
          ++EventCount;
        }
  // One node per data object as drawn: its references, and the data
  // objects that no reference shows.
  for (const auto &byCode : byProcess) {
    QSet<QString> referenced;
    for (const int e : byCode[kDataObjectReference])
      referenced.insert(XmlAttribute(tree_.Node(e), u"dataObjectRef"));
    std::vector<int> objects = byCode[kDataObjectReference];
    // In dialect 2 a data object without a reference gives no node; NameUnreadEnds uses the same
    // condition to explain the connectors that end at one.
    if (Dialect != 2)
      for (const int e : byCode[kDataObject])
        if (!referenced.contains(XmlAttribute(tree_.Node(e), u"id")))
          objects.push_back(e);
    // Element indexes rise in document order, so sorting weaves both kinds back together: an
    // object at index 25 comes before a reference at 40.
    std::sort(objects.begin(), objects.end());
    for (const int e : objects)
      if (withId(e))
        AddNode(e, 140, 140, kRecordKindDataObject, ReadName(e, 0));
  }
  for (const auto &byCode : byProcess)
    for (const int e : byCode[kDataStoreReference])
      if (withId(e))
        AddNode(e, 144, 144, kRecordKindDataStore, ReadName(e, 0));
  ReadGroups();
  // The name stays empty; the text goes unwrapped into Description, or remains empty when there is
  // no text child.
  auto annotation = [&](int e) {
    if (!withId(e))
      return;
    AddNode(e, 80, 80, kRecordKindGroup, QString());
    const int text = tree_.FirstChildOf(e, kText);
    Nodes.back().Description = text < 0 ? QString() : InterchangeDecodeName(tree_.Text(text));
  };
  for (const auto &byCode : byProcess)
    for (const int e : byCode[kTextAnnotation])
      annotation(e);
  // Several tools write the annotations of a drawing with pools in the
  // collaboration, beside its groups, rather than in a process.
  for (const int c : collaborations_)
    for (int e = c + 1; e < tree_.Node(c).end; ++e)
      if (tree_.Node(e).code == kTextAnnotation)
        annotation(e);
}

// Labels come from the category value a group refers to in dialect 2 and from the group's
// documentation otherwise. Only groups directly below a collaboration are read.
void kClassBPMNImport::ReadGroups()
{
  // Category values by id, for the group labels of the bpmn: dialect.
  QHash<QString, QString> categoryValues;
  if (Dialect == 2)
    for (int i = 0; i < tree_.Size(); ++i)
      if (tree_.Node(i).code == kCategoryValue) {
        const QString id = XmlAttribute(tree_.Node(i), u"id");
        // For a repeated id the first value is kept.
        if (!categoryValues.contains(id))
          categoryValues.insert(id, XmlAttribute(tree_.Node(i), u"value"));
      }
  for (const int c : collaborations_)
    for (int e = tree_.FirstChild(c); e >= 0; e = tree_.NextSibling(c, e)) {
      const kXmlNode &g = tree_.Node(e);
      if (g.code != kGroup || XmlAttribute(g, u"id").isEmpty())
        continue;
      QString label;
      if (Dialect == 2) {
        label = categoryValues.value(XmlAttribute(g, u"categoryValueRef"));
      } else {
        const int doc = tree_.FirstChildOf(e, kDocumentation);
        if (doc >= 0)
          label = tree_.Text(doc);
      }
      AddNode(e, 142, 142, kRecordKindGroup, InterchangeDecodeName(label));
    }
}

// ---------------------------------------------------------------------------
// Geometry

void kClassBPMNImport::ReadShapes()
{
  // A node takes its place from the first diagram or has none: drawn only
  // in a later diagram (a called process, another participant's) or
  // nowhere, it is laid out apart by the import.
  for (auto *list : {&Lanes, &Nodes})
    for (xpdl_Object &n : *list)
      n.Unplaced = true;
  // Without a diagram the records all stay Unplaced and no node index is built, which ResolveDocks
  // makes up for.
  if (firstDiagram_ < 0)
    return;
  IndexNodes();
  QHash<QString, int> laneIndex, poolIndex;
  // Filled from the back because insert replaces an earlier entry: of two lanes with the same id
  // at 0 and 3, index 0 goes in last and stays.
  for (int i = LaneCount() - 1; i >= 0; --i)
    laneIndex.insert(Lanes[size_t(i)].Id, i);
  for (int i = PoolCount() - 1; i >= 0; --i)
    poolIndex.insert(Pools[size_t(i)].Id, i);
  // Orientation is 1 for rows, 0 for columns and -1 for not stated; FindColumns guesses only for
  // the last.
  poolHorizontal_.assign(Pools.size(), -1);
  const auto horizontalMark = [&](const kXmlNode &shape) {
    bool given = false;
    const QStringView h = XmlAttributeView(shape, u"isHorizontal", &given);
    if (!given)
      return -1;
    if (AsciiEqualsNoCase(h.trimmed(), u"true") || h.trimmed() == QLatin1String("1"))
      return 1;
    if (AsciiEqualsNoCase(h.trimmed(), u"false") || h.trimmed() == QLatin1String("0"))
      return 0;
    return -1;
  };
  const int end = tree_.Node(firstDiagram_).end;
  for (int s = firstDiagram_ + 1; s < end; ++s) {
    const kXmlNode &shape = tree_.Node(s);
    if (shape.code != kShape)
      continue;
    const QStringView elementView = XmlAttributeView(shape, u"bpmnElement");
    if (elementView.isEmpty())
      continue;
    // Looked up without a copy: the text stays in the tree meanwhile.
    const QString element = QString::fromRawData(reinterpret_cast<const QChar *>(elementView.utf16()), elementView.size());
    xpdl_Object *target = nullptr;
    // Lanes are tried before nodes, and pools only after both fail.
    const int lane = laneIndex.value(element, -1);
    if (lane >= 0) {
      target = &Lanes[size_t(lane)];
    } else {
      const int node = FindNodeIndex(element);
      if (node >= 0)
        target = &Nodes[size_t(node)];
    }
    if (lane >= 0 && size_t(lane) < laneHolds_.size())
      laneHolds_[size_t(lane)].horizontal = horizontalMark(shape);
    if (!target) {
      // A participant whose lanes stand for it: only how it is turned.
      if (const int pool = poolIndex.value(element, -1); pool >= 0)
        poolHorizontal_[size_t(pool)] = horizontalMark(shape);
      continue;
    }
    // A shape is enough to count as placed, even one without bounds.
    target->Unplaced = false;
    // Without a Bounds child an empty element is read instead. Its attributes are not given, so no
    // fault is recorded.
    const int bounds = tree_.FirstChildOf(s, kBounds);
    const kXmlNode empty;
    const kXmlNode &b = bounds >= 0 ? tree_.Node(bounds) : empty;
    static constexpr QStringView names[4] = {u"x", u"y", u"width", u"height"};
    // In the order of the names above; the position k also tells InterchangeNotANumber which value
    // is at fault.
    int *const values[4] = {&target->X, &target->Y, &target->Width, &target->Height};
    // A later shape of the same element overwrites the earlier one, so its fault must not linger.
    target->Fault.clear();
    for (int k = 0; k < 4; ++k) {
      bool given = false;
      const QStringView text = XmlAttributeView(b, names[k], &given);
      // An element whose place or size is no number has nowhere to go: the
      // import names it. A lane so drawn has no place along that axis (a
      // place past any model, a size of none): the import sizes it there
      // around what it holds, or names it.
      if (!InterchangeReadNumber(text, *values[k]) && given) {
        // The first unreadable value is reported; those after it do not replace it.
        if (target->Fault.isEmpty())
          target->Fault = InterchangeNotANumber(k, text);
        if (lane >= 0 && k < 2)
          *values[k] = std::numeric_limits<int>::min();
      }
    }
    // A node's size that is no positive number is none: it takes its type's,
    // and no part in the sizes of its kind.
    if (lane < 0) {
      target->Width = std::max(target->Width, 0);
      target->Height = std::max(target->Height, 0);
    }
    target->BorderColor = -16553830;
    target->FillColor = -657665;
    target->ToolId = QStringLiteral("Not Defined");
  }
}

void kClassBPMNImport::FindColumns()
{
  // A lane is a column when its shape says so (isHorizontal="false"), or
  // its participant's does and its own says nothing, or, marked neither
  // way, it stands side by side with the other lanes of its set, each
  // taller than wide.
  const auto drawn = [](const xpdl_Object &l) { return !l.Unplaced && l.Fault.isEmpty() && l.Width > 0 && l.Height > 0; };
  // Same meaning as the shape marks: -1 open, 0 column, 1 row. Whatever is still -1 after this
  // loop is judged by how the lanes are drawn.
  std::vector<int> mark(Lanes.size(), -1);
  for (size_t i = 0; i < Lanes.size() && i < laneHolds_.size(); ++i) {
    mark[i] = laneHolds_[i].horizontal;
    if (mark[i] >= 0)
      continue;
    const QString &process = Lanes[i].ParentPool;
    // A participant belongs to the lane when it has the same id, as for a copied lane, or the same
    // process.
    for (size_t p = 0; p < Pools.size() && p < poolHorizontal_.size(); ++p)
      if (poolHorizontal_[p] >= 0 && (Pools[p].Id == Lanes[i].Id || (!process.isEmpty() && Pools[p].Process == process))) {
        mark[i] = poolHorizontal_[p];
        break;
      }
  }
  std::vector<bool> column(Lanes.size(), false);
  for (size_t i = 0; i < Lanes.size(); ++i)
    column[i] = mark[i] == 0;
  // The lanes of a process, nested ones among them, side by side.
  QHash<int, std::vector<size_t>> sets;
  // Lanes marked by themselves or by their participant are settled and take no part in the
  // judgement of their set.
  for (size_t i = 0; i < Lanes.size() && i < laneHolds_.size(); ++i)
    if (laneHolds_[i].set >= 0 && mark[i] < 0)
      sets[laneHolds_[i].set].push_back(i);
  for (std::vector<size_t> &set : sets) {
    // Judged by the lanes drawn of a size; the others of the set follow them.
    std::vector<size_t> sized;
    for (const size_t i : set)
      if (drawn(Lanes[i]) && (long long)Lanes[i].Width + Lanes[i].Height > 5)
        sized.push_back(i);
    // One lane alone shows nothing about standing side by side.
    if (sized.size() < 2)
      continue;
    // Sorted by left edge so that comparing each lane with its neighbour covers the set.
    std::sort(sized.begin(), sized.end(), [&](size_t a, size_t b) { return Lanes[a].X < Lanes[b].X; });
    bool side = true;
    for (size_t k = 0; k < sized.size() && side; ++k) {
      const xpdl_Object &l = Lanes[sized[k]];
      side = l.Height > l.Width;
      if (side && k > 0) {
        const xpdl_Object &b = Lanes[sized[k - 1]];
        // The lane has to begin at or past the middle of the one before, and the two must overlap
        // in height. After a lane at x 0 of width 100, one at x 60 still passes and one at x 40
        // does not. The sums are in 64 bits because coordinates may lie near the limits of int.
        side = (long long)l.X >= (long long)b.X + b.Width / 2 && (long long)l.Y < (long long)b.Y + b.Height &&
               (long long)b.Y < (long long)l.Y + l.Height;
      }
    }
    if (side)
      for (const size_t i : set)
        column[i] = true;
  }
  // A participant without lanes, marked neither way, not drawn or drawn
  // taller than wide, stands as the lanes beside it when they are all
  // columns.
  const auto loose = [&](size_t i) {
    return i < laneHolds_.size() && mark[i] < 0 && laneHolds_[i].wholeProcess &&
           (Lanes[i].Unplaced || Lanes[i].Height > Lanes[i].Width);
  };
  // If every lane is a loose one there is nothing to follow, and others stays false so that
  // allColumns, still true, has no effect.
  bool others = false, allColumns = true;
  for (size_t i = 0; i < Lanes.size(); ++i)
    if (!loose(i)) {
      others = true;
      allColumns = allColumns && column[i];
    }
  // Columns trade the lane type 146 given by ReadLanes for 148; the rest remain rows.
  for (size_t i = 0; i < Lanes.size(); ++i)
    if (column[i] || (others && allColumns && loose(i)))
      Lanes[i].OccType = 148;
}

void kClassBPMNImport::MoveToOrigin()
{
  // The drawing is aligned by the nodes it places, from wherever they lie;
  // a node the import leaves out for its place or size has no part in it.
  // Without any there is nothing to align to: no shift.
  const auto aligns = [](const xpdl_Object &n) { return !n.Unplaced && n.Fault.isEmpty(); };
  if (std::none_of(Nodes.begin(), Nodes.end(), aligns))
    return;
  // With pools or lanes the leftmost node lands at x 96 and the topmost at y 24, leaving room
  // around the nodes; without them at 24 and 0.
  const bool swimlanes = PoolCount() + LaneCount() > 0;
  const int ox = swimlanes ? 96 : 24;
  const int oy = swimlanes ? 24 : 0;
  int minX = std::numeric_limits<int>::max(), minY = std::numeric_limits<int>::max();
  for (const xpdl_Object &n : Nodes) {
    if (!aligns(n))
      continue;
    minX = std::min(minX, n.X);
    minY = std::min(minY, n.Y);
  }
  // In 64 bits and saturated: an element beyond any model stays beyond it.
  OffsetX = InterchangeSaturated((long long)ox - minX);
  OffsetY = InterchangeSaturated((long long)oy - minY);
  // All records move alike, which keeps lanes and nodes in their places relative to each other.
  for (auto *list : {&Pools, &Lanes, &Nodes})
    for (xpdl_Object &o : *list) {
      o.X = InterchangeSaturated((long long)o.X + OffsetX);
      o.Y = InterchangeSaturated((long long)o.Y + OffsetY);
    }
}

void kClassBPMNImport::ReadFlows()
{
  // Serves flows and data associations alike; the counter passed in decides under which kind the
  // connector is counted.
  auto add = [&](const QString &id, const QString &source, const QString &target, const QString &name,
                 int &counter) {
    xpdl_Connector c;
    c.Id = id;
    c.SourceId = source;
    c.TargetId = target;
    c.Name = name;
    c.ToolId = QStringLiteral("Zorv Rararad");
    c.BorderColor = -8621687;
    Connectors.push_back(std::move(c));
    ++counter;
  };
  // Goes through the whole subtree, so flows inside sub-processes are included. A flow needs an id
  // and both ends named, but whether those ends exist is left for ResolveDocks to find out.
  auto flows = [&](int scope, int code, bool named, int &counter) {
    for (int e = scope + 1; e < tree_.Node(scope).end; ++e) {
      const kXmlNode &n = tree_.Node(e);
      if (n.code != code)
        continue;
      const QString id = XmlAttribute(n, u"id");
      const QString source = XmlAttribute(n, u"sourceRef");
      const QString target = XmlAttribute(n, u"targetRef");
      if (id.isEmpty() || source.isEmpty() || target.isEmpty())
        continue;
      add(id, source, target, named ? ReadFlowName(e) : QString(), counter);
    }
  };
  for (const int p : processes_)
    flows(p, kSequenceFlow, true, TransitionCount);
  // Message flows come from the first collaboration, the one the pools were read from.
  if (!collaborations_.empty())
    flows(collaborations_.front(), kMessageFlow, true, MessageFlowCount);
  for (const int p : processes_)
    flows(p, kAssociation, false, AssociationCount);
  // With the annotations written there, their associations.
  for (const int c : collaborations_)
    flows(c, kAssociation, false, AssociationCount);
  if (Dialect != 2)
    return;
  // Data associations: inside each task or activity, to or from the data it names.
  for (const int p : processes_)
    for (const TypeRow &row : kTaskRows)
      for (int t = p + 1; t < tree_.Node(p).end; ++t) {
        if (tree_.Node(t).code != row.name)
          continue;
        const QString task = XmlAttribute(tree_.Node(t), u"id");
        if (task.isEmpty())
          continue;
        // Two rounds over the direct children, so a task's inputs come before its outputs.
        // Associations of tasks nested in a sub-process are left to those tasks' own turn.
        for (const bool input : {true, false})
          for (int a = tree_.FirstChild(t); a >= 0; a = tree_.NextSibling(t, a)) {
            if (tree_.Node(a).code != (input ? kDataInputAssociation : kDataOutputAssociation) ||
                XmlAttribute(tree_.Node(a), u"id").isEmpty())
              continue;
            const int ref = tree_.FirstChildOf(a, input ? kSourceRef : kTargetRef);
            if (ref < 0)
              continue;
            const QString data = tree_.Text(ref).trimmed();
            // The connector follows the data: an input runs from the data to the task, an output
            // from the task to the data. Both count as associations.
            add(XmlAttribute(tree_.Node(a), u"id"), input ? data : task, input ? task : data, QString(), AssociationCount);
          }
      }
}

// Has to run after ReadFlows, whose connectors it marks, and while the tree still exists. It only
// sets the Fault text and removes no connector.
void kClassBPMNImport::NameUnreadEnds()
{
  // Boundary events, transactions and ad-hoc sub-processes become no node,
  // nor does a data object a bpmn: file shows without a reference: a
  // connector at one is named with that reason, not as an end at nothing
  // of the file.
  QSet<QString> referenced;
  for (int i = 0; i < tree_.Size(); ++i)
    if (tree_.Node(i).code == kDataObjectReference)
      referenced.insert(XmlAttribute(tree_.Node(i), u"dataObjectRef"));
  QHash<QString, QString> unread;
  for (int i = 0; i < tree_.Size(); ++i) {
    const int code = tree_.Node(i).code;
    const QString why = code == kBoundaryEvent     ? QStringLiteral("um evento de borda, que não é importado")
                        : code == kTransaction     ? QStringLiteral("uma transação, que não é importada")
                        : code == kAdHocSubProcess ? QStringLiteral("um subprocesso ad hoc, que não é importado")
                        : code == kDataObject && Dialect == 2 && !referenced.contains(XmlAttribute(tree_.Node(i), u"id"))
                            ? QStringLiteral("um objeto de dados sem referência, que não é importado")
                            : QString();
    if (!why.isEmpty()) {
      const QString id = XmlAttribute(tree_.Node(i), u"id");
      if (!id.isEmpty() && !unread.contains(id))
        unread.insert(id, why);
    }
  }
  // Spares the indexing of the nodes when the document has no such element.
  if (unread.isEmpty())
    return;
  IndexNodes();
  // An id that does belong to a node is never blamed, even when an unread element shares it.
  const auto why = [&](const QString &id) { return FindNodeIndex(id) < 0 ? unread.value(id) : QString(); };
  for (xpdl_Connector &c : Connectors)
    if (c.Fault.isEmpty()) {
      // One reason per connector: the target is looked at only when the source has nothing against
      // it.
      if (const QString source = why(c.SourceId); !source.isEmpty())
        c.Fault = QStringLiteral("a origem é ") + source;
      else if (const QString target = why(c.TargetId); !target.isEmpty())
        c.Fault = QStringLiteral("o destino é ") + target;
    }
}

void kClassBPMNImport::ReadEdges()
{
  if (firstDiagram_ < 0)
    return;
  QHash<QString, int> connectorIndex;
  // Filled from the back like the tables in ReadShapes, so the first connector with an id keeps
  // it.
  for (int i = ConnectorCount() - 1; i >= 0; --i)
    connectorIndex.insert(Connectors[size_t(i)].Id, i);
  const int end = tree_.Node(firstDiagram_).end;
  for (int e = firstDiagram_ + 1; e < end; ++e) {
    const kXmlNode &edge = tree_.Node(e);
    if (edge.code != kEdge)
      continue;
    const QStringView element = XmlAttributeView(edge, u"bpmnElement");
    if (element.isEmpty())
      continue;
    std::array<QPoint, xpdl_Connector::kMaxPoints> points{};
    int count = 0;
    // Waypoints beyond kMaxPoints are dropped, so a longer line ends at the last point that fits.
    for (int w = tree_.FirstChild(e); w >= 0 && count < xpdl_Connector::kMaxPoints;
         w = tree_.NextSibling(e, w)) {
      const kXmlNode &wp = tree_.Node(w);
      if (wp.code != kWaypoint)
        continue;
      bool hasX = false, hasY = false;
      const QStringView x = XmlAttributeView(wp, u"x", &hasX);
      const QStringView y = XmlAttributeView(wp, u"y", &hasY);
      // Ends the line at the first waypoint without both coordinates. The points before it are
      // kept if there are at least two.
      if (!hasX || !hasY || x.isEmpty() || y.isEmpty())
        break;
      // The same shift the nodes got, in 64 bits and saturated: with OffsetX = -54 a waypoint at x
      // 250 lands at 196.
      points[size_t(count++)] =
          QPoint(InterchangeSaturated((long long)TextToInt(x) + OffsetX),
                 InterchangeSaturated((long long)TextToInt(y) + OffsetY));
    }
    // A single point makes no line, so the connector keeps the points it had.
    if (count < 2)
      continue;
    // Looked up without a copy: the text stays in the tree meanwhile.
    const int c = connectorIndex.value(
        QString::fromRawData(reinterpret_cast<const QChar *>(element.utf16()), element.size()), -1);
    if (c < 0)
      continue;
    // The last usable edge for a connector wins, as it overwrites count and points together.
    Connectors[size_t(c)].PointCount = count;
    Connectors[size_t(c)].Points = points;
  }
}

void kClassBPMNImport::ResolveDocks()
{
  // The shapes' pass indexed the nodes already; nothing since changed their ids.
  if (firstDiagram_ < 0)
    IndexNodes();
  for (xpdl_Connector &c : Connectors) {
    c.CxnType = 0;
    const QPoint first = c.Points[0];
    // A point count outside the valid range makes both ends use the first point.
    const QPoint last = (c.PointCount >= 1 && c.PointCount <= xpdl_Connector::kMaxPoints)
                            ? c.Points[size_t(c.PointCount - 1)]
                            : first;
    // A missing end node reads as an empty rectangle at the origin.
    int source[4], target[4];
    // Their nodes kept for the import: nothing indexes the nodes again.
    c.SourceNode = FindNodeIndex(c.SourceId);
    c.TargetNode = FindNodeIndex(c.TargetId);
    // Needs the final node positions, so this pass comes after MoveToOrigin.
    GetNodeRect(c.SourceNode, source);
    GetNodeRect(c.TargetNode, target);
    // NearestDock takes the opposite rectangle first and its own second, so the two calls swap
    // them. The source goes with the first point of the line and the target with the last.
    c.SourceDock = NearestDock(target, source, first);
    c.TargetDock = NearestDock(source, target, last);
  }
}
