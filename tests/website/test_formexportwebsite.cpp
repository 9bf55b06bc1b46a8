// The web-site export dialog over a repository: scope, options, the busy
// state of a run, viewing, themes and folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

#include "formexportwebsite.h"
#include "kcolorpanel.h"
#include "kzorv_functions.h"
#include "linkopener.h"
#include "websitefixture.h"
#include "zodov_functions_escape.h"

namespace {

using webtest::ReadAll;
using webtest::TreeState;

// Each test gets a new dialog, which it drives through the dialog's own widgets, actions and
// slots. The results are read from the output folder, the message log and the state of the
// widgets.
class ExportWebsiteDialog : public webtest::WebsiteRepository {
 protected:
  void SetUp() override
  {
    // The base goes first, because the dialog is built from the session, scope, explorer and
    // support objects it prepares. A skip or a fatal failure in there returns only from the base's
    // function, so it has to be asked for here before going on.
    WebsiteRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    dialog = std::make_unique<TfrmExportWebsite>(session, scope, explorer, support, nullptr);
    // The folder is set before any test body runs, so a publish writes under out, where the tests
    // look for Index.html and the style sheets.
    ASSERT_TRUE(dialog->Publisher().SetOutputFolder(out));
  }
  void TearDown() override
  {
    // The framework calls TearDown after a SetUp that was skipped or failed, and then there may be
    // no dialog to hide. The dialog is destroyed before the base tears down the objects it was
    // built from.
    if (dialog)
      dialog->hide();
    dialog.reset();
    WebsiteRepository::TearDown();
  }
  // Opens the dialog as the main window does, with a model selected.
  void Open(const QString &group, const QString &model, int level)
  {
    // An ASSERT in a helper ends the helper and not the test: on a refused scope the dialog stays
    // unshown, the failure is recorded, and the calling test goes on with its next line.
    ASSERT_TRUE(dialog->SetScope(P, group, model, level));
    zorvtest::ShowForTest(*dialog);
  }
  // A site the dialog can view: text explorer, no object pages.
  void ChooseTextSite()
  {
    dialog->rdbHtmlLevels->click();
    dialog->ckbExportObjProp->setChecked(false);
  }
  std::unique_ptr<TfrmExportWebsite> dialog;
};

TEST_P(ExportWebsiteDialog, ScopeChoicesFollowTheSelection)
{
  // The rows follow two independent rules. The group choice needs a group id and a level of -1 or
  // above; the model choices need a model id and a level of 0 or above. So A with M3 at level -1
  // gives the group alone, and M3 at level 0 without a group gives the models alone.
  const struct {
    QString group, model;
    int level;
    bool group_on, models_on;
  } cases[] = {
      {A, M3, 2, true, true},           // a model selected
      {A, QString(), -1, true, false},  // a group selected
      {QString(), QString(), -2, false, false},
      {A, QString(), -2, false, false},  // a group id below the group level
      {A, M3, -1, true, false},          // a model id at the group level
      {QString(), M3, 0, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.level);
    // One dialog takes the rows in turn, so every call must also undo the one before. The third
    // row, for example, has to switch off the group choice that the second row switched on.
    ASSERT_TRUE(dialog->SetScope(P, c.group, c.model, c.level));
    EXPECT_TRUE(dialog->rdbDatabase->isEnabled());
    EXPECT_EQ(dialog->rdbGroup->isEnabled(), c.group_on);
    EXPECT_EQ(dialog->rdbModelSingle->isEnabled(), c.models_on);
    EXPECT_EQ(dialog->rdbModelList->isEnabled(), c.models_on);
    // An id that the level rules out is emptied as well as having its choice disabled: the fifth
    // row passes M3 and leaves ModelID empty.
    EXPECT_EQ(dialog->GroupID, c.group_on ? c.group : QString());
    EXPECT_EQ(dialog->ModelID, c.models_on ? c.model : QString());
  }
  // Without a project: false, and the project choice is off.
  EXPECT_FALSE(dialog->SetScope(QString(), A, M3, 2));
  // The refused call still changes the dialog. ProjectID does not keep P from the last accepted
  // scope, although A and M3 were given at a valid level.
  EXPECT_FALSE(dialog->rdbDatabase->isEnabled());
  EXPECT_TRUE(dialog->ProjectID.isEmpty());

  // Every showing starts on the whole project.
  Open(A, M3, 2);
  EXPECT_TRUE(dialog->rdbDatabase->isChecked());
  EXPECT_EQ(dialog->ScopeCode(), 1);
  EXPECT_EQ(dialog->lblScope->text(), QStringLiteral("Projeto \"Exemplo\""));
  zorvtest::SaveScreenshot(*dialog, QStringLiteral("exportwebsite_opened"));
  // Both model choices show the name of the same model and differ only in their code, 3 or 4. The
  // project comes last, so that code 1 is also reached by a click and not just by opening the
  // dialog.
  const struct {
    QRadioButton *choice;
    int code;
    QString shown;
  } choices[] = {{dialog->rdbGroup, 2, "Grupo A"},
                 {dialog->rdbModelSingle, 3, "Terceiro nível"},
                 {dialog->rdbModelList, 4, "Terceiro nível"},
                 {dialog->rdbDatabase, 1, "Projeto \"Exemplo\""}};
  for (const auto &c : choices) {
    c.choice->click();
    EXPECT_EQ(dialog->ScopeCode(), c.code);
    EXPECT_EQ(dialog->lblScope->text(), c.shown);
  }
  // The loop above ended on the project. Without this click the checks after reopening would pass
  // even if the choice were merely remembered.
  dialog->rdbModelList->click();
  dialog->hide();
  Open(A, M3, 2);
  EXPECT_EQ(dialog->ScopeCode(), 1);
  EXPECT_TRUE(dialog->rdbDatabase->isChecked());
}

TEST_P(ExportWebsiteDialog, OptionsAreReadAsTheRunNeedsThem)
{
  Open(A, M3, 2);
  // Clearing every zoom box leaves 75 %.
  for (QCheckBox *c : {dialog->ckbZoom100, dialog->ckbZoom75, dialog->ckbZoom50, dialog->ckbZoom25})
    if (c->isChecked())
      c->click();
  // The loop skips boxes that are already clear, since a click would tick them. It clicks 75 too,
  // yet ends with 75 ticked and the other three clear, so a run has a zoom to work with.
  EXPECT_TRUE(dialog->ckbZoom75->isChecked());
  EXPECT_FALSE(dialog->ckbZoom100->isChecked() || dialog->ckbZoom50->isChecked() || dialog->ckbZoom25->isChecked());

  dialog->rdbModelList->click();
  kWebsiteOptions o;
  ASSERT_TRUE(dialog->PassOptions(o));
  EXPECT_EQ(o.Scope, 4);
  EXPECT_EQ(o.DatabaseID, P);
  // The model list scope passes the group id along with the model id, unlike the group scope
  // further down, which passes no model.
  EXPECT_EQ(o.GroupID, A);
  EXPECT_EQ(o.ModelID, M3);
  EXPECT_TRUE(o.Zoom75);
  EXPECT_FALSE(o.Utf8);  // ANSI by default
  EXPECT_TRUE(o.ObjectProperties && o.ObjectOccurrences && o.ObjectRelations);
  // No explorer choice was made in this test, so this is the one the dialog starts with,
  // rdbJavaTree.
  EXPECT_EQ(o.ExplorerKind, kWebsiteOptions::ScriptTree);
  EXPECT_FALSE(o.Styles.ModelCss.isEmpty());
  EXPECT_FALSE(o.Styles.HighlightBgScript.isEmpty());
  // QDir compares the folders and not the strings, so a trailing slash in either makes no
  // difference. The label checked further down does show that slash.
  EXPECT_EQ(QDir(o.OutputFolder), QDir(out));

  // A ticked box counts only while enabled.
  dialog->ckbExportObjOcc->setEnabled(false);
  // The two options reach false by different ways: occurrences stays ticked but is disabled,
  // relations stays enabled but is cleared. Properties is left alone and must still come out true.
  dialog->ckbExportObjCxn->setChecked(false);
  dialog->rdbEncodingUTF8->click();
  dialog->rdbHtmlDots->click();
  dialog->rdbGroup->click();
  // The same o is filled a second time, so PassOptions has to overwrite what it holds. With the
  // group scope it must clear the M3 left by the first call, not just leave the field alone.
  ASSERT_TRUE(dialog->PassOptions(o));
  EXPECT_TRUE(o.ObjectProperties);
  EXPECT_FALSE(o.ObjectOccurrences);
  EXPECT_FALSE(o.ObjectRelations);
  EXPECT_TRUE(o.Utf8);
  EXPECT_EQ(o.ExplorerKind, kWebsiteOptions::TextDots);
  EXPECT_EQ(o.Scope, 2);
  EXPECT_TRUE(o.ModelID.isEmpty());

  // Between openings the options stay; the scope does not.
  dialog->hide();
  Open(A, M3, 2);
  EXPECT_TRUE(dialog->rdbEncodingUTF8->isChecked());
  EXPECT_TRUE(dialog->rdbHtmlDots->isChecked());
  EXPECT_FALSE(dialog->ckbExportObjCxn->isChecked());
  EXPECT_EQ(dialog->lblTarget->text(), out + "/");
  EXPECT_FALSE(dialog->Panel1->isVisible());
}

TEST_P(ExportWebsiteDialog, ARunIsBusyUntilItReturnsAndThenTheSiteCanBeViewed)
{
  Open(A, M3, 2);
  ChooseTextSite();
  // Nothing has been published to out yet, so there is no home page to view and no sheet to give a
  // new theme.
  EXPECT_FALSE(dialog->actOpen->isEnabled());
  EXPECT_FALSE(dialog->actApplyTheme->isEnabled());
  int steps = 0, shots = 0;
  // The observer is called from inside the run, while trigger() below has not returned. Its checks
  // use EXPECT because an ASSERT would leave only the lambda and not the test.
  dialog->RunStepObserver = [&] {
    ++steps;
    EXPECT_TRUE(dialog->Busy());
    EXPECT_FALSE(dialog->pnlMenu->isEnabled());
    for (QFrame *b : dialog->pnlBlock)
      EXPECT_FALSE(b->isEnabled());
    for (QAction *a : {dialog->actHelp, dialog->actClose, dialog->actSave, dialog->actOpen, dialog->actApplyTheme,
                       dialog->actViewLinks})
      EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Esc, the window manager's close and a second press change nothing.
    zorvtest::SendKey(*dialog, Qt::Key_Escape);
    // Calling reject() and close() directly goes past the disabled actClose, so the dialog itself
    // has to refuse while it is busy. Being still visible shows that none of the three ways got
    // through.
    dialog->reject();
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    const QString before = dialog->pnlMessage->text();
    // The slot is called directly because triggering a disabled action does nothing. A second run
    // started here would be nested in the first; the unchanged message shows that the call was
    // turned away.
    dialog->actSaveExecute();
    EXPECT_EQ(dialog->pnlMessage->text(), before);
    // The picture is taken at the third step, which is sure to come, since the test asks for more
    // than two steps after the run.
    if (steps == 3 && shots++ == 0)
      zorvtest::SaveScreenshot(*dialog, QStringLiteral("exportwebsite_running"));
  };
  // Emptied so that the count of exactly one message after the run covers this run alone.
  zorvtest::MessageLog().clear();
  // The run is over when trigger() returns. The observer is then taken off, because it holds
  // references to the local counters and would check for a busy dialog in later calls.
  dialog->actSave->trigger();
  dialog->RunStepObserver = {};
  EXPECT_GT(steps, 2);
  EXPECT_TRUE(dialog->Publisher().LastRun().Ok);
  // The box names the folder the site went to.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().constLast().kind, MsgKind::Info);
  // Only the end of the text is compared. The expected folder takes the system's separators, as
  // the box shows it to the user.
  EXPECT_TRUE(zorvtest::MessageLog().constLast().text.endsWith(
      QStringLiteral("publicado com sucesso na pasta \r\n \r\n ") +
      QDir::toNativeSeparators(dialog->Publisher().OutputDir().Root)))
      << zorvtest::MessageLog().constLast().text.toStdString();
  EXPECT_FALSE(dialog->Busy());
  EXPECT_TRUE(dialog->pnlMenu->isEnabled());
  for (QFrame *b : dialog->pnlBlock)
    EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(dialog->actSave->isEnabled() && dialog->actHelp->isEnabled() && dialog->actClose->isEnabled());
  EXPECT_TRUE(dialog->actOpen->isEnabled());
  EXPECT_TRUE(dialog->actApplyTheme->isEnabled());
  EXPECT_TRUE(QFileInfo(out + "/Index.html").isFile());
  // An override cursor belongs to the whole application, so one left behind by the run would stay
  // on windows other than this one.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  zorvtest::SaveScreenshot(*dialog, QStringLiteral("exportwebsite_published"));

  // Ctrl+V opens the home page through the desktop's opener.
  QList<QUrl> opened;
  // The lambda records the address and answers true like an opener that succeeded, so no browser
  // starts. The list keeps growing through the rest of the test: a size that stays at 1 proves
  // that nothing more was opened.
  ScopedLinkOpener opener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  zorvtest::SendKey(*dialog, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(opened.size(), 1);
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link, and the same file would then have two names.
  EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(out + "/Index.html").canonicalFilePath());
  // No link report yet: its action is off, and asked anyway names the file.
  EXPECT_FALSE(dialog->actViewLinks->isEnabled());
  zorvtest::MessageLog().clear();
  // The action is switched on by hand so that its being off cannot be what stops the call. The
  // missing report file must be noticed by the slot itself.
  dialog->actViewLinks->setEnabled(true);
  dialog->actViewLinksExecute();
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(zorvtest::MessageLog().constLast().text.contains("@Website_Links.html"));
  // A home page gone since the check: an error box naming it, nothing opens.
  ASSERT_TRUE(QFile::remove(out + "/Index.html"));
  // actOpen is still enabled from the check after the run, so the key press gets through and the
  // file has to be looked for again at that moment. The log was not cleared, hence two error
  // boxes: the link report's and this one.
  zorvtest::SendKey(*dialog, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(Boxes(MsgKind::Error), 2);
  EXPECT_TRUE(zorvtest::MessageLog().constLast().text.contains("Index.html"));

  // Esc closes when no run is going.
  zorvtest::SendKey(*dialog, Qt::Key_Escape);
  EXPECT_TRUE(zorvtest::WaitUntilHidden(*dialog));
}

TEST_P(ExportWebsiteDialog, AFailedRunLeavesTheSiteAndItsActionsAsTheyWere)
{
  Open(A, M3, 2);
  ChooseTextSite();
  dialog->actSaveExecute();
  ASSERT_TRUE(dialog->Publisher().LastRun().Ok);
  // The whole tree is kept for comparison, so a single page replaced or added by the failed run
  // would show and not just a missing Index.html.
  const auto before = TreeState(out);
  // A page that cannot be written: the run fails with the publisher's own
  // message and the old site stays.
  zorvtest::MessageLog().clear();
  // The seam refuses one page and lets the others through, so the run fails partway. It is static
  // and outlives the dialog, so it is taken off straight after the run, or later runs and tests
  // would fail too.
  kClassWebsite::SetWriteSeam([](const QString &path) { return !path.endsWith("Welcome.html"); });
  dialog->actSaveExecute();
  kClassWebsite::SetWriteSeam({});
  EXPECT_FALSE(dialog->Publisher().LastRun().Ok);
  EXPECT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_EQ(TreeState(out), before);
  EXPECT_TRUE(dialog->actOpen->isEnabled());
  EXPECT_TRUE(dialog->pnlMenu->isEnabled());

  // An output folder that is a file: refused with a message, nothing written.
  const QString file = zorvtest::MakeTempDir("plain") + "/afile";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Setting the folder succeeds although the path names a file. The refusal comes later, from the
  // run, and must leave that file a plain file.
  ASSERT_TRUE(dialog->Publisher().SetOutputFolder(file));
  zorvtest::MessageLog().clear();
  dialog->actSaveExecute();
  EXPECT_FALSE(dialog->Publisher().LastRun().Ok);
  EXPECT_GE(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(QFileInfo(file).isFile());
  // There can be no home page below a plain file, so viewing goes off, while publishing stays on
  // for another try with a different folder.
  EXPECT_FALSE(dialog->actOpen->isEnabled());
  EXPECT_TRUE(dialog->actSave->isEnabled());

  // The project gone from the explorer: told, and nothing is published.
  ASSERT_TRUE(dialog->Publisher().SetOutputFolder(out + "2"));
  // The explorer's snapshot is replaced by an empty one after the scope was accepted. The
  // project's row stays in the database, so this is the opposite case to the next test.
  explorer.snap = kWebsiteExplorerSnapshot();
  zorvtest::MessageLog().clear();
  dialog->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_FALSE(QFileInfo::exists(out + "2"));
  EXPECT_TRUE(dialog->actSave->isEnabled());
}

TEST_P(ExportWebsiteDialog, AProjectDeletedMeanwhileIsToldAndNothingIsWritten)
{
  Open(A, M3, 2);
  ChooseTextSite();
  // The result is the number of rows removed. Asserting 1 makes sure the project was really there
  // and is now gone, while the explorer's snapshot still lists it.
  ASSERT_EQ(SqlExecute(repo.query, QStringLiteral("DELETE FROM dbDatabase WHERE DatabaseID = ?"), {P}), 1);
  zorvtest::MessageLog().clear();
  dialog->actSaveExecute();
  EXPECT_FALSE(dialog->Publisher().LastRun().Ok);
  ASSERT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(zorvtest::MessageLog().constLast().text.contains(QStringLiteral("não existe mais")));
  EXPECT_FALSE(QFileInfo(out + "/Index.html").exists());
}

TEST_P(ExportWebsiteDialog, ANewThemeRewritesTheSheetsEachWholeOrNotAtAll)
{
  Open(A, M3, 2);
  ChooseTextSite();
  dialog->actSaveExecute();
  ASSERT_TRUE(dialog->actApplyTheme->isEnabled());
  const QString model = out + "/ZORV_Styles/Style_Model.css";
  const QString levels = out + "/ZORV_Styles/Style_Explorer_Hmtl.css";
  const QByteArray oldModel = ReadAll(model);
  // clicked is called directly with the panel as its own argument, which chooses the theme without
  // needing a mouse position.
  dialog->pnlTheme[6]->clicked(dialog->pnlTheme[6]);
  dialog->actApplyTheme->trigger();
  EXPECT_NE(ReadAll(model), oldModel);
  EXPECT_TRUE(dialog->actOpen->isEnabled());

  // A sheet that cannot be written: an error box naming it, the others kept.
  const QByteArray keptLevels = ReadAll(levels);
  ASSERT_TRUE(QFile::remove(model));
  // A folder of the same name blocks the sheet on any system and for any user, where taking away
  // write permission would not stop an administrator.
  ASSERT_TRUE(QDir().mkpath(model));  // a folder where the sheet belongs
  zorvtest::MessageLog().clear();
  dialog->pnlTheme[2]->clicked(dialog->pnlTheme[2]);
  // Called directly and not through the action, because the return value is wanted: false when a
  // sheet could not be written.
  EXPECT_FALSE(dialog->ApplyTheme());
  ASSERT_EQ(Boxes(MsgKind::Error), 1);
  EXPECT_TRUE(zorvtest::MessageLog().constLast().text.contains("Style_Model.css"));
  // The bytes compared with were read after theme 6 was applied, so the sheet must keep that theme
  // and not fall back to the first published one.
  EXPECT_EQ(ReadAll(levels), keptLevels);
  EXPECT_TRUE(QFileInfo(model).isDir());
}

TEST_P(ExportWebsiteDialog, FolderButtonsStartWhereTheFolderIsAndKeepItWhenCancelled)
{
  Open(A, M3, 2);
  // The output does not exist yet: the dialog starts at its nearest parent.
  const QString target = zorvtest::MakeTempDir("target");
  ASSERT_TRUE(dialog->Publisher().SetOutputFolder(target + "/new/site"));
  QString started;
  QString answer;
  // The runner answers modal dialogs in place of a user. It captures answer by reference, so
  // setting that variable later changes the reply: empty cancels, a path is chosen and accepted.
  // Dialogs other than file dialogs are rejected.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    auto *files = qobject_cast<QFileDialog *>(&d);
    if (!files)
      return int(QDialog::Rejected);
    started = files->directory().absolutePath();
    if (answer.isEmpty())
      return int(QDialog::Rejected);
    files->setDirectory(answer);
    files->selectFile(answer);
    return int(QDialog::Accepted);
  });
  dialog->actDefineTarget->trigger();
  // Neither new nor new/site exists, so the search for a starting folder goes up two levels to
  // target.
  EXPECT_EQ(started, QDir(target).absolutePath());
  EXPECT_EQ(dialog->lblTarget->text(), target + "/new/site/");

  // A chosen folder holding a site enables the view actions.
  ChooseTextSite();
  dialog->actSaveExecute();
  ASSERT_TRUE(dialog->Publisher().LastRun().Ok);
  // The run above created target/new/site with a site in it. Moving the output up to target, which
  // holds no home page itself, gives the button something to change.
  ASSERT_TRUE(dialog->Publisher().SetOutputFolder(target));
  // The folder was changed on the publisher and not through the dialog's button, so the test asks
  // for the check itself. After the button below it does not need to.
  dialog->CheckSiteActions();
  EXPECT_FALSE(dialog->actOpen->isEnabled());
  answer = target + "/new/site";
  dialog->actDefineTarget->trigger();
  EXPECT_EQ(started, QDir(target).absolutePath());
  EXPECT_EQ(QDir(dialog->Publisher().OutputDir().Root), QDir(answer));
  EXPECT_TRUE(dialog->actOpen->isEnabled());

  // A new template folder is counted again.
  const QString templ = zorvtest::MakeTempDir("templ");
  // The result is not checked here, but a missing folder would make the opening of Style_Model.css
  // in the loop fail.
  QDir().mkpath(templ + "/ZORV_Styles");
  // Opening for writing is enough to create the files, empty as they are, because they are only
  // counted: two pages, one sheet and no logo.
  for (const char *name : {"/Index.html", "/Welcome.html", "/ZORV_Styles/Style_Model.css"}) {
    QFile file(templ + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  answer = templ;
  dialog->actDefineSource->trigger();
  EXPECT_EQ(dialog->valTemplate_HMTL->text(), "2");
  EXPECT_EQ(dialog->valTemplate_CSS->text(), "1");
  EXPECT_EQ(dialog->valTemplate_Logo->text(), "0");
  // A kind of file with a count above zero keeps its box enabled; the logo count of 0 switches its
  // box off.
  EXPECT_TRUE(dialog->ckbCopyFiles_HTML->isEnabled());
  EXPECT_FALSE(dialog->ckbShowLogo_Explorer->isEnabled());
  answer.clear();
  dialog->actDefineSource->trigger();
  EXPECT_EQ(QDir(dialog->Publisher().TemplateDir().Root), QDir(templ));
}

TEST_P(ExportWebsiteDialog, LayoutTextsAndColours)
{
  // The dialog has not been shown yet, so these are the values its construction gives it.
  EXPECT_EQ(dialog->size(), QSize(965, 586));
  EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog->font().family(), QStringLiteral("Segoe UI"));
  EXPECT_EQ(dialog->font().pointSize(), 8);
  EXPECT_EQ(dialog->lblFormTitle->text(), StrLetterSpaceTitle("Exportar Website com Processos", true));
  EXPECT_EQ(dialog->actSave->text(), QStringLiteral("Publicar website"));
  // The lists are compared in order, so F2 must stay the first shortcut.
  EXPECT_EQ(dialog->actSave->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)}));
  EXPECT_EQ(dialog->actOpen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
  EXPECT_EQ(dialog->actHelp->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(dialog->actClose->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(dialog->actApplyTheme->toolTip(), QStringLiteral("Aplicar novo tema"));
  EXPECT_EQ(dialog->actViewLinks->text(), QStringLiteral("Visualizar análise"));
  EXPECT_EQ(dialog->actDefineTarget->toolTip(), QStringLiteral("Alterar pasta"));
  EXPECT_EQ(dialog->actDefineSource->toolTip(), QStringLiteral("Alterar pasta"));
  EXPECT_EQ(dialog->pnlTitle[0]->text(), QStringLiteral("DEFINIR CONTEÚDO"));
  EXPECT_EQ(dialog->txtPanel[11]->text(), QStringLiteral("ANÁLISE DE LINKS DO WEBSITE"));
  EXPECT_EQ(dialog->txtTemplate_Icon->text(), QStringLiteral("arquivo  .PNG (ícone)"));
  EXPECT_EQ(dialog->pnlTheme[20]->Caption(), QStringLiteral("C"));
  EXPECT_EQ(dialog->pnlTheme[20]->toolTip(), QStringLiteral("Customizar tema de cores"));
  QString letters;
  for (kColorPanel *p : dialog->pnlPreview)
    letters += p->Caption();
  EXPECT_EQ(letters, QStringLiteral("PREVIEW"));
  EXPECT_TRUE(dialog->pnlTheme[0]->HasChosenLook());
  EXPECT_TRUE(dialog->rdbEncodingAnsi->isChecked());
  EXPECT_TRUE(dialog->rdbJavaTree->isChecked());
  EXPECT_FALSE(dialog->lblScope->isEnabled());
  EXPECT_TRUE(dialog->lblScope->isReadOnly());

  SkinDialogColors colors;
  // The red part runs from 5 to 95 in steps of 10, so no two colours are equal and a part painted
  // from the wrong slot is noticed.
  for (int i = 0; i < 10; ++i)
    colors[size_t(i)] = QColor(10 * i + 5, 100, 200);
  dialog->ApplySkinColors(colors);
  EXPECT_EQ(dialog->palette().color(QPalette::Window), colors[0]);
  EXPECT_EQ(dialog->pnlForm->palette().color(QPalette::Window), colors[1]);
  EXPECT_EQ(dialog->pnlMenu->palette().color(QPalette::Window), colors[2]);
  EXPECT_EQ(dialog->pnlMessage->palette().color(QPalette::Window), colors[3]);
  EXPECT_EQ(dialog->pnlBlock[3]->palette().color(QPalette::Window), colors[4]);
  EXPECT_EQ(dialog->pnlNumber[1]->palette().color(QPalette::Window), colors[5]);
  EXPECT_EQ(dialog->pnlTitle[2]->palette().color(QPalette::Window), colors[6]);
  EXPECT_EQ(dialog->pnlPanel[7]->palette().color(QPalette::Window), colors[7]);
  // The field is filled with its Base colour and not with Window, so this slot is looked up under
  // another role than the ones above.
  EXPECT_EQ(dialog->lblTarget->palette().color(QPalette::Base), colors[8]);

  // F1 opens help topic 182.
  QList<QUrl> opened;
  ScopedLinkOpener opener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  // Opened only now, because the key has to reach a visible dialog and the text widths are
  // measured on the laid-out one.
  Open(A, M3, 2);
  zorvtest::SendKey(*dialog, Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toString(), HelpTopicAddress(182));
  EXPECT_TRUE(zorvtest::TextsThatDoNotFit(*dialog).isEmpty())
      << zorvtest::TextsThatDoNotFit(*dialog).join("\n").toStdString();
}

// Every TEST_P above runs once on each of the two backends, so what it expects must hold for both.
// The last argument gives the runs readable names.
INSTANTIATE_TEST_SUITE_P(Backends, ExportWebsiteDialog,
                         testing::Values(webtest::Backend::Sqlite, webtest::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
