#pragma once
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "kchartdepth.h"

class QCategoryAxis;
class kChartCategoryLabels;
class QChartView;
class QValueAxis;
struct kReportResult;

// The report viewer's automatic chart: the first column as labels, the
// second as values, shown as line, area, bar or pie, coloured with one
// colour or a cycle of up to ten. In the 3D view line, area and bar stand in
// an oblique box (kChartDepth) drawn on the chart itself, so the screen, the
// printout and the saved bitmap show the same; the pie stays flat.
class kClassBIChart {
 public:
  enum Series { Line = 0, Area = 1, Bar = 2, Pie = 3 };
  static const QColor CycleColors[10];
  static constexpr int kDefaultColor = 14000739;  // 0x00BBGGRR

  void Attach(QChartView *chart);
  void SetTitle(const QString &text);
  void SetLeftAxisTitle(const QString &text);
  void SetBottomAxisTitle(const QString &text);
  void SetSingleColor(int color);
  void SetColorCount(int count);
  void Set3D(bool on);
  bool Is3D() const { return threeD_; }
  void SetMarksVisible(bool on);
  bool AreMarksVisible() const { return marks_; }
  void SelectSeries(int series);
  void ApplyView();
  static bool IsCategoryField(const kReportResult &result, int field);
  static bool IsValueField(const kReportResult &result, int field);
  bool Fill(const kReportResult &result);
  bool Print();
  // Saves the chart drawn on white as a bitmap; false on any failure.
  bool SaveToFile(const QString &path);

  // ---- State, read by the viewer and tests.
  const QString &Title() const { return title_; }
  const QString &LeftAxisTitle() const { return leftTitle_; }
  const QString &BottomAxisTitle() const { return bottomTitle_; }
  int ColorCount() const { return colorCount_; }
  int ActiveSeries() const { return active_; }
  bool HasData() const { return hasData_; }
  void SetHasData(bool value) { hasData_ = value; }
  const QStringList &Labels() const { return labels_; }
  const std::vector<double> &Values() const { return values_; }
  // The colour of each point of a series.
  const std::vector<QColor> &PointColors(int series) const { return colors_[series]; }
  bool Orthogonal() const { return orthogonal_; }
  // The oblique box drawn now: 3D on and a series other than the pie.
  bool BoxShown() const { return threeD_ && orthogonal_; }
  kChartDepth *DepthItem() const { return depth_; }
  QChartView *View() const { return view_; }
  QCategoryAxis *CategoryAxis() const { return xAxis_; }
  QValueAxis *ValueAxis() const { return yAxis_; }
  // Every value a whole number (counts): the axis and marks show no decimals.
  bool WholeValues() const;
  // A value as the marks show it, in the program locale.
  QString ValueText(double value) const;

 private:
  void Render();
  static QStringList DistinctLabels(const QStringList &labels);
  static void SetValueScale(QValueAxis *axis, double bottom, double top, bool whole);
  // The values at which the axis draws its lines.
  static std::vector<double> AxisTicks(const QValueAxis *axis);

  QChartView *view_ = nullptr;
  // Made once per chart and kept, so a new drawing never leaves old axes.
  QCategoryAxis *xAxis_ = nullptr;
  QValueAxis *yAxis_ = nullptr;
  // Which categories the axis names; the chart owns it.
  QPointer<kChartCategoryLabels> categoryLabels_;
  QPointer<kChartDepth> depth_;
  QString title_, leftTitle_, bottomTitle_;
  int colorCount_ = 1;
  QColor single_;
  int active_ = Line;
  bool threeD_ = true;
  bool orthogonal_ = true;
  bool marks_ = false;
  bool hasData_ = false;
  QStringList labels_;
  std::vector<double> values_;
  std::vector<QColor> colors_[4];
};
