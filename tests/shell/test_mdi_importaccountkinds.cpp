// The account lists every kind a file holds, whatever the import reads:
// what the model lacks is named with the true reason (a kind the import
// does not read, a line at one, a lane the file draws nowhere). Names are
// held to the file's text as the import cleans it, numbered only where the
// project held the name, and a file the account cannot read, or a save
// that failed, never ends in success. Each case is a pair of files through
// the import commands, on SQLite and MariaDB.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>

#include <functional>
#include <string>
#include <vector>

#include "../interchange/interchangetestutil.h"
#include "comtobj.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kimportinventory.h"
#include "mdiimportdialog.h"
#include "testsupport.h"
#include "zodov_functions_text.h"

using namespace shelltest;

namespace accountkinds {

const QString kSuccess = QStringLiteral("   Modelo importado com sucesso");
const QString kPartial = QStringLiteral("   Modelo importado parcialmente");

// One participant with one lane: a start, a task and an end in a flow, and
// a data object the task writes. process and shapes are added to it.
QByteArray File(const QString &process = {}, const QString &shapes = {}, const QString &taskName = QStringLiteral("Pedir material"))
{
  return (QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions "
              "xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
              "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
              "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
              "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"defs\">"
              "<bpmn2:collaboration id=\"collab\"><bpmn2:participant id=\"p1\" name=\"Compras\" processRef=\"proc\"/>"
              "</bpmn2:collaboration><bpmn2:process id=\"proc\"><bpmn2:laneSet id=\"ls\">"
              "<bpmn2:lane id=\"l1\" name=\"Comprador\"><bpmn2:flowNodeRef>s1</bpmn2:flowNodeRef>"
              "<bpmn2:flowNodeRef>t1</bpmn2:flowNodeRef><bpmn2:flowNodeRef>e1</bpmn2:flowNodeRef></bpmn2:lane>"
              "</bpmn2:laneSet>"
              "<bpmn2:startEvent id=\"s1\" name=\"Início\"/><bpmn2:task id=\"t1\" name=\"%3\"/>"
              "<bpmn2:endEvent id=\"e1\" name=\"Fim\"/>"
              "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"t1\"/>"
              "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"t1\" targetRef=\"e1\"/>"
              "<bpmn2:dataObject id=\"do1_object\"/>"
              "<bpmn2:dataObjectReference id=\"do1\" name=\"Pedido\" dataObjectRef=\"do1_object\"/>%1"
              "</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"collab\">"
              "<bpmndi:BPMNShape id=\"p1_di\" bpmnElement=\"p1\" isHorizontal=\"true\"><dc:Bounds x=\"0\" y=\"0\" "
              "width=\"900\" height=\"250\"/></bpmndi:BPMNShape>"
              "<bpmndi:BPMNShape id=\"l1_di\" bpmnElement=\"l1\" isHorizontal=\"true\"><dc:Bounds x=\"30\" y=\"0\" "
              "width=\"870\" height=\"250\"/></bpmndi:BPMNShape>"
              "<bpmndi:BPMNShape id=\"s1_di\" bpmnElement=\"s1\"><dc:Bounds x=\"80\" y=\"82\" width=\"36\" "
              "height=\"36\"/></bpmndi:BPMNShape>"
              "<bpmndi:BPMNShape id=\"t1_di\" bpmnElement=\"t1\"><dc:Bounds x=\"200\" y=\"70\" width=\"100\" "
              "height=\"60\"/></bpmndi:BPMNShape>"
              "<bpmndi:BPMNShape id=\"e1_di\" bpmnElement=\"e1\"><dc:Bounds x=\"420\" y=\"82\" width=\"36\" "
              "height=\"36\"/></bpmndi:BPMNShape>"
              "<bpmndi:BPMNShape id=\"do1_di\" bpmnElement=\"do1\"><dc:Bounds x=\"220\" y=\"170\" width=\"36\" "
              "height=\"50\"/></bpmndi:BPMNShape>%2"
              "</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>")
              .arg(process, shapes, taskName))
      .toUtf8();
}

// The same file written with the prefix "bpmn:".
QByteArray Prefixed(QByteArray file)
{
  return file.replace(QByteArray("xmlns:bpmn2="), QByteArray("xmlns:bpmn=")).replace(QByteArray("bpmn2:"), QByteArray("bpmn:"));
}

QString Shape(const QString &id, int x, int y, int w, int h)
{
  return QStringLiteral("<bpmndi:BPMNShape id=\"%1_di\" bpmnElement=\"%1\"><dc:Bounds x=\"%2\" y=\"%3\" width=\"%4\" "
                        "height=\"%5\"/></bpmndi:BPMNShape>")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h);
}

class MdiImportAccountKinds : public MdiImportDialogTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_importaccountkinds")); }

  // Imports imported through the BPMN command; the account then reads
  // checked in its place, when given. The end box's lines go to told, the
  // account's points to points.
  void Import(const QByteArray &imported, const QByteArray &checked = {}, const std::function<void()> &afterRun = {})
  {
    zorvtest::MessageLog().clear();
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Arquivo %1").arg(++models)));
    RunImport(M().actImportBPMN, interchangetest::WriteFixture(imported, QStringLiteral("arquivo.bpmn")),
              [this](TfrmImportModel &d) {
                // Off, a name the project holds comes numbered.
                if (d.ckbRuleOccurrence)
                  d.ckbRuleOccurrence->setChecked(reuse);
              },
              [&](TfrmImportModel &d) {
                if (!checked.isEmpty())
                  d.Builder.Account.ReadInventory = [checked] {
                    kImportInventory inventory;
                    inventory.ReadBpmnBytes(checked);
                    return inventory;
                  };
                if (afterRun)
                  afterRun();
              });
    told.clear();
    for (const MsgRequest &r : zorvtest::MessageLog())
      told << r.text.split(QStringLiteral("\r\n"));
    points = M().ImportBpmnForm().Builder.Account.Findings;
  }

  // A trigger that refuses every change of the table's rows.
  void RefuseUpdates(const QString &table)
  {
    const QString sql = GetParam() == MdiBackend::MariaDb
                            ? QStringLiteral("CREATE TRIGGER refuse_save BEFORE UPDATE ON %1 FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                            : QStringLiteral("CREATE TRIGGER refuse_save BEFORE UPDATE ON %1 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    M().qryAux1.SetSql(sql.arg(table));
    ASSERT_TRUE(M().qryAux1.ExecSQL()) << M().qryAux1.LastError().toStdString();
  }
  void DropTrigger()
  {
    M().qryAux1.SetSql(QStringLiteral("DROP TRIGGER refuse_save"));
    ASSERT_TRUE(M().qryAux1.ExecSQL()) << M().qryAux1.LastError().toStdString();
  }

  QStringList told, points;
  int models = 0;
  // The import's rule that takes a definition the group holds.
  bool reuse = true;
};

QByteArray WithGroup(QByteArray file)
{
  file.replace(QByteArray("</bpmn2:collaboration>"), QByteArray("<bpmn2:group id=\"g1\"/></bpmn2:collaboration>"));
  file.replace(QByteArray("</bpmndi:BPMNPlane>"), (Shape(QStringLiteral("g1"), 120, 80, 300, 150) +
                                                   QStringLiteral("</bpmndi:BPMNPlane>")).toUtf8());
  return file;
}

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportAccountKinds, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(MdiImportAccountKinds, TheFileItselfImportsWithoutAPoint)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Arquivo inteiro")));
  Import(File());
  EXPECT_EQ(afterStatus, kSuccess) << told.join(u'\n').toStdString();
  EXPECT_EQ(points.join(u'\n').toStdString(), "");
}

// Each kind the import does not read is named with why, and so is each
// line at it that the import's own lines do not name already.
TEST_P(MdiImportAccountKinds, AKindTheImportDoesNotReadIsNamedWithWhy)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Tipos não lidos")));
  struct Case {
    const char *what;
    QByteArray file;
    // The account's points, whole and in order.
    QStringList expected;
    // A line of the end box besides the points (the import's own).
    QString alsoTold;
  };
  const std::vector<Case> cases{
      {"a data association of a start event",
       File(QStringLiteral("<bpmn2:startEvent id=\"s2\" name=\"Pedido chegou\"><bpmn2:dataOutputAssociation id=\"da1\">"
                           "<bpmn2:targetRef>do1</bpmn2:targetRef></bpmn2:dataOutputAssociation></bpmn2:startEvent>"),
            Shape(QStringLiteral("s2"), 80, 170, 36, 36)),
       {QStringLiteral("associação de \"Pedido chegou\" a \"Pedido\": não importada: a importação não lê associações "
                       "de dados de eventos")},
       {}},
      {"a data association of a throw event from a data store",
       File(QStringLiteral("<bpmn2:dataStoreReference id=\"ds1\" name=\"Estoque\"/>"
                           "<bpmn2:intermediateThrowEvent id=\"i1\" name=\"Avisar\"><bpmn2:dataInputAssociation "
                           "id=\"da2\"><bpmn2:sourceRef>ds1</bpmn2:sourceRef></bpmn2:dataInputAssociation>"
                           "</bpmn2:intermediateThrowEvent>"),
            Shape(QStringLiteral("ds1"), 600, 160, 50, 50) + Shape(QStringLiteral("i1"), 600, 82, 36, 36)),
       {QStringLiteral("associação de \"Estoque\" a \"Avisar\": não importada: a importação não lê associações de "
                       "dados de eventos")},
       {}},
      {"a data association of a task in a file the import reads none of",
       File(QStringLiteral("<bpmn2:task id=\"t2\" name=\"Guardar pedido\"><bpmn2:dataInputAssociation id=\"da3\">"
                           "<bpmn2:sourceRef>do1</bpmn2:sourceRef></bpmn2:dataInputAssociation></bpmn2:task>"),
            Shape(QStringLiteral("t2"), 600, 70, 100, 60)),
       {QStringLiteral("associação de \"Pedido\" a \"Guardar pedido\": não importada: a importação lê associações "
                       "de dados só de arquivos com o prefixo \"bpmn:\"")},
       {}},
      {"a data association of a task from a data object no diagram draws",
       File(QStringLiteral("<bpmn2:dataObject id=\"do2\" name=\"Nota fiscal\"/>"
                           "<bpmn2:task id=\"t2\" name=\"Conferir nota\"><bpmn2:dataInputAssociation id=\"da4\">"
                           "<bpmn2:sourceRef>do2</bpmn2:sourceRef></bpmn2:dataInputAssociation></bpmn2:task>"),
            Shape(QStringLiteral("t2"), 600, 70, 100, 60)),
       {QStringLiteral("associação de \"Nota fiscal\" a \"Conferir nota\": não importada: a importação lê "
                       "associações de dados só de arquivos com o prefixo \"bpmn:\"")},
       {}},
      {"a data object a bpmn: file shows without a reference",
       Prefixed(File(QStringLiteral("<bpmn2:dataObject id=\"do2\" name=\"Nota fiscal\"/>"
                                    "<bpmn2:task id=\"t2\" name=\"Conferir nota\"><bpmn2:dataInputAssociation "
                                    "id=\"da4\"><bpmn2:sourceRef>do2</bpmn2:sourceRef></bpmn2:dataInputAssociation>"
                                    "</bpmn2:task>"),
                     Shape(QStringLiteral("t2"), 600, 70, 100, 60))),
       {QStringLiteral("objeto de dados \"Nota fiscal\": não importado: a importação lê deste arquivo só as "
                       "referências a objetos de dados")},
       QStringLiteral("conector sem nome (da4): a origem é um objeto de dados sem referência, que não é importado")},
      {"a transaction",
       File(QStringLiteral("<bpmn2:transaction id=\"tr1\" name=\"Pagar\"/>"
                           "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"t1\" targetRef=\"tr1\"/>"),
            Shape(QStringLiteral("tr1"), 600, 60, 120, 80)),
       {QStringLiteral("transação \"Pagar\": não importada: a importação não lê transações")},
       QStringLiteral("o destino é uma transação, que não é importada")},
      {"an ad-hoc sub-process",
       File(QStringLiteral("<bpmn2:adHocSubProcess id=\"ah1\" name=\"Negociar\"/>"
                           "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"ah1\" targetRef=\"e1\"/>"),
            Shape(QStringLiteral("ah1"), 600, 60, 120, 80)),
       {QStringLiteral("subprocesso ad hoc \"Negociar\": não importado: a importação não lê subprocessos ad hoc")},
       QStringLiteral("a origem é um subprocesso ad hoc, que não é importado")},
      {"a boundary event",
       File(QStringLiteral("<bpmn2:boundaryEvent id=\"b1\" name=\"Prazo\" attachedToRef=\"t1\">"
                           "<bpmn2:timerEventDefinition/></bpmn2:boundaryEvent>"
                           "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"b1\" targetRef=\"e1\"/>"),
            Shape(QStringLiteral("b1"), 260, 112, 36, 36)),
       {QStringLiteral("evento de borda \"Prazo\": não importado: a importação não lê eventos de borda")},
       QStringLiteral("a origem é um evento de borda, que não é importado")},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Import(k.file);
    const std::string all = told.join(u'\n').toStdString();
    EXPECT_EQ(afterStatus, kPartial) << all;
    EXPECT_EQ(points.join(u'\n').toStdString(), k.expected.join(u'\n').toStdString()) << all;
    for (const QString &p : k.expected)
      EXPECT_TRUE(told.join(u'\n').contains(p)) << p.toStdString() << "\n" << all;
    if (!k.alsoTold.isEmpty())
      EXPECT_TRUE(told.join(u'\n').contains(k.alsoTold)) << k.alsoTold.toStdString() << "\n" << all;
  }
}

// A name is the file's text as the import cleans it: blanks kept where the
// text has them, a number added only where the project held the name.
TEST_P(MdiImportAccountKinds, ANameIsHeldToTheFileTextAsCleaned)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Nomes")));
  struct Case {
    const char *what;
    QByteArray imported, checked;
    QStringList expected;
  };
  const std::vector<Case> cases{
      {"a name numbered where the project did not hold it", File({}, {}, QStringLiteral("Aprovar #02")),
       File({}, {}, QStringLiteral("Aprovar")),
       {QStringLiteral("elemento \"Aprovar\": gravado com o nome \"Aprovar #02\"")}},
      {"a name stored without its blanks", File({}, {}, QStringLiteral("ConferirPedido")),
       File({}, {}, QStringLiteral("Conferir Pedido")),
       {QStringLiteral("elemento \"Conferir Pedido\": gravado com o nome \"ConferirPedido\"")}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Import(k.imported, k.checked);
    const std::string all = told.join(u'\n').toStdString();
    EXPECT_EQ(afterStatus, kPartial) << all;
    EXPECT_EQ(points.join(u'\n').toStdString(), k.expected.join(u'\n').toStdString()) << all;
  }
}

// A name the project held before the import comes numbered, and that is
// the file's name all the same.
TEST_P(MdiImportAccountKinds, ANameTheProjectHeldComesNumberedWithoutAPoint)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Nomes do projeto")));
  reuse = false;
  // Data objects' names are unique in a project; one the file numbers
  // already is numbered again.
  for (const QString &data : {QStringLiteral("Pedido"), QStringLiteral("Nota #01")}) {
    SCOPED_TRACE(data.toStdString());
    const QByteArray file = File().replace(QByteArray("name=\"Pedido\""),
                                           QStringLiteral("name=\"%1\"").arg(data).toUtf8());
    Import(file);
    ASSERT_EQ(afterStatus, kSuccess) << told.join(u'\n').toStdString();
    // The same file into a second model of the project: its names are
    // held, and the data object comes numbered.
    Import(file);
    EXPECT_EQ(afterStatus, kSuccess) << told.join(u'\n').toStdString();
    EXPECT_EQ(points.join(u'\n').toStdString(), "");
    QString stored;
    for (const comTObj *o : W().Objects())
      if (o->cObjOccType == 140)
        stored = StrNormalizeBlanks(o->cName).trimmed();
    EXPECT_TRUE(stored.startsWith(data.section(QStringLiteral(" #"), 0, 0) + QStringLiteral(" #")) && stored != data)
        << stored.toStdString();
  }
}

// A file the account cannot read says so on a line of its own: no success
// on what the import alone recorded.
TEST_P(MdiImportAccountKinds, AFileTheAccountCannotReadIsNoSuccess)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Arquivo ilegível")));
  Import(File(), QByteArray("<bpmn2:definitions><bpmn2:process"));
  const std::string all = told.join(u'\n').toStdString();
  EXPECT_EQ(afterStatus, kPartial) << all;
  ASSERT_FALSE(points.isEmpty()) << all;
  EXPECT_TRUE(points.first().startsWith(
      QStringLiteral("O modelo não foi conferido com o arquivo: não foi possível lê-lo (")))
      << all;
  EXPECT_TRUE(told.contains(points.first())) << all;
}

// A lane the file draws nowhere is the file's: where the model lacks it
// (a reader or rule dropped it), what it holds went into another lane, and
// that is named.
TEST_P(MdiImportAccountKinds, ALaneTheFileDrawsNowhereIsRequiredLikeTheOthers)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Raia sem lugar")));
  const QByteArray imported = File(QStringLiteral("<bpmn2:task id=\"t2\" name=\"Aprovar pedido\"/>"),
                                   Shape(QStringLiteral("t2"), 600, 70, 100, 60));
  QByteArray checked = imported;
  checked.replace(QByteArray("</bpmn2:laneSet>"),
                  QByteArray("<bpmn2:lane id=\"l2\" name=\"Aprovador\"><bpmn2:flowNodeRef>t2</bpmn2:flowNodeRef>"
                             "</bpmn2:lane></bpmn2:laneSet>"));
  Import(imported, checked);
  const std::string all = told.join(u'\n').toStdString();
  EXPECT_FALSE(ObjectNamed(QStringLiteral("Aprovador"))) << all;
  EXPECT_EQ(afterStatus, kPartial) << all;
  EXPECT_EQ(points.join(u'\n').toStdString(), "raia \"Aprovador\": não está no modelo; o arquivo não a desenha")
      << all;
}

// The words of a point: an empty text is "sem texto", a group without a
// label is named by its place, an element the file leaves unnamed by the
// name the model gives it.
TEST_P(MdiImportAccountKinds, APointNamesWhatItNamesAsTheModelAndTheFileShowIt)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Palavras")));
  {
    SCOPED_TRACE("an annotation stored without its text");
    const QString note = QStringLiteral(
        "<bpmn2:textAnnotation id=\"n1\"><bpmn2:text>%1</bpmn2:text></bpmn2:textAnnotation>");
    const QString shape = Shape(QStringLiteral("n1"), 600, 150, 100, 40);
    Import(File(note.arg(QString()), shape), File(note.arg(QStringLiteral("Revisar")), shape));
    EXPECT_EQ(points.join(u'\n').toStdString(), "anotação \"Revisar\": gravada sem texto") << told.join(u'\n').toStdString();
  }
  {
    SCOPED_TRACE("a group without a label lost");
    Import(File(), WithGroup(File()));
    EXPECT_EQ(points.join(u'\n').toStdString(), "grupo em (120, 80): não está no modelo")
        << told.join(u'\n').toStdString();
  }
  {
    SCOPED_TRACE("a line at an element the file leaves unnamed");
    const QByteArray unnamed = File({}, {}, QString());
    QByteArray reversed = unnamed;
    reversed.replace(QByteArray("id=\"f1\" sourceRef=\"s1\" targetRef=\"t1\""),
                     QByteArray("id=\"f1\" sourceRef=\"t1\" targetRef=\"s1\""));
    Import(unnamed, reversed);
    QString task;
    for (const comTObj *o : W().Objects())
      if (o->cObjOccType == 190)
        task = StrNormalizeBlanks(o->cName).trimmed();
    ASSERT_FALSE(task.isEmpty());
    EXPECT_EQ(points.join(u'\n'),
              QStringLiteral("conector de \"%1\" a \"Início\": gravado de \"Início\" a \"%1\" como \"ativa\"").arg(task))
        << told.join(u'\n').toStdString();
  }
}

// A save the repository refuses after the import is said first: what the
// window shows is not what was stored, and that is no success.
TEST_P(MdiImportAccountKinds, AFailedSaveIsSaidFirstAndIsNoSuccess)
{
  ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Gravação recusada")));
  Import(File(), {}, [this] { RefuseUpdates(QStringLiteral("dbObjectOcc")); });
  DropTrigger();
  const std::string all = told.join(u'\n').toStdString();
  EXPECT_EQ(afterStatus, kPartial) << all;
  const QString saved = QStringLiteral("O modelo não pôde ser gravado depois da importação: o repositório recusou a "
                                       "gravação, e o que a janela mostra não foi gravado.");
  ASSERT_FALSE(points.isEmpty()) << all;
  EXPECT_EQ(points.first(), saved) << all;
  // The first line of the box after its heading.
  const qsizetype at = told.indexOf(QStringLiteral("Modelo importado parcialmente."));
  ASSERT_GE(at, 0) << all;
  EXPECT_EQ(told.value(at + 2), saved) << all;
}

}  // namespace accountkinds
