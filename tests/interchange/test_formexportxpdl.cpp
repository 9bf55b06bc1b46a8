// The XPDL export dialog and the main window's command, through a fake
// main window.
#include <gtest/gtest.h>
#include <QFile>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "clock.h"
#include "formexportxpdl.h"
#include "interchangehost.h"
#include "zodov_functions_escape.h"
#include "xpdlexportfixture.h"
#include "zodov_functions_messages.h"

using repotest::Backend;
using xpdltest::ExportTest;

namespace {

// The tests set the switches (open, saveWorks, right) before a call and read the counters and
// statuses after it. The two queries are borrowed from the fixture and stay null until its SetUp
// hands them in.
class FakeHost : public kInterchangeHost {
 public:
  bool CurrentModel(QString &modelId, QString &modelName, int &modelType) override
  {
    // Without an open model the three outputs keep what the caller put in them, so only the return
    // value tells that there is none.
    if (!open)
      return false;
    modelId = id;
    modelName = name;
    modelType = type;
    return true;
  }
  void HideFloatingPalette() override { ++hidden; }
  bool SaveOpenModelLayout() override
  {
    ++saves;
    return saveWorks;
  }
  kAdoQuery *AuxQuery1() override { return q1; }
  kAdoQuery *AuxQuery2() override { return q2; }
  void ShowStatus(const QString &text) override { statuses << text; }
  void UpdateActionStates() override { ++updates; }
  // Right 35 alone can be granted; asking for another number is refused even while the switch is
  // on.
  bool HasRight(int r) override { return r == 35 && right; }
  QString ActionHint(const QString &actionName) override
  {
    return actionName == QLatin1String("actExportXpdl") ? QStringLiteral("Exportar modelo BPMN para arquivo .XPDL")
                                                        : QString();
  }
  QWidget *MainWindow() override { return nullptr; }

  // The slash cannot stand in a file name: the proposed name is expected to carry "Compras -
  // Vendas" instead.
  QString id = QStringLiteral("MOD"), name = QStringLiteral("Compras / Vendas");
  int type = 150;
  bool open = true, saveWorks = true, right = true;
  kAdoQuery *q1 = nullptr, *q2 = nullptr;
  QStringList statuses;
  int hidden = 0, saves = 0, updates = 0;
};

class ExportDialogTest : public ExportTest {
 protected:
  void SetUp() override
  {
    ExportTest::SetUp();
    // A return inside the base SetUp ends only that call, so a skipped or failed start is caught
    // here before the queries are used.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The proposed file name begins with the date, so the clock is held: 5 March 2024 gives
    // "2024-0305-".
    SetClockSource([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    host.q1 = &query;
    host.q2 = &lookup;
    form = std::make_unique<TfrmExportXPDL>(&host);
    // Only the folder of this path matters to the tests that call FormShow, which puts its own
    // proposal in place of the name.
    form->SetFileName(folder + QStringLiteral("/ZORV.xpdl"));
    Model("MOD", QStringLiteral("Compras / Vendas"));
    // Cleared last, so that a test finds only the messages of its own steps.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The form holds the host, whose queries belong to the base fixture, so it goes first. After a
    // skipped SetUp it is null and the reset does nothing.
    form.reset();
    SetClockSource({});
    ExportTest::TearDown();
  }
  // An empty file is enough to make a name taken. A failed ASSERT leaves only this helper, not the
  // test that called it.
  void Touch(const QString &path)
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  FakeHost host;
  std::unique_ptr<TfrmExportXPDL> form;
};

// Each FormShow works the name out anew from what the folder holds: free gives the plain name, the
// plain name taken gives "(01)", and that one taken too gives "(02)".
TEST_P(ExportDialogTest, ProposesADatedSanitizedNameNumberedWhenTaken)
{
  form->FormShow();
  const QString first = folder + QStringLiteral("/2024-0305-Compras - Vendas.xpdl");
  EXPECT_EQ(form->FileName(), first);
  EXPECT_EQ(form->lblFile->text(), QStringLiteral(" 2024-0305-Compras - Vendas.xpdl"));
  EXPECT_EQ(form->lblPath->text(), QStringLiteral(" ") + folder + u'/');
  EXPECT_EQ(form->StatusText(), QStringLiteral("   Exportação de modelo habilitada"));
  EXPECT_TRUE(form->actExecute->isEnabled());
  EXPECT_EQ(form->actExecute->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)}));
  EXPECT_EQ(form->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(form->windowTitle(), StrLetterSpaceIndent(QStringLiteral("Exportar modelo BPMN para arquivo .XPDL"), true, 3));
  zorvtest::ShowForTest(*form);
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("interchange_export_xpdl_enabled")));
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(*form).isEmpty()) << zorvtest::TextsThatDoNotFit(*form).join(u'\n').toStdString();
  form->hide();
  Touch(first);
  form->FormShow();
  EXPECT_EQ(form->FileName(), folder + QStringLiteral("/2024-0305-Compras - Vendas (01).xpdl"));
  Touch(form->FileName());
  form->FormShow();
  EXPECT_EQ(form->FileName(), folder + QStringLiteral("/2024-0305-Compras - Vendas (02).xpdl"));
}

TEST_P(ExportDialogTest, DisablesTheExportForAnotherModelTypeOrNoModel)
{
  // The type stays 20 in both rounds: the first has a model of another type open, the second has
  // none, and both must end in the same disabled state.
  for (const bool open : {true, false}) {
    host.open = open;
    host.type = 20;
    form->FormShow();
    EXPECT_EQ(form->lblFile->text(), QStringLiteral("---"));
    EXPECT_EQ(form->lblPath->text(), QStringLiteral("---"));
    EXPECT_FALSE(form->actExecute->isEnabled());
    EXPECT_FALSE(form->actChange->isEnabled());
    EXPECT_EQ(form->ModelID, QStringLiteral("0"));
    EXPECT_EQ(form->StatusText(), QStringLiteral("   Exportação de modelo não habilitada"));
  }
  zorvtest::ShowForTest(*form);
  // Both shortcuts of the disabled action are pressed; the folder still being empty shows that
  // neither of them started an export.
  zorvtest::SendKey(*form, Qt::Key_F2);
  zorvtest::SendKey(*form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("interchange_export_xpdl_disabled")));
  zorvtest::SendKey(*form, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(*form));
}

TEST_P(ExportDialogTest, ExportsWithF2AndKeepsTheCheckBoxesBetweenShowings)
{
  form->FormShow();
  EXPECT_TRUE(form->ckbRuleColors->isChecked());
  // Cleared before the export, so that the writer's ConvertColors can be seen to follow the box
  // while ConvertSizes keeps its default.
  form->ckbRuleColors->setChecked(false);
  zorvtest::ShowForTest(*form);
  zorvtest::SendKey(*form, Qt::Key_F2);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(*form));
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_TRUE(QFileInfo::exists(form->FileName()));
  EXPECT_FALSE(form->Writer.ConvertColors);
  EXPECT_TRUE(form->Writer.ConvertSizes);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Info);
  EXPECT_EQ(zorvtest::MessageLog().last().text, QStringLiteral("Exportação concluída com sucesso"));
  // The second showing keeps the cleared box but proposes "(01)", because the export has just
  // created the file of the plain name.
  form->FormShow();
  EXPECT_FALSE(form->ckbRuleColors->isChecked());
  EXPECT_EQ(form->FileName(), folder + QStringLiteral("/2024-0305-Compras - Vendas (01).xpdl"));
}

TEST_P(ExportDialogTest, WarnsAboutOneOrSeveralVerticalLanes)
{
  // One node of type 148 is a single vertical lane and brings the text for one; the nodes added
  // further down bring the text for several.
  Node("MOD", "L1", 20, "A", QRect(0, 0, 300, 1000), 148);
  form->FormShow();
  form->actExecuteExecute();
  const QString done = QStringLiteral("Exportação concluída com sucesso");
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Warning);
  EXPECT_EQ(zorvtest::MessageLog().last().text, form->TextOneVerticalLane + QStringLiteral("\r\n\r\n\r\n") + done);
  Node("MOD", "L2", 20, "B", QRect(300, 0, 300, 1000), 148);
  Node("MOD", "P1", 20, "Pool", QRect(0, 0, 600, 1000), 147);
  form->FormShow();
  {
    // The real box, for people to look at.
    zorvtest::ScopedNoMsgAnswerer real;
    CreateSystemBoxForms();
    bool shot = false;
    // The form and the message box both run through here and are told apart by object name; only
    // the box is pictured. Both are accepted, so the export runs on to its end.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      if (d.objectName() != form->objectName()) {
        zorvtest::ShowForTest(d);
        shot = zorvtest::SaveScreenshot(d, QStringLiteral("interchange_export_xpdl_warning"));
      }
      d.done(QDialog::Accepted);
      return int(QDialog::Accepted);
    });
    form->actExecuteExecute();
    // Without this the block would pass even if no box had come up.
    EXPECT_TRUE(shot);
    DestroySystemBoxForms();
  }
  // The pool counts as well: L1, L2 and P1 make 3.
  EXPECT_EQ(form->Writer.CountVerticalLanes(), 3);
  // The real box left nothing to compare in the log, so the export runs once more with the
  // recording answerer back in place.
  form->FormShow();
  form->actExecuteExecute();
  EXPECT_EQ(zorvtest::MessageLog().last().text, form->TextVerticalLanes + QStringLiteral("\r\n\r\n\r\n") + done);
  EXPECT_TRUE(form->TextVerticalLanes.startsWith(QStringLiteral("O modelo possui lanes verticais.  \r\n\r\n")));
}

TEST_P(ExportDialogTest, TellsAFailedExportAndStaysOpen)
{
  form->FormShow();
  // A missing folder is made when the file first goes there; a file
  // standing where the folder should be stops every writer.
  QFile blocker(folder + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Set after FormShow, which would otherwise replace it with a proposal in the fixture's folder.
  form->SetFileName(folder + QStringLiteral("/blocked/x.xpdl"));
  zorvtest::ShowForTest(*form);
  form->actExecuteExecute();
  EXPECT_TRUE(form->isVisible());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().last().kind, MsgKind::Error);
  EXPECT_TRUE(form->StatusText().contains(QStringLiteral("não pôde ser gravado")));
  form->hide();
}

TEST_P(ExportDialogTest, CommandRechecksTheRightAndTellsAFailedSave)
{
  // The log is shared between tests, so dialogs run by earlier ones are dropped first.
  zorvtest::ModalLog().clear();
  host.right = false;
  // Without the right neither the save nor the dialog is reached.
  ExportXpdlCommand(host, *form);
  EXPECT_TRUE(zorvtest::ModalLog().isEmpty());
  EXPECT_EQ(host.saves, 0);
  host.right = true;
  host.saveWorks = false;
  ExportXpdlCommand(host, *form);
  // The counters run on over both calls. In the second one the failed save is told in the status
  // line, yet the dialog still opens.
  EXPECT_EQ(host.hidden, 2);
  EXPECT_EQ(host.statuses, QStringList({QStringLiteral(" Modelo não pôde ser salvo: Compras / Vendas")}));
  EXPECT_EQ(zorvtest::ModalLog(), QStringList({QStringLiteral("TfrmExportXPDL")}));
  EXPECT_EQ(host.updates, 1);
}

// Every test above runs once on each database.
INSTANTIATE_TEST_SUITE_P(Backends, ExportDialogTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
