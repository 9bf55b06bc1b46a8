#pragma once
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "currency.h"
#include "elementarena.h"
#include "kclasspath.h"
#include "kepttext.h"
#include "kzorv_methodology_docks.h"
#include "trackedfield.h"

class ZCanvas;
class kAdoQuery;
class comTObj;
class kConnectorTypeStyleSource;
class kZoomSource;

enum eCxnSide : int { eCxnNotDefined = 1, eCxnOrigin = 2, eCxnDestiny = 3, eCxnBoth = 4 };
enum eProjAdherence : int {
  eProjAdherNotDefined = 0, eProjAdherVeryHigh, eProjAdherHigh, eProjAdherAverage, eProjAdherLow, eProjAdherVeryLow
};

// One connector occurrence: a typed line between two object elements. It
// reroutes on every paint through its path object and never paints by
// itself: the model window calls cDraw with the canvas lent in cCanvas.
// Taken from a model window's arena (`new (arena) comTCxn`) or from the heap.
class comTCxn : public kArenaElement {
 public:
  static constexpr int kCaptionLineCapacity = 10;
  static constexpr int kRoutePoints = 6;

  comTCxn();
  ~comTCxn();
  comTCxn(const comTCxn &) = delete;
  comTCxn &operator=(const comTCxn &) = delete;

  // ---- Lent objects ----
  ZCanvas *cCanvas = nullptr;
  kAdoQuery *cQuery = nullptr;
  void cSetMethodology(const kConnectorTypeStyleSource *methodology) { methodology_ = methodology; }
  void SetParent(const kZoomSource *parent) { parent_ = parent; }

  int Width = 3;
  int Height = 3;
  QString Hint;

  // ---- Published state ----
  bool cPositionChanged = false;
  bool cSelected = false;
  QDateTime cSelectionDate;
  std::int32_t cColor = 0;
  QString cFontName = QStringLiteral("Verdana");
  std::int32_t cFontColor = 0;
  int cFontStyles = 1;  // ZFontStyleFlag set; bold
  QString cConnectorID, cGroupID, cModelID, cConnectorOccID;
  std::uint8_t cConnectorType = 0;
  // These and the other fields a connector's reach is made of count their
  // writes (trackedfield.h).
  Tracked<eDock> cOriginDock{eDockNotDefined};
  Tracked<eDock> cDestinyDock{eDockNotDefined};
  int cLineStyle = 0;  // psSolid
  TrackedText cName{QStringLiteral("Relacionamento")};
  QString cDescription;
  Tracked<bool> cFlagIT{false};
  bool cShowIT = true;
  int cValueIT = eProjAdherNotDefined;
  Tracked<bool> cFlagFTE{false};
  Tracked<bool> cFlagQuantity{false};
  Tracked<bool> cFlagProbability{false};
  bool cShowFTE = true;
  Currency cValueFTE, cValueQuantity, cValueProbability;
  ePathType cPathType = ePathTypeSimple;
  bool cHotSpotVisible = false;
  bool cVisible = true;

  comTObj *cOrigin() const { return origin_; }
  comTObj *cDestiny() const { return destiny_; }
  bool cOriginArrow() const { return originArrow_; }
  bool cDestinyArrow() const { return destinyArrow_; }
  bool cFlagCaption() const { return flagCaption_; }
  int cHotSpotPercent() const { return hotSpotPercent_; }
  int cNamePosition() const { return namePosition_; }
  bool cHotSpotExists() const { return hotSpotExists_; }
  bool cHotSpotVertical() const { return hotSpotVertical_; }
  int cHotSpotSize() const { return hotSpotSize_; }
  int cHotSpotBreak_0() const { return hotSpotBreak0_; }
  int cHotSpotBreak_100() const { return hotSpotBreak100_; }
  int cHotSpotPointX() const { return hotSpotX_; }
  int cHotSpotPointY() const { return hotSpotY_; }
  int cOriginPointX() const { return originPoint_.x(); }
  int cOriginPointY() const { return originPoint_.y(); }
  int cDestinyPointX() const { return destinyPoint_.x(); }
  int cDestinyPointY() const { return destinyPoint_.y(); }
  QString cConnectorDesc() const { return GetcConnectorDesc(); }

  // ---- Operations ----
  int GetcScale() const;
  QString GetcConnectorDesc() const;
  void SetcSelected(bool selected);
  void SetcFontName(const QString &name) { cFontName = name; }
  void SetcFontColor(std::int32_t color) { cFontColor = color; }
  void SetcFontStyle(int style);
  void SetcConnectorType(std::uint8_t type);
  void SetcHotSpotPercent(int percent);
  void SetcNamePosition(int position);
  bool cSetConnector(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock);
  void cChangeConnectorFinish(comTObj *origin, eDock originDock, comTObj *destiny, eDock destinyDock);
  void cDraw(int x, int y);
  void cGhostStart(QPoint p);
  void cGhostDraw(QPoint p);
  bool cIsOver(QPoint p, int zoom) const;
  eCxnSide cIsNearSide(QPoint p) const;
  bool cPointIsNearHotSpot(QPoint p) const;
  void cHintBuild();
  void cReadPoints(int &count, std::array<QPoint, kRoutePoints> &points) const;
  PathRect cReadFrame() const { return captionRect_; }
  // Bounds of the frame points; (50000, 50000, 0, 0) for an empty frame.
  PathRect cGetCxnRect() const;

  // ---- Parts of the drawing, open to the model window and tests ----
  void FCalcFrame(QPoint offset, bool drag);
  void FCalcArrows();
  int FCalcPenWidth() const;
  int FScaleHotSpot() const;
  int FScaleValue(int value) const;
  void FCaptionPrepare();
  void FDrawCaption();
  void FSetFlagAdherence();
  int ArrowLength() const { return arrowLength_; }
  int ArrowHalfWidth() const { return arrowHalf_; }
  const std::array<QPoint, 3> &OriginArrowPoints() const { return originTriangle_; }
  const std::array<QPoint, 3> &DestinyArrowPoints() const { return destinyTriangle_; }
  int FrameCount() const { return frameCount_; }
  const std::array<QPoint, kRoutePoints> &Frame() const { return frame_; }
  int CaptionLineCount() const { return lineCount_; }
  // Empty for a line never prepared.
  const QString &CaptionLine(int i) const;
  std::int32_t LineColor() const { return lineColor_; }
  const kClassPath &Path() const { return path_; }
  kClassPath &Path() { return path_; }

 private:
  bool NameShown() const;
  void DrawFrame();
  void DrawArrows();
  void DrawArrowAt(eDock dock, QPoint tip, const std::array<QPoint, 3> &triangle);
  void DrawGhost();

  const kConnectorTypeStyleSource *methodology_ = nullptr;
  const kZoomSource *parent_ = nullptr;
  kClassPath path_;
  Tracked<comTObj *> origin_{nullptr};
  Tracked<comTObj *> destiny_{nullptr};
  bool originArrow_ = false, destinyArrow_ = false;
  bool flagCaption_ = false;
  Tracked<int> hotSpotPercent_{50};
  int namePosition_ = 50;
  bool hotSpotExists_ = false, hotSpotVertical_ = false;
  int hotSpotSize_ = 0;
  int hotSpotBreak0_ = 0, hotSpotBreak100_ = 0;
  int hotSpotX_ = 0, hotSpotY_ = 0;
  QPoint originPoint_, destinyPoint_;
  int workCount_ = 0;
  std::array<QPoint, kRoutePoints> work_{};
  int frameCount_ = 0;
  std::array<QPoint, kRoutePoints> frame_{};
  std::array<QPoint, 3> originTriangle_{}, destinyTriangle_{};
  int arrowLength_ = 0, arrowHalf_ = 0;
  // Grown to the most lines prepared so far (a model holds thousands of
  // connectors, most with a line or two); a line past the current count
  // keeps its last text.
  std::vector<QString> lines_;
  int lineCount_ = 0;
  PathRect captionRect_;
  std::int32_t lineColor_ = 0;
  // The ghost on the canvas, drawn again to erase it.
  int ghostCount_ = 0;
  std::array<QPoint, kRoutePoints> ghost_{};
  // The route as last computed, with what it was computed from: while the
  // ends, their bounds, the docks, the hot spot, the zoom and the path's own
  // state are those it left, routing again would give the same route.
  struct KeptRoute {
    const comTObj *origin = nullptr, *destiny = nullptr;
    PathRect originBounds, destinyBounds;
    eDock originDock = eDockNotDefined, destinyDock = eDockNotDefined;
    int hotSpotPercent = 0;
    int zoom = 0;
    ePathType typeBefore = ePathTypeNormal;
    kClassPath after;
  };
  std::unique_ptr<KeptRoute> keptRoute_;
  bool routedOnce_ = false;
  bool RouteKept() const;
  void KeepRoute(ePathType typeBefore);
  // The caption lines as last measured and drawn.
  std::vector<KeptTextLine> keptLines_;
};

// Whether connectors keep their route between paints (tests compare against
// routing on every paint). On by default.
void SetConnectorRoutesKept(bool kept);
// Routes taken from what was kept so far (tests: the kept path is taken).
long ConnectorRoutesReused();
