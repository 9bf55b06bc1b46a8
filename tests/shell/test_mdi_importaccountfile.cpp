// The account reads the file itself: a file imported through the Importar
// page's commands, then checked against the same file changed in one way
// (moved, dropped, renamed, reversed, re-joined), names that change truly,
// whatever the readers made of the file; and every file against its own
// model names nothing. SQLite and MariaDB.
#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <string>
#include <vector>

#include "../interchange/bpmnlanesgenerated.h"
#include "../interchange/interchangetestutil.h"
#include "../interchange/xpdlpoolsfile.h"
#include "comtobj.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kimportinventory.h"
#include "mdiimportdialog.h"
#include "testsupport.h"

using namespace shelltest;

namespace accountfile {

namespace gen = bpmnlanesgen;

const QString kFileSuccess = QStringLiteral("   Modelo importado com sucesso");
const QString kFilePartial = QStringLiteral("   Modelo importado parcialmente");

// One change to a file's text.
using Change = std::function<QByteArray(QByteArray)>;

QByteArray Replaced(QByteArray file, const QString &from, const QString &to)
{
  const QByteArray f = from.toUtf8();
  EXPECT_TRUE(file.contains(f)) << from.toStdString();
  return file.replace(f, to.toUtf8());
}

class MdiImportAccountFile : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_importaccountfile")); }

  // Imports imported through the BPMN (or XPDL) command; the account then
  // reads checked in its place, when given. What the end box tells goes to
  // told.
  void Import(const QByteArray &imported, const QByteArray &checked = {}, bool xpdl = false,
              const std::function<void(TfrmModel &)> &rule = {})
  {
    zorvtest::MessageLog().clear();
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Arquivo %1").arg(++models)));
    const QString name = xpdl ? QStringLiteral("arquivo.xpdl") : QStringLiteral("arquivo.bpmn");
    RunImport(xpdl ? M().actImportXPDL : M().actImportBPMN, interchangetest::WriteFixture(imported, name), {},
              [&](TfrmImportModel &d) {
                if (!checked.isEmpty())
                  d.Builder.Account.ReadInventory = [checked, xpdl] {
                    kImportInventory inventory;
                    if (xpdl)
                      inventory.ReadXpdlBytes(checked);
                    else
                      inventory.ReadBpmnBytes(checked);
                    return inventory;
                  };
                if (rule)
                  rule(W());
              });
    told.clear();
    for (const MsgRequest &r : zorvtest::MessageLog())
      told << r.text.split(QStringLiteral("\r\n"));
  }

  QStringList told;
  int models = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportAccountFile, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// Two lanes of one participant, their tasks in one flow, and an annotation
// joined to the first task.
struct Drawing {
  std::vector<gen::Participant> parts;
  QByteArray file;
  const gen::Lane &First() const { return parts[0].lanes[0]; }
  const gen::Lane &Second() const { return parts[0].lanes[1]; }
};

QByteArray WithAnnotation(QByteArray file, const gen::Participant &p, const QString &text)
{
  const gen::Node &task = p.lanes[0].nodes[0];
  const QString process = QStringLiteral("</bpmn2:process>");
  file = Replaced(file, process,
                  QStringLiteral("<bpmn2:textAnnotation id=\"nota\"><bpmn2:text>%1</bpmn2:text></bpmn2:textAnnotation>"
                                 "<bpmn2:association id=\"nota_a\" sourceRef=\"nota\" targetRef=\"%2\"/>")
                          .arg(text, task.id) +
                      process);
  const QRect near(task.place.right() + 20, task.place.top(), 100, 40);
  return Replaced(file, QStringLiteral("</bpmndi:BPMNPlane>"),
                  gen::ShapeText(QStringLiteral("nota"), gen::BoundsText(near)) + QStringLiteral("</bpmndi:BPMNPlane>"));
}

Drawing TwoLanes()
{
  gen::Form form;
  form.lanes = 2;
  Drawing d;
  d.parts = gen::Generate(form, [](gen::Kind k) {
    return k == gen::Kind::Task ? QSize(100, 60) : k == gen::Kind::Gateway ? QSize(50, 50) : QSize(36, 36);
  });
  // A quote in it: taken out of the text as out of every name.
  d.file = WithAnnotation(gen::File(d.parts), d.parts[0], QStringLiteral("Revisar com o cliente \"A\""));
  return d;
}

// The flow written between two nodes (the generator joins each node to the
// next one of its participant).
QString FlowBetween(const QByteArray &file, const QString &from, const QString &to)
{
  const QString text = QString::fromUtf8(file);
  const QString ends = QStringLiteral("sourceRef=\"%1\" targetRef=\"%2\"").arg(from, to);
  const qsizetype at = text.indexOf(ends);
  EXPECT_GE(at, 0) << ends.toStdString();
  const qsizetype open = text.lastIndexOf(QStringLiteral("<bpmn2:sequenceFlow"), at);
  return text.mid(open, text.indexOf(QStringLiteral("/>"), at) + 2 - open);
}

TEST_P(MdiImportAccountFile, AFileCheckedAgainstItsOwnModelNamesNothing)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Conferência do arquivo")));
  const Drawing d = TwoLanes();
  Import(d.file);
  EXPECT_EQ(afterStatus, kFileSuccess) << told.join(u'\n').toStdString();
  EXPECT_EQ(told.join(u'\n').toStdString(), "");
}

// Each change, made to the file the account reads (or to the file
// imported, where the change takes something away), is named as the file
// holds it.
TEST_P(MdiImportAccountFile, EachChangeBetweenTheFileAndTheModelIsNamedByWhatTheFileHolds)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Pares de arquivos")));
  const Drawing d = TwoLanes();
  const gen::Lane &first = d.First(), &second = d.Second();
  // Three nodes one after another in the flow (data objects stand apart).
  std::vector<const gen::Node *> flow;
  for (const gen::Lane *l : {&first, &second})
    for (const gen::Node &n : l->nodes)
      if (n.kind != gen::Kind::Data)
        flow.push_back(&n);
  ASSERT_GE(flow.size(), 3u);
  ASSERT_GE(first.nodes.size(), 1u);
  const gen::Node &a = *flow[0], &b = *flow[1], &c = *flow[2], &last = first.nodes.back();
  const QString flowAB = FlowBetween(d.file, a.id, b.id);
  // Below everything the file draws.
  const QRect below(last.place.x(), second.place.bottom() + 400, last.place.width(), last.place.height());
  struct Case {
    const char *what;
    // The file imported and the file the account reads.
    QByteArray imported, checked;
    QString expected;
  };
  const QString lastRef = QStringLiteral("<bpmn2:flowNodeRef>%1</bpmn2:flowNodeRef>").arg(last.id);
  const QString lastShape = gen::ShapeText(last.id, gen::BoundsText(last.place));
  QRect inSecond = last.place;
  inSecond.moveCenter(QPoint(last.place.center().x(), second.place.center().y()));
  QByteArray movedToSecond = Replaced(d.file, lastRef, QString());
  movedToSecond = Replaced(movedToSecond, QStringLiteral("<bpmn2:lane id=\"%1\" name=\"%2\">").arg(second.id, second.name),
                           QStringLiteral("<bpmn2:lane id=\"%1\" name=\"%2\">").arg(second.id, second.name) + lastRef);
  movedToSecond = Replaced(movedToSecond, lastShape, gen::ShapeText(last.id, gen::BoundsText(inSecond)));
  QByteArray outOfEveryLane = Replaced(d.file, lastRef, QString());
  outOfEveryLane = Replaced(outOfEveryLane, lastShape, gen::ShapeText(last.id, gen::BoundsText(below)));
  // The task taken out with its shape, its lane's reference and its flows.
  QByteArray withoutB =
      Replaced(d.file, QStringLiteral("<bpmn2:%1 id=\"%2\" name=\"%3\"/>").arg(QLatin1String(gen::Element(b.kind)), b.id, b.name),
               QString());
  withoutB = Replaced(withoutB, QStringLiteral("<bpmn2:flowNodeRef>%1</bpmn2:flowNodeRef>").arg(b.id), QString());
  withoutB = Replaced(withoutB, gen::ShapeText(b.id, gen::BoundsText(b.place)), QString());
  withoutB = Replaced(withoutB, flowAB, QString());
  withoutB = Replaced(withoutB, FlowBetween(d.file, b.id, c.id), QString());
  const std::vector<Case> cases{
      {"an element moved into the other lane", d.file, movedToSecond,
       QStringLiteral("\"%1\" fora da raia \"%2\": na raia \"%3\"").arg(last.name, second.name, first.name)},
      {"an element moved out of every lane", d.file, outOfEveryLane,
       QStringLiteral("\"%1\" na raia \"%2\": o arquivo o desenha fora dela").arg(last.name, first.name)},
      {"an element dropped by the reader", withoutB, d.file,
       QStringLiteral("elemento \"%1\": não está no modelo").arg(b.name)},
      {"an element renamed", d.file,
       Replaced(d.file, QStringLiteral("name=\"%1\"").arg(b.name), QStringLiteral("name=\"Conferir pedido\"")),
       QStringLiteral("elemento \"Conferir pedido\": gravado com o nome \"%1\"").arg(b.name)},
      {"a line reversed", d.file,
       Replaced(d.file, flowAB, QString(flowAB).replace(QStringLiteral("sourceRef=\"%1\" targetRef=\"%2\"").arg(a.id, b.id),
                                                         QStringLiteral("sourceRef=\"%1\" targetRef=\"%2\"").arg(b.id, a.id))),
       QStringLiteral("conector de \"%1\" a \"%2\": gravado de \"%2\" a \"%1\"").arg(b.name, a.name)},
      {"a line joined to another element", d.file,
       Replaced(d.file, flowAB, QString(flowAB).replace(QStringLiteral("targetRef=\"%1\"").arg(b.id),
                                                         QStringLiteral("targetRef=\"%1\"").arg(c.id))),
       QStringLiteral("conector de \"%1\" a \"%2\": suas pontas não são as do arquivo").arg(a.name, c.name)},
      {"a line dropped by the reader", Replaced(d.file, flowAB, QString()), d.file,
       QStringLiteral("conector de \"%1\" a \"%2\": não está no modelo").arg(a.name, b.name)},
      {"a lane given another name", d.file,
       Replaced(d.file, QStringLiteral("name=\"%1\"").arg(second.name), QStringLiteral("name=\"Equipe Vendas\"")),
       QStringLiteral("raia \"Equipe Vendas\": gravado com o nome \"%1\"").arg(second.name)},
      {"an annotation's text changed", d.file,
       Replaced(d.file, QStringLiteral("Revisar com o cliente"), QStringLiteral("Revisar com o fornecedor")),
       QStringLiteral("anotação \"Revisar com o fornecedor A\": gravada com o texto \"Revisar com o cliente A\"")},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Import(k.imported, k.checked);
    const QString all = told.join(u'\n');
    EXPECT_EQ(afterStatus, kFilePartial) << all.toStdString();
    EXPECT_TRUE(all.contains(k.expected)) << k.expected.toStdString() << "\n" << all.toStdString();
  }
}

// A lane a rule stretches over its neighbour is named, and so are the
// neighbour's elements it now covers: a band round another is no pool of
// it unless the file says so.
TEST_P(MdiImportAccountFile, ALaneGrownOverItsNeighbourIsNamedWithTheElementsItCovers)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raia crescida")));
  const Drawing d = TwoLanes();
  const gen::Lane &first = d.First(), &second = d.Second();
  Import(d.file);
  ASSERT_EQ(afterStatus, kFileSuccess) << told.join(u'\n').toStdString();
  // The arrangement gone wrong: the first lane down over the second, and
  // stored so. The account the import left is taken again on what was
  // stored.
  comTObj *grown = ObjectNamed(first.name), *under = ObjectNamed(second.name);
  ASSERT_TRUE(grown && under);
  const QPoint top = W().ObjectModelPosition(*grown), other = W().ObjectModelPosition(*under);
  grown->cMetaHeight = other.y() + under->cMetaHeight - top.y();
  grown->cPositionChanged = true;
  W().Modified = true;
  ASSERT_TRUE(W().SaveLayout());
  kImportAccount &account = M().ImportBpmnForm().Builder.Account;
  account.Check(W());
  const QString all = account.Findings.join(u'\n');
  QStringList pair{first.name, second.name};
  pair.sort();
  EXPECT_TRUE(all.contains(QStringLiteral("raia \"%1\" sobre a raia \"%2\"").arg(pair[0], pair[1])))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("\"%1\" na raia").arg(second.nodes[0].name))) << all.toStdString();
}

// A participant a file draws only in a second diagram is named with that
// reason where the model does not hold it.
TEST_P(MdiImportAccountFile, AParticipantDrawnOnlyInASecondDiagramIsNamedIfTheModelLacksIt)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Segundo diagrama")));
  gen::Participant other;
  other.id = QStringLiteral("fornecedor");
  other.name = QStringLiteral("Fornecedor");
  other.process = QStringLiteral("processo_fornecedor");
  other.place = QRect(0, 0, 600, 200);
  other.nodes.push_back({QStringLiteral("f1"), QStringLiteral("Entregar"), gen::Kind::Task, QRect(200, 70, 100, 60)});
  Drawing d = TwoLanes();
  QByteArray file = gen::File({d.parts[0]});
  const QByteArray second = gen::File({other});
  // The second participant's process and a diagram of its own.
  const auto between = [](const QByteArray &text, const QByteArray &from, const QByteArray &to) {
    const qsizetype a = text.indexOf(from), b = text.indexOf(to, a);
    return text.mid(a, b - a);
  };
  const QByteArray collaboration = between(second, "<bpmn2:participant", "</bpmn2:collaboration>") +
                                   QByteArray("</bpmn2:collaboration>") +
                                   between(second, "<bpmn2:process", "<bpmndi:BPMNDiagram");
  file.replace(QByteArray("</bpmn2:collaboration>"), collaboration);
  const QByteArray diagram =
      QByteArray("<bpmndi:BPMNDiagram id=\"D2\"><bpmndi:BPMNPlane id=\"PL2\" bpmnElement=\"collab\">") +
      between(second, "<bpmndi:BPMNShape", "</bpmndi:BPMNPlane>") +
      QByteArray("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>");
  file.replace(QByteArray("</bpmn2:definitions>"), diagram);
  Import(file);
  const QString all = told.join(u'\n');
  EXPECT_EQ(afterStatus, kFilePartial) << all.toStdString();
  EXPECT_FALSE(ObjectNamed(other.name));
  EXPECT_TRUE(all.contains(QStringLiteral("pool \"Fornecedor\"")) && all.contains(QStringLiteral("sem lugar no primeiro diagrama")))
      << all.toStdString();
}

}  // namespace accountfile

namespace accountfile {

namespace xp = xpdlpools;

// One pool of two lanes, written with full places.
QByteArray XpdlTwoLanes()
{
  xp::Pool p{QStringLiteral("compras"), QStringLiteral("Compras"), false, {}, true};
  xp::Lane one{QStringLiteral("l1"), QStringLiteral("Solicitante"), 200, {}};
  xp::Lane two{QStringLiteral("l2"), QStringLiteral("Aprovador"), 200, {}};
  one.nodes.push_back({QStringLiteral("t1"), QStringLiteral("Pedir material"), xp::Kind::Task, 100, 60, QSize(100, 60)});
  one.nodes.push_back({QStringLiteral("t2"), QStringLiteral("Enviar pedido"), xp::Kind::Task, 300, 60, QSize(100, 60)});
  two.nodes.push_back({QStringLiteral("t3"), QStringLiteral("Aprovar pedido"), xp::Kind::Task, 300, 60, QSize(100, 60)});
  p.lanes = {one, two};
  return xp::File({p}, xp::Form::Placed);
}

TEST_P(MdiImportAccountFile, XpdlChangesAreNamedByWhatTheFileHolds)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Pares XPDL")));
  const QByteArray file = XpdlTwoLanes();
  Import(file, {}, true);
  EXPECT_EQ(afterStatus, kFileSuccess) << told.join(u'\n').toStdString();
  struct Case {
    const char *what;
    QByteArray checked;
    QString expected;
  };
  const std::vector<Case> cases{
      {"a transition reversed",
       Replaced(file, QStringLiteral("From=\"t2\" To=\"t3\""), QStringLiteral("From=\"t3\" To=\"t2\"")),
       QStringLiteral("conector de \"Aprovar pedido\" a \"Enviar pedido\": gravado de \"Enviar pedido\" a \"Aprovar "
                      "pedido\"")},
      {"an activity renamed", Replaced(file, QStringLiteral("Name=\"Pedir material\""), QStringLiteral("Name=\"Pedir peças\"")),
       QStringLiteral("elemento \"Pedir peças\": gravado com o nome \"Pedir material\"")},
      {"a lane renamed", Replaced(file, QStringLiteral("Name=\"Aprovador\""), QStringLiteral("Name=\"Diretoria\"")),
       QStringLiteral("raia \"Diretoria\": gravado com o nome \"Aprovador\"")},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Import(file, k.checked, true);
    const QString all = told.join(u'\n');
    EXPECT_EQ(afterStatus, kFilePartial) << all.toStdString();
    EXPECT_TRUE(all.contains(k.expected)) << k.expected.toStdString() << "\n" << all.toStdString();
  }
}

}  // namespace accountfile
