#pragma once
// Drawings of swimlanes for the Visio import, with the lane each task is
// drawn in as the test reads it back from the shapes: columns side by side
// (touching or apart, on the page or in a pool drawn round them), rows one
// below the other, and tasks drawn outside every lane (below, beside, or in
// a pool that no suggested rule maps).
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "vsdximportsupport.h"

namespace visiolanesgen {

// A shape of the page: its centre and size in inches, y from the bottom.
struct Drawn {
  QString name;
  double x = 0, y = 0, w = 0, h = 0;
  // On the page as Visio shows it: y from the top of the page.
  QRectF Rect(double pageHeight) const { return QRectF(x - w / 2, pageHeight - y - h / 2, w, h); }
};

struct Form {
  const char *what = "";
  std::vector<Drawn> lanes;          // lanes, and a pool drawn round some of them
  std::vector<Drawn> tasks;          // BPMN tasks of no type
  std::vector<Drawn> unmappedPools;  // "Swimlane" shapes, which no suggested rule maps
  double pageHeight = 11;
  // Drawn with a stencil of a "Pool" and a "Lane" master: the pool of the
  // first, the lanes of the second.
  bool poolAndLaneMasters = false;
};

constexpr double kTaskW = 1.2, kTaskH = 0.8;

// Five columns 1.6 in wide and 6 in tall from x = 1, gap apart, each with
// two tasks; optionally a pool drawn round them with its head above them.
inline Form Columns(const char *what, double gap, bool inAPool)
{
  Form f;
  f.what = what;
  constexpr double w = 1.6, top = 8.5, bottom = 2.5;
  if (inAPool) {
    const double right = 1 + 5 * w + 4 * gap;
    f.lanes.push_back({QStringLiteral("Processo"), (1 + right) / 2, (9.1 + bottom) / 2, right - 1, 9.1 - bottom});
  }
  for (int c = 0; c < 5; ++c) {
    const double x = 1 + c * (w + gap) + w / 2;
    f.lanes.push_back({QStringLiteral("Coluna %1").arg(c + 1), x, (top + bottom) / 2, w, top - bottom});
    f.tasks.push_back({QStringLiteral("Tarefa %1a").arg(c + 1), x, 7.3, kTaskW, kTaskH});
    f.tasks.push_back({QStringLiteral("Tarefa %1b").arg(c + 1), x, 4.2, kTaskW, kTaskH});
  }
  return f;
}

// Three rows 7 in long and 1.6 in high, touching, from y = 9.8 down, each
// with three tasks.
inline Form Rows(const char *what)
{
  Form f;
  f.what = what;
  for (int r = 0; r < 3; ++r) {
    const double y = 9.0 - r * 1.6;
    f.lanes.push_back({QStringLiteral("Linha %1").arg(r + 1), 4, y, 7, 1.6});
    for (int k = 0; k < 3; ++k)
      f.tasks.push_back(
          {QStringLiteral("Tarefa %1%2").arg(r + 1).arg(QChar(u'a' + k)), 2.0 + 2 * k, y, kTaskW, kTaskH});
  }
  return f;
}

// Of each "Pool / Lane" shape, the others it is drawn round (edges shared).
inline std::vector<std::vector<int>> HeldLanes(const Form &f)
{
  std::vector<std::vector<int>> held(f.lanes.size());
  for (std::size_t i = 0; i < f.lanes.size(); ++i)
    for (std::size_t j = 0; j < f.lanes.size(); ++j)
      if (i != j && f.lanes[i].Rect(f.pageHeight).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(
                        f.lanes[j].Rect(f.pageHeight)))
        held[i].push_back(int(j));
  return held;
}

// The page's drawing: lanes first, behind everything, then the pools no
// rule maps and the tasks.
inline vsdximport::Drawing DrawingOf(const Form &f)
{
  using namespace vsdximport;
  Drawing d;
  d.pageHeight = f.pageHeight;
  d.masters = {M(1, QStringLiteral("Pool / Lane")),
               M(2, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(0,x)"})),
               M(3, QStringLiteral("Swimlane")), M(4, QStringLiteral("Pool")), M(5, QStringLiteral("Lane"))};
  const std::vector<std::vector<int>> held = HeldLanes(f);
  int id = 1;
  for (std::size_t i = 0; i < f.lanes.size(); ++i) {
    const Drawn &l = f.lanes[i];
    const int master = !f.poolAndLaneMasters ? 1 : held[i].empty() ? 5 : 4;
    d.shapes += Box(id++, master, l.x, l.y, l.w, l.h, l.name);
  }
  for (const Drawn &p : f.unmappedPools)
    d.shapes += Box(id++, 3, p.x, p.y, p.w, p.h, p.name);
  for (const Drawn &t : f.tasks)
    d.shapes += Box(id++, 2, t.x, t.y, t.w, t.h, t.name);
  return d;
}

// The lane a task is drawn in: the smallest "Pool / Lane" shape round its
// centre; -1 for none.
inline int LaneOf(const Form &f, const Drawn &task)
{
  int best = -1;
  const QPointF c = task.Rect(f.pageHeight).center();
  const auto area = [](const QRectF &r) { return r.width() * r.height(); };
  for (std::size_t i = 0; i < f.lanes.size(); ++i) {
    const QRectF r = f.lanes[i].Rect(f.pageHeight);
    if (r.contains(c) && (best < 0 || area(r) < area(f.lanes[std::size_t(best)].Rect(f.pageHeight))))
      best = int(i);
  }
  return best;
}

// Whether the drawing's lanes (the shapes drawn round no other) are
// columns: two or more, each taller than wide, side by side.
inline bool DrawnAsColumns(const Form &f)
{
  const std::vector<std::vector<int>> held = HeldLanes(f);
  std::vector<QRectF> lanes;
  for (std::size_t i = 0; i < f.lanes.size(); ++i)
    if (held[i].empty())
      lanes.push_back(f.lanes[i].Rect(f.pageHeight));
  if (lanes.size() < 2)
    return false;
  std::sort(lanes.begin(), lanes.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
  for (std::size_t k = 0; k < lanes.size(); ++k)
    if (lanes[k].height() <= lanes[k].width() || (k > 0 && lanes[k].left() < lanes[k - 1].center().x()))
      return false;
  return true;
}

}  // namespace visiolanesgen
