/*
 * Drives the XPDL and BPMN import dialogs with no main window and no import host behind them, so a
 * file can be read and counted but the import cannot start. A ScopedModalRunner answers the file
 * dialog in place of a user and must be alive when actChange is triggered. Cancelling that dialog
 * still reads the path given earlier through SetFilePath. The remaining checks look at the
 * options, the language list and the state the file dialog leaves behind.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "formimportmodel.h"
#include "interchangetestutil.h"
#include "testsupport.h"
#include "zodov_functions_settings.h"

namespace {

TEST(ImportDialogs, ShowingForgetsTheFileAndKeepsTheOptions)
{
  TfrmImportXPDL form(nullptr, nullptr);
  EXPECT_TRUE(form.ckbRuleOccurrence->isChecked());
  EXPECT_EQ(form.ckbRuleSizes->text(), QStringLiteral("Converter tamanhos dos objetos para ZORV"));
  EXPECT_EQ(form.actExecute->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)}));
  // Changed from its default before the showing, since an untouched box could not tell keeping
  // from resetting.
  form.ckbRuleColors->setChecked(false);
  form.FormShow();
  EXPECT_EQ(form.lblFile->text(), QStringLiteral(" Não definido"));
  EXPECT_EQ(form.txtQuantObjTasks->text(), QStringLiteral("-"));
  // Before a file is read the total is blank, while the count of tasks shows a dash.
  EXPECT_EQ(form.txtQuantObjTotal->text(), QString());
  EXPECT_FALSE(form.actExecute->isEnabled());
  EXPECT_TRUE(form.actChange->isEnabled());
  EXPECT_EQ(form.StatusText(), QStringLiteral("   Favor especificar arquivo XPDL para importação"));
  EXPECT_FALSE(form.ckbRuleColors->isChecked());

  // A readable file without an open BPMN model: counts, but no start.
  const QByteArray xpdl =
      "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\"><WorkflowProcesses><WorkflowProcess Id=\"p\">"
      "<Activities><Activity Id=\"a\" Name=\"A\"><Implementation><Task/></Implementation>"
      "<NodeGraphicsInfos><NodeGraphicsInfo Width=\"90\" Height=\"60\"><Coordinates XCoordinate=\"10\" "
      "YCoordinate=\"10\"/></NodeGraphicsInfo></NodeGraphicsInfos></Activity></Activities>"
      "</WorkflowProcess></WorkflowProcesses></Package>";
  form.SetFilePath(interchangetest::WriteFixture(xpdl, QStringLiteral("one.xpdl")));
  // The path was set above, so the cancelled dialog leaves it as it is and the form reads that
  // file.
  zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
  form.actChange->trigger();
  EXPECT_EQ(form.lblFile->text(), QStringLiteral("one.xpdl"));
  // The file's single activity makes the total 1, and the start stays disabled because no model is
  // open.
  EXPECT_EQ(form.txtQuantObjTotal->text(), QStringLiteral("1"));
  EXPECT_FALSE(form.actExecute->isEnabled());
  EXPECT_TRUE(form.actClose->isEnabled());
}

TEST(ImportDialogs, TheBpmnLanguageListFollowsTheReader)
{
  TfrmImportBPMN form(nullptr, nullptr);
  EXPECT_EQ(form.ckbRuleSizes->text(), QStringLiteral("Ajustar tamanhos dos objetos para ZORV"));
  // Two flags set give three entries: one with code -1 in front, then the two languages.
  form.Reader.HasLanguage = {true, true, false, false, false};
  form.FFillLanguages();
  ASSERT_EQ(form.cboLanguageText->count(), 3);
  EXPECT_EQ(form.cboLanguageText->itemText(1), QStringLiteral("Inglês"));
  EXPECT_EQ(form.cboLanguageCode->itemText(0), QStringLiteral("-1"));
  form.FSelectLanguage(20);
  EXPECT_EQ(form.cboLanguageText->currentText(), QStringLiteral("Português"));
  EXPECT_EQ(form.FGetChosenLanguage(), 20);
  zorvtest::ShowForTest(form);  // showing hides the list again: shown after
  form.lblLanguage->setVisible(true);
  form.cboLanguageText->setVisible(true);
  zorvtest::SaveScreenshot(form, QStringLiteral("import-bpmn-language"));
  form.hide();
  // A code of -1 kept in an unsigned byte reads as 255, and must come back as -1.
  form.FSelectLanguage(255);  // "Default" as a byte
  EXPECT_EQ(form.FGetChosenLanguage(), -1);
  form.FSelectLanguage(40);  // not listed: nothing chosen, the first entry is taken
  EXPECT_EQ(form.cboLanguageText->currentIndex(), -1);
  EXPECT_EQ(form.FGetChosenLanguage(), -1);
  form.Reader.HasLanguage = {};
  form.FFillLanguages();
  // With no language listed, code 20 falls on the first entry, unlike the unlisted 40 above, which
  // selected nothing.
  form.FSelectLanguage(20);
  EXPECT_EQ(form.cboLanguageText->currentIndex(), 0);
}

}  // namespace

namespace {

// A name typed in the file dialog opens its completion list; the dialog
// closes with the list still up, as a click elsewhere can leave it.
int TypeAndLeaveTheCompletionOpen(QDialog &d, bool *popupWasShown)
{
  auto *dialog = qobject_cast<QFileDialog *>(&d);
  // Any other dialog is turned away with the flag still false, which the calling test then
  // reports.
  if (!dialog)
    return int(QDialog::Rejected);
  zorvtest::ShowForTest(*dialog);
  for (QCompleter *c : dialog->findChildren<QCompleter *>()) {
    // The prefix matches "one.xpdl", the file the test puts in the folder.
    c->setCompletionPrefix(QStringLiteral("o"));
    c->complete();
    // The list fills as the folder is read: shown as it is then.
    if (c->popup() && !c->popup()->isVisible())
      c->popup()->show();
    *popupWasShown = *popupWasShown || (c->popup() && c->popup()->isVisible());
  }
  // Only the dialog is hidden here; putting the list away is left to the form, which is what the
  // test looks at.
  dialog->hide();
  return int(QDialog::Rejected);
}

}  // namespace

TEST(ImportDialogs, NoCompletionListOfTheFileDialogStaysOverTheForm)
{
  // This holds the path of the file itself; its folder is taken from it below.
  const QString folder = interchangetest::WriteFixture("<x/>", QStringLiteral("one.xpdl"));
  TfrmImportXPDL form(nullptr, nullptr);
  zorvtest::ShowForTest(form);
  bool shown = false;
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) { return TypeAndLeaveTheCompletionOpen(d, &shown); });
    form.dlgOpen->setDirectory(QFileInfo(folder).absolutePath());
    form.actChange->trigger();
  }
  // Guards the loop below, which would also pass if no list had ever opened.
  EXPECT_TRUE(shown) << "the list was up when the dialog closed";
  // The dialog belongs to the form and outlives its run, so its completers can still be asked.
  for (QCompleter *c : form.dlgOpen->findChildren<QCompleter *>())
    EXPECT_FALSE(c->popup() && c->popup()->isVisible());
  form.hide();
}

// The options' captions fit their boxes, and the file dialog starts in the
// data folder's Xpdl folder, the one the export writes into, made only when
// the user first browses.
TEST(ImportDialogs, CaptionsFitAndTheFileDialogStartsWhereTheExportWrites)
{
  const QString xpdl = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Xpdl");
  // A folder or a remembered path left by an earlier run would spoil the checks on the starting
  // folder, so both go before the form is made.
  QDir(xpdl).removeRecursively();
  IniWriteLastPath(QStringLiteral("Xpdl"), QString());
  TfrmImportXPDL form(nullptr, nullptr);
  // The boxes have their real widths only once the form is laid out and shown.
  zorvtest::ShowForTest(form);
  for (QCheckBox *c : {form.ckbRuleOccurrence, form.ckbRuleColors, form.ckbRuleSizes})
    EXPECT_LE(c->sizeHint().width(), c->width()) << c->text().toStdString();
  zorvtest::SaveScreenshot(form, QStringLiteral("import-xpdl-options"));
  EXPECT_EQ(form.LastFolder, xpdl + u'/');
  EXPECT_FALSE(QFileInfo::exists(xpdl)) << "nothing made before the user browses";
  QString started;
  {
    // The folder is read while the dialog is up; if no file dialog came, the text stays empty and
    // the comparison below fails.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      if (auto *dialog = qobject_cast<QFileDialog *>(&d))
        started = dialog->directory().absolutePath();
      return int(QDialog::Rejected);
    });
    form.actChange->trigger();
  }
  EXPECT_EQ(started, xpdl);
  // The folder was absent before the trigger, so browsing is what made it.
  EXPECT_TRUE(QFileInfo(xpdl).isDir());
  form.hide();
}
