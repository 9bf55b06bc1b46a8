#pragma once
#include <QByteArray>
#include <QString>

// A BPMN file of one process whose first diagram draws little and whose
// tasks "Tarefa 1" to "Tarefa n" it draws nowhere: either a task at each far
// corner of what the model's drawing area holds, leaving the area between
// them free, or another process's participant drawn over the whole area,
// leaving no room, or their own process's, whose band takes them in.
// The import tests and the import benchmark read it.

namespace bpmnundrawn {

enum class Drawing {
  Corners,  // "Canto 1" at (100, 100) and "Canto 2" at (15,800, 15,800), half their type's size
  Covered,     // the participant "Tudo" of another process drawn over the whole area (a band keeps its size without a gateway)
  CoveredOwn,  // the same participant their own process's: its band takes them in
};

inline QByteArray MakeBpmn(int undrawn, Drawing drawing)
{
  QString elements, shapes, collaboration;
  elements.reserve(undrawn * 64);
  if (drawing == Drawing::Corners) {
    elements += QStringLiteral("<bpmn2:task id=\"c1\" name=\"Canto 1\"/><bpmn2:task id=\"c2\" name=\"Canto 2\"/>");
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"c1_\" bpmnElement=\"c1\"><dc:Bounds x=\"100\" y=\"100\" "
                             "width=\"96\" height=\"56\"/></bpmndi:BPMNShape>"
                             "<bpmndi:BPMNShape id=\"c2_\" bpmnElement=\"c2\"><dc:Bounds x=\"15800\" y=\"15800\" "
                             "width=\"96\" height=\"56\"/></bpmndi:BPMNShape>");
  } else {
    collaboration = QStringLiteral("<bpmn2:participant id=\"pt\" name=\"Tudo\" processRef=\"%1\"/>")
                        .arg(drawing == Drawing::Covered ? QStringLiteral("P0") : QStringLiteral("P1"));
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"pt_\" bpmnElement=\"pt\"><dc:Bounds x=\"0\" y=\"0\" "
                             "width=\"31600\" height=\"31700\"/></bpmndi:BPMNShape>");
  }
  for (int i = 1; i <= undrawn; ++i)
    elements += QStringLiteral("<bpmn2:task id=\"t%1\" name=\"Tarefa %1\"/>").arg(i);
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                         "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" id=\"d\">"
                         "<bpmn2:collaboration id=\"c\">") +
          collaboration +
          QStringLiteral("</bpmn2:collaboration>%1<bpmn2:process id=\"P1\">")
              .arg(drawing == Drawing::Covered ? QStringLiteral("<bpmn2:process id=\"P0\"/>") : QString()) + elements +
          QStringLiteral("</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
          shapes + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>"))
      .toUtf8();
}

}  // namespace bpmnundrawn
