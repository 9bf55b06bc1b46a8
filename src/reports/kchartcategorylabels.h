#pragma once
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCategoryAxis;
class QChart;

// The names the report chart's bottom axis draws. Every category is named
// while the names have room; when two would overlap, every k-th category is
// named (k the least that leaves room), the first and the last always: the
// last keeps its place and the one before it gives way. A name is shortened
// with "…" only where it has no room: where it would leave the chart or run
// into the axis's title, and the first where it would start left of the
// chart (the axis hides such a label). It is cut between the characters a
// reader sees, never inside one. Names that would read alike once shortened
// keep the end that tells them apart ("Processo… compras"). The choice
// follows the chart's geometry after each layout, on screen and for the
// printout alike.
class kChartCategoryLabels : public QObject {
 public:
  // Made a child of the chart; the chart owns it.
  kChartCategoryLabels(QChart *chart, QCategoryAxis *axis);

  // The categories' names, in order, as the axis is to show them whole.
  void SetNames(const QStringList &names);
  // The width the last category's name takes to the right of the chart's
  // plot area at most, turned as drawn; 0 while the axis is hidden. Told
  // to the hook after each layout; it depends on the chart's height and
  // the names only, so the room given to it never moves the names back.
  double LastLabelWidth() const { return lastWidth_; }
  void SetLastLabelWidthHook(std::function<void(double)> hook) { lastWidthHook_ = std::move(hook); }

 private:
  // A category the axis names, and the text it shows.
  struct Label {
    int category;
    QString text;
    bool operator==(const Label &other) const { return category == other.category && text == other.text; }
  };
  // A name as the axis lays it out: its label's size and the rectangle its
  // letters cover inside that label.
  struct Box {
    QSizeF item;
    QRectF ink;
  };
  // A label at its place: the rectangle of its letters turned, and the
  // left, right and bottom of the whole label turned, in chart pixels; its
  // top is the top of the row of labels.
  struct Placed {
    int category;
    QPolygonF ink;
    double left, right, bottom;
  };
  void Update();
  std::vector<Label> Plan();
  const Box &Measure(const QString &text) const;
  Placed Place(int category, const QString &text) const;
  bool Collides(const Placed &label, const std::vector<Placed> &kept) const;
  // Below the plot area: inside the chart and clear of the axis's title.
  bool FitsBelow(const Placed &label) const;
  // The name of a category as far as it fits below the plot area.
  const QString &Fitted(int category);
  // The name's first characters closed with "…", or the whole name when
  // it has no more.
  QString Cut(const QString &name, int length) const;
  // A shortened label whose text may as well stand for another name, drawn
  // or not, gets a text that tells it apart and still has room; false when
  // one has none.
  bool TellApart(std::vector<Label> &labels);
  // The categories whose names a text may stand for (the name itself, or
  // the name shortened).
  const QList<int> &Readings(const QString &text);
  // How many characters a category's name shares at its start and at its
  // end at most with the other categories' names.
  std::pair<int, int> Shared(int category, const QList<int> &others) const;
  // A text for a category's name that none of the other categories' names
  // can read like, the longest that fits, looked for after the characters
  // the name shares with them (Shared); none when none fits.
  std::optional<QString> Distinct(int category, const QList<int> &others, std::pair<int, int> shared,
                                  const std::function<bool(const QString &)> &fits) const;
  // The most, from least up to most, for which fits holds; least when none.
  static int Longest(int least, int most, const std::function<bool(int)> &fits);
  void Apply(const std::vector<Label> &labels);
  // The width the last name takes, as far as it has room below the plot
  // area (whatever its neighbours).
  double LastRoom();

  QChart *chart_;
  QPointer<QCategoryAxis> axis_;
  QStringList names_;
  QSet<QString> whole_;  // names_, for Cut's look-ups
  std::vector<Label> shown_;
  // The chart's geometry as the last plan saw it: the plot area's left and
  // width, the left end of the axis's room, the top of the row of labels
  // when they take all the room the axis may have, the lowest and the
  // rightmost a label may reach, and the axis's title.
  double left_ = 0, width_ = 0, start_ = 0, rowTop_ = 0, bottom_ = 0, end_ = 0;
  QRectF title_;
  QFont font_;
  int angle_ = 0;
  mutable QHash<QString, Box> boxes_;
  // Readings, and Shared for a category's text and what it reads, for the
  // names as they stand.
  QHash<QString, QList<int>> readings_;
  QHash<std::pair<int, QString>, std::pair<int, int>> shared_;
  QHash<int, QString> fitted_;
  double lastWidth_ = 0;
  std::function<void(double)> lastWidthHook_;
};
