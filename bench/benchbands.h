#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>

// A generated BPMN file of many bands inside the model's drawing area:
// pools side by side, each of lanesPerPool lanes one below the other (none:
// the pool is the band), every band holding its share of the nodes on a
// small grid, each lane listing its nodes, and one sequence flow from each
// node to the next of its process (or to every second one). What the import account's benchmarks
// read at thousands of bands; made once per size.

namespace benchbands {

struct Layout {
  int nodes = 0;
  int pools = 0;
  int lanesPerPool = 0;
  int flowEvery = 1;  // a flow into every node, or into every second one
  int Bands() const { return lanesPerPool > 0 ? pools * lanesPerPool : pools; }
};

// False when the drawing would not fit the model's area (then the import
// would lay elements out itself, and time that instead).
inline bool MakeBpmn(const Layout &l, QByteArray &out)
{
  constexpr int kColumnStep = 120, kRowStep = 90, kHead = 30, kAreaEnd = 31000;
  static const char *const kinds[] = {"task", "userTask", "exclusiveGateway", "serviceTask",
                                      "intermediateCatchEvent"};
  const int bands = l.Bands();
  const int perBand = (l.nodes + bands - 1) / bands;
  const int columns = std::max(1, int(std::ceil(std::sqrt(double(perBand))))),
            rows = (perBand + columns - 1) / columns;
  const int bandWidth = kHead + columns * kColumnStep + 30, bandHeight = rows * kRowStep + 20;
  const int poolWidth = (l.lanesPerPool > 0 ? kHead : 0) + bandWidth;
  const int poolHeight = std::max(1, l.lanesPerPool) * bandHeight;
  const int poolsPerColumn = std::max(1, (kAreaEnd - 100) / (poolHeight + 20));
  const int poolColumns = (l.pools + poolsPerColumn - 1) / poolsPerColumn;
  if (100 + poolColumns * (poolWidth + 20) > kAreaEnd || poolHeight + 100 > kAreaEnd)
    return false;
  QString collaboration, processes, shapes, edges;
  processes.reserve(l.nodes * 200);
  shapes.reserve(l.nodes * 160);
  edges.reserve(l.nodes * 170);
  int node = 0;
  for (int p = 0; p < l.pools; ++p) {
    const int px = 100 + (p / poolsPerColumn) * (poolWidth + 20), py = 100 + (p % poolsPerColumn) * (poolHeight + 20);
    collaboration += QStringLiteral("<bpmn:participant id=\"pa%1\" name=\"Área %1\" processRef=\"P%1\"/>").arg(p);
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"pa%1_\" bpmnElement=\"pa%1\" isHorizontal=\"true\"><dc:Bounds "
                             "x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                  .arg(p)
                  .arg(px)
                  .arg(py)
                  .arg(poolWidth)
                  .arg(poolHeight);
    QString lanes, flowNodes, flows;
    const int poolBands = std::max(1, l.lanesPerPool);
    int first = -1;
    for (int b = 0; b < poolBands; ++b) {
      const int band = p * poolBands + b;
      const int begin = std::min(l.nodes, band * perBand), end = std::min(l.nodes, begin + perBand);
      const int bx = px + (l.lanesPerPool > 0 ? kHead : 0), by = py + b * bandHeight;
      QString refs;
      for (int i = begin; i < end; ++i, ++node) {
        const int k = i - begin, at = i % 5;
        const int w = at == 2 ? 50 : at == 4 ? 36 : 100, h = at == 2 ? 50 : at == 4 ? 36 : 80;
        const int cx = bx + kHead + 10 + (k % columns) * kColumnStep + 50, cy = by + 10 + (k / columns) * kRowStep + 45;
        flowNodes += QStringLiteral("<bpmn:%1 id=\"n%2\" name=\"Passo %2 da aprovação\"/>").arg(QLatin1String(kinds[at])).arg(i);
        refs += QStringLiteral("<bpmn:flowNodeRef>n%1</bpmn:flowNodeRef>").arg(i);
        shapes += QStringLiteral("<bpmndi:BPMNShape id=\"n%1_\" bpmnElement=\"n%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                                 "width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                      .arg(i)
                      .arg(cx - w / 2)
                      .arg(cy - h / 2)
                      .arg(w)
                      .arg(h);
        if (first >= 0 && i % l.flowEvery == 0) {
          flows += QStringLiteral("<bpmn:sequenceFlow id=\"f%1\" sourceRef=\"n%2\" targetRef=\"n%1\"/>").arg(i).arg(i - 1);
          edges += QStringLiteral("<bpmndi:BPMNEdge id=\"f%1_\" bpmnElement=\"f%1\"><di:waypoint x=\"%2\" y=\"%3\"/>"
                                  "<di:waypoint x=\"%4\" y=\"%3\"/></bpmndi:BPMNEdge>")
                       .arg(i)
                       .arg(cx - 60)
                       .arg(cy)
                       .arg(cx - w / 2);
        }
        first = first < 0 ? i : first;
      }
      if (l.lanesPerPool > 0) {
        lanes += QStringLiteral("<bpmn:lane id=\"L%1\" name=\"Raia %1\">%2</bpmn:lane>").arg(band).arg(refs);
        shapes += QStringLiteral("<bpmndi:BPMNShape id=\"L%1_\" bpmnElement=\"L%1\" isHorizontal=\"true\"><dc:Bounds "
                                 "x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                      .arg(band)
                      .arg(bx)
                      .arg(by)
                      .arg(bandWidth)
                      .arg(bandHeight);
      }
    }
    processes += QStringLiteral("<bpmn:process id=\"P%1\">").arg(p);
    if (l.lanesPerPool > 0)
      processes += QStringLiteral("<bpmn:laneSet id=\"ls%1\">").arg(p) + lanes + QStringLiteral("</bpmn:laneSet>");
    processes += flowNodes + flows + QStringLiteral("</bpmn:process>");
  }
  out = (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<bpmn:definitions xmlns:bpmn=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                        "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                        "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                        "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\"><bpmn:collaboration id=\"c\">") +
         collaboration + QStringLiteral("</bpmn:collaboration>") + processes +
         QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") + shapes + edges +
         QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn:definitions>"))
            .toUtf8();
  return node == l.nodes;
}

}  // namespace benchbands
