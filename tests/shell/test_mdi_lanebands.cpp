// Lanes kept at the bands the file draws them, imported through the
// Importar page's commands on SQLite and MariaDB and judged as the dialog
// stores the model, as the lane arrangement after it leaves it and as the
// end box tells it: an empty lane drawn a few units thin between two lanes
// or at the top of its pool takes nothing of its neighbours; elements the
// file draws nowhere find room in the lanes of their process drawn over the
// whole drawing area, and stay in the lane listing them after the
// arrangement.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMap>

#include <algorithm>
#include <string>
#include <vector>

#include "../interchange/bpmnlanesgenerated.h"
#include "../interchange/interchangetestutil.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "mdiimportdialog.h"
#include "testsupport.h"

using namespace shelltest;

namespace lanebandstest {

namespace gen = bpmnlanesgen;

const QString kSuccess = QStringLiteral("   Modelo importado com sucesso");
// The window sizes a lane in steps of 16: the least band it keeps.
constexpr int kLeastBand = 16;

// A length as the window keeps it: in steps of 16, a quarter step or less
// dropped.
int SnappedLength(int v)
{
  const int steps = v / 16 + (v % 16 > 4 ? 1 : 0);
  return steps * 16;
}

class MdiLaneBands : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_lanebands")); }

  // Runs the command with the file: stored takes the model as the dialog
  // leaves it; told gathers every box shown.
  void Import(QAction *action, const QByteArray &file, const QString &name)
  {
    ImportGathering(
        action, interchangetest::WriteFixture(file, name),
        [&](TfrmImportModel &form) { form.ckbRuleSizes->setChecked(ruleSizes); }, stored, told);
  }

  QMap<QString, StoredPlace> stored;
  QString told;
  int models = 0;
  // The dialog's size conversion.
  bool ruleSizes = true;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiLaneBands, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

using gen::HalfSizes;

QByteArray XpdlOf(const QString &pools, const QString &processes)
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\" Name=\"Gerado\">\n"
                         "<PackageHeader><XPDLVersion>2.2</XPDLVersion><Vendor>Gerador</Vendor></PackageHeader>\n"
                         "<Pools>\n") +
          pools + QStringLiteral("</Pools>\n<WorkflowProcesses>\n") + processes +
          QStringLiteral("</WorkflowProcesses>\n</Package>\n"))
      .toUtf8();
}

QString XGraphics(const QRect &r)
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"G\" Width=\"%3\" Height=\"%4\">"
                        "<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/></NodeGraphicsInfo></NodeGraphicsInfos>")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// A file's lanes in order along y, each with its place and the tasks it
// holds (name and place), as the file draws them.
struct DrawnLane {
  QString id, name;
  QRect place;
  std::vector<std::pair<QString, QRect>> tasks;
};

// One pool of rows as XPDL draws it, its lanes' places absolute.
QByteArray XpdlFile(const std::vector<DrawnLane> &lanes)
{
  QString laneText, activities;
  QRect pool;
  int task = 0;
  for (const DrawnLane &l : lanes) {
    laneText += QStringLiteral("<Lane Id=\"%1\" Name=\"%2\" ParentPool=\"P1\">%3</Lane>").arg(l.id, l.name, XGraphics(l.place));
    pool |= l.place;
    for (const auto &[name, place] : l.tasks)
      activities += QStringLiteral("<Activity Id=\"t%1\" Name=\"%2\"><Implementation><Task/></Implementation>"
                                   "<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"G\" LaneId=\"%3\" Width=\"%4\" "
                                   "Height=\"%5\"><Coordinates XCoordinate=\"%6\" YCoordinate=\"%7\"/>"
                                   "</NodeGraphicsInfo></NodeGraphicsInfos></Activity>\n")
                        .arg(++task)
                        .arg(name, l.id)
                        .arg(place.width())
                        .arg(place.height())
                        .arg(place.x())
                        .arg(place.y());
  }
  return XpdlOf(QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>%1</Lanes>%2"
                               "</Pool>\n")
                    .arg(laneText, XGraphics(pool)),
                QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Loja\"><Activities>%1</Activities>"
                               "</WorkflowProcess>\n")
                    .arg(activities));
}

// Where the thin lane stands among the others.
enum class Thin { Between, Top };

// The lanes of the file of a form: two lanes holding tasks, with an empty
// lane of that thickness between them or at the pool's top, the lanes after
// it drawn that much lower; none when thickness is 0.
std::vector<DrawnLane> XpdlLanes(int thickness, Thin at)
{
  std::vector<DrawnLane> lanes{{QStringLiteral("L1"), QStringLiteral("Vendas"), QRect(0, 0, 900, 150),
                                {{QStringLiteral("Vender"), QRect(100, 40, 90, 60)}}},
                               {QStringLiteral("L2"), QStringLiteral("Estoque"), QRect(0, 150, 900, 150),
                                {{QStringLiteral("Guardar"), QRect(100, 190, 90, 60)},
                                 {QStringLiteral("Separar"), QRect(400, 220, 90, 60)}}}};
  if (thickness <= 0)
    return lanes;
  const std::size_t from = at == Thin::Top ? 0 : 1;
  for (std::size_t k = from; k < lanes.size(); ++k) {
    lanes[k].place.translate(0, thickness);
    for (auto &[name, place] : lanes[k].tasks)
      place.translate(0, thickness);
  }
  const int y = at == Thin::Top ? 0 : lanes[0].place.bottom() + 1;
  lanes.insert(lanes.begin() + std::ptrdiff_t(from),
               DrawnLane{QStringLiteral("L9"), QStringLiteral("L fina"), QRect(0, y, 900, thickness), {}});
  return lanes;
}

// The generator's participant of two lanes (rows, or columns) with the
// empty lane of that thickness between them or at its top (its left),
// what follows it drawn that much further along.
std::vector<gen::Participant> BpmnParts(const kClassMethodology &m, int thickness, Thin at, bool columns = false)
{
  gen::Form form;
  form.lanes = 2;
  form.orientation = columns ? gen::Orientation::Columns : gen::Orientation::Rows;
  std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(m));
  gen::Participant &p = parts[0];
  if (thickness <= 0)
    return parts;
  const QPoint by = columns ? QPoint(thickness, 0) : QPoint(0, thickness);
  const std::size_t from = at == Thin::Top ? 0 : 1;
  for (std::size_t k = from; k < p.lanes.size(); ++k) {
    p.lanes[k].place.translate(by);
    for (gen::Node &n : p.lanes[k].nodes)
      n.place.translate(by);
  }
  gen::Lane thin;
  thin.id = QStringLiteral("A_fina");
  thin.name = QStringLiteral("L fina");
  const QRect first = p.lanes[0].place;
  thin.place = columns ? QRect(at == Thin::Top ? p.place.x() : first.right() + 1, first.y(), thickness, first.height())
                       : QRect(first.x(), at == Thin::Top ? p.place.y() : first.bottom() + 1, first.width(), thickness);
  p.lanes.insert(p.lanes.begin() + std::ptrdiff_t(from), thin);
  if (columns)
    p.place.setWidth(p.place.width() + thickness);
  else
    p.place.setHeight(p.place.height() + thickness);
  return parts;
}

// Along the axis the lanes follow one another on.
int Start(const QRect &r, bool columns) { return columns ? r.left() : r.top(); }
int Length(const QRect &r, bool columns) { return columns ? r.width() : r.height(); }

// The file's drawing as the model must keep it: the lanes in the file's
// order along y, one after another; each task inside the lane holding it
// and its centre in no other lane; each lane holding tasks as long as
// without the thin one (lengths; at most, when exact), less at most the
// least band the thin one takes where the drawing area leaves no room
// before it; the thin one no longer than given (its drawn length scaled)
// and at least the least band. One line per fault.
QStringList BandFaults(const std::vector<DrawnLane> &lanes, const QMap<QString, StoredPlace> &rows,
                       const QMap<QString, int> &lengths, bool exactLengths, int thinLength = -1, bool columns = false)
{
  QStringList faults;
  const QRect *before = nullptr;
  for (const DrawnLane &l : lanes) {
    if (!rows.contains(l.name)) {
      faults << l.name + QStringLiteral(" not stored");
      continue;
    }
    const QRect band = rows.value(l.name).place;
    if (before && Start(band, columns) <= Start(*before, columns))
      faults << QString::fromStdString(l.name.toStdString() + " " + PlaceText(band) + " not after " + PlaceText(*before));
    before = &rows.find(l.name)->place;
    if (l.tasks.empty()) {
      if (thinLength >= 0 && (Length(band, columns) < kLeastBand || Length(band, columns) > thinLength))
        faults << QString::fromStdString(l.name.toStdString() + " " + PlaceText(band) + " not " +
                                         std::to_string(kLeastBand) + " to " + std::to_string(thinLength) + " long");
    } else if (Length(band, columns) < lengths.value(l.name) - kLeastBand ||
               (exactLengths && Length(band, columns) > lengths.value(l.name))) {
      faults << QString::fromStdString(l.name.toStdString() + " " + PlaceText(band) + " not " +
                                       std::to_string(lengths.value(l.name)) + " long, less a step at most");
    }
    for (const auto &task : l.tasks) {
      const QRect t = rows.value(task.first).place;
      if (!band.contains(t))
        faults << QString::fromStdString(task.first.toStdString() + " " + PlaceText(t) + " outside its lane " +
                                         l.name.toStdString() + " " + PlaceText(band));
      for (const DrawnLane &other : lanes)
        if (other.name != l.name && rows.value(other.name).place.contains(t.center()))
          faults << QString::fromStdString(task.first.toStdString() + " " + PlaceText(t) + " in the lane " +
                                           other.name.toStdString() + " " + PlaceText(rows.value(other.name).place));
    }
  }
  return faults;
}

// The generator's participant as lanes in order along y, each with its tasks.
std::vector<DrawnLane> LanesOf(const gen::Participant &p)
{
  std::vector<DrawnLane> out;
  for (const gen::Lane &l : p.lanes) {
    DrawnLane d{l.id, l.name, l.place, {}};
    for (const gen::Node &n : l.nodes)
      d.tasks.push_back({n.name, n.place});
    out.push_back(d);
  }
  return out;
}

// An empty lane drawn 1, 2, 3, 4 or 16 units thin between two lanes (BPMN
// and XPDL) or 1 to 18 units thin at the top of its pool (a drawing that,
// without the size conversion, starts before the drawing area), the
// lanes after it drawn as much lower, the sizes
// converted or not: every lane stored in the file's order, each lane
// holding tasks as long as the same file draws it without the thin one
// (less at most a step where the drawing area leaves the thin one no room
// before it) and holding its tasks, none of them in another lane, after
// the dialog and after the arrangement; the thin one at least a step long
// and no longer than drawn; "sucesso" and nothing told (before, the lane
// after the thin one was made 16 high and its tasks lay in the thin lane).
TEST_P(MdiLaneBands, AThinEmptyLaneBetweenLanesOrAtThePoolsTopTakesNothing)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  struct Form {
    bool xpdl;
    Thin at;
    bool sizes;  // the size conversion
    std::vector<int> thickness;
    bool columns = false;
  };
  const Form forms[] = {{false, Thin::Between, true, {1, 2, 3, 4, 16}}, {false, Thin::Between, false, {1, 2, 3, 4}},
                        {true, Thin::Between, true, {1, 2, 3, 4, 16}},   {true, Thin::Between, false, {1, 2, 3, 4, 16}},
                        {false, Thin::Top, true, {1, 2, 3, 4, 16, 17, 18}}, {true, Thin::Top, true, {1, 2, 3, 17}},
                        {true, Thin::Top, false, {1, 2, 3, 17}},
                        {false, Thin::Top, false, {1, 2, 3, 4, 16, 17, 18}},
                        {false, Thin::Between, true, {1, 3, 16}, true},
                        {false, Thin::Top, true, {1, 3, 17}, true},
                        {false, Thin::Top, false, {1, 3, 17}, true}};
  for (const Form &f : forms) {
    ruleSizes = f.sizes;
    QAction *command = f.xpdl ? M().actImportXPDL : M().actImportBPMN;
    const QString fileName = f.xpdl ? QStringLiteral("fina.xpdl") : QStringLiteral("fina.bpmn");
    const auto lanesOf = [&](int thickness) {
      return f.xpdl ? XpdlLanes(thickness, f.at) : LanesOf(BpmnParts(M().Methodology, thickness, f.at, f.columns)[0]);
    };
    const auto fileOf = [&](int thickness) {
      return f.xpdl ? XpdlFile(XpdlLanes(thickness, f.at)) : gen::File(BpmnParts(M().Methodology, thickness, f.at, f.columns));
    };
    // The lengths the same file gives its lanes without the thin one.
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sem fina %1").arg(++models)));
    Import(command, fileOf(0), fileName);
    ASSERT_EQ(afterStatus, kSuccess);
    QMap<QString, int> dialogLengths, arrangedLengths;
    const QMap<QString, StoredPlace> arrangedWithout = StoredPlaces();
    for (const DrawnLane &l : lanesOf(0)) {
      dialogLengths.insert(l.name, Length(stored.value(l.name).place, f.columns));
      arrangedLengths.insert(l.name, Length(arrangedWithout.value(l.name).place, f.columns));
    }
    // The scale the size conversion gives lengths across the lanes.
    const DrawnLane first = lanesOf(0).front();
    const double scale = double(dialogLengths.value(first.name)) / Length(first.place, f.columns);
    for (const int thickness : f.thickness) {
      SCOPED_TRACE(QStringLiteral("%1, an empty lane %2 high %3%4")
                       .arg(f.xpdl ? "XPDL" : f.columns ? "BPMN columns" : "BPMN")
                       .arg(thickness)
                       .arg(f.at == Thin::Top ? "at the pool's top" : "between two lanes")
                       .arg(f.sizes ? "" : ", sizes not converted")
                       .toStdString());
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Fina %1").arg(++models)));
      const std::vector<DrawnLane> lanes = lanesOf(thickness);
      Import(command, fileOf(thickness), fileName);
      EXPECT_EQ(afterStatus, kSuccess);
      EXPECT_EQ(told.toStdString(), "");
      const int thinLength = std::max(kLeastBand, SnappedLength(int(thickness * scale)));
      EXPECT_EQ(BandFaults(lanes, stored, dialogLengths, true, thinLength, f.columns).join(u'\n').toStdString(), "")
          << "after the dialog";
      EXPECT_EQ(
          BandFaults(lanes, StoredPlaces(), arrangedLengths, false, -1, f.columns).join(u'\n').toStdString(), "")
          << "after the arrangement";
    }
  }
}


// A BPMN file of one participant (drawn where given, if given) whose lanes
// are drawn where given (rows, or columns), each listing the tasks given by
// number; tasks 1 to count, those in drawn drawn where given, the others
// drawn nowhere; the lanes list a task at most once.
struct UndrawnLane {
  QRect place;
  std::vector<int> tasks;
};

QByteArray UndrawnFile(const std::vector<UndrawnLane> &lanes, int count, const QMap<int, QPoint> &drawn,
                       bool columns = false, const QRect &pool = QRect())
{
  QString laneText, tasks, shapes;
  if (!pool.isNull())
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"pt_\" bpmnElement=\"pt\" isHorizontal=\"%5\"><dc:Bounds x=\"%1\" "
                             "y=\"%2\" width=\"%3\" height=\"%4\"/></bpmndi:BPMNShape>")
                  .arg(pool.x())
                  .arg(pool.y())
                  .arg(pool.width())
                  .arg(pool.height())
                  .arg(columns ? QStringLiteral("false") : QStringLiteral("true"));
  for (std::size_t k = 0; k < lanes.size(); ++k) {
    laneText += QStringLiteral("<bpmn2:lane id=\"L%1\" name=\"Raia %1\">").arg(k + 1);
    for (const int t : lanes[k].tasks)
      laneText += QStringLiteral("<bpmn2:flowNodeRef>t%1</bpmn2:flowNodeRef>").arg(t);
    laneText += QStringLiteral("</bpmn2:lane>");
    const QRect &r = lanes[k].place;
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"L%1_\" bpmnElement=\"L%1\" isHorizontal=\"%6\"><dc:Bounds "
                             "x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/></bpmndi:BPMNShape>")
                  .arg(k + 1)
                  .arg(r.x())
                  .arg(r.y())
                  .arg(r.width())
                  .arg(r.height())
                  .arg(columns ? QStringLiteral("false") : QStringLiteral("true"));
  }
  for (int i = 1; i <= count; ++i)
    tasks += QStringLiteral("<bpmn2:task id=\"t%1\" name=\"Tarefa %1\"/>").arg(i);
  for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"t%1_\" bpmnElement=\"t%1\"><dc:Bounds x=\"%2\" y=\"%3\" "
                             "width=\"96\" height=\"56\"/></bpmndi:BPMNShape>")
                  .arg(it.key())
                  .arg(it.value().x())
                  .arg(it.value().y());
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                         "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                         "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" id=\"d\"><bpmn2:collaboration id=\"c\">"
                         "<bpmn2:participant id=\"pt\" name=\"Loja\" processRef=\"P1\"/></bpmn2:collaboration>"
                         "<bpmn2:process id=\"P1\"><bpmn2:laneSet id=\"ls\">") +
          laneText + QStringLiteral("</bpmn2:laneSet>") + tasks +
          QStringLiteral("</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
          shapes + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>"))
      .toUtf8();
}

std::vector<int> Numbers(int from, int to)
{
  std::vector<int> out;
  for (int i = from; i <= to; ++i)
    out.push_back(i);
  return out;
}

// Tasks 1 to count of such a file as the model keeps them (rows): each
// stored, those drawn nowhere at their type's size, all inside the drawing
// area, each inside the lane ("Raia N", N up to lanes) laneOf gives it and
// in no other lane, none over another; drawnFault tells a drawn task away
// from where it was drawn (empty where not). One line per fault.
QStringList TaskFaults(const QMap<QString, StoredPlace> &rows, int count, std::size_t lanes,
                       const QMap<int, QString> &laneOf, const QMap<int, QPoint> &drawn, const QSize &taskSize,
                       const std::function<QString(int, const QString &, const QRect &)> &drawnFault)
{
  QStringList faults;
  std::vector<QRect> laid;
  for (int i = 1; i <= count; ++i) {
    const QString name = QStringLiteral("Tarefa %1").arg(i);
    if (!rows.contains(name)) {
      faults << name + QStringLiteral(" not stored");
      continue;
    }
    const QRect r = rows.value(name).place;
    if (drawn.contains(i)) {
      if (const QString fault = drawnFault(i, name, r); !fault.isEmpty())
        faults << fault;
    } else if (r.size() != taskSize) {
      faults << QString::fromStdString(name.toStdString() + " " + PlaceText(r) + " not at its type's size");
    }
    if (r.left() < TfrmModel::kCanvasMarginLow || r.top() < TfrmModel::kCanvasMarginLow ||
        r.right() >= TfrmModel::kCanvasMarginHigh || r.bottom() >= TfrmModel::kCanvasMarginHigh)
      faults << QString::fromStdString(name.toStdString() + " " + PlaceText(r) + " outside the drawing area");
    for (std::size_t k = 0; k < lanes; ++k) {
      const QString lane = QStringLiteral("Raia %1").arg(k + 1);
      const QRect band = rows.value(lane).place;
      if (laneOf.value(i) == lane && !band.contains(r))
        faults << QString::fromStdString(name.toStdString() + " " + PlaceText(r) + " outside its lane " +
                                         lane.toStdString() + " " + PlaceText(band));
      else if (laneOf.contains(i) && laneOf.value(i) != lane && band.contains(r.center()))
        faults << QString::fromStdString(name.toStdString() + " " + PlaceText(r) + " in the lane " +
                                         lane.toStdString() + " " + PlaceText(band));
    }
    laid.push_back(r);
  }
  // On none of each other: sorted by left edge, each meets only those that
  // start before it ends.
  std::sort(laid.begin(), laid.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
  for (std::size_t i = 0; i < laid.size(); ++i)
    for (std::size_t j = i + 1; j < laid.size() && laid[j].left() <= laid[i].right(); ++j)
      if (laid[i].intersects(laid[j]))
        faults << QString::fromStdString(PlaceText(laid[i]) + " over " + PlaceText(laid[j]));
  return faults;
}

// A lane drawn over the whole drawing area listing only its 3 drawn tasks,
// its process holding tasks the file draws nowhere; the same lane listing
// them all; two lanes over the area listing half each: every task arrives,
// "sucesso", the end box telling only that the undrawn ones were laid out
// in the free room; the drawn ones where the same file without the undrawn
// ones puts them; none over another, all in the drawing area; each inside
// the lane listing it and
// in no other lane, after the dialog and after the lane arrangement (the
// lanes arranged round them). Before, 2,997 unlisted tasks were left out
// "sem lugar no diagrama nem espaço livre no modelo", and the arrangement
// shrank a lane listing them away from all but its drawn tasks, leaving
// them in no lane.
TEST_P(MdiLaneBands, UndrawnElementsOfALaneDrawnOverTheWholeAreaAllArriveInTheirLane)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  constexpr int kTasks = 3000;
  const QMap<int, QPoint> oneLaneDrawn{{1, QPoint(100, 100)}, {2, QPoint(8000, 8000)}, {3, QPoint(15000, 15000)}};
  const QMap<int, QPoint> twoLanesDrawn{{1, QPoint(100, 100)}, {1501, QPoint(100, 8100)}, {1502, QPoint(7000, 12000)}};
  struct Form {
    const char *name;
    std::vector<UndrawnLane> lanes;
    int count;
    QMap<int, QPoint> drawn;
  };
  const QRect whole(0, 0, 31600, 31700);
  const Form forms[] = {
      {"a lane over the whole area listing its 3 drawn tasks", {{whole, {1, 2, 3}}}, kTasks, oneLaneDrawn},
      {"a lane over the whole area listing every task", {{whole, Numbers(1, 600)}}, 600, oneLaneDrawn},
      {"two lanes over the whole area listing half each",
       {{QRect(0, 0, 15800, 7900), Numbers(1, kTasks / 2)}, {QRect(0, 7900, 15800, 7900), Numbers(kTasks / 2 + 1, kTasks)}},
       kTasks,
       twoLanesDrawn},
  };
  const QSize taskSize = M().Methodology.GetObjectTypeSize(190);
  for (const Form &f : forms) {
    SCOPED_TRACE(f.name);
    // The drawing: the same file without the undrawn tasks.
    std::vector<UndrawnLane> drawnOnly = f.lanes;
    for (UndrawnLane &l : drawnOnly)
      std::erase_if(l.tasks, [&](int t) { return !f.drawn.contains(t); });
    QMap<QString, QRect> drawing;
    {
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Desenho %1").arg(++models)));
      // Tasks numbered as in the whole file: the undrawn ones are none.
      QByteArray file = UndrawnFile(drawnOnly, f.count, f.drawn);
      for (int i = 1; i <= f.count; ++i)
        if (!f.drawn.contains(i))
          file.replace(QStringLiteral("<bpmn2:task id=\"t%1\" name=\"Tarefa %1\"/>").arg(i).toUtf8(), QByteArray());
      Import(M().actImportBPMN, file, QStringLiteral("desenho.bpmn"));
      ASSERT_EQ(afterStatus, kSuccess);
      for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        drawing.insert(it.key(), it->place);
    }
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sem desenho %1").arg(++models)));
    Import(M().actImportBPMN, UndrawnFile(f.lanes, f.count, f.drawn), QStringLiteral("semdesenho.bpmn"));
    EXPECT_EQ(afterStatus, kSuccess);
    // Laid out in rows below the drawing while the area holds them there,
    // then in its free room; nothing else told.
    const QString laidOut = QStringLiteral("Modelo importado.\r\n\r\n%1 elementos não têm lugar no primeiro diagrama "
                                           "do arquivo e foram postos lado a lado ")
                                .arg(f.count - f.drawn.size());
    EXPECT_TRUE(told.startsWith(laidOut) && told.endsWith(QStringLiteral("nos espaços livres da área de desenho.\n")) &&
                told.count(u'\n') == 3)
        << told.toStdString();
    // Each task's lane, by number.
    QMap<int, QString> laneOf;
    for (std::size_t k = 0; k < f.lanes.size(); ++k)
      for (const int t : f.lanes[k].tasks)
        laneOf.insert(t, QStringLiteral("Raia %1").arg(k + 1));
    for (const bool arranged : {false, true}) {
      SCOPED_TRACE(arranged ? "after the arrangement" : "after the dialog");
      const QMap<QString, StoredPlace> rows = arranged ? StoredPlaces() : stored;
      const auto notWhereDrawn = [&](int, const QString &name, const QRect &r) {
        return arranged || r == drawing.value(name)
                   ? QString()
                   : QString::fromStdString(name.toStdString() + " " + PlaceText(r) + " not where drawn " +
                                            PlaceText(drawing.value(name)));
      };
      const QStringList faults = TaskFaults(rows, f.count, f.lanes.size(), laneOf, f.drawn, taskSize, notWhereDrawn);
      EXPECT_EQ(faults.mid(0, 12).join(u'\n').toStdString(), "") << faults.size() << " faults";
    }
  }
}

// A lane with no free room left for the tasks it lists that the file draws
// nowhere: a small lane alone and the middle one of three, as rows and as
// columns, listing 20, 200 or 3,000 such tasks beside its drawn ones; the first
// and the last of three listing 20 each; the middle one of three in a pool
// the file draws: every task arrives, "sucesso", the end box telling only
// that the undrawn ones were laid out; each drawn task where the same file
// without the undrawn ones puts it in its lane; none over another; the
// lanes one after another inside their pool; each task inside the lane
// listing it and in no other lane, after the dialog and after the lane
// arrangement. Before, those the lane had no room for were laid out below
// the drawing, outside every lane; of 3,000, all but the first 4, the lane
// growing only along, past the drawing area.
TEST_P(MdiLaneBands, UndrawnElementsOfALaneWithNoRoomLeftAllArriveInTheirLane)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  struct Form {
    const char *name;
    bool columns;
    std::vector<UndrawnLane> lanes;
    int count;
    QMap<int, QPoint> drawn;
    QRect pool = QRect();
  };
  // Three lanes one after another, each with one task drawn in it; the
  // lanes given list the undrawn tasks from 4 on, as many each.
  const auto three = [](bool columns, std::vector<int> listing, int undrawn) {
    std::vector<UndrawnLane> lanes;
    QMap<int, QPoint> drawn;
    for (int k = 0; k < 3; ++k) {
      lanes.push_back({columns ? QRect(200 * k, 0, 200, 600) : QRect(0, 200 * k, 600, 200), {k + 1}});
      drawn.insert(k + 1, columns ? QPoint(200 * k + 60, 300) : QPoint(300, 200 * k + 70));
    }
    int next = 4;
    for (const int k : listing)
      for (int i = 0; i < undrawn; ++i)
        lanes[std::size_t(k)].tasks.push_back(next++);
    return std::tuple(lanes, next - 1, drawn);
  };
  std::vector<Form> forms;
  for (const int undrawn : {20, 200}) {
    forms.push_back({"a small lane listing its 2 drawn tasks and more drawn nowhere",
                     false,
                     {{QRect(0, 0, 600, 200), Numbers(1, undrawn + 2)}},
                     undrawn + 2,
                     {{1, QPoint(150, 70)}, {2, QPoint(350, 70)}}});
    forms.push_back({"a small column listing its drawn task and more drawn nowhere",
                     true,
                     {{QRect(0, 0, 200, 600), Numbers(1, undrawn + 1)}},
                     undrawn + 1,
                     {{1, QPoint(60, 250)}}});
    for (const bool columns : {false, true}) {
      const auto [middle, middleCount, middleDrawn] = three(columns, {1}, undrawn);
      forms.push_back({columns ? "the middle one of three columns" : "the middle one of three lanes", columns, middle,
                       middleCount, middleDrawn});
    }
  }
  // Thousands: the small lane and column widen as they grow.
  forms.push_back({"a small lane listing its 2 drawn tasks and thousands drawn nowhere",
                   false,
                   {{QRect(0, 0, 600, 200), Numbers(1, 3002)}},
                   3002,
                   {{1, QPoint(150, 70)}, {2, QPoint(350, 70)}}});
  forms.push_back({"a small column listing its drawn task and thousands drawn nowhere",
                   true,
                   {{QRect(0, 0, 200, 600), Numbers(1, 3001)}},
                   3001,
                   {{1, QPoint(60, 250)}}});
  // Two lanes listing 20 each (200 each would take more than the drawing
  // area holds along).
  for (const bool columns : {false, true}) {
    const auto [ends, endsCount, endsDrawn] = three(columns, {0, 2}, 20);
    forms.push_back({columns ? "the first and the last of three columns" : "the first and the last of three lanes",
                     columns, ends, endsCount, endsDrawn});
  }
  // The pool drawn round its lanes, its head before them.
  for (const bool columns : {false, true}) {
    const auto [middle, middleCount, middleDrawn] = three(columns, {1}, 20);
    forms.push_back({columns ? "the middle one of three columns in a drawn pool"
                             : "the middle one of three lanes in a drawn pool",
                     columns, middle, middleCount, middleDrawn,
                     columns ? QRect(0, -30, 600, 630) : QRect(-30, 0, 630, 600)});
  }
  const QSize taskSize = M().Methodology.GetObjectTypeSize(190);
  for (const Form &f : forms) {
    SCOPED_TRACE(QStringLiteral("%1, %2 tasks").arg(QLatin1String(f.name)).arg(f.count).toStdString());
    // Each task's lane, by number.
    QMap<int, QString> laneOf;
    for (std::size_t k = 0; k < f.lanes.size(); ++k)
      for (const int t : f.lanes[k].tasks)
        laneOf.insert(t, QStringLiteral("Raia %1").arg(k + 1));
    // The drawing: the same file without the undrawn tasks, each drawn task
    // from its lane's corner.
    std::vector<UndrawnLane> drawnOnly = f.lanes;
    for (UndrawnLane &l : drawnOnly)
      std::erase_if(l.tasks, [&](int t) { return !f.drawn.contains(t); });
    QMap<QString, QPoint> drawing;
    {
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Desenho %1").arg(++models)));
      QByteArray file = UndrawnFile(drawnOnly, f.count, f.drawn, f.columns, f.pool);
      for (int i = 1; i <= f.count; ++i)
        if (!f.drawn.contains(i))
          file.replace(QStringLiteral("<bpmn2:task id=\"t%1\" name=\"Tarefa %1\"/>").arg(i).toUtf8(), QByteArray());
      Import(M().actImportBPMN, file, QStringLiteral("desenho.bpmn"));
      ASSERT_EQ(afterStatus, kSuccess);
      for (const int i : f.drawn.keys()) {
        const QString name = QStringLiteral("Tarefa %1").arg(i);
        drawing.insert(name, stored.value(name).place.topLeft() - stored.value(laneOf.value(i)).place.topLeft());
      }
    }
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sem desenho %1").arg(++models)));
    Import(M().actImportBPMN, UndrawnFile(f.lanes, f.count, f.drawn, f.columns, f.pool),
           QStringLiteral("semdesenho.bpmn"));
    EXPECT_EQ(afterStatus, kSuccess);
    const QString laidOut = QStringLiteral("Modelo importado.\r\n\r\n%1 elementos não têm lugar no primeiro diagrama "
                                           "do arquivo e foram postos lado a lado ")
                                .arg(f.count - f.drawn.size());
    EXPECT_TRUE(told.startsWith(laidOut) && told.endsWith(QStringLiteral("nos espaços livres da área de desenho.\n")) &&
                told.count(u'\n') == 3)
        << told.toStdString();
    for (const bool arranged : {false, true}) {
      SCOPED_TRACE(arranged ? "after the arrangement" : "after the dialog");
      const QMap<QString, StoredPlace> rows = arranged ? StoredPlaces() : stored;
      const auto notWhereDrawn = [&](int i, const QString &name, const QRect &r) {
        const QPoint fromLane = r.topLeft() - rows.value(laneOf.value(i)).place.topLeft();
        return arranged || fromLane == drawing.value(name)
                   ? QString()
                   : QString::fromStdString(name.toStdString() + " " + PlaceText(r) + " not where drawn in its lane");
      };
      QStringList faults = TaskFaults(rows, f.count, f.lanes.size(), laneOf, f.drawn, taskSize, notWhereDrawn);
      // The lanes one after another, inside their pool.
      const QRect pool = rows.value(QStringLiteral("Loja")).place;
      for (std::size_t k = 0; k < f.lanes.size(); ++k) {
        const QRect a = rows.value(QStringLiteral("Raia %1").arg(k + 1)).place;
        if (!pool.contains(a))
          faults << QString::fromStdString(PlaceText(a) + " outside its pool " + PlaceText(pool));
        const QRect b = rows.value(QStringLiteral("Raia %1").arg(k + 2)).place;
        if (k + 1 < f.lanes.size() && Start(b, f.columns) <= Start(a, f.columns))
          faults << QString::fromStdString(PlaceText(b) + " not after " + PlaceText(a));
      }
      EXPECT_EQ(faults.mid(0, 12).join(u'\n').toStdString(), "") << faults.size() << " faults";
    }
  }
}

// An XPDL file drawn from the page's corner or before it (two lanes from
// 0,0, or the same from -200,-120), read without the size conversion:
// "sucesso", and the model the same file drawn 1,000 units further in
// gives, every row moved alike (to a unit or two of the window's zoom), at
// its size, none over another. Before, each part was pushed onto the
// drawing area's edge apart: the first lane lost what it drew before the
// edge and tasks drawn one above another there came to lie over each other.
TEST_P(MdiLaneBands, ADrawingThatStartsBeforeTheAreaMovesInWholeWithoutTheSizeConversion)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  ruleSizes = false;
  const auto moved = [](std::vector<DrawnLane> lanes, QPoint by) {
    for (DrawnLane &l : lanes) {
      l.place.translate(by);
      for (auto &[name, place] : l.tasks)
        place.translate(by);
    }
    return lanes;
  };
  const auto text = [](const QRect &r) { return QString::fromStdString(PlaceText(r)); };
  for (const QPoint from : {QPoint(0, 0), QPoint(-200, -120)}) {
    SCOPED_TRACE(QStringLiteral("drawn from %1,%2").arg(from.x()).arg(from.y()).toStdString());
    std::vector<DrawnLane> lanes = moved(XpdlLanes(0, Thin::Top), from);
    // A task right above another, both before the area where drawn from
    // before it.
    lanes[0].tasks.push_back({QStringLiteral("Acima"), QRect(QPoint(600, 10) + from, QSize(90, 60))});
    lanes[0].tasks.push_back({QStringLiteral("Abaixo"), QRect(QPoint(600, 80) + from, QSize(90, 60))});
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Mais dentro %1").arg(++models)));
    Import(M().actImportXPDL, XpdlFile(moved(lanes, QPoint(1000, 1000))), QStringLiteral("dentro.xpdl"));
    ASSERT_EQ(afterStatus, kSuccess);
    const QMap<QString, StoredPlace> inside = stored;
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Antes da área %1").arg(++models)));
    Import(M().actImportXPDL, XpdlFile(lanes), QStringLiteral("antes.xpdl"));
    EXPECT_EQ(afterStatus, kSuccess);
    EXPECT_EQ(told.toStdString(), "");
    QStringList faults;
    std::optional<QPoint> shift;
    std::vector<QRect> placed;
    for (auto it = inside.cbegin(); it != inside.cend(); ++it) {
      const QRect want = it.value().place;
      if (!stored.contains(it.key())) {
        faults << it.key() + QStringLiteral(" not stored");
        continue;
      }
      const QRect got = stored.value(it.key()).place;
      const QPoint by = got.topLeft() - want.topLeft();
      if (!shift)
        shift = by;
      if ((by - *shift).manhattanLength() > 3 || got.size() != want.size())
        faults << it.key() + u' ' + text(got) + QStringLiteral(" where further in ") + text(want);
      if (const int occ = it.value().occ; occ >= 145 && occ <= 148)
        continue;
      for (const QRect &other : placed)
        if (other.intersects(got))
          faults << it.key() + u' ' + text(got) + QStringLiteral(" over ") + text(other);
      placed.push_back(got);
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  }
}

}  // namespace lanebandstest
