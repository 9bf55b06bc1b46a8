/*
 * Draws the small marker pictures in code and hands them out as one shared list. ObjInternalGlyphs
 * runs Build on its first call; Build makes a white image for each number, lets Draw paint that
 * number's shape through a GlyphPainter, and restores the key pixel. A picture's place in the list
 * is its number, so the order of the list must not change. Coordinates are pixels with y growing
 * downward, and many shapes are centred on (14, 10).
 */
#include "kobjinternalglyphs.h"

#include <QPainter>
#include <QPolygon>
#include <QtMath>
#include <cmath>

namespace {

// Pure black on white, no antialiasing: the icons recolour black pixels and
// key out the ground.
class GlyphPainter {
 public:
  // Opens the painter on the image itself, so the image must outlive this object.
  explicit GlyphPainter(QImage &img) : p(&img) { p.setRenderHint(QPainter::Antialiasing, false); }
  // Sets both pen and brush, as Filled does, so nothing from an earlier step of the same picture
  // carries over.
  void Outline(int w = 1) { p.setPen(QPen(Qt::black, w)); p.setBrush(Qt::NoBrush); }
  void Filled() { p.setPen(QPen(Qt::black, 1)); p.setBrush(Qt::black); }
  QPainter p;
};

// Starts at minus 90 degrees, which is straight up because y grows downward, and steps 72 degrees.
// Around (14, 10) with radius 7 the first corners are (14, 3) and (21, 8).
QPolygon Pentagon(int cx, int cy, int r)
{
  QPolygon poly;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / 5;
    poly << QPoint(cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a))));
  }
  return poly;
}

void Envelope(GlyphPainter &g, QRect r, bool filled)
{
  if (filled) {
    g.Filled();
    g.p.drawRect(r);
    // The flap lines drawn next would vanish in the black body with a black pen.
    g.p.setPen(QPen(Qt::white, 1));
  } else {
    g.Outline();
    g.p.drawRect(r);
  }
  // QRect's centre is in whole pixels: for the rectangle 6, 4, 16, 11 the two flap lines meet at
  // (13, 9).
  g.p.drawLine(r.topLeft(), QPoint(r.center().x(), r.center().y()));
  g.p.drawLine(r.topRight(), QPoint(r.center().x(), r.center().y()));
}

void Cross(GlyphPainter &g, bool filled)
{
  // One outline of twelve corners rather than two crossing bars, so the unfilled form shows no
  // lines inside.
  const QPolygon x({QPoint(8, 3), QPoint(14, 8), QPoint(20, 3), QPoint(23, 6), QPoint(17, 10), QPoint(23, 14),
                    QPoint(20, 17), QPoint(14, 12), QPoint(8, 17), QPoint(5, 14), QPoint(11, 10), QPoint(5, 6)});
  filled ? g.Filled() : g.Outline();
  g.p.drawPolygon(x);
}

void Zigzag(GlyphPainter &g, bool filled)
{
  // drawPolygon joins the last point back to the first, which gives the bolt its body.
  const QPolygon z({QPoint(7, 17), QPoint(11, 5), QPoint(16, 11), QPoint(21, 3), QPoint(18, 15), QPoint(13, 9)});
  filled ? g.Filled() : g.Outline();
  g.p.drawPolygon(z);
}

// Both triangles point left and meet at x = 14. With size 6 the left one runs from its tip at (8,
// 10) to a base at x = 14, from y = 7 to 13; the right one has its tip at (14, 10) and its base at
// x = 20.
void TwoTriangles(GlyphPainter &g, bool filled, int size)
{
  filled ? g.Filled() : g.Outline();
  const int h = size / 2;
  g.p.drawPolygon(QPolygon({QPoint(14 - size, 10), QPoint(14, 10 - h), QPoint(14, 10 + h)}));
  g.p.drawPolygon(QPolygon({QPoint(14, 10), QPoint(14 + size, 10 - h), QPoint(14 + size, 10 + h)}));
}

// Expects a fresh painter on a white image. Every drawing case picks its own pen and brush; a
// number without a case leaves the picture blank.
void Draw(int n, GlyphPainter &g)
{
  switch (n) {
    case 0: {  // gear
      g.Filled();
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Teeth sit every 45 degrees at radius 7. For i = 1, 7 times 0.707 rounds to 5, so that
        // tooth is centred on (19, 15).
        const int x = 14 + int(std::lround(7 * std::cos(a))), y = 10 + int(std::lround(7 * std::sin(a)));
        g.p.drawRect(x - 1, y - 1, 2, 2);
      }
      g.p.drawEllipse(QPoint(14, 10), 5, 5);
      // The white hub must follow the black disc, or the disc would cover it. The pen stays black
      // and rims the hub.
      g.p.setBrush(Qt::white);
      g.p.drawEllipse(QPoint(14, 10), 2, 2);
      break;
    }
    case 1: Envelope(g, QRect(6, 4, 16, 11), true); break;
    case 2: Envelope(g, QRect(6, 4, 16, 11), false); break;
    case 3:  // person
      g.Filled();
      g.p.drawEllipse(QPoint(14, 5), 3, 3);
      g.p.drawRect(9, 10, 10, 7);
      break;
    case 4:  // hand
      g.Outline();
      g.p.drawRect(9, 9, 10, 8);
      // Four fingers at x = 10, 13, 16 and 19. The first stops at y = 6, the others reach y = 3.
      for (int i = 0; i < 4; ++i)
        g.p.drawLine(10 + i * 3, 9, 10 + i * 3, 3 + (i == 0 ? 3 : 0));
      g.p.drawLine(19, 12, 22, 9);
      break;
    case 5:  // table
      g.Outline();
      g.p.drawRect(6, 3, 16, 13);
      g.p.drawLine(6, 7, 22, 7);
      g.p.drawLine(6, 11, 22, 11);
      g.p.drawLine(12, 3, 12, 16);
      break;
    case 6:  // scroll
      g.Outline();
      g.p.drawRect(8, 3, 12, 14);
      // Gives lines at y = 6, 9 and 12; the next step, 15, is past the limit.
      for (int y = 6; y <= 14; y += 3)
        g.p.drawLine(10, y, 18, y);
      break;
    case 7:  // circular arrow
      g.Outline();
      // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
      // starts at the top and sweeps 270 degrees, leaving the upper right quarter open for the
      // arrowhead.
      g.p.drawArc(QRect(8, 4, 12, 12), 90 * 16, 270 * 16);
      g.Filled();
      g.p.drawPolygon(QPolygon({QPoint(14, 1), QPoint(18, 4), QPoint(14, 7)}));
      break;
    case 8:  // three vertical bars
      g.Filled();
      // A rectangle of width 1 with a one-pixel pen covers two columns, so each bar is two pixels
      // wide.
      for (int i = 0; i < 3; ++i)
        g.p.drawRect(9 + i * 4, 4, 1, 12);
      break;
    case 9: TwoTriangles(g, false, 6); break;
    case 10: {  // tilde
      g.Outline(2);
      QPolygon t;
      // One full wave over 16 pixels: x = 10 gives y = 13, the lowest point on screen, and x = 18
      // gives y = 7, the highest.
      for (int x = 6; x <= 22; ++x)
        t << QPoint(x, 10 + int(std::lround(3 * std::sin((x - 6) * M_PI / 8))));
      g.p.drawPolyline(t);
      break;
    }
    case 12:  // plus
      g.Filled();
      g.p.drawRect(12, 3, 3, 13);
      g.p.drawRect(7, 8, 13, 3);
      break;
    case 13: g.Outline(2); g.p.drawEllipse(QPoint(14, 10), 6, 6); break;
    case 14:  // diagonal cross
      g.Outline(3);
      g.p.drawLine(9, 5, 19, 15);
      g.p.drawLine(19, 5, 9, 15);
      break;
    case 15:  // pentagon in a double circle
      g.Outline();
      g.p.drawEllipse(QPoint(14, 10), 8, 8);
      g.p.drawEllipse(QPoint(14, 10), 6, 6);
      g.p.drawPolygon(Pentagon(14, 10, 4));
      break;
    case 16:  // asterisk
      g.Outline(2);
      g.p.drawLine(14, 3, 14, 17);
      g.p.drawLine(8, 6, 20, 14);
      g.p.drawLine(20, 6, 8, 14);
      break;
    case 17: g.Outline(2); g.p.drawPolyline(QPolygon({QPoint(8, 14), QPoint(14, 6), QPoint(20, 14)})); break;
    case 18: g.Outline(2); g.p.drawPolyline(QPolygon({QPoint(8, 6), QPoint(14, 14), QPoint(20, 6)})); break;
    case 20: Envelope(g, QRect(8, 5, 12, 9), true); break;
    case 21: Envelope(g, QRect(8, 5, 12, 9), false); break;
    case 22:  // clock
      g.Outline();
      g.p.drawEllipse(QPoint(14, 10), 7, 7);
      g.p.drawLine(14, 10, 14, 5);
      g.p.drawLine(14, 10, 18, 10);
      break;
    case 23:  // lined sheet
      g.Outline();
      g.p.drawRect(9, 3, 10, 14);
      // Five lines, from y = 6 to y = 14.
      for (int y = 6; y <= 14; y += 2)
        g.p.drawLine(11, y, 17, y);
      break;
    case 24: g.Filled(); g.p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(21, 16), QPoint(7, 16)})); break;
    case 25: g.Outline(); g.p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(21, 16), QPoint(7, 16)})); break;
    case 26: g.Filled(); g.p.drawPolygon(Pentagon(14, 10, 7)); break;
    case 27: g.Outline(); g.p.drawPolygon(Pentagon(14, 10, 7)); break;
    case 28:  // outlined plus
      g.Outline();
      g.p.drawPolygon(QPolygon({QPoint(12, 3), QPoint(16, 3), QPoint(16, 8), QPoint(21, 8), QPoint(21, 12),
                                QPoint(16, 12), QPoint(16, 17), QPoint(12, 17), QPoint(12, 12), QPoint(7, 12),
                                QPoint(7, 8), QPoint(12, 8)}));
      break;
    case 29: g.Filled(); g.p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(20, 16), QPoint(14, 12), QPoint(8, 16)})); break;
    case 30: g.Outline(); g.p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(20, 16), QPoint(14, 12), QPoint(8, 16)})); break;
    case 31:
    case 32: {  // right arrow
      // Both numbers share one outline; only the fill differs.
      n == 31 ? g.Filled() : g.Outline();
      g.p.drawPolygon(QPolygon({QPoint(6, 8), QPoint(15, 8), QPoint(15, 4), QPoint(22, 10), QPoint(15, 16),
                                QPoint(15, 12), QPoint(6, 12)}));
      break;
    }
    case 33: Cross(g, true); break;
    case 34: Cross(g, false); break;
    case 35: Zigzag(g, true); break;
    case 36: Zigzag(g, false); break;
    case 37: TwoTriangles(g, true, 6); break;
    // Draws the same picture as number 9.
    case 38: TwoTriangles(g, false, 6); break;
    case 39: g.Filled(); g.p.drawEllipse(QPoint(14, 10), 7, 7); break;
    default: break;  // 11 and 19: not used
  }
}

QList<QImage> Build()
{
  QList<QImage> list;
  for (int n = 0; n < kObjInternalGlyphCount; ++n) {
    // This format has no alpha, so the ground is opaque white and transparency rests on the key
    // pixel alone.
    QImage img(kObjInternalGlyphWidth, kObjInternalGlyphHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      // The inner scope ends the painter before the image is written to directly and put in the
      // list.
      GlyphPainter g(img);
      Draw(n, g);
    }
    // The key pixel must stay ground.
    img.setPixel(0, kObjInternalGlyphHeight - 1, qRgb(255, 255, 255));
    list.append(img);
  }
  return list;
}

}  // namespace

// The list is built once, and the reference stays valid until static objects are destroyed at
// program exit.
const QList<QImage> &ObjInternalGlyphs()
{
  static const QList<QImage> glyphs = Build();
  return glyphs;
}
