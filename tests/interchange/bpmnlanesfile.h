/*
 * Builds the whole BPMN text in memory from a node count, with no randomness, so the same count
 * gives the same bytes. Process elements, shapes and edges grow in three separate strings, because
 * the format keeps the model apart from its drawing, and are joined at the end. Ids tie the halves
 * together: each shape or edge names its element in bpmnElement.
 */
#pragma once
#include <QByteArray>
#include <QString>

// A generated BPMN file of one pool in ten lanes, nodes of five kinds in rows
// of a hundred per lane, and as many sequence flows (a chain closed back onto
// the third node): what the import benchmark reads, and what the test of the
// rows an import writes reads at the same size.

namespace bpmnlanes {

constexpr int kLanes = 10;
constexpr int kColumns = 100;

inline QByteArray MakeBpmn(const int kNodes)
{
  // Meant for multiples of 1000, which fill whole rows in every lane. Fewer than 10 nodes would
  // make kPerLane zero, and it is a divisor below.
  const int kConnectors = kNodes, kPerLane = kNodes / kLanes;
  // 100 for each row and 40 to spare: 5000 nodes give 500 per lane, five rows, and a height of
  // 540.
  const int kLaneHeight = (kPerLane / kColumns) * 100 + 40;
  static const char *const kinds[] = {"task", "userTask", "exclusiveGateway", "serviceTask",
                                      "intermediateCatchEvent"};
  QString process, shapes, edges;
  process.reserve(2 << 20);
  shapes.reserve(4 << 20);
  const int width = 60 + kColumns * 150;
  shapes += QStringLiteral("<bpmndi:BPMNShape id=\"pool_\" bpmnElement=\"pool\"><dc:Bounds x=\"0\" y=\"0\" "
                           "width=\"%1\" height=\"%2\"/></bpmndi:BPMNShape>")
                .arg(width + 30)
                .arg(kLanes * kLaneHeight);
  process += QStringLiteral("<bpmn2:laneSet id=\"ls\">");
  for (int l = 0; l < kLanes; ++l) {
    // The lanes carry no flowNodeRef, so only the bounds tell which lane a node belongs to.
    process += QStringLiteral("<bpmn2:lane id=\"L%1\" name=\"Raia %1\"/>").arg(l);
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"L%1_\" bpmnElement=\"L%1\"><dc:Bounds x=\"30\" y=\"%2\" "
                             "width=\"%3\" height=\"%4\"/></bpmndi:BPMNShape>")
                  .arg(l)
                  .arg(l * kLaneHeight)
                  .arg(width)
                  .arg(kLaneHeight);
  }
  process += QStringLiteral("</bpmn2:laneSet>");
  for (int i = 0; i < kNodes; ++i) {
    const char *kind = kinds[i % 5];
    process += QStringLiteral("<bpmn2:%1 id=\"n%2\" name=\"Passo %2 da aprovação\"/>").arg(QLatin1String(kind)).arg(i);
    const int lane = i / kPerLane, at = i % kPerLane;
    // Gateways are 50x50, events 36x36 and the three task kinds 100x80; the indexes follow the
    // order of kinds.
    const int w = i % 5 == 2 ? 50 : i % 5 == 4 ? 36 : 100, h = i % 5 == 2 ? 50 : i % 5 == 4 ? 36 : 80;
    // These are centres, turned into corners below. With 1000 nodes, n150 is a task in lane 1 at
    // column 50: centre 7600,200 and corner 7550,160.
    const int cx = 100 + (at % kColumns) * 150, cy = lane * kLaneHeight + 60 + (at / kColumns) * 100;
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"n%1_\" bpmnElement=\"n%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                             "width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                  .arg(i)
                  .arg(cx - w / 2)
                  .arg(cy - h / 2)
                  .arg(w)
                  .arg(h);
  }
  for (int i = 0; i < kConnectors; ++i) {
    // Each flow joins a node to the next, except the last, which runs from n0 to n2 and so makes
    // the count of flows equal that of nodes.
    const int from = i < kNodes - 1 ? i : 0, to = i < kNodes - 1 ? i + 1 : 2;
    process += QStringLiteral("<bpmn2:sequenceFlow id=\"f%1\" sourceRef=\"n%2\" targetRef=\"n%3\"/>")
                   .arg(i)
                   .arg(from)
                   .arg(to);
    // The x values are node numbers, not positions: f5 is drawn from 5 to 6 at y 10, away from its
    // shapes. Its real ends are in sourceRef and targetRef.
    edges += QStringLiteral("<bpmndi:BPMNEdge id=\"f%1_\" bpmnElement=\"f%1\"><di:waypoint x=\"%2\" y=\"10\"/>"
                            "<di:waypoint x=\"%3\" y=\"10\"/></bpmndi:BPMNEdge>")
                 .arg(i)
                 .arg(from)
                 .arg(to);
  }
  const QString doc =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<bpmn2:definitions xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                     "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                     "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                     "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\">"
                     "<bpmn2:collaboration id=\"c\"><bpmn2:participant id=\"pool\" name=\"Processo\" "
                     "processRef=\"P\"/></bpmn2:collaboration><bpmn2:process id=\"P\">") +
      process +
      QStringLiteral("</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
      shapes + edges + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>");
  // The names hold accented letters, so the bytes must match the encoding declared in the header.
  return doc.toUtf8();
}

}  // namespace bpmnlanes
