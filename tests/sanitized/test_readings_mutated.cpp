// The import account's own readings of XPDL and BPMN files, built with the
// address and undefined-behaviour sanitizers, over files cut, flipped,
// repeated and made hostile: every reading ends, read or refused with a
// reason, and reads the same bytes the same way twice.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <vector>

#include "hostilexml.h"
#include "interchangetestutil.h"
#include "kimportinventory.h"

namespace {

// Two pools on two pages, lanes holding each other, activities, data, an
// annotation and lines, one transition id written in two processes.
QByteArray XpdlFixture()
{
  // The same placement goes under the activities, the data object and the annotation. Activities c
  // and e of process w2 therefore point at lane L1 and page g1, although their pool P2 is drawn on
  // g2.
  const QByteArray place =
      "<NodeGraphicsInfos><NodeGraphicsInfo Width=\"90\" Height=\"60\" LaneId=\"L1\" PageId=\"g1\">"
      "<Coordinates XCoordinate=\"40\" YCoordinate=\"30\"/></NodeGraphicsInfo></NodeGraphicsInfos>";
  // Lanes L2 and L3 each name the other as nested, so a reader that follows nested lanes without
  // remembering where it has been would not end. Process w1 gives its id as an attribute and w2 as
  // a child element, which are two forms to read. Transition t exists in both processes with
  // different ends, a to b and c to e, so its id alone does not identify it. The message flow m
  // runs from one process into the other.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Package xmlns=\"http://www.wfmc.org/2008/XPDL2.1\" Id=\"p\"><Pages><Page Id=\"g1\"/><Page Id=\"g2\"/></Pages>"
         "<Pools><Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
         "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\"><NestedLane LaneId=\"L2\"/></Lane>"
         "<Lane Id=\"L2\" Name=\"Caixa\" ParentPool=\"P1\"><NestedLane LaneId=\"L3\"/></Lane>"
         "<Lane Id=\"L3\" Name=\"Balcão\" ParentPool=\"P1\"><NestedLane LaneId=\"L2\"/></Lane></Lanes>"
         "<NodeGraphicsInfos><NodeGraphicsInfo Width=\"600\" Height=\"300\" PageId=\"g1\">"
         "<Coordinates XCoordinate=\"0\" YCoordinate=\"0\"/></NodeGraphicsInfo></NodeGraphicsInfos></Pool>"
         "<Pool Id=\"P2\" Name=\"Banco\" Process=\"w2\" BoundaryVisible=\"true\">"
         "<NodeGraphicsInfos><NodeGraphicsInfo Width=\"600\" Height=\"300\" PageId=\"g2\">"
         "<Coordinates XCoordinate=\"0\" YCoordinate=\"0\"/></NodeGraphicsInfo></NodeGraphicsInfos></Pool></Pools>"
         "<Artifacts><Artifact Id=\"x\" ArtifactType=\"Annotation\" TextAnnotation=\"Nota &amp; prazo\">" +
         place +
         "</Artifact></Artifacts><WorkflowProcesses>"
         "<WorkflowProcess Id=\"w1\"><Activities>"
         "<Activity Id=\"a\" Name=\"Pedir\"><Implementation><Task/></Implementation>" + place + "</Activity>"
         "<Activity Id=\"b\" Name=\"Aprovar\"><Route GatewayType=\"Exclusive\"/>" + place + "</Activity>"
         "</Activities><DataObjects><DataObject Id=\"d\" Name=\"Nota fiscal\">" + place + "</DataObject></DataObjects>"
         "<Transitions><Transition Id=\"t\" From=\"a\" To=\"b\"/></Transitions></WorkflowProcess>"
         "<WorkflowProcess><Id>w2</Id><Activities>"
         "<Activity Id=\"c\" Name=\"Pagar\"><Implementation><Task/></Implementation>" + place + "</Activity>"
         "<Activity Id=\"e\" Name=\"Fim\"><Event><EndEvent/></Event>" + place + "</Activity>"
         "</Activities><Transitions><Transition Id=\"t\" From=\"c\" To=\"e\"/></Transitions></WorkflowProcess>"
         "</WorkflowProcesses><Associations><Association Id=\"s\" Source=\"x\" Target=\"a\"/></Associations>"
         "<MessageFlows><MessageFlow Id=\"m\" Source=\"a\" Target=\"c\"/></MessageFlows></Package>\n";
}

// A participant with lanes, a task with a boundary event and a data
// association, a transaction, a group, an annotation and another tool's
// elements in extensionElements.
QByteArray BpmnFixture()
{
  // The id is used twice: shape("t", 160) gives a shape "t_di" for element "t" at x 160, with y
  // and size fixed. The declared return type forces a finished QByteArray; with Qt's string
  // builder switched on, a deduced type could refer to temporaries that are gone after the return.
  const auto shape = [](const char *id, int x) -> QByteArray {
    return QByteArray("<bpmndi:BPMNShape id=\"") + id + "_di\" bpmnElement=\"" + id + "\"><dc:Bounds x=\"" +
           QByteArray::number(x) + "\" y=\"40\" width=\"100\" height=\"60\"/></bpmndi:BPMNShape>";
  };
  // Task t is listed in lane L1 and again in its child lane L2. The o:task and o:sequenceFlow
  // inside extensionElements have the local names of BPMN elements but another namespace, so a
  // reader that looks at local names alone would list them as well. Lane L2 and the data object do
  // have elements but no shape in the diagram.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<bpmn:definitions xmlns:bpmn=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" xmlns:o=\"urn:other\" id=\"d\">"
         "<bpmn:collaboration id=\"c\"><bpmn:participant id=\"pt\" name=\"Loja\" processRef=\"P\"/></bpmn:collaboration>"
         "<bpmn:process id=\"P\"><bpmn:laneSet id=\"ls\"><bpmn:lane id=\"L1\" name=\"Vendas\">"
         "<bpmn:flowNodeRef>s</bpmn:flowNodeRef><bpmn:flowNodeRef>t</bpmn:flowNodeRef>"
         "<bpmn:childLaneSet id=\"cs\"><bpmn:lane id=\"L2\" name=\"Caixa\"><bpmn:flowNodeRef>t</bpmn:flowNodeRef>"
         "</bpmn:lane></bpmn:childLaneSet></bpmn:lane></bpmn:laneSet>"
         "<bpmn:startEvent id=\"s\" name=\"Início\"><bpmn:dataOutputAssociation id=\"da\">"
         "<bpmn:targetRef>do</bpmn:targetRef></bpmn:dataOutputAssociation></bpmn:startEvent>"
         "<bpmn:task id=\"t\" name=\"Cobrar\"><bpmn:extensionElements><o:task id=\"ot\"/>"
         "<o:sequenceFlow id=\"of\" sourceRef=\"s\" targetRef=\"t\"/></bpmn:extensionElements></bpmn:task>"
         "<bpmn:boundaryEvent id=\"b\" name=\"Prazo\" attachedToRef=\"t\"/>"
         "<bpmn:transaction id=\"tr\" name=\"Pagamento\"/>"
         "<bpmn:dataObject id=\"do\" name=\"Recibo\"/>"
         "<bpmn:textAnnotation id=\"n\"><bpmn:text>Nota</bpmn:text></bpmn:textAnnotation>"
         "<bpmn:group id=\"g\"/>"
         "<bpmn:sequenceFlow id=\"f1\" sourceRef=\"s\" targetRef=\"t\"/>"
         "<bpmn:sequenceFlow id=\"f2\" sourceRef=\"b\" targetRef=\"tr\"/>"
         "<bpmn:association id=\"as\" sourceRef=\"n\" targetRef=\"t\"/></bpmn:process>"
         "<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">" +
         shape("pt", 0) + shape("L1", 10) + shape("s", 40) + shape("t", 160) + shape("b", 200) + shape("tr", 300) +
         shape("n", 420) + shape("g", 500) + "</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn:definitions>\n";
}

// What a reading gave, as text: the same bytes read twice must give it.
QString Listed(const kImportInventory &inventory)
{
  // The error comes first, then one row per item and one per line, in the order the reading gave
  // them, so a changed order counts as a difference. Only the fields joined here are compared;
  // another field has to be added to this text before the test can notice it.
  QString out = inventory.Error;
  for (const kInventoryItem &i : inventory.Items)
    out += u'\n' + i.id + u'|' + i.name + u'|' + i.laneId + u'|' + i.poolId;
  for (const kInventoryLine &l : inventory.Lines)
    out += u'\n' + l.id + u'|' + l.sourceId + u'|' + l.targetId;
  return out;
}

// Works in two stages: the fixture is first widened into hostile variants, then each variant goes
// through Mutations with the given span marks. The flag xpdl chooses the reader for the whole run
// and has to fit the fixture.
void ReadEveryMutation(const QByteArray &fixture, const QByteArray &spanOpen, const QByteArray &spanClose, bool xpdl)
{
  std::vector<QByteArray> mutations;
  for (const QByteArray &source : hostilexml::WithHostileVariants(fixture)) {
    const auto more = interchangetest::Mutations(source, spanOpen, spanClose);
    mutations.insert(mutations.end(), more.begin(), more.end());
  }
  // Guards against a helper that returns next to nothing, which would let the loop below pass
  // without testing much. ASSERT leaves this function at once, so no mutation is read in that
  // case.
  ASSERT_GT(mutations.size(), 1000u);
  int read = 0;
  for (const QByteArray &m : mutations) {
    // Both inventories are new for each mutation, so nothing left from an earlier reading can hide
    // or cause a difference.
    kImportInventory once, twice;
    const bool listed = xpdl ? once.ReadXpdlBytes(m) : once.ReadBpmnBytes(m);
    // A refusal without a text fails here. A file that was read may still carry one.
    EXPECT_TRUE(listed || !once.Error.isEmpty());
    read += listed ? 1 : 0;
    // The second result is not looked at directly. Since Listed begins with the error, two
    // refusals must also agree on their reason.
    if (xpdl)
      twice.ReadXpdlBytes(m);
    else
      twice.ReadBpmnBytes(m);
    EXPECT_EQ(Listed(once), Listed(twice));
  }
  // Most cuts and flips break the XML; some leave it whole.
  EXPECT_GT(read, 0);
}

TEST(SanitizedReadings, MutatedXpdlFilesAreReadOrRefusedWithAReason)
{
  // The opening mark ends in a space because the fixture's activities carry attributes. Four
  // activities match it, two in each process, and some lie at the ends of transitions and of the
  // message flow.
  ReadEveryMutation(XpdlFixture(), "<Activity ", "</Activity>", true);
}

TEST(SanitizedReadings, MutatedBpmnFilesAreReadOrRefusedWithAReason)
{
  // The fixture has one such task, and its span takes in the extensionElements with the foreign
  // elements. The lanes, the boundary event, flow f1 and the association refer to it from outside,
  // so a change to the span also touches what they point at.
  ReadEveryMutation(BpmnFixture(), "<bpmn:task ", "</bpmn:task>", false);
}

}  // namespace
