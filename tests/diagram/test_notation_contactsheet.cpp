/*
 * Paints a grid with one cell per drawing and compares the picture with a stored reference. Object
 * outlines come first, found by asking the outline function about each code from 0 to 255; a fixed
 * list of lanes follows, then three boxes of shrinking size carrying the child and allocation
 * marks. A single running cell number places them all, so a newly outlined code moves every cell
 * after it and changes the picture.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QtGlobal>
#include <cstdlib>
#include <vector>

#include "diagramtestdata.h"
#include "kzorv_methodology.h"
#include "zodov_functions_colors.h"

// Every outline, the lanes and the sub-level marks drawn with plain QPainter
// on one picture, kept as a reference image. Set ZORV_REGENERATE_TEST_IMAGES=1
// to write a new reference after an intended change.

namespace {

// A cell must hold its drawing plus the 8 pixel inset: a 95 by 67 shape ends at 103 and 75, which
// leaves 9 pixels before the next cell.
constexpr int kSheetCellW = 112;
constexpr int kSheetCellH = 84;
constexpr int kSheetColumns = 15;

// Right and bottom exclusive, as the drawing's rectangles are.
QRect BoxRect(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

void DrawShape(QPainter &p, int type, int w, int h)
{
  NotationOutlinePoints pts;
  int count = 0, last = 0;
  if (!NotationShapeOutline(type, w, h, pts, count, last))
    return;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xDD, 0xEE, 0xFF));
  // A positive last is the index of the polygon's final point; otherwise points 0 and 1 are
  // opposite corners of a rectangle. With last 4 and count 6, points 0 to 4 form the polygon and
  // point 5 becomes a red mark.
  if (last > 0) {
    QPolygon poly;
    for (int i = 0; i <= last; ++i)
      poly << pts[i];
    p.drawPolygon(poly, Qt::OddEvenFill);
  } else {
    p.drawRect(BoxRect(pts[0].x(), pts[0].y(), pts[1].x(), pts[1].y()));
  }
  // Extra points as small marks; how they are joined is the frame's affair.
  const int firstExtra = last > 0 ? last + 1 : 2;
  for (int i = firstExtra; i < count; ++i)
    p.fillRect(QRect(pts[i].x() - 1, pts[i].y() - 1, 3, 3), Qt::red);
}

void DrawLane(QPainter &p, int type, int w, int h, int head)
{
  NotationOutlinePoints pts;
  int count = 0, last = 0;
  if (!NotationLaneOutline(type, w, h, head, pts, count, last))
    return;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(BoxRect(pts[0].x(), pts[0].y(), pts[1].x(), pts[1].y()));
  p.setBrush(Qt::white);
  // Points 1 and 3 are opposite corners of the body, in whichever order, so the rectangle is
  // normalized. Its white fill goes over the grey box, and what it doesn't cover stays grey.
  const QRect body = QRect(pts[1], pts[3]).normalized();
  p.drawRect(body.adjusted(0, 0, -1, -1));
}

void DrawMark(QPainter &p, const NotationMarkLayout &m)
{
  // Boxes are painted in index order, so a later one covers an earlier one where they overlap.
  for (int i = 0; i < m.BoxCount; ++i) {
    const NotationMarkBox &b = m.Boxes[i];
    p.setPen(QPen(ColorToQColor(b.PenColor), b.PenWidth));
    p.setBrush(ColorToQColor(b.BrushColor));
    p.drawRect(BoxRect(b.Left, b.Top, b.Right, b.Bottom));
  }
}

QImage ContactSheet()
{
  std::vector<int> shapes;
  for (int t = 0; t <= 255; ++t) {
    NotationOutlinePoints pts;
    int count = 0, last = 0;
    if (NotationShapeOutline(t, 10, 10, pts, count, last))
      shapes.push_back(t);
  }
  const std::vector<int> lanes = {145, 146, 200, 239, 240, 241, 242, 147, 148, 201, 243, 244, 245, 246};
  // The 3 stands for the mark boxes and must match the number of sizes in the last loop, or the
  // image may be too short.
  const int cells = static_cast<int>(shapes.size() + lanes.size()) + 3;
  // Rounds up to whole rows: 30 cells give 2 rows, 31 give 3.
  const int rows = (cells + kSheetColumns - 1) / kSheetColumns;
  QImage image(kSheetColumns * kSheetCellW, rows * kSheetCellH, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);

  int cell = 0;
  // Captures the counter by reference, so each call sees its current value: cell 17 is column 2 of
  // row 1, at (232, 92).
  auto origin = [&cell]() { return QPoint((cell % kSheetColumns) * kSheetCellW + 8, (cell / kSheetColumns) * kSheetCellH + 8); };
  for (int t : shapes) {
    // Translations add up, so without the save and restore each cell would start from the previous
    // one's origin.
    p.save();
    p.translate(origin());
    // Odd sizes on purpose: the truncations show.
    DrawShape(p, t, 95, 67);
    p.restore();
    ++cell;
  }
  for (int t : lanes) {
    p.save();
    p.translate(origin());
    DrawLane(p, t, 95, 67, 20);
    p.restore();
    ++cell;
  }
  for (int size : {96, 60, 30}) {
    p.save();
    p.translate(origin());
    p.setPen(Qt::black);
    p.setBrush(QColor(0xFF, 0xFF, 0xCC));
    p.drawRect(BoxRect(0, 0, size, size * 2 / 3));
    DrawMark(p, NotationChildMarkLayout(0, 0, size, size * 2 / 3, 2, 0x0000FF, 0xCDCDCD, 0));
    DrawMark(p, NotationAllocMarkLayout(0, 0, size, size * 2 / 3, 1, 0x404040, 0xA0A0A0, 1));
    p.restore();
    ++cell;
  }
  p.end();
  return image;
}

TEST(NotationContactSheet, AllOutlinesMatchTheReferenceImage)
{
  const QImage sheet = ContactSheet();
  ExpectMatchesReferenceImage(sheet, QStringLiteral("notation_outlines"), 0.002, 24);
}

}  // namespace
