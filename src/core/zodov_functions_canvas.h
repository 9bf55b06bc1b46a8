#pragma once
#include <QImage>
#include <QString>
#include <optional>

#include "zcanvas.h"

// Pen, brush and font set-up on a canvas. Codes are those of ZCanvas
// (pen styles 0-6, pen modes 0-15, brush styles 0-7); colours are colour values.

void CanvasSetPlainPen(ZCanvas *canvas, int width, int mode, int style, int color);
void CanvasSetBrush(ZCanvas *canvas, int style, int color);
void CanvasSetPenAndBrush(ZCanvas *canvas, int penWidth, int penMode, int penStyle, int penColor,
                          int brushStyle, int brushColor);
void CanvasSetFont(ZCanvas *canvas, const QString &name, int size, int color, bool bold);
void FontSetBoldItalic(ZFont *font, bool bold, bool italic);
void FontSetZoomedHeight(ZFont *font, int size, int zoom);
// Scale is the zoom in percent.
bool CanvasSetScaledPen(ZCanvas *canvas, int width, int mode, int style, int color, int scale);
bool CanvasSetDashedPen(ZCanvas *canvas, int width, int mode, int style, int color, int scale);
// A geometric pen dashed d on, d off with d = size * 8 / 100; a pattern of
// zero length draws solid.
std::optional<ZPen> PenCreateDashed(int width, int color, int size);
void CanvasDrawCircle(ZCanvas *canvas, int x, int y, int radius);
// Text turned by 90 degrees (running upward) with its cell's top-left corner
// at (x, y) in the turned frame. A painter canvas turns its painter; other
// canvases take the text at the point.
void CanvasTextOutTurned(ZCanvas *canvas, int x, int y, const QString &text);
// A copy whose pixels of the bottom-left pixel's colour are transparent, as
// for the platform's transparent bitmaps.
QImage ImageTransparentCopy(const QImage &image);
bool BitmapReplaceColor(QImage *bitmap, int oldColor, int newColor);
