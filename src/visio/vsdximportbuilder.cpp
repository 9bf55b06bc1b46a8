#include "vsdximportbuilder.h"

#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <optional>

#include "adoquery.h"
#include "adotransaction.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "kclassimportbuilder.h"
#include "kclassmethodology.h"
#include "kclasssysmessage.h"
#include "kdbmidas_functions_lookups.h"
#include "kzorv_methodology_types.h"
#include "messageseam.h"
#include "modelclaim.h"
#include "modellayertops.h"
#include "repaintpump.h"
#include "repositoryschema.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_text.h"

namespace {

int TruncToInt(double v) { return int(v); }

// The most a drawing's lanes drawn touching lie apart once read: each edge
// is its pin and half its size, each rounded to whole pixels.
constexpr qint64 kVisioSeam = 2;
// How far inside its lane's band an element on the seam is put: past
// where the window lets the neighbour's band reach (up to 15).
constexpr int kSeamInside = 24;

// Centre and size of a row in model units, before truncating: the
// products are taken in 64 bits, so any rectangle gives a number.
struct ModelPlace {
  double x = 0, y = 0, width = 0, height = 0;
};

ModelPlace PlaceOf(const kVisioPixelRect &b, int zoom, int lane)
{
  const qint64 l = b.left, t = b.top, r = b.right, bottom = b.bottom;
  const qint64 ax = lane == 1 ? l + 56 : (r - l) / 2 + l;
  const qint64 ay = lane == 2 ? t + 56 : (bottom - t) / 2 + t;
  return {double(ax * zoom) * 0.01 * (1 / 0.65) + 35, double(ay * zoom) * 0.01 * (1 / 0.6) + 35,
          double(r - l) * (1 / 0.65), double(bottom - t) * (1 / 0.6)};
}

// A model length as an int; what lies beyond the model is held at a bound
// that an int and its snapping to a step still hold.
int Held(double v) { return TruncToInt(std::clamp(v, -1e9, 1e9)); }

// Why the model has no place for a row; empty when it has. A centre off
// the model's canvas would be pushed onto its edge, over what stands
// there, and a size beyond it is more than an occurrence holds.
QString NoPlaceInModel(const kVisioShapeRow &row, int lane, bool sizeFromDrawing)
{
  if (!row.PlaceFault.isEmpty())
    return row.PlaceFault;
  const ModelPlace p = PlaceOf(row.Bounds, 100, lane);
  constexpr double canvas = TfrmModel::kCanvasUnits;
  if (!(p.x >= 0 && p.x <= canvas && p.y >= 0 && p.y <= canvas))
    return kVisioShapeTooFar;
  if (sizeFromDrawing && (p.width > canvas || p.height > canvas))
    return kVisioShapeTooLarge;
  return QString();
}

eDock DockOf(std::uint8_t dock) { return dock < 3 ? eDockNotDefined : eDock(dock); }

bool IsHorizontalLane(std::uint8_t o) { return o == 145 || o == 146 || (o >= 239 && o <= 242); }
bool IsVerticalLane(std::uint8_t o) { return o == 147 || o == 148 || (o >= 243 && o <= 246); }

// The column of a horizontal pool or lane's type: a pool for one holding
// columns, else the vertical type of its own kind.
std::uint8_t ColumnTypeOf(std::uint8_t o, bool holdsColumns)
{
  if (holdsColumns)
    return o == 145 || o == 146 ? 147 : o == 239 || o == 241 ? 243 : 244;
  return o == 145 || o == 146 ? std::uint8_t(o + 2) : std::uint8_t(o + 4);
}

// Titles and drawn shapes, which the lane arrangement passes over.
bool PassedOverByLanes(std::uint8_t t) { return (t >= 81 && t <= 89) || (t >= 93 && t <= 99) || t == 109; }

// Upper case in the letters a to z only: accented letters keep their case.
QString UpperAtoZ(QString s)
{
  for (QChar &c : s)
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - 32);
  return s;
}

int NameColumnSize(const char *table)
{
  if (const kSchemaTable *t = SchemaTableOf(QLatin1String(table)))
    for (const kSchemaColumn &c : t->columns)
      if (qstrcmp(c.name, "Name") == 0 && c.size > 0)
        return c.size;
  return 250;
}

bool ConnectionAnswers(kAdoConnection *connection)
{
  if (!connection || !connection->Connected())
    return false;
  kAdoQuery probe(connection);
  probe.SetSql(QStringLiteral("SELECT 1"));
  const bool ok = probe.Open();
  probe.Close();
  return ok;
}

// A text as the end box names it: on one line, a long one shortened so
// that the box has room for others.
QString Named(const QString &text)
{
  const QString line = StrNormalizeBlanks(text).trimmed();
  constexpr qsizetype kLongest = 40;
  return u'"' + (line.size() > kLongest ? CutWithoutSplitting(line, kLongest - 3) + QStringLiteral("...") : line) +
         u'"';
}

// A shape as the user knows it: its text, else its kind.
QString ShapeNameOf(const kVisioShapeRow *row)
{
  if (!row)
    return QStringLiteral("nenhuma figura");
  return row->Text.trimmed().isEmpty() ? QStringLiteral("figura %1 sem texto").arg(row->Kind) : Named(row->Text);
}

// A connector as the user knows it: its text, else the shapes it joins.
QString ConnectorNameOf(const kVisioConnectorRow &row, const kVisioShapeRow *from, const kVisioShapeRow *to)
{
  if (!row.Text.trimmed().isEmpty())
    return Named(row.Text);
  // A line that could not be placed and is glued to nothing: its kind.
  if (!from && !to && !row.PlaceFault.isEmpty())
    return QStringLiteral("conector %1 sem texto").arg(row.Kind);
  return QStringLiteral("de ") + ShapeNameOf(from) + QStringLiteral(" a ") + ShapeNameOf(to);
}

class HeldTimers {
 public:
  explicit HeldTimers(kInterchangeImportHost &host) : host_(host) { host_.HoldTimers(true); }
  ~HeldTimers() { host_.HoldTimers(false); }
  HeldTimers(const HeldTimers &) = delete;
  HeldTimers &operator=(const HeldTimers &) = delete;

 private:
  kInterchangeImportHost &host_;
};

}  // namespace

bool kVisioImportBuilder::FindRule(const QString &kind, std::uint8_t &objectType,
                                   std::uint8_t &occurrenceType) const
{
  for (const kVisioImportRule &r : Rules)
    if (r.Kind == kind) {
      objectType = r.ObjectType;
      occurrenceType = r.OccurrenceType;
      return true;
    }
  return false;
}

QString kVisioImportBuilder::CleanShapeText(const QString &text)
{
  if (text.isEmpty())
    return text;
  QString s = text;
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  s.replace(QStringLiteral(" \r\n"), QStringLiteral("\r\n"));
  s.replace(QStringLiteral("\r\n "), QStringLiteral("\r\n"));
  s.replace(QLatin1Char('\t'), QLatin1Char(' '));
  s.replace(QChar(11), QLatin1Char(' '));
  s.remove(QChar(0x201C));
  s.remove(QChar(0x201D));
  s.remove(QLatin1Char('"'));
  s.remove(QLatin1Char('\''));
  s.remove(QChar(0x2019));
  return s;
}

void kVisioImportBuilder::ShapeGeometry(const kVisioPixelRect &b, int zoom, int lane, int &x, int &y, int &width,
                                        int &height)
{
  const ModelPlace p = PlaceOf(b, zoom, lane);
  x = Held(p.x);
  y = Held(p.y);
  width = MathSnapToStep(Held(p.width), 16);
  height = MathSnapToStep(Held(p.height), 16);
}

QHash<QString, int> kVisioImportBuilder::RowsById() const
{
  QHash<QString, int> rowOf;
  for (int k = 0; k < int(Shapes.size()); ++k)
    if (!rowOf.contains(Shapes[std::size_t(k)].Row.ShapeId))
      rowOf.insert(Shapes[std::size_t(k)].Row.ShapeId, k);
  return rowOf;
}

bool kVisioImportBuilder::MappedUp(int i, const QHash<QString, int> &rowOf) const
{
  for (std::size_t depth = 0; i >= 0 && i < int(Shapes.size()) && depth <= Shapes.size(); ++depth) {
    const kVisioShapeRow &r = Shapes[std::size_t(i)].Row;
    std::uint8_t t = 0, o = 0;
    if (FindRule(r.Kind, t, o) && t != 0)
      return true;
    i = r.HeldBy.isEmpty() ? -1 : rowOf.value(r.HeldBy, -1);
  }
  return false;
}

std::function<void(int)> &kVisioImportBuilder::ObjectMadeHook()
{
  static std::function<void(int)> hook;
  return hook;
}

void kVisioImportBuilder::SetObjectMadeHookForTests(std::function<void(int)> hook)
{
  ObjectMadeHook() = std::move(hook);
}

void kVisioImportBuilder::ObjectMade(comTObj *o, kVisioImportShape &shape)
{
  createdObjects_.push_back(o);
  shape.Created = o;
  shape.OccId = o->cObjectOccID;
  o->cSelected = true;
  if (ObjectMadeHook())
    ObjectMadeHook()(int(createdObjects_.size()));
}

void kVisioImportBuilder::Fail(const QString &why)
{
  if (!failed_)
    ErrorText = why;
  failed_ = true;
}

void kVisioImportBuilder::CreateShapeObject(int index, std::uint8_t objectType, std::uint8_t occurrenceType)
{
  kVisioImportShape &shape = Shapes[std::size_t(index)];
  const kVisioShapeRow &row = shape.Row;
  kClassMethodology &meth = host_->Methodology();
  const int laneKind = IsHorizontalLane(occurrenceType) ? 1 : IsVerticalLane(occurrenceType) ? 2 : 0;
  const int laneSize = laneKind ? 112 : 0;
  const bool freeShape = NotationIsFreeShapeType(occurrenceType);
  const bool defaultSize = RuleSize && !laneKind && !freeShape && occurrenceType != 142;
  if (const QString why = NoPlaceInModel(row, laneKind, !defaultSize); !why.isEmpty()) {
    ShapesLeftOut << ShapeNameOf(&row) + QStringLiteral(": ") + why;
    shape.Named = true;
    return;
  }
  QString name = CleanShapeText(row.Text);
  std::uint8_t type = objectType;
  if (type == 14) {
    const QString word = UpperAtoZ(name.trimmed());
    for (const QString &w : {QStringLiteral("INíCIO"), QStringLiteral("INICIO"), QStringLiteral("COMEçO"),
                             QStringLiteral("FIM"), QStringLiteral("TéRMINO")})
      if (word == w)
        type = 13;
  }
  QString identifier = row.Identifier;
  if (RuleIdentifier) {
    const qsizetype br = name.indexOf(QStringLiteral("\r\n"));
    const QString first = br < 0 ? QString() : name.left(br);
    if (br >= 0 && first.size() == IdentifierLength) {
      identifier = first;
      name = name.mid(br + 2);
    }
  }
  // Centres in model units: the window's services place them at its zoom,
  // so the drawing keeps its spacing whatever the zoom.
  int x = 0, y = 0, w = 0, h = 0;
  ShapeGeometry(row.Bounds, 100, laneKind, x, y, w, h);
  if (const QRect band = std::size_t(index) < columnPoolBand_.size() ? columnPoolBand_[std::size_t(index)] : QRect();
      laneKind == 2 && !band.isNull()) {
    w = band.width();
    h = band.height();
    x = band.left() + w / 2;
    y = band.top() + laneSize / 2;
  }
  if (defaultSize) {
    const QSize size = meth.GetObjectTypeSize(occurrenceType);
    w = size.width();
    h = size.height();
  }
  const std::int32_t color = RuleColor || laneKind ? meth.GetObjectTypeColor(occurrenceType) : row.FillColor;
  const int zOrder = freeShape ? -250 : 0;
  const QString cutName = CutWithoutSplitting(name, NameColumnSize("dbObject"));
  comTObj *o = nullptr;
  if (RuleOccurrence) {
    QString lookup = cutName;
    const QString id = SqlFindReusableObject(*aux2_, groupId_, type, lookup);
    if (!id.isEmpty() && id != QLatin1String("0")) {
      o = window_->CreateImportedOccurrence(id, occurrenceType, QPoint(x, y), w, h, laneSize, color, zOrder);
      if (!o) {
        Fail(QStringLiteral("Ocorrência de objeto não pôde ser criada: ") + name);
        return;
      }
    }
  }
  if (!o) {
    if (!meth.CanCreateObjectDef(window_->ModelType, type)) {
      shape.Named = true;
      Restrictions.append(QStringLiteral("RESTRIÇÃO DE METODOLOGIA\r\n\r\nNão é permitido criar novos objetos ") +
                          meth.GetObjectTypeName(type, true) +
                          QStringLiteral(" neste tipo de modelo. \r\n\r\nObjeto: ") + StrNormalizeBlanks(name));
      return;
    }
    o = window_->CreateImportedObject(type, occurrenceType, 0, QPoint(x, y), cutName, identifier, row.Description,
                                      w, h, laneSize, color, zOrder);
    if (!o) {
      Fail(QStringLiteral("Objeto não pôde ser criado: ") + name);
      return;
    }
  }
  ObjectMade(o, shape);
}

void kVisioImportBuilder::CreateTextObject(int index)
{
  kVisioImportShape &shape = Shapes[std::size_t(index)];
  if (const QString why = NoPlaceInModel(shape.Row, 0, false); !why.isEmpty()) {
    ShapesLeftOut << ShapeNameOf(&shape.Row) + QStringLiteral(": ") + why;
    shape.Named = true;
    return;
  }
  kClassMethodology &meth = host_->Methodology();
  const QString text = CleanShapeText(shape.Row.Text);
  const std::int32_t color = RuleColor ? meth.GetObjectTypeColor(80) : shape.Row.FillColor;
  int x = 0, y = 0, w = 0, h = 0;
  ShapeGeometry(shape.Row.Bounds, 100, 0, x, y, w, h);
  comTObj *o = window_->CreateImportedObject(80, 80, 0, QPoint(x, y), meth.GetObjectTypeName(80, false), QString(),
                                             text, 0, 0, 0, color, 0);
  if (!o) {
    Fail(QStringLiteral("Texto livre não pôde ser criado."));
    return;
  }
  ObjectMade(o, shape);
}

void kVisioImportBuilder::CreateConnectors()
{
  QHash<QString, comTObj *> byShapeId;
  QHash<QString, const kVisioShapeRow *> rowOf;
  for (const kVisioImportShape &s : Shapes) {
    if (s.Created && !byShapeId.contains(s.Row.ShapeId))
      byShapeId.insert(s.Row.ShapeId, s.Created);
    if (!rowOf.contains(s.Row.ShapeId))
      rowOf.insert(s.Row.ShapeId, &s.Row);
  }
  kClassMethodology &meth = host_->Methodology();
  const int nameSize = NameColumnSize("dbConnector");
  for (std::size_t k = 0; k < Connectors.size(); ++k) {
    if (failed_)
      return;
    const kVisioConnectorRow &row = Connectors[k];
    kVisioConnectorMade &made = ConnectorsMade[k];
    const kVisioShapeRow *from = rowOf.value(row.FromShapeId, nullptr);
    const kVisioShapeRow *to = rowOf.value(row.ToShapeId, nullptr);
    // Every connector not written is told at the end, never dropped unseen.
    const auto leftOut = [&](const QString &why) {
      ConnectorsLeftOut << ConnectorNameOf(row, from, to) + QStringLiteral(": ") + why;
      made.Named = true;
    };
    if (!row.PlaceFault.isEmpty() || !row.JoinFault.isEmpty()) {
      leftOut(row.PlaceFault.isEmpty() ? row.JoinFault : row.PlaceFault);
      continue;
    }
    if (!from || !to) {
      // An end on a group that is never imported names a shape, not a row.
      const bool onShape = (!from && row.FromShapeId != QLatin1String("0")) || (!to && row.ToShapeId != QLatin1String("0"));
      leftOut(onShape ? QStringLiteral("uma ponta numa figura não importada")
                      : QStringLiteral("uma ponta fora de qualquer figura"));
      continue;
    }
    if (from == to) {
      leftOut(row.BeginX == row.EndX && row.BeginY == row.EndY ? QStringLiteral("sem comprimento")
                                                               : QStringLiteral("as duas pontas na mesma figura"));
      continue;
    }
    comTObj *origin = byShapeId.value(row.FromShapeId, nullptr);
    comTObj *destiny = byShapeId.value(row.ToShapeId, nullptr);
    if (!origin || !destiny) {
      leftOut(QStringLiteral("uma ponta numa figura não importada"));
      continue;
    }
    // An end without glue tells its shape by place alone: with a shape left
    // out, an end lying inside another may have been its.
    if (!ShapesLeftOut.isEmpty() && (row.FromInsideOnly || row.ToInsideOnly)) {
      leftOut(QStringLiteral("uma ponta talvez numa figura não importada"));
      continue;
    }
    if (origin->cObjectID == destiny->cObjectID) {
      leftOut(QStringLiteral("as duas pontas no mesmo objeto"));
      continue;
    }
    QString name = row.Text;
    name.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    name = CutWithoutSplitting(name, nameSize);
    comTCxn *c = nullptr;
    if (const int type = meth.GetDefaultConnectorType(window_->ModelType, origin->cObjectType, destiny->cObjectType))
      c = window_->CreateConnector(origin, DockOf(row.FromDock), destiny, DockOf(row.ToDock), std::uint8_t(type),
                                   name, -10, ePathTypeNormal, false, 0);
    else if (const int back =
                 meth.GetDefaultConnectorType(window_->ModelType, destiny->cObjectType, origin->cObjectType)) {
      c = window_->CreateConnector(destiny, DockOf(row.ToDock), origin, DockOf(row.FromDock), std::uint8_t(back),
                                   name, -10, ePathTypeNormal, false, 0);
      made.Reversed = true;
    } else {
      leftOut(QStringLiteral("sem tipo de conector para ") +
              meth.GetObjectTypeName(origin->cObjectType, true) + QStringLiteral(" e ") +
              meth.GetObjectTypeName(destiny->cObjectType, true));
      continue;
    }
    if (!c) {
      Fail(QStringLiteral("Conector não pôde ser criado: ") + row.ShapeId);
      return;
    }
    createdConnectors_.push_back(c);
    made.OccId = c->cConnectorOccID;
    c->SetcSelected(true);
  }
}

void kVisioImportBuilder::FindColumns()
{
  const std::size_t n = Shapes.size();
  columnType_.assign(n, 0);
  columnPoolBand_.assign(n, QRect());
  const auto at = [this](int i) -> const kVisioPixelRect & { return Shapes[std::size_t(i)].Row.Bounds; };
  const auto area = [&](int i) {
    const kVisioPixelRect &b = at(i);
    return (qint64(b.right) - b.left) * (qint64(b.bottom) - b.top);
  };
  // The rows the rules make horizontal pools and lanes of, each with a place.
  std::vector<int> bands;
  std::vector<std::uint8_t> typeOf(n, 0);
  for (int i = 0; i < int(n); ++i) {
    const kVisioShapeRow &r = Shapes[std::size_t(i)].Row;
    std::uint8_t t = 0, o = 0;
    if (r.LeftOut.isEmpty() && r.PlaceFault.isEmpty() && FindRule(r.Kind, t, o) && t != 0 && t != 15 && t != 80 &&
        IsHorizontalLane(o)) {
      bands.push_back(i);
      typeOf[std::size_t(i)] = o;
    }
  }
  if (bands.size() < 2)
    return;
  const auto holds = [&](int a, int b) {
    const kVisioPixelRect &x = at(a), &y = at(b);
    const bool same = x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    return !same && x.left <= y.left && x.top <= y.top && y.right <= x.right && y.bottom <= x.bottom;
  };
  // The bands of each pool or lane drawn round them (the smallest), and of
  // the page.
  QHash<int, std::vector<int>> sets;
  for (const int i : bands) {
    int holder = -1;
    for (const int j : bands)
      if (j != i && holds(j, i) && (holder < 0 || area(j) < area(holder)))
        holder = j;
    sets[holder].push_back(i);
  }
  // A set is of columns when its bands stand side by side, left to right,
  // each taller than wide, touching or apart.
  std::vector<bool> column(n, false), holdsColumns(n, false);
  for (auto it = sets.begin(); it != sets.end(); ++it) {
    std::vector<int> &set = it.value();
    if (set.size() < 2)
      continue;
    std::sort(set.begin(), set.end(), [&](int a, int b) { return at(a).left < at(b).left; });
    bool side = true;
    for (std::size_t k = 0; k < set.size() && side; ++k) {
      const kVisioPixelRect &l = at(set[k]);
      side = qint64(l.bottom) - l.top > qint64(l.right) - l.left;
      if (side && k > 0) {
        const kVisioPixelRect &b = at(set[k - 1]);
        side = qint64(l.left) >= qint64(b.left) + (qint64(b.right) - b.left) / 2 && l.top < b.bottom &&
               b.top < l.bottom;
      }
    }
    if (!side)
      continue;
    for (const int i : set)
      column[std::size_t(i)] = true;
    if (it.key() >= 0)
      holdsColumns[std::size_t(it.key())] = true;
  }
  for (const int i : bands)
    if (column[std::size_t(i)] || holdsColumns[std::size_t(i)])
      columnType_[std::size_t(i)] = ColumnTypeOf(typeOf[std::size_t(i)], holdsColumns[std::size_t(i)]);
  // A pool of columns reaches round every column it holds as the window
  // places them, so that the lane arrangement fits it round them.
  const auto bandOf = [&](int i) {
    int x = 0, y = 0, w = 0, h = 0;
    ShapeGeometry(at(i), 100, 2, x, y, w, h);
    return QRect(x - w / 2, y - 56, w, h);
  };
  const auto upTo16 = [](int v) { return (v + 15) / 16 * 16; };
  for (const int p : bands) {
    if (!holdsColumns[std::size_t(p)])
      continue;
    QRect all = bandOf(p);
    for (const int i : sets.value(p))
      all |= bandOf(i);
    if (!all.isEmpty())
      columnPoolBand_[std::size_t(p)] = QRect(all.topLeft(), QSize(upTo16(all.width()), upTo16(all.height())));
  }
}

void kVisioImportBuilder::FindApart()
{
  ApartOccIds.clear();
  LanesAsColumns = false;
  std::vector<const kVisioImportShape *> bands;
  bool columns = true;
  for (const kVisioImportShape &s : Shapes)
    if (s.Created && kClassMethodology::IsSwimlaneType(s.Created->cObjOccType)) {
      bands.push_back(&s);
      columns = columns && IsVerticalLane(s.Created->cObjOccType);
    }
  if (bands.empty())
    return;
  LanesAsColumns = columns;
  QSet<const comTObj *> joined;
  for (const comTCxn *c : createdConnectors_) {
    joined.insert(c->cOrigin());
    joined.insert(c->cDestiny());
  }
  // How far a centre, in half pixels, lies outside a lane's shape.
  const auto outside = [](const kVisioPixelRect &l, qint64 x2, qint64 y2) {
    return std::max({2 * qint64(l.left) - x2, 2 * qint64(l.top) - y2, x2 - 2 * qint64(l.right),
                     y2 - 2 * qint64(l.bottom), qint64(0)});
  };
  for (const kVisioImportShape &s : Shapes) {
    comTObj *o = s.Created;
    if (!o || kClassMethodology::IsSwimlaneType(o->cObjOccType) || PassedOverByLanes(o->cObjOccType) ||
        NotationIsFreeShapeType(o->cObjOccType) || (o->cObjOccType == 80 && !joined.contains(o)))
      continue;
    const kVisioPixelRect &r = s.Row.Bounds;
    const qint64 x = (qint64(r.left) + r.right) / 2, y = (qint64(r.top) + r.bottom) / 2;
    const bool inBand = std::any_of(bands.begin(), bands.end(), [&](const kVisioImportShape *l) {
      const kVisioPixelRect &b = l->Row.Bounds;
      return l != &s && b.left <= x && x <= b.right && b.top <= y && y <= b.bottom;
    });
    if (inBand)
      continue;
    // A centre on the seam the drawing leaves between lanes drawn touching
    // (their edges rounded to whole pixels apart) is in the nearest of
    // them, the first on a tie: it moves into that lane's band, for the
    // lane arrangement to keep it there.
    const qint64 x2 = qint64(r.left) + r.right, y2 = qint64(r.top) + r.bottom;
    const kVisioImportShape *nearest = nullptr;
    qint64 best = 0;
    for (const kVisioImportShape *l : bands) {
      const qint64 d = outside(l->Row.Bounds, x2, y2);
      if (l == &s || d > 2 * kVisioSeam)
        continue;
      const kVisioPixelRect &b = l->Row.Bounds, *n = nearest ? &nearest->Row.Bounds : nullptr;
      if (!nearest || d < best || (d == best && std::pair(b.top, b.left) < std::pair(n->top, n->left))) {
        nearest = l;
        best = d;
      }
    }
    if (!nearest) {
      ApartOccIds << s.OccId;
      continue;
    }
    const comTObj &lane = *nearest->Created;
    const QRect band(window_->ObjectModelPosition(lane), QSize(lane.cMetaWidth, lane.cMetaHeight));
    const QPoint corner = window_->ObjectModelPosition(*o);
    const QPoint far = window_->ClientToModel(o->Left + o->Width, o->Top + o->Height);
    const QPoint centre = (corner + far) / 2;
    // Well inside the band's edge, where its neighbour's band does not
    // reach.
    const int in = std::min(kSeamInside, std::max(0, std::min(band.width(), band.height()) / 2 - 1));
    const QPoint to(std::clamp(centre.x(), band.left() + in, std::max(band.left() + in, band.right() - in)),
                    std::clamp(centre.y(), band.top() + in, std::max(band.top() + in, band.bottom() - in)));
    if (to != centre) {
      window_->SetObjectModelPosition(*o, corner + (to - centre));
      o->cPositionChanged = true;
    }
  }
}

QString kVisioImportBuilder::LeftOutNote() const
{
  const qsizetype shapes = ShapesLeftOut.size(), connectors = ConnectorsLeftOut.size();
  if (shapes + connectors == 0)
    return QString();
  // The rest is named in the box's details.
  const auto moreShapes = [](qsizetype k) {
    return k == 1 ? QStringLiteral("e mais 1 figura (em \"Mostrar detalhes\").")
                  : QStringLiteral("e mais %1 figuras (em \"Mostrar detalhes\").").arg(k);
  };
  const auto moreConnectors = [](qsizetype k) {
    return k == 1 ? QStringLiteral("e mais 1 conector (em \"Mostrar detalhes\").")
                  : QStringLiteral("e mais %1 conectores (em \"Mostrar detalhes\").").arg(k);
  };
  const QString lead = QStringLiteral("Importação completada parcialmente: ");
  const QString connectorsHead = connectors == 1 ? QStringLiteral("1 conector não importado:")
                                                 : QStringLiteral("%1 conectores não importados:").arg(connectors);
  // As many by name as the box shows, the rest counted, the first of each
  // list whatever room is left (a count alone says nothing of why); the
  // shapes leave room for the connectors' heading and their first.
  const auto fitting = [](const QStringList &used, const QStringList &items,
                          const std::function<QString(qsizetype)> &more) {
    QStringList shown = kClassSysMessage::ItemsThatFit(used, items, more);
    if (shown.isEmpty() || shown.first() != items.first()) {
      shown = QStringList{items.first()};
      if (items.size() > 1)
        shown << more(items.size() - 1);
    }
    return shown;
  };
  QStringList lines;
  if (shapes > 0) {
    lines << lead + (shapes == 1 ? QStringLiteral("1 figura não importada:")
                                 : QStringLiteral("%1 figuras não importadas:").arg(shapes));
    QStringList room;
    if (connectors > 0) {
      room << connectorsHead << ConnectorsLeftOut.first();
      if (connectors > 1)
        room << moreConnectors(connectors - 1);
    }
    lines << fitting(lines + room, ShapesLeftOut, moreShapes);
  }
  if (connectors > 0) {
    lines << (shapes > 0 ? connectorsHead : QString(lead + connectorsHead));
    lines << fitting(lines, ConnectorsLeftOut, moreConnectors);
  }
  return lines.join(QStringLiteral("\r\n"));
}

bool kVisioImportBuilder::Execute(kInterchangeImportHost &host, kAdoQuery &aux2)
{
  ErrorText.clear();
  Restrictions.clear();
  ShapesLeftOut.clear();
  ConnectorsLeftOut.clear();
  failed_ = false;
  createdObjects_.clear();
  createdConnectors_.clear();
  for (kVisioImportShape &s : Shapes) {
    s.Created = nullptr;
    s.OccId.clear();
    s.Named = s.TextNamed = false;
    s.HeldNamed.assign(s.Row.HeldTexts.size(), false);
  }
  ConnectorsMade.assign(Connectors.size(), {});
  ApartOccIds.clear();
  LanesAsColumns = false;
  FindColumns();
  window_ = host.CurrentModelWindow();
  if (!window_) {
    ErrorText = QStringLiteral("Nenhum modelo aberto: nada foi importado.");
    return false;
  }
  if (!window_->IsModelEmpty()) {
    ErrorText = QStringLiteral("O modelo aberto não está vazio: nada foi importado.");
    return false;
  }
  host_ = &host;
  aux2_ = &aux2;
  groupId_ = host.CurrentGroupId();
  window_->horizontalScrollBar()->setValue(0);
  window_->verticalScrollBar()->setValue(0);
  kAdoQuery q(window_->Connection());
  std::optional<HeldTimers> held(std::in_place, host);
  const bool written = RunClaimedModelTransaction(*window_, q, [&] {
    {
      const kAdoAllOrNothing whole(window_->Connection() ? window_->Connection()->Database() : QSqlDatabase());
      ModelKeepLayerTops(*window_, true);
      const auto maps = [this](const QString &kind) {
        std::uint8_t t = 0, o = 0;
        return FindRule(kind, t, o) && t != 0;
      };
      const auto anyMapped = [&](const QStringList &kinds) { return std::any_of(kinds.begin(), kinds.end(), maps); };
      const QHash<QString, int> rowOf = RowsById();
      for (int i = 0; i < int(Shapes.size()) && !failed_; ++i) {
        std::uint8_t t = 0, o = 0;
        const kVisioShapeRow &row = Shapes[std::size_t(i)].Row;
        const bool own = FindRule(row.Kind, t, o) && t != 0;
        const bool up = own || MappedUp(i, rowOf);
        // What a group read as one shape holds is told where a rule maps it
        // or the group; a text a group shows is told where the group is
        // left out and a rule maps the shape it was typed into.
        kVisioImportShape &shape = Shapes[std::size_t(i)];
        if (!row.LeftOut.isEmpty() && up) {
          ShapesLeftOut << ShapeNameOf(&row) + QStringLiteral(": ") + row.LeftOut;
          shape.Named = true;
        } else if (!row.LeftOut.isEmpty() || !own) {
          if (!row.Text.trimmed().isEmpty() && anyMapped(row.TextKinds)) {
            ShapesLeftOut << ShapeNameOf(&row) + QStringLiteral(": ") + kVisioHeldInGroup;
            shape.TextNamed = true;
          }
        } else if (t == 15)
          CreateShapeObject(i, 15, 15);
        else if (t == 80)
          CreateTextObject(i);
        else
          CreateShapeObject(i, t, columnType_[std::size_t(i)] ? columnType_[std::size_t(i)] : o);
        // Every other text typed into what the row stands for is told.
        for (std::size_t k = 0; k < row.HeldTexts.size(); ++k)
          if (const kVisioHeldText &h = row.HeldTexts[k]; up || anyMapped(h.Kinds)) {
            ShapesLeftOut << Named(h.Text) + QStringLiteral(": ") + kVisioHeldInGroup;
            shape.HeldNamed[k] = true;
          }
        if (i % 64 == 63)
          PumpRepaints();
      }
      if (!failed_)
        CreateConnectors();
      ModelKeepLayerTops(*window_, false);
    }
    return !failed_;
  });
  held.reset();
  if (!written) {
    for (auto it = createdConnectors_.rbegin(); it != createdConnectors_.rend(); ++it)
      if (window_->FindConnectorByOccId((*it)->cConnectorOccID))
        window_->RemoveConnectorControl(*it);
    for (auto it = createdObjects_.rbegin(); it != createdObjects_.rend(); ++it)
      if (window_->FindObjectByOccId((*it)->cObjectOccID))
        window_->RemoveObjectControl(*it);
    createdConnectors_.clear();
    createdObjects_.clear();
    for (kVisioImportShape &s : Shapes) {
      s.Created = nullptr;
      s.OccId.clear();
    }
    ConnectorsMade.assign(Connectors.size(), {});
    window_->viewport()->update();
    if (ErrorText.isEmpty())
      ErrorText = QStringLiteral("A importação não pôde ser gravada no repositório.");
    // A server gone away fails every statement: say that, not which row met it.
    if (!ConnectionAnswers(window_->Connection()))
      ErrorText = QStringLiteral("A conexão com o repositório foi perdida durante a importação.");
    ErrorText += QStringLiteral("\r\n\r\nNada foi importado: o modelo continua vazio.");
    Restrictions.clear();
    ShapesLeftOut.clear();
    ConnectorsLeftOut.clear();
    return false;
  }
  FindApart();
  createdObjects_.clear();
  createdConnectors_.clear();
  // The methodology's refusals are told once the transaction is closed.
  for (const QString &r : std::as_const(Restrictions))
    ShowPlainMessage(r);
  if (!window_->IsModelEmpty())
    host.ZoomReset();
  window_->viewport()->update();
  return true;
}
