// The files the import tests ship or build, each imported through its
// command and dialog on SQLite and MariaDB, then exported with "Exportar"
// XPDL and that file imported again: every outcome (the end box, the rows
// and relationships after the dialog and after the lane arrangement) held
// against its approved record, so that a change which alters how any of
// them reads fails until its record is updated.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <vector>

#include "../interchange/bpmncalledprocess.h"
#include "../interchange/bpmnlanesfile.h"
#include "../interchange/bpmnundrawnfile.h"
#include "../interchange/interchangetestutil.h"
#include "../interchange/xpdlpoolsfile.h"
#include "approvedrecords.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdiimportdialog.h"
#include "mdiimportoutcome.h"
#include "testsupport.h"

using namespace shelltest;

namespace {
namespace importrecords {

class MdiImportRecords : public MdiImportDialogTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_records"));
    if (IsSkipped() || HasFatalFailure())
      return;
    OpenProject(QStringLiteral("Registros"));
  }

  // Imports the file into a new model through the command; its outcome.
  QStringList Imported(QAction *action, const QString &path)
  {
    OpenNewBpmnModel(QStringLiteral("Registro %1").arg(++models));
    if (HasFatalFailure())
      return {QStringLiteral("no model opened")};
    zorvtest::MessageLog().clear();
    QStringList dialog;
    RunImport(
        action, path, [](TfrmImportModel &form) { form.ckbRuleSizes->setChecked(true); },
        [&](TfrmImportModel &) { dialog = StoredModelOutcome(M().qryAux2, model); });
    return MdiImportOutcome(afterStatus, dialog, StoredModelOutcome(M().qryAux2, model), 0, elementLanes);
  }

  // The open model written by the main window's "Exportar" XPDL.
  QString Exported()
  {
    const QString path = interchangetest::WriteFixture(QByteArray(), QStringLiteral("exportado.xpdl"));
    QFile::remove(path);
    zorvtest::MessageLog().clear();
    ExportXpdl(path);
    return path;
  }

  // The file's outcome, and that of its export imported again.
  void Record(const QString &name, QAction *action, const QString &path)
  {
    SCOPED_TRACE(name.toStdString());
    record.Add(name, Imported(action, path));
    if (W().IsModelEmpty())
      return;
    const QString again = Exported();
    if (!QFile::exists(again)) {
      record.Add(name + QStringLiteral(", exportado e importado de novo"),
                 QStringList{QStringLiteral("not exported")} +
                     zorvtest::OutcomeEndBox(QString(), false, zorvtest::MessageLog()));
      return;
    }
    record.Add(name + QStringLiteral(", exportado e importado de novo"), Imported(M().actImportXPDL, again));
  }
  void Record(const QString &name, QAction *action, const QByteArray &bytes, const QString &fileName)
  {
    Record(name, action, interchangetest::WriteFixture(bytes, fileName));
  }

  int models = 0;
  zorvtest::ApprovedRecord record{QStringLiteral("shell/records/import-fixtures.txt")};
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportRecords, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// The XPDL files the tests ship: the writer's own files, with and without
// the size conversion, and files of other tools with lanes and annotations.
TEST_P(MdiImportRecords, TheShippedXpdlFilesReadAsApproved)
{
  ASSERT_FALSE(HasFailure());
  const QDir golden(zorvtest::TestsPath(QStringLiteral("interchange/golden")));
  const QStringList files = golden.entryList({QStringLiteral("*.xpdl")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString &file : files)
    Record(file, M().actImportXPDL, golden.absoluteFilePath(file));
  record.Check();
}

// The BPMN files the import tests build: a process calling another drawn
// in a second diagram, nowhere, or no diagram at all; a pool of ten lanes;
// undrawn tasks beside two drawn in far corners, or under a participant
// drawn over the whole area.
TEST_P(MdiImportRecords, TheBuiltBpmnFilesReadAsApproved)
{
  ASSERT_FALSE(HasFailure());
  using bpmncalled::Called;
  const std::pair<const char *, Called> called[] = {{"processo chamado ausente", Called::Absent},
                                                    {"processo chamado num segundo diagrama", Called::SecondDiagram},
                                                    {"processo chamado sem desenho", Called::Nowhere},
                                                    {"arquivo sem diagrama", Called::NoDiagramAtAll}};
  for (const auto &[name, c] : called)
    Record(QString::fromUtf8(name), M().actImportBPMN, bpmncalled::File(c), QStringLiteral("chamado.bpmn"));
  Record(QStringLiteral("dez raias, 200 elementos"), M().actImportBPMN, bpmnlanes::MakeBpmn(200),
         QStringLiteral("dez-raias.bpmn"));
  Record(QStringLiteral("40 tarefas sem desenho, dois cantos"), M().actImportBPMN,
         bpmnundrawn::MakeBpmn(40, bpmnundrawn::Drawing::Corners), QStringLiteral("cantos.bpmn"));
  Record(QStringLiteral("40 tarefas sem desenho sob um participante sobre toda a área"), M().actImportBPMN,
         bpmnundrawn::MakeBpmn(40, bpmnundrawn::Drawing::Covered), QStringLiteral("coberto.bpmn"));
  record.Check();
}

// XPDL files of pools and lanes as several tools write them (sizes only,
// colours only, no graphics, full places), as the import tests build them.
TEST_P(MdiImportRecords, TheBuiltXpdlPoolFilesReadAsApproved)
{
  ASSERT_FALSE(HasFailure());
  using xpdlpools::Form;
  using xpdlpools::Kind;
  const kClassMethodology &m = M().Methodology;
  const auto node = [&](const char *id, const char *name, Kind kind, int x, int y) {
    const int type = kind == Kind::Task         ? 190
                     : kind == Kind::Gateway    ? 150
                     : kind == Kind::Event      ? 160
                     : kind == Kind::DataObject ? 140
                     : kind == Kind::DataStore  ? 144
                                                : 0;
    const QSize size = type ? m.GetObjectTypeSize(std::uint8_t(type)) / 2 : QSize(170, 90);
    return xpdlpools::Node{QString::fromLatin1(id), QString::fromUtf8(name), kind, x, y, size};
  };
  const auto lane = [](const char *id, const char *name, int size, std::vector<xpdlpools::Node> nodes) {
    return xpdlpools::Lane{QString::fromLatin1(id), QString::fromUtf8(name), size, std::move(nodes)};
  };
  const auto pool = [](const char *id, const char *name, bool vertical, std::vector<xpdlpools::Lane> lanes,
                       bool placed = false) {
    return xpdlpools::Pool{QString::fromLatin1(id), QString::fromUtf8(name), vertical, std::move(lanes), placed};
  };
  const struct {
    const char *name;
    std::vector<xpdlpools::Pool> pools;
  } cases[] = {
      {"uma raia",
       {pool("p1", "Compras", false,
             {lane("l1", "Pedidos", 314,
                   {node("a1", "Pedido", Kind::Event, 40, 130), node("a2", "Cotar", Kind::Task, 140, 110),
                    node("a3", "Aprovado?", Kind::Gateway, 300, 118), node("a4", "Cotação", Kind::DataObject, 420, 200),
                    node("a5", "Comprar", Kind::Task, 520, 110), node("a6", "Compra", Kind::Group, 120, 90)})})}},
      {"três pools",
       {pool("p1", "Cliente", false,
             {lane("l1", "Pedir", 180,
                   {node("c1", "Escolher", Kind::Task, 120, 50), node("c2", "Começo", Kind::Event, 40, 62)})}),
        pool("p2", "Loja", false,
             {lane("l2", "Atender", 180,
                   {node("d1", "Separar", Kind::Task, 120, 50), node("d2", "Tem?", Kind::Gateway, 280, 58),
                    node("d3", "Estoque", Kind::DataStore, 380, 60)})}),
        pool("p3", "Banco", false,
             {lane("l3", "Cobrar", 180,
                   {node("b1", "Debitar", Kind::Task, 120, 50), node("b2", "Aviso", Kind::Event, 40, 62)})})}},
      {"pool vertical",
       {pool("p1", "Fábrica", true,
             {lane("l1", "Corte", 260,
                   {node("v1", "Cortar", Kind::Task, 60, 120), node("v2", "Peça", Kind::Event, 100, 40)}),
              lane("l2", "Costura", 260,
                   {node("v3", "Costurar", Kind::Task, 60, 120), node("v4", "Pronta?", Kind::Gateway, 110, 40)}),
              lane("l3", "Acabamento", 260,
                   {node("v5", "Passar", Kind::Task, 60, 120), node("v6", "Fim", Kind::Event, 100, 40)})})}},
      {"um pool com lugar entre dois sem",
       {pool("p1", "Cliente", false,
             {lane("l1", "Pedir", 180,
                   {node("c1", "Escolher", Kind::Task, 120, 50), node("c2", "Começo", Kind::Event, 40, 62)})}),
        pool("p2", "Loja", false,
             {lane("l2", "Atender", 180,
                   {node("d1", "Separar", Kind::Task, 120, 50), node("d2", "Tem?", Kind::Gateway, 280, 58)}),
              lane("l3", "Embalar", 160, {node("d3", "Embrulhar", Kind::Task, 120, 40)})},
             true),
        pool("p3", "Banco", false,
             {lane("l4", "Cobrar", 180,
                   {node("b1", "Debitar", Kind::Task, 120, 50), node("b2", "Aviso", Kind::Event, 40, 62)})})}},
      {"uma raia vazia de tamanho negativo",
       {pool("p1", "Loja", false,
             {lane("l1", "Vendas", 200, {node("t1", "Vender", Kind::Task, 40, 60)}),
              lane("l2", "Estoque", -1000, {})})}},
  };
  for (const auto &c : cases)
    for (const Form form : {Form::Placed, Form::Sizes, Form::ColoursOnly, Form::NoGraphics})
      Record(QString::fromUtf8(c.name) + QStringLiteral(", ") + QString::fromUtf8(xpdlpools::FormName(form)),
             M().actImportXPDL, xpdlpools::File(c.pools, form), QStringLiteral("raias.xpdl"));
  record.Check();
}

}  // namespace importrecords
}  // namespace
