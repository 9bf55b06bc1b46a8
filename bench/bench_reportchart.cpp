// The report viewer's chart at 1,000 categories: filled from a report's
// two columns, laid out and drawn at one size (as the saved bitmap is),
// beside plain Qt Charts code of the same picture: the same bars, axes,
// margins and category names built directly and drawn to the same size,
// in 2D, and in 3D with the oblique box's walls, value lines and the bars'
// tops and sides as plain polygon items. In turns, in one run; both sides
// must draw the same category names.
#include <benchmark/benchmark.h>

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsPolygonItem>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>
#include <string>

#include "../tests/reports/charttestsupport.h"
#include "benchapp.h"
#include "benchbeside.h"
#include "kchartdepth.h"
#include "kclassbichart.h"
#include "programlocale.h"
#include "reportresult.h"

namespace {

constexpr int kCategories = 1000;
const QSize kSize(640, 480);

double ValueAt(int i) { return double((i * 37) % 101 + 1); }
QString NameAt(int i) { return QStringLiteral("Processo %1").arg(i + 1, 4, 10, QLatin1Char('0')); }

kReportResult Counts()
{
  kReportResult r;
  r.names = {"Processo", "Quantidade"};
  for (int i = 0; i < kCategories; ++i)
    r.rows.append({QVariant(NameAt(i)), QVariant(qlonglong(ValueAt(i)))});
  r.active = true;
  r.Classify();
  return r;
}

// The shown view drawn into an image of its size once its layout settled,
// and the category names it draws.
QStringList Draw(QChartView &view, QImage &image)
{
  charttest::Settle(view.chart());
  image = QImage(view.size(), QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    view.render(&painter);
  }
  return charttest::TextsOf(charttest::CategoryLabelsNow(view.scene(), view.chart()));
}

std::string Ours(const kReportResult &counts, bool threeD, QStringList &names, QMargins *margins = nullptr)
{
  QChartView view;
  view.resize(kSize);
  view.show();
  kClassBIChart chart;
  chart.Attach(&view);
  chart.Set3D(threeD);
  if (!chart.Fill(counts))
    return "the chart was not filled";
  chart.SelectSeries(kClassBIChart::Bar);
  QImage image;
  names = Draw(view, image);
  if (margins)
    *margins = view.chart()->margins();
  return {};
}

// The oblique box as plain items: back wall, left wall and floor with
// their frames, the value lines, and each bar's top and right side.
void PlainBox(QChart *chart, double top, double step)
{
  const QRectF p = chart->plotArea();
  const double n = kCategories;
  const double depth = std::min(std::max(kChartDepth::kDepthShare * chart->size().width() * 0.8 / n, 8.0),
                                0.12 * std::min(chart->size().width(), chart->size().height()));
  const QPointF o(depth * std::sqrt(0.5), -depth * std::sqrt(0.5));
  auto y = [&](double v) { return p.bottom() - v / top * p.height(); };
  auto x = [&](double c) { return p.left() + (c + 0.5) * p.width() / n; };
  QPen frame(kChartDepth::WallFrameColor, 3);
  frame.setJoinStyle(Qt::MiterJoin);
  const struct {
    QPolygonF outline;
    QColor fill;
  } walls[] = {{{p.topLeft() + o, p.topRight() + o, p.bottomRight() + o, p.bottomLeft() + o}, Qt::white},
               {{p.bottomLeft(), p.topLeft(), p.topLeft() + o, p.bottomLeft() + o}, kChartDepth::WallColor},
               {{p.bottomLeft(), p.bottomRight(), p.bottomRight() + o, p.bottomLeft() + o}, kChartDepth::FloorColor}};
  for (const auto &wall : walls) {
    auto *item = new QGraphicsPolygonItem(wall.outline, chart);
    item->setBrush(wall.fill);
    item->setPen(frame);
    item->setZValue(2.5);
  }
  QPainterPath lines;
  for (double t = step; t <= top; t += step) {
    lines.moveTo(QPointF(p.left(), y(t)));
    lines.lineTo(QPointF(p.left(), y(t)) + o);
    lines.lineTo(QPointF(p.right(), y(t)) + o);
  }
  auto *valueLines = new QGraphicsPathItem(lines, chart);
  valueLines->setPen(QPen(QColor(176, 187, 212), 1, Qt::DotLine));
  valueLines->setZValue(2.5);
  const QColor bar(99, 162, 213);
  QPainterPath tops, sides;
  for (int k = 0; k < kCategories; ++k) {
    const double left = x(k - kChartDepth::kBarWidth / 2), right = x(k + kChartDepth::kBarWidth / 2);
    const double high = y(ValueAt(k)), low = y(0);
    tops.addPolygon({QPointF(left, high), QPointF(right, high), QPointF(right, high) + o, QPointF(left, high) + o});
    sides.addPolygon({QPointF(right, low), QPointF(right, high), QPointF(right, high) + o, QPointF(right, low) + o});
  }
  for (const auto &[path, fill] : {std::pair{tops, bar.lighter(112)}, std::pair{sides, bar.darker(135)}}) {
    auto *item = new QGraphicsPathItem(path, chart);
    item->setBrush(fill);
    item->setPen(QPen(fill.darker(150), 1));
    item->setZValue(2.5);
  }
}

// The same picture built directly: the names every k-th category, k the
// least at which two turned names of one length clear each other across
// their lines, the first and the last always.
std::string Plain(bool threeD, const QMargins &margins, QStringList &names)
{
  QChartView view;
  view.resize(kSize);
  view.show();
  QChart *chart = view.chart();
  chart->setLocale(ProgramLocale());
  chart->setLocalizeNumbers(true);
  chart->legend()->hide();
  chart->setMargins(margins);
  chart->setPlotAreaBackgroundBrush(Qt::white);
  chart->setPlotAreaBackgroundVisible(!threeD);
  auto *x = new QCategoryAxis;
  auto *y = new QValueAxis;
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  x->setTitleText(QStringLiteral("Processo"));
  y->setTitleText(QStringLiteral("Quantidade"));
  x->setGridLineVisible(!threeD);
  y->setGridLineVisible(!threeD);
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setTruncateLabels(false);
  x->setLabelsAngle(-45);
  x->setRange(-0.5, kCategories - 0.5);
  const double step = 20, top = 120;
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(step);
  y->setRange(0, top);
  auto *set = new QBarSet(QString());
  set->setColor(QColor(99, 162, 213));
  for (int k = 0; k < kCategories; ++k)
    set->append(ValueAt(k));
  auto *bars = new QStackedBarSeries;
  bars->append(set);
  bars->setBarWidth(kChartDepth::kBarWidth);
  chart->addSeries(bars);
  bars->attachAxis(x);
  bars->attachAxis(y);
  charttest::Settle(chart);
  const double spacing = chart->plotArea().width() / kCategories;
  const double letters = QFontMetricsF(x->labelsFont()).tightBoundingRect(NameAt(0)).height();
  // A pixel between the letters across their lines; the labels stand on
  // whole pixels, so two may come a pixel nearer than their categories.
  const int k = int(std::ceil(((letters + 1) * std::sqrt(2.0) + 1) / spacing));
  x->setStartValue(-0.5);
  int c = 0;
  for (; c < kCategories - 1; c += k)
    if (kCategories - 1 - c >= k || c == 0)
      x->append(NameAt(c), c);
  x->append(NameAt(kCategories - 1), kCategories - 1);
  if (threeD) {
    charttest::Settle(chart);
    PlainBox(chart, top, step);
  }
  QImage image;
  names = Draw(view, image);
  return {};
}

void BM_ReportChartBesidePlainQtCharts(benchmark::State &state)
{
  benchapp::EnsureGuiApp();
  const bool threeD = state.range(0) != 0;
  const kReportResult counts = Counts();
  QStringList ours, plain;
  QMargins margins;
  if (const std::string why = Ours(counts, threeD, ours, &margins); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  auto same = [&]() -> std::string {
    return ours == plain ? std::string()
                         : "the plain side draws other names: " + charttest::Joined(plain) + " beside " +
                               charttest::Joined(ours);
  };
  benchbeside::Run(
      state,
      [&]() -> std::string { return Ours(counts, threeD, ours); },
      [&]() -> std::string {
        const std::string why = Plain(threeD, margins, plain);
        return why.empty() ? same() : why;
      });
  state.counters["names"] = double(ours.size());
}
BENCHMARK(BM_ReportChartBesidePlainQtCharts)->Arg(0)->Arg(1)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
