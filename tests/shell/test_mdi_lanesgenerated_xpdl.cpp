// XPDL files generated over the ways tools draw pools and lanes, imported
// through the Importar page's command on SQLite and MariaDB: after the
// dialog and after the lane arrangement that follows it, every element that
// names a lane lies inside that lane's band and in no other lane, no two
// elements lie over each other unless the file draws them so, lanes do not
// pile, every name the file gives is a row or named in the end box, and the
// run ends "sucesso" only when nothing is named.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QXmlStreamReader>

#include <functional>
#include <string>
#include <vector>

#include "../interchange/interchangetestutil.h"
#include "approvedrecords.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdiimportdialog.h"
#include "mdiimportoutcome.h"
#include "newrows.h"
#include "testsupport.h"
#include "xpdllanesgen.h"

using namespace shelltest;
using namespace xpdllanes;

namespace {

// The window sizes a lane in whole steps of 16 units (a lane may reach less
// than a step into the next); the arrangement makes each reach 12 more.
constexpr int kDialogSeam = 15;
constexpr int kArrangedSeam = 12 + kDialogSeam;

enum class Empty { None, Zero, TwoByThree, Negative };

using Row = StoredRow;

bool IsLane(int occ) { return occ == 146 || occ == 148; }
bool IsSwimlane(int occ) { return occ >= 145 && occ <= 148; }

struct Mixed;

class MdiLanesGeneratedXpdl : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_lanesgen")); }

  void OpenBpmnModel()
  {
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Gerados")));
    OpenNewBpmnModel();
  }
  void OpenNewBpmnModel() { MdiImportDialogTest::OpenNewBpmnModel(QStringLiteral("Gerado %1").arg(++models)); }


  // Runs the command; the dialog reads the file and starts.
  void Import(const QString &path)
  {
    RunImport(
        M().actImportXPDL, path, [&](TfrmImportModel &form) { form.ckbRuleSizes->setChecked(ruleSizes); },
        [&](TfrmImportModel &) {
          afterDialog = StoredRows();
          dialogOutcome = StoredModelOutcome(M().qryAux2, model);
        });
  }

  // Exports the open model through the main window's command; the names
  // of the pools the file writes, each with the names of its lanes.
  QStringList ExportedPools()
  {
    const QString path = interchangetest::WriteFixture(QByteArray(), QStringLiteral("exportado.xpdl"));
    QFile::remove(path);
    ExportXpdl(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return {QStringLiteral("nenhum arquivo")};
    QMap<QString, QString> poolNames;
    QMap<QString, QStringList> lanes;
    QXmlStreamReader r(&file);
    while (!r.atEnd()) {
      if (r.readNext() != QXmlStreamReader::StartElement)
        continue;
      const QString id = r.attributes().value(QStringLiteral("Id")).toString();
      if (r.name() == QStringLiteral("Pool"))
        poolNames.insert(id, r.attributes().value(QStringLiteral("Name")).toString());
      else if (r.name() == QStringLiteral("Lane"))
        lanes[r.attributes().value(QStringLiteral("ParentPool")).toString()]
            << r.attributes().value(QStringLiteral("Name")).toString();
    }
    QStringList out;
    for (auto it = poolNames.cbegin(); it != poolNames.cend(); ++it)
      if (lanes.contains(it.key()))
        out << it.value() + QStringLiteral(": ") + lanes.value(it.key()).join(QStringLiteral(", "));
    out.sort();
    return out;
  }

  QSize SizeOf(Kind k)
  {
    const int type = k == Kind::Task         ? 190
                     : k == Kind::Gateway    ? 150
                     : k == Kind::Event      ? 160
                     : k == Kind::DataObject ? 140
                     : k == Kind::DataStore  ? 144
                                             : 80;
    const QSize s = M().Methodology.GetObjectTypeSize(std::uint8_t(type));
    return s.isValid() && s.width() > 0 ? s : QSize(120, 60);
  }

  // A pool of `lanes` lanes (named "Raia k.j", or `laneName`), each holding
  // an event or task, a task, a gateway, and right of them a data object,
  // an annotation or a data store reference; an empty lane of the size
  // given first or last. Placed pools stand from `origin`. Each lane is
  // `spare` deeper than what it holds, its elements amid it.
  Pool MakePool(int k, bool vertical, Gfx poolGfx, Gfx laneGfx, bool namesPool, int lanes, Empty empty,
                bool emptyFirst, QPoint origin, int rotation, const QString &laneName = QString(), int spare = 120)
  {
    Pool p;
    p.id = QStringLiteral("p%1").arg(k);
    p.name = QStringLiteral("Pool %1").arg(k);
    p.vertical = vertical;
    p.gfx = poolGfx;
    const bool frameOwn = poolGfx != Gfx::Placed && laneGfx != Gfx::Placed;
    const Kind tails[] = {Kind::DataObject, Kind::Annotation, Kind::DataStore};
    const auto word = [](Kind kind) {
      switch (kind) {
        case Kind::Task: return QStringLiteral("Tarefa");
        case Kind::Gateway: return QStringLiteral("Decisão");
        case Kind::Event: return QStringLiteral("Evento");
        case Kind::Annotation: return QStringLiteral("Nota");
        case Kind::DataObject: return QStringLiteral("Dado");
        case Kind::DataStore: return QStringLiteral("Depósito");
      }
      return QString();
    };
    int offset = 0, longest = 0;
    std::vector<Lane> made;
    for (int j = 1; j <= lanes; ++j) {
      Lane l;
      l.id = QStringLiteral("l%1_%2").arg(k).arg(j);
      l.name = laneName.isEmpty() ? QStringLiteral("Raia %1.%2").arg(k).arg(j) : laneName;
      l.gfx = laneGfx;
      l.namesPool = namesPool;
      std::vector<Kind> kinds{j % 2 ? Kind::Event : Kind::Task, Kind::Task, Kind::Gateway,
                              tails[size_t(rotation + j) % 3]};
      if (!gateways)
        kinds.erase(kinds.begin() + 2);
      if (j == 1)
        kinds.push_back(tails[size_t(rotation + j + 1) % 3]);
      int depth = 0;
      for (const Kind kind : kinds)
        depth = std::max(depth, vertical ? SizeOf(kind).width() : SizeOf(kind).height());
      l.along = depth + spare;
      int cursor = 60;
      for (size_t i = 0; i < kinds.size(); ++i) {
        const QSize s = SizeOf(kinds[i]);
        Node n;
        n.kind = kinds[i];
        n.id = QStringLiteral("n%1_%2_%3").arg(k).arg(j).arg(i + 1);
        n.name = QStringLiteral("%1 %2.%3.%4").arg(word(kinds[i])).arg(k).arg(j).arg(i + 1);
        const int side = ((vertical ? l.along - s.width() : l.along - s.height()) / 2);
        QRect r = vertical ? QRect(QPoint(side, cursor), s) : QRect(QPoint(cursor, side), s);
        cursor += (vertical ? s.height() : s.width()) + 50;
        if (!frameOwn)
          r.translate(origin + (vertical ? QPoint(offset, 0) : QPoint(0, offset)));
        n.at = r;
        l.nodes.push_back(n);
      }
      longest = std::max(longest, cursor + 40);
      offset += l.along;
      made.push_back(std::move(l));
    }
    for (Lane &l : made)
      l.across = longest;
    if (empty != Empty::None) {
      Lane e;
      e.id = QStringLiteral("l%1_vazia").arg(k);
      e.name = QStringLiteral("Vazia %1").arg(k);
      e.gfx = laneGfx == Gfx::ColoursOnly || laneGfx == Gfx::None ? Gfx::SizeOnly : laneGfx;
      e.namesPool = namesPool;
      e.along = empty == Empty::Zero ? 0 : empty == Empty::TwoByThree ? 3 : -40;
      e.across = empty == Empty::Zero ? 0 : empty == Empty::TwoByThree ? 2 : longest;
      if (emptyFirst)
        made.insert(made.begin(), e);
      else
        made.push_back(e);
    }
    p.lanes = std::move(made);
    p.place = vertical ? QRect(origin, QSize(offset, longest)) : QRect(origin, QSize(longest, offset));
    return p;
  }

  // Where the file draws each lane of a placed pool, in the drawing's frame.
  static std::vector<std::pair<const Lane *, QRect>> DrawnBands(const std::vector<Pool> &pools)
  {
    std::vector<std::pair<const Lane *, QRect>> out;
    for (const Pool &p : pools) {
      if (p.gfx != Gfx::Placed)
        continue;
      int offset = 0;
      for (const Lane &l : p.lanes) {
        if (l.gfx == Gfx::Placed)
          out.push_back({&l, p.vertical ? QRect(p.place.x() + offset, p.place.y(), l.along, l.across)
                                        : QRect(p.place.x(), p.place.y() + offset, l.across, l.along)});
        offset += std::max(0, l.along);
      }
    }
    return out;
  }
  // Whether the file draws two lanes of these names over each other.
  static bool DrawnOverEachOther(const std::vector<Pool> &pools, const QString &a, const QString &b)
  {
    const auto bands = DrawnBands(pools);
    for (const auto &[la, ra] : bands)
      for (const auto &[lb, rb] : bands)
        if (la != lb && la->name == a && lb->name == b && ra.intersects(rb))
          return true;
    return false;
  }
  // Whether the file draws a node of a placed lane in the band of another
  // lane of that name.
  static bool DrawnIn(const std::vector<Pool> &pools, const Lane &own, const Node &n, const QString &lane)
  {
    for (const auto &[l, band] : DrawnBands(pools))
      if (l != &own && l->name == lane && band.intersects(n.at))
        return true;
    return false;
  }

  // Left out without a word (README): a lane of hardly any size, none of it
  // negative, or without any, that holds nothing.
  static bool SilentlyLeftOut(const Lane &l)
  {
    if (!l.nodes.empty())
      return false;
    if (l.gfx == Gfx::ColoursOnly || l.gfx == Gfx::None)
      return true;
    return l.along >= 0 && l.across >= 0 && (l.gfx == Gfx::SizeOnly ? l.along <= 5 : l.along + l.across <= 5);
  }

  void Check(const std::vector<Pool> &pools, const std::vector<Row> &rows, const QString &told, int seam,
             const char *when)
  {
    SCOPED_TRACE(when);
    // Every name the file gives is a row or named.
    QSet<QString> names;
    for (const Row &r : rows)
      names.insert(r.name);
    for (const Pool &p : pools) {
      EXPECT_TRUE(names.contains(p.name) || told.contains(p.name))
          << "pool " << p.name.toStdString() << " neither a row nor named";
      for (const Lane &l : p.lanes) {
        if (!SilentlyLeftOut(l))
          EXPECT_TRUE(names.contains(l.name) || told.contains(l.name))
              << "lane " << l.name.toStdString() << " neither a row nor named";
        for (const Node &n : l.nodes)
          EXPECT_TRUE(names.contains(n.name)) << n.name.toStdString() << " not imported";
      }
    }
    std::vector<const Row *> lanes;
    for (const Row &r : rows)
      if (IsLane(r.occ))
        lanes.push_back(&r);
    const auto nodeRow = [&](const QString &name) -> const Row * {
      for (const Row &r : rows)
        if (!IsSwimlane(r.occ) && r.name == name)
          return &r;
      return nullptr;
    };
    // Each element inside a lane of its lane's name, the same one for every
    // element of a lane, no two lanes of the file in one; in no other lane
    // but for the seam.
    QMap<const Lane *, const Row *> laneRow;
    QSet<const Row *> taken;
    for (const Pool &p : pools)
      for (const Lane &l : p.lanes)
        for (const Node &n : l.nodes) {
          const Row *e = nodeRow(n.name);
          if (!e)
            continue;
          const Row *in = nullptr;
          std::string bands;
          for (const Row *r : lanes)
            if (r->name == l.name) {
              bands += " " + PlaceText(r->place);
              if (r->place.contains(e->place) && (!in || laneRow.value(&l) == r))
                in = r;
            }
          if (!in) {
            ADD_FAILURE() << n.name.toStdString() << " " << PlaceText(e->place) << " not inside its lane "
                          << l.name.toStdString() << bands;
            continue;
          }
          EXPECT_EQ(in->occ, p.vertical ? 148 : 146) << l.name.toStdString();
          if (!laneRow.contains(&l)) {
            EXPECT_FALSE(taken.contains(in)) << l.name.toStdString() << " " << PlaceText(in->place)
                                             << " holds the elements of two lanes";
            laneRow.insert(&l, in);
            taken.insert(in);
          } else {
            EXPECT_EQ(laneRow.value(&l), in) << n.name.toStdString() << " in another lane of its lane's name";
          }
          for (const Row *r : lanes)
            if (r != in && r->place.adjusted(seam, seam, -seam, -seam).intersects(e->place) &&
                !DrawnIn(pools, l, n, r->name))
              ADD_FAILURE() << n.name.toStdString() << " " << PlaceText(e->place) << " of " << l.name.toStdString()
                            << " " << PlaceText(in->place) << " touches the lane " << r->name.toStdString() << " "
                            << PlaceText(r->place);
        }
    // A pool row holds the lanes of its pool.
    for (const Pool &p : pools)
      for (const Row &pr : rows)
        if (pr.name == p.name && (pr.occ == 145 || pr.occ == 147)) {
          EXPECT_EQ(pr.occ, p.vertical ? 147 : 145) << p.name.toStdString();
          for (const Lane &l : p.lanes)
            if (const Row *in = laneRow.value(&l))
              EXPECT_TRUE(pr.place.contains(in->place))
                  << "pool " << p.name.toStdString() << " " << PlaceText(pr.place) << " does not hold its lane "
                  << l.name.toStdString() << " " << PlaceText(in->place);
        }
    // No two elements over each other that the file does not draw so.
    std::vector<const Row *> nodes;
    for (const Row &r : rows)
      if (!IsSwimlane(r.occ))
        nodes.push_back(&r);
    for (size_t i = 0; i < nodes.size(); ++i)
      for (size_t j = i + 1; j < nodes.size(); ++j)
        if (nodes[i]->place.intersects(nodes[j]->place) && !DrawnOver(pools, nodes[i]->name, nodes[j]->name))
          ADD_FAILURE() << nodes[i]->name.toStdString() << " " << PlaceText(nodes[i]->place) << " over "
                        << nodes[j]->name.toStdString() << " " << PlaceText(nodes[j]->place);
    // Lanes do not pile: two meet in a seam at most.
    for (size_t i = 0; i < lanes.size(); ++i)
      for (size_t j = i + 1; j < lanes.size(); ++j) {
        const QRect both = lanes[i]->place.intersected(lanes[j]->place);
        if (!both.isEmpty() && std::min(both.width(), both.height()) > seam &&
            !DrawnOverEachOther(pools, lanes[i]->name, lanes[j]->name))
          ADD_FAILURE() << "lanes " << lanes[i]->name.toStdString() << " " << PlaceText(lanes[i]->place) << " and "
                        << lanes[j]->name.toStdString() << " " << PlaceText(lanes[j]->place) << " pile";
      }
  }

  template <std::size_t N>
  void RunMixed(const Mixed (&cases)[N], int &rotation);
  void Run(const std::string &name, const std::vector<Pool> &pools)
  {
    SCOPED_TRACE(name);
    if (models > 1 || !W().IsModelEmpty())
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel());
    zorvtest::MessageLog().clear();
    afterDialog.clear();
    Import(interchangetest::WriteFixture(File(pools), QStringLiteral("gerado.xpdl")));
    record.Add(QString::fromStdString(name),
               MdiImportOutcome(afterStatus, dialogOutcome, StoredModelOutcome(M().qryAux2, model), 0, elementLanes));
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    QString told;
    for (const MsgRequest &m : zorvtest::MessageLog())
      told += m.text + u'\n';
    // "sucesso" only when nothing is named.
    EXPECT_EQ(afterStatus == QStringLiteral("   Modelo importado com sucesso"), told.isEmpty())
        << afterStatus.toStdString() << " / " << told.toStdString();
    Check(pools, afterDialog, told, kDialogSeam, "after the dialog");
    Check(pools, StoredRows(), told, kArrangedSeam, "after the lane arrangement");
    ++runs;
  }

  std::vector<Row> afterDialog;
  QStringList dialogOutcome;
  // Every form's whole outcome against its approved one.
  zorvtest::ApprovedRecord record{QStringLiteral("shell/records/lanes-xpdl.txt")};
  int models = 0, runs = 0;
  // The dialog's size conversion, and whether the file holds gateways (by
  // whose size the conversion scales places).
  bool ruleSizes = true, gateways = true;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiLanesGeneratedXpdl, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

std::string Named(const char *what, bool vertical, Gfx pool, Gfx lane, bool namesPool, Empty empty, bool first)
{
  static const char *const empties[] = {"", ", vazia 0x0", ", vazia 2x3", ", vazia negativa"};
  return std::string(what) + (vertical ? " vertical" : " horizontal") + ", pool " + GfxName(pool) + ", raias " +
         GfxName(lane) + (namesPool ? " com ParentPool" : " sem ParentPool") + empties[int(empty)] +
         (empty != Empty::None ? (first ? " primeiro" : " por último") : "");
}

// One pool, horizontal or vertical, in every form of pool and lane, naming
// its pool or not, with an empty lane of every small or broken size.
TEST_P(MdiLanesGeneratedXpdl, EveryElementStaysInItsLaneInEveryFormOfOnePool)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  int n = 0;
  for (const bool vertical : {false, true})
    for (const Gfx poolGfx : {Gfx::Placed, Gfx::ColoursOnly, Gfx::SizeOnly, Gfx::None})
      for (const Gfx laneGfx : {Gfx::Placed, Gfx::ColoursOnly, Gfx::SizeOnly, Gfx::None}) {
        if (laneGfx == Gfx::Placed && poolGfx != Gfx::Placed)
          continue;
        for (const bool namesPool : {true, false}) {
          const Empty empty = Empty(n % 4);
          const bool first = (n / 4) % 2 == 0;
          const Pool p = MakePool(1, vertical, poolGfx, laneGfx, namesPool, 2, empty, first, QPoint(40, 40), n);
          Run(Named("um pool", vertical, poolGfx, laneGfx, namesPool, empty, first), {p});
          ++n;
        }
      }
  EXPECT_EQ(runs, 52);
  record.Check();
}

// With the size conversion ticked or not, the file holding gateways (drawn
// at the methodology's size: places kept) or none (places scaled by the
// conversion's own measure): each lane's band is scaled as the places of
// what it holds, so they stay in it.
TEST_P(MdiLanesGeneratedXpdl, EveryElementStaysInItsLaneWithOrWithoutTheSizeConversion)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  int n = 0;
  for (const bool sizes : {true, false})
    for (const bool withGateways : {true, false}) {
      ruleSizes = sizes;
      gateways = withGateways;
      for (const bool vertical : {false, true})
        for (const Gfx poolGfx : {Gfx::Placed, Gfx::SizeOnly, Gfx::None})
          for (const Gfx laneGfx : {Gfx::Placed, Gfx::SizeOnly, Gfx::ColoursOnly}) {
            if ((laneGfx == Gfx::Placed) != (poolGfx == Gfx::Placed))
              continue;
            const bool namesPool = n % 3 != 1;
            const Pool p = MakePool(1, vertical, poolGfx, laneGfx, namesPool, 2, Empty::None, false,
                                    QPoint(40, 40), n);
            Run(Named(sizes ? (withGateways ? "tamanhos convertidos, com decisões"
                                            : "tamanhos convertidos, sem decisões")
                            : (withGateways ? "tamanhos do arquivo, com decisões" : "tamanhos do arquivo, sem decisões"),
                      vertical, poolGfx, laneGfx, namesPool, Empty::None, false),
                {p});
            ++n;
          }
    }
  EXPECT_EQ(runs, 40);
  record.Check();
}

// Mixed and many pools: each file's pools one below the other.
std::vector<Pool> Stacked(const std::function<Pool(int k, QPoint origin)> &make, int count, int gap)
{
  std::vector<Pool> pools;
  int bottom = 40;
  for (int k = 1; k <= count; ++k) {
    pools.push_back(make(k, QPoint(40, bottom)));
    bottom = pools.back().place.bottom() + 1 + gap;
  }
  return pools;
}

struct Mixed {
  const char *name;
  bool vertical[2];
  Gfx pool[2], lane[2];
};

// Two pools of two lanes each, the second below the first, each drawn as the
// case says.
template <std::size_t N>
void MdiLanesGeneratedXpdl::RunMixed(const Mixed (&cases)[N], int &rotation)
{
  for (const Mixed &c : cases)
    Run(c.name, Stacked(
                    [&](int k, QPoint origin) {
                      return MakePool(k, c.vertical[k - 1], c.pool[k - 1], c.lane[k - 1], k == 1, 2, Empty::None,
                                      false, origin, rotation++);
                    },
                    2, 40));
}

// Horizontal and vertical pools in one file, placed or not; a pool
// represented by its one lane; fifteen pools of one lane "Test" each.
TEST_P(MdiLanesGeneratedXpdl, EveryElementStaysInItsLaneWithMixedAndManyPools)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const Mixed mixed[] = {
      {"horizontal e vertical, cores", {false, true}, {Gfx::ColoursOnly, Gfx::ColoursOnly}, {Gfx::ColoursOnly, Gfx::ColoursOnly}},
      {"horizontal com lugar, vertical cores", {false, true}, {Gfx::Placed, Gfx::ColoursOnly}, {Gfx::Placed, Gfx::ColoursOnly}},
      {"horizontal e vertical com lugar", {false, true}, {Gfx::Placed, Gfx::Placed}, {Gfx::Placed, Gfx::Placed}},
      {"dois horizontais, com lugar e sem", {false, false}, {Gfx::Placed, Gfx::SizeOnly}, {Gfx::Placed, Gfx::SizeOnly}},
  };
  int rotation = 0;
  RunMixed(mixed, rotation);
  for (const Gfx gfx : {Gfx::Placed, Gfx::ColoursOnly, Gfx::None}) {
    Run(std::string("um pool representado pela sua raia, ") + GfxName(gfx),
        {MakePool(1, false, gfx, gfx, true, 1, Empty::None, false, QPoint(40, 40), 1)});
    Run(std::string("quinze pools de uma raia \"Test\", ") + GfxName(gfx),
        Stacked(
            [&](int k, QPoint origin) {
              return MakePool(k, false, gfx, gfx, gfx == Gfx::Placed, 1, Empty::None, false, origin, k,
                              QStringLiteral("Test"));
            },
            15, 0));
  }
  EXPECT_EQ(runs, 10);
  record.Check();
}

// The name of a pool drawn by its lanes reaches a pool row holding them, or
// the end box: fifteen pools of one lane "Test" each, placed or not.
TEST_P(MdiLanesGeneratedXpdl, ThePoolsNamesReachTheirRows)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  for (const Gfx gfx : {Gfx::Placed, Gfx::ColoursOnly, Gfx::None}) {
    const std::vector<Pool> pools = Stacked(
        [&](int k, QPoint origin) {
          return MakePool(k, false, gfx, gfx, gfx == Gfx::Placed, 1, Empty::None, false, origin, k,
                          QStringLiteral("Test"));
        },
        15, 0);
    Run(std::string("quinze pools de uma raia \"Test\", ") + GfxName(gfx), pools);
    // The XPDL export writes each pool back with its lane.
    QStringList expected;
    for (const Pool &p : pools)
      expected << p.name + QStringLiteral(": Test");
    expected.sort();
    EXPECT_EQ(ExportedPools().join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << GfxName(gfx);
  }
  EXPECT_EQ(runs, 3);
  record.Check();
}

// A vertical pool drawn above or below another pool, placed or not: each
// keeps its columns, none reaching into the other pool, the columns of two
// vertical pools one above the other in rows of their own.
TEST_P(MdiLanesGeneratedXpdl, AVerticalPoolAboveOrBelowAnotherKeepsItsColumns)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const Mixed mixed[] = {
      {"vertical e horizontal, tamanho e sem desenho", {true, false}, {Gfx::SizeOnly, Gfx::None}, {Gfx::SizeOnly, Gfx::None}},
      {"vertical e horizontal com lugar", {true, false}, {Gfx::Placed, Gfx::Placed}, {Gfx::Placed, Gfx::Placed}},
      {"dois verticais, com lugar e sem", {true, true}, {Gfx::Placed, Gfx::None}, {Gfx::Placed, Gfx::None}},
      {"dois verticais com lugar", {true, true}, {Gfx::Placed, Gfx::Placed}, {Gfx::Placed, Gfx::Placed}},
      {"horizontal e vertical, sem desenho e tamanho", {false, true}, {Gfx::None, Gfx::SizeOnly}, {Gfx::None, Gfx::SizeOnly}},
  };
  int rotation = 0;
  RunMixed(mixed, rotation);
  // The lower pool's columns shifted by more than half a column: no column
  // stands over another.
  for (const Gfx lower : {Gfx::Placed, Gfx::None})
    Run(std::string("dois verticais, o de baixo deslocado, ") + GfxName(lower),
        Stacked(
            [&](int k, QPoint origin) {
              const Gfx gfx = k == 1 ? Gfx::Placed : lower;
              return MakePool(k, true, gfx, gfx, true, 2, Empty::None, false, origin + QPoint(k == 1 ? 0 : 200, 0),
                              rotation++);
            },
            2, 40));
  EXPECT_EQ(runs, 7);
  record.Check();
}

// Where each placed lane stands after the dialog against where the file
// draws it: along the way its pool's lanes follow one another, its start
// and length moved as its elements are (the window keeps lanes in steps of
// 16); one line per lane that stands elsewhere.
QStringList LanesElsewhere(const std::vector<Pool> &pools, const std::vector<Row> &rows)
{
  QStringList out;
  const auto row = [&](const QString &name, bool swimlane) -> const Row * {
    for (const Row &r : rows)
      if (r.name == name && IsLane(r.occ) == swimlane && (swimlane || !IsSwimlane(r.occ)))
        return &r;
    return nullptr;
  };
  for (const Pool &p : pools) {
    if (p.gfx != Gfx::Placed)
      continue;
    int offset = 0;
    for (const Lane &l : p.lanes) {
      const int start = (p.vertical ? p.place.x() : p.place.y()) + offset;
      offset += std::max(0, l.along);
      if (l.gfx != Gfx::Placed || l.nodes.empty())
        continue;
      const Row *lane = row(l.name, true);
      const Row *node = row(l.nodes.front().name, false);
      if (!lane || !node) {
        out << l.name + QStringLiteral(" or its first element not stored");
        continue;
      }
      const QRect &at = l.nodes.front().at;
      const int moved = p.vertical ? node->place.center().x() - at.center().x() : node->place.center().y() - at.center().y();
      const int from = p.vertical ? lane->place.x() : lane->place.y();
      const int length = p.vertical ? lane->place.width() : lane->place.height();
      if (std::abs(from - (start + moved)) > 16 || std::abs(length - l.along) > 16)
        out << QStringLiteral("%1 at %2, %3 long where the file draws it at %4, %5 long")
                   .arg(l.name)
                   .arg(from)
                   .arg(length)
                   .arg(start + moved)
                   .arg(l.along);
    }
  }
  return out;
}

// Pools one below the other (rows) or beside each other (columns), apart
// by 0, 10, 16 or 20 units or over each other by 20 or 104, each of two
// lanes: lanes written at the drawing's own places, as many tools write
// them, and, beside them, from their pool's corner. Each lane stands where
// the file draws it, each element in it.
TEST_P(MdiLanesGeneratedXpdl, LanesAtTheirOwnPlacesInPoolsCloseToEachOtherStandWhereTheFileDrawsThem)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  int rotation = 0;
  for (const bool vertical : {false, true})
    for (const bool absolute : {true, false})
      for (const int gap : {0, 10, 16, 20, -20, -104}) {
        const auto make = [&](int k, QPoint origin) {
          // Deep enough that pools over each other by 104 leave each
          // lane's elements clear of the other pool.
          Pool p = MakePool(k, vertical, Gfx::Placed, Gfx::Placed, true, 2, Empty::None, false, origin, rotation++,
                            QString(), 360);
          p.lanesAbsolute = absolute;
          return p;
        };
        std::vector<Pool> pools;
        QPoint origin(40, 40);
        for (int k = 1; k <= 2; ++k) {
          pools.push_back(make(k, origin));
          const QRect &placed = pools.back().place;
          origin = vertical ? QPoint(placed.right() + 1 + gap, 40) : QPoint(40, placed.bottom() + 1 + gap);
        }
        const std::string name = std::string(vertical ? "colunas, pools lado a lado" : "linhas, pools um abaixo do outro") +
                                 (absolute ? ", raias no lugar do desenho" : ", raias do canto do pool") +
                                 (gap < 0 ? ", sobrepostos em " + std::to_string(-gap)
                                          : ", a " + std::to_string(gap) + " um do outro");
        Run(name, pools);
        SCOPED_TRACE(name);
        EXPECT_EQ(LanesElsewhere(pools, afterDialog).join(u'\n').toStdString(), "");
      }
  EXPECT_EQ(runs, 24);
  record.Check();
}

}  // namespace
