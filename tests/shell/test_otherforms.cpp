// The main window's commands that open forms of other parts of the
// program: the support mail link, the model picture's proposed file, and
// the commands whose forms are not there yet staying off.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>
#include <QPointer>
#include <QRadioButton>
#include <QUrl>
#include <QUrlQuery>

#include "clock.h"
#include "explorerpanel.h"
#include "exportpicture.h"
#include "formanalysereport.h"
#include "formexportpowerpoint.h"
#include "formexportvisio.h"
#include "formexportword.h"
#include "formexportxpdl.h"
#include "formexportwebsite.h"
#include "zodov_functions_escape.h"
#include "formcertifyuser.h"
#include "formmodel.h"
#include "formmethodobject.h"
#include "formprintpreview.h"
#include "formreportraci.h"
#include "formreportriscs.h"
#include "zodov_functions_settings.h"
#include "kdbmidas_functions.h"
#include "newrows.h"
#include "shellsettings.h"
#include "mdimodelfixture.h"
#include "zprinter.h"

using namespace shelltest;

namespace {

// Replaces the program's time source for as long as the object lives. The reset sits in the
// destructor, so a test that leaves early through an ASSERT still gives the clock back. The
// destructor installs an empty source instead of the previous one, so two overlapping instances
// would both lose their time when the first of them ends.
class FixedClock {
 public:
  // The lambda captures now by copy, because the tests pass temporaries that are gone once the
  // constructor returns.
  explicit FixedClock(const QDateTime &now) { SetClockSource([now] { return now; }); }
  ~FixedClock() { SetClockSource({}); }
};

// Checks the link twice for each variant: first the raw text, where the encoding shows, then the
// parsed query, where the texts must come back unchanged.
TEST(SupportMail, TheLinkIsPercentEncodedAndReadsBackAsTheTexts)
{
  for (const bool feedback : {true, false}) {
    const QString link = SupportMailLink(feedback);
    // Puts the link into each failure message of this pass, which also tells which of the two
    // variants failed.
    SCOPED_TRACE(link.toStdString());
    // Nothing but printable ASCII: no blank, no line end, no accented letter.
    for (const QChar c : link)
      EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << int(c.unicode());
    // Looked for in the raw link, since after decoding an encoded line end can't be told from a
    // literal one.
    EXPECT_TRUE(link.contains(QStringLiteral("%0D%0A")));
    // Strict parsing matters here: Qt's tolerant mode would repair characters that should have
    // been encoded, and a badly built link could still pass.
    const QUrl url(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    // The default decoding of queryItemValue leaves some characters percent-encoded, line ends
    // among them, so both items are read with FullyDecoded before they are compared with plain
    // text.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
              feedback ? QStringLiteral("Feedback ZORV") : QStringLiteral("Suporte ZORV"));
    const QString body = query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(QStringLiteral("1. Por favor preencha seus dados para contato:\r\n   a) Nome:\r\n")));
    EXPECT_TRUE(body.contains(feedback ? QStringLiteral("2. Por favor detalhe suas observações relativas ao ZORV:\r\n")
                                       : QStringLiteral("2. Por favor especifique suas questões para a equipe de suporte:\r\n")));
    // The expected end includes the last CR LF, so a trailing line end must survive the encoding
    // too.
    EXPECT_TRUE(body.endsWith(QStringLiteral("   c) ...\r\n")));
  }
}

TEST(ModelPicture, TheExtensionFollowsTheFilterAndTheNameTheDate)
{
  // Filters are counted from 1. Values outside 1 to 3 (here 0, 4 and -1) give EMF, the same as
  // filter 2.
  const struct {
    int filter;
    const char *extension;
  } filters[] = {{1, "JPG"}, {2, "EMF"}, {3, "BMP"}, {0, "EMF"}, {4, "EMF"}, {-1, "EMF"}};
  for (const auto &f : filters)
    EXPECT_EQ(PictureExtensionForFilter(f.filter), QLatin1String(f.extension)) << f.filter;

  // The date becomes year, dash, then month and day without a separator: 11 December 2026 gives
  // 2026-1211. The guard lives to the end of the test, so each name below gets the same date.
  FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(23, 59)));
  // Slash, backslash, colon and double quote each become a dash, while a CR LF pair or a tab
  // becomes one blank. Apostrophes, accented letters and characters outside the basic plane stay.
  // A name of dots alone is replaced by "filename", so the date is still followed by a usable
  // name.
  const struct {
    QString model, file;
  } names[] = {
      {"Vendas", "2026-1211-Vendas"},
      {"Vendas/Norte: \"A\"", "2026-1211-Vendas-Norte- -A-"},
      {"Linha\r\nquebrada\tx", "2026-1211-Linha quebrada x"},
      {"d'Ávila \\ 😀", "2026-1211-d'Ávila - 😀"},
      {"..", "2026-1211-filename"},
  };
  for (const auto &n : names)
    EXPECT_EQ(ProposedPictureFileName(n.model), n.file) << n.model.toStdString();
}

// Starts each test with a signed-in main window and a filled explorer tree. Most tests then call
// OpenModel, which sets the project and model ids they compare with, run a command, and look at
// what the command opened: either the class names in script.others or what their own modal runner
// saw.
class MdiOtherFormsTest : public MdiModelFixture {
 protected:
  void SetUp() override
  {
    // A fatal failure inside the helper ends just the helper. The macro makes SetUp stop as well,
    // before it builds a tree for a window that did not start properly.
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    M().BuildExplorerTree();
  }
  void TearDown() override
  {
    // The printer list source belongs to ZPrinter and not to the window, so it would outlast the
    // test. Tests that install an empty list leave the reset to this line.
    ZPrinter::SetPrinterListSource({});
    MdiModelFixture::TearDown();
  }
  kExplorerPanel &Panel() { return *M().ProcessExplorer; }

  // A project with a model "Vendas/Norte" opened from the explorer.
  void OpenModel(int modelType = 10, const QString &modelName = QStringLiteral("Vendas/Norte"))
  {
    // Answers each message request with 1 while the project and model are being made. It ends with
    // this helper, so messages raised later in the test are not answered by it.
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(QStringLiteral("Quadro"), QStringLiteral("Grupo")));
    // The id is read from the explorer, which relies on CreateEmptyProject leaving the explorer on
    // the new project.
    project = Panel().Explorer().DatabaseID;
    // The group is looked up by name inside this project, so a group called Grupo in another
    // project can't be picked up.
    const QString group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                                         {QStringLiteral("DatabaseID = ? AND Name = 'Grupo'"), {project}});
    QString name = modelName;
    model = CreateModelRow(M().qryMain, project, group, name, QString(), modelType,
                           {QStringLiteral("duruv"), QStringLiteral("pc")});
    // An id of "0" means that no row was created.
    ASSERT_NE(model, QStringLiteral("0"));
    // The row was written through the query and not through the explorer, so the project's branch
    // must be loaded again before the model's node can be selected.
    ASSERT_TRUE(Panel().ReloadProjectContents(Panel().Explorer().FindNodeById(project)));
    // Passing true opens the model along with selecting its node. The tests pass false where they
    // just want the selection to move.
    ASSERT_TRUE(Panel().SelectExplorerNodeById(model, true));
    ASSERT_EQ(M().OpenModelID(), model);
  }
};

TEST_F(MdiOtherFormsTest, CommandsWhoseFormsAreMissingStayOff)
{
  OpenModel();
  // The ASSERTs in OpenModel return from OpenModel alone, so each caller checks for a failure
  // before it uses the window or the ids.
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Panel().SelectExplorerNodeById(project, false));
  // The enabled states are worked out from the current selection, so they are refreshed after the
  // move from the model to its project.
  M().UpdateActionStates();
  // Commands of one state code: every one of them has its form now and follows it.
  EXPECT_TRUE(M().actEditFind->isEnabled());
  EXPECT_TRUE(M().actProjectRename->isEnabled());
  EXPECT_TRUE(M().actGroupCreate->isEnabled());
  for (QAction *a : {M().actExportWebsite, M().actProjectCreate_Empty, M().actProjectCreate_Dimensions, M().actProjectCreate_Groups,
                     M().actSecurityUsers, M().actPasswordChange, M().actSupportHelpAbout, M().actReportFad,
                     M().actReportRaci, M().actReportProcess, M().actBackupCreate, M().actBackupRestore,
                     M().actMzorvMethodology, M().actExportWord, M().actExportPowerpoint, M().actImportProjExcel,
                     M().actExportVisio})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  // The backup, methodology and project workbook commands open their dialogs.
  script.others.clear();
  // Each dialog that opens adds its class name to script.others. The comparison below therefore
  // checks the order as well as the names, and a command that opened nothing or opened twice would
  // show.
  M().actBackupCreate->trigger();
  M().actBackupRestore->trigger();
  M().actMzorvMethodology->trigger();
  M().actImportProjExcel->trigger();
  EXPECT_EQ(script.others,
            (QStringList{"TfrmExportBackup", "TfrmImportBackup", "TfrmMethodObject", "TfrmZorvImporterExcel"}));
  // The picture command follows its writer, which the main window sets to
  // its own picture service; print and clipboard have their form.
  EXPECT_TRUE(M().IsCommandFormAvailable(QStringLiteral("actExportImage")));
  EXPECT_TRUE(M().IsCommandFormAvailable(QStringLiteral("actExportPrinter")));
  EXPECT_TRUE(M().IsCommandFormAvailable(QStringLiteral("actExportClipboard")));
  // The writer is kept and put back afterwards, since the command counts as available only while a
  // writer is set.
  const auto writer = M().ModelPictureWriter;
  M().ModelPictureWriter = {};
  EXPECT_FALSE(M().IsCommandFormAvailable(QStringLiteral("actExportImage")));
  M().ModelPictureWriter = writer;
}

TEST_F(MdiOtherFormsTest, TheSpreadsheetCommandAndTheCanvasEntryOpenTheCellImportOverTheOpenModel)
{
  // Uses model type 20 instead of the helper's default of 10; the import command is expected to be
  // enabled for it.
  OpenModel(20);
  ASSERT_FALSE(HasFailure());
  M().UpdateActionStates();
  ASSERT_TRUE(M().actImportExcel->isEnabled());
  ASSERT_NE(M().CurrentModelWindow, nullptr);
  script.others.clear();
  M().actImportExcel->trigger();
  EXPECT_EQ(script.others, QStringList{"TfrmImportExcel"});
  // The import works on the open model, so the window must still be there afterwards, unlike with
  // the Word, PowerPoint and Visio commands, which close it.
  ASSERT_NE(M().CurrentModelWindow, nullptr);
  // The canvas menu's entry opens the same dialog, without an undo step.
  const int after = M().UndoStack.GetCount();
  script.others.clear();
  M().ImportFromClipboardAction()->trigger();
  EXPECT_EQ(script.others, QStringList{"TfrmImportExcel"});
  // The count was taken after the first import, so it measures the canvas entry alone.
  EXPECT_EQ(M().UndoStack.GetCount(), after);
  EXPECT_EQ(M().ImportFromClipboardAction()->objectName(), QStringLiteral("ImportfromClipboard1"));
}

TEST_F(MdiOtherFormsTest, TheWordCommandOpensItsDialogOnTheExplorerScope)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  // The remembered folder is set before the command runs, so that the dialog finds a temporary
  // folder under its own key.
  IniWriteLastPath(QStringLiteral("Export.Word"), zorvtest::MakeTempDir(QStringLiteral("word")) + QLatin1Char('/'));
  M().UpdateActionStates();
  ASSERT_TRUE(M().actExportWord->isEnabled());
  ASSERT_NE(M().CurrentModelWindow, nullptr);
  script.others.clear();
  M().actExportWord->trigger();
  EXPECT_EQ(script.others, QStringList{"TfrmExportWord"});
  // The form object outlives its dialog run, so the scope it was given can still be read here.
  ASSERT_NE(M().frmExportWord, nullptr);
  EXPECT_EQ(M().frmExportWord->ProjectName(), QStringLiteral("Quadro"));
  EXPECT_EQ(M().frmExportWord->ModelName(), QStringLiteral("Vendas/Norte"));
  EXPECT_TRUE(M().frmExportWord->rdbModelList->isEnabled());
  // The run reads the repository: the open model was saved and closed.
  EXPECT_EQ(M().CurrentModelWindow, nullptr);
  // Without a printer the command stops after its messages.
  ZPrinter::SetPrinterListSource([] { return QStringList(); });
  // Both records are emptied before the second run; otherwise the dialog and messages of the first
  // run would be mistaken for its results.
  script.others.clear();
  zorvtest::MessageLog().clear();
  M().actExportWord->trigger();
  EXPECT_TRUE(script.others.isEmpty());
  EXPECT_FALSE(zorvtest::MessageLog().isEmpty());
}

TEST_F(MdiOtherFormsTest, ThePowerpointCommandOpensItsDialogOnTheExplorerScope)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  // This export remembers its folder under a key of its own, separate from the one for Word.
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), zorvtest::MakeTempDir(QStringLiteral("ppt")) + QLatin1Char('/'));
  M().UpdateActionStates();
  ASSERT_TRUE(M().actExportPowerpoint->isEnabled());
  ASSERT_NE(M().CurrentModelWindow, nullptr);
  script.others.clear();
  M().actExportPowerpoint->trigger();
  EXPECT_EQ(script.others, QStringList{"TfrmExportPowerpoint"});
  ASSERT_NE(M().frmExportPowerpoint, nullptr);
  EXPECT_EQ(M().frmExportPowerpoint->ProjectName(), QStringLiteral("Quadro"));
  EXPECT_EQ(M().frmExportPowerpoint->ModelName(), QStringLiteral("Vendas/Norte"));
  EXPECT_TRUE(M().frmExportPowerpoint->rdbMasterDefault->isChecked());
  // As with the Word export, the open model has been closed by the time the command returns.
  EXPECT_EQ(M().CurrentModelWindow, nullptr);
  // Without a printer the command stops after its messages.
  ZPrinter::SetPrinterListSource([] { return QStringList(); });
  script.others.clear();
  zorvtest::MessageLog().clear();
  M().actExportPowerpoint->trigger();
  // Two things together show the early stop: no dialog was opened, and at least one message was
  // given.
  EXPECT_TRUE(script.others.isEmpty());
  EXPECT_FALSE(zorvtest::MessageLog().isEmpty());
}

TEST_F(MdiOtherFormsTest, TheVisioCommandDrawsTheExplorerScopeWithoutAPrinter)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("visio")) + QLatin1Char('/');
  IniWriteLastPath(QStringLiteral("Export.Visio"), folder);
  // No printer: the drawing does not need one.
  ZPrinter::SetPrinterListSource([] { return QStringList(); });
  M().UpdateActionStates();
  ASSERT_TRUE(M().actExportVisio->isEnabled());
  // The dialog, as the user would: the selected model, created.
  QString created;
  QStringList shown;
  // Takes the place of the user for each modal dialog. The class name is recorded before the cast,
  // so an unexpected dialog also appears in the list, and it is then dismissed with Rejected.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    shown.append(QString::fromLatin1(d.metaObject()->className()));
    auto *form = qobject_cast<TfrmExportVisio *>(&d);
    if (!form)
      return int(QDialog::Rejected);
    EXPECT_EQ(form->ProjectName(), QStringLiteral("Quadro"));
    EXPECT_EQ(form->ModelName(), QStringLiteral("Vendas/Norte"));
    // The steps keep the order of real use: the form's show handler first, then the choice of
    // scope, then the save. CreatedFile is read last because the file comes from the save.
    form->FormShow();
    form->rdbModelSingle->click();
    form->actSaveExecute();
    created = form->CreatedFile();
    return int(QDialog::Rejected);
  });
  M().actExportVisio->trigger();
  EXPECT_EQ(shown, QStringList{"TfrmExportVisio"});
  ASSERT_NE(M().frmExportVisio, nullptr);
  // The run read the repository: the open model was saved and closed.
  EXPECT_EQ(M().CurrentModelWindow, nullptr);
  // The form was made at start-up, so its folder is the one remembered then.
  ASSERT_FALSE(created.isEmpty());
  EXPECT_TRUE(created.endsWith(QStringLiteral(".vsdx")));
  EXPECT_GT(QFileInfo(created).size(), 0);
  // The form is made once.
  TfrmExportVisio *form = M().frmExportVisio;
  // The runner is still in place, so this second run goes through the whole dialog again. The list
  // grows to two entries while the form pointer stays the same.
  M().actExportVisio->trigger();
  EXPECT_EQ(M().frmExportVisio, form);
  EXPECT_EQ(shown.size(), 2);
  // The right is read again when the command runs.
  frmCertifyUser->CertifyUser.SetRight(26, false);
  shown.clear();
  // Calls the handler directly. Triggering a disabled QAction does nothing, so going through the
  // action could hide whether the handler itself checks the right.
  M().actExportVisioExecute();
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MdiOtherFormsTest, TheReportCommandsOpenTheirFormsOnTheExplorerScope)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  // Selecting the project instead of the model is what makes the scope below a project scope.
  ASSERT_TRUE(Panel().SelectExplorerNodeById(project, false));
  M().UpdateActionStates();
  // The forms offer the remembered folders, not one made in the home folder.
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("reports")) + QLatin1Char('/');
  IniWriteLastPath(QStringLiteral("Report.Raci"), folder);
  IniWriteLastPath(QStringLiteral("Report.Fad"), folder);
  script.others.clear();
  M().actReportRaci->trigger();
  M().actReportFad->trigger();
  EXPECT_EQ(script.others, QStringList({"TfrmReportRACI", "TfrmReportFADs"}));
  ASSERT_NE(M().frmReportRACI, nullptr);
  EXPECT_EQ(M().frmReportRACI->Scope().projectId, project);
  EXPECT_EQ(M().frmReportRACI->Scope().kind, kReportScope::Project);
  EXPECT_EQ(M().frmReportRACI->ProjectName(), QStringLiteral("Quadro"));
  // The report viewer takes the explorer's scope and the user's rights.
  script.others.clear();
  M().actReportProcess->trigger();
  EXPECT_EQ(script.others, QStringList({"TfrmAnalyseReport"}));
  ASSERT_NE(M().frmAnalyseReport, nullptr);
  EXPECT_EQ(M().frmAnalyseReport->ProjectID, project);
  EXPECT_EQ(M().frmAnalyseReport->ProjectName, QStringLiteral("Quadro"));
  // With the project node selected there is no group, and the viewer gets this fixed text as the
  // group name.
  EXPECT_EQ(M().frmAnalyseReport->GroupName, QStringLiteral("Group not defined"));
  EXPECT_TRUE(M().frmAnalyseReport->MayUseMiner);
}

TEST_F(MdiOtherFormsTest, TheWebsiteCommandOpensItsDialogOnTheExplorerScope)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  M().UpdateActionStates();
  ASSERT_TRUE(M().actExportWebsite->isEnabled());
  script.others.clear();
  M().actExportWebsite->trigger();
  EXPECT_EQ(script.others, QStringList({"TfrmExportWebsite"}));
  ASSERT_NE(M().frmExportWebsite_, nullptr);
  // The form stays alive after its dialog run, so its fields and radio buttons can be examined
  // here.
  TfrmExportWebsite &form = *M().frmExportWebsite_;
  // A model is selected: every scope choice is offered, the project chosen.
  EXPECT_EQ(form.ProjectID, project);
  EXPECT_EQ(form.ProjectName, QStringLiteral("Quadro"));
  EXPECT_EQ(form.ModelID, model);
  EXPECT_EQ(form.ModelName, QStringLiteral("Vendas/Norte"));
  for (QRadioButton *w : {form.rdbDatabase, form.rdbGroup, form.rdbModelSingle, form.rdbModelList})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // The menu panel must take the third of the main window's dialog colours.
  EXPECT_EQ(form.pnlMenu->palette().color(QPalette::Window), M().DialogColors()[2]);
  // The open model was saved, not closed.
  EXPECT_EQ(M().OpenModelID(), model);
  // The right is checked again when the command runs.
  frmCertifyUser->CertifyUser.SetRight(17, false);
  script.others.clear();
  M().actExportWebsiteExecute();
  EXPECT_TRUE(script.others.isEmpty());
  // The right is given back because the change was made through the global frmCertifyUser and not
  // on an object of this test.
  frmCertifyUser->CertifyUser.SetRight(17, true);
}

TEST_F(MdiOtherFormsTest, TheHiddenRiskButtonOpensTheRiskFormOnTheProject)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(M().btnRisks, nullptr);
  EXPECT_FALSE(M().btnRisks->isVisible());
  EXPECT_EQ(M().btnRisks->text(), QStringLiteral("Exportar Agravantes"));
  ASSERT_TRUE(Panel().SelectExplorerNodeById(project, false));
  IniWriteLastPath(QStringLiteral("Report.Fad"), zorvtest::MakeTempDir(QStringLiteral("risks")) + QLatin1Char('/'));
  script.others.clear();
  // The button is hidden and can't be clicked by a user, so its handler is called directly.
  M().btnRisksClick();
  EXPECT_EQ(script.others, QStringList({"TfrmReportRiscs"}));
  ASSERT_NE(M().frmReportRiscs, nullptr);
  EXPECT_EQ(M().frmReportRiscs->ProjectName(), QStringLiteral("Quadro"));
  EXPECT_FALSE(M().btnRisks->isVisible());
}

TEST_F(MdiOtherFormsTest, ThePictureDialogProposesTheDatedNameAndTheWriterGetsIt)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  FixedClock clock(QDateTime(QDate(2026, 12, 11), QTime(9, 30)));
  QStringList written;
  // Stands in for the real picture service and just notes its arguments. It captures a local by
  // reference, so it is good only while this test body runs.
  M().ModelPictureWriter = [&written](const QString &modelId, const QString &file, int zoom) {
    // Each call adds three entries, so a size of 3 below means exactly one call, and written[0] to
    // written[2] are the model id, the file and the zoom.
    written << modelId << file << QString::number(zoom);
    return true;
  };
  QString title, suffix;
  // Accepts the file dialog without changing anything in it, so the file that reaches the writer
  // is the one the command proposed.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *dialog = qobject_cast<QFileDialog *>(&d);
    if (!dialog)
      return int(QDialog::Rejected);
    title = dialog->windowTitle();
    suffix = dialog->defaultSuffix();
    return int(QDialog::Accepted);
  });
  M().actExportImageExecute();
  EXPECT_EQ(title, QStringLiteral("   S A L V A R   I M A G E M"));
  EXPECT_EQ(suffix, QStringLiteral("JPG"));
  ASSERT_EQ(written.size(), 3);
  EXPECT_EQ(written[0], model);
  // Only the end of the path is compared, as the folder is not fixed by this test. The slash in
  // "Vendas/Norte" has become a dash, so it can't be taken for a folder.
  EXPECT_TRUE(written[1].endsWith(QStringLiteral("/2026-1211-Vendas-Norte.JPG"))) << written[1].toStdString();
  EXPECT_EQ(written[2], QStringLiteral("100"));

  // The second filter proposes EMF.
  M().ExportPictureDialog().selectNameFilter(M().ExportPictureDialog().nameFilters().at(1));
  // The dialog's list of filters starts at 0 but the filter index starts at 1, so entry 1 is
  // filter 2, which gives EMF.
  EXPECT_EQ(M().ExportPictureFilterIndex(), 2);
  written.clear();
  M().actExportImageExecute();
  EXPECT_EQ(suffix, QStringLiteral("EMF"));

  // Without a printer the command stops after its messages.
  ZPrinter::SetPrinterListSource([] { return QStringList(); });
  written.clear();
  zorvtest::MessageLog().clear();
  M().actExportImageExecute();
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(zorvtest::MessageLog().isEmpty());
}

TEST_F(MdiOtherFormsTest, TheXpdlCommandOpensTheExportDialogOverTheSavedBpmnModel)
{
  // The name has blanks around its slash. Only the slash is replaced, which gives "Compras -
  // Vendas" in the proposed file.
  OpenModel(150, QStringLiteral("Compras / Vendas"));
  ASSERT_FALSE(HasFailure());
  FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
  M().UpdateActionStates();
  ASSERT_TRUE(M().actExportXpdl->isEnabled());
  QString proposed, title, status;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    if (auto *form = qobject_cast<TfrmExportXPDL *>(&d)) {
      // The texts are read while the form is shown and copied into locals, so they can be compared
      // after the command has returned.
      zorvtest::ShowForTest(*form);
      proposed = form->lblFile->text();
      title = form->windowTitle();
      status = form->StatusText();
      form->hide();
    }
    // Rejected ends the dialog without an export; the test is about what the dialog proposes.
    return int(QDialog::Rejected);
  });
  M().actExportXpdl->trigger();
  // Month and day are padded to two digits, so 5 March gives 0305. The label text starts with a
  // blank.
  EXPECT_EQ(proposed, QStringLiteral(" 2024-0305-Compras - Vendas.xpdl"));
  EXPECT_EQ(title, StrLetterSpaceIndent(QStringLiteral("Exportar modelo BPMN para arquivo .XPDL"), true, 3));
  EXPECT_EQ(status, QStringLiteral("   Exportação de modelo habilitada"));
  EXPECT_EQ(M().OpenModelID(), model);
}

TEST_F(MdiOtherFormsTest, PrintingHandsScaleAndOrientationBackOnlyWhenSaved)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  // A QPointer becomes null if the window is deleted, so the check below would notice a missing
  // window.
  QPointer<TfrmModel> w = M().CurrentModelWindow;
  ASSERT_TRUE(w);
  w->PrintScale = 100;
  w->PrintLandscape = false;
  // Counts the runs and also picks the script: the first run saves, the second closes.
  int shown = 0;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *form = qobject_cast<TfrmPrintPreview *>(&d);
    if (!form)
      return int(QDialog::Rejected);
    ++shown;
    form->show();
    EXPECT_EQ(form->ModelID, model);
    // The second run expects 80, the value set on the window between the runs, which shows that
    // the preview takes its scale from the window each time and not from its own last state.
    EXPECT_EQ(form->ScalePercent, shown == 1 ? 100 : 80);
    form->SetScale(50);
    form->SetOrientation(1);
    if (shown == 1)
      form->actSaveExecute();
    else
      form->actCloseExecute();
    // Both runs return Accepted, so the dialog result can't be what decides. Only the form's save
    // action makes the values go back to the window.
    return int(QDialog::Accepted);
  });
  M().actExportPrinterExecute();
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(w->PrintScale, 50);
  EXPECT_TRUE(w->PrintLandscape);
  EXPECT_TRUE(w->Modified);
  // Leaving without saving hands nothing back.
  w->PrintScale = 80;
  M().actExportPrinterExecute();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(w->PrintScale, 80);
  // The right is checked again when the command runs.
  frmCertifyUser->CertifyUser.SetRight(14, false);
  M().actExportPrinterExecute();
  EXPECT_EQ(shown, 2);
  frmCertifyUser->CertifyUser.SetRight(14, true);
}

TEST_F(MdiOtherFormsTest, ThePictureGoesToTheClipboardWithTheRightOnly)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  zorvtest::MessageLog().clear();
  frmCertifyUser->CertifyUser.SetRight(15, false);
  M().actExportClipboardExecute();
  // Without the right the command ends silently, with no message at all.
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  frmCertifyUser->CertifyUser.SetRight(15, true);
  M().actExportClipboardExecute();
  // An ASSERT, because first() on the next line needs a message to be there.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_FALSE(zorvtest::MessageLog().first().text.contains(QStringLiteral("Windows")));
}

TEST_F(MdiOtherFormsTest, TheMethodologyFormNeedsItsRightAndAWrittenMethodologyReopensTheModel)
{
  OpenModel();
  ASSERT_FALSE(HasFailure());
  int shown = 0;
  // The variable save is set by the test between runs to choose what the runner does; waitShown
  // carries its finding back out.
  bool save = false, waitShown = false;
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *form = qobject_cast<TfrmMethodObject *>(&d);
    if (!form)
      return int(QDialog::Rejected);
    ++shown;
    // Read before the form is shown, since showing it hides the notice. isHidden looks at the
    // panel's own state, while isVisible would also depend on its parents being on screen.
    waitShown = !M().pnlMethodWait->isHidden();
    zorvtest::ShowForTest(*form);  // loads, and hides the wait notice
    EXPECT_TRUE(M().pnlMethodWait->isHidden());
    if (save) {
      // The size is changed directly in the form's data, so the edited flag is set by hand before
      // the save.
      form->TypeData().front().SizeX += 16;
      form->MethodologyEdited = true;
      form->actObjects_Methodology_SaveExecute();
    }
    form->hide();
    return int(QDialog::Rejected);
  });
  // Returns a guarded pointer to the window that was open before the command, so the caller can
  // tell a kept window from a replaced one.
  const auto run = [&] {
    const QPointer<TfrmModel> before = M().CurrentModelWindow;
    M().actMzorvMethodologyExecute();
    // Objects given to deleteLater are removed when such events are delivered. Sending them here
    // makes a closed window really go, so that the pointer turns null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return before;
  };
  // Nothing written: the model window stays as it was.
  QPointer<TfrmModel> before = run();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(waitShown);
  // The pointer must be both alive and equal to the current window; comparing alone would also
  // pass if both were null.
  EXPECT_TRUE(before && before == M().CurrentModelWindow);
  // A saved edit: the model is opened again with the methodology as it now stands.
  save = true;
  before = run();
  EXPECT_EQ(shown, 2);
  // A null pointer proves that the old window was destroyed. Together with the id check below it
  // shows that the same model was opened in a new window.
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(M().OpenModelID(), model);
  // The right is checked again when the command runs.
  frmCertifyUser->CertifyUser.SetRight(30, false);
  M().actMzorvMethodologyExecute();
  EXPECT_EQ(shown, 2);
  frmCertifyUser->CertifyUser.SetRight(30, true);
}

}  // namespace
