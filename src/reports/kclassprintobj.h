#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class NotationCaptionPlacer;
class ZCanvas;
class kClassMethodology;

// One object occurrence of a printed model, copied out of the repository and
// drawn onto any canvas (preview, printer page, picture) at a print scale. The
// print-side twin of the model window's element: the same notation routines,
// but no window, no selection and no hit tests; its place on the canvas comes
// from a page origin and a target rectangle.
class kClassPrintObj {
 public:
  static constexpr int kLineCapacity = 200;
  static constexpr int kPointCapacity = 20;

  explicit kClassPrintObj(const kClassMethodology *methodology = nullptr);

  void SetImageBack(const QImage *picture);
  void SetImageIcon(const QImage *bitmap);
  void SetImageStatus(const QImage *bitmap);
  void SetColor(std::int32_t color);
  // The owner sets Canvas, Zoom, DeviceFactor, OriginX, OriginY and
  // TargetRect first.
  void Draw();

  // ---- Loaded data.
  QString ObjectID;
  QString ObjectOccID;
  std::uint8_t OccType = 0;
  std::uint8_t Subtype = 0;
  QString Name;
  int SizeX = 0;
  int SizeY = 0;
  int PositionX = 0;
  int PositionY = 0;
  QString Identifier;
  QString Description;
  QString ModelIDChild;
  QString ModelIDAlloc;
  QString ModelID;
  QString Link1;
  QString Link2;
  QString Link3;
  int SizeLane = 0;
  int NamePosition = 0;
  QString TypeName;
  int MinWidth = 0;
  bool DisplayName = true;
  bool Monochrome = false;

  // ---- Style of the occurrence.
  std::int32_t Color = 0;
  std::int32_t ColorLaneHead = 0;
  std::uint8_t BorderLine = 0;
  int BorderSize = 0;
  std::int32_t BorderColor = 0;
  bool Shadow = false;
  bool Fuzzy = false;
  QString FontName = QStringLiteral("Verdana");
  int FontSize = 0;
  std::int32_t FontColor = 0;
  bool FontBold = false;
  bool FontItalic = false;

  // ---- Set by the owner before each draw.
  ZCanvas *Canvas = nullptr;
  double Zoom = 100;
  double DeviceFactor = 1.0;
  int OriginX = 0;
  int OriginY = 0;
  QRect TargetRect;

  // ---- Drawing state, recomputed by every draw.
  int PointCount = 0;
  int PolygonHighIndex = 0;
  std::array<QPoint, kPointCapacity> Points{};
  int PixelWidth = 0;
  int PixelHeight = 0;
  int PixelLeft = 0;
  int PixelTop = 0;
  int LineCount = 0;
  std::vector<QString> Lines;
  int FrameWidth = 0;
  int FrameHeight = 0;
  int HeadSize = 0;
  bool CanHaveImageBack = false;
  int ShiftX = 0;
  int ShiftY = 0;
  // Every text the last draw put down, in canvas pixels (empty: none).
  QRect TextReach;

  bool HasImageBack() const { return hasImageBack_; }
  bool HasImageIcon() const { return hasImageIcon_; }
  bool HasImageStatus() const { return hasImageStatus_; }
  const QImage &ImageBack() const { return imageBack_; }

  // Scaling: model units to device pixels, never below 1.
  int ScaleValue(double v) const;
  int CalcPenWidth() const;

  // Grey copies for the white mode: each pixel becomes the mean of its
  // three channels.
  static bool BitmapToGray(const QImage &source, QImage &target);
  static std::int32_t ColorToGray(std::int32_t color);

 private:
  void DrawObjGeneric();
  void PrepareDraw();
  void DefineFrame(int width, int height, int head);
  void DrawShadow();
  void DrawFrame();
  void DrawFrameOnCanvas(bool shadow);
  void DrawImageBack();
  void DrawImageIcon();
  void DrawImageStatus();
  void DrawPicture(const QRect &target, const QImage &image, bool transparent);
  void DrawSublevelMarks();
  void DrawLinks();
  void DrawLinkMarks(int color, int fill);
  void DrawIdentifierIfShown();
  void DrawIdentifier();
  int ScaledPenArg() const;
  // TextOut that also widens TextReach.
  void PutText(int x, int y, const QString &text);

  // Captions.
  void CaptionFontPrepare();
  void CaptionPrepare(bool wrap);
  void AddLine(const QString &line);
  void LineWrap(const QString &piece, int limit);
  NotationCaptionPlacer CaptionPlacer() const;
  void DrawCaption();
  void DrawObjCaption(int alignment, bool prepare);
  void DrawOutsideCaption(int position, bool prepare);
  void DrawHorzLaneCaption();
  void DrawVertLaneCaption();
  void DrawObjText();
  void DrawObjTitle();
  void DrawTextTitle(int alignment);
  int TotalLineHeight();
  void SetFontFace();

  bool IsHorizontalLane() const;
  bool IsVerticalLane() const;

  const kClassMethodology *methodology_;
  QImage imageBack_;
  QImage imageIcon_;
  QImage imageStatus_;
  bool hasImageBack_ = false;
  bool hasImageIcon_ = false;
  bool hasImageStatus_ = false;
};
