// XPDL files whose tool draws several pools at one place and their lanes
// outside them, each lane at its own place or from its pool's corner,
// imported through the Importar page's command, exported through the
// Exportar page's and imported again twice, on SQLite and MariaDB: each
// lane of the file is one row, in the pool row of its own pool, every
// element in its lane; the own file writes each lane once, in its pool,
// each activity in the process of the pool its lane is written in, and
// reads back the same rows round after round.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "../interchange/interchangetestutil.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kclassxpdlexport.h"
#include "kdbmidas_functions.h"
#include "kimportinventory.h"
#include "mdiimportdialog.h"
#include "testsupport.h"

using namespace shelltest;

namespace piledpools {

enum class Kind { Task, SubProcess, Start, End };
struct Task {
  QString id, name;
  QRect at;  // the drawing's own place
  Kind kind = Kind::Task;
  // The sub-process whose activity set holds it; empty for the process's own.
  QString in;
};
struct Lane {
  QString id, name;
  QRect at;  // the drawing's own place
  std::vector<Task> tasks;
};
struct Pool {
  QString id, name;
  QRect at;
  std::vector<Lane> lanes;
  // Its lanes written from its corner, as the file's tool writes them;
  // else at the drawing's own places.
  bool fromCorner = false;
};

QString Graphics(const QRect &r, const QString &lane = QString())
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"Empilhador\" Width=\"%3\" Height=\"%4\" "
                        "BorderColor=\"-16777216\" FillColor=\"-1\"%5><Coordinates XCoordinate=\"%1\" "
                        "YCoordinate=\"%2\"/></NodeGraphicsInfo></NodeGraphicsInfos>")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .arg(lane.isEmpty() ? QString() : QStringLiteral(" LaneId=\"%1\"").arg(lane));
}

QString ActivityText(const Task &t, const QString &lane)
{
  QString inner;
  switch (t.kind) {
    case Kind::Task: inner = QStringLiteral("<Implementation><Task/></Implementation>"); break;
    case Kind::SubProcess:
      inner = QStringLiteral("<BlockActivity ActivitySetId=\"as-%1\" View=\"EXPANDED\"/>").arg(t.id);
      break;
    case Kind::Start: inner = QStringLiteral("<Event><StartEvent Trigger=\"None\"/></Event>"); break;
    case Kind::End: inner = QStringLiteral("<Event><EndEvent Result=\"None\"/></Event>"); break;
  }
  // A sub-process carries the mark our own writer gives one, so that the
  // model holds a sub-process and not a task.
  return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"%5>%3%4</Activity>\n")
      .arg(t.id, t.name, inner, Graphics(t.at, lane),
           t.kind == Kind::SubProcess ? QStringLiteral(" zorv:SubProcess=\"true\"") : QString());
}

QByteArray File(const std::vector<Pool> &pools)
{
  QString poolsText, processes;
  for (const Pool &p : pools) {
    QString lanes, activities, transitions, last, sets;
    for (const Lane &l : p.lanes) {
      lanes += QStringLiteral("<Lane Id=\"%1\" Name=\"%2\" ParentPool=\"%3\">%4</Lane>\n")
                   .arg(l.id, l.name, p.id, Graphics(p.fromCorner ? l.at.translated(-p.at.topLeft()) : l.at));
      for (const Task &t : l.tasks) {
        if (!t.in.isEmpty())
          continue;
        activities += ActivityText(t, l.id);
        if (!last.isEmpty())
          transitions += QStringLiteral("<Transition Id=\"f-%1\" From=\"%2\" To=\"%1\"/>\n").arg(t.id, last);
        last = t.id;
        if (t.kind != Kind::SubProcess)
          continue;
        // Its inner elements in its activity set, one after the other.
        QString innerActivities, innerTransitions, before;
        for (const Lane &ll : p.lanes)
          for (const Task &u : ll.tasks)
            if (u.in == t.id) {
              innerActivities += ActivityText(u, ll.id);
              if (!before.isEmpty())
                innerTransitions +=
                    QStringLiteral("<Transition Id=\"f-%1\" From=\"%2\" To=\"%1\"/>\n").arg(u.id, before);
              before = u.id;
            }
        sets += QStringLiteral("<ActivitySet Id=\"as-%1\">\n<Activities>\n%2</Activities>\n<Transitions>\n%3"
                               "</Transitions>\n</ActivitySet>\n")
                    .arg(t.id, innerActivities, innerTransitions);
      }
    }
    poolsText += QStringLiteral("<Pool Id=\"%1\" Name=\"%2\" Process=\"w-%1\" BoundaryVisible=\"true\">\n"
                                "<Lanes>\n%3</Lanes>\n%4</Pool>\n")
                     .arg(p.id, p.name, lanes, Graphics(p.at));
    processes += QStringLiteral("<WorkflowProcess Id=\"w-%1\" Name=\"%2\">\n%5<Activities>\n%3</Activities>\n"
                                "<Transitions>\n%4</Transitions>\n</WorkflowProcess>\n")
                     .arg(p.id, p.name, activities, transitions,
                          sets.isEmpty() ? QString() : QStringLiteral("<ActivitySets>\n%1</ActivitySets>\n").arg(sets));
  }
  bool subProcess = false;
  for (const Pool &p : pools)
    for (const Lane &l : p.lanes)
      for (const Task &t : l.tasks)
        subProcess = subProcess || t.kind == Kind::SubProcess;
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\"%1 Id=\"pk\" Name=\"Empilhados\">\n")
              .arg(subProcess ? QStringLiteral(" xmlns:zorv=\"%1\"").arg(kClassXPDLExport::kNamespaceUri) : QString()) +
          QStringLiteral("<PackageHeader><XPDLVersion>2.2</XPDLVersion><Vendor>Empilhador</Vendor></PackageHeader>\n"
                         "<Pools>\n") +
          poolsText + QStringLiteral("</Pools>\n<WorkflowProcesses>\n") + processes +
          QStringLiteral("</WorkflowProcesses>\n</Package>\n"))
      .toUtf8();
}

// `count` pools of `lanes` lanes each, every pool drawn at `poolAt`, each
// lane holding two tasks: the lanes one below the other from (40, 40), or,
// written from their pool's corner, each pool's from that corner (so that
// the file draws the pools' lanes over each other).
std::vector<Pool> Piled(int count, int lanes, const QRect &poolAt, bool fromCorner = false)
{
  std::vector<Pool> pools;
  int top = 40;
  for (int k = 1; k <= count; ++k) {
    Pool p{QStringLiteral("p%1").arg(k), QStringLiteral("Pool %1").arg(k), poolAt, {}, fromCorner};
    if (fromCorner)
      top = poolAt.y();
    for (int j = 1; j <= lanes; ++j) {
      Lane l{QStringLiteral("l%1_%2").arg(k).arg(j), QStringLiteral("Raia %1.%2").arg(k).arg(j),
             QRect(fromCorner ? poolAt.x() + 30 : 70, top, 900, 240), {}};
      for (int i = 1; i <= 2; ++i)
        l.tasks.push_back({QStringLiteral("t%1_%2_%3").arg(k).arg(j).arg(i),
                           QStringLiteral("Tarefa %1.%2.%3").arg(k).arg(j).arg(i),
                           QRect(150 + (i - 1) * 300, top + 64, 184, 112)});
      p.lanes.push_back(std::move(l));
      top += 240;
    }
    pools.push_back(std::move(p));
  }
  return pools;
}

// The same with an embedded sub-process of three elements (a start, a task,
// an end) beside the two tasks of lane `lane` of pool `pool`.
std::vector<Pool> WithSubProcess(std::vector<Pool> pools, size_t pool, size_t lane)
{
  Lane &l = pools[pool].lanes[lane];
  const QString tag = QStringLiteral("%1_%2").arg(pool + 1).arg(lane + 1);
  const int left = l.at.x() + 610, top = l.at.y() + 20;
  const QString sub = QStringLiteral("s") + tag;
  l.tasks.push_back({sub, QStringLiteral("Subprocesso %1").arg(tag), QRect(left, top, 270, 200), Kind::SubProcess});
  l.tasks.push_back({sub + QStringLiteral("_i"), QStringLiteral("Início %1").arg(tag), QRect(left + 20, top + 85, 30, 30),
                     Kind::Start, sub});
  l.tasks.push_back({sub + QStringLiteral("_t"), QStringLiteral("Passo %1").arg(tag), QRect(left + 90, top + 70, 90, 60),
                     Kind::Task, sub});
  l.tasks.push_back({sub + QStringLiteral("_f"), QStringLiteral("Fim %1").arg(tag), QRect(left + 220, top + 85, 30, 30),
                     Kind::End, sub});
  return pools;
}

bool IsSwimlane(int occ) { return occ >= 145 && occ <= 148; }
bool IsPoolRow(int occ) { return occ == 145 || occ == 147; }
bool IsLaneRow(int occ) { return occ == 146 || occ == 148; }

using Row = StoredRow;

class MdiXpdlPiledPools : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_xpdlpiled")); }


  // The file imported into a new model through the command, the account
  // reading checked in its place when given; the end box in told.
  void Import(const QString &path, const QByteArray &checked = {})
  {
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Empilhados %1").arg(++models)));
    OpenNewBpmnModel(QStringLiteral("Modelo %1").arg(models));
    zorvtest::MessageLog().clear();
    RunImport(M().actImportXPDL, path, {}, [&](TfrmImportModel &d) {
      if (!checked.isEmpty())
        d.Builder.Account.ReadInventory = [checked] {
          kImportInventory inventory;
          inventory.ReadXpdlBytes(checked);
          return inventory;
        };
    });
    told.clear();
    for (const MsgRequest &m : zorvtest::MessageLog())
      told += m.text + u'\n';
  }

  // The open model exported through the command: each lane the file
  // writes as "pool name: lane name", and the ids written more than once;
  // each activity's name with the pools whose processes write it.
  QStringList Exported(const QString &path, QStringList &twice, QMap<QString, QStringList> &written)
  {
    written.clear();
    QFile::remove(path);
    ExportXpdl(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return {QStringLiteral("nenhum arquivo")};
    QMap<QString, QString> poolNames, processPools;
    QString process;
    std::vector<std::pair<QString, QString>> lanes;
    QMap<QString, int> ids;
    QXmlStreamReader r(&file);
    while (!r.atEnd()) {
      if (r.readNext() != QXmlStreamReader::StartElement)
        continue;
      const QString id = r.attributes().value(QStringLiteral("Id")).toString();
      const QString name = r.attributes().value(QStringLiteral("Name")).toString();
      if (r.name() == QStringLiteral("Pool")) {
        poolNames.insert(id, name);
        processPools.insert(r.attributes().value(QStringLiteral("Process")).toString(), name);
      } else if (r.name() == QStringLiteral("WorkflowProcess")) {
        process = id;
      } else if (r.name() == QStringLiteral("Activity") && !process.isEmpty()) {
        // Names the model breaks over lines, read as one line.
        written[QString(name).replace(u'\n', u' ')] << processPools.value(process, QStringLiteral("?"));
      } else if (r.name() == QStringLiteral("Lane")) {
        lanes.push_back({r.attributes().value(QStringLiteral("ParentPool")).toString(), name});
      }
      if (r.name() == QStringLiteral("Pool") || r.name() == QStringLiteral("Lane"))
        ++ids[id];
    }
    twice.clear();
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
      if (it.value() > 1)
        twice << it.key();
    QStringList out;
    for (const auto &[pool, lane] : lanes)
      out << poolNames.value(pool) + QStringLiteral(": ") + lane;
    out.sort();
    return out;
  }

  // The model against the file's drawing: each lane once, a lane row in the
  // pool row of its pool, each task inside its lane and in no other lane
  // but one the file draws over it; one line per fault.
  QStringList Faults(const std::vector<Pool> &pools, const std::vector<Row> &rows)
  {
    QStringList faults;
    const auto rowsNamed = [&](const QString &name, bool (*kind)(int)) {
      std::vector<const Row *> out;
      for (const Row &r : rows)
        if (r.name == name && kind(r.occ))
          out.push_back(&r);
      return out;
    };
    const auto isTask = [](int occ) { return !IsSwimlane(occ); };
    for (const Pool &p : pools) {
      const std::vector<const Row *> poolRows = rowsNamed(p.name, IsPoolRow);
      if (poolRows.size() != 1)
        faults << QStringLiteral("%1: %2 pool rows").arg(p.name).arg(poolRows.size());
      for (const Lane &l : p.lanes) {
        const std::vector<const Row *> laneRows = rowsNamed(l.name, IsLaneRow);
        if (laneRows.size() != 1) {
          faults << QStringLiteral("%1: %2 lane rows").arg(l.name).arg(laneRows.size());
          continue;
        }
        const Row &lane = *laneRows.front();
        if (poolRows.size() == 1 && !poolRows.front()->place.contains(lane.place))
          faults << QString::fromStdString(l.name.toStdString() + " " + PlaceText(lane.place) + " outside its pool " +
                                           p.name.toStdString() + " " + PlaceText(poolRows.front()->place));
        for (const Task &t : l.tasks) {
          const std::vector<const Row *> taskRows = rowsNamed(t.name, isTask);
          if (taskRows.size() != 1) {
            faults << QStringLiteral("%1: %2 rows").arg(t.name).arg(taskRows.size());
            continue;
          }
          const QRect at = taskRows.front()->place;
          if (!lane.place.contains(at))
            faults << QString::fromStdString(t.name.toStdString() + " " + PlaceText(at) + " outside its lane " +
                                             l.name.toStdString() + " " + PlaceText(lane.place));
          for (const Pool &op : pools)
            for (const Lane &ol : op.lanes) {
              if (&ol == &l || ol.at.intersects(t.at))
                continue;
              for (const Row *other : rowsNamed(ol.name, IsLaneRow))
                if (other->place.adjusted(27, 27, -27, -27).intersects(at))
                  faults << QString::fromStdString(t.name.toStdString() + " " + PlaceText(at) + " in the lane " +
                                                   ol.name.toStdString() + " " + PlaceText(other->place));
            }
        }
      }
    }
    return faults;
  }

  // The rows by kind and name, sorted: what a round must give back.
  static QStringList Kinds(const std::vector<Row> &rows)
  {
    QStringList out;
    for (const Row &r : rows)
      out << QStringLiteral("%1 \"%2\"").arg(r.occ).arg(r.name);
    out.sort();
    return out;
  }

  // The open model's flows by the names at their ends, sorted.
  QStringList Flows()
  {
    QStringList out;
    for (const QString &link : StoredLinks())
      out << QStringLiteral("fluxo ") + link;
    out.sort();
    return out;
  }

  // The file imported, then its model exported and imported twice over:
  // each round judged against the file's drawing, its export against its
  // pools, and the rows the same round after round.
  void Run(const std::string &name, const std::vector<Pool> &pools)
  {
    SCOPED_TRACE(name);
    QStringList expected;
    for (const Pool &p : pools)
      for (const Lane &l : p.lanes)
        expected << p.name + QStringLiteral(": ") + l.name;
    expected.sort();
    // Each activity's own pool, and the pools of the least lanes the file
    // draws round its centre (a model cannot tell it from those).
    QMap<QString, QStringList> drawnIn;
    for (const Pool &p : pools)
      for (const Lane &l : p.lanes)
        for (const Task &t : l.tasks) {
          QStringList &in = drawnIn[t.name];
          in << p.name;
          qint64 least = -1;
          for (const Pool &op : pools)
            for (const Lane &ol : op.lanes)
              if (ol.at.contains(t.at.center()) && (least < 0 || qint64(ol.at.width()) * ol.at.height() < least))
                least = qint64(ol.at.width()) * ol.at.height();
          for (const Pool &op : pools)
            for (const Lane &ol : op.lanes)
              if (ol.at.contains(t.at.center()) && qint64(ol.at.width()) * ol.at.height() == least &&
                  !in.contains(op.name))
                in << op.name;
        }
    QString path = interchangetest::WriteFixture(File(pools), QStringLiteral("empilhados.xpdl"));
    QStringList first;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round == 0 ? "the file" : round == 1 ? "its model's own file" : "the own file again");
      ASSERT_NO_FATAL_FAILURE(Import(path));
      const std::vector<Row> rows = StoredRows();
      EXPECT_EQ(Faults(pools, rows).join(u'\n').toStdString(), "");
      // The file's own drawing of lanes over each other is no fault.
      EXPECT_EQ(told.toStdString(), "");
      EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
      if (round == 0)
        first = Kinds(rows) + Flows();
      else
        EXPECT_EQ((Kinds(rows) + Flows()).join(u'\n').toStdString(), first.join(u'\n').toStdString());
      if (round == 2)
        break;
      path = interchangetest::WriteFixture(QByteArray(), QStringLiteral("empilhados%1.xpdl").arg(round + 1));
      QStringList twice;
      QMap<QString, QStringList> written;
      EXPECT_EQ(Exported(path, twice, written).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
      EXPECT_EQ(twice.join(u',').toStdString(), "") << "ids written more than once";
      // Each activity in the process of the pool holding its lane, once.
      QStringList misplaced;
      for (auto it = drawnIn.cbegin(); it != drawnIn.cend(); ++it) {
        const QStringList in = written.value(it.key());
        if (in.size() != 1 || !it.value().contains(in.front()))
          misplaced << QStringLiteral("%1 written in [%2], drawn in %3")
                           .arg(it.key(), in.join(QStringLiteral(", ")), it.value().front());
      }
      EXPECT_EQ(misplaced.join(u'\n').toStdString(), "");
    }
  }

  QString told;
  int models = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiXpdlPiledPools, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// Two and three pools drawn at one rectangle, of two lanes each or one;
// the rectangle at the drawing's corner, round the first pool's lanes, or
// apart from every lane; the lanes at their own places, or each pool's
// from its corner, over the other pool's.
TEST_P(MdiXpdlPiledPools, EachLaneComesBackOnceInItsOwnPoolRoundAfterRound)
{
  struct Case {
    const char *name;
    int pools, lanes;
    QRect at;
  };
  const Case cases[] = {
      {"dois pools de duas raias num só retângulo no canto", 2, 2, QRect(0, 0, 1000, 480)},
      {"dois pools de duas raias num só retângulo em volta das raias do primeiro", 2, 2, QRect(40, 40, 930, 480)},
      {"três pools de uma raia num só retângulo", 3, 1, QRect(40, 40, 930, 240)},
      {"dois pools de duas raias num só retângulo afastado das raias", 2, 2, QRect(2000, 40, 600, 300)},
  };
  for (const Case &c : cases)
    Run(c.name, Piled(c.pools, c.lanes, c.at));
  // Each pool's lanes from its corner: the file draws them over the other's.
  Run("dois pools de duas raias num só retângulo, raias do canto do pool", Piled(2, 2, QRect(40, 40, 930, 480), true));
  Run("três pools de uma raia num só retângulo, raias do canto do pool", Piled(3, 1, QRect(40, 40, 930, 240), true));
}

// The same piles with an embedded sub-process of three elements in a lane
// of the second pool or of the first: the sub-process and its elements go
// to the process of the pool whose lane holds them and come back in that
// lane, round after round.
TEST_P(MdiXpdlPiledPools, EachActivityGoesToThePoolOfItsLaneAndComesBackInItRoundAfterRound)
{
  {
    // The first pool's one lane over the whole rectangle, the second's two
    // lanes each over half of it, all from the pools' corner.
    std::vector<Pool> pools = Piled(2, 2, QRect(40, 40, 930, 480), true);
    Lane &whole = pools[0].lanes[0];
    whole.at.setHeight(480);
    pools[0].lanes.pop_back();
    Run("uma raia do primeiro pool sobre as duas do segundo", WithSubProcess(pools, 1, 1));
  }
  {
    // Each pool a lane over a third of the rectangle and one over the rest,
    // the first's small one above, the second's below: what lies in either
    // small lane is that lane's pool's, whichever pool comes first.
    std::vector<Pool> pools = Piled(2, 2, QRect(40, 40, 930, 720), true);
    pools[0].lanes[1].at.setHeight(480);
    pools[1].lanes[0].at.setHeight(480);
    pools[1].lanes[1].at.translate(0, 240);
    for (Task &t : pools[1].lanes[1].tasks)
      t.at.translate(0, 240);
    Run("raias de alturas diferentes nos dois pools", WithSubProcess(pools, 1, 1));
  }
  Run("sub-processo na segunda raia do segundo pool",
      WithSubProcess(Piled(2, 2, QRect(40, 40, 930, 480)), 1, 1));
  Run("sub-processo na primeira raia do segundo pool, retângulo no canto",
      WithSubProcess(Piled(2, 2, QRect(0, 0, 1000, 480)), 1, 0));
  Run("sub-processo no terceiro pool de uma raia", WithSubProcess(Piled(3, 1, QRect(40, 40, 930, 240)), 2, 0));
  Run("sub-processo no primeiro pool, afastado das raias",
      WithSubProcess(Piled(2, 2, QRect(2000, 40, 600, 300)), 0, 1));
  Run("sub-processo no segundo pool, raias do canto do pool",
      WithSubProcess(Piled(2, 2, QRect(40, 40, 930, 480), true), 1, 1));
}

// The model of two pools drawn at one rectangle, each pool's lanes from its
// corner, lays the lanes of both over each other. Held to a file that draws
// the second pool apart below the first, its lanes from its corner or at
// their own places, the lanes the model piles are named.
TEST_P(MdiXpdlPiledPools, LanesTheModelPilesWhereTheFileDrawsThemApartAreNamed)
{
  const std::vector<Pool> piled = Piled(2, 2, QRect(40, 40, 930, 480), true);
  const QString path = interchangetest::WriteFixture(File(piled), QStringLiteral("empilhados.xpdl"));
  for (const bool fromCorner : {true, false}) {
    SCOPED_TRACE(fromCorner ? "lanes from the corner" : "lanes at their own places");
    std::vector<Pool> apart = piled;
    apart[1].at.translate(0, 600);
    apart[1].fromCorner = fromCorner;
    for (Lane &l : apart[1].lanes) {
      l.at.translate(0, 600);
      for (Task &t : l.tasks)
        t.at.translate(0, 600);
    }
    ASSERT_NO_FATAL_FAILURE(Import(path, File(apart)));
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
    // Each lane of the second pool, named with a band of the first it lies on.
    const QStringList findings = M().ImportXpdlForm().Builder.Account.Findings;
    for (const Lane &l : piled[1].lanes) {
      const QString name = QStringLiteral("\"%1\"").arg(l.name);
      bool named = false;
      for (const QString &f : findings)
        named = named || (f.contains(name) && f.contains(QStringLiteral(" sobre ")) &&
                          (f.contains(QStringLiteral("\"Pool 1\"")) || f.contains(QStringLiteral("\"Raia 1."))));
      EXPECT_TRUE(named) << l.name.toStdString() << "\n" << findings.join(u'\n').toStdString();
    }
  }
}

}  // namespace piledpools
