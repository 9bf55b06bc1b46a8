#pragma once
#include <QHash>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;

// The flat records an interchange reader (XPDL or BPMN) fills from a file
// and the import turns into pools, lanes, objects and connectors.

// Record kinds (xpdl_Object::Kind); the import scales by kind.
enum : std::uint8_t {
  kRecordKindArtifact = 1,        // other artifact, a plain text object
  kRecordKindPoolLane = 2,
  kRecordKindTask = 3,
  kRecordKindGateway = 4,
  kRecordKindEvent = 5,
  kRecordKindDataObject = 6,
  kRecordKindDataStore = 7,
  kRecordKindGroup = 8,           // the BPMN reader gives annotations this kind too
  kRecordKindAnnotation = 9,
};

// One node of the file: pool, lane, activity, artifact, data object or
// data store reference.
struct xpdl_Object {
  QString Id;
  QString Name;
  QString Description;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BorderColor = 0;   // 0xRRGGBB as the file writes it
  std::int32_t FillColor = 0;
  QString ToolId;
  QString DataStoreRef;
  QString ParentPool;
  QString Process;
  bool Visible = false;
  std::uint8_t Kind = 0;
  std::uint8_t ObjectType = 0;
  std::uint8_t OccType = 0;       // 0: the object type's own
  std::uint8_t Subtype = 0;       // loop marker: 0 none, 1 loop, 2 multi vertical, 3 multi horizontal
  // The node has no shape where the reader takes the geometry from (a BPMN
  // element the first diagram does not draw): no place nor size of its
  // own; the import lays it out apart. A lane so is left out.
  bool Unplaced = false;
  // Why the import leaves the node out though it was read (a position or
  // size in the file that is no number); empty when it can be placed. Such
  // a node takes part in no size, scale or place of the others. A pool or
  // lane so drawn is sized around its nodes, by the reader or the import,
  // or named with it when it holds none.
  QString Fault;
  // A pool or lane the file gives no place, sized around its nodes, none
  // of which the import keeps: it has nothing to take a place from.
  bool NoNodeKept = false;
  // Our own writer's pool or lane, drawn as the model keeps it with its
  // head whole inside: the import gives a row back at the nodes' offset and
  // at its width, without the half head it adds to another tool's.
  bool HeadInside = false;
  QString ModelObjectId;          // set by the import once it created the node
  QString ModelOccId;
};

// One edge of the file: transition (sequence flow), association or message flow.
struct xpdl_Connector {
  static constexpr int kMaxPoints = 6;
  // What the file calls it ("transição", "associação", "fluxo de mensagem");
  // empty when the reader does not tell.
  QString Element;
  QString Id;
  QString SourceId;
  QString TargetId;
  QString Name;
  QString ToolId;
  std::int32_t BorderColor = 0;
  std::int32_t PointCount = 0;
  std::array<QPoint, kMaxPoints> Points{};
  // Why the reader could not take it (a required attribute missing, an end
  // at an element it does not read); empty when it could. The import names
  // such a connector.
  QString Fault;
  std::uint8_t CxnType = 0;       // 0: the methodology's default type for the pair
  std::uint8_t SourceDock = 0;    // eDock
  std::uint8_t TargetDock = 0;
  // The first node of each end's id, as the reader found it with the nodes
  // indexed for the last time; -1 none, -2 not looked up.
  std::int32_t SourceNode = -2;
  std::int32_t TargetNode = -2;
};

// An element of the file the reader could not take as a node: its id and
// name as read, what it is ("atividade") and why it was left out. The import
// names it, and the connectors that end at it.
struct kInterchangeLeftOut {
  QString Id;
  QString Name;
  QString Element;
  QString Why;
};

// One attribute an element reader asks for: its name, whether it must be
// there, whether it is an integer, and its default (then its value).
struct xpdl_Field {
  QString Name;
  bool Required = false;
  bool Numeric = false;
  QString Value;
};

// The ten counts an import dialog shows, in the order of its labels.
enum kInterchangeCount {
  kCountObjectsTotal,
  kCountPoolsLanes,
  kCountTasks,
  kCountGateways,
  kCountEvents,
  kCountOthers,
  kCountConnectorsTotal,
  kCountTransitions,
  kCountAssociations,
  kCountMessageFlows,
  kInterchangeCountSize
};
using kInterchangeCounts = std::array<int, kInterchangeCountSize>;

// The records of one read and the access face the import is written
// against. Texts are handed out prepared for display (trimmed, quotes
// removed; the XPDL reader also wraps names there); the records keep them as
// read. Storage grows with the file: no fixed capacity.
class kInterchangeRecords {
 public:
  kInterchangeRecords() = default;
  virtual ~kInterchangeRecords() = default;

  int PoolCount() const { return int(Pools.size()); }
  int LaneCount() const { return int(Lanes.size()); }
  int NodeCount() const { return int(Nodes.size()); }
  int ConnectorCount() const { return int(Connectors.size()); }

  bool GetPool(int index, QString &Id, QString &Name, QString &Description, int &X, int &Y,
               int &Width, int &Height, int &FillColor, std::uint8_t &ObjectType,
               std::uint8_t &OccType, std::uint8_t &Kind, bool &Visible) const;
  bool GetLane(int index, QString &Id, QString &Name, QString &Description, int &X, int &Y,
               int &Width, int &Height, int &FillColor, std::uint8_t &ObjectType,
               std::uint8_t &OccType, std::uint8_t &Kind) const;
  bool GetNode(int index, QString &Id, QString &Name, QString &Description, int &X, int &Y,
               int &Width, int &Height, int &FillColor, std::uint8_t &ObjectType,
               std::uint8_t &OccType, std::uint8_t &Kind, std::uint8_t &Subtype) const;
  // The node's size when its kind is the one given and the file draws it
  // with a size it can read, a positive one.
  bool GetNodeSize(int index, std::uint8_t kind, int &width, int &height) const;
  // The node's name as GetNode hands it out, without the other fields;
  // empty outside the nodes.
  QString NodeDisplayName(int index) const;
  // True when the file gives the node no place (xpdl_Object::Unplaced).
  bool NodeIsUnplaced(int index) const;
  bool GetConnector(int index, QString &Id, QString &SourceId, QString &TargetId, QString &Name,
                    std::uint8_t &CxnType, std::uint8_t &SourceDock,
                    std::uint8_t &TargetDock) const;
  // FindNodeIndex of the connector's source (or target) id, without a
  // look-up where the reader kept it; -1 outside the connectors.
  int ConnectorEndNode(int index, bool target) const;
  // Pools and lanes the file gives no place are placed by their nodes (and
  // nodes read from the corner of such a lane move with it); the nodes
  // marked (by index) are left out by the import and take no part in it.
  // A pool or lane none of whose nodes is kept, and that the file gives no
  // size, is marked NoNodeKept. Readers that take every pool and lane from
  // the file keep them.
  virtual void FitSwimlanesToNodes(const std::vector<bool> &leftOut) { (void)leftOut; }
  // The nodes (indices) the pool or lane holds by the file's own word, for
  // one the import sizes around what it holds; none when the file does not
  // tell (then the import takes those drawn where it stands and in no other
  // pool or lane).
  virtual std::optional<std::vector<int>> SwimlaneNodes(bool pool, int index) const
  {
    (void)pool;
    (void)index;
    return std::nullopt;
  }
  // The least width or height the reader's format draws a pool or lane
  // with: one below it along an axis has no size there, and the import
  // sizes it around what it holds.
  virtual int SwimlaneLeastSize() const { return 1; }
  // Whether the file is one of our own written with the model's places and
  // sizes as they are: the import takes them so, converting none.
  virtual bool DrawnAtModelSizes() const { return false; }
  // Whether the file is one of our own whose pool rows hold their heads
  // (an earlier version's hold none), whatever its sizes.
  virtual bool WrittenByUs() const { return false; }
  // The index of the first node with that id, or -1.
  int FindNodeIndex(const QString &id) const;
  // Whether every node is the first of its id as of the last index (no id
  // repeats, no node added since): FindNodeIndex of a node's id is then its
  // own index, found without a look-up.
  bool NodesFirstOfTheirIds() const { return nodeIndex_.size() == qsizetype(Nodes.size()); }
  // Whether a node has that id (exact comparison).
  bool HasNode(const QString &id) const { return FindNodeIndex(id) >= 0; }
  // The model ids of the first node with that id (exact comparison).
  bool FindNodeModelIds(const QString &nodeId, QString &objectId, QString &occId) const;
  // Stores nothing when either id is empty or the index is outside the nodes.
  bool SetNodeModelIds(int index, const QString &objectId, const QString &occId);

  // The counts of the last read; Others is the nodes that are neither tasks,
  // gateways nor events.
  kInterchangeCounts Counts() const;
  // Writes the ten counts into the labels (any may be null), in the order of
  // kInterchangeCount.
  bool ShowCounts(QLabel *objectsTotal, QLabel *poolsLanes, QLabel *tasks, QLabel *gateways,
                  QLabel *events, QLabel *others, QLabel *connectorsTotal, QLabel *transitions,
                  QLabel *associations, QLabel *messageFlows);

  // The records as read, for tests and the readers' own steps.
  const std::vector<xpdl_Object> &PoolRecords() const { return Pools; }
  const std::vector<xpdl_Object> &LaneRecords() const { return Lanes; }
  const std::vector<xpdl_Object> &NodeRecords() const { return Nodes; }
  const std::vector<xpdl_Connector> &ConnectorRecords() const { return Connectors; }

  int TaskCount = 0;
  int GatewayCount = 0;
  int EventCount = 0;
  int OtherCount = 0;
  int TransitionCount = 0;
  int AssociationCount = 0;
  int MessageFlowCount = 0;
  // The lines of the last file read where bytes that were no UTF-8 were
  // replaced (the texts holding them read as empty), in ascending order.
  std::vector<qint64> BadByteLines;
  // The elements of the last file read that became no node, in file order.
  std::vector<kInterchangeLeftOut> LeftOutNodes;
  // Of those, the ones the counts still hold (the reader counts them as read).
  int LeftOutCounted = 0;
  // The pools and lanes of the file by id, kept or not (Why empty): a
  // connector that ends at one joins no node and is named with it.
  QHash<QString, kInterchangeLeftOut> Swimlanes;

 protected:
  // Empty records and zero counts: every read starts here.
  void ClearRecords();
  // Rebuilds the id look-up after the nodes were filled (the first node of
  // an id wins), and the nodes of each process.
  void IndexNodes();
  // The nodes of a process, in their order (as of the last IndexNodes).
  const std::vector<int> &NodesOfProcess(const QString &process) const;
  // Left, top, right, bottom of the first node with that id; an empty
  // rectangle at the origin (and false) when no node has it.
  bool GetNodeRect(const QString &id, int rect[4]) const;
  // The same of the node at that index (none: -1).
  bool GetNodeRect(int index, int rect[4]) const;

  // Display preparation: the XPDL reader wraps names by type on access, the
  // BPMN reader wraps them while reading.
  bool wrapNamesOnAccess_ = false;

  std::vector<xpdl_Object> Pools;
  std::vector<xpdl_Object> Lanes;
  std::vector<xpdl_Object> Nodes;
  std::vector<xpdl_Connector> Connectors;
  QHash<QString, int> nodeIndex_;
  QHash<QString, std::vector<int>> processNodes_;
};

// Texts handed to the import: trimmed, and quotes of either kind removed
// from a text that is not empty.
QString InterchangeDisplayText(const QString &text);
// The wrap width the XPDL reader gives a node name by object type: 22, 17,
// 14, or 0 for no wrapping.
int InterchangeNameWrapWidth(std::uint8_t objectType);
// Line breaks of every kind (LF, CR, CR LF) as CR LF.
QString InterchangeLineBreaks(const QString &text);
// A name as the readers keep it: "0" is empty, line breaks become CR LF.
QString InterchangeDecodeName(const QString &text);
// The text cut to at most that many characters (counted as the database
// counts them: a pair of surrogates is one), never inside a character or
// between the CR and LF of a line break; cut tells whether it was cut.
QString InterchangeCutToColumn(const QString &text, int characters, bool *cut = nullptr);
// A position or size as BPMN DI and XPDL write it, an xsd:double: blanks
// around, a sign, digits with a fraction (a point, or a comma as some tools
// write), an exponent. Cut toward zero to an int; one beyond what an int
// holds (INF too) is held to its end, so that it lies past any model. False,
// with 0, for a text that is no number (NaN among them).
bool InterchangeReadNumber(QStringView text, int &value);
// Whether a text of a position or size is a number InterchangeReadNumber takes.
bool InterchangeIsNumberText(QStringView text);
// Why a node whose position or size is no number is left out: which of
// them (0 x, 1 y, 2 width, 3 height) and the text the file gives, shortened.
QString InterchangeNotANumber(int which, QStringView text);
// Where the model window's drawing area ends, in model units.
constexpr int kInterchangeAreaEnd = 31965;
// Why a pool or lane has no size along its width (or height): below 1
// "largura negativa ou nula no arquivo", else below least, the least its
// format draws, "largura menor que 3 no arquivo".
QString InterchangeUndersized(bool width, int size, int least);
// A 64-bit sum held to what an int holds: a place beyond any model stays
// beyond it.
int InterchangeSaturated(long long v);
// "linha 12", "linhas 3, 8 e 40": the lines of an end-of-run summary.
QString InterchangeLinesText(const std::vector<qint64> &lines);
