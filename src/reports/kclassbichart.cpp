#include "kclassbichart.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QSaveFile>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "kchartcategorylabels.h"
#include "kchartdepth.h"
#include "programlocale.h"
#include "reportresult.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"

const QColor kClassBIChart::CycleColors[10] = {
    QColor(232, 174, 92), QColor(99, 162, 213),  QColor(237, 66, 56), QColor(0, 204, 102),
    QColor(153, 102, 255), QColor(0, 51, 102),   QColor(255, 255, 102), QColor(153, 0, 51),
    QColor(0, 102, 0),    QColor(167, 167, 167)};

namespace {
QColor FromBgr(int color) { return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF); }
const QColor kPointColor(128, 128, 255);
}  // namespace

void kClassBIChart::Attach(QChartView *chart)
{
  if (chart != view_)
    xAxis_ = nullptr, yAxis_ = nullptr;
  view_ = chart;
  SetSingleColor(kDefaultColor);
}

void kClassBIChart::SetTitle(const QString &text)
{
  title_ = text;
  if (view_ && view_->chart())
    view_->chart()->setTitle(QString());
}

void kClassBIChart::SetLeftAxisTitle(const QString &text)
{
  leftTitle_ = text;
  Render();
}

void kClassBIChart::SetBottomAxisTitle(const QString &text)
{
  bottomTitle_ = text;
  Render();
}

void kClassBIChart::SetSingleColor(int color)
{
  single_ = FromBgr(color);
  colorCount_ = 1;
  for (auto &series : colors_)
    std::fill(series.begin(), series.end(), single_);
  Render();
}

void kClassBIChart::SetColorCount(int count)
{
  colorCount_ = std::min(count, 10);
  for (auto &series : colors_) {
    series.assign(values_.size(), single_);
    if (colorCount_ > 1)
      for (std::size_t k = 0; k < series.size(); ++k)
        series[k] = CycleColors[k % std::size_t(colorCount_)];
  }
  Render();
}

void kClassBIChart::Set3D(bool on)
{
  threeD_ = on;
  ApplyView();
}

void kClassBIChart::SetMarksVisible(bool on)
{
  marks_ = on;
  Render();
}

void kClassBIChart::SelectSeries(int series)
{
  if (series < Line || series > Pie) {
    active_ = Line;
    MsgShowWarning(QStringLiteral(" EXCEÇÃO DE RELATÓRIO \r\n \r\n Sistema não pôde \r\n \r\n encontrar série do "
                                  "gráfico \r\n \r\n Utilizando série padrão "));
  } else {
    active_ = series;
  }
  ApplyView();
}

void kClassBIChart::ApplyView()
{
  orthogonal_ = active_ != Pie;
  SetColorCount(colorCount_);
  if (!threeD_ && active_ == Line) {
    std::fill(colors_[Line].begin(), colors_[Line].end(), QColor(Qt::black));
    Render();
  }
}

bool kClassBIChart::IsCategoryField(const kReportResult &result, int field)
{
  if (field < 0 || field >= result.FieldCount())
    return false;
  const DatasetField f = result.Field(0, field);
  return FieldIsText(f) || FieldIsNumeric(f) || FieldIsDateTime(f);
}

bool kClassBIChart::IsValueField(const kReportResult &result, int field)
{
  return field >= 0 && field < result.FieldCount() && FieldIsNumeric(result.Field(0, field));
}

bool kClassBIChart::Fill(const kReportResult &result)
{
  if (result.FieldCount() < 2)
    return false;
  if (!IsCategoryField(result, 0) || !IsValueField(result, 1) || result.RecordCount() == 0) {
    hasData_ = false;
    return false;
  }
  bottomTitle_ = result.names.at(0);
  leftTitle_ = result.names.at(1);
  labels_.clear();
  values_.clear();
  for (int r = 0; r < result.RecordCount(); ++r) {
    const QVariant &label = result.Value(r, 0);
    const QVariant &value = result.Value(r, 1);
    if (label.isNull() || value.isNull())
      continue;
    labels_.append(ReportValueText(label, result.kinds.at(0)));
    values_.push_back(value.metaType().id() == QMetaType::Bool ? (value.toBool() ? 1.0 : 0.0) : value.toDouble());
  }
  for (auto &series : colors_)
    series.assign(values_.size(), kPointColor);
  hasData_ = true;
  return true;
}

bool kClassBIChart::WholeValues() const
{
  return std::all_of(values_.begin(), values_.end(), [](double v) { return std::floor(v) == v; });
}

QString kClassBIChart::ValueText(double value) const
{
  return WholeValues() ? ProgramLocale().toString(qlonglong(value)) : ProgramLocale().toString(value, 'f', 2);
}

QStringList kClassBIChart::DistinctLabels(const QStringList &labels)
{
  // Category names must stay distinct: a name met again is numbered. They
  // are shortened only where the chart has no room for them.
  QStringList out;
  QSet<QString> taken;
  out.reserve(labels.size());
  for (const QString &label : labels) {
    QString unique = label;
    for (int n = 2; taken.contains(unique); ++n)
      unique = label + QStringLiteral(" (%1)").arg(n);
    taken.insert(unique);
    out << unique;
  }
  return out;
}

void kClassBIChart::SetValueScale(QValueAxis *axis, double bottom, double top, bool whole)
{
  if (!whole) {
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setLabelFormat(QStringLiteral("%.1f"));
    axis->setRange(bottom, top);
    return;
  }
  // Counts: ticks on whole numbers, about five of them.
  const double span = std::max(1.0, top - bottom);
  double step = 1.0;
  for (double scale = 1.0; scale < 1e15; scale *= 10.0) {
    bool found = false;
    for (const double unit : {1.0, 2.0, 5.0})
      if (unit * scale * 6 >= span) {
        step = unit * scale;
        found = true;
        break;
      }
    if (found)
      break;
  }
  // Qt formats "%d"/"%i" to nothing when it localises numbers; "%.0f" comes
  // out in the chart's locale with its thousands separator.
  axis->setLabelFormat(QStringLiteral("%.0f"));
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setRange(std::floor(bottom / step) * step, std::ceil(top / step) * step);
}

std::vector<double> kClassBIChart::AxisTicks(const QValueAxis *axis)
{
  std::vector<double> ticks;
  const double low = axis->min(), high = axis->max();
  if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() > 0) {
    const double step = axis->tickInterval();
    for (double t = std::ceil((low - axis->tickAnchor()) / step) * step + axis->tickAnchor(); t <= high + step * 1e-9;
         t += step)
      ticks.push_back(t);
    return ticks;
  }
  const int count = std::max(axis->tickCount(), 2);
  for (int i = 0; i < count; ++i)
    ticks.push_back(low + (high - low) * i / (count - 1));
  return ticks;
}

void kClassBIChart::Render()
{
  if (!view_)
    return;
  QChart *chart = view_->chart();
  // Numbers on the axis and the marks as the program writes them.
  chart->setLocale(ProgramLocale());
  chart->setLocalizeNumbers(true);
  chart->removeAllSeries();
  chart->legend()->hide();
  chart->setTitle(QString());
  if (!xAxis_) {
    xAxis_ = new QCategoryAxis;
    yAxis_ = new QValueAxis;
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignLeft);
    delete categoryLabels_;
    categoryLabels_ = new kChartCategoryLabels(chart, xAxis_);
  }
  if (!depth_ || depth_->parentItem() != chart)
    depth_ = new kChartDepth(chart);
  // The box keeps room on the right for the last name as far as it fits.
  categoryLabels_->SetLastLabelWidthHook([depth = QPointer<kChartDepth>(depth_)](double width) {
    if (depth)
      depth->SetLastLabelWidth(width);
  });
  // In the box the walls carry the value lines and the back wall is the
  // white ground; flat, the plot area is.
  const bool box = BoxShown();
  chart->setPlotAreaBackgroundBrush(Qt::white);
  chart->setPlotAreaBackgroundVisible(!box);
  xAxis_->setGridLineVisible(!box);
  yAxis_->setGridLineVisible(!box);
  const int n = int(values_.size());
  const std::vector<QColor> &colors = colors_[active_];
  auto colorAt = [&](int k) { return k < int(colors.size()) ? colors[std::size_t(k)] : kPointColor; };
  xAxis_->setVisible(active_ != Pie);
  yAxis_->setVisible(active_ != Pie);
  if (active_ == Pie) {
    auto *pie = new QPieSeries;
    for (int k = 0; k < n; ++k) {
      QPieSlice *slice = pie->append(labels_.at(k), values_[std::size_t(k)]);
      slice->setBrush(colorAt(k));
      slice->setLabelVisible(marks_);
      slice->setLabel(labels_.at(k) + QStringLiteral(": ") + ValueText(values_[std::size_t(k)]));
    }
    chart->addSeries(pie);
    depth_->SetLastLabelWidth(0);
    depth_->SetOn(false);
    return;
  }
  // Each name on the middle of its category, where the point or bar k
  // stands, as many as have room. (A bar-category axis hides the first and
  // the last name when their turned text is wider than one category.)
  const QStringList names = DistinctLabels(labels_);
  xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  xAxis_->setRange(-0.5, std::max(n, 1) - 0.5);
  // Long names turn rather than shrink to "…".
  xAxis_->setTruncateLabels(false);
  xAxis_->setLabelsAngle(n > 3 ? -45 : 0);
  // The names are placed around the title they will stand above.
  xAxis_->setTitleText(bottomTitle_);
  categoryLabels_->SetNames(names);
  yAxis_->setTitleText(leftTitle_);
  const double top = n ? *std::max_element(values_.begin(), values_.end()) : 1.0;
  const double bottom = n ? std::min(0.0, *std::min_element(values_.begin(), values_.end())) : 0.0;
  SetValueScale(yAxis_, bottom, top > bottom ? top * 1.1 : bottom + 1.0, WholeValues());
  QCategoryAxis *xAxis = xAxis_;
  QValueAxis *yAxis = yAxis_;
  QAbstractSeries *shown = nullptr;
  if (active_ == Bar) {
    auto *bars = new QStackedBarSeries;
    // One set per colour: each value stands in the set of its colour.
    const int sets = colorCount_ > 1 ? colorCount_ : 1;
    for (int s = 0; s < sets; ++s) {
      auto *set = new QBarSet(QString());
      const QColor color = colorCount_ > 1 ? CycleColors[s] : colorAt(0);
      set->setColor(color);
      // Outlined in their own colour a pixel wide: a bar narrower than a
      // pixel (thousands of categories) still shows as a line.
      set->setPen(QPen(color, 1));
      for (int k = 0; k < n; ++k)
        set->append(k % sets == s ? values_[std::size_t(k)] : 0.0);
      bars->append(set);
    }
    bars->setBarWidth(kChartDepth::kBarWidth);
    bars->setLabelsVisible(marks_);
    shown = bars;
  } else {
    auto *line = new QLineSeries;
    for (int k = 0; k < n; ++k)
      line->append(k, values_[std::size_t(k)]);
    line->setPen(QPen(kPointColor, 3));
    line->setPointsVisible(true);
    line->setPointLabelsVisible(marks_);
    for (int k = 0; k < n; ++k)
      line->setPointConfiguration(k, QXYSeries::PointConfiguration::Color, colorAt(k));
    if (active_ == Area) {
      auto *area = new QAreaSeries(line);
      area->setBrush(colorAt(0));
      // Outlined in its own colour: the theme's white outline, where many
      // categories share a pixel, covers all but the lowest values.
      area->setPen(QPen(colorAt(0), 1));
      area->setPointLabelsVisible(marks_);
      shown = area;
    } else {
      shown = line;
    }
  }
  chart->addSeries(shown);
  shown->attachAxis(xAxis);
  shown->attachAxis(yAxis);
  depth_->SetSeries(active_ == Bar ? kChartDepth::Bar : active_ == Area ? kChartDepth::Area : kChartDepth::Line,
                    values_, colors, yAxis_->min(), yAxis_->max(), AxisTicks(yAxis_));
  depth_->SetLastLabelWidth(categoryLabels_->LastLabelWidth());
  depth_->SetOn(box);
}

bool kClassBIChart::Print()
{
  return PrinterPrintChartPage(view_, title_, QString(), QDateTime::currentDateTime());
}

bool kClassBIChart::SaveToFile(const QString &path)
{
  if (!view_ || path.trimmed().isEmpty())
    return false;
  const QSize size = view_->size().expandedTo(QSize(16, 16));
  QImage image(size, QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    view_->render(&painter);
  }
  // Written under a temporary name and renamed when complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP")) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
