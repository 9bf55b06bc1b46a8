#include "kchartcategorylabels.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGlyphRun>
#include <QGraphicsLayout>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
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
  fitted_.clear();
  const std::vector<Label> plan = Plan();
  if (plan != shown_)
    Apply(plan);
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
  return {category, place.map(QPolygonF(box.ink)), middle - turned.width() / 2, middle + turned.width() / 2};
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
  return label.ink.boundingRect().bottom() <= bottom_ &&
         (title_.isEmpty() || Apart(label.ink, QPolygonF(title_), kGap));
}

const QString &kChartCategoryLabels::Fitted(int category)
{
  auto found = fitted_.constFind(category);
  if (found != fitted_.constEnd())
    return *found;
  const QString &name = names_.at(category);
  const int length = Longest(int(name.size()), [&](int length) { return FitsBelow(Place(category, Cut(name, length))); });
  return *fitted_.insert(category, Cut(name, length));
}

QString kChartCategoryLabels::Cut(const QString &name, int length) const
{
  if (length >= name.size())
    return name;
  // A shortened name never takes a whole name's text, nor ends inside a
  // character.
  for (length = std::max(length, 1);; --length) {
    if (length > 1 && name.at(length - 1).isHighSurrogate())
      --length;
    const QString cut = name.left(length).trimmed() + QChar(0x2026);
    if (length <= 1 || !whole_.contains(cut))
      return cut;
  }
}

int kChartCategoryLabels::Longest(int most, const std::function<bool(int)> &fits)
{
  if (fits(most))
    return most;
  int low = 1, high = most - 1;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

std::vector<kChartCategoryLabels::Label> kChartCategoryLabels::Plan()
{
  const int n = int(names_.size());
  if (n == 0)
    return {};
  if (n == 1 || width_ <= 0)
    return n == 1 ? std::vector<Label>{{0, names_.first()}}
                  : std::vector<Label>{{0, names_.first()}, {n - 1, names_.last()}};
  // The first name starts inside the axis's room: a label starting left of
  // it the axis would hide.
  const QString &head = names_.first(), &tail = names_.last();
  auto firstFits = [&](int length) {
    const Placed p = Place(0, Cut(head, length));
    return p.left >= start_ - 1 && FitsBelow(p);
  };
  QString first = Cut(head, Longest(int(head.size()), firstFits)), last = Fitted(n - 1);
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
      const int length = Longest(int(std::max(head.size(), tail.size())), [&](int length) {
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
  // already holds: two names shortened alike are told apart by markup that
  // draws nothing.
  QSet<QString> taken;
  for (const Label &label : labels) {
    QString html = label.text.toHtmlEscaped();
    while (taken.contains(html))
      html = QStringLiteral("<span>") + html + QStringLiteral("</span>");
    taken.insert(html);
    axis_->append(html, label.category);
  }
}
