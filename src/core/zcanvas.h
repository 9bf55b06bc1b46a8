#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

// The drawing surface of the program: GDI-like state (pen, brush, font and the
// pen's raster mode) over QPainter, with the rectangle, ellipse and text rules
// the drawing code was written for. Backends: a QImage, any paint device
// (printer, picture, metafile) and a recorder for tests.

// Pen styles, modes and brush styles are the stored codes of the models.
enum ZPenStyleCode { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5, psInsideFrame = 6 };
enum ZPenModeCode {
  pmBlack = 0, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
  pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum ZBrushStyleCode { bsSolid = 0, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct ZPen {
  int Color = 0;
  int Width = 1;
  int Style = psSolid;
  int Mode = pmCopy;
  // A geometric pen (flat ends, bevel joins) with a dash pattern in pixels,
  // drawn segment first. Empty pattern: solid.
  bool Geometric = false;
  std::vector<int> Pattern;

  // The pen as Qt draws it (without the raster mode).
  QPen ToQPen() const;
  bool operator==(const ZPen &o) const = default;
};

// Set the colour through SetColor, so the clear-brush rule holds.
struct ZBrush {
  int Style = bsSolid;
  int Color = 0xFFFFFF;
  // Giving a clear brush a colour makes it solid, as the drawing code expects.
  void SetColor(int color);
  QBrush ToQBrush() const;
  bool operator==(const ZBrush &o) const = default;
};

enum ZFontStyleFlag { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct ZFont {
  QString Name = QStringLiteral("Arial");
  // Negative: character height without internal leading, in device pixels.
  int Height = -11;
  int Color = 0;
  int Style = 0;  // ZFontStyleFlag set
  int PixelsPerInch = 96;

  int Size() const;           // points
  void SetSize(int points);
  QFont ToQFont() const;
  bool operator==(const ZFont &o) const = default;
};

class ZCanvas {
 public:
  virtual ~ZCanvas();

  ZPen Pen;
  ZBrush Brush;
  ZFont Font;
  QPoint PenPos;

  void MoveTo(int x, int y) { PenPos = QPoint(x, y); }
  virtual void LineTo(int x, int y) = 0;
  // Right and bottom are exclusive.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void FillRect(const QRect &r) = 0;  // brush only, r as left/top/right/bottom
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Corner ellipse width and height (diameters).
  virtual void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) = 0;
  // Counter-clockwise from the start radial to the end radial.
  virtual void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) = 0;
  // Alternate (odd-even) fill.
  virtual void Polygon(const QList<QPoint> &points) = 0;
  virtual void Polyline(const QList<QPoint> &points) = 0;
  // Text with its cell's top-left corner at (x, y); an opaque background
  // in the brush colour unless the brush is clear.
  virtual void TextOut(int x, int y, const QString &text) = 0;
  virtual int TextWidth(const QString &text) = 0;
  virtual int TextHeight(const QString &text) = 0;
  virtual void StretchDraw(const QRect &target, const QImage &image) = 0;
  virtual int PixelColor(int x, int y) = 0;  // colour value; clNone where unknown
  virtual void SetPixelColor(int x, int y, int color) = 0;
  // Device size in pixels and resolution.
  virtual QSize DeviceSize() const = 0;
  virtual int DeviceDpi() const = 0;
  // Whether the pen modes other than copy can be honoured (raster devices).
  virtual bool SupportsRasterModes() const = 0;
};

// A canvas that draws with a QPainter on any paint device.
class ZPainterCanvas : public ZCanvas {
 public:
  // The device is not owned. Begin() opens the painter (for a printer: the
  // document); the destructor ends it.
  explicit ZPainterCanvas(QPaintDevice *device);
  ~ZPainterCanvas() override;

  bool Begin();
  bool End();
  bool IsActive() const { return painter_.isActive(); }
  QPainter *Painter() { return &painter_; }
  QPaintDevice *Device() const { return device_; }

  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void FillRect(const QRect &r) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
  void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) override;
  void Polygon(const QList<QPoint> &points) override;
  void Polyline(const QList<QPoint> &points) override;
  void TextOut(int x, int y, const QString &text) override;
  int TextWidth(const QString &text) override;
  int TextHeight(const QString &text) override;
  void StretchDraw(const QRect &target, const QImage &image) override;
  int PixelColor(int x, int y) override;
  void SetPixelColor(int x, int y, int color) override;
  QSize DeviceSize() const override;
  int DeviceDpi() const override;
  bool SupportsRasterModes() const override;

 protected:
  // For backends whose device is built after this base.
  void SetDevice(QPaintDevice *device);
  // Sets up pen, brush and raster mode for a shape; false when the mode
  // draws nothing on this device.
  bool Prepare(bool withBrush);

 private:
  // Fonts and metrics are made once per font state (name, height, style,
  // resolution), not on every text call: captions draw many lines.
  const QFont &CachedFont();
  // Whether a shape lying within the points' bounds can leave no pixel:
  // wholly outside the device and the clip, even with the pen's width.
  bool Unseen(const QList<QPoint> &points) const;
  const QFontMetrics &DeviceMetrics();
  const QFontMetrics &PainterMetrics();

  QPaintDevice *device_;
  QPainter painter_;
  ZFont fontKey_;
  bool fontValid_ = false;
  QFont font_;
  std::unique_ptr<QFontMetrics> deviceMetrics_;
  std::unique_ptr<QFontMetrics> painterMetrics_;
  // Widths measured with the device metrics, forgotten with them.
  static constexpr qsizetype kKeptWidths = 8192;
  QHash<QString, int> widths_;
};

// A canvas on an image of its own (white, 32 bits), at 96 pixels per inch.
class ZImageCanvas : public ZPainterCanvas {
 public:
  ZImageCanvas(int width, int height, int fillColor = 0xFFFFFF);
  ~ZImageCanvas() override;
  QImage &Image() { return image_; }

 private:
  QImage image_;
};

// Logs every call with the state it drew with; text is measured at 96 ppi.
class ZRecordingCanvas : public ZCanvas {
 public:
  struct Call {
    QString Op;
    QList<int> Args;
    QString Text;
    ZPen Pen;
    ZBrush Brush;
    ZFont Font;
  };
  std::vector<Call> Calls;
  QSize Size = QSize(1000, 1000);

  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void FillRect(const QRect &r) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
  void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) override;
  void Polygon(const QList<QPoint> &points) override;
  void Polyline(const QList<QPoint> &points) override;
  void TextOut(int x, int y, const QString &text) override;
  int TextWidth(const QString &text) override;
  int TextHeight(const QString &text) override;
  void StretchDraw(const QRect &target, const QImage &image) override;
  int PixelColor(int x, int y) override;
  void SetPixelColor(int x, int y, int color) override;
  QSize DeviceSize() const override { return Size; }
  int DeviceDpi() const override { return 96; }
  bool SupportsRasterModes() const override { return true; }

 private:
  void Log(const QString &op, QList<int> args, const QString &text = QString());
};
