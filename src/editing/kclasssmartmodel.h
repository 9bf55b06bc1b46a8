#pragma once
#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "comtobj.h"
#include "currency.h"
#include "kzorv_methodology_docks.h"

class comTCxn;
class kAdoQuery;
class kAnalysisOverlay;
class kModelWindowAccess;

// How an arrangement that follows an import treats what it finds.
struct kLaneArrangement {
  // The lanes stand where the model written had them (a file of our own
  // read back): lanes starting later than the arrangement's margin, yet
  // before all they hold (that model's margin was cut short, by the
  // drawing area's edge or by hand), start where they stand.
  bool keepStarts = false;
};

// The smart-model engine: one-shot actions on the elements of an open model
// window and on the rows behind them. It never touches the undo stack: its
// callers bracket each action. Actions that write several rows do it in one
// transaction; when one fails, nothing is written, the window is loaded
// again from the repository where its elements were already changed, and a
// message says so. Counts add up successful statements only.
class kClassSmartModel {
 public:
  kClassSmartModel();

  // The fixed message texts, in member order (1 to 18).
  const QString &MessageText(int number) const { return texts_[std::size_t(number - 1)]; }

  // ---- Model moves and type conversions.
  int MoveSelectedAllocModels(kAdoQuery &query, kModelWindowAccess *window);
  int MoveSelectedChildModels(kAdoQuery &query, kModelWindowAccess *window, bool onlyWithoutParent);
  bool MoveModelUnderParent(kAdoQuery &query, const QString &modelId, const QString &parentModelId);
  bool ChangeModelType(kAdoQuery &query, const QString &modelId, std::uint8_t modelType);
  bool ChangeSelectedObjectType(kAdoQuery &query, kModelWindowAccess *window, std::uint8_t objectType);
  bool ChangeSelectedObjectAndOccType(kAdoQuery &query, kModelWindowAccess *window, std::uint8_t objectType,
                                      std::uint8_t occurrenceType);
  int ApplyObjectFormatToModelType(kAdoQuery &query, const comTObj &object, std::uint8_t modelType);
  bool MoveIdentifierIntoName(kAdoQuery &query, kModelWindowAccess *window);

  // ---- Format resets of the selected objects (no rows: the window's save
  // writes the changed occurrences).
  bool ResetSelectedSize(kModelWindowAccess &window);
  bool ResetSelectedColor(kModelWindowAccess &window);
  bool ResetSelectedBorder(kModelWindowAccess &window);
  bool ResetSelectedFont(kModelWindowAccess &window);
  bool ResetSelectedFormat(kModelWindowAccess &window);

  // ---- Layouts. Moved elements are marked changed and the window
  // modified; the window's save writes them.
  bool FlipAroundObjects(kModelWindowAccess &window, std::uint8_t pivotType, bool horizontal, bool vertical);
  bool CenterSelectedConnectorDocks(kModelWindowAccess &window);
  bool PlaceAttachedObjects(kModelWindowAccess &window, comTObj &object, int spacingLevel, bool vertical);
  // Depth first along the outgoing connectors; Visited holds the
  // successors already placed (clear it before and after a command).
  bool LayoutFlowFromObject(kModelWindowAccess &window, comTObj &start, int spacingLevel, bool vertical);
  bool LayoutFlowRightward(kModelWindowAccess &window, comTObj &start, int spacingLevel, bool centreRows);
  bool ShiftObjectsIntoView(kModelWindowAccess &window);
  bool IsPlaceFree(const kModelWindowAccess &window, const comTObj &object, int distance) const;
  int CountConnections(const kModelWindowAccess &window, const comTObj &object) const;
  int CountOutgoingConnections(const kModelWindowAccess &window, const comTObj &object) const;
  bool MoveToFreePlace(kModelWindowAccess &window, comTObj &object);
  void SpreadOverlappingObjects(kModelWindowAccess &window, int mostConnections);
  bool TransposeModel(kModelWindowAccess &window);

  // ---- Cost and time analysis (read only: the values go to the window's
  // overlay). Column is a dbObject column; kind "COST" or "TIME" picks the
  // title; object type 0 means the valued types.
  int AnalyseObjectValues(kAdoQuery &query, kModelWindowAccess *window, const QString &column, const QString &kind,
                          std::uint8_t objectType, bool selectedOnly);
  static std::int32_t DeviationColor(double deviation, double difference);
  int SimulateProcessPaths(kAdoQuery &query, kModelWindowAccess *window, bool selectedOnly, bool costs, bool times,
                           bool drawValues);
  static bool IsPathObjectType(std::uint8_t type);
  static bool IsValuedObjectType(std::uint8_t type);
  // The limits that end a run with a message.
  static constexpr int kAnalysisLimit = 1000;
  static constexpr int kSimulationStartLimit = 200;

  // The walk of the last simulated start object: the objects reached and
  // the sums of their values.
  std::vector<comTObj *> Path;
  Currency PathCostTotal;
  Currency PathTimeTotal;

  // ---- Connection lists (connector type and the other end's object type
  // of each connector leaving / reaching the object, in control order).
  void ListOutgoingConnections(const kModelWindowAccess &window, const comTObj &object,
                               std::vector<std::uint8_t> &connectorTypes, std::vector<std::uint8_t> &objectTypes) const;
  void ListIncomingConnections(const kModelWindowAccess &window, const comTObj &object,
                               std::vector<std::uint8_t> &connectorTypes, std::vector<std::uint8_t> &objectTypes) const;

  // ---- Lanes. The objects in apart (what an import laid out below or
  // beside its drawing) and their connectors take no part in the lanes'
  // content; where the arranged lanes come closer to them than kApartGap,
  // they move together to kApartGap below the lanes (a band beside them:
  // right of the lanes), as long as the model window's drawing area holds
  // them there.
  // `held`: text boxes that lie in the lanes as what they hold, although
  // no connector joins them (the import's, placed in the lane they name).
  using LaneArrangement = kLaneArrangement;
  bool ArrangeVerticalLanes(kModelWindowAccess *window, const QSet<const comTObj *> &apart = {},
                            const QSet<const comTObj *> &held = {}, LaneArrangement way = {});
  bool ArrangeHorizontalLanes(kModelWindowAccess *window, const QSet<const comTObj *> &apart = {},
                              const QSet<const comTObj *> &held = {}, LaneArrangement way = {});
  static constexpr int kApartGap = 96;
  // Whether the window's lanes of the orientation follow one another along
  // it. The arrangement stacks them all in one row; lanes standing side by
  // side over most of their length (a participant drawn beside a lane of
  // another) would pile up in it. A pool wholly holding lanes counts as
  // theirs. `ofPools`, when given, tells whether two lanes side by side
  // belong to different pools (pool rows, or a pool row and a lane of none).
  static bool LanesFollowOneAnother(const kModelWindowAccess &window, bool vertical, bool *ofPools = nullptr);
  // Where a pool whose head is `head` wide stands round the bands `lanes`
  // (model units): its head before theirs, never before the drawing area,
  // its sizes in whole steps of 16.
  static QRect PoolRoundLanes(const QRect &lanes, int head, bool vertical);

  // ---- Z-order layers.
  int GetTopZOrder(const kModelWindowAccess &window, std::uint8_t occurrenceType) const;
  int GetBottomZOrder(const kModelWindowAccess &window, std::uint8_t occurrenceType) const;
  int BringObjectToFront(kModelWindowAccess &window, comTObj &object, bool restack);
  int SendObjectToBack(kModelWindowAccess &window, comTObj &object, bool restack);
  bool RestackByZOrder(kModelWindowAccess &window);

  // ---- Adjustments after an import.
  bool PlaceBpmnNamePositions(kModelWindowAccess &window);
  bool PlaceBpmnNamePosition(const kModelWindowAccess &window, comTObj &object, int family);
  static bool GetDockSide(eDock dock, enuAlignType &side);
  static enuAlignType ChooseNamePosition(int family, bool leftFree, bool rightFree, bool topFree, bool bottomFree);
  static bool IsBpmnGatewayType(std::uint8_t type);
  static bool IsBpmnStartEventType(std::uint8_t type);
  static bool IsBpmnIntermediateEventType(std::uint8_t type);
  static bool IsBpmnEndEventType(std::uint8_t type);
  bool DockTextObjectConnectors(kModelWindowAccess *window);

  // Occurrence ids already placed by a flow layout.
  QSet<QString> Visited;

 private:
  void InitMessageTexts();
  void AddToPath(kAdoQuery &query, comTObj &object, bool costs, bool times, bool drawValues,
                 kAnalysisOverlay &overlay);
  using ConnectorIndex = QHash<const comTObj *, std::vector<comTCxn *>>;
  void WalkPathFrom(kAdoQuery &query, const ConnectorIndex &outgoing, comTObj &from, bool selectedOnly, bool costs,
                    bool times, bool drawValues, kAnalysisOverlay &overlay);
  bool PlaceAttached(kModelWindowAccess &window, comTObj &object, int spacingLevel, bool vertical,
                     const std::vector<comTCxn *> &connectorsAtObject);
  static bool ShiftIntoView(const std::vector<comTObj *> &objects);
  QString FormatAmount(Currency value) const;
  // Values read once per run, by object id.
  QHash<QString, Currency> costCache_, timeCache_;
  int MoveSelectedModels(kAdoQuery &query, kModelWindowAccess *window, bool alloc, bool onlyWithoutParent);
  bool ArrangeLanes(kModelWindowAccess *window, bool vertical, const QSet<const comTObj *> &apart,
                    const QSet<const comTObj *> &held, LaneArrangement way);
  static void KeepApartOffLanes(kModelWindowAccess &window, const std::vector<comTObj *> &lanes,
                                const QSet<const comTObj *> &apart);
  // One flow layout; rightward is LayoutFlowRightward's placement.
  bool LayoutFlow(kModelWindowAccess &window, comTObj &start, int spacingLevel, bool vertical, bool rightward,
                  bool centreRows);
  // Ends a format reset: repaint when something changed, text 2 otherwise.
  bool FinishReset(kModelWindowAccess &window, bool changed) const;
  void ReportWriteFailure(kModelWindowAccess *window) const;

  std::array<QString, 18> texts_;
};
