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

}  // namespace
