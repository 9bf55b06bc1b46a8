#pragma once
// What the report chart's axes draw, read from the chart view's scene after
// layout, as a reader sees it.
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QGraphicsItemGroup>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace charttest {

// Lets the chart finish the layouts it asked for.
inline void Settle(QChart *chart)
{
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    if (!chart->layout() || chart->layout()->isActivated())
      return;
  }
}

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
  Settle(chart);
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

// A category name as the axis draws it: its text and the rectangle its
// letters cover (the glyphs of the label's own text layout, placed and
// turned as the label is), in the scene's pixels.
struct DrawnLabel {
  QString text;
  QPolygonF letters;
};

// The category names shown below the plot area and wholly inside the chart,
// left to right, read from the scene as it stands now (the screen's layout,
// or the printout's while it is painted).
inline std::vector<DrawnLabel> CategoryLabelsNow(QGraphicsScene *scene, QChart *chart)
{
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  const QRectF inside = chart->mapRectToScene(QRectF(QPointF(0, 0), chart->size()));
  std::vector<DrawnLabel> out;
  for (QGraphicsItem *item : scene->items()) {
    auto *text = dynamic_cast<QGraphicsTextItem *>(item);
    if (!text || !dynamic_cast<QGraphicsItemGroup *>(text->parentItem()) || !text->isVisible() ||
        text->effectiveOpacity() <= 0 || text->toPlainText().isEmpty())
      continue;
    const QRectF box = text->sceneBoundingRect();
    if (!inside.contains(box) || box.center().x() < plot.left() || box.center().y() <= plot.bottom())
      continue;
    QRectF letters;
    const QTextLayout *layout = text->document()->firstBlock().layout();
    for (int i = 0; i < layout->lineCount(); ++i)
      for (const QGlyphRun &run : layout->lineAt(i).glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype g = 0; g < glyphs.size() && g < at.size(); ++g)
          letters |= run.rawFont().boundingRect(glyphs[g]).translated(at[g] + layout->position());
      }
    out.push_back({text->toPlainText(), text->sceneTransform().map(QPolygonF(letters))});
  }
  std::sort(out.begin(), out.end(), [](const DrawnLabel &a, const DrawnLabel &b) {
    return a.letters.boundingRect().center().x() < b.letters.boundingRect().center().x();
  });
  return out;
}

inline std::vector<DrawnLabel> DrawnCategoryLabels(QChartView &view)
{
  Settle(view.chart());
  return CategoryLabelsNow(view.scene(), view.chart());
}

inline QStringList TextsOf(const std::vector<DrawnLabel> &labels)
{
  QStringList out;
  for (const DrawnLabel &l : labels)
    out << l.text;
  return out;
}

// The pairs of names whose letters' rectangles share some area, as
// "a / b"; the first few, left to right.
inline QStringList Overlapping(const std::vector<DrawnLabel> &labels)
{
  constexpr int kFirstFew = 8;
  auto area = [](const QPolygonF &p) {
    double twice = 0;
    for (int i = 0; i < p.size(); ++i)
      twice += p[i].x() * p[(i + 1) % p.size()].y() - p[(i + 1) % p.size()].x() * p[i].y();
    return std::abs(twice) / 2;
  };
  std::vector<QRectF> boxes;
  for (const DrawnLabel &l : labels)
    boxes.push_back(l.letters.boundingRect());
  QStringList out;
  for (std::size_t i = 0; i < labels.size() && out.size() < kFirstFew; ++i)
    for (std::size_t j = i + 1; j < labels.size() && out.size() < kFirstFew; ++j) {
      if (!boxes[i].intersects(boxes[j]))
        continue;
      QPainterPath a, b;
      a.addPolygon(labels[i].letters);
      a.closeSubpath();
      b.addPolygon(labels[j].letters);
      b.closeSubpath();
      double shared = 0;
      for (const QPolygonF &p : a.intersected(b).toFillPolygons())
        shared += area(p);
      if (shared > 0.01)
        out << labels[i].text + QStringLiteral(" / ") + labels[j].text;
    }
  return out;
}

// Whether a drawn text is the name, or the name shortened: runs of its
// characters in order, its start (unless the text starts with "…") and its
// end (unless the text ends with "…"), with "…" for each run left out, every
// run beginning and ending between two characters a reader sees (never
// inside a surrogate pair or a letter with its accents).
inline bool ReadsAs(const QString &text, const QString &name)
{
  if (text == name)
    return true;
  const QChar ellipsis(0x2026);
  if (!text.contains(ellipsis) || !QStringView(text).isValidUtf16())
    return false;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  auto between = [&](qsizetype at) {
    finder.setPosition(at);
    return finder.isAtBoundary();
  };
  const QStringList runs = text.split(ellipsis);
  qsizetype at = 0;
  bool any = false;
  for (qsizetype i = 0; i < runs.size(); ++i) {
    const QString run = runs[i].trimmed();
    if (run.isEmpty()) {
      if (i == 0 || i == runs.size() - 1)
        continue;
      return false;
    }
    // Something is left out before each run but the first; the last ends
    // the name.
    const bool last = i == runs.size() - 1;
    const qsizetype found = i == 0 ? (name.startsWith(run) ? 0 : -1)
                            : last ? (name.endsWith(run) ? name.size() - run.size() : -1)
                                   : name.indexOf(run, at + 1);
    if (found < 0 || (i > 0 && found < at + 1) || !between(found) || !between(found + run.size()))
      return false;
    at = found + run.size();
    any = true;
  }
  return any;
}

// The drawn texts that read as none of the names, or as the same name as
// another drawn text reads (drawn twice, shortened alike, or alike after
// their "…"), each with the name it shares; empty when every text is a name
// or a name shortened and no two read alike.
inline QStringList NotToldApart(const QStringList &drawn, const QStringList &names)
{
  // The names each drawn text may stand for.
  std::vector<std::vector<qsizetype>> reads(std::size_t(drawn.size()));
  for (qsizetype i = 0; i < drawn.size(); ++i)
    for (qsizetype n = 0; n < names.size(); ++n)
      if (ReadsAs(drawn[i], names[n]))
        reads[std::size_t(i)].push_back(n);
  QStringList out;
  for (qsizetype i = 0; i < drawn.size(); ++i) {
    const std::vector<qsizetype> &mine = reads[std::size_t(i)];
    if (mine.empty()) {
      out << drawn[i] + QStringLiteral(" (no name)");
      continue;
    }
    for (qsizetype j = 0; j < drawn.size(); ++j) {
      if (j == i)
        continue;
      const std::vector<qsizetype> &theirs = reads[std::size_t(j)];
      const auto shared = std::find_first_of(mine.begin(), mine.end(), theirs.begin(), theirs.end());
      if (shared != mine.end()) {
        out << drawn[i] + QStringLiteral(" (reads as ") + names[*shared] + QStringLiteral(" as ") + drawn[j] +
                   QStringLiteral(" does)");
        break;
      }
    }
  }
  return out;
}

// An empty item over the whole chart that, each time the scene is painted
// (the screen, the saved bitmap, the printout), reads the category names as
// they stand at that moment.
class LabelProbe : public QGraphicsItem {
 public:
  explicit LabelProbe(QChart *chart) : QGraphicsItem(chart), chart_(chart) { setZValue(1000); }
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->size()); }
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
  {
    Painted painted;
    painted.device = painter->device() ? painter->device()->devType() : 0;
    painted.labels = CategoryLabelsNow(scene(), chart_);
    painted.size = chart_->size();
    paints.push_back(painted);
  }
  struct Painted {
    int device = 0;
    QSizeF size;
    std::vector<DrawnLabel> labels;
  };
  // The last painting onto a kind of device (QInternal::Image for the saved
  // bitmap, QInternal::Printer for the printout); null when none was.
  const Painted *Last(int device) const
  {
    for (auto p = paints.rbegin(); p != paints.rend(); ++p)
      if (p->device == device)
        return &*p;
    return nullptr;
  }
  std::vector<Painted> paints;

 private:
  QChart *chart_;
};

}  // namespace charttest
