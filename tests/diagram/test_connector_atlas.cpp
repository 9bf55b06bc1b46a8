/*
 * Goes through the four route tables, searches a geometry that leads to each row, and draws it at
 * half size into a grid sheet that is compared with a stored picture. FindCase returns only the
 * destiny box and the docks, and DrawCell computes the path again from them with the same ends. A
 * row with no geometry leaves a framed but empty cell and is listed by side and id. Cells follow
 * table order, so adding or moving a row shifts the pictures after it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <optional>

#include "cxntestsupport.h"
#include "diagramtestdata.h"
#include "kclasspath_routetables.h"

// Every route case of the four tables drawn in a cell of its own (origin
// blue, destiny green, route black, hot spot red, name point orange), kept
// as a reference image. Set ZORV_REGENERATE_TEST_IMAGES=1 to write a new
// reference after an intended change.

namespace {

constexpr int kCellW = 240;
constexpr int kCellH = 200;
constexpr int kColumns = 16;
// The origin sits in the middle of the cell. The farthest destiny just fits: at gap 36 and width
// 64 it reaches from 0 on the left or to 240 on the right.
const PathRect kOrigin{100, 88, 140, 112};

// The destiny box in cell coordinates, with the docks of origin and destiny that lead to the
// wanted row.
struct Found {
  PathRect d;
  eDock od, dd;
};

std::vector<eDock> DocksOfSide(int side)
{
  switch (side) {
    case kDockSideTop: return {eDockTopLeft, eDockTopCenter, eDockTopRight};
    case kDockSideBottom: return {eDockBottomLeft, eDockBottomCenter, eDockBottomRight};
    case kDockSideLeft: return {eDockLeftTop, eDockLeftMiddle, eDockLeftBottom};
    // The centre dock is tried together with the right side.
    default: return {eDockRightTop, eDockRightMiddle, eDockRightBottom, eDockCenter};
  }
}

// A geometry that follows the given row, searched over a few sizes, gaps,
// shifts and docks.
std::optional<Found> FindCase(const kZoomSource *zoom, int originSide, const RouteRow &row)
{
  const QSize sizes[] = {{40, 24}, {20, 48}, {64, 14}};
  const int gaps[] = {4, 14, 36};
  const int shifts[] = {-24, -8, 0, 8, 20};
  // Positions run from 2, row by row, over a three by three grid around the origin: 2 is above
  // left, 6 is level with it, 10 is below right.
  const int col = (row.position - 2) % 3, line = (row.position - 2) / 3;
  auto o = MakeObj(zoom, kOrigin.l, kOrigin.t, kOrigin.r, kOrigin.b);
  for (QSize size : sizes)
    for (int gap : gaps)
      for (int shift : shifts) {
        // The outer columns keep the gap clear: with gap 14 and width 40 the left one starts at
        // 100 - 14 - 40 = 46 and ends at 86. The middle column uses the shift instead.
        const int l = col == 0 ? kOrigin.l - gap - size.width() : col == 2 ? kOrigin.r + gap : kOrigin.l + shift;
        const int t = line == 0 ? kOrigin.t - gap - size.height() : line == 2 ? kOrigin.b + gap : kOrigin.t + shift;
        auto d = MakeObj(zoom, l, t, l + size.width(), t + size.height());
        for (eDock od : DocksOfSide(originSide))
          for (eDock dd : DocksOfSide(row.destSide)) {
            kClassPath p;
            p.SetEnds(o.get(), od, d.get(), dd, 50);
            // Rows are compared by address, so the caller must pass the table's own element, not a
            // copy.
            if (p.LastRow == &row)
              return Found{{l, t, l + size.width(), t + size.height()}, od, dd};
          }
      }
  return std::nullopt;
}

void DrawCell(QPainter &g, const kZoomSource *zoom, const Found &f)
{
  auto o = MakeObj(zoom, kOrigin.l, kOrigin.t, kOrigin.r, kOrigin.b);
  auto d = MakeObj(zoom, f.d.l, f.d.t, f.d.r, f.d.b);
  kClassPath p;
  p.SetEnds(o.get(), f.od, d.get(), f.dd, 50);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0xBB, 0xDD, 0xFF));
  // A QRect built from two points includes the second one, hence the minus 1 for exclusive right
  // and bottom edges.
  g.drawRect(QRect(QPoint(kOrigin.l, kOrigin.t), QPoint(kOrigin.r - 1, kOrigin.b - 1)));
  g.setBrush(QColor(0xCC, 0xF0, 0xCC));
  g.drawRect(QRect(QPoint(f.d.l, f.d.t), QPoint(f.d.r - 1, f.d.b - 1)));
  g.setPen(QPen(Qt::black, 2));
  g.setBrush(Qt::NoBrush);
  QPolygon route;
  for (int i = 0; i < p.PointCount; ++i)
    route << p.Points[i];
  g.drawPolyline(route);
  if (p.HotSpotExists)
    g.fillRect(QRect(p.HotSpotPoint - QPoint(3, 3), QSize(7, 7)), Qt::red);
  g.fillRect(QRect(p.NamePoint - QPoint(2, 2), QSize(5, 5)), QColor(0xFF, 0x99, 0x00));
}

TEST(ConnectorAtlas, EveryRouteCaseMatchesTheReferencePicture)
{
  FixedZoom zoom;
  zoom.tag = 25;  // step 5
  const std::pair<int, std::span<const RouteRow>> tables[] = {{kDockSideTop, RouteTableFromTop()},
                                                               {kDockSideBottom, RouteTableFromBottom()},
                                                               {kDockSideLeft, RouteTableFromLeft()},
                                                               {kDockSideRight, RouteTableFromRight()}};
  int total = 0;
  for (const auto &t : tables)
    total += static_cast<int>(t.second.size());
  // One cell more than the rows is needed for the overlap route, rounded up to full lines: 96 rows
  // give (96 + 1 + 15) / 16 = 7.
  const int rows = (total + 1 + kColumns - 1) / kColumns;
  QImage sheet(kColumns * kCellW / 2, rows * kCellH / 2, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter g(&sheet);
  // Hard edges suit the comparison, which allows no channel tolerance.
  g.setRenderHint(QPainter::Antialiasing, false);
  g.scale(0.5, 0.5);
  int cell = 0;
  QStringList missing;
  for (const auto &[side, table] : tables)
    for (const RouteRow &row : table) {
      // Without save and restore the shifts would add up from cell to cell.
      g.save();
      g.translate((cell % kColumns) * kCellW, (cell / kColumns) * kCellH);
      g.setPen(QColor(0xDD, 0xDD, 0xDD));
      g.drawRect(0, 0, kCellW - 1, kCellH - 1);
      if (auto f = FindCase(&zoom, side, row))
        DrawCell(g, &zoom, *f);
      else
        missing << QStringLiteral("%1/%2").arg(side).arg(int(row.id));
      g.restore();
      ++cell;
    }
  // The overlap route in the last cell.
  g.translate((cell % kColumns) * kCellW, (cell / kColumns) * kCellH);
  DrawCell(g, &zoom, Found{{120, 100, 160, 124}, eDockTopCenter, eDockBottomCenter});
  // Painting has to end before the image is read for the comparison.
  g.end();
  // Every row of every table gets a picture.
  EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(QLatin1Char(' ')));

  ExpectMatchesReferenceImage(sheet, QStringLiteral("route_atlas"), 0.001, 0);
}

}  // namespace
