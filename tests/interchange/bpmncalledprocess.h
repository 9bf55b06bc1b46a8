#pragma once
#include <QByteArray>
#include <QString>

// A customer's process calls the process of another participant: the
// caller (start, call activity, task, end, three flows) is drawn in the
// file's first diagram, in its participant's pool; the called process
// (start, two tasks, end, three flows, and an annotation joined to its
// start) is drawn only in a second diagram, or nowhere; a message flow goes
// from the call activity to the called process's start. The import tests
// read it through the command and the window.

namespace bpmncalled {

enum class Called {
  Absent,         // the caller's process alone
  SecondDiagram,  // drawn in a diagram after the first
  Nowhere,        // in the file, drawn in no diagram
  NoDiagramAtAll  // both processes, the file has no diagram
};

inline QString Shape(const char *id, int x, int y, int w, int h)
{
  return QStringLiteral("<bpmndi:BPMNShape id=\"%1_\" bpmnElement=\"%1\"><dc:Bounds x=\"%2\" y=\"%3\" width=\"%4\" "
                        "height=\"%5\"/></bpmndi:BPMNShape>")
      .arg(QLatin1String(id))
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h);
}

inline QString Edge(const char *id, int x1, int x2, int y)
{
  return QStringLiteral("<bpmndi:BPMNEdge id=\"%1_\" bpmnElement=\"%1\"><di:waypoint x=\"%2\" y=\"%4\"/>"
                        "<di:waypoint x=\"%3\" y=\"%4\"/></bpmndi:BPMNEdge>")
      .arg(QLatin1String(id))
      .arg(x1)
      .arg(x2)
      .arg(y);
}

// The same four shapes and three edges for either process (the second
// diagram draws the called process where the first draws the caller).
inline QString Drawing(const char *start, const char *first, const char *second, const char *end,
                       const char *const flows[3])
{
  return Shape(start, 150, 122, 36, 36) + Shape(first, 230, 100, 100, 80) + Shape(second, 380, 100, 100, 80) +
         Shape(end, 530, 122, 36, 36) + Edge(flows[0], 186, 230, 140) + Edge(flows[1], 330, 380, 140) +
         Edge(flows[2], 480, 530, 140);
}

// A whole BPMN file of a collaboration, its processes and its diagrams.
inline QByteArray Document(const QString &collaboration, const QString &processes, const QString &diagrams)
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                         "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
                         "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\">"
                         "<bpmn2:collaboration id=\"c\">") +
          collaboration + QStringLiteral("</bpmn2:collaboration>") + processes + diagrams +
          QStringLiteral("</bpmn2:definitions>"))
      .toUtf8();
}

inline QByteArray File(Called called)
{
  static const char *const callerFlows[3] = {"f1", "f2", "f3"};
  static const char *const calledFlows[3] = {"g1", "g2", "g3"};
  const bool withCalled = called != Called::Absent;
  QString collaboration = QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Cliente\" processRef=\"P1\"/>");
  if (withCalled)
    collaboration += QStringLiteral("<bpmn2:participant id=\"pa\" name=\"Atendimento\" processRef=\"P2\"/>"
                                    "<bpmn2:messageFlow id=\"mf\" sourceRef=\"pedir\" targetRef=\"s2\"/>");
  QString processes = QStringLiteral(
      "<bpmn2:process id=\"P1\"><bpmn2:startEvent id=\"s1\" name=\"Início\"/>"
      "<bpmn2:callActivity id=\"pedir\" name=\"Pedir atendimento\" calledElement=\"P2\"/>"
      "<bpmn2:task id=\"pagar\" name=\"Pagar\"/><bpmn2:endEvent id=\"e1\" name=\"Fim\"/>"
      "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"pedir\"/>"
      "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"pedir\" targetRef=\"pagar\"/>"
      "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"pagar\" targetRef=\"e1\"/></bpmn2:process>");
  if (withCalled)
    processes += QStringLiteral(
        "<bpmn2:process id=\"P2\"><bpmn2:startEvent id=\"s2\" name=\"Pedido recebido\"/>"
        "<bpmn2:task id=\"atender\" name=\"Atender pedido\"/><bpmn2:userTask id=\"registrar\" name=\"Registrar\"/>"
        "<bpmn2:endEvent id=\"e2\" name=\"Atendido\"/>"
        "<bpmn2:sequenceFlow id=\"g1\" sourceRef=\"s2\" targetRef=\"atender\"/>"
        "<bpmn2:sequenceFlow id=\"g2\" sourceRef=\"atender\" targetRef=\"registrar\"/>"
        "<bpmn2:sequenceFlow id=\"g3\" sourceRef=\"registrar\" targetRef=\"e2\"/>"
        "<bpmn2:textAnnotation id=\"nota\"><bpmn2:text>Pedidos urgentes passam na frente de todos os outros pedidos do dia</bpmn2:text></bpmn2:textAnnotation>"
        "<bpmn2:association id=\"a1\" sourceRef=\"nota\" targetRef=\"s2\"/></bpmn2:process>");
  QString diagrams;
  if (called != Called::NoDiagramAtAll)
    diagrams = QStringLiteral("<bpmndi:BPMNDiagram id=\"D1\"><bpmndi:BPMNPlane id=\"PL1\" bpmnElement=\"c\">") +
               Shape("pc", 100, 60, 600, 160) + Drawing("s1", "pedir", "pagar", "e1", callerFlows) +
               QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>");
  if (called == Called::SecondDiagram)
    diagrams += QStringLiteral("<bpmndi:BPMNDiagram id=\"D2\"><bpmndi:BPMNPlane id=\"PL2\" bpmnElement=\"P2\">") +
                Drawing("s2", "atender", "registrar", "e2", calledFlows) + Shape("nota", 100, 20, 150, 40) +
                QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>");
  return Document(collaboration, processes, diagrams);
}

}  // namespace bpmncalled
