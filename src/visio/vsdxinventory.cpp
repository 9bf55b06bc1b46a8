// The account's own reading of a drawing's page: it shares the package's
// opening with the import and none of the import's rules, so that a fault
// of the import's reading shows against the file.
#include "vsdxinventory.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "officepackage.h"

namespace vsdxinventory_detail {

constexpr qint64 kMaxEntries = 4000;
constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;
constexpr qint64 kMaxTotalBytes = 256 * 1024 * 1024;
constexpr int kMaxXmlDepth = 64;
// Shapes read from the page and the masters, at every depth.
constexpr int kMaxShapes = 60000;
constexpr int kMaxConnects = 2 * kMaxShapes;
constexpr int kMaxGroupLevels = 16;
constexpr int kMaxTextChars = 65536;
constexpr int kMaxMasters = 5000;
constexpr int kMaxPages = 1000;
constexpr int kMaxStyles = 10000;
// A place past this many inches lies on no page.
constexpr double kFarthest = 10000;
// An end this close outside a shape's outline still lies on it (4 pixels).
constexpr double kEndMargin = 4.0 / 96;
// The seam a drawing may leave between two bands drawn touching (1 pixel).
constexpr double kSeam = 1.0 / 96;

const QString kVisioRel = QStringLiteral("http://schemas.microsoft.com/visio/2010/relationships/");

enum Cell { PinX, PinY, Width, Height, LocPinX, LocPinY, Angle, FlipX, FlipY, BeginX, BeginY, EndX, EndY, kCells };

struct Cells {
  double v[kCells] = {};
  quint32 has = 0, bad = 0;  // bad: written, but no number

  static quint32 Bit(int c) { return quint32(1) << c; }
  void Read(QStringView name, QStringView value)
  {
    static const char *const names[kCells] = {"PinX",  "PinY",  "Width",  "Height", "LocPinX", "LocPinY", "Angle",
                                              "FlipX", "FlipY", "BeginX", "BeginY", "EndX",    "EndY"};
    for (int c = 0; c < kCells; ++c) {
      if (name != QLatin1String(names[c]))
        continue;
      bool ok = false;
      double d = value.toDouble(&ok);
      if (!ok && (c == FlipX || c == FlipY)) {
        ok = value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
             value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
        d = ok && value.size() == 4 ? 1 : 0;
      }
      has |= Bit(c);
      bad = ok && std::isfinite(d) ? bad & ~Bit(c) : bad | Bit(c);
      v[c] = ok ? d : 0;
      return;
    }
  }
};

struct Shape {
  int id = -1, master = -1, masterShape = -1, lineStyle = -1;
  bool guideType = false;
  Cells cells;
  bool hasText = false;
  QString text;
  int formulaGlue[2] = {-1, -1};  // BeginX, EndX
  std::vector<Shape> subs;
};

struct Glue {
  int line = 0;
  bool begin = true;
  int shape = 0;
};

struct Master {
  QString nameU, part;
  bool parsed = false;
  std::vector<Shape> top;
  QHash<int, const Shape *> byId;
};

// The shape a line end's formula glues it to ("PNT(Sheet.5!Connections.X1,
// ...)"); -1 for none.
int GlueInFormula(QStringView f)
{
  const qsizetype at = f.indexOf(QLatin1String("Sheet."), 0, Qt::CaseInsensitive);
  if (at < 0 || !f.left(at).contains(QLatin1String("PNT("), Qt::CaseInsensitive))
    return -1;
  qsizetype i = at + 6;
  int id = 0, digits = 0;
  for (; i < f.size() && f[i].isDigit() && digits < 9; ++i, ++digits)
    id = id * 10 + f[i].digitValue();
  return digits > 0 && i < f.size() && f[i] == u'!' ? id : -1;
}

int IntAttr(const QXmlStreamAttributes &a, const char *name, int fallback)
{
  bool ok = false;
  const int v = a.value(QLatin1String(name)).toInt(&ok);
  return ok ? v : fallback;
}

class Reader {
 public:
  kPackageReader pkg;
  QString error;
  qint64 total = 0;
  int shapes = 0, connects = 0;

  bool Part(const QString &name, QByteArray &data)
  {
    if (!pkg.Has(name))
      return Fail(QStringLiteral("falta a parte %1 do desenho").arg(name));
    if (!pkg.XmlPart(name, kMaxPartBytes, kMaxXmlDepth, data, error))
      return false;
    total += data.size();
    if (total > kMaxTotalBytes)
      return Fail(QStringLiteral("o desenho excede o tamanho que pode ser lido"));
    return true;
  }

  bool Fail(const QString &why)
  {
    if (error.isEmpty())
      error = why;
    return false;
  }

  bool Finish(const QXmlStreamReader &x, const QString &part)
  {
    if (!x.hasError())
      return true;
    return Fail(QStringLiteral("a parte %1 não é XML bem formado (linha %2): %3")
                    .arg(part)
                    .arg(x.lineNumber())
                    .arg(x.errorString()));
  }

  // The top shapes of a page or master part, and a page's glue.
  bool Shapes(const QString &part, std::vector<Shape> &top, std::vector<Glue> *glue)
  {
    QByteArray data;
    if (!Part(part, data))
      return false;
    QXmlStreamReader x(data);
    int depth = 0;
    bool ok = true;
    while (ok && PackageXmlNext(x)) {
      if (x.isEndElement()) {
        --depth;
        continue;
      }
      if (!x.isStartElement())
        continue;
      ++depth;
      if (depth == 2 && x.name() == QLatin1String("Shapes")) {
        ok = ShapeList(x, top, 0);
        --depth;
      } else if (depth == 2 && glue && x.name() == QLatin1String("Connects")) {
        ok = Connects(x, *glue);
        --depth;
      } else if (depth >= 2) {
        x.skipCurrentElement();
        --depth;
      }
    }
    // The reader's own fault first: a refusal of ours already said why.
    const bool clean = Finish(x, part);
    return ok && clean;
  }

 private:
  // The <Shape> elements of a <Shapes> at x; returns at its end.
  bool ShapeList(QXmlStreamReader &x, std::vector<Shape> &out, int level)
  {
    if (level > kMaxGroupLevels)
      return Fail(QStringLiteral("o desenho tem grupos aninhados demais"));
    while (PackageXmlNext(x)) {
      if (x.isEndElement())
        return true;
      if (!x.isStartElement())
        continue;
      if (x.name() != QLatin1String("Shape")) {
        x.skipCurrentElement();
        continue;
      }
      if (++shapes > kMaxShapes)
        return Fail(QStringLiteral("o desenho tem mais de %1 figuras").arg(kMaxShapes));
      Shape &s = out.emplace_back();
      if (!OneShape(x, s, level))
        return false;
    }
    return !x.hasError();
  }

  bool OneShape(QXmlStreamReader &x, Shape &s, int level)
  {
    const QXmlStreamAttributes a = x.attributes();
    s.id = IntAttr(a, "ID", -1);
    if (s.id < 0)
      return Fail(QStringLiteral("uma figura do desenho não tem identificador válido"));
    s.master = IntAttr(a, "Master", -1);
    s.masterShape = IntAttr(a, "MasterShape", -1);
    s.lineStyle = IntAttr(a, "LineStyle", -1);
    s.guideType = a.value(QLatin1String("Type")) == QLatin1String("Guide");
    while (PackageXmlNext(x)) {
      if (x.isEndElement())
        return true;
      if (!x.isStartElement())
        continue;
      const QStringView n = x.name();
      if (n == QLatin1String("Cell")) {
        const QXmlStreamAttributes c = x.attributes();
        const QStringView name = c.value(QLatin1String("N"));
        s.cells.Read(name, c.value(QLatin1String("V")));
        if (name == QLatin1String("BeginX") || name == QLatin1String("EndX"))
          s.formulaGlue[name == QLatin1String("EndX") ? 1 : 0] = GlueInFormula(c.value(QLatin1String("F")));
        x.skipCurrentElement();
      } else if (n == QLatin1String("Text")) {
        s.hasText = true;
        s.text.clear();
        if (!Text(x, s.text))
          return false;
      } else if (n == QLatin1String("Shapes")) {
        if (!ShapeList(x, s.subs, level + 1))
          return false;
      } else {
        x.skipCurrentElement();
      }
    }
    return false;
  }

  // Character data at any depth of a <Text>; its markers carry none.
  bool Text(QXmlStreamReader &x, QString &out)
  {
    int depth = 1;
    while (depth > 0 && PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
      } else if (x.isEndElement()) {
        --depth;
      } else if (x.isCharacters()) {
        if (out.size() + x.text().size() > kMaxTextChars)
          return Fail(QStringLiteral("o texto de uma figura excede o tamanho que pode ser lido"));
        out += x.text();
      }
    }
    return !x.hasError() && depth == 0;
  }

  bool Connects(QXmlStreamReader &x, std::vector<Glue> &glue)
  {
    while (PackageXmlNext(x)) {
      if (x.isEndElement())
        return true;
      if (!x.isStartElement())
        continue;
      if (x.name() == QLatin1String("Connect")) {
        if (++connects > kMaxConnects)
          return Fail(QStringLiteral("o desenho tem mais de %1 ligações").arg(kMaxConnects));
        const QXmlStreamAttributes a = x.attributes();
        const QStringView cell = a.value(QLatin1String("FromCell"));
        const int line = IntAttr(a, "FromSheet", -1), shape = IntAttr(a, "ToSheet", -1);
        if (line >= 0 && shape >= 0 && (cell == QLatin1String("BeginX") || cell == QLatin1String("EndX")))
          glue.push_back({line, cell == QLatin1String("BeginX"), shape});
      }
      x.skipCurrentElement();
    }
    return !x.hasError();
  }
};

// x' = a x + b y + e, y' = c x + d y + f: a shape's own lengths on the page
// (inches, y up).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  void Map(double x, double y, double &px, double &py) const
  {
    px = a * x + b * y + e;
    py = c * x + d * y + f;
  }
  Affine Then(const Affine &in) const  // this after in
  {
    return {a * in.a + b * in.c, a * in.b + b * in.d, c * in.a + d * in.c,
            c * in.b + d * in.d, a * in.e + b * in.f + e, c * in.e + d * in.f + f};
  }
};

// A shape with what it inherits: its master's shape (that of its own
// master, or the one its MasterShape names in the master of the instance it
// lies in).
struct View {
  const Shape *s = nullptr;
  const Shape *base = nullptr;
  const Master *own = nullptr;     // its own master
  const Master *within = nullptr;  // whose shapes its members name

  bool Has(int c) const { return (s->cells.has | (base ? base->cells.has : 0)) & Cells::Bit(c); }
  // The cell's value, own before inherited; bad when written but no number.
  double Get(int c, double fallback, bool &bad) const
  {
    const Cells *from = (s->cells.has & Cells::Bit(c)) ? &s->cells
                        : (base && (base->cells.has & Cells::Bit(c))) ? &base->cells
                                                                      : nullptr;
    if (!from)
      return fallback;
    if (from->bad & Cells::Bit(c)) {
      bad = true;
      return 0;
    }
    bad = bad || !(std::abs(from->v[c]) <= kFarthest);
    return from->v[c];
  }
  QString Text() const { return s->hasText ? s->text : base && base->hasText ? base->text : QString(); }
  bool TypedText() const { return s->hasText && !s->text.trimmed().isEmpty(); }
  QString MasterName() const { return own ? own->nameU : QString(); }
  bool OneD() const { return Has(BeginX); }
  // Where its lengths lie in its parent's; bad when a cell is no number.
  Affine Local(bool &bad) const
  {
    const double w = Get(Width, 0, bad), h = Get(Height, 0, bad);
    const double lx = Get(LocPinX, w / 2, bad), ly = Get(LocPinY, h / 2, bad);
    const double px = Get(PinX, 0, bad), py = Get(PinY, 0, bad), an = Get(Angle, 0, bad);
    const double fx = Get(FlipX, 0, bad) != 0 ? -1 : 1, fy = Get(FlipY, 0, bad) != 0 ? -1 : 1;
    const double cs = std::cos(an), sn = std::sin(an);
    Affine t{cs * fx, -sn * fy, sn * fx, cs * fy, 0, 0};
    t.e = px - (t.a * lx + t.b * ly);
    t.f = py - (t.c * lx + t.d * ly);
    return t;
  }
};

// A shape that stands on its own: an item when its kind is mapped.
struct Standing {
  QString id, master, text;
  QRectF rect;  // inches from the page's top-left; null without a place
  kVsdxInventoryKind kind = kVsdxInventoryKind::None;
};

class Page {
 public:
  Page(Reader &reader, QHash<int, Master> &masters, const QHash<int, QString> &styles, double height,
       const kVsdxInventoryKindOf &kindOf)
      : rd_(reader), masters_(masters), styles_(styles), height_(height), kindOf_(kindOf)
  {
  }

  std::vector<Standing> standing;
  QHash<int, int> standsFor;  // every shape id, at any depth: its standing

  bool ViewOf(const Shape &s, const Master *within, View &out)
  {
    out = View();
    out.s = &s;
    out.within = within;
    if (s.master >= 0) {
      out.own = MasterOf(s.master);
      if (!out.own)
        return false;
      out.within = out.own;
      out.base = out.own->top.empty() ? nullptr : &out.own->top.front();
    } else if (within && s.masterShape >= 0) {
      out.base = within->byId.value(s.masterShape, nullptr);
    }
    return true;
  }

  bool Guide(const View &v) const
  {
    const int style = v.s->lineStyle >= 0 ? v.s->lineStyle : v.base ? v.base->lineStyle : -1;
    return v.s->guideType || (style >= 0 && styles_.value(style) == QLatin1String("Guide"));
  }

  // A group without master or text: it only gathers what it holds.
  static bool Gathers(const View &v) { return !v.s->subs.empty() && !v.own && v.Text().trimmed().isEmpty(); }

  struct Held {
    View view;
    Affine on;  // its parent's lengths on the page
    bool noPlace = false;
  };

  // The two-dimensional shapes a group holds, down through the groups
  // inside it that only gather.
  bool HeldIn(const View &group, const Affine &on, bool noPlace, std::vector<Held> &out)
  {
    bool bad = noPlace;
    const Affine inside = on.Then(group.Local(bad));
    for (const Shape &m : group.s->subs) {
      View v;
      if (!ViewOf(m, group.within, v))
        return false;
      if (v.OneD() || Guide(v))
        continue;
      if (Gathers(v)) {
        if (!HeldIn(v, inside, bad, out))
          return false;
      } else {
        out.push_back({v, inside, bad});
      }
    }
    return true;
  }

  QRectF RectOf(const View &v, const Affine &on, bool noPlace) const
  {
    bool bad = noPlace;
    const Affine t = on.Then(v.Local(bad));
    const double w = v.Get(Width, 0, bad), h = v.Get(Height, 0, bad);
    if (bad)
      return {};
    double l = 0, r = 0, b = 0, top = 0;
    bool first = true;
    for (const auto &[cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
      double x = 0, y = 0;
      t.Map(cx, cy, x, y);
      l = first ? x : std::min(l, x);
      r = first ? x : std::max(r, x);
      b = first ? y : std::min(b, y);
      top = first ? y : std::max(top, y);
      first = false;
    }
    for (const double c : {l, r, b, top})
      if (!(std::abs(c) <= kFarthest * 100))
        return {};
    const QRectF rect = QRectF(QPointF(l, height_ - top), QPointF(r, height_ - b)).normalized();
    // A shape of no size still has its place.
    return rect.isNull() ? rect.adjusted(-1e-9, -1e-9, 1e-9, 1e-9) : rect;
  }

  // The text a group shows: its own, else the first typed into the one
  // element it holds (main), else into the other shapes it stands for
  // (nearer first), else one a master writes.
  QString GroupText(const View &group, const std::vector<const Shape *> &apart, const View *main)
  {
    if (group.TypedText())
      return group.s->text;
    QString written = group.Text().trimmed().isEmpty() ? QString() : group.Text();
    QString typed;
    const auto search = [&](const View &from, bool self) {
      std::deque<View> open;
      const auto push = [&](const View &g) {
        for (const Shape &m : g.s->subs) {
          View v;
          if (ViewOf(m, g.within, v) && !v.OneD() && std::find(apart.begin(), apart.end(), &m) == apart.end())
            open.push_back(v);
        }
      };
      if (self)
        open.push_back(from);
      else
        push(from);
      for (int seen = 0; !open.empty() && seen < kMaxShapes; ++seen) {
        const View v = open.front();
        open.pop_front();
        if (v.TypedText())
          return v.s->text;
        if (written.isEmpty() && !v.Text().trimmed().isEmpty())
          written = v.Text();
        push(v);
      }
      return QString();
    };
    if (main)
      typed = search(*main, true);
    if (typed.isEmpty())
      typed = search(group, false);
    return typed.isEmpty() ? written : typed;
  }

  // Files every shape under s as standing for index; where override is
  // given, over what stood for it.
  void Claim(const Shape &s, int index, int over)
  {
    std::vector<const Shape *> open{&s};
    while (!open.empty()) {
      const Shape *m = open.back();
      open.pop_back();
      const auto it = standsFor.find(m->id);
      if (it == standsFor.end())
        standsFor.insert(m->id, index);
      else if (over >= 0 && *it == over)
        *it = index;
      for (const Shape &sub : m->subs)
        open.push_back(&sub);
    }
  }

  // A shape standing on its own under id, and the elements it holds when
  // it holds two or more.
  bool Stand(const View &v, const Affine &on, bool noPlace, const QString &id, const Shape &claimed, int over)
  {
    Standing st;
    st.id = id;
    st.master = v.MasterName();
    st.rect = RectOf(v, on, noPlace);
    st.kind = kindOf_ ? kindOf_(st.master) : kVsdxInventoryKind::None;
    const int index = int(standing.size());
    Claim(claimed, index, over);
    if (v.s->subs.empty()) {
      st.text = v.Text();
      standing.push_back(std::move(st));
      return true;
    }
    std::vector<Held> parts;
    if (!HeldIn(v, on, noPlace, parts))
      return false;
    std::erase_if(parts, [&](const Held &h) {
      return !h.view.own && !(h.view.TypedText() && (!v.own || !h.view.s->subs.empty()));
    });
    std::vector<const Shape *> apart;
    if (parts.size() >= 2)
      for (const Held &h : parts)
        apart.push_back(h.view.s);
    st.text = GroupText(v, apart, parts.size() == 1 ? &parts.front().view : nullptr);
    standing.push_back(std::move(st));
    if (parts.size() < 2)
      return true;
    for (const Held &h : parts)
      if (!Stand(h.view, h.on, h.noPlace, QString::number(h.view.s->id), *h.view.s, index))
        return false;
    return true;
  }

  bool StandTop(const std::vector<Shape> &top)
  {
    for (const Shape &s : top) {
      View v;
      if (!ViewOf(s, nullptr, v))
        return false;
      if (v.OneD() || (s.subs.empty() && Guide(v) && v.MasterName().isEmpty()))
        continue;
      if (!Gathers(v)) {
        if (!Stand(v, Affine(), false, QString::number(s.id), s, -1))
          return false;
        continue;
      }
      std::vector<Held> held;
      if (!HeldIn(v, Affine(), false, held))
        return false;
      if (held.size() == 1) {
        // The one shape, under the group's id.
        if (!Stand(held.front().view, held.front().on, held.front().noPlace, QString::number(s.id), s, -1))
          return false;
        continue;
      }
      for (const Held &h : held)
        if (!Stand(h.view, h.on, h.noPlace, QString::number(h.view.s->id), *h.view.s, -1))
          return false;
    }
    return true;
  }

  // The standing shape an end lies on: a shape before a pool or lane, the
  // smallest first; -1 for none.
  int At(double x, double y) const
  {
    int best = -1;
    bool bestLane = true;
    double bestArea = 0;
    for (int i = 0; i < int(standing.size()); ++i) {
      const Standing &s = standing[std::size_t(i)];
      if (s.rect.isNull() ||
          !s.rect.adjusted(-kEndMargin, -kEndMargin, kEndMargin, kEndMargin).contains(QPointF(x, y)))
        continue;
      const bool lane = s.kind == kVsdxInventoryKind::Pool || s.kind == kVsdxInventoryKind::Lane;
      const double area = s.rect.width() * s.rect.height();
      if (best < 0 || (bestLane && !lane) || (bestLane == lane && area < bestArea)) {
        best = i;
        bestLane = lane;
        bestArea = area;
      }
    }
    return best;
  }

  // A line's ends on the page (y down); false when they have no place.
  bool Ends(const View &v, const Affine &on, QPointF ends[2]) const
  {
    bool bad = false;
    for (int k = 0; k < 2; ++k) {
      const double x = v.Get(k ? EndX : BeginX, 0, bad), y = v.Get(k ? EndY : BeginY, 0, bad);
      double px = 0, py = 0;
      on.Map(x, y, px, py);
      ends[k] = QPointF(px, height_ - py);
    }
    return !bad && std::isfinite(ends[0].x()) && std::isfinite(ends[0].y()) && std::isfinite(ends[1].x()) &&
           std::isfinite(ends[1].y());
  }

  // A line's text: its own, else the first down its members.
  QString LineText(const View &line)
  {
    if (!line.Text().trimmed().isEmpty())
      return line.Text();
    std::deque<View> open{line};
    for (int seen = 0; !open.empty() && seen < kMaxShapes; ++seen) {
      const View g = open.front();
      open.pop_front();
      for (const Shape &m : g.s->subs) {
        View v;
        if (!ViewOf(m, g.within, v))
          continue;
        if (!v.Text().trimmed().isEmpty())
          return v.Text();
        open.push_back(v);
      }
    }
    return {};
  }

  struct LineSeen {
    View view;
    Affine on;
    bool inGroup = false;
  };

  // The lines of the page, and the lines drawn in groups that are no
  // master's picture that may be connectors (a master's or labelled line).
  bool Lines(const std::vector<Shape> &top, std::vector<LineSeen> &out)
  {
    struct Open {
      View view;
      Affine on;
    };
    std::vector<Open> groups;
    for (const Shape &s : top) {
      View v;
      if (!ViewOf(s, nullptr, v))
        return false;
      if (v.OneD()) {
        if (!(s.subs.empty() && Guide(v) && v.MasterName().isEmpty()))
          out.push_back({v, Affine(), false});
      } else if (!s.subs.empty() && !v.own) {
        groups.push_back({v, Affine()});
      }
    }
    while (!groups.empty()) {
      const Open g = groups.back();
      groups.pop_back();
      bool bad = false;
      const Affine inside = g.on.Then(g.view.Local(bad));
      if (bad)
        continue;
      for (const Shape &m : g.view.s->subs) {
        View v;
        if (!ViewOf(m, g.view.within, v))
          return false;
        if (v.OneD()) {
          if (!Guide(v) && (v.own || v.TypedText()))
            out.push_back({v, inside, true});
        } else if (!m.subs.empty() && !v.own) {
          groups.push_back({v, inside});
        }
      }
    }
    return true;
  }

 private:
  const Master *MasterOf(int id)
  {
    const auto it = masters_.find(id);
    if (it == masters_.end()) {
      rd_.Fail(QStringLiteral("uma figura refere-se a um mestre que não existe (%1)").arg(id));
      return nullptr;
    }
    if (!it->parsed) {
      it->parsed = true;
      if (it->part.isEmpty()) {
        rd_.Fail(QStringLiteral("o mestre \"%1\" não aponta para o seu conteúdo").arg(it->nameU));
        return nullptr;
      }
      if (!rd_.Shapes(it->part, it->top, nullptr))
        return nullptr;
      std::vector<const Shape *> open;
      for (const Shape &s : it->top)
        open.push_back(&s);
      while (!open.empty()) {
        const Shape *s = open.back();
        open.pop_back();
        if (s->master >= 0) {
          rd_.Fail(QStringLiteral("o mestre \"%1\" herda de outro mestre").arg(it->nameU));
          return nullptr;
        }
        if (!it->byId.contains(s->id))
          it->byId.insert(s->id, s);
        for (const Shape &sub : s->subs)
          open.push_back(&sub);
      }
    }
    if (!rd_.error.isEmpty())
      return nullptr;
    return &*it;
  }

  Reader &rd_;
  QHash<int, Master> &masters_;
  const QHash<int, QString> &styles_;
  double height_;
  const kVsdxInventoryKindOf &kindOf_;
};

struct PageEntry {
  int id = -1;
  QString rid;
  bool background = false;
  double height = 0;
};

bool Read(Reader &rd, const kVsdxInventoryKindOf &kindOf, kImportInventory &out)
{
  QHash<QString, kPackageRelation> rels;
  if (!rd.pkg.ReadRelations(QString(), kMaxPartBytes, true, rels, rd.error))
    return false;
  QString documentPart;
  for (const kPackageRelation &rel : std::as_const(rels))
    if (rel.type == kVisioRel + QStringLiteral("document") && !rel.external)
      documentPart = rel.target;
  if (documentPart.isEmpty() || !rd.pkg.Has(documentPart))
    return rd.Fail(QStringLiteral("o arquivo não contém um desenho do Visio (.vsdx)"));
  QHash<QString, kPackageRelation> docRels;
  if (!rd.pkg.ReadRelations(documentPart, kMaxPartBytes, true, docRels, rd.error))
    return false;
  QString pagesPart, mastersPart, windowsPart;
  for (const kPackageRelation &rel : std::as_const(docRels)) {
    if (rel.external)
      continue;
    if (rel.type == kVisioRel + QStringLiteral("pages"))
      pagesPart = rel.target;
    else if (rel.type == kVisioRel + QStringLiteral("masters"))
      mastersPart = rel.target;
    else if (rel.type == kVisioRel + QStringLiteral("windows"))
      windowsPart = rel.target;
  }
  if (pagesPart.isEmpty())
    return rd.Fail(QStringLiteral("o desenho não tem páginas"));

  // Style names: a line drawn in the "Guide" style is no connector.
  QHash<int, QString> styles;
  {
    QByteArray data;
    if (!rd.Part(documentPart, data))
      return false;
    QXmlStreamReader x(data);
    while (PackageXmlNext(x))
      if (x.isStartElement() && x.name() == QLatin1String("StyleSheet")) {
        if (styles.size() >= kMaxStyles)
          return rd.Fail(QStringLiteral("o desenho tem estilos demais"));
        styles.insert(IntAttr(x.attributes(), "ID", -1), x.attributes().value(QLatin1String("NameU")).toString());
      }
    if (!rd.Finish(x, documentPart))
      return false;
  }

  // The page the window shows, else the first in the foreground.
  int shown = -1;
  if (!windowsPart.isEmpty() && rd.pkg.Has(windowsPart)) {
    QByteArray data;
    if (!rd.Part(windowsPart, data))
      return false;
    QXmlStreamReader x(data);
    while (PackageXmlNext(x))
      if (shown < 0 && x.isStartElement() && x.name() == QLatin1String("Window") &&
          x.attributes().value(QLatin1String("WindowType")) == QLatin1String("Drawing"))
        shown = IntAttr(x.attributes(), "Page", -1);
    if (!rd.Finish(x, windowsPart))
      return false;
  }
  QHash<QString, kPackageRelation> pageRels;
  if (!rd.pkg.ReadRelations(pagesPart, kMaxPartBytes, true, pageRels, rd.error))
    return false;
  std::vector<PageEntry> pages;
  {
    QByteArray data;
    if (!rd.Part(pagesPart, data))
      return false;
    QXmlStreamReader x(data);
    int depth = 0;
    while (PackageXmlNext(x)) {
      if (x.isEndElement()) {
        --depth;
        continue;
      }
      if (!x.isStartElement())
        continue;
      ++depth;
      const QXmlStreamAttributes a = x.attributes();
      if (depth == 2 && x.name() == QLatin1String("Page")) {
        if (pages.size() >= std::size_t(kMaxPages))
          return rd.Fail(QStringLiteral("o desenho tem páginas demais"));
        PageEntry &e = pages.emplace_back();
        e.id = IntAttr(a, "ID", -1);
        e.background = a.value(QLatin1String("Background")) == QLatin1String("1");
      } else if (depth == 4 && !pages.empty() && x.name() == QLatin1String("Cell") &&
                 a.value(QLatin1String("N")) == QLatin1String("PageHeight")) {
        pages.back().height = a.value(QLatin1String("V")).toDouble();
      } else if (depth == 3 && !pages.empty() && x.name() == QLatin1String("Rel")) {
        for (const QXmlStreamAttribute &at : a)
          if (at.name() == QLatin1String("id"))
            pages.back().rid = at.value().toString();
      }
    }
    if (!rd.Finish(x, pagesPart))
      return false;
  }
  const PageEntry *page = nullptr;
  for (const PageEntry &e : pages)
    if (shown >= 0 && e.id == shown && !page)
      page = &e;
  for (const PageEntry &e : pages)
    if (!page && !e.background)
      page = &e;
  if (!page)
    return rd.Fail(QStringLiteral("o desenho não tem página de primeiro plano"));
  if (!pageRels.contains(page->rid))
    return rd.Fail(QStringLiteral("a página do desenho não aponta para o seu conteúdo"));
  if (!(page->height > 0 && page->height < kFarthest))
    return rd.Fail(QStringLiteral("a página do desenho não tem altura válida"));

  QHash<int, Master> masters;
  if (!mastersPart.isEmpty()) {
    QHash<QString, kPackageRelation> masterRels;
    if (!rd.pkg.ReadRelations(mastersPart, kMaxPartBytes, true, masterRels, rd.error))
      return false;
    QByteArray data;
    if (!rd.Part(mastersPart, data))
      return false;
    QXmlStreamReader x(data);
    int depth = 0, current = -1;
    while (PackageXmlNext(x)) {
      if (x.isEndElement()) {
        --depth;
        continue;
      }
      if (!x.isStartElement())
        continue;
      ++depth;
      const QXmlStreamAttributes a = x.attributes();
      if (depth == 2 && x.name() == QLatin1String("Master")) {
        if (masters.size() >= kMaxMasters)
          return rd.Fail(QStringLiteral("o desenho tem mestres demais"));
        current = IntAttr(a, "ID", -1);
        masters[current].nameU = a.value(QLatin1String("NameU")).toString();
      } else if (depth == 3 && current >= 0 && x.name() == QLatin1String("Rel")) {
        for (const QXmlStreamAttribute &at : a)
          if (at.name() == QLatin1String("id"))
            masters[current].part = masterRels.value(at.value().toString()).target;
      }
    }
    if (!rd.Finish(x, mastersPart))
      return false;
  }

  std::vector<Shape> top;
  std::vector<Glue> glue;
  if (!rd.Shapes(pageRels.value(page->rid).target, top, &glue))
    return false;
  Page p(rd, masters, styles, page->height, kindOf);
  if (!p.StandTop(top))
    return false;
  std::vector<Page::LineSeen> lines;
  if (!p.Lines(top, lines))
    return false;

  // Items: the standing shapes of a mapped kind, each id once.
  QHash<QString, int> itemOf;
  for (const Standing &s : p.standing) {
    if (s.kind == kVsdxInventoryKind::None || itemOf.contains(s.id))
      continue;
    itemOf.insert(s.id, int(out.Items.size()));
    kInventoryItem &item = out.Items.emplace_back();
    item.kind = s.kind == kVsdxInventoryKind::Pool   ? kInventoryItem::Pool
                : s.kind == kVsdxInventoryKind::Lane ? kInventoryItem::Lane
                                                     : kInventoryItem::Element;
    item.id = s.id;
    // A free text's text is its text, not its name: the element takes the
    // name of its type.
    if (s.kind == kVsdxInventoryKind::Text) {
      item.hasText = true;
      item.text = s.text;
    } else {
      item.name = s.text;
    }
    item.rect = s.rect;
    item.drawnIn = 0;
    item.artifact = true;
  }
  // The smallest lane and pool holding each item's centre. A centre on the
  // seam a drawing leaves between two bands drawn touching (a pixel at
  // most, their edges cut to whole pixels) lies in the nearer, the first
  // of the two where it lies as near to both.
  const auto smallest = [&](const kInventoryItem &item, kInventoryItem::Kind kind) {
    const kInventoryItem *best = nullptr;
    if (item.rect.isNull())
      return QString();
    const QPointF centre = item.rect.center();
    for (const kInventoryItem &o : out.Items)
      if (&o != &item && o.kind == kind && !o.rect.isNull() && o.rect.contains(centre) &&
          (!best || o.rect.width() * o.rect.height() < best->rect.width() * best->rect.height()))
        best = &o;
    if (best)
      return best->id;
    const auto distance = [&](const QRectF &r) {
      return std::hypot(std::max({r.left() - centre.x(), 0.0, centre.x() - r.right()}),
                        std::max({r.top() - centre.y(), 0.0, centre.y() - r.bottom()}));
    };
    double nearest = 0;
    for (const kInventoryItem &o : out.Items) {
      if (&o == &item || o.kind != kind || o.rect.isNull() ||
          !o.rect.adjusted(-kSeam, -kSeam, kSeam, kSeam).contains(centre))
        continue;
      const double d = distance(o.rect);
      if (!best || d < nearest - 1e-9 ||
          (d <= nearest + 1e-9 && std::pair(o.rect.top(), o.rect.left()) < std::pair(best->rect.top(), best->rect.left()))) {
        best = &o;
        nearest = d;
      }
    }
    return best ? best->id : QString();
  };
  for (kInventoryItem &item : out.Items) {
    if (item.kind == kInventoryItem::Pool)
      continue;
    item.laneId = smallest(item, kInventoryItem::Lane);
    item.poolId = smallest(item, kInventoryItem::Pool);
  }

  // Connectors: each end on the shape it is glued to, else on the one it
  // lies in.
  QHash<int, std::pair<int, int>> glued;  // line -> begin, end shape
  for (const Glue &g : glue) {
    auto it = glued.find(g.line);
    if (it == glued.end())
      it = glued.insert(g.line, {-1, -1});
    int &at = g.begin ? it->first : it->second;
    if (at < 0 && p.standsFor.contains(g.shape))
      at = g.shape;
  }
  for (const Page::LineSeen &l : lines) {
    const int id = l.view.s->id;
    std::pair<int, int> ends = glued.value(id, {-1, -1});
    for (int k = 0; k < 2; ++k) {
      int &at = k ? ends.second : ends.first;
      const int formula = l.view.s->formulaGlue[k];
      if (at < 0 && formula >= 0 && p.standsFor.contains(formula))
        at = formula;
    }
    QPointF points[2];
    const bool placed = p.Ends(l.view, l.on, points);
    QString endIds[2];
    for (int k = 0; k < 2; ++k) {
      const int shape = k ? ends.second : ends.first;
      const int i = shape >= 0 ? p.standsFor.value(shape, -1) : placed ? p.At(points[k].x(), points[k].y()) : -1;
      if (i >= 0)
        endIds[k] = p.standing[std::size_t(i)].id;
    }
    // A line inside a group counts only as a connector glued between two
    // shapes: where its ends merely lie tells no connector from the group's
    // own drawing.
    if (l.inGroup && (ends.first < 0 || ends.second < 0 || endIds[0].isEmpty() || endIds[1].isEmpty() ||
                      endIds[0] == endIds[1]))
      continue;
    kInventoryLine &line = out.Lines.emplace_back();
    line.id = QString::number(id);
    line.word = QStringLiteral("conector");
    line.sourceId = endIds[0];
    line.targetId = endIds[1];
    line.name = p.LineText(l.view);
  }
  return rd.error.isEmpty();
}

}  // namespace vsdxinventory_detail

bool VsdxReadInventory(const QString &path, const kVsdxInventoryKindOf &kindOf, kImportInventory &out)
{
  out.Clear();
  vsdxinventory_detail::Reader rd;
  QString why;
  bool ok = rd.pkg.Open(path, vsdxinventory_detail::kMaxEntries, why);
  if (!ok)
    rd.error = why;
  else
    ok = vsdxinventory_detail::Read(rd, kindOf, out);
  if (!ok) {
    out.Clear();
    out.Error = rd.error.isEmpty() ? QStringLiteral("o desenho não pôde ser lido") : rd.error;
    return false;
  }
  out.Index();
  return true;
}
