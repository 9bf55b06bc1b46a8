// Models drawn by the Visio export and read back by the import, through the
// rules a user takes: every connector must join the same two objects with
// its type, on both databases.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QRect>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportvisio.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "kmodelwindowadapter.h"
#include "messageseam.h"
#include "vsdxexport.h"
#include "visioimporthosts.h"
#include "visiooutcome.h"
#include "vsdximportbuilder.h"

namespace vsdxroundtrip {

using Host = vsdximport::ImportHost;
using vsdximport::DialogHost;

// An x that places an item against the right edge of the item before it,
// in the drawing's pixels.
constexpr int kTouching = -1;

int TouchingX(int previousX, int previousWidth)
{
  const float sx = kVisioDrawingExport::ScaleFactor(5), sy = kVisioDrawingExport::ScaleFactor(4);
  const int right = kVisioDrawingExport::ScaledRect(previousX, 35, previousWidth, 10, sx, sy).right;
  for (int x = previousX + previousWidth - 3; x <= previousX + previousWidth + 3; ++x)
    if (kVisioDrawingExport::ScaledRect(x, 35, 10, 10, sx, sy).left == right)
      return x;
  ADD_FAILURE() << "no touching place after " << previousX;
  return previousX + previousWidth;
}

// One occurrence of the model drawn: its types, place and size in model
// pixels (a size of 0 takes the type's own; an x of kTouching puts it
// against the item before it), and its z-order.
struct Item {
  const char *name;
  int type, occ, x, y, w = 0, h = 0, z = 0;
};

// A connector from item a to item b, by their sides (3 top, 4 bottom,
// 5 left, 6 right).
struct RoundLink {
  int a, b, sideA = 6, sideB = 5;
};

struct Model {
  const char *what;
  int modelType;
  std::vector<Item> items;
  std::vector<RoundLink> links;
};

// How far a model came back: the connectors joining the same two objects
// with their type, those joining others, and those gone.
struct Outcome {
  QStringList expected, imported;
  int occurrencesBefore = 0, occurrencesAfter = 0;
  int same = 0, other = 0, gone = 0;
  // The pools and lanes made, "name: occurrence type"; the elements the
  // import keeps out of the lanes; whether it made every lane a column.
  QStringList bands, apart;
  bool columns = false;
  // Of each element, "name: lane", the smallest pool or lane its middle
  // lies in ("-" for none): as the model drew it, and as the import made it.
  QStringList drawnIn, madeIn;
};

// An occurrence's name and box in model units, and whether it is a pool or
// lane (its box then its whole band).
struct Placed {
  QString name;
  QRect r;
  bool band;
};

// "name: band" of each element, by the smallest pool or lane holding its
// middle ("-" for none); pools and lanes themselves left out.
QStringList LaneOfEach(const std::vector<Placed> &all)
{
  QStringList out;
  for (const Placed &e : all) {
    if (e.band)
      continue;
    const Placed *in = nullptr;
    for (const Placed &l : all)
      if (l.band && l.r.contains(e.r.center()) &&
          (!in || qint64(l.r.width()) * l.r.height() < qint64(in->r.width()) * in->r.height()))
        in = &l;
    out << e.name + QStringLiteral(": ") + (in ? in->name : QStringLiteral("-"));
  }
  out.sort();
  return out;
}

// "origin (type) -> destiny (type) [connector type]"; a free text comes
// back named like its type, so it goes by its type alone.
QString Join(const QString &a, int ta, const QString &b, int tb, int type)
{
  const auto label = [](const QString &name, int t) -> QString {
    return (t == 80 ? QStringLiteral("texto livre") : name) + QStringLiteral(" (%1)").arg(t);
  };
  return label(a, ta) + QStringLiteral(" -> ") + label(b, tb) + QStringLiteral(" [%1]").arg(type);
}

class VsdxRoundTrip : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("vsdxroundtrip"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    kAdoQuery &q = repo->query;
    host.methodology.LoadModelObjectRules(q);
    host.methodology.LoadDimensionTypes(q);
    host.methodology.LoadObjectTypes(q);
    host.methodology.LoadObjectTypeAlternatives(q);
    SetMsgAnswerer([this](const MsgRequest &r) {
      messages.append(r.text);
      return 0;
    });
  }
  void TearDown() override
  {
    // The test run's own answerer again, whatever test comes next.
    SetMsgAnswerer(previousAnswerer_);
    ModelRepoTest::TearDown();
  }

  // The model written, drawn by the export, and imported into a new empty
  // model of its type: BPMN models with the suggested rules, the others
  // with one rule per kind of the drawing, to the type of the first shape
  // of that kind (as a user who knows the drawing makes them).
  Outcome RoundTrip(const Model &m)
  {
    Outcome out;
    const QString source = AddModel(QStringLiteral("Origem"), std::uint8_t(m.modelType));
    QStringList occs;
    std::vector<Placed> drawn;
    std::map<QString, std::pair<int, int>> typeOfName;
    int previousX = 0, previousWidth = 0;
    for (const Item &it : m.items) {
      const bool lane = kClassMethodology::IsSwimlaneType(std::uint8_t(it.occ));
      const QSize size = host.methodology.GetObjectTypeSize(std::uint8_t(it.occ));
      const int w = it.w ? it.w : size.width(), h = it.h ? it.h : size.height();
      const int x = it.x == kTouching ? TouchingX(previousX, previousWidth) : it.x;
      occs << AddObject(source, std::uint8_t(it.type), x, it.y, w, h, it.z, QString::fromUtf8(it.name), it.occ,
                        lane ? 112 : 0);
      drawn.push_back({QString::fromUtf8(it.name), QRect(x, it.y, w, h), lane});
      previousX = x;
      previousWidth = w;
      typeOfName.emplace(QString::fromUtf8(it.name), std::pair{it.type, it.occ});
    }
    out.occurrencesBefore = int(occs.size());
    for (const RoundLink &l : m.links) {
      const Item &a = m.items[std::size_t(l.a)], &b = m.items[std::size_t(l.b)];
      const std::uint8_t mt = std::uint8_t(m.modelType);
      // Drawn the way the methodology relates the two.
      if (const int type = host.methodology.GetDefaultConnectorType(mt, std::uint8_t(a.type), std::uint8_t(b.type))) {
        AddConnector(source, occs[l.a], occs[l.b], std::uint8_t(type), l.sideA, l.sideB);
        out.expected << Join(QString::fromUtf8(a.name), a.type, QString::fromUtf8(b.name), b.type, type);
      } else if (const int back =
                     host.methodology.GetDefaultConnectorType(mt, std::uint8_t(b.type), std::uint8_t(a.type))) {
        AddConnector(source, occs[l.b], occs[l.a], std::uint8_t(back), l.sideB, l.sideA);
        out.expected << Join(QString::fromUtf8(b.name), b.type, QString::fromUtf8(a.name), a.type, back);
      } else {
        ADD_FAILURE() << m.what << ": " << a.name << " and " << b.name << " are not related";
      }
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("roundtrip.vsdx"));
    EXPECT_TRUE(vsdximport::ExportModelDrawing(&repo->connection, host, source, file)) << m.what;
    const QString target = AddModel(QStringLiteral("Importado"), std::uint8_t(m.modelType));
    EXPECT_TRUE(opener->OpenModel(target, false));
    TfrmModel *w = opener->CurrentModelWindow();
    if (!w) {
      ADD_FAILURE() << m.what << ": no window";
      return out;
    }
    kAdoQuery aux(&repo->connection);
    DialogHost dh(aux);
    Host ih(host, *opener);
    TfrmImportVisio dlg(&dh, &ih);
    dlg.ChooseFile = [&](const QString &) { return file; };
    dlg.show();
    if (m.modelType == 150 || m.modelType == 235 || m.modelType == 236) {
      dlg.actRuleSuggestExecute();
    } else {
      std::map<QString, QString> textOfKind;
      for (const kVisioImportShape &s : dlg.Builder.Shapes)
        textOfKind.emplace(s.Row.Kind, s.Row.Text);
      for (const auto &[kind, text] : textOfKind) {
        const auto t = typeOfName.find(text);
        if (t == typeOfName.end())
          continue;
        const int a = dlg.FindVisioItem(kind);
        const int b = dlg.FindObjectType(std::uint8_t(t->second.first), std::uint8_t(t->second.second));
        if (a < 0 || b < 0)
          continue;
        dlg.lisObjVisio->setCurrentRow(a);
        dlg.lisObjZorv->setCurrentRow(b);
        dlg.actRuleCreateExecute();
      }
    }
    dlg.actExecuteExecute();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << m.what << ": " << messages.join(" | ").toStdString();
    out.occurrencesAfter = int(w->Objects().size());
    std::vector<Placed> made;
    for (const comTObj *o : w->Objects()) {
      // In model units, a pool or lane with its whole band.
      const bool band = kClassMethodology::IsSwimlaneType(o->cObjOccType);
      const QPoint at = w->ObjectModelPosition(*o);
      made.push_back({o->cName,
                      band ? vsdximport::WindowBandOf(*w, *o)
                           : QRect(at, w->ClientToModel(o->Left + o->Width, o->Top + o->Height) - QPoint(1, 1)),
                      band});
      if (kClassMethodology::IsSwimlaneType(o->cObjOccType))
        out.bands << QStringLiteral("%1: %2").arg(o->cName).arg(o->cObjOccType);
      if (dlg.Builder.ApartOccIds.contains(o->cObjectOccID))
        out.apart << o->cName;
    }
    out.bands.sort();
    out.apart.sort();
    out.columns = dlg.Builder.LanesAsColumns;
    out.drawnIn = LaneOfEach(drawn);
    out.madeIn = LaneOfEach(made);
    for (const comTCxn *c : w->Connectors())
      out.imported << Join(c->cOrigin()->cName, c->cOrigin()->cObjectType, c->cDestiny()->cName,
                           c->cDestiny()->cObjectType, c->cConnectorType);
    std::sort(out.expected.begin(), out.expected.end());
    std::sort(out.imported.begin(), out.imported.end());
    QStringList left = out.imported;
    for (const QString &e : std::as_const(out.expected)) {
      if (left.removeOne(e))
        ++out.same;
    }
    out.other = std::min(int(left.size()), int(out.expected.size()) - out.same);
    out.gone = int(out.expected.size()) - out.same - out.other;
    return out;
  }

  QStringList messages;
  // The answerer the test run installed, put back after each test.
  const MsgAnswerer previousAnswerer_ = CurrentMsgAnswerer();
};

// start -> two tasks -> end, an expanded sub-process drawn around the tasks:
// after them (in front of them in the model's order) or before them.
Model Smallest(bool subProcessFirst)
{
  const int z = subProcessFirst ? 0 : 9;
  return {subProcessFirst ? "sub-process drawn first" : "sub-process drawn after the tasks",
          150,
          {{"Início do pedido", 160, 160, 96, 232, 0, 0, 1},
           {"Registrar", 190, 190, 288, 208, 0, 0, 2},
           {"Aprovar", 190, 190, 544, 208, 0, 0, 3},
           {"Pedido atendido", 180, 180, 800, 232, 0, 0, 4},
           {"Tratar pedido", 10, 10, 240, 128, 520, 240, z}},
          {{0, 1}, {1, 2}, {2, 3}}};
}

// A BPMN model of every kind the export draws: a pool, two lanes, collapsed
// and expanded sub-processes, an annotation, a data store, a task inside an
// expanded sub-process, and a collapsed sub-process touching the gateway
// after it, joined by a connector 0.005 inch long in the drawing.
Model BpmnLanes()
{
  return {"BPMN with a pool, lanes, sub-processes and touching shapes",
          150,
          {
              {"Vendas", 20, 146, 48, 96, 1600, 640, 0},          // 0 the pool
              {"Balcão", 20, 146, 48, 96, 1600, 320, 1},          // 1 lane
              {"Depósito", 20, 146, 48, 416, 1600, 320, 2},       // 2 lane
              {"Pedido chegou", 160, 160, 224, 232, 0, 0, 3},      // 3
              {"Registrar pedido", 194, 194, 384, 200, 0, 0, 4},   // 4
              {"Conferir estoque", 10, 5, 645, 235, 170, 96, 5},   // 5 collapsed, touching 6
              {"Há estoque?", 154, 154, 815, 259, 48, 48, 6},      // 6
              {"Ver prazos", 80, 80, 1312, 128, 0, 0, 7},          // 7 annotation
              {"Separar itens", 190, 190, 384, 520, 0, 0, 8},      // 8
              {"Estoque", 144, 144, 672, 520, 0, 0, 9},            // 9 data store
              {"Embalar", 10, 10, 880, 480, 320, 192, 20},         // 10 expanded, drawn last
              {"Lacrar caixa", 190, 190, 944, 528, 0, 0, 11},      // 11 inside 10
              {"Pedido enviado", 180, 180, 1312, 552, 0, 0, 12},   // 12
          },
          {{3, 4}, {4, 5}, {5, 6}, {6, 8, 4, 3}, {7, 4}, {8, 9}, {8, 10}, {10, 12}, {11, 12}}};
}

// An EPC in a lane: events, functions of three kinds, operators, a process
// path, a decision, a process and a free text, one event touching the
// function after it (its middle a pixel lower in the drawing).
Model Epc()
{
  return {"EPC",
          233,
          {
              {"Compras", 20, 146, 48, 96, 1900, 400, 0},                 // 0 lane
              {"Pedido necessário", 13, 13, 96, 200, 0, 0, 1},            // 1
              {"Emitir pedido", 11, 11, 352, 200, 0, 0, 2},               // 2
              {"Aprovação", 92, 92, 608, 224, 0, 0, 3},                   // 3
              {"Pedido aprovado", 13, 13, 736, 200, 0, 0, 4},             // 4
              {"Enviar ao fornecedor", 17, 17, kTouching, 202, 0, 0, 5},  // 5 touching 4
              {"Confirmação", 90, 90, 1248, 224, 0, 0, 6},                // 6
              {"Acompanhar entrega", 16, 16, 1376, 200, 0, 0, 7},         // 7
              {"Entrega feita", 13, 13, 1632, 200, 0, 0, 8},              // 8
              {"Receber mercadoria", 14, 14, 352, 600, 0, 0, 9},          // 9
              {"Conforme?", 15, 15, 608, 600, 0, 0, 10},                  // 10
              {"Pagar fornecedor", 10, 10, 864, 600, 0, 0, 11},           // 11
              {"Ver contrato", 80, 80, 1376, 600, 0, 0, 12},              // 12
          },
          {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {7, 9, 4, 3}, {9, 10}, {10, 11}, {12, 7, 3, 4}}};
}

// A value chain: processes drawn against each other, with the unit, the
// system, the repository, the product, the indicator, the objective and a
// free text around them.
Model ValueChain()
{
  return {"value chain",
          10,
          {
              {"Comprar", 10, 10, 96, 200, 0, 0, 0},                // 0
              {"Produzir", 10, 10, kTouching, 202, 0, 0, 1},        // 1 touching 0
              {"Vender", 10, 10, kTouching, 200, 0, 0, 2},          // 2 touching 1
              {"Fábrica", 20, 20, 400, 480, 0, 0, 3},               // 3
              {"ERP", 30, 30, 700, 480, 0, 0, 4},                   // 4
              {"Cadastro", 144, 144, 1000, 480, 0, 0, 5},           // 5
              {"Peça", 40, 40, 96, 480, 0, 0, 6},                   // 6
              {"Margem", 111, 111, 1000, 40, 0, 0, 7},              // 7
              {"Crescer", 12, 12, 96, 40, 0, 0, 8},                 // 8
              {"Cadeia principal", 80, 80, 500, 40, 0, 0, 9},       // 9
          },
          {{0, 1}, {1, 2}, {3, 1, 3, 4}, {4, 1, 3, 4}, {1, 5, 4, 3}, {0, 6, 4, 3}, {2, 7, 3, 4}, {0, 8, 3, 4},
           {9, 1, 4, 3}}};
}

// A BPMN group around a task, drawn after it.
Model GroupAfter()
{
  return {"BPMN, a group drawn after its task",
          150,
          {
              {"Chegou", 160, 160, 96, 232, 0, 0, 0},
              {"Atender", 190, 190, 288, 208, 0, 0, 1},
              {"Saiu", 180, 180, 600, 232, 0, 0, 2},
              {"Balcão", 142, 142, 256, 176, 240, 170, 3},
          },
          {{0, 1}, {1, 2}}};
}

// Two lanes one below the other, each with its task, and a task the model
// keeps below all its lanes, joined to the task above it.
Model RowsWithATaskBelow()
{
  return {"rows and a task below them",
          150,
          {{"Linha A", 20, 146, 48, 96, 1200, 240, 0},
           {"Linha B", 20, 146, 48, 336, 1200, 240, 1},
           {"Tarefa A", 190, 190, 300, 160, 0, 0, 2},
           {"Tarefa B", 190, 190, 600, 400, 0, 0, 3},
           {"Abaixo", 190, 190, 600, 720, 0, 0, 4}},
          {{2, 3}, {3, 4}}};
}

// A model of lanes drawn by the export comes back with its lanes as rows,
// and the task it keeps below them is handed to the lane arrangement as
// one to keep out of them.
TEST_P(VsdxRoundTrip, LanesComeBackAsRowsAndATaskBelowThemStaysOutOfThem)
{
  const Model m = RowsWithATaskBelow();
  const Outcome o = RoundTrip(m);
  EXPECT_EQ(o.occurrencesAfter, o.occurrencesBefore);
  EXPECT_EQ(o.imported.join(u'\n').toStdString(), o.expected.join(u'\n').toStdString());
  EXPECT_EQ(o.bands.join(u'\n').toStdString(), "Linha A: 146\nLinha B: 146");
  EXPECT_EQ(o.apart.join(u'\n').toStdString(), "Abaixo");
  EXPECT_FALSE(o.columns);
}

// Three vertical lanes side by side of the lane type given, each with two
// tasks, in a vertical pool of the pool type given round them (0: none),
// and a task the model keeps below them all.
Model Columns(const char *what, int pool, int lane)
{
  Model m{what, 150, {}, {}};
  if (pool)
    m.items.push_back({"Empresa", 20, pool, 48, 96, 960, 800, 0});
  const char *const lanes[] = {"Compras", "Vendas", "Entrega"};
  const char *const tasks[][2] = {{"Cotar", "Comprar"}, {"Vender", "Faturar"}, {"Separar", "Enviar"}};
  for (int c = 0; c < 3; ++c)
    m.items.push_back({lanes[c], 20, lane, 48 + 320 * c, 96, 320, 800, 1 + c});
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 2; ++k)
      m.items.push_back({tasks[c][k], 190, 190, 112 + 320 * c, 288 + 288 * k, 0, 0, 4 + 2 * c + k});
  m.items.push_back({"Arquivar", 190, 190, 752, 1040, 0, 0, 10});
  const int first = pool ? 4 : 3;
  m.links = {{first, first + 1, 4, 3}, {first + 1, first + 3}, {first + 3, first + 4}, {first + 4, first + 6},
             {first + 5, first + 6, 4, 3}};
  return m;
}

// A model of vertical lanes, alone or in a vertical pool, drawn by the
// export and read back with the suggested rules: each pool and lane comes
// back vertical with its name (the customisable kinds as the plain ones),
// each task in its lane, the one below them in none and handed to the lane
// arrangement as one to keep out of them.
TEST_P(VsdxRoundTrip, VerticalLanesComeBackAsColumnsWithEachTaskInItsLane)
{
  for (const Model &m : {Columns("vertical lanes", 0, 148), Columns("vertical lanes in a vertical pool", 147, 148),
                         Columns("customisable vertical lanes in one of their pools", 243, 245),
                         Columns("the other customisable vertical lanes and pool", 244, 246)}) {
    SCOPED_TRACE(m.what);
    const Outcome o = RoundTrip(m);
    EXPECT_EQ(o.occurrencesAfter, o.occurrencesBefore);
    EXPECT_EQ(o.imported.join(u'\n').toStdString(), o.expected.join(u'\n').toStdString());
    QStringList bands;
    for (const Item &it : m.items) {
      const bool pool = it.occ == 147 || it.occ == 243 || it.occ == 244;
      if (it.type == 20)
        bands << QStringLiteral("%1: %2").arg(QString::fromUtf8(it.name)).arg(pool ? 147 : 148);
    }
    bands.sort();
    EXPECT_EQ(o.bands.join(u'\n').toStdString(), bands.join(u'\n').toStdString());
    EXPECT_EQ(o.madeIn.join(u'\n').toStdString(), o.drawnIn.join(u'\n').toStdString());
    EXPECT_EQ(o.apart.join(u'\n').toStdString(), "Arquivar");
    EXPECT_TRUE(o.columns);
  }
}

TEST_P(VsdxRoundTrip, TheSmallestProcessKeepsItsConnectorsWhereverItsSubProcessIsDrawn)
{
  for (const bool first : {false, true}) {
    const Model m = Smallest(first);
    SCOPED_TRACE(m.what);
    const Outcome o = RoundTrip(m);
    EXPECT_EQ(o.occurrencesAfter, o.occurrencesBefore);
    EXPECT_EQ(o.imported.join(u'\n').toStdString(), o.expected.join(u'\n').toStdString());
  }
}

TEST_P(VsdxRoundTrip, BpmnModelsWithLanesSubProcessesArtefactsGroupsAndTouchingShapesKeepEveryConnector)
{
  for (const Model &m : {BpmnLanes(), GroupAfter()}) {
    SCOPED_TRACE(m.what);
    const Outcome o = RoundTrip(m);
    EXPECT_EQ(o.occurrencesAfter, o.occurrencesBefore);
    ASSERT_EQ(o.expected.size(), m.links.size());
    EXPECT_EQ(o.imported.join(u'\n').toStdString(), o.expected.join(u'\n').toStdString());
  }
}

TEST_P(VsdxRoundTrip, AnEpcAndAValueChainKeepEveryConnector)
{
  for (const Model &m : {Epc(), ValueChain()}) {
    SCOPED_TRACE(m.what);
    const Outcome o = RoundTrip(m);
    EXPECT_EQ(o.occurrencesAfter, o.occurrencesBefore);
    ASSERT_EQ(o.expected.size(), m.links.size());
    EXPECT_EQ(o.imported.join(u'\n').toStdString(), o.expected.join(u'\n').toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, VsdxRoundTrip,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace vsdxroundtrip
