/*
 * Feeds small BPMN 2.0 documents, built as strings, to kClassBPMNImport and checks the pool, lane,
 * node and connector records it leaves. A test composes a body with Shape, Edge and Diagram, Bpmn
 * wraps it in a definitions element with a chosen prefix, and ReadBytes or ReadFile turns it into
 * records; the prefix also steers the dialect, so one body can be read under different rules. A
 * read replaces the records of the read before it, so the checks on one document have to stand
 * before the next read. Error boxes are followed through the shared zorvtest::MessageLog, which
 * has to be cleared before the read whose messages are counted.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>

#include "bpmncalledprocess.h"
#include "hostilexml.h"
#include "interchangetestutil.h"
#include "kclassimportbuilder.h"
#include "kclassbpmnimport.h"
#include "kimportinventory.h"
#include "kzorv_methodology_docks.h"
#include "testsupport.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

using interchangetest::WriteFixture;

namespace {

// Bpmn puts the prefix with its colon in place of %1 and the colon with the prefix in place of %2:
// bpmn2 gives bpmn2:definitions with xmlns:bpmn2, an empty prefix gives plain definitions with
// xmlns. The closing text from id="defs" on is also what Bpmn searches for when it inserts further
// namespaces, so the two have to change together.
const char *const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<%1definitions xmlns%2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
    "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
    "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
    "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"defs\">\n";

// A document in the given prefix ("bpmn", "bpmn2", "semantic", or "" for
// the default namespace); %P in the body stands for the prefix and colon.
QByteArray Bpmn(const QString &body, const QString &prefix = QStringLiteral("bpmn"),
                const QString &extraNs = QString())
{
  const QString p = prefix.isEmpty() ? QString() : prefix + QLatin1Char(':');
  // Both values go into one arg call, which fills the two markers in a single pass. The text put
  // in for %1 is therefore not searched again for %2.
  QString head = QString::fromLatin1(kHead).arg(p, prefix.isEmpty() ? QString() : QString(QLatin1Char(':') + prefix));
  // The declarations have to stand inside the opening tag, so they are slipped in before the id
  // attribute. If the searched text were not found, replace would change nothing and the prefixes
  // in the body would stay undeclared.
  if (!extraNs.isEmpty())
    head.replace(QStringLiteral(" id=\"defs\">"), QString(QLatin1Char(' ') + extraNs + QLatin1String(" id=\"defs\">")));
  QString b = body;
  // A plain replace is used here, not arg, so percent signs with digits in a body stay as written.
  // Bodies built with arg may hold %P as well, because arg looks for a digit after the percent
  // sign.
  b.replace(QLatin1String("%P"), p);
  // The arg call belongs to the closing tag's literal alone; the head and the body are filled in
  // already. UTF-8 matches the encoding declared in kHead, so a test that wants other bytes has to
  // convert the result and change that declaration too.
  return (head + b + QStringLiteral("</%1definitions>\n").arg(p)).toUtf8();
}

// The first arg fills both places of %1, so Shape("t1", 300, 140, 100, 80) gives a shape t1_di
// that draws t1. Bounds are left, top, width and height, unlike the two corners that NearestDock
// takes.
QString Shape(const QString &element, int x, int y, int w, int h)
{
  return QStringLiteral("<bpmndi:BPMNShape id=\"%1_di\" bpmnElement=\"%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                        "width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
      .arg(element)
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h);
}

QString Edge(const QString &element, const QList<QPoint> &points)
{
  QString out = QStringLiteral("<bpmndi:BPMNEdge id=\"%1_di\" bpmnElement=\"%1\">").arg(element);
  // The points are written in list order, from the source to the target, and the connector's
  // Points keep that order. A list of one point is allowed and is used below to show that a
  // connector keeps none of it.
  for (const QPoint &p : points)
    out += QStringLiteral("<di:waypoint x=\"%1\" y=\"%2\"/>").arg(p.x()).arg(p.y());
  return out + QStringLiteral("</bpmndi:BPMNEdge>");
}

// The plane names the element c, yet several documents below have no such element and their shapes
// are read all the same. A reader that resolved the plane's element first would lose the geometry
// in those tests.
QString Diagram(const QString &content)
{
  return QStringLiteral("<bpmndi:BPMNDiagram id=\"d\"><bpmndi:BPMNPlane id=\"pl\" bpmnElement=\"c\">") +
         content + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>");
}

// Checks the state after a failed read or one that found nothing. It is also called on importers
// filled by an earlier read, where it shows that the old records are gone and not merely that no
// new ones came.
void ExpectEmpty(const kClassBPMNImport &r)
{
  EXPECT_EQ(r.PoolCount() + r.LaneCount() + r.NodeCount() + r.ConnectorCount(), 0);
  for (int c : r.Counts())
    EXPECT_EQ(c, 0);
}

// ---------------------------------------------------------------------------
// Conversions and docks

TEST(BpmnImport, NumberAndFlagConversions)
{
  // A comma ends the whole part just as a point does, so "1,234" is one and a fraction. The
  // fraction is cut toward zero: "-3,5" gives -3, where rounding down would give -4.
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"12.7"), 12);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"-3,5"), -3);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1,234"), 1);
  // An xsd:double: an exponent, blanks around, held to what an int holds.
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1e3"), 1000);
  // The exponent is applied before the fraction is cut. Cutting first would make 1.5e3 into 1000.
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1.5e3"), 1500);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"12 "), 12);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u" 100 "), 100);
  // Values beyond the range of an int stop at its nearest end, infinities included, and a value
  // too small to matter becomes 0. Text that is no number also gives 0, so the result alone does
  // not tell a written zero from unreadable text.
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"INF"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is applied
  // only after the literal has its type.
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"-INF"), -2147483647 - 1);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1e400"), 2147483647);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1e-400"), 0);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"NaN"), 0);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1e"), 0);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"1 2"), 0);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u"  12"), 12);
  EXPECT_EQ(kClassBPMNImport::TextToInt(u""), 0);
  // The rows around 2147483647 sit on both sides of the limit: the limit itself is kept, and one
  // more is held to it. A trailing letter spoils the whole text, so "4a" is 0 and not 4, and a
  // digit outside ASCII does not count as a digit.
  const struct {
    const char16_t *text;
    int value;
  } integers[] = {{u"0", 0},           {u"-0", 0},          {u"007", 7},
                  {u"-42", -42},       {u"+5", 5},          {u"123456789", 123456789},
                  {u"2147483647", 2147483647},              {u"-2147483648", -2147483647 - 1},
                  {u"2147483648", 2147483647},              {u"99999999999", 2147483647}, {u"-", 0},
                  {u"4a", 0},          {u"-.5", 0},         {u"\u0663", 0}};
  for (const auto &row : integers)
    EXPECT_EQ(kClassBPMNImport::TextToInt(QStringView(row.text)), row.value) << QStringView(row.text).toString().toStdString();
  // Letter case does not matter, and the Portuguese "sim" counts as true.
  for (const char16_t *t : {u"TRUE", u"true", u"1", u"On", u"sim"})
    EXPECT_TRUE(kClassBPMNImport::TextToBool(QStringView(t)));
  // Unlike TextToInt, blanks are not trimmed: " true" is false. Unknown words such as "yes" are
  // false too, with no error raised.
  for (const char16_t *t : {u"yes", u"0", u" true", u"false", u""})
    EXPECT_FALSE(kClassBPMNImport::TextToBool(QStringView(t)));
}

// A rectangle is left, top, right, bottom, so own spans x 100 to 200 and y 100 to 150 with its
// centre at (150, 125). The first argument is the node at the other end, the second the node whose
// dock is wanted, and the point is the line's end at that node.
TEST(BpmnImport, NearestDockExamples)
{
  const int own[4] = {100, 100, 200, 150};
  const int right[4] = {300, 100, 400, 150};
  const int below[4] = {150, 300, 250, 350};
  const int overlapping[4] = {120, 110, 180, 140};
  // The point lies on the left edge of own, and that decides, although the other node stands to
  // the right.
  EXPECT_EQ(kClassBPMNImport::NearestDock(right, own, QPoint(100, 125)), eDockLeftMiddle);
  // At the exact centre the point favours no side, so the position of the other node decides:
  // right of own here, below it in the next case. When the two overlap, no side is left and the
  // dock is the centre.
  EXPECT_EQ(kClassBPMNImport::NearestDock(right, own, QPoint(150, 125)), eDockRightMiddle);
  EXPECT_EQ(kClassBPMNImport::NearestDock(below, own, QPoint(150, 125)), eDockBottomCenter);
  EXPECT_EQ(kClassBPMNImport::NearestDock(overlapping, own, QPoint(150, 125)), eDockCenter);
  // A point outside own still picks a side: y 90 is 10 above the top edge, and in the next line x
  // 205 is 5 beyond the right edge.
  EXPECT_EQ(kClassBPMNImport::NearestDock(right, own, QPoint(150, 90)), eDockTopCenter);
  EXPECT_EQ(kClassBPMNImport::NearestDock(right, own, QPoint(205, 125)), eDockRightMiddle);
}

// ---------------------------------------------------------------------------
// Dialects

TEST(BpmnImport, DialectPatternsInTheFirst777Characters)
{
  // Matching ignores case, and the pattern may stand on an element other than definitions, as the
  // next line shows with process.
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<BPMN2:Definitions x>")), 1);
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<x><bpmn2:process>")), 1);
  // The bpmn prefix is taken before the aris namespace, so this is 2 and not 4. The aris mark
  // counts with the semantic prefix, and semantic without it matches no dialect, which is 255.
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<bpmn:definitions xmlns:aris=\"\">")), 2);
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<definitions bizagi>")), 3);
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<x Bizagi>")), 3);
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<semantic:definitions xmlns:aris=\"\">")), 4);
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QStringLiteral("<semantic:definitions>")), 255);
  // The prefix starts after 800 blanks, past the 777 characters that are searched, so it is not
  // seen.
  EXPECT_EQ(kClassBPMNImport::DetectDialect(QString(800, QLatin1Char(' ')) + QStringLiteral("bpmn:")), 255);
}

// ---------------------------------------------------------------------------
// Element tables

struct NodeRow {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // characters googletest allows there.
  const char *name;
  const char *element;
  // Pasted as written into the opening tag, so it is empty or complete attributes.
  const char *attributes;
  // Written without prefixes; the test puts %P into the opening and closing tags.
  const char *children;
  int type;
  // Equal to type except in the callActivity and subProcess rows, which have type 10 and
  // occurrence type 5.
  int occType;
  // Groups the types: 3 for tasks and sub-processes, 4 for gateways, 5 for events, 6 for data
  // objects, 7 for data stores, 8 for annotations. The test derives the expected counters from it.
  int kind;
  int subtype;
};

class BpmnNodeTable : public ::testing::TestWithParam<NodeRow> {};

// Puts the row's element alone into a process and reads it under the bpmn prefix. With a single
// node, the counters also show that it was counted in its own group and in no other.
TEST_P(BpmnNodeTable, GivesTypeKindAndMarker)
{
  const NodeRow &row = GetParam();
  // The children get their prefix in two steps: every opening bracket first gains %P, then the
  // closing tags are mended by moving the slash in front of it. So the text row becomes %Ptext,
  // its content, and /%Ptext inside the brackets, and Bpmn later turns %P into the real prefix.
  const QString body = QStringLiteral("<%P%1 id=\"n1\" name=\"Nome\" %2>%3</%P%1>")
                           .arg(QLatin1String(row.element), QLatin1String(row.attributes),
                                QString::fromLatin1(row.children).replace(QLatin1String("<"), QLatin1String("<%P")).replace(QLatin1String("<%P/"), QLatin1String("</%P")));
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"p\">") + body + QStringLiteral("</%Pprocess>"))))
      << r.ErrorMessage().toStdString();
  // Stops the test here when there is no node, since the next line takes the first record.
  ASSERT_EQ(r.NodeCount(), 1);
  const xpdl_Object &n = r.NodeRecords()[0];
  EXPECT_EQ(n.ObjectType, row.type);
  EXPECT_EQ(n.OccType, row.occType);
  EXPECT_EQ(n.Kind, row.kind);
  EXPECT_EQ(n.Subtype, row.subtype);
  // callActivity and subProcess have kind 3, so they count as tasks. Data objects, data stores and
  // annotations raise none of the three counters.
  EXPECT_EQ(r.TaskCount, row.kind == 3 ? 1 : 0);
  EXPECT_EQ(r.GatewayCount, row.kind == 4 ? 1 : 0);
  EXPECT_EQ(r.EventCount, row.kind == 5 ? 1 : 0);
}

// For events the kind of definition selects the type, and two definitions together give the
// "multiple" type of that event. parallelMultiple goes before both: CatchParallel has no
// definition at all and still gives 209, while the value "false" leaves the start event at 168. A
// catch event with an error definition gets 170, the same as a plain one. The documentation row
// shows that definitions count as elements, not as words in a text.
const NodeRow kNodeRows[] = {
    {"Task", "task", "", "", 190, 190, 3, 0},
    {"SendTask", "sendTask", "", "", 192, 192, 3, 0},
    {"ReceiveTask", "receiveTask", "", "", 193, 193, 3, 0},
    {"UserTask", "userTask", "", "", 194, 194, 3, 0},
    {"ManualTask", "manualTask", "", "", 195, 195, 3, 0},
    {"BusinessRuleTask", "businessRuleTask", "", "", 196, 196, 3, 0},
    {"ServiceTask", "serviceTask", "", "", 191, 191, 3, 0},
    {"ScriptTask", "scriptTask", "", "", 197, 197, 3, 0},
    {"CallActivity", "callActivity", "", "", 10, 5, 3, 0},
    {"SubProcess", "subProcess", "", "", 10, 5, 3, 0},
    {"StandardLoop", "task", "", "<standardLoopCharacteristics/>", 190, 190, 3, 1},
    {"MultiParallel", "userTask", "", "<multiInstanceLoopCharacteristics/>", 194, 194, 3, 2},
    {"MultiSequential", "userTask", "", "<multiInstanceLoopCharacteristics isSequential=\"true\"/>", 194, 194, 3, 3},
    {"MultiSequentialFalse", "userTask", "", "<multiInstanceLoopCharacteristics isSequential=\"false\"/>", 194, 194, 3, 2},
    {"ParallelGateway", "parallelGateway", "", "", 151, 151, 4, 0},
    {"ExclusiveGateway", "exclusiveGateway", "", "", 154, 154, 4, 0},
    {"InclusiveGateway", "inclusiveGateway", "", "", 152, 152, 4, 0},
    {"EventBasedGateway", "eventBasedGateway", "", "", 155, 155, 4, 0},
    {"ComplexGateway", "complexGateway", "", "", 156, 156, 4, 0},
    {"StartParallel", "startEvent", "parallelMultiple=\"true\"", "<messageEventDefinition/><signalEventDefinition/>", 206, 206, 5, 0},
    {"StartParallelFalse", "startEvent", "parallelMultiple=\"false\"", "<messageEventDefinition/><signalEventDefinition/>", 168, 168, 5, 0},
    {"StartMultiple", "startEvent", "", "<messageEventDefinition/><signalEventDefinition/>", 168, 168, 5, 0},
    {"StartMessage", "startEvent", "", "<messageEventDefinition/>", 161, 161, 5, 0},
    {"StartTimer", "startEvent", "", "<timerEventDefinition/>", 162, 162, 5, 0},
    {"StartConditional", "startEvent", "", "<conditionalEventDefinition/>", 166, 166, 5, 0},
    {"StartSignal", "startEvent", "", "<signalEventDefinition/>", 205, 205, 5, 0},
    {"Start", "startEvent", "", "", 160, 160, 5, 0},
    {"StartWordInDocumentation", "startEvent", "", "<documentation>messageEventDefinition timer</documentation>", 160, 160, 5, 0},
    {"ThrowMultiple", "intermediateThrowEvent", "", "<messageEventDefinition/><signalEventDefinition/>", 178, 178, 5, 0},
    {"ThrowMessage", "intermediateThrowEvent", "", "<messageEventDefinition/>", 171, 171, 5, 0},
    {"ThrowEscalation", "intermediateThrowEvent", "", "<escalationEventDefinition/>", 210, 210, 5, 0},
    {"ThrowLink", "intermediateThrowEvent", "", "<linkEventDefinition/>", 177, 177, 5, 0},
    {"ThrowCompensation", "intermediateThrowEvent", "", "<compensateEventDefinition/>", 175, 175, 5, 0},
    {"ThrowSignal", "intermediateThrowEvent", "", "<signalEventDefinition/>", 208, 208, 5, 0},
    {"Throw", "intermediateThrowEvent", "", "", 170, 170, 5, 0},
    {"CatchParallel", "intermediateCatchEvent", "parallelMultiple=\"1\"", "", 209, 209, 5, 0},
    {"CatchMultiple", "intermediateCatchEvent", "", "<messageEventDefinition/><signalEventDefinition/>", 179, 179, 5, 0},
    {"CatchMessage", "intermediateCatchEvent", "", "<messageEventDefinition/>", 214, 214, 5, 0},
    {"CatchTimer", "intermediateCatchEvent", "", "<timerEventDefinition/>", 172, 172, 5, 0},
    {"CatchLink", "intermediateCatchEvent", "", "<linkEventDefinition/>", 216, 216, 5, 0},
    {"CatchConditional", "intermediateCatchEvent", "", "<conditionalEventDefinition/>", 176, 176, 5, 0},
    {"CatchSignal", "intermediateCatchEvent", "", "<signalEventDefinition/>", 215, 215, 5, 0},
    {"CatchError", "intermediateCatchEvent", "", "<errorEventDefinition/>", 170, 170, 5, 0},
    {"Catch", "intermediateCatchEvent", "", "", 170, 170, 5, 0},
    {"EndMultiple", "endEvent", "", "<messageEventDefinition/><signalEventDefinition/>", 188, 188, 5, 0},
    {"EndMessage", "endEvent", "", "<messageEventDefinition/>", 181, 181, 5, 0},
    {"EndEscalation", "endEvent", "", "<escalationEventDefinition/>", 213, 213, 5, 0},
    {"EndError", "endEvent", "", "<errorEventDefinition/>", 183, 183, 5, 0},
    {"EndCompensation", "endEvent", "", "<compensateEventDefinition/>", 185, 185, 5, 0},
    {"EndSignal", "endEvent", "", "<signalEventDefinition/>", 211, 211, 5, 0},
    {"EndTerminate", "endEvent", "", "<terminateEventDefinition/>", 189, 189, 5, 0},
    {"EndCancel", "endEvent", "", "<cancelEventDefinition/>", 184, 184, 5, 0},
    {"End", "endEvent", "", "", 180, 180, 5, 0},
    {"DataStore", "dataStoreReference", "", "", 144, 144, 7, 0},
    {"DataObjectReference", "dataObjectReference", "", "", 140, 140, 6, 0},
    {"Annotation", "textAnnotation", "", "<text>Nota</text>", 80, 80, 8, 0},
};

// The generator names each case after its row, so a failure reads as StartTimer and not as an
// index. A duplicate name would make googletest reject the suite.
INSTANTIATE_TEST_SUITE_P(Table, BpmnNodeTable, ::testing::ValuesIn(kNodeRows),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A whole file per dialect

QString Dialect1Body()
{
  return QStringLiteral(
             "<%Pcollaboration id=\"c\">"
             "<%Pparticipant id=\"part1\" name=\"processo principal\" processRef=\"P1\"/>"
             "<%Pparticipant id=\"part2\" name=\"Vendas\" processRef=\"P1\"/>"
             "<%Pparticipant id=\"part3\" name=\"Compras\" processRef=\"P2\"/>"
             "<%PmessageFlow id=\"mf\" sourceRef=\"t1\" targetRef=\"t3\" name=\"Pedido\"/>"
             "</%Pcollaboration>"
             "<%Pcollaboration id=\"c2\"><%Pparticipant id=\"x\" processRef=\"P1\"/>"
             "<%PmessageFlow id=\"mf2\" sourceRef=\"t1\" targetRef=\"t3\"/></%Pcollaboration>"
             "<%Pprocess id=\"P1\">"
             "<%PstartEvent id=\"s\" name=\"Início\"><%PmessageEventDefinition/></%PstartEvent>"
             "<%Ptask id=\"t1\" name=\"Registrar o pedido do cliente\"/>"
             "<%PexclusiveGateway id=\"g\" name=\"Aprovado?\"/>"
             "<%PendEvent id=\"e\"/>"
             "<%PboundaryEvent id=\"b\" attachedToRef=\"t1\"/>"
             "<%PsequenceFlow id=\"f1\" sourceRef=\"s\" targetRef=\"t1\"/>"
             "<%PsequenceFlow id=\"f2\" sourceRef=\"t1\" targetRef=\"g\" name=\"ok\"/>"
             "</%Pprocess>"
             "<%Pprocess id=\"P2\"><%PlaneSet id=\"ls\">"
             "<%Plane id=\"L1\" name=\"Comprador\"/><%Plane id=\"L2\" name=\"Processo Principal\"/>"
             "</%PlaneSet><%PuserTask id=\"t3\" name=\"Comprar\"/></%Pprocess>") +
         Diagram(Shape(QStringLiteral("part2"), 0, 0, 600, 200) + Shape(QStringLiteral("s"), 200, 150, 36, 36) +
                 Shape(QStringLiteral("t1"), 300, 140, 100, 80) + Shape(QStringLiteral("g"), 450, 155, 50, 50) +
                 Shape(QStringLiteral("e"), 550, 155, 36, 36) + Shape(QStringLiteral("L1"), 0, 300, 600, 150) +
                 Shape(QStringLiteral("t3"), 300, 330, 100, 80) +
                 Edge(QStringLiteral("f1"), {{236, 168}, {300, 180}}) +
                 Edge(QStringLiteral("f2"), {{400, 180}, {425, 180}, {425, 180}, {450, 180}}) +
                 Edge(QStringLiteral("mf"), {{350, 220}, {350, 330}})) +
         QStringLiteral("<bpmndi:BPMNDiagram id=\"d2\"><bpmndi:BPMNPlane id=\"p2\">") +
         Shape(QStringLiteral("t3"), 9999, 9999, 1, 1) + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>");
}

// Node order goes by kind across both processes, not by position in the file: tasks t1 and t3 come
// first, then the gateway, then the events. The indexes used below rest on that order. The
// boundary event b makes no node.
TEST(BpmnImport, Bpmn2DialectReadsPoolsLanesNodesGeometryAndDocks)
{
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(Dialect1Body(), QStringLiteral("bpmn2")))) << r.ErrorMessage().toStdString();
  EXPECT_EQ(r.Dialect, 1);
  ASSERT_EQ(r.PoolCount(), 3);  // the first collaboration only
  for (const xpdl_Object &p : r.PoolRecords()) {
    EXPECT_FALSE(p.Visible);
    EXPECT_EQ(p.OccType, 145);
  }
  // P1 has no lanes, so its participant part2 becomes one, while P2 brings its own lane L1 and
  // part3 adds none. part1 and L2 are left out for their name, compared without regard to case.
  ASSERT_EQ(r.LaneCount(), 2);
  EXPECT_EQ(r.LaneRecords()[0].Id, QStringLiteral("part2"));  // copied from the participant, not "processo principal"
  EXPECT_EQ(r.LaneRecords()[0].Name, QStringLiteral("Vendas"));
  // The parent is the id of the process, not that of a participant.
  EXPECT_EQ(r.LaneRecords()[0].ParentPool, QStringLiteral("P1"));
  EXPECT_EQ(r.LaneRecords()[1].Id, QStringLiteral("L1"));
  QStringList ids;
  for (const xpdl_Object &n : r.NodeRecords())
    ids << n.Id;
  EXPECT_EQ(ids, QStringList({"t1", "t3", "g", "s", "e"}));
  EXPECT_EQ(r.NodeRecords()[0].Name, StrWordWrap(QStringLiteral("Registrar o pedido do cliente"), 17));
  // With lanes the origin is (96, 24): leftmost node x 200 -> -104, topmost y 140 -> -116.
  EXPECT_EQ(r.OffsetX, -104);
  // The topmost node is t1 at y 140, so the shift is 24 - 140 = -116. Lanes are moved by the shift
  // but do not take part in finding it: the lane at x 0 ends at -104.
  EXPECT_EQ(r.OffsetY, -116);
  EXPECT_EQ(r.NodeRecords()[3].X, 96);
  EXPECT_EQ(r.LaneRecords()[0].X, -104);
  EXPECT_EQ(r.LaneRecords()[1].Y, 300 - 116);
  EXPECT_EQ(r.NodeRecords()[1].X, 300 - 104);  // the second diagram is not read
  EXPECT_EQ(r.NodeRecords()[0].FillColor, -657665);
  EXPECT_EQ(r.NodeRecords()[0].ToolId, QStringLiteral("Not Defined"));

  QStringList cxns;
  for (const xpdl_Connector &c : r.ConnectorRecords())
    cxns << c.Id;
  // Sequence flows come before message flows. mf2 is missing because it stands in the second
  // collaboration.
  EXPECT_EQ(cxns, QStringList({"f1", "f2", "mf"}));
  EXPECT_EQ(r.TransitionCount, 2);
  EXPECT_EQ(r.MessageFlowCount, 1);
  const xpdl_Connector &f2 = r.ConnectorRecords()[1];
  EXPECT_EQ(f2.PointCount, 4);  // two identical way points are both kept
  // Way points are shifted with the nodes, so (400, 180) becomes (296, 64). The first unused slot
  // stays at (0, 0), which shows that the shift stops at PointCount.
  EXPECT_EQ(f2.Points[0], QPoint(400 - 104, 180 - 116));
  EXPECT_EQ(f2.Points[4], QPoint(0, 0));
  // The line leaves t1, which spans x 300 to 400, at x 400 and enters the gateway at its left
  // edge, x 450.
  EXPECT_EQ(f2.SourceDock, eDockRightMiddle);
  EXPECT_EQ(f2.TargetDock, eDockLeftMiddle);
  EXPECT_EQ(f2.ToolId, QStringLiteral("Zorv Rararad"));
  EXPECT_EQ(f2.BorderColor, -8621687);
  // The message flow leaves t1 at its bottom edge, y 220, and enters t3 at its top edge, y 330.
  EXPECT_EQ(r.ConnectorRecords()[2].SourceDock, eDockBottomCenter);
  EXPECT_EQ(r.ConnectorRecords()[2].TargetDock, eDockTopCenter);
  const auto counts = r.Counts();
  // Five nodes and two lanes make 7. The three pools are read but not counted.
  EXPECT_EQ(counts[kCountObjectsTotal], 7);
  EXPECT_EQ(counts[kCountPoolsLanes], 2);
}

// The body writes the bpmn prefix out, so nothing in it is left for Bpmn to replace. The data
// object DO makes no node of its own here; its reference DOR does.
TEST(BpmnImport, BpmnDialectReadsReferencesCategoriesAndDataAssociations)
{
  const QString body = QStringLiteral(
      "<bpmn:category id=\"cat\"><bpmn:categoryValue id=\"cv1\" value=\"Fase 1\"/>"
      "<bpmn:categoryValue id=\"cv2\" value=\"Fase 2\"/></bpmn:category>"
      "<bpmn:collaboration id=\"c\"><bpmn:participant id=\"pa\" name=\"Loja\" processRef=\"P\"/>"
      "<bpmn:group id=\"g1\" categoryValueRef=\"cv2\"/><bpmn:group id=\"g2\"/>"
      "<bpmn:group id=\"g3\" categoryValueRef=\"cv1\"/></bpmn:collaboration>"
      "<bpmn:process id=\"P\">"
      "<bpmn:dataObject id=\"DO\"/><bpmn:dataObjectReference id=\"DOR\" name=\"Pedido\" dataObjectRef=\"DO\"/>"
      "<bpmn:dataStoreReference id=\"DS\" name=\"Base\"/>"
      "<bpmn:task id=\"T\" name=\"Ler\">"
      "<bpmn:dataInputAssociation id=\"in1\"><bpmn:sourceRef>  DOR\n</bpmn:sourceRef><bpmn:targetRef>x</bpmn:targetRef></bpmn:dataInputAssociation>"
      "<bpmn:dataOutputAssociation id=\"out1\"><bpmn:targetRef>DS</bpmn:targetRef></bpmn:dataOutputAssociation>"
      "</bpmn:task>"
      "<bpmn:textAnnotation id=\"A\"><bpmn:text>Ver <![CDATA[<regra>]]> &amp; nota</bpmn:text></bpmn:textAnnotation>"
      "<bpmn:association id=\"as\" sourceRef=\"A\" targetRef=\"T\"/>"
      "</bpmn:process>") + Diagram(QString());
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(body)));
  EXPECT_EQ(r.Dialect, 2);
  QStringList ids, names;
  for (const xpdl_Object &n : r.NodeRecords()) {
    ids << n.Id;
    names << n.Name;
  }
  EXPECT_EQ(ids, QStringList({"T", "DOR", "DS", "g1", "g2", "g3", "A"}));
  // A group takes its name from the category value it refers to, so g1 is "Fase 2" although it
  // comes first. g2 refers to none and stays empty. The annotation's name is empty as well,
  // because its text goes to Description.
  EXPECT_EQ(names, QStringList({"Ler", "Pedido", "Base", "Fase 2", "", "Fase 1", ""}));
  // Plain text, the CDATA section and the entity are joined into one text in the order written.
  EXPECT_EQ(r.NodeRecords()[6].Description, QStringLiteral("Ver <regra> & nota"));
  EXPECT_EQ(r.NodeRecords()[6].Kind, 8);
  QStringList cxns;
  for (const xpdl_Connector &c : r.ConnectorRecords())
    cxns << c.Id + QLatin1Char(':') + c.SourceId + QLatin1Char('>') + c.TargetId;
  // A data association takes the task that holds it as one end and ignores the reference to that
  // side: in1 ends at T, not at x. The blanks and the line break around DOR are trimmed, or the id
  // would match no node.
  EXPECT_EQ(cxns, QStringList({"as:A>T", "in1:DOR>T", "out1:T>DS"}));
  EXPECT_EQ(r.AssociationCount, 3);
  // No nodes moved by an empty diagram; a dock from an empty rectangle still is a dock.
  for (const xpdl_Connector &c : r.ConnectorRecords()) {
    EXPECT_EQ(c.PointCount, 0);
    EXPECT_GE(c.SourceDock, 2);
  }
}

// Read in the default namespace, which is dialect 3. DO is drawn through DOR and would appear
// twice if it also made a node, while Lonely has no reference and so makes its own.
TEST(BpmnImport, OtherDialectsReadOneNodePerDrawnDataObjectAndNoDataAssociations)
{
  const QString body = QStringLiteral(
      "<%Pprocess id=\"P\"><%PdataObject id=\"DO\" name=\"Objeto\"/><%PdataObject id=\"Lonely\" name=\"Só\"/>"
      "<%PdataObjectReference id=\"DOR\" name=\"Pedido\" dataObjectRef=\"DO\"/>"
      "<%Ptask id=\"T\"><%PdataInputAssociation id=\"in1\"><%PsourceRef>DOR</%PsourceRef></%PdataInputAssociation></%Ptask>"
      "<%Ptask id=\"U\" name=\"bgColor\"/>"
      "</%Pprocess>");
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(body, QString())));
  EXPECT_EQ(r.Dialect, 3);
  QStringList ids;
  for (const xpdl_Object &n : r.NodeRecords())
    ids << n.Id;
  EXPECT_EQ(ids, QStringList({"T", "U", "Lonely", "DOR"}));
  // "bgColor" as a task's name is read as no name at all. The task itself stays.
  EXPECT_EQ(r.NodeRecords()[1].Name, QString());  // bgColor in this dialect
  // The association in1 would be a connector under the bpmn prefix; here it is passed over.
  EXPECT_EQ(r.ConnectorCount(), 0);
  // No diagram: every node is without a place, and nothing drawn is shifted.
  EXPECT_EQ(r.OffsetX, 0);
  EXPECT_EQ(r.OffsetY, 0);
  for (const xpdl_Object &n : r.NodeRecords())
    EXPECT_TRUE(n.Unplaced) << n.Id.toStdString();
}

// The chosen language decides which translation replaces the name attribute. SetLanguage works on
// the next read, so each change is followed by a new ReadBytes of the same document, and the
// choice outlives that read.
TEST(BpmnImport, ArisDialectTakesNamesInTheChosenLanguage)
{
  const QString body = QStringLiteral(
      "<%Pprocess id=\"P\"><%PlaneSet id=\"ls\"><%Plane id=\"L\" name=\"Raia\">"
      "<%PextensionElements><i18n:translation target=\"@name\" xml:lang=\"en\">Lane</i18n:translation>"
      "</%PextensionElements></%Plane></%PlaneSet>"
      "<%Ptask id=\"T\" name=\"Tarefa\"><%PextensionElements>"
      "<i18n:translation target=\"@name\" xml:lang=\"en\">Task</i18n:translation>"
      "<i18n:translation target=\"@name\" xml:lang=\"es\">Tarea</i18n:translation>"
      "</%PextensionElements><%PioSpecification id=\"io\"><%PdataInput id=\"di\" name=\"child\">"
      "<%PextensionElements><i18n:translation target=\"@name\" xml:lang=\"de\">Kind</i18n:translation>"
      "</%PextensionElements></%PdataInput></%PioSpecification></%Ptask>"
      "<%PsequenceFlow id=\"F\" name=\"sim\" sourceRef=\"T\" targetRef=\"T\"><%PextensionElements>"
      "<i18n:value value=\"yes\" xml:lang=\"en\"/><i18n:translation target=\"@name\" xml:lang=\"en\">no</i18n:translation>"
      "</%PextensionElements></%PsequenceFlow></%Pprocess>");
  const QByteArray doc = Bpmn(body, QStringLiteral("semantic"),
                              QStringLiteral("xmlns:aris=\"http://www.aris.example/bpmn\" xmlns:i18n=\"urn:i18n\""));
  kClassBPMNImport r;
  // The code before any choice. With it the names come from the name attributes, since the
  // document has no matching translation.
  EXPECT_EQ(r.LanguageCode, 20);
  ASSERT_TRUE(r.ReadBytes(doc));
  EXPECT_EQ(r.Dialect, 4);
  EXPECT_TRUE(r.HasLanguage[0]);   // en
  EXPECT_FALSE(r.HasLanguage[1]);  // pt
  EXPECT_TRUE(r.HasLanguage[2]);   // es
  EXPECT_TRUE(r.HasLanguage[3]);   // de: anywhere in the document, as the dialog lists it
  EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("Tarefa"));
  r.SetLanguage(30);
  ASSERT_TRUE(r.ReadBytes(doc));
  EXPECT_EQ(r.LanguageCode, 30);
  EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("Tarea"));
  // The lane has no Spanish translation, so its own name attribute stands in. The fallback works
  // element by element: the task beside it is translated.
  EXPECT_EQ(r.LaneRecords()[0].Name, QStringLiteral("Raia"));
  r.SetLanguage(10);
  ASSERT_TRUE(r.ReadBytes(doc));
  EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("Task"));
  EXPECT_EQ(r.LaneRecords()[0].Name, QStringLiteral("Lane"));
  // The flow holds two English texts, and the value element is taken before the translation "no".
  EXPECT_EQ(r.ConnectorRecords()[0].Name, QStringLiteral("yes"));
  r.SetLanguage(40);
  ASSERT_TRUE(r.ReadBytes(doc));
  // The single German text belongs to a data input nested in the task. It makes the language
  // appear as present, but it must not become the name of the task around it.
  EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("Tarefa"));
  // A code without a language leaves the tag empty.
  r.SetLanguage(99);
  EXPECT_EQ(r.LanguageTag, QString());
}

// Writes one document in eight forms and expects the same records from each. The body also holds
// names that must not be taken: one in a foreign extension element, one in a commented-out task
// and one in a data input.
TEST(BpmnImport, ValidXmlOfAnyFormReadsTheSame)
{
  const QString body = QStringLiteral(
      "<%Pprocess id=\"P\"><%Ptask id=\"T1\" name=\"O'Brien &lt;b&gt; &amp; co\"><%PextensionElements>"
      "<x:prop xmlns:x=\"urn:x\" name=\"child name\"/></%PextensionElements></%Ptask>"
      "<!-- <%Ptask id=\"T9\" name=\"commented\"/> -->"
      "<%Ptask id=\"T2\"><%PioSpecification id=\"io\"><%PdataInput id=\"di\" name=\"input\"/></%PioSpecification></%Ptask>"
      "<%PsequenceFlow id=\"F\" sourceRef=\"T1\" targetRef=\"T2\"/></%Pprocess>") +
                       Diagram(Shape(QStringLiteral("T1"), 10, 20, 100, 80) + Shape(QStringLiteral("T2"), 200, 20, 100, 80) +
                               Edge(QStringLiteral("F"), {{110, 60}, {200, 60}}));
  QByteArray plain = Bpmn(body);
  QByteArray other = Bpmn(body, QStringLiteral("zz"));
  QByteArray defaultNs = Bpmn(body, QString());
  QByteArray oneLine = plain;
  oneLine.replace('\n', ' ');
  // The declarations have no colon after the prefix, so every prefix needs one replace for its use
  // and one for its declaration. Missing either would leave an undeclared prefix and the document
  // would not parse.
  QByteArray renamedDi = plain;
  renamedDi.replace("bpmndi:", "q1:").replace("xmlns:bpmndi", "xmlns:q1").replace("dc:", "q2:").replace("xmlns:dc", "xmlns:q2")
      .replace("di:waypoint", "q3:waypoint").replace("xmlns:di=", "xmlns:q3=");
  // The declared encoding is changed together with the bytes, so that the two agree.
  QByteArray latin1 = QString::fromUtf8(Bpmn(body)).replace(QLatin1String("UTF-8"), QLatin1String("ISO-8859-1")).toLatin1();
  QByteArray utf16("\xFF\xFE");
  {
    const QString text = QString::fromUtf8(Bpmn(body)).replace(QLatin1String("UTF-8"), QLatin1String("UTF-16"));
    // utf16() gives the units in the machine's own byte order, which fits the mark FF FE on a
    // little-endian machine. The size counts units of two bytes, hence the doubling.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  }
  // Without a byte-order mark: UTF-16LE, as the first bytes say.
  const QByteArray utf16Unmarked = utf16.mid(2);
  for (const QByteArray &doc : {plain, other, defaultNs, oneLine, renamedDi, latin1, utf16, utf16Unmarked}) {
    kClassBPMNImport r;
    ASSERT_TRUE(r.ReadBytes(doc)) << r.ErrorMessage().toStdString();
    ASSERT_EQ(r.NodeCount(), 2);
    // The expected name goes through the same StrWordWrap with width 17, so the wrapping rule is
    // not repeated here.
    EXPECT_EQ(r.NodeRecords()[0].Name, StrWordWrap(QStringLiteral("O'Brien <b> & co"), 17));
    EXPECT_EQ(r.NodeRecords()[1].Name, QString());  // a child's name does not stand in
    EXPECT_EQ(r.NodeRecords()[0].Width, 100);
    ASSERT_EQ(r.ConnectorCount(), 1);
    EXPECT_EQ(r.ConnectorRecords()[0].PointCount, 2);
    EXPECT_EQ(r.ConnectorRecords()[0].SourceDock, eDockRightMiddle);
  }
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(plain));
  QString id, name, description;
  int x, y, w, h, fill;
  std::uint8_t type, occ, kind, subtype;
  ASSERT_TRUE(r.GetNode(0, id, name, description, x, y, w, h, fill, type, occ, kind, subtype));
  // GetNode removes the quotes from the name it hands out, while the record keeps them: the loop
  // above still finds the apostrophe in NodeRecords.
  EXPECT_EQ(name, StrRemoveQuotes(StrWordWrap(QStringLiteral("O'Brien <b> & co"), 17)));
  EXPECT_FALSE(name.contains(QLatin1Char('\'')));
}

// Holds two tasks of one id, an event nested in a sub-process and a task without an id. The first
// three are nodes; the last is dropped, so three tasks are counted: t1, t1 and sp.
TEST(BpmnImport, CountsAndRecordAccess)
{
  const QString body = QStringLiteral(
      "<%Pcollaboration id=\"c\"><%Pparticipant id=\"pa\" name=\"A\" processRef=\"P\"/>"
      "<%Pgroup id=\"G\"/></%Pcollaboration>"
      "<%Pprocess id=\"P\"><%PlaneSet id=\"s\"><%Plane id=\"L1\" name=\"Um\"/><%Plane id=\"L2\" name=\"Dois\"/></%PlaneSet>"
      "<%Ptask id=\"t1\"/><%Ptask id=\"t1\"/><%PsubProcess id=\"sp\"><%PstartEvent id=\"se\"/></%PsubProcess>"
      "<%PparallelGateway id=\"g\"/><%PendEvent id=\"e\"/>"
      "<%PdataObjectReference id=\"d\"/><%PdataStoreReference id=\"ds\"/><%PtextAnnotation id=\"a\"/>"
      "<%Ptask name=\"no id\"/></%Pprocess>");
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(body)));
  QLabel labels[10];
  EXPECT_TRUE(r.ShowCounts(&labels[0], &labels[1], &labels[2], &labels[3], &labels[4], &labels[5],
                           &labels[6], &labels[7], &labels[8], &labels[9]));
  // The total of 12 is 2 lanes, 3 tasks, 1 gateway, 2 events and 4 others, which are the group,
  // the data object, the data store and the annotation. The participant adds nothing, as its
  // process has lanes. The four zeros stand for connectors, which the document lacks.
  const char *expected[] = {"12", "2", "3", "1", "2", "4", "0", "0", "0", "0"};
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(labels[k].text(), QLatin1String(expected[k])) << k;
  EXPECT_TRUE(r.SetNodeModelIds(0, QStringLiteral("O1"), QStringLiteral("S1")));
  EXPECT_TRUE(r.SetNodeModelIds(1, QStringLiteral("O2"), QStringLiteral("S2")));
  // Index 2 is the sub-process and exists, but a call with an empty second id is refused.
  EXPECT_FALSE(r.SetNodeModelIds(2, QStringLiteral("O3"), QString()));
  QString object, occ;
  // Both nodes called t1 have model ids by now, and the search gives those of the first.
  ASSERT_TRUE(r.FindNodeModelIds(QStringLiteral("t1"), object, occ));
  EXPECT_EQ(object, QStringLiteral("O1"));
  QString id, name, description;
  int x = 7, y, w, h, fill;
  std::uint8_t type, occType, kind, subtype;
  // NodeCount itself is one past the last index. The call has to fail without writing to its
  // outputs, and x, set to 7 beforehand, shows that.
  EXPECT_FALSE(r.GetNode(r.NodeCount(), id, name, description, x, y, w, h, fill, type, occType, kind, subtype));
  EXPECT_EQ(x, 7);
}

// ---------------------------------------------------------------------------
// Failures

TEST(BpmnImport, MissingOrBrokenFilesShowTheBoxAndLeaveZeroCounts)
{
  // The importer is filled first, so the failing reads that follow have records to clear.
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\"><%Ptask id=\"t\"/></%Pprocess>"))));
  ASSERT_EQ(r.NodeCount(), 1);
  // The log is shared by the whole program, so it is emptied before the read; otherwise older
  // messages would spoil the count of one.
  zorvtest::MessageLog().clear();
  const QString missing = zorvtest::MakeTempDir() + QStringLiteral("/none.bpmn");
  std::vector<int> steps;
  EXPECT_FALSE(r.ReadFile([&](int p) { steps.push_back(p); }, missing));
  ExpectEmpty(r);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, QStringLiteral("Não foi possível ler o arquivo ") + missing +
                                                QStringLiteral("\r\n\r\nArquivo não encontrado: ") + missing);

  // Every reason is the program's own Portuguese, in its error box.
  const struct {
    // Shown by SCOPED_TRACE, since the loop would not tell which row failed.
    const char *name;
    QByteArray bytes;
    // The column counts from 1 and points at the last character of the offending tag: the closing
    // definitions tag has 14 characters, so the error is at column 14, and the process tag that
    // ends the cut-off file has 9. A file of nothing but blanks gives the same reason as an empty
    // one.
    const char *reason;
  } broken[] = {
      {"tags crossed", "<?xml version=\"1.0\"?>\n<definitions>\n<process>\n</definitions>",
       "O arquivo não é um XML bem formado (linha 4, coluna 14): a marca de fechamento não corresponde à de abertura."},
      {"cut off", "<?xml version=\"1.0\"?>\n<definitions>\n<process>",
       "O arquivo não é um XML bem formado (linha 3, coluna 9): o documento termina antes do fim (arquivo cortado)."},
      {"empty", "", "O arquivo está vazio."},
      {"blank", " \r\n\t", "O arquivo está vazio."},
      {"undeclared prefix", "<a:definitions/>",
       "O arquivo não é um XML bem formado (linha 1, coluna 16): prefixo de espaço de nomes 'a' não declarado."},
      {"attribute twice", "<definitions id=\"1\" id=\"2\"/>",
       "O arquivo não é um XML bem formado (linha 1, coluna 28): atributo 'id' repetido."},
  };
  // The same importer goes through all rows, so an error text or a record left over from one row
  // would show in the next.
  for (const auto &b : broken) {
    SCOPED_TRACE(b.name);
    const QString path = WriteFixture(b.bytes, QStringLiteral("broken.bpmn"));
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(r.ReadFile({}, path));
    ExpectEmpty(r);
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
    // Compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(zorvtest::MessageLog()[0].text.toStdString(),
              QString(QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral("\r\n\r\n") +
                      QString::fromUtf8(b.reason))
                  .toStdString());
  }

  // A good file after a row of bad ones: no failure may stay behind in the importer.
  const QString good = WriteFixture(Bpmn(Dialect1Body(), QStringLiteral("bpmn2")), QStringLiteral("good.bpmn"));
  steps.clear();
  EXPECT_TRUE(r.ReadFile([&](int p) { steps.push_back(p); }, good));
  // Progress ends at 100 and never runs backwards; equal steps are allowed. back() needs at least
  // one step, so the callback has to be called during the read.
  EXPECT_EQ(steps.back(), 100);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(r.NodeCount(), 5);

  // ReadBytes is tried on its own with fresh importers, so empty records here come from the
  // failure itself and from no earlier state.
  for (const QByteArray &bad : {QByteArray(), interchangetest::NestedEntities("definitions"),
                                QByteArray("<definitions><process></definitions>")}) {
    kClassBPMNImport b;
    EXPECT_FALSE(b.ReadBytes(bad));
    ExpectEmpty(b);
  }
}

// A process drawn only in a later diagram, or nowhere, changes nothing of
// what the first diagram draws: the shift and the typical sizes are the
// caller's alone, and the called process's nodes are marked as having no
// place (no size of theirs is measured).
TEST(BpmnImport, NodesTheFirstDiagramDoesNotDrawMoveAndScaleNothing)
{
  using bpmncalled::Called;
  // The reading to compare with: the same drawing without the called process.
  kClassBPMNImport alone;
  ASSERT_TRUE(alone.ReadBytes(bpmncalled::File(Called::Absent)));
  // Lists just what the first diagram places, as text, so that readings with and without the extra
  // process can be compared although their record lists differ.
  const auto drawn = [](const kClassBPMNImport &r) {
    QStringList out;
    for (const xpdl_Object &o : r.LaneRecords())
      if (o.Width + o.Height > 0)  // the called process's lane is drawn nowhere either
        out << QStringLiteral("lane %1 %2,%3 %4x%5").arg(o.Id).arg(o.X).arg(o.Y).arg(o.Width).arg(o.Height);
    for (const xpdl_Object &o : r.NodeRecords())
      if (!o.Unplaced)
        out << QStringLiteral("node %1 %2,%3 %4x%5").arg(o.Id).arg(o.X).arg(o.Y).arg(o.Width).arg(o.Height);
    return out.join(u'\n').toStdString();
  };
  // Takes the importer without const because the builder is made from it. FGetTypicalNodeSize
  // returns false when it has no size to give, which is written as "none" instead of a misleading
  // 0x0.
  const auto typical = [](kClassBPMNImport &r) {
    kClassImportBuilder b(r);
    QStringList out;
    for (const std::uint8_t kind : {kRecordKindTask, kRecordKindEvent}) {
      int w = 0, h = 0;
      out << (b.FGetTypicalNodeSize(kind, w, h) ? QStringLiteral("%1x%2").arg(w).arg(h) : QStringLiteral("none"));
    }
    return out.join(u' ').toStdString();
  };
  // Fixes the values themselves. Without this line, two readings that were wrong in the same way
  // would still compare as equal below.
  EXPECT_EQ(typical(alone), "100x80 36x36");
  for (const Called called : {Called::SecondDiagram, Called::Nowhere}) {
    kClassBPMNImport r;
    ASSERT_TRUE(r.ReadBytes(bpmncalled::File(called)));
    EXPECT_EQ(r.OffsetX, alone.OffsetX);
    EXPECT_EQ(r.OffsetY, alone.OffsetY);
    EXPECT_EQ(drawn(r), drawn(alone));
    EXPECT_EQ(typical(r), typical(alone));
    QStringList unplaced;
    for (const xpdl_Object &o : r.NodeRecords())
      if (o.Unplaced)
        unplaced << o.Id;
    // The ids come in record order, tasks first, then events, then the annotation. The full list
    // also shows that no node of the first diagram lost its place.
    EXPECT_EQ(unplaced, QStringList({"atender", "registrar", "s2", "e2", "nota"}));
  }
}

// The records a reading gives, one line each, with the counts the dialog
// shows.
std::string RecordLines(const kClassBPMNImport &r)
{
  // Text is used so that a failed comparison shows the differing line. A field takes part in the
  // comparison only if it is written here, so a new one has to be added to its line.
  QStringList out;
  for (const xpdl_Object &o : r.NodeRecords())
    out << QStringLiteral("node %1 type %2 kind %3 %4,%5 %6x%7 text %8")
               .arg(o.Id)
               .arg(o.ObjectType)
               .arg(o.Kind)
               .arg(o.X)
               .arg(o.Y)
               .arg(o.Width)
               .arg(o.Height)
               .arg(o.Description);
  for (const xpdl_Connector &c : r.ConnectorRecords()) {
    QString points;
    // Stops at PointCount, since the slots after it hold no way points.
    for (int i = 0; i < c.PointCount; ++i)
      points += QStringLiteral(" %1,%2").arg(c.Points[std::size_t(i)].x()).arg(c.Points[std::size_t(i)].y());
    // arg fills the lowest markers left, so the calls have to follow the order of the numbers:
    // three ids, two docks, then the points and the fault.
    out << QStringLiteral("connector %1 %2 > %3 docks %4/%5 points%6 fault %7")
               .arg(c.Id, c.SourceId, c.TargetId)
               .arg(c.SourceDock)
               .arg(c.TargetDock)
               .arg(points, c.Fault);
  }
  QStringList counts;
  for (const int n : r.Counts())
    counts << QString::number(n);
  out << QStringLiteral("counts ") + counts.join(u' ');
  return out.join(u'\n').toStdString();
}

// A text annotation and an association written in the collaboration, or the
// annotation alone there, read as when the process holds them: the same
// records, counts and docks.
TEST(BpmnImport, AnnotationsAndAssociationsOfTheCollaborationReadAsThoseOfAProcess)
{
  const QString annotation = QStringLiteral("<%PtextAnnotation id=\"nota\"><%Ptext>Só com nota</%Ptext></%PtextAnnotation>");
  const QString association = QStringLiteral("<%Passociation id=\"as1\" sourceRef=\"t\" targetRef=\"nota\"/>");
  // Builds the same file with the given parts placed in the collaboration or in the process. The
  // diagram stays the same, so a difference in the records can come only from where the parts
  // stand.
  const auto file = [&](const QString &inCollaboration, const QString &inProcess) {
    return Bpmn(QStringLiteral("<%Pcollaboration id=\"c\"><%Pparticipant id=\"pc\" name=\"Cliente\" processRef=\"P\"/>") +
                inCollaboration + QStringLiteral("</%Pcollaboration><%Pprocess id=\"P\"><%Ptask id=\"t\" name=\"Pagar\"/>") +
                inProcess + QStringLiteral("</%Pprocess>") +
                Diagram(Shape(QStringLiteral("pc"), 100, 60, 600, 200) + Shape(QStringLiteral("t"), 200, 100, 100, 80) +
                        Shape(QStringLiteral("nota"), 400, 200, 120, 40) +
                        Edge(QStringLiteral("as1"), {{300, 140}, {400, 220}})));
  };
  kClassBPMNImport inProcess;
  ASSERT_TRUE(inProcess.ReadBytes(file(QString(), annotation + association)));
  const std::string expected = RecordLines(inProcess);
  // Makes sure that the annotation and the association are in the expected text at all. If both
  // were ignored everywhere, the comparisons below would pass without showing anything.
  EXPECT_NE(expected.find("node nota type 80 kind 8"), std::string::npos) << expected;
  EXPECT_NE(expected.find("connector as1 t > nota"), std::string::npos) << expected;
  // The second variant splits them: the association in the process has to find an annotation that
  // stands in the collaboration.
  const std::pair<QString, QString> variants[] = {{annotation + association, QString()}, {annotation, association}};
  for (const auto &[inCollaboration, inTheProcess] : variants) {
    kClassBPMNImport r;
    ASSERT_TRUE(r.ReadBytes(file(inCollaboration, inTheProcess)));
    EXPECT_EQ(RecordLines(r), expected);
  }
}

// Boundary events make no node: the flows and associations at one are
// kept with the reason the import names them by.
TEST(BpmnImport, AFlowAtABoundaryEventKeepsTheEventAsItsFault)
{
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral(
      "<%Pprocess id=\"P\"><%Ptask id=\"t\"/><%PendEvent id=\"e\"/>"
      "<%PboundaryEvent id=\"b\" attachedToRef=\"t\"><%PtimerEventDefinition/></%PboundaryEvent>"
      "<%PtextAnnotation id=\"n\"/><%PsequenceFlow id=\"f1\" sourceRef=\"b\" targetRef=\"e\"/>"
      "<%PsequenceFlow id=\"f2\" sourceRef=\"t\" targetRef=\"e\"/><%PsequenceFlow id=\"f3\" sourceRef=\"x\" targetRef=\"e\"/>"
      "<%Passociation id=\"a1\" sourceRef=\"n\" targetRef=\"b\"/></%Pprocess>"))));
  QStringList faults;
  for (const xpdl_Connector &c : r.ConnectorRecords())
    faults << c.Id + QStringLiteral(": ") + c.Fault;
  // The fault names the end that lies on the boundary event: the source for f1, the target for a1.
  // An end that names nothing, like x in f3, is no boundary event and leaves the fault empty, just
  // as the sound flow f2 does.
  EXPECT_EQ(faults.join(u'\n').toStdString(),
            "f1: a origem é um evento de borda, que não é importado\n"
            "f2: \n"
            "f3: \n"
            "a1: o destino é um evento de borda, que não é importado");
}

TEST(BpmnImport, ConnectorEndsAndLaneListsNameTheFirstNodeOfTheirIds)
{
  kClassBPMNImport r;
  // Two tasks of one id: the ends and the lane's list take the first; an
  // end no node has takes none.
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral(
      "<%Pprocess id=\"P\"><%PlaneSet><%Plane id=\"L\"><%PflowNodeRef>e</%PflowNodeRef>"
      "<%PflowNodeRef>t</%PflowNodeRef><%PflowNodeRef>x</%PflowNodeRef></%Plane></%PlaneSet>"
      "<%Ptask id=\"t\"/><%Ptask id=\"t\"/><%PendEvent id=\"e\"/>"
      "<%PsequenceFlow id=\"f1\" sourceRef=\"t\" targetRef=\"e\"/><%PsequenceFlow id=\"f2\" sourceRef=\"e\" targetRef=\"t\"/>"
      "<%PsequenceFlow id=\"f3\" sourceRef=\"x\" targetRef=\"e\"/></%Pprocess>"))));
  QStringList nodes;
  for (const xpdl_Object &n : r.NodeRecords())
    nodes << n.Id;
  // The indexes below rest on this order: the two tasks are 0 and 1, and the end event is 2.
  ASSERT_EQ(nodes, QStringList({"t", "t", "e"}));
  // False because the second t is not the first node of its id.
  EXPECT_FALSE(r.NodesFirstOfTheirIds());
  QStringList ends;
  // The second argument picks the end: false for the source, true for the target.
  for (int j = 0; j < r.ConnectorCount(); ++j)
    ends << QStringLiteral("%1 %2>%3").arg(r.ConnectorRecords()[size_t(j)].Id)
                .arg(r.ConnectorEndNode(j, false))
                .arg(r.ConnectorEndNode(j, true));
  EXPECT_EQ(ends, QStringList({"f1 0>2", "f2 2>0", "f3 -1>2"}));
  // There are three connectors, so index 3 lies past the last one and gives -1, the same answer as
  // for an end without a node.
  EXPECT_EQ(r.ConnectorEndNode(3, false), -1);
  // Asked again, the lane lists the same.
  for (int again = 0; again < 2; ++again)
    EXPECT_EQ(r.SwimlaneNodes(false, 0), std::optional<std::vector<int>>(std::vector<int>{2, 0}));
  // A second read with the ids in new places: e is now index 1. An id table kept from the first
  // read would still answer 2.
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\"><%Ptask id=\"t\"/><%PendEvent id=\"e\"/>"
                                              "<%PsequenceFlow id=\"f\" sourceRef=\"e\" targetRef=\"t\"/></%Pprocess>"))));
  EXPECT_TRUE(r.NodesFirstOfTheirIds());
  EXPECT_EQ(r.ConnectorEndNode(0, false), 1);
  EXPECT_EQ(r.ConnectorEndNode(0, true), 0);
}

TEST(BpmnImport, IncompleteDocumentsReadWhatTheyHold)
{
  kClassBPMNImport r;
  // No process, no diagram: nothing; a shape and an edge that name nothing change nothing.
  ASSERT_TRUE(r.ReadBytes(Bpmn(Diagram(Shape(QStringLiteral("ghost"), 1, 2, 3, 4) +
                                       Edge(QStringLiteral("ghost"), {{1, 1}, {2, 2}})))));
  // Shapes and edges add geometry to records that exist; they do not create any.
  ExpectEmpty(r);
  EXPECT_EQ(r.OffsetX, 0);
  // A flow whose ends are not nodes still is a connector; with lanes but no nodes, no shift.
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\"><%PlaneSet><%Plane id=\"L\"/></%PlaneSet>"
                                              "<%PsequenceFlow id=\"f\" sourceRef=\"x\" targetRef=\"y\"/></%Pprocess>") +
                               Diagram(Shape(QStringLiteral("L"), 5, 6, 300, 100)))));
  EXPECT_EQ(r.LaneCount(), 1);
  // Without a node there is nothing to align, so the lane keeps x 5 as drawn.
  EXPECT_EQ(r.LaneRecords()[0].X, 5);
  ASSERT_EQ(r.ConnectorCount(), 1);
  EXPECT_GE(r.ConnectorRecords()[0].SourceDock, 2);
  // A shape naming a lane and a node takes effect on the lane only; decimals are cut.
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\"><%PlaneSet><%Plane id=\"X\"/></%PlaneSet>"
                                              "<%Ptask id=\"X\"/><%Ptask id=\"Y\"/></%Pprocess>") +
                               Diagram(QStringLiteral("<bpmndi:BPMNShape bpmnElement=\"X\"><dc:Bounds x=\"120.7\" y=\"8\" width=\"50\" height=\"40\"/>"
                                                      "</bpmndi:BPMNShape>") + Shape(QStringLiteral("Y"), 200, 150, 10, 10)))));
  // The lane gets the bounds, and the task of the same id stays at width 0 and counts as unplaced.
  EXPECT_EQ(r.LaneRecords()[0].Width, 50);
  EXPECT_EQ(r.NodeRecords()[0].Width, 0);
  EXPECT_TRUE(r.NodeRecords()[0].Unplaced);
  EXPECT_FALSE(r.NodeRecords()[1].Unplaced);
  // The drawing is aligned by the placed node Y alone (x 200, y 150).
  EXPECT_EQ(r.LaneRecords()[0].X, 120 + 96 - 200);
  EXPECT_EQ(r.LaneRecords()[0].Y, 8 + 24 - 150);
}

// Without lanes the origin is (24, 0), with lanes (96, 24). The leftmost node a and the topmost
// node b are different ones, so each axis has to find its own minimum.
TEST(BpmnImport, OriginShiftWithAndWithoutSwimlanesAndSixWayPoints)
{
  const QString nodes = QStringLiteral("<%Ptask id=\"a\"/><%Ptask id=\"b\"/>"
                                       "<%PsequenceFlow id=\"f\" sourceRef=\"a\" targetRef=\"b\"/>");
  // Eight points, two more than a connector keeps, each with its own x so that it shows which ones
  // stay.
  QList<QPoint> eight;
  for (int i = 0; i < 8; ++i)
    eight << QPoint(300 + i, 200);
  const QString diagram = Diagram(Shape(QStringLiteral("a"), 200, 300, 100, 80) + Shape(QStringLiteral("b"), 400, 150, 100, 80) +
                                  Shape(QStringLiteral("L"), 0, 0, 900, 500) + Edge(QStringLiteral("f"), eight));
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\">") + nodes + QStringLiteral("</%Pprocess>") + diagram)));
  // 24 - 200 = -176 and 0 - 150 = -150. The shape L lies at (0, 0) but names nothing in this
  // document, so it does not pull the origin.
  EXPECT_EQ(r.OffsetX, -176);
  EXPECT_EQ(r.OffsetY, -150);
  EXPECT_EQ(r.NodeRecords()[0].X, 24);
  EXPECT_EQ(r.NodeRecords()[1].Y, 0);
  const xpdl_Connector &f = r.ConnectorRecords()[0];
  // The first six points are kept and the rest is dropped: the last one kept is x 305, which
  // becomes 129.
  EXPECT_EQ(f.PointCount, 6);
  EXPECT_EQ(f.Points[5], QPoint(305 - 176, 200 - 150));
  EXPECT_EQ(f.CxnType, 0);
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\"><%PlaneSet id=\"s\"><%Plane id=\"L\"/></%PlaneSet>") +
                               nodes + QStringLiteral("</%Pprocess>") + diagram)));
  // The same drawing, now with L as a lane: 96 - 200 = -104 and 24 - 150 = -126. The lane is moved
  // by the shift but is not measured for it.
  EXPECT_EQ(r.OffsetX, -104);
  EXPECT_EQ(r.OffsetY, -126);
  EXPECT_EQ(r.LaneRecords()[0].X, -104);
  EXPECT_EQ(r.LaneRecords()[0].Y, -126);
  // One way point: the connector keeps none.
  ASSERT_TRUE(r.ReadBytes(Bpmn(QStringLiteral("<%Pprocess id=\"P\">") + nodes + QStringLiteral("</%Pprocess>") +
                               Diagram(Edge(QStringLiteral("f"), {{1, 2}})))));
  EXPECT_EQ(r.ConnectorRecords()[0].PointCount, 0);
}

TEST(BpmnImport, HugeAttributesAndFourByteCharactersReadExactly)
{
  // A name of 1048576 characters without a blank. Its size has to come out unchanged, so it is
  // neither cut nor broken by the word wrap.
  const QString huge(1 << 20, QLatin1Char('x'));
  const QString body = QStringLiteral("<%Pprocess id=\"P\"><%PdataStoreReference id=\"D\" name=\"%1\"/>"
                                      "<%Ptask id=\"T&#x1F600;\" name=\"😀 Ação\"/></%Pprocess>")
                           .arg(huge);
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(Bpmn(body)));
  ASSERT_EQ(r.NodeCount(), 2);
  // The character reference in the file and the character written here are the same text. The task
  // comes first although the data store stands before it in the file.
  EXPECT_EQ(r.NodeRecords()[0].Id, QStringLiteral("T😀"));
  EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("😀 Ação"));
  EXPECT_EQ(r.NodeRecords()[1].Name.size(), huge.size());
  QString object, occ;
  EXPECT_TRUE(r.SetNodeModelIds(0, QStringLiteral("O"), QStringLiteral("S")));
  EXPECT_TRUE(r.FindNodeModelIds(QStringLiteral("T😀"), object, occ));
  // The id has to match as a whole: T is only the start of the stored one.
  EXPECT_FALSE(r.FindNodeModelIds(QStringLiteral("T"), object, occ));
}

// A stray 8-bit letter in a UTF-8 file: the name holding it reads as empty
// (a name that is no UTF-8 decodes so), the others as written, and the line
// is kept for the end of the run.
TEST(BpmnImport, AStrayByteEmptiesItsNameAndKeepsItsLine)
{
  QByteArray bytes = Bpmn(QStringLiteral("<%Pprocess id=\"P\">\n<%Ptask id=\"a\" name=\"Preco\"/>\n"
                                         "<%Ptask id=\"b\" name=\"Entrega\"/></%Pprocess>"));
  // The escape ends before the o because that is no hexadecimal digit. A letter from a to f after
  // it would be taken into the escape.
  bytes.replace("Preco", "Pre\xE7o");
  // Counts the line breaks before the byte: two from the head and one after the process tag, so
  // the line is 4.
  const int line = int(bytes.left(bytes.indexOf('\xE7')).count('\n')) + 1;
  kClassBPMNImport r;
  ASSERT_TRUE(r.ReadBytes(bytes)) << r.ErrorMessage().toStdString();
  ASSERT_EQ(r.NodeCount(), 2);
  EXPECT_EQ(r.NodeRecords()[0].Name, QString());
  EXPECT_EQ(r.NodeRecords()[1].Name, QStringLiteral("Entrega"));
  // The line is listed exactly once, and no other line is reported.
  EXPECT_EQ(r.BadByteLines, std::vector<qint64>{line});
}

// A hang fails the run at ctest's time-out; the reading's speed is
// BM_BpmnReadBesideLimit.
TEST(BpmnImport, MutatedFilesFailCleanlyOrReadConsistently)
{
  const QByteArray fixture = Bpmn(Dialect1Body(), QStringLiteral("bpmn2"));
  // And the file made hostile as the scan refuses it.
  std::vector<QByteArray> mutations;
  for (const QByteArray &source : hostilexml::WithHostileVariants(fixture)) {
    const auto more = interchangetest::Mutations(source, "<bpmn2:task ", "/>");
    mutations.insert(mutations.end(), more.begin(), more.end());
  }
  // Guards against a generator that yields few or no files, since the loop would then pass without
  // testing much.
  ASSERT_GT(mutations.size(), 1200u);
  int failed = 0;
  for (const QByteArray &m : mutations) {
    // A new importer for each file, so no result depends on the file before it.
    kClassBPMNImport r;
    // The account's own reading of the same bytes reads the text the
    // reader reads: it refuses nothing the reader takes.
    kImportInventory inventory;
    // Read before the importer so that the two can be compared. The inventory may list a file that
    // the importer refuses, but not refuse one that the importer takes, which is checked after the
    // read.
    const bool listed = inventory.ReadBpmnBytes(m);
    EXPECT_TRUE(listed || !inventory.Error.isEmpty());
    for (const kInventoryItem &i : inventory.Items)
      EXPECT_FALSE(i.id.isEmpty());
    // A refused file needs a reason and must leave no records. The checks below are for files that
    // were read.
    if (!r.ReadBytes(m)) {
      ++failed;
      EXPECT_FALSE(r.ErrorMessage().isEmpty());
      ExpectEmpty(r);
      continue;
    }
    EXPECT_TRUE(listed) << inventory.Error.toStdString();
    // At most, not equal: data objects, data stores, groups and annotations are nodes too and have
    // no part in the three counters.
    EXPECT_EQ(r.TaskCount + r.GatewayCount + r.EventCount <= r.NodeCount(), true);
    // Here the sum has to be exact, as a connector is a sequence flow, an association or a message
    // flow.
    EXPECT_EQ(r.ConnectorCount(), r.TransitionCount + r.AssociationCount + r.MessageFlowCount);
    for (const xpdl_Object &p : r.PoolRecords())
      EXPECT_FALSE(p.Visible);
    for (const xpdl_Connector &c : r.ConnectorRecords()) {
      EXPECT_LE(c.PointCount, 6);
      // The dock has to be one of these five codes even when damaged geometry leaves a node
      // without a rectangle.
      EXPECT_TRUE(c.SourceDock == 2 || c.SourceDock == 4 || c.SourceDock == 7 || c.SourceDock == 10 ||
                  c.SourceDock == 13);
    }
  }
  // Enough files have to fail for the refusing branch above to be tested as well as the reading
  // one.
  EXPECT_GT(failed, 200);
}

}  // namespace
