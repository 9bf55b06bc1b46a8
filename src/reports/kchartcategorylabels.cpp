#include "kchartcategorylabels.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGraphicsLayout>
#include <QRawFont>
#include <QSet>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Room left between the letters of two names, and between a name and the
// axis's title, in pixels.
constexpr double kGap = 1.0;
// How the axis lays its labels out: text documents with this margin, their
// row this far below its line, its title this far from its bottom, and the
// axis at most this share of the height below the plot area.
constexpr double kLabelMargin = 0.5;
constexpr int kLabelPadding = 4;
constexpr int kTitlePadding = 2;
constexpr double kAxisShare = 0.4;
const QChar kEllipsis(0x2026);

// Where a name's characters begin as a reader sees them (a letter with its
// accents, a surrogate pair, an emoji sequence), and where it ends.
QList<qsizetype> Characters(const QString &name)
{
  QList<qsizetype> at{0};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
    at.append(next);
  if (at.last() != name.size())
    at.append(name.size());
  return at;
}

// How many of a name's characters (at: where they begin) another name
// shares at its start, and at its end: the characters that lie wholly in
// the run of code units both share.
int SharedStart(QStringView a, const QList<qsizetype> &at, QStringView b)
{
  qsizetype units = 0;
  while (units < a.size() && units < b.size() && a[units] == b[units])
    ++units;
  return int(std::upper_bound(at.begin() + 1, at.end(), units) - at.begin()) - 1;
}

int SharedEnd(QStringView a, const QList<qsizetype> &at, QStringView b)
{
  qsizetype units = 0;
  while (units < a.size() && units < b.size() && a[a.size() - 1 - units] == b[b.size() - 1 - units])
    ++units;
  return int(at.end() - 1 - std::lower_bound(at.begin(), at.end() - 1, a.size() - units));
}

// The character that begins the word holding character i.
int WordStart(const QString &name, const QList<qsizetype> &at, int i)
{
  while (i > 0 && !name.at(at[i] - 1).isSpace())
    --i;
  return i;
}

// The name's first head characters, "…", and its characters from from up
// to to, closed with "…" when they stop short of the name's end; a word
// kept whole after "…" stands apart from it.
QString Shortened(const QString &name, const QList<qsizetype> &at, int head, int from, int to)
{
  const int count = int(at.size()) - 1;
  if (head >= from)
    head = from = 0;
  if (from == 0 && to >= count)
    return name;
  QString text;
  if (from > 0) {
    text = name.left(at[head]).trimmed() + kEllipsis;
    if (head > 0 && name.at(at[from] - 1).isSpace())
      text += QLatin1Char(' ');
  }
  text += name.mid(at[from], at[to] - at[from]).trimmed();
  if (to < count)
    text += kEllipsis;
  return text;
}

// Whether a text could be the name shortened: its runs between "…" found
// in the name in order, the first at its start, the last at its end unless
// the text ends with "…".
bool MayRead(QStringView text, QStringView name)
{
  if (text == name)
    return true;
  // Run by run, without copies: a label is read against every name.
  const qsizetype first = text.indexOf(kEllipsis), last = text.lastIndexOf(kEllipsis);
  if (first < 0)
    return false;
  const QStringView head = text.first(first).trimmed(), tail = text.sliced(last + 1).trimmed();
  if (!name.startsWith(head) || !name.endsWith(tail))
    return false;
  qsizetype at = head.size();
  for (qsizetype from = first + 1; from <= last;) {
    const qsizetype next = text.indexOf(kEllipsis, from);
    const QStringView run = text.sliced(from, next - from).trimmed();
    if (!run.isEmpty()) {
      const qsizetype found = name.indexOf(run, at);
      if (found < 0)
        return false;
      at = found + run.size();
    }
    from = next + 1;
  }
  return name.size() - tail.size() >= at;
}

// The width a label takes turned by the angle (degrees): its text with the
// label's one-pixel frame, as the axis lays it out.
double TurnedWidth(const QFont &font, const QString &text, int angle)
{
  const QFontMetricsF metrics(font);
  const double w = metrics.horizontalAdvance(text) + 2, h = metrics.height() + 2;
  const double a = qDegreesToRadians(double(angle));
  return w * std::abs(std::cos(a)) + h * std::abs(std::sin(a));
}

// The least and the most of a polygon's corners along a direction.
std::pair<double, double> Extent(const QPolygonF &polygon, const QPointF &axis)
{
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const QPointF &p : polygon) {
    const double d = p.x() * axis.x() + p.y() * axis.y();
    low = std::min(low, d);
    high = std::max(high, d);
  }
  return {low, high};
}

// Two convex outlines at least gap apart along one of their sides' normals.
bool Apart(const QPolygonF &a, const QPolygonF &b, double gap)
{
  for (const QPolygonF *outline : {&a, &b})
    for (qsizetype i = 0; i < outline->size(); ++i) {
      const QPointF side = outline->at((i + 1) % outline->size()) - outline->at(i);
      const double length = std::hypot(side.x(), side.y());
      if (length <= 0)
        continue;
      const QPointF normal(-side.y() / length, side.x() / length);
      const auto [low1, high1] = Extent(a, normal);
      const auto [low2, high2] = Extent(b, normal);
      if (high1 + gap <= low2 || high2 + gap <= low1)
        return true;
    }
  return false;
}

// A label's size as the axis measures it.
QSizeF LabelSize(QTextDocument &document, const QString &text, const QFont &font)
{
  document.setDocumentMargin(kLabelMargin);
  document.setDefaultFont(font);
  document.setHtml(text.toHtmlEscaped());
  return document.size();
}
}  // namespace

kChartCategoryLabels::kChartCategoryLabels(QChart *chart, QCategoryAxis *axis)
    : QObject(chart), chart_(chart), axis_(axis)
{
  connect(chart, &QChart::plotAreaChanged, this, [this] { Update(); });
}

void kChartCategoryLabels::SetNames(const QStringList &names)
{
  if (names != names_) {
    boxes_.clear();
    readings_.clear();
    shared_.clear();
    whole_ = QSet<QString>(names.begin(), names.end());
  }
  names_ = names;
  Update();
}

void kChartCategoryLabels::Update()
{
  if (!axis_)
    return;
  const QRectF area = chart_->plotArea();
  qreal contentLeft = 0, contentTop = 0, contentRight = 0, contentBottom = 0;
  if (chart_->layout())
    chart_->layout()->getContentsMargins(&contentLeft, &contentTop, &contentRight, &contentBottom);
  if (axis_->labelsFont() != font_)
    boxes_.clear();
  font_ = axis_->labelsFont();
  angle_ = axis_->labelsAngle();
  left_ = area.left();
  width_ = area.width();
  const QMargins margins = chart_->margins();
  const double height = chart_->size().height();
  // The axis hides a label that starts left of its own rectangle, which
  // begins inside the chart's margins.
  start_ = contentLeft + margins.left();
  // Names that need more than the axis may have reach past it, down from
  // where its row of labels then starts, and are cut at the chart's edge.
  const double top = contentTop + margins.top(), bottom = height - contentBottom - margins.bottom();
  const int room = int(kAxisShare * (bottom - top));
  const int axisTop = int(bottom - room);
  rowTop_ = axisTop + kLabelPadding;
  bottom_ = height;
  title_ = QRectF();
  if (axis_->isTitleVisible() && !axis_->titleText().isEmpty()) {
    QTextDocument document;
    const QSizeF title = LabelSize(document, axis_->titleText(), axis_->titleFont());
    title_ = QRectF(QPointF(area.center().x() - title.width() / 2, axisTop + room - 1 - kTitlePadding - title.height()),
                    title);
  }
  end_ = chart_->size().width();
  fitted_.clear();
  const std::vector<Label> plan = Plan();
  if (plan != shown_)
    Apply(plan);
  lastWidth_ = axis_->isVisible() ? LastRoom() : 0.0;
  if (lastWidthHook_)
    lastWidthHook_(lastWidth_);
}

double kChartCategoryLabels::LastRoom()
{
  const int n = int(names_.size());
  if (n == 0)
    return 0;
  const QString &name = names_.last();
  if (angle_ == 0)
    // Level names: the last may take its category's share of the chart.
    return std::min(TurnedWidth(font_, name, angle_), chart_->size().width() / n);
  // A turned name is as wide as it is high, and no higher than the room
  // below the plot area.
  const int count = int(Characters(name).size()) - 1;
  const int length = Longest(1, count, [&](int length) {
    return Place(n - 1, Cut(name, length)).bottom <= bottom_;
  });
  return TurnedWidth(font_, Cut(name, length), angle_);
}

const kChartCategoryLabels::Box &kChartCategoryLabels::Measure(const QString &text) const
{
  auto found = boxes_.constFind(text);
  if (found != boxes_.constEnd())
    return *found;
  QTextDocument document;
  const QSizeF size = LabelSize(document, text, font_);
  // The letters' own outlines, where the label's text layout puts them.
  QRectF ink;
  const QTextLayout *layout = document.firstBlock().layout();
  for (int i = 0; layout && i < layout->lineCount(); ++i)
    for (const QGlyphRun &run : layout->lineAt(i).glyphRuns()) {
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> at = run.positions();
      for (qsizetype g = 0; g < glyphs.size() && g < at.size(); ++g)
        ink |= run.rawFont().boundingRect(glyphs[g]).translated(at[g]);
    }
  if (layout)
    ink.translate(layout->position());
  return *boxes_.insert(text, Box{size, ink});
}

kChartCategoryLabels::Placed kChartCategoryLabels::Place(int category, const QString &text) const
{
  // As the axis places a label: centred under the middle of its category
  // on a whole pixel, turned about its centre, its turned outline's top on
  // the row's top (a whole pixel too).
  const Box &box = Measure(text);
  const double tick = (category + 0.5) * (width_ / double(names_.size())) + left_;
  const QRectF item(QPointF(0, 0), box.item);
  const QRectF turned = QTransform().rotate(angle_).mapRect(item);
  const QPointF at(qRound(tick - item.width() / 2),
                   rowTop_ + std::floor((turned.height() - item.height()) / 2 + 0.5));
  const QPointF centre = item.center();
  QTransform place;
  place.translate(at.x() + centre.x(), at.y() + centre.y());
  place.rotate(angle_);
  place.translate(-centre.x(), -centre.y());
  const double middle = at.x() + centre.x();
  return {category, place.map(QPolygonF(box.ink)), middle - turned.width() / 2, middle + turned.width() / 2,
          at.y() + centre.y() + turned.height() / 2};
}

bool kChartCategoryLabels::Collides(const Placed &label, const std::vector<Placed> &kept) const
{
  double widest = 0;
  for (const Placed &k : kept)
    widest = std::max(widest, k.right - k.left);
  // Back from the nearest, while a kept label can still reach this one.
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
    if ((k->left + k->right) / 2 + widest / 2 + kGap <= label.left)
      break;
    if (!Apart(label.ink, k->ink, kGap))
      return true;
  }
  return false;
}

bool kChartCategoryLabels::FitsBelow(const Placed &label) const
{
  return label.bottom <= bottom_ && label.right <= end_ &&
         (title_.isEmpty() || ::Apart(label.ink, QPolygonF(title_), kGap));
}

const QString &kChartCategoryLabels::Fitted(int category)
{
  auto found = fitted_.constFind(category);
  if (found != fitted_.constEnd())
    return *found;
  const QString &name = names_.at(category);
  const int count = int(Characters(name).size()) - 1;
  const int length =
      Longest(1, count, [&](int length) { return FitsBelow(Place(category, Cut(name, length))); });
  return *fitted_.insert(category, Cut(name, length));
}

QString kChartCategoryLabels::Cut(const QString &name, int length) const
{
  const QList<qsizetype> at = Characters(name);
  const int count = int(at.size()) - 1;
  if (length >= count)
    return name;
  // A shortened name never takes a whole name's text.
  for (length = std::max(length, 1);; --length) {
    const QString cut = Shortened(name, at, 0, 0, length);
    if (length <= 1 || !whole_.contains(cut))
      return cut;
  }
}

int kChartCategoryLabels::Longest(int least, int most, const std::function<bool(int)> &fits)
{
  if (most <= least || fits(most))
    return std::max(least, most);
  int low = least, high = most - 1;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

std::pair<int, int> kChartCategoryLabels::Shared(int category, const QList<int> &others) const
{
  const QString &name = names_.at(category);
  const QList<qsizetype> at = Characters(name);
  int start = 0, end = 0;
  for (const int other : others)
    if (other != category) {
      start = std::max(start, SharedStart(name, at, names_.at(other)));
      end = std::max(end, SharedEnd(name, at, names_.at(other)));
    }
  return {start, end};
}

std::optional<QString> kChartCategoryLabels::Distinct(int category, const QList<int> &others,
                                                   std::pair<int, int> shared,
                                                   const std::function<bool(const QString &)> &fits) const
{
  const QString &name = names_.at(category);
  const QList<qsizetype> at = Characters(name);
  const int count = int(at.size()) - 1;
  const auto [start, end] = shared;
  // The longest of the texts that fits and that none of the others may
  // read as (a blank that parts two ends is not drawn after "…"). A turned
  // label stands with its upper end on the row of labels, so a shorter one
  // may meet the name before it: every length is tried.
  const auto apart = [&](const QString &t) {
    return std::none_of(others.begin(), others.end(),
                        [&](int other) { return other != category && MayRead(t, names_.at(other)); });
  };
  const auto longest = [&](int least, int most, const std::function<QString(int)> &text) -> std::optional<QString> {
    for (int length = most; length >= least; --length)
      if (QString t = text(length); fits(t) && apart(t))
        return t;
    return std::nullopt;
  };
  // Its first words and the end no other name shares, from the start of
  // that end's word where there is room for it.
  const int tail = std::min(end + 1, count);
  for (const int from : {WordStart(name, at, count - tail), count - tail})
    if (auto text = longest(0, from, [&](int head) {
          while (head > 0 && !name.at(at[head]).isSpace())
            --head;
          return Shortened(name, at, head, from, count);
        }))
      return text;
  // Names that part in their middle: from where this one parts from them.
  if (start >= count)
    return std::nullopt;
  for (const int from : {WordStart(name, at, start), start})
    if (auto text = longest(start + 1, count, [&](int to) { return Shortened(name, at, 0, from, to); }))
      return text;
  return std::nullopt;
}

const QList<int> &kChartCategoryLabels::Readings(const QString &text)
{
  auto found = readings_.constFind(text);
  if (found != readings_.constEnd())
    return *found;
  QList<int> categories;
  for (int c = 0; c < names_.size(); ++c)
    if (MayRead(text, names_.at(c)))
      categories.append(c);
  return *readings_.insert(text, categories);
}

bool kChartCategoryLabels::TellApart(std::vector<Label> &labels)
{
  std::vector<Placed> placed;
  for (const Label &label : labels)
    placed.push_back(Place(label.category, label.text));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    Label &label = labels[i];
    const QString &name = names_.at(label.category);
    // The other names a shortened text may as well stand for, drawn or not:
    // two texts that may both stand for one name read alike.
    if (label.text == name)
      continue;
    QList<int> others = Readings(label.text);
    others.removeOne(label.category);
    if (others.isEmpty())
      continue;
    // Looked up for every name a found text reads as: thousands, where the
    // text is short.
    QSet<int> known(others.cbegin(), others.cend());
    const auto fits = [&](const QString &text) {
      const Placed p = Place(label.category, text);
      if ((label.category == 0 && p.left < start_ - 1) || !FitsBelow(p))
        return false;
      const QRectF box = p.ink.boundingRect().adjusted(-kGap, -kGap, kGap, kGap);
      for (std::size_t j = 0; j < placed.size(); ++j)
        if (j != i && placed[j].ink.boundingRect().intersects(box) && !::Apart(p.ink, placed[j].ink, kGap))
          return false;
      return true;
    };
    // A text told apart from those names may still stand for another
    // ("…compras" for two names ending so): told apart from it too.
    const std::pair<int, QString> key(label.category, label.text);
    if (!shared_.contains(key))
      shared_.insert(key, Shared(label.category, others));
    std::pair<int, int> shared = shared_.value(key);
    std::optional<QString> text;
    for (;;) {
      text = Distinct(label.category, others, shared, fits);
      if (!text)
        return false;
      const qsizetype before = others.size();
      for (const int c : Readings(*text))
        if (c != label.category && !known.contains(c)) {
          known.insert(c);
          others.append(c);
        }
      if (others.size() == before)
        break;
      shared = Shared(label.category, others);
    }
    label.text = *text;
    placed[i] = Place(label.category, label.text);
  }
  return true;
}

std::vector<kChartCategoryLabels::Label> kChartCategoryLabels::Plan()
{
  const int n = int(names_.size());
  if (n == 0)
    return {};
  if (width_ <= 0)
    return n == 1 ? std::vector<Label>{{0, names_.first()}}
                  : std::vector<Label>{{0, names_.first()}, {n - 1, names_.last()}};
  // The first name starts inside the axis's room: a label starting left of
  // it the axis would hide.
  const QString &head = names_.first(), &tail = names_.last();
  const int headLength = int(Characters(head).size()) - 1, tailLength = int(Characters(tail).size()) - 1;
  auto firstFits = [&](int length) {
    const Placed p = Place(0, Cut(head, length));
    return p.left >= start_ - 1 && FitsBelow(p);
  };
  QString first = Cut(head, Longest(1, headLength, firstFits));
  if (n == 1)
    return {{0, first}};
  QString last = Fitted(n - 1);
  const Placed end = Place(n - 1, last);
  for (int k = 1; k < n; ++k) {
    std::vector<Placed> kept{Place(0, first)};
    bool fits = true;
    for (int c = k; c < n - 1 && fits; c += k) {
      Placed p = Place(c, Fitted(c));
      fits = !Collides(p, kept);
      if (fits)
        kept.push_back(std::move(p));
    }
    if (!fits)
      continue;
    // The last is always named: the names before it give way to it. When
    // the first alone is left and the two still meet, both are shortened
    // alike.
    while (kept.size() > 1 && Collides(end, kept))
      kept.pop_back();
    if (kept.size() == 1 && Collides(end, kept)) {
      const int length = Longest(1, std::max(headLength, tailLength), [&](int length) {
        const Placed p = Place(n - 1, Cut(tail, length));
        return firstFits(length) && FitsBelow(p) && !Collides(p, {Place(0, Cut(head, length))});
      });
      first = Cut(head, length);
      last = Cut(tail, length);
    }
    std::vector<Label> labels;
    for (const Placed &p : kept)
      labels.push_back({p.category, p.category == 0 ? first : Fitted(p.category)});
    labels.push_back({n - 1, last});
    // Where names that read alike have no room to be told apart, fewer
    // are named.
    if (!TellApart(labels) && labels.size() > 2)
      continue;
    return labels;
  }
  return {};
}

void kChartCategoryLabels::Apply(const std::vector<Label> &labels)
{
  shown_ = labels;
  for (const QString &old : axis_->categoriesLabels())
    axis_->remove(old);
  axis_->setStartValue(-0.5);
  // The axis takes its labels as rich text and drops a label whose text it
  // already holds: two names without room to read apart are told apart by
  // markup that draws nothing.
  QSet<QString> taken;
  for (const Label &label : labels) {
    QString html = label.text.toHtmlEscaped();
    while (taken.contains(html))
      html = QStringLiteral("<span>") + html + QStringLiteral("</span>");
    taken.insert(html);
    axis_->append(html, label.category);
  }
}
