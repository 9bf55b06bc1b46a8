#include "kclassimportbuilder.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QRectF>
#include <QScrollBar>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "adoquery.h"
#include "adotransaction.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "deferredinserts.h"
#include "formmodel.h"
#include "interchangerecords.h"
#include "kclassbpmnimport.h"
#include "kclassmethodology.h"
#include "kclasssysmessage.h"
#include "kclasssmartmodel.h"
#include "kmodelhost.h"
#include "kpointindex.h"
#include "kdbmidas_functions_lookups.h"
#include "messageseam.h"
#include "modellayertops.h"
#include "modelclaim.h"
#include "modelnames.h"
#include "modeltransaction.h"
#include "repositoryschema.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

namespace {

constexpr std::uint8_t kScaleKinds[5] = {kRecordKindTask, kRecordKindGateway, kRecordKindEvent,
                                         kRecordKindDataObject, kRecordKindDataStore};
constexpr int kGatewayEntry = 1;

std::uint8_t ReferenceType(std::uint8_t kind)
{
  switch (kind) {
    case kRecordKindTask: return 190;
    case kRecordKindGateway: return 150;
    case kRecordKindEvent: return 160;
    case kRecordKindDataObject: return 140;
    case kRecordKindDataStore: return 144;
    default: return 0;
  }
}

// Toward zero; a value no int holds saturates (an element so far out is
// left out, never wrapped round into the drawing).
int Truncated(double v)
{
  return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// What the end box calls a node of the kind.
QString NodeWord(std::uint8_t kind)
{
  switch (kind) {
    case kRecordKindTask: return QStringLiteral("atividade");
    case kRecordKindGateway: return QStringLiteral("operador");
    case kRecordKindEvent: return QStringLiteral("evento");
    case kRecordKindDataObject: return QStringLiteral("objeto de dados");
    case kRecordKindDataStore: return QStringLiteral("referência a depósito de dados");
    case kRecordKindGroup: return QStringLiteral("grupo");
    case kRecordKindAnnotation: return QStringLiteral("anotação");
    case kRecordKindArtifact: return QStringLiteral("artefato");
    default: return QStringLiteral("elemento");
  }
}

// The kind the end box names a node by: the BPMN reader gives its
// annotations the kind of groups.
std::uint8_t ShownKind(const xpdl_Object &node)
{
  return node.Kind == kRecordKindGroup && node.ObjectType == 80 ? std::uint8_t(kRecordKindAnnotation) : node.Kind;
}

const QString &OutsideTheDrawing()
{
  static const QString why = QStringLiteral("fora da área de desenho do modelo");
  return why;
}

const QString &NoRoomLeft()
{
  static const QString why = QStringLiteral("sem lugar no diagrama nem espaço livre no modelo");
  return why;
}

const QString &NotAllowedHere()
{
  static const QString why = QStringLiteral("tipo de objeto não permitido neste tipo de modelo");
  return why;
}

// How long a name the end box shows, and how short it may make one so that
// a line naming something fits one line of the box.
constexpr int kNameInBox = 40;
constexpr int kShortestNameInBox = 8;

// A name as the end box shows it: quoted on one line, a long one shortened
// so that the box has room for others; the id when the name is empty.
QString NamedInBox(const QString &name, const QString &id, int longest = kNameInBox)
{
  const QString line = StrNormalizeBlanks(name).trimmed();
  if (line.isEmpty())
    return id.isEmpty() ? QStringLiteral("sem nome") : QStringLiteral("sem nome (%1)").arg(id);
  bool longer = false;
  InterchangeCutToColumn(line, longest, &longer);
  return u'"' + (longer ? InterchangeCutToColumn(line, longest - 3) + QStringLiteral("...") : line) + u'"';
}

eDock DockOf(std::uint8_t dock) { return dock == 0 ? eDockNotDefined : eDock(dock); }

QString ReuseKey(int objectType, const QString &compareKey)
{
  return QString::number(objectType) + u'|' + compareKey;
}

// Lets the held timers go on however the run ends.
class TimersHeld {
 public:
  explicit TimersHeld(kInterchangeImportHost &host) : host_(host) { host_.HoldTimers(true); }
  ~TimersHeld() { host_.HoldTimers(false); }
  TimersHeld(const TimersHeld &) = delete;
  TimersHeld &operator=(const TimersHeld &) = delete;

 private:
  kInterchangeImportHost &host_;
};

// Elements the file gives no place go in rows below the drawing, this far
// from it and from one another, in rows at least this wide (about eight
// tasks) and wide enough to keep many of them a block, not a column; with
// nothing drawn they start this far from the model's corner.
constexpr int kApartGap = kClassSmartModel::kApartGap;
constexpr int kApartRowWidth = 2400;
constexpr int kApartCorner = 64;
// A band beside the drawing starts farther from what is left of it than
// two elements of a row stand apart: the lane arrangement that follows the
// import tells the band from the rows by it.
constexpr int kApartBandGap = 2 * kApartGap;

// The dock of the own rectangle nearest the other's centre, by the BPMN
// reader's rule.
std::uint8_t FacingDock(const QRect &own, const QRect &other)
{
  const int o[4] = {own.x(), own.y(), own.x() + own.width(), own.y() + own.height()};
  const int t[4] = {other.x(), other.y(), other.x() + other.width(), other.y() + other.height()};
  return kClassBPMNImport::NearestDock(t, o, QPoint(t[0] + (t[2] - t[0]) / 2, t[1] + (t[3] - t[1]) / 2));
}

// The free room of the drawing area, taken row by row from its corner: a
// cursor runs along each row and jumps over what lies there (each
// rectangle, and each place taken, kept a gap apart); the next row starts
// where the first thing that barred this one ends below. Each size has its
// own cursor, which never goes back: what it passed was barred for that
// size and stays barred, as room is only taken. A new size starts on the
// row of the farthest cursor of a size it holds (what barred the smaller
// bars it too), so a small element still finds the holes a larger one
// passed; a size that found no room finds none later, nor a larger one.
// The elements thus cost about what the rows hold for each size.
class FreeRoom {
 public:
  FreeRoom(int first, int last, int gap, const std::vector<QRect> &taken)
      : first_(first), last_(last), gap_(gap)
  {
    columns_ = (last_ - first_) / kBucket + 1;
    buckets_.resize(std::size_t(columns_) * std::size_t(columns_));
    for (const QRect &t : taken)
      Add(t);
  }

  // The top left corner of a free place for the size; false when the area
  // has none left for it.
  bool Take(const QSize &size, QPoint &at)
  {
    const int w = size.width(), h = size.height();
    for (const QSize &f : failed_)
      if (f.width() <= w && f.height() <= h)
        return false;
    auto own = cursors_.find({w, h});
    if (own == cursors_.end()) {
      Cursor c{first_, first_, std::numeric_limits<int>::max()};
      for (const auto &[smaller, cursor] : cursors_)
        if (smaller.first <= w && smaller.second <= h && cursor.y > c.y)
          c.y = cursor.y;
      own = cursors_.emplace(std::pair(w, h), c).first;
    }
    Cursor &c = own->second;
    for (;;) {
      if ((long long)c.x + w > last_) {
        // The next row: where the first thing that barred this one ends.
        if (c.barredUntil == std::numeric_limits<int>::max())
          break;
        c.y = c.barredUntil;
        c.x = first_;
        c.barredUntil = std::numeric_limits<int>::max();
      }
      if ((long long)c.y + h > last_)
        break;
      const int bar = Bar(QRect(c.x, c.y, w, h));
      if (bar >= 0) {
        c.x = rects_[std::size_t(bar)].right() + 1;
        c.barredUntil = std::min(c.barredUntil, rects_[std::size_t(bar)].bottom() + 1);
        continue;
      }
      at = QPoint(c.x, c.y);
      Add(QRect(at, size));
      // What it took bars the row from here on.
      const QRect took = QRect(at, size).adjusted(-gap_, -gap_, gap_, gap_);
      c.x = took.right() + 1;
      c.barredUntil = std::min(c.barredUntil, took.bottom() + 1);
      return true;
    }
    c.x = last_;
    c.y = last_;
    failed_.push_back(size);
    return false;
  }

 private:
  static constexpr int kBucket = 512;
  struct Cursor {
    int x, y;
    int barredUntil;  // where the first thing that barred the row ends below
  };
  int Bucket(int v) const { return std::clamp((v - first_) / kBucket, 0, columns_ - 1); }
  // A rectangle taken, a gap around it.
  void Add(const QRect &t)
  {
    const QRect r = t.adjusted(-gap_, -gap_, gap_, gap_);
    if (r.isEmpty() || r.right() < first_ || r.bottom() < first_ || r.left() > last_ || r.top() > last_)
      return;
    const int index = int(rects_.size());
    rects_.push_back(r);
    for (int row = Bucket(r.top()); row <= Bucket(r.bottom()); ++row)
      for (int column = Bucket(r.left()); column <= Bucket(r.right()); ++column)
        buckets_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)].push_back(index);
  }
  // Of what lies on the rectangle, the one reaching farthest right; -1 when
  // nothing does.
  int Bar(const QRect &r) const
  {
    int best = -1;
    for (int row = Bucket(r.top()); row <= Bucket(r.bottom()); ++row)
      for (int column = Bucket(r.left()); column <= Bucket(r.right()); ++column)
        for (const int i : buckets_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)])
          if (rects_[std::size_t(i)].intersects(r) &&
              (best < 0 || rects_[std::size_t(i)].right() > rects_[std::size_t(best)].right()))
            best = i;
    return best;
  }
  int first_, last_, gap_;
  int columns_ = 1;
  std::vector<QRect> rects_;
  std::vector<std::vector<int>> buckets_;
  std::map<std::pair<int, int>, Cursor> cursors_;  // by width and height
  std::vector<QSize> failed_;
};

// The characters the table's Name column holds.
int NameColumnSize(const char *table)
{
  if (const kSchemaTable *t = SchemaTableOf(QLatin1String(table)))
    for (const kSchemaColumn &c : t->columns)
      if (qstrcmp(c.name, "Name") == 0 && c.size > 0)
        return c.size;
  return 250;
}

}  // namespace

kClassImportBuilder::kClassImportBuilder(kInterchangeRecords &records) : records_(records) {}

int kClassImportBuilder::LaneHead() const { return Truncated(112 / (RuleSizes ? 1.0 : 1.4)); }

std::int32_t kClassImportBuilder::FConvertColor(std::int32_t rgb)
{
  return ColorFromRgb((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

bool kClassImportBuilder::FGetReferenceSize(std::uint8_t kind, int &width, int &height) const
{
  const std::uint8_t type = ReferenceType(kind);
  if (type == 0 || !MethodologyInUse)
    return false;
  const QSize s = MethodologyInUse->GetObjectTypeSize(type);
  if (s.width() < 1 || s.height() < 1)
    return false;
  width = s.width();
  height = s.height();
  return true;
}

bool kClassImportBuilder::FGetTypicalNodeSize(std::uint8_t kind, int &width, int &height) const
{
  double sumW = 0, sumH = 0;
  int n = 0;
  const auto leftOut = [&](int i) { return std::size_t(i) < outside_.size() && outside_[std::size_t(i)]; };
  for (int i = 0; i < records_.NodeCount(); ++i) {
    int w = 0, h = 0;
    if (!leftOut(i) && records_.GetNodeSize(i, kind, w, h)) {
      sumW += w;
      sumH += h;
      ++n;
    }
  }
  if (n < 1)
    return false;
  const double mw = sumW / n, mh = sumH / n;
  double keptW = 0, keptH = 0;
  int m = 0;
  for (int i = 0; i < records_.NodeCount(); ++i) {
    int w = 0, h = 0;
    if (leftOut(i) || !records_.GetNodeSize(i, kind, w, h))
      continue;
    if (0.8 * mw < w && w < 1.2 * mw && 0.8 * mh < h && h < 1.2 * mh) {
      keptW += w;
      keptH += h;
      ++m;
    }
  }
  if (m < 1)
    return false;
  width = MathRoundToInt(keptW / m);
  height = MathRoundToInt(keptH / m);
  return width >= 1 && height >= 1;
}

bool kClassImportBuilder::FComputeScaleTable()
{
  bool all = true;
  for (int e = 0; e < 5; ++e) {
    ScaleEntry &entry = ScaleTable[std::size_t(e)];
    entry = ScaleEntry{};
    entry.Kind = kScaleKinds[e];
    int rw = 0, rh = 0, tw = 0, th = 0;
    if (FGetReferenceSize(entry.Kind, rw, rh) && FGetTypicalNodeSize(entry.Kind, tw, th)) {
      entry.ScaleX = double(rw) / tw;
      entry.ScaleY = double(rh) / th;
      entry.Valid = true;
    } else if (e >= 2 && ScaleTable[kGatewayEntry].Valid) {
      entry.ScaleX = ScaleTable[kGatewayEntry].ScaleX;
      entry.ScaleY = ScaleTable[kGatewayEntry].ScaleY;
      entry.Valid = true;
    }
    all = all && entry.Valid;
  }
  return all;
}

void kClassImportBuilder::FComputeUnscaledShift()
{
  // Taken at its own places, a drawing that starts before the drawing
  // area would have each part pushed onto the area's edge apart, piled
  // there; it moves in whole instead, to where the size conversion puts a
  // drawing's origin (bands' heads before it along x), as long as all of
  // it still fits.
  unscaledShift_ = QPoint();
  if (RuleSizes)
    return;
  // The model's own drawings start at the area's margin, not before it.
  constexpr long long kAreaStart = TfrmModel::kCanvasMarginLow;
  const bool bands = records_.PoolCount() + records_.LaneCount() > 0;
  const long long origin[2] = {bands ? 112 : 64, 64};
  long long low[2] = {LLONG_MAX, LLONG_MAX}, high[2] = {LLONG_MIN, LLONG_MIN};
  const auto take = [&](const xpdl_Object &o) {
    if (o.Unplaced || !o.Fault.isEmpty() || o.Width < 1 || o.Height < 1)
      return;
    low[0] = std::min<long long>(low[0], o.X);
    low[1] = std::min<long long>(low[1], o.Y);
    high[0] = std::max<long long>(high[0], (long long)o.X + o.Width);
    high[1] = std::max<long long>(high[1], (long long)o.Y + o.Height);
  };
  for (const std::vector<xpdl_Object> *records :
       {&records_.NodeRecords(), &records_.PoolRecords(), &records_.LaneRecords()})
    for (const xpdl_Object &o : *records)
      take(o);
  int shift[2] = {0, 0};
  for (int axis = 0; axis < 2; ++axis)
    if (low[axis] < kAreaStart && low[axis] > -TfrmModel::kCanvasMarginHigh &&
        high[axis] + (origin[axis] - low[axis]) < TfrmModel::kCanvasMarginHigh)
      shift[axis] = int(origin[axis] - low[axis]);
  unscaledShift_ = QPoint(shift[0], shift[1]);
}

void kClassImportBuilder::FComputeScalesOfTheKeptNodes()
{
  const int n = records_.NodeCount();
  const std::vector<xpdl_Object> &nodes = records_.NodeRecords();
  // A node whose place or size the reader could not read is out from the
  // start.
  std::vector<bool> outFromStart(std::size_t(n), false);
  for (int i = 0; i < n; ++i)
    outFromStart[std::size_t(i)] = !nodes[std::size_t(i)].Fault.isEmpty();
  // So is one the model takes no element of, by the very rule the placing
  // follows: a definition of the group reused lets a type in that the model
  // would not create. The definitions the run makes are all of types the
  // model creates, so what the group holds now decides as it will then.
  refused_.assign(std::size_t(n), false);
  if (ModelWindow && MethodologyInUse && aux2_) {
    for (int i = 0; i < n && !failed_; ++i) {
      if (outFromStart[std::size_t(i)])
        continue;
      QString reuseId;
      refused_[std::size_t(i)] = outFromStart[std::size_t(i)] =
          !ModelTakes(nodes[std::size_t(i)].ObjectType, PlacedName(i), reuseId) && !failed_;
    }
    if (failed_)
      return;
  }
  // Then those whose size fits nowhere in the drawing area, before any place
  // is judged: a size so far out would otherwise move the scales, and with
  // them the places of all the others. Leaving one out may change the
  // scales; the table is made again until no other node falls out so.
  outside_ = outFromStart;
  for (bool more = true; more;) {
    FComputeScaleTable();
    more = false;
    for (int i = 0; i < n; ++i) {
      if (outside_[std::size_t(i)] || records_.NodeIsUnplaced(i))
        continue;
      const xpdl_Object &node = nodes[std::size_t(i)];
      int x = node.X, y = node.Y, w = node.Width, h = node.Height, cx = 0, cy = 0;
      if (!ScaledNode(node.Kind, node.ObjectType, node.OccType, x, y, w, h, cx, cy, true)) {
        outside_[std::size_t(i)] = outFromStart[std::size_t(i)] = true;
        more = true;
      }
    }
  }
  // Then the places: each pass judges every node afresh under the scales of
  // the nodes the pass before kept, so that none is left out under scales
  // it had a part in, until the set holds. A set that keeps changing (only
  // a contrived file) settles by leaving out whatever any pass left out.
  constexpr int kFreshPasses = 16;
  for (int pass = 0;; ++pass) {
    // Pools and lanes the file gives no place follow one another by what
    // they hold: the places of what they hold move with the set kept.
    records_.FitSwimlanesToNodes(outside_);
    FComputeScaleTable();
    std::vector<bool> next = outFromStart;
    for (int i = 0; i < n; ++i) {
      if (next[std::size_t(i)] || records_.NodeIsUnplaced(i))
        continue;
      const xpdl_Object &node = nodes[std::size_t(i)];
      int x = node.X, y = node.Y, w = node.Width, h = node.Height, cx = 0, cy = 0;
      next[std::size_t(i)] = !ScaledNode(node.Kind, node.ObjectType, node.OccType, x, y, w, h, cx, cy);
      if (pass >= kFreshPasses)
        next[std::size_t(i)] = next[std::size_t(i)] || outside_[std::size_t(i)];
    }
    if (next == outside_)
      break;
    outside_ = std::move(next);
  }
}

bool kClassImportBuilder::ScaledNode(std::uint8_t kind, std::uint8_t type, std::uint8_t occ, int &x, int &y,
                                     int &width, int &height, int &cx, int &cy, bool sizeOnly, QRect *place) const
{
  FScaleBounds(kind, x, y, width, height);
  if (BpmnRules && RuleSizes && type == 10) {
    const QSize s = MethodologyInUse->GetObjectTypeSize(10);
    width = s.width();
    height = s.height();
  }
  cx = InterchangeSaturated((long long)x + width / 2);
  cy = InterchangeSaturated((long long)y + height / 2);
  // Without a size the window gives the element its type's.
  const QSize given =
      width >= 1 && height >= 1 ? QSize(width, height) : MethodologyInUse->GetObjectTypeSize(occ == 0 ? type : occ);
  if (sizeOnly)
    return FitsTheDrawingArea(given.width(), given.height());
  const bool inside =
      InsideDrawingArea(cx - given.width() / 2, cy - given.height() / 2, given.width(), given.height());
  if (place && inside)
    *place = QRect(cx - given.width() / 2, cy - given.height() / 2, given.width(), given.height());
  return inside;
}

bool kClassImportBuilder::FGetPositionScale(double &scaleX, double &scaleY) const
{
  scaleX = scaleY = 1.0;
  if (!RuleSizes)
    return true;
  const ScaleEntry &g = ScaleTable[kGatewayEntry];
  if (g.Valid) {
    scaleX = g.ScaleX;
    scaleY = g.ScaleY;
  } else {
    scaleX = scaleY = 2.0;
  }
  return true;
}

bool kClassImportBuilder::FGetSizeScale(std::uint8_t kind, double &scaleW, double &scaleH) const
{
  scaleW = scaleH = 1.0;
  if (!RuleSizes)
    return true;
  for (const ScaleEntry &e : ScaleTable)
    if (e.Kind == kind && e.Valid) {
      scaleW = e.ScaleX;
      scaleH = e.ScaleY;
      return true;
    }
  const ScaleEntry &g = ScaleTable[kGatewayEntry];
  if (g.Valid) {
    scaleW = g.ScaleX;
    scaleH = g.ScaleY;
  } else if (kind == kRecordKindGroup || kind == kRecordKindAnnotation) {
    // Drawn round or beside what it notes, an artifact scales as the
    // places do, else a group no longer holds what it held.
    FGetPositionScale(scaleW, scaleH);
  }
  return true;
}

bool kClassImportBuilder::FScaleBounds(std::uint8_t kind, int &x, int &y, int &width, int &height) const
{
  // The sums go through 64 bits and end saturated, so that a rectangle
  // beyond any model stays beyond it and is left out.
  if (!RuleSizes) {
    x = InterchangeSaturated((long long)x + unscaledShift_.x());
    y = InterchangeSaturated((long long)y + unscaledShift_.y());
    return true;
  }
  double px = 1, py = 1, sw = 1, sh = 1;
  FGetPositionScale(px, py);
  FGetSizeScale(kind, sw, sh);
  if (kind == kRecordKindPoolLane) {
    x = InterchangeSaturated((long long)Truncated(x * px) + 112);
    y = InterchangeSaturated((long long)Truncated(y * py) + 64);
    width = Truncated(width * sw);
    height = Truncated(height * sh);
    return true;
  }
  const int cx = Truncated(double((long long)x + width / 2) * px);
  const int cy = Truncated(double((long long)y + height / 2) * py);
  width = Truncated(width * sw);
  height = Truncated(height * sh);
  x = InterchangeSaturated((long long)cx - width / 2 + 64);
  y = InterchangeSaturated((long long)cy - height / 2 + 64);
  return true;
}

bool kClassImportBuilder::FChooseConnectorType(std::uint8_t modelType, std::uint8_t originType,
                                               std::uint8_t destinyType, std::uint8_t &connectorType) const
{
  if (!MethodologyInUse)
    return false;
  if (connectorType != 0)
    return MethodologyInUse->IsConnectorRuleDefined(modelType, connectorType, originType, destinyType);
  const int d = MethodologyInUse->GetDefaultConnectorType(modelType, originType, destinyType);
  if (d <= 0 || d > 255)
    return false;
  connectorType = std::uint8_t(d);
  return true;
}

void kClassImportBuilder::Step()
{
  if (barExecution)
    barExecution->setValue(barExecution->value() + 1);
}

QString kClassImportBuilder::FitName(const QString &name, const char *table, bool &cut) const
{
  // A name longer than its column (line breaks of the wrapping included)
  // would refuse the row and with it the whole run: it is cut instead.
  static const int objectColumn = NameColumnSize("dbObject");
  static const int connectorColumn = NameColumnSize("dbConnector");
  return InterchangeCutToColumn(name, qstrcmp(table, "dbConnector") == 0 ? connectorColumn : objectColumn, &cut);
}

void kClassImportBuilder::Fail(const QString &what)
{
  if (!failed_)
    ErrorText = what;
  failed_ = true;
}

bool kClassImportBuilder::ModelTakes(std::uint8_t objectType, const QString &name, QString &reuseId)
{
  reuseId.clear();
  if (RuleOccurrence && MethodologyInUse->GetObjectTypeNameUniqueness(objectType)) {
    QString lookup = name;
    reuseId = FindReusable(objectType, lookup);
    if (failed_)
      return false;
    if (!reuseId.isEmpty())
      return true;
  }
  return MethodologyInUse->CanCreateObjectDef(std::uint8_t(ModelWindow->ModelType), objectType);
}

comTObj *kClassImportBuilder::PlaceRecord(std::uint8_t objectType, std::uint8_t occType, int subtype, int cx,
                                          int cy, const QString &name, const QString &description, int width,
                                          int height, int laneHead, std::int32_t color, bool &newDefinition)
{
  newDefinition = false;
  QString id;
  if (!ModelTakes(objectType, name, id))
    return nullptr;
  if (!id.isEmpty()) {
    comTObj *o =
        ModelWindow->CreateImportedOccurrence(id, occType, QPoint(cx, cy), width, height, laneHead, color, 0);
    if (!o)
      Fail(QStringLiteral("Ocorrência de objeto não pôde ser criada: ") + name);
    else
      createdObjects_.push_back(o);
    return o;
  }
  comTObj *o = ModelWindow->CreateImportedObject(objectType, occType, subtype, QPoint(cx, cy), name, QString(),
                                                 description, width, height, laneHead, color, 0);
  if (!o) {
    Fail(QStringLiteral("Objeto não pôde ser criado: ") + name);
    return nullptr;
  }
  createdObjects_.push_back(o);
  madeDefinitions_.insert(o->cObjectID);
  newDefinition = true;
  return o;
}

QString kClassImportBuilder::PlacedName(int node, bool *cut) const
{
  bool longer = false;
  const QString name = FitName(records_.NodeDisplayName(node), "dbObject", longer);
  if (cut)
    *cut = longer;
  return name;
}

QString kClassImportBuilder::FindReusable(std::uint8_t objectType, QString &name)
{
  if (ObjectTypeIsNeverReused(objectType))
    return {};
  const QString key = StrMakeCompareKey(name);
  // An unnamed shape must not take over an object whose name is made only
  // of dropped characters.
  if (key.isEmpty())
    return {};
  if (!reuseRead_) {
    reuseRead_ = true;
    kAdoQuery &q = *aux2_;
    q.SetSql(QStringLiteral("SELECT ObjectID, Name, ObjectType FROM dbObject WHERE GroupID = ?"));
    q.SetBindValues({groupId_});
    if (!q.Open()) {
      Fail(QStringLiteral("Os objetos do grupo não puderam ser lidos."));
      return {};
    }
    for (bool row = q.First(); row && !q.Eof(); row = q.Next()) {
      const QVariant stored = q.Field(1);
      if (stored.isNull())
        continue;
      const QString k = StrMakeCompareKey(stored.toString());
      // The first row of a key wins, as the scan of each look-up found it.
      if (!k.isEmpty() && !reuse_.contains(ReuseKey(q.Field(2).toInt(), k)))
        reuse_.insert(ReuseKey(q.Field(2).toInt(), k), {q.Field(0).toString(), stored.toString()});
    }
    q.Close();
  }
  const auto it = reuse_.constFind(ReuseKey(objectType, key));
  if (it == reuse_.constEnd())
    return {};
  name = it->name;
  return it->id;
}

void kClassImportBuilder::RememberReusable(const comTObj &o)
{
  if (!reuseRead_ || o.cGroupID != groupId_)
    return;
  const QString k = StrMakeCompareKey(o.cName);
  if (!k.isEmpty() && !reuse_.contains(ReuseKey(o.cObjectType, k)))
    reuse_.insert(ReuseKey(o.cObjectType, k), {o.cObjectID, o.cName});
}

bool kClassImportBuilder::ImportPoolOrLane(bool pool, int index)
{
  Step();
  QString id, name, description;
  int x = 0, y = 0, w = 0, h = 0, fill = 0;
  std::uint8_t type = 0, occ = 0, kind = 0;
  bool visible = true;
  const bool got = pool ? records_.GetPool(index, id, name, description, x, y, w, h, fill, type, occ, kind, visible)
                        : records_.GetLane(index, id, name, description, x, y, w, h, fill, type, occ, kind);
  const std::vector<SwimlanePlan> &plans = pool ? poolPlans_ : lanePlans_;
  if (!got || std::size_t(index) >= plans.size())
    return false;
  const SwimlanePlan &plan = plans[std::size_t(index)];
  const xpdl_Object &record = pool ? records_.PoolRecords()[std::size_t(index)] : records_.LaneRecords()[std::size_t(index)];
  // A hidden pool, a participant no diagram draws, or one of no size that
  // holds nothing, is no element.
  if (plan.fate == SwimlanePlan::Skipped)
    return false;
  if (plan.holdsLanes) {
    occ = plan.vertical ? 147 : 145;
  } else if (BpmnRules) {
    if (occ == 145 || occ == 146) {
      occ = 146;
    } else if (occ == 147 || occ == 148) {
      occ = 148;
    } else {
      ShowPlainMessage(pool ? QStringLiteral("Invalid object type at FImportPools")
                            : QStringLiteral("Invalid object type at FImportLanes"));
      return false;
    }
  } else if (occ < 145 || occ > 148) {
    return false;
  }
  // Pools and lanes end no connector: what is left out of them is named
  // alone, a lane that stands for its pool as the pool it is.
  const auto leaveOut = [&](const QString &why) {
    const QString word = pool || StandsForPool(record) ? QStringLiteral("pool ") : QStringLiteral("raia ");
    NameLeftOut(NodesLeftOut, nodesShort_, [&](int longest) -> QString {
      return word + NamedInBox(record.Name, id, longest) + QStringLiteral(": ") + why;
    });
    return false;
  };
  if (plan.fate == SwimlanePlan::Named)
    return leaveOut(plan.why);
  x = plan.x;
  y = plan.y;
  // At least a step of the window's: it gives a band of less than a
  // quarter step its type's size round its centre, over its neighbours.
  constexpr int kLeastBand = 16;
  w = plan.width >= 1 ? std::max(plan.width, kLeastBand) : plan.width;
  h = plan.height >= 1 ? std::max(plan.height, kLeastBand) : plan.height;
  bool cut = false;
  name = FitName(name, "dbObject", cut);
  const int hd = plan.holdsLanes ? (plan.head > 0 ? plan.head : PoolHead()) : LaneHead();
  int cx = 0, cy = 0;
  if (occ == 145 || occ == 146) {
    // Our own writer's row is as wide as written: its head is inside.
    if (!record.HeadInside)
      w = InterchangeSaturated((long long)w + hd / 2);
    cx = InterchangeSaturated((long long)x + hd / 2);
    cy = InterchangeSaturated((long long)y + h / 2);
  } else {
    // A column's head is inside its band, at its top: the band ends where
    // the file ends it, short of any pool drawn below.
    cx = InterchangeSaturated((long long)x + w / 2);
    cy = InterchangeSaturated((long long)y + hd / 2);
  }
  // The band starts where the file puts it: the window places the lane's
  // head there.
  if (!InsideDrawingArea(x, y, w, h))
    return leaveOut(OutsideTheDrawing());
  bool fresh = false;
  // A pool round its lanes that the file gives no colour takes its type's.
  const std::int32_t color = plan.holdsLanes && fill == 0 ? TfrmModel::kTypeColor : FConvertColor(fill);
  comTObj *o = PlaceRecord(type, occ, 0, cx, cy, name, description, w, h, hd, color, fresh);
  if (!o && !failed_)
    return leaveOut(NotAllowedHere());
  if (o && fresh)
    RememberReusable(*o);
  if (o && cut)
    ++NamesCut;
  if (std::vector<comTObj *> &made = pool ? poolObjects_ : laneObjects_; o && std::size_t(index) < made.size())
    made[std::size_t(index)] = o;
  return o != nullptr;
}

std::optional<std::vector<int>> kClassImportBuilder::LanesOfPool(int p) const
{
  const xpdl_Object &pool = records_.PoolRecords()[std::size_t(p)];
  // A BPMN lane names its process, an XPDL lane its pool.
  const QString &key = BpmnRules ? pool.Process : pool.Id;
  std::vector<int> lanes;
  if (key.isEmpty())
    return lanes;
  for (int l = 0; l < records_.LaneCount(); ++l) {
    const xpdl_Object &lane = records_.LaneRecords()[std::size_t(l)];
    if (lane.ParentPool != key)
      continue;
    // A lane copied from its pool is that pool.
    if (lane.Id == pool.Id)
      return std::nullopt;
    lanes.push_back(l);
  }
  return lanes;
}

void kClassImportBuilder::FitPoolsOfLanes()
{
  for (int p = 0; p < records_.PoolCount(); ++p) {
    comTObj *o = std::size_t(p) < poolObjects_.size() ? poolObjects_[std::size_t(p)] : nullptr;
    if (!o || !poolPlans_[std::size_t(p)].holdsLanes)
      continue;
    // In model units: a band is its meta size from its corner.
    QRect all;
    if (const std::optional<std::vector<int>> lanes = LanesOfPool(p))
      for (const int l : *lanes)
        if (const comTObj *lane = std::size_t(l) < laneObjects_.size() ? laneObjects_[std::size_t(l)] : nullptr)
          all |= QRect(ModelWindow->ObjectModelPosition(*lane), QSize(lane->cMetaWidth, lane->cMetaHeight));
    if (all.isEmpty())
      continue;
    // Round them exactly as the window holds them, its head before theirs;
    // made before them, it lies under them.
    const QRect at = kClassSmartModel::PoolRoundLanes(all, o->cMetaLane, poolPlans_[std::size_t(p)].vertical);
    o->cResize(at.width(), at.height(), o->cMetaLane);
    ModelWindow->SetObjectModelPosition(*o, at.topLeft());
    o->cPositionChanged = true;
  }
}

bool kClassImportBuilder::StandsForPool(const xpdl_Object &lane) const
{
  if (lane.Id.isEmpty())
    return false;
  for (const xpdl_Object &p : records_.PoolRecords())
    if (p.Id == lane.Id)
      return true;
  return false;
}

namespace {

// A span along one axis, in 64 bits: [from, to).
struct Span {
  long long from = 0, to = 0;
  bool Holds(long long v) const { return v >= from && v < to; }
};

// How far a pool or lane sized around what it holds reaches past it: along
// the axis the lanes follow one another on, and across it beyond the head.
constexpr long long kSwimlaneMarginAlong = 48;
constexpr long long kSwimlaneMarginAcross = 64;

// Whether a pool or lane lists drawn elements, stands round none of their
// centres and is drawn too small to hold any of them: one large enough is
// a band where the file draws it, whatever is drawn elsewhere.
bool HoldsNoneItLists(const kInterchangeRecords &records, bool pool, int index, const std::array<Span, 2> &region,
                      const std::vector<std::optional<QRect>> &nodes)
{
  const std::optional<std::vector<int>> listed = records.SwimlaneNodes(pool, index);
  if (!listed)
    return false;
  bool drawn = false;
  for (const int k : *listed) {
    if (k < 0 || std::size_t(k) >= nodes.size() || !nodes[std::size_t(k)])
      continue;
    drawn = true;
    const QRect &r = *nodes[std::size_t(k)];
    const QPoint c = r.center();
    if ((region[0].Holds(c.x()) && region[1].Holds(c.y())) ||
        (region[0].to - region[0].from >= r.width() && region[1].to - region[1].from >= r.height()))
      return false;
  }
  return drawn;
}

}  // namespace

static_assert(kInterchangeAreaEnd == TfrmModel::kCanvasMarginHigh);

void kClassImportBuilder::PlanSwimlanes()
{
  poolPlans_.assign(std::size_t(records_.PoolCount()), SwimlanePlan{});
  lanePlans_.assign(std::size_t(records_.LaneCount()), SwimlanePlan{});
  const int hd = LaneHead();
  // The nodes the model keeps at the places the file draws, in model units.
  const int n = records_.NodeCount();
  std::vector<std::optional<QRect>> nodes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if ((std::size_t(i) < outside_.size() && outside_[std::size_t(i)]) || records_.NodeIsUnplaced(i))
      continue;
    const xpdl_Object &node = records_.NodeRecords()[std::size_t(i)];
    int x = node.X, y = node.Y, w = node.Width, h = node.Height, cx = 0, cy = 0;
    QRect r;
    if (ScaledNode(node.Kind, node.ObjectType, node.OccType, x, y, w, h, cx, cy, false, &r))
      nodes[std::size_t(i)] = r;
  }
  // Where a pool or lane stands among its nodes: both its edges scaled as
  // places are, so that the nodes drawn in it lie in it whatever its size
  // is scaled to (the lane arrangement that follows keeps each lane's start
  // and makes it reach the next one).
  double px = 1, py = 1;
  FGetPositionScale(px, py);
  const auto placeOf = [&](long long v, double scale, int offset, int shift) {
    return RuleSizes ? (long long)Truncated(double(v) * scale) + offset : v + shift;
  };
  struct Item {
    bool pool;
    int index;
    bool vertical;
    bool placed[2];                // whether the file places it along x, y
    std::array<Span, 2> region;  // x, y: where it stands among its nodes
  };
  std::vector<Item> pending;
  // The pools and lanes made so far, where they stand.
  std::vector<std::array<Span, 2>> made;
  for (const bool pools : {true, false}) {
    const int count = pools ? records_.PoolCount() : records_.LaneCount();
    for (int i = 0; i < count; ++i) {
      SwimlanePlan &plan = (pools ? poolPlans_ : lanePlans_)[std::size_t(i)];
      QString id, name, description;
      int fill = 0;
      std::uint8_t type = 0, occ = 0, kind = 0;
      bool visible = true;
      const bool got = pools ? records_.GetPool(i, id, name, description, plan.x, plan.y, plan.width, plan.height,
                                                fill, type, occ, kind, visible)
                             : records_.GetLane(i, id, name, description, plan.x, plan.y, plan.width, plan.height,
                                                fill, type, occ, kind);
      const xpdl_Object &record = pools ? records_.PoolRecords()[std::size_t(i)] : records_.LaneRecords()[std::size_t(i)];
      // A hidden pool is none, as the file shows it; so is a lane no
      // diagram draws unless it lists elements the diagram draws: it is
      // sized around them, so that no other lane takes them in.
      if (!got || (pools && !visible) || (record.Unplaced && (pools || !records_.SwimlaneNodes(false, i))))
        continue;
      // A column's head is above it: along x it moves as the nodes do.
      const bool vertical = occ == 147 || occ == 148;
      // Our own writer's row holds its head: it moves as the nodes do too.
      const int headX = vertical || record.HeadInside ? 64 : 112;
      const std::array<Span, 2> region{
          Span{placeOf(plan.x, px, headX, unscaledShift_.x()),
               placeOf((long long)plan.x + plan.width, px, headX, unscaledShift_.x())},
          Span{placeOf(plan.y, py, 64, unscaledShift_.y()),
               placeOf((long long)plan.y + plan.height, py, 64, unscaledShift_.y())}};
      FScaleBounds(kind, plan.x, plan.y, plan.width, plan.height);
      if (RuleSizes && (vertical || record.HeadInside))
        plan.x = InterchangeSaturated((long long)plan.x - (112 - headX));
      // Placed by its elements, all of which were left out.
      if (record.NoNodeKept) {
        plan.fate = SwimlanePlan::Named;
        plan.why = record.Fault.isEmpty() ? QStringLiteral("sem posição no arquivo e nenhum elemento seu importado")
                                          : record.Fault;
        continue;
      }
      // Along each axis the place is the file's when its size there is one
      // (as large as the least its format draws) and its band, the head
      // counted, lies in the drawing area; a pool or lane of no size has
      // none at all.
      // Of hardly any size as the file draws it or as scaled.
      const bool noSize = (long long)plan.width + plan.height <= 5 ||
                          (record.Width >= 0 && record.Height >= 0 && (long long)record.Width + record.Height <= 5);
      const int least = records_.SwimlaneLeastSize();
      // An empty lane drawn thinner than its format's least, right before
      // another lane of its pool, is a thin band there all the same (not
      // where it lies wholly before the drawing area: the lane after it
      // keeps that room).
      const auto thinEmptyBeforeLane = [&] {
        const int drawn = vertical ? record.Width : record.Height;
        if (pools || noSize || drawn < 1 || drawn >= least || (vertical ? record.Height : record.Width) < least ||
            (vertical ? (long long)plan.x + plan.width : (long long)plan.y + plan.height) <=
                TfrmModel::kCanvasMarginLow + 1)
          return false;
        const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, i);
        if (listed && !listed->empty())
          return false;
        const long long from = vertical ? record.X : record.Y;
        if (!listed)
          for (const std::optional<QRect> &r : nodes)
            if (r && region[0].Holds(r->center().x()) && region[1].Holds(r->center().y()))
              return false;
        for (std::size_t k = 0; k < records_.LaneRecords().size(); ++k) {
          const xpdl_Object &o = records_.LaneRecords()[k];
          const long long start = vertical ? o.X : o.Y;
          if (int(k) != i && !o.Unplaced && o.ParentPool == record.ParentPool &&
              (o.OccType == 147 || o.OccType == 148) == vertical && (vertical ? o.Width : o.Height) >= least &&
              start >= from + drawn && start <= from + least)
            return true;
        }
        return false;
      };
      const bool thinKept = thinEmptyBeforeLane();
      bool placed[2] = {!noSize && plan.width >= 1 && (record.Width >= least || (thinKept && vertical)) &&
                            InsideAlong(plan.x, (long long)plan.width + (vertical || record.HeadInside ? 0 : hd / 2)),
                        !noSize && plan.height >= 1 && (record.Height >= least || (thinKept && !vertical)) &&
                            InsideAlong(plan.y, plan.height)};
      // Drawn round none of the drawn elements it lists (a lane of 6 x 6
      // or 100 x 5 listing its tasks): its drawing is no band, and it is
      // sized round them, as one of no size is.
      if (placed[0] && placed[1] && HoldsNoneItLists(records_, pools, i, region, nodes))
        placed[0] = placed[1] = false;
      if (placed[0] && placed[1]) {
        // A pool or lane is sized as its places are when its kind's scale
        // is not theirs (no gateway to measure by), where the drawing area
        // holds it so: the elements drawn in it stay in it.
        double sw = 1, sh = 1;
        FGetSizeScale(kind, sw, sh);
        const long long w = region[0].to - region[0].from, h = region[1].to - region[1].from;
        if (RuleSizes && (sw != px || sh != py) && w >= 1 && h >= 1 &&
            InsideAlong(region[0].from, w + (vertical || record.HeadInside ? 0 : hd / 2)) &&
            InsideAlong(region[1].from, h)) {
          plan.x = InterchangeSaturated(region[0].from);
          plan.y = InterchangeSaturated(region[1].from);
          plan.width = InterchangeSaturated(w);
          plan.height = InterchangeSaturated(h);
        }
        // The window moves a band starting before the drawing area into it
        // whole, over the next one: it starts at the area's start instead,
        // ending where the file ends it.
        const auto startInArea = [](int &from, int &size) {
          const long long cut = (long long)TfrmModel::kCanvasMarginLow + 1 - from;
          if (cut > 0 && size - cut >= 1) {
            from = TfrmModel::kCanvasMarginLow + 1;
            size = InterchangeSaturated(size - cut);
          }
        };
        startInArea(plan.x, plan.width);
        startInArea(plan.y, plan.height);
        plan.fate = SwimlanePlan::Drawn;
        made.push_back(region);
        continue;
      }
      pending.push_back({pools, i, vertical, {placed[0], placed[1]}, region});
    }
  }
  std::vector<bool> claimed(static_cast<std::size_t>(n), false);
  // The nodes some pool or lane lists as its own: one that lists nothing
  // never takes them, wherever they are drawn.
  std::vector<bool> listedAnywhere;
  const auto listedByAny = [&] {
    listedAnywhere.assign(std::size_t(n), false);
    for (const bool pools : {true, false})
      for (int i = 0; i < (pools ? records_.PoolCount() : records_.LaneCount()); ++i)
        if (const std::optional<std::vector<int>> own = records_.SwimlaneNodes(pools, i))
          for (const int k : *own)
            if (k >= 0 && k < n)
              listedAnywhere[std::size_t(k)] = true;
  };
  for (const Item &item : pending) {
    SwimlanePlan &plan = (item.pool ? poolPlans_ : lanePlans_)[std::size_t(item.index)];
    const xpdl_Object &record =
        item.pool ? records_.PoolRecords()[std::size_t(item.index)] : records_.LaneRecords()[std::size_t(item.index)];
    // What it holds: what the file says it holds, or else what is drawn
    // where it stands and in no other pool or lane.
    std::vector<int> held;
    if (const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(item.pool, item.index)) {
      for (const int i : *listed)
        if (i >= 0 && i < n && nodes[std::size_t(i)])
          held.push_back(i);
      std::sort(held.begin(), held.end());
      held.erase(std::unique(held.begin(), held.end()), held.end());
    } else {
      if (listedAnywhere.empty())
        listedByAny();
      for (int i = 0; i < n; ++i) {
        if (!nodes[std::size_t(i)] || claimed[std::size_t(i)] || listedAnywhere[std::size_t(i)])
          continue;
        const QPoint c = nodes[std::size_t(i)]->center();
        const long long at[2] = {c.x(), c.y()};
        bool in = true;
        for (int a = 0; a < 2; ++a)
          in = in && (!item.placed[a] || item.region[std::size_t(a)].Holds(at[a]));
        for (const auto &m : made)
          in = in && !(m[0].Holds(at[0]) && m[1].Holds(at[1]));
        if (in)
          held.push_back(i);
      }
    }
    std::array<Span, 2> extent{};
    for (std::size_t k = 0; k < held.size(); ++k) {
      const QRect &r = *nodes[std::size_t(held[k])];
      const Span s[2] = {{r.left(), (long long)r.left() + r.width()}, {r.top(), (long long)r.top() + r.height()}};
      for (std::size_t a = 0; a < 2; ++a)
        extent[a] = k == 0 ? s[a] : Span{std::min(extent[a].from, s[a].from), std::max(extent[a].to, s[a].to)};
    }
    if (held.empty()) {
      // Nothing to size it by: named with why, or, of hardly any size (none
      // of it negative), left out without a word.
      const long long sizes[2] = {plan.width, plan.height};
      const int least = records_.SwimlaneLeastSize();
      plan.fate = SwimlanePlan::Named;
      const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(item.pool, item.index);
      if (!record.Fault.isEmpty())
        plan.why = record.Fault;
      else if (record.Unplaced && listed &&
               std::any_of(listed->begin(), listed->end(), [&](int k) { return records_.NodeIsUnplaced(k); }))
        // Neither it nor anything it holds drawn: what it holds is laid
        // out apart, below the drawing.
        plan.why = QStringLiteral("sem lugar no primeiro diagrama do arquivo");
      else if ((sizes[0] + sizes[1] <= 5 && sizes[0] >= 0 && sizes[1] >= 0) ||
               (record.Width >= 0 && record.Height >= 0 && (long long)record.Width + record.Height <= 5))
        plan.fate = SwimlanePlan::Skipped;
      else if (sizes[0] < 1)
        plan.why = InterchangeUndersized(true, 0, least);
      else if (sizes[1] < 1)
        plan.why = InterchangeUndersized(false, 0, least);
      else if (record.Width < least)
        plan.why = InterchangeUndersized(true, record.Width, least);
      else if (record.Height < least)
        plan.why = InterchangeUndersized(false, record.Height, least);
      else
        plan.why = OutsideTheDrawing();
      continue;
    }
    std::vector<bool> holds(static_cast<std::size_t>(n), false);
    for (const int i : held)
      claimed[std::size_t(i)] = holds[std::size_t(i)] = true;
    // Each axis without a place of its own takes the span of what it holds,
    // within the drawing area: across the lanes with the head before it;
    // along them up to what stands before and after it, and past no other
    // pool's or lane's start, so that the lane arrangement that follows
    // gives it what it holds and nothing else.
    const auto inArea = [](long long from, long long to) {
      return Span{std::max<long long>(from, TfrmModel::kCanvasMarginLow + 1),
                  std::min<long long>(to, TfrmModel::kCanvasMarginHigh)};
    };
    std::array<Span, 2> band{Span{plan.x, (long long)plan.x + plan.width + (item.vertical ? 0 : hd / 2)},
                             Span{plan.y, (long long)plan.y + plan.height}};
    const std::size_t along = item.vertical ? 0 : 1;
    for (std::size_t a = 0; a < 2; ++a) {
      if (item.placed[a])
        continue;
      const Span &e = extent[a];
      if (a != along) {
        band[a] = inArea(e.from - kSwimlaneMarginAcross - hd, e.to + kSwimlaneMarginAcross);
        continue;
      }
      long long from = e.from - kSwimlaneMarginAlong, to = e.to + kSwimlaneMarginAlong;
      for (int i = 0; i < n; ++i) {
        if (!nodes[std::size_t(i)] || holds[std::size_t(i)])
          continue;
        const QRect &r = *nodes[std::size_t(i)];
        const long long rFrom = a == 0 ? r.left() : r.top();
        const long long rTo = rFrom + (a == 0 ? r.width() : r.height());
        if (rTo <= e.from)
          from = std::max(from, rTo);
        else if (rFrom >= e.to)
          to = std::min(to, rFrom);
      }
      for (const auto &m : made) {
        if (m[a].from <= e.from)
          from = std::max(from, m[a].from + 1);
        else if (m[a].from >= e.to)
          to = std::min(to, m[a].from);
      }
      band[a] = inArea(std::min(from, e.from), std::max(to, e.to));
    }
    plan.x = InterchangeSaturated(band[0].from);
    plan.y = InterchangeSaturated(band[1].from);
    plan.width = InterchangeSaturated(band[0].to - band[0].from - (item.vertical ? 0 : hd / 2));
    plan.height = InterchangeSaturated(band[1].to - band[1].from);
    plan.fate = SwimlanePlan::Sized;
    made.push_back({item.placed[0] ? item.region[0] : band[0], item.placed[1] ? item.region[1] : band[1]});
  }
  KeepThinEmptyLanesBefore();
  PlanPoolsOfLanes();
  FindLanesSideBySide();
}

long long kClassImportBuilder::FirstNodeAlong(std::size_t lane) const
{
  long long first = std::numeric_limits<long long>::max();
  const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, int(lane));
  if (!listed)
    return first;
  const xpdl_Object &record = records_.LaneRecords()[lane];
  const bool vertical = record.OccType == 147 || record.OccType == 148;
  for (const int k : *listed) {
    if (k < 0 || k >= records_.NodeCount() || records_.NodeIsUnplaced(k) ||
        (std::size_t(k) < outside_.size() && outside_[std::size_t(k)]))
      continue;
    const xpdl_Object &node = records_.NodeRecords()[std::size_t(k)];
    int x = node.X, y = node.Y, w = node.Width, h = node.Height, cx = 0, cy = 0;
    QRect r;
    if (ScaledNode(node.Kind, node.ObjectType, node.OccType, x, y, w, h, cx, cy, false, &r))
      first = std::min<long long>(first, vertical ? r.left() : r.top());
  }
  return first;
}

void kClassImportBuilder::KeepThinEmptyLanesBefore()
{
  // The window makes an empty lane drawn a few units thin a step long from
  // its start: starting on another lane's first step, or less than a step
  // before it, the arrangement then stacks it after that lane (or the
  // window puts both at one start), over what that lane holds. It ends
  // where that lane starts instead, as the file shows it, before it.
  // Drawn wholly before the drawing area, the window would move it whole
  // onto the lane after it: it takes the area's first step of its own, and
  // a lane starting there starts after it, ending where the file ends it.
  constexpr long long kStep = 16;
  constexpr int kThinnest = 3;
  constexpr long long kAreaStart = TfrmModel::kCanvasMarginLow + 1;
  for (std::size_t i = 0; i < lanePlans_.size(); ++i) {
    SwimlanePlan &thin = lanePlans_[i];
    const xpdl_Object &record = records_.LaneRecords()[i];
    const bool vertical = record.OccType == 147 || record.OccType == 148;
    const int drawn = vertical ? record.Width : record.Height;
    if (thin.fate != SwimlanePlan::Drawn || drawn < 1)
      continue;
    if (const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, int(i)); listed && !listed->empty())
      continue;
    int &from = vertical ? thin.x : thin.y;
    const int length = vertical ? thin.width : thin.height;
    const auto followsAlong = [&](std::size_t k) {
      const SwimlanePlan &other = lanePlans_[k];
      const xpdl_Object &o = records_.LaneRecords()[k];
      return k != i && (other.fate == SwimlanePlan::Drawn || other.fate == SwimlanePlan::Sized) &&
             (o.OccType == 147 || o.OccType == 148) == vertical;
    };
    if ((long long)from + length <= kAreaStart) {
      // Its least band: the area has no room for more before the lanes.
      from = int(kAreaStart);
      (vertical ? thin.width : thin.height) = std::min<int>(length, kStep);
      for (std::size_t k = 0; k < lanePlans_.size(); ++k) {
        if (!followsAlong(k))
          continue;
        SwimlanePlan &other = lanePlans_[k];
        int &start = vertical ? other.x : other.y;
        int &size = vertical ? other.width : other.height;
        // Not past the first element it holds; by a few units at least, as
        // the window places bands.
        constexpr long long kLeastCut = 4;
        const long long cut = std::min(kAreaStart + kStep, FirstNodeAlong(k)) - start;
        if (start >= kAreaStart && cut >= kLeastCut && size - cut > kStep) {
          start = InterchangeSaturated(start + cut);
          size = InterchangeSaturated(size - cut);
        }
      }
      continue;
    }
    if (drawn > kThinnest && length >= kStep)
      continue;
    for (std::size_t k = 0; k < lanePlans_.size(); ++k) {
      if (!followsAlong(k))
        continue;
      const SwimlanePlan &other = lanePlans_[k];
      const long long start = vertical ? other.x : other.y;
      const long long otherLength = vertical ? other.width : other.height;
      // On its first step (drawn a few units thin), or less than a step
      // before it (thinner than a step).
      const bool on = drawn <= kThinnest && from >= start && from < start + kStep;
      const bool before = length < kStep && from < start && from + kStep > start;
      if (otherLength > kStep && (on || before)) {
        from = InterchangeSaturated(std::max<long long>(start - kStep, kAreaStart));
        break;
      }
    }
  }
}

void kClassImportBuilder::FindLanesSideBySide()
{
  // As the file draws them: an empty lane of hardly any length that the
  // window makes 16 long stands beside nothing.
  constexpr long long kLeast = 16;
  for (const bool vertical : {false, true}) {
    std::vector<std::pair<long long, long long>> spans;
    for (const bool pools : {true, false}) {
      const std::vector<SwimlanePlan> &plans = pools ? poolPlans_ : lanePlans_;
      const std::vector<xpdl_Object> &records = pools ? records_.PoolRecords() : records_.LaneRecords();
      for (std::size_t i = 0; i < plans.size() && i < records.size(); ++i) {
        const SwimlanePlan &plan = plans[i];
        if ((plan.fate != SwimlanePlan::Drawn && plan.fate != SwimlanePlan::Sized) || plan.holdsLanes)
          continue;
        // A pool of lanes stands round them.
        if (const std::optional<std::vector<int>> lanes = pools ? LanesOfPool(int(i)) : std::vector<int>{};
            !lanes || !lanes->empty())
          continue;
        const std::uint8_t occ = records[i].OccType;
        if ((occ == 147 || occ == 148) != vertical || occ < 145 || occ > 148)
          continue;
        const long long from = vertical ? plan.x : plan.y;
        const long long length = vertical ? plan.width : plan.height;
        if (length >= kLeast)
          spans.push_back({from, from + length});
      }
    }
    std::sort(spans.begin(), spans.end());
    bool side = false;
    for (std::size_t k = 0; k + 1 < spans.size() && !side; ++k) {
      const auto &[aFrom, aTo] = spans[k];
      const auto &[bFrom, bTo] = spans[k + 1];
      side = 2 * (std::min(aTo, bTo) - bFrom) > std::min(aTo - aFrom, bTo - bFrom);
    }
    LanesSideBySide[vertical ? 1 : 0] = side;
  }
}

// A pool round its lanes has a narrower head than theirs, in whole steps
// of 16 as the model keeps heads.
int kClassImportBuilder::PoolHead() const { return (LaneHead() / 2 + 15) / 16 * 16; }

void kClassImportBuilder::EndRowsBeforePoolsBeside()
{
  // A row reaches half a head past where the file ends it. Where a pool of
  // rows the lanes stand for is drawn close beside, so that the row would
  // reach over the least head of that pool's row, it ends a step before
  // that pool's lanes instead, in whole steps: less than a step short of
  // where the file ends it, so that it still holds the centres of what is
  // drawn in it. Where the pool is drawn touching or over the row's end,
  // a step short is too little: the row then ends before that pool's row
  // even further short, when nothing drawn in it reaches past that.
  constexpr long long kStep = 16;
  const int hd = LaneHead();
  const auto holdsNothingPast = [&](int l, const SwimlanePlan &row, long long reach, long long end) {
    const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, l);
    for (int k = 0; k < records_.NodeCount(); ++k) {
      if (records_.NodeIsUnplaced(k) || (std::size_t(k) < outside_.size() && outside_[std::size_t(k)]))
        continue;
      const xpdl_Object &node = records_.NodeRecords()[std::size_t(k)];
      int x = node.X, y = node.Y, w = node.Width, h = node.Height, cx = 0, cy = 0;
      QRect r;
      if (!ScaledNode(node.Kind, node.ObjectType, node.OccType, x, y, w, h, cx, cy, false, &r))
        continue;
      const QPoint c = r.center();
      // What it holds by the file's word, or else what is drawn in it.
      const bool in = listed ? std::find(listed->begin(), listed->end(), k) != listed->end()
                             : c.x() >= row.x && c.x() < (long long)row.x + row.width + reach && c.y() >= row.y &&
                                   c.y() < (long long)row.y + row.height;
      if (in && (long long)r.left() + r.width() > end)
        return false;
    }
    return true;
  };
  const auto isRow = [&](int l) {
    const std::uint8_t occ = records_.LaneRecords()[std::size_t(l)].OccType;
    const SwimlanePlan &lp = lanePlans_[std::size_t(l)];
    return (occ == 145 || occ == 146) && (lp.fate == SwimlanePlan::Drawn || lp.fate == SwimlanePlan::Sized);
  };
  for (int p = 0; p < records_.PoolCount(); ++p) {
    const xpdl_Object &pool = records_.PoolRecords()[std::size_t(p)];
    if (pool.Visible || poolPlans_[std::size_t(p)].fate != SwimlanePlan::Skipped)
      continue;
    const std::optional<std::vector<int>> lanes = LanesOfPool(p);
    if (!lanes || lanes->empty())
      continue;
    long long left = 0, top = 0, bottom = 0, right = 0;
    int made = 0;
    for (const int l : *lanes) {
      if (!isRow(l))
        continue;
      const SwimlanePlan &lp = lanePlans_[std::size_t(l)];
      left = made == 0 ? lp.x : std::min<long long>(left, lp.x);
      top = made == 0 ? lp.y : std::min<long long>(top, lp.y);
      bottom = std::max<long long>(made == 0 ? 0 : bottom, (long long)lp.y + lp.height);
      right = std::max<long long>(made == 0 ? 0 : right, (long long)lp.x + lp.width);
      ++made;
    }
    if (made == 0 || made != int(lanes->size()))
      continue;
    for (int l = 0; l < records_.LaneCount(); ++l) {
      if (!isRow(l) || std::find(lanes->begin(), lanes->end(), l) != lanes->end())
        continue;
      SwimlanePlan &other = lanePlans_[std::size_t(l)];
      const long long drawnEnd = (long long)other.x + other.width;
      // Our own writer's row holds its head: it ends where written.
      const long long reach = records_.LaneRecords()[std::size_t(l)].HeadInside ? 0 : hd / 2;
      // In whole steps, as the window sizes it.
      const long long length = (left - kStep - other.x) / kStep * kStep;
      if (other.x < left && std::min<long long>((long long)other.y + other.height, bottom) -
                                    std::max<long long>(other.y, top) > kStep &&
          drawnEnd + reach > left - kStep && length - reach >= 1 &&
          (other.x + length > drawnEnd - kStep ||
           (drawnEnd >= left && drawnEnd < right && holdsNothingPast(l, other, reach, other.x + length))))
        other.width = InterchangeSaturated(length - reach);
    }
  }
}

void kClassImportBuilder::PlanPoolsOfLanes()
{
  // A pool its lanes stand for (the readers show no pool of its own) keeps
  // its name as a pool row around the lanes made of it, its head beside
  // theirs, so the lane arrangement fits it round them again.
  const int hd = LaneHead();
  EndRowsBeforePoolsBeside();
  for (int p = 0; p < records_.PoolCount(); ++p) {
    SwimlanePlan &plan = poolPlans_[std::size_t(p)];
    const xpdl_Object &pool = records_.PoolRecords()[std::size_t(p)];
    if (pool.Visible || plan.fate != SwimlanePlan::Skipped)
      continue;
    const std::optional<std::vector<int>> lanes = LanesOfPool(p);
    if (!lanes || lanes->empty())
      continue;
    bool vertical = false;
    long long left = 0, top = 0, right = 0, bottom = 0;
    int made = 0;
    for (const int l : *lanes) {
      const xpdl_Object &lane = records_.LaneRecords()[std::size_t(l)];
      const SwimlanePlan &lp = lanePlans_[std::size_t(l)];
      if (lp.fate != SwimlanePlan::Drawn && lp.fate != SwimlanePlan::Sized)
        continue;
      const bool v = lane.OccType == 147 || lane.OccType == 148;
      const long long r = (long long)lp.x + lp.width + (v ? 0 : hd / 2);
      const long long b = (long long)lp.y + lp.height + (v ? hd / 2 : 0);
      if (made == 0) {
        vertical = v;
        left = lp.x, top = lp.y, right = r, bottom = b;
      } else {
        left = std::min<long long>(left, lp.x), top = std::min<long long>(top, lp.y);
        right = std::max(right, r), bottom = std::max(bottom, b);
      }
      ++made;
    }
    plan.holdsLanes = true;
    plan.vertical = vertical;
    if (made == 0) {
      plan.fate = SwimlanePlan::Named;
      plan.why = QStringLiteral("nenhuma raia sua importada");
      continue;
    }
    // Its head before the lanes' heads, within the drawing area and over
    // no other pool's lanes: narrower, in whole steps, where they stand
    // closer. It is fitted round them once they are made.
    long long room = PoolHead();
    for (int l = 0; l < records_.LaneCount(); ++l) {
      const SwimlanePlan &other = lanePlans_[std::size_t(l)];
      if ((other.fate != SwimlanePlan::Drawn && other.fate != SwimlanePlan::Sized) ||
          std::find(lanes->begin(), lanes->end(), l) != lanes->end())
        continue;
      const xpdl_Object &lane = records_.LaneRecords()[std::size_t(l)];
      const bool v = lane.OccType == 147 || lane.OccType == 148;
      const long long r = (long long)other.x + other.width + (v || lane.HeadInside ? 0 : hd / 2);
      const long long b = (long long)other.y + other.height + (v ? hd / 2 : 0);
      // Before its lanes, beside them over more than a step (a band the
      // window rounds a step into them leaves no room at all).
      constexpr long long kStep = 16;
      if (vertical && std::min(r, right) - std::max<long long>(other.x, left) > kStep && b <= top + kStep &&
          other.y < top)
        room = std::min(room, top - b);
      else if (!vertical && std::min(b, bottom) - std::max<long long>(other.y, top) > kStep && r <= left + kStep &&
               other.x < left)
        room = std::min(room, left - r);
    }
    plan.head = room >= PoolHead() ? PoolHead() : int(std::max<long long>(16, room / 16 * 16));
    if (vertical)
      top = std::max<long long>(top - plan.head, TfrmModel::kCanvasMarginLow + 1);
    else
      left = std::max<long long>(left - plan.head, TfrmModel::kCanvasMarginLow + 1);
    plan.x = InterchangeSaturated(left);
    plan.y = InterchangeSaturated(top);
    plan.width = InterchangeSaturated(right - left - (vertical ? 0 : hd / 2));
    plan.height = InterchangeSaturated(bottom - top - (vertical ? hd / 2 : 0));
    plan.fate = SwimlanePlan::Sized;
  }
}

bool kClassImportBuilder::FImportPools()
{
  PlanSwimlanes();
  poolObjects_.assign(std::size_t(records_.PoolCount()), nullptr);
  laneObjects_.assign(std::size_t(records_.LaneCount()), nullptr);
  for (int i = 0; i < records_.PoolCount() && !failed_; ++i)
    ImportPoolOrLane(true, i);
  return !failed_;
}

bool kClassImportBuilder::FImportLanes()
{
  for (int i = 0; i < records_.LaneCount() && !failed_; ++i)
    ImportPoolOrLane(false, i);
  FitPoolsOfLanes();
  return !failed_;
}

bool kClassImportBuilder::FImportObjects()
{
  placedNames_.assign(std::size_t(records_.NodeCount()), QString());
  runDefinition_.assign(std::size_t(records_.NodeCount()), -1);
  for (int i = 0; i < records_.NodeCount() && !failed_; ++i) {
    Step();
    QString id, name, description;
    int x = 0, y = 0, w = 0, h = 0, fill = 0;
    std::uint8_t type = 0, occ = 0, kind = 0, subtype = 0;
    if (!records_.GetNode(i, id, name, description, x, y, w, h, fill, type, occ, kind, subtype))
      continue;
    const std::int32_t color = RuleColors ? MethodologyInUse->GetObjectTypeColor(type) : FConvertColor(fill);
    int cx = 0, cy = 0;
    ScaledNode(kind, type, occ, x, y, w, h, cx, cy);
    if (std::size_t(i) < outside_.size() && outside_[std::size_t(i)]) {
      const xpdl_Object &node = records_.NodeRecords()[std::size_t(i)];
      const bool refused = std::size_t(i) < refused_.size() && refused_[std::size_t(i)];
      LeaveNodeOut(id, node.Name, ShownKind(node),
                   !node.Fault.isEmpty() ? node.Fault : refused ? NotAllowedHere() : OutsideTheDrawing());
      continue;
    }
    bool fresh = false, cut = false;
    name = PlacedName(i, &cut);
    // A name shown outside its shape is stored exactly as read, whatever the
    // window makes of it, in the new object's own row.
    const bool readName = BpmnRules && kClassMethodology::IsOutsideCaptionType(occ == 0 ? type : occ) &&
                          !name.isEmpty();
    if (readName)
      ModelWindow->StoreNextObjectName(name);
    comTObj *o = PlaceRecord(type, occ, subtype, cx, cy, name, description, w, h, 0, color, fresh);
    if (readName)
      ModelWindow->StoreNextObjectName(QString());
    if (!o) {
      if (!failed_)
        LeaveNodeOut(id, records_.NodeRecords()[std::size_t(i)].Name,
                     ShownKind(records_.NodeRecords()[std::size_t(i)]), NotAllowedHere());
      continue;
    }
    if (cut)
      ++NamesCut;
    if (fresh && type == 80)
      o->cFlagResizeObjText = true;
    if (fresh && readName)
      o->cName = name;
    if (fresh)
      RememberReusable(*o);
    if (records_.NodeIsUnplaced(i)) {
      unplaced_.push_back({id, o, i});
      apart_.insert(o);
    } else if (type == 80) {
      TextOccIds << o->cObjectOccID;
    }
    if (records_.SetNodeModelIds(i, o->cObjectID, o->cObjectOccID)) {
      placedNames_[std::size_t(i)] = name;
      runDefinition_[std::size_t(i)] = fresh || madeDefinitions_.contains(o->cObjectID);
    }
  }
  return !failed_;
}

QRect kClassImportBuilder::ModelPlace(comTObj &o) const
{
  const QPoint m = ModelWindow->ObjectModelPosition(o);
  const QPoint far = ModelWindow->ClientToModel(o.Left + o.Width, o.Top + o.Height);
  return QRect(m.x(), m.y(), far.x() - m.x(), far.y() - m.y());
}

std::vector<comTObj *> kClassImportBuilder::UnplacedInFlowOrder() const
{
  const int n = int(unplaced_.size());
  QHash<QString, int> at;
  for (int i = n - 1; i >= 0; --i)
    at.insert(unplaced_[std::size_t(i)].nodeId, i);
  std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
  std::vector<int> incoming(std::size_t(n), 0);
  for (const xpdl_Connector &c : records_.ConnectorRecords()) {
    const int from = at.value(c.SourceId, -1), to = at.value(c.TargetId, -1);
    if (from >= 0 && to >= 0 && from != to) {
      next[std::size_t(from)].push_back(to);
      ++incoming[std::size_t(to)];
    }
  }
  // Depth first along the flows from each element no flow leads to (then
  // from those left, in a cycle), in the nodes' order, so that a process
  // reads from left to right.
  std::vector<bool> done(std::size_t(n), false);
  std::vector<comTObj *> order;
  order.reserve(std::size_t(n));
  std::vector<int> stack;
  const auto walkFrom = [&](int first) {
    stack.push_back(first);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      if (done[std::size_t(i)])
        continue;
      done[std::size_t(i)] = true;
      order.push_back(unplaced_[std::size_t(i)].object);
      const std::vector<int> &after = next[std::size_t(i)];
      for (auto it = after.rbegin(); it != after.rend(); ++it)
        if (!done[std::size_t(*it)])
          stack.push_back(*it);
    }
  };
  for (int i = 0; i < n; ++i)
    if (incoming[std::size_t(i)] == 0)
      walkFrom(i);
  for (int i = 0; i < n; ++i)
    walkFrom(i);
  return order;
}

QRect kClassImportBuilder::DrawnPlace(comTObj &o) const
{
  // A lane's element is its head; its band is its meta size.
  const QRect r = ModelPlace(o);
  if (o.cMetaLane <= 0)
    return r;
  return r | QRect(r.topLeft(), QSize(o.cMetaWidth, o.cMetaHeight));
}

void kClassImportBuilder::PlaceUnplaced()
{
  Unplaced = 0;
  UnplacedBeside = 0;
  UnplacedAmong = 0;
  if (unplaced_.empty())
    return;
  // What the file draws: the lanes' bands and the placed nodes made so far.
  QRect drawing;
  for (comTObj *o : createdObjects_)
    if (!apart_.contains(o))
      drawing |= DrawnPlace(*o);
  DrawingAbove = !drawing.isNull();
  // A free text takes the size its text gives it now, not at its first
  // drawing, so that its neighbour starts after it.
  int widest = 0;
  for (const Apart &a : unplaced_) {
    if (a.object->cFlagResizeObjText)
      a.object->FFitTextFrame();
    widest = std::max(widest, ModelPlace(*a.object).width());
  }
  // A lane the file draws bars no room to the elements it lists: they go
  // into the free room of its own band first, where the lane keeps them.
  std::vector<comTObj *> inFlowOrder = UnplacedInFlowOrder();
  if (std::any_of(laneObjects_.begin(), laneObjects_.end(), [](const comTObj *l) { return l != nullptr; })) {
    const QSet<const comTObj *> all(inFlowOrder.begin(), inFlowOrder.end());
    std::vector<comTObj *> rest = PlaceInOwnLanes(inFlowOrder, false, all);
    // Where it has no room left, it grows to take them.
    const std::size_t before = rest.size();
    if (!rest.empty())
      rest = GrowOwnLanes(rest);
    const QSet<const comTObj *> left(rest.begin(), rest.end());
    std::erase_if(inFlowOrder, [&](const comTObj *o) { return !left.contains(o); });
    if (rest.size() != before) {
      // The drawing grew with the lanes.
      drawing = QRect();
      for (comTObj *o : createdObjects_)
        if (!apart_.contains(o))
          drawing |= DrawnPlace(*o);
    }
  }
  // Rows below the drawing; where the next row would pass the foot of the
  // model window's drawing area, a band of rows starts at the drawing's top
  // to the right of everything placed, as the workbook import's models
  // fill. What has no room left there is left out.
  constexpr int kLast = TfrmModel::kCanvasMarginHigh;
  const int columns = int(std::ceil(std::sqrt(double(unplaced_.size()))));
  const int x0 = DrawingAbove ? drawing.x() : kApartCorner;
  const int top = DrawingAbove ? drawing.y() : kApartCorner;
  const int rowWidth = std::max({kApartRowWidth, drawing.width(), columns * (widest + kApartGap)});
  int left = x0, x = x0, y = DrawingAbove ? drawing.y() + drawing.height() + kApartGap : kApartCorner, rowHeight = 0;
  int right = DrawingAbove ? drawing.x() + drawing.width() : x0 - kApartBandGap;
  std::vector<comTObj *> elsewhere;
  for (comTObj *o : inFlowOrder) {
    const QSize size = ModelPlace(*o).size();
    int nx = x, ny = y, nleft = left, nrowHeight = rowHeight;
    if (nx > nleft && (nx + size.width() > nleft + rowWidth || nx + size.width() > kLast)) {
      nx = nleft;
      ny += rowHeight + kApartGap;
      nrowHeight = 0;
    }
    if ((long long)ny + size.height() > kLast) {
      nleft = right + kApartBandGap;
      nx = nleft;
      ny = top;
      nrowHeight = 0;
    }
    if ((long long)nx + size.width() > kLast || (long long)ny + size.height() > kLast) {
      elsewhere.push_back(o);
      continue;
    }
    ModelWindow->SetObjectModelPosition(*o, QPoint(nx, ny));
    o->cPositionChanged = true;
    ++Unplaced;
    UnplacedBeside += DrawingAbove && ny < drawing.y() + drawing.height() ? 1 : 0;
    left = nleft;
    x = nx + size.width() + kApartGap;
    y = ny;
    rowHeight = std::max(nrowHeight, size.height());
    right = std::max(right, nx + size.width());
  }
  if (elsewhere.empty())
    return;
  // What has no room there goes wherever the area is free: among and
  // around what the file draws and what was laid out so far.
  const QSet<const comTObj *> waiting(elsewhere.begin(), elsewhere.end());
  std::vector<QRect> taken;
  taken.reserve(createdObjects_.size());
  bool lanes = false;
  for (comTObj *o : createdObjects_) {
    if (waiting.contains(o))
      continue;
    taken.push_back(apart_.contains(o) ? ModelPlace(*o) : DrawnPlace(*o));
    lanes = lanes || o->cMetaLane > 0;
  }
  // The lane arrangement that follows stretches the pools and lanes over
  // what they hold, beyond the bands the file gives them: among them
  // nothing is free.
  if (lanes)
    taken.push_back(drawing);
  std::vector<comTObj *> noRoom;
  const auto placeIn = [&](const std::vector<QRect> &barred, const std::vector<comTObj *> &objects) {
    FreeRoom room(kApartCorner, kLast, kApartGap, barred);
    noRoom.clear();
    for (comTObj *o : objects) {
      QPoint at;
      if (!room.Take(ModelPlace(*o).size(), at)) {
        noRoom.push_back(o);
        continue;
      }
      ModelWindow->SetObjectModelPosition(*o, at);
      o->cPositionChanged = true;
      ++Unplaced;
      ++UnplacedAmong;
    }
  };
  placeIn(taken, elsewhere);
  if (lanes && !noRoom.empty()) {
    // A band the import sized round what its process draws, where the file
    // draws none, bars no room to the elements of that process: they go
    // among what the file draws, as where it has no lanes.
    QHash<const comTObj *, QString> sized;
    for (const bool pools : {true, false}) {
      const std::vector<comTObj *> &made = pools ? poolObjects_ : laneObjects_;
      const std::vector<SwimlanePlan> &plans = pools ? poolPlans_ : lanePlans_;
      const std::vector<xpdl_Object> &records = pools ? records_.PoolRecords() : records_.LaneRecords();
      for (std::size_t i = 0; i < made.size() && i < plans.size() && i < records.size(); ++i)
        if (made[i] && plans[i].fate == SwimlanePlan::Sized)
          sized.insert(made[i], pools ? records[i].Process : records[i].ParentPool);
    }
    QHash<const comTObj *, QString> processOf;
    for (const Apart &a : unplaced_)
      processOf.insert(a.object, records_.NodeRecords()[std::size_t(a.node)].Process);
    std::vector<comTObj *> left = noRoom, out;
    while (!left.empty()) {
      const QString process = processOf.value(left.front());
      std::vector<comTObj *> group, rest;
      for (comTObj *o : left)
        (processOf.value(o) == process ? group : rest).push_back(o);
      // Only a process owning such a band finds more room than before.
      const bool owns = !process.isEmpty() &&
                        std::any_of(sized.cbegin(), sized.cend(), [&](const QString &p) { return p == process; });
      if (!owns) {
        out.insert(out.end(), group.begin(), group.end());
        left = std::move(rest);
        continue;
      }
      const QSet<const comTObj *> waitingStill(left.begin(), left.end());
      std::vector<QRect> barred;
      barred.reserve(createdObjects_.size());
      for (comTObj *o : createdObjects_) {
        if (waitingStill.contains(o))
          continue;
        if (const auto band = sized.constFind(o); band != sized.cend() && *band == process)
          continue;
        barred.push_back(apart_.contains(o) ? ModelPlace(*o) : DrawnPlace(*o));
      }
      placeIn(barred, group);
      out.insert(out.end(), noRoom.begin(), noRoom.end());
      left = std::move(rest);
    }
    noRoom = std::move(out);
  }
  // A lane the file draws bars no room to the elements of its process that
  // no lane lists.
  if (lanes && !noRoom.empty())
    noRoom = PlaceInOwnLanes(noRoom, true, QSet<const comTObj *>(noRoom.begin(), noRoom.end()));
  TakeOutApart(noRoom);
}

std::vector<comTObj *> kClassImportBuilder::PlaceInOwnLanes(const std::vector<comTObj *> &objects, bool unlisted,
                                                           const QSet<const comTObj *> &waiting)
{
  // Each element's lanes: the drawn lane listing it, else (unlisted) the
  // drawn lanes of its process when no lane lists it.
  QHash<int, int> listedIn;
  QSet<int> listedAnywhere;
  for (int j = 0; j < int(lanePlans_.size()); ++j)
    if (const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, j))
      for (const int node : *listed) {
        listedAnywhere.insert(node);
        if (j < int(laneObjects_.size()) && laneObjects_[std::size_t(j)] &&
            lanePlans_[std::size_t(j)].fate == SwimlanePlan::Drawn && !listedIn.contains(node))
          listedIn.insert(node, j);
      }
  const std::vector<xpdl_Object> &laneRecords = records_.LaneRecords();
  QHash<const comTObj *, std::vector<int>> lanesOf;
  for (const Apart &a : unplaced_) {
    if (const auto it = listedIn.constFind(a.node); it != listedIn.cend()) {
      lanesOf.insert(a.object, {*it});
      continue;
    }
    const QString &process = records_.NodeRecords()[std::size_t(a.node)].Process;
    if (!unlisted || listedAnywhere.contains(a.node) || process.isEmpty())
      continue;
    std::vector<int> own;
    for (int j = 0; j < int(laneObjects_.size()) && j < int(lanePlans_.size()) && j < int(laneRecords.size()); ++j)
      if (laneObjects_[std::size_t(j)] && lanePlans_[std::size_t(j)].fate == SwimlanePlan::Drawn &&
          laneRecords[std::size_t(j)].ParentPool == process)
        own.push_back(j);
    if (!own.empty())
      lanesOf.insert(a.object, std::move(own));
  }
  std::vector<comTObj *> left, out;
  for (comTObj *o : objects)
    (lanesOf.contains(o) ? left : out).push_back(o);
  // Those not placed yet bar nothing.
  QSet<const comTObj *> waitingStill = waiting;
  constexpr int kLast = TfrmModel::kCanvasMarginHigh;
  for (int lane = 0; lane < int(laneObjects_.size()) && !left.empty(); ++lane) {
    std::vector<comTObj *> group, rest;
    for (comTObj *o : left) {
      const std::vector<int> &own = lanesOf[o];
      (std::find(own.begin(), own.end(), lane) != own.end() ? group : rest).push_back(o);
    }
    if (group.empty())
      continue;
    // Clear of its head and of what lies in its band, the lane staying.
    comTObj *own = laneObjects_[std::size_t(lane)];
    const QRect band = DrawnPlace(*own);
    std::vector<QRect> barred;
    barred.reserve(createdObjects_.size() + 5);
    for (comTObj *o : createdObjects_) {
      if (waitingStill.contains(o) || o == own)
        continue;
      const QRect r = apart_.contains(o) ? ModelPlace(*o) : DrawnPlace(*o);
      // What holds the lane, its pool or a lane round it, bars nothing here.
      if (o->cMetaLane > 0 && r.contains(band))
        continue;
      barred.push_back(r);
    }
    barred.push_back(ModelPlace(*own));
    constexpr int kFar = 2 * kLast;
    barred.push_back(QRect(QPoint(-kFar, -kFar), QPoint(kFar, band.top() - 1)));
    barred.push_back(QRect(QPoint(-kFar, band.bottom() + 1), QPoint(kFar, kFar)));
    barred.push_back(QRect(QPoint(-kFar, -kFar), QPoint(band.left() - 1, kFar)));
    barred.push_back(QRect(QPoint(band.right() + 1, -kFar), QPoint(kFar, kFar)));
    FreeRoom room(kApartCorner, kLast, kApartGap, barred);
    for (comTObj *o : group) {
      QPoint at;
      if (!room.Take(ModelPlace(*o).size(), at)) {
        rest.push_back(o);
        continue;
      }
      ModelWindow->SetObjectModelPosition(*o, at);
      o->cPositionChanged = true;
      ++Unplaced;
      ++UnplacedAmong;
      waitingStill.remove(o);
      // In the lane's band it belongs to the lane: the lane arrangement
      // keeps it in it.
      inLanes_.insert(o);
    }
    left = std::move(rest);
  }
  out.insert(out.end(), left.begin(), left.end());
  return out;
}

std::vector<comTObj *> kClassImportBuilder::GrowOwnLanes(const std::vector<comTObj *> &objects)
{
  // The drawn lane listing each, as PlaceInOwnLanes finds it.
  QHash<int, int> listedIn;
  for (int j = 0; j < int(lanePlans_.size()); ++j)
    if (j < int(laneObjects_.size()) && laneObjects_[std::size_t(j)] &&
        lanePlans_[std::size_t(j)].fate == SwimlanePlan::Drawn)
      if (const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, j))
        for (const int node : *listed)
          if (!listedIn.contains(node))
            listedIn.insert(node, j);
  QHash<const comTObj *, int> nodeOf;
  for (const Apart &a : unplaced_)
    nodeOf.insert(a.object, a.node);
  std::map<int, std::vector<comTObj *>> byLane;
  for (comTObj *o : objects)
    if (const auto it = listedIn.constFind(nodeOf.value(o, -1)); it != listedIn.cend())
      byLane[*it].push_back(o);
  if (byLane.empty())
    return objects;
  QSet<const comTObj *> waiting(objects.begin(), objects.end());
  const std::vector<xpdl_Object> &laneRecords = records_.LaneRecords();
  for (auto &[lane, group] : byLane) {
    comTObj &own = *laneObjects_[std::size_t(lane)];
    const std::uint8_t occ = std::size_t(lane) < laneRecords.size() ? laneRecords[std::size_t(lane)].OccType : 0;
    const bool columns = occ == 147 || occ == 148;
    const auto across = [columns](const QSize &s) { return columns ? s.height() : s.width(); };
    const auto along = [columns](const QSize &s) { return columns ? s.width() : s.height(); };
    // A few rounds at most: each takes what the rows it added hold.
    for (int round = 0; round < 4 && !group.empty(); ++round) {
      // Rows across the band beside its head, clear of its edges, each row
      // as deep as the deepest element and as many in it as the widest
      // leaves room for.
      int widest = 0, deepest = 0;
      for (comTObj *o : group) {
        const QSize s = ModelPlace(*o).size();
        widest = std::max(widest, across(s));
        deepest = std::max(deepest, along(s));
      }
      const auto roomAcross = [&] {
        return (long long)across(DrawnPlace(own).size()) - across(ModelPlace(own).size()) - 2LL * kApartGap;
      };
      const long long count = static_cast<long long>(group.size());
      const long long cellAcross = widest + kApartGap, cellAlong = deepest + kApartGap;
      long long room = roomAcross();
      long long perRow = room < widest ? 0 : (room + kApartGap) / cellAcross;
      // Where the rows would reach past the drawing area along, the band
      // first widens to rows about as long as the rows are deep together,
      // so that thousands fit.
      long long reach = 0;
      for (comTObj *o : createdObjects_)
        if (!waiting.contains(o)) {
          const QRect r = o->cMetaLane > 0 ? DrawnPlace(*o) : ModelPlace(*o);
          reach = std::max<long long>(reach, columns ? r.right() + 1 : r.bottom() + 1);
        }
      const long long rowsRoom = (TfrmModel::kCanvasMarginHigh - reach - kApartGap) / cellAlong;
      if (perRow == 0 || (count + perRow - 1) / perRow > rowsRoom) {
        long long wanted = (long long)std::ceil(std::sqrt(double(count) * double(cellAlong) / double(cellAcross)));
        if (rowsRoom > 0)
          wanted = std::max(wanted, (count + rowsRoom - 1) / rowsRoom);
        wanted = std::max(wanted, std::max<long long>(perRow, 1));
        const long long wider = (wanted * cellAcross - kApartGap - room + 15) / 16 * 16;
        if (wider > 0 && wider <= TfrmModel::kCanvasMarginHigh && GrowLane(own, !columns, int(wider), waiting)) {
          room = roomAcross();
          perRow = room < widest ? 0 : (room + kApartGap) / cellAcross;
        }
      }
      if (perRow == 0)
        break;
      const long long rows = (count + perRow - 1) / perRow;
      const long long extra = (rows * cellAlong + kApartGap + 15) / 16 * 16;
      if (extra > TfrmModel::kCanvasMarginHigh || !GrowLane(own, columns, int(extra), waiting))
        break;
      std::vector<comTObj *> left = PlaceInOwnLanes(group, false, waiting);
      const QSet<const comTObj *> still(left.begin(), left.end());
      for (comTObj *o : group)
        if (!still.contains(o))
          waiting.remove(o);
      if (left.size() == group.size())
        break;
      group = std::move(left);
    }
  }
  std::vector<comTObj *> out;
  for (comTObj *o : objects)
    if (waiting.contains(o))
      out.push_back(o);
  return out;
}

bool kClassImportBuilder::GrowLane(comTObj &lane, bool columns, int extra, const QSet<const comTObj *> &waiting)
{
  const QRect band = DrawnPlace(lane);
  const auto from = [columns](const QRect &r) { return columns ? r.left() : r.top(); };
  const auto length = [columns](const QRect &r) { return columns ? r.width() : r.height(); };
  const long long start = from(band), end = start + length(band);
  const auto acrossMeets = [&](const QRect &r) {
    return columns ? r.top() <= band.bottom() && r.bottom() >= band.top()
                   : r.left() <= band.right() && r.right() >= band.left();
  };
  enum class Way { Move, Stretch };
  std::vector<std::pair<comTObj *, Way>> changes;
  for (comTObj *o : createdObjects_) {
    if (waiting.contains(o))
      continue;
    const bool isBand = o->cMetaLane > 0;
    const QRect r = isBand ? DrawnPlace(*o) : ModelPlace(*o);
    const long long at = from(r);
    Way way;
    if (!isBand) {
      // An element goes with the band its centre lies in.
      if ((columns ? r.center().x() : r.center().y()) < end)
        continue;
      way = Way::Move;
    } else if (o == &lane || r.contains(band)) {
      way = Way::Stretch;
    } else if (at + length(r) <= end) {
      continue;
    } else if (at >= end || (at > start && acrossMeets(r))) {
      way = Way::Move;
    } else {
      return false;
    }
    if (!(way == Way::Move ? InsideAlong(at + extra, length(r)) : InsideAlong(at, (long long)length(r) + extra)))
      return false;
    changes.push_back({o, way});
  }
  const QPoint by = columns ? QPoint(extra, 0) : QPoint(0, extra);
  for (const auto &[o, way] : changes) {
    const QPoint corner = ModelWindow->ObjectModelPosition(*o);
    if (way == Way::Move) {
      ModelWindow->SetObjectModelPosition(*o, corner + by);
    } else {
      o->cResize(o->cMetaWidth + by.x(), o->cMetaHeight + by.y(), o->cMetaLane);
      ModelWindow->SetObjectModelPosition(*o, corner);
    }
    o->cPositionChanged = true;
  }
  return true;
}

void kClassImportBuilder::TakeOutApart(const std::vector<comTObj *> &objects)
{
  if (objects.empty() || failed_)
    return;
  // Their rows go again: each occurrence, then each definition the run made
  // that no element it keeps shows. One pass over the run's lists for all
  // of them, however many they are.
  kAdoQuery q(ModelWindow->Connection());
  const QSet<const comTObj *> out(objects.begin(), objects.end());
  std::vector<comTObj *> taken;
  taken.reserve(objects.size());
  std::vector<int> nodes;
  QStringList definitions;
  QSet<QString> listed;
  for (const Apart &a : unplaced_) {
    if (!out.contains(a.object))
      continue;
    comTObj *o = a.object;
    if (SqlDeleteRows(q, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectOccID = ?"), {o->cObjectOccID}}) != 1) {
      Fail(QStringLiteral("Elemento não pôde ser retirado do modelo: ") + o->cObjectOccID);
      return;
    }
    nodes.push_back(a.node);
    taken.push_back(o);
    if (madeDefinitions_.contains(o->cObjectID) && !listed.contains(o->cObjectID)) {
      listed.insert(o->cObjectID);
      definitions << o->cObjectID;
    }
  }
  const QSet<const comTObj *> gone(taken.begin(), taken.end());
  std::erase_if(unplaced_, [&](const Apart &a) { return gone.contains(a.object); });
  std::erase_if(createdObjects_, [&](const comTObj *o) { return gone.contains(o); });
  for (const comTObj *o : taken)
    apart_.remove(o);
  ModelWindow->RemoveObjectControls(taken);
  QSet<QString> kept;
  for (const comTObj *o : createdObjects_)
    kept.insert(o->cObjectID);
  for (const QString &id : definitions) {
    if (kept.contains(id))
      continue;
    if (SqlDeleteRows(q, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {id}}) != 1) {
      Fail(QStringLiteral("Objeto não pôde ser retirado do modelo: ") + id);
      return;
    }
  }
  // Named in the nodes' order.
  std::sort(nodes.begin(), nodes.end());
  for (const int i : nodes) {
    const xpdl_Object &node = records_.NodeRecords()[std::size_t(i)];
    LeaveNodeOut(node.Id, node.Name, ShownKind(node), NoRoomLeft());
  }
}

bool kClassImportBuilder::FitsTheDrawingArea(int width, int height)
{
  // Wherever it is put: the area starts where the window moves what lies
  // before it.
  const auto fits = [](long long size) {
    return size <= TfrmModel::kCanvasMarginHigh && TfrmModel::kCanvasMarginLow + 1 + size <= TfrmModel::kCanvasMarginHigh;
  };
  return fits(width) && fits(height);
}

bool kClassImportBuilder::InsideAlong(long long from, long long size)
{
  // One bound for every database and the window: the model window draws
  // up to kCanvasMarginHigh (31,965) and moves what lies past it back in,
  // and MariaDB's SMALLINT columns hold up to 32,767 (SQLite any). Before
  // the area's start the window moves an element in, as it always did,
  // but no farther than the area is wide.
  constexpr long long high = TfrmModel::kCanvasMarginHigh;
  return from >= -high && size <= high && std::max<long long>(from, TfrmModel::kCanvasMarginLow + 1) + size <= high;
}

bool kClassImportBuilder::InsideDrawingArea(int left, int top, int width, int height)
{
  return InsideAlong(left, width) && InsideAlong(top, height);
}

void kClassImportBuilder::LeaveNodeOut(const QString &id, const QString &name, std::uint8_t kind, const QString &why)
{
  NameLeftOut(NodesLeftOut, nodesShort_, [&](int longest) -> QString {
    return NodeWord(kind) + u' ' + NamedInBox(name, id, longest) + QStringLiteral(": ") + why;
  });
  if (!id.isEmpty() && !leftOutNames_.contains(id))
    leftOutNames_.insert(id, name);
}

comTObj *kClassImportBuilder::MadeFor(const QString &id) const
{
  QString objectId, occId;
  if (id.isEmpty() || !records_.FindNodeModelIds(id, objectId, occId) || occId.isEmpty())
    return nullptr;
  return ModelWindow->FindObjectByOccId(occId);
}

QString kClassImportBuilder::EndName(const QString &id, int longest)
{
  if (nodeNames_.isEmpty())
    for (const xpdl_Object &n : records_.NodeRecords())
      if (!nodeNames_.contains(n.Id))
        nodeNames_.insert(n.Id, n.Name);
  if (const auto node = nodeNames_.constFind(id); node != nodeNames_.cend())
    return NamedInBox(*node, id, longest);
  if (const auto left = leftOutNames_.constFind(id); left != leftOutNames_.cend())
    return NamedInBox(*left, id, longest);
  QString word, name;
  SwimlaneOf(id, word, name);
  return NamedInBox(name, id, longest);
}

void kClassImportBuilder::NameLeftOut(QStringList &lines, ShortFirst &first, const std::function<QString(int)> &line)
{
  lines << line(kNameInBox);
  if (lines.size() > 1)
    return;
  // The first line again with its names shortened until it takes one line
  // of the box, or as short as they go.
  first.whole = lines.constFirst();
  for (int longest = kNameInBox * 3 / 4;; longest = std::max(kShortestNameInBox, longest * 3 / 4)) {
    first.shortened = line(longest);
    if (kClassSysMessage::WrappedLineCount({first.shortened}) <= 1 || longest == kShortestNameInBox)
      return;
  }
}

bool kClassImportBuilder::SwimlaneOf(const QString &id, QString &word, QString &name) const
{
  if (const auto kept = records_.Swimlanes.constFind(id); kept != records_.Swimlanes.cend()) {
    word = kept->Element;
    name = kept->Name;
    return true;
  }
  // Readers that keep no such list keep their pools and lanes as records.
  for (const bool pools : {true, false})
    for (const xpdl_Object &o : pools ? records_.PoolRecords() : records_.LaneRecords())
      if (o.Id == id) {
        word = pools ? QStringLiteral("pool") : QStringLiteral("raia");
        name = o.Name;
        return true;
      }
  return false;
}

QString kClassImportBuilder::EndFault(const xpdl_Connector &record, const QString &endId, bool source) const
{
  if (endId.isEmpty())
    return source ? QStringLiteral("sem origem no arquivo") : QStringLiteral("sem destino no arquivo");
  if (records_.HasNode(endId) || leftOutNames_.contains(endId))
    return {};
  if (endId == record.Id)
    return source ? QStringLiteral("a origem é o próprio conector") : QStringLiteral("o destino é o próprio conector");
  if (QString word, name; SwimlaneOf(endId, word, name))
    return word == QLatin1String("raia") ? QStringLiteral("uma ponta numa raia") : QStringLiteral("uma ponta num pool");
  return QStringLiteral("uma ponta em nenhum elemento do arquivo");
}

void kClassImportBuilder::NoteConnectorLeftOut(const xpdl_Connector &record, const QString &name,
                                               const QString &sourceId, const QString &targetId, const QString &why)
{
  if (currentConnector_ >= 0 && std::size_t(currentConnector_) < connectorNamed_.size())
    connectorNamed_[std::size_t(currentConnector_)] = true;
  const auto leftOut = [&](const QString &id) { return leftOutNames_.contains(id) && !MadeFor(id); };
  const bool atLeftOut = leftOut(sourceId) || leftOut(targetId);
  // Named by its own name, else by its ends when both are elements of the
  // file, else by its id.
  const bool endsNamed = EndFault(record, sourceId, true).isEmpty() && EndFault(record, targetId, false).isEmpty();
  const auto named = [&](int longest) -> QString {
    return !name.trimmed().isEmpty() ? NamedInBox(name, QString(), longest)
           : endsNamed || atLeftOut
               ? QStringLiteral("de ") + EndName(sourceId, longest) + QStringLiteral(" a ") + EndName(targetId, longest)
               : NamedInBox(QString(), record.Id, longest);
  };
  if (atLeftOut) {
    NameLeftOut(ConnectorsLeftOut, connectorsShort_, named);
    return;
  }
  const QString word = record.Element.isEmpty() ? QStringLiteral("conector") : record.Element;
  const QString reason = why.isEmpty() ? QStringLiteral("uma ponta num elemento não importado") : why;
  NameLeftOut(OtherConnectorsLeftOut, othersShort_,
              [&](int longest) -> QString { return word + u' ' + named(longest) + QStringLiteral(": ") + reason; });
}

QStringList kClassImportBuilder::LeftOutLines(const QStringList &others) const
{
  const auto more = [](const char *one, const char *many) {
    return [one, many](qsizetype k) {
      return k == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(k);
    };
  };
  const qsizetype nodes = NodesLeftOut.size(), connectors = ConnectorsLeftOut.size(),
                  otherConnectors = OtherConnectorsLeftOut.size();
  struct Section {
    QString head;
    const QStringList *items;
    const ShortFirst *first;  // its first item shortened
    std::function<QString(qsizetype)> more;
  };
  std::vector<Section> sections;
  if (nodes > 0)
    sections.push_back({nodes == 1 ? QStringLiteral("1 elemento do arquivo não importado:")
                                   : QStringLiteral("%1 elementos do arquivo não importados:").arg(nodes),
                        &NodesLeftOut, &nodesShort_,
                        more("e mais 1 elemento (em \"Mostrar detalhes\").",
                             "e mais %1 elementos (em \"Mostrar detalhes\").")});
  if (connectors > 0)
    sections.push_back({connectors == 1
                            ? QStringLiteral("1 conector com uma ponta neles não importado:")
                            : QStringLiteral("%1 conectores com uma ponta neles não importados:").arg(connectors),
                        &ConnectorsLeftOut, &connectorsShort_,
                        more("e mais 1 conector (em \"Mostrar detalhes\").",
                             "e mais %1 conectores (em \"Mostrar detalhes\").")});
  if (otherConnectors > 0)
    sections.push_back({otherConnectors == 1
                            ? QStringLiteral("1 conector do arquivo não importado:")
                            : QStringLiteral("%1 conectores do arquivo não importados:").arg(otherConnectors),
                        &OtherConnectorsLeftOut, &othersShort_,
                        more("e mais 1 conector (em \"Mostrar detalhes\").",
                             "e mais %1 conectores (em \"Mostrar detalhes\").")});
  // How many of each list the box shows, and whether the first is shown
  // shortened; the rest is counted.
  std::vector<qsizetype> shown(sections.size(), 0);
  std::vector<bool> shortened(sections.size(), false);
  const auto assemble = [&] {
    QStringList lines;
    for (std::size_t k = 0; k < sections.size(); ++k) {
      const Section &section = sections[k];
      lines << section.head;
      for (qsizetype i = 0; i < shown[k]; ++i)
        lines << (i == 0 && shortened[k] && section.first->whole == section.items->at(0) ? section.first->shortened
                                                                                         : section.items->at(i));
      if (shown[k] < section.items->size())
        lines << section.more(section.items->size() - shown[k]);
    }
    return lines;
  };
  const auto fits = [&] {
    return kClassSysMessage::WrappedLineCount(others + assemble()) <= kClassSysMessage::MaxSourceLines;
  };
  // The first line of each list, with why (a count alone says nothing):
  // whole where the box has room, else with its names shortened, the last
  // lists' first. Only where even that leaves no room do the connectors'
  // lists go without one, the list whose heading tells why first; the
  // first element is shown whatever room is left.
  for (std::size_t k = 0; k < sections.size(); ++k)
    shown[k] = 1;
  for (std::size_t k = sections.size(); k-- > 0 && !fits();)
    shortened[k] = true;
  for (const QStringList *list : {&ConnectorsLeftOut, &OtherConnectorsLeftOut})
    for (std::size_t k = 0; k < sections.size() && !fits(); ++k)
      if (sections[k].items == list)
        shown[k] = 0;
  // Then as many more of each list, in its order, as the box has room for.
  for (std::size_t k = 0; k < sections.size(); ++k)
    while (shown[k] > 0 && shown[k] < sections[k].items->size()) {
      ++shown[k];
      if (!fits()) {
        --shown[k];
        break;
      }
    }
  return assemble();
}

bool kClassImportBuilder::FImportConnectors()
{
  int created = 0;
  const auto modelType = std::uint8_t(ModelWindow->ModelType);
  connectorOccs_.assign(std::size_t(records_.ConnectorCount()), QString());
  connectorNamed_.assign(std::size_t(records_.ConnectorCount()), false);
  for (int j = 0; j < records_.ConnectorCount() && !failed_; ++j) {
    Step();
    currentConnector_ = j;
    QString id, sourceId, targetId, name;
    std::uint8_t type = 0, sourceDock = 0, targetDock = 0;
    if (!records_.GetConnector(j, id, sourceId, targetId, name, type, sourceDock, targetDock))
      continue;
    // Every connector not written is named at the end, never dropped unseen.
    const xpdl_Connector &record = records_.ConnectorRecords()[std::size_t(j)];
    if (!record.Fault.isEmpty()) {
      NoteConnectorLeftOut(record, name, sourceId, targetId, record.Fault);
      continue;
    }
    comTObj *s = MadeFor(sourceId);
    comTObj *t = MadeFor(targetId);
    if (!s || !t) {
      const QString sourceFault = s ? QString() : EndFault(record, sourceId, true);
      NoteConnectorLeftOut(record, name, sourceId, targetId,
                           !sourceFault.isEmpty() ? sourceFault : t ? QString() : EndFault(record, targetId, false));
      continue;
    }
    // An end at an element laid out apart docks on its side facing the
    // other end: the file's dock was chosen where it had no place.
    if (apart_.contains(s) || apart_.contains(t)) {
      const QRect sr = ModelPlace(*s), tr = ModelPlace(*t);
      if (apart_.contains(s))
        sourceDock = FacingDock(sr, tr);
      if (apart_.contains(t))
        targetDock = FacingDock(tr, sr);
    }
    bool cut = false;
    const QString stored = FitName(name, "dbConnector", cut);
    std::uint8_t chosen = type;
    comTCxn *c = nullptr;
    if (FChooseConnectorType(modelType, s->cObjectType, t->cObjectType, chosen)) {
      c = ModelWindow->CreateConnector(s, DockOf(sourceDock), t, DockOf(targetDock), chosen, stored, -10,
                                       ePathTypeNormal, false, 0);
    } else if (chosen = type; FChooseConnectorType(modelType, t->cObjectType, s->cObjectType, chosen)) {
      c = ModelWindow->CreateConnector(t, DockOf(targetDock), s, DockOf(sourceDock), chosen, stored, -10,
                                       ePathTypeNormal, false, 0);
    } else {
      NoteConnectorLeftOut(record, name, sourceId, targetId,
                           QStringLiteral("sem tipo de conector para ") +
                               MethodologyInUse->GetObjectTypeName(s->cObjectType, true) + QStringLiteral(" e ") +
                               MethodologyInUse->GetObjectTypeName(t->cObjectType, true));
      continue;
    }
    if (!c) {
      Fail(QStringLiteral("Conector não pôde ser criado: ") + id);
      continue;
    }
    createdConnectors_.push_back(c);
    connectorOccs_[std::size_t(j)] = c->cConnectorOccID;
    ++created;
    NamesCut += cut ? 1 : 0;
  }
  currentConnector_ = -1;
  return created > 0;
}

void kClassImportBuilder::TakeBackCreated()
{
  if (!ModelWindow)
    return;
  for (auto it = createdConnectors_.rbegin(); it != createdConnectors_.rend(); ++it)
    if (ModelWindow->FindConnectorByOccId((*it)->cConnectorOccID))
      ModelWindow->RemoveConnectorControl(*it);
  for (auto it = createdObjects_.rbegin(); it != createdObjects_.rend(); ++it)
    if (ModelWindow->FindObjectByOccId((*it)->cObjectOccID))
      ModelWindow->RemoveObjectControl(*it);
  createdConnectors_.clear();
  createdObjects_.clear();
  ModelWindow->viewport()->update();
}

bool kClassImportBuilder::FImportModel(kInterchangeImportHost &host, kAdoQuery &aux2)
{
  Account.Clear();
  ErrorText.clear();
  NamesCut = 0;
  ClaimLost = false;
  Unplaced = 0;
  UnplacedBeside = 0;
  UnplacedAmong = 0;
  DrawingAbove = false;
  UnplacedOccIds.clear();
  TextOccIds.clear();
  LanesSideBySide[0] = LanesSideBySide[1] = false;
  FromOwnFile = records_.WrittenByUs();
  unplaced_.clear();
  apart_.clear();
  inLanes_.clear();
  NodesLeftOut.clear();
  ConnectorsLeftOut.clear();
  OtherConnectorsLeftOut.clear();
  nodesShort_ = connectorsShort_ = othersShort_ = ShortFirst{};
  leftOutNames_.clear();
  nodeNames_.clear();
  for (const kInterchangeLeftOut &left : records_.LeftOutNodes) {
    NameLeftOut(NodesLeftOut, nodesShort_, [&](int longest) -> QString {
      return left.Element + u' ' + NamedInBox(left.Name, left.Id, longest) + QStringLiteral(": ") + left.Why;
    });
    if (!left.Id.isEmpty() && !leftOutNames_.contains(left.Id))
      leftOutNames_.insert(left.Id, left.Name);
  }
  failed_ = false;
  reuseRead_ = false;
  reuse_.clear();
  createdObjects_.clear();
  createdConnectors_.clear();
  madeDefinitions_.clear();
  placedNames_.clear();
  runDefinition_.clear();
  kClassSmartModel smart;
  TfrmModel *window = host.CurrentModelWindow();
  if (!window) {
    ErrorText = QStringLiteral("Nenhum modelo aberto: nada foi importado.");
    return false;
  }
  if (!window->IsModelEmpty()) {
    // Another model may have been opened while the dialog was up.
    ErrorText = QStringLiteral("O modelo aberto não está vazio: nada foi importado.");
    return false;
  }
  ModelWindow = window;
  host_ = &host;
  aux2_ = &aux2;
  MethodologyInUse = &host.Methodology();
  groupId_ = host.CurrentGroupId();
  // The names the project holds before the run: the window numbers a new
  // name only where the project holds it, and the account takes a number
  // only there.
  {
    QSet<QString> held;
    aux2.SetSql(QStringLiteral("SELECT Name FROM dbObject WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE "
                               "DatabaseID = (SELECT DatabaseID FROM dbGroup WHERE GroupID = ?))"));
    aux2.SetBindValues({groupId_});
    if (aux2.Open()) {
      for (bool row = aux2.First(); row && !aux2.Eof(); row = aux2.Next())
        if (const QVariant name = aux2.Field(0); !name.isNull())
          held.insert(StrMakeCompareKey(name.toString()));
      aux2.Close();
    }
    Account.HeldBefore = [held](const QString &name) { return held.contains(StrMakeCompareKey(name)); };
  }
  ModelWindow->horizontalScrollBar()->setValue(0);
  ModelWindow->verticalScrollBar()->setValue(0);
  if (BeforePhases && !BeforePhases()) {
    ErrorText = QStringLiteral("O arquivo não pôde ser lido novamente: nada foi importado.");
    return false;
  }
  if (InventoryReading)
    Account.StartReading(InventoryReading());
  if (barExecution) {
    barExecution->setRange(0, std::max(1, records_.PoolCount() + records_.LaneCount() + records_.NodeCount() +
                                              records_.ConnectorCount()));
    barExecution->setValue(0);
    barExecution->setVisible(true);
  }
  kAdoQuery q(ModelWindow->Connection());
  const bool wasEditable = ModelWindow->Editable;
  // Nothing else may write on the connection while the transaction is open.
  std::optional<TimersHeld> held(std::in_place, host);
  const bool written = RunClaimedModelTransaction(*ModelWindow, q, [&] {
    FComputeUnscaledShift();
    FComputeScalesOfTheKeptNodes();
    {
      // The whole import is all or nothing: its elements need no savepoint
      // each, and the window keeps the layer tops while it only adds.
      const kAdoAllOrNothing whole(ModelWindow->Connection() ? ModelWindow->Connection()->Database()
                                                                : QSqlDatabase());
      ModelKeepLayerTops(*ModelWindow, true);
      // The new rows go through one kept statement per table, each written
      // as it comes (one row to a statement), so what the import reads
      // between its elements sees them.
      kDeferredInserts rows(q, 1);
      // The project's names of a type are read once, when first needed.
      kAdoQuery namesQuery(ModelWindow->Connection());
      kModelHost &modelHost = ModelWindow->Host();
      kObjectNameBook names(namesQuery, modelHost.Methodology(), modelHost.CurrentProjectID());
      // A name is the file's as it writes it, " #1" and all.
      names.KeepNumbers(true);
      struct Kept {
        TfrmModel &window;
        ~Kept()
        {
          window.DeferRowInserts(nullptr);
          window.KeepObjectNames(nullptr);
        }
      } kept{*ModelWindow};
      ModelWindow->DeferRowInserts(&rows);
      ModelWindow->KeepObjectNames(&names);
      FImportPools();
      FImportLanes();
      FImportObjects();
      if (!failed_)
        PlaceUnplaced();
      FImportConnectors();
      ModelKeepLayerTops(*ModelWindow, false);
    }
    if (failed_)
      return false;
    if (kModelWindowAccess *access = host.CurrentModelAccess()) {
      smart.PlaceBpmnNamePositions(*access);
      smart.DockTextObjectConnectors(access);
    }
    // The new rows were written as each element was made; the window has
    // since routed, docked and named them, and a free text takes the size
    // its first drawing would give it. They are stored as the window holds
    // them now, so the first save after the import finds nothing to write.
    for (comTObj *o : createdObjects_)
      if (o->cFlagResizeObjText)
        o->FFitTextFrame();
    if (!ModelWindow->StoreMarkedLayout(q)) {
      Fail(QStringLiteral("A disposição do modelo importado não pôde ser gravada."));
      return false;
    }
    return true;
  });
  held.reset();
  reuse_.clear();
  if (written)
    for (const Apart &a : unplaced_)
      if (!inLanes_.contains(a.object))
        UnplacedOccIds << a.object->cObjectOccID;
  // Our own writer's file draws what the model keeps below all its lanes
  // and pools (an import laid it out apart) below them: it stays out of the
  // lanes, where it stood. What lies between them reads as in any file.
  const auto ownBands = [](const std::vector<xpdl_Object> &bands) {
    return std::any_of(bands.begin(), bands.end(), [](const xpdl_Object &b) { return b.HeadInside; });
  };
  if (written && (ownBands(records_.LaneRecords()) || ownBands(records_.PoolRecords()))) {
    int foot = std::numeric_limits<int>::min();
    for (const std::vector<comTObj *> *made : {&poolObjects_, &laneObjects_})
      for (const comTObj *band : *made)
        if (band)
          foot = std::max(foot, ModelWindow->ObjectModelPosition(*band).y() + band->cMetaHeight - 1);
    for (const xpdl_Object &node : records_.NodeRecords()) {
      comTObj *o = node.ModelOccId.isEmpty() ? nullptr : ModelWindow->FindObjectByOccId(node.ModelOccId);
      if (!o || apart_.contains(o) || UnplacedOccIds.contains(o->cObjectOccID))
        continue;
      const QPoint c = ModelPlace(*o).center();
      if (c.y() > foot)
        UnplacedOccIds << o->cObjectOccID;
    }
  }
  unplaced_.clear();
  apart_.clear();
  inLanes_.clear();
  if (barExecution) {
    barExecution->setValue(barExecution->maximum());
    barExecution->setVisible(false);
  }
  if (!written) {
    ClaimLost = wasEditable && !ModelWindow->Editable;
    // Nothing of the import stays: its rows were rolled back, now its elements.
    TakeBackCreated();
    if (ErrorText.isEmpty())
      ErrorText = QStringLiteral("A importação não pôde ser gravada no repositório.");
    return false;
  }
  QElapsedTimer filling;
  filling.start();
  FillAccount();
  AccountFillNanoseconds = filling.nsecsElapsed();
  createdObjects_.clear();
  createdConnectors_.clear();
  placedNames_.clear();
  runDefinition_.clear();
  if (!ModelWindow->IsModelEmpty())
    host.ZoomReset();
  return true;
}

void kClassImportBuilder::FillAccount()
{
  const auto occOf = [](const comTObj *o) { return o ? o->cObjectOccID : QString(); };
  const std::vector<xpdl_Object> &nodes = records_.NodeRecords();
  const std::vector<xpdl_Object> &lanes = records_.LaneRecords();
  Account.Reserve(records_.PoolRecords().size() + lanes.size(), nodes.size(), records_.ConnectorRecords().size());
  // The lanes' keys, made once: every node's entry names its lane by one.
  std::vector<QString> laneKeys;
  laneKeys.reserve(lanes.size());
  for (std::size_t j = 0; j < lanes.size(); ++j)
    laneKeys.push_back(QStringLiteral("l") + QString::number(j));
  // Each pool and lane the plans give a band is in the model; the others
  // were named, or are the readers' markers.
  for (const bool pools : {true, false}) {
    const std::vector<comTObj *> &made = pools ? poolObjects_ : laneObjects_;
    const std::vector<SwimlanePlan> &plans = pools ? poolPlans_ : lanePlans_;
    const std::vector<xpdl_Object> &records = pools ? records_.PoolRecords() : lanes;
    for (std::size_t i = 0; i < records.size(); ++i) {
      comTObj *o = i < made.size() ? made[i] : nullptr;
      const bool banded =
          i < plans.size() && (plans[i].fate == SwimlanePlan::Drawn || plans[i].fate == SwimlanePlan::Sized);
      if (o || banded)
        Account.AddLane(pools ? QStringLiteral("p") + QString::number(i) : laneKeys[i], records[i].Name, occOf(o),
                        banded ? (pools ? QStringLiteral("pool") : QStringLiteral("raia")) : QString());
    }
  }
  // The lane the file gives each node: the lane that lists it, else the
  // smallest lane drawn round its centre, in the file's own frame.
  const auto drawn = [](const xpdl_Object &o) {
    return !o.Unplaced && o.Fault.isEmpty() && o.Width > 0 && o.Height > 0;
  };
  const auto rectOf = [](const xpdl_Object &o) {
    return QRectF(double(o.X), double(o.Y), double(o.Width), double(o.Height));
  };
  std::vector<int> listedIn(nodes.size(), -1);
  for (int j = 0; j < int(lanes.size()); ++j)
    if (const std::optional<std::vector<int>> listed = records_.SwimlaneNodes(false, j))
      for (const int k : *listed)
        if (k >= 0 && std::size_t(k) < nodes.size() && listedIn[std::size_t(k)] < 0)
          listedIn[std::size_t(k)] = j;
  const QSet<QString> apart(UnplacedOccIds.cbegin(), UnplacedOccIds.cend());
  // Each node's first node of its id, and what the run made for it, found
  // once: the nodes' entries, the lines' ends and the file's ids all ask.
  // Where no id repeats, a node is its own first.
  const bool ownFirst = records_.NodesFirstOfTheirIds();
  std::vector<int> first(nodes.size(), -1);
  std::vector<const comTObj *> made(nodes.size(), nullptr);
  std::vector<char> leftOut(nodes.size(), 0), laidApart(nodes.size(), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int f = ownFirst ? int(i) : records_.FindNodeIndex(nodes[i].Id);
    first[i] = f;
    if (nodes[i].Id.isEmpty() || f < 0)
      continue;
    if (std::size_t(f) < i)
      made[i] = made[std::size_t(f)];
    else if (const QString &occ = nodes[std::size_t(f)].ModelOccId; !occ.isEmpty())
      made[i] = ModelWindow->FindObjectByOccId(occ);
  }
  if (!leftOutNames_.isEmpty())
    for (std::size_t i = 0; i < nodes.size(); ++i)
      leftOut[i] = leftOutNames_.contains(nodes[i].Id);
  if (!apart.isEmpty())
    for (std::size_t i = 0; i < nodes.size(); ++i)
      laidApart[i] = made[i] && apart.contains(made[i]->cObjectOccID);
  // Only the lanes round a node's centre are tried, not every lane.
  std::vector<QRectF> laneRects;
  laneRects.reserve(lanes.size());
  for (const xpdl_Object &l : lanes)
    laneRects.push_back(rectOf(l));
  const kPointIndex lanesAt(laneRects);
  for (int i = 0; i < int(nodes.size()); ++i) {
    const xpdl_Object &node = nodes[std::size_t(i)];
    const comTObj *o = made[std::size_t(i)];
    const bool named = !o && leftOut[std::size_t(i)];
    int lane = listedIn[std::size_t(i)];
    bool outside = false;
    const bool placed = drawn(node);
    const QPointF centre = rectOf(node).center();
    if (lane >= 0) {
      const xpdl_Object &l = lanes[std::size_t(lane)];
      outside = placed && drawn(l) && !rectOf(l).contains(centre);
    } else if (placed) {
      double smallest = 0;
      for (const int j : lanesAt.At(centre)) {
        const xpdl_Object &l = lanes[std::size_t(j)];
        const double area = double(l.Width) * double(l.Height);
        if (drawn(l) && rectOf(l).contains(centre) && (lane < 0 || area < smallest)) {
          lane = j;
          smallest = area;
        }
      }
    }
    // What the import laid out apart, below the drawing, is told as such.
    Account.AddElement(node.Name, occOf(o), named,
                       lane >= 0 && !laidApart[std::size_t(i)] ? laneKeys[std::size_t(lane)] : QString(), outside);
    if (o)
      Account.AddText(std::size_t(i) < runDefinition_.size() && runDefinition_[std::size_t(i)] >= 0
                          ? placedNames_[std::size_t(i)]
                          : PlacedName(i),
                      occOf(o), false);
  }
  const std::vector<xpdl_Connector> &connectors = records_.ConnectorRecords();
  // Each end's node, as the reader found it, gives its name and what was
  // made for it.
  const auto nameAt = [&](const QString &id, int n) {
    const QString name = n < 0 ? QString() : nodes[std::size_t(n)].Name;
    return name.isEmpty() ? id : name;
  };
  const auto madeAt = [&](const QString &id, int n) {
    return id.isEmpty() || n < 0 ? nullptr : made[std::size_t(n)];
  };
  for (std::size_t j = 0; j < connectors.size(); ++j) {
    const xpdl_Connector &c = connectors[j];
    const QString occ = j < connectorOccs_.size() ? connectorOccs_[j] : QString();
    const bool named = j < connectorNamed_.size() && connectorNamed_[j];
    // Its name as the run took it (trimmed, quotes removed).
    QString id, sourceId, targetId, name = c.Name;
    std::uint8_t type = 0, sourceDock = 0, targetDock = 0;
    records_.GetConnector(int(j), id, sourceId, targetId, name, type, sourceDock, targetDock);
    const int source = records_.ConnectorEndNode(int(j), false);
    const int target = records_.ConnectorEndNode(int(j), true);
    Account.AddLine(c.Element, name, nameAt(c.SourceId, source), nameAt(c.TargetId, target), occ,
                    occOf(madeAt(c.SourceId, source)), occOf(madeAt(c.TargetId, target)), named);
  }
  if (!InventoryReading)
    return;
  // The file read again by itself: the account holds the model to it, and
  // takes from the run only what it made for each id and what it named.
  Account.SetNameColumns(NameColumnSize("dbObject"), NameColumnSize("dbConnector"));
  // A name the group holds already comes numbered where the run may not
  // take the group's element.
  Account.NumbersNames = true;
  if (kClassMethodology *m = MethodologyInUse)
    Account.ConnectorTypeName = [m](int type) { return m->GetConnectorTypeName(std::uint8_t(type)); };
  const auto reused = [this](const comTObj *o) { return !madeDefinitions_.contains(o->cObjectID); };
  for (const bool pools : {true, false}) {
    const std::vector<comTObj *> &made = pools ? poolObjects_ : laneObjects_;
    const std::vector<SwimlanePlan> &plans = pools ? poolPlans_ : lanePlans_;
    const std::vector<xpdl_Object> &records = pools ? records_.PoolRecords() : lanes;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (const comTObj *o = i < made.size() ? made[i] : nullptr)
        Account.Made(records[i].Id, o->cObjectOccID, reused(o));
      if (i < plans.size() && plans[i].fate == SwimlanePlan::Named)
        Account.Told(records[i].Id);
    }
  }
  for (const kInterchangeLeftOut &left : records_.LeftOutNodes)
    Account.Told(left.Id);
  // Whether the definition of each node's first of its id was the group's,
  // asked once, when that first node comes (it comes before the others).
  std::vector<char> reusedAt(nodes.size(), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const xpdl_Object &node = nodes[i];
    if (const int f = first[i]; f >= 0 && !nodes[std::size_t(f)].ModelOccId.isEmpty()) {
      const xpdl_Object &firstNode = nodes[std::size_t(f)];
      if (std::size_t(f) == i)
        reusedAt[i] = i < runDefinition_.size() && runDefinition_[i] >= 0
                          ? !runDefinition_[i]
                          : !madeDefinitions_.contains(firstNode.ModelObjectId);
      Account.Made(node.Id, firstNode.ModelOccId, bool(reusedAt[std::size_t(f)]));
    }
    if (leftOut[i])
      Account.Told(node.Id);
    if (laidApart[i])
      Account.Apart(node.Id);
  }
  // An XPDL line id written again (a process copied) is known by its place
  // among those of that id, as the file's inventory knows it.
  QHash<QString, int> lineIds;
  for (std::size_t j = 0; j < connectors.size(); ++j) {
    const QString &written = connectors[j].Id;
    const QString id =
        BpmnRules || written.isEmpty() ? written : kImportInventory::ScopedLineId(written, ++lineIds[written]);
    if (j < connectorOccs_.size())
      Account.MadeLine(id, connectorOccs_[j]);
    if (j < connectorNamed_.size() && connectorNamed_[j])
      Account.Told(id);
  }
}
