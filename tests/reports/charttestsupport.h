#pragma once
// What the report chart's axes draw, read from the chart view's scene after
// layout, as a reader sees it.
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStringList>
#include <algorithm>
#include <string>

namespace charttest {

struct AxisTexts {
  QStringList values;      // left of the plot area, top to bottom
  QStringList categories;  // below the plot area, left to right
};

// The axes' labels that are shown and lie wholly inside the chart (a label
// cut at the chart's edge is not read); axis titles are not labels.
inline AxisTexts DrawnAxisTexts(QChartView &view)
{
  QCoreApplication::processEvents();
  QChart *chart = view.chart();
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  const QRectF inside = chart->mapRectToScene(QRectF(QPointF(0, 0), chart->size()));
  struct Label {
    QPointF at;
    QString text;
  };
  std::vector<Label> values, categories;
  for (QGraphicsItem *item : view.scene()->items()) {
    auto *text = dynamic_cast<QGraphicsTextItem *>(item);
    // An axis keeps its labels in a group of their own; its title is apart.
    if (!text || !dynamic_cast<QGraphicsItemGroup *>(text->parentItem()) || !text->isVisible() ||
        text->effectiveOpacity() <= 0 || text->toPlainText().isEmpty())
      continue;
    const QRectF box = text->sceneBoundingRect();
    if (!inside.contains(box))
      continue;
    if (box.center().x() < plot.left())
      values.push_back({box.center(), text->toPlainText()});
    else if (box.center().y() > plot.bottom())
      categories.push_back({box.center(), text->toPlainText()});
  }
  std::sort(values.begin(), values.end(), [](const Label &a, const Label &b) { return a.at.y() < b.at.y(); });
  std::sort(categories.begin(), categories.end(), [](const Label &a, const Label &b) { return a.at.x() < b.at.x(); });
  AxisTexts out;
  for (const Label &l : values)
    out.values << l.text;
  for (const Label &l : categories)
    out.categories << l.text;
  return out;
}

// Texts in one line, to compare and to read in a failure.
inline std::string Joined(const QStringList &texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

}  // namespace charttest
