#pragma once
#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kimportaccount.h"

class QProgressBar;
class TfrmModel;
class comTCxn;
class comTObj;
class kAdoQuery;
class kClassMethodology;
class kInterchangeRecords;
class kModelWindowAccess;
struct xpdl_Connector;
struct xpdl_Object;

// What an import run needs of the main window besides its queries: the
// model window it builds into, the current group, the methodology and the
// zoom reset. The shell implements it; tests pass a fake.
class kInterchangeImportHost {
 public:
  virtual ~kInterchangeImportHost() = default;
  // The current model window; null when none is open.
  virtual TfrmModel *CurrentModelWindow() = 0;
  // The same window as the smart-model layout steps reach it; null with none.
  virtual kModelWindowAccess *CurrentModelAccess() = 0;
  virtual kClassMethodology &Methodology() = 0;
  virtual QString CurrentGroupId() = 0;
  virtual void ZoomReset() = 0;
  // Holds the window's own timers (autosave, keep-alive) while the run's
  // transaction is open, and lets those that ran go on afterwards.
  virtual void HoldTimers(bool hold) = 0;
};

// The per-kind scales of one run (kinds 3 to 7; the gateway entry is the
// reference the others fall back on).
struct ScaleEntry {
  bool Valid = false;
  std::uint8_t Kind = 0;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
};

// Builds the records of one read into the empty BPMN model of the current
// model window: pools, lanes, nodes, then connectors, all in one
// transaction. A failed row rolls everything back and takes the created
// elements away again, so the model stays as empty as it was.
class kClassImportBuilder {
 public:
  explicit kClassImportBuilder(kInterchangeRecords &records);

  // The dialog's options, set from its check boxes before each run.
  bool RuleOccurrence = true;
  bool RuleColors = true;
  bool RuleSizes = true;
  // The BPMN dialog's rules: pool and lane types folded, type 10 at the
  // methodology's size, outside captions keep the name as read.
  bool BpmnRules = false;
  QProgressBar *barExecution = nullptr;
  // Runs after the scroll reset and before the phases (the BPMN dialog's
  // re-read in another language); false ends the run with nothing created.
  std::function<bool()> BeforePhases;

  TfrmModel *ModelWindow = nullptr;
  std::array<ScaleEntry, 5> ScaleTable{};
  // The message of the last run that failed.
  QString ErrorText;
  // Names of the last run longer than their column, cut to it.
  int NamesCut = 0;
  // The last run found the window's claim gone: the window said so and is
  // read-only now.
  bool ClaimLost = false;
  // Elements of the last run whose node the file gives no place (none in
  // XPDL files): those a drawn lane lists in the free room of its band
  // first; the others laid out side by side below what the file draws, or from
  // the model's corner when it draws nothing (then DrawingAbove is false);
  // where the model's drawing area ends below, in bands beside it
  // (UnplacedBeside of them); what has no room there, wherever the area is
  // free among and around the drawing (UnplacedAmong of them, with those in
  // lanes); what still has none, in the free room of the drawn lanes of its
  // process when no lane lists it. Those with no room left anywhere are
  // left out and named, and not counted here.
  int Unplaced = 0;
  int UnplacedBeside = 0;
  int UnplacedAmong = 0;
  bool DrawingAbove = false;
  // Their occurrence ids, for the lane arrangement that follows the run:
  // they stay out of the lanes. Those in the band of a lane of their own
  // belong to it and are not among them.
  QStringList UnplacedOccIds;
  // The text boxes it placed where the file draws them: the lane
  // arrangement counts them with what the lanes hold.
  QStringList TextOccIds;
  // Whether the last run's file draws lanes of the orientation side by
  // side (over more than half their length, each of a length the window
  // keeps): the lane arrangement, stacking them, would pile them.
  bool LanesSideBySide[2] = {false, false};  // horizontal, vertical
  // Whether the last run's file is one of our own, of this version.
  bool FromOwnFile = false;
  // What the last run could not build, one line each as the end box names
  // it: the elements the reader left out and those the model has no place
  // or rule for, the connectors with an end at one of them, and the other
  // connectors it could not write, each with why.
  QStringList NodesLeftOut;
  QStringList ConnectorsLeftOut;
  QStringList OtherConnectorsLeftOut;
  // The end box's lines naming them, as many as the box shows beside the
  // other lines given (the first element left out always, with why, and
  // the first connector of each list, shortened where the box has no room
  // for it whole), then "e mais ..."; empty when nothing was left out.
  QStringList LeftOutLines(const QStringList &others = {}) const;
  // What the last run's file held and what the run made of it, for the
  // account the dialog takes at the end (after the lane arrangement).
  kImportAccount Account;
  // How long the last run took to fill it: the account's share of an
  // import is weighed with it.
  qint64 AccountFillNanoseconds = 0;
  // How to read the run's file again, by itself, for the account; none:
  // the account takes the run's records for the file. Asked once the file
  // is read as the user chose (its language); the reading it gives runs
  // beside the import on a thread of its own, so it holds copies of what
  // it reads, never the dialog.
  std::function<std::function<kImportInventory()>()> InventoryReading;

  // False when there was no model window, or when the run failed and was
  // taken back (ErrorText tells why).
  bool FImportModel(kInterchangeImportHost &host, kAdoQuery &aux2);

  bool FComputeScaleTable();
  // Where the sizes are not converted: how far the whole drawing moves in.
  void FComputeUnscaledShift();
  QPoint unscaledShift_;
  // The scale table without the nodes it leaves out: those whose place or
  // size is no number or whose type the model takes no element of, those
  // whose size fits nowhere in the drawing area, then those it puts past
  // the area. They take no part in the scales nor
  // in the bands of the pools and lanes the file gives no place.
  void FComputeScalesOfTheKeptNodes();
  bool FGetReferenceSize(std::uint8_t kind, int &width, int &height) const;
  bool FGetTypicalNodeSize(std::uint8_t kind, int &width, int &height) const;
  bool FGetPositionScale(double &scaleX, double &scaleY) const;
  bool FGetSizeScale(std::uint8_t kind, double &scaleW, double &scaleH) const;
  bool FScaleBounds(std::uint8_t kind, int &x, int &y, int &width, int &height) const;
  bool FChooseConnectorType(std::uint8_t modelType, std::uint8_t originType, std::uint8_t destinyType,
                            std::uint8_t &connectorType) const;
  static std::int32_t FConvertColor(std::int32_t rgb);
  // The lane head: 112 with size conversion, 80 without.
  int LaneHead() const;

  // Set for the scale computations outside a run (tests).
  kClassMethodology *MethodologyInUse = nullptr;

 private:
  bool FImportPools();
  bool FImportLanes();
  bool FImportObjects();
  bool FImportConnectors();
  bool ImportPoolOrLane(bool pool, int index);
  // Decides where each pool and lane goes before any is made (below).
  void PlanSwimlanes();
  void PlanPoolsOfLanes();
  // A row another pool's rows stand close beside ends a step before them.
  void EndRowsBeforePoolsBeside();
  // An empty lane drawn a few units thin on another lane's first step, or
  // less than a step before it, ends where that lane starts; one drawn
  // wholly before the drawing area takes its first step.
  void KeepThinEmptyLanesBefore();
  // Where the first node the lane lists starts in the model, along the axis
  // the lanes follow one another on; the largest value when none does.
  long long FirstNodeAlong(std::size_t lane) const;
  // LanesSideBySide from the plans.
  void FindLanesSideBySide();
  int PoolHead() const;
  // The lanes a pool holds; none when a lane copied from it stands for it.
  std::optional<std::vector<int>> LanesOfPool(int pool) const;
  void FitPoolsOfLanes();
  // Whether the lane stands for a pool of the file (a BPMN participant
  // without lanes): it is named as the pool.
  bool StandsForPool(const xpdl_Object &lane) const;
  // Lays the elements made for unplaced nodes out in rows below the others,
  // then in bands beside them, then wherever the area is free, in the order
  // of the flows between them, before any connector joins them; takes out
  // those with no room left.
  void PlaceUnplaced();
  // Places the elements made for unplaced nodes in the free room of the
  // drawn lane listing each (unlisted: also those no lane lists, in the
  // drawn lanes of their process in turn), waiting not placed yet; gives
  // back those it could not place, in their order.
  std::vector<comTObj *> PlaceInOwnLanes(const std::vector<comTObj *> &objects, bool unlisted,
                                         const QSet<const comTObj *> &waiting);
  // A drawn lane that lists elements it has no free room left for grows
  // along the axis its lanes follow one another on, enough to take them in
  // rows, and takes them; gives back those still without a place.
  std::vector<comTObj *> GrowOwnLanes(const std::vector<comTObj *> &objects);
  // Makes the lane's band longer by extra along that axis: what follows it
  // moves along, the bands round it grow with it; false, changing nothing,
  // where something stands across its end or would pass the drawing area.
  bool GrowLane(comTObj &lane, bool columns, int extra, const QSet<const comTObj *> &waiting);
  // Fills Account from the records and what was made of them.
  void FillAccount();
  // Takes the elements made for unplaced nodes out of the model again,
  // their rows with them, and names them.
  void TakeOutApart(const std::vector<comTObj *> &objects);
  // The element's rectangle as drawn: a lane's whole band.
  QRect DrawnPlace(comTObj &o) const;
  std::vector<comTObj *> UnplacedInFlowOrder() const;
  // The element's rectangle in model units, as its occurrence row holds it.
  QRect ModelPlace(comTObj &o) const;
  // Creates the record's object or a new occurrence of a reusable one; null
  // when nothing was created. newDefinition tells which.
  comTObj *PlaceRecord(std::uint8_t objectType, std::uint8_t occType, int subtype, int cx, int cy,
                       const QString &name, const QString &description, int width, int height, int laneHead,
                       std::int32_t color, bool &newDefinition);
  // Whether the model takes an element of the type and name, as a new
  // occurrence of the group's definition of that name (its id in reuseId)
  // or as a new definition; false when it takes none, or the group could
  // not be read (then the run failed). Placing and the scales both ask it.
  bool ModelTakes(std::uint8_t objectType, const QString &name, QString &reuseId);
  // The node's name as its element is made with, cut to the column (cut
  // tells whether it was).
  QString PlacedName(int node, bool *cut = nullptr) const;
  void Step();
  // Leaves the node out of the model, naming it with why.
  void LeaveNodeOut(const QString &id, const QString &name, std::uint8_t kind, const QString &why);
  // The element made for the node of that id; null when none was.
  comTObj *MadeFor(const QString &id) const;
  // Names a connector not written: with the others at a left-out element
  // when an end is one, else with why.
  void NoteConnectorLeftOut(const xpdl_Connector &record, const QString &name, const QString &sourceId,
                            const QString &targetId, const QString &why);
  // Why the connector's end joins no element: empty when it is a node (made
  // or left out).
  QString EndFault(const xpdl_Connector &record, const QString &endId, bool source) const;
  // An end's name as the box shows it, shortened past longest characters.
  QString EndName(const QString &id, int longest);
  // The first line of a list of what was left out, and the same line with
  // its names shortened to one line of the box where they can be, for a
  // box with no room for it whole.
  struct ShortFirst {
    QString whole, shortened;
  };
  // Adds the line naming something left out, made by line(the longest name
  // it shows), to lines; the first of them also shortened, into first.
  static void NameLeftOut(QStringList &lines, ShortFirst &first, const std::function<QString(int)> &line);
  // Whether a pool or lane of the file has that id; what it is ("pool",
  // "raia") and its name.
  bool SwimlaneOf(const QString &id, QString &word, QString &name) const;
  // False when the rectangle reaches where the model window cannot hold it.
  static bool InsideDrawingArea(int left, int top, int width, int height);
  // The same along one axis.
  static bool InsideAlong(long long from, long long size);
  // False when no place in the drawing area holds a rectangle of that size.
  static bool FitsTheDrawingArea(int width, int height);
  // Where the node goes: its bounds scaled (the BPMN rules' type 10 at its
  // type's size) and its centre; false when the size it takes (its type's
  // without one of its own) does not fit the drawing area there (with
  // sizeOnly: anywhere). place, when given, takes its rectangle in model
  // units when it fits.
  bool ScaledNode(std::uint8_t kind, std::uint8_t type, std::uint8_t occ, int &x, int &y, int &width, int &height,
                  int &cx, int &cy, bool sizeOnly = false, QRect *place = nullptr) const;
  // The name cut to the column of the table's Name; counted when cut.
  QString FitName(const QString &name, const char *table, bool &cut) const;
  void Fail(const QString &what);
  void TakeBackCreated();
  // The group's reusable definition of the type whose name has the key of
  // name (the stored name written into name); empty when none. The group is
  // read once per run, definitions the run creates are added as they come.
  QString FindReusable(std::uint8_t objectType, QString &name);
  void RememberReusable(const comTObj &o);

  kInterchangeRecords &records_;
  kInterchangeImportHost *host_ = nullptr;
  kAdoQuery *aux2_ = nullptr;
  QString groupId_;
  bool failed_ = false;
  std::vector<comTObj *> createdObjects_;
  std::vector<comTCxn *> createdConnectors_;
  // By connector record: the occurrence written for it, whether the end
  // box names it; and the record being built.
  std::vector<QString> connectorOccs_;
  std::vector<bool> connectorNamed_;
  int currentConnector_ = -1;
  // The ids of the definitions the run made (not reused).
  QSet<QString> madeDefinitions_;
  // By node, as the run placed it: the name it gave its element, and
  // whether the element's definition is one the run made (-1: no element
  // recorded for the node).
  std::vector<QString> placedNames_;
  std::vector<signed char> runDefinition_;
  // The elements made for unplaced nodes, with their nodes' ids, in the
  // nodes' order.
  struct Apart {
    QString nodeId;
    comTObj *object = nullptr;
    int node = -1;
  };
  std::vector<Apart> unplaced_;
  // The nodes of the run past the drawing area, by index: left out.
  std::vector<bool> outside_;
  // Of those, the nodes whose type the model takes no element of.
  std::vector<bool> refused_;
  // Where each pool and lane of the run goes, by index: as the file draws
  // it; sized around what it holds along an axis where the file gives it
  // no place or size the model can hold (no number, past the drawing area,
  // none or below none), so that no other lane takes its elements in; left
  // out without a word (hidden, or of no size and holding nothing); or
  // named with why when it holds nothing to size it by. Its place is
  // scaled, the head not yet added.
  struct SwimlanePlan {
    enum Fate { Skipped, Drawn, Sized, Named } fate = Skipped;
    int x = 0, y = 0, width = 0, height = 0;
    QString why;
    // A pool its lanes stand for: a pool row around them, its head as wide
    // as the room before them allows.
    bool holdsLanes = false, vertical = false;
    int head = 0;
  };
  std::vector<SwimlanePlan> poolPlans_, lanePlans_;
  // What each pool and lane was made as.
  std::vector<comTObj *> poolObjects_, laneObjects_;
  QSet<const comTObj *> apart_;
  // Of those, the elements placed in the band of a lane of their own: they
  // belong to it, not apart.
  QSet<const comTObj *> inLanes_;
  // The names of the left-out elements by id, and of the nodes (read when
  // a connector is first named).
  QHash<QString, QString> leftOutNames_, nodeNames_;
  // The first lines of NodesLeftOut, ConnectorsLeftOut and
  // OtherConnectorsLeftOut shortened.
  ShortFirst nodesShort_, connectorsShort_, othersShort_;
  struct Reusable {
    QString id, name;
  };
  bool reuseRead_ = false;
  QHash<QString, Reusable> reuse_;  // type and comparison key
};
