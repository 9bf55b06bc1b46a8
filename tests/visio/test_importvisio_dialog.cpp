// The Visio import dialog as the user meets it: its title and buttons, a
// drawing of the old binary format, and a model a colleague took over
// while the dialog was open, on both databases.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "../model/modeltestsupport.h"
#include "formimportvisio.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "lostclaimsupport.h"
#include "messageseam.h"
#include "testsupport.h"
#include "visioimporthosts.h"
#include "vsdximportsupport.h"
#include "zodov_functions_escape.h"

namespace {

using vsdximport::DialogHost;
using vsdximport::ImportHost;

// Three processes in a row, joined by two connectors.
vsdximport::Drawing ThreeProcesses()
{
  using namespace vsdximport;
  Drawing d;
  d.masters = {M(1, QStringLiteral("Process")), M(2, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 1, 1.5, 9, 1.2, 0.8, QStringLiteral("Receber")) +
             Box(2, 1, 4, 9, 1.2, 0.8, QStringLiteral("Conferir")) +
             Box(3, 1, 6.5, 9, 1.2, 0.8, QStringLiteral("Arquivar")) + Line(4, 2, 2.1, 9, 3.4, 9) +
             Line(5, 2, 4.6, 9, 5.9, 9);
  return d;
}

class VisioImportDialog : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("visiodialog"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    host.methodology.LoadModelObjectRules(repo->query);
    zorvtest::MessageLog().clear();
    aux = std::make_unique<kAdoQuery>(&repo->connection);
    dialogHost = std::make_unique<DialogHost>(*aux);
    importHost = std::make_unique<ImportHost>(host, *opener);
    dlg = std::make_unique<TfrmImportVisio>(dialogHost.get(), importHost.get());
    drawing = vsdximport::Save(QDir(dir.path()), QStringLiteral("processos.vsdx"), ThreeProcesses());
    dlg->ChooseFile = [this](const QString &) { return chosen.isEmpty() ? drawing : chosen; };
  }
  void TearDown() override
  {
    dlg.reset();
    importHost.reset();
    dialogHost.reset();
    aux.reset();
    ModelRepoTest::TearDown();
  }
  TfrmModel *Open()
  {
    model = AddModel(QStringLiteral("Visio"), 233);
    EXPECT_TRUE(opener->OpenModel(model, false));
    return opener->CurrentModelWindow();
  }
  int ModelRows()
  {
    return SqlCountRows(repo->query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}}) +
           SqlCountRows(repo->query, QStringLiteral("dbConnectorOcc"), {QStringLiteral("ModelID = ?"), {model}});
  }

  QTemporaryDir dir;
  QString drawing, chosen, model;
  // The boxes shown since the log was last cleared.
  static QStringList Messages()
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      out << r.text;
    return out;
  }
  std::unique_ptr<kAdoQuery> aux;
  std::unique_ptr<DialogHost> dialogHost;
  std::unique_ptr<ImportHost> importHost;
  std::unique_ptr<TfrmImportVisio> dlg;
};

TEST_P(VisioImportDialog, TitleAndButtonsAreTheActionsCaptionAndTwoOfReadAndImport)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  dlg->show();
  // The title is the ribbon button's caption, its two lines as one.
  EXPECT_EQ(dlg->windowTitle(), StrLetterSpaceTitle(QStringLiteral("Modelo Visio"), true));
  EXPECT_TRUE(dlg->windowTitle().contains(QStringLiteral("M O D E L O"))) << dlg->windowTitle().toStdString();
  EXPECT_TRUE(dlg->windowTitle().endsWith(QStringLiteral("V I S I O"))) << dlg->windowTitle().toStdString();
  // Read and import each have a second button on the same action.
  for (const auto &[name, action] : {std::pair{"btnRead", dlg->actRead}, std::pair{"btnRead2", dlg->actRead},
                                     std::pair{"btnExecute", dlg->actExecute},
                                     std::pair{"btnExecute2", dlg->actExecute}}) {
    const auto *b = dlg->findChild<QToolButton *>(QLatin1String(name));
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->defaultAction(), action) << name;
    EXPECT_TRUE(b->isVisible()) << name;
  }
  EXPECT_EQ(dlg->btnRead2->text().trimmed(), QStringLiteral("Ler diagrama Visio"));
  EXPECT_EQ(dlg->btnExecute2->text().trimmed(), QStringLiteral("Importar para ZORV"));
  // Help and Close keep the captions they were given, with Portuguese hints.
  EXPECT_EQ(dlg->actHelp->text(), QStringLiteral("Help"));
  EXPECT_EQ(dlg->actHelp->toolTip(), QStringLiteral("Ajuda"));
  EXPECT_EQ(dlg->actClose->text(), QStringLiteral("Close"));
  EXPECT_EQ(dlg->actClose->toolTip(), QStringLiteral("Fechar"));
  ASSERT_EQ(dlg->lisObjVisio->count(), 1);
  EXPECT_FALSE(dlg->btnExecute2->isEnabled());
  ASSERT_TRUE(dlg->CreateRule(0, 0, true));
  dlg->actActionsEvaluateExecute();
  EXPECT_TRUE(dlg->btnExecute2->isEnabled());
  zorvtest::SaveScreenshot(*dlg, QStringLiteral("visio_import_dialog_buttons"));
  // The second import button imports.
  dlg->btnExecute2->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(w->Objects().size(), 3u);
  EXPECT_EQ(ModelRows(), int(w->Objects().size() + w->Connectors().size()));
}

TEST_P(VisioImportDialog, ABinaryDrawingIsRefusedWithTheWayToSaveItAsVsdx)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  // A compound file (the .vsd format), by its name and by its bytes alone.
  QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  compound += QByteArray(504, '\0');
  for (const QString &name : {QStringLiteral("antigo.vsd"), QStringLiteral("renomeado.vsdx")}) {
    SCOPED_TRACE(name.toStdString());
    chosen = dir.filePath(name);
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compound);
    f.close();
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(dlg->ReadDiagram(true));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("(.vsd)"))) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("salve-o como .vsdx"))) << Messages()[0].toStdString();
    EXPECT_EQ(dlg->lisObjVisio->count(), 0);
    EXPECT_FALSE(dlg->actExecute->isEnabled());
  }
  // A package that is only named .vsd is read as the drawing it is.
  chosen = dir.filePath(QStringLiteral("pacote.vsd"));
  ASSERT_TRUE(QFile::copy(drawing, chosen));
  zorvtest::MessageLog().clear();
  EXPECT_TRUE(dlg->ReadDiagram(true));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(dlg->lisObjVisio->count(), 1);
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_EQ(ModelRows(), 0);
}

TEST_P(VisioImportDialog, AModelAColleagueTookOverClosesTheDialogAfterTheWindowsOneBox)
{
  lostclaim::StartTheClock();
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->Editable);
  dlg->show();
  ASSERT_TRUE(dlg->CreateRule(0, 0, true));
  dlg->actActionsEvaluateExecute();
  ASSERT_TRUE(dlg->actExecute->isEnabled());
  QString error;
  ASSERT_TRUE(lostclaim::ColleagueTakesTheModel(repo->Path, Sqlite(), model, error)) << error.toStdString();
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("passou a ser editado por bruno"))) << Messages()[0].toStdString();
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(w->Editable);
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_EQ(ModelRows(), 0);
  // Shown again over the read-only window, the import says so once and closes.
  dlg->show();
  ASSERT_TRUE(dlg->CreateRule(0, 0, true));
  dlg->actActionsEvaluateExecute();
  zorvtest::MessageLog().clear();
  dlg->actExecuteExecute();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("somente para leitura"))) << Messages()[0].toStdString();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(ModelRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, VisioImportDialog,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
