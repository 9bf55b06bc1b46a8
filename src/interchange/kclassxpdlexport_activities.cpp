// The Activities of a process: tasks, gateways and events, each written
// in the process of the pool that holds it. Inside an Activity the elements
// follow the XPDL 2.2 content model: Description, the Implementation, Route
// or Event, Documentation, ExtendedAttributes, Loop, NodeGraphicsInfos.
// What XPDL 2.1 also reads is kept to its content model: no empty
// Performers, no Loop for a task without one, a loop's required ordering or
// test time, a signal's Properties and a timer's TimeDate.
#include <QHash>
#include <array>
#include <vector>

#include "adoquery.h"
#include "adorowreader.h"
#include "kclassxpdlexport.h"
#include "kclassxpdlexport_p.h"
#include "kdbmidas_functions_lookups.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_text.h"

using namespace xpdlwrite;

namespace {

// One line of a fixed fragment: its indent and its text.
struct FragmentLine {
  int indent;
  // The pointer is stored, not the characters, so give it only string literals or other text that
  // outlives the fragment. Fragments are kept in function statics and read again later.
  const char *text;
};
using Fragment = QList<FragmentLine>;

QString Lines(const Fragment &fragment)
{
  // Every line, the last one included, ends with LF, so the result can be followed directly by the
  // next element of the block without a separator.
  QString out;
  for (const FragmentLine &line : fragment)
    out += Ind(line.indent) + QString::fromLatin1(line.text) + u'\n';
  return out;
}

QString ImplementationLinesOf(int taskKind)
{
  // The key is the task kind that FClassifyTask gives: 0 plain, 1 user, 2 service, 3 receive, 4
  // send, 5 script, 6 manual, 7 business rule. These kinds are this code's own numbers, not the
  // object types of the repository.
  static const QHash<int, Fragment> kinds{
      {0, {{12, "<Task />"}}},
      // The user task's line has one blank fewer than its siblings.
      {1, {{12, "<Task>"}, {13, "<TaskUser Implementation=\"Unspecified\" />"}, {12, "</Task>"}}},
      {2, {{12, "<Task>"}, {14, "<TaskService />"}, {12, "</Task>"}}},
      {3, {{12, "<Task>"}, {14, "<TaskReceive Instantiate=\"false\" />"}, {12, "</Task>"}}},
      {4, {{12, "<Task>"}, {14, "<TaskSend />"}, {12, "</Task>"}}},
      {5, {{12, "<Task>"}, {14, "<TaskScript>"}, {16, "<Script />"}, {14, "</TaskScript>"}, {12, "</Task>"}}},
      {6, {{12, "<Task>"}, {14, "<TaskManual />"}, {12, "</Task>"}}},
      {7,
       {{12, "<Task>"},
        {14, "<TaskBusinessRule BusinessRuleTaskImplementation=\"Unspecified\" />"},
        {12, "</Task>"}}}};
  // A kind with no entry falls back to entry 0, so an Implementation always has a Task child. Kind
  // 2, for example, gives Implementation, Task, TaskService and the two closing lines, while kind
  // 9 gives Implementation around an empty Task.
  return Ind(10) + QStringLiteral("<Implementation>\n") + Lines(kinds.value(taskKind, kinds.value(0))) + Ind(10) +
         QStringLiteral("</Implementation>\n");
}

QString LoopLinesOf(int loopKind)
{
  // Kind 1 is the standard loop. Its counter, maximum and test time are fixed values, not read
  // from the model.
  if (loopKind == 1)
    return Lines({{10, "<Loop LoopType=\"Standard\">"},
                  {12, "<LoopStandard LoopCounter=\"0\" LoopMaximum=\"0\" TestTime=\"Before\" />"},
                  {10, "</Loop>"}});
  // Subtype 2 is the parallel marker, 3 the sequential one.
  if (loopKind == 2)
    return Lines({{10, "<Loop LoopType=\"MultiInstance\">"},
                  {12, "<LoopMultiInstance LoopCounter=\"0\" MI_Ordering=\"Parallel\" />"},
                  {10, "</Loop>"}});
  if (loopKind == 3)
    return Lines({{10, "<Loop LoopType=\"MultiInstance\">"},
                  {12, "<LoopMultiInstance LoopCounter=\"0\" MI_Ordering=\"Sequential\" />"},
                  {10, "</Loop>"}});
  // No loop: the element is left out (a Loop needs its standard or
  // multi-instance child).
  return QString();
}

QString TaskExtendedAttributesOf(int taskKind)
{
  // Left null for every kind but user (1) and service (2), which alone get a RuntimeProperties
  // attribute.
  const char *value = nullptr;
  // The value is JSON whose quotes are already written as XML entities, because it goes into the
  // attribute as it stands. Keep new properties escaped in the same way: a bare quote would end
  // the attribute early, and passing the text through an escaping step would escape the ampersands
  // a second time.
  if (taskKind == 1)
    value = "{&quot;cost&quot;:0,&quot;priority&quot;:0,&quot;allowReassign&quot;:false,&quot;notify&quot;:false,"
            "&quot;isSingleton&quot;:false,&quot;mobileAccess&quot;:true}";
  else if (taskKind == 2)
    value = "{&quot;cost&quot;:0,&quot;priority&quot;:0,&quot;asynchronousBehavior&quot;:{}}";
  // The element is written even when there is nothing to put in it, so a task of any kind has
  // ExtendedAttributes in the same place.
  if (!value)
    return Ind(10) + QStringLiteral("<ExtendedAttributes />\n");
  return Ind(10) + QStringLiteral("<ExtendedAttributes>\n") + Ind(12) +
         QStringLiteral("<ExtendedAttribute Name=\"RuntimeProperties\" Value=\"") + QLatin1String(value) +
         QStringLiteral("\" />\n") + Ind(10) + QStringLiteral("</ExtendedAttributes>\n");
}

// The fixed lines of each kind, formed once.
const QString &ImplementationLines(int taskKind)
{
  // The table is indexed by task kind, and it is filled on the first call. A new kind needs an
  // entry in ImplementationLinesOf and a higher 8 in the array size, in the loop and in the range
  // test below; otherwise it is written as a plain Task.
  static const std::array<QString, 8> texts = [] {
    std::array<QString, 8> t;
    for (int k = 0; k < 8; ++k)
      t[size_t(k)] = ImplementationLinesOf(k);
    return t;
  }();
  // The range test comes before the cast to size_t, so a negative kind also takes entry 0 instead
  // of becoming a huge index.
  return texts[size_t(taskKind >= 0 && taskKind < 8 ? taskKind : 0)];
}

const QString &LoopLines(int loopKind)
{
  static const std::array<QString, 4> texts{LoopLinesOf(0), LoopLinesOf(1), LoopLinesOf(2), LoopLinesOf(3)};
  // FClassifyTask can also give the loop kinds 4 and 5. They have no entry here and take text 0,
  // which is empty, so such a task is written without a Loop element.
  return texts[loopKind >= 1 && loopKind <= 3 ? size_t(loopKind) : 0];
}

const QString &TaskExtendedAttributes(int taskKind)
{
  // Only kinds 1 and 2 differ from the empty element, so three texts serve all task kinds; a kind
  // from 3 to 7 takes entry 0. A kind that gets properties of its own needs a place here and in
  // the index test below.
  static const std::array<QString, 3> texts{TaskExtendedAttributesOf(0), TaskExtendedAttributesOf(1),
                                            TaskExtendedAttributesOf(2)};
  return texts[taskKind == 1 || taskKind == 2 ? size_t(taskKind) : 0];
}

QString RouteLine(int objectType)
{
  // The result is one line without indent or line end; FWriteGateway adds both. The remaining
  // types of its section, 150, 90, 91, 92 and 15, take the default, a Route without attributes.
  switch (objectType) {
  case 151: return QStringLiteral("<Route GatewayType=\"Parallel\" />");
  case 152: return QStringLiteral("<Route GatewayType=\"Inclusive\" />");
  case 153:
  case 154: return QStringLiteral("<Route MarkerVisible=\"true\" />");
  case 155: return QStringLiteral("<Route ExclusiveType=\"Event\" Instantiate=\"true\" />");
  case 156: return QStringLiteral("<Route GatewayType=\"Complex\" />");
  default: return QStringLiteral("<Route />");
  }
}

// The lines between "<Event>" and "</Event>"; "@M" stands for the message
// line, "@T" for the timer line. Empty for a type without an Event element.
Fragment EventFragment(int type)
{
  // Types 168 and 206 share these lines and differ only in the Trigger of the opening StartEvent,
  // which startMultiple puts in front. The body therefore has to include the closing tag as well.
  static const Fragment startMultipleBody{{14, "<TriggerMultiple>"},
                                          {16, "<TriggerResultMessage>"},
                                          {18, "@M"},
                                          {16, "</TriggerResultMessage>"},
                                          {16, "<TriggerTimer />"},
                                          {16, "<TriggerConditional>"},
                                          {18, "<Expression />"},
                                          {16, "</TriggerConditional>"},
                                          {16, "<TriggerResultSignal />"},
                                          {14, "</TriggerMultiple>"},
                                          {12, "</StartEvent>"}};
  auto startMultiple = [&](const char *first) {
    Fragment f{{12, first}};
    f += startMultipleBody;
    return f;
  };
  // One layout serves the throwing type 178 and the catching type 179; the flag changes the
  // CatchThrow values of the message and of the signal.
  auto intermediateMultiple = [](bool katch) {
    return Fragment{{12, "<IntermediateEvent Trigger=\"Multiple\">"},
                    {14, "<TriggerIntermediateMultiple IsThrow=\"true\">"},
                    {16, katch ? "<TriggerResultMessage CatchThrow=\"CATCH\">" : "<TriggerResultMessage CatchThrow=\"THROW\">"},
                    {18, "@M"},
                    {16, "</TriggerResultMessage>"},
                    {16, "<ResultError />"},
                    {16, "<TriggerResultCompensation WaitForCompletion=\"false\" />"},
                    {16, katch ? "<TriggerResultSignal CatchThrow=\"CATCH\" />" : "<TriggerResultSignal CatchThrow=\"THROW\" />"},
                    {14, "</TriggerIntermediateMultiple>"},
                    {12, "</IntermediateEvent>"}};
  };
  // The caller gives both the opening and the closing tag, since the same condition body stands in
  // a StartEvent for type 166 and in an IntermediateEvent for type 176. The two tags must name the
  // same element.
  auto conditional = [](const char *first, const char *last) {
    return Fragment{{12, first},
                    {14, "<TriggerConditional>"},
                    {16, "<Expression />"},
                    {14, "</TriggerConditional>"},
                    {12, last}};
  };
  // A fragment may hold one "@M" or "@T" line at most, because EventText has room for a single
  // marker. Signal and timer lines can be written here as empty elements: EventTextOf adds the
  // child they need.
  switch (type) {
  case 160: case 163: case 164: case 165: case 167: case 207:
    return {{12, "<StartEvent Trigger=\"None\" />"}};
  case 161:
    return {{12, "<StartEvent Trigger=\"Message\">"},
            {14, "<TriggerResultMessage>"},
            {16, "@M"},
            {14, "</TriggerResultMessage>"},
            {12, "</StartEvent>"}};
  case 162:
    return {{12, "<StartEvent Trigger=\"Timer\">"}, {14, "@T"}, {12, "</StartEvent>"}};
  case 166:
    return conditional("<StartEvent Trigger=\"Conditional\">", "</StartEvent>");
  case 205:
    return {{12, "<StartEvent Trigger=\"Signal\">"}, {14, "<TriggerResultSignal />"}, {12, "</StartEvent>"}};
  case 168:
    return startMultiple("<StartEvent Trigger=\"Multiple\">");
  case 206:
    return startMultiple("<StartEvent Trigger=\"ParallelMultiple\">");
  case 170: case 173: case 174:
    return {{12, "<IntermediateEvent Trigger=\"None\" />"}};
  // The two types of such a pair differ only in direction: 171 throws and 214 catches. The pairs
  // 208 and 215, and 177 and 216, are handled in the same way.
  case 171: case 214:
    return {{12, "<IntermediateEvent Trigger=\"Message\">"},
            {14, type == 171 ? "<TriggerResultMessage CatchThrow=\"THROW\">" : "<TriggerResultMessage CatchThrow=\"CATCH\">"},
            {16, "@M"},
            {14, "</TriggerResultMessage>"},
            {12, "</IntermediateEvent>"}};
  // An intermediate timer has no "@T" line, so the date given to FWriteEvent does not reach it.
  // Its TimeDate child comes from ElementWithRequiredChild and stays empty.
  case 172:
    return {{12, "<IntermediateEvent Trigger=\"Timer\">"}, {14, "<TriggerTimer />"}, {12, "</IntermediateEvent>"}};
  case 176:
    return conditional("<IntermediateEvent Trigger=\"Conditional\">", "</IntermediateEvent>");
  case 208: case 215:
    return {{12, "<IntermediateEvent Trigger=\"Signal\">"},
            {14, type == 208 ? "<TriggerResultSignal CatchThrow=\"THROW\"/>" : "<TriggerResultSignal CatchThrow=\"CATCH\"/>"},
            {12, "</IntermediateEvent>"}};
  case 178: case 179:
    return intermediateMultiple(type == 179);
  case 209:
    return {{12, "<IntermediateEvent Trigger=\"ParallelMultiple\">"},
            {14, "<TriggerIntermediateMultiple>"},
            {16, "<TriggerResultMessage>"},
            {18, "@M"},
            {16, "</TriggerResultMessage>"},
            {16, "<ResultError />"},
            {16, "<TriggerResultCompensation WaitForCompletion=\"false\" />"},
            {16, "<TriggerResultSignal />"},
            {14, "</TriggerIntermediateMultiple>"},
            {12, "</IntermediateEvent>"}};
  case 210:
    return {{12, "<IntermediateEvent Trigger=\"Escalation\">"},
            {14, "<TriggerEscalation />"},
            {12, "</IntermediateEvent>"}};
  case 177: case 216:
    return {{12, "<IntermediateEvent Trigger=\"Link\">"},
            {14, type == 177 ? "<TriggerResultLink CatchThrow=\"THROW\" />" : "<TriggerResultLink CatchThrow=\"CATCH\" />"},
            {12, "</IntermediateEvent>"}};
  case 175:
    return {{12, "<IntermediateEvent Trigger=\"Compensation\">"},
            {14, "<TriggerResultCompensation WaitForCompletion=\"false\" />"},
            {12, "</IntermediateEvent>"}};
  // A timer, rule, link or parallel end has no result of its own in XPDL.
  case 180: case 182: case 186: case 187: case 212:
    return {{12, "<EndEvent Result=\"None\" />"}};
  case 213:
    return {{12, "<EndEvent Result=\"Escalation\">"}, {14, "<TriggerEscalation />"}, {12, "</EndEvent>"}};
  case 181:
    return {{12, "<EndEvent Result=\"Message\">"},
            {14, "<TriggerResultMessage CatchThrow=\"THROW\">"},
            {16, "@M"},
            {14, "</TriggerResultMessage>"},
            {12, "</EndEvent>"}};
  case 211:
    return {{12, "<EndEvent Result=\"Signal\">"},
            {14, "<TriggerResultSignal CatchThrow=\"THROW\" />"},
            {12, "</EndEvent>"}};
  case 188:
    return {{12, "<EndEvent Result=\"Multiple\">"},
            {14, "<ResultMultiple>"},
            {16, "<TriggerResultMessage CatchThrow=\"THROW\">"},
            {18, "@M"},
            {16, "</TriggerResultMessage>"},
            {16, "<TriggerResultCompensation WaitForCompletion=\"false\" />"},
            {16, "<ResultError />"},
            {16, "<TriggerResultSignal CatchThrow=\"THROW\" />"},
            {14, "</ResultMultiple>"},
            {12, "</EndEvent>"}};
  case 184:
    return {{12, "<EndEvent Result=\"Cancel\" />"}};
  case 183:
    return {{12, "<EndEvent Result=\"Error\">"}, {14, "<ResultError />"}, {12, "</EndEvent>"}};
  case 185:
    return {{12, "<EndEvent Result=\"Compensation\">"},
            {14, "<TriggerResultCompensation WaitForCompletion=\"false\" />"},
            {12, "</EndEvent>"}};
  case 189:
    return {{12, "<EndEvent Result=\"Terminate\" />"}};
  default:
    // Of the types FWriteEvents asks for, only 13 ends here. Its Activity is written without an
    // Event element.
    return {};
  }
}

// An event type's Event element around its one message or timer line:
// the text before that line, the line's indent and kind ('M', 'T' or 0 for
// none) and the text after it.
struct EventText {
  QString head, tail;
  // Indent and marker mean something only together. With marker 0 the whole element is in head,
  // tail is empty and FWriteEvent writes nothing between them.
  int indent = 0;
  char marker = 0;
};

// A signal needs its Properties and a timer its TimeDate: an empty
// "<TriggerResultSignal .../>" or "<TriggerTimer />" line is written with an
// empty child of that name. Any other line stays as it is.
QString ElementWithRequiredChild(int indent, QLatin1String line)
{
  const char *child = line.startsWith(QLatin1String("<TriggerResultSignal")) ? "Properties"
                      : line.startsWith(QLatin1String("<TriggerTimer"))      ? "TimeDate"
                                                                              : nullptr;
  // A line that does not close itself is an opening tag whose content follows in the fragment, so
  // it must not be given a child here. The test looks for "/>" alone, since some lines have a
  // blank before it and others do not.
  if (!child || !line.endsWith(QLatin1String("/>")))
    return Ind(indent) + line + u'\n';
  // Cutting the last two characters and trimming turns "<TriggerTimer />" into "<TriggerTimer".
  // The element name is then the part before the first blank, without the "<". The result is an
  // opening TriggerTimer tag, an indented empty TimeDate and the closing tag, while attributes
  // such as CatchThrow stay on the opening tag only.
  const QString open = QString(line.chopped(2)).trimmed();
  const QString name = open.section(u' ', 0, 0).mid(1);
  return Ind(indent) + open + QStringLiteral(">\n") + Ind(indent + 2) + u'<' + QLatin1String(child) +
         QStringLiteral(" />\n") + Ind(indent) + QStringLiteral("</") + name + QStringLiteral(">\n");
}

EventText EventTextOf(int type)
{
  EventText e;
  const Fragment fragment = EventFragment(type);
  // Without a fragment the text stays wholly empty, so not even the surrounding Event tags are
  // written.
  if (fragment.isEmpty())
    return e;
  // Text is collected in head until the marker line is met, and in tail from there on. For type
  // 161 head ends with the opening TriggerResultMessage, the marker is 'M' at indent 16, and tail
  // begins with the closing tag. A type without a marker never leaves head, so its closing Event
  // tag goes there too.
  QString *at = &e.head;
  *at += Ind(10) + QStringLiteral("<Event>\n");
  for (const FragmentLine &line : fragment) {
    // Wrapped so that the comparisons below look at the characters; comparing the raw pointers
    // would compare addresses.
    const QLatin1String text(line.text);
    if (text == QLatin1String("@M") || text == QLatin1String("@T")) {
      // The second character of "@M" or "@T" becomes the marker. The marker line itself goes to
      // neither text, because its content depends on the single event.
      e.marker = char(line.text[1]);
      e.indent = line.indent;
      at = &e.tail;
    } else {
      *at += ElementWithRequiredChild(line.indent, text);
    }
  }
  *at += Ind(10) + QStringLiteral("</Event>\n");
  return e;
}

// The event texts of the types 0 to 255, formed once.
const EventText &EventTextOfType(int type)
{
  // The index is not checked, so callers must keep to 0 to 255, as FWriteEvent does before it
  // calls.
  static const std::vector<EventText> texts = [] {
    std::vector<EventText> t;
    for (int k = 0; k < 256; ++k)
      t.push_back(EventTextOf(k));
    return t;
  }();
  return texts[size_t(type)];
}

// The columns after the id, the type and (for tasks) the subtype, up to the
// list of types. Where nodes share a place the section's query gives their
// order, so each section keeps the query it always had.
const QString kNodeColumns = QStringLiteral(
    "dbObject.Name, dbObject.Description, dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
    "dbObjectOcc.SizeY,dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ? AND "
    "dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType  IN ");

}  // namespace

bool kClassXPDLExport::FWriteActivities(int poolIndex)
{
  // The frame lines are blocks of their own. The three sections write between them, each activity
  // as one further block, so the closing line must come last.
  Line = Ind(6) + QStringLiteral("<Activities>");
  FWriteLine();
  // The results of the three sections are not looked at here. A failed query or write is
  // remembered for the whole run and keeps the file from being put in place, so the result of this
  // method speaks for the closing line only.
  FWriteTasks(poolIndex);
  FWriteGateways(poolIndex);
  FWriteEvents(poolIndex);
  Line = Ind(6) + QStringLiteral("</Activities>");
  return FWriteLine();
}

bool kClassXPDLExport::FClassifyTask(int objectType, int subtype, int &taskKind, int &loopKind) const
{
  taskKind = 0;
  // The subtype gives the loop first, and the object type may then overrule it. Type 191 with
  // subtype 3 is a service task with a sequential loop, but type 130 with subtype 3 has no loop,
  // and type 132 is a standard loop whatever its subtype.
  loopKind = FLoopKindOfSubtype(subtype);
  // Types 130 to 135 set only the loop and stay plain tasks; 191 to 197 set only the task kind and
  // keep the loop of the subtype. Any other type is a plain task with the loop of its subtype.
  switch (objectType) {
  case 130: case 131: loopKind = 0; break;
  case 132: loopKind = 1; break;
  case 133: loopKind = 2; break;
  case 134: loopKind = 4; break;
  case 135: loopKind = 5; break;
  case 191: taskKind = 2; break;
  case 192: taskKind = 4; break;
  case 193: taskKind = 3; break;
  case 194: taskKind = 1; break;
  case 195: taskKind = 6; break;
  case 196: taskKind = 7; break;
  case 197: taskKind = 5; break;
  default: break;
  }
  return true;
}

// The subtype is itself the loop kind within 1 to 5; anything outside that range, negative values
// included, means no loop.
int kClassXPDLExport::FLoopKindOfSubtype(int subtype) const { return subtype >= 1 && subtype <= 5 ? subtype : 0; }

bool kClassXPDLExport::FWriteTasks(int poolIndex)
{
  // The SELECT begins with the id, type and subtype and ends with "IN ", to which FPlacedSection
  // adds the types and the order. The order of the numbers in this list does not decide the order
  // of the tasks; their places do. The section is read once per run, so later pools take their
  // share of the same rows.
  NodeSection *section = FPlacedSection(QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectType, "
                                                       "dbObject.Subtype, ") + kNodeColumns, 0, RowType::Object,
                                        {130, 131, 132, 133, 134, 135, 190, 191, 192, 193, 194, 195, 196, 197,
                                         11,  16,  17,  234, 235, 236, 5,   7,   10,  231, 232, 233, 14,  238});
  if (!section)
    return false;
  for (const NodeRow *r : FRowsOfPool(*section, poolIndex)) {
    // Both colours are passed by reference. The occurrence's own colour is therefore the fill
    // wherever FGetTypeColors sets none, and 0 is the border.
    int border = 0, fill = r->color;
    FGetTypeColors(r->type, border, fill);
    // Whether this is a sub-process depends on the type of the occurrence, not on the object type
    // in the row. Without an occurrence the task is written without the marker.
    const OccRow *occ = r->occ ? r->occ : FindOccurrence(r->key);
    FWriteTask(r->key, r->type, r->subtype, r->name, r->description, r->x, r->y, r->width, r->height, border, fill,
               occ && occ->occType == 5);
  }
  return true;
}

bool kClassXPDLExport::FWriteTask(const QString &key, int objectType, int subtype, const QString &name,
                                  const QString &description, int x, int y, int width, int height, int borderColor,
                                  int fillColor, bool subProcess)
{
  // The texts are escaped once, here, and the description is used twice: as Description before the
  // Implementation and as Documentation after it.
  const QString n = FXmlText(name), d = FXmlText(description);
  int taskKind = 0, loopKind = 0;
  FClassifyTask(objectType, subtype, taskKind, loopKind);
  // The bounds are converted in place, in this method's own copies, so this must come before
  // PutNodeGraphics. The first argument is the shape kind: 3 for tasks, 4 for gateways and 5 for
  // events.
  FConvertBounds(3, x, y, width, height);
  // This reference is Line itself, emptied. Nothing called before FWriteLine may start another
  // block, or the activity built so far would be lost.
  QString &o = NewLine();
  o += Ind(8) + u"<Activity Id=\"";
  PutId(o, key);
  o += u"\" Name=\"" + StrNormalizeBlanks(n) + u'"';
  // A sub-process or called process stays a task to other tools; our
  // reader makes it one again.
  if (subProcess)
    o += u' ' + QLatin1String(kNamespacePrefix) + u":SubProcess=\"true\"";
  o += u">\n";
  PutRichText(o, false, 10, d);
  o += ImplementationLines(taskKind);
  PutRichText(o, true, 10, d);
  o += TaskExtendedAttributes(taskKind) + LoopLines(loopKind);
  PutNodeGraphics(o, 10, x, y, width, height, borderColor, fillColor);
  // No line end is added after the closing tag, because FWriteLine puts CR LF behind the block.
  o += Ind(8) + u"</Activity>";
  return FWriteLine();
}

bool kClassXPDLExport::FReadTypeDescriptions()
{
  // Set before the query, so a read that fails is not tried again for each name; the lookups then
  // go type by type.
  TypeDescriptionsRead = true;
  kAdoRowReader reader(LookupQuery->Connection());
  if (!reader.Open(QStringLiteral("SELECT ObjectType, Description FROM dbObjectType"), {}))
    return false;
  // Counts the rows of each type, because a description is used only when it is the only one. The
  // first row stores its text, the second replaces it with an empty one, and further rows leave it
  // empty.
  QHash<int, int> count;
  while (reader.Next()) {
    const QVariant type = reader.Field(0);
    // A type stored as a fraction or as text would be compared otherwise by
    // the database: such a table is left to the query per type.
    if (type.isNull() || !IsWholeNumber(type))
      return false;
    const QVariant text = reader.Field(1);
    const int t = VariantToInt(type);
    if (++count[t] == 1)
      TypeDescriptions.insert(t, text.isNull() ? QString() : text.toString());
    else
      TypeDescriptions.insert(t, QString());
  }
  // The loop also ends when reading breaks off, so the error must be asked for here. Otherwise a
  // partly read table would pass for a whole one, and types not reached would seem to have no
  // description.
  if (!reader.LastError().isEmpty()) {
    TypeDescriptions.clear();
    return false;
  }
  // Set only at the very end, since FIsTypeDefaultName trusts the table by this flag. Every
  // earlier return leaves it false.
  TypeDescriptionsWhole = true;
  return true;
}

bool kClassXPDLExport::FIsTypeDefaultName(int objectType, const QString &name)
{
  // The type is looked up as the byte it is stored in.
  const int type = static_cast<unsigned char>(objectType);
  // What is kept is the compare key of the description, so each type is looked up once and each
  // later name costs only the forming of its own key.
  auto known = TypeDescriptionKeys.constFind(type);
  if (known == TypeDescriptionKeys.constEnd()) {
    // A read given up halfway leaves some types filled in; they are dropped here, and the
    // description then comes from a query for the single type.
    if (!TypeDescriptionsRead && !FReadTypeDescriptions())
      TypeDescriptions.clear();
    const QString description = TypeDescriptionsWhole
                                    ? TypeDescriptions.value(type)
                                    : SqlGetObjectTypeDescription(*LookupQuery, static_cast<unsigned char>(type));
    known = TypeDescriptionKeys.insert(type, StrMakeCompareKey(description));
  }
  // Both sides pass through StrMakeCompareKey, so names count as equal when their keys are, even
  // if the texts themselves differ.
  return StrMakeCompareKey(name) == *known;
}

bool kClassXPDLExport::FWriteGateways(int poolIndex)
{
  // This SELECT has no subtype column, unlike the one for tasks, since nothing in a gateway
  // depends on it.
  NodeSection *section =
      FPlacedSection(QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectType, ") + kNodeColumns, 0,
                     RowType::Object, {150, 151, 152, 153, 154, 155, 156, 90, 91, 92, 15});
  if (!section)
    return false;
  for (const NodeRow *r : FRowsOfPool(*section, poolIndex)) {
    // A gateway that still bears the description of its type as its name is written with an empty
    // Name. Events are treated alike, while tasks keep such a name.
    const QString name = FIsTypeDefaultName(r->type, r->name) ? QString() : r->name;
    int border = 0, fill = r->color;
    FGetTypeColors(r->type, border, fill);
    FWriteGateway(r->key, r->type, name, r->description, r->x, r->y, r->width, r->height, border, fill);
  }
  return true;
}

bool kClassXPDLExport::FWriteGateway(const QString &key, int objectType, const QString &name,
                                     const QString &description, int x, int y, int width, int height, int borderColor,
                                     int fillColor)
{
  const QString n = FXmlText(name), d = FXmlText(description);
  FConvertBounds(4, x, y, width, height);
  // As in FWriteTask, the block grows in Line until FWriteLine, and Route takes the place of
  // Implementation.
  QString &o = NewLine();
  o += Ind(8) + u"<Activity Id=\"";
  PutId(o, key);
  o += u"\" Name=\"" + StrNormalizeBlanks(n) + u"\">\n";
  PutRichText(o, false, 10, d);
  o += Ind(10) + RouteLine(objectType) + u'\n';
  PutRichText(o, true, 10, d);
  o += Ind(10) + u"<ExtendedAttributes />\n";
  PutNodeGraphics(o, 10, x, y, width, height, borderColor, fillColor);
  o += Ind(8) + u"</Activity>";
  return FWriteLine();
}

bool kClassXPDLExport::FWriteEvents(int poolIndex)
{
  // Every event type is in this one section, start, intermediate and end alike, so they are
  // written mixed, in the order of their places. A type added here also needs a case in
  // EventFragment, or it gets no Event element.
  NodeSection *section = FPlacedSection(
      QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.ObjectType, ") + kNodeColumns, 0, RowType::Object,
      {160, 161, 162, 166, 205, 168, 206, 207, 167, 164, 163, 165, 170, 171, 214, 172, 176, 208, 215, 178, 179,
       209, 210, 177, 216, 174, 173, 175, 180, 181, 182, 186, 211, 188, 212, 213, 187, 184, 183, 185, 189, 13});
  if (!section)
    return false;
  for (const NodeRow *r : FRowsOfPool(*section, poolIndex)) {
    const QString name = FIsTypeDefaultName(r->type, r->name) ? QString() : r->name;
    int border = 0, fill = r->color;
    FGetTypeColors(r->type, border, fill);
    // A message needs an Id of its own: one per event, from the event's.
    FWriteEvent(r->key, r->type, name, r->description, r->x, r->y, r->width, r->height, border, fill,
                FFormatId(r->key) + QStringLiteral("-message"), QString());
  }
  return true;
}

bool kClassXPDLExport::FWriteEvent(const QString &key, int objectType, const QString &name,
                                   const QString &description, int x, int y, int width, int height, int borderColor,
                                   int fillColor, const QString &messageRef, const QString &timerDate)
{
  const QString n = FXmlText(name), d = FXmlText(description);
  FConvertBounds(5, x, y, width, height);
  QString &o = NewLine();
  o += Ind(8) + u"<Activity Id=\"";
  PutId(o, key);
  o += u"\" Name=\"" + StrNormalizeBlanks(n) + u"\">\n";
  PutRichText(o, false, 10, d);
  // Gives the reference below something to refer to when the type lies outside 0 to 255; it must
  // live as long as event is used. Types within the range use the shared text without a copy.
  EventText other;
  const EventText &event =
      objectType >= 0 && objectType < 256 ? EventTextOfType(objectType) : (other = EventTextOf(objectType));
  o += event.head;
  // The marker decides which of the two values is used: messageRef only with 'M', timerDate only
  // with 'T'. FWriteEvents passes a message Id for every event, and it is simply not written for
  // the others.
  if (event.marker == 'M') {
    o += Ind(event.indent);
    o += QStringView(u"<Message");
    PutAttr(o, "Id", FXmlText(messageRef));
    o += QStringView(u" />\n");
  } else if (event.marker == 'T') {
    // Only the start timer, type 162, comes here. The date is written both as an attribute and as
    // a child element, and the child is kept, empty, when there is no date.
    o += Ind(event.indent);
    const QString date = FXmlText(timerDate);
    o += QStringView(u"<TriggerTimer");
    PutAttr(o, "TimeDate", date);
    o += QStringView(u">\n");
    o += Ind(event.indent + 2);
    if (date.isEmpty())
      o += QStringView(u"<TimeDate />\n");
    else
      o += u"<TimeDate>" + date + u"</TimeDate>\n";
    o += Ind(event.indent) + u"</TriggerTimer>\n";
  }
  // Closes what head opened, so it must follow the message or timer line directly. Without a
  // marker it adds nothing.
  o += event.tail;
  PutRichText(o, true, 10, d);
  o += Ind(10) + u"<ExtendedAttributes />\n";
  PutNodeGraphics(o, 10, x, y, width, height, borderColor, fillColor);
  o += Ind(8) + u"</Activity>";
  return FWriteLine();
}
