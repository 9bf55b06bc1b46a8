/*
 * Paints tool button glyphs with QPainter on a 32 by 32 grid and turns them into pixmaps and
 * icons. ToolGlyphIcon asks ToolGlyphPixmap for a normal and a greyed picture at each size; that
 * one scales a painter, lets Draw paint the glyph, and passes the finished image through Greyed
 * when asked. Shapes are laid back to front, so the order of the drawing calls decides what covers
 * what.
 */
#include "toolglyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void DrawSheet(QPainter &p)
{
  p.setPen(QPen(QColor(90, 100, 115), 1.5));
  p.setBrush(Qt::white);
  QPainterPath sheet;
  sheet.moveTo(6, 3);
  sheet.lineTo(20, 3);
  sheet.lineTo(26, 9);
  sheet.lineTo(26, 29);
  sheet.lineTo(6, 29);
  sheet.closeSubpath();
  p.drawPath(sheet);
  // The two lines close the cut corner into a folded flap.
  p.drawLine(QPointF(20, 3), QPointF(20, 9));
  p.drawLine(QPointF(20, 9), QPointF(26, 9));
}

void DrawBadge(QPainter &p, const QColor &fill, bool plus)
{
  p.setPen(QPen(fill.darker(140), 1.2));
  p.setBrush(fill);
  // The disc is centred on (23, 23) and reaches past the sheet's right and lower edges at 26 and
  // 29; it has to be drawn after the sheet to cover its corner.
  p.drawEllipse(QRectF(15, 15, 16, 16));
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
  if (plus) {
    p.drawLine(QPointF(23, 18.5), QPointF(23, 27.5));
    p.drawLine(QPointF(18.5, 23), QPointF(27.5, 23));
  } else {
    p.drawLine(QPointF(19.5, 19.5), QPointF(26.5, 26.5));
    p.drawLine(QPointF(26.5, 19.5), QPointF(19.5, 26.5));
  }
}

// Draws on a 32 x 32 grid; the caller scales.
void Draw(QPainter &p, ToolGlyph glyph)
{
  switch (glyph) {
    case ToolGlyph::Help: {
      QPolygonF octagon;
      for (const QPointF &pt : {QPointF(10, 1), QPointF(22, 1), QPointF(31, 10), QPointF(31, 22), QPointF(22, 31),
                                QPointF(10, 31), QPointF(1, 22), QPointF(1, 10)})
        octagon << pt;
      p.setPen(QPen(QColor(20, 60, 140), 1.5));
      p.setBrush(QColor(40, 100, 200));
      p.drawPolygon(octagon);
      p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // A painter fills an open path too when a brush is set, so the brush is taken off before the
      // curve is stroked.
      p.setBrush(Qt::NoBrush);
      QPainterPath mark;
      mark.moveTo(11, 12);
      mark.cubicTo(11, 6, 21, 6, 21, 12);
      mark.cubicTo(21, 16, 16, 16, 16, 20);
      p.drawPath(mark);
      // Without an outline the dot keeps its exact radius of 2.2.
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(16, 25.5), 2.2, 2.2);
      break;
    }
    case ToolGlyph::User: {
      p.setPen(QPen(QColor(40, 60, 90), 1.5));
      p.setBrush(QColor(70, 120, 180));
      QPainterPath shoulders;
      shoulders.moveTo(3, 31);
      shoulders.cubicTo(3, 20, 10, 18, 16, 18);
      shoulders.cubicTo(22, 18, 29, 20, 29, 31);
      shoulders.closeSubpath();
      p.drawPath(shoulders);
      p.setBrush(QColor(240, 200, 160));
      p.setPen(QPen(QColor(150, 100, 60), 1.5));
      p.drawEllipse(QRectF(9.5, 2, 13, 14));
      break;
    }
    case ToolGlyph::Close: {
      p.setPen(QPen(QColor(130, 20, 20), 1.5));
      p.setBrush(QColor(205, 40, 40));
      p.drawRoundedRect(QRectF(2, 2, 28, 28), 4, 4);
      p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 10), QPointF(22, 22));
      p.drawLine(QPointF(22, 10), QPointF(10, 22));
      break;
    }
    case ToolGlyph::Create:
      DrawSheet(p);
      DrawBadge(p, QColor(40, 150, 60), true);
      break;
    case ToolGlyph::Delete:
      DrawSheet(p);
      DrawBadge(p, QColor(200, 45, 45), false);
      break;
    case ToolGlyph::Change: {
      DrawSheet(p);
      p.save();
      // From here the coordinates are the pencil's own: its length runs along y, and the turn by
      // 45 degrees points the tip to the lower left. The tip at (0, 12) lands near (9.5, 24.5).
      // The save and restore around it keep the turn from reaching later drawing.
      p.translate(18, 16);
      p.rotate(45);
      p.setPen(QPen(QColor(90, 60, 20), 1.2));
      p.setBrush(QColor(240, 180, 40));
      p.drawRect(QRectF(-3, -13, 6, 20));
      p.setBrush(QColor(240, 210, 170));
      QPolygonF tip;
      tip << QPointF(-3, 7) << QPointF(3, 7) << QPointF(0, 12);
      p.drawPolygon(tip);
      p.setBrush(QColor(230, 120, 130));
      p.drawRect(QRectF(-3, -16, 6, 3));
      p.restore();
      break;
    }
    case ToolGlyph::Save: {
      p.setPen(QPen(QColor(20, 40, 80), 1.5));
      p.setBrush(QColor(50, 90, 160));
      QPainterPath disk;
      disk.moveTo(3, 3);
      disk.lineTo(25, 3);
      disk.lineTo(29, 7);
      disk.lineTo(29, 29);
      disk.lineTo(3, 29);
      disk.closeSubpath();
      p.drawPath(disk);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 17, 18, 12));
      p.setBrush(QColor(200, 205, 215));
      p.drawRect(QRectF(9, 3, 13, 9));
      // The slot lies on the grey plate and therefore comes after it.
      p.setBrush(QColor(50, 90, 160));
      p.drawRect(QRectF(17, 4.5, 3, 6));
      break;
    }
    case ToolGlyph::Password: {
      p.setPen(QPen(QColor(110, 80, 10), 1.5));
      p.setBrush(QColor(235, 190, 50));
      QPainterPath key;
      key.addEllipse(QRectF(2, 8, 16, 16));
      key.addEllipse(QRectF(6.5, 12.5, 7, 7));
      key.addRect(QRectF(17, 14, 13, 4));
      key.addRect(QRectF(23, 18, 3, 5));
      key.addRect(QRectF(27, 18, 3, 4));
      // Under the odd-even rule the inner circle becomes a hole in the bow; the ellipse drawn
      // afterwards fills it with white.
      key.setFillRule(Qt::OddEvenFill);
      p.drawPath(key.simplified());
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6.5, 12.5, 7, 7));
      break;
    }
  }
}

QImage Greyed(const QImage &src)
{
  // The painted image holds premultiplied colours; this format has them plain, so grey and alpha
  // can be computed separately.
  QImage out = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      // Light grey of the same shape, as a disabled command looks.
      const int g = 150 + qGray(c) * 90 / 255;
      // Black becomes grey 150 and white 240, and full opacity 255 drops to 191. Transparent
      // pixels stay transparent, which keeps the shape.
      line[x] = qRgba(g, g, g, qAlpha(c) * 3 / 4);
    }
  }
  return out;
}

}  // namespace

QPixmap ToolGlyphPixmap(ToolGlyph glyph, int side, bool greyed)
{
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is read for the pixmap.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // At side 16 the factor is 0.5, so pen widths shrink with the shapes: 1.5 becomes 0.75 pixel.
    p.scale(side / 32.0, side / 32.0);
    Draw(p, glyph);
  }
  return QPixmap::fromImage(greyed ? Greyed(img) : img);
}

QIcon ToolGlyphIcon(ToolGlyph glyph)
{
  QIcon icon;
  // Each size is drawn anew rather than scaled from one picture, so its edges are smoothed for its
  // own pixels.
  for (int side : {16, 20, 24, 32}) {
    icon.addPixmap(ToolGlyphPixmap(glyph, side), QIcon::Normal);
    icon.addPixmap(ToolGlyphPixmap(glyph, side, true), QIcon::Disabled);
  }
  return icon;
}
