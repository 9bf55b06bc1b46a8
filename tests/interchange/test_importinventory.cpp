// The account's own reading of a BPMN or XPDL file: ids, names, references
// and places, each as the file writes it, and a file it cannot read refused
// with why, whatever is done to it.
#include <gtest/gtest.h>

#include <QByteArray>

#include "../support/hostilexml.h"
#include "interchangetestutil.h"
#include "inventorytestutil.h"
#include "kimportinventory.h"

namespace inventorytest {

// Reads small BPMN and XPDL files held in the code and compares what kImportInventory keeps of
// them with what they spell out. The tests look items up by id with ItemOf and lines with LineOf,
// then check kind, name, lane, pool, rectangle and reason on what comes back. The same two
// fixtures are also the seeds of the mutation run, so an edit to either changes both kinds of
// test. Every read is made on a new inventory, so no result depends on the read before it.
const QByteArray kBpmn = R"(<?xml version="1.0" encoding="UTF-8"?>
<bpmn2:definitions xmlns:bpmn2="http://www.omg.org/spec/BPMN/20100524/MODEL"
  xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC" id="d">
<bpmn2:collaboration id="c">
  <bpmn2:participant id="pv" name="Vendas" processRef="p1"/>
  <bpmn2:participant id="pc" name="Cliente"/>
  <bpmn2:messageFlow id="m1" name="Pedido" sourceRef="pc" targetRef="s1"/>
  <bpmn2:textAnnotation id="n2"><bpmn2:text>Entre os pools</bpmn2:text></bpmn2:textAnnotation>
</bpmn2:collaboration>
<bpmn2:process id="p1">
  <bpmn2:laneSet id="ls">
    <bpmn2:lane id="l1" name="Comercial">
      <bpmn2:flowNodeRef>s1</bpmn2:flowNodeRef><bpmn2:flowNodeRef>t1</bpmn2:flowNodeRef>
      <bpmn2:childLaneSet id="cls"><bpmn2:lane id="l11" name="Balcão"><bpmn2:flowNodeRef>t1</bpmn2:flowNodeRef></bpmn2:lane></bpmn2:childLaneSet>
    </bpmn2:lane>
  </bpmn2:laneSet>
  <bpmn2:startEvent id="s1" name="Pedido chegou"/>
  <bpmn2:userTask id="t1" name="Conferir &quot;pedido&quot;">
    <bpmn2:dataInputAssociation id="di1"><bpmn2:sourceRef>dr1</bpmn2:sourceRef><bpmn2:targetRef>x</bpmn2:targetRef></bpmn2:dataInputAssociation>
  </bpmn2:userTask>
  <bpmn2:boundaryEvent id="b1" attachedToRef="t1"/>
  <bpmn2:endEvent id="e1"/>
  <bpmn2:dataObject id="do1"/><bpmn2:dataObjectReference id="dr1" name="Pedido" dataObjectRef="do1"/>
  <bpmn2:textAnnotation id="n1"><bpmn2:text>Ver prazo</bpmn2:text></bpmn2:textAnnotation>
  <bpmn2:sequenceFlow id="f1" name="sim" sourceRef="s1" targetRef="t1"/>
  <bpmn2:sequenceFlow id="f2" sourceRef="b1" targetRef="e1"/>
  <bpmn2:association id="a1" sourceRef="n1" targetRef="t1"/>
</bpmn2:process>
<bpmndi:BPMNDiagram id="D1"><bpmndi:BPMNPlane id="P1" bpmnElement="c">
  <bpmndi:BPMNShape id="_pv" bpmnElement="pv"><dc:Bounds x="0" y="0" width="800" height="300"/></bpmndi:BPMNShape>
  <bpmndi:BPMNShape id="_l1" bpmnElement="l1"><dc:Bounds x="30" y="0" width="770" height="300"/></bpmndi:BPMNShape>
  <bpmndi:BPMNShape id="_t1" bpmnElement="t1"><dc:Bounds x="200" y="100" width="100" height="80"/></bpmndi:BPMNShape>
  <bpmndi:BPMNShape id="_n2" bpmnElement="n2"><dc:Bounds x="100" y="320" width="100" height="30"/></bpmndi:BPMNShape>
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
<bpmndi:BPMNDiagram id="D2"><bpmndi:BPMNPlane id="P2" bpmnElement="c">
  <bpmndi:BPMNShape id="_pc" bpmnElement="pc"><dc:Bounds x="0" y="0" width="800" height="100"/></bpmndi:BPMNShape>
  <bpmndi:BPMNShape id="_t1b" bpmnElement="t1"><dc:Bounds x="9" y="9" width="9" height="9"/></bpmndi:BPMNShape>
</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>
</bpmn2:definitions>
)";

TEST(ImportInventory, ABpmnFileGivesEachItemItsNameListPoolAndPlace)
{
  kImportInventory inv;
  // A refused read ends the test here and prints the inventory's own reason, since every lookup
  // below needs a file that was read.
  ASSERT_TRUE(inv.ReadBpmnBytes(kBpmn)) << inv.Error.toStdString();
  // ItemOf gives a pointer that tests false for an id the inventory does not hold, so both are
  // asserted before anything is read through them.
  const kInventoryItem *pv = ItemOf(inv, QStringLiteral("pv")), *pc = ItemOf(inv, QStringLiteral("pc"));
  ASSERT_TRUE(pv && pc);
  EXPECT_EQ(pv->kind, kInventoryItem::Pool);
  EXPECT_EQ(pv->name, QStringLiteral("Vendas"));
  // drawnIn is the index, from 0, of the diagram that draws the item: pv has its shape in D1 and
  // gets 0, pc has its shape in D2 and gets 1.
  EXPECT_EQ(pv->drawnIn, 0);
  EXPECT_FALSE(pv->hidden);
  // A participant of no process, drawn only in the second diagram.
  EXPECT_TRUE(pc->hidden);
  EXPECT_EQ(pc->drawnIn, 1);
  const kInventoryItem *l11 = ItemOf(inv, QStringLiteral("l11"));
  ASSERT_TRUE(l11);
  EXPECT_EQ(l11->kind, kInventoryItem::Lane);
  // For a lane, laneId names the lane that holds it. The pool is found through the process: l11 is
  // written in p1, and pv gives p1 as its processRef.
  EXPECT_EQ(l11->laneId, QStringLiteral("l1"));
  EXPECT_EQ(l11->poolId, QStringLiteral("pv"));
  // Listed in a lane and in the lane it holds: the inner one. Placed from
  // the first diagram that draws it.
  const kInventoryItem *t1 = ItemOf(inv, QStringLiteral("t1"));
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1->name, QStringLiteral("Conferir \"pedido\""));
  EXPECT_EQ(t1->laneId, QStringLiteral("l11"));
  EXPECT_EQ(t1->poolId, QStringLiteral("pv"));
  // The shape in D2 would give 9, 9, 9, 9, so these numbers show which of the two diagrams was
  // used.
  EXPECT_EQ(t1->rect, QRectF(200, 100, 100, 80));
  // s1 is listed in l1 and in no inner lane, so it stays with the outer one.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("s1"))->laneId, QStringLiteral("l1"));
  // An item no diagram draws is still listed, with -1 in place of a diagram index.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("s1"))->drawnIn, -1);
  // Annotations by their text, in a process or beside the pools; the data
  // object through its reference only; the boundary event listed as a kind
  // the import does not read.
  const kInventoryItem *n1 = ItemOf(inv, QStringLiteral("n1")), *n2 = ItemOf(inv, QStringLiteral("n2"));
  ASSERT_TRUE(n1 && n2);
  EXPECT_TRUE(n1->hasText && n1->artifact);
  EXPECT_EQ(n1->text, QStringLiteral("Ver prazo"));
  // n2 is written in the collaboration, outside any process, so nothing leads to a pool. Its shape
  // would not either: it starts at y 320, below pv, which ends at 300.
  EXPECT_TRUE(n2->poolId.isEmpty());
  EXPECT_TRUE(ItemOf(inv, QStringLiteral("dr1")));
  // dr1 points to do1 through dataObjectRef. Listing both would count one piece of data twice.
  EXPECT_FALSE(ItemOf(inv, QStringLiteral("do1")));
  const kInventoryItem *b1 = ItemOf(inv, QStringLiteral("b1"));
  ASSERT_TRUE(b1);
  EXPECT_EQ(b1->word, QStringLiteral("evento de borda"));
  // The reason is compared word for word, so a change to the message has to be made here too. An
  // empty notRead, as on t1 below, means no reason was given against the item.
  EXPECT_EQ(b1->notRead, QStringLiteral("a importação não lê eventos de borda"));
  EXPECT_TRUE(t1->notRead.isEmpty());
  // Lines with their kind, ends and names; a data input from its data to
  // its activity (in a file whose data associations the import does not
  // read); the flow from the boundary event, which takes the event's
  // reason.
  struct Expected {
    // The words hold accented letters, so they are plain UTF-8 strings here and go through
    // QString::fromUtf8 in each comparison.
    const char *id, *word, *from, *to, *name;
  };
  // In the di1 row the file's own targetRef is x, but the expected target is t1, the task the
  // association is written in.
  for (const Expected &e : {Expected{"f1", "conector", "s1", "t1", "sim"}, Expected{"m1", "mensagem", "pc", "s1", "Pedido"},
                            Expected{"a1", "associação", "n1", "t1", ""}, Expected{"di1", "associação", "dr1", "t1", ""}}) {
    SCOPED_TRACE(e.id);
    const kInventoryLine *l = LineOf(inv, QString::fromUtf8(e.id));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->word, QString::fromUtf8(e.word));
    EXPECT_EQ(l->sourceId, QString::fromUtf8(e.from));
    EXPECT_EQ(l->targetId, QString::fromUtf8(e.to));
    // A line written without a name, as a1 and di1 are, compares equal to the empty string,
    // because Qt treats a null and an empty QString as equal.
    EXPECT_EQ(l->name, QString::fromUtf8(e.name));
  }
  ASSERT_TRUE(LineOf(inv, QStringLiteral("f2")));
  EXPECT_EQ(LineOf(inv, QStringLiteral("f2"))->sourceId, QStringLiteral("b1"));
  EXPECT_TRUE(LineOf(inv, QStringLiteral("f1"))->notRead.isEmpty());
  // The fixture binds the standard BPMN namespace to the prefix bpmn2, so this reason hangs on the
  // prefix as written, not on the namespace behind it.
  EXPECT_EQ(LineOf(inv, QStringLiteral("di1"))->notRead,
            QStringLiteral("a importação lê associações de dados só de arquivos com o prefixo \"bpmn:\""));
}

// Gives like facts in unlike ways. t1 has its name in a child element and t2 in an attribute; la
// lists its inner lane with NestedLane; dsr has no name of its own and points to ds. Both pools
// name process w1, and the first has BoundaryVisible false. The checks below lean on these
// differences, so evening them out would leave those checks with nothing to show.
const QByteArray kXpdl = R"(<?xml version="1.0" encoding="UTF-8"?>
<Package xmlns="http://www.wfmc.org/2009/XPDL2.2" Id="pk">
<DataStores><DataStore Id="ds" Name="Arquivo geral"/></DataStores>
<Pools>
  <Pool Id="main" Name="Principal" Process="w1" BoundaryVisible="false"/>
  <Pool Id="po" Name="Compras" Process="w1" BoundaryVisible="true">
    <Lanes>
      <Lane Id="la" Name="Diretoria"><NestedLane LaneId="lb"/></Lane>
      <Lane Id="lb" Name="Assessoria" ParentPool="po"/>
    </Lanes>
    <NodeGraphicsInfos><NodeGraphicsInfo Width="900" Height="400"><Coordinates XCoordinate="0" YCoordinate="0"/></NodeGraphicsInfo></NodeGraphicsInfos>
  </Pool>
</Pools>
<Artifacts>
  <Artifact Id="an" ArtifactType="Annotation" TextAnnotation="Prazo curto"/>
  <Artifact Id="ad" ArtifactType="DataObject"><DataObject Id="x" Name="Nota fiscal"/></Artifact>
</Artifacts>
<MessageFlows><MessageFlow Id="mf" Name="Aviso" Source="t1" Target="t2"/></MessageFlows>
<Associations><Association Id="as" Source="an" Target="t1"/></Associations>
<WorkflowProcesses><WorkflowProcess Id="w1">
  <DataStoreReferences><DataStoreReference Id="dsr" DataStoreRef="ds"/></DataStoreReferences>
  <Activities>
    <Activity Id="t1"><Name>Revisar metas</Name><NodeGraphicsInfos><NodeGraphicsInfo LaneId="la" Width="90" Height="60"><Coordinates XCoordinate="100" YCoordinate="50"/></NodeGraphicsInfo></NodeGraphicsInfos></Activity>
    <Activity Id="t2" Name="Aprovar"/>
  </Activities>
  <Transitions><Transition Id="tr" From="t1" To="t2" Name="ok"/></Transitions>
</WorkflowProcess></WorkflowProcesses>
</Package>
)";

TEST(ImportInventory, AnXpdlFileGivesEachItemItsNameLaneAndPool)
{
  kImportInventory inv;
  ASSERT_TRUE(inv.ReadXpdlBytes(kXpdl)) << inv.Error.toStdString();
  ASSERT_TRUE(ItemOf(inv, QStringLiteral("main")) && ItemOf(inv, QStringLiteral("po")));
  // A pool whose BoundaryVisible is false is listed all the same, with hidden set.
  EXPECT_TRUE(ItemOf(inv, QStringLiteral("main"))->hidden);
  EXPECT_FALSE(ItemOf(inv, QStringLiteral("po"))->hidden);
  // The corner comes from the Coordinates element and the size from the NodeGraphicsInfo around
  // it.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("po"))->rect, QRectF(0, 0, 900, 400));
  // The lane another holds, and the pool each is written in.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("lb"))->laneId, QStringLiteral("la"));
  // la has no ParentPool attribute, so po has to come from the Pool element it stands in.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("la"))->poolId, QStringLiteral("po"));
  // A field as a child element; the lane the activity names; the first pool
  // the file shows of its process.
  const kInventoryItem *t1 = ItemOf(inv, QStringLiteral("t1"));
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1->name, QStringLiteral("Revisar metas"));
  EXPECT_EQ(t1->laneId, QStringLiteral("la"));
  EXPECT_EQ(t1->poolId, QStringLiteral("po"));
  EXPECT_EQ(t1->rect, QRectF(100, 50, 90, 60));
  EXPECT_EQ(ItemOf(inv, QStringLiteral("t2"))->drawnIn, -1);
  // An annotation has no Name here, so its TextAnnotation serves as the name.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("an"))->name, QStringLiteral("Prazo curto"));
  // The id is the Artifact's, ad, while the name comes from the DataObject inside it, whose own id
  // is x.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("ad"))->name, QStringLiteral("Nota fiscal"));
  // The name is fetched through DataStoreRef: dsr leads to ds, and ds is named Arquivo geral.
  EXPECT_EQ(ItemOf(inv, QStringLiteral("dsr"))->name, QStringLiteral("Arquivo geral"));
  ASSERT_TRUE(LineOf(inv, QStringLiteral("tr")) && LineOf(inv, QStringLiteral("mf")) && LineOf(inv, QStringLiteral("as")));
  EXPECT_EQ(LineOf(inv, QStringLiteral("tr"))->name, QStringLiteral("ok"));
  EXPECT_EQ(LineOf(inv, QStringLiteral("mf"))->word, QStringLiteral("mensagem"));
  // Associations write their ends as Source and Target where transitions write From and To; both
  // fill the same sourceId and targetId.
  EXPECT_EQ(LineOf(inv, QStringLiteral("as"))->sourceId, QStringLiteral("an"));
}

// A file made hostile or broken anywhere: refused with why, and nothing
// read, or read whole with every item and line named by an id.
TEST(ImportInventory, MutatedFilesAreRefusedWithWhyOrReadWithEveryIdGiven)
{
  int refused = 0, total = 0;
  for (const bool xpdl : {false, true}) {
    const QByteArray fixture = xpdl ? kXpdl : kBpmn;
    // Each variant of the fixture is put through every mutation, so the two sets multiply. The
    // tags handed over are those of t1, the one element in each fixture closed by that end tag,
    // and must follow any change to it.
    for (const QByteArray &source : hostilexml::WithHostileVariants(fixture))
      for (const QByteArray &m : interchangetest::Mutations(source, xpdl ? "<Activity " : "<bpmn2:userTask ",
                                                             xpdl ? "</Activity>" : "</bpmn2:userTask>")) {
        ++total;
        kImportInventory inv;
        if (!(xpdl ? inv.ReadXpdlBytes(m) : inv.ReadBpmnBytes(m))) {
          ++refused;
          EXPECT_FALSE(inv.Error.isEmpty());
          // A refusal has to be all or nothing: a file broken near its end may already have
          // yielded items, and none of them may remain.
          EXPECT_TRUE(inv.Items.empty() && inv.Lines.empty());
          continue;
        }
        for (const kInventoryItem &i : inv.Items)
          EXPECT_FALSE(i.id.isEmpty());
        // Both ends must be given, but they need not name a listed item, since a mutation may have
        // removed it.
        for (const kInventoryLine &l : inv.Lines)
          EXPECT_TRUE(!l.id.isEmpty() && !l.sourceId.isEmpty() && !l.targetId.isEmpty());
      }
  }
  // Keeps the loop from passing on a reader that accepts everything. With 205 mutants more than 20
  // must be refused, and with none at all 0 is not greater than 0, so an empty set fails too.
  EXPECT_GT(refused, total / 10);
}

TEST(ImportInventory, AFileNestedPastTheLimitIsRefused)
{
  // The tags are balanced, 600 levels inside the root, so the refusal cannot come from an element
  // left open.
  QByteArray deep = "<definitions>";
  for (int i = 0; i < 600; ++i)
    deep += "<a>";
  for (int i = 0; i < 600; ++i)
    deep += "</a>";
  deep += "</definitions>";
  kImportInventory inv;
  EXPECT_FALSE(inv.ReadBpmnBytes(deep));
  EXPECT_FALSE(inv.Error.isEmpty());
}

}  // namespace inventorytest
