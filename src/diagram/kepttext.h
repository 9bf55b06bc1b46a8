#pragma once
#include <QGlyphRun>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

class QPaintDevice;
class ZCanvas;
class ZPainterCanvas;

// A line of text shaped once for one paint device and font (baseline at
// y = 0), so a repaint draws its glyphs without shaping the text again.
struct KeptGlyphs {
  const QPaintDevice *device = nullptr;
  int dpiX = 0, dpiY = 0, ppi = 0;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QList<QGlyphRun> runs;
  int ascent = 0;
  int advance = 0;
  // Every pixel the glyphs may touch, from the baseline's start.
  QRect reach;
};

// The painter canvas on which kept glyphs of text draw what its TextOut
// would, in the canvas's present state; null where TextOut must draw it
// (kept glyphs switched off, an unknown canvas type, an opaque cell, lines
// of the font's own, text the painter treats its own way).
ZPainterCanvas *KeptGlyphsCanvasFor(ZCanvas *canvas, const QString &text);
// Whether g was shaped for the canvas's device and font resolution (the
// caller answers for the text and the font).
bool KeptGlyphsFit(const KeptGlyphs &g, ZPainterCanvas &canvas);
// Shapes text in the canvas font for its device.
void ShapeKeptGlyphs(KeptGlyphs &g, ZPainterCanvas &canvas, const QString &text);
// Draws g as TextOut(x, y, text) would, and moves the pen as it does.
void DrawKeptGlyphs(const KeptGlyphs &g, ZPainterCanvas &canvas, int x, int y);

// One text as a canvas measures and draws it, kept while the text, the
// canvas, its device and its font stay the same.
class KeptTextLine {
 public:
  int Width(ZCanvas *canvas, const QString &text);
  void TextOut(ZCanvas *canvas, int x, int y, const QString &text);

 private:
  struct Face {
    const ZCanvas *canvas = nullptr;
    const QPaintDevice *device = nullptr;
    int dpi = 0;
    QString name;
    int height = 0, style = 0, ppi = 0;
    bool operator==(const Face &) const = default;
  };
  static Face FaceOf(ZCanvas *canvas);
  void Follow(ZCanvas *canvas, const QString &text);

  Face face_;
  QString text_;
  bool valid_ = false;
  int width_ = -1;
  std::shared_ptr<KeptGlyphs> glyphs_;
};

// Tests: texts measured or drawn from what was kept, so far.
long KeptTextWidthsReused();
long KeptTextLinesDrawn();
