#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include "formzorvimporterexcel.h"
#include "projectworkbookfixture.h"
#include "zodov_functions_settings.h"

using namespace projectbook;
using repotest::Backend;

namespace {

class ProjectWorkbookDialog : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookform"); }
  QString Good()
  {
    return Book("Projeto Vendas.xlsx",
                {ProjectSheet("Projeto Vendas", {{"Comercial"}, {"", "Vendas", "040"}, {"Compras"}}),
                 ModelsSheet({ModelRow("Vendas"), Obj(1, "Receber pedido", "020"), Obj(1, "Faturar", "020"),
                              Obj(1, "Raia", "146")})});
  }
};

TEST_P(ProjectWorkbookDialog, StatesFromActivationThroughReadAndImport)
{
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Favor definir arquivo MS-Excel para importação"));
  EXPECT_TRUE(form.ReadEnabled());
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_EQ(form.lblFilename->text(), QString::fromUtf8("Arquivo não definido"));
  const QString before = IniReadLastPath("Project.Excel.Import", "MS Excel/");

  // Cancelling the open dialog right away reads nothing.
  {
    zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
    form.actReadFileExecute();
  }
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Favor definir arquivo MS-Excel para importação"));
  EXPECT_FALSE(form.ImportEnabled());

  // A failed read.
  const QString bad = Book("Sem grupos.xlsx", {ProjectSheet("P", {}), ModelsSheet({})});
  form.ReadFile(bad);
  EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Reprovada");
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Importação não habilitada"));
  EXPECT_FALSE(form.ImportEnabled());
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_EQ(Count("dbDatabase"), 0);
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_read_failed"));

  // A passed read, chosen in the open dialog.
  const QString good = Good();
  {
    zorvtest::ScopedModalRunner choose([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(good);
      return int(QDialog::Accepted);
    });
    form.actReadFileExecute();
  }
  EXPECT_EQ(form.pnlWorksheet1_Result->text(), "Aprovada");
  EXPECT_EQ(form.pnlWorksheet2_Result->text(), "Aprovada");
  EXPECT_EQ(form.txtQuantGroup->text(), "2");
  EXPECT_EQ(form.txtQuantModel->text(), "1");
  EXPECT_EQ(form.txtQuantObj->text(), "3");
  EXPECT_EQ(form.lblFilename->text(), "Projeto Vendas.xlsx");
  EXPECT_EQ(form.StatusText(), QString::fromUtf8("   Arquivo MS-Excel aprovado - Importação habilitada"));
  EXPECT_TRUE(form.ImportEnabled());
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_read_passed"));
  EXPECT_EQ(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);

  // Cancelling now reads the same workbook again.
  {
    zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
    form.actReadFileExecute();
  }
  EXPECT_TRUE(form.ImportEnabled());

  // F2 starts the import.
  zorvtest::MessageLog().clear();
  form.ckbNormalizeNames->setChecked(true);
  zorvtest::SendKey(form, Qt::Key_F2);
  ASSERT_EQ(Count("dbDatabase"), 1);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, QString::fromUtf8("Importação de projeto completada com sucesso"));
  EXPECT_EQ(form.StatusText(), "");
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_TRUE(form.ReadEnabled());
  EXPECT_EQ(form.pnlProjectName->text(), "  Nome: Projeto Vendas");
  EXPECT_EQ(form.txtQuantOKGroup->text(), "2");
  EXPECT_EQ(form.txtQuantOKModel->text(), "1");
  EXPECT_EQ(form.txtQuantOKObj->text(), "3");
  EXPECT_EQ(form.txtQuantOKObjOcc->text(), "3");
  EXPECT_EQ(form.txtQuantOKCxn->text(), "0");
  EXPECT_TRUE(zorvtest::SaveScreenshot(form, "projectexcel_imported"));
  EXPECT_NE(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);
  EXPECT_TRUE(IniReadLastPath("Project.Excel.Import", "MS Excel/").startsWith(QFileInfo(good).absolutePath()));
  // Running it twice on one read is not possible.
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_EQ(Count("dbDatabase"), 1);
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Projeto Vendas"});
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();

  zorvtest::SendKey(form, Qt::Key_F1);
  EXPECT_EQ(host->helpTopic, 131);
  zorvtest::SendKey(form, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(form));
}

TEST_P(ProjectWorkbookDialog, AFailedImportSaysWhyAndKeepsTheFolder)
{
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QString before = IniReadLastPath("Project.Excel.Import", "MS Excel/");
  form.ReadFile(Good());
  ASSERT_TRUE(form.ImportEnabled());
  Trigger("dbObjectOcc");
  zorvtest::MessageLog().clear();
  zorvtest::SendKey(form, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].kind, MsgKind::Error);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.startsWith(
      QString::fromUtf8("Erro ao tentar importar projeto para o ZORV\r\nNada foi gravado.\r\n")));
  EXPECT_EQ(AllRows(), 0);
  EXPECT_TRUE(host->projectNodes.isEmpty());
  EXPECT_FALSE(form.ImportEnabled());
  EXPECT_EQ(IniReadLastPath("Project.Excel.Import", "MS Excel/"), before);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProjectWorkbookDialog, testing::Values(Backend::Sqlite), repotest::BackendName);

// Workbooks whose rows could be left out, imported through the dialog's
// commands on both repositories.
class ProjectWorkbookDialogRows : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookrows"); }

  // Reads the workbook and imports it with F2; the boxes of the import.
  QList<MsgRequest> ReadAndImport(TfrmZorvImporterExcel &form, const QString &path)
  {
    form.ReadFile(path);
    EXPECT_TRUE(form.ImportEnabled()) << form.StatusText().toStdString();
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    EXPECT_FALSE(form.ImportEnabled());
    return zorvtest::MessageLog();
  }
};

TEST_P(ProjectWorkbookDialogRows, GroupsBelowAGroupOfManyModelsAreAllImported)
{
  // Four groups of forty models each, one object per model: a group's model
  // rows are no empty rows, however many they are.
  constexpr int kGroups = 4, kModels = 40;
  QList<QStringList> project, models;
  for (int g = 1; g <= kGroups; ++g) {
    project << QStringList{QStringLiteral("Grupo %1").arg(g)};
    for (int m = 1; m <= kModels; ++m) {
      const QString name = QStringLiteral("Modelo %1-%2").arg(g).arg(m);
      project << QStringList{QString(), name, QStringLiteral("040")};
      models << ModelRow(name) << Obj(1, QStringLiteral("Tarefa%1-%2").arg(g).arg(m), "020");
    }
  }
  TfrmZorvImporterExcel form(*host, *host, *host);
  zorvtest::ShowForTest(form);
  const QList<MsgRequest> boxes =
      ReadAndImport(form, Book("Quatro grupos.xlsx", {ProjectSheet("Projeto Grande", project), ModelsSheet(models)}));
  EXPECT_EQ(form.txtQuantGroup->text(), "4");
  EXPECT_EQ(form.txtQuantModel->text(), "160");
  EXPECT_EQ(form.txtQuantObj->text(), "160");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].kind, MsgKind::Info);
  EXPECT_EQ(boxes[0].text, QString::fromUtf8("Importação de projeto completada com sucesso"));
  EXPECT_EQ(form.txtQuantOKGroup->text(), "4");
  EXPECT_EQ(form.txtQuantOKModel->text(), "160");
  EXPECT_EQ(form.txtQuantOKObj->text(), "160");
  EXPECT_EQ(form.txtQuantOKObjOcc->text(), "160");
  EXPECT_EQ(Rows("SELECT Name FROM dbGroup WHERE Name <> 'ZORV_Objects_Repository' ORDER BY Name"),
            (QStringList{"Grupo 1", "Grupo 2", "Grupo 3", "Grupo 4"}));
  // Each group holds its own forty models, each model its object.
  EXPECT_EQ(Rows("SELECT GRP.Name, COUNT(*) FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                 " GROUP BY GRP.Name ORDER BY GRP.Name"),
            (QStringList{"Grupo 1|40", "Grupo 2|40", "Grupo 3|40", "Grupo 4|40"}));
  EXPECT_EQ(Rows("SELECT COUNT(DISTINCT ModelID) FROM dbObjectOcc"), QStringList{"160"});
  EXPECT_EQ(Rows("SELECT MOL.Name FROM dbObjectOcc OCC JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                 " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID WHERE OBJ.Name = 'Tarefa4-40'"),
            QStringList{"Modelo 4-40"});
}

TEST_P(ProjectWorkbookDialogRows, WhatIsLeftOutIsNamedAndTheImportIsNoPlainSuccess)
{
  // A model above the first group row has no group; objects before any
  // model block, or under a model without group, have no model.
  struct Case {
    const char *what;
    QList<QStringList> project, models;
    QStringList boxes;  // the importer's boxes, then the dialog's last one
  };
  const QList<Case> cases{
      {"model without group",
       {{"", "Sem grupo", "040"}, {"Grupo"}, {"", "Com grupo", "040"}},
       {ModelRow("Com grupo"), Obj(1, "Posto", "020")},
       {"DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Sem grupo.",
        "Importação de projeto completada parcialmente\r\n1 modelo sem grupo não foi importado."}},
      {"objects without model",
       {{"Grupo"}, {"", "Com grupo", "040"}},
       {Obj(1, "Perdido um", "020"), ModelRow("Inexistente"), Obj(1, "Perdido dois", "020"), ModelRow("Com grupo"),
        Obj(1, "Posto", "020")},
       {"DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido um.\r\n"
        "Mais 1 objetos sem repositório.",
        "Importação de projeto completada parcialmente\r\n2 objetos sem modelo não foram importados."}},
      {"both",
       {{"", "Sem grupo", "040"}, {"", "Outro sem grupo", "040"}, {"Grupo"}, {"", "Com grupo", "040"}},
       {ModelRow("Sem grupo"), Obj(1, "Perdido", "020"), ModelRow("Com grupo"), Obj(1, "Posto", "020")},
       {"DADO DE MODELO NÃO IMPORTADO\r\nFaltando dados do grupo para o modelo Sem grupo.\r\n"
        "Mais 1 modelo sem grupo.",
        "DADO DE OBJETO NÃO IMPORTADO\r\nSistema não encontrou o repositório para o objeto Perdido.",
        "Importação de projeto completada parcialmente\r\n2 modelos sem grupo não foram importados.\r\n"
        "1 objeto sem modelo não foi importado."}}};
  int book = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ++book;
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const Sheet project = ProjectSheet(QStringLiteral("Projeto %1").arg(book), c.project);
    const QList<MsgRequest> boxes =
        ReadAndImport(form, Book(QStringLiteral("b%1.xlsx").arg(book), {project, ModelsSheet(c.models)}));
    QStringList texts;
    for (const MsgRequest &r : boxes)
      texts << r.text;
    EXPECT_EQ(texts.size(), c.boxes.size()) << texts.join("\n").toStdString();
    for (int i = 0; i < c.boxes.size() && i < texts.size(); ++i)
      EXPECT_EQ(texts[i], c.boxes[i]) << texts[i].toStdString();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back().kind, MsgKind::Warning);
    // What could be placed is in the repository all the same.
    EXPECT_EQ(form.txtQuantOKModel->text(), "1");
    EXPECT_EQ(form.txtQuantOKObj->text(), "1");
    EXPECT_EQ(Rows("SELECT Name FROM dbDatabase WHERE DatabaseID = ?", {form.Importer().ProjectId()}),
              QStringList{QStringLiteral("Projeto %1").arg(book)});
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookDialogRows, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
