// The reading side of the Visio class: a drawing's page into the shape and
// connector tables, BPMN kinds refined from the shapes' property rows.
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "kclassmsvisio.h"
#include "kzorv_methodology_docks.h"

namespace {

int Px(double inches) { return qRound(inches * kVisioPixelsPerInch); }

int Trunc(double v) { return int(v); }

std::int32_t Compose(int r, int g, int b) { return (r % 256) + (g % 256) * 256 + (b % 256) * 65536; }

bool IsBlack(const QString &f) { return f == QLatin1String("RGB(0,0,0)") || f == QLatin1String("0"); }

// The three numbers of "XXX(a,b,c)"; false when one does not parse.
bool ThreeNumbers(QStringView formula, int &a, int &b, int &c)
{
  const qsizetype open = formula.indexOf(QLatin1Char('('));
  const qsizetype close = formula.indexOf(QLatin1Char(')'), open + 1);
  if (open < 0 || close < 0)
    return false;
  const QStringView inner = formula.mid(open + 1, close - open - 1);
  const qsizetype c1 = inner.indexOf(QLatin1Char(','));
  const qsizetype c2 = c1 < 0 ? -1 : inner.indexOf(QLatin1Char(','), c1 + 1);
  if (c2 < 0)
    return false;
  const qsizetype c3 = inner.indexOf(QLatin1Char(','), c2 + 1);
  bool o1 = false, o2 = false, o3 = false;
  a = inner.left(c1).trimmed().toInt(&o1);
  b = inner.mid(c1 + 1, c2 - c1 - 1).trimmed().toInt(&o2);
  c = (c3 < 0 ? inner.mid(c2 + 1) : inner.mid(c2 + 1, c3 - c2 - 1)).trimmed().toInt(&o3);
  return o1 && o2 && o3 && a >= 0 && b >= 0 && c >= 0;
}

// Lengths beyond this many inches, and angles beyond as many radians, lie
// on no page; below it every sum of pixels the rows take stays far inside
// an int.
constexpr double kFarthest = 10000;

// Why a shape's place, or a line's two ends, cannot be computed from its
// cells; empty when every cell it has is a number within reach.
QString PlaceFaultOf(const kVsdxReadCells &c, bool line)
{
  using C = kVsdxReadCell;
  static constexpr C kShapeCells[] = {C::PinX,    C::PinY,    C::Width, C::Height, C::LocPinX,
                                      C::LocPinY, C::Angle, C::FlipX, C::FlipY};
  static constexpr C kLineCells[] = {C::BeginX, C::BeginY, C::EndX, C::EndY};
  QString fault;
  for (const C k : line ? std::span<const C>(kLineCells) : std::span<const C>(kShapeCells)) {
    if (!c.Has(k))
      continue;  // missing: its default
    // A cell that is no number ("", "1,5", "Infinity") gives no place.
    if (!(c.numeric & kVsdxReadCells::Bit(k)))
      return line ? kVisioEndNotANumber : kVisioShapeNotANumber;
    const double v = c.numbers[int(k)];
    if (!std::isfinite(v))
      return line ? kVisioEndNotANumber : kVisioShapeNotANumber;
    if (std::abs(v) <= kFarthest)
      continue;
    if (k == C::Angle)
      return kVisioShapeNotANumber;
    if (fault.isEmpty())
      fault = line ? kVisioEndTooFar : (k == C::Width || k == C::Height) ? kVisioShapeTooLarge : kVisioShapeTooFar;
  }
  return fault;
}

// How a row holds a connector end: 0 when the end lies outside the row's
// rectangle widened by 4 pixels; else, best first, 4 on the outline of a
// shape (within 4 pixels of an edge, inside or out), 3 inside a shape, and
// 2 and 1 the same for a swimlane. A container drawn around a shape covers
// the ends on that shape's outline, and must not take them.
constexpr qint64 kEndMargin = 4;

int HoldRank(const kVisioPixelRect &b, bool swimlane, qint64 x, qint64 y)
{
  if (!(b.left - kEndMargin < x && x < b.right + kEndMargin && b.top - kEndMargin < y && y < b.bottom + kEndMargin))
    return 0;
  const bool outline = x < b.left + kEndMargin || x > b.right - kEndMargin || y < b.top + kEndMargin ||
                       y > b.bottom - kEndMargin;
  return (swimlane ? 0 : 2) + (outline ? 2 : 1);
}

// The distance from (x, y) to the nearest of the twelve connection points
// of a row's rectangle (before rounding where known), at the quarters of
// its sides.
double DockDistance(const kVisioShapeRow &row, double x, double y)
{
  const kVisioPixelRect &r = row.Bounds;
  const double l = row.Unrounded ? row.ULeft : r.left, t = row.Unrounded ? row.UTop : r.top;
  const double w = (row.Unrounded ? row.URight : r.right) - l, h = (row.Unrounded ? row.UBottom : r.bottom) - t;
  double best = -1;
  for (const double f : {0.25, 0.5, 0.75})
    for (const auto &[dx, dy] : {std::pair{l + w * f, t}, std::pair{l + w * f, t + h}, std::pair{l, t + h * f},
                                 std::pair{l + w, t + h * f}}) {
      const double d = std::hypot(dx - x, dy - y);
      if (best < 0 || d < best)
        best = d;
    }
  return best;
}

// The best row holding an end: the best rank; of two outlines the one with
// a connection point nearer to the unrounded point (two shapes touching
// share the end's pixel, but the end is glued to its own shape's point);
// then the later in page order (drawn in front).
struct EndChoice {
  static constexpr double kSame = 0.05;  // pixels
  int row = -1, rank = 0;
  double distance = 0;

  void Offer(int i, const kVisioShapeRow &shape, bool swimlane, int x, int y, double ux, double uy)
  {
    const int r = HoldRank(shape.Bounds, swimlane, x, y);
    if (r == 0 || r < rank)
      return;
    const double d = r % 2 == 0 ? DockDistance(shape, ux, uy) : 0;
    if (r == rank && (d > distance + kSame || (d >= distance - kSame && i < row)))
      return;
    row = i;
    rank = r;
    distance = d;
  }
};

// The rows' widened rectangles filed in square cells; rows too wide to
// file (pools, lanes, large groups) are visited for every end.
class ShapeGrid {
 public:
  static constexpr qint64 kCell = 128;
  static constexpr qint64 kMaxCellsPerRow = 64;

  ShapeGrid(const std::vector<kVisioShapeRow> &rows, const std::vector<bool> &swimlane)
      : rows_(rows), swimlane_(swimlane)
  {
    for (int i = 0; i < int(rows.size()); ++i) {
      if (!rows[std::size_t(i)].PlaceFault.isEmpty())
        continue;  // no place on the page: no end lies on it
      const kVisioPixelRect &b = rows[std::size_t(i)].Bounds;
      const qint64 x0 = qint64(b.left) - kEndMargin + 1, x1 = qint64(b.right) + kEndMargin - 1;
      const qint64 y0 = qint64(b.top) - kEndMargin + 1, y1 = qint64(b.bottom) + kEndMargin - 1;
      if (x0 > x1 || y0 > y1)
        continue;  // no point lies inside
      const qint64 cx0 = CellOf(x0), cx1 = CellOf(x1), cy0 = CellOf(y0), cy1 = CellOf(y1);
      if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxCellsPerRow) {
        wide_.push_back(i);
        continue;
      }
      for (qint64 cx = cx0; cx <= cx1; ++cx)
        for (qint64 cy = cy0; cy <= cy1; ++cy)
          cells_[Key(cx, cy)].push_back(i);
    }
  }

  // The row the end at (x, y) attaches to (row -1 for none), chosen as
  // EndChoice chooses among the rows skip passes over.
  template <typename Skip>
  EndChoice Find(int x, int y, double ux, double uy, Skip &&skip) const
  {
    EndChoice best;
    const auto visit = [&](int i) {
      if (!skip(i))
        best.Offer(i, rows_[std::size_t(i)], swimlane_[std::size_t(i)], x, y, ux, uy);
    };
    const auto it = cells_.find(Key(CellOf(x), CellOf(y)));
    if (it != cells_.end())
      for (const int i : it->second)
        visit(i);
    for (const int i : wide_)
      visit(i);
    return best;
  }
  EndChoice Find(int x, int y, double ux, double uy) const
  {
    return Find(x, y, ux, uy, [](int) { return false; });
  }

 private:
  static qint64 CellOf(qint64 v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }
  static quint64 Key(qint64 cx, qint64 cy) { return (quint64(quint32(qint32(cx))) << 32) | quint32(qint32(cy)); }
  const std::vector<kVisioShapeRow> &rows_;
  const std::vector<bool> &swimlane_;
  std::vector<int> wide_;
  std::unordered_map<quint64, std::vector<int>> cells_;
};

// The shape rows of a read page filed for finding connector ends.
struct EndFinder {
  explicit EndFinder(const std::vector<kVisioShapeRow> &rows) : swimlane(SwimlanesOf(rows)), grid(rows, swimlane) {}
  EndFinder(const EndFinder &) = delete;
  EndFinder &operator=(const EndFinder &) = delete;

  static std::vector<bool> SwimlanesOf(const std::vector<kVisioShapeRow> &rows)
  {
    std::vector<bool> out;
    out.reserve(rows.size());
    for (const kVisioShapeRow &r : rows)
      out.push_back(kClassMSVisio::IsSwimlaneKind(r.Kind));
    return out;
  }

  const std::vector<bool> swimlane;  // before the grid, which holds it
  const ShapeGrid grid;
};

// Each shape id's row; an id given twice is the first row's.
QHash<QString, int> RowsById(const std::vector<kVisioShapeRow> &rows)
{
  QHash<QString, int> out;
  for (int i = 0; i < int(rows.size()); ++i)
    if (!out.contains(rows[std::size_t(i)].ShapeId))
      out.insert(rows[std::size_t(i)].ShapeId, i);
  return out;
}

// A connector end joined to row i ("0" for none), docked to the side of it
// nearest to (x, y); a row without a place has no side to dock to.
void SeatEnd(const std::vector<kVisioShapeRow> &rows, int i, int x, int y, QString &shapeId, std::uint8_t &dock)
{
  if (i < 0) {
    shapeId = QStringLiteral("0");
    return;
  }
  const kVisioShapeRow &row = rows[std::size_t(i)];
  const kVisioPixelRect &b = row.Bounds;
  shapeId = row.ShapeId;
  dock = row.PlaceFault.isEmpty() ? std::uint8_t(NotationNearestDock(b.left, b.top, b.right, b.bottom, x, y)) : 0;
}

// The row a line from (ox, oy) to (x, y), continued past (x, y), reaches
// first while still over a part of its group lying under (x, y) (within
// the end margin of it); -1 for none. Only rows taken count, and only
// those that do not hold (x, y).
template <typename Take>
int ReachedPastEnd(const std::vector<kVisioShapeRow> &rows, const std::vector<kVisioShapeRow> &parts, int ox, int oy,
                   int x, int y, Take &&take)
{
  const double dx = x - ox, dy = y - oy;
  if (dx == 0 && dy == 0)
    return -1;
  const auto holds = [](const kVisioPixelRect &b, double px, double py, double margin) {
    return b.left - margin <= px && px <= b.right + margin && b.top - margin <= py && py <= b.bottom + margin;
  };
  // Where the line continued enters b, in lengths of the line; -1 for never.
  const auto entry = [&](const kVisioPixelRect &b) {
    double in = 0, out = std::numeric_limits<double>::infinity();
    for (const auto &[d, from, lo, hi] : {std::tuple{dx, double(x), double(b.left), double(b.right)},
                                          std::tuple{dy, double(y), double(b.top), double(b.bottom)}}) {
      if (d == 0) {
        if (from < lo || from > hi)
          return -1.0;
        continue;
      }
      const double t1 = (lo - from) / d, t2 = (hi - from) / d;
      in = std::max(in, std::min(t1, t2));
      out = std::min(out, std::max(t1, t2));
    }
    return in > 0 && in <= out ? in : -1.0;
  };
  int best = -1;
  double bestAt = std::numeric_limits<double>::infinity();
  for (int i = 0; i < int(rows.size()); ++i) {
    const kVisioPixelRect &b = rows[std::size_t(i)].Bounds;
    if (holds(b, x, y, 0) || !take(i))
      continue;
    const double t = entry(b);
    if (t < 0 || t >= bestAt)
      continue;
    const double px = x + t * dx, py = y + t * dy;
    for (const kVisioShapeRow &p : parts)
      if (holds(p.Bounds, x, y, 0) && holds(p.Bounds, px, py, double(kEndMargin))) {
        best = i;
        bestAt = t;
        break;
      }
  }
  return best;
}

// Where the line from (x, y) along (dx, dy) enters and leaves b, in
// lengths of (dx, dy); it misses b when the first is past the second.
std::pair<double, double> Crossing(const kVisioPixelRect &b, double x, double y, double dx, double dy)
{
  double in = -std::numeric_limits<double>::infinity(), out = std::numeric_limits<double>::infinity();
  for (const auto &[d, from, lo, hi] : {std::tuple{dx, x, double(b.left), double(b.right)},
                                        std::tuple{dy, y, double(b.top), double(b.bottom)}}) {
    if (d == 0) {
      if (from < lo || from > hi)
        return {1, 0};
      continue;
    }
    const double t1 = (lo - from) / d, t2 = (hi - from) / d;
    in = std::max(in, std::min(t1, t2));
    out = std::min(out, std::max(t1, t2));
  }
  return {in, out};
}

// Whether inner lies within outer, edges included.
bool Within(const kVisioPixelRect &inner, const kVisioPixelRect &outer)
{
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

// Whether inner lies within outer and is smaller.
bool StrictlyWithin(const kVisioPixelRect &inner, const kVisioPixelRect &outer)
{
  return Within(inner, outer) && (inner.left != outer.left || inner.right != outer.right ||
                                  inner.top != outer.top || inner.bottom != outer.bottom);
}

const char *const kTriggerSuffix[13] = {" None", " Message", " Timer", " Error", " Cancel", " Compensation",
                                        " Conditional", " Link", " Signal", " Terminate", " Multiple", " Escalation",
                                        " Parallel Multiple"};
const std::uint8_t kStartTypes[13] = {160, 161, 162, 163, 160, 165, 166, 160, 205, 160, 168, 207, 206};
const std::uint8_t kIntermediateTypes[13] = {170, 171, 172, 173, 174, 175, 176, 177, 208, 170, 178, 210, 209};
const std::uint8_t kEndTypes[13] = {180, 181, 182, 183, 184, 185, 180, 180, 211, 189, 188, 213, 180};

// A drawing of the binary format (.vsd), by its first bytes or its name.
bool IsBinaryVisioDrawing(const QString &path)
{
  // An OLE compound file starts with these eight bytes, whatever its name.
  static const char kCompound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  QFile f(path);
  const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
  if (head == QByteArray(kCompound, 8))
    return true;
  // A package named .vsd is read as what it is.
  return !head.startsWith("PK") && QFileInfo(path).suffix().compare(QLatin1String("vsd"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A line without a master drawn as a guide (the page's header guide) is no
// connector and no shape.
static bool IsPageGuide(const kVsdxReadShape &s)
{
  return s.members.isEmpty() && s.guide && (!s.hasMaster || s.masterNameU.isEmpty());
}

// ---- attaching, document and page -----------------------------------------

bool kClassMSVisio::AttachApplication() { return true; }

bool kClassMSVisio::GetActiveDocument()
{
  ReadError.clear();
  ShapeRows.clear();
  ConnectorRows.clear();
  if (DrawingPath.isEmpty()) {
    ReadError = QStringLiteral("Nenhum desenho do Visio (.vsdx) foi escolhido.");
    return false;
  }
  // The binary format of Visio 2003-2010 is no package: say what to do with it.
  if (IsBinaryVisioDrawing(DrawingPath)) {
    ReadPage = kVsdxReadPage();
    ReadError = QStringLiteral("O desenho não pôde ser lido: o formato Visio 2003-2010 (.vsd) não é suportado. "
                               "Abra o desenho no Visio e salve-o como .vsdx (Desenho do Visio) para importá-lo.");
    return false;
  }
  QString why;
  if (!VsdxReadDrawing(DrawingPath, ReadPage, why)) {
    ReadPage = kVsdxReadPage();
    ReadError = QStringLiteral("O desenho não pôde ser lido: ") + why;
    return false;
  }
  return true;
}

bool kClassMSVisio::GetActivePage() { return ReadPage.height > 0; }

// ---- the page ---------------------------------------------------------------

namespace {

// A line's text: its own, else the first text down its members, the nearer
// members first (a label may sit in a member of a member); typed, when
// given, tells whether it was typed, not written by a master.
QString LineText(const kVsdxReadShape &line, bool *typed = nullptr)
{
  const auto found = [&](const kVsdxReadShape &s) {
    if (typed)
      *typed = !s.textOfMaster;
    return s.text;
  };
  if (!line.text.trimmed().isEmpty())
    return found(line);
  std::vector<const kVsdxReadShape *> level{&line}, next;
  while (!level.empty()) {
    next.clear();
    for (const kVsdxReadShape *s : level)
      for (const kVsdxReadShape &m : s->members) {
        if (!m.text.trimmed().isEmpty())
          return found(m);
        next.push_back(&m);
      }
    level.swap(next);
  }
  if (typed)
    *typed = false;
  return line.text;
}

// A cell's number for placing a group's members; a cell that is no number
// reads as NaN, so that no place is made of it.
double PlaceNumber(const kVsdxReadCells &c, kVsdxReadCell k, double fallback = 0)
{
  return c.Has(k) && !(c.numeric & kVsdxReadCells::Bit(k)) ? std::nan("") : c.Number(k, fallback);
}

// Where a group's own coordinates lie on the page, in inches, y up: its
// members' cells are in the group's coordinates.
struct Placement {
  double xx = 1, xy = 0, yx = 0, yy = 1, x0 = 0, y0 = 0;

  void Map(double x, double y, double &px, double &py) const
  {
    px = xx * x + xy * y + x0;
    py = yx * x + yy * y + y0;
  }
  // The placement of the coordinates of a shape placed here by its cells,
  // as Visio places them: a point p of the shape lies at
  // Pin + turn(Angle) * mirror(FlipX, FlipY) * (p - LocPin).
  Placement Inside(const kVsdxReadCells &c) const
  {
    using C = kVsdxReadCell;
    const double w = PlaceNumber(c, C::Width), h = PlaceNumber(c, C::Height), a = PlaceNumber(c, C::Angle);
    const double lx = PlaceNumber(c, C::LocPinX, w / 2), ly = PlaceNumber(c, C::LocPinY, h / 2);
    const double px = PlaceNumber(c, C::PinX), py = PlaceNumber(c, C::PinY);
    const double fx = PlaceNumber(c, C::FlipX) != 0 ? -1 : 1, fy = PlaceNumber(c, C::FlipY) != 0 ? -1 : 1;
    const double cs = std::cos(a), sn = std::sin(a);
    const Placement local{cs * fx,         -sn * fy, sn * fx, cs * fy, px - (cs * fx * lx - sn * fy * ly),
                          py - (sn * fx * lx + cs * fy * ly)};
    Placement out;
    out.xx = xx * local.xx + xy * local.yx;
    out.xy = xx * local.xy + xy * local.yy;
    out.yx = yx * local.xx + yy * local.yx;
    out.yy = yx * local.xy + yy * local.yy;
    out.x0 = xx * local.x0 + xy * local.y0 + x0;
    out.y0 = yx * local.x0 + yy * local.y0 + y0;
    return out;
  }
  // The page pixels a shape covers whose own coordinates lie here: the
  // rectangle around its four corners; false when it has no place.
  bool Covers(const kVsdxReadCells &c, int pageHeight, kVisioPixelRect &out) const
  {
    const double w = PlaceNumber(c, kVsdxReadCell::Width), h = PlaceNumber(c, kVsdxReadCell::Height);
    double l = 0, r = 0, b = 0, t = 0;
    bool first = true;
    for (const auto &[cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
      double x = 0, y = 0;
      Map(cx, cy, x, y);
      l = first ? x : std::min(l, x);
      r = first ? x : std::max(r, x);
      b = first ? y : std::min(b, y);
      t = first ? y : std::max(t, y);
      first = false;
    }
    const auto far = [](double v) { return !(std::abs(v) <= kFarthest); };
    if (far(l) || far(r) || far(b) || far(t))
      return false;
    out = {Px(l), pageHeight - Px(t), Px(r), pageHeight - Px(b)};
    return true;
  }
};

// Composed places past this many inches lie on no page; within it, the
// pixels of a pin and of the lengths from it sum in an int.
constexpr double kBeyondReach = 100 * kFarthest;

// A shape's rectangle in inches, y up, its own coordinates placed by on
// (the page's own for a shape of the page): its pin on the page, its left
// and top edges from the pin, and its width and height. Its frame [0,
// Width] x [0, Height] is taken by its pin, local pin, turn and mirrors
// composed with on's, as Visio draws it; a turn other than a quarter keeps
// the size of the nearest quarter, centred where Visio draws the frame's
// centre. False when any of it lies beyond reach, or is no number.
struct ShapeSpan {
  double pinX = 0, pinY = 0, left = 0, top = 0, width = 0, height = 0;
};

bool SpanOn(const Placement &on, const kVsdxReadCells &c, ShapeSpan &out)
{
  using C = kVsdxReadCell;
  const double wIn = c.Number(C::Width), hIn = c.Number(C::Height);
  // A negative length draws the shape over its pin: it covers the length's
  // size, the pin as far into it as the local pin says.
  const double w = std::abs(wIn), h = std::abs(hIn);
  double lx = c.Number(C::LocPinX, wIn / 2), ly = c.Number(C::LocPinY, hIn / 2);
  if (wIn < 0)
    lx = std::abs(lx);
  if (hIn < 0)
    ly = std::abs(ly);
  const double fx = c.Number(C::FlipX) != 0 ? -1 : 1, fy = c.Number(C::FlipY) != 0 ? -1 : 1;
  const double a = c.Number(C::Angle), cs = std::cos(a), sn = std::sin(a);
  // The shape's own turn and mirrors after on's.
  const double m00 = on.xx * cs * fx + on.xy * sn * fx, m01 = -on.xx * sn * fy + on.xy * cs * fy;
  const double m10 = on.yx * cs * fx + on.yy * sn * fx, m11 = -on.yx * sn * fy + on.yy * cs * fy;
  const double turn = std::atan2(m10, m00) * 180.0 / M_PI;
  if (!std::isfinite(turn))
    return false;
  const int d = Trunc(turn);
  const bool quarter = (d >= 45 && d <= 135) || (d >= -135 && d <= -45);
  const auto sign = [](double v) { return v < 0 ? -1.0 : 1.0; };
  const double s00 = quarter ? 0 : sign(m00), s01 = quarter ? sign(m01) : 0;
  const double s10 = quarter ? sign(m10) : 0, s11 = quarter ? 0 : sign(m11);
  double minX = 0, maxY = 0;
  bool first = true;
  for (const auto &[cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
    const double ox = s00 * (cx - lx) + s01 * (cy - ly), oy = s10 * (cx - lx) + s11 * (cy - ly);
    minX = first ? ox : std::min(minX, ox);
    maxY = first ? oy : std::max(maxY, oy);
    first = false;
  }
  // Turned other than a quarter: the nearest quarter's rectangle moved by
  // as much as the frame's centre lies away from where that quarter puts
  // it. A turn a rounding away from a quarter is that quarter.
  constexpr double kRounding = 1e-6;
  if (std::abs(m00 - s00) + std::abs(m01 - s01) + std::abs(m10 - s10) + std::abs(m11 - s11) > kRounding) {
    const double ex = w / 2 - lx, ey = h / 2 - ly;
    minX += (m00 - s00) * ex + (m01 - s01) * ey;
    maxY += (m10 - s10) * ex + (m11 - s11) * ey;
  }
  double px = 0, py = 0;
  on.Map(c.Number(C::PinX), c.Number(C::PinY), px, py);
  out = {px, py, minX, maxY, quarter ? h : w, quarter ? w : h};
  for (const double v : {out.pinX, out.pinY, out.left, out.top, out.width, out.height})
    if (!(std::abs(v) <= kBeyondReach))
      return false;
  return true;
}

// A shape's rectangle on the page, top down, in pixels. Each length is
// turned into pixels by toPixels on its own: rounded for the rows,
// unrounded to tell touching shapes apart.
template <typename T, typename ToPixels>
void ShapeRect(const ShapeSpan &s, T pageHeight, ToPixels toPixels, T &left, T &top, T &right, T &bottom)
{
  left = toPixels(s.pinX) + toPixels(s.left);
  right = left + toPixels(s.width);
  top = pageHeight - toPixels(s.pinY) - toPixels(s.top);
  bottom = top + toPixels(s.height);
}

// A shape's rectangle, its coordinates placed by on; false, and nothing
// computed, when its place lies beyond reach.
bool RectOn(const Placement &on, const kVsdxReadCells &c, int pageHeight, kVisioPixelRect &r)
{
  ShapeSpan s;
  if (!SpanOn(on, c, s))
    return false;
  ShapeRect<int>(s, pageHeight, Px, r.left, r.top, r.right, r.bottom);
  return true;
}

// Whether a shape's own place or size is no number: a group so has no
// place for its members.
bool HasNoNumberPlace(const kVsdxReadCells &c) { return PlaceFaultOf(c, false) == kVisioShapeNotANumber; }

// A group with no master and no text of its own: it only gathers the
// shapes it holds.
bool OnlyGathers(const kVsdxReadShape &g)
{
  return !g.members.isEmpty() && !g.hasMaster && g.text.trimmed().isEmpty();
}

// A shape a group holds, with the placement of the coordinates it lies in
// and whether a group above it has no place.
struct HeldShape {
  const kVsdxReadShape *shape = nullptr;
  Placement on;
  bool noPlace = false;
};

// The shapes a group holds, down through the groups inside it that only
// gather others; its lines and guides are none.
void HeldShapes(const kVsdxReadShape &group, const Placement &on, bool noPlace, std::vector<HeldShape> &out)
{
  noPlace = noPlace || HasNoNumberPlace(group.cells);
  const Placement inside = on.Inside(group.cells);
  for (const kVsdxReadShape &m : group.members) {
    if (m.oneD || m.guide)
      continue;
    if (OnlyGathers(m))
      HeldShapes(m, inside, noPlace, out);
    else
      out.push_back({&m, inside, noPlace});
  }
}

// A text typed into a shape, not one its master writes.
bool HasTypedText(const kVsdxReadShape &s) { return !s.textOfMaster && !s.text.trimmed().isEmpty(); }

// A shape held by a group of a master or a text of its own that is an
// element of its own: one with a master or a text of its own. A part with
// neither (a part of a master's picture, a square of an icon) is the
// group's drawing; a part of a master's picture holding nothing, with a
// text typed into it, is a text of the master's shape.
bool IsElementPart(const kVsdxReadShape &s, bool ofMaster)
{
  if (s.hasMaster)
    return true;
  return HasTypedText(s) && (!ofMaster || !s.members.isEmpty());
}

// The shapes a group holds that are elements of their own.
void ElementParts(const kVsdxReadShape &group, const Placement &on, bool noPlace, std::vector<HeldShape> &out)
{
  HeldShapes(group, on, noPlace, out);
  std::erase_if(out, [&](const HeldShape &h) { return !IsElementPart(*h.shape, group.hasMaster); });
}

// The rows a shape gives: its own, and one for each element part of a
// group that holds two or more, with theirs.
qsizetype RowsOf(const kVsdxReadShape &s)
{
  if (s.members.isEmpty())
    return 1;
  std::vector<HeldShape> parts;
  ElementParts(s, Placement(), false, parts);
  qsizetype n = 1;
  if (parts.size() >= 2)
    for (const HeldShape &p : parts)
      n += RowsOf(*p.shape);
  return n;
}

// Files a held shape and every shape under it, at any depth, as standing
// for it.
void MapToHeld(const kVsdxReadShape &held, QHash<int, int> &to)
{
  std::vector<const kVsdxReadShape *> open{&held};
  while (!open.empty()) {
    const kVsdxReadShape *m = open.back();
    open.pop_back();
    to.insert(m->id, held.id);
    for (const kVsdxReadShape &sub : m->members)
      open.push_back(&sub);
  }
}

void MapToHeld(const std::vector<HeldShape> &held, QHash<int, int> &to)
{
  for (const HeldShape &h : held)
    MapToHeld(*h.shape, to);
}

// A group's texts: the text it shows, its own typed, else the first typed
// into the shapes it stands for, those of the one element it holds (main)
// before the rest, the nearer first; else the one its master writes, on the
// group or on the nearest shape it stands for (a stencil's caption part).
// Every other typed there goes with it to be named, in the drawing's order.
// The shapes that are rows of their own (own) and lines (a line's label is
// the line's) are none of the group's. kindOf gives a shape's kind.
template <typename KindOf>
void GroupTexts(const kVsdxReadShape &group, const std::vector<HeldShape> &own, const kVsdxReadShape *main,
                KindOf &&kindOf, kVisioShapeRow &row)
{
  std::vector<kVisioHeldText> typed;
  std::optional<std::size_t> firstOfMain;  // the first typed into main, in typed
  QString written;  // the first text a master writes on what the group stands for
  struct Pending {
    const kVsdxReadShape *shape;
    QStringList kinds;  // of the groups read as one above it, nearest first
    bool ofMain;        // main or a shape under it
  };
  std::vector<Pending> level, next;
  for (const kVsdxReadShape &m : group.members)
    level.push_back({&m, {}, &m == main});
  while (!level.empty()) {
    next.clear();
    for (const Pending &p : level) {
      const kVsdxReadShape &s = *p.shape;
      if (s.oneD || std::any_of(own.begin(), own.end(), [&](const HeldShape &h) { return h.shape == &s; }))
        continue;
      const bool readAsOne = !s.members.isEmpty() && (s.hasMaster || HasTypedText(s));
      const bool typedHere = HasTypedText(s);
      QStringList kinds = p.kinds;
      if (typedHere || readAsOne)
        kinds.prepend(kindOf(s));
      if (typedHere) {
        if (p.ofMain && !firstOfMain)
          firstOfMain = typed.size();
        typed.push_back({s.text, kinds});
      } else if (written.isEmpty() && s.textOfMaster && !s.text.trimmed().isEmpty())
        written = s.text;
      for (const kVsdxReadShape &m : s.members)
        next.push_back({&m, readAsOne ? kinds : p.kinds, p.ofMain || &m == main});
    }
    level.swap(next);
  }
  if (HasTypedText(group) || typed.empty()) {
    row.Text = group.text.trimmed().isEmpty() && typed.empty() && !written.isEmpty() ? written : group.text;
  } else {
    const auto shown = typed.begin() + std::ptrdiff_t(firstOfMain.value_or(0));
    row.Text = shown->Text;
    row.TextKinds = shown->Kinds;
    typed.erase(shown);
  }
  row.HeldTexts = std::move(typed);
}

// A shape's place on the page, its coordinates placed by on; no place when
// a group above it has none.
void PlaceShapeRow(const kVsdxReadShape &s, const Placement &on, bool noPlace, int pageHeight, kVisioShapeRow &row)
{
  row.PlaceFault = noPlace ? kVisioGroupNotANumber : PlaceFaultOf(s.cells, false);
  if (!row.PlaceFault.isEmpty())
    return;
  ShapeSpan span;
  if (!SpanOn(on, s.cells, span)) {
    row.PlaceFault = kVisioShapeTooFar;
    return;
  }
  ShapeRect<int>(span, pageHeight, Px, row.Bounds.left, row.Bounds.top, row.Bounds.right, row.Bounds.bottom);
  row.Unrounded = true;
  ShapeRect<double>(span, double(pageHeight), [](double inches) { return inches * kVisioPixelsPerInch; },
                    row.ULeft, row.UTop, row.URight, row.UBottom);
}

// A group's place: its own rectangle, moved down by its height for a band,
// grown to the width and the height of its largest member; none when a
// member has none.
void PlaceGroupRow(const kVsdxReadShape &group, const Placement &on, bool noPlace, int pageHeight,
                   kVisioShapeRow &row)
{
  row.PlaceFault = noPlace ? kVisioGroupNotANumber : PlaceFaultOf(group.cells, false);
  for (qsizetype m = 0; m < group.members.size() && row.PlaceFault.isEmpty(); ++m)
    row.PlaceFault = PlaceFaultOf(group.members[m].cells, false);
  if (!row.PlaceFault.isEmpty())
    return;
  kVisioPixelRect r;
  if (!RectOn(on, group.cells, pageHeight, r)) {
    row.PlaceFault = kVisioShapeTooFar;
    return;
  }
  const QString container = kClassMSVisio::GetContainerKind(row.Kind);
  if (container == QLatin1String("FUNCTIONAL BAND") || container == QLatin1String("HORIZONTAL HOLDER") ||
      container == QLatin1String("VERTICAL HOLDER")) {
    const int top = r.top, bottom = r.bottom;
    r.top = bottom;
    r.bottom = 2 * bottom - top;
  }
  const Placement inside = on.Inside(group.cells);
  // A member's size, wherever it lies.
  for (const kVsdxReadShape &m : group.members) {
    ShapeSpan ms;
    if (!SpanOn(inside, m.cells, ms))
      continue;
    r.right = std::max(r.right, r.left + Px(ms.width));
    r.bottom = std::max(r.bottom, r.top + Px(ms.height));
  }
  row.Bounds = r;
}

// Each line inside a group, at any depth, that could be a connector (no
// guide, of a kind imported), handed to take with its begin and end on the
// page, whether a group it lies in has no place and whether one has a
// master (the line may be the master's picture); a line drawn as a group
// is taken whole. The page pixels of the group's two-dimensional members,
// at any depth, go to members: each shape, and each group that is a shape
// of its own (of a master, or with a text), not one that only gathers
// others, nor the group without a master the top group stands for
// (standsFor), whose frame is no drawing of the group's (a master's frame
// is: a task stencil's outline round its small parts, the lines beside it
// end on; frame gets its row). Each row's id is that of the shape the group
// holds it in (held, else its own). take also learns whether the line lies
// inside standsFor (within): for a line of its own picture the frame is the
// shape it is drawn in, as for a group on the page.
template <typename Take>
void LinesIn(const kVsdxReadShape &group, const Placement &on, bool noPlace, bool inMaster, int pageHeight, int held,
             const kVsdxReadShape *standsFor, bool within, std::vector<kVisioShapeRow> &members, int &frame,
             Take &&take)
{
  using C = kVsdxReadCell;
  inMaster = inMaster || group.hasMaster;
  for (const kVsdxReadShape &m : group.members) {
    if (!m.oneD) {
      const bool memberNoPlace = noPlace || HasNoNumberPlace(m.cells);
      const Placement inside = on.Inside(m.cells);
      kVisioPixelRect span;
      const bool shape = m.members.isEmpty() || m.hasMaster || !m.text.trimmed().isEmpty();
      const bool ownFrame = &m != standsFor || m.members.isEmpty() || m.hasMaster;
      if (shape && ownFrame && !memberNoPlace && inside.Covers(m.cells, pageHeight, span)) {
        if (&m == standsFor)
          frame = int(members.size());
        kVisioShapeRow &row = members.emplace_back();
        row.Bounds = span;
        row.ShapeId = QString::number(held >= 0 ? held : m.id);
      }
      if (!m.members.isEmpty())
        LinesIn(m, inside, memberNoPlace, inMaster, pageHeight, held >= 0 ? held : shape ? m.id : -1, standsFor,
                within || &m == standsFor, members, frame, take);
      continue;
    }
    if (m.guide || !kClassMSVisio::IsImportableKind(kClassMSVisio::GetConnectorKind(m)))
      continue;
    kVsdxReadShape line;
    line.id = m.id;
    line.hasMaster = m.hasMaster;
    line.masterNameU = m.masterNameU;
    bool typed = false;
    line.text = LineText(m, &typed);
    line.textOfMaster = !typed;
    line.oneD = true;
    line.cells = m.cells;
    for (const auto &[cx, cy] : {std::pair{C::BeginX, C::BeginY}, std::pair{C::EndX, C::EndY}}) {
      double x = 0, y = 0;
      on.Map(PlaceNumber(m.cells, cx), PlaceNumber(m.cells, cy), x, y);
      line.cells.numbers[int(cx)] = x;
      line.cells.numbers[int(cy)] = y;
      const quint32 bits = kVsdxReadCells::Bit(cx) | kVsdxReadCells::Bit(cy);
      line.cells.present |= bits;
      line.cells.numeric |= bits;
    }
    take(std::move(line), noPlace, inMaster, within);
  }
}

}  // namespace

bool kClassMSVisio::ReadPageShapes()
{
  ShapeRows.clear();
  ConnectorRows.clear();
  const QList<kVsdxReadShape> &items = ReadPage.shapes;
  if (items.isEmpty())
    return false;
  const int pageHeight = Px(ReadPage.height);
  // A group that only gathers two shapes or more stands for none of them:
  // each is a row of its own, where Visio draws it, and the group none. One
  // that gathers a single shape is that shape: its kind, text and place.
  std::vector<std::vector<HeldShape>> heldOf(std::size_t(items.size()));
  std::vector<std::optional<HeldShape>> onlyOf(std::size_t(items.size()));
  for (qsizetype i = 0; i < items.size(); ++i) {
    const kVsdxReadShape &s = items[i];
    if (IsPageGuide(s) || s.oneD || !OnlyGathers(s))
      continue;
    std::vector<HeldShape> &held = heldOf[std::size_t(i)];
    HeldShapes(s, Placement(), false, held);
    if (held.size() == 1)
      onlyOf[std::size_t(i)] = held.front();
    if (held.size() < 2)
      held.clear();
  }
  // Glue: a shape at any depth stands for the page's shape it belongs to,
  // the one a row is made of.
  QHash<int, int> topOf;
  // The shapes whose own end formulas glue them, at any depth.
  std::vector<const kVsdxReadShape *> formulaGlued;
  {
    std::vector<std::pair<const kVsdxReadShape *, int>> open;
    // An id given twice is the first shape's, the one whose row ends join.
    for (const kVsdxReadShape &s : items) {
      if (!topOf.contains(s.id))
        topOf.insert(s.id, s.id);
      if (s.formulaGlue[0] >= 0 || s.formulaGlue[1] >= 0)
        formulaGlued.push_back(&s);
      for (const kVsdxReadShape &m : s.members)
        open.push_back({&m, s.id});
    }
    while (!open.empty()) {
      const auto [s, top] = open.back();
      open.pop_back();
      if (!topOf.contains(s->id))
        topOf.insert(s->id, top);
      if (s->formulaGlue[0] >= 0 || s->formulaGlue[1] >= 0)
        formulaGlued.push_back(s);
      for (const kVsdxReadShape &m : s->members)
        open.push_back({&m, top});
    }
  }
  // A shape held by a gathering group, and all it holds, stand for its row.
  for (const std::vector<HeldShape> &held : heldOf)
    MapToHeld(held, topOf);
  struct Ends {
    int begin = -1, end = -1;
    int rawBegin = -1, rawEnd = -1;  // the very shape glued to, at any depth
  };
  QHash<int, Ends> glueOf;
  for (const kVsdxReadGlue &g : ReadPage.glue) {
    const int top = topOf.value(g.shape, -1);
    if (top < 0)
      continue;  // glued to no shape of the page
    Ends &e = glueOf[g.line];
    int &at = g.begin ? e.begin : e.end;
    if (at < 0) {
      at = top;
      (g.begin ? e.rawBegin : e.rawEnd) = g.shape;
    }
  }
  // An end the page's connects leave unglued may be glued by its formula.
  for (const kVsdxReadShape *s : formulaGlued)
    for (const bool begin : {true, false}) {
      const int top = topOf.value(s->formulaGlue[begin ? 0 : 1], -1);
      if (top < 0)
        continue;
      Ends &e = glueOf[s->id];
      int &at = begin ? e.begin : e.end;
      if (at < 0) {
        at = top;
        (begin ? e.rawBegin : e.rawEnd) = s->formulaGlue[begin ? 0 : 1];
      }
    }
  // The shapes' capacity is checked before a row is written; the
  // connectors' before a connector row, once the lines in groups are known.
  qsizetype shapes = 0, connectors = 0;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const kVsdxReadShape &s = items[i];
    if (IsPageGuide(s))
      continue;
    if (s.oneD)
      ++connectors;
    else if (!heldOf[std::size_t(i)].empty())
      for (const HeldShape &h : heldOf[std::size_t(i)])
        shapes += RowsOf(*h.shape);
    else
      shapes += RowsOf(onlyOf[std::size_t(i)] ? *onlyOf[std::size_t(i)]->shape : s);
  }
  const auto refuse = [&](bool ofShapes, qsizetype count) {
    ShapeRows.clear();
    ReadError = ofShapes ? QStringLiteral("LIMITAÇÃO DO SISTEMA\r\n\r\nA página tem %1 figuras; podem ser importadas no "
                                          "máximo %2.")
                               .arg(count)
                               .arg(kShapeCapacity)
                         : QStringLiteral("LIMITAÇÃO DO SISTEMA\r\n\r\nA página tem %1 conectores; podem ser "
                                          "importados no máximo %2.")
                               .arg(count)
                               .arg(kConnectorCapacity);
    return false;
  };
  if (shapes > kShapeCapacity)
    return refuse(true, shapes);
  if (connectors > kConnectorCapacity)
    return refuse(false, connectors);
  // A shape's row, or a group's, its coordinates placed by on, under the id
  // given; no place when fault is given; false for a kind never imported.
  // A group of a master or a text of its own stands for what it holds,
  // showing its text; when it holds two or more elements of their own,
  // each is a row held by it, which the model leaves out, and the group
  // shows none of their texts.
  std::vector<const kVsdxReadShape *> heldParts;
  const auto kindOf = [this](const kVsdxReadShape &shape) {
    QString kind = GetShapeKind(shape);
    ResolveBpmnKind(shape, kind);
    return kind;
  };
  const auto readShapeRow = [&](auto &&self, const kVsdxReadShape &shape, const Placement &on, bool noPlace,
                                const QString &rowId, const QString &heldBy, const QString &fault) -> bool {
    kVisioShapeRow row;
    if (!StartShapeRow(shape, row))
      return false;
    row.ShapeId = rowId;
    row.HeldBy = heldBy;
    if (!heldBy.isEmpty())
      row.LeftOut = kVisioHeldInGroup;
    if (shape.members.isEmpty()) {
      if (fault.isEmpty())
        PlaceShapeRow(shape, on, noPlace, pageHeight, row);
      else
        row.PlaceFault = fault;
      ShapeRows.push_back(std::move(row));
      return true;
    }
    std::vector<HeldShape> parts;
    ElementParts(shape, on, noPlace, parts);
    const bool holdsSeveral = parts.size() >= 2;
    GroupTexts(shape, holdsSeveral ? parts : std::vector<HeldShape>(), parts.size() == 1 ? parts.front().shape : nullptr,
               kindOf, row);
    if (fault.isEmpty())
      PlaceGroupRow(shape, on, noPlace, pageHeight, row);
    else
      row.PlaceFault = fault;
    // What the group holds has no place of its own where the group has none.
    const QString partFault = row.PlaceFault == kVisioGroupNotANumber ? QString() : row.PlaceFault;
    ShapeRows.push_back(std::move(row));
    if (!holdsSeveral)
      return true;
    // A part is filed before the parts it holds, which stand for theirs.
    for (const HeldShape &p : parts) {
      heldParts.push_back(p.shape);
      if (!self(self, *p.shape, p.on, p.noPlace, QString::number(p.shape->id), rowId, partFault))
        heldParts.pop_back();
    }
    return true;
  };
  ShapeRows.reserve(std::size_t(shapes));
  for (qsizetype i = 0; i < items.size(); ++i) {
    const kVsdxReadShape &s = items[i];
    if (IsPageGuide(s) || s.oneD)
      continue;
    const QString id = QString::number(s.id);
    if (const std::optional<HeldShape> &only = onlyOf[std::size_t(i)]) {
      // The one shape, under the group's id: what is glued to the group or
      // drawn in it joins that shape. A group out of reach places nothing.
      const QString fault = PlaceFaultOf(s.cells, false);
      readShapeRow(readShapeRow, *only->shape, only->on, only->noPlace, id, QString(),
                   fault == kVisioShapeNotANumber ? QString() : fault);
      continue;
    }
    if (heldOf[std::size_t(i)].empty()) {
      readShapeRow(readShapeRow, s, Placement(), false, id, QString(), QString());
      continue;
    }
    for (const HeldShape &h : heldOf[std::size_t(i)])
      readShapeRow(readShapeRow, *h.shape, h.on, h.noPlace, QString::number(h.shape->id), QString(), QString());
  }
  // An element part of a group read as one, and all it holds, stand for
  // its row, the deeper the later: its glue is read again.
  for (const kVsdxReadShape *part : heldParts)
    MapToHeld(*part, topOf);
  for (Ends &e : glueOf) {
    if (e.rawBegin >= 0)
      e.begin = topOf.value(e.rawBegin, e.begin);
    if (e.rawEnd >= 0)
      e.end = topOf.value(e.rawEnd, e.end);
  }
  // A line's row with its ends where the drawing puts them, not attached.
  const auto lineRow = [&](const kVsdxReadShape &s, const QString &groupId) {
    kVisioConnectorRow row;
    row.Kind = GetConnectorKind(s);
    row.ShapeId = QString::number(s.id);
    // A line drawn as a group may carry its label on a member.
    row.Text = LineText(s);
    row.GroupId = groupId;
    const Ends ends = glueOf.value(s.id);
    if (ends.begin >= 0)
      row.FromGlueId = QString::number(ends.begin);
    if (ends.end >= 0)
      row.ToGlueId = QString::number(ends.end);
    row.PlaceFault = PlaceFaultOf(s.cells, true);
    if (!row.PlaceFault.isEmpty())
      return row;
    GetConnectorBegin(s, row.BeginX, row.BeginY);
    GetConnectorEnd(s, row.EndX, row.EndY);
    const kVsdxReadCells &k = s.cells;
    const double pageHeight = Px(ReadPage.height);
    row.Unrounded = true;
    row.BeginUx = k.Number(kVsdxReadCell::BeginX) * kVisioPixelsPerInch;
    row.BeginUy = pageHeight - k.Number(kVsdxReadCell::BeginY) * kVisioPixelsPerInch;
    row.EndUx = k.Number(kVsdxReadCell::EndX) * kVisioPixelsPerInch;
    row.EndUy = pageHeight - k.Number(kVsdxReadCell::EndY) * kVisioPixelsPerInch;
    return row;
  };
  // A line inside a two-dimensional group is judged by where its ends lie:
  // on the group's own drawing (glued to the group or a member of it, else
  // lying on one of its members), on a shape outside the group (by glue,
  // else by place, on the outline of a shape or inside it, not a pool or
  // lane, never a shape drawn around the group), or on nothing. An end on
  // the group's own drawing joins the group's row, which stands for what
  // the group holds; the shapes a gathering group holds are rows of their
  // own, which its lines join as any other. An end without glue on a member
  // that only covers it, lying on the outline of a shape outside, lies on
  // that shape when the other end lies on another. A line with an end
  // glued to a shape drawn around the group is a connector none of whose
  // ends may join that shape: named. A line with no end outside the group
  // is the group's own drawing (an icon's or marker's): neither a
  // connector nor named, but for one glued there whose other end lies on
  // nothing, named as on the page. Otherwise it is a connector when its
  // other end is the group's or another shape outside, or when the file
  // glues it; else (an end on nothing, or without glue from the group's
  // drawing to a point inside a shape, an icon's pointer) it is the
  // group's drawing too. A glued line with both ends on one shape outside
  // is named, as on the page. A line whose place, or whose group's place,
  // is no number is named. A connector is read after its group, its ends
  // joined here. In a group read as one that holds two elements or more, an
  // end on one of them is the group's for all of this, but joins that
  // element's row, which the model leaves out: the line is named, never
  // moved to the group.
  const QHash<QString, int> rowOf = RowsById(ShapeRows);
  // The row that stands for the group read as one a held row lies in, at
  // any depth; -1 for a row held by none. A group's row comes before the
  // rows it holds.
  std::vector<int> holderOf(ShapeRows.size(), -1);
  for (std::size_t i = 0; i < ShapeRows.size(); ++i)
    if (const int j = ShapeRows[i].HeldBy.isEmpty() ? -1 : rowOf.value(ShapeRows[i].HeldBy, -1); j >= 0)
      holderOf[i] = holderOf[std::size_t(j)] >= 0 ? holderOf[std::size_t(j)] : j;
  std::optional<EndFinder> finder;
  enum class EndOn { Nothing, Group, Around, Outside };
  struct GroupOfLines {
    QString id;
    int row = -1;  // the group's own row, -1 when it has none
    std::optional<kVisioPixelRect> bounds;
    // The rectangles of its members on the page, filed for finding ends.
    std::vector<kVisioShapeRow> members;
    std::optional<EndFinder> memberFinder;
    // The member that is the frame of the master's group the group stands
    // for, -1 for none: no drawing for the lines inside that group.
    int frame = -1;
    // The rows of the shapes a gathering group holds: rows like any other,
    // never drawn around it.
    QSet<QString> ownRows;
  };
  // How far past an outline, inside or out, an end of a line drawn over a
  // group's own drawing may stop and still be drawn to that shape.
  constexpr int kNear = 12;
  // How far inside a row's rectangle a point lies; negative outside.
  const auto depthIn = [&](int i, int x, int y) {
    const kVisioPixelRect &b = ShapeRows[std::size_t(i)].Bounds;
    return std::min({x - b.left, b.right - x, y - b.top, b.bottom - y});
  };
  // Two rows neither of which reaches into the other (a task and the
  // sub-process drawn round it are none).
  const auto apart = [&](int i, int j) {
    const kVisioPixelRect &p = ShapeRows[std::size_t(i)].Bounds, &q = ShapeRows[std::size_t(j)].Bounds;
    return p.right < q.left || q.right < p.left || p.bottom < q.top || q.bottom < p.top;
  };
  // typed: the line's label was typed, not written by a master; connector:
  // it has a master or a label, as connectors have and a picture's strokes
  // do not; within: it lies inside the master's group the group stands for.
  const auto judge = [&](kVisioConnectorRow &row, bool groupNoPlace, bool inMaster, bool typed, bool connector,
                         bool within, const GroupOfLines &g) {
    const auto around = [&](const kVisioShapeRow &r) {
      return g.bounds && r.PlaceFault.isEmpty() && !g.ownRows.contains(r.ShapeId) &&
             r.Bounds.left <= g.bounds->left && r.Bounds.top <= g.bounds->top && r.Bounds.right >= g.bounds->right &&
             r.Bounds.bottom >= g.bounds->bottom;
    };
    // A row held by the group, at any depth.
    const auto heldHere = [&](int i) { return g.row >= 0 && i >= 0 && holderOf[std::size_t(i)] == g.row; };
    // The row each end joins: the group's row for an end on the group, the
    // held row for one on an element the group holds.
    const auto seat = [&](EndOn on, int at, int held, int x, int y, QString &shapeId, std::uint8_t &dock) {
      if (on == EndOn::Group && held >= 0) {
        SeatEnd(ShapeRows, held, x, y, shapeId, dock);
        return;
      }
      if (on == EndOn::Group && at < 0) {
        shapeId = g.id;  // a group never imported: its end joins no row
        return;
      }
      SeatEnd(ShapeRows, on == EndOn::Nothing ? -1 : at, x, y, shapeId, dock);
    };
    if (groupNoPlace)
      row.PlaceFault = kVisioGroupNotANumber;
    if (!row.PlaceFault.isEmpty()) {
      // Glued only within the group: its own drawing. Else named by the
      // shapes it is glued to.
      const bool inside = (row.FromGlueId == g.id || row.ToGlueId == g.id) &&
                          (row.FromGlueId.isEmpty() || row.FromGlueId == g.id) &&
                          (row.ToGlueId.isEmpty() || row.ToGlueId == g.id);
      if (inside)
        return false;
      for (const auto &[glueId, shapeId] : {std::pair{&row.FromGlueId, &row.FromShapeId},
                                            std::pair{&row.ToGlueId, &row.ToShapeId}}) {
        const int i = glueId->isEmpty() ? -1 : rowOf.value(*glueId, -1);
        *shapeId = i >= 0 ? ShapeRows[std::size_t(i)].ShapeId : QStringLiteral("0");
      }
      return true;
    }
    // Where an end lies; of an end without glue that a member holds, also
    // the shape outside that holds it better (on its outline where the
    // member covers it only), in alt, else -1; of an end on an element the
    // group holds, that element's row in held, else -1.
    const auto endOf = [&](const QString &glueId, double ux, double uy, int x, int y, int &at, bool &insideOnly,
                           int &alt, bool &altInsideOnly, int &held, int &beneath) {
      insideOnly = altInsideOnly = false;
      at = alt = held = beneath = -1;
      if (glueId == g.id) {
        at = g.row;
        return EndOn::Group;
      }
      if (const int i = glueId.isEmpty() ? -1 : rowOf.value(glueId, -1); i >= 0) {
        if (heldHere(i)) {
          at = g.row;
          held = i;
          return EndOn::Group;
        }
        at = i;
        if (around(ShapeRows[std::size_t(i)]))
          return EndOn::Around;
        alt = i;
        return EndOn::Outside;
      }
      if (!finder)
        finder.emplace(ShapeRows);
      const EndChoice choice = finder->grid.Find(x, y, ux, uy, [&](int i) {
        const kVisioShapeRow &r = ShapeRows[std::size_t(i)];
        return finder->swimlane[std::size_t(i)] || r.ShapeId == g.id || heldHere(i) || around(r);
      });
      const bool choiceInsideOnly = choice.row >= 0 && choice.rank % 2 == 1 && glueId.isEmpty();
      // A member is drawn in front of whatever lies under the group.
      const EndChoice onMember =
          g.memberFinder->grid.Find(x, y, ux, uy, [&](int i) { return within && i == g.frame; });
      if (onMember.row >= 0) {
        beneath = choice.row;
        if (choice.row >= 0 && choice.rank > onMember.rank) {
          alt = choice.row;
          altInsideOnly = choiceInsideOnly;
        }
        if (const int h = rowOf.value(g.members[std::size_t(onMember.row)].ShapeId, -1); heldHere(h))
          held = h;
        at = g.row;
        return EndOn::Group;
      }
      insideOnly = choiceInsideOnly;
      at = alt = choice.row;
      altInsideOnly = insideOnly;
      return at >= 0 ? EndOn::Outside : EndOn::Nothing;
    };
    int from = -1, to = -1, altFrom = -1, altTo = -1, heldFrom = -1, heldTo = -1, beneathFrom = -1, beneathTo = -1;
    bool altFromInside = false, altToInside = false;
    EndOn a = endOf(row.FromGlueId, row.BeginUx, row.BeginUy, row.BeginX, row.BeginY, from, row.FromInsideOnly,
                    altFrom, altFromInside, heldFrom, beneathFrom);
    EndOn b = endOf(row.ToGlueId, row.EndUx, row.EndUy, row.EndX, row.EndY, to, row.ToInsideOnly, altTo, altToInside,
                    heldTo, beneathTo);
    // A line whose two ends lie on the outlines of two shapes outside,
    // over a member that only covers them (a rectangle drawn under the
    // line), joins those shapes. An end without glue inside a shape, short
    // of its outline, does not: a line from the group's drawing to there
    // is that drawing (an icon's pointer). But a line both of whose ends lie
    // over members, each inside another shape outside (drawn a few pixels
    // past their outlines), is drawn between those shapes: it joins them.
    // Of a line without a master or a label, not a pointer from one shape
    // into another round it, nor ends deep inside: those are an icon's or a
    // callout's drawing. A connector (a master's or labelled) outside a
    // master's picture joins them wherever its ends lie in them.
    const bool connectorOver = connector && !inMaster;
    // Such a connector drawn over a member that covers both its ends,
    // without glue: each end lies in the innermost shape holding it (a
    // task, not the sub-process drawn round it), a shape drawn round the
    // group too (the sub-process the line starts in). An end inside a shape
    // short of its outline, the line continued past it entering a shape
    // that one holds before leaving it, stops short of that shape: named.
    // Ends on two shapes join them; an end on nothing is judged below.
    bool decided = false;
    if (connectorOver && row.FromGlueId.isEmpty() && row.ToGlueId.isEmpty() && a == EndOn::Group &&
        b == EndOn::Group && heldFrom < 0 && heldTo < 0) {
      if (!finder)
        finder.emplace(ShapeRows);
      const auto takes = [&](int i) {
        const kVisioShapeRow &r = ShapeRows[std::size_t(i)];
        return r.PlaceFault.isEmpty() && !finder->swimlane[std::size_t(i)] && r.ShapeId != g.id && !heldHere(i);
      };
      struct Lies {
        int row = -1;
        bool insideOnly = false, stopsShort = false;
      };
      const auto liesIn = [&](int x, int y, double ux, double uy, int ox, int oy) {
        Lies l;
        const double dx = x - ox, dy = y - oy;
        EndChoice c = finder->grid.Find(x, y, ux, uy, [&](int i) { return !takes(i); });
        if (c.row < 0) {
          // On no shape: short of one the line continued reaches within its
          // own length.
          for (int i = 0; i < int(ShapeRows.size()) && !l.stopsShort; ++i) {
            if (!takes(i))
              continue;
            const auto [enters, exits] = Crossing(ShapeRows[std::size_t(i)].Bounds, x, y, dx, dy);
            l.stopsShort = enters > 0 && enters <= exits && enters <= 1;
          }
          return l;
        }
        while (c.row >= 0) {
          const kVisioPixelRect outer = ShapeRows[std::size_t(c.row)].Bounds;
          const EndChoice in = finder->grid.Find(x, y, ux, uy, [&](int i) {
            return !takes(i) || !StrictlyWithin(ShapeRows[std::size_t(i)].Bounds, outer);
          });
          if (in.row < 0)
            break;
          c = in;
        }
        if (c.row < 0)
          return l;
        l.row = c.row;
        l.insideOnly = c.rank % 2 == 1;
        if (!l.insideOnly)
          return l;  // on an outline: that shape's
        const kVisioPixelRect &holder = ShapeRows[std::size_t(c.row)].Bounds;
        const double leaves = Crossing(holder, x, y, dx, dy).second;
        for (int i = 0; i < int(ShapeRows.size()) && !l.stopsShort; ++i) {
          if (i == c.row || !takes(i) || !StrictlyWithin(ShapeRows[std::size_t(i)].Bounds, holder))
            continue;
          const auto [enters, exits] = Crossing(ShapeRows[std::size_t(i)].Bounds, x, y, dx, dy);
          l.stopsShort = enters > 0 && enters <= exits && enters < leaves;
        }
        return l;
      };
      const Lies lf = liesIn(row.BeginX, row.BeginY, row.BeginUx, row.BeginUy, row.EndX, row.EndY);
      const Lies lt = liesIn(row.EndX, row.EndY, row.EndUx, row.EndUy, row.BeginX, row.BeginY);
      if (lf.stopsShort || lt.stopsShort) {
        // Named by where it stops: inside a shape, or on none.
        row.JoinFault = (lf.stopsShort && lf.row >= 0) || (lt.stopsShort && lt.row >= 0) ? kVisioEndShortInsideShape
                                                                                         : kVisioEndOnNoShape;
        a = lf.stopsShort || lf.row < 0 ? EndOn::Nothing : EndOn::Outside;
        b = lt.stopsShort || lt.row < 0 ? EndOn::Nothing : EndOn::Outside;
        from = a == EndOn::Outside ? lf.row : -1;
        to = b == EndOn::Outside ? lt.row : -1;
        decided = true;
      } else if (lf.row >= 0 && lt.row >= 0 &&
                 ShapeRows[std::size_t(lf.row)].ShapeId != ShapeRows[std::size_t(lt.row)].ShapeId) {
        a = b = EndOn::Outside;
        from = lf.row;
        to = lt.row;
        row.FromInsideOnly = lf.insideOnly;
        row.ToInsideOnly = lt.insideOnly;
        decided = true;
      }
    }
    if (!decided && a == EndOn::Group && b == EndOn::Group && row.FromGlueId.isEmpty() && row.ToGlueId.isEmpty() &&
        heldFrom < 0 && heldTo < 0 && beneathFrom >= 0 && beneathTo >= 0 && (altFrom < 0 || altTo < 0) &&
        ShapeRows[std::size_t(beneathFrom)].ShapeId != ShapeRows[std::size_t(beneathTo)].ShapeId &&
        (connectorOver || (apart(beneathFrom, beneathTo) && depthIn(beneathFrom, row.BeginX, row.BeginY) <= kNear &&
                           depthIn(beneathTo, row.EndX, row.EndY) <= kNear))) {
      altFrom = beneathFrom;
      altTo = beneathTo;
      altFromInside = altToInside = true;
    }
    // A line without a master or a label from one shape's outline to that
    // of a shape holding it (an icon's pointer from its task to the
    // sub-process round it) is no connector between them.
    const auto nested = [&](int i, int j) {
      const kVisioPixelRect &p = ShapeRows[std::size_t(i)].Bounds, &q = ShapeRows[std::size_t(j)].Bounds;
      return Within(p, q) || Within(q, p);
    };
    if (!decided && (a == EndOn::Group || b == EndOn::Group) && altFrom >= 0 && altTo >= 0 &&
        ((!altFromInside && !altToInside) || (a == EndOn::Group && b == EndOn::Group)) &&
        ShapeRows[std::size_t(altFrom)].ShapeId != ShapeRows[std::size_t(altTo)].ShapeId &&
        (connector || !nested(altFrom, altTo))) {
      heldFrom = heldTo = -1;
      a = b = EndOn::Outside;
      from = altFrom;
      to = altTo;
      row.FromInsideOnly = altFromInside;
      row.ToInsideOnly = altToInside;
    }
    // Only glue sets an end on a shape around the group.
    if (a == EndOn::Around || b == EndOn::Around)
      row.JoinFault = kVisioEndOnShapeAroundGroup;
    // Between two of the elements a group read as one holds, by glue or by
    // place: named, as those elements are.
    if (a == EndOn::Group && b == EndOn::Group && heldFrom >= 0 && heldTo >= 0 &&
        ShapeRows[std::size_t(heldFrom)].ShapeId != ShapeRows[std::size_t(heldTo)].ShapeId)
      row.JoinFault = kVisioEndsOnShapesOfAGroupReadAsOne;
    const int outside = int(a == EndOn::Outside) + int(b == EndOn::Outside);
    const bool glued = !row.FromGlueId.isEmpty() || !row.ToGlueId.isEmpty();
    if (row.JoinFault.isEmpty()) {
      // Glued to the group's own drawing with the other end on nothing: a
      // connector loose at an end, named as on the page. Else a line with
      // no end outside is the group's own drawing.
      const bool looseFromTheGroup =
          glued && ((a == EndOn::Group && b == EndOn::Nothing) || (a == EndOn::Nothing && b == EndOn::Group));
      bool drawing = outside == 0 && !looseFromTheGroup;
      // Both ends on one shape: the group's drawing unless glued, then named
      // by the builder, as on the page.
      drawing = drawing ||
                (outside == 2 && ShapeRows[std::size_t(from)].ShapeId == ShapeRows[std::size_t(to)].ShapeId && !glued);
      drawing = drawing || (outside == 1 && (a == EndOn::Nothing || b == EndOn::Nothing) && !glued);
      // Without glue, from the group's drawing to a point inside a shape,
      // short of its outline: an icon's pointer, the group's drawing.
      drawing = drawing || (outside == 1 && !glued &&
                            ((a == EndOn::Group && row.ToInsideOnly) || (b == EndOn::Group && row.FromInsideOnly)));
      // Without a master or a label, from the group's drawing over one
      // shape to the outline of another holding it or held by it: an
      // icon's pointer reaching the sub-process round its task, the
      // group's drawing too.
      drawing = drawing ||
                (!connector && !glued && outside == 1 &&
                 ((a == EndOn::Group && b == EndOn::Outside && beneathFrom >= 0 && to >= 0 &&
                   ShapeRows[std::size_t(beneathFrom)].ShapeId != ShapeRows[std::size_t(to)].ShapeId &&
                   nested(beneathFrom, to)) ||
                  (b == EndOn::Group && a == EndOn::Outside && beneathTo >= 0 && from >= 0 &&
                   ShapeRows[std::size_t(beneathTo)].ShapeId != ShapeRows[std::size_t(from)].ShapeId &&
                   nested(beneathTo, from))));
      if (drawing && inMaster && typed && outside == 0) {
        // A label typed on a line of a master's picture is no drawing of
        // the master's: the line is named. Its ends lie on the master's
        // shape, an end on nothing there too where the group covers it.
        if (a == EndOn::Group && b == EndOn::Group)
          row.JoinFault = kVisioEndsOnShapesOfAGroupReadAsOne;
        const auto onTheGroup = [&](EndOn &on, int &at, int x, int y) {
          if (on == EndOn::Nothing && g.bounds && g.bounds->left <= x && x <= g.bounds->right &&
              g.bounds->top <= y && y <= g.bounds->bottom) {
            on = EndOn::Group;
            at = g.row;
          }
        };
        onTheGroup(a, from, row.BeginX, row.BeginY);
        onTheGroup(b, to, row.EndX, row.EndY);
        drawing = false;
      }
      if (drawing && connector && !inMaster && !glued && outside == 0 && heldFrom < 0 && heldTo < 0 &&
          (a == EndOn::Group || b == EndOn::Group)) {
        // A connector drawn over the group's drawing between two shapes
        // outside, stopping a few pixels short of an outline: named, as a
        // line on the page ending short is. Where each end is drawn to:
        // the shape on whose outline it lies, or a few pixels past it,
        // else the one it stops short of (short): the nearest, or, farther
        // off, the one the line would reach continued past its end while
        // still over the part of the group drawn under that end.
        const auto eligible = [&](int i) {
          const kVisioShapeRow &r = ShapeRows[std::size_t(i)];
          return r.PlaceFault.isEmpty() && !IsSwimlaneKind(r.Kind) && r.ShapeId != g.id && !heldHere(i) && !around(r);
        };
        const auto drawnTo = [&](EndOn on, int alt, int beneath, int x, int y, int ox, int oy, bool &isShort) {
          isShort = false;
          if (on == EndOn::Group && alt >= 0)
            return alt;
          if (on == EndOn::Group && beneath >= 0)
            return beneath;
          int best = -1, bestGap = kNear + 1;
          for (int i = 0; i < int(ShapeRows.size()); ++i)
            if (const int gap = -depthIn(i, x, y); eligible(i) && gap > 0 && gap < bestGap) {
              best = i;
              bestGap = gap;
            }
          if (best < 0 && on == EndOn::Group)
            best = ReachedPastEnd(ShapeRows, g.members, ox, oy, x, y, eligible);
          isShort = best >= 0;
          return best;
        };
        bool shortFrom = false, shortTo = false;
        const int f =
            drawnTo(a, altFrom, beneathFrom, row.BeginX, row.BeginY, row.EndX, row.EndY, shortFrom);
        const int t = drawnTo(b, altTo, beneathTo, row.EndX, row.EndY, row.BeginX, row.BeginY, shortTo);
        if (f >= 0 && t >= 0 && (shortFrom || shortTo) &&
            ShapeRows[std::size_t(f)].ShapeId != ShapeRows[std::size_t(t)].ShapeId && apart(f, t)) {
          a = shortFrom ? EndOn::Nothing : EndOn::Outside;
          b = shortTo ? EndOn::Nothing : EndOn::Outside;
          from = shortFrom ? -1 : f;
          to = shortTo ? -1 : t;
          drawing = false;
        }
      }
      // A label typed on a line from the group's drawing (a callout's
      // pointer) is no drawing: the line joins the shape its tip lies in,
      // short of that shape's outline too, else it is named.
      if (drawing && typed && !inMaster && !glued && heldFrom < 0 && heldTo < 0 &&
          ((a == EndOn::Group && (b == EndOn::Nothing || (b == EndOn::Outside && row.ToInsideOnly))) ||
           (b == EndOn::Group && (a == EndOn::Nothing || (a == EndOn::Outside && row.FromInsideOnly)))))
        drawing = false;
      if (drawing) {
        // Only a line with an end on the group's drawing, or drawn in a
        // master's picture, is that drawing; any other is a line the
        // import does not join, named by where its ends lie.
        if (inMaster || a == EndOn::Group || b == EndOn::Group)
          return false;
        const auto insideAround = [&](int x, int y, double ux, double uy) {
          if (!finder)
            finder.emplace(ShapeRows);
          return finder->grid.Find(x, y, ux, uy, [&](int i) { return !around(ShapeRows[std::size_t(i)]); }).row >= 0;
        };
        if ((a == EndOn::Nothing && insideAround(row.BeginX, row.BeginY, row.BeginUx, row.BeginUy)) ||
            (b == EndOn::Nothing && insideAround(row.EndX, row.EndY, row.EndUx, row.EndUy)))
          row.JoinFault = kVisioEndInsideShapeAroundGroup;
      }
    }
    seat(a, from, heldFrom, row.BeginX, row.BeginY, row.FromShapeId, row.FromDock);
    seat(b, to, heldTo, row.EndX, row.EndY, row.ToShapeId, row.ToDock);
    return true;
  };
  std::vector<std::vector<kVisioConnectorRow>> groupLines(std::size_t(items.size()));
  for (qsizetype i = 0; i < items.size(); ++i) {
    const kVsdxReadShape &s = items[i];
    if (IsPageGuide(s) || s.oneD || s.members.isEmpty())
      continue;
    GroupOfLines g;
    g.id = QString::number(s.id);
    g.row = rowOf.value(g.id, -1);
    if (PlaceFaultOf(s.cells, false).isEmpty())
      g.bounds = GetShapeBounds(s);
    // Every line first: the members' places are known once all are seen.
    std::vector<std::tuple<kVsdxReadShape, bool, bool, bool>> lines;
    // A group that is the one shape it gathers is judged as that shape:
    // its frame is not a member, what it holds is.
    const kVsdxReadShape *only = onlyOf[std::size_t(i)] ? onlyOf[std::size_t(i)]->shape : nullptr;
    LinesIn(s, Placement().Inside(s.cells), HasNoNumberPlace(s.cells), false, pageHeight, -1, only, false, g.members,
            g.frame, [&](kVsdxReadShape &&line, bool noPlace, bool inMaster, bool within) {
              lines.emplace_back(std::move(line), noPlace, inMaster, within);
            });
    if (g.row >= 0)
      for (const kVisioShapeRow &m : g.members)
        ShapeRows[std::size_t(g.row)].Parts.push_back(m.Bounds);
    // A gathering group's shapes are rows: its ends find them as any other.
    if (!heldOf[std::size_t(i)].empty()) {
      g.members.clear();
      g.frame = -1;
      for (const HeldShape &h : heldOf[std::size_t(i)])
        g.ownRows.insert(QString::number(h.shape->id));
    }
    g.memberFinder.emplace(g.members);
    for (const auto &[line, noPlace, inMaster, within] : lines) {
      kVisioConnectorRow row = lineRow(line, g.id);
      const bool typed = !line.textOfMaster && !line.text.trimmed().isEmpty();
      if (!judge(row, noPlace, inMaster, typed, line.hasMaster || typed, within, g))
        continue;
      groupLines[std::size_t(i)].push_back(std::move(row));
      ++connectors;
    }
  }
  if (connectors > kConnectorCapacity)
    return refuse(false, connectors);
  ConnectorRows.reserve(std::size_t(connectors));
  // A line drawn as a group (a message flow of some tools) is the
  // connector it is.
  for (qsizetype i = 0; i < items.size(); ++i) {
    const kVsdxReadShape &s = items[i];
    if (IsPageGuide(s))
      continue;
    if (s.oneD)
      ConnectorRows.push_back(lineRow(s, QString()));
    for (kVisioConnectorRow &row : groupLines[std::size_t(i)])
      ConnectorRows.push_back(std::move(row));
  }
  AttachConnectorEnds();
  // A connector between two elements one group read as one holds, wherever
  // it is drawn and however its ends reach them: named, as they are.
  for (kVisioConnectorRow &c : ConnectorRows) {
    if (!c.PlaceFault.isEmpty() || !c.JoinFault.isEmpty())
      continue;
    const int f = rowOf.value(c.FromShapeId, -1), t = rowOf.value(c.ToShapeId, -1);
    if (f >= 0 && t >= 0 && f != t && holderOf[std::size_t(f)] >= 0 &&
        holderOf[std::size_t(f)] == holderOf[std::size_t(t)])
      c.JoinFault = kVisioEndsOnShapesOfAGroupReadAsOne;
  }
  return !ShapeRows.empty();
}

bool kClassMSVisio::StartShapeRow(const kVsdxReadShape &shape, kVisioShapeRow &row)
{
  QString kind = GetShapeKind(shape);
  if (!IsImportableKind(kind))
    return false;
  ResolveBpmnKind(shape, kind);
  row.Kind = kind;
  row.ShapeId = QString::number(shape.id);
  row.Text = shape.text;
  row.FillColor = GetShapeFillColor(shape);
  return true;
}

kVisioPixelRect kClassMSVisio::GetShapeBounds(const kVsdxReadShape &shape) const
{
  kVisioPixelRect r;
  if (!PlaceFaultOf(shape.cells, false).isEmpty() || !RectOn(Placement(), shape.cells, Px(ReadPage.height), r))
    return kVisioPixelRect();  // no place to compute
  return r;
}

void kClassMSVisio::PageToScreenPoint(int &, int &y) const { y = Px(ReadPage.height) - y; }

void kClassMSVisio::GetConnectorBegin(const kVsdxReadShape &shape, int &x, int &y) const
{
  if (!PlaceFaultOf(shape.cells, true).isEmpty()) {
    x = y = 0;
    return;
  }
  x = Px(shape.cells.Number(kVsdxReadCell::BeginX));
  y = Px(shape.cells.Number(kVsdxReadCell::BeginY));
  PageToScreenPoint(x, y);
}

void kClassMSVisio::GetConnectorEnd(const kVsdxReadShape &shape, int &x, int &y) const
{
  if (!PlaceFaultOf(shape.cells, true).isEmpty()) {
    x = y = 0;
    return;
  }
  x = Px(shape.cells.Number(kVsdxReadCell::EndX));
  y = Px(shape.cells.Number(kVsdxReadCell::EndY));
  PageToScreenPoint(x, y);
}

bool kClassMSVisio::FindShapeAtPoint(int x, int y, QString &shapeId, std::uint8_t &dock) const
{
  return FindShapeAtPoint(x, y, x, y, shapeId, dock);
}

bool kClassMSVisio::FindShapeAtPoint(int x, int y, double ux, double uy, QString &shapeId, std::uint8_t &dock) const
{
  EndChoice choice;
  for (int i = 0; i < int(ShapeRows.size()); ++i) {
    const kVisioShapeRow &row = ShapeRows[std::size_t(i)];
    if (!row.PlaceFault.isEmpty())
      continue;
    choice.Offer(i, row, IsSwimlaneKind(row.Kind), x, y, ux, uy);
  }
  const int best = choice.row;
  if (best < 0) {
    shapeId = QStringLiteral("0");
    return false;
  }
  const kVisioPixelRect &b = ShapeRows[std::size_t(best)].Bounds;
  shapeId = ShapeRows[std::size_t(best)].ShapeId;
  dock = std::uint8_t(NotationNearestDock(b.left, b.top, b.right, b.bottom, x, y));
  return true;
}

void kClassMSVisio::AttachConnectorEnds()
{
  const QHash<QString, int> rowOf = RowsById(ShapeRows);
  const EndFinder finder(ShapeRows);
  const auto attach = [&](int x, int y, double ux, double uy, const QString &glueId, QString &shapeId,
                          std::uint8_t &dock, bool &insideOnly) {
    insideOnly = false;
    int i = glueId.isEmpty() ? -1 : rowOf.value(glueId, -1);
    if (i < 0) {
      const EndChoice choice = finder.grid.Find(x, y, ux, uy);
      i = choice.row;
      // An end without glue says where it belongs by its place alone: one
      // inside a shape may be a left-out shape's. Not one on the outline of
      // a shape a group read as one is drawn with (a part of a task
      // stencil, a note beside its task): that is the group's own drawing.
      insideOnly = i >= 0 && choice.rank % 2 == 1 && glueId.isEmpty();
      if (insideOnly && !finder.swimlane[std::size_t(i)]) {
        const std::vector<kVisioPixelRect> &parts = ShapeRows[std::size_t(i)].Parts;
        insideOnly = std::none_of(parts.begin(), parts.end(), [&](const kVisioPixelRect &p) {
          return HoldRank(p, false, x, y) == 4;
        });
      }
    }
    SeatEnd(ShapeRows, i, x, y, shapeId, dock);
  };
  for (kVisioConnectorRow &c : ConnectorRows) {
    if (!c.GroupId.isEmpty())
      continue;  // a line of a group: joined when it was judged a connector
    if (!c.PlaceFault.isEmpty()) {
      c.FromShapeId = c.ToShapeId = QStringLiteral("0");
      continue;
    }
    attach(c.BeginX, c.BeginY, c.Unrounded ? c.BeginUx : c.BeginX, c.Unrounded ? c.BeginUy : c.BeginY, c.FromGlueId,
           c.FromShapeId, c.FromDock, c.FromInsideOnly);
    attach(c.EndX, c.EndY, c.Unrounded ? c.EndUx : c.EndX, c.Unrounded ? c.EndUy : c.EndY, c.ToGlueId, c.ToShapeId,
           c.ToDock, c.ToInsideOnly);
  }
}

// ---- colours ----------------------------------------------------------------

std::int32_t kClassMSVisio::GetShapeFillColor(const kVsdxReadShape &shape) const
{
  const kVsdxReadCells &c = shape.cells;
  // A pattern rounding to 0, compared before any rounding: the cell may
  // hold a number no int holds.
  const double pattern = c.numbers[int(kVsdxReadCell::FillPattern)];
  if (c.Has(kVsdxReadCell::FillPattern) && pattern > -0.5 && pattern < 0.5)
    return 0xFFFFFF;
  const QString &foreground = c.Formula(kVsdxReadCell::FillForegnd);
  if (!IsBlack(foreground) && !foreground.isEmpty())
    return ParseColorFormula(foreground);
  const QString &background = c.Formula(kVsdxReadCell::FillBkgnd);
  if (IsBlack(background) || background.isEmpty())
    return 0xFFFFFF;
  return ParseColorFormula(background);
}

std::int32_t kClassMSVisio::ParseColorFormula(const QString &formula) const
{
  int a = 0, b = 0, c = 0;
  if (formula.size() > 3) {
    const QStringView head = QStringView(formula).left(3);
    if (head == QLatin1String("HSL"))
      return ThreeNumbers(formula, a, b, c) ? HslToRgb(a, b, c) : 0xFFFFFF;
    if (head == QLatin1String("RGB"))
      return ThreeNumbers(formula, a, b, c) ? Compose(a, b, c) : 0xFFFFFF;
    return 0xFFFFFF;
  }
  bool ok = false;
  const int n = formula.toInt(&ok);
  if (!ok || n < 0 || n >= ReadPage.colors.size())
    return 0xFFFFFF;
  const QStringView rgb = ReadPage.colors.at(n);
  if (rgb.size() != 7 || !rgb.startsWith(QLatin1Char('#')))
    return 0xFFFFFF;
  bool o1 = false, o2 = false, o3 = false;
  const int r = rgb.mid(1, 2).toInt(&o1, 16), g = rgb.mid(3, 2).toInt(&o2, 16), bl = rgb.mid(5, 2).toInt(&o3, 16);
  return o1 && o2 && o3 ? Compose(r, g, bl) : 0xFFFFFF;
}

std::int32_t kClassMSVisio::HslToRgb(int hue, int saturation, int lightness)
{
  const double l = lightness / 255.0, s = saturation / 255.0;
  const double v = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  if (v <= 0)
    return 0xFFFFFF;
  const double m = 2 * l - v;
  const double h6 = hue / 255.0 * 6;
  const int k = int(h6);
  const double f = h6 - k;
  const double rising = m + f * (v - m), falling = v - f * (v - m);
  double r = l, g = l, b = l;
  switch (k) {
    case 0: r = v, g = rising, b = m; break;
    case 1: r = falling, g = v, b = m; break;
    case 2: r = m, g = v, b = rising; break;
    case 3: r = m, g = falling, b = v; break;
    case 4: r = rising, g = m, b = v; break;
    case 5: r = v, g = m, b = falling; break;
    default: break;
  }
  return Trunc(r * 255) + Trunc(g * 255) * 256 + Trunc(b * 255) * 65536;
}

// ---- kinds ------------------------------------------------------------------

QString kClassMSVisio::GetShapeKind(const kVsdxReadShape &shape)
{
  if (shape.hasMaster && !shape.masterNameU.isEmpty())
    return StripMasterSuffix(shape.masterNameU);
  return QStringLiteral("Control or Activitie");
}

QString kClassMSVisio::GetConnectorKind(const kVsdxReadShape &shape)
{
  if (shape.hasMaster && !shape.masterNameU.isEmpty())
    return shape.masterNameU;
  return QStringLiteral("Dynamic Connector");
}

QString kClassMSVisio::GetContainerKind(const QString &kind)
{
  if (kind.isEmpty())
    return QStringLiteral("Not defined");
  QString upper = kind;
  for (QChar &c : upper)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 32);
  const qsizetype dot = upper.indexOf(QLatin1Char('.'));
  return dot >= 1 ? upper.left(dot) : upper;
}

bool kClassMSVisio::IsSwimlaneKind(const QString &kind)
{
  const QString k = GetContainerKind(kind);
  return k.contains(QLatin1String("LANE")) || k.contains(QLatin1String("POOL")) ||
         k == QLatin1String("FUNCTIONAL BAND") || k == QLatin1String("HORIZONTAL HOLDER") ||
         k == QLatin1String("VERTICAL HOLDER");
}

bool kClassMSVisio::IsImportableKind(const QString &kind)
{
  for (const char *k : {"CFF Container", "Phase List", "Separator", "Swimlane List"})
    if (kind.contains(QLatin1String(k)))
      return false;
  return true;
}

// ---- BPMN kinds -------------------------------------------------------------

bool kClassMSVisio::ParseIndexFormula(const QString &formula, int &index)
{
  const qsizetype at = formula.indexOf(QLatin1String("INDEX("));
  if (at < 0)
    return false;
  const QStringView rest = QStringView(formula).mid(at + 6);
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  if (comma < 0)
    return false;
  const QStringView cut = rest.left(comma);
  if (cut.size() >= 3)
    return false;
  bool ok = false;
  const int v = cut.toInt(&ok);
  if (!ok)
    return false;
  index = v;
  return true;
}

bool kClassMSVisio::ReadCustomPropertyIndex(int row, const kVsdxReadShape &shape, int &index)
{
  if (row < 0 || row >= shape.properties.size()) {
    ReportError(QStringLiteral("Error on try to read Custom property formula"), 0, 1);
    return false;
  }
  if (!ParseIndexFormula(shape.properties.at(row), index)) {
    ReportError(QStringLiteral("Error on reading formula for Custom Property"), 0, 1);
    return false;
  }
  return true;
}

bool kClassMSVisio::ReadCustomPropertyBool(int row, const kVsdxReadShape &shape)
{
  if (row < 0 || row >= shape.properties.size()) {
    ReportError(QStringLiteral("Error on reading boolean Custom Property for a Visio Shape"), 0, 1);
    return false;
  }
  return shape.properties.at(row).toUpper() == QLatin1String("TRUE");
}

bool kClassMSVisio::ReadTaskType(const kVsdxReadShape &shape, std::uint8_t &type)
{
  int v = 0;
  if (!ReadCustomPropertyIndex(6, shape, v)) {
    ReportError(QStringLiteral("Formula for Task Type not found"), 0, 1);
    return false;
  }
  type = std::uint8_t(v);
  return true;
}

bool kClassMSVisio::ReadGatewayType(const kVsdxReadShape &shape, std::uint8_t &type)
{
  int v = 0;
  if (!ReadCustomPropertyIndex(5, shape, v)) {
    ReportError(QStringLiteral("Formula for Gateway Type not found"), 0, 1);
    return false;
  }
  if (v != 0) {
    type = std::uint8_t(v);
    return true;
  }
  int e = 0;
  if (!ReadCustomPropertyIndex(6, shape, e)) {
    type = 0;
    return true;
  }
  if (e == 0)
    type = ReadCustomPropertyBool(7, shape) ? 7 : 6;
  else if (e == 1)
    type = 1;
  else {
    ReportError(QStringLiteral("Gateway XOR Subtype not found"), 0, 1);
    type = 0;
  }
  return true;
}

bool kClassMSVisio::ReadEventType(const kVsdxReadShape &shape, std::uint8_t &eventClass, std::uint8_t &trigger)
{
  int c = 0, t = 0;
  if (!ReadCustomPropertyIndex(4, shape, c)) {
    ReportError(QStringLiteral("Formula for Event Type not found"), 0, 1);
    return false;
  }
  if (!ReadCustomPropertyIndex(5, shape, t)) {
    ReportError(QStringLiteral("Formula for Event Subtype not found"), 0, 1);
    return false;
  }
  eventClass = std::uint8_t(c);
  trigger = std::uint8_t(t);
  return true;
}

bool kClassMSVisio::ResolveBpmnKind(const kVsdxReadShape &shape, QString &kind)
{
  const QString m = GetShapeKind(shape);
  if (m == QLatin1String("Task")) {
    std::uint8_t t = 0;
    kind = ReadTaskType(shape, t) ? GetTaskKindName(t) : m;
  } else if (m == QLatin1String("Gateway")) {
    std::uint8_t t = 0;
    kind = ReadGatewayType(shape, t) ? GetGatewayKindName(t) : m;
  } else if (m == QLatin1String("Start Event") || m == QLatin1String("Intermediate Event") ||
             m == QLatin1String("End Event")) {
    std::uint8_t c = 0, t = 0;
    kind = ReadEventType(shape, c, t) ? GetEventKindName(c, t) : m;
  }
  return true;
}

QString kClassMSVisio::GetTaskKindName(std::uint8_t type)
{
  static const QString names[10] = {
      QStringLiteral("Task None"),   QStringLiteral("Task Service"),  QStringLiteral("Task Receive"),
      QStringLiteral("Task Send"),   QStringLiteral("Task User"),     QStringLiteral("Task Script"),
      QStringLiteral("Task Abstract"), QStringLiteral("Task Manual"), QStringLiteral("Task Instantiating Receive"),
      QStringLiteral("Task Business Rule")};
  return type < 10 ? names[type] : QStringLiteral("BPMN Task");
}

std::uint8_t kClassMSVisio::TaskKindToObjectType(std::uint8_t type)
{
  static const std::uint8_t types[10] = {190, 191, 193, 192, 194, 197, 190, 195, 193, 196};
  return type < 10 ? types[type] : 190;
}

QString kClassMSVisio::GetGatewayKindName(std::uint8_t type)
{
  static const QString names[8] = {
      QStringLiteral("Gateway Exclusive Data"), QStringLiteral("Gateway Exclusive Event"),
      QStringLiteral("Gateway Inclusive"),      QStringLiteral("Gateway Parallel"),
      QStringLiteral("Gateway Parallel Event"), QStringLiteral("Gateway Complex"),
      QStringLiteral("Gateway Exclusive"),      QStringLiteral("Gateway Exclusive Data with Marker")};
  return type < 8 ? names[type] : QStringLiteral("BPMN Gateway");
}

std::uint8_t kClassMSVisio::GatewayKindToObjectType(std::uint8_t type)
{
  static const std::uint8_t types[8] = {150, 155, 152, 151, 151, 156, 150, 154};
  return type < 8 ? types[type] : 150;
}

QString kClassMSVisio::GetEventKindName(std::uint8_t eventClass, std::uint8_t trigger)
{
  QString name = eventClass <= 1   ? QStringLiteral("Start Event")
                 : eventClass <= 4 ? QStringLiteral("Intermediate Event")
                 : eventClass == 5 ? QStringLiteral("End Event")
                                   : QStringLiteral("BPMN Event");
  if (trigger < 13)
    name += QLatin1String(kTriggerSuffix[trigger]);
  return name;
}

std::uint8_t kClassMSVisio::EventKindToObjectType(std::uint8_t eventClass, std::uint8_t trigger)
{
  const std::uint8_t *column = eventClass <= 1 ? kStartTypes : eventClass == 5 ? kEndTypes : kIntermediateTypes;
  if (trigger < 13)
    return column[trigger];
  return eventClass <= 1 ? 160 : eventClass == 5 ? 180 : 170;
}

bool kClassMSVisio::BuildBpmnKindTable()
{
  int n = 0;
  const auto add = [&](const QString &name, std::uint8_t type, std::uint8_t occurrence) {
    BpmnKindNames[n] = name;
    BpmnObjectTypes[n] = type;
    BpmnOccurrenceTypes[n] = occurrence;
    ++n;
  };
  for (std::uint8_t t = 0; t < 10; ++t)
    add(GetTaskKindName(t), TaskKindToObjectType(t), TaskKindToObjectType(t));
  // Sub-processes are processes (10) in BPMN models: collapsed as a
  // process occurrence (5), expanded as the process itself.
  add(QStringLiteral("Collapsed Sub-Process"), 10, 5);
  add(QStringLiteral("Expanded Sub-Process"), 10, 10);
  add(QStringLiteral("Pool / Lane"), 20, 146);
  for (std::uint8_t t = 0; t < 8; ++t)
    add(GetGatewayKindName(t), GatewayKindToObjectType(t), GatewayKindToObjectType(t));
  for (std::uint8_t c : {0, 2, 5})
    for (std::uint8_t t = 0; t < 13; ++t)
      add(GetEventKindName(c, t), EventKindToObjectType(c, t), EventKindToObjectType(c, t));
  add(QStringLiteral("Group"), 142, 142);
  add(QStringLiteral("Message"), 143, 143);
  add(QStringLiteral("Data Object"), 140, 140);
  add(QStringLiteral("Data Store"), 144, 144);
  add(QStringLiteral("Text Annotation"), 80, 80);
  BpmnKindCount = n;
  return true;
}

bool kClassMSVisio::GetBpmnKind(int index, QString &name, std::uint8_t &objectType,
                                std::uint8_t &occurrenceType) const
{
  if (index < 0 || index >= kBpmnKindCapacity || index >= BpmnKindCount)
    return false;
  name = BpmnKindNames[index];
  objectType = BpmnObjectTypes[index];
  occurrenceType = BpmnOccurrenceTypes[index];
  return true;
}
