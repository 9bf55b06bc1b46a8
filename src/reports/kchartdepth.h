#pragma once
#include <QColor>
#include <QGraphicsObject>
#include <QMargins>
#include <QPolygonF>
#include <vector>

class QChart;

// The oblique box of the report chart's 3D view, drawn on the chart behind
// its series and axes: the back wall, the left wall and the floor with the
// value lines, and the depth of the series (the bars' tops and right sides,
// the line's ribbon, the area's top and right end). The series' fronts
// stay the chart's own drawing, in the front plane of the box. It keeps the
// chart's margins: room for the box, and room on the right for the last
// category's label where it passes the plot area.
class kChartDepth : public QGraphicsObject {
 public:
  enum Kind { Line = 0, Area = 1, Bar = 2 };
  // The depth is this share of one category's width.
  static constexpr double kDepthShare = 0.40;
  // A bar's width, in categories; the chart's bars are set to it.
  static constexpr double kBarWidth = 0.5;
  static const QColor WallFrameColor;
  // The left wall's and the floor's fill; the back wall is white.
  static const QColor WallColor, FloorColor;

  // Made a child of the chart; the chart owns it.
  explicit kChartDepth(QChart *chart);

  // What to draw: the points' values and colours, the value axis's range
  // and the values of its lines. Off hides the box and gives the chart its
  // own margins back.
  void SetSeries(Kind kind, const std::vector<double> &values, const std::vector<QColor> &colors, double axisMin,
                 double axisMax, const std::vector<double> &ticks);
  void SetOn(bool on);
  bool IsOn() const { return on_; }
  // The width the last category's label takes, turned as drawn, centred
  // under its category; 0 when there are no category labels.
  void SetLastLabelWidth(double width);
  // The depth in pixels for the chart's present size, and the shift of the
  // back plane from the front plane (right and up).
  double Depth() const { return depth_; }
  QPointF Shift() const;

  struct Face {
    QPolygonF polygon;
    QColor color;
  };
  // The faces drawn for the series, in drawing order (farthest first), in
  // the chart's coordinates.
  std::vector<Face> SeriesFaces() const;

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

 private:
  // Room above and right of the plot area for the back plane, from the
  // chart's size (not its plot area, which the room itself changes).
  void UpdateRoom();
  void ApplyMargins();
  // After each layout: the right margin that keeps the last label inside.
  void FitLabelRoom();
  double X(double category) const;
  double Y(double value) const;

  QChart *chart_;
  QMargins base_;
  bool on_ = false;
  double depth_ = 0;
  Kind kind_ = Bar;
  std::vector<double> values_;
  std::vector<QColor> colors_;
  double min_ = 0, max_ = 1;
  std::vector<double> ticks_;
  double lastLabel_ = 0;
  // The least right margin that keeps the last label inside the chart, and
  // the plot area, label width and count it was found for.
  int labelRoom_ = 0;
  QRectF fitArea_;
  double fitLabel_ = -1;
  std::size_t fitCount_ = 0;
};
