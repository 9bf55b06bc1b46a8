// The Visio import dialog as the user meets it: its title and buttons, a
// drawing of the old binary format, a model a colleague took over while the
// dialog was open, and the connectors a model cannot take, on both
// databases.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "../model/modeltestsupport.h"
#include "approvedrecords.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportvisio.h"
#include "formsystemmessage.h"
#include "interchangehost.h"
#include "kclasssysmessage.h"
#include "kclassimportbuilder.h"
#include "lostclaimsupport.h"
#include "messageseam.h"
#include "testsupport.h"
#include "vsdxexport.h"
#include "visioimporthosts.h"
#include "visiolanesgen.h"
#include "visiooutcome.h"
#include "xlsxfixtures.h"
#include "vsdximportsupport.h"
#include "zodov_functions_escape.h"

namespace {


// Three processes in a row, joined by two connectors.
vsdximport::Drawing ThreeProcesses()
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
             Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir")) +
             Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Arquivar")) + Line(4, 2, 2.1, 9, 3.4, 9) +
             Line(5, 2, 4.6, 9, 5.9, 9);
  return d;
}

// An EPC drawn with every kind of connector the model cannot take, beside
// three it takes (two of them without a text): functions and events, a note
// no rule maps, two process interfaces of one name (one object when reused)
// and an event without a text.
vsdximport::Drawing ConnectorsLeftOut()
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Function")), M(2, QStringLiteral("Event")), M(3, QStringLiteral("Note")),
               M(4, QStringLiteral("Dynamic connector")), M(5, QStringLiteral("Interface"))};
  d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
             Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir")) +
             Box(3, 2, 6.5, 9, 1.2, 0.8, QStringLiteral("Pedido recebido")) +
             Box(4, 2, 9, 9, 1.2, 0.8, QStringLiteral("Pedido conferido")) +
             Box(5, 3, 1.5, 6, 1.2, 0.8, QStringLiteral("Lembrete")) +
             Box(6, 5, 4, 6, 1.2, 0.8, QStringLiteral("Arquivo")) +
             Box(7, 5, 6.5, 6, 1.2, 0.8, QStringLiteral("Arquivo")) + Box(8, 2, 9, 6, 0.8, 0.8) +
             // written: function to function, function to event, and one with its text
             Line(10, 4, 2.1, 9, 3.4, 9) + Line(11, 4, 4.6, 9, 5.9, 9) +
             Line(12, 4, 3.7, 8.6, 3.7, 6.4, QStringLiteral("segue")) +
             // no connector type between two events, with a text and without
             Line(13, 4, 7.1, 9, 8.4, 9, QStringLiteral("sem tipo")) + Line(14, 4, 9, 8.6, 9, 6.4) +
             // no length, and both ends on one shape
             Line(15, 4, 1.5, 8.6, 1.5, 8.6, QStringLiteral("parado")) + Line(16, 4, 0.9, 9, 1.5, 9.4) +
             // an end over no shape, an end on a shape without a rule
             Line(17, 4, 4.3, 8.6, 4.3, 7.5) + Line(18, 4, 1.5, 6.4, 1.2, 8.6, QStringLiteral("nota")) +
             // the two ends on occurrences of one object
             Line(19, 4, 4.6, 6, 5.9, 6);
  return d;
}

// Two pools with their tasks and the message flows between them drawn as
// groups, glued at both ends: the first with its text on the group, the
// others on their label member; the last joins the two pools, which no
// relationship of a BPMN model joins.
vsdximport::Drawing MessageFlowsAsGroups()
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Pool / Lane")), M(2, QStringLiteral("Task"), Props({"", "", "", "", "", "", "INDEX(0,x)"})),
               M(3, QStringLiteral("Message Flow"))};
  d.shapes = Box(1, 1, 5.5, 8.5, 9, 2, QStringLiteral("Cliente")) +
             Box(2, 1, 5.5, 4.5, 9, 2, QStringLiteral("Fornecedor")) +
             Box(3, 2, 3, 8.5, 1.2, 0.8, QStringLiteral("Enviar pedido")) +
             Box(4, 2, 3, 4.5, 1.2, 0.8, QStringLiteral("Receber pedido")) +
             Box(5, 2, 7, 4.5, 1.2, 0.8, QStringLiteral("Emitir fatura")) +
             GroupLine(10, 3, 3, 8.1, 3, 4.9, QStringLiteral("pedido"), QString()) +
             GroupLine(11, 3, 7, 4.9, 3.3, 8.1, QString(), QStringLiteral("fatura")) +
             GroupLine(12, 0, 9, 5.5, 9, 7.5, QString(), QStringLiteral("aviso"));
  d.connects = Glued(10, 3, 4) + Glued(11, 5, 3) + Glued(12, 2, 1);
  return d;
}

// Three processes joined in a ring; each case puts one cell of a shape or
// connector where no page has it.
vsdximport::Drawing ProcessRing(int id, const QString &cells)
{
  using namespace vsdximport;
  const auto at = [&](int shape) { return shape == id ? cells : QString(); };
  QString shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber"), at(1)) +
                   Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir"), at(2)) +
                   Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Arquivar"), at(3));
  for (const auto &[n, line] : {std::pair{4, Line(4, 2, 2.1, 9, 3.4, 9, QStringLiteral("segue"))},
                                std::pair{5, Line(5, 2, 4.6, 9, 5.9, 9, QStringLiteral("arquiva"))},
                                std::pair{6, Line(6, 2, 6.5, 8.6, 1.5, 8.6, QStringLiteral("volta"))}})
    shapes += QString(line).replace(QStringLiteral("</Shape>"), at(n) + QStringLiteral("</Shape>"));
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
  d.shapes = shapes;
  d.connects = Glued(4, 1, 2) + Glued(5, 2, 3) + Glued(6, 3, 1);
  return d;
}

// How the three connectors along a row are drawn: glued at both ends; on a
// page without any glue; the last glued and the others not, on a page that
// glues connectors; without glue inside a group shape drawn along the row.
enum class RowLines { Glued, Unglued, LastGlued, UngluedInAGroup };

// A start event, a sub-process drawn around two tasks, and an end event:
// three connectors along the row, glued at both ends unless told. Extra
// cells of a shape come after its own, as a drawing edited by hand has them.
vsdximport::Drawing SubProcess(int id, const QString &cells, RowLines lines = RowLines::Glued)
{
  using namespace vsdximport;
  const auto at = [&](int shape) { return shape == id ? cells : QString(); };
  Drawing d;
  d.masters = {M(1, QStringLiteral("Function")), M(2, QStringLiteral("Event")),
               M(3, QStringLiteral("Dynamic connector")), M(4, QStringLiteral("Moldura"))};
  d.shapes = Box(1, 2, 1.5, 8, 1.2, 0.8, QStringLiteral("Início"), at(1)) +
             Box(2, 1, 5.5, 8, 4.5, 3, QStringLiteral("Subprocesso"), at(2)) +
             Box(3, 1, 4.5, 8, 1, 0.8, QStringLiteral("Tarefa um"), at(3)) +
             Box(4, 1, 6, 8, 1.5, 0.8, QStringLiteral("Tarefa dois"), at(4)) +
             Box(5, 2, 9.5, 8, 1.2, 0.8, QStringLiteral("Fim"), at(5));
  if (lines == RowLines::UngluedInAGroup) {
    // The group's lengths are local: its left edge lies at x 2.1, its bottom at y 7.9.
    d.shapes += QStringLiteral("<Shape ID='20' Type='Group' Master='4'><Cell N='PinX' V='5.5'/>"
                               "<Cell N='PinY' V='8'/><Cell N='Width' V='6.8'/><Cell N='Height' V='0.2'/>"
                               "<Cell N='LocPinX' V='3.4'/><Cell N='LocPinY' V='0.1'/><Shapes>") +
                Line(10, 3, 0, 0.1, 1.9, 0.1) + Line(11, 3, 2.9, 0.1, 3.15, 0.1) + Line(12, 3, 4.65, 0.1, 6.8, 0.1) +
                QStringLiteral("</Shapes></Shape>");
    return d;
  }
  d.shapes += Line(10, 3, 2.1, 8, 4, 8) + Line(11, 3, 5, 8, 5.25, 8) + Line(12, 3, 6.75, 8, 8.9, 8);
  if (lines == RowLines::Glued)
    d.connects = Glued(10, 1, 3) + Glued(11, 3, 4) + Glued(12, 4, 5);
  else if (lines == RowLines::LastGlued)
    d.connects = Glued(12, 4, 5);
  return d;
}

// A group: pin at its centre, lengths in inches, its members in its own
// lengths from its bottom left corner.
QString Group(int id, int master, double x, double y, double w, double h, const QString &members)
{
  QString s = QStringLiteral("<Shape ID='%1' Type='Group'").arg(id);
  if (master > 0)
    s += QStringLiteral(" Master='%1'").arg(master);
  return s + QStringLiteral("><Cell N='PinX' V='%1'/><Cell N='PinY' V='%2'/><Cell N='Width' V='%3'/>"
                            "<Cell N='Height' V='%4'/><Cell N='LocPinX' V='%5'/><Cell N='LocPinY' V='%6'/><Shapes>")
                 .arg(x)
                 .arg(y)
                 .arg(w)
                 .arg(h)
                 .arg(w / 2)
                 .arg(h / 2) +
         members + QStringLiteral("</Shapes></Shape>");
}

// What a group drawn without a master on the sub-process's row holds.
enum class GroupDrawing {
  // A marker (a square of 0.3 inch and a line from its centre 0.15 inch
  // down) centred on the bottom edge of a task inside the sub-process, or
  // of the start event with nothing around it; the last glued at both ends
  // to the task and the sub-process.
  MarkerOnATask,
  MarkerOnTheStart,
  MarkerGluedToTheTaskAndTheShapeAround,
  // The start event's marker with a lane drawn behind the whole row.
  MarkerOnTheStartInALane,
  // A task drawn in a group inside the sub-process, below the first task,
  // with a line from the first task's bottom edge to its top edge.
  ATaskWithALineToIt,
};

// The sub-process of SubProcess, glued, with a group drawing of its own.
vsdximport::Drawing SubProcessWith(GroupDrawing g)
{
  using namespace vsdximport;
  Drawing d = SubProcess(0, {});
  const auto marker = [](double x, double y) {
    return Group(30, 0, x, y, 0.3, 0.3, Box(31, 0, 0.15, 0.15, 0.3, 0.3) + Line(32, 0, 0.15, 0.15, 0.15, 0));
  };
  switch (g) {
    case GroupDrawing::MarkerOnATask: d.shapes += marker(6, 7.6); break;
    case GroupDrawing::MarkerOnTheStart: d.shapes += marker(1.5, 7.6); break;
    case GroupDrawing::MarkerGluedToTheTaskAndTheShapeAround:
      d.shapes += marker(6, 7.6);
      d.connects += Glued(32, 4, 2);
      break;
    case GroupDrawing::MarkerOnTheStartInALane:
      d.masters << M(5, QStringLiteral("Swimlane"));
      d.shapes = Box(40, 5, 5.5, 8, 10.5, 4, QStringLiteral("Faixa")) + d.shapes + marker(1.5, 7.6);
      break;
    case GroupDrawing::ATaskWithALineToIt:
      // The group lies at x 4.5 to 6.5, y 6.7 to 7.3; its task's top edge at y 7.2.
      d.shapes += Group(30, 0, 5.5, 7, 2, 0.6,
                        Box(31, 0, 1.5, 0.3, 0.8, 0.4, QStringLiteral("Tarefa três")) + Line(32, 0, 0, 0.9, 1.5, 0.5));
      break;
  }
  return d;
}

// Which ends of the connector in a frame are glued.
enum class FrameGlue { BothEnds, BeginOnly, None };

// Two functions and, between them, a frame drawn as a group holding the
// connector that joins them (glued as told; its end on the second function
// unless it stops short of it inside the frame) and two lines of the
// frame's own drawing: one glued to nothing, one glued only within the
// frame. Without the frame the connector stands on the page, glued.
vsdximport::Drawing FramedConnector(bool framed, FrameGlue glue, bool endShort = false,
                                    const QString &frameKind = QStringLiteral("Moldura"),
                                    const QString &lineMore = {}, const QString &frameMore = {})
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Function")), M(2, QStringLiteral("Dynamic connector")), M(3, frameKind)};
  d.shapes = Box(1, 1, 3.5, 5, 1, 0.8, QStringLiteral("Aprovar")) + Box(2, 1, 7.5, 5, 1, 0.8, QStringLiteral("Pagar"));
  if (framed) {
    // The group's lengths are local: its left edge lies at x 4, its bottom at y 4.4.
    d.shapes += QStringLiteral("<Shape ID='3' Type='Group' Master='3'><Cell N='PinX' V='5.5'/><Cell N='PinY' V='5'/>"
                               "<Cell N='Width' V='3'/><Cell N='Height' V='1.2'/><Cell N='LocPinX' V='1.5'/>"
                               "<Cell N='LocPinY' V='0.6'/>") +
                frameMore + QStringLiteral("<Text>Pagamento</Text><Shapes>") +
                QString(Line(32, 2, 0, 0.6, endShort ? 2.5 : 3, 0.6))
                    .replace(QStringLiteral("</Shape>"), lineMore + QStringLiteral("</Shape>")) +
                Line(33, 0, 0.2, 0.1, 2.8, 0.1) +
                Box(31, 0, 0.5, 1, 0.6, 0.3) +
                Line(34, 0, 0.5, 0.85, 1.5, 0.6) + QStringLiteral("</Shapes></Shape>");
  } else {
    d.shapes += Line(32, 2, 4, 5, 7, 5);
  }
  if (glue == FrameGlue::BothEnds)
    d.connects = Glued(32, 1, 2);
  else if (glue == FrameGlue::BeginOnly)
    d.connects = QStringLiteral("<Connect FromSheet='32' FromCell='BeginX' ToSheet='1' ToCell='PinX'/>");
  if (framed)
    d.connects += Glued(34, 31, 3);
  return d;
}

// Three processes, the first two joined by a connector drawn as a group
// whose label lies `depth` groups down its members.
vsdximport::Drawing LabelDeepInAGroupLine(int depth)
{
  using namespace vsdximport;
  QString label = Box(99, 0, 0.65, 0.2, 1, 0.3, QStringLiteral("segue"));
  for (int level = depth; level > 1; --level)
    label = QStringLiteral("<Shape ID='%1' Type='Group'><Cell N='PinX' V='0.65'/><Cell N='PinY' V='0.2'/>"
                           "<Cell N='Width' V='1.3'/><Cell N='Height' V='0.4'/><Shapes>")
                .arg(90 + level) +
            label + QStringLiteral("</Shapes></Shape>");
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
             Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir")) +
             Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Arquivar")) +
             QStringLiteral("<Shape ID='4' Type='Group' Master='2'><Cell N='PinX' V='2.75'/><Cell N='PinY' V='9'/>"
                            "<Cell N='Width' V='1.3'/><Cell N='Height' V='0'/><Cell N='BeginX' V='2.1'/>"
                            "<Cell N='BeginY' V='9'/><Cell N='EndX' V='3.4'/><Cell N='EndY' V='9'/><Shapes>") +
             Line(41, 0, 0, 0, 1.3, 0) + label + QStringLiteral("</Shapes></Shape>") + Line(5, 2, 4.6, 9, 5.9, 9);
  d.connects = Glued(4, 1, 2) + Glued(5, 2, 3);
  return d;
}

// How a line of a group is tied to the shapes at its ends: not at all, by
// the page's connects, or by its own end formulas alone.
enum class LineGlue { None, Connects, Formulas };

// The glue of a line's two ends to shapes from and to, as told.
QString GlueOf(LineGlue glue, int line, int from, int to)
{
  return glue == LineGlue::Connects ? vsdximport::Glued(line, from, to) : QString();
}

// A line whose end formulas glue it to the shapes from and to (0: that end
// is not glued), as Visio writes them.
QString FormulaGlued(const QString &line, int from, int to)
{
  QString s = line;
  for (const auto &[x, y, shape] : {std::tuple{"BeginX", "BeginY", from}, std::tuple{"EndX", "EndY", to}}) {
    if (shape <= 0)
      continue;
    const QString pnt = QStringLiteral("PAR(PNT(Sheet.%1!Connections.X1,Sheet.%1!Connections.Y1))").arg(shape);
    for (const char *cell : {x, y})
      s.replace(QRegularExpression(QStringLiteral("<Cell N='%1' V='([^']*)'/>").arg(QLatin1String(cell))),
                QStringLiteral("<Cell N='%1' V='\\1' F='%2'/>").arg(QLatin1String(cell), pnt));
  }
  return s;
}

// A line of SubProcess's row, glued as told to the shapes at its ends.
QString RowLine(int id, double bx, double ex, LineGlue glue, int from, int to)
{
  const QString line = vsdximport::Line(id, 3, bx, 8, ex, 8);
  return glue == LineGlue::Formulas ? FormulaGlued(line, from, to) : line;
}

// SubProcess's row, glued, with SubProcessWith's marker centred on the
// bottom edge of the start event (shape 1) or the second task (shape 4),
// its line glued as told to shapes from and to; a lane (shape 40) drawn
// behind the whole row when told; the line alone on the page, no marker,
// when not grouped.
vsdximport::Drawing GluedMarker(int on, LineGlue glue, int from, int to, bool lane, bool grouped = true)
{
  using namespace vsdximport;
  Drawing d = SubProcess(0, {});
  const double x = on == 1 ? 1.5 : 6;
  QString line = Line(32, 0, x, 7.6, x, 7.45);
  if (glue == LineGlue::Formulas)
    line = FormulaGlued(line, from, to);
  d.shapes += grouped ? Grouped(30, 0, FrameOver(x - 0.15, 7.45, x + 0.15, 7.75, false),
                                {Box(31, 0, x, 7.6, 0.3, 0.3), line})
                      : line;
  d.connects += GlueOf(glue, 32, from, to);
  if (lane) {
    d.masters << M(5, QStringLiteral("Swimlane"));
    d.shapes = Box(40, 5, 5.5, 8, 10.5, 4, QStringLiteral("Faixa")) + d.shapes;
  }
  return d;
}

// Three processes in a row; the second grouped with a line of its own from
// the first process's right edge (glued there) to a point above the row,
// where no shape lies; or the same without the group.
vsdximport::Drawing LooseLine(bool grouped)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
  const QString second = Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir"));
  const QString line = Line(5, 2, 2.1, 9, 3, 10, QStringLiteral("solta"));
  d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
             (grouped ? Grouped(20, 0, FrameOver(2.1, 8.6, 4.6, 10, false), {second, line}) : second + line) +
             Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Arquivar"));
  d.connects = QStringLiteral("<Connect FromSheet='5' FromCell='BeginX' ToSheet='1' ToCell='PinX'/>");
  return d;
}

// Start, three tasks and end along a row, each task grouped (unless told)
// with the connector that leaves it, named for the group, glued as told to
// the task and the next shape (a task of the next group, or the end).
vsdximport::Drawing ThreeTasksGrouped(bool grouped, LineGlue glue)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Function")), M(2, QStringLiteral("Event")),
               M(3, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 2, 1, 8, 1, 0.8, QStringLiteral("Início")) + Line(10, 3, 1.5, 8, 2.5, 8);
  d.connects = Glued(10, 1, 2);
  for (int k = 0; k < 3; ++k) {
    const double x = 3 + 2 * k;
    const int task = 2 + k, next = k < 2 ? 3 + k : 5, line = 11 + k;
    const QString etapa = QStringLiteral("Etapa %1").arg(k + 1);
    QString c = Line(line, 3, x + 0.5, 8, x + 1.5, 8, etapa);
    if (glue == LineGlue::Formulas)
      c = FormulaGlued(c, task, next);
    d.connects += GlueOf(glue, line, task, next);
    const QString box = Box(task, 1, x, 8, 1, 0.8, QStringLiteral("Tarefa %1").arg(k + 1));
    d.shapes += grouped ? Grouped(20 + k, 0, FrameOver(x - 0.5, 7.6, x + 1.5, 8.4, false), {box, c},
                                  QStringLiteral("<Text>%1</Text>").arg(etapa))
                        : box + c;
  }
  d.shapes += Box(5, 2, 9, 8, 1, 0.8, QStringLiteral("Fim"));
  return d;
}

// What lies around the group of OwnTaskGrouped.
enum class AroundTheGroup { Nothing, ABoxAroundTheTask };

// SubProcess's row with the first task grouped with the line that comes to
// it from the start, glued as told; a box drawn in front of the group
// around the task when told.
vsdximport::Drawing OwnTaskGrouped(LineGlue glue, AroundTheGroup around = AroundTheGroup::Nothing)
{
  using namespace vsdximport;
  Drawing d = SubProcess(0, {}, RowLines::Unglued);
  const QString task = Box(3, 1, 4.5, 8, 1, 0.8, QStringLiteral("Tarefa um"));
  const QString line = RowLine(10, 2.1, 4, glue, 1, 3);
  d.shapes.replace(task, Grouped(20, 0, FrameOver(2.1, 7.6, 5, 8.4, false), {task, line}));
  d.shapes.replace(vsdximport::Line(10, 3, 2.1, 8, 4, 8), QString());
  if (around == AroundTheGroup::ABoxAroundTheTask)
    d.shapes += Box(30, 4, 4.5, 8, 1.4, 1.2, QStringLiteral("Grupo"));
  d.connects = GlueOf(glue, 10, 1, 3) + Glued(11, 3, 4) + Glued(12, 4, 5);
  if (glue == LineGlue::None)
    d.connects.clear();
  return d;
}

// How SubProcess's three connectors are grouped: the group's frame over the
// row, turned and mirrored as told, its local pin at its corner or centre;
// inside a second group when nested.
struct RowGroup {
  const char *what;
  bool corner;
  double angle;
  bool flipX, flipY;
  bool nested = false;
  QString groupCells = {};  // cells of the group after its own
};

vsdximport::Drawing RowInAGroup(const RowGroup &g, LineGlue glue)
{
  using namespace vsdximport;
  Drawing d = SubProcess(0, {}, RowLines::Unglued);
  const QStringList lines{RowLine(10, 2.1, 4, glue, 1, 3), RowLine(11, 5, 5.25, glue, 3, 4),
                          RowLine(12, 6.75, 8.9, glue, 4, 5)};
  for (const QString &l : {vsdximport::Line(10, 3, 2.1, 8, 4, 8), vsdximport::Line(11, 3, 5, 8, 5.25, 8),
                           vsdximport::Line(12, 3, 6.75, 8, 8.9, 8)})
    d.shapes.replace(l, QString());
  QString group;
  if (g.nested) {
    // Two lines in an inner group mirrored the other way, the third beside it.
    const QString inner = Grouped(21, 0, FrameOver(2.1, 7.9, 5.25, 8.1, !g.corner, 0, !g.flipX, g.flipY),
                                  {lines[0], lines[1]});
    group = Grouped(20, 4, FrameOver(2.1, 7.9, 8.9, 8.1, g.corner, g.angle, g.flipX, g.flipY), {inner, lines[2]},
                    g.groupCells);
  } else {
    group = Grouped(20, 4, FrameOver(2.1, 7.9, 8.9, 8.1, g.corner, g.angle, g.flipX, g.flipY), lines, g.groupCells);
  }
  d.shapes += group;
  d.connects = glue == LineGlue::Connects ? Glued(10, 1, 3) + Glued(11, 3, 4) + Glued(12, 4, 5) : QString();
  return d;
}

class VisioImportDialog : public vsdximport::ImportDialogTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("visiodialog"); }
  void SetUp() override
  {
    ImportDialogTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    drawing = vsdximport::Save(QDir(dir.path()), QStringLiteral("processos.vsdx"), ThreeProcesses());
    dlg->ChooseFile = [this](const QString &) { return chosen.isEmpty() ? drawing : chosen; };
  }
  TfrmModel *Open(unsigned char type = 233)
  {
    model = AddModel(QStringLiteral("Visio"), type);
    EXPECT_TRUE(opener->OpenModel(model, false));
    return opener->CurrentModelWindow();
  }
  int ModelRows()
  {
    return SqlCountRows(repo->query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}}) +
           SqlCountRows(repo->query, QStringLiteral("dbConnectorOcc"), {QStringLiteral("ModelID = ?"), {model}});
  }

  // Every import of a case against its approved outcome, named by its
  // place in the case and its rules.
  void RecordImport(const TfrmModel &w, const QList<std::pair<const char *, int>> &rules, bool sizeOption)
  {
    QStringList mapped;
    for (const auto &[kind, type] : rules)
      mapped << QStringLiteral("%1=%2").arg(QLatin1String(kind)).arg(type);
    record.Add(QStringLiteral("import %1 (%2%3)")
                   .arg(record.Forms() + 1)
                   .arg(mapped.join(QStringLiteral(", ")), sizeOption ? QString() : QStringLiteral("; sem tamanhos")),
               vsdximport::VisioImportOutcome(w));
  }
  void TearDown() override
  {
    if (!IsSkipped())
      record.Check();
    ImportDialogTest::TearDown();
  }

  QTemporaryDir dir;
  QString drawing, model;
  zorvtest::ApprovedRecord record{QStringLiteral("visio/records/visio-dialog.txt")};
  // The boxes shown since the log was last cleared.
  static QStringList Messages()
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      out << r.text;
    return out;
  }
  // The model's objects by name and its relationships, each as origin ->
  // destiny: name.
  static QStringList ObjectNames(const TfrmModel &w)
  {
    QStringList out;
    for (const comTObj *o : w.Objects())
      out << o->cName;
    out.sort();
    return out;
  }
  static QStringList Relationships(const TfrmModel &w)
  {
    QStringList out;
    for (const comTCxn *c : w.Connectors())
      out << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName + QStringLiteral(": ") + c->cName;
    out.sort();
    return out;
  }
  // The relationships by their two objects alone.
  static QStringList Joins(const TfrmModel &w)
  {
    QStringList out;
    for (const comTCxn *c : w.Connectors())
      out << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName;
    out.sort();
    return out;
  }
  // The model's connector rows as stored, each by the names of the objects
  // it joins, origin -> destiny.
  QStringList StoredJoins()
  {
    QStringList out;
    kAdoQuery q(&repo->connection);
    EXPECT_TRUE(SqlOpenQuery(
        q,
        QStringLiteral("SELECT oa.Name, ob.Name FROM dbConnectorOcc c "
                       "JOIN dbObjectOcc a ON a.ObjectOccID = c.ObjectOccIDOrigin "
                       "JOIN dbObject oa ON oa.ObjectID = a.ObjectID "
                       "JOIN dbObjectOcc b ON b.ObjectOccID = c.ObjectOccIDDestiny "
                       "JOIN dbObject ob ON ob.ObjectID = b.ObjectID WHERE c.ModelID = ?"),
        {model}));
    for (; !q.Eof(); q.Next())
      out << q.Field(0).toString() + QStringLiteral(" -> ") + q.Field(1).toString();
    out.sort();
    return out;
  }
  static std::string Lines(const QStringList &lines) { return lines.join(u'\n').toStdString(); }
  // Each object by name with its rectangle in the model.
  static QStringList Places(const TfrmModel &w)
  {
    QStringList out;
    for (const comTObj *o : w.Objects())
      out << QStringLiteral("%1: %2,%3 %4x%5").arg(o->cName).arg(o->Left).arg(o->Top).arg(o->Width).arg(o->Height);
    out.sort();
    return out;
  }
  // Reads the drawing into a new model, maps each kind to its type with the
  // size option as given, and imports; the window that came back.
  TfrmModel *Import(const vsdximport::Drawing &d, const QList<std::pair<const char *, int>> &rules,
                    bool sizeOption = true)
  {
    TfrmModel *w = Open();
    if (!w)
      return nullptr;
    chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("caso.vsdx"), d);
    if (!dlg->ReadDiagram(true)) {
      ADD_FAILURE() << Messages().join(QStringLiteral(" | ")).toStdString();
      return nullptr;
    }
    dlg->actRuleDeleteAllExecute();
    for (const auto &[kind, type] : rules) {
      const int a = dlg->FindVisioItem(QLatin1String(kind)), b = dlg->FindObjectType(type, type);
      if (a < 0 || b < 0 || !dlg->CreateRule(a, b, true)) {
        ADD_FAILURE() << "no rule for " << kind;
        return nullptr;
      }
    }
    dlg->ckbRuleSize->setChecked(sizeOption);
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    RecordImport(*w, rules, sizeOption);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Every drawing of these cases is read whole: the account at the end
    // finds nothing the rules lost.
    EXPECT_EQ(Lines(dlg->Account.Findings), "");
    EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
    dlg->ckbRuleSize->setChecked(true);
    return w;
  }

  // The model holds "Receber" and expected, the line "segue" joining them,
  // shown and stored.
  void ExpectReceberJoins(TfrmModel &w, const QString &expected)
  {
    QStringList names{expected, QStringLiteral("Receber")};
    names.sort();
    EXPECT_EQ(Lines(ObjectNames(w)), Lines(names));
    EXPECT_EQ(Lines(Relationships(w)), Lines({QStringLiteral("Receber -> %1: segue").arg(expected)}));
    EXPECT_EQ(Lines(StoredJoins()), Lines({QStringLiteral("Receber -> %1").arg(expected)}));
  }

  // The connector "sobre" over a rectangle: joining "Antes" to "Depois",
  // shown and stored without a word, or named as one ending on no shape.
  void ExpectSobreJoinsOrIsNamed(TfrmModel &w, bool joins)
  {
    if (joins) {
      EXPECT_EQ(Lines(Relationships(w)), "Antes -> Depois: sobre");
      EXPECT_EQ(Lines(StoredJoins()), "Antes -> Depois");
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    } else {
      EXPECT_TRUE(w.Connectors().empty());
      EXPECT_EQ(Lines(EndBoxLines()), Lines({"Importação completada parcialmente: 1 conector não importado:",
                                             "\"sobre\": uma ponta fora de qualquer figura"}));
    }
  }

  // The lines of the one box that ended the import, after its title.
  static QStringList EndBoxLines()
  {
    if (zorvtest::MessageLog().size() != 1)
      return {QStringLiteral("boxes: ") + Messages().join(QStringLiteral(" | "))};
    QStringList lines = zorvtest::MessageLog().constFirst().text.split(QStringLiteral("\r\n"));
    if (lines.size() < 3 || lines[0].trimmed() != QLatin1String("IMPORTAR MODELO DO MS-VISIO"))
      return lines;
    for (QString &l : lines)
      l = l.trimmed();
    return lines.mid(2);
  }
};

TEST_P(VisioImportDialog, TitleAndButtonsAreTheActionsCaptionAndTwoOfReadAndImport)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  dlg->show();
  // The title is the ribbon button's caption, its two lines as one.
  EXPECT_EQ(dlg->windowTitle(), StrLetterSpaceTitle(QStringLiteral("Modelo Visio"), true));
  EXPECT_TRUE(dlg->windowTitle().contains(QStringLiteral("M O D E L O"))) << dlg->windowTitle().toStdString();
  EXPECT_TRUE(dlg->windowTitle().endsWith(QStringLiteral("V I S I O"))) << dlg->windowTitle().toStdString();
  // Read and import each have a second button on the same action.
  for (const auto &[name, action] : {std::pair{"btnRead", dlg->actRead}, std::pair{"btnRead2", dlg->actRead},
                                     std::pair{"btnExecute", dlg->actExecute},
                                     std::pair{"btnExecute2", dlg->actExecute}}) {
    const auto *b = dlg->findChild<QToolButton *>(QLatin1String(name));
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->defaultAction(), action) << name;
    EXPECT_TRUE(b->isVisible()) << name;
  }
  EXPECT_EQ(dlg->btnRead2->text().trimmed(), QStringLiteral("Ler diagrama Visio"));
  EXPECT_EQ(dlg->btnExecute2->text().trimmed(), QStringLiteral("Importar para ZORV"));
  // Help and Close keep the captions they were given, with Portuguese hints.
  EXPECT_EQ(dlg->actHelp->text(), QStringLiteral("Help"));
  EXPECT_EQ(dlg->actHelp->toolTip(), QStringLiteral("Ajuda"));
  EXPECT_EQ(dlg->actClose->text(), QStringLiteral("Close"));
  EXPECT_EQ(dlg->actClose->toolTip(), QStringLiteral("Fechar"));
  ASSERT_EQ(dlg->lisObjVisio->count(), 1);
  EXPECT_FALSE(dlg->btnExecute2->isEnabled());
  ASSERT_TRUE(dlg->CreateRule(0, 0, true));
  dlg->actActionsEvaluateExecute();
  EXPECT_TRUE(dlg->btnExecute2->isEnabled());
  // The pools offered beside their lanes are named as pools.
  EXPECT_EQ(dlg->lisObjZorv->findItems(QStringLiteral("Pool horizontal"), Qt::MatchExactly).size(), 1);
  EXPECT_EQ(dlg->lisObjZorv->findItems(QStringLiteral("Pool vertical"), Qt::MatchExactly).size(), 1);
  EXPECT_TRUE(dlg->lisObjZorv->findItems(QStringLiteral("Objeto"), Qt::MatchExactly).isEmpty());
  zorvtest::SaveScreenshot(*dlg, QStringLiteral("visio_import_dialog_buttons"));
  // The second import button imports.
  dlg->btnExecute2->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(w->Objects().size(), 3u);
  EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
}

TEST_P(VisioImportDialog, ABinaryDrawingIsRefusedWithTheWayToSaveItAsVsdx)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // A compound file (the .vsd format), by its name and by its bytes alone.
  QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  compound += QByteArray(504, '\0');
  for (const QString &name : {QStringLiteral("antigo.vsd"), QStringLiteral("renomeado.vsdx")}) {
    SCOPED_TRACE(name.toStdString());
    chosen = dir.filePath(name);
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compound);
    f.close();
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(dlg->ReadDiagram(true));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("(.vsd)"))) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("salve-o como .vsdx"))) << Messages()[0].toStdString();
    EXPECT_EQ(dlg->lisObjVisio->count(), 0);
    EXPECT_FALSE(dlg->actExecute->isEnabled());
  }
  // A package that is only named .vsd is read as the drawing it is.
  chosen = dir.filePath(QStringLiteral("pacote.vsd"));
  ASSERT_TRUE(QFile::copy(drawing, chosen));
  zorvtest::MessageLog().clear();
  EXPECT_TRUE(dlg->ReadDiagram(true));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(dlg->lisObjVisio->count(), 1);
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_EQ(ModelRows(), 0);
}

TEST_P(VisioImportDialog, AModelAColleagueTookOverClosesTheDialogAfterTheWindowsOneBox)
{
  lostclaim::StartTheClock();
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->Editable);
  dlg->show();
  ASSERT_TRUE(dlg->CreateRule(0, 0, true));
  dlg->actActionsEvaluateExecute();
  ASSERT_TRUE(dlg->actExecute->isEnabled());
  QString error;
  ASSERT_TRUE(lostclaim::ColleagueTakesTheModel(repo->Path, Sqlite(), model, error)) << error.toStdString();
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("passou a ser editado por bruno"))) << Messages()[0].toStdString();
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(w->Editable);
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_EQ(ModelRows(), 0);
  // Shown again over the read-only window, the import says so once and closes.
  dlg->show();
  ASSERT_TRUE(dlg->CreateRule(0, 0, true));
  dlg->actActionsEvaluateExecute();
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("somente para leitura"))) << Messages()[0].toStdString();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(ModelRows(), 0);
}

TEST_P(VisioImportDialog, ConnectorsTheModelCannotTakeAreNamedInTheEndBoxAndAWholeImportEndsAsBefore)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  const QString event = host.methodology.GetObjectTypeName(13, true);
  ASSERT_EQ(host.methodology.GetDefaultConnectorType(233, 13, 13), 0);
  chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("sobras.vsdx"), ConnectorsLeftOut());
  dlg->show();
  ASSERT_EQ(dlg->Builder.Connectors.size(), 10u);
  // The user's rules: functions, events and interfaces; the note is left out.
  for (const auto &[kind, type] : {std::pair{"Function", 11}, std::pair{"Event", 13}, std::pair{"Interface", 14}}) {
    const int a = dlg->FindVisioItem(QLatin1String(kind)), b = dlg->FindObjectType(type, type);
    ASSERT_GE(a, 0) << kind;
    ASSERT_GE(b, 0) << kind;
    ASSERT_TRUE(dlg->CreateRule(a, b, true));
  }
  dlg->actActionsEvaluateExecute();
  ASSERT_TRUE(dlg->ckbRuleOccurrence->isChecked());
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  // The connectors written, by their two objects.
  QStringList written;
  for (const comTCxn *c : w->Connectors())
    written << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName;
  written.sort();
  EXPECT_EQ(written, (QStringList{"Conferir -> Arquivo", "Conferir -> Pedido recebido", "Receber -> Conferir"}));
  EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
  // One warning at the end, naming exactly the others, in the drawing's order.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
  const MsgRequest &end = zorvtest::MessageLog().constFirst();
  EXPECT_EQ(end.kind, MsgKind::Warning);
  const QStringList lines = end.text.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 4) << end.text.toStdString();
  EXPECT_EQ(lines[0].trimmed(), QStringLiteral("IMPORTAR MODELO DO MS-VISIO"));
  const QString head = QStringLiteral("Importação completada parcialmente: 7 conectores não importados:");
  EXPECT_EQ(lines[2].trimmed(), head);
  const QString noType = QStringLiteral("sem tipo de conector para ") + event + QStringLiteral(" e ") + event;
  const QStringList named{
      QStringLiteral("\"sem tipo\": ") + noType,
      QStringLiteral("de \"Pedido conferido\" a figura Event sem texto: ") + noType,
      QStringLiteral("\"parado\": sem comprimento"),
      QStringLiteral("de \"Receber\" a \"Receber\": as duas pontas na mesma figura"),
      QStringLiteral("de \"Conferir\" a nenhuma figura: uma ponta fora de qualquer figura"),
      QStringLiteral("\"nota\": uma ponta numa figura não importada"),
      QStringLiteral("de \"Arquivo\" a \"Arquivo\": as duas pontas no mesmo objeto"),
  };
  EXPECT_EQ(lines.mid(3).join(u'\n').toStdString(), named.join(u'\n').toStdString());
  // The box shows every line of it: none falls beyond its last line.
  kClassSysMessage layout;
  ASSERT_TRUE(layout.ShowText(end.text, 1));
  EXPECT_EQ(layout.Title, QStringLiteral("IMPORTAR MODELO DO MS-VISIO"));
  EXPECT_EQ(QString(layout.Body).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified(),
            QString(head + u' ' + named.join(u' ')).simplified());
  // The box as the user reads it.
  TfrmSystemMessage box;
  box.SetMessage(end.text, 1);
  zorvtest::ShowForTest(box);
  zorvtest::SaveScreenshot(box, QStringLiteral("visio_import_connectors_left_out_") +
                                    QLatin1String(Sqlite() ? "sqlite" : "mariadb"));
  box.hide();

  // A drawing whose every connector is written ends as before: no box.
  TfrmModel *whole = Open();
  ASSERT_TRUE(whole);
  chosen.clear();
  dlg->show();
  ASSERT_TRUE(dlg->ReadDiagram(true));
  ASSERT_TRUE(dlg->CreateRule(dlg->FindVisioItem(QStringLiteral("Process")), dlg->FindObjectType(11, 11), true));
  dlg->actActionsEvaluateExecute();
  ASSERT_TRUE(dlg->actExecute->isEnabled());
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(whole->Objects().size(), 3u);
  EXPECT_EQ(whole->Connectors().size(), 2u);
  EXPECT_EQ(ModelRows(), 5);
}

TEST_P(VisioImportDialog, AConnectorDrawnAsAGroupBecomesARelationshipWithTheTextOfTheGroupOrItsMember)
{
  TfrmModel *w = Open(150);
  ASSERT_TRUE(w);
  const QString pool = host.methodology.GetObjectTypeName(20, true);
  ASSERT_EQ(host.methodology.GetDefaultConnectorType(150, 20, 20), 0);
  chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("mensagens.vsdx"), MessageFlowsAsGroups());
  dlg->show();
  // The groups are connectors of their master's kind, not shapes.
  QStringList kinds, connectorKinds;
  for (int i = 0; i < dlg->lisObjVisio->count(); ++i)
    kinds << dlg->lisObjVisio->item(i)->text();
  for (int i = 0; i < dlg->lisCxnVisio->count(); ++i)
    connectorKinds << dlg->lisCxnVisio->item(i)->text();
  EXPECT_EQ(Lines(kinds), Lines({"Pool / Lane", "Task None"}));
  EXPECT_EQ(Lines(connectorKinds), Lines({"Dynamic Connector", "Message Flow"}));
  dlg->actRuleSuggestExecute();
  ASSERT_EQ(dlg->lisObjRule->count(), 2);
  ASSERT_TRUE(dlg->actExecute->isEnabled());
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(Lines(ObjectNames(*w)),
            Lines({"Cliente", "Emitir fatura", "Enviar pedido", "Fornecedor", "Receber pedido"}));
  EXPECT_EQ(Lines(Relationships(*w)),
            Lines({"Emitir fatura -> Enviar pedido: fatura", "Enviar pedido -> Receber pedido: pedido"}));
  EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
  // The one between the pools is named as every connector the model cannot take.
  EXPECT_EQ(Lines(EndBoxLines()),
            Lines({QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                   QStringLiteral("\"aviso\": sem tipo de conector para ") + pool + QStringLiteral(" e ") + pool}));
}

// A place or size no page has (far beyond the model's area, not a number,
// written as no number reads, or beyond any number) keeps the shape out of
// the model and off every connector, and the box at the end names it with
// the connectors that reached for it.
TEST_P(VisioImportDialog, AShapeOrConnectorWhereTheModelHasNoPlaceIsNamedAndJoinsNothing)
{
  const QString far = QStringLiteral("\"Arquivar\": posição fora da área do modelo");
  const QString invalid = QStringLiteral("\"Arquivar\": posição ou tamanho inválido no desenho");
  // The connectors are glued to the shape left out.
  const QString reachesIn = QStringLiteral("uma ponta numa figura não importada");
  const auto shapeLeftOut = [](const QString &shape, const QString &connectorsWhy) {
    return QStringList{QStringLiteral("Importação completada parcialmente: 1 figura não importada:"), shape,
                       QStringLiteral("2 conectores não importados:"), QStringLiteral("\"arquiva\": ") + connectorsWhy,
                       QStringLiteral("\"volta\": ") + connectorsWhy};
  };
  const QStringList withoutTheThird{"Receber -> Conferir: segue"};
  const QStringList ring{"Arquivar -> Receber: volta", "Conferir -> Arquivar: arquiva", "Receber -> Conferir: segue"};
  const QString member = QStringLiteral("<Shapes>") +
                         vsdximport::Box(31, 0, 0.6, 0.4, 1.2, 0.8, {}, QStringLiteral("<Cell N='Width' V='INF'/>")) +
                         QStringLiteral("</Shapes>");
  struct Case {
    const char *what;
    int id;
    QString cells;
    bool sizeOption;
    QStringList relationships, box;
  } cases[] = {
      {"pin x of 1.1e15 inches", 3, QStringLiteral("<Cell N='PinX' V='1.1E15'/>"), true, withoutTheThird,
       shapeLeftOut(far, reachesIn)},
      {"pin y of -1.1e15 inches", 3, QStringLiteral("<Cell N='PinY' V='-1.1e15'/>"), true, withoutTheThird,
       shapeLeftOut(far, reachesIn)},
      {"pin x beyond the model's area", 3, QStringLiteral("<Cell N='PinX' V='300'/>"), true, withoutTheThird,
       shapeLeftOut(far, reachesIn)},
      {"pin x left of the page", 3, QStringLiteral("<Cell N='PinX' V='-3'/>"), true, withoutTheThird,
       shapeLeftOut(far, reachesIn)},
      {"width not a number", 3, QStringLiteral("<Cell N='Width' V='NaN'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"height infinite", 3, QStringLiteral("<Cell N='Height' V='-INF'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"local pin beyond any number", 3, QStringLiteral("<Cell N='LocPinX' V='1e400'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"angle not a number", 3, QStringLiteral("<Cell N='Angle' V='nan'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"a member of infinite width", 3, member, true, withoutTheThird, shapeLeftOut(invalid, reachesIn)},
      {"pin x written Infinity", 3, QStringLiteral("<Cell N='PinX' V='Infinity'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"pin y of letters", 3, QStringLiteral("<Cell N='PinY' V='abc'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"width empty", 3, QStringLiteral("<Cell N='Width' V=''/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"height with a decimal comma", 3, QStringLiteral("<Cell N='Height' V='1,5'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"local pin x of two points", 3, QStringLiteral("<Cell N='LocPinX' V='5.0.1'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"angle of letters", 3, QStringLiteral("<Cell N='Angle' V='abc'/>"), true, withoutTheThird,
       shapeLeftOut(invalid, reachesIn)},
      {"a member of a width of letters", 3, QString(member).replace(QStringLiteral("INF"), QStringLiteral("abc")), true,
       withoutTheThird, shapeLeftOut(invalid, reachesIn)},
      {"wider than the model's area, sizes from the drawing", 3, QStringLiteral("<Cell N='Width' V='250'/>"), false,
       withoutTheThird,
       shapeLeftOut(QStringLiteral("\"Arquivar\": tamanho maior que a área do modelo"), reachesIn)},
      {"connector begin x not a number", 4, QStringLiteral("<Cell N='BeginX' V='NaN'/>"), true,
       {"Arquivar -> Receber: volta", "Conferir -> Arquivar: arquiva"},
       {QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
        QStringLiteral("\"segue\": uma ponta em posição inválida no desenho")}},
      {"connector end y of -1e300 inches", 5, QStringLiteral("<Cell N='EndY' V='-1e300'/>"), true,
       {"Arquivar -> Receber: volta", "Receber -> Conferir: segue"},
       {QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
        QStringLiteral("\"arquiva\": uma ponta fora da área do modelo")}},
      {"connector begin y of letters", 4, QStringLiteral("<Cell N='BeginY' V='abc'/>"), true,
       {"Arquivar -> Receber: volta", "Conferir -> Arquivar: arquiva"},
       {QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
        QStringLiteral("\"segue\": uma ponta em posição inválida no desenho")}},
      {"connector end x empty", 5, QStringLiteral("<Cell N='EndX' V=''/>"), true,
       {"Arquivar -> Receber: volta", "Receber -> Conferir: segue"},
       {QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
        QStringLiteral("\"arquiva\": uma ponta em posição inválida no desenho")}},
      {"nothing out of place", 0, QString(), true, ring, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TfrmModel *w = Open();
    ASSERT_TRUE(w);
    chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("anel.vsdx"), ProcessRing(c.id, c.cells));
    ASSERT_TRUE(dlg->ReadDiagram(true)) << Messages().join(QStringLiteral(" | ")).toStdString();
    // The rule of the first import comes back by itself.
    if (dlg->lisObjRule->count() == 0) {
      ASSERT_TRUE(dlg->CreateRule(dlg->FindVisioItem(QStringLiteral("Process")), dlg->FindObjectType(11, 11), true));
    }
    ASSERT_EQ(dlg->lisObjRule->count(), 1);
    dlg->ckbRuleSize->setChecked(c.sizeOption);
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const bool third = c.id != 3;
    EXPECT_EQ(Lines(ObjectNames(*w)),
              Lines(third ? QStringList{"Arquivar", "Conferir", "Receber"} : QStringList{"Conferir", "Receber"}));
    // No object stands on another's place.
    for (const comTObj *a : w->Objects())
      for (const comTObj *b : w->Objects())
        if (a != b) {
          EXPECT_FALSE(QRect(a->Left, a->Top, a->Width, a->Height).intersects(QRect(b->Left, b->Top, b->Width, b->Height)))
              << a->cName.toStdString() << " on " << b->cName.toStdString();
        }
    EXPECT_EQ(Lines(Relationships(*w)), Lines(c.relationships));
    EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
    if (c.box.isEmpty()) {
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    } else {
      EXPECT_EQ(Lines(EndBoxLines()), Lines(c.box));
    }
    dlg->ckbRuleSize->setChecked(true);
  }
}

// Places other than those of the objects named.
QStringList Without(QStringList places, const QStringList &names)
{
  for (const QString &n : names)
    places.removeIf([&](const QString &p) { return p.startsWith(n + QStringLiteral(": ")); });
  return places;
}

// A shape the drawing gives no place is named, and a connector glued to it
// joins nothing and is named, instead of joining the sub-process drawn
// around the shape. An end without glue (on a page with glue or without,
// or on a line inside a group shape) that only lies inside another shape
// may have been the left-out shape's: it is named too.
TEST_P(VisioImportDialog, AConnectorEndOnAShapeLeftOutJoinsNothingAndIsNamedInsteadOfTheShapeAroundIt)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  QStringList others;
  for (const auto &[what, lines] : {std::pair{"glued", RowLines::Glued}, std::pair{"unglued", RowLines::Unglued},
                                    std::pair{"the last glued", RowLines::LastGlued},
                                    std::pair{"unglued in a group", RowLines::UngluedInAGroup}}) {
    SCOPED_TRACE(what);
    TfrmModel *whole = Import(SubProcess(0, {}, lines), rules, false);
    ASSERT_TRUE(whole);
    const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
    EXPECT_EQ(Lines(Joins(*whole)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    if (others.isEmpty())
      others = Without(Places(*whole), {QStringLiteral("Tarefa um")});
    EXPECT_EQ(Lines(Without(Places(*whole), {QStringLiteral("Tarefa um")})), Lines(others));
  }
  ASSERT_EQ(others.size(), 4);

  const QString far = QStringLiteral("\"Tarefa um\": posição fora da área do modelo");
  const QString invalid = QStringLiteral("\"Tarefa um\": posição ou tamanho inválido no desenho");
  const QStringList glued{QStringLiteral("de \"Início\" a \"Tarefa um\": uma ponta numa figura não importada"),
                          QStringLiteral("de \"Tarefa um\" a \"Tarefa dois\": uma ponta numa figura não importada")};
  const QStringList unglued{
      QStringLiteral("de \"Início\" a \"Subprocesso\": uma ponta talvez numa figura não importada"),
      QStringLiteral("de \"Subprocesso\" a \"Tarefa dois\": uma ponta talvez numa figura não importada")};
  struct Case {
    const char *what;
    QString cells;
    RowLines lines;
    QString shape;
    QStringList connectors;
  } cases[] = {
      {"pin x of 1.1e15 inches", QStringLiteral("<Cell N='PinX' V='1.1E15'/>"), RowLines::Glued, far, glued},
      {"pin x not a number", QStringLiteral("<Cell N='PinX' V='NaN'/>"), RowLines::Glued, invalid, glued},
      {"pin x infinite", QStringLiteral("<Cell N='PinX' V='INF'/>"), RowLines::Glued, invalid, glued},
      {"pin x of 1e308 inches", QStringLiteral("<Cell N='PinX' V='1e308'/>"), RowLines::Glued, far, glued},
      {"pin y not a number", QStringLiteral("<Cell N='PinY' V='NaN'/>"), RowLines::Glued, invalid, glued},
      {"pin x beyond the model's area", QStringLiteral("<Cell N='PinX' V='300'/>"), RowLines::Glued, far, glued},
      {"pin x not a number, a drawing without glue", QStringLiteral("<Cell N='PinX' V='NaN'/>"), RowLines::Unglued,
       invalid, unglued},
      {"pin x of 1.1e15 inches, a drawing without glue", QStringLiteral("<Cell N='PinX' V='1.1E15'/>"),
       RowLines::Unglued, far, unglued},
      {"pin x not a number, a drawing that glues another connector", QStringLiteral("<Cell N='PinX' V='NaN'/>"),
       RowLines::LastGlued, invalid, unglued},
      {"pin x of 1.1e15 inches, a drawing that glues another connector",
       QStringLiteral("<Cell N='PinX' V='1.1E15'/>"), RowLines::LastGlued, far, unglued},
      {"pin x not a number, the connectors inside a group without glue", QStringLiteral("<Cell N='PinX' V='NaN'/>"),
       RowLines::UngluedInAGroup, invalid, unglued},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TfrmModel *w = Import(SubProcess(3, c.cells, c.lines), rules, false);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines({"Tarefa dois -> Fim"}));
    EXPECT_EQ(Lines(StoredJoins()), Lines({"Tarefa dois -> Fim"}));
    EXPECT_EQ(Lines(Places(*w)), Lines(others));
    EXPECT_EQ(Lines(EndBoxLines()),
              Lines(QStringList{QStringLiteral("Importação completada parcialmente: 1 figura não importada:"), c.shape,
                                QStringLiteral("2 conectores não importados:")} +
                    c.connectors));
  }
}

// A negative width or height draws the shape mirrored over its pin: it
// stands on the rectangle it covers, where it stands with a positive one,
// and its connectors join it, not the sub-process around it.
TEST_P(VisioImportDialog, AShapeOfNegativeWidthOrHeightStandsOnTheRectangleItCoversWithItsOwnConnectors)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  const QStringList relationships{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
  for (const bool sizeOption : {false, true}) {
    SCOPED_TRACE(sizeOption ? "sizes of the methodology" : "sizes of the drawing");
    TfrmModel *whole = Import(SubProcess(0, {}), rules, sizeOption);
    ASSERT_TRUE(whole);
    EXPECT_EQ(Lines(Joins(*whole)), Lines(relationships));
    const QStringList places = Places(*whole);
    for (const auto &[what, cells] : {
             std::pair{"width -1.5, its local pin as before", QStringLiteral("<Cell N='Width' V='-1.5'/>")},
             std::pair{"width -1.5 with its local pin", QStringLiteral("<Cell N='Width' V='-1.5'/>"
                                                                        "<Cell N='LocPinX' V='-0.75'/>")},
             std::pair{"height -0.8, its local pin as before", QStringLiteral("<Cell N='Height' V='-0.8'/>")},
             std::pair{"height -0.8 with its local pin", QStringLiteral("<Cell N='Height' V='-0.8'/>"
                                                                         "<Cell N='LocPinY' V='-0.4'/>")},
             std::pair{"both negative", QStringLiteral("<Cell N='Width' V='-1.5'/><Cell N='Height' V='-0.8'/>")},
         }) {
      SCOPED_TRACE(what);
      TfrmModel *w = Import(SubProcess(4, cells), rules, sizeOption);
      ASSERT_TRUE(w);
      EXPECT_EQ(Lines(Places(*w)), Lines(places));
      EXPECT_EQ(Lines(Joins(*w)), Lines(relationships));
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    }
  }
}

// A connector kept inside a group shape joins the shapes its ends are glued
// to, or, without glue, lie on outside the group, whether or not the group
// itself becomes an object. A line without glue with an end on no shape
// outside the group (short of the shape), or glued only within the group,
// is the group's own drawing: no connector, and not named. A connector
// glued at one end and short of the shape at the other is named as on the
// page, and so is one whose place, or whose group's place, is no number;
// the lines of a group without a place are named with it, but for one
// glued only within it.
TEST_P(VisioImportDialog, AConnectorInsideAGroupShapeJoinsTheShapesItIsGluedOrDrawnToElseIsTheGroupsOwnDrawing)
{
  const QList<std::pair<const char *, int>> functions{{"Function", 11}};
  const QList<std::pair<const char *, int>> withFrame{{"Function", 11}, {"Moldura", 109}};
  TfrmModel *plain = Import(FramedConnector(false, FrameGlue::BothEnds), functions);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Lines(Joins(*plain)), Lines({"Aprovar -> Pagar"}));
  const QStringList places = Places(*plain);
  const QStringList joined{"Aprovar -> Pagar"};
  const QStringList noPlace{QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                            QStringLiteral("\"paga\": uma ponta em posição inválida no desenho")};
  const QStringList shortOfTheShape{QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                                    QStringLiteral("de \"Aprovar\" a nenhuma figura: uma ponta fora de qualquer figura")};
  const QString groupWhy = QStringLiteral(": num grupo de posição ou tamanho inválido no desenho");
  const QStringList groupNoPlace{QStringLiteral("Importação completada parcialmente: 2 conectores não importados:"),
                                 QStringLiteral("\"paga\"") + groupWhy,
                                 QStringLiteral("conector Dynamic Connector sem texto") + groupWhy};
  const QString container = QStringLiteral("CFF Container");
  struct Case {
    const char *what;
    bool mapped;
    FrameGlue glue;
    bool endShort;
    QStringList relationships, box;
    QString frameKind = QStringLiteral("Moldura");
    QString lineMore = {}, frameMore = {};
  } cases[] = {
      {"the group not mapped", false, FrameGlue::BothEnds, false, joined, {}},
      {"the group mapped", true, FrameGlue::BothEnds, false, joined, {}},
      {"the group not mapped, the end short of the shape", false, FrameGlue::BeginOnly, true, {}, shortOfTheShape},
      {"the group mapped, the end short of the shape", true, FrameGlue::BeginOnly, true, {}, shortOfTheShape},
      {"the group not mapped, the end on the shape without glue", false, FrameGlue::BeginOnly, false, joined, {}},
      {"the group mapped, the end on the shape without glue", true, FrameGlue::BeginOnly, false, joined, {}},
      {"the group not mapped, no glue", false, FrameGlue::None, false, joined, {}},
      {"the group mapped, no glue", true, FrameGlue::None, false, joined, {}},
      {"the group mapped, no glue, the end short of the shape", true, FrameGlue::None, true, {}, {}},
      {"a container group, never imported", false, FrameGlue::BothEnds, false, joined, {}, container},
      {"a container group, no glue", false, FrameGlue::None, false, joined, {}, container},
      {"glued, the connector's end x of letters", false, FrameGlue::BothEnds, false, {}, noPlace,
       QStringLiteral("Moldura"), QStringLiteral("<Cell N='EndX' V='abc'/><Text>paga</Text>")},
      {"glued, the group's pin x of letters", false, FrameGlue::BothEnds, false, {}, groupNoPlace,
       QStringLiteral("Moldura"), QStringLiteral("<Text>paga</Text>"), QStringLiteral("<Cell N='PinX' V='abc'/>")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TfrmModel *w = Import(FramedConnector(true, c.glue, c.endShort, c.frameKind, c.lineMore, c.frameMore),
                          c.mapped ? withFrame : functions);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines(c.relationships));
    EXPECT_EQ(Lines(StoredJoins()), Lines(c.relationships));
    EXPECT_EQ(Lines(Without(Places(*w), {QStringLiteral("Pagamento")})), Lines(places));
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines(c.mapped ? QStringList{"Aprovar", "Pagamento", "Pagar"}
                                                      : QStringList{"Aprovar", "Pagar"}));
    if (c.box.isEmpty()) {
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    } else {
      EXPECT_EQ(Lines(EndBoxLines()), Lines(c.box));
    }
  }
}

// A group's own drawing is no relationship: a marker centred on a shape's
// edge, not glued, joins neither that shape to the sub-process or lane
// drawn around the group nor is named when nothing lies around it: the
// sub-process's row is imported as without the group, and the import ends
// without a box. A marker's line glued to a shape drawn around its group
// may join no shape there: the rows stay, and it is named. A line drawn
// inside a group from another task to the group's own task joins the group
// that stands for that task, never the sub-process around the group:
// written when the group is imported, else named.
TEST_P(VisioImportDialog, ALineOfAGroupJoinsOnlyTwoShapesOutsideTheGroupNotDrawnAroundIt)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
  TfrmModel *plain = Import(SubProcess(0, {}), rules);
  ASSERT_TRUE(plain);
  ASSERT_EQ(Lines(Joins(*plain)), Lines(row));
  const QStringList places = Places(*plain);
  for (const auto &[what, drawing] : {
           std::pair{"a marker on a task inside the sub-process", GroupDrawing::MarkerOnATask},
           std::pair{"a marker on the start, nothing around it", GroupDrawing::MarkerOnTheStart},
           std::pair{"a marker on the start inside a lane", GroupDrawing::MarkerOnTheStartInALane},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(SubProcessWith(drawing), rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_EQ(Lines(Places(*w)), Lines(places));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }
  const QString around = QStringLiteral(": uma ponta colada a uma figura desenhada em volta do seu grupo");
  for (const auto &[what, drawing, named] : {
           std::tuple{"a marker glued to the task and the sub-process",
                      SubProcessWith(GroupDrawing::MarkerGluedToTheTaskAndTheShapeAround),
                      QStringLiteral("de \"Tarefa dois\" a \"Subprocesso\"")},
           std::tuple{"a marker glued by its end formulas to the task and the sub-process",
                      GluedMarker(4, LineGlue::Formulas, 4, 2, false),
                      QStringLiteral("de \"Tarefa dois\" a \"Subprocesso\"")},
           std::tuple{"a marker glued to the sub-process and the task", GluedMarker(4, LineGlue::Connects, 2, 4, false),
                      QStringLiteral("de \"Subprocesso\" a \"Tarefa dois\"")},
           std::tuple{"a marker on the start glued to it and the lane", GluedMarker(1, LineGlue::Connects, 1, 40, true),
                      QStringLiteral("de \"Início\" a \"Faixa\"")},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(drawing, rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_EQ(Lines(Places(*w)), Lines(places));
    EXPECT_EQ(Lines(EndBoxLines()),
              Lines({QStringLiteral("Importação completada parcialmente: 1 conector não importado:"), named + around}));
  }
  TfrmModel *w = Import(SubProcessWith(GroupDrawing::ATaskWithALineToIt), rules);
  ASSERT_TRUE(w);
  EXPECT_EQ(Lines(Joins(*w)), Lines(row));
  EXPECT_EQ(Lines(StoredJoins()), Lines(row));
  EXPECT_EQ(Lines(Places(*w)), Lines(places));
  EXPECT_EQ(Lines(EndBoxLines()),
            Lines({QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                   QStringLiteral("de \"Tarefa um\" a \"Tarefa três\": uma ponta numa figura não importada")}));
  // The group stands for its task and shows its text.
  TfrmModel *withGroup = Import(SubProcessWith(GroupDrawing::ATaskWithALineToIt),
                                rules + QList{std::pair{"Control or Activitie", 11}});
  ASSERT_TRUE(withGroup);
  QStringList toTheGroup = row + QStringList{QStringLiteral("Tarefa um -> Tarefa três")};
  toTheGroup.sort();
  EXPECT_EQ(Lines(Joins(*withGroup)), Lines(toTheGroup));
  EXPECT_EQ(Lines(StoredJoins()), Lines(toTheGroup));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
}

// The text of a connector drawn as a group is the group's, else the first
// text down its members, however deep the member lies.
TEST_P(VisioImportDialog, TheTextOfAConnectorDrawnAsAGroupIsFoundInAMemberOfAMember)
{
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  QStringList places;
  for (const int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    TfrmModel *w = Import(LabelDeepInAGroupLine(depth), rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Relationships(*w)), Lines({"Conferir -> Arquivar: Relacionamento", "Receber -> Conferir: segue"}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    if (places.isEmpty())
      places = Places(*w);
    EXPECT_EQ(Lines(Places(*w)), Lines(places));
  }
}

// A connector kept in a group with the shape it leaves, glued in the file
// (by the page's connects or its own end formulas) to that shape and to a
// shape outside, joins the group that stands for its shape: on the
// program's own drawing with a task grouped with its connector, and on
// three tasks grouped so. One glued outside at one end and loose at the
// other is named as the same connector on the page.
TEST_P(VisioImportDialog, AGluedConnectorInAGroupJoinsTheGroupOfItsOwnShapeAndOneLooseAtAnEndIsNamed)
{
  kAdoQuery &q = repo->query;
  host.methodology.LoadDimensionTypes(q);
  host.methodology.LoadObjectTypes(q);
  host.methodology.LoadObjectTypeAlternatives(q);
  // The program's own drawing of a row of two events and two functions.
  const QString source = AddModel(QStringLiteral("Origem"), 233);
  const QStringList names{"Início", "Tarefa um", "Tarefa dois", "Fim"};
  const int types[] = {13, 11, 11, 13};
  QStringList occs;
  for (int i = 0; i < 4; ++i) {
    const QSize size = host.methodology.GetObjectTypeSize(std::uint8_t(types[i]));
    occs << AddObject(source, std::uint8_t(types[i]), 96 + 256 * i, 200, size.width(), size.height(), i, names[i]);
  }
  for (int i = 0; i < 3; ++i) {
    const int type = host.methodology.GetDefaultConnectorType(233, std::uint8_t(types[i]), std::uint8_t(types[i + 1]));
    ASSERT_GT(type, 0) << i;
    AddConnector(source, occs[i], occs[i + 1], std::uint8_t(type), 6, 5,
                 i == 2 ? QStringLiteral("para o fim") : QString());
  }
  const QString exported = dir.filePath(QStringLiteral("exportado.vsdx"));
  ASSERT_TRUE(vsdximport::ExportModelDrawing(&repo->connection, host, source, exported));
  // The same drawing with "Tarefa dois" and "para o fim" grouped in Visio.
  xlsxfixture::Parts parts = xlsxfixture::ReadZip(exported);
  QString pagePart;
  for (auto &[name, bytes] : parts) {
    if (!name.startsWith(QLatin1String("visio/pages/page")) || name.endsWith(QLatin1String("pages.xml")))
      continue;
    pagePart = name;
    QString page = QString::fromUtf8(bytes);
    const auto shapeWith = [&](const QString &text) {
      const qsizetype at = page.indexOf(text);
      const qsizetype open = page.lastIndexOf(QLatin1String("<Shape "), at);
      const qsizetype close = page.indexOf(QLatin1String("</Shape>"), at) + 8;
      return at < 0 || open < 0 ? QString() : page.mid(open, close - open);
    };
    const QString task = shapeWith(QStringLiteral("Tarefa dois")), line = shapeWith(QStringLiteral("para o fim"));
    ASSERT_FALSE(task.isEmpty());
    ASSERT_FALSE(line.isEmpty());
    ASSERT_FALSE(task.contains(QLatin1String("<Shapes>")));
    // The group covers both: the task's rectangle and the line's ends.
    const auto cell = [](const QString &shape, const char *n) {
      const QRegularExpression re(QStringLiteral("<Cell N=\"%1\" V=\"([^\"]*)\"").arg(QLatin1String(n)));
      return re.match(shape).captured(1).toDouble();
    };
    const double tx = cell(task, "PinX"), ty = cell(task, "PinY"), tw = cell(task, "Width"), th = cell(task, "Height");
    const double left = std::min(tx - tw / 2, std::min(cell(line, "BeginX"), cell(line, "EndX")));
    const double right = std::max(tx + tw / 2, std::max(cell(line, "BeginX"), cell(line, "EndX")));
    const double bottom = std::min(ty - th / 2, std::min(cell(line, "BeginY"), cell(line, "EndY")));
    const double top = std::max(ty + th / 2, std::max(cell(line, "BeginY"), cell(line, "EndY")));
    page.replace(line, QString());
    page.replace(task, vsdximport::Grouped(900, 0, vsdximport::FrameOver(left, bottom, right, top, false), {task, line}));
    bytes = page.toUtf8();
  }
  ASSERT_FALSE(pagePart.isEmpty());
  const QString grouped = dir.filePath(QStringLiteral("agrupado.vsdx"));
  ASSERT_TRUE(xlsxfixture::WriteZip(grouped, parts));

  // Each kind of the drawing to the type of its shapes; a group, whose
  // shape has no kind of its own, to a function.
  const auto importFile = [&](const QString &file) -> TfrmModel * {
    TfrmModel *w = Open();
    if (!w)
      return nullptr;
    chosen = file;
    if (!dlg->ReadDiagram(true)) {
      ADD_FAILURE() << Messages().join(QStringLiteral(" | ")).toStdString();
      return nullptr;
    }
    dlg->actRuleDeleteAllExecute();
    std::map<QString, int> typeOfKind{{QStringLiteral("Control or Activitie"), 11}};
    for (const kVisioImportShape &sh : dlg->Builder.Shapes)
      if (const qsizetype i = names.indexOf(sh.Row.Text); i >= 0)
        typeOfKind.emplace(sh.Row.Kind, types[i]);
    for (const auto &[kind, type] : typeOfKind) {
      const int a = dlg->FindVisioItem(kind), b = dlg->FindObjectType(std::uint8_t(type), std::uint8_t(type));
      if (a >= 0 && b >= 0) {
        EXPECT_TRUE(dlg->CreateRule(a, b, true)) << kind.toStdString();
      }
    }
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
    return w;
  };
  TfrmModel *plain = importFile(exported);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Lines(Relationships(*plain)), Lines({"Início -> Tarefa um: Relacionamento", "Tarefa dois -> Fim: para o fim",
                                                 "Tarefa um -> Tarefa dois: Relacionamento"}));
  // The group stands for its task and shows its text: the same model.
  TfrmModel *w = importFile(grouped);
  ASSERT_TRUE(w);
  EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Fim", "Início", "Tarefa dois", "Tarefa um"}));
  EXPECT_EQ(Lines(Relationships(*w)), Lines({"Início -> Tarefa um: Relacionamento", "Tarefa dois -> Fim: para o fim",
                                             "Tarefa um -> Tarefa dois: Relacionamento"}));
  EXPECT_EQ(Lines(StoredJoins()), Lines({"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"}));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();

  // Three tasks grouped each with its connector, glued either way.
  // The tasks inside the groups are no shapes of their own: each group
  // shows its own text, and the text of its task is named.
  const QList<std::pair<const char *, int>> rules{{"Event", 13}, {"Control or Activitie", 11}};
  TfrmModel *row = Import(ThreeTasksGrouped(false, LineGlue::Connects), {{"Function", 11}, {"Event", 13}});
  ASSERT_TRUE(row);
  EXPECT_EQ(Lines(Joins(*row)), Lines({"Início -> Tarefa 1", "Tarefa 1 -> Tarefa 2", "Tarefa 2 -> Tarefa 3",
                                        "Tarefa 3 -> Fim"}));
  const QStringList threeGroups{"Etapa 1 -> Etapa 2", "Etapa 2 -> Etapa 3", "Etapa 3 -> Fim", "Início -> Etapa 1"};
  for (const auto &[what, glue] : {std::pair{"by connects", LineGlue::Connects},
                                   std::pair{"by their end formulas", LineGlue::Formulas}}) {
    SCOPED_TRACE(what);
    TfrmModel *g = Import(ThreeTasksGrouped(true, glue), rules);
    ASSERT_TRUE(g);
    EXPECT_EQ(Lines(Joins(*g)), Lines(threeGroups));
    EXPECT_EQ(Lines(StoredJoins()), Lines(threeGroups));
    EXPECT_EQ(Lines(EndBoxLines()),
              Lines({QStringLiteral("Importação completada parcialmente: 3 figuras não importadas:"),
                     QStringLiteral("\"Tarefa 1\": num grupo lido como uma só figura"),
                     QStringLiteral("\"Tarefa 2\": num grupo lido como uma só figura"),
                     QStringLiteral("\"Tarefa 3\": num grupo lido como uma só figura")}));
  }

  // Glued outside at one end and loose at the other: named as on the page.
  // The group is the task it holds, of the task's kind.
  const QList<std::pair<const char *, int>> processes{{"Process", 11}};
  TfrmModel *page = Import(LooseLine(false), {{"Process", 11}});
  ASSERT_TRUE(page);
  const QStringList named = EndBoxLines();
  EXPECT_EQ(Lines(named), Lines({QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                                 QStringLiteral("\"solta\": uma ponta fora de qualquer figura")}));
  TfrmModel *loose = Import(LooseLine(true), processes);
  ASSERT_TRUE(loose);
  EXPECT_TRUE(loose->Connectors().empty());
  EXPECT_EQ(StoredJoins(), QStringList());
  EXPECT_EQ(Lines(EndBoxLines()), Lines(named));
}

// A line of a group glued at both ends to one shape outside the group is
// named as the same line on the page: both ends on one shape.
TEST_P(VisioImportDialog, AGluedLineOfAGroupWithBothEndsOnOneShapeIsNamedAsOnThePage)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
  const QStringList named{QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                          QStringLiteral("de \"Início\" a \"Início\": as duas pontas na mesma figura")};
  for (const auto &[how, glue] : {std::pair{"by connects", LineGlue::Connects},
                                  std::pair{"by its end formulas", LineGlue::Formulas}}) {
    SCOPED_TRACE(how);
    TfrmModel *page = Import(GluedMarker(1, glue, 1, 1, false, false), rules);
    ASSERT_TRUE(page);
    EXPECT_EQ(Lines(Joins(*page)), Lines(row));
    EXPECT_EQ(Lines(EndBoxLines()), Lines(named));
    const QStringList places = Places(*page);
    TfrmModel *w = Import(GluedMarker(1, glue, 1, 1, false), rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_EQ(Lines(Places(*w)), Lines(places));
    EXPECT_EQ(Lines(EndBoxLines()), Lines(named));
  }
}

// A line kept in a group with the task it reaches joins the group that
// stands for the task (the task, of its own kind), whether glued or not,
// never the sub-process drawn around them nor a box drawn in front around
// the task.
TEST_P(VisioImportDialog, AnEndOnTheGroupsOwnTaskJoinsTheGroupNeverAShapeDrawnAroundIt)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  for (const auto &[what, glue, around] : {
           std::tuple{"not glued", LineGlue::None, AroundTheGroup::Nothing},
           std::tuple{"glued by connects", LineGlue::Connects, AroundTheGroup::Nothing},
           std::tuple{"glued by its end formulas", LineGlue::Formulas, AroundTheGroup::Nothing},
           std::tuple{"not glued, a box around the task", LineGlue::None, AroundTheGroup::ABoxAroundTheTask},
           std::tuple{"glued, a box around the task", LineGlue::Connects, AroundTheGroup::ABoxAroundTheTask},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(OwnTaskGrouped(glue, around),
                          around == AroundTheGroup::Nothing ? rules : rules + QList{std::pair{"Moldura", 109}});
    ASSERT_TRUE(w);
    // The group stands for its task and shows its text.
    const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
    EXPECT_EQ(Lines(Joins(*w)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }
}

// The connectors of a row kept in a group are read where the group puts
// them, its pin, local pin, turn and mirrors composed at every depth: glued
// or not, they join what they join on the page. A group whose place is no
// number is left out with its lines, each named.
TEST_P(VisioImportDialog, TheLinesOfAGroupAreReadWhereTheGroupsPinTurnAndMirrorsPutThem)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
  TfrmModel *plain = Import(SubProcess(0, {}), rules);
  ASSERT_TRUE(plain);
  ASSERT_EQ(Lines(Joins(*plain)), Lines(row));
  const QStringList places = Places(*plain);
  const RowGroup groups[] = {
      {"pin at the centre", false, 0, false, false},
      {"local pin at the corner", true, 0, false, false},
      {"mirrored left to right", false, 0, true, false},
      {"mirrored left to right, local pin at the corner", true, 0, true, false},
      {"mirrored left to right, written as a truth value", true, 0, true, false, false,
       QStringLiteral("<Cell N='FlipX' V='TRUE'/><Cell N='FlipY' V='false'/>")},
      {"mirrored top to bottom, local pin at the corner", true, 0, false, true},
      {"mirrored both ways, local pin at the corner", true, 0, true, true},
      {"turned 0.7 rad, local pin at the corner", true, 0.7, false, false},
      {"turned 0.7 rad and mirrored, local pin at the corner", true, 0.7, true, false},
      {"turned a quarter and mirrored", false, M_PI / 2, true, false},
      {"turned -2 rad", false, -2, false, false},
      {"mirrored in a group mirrored the other way", true, 0.7, true, false, true},
      {"mirrored in a group turned half a turn", false, M_PI, false, true, true},
  };
  for (const RowGroup &g : groups)
    for (const auto &[how, glue] : {std::pair{"not glued", LineGlue::None}, std::pair{"glued", LineGlue::Connects},
                                    std::pair{"glued by their end formulas", LineGlue::Formulas}}) {
      SCOPED_TRACE(std::string(g.what) + ", " + how);
      TfrmModel *w = Import(RowInAGroup(g, glue), rules);
      ASSERT_TRUE(w);
      EXPECT_EQ(Lines(Joins(*w)), Lines(row));
      EXPECT_EQ(Lines(StoredJoins()), Lines(row));
      EXPECT_EQ(Lines(Places(*w)), Lines(places));
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    }
  // The middle connector alone in a group mirrored over its local pin at
  // the corner: the group lies left of its pin, not over the second task.
  for (const auto &[how, glue] : {std::pair{"not glued", LineGlue::None}, std::pair{"glued", LineGlue::Connects},
                                  std::pair{"glued by their end formulas", LineGlue::Formulas}}) {
    SCOPED_TRACE(std::string("the middle connector alone, mirrored, local pin at the corner, ") + how);
    vsdximport::Drawing d = RowInAGroup({"", false, 0, false, false}, glue);
    const QString middle = RowLine(11, 5, 5.25, glue, 3, 4);
    d.shapes.replace(QRegularExpression(QStringLiteral("<Shape ID='20'.*</Shapes></Shape>$")),
                     RowLine(10, 2.1, 4, glue, 1, 3) + RowLine(12, 6.75, 8.9, glue, 4, 5) +
                         vsdximport::Grouped(20, 4, vsdximport::FrameOver(5, 7.9, 5.25, 8.1, true, 0, true), {middle}));
    TfrmModel *w = Import(d, rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }
  // The group's place no number: its lines are named, each by what it is
  // glued to when it is.
  const QString why = QStringLiteral(": num grupo de posição ou tamanho inválido no desenho");
  const QStringList named{QStringLiteral("de \"Início\" a \"Tarefa um\"") + why,
                          QStringLiteral("de \"Tarefa um\" a \"Tarefa dois\"") + why,
                          QStringLiteral("de \"Tarefa dois\" a \"Fim\"") + why};
  const QStringList unnamed{QStringLiteral("conector Dynamic connector sem texto") + why,
                            QStringLiteral("conector Dynamic connector sem texto") + why,
                            QStringLiteral("conector Dynamic connector sem texto") + why};
  for (const auto &[what, cells] : {std::pair{"pin x of letters", QStringLiteral("<Cell N='PinX' V='abc'/>")},
                                    std::pair{"width empty", QStringLiteral("<Cell N='Width' V=''/>")},
                                    std::pair{"angle of letters", QStringLiteral("<Cell N='Angle' V='abc'/>")},
                                    std::pair{"mirror of letters", QStringLiteral("<Cell N='FlipX' V='abc'/>")}})
    for (const bool nested : {false, true})
      for (const auto &[how, glue] : {std::pair{"not glued", LineGlue::None}, std::pair{"glued", LineGlue::Connects}}) {
        SCOPED_TRACE(std::string(what) + (nested ? ", nested" : "") + ", " + how);
        RowGroup g{"", true, 0, true, false, nested, cells};
        TfrmModel *w = Import(RowInAGroup(g, glue), rules);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->Connectors().empty());
        EXPECT_EQ(StoredJoins(), QStringList());
        EXPECT_EQ(Lines(Places(*w)), Lines(places));
        EXPECT_EQ(Lines(EndBoxLines()),
                  Lines(QStringList{QStringLiteral("Importação completada parcialmente: 3 conectores não importados:")} +
                        (glue == LineGlue::None ? unnamed : named)));
      }
}

// A shape's cells as Visio reads them: its pin, size, local pin, turn and
// mirrors, in inches and radians.
struct Cells {
  double pinX, pinY, w, h, locX, locY, angle;
  bool flipX, flipY;
};

QString CellsXml(const Cells &c)
{
  return QStringLiteral("<Cell N='PinX' V='%1'/><Cell N='PinY' V='%2'/><Cell N='Width' V='%3'/>"
                        "<Cell N='Height' V='%4'/><Cell N='LocPinX' V='%5'/><Cell N='LocPinY' V='%6'/>"
                        "<Cell N='Angle' V='%7'/><Cell N='FlipX' V='%8'/><Cell N='FlipY' V='%9'/>")
      .arg(vsdximport::Num(c.pinX), vsdximport::Num(c.pinY), vsdximport::Num(c.w), vsdximport::Num(c.h),
           vsdximport::Num(c.locX), vsdximport::Num(c.locY), vsdximport::Num(c.angle), QString::number(int(c.flipX)),
           QString::number(int(c.flipY)));
}

// A point of a shape's own lengths where Visio draws it on the upward
// page: pin + turn(angle) * mirror * (point - local pin).
void OnPage(const Cells &c, double x, double y, double &px, double &py)
{
  const double cs = std::cos(c.angle), sn = std::sin(c.angle);
  const double dx = (c.flipX ? -1 : 1) * (x - c.locX), dy = (c.flipY ? -1 : 1) * (y - c.locY);
  px = c.pinX + cs * dx - sn * dy;
  py = c.pinY + sn * dx + cs * dy;
}

// Where a shape is stored, in page pixels from the top: its frame [0, w] x
// [0, h] turned by the quarter nearest to the turn its own x axis takes,
// centred where Visio draws the frame's centre. For a quarter turn it is
// the rectangle around the frame's four corners.
kVisioPixelRect WhereVisioDraws(const Cells &c, double pageHeight)
{
  double cx = 0, cy = 0;
  OnPage(c, c.w / 2, c.h / 2, cx, cy);
  const double fx = c.flipX ? -1 : 1;
  const double towards = std::abs(std::atan2(std::sin(c.angle) * fx, std::cos(c.angle) * fx));
  const bool upright = towards > M_PI / 4 && towards < 3 * M_PI / 4;
  const double width = upright ? c.h : c.w, height = upright ? c.w : c.h;
  const auto px = [](double inches) { return int(std::lround(inches * 96)); };
  return {px(cx - width / 2), px(pageHeight - cy - height / 2), px(cx + width / 2), px(pageHeight - cy + height / 2)};
}

// Whether a turn is a whole number of quarters.
bool QuarterTurn(double angle)
{
  const double quarters = angle / (M_PI / 2);
  return std::abs(quarters - std::round(quarters)) < 1e-9;
}

// Every shape is placed where Visio draws it, its pin, local pin, turn and
// mirrors composed as for a group's members: a shape alone on the page, a
// group standing for the task it holds, and a group gathering that task and
// a second one, each placed as a plain shape drawn over that rectangle. A
// turn other than a quarter keeps the size of the nearest quarter, centred
// where Visio draws the shape's centre (within a pixel: each cell is
// rounded on its own).
TEST_P(VisioImportDialog, EveryShapeIsPlacedWhereVisioDrawsItWithItsLocalPinTurnAndMirrors)
{
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  const double w = 1.5, h = 0.75;
  const struct Case {
    const char *what;
    Cells cells;
  } cases[] = {
      {"local pin at the centre", {4, 6, w, h, w / 2, h / 2, 0, false, false}},
      {"local pin at the corner", {4, 6, w, h, 0, 0, 0, false, false}},
      {"local pin off the centre", {4, 6, w, h, 0.25, 0.5, 0, false, false}},
      {"turned a quarter, local pin at the corner", {4, 6, w, h, 0, 0, M_PI / 2, false, false}},
      {"turned a quarter, local pin at the centre", {4, 6, w, h, w / 2, h / 2, M_PI / 2, false, false}},
      {"turned half a turn, local pin at the corner", {4, 6, w, h, 0, 0, M_PI, false, false}},
      {"turned back a quarter, local pin off the centre", {4, 6, w, h, 0.25, 0.5, -M_PI / 2, false, false}},
      {"turned a quarter near the left edge, local pin at the top right",
       {0.125, 6, w, h, w, h, M_PI / 2, false, false}},
      {"mirrored left to right, local pin at the corner", {4, 6, w, h, 0, 0, 0, true, false}},
      {"mirrored top to bottom, local pin at the corner", {4, 6, w, h, 0, 0, 0, false, true}},
      {"turned a quarter and mirrored, local pin off the centre", {4, 6, w, h, 0.25, 0.5, M_PI / 2, true, false}},
      {"turned half a turn and mirrored both ways", {4, 6, w, h, 0, 0.5, M_PI, true, true}},
      {"turned 0.3 rad, local pin at the corner", {4, 6, w, h, 0, 0, 0.3, false, false}},
      {"turned 2.5 rad, local pin at the corner", {4, 6, w, h, 0, 0, 2.5, false, false}},
      {"turned 30 degrees, local pin off the centre", {4, 6, w, h, 0.25, 0.5, M_PI / 6, false, false}},
      {"turned -80 degrees, local pin off the centre", {4, 6, w, h, 1.2, 0.1, -80 * M_PI / 180, false, false}},
      {"turned 145 degrees, local pin at the top right", {4, 6, w, h, w, h, 145 * M_PI / 180, false, false}},
      {"turned -15 degrees and mirrored, local pin at the corner", {4, 6, w, h, 0, 0, -15 * M_PI / 180, true, false}},
      {"turned 0.6 rad and mirrored top to bottom, local pin off the centre",
       {4, 6, w, h, 1.25, 0.25, 0.6, false, true}},
      {"a large sub-process turned 2.5 rad, local pin at the corner", {5, 5, 4.5, 3, 0, 0, 2.5, false, false}},
  };
  enum class As { Shape, GroupOfTheTask, GatheredWithAnother };
  for (const Case &c : cases)
    for (const As as : {As::Shape, As::GroupOfTheTask, As::GatheredWithAnother}) {
      SCOPED_TRACE(std::string(c.what) + (as == As::Shape            ? ", a shape"
                                          : as == As::GroupOfTheTask ? ", a group holding the task"
                                                                     : ", a group gathering the task and another"));
      const Cells &k = c.cells;
      vsdximport::Drawing d;
      d.masters = {vsdximport::M(1, QStringLiteral("Process"))};
      // Each task by its text, with its cells as one shape on the page.
      std::map<QString, Cells> tasks{{QStringLiteral("Tarefa dois"), k}};
      if (as == As::Shape) {
        d.shapes = QStringLiteral("<Shape ID='2' Type='Shape' Master='1'>") + CellsXml(k) +
                   QStringLiteral("<Text>Tarefa dois</Text></Shape>");
      } else {
        // The task fills the group's frame. Gathered, its own local pin is
        // the group's, and the other task lies below it in the group's
        // lengths, its local pin at its corner: both upright there, and so
        // turned and mirrored as the group is.
        QString members = vsdximport::Box(2, 1, k.w / 2, k.h / 2, k.w, k.h, QStringLiteral("Tarefa dois"));
        if (as == As::GatheredWithAnother) {
          members = QStringLiteral("<Shape ID='2' Type='Shape' Master='1'>") +
                    CellsXml({k.locX, k.locY, k.w, k.h, k.locX, k.locY, 0, false, false}) +
                    QStringLiteral("<Text>Tarefa dois</Text></Shape>");
          const double x = k.w / 2 - 0.25, y = -0.75, ow = 0.5, oh = 0.25;
          members += QStringLiteral("<Shape ID='3' Type='Shape' Master='1'>") +
                     CellsXml({x, y, ow, oh, 0, 0, 0, false, false}) +
                     QStringLiteral("<Text>Tarefa três</Text></Shape>");
          Cells other{0, 0, ow, oh, 0, 0, k.angle, k.flipX, k.flipY};
          OnPage(k, x, y, other.pinX, other.pinY);
          tasks.emplace(QStringLiteral("Tarefa três"), other);
        }
        d.shapes = QStringLiteral("<Shape ID='20' Type='Group'>") + CellsXml(k) + QStringLiteral("<Shapes>") +
                   members + QStringLiteral("</Shapes></Shape>");
      }
      // The group is the task, of the task's kind.
      TfrmModel *turned = Import(d, rules, false);
      ASSERT_TRUE(turned);
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
      ASSERT_EQ(dlg->Builder.Shapes.size(), tasks.size());
      const QStringList places = Places(*turned);
      // The same tasks drawn plainly over the rectangles stored.
      vsdximport::Drawing plain;
      plain.masters = d.masters;
      QStringList names;
      for (const auto &shape : dlg->Builder.Shapes) {
        const QString text = shape.Row.Text;
        ASSERT_TRUE(tasks.count(text)) << text.toStdString();
        const Cells &t = tasks.at(text);
        const kVisioPixelRect drawn = WhereVisioDraws(t, d.pageHeight);
        const kVisioPixelRect read = shape.Row.Bounds;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(read.right - read.left, drawn.right - drawn.left);
        EXPECT_EQ(read.bottom - read.top, drawn.bottom - drawn.top);
        const int near = QuarterTurn(t.angle) ? 0 : 1;
        EXPECT_LE(std::abs(read.left - drawn.left), near) << read.left << " for " << drawn.left;
        EXPECT_LE(std::abs(read.top - drawn.top), near) << read.top << " for " << drawn.top;
        plain.shapes += vsdximport::Box(int(names.size()) + 1, 1, (read.left + read.right) / 192.0,
                                        d.pageHeight - (read.top + read.bottom) / 192.0,
                                        (read.right - read.left) / 96.0, (read.bottom - read.top) / 96.0, text);
        names << text;
      }
      names.sort();
      EXPECT_EQ(Lines(ObjectNames(*turned)), Lines(names));
      TfrmModel *w2 = Import(plain, rules, false);
      ASSERT_TRUE(w2);
      EXPECT_EQ(Lines(places), Lines(Places(*w2)));
    }
}

// A group gathering two tasks and the connector glued between them, its
// composed place far beyond any page (a local pin of 2147483647 inches,
// a pin of 1e15, turned or not): every shape it holds is named outside the
// model's area, with the connector that reached for them, whatever its
// turn; the task beside the group is imported alone.
TEST_P(VisioImportDialog, WhatAGroupHoldsBeyondEveryPageIsNamedOutsideTheModelWhateverItsTurn)
{
  using namespace vsdximport;
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  const QStringList box{QStringLiteral("Importação completada parcialmente: 2 figuras não importadas:"),
                        QStringLiteral("\"Tarefa um\": posição fora da área do modelo"),
                        QStringLiteral("\"Tarefa dois\": posição fora da área do modelo"),
                        QStringLiteral("1 conector não importado:"),
                        QStringLiteral("\"segue\": uma ponta fora da área do modelo")};
  for (const auto &[what, cells] : {
           std::pair{"local pin y of 2147483647", QStringLiteral("<Cell N='LocPinY' V='2147483647'/>")},
           std::pair{"local pin x of 2147483647", QStringLiteral("<Cell N='LocPinX' V='2147483647'/>")},
           std::pair{"local pin y of -1e300", QStringLiteral("<Cell N='LocPinY' V='-1e300'/>")},
           std::pair{"local pin x of 1e308", QStringLiteral("<Cell N='LocPinX' V='1e308'/>")},
           std::pair{"pin x of 1e15", QStringLiteral("<Cell N='PinX' V='1e15'/>")},
       })
    for (const double angle : {0.0, M_PI / 2, M_PI, -M_PI / 2, 0.3, 2.5})
      for (const bool nested : {false, true}) {
        SCOPED_TRACE(std::string(what) + ", turned " + std::to_string(angle) + (nested ? ", in a group" : ""));
        Drawing d;
        d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
        QString group = Grouped(20, 0, FrameOver(1.4, 7.6, 5.6, 8.4, false),
                                {Box(1, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um")),
                                 Line(3, 2, 2.6, 8, 4.4, 8, QStringLiteral("segue")),
                                 Box(2, 1, 5, 8, 1.2, 0.8, QStringLiteral("Tarefa dois"))});
        // The cells given after the group's own, which they replace.
        const qsizetype own = group.indexOf(QStringLiteral("<Shapes>"));
        group.insert(own, cells + QStringLiteral("<Cell N='Angle' V='%1'/>").arg(Num(angle)));
        if (nested)
          group = QStringLiteral("<Shape ID='30' Type='Group'><Cell N='PinX' V='3'/><Cell N='PinY' V='8'/>"
                                 "<Cell N='Width' V='6'/><Cell N='Height' V='2'/><Cell N='Angle' V='%1'/><Shapes>")
                      .arg(Num(angle)) +
                  group + QStringLiteral("</Shapes></Shape>");
        d.shapes = Box(4, 1, 5, 5, 1.2, 0.8, QStringLiteral("Arquivar")) + group;
        d.connects = Glued(3, 1, 2);
        TfrmModel *w = Import(d, rules);
        ASSERT_TRUE(w);
        EXPECT_EQ(Lines(ObjectNames(*w)), "Arquivar");
        EXPECT_TRUE(w->Connectors().empty());
        EXPECT_EQ(StoredJoins(), QStringList());
        EXPECT_EQ(Lines(EndBoxLines()), Lines(box));
      }
}

// A group drawing two tasks and the connector between them: inside, the
// tasks are rows of their own where Visio draws them and the connector
// joins them, glued or not, as the same drawing without the group. A line
// glued to the task of its group with its other end loose is named as the
// same line on the page. The tasks held by a group read as one shape (a
// frame of a master with its text) are named where a rule maps them, and
// so is a line between two of them.
TEST_P(VisioImportDialog, WhatAGroupHoldsIsReadAsShapesAndConnectorsOrNamed)
{
  using namespace vsdximport;
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  const auto twoTasks = [](bool grouped, LineGlue glue) {
    Drawing d;
    d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
    const QString one = Box(1, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um"));
    const QString two = Box(2, 1, 5, 8, 1.2, 0.8, QStringLiteral("Tarefa dois"));
    QString line = Line(3, 2, 2.6, 8, 4.4, 8, QStringLiteral("segue"));
    if (glue == LineGlue::Formulas)
      line = FormulaGlued(line, 1, 2);
    d.shapes = Box(4, 1, 5, 5, 1.2, 0.8, QStringLiteral("Arquivar")) +
               (grouped ? Grouped(20, 0, FrameOver(1.4, 7.6, 5.6, 8.4, true, M_PI / 2), {one, line, two})
                        : one + line + two);
    d.connects = GlueOf(glue, 3, 1, 2);
    return d;
  };
  TfrmModel *plain = Import(twoTasks(false, LineGlue::Connects), rules);
  ASSERT_TRUE(plain);
  const QStringList places = Places(*plain);
  ASSERT_EQ(Lines(Relationships(*plain)), "Tarefa um -> Tarefa dois: segue");
  for (const auto &[how, glue] : {std::pair{"not glued", LineGlue::None}, std::pair{"glued", LineGlue::Connects},
                                  std::pair{"glued by its end formulas", LineGlue::Formulas}}) {
    SCOPED_TRACE(how);
    TfrmModel *w = Import(twoTasks(true, glue), rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Places(*w)), Lines(places));
    EXPECT_EQ(Lines(Relationships(*w)), "Tarefa um -> Tarefa dois: segue");
    EXPECT_EQ(Lines(StoredJoins()), "Tarefa um -> Tarefa dois");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }

  // Glued to its group's own task, loose at the other end.
  const auto loose = [](bool grouped) {
    Drawing d;
    d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
    const QString task = Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir"));
    const QString line = Line(5, 2, 4.6, 9, 5.5, 10, QStringLiteral("solta"));
    d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
               (grouped ? Grouped(20, 0, FrameOver(3.4, 8.6, 5.5, 10, false), {task, line}) : task + line);
    d.connects = QStringLiteral("<Connect FromSheet='5' FromCell='BeginX' ToSheet='2' ToCell='PinX'/>");
    return d;
  };
  const QStringList named{QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
                          QStringLiteral("\"solta\": uma ponta fora de qualquer figura")};
  TfrmModel *page = Import(loose(false), rules);
  ASSERT_TRUE(page);
  ASSERT_EQ(Lines(EndBoxLines()), Lines(named));
  TfrmModel *looseInGroup = Import(loose(true), rules);
  ASSERT_TRUE(looseInGroup);
  EXPECT_TRUE(looseInGroup->Connectors().empty());
  EXPECT_EQ(Lines(ObjectNames(*looseInGroup)), Lines({"Conferir", "Receber"}));
  EXPECT_EQ(Lines(EndBoxLines()), Lines(named));

  // A frame of its own holding two tasks and the connector between them:
  // the frame is read as one shape; the tasks and the connector are named.
  for (const auto &[how, glue] : {std::pair{"not glued", LineGlue::None}, std::pair{"glued", LineGlue::Connects}}) {
    SCOPED_TRACE(how);
    Drawing framed = twoTasks(false, glue);
    framed.masters << M(3, QStringLiteral("Moldura"));
    framed.shapes = Box(4, 1, 5, 5, 1.2, 0.8, QStringLiteral("Arquivar")) +
                    Grouped(20, 3, FrameOver(1.2, 7.4, 5.8, 8.6, false),
                            {Box(1, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um")),
                             Line(3, 2, 2.6, 8, 4.4, 8, QStringLiteral("segue")),
                             Box(2, 1, 5, 8, 1.2, 0.8, QStringLiteral("Tarefa dois"))},
                            QStringLiteral("<Text>Etapa</Text>"));
    TfrmModel *w = Import(framed, {{"Process", 11}, {"Moldura", 11}});
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Arquivar", "Etapa"}));
    EXPECT_TRUE(w->Connectors().empty());
    EXPECT_EQ(StoredJoins(), QStringList());
    EXPECT_EQ(Lines(EndBoxLines()),
              Lines({QStringLiteral("Importação completada parcialmente: 2 figuras não importadas:"),
                     QStringLiteral("\"Tarefa um\": num grupo lido como uma só figura"),
                     QStringLiteral("\"Tarefa dois\": num grupo lido como uma só figura"),
                     QStringLiteral("1 conector não importado:"),
                     QStringLiteral("\"segue\": as duas pontas em figuras de um grupo lido como uma só figura")}));
  }
  // The same frame gathered with "Arquivar" into a group of nothing of its
  // own: "Arquivar" and the frame are shapes, the tasks the frame holds
  // named, and so is the connector glued to both.
  {
    Drawing gathered = twoTasks(false, LineGlue::Connects);
    gathered.masters << M(3, QStringLiteral("Moldura"));
    gathered.shapes = Grouped(30, 0, FrameOver(1.2, 4.4, 5.8, 8.6, false),
                              {Box(4, 1, 5, 5, 1.2, 0.8, QStringLiteral("Arquivar")),
                               Grouped(20, 3, FrameOver(1.2, 7.4, 5.8, 8.6, false),
                                       {Box(1, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um")),
                                        Line(3, 2, 2.6, 8, 4.4, 8, QStringLiteral("segue")),
                                        Box(2, 1, 5, 8, 1.2, 0.8, QStringLiteral("Tarefa dois"))},
                                       QStringLiteral("<Text>Etapa</Text>"))});
    TfrmModel *w = Import(gathered, {{"Process", 11}, {"Moldura", 11}});
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Arquivar", "Etapa"}));
    EXPECT_TRUE(w->Connectors().empty());
    EXPECT_EQ(Lines(EndBoxLines()),
              Lines({QStringLiteral("Importação completada parcialmente: 2 figuras não importadas:"),
                     QStringLiteral("\"Tarefa um\": num grupo lido como uma só figura"),
                     QStringLiteral("\"Tarefa dois\": num grupo lido como uma só figura"),
                     QStringLiteral("1 conector não importado:"),
                     QStringLiteral("\"segue\": as duas pontas em figuras de um grupo lido como uma só figura")}));
  }
}

// A group that stands for its task shows that task's text: its own, else
// the first text among the shapes it holds, never a connector's label; a
// text of its own it shows names the task's. A group of nothing of its own
// is the task, of the task's kind.
TEST_P(VisioImportDialog, AGroupThatStandsForItsTaskTakesTheTextItShows)
{
  using namespace vsdximport;
  for (const auto &[what, groupText, nested, expected] : {
           std::tuple{"the task's text", QString(), false, "Separar pedido"},
           std::tuple{"the task's text, the task in a group of its own", QString(), true, "Separar pedido"},
           std::tuple{"the group's own text", QStringLiteral("<Text>Etapa</Text>"), false, "Etapa"},
       }) {
    SCOPED_TRACE(what);
    Drawing d;
    d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
    QString task = Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Separar pedido"));
    if (nested)
      task = Grouped(21, 0, FrameOver(3.4, 8.6, 4.6, 9.4, false), {task});
    d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
               Grouped(20, 0, FrameOver(2.1, 8.6, 4.6, 9.4, false),
                       {Line(5, 2, 2.1, 9, 3.4, 9, QStringLiteral("segue")), task}, groupText);
    QList<std::pair<const char *, int>> rules{{"Process", 11}};
    if (!groupText.isEmpty())
      rules << std::pair{"Control or Activitie", 11};
    TfrmModel *w = Import(d, rules);
    ASSERT_TRUE(w);
    QStringList names{QString::fromUtf8(expected), QStringLiteral("Receber")};
    names.sort();
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines(names));
    EXPECT_EQ(Lines(Relationships(*w)), Lines({QStringLiteral("Receber -> ") + QString::fromUtf8(expected) +
                                               QStringLiteral(": segue")}));
    if (groupText.isEmpty()) {
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    } else {
      EXPECT_EQ(Lines(EndBoxLines()),
                Lines({QStringLiteral("Importação completada parcialmente: 1 figura não importada:"),
                       QStringLiteral("\"Separar pedido\": num grupo lido como uma só figura")}));
    }
  }
}

// Two shapes ("Tarefa um" and a second one) and the connector between
// them, glued, held by a group with a text of its own and no master
// ("Bloco"); an end event beside it, or gathered with it into a group of
// nothing of its own. No other shape of the page is of the tasks' kind.
vsdximport::Drawing BlockOfTwo(const QString &secondText, int secondMaster, bool gathered, LineGlue glue)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Event")),
               M(3, QStringLiteral("Dynamic connector"))};
  const QString block = Grouped(20, 0, FrameOver(1.2, 7.4, 5.8, 8.6, false),
                                {Box(1, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um")),
                                 Line(3, 3, 2.6, 8, 4.4, 8, QStringLiteral("segue")),
                                 Box(2, secondMaster, 5, 8, 1.2, 0.8, secondText)},
                                QStringLiteral("<Text>Bloco</Text>"));
  const QString end = Box(5, 2, 5, 5, 1.2, 0.8, QStringLiteral("Fim"));
  d.shapes = gathered ? Grouped(30, 0, FrameOver(1.2, 4.6, 5.8, 8.6, false), {block, end}) : block + end;
  d.connects = GlueOf(glue, 3, 1, 2);
  return d;
}

// Every shape a group read as one shape holds that would be an element on
// the page is named, whatever kinds the rest of the page shows: the dialog
// offers the kinds of the shapes it holds, and the end box names each shape
// a rule maps, and the connector between two of them.
TEST_P(VisioImportDialog, EveryShapeAGroupReadAsOneHoldsHasItsKindOfferedAndIsNamed)
{
  const QList<std::pair<const char *, int>> rules{
      {"Control or Activitie", 11}, {"Process", 11}, {"Event", 13}};
  for (const auto &[what, second, master, gathered] : {
           std::tuple{"two tasks", "Tarefa dois", 1, false},
           std::tuple{"a task and a start", "Início", 2, false},
           std::tuple{"two tasks, the group gathered with the end", "Tarefa dois", 1, true},
       })
    for (const auto &[how, glue] : {std::pair{"glued", LineGlue::Connects}, std::pair{"not glued", LineGlue::None}}) {
      SCOPED_TRACE(std::string(what) + ", " + how);
      TfrmModel *w = Import(BlockOfTwo(QString::fromUtf8(second), master, gathered, glue), rules);
      ASSERT_TRUE(w);
      EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Bloco", "Fim"}));
      EXPECT_TRUE(w->Connectors().empty());
      EXPECT_EQ(StoredJoins(), QStringList());
      EXPECT_EQ(Lines(EndBoxLines()),
                Lines({QStringLiteral("Importação completada parcialmente: 2 figuras não importadas:"),
                       QStringLiteral("\"Tarefa um\": num grupo lido como uma só figura"),
                       QStringLiteral("\"%1\": num grupo lido como uma só figura").arg(QString::fromUtf8(second)),
                       QStringLiteral("1 conector não importado:"),
                       QStringLiteral("\"segue\": as duas pontas em figuras de um grupo lido como uma só figura")}));
    }
}

// Where the line from "Tarefa dois" to "Fim" of MasterGroupOfTwo lies.
enum class ToTheEnd { OnThePageGlued, OnThePageUnglued, InTheGroupGlued, InTheGroupUnglued };

// A group of the tasks' own master holding "Tarefa um", "Tarefa dois" and
// the connector between them, glued; an end event beside it, and a line
// from "Tarefa dois" to the end drawn as told.
vsdximport::Drawing MasterGroupOfTwo(ToTheEnd toTheEnd)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Event")),
               M(3, QStringLiteral("Dynamic connector"))};
  const QString toEnd = Line(6, 3, 5.6, 8, 7.4, 8, QStringLiteral("para o fim"));
  const bool inGroup = toTheEnd == ToTheEnd::InTheGroupGlued || toTheEnd == ToTheEnd::InTheGroupUnglued;
  QStringList members{Box(1, 1, 2, 8, 1.2, 0.8, QStringLiteral("Tarefa um")),
                      Line(3, 3, 2.6, 8, 4.4, 8, QStringLiteral("segue")),
                      Box(2, 1, 5, 8, 1.2, 0.8, QStringLiteral("Tarefa dois"))};
  if (inGroup)
    members << toEnd;
  d.shapes = Grouped(20, 1, FrameOver(1.2, 7.4, inGroup ? 7.4 : 5.8, 8.6, false), members) +
             Box(5, 2, 8, 8, 1.2, 0.8, QStringLiteral("Fim")) + (inGroup ? QString() : toEnd);
  d.connects = Glued(3, 1, 2);
  if (toTheEnd == ToTheEnd::OnThePageGlued || toTheEnd == ToTheEnd::InTheGroupGlued)
    d.connects += Glued(6, 2, 5);
  return d;
}

// A group that holds two shapes with a text shows none of them: without a
// text of its own it is named as an untexted shape of its kind. A line
// whose end lies on a shape such a group holds ends on a shape left out:
// named, never moved to the group, wherever it is drawn and glued or not.
TEST_P(VisioImportDialog, AGroupHoldingTwoTasksTakesNeitherTheirTextNorTheirLines)
{
  using namespace vsdximport;
  const QList<std::pair<const char *, int>> rules{{"Process", 11}, {"Event", 13}};
  // An untexted task's name.
  Drawing untexted;
  untexted.masters = {M(1, QStringLiteral("Process"))};
  untexted.shapes = Box(1, 1, 2, 8, 1.2, 0.8);
  TfrmModel *plain = Import(untexted, {{"Process", 11}});
  ASSERT_TRUE(plain);
  const QStringList unnamed = ObjectNames(*plain);
  ASSERT_EQ(unnamed.size(), 1);
  for (const auto &[what, toTheEnd] : {
           std::pair{"the line on the page, glued", ToTheEnd::OnThePageGlued},
           std::pair{"the line on the page, not glued", ToTheEnd::OnThePageUnglued},
           std::pair{"the line in the group, glued", ToTheEnd::InTheGroupGlued},
           std::pair{"the line in the group, not glued", ToTheEnd::InTheGroupUnglued},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(MasterGroupOfTwo(toTheEnd), rules);
    ASSERT_TRUE(w);
    QStringList names = unnamed + QStringList{QStringLiteral("Fim")};
    names.sort();
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines(names));
    EXPECT_TRUE(w->Connectors().empty());
    EXPECT_EQ(StoredJoins(), QStringList());
    EXPECT_EQ(Lines(EndBoxLines()),
              Lines({QStringLiteral("Importação completada parcialmente: 2 figuras não importadas:"),
                     QStringLiteral("\"Tarefa um\": num grupo lido como uma só figura"),
                     QStringLiteral("\"Tarefa dois\": num grupo lido como uma só figura"),
                     QStringLiteral("2 conectores não importados:"),
                     QStringLiteral("\"segue\": as duas pontas em figuras de um grupo lido como uma só figura"),
                     QStringLiteral("\"para o fim\": uma ponta numa figura não importada")}));
  }
}

// "Tarefa um" and "Tarefa dois" side by side, 0.44 inch apart, and an icon
// (a square and a line from its centre, grouped, glued to nothing) on the
// left edge of "Tarefa dois", its line pointing left to x lineEnd; or on
// its right edge pointing into a frame drawn 0.31 inch to the right.
vsdximport::Drawing IconBetweenTasks(double lineEnd, bool towardsAFrame = false)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(4, QStringLiteral("Moldura"))};
  // "Tarefa um" spans x 1.25 to 2.75, "Tarefa dois" 3.19 to 4.69.
  d.shapes = Box(1, 1, 2, 8, 1.5, 0.8, QStringLiteral("Tarefa um")) +
             Box(2, 1, 3.94, 8, 1.5, 0.8, QStringLiteral("Tarefa dois"));
  const double x = towardsAFrame ? 4.69 : 3.19;
  if (towardsAFrame)  // the frame spans x 5 to 8
    d.shapes += Box(40, 4, 6.5, 8, 3, 2, QStringLiteral("Grupo"));
  d.shapes += Grouped(30, 0, FrameOver(std::min(x - 0.1, lineEnd), 7.9, std::max(x + 0.1, lineEnd), 8.1, false),
                      {Box(31, 0, x, 8, 0.2, 0.2), Line(32, 0, x, 8, lineEnd, 8)});
  return d;
}

// An icon's line that leaves the task it sits on joins the shape it points
// to only where it ends on that shape's outline, as a line on the page does:
// ending inside a neighbouring task or a frame, short of its outline, it is
// the icon's drawing, neither written nor named, whether the icon is
// imported or not.
TEST_P(VisioImportDialog, AnIconsLineJoinsTheShapeItPointsToOnlyOnItsOutline)
{
  for (const bool iconImported : {false, true})
    for (const auto &[what, lineEnd, towardsAFrame, joins] : {
             std::tuple{"ending 0.06 inch inside the neighbour", 2.69, false, QStringList()},
             std::tuple{"ending on the neighbour's outline", 2.75, false, QStringList{"Tarefa dois -> Tarefa um"}},
             std::tuple{"ending 0.2 inch inside a frame", 5.2, true, QStringList()},
         }) {
      SCOPED_TRACE(std::string(what) + (iconImported ? ", the icon imported" : ", the icon not imported"));
      QList<std::pair<const char *, int>> rules{{"Process", 11}};
      if (towardsAFrame)
        rules << std::pair{"Moldura", 109};
      if (iconImported)
        rules << std::pair{"Control or Activitie", 11};
      TfrmModel *w = Import(IconBetweenTasks(lineEnd, towardsAFrame), rules);
      ASSERT_TRUE(w);
      EXPECT_EQ(Lines(Joins(*w)), Lines(joins));
      EXPECT_EQ(Lines(StoredJoins()), Lines(joins));
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    }
}

// "Receber" and the shape a group of nothing of its own holds ("Separar
// pedido" with the connector that reaches it from "Receber", a task turned
// upright in a group turned a quarter, or a start with its connector to
// "Receber"), or the same shapes drawn without the group.
vsdximport::Drawing OneShapeGrouped(int which, bool grouped)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Event")),
               M(3, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber"));
  QStringList held;
  Frame frame;
  switch (which) {
    case 0:  // the connector runs down from "Receber" to the task's left edge
      held = {Line(3, 3, 2.1, 9, 3.4, 7, QStringLiteral("segue")),
              Box(2, 1, 4, 7, 1.2, 0.8, QStringLiteral("Separar pedido"))};
      frame = FrameOver(2.1, 6.6, 4.6, 9, false);
      d.connects = Glued(3, 1, 2);
      break;
    case 1:  // the group turned a quarter about its centre, the task upright
      held = {Box(2, 1, 4, 7, 1.5, 0.7, QStringLiteral("Separar pedido"))};
      frame = FrameOver(3.25, 6.65, 4.75, 7.35, false, M_PI / 2);
      break;
    default:  // the start below "Receber", its connector up to it
      held = {Box(2, 2, 1.5, 6, 0.8, 0.8, QStringLiteral("Início")), Line(3, 3, 1.5, 6.4, 1.5, 8.6)};
      frame = FrameOver(1.1, 5.6, 1.9, 8.6, false);
      d.connects = Glued(3, 2, 1);
      break;
  }
  d.shapes += grouped ? Grouped(20, 0, frame, held) : held.join(QString());
  return d;
}

// A group that only gathers one shape (and lines) is that shape: its kind
// (the one the dialog offers), its text and its own rectangle as drawn,
// whatever the group's frame, with the sizes taken from the drawing or
// not; its connectors join it as on the page.
TEST_P(VisioImportDialog, AGroupThatStandsForOneShapeIsThatShapeItsKindTextAndRectangle)
{
  const auto kinds = [this] {
    QStringList out;
    for (const kVisioImportShape &s : dlg->Builder.Shapes)
      if (!out.contains(s.Row.Kind))
        out << s.Row.Kind;
    out.sort();
    return out;
  };
  for (const auto &[what, which] : {std::pair{"a task grouped with its connector", 0},
                                    std::pair{"an upright task in a group turned a quarter", 1},
                                    std::pair{"a start grouped with its connector", 2}})
    for (const bool sizes : {true, false}) {
      const QList<std::pair<const char *, int>> rules =
          which == 2 ? QList<std::pair<const char *, int>>{{"Process", 11}, {"Event", 13}}
                     : QList<std::pair<const char *, int>>{{"Process", 11}};
      SCOPED_TRACE(std::string(what) + (sizes ? "" : ", sizes from the drawing"));
      TfrmModel *plain = Import(OneShapeGrouped(which, false), rules, sizes);
      ASSERT_TRUE(plain);
      const QStringList places = Places(*plain), relationships = Relationships(*plain), plainKinds = kinds();
      TfrmModel *w = Import(OneShapeGrouped(which, true), rules, sizes);
      ASSERT_TRUE(w);
      EXPECT_EQ(Lines(kinds()), Lines(plainKinds));
      EXPECT_EQ(Lines(Places(*w)), Lines(places));
      EXPECT_EQ(Lines(Relationships(*w)), Lines(relationships));
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    }
}

// A master whose picture is a group of three parts with neither a text nor
// a master of their own, the parts drawn by the master's shapes (labelled
// there when told) or by the instance's own cells.
vsdximport::Drawing MasterPicture(bool partsOfTheMaster, bool labelledInTheMaster = false)
{
  using namespace vsdximport;
  Drawing d;
  const QString a = labelledInTheMaster ? QStringLiteral("A") : QString();
  const QString b = labelledInTheMaster ? QStringLiteral("B") : QString();
  const QString parts =
      Box(6, 0, 0.3, 0.4, 0.4, 0.4, a) + Box(7, 0, 0.9, 0.4, 0.4, 0.4, b) + Box(8, 0, 0.6, 0.1, 1, 0.2);
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector")),
               {4, QStringLiteral("Aprovacao"),
                QStringLiteral("<Shape ID='5' Type='Group'><Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/>"
                               "<Shapes>") +
                    parts + QStringLiteral("</Shapes></Shape>")}};
  const QString members =
      partsOfTheMaster
          ? QStringLiteral("<Shape ID='21' Type='Shape' MasterShape='6'/><Shape ID='22' Type='Shape' MasterShape='7'/>"
                           "<Shape ID='23' Type='Shape' MasterShape='8'/>")
          : QString(parts).replace(QStringLiteral("ID='6'"), QStringLiteral("ID='21'"))
                .replace(QStringLiteral("ID='7'"), QStringLiteral("ID='22'"))
                .replace(QStringLiteral("ID='8'"), QStringLiteral("ID='23'"));
  d.shapes = QStringLiteral("<Shape ID='20' Type='Group' Master='4'><Cell N='PinX' V='2'/><Cell N='PinY' V='8'/>"
                            "<Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/><Cell N='LocPinX' V='0.6'/>"
                            "<Cell N='LocPinY' V='0.4'/><Text>Aprovar</Text><Shapes>") +
             members + QStringLiteral("</Shapes></Shape>") + Box(1, 1, 5, 8, 1.2, 0.8, QStringLiteral("Pagar")) +
             Box(2, 0, 5, 5, 1.2, 0.8, QStringLiteral("Nota")) + Line(3, 3, 2.6, 8, 4.4, 8);
  d.connects = Glued(3, 20, 1);
  return d;
}

// The parts of a master's picture that have neither a text nor a master of
// their own (a label the master writes is the picture's) are its drawing:
// with every kind mapped, neither imported nor named.
TEST_P(VisioImportDialog, ThePartsOfAMastersPictureAreItsDrawing)
{
  const QList<std::pair<const char *, int>> rules{{"Aprovacao", 11}, {"Process", 11}, {"Control or Activitie", 11}};
  for (const auto &[what, partsOfTheMaster, labelled] : {
           std::tuple{"the parts drawn by the master", true, false},
           std::tuple{"the parts drawn and labelled by the master", true, true},
           std::tuple{"the parts drawn by the instance", false, false},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(MasterPicture(partsOfTheMaster, labelled), rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Aprovar", "Nota", "Pagar"}));
    EXPECT_EQ(Lines(Joins(*w)), "Aprovar -> Pagar");
    EXPECT_EQ(Lines(StoredJoins()), "Aprovar -> Pagar");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }
}

// An icon on a task's edge (a square and a line from its centre into the
// task) is the icon's drawing: no relationship and nothing named, whether
// the icon is imported or not. A connector grouped with a rectangle drawn
// under both its ends joins the two tasks it is drawn between.
TEST_P(VisioImportDialog, AnIconsLineIsNoConnectorAndALineOverARectangleJoinsItsTwoTasks)
{
  using namespace vsdximport;
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
  TfrmModel *plain = Import(SubProcess(0, {}), rules);
  ASSERT_TRUE(plain);
  ASSERT_EQ(Lines(Joins(*plain)), Lines(row));
  const QStringList places = Places(*plain);
  for (const bool iconImported : {false, true}) {
    SCOPED_TRACE(iconImported ? "every shape imported" : "the icon not imported");
    Drawing d = SubProcess(0, {});
    // On the top edge of "Tarefa dois" (y 8.4).
    d.shapes += Grouped(30, 0, FrameOver(5.8, 8.2, 6.2, 8.6, false),
                        {Box(31, 0, 6, 8.4, 0.4, 0.4), Line(32, 0, 6, 8.4, 6, 8.15)});
    TfrmModel *w = Import(d, iconImported ? rules + QList{std::pair{"Control or Activitie", 11}} : rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(Joins(*w)), Lines(row));
    EXPECT_EQ(Lines(StoredJoins()), Lines(row));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }
  Drawing d = SubProcess(0, {}, RowLines::Unglued);
  const QString middle = Line(11, 3, 5, 8, 5.25, 8);
  d.shapes.replace(middle, Grouped(30, 0, FrameOver(4.625, 7.8, 5.625, 8.2, false),
                                   {Box(31, 0, 5.125, 8, 1, 0.4),
                                    Line(11, 3, 5, 8, 5.25, 8, QStringLiteral("com retangulo"))}));
  TfrmModel *w = Import(d, rules);
  ASSERT_TRUE(w);
  EXPECT_EQ(Lines(Joins(*w)), Lines(row));
  EXPECT_EQ(Lines(StoredJoins()), Lines(row));
  EXPECT_TRUE(Relationships(*w).contains(QStringLiteral("Tarefa um -> Tarefa dois: com retangulo")))
      << Lines(Relationships(*w));
  EXPECT_EQ(Lines(Places(*w)), Lines(places));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
}

// A process master drawn as a group: its outline and two small parts (as
// task stencils draw their markers) and, when told, a caption part whose
// label the master writes; the group itself labelled by the master when
// told.
vsdximport::Master CaptionedProcessMaster(int id, const QString &partLabel, const QString &groupLabel = {})
{
  using namespace vsdximport;
  QString parts = Box(6, 0, 0.15, 0.65, 0.2, 0.2) + Box(7, 0, 0.6, 0.1, 0.2, 0.15);
  if (!partLabel.isEmpty())
    parts += Box(8, 0, 0.6, 0.4, 1, 0.3, partLabel);
  const QString label = groupLabel.isEmpty() ? QString() : QStringLiteral("<Text>%1</Text>").arg(groupLabel);
  return {id, QStringLiteral("Process"),
          QStringLiteral("<Shape ID='5' Type='Group'><Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/>") + label +
              QStringLiteral("<Shapes>") + parts + QStringLiteral("</Shapes></Shape>")};
}

// An instance of CaptionedProcessMaster centred at (x, y), with its own text
// and a text typed into its caption part when given.
QString CaptionedProcess(int id, int master, double x, double y, const QString &text = {},
                         const QString &typedInPart = {})
{
  QString s = QStringLiteral("<Shape ID='%1' Type='Group' Master='%2'><Cell N='PinX' V='%3'/><Cell N='PinY' V='%4'/>"
                             "<Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/><Cell N='LocPinX' V='0.6'/>"
                             "<Cell N='LocPinY' V='0.4'/>")
                  .arg(id)
                  .arg(master)
                  .arg(x)
                  .arg(y);
  if (!text.isEmpty())
    s += QStringLiteral("<Text>") + text + QStringLiteral("</Text>");
  s += QStringLiteral("<Shapes><Shape ID='%1' Type='Shape' MasterShape='6'/><Shape ID='%2' Type='Shape' "
                      "MasterShape='7'/><Shape ID='%3' Type='Shape' MasterShape='8'")
           .arg(id * 10 + 1)
           .arg(id * 10 + 2)
           .arg(id * 10 + 3);
  s += typedInPart.isEmpty() ? QStringLiteral("/>") : QStringLiteral("><Text>%1</Text></Shape>").arg(typedInPart);
  return s + QStringLiteral("</Shapes></Shape>");
}

// A stencil whose caption is a part: the label its master writes there
// names the shape that has no text of its own; a text typed there, or on
// the shape, comes first, and a label the master writes on the group is
// nearer than its part's. No label is named.
TEST_P(VisioImportDialog, TheLabelAMasterWritesIntoAPartNamesTheShapeWithoutATextOfItsOwn)
{
  using namespace vsdximport;
  for (const auto &[what, partLabel, groupLabel, text, typedInPart, expected] : {
           std::tuple{"the master's label in its caption part", "Tarefa do modelo", "", "", "", "Tarefa do modelo"},
           std::tuple{"a text typed into the caption part", "Tarefa do modelo", "", "", "Separar pedido",
                      "Separar pedido"},
           std::tuple{"the shape's own text", "Tarefa do modelo", "", "Conferir", "", "Conferir"},
           std::tuple{"the master's labels on the group and on the part", "Tarefa do modelo", "Processo do modelo",
                      "", "", "Processo do modelo"},
       }) {
    SCOPED_TRACE(what);
    Drawing d;
    d.masters = {CaptionedProcessMaster(1, QString::fromUtf8(partLabel), QString::fromUtf8(groupLabel)),
                 M(2, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector"))};
    d.shapes = Box(1, 2, 1.5, 8, 1.2, 0.8, QStringLiteral("Receber")) +
               CaptionedProcess(20, 1, 4, 8, QString::fromUtf8(text), QString::fromUtf8(typedInPart)) +
               Line(30, 3, 2.1, 8, 3.4, 8, QStringLiteral("segue"));
    d.connects = Glued(30, 1, 20);
    TfrmModel *w = Import(d, {{"Process", 11}});
    ASSERT_TRUE(w);
    ExpectReceberJoins(*w, QString::fromUtf8(expected));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
  }
}

// "Receber", and a group of nothing of its own holding "Tarefa um" (drawn by
// a master with small parts, or a plain shape of its master) and the line
// from "Receber" to its outline, glued or not; a frame (a shape a rule
// imports) drawn round the task when told.
vsdximport::Drawing LineGroupedWithItsTask(bool parts, bool frame, bool glued)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {CaptionedProcessMaster(1, QString()), M(2, QStringLiteral("Process")),
               M(3, QStringLiteral("Dynamic connector")), M(4, QStringLiteral("Moldura"))};
  const QString task = parts ? CaptionedProcess(20, 1, 4, 8, QStringLiteral("Tarefa um"))
                             : Box(20, 2, 4, 8, 1.2, 0.8, QStringLiteral("Tarefa um"));
  d.shapes = Box(1, 2, 1.5, 8, 1.2, 0.8, QStringLiteral("Receber")) +
             Grouped(40, 0, FrameOver(2.1, 7.6, 4.6, 8.4, false),
                     {Line(30, 3, 2.1, 8, 3.4, 8, QStringLiteral("segue")), task});
  if (frame)
    d.shapes += Box(50, 4, 4, 8, 1.8, 1.4, QStringLiteral("Grupo"));
  if (glued)
    d.connects = Glued(30, 1, 20);
  return d;
}

// A line grouped with its task joins the task, glued or not, whether the
// task's master draws it with small parts or not, never a shape drawn round
// the task.
TEST_P(VisioImportDialog, AnUngluedLineGroupedWithItsTaskJoinsTheTaskItsMastersOutlineNotAShapeRoundIt)
{
  for (const bool parts : {true, false})
    for (const bool frame : {false, true})
      for (const bool glued : {false, true}) {
        SCOPED_TRACE(std::string(parts ? "a task drawn with parts" : "a task without parts") +
                     (frame ? ", a frame round it" : "") + (glued ? ", glued" : ", not glued"));
        QList<std::pair<const char *, int>> rules{{"Process", 11}};
        if (frame)
          rules << std::pair{"Moldura", 11};
        TfrmModel *w = Import(LineGroupedWithItsTask(parts, frame, glued), rules);
        ASSERT_TRUE(w);
        EXPECT_EQ(Lines(ObjectNames(*w)), Lines(frame ? QStringList{"Grupo", "Receber", "Tarefa um"}
                                                      : QStringList{"Receber", "Tarefa um"}));
        EXPECT_EQ(Lines(Relationships(*w)), "Receber -> Tarefa um: segue");
        EXPECT_EQ(Lines(StoredJoins()), "Receber -> Tarefa um");
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
      }
}

// How an icon's pointer is drawn in IconOverASubProcessTask.
enum class Pointer { AcrossTheEdge, FromTheSquareIntoTheTask };

// SubProcess's row, glued, the sub-process 1.6 inch high (y 7.2 to 8.8), and
// an icon (a square of side inches and a short pointer, grouped) over the
// top edge of "Tarefa dois" (y 8.4): the pointer across that edge from
// inside the square, or from the square's bottom edge, set above the task,
// down into the task.
vsdximport::Drawing IconOverASubProcessTask(double side, Pointer pointer)
{
  using namespace vsdximport;
  Drawing d = SubProcess(0, {});
  d.shapes.replace(Box(2, 1, 5.5, 8, 4.5, 3, QStringLiteral("Subprocesso")),
                   Box(2, 1, 5.5, 8, 4.5, 1.6, QStringLiteral("Subprocesso")));
  const double cy = pointer == Pointer::AcrossTheEdge ? 8.4 : 8.45 + side / 2;
  const QString line = pointer == Pointer::AcrossTheEdge ? Line(32, 0, 6, 8.5, 6, 8.3)
                                                         : Line(32, 0, 6, cy - side / 2, 6, 8.2);
  d.shapes += Grouped(30, 0, FrameOver(6 - side / 2, std::min(cy - side / 2, 8.2), 6 + side / 2, cy + side / 2, false),
                      {Box(31, 0, 6, cy, side, side), line});
  return d;
}

// An icon or a callout (a square of 0.8 to 1.6 inch and a short pointer)
// over the edge of a task inside a sub-process is the icon's drawing: no
// relationship between the task and the sub-process, nothing named,
// whether the icon is imported or not.
TEST_P(VisioImportDialog, AnIconOverATasksEdgeInsideASubProcessMakesNoRelationship)
{
  const QList<std::pair<const char *, int>> rules{{"Function", 11}, {"Event", 13}};
  const QStringList row{"Início -> Tarefa um", "Tarefa dois -> Fim", "Tarefa um -> Tarefa dois"};
  for (const double side : {0.8, 1.2, 1.6})
    for (const auto &[how, pointer] : {std::pair{"across the edge", Pointer::AcrossTheEdge},
                                       std::pair{"from the square into the task", Pointer::FromTheSquareIntoTheTask}})
      for (const bool iconImported : {false, true}) {
        SCOPED_TRACE(std::to_string(side) + " inch, pointer " + how +
                     (iconImported ? ", the icon imported" : ", the icon not imported"));
        TfrmModel *w = Import(IconOverASubProcessTask(side, pointer),
                              iconImported ? rules + QList{std::pair{"Control or Activitie", 11}} : rules);
        ASSERT_TRUE(w);
        EXPECT_EQ(Lines(Joins(*w)), Lines(row));
        EXPECT_EQ(Lines(StoredJoins()), Lines(row));
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
      }
}

// A group of the tasks' master holding a note (a shape without a master,
// above the task) and the task, in the order told, each texted as told;
// the connector from "Receber" glued to the task.
vsdximport::Drawing NoteAndTaskInAMastersGroup(bool noteFirst, const QString &taskText)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector"))};
  const QString note = Box(21, 0, 4, 8.55, 1.2, 0.3, QStringLiteral("Observação"));
  const QString task = Box(22, 1, 4, 8, 1.2, 0.8, taskText);
  d.shapes = Box(1, 1, 1.5, 8, 1.2, 0.8, QStringLiteral("Receber")) +
             Grouped(20, 1, FrameOver(3.4, 7.6, 4.6, 8.7, false), noteFirst ? QStringList{note, task}
                                                                            : QStringList{task, note}) +
             Line(30, 3, 2.1, 8, 3.4, 8, QStringLiteral("segue"));
  d.connects = Glued(30, 1, 22);
  return d;
}

// The task a group of its master holds is named by its own text, with its
// relationships, whichever part was typed first; the note's text is named.
// A task without a text takes the note's.
TEST_P(VisioImportDialog, TheOrderOfAGroupsPartsNeverDecidesWhichTextNamesItsTask)
{
  for (const auto &[what, noteFirst, taskText, expected, named] : {
           std::tuple{"the note typed before the task", true, "Aprovar pedido", "Aprovar pedido", "Observação"},
           std::tuple{"the task typed before the note", false, "Aprovar pedido", "Aprovar pedido", "Observação"},
           std::tuple{"the note before a task without a text", true, "", "Observação", ""},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(NoteAndTaskInAMastersGroup(noteFirst, QString::fromUtf8(taskText)), {{"Process", 11}});
    ASSERT_TRUE(w);
    ExpectReceberJoins(*w, QString::fromUtf8(expected));
    if (QString::fromUtf8(named).isEmpty()) {
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    } else {
      EXPECT_EQ(Lines(EndBoxLines()),
                Lines({QStringLiteral("Importação completada parcialmente: 1 figura não importada:"),
                       QStringLiteral("\"%1\": num grupo lido como uma só figura").arg(QString::fromUtf8(named))}));
    }
  }
}

// "Antes" (x 0.4 to 1.6) and "Depois" (x 4.6 to 5.8) and between them a
// group of the "Moldura" master captioned "Realce" whose frame reaches both
// (x 1.6 to 4.6), holding a part without a text (x 2.5 to 3.7) and the two
// unglued lines from "Antes" to the part and from the part to "Depois"; the
// group wrapped in a group of nothing of its own when told.
vsdximport::Drawing LinesInAMastersGroupReachingTheShapesBeside(bool wrapped)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector")),
               M(4, QStringLiteral("Moldura"))};
  const QString group =
      Grouped(20, 4, FrameOver(1.6, 7.5, 4.6, 8.5, false),
              {Box(21, 0, 3.1, 8, 1.2, 0.8), Line(30, 3, 1.6, 8, 2.5, 8, QStringLiteral("liga antes")),
               Line(31, 3, 3.7, 8, 4.6, 8, QStringLiteral("liga depois"))},
              QStringLiteral("<Text>Realce</Text>"));
  d.shapes = Box(1, 1, 1, 8, 1.2, 0.8, QStringLiteral("Antes")) + Box(2, 1, 5.2, 8, 1.2, 0.8, QStringLiteral("Depois")) +
             (wrapped ? Grouped(40, 0, FrameOver(1.55, 7.4, 4.65, 8.6, false), {group}) : group);
  return d;
}

// A line of a master's group from a shape beside it to a part of the group
// joins that shape and the group, whether or not a group of nothing of its
// own wraps it: the frame of the master's group is no shape the line ends
// on. Where no rule maps the group the lines are named by the shape not
// imported.
TEST_P(VisioImportDialog, ALineOfAMastersGroupFromAShapeBesideJoinsThatShapeWrappedOrNot)
{
  for (const bool wrapped : {false, true})
    for (const bool groupImported : {true, false}) {
      SCOPED_TRACE(std::string(wrapped ? "wrapped" : "on the page") +
                   (groupImported ? ", the group imported" : ", the group not imported"));
      QList<std::pair<const char *, int>> rules{{"Process", 11}};
      if (groupImported)
        rules << std::pair{"Moldura", 11};
      TfrmModel *w = Import(LinesInAMastersGroupReachingTheShapesBeside(wrapped), rules);
      ASSERT_TRUE(w);
      if (groupImported) {
        EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Antes", "Depois", "Realce"}));
        EXPECT_EQ(Lines(Relationships(*w)), Lines({"Antes -> Realce: liga antes", "Realce -> Depois: liga depois"}));
        EXPECT_EQ(Lines(StoredJoins()), Lines({"Antes -> Realce", "Realce -> Depois"}));
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
      } else {
        EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Antes", "Depois"}));
        EXPECT_TRUE(w->Connectors().empty());
        EXPECT_EQ(Lines(EndBoxLines()), Lines({"Importação completada parcialmente: 2 conectores não importados:",
                                               "\"liga antes\": uma ponta numa figura não importada",
                                               "\"liga depois\": uma ponta numa figura não importada"}));
      }
    }
}

// "Antes" (x 0.4 to 1.6), a group of the "Process" master (x 2.2 to 5.4)
// holding a note "Observação" (x 2.4 to 3.6) and the task "Aprovar pedido"
// (x 4 to 5.2), in the order told, the group captioned when told, and
// "Depois" (x 6 to 7.2); unglued lines from "Antes" to the note's outline
// and from the task's outline to "Depois".
vsdximport::Drawing NoteBesideItsTaskWithLinesToTheirOutlines(bool noteFirst, const QString &caption)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector"))};
  const QString note = Box(21, 0, 3, 8, 1.2, 0.8, QStringLiteral("Observação"));
  const QString task = Box(22, 1, 4.6, 8, 1.2, 0.8, QStringLiteral("Aprovar pedido"));
  d.shapes = Box(1, 1, 1, 8, 1.2, 0.8, QStringLiteral("Antes")) +
             Grouped(20, 1, FrameOver(2.2, 7.4, 5.4, 8.6, false), noteFirst ? QStringList{note, task}
                                                                           : QStringList{task, note},
                     caption.isEmpty() ? QString() : QStringLiteral("<Text>%1</Text>").arg(caption)) +
             Box(2, 1, 6.6, 8, 1.2, 0.8, QStringLiteral("Depois")) +
             Line(30, 3, 1.6, 8, 2.4, 8, QStringLiteral("liga antes")) +
             Line(31, 3, 5.2, 8, 6, 8, QStringLiteral("liga depois"));
  return d;
}

// Lines drawn to the outlines of the note and the task a group of the
// task's master holds join the group, named by the task's text or its own
// caption, whichever part was typed first, though a text the group holds
// is named; the texts it does not show are named in the drawing's order.
TEST_P(VisioImportDialog, LinesToTheOutlinesOfANoteAndItsTaskInAMastersGroupJoinTheGroup)
{
  for (const auto &[what, noteFirst, caption, shown, named] : {
           std::tuple{"the note typed first", true, "", "Aprovar pedido", QStringList{"Observação"}},
           std::tuple{"the task typed first", false, "", "Aprovar pedido", QStringList{"Observação"}},
           std::tuple{"the note typed first, the group captioned", true, "Realce", "Realce",
                      QStringList{"Observação", "Aprovar pedido"}},
           std::tuple{"the task typed first, the group captioned", false, "Realce", "Realce",
                      QStringList{"Aprovar pedido", "Observação"}},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(NoteBesideItsTaskWithLinesToTheirOutlines(noteFirst, QString::fromUtf8(caption)),
                          {{"Process", 11}});
    ASSERT_TRUE(w);
    const QString group = QString::fromUtf8(shown);
    QStringList names{QStringLiteral("Antes"), QStringLiteral("Depois"), group};
    names.sort();
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines(names));
    EXPECT_EQ(Lines(Relationships(*w)), Lines({QStringLiteral("Antes -> %1: liga antes").arg(group),
                                               QStringLiteral("%1 -> Depois: liga depois").arg(group)}));
    EXPECT_EQ(Lines(StoredJoins()),
              Lines({QStringLiteral("Antes -> %1").arg(group), QStringLiteral("%1 -> Depois").arg(group)}));
    QStringList box{named.size() == 1 ? QStringLiteral("Importação completada parcialmente: 1 figura não importada:")
                                      : QStringLiteral("Importação completada parcialmente: %1 figuras não importadas:")
                                            .arg(named.size())};
    for (const QString &n : named)
      box << QStringLiteral("\"%1\": num grupo lido como uma só figura").arg(n);
    EXPECT_EQ(Lines(EndBoxLines()), Lines(box));
  }
}

// How the line of LabelledLineInAMastersPicture lies.
enum class PictureLine { BetweenTypedParts, BetweenParts, FromAPartToNothing, Unlabelled, LabelledByTheMaster };

// MasterPicture's "Aprovacao" (two square parts, drawn by the master) with
// a line inside its picture drawn as told, and "Pagar" beside it.
vsdximport::Drawing LabelledLineInAMastersPicture(PictureLine form)
{
  using namespace vsdximport;
  Drawing d;
  const QString parts = Box(6, 0, 0.3, 0.4, 0.4, 0.4) + Box(7, 0, 0.9, 0.4, 0.4, 0.4) +
                        (form == PictureLine::LabelledByTheMaster
                             ? Line(9, 0, 0.5, 0.4, 0.7, 0.4, QStringLiteral("do modelo"))
                             : QString());
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector")),
               {4, QStringLiteral("Aprovacao"),
                QStringLiteral("<Shape ID='5' Type='Group'><Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/>"
                               "<Shapes>") +
                    parts + QStringLiteral("</Shapes></Shape>")}};
  const bool typedParts = form == PictureLine::BetweenTypedParts;
  QString members = typedParts ? QStringLiteral("<Shape ID='21' Type='Shape' MasterShape='6'><Text>Um</Text></Shape>"
                                                "<Shape ID='22' Type='Shape' MasterShape='7'><Text>Dois</Text>"
                                                "</Shape>")
                               : QStringLiteral("<Shape ID='21' Type='Shape' MasterShape='6'/>"
                                                "<Shape ID='22' Type='Shape' MasterShape='7'/>");
  switch (form) {
    case PictureLine::BetweenTypedParts:
    case PictureLine::BetweenParts: members += Line(23, 3, 0.5, 0.4, 0.7, 0.4, QStringLiteral("rótulo")); break;
    case PictureLine::FromAPartToNothing: members += Line(23, 3, 0.3, 0.2, 0.3, 0.05, QStringLiteral("rótulo")); break;
    case PictureLine::Unlabelled: members += Line(23, 3, 0.5, 0.4, 0.7, 0.4); break;
    case PictureLine::LabelledByTheMaster: members += QStringLiteral("<Shape ID='23' Type='Shape' MasterShape='9'/>");
  }
  d.shapes = QStringLiteral("<Shape ID='20' Type='Group' Master='4'><Cell N='PinX' V='2'/><Cell N='PinY' V='8'/>"
                            "<Cell N='Width' V='1.2'/><Cell N='Height' V='0.8'/><Cell N='LocPinX' V='0.6'/>"
                            "<Cell N='LocPinY' V='0.4'/><Text>Aprovar</Text><Shapes>") +
             members + QStringLiteral("</Shapes></Shape>") + Box(1, 1, 5, 8, 1.2, 0.8, QStringLiteral("Pagar"));
  return d;
}

// A label typed on a line inside a master's picture is named with where
// the line's ends lie; a line of the picture without a label, or labelled
// by the master, is its drawing, neither written nor named.
TEST_P(VisioImportDialog, ALabelTypedOnALineOfAMastersPictureIsNamed)
{
  const QList<std::pair<const char *, int>> rules{{"Aprovacao", 11}, {"Process", 11}};
  for (const auto &[what, form, box] : {
           std::tuple{"between two parts with texts typed into them", PictureLine::BetweenTypedParts,
                      QStringList{"Importação completada parcialmente: 2 figuras não importadas:",
                                  "\"Um\": num grupo lido como uma só figura",
                                  "\"Dois\": num grupo lido como uma só figura", "1 conector não importado:",
                                  "\"rótulo\": as duas pontas em figuras de um grupo lido como uma só figura"}},
           std::tuple{"between two parts", PictureLine::BetweenParts,
                      QStringList{"Importação completada parcialmente: 1 conector não importado:",
                                  "\"rótulo\": as duas pontas em figuras de um grupo lido como uma só figura"}},
           std::tuple{"from a part into the picture", PictureLine::FromAPartToNothing,
                      QStringList{"Importação completada parcialmente: 1 conector não importado:",
                                  "\"rótulo\": as duas pontas na mesma figura"}},
           std::tuple{"between two parts, no label", PictureLine::Unlabelled, QStringList()},
           std::tuple{"between two parts, labelled by the master", PictureLine::LabelledByTheMaster, QStringList()},
       }) {
    SCOPED_TRACE(what);
    TfrmModel *w = Import(LabelledLineInAMastersPicture(form), rules);
    ASSERT_TRUE(w);
    EXPECT_EQ(Lines(ObjectNames(*w)), Lines({"Aprovar", "Pagar"}));
    EXPECT_TRUE(w->Connectors().empty());
    if (box.isEmpty()) {
      EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral(" | ")).toStdString();
    } else {
      EXPECT_EQ(Lines(EndBoxLines()), Lines(box));
    }
  }
}

// "Antes" (x 0.4 to 1.6) and "Depois" (x 3.4 to 4.6) and, between them, a
// rectangle (x 1.5 to 3.5) grouped with a connector over it, unglued,
// whose ends stop the pixels told short of both outlines (past them when
// negative).
vsdximport::Drawing ConnectorOverARectangle(int shortBy)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector"))};
  const double inches = shortBy / double(kVisioPixelsPerInch);
  d.shapes = Box(1, 1, 1, 8, 1.2, 0.8, QStringLiteral("Antes")) + Box(2, 1, 4, 8, 1.2, 0.8, QStringLiteral("Depois")) +
             Grouped(30, 0, FrameOver(1.5, 7.8, 3.5, 8.2, false),
                     {Box(31, 0, 2.5, 8, 2, 0.4),
                      Line(32, 3, 1.6 + inches, 8, 3.4 - inches, 8, QStringLiteral("sobre"))});
  return d;
}

// A connector grouped with a rectangle under both its ends joins the two
// shapes it is drawn between when its ends reach their outlines or a few
// pixels past them; stopping 4 to 10 pixels short it is named, as a line on
// the page ending short is, whether the rectangle is imported or not.
TEST_P(VisioImportDialog, AConnectorOverARectangleStoppingShortOfTheShapesIsNamed)
{
  for (const bool rectangleImported : {false, true})
    for (const int shortBy : {-10, -6, 0, 2, 4, 6, 10}) {
      SCOPED_TRACE(std::to_string(shortBy) + " pixels short" +
                   (rectangleImported ? ", the rectangle imported" : ""));
      QList<std::pair<const char *, int>> rules{{"Process", 11}};
      if (rectangleImported)
        rules << std::pair{"Control or Activitie", 11};
      TfrmModel *w = Import(ConnectorOverARectangle(shortBy), rules);
      ASSERT_TRUE(w);
      ExpectSobreJoinsOrIsNamed(*w, shortBy <= 2);
    }
}

// Two processes on the row y 8 (the first of the width and height given),
// and a connector "sobre" from x from to x to grouped with a rectangle drawn
// under it from x rectLeft to rectRight.
vsdximport::Drawing ConnectorOverARectangleBetween(double antesX, double antesW, double depoisX, double from,
                                                   double to, double rectLeft, double rectRight)
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(3, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 1, antesX, 8, antesW, antesW > 2 ? 2 : 0.8, QStringLiteral("Antes")) +
             Box(2, 1, depoisX, 8, 1.2, 0.8, QStringLiteral("Depois")) +
             Grouped(30, 0, FrameOver(rectLeft, 7.8, rectRight, 8.2, false),
                     {Box(31, 0, (rectLeft + rectRight) / 2, 8, rectRight - rectLeft, 0.4),
                      Line(32, 3, from, 8, to, 8, QStringLiteral("sobre"))});
  return d;
}

// A connector grouped with a rectangle drawn under it joins the shapes its
// ends lie in however deep they lie, the shapes apart, touching,
// overlapping, or one a sub-process holding the other (the rectangle
// reaching out of the sub-process, which is then not drawn round the
// group); stopping 13 pixels
// or more short of both outlines it is named as one stopping 4 to 12
// pixels short is, whether the rectangle is imported or not.
TEST_P(VisioImportDialog, AConnectorOverARectangleJoinsTheShapesItsEndsLieInOrIsNamedWhenItStopsShort)
{
  const double px = 1 / double(kVisioPixelsPerInch);
  struct Case {
    std::string what;
    double antesX, antesW, depoisX, from, to, rectLeft, rectRight;
    bool joins;
  };
  const std::vector<Case> cases{
      {"13 pixels into both", 1, 1.2, 4, 1.6 - 13 * px, 3.4 + 13 * px, 1.1, 3.9, true},
      {"40 pixels into both", 1, 1.2, 4, 1.6 - 40 * px, 3.4 + 40 * px, 1.1, 3.9, true},
      {"from an outline 30 pixels into the other", 1, 1.2, 4, 1.6, 3.4 + 30 * px, 1.5, 3.9, true},
      {"between two that touch", 1, 1.2, 2.2, 1.3, 1.9, 1.1, 2.1, true},
      {"between two that overlap", 1, 1.2, 2.1, 1.25, 1.95, 1.1, 2.1, true},
      {"from inside a sub-process into a task it holds", 2.5, 4, 3.5, 1.2, 3.2, 0.3, 3.4, true},
      {"13 pixels short of both", 1, 1.2, 4, 1.6 + 13 * px, 3.4 - 13 * px, 1.5, 3.5, false},
      {"40 pixels short of both", 1, 1.2, 4, 1.6 + 40 * px, 3.4 - 40 * px, 1.5, 3.5, false},
      {"20 pixels into one, 20 short of the other", 1, 1.2, 4, 1.6 - 20 * px, 3.4 - 20 * px, 1.3, 3.5, false},
  };
  for (const Case &c : cases)
    for (const bool rectangleImported : {false, true}) {
      SCOPED_TRACE(c.what + (rectangleImported ? ", the rectangle imported" : ""));
      QList<std::pair<const char *, int>> rules{{"Process", 11}};
      if (rectangleImported)
        rules << std::pair{"Control or Activitie", 11};
      TfrmModel *w = Import(
          ConnectorOverARectangleBetween(c.antesX, c.antesW, c.depoisX, c.from, c.to, c.rectLeft, c.rectRight), rules);
      ASSERT_TRUE(w);
      ExpectSobreJoinsOrIsNamed(*w, c.joins);
    }
}

// A stencil naming its masters by the kind alone ("Task", "Gateway",
// "Start", "Intermediate", "End", "Pool", "Lane"), or by the BPMN stencil's
// names on shapes without its properties ("Start Event"), gets a suggested
// rule for each kind: its plainest variant, the pool a pool and the lane a
// lane, which the dialog offers; a kind of no BPMN stencil ("Process") and a
// kind a rule already maps keep theirs. The shapes are imported as those
// types.
TEST_P(VisioImportDialog, TheSuggestionMapsTheKindsOfAStencilNamedByKindAlone)
{
  using namespace vsdximport;
  struct Kind {
    const char *master;
    int objectType, occurrenceType;  // 0: no suggested rule
    const char *text;
  };
  const std::vector<Kind> kinds{{"Pool", 20, 145, "Empresa"},
                                {"Lane", 20, 146, "Vendas"},
                                {"Start", 160, 160, "Pedido recebido"},
                                {"Task", 190, 190, "Aprovar"},
                                {"Gateway", 150, 150, "Aprovado?"},
                                {"Intermediate", 170, 170, "Aguardar"},
                                {"End", 180, 180, "Pedido atendido"},
                                {"Start Event", 160, 160, "Outro início"},
                                {"Intermediate Event", 170, 170, "Outra espera"},
                                {"End Event", 180, 180, "Outro fim"},
                                {"Process", 0, 0, "Arquivar"}};
  Drawing d;
  QString shapes;
  for (int i = 0; i < int(kinds.size()); ++i) {
    d.masters.append(M(i + 1, QLatin1String(kinds[std::size_t(i)].master)));
    // The pool round the lane, the lane round the rest, which stand in a row.
    const QString text = QString::fromUtf8(kinds[std::size_t(i)].text);
    shapes += i == 0   ? Box(100 + i, i + 1, 6, 6, 11, 5, text)
              : i == 1 ? Box(100 + i, i + 1, 6.2, 6, 10.4, 4.4, text)
                       : Box(100 + i, i + 1, 1.4 + (i - 2) * 1.1, 6, 0.8, 0.6, text);
  }
  d.shapes = shapes;
  for (const bool taskMappedFirst : {false, true}) {
    SCOPED_TRACE(taskMappedFirst ? "the task mapped before the suggestion" : "no rule before the suggestion");
    TfrmModel *w = Open(150);
    ASSERT_TRUE(w);
    chosen = Save(QDir(dir.path()), QStringLiteral("tipos.vsdx"), d);
    ASSERT_TRUE(dlg->ReadDiagram(true));
    dlg->actRuleDeleteAllExecute();
    if (taskMappedFirst)
      ASSERT_TRUE(dlg->CreateRule(dlg->FindVisioItem(QStringLiteral("Task")), dlg->FindObjectType(194, 194), false));
    ASSERT_TRUE(dlg->actRuleSuggest->isEnabled());
    dlg->actRuleSuggestExecute();
    QStringList rules, expected, left;
    for (int i = 0; i < dlg->lisObjRule->count(); ++i)
      rules << dlg->lisObjRule->item(i)->text();
    for (int i = 0; i < dlg->lisObjVisio->count(); ++i)
      left << dlg->lisObjVisio->item(i)->text();
    for (const Kind &k : kinds) {
      const bool task = taskMappedFirst && QLatin1String(k.master) == QLatin1String("Task");
      // The pool offered beside its lane is named as a pool.
      const auto type = std::uint8_t(task ? 194 : k.occurrenceType);
      if (k.objectType != 0 || task)
        expected << QLatin1String(k.master) + QStringLiteral(" = ") +
                        (type == 145 ? QStringLiteral("Pool horizontal") : host.methodology.GetObjectTypeName(type, true));
    }
    rules.sort();
    expected.sort();
    EXPECT_EQ(Lines(rules), Lines(expected));
    EXPECT_EQ(Lines(left), "Process");
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    QStringList made, expectedMade;
    for (const comTObj *o : w->Objects())
      made << QStringLiteral("%1: %2/%3")
                  .arg(QString(o->cName).replace(QStringLiteral("\r\n"), QStringLiteral(" ")))
                  .arg(o->cObjectType)
                  .arg(o->cObjOccType);
    for (const Kind &k : kinds) {
      const bool task = taskMappedFirst && QLatin1String(k.master) == QLatin1String("Task");
      if (k.objectType != 0 || task)
        expectedMade << QStringLiteral("%1: %2/%3")
                            .arg(QString::fromUtf8(k.text))
                            .arg(task ? 194 : k.objectType)
                            .arg(task ? 194 : k.occurrenceType);
    }
    made.sort();
    expectedMade.sort();
    EXPECT_EQ(Lines(made), Lines(expectedMade));
  }
}

// The account at the end of the import: a clean drawing gives no finding
// and the end box as before; an element, its relationships and its text
// lost after the import, or a text that no longer names its shape, are
// named in the one end box the dialog shows when its end is told after the
// command's own steps, which says the import was partial.
TEST_P(VisioImportDialog, TheAccountAtTheEndNamesWhatTheModelLostAndNothingOnACleanDrawing)
{
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  TfrmModel *clean = Import(ThreeProcesses(), rules);
  ASSERT_TRUE(clean);
  EXPECT_EQ(Lines(dlg->Account.Findings), "");
  EXPECT_EQ(Lines(dlg->Account.ElementLanes()),
            Lines({"\"Receber\" em nenhuma raia", "\"Conferir\" em nenhuma raia", "\"Arquivar\" em nenhuma raia"}));
  EXPECT_TRUE(Messages().isEmpty()) << Lines(Messages());

  struct Loss {
    const char *what;
    std::function<void(TfrmModel &)> lose;
    QStringList named;
  };
  const auto objectNamed = [](TfrmModel &w, const QString &name) -> comTObj * {
    for (comTObj *o : w.Objects())
      if (o->cName == name)
        return o;
    return nullptr;
  };
  const std::vector<Loss> losses{
      {"an element lost",
       [&](TfrmModel &w) { w.RemoveObjectControl(objectNamed(w, QStringLiteral("Conferir"))); },
       {"O modelo importado difere do arquivo em 3 pontos:", "elemento \"Conferir\": não está no modelo",
        "conector de \"Receber\" a \"Conferir\": não está no modelo",
        "conector de \"Conferir\" a \"Arquivar\": não está no modelo"}},
      {"a text no longer the name",
       [&](TfrmModel &w) { objectNamed(w, QStringLiteral("Arquivar"))->cName = QStringLiteral("Guardar"); },
       {"O modelo importado difere do arquivo em 1 ponto:", "elemento \"Arquivar\": gravado com o nome \"Guardar\""}},
      {"a relationship lost",
       [&](TfrmModel &w) { w.RemoveConnectorControl(w.Connectors().front()); },
       {"O modelo importado difere do arquivo em 1 ponto:",
        "conector de \"Receber\" a \"Conferir\": não está no modelo"}},
  };
  for (const Loss &l : losses) {
    SCOPED_TRACE(l.what);
    dlg->SetEndToldLater(true);
    TfrmModel *w = Import(ThreeProcesses(), rules);
    dlg->SetEndToldLater(false);
    ASSERT_TRUE(w);
    EXPECT_TRUE(Messages().isEmpty()) << Lines(Messages());
    l.lose(*w);
    dlg->TellEnd();
    EXPECT_EQ(Lines(EndBoxLines()), Lines(QStringList{"Importação completada parcialmente."} + l.named));
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().constFirst().level, 1);
    // Told once.
    dlg->TellEnd();
    EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  }
}

// The account reads the drawing itself: a drawing imported, then checked
// against the same drawing changed in one way (a shape renamed, a line
// drawn the other way, a shape or a line the import never saw), names the
// change by what the drawing holds, whatever the page read made of it.
TEST_P(VisioImportDialog, EachChangeBetweenTheDrawingAndTheModelIsNamedByWhatTheDrawingHolds)
{
  using namespace vsdximport;
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  const Drawing whole = ThreeProcesses();
  const auto with = [](const QString &shapes) {
    Drawing d = ThreeProcesses();
    d.shapes = shapes;
    return d;
  };
  const QString receber = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")),
                conferir = Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir")),
                arquivar = Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Arquivar")), first = Line(4, 2, 2.1, 9, 3.4, 9),
                second = Line(5, 2, 4.6, 9, 5.9, 9);
  struct Case {
    const char *what;
    // The drawing imported and the drawing the account reads.
    Drawing imported, checked;
    QString named;
  };
  const std::vector<Case> cases{
      {"a shape renamed", whole,
       with(receber + conferir + Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Guardar")) + first + second),
       QStringLiteral("elemento \"Guardar\": gravado com o nome \"Arquivar\"")},
      {"a line drawn the other way", whole, with(receber + conferir + arquivar + first + Line(5, 2, 5.9, 9, 4.6, 9)),
       QStringLiteral("conector de \"Arquivar\" a \"Conferir\": gravado de \"Conferir\" a \"Arquivar\"")},
      {"a shape the import never saw", with(receber + arquivar), whole,
       QStringLiteral("elemento \"Conferir\": não está no modelo")},
      {"a line the import never saw", with(receber + conferir + arquivar + first), whole,
       QStringLiteral("conector de \"Conferir\" a \"Arquivar\": não está no modelo")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dlg->SetEndToldLater(true);
    TfrmModel *w = Import(c.imported, rules);
    dlg->SetEndToldLater(false);
    ASSERT_TRUE(w);
    // The drawing the dialog read, changed in place.
    ASSERT_EQ(Save(QDir(dir.path()), QStringLiteral("caso.vsdx"), c.checked), chosen);
    dlg->TellEnd();
    EXPECT_TRUE(EndBoxLines().contains(c.named)) << Lines(EndBoxLines());
    EXPECT_TRUE(dlg->Account.Findings.contains(c.named)) << Lines(dlg->Account.Findings);
  }
}

// What the account alone names, nothing left out by the rules, makes the
// end box say the import was partial; every point it names is in the box's
// details under its heading, those the box has room for in its text too.
TEST_P(VisioImportDialog, WhatOnlyTheAccountNamesMakesTheEndBoxPartialWithEveryPointInItsDetails)
{
  const QList<std::pair<const char *, int>> rules{{"Process", 11}};
  struct Case {
    const char *what;
    QStringList lost;
  };
  const std::vector<Case> cases{
      {"one element lost", {"Arquivar"}},
      {"every element lost", {"Receber", "Conferir", "Arquivar"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dlg->SetEndToldLater(true);
    TfrmModel *w = Import(ThreeProcesses(), rules);
    dlg->SetEndToldLater(false);
    ASSERT_TRUE(w);
    EXPECT_TRUE(dlg->Builder.LeftOutNote().isEmpty());
    std::vector<comTObj *> gone;
    for (comTObj *o : w->Objects())
      if (c.lost.contains(o->cName))
        gone.push_back(o);
    ASSERT_EQ(gone.size(), std::size_t(c.lost.size()));
    w->RemoveObjectControls(gone);
    dlg->TellEnd();
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    const MsgRequest &box = zorvtest::MessageLog().constFirst();
    EXPECT_EQ(box.level, 1);
    const QStringList lines = EndBoxLines();
    EXPECT_EQ(lines.value(0), QStringLiteral("Importação completada parcialmente."));
    const QStringList &findings = dlg->Account.Findings;
    ASSERT_GE(findings.size(), c.lost.size());
    for (const QString &name : c.lost)
      EXPECT_TRUE(findings.contains(QStringLiteral("elemento \"%1\": não está no modelo").arg(name)))
          << Lines(findings);
    const QString heading = findings.size() == 1
                                ? QStringLiteral("O modelo importado difere do arquivo em 1 ponto:")
                                : QStringLiteral("O modelo importado difere do arquivo em %1 pontos:").arg(findings.size());
    EXPECT_EQ(box.details.toStdString(), Lines(QStringList{heading} + findings));
    EXPECT_EQ(lines.value(1), heading);
    EXPECT_EQ(Lines(lines.mid(2)), Lines(findings.mid(0, lines.size() - 2)));
  }
}

// Lanes drawn in Visio: each element lies in the lane whose shape holds it
// on the page, and the account finds nothing; an element moved out of its
// lane after the import is named with the lane it lies in, after what the
// builder named, in one box.
TEST_P(VisioImportDialog, TheAccountAtTheEndNamesAnElementOutsideTheLaneItsShapeLiesIn)
{
  const QString pool = host.methodology.GetObjectTypeName(20, true);
  const QStringList builderNote{
      QStringLiteral("Importação completada parcialmente: 1 conector não importado:"),
      QStringLiteral("\"aviso\": sem tipo de conector para ") + pool + QStringLiteral(" e ") + pool};
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved out of its lane" : "as drawn");
    TfrmModel *w = Open(150);
    ASSERT_TRUE(w);
    chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("raias.vsdx"), MessageFlowsAsGroups());
    ASSERT_TRUE(dlg->ReadDiagram(true));
    dlg->actRuleDeleteAllExecute();
    dlg->actRuleSuggestExecute();
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->SetEndToldLater(moved);
    dlg->actExecuteExecute();
    dlg->SetEndToldLater(false);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    record.Add(QStringLiteral("import %1 (sugeridas%2)")
                   .arg(record.Forms() + 1)
                   .arg(moved ? QStringLiteral("; fim contado depois") : QString()),
               vsdximport::VisioImportOutcome(*w));
    if (moved) {
      EXPECT_TRUE(Messages().isEmpty()) << Lines(Messages());
      comTObj *task = nullptr, *lane = nullptr;
      for (comTObj *o : w->Objects()) {
        if (o->cName == QLatin1String("Enviar pedido"))
          task = o;
        if (o->cName == QLatin1String("Fornecedor"))
          lane = o;
      }
      ASSERT_TRUE(task && lane);
      w->SetObjectModelPosition(*task, w->ObjectModelPosition(*lane) + QPoint(400, 40));
      dlg->TellEnd();
      EXPECT_EQ(Lines(EndBoxLines()),
                Lines(builderNote + QStringList{"O modelo importado difere do arquivo em 1 ponto:",
                                                "\"Enviar pedido\" fora da raia \"Cliente\": na raia \"Fornecedor\""}));
    } else {
      EXPECT_EQ(Lines(dlg->Account.Findings), "");
      EXPECT_EQ(Lines(EndBoxLines()), Lines(builderNote));
    }
    QStringList lanes = dlg->Account.ElementLanes();
    lanes.sort();
    QStringList expected{"\"Cliente\" em nenhuma raia",
                         moved ? "\"Enviar pedido\" em \"Fornecedor\"" : "\"Enviar pedido\" em \"Cliente\"",
                         "\"Emitir fatura\" em \"Fornecedor\"", "\"Fornecedor\" em nenhuma raia",
                         "\"Receber pedido\" em \"Fornecedor\""};
    expected.sort();
    EXPECT_EQ(Lines(lanes), Lines(expected));
  }
}

// Lanes drawn as columns side by side (touching or apart, on the page or in
// a pool drawn round them) are made columns, the pool round them a column
// pool; lanes drawn as rows stay rows. Each task drawn in no pool or lane
// the import makes (below, beside, above, or in a pool no suggested rule
// maps) is handed to the lane arrangement as one to keep out of the lanes,
// and only those: the lanes of the drawing, read from its shapes.
TEST_P(VisioImportDialog, ColumnsAreMadeColumnsAndATaskDrawnInNoLaneIsKeptOutOfTheLanes)
{
  namespace gen = visiolanesgen;
  std::vector<gen::Form> forms{gen::Columns("columns touching", 0, false), gen::Columns("columns apart", 0.2, false),
                               gen::Columns("columns in a pool", 0.2, true), gen::Rows("rows")};
  gen::Form stencil = gen::Columns("columns in a pool of a Pool and Lane stencil", 0.2, true);
  stencil.poolAndLaneMasters = true;
  forms.push_back(stencil);
  gen::Form outside = gen::Rows("tasks below, beside and above the rows");
  outside.tasks.push_back({QStringLiteral("Abaixo"), 4, 3.8, gen::kTaskW, gen::kTaskH});
  outside.tasks.push_back({QStringLiteral("Ao lado"), 9.4, 7.4, gen::kTaskW, gen::kTaskH});
  outside.tasks.push_back({QStringLiteral("Acima"), 4, 10.4, gen::kTaskW, gen::kTaskH});
  forms.push_back(outside);
  gen::Form unmapped = gen::Rows("tasks in a pool no rule maps");
  unmapped.unmappedPools.push_back({QStringLiteral("Fornecedor"), 4, 2.6, 7, 2});
  unmapped.tasks.push_back({QStringLiteral("Externa"), 4, 2.6, gen::kTaskW, gen::kTaskH});
  forms.push_back(unmapped);
  gen::Form underColumns = gen::Columns("a task below the columns", 0, true);
  underColumns.tasks.push_back({QStringLiteral("Abaixo"), 5, 1.5, gen::kTaskW, gen::kTaskH});
  forms.push_back(underColumns);
  for (const gen::Form &f : forms) {
    SCOPED_TRACE(f.what);
    TfrmModel *w = Open(150);
    ASSERT_TRUE(w);
    chosen = vsdximport::Save(QDir(dir.path()), QStringLiteral("raias.vsdx"), gen::DrawingOf(f));
    ASSERT_TRUE(dlg->ReadDiagram(true));
    dlg->actRuleDeleteAllExecute();
    dlg->actRuleSuggestExecute();
    dlg->actActionsEvaluateExecute();
    zorvtest::MessageLog().clear();
    dlg->actExecuteExecute();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    record.Add(QStringLiteral("import %1 (sugeridas; %2)").arg(record.Forms() + 1).arg(QLatin1String(f.what)),
               vsdximport::VisioImportOutcome(*w));
    const bool columns = gen::DrawnAsColumns(f);
    const std::vector<std::vector<int>> held = gen::HeldLanes(f);
    QStringList types, expectedTypes, apart, expectedApart;
    for (std::size_t i = 0; i < f.lanes.size(); ++i) {
      const int type = columns ? (held[i].empty() ? 148 : 147) : 146;
      expectedTypes << QStringLiteral("%1: %2").arg(f.lanes[i].name).arg(type);
    }
    for (const gen::Drawn &t : f.tasks)
      if (gen::LaneOf(f, t) < 0)
        expectedApart << t.name;
    for (const comTObj *o : w->Objects()) {
      if (o->cObjectType == 20)
        types << QStringLiteral("%1: %2").arg(o->cName).arg(o->cObjOccType);
      if (dlg->Builder.ApartOccIds.contains(o->cObjectOccID))
        apart << o->cName;
    }
    for (QStringList *l : {&types, &expectedTypes, &apart, &expectedApart})
      l->sort();
    EXPECT_EQ(Lines(types), Lines(expectedTypes));
    EXPECT_EQ(Lines(apart), Lines(expectedApart));
    EXPECT_EQ(dlg->Builder.LanesAsColumns, columns);
    EXPECT_EQ(Lines(dlg->Account.Findings), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, VisioImportDialog,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
