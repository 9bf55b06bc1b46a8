#pragma once
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// BPMN files generated over the ways tools draw participants and lanes:
// rows or columns (isHorizontal written true, false or not at all), lanes
// nested in a lane, a participant without lanes, one the diagram does not
// draw, a second participant below or beside the first, an empty lane of a
// broken or tiny size; and the drawing each file makes, in its own frame,
// for the tests to judge the import by.

namespace bpmnlanesgen {

enum class Kind { Task, Event, Gateway, Data };

struct Node {
  QString id, name;
  Kind kind = Kind::Task;
  QRect place;  // as the file draws it
};

struct Lane {
  QString id, name;
  QRect place;
  bool drawn = true;
  // The bounds' attributes written instead of place (a broken size).
  QString bounds;
  // An empty lane of hardly any size: it may be left out without a word.
  bool tiny = false;
  std::vector<Node> nodes;
  std::vector<Lane> children;
};

struct Participant {
  QString id, name, process;
  QRect place;
  bool drawn = true;
  bool nodesDrawn = true;  // its elements' shapes
  bool vertical = false;
  // isHorizontal on the participant's and lanes' shapes: "true", "false" or none.
  QString horizontal;
  std::vector<Lane> lanes;
  std::vector<Node> nodes;  // of a participant without lanes
};

// The nodes a lane holds, its children's with them.
inline void AllNodes(const Lane &l, std::vector<const Node *> &out)
{
  for (const Node &n : l.nodes)
    out.push_back(&n);
  for (const Lane &c : l.children)
    AllNodes(c, out);
}

inline const char *Element(Kind k)
{
  switch (k) {
    case Kind::Task: return "task";
    case Kind::Event: return "intermediateThrowEvent";
    case Kind::Gateway: return "exclusiveGateway";
    case Kind::Data: return "dataObjectReference";
  }
  return "task";
}

inline QString ShapeText(const QString &id, const QString &bounds, const QString &horizontal = QString())
{
  return QStringLiteral("<bpmndi:BPMNShape id=\"%1_di\" bpmnElement=\"%1\"%3><dc:Bounds %2/></bpmndi:BPMNShape>")
      .arg(id, bounds,
           horizontal.isEmpty() ? QString() : QStringLiteral(" isHorizontal=\"%1\"").arg(horizontal));
}

inline QString BoundsText(const QRect &r)
{
  return QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString LaneText(const Lane &l)
{
  QString s = QStringLiteral("<bpmn2:lane id=\"%1\" name=\"%2\">").arg(l.id, l.name);
  std::vector<const Node *> nodes;
  AllNodes(l, nodes);
  for (const Node *n : nodes)
    s += QStringLiteral("<bpmn2:flowNodeRef>%1</bpmn2:flowNodeRef>").arg(n->id);
  if (!l.children.empty()) {
    s += QStringLiteral("<bpmn2:childLaneSet id=\"%1_set\">").arg(l.id);
    for (const Lane &c : l.children)
      s += LaneText(c);
    s += QStringLiteral("</bpmn2:childLaneSet>");
  }
  return s + QStringLiteral("</bpmn2:lane>");
}

inline void LaneShapes(const Lane &l, const QString &horizontal, QString &out)
{
  if (l.drawn)
    out += ShapeText(l.id, l.bounds.isEmpty() ? BoundsText(l.place) : l.bounds, horizontal);
  for (const Node &n : l.nodes)
    out += ShapeText(n.id, BoundsText(n.place));
  for (const Lane &c : l.children)
    LaneShapes(c, horizontal, out);
}

inline QByteArray File(const std::vector<Participant> &parts)
{
  QString collaboration, processes, shapes;
  for (const Participant &p : parts) {
    collaboration += QStringLiteral("<bpmn2:participant id=\"%1\" name=\"%2\" processRef=\"%3\"/>").arg(p.id, p.name, p.process);
    QString process = QStringLiteral("<bpmn2:process id=\"%1\">").arg(p.process);
    std::vector<const Node *> nodes;
    if (!p.lanes.empty()) {
      process += QStringLiteral("<bpmn2:laneSet id=\"%1_lanes\">").arg(p.process);
      for (const Lane &l : p.lanes) {
        process += LaneText(l);
        AllNodes(l, nodes);
      }
      process += QStringLiteral("</bpmn2:laneSet>");
    }
    for (const Node &n : p.nodes)
      nodes.push_back(&n);
    const Node *last = nullptr;
    int flow = 0;
    for (const Node *n : nodes) {
      if (n->kind == Kind::Data) {
        process += QStringLiteral("<bpmn2:dataObject id=\"%1_object\"/><bpmn2:dataObjectReference id=\"%1\" name=\"%2\" "
                                  "dataObjectRef=\"%1_object\"/>")
                       .arg(n->id, n->name);
        continue;
      }
      process += QStringLiteral("<bpmn2:%1 id=\"%2\" name=\"%3\"/>").arg(QLatin1String(Element(n->kind)), n->id, n->name);
      if (last)
        process += QStringLiteral("<bpmn2:sequenceFlow id=\"%1_f%2\" sourceRef=\"%3\" targetRef=\"%4\"/>")
                       .arg(p.process)
                       .arg(++flow)
                       .arg(last->id, n->id);
      last = n;
    }
    processes += process + QStringLiteral("</bpmn2:process>");
    if (p.drawn)
      shapes += ShapeText(p.id, BoundsText(p.place), p.horizontal);
    for (const Lane &l : p.lanes)
      LaneShapes(l, p.horizontal, shapes);
    if (p.nodesDrawn)
      for (const Node &n : p.nodes)
        shapes += ShapeText(n.id, BoundsText(n.place));
  }
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                         "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                         "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"defs\">"
                         "<bpmn2:collaboration id=\"collab\">") +
          collaboration + QStringLiteral("</bpmn2:collaboration>") + processes +
          QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"collab\">") + shapes +
          QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>"))
      .toUtf8();
}

// How a generated file draws its first participant and what stands beside it.
enum class Orientation { Rows, RowsMarked, Columns, ColumnsUnmarked };
enum class Second { None, Below, Beside, Undrawn, Nowhere };
enum class Empty { None, Zero, TwoByThree, Negative, NotANumber };

struct Form {
  Orientation orientation = Orientation::Rows;
  int lanes = 2;           // 0: the participant has none
  bool nested = false;     // the first lane holds two lanes
  bool drawn = true;       // the first participant's own shape
  Second second = Second::None;
  Empty empty = Empty::None;
  std::string Name() const
  {
    static const char *const o[] = {"rows", "rows marked", "columns", "columns unmarked"};
    static const char *const s[] = {"", ", a second participant below", ", a second participant beside a lane",
                                    ", a second participant not drawn",
                                    ", a second participant drawn nowhere, nor its elements"};
    static const char *const e[] = {"", ", an empty lane 0x0", ", an empty lane 2x3", ", an empty lane of a negative height",
                                    ", an empty lane of a width that is no number"};
    return std::string(o[int(orientation)]) + ", " + std::to_string(lanes) + " lanes" + (nested ? " nested" : "") +
           (drawn ? "" : ", the participant not drawn") + s[int(second)] + e[int(empty)];
  }
};

// Sizes of each kind as the file draws them.
using SizeOf = std::function<QSize(Kind)>;

// Drawn at half the sizes the methodology gives each kind's model type: the
// size conversion doubles them.
template <class Methodology>
SizeOf HalfSizes(const Methodology &m)
{
  return [&m](Kind k) {
    const int type = k == Kind::Task ? 190 : k == Kind::Event ? 170 : k == Kind::Gateway ? 154 : 140;
    return m.GetObjectTypeSize(std::uint8_t(type)) / 2;
  };
}

// One participant at the corner given, its lanes (or itself without) each
// holding the nodes given, as rows or columns.
inline Participant Make(const QString &tag, const QString &name, const QPoint &at, bool vertical, int lanes,
                        bool nested, int perLane, int firstKind, const SizeOf &size)
{
  Participant p;
  p.id = tag + QStringLiteral("_pool");
  p.name = name;
  p.process = tag + QStringLiteral("_process");
  p.vertical = vertical;
  int across = 0, along = 0;
  for (const Kind k : {Kind::Task, Kind::Event, Kind::Gateway, Kind::Data}) {
    const QSize s = size(k);
    across = std::max(across, vertical ? s.width() : s.height());
    along = std::max(along, vertical ? s.height() : s.width());
  }
  const int thickness = across + 80, head = 30, gap = along + 60;
  const int length = head + 40 + perLane * gap + 40;
  const auto rect = [&](int a, int b, int alongSize, int acrossSize) {
    return vertical ? QRect(at.x() + b, at.y() + a, acrossSize, alongSize) : QRect(at.x() + a, at.y() + b, alongSize, acrossSize);
  };
  int kind = firstKind;
  int serial = 0;
  const auto fill = [&](const QRect &band, int from, std::vector<Node> &nodes) {
    for (int j = 0; j < perLane; ++j) {
      const Kind k = Kind(kind++ % 4);
      const QSize s = size(k);
      const int alongCentre = from + 40 + j * gap + gap / 2;
      const QPoint c = vertical ? QPoint(band.center().x() + 1, band.y() + alongCentre)
                                : QPoint(band.x() + alongCentre, band.center().y() + 1);
      const QString id = tag + QStringLiteral("_n%1").arg(++serial);
      nodes.push_back({id, name.left(1) + QStringLiteral(" passo %1").arg(serial), k,
                       QRect(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height())});
    }
  };
  static const char *const laneNames[] = {"Vendas", "Estoque", "Entrega", "Compras"};
  int offset = 0;
  for (int i = 0; i < lanes; ++i) {
    Lane l;
    l.id = tag + QStringLiteral("_L%1").arg(i + 1);
    l.name = name.left(1) + u' ' + QLatin1String(laneNames[i % 4]);
    const bool parent = nested && i == 0;
    const int t = parent ? 2 * thickness : thickness;
    l.place = rect(head, offset, length, t);
    if (parent) {
      for (int c = 0; c < 2; ++c) {
        Lane child;
        child.id = l.id + QStringLiteral("_%1").arg(c + 1);
        child.name = l.name + (c == 0 ? QStringLiteral(" balcão") : QStringLiteral(" site"));
        child.place = rect(2 * head, offset + c * thickness, length - head, thickness);
        fill(child.place, 0, child.nodes);
        l.children.push_back(child);
      }
    } else {
      fill(l.place, 0, l.nodes);
    }
    offset += t;
    p.lanes.push_back(l);
  }
  if (lanes == 0) {
    fill(rect(head, 0, length, thickness), 0, p.nodes);
    offset = thickness;
  }
  p.place = rect(0, 0, head + length, offset);
  return p;
}

// The file of a form, its participants in order.
inline std::vector<Participant> Generate(const Form &f, const SizeOf &size)
{
  const bool vertical = f.orientation == Orientation::Columns || f.orientation == Orientation::ColumnsUnmarked;
  std::vector<Participant> parts;
  Participant a = Make(QStringLiteral("A"), QStringLiteral("Loja"), QPoint(100, 80), vertical, f.lanes, f.nested,
                       f.lanes == 0 ? 3 : 2, 0, size);
  a.drawn = f.drawn;
  a.horizontal = f.orientation == Orientation::RowsMarked ? QStringLiteral("true")
                 : f.orientation == Orientation::Columns  ? QStringLiteral("false")
                                                          : QString();
  if (f.empty != Empty::None && !a.lanes.empty()) {
    Lane e;
    e.id = QStringLiteral("A_empty");
    e.name = QStringLiteral("L vazia");
    const QRect end = vertical ? QRect(a.place.right() + 1, a.place.y() + 30, 0, 0)
                               : QRect(a.place.x() + 30, a.place.bottom() + 1, 0, 0);
    const int x = end.x(), y = end.y();
    switch (f.empty) {
      case Empty::Zero:
        e.bounds = QStringLiteral("x=\"%1\" y=\"%2\" width=\"0\" height=\"0\"").arg(x).arg(y);
        e.tiny = true;
        break;
      case Empty::TwoByThree:
        e.bounds = QStringLiteral("x=\"%1\" y=\"%2\" width=\"2\" height=\"3\"").arg(x).arg(y);
        e.tiny = true;
        break;
      case Empty::Negative:
        e.bounds = QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"-40\"").arg(x).arg(y).arg(a.place.width() - 30);
        break;
      case Empty::NotANumber:
        e.bounds = QStringLiteral("x=\"%1\" y=\"%2\" width=\"abc\" height=\"150\"").arg(x).arg(y);
        break;
      case Empty::None: break;
    }
    a.lanes.push_back(e);
  }
  parts.push_back(a);
  if (f.second != Second::None) {
    // Below a row participant (right of a column one), or beside its first
    // lane (below a column's first lane).
    const QRect first = a.lanes.empty() ? a.place : a.lanes.front().place;
    QPoint at = vertical ? QPoint(a.place.right() + 61, a.place.y()) : QPoint(a.place.x(), a.place.bottom() + 61);
    if (f.second == Second::Beside)
      at = vertical ? QPoint(first.x(), a.place.bottom() + 61) : QPoint(a.place.right() + 61, first.y());
    Participant b = Make(QStringLiteral("B"), QStringLiteral("Banco"), at, vertical, 0, false, 2, 1, size);
    b.horizontal = a.horizontal;
    b.drawn = f.second != Second::Undrawn && f.second != Second::Nowhere;
    b.nodesDrawn = f.second != Second::Nowhere;
    parts.push_back(b);
  }
  return parts;
}

// Every form the test runs, deterministically.
inline std::vector<Form> Forms()
{
  std::vector<Form> out;
  int k = 0;
  for (const Orientation o : {Orientation::Rows, Orientation::RowsMarked, Orientation::Columns, Orientation::ColumnsUnmarked})
    for (const int lanes : {0, 1, 2, 3})
      for (const bool nested : {false, true}) {
        if (nested && lanes == 0)
          continue;
        // Lanes side by side without a mark: two at least.
        if (o == Orientation::ColumnsUnmarked && lanes < 2)
          continue;
        for (const Second s : {Second::None, Second::Below, Second::Beside, Second::Undrawn}) {
          Form f;
          f.orientation = o;
          f.lanes = lanes;
          f.nested = nested;
          f.second = s;
          f.drawn = (k % 3) != 2 || lanes == 0;
          f.empty = lanes == 0 ? Empty::None : Empty((k % 5));
          ++k;
          out.push_back(f);
        }
      }
  // A participant without lanes that the diagram does not draw, alone.
  Form alone;
  alone.lanes = 0;
  alone.drawn = false;
  out.push_back(alone);
  // A second participant that neither it nor any of its elements is drawn.
  for (const Orientation o : {Orientation::Rows, Orientation::Columns})
    for (const int lanes : {0, 2}) {
      Form f;
      f.orientation = o;
      f.lanes = lanes;
      f.second = Second::Nowhere;
      out.push_back(f);
    }
  return out;
}

}  // namespace bpmnlanesgen
