#include "kchartdepth.h"

#include <QChart>
#include <QPainter>
#include <algorithm>
#include <cmath>

const QColor kChartDepth::WallFrameColor(107, 144, 219);
const QColor kChartDepth::WallColor(236, 240, 248);
const QColor kChartDepth::FloorColor(226, 232, 244);

namespace {
const QColor kValueLineColor(176, 187, 212);
const QColor kDepthPointColor(128, 128, 255);
// Between a label and the chart's edge: the chart's rounded white ground
// ends a little inside its geometry.
constexpr double kLabelPad = 12.0;
}  // namespace

kChartDepth::kChartDepth(QChart *chart) : QGraphicsObject(chart), chart_(chart), base_(chart->margins())
{
  // Above the plot area's own background and lines, below the axes and the
  // series, which are drawn in the front plane.
  setZValue(2.5);
  setAcceptedMouseButtons(Qt::NoButton);
  connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { UpdateRoom(); });
  connect(chart, &QChart::plotAreaChanged, this, [this] { FitLabelRoom(); });
  setVisible(false);
}

void kChartDepth::SetSeries(Kind kind, const std::vector<double> &values, const std::vector<QColor> &colors,
                            double axisMin, double axisMax, const std::vector<double> &ticks)
{
  kind_ = kind;
  values_ = values;
  colors_ = colors;
  min_ = axisMin;
  max_ = axisMax > axisMin ? axisMax : axisMin + 1.0;
  ticks_ = ticks;
  UpdateRoom();
}

void kChartDepth::SetLastLabelWidth(double width)
{
  lastLabel_ = std::max(0.0, width);
  FitLabelRoom();
}

void kChartDepth::SetOn(bool on)
{
  on_ = on;
  setVisible(on);
  UpdateRoom();
}

QPointF kChartDepth::Shift() const
{
  // Oblique at 45 degrees: the back plane lies up and to the right.
  const double d = depth_ * std::sqrt(0.5);
  return QPointF(d, -d);
}

void kChartDepth::UpdateRoom()
{
  prepareGeometryChange();
  const QSizeF size = chart_->size();
  depth_ = 0;
  if (on_) {
    // About four fifths of the chart's width are the plot area.
    const double category = size.width() * 0.8 / double(std::max<std::size_t>(values_.size(), 1));
    const double most = 0.12 * std::min(size.width(), size.height());
    depth_ = std::max(0.0, std::min(std::max(kDepthShare * category, 8.0), most));
  }
  ApplyMargins();
  update();
}

void kChartDepth::ApplyMargins()
{
  const QPointF shift = Shift();
  QMargins margins = base_ + QMargins(0, int(std::ceil(-shift.y())), int(std::ceil(shift.x())), 0);
  // The box's room right of the plot area serves the last label too.
  margins.setRight(std::max(margins.right(), labelRoom_));
  if (chart_->margins() != margins)
    chart_->setMargins(margins);
}

void kChartDepth::FitLabelRoom()
{
  // The axis centres a turned label under its category; the last one may
  // reach past the plot area's right side and would be cut at the chart's
  // edge. A wider margin d moves that edge left by d and the label by
  // d * (1 - 1/2n): solve for the margin that just keeps it inside.
  const QRectF area = chart_->plotArea();
  // Once per layout: the margins set since belong to the next one.
  if (area == fitArea_ && lastLabel_ == fitLabel_ && values_.size() == fitCount_)
    return;
  fitArea_ = area;
  fitLabel_ = lastLabel_;
  fitCount_ = values_.size();
  const double n = double(values_.size());
  int room = 0;
  if (lastLabel_ > 0 && n > 0 && area.width() > 0) {
    const double half = 0.5 / n;
    const double gap = chart_->size().width() - area.right();
    const double d = (lastLabel_ / 2 + kLabelPad - half * area.width() - gap) / (1 - half);
    room = std::max(0, int(std::ceil(chart_->margins().right() + d - 0.01)));
  }
  if (room == labelRoom_)
    return;
  labelRoom_ = room;
  ApplyMargins();
}

QRectF kChartDepth::boundingRect() const { return QRectF(QPointF(0, 0), chart_->size()); }

double kChartDepth::X(double category) const
{
  const QRectF area = chart_->plotArea();
  const double n = double(std::max<std::size_t>(values_.size(), 1));
  return area.left() + (category + 0.5) * area.width() / n;
}

double kChartDepth::Y(double value) const
{
  const QRectF area = chart_->plotArea();
  const double v = std::clamp(value, min_, max_);
  return area.bottom() - (v - min_) / (max_ - min_) * area.height();
}

std::vector<kChartDepth::Face> kChartDepth::SeriesFaces() const
{
  std::vector<Face> faces;
  const QPointF o = Shift();
  const std::size_t n = values_.size();
  auto colorAt = [&](std::size_t k) { return k < colors_.size() ? colors_[k] : kDepthPointColor; };
  auto quad = [&](QPointF a, QPointF b) { return QPolygonF({a, b, b + o, a + o}); };
  const double zero = Y(0.0);
  if (kind_ == Bar) {
    // Left to right: a bar's top and side lie behind the next bar's.
    for (std::size_t k = 0; k < n; ++k) {
      const double v = values_[k];
      if (v == 0.0)
        continue;
      const double left = X(double(k) - kBarWidth / 2), right = X(double(k) + kBarWidth / 2);
      const double top = std::min(Y(v), zero), bottom = std::max(Y(v), zero);
      faces.push_back({quad(QPointF(left, top), QPointF(right, top)), colorAt(k).lighter(112)});
      faces.push_back({quad(QPointF(right, bottom), QPointF(right, top)), colorAt(k).darker(135)});
    }
    return faces;
  }
  // The line as a ribbon; the area's top the same, closed by its right end.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const QColor c = kind_ == Area ? colorAt(0) : colorAt(k);
    faces.push_back({quad(QPointF(X(double(k)), Y(values_[k])), QPointF(X(double(k + 1)), Y(values_[k + 1]))),
                     kind_ == Area ? c.lighter(112) : c.darker(115)});
  }
  if (kind_ == Area && n > 0) {
    const double x = X(double(n - 1));
    const double base = Y(std::max(min_, std::min(0.0, max_)));
    faces.push_back({quad(QPointF(x, base), QPointF(x, Y(values_[n - 1]))), colorAt(0).darker(135)});
  }
  return faces;
}

void kChartDepth::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
  const QRectF p = chart_->plotArea();
  if (!on_ || p.isEmpty())
    return;
  const QPointF o = Shift();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const QPolygonF back({p.topLeft() + o, p.topRight() + o, p.bottomRight() + o, p.bottomLeft() + o});
  const QPolygonF wall({p.bottomLeft(), p.topLeft(), p.topLeft() + o, p.bottomLeft() + o});
  const QPolygonF floor({p.bottomLeft(), p.bottomRight(), p.bottomRight() + o, p.bottomLeft() + o});
  painter->setPen(Qt::NoPen);
  painter->setBrush(Qt::white);
  painter->drawPolygon(back);
  painter->setBrush(WallColor);
  painter->drawPolygon(wall);
  painter->setBrush(FloorColor);
  painter->drawPolygon(floor);
  // The value lines run along the left wall and across the back wall.
  painter->setPen(QPen(kValueLineColor, 1, Qt::DotLine));
  for (const double t : ticks_) {
    if (t < min_ || t > max_)
      continue;
    const double y = Y(t);
    painter->drawLine(QPointF(p.left(), y), QPointF(p.left(), y) + o);
    painter->drawLine(QPointF(p.left(), y) + o, QPointF(p.right(), y) + o);
  }
  QPen frame(WallFrameColor, 3);
  frame.setJoinStyle(Qt::MiterJoin);
  painter->setPen(frame);
  painter->setBrush(Qt::NoBrush);
  painter->drawPolygon(back);
  painter->drawPolygon(wall);
  painter->drawPolygon(floor);
  for (const Face &face : SeriesFaces()) {
    painter->setPen(QPen(face.color.darker(150), 1));
    painter->setBrush(face.color);
    painter->drawPolygon(face.polygon);
  }
  painter->restore();
}
