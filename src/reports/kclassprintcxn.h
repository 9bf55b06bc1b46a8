#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "kclasspath.h"

class ZCanvas;
class kClassMethodology;

// One connector occurrence of a printed model, drawn onto any canvas at a
// print scale. The line runs through the stored points; the path is routed
// only to place the label. The owner copies StoredPoints into Points before
// every draw, because the arrow heads cut the ends in place.
class kClassPrintCxn {
 public:
  static constexpr int kPointCapacity = 6;
  static constexpr int kLabelLineLimit = 10;

  explicit kClassPrintCxn(const kClassMethodology *methodology = nullptr);

  // Points from StoredPoints, then the drawing; a count of 0 or less draws
  // nothing, a count above 6 uses the 6 stored points.
  void ResetPoints() { Points = StoredPoints; }
  void Draw();

  // ---- Loaded data.
  std::array<QPoint, kPointCapacity> Points{};
  std::array<QPoint, kPointCapacity> StoredPoints{};
  QString OriginOccID;
  QString DestinyOccID;
  std::uint8_t ConnectorType = 0;
  QString Caption;
  std::int32_t LineColor = 0;
  int PointCount = 0;
  std::uint8_t OriginDock = 0;
  std::uint8_t DestinyDock = 0;
  QRect OriginRect;   // left, top, right, bottom in model units
  QRect DestinyRect;
  int HotSpot = 0;
  int NamePosition = 0;

  // ---- Set by the owner before each draw.
  ZCanvas *Canvas = nullptr;
  double Zoom = 100;
  double EffectiveScale = 1.0;
  int OriginX = 0;
  int OriginY = 0;
  QRect TargetRect;

  // ---- Drawing state.
  // The label's lines as the last draw put them, in canvas pixels.
  QRect TextReach;
  kClassPath Path;
  QPoint FirstPoint;
  QPoint LastPoint;
  int OriginSide = 0;
  int DestinySide = 0;
  std::array<QPoint, kPointCapacity> ScaledPoints{};
  std::array<QPoint, kPointCapacity> DevicePoints{};
  int PenWidth = 0;
  std::vector<QString> CaptionLines;
  int CaptionLineCount = 0;
  bool ArrowOrigin = false;
  bool ArrowDestiny = false;
  std::array<QPoint, 3> OriginArrow{};
  std::array<QPoint, 3> DestinyArrow{};
  int ArrowLength = 0;
  int ArrowHalfWidth = 0;

  // The number of points the line is drawn through: the stored count held
  // to 0 .. 6.
  int UsedPointCount() const;
  void CaptionPrepare();

 private:
  void DrawCxnFrame();
  void DrawCaption();
  void CalcArrows();
  void CalcArrowAtOrigin();
  void CalcArrowAtDestiny();
  void CalcArrowDiscount(int dock, int index);
  void DrawCxnArrows();
  QPoint Shift() const;

  const kClassMethodology *methodology_;
};
