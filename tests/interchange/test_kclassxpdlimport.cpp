/*
 * Builds small XPDL packages as strings, feeds them to kClassXPDLImport and checks the records,
 * counts and messages that come out. The builders nest: Graphics and Route draw shapes and lines,
 * Activity and ProcessWith wrap them, and Package adds the root element, whose bytes go to
 * ReadBytes, or through a fixture file to OpenFile and ReadFile. Expectations read the importer's
 * own record lists, except where GetNode or GetConnector is under test, since those accessors may
 * hand out a changed text. Tests share no importer, so what carries over from one read to the next
 * is checked by reading again with the same object. The expected numbers and Portuguese texts are
 * exact, so a change of a default colour, a margin or a message shows up here.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QStringEncoder>
#include <limits>

#include "hostilexml.h"
#include "interchangetestutil.h"
#include "kclassimportbuilder.h"
#include "kclassxpdlimport.h"
#include "kimportinventory.h"
#include "kzorv_methodology_docks.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"

using interchangetest::WriteFixture;

namespace {

// Package writes this text into its xmlns attribute, and ValidXmlOfAnyFormReadsTheSame removes it
// again by searching for the same spelling, so both have to keep using this one constant.
const char *const kXpdl22 = "http://www.wfmc.org/2009/XPDL2.2";

// Gives the position and size block that nodes, pools and lanes share. The text in extra lands
// inside the NodeGraphicsInfo start tag right after the closing quote of Height, so it has to
// begin with a blank, as in " LaneId=\"L1\"".
QString Graphics(int x, int y, int w, int h, const QString &extra = QString())
{
  // The chained arg calls fill the lowest marker left each time, so x, y, w and h take %1 to %4 in
  // that order although Width and Height come first in the text. The free text goes in last, so a
  // percent sign in it is not taken for a marker.
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"%3\" Height=\"%4\"%5>"
                        "<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/></NodeGraphicsInfo>"
                        "</NodeGraphicsInfos>")
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h)
      .arg(extra);
}

// Gives the line of a connector. The points come out in list order, which matters because the
// first one decides the source dock and the last one kept decides the target dock.
QString Route(const QList<QPoint> &points)
{
  QString out = QStringLiteral("<ConnectorGraphicsInfos><ConnectorGraphicsInfo ToolId=\"T\">");
  for (const QPoint &p : points)
    out += QStringLiteral("<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/>").arg(p.x()).arg(p.y());
  return out + QStringLiteral("</ConnectorGraphicsInfo></ConnectorGraphicsInfos>");
}

// The id also serves as the name, which lets a test recognise a node by either. Both go into the
// XML as given, so special letters have to be escaped by the caller, as with "x'&quot;&lt;&amp;".
// The size is fixed at 90 by 60, and the swimlane tests compute with those numbers.
QString Activity(const QString &id, const QString &inner, int x = 10, int y = 10)
{
  // The three texts go in with one call, which replaces the markers in a single pass. With chained
  // calls a percent sign and digit inside the inner XML would be filled as if they were a marker.
  return QStringLiteral("<Activity Id=\"%1\" Name=\"%1\">%2%3</Activity>")
      .arg(id, inner, Graphics(x, y, 90, 60));
}

QByteArray Package(const QString &body)
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Package xmlns=\"%1\" Id=\"pk\">")
              .arg(QLatin1String(kXpdl22)) +
          body + QStringLiteral("</Package>"))
      .toUtf8();
}

// Wraps activities and transitions in a single process with the id "w", without pools. Both
// sections are written even when their text is empty, so an empty transition list is part of what
// most tests here read.
QByteArray ProcessWith(const QString &activities, const QString &transitions = QString())
{
  return Package(QStringLiteral("<WorkflowProcesses><WorkflowProcess Id=\"w\"><Activities>") +
                 activities + QStringLiteral("</Activities><Transitions>") + transitions +
                 QStringLiteral("</Transitions></WorkflowProcess></WorkflowProcesses>"));
}

struct NodeOut {
  // The fields follow the order of the output parameters of kClassXPDLImport::GetNode, so the long
  // call below can be checked against them by eye.
  QString Id, Name, Description;
  // The numbers start at -1, so that a field the accessor leaves unwritten does not pass for a
  // coordinate or size of 0.
  int X = -1, Y = -1, Width = -1, Height = -1, FillColor = -1;
  std::uint8_t ObjectType = 0, OccType = 0, Kind = 0, Subtype = 0;
};

// Reads a node through the public accessor. Its Name can differ from the one in NodeRecords,
// because the accessor wraps it to the width of the type and drops quotes, as
// NamesAreWrappedByTypeAndLoseTheirQuotes shows. Tests of the raw text therefore look at the
// record instead.
NodeOut GetNode(const kClassXPDLImport &r, int i)
{
  NodeOut n;
  // EXPECT is needed here because the ASSERT macros return without a value and do not compile in a
  // function that returns one. After a failure the defaults come back and the caller's comparisons
  // fail as well.
  EXPECT_TRUE(r.GetNode(i, n.Id, n.Name, n.Description, n.X, n.Y, n.Width, n.Height, n.FillColor,
                        n.ObjectType, n.OccType, n.Kind, n.Subtype));
  return n;
}

// Used after each refused read: a failure may leave neither records nor counts behind, whatever
// had been read before the error was met.
void ExpectEmpty(const kClassXPDLImport &r)
{
  EXPECT_EQ(r.PoolCount() + r.LaneCount() + r.NodeCount() + r.ConnectorCount(), 0);
  // Counts() is checked apart from the lists because it also covers tallies that have no record of
  // their own, such as a data object that is drawn nowhere.
  for (int c : r.Counts())
    EXPECT_EQ(c, 0);
}

// ---------------------------------------------------------------------------
// Classification of activities

struct ClassRow {
  // Becomes the last part of the test's name through the generator below, so it has to be unique
  // in the table and made of letters, digits and underscores, as GoogleTest demands.
  const char *name;
  // The children of the Activity element, placed before the graphics that the Activity builder
  // adds. The row is read as UTF-8.
  const char *inner;
  // These three are compared with ObjectType, Kind and Subtype of the record. In the rows below
  // Subtype changes with the loop element: 1 for a standard loop, 2 for multi-instance, 0 for
  // none.
  int type;
  int kind;
  int subtype;
  int counter;  // 0 none, 1 task, 2 gateway, 3 event
};

class XpdlClassification : public ::testing::TestWithParam<ClassRow> {};

TEST_P(XpdlClassification, GivesTheTypeKindMarkerAndCount)
{
  // Each row is a read of its own with a fresh importer, so the counters can be compared with
  // exactly 0 or 1.
  const ClassRow &row = GetParam();
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(Activity(QStringLiteral("a1"), QString::fromUtf8(row.inner)))))
      << r.ErrorMessage().toStdString();
  // The record is indexed below, so the test has to stop here when there is no node.
  ASSERT_EQ(r.NodeCount(), 1);
  const xpdl_Object &n = r.NodeRecords()[0];
  EXPECT_EQ(n.ObjectType, row.type);
  EXPECT_EQ(n.Kind, row.kind);
  EXPECT_EQ(n.Subtype, row.subtype);
  EXPECT_EQ(n.OccType, 0);
  // The three counters are compared in each case, including the two that must stay 0, so an
  // activity counted under two headings would fail. Rows with counter 0, such as the embedded
  // artifacts, must raise none of the three.
  EXPECT_EQ(r.TaskCount, row.counter == 1 ? 1 : 0);
  EXPECT_EQ(r.GatewayCount, row.counter == 2 ? 1 : 0);
  EXPECT_EQ(r.EventCount, row.counter == 3 ? 1 : 0);
}

// Several rows pin down which sign wins. A task beats an event in the same activity (190), a
// Trigger attribute may be missing when a TriggerTimer child is there (162), words such as Timer
// in a description or name change nothing (160), and an intermediate event without CatchThrow
// reads as catching, so a message gives 214 and not 171. An unknown content such as BlockActivity
// becomes type 190 and kind 3, but is not counted as a task.
const ClassRow kClassRows[] = {
    {"PlainTask", "<Implementation><Task/></Implementation>", 190, 3, 0, 1},
    {"NoImplementation", "<Implementation><No/></Implementation>", 190, 3, 0, 1},
    {"Service", "<Implementation><Task><TaskService/></Task></Implementation>", 191, 3, 0, 1},
    {"Send", "<Implementation><Task><TaskSend/></Task></Implementation>", 192, 3, 0, 1},
    {"Receive", "<Implementation><Task><TaskReceive/></Task></Implementation>", 193, 3, 0, 1},
    {"User", "<Implementation><Task><TaskUser/></Task></Implementation>", 194, 3, 0, 1},
    {"Manual", "<Implementation><Task><TaskManual/></Task></Implementation>", 195, 3, 0, 1},
    {"BusinessRule", "<Implementation><Task><TaskBusinessRule/></Task></Implementation>", 196, 3, 0, 1},
    {"Script", "<Implementation><Task><TaskScript/></Task></Implementation>", 197, 3, 0, 1},
    {"ImplementationWithAttributes", "<Implementation Kind=\"x\"><Task><TaskUser/></Task></Implementation>", 194, 3, 0, 1},
    {"UserStandardLoop", "<Implementation><Task><TaskUser/></Task></Implementation><Loop LoopType=\"Standard\"><LoopStandard/></Loop>", 194, 3, 1, 1},
    {"MultiInstanceLoop", "<Implementation><Task/></Implementation><Loop LoopType=\"MultiInstance\"><LoopMultiInstance MI_Ordering=\"Sequential\"/></Loop>", 190, 3, 2, 1},
    {"NoneLoop", "<Implementation><Task/></Implementation><Loop LoopType=\"None\"/>", 190, 3, 0, 1},
    {"TaskBeatsEvent", "<Implementation><Task/></Implementation><Event><StartEvent Trigger=\"Timer\"/></Event>", 190, 3, 0, 1},
    {"MarkerVisibleFalse", "<Route GatewayType=\"Exclusive\" MarkerVisible=\"false\"/>", 154, 4, 0, 2},
    {"ExclusiveTypeData", "<Route GatewayType=\"Exclusive\" ExclusiveType=\"Data\"/>", 155, 4, 0, 2},
    {"Complex", "<Route GatewayType=\"Complex\"/>", 156, 4, 0, 2},
    {"ParallelEventBased", "<Route GatewayType=\"ParallelEventBased\"/>", 155, 4, 0, 2},
    {"Parallel", "<Route GatewayType=\"Parallel\"/>", 151, 4, 0, 2},
    {"Inclusive", "<Route GatewayType=\"Inclusive\"/>", 152, 4, 0, 2},
    {"Exclusive", "<Route GatewayType=\"Exclusive\"/>", 150, 4, 0, 2},
    {"PlainRoute", "<Route/>", 150, 4, 0, 2},
    {"StartParallelMultiple", "<Event><StartEvent Trigger=\"ParallelMultiple\"/></Event>", 206, 5, 0, 3},
    {"StartMultiple", "<Event><StartEvent Trigger=\"Multiple\"><TriggerMultiple/></StartEvent></Event>", 168, 5, 0, 3},
    {"StartSignal", "<Event><StartEvent Trigger=\"Signal\"/></Event>", 205, 5, 0, 3},
    {"StartConditional", "<Event><StartEvent Trigger=\"Conditional\"/></Event>", 166, 5, 0, 3},
    {"StartTimer", "<Event><StartEvent><TriggerTimer TimeDate=\"\"/></StartEvent></Event>", 162, 5, 0, 3},
    {"StartMessage", "<Event><StartEvent Trigger=\"Message\"/></Event>", 161, 5, 0, 3},
    {"StartNone", "<Event><StartEvent Trigger=\"None\"/></Event>", 160, 5, 0, 3},
    {"StartEscalation", "<Event><StartEvent Trigger=\"Escalation\"/></Event>", 160, 5, 0, 3},
    {"StartWordsInTexts", "<Description>Timer and Message</Description><Event><StartEvent Trigger=\"None\" Name=\"Timer\"/></Event>", 160, 5, 0, 3},
    {"InterParallelMultiple", "<Event><IntermediateEvent Trigger=\"ParallelMultiple\"/></Event>", 209, 5, 0, 3},
    {"InterMultipleThrow", "<Event><IntermediateEvent Trigger=\"Multiple\"><TriggerMultiple CatchThrow=\"THROW\"/></IntermediateEvent></Event>", 178, 5, 0, 3},
    {"InterMultipleCatch", "<Event><IntermediateEvent Trigger=\"Multiple\"/></Event>", 179, 5, 0, 3},
    {"InterCompensation", "<Event><IntermediateEvent Trigger=\"Compensation\"/></Event>", 175, 5, 0, 3},
    {"InterLinkThrow", "<Event><IntermediateEvent Trigger=\"Link\"><TriggerResultLink CatchThrow=\"THROW\"/></IntermediateEvent></Event>", 177, 5, 0, 3},
    {"InterLinkCatch", "<Event><IntermediateEvent Trigger=\"Link\"><TriggerResultLink CatchThrow=\"CATCH\"/></IntermediateEvent></Event>", 216, 5, 0, 3},
    {"InterEscalation", "<Event><IntermediateEvent Trigger=\"Escalation\"/></Event>", 210, 5, 0, 3},
    {"InterSignalThrow", "<Event><IntermediateEvent Trigger=\"Signal\"><TriggerResultSignal CatchThrow=\"throw\"/></IntermediateEvent></Event>", 208, 5, 0, 3},
    {"InterSignalCatch", "<Event><IntermediateEvent Trigger=\"Signal\"/></Event>", 215, 5, 0, 3},
    {"InterConditional", "<Event><IntermediateEvent Trigger=\"Conditional\"/></Event>", 176, 5, 0, 3},
    {"InterTimer", "<Event><IntermediateEvent Trigger=\"Timer\"/></Event>", 172, 5, 0, 3},
    {"InterMessageThrow", "<Event><IntermediateEvent Trigger=\"Message\"><TriggerResultMessage CatchThrow=\"THROW\"/></IntermediateEvent></Event>", 171, 5, 0, 3},
    {"InterMessageCatch", "<Event><IntermediateEvent Trigger=\"Message\"><TriggerResultMessage CatchThrow=\"CATCH\"/></IntermediateEvent></Event>", 214, 5, 0, 3},
    {"InterMessageNoCatchThrow", "<Event><IntermediateEvent Trigger=\"Message\"/></Event>", 214, 5, 0, 3},
    {"InterNone", "<Event><IntermediateEvent Trigger=\"None\"/></Event>", 170, 5, 0, 3},
    {"EndMultiple", "<Event><EndEvent Result=\"Multiple\"/></Event>", 188, 5, 0, 3},
    {"EndTerminate", "<Event><EndEvent Result=\"Terminate\"/></Event>", 189, 5, 0, 3},
    {"EndCompensation", "<Event><EndEvent Result=\"Compensation\"/></Event>", 185, 5, 0, 3},
    {"EndError", "<Event><EndEvent Result=\"Error\"/></Event>", 183, 5, 0, 3},
    {"EndCancel", "<Event><EndEvent Result=\"Cancel\"/></Event>", 184, 5, 0, 3},
    {"EndEscalation", "<Event><EndEvent Result=\"Escalation\"/></Event>", 213, 5, 0, 3},
    {"EndSignal", "<Event><EndEvent Result=\"Signal\"/></Event>", 211, 5, 0, 3},
    {"EndMessage", "<Event><EndEvent Result=\"Message\"/></Event>", 181, 5, 0, 3},
    {"EndNone", "<Event><EndEvent Result=\"None\"/></Event>", 180, 5, 0, 3},
    {"EventWithoutType", "<Event/>", 170, 5, 0, 3},
    {"EmbeddedAnnotation", "<Artifact ArtifactType=\"Annotation\" TextAnnotation=\"x\"/>", 80, 9, 0, 0},
    {"EmbeddedGroup", "<Artifact ArtifactType=\"Group\"><Group Id=\"g\"/></Artifact>", 142, 8, 0, 0},
    {"EmbeddedOther", "<Artifact ArtifactType=\"DataObject\"/>", 80, 9, 0, 0},
    {"FallBack", "<BlockActivity ActivitySetId=\"s\"/>", 190, 3, 0, 0},
};

// Gives each row its own test, named by the row, such as
// Table/XpdlClassification.GivesTheTypeKindMarkerAndCount/StartTimer, so a failure names its case
// and a single row can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Table, XpdlClassification, ::testing::ValuesIn(kClassRows),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Integer texts: the number's own text stays, any other becomes the number's
// text or fails unchanged.

TEST(XpdlImport, IntegerTextsKeepOrTakeTheNumbersOwnText)
{
  // On failure out repeats in. The rows show the edges: "007" becomes "7", "12.5,3" is cut at the
  // first point or comma to "12", "-.5" fails because no digit stands before the point, and
  // "2147483648" fails as one more than a 32-bit int holds. An exponent fails as well, so "1e3" is
  // no integer here although a position accepts it.
  struct Row {
    const char *in;
    bool ok;
    const char *out;
  } const rows[] = {
      {"0", true, "0"},          {"-0", true, "0"},          {"7", true, "7"},
      {"-42", true, "-42"},      {"007", true, "7"},         {"-007", true, "-7"},
      {"+5", true, "5"},         {"123456789", true, "123456789"},
      {"1234567890", true, "1234567890"},                   {"-2147483648", true, "-2147483648"},
      {"2147483648", false, "2147483648"},                  {"12.7", true, "12"},
      {"3,5", true, "3"},        {"12.5,3", true, "12"},     {"-.5", false, "-.5"},
      {"abc", false, "abc"},     {"", false, ""},            {"-", false, "-"},
      {" 5", true, "5"},         {"5 ", true, "5"},          {"1e3", false, "1e3"},
  };
  // The function changes its argument in place, so each row works on its own copy and both results
  // are compared: the answer and the text left behind.
  for (const Row &r : rows) {
    QString text = QString::fromUtf8(r.in);
    EXPECT_EQ(XpdlNormalizeInteger(text), r.ok) << r.in;
    EXPECT_EQ(text, QString::fromUtf8(r.out)) << r.in;
  }
}

// ---------------------------------------------------------------------------
// Node graphics

TEST(XpdlImport, NodeGraphicsDefaultsAndNumbers)
{
  // No colour and no ToolId are given at all, so each must take its default. The coordinates are
  // cut and not rounded: "12.9" gives 12, and "7,5" gives 7 with the comma taken as a decimal
  // mark.
  const QString missingColours = QStringLiteral(
      "<Activity Id=\"a\"><Implementation><Task/></Implementation><NodeGraphicsInfos>"
      "<NodeGraphicsInfo Width=\"90\" Height=\"60\"><Coordinates XCoordinate=\"12.9\" YCoordinate=\"7,5\"/>"
      "</NodeGraphicsInfo></NodeGraphicsInfos></Activity>");
  // The attributes are there but hold nothing usable. Colours then fall back as if they were
  // missing, but an empty ToolId stays empty: "Not Defined" is just for the missing attribute.
  const QString textColour = QStringLiteral(
      "<Activity Id=\"b\"><NodeGraphicsInfos><NodeGraphicsInfo Width=\"90\" Height=\"60\" FillColor=\"#FF0000\""
      " BorderColor=\"\" ToolId=\"\"><Coordinates XCoordinate=\"1\" YCoordinate=\"abc\"/>"
      "</NodeGraphicsInfo></NodeGraphicsInfos></Activity>");
  // One missing size attribute is enough to lose the node. That differs from a size that is
  // written but is no number, which reads 0 and keeps the node, as the next test shows.
  const QString noHeight = QStringLiteral(
      "<Activity Id=\"c\"><NodeGraphicsInfos><NodeGraphicsInfo Width=\"90\">"
      "<Coordinates XCoordinate=\"1\" YCoordinate=\"2\"/></NodeGraphicsInfo></NodeGraphicsInfos></Activity>");
  const QString noGraphics = QStringLiteral("<Activity Id=\"d\"/>");
  const QString noId = QStringLiteral("<Activity Name=\"e\">") + Graphics(1, 2, 3, 4) + QStringLiteral("</Activity>");
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(missingColours + textColour + noHeight + noGraphics + noId)));
  // Five activities go in and two nodes come out, a and b. The other three are looked for in
  // LeftOutNodes below.
  ASSERT_EQ(r.NodeCount(), 2);
  const xpdl_Object &a = r.NodeRecords()[0];
  EXPECT_EQ(a.X, 12);
  EXPECT_EQ(a.Y, 7);
  EXPECT_EQ(a.FillColor, -657665);
  EXPECT_EQ(a.BorderColor, -16553830);
  EXPECT_EQ(a.ToolId, QStringLiteral("Not Defined"));
  const xpdl_Object &b = r.NodeRecords()[1];
  EXPECT_EQ(b.Y, 0);  // a required number that is not one reads 0
  EXPECT_EQ(b.FillColor, -657665);
  EXPECT_EQ(b.BorderColor, -16553830);
  EXPECT_EQ(b.ToolId, QString());
  // Just "a" holds a Task. "b" has no content that tells its kind, so it becomes a node without
  // being counted as a task.
  EXPECT_EQ(r.TaskCount, 1);
  // What became no node, in file order, for the import to name.
  QStringList leftOut;
  // Joins each entry as element, id, name and reason, so one comparison covers the entries, their
  // order and their number. An empty part leaves two bars side by side, as in "atividade|c||".
  for (const kInterchangeLeftOut &l : r.LeftOutNodes)
    leftOut << QStringList{l.Element, l.Id, l.Name, l.Why}.join(u'|');
  // The reason tells the cases apart: "c" and "d" lack a position or size, while the activity
  // without an Id lacks a required attribute even though its graphics are complete.
  EXPECT_EQ(leftOut, (QStringList{QStringLiteral("atividade|c||sem posição ou tamanho no arquivo"),
                                  QStringLiteral("atividade|d||sem posição ou tamanho no arquivo"),
                                  QStringLiteral("atividade||e|sem um atributo exigido")}));
}

// Every number text in every numeric place of a node and a connector:
// positions, sizes and route points are xsd:double (blanks around, an
// exponent), cut toward zero, held to what an int holds; one that is no
// number reads 0, a size that is no positive number reads 0 (none); a
// colour keeps its default. The tool id of each element is its own.
TEST(XpdlImport, NumberTextsReadTheSameInEveryNumericPlace)
{
  // The literal 2147483648 does not fit a 32-bit int, so a minus sign in front of it would give
  // another type. Building the minimum as one below -2147483647 stays within int.
  constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
  // One text has four expected readings because the places follow different rules. "-42" is a good
  // position and colour but no size, so the size reads 0. "2147483648" is held to the largest int
  // as a position but refused as a colour, which keeps its default. "1.5e3" is 1500 as a position,
  // while the colour is cut at the point and reads 1.
  struct Row {
    const char *text;
    int required;  // position, route point
    int size;      // width, height
    int fill;      // node fill colour (default -657665)
    int border;    // connector colour (default -8621687)
  } const rows[] = {
      {"0", 0, 0, 0, 0},
      {"-0", 0, 0, 0, 0},
      {"7", 7, 7, 7, 7},
      {"-42", -42, 0, -42, -42},
      {"007", 7, 7, 7, 7},
      {"+5", 5, 5, 5, 5},
      {"123456789", 123456789, 123456789, 123456789, 123456789},
      {"1234567890", 1234567890, 1234567890, 1234567890, 1234567890},
      {"-2147483648", kMin, 0, kMin, kMin},
      {"2147483648", kMax, kMax, -657665, -8621687},
      {"12.7", 12, 12, 12, 12},
      {"3,5", 3, 3, 3, 3},
      {" 5", 5, 5, 5, 5},
      {"abc", 0, 0, -657665, -8621687},
      {"", 0, 0, -657665, -8621687},
      {"1e3", 1000, 1000, -657665, -8621687},
      {"1.5e3", 1500, 1500, 1, 1},  // a colour is cut at the point, as always
      {" 100 ", 100, 100, 100, 100},
      {"9999999999", kMax, kMax, -657665, -8621687},
      {"-5", -5, 0, -5, -5},
      {"INF", kMax, kMax, -657665, -8621687},
      {"NaN", 0, 0, -657665, -8621687},
      {"1e400", kMax, kMax, -657665, -8621687},
  };
  // The rows go into a single file, one activity and one transition per row, so a reader that
  // carried a value from one element into the next would be caught too.
  QString activities, transitions;
  int i = 0;
  for (const Row &r : rows) {
    const QString n = QString::fromUtf8(r.text);
    // Tool ids alternate and repeat, so a repeated one is never taken for the one before.
    const QString tool = QStringLiteral("T%1").arg(i % 3);
    // The same text fills Width, Height, FillColor and both coordinates. The index is filled first
    // and on its own, which leaves %2 and %3 as the lowest markers for the text and the tool id.
    activities += QStringLiteral("<Activity Id=\"a%1\"><NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"%3\" Width=\"%2\" "
                                 "Height=\"%2\" FillColor=\"%2\"><Coordinates XCoordinate=\"%2\" YCoordinate=\"%2\"/>"
                                 "</NodeGraphicsInfo></NodeGraphicsInfos></Activity>")
                      .arg(i)
                      .arg(n, tool);
    // The connector runs from its node to itself, so it needs no other element. The tested text is
    // the X of the first point and the Y of the second, with 1 and 2 in the other places, so
    // swapped axes or points would show.
    transitions += QStringLiteral("<Transition Id=\"t%1\" From=\"a%1\" To=\"a%1\" ToolId=\"%3\" BorderColor=\"%2\">"
                                  "<ConnectorGraphicsInfos><ConnectorGraphicsInfo><Coordinates XCoordinate=\"%2\" YCoordinate=\"1\"/>"
                                  "<Coordinates XCoordinate=\"2\" YCoordinate=\"%2\"/></ConnectorGraphicsInfo></ConnectorGraphicsInfos>"
                                  "</Transition>")
                       .arg(i)
                       .arg(n, tool);
    ++i;
  }
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(activities, transitions)));
  // A node comes out for each row, also for "abc" and the empty text, so an unreadable number
  // never removes a node. The assertion also guards the indexing below.
  ASSERT_EQ(r.NodeCount(), i);
  ASSERT_EQ(r.ConnectorCount(), i);
  i = 0;
  for (const Row &row : rows) {
    // Records keep the file's order within their kind, so the row's position finds both its node
    // and its connector.
    const xpdl_Object &a = r.NodeRecords()[size_t(i)];
    const xpdl_Connector &t = r.ConnectorRecords()[size_t(i)];
    const QString tool = QStringLiteral("T%1").arg(i % 3);
    EXPECT_EQ(a.X, row.required) << row.text;
    EXPECT_EQ(a.Y, row.required) << row.text;
    EXPECT_EQ(a.Width, row.size) << row.text;
    EXPECT_EQ(a.Height, row.size) << row.text;
    EXPECT_EQ(a.FillColor, row.fill) << row.text;
    EXPECT_EQ(a.ToolId, tool) << row.text;
    EXPECT_EQ(t.PointCount, 2) << row.text;
    EXPECT_EQ(t.Points[0], QPoint(row.required, 1)) << row.text;
    EXPECT_EQ(t.Points[1], QPoint(2, row.required)) << row.text;
    EXPECT_EQ(t.BorderColor, row.border) << row.text;
    EXPECT_EQ(t.ToolId, tool) << row.text;
    ++i;
  }
}

// Colours written "R,G,B" (each part 0 to 255, blanks around it) are the
// colour they name, in a node's fill and border and a connector's border;
// a part out of range or no number refuses the whole colour, which keeps
// its default as any bad colour does; other forms read as before.
TEST(XpdlImport, ColoursWrittenRedGreenBlueReadAsTheColourTheyName)
{
  // The three places have different defaults, so a refused colour has to show three different
  // numbers. That also tells whether a value was really read where the text equals one of them:
  // "-657665" must appear in the borders too, not just in the fill.
  constexpr int kFill = -657665, kBorder = -16553830, kLine = -8621687;
  // Marks a refused text in the table. It is the smallest int, which no row gives as a real
  // colour.
  constexpr int kDefault = std::numeric_limits<int>::min();  // each place's own
  // Each part becomes one byte, red highest: "12,34,56" gives 0x0C, 0x22 and 0x38, so 0x0C2238.
  // Leading zeros are allowed, a sign or a fraction is not. "&#9;" is a tab written as a character
  // reference, which XML keeps as a tab, while a plain tab in an attribute reaches the reader as a
  // blank.
  struct Row {
    const char *text;
    int colour;  // 0xRRGGBB
  } const rows[] = {
      {"255,255,215", 0xFFFFD7},
      {"0,0,0", 0x000000},
      {"255,255,255", 0xFFFFFF},
      {"12,34,56", 0x0C2238},
      {" 12 , 34 , 56 ", 0x0C2238},
      {"1,\t2,&#9;3", 0x010203},
      {"007,0255,9", 0x07FF09},
      {"256,0,0", kDefault},
      {"0,0,1000", kDefault},
      {"-1,0,0", kDefault},
      {"+1,0,0", kDefault},
      {"1,2,", kDefault},
      {",,", kDefault},
      {"1.5,2,3", kDefault},
      {"a,b,c", kDefault},
      {"1 2,3,4", kDefault},
      {"#FFFFD7", kDefault},
      {"-657665", -657665},
      {"16777175", 0xFFFFD7},
      {"3,5", 3},      // one comma: a number cut at it, as before
      {"1,2,3,4", 1},  // three: likewise
  };
  QString activities, transitions;
  int i = 0;
  for (const Row &r : rows) {
    const QString text = QString::fromUtf8(r.text);
    // The text is put in unescaped, because the row with "&#9;" needs the XML reader to expand it.
    activities += QStringLiteral("<Activity Id=\"a%1\"><NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"90\" "
                                 "Height=\"60\" FillColor=\"%2\" BorderColor=\"%2\"><Coordinates XCoordinate=\"0\" "
                                 "YCoordinate=\"0\"/></NodeGraphicsInfo></NodeGraphicsInfos></Activity>")
                      .arg(i)
                      .arg(text);
    transitions += QStringLiteral("<Transition Id=\"t%1\" From=\"a%1\" To=\"a%1\" BorderColor=\"%2\">%3</Transition>")
                       .arg(i)
                       .arg(text, Route({{0, 0}, {9, 9}}));
    ++i;
  }
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(activities, transitions)));
  ASSERT_EQ(r.NodeCount(), i);
  ASSERT_EQ(r.ConnectorCount(), i);
  i = 0;
  for (const Row &row : rows) {
    // A row marked as refused is compared with the default of each place, and any other row with
    // the same colour in the three places.
    const bool fallback = row.colour == kDefault;
    const xpdl_Object &a = r.NodeRecords()[size_t(i)];
    EXPECT_EQ(a.FillColor, fallback ? kFill : row.colour) << row.text;
    EXPECT_EQ(a.BorderColor, fallback ? kBorder : row.colour) << row.text;
    EXPECT_EQ(r.ConnectorRecords()[size_t(i)].BorderColor, fallback ? kLine : row.colour) << row.text;
    // What the import stores (0x00BBGGRR) is the colour named.
    if (!fallback && QByteArray(row.text).count(',') == 2)
      EXPECT_EQ(kClassImportBuilder::FConvertColor(a.FillColor),
                ColorFromRgb((row.colour >> 16) & 255, (row.colour >> 8) & 255, row.colour & 255))
          << row.text;
    ++i;
  }
}

// Attribute values of any length and number come out whole: short ones
// side by side, one longer than any store block, and entities expanded.
TEST(XpdlImport, LongAndManyAttributeValuesReadWhole)
{
  // The entity stands at the very end, after 40000 plain letters, so the value comes in more than
  // one piece and its last part is "&fim" once expanded. A value cut short or joined wrongly would
  // lose exactly that end.
  const QString longName = QString(40000, QLatin1Char('x')) + QStringLiteral("&amp;fim");
  QString activities;
  const int count = 3000;
  // The number is padded to five digits, as in "atividade-00042", so the short values have the
  // same length and differ in their digits alone.
  for (int i = 0; i < count; ++i)
    activities += Activity(QStringLiteral("atividade-%1").arg(i, 5, 10, QLatin1Char('0')), QString());
  // The long name is followed by one more short activity, which shows that reading goes on
  // properly after it.
  activities += QStringLiteral("<Activity Id=\"longo\" Name=\"%1\">").arg(longName) + Graphics(1, 2, 3, 4) +
                QStringLiteral("</Activity>") + Activity(QStringLiteral("depois"), QString());
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(activities)));
  ASSERT_EQ(r.NodeCount(), count + 2);
  // ASSERT stops at the first wrong record. With 3000 similar names, one shifted value would
  // otherwise give thousands of failures.
  for (int i = 0; i < count; ++i) {
    const QString id = QStringLiteral("atividade-%1").arg(i, 5, 10, QLatin1Char('0'));
    ASSERT_EQ(r.NodeRecords()[size_t(i)].Id, id);
    ASSERT_EQ(r.NodeRecords()[size_t(i)].Name, id);
  }
  EXPECT_EQ(r.NodeRecords()[count].Name, QString(40000, QLatin1Char('x')) + QStringLiteral("&fim"));
  EXPECT_EQ(r.NodeRecords()[count].Width, 3);
  // The last activity comes from the Activity builder, so its X is the builder's default of 10.
  EXPECT_EQ(r.NodeRecords()[count + 1].Id, QStringLiteral("depois"));
  EXPECT_EQ(r.NodeRecords()[count + 1].X, 10);
}

// ---------------------------------------------------------------------------
// Pools and lanes

TEST(XpdlImport, LaneIsPlacedInItsPoolWhichIsThenHidden)
{
  // P1 has a lane of its own, P2 writes its visibility in capitals, P3 and P4 are not marked
  // visible, P5 stays out of the pool records while its lane is still read, and P6 is 2 units
  // wide.
  const QString body = QStringLiteral(
      "<Pools><Pool Id=\"P1\" Name=\"Vendas\" Process=\"w\" BoundaryVisible=\"true\">"
      "<Lanes><Lane Id=\"L1\" Name=\"Atendimento\" ParentPool=\"P1\">%1</Lane></Lanes>%2</Pool>"
      "<Pool Id=\"P2\" Name=\"Sem raias\" Process=\"w2\" BoundaryVisible=\"TRUE\">%3</Pool>"
      "<Pool Id=\"P3\" Process=\"w3\" BoundaryVisible=\"false\">%3</Pool>"
      "<Pool Id=\"P4\" Process=\"w4\">%3</Pool>"
      "<Pool Id=\"P5\" Process=\"w5\" BoundaryVisible=\"1\" xmlns:z=\"urn:zorv\" z:Mistery=\"true\">"
      "<Lanes><Lane Id=\"L5\" ParentPool=\"P5\">%4</Lane></Lanes>%3</Pool>"
      "<Pool Id=\"P6\" Process=\"w6\" BoundaryVisible=\"true\">%5</Pool></Pools>")
                           .arg(Graphics(0, 120, 30, 200), Graphics(100, 50, 800, 400),
                                Graphics(5, 600, 500, 300), Graphics(7, 8, 400, 90),
                                Graphics(5, 5, 2, 300));
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(Package(body)));
  // P1, P2 and P6: the others are hidden; P6, 2 wide, is kept as drawn
  // for the import to size it around what it holds, or to name it.
  ASSERT_EQ(r.PoolCount(), 3);
  // The record of P1 stays in the list, with Visible off, because its lane is drawn in its place.
  // P2 has no lanes and remains visible.
  EXPECT_FALSE(r.PoolRecords()[0].Visible);
  EXPECT_TRUE(r.PoolRecords()[1].Visible);
  EXPECT_EQ(r.PoolRecords()[2].Id, QStringLiteral("P6"));
  EXPECT_EQ(r.PoolRecords()[2].Width, 2);
  EXPECT_EQ(r.PoolRecords()[2].Height, 300);
  ASSERT_EQ(r.LaneCount(), 2);
  // The lane takes the pool's left edge and width, 100 and 800, and not its own width of 30. Its Y
  // is the pool's plus its own, 50 + 120 = 170, and the height of 200 is the file's.
  const xpdl_Object &lane = r.LaneRecords()[0];
  EXPECT_EQ(lane.X, 100);
  EXPECT_EQ(lane.Y, 170);
  EXPECT_EQ(lane.Width, 800);
  EXPECT_EQ(lane.Height, 200);
  EXPECT_EQ(lane.ObjectType, 20);
  EXPECT_EQ(lane.OccType, 146);
  EXPECT_EQ(lane.Kind, 2);
  // The lane of the hidden pool keeps the file's coordinates.
  EXPECT_EQ(r.LaneRecords()[1].X, 7);
  EXPECT_EQ(r.LaneRecords()[1].Y, 8);
  // Two lanes and the two pools still visible, P2 and P6, make 4. P1 is not counted, as its lane
  // stands for it.
  EXPECT_EQ(r.Counts()[kCountPoolsLanes], 4);
}

// Lanes and pools drawn without position or size (colours only, only a
// height, or no graphics at all) follow one another as their tool draws
// them: the lanes of a pool one below the other from its corner, each as
// high as the file gives it or as what it holds needs (30 units under the
// lowest), and each activity that names a lane placed from its corner; a
// pool without lanes stands below, holding its process's activities. A lane
// holding nothing is dropped unless the file gives it a height.
TEST(XpdlImport, SwimlanesWithoutCoordinatesFollowOneAnotherAndHoldWhatNamesThem)
{
  // In the first case Vendas holds tasks of 90 by 60 at (100,50) and (300,80): the lowest edge is
  // 140, plus 30 gives a height of 170, and the right edge 390 plus 30 gives the width 420 that
  // both lanes share. Caixa starts at 170 and needs 260 + 30 = 290. Fora starts at 460, so its
  // task at Y 500 lands on 960. A given height of 150 is kept for Vendas, since 140 fits in it,
  // but gives way to 290 for Caixa.
  const struct {
    const char *name;
    QString graphics;
    std::vector<QRect> lanes;  // Vendas, Caixa, then Vazia where it stays
    QRect pool;                // Fora
    std::vector<QPoint> nodes;
  } cases[] = {
      {"colours only",
       QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" FillColor=\"-1\" "
                      "BorderColor=\"-16777216\"/></NodeGraphicsInfos>"),
       {QRect(0, 0, 420, 170), QRect(0, 170, 420, 290)},
       QRect(0, 460, 220, 590),
       {QPoint(100, 50), QPoint(300, 80), QPoint(150, 370), QPoint(100, 960)}},
      {"a height only",
       QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Height=\"150\"/></NodeGraphicsInfos>"),
       {QRect(0, 0, 420, 150), QRect(0, 150, 420, 290), QRect(0, 440, 420, 150)},
       QRect(0, 590, 220, 590),
       {QPoint(100, 50), QPoint(300, 80), QPoint(150, 350), QPoint(100, 1090)}},
      {"no graphics",
       QString(),
       {QRect(0, 0, 420, 170), QRect(0, 170, 420, 290)},
       QRect(0, 460, 220, 590),
       {QPoint(100, 50), QPoint(300, 80), QPoint(150, 370), QPoint(100, 960)}},
  };
  // An empty lane text leaves the LaneId attribute out altogether, which is how the task of the
  // pool without lanes is written.
  auto task = [](const char *id, const char *lane, int x, int y) {
    return QStringLiteral("<Activity Id=\"%1\" Name=\"%1\"><Implementation><Task/></Implementation>%2</Activity>")
        .arg(QLatin1String(id),
             Graphics(x, y, 90, 60, *lane ? QStringLiteral(" LaneId=\"%1\"").arg(QLatin1String(lane)) : QString()));
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The same graphics text fills the lanes and both pools, so neither kind gets a place from the
    // file. The third lane has no activity and is there to test the dropping of empty lanes.
    const QString body =
        QStringLiteral("<Pools><Pool Id=\"P1\" Name=\"Loja\" Process=\"w\" BoundaryVisible=\"true\"><Lanes>"
                       "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>"
                       "<Lane Id=\"L2\" Name=\"Caixa\" ParentPool=\"P1\">%1</Lane>"
                       "<Lane Id=\"L3\" Name=\"Vazia\" ParentPool=\"P1\">%1</Lane></Lanes>%1</Pool>"
                       "<Pool Id=\"P2\" Name=\"Fora\" Process=\"w2\" BoundaryVisible=\"true\">%1</Pool></Pools>"
                       "<WorkflowProcesses><WorkflowProcess Id=\"w\"><Activities>%2</Activities></WorkflowProcess>"
                       "<WorkflowProcess Id=\"w2\"><Activities>%3</Activities></WorkflowProcess>"
                       "</WorkflowProcesses>")
            .arg(c.graphics, task("a1", "L1", 100, 50) + task("a2", "L1", 300, 80) + task("b1", "L2", 150, 200),
                 task("c1", "", 100, 500));
    kClassXPDLImport r;
    ASSERT_TRUE(r.ReadBytes(Package(body))) << r.ErrorMessage().toStdString();
    // Two lanes are expected where the empty one is dropped and three where the file gives it a
    // height, so the count itself is part of the rule and guards the loop.
    ASSERT_EQ(r.LaneCount(), int(c.lanes.size()));
    for (size_t l = 0; l < c.lanes.size(); ++l) {
      const xpdl_Object &lane = r.LaneRecords()[l];
      EXPECT_EQ(lane.Id, QStringLiteral("L%1").arg(l + 1));
      EXPECT_EQ(QRect(lane.X, lane.Y, lane.Width, lane.Height), c.lanes[l]) << l;
      EXPECT_EQ(lane.OccType, 146);
      EXPECT_EQ(lane.Kind, kRecordKindPoolLane);
    }
    // Both pools keep a record. The first is hidden behind its lanes, and the second has to
    // surround the task of its own process, which it finds through its Process attribute because
    // the task names no lane.
    ASSERT_EQ(r.PoolCount(), 2);
    EXPECT_FALSE(r.PoolRecords()[0].Visible);  // its lanes stand for it
    const xpdl_Object &p2 = r.PoolRecords()[1];
    EXPECT_TRUE(p2.Visible);
    EXPECT_EQ(QRect(p2.X, p2.Y, p2.Width, p2.Height), c.pool);
    ASSERT_EQ(r.NodeCount(), 4);
    for (size_t n = 0; n < c.nodes.size(); ++n)
      EXPECT_EQ(QPoint(r.NodeRecords()[n].X, r.NodeRecords()[n].Y), c.nodes[n]) << r.NodeRecords()[n].Id.toStdString();
  }
}

// Pools of many lanes, each lane a row of tasks, written without places
// (the pools colours only, each lane its height, naming its pool or nested
// without naming it, each task from its lane's corner) read to the lanes
// and tasks the same drawing written with every place gives: the same
// place, size and colour for every one, however many lanes there are.
TEST(XpdlImport, ManyLanesWithoutPlacesStandWhereTheSameDrawingWithPlacesPutsThem)
{
  // A task starts 40 below its lane's top and is 60 high, so even with the margin of 30 it needs
  // 130, less than the 140 written. The given height therefore holds and both drawings can agree.
  constexpr int kHeight = 140, kStep = 150;
  // Writes the same drawing in two ways. With placed set, coordinates count from the drawing's
  // corner; without it, pools and lanes have no coordinates and each task counts from the corner
  // of its lane.
  const auto file = [](int pools, int lanes, int tasks, bool namesPool, bool placed) {
    // The right edge of the last task plus the margin of 30, which is the width the importer works
    // out for itself. With 3 tasks that is 60 + 300 + 90 + 30 = 480. Another formula here would
    // make the two drawings differ.
    const int width = 60 + (tasks - 1) * kStep + 90 + 30;
    QString poolText, processes;
    for (int p = 0; p < pools; ++p) {
      // The pools stand one below the other without a gap, so each starts after the lanes of those
      // before it: pool 2 of 15 lanes starts at 2 * 15 * 140 = 4200.
      const int top = p * lanes * kHeight;
      QString laneText, activities;
      for (int l = 0; l < lanes; ++l) {
        const QString id = QStringLiteral("L%1-%2").arg(p).arg(l);
        // The placed form always names the pool. The placeless form does so just when asked, so
        // that belonging by nesting alone is covered as well.
        laneText += QStringLiteral("<Lane Id=\"%1\" Name=\"Raia %1\"%2>%3</Lane>\n")
                        .arg(id, namesPool || placed ? QStringLiteral(" ParentPool=\"P%1\"").arg(p) : QString(),
                             placed ? Graphics(30, l * kHeight, width - 30, kHeight, QStringLiteral(" FillColor=\"1,2,3\""))
                                    : QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo Height=\"%1\" "
                                                     "FillColor=\"1,2,3\"/></NodeGraphicsInfos>")
                                          .arg(kHeight));
        for (int t = 0; t < tasks; ++t)
          activities += QStringLiteral("<Activity Id=\"a%1-%2-%3\"><Implementation><Task/></Implementation>%4</Activity>\n")
                            .arg(p)
                            .arg(l)
                            .arg(t)
                            .arg(Graphics(60 + t * kStep, (placed ? top + l * kHeight : 0) + 40, 90, 60,
                                          QStringLiteral(" LaneId=\"%1\"").arg(id)));
      }
      poolText += QStringLiteral("<Pool Id=\"P%1\" Name=\"Pool %1\" Process=\"w%1\" BoundaryVisible=\"true\">"
                                 "<Lanes>%2</Lanes>%3</Pool>\n")
                      .arg(p)
                      .arg(laneText,
                           placed ? Graphics(0, top, width, lanes * kHeight)
                                  : QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo FillColor=\"-1\"/>"
                                                   "</NodeGraphicsInfos>"));
      processes += QStringLiteral("<WorkflowProcess Id=\"w%1\"><Activities>%2</Activities></WorkflowProcess>\n")
                       .arg(p)
                       .arg(activities);
    }
    return Package(QStringLiteral("<Pools>%1</Pools><WorkflowProcesses>%2</WorkflowProcesses>").arg(poolText, processes));
  };
  // Gives one line for each lane and then for each node, with place, size, fill colour and
  // OccType, so two readings can be compared as plain text.
  const auto places = [](const kClassXPDLImport &r) {
    QStringList out;
    for (const auto *records : {&r.LaneRecords(), &r.NodeRecords()})
      for (const xpdl_Object &o : *records)
        out << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                   .arg(o.Id)
                   .arg(o.X)
                   .arg(o.Y)
                   .arg(o.Width)
                   .arg(o.Height)
                   .arg(o.FillColor)
                   .arg(o.OccType);
    return out;
  };
  // The shapes go from a single task to 60 lanes of 3 tasks, with and without the pool's name, and
  // to several pools, where an error in stacking one pool would move the ones below it.
  const struct {
    int pools, lanes, tasks;
    bool namesPool;
  } shapes[] = {{1, 1, 1, true}, {1, 60, 3, true}, {1, 60, 3, false}, {4, 15, 2, true}, {3, 1, 5, false}};
  for (const auto &s : shapes) {
    SCOPED_TRACE(testing::Message() << s.pools << " pools of " << s.lanes << " lanes of " << s.tasks
                                    << (s.namesPool ? " tasks, naming their pool" : " tasks, nested"));
    kClassXPDLImport placeless, placed;
    ASSERT_TRUE(placeless.ReadBytes(file(s.pools, s.lanes, s.tasks, s.namesPool, false)));
    ASSERT_TRUE(placed.ReadBytes(file(s.pools, s.lanes, s.tasks, s.namesPool, true)));
    // The counts are checked first, since two readings that both lost their records would compare
    // as equal.
    ASSERT_EQ(placeless.LaneCount(), s.pools * s.lanes);
    ASSERT_EQ(placeless.NodeCount(), s.pools * s.lanes * s.tasks);
    // The lines are joined into one std::string because GoogleTest shows a line by line difference
    // for texts of several lines, which points at the lane that moved.
    EXPECT_EQ(places(placeless).join(u'\n').toStdString(), places(placed).join(u'\n').toStdString());
  }
}

// In a file that places some pools and not others, those without a place
// stand below what it places (its pools and lanes with places and the nodes
// outside the pools without), though the file writes them first; a pool
// placed with hardly any size, or reaching past the drawing area, is sized
// by the import around what it holds, so only that takes part. A file that
// places no pool or lane has them start at the top, as before.
TEST(XpdlImport, PoolsWithoutAPlaceStandBelowWhatTheFilePlaces)
{
  // The placed pool holds one task at (100,50), 60 high, so its lower edge is 110. A pool of 200
  // counts with its own lower edge and gives 200; one that is 2 high or endless counts just with
  // its task and gives 110, without a margin; a hidden one gives 0.
  const struct {
    const char *name;
    QString placed;  // the graphics and visibility of the pool "Com lugar"
    int top;         // where the lane without a place starts
  } cases[] = {
      {"a pool with a place", QStringLiteral("BoundaryVisible=\"true\">") + Graphics(0, 0, 600, 200), 200},
      {"a pool reaching past the drawing area",
       QStringLiteral("BoundaryVisible=\"true\"><NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"600\" "
                      "Height=\"INF\"><Coordinates XCoordinate=\"0\" YCoordinate=\"0\"/></NodeGraphicsInfo>"
                      "</NodeGraphicsInfos>"),
       110},
      {"a pool 2 high", QStringLiteral("BoundaryVisible=\"true\">") + Graphics(0, 0, 600, 2), 110},
      {"a hidden pool", QStringLiteral("BoundaryVisible=\"false\">") + Graphics(0, 0, 600, 200), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The first marker stands inside the start tag of P1, so the text in placed first finishes the
    // attributes, closes the tag and then adds the graphics. The pool without a place is written
    // first on purpose.
    const QString body =
        QStringLiteral("<Pools><Pool Id=\"P0\" Name=\"Sem lugar\" Process=\"w0\" BoundaryVisible=\"true\">"
                       "<Lanes><Lane Id=\"L1\" Name=\"Vendas\"><NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" "
                       "Height=\"150\"/></NodeGraphicsInfos></Lane></Lanes></Pool>"
                       "<Pool Id=\"P1\" Name=\"Com lugar\" Process=\"w1\" %1</Pool></Pools>"
                       "<WorkflowProcesses><WorkflowProcess Id=\"w0\"><Activities>%2</Activities></WorkflowProcess>"
                       "<WorkflowProcess Id=\"w1\"><Activities>%3</Activities></WorkflowProcess>"
                       "</WorkflowProcesses>")
            .arg(c.placed,
                 QStringLiteral("<Activity Id=\"b1\" Name=\"b1\">") +
                     Graphics(40, 30, 90, 60, QStringLiteral(" LaneId=\"L1\"")) + QStringLiteral("</Activity>"),
                 Activity(QStringLiteral("a1"), QString(), 100, 50));
    kClassXPDLImport r;
    ASSERT_TRUE(r.ReadBytes(Package(body))) << r.ErrorMessage().toStdString();
    ASSERT_EQ(r.LaneCount(), 1);
    const xpdl_Object &lane = r.LaneRecords()[0];
    // The width is what the task needs, 40 + 90 + 30 = 160. The height stays at the file's 150,
    // because the task ends at 90.
    EXPECT_EQ(QRect(lane.X, lane.Y, lane.Width, lane.Height), QRect(0, c.top, 160, 150));
    ASSERT_EQ(r.NodeCount(), 2);
    // A node of the lane without a place moves down with the lane, while a node outside it keeps
    // its coordinates in each of the four cases.
    EXPECT_EQ(QPoint(r.NodeRecords()[0].X, r.NodeRecords()[0].Y), QPoint(40, c.top + 30));
    EXPECT_EQ(QPoint(r.NodeRecords()[1].X, r.NodeRecords()[1].Y), QPoint(100, 50));
  }
}

// A pool marked vertical stands its lanes side by side from its left, each
// as wide as the file gives it or as what it holds needs, and keeps 30
// units before what a lane holds for the head the import draws there; a
// lane written in its pool without naming it belongs to it; a pool without
// place goes below the pools before it, what a lane draws above its corner
// moves below it. When the import leaves a node out, it takes no room: the
// bands are made again and what they hold moves with them.
TEST(XpdlImport, VerticalPoolsStandTheirLanesSideBySideAndWhatIsLeftOutTakesNoRoom)
{
  // Each node names its lane and counts its coordinates from there. A negative Y is allowed and
  // means that it is drawn above the corner of the lane.
  const auto node = [](const char *id, const char *lane, int x, int y) {
    return QStringLiteral("<Activity Id=\"%1\" Name=\"%1\"><Implementation><Task/></Implementation>%2</Activity>")
        .arg(QLatin1String(id), Graphics(x, y, 90, 60, QStringLiteral(" LaneId=\"%1\"").arg(QLatin1String(lane))));
  };
  // Writes one measure alone, a width for a column or a height for a row, so the other measure has
  // to be worked out.
  const auto size = [](const char *attribute, int value) {
    return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" %1=\"%2\"/></NodeGraphicsInfos>")
        .arg(QLatin1String(attribute))
        .arg(value);
  };
  // Both pools name the same process, so it is the lane named by each activity that tells where it
  // belongs. C2 has no graphics at all and gets its width from its content.
  const QString body =
      QStringLiteral("<Pools><Pool Id=\"V\" Name=\"Fábrica\" Process=\"w\" BoundaryVisible=\"true\" "
                     "Orientation=\"VERTICAL\"><Lanes><Lane Id=\"C1\" Name=\"Corte\">%1</Lane>"
                     "<Lane Id=\"C2\" Name=\"Costura\"/></Lanes></Pool>"
                     "<Pool Id=\"H\" Name=\"Loja\" Process=\"w\" BoundaryVisible=\"true\"><Lanes>"
                     "<Lane Id=\"R1\" Name=\"Vendas\">%2</Lane><Lane Id=\"R2\" Name=\"Caixa\">%3</Lane>"
                     "</Lanes></Pool></Pools>"
                     "<WorkflowProcesses><WorkflowProcess Id=\"w\"><Activities>%4</Activities></WorkflowProcess>"
                     "</WorkflowProcesses>")
          .arg(size("Width", 200), size("Height", 100), size("Height", 80),
               node("x", "C1", 60, 100) + node("y", "C2", 10, 40) + node("u", "R1", 50, -20) +
                   node("v", "R2", 50, 10));
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(Package(body))) << r.ErrorMessage().toStdString();
  // Captures the importer by reference and reads the records anew at each call, so the same helper
  // shows the lanes before and after FitSwimlanesToNodes.
  const auto lanes = [&] {
    QStringList out;
    for (const xpdl_Object &l : r.LaneRecords())
      out << QStringLiteral("%1 %2 (%3, %4, %5 x %6)")
                 .arg(l.Id)
                 .arg(l.OccType)
                 .arg(l.X)
                 .arg(l.Y)
                 .arg(l.Width)
                 .arg(l.Height);
    return out.join(u'\n').toStdString();
  };
  const auto nodes = [&] {
    QStringList out;
    for (const xpdl_Object &n : r.NodeRecords())
      out << QStringLiteral("%1 (%2, %3)").arg(n.Id).arg(n.X).arg(n.Y);
    return out.join(u'\n').toStdString();
  };
  // The tallest content is "x", which ends at 160, so both columns are 190 high with the margin.
  // C1 keeps its given 200, while C2 needs 30 for the head, 90 for "y" and 30 after it, so 150. R1
  // then starts at 190, R2 100 lower, and both are 50 + 90 + 30 = 170 wide. OccType is 148 for
  // columns and 146 for rows.
  EXPECT_EQ(lanes(), "C1 148 (0, 0, 200 x 190)\n"
                     "C2 148 (200, 0, 150 x 190)\n"
                     "R1 146 (0, 190, 170 x 100)\n"
                     "R2 146 (0, 290, 170 x 80)");
  // "y" was written 10 from the edge of its column and is moved to 30, so it lands on 200 + 30 =
  // 230. "u" was 20 above its lane and is moved to 30 below the corner, 190 + 30 = 220. "v" just
  // follows its lane, 290 + 10 = 300.
  EXPECT_EQ(nodes(), "x (60, 100)\ny (230, 40)\nu (50, 220)\nv (50, 300)");
  ASSERT_EQ(r.PoolCount(), 2);
  EXPECT_FALSE(r.PoolRecords()[0].Visible);
  EXPECT_FALSE(r.PoolRecords()[1].Visible);
  // "x" left out: its column keeps the width the file gives, the vertical
  // pool is as high as "y" needs, and the pool below moves up with its nodes.
  r.FitSwimlanesToNodes({true, false, false, false});
  // The flags follow the order of the node records, with true for a node that is left out. Without
  // "x" the lowest edge is that of "y", 40 + 60, so the height is 130 and both rows below move up
  // by 60.
  EXPECT_EQ(lanes(), "C1 148 (0, 0, 200 x 130)\n"
                     "C2 148 (200, 0, 150 x 130)\n"
                     "R1 146 (0, 130, 170 x 100)\n"
                     "R2 146 (0, 230, 170 x 80)");
  // A node left out keeps its record and its old place, here "x" at (60,100), so the indices of
  // the others do not change. "u" and "v" move up with their rows, by the same 60.
  EXPECT_EQ(nodes(), "x (60, 100)\ny (230, 40)\nu (50, 160)\nv (50, 240)");
  // "y" left out as well: the column without a size has nothing to take a
  // place from, and none of it is left.
  r.FitSwimlanesToNodes({true, true, false, false});
  // The two empty columns differ: C1 has a width from the file and stays, C2 has none and is
  // marked so that it can be dropped.
  EXPECT_TRUE(r.LaneRecords()[1].NoNodeKept);
  EXPECT_FALSE(r.LaneRecords()[0].NoNodeKept);
  // With no node left the vertical pool takes 60 units, so the first row of the pool below starts
  // there.
  EXPECT_EQ(r.LaneRecords()[2].Y, 60);
}

// A file said to be UTF-8 with a stray 8-bit letter is read: the name
// holding it reads as empty, as a name that is no UTF-8 decodes, and the
// lines are named for the end of the run.
TEST(XpdlImport, StrayBytesInAUtf8FileEmptyTheirTextsAndAreToldByLine)
{
  const QByteArray good = ProcessWith(Activity(QStringLiteral("a"), QString()) + QStringLiteral("\n") +
                                      Activity(QStringLiteral("b"), QString()) + QStringLiteral("\n") +
                                      Activity(QStringLiteral("c"), QString()));
  // The empty entry removes the encoding attribute, since XML without one is read as UTF-8. The
  // three spellings must behave alike.
  for (const char *declared : {"utf-8", "UTF-8", ""}) {
    QByteArray bytes = good;
    if (!*declared)
      bytes.replace(" encoding=\"utf-8\"", "");
    else
      bytes.replace("utf-8", declared);
    // The byte E7 opens a UTF-8 sequence of three bytes but a plain letter follows, and C3 opens
    // one of two but the closing quote follows. The quote must still end the attribute, or the
    // rest of the activity would be lost.
    bytes.replace("Name=\"b\"", "Name=\"Pre\xE7o b\"").replace("Name=\"c\"", "Name=\"c \xC3\"");
    kClassXPDLImport r;
    ASSERT_TRUE(r.ReadBytes(bytes)) << r.ErrorMessage().toStdString();
    // The broken bytes cost the names and nothing more: the three nodes are still there.
    ASSERT_EQ(r.NodeCount(), 3);
    EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("a"));
    EXPECT_EQ(r.NodeRecords()[1].Name, QString());
    EXPECT_EQ(r.NodeRecords()[2].Name, QString());
    EXPECT_EQ(r.BadByteLines, (std::vector<qint64>{3, 4}));
    EXPECT_EQ(InterchangeLinesText(r.BadByteLines), QStringLiteral("linhas 3 e 4"));
  }
  // Valid files, and files of an 8-bit code page, name no line.
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(good));
  EXPECT_TRUE(r.BadByteLines.empty());
  // In ISO-8859-1 the byte E7 is a whole letter, so the same text that was broken as UTF-8 now
  // reads as "Preço" and no line is reported.
  QByteArray latin = good;
  latin.replace("utf-8", "ISO-8859-1").replace("Name=\"b\"", "Name=\"Pre\xE7o\"");
  ASSERT_TRUE(r.ReadBytes(latin));
  EXPECT_EQ(r.NodeRecords()[1].Name, QStringLiteral("Preço"));
  EXPECT_TRUE(r.BadByteLines.empty());
}

// Ties the counts to the labels that show them. The twelve activities are five tasks, three
// gateways, two events and two that are neither.
TEST(XpdlImport, CountsOfTwoPoolsThreeLanesAndTwelveActivities)
{
  QString lanes;
  // Three lanes of height 100 fill the pool of height 300. The first pool is hidden behind them
  // and drops out of the count.
  for (int i = 0; i < 3; ++i)
    lanes += QStringLiteral("<Lane Id=\"L%1\" ParentPool=\"P1\">%2</Lane>").arg(i).arg(Graphics(0, i * 100, 10, 100));
  QString activities;
  const char *inners[] = {"<Implementation><Task/></Implementation>",
                          "<Implementation><Task><TaskUser/></Task></Implementation>",
                          "<Implementation><Task/></Implementation>",
                          "<Implementation><Task/></Implementation>",
                          "<Implementation><Task/></Implementation>",
                          "<Route/>",
                          "<Route GatewayType=\"Parallel\"/>",
                          "<Route GatewayType=\"Inclusive\"/>",
                          "<Event><StartEvent/></Event>",
                          "<Event><EndEvent/></Event>",
                          "<BlockActivity/>",
                          "<Artifact ArtifactType=\"Annotation\" TextAnnotation=\"n\"/>"};
  int i = 0;
  for (const char *inner : inners)
    activities += Activity(QStringLiteral("a%1").arg(i++), QString::fromLatin1(inner));
  const QString body =
      QStringLiteral("<Pools><Pool Id=\"P1\" Process=\"w\" BoundaryVisible=\"true\"><Lanes>%1</Lanes>%2</Pool>"
                     "<Pool Id=\"P2\" Process=\"w2\" BoundaryVisible=\"true\">%3</Pool></Pools>")
          .arg(lanes, Graphics(0, 0, 900, 300), Graphics(0, 400, 900, 300)) +
      QStringLiteral("<WorkflowProcesses><WorkflowProcess Id=\"w\"><Activities>") + activities +
      QStringLiteral("</Activities></WorkflowProcess></WorkflowProcesses>");
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(Package(body)));
  // Real labels are used, so a QApplication has to exist before this test runs, as Qt requires for
  // widgets. They belong to the test, and ShowCounts just fills in their text.
  QLabel labels[10];
  EXPECT_TRUE(r.ShowCounts(&labels[0], &labels[1], &labels[2], &labels[3], &labels[4], &labels[5],
                           &labels[6], &labels[7], &labels[8], &labels[9]));
  // The total of 16 is 4 pools and lanes, 5 tasks, 3 gateways, 2 events and 2 others. The pools
  // and lanes are three lanes and the pool without lanes. The file holds no connector, and the
  // last four labels read 0.
  const char *expected[] = {"16", "4", "5", "3", "2", "2", "0", "0", "0", "0"};
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(labels[k].text(), QLatin1String(expected[k])) << k;
  // The two others are the BlockActivity, which becomes a node of the task type without counting
  // as a task, and the embedded annotation.
  EXPECT_EQ(r.OtherCount, 2);
}

// ---------------------------------------------------------------------------
// Order, artifacts, data and data stores

TEST(XpdlImport, RecordsComeInTheFixedOrderWhateverTheFileOrder)
{
  // The sections are written nearly in reverse of the expected order: message flow before
  // association before transition, and activities after the data. Reference r1 names a store that
  // is defined at the end of the file, so its name cannot be settled while r1 itself is being
  // read.
  const QString body =
      QStringLiteral("<MessageFlows><MessageFlow Id=\"m1\" Source=\"a1\" Target=\"d1\">%1</MessageFlow></MessageFlows>"
                     "<Associations><Association Id=\"s1\" Source=\"x1\" Target=\"a1\">%1</Association></Associations>"
                     "<WorkflowProcesses><WorkflowProcess Id=\"w\">"
                     "<Transitions><Transition Id=\"t1\" From=\"a1\" To=\"a2\">%1</Transition></Transitions>"
                     "<DataStoreReferences><DataStoreReference Id=\"r1\" Name=\"Own\" DataStoreRef=\"ds1\">%2</DataStoreReference>"
                     "<DataStoreReference Id=\"r2\" Name=\"Lonely\" DataStoreRef=\"nowhere\"><Description>Mine</Description>%2</DataStoreReference>"
                     "</DataStoreReferences>"
                     "<DataObjects><DataObject Id=\"d1\" Name=\"Pedido\"><Documentation>Doc</Documentation>%2</DataObject>"
                     "<DataObject Id=\"d2\" Name=\"Sem desenho\"/></DataObjects>"
                     "<Activities>%3%4</Activities></WorkflowProcess></WorkflowProcesses>"
                     "<Artifacts><Artifact Id=\"x1\" ArtifactType=\"annotation\" TextAnnotation=\"Nota\" Name=\"ignored\">"
                     "<Description>not read</Description>%2</Artifact>"
                     "<Artifact Id=\"x2\" ArtifactType=\"Group\" Name=\"Grupo\"><Description>G</Description>%2</Artifact>"
                     "<Artifact Id=\"x3\" ArtifactType=\"DataObject\" Name=\"Nota fiscal\"><Description>D</Description>%2</Artifact>"
                     "</Artifacts>"
                     "<DataStores><DataStore ID=\"ds0\" Name=\"Other\"/><DataStore Id=\"ds1\" Name=\"Cadastro\">"
                     "<Documentation>Base de clientes</Documentation></DataStore></DataStores>")
          .arg(Route({{100, 30}, {200, 30}}), Graphics(300, 300, 40, 50),
               Activity(QStringLiteral("a1"), QStringLiteral("<Implementation><Task/></Implementation>"), 0, 0),
               Activity(QStringLiteral("a2"), QStringLiteral("<Route/>"), 200, 0));
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(Package(body)));
  // The expected order is artifacts, activities, data objects and then data store references, with
  // the file's order inside each group. The tests and SetNodeModelIds address nodes by this index.
  QStringList ids;
  for (const xpdl_Object &n : r.NodeRecords())
    ids << n.Id;
  // The data object drawn nowhere takes no place; it is named instead, and counted as read.
  EXPECT_EQ(ids, QStringList({"x1", "x2", "x3", "a1", "a2", "d1", "r1", "r2"}));
  ASSERT_EQ(r.LeftOutNodes.size(), 1u);
  EXPECT_EQ(r.LeftOutNodes[0].Id, QStringLiteral("d2"));
  EXPECT_EQ(r.LeftOutNodes[0].Name, QStringLiteral("Sem desenho"));
  EXPECT_EQ(r.LeftOutNodes[0].Element, QStringLiteral("objeto de dados"));
  EXPECT_EQ(r.LeftOutNodes[0].Why, QStringLiteral("sem posição ou tamanho no arquivo"));
  const auto &nodes = r.NodeRecords();
  // For an annotation the TextAnnotation gives the name, and neither the Name attribute nor the
  // Description is used. The type is written in small letters here and is still recognised.
  EXPECT_EQ(nodes[0].Kind, 9);
  EXPECT_EQ(nodes[0].Name, QStringLiteral("Nota"));
  EXPECT_EQ(nodes[0].Description, QString());
  EXPECT_EQ(nodes[1].Kind, 8);
  EXPECT_EQ(nodes[1].ObjectType, 142);
  EXPECT_EQ(nodes[1].Description, QStringLiteral("G"));
  // An XPDL 2.1 data object drawn as an artifact is a data object of its name.
  EXPECT_EQ(nodes[2].Kind, 6);
  EXPECT_EQ(nodes[2].ObjectType, 140);
  EXPECT_EQ(nodes[2].OccType, 140);
  EXPECT_EQ(nodes[2].Name, QStringLiteral("Nota fiscal"));
  EXPECT_EQ(nodes[2].Description, QStringLiteral("D"));
  EXPECT_EQ(nodes[5].Kind, 6);
  EXPECT_EQ(nodes[5].ObjectType, 140);
  EXPECT_EQ(nodes[5].Description, QStringLiteral("Doc"));
  // The store that a reference points to gives name and description, so "Cadastro" replaces "Own".
  // A reference to a store that is not in the file keeps its own, as "Lonely" does.
  EXPECT_EQ(nodes[6].Name, QStringLiteral("Cadastro"));
  EXPECT_EQ(nodes[6].Description, QStringLiteral("Base de clientes"));
  EXPECT_EQ(nodes[6].ObjectType, 144);
  EXPECT_EQ(nodes[6].Kind, 7);
  EXPECT_EQ(nodes[7].Name, QStringLiteral("Lonely"));
  EXPECT_EQ(nodes[7].Description, QStringLiteral("Mine"));
  // Connectors have a fixed order of their own: transitions, associations, message flows.
  QStringList cxns;
  for (const xpdl_Connector &c : r.ConnectorRecords())
    cxns << c.Id;
  EXPECT_EQ(cxns, QStringList({"t1", "s1", "m1"}));
  EXPECT_EQ(r.TransitionCount, 1);
  EXPECT_EQ(r.AssociationCount, 1);
  EXPECT_EQ(r.MessageFlowCount, 1);
  const auto counts = r.Counts();
  // Eight nodes and the data object without a drawing make 9. Without the task and the gateway 7
  // are left as others, so an object that is left out still shows in the counts.
  EXPECT_EQ(counts[kCountObjectsTotal], 9);
  EXPECT_EQ(counts[kCountOthers], 7);
}

// XPDL 2.1 writes a data object as an artifact of type DataObject, with or
// without the data object element inside: each is a data object named by
// the artifact, or else by the data object it holds; drawn nowhere, it is
// named as a data object. Artifacts of other types read as before.
TEST(XpdlImport, ArtifactsOfTypeDataObjectAreDataObjectsOfTheirNames)
{
  // The name has three meanings: a text is the expected name, an empty text is a data object
  // without a name, and null is an artifact that is no data object.
  struct Form {
    const char *artifact;  // its attributes and children but the graphics
    const char *name;      // the data object's, or null: not a data object
  } const forms[] = {
      {"Id=\"d1\" ArtifactType=\"DataObject\" Name=\"Pedido\">", "Pedido"},
      {"Id=\"d2\" ArtifactType=\"dataobject\" Name=\"Fatura\"><DataObject Id=\"o2\" Name=\"Outro\" State=\"s\"/>",
       "Fatura"},
      {"Id=\"d3\" ArtifactType=\"DataObject\"><DataObject Id=\"o3\" Name=\"Recibo\"/>", "Recibo"},
      {"Id=\"d4\" ArtifactType=\"DataObject\" Name=\"\"><DataObject Id=\"o4\" Name=\"Guia &amp; nota\"/>",
       "Guia & nota"},
      {"Id=\"d5\" ArtifactType=\"DataObject\">", ""},
      {"Id=\"d6\" ArtifactType=\"DataObject\" Name=\"Contrato\"><Description>Assinado</Description>", "Contrato"},
      {"Id=\"d7\" ArtifactType=\"Other\" Name=\"Outro\"><DataObject Id=\"o7\" Name=\"Nenhum\"/>", nullptr},
  };
  QString artifacts;
  int k = 0;
  // The artifact text finishes the start tag by itself and may add children, and the graphics
  // follow. Each form stands 100 units further right than the one before, so its X tells which
  // form a node came from.
  for (const Form &f : forms)
    artifacts += QStringLiteral("<Artifact %1%2</Artifact>")
                     .arg(QString::fromUtf8(f.artifact), Graphics(100 * k++, 20, 40, 50, QStringLiteral(" LaneId=\"L\"")));
  artifacts += QStringLiteral("<Artifact Id=\"d8\" ArtifactType=\"DataObject\" Name=\"Sem desenho\"/>");
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(Package(QStringLiteral("<Artifacts>") + artifacts + QStringLiteral("</Artifacts>"))));
  // The seven forms give seven nodes, also those without a name. The eighth artifact has no
  // graphics and must show up in LeftOutNodes instead.
  ASSERT_EQ(r.NodeCount(), int(std::size(forms)));
  k = 0;
  for (const Form &f : forms) {
    // Reading through the accessor does not change these names beyond the entity already expanded,
    // because type 140 has a wrap width of 0.
    const NodeOut n = GetNode(r, k);
    SCOPED_TRACE(f.artifact);
    EXPECT_EQ(n.Id, QStringLiteral("d%1").arg(k + 1));
    EXPECT_EQ(n.X, 100 * k);
    EXPECT_EQ(n.Width, 40);
    if (f.name) {
      EXPECT_EQ(n.Name, QString::fromUtf8(f.name));
      EXPECT_EQ(n.ObjectType, 140);
      EXPECT_EQ(n.OccType, 140);
      EXPECT_EQ(n.Kind, 6);
    } else {
      // The artifact of type Other keeps type 80, and the data object nested in it neither names
      // it nor makes it one.
      EXPECT_EQ(n.ObjectType, 80);
      EXPECT_EQ(n.Kind, 1);
    }
    ++k;
  }
  EXPECT_EQ(GetNode(r, 5).Description, QStringLiteral("Assinado"));
  ASSERT_EQ(r.LeftOutNodes.size(), 1u);
  EXPECT_EQ(r.LeftOutNodes[0].Id, QStringLiteral("d8"));
  EXPECT_EQ(r.LeftOutNodes[0].Name, QStringLiteral("Sem desenho"));
  EXPECT_EQ(r.LeftOutNodes[0].Element, QStringLiteral("objeto de dados"));
}

// Artifacts and associations are each written in two sections, and just the first of each counts.
// Processes behave differently: activities and transitions are gathered from both of them, also
// from inside an ActivitySet.
TEST(XpdlImport, OnlyTheFirstSectionOfPoolsArtifactsAssociationsAndMessageFlowsIsRead)
{
  const QString g = Graphics(0, 0, 50, 50);
  const QString route = Route({{0, 0}, {1, 1}});
  const QString body =
      QStringLiteral("<Artifacts><Artifact Id=\"x1\" ArtifactType=\"Group\">%1</Artifact></Artifacts>"
                     "<Artifacts><Artifact Id=\"x2\" ArtifactType=\"Group\">%1</Artifact></Artifacts>"
                     "<Associations><Association Id=\"s1\" Source=\"a\" Target=\"b\">%2</Association></Associations>"
                     "<Associations><Association Id=\"s2\" Source=\"a\" Target=\"b\">%2</Association></Associations>"
                     "<WorkflowProcesses><WorkflowProcess Id=\"w1\"><Activities>%3</Activities>"
                     "<Transitions><Transition Id=\"t1\" From=\"a\" To=\"b\"/></Transitions></WorkflowProcess>"
                     "<WorkflowProcess Id=\"w2\"><ActivitySets><ActivitySet Id=\"s\"><Activities>%4</Activities>"
                     "<Transitions><Transition Id=\"t2\" From=\"a\" To=\"b\">%2</Transition></Transitions>"
                     "</ActivitySet></ActivitySets></WorkflowProcess></WorkflowProcesses>")
          .arg(g, route, Activity(QStringLiteral("a"), QString()), Activity(QStringLiteral("b"), QString()));
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(Package(body)));
  // The group x1 and the activities a and b. The second Artifacts section would have made it four.
  EXPECT_EQ(r.NodeCount(), 3);
  EXPECT_EQ(r.NodeRecords()[0].Id, QStringLiteral("x1"));
  EXPECT_EQ(r.TransitionCount, 2);
  EXPECT_EQ(r.AssociationCount, 1);
  // The self-closing transition does not swallow the next one.
  EXPECT_EQ(r.ConnectorRecords()[0].Id, QStringLiteral("t1"));
  // t1 has no graphics at all, which is no error: it stays as a connector with no points.
  EXPECT_EQ(r.ConnectorRecords()[0].PointCount, 0);
  EXPECT_EQ(r.ConnectorRecords()[1].Id, QStringLiteral("t2"));
  EXPECT_EQ(r.ConnectorRecords()[1].PointCount, 2);
}

// ---------------------------------------------------------------------------
// Connectors and docks

TEST(XpdlImport, RoutePointsAndDocks)
{
  // Eight points in a row, of which the reader keeps six. The sixth is set to (200,25), the left
  // middle of node b, so the expected dock is right only if it is taken from the last point kept.
  QList<QPoint> eight;
  for (int i = 0; i < 8; ++i)
    eight << QPoint(100 + i, 25);
  eight[5] = QPoint(200, 25);
  // The four transitions cover a plain one, one with too many points, one whose target names no
  // activity, and one without a From attribute.
  const QString transitions =
      QStringLiteral("<Transition Id=\"t1\" From=\"a\" To=\"b\" Name=\"sim\" BorderColor=\"12.5\">%1</Transition>"
                     "<Transition Id=\"t2\" From=\"a\" To=\"b\">%2</Transition>"
                     "<Transition Id=\"t3\" From=\"a\" To=\"nobody\" ToolId=\"X\" BorderColor=\"red\">%3</Transition>"
                     "<Transition Id=\"t4\" To=\"b\">%3</Transition>")
          .arg(Route({{100, 25}, {200, 25}}), Route(eight), Route({{50, 50}}));
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(Activity(QStringLiteral("a"), QString(), 0, 0) +
                                          QStringLiteral("<Activity Id=\"b\">") + Graphics(200, 0, 100, 50) +
                                          QStringLiteral("</Activity>"),
                                      transitions)));
  ASSERT_EQ(r.ConnectorCount(), 4);
  // a spans (0,0)-(90,60): (100,25) is nearest to its right middle.
  const xpdl_Connector &t1 = r.ConnectorRecords()[0];
  EXPECT_EQ(t1.PointCount, 2);
  // The colour "12.5" is cut to 12, while "red" further down is no number and takes the default. A
  // missing ToolId gets its own default for connectors, unlike the "Not Defined" of nodes.
  EXPECT_EQ(t1.BorderColor, 12);
  EXPECT_EQ(t1.ToolId, QStringLiteral("Zorv Rararad"));
  EXPECT_EQ(t1.SourceDock, eDockRightMiddle);
  // Node b spans (200,0) to (300,50), so the point (200,25) lies exactly on the middle of its left
  // side.
  EXPECT_EQ(t1.TargetDock, eDockLeftMiddle);
  EXPECT_EQ(t1.CxnType, 0);
  const xpdl_Connector &t2 = r.ConnectorRecords()[1];
  EXPECT_EQ(t2.PointCount, 6);
  EXPECT_EQ(t2.Points[5], QPoint(200, 25));
  EXPECT_EQ(t2.TargetDock, eDockLeftMiddle);
  const xpdl_Connector &t3 = r.ConnectorRecords()[2];
  // A route of one point is counted as one, but the stored point is (0,0) and not the file's
  // (50,50).
  EXPECT_EQ(t3.PointCount, 1);
  EXPECT_EQ(t3.Points[0], QPoint(0, 0));
  EXPECT_EQ(t3.BorderColor, -8621687);
  EXPECT_EQ(t3.ToolId, QStringLiteral("X"));
  // The target is not in the file, so there is nothing to measure against. The dock still has to
  // be 3 or more, the lowest value that MutatedFilesFailCleanlyOrReadConsistently accepts. A
  // target that is not found sets no Fault while reading; a missing From does.
  EXPECT_GE(t3.TargetDock, 3);
  const xpdl_Connector &t4 = r.ConnectorRecords()[3];
  // Counted, and read as far as it goes, so that the import can name it.
  EXPECT_EQ(t4.Id, QStringLiteral("t4"));
  EXPECT_EQ(t4.SourceId, QString());
  EXPECT_EQ(t4.TargetId, QStringLiteral("b"));
  EXPECT_EQ(t4.Fault, QStringLiteral("sem origem no arquivo"));
  EXPECT_EQ(t1.Fault, QString());
  EXPECT_EQ(t3.Fault, QString());
  EXPECT_EQ(t1.Element, QStringLiteral("transição"));
  EXPECT_EQ(r.TransitionCount, 4);

  QString id, source, target, name;
  std::uint8_t type = 9, sdock = 0, tdock = 0;
  ASSERT_TRUE(r.GetConnector(0, id, source, target, name, type, sdock, tdock));
  EXPECT_EQ(name, QStringLiteral("sim"));
  EXPECT_EQ(sdock, eDockRightMiddle);
  // Four connectors have the indices 0 to 3, so 4 is the first one that must be refused.
  EXPECT_FALSE(r.GetConnector(4, id, source, target, name, type, sdock, tdock));
}

// ---------------------------------------------------------------------------
// Texts

TEST(XpdlImport, DescriptionsLoseTheirTagsAndKeepTheirLetters)
{
  // A run of tags between two texts becomes one line break, and tags at the start or end leave
  // nothing behind.
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("<p>A</p><p>B</p>")), QStringLiteral("A\r\nB"));
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("&ccedil;&atilde;o &Eacute; &uuml;&nbsp;x")),
            QStringLiteral("ção É ü\r\nx"));
  // A description that is just "0" counts as none. Blanks around a text without tags are kept, as
  // the next check shows.
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("0")), QString());
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("  plain  ")), QStringLiteral("  plain  "));
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("<a> <b>x")), QStringLiteral("x"));
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("a > b")), QStringLiteral("a > b"));
  // Entities are decoded once: "&amp;lt;" becomes "&lt;" and not a further "<". The brackets that
  // come out of "&lt;y&gt;" are text and must not be removed as a tag.
  EXPECT_EQ(XpdlCleanDescription(QStringLiteral("<b>x &lt;y&gt; &amp;lt; z</b>")), QStringLiteral("x <y> &lt; z"));
  // Four tags stand between two numbers here, and still one line break has to come out, with none
  // after the last text.
  QString rich;
  for (int i = 0; i < 8; ++i)
    rich += QStringLiteral("<p><span>L%1</span></p>").arg(i);
  const QString clean = XpdlCleanDescription(rich);
  EXPECT_TRUE(clean.startsWith(QStringLiteral("L0\r\nL1"))) << clean.toStdString();
  EXPECT_TRUE(clean.endsWith(QStringLiteral("L7"))) << clean.toStdString();

  // The description is HTML escaped inside XML, so it is decoded in two stages: the XML reader
  // turns "&amp;aacute;" into "&aacute;", and the cleaning turns that into the letter. The CDATA
  // part joins the text and the XML comment does not. In the name, the line break is written as
  // character references because a plain one would reach the reader as a blank.
  const QString activity =
      QStringLiteral("<Activity Id=\"a\" Name=\"Aprova&#231;&#xE3;o&#13;&#10;final\">"
                     "<Description>&lt;p&gt;Ol&amp;aacute;&lt;/p&gt;&lt;p&gt;<![CDATA[<b>Tchau</b>]]>"
                     "<!-- not text -->&lt;/p&gt;</Description>") +
      Graphics(0, 0, 10, 10) + QStringLiteral("</Activity>");
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(activity)));
  ASSERT_EQ(r.NodeCount(), 1);
  EXPECT_EQ(r.NodeRecords()[0].Name, QStringLiteral("Aprovação\r\nfinal"));
  EXPECT_EQ(r.NodeRecords()[0].Description, QStringLiteral("Olá\r\nTchau"));
}

TEST(XpdlImport, NamesAreWrappedByTypeAndLoseTheirQuotes)
{
  // The widths group the types: 22 for 5 and 14, 17 for tasks, 14 for gateways and events. A width
  // of 0 means that the name is not wrapped, as for annotations and data objects.
  EXPECT_EQ(InterchangeNameWrapWidth(5), 22);
  EXPECT_EQ(InterchangeNameWrapWidth(14), 22);
  EXPECT_EQ(InterchangeNameWrapWidth(190), 17);
  EXPECT_EQ(InterchangeNameWrapWidth(194), 17);
  EXPECT_EQ(InterchangeNameWrapWidth(152), 14);
  EXPECT_EQ(InterchangeNameWrapWidth(214), 14);
  EXPECT_EQ(InterchangeNameWrapWidth(80), 0);
  EXPECT_EQ(InterchangeNameWrapWidth(140), 0);

  const QString longName = QStringLiteral("Conferir os documentos do pedido recebido");
  // Gives activities the same long name with different contents, so a difference in the result
  // comes from the type alone.
  auto act = [&](const QString &id, const QString &inner) {
    return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\">%3%4</Activity>")
        .arg(id, longName, inner, Graphics(0, 0, 10, 10));
  };
  const QString acts = act(QStringLiteral("t"), QStringLiteral("<Implementation/>")) +
                       act(QStringLiteral("g"), QStringLiteral("<Route/>")) +
                       act(QStringLiteral("e"), QStringLiteral("<Event><EndEvent/></Event>")) +
                       act(QStringLiteral("n"), QStringLiteral("<Artifact TextAnnotation=\"x\"/>")) +
                       QStringLiteral("<Activity Id=\"q\" Name=\" O &apos;Brien&apos; &amp; &quot;filho&quot; \">"
                                      "<Artifact TextAnnotation=\"x\"/>") +
                       Graphics(0, 0, 10, 10) + QStringLiteral("</Activity>");
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(acts)));
  ASSERT_EQ(r.NodeCount(), 5);
  // The expected text is made with StrWordWrap, so this checks which width is chosen for which
  // type and not how the wrapping itself works.
  EXPECT_EQ(GetNode(r, 0).Name, StrWordWrap(longName, 17));
  EXPECT_EQ(GetNode(r, 1).Name, StrWordWrap(longName, 14));
  EXPECT_EQ(GetNode(r, 2).Name, StrWordWrap(longName, 14));
  // An annotation inside an activity keeps the activity's Name, here unwrapped, and not its
  // TextAnnotation, which names an artifact written on its own.
  EXPECT_EQ(GetNode(r, 3).Name, longName);
  EXPECT_EQ(GetNode(r, 4).Name, QStringLiteral("O Brien & filho"));
  EXPECT_EQ(r.NodeRecords()[4].Name, QStringLiteral(" O 'Brien' & \"filho\" "));  // the record keeps it
}

TEST(XpdlImport, ModelIdsAreStoredOnlyWhenBothAreGivenAndFoundByTheFirstNodeOfAnId)
{
  // Two nodes share the id "dup", and the third id holds quotes, an ampersand and a bracket,
  // written escaped in the file.
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(Activity(QStringLiteral("dup"), QString()) +
                                      Activity(QStringLiteral("dup"), QString()) +
                                      Activity(QStringLiteral("x'&quot;&lt;&amp;"), QString()))));
  ASSERT_EQ(r.NodeCount(), 3);
  EXPECT_TRUE(r.SetNodeModelIds(0, QStringLiteral("O1"), QStringLiteral("S1")));
  EXPECT_TRUE(r.SetNodeModelIds(1, QStringLiteral("O2"), QStringLiteral("S2")));
  // Neither half may be stored without the other. The refused call also must not disturb the pair
  // already there, which the lookup below confirms with O1 and S1.
  EXPECT_FALSE(r.SetNodeModelIds(0, QStringLiteral("O9"), QString()));
  EXPECT_FALSE(r.SetNodeModelIds(0, QString(), QStringLiteral("S9")));
  EXPECT_FALSE(r.SetNodeModelIds(3, QStringLiteral("O9"), QStringLiteral("S9")));
  EXPECT_FALSE(r.SetNodeModelIds(-1, QStringLiteral("O9"), QStringLiteral("S9")));
  QString object, occ;
  ASSERT_TRUE(r.FindNodeModelIds(QStringLiteral("dup"), object, occ));
  EXPECT_EQ(object, QStringLiteral("O1"));
  EXPECT_EQ(occ, QStringLiteral("S1"));
  EXPECT_TRUE(r.SetNodeModelIds(2, QStringLiteral("O3"), QStringLiteral("S3")));
  // The lookup takes the decoded id, not the form written in the file, and it tells capitals from
  // small letters, so "DUP" is not found.
  ASSERT_TRUE(r.FindNodeModelIds(QStringLiteral("x'\"<&"), object, occ));
  EXPECT_EQ(object, QStringLiteral("O3"));
  EXPECT_FALSE(r.FindNodeModelIds(QStringLiteral("DUP"), object, occ));
  // The size is given only when the kind asked for is the kind of the node. These activities have
  // no content, so they are of the task kind, and asking for a gateway fails.
  int w = 0, h = 0;
  EXPECT_TRUE(r.GetNodeSize(0, kRecordKindTask, w, h));
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 60);
  EXPECT_FALSE(r.GetNodeSize(0, kRecordKindGateway, w, h));
}

// ---------------------------------------------------------------------------
// XML forms that a text scan misreads

TEST(XpdlImport, ValidXmlOfAnyFormReadsTheSame)
{
  // The nested ExtendedAttribute also has a Name, written before the graphics. A reader that
  // searched the text for the next Name could take "RuntimeProperties" for that of the activity.
  const QByteArray plain = ProcessWith(
      QStringLiteral("<Activity Id=\"a\" Name=\"Tarefa\"><Implementation><Task><TaskUser/></Task></Implementation>"
                     "<ExtendedAttributes><ExtendedAttribute Name=\"RuntimeProperties\" Value=\"x\"/></ExtendedAttributes>"
                     "<NodeGraphicsInfos><NodeGraphicsInfo Width=\"90\" Height=\"60\"><Coordinates XCoordinate=\"5\" YCoordinate=\"6\"/>"
                     "</NodeGraphicsInfo></NodeGraphicsInfos></Activity>"));
  // Uses a prefix, the XPDL 2.1 namespace, single quotes, tabs, line breaks inside tags and blanks
  // around the equals sign. The v:Activity belongs to another namespace and must not become a
  // second node, although its local name matches.
  const QByteArray prefixed =
      "<?xml version=\"1.0\"?>\n<xpdl2:Package xmlns:xpdl2=\"http://www.wfmc.org/2008/XPDL2.1\" Id=\"p\">"
      "<xpdl2:WorkflowProcesses><xpdl2:WorkflowProcess Id=\"w\"><xpdl2:Activities>\n"
      "<xpdl2:Activity\tId='a'\n Name = 'Tarefa'><xpdl2:Implementation><xpdl2:Task><xpdl2:TaskUser/></xpdl2:Task></xpdl2:Implementation>"
      "<xpdl2:NodeGraphicsInfos><xpdl2:NodeGraphicsInfo\nHeight=\"60\" Width=\"90\"><xpdl2:Coordinates YCoordinate=\"6\"\tXCoordinate=\"5\"/>"
      "</xpdl2:NodeGraphicsInfo></xpdl2:NodeGraphicsInfos></xpdl2:Activity>"
      "<v:Activity xmlns:v=\"urn:vendor\" Id=\"foreign\"/>"
      "</xpdl2:Activities></xpdl2:WorkflowProcess></xpdl2:WorkflowProcesses></xpdl2:Package>";
  // Removes the namespace declaration as Package wrote it, blank included. The replacement has to
  // find that exact text, or this case would just repeat the plain one.
  QByteArray noNamespace = plain;
  noNamespace.replace(QByteArray(QByteArray(" xmlns=\"") + kXpdl22 + "\""), QByteArray());
  QByteArray oneLine = plain;
  oneLine.replace('\n', ' ');
  for (const QByteArray &doc : {plain, prefixed, noNamespace, oneLine}) {
    kClassXPDLImport r;
    ASSERT_TRUE(r.ReadBytes(doc)) << r.ErrorMessage().toStdString();
    ASSERT_EQ(r.NodeCount(), 1) << doc.constData();
    const xpdl_Object &n = r.NodeRecords()[0];
    EXPECT_EQ(n.Id, QStringLiteral("a"));
    EXPECT_EQ(n.Name, QStringLiteral("Tarefa"));
    EXPECT_EQ(n.ObjectType, 194);
    EXPECT_EQ(n.X, 5);
    EXPECT_EQ(n.Y, 6);
  }
  // A child's attribute does not stand in for the element's own.
  kClassXPDLImport r;
  ASSERT_TRUE(r.ReadBytes(ProcessWith(
      QStringLiteral("<Activity Id=\"a\"><ExtendedAttributes><ExtendedAttribute Name=\"RuntimeProperties\"/>"
                     "</ExtendedAttributes>") + Graphics(0, 0, 9, 9) + QStringLiteral("</Activity>"))));
  ASSERT_EQ(r.NodeCount(), 1);
  EXPECT_EQ(r.NodeRecords()[0].Name, QString());
}

TEST(XpdlImport, TextsAreDecodedOnceFromTheDeclaredEncoding)
{
  // The euro sign is chosen because it exists in UTF-8, UTF-16 and windows-1252 but not in
  // ISO-8859-1, so that last case uses a shorter name.
  const QString name = QStringLiteral("Aprovação €");
  const QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<Package Id=\"p\"><Artifacts>"
                                     "<Artifact Id=\"x\" ArtifactType=\"Group\" Name=\"%2\">%3</Artifact>"
                                     "</Artifacts></Package>");
  const QString g = Graphics(0, 0, 10, 10);
  // Each entry pairs the bytes of a file with the name expected from it.
  std::vector<std::pair<QByteArray, QString>> cases;
  cases.push_back({QByteArray("\xEF\xBB\xBF") + doc.arg(QStringLiteral("utf-8"), name, g).toUtf8(), name});
  cases.push_back({doc.arg(QStringLiteral("UTF-8"), name, g).toUtf8(), name});
  {
    // The bytes are taken as they lie in memory, so the mark FF FE fits on a little-endian
    // machine. The length is doubled because size() counts 16-bit units.
    const QString text = doc.arg(QStringLiteral("UTF-16"), name, g);
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    cases.push_back({b, name});
    // Without a byte-order mark: UTF-16LE, as the first bytes say.
    cases.push_back({b.mid(2), name});
    // The encoder writes the high byte first and puts the byte-order mark in front by itself.
    QStringEncoder big(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    cases.push_back({big(text), name});
  }
  cases.push_back({doc.arg(QStringLiteral("ISO-8859-1"), QStringLiteral("Aprovação"), g).toLatin1(),
                   QStringLiteral("Aprovação")});
  {
    // toLatin1 has no euro sign, so the text is made with an X and that letter is then replaced by
    // the byte 80, which is the euro sign in windows-1252.
    QByteArray b = doc.arg(QStringLiteral("windows-1252"), QStringLiteral("Aprovação X"), g).toLatin1();
    b.replace("o X", "o \x80");
    cases.push_back({b, name});
  }
  // The emoji lies outside the 16-bit range and takes two units in a QString, so it shows that
  // such pairs survive next to expanded entities.
  cases.push_back({doc.arg(QStringLiteral("utf-8"), QStringLiteral("😀 &lt;&amp;&quot;"), g).toUtf8(),
                   QStringLiteral("😀 <&\"")});
  for (const auto &[bytes, expected] : cases) {
    kClassXPDLImport r;
    ASSERT_TRUE(r.ReadBytes(bytes)) << r.ErrorMessage().toStdString();
    ASSERT_EQ(r.NodeCount(), 1);
    EXPECT_EQ(r.NodeRecords()[0].Name, expected);
  }
}

// ---------------------------------------------------------------------------
// Files, failures and repeated reads

TEST(XpdlImport, ReadsAFileWithProgressAndStartsEveryReadAfresh)
{
  const QString good = WriteFixture(
      ProcessWith(Activity(QStringLiteral("a"), QStringLiteral("<Route/>")) + Activity(QStringLiteral("b"), QString()),
                  QStringLiteral("<Transition Id=\"t\" From=\"a\" To=\"b\">%1</Transition>").arg(Route({{0, 0}, {9, 9}}))),
      QStringLiteral("good.xpdl"));
  kClassXPDLImport r;
  ASSERT_TRUE(r.OpenFile(good));
  // Progress has to rise or stay equal and end at exactly 100. How many steps there are is left
  // open.
  std::vector<int> steps;
  ASSERT_TRUE(r.ReadFile([&](int p) { steps.push_back(p); }));
  // The first call closes the file and the second finds none open, so it answers false. The
  // records read before stay available after closing.
  EXPECT_TRUE(r.CloseFile());
  EXPECT_FALSE(r.CloseFile());
  ASSERT_FALSE(steps.empty());
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(steps.back(), 100);
  EXPECT_EQ(r.NodeCount(), 2);
  EXPECT_EQ(r.GatewayCount, 1);
  // The model ids are stored so that the lookup after the failed opening can show that they are
  // gone too.
  EXPECT_TRUE(r.SetNodeModelIds(0, QStringLiteral("O"), QStringLiteral("S")));

  // A file that cannot be opened: nothing of the first read is left.
  EXPECT_FALSE(r.OpenFile(good + QStringLiteral(".missing")));
  EXPECT_FALSE(r.ErrorMessage().isEmpty());
  // After a failed opening there is nothing to read, and reading must not return to the earlier
  // file.
  EXPECT_FALSE(r.ReadFile());
  ExpectEmpty(r);
  NodeOut n;
  EXPECT_FALSE(r.GetNode(0, n.Id, n.Name, n.Description, n.X, n.Y, n.Width, n.Height, n.FillColor,
                         n.ObjectType, n.OccType, n.Kind, n.Subtype));
  QString object, occ;
  EXPECT_FALSE(r.FindNodeModelIds(QStringLiteral("a"), object, occ));

  // A file that is not well-formed: zero counts and a message naming line and column.
  ASSERT_TRUE(r.OpenFile(good));
  // A good read comes first, so the empty result after the broken file proves that its records
  // were cleared.
  ASSERT_TRUE(r.ReadFile());
  const QString broken = WriteFixture("<?xml version=\"1.0\"?>\n<Package>\n  <Pools>\n</Package>\n",
                                      QStringLiteral("broken.xpdl"));
  ASSERT_TRUE(r.OpenFile(broken));
  EXPECT_FALSE(r.ReadFile());
  ExpectEmpty(r);
  EXPECT_TRUE(r.ErrorMessage().contains(QStringLiteral("linha 4"))) << r.ErrorMessage().toStdString();
  EXPECT_TRUE(r.ErrorMessage().contains(QStringLiteral("coluna"))) << r.ErrorMessage().toStdString();
}

TEST(XpdlImport, RefusesWhatIsNotAReadableXpdlFile)
{
  // Well-formed XML with another root element, so it is the kind of document and not its syntax
  // that is refused.
  const QByteArray bpmn =
      "<?xml version=\"1.0\"?><definitions xmlns=\"http://www.omg.org/spec/BPMN/20100524/MODEL\">"
      "<process id=\"p\"><task id=\"t\" name=\"x\"/></process></definitions>";
  // The declaration says UTF-16 but the bytes are 8-bit text, so the two contradict each other.
  const QByteArray wrongEncoding =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Package Id=\"p\"></Package>";
  const QByteArray external =
      "<?xml version=\"1.0\"?><!DOCTYPE Package [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
      "<Package Id=\"p\"><Artifacts><Artifact Id=\"x\" ArtifactType=\"Group\" Name=\"&e;\">" +
      Graphics(0, 0, 9, 9).toUtf8() + "</Artifact></Artifacts></Package>";
  // The first 60 bytes of a valid file end inside the Package start tag, which gives a file that
  // was cut off. The empty and the blank file have no root element at all.
  const QByteArray cases[] = {QByteArray(), QByteArray("   "), ProcessWith(QString()).left(60), bpmn,
                              wrongEncoding, interchangetest::NestedEntities("Package"),
                              QByteArray("<Package><unclosed></Package>")};
  for (const QByteArray &bytes : cases) {
    kClassXPDLImport r;
    EXPECT_FALSE(r.ReadBytes(bytes)) << bytes.constData();
    EXPECT_FALSE(r.ErrorMessage().isEmpty());
    ExpectEmpty(r);
  }
  // An external entity is never fetched: the document type is refused before the XML reader sees it.
  kClassXPDLImport r;
  EXPECT_FALSE(r.ReadBytes(external));
  // The exact sentence is compared, because a plain failure could also come from the XML reader,
  // and the refusal has to come before that.
  EXPECT_TRUE(r.ErrorMessage().contains(
      QStringLiteral("O arquivo declara um tipo de documento (DOCTYPE), que o formato não usa (linha 1).")))
      << r.ErrorMessage().toStdString();
}

TEST(XpdlImport, RefusesAFileAboveTheSizeLimitBeforeReadingIt)
{
  // The fixture is written empty and then stretched, so the test does not have to build that much
  // data in memory.
  const QString path = WriteFixture(QByteArray(), QStringLiteral("huge.xpdl"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(kInterchangeMaxFileBytes + 1));  // sparse: costs no disk
  }
  // One byte above the limit is already too much. OpenFile itself answers false, and a ReadFile
  // after it has nothing to work on.
  kClassXPDLImport r;
  EXPECT_FALSE(r.OpenFile(path));
  EXPECT_TRUE(r.ErrorMessage().contains(QStringLiteral("limite"))) << r.ErrorMessage().toStdString();
  EXPECT_FALSE(r.ReadFile());
  ExpectEmpty(r);
}

// A hang fails the run at ctest's time-out; the reading's speed is
// BM_XpdlReadBesideLimit.
TEST(XpdlImport, MutatedFilesFailCleanlyOrReadConsistently)
{
  const QString lanes = QStringLiteral("<Lane Id=\"L1\" ParentPool=\"P1\">%1</Lane>").arg(Graphics(0, 10, 9, 90));
  // Holds a pool with a lane, an artifact, the three main kinds of activity, a data object and two
  // transitions, so that the changes can hit many parts of the reader.
  const QByteArray fixture = Package(
      QStringLiteral("<Pools><Pool Id=\"P1\" Process=\"w\" BoundaryVisible=\"true\"><Lanes>%1</Lanes>%2</Pool></Pools>"
                     "<Artifacts><Artifact Id=\"x\" ArtifactType=\"Annotation\" TextAnnotation=\"n&amp;a\">%3</Artifact></Artifacts>"
                     "<WorkflowProcesses><WorkflowProcess Id=\"w\"><Activities>%4%5%6</Activities>"
                     "<DataObjects><DataObject Id=\"d\" Name=\"D\">%3</DataObject></DataObjects>"
                     "<Transitions><Transition Id=\"t\" From=\"a\" To=\"b\">%7</Transition>"
                     "<Transition Id=\"u\" From=\"b\" To=\"c\">%7</Transition></Transitions>"
                     "</WorkflowProcess></WorkflowProcesses>")
          .arg(lanes, Graphics(0, 0, 900, 300), Graphics(5, 5, 50, 50),
               Activity(QStringLiteral("a"), QStringLiteral("<Implementation><Task><TaskUser/></Task></Implementation>")),
               Activity(QStringLiteral("b"), QStringLiteral("<Route GatewayType=\"Parallel\"/>")),
               Activity(QStringLiteral("c"), QStringLiteral("<Event><EndEvent Result=\"Error\"/></Event>")),
               Route({{0, 0}, {5, 5}, {9, 9}})));
  // And the file made hostile as the scan refuses it.
  std::vector<QByteArray> mutations;
  // Each variant of the file goes through the full set of changes, so the number of inputs is the
  // product of the two.
  for (const QByteArray &source : hostilexml::WithHostileVariants(fixture)) {
    const auto more = interchangetest::Mutations(source, "<Activity ", "</Activity>");
    mutations.insert(mutations.end(), more.begin(), more.end());
  }
  // Guards against a loop that tests next to nothing because a helper gave back too few inputs.
  ASSERT_GT(mutations.size(), 1200u);
  int failed = 0;
  for (const QByteArray &m : mutations) {
    kClassXPDLImport r;
    // The account's own reading of the same bytes reads the text the
    // reader reads: it refuses nothing the reader takes.
    kImportInventory inventory;
    // Both readers get the same bytes. When the inventory fails it has to say why, and what it
    // lists must have an id.
    const bool listed = inventory.ReadXpdlBytes(m);
    EXPECT_TRUE(listed || !inventory.Error.isEmpty());
    for (const kInventoryItem &i : inventory.Items)
      EXPECT_FALSE(i.id.isEmpty());
    // A refused input has to leave a message and nothing else. The checks after this block are for
    // inputs that were read.
    if (!r.ReadBytes(m)) {
      ++failed;
      EXPECT_FALSE(r.ErrorMessage().isEmpty());
      ExpectEmpty(r);
      continue;
    }
    // This holds in one direction only: what the importer takes, the inventory must take. The
    // inventory may list a file that the importer refuses.
    EXPECT_TRUE(listed) << inventory.Error.toStdString();
    const auto counts = r.Counts();
    EXPECT_EQ(counts[kCountConnectorsTotal],
              counts[kCountTransitions] + counts[kCountAssociations] + counts[kCountMessageFlows]);
    // The sum may be smaller than the number of nodes, because annotations and data objects count
    // in none of the three, but never larger, since no node may count twice.
    EXPECT_LE(r.TaskCount + r.GatewayCount + r.EventCount, r.NodeCount());
    for (const xpdl_Connector &c : r.ConnectorRecords()) {
      // Six is the most points a connector keeps, as RoutePointsAndDocks shows with eight, and the
      // docks always lie between 3 and 14, also when a changed id leaves an end without its node.
      EXPECT_LE(c.PointCount, 6);
      EXPECT_GE(c.SourceDock, 3);
      EXPECT_LE(c.SourceDock, 14);
      EXPECT_GE(c.TargetDock, 3);
      EXPECT_LE(c.TargetDock, 14);
    }
    for (const xpdl_Object &p : r.LaneRecords())
      EXPECT_TRUE(p.Width >= 3 && p.Height >= 3);
  }
  // Shows that the changes really break files. If nearly everything were accepted, the checks of
  // the refusing branch would hardly run.
  EXPECT_GT(failed, 200);
}

// Our own file, its pools under our mark, gives an annotation's name apart
// from its text, and says when it holds the model's own places and sizes;
// another tool's file with the same attributes reads as it always did.
TEST(XpdlImport, AnOwnFileGivesAnAnnotationsNameApartAndTellsItsModelSizes)
{
  // With the own mark, a text that begins with the name is split after it: "Texto Text Annotation"
  // gives the name "Texto" and the description "Text Annotation". When the name does not begin the
  // text, as "Outro" does not, the whole text becomes the name. Without the mark the text is left
  // whole and ModelSizes is not believed.
  const struct {
    const char *name;
    bool ownPool, modelSizes;
    const char *annotationName, *text;
    const char *wantName, *wantDescription;
    bool wantModelSizes;
  } cases[] = {
      {"own", true, false, "Texto", "Texto Text Annotation", "Texto", "Text Annotation", false},
      {"own, name alone", true, false, "Texto", "Texto", "Texto", "", false},
      {"own, text not from the name", true, false, "Outro", "Texto Text", "Texto Text", "", false},
      {"own at the model's sizes", true, true, "Texto", "Texto Text", "Texto", "Text", true},
      {"another tool's", false, true, "Texto", "Texto Text Annotation", "Texto Text Annotation", "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The mark is an attribute of the pool, which is hidden and has no lanes, so the annotation is
    // the one node. Its width and height of 0 are written out and do not make it a node left out.
    const QString body =
        QStringLiteral("<Pools><Pool Id=\"p\" Name=\"Main Process\" Process=\"w\" BoundaryVisible=\"false\"%1>"
                       "<Lanes/>%2</Pool></Pools>"
                       "<Artifacts><Artifact Id=\"x1\" Name=\"%3\" ArtifactType=\"Annotation\" TextAnnotation=\"%4\">"
                       "%2</Artifact></Artifacts>")
            .arg(c.ownPool ? QStringLiteral(" zorv:Mistery=\"true\"") : QString(), Graphics(30, 30, 0, 0),
                 QLatin1String(c.annotationName), QLatin1String(c.text));
    // The root element is written here and not by Package, because it needs the second namespace
    // and sometimes an attribute of its own. The namespace is declared in the foreign case too, so
    // the declaration alone does not make a file an own one.
    const QByteArray file =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Package xmlns=\"%1\" "
                        "xmlns:zorv=\"urn:zorv:xpdl-extensions\" Id=\"pk\"%2>")
             .arg(QLatin1String(kXpdl22), c.modelSizes ? QStringLiteral(" zorv:ModelSizes=\"true\"") : QString()) +
         body + QStringLiteral("</Package>"))
            .toUtf8();
    kClassXPDLImport r;
    ASSERT_TRUE(r.ReadBytes(file)) << r.ErrorMessage().toStdString();
    ASSERT_EQ(r.NodeRecords().size(), 1u);
    EXPECT_EQ(r.NodeRecords()[0].Name.toStdString(), c.wantName);
    EXPECT_EQ(r.NodeRecords()[0].Description.toStdString(), c.wantDescription);
    EXPECT_EQ(r.DrawnAtModelSizes(), c.wantModelSizes);
  }
}

}  // namespace
