#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class kAdoQuery;
class QSaveFile;

// Writes one BPMN model of the repository as an XPDL 2.2 file.
//
// The file is built block by block: a section assembles a block in Line
// (lines joined by LF) and FWriteLine appends it with CR LF. It goes to a
// temporary file beside the target, renamed over the target only when every
// query and every write of the run succeeded, so a failed run leaves an
// earlier file as it was.
//
// Every text written passes FXmlText, so any name gives well-formed XML;
// every Id and reference passes FFormatId, so references equal their
// targets. Each node and each sequence flow is written once, in the process
// of the pool holding it.
class kClassXPDLExport {
  // An occurrence as the run read it (defined below).
  struct OccRow;

 public:
  kClassXPDLExport();
  ~kClassXPDLExport();
  kClassXPDLExport(const kClassXPDLExport &) = delete;
  kClassXPDLExport &operator=(const kClassXPDLExport &) = delete;

  // The two borrowed queries: Query for section rows, LookupQuery for the
  // lookups made while those rows are read.
  bool SetQueries(kAdoQuery *query, kAdoQuery *lookupQuery);
  // True only when the whole file was written and put in place.
  bool ExportModel(const QString &filePath, const QString &modelId, bool convertColors, bool convertSizes);
  // Vertical pools and lanes of the model last exported; 0 before any run.
  int CountVerticalLanes();

  // The zone the process dates are written in (the system's by default).
  void SetTimeZone(const QTimeZone &zone) { Zone = zone; }
  // Tests make writes fail: the hook sees each block's bytes and answers
  // whether the write succeeds.
  void SetWriteHook(std::function<bool(const QByteArray &)> hook) { WriteHook = std::move(hook); }

  // Our namespace on the Package, which carries the pool marker.
  static const char *const kNamespacePrefix;
  static const char *const kNamespaceUri;

  // ---- Frame: file, lines and conversions ------------------------------
  bool FCreateFile(const QString &path);
  // Puts the file in place when the run had no failure, else discards it.
  bool FCloseFile();
  bool FWriteLine();
  QString FXmlText(const QString &text) const;
  QString FXmlLineBreaks(const QString &text) const;
  QString FFormatId(const QString &id) const;
  bool FConvertBounds(int kind, int &x, int &y, int &width, int &height) const;
  bool FGetPositionFactors(double &xFactor, double &yFactor) const;
  bool FGetSizeFactors(int kind, double &widthFactor, double &heightFactor) const;
  bool FGetModelShapeSize(int kind, int &width, int &height) const;
  bool FGetXpdlShapeSize(int kind, int &width, int &height) const;
  QString FCoordinateText(int value) const;
  bool FGetTypeColors(int typeCode, int &borderColor, int &fillColor) const;
  QString FColorText(int color) const;
  QString FDateTimeText(const QDateTime &moment) const;
  QString FTimeZoneText(const QDateTime &moment) const;
  QString FDocumentationElement(int indent, const QString &text) const;
  QString FDescriptionElement(int indent, const QString &text) const;
  QString FRichTextElement(const QString &elementName, int indent, const QString &text) const;
  bool FReadModelHeader(const QString &modelId, QString &name, QString &description, QString &creationUser,
                        QString &creationDate, QString &lastChangeDate);

  // ---- Run state --------------------------------------------------------
  // Reads the model's occurrences once for the lookups of a run.
  bool FLoadOccurrences();
  // Index of the pool whose process holds the occurrence: the first pool
  // containing its centre, else the first pool; -1 outside a run's pools.
  int FOwningPool(const QString &occurrenceId) const;

  // ---- Pools and lanes -------------------------------------------------
  bool FWritePools();
  bool FLoadPools();
  bool FPoolsFromRead();
  bool FWriteMainPool();
  QString FGetModelName(kAdoQuery &query, const QString &modelId);
  bool FLoadLanes(kAdoQuery &query, const QString &modelId, int &minX, int &minY, int &maxRight, int &maxBottom);
  bool FModelHasLanes();
  bool FWriteWrapperPool(const QString &modelName, int minX, int minY, int maxRight, int maxBottom);
  bool FWriteWrapperPoolLane(const QString &laneName, int x, int y, int width, int height, const QString &poolId);
  // The same with the lane's own colour.
  bool FWriteWrapperPoolLane(const QString &laneName, int x, int y, int width, int height, int color,
                             const QString &poolId);
  bool FGetOccurrence(const QString &key, int &objectType, QString &name, QString &description, int &x, int &y,
                      int &width, int &height, int &color);
  bool FWritePool(const QString &poolKey, const QString &name, const QString &description, int x, int y, int width,
                  int height, int borderColor, int fillColor, const QString &processId);
  bool FWritePoolLanes(const QString &poolKey);
  bool FWriteLane(const QString &laneId, const QString &name, const QString &description, int x, int y, int width,
                  int height, int borderColor, int fillColor, const QString &poolId);

  // ---- Activities --------------------------------------------------------
  // The Activities of the process of pool index poolIndex.
  bool FWriteActivities(int poolIndex);
  bool FWriteTasks(int poolIndex);
  bool FClassifyTask(int objectType, int subtype, int &taskKind, int &loopKind) const;
  int FLoopKindOfSubtype(int subtype) const;
  bool FWriteTask(const QString &key, int objectType, int subtype, const QString &name, const QString &description,
                  int x, int y, int width, int height, int borderColor, int fillColor, bool subProcess = false);
  bool FWriteGateways(int poolIndex);
  bool FIsTypeDefaultName(int objectType, const QString &name);
  bool FReadTypeDescriptions();
  bool FWriteGateway(const QString &key, int objectType, const QString &name, const QString &description, int x,
                     int y, int width, int height, int borderColor, int fillColor);
  bool FWriteEvents(int poolIndex);
  bool FWriteEvent(const QString &key, int objectType, const QString &name, const QString &description, int x, int y,
                   int width, int height, int borderColor, int fillColor, const QString &messageRef,
                   const QString &timerDate);

  // ---- Package, processes, data and flows -----------------------------------
  bool FWritePackageHeader();
  bool FWriteWorkflowProcesses();
  bool FWritePackageFooter();
  bool FWriteArtifacts();
  // An annotation's name goes with its text where the text says more.
  bool FWriteArtifact(const QString &occurrenceId, int occurrenceType, const QString &text, int x, int y, int width,
                      int height, const QString &name = QString());
  bool FWriteDataObjects(int poolIndex);
  bool FWriteDataObject(const QString &occurrenceId, const QString &name, const QString &description, int x, int y,
                        int width, int height, int borderColor, int fillColor);
  bool FWriteDataStores();
  bool FWriteDataStore(const QString &occurrenceId, const QString &name, const QString &description);
  bool FAddDataStoreRef(const QString &occurrenceId, const QString &referenceId);
  bool FFindDataStoreRef(const QString &occurrenceId, QString &id) const;
  bool FWriteDataStoreReferences(int poolIndex);
  bool FWriteDataStoreReference(const QString &occurrenceId, int x, int y, int width, int height, int borderColor,
                                int fillColor);
  bool FWriteTransitions(int poolIndex);
  bool FWriteTransition(const QString &id, const QString &origin, const QString &destiny, const QString &name,
                        const QString &description, int count, const QPoint *points);
  bool FWriteAssociations();
  bool FWriteAssociation(const QString &id, const QString &origin, const QString &destiny, const QString &name,
                         int count, const QPoint *points);
  // A connector row as its section reads it.
  struct FlowRow {
    QString name, description, id, origin, destiny;
    bool originNull = false, destinyNull = false;
    int dockOrigin = 0, dockDestiny = 0, count = 0;
    int points[12] = {};
    // The run's occurrences at the ends, found once (nullptr when absent).
    const OccRow *originRow = nullptr, *destinyRow = nullptr;
  };
  // 1 for a sequence flow (neither end an artifact), 2 for an association
  // (an end an artifact), 0 for neither: what the connector row is, as
  // "NOT IN"/"IN" over the model's artifact occurrences would take it.
  int FConnectorKind(const FlowRow &row) const;
  bool FGetDockPoint(const QString &occurrenceId, int dock, QPoint &point) const;
  bool FGetOccurrenceType(const QString &occurrenceId, int &type) const;
  bool FGetShapeKind(int objectType, int &kind) const;

  // ---- Members -----------------------------------------------------------
  kAdoQuery *Query = nullptr;
  kAdoQuery *LookupQuery = nullptr;
  QString Line;
  // The bytes of the block last written.
  QByteArray Bytes;
  QString ToolName;
  QString CountryKey;
  bool FileOpen = false;
  bool ConvertColors = false;
  bool ConvertSizes = false;
  bool QueriesSet = false;
  QString ModelID;
  int PoolCount = 0;
  QStringList PoolOccIDs, PoolNames, PoolProcessIDs;
  QString MainPoolID, MainProcessID;
  QString WrapperPoolName, WrapperProcessID;
  bool WrapperWritten = false;
  int LaneCount = 0;
  QStringList LaneNames;
  QList<int> LaneX, LaneY, LaneHeight, LaneWidth;
  // Each lane's colour and occurrence type, beside the lane table.
  QList<int> LaneColors, LaneTypes;
  QStringList DataStoreKeys, DataStoreValues;
  int DataStoreCount = 0;
  // The first place of each key in DataStoreKeys.
  QHash<QString, qsizetype> DataStoreIndex;

 private:
  // An occurrence with its object's values (empty and 0 without an object).
  struct OccRow {
    int occType = 0;
    int objectType = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int subtype = 0, color = 0;
    // The window's stacking: for pools and lanes, the order they were made in.
    int zOrder = 0;
    QString name, description;
    // Whether the object row exists, and whether both coordinates are
    // whole numbers (so that their order is the database's).
    bool hasObject = false, wholePlace = false, wholeSize = false;
  };
  // A pool written round lanes that lie in no pool row of the model (the
  // marker hides it from our own reader, which keeps its lanes): its rows
  // follow the pool rows in the run's pool order, its process after theirs.
  struct WrapperPool {
    QString name, poolId, processId;
    OccRow place;
  };
  std::vector<WrapperPool> Wrappers;
  // Writes the lanes of the lane table given by index in wrapper pools, one
  // for the rows and one for the columns; the first keeps its lanes'
  // right edges even, as the wrapper pool always did.
  void FWriteWrapperPools(const QString &modelName, const std::vector<int> &lanes, bool alwaysOne);
  bool FWriteWrapperPoolOf(const QString &modelName, const std::vector<int> &lanes, bool vertical);
  // Whether the pool occurrence type draws its lanes as columns.
  static bool IsVerticalSwimlane(int occurrenceType);
  // The lanes of the model (lane table) lying wholly inside no pool row.
  std::vector<int> LanesOutsidePools() const;
  QHash<QString, int> PoolTypes;

  // The lanes inside a pool, in the order of their places, from the run's
  // read of the occurrences; false where the database must decide (a place
  // or size not whole, lanes sharing a place, a pool not read).
  bool FLanesOfPool(const QString &poolKey, std::vector<std::pair<const QString *, const OccRow *>> &lanes) const;
  // Each lane lying wholly in a pool row is written once, in one pool: the
  // innermost holding it; of pool rows drawn at one place, the first (in
  // the order they were made) none of whose lanes it lies over, lanes
  // taken in the order they were made. Lane key to pool key.
  void FAssignLanesToPools();
  QHash<QString, QString> LaneOwners;
  // The lanes so assigned, in the order they were taken, each with the
  // index of its pool in PoolOccIDs.
  struct OwnedLane {
    QRect place;
    qint64 area = 0;
    int pool = 0;
  };
  std::vector<OwnedLane> OwnedLanes;
  // Of pool rows drawn at the place of pools[first], the one whose lane
  // holds the point: the least such lane, of two alike the first taken;
  // first where the pool row is drawn alone or no lane holds the point.
  int PiledPoolHolding(int first, int x, int y, const std::vector<const OccRow *> &pools) const;

  // Opens the SQL with its bound values; a failure marks the run failed.
  bool Open(kAdoQuery &query, const QString &sql, const QVariantList &values = {});
  void MarkFailed() { RunFailed = true; }
  QString Block(std::initializer_list<QString> lines) const;
  QString NodeGraphics(int indent, int x, int y, int width, int height, int borderColor, int fillColor) const;
  QString NodeGraphicsText(int indent, int x, int y, int width, int height, const QString &border,
                           const QString &fill) const;
  // The same texts appended to a block under construction.
  void PutId(QString &out, const QString &id) const;
  void PutIdAttr(QString &out, const char *name, const QString &id) const;
  void PutNodeGraphics(QString &out, int indent, int x, int y, int width, int height, int borderColor,
                       int fillColor) const;
  void PutNodeGraphicsText(QString &out, int indent, int x, int y, int width, int height, QStringView border,
                           QStringView fill) const;
  void PutConnectorGraphics(QString &out, int indent, int count, const QPoint *points) const;
  void PutRichText(QString &out, bool documentation, int indent, const QString &text) const;
  // The colour as FColorText writes it.
  qint64 ColorNumber(int color) const;
  // FXmlText(ToolName), kept while ToolName stays the same.
  const QString &ToolIdText() const;
  // The tool's name as a name token (a connector's ToolId is one): every
  // character a token cannot hold becomes '_'.
  const QString &ToolIdToken() const;
  // Line emptied for a new block, keeping its room.
  QString &NewLine();
  // A row of an object section: the values its SELECT reads (type and
  // subtype in their low byte).
  // The texts are the run's own (its occurrences), not copies.
  struct NodeRow {
    const QString &key, &name, &description;
    int type = 0, subtype = 0, x = 0, y = 0, width = 0, height = 0, color = 0;
    const OccRow *occ = nullptr;
  };
  // The rows of a section, read once per run however many pools write a
  // part of them, with the pool of each row (and, for connectors, the kind).
  template <class Row>
  struct SectionRows {
    bool read = false;
    std::vector<Row> rows;
    std::vector<int> owners;
    int poolStamp = -1;
    std::vector<int> kinds;
  };
  using NodeSection = SectionRows<NodeRow>;
  using FlowSection = SectionRows<FlowRow>;
  // Which type a section's rows carry.
  enum class RowType { Object, Occurrence };
  // The object section whose SELECT gives the occurrence ids in the
  // section's order, read on first use in a run, each row's values taken
  // from the occurrences read for the run; nullptr when the read failed
  // (the run is then failed).
  NodeSection *FNodeSection(const QString &sql, int idColumn, RowType type);
  // The object section of the occurrences of the types given (the object's
  // or the occurrence's), in the order of their places: picked and sorted
  // from the run's read of the occurrences. Where two rows share a place
  // (or a place is not a whole number) the order is the database's, so the
  // section's query is run instead.
  // rowsSql ends with "IN ": the list of types and the order follow it.
  NodeSection *FPlacedSection(const QString &rowsSql, int idColumn, RowType type, std::initializer_list<int> types);
  // The model's connectors, read once per run for flows and associations.
  FlowSection *FFlowSection();
  // The rows held by pool poolIndex (every row for -1), and of the kind
  // asked where the section has kinds, in the section's order.
  std::vector<const NodeRow *> FRowsOfPool(NodeSection &section, int poolIndex);
  std::vector<const FlowRow *> FRowsOfPool(FlowSection &section, int poolIndex, int kind);
  // A section element around the rows: when there are none, the
  // self-closing element, or nothing for a section whose content model
  // wants at least one child.
  template <class Row>
  bool FWriteRows(int indent, const QString &name, const std::vector<const Row *> &rows,
                  const std::function<void(const Row &)> &write, bool omitWhenEmpty = false);
  struct Route {
    QString id, origin, destiny, name, description;
    int count = 1;
    QPoint points[6];
  };
  Route FReadRoute(const FlowRow &row) const;
  // FOwningPool and FGetDockPoint for an occurrence already found (nullptr:
  // not among the run's occurrences).
  int OwningPool(const OccRow *node, const std::vector<const OccRow *> &pools) const;
  // The run's occurrences of the pools, in PoolOccIDs' order.
  std::vector<const OccRow *> PoolRows() const;
  const OccRow *FindOccurrence(const QString &occurrenceId) const;
  bool DockPoint(const OccRow *node, int dock, QPoint &point) const;

  mutable QString ToolIdName, ToolIdEscaped, ToolIdTokenText;
  mutable bool ToolIdKnown = false;
  std::unique_ptr<QSaveFile> File;
  std::function<bool(const QByteArray &)> WriteHook;
  QTimeZone Zone;
  bool RunFailed = false;
  QHash<QString, OccRow> Occurrences;
  // The occurrences in the order the read gave them.
  std::vector<std::pair<QString, const OccRow *>> OccurrenceOrder;
  // What picks and orders a placed section, for each of OccurrenceOrder, in
  // one compact table: the place as one sortable key.
  struct Place {
    quint64 key = 0;
    int occType = 0, objectType = 0;
    bool hasObject = false, wholePlace = false;
  };
  std::vector<Place> Places;
  // The model whose occurrences the run read whole; empty while none.
  QString OccurrencesModel;
  // Whether the model has an annotation, data object, data store or group.
  bool HasArtifacts = false;
  QHash<int, QString> TypeDescriptionKeys;
  // Every type's description, read in one query at the first need; a type
  // with no row or more than one has none.
  QHash<int, QString> TypeDescriptions;
  bool TypeDescriptionsRead = false, TypeDescriptionsWhole = false;
  std::map<QString, NodeSection> NodeSections;
  FlowSection Flows;
  // Changes whenever the pools (and so the owners of rows) may change.
  int PoolStamp = 0;
};
