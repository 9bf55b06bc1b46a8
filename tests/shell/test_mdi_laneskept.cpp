// Forms beside those the lane generators draw, imported through the
// Importar page's commands on SQLite and MariaDB and judged as the dialog
// stores the model and as the lane arrangement after it leaves it: a lane
// that lists its elements but is drawn of hardly any size is sized round
// them; an empty lane of hardly any length beside its neighbour does not
// keep the arrangement from running; elements the file draws nowhere all
// find room when the only lane is one the import sized round what it holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMap>

#include <map>
#include <string>
#include <vector>

#include "../interchange/bpmnlanesgenerated.h"
#include "../interchange/interchangetestutil.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdiimportdialog.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

namespace gen = bpmnlanesgen;

// The window sizes a lane in steps of 16, reaching up to 15 into the next;
// the lane arrangement makes each lane reach 12 into the next.
constexpr int kKeptSeam = 12 + 15;
const QString kSuccess = QStringLiteral("   Modelo importado com sucesso");

class MdiLanesKept : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_laneskept")); }

  // Runs the command with the file: stored takes the model as the dialog
  // leaves it, told every box shown.
  void Import(QAction *action, const QByteArray &file, const QString &name)
  {
    ImportGathering(action, interchangetest::WriteFixture(file, name), {}, stored, told);
  }
  // The lane command by hand on the open model, then saved and closed: the
  // stored places after it; the message log holds what it told.
  void ArrangeByHand(bool vertical, QMap<QString, StoredPlace> &after)
  {
    QAction *command = vertical ? M().actFormatVertLanes : M().actFormatHorzLanes;
    ASSERT_TRUE(command->isEnabled());
    zorvtest::MessageLog().clear();
    command->trigger();
    ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, false));
    after = StoredPlaces();
  }
  // Each element inside the band of the lane owning it and in no other
  // lane's band but for the seam; one line per fault.
  // Lanes in holding ride round the lanes they hold: not another lane for what those hold.
  static QStringList InTheirLanes(const QMap<QString, StoredPlace> &rows, const QMap<QString, QString> &owners,
                                  const QStringList &holding = {})
  {
    QStringList faults;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
      if (!rows.contains(it.key()) || !rows.contains(it.value())) {
        faults << it.key() + QStringLiteral(" or its lane ") + it.value() + QStringLiteral(" not stored");
        continue;
      }
      const QRect e = rows.value(it.key()).place, lane = rows.value(it.value()).place;
      if (!lane.contains(e))
        faults << QString::fromStdString(it.key().toStdString() + " " + PlaceText(e) + " outside its lane " +
                                         it.value().toStdString() + " " + PlaceText(lane));
      for (auto b = rows.cbegin(); b != rows.cend(); ++b)
        if ((b->occ == 146 || b->occ == 148) && b.key() != it.value() && !holding.contains(b.key()) &&
            b->place.adjusted(kKeptSeam, kKeptSeam, -kKeptSeam, -kKeptSeam).intersects(e))
          faults << QString::fromStdString(it.key().toStdString() + " " + PlaceText(e) + " in the lane " +
                                           b.key().toStdString() + " " + PlaceText(b->place));
    }
    return faults;
  }

  QMap<QString, StoredPlace> stored;
  QString told;
  int models = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiLanesKept, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

using gen::HalfSizes;

// The elements of each lane of the participants, by name, to their lane's.
QMap<QString, QString> Owners(const std::vector<gen::Participant> &parts)
{
  QMap<QString, QString> out;
  for (const gen::Participant &p : parts)
    for (const gen::Lane &l : p.lanes)
      for (const gen::Node &n : l.nodes)
        out.insert(n.name, l.name);
  return out;
}

// A BPMN lane listing its elements (flowNodeRef) but drawn 6 x 6, 100 x 5
// or 3 x 2 where the file draws it is sized round them: each of them in
// it and in no other lane, after the dialog and after the arrangement,
// "sucesso" (before, drawn 6 x 6 or 100 x 5 it was stored 64 x 16 at its
// corner and its elements lay in no lane).
TEST_P(MdiLanesKept, ALaneThatListsItsElementsButIsDrawnOfHardlyAnySizeIsSizedRoundThem)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const QSize drawn : {QSize(6, 6), QSize(100, 5), QSize(3, 2)})
    for (const int which : {0, 1}) {
      SCOPED_TRACE(
          QStringLiteral("lane %1 drawn %2 x %3").arg(which + 1).arg(drawn.width()).arg(drawn.height()).toStdString());
      gen::Form form;
      form.lanes = 2;
      std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(M().Methodology));
      gen::Lane &lane = parts[0].lanes[std::size_t(which)];
      lane.bounds = QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                        .arg(lane.place.x())
                        .arg(lane.place.y())
                        .arg(drawn.width())
                        .arg(drawn.height());
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Pequena %1").arg(++models)));
      Import(M().actImportBPMN, gen::File(parts), QStringLiteral("pequena.bpmn"));
      EXPECT_EQ(afterStatus, kSuccess);
      EXPECT_EQ(told, QString());
      const QMap<QString, QString> owners = Owners(parts);
      EXPECT_EQ(InTheirLanes(stored, owners).join(u'\n').toStdString(), "") << "after the dialog";
      EXPECT_EQ(InTheirLanes(StoredPlaces(), owners).join(u'\n').toStdString(), "") << "after the arrangement";
      EXPECT_TRUE(StoredPlaces().value(parts[0].name).place.contains(StoredPlaces().value(lane.name).place));
    }
}

// An empty lane kept (drawn 3 x 3 or 1,570 x 2 over its neighbour's end,
// which the window makes 16 high, so that it overlaps it) does not keep
// the lane arrangement after the import from running: the neighbour's task
// drawn past the end of its lane lies in it after the arrangement, as it
// did before (the import skipped the arrangement, the task outside every
// lane under "sucesso"). Lanes that the file draws side by side (a
// participant beside another's lane) are still left as drawn.
TEST_P(MdiLanesKept, AnEmptyLaneOfHardlyAnyLengthBesideItsNeighbourLeavesTheArrangementToRun)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const QSize drawn : {QSize(3, 3), QSize(1570, 2)}) {
    SCOPED_TRACE(QStringLiteral("empty lane %1 x %2").arg(drawn.width()).arg(drawn.height()).toStdString());
    gen::Form form;
    form.lanes = 2;
    std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(M().Methodology));
    gen::Participant &p = parts[0];
    // The last task of the second lane drawn past that lane's end.
    gen::Node &far = p.lanes[1].nodes.back();
    far.place.moveLeft(p.lanes[1].place.right() + 20);
    gen::Lane empty;
    empty.id = QStringLiteral("A_vazia");
    empty.name = QStringLiteral("L vazia");
    empty.bounds = QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                       .arg(p.place.x() + 30)
                       .arg(p.place.bottom() - 7)
                       .arg(drawn.width())
                       .arg(drawn.height());
    p.lanes.push_back(empty);
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Vazia %1").arg(++models)));
    Import(M().actImportBPMN, gen::File(parts), QStringLiteral("vazia.bpmn"));
    EXPECT_EQ(afterStatus, kSuccess);
    EXPECT_EQ(told, QString());
    ASSERT_TRUE(stored.contains(empty.name));
    const QMap<QString, StoredPlace> arranged = StoredPlaces();
    EXPECT_EQ(InTheirLanes(arranged, Owners(parts)).join(u'\n').toStdString(), "") << "after the arrangement";
    // Stacked: each lane after the one before.
    QList<QRect> bands;
    for (const gen::Lane &l : p.lanes)
      bands << arranged.value(l.name).place;
    for (int k = 0; k + 1 < bands.size(); ++k)
      EXPECT_TRUE(bands[k + 1].top() > bands[k].top() && bands[k].bottom() + 1 - bands[k + 1].top() <= kKeptSeam)
          << PlaceText(bands[k]) << " " << PlaceText(bands[k + 1]);
  }
  // A participant drawn beside the first's lane: both stay where the
  // import put them.
  gen::Form beside;
  beside.lanes = 2;
  beside.second = gen::Second::Beside;
  const std::vector<gen::Participant> parts = gen::Generate(beside, HalfSizes(M().Methodology));
  ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Ao lado")));
  Import(M().actImportBPMN, gen::File(parts), QStringLiteral("lado.bpmn"));
  EXPECT_EQ(afterStatus, kSuccess);
  const QMap<QString, StoredPlace> after = StoredPlaces();
  for (auto it = stored.cbegin(); it != stored.cend(); ++it)
    EXPECT_EQ(PlaceText(after.value(it.key()).place), PlaceText(it->place)) << it.key().toStdString();
}

// 3,000 tasks the first diagram draws nowhere beside two drawn at the far
// corners of the drawing area, in a participant the diagram does not draw,
// in a lane no diagram draws listing the two, or in a lane the diagram
// draws over the whole area listing them all: the import sizes the lane
// round the corners, or keeps it where drawn, and yet places every undrawn
// task in the free room between them (inside the drawn lane, its own,
// after the arrangement too), none over another nor over a corner, none
// named, "sucesso", after the dialog and after the arrangement (before,
// 2,890 were left out "sem lugar no diagrama nem espaço livre no modelo",
// where the arrangement then left room).
TEST_P(MdiLanesKept, UndrawnElementsFindTheFreeRoomOfALaneSizedRoundTheDrawnOnes)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  constexpr int kUndrawn = 3000;
  enum class Lane { None, Undrawn, DrawnListingAll };
  for (const Lane lane : {Lane::None, Lane::Undrawn, Lane::DrawnListingAll}) {
    SCOPED_TRACE(lane == Lane::None      ? "a participant without lanes"
                 : lane == Lane::Undrawn ? "a lane listing the corners"
                                         : "a lane drawn over the whole area listing every task");
    QString tasks = QStringLiteral("<bpmn2:task id=\"c1\" name=\"Canto 1\"/><bpmn2:task id=\"c2\" name=\"Canto 2\"/>");
    QString refs = QStringLiteral("<bpmn2:flowNodeRef>c1</bpmn2:flowNodeRef><bpmn2:flowNodeRef>c2</bpmn2:flowNodeRef>");
    for (int i = 1; i <= kUndrawn; ++i) {
      tasks += QStringLiteral("<bpmn2:task id=\"t%1\" name=\"Tarefa %1\"/>").arg(i);
      if (lane == Lane::DrawnListingAll)
        refs += QStringLiteral("<bpmn2:flowNodeRef>t%1</bpmn2:flowNodeRef>").arg(i);
    }
    const QString lanes =
        lane == Lane::None ? QString()
                           : QStringLiteral("<bpmn2:laneSet id=\"ls\"><bpmn2:lane id=\"L1\" name=\"Raia\">") + refs +
                                 QStringLiteral("</bpmn2:lane></bpmn2:laneSet>");
    const QString laneShape =
        lane == Lane::DrawnListingAll
            ? QStringLiteral("<bpmndi:BPMNShape id=\"L1_\" bpmnElement=\"L1\" isHorizontal=\"true\">"
                             "<dc:Bounds x=\"0\" y=\"0\" width=\"31600\" height=\"31700\"/></bpmndi:BPMNShape>")
            : QString();
    const QByteArray file =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
                        "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
                        "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
                        "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" id=\"d\"><bpmn2:collaboration id=\"c\">"
                        "<bpmn2:participant id=\"pt\" name=\"Loja\" processRef=\"P1\"/></bpmn2:collaboration>"
                        "<bpmn2:process id=\"P1\">") +
         lanes + tasks +
         QStringLiteral("</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
         laneShape +
         QStringLiteral("<bpmndi:BPMNShape id=\"c1_\" bpmnElement=\"c1\"><dc:Bounds x=\"100\" y=\"100\" width=\"96\" "
                        "height=\"56\"/></bpmndi:BPMNShape><bpmndi:BPMNShape id=\"c2_\" bpmnElement=\"c2\">"
                        "<dc:Bounds x=\"15800\" y=\"15800\" width=\"96\" height=\"56\"/></bpmndi:BPMNShape>"
                        "</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>"))
            .toUtf8();
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Cantos %1").arg(++models)));
    Import(M().actImportBPMN, file, QStringLiteral("cantos.bpmn"));
    EXPECT_EQ(afterStatus, kSuccess);
    // The lane drawn listing them holds them all in its free room.
    EXPECT_EQ(told.toStdString(),
              std::string("Modelo importado.\r\n\r\n3000 elementos não têm lugar no primeiro diagrama do arquivo e "
                          "foram postos lado a lado ") +
                  (lane == Lane::DrawnListingAll ? "" : "abaixo do desenho e ") +
                  "nos espaços livres da área de desenho.\n");
    for (const QMap<QString, StoredPlace> &rows : {stored, StoredPlaces()}) {
      std::vector<QRect> laid;
      for (int i = 1; i <= kUndrawn; ++i) {
        const QString name = QStringLiteral("Tarefa %1").arg(i);
        ASSERT_TRUE(rows.contains(name)) << name.toStdString();
        const QRect r = rows.value(name).place;
        EXPECT_TRUE(r.left() >= TfrmModel::kCanvasMarginLow && r.top() >= TfrmModel::kCanvasMarginLow &&
                    r.right() < TfrmModel::kCanvasMarginHigh && r.bottom() < TfrmModel::kCanvasMarginHigh)
            << name.toStdString() << " " << PlaceText(r);
        for (const char *corner : {"Canto 1", "Canto 2"})
          EXPECT_FALSE(r.intersects(rows.value(QLatin1String(corner)).place)) << name.toStdString();
        // Inside the lane listing it.
        if (lane == Lane::DrawnListingAll) {
          const QRect band = rows.value(QStringLiteral("Raia")).place;
          EXPECT_TRUE(band.contains(r)) << name.toStdString() << " " << PlaceText(r) << " " << PlaceText(band);
        }
        laid.push_back(r);
      }
      std::sort(laid.begin(), laid.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
      int overlaps = 0;
      for (std::size_t i = 0; i < laid.size(); ++i)
        for (std::size_t j = i + 1; j < laid.size() && laid[j].left() <= laid[i].right(); ++j)
          overlaps += laid[i].intersects(laid[j]) ? 1 : 0;
      EXPECT_EQ(overlaps, 0);
    }
  }
}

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

QString XGraphics(int x, int y, int w, int h, const QString &lane = QString())
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"G\" Width=\"%3\" Height=\"%4\"%5>"
                        "<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/></NodeGraphicsInfo></NodeGraphicsInfos>")
      .arg(x).arg(y).arg(w).arg(h)
      .arg(lane.isEmpty() ? QString() : QStringLiteral(" LaneId=\"%1\"").arg(lane));
}

QString XTask(const QString &id, const QString &name, int x, int y, const QString &lane)
{
  return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Implementation><Task/></Implementation>%3</Activity>\n")
      .arg(id, name, XGraphics(x, y, 90, 60, lane));
}


// An XPDL lane holding lanes of the file (NestedLane) and nothing of its
// own, drawn with a place, is kept under its name as a lane round the lanes
// it holds, each of them with its task in it after the dialog and after the
// arrangement, nothing named (before, it was named "contém outras raias,
// importadas no seu lugar" and dropped), with a place or without one.
TEST_P(MdiLanesKept, AnXpdlLaneHoldingOnlyNestedLanesIsKeptRoundThem)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const bool placed : {true, false}) {
    SCOPED_TRACE(placed ? "pool and lanes placed" : "pool and lanes without a place");
    const auto g = [&](int x, int y, int w, int h) { return placed ? XGraphics(x, y, w, h) : QString(); };
    // Without a place an element's place is from its lane's corner.
    const auto task = [&](const char *id, const char *name, int x, int y, int laneY, const char *lane) {
      return XTask(QLatin1String(id), QString::fromUtf8(name), x, placed ? y : y - laneY, QLatin1String(lane));
    };
    const QString pools =
        QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
                       "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>"
                       "<Lane Id=\"L2\" Name=\"Grupo\" ParentPool=\"P1\"><NestedLane LaneId=\"L3\"/>"
                       "<NestedLane LaneId=\"L4\"/>%2</Lane>"
                       "<Lane Id=\"L3\" Name=\"Balcão\" ParentPool=\"P1\">%3</Lane>"
                       "<Lane Id=\"L4\" Name=\"Site\" ParentPool=\"P1\">%4</Lane>"
                       "</Lanes>%5</Pool>\n")
            .arg(g(0, 0, 900, 150), g(0, 150, 900, 300), g(30, 150, 870, 150), g(30, 300, 870, 150),
                 g(0, 0, 900, 450));
    const QString processes = QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Loja\"><Activities>") +
                              task("t1", "Vender", 100, 40, 0, "L1") + task("t2", "Atender", 150, 190, 150, "L3") +
                              task("t3", "Publicar", 150, 340, 300, "L4") +
                              QStringLiteral("</Activities></WorkflowProcess>\n");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Aninhadas %1").arg(++models)));
    Import(M().actImportXPDL, XpdlOf(pools, processes), QStringLiteral("aninhadas.xpdl"));
    const QMap<QString, QString> owners{{QStringLiteral("Vender"), QStringLiteral("Vendas")},
                                        {QStringLiteral("Atender"), QStringLiteral("Balcão")},
                                        {QStringLiteral("Publicar"), QStringLiteral("Site")}};
    // With a place or without, it is kept with its name, round the lanes
    // it holds and not over the lane beside them.
    EXPECT_EQ(afterStatus, kSuccess);
    EXPECT_EQ(told.toStdString(), "");
    ASSERT_TRUE(stored.contains(QStringLiteral("Grupo")));
    const StoredPlace group = stored.value(QStringLiteral("Grupo"));
    EXPECT_EQ(group.occ, 146);
    for (const QString &inner : {QStringLiteral("Balcão"), QStringLiteral("Site")})
      EXPECT_TRUE(group.place.contains(stored.value(inner).place))
          << inner.toStdString() << " " << PlaceText(stored.value(inner).place) << " outside " << PlaceText(group.place);
    EXPECT_FALSE(group.place.adjusted(kKeptSeam, kKeptSeam, -kKeptSeam, -kKeptSeam)
                     .intersects(stored.value(QStringLiteral("Vendas")).place))
        << PlaceText(group.place);
    const QStringList holding{QStringLiteral("Grupo")};
    EXPECT_EQ(InTheirLanes(stored, owners, holding).join(u'\n').toStdString(), "") << "after the dialog";
    EXPECT_EQ(InTheirLanes(StoredPlaces(), owners, holding).join(u'\n').toStdString(), "") << "after the arrangement";
  }
}

// An XPDL pool the file gives no place nor size, without lanes and whose
// process holds nothing, is named with that reason beside a pool that the
// file draws (before, it was dropped without a word under "sucesso").
TEST_P(MdiLanesKept, APlacelessXpdlPoolHoldingNothingIsNamed)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const char *graphics : {"", "<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"G\" FillColor=\"-1\"/>"
                                   "</NodeGraphicsInfos>"}) {
    SCOPED_TRACE(*graphics ? "colours only" : "no graphics");
    const QString pools =
        QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
                       "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane></Lanes>%2</Pool>\n"
                       "<Pool Id=\"P2\" Name=\"Vazia\" Process=\"w2\" BoundaryVisible=\"true\"><Lanes/>%3</Pool>\n")
            .arg(XGraphics(0, 0, 900, 150), XGraphics(0, 0, 900, 150), QLatin1String(graphics));
    const QString processes = QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Loja\"><Activities>") +
                              XTask(QStringLiteral("t1"), QStringLiteral("Vender"), 100, 40, QStringLiteral("L1")) +
                              QStringLiteral("</Activities></WorkflowProcess>\n<WorkflowProcess Id=\"w2\" "
                                             "Name=\"Vazia\"/>\n");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Vazia %1").arg(++models)));
    Import(M().actImportXPDL, XpdlOf(pools, processes), QStringLiteral("vazia.xpdl"));
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
    EXPECT_EQ(told.toStdString(), "Modelo importado parcialmente.\r\n\r\n1 elemento do arquivo não importado:\r\n"
                                  "pool \"Vazia\": sem posição no arquivo e sem elementos\n");
    EXPECT_EQ(QStringList(stored.keys()).join(u',').toStdString(), "Loja,Vendas,Vender");
  }
}

// Pool, lane and task names ending " #n" come back exactly as the file
// writes them, XPDL and BPMN alike (before, "Piscina #1" was stored
// "Piscina" under "sucesso": the numbering the model gives copies of a name
// took the tail for its own).
TEST_P(MdiLanesKept, NamesEndingInANumberAreKeptAsTheFileWritesThem)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  const QStringList names{QStringLiteral("Piscina #1"), QStringLiteral("Raia #2"), QStringLiteral("Raia #10"),
                          QStringLiteral("Tarefa #3"), QStringLiteral("Tarefa #04")};
  const QString pools =
      QStringLiteral("<Pool Id=\"P1\" Name=\"Piscina #1\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
                     "<Lane Id=\"L1\" Name=\"Raia #2\" ParentPool=\"P1\">%1</Lane>"
                     "<Lane Id=\"L2\" Name=\"Raia #10\" ParentPool=\"P1\">%2</Lane></Lanes>%3</Pool>\n")
          .arg(XGraphics(0, 0, 900, 150), XGraphics(0, 150, 900, 150), XGraphics(0, 0, 900, 300));
  const QString processes = QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Piscina #1\"><Activities>") +
                            XTask(QStringLiteral("t1"), QStringLiteral("Tarefa #3"), 100, 40, QStringLiteral("L1")) +
                            XTask(QStringLiteral("t2"), QStringLiteral("Tarefa #04"), 100, 190, QStringLiteral("L2")) +
                            QStringLiteral("</Activities></WorkflowProcess>\n");
  gen::Form form;
  form.lanes = 2;
  std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(M().Methodology));
  parts[0].name = names[0];
  parts[0].lanes[0].name = names[1];
  parts[0].lanes[1].name = names[2];
  parts[0].lanes[0].nodes[0].name = names[3];
  parts[0].lanes[1].nodes[0].name = names[4];
  for (const bool xpdl : {true, false}) {
    SCOPED_TRACE(xpdl ? "XPDL" : "BPMN");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Numeradas %1").arg(++models)));
    Import(xpdl ? M().actImportXPDL : M().actImportBPMN, xpdl ? XpdlOf(pools, processes) : gen::File(parts),
           xpdl ? QStringLiteral("numeradas.xpdl") : QStringLiteral("numeradas.bpmn"));
    EXPECT_EQ(afterStatus, kSuccess);
    EXPECT_EQ(told, QString());
    for (const QString &name : names)
      EXPECT_TRUE(stored.contains(name)) << name.toStdString() << " among "
                                         << QStringList(stored.keys()).join(u',').toStdString();
    EXPECT_EQ(stored.value(names[0]).occ, 145);
    EXPECT_EQ(stored.value(names[1]).occ, 146);
  }
}

// "Lanes horizontais" and "Lanes verticais" run by hand on lanes standing
// side by side (a participant drawn beside the first's lane, rows or
// columns) leave every lane and pool where it stands and say why in a
// warning box (before, they piled them without a word: a lane made 16 high,
// another spread over the neighbouring pool's tasks). On lanes that follow
// one another the command arranges them, without a box.
TEST_P(MdiLanesKept, TheLaneCommandsLeaveLanesSideBySideWhereTheyStandAndSaySo)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  const QString why = QStringLiteral("As raias deste modelo não foram organizadas: há raias lado a lado (de pools "
                                     "lado a lado), que a organização empilharia umas sobre as outras.");
  for (const bool vertical : {false, true})
    for (const gen::Second second : {gen::Second::Beside, gen::Second::Below}) {
      const bool side = second == gen::Second::Beside;
      SCOPED_TRACE(std::string(vertical ? "columns" : "rows") + (side ? ", a participant beside a lane" : ", below"));
      gen::Form form;
      form.orientation = vertical ? gen::Orientation::Columns : gen::Orientation::Rows;
      form.lanes = 2;
      form.second = second;
      const std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(M().Methodology));
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Comando %1").arg(++models)));
      Import(M().actImportBPMN, gen::File(parts), QStringLiteral("comando.bpmn"));
      ASSERT_EQ(afterStatus, kSuccess);
      const QMap<QString, StoredPlace> before = StoredPlaces();
      QMap<QString, StoredPlace> after;
      ASSERT_NO_FATAL_FAILURE(ArrangeByHand(vertical, after));
      if (side) {
        ASSERT_EQ(zorvtest::MessageLog().size(), 1);
        EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Warning);
        EXPECT_EQ(zorvtest::MessageLog().back().text, why);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
          EXPECT_EQ(PlaceText(after.value(it.key()).place), PlaceText(it->place)) << it.key().toStdString();
      } else {
        EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
      }
      // Every element in its own lane (the participant without lanes is
      // its own).
      QMap<QString, QString> owners = Owners(parts);
      for (const gen::Participant &p : parts)
        for (const gen::Node &n : p.nodes)
          owners.insert(n.name, p.name);
      EXPECT_EQ(InTheirLanes(after, owners).join(u'\n').toStdString(), "");
    }
}

// Pools drawn 10 units apart, each with lanes (rows side by side, columns
// one above the other): each pool row holds its own lanes and lies over no
// other pool's lanes or row, after the dialog and after the arrangement
// (before, the row's head reached 44 units over the neighbour's lanes).
TEST_P(MdiLanesKept, APoolRowNeverLiesOverAnotherPoolsLanesOrRow)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const int form : {0, 1, 2}) {
    const bool vertical = form == 1;
    SCOPED_TRACE(form == 0   ? "rows, one pool beside the other"
                 : form == 1 ? "columns, one pool above the other"
                             : "rows, one pool above the other");
    const gen::SizeOf size = HalfSizes(M().Methodology);
    std::vector<gen::Participant> parts;
    parts.push_back(
        gen::Make(QStringLiteral("A"), QStringLiteral("Loja"), QPoint(100, 80), vertical, 2, false, 2, 0, size));
    const QRect a = parts[0].place;
    const QPoint next = form == 0 ? QPoint(a.right() + 11, a.y()) : QPoint(a.x(), a.bottom() + 11);
    parts.push_back(gen::Make(QStringLiteral("B"), QStringLiteral("Banco"), next, vertical, 2, false, 2, 1, size));
    for (gen::Participant &p : parts)
      p.horizontal = vertical ? QStringLiteral("false") : QStringLiteral("true");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Pools %1").arg(++models)));
    Import(M().actImportBPMN, gen::File(parts), QStringLiteral("pools.bpmn"));
    EXPECT_EQ(afterStatus, kSuccess);
    for (const QMap<QString, StoredPlace> &rows : {stored, StoredPlaces()}) {
      for (const gen::Participant &p : parts) {
        ASSERT_TRUE(rows.contains(p.name));
        const QRect row = rows.value(p.name).place;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
          if (it->occ < 145 || it->occ > 148 || it.key() == p.name)
            continue;
          const bool own =
              std::any_of(p.lanes.begin(), p.lanes.end(), [&](const gen::Lane &l) { return l.name == it.key(); });
          if (own)
            EXPECT_TRUE(row.contains(it->place)) << p.name.toStdString() << " " << PlaceText(row) << " "
                                                 << it.key().toStdString() << " " << PlaceText(it->place);
          else
            EXPECT_FALSE(row.intersects(it->place)) << p.name.toStdString() << " " << PlaceText(row) << " over "
                                                    << it.key().toStdString() << " " << PlaceText(it->place);
        }
      }
      EXPECT_EQ(InTheirLanes(rows, Owners(parts)).join(u'\n').toStdString(), "");
    }
  }
}

// An empty lane drawn 1, 2 or 3 units high on the top edge of a lane that
// holds tasks (ending at its start, starting at it or 2 units into it; BPMN
// and XPDL) takes nothing: each task stays in the lane that lists it, after
// the dialog and after the arrangement, and that lane keeps the band it has
// without the thin one (before, starting on it, the thin lane took the
// tasks in the arrangement and the listing lane was made 16 high).
TEST_P(MdiLanesKept, AThinEmptyLaneAboveALaneHoldingTasksTakesNothing)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const bool xpdl : {false, true}) {
    // The file, with the empty lane of that height at that place against
    // the second lane's start, or without it (0).
    std::vector<gen::Participant> parts;
    const auto file = [&](int thin, int at = 0) {
      if (!xpdl) {
        gen::Form form;
        form.lanes = 2;
        parts = gen::Generate(form, HalfSizes(M().Methodology));
        gen::Participant &p = parts[0];
        if (thin > 0) {
          const QRect below = p.lanes[1].place;
          gen::Lane empty;
          empty.id = QStringLiteral("A_fina");
          empty.name = QStringLiteral("L fina");
          empty.place = QRect(below.x(), below.y() + at, below.width(), thin);
          p.lanes.insert(p.lanes.begin() + 1, empty);
        }
        return gen::File(parts);
      }
      const QString thinLane =
          thin > 0 ? QStringLiteral("<Lane Id=\"L9\" Name=\"L fina\" ParentPool=\"P1\">%1</Lane>")
                         .arg(XGraphics(0, 150 + at, 900, thin))
                   : QString();
      const QString pools = QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\">"
                                           "<Lanes><Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>%2"
                                           "<Lane Id=\"L2\" Name=\"Estoque\" ParentPool=\"P1\">%3</Lane></Lanes>"
                                           "%4</Pool>\n")
                                .arg(XGraphics(0, 0, 900, 150), thinLane, XGraphics(0, 150, 900, 150),
                                     XGraphics(0, 0, 900, 300));
      const QString processes =
          QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Loja\"><Activities>") +
          XTask(QStringLiteral("t1"), QStringLiteral("Vender"), 100, 40, QStringLiteral("L1")) +
          XTask(QStringLiteral("t2"), QStringLiteral("Guardar"), 100, 160, QStringLiteral("L2")) +
          XTask(QStringLiteral("t3"), QStringLiteral("Separar"), 400, 190, QStringLiteral("L2")) +
          QStringLiteral("</Activities></WorkflowProcess>\n");
      return XpdlOf(pools, processes);
    };
    const QMap<QString, QString> owners =
        xpdl ? QMap<QString, QString>{{QStringLiteral("Vender"), QStringLiteral("Vendas")},
                                      {QStringLiteral("Guardar"), QStringLiteral("Estoque")},
                                      {QStringLiteral("Separar"), QStringLiteral("Estoque")}}
             : QMap<QString, QString>();
    QAction *command = xpdl ? M().actImportXPDL : M().actImportBPMN;
    const QString fileName = xpdl ? QStringLiteral("fina.xpdl") : QStringLiteral("fina.bpmn");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sem fina %1").arg(++models)));
    Import(command, file(0), fileName);
    const QMap<QString, StoredPlace> without = stored;
    const QString listing = xpdl ? QStringLiteral("Estoque") : parts[0].lanes[1].name;
    ASSERT_TRUE(without.contains(listing));
    for (const int thin : {1, 2, 3})
      for (const int at : {-thin, 0, 2}) {
      SCOPED_TRACE(QStringLiteral("%1, an empty lane %2 high at %3").arg(xpdl ? "XPDL" : "BPMN").arg(thin).arg(at).toStdString());
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Fina %1").arg(++models)));
      const QByteArray bytes = file(thin, at);
      Import(command, bytes, fileName);
      const QMap<QString, QString> own = xpdl ? owners : Owners(parts);
      EXPECT_EQ(InTheirLanes(stored, own).join(u'\n').toStdString(), "") << "after the dialog";
      EXPECT_EQ(InTheirLanes(StoredPlaces(), own).join(u'\n').toStdString(), "") << "after the arrangement";
      EXPECT_EQ(PlaceText(stored.value(listing).place), PlaceText(without.value(listing).place));
    }
  }
}

// A lane of its full size whose listed elements are all drawn in another
// lane's band (BPMN: the second of three lanes, its elements drawn in the
// first; XPDL: the first, its tasks drawn in the second) stays where the
// file draws it: every lane stored at the band it has when the same
// elements are drawn in their own lane, after the dialog, and starting
// where it then starts after the arrangement; the elements stay where they
// are drawn (before, the lane was sized round them inside its neighbour, a
// hole left where it was drawn).
TEST_P(MdiLanesKept, ALaneWhoseElementsAreDrawnInAnotherLaneStaysWhereItIsDrawn)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const bool xpdl : {false, true}) {
    QStringList lanes;
    // The file; moved: the first lane's elements drawn in the second lane's
    // band.
    const auto file = [&](bool moved) {
      if (!xpdl) {
        gen::Form form;
        form.lanes = 3;
        std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(M().Methodology));
        gen::Participant &p = parts[0];
        lanes = {p.lanes[0].name, p.lanes[1].name, p.lanes[2].name};
        if (moved)
          for (gen::Node &n : p.lanes[1].nodes)
            n.place.translate(0, p.lanes[0].place.center().y() - p.lanes[1].place.center().y() + 20);
        return gen::File(parts);
      }
      lanes = {QStringLiteral("Vendas"), QStringLiteral("Estoque")};
      const QString pools = QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\">"
                                           "<Lanes><Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>"
                                           "<Lane Id=\"L2\" Name=\"Estoque\" ParentPool=\"P1\">%2</Lane></Lanes>"
                                           "%3</Pool>\n")
                                .arg(XGraphics(0, 0, 900, 150), XGraphics(0, 150, 900, 150),
                                     XGraphics(0, 0, 900, 300));
      const int y = moved ? 160 : 40;
      const QString processes =
          QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Loja\"><Activities>") +
          XTask(QStringLiteral("t1"), QStringLiteral("Vender"), 100, y, QStringLiteral("L1")) +
          XTask(QStringLiteral("t2"), QStringLiteral("Cobrar"), 300, y, QStringLiteral("L1")) +
          XTask(QStringLiteral("t3"), QStringLiteral("Separar"), 600, 190, QStringLiteral("L2")) +
          QStringLiteral("</Activities></WorkflowProcess>\n");
      return XpdlOf(pools, processes);
    };
    QAction *command = xpdl ? M().actImportXPDL : M().actImportBPMN;
    const QString fileName = xpdl ? QStringLiteral("outra.xpdl") : QStringLiteral("outra.bpmn");
    SCOPED_TRACE(xpdl ? "XPDL" : "BPMN");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Na sua %1").arg(++models)));
    Import(command, file(false), fileName);
    const QMap<QString, StoredPlace> own = stored, ownArranged = StoredPlaces();
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Na outra %1").arg(++models)));
    Import(command, file(true), fileName);
    const QMap<QString, StoredPlace> arranged = StoredPlaces();
    for (const QString &lane : lanes) {
      ASSERT_TRUE(own.contains(lane) && stored.contains(lane)) << lane.toStdString();
      EXPECT_EQ(PlaceText(stored.value(lane).place), PlaceText(own.value(lane).place)) << lane.toStdString();
      // The arrangement starts the first lane by what the lanes hold, and
      // each other where it starts.
      if (lane != lanes.front())
        EXPECT_EQ(arranged.value(lane).place.top(), ownArranged.value(lane).place.top()) << lane.toStdString();
    }
  }
}

// An XPDL lane holding lanes (NestedLane) and elements of its own keeps
// them: it is stored where its nested lanes leave room in its band, each of
// its elements in it and in no other lane, the lanes it holds beside it;
// two lanes that hold each other are read once, each with its task, none
// named (before, the holding lane's elements lay in a neighbouring lane,
// and both lanes of the cycle were dropped as holding lanes "importadas no
// seu lugar", their tasks put in a third lane).
TEST_P(MdiLanesKept, AnXpdlLaneHoldingNestedLanesAndElementsOfItsOwnKeepsThem)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  struct Case {
    const char *form;
    const char *nests;  // NestedLane of L2, then of L3
    QMap<QString, QString> owners;
    QString lanes;  // the lanes stored, in order
  };
  const Case cases[] = {
      {"a lane holding two lanes and a task of its own", "L3,L4|",
       {{QStringLiteral("Vender"), QStringLiteral("Vendas")},
        {QStringLiteral("Atender"), QStringLiteral("Balcão")},
        {QStringLiteral("Publicar"), QStringLiteral("Site")},
        {QStringLiteral("Conferir"), QStringLiteral("Grupo")}},
       QStringLiteral("Balcão,Grupo,Loja,Site,Vendas")},
      {"two lanes holding each other", "L3|L2",
       {{QStringLiteral("Vender"), QStringLiteral("Vendas")},
        {QStringLiteral("Atender"), QStringLiteral("Balcão")},
        {QStringLiteral("Conferir"), QStringLiteral("Grupo")}},
       QStringLiteral("Balcão,Grupo,Loja,Vendas")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.form);
    const QStringList nests = QString::fromLatin1(c.nests).split(u'|');
    const auto nested = [](const QString &ids) {
      QString out;
      for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
        out += QStringLiteral("<NestedLane LaneId=\"%1\"/>").arg(id);
      return out;
    };
    const bool cycle = !nests[1].isEmpty();
    // In a cycle each lane is drawn on its own band; else the holding lane
    // round the lanes it holds, its own task below them.
    const QString pools =
        QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w1\" BoundaryVisible=\"true\"><Lanes>"
                       "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>"
                       "<Lane Id=\"L2\" Name=\"Grupo\" ParentPool=\"P1\">%2%3</Lane>"
                       "<Lane Id=\"L3\" Name=\"Balcão\" ParentPool=\"P1\">%4%5</Lane>%6"
                       "</Lanes>%7</Pool>\n")
            .arg(XGraphics(0, 0, 900, 150), nested(nests[0]),
                 cycle ? XGraphics(0, 300, 900, 150) : XGraphics(0, 150, 900, 450), nested(nests[1]),
                 XGraphics(cycle ? 0 : 30, 150, cycle ? 900 : 870, 150),
                 cycle ? QString()
                       : QStringLiteral("<Lane Id=\"L4\" Name=\"Site\" ParentPool=\"P1\">%1</Lane>")
                             .arg(XGraphics(30, 300, 870, 150)),
                 XGraphics(0, 0, 900, cycle ? 450 : 600));
    QString processes = QStringLiteral("<WorkflowProcess Id=\"w1\" Name=\"Loja\"><Activities>") +
                        XTask(QStringLiteral("t1"), QStringLiteral("Vender"), 100, 40, QStringLiteral("L1")) +
                        XTask(QStringLiteral("t2"), QStringLiteral("Atender"), 150, 190, QStringLiteral("L3")) +
                        XTask(QStringLiteral("t4"), QStringLiteral("Conferir"), 150, cycle ? 340 : 490,
                              QStringLiteral("L2"));
    if (!cycle)
      processes += XTask(QStringLiteral("t3"), QStringLiteral("Publicar"), 150, 340, QStringLiteral("L4"));
    processes += QStringLiteral("</Activities></WorkflowProcess>\n");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Aninhadas com tarefa %1").arg(++models)));
    Import(M().actImportXPDL, XpdlOf(pools, processes), QStringLiteral("aninhadas.xpdl"));
    EXPECT_EQ(afterStatus, kSuccess);
    EXPECT_EQ(told, QString());
    QStringList swimlanes;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
      if (it->occ >= 145 && it->occ <= 148)
        swimlanes << it.key();
    EXPECT_EQ(swimlanes.join(u',').toStdString(), c.lanes.toStdString());
    EXPECT_EQ(InTheirLanes(stored, c.owners).join(u'\n').toStdString(), "") << "after the dialog";
    EXPECT_EQ(InTheirLanes(StoredPlaces(), c.owners).join(u'\n').toStdString(), "") << "after the arrangement";
  }
}

// "Lanes horizontais" / "Lanes verticais" on lanes of one pool standing
// side by side (the second lane drawn beside the first, rows or columns)
// leave them where they stand and say so without speaking of pools (before,
// the box said "(de pools lado a lado)" of lanes of one pool).
TEST_P(MdiLanesKept, TheLaneCommandsOnLanesOfOnePoolSideBySideSpeakOfNoPools)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  const QString why = QStringLiteral("As raias deste modelo não foram organizadas: há raias lado a lado, que a "
                                     "organização empilharia umas sobre as outras.");
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "columns" : "rows");
    gen::Form form;
    form.orientation = vertical ? gen::Orientation::Columns : gen::Orientation::Rows;
    form.lanes = 2;
    std::vector<gen::Participant> parts = gen::Generate(form, HalfSizes(M().Methodology));
    gen::Participant &p = parts[0];
    // The second lane beside the first, its elements with it.
    const QRect first = p.lanes[0].place, second = p.lanes[1].place;
    const QPoint by = vertical ? QPoint(0, first.bottom() + 1 - second.top()) + QPoint(first.x() - second.x(), 0)
                               : QPoint(first.right() + 1 - second.left(), first.y() - second.y());
    p.lanes[1].place.translate(by);
    for (gen::Node &n : p.lanes[1].nodes)
      n.place.translate(by);
    p.place = first | p.lanes[1].place;
    p.place.adjust(vertical ? 0 : -30, vertical ? -30 : 0, 0, 0);
    p.horizontal = vertical ? QStringLiteral("false") : QStringLiteral("true");
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Uma pool %1").arg(++models)));
    Import(M().actImportBPMN, gen::File(parts), QStringLiteral("umapool.bpmn"));
    ASSERT_TRUE(stored.contains(p.name));
    const QMap<QString, StoredPlace> before = StoredPlaces();
    QMap<QString, StoredPlace> after;
    ASSERT_NO_FATAL_FAILURE(ArrangeByHand(vertical, after));
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Warning);
    EXPECT_EQ(zorvtest::MessageLog().back().text, why);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      EXPECT_EQ(PlaceText(after.value(it.key()).place), PlaceText(it->place)) << it.key().toStdString();
  }
}

// Pools side by side whose lanes the file draws close (XPDL pools 10 units
// apart, BPMN participants overlapping by 20): each pool row holds its own
// lanes, and its head lies over no other pool's lanes, after the dialog
// and after the arrangement (before, the head lay 108 and 104 units over
// the neighbour's lanes).
TEST_P(MdiLanesKept, APoolRowsHeadStaysOffTheLanesOfAPoolDrawnCloseBeside)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raias")));
  for (const bool xpdl : {true, false}) {
    SCOPED_TRACE(xpdl ? "XPDL pools 10 apart" : "BPMN participants overlapping by 20");
    std::map<QString, QStringList> lanesOf;
    QByteArray file;
    QMap<QString, QString> owners;
    if (xpdl) {
      QString pools, processes;
      for (int k = 0; k < 2; ++k) {
        const QString p = k == 0 ? QStringLiteral("Loja") : QStringLiteral("Banco");
        const int x = k * 910;
        pools += QStringLiteral("<Pool Id=\"P%1\" Name=\"%2\" Process=\"w%1\" BoundaryVisible=\"true\"><Lanes>"
                                "<Lane Id=\"L%1a\" Name=\"%2 A\" ParentPool=\"P%1\">%3</Lane>"
                                "<Lane Id=\"L%1b\" Name=\"%2 B\" ParentPool=\"P%1\">%4</Lane></Lanes>%5</Pool>\n")
                     .arg(k)
                     .arg(p, XGraphics(0, 0, 900, 150), XGraphics(0, 150, 900, 150), XGraphics(x, 0, 900, 300));
        processes += QStringLiteral("<WorkflowProcess Id=\"w%1\" Name=\"%2\"><Activities>").arg(k).arg(p) +
                     XTask(QStringLiteral("t%1a").arg(k), p + QStringLiteral(" vender"), x + 100, 40,
                           QStringLiteral("L%1a").arg(k)) +
                     XTask(QStringLiteral("t%1b").arg(k), p + QStringLiteral(" guardar"), x + 700, 190,
                           QStringLiteral("L%1b").arg(k)) +
                     QStringLiteral("</Activities></WorkflowProcess>\n");
        lanesOf[p] = {p + QStringLiteral(" A"), p + QStringLiteral(" B")};
        owners.insert(p + QStringLiteral(" vender"), p + QStringLiteral(" A"));
        owners.insert(p + QStringLiteral(" guardar"), p + QStringLiteral(" B"));
      }
      file = XpdlOf(pools, processes);
    } else {
      const gen::SizeOf size = HalfSizes(M().Methodology);
      std::vector<gen::Participant> parts;
      parts.push_back(
          gen::Make(QStringLiteral("A"), QStringLiteral("Loja"), QPoint(100, 80), false, 2, false, 2, 0, size));
      const QRect a = parts[0].place;
      parts.push_back(gen::Make(QStringLiteral("B"), QStringLiteral("Banco"), QPoint(a.right() + 1 - 20, a.y()),
                                false, 2, false, 2, 1, size));
      for (gen::Participant &p : parts) {
        p.horizontal = QStringLiteral("true");
        for (const gen::Lane &l : p.lanes)
          lanesOf[p.name] << l.name;
      }
      owners = Owners(parts);
      file = gen::File(parts);
    }
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Juntas %1").arg(++models)));
    Import(xpdl ? M().actImportXPDL : M().actImportBPMN, file,
           xpdl ? QStringLiteral("juntas.xpdl") : QStringLiteral("juntas.bpmn"));
    for (const QMap<QString, StoredPlace> &rows : {stored, StoredPlaces()}) {
      for (const auto &[pool, lanes] : lanesOf) {
        ASSERT_TRUE(rows.contains(pool)) << pool.toStdString();
        const QRect row = rows.value(pool).place;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
          if (it->occ != 146 && it->occ != 148)
            continue;
          if (lanes.contains(it.key()))
            EXPECT_TRUE(row.contains(it->place)) << pool.toStdString() << " " << PlaceText(row) << " "
                                                 << it.key().toStdString() << " " << PlaceText(it->place);
          else
            EXPECT_FALSE(row.intersects(it->place)) << pool.toStdString() << " " << PlaceText(row) << " over "
                                                    << it.key().toStdString() << " " << PlaceText(it->place);
        }
      }
      EXPECT_EQ(InTheirLanes(rows, owners).join(u'\n').toStdString(), "");
    }
  }
}

}  // namespace
