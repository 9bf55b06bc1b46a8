// The four customer manual forms: entries, captions, target names, the
// document run with its save retry, outcomes and viewing the result.
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include "docxreader.h"
#include "formexportmanualkvarn.h"
#include "formexportmanualmarivel.h"
#include "formexportmanualoxbel.h"
#include "formexportmanualtrevan.h"
#include "linkopener.h"
#include "manualformfixture.h"
#include "manualtexts.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"

using manualtest::ManualFormTest;
using repotest::Backend;

namespace {

// A file that cannot be opened gives an empty array, just like an empty file. The tests that
// compare the result with "earlier" therefore also fail when the file has disappeared.
QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so an existing file is replaced. The ASSERT leaves only this helper, not
// the calling test, and it compiles only because the function returns void. The QFile destructor
// closes the file, so the bytes are on disk when the call returns.
void WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Builds the forms over the state of the base fixture: session, commands, folder, query,
// connection and builder. Kvarn(), Oxbel() and Marivel() hand the same builder to each form, so a
// hook set in builder->during after the form was made still takes effect, and builder->runs adds
// up over the forms of one test.
class ManualForms : public ManualFormTest {
 protected:
  // Returns a form without the test builder, which is enough for tests of names, captions and
  // entries that create no document. UseFolder comes before the form is handed out, so proposals
  // look for taken names in the test's folder and not in a remembered one.
  template <typename Form>
  std::unique_ptr<Form> Make()
  {
    auto form = std::make_unique<Form>(session.get(), commands.get(), nullptr, nullptr);
    UseFolder(*form, folder);
    return form;
  }
  std::unique_ptr<TfrmExportManualKvarn> Kvarn()
  {
    auto form = Make<TfrmExportManualKvarn>();
    form->SetBuilder(builder);
    return form;
  }
  std::unique_ptr<TfrmExportManualOxbel> Oxbel()
  {
    auto form = Make<TfrmExportManualOxbel>();
    form->SetBuilder(builder);
    return form;
  }
  std::unique_ptr<TfrmExportManualMarivel> Marivel()
  {
    auto form = Make<TfrmExportManualMarivel>();
    form->SetBuilder(builder);
    return form;
  }
};

// One form goes through the rows in order, and the order matters: the refused last row expects the
// group and model that the third row left behind.
TEST_P(ManualForms, EntriesTakeTheExplorerScopeAndRefuseAMissingProject)
{
  auto form = Kvarn();
  // The level goes with the deepest ID given: -2 for a project, -1 for a group, 1 for a model. IDs
  // left empty give the name NOT DEFINED. The model name is expected raw, with its double blank
  // and line break, because cleaning belongs to the file name and not to the source.
  const struct {
    const char *project, *group, *model;
    int level;
    bool result;
    const char *projectName, *groupId, *groupName, *modelId, *modelName;
  } cases[] = {
      {"D1", "", "", -2, true, "Compras", "", "NOT DEFINED", "", "NOT DEFINED"},
      {"D1", "G1", "", -1, true, "Compras", "G1", "Suprimentos", "", "NOT DEFINED"},
      {"D1", "G1", "M1", 1, true, "Compras", "G1", "Suprimentos", "M1", "Aprovar  pedido\r\nde compra"},
      // An empty project: the box, false, and the earlier group and model kept.
      {"", "G2", "M2", 1, false, "NOT DEFINED", "G1", "Suprimentos", "M1", "Aprovar  pedido\r\nde compra"},
  };
  for (const auto &c : cases) {
    zorvtest::MessageLog().clear();
    EXPECT_EQ(form->SetSource(c.project, c.group, c.model, c.level), c.result) << c.level;
    // In the refused row DatabaseID is expected to be empty and ProjectName NOT DEFINED, so a
    // refusal does overwrite the project fields while group and model stay.
    const kManualSource &s = form->Source();
    EXPECT_EQ(s.DatabaseID, QString::fromUtf8(c.project));
    EXPECT_EQ(s.ProjectName, QString::fromUtf8(c.projectName));
    EXPECT_EQ(s.GroupID, QString::fromUtf8(c.groupId));
    EXPECT_EQ(s.GroupName, QString::fromUtf8(c.groupName));
    EXPECT_EQ(s.ModelID, QString::fromUtf8(c.modelId));
    EXPECT_EQ(s.ModelName, QString::fromUtf8(c.modelName));
    // Fatal on purpose: constFirst() below must not be reached with an empty log.
    ASSERT_EQ(zorvtest::MessageLog().size(), c.result ? 0 : 1);
    if (!c.result) {
      EXPECT_EQ(zorvtest::MessageLog().constFirst().kind, MsgKind::Error);
      EXPECT_TRUE(zorvtest::MessageLog().constFirst().text.startsWith(kManualBoxTitle));
    }
  }
}

// The two entries switch DocumentMode, 1 for PDD and 2 for GAP, and each leaves the other's fields
// alone. The mode decides the caption and which action both publish buttons carry.
TEST_P(ManualForms, TrevanEntriesKeepEachOthersFieldsAndSetTheCaption)
{
  auto form = Make<TfrmExportManualTrevan>();
  EXPECT_TRUE(form->SetSourcePDD("D1", "G1", "M1", 1));
  EXPECT_EQ(form->DocumentMode, 1);
  EXPECT_TRUE(form->SetGapObject("O7"));
  EXPECT_EQ(form->DocumentMode, 2);
  // The model and group still come from the PDD entry, since SetGapObject adds its object without
  // clearing the source.
  EXPECT_EQ(form->Source().ModelID, QStringLiteral("M1"));
  EXPECT_EQ(form->Source().GroupName, QStringLiteral("Suprimentos"));
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("    C R I A R   D O C U M E N T O   D E   G A P   F U N C I O N A L"));
  EXPECT_EQ(form->btnPublish->defaultAction(), form->actPublishGAP);
  EXPECT_EQ(form->btnPublish2->defaultAction(), form->actPublishGAP);
  // Going back to the PDD resets mode and buttons, yet the GAP object O7 stays stored. Code that
  // reads GapDocumentObjectID must look at the mode as well.
  EXPECT_TRUE(form->SetSourcePDD("D1", "", "", -2));
  EXPECT_EQ(form->GapDocumentObjectID, QStringLiteral("O7"));
  EXPECT_EQ(form->DocumentMode, 1);
  EXPECT_EQ(form->btnPublish2->defaultAction(), form->actPublishPDD);
  // Without a project nothing changes: caption, buttons and mode stay.
  const QString caption = form->windowTitle();
  EXPECT_FALSE(form->SetSourcePDD("", "", "", -2));
  EXPECT_EQ(form->windowTitle(), caption);
  EXPECT_EQ(form->DocumentMode, 1);
}

TEST_P(ManualForms, CaptionsHelpTopicsAndRememberedFolders)
{
  auto kvarn = Kvarn();
  EXPECT_EQ(kvarn->windowTitle(), QStringLiteral("   P R O C E D I M E N T O   K V A R N"));
  EXPECT_EQ(kvarn->txtTarget->text(), QStringLiteral(" D E S T I N O"));
  EXPECT_EQ(kvarn->actPublish->text(), QStringLiteral("   Criar manual"));
  EXPECT_EQ(kvarn->actClose->text(), QStringLiteral("Retornar"));
  auto oxbel = Make<TfrmExportManualOxbel>();
  auto marivel = Make<TfrmExportManualMarivel>();
  auto trevan = Make<TfrmExportManualTrevan>();
  EXPECT_EQ(trevan->edtProjectName->text(), QStringLiteral("Transformação digital"));
  EXPECT_EQ(trevan->lblProjectName->text(), QStringLiteral("Nome do projeto"));
  EXPECT_EQ(marivel->actPublish->text(), QStringLiteral("  Criar especificação"));
  // Marivel and Trevan share help topic 187, and Oxbel, Marivel and Trevan share one settings
  // section. The folder check below depends on that shared section.
  const QList<QPair<TfrmExportManual *, QPair<int, const char *>>> table = {
      {kvarn.get(), {185, "Export.Kvarn"}},
      {oxbel.get(), {186, "Export.Oxbel"}},
      {marivel.get(), {187, "Export.Oxbel"}},
      {trevan.get(), {187, "Export.Oxbel"}},
  };
  for (const auto &row : table) {
    EXPECT_EQ(row.first->HelpTopic(), row.second.first) << row.first->objectName().toStdString();
    EXPECT_EQ(row.first->IniSection(), QLatin1String(row.second.second));
  }
  // A folder Oxbel wrote into is where a new Marivel form starts.
  const QString shared = zorvtest::MakeTempDir(QStringLiteral("shared")) + u'/';
  // The setting must be written before the form is built, as the folder is checked straight after
  // construction. Make() would not do here, because its UseFolder call would replace the
  // remembered folder.
  ASSERT_TRUE(IniWriteLastPath(QStringLiteral("Export.Oxbel"), shared));
  TfrmExportManualMarivel fresh(session.get(), commands.get(), nullptr, nullptr);
  EXPECT_EQ(fresh.TargetFolder(), shared);
  // Empties the shared section again, so that forms made later do not start in this temporary
  // folder.
  ASSERT_TRUE(IniWriteLastPath(QStringLiteral("Export.Oxbel"), QString()));
}

// Covers the naming rule of each form on 15 March 2024. The parts build on each other: the files
// written for Kvarn stay in the folder and decide the last expectation, and the connection is
// closed only at the end because nothing reopens it.
TEST_P(ManualForms, ProposesFreeNamesOnAFixedDate)
{
  auto kvarn = Kvarn();
  ASSERT_TRUE(kvarn->SetSource("D1", "", "", -2));
  kvarn->UpdateTarget(true);
  EXPECT_EQ(kvarn->TargetFileName(), QStringLiteral("2024-0315-Compras.docx"));
  EXPECT_EQ(kvarn->TargetFolder(), folder);
  EXPECT_EQ(kvarn->lblFile->text(), kvarn->TargetFileName());
  EXPECT_EQ(kvarn->lblPath->text(), folder);
  for (const char *taken : {"2024-0315-Compras.docx", "2024-0315-Compras (1).docx", "2024-0315-Compras (2).docx"})
    WriteFile(folder + QLatin1String(taken), "x");
  // The plain name and the numbers 1 and 2 are taken, so the proposal counts on to 3.
  kvarn->UpdateTarget(true);
  EXPECT_EQ(kvarn->TargetFileName(), QStringLiteral("2024-0315-Compras (3).docx"));

  // Oxbel: the model's code, the owner's revision, the date.
  auto oxbel = Make<TfrmExportManualOxbel>();
  ASSERT_TRUE(DbCreateModelRow(query, "M2", "G1", "0", "1.2.3 Compras", 20, 1, QString(), "ana", "m"));
  ASSERT_TRUE(DbCreateModelRow(query, "M3", "G1", "0", "Abcdefghijklmnopqrstuvwxyz", 20, 1, QString(), "ana", "m"));
  ASSERT_TRUE(DbCreateObjectRow(query, "O2", "G1", "Compras", 10, QString(), QString(), "ana", "m", 0));
  // Makes O2 the owner of model M2 and gives it revision 02. M3 gets no such object, so its name
  // has to fall back to the text for a revision not filled in.
  ASSERT_EQ(SqlExecute(query, "UPDATE dbObject SET ModelIDChild = 'M2', FreeText01 = '02' WHERE ObjectID = 'O2'"),
            1);
  // The code ends at the first blank, so "1.2.3 Compras" gives "1.2.3". M3 has no blank and is cut
  // to 20 characters, a to t. M9 gets no row here, and its code becomes "Nome".
  const struct {
    const char *model, *name;
  } oxbelCases[] = {
      {"M2", "1.2.3_Revisão_02_2024.03.15.docx"},
      {"M3", "Abcdefghijklmnopqrst_Rev_Não_Preenchida_2024.03.15.docx"},
      {"M9", "Nome_Rev_Não_Preenchida_2024.03.15.docx"},
  };
  for (const auto &c : oxbelCases) {
    ASSERT_TRUE(oxbel->SetSource("D1", "G1", c.model, 1));
    oxbel->UpdateTarget(true);
    EXPECT_EQ(oxbel->TargetFileName(), QString::fromUtf8(c.name));
  }
  // A blank in first position does not end the code, otherwise it would be empty. The text is then
  // cut to its first 20 characters, counting that blank, which ends it inside "material".
  EXPECT_EQ(TfrmExportManualOxbel::GetModelCode(QStringLiteral(" 1.2 Compras de material importado")),
            QStringLiteral(" 1.2 Compras de mate"));
  EXPECT_EQ(TfrmExportManualOxbel::GetModelCode(QStringLiteral("Curto")), QStringLiteral("Curto"));

  // Marivel and Trevan: the date with dots, then the name.
  auto marivel = Marivel();
  ASSERT_TRUE(marivel->SetSource("D1", "G1", "", -1));
  marivel->UpdateTarget(true);
  // With a group scope there is no model to name the file after, and "---" takes its place instead
  // of NOT DEFINED.
  EXPECT_EQ(marivel->TargetFileName(), QStringLiteral("2024.03.15_---.docx"));
  auto trevan = Make<TfrmExportManualTrevan>();
  // The line break in the object's name must turn into a single blank in the file name expected
  // below.
  ASSERT_TRUE(DbCreateObjectRow(query, "GAP1", "G1", "Falta\r\nintegração", 70, QString(), QString(), "ana", "m", 0));
  trevan->UpdateTarget(true);
  // Before any entry Trevan has neither model nor GAP object and proposes "Simulation".
  EXPECT_EQ(trevan->TargetFileName(), QStringLiteral("2024.03.15_Simulation.docx"));
  ASSERT_TRUE(trevan->SetGapObject("GAP1"));
  trevan->UpdateTarget(true);
  EXPECT_EQ(trevan->TargetFileName(), QStringLiteral("2024.03.15_FGD_Falta integração.docx"));
  // The PDD is named after its model, not after the GAP object entered before.
  ASSERT_TRUE(trevan->SetSourcePDD("D1", "G1", "M1", 1));
  trevan->UpdateTarget(true);
  EXPECT_EQ(trevan->TargetFileName(), QStringLiteral("2024.03.15_PDD_Aprovar pedido de compra.docx"));

  // Without a connection the fallback: the prefix and the project.
  connection.Close();
  marivel->UpdateTarget(true);
  // The number 3 comes from the three files written for Kvarn at the start, which are still in the
  // same folder. The fallback thus checks for taken names too.
  EXPECT_EQ(marivel->TargetFileName(), QStringLiteral("2024-0315-Compras (3).docx"));
}

// Names from the repository are free text, so they may hold path separators, reserved characters,
// control characters or dots that would lead out of the target folder.
TEST_P(ManualForms, RepositoryNamesBecomeSafeFileNamesInsideTheFolder)
{
  auto kvarn = Kvarn();
  // Only dots at the start of the name are replaced. "../../etc/passwd" becomes
  // "---..-etc-passwd": two dots and a slash give three dashes, the later dots stay, and the
  // remaining slashes become dashes. The emoji is two UTF-16 units and so gives two dashes. The
  // literal with \x01 is split because the c of "controle" would otherwise be read as another hex
  // digit.
  const struct {
    const char *project, *name;
  } cases[] = {
      {"../../etc/passwd", "2024-0315----..-etc-passwd.docx"},
      {"a\\b:c*d?e\"f<g>h|i", "2024-0315-a-b-c-d-e-f-g-h-i.docx"},
      {"linha\x01" "controle\x7f", "2024-0315-linha-controle-.docx"},
      {"emoji \xF0\x9F\x98\x80 fim", "2024-0315-emoji -- fim.docx"},
  };
  for (const auto &c : cases) {
    // The project is renamed before SetSource, which loads the name into the source. The ASSERT on
    // one changed row makes sure the case really tests the new name.
    ASSERT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbDatabase SET Name = ? WHERE DatabaseID = 'D1'"),
                         {QString::fromUtf8(c.project)}),
              1);
    ASSERT_TRUE(kvarn->SetSource("D1", "", "", -2));
    kvarn->UpdateTarget(true);
    EXPECT_EQ(kvarn->TargetFileName(), QString::fromUtf8(c.name)) << c.project;
    EXPECT_TRUE(FileStaysInFolder(folder, kvarn->DialogFileName()));
  }
  // The Oxbel code begins the name: leading dots would hide or climb.
  EXPECT_EQ(SafeFileNamePart(QStringLiteral("..")), QStringLiteral("filename"));
  // Exactly two dots give the fallback name, as an empty part does, while three dots are turned
  // into dashes one by one.
  EXPECT_EQ(SafeFileNamePart(QStringLiteral("...")), QStringLiteral("---"));
  EXPECT_EQ(SafeFileNamePart(QStringLiteral(".oculto")), QStringLiteral("-oculto"));
  EXPECT_EQ(SafeFileNamePart(QString()), QStringLiteral("filename"));
  // A long name is cut to the 255 bytes a file name may take.
  ASSERT_TRUE(DbCreateModelRow(query, "M4", "G1", "0", QString(250, QChar(0x00E7)), 150, 1, QString(), "ana", "m"));
  auto marivel = Marivel();
  ASSERT_TRUE(marivel->SetSource("D1", "G1", "M4", 1));
  marivel->UpdateTarget(true);
  // The 250 letters take two bytes each in UTF-8. The prefix "2024.03.15_" has 11 bytes and
  // ".docx" has 5, which leaves 239. That holds 119 letters or 238 bytes, so the whole name has
  // 254 bytes; the 255th would be half a letter.
  EXPECT_LE(marivel->TargetFileName().toUtf8().size(), 255);
  EXPECT_GE(marivel->TargetFileName().toUtf8().size(), 254);
  EXPECT_TRUE(marivel->TargetFileName().endsWith(QLatin1String(".docx")));
  EXPECT_TRUE(marivel->TargetFileName().startsWith(QStringLiteral("2024.03.15_\u00E7")));
  // A character beyond the basic plane is never cut in half.
  EXPECT_EQ(FitFileName(QStringLiteral("a\U0001F600"), QString(252, u'x')), u'a' + QString(252, u'x'));
}

// Needs no form and no database, so it is a plain TEST and runs once instead of once per backend.
TEST(ManualTexts, CleanTextTable)
{
  // With lineBreaks set, tabs and line ends become blanks; without it they stay, though a vertical
  // tab is replaced either way. Runs of blanks shrink to one and the ends are trimmed in both
  // modes. With period set, a final period is added unless the text is empty or ends in "!" or
  // "?". A colon does not count as an ending, hence "Segue:.".
  const struct {
    const char *text;
    bool lineBreaks, period;
    const char *expected;
  } cases[] = {
      {"", true, true, ""},
      {"Feito!", true, true, "Feito!"},
      {"Feito?", true, true, "Feito?"},
      {"Segue:", true, true, "Segue:."},
      {"a\vb", false, false, "a b"},
      {"a\tb", false, false, "a\tb"},
      {"a\tb", true, false, "a b"},
      {"  Aprovar\r\npedido   de compra ", true, true, "Aprovar pedido de compra."},
      {"  Aprovar\r\npedido   de compra ", false, false, "Aprovar\r\npedido de compra"},
      {"muitos                       brancos", false, false, "muitos brancos"},
      // Nothing to fold: only the ends and the period.
      {" Aprovar pedido ", true, true, "Aprovar pedido."},
      {"a \r\n b", false, false, "a \r\n b"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CleanText(QString::fromUtf8(c.text), c.lineBreaks, c.period), QString::fromUtf8(c.expected))
        << c.text;
}

// Follows one run from the proposal to viewing: the file, the box, the remembered folder, the
// state of the buttons and what the desktop is asked to open.
TEST_P(ManualForms, CreatesTheDocumentAndOffersItForViewing)
{
  auto form = Kvarn();
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  zorvtest::ShowForTest(*form);
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_kvarn_before_run")));
  // No UpdateTarget call is needed before this, because showing the form has already proposed the
  // name.
  const QString target = form->DialogFileName();
  EXPECT_EQ(target, folder + QStringLiteral("2024-0315-Compras.docx"));
  // The view action warns while nothing was created.
  form->actView->setEnabled(true);
  form->actViewExecute();
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts().constFirst().contains(QStringLiteral("abrir o documento")));
  zorvtest::MessageLog().clear();

  // The trigger returns only when the run is over, so outcome and file can be checked on the next
  // lines.
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_EQ(form->LastResultPath(), target);
  EXPECT_EQ(Texts(), QStringList({QStringLiteral("Manual de procedimentos criado")}));
  // Reads the saved file back, which proves that it is a readable document holding the builder's
  // text and not merely that a file exists.
  const docxtest::Document doc = docxtest::ReadDocx(target);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  EXPECT_TRUE(doc.body.AllText().contains(QStringLiteral("Conteúdo de teste")));
  // The next proposal: the file written is taken now.
  EXPECT_EQ(form->TargetFileName(), QStringLiteral("2024-0315-Compras (1).docx"));
  EXPECT_EQ(IniReadLastPath(QStringLiteral("Export.Kvarn"), QStringLiteral("MS Word")), folder);
  EXPECT_TRUE(form->actView->isEnabled());
  EXPECT_TRUE(form->btnPublish2->isVisible());
  EXPECT_FALSE(form->btnAbort->isVisible());
  EXPECT_EQ(form->StatusText(), QStringLiteral("  "));
  // A null cursor shows that the override cursor set for the run was taken back. One left on the
  // stack would stay for the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_kvarn_after_run")));

  // View hands the document to the desktop's opener.
  QList<QUrl> opened;
  {
    // Stands in for the desktop's opener inside this block, so the test collects the URLs and
    // starts no program. Returning true reports the link as opened.
    ScopedLinkOpener opener([&](const QUrl &url) {
      opened << url;
      return true;
    });
    form->actViewExecute();
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(target)}));
    // Gone since: the warning, nothing opened.
    zorvtest::MessageLog().clear();
    ASSERT_TRUE(QFile::remove(target));
    form->actViewExecute();
    // The count still includes the first, successful view; a second entry would mean that the
    // deleted file had been passed on.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts().constFirst().contains(QStringLiteral("abrir o documento")));
  }
  form->hide();
}

// The first save fails because of the folder, the dialog then offers another name, and the same
// run finishes under that name.
TEST_P(ManualForms, ASaveThatFailsOnceIsRetriedUnderTheChosenName)
{
  auto form = Marivel();
  ASSERT_TRUE(form->SetSource("D1", "G1", "M1", 1));
  // The remembered folder is gone and a file stands in its place.
  const QString blocked = zorvtest::MakeTempDir(QStringLiteral("blocked")) + u'/';
  UseFolder(*form, blocked);
  // The name has to be proposed while the folder still exists. Only afterwards is the folder taken
  // away, so the run starts with a target that has become impossible.
  form->UpdateTarget(true);
  const QString first = form->DialogFileName();
  ASSERT_EQ(first, blocked + QStringLiteral("2024.03.15_Aprovar pedido de compra.docx"));
  ASSERT_TRUE(QDir(blocked).removeRecursively());
  // The trailing slash is cut off to get the folder's own path. With a plain file there the folder
  // cannot be made again, whereas a folder that is merely missing would be created and the save
  // would succeed.
  WriteFile(blocked.chopped(1), "not a folder");
  const QString second = folder + QStringLiteral("segundo.docx");
  {
    // Answers the file dialog the retry opens. The cast holds because a file dialog is the one
    // dialog expected in this block.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(second);
      return int(QDialog::Accepted);
    });
    form->actPublish->trigger();
  }
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_EQ(form->LastResultPath(), second);
  EXPECT_TRUE(QFileInfo(second).isFile());
  // One text only: the warning about the first name. The success must not add a second box.
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_EQ(Texts().constFirst(), kManualBoxTitle + QStringLiteral(" \r\n \r\n Word não pôde \r\n \r\n salvar o "
                                                                   "documento \r\n \r\n ") +
                                      first);
  // Marivel tells the outcome in the status line, without a box.
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Especificação de processo criada com sucesso"));
  EXPECT_TRUE(form->actView->isEnabled());
  // The folder of the save that worked is remembered, not the blocked one, and under the section
  // that Marivel shares with Oxbel.
  EXPECT_EQ(IniReadLastPath(QStringLiteral("Export.Oxbel"), QStringLiteral("MS Word")), folder);
}

// Runs once with a name picked again in the retry dialog and once with that dialog cancelled. Both
// must end the same way, with the earlier file untouched.
TEST_P(ManualForms, TwoFailedSavesCloseTheDocumentAndKeepTheEarlierFile)
{
  for (const bool cancel : {false, true}) {
    auto form = Marivel();
    ASSERT_TRUE(form->SetSource("D1", "G1", "M1", 1));
    form->UpdateTarget(true);
    // An earlier file of the name the user then picks.
    const QString target = folder + QStringLiteral("anterior.docx");
    WriteFile(target, "earlier");
    {
      zorvtest::ScopedModalRunner runner([&](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(target);
        return int(QDialog::Accepted);
      });
      form->actDefineTargetExecute();
    }
    // Makes SaveAs fail for as long as the scoped object lives, that is until the end of this pass
    // of the loop. The retry therefore fails like the first attempt.
    kWordStartProbe probe;
    probe.failingMembers = {QStringLiteral("SaveAs")};
    ScopedWordStartProbe failing(probe);
    // Clears what choosing the target may have logged, so that the list compared below holds the
    // texts of the run alone.
    zorvtest::MessageLog().clear();
    {
      // Cancelled, the retry takes the same name.
      zorvtest::ScopedModalRunner runner([&](QDialog &d) {
        if (!cancel)
          static_cast<QFileDialog &>(d).selectFile(target);
        return int(cancel ? QDialog::Rejected : QDialog::Accepted);
      });
      form->actPublish->trigger();
    }
    EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
    const QString warning = kManualBoxTitle +
                            QStringLiteral(" \r\n \r\n Word não pôde \r\n \r\n salvar o documento \r\n \r\n ") + target;
    // Two equal warnings, one per attempt. They are equal in both passes because the retry goes to
    // the same target whether it was picked again or the dialog was cancelled.
    EXPECT_EQ(Texts(), QStringList({warning, warning})) << cancel;
    EXPECT_EQ(ReadAll(target), QByteArray("earlier"));
    EXPECT_TRUE(form->LastResultPath().isEmpty());
    EXPECT_FALSE(form->actView->isEnabled());
    EXPECT_EQ(form->StatusText(), QStringLiteral("  "));
    ASSERT_TRUE(QFile::remove(target));
  }
}

// The exception comes from inside the save step, after the first SaveAs has already failed, so the
// form has to clean up from the middle of a retry.
TEST_P(ManualForms, AnErrorEscapingTheSaveSaysNothingWasSaved)
{
  auto form = Kvarn();
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  form->UpdateTarget(true);
  kWordStartProbe probe;
  probe.failingMembers = {QStringLiteral("SaveAs")};
  ScopedWordStartProbe failing(probe);
  {
    // Throws at the moment the retry dialog opens, in place of an answer.
    zorvtest::ScopedModalRunner runner([](QDialog &) -> int { throw std::runtime_error("dialog failed"); });
    form->actPublish->trigger();
  }
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  const QStringList texts = Texts();
  // The first text is the failed save, the second the error for the exception. The size is
  // asserted because both at(1) calls below rely on it.
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts.at(1).contains(QStringLiteral("O documento não foi salvo")));
  EXPECT_EQ(zorvtest::MessageLog().at(1).kind, MsgKind::Error);
  for (const QString &t : texts)
    EXPECT_FALSE(t.contains(QStringLiteral("nome padrão")));
  EXPECT_FALSE(QFileInfo::exists(form->DialogFileName()));
  // The cursor must be restored on the way out of an exception too, not just after a normal end.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The dialog for the target accepts a .doc name as typed. It is the run that refuses it and asks
// for another.
TEST_P(ManualForms, ATypedDocNameIsRefusedAndAskedAgain)
{
  auto form = Kvarn();
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  form->UpdateTarget(true);
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("antigo.doc"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
  }
  EXPECT_EQ(form->TargetFileName(), QStringLiteral("antigo.doc"));
  {
    // This dialog is opened by the publish action itself. Its answer, novo.docx, becomes the
    // target and the run goes on to the end.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("novo.docx"));
      return int(QDialog::Accepted);
    });
    form->actPublish->trigger();
  }
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("antigo.doc")));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("novo.docx")).isFile());
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
}

// The checks sit in the builder's hook, because the locked state exists only while the run is
// going on.
TEST_P(ManualForms, DuringARunTheFormIsLockedAndAnAbortNeverReportsSuccess)
{
  auto form = Kvarn();
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  zorvtest::ShowForTest(*form);
  const QString target = form->DialogFileName();
  // Written after the name was proposed, so the target itself holds an earlier file that an
  // aborted run could overwrite.
  WriteFile(target, "earlier");
  form->UpdateTarget(false);
  // Proves that the hook was called. Without this flag the test could pass with none of the inner
  // expectations run.
  bool checked = false;
  builder->during = [&](kManualRun &run) {
    // Kvarn shows the builder's status text with its line break kept. Marivel and Trevan fold it
    // into one line.
    EXPECT_EQ(form->StatusText(), QStringLiteral("   Escrevendo\r\nitem "));
    EXPECT_FALSE(form->actPublish->isEnabled());
    EXPECT_FALSE(form->actView->isEnabled());
    EXPECT_FALSE(form->actHelp->isEnabled());
    EXPECT_FALSE(form->actClose->isEnabled());
    EXPECT_FALSE(form->pnlDestination->isEnabled());
    EXPECT_TRUE(form->btnAbort->isVisible());
    EXPECT_FALSE(form->btnPublish2->isVisible());
    // The abort button covers exactly the place of the publish button, which is hidden in the
    // meantime.
    EXPECT_EQ(form->btnAbort->geometry(), form->btnPublish2->geometry());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_kvarn_during_run")));
    // Escape waits for the run; the abort button is taken at the next status.
    zorvtest::SendKey(*form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->btnAbort->click();
    // The click alone only registers the wish. ShowStatus is the point where the run picks it up,
    // so a builder that reports no status cannot be stopped this way.
    run.ShowStatus(QStringLiteral("depois"), 60);
    EXPECT_TRUE(run.AbortRequested());
    checked = true;
    // The builder reports success although an abort was requested. The expected outcome is still
    // Aborted, so the abort outranks the builder's answer.
    return true;
  };
  form->actPublish->trigger();
  EXPECT_TRUE(checked);
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Aborted);
  EXPECT_EQ(Texts(), QStringList({QStringLiteral(" Criação de documentação Word abortada ")}));
  EXPECT_EQ(ReadAll(target), QByteArray("earlier"));
  EXPECT_TRUE(form->LastResultPath().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The Escape typed during the run closes the form now.
  EXPECT_FALSE(form->isVisible());
}

// Trevan gets its own pair of builders, which record what a run tells them. The PDD run comes
// first, then the GAP run on the same form.
TEST_P(ManualForms, MarivelAndTrevanNormalizeTheStatusAndTrevanNamesTheProject)
{
  auto form = Make<TfrmExportManualTrevan>();
  auto pdd = std::make_shared<manualtest::TestBuilder>();
  auto gap = std::make_shared<manualtest::TestBuilder>();
  QStringList seen;
  // Adds three strings per run: status, project title and GAP object ID. The checks below go by
  // these positions.
  pdd->during = [&](kManualRun &run) {
    seen << form->StatusText() << run.ProjectTitle() << run.GapObjectID();
    return true;
  };
  gap->during = pdd->during;
  form->SetBuilders(pdd, gap, nullptr);
  ASSERT_TRUE(DbCreateObjectRow(query, "GAP1", "G1", "Lacuna", 70, QString(), QString(), "ana", "m", 0));
  ASSERT_TRUE(form->SetSourcePDD("D1", "G1", "M1", 1));
  // The typed "X" is not what the run reports: the title expected below is the default
  // "Transformação digital" again.
  form->edtProjectName->setText(QStringLiteral("X"));
  zorvtest::ShowForTest(*form);
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_trevan_pdd_before_run")));
  form->actPublishPDD->trigger();
  // The status has its line break folded and its outer blanks replaced by two leading ones. The
  // GAP object ID is null, since this is a PDD run.
  EXPECT_EQ(seen, QStringList({QStringLiteral("  Escrevendo item"), QStringLiteral("Transformação digital"),
                               QString()}));
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_EQ(form->StatusText(), QStringLiteral("  Definição de processo criada com sucesso"));
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_trevan_pdd_after_run")));
  form->hide();

  // Both hooks append to the same list. Without the clear, index 2 below would still be the empty
  // ID of the PDD run.
  seen.clear();
  ASSERT_TRUE(form->SetGapObject("GAP1"));
  EXPECT_FALSE(form->actPublishPDD->isEnabled());
  zorvtest::ShowForTest(*form);
  EXPECT_EQ(form->TargetFileName(), QStringLiteral("2024.03.15_FGD_Lacuna.docx"));
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_trevan_gap_before_run")));
  form->actPublishGAP->trigger();
  EXPECT_EQ(seen.value(2), QStringLiteral("GAP1"));
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("2024.03.15_FGD_Lacuna.docx")).isFile());
  EXPECT_TRUE(form->actPublishGAP->isEnabled());
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_trevan_gap_after_run")));
  form->hide();
}

// A picked name may be lost only when the form is hidden and shown again or a run has ended. Other
// boxes, a change of the active window and a cancelled dialog must not bring the proposal back.
TEST_P(ManualForms, TheChosenNameStaysUntilTheNextShowingOrRun)
{
  auto form = Marivel();
  ASSERT_TRUE(form->SetSource("D1", "G1", "M1", 1));
  zorvtest::ShowForTest(*form);
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("escolhido.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
  }
  MsgShowInfo(QStringLiteral("outra caixa"));
  // Takes the activation away and then shows the form again without having hidden it. Getting the
  // focus back must not count as a new showing.
  QApplication::setActiveWindow(nullptr);
  zorvtest::ShowForTest(*form);
  EXPECT_EQ(form->TargetFileName(), QStringLiteral("escolhido.docx"));
  // A cancelled dialog keeps it too.
  form->actDefineTargetExecute();
  EXPECT_EQ(form->TargetFileName(), QStringLiteral("escolhido.docx"));
  form->hide();
  // After hide() this is a real showing, so the automatic proposal replaces the chosen name.
  zorvtest::ShowForTest(*form);
  EXPECT_EQ(form->TargetFileName(), QStringLiteral("2024.03.15_Aprovar pedido de compra.docx"));
  form->hide();
}

// The connection is lost in the middle of the build, after a picture has been written. Neither the
// document nor the picture folder may remain.
TEST_P(ManualForms, ALostConnectionStopsTheRunWithoutAFile)
{
  auto form = Oxbel();
  ASSERT_TRUE(form->SetSource("D1", "G1", "M1", 1));
  form->UpdateTarget(true);
  const QString target = form->DialogFileName();
  QString pictures;
  // Notes the picture folder for the check after the run, puts a file in it, closes the connection
  // and returns the result of ConnectionAlive(), as a builder does that stops when the repository
  // is gone.
  builder->during = [&](kManualRun &run) {
    pictures = run.PictureFolder();
    WriteFile(pictures + QStringLiteral("modelo.png"), "png");
    connection.Close();
    return run.ConnectionAlive();
  };
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts().constFirst().contains(QStringLiteral("conexão com o repositório foi perdida")));
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_FALSE(pictures.isEmpty());
  // The folder must be gone although it held a file, so removing it has to include its contents.
  // The check before this one rules out that the path was simply empty.
  EXPECT_FALSE(QFileInfo::exists(pictures));
  // Oxbel keeps the folder and offers view after every run; view warns.
  EXPECT_TRUE(form->actView->isEnabled());
}

// Two failures on one form: a builder that throws, then Word that does not start. Both end as
// NotSaved.
TEST_P(ManualForms, ABuilderThatFailsOrThrowsLeavesNoFile)
{
  auto form = Kvarn();
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  form->UpdateTarget(true);
  builder->during = [](kManualRun &) -> bool { throw std::runtime_error("broken"); };
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  EXPECT_FALSE(QFileInfo::exists(form->DialogFileName()));
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts().constFirst().contains(QStringLiteral("O documento não foi salvo")));
  // Word that cannot be started: its box, no run.
  zorvtest::MessageLog().clear();
  // Takes the throwing hook out, so that the second failure can come only from Word not starting.
  builder->during = nullptr;
  kWordStartProbe probe;
  probe.starts = false;
  ScopedWordStartProbe down(probe);
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  // The texts are joined because the test requires this message among them, not that it is the
  // only one.
  EXPECT_TRUE(Texts().join(u'|').contains(QStringLiteral("abrir aplicativo Word")));
  // Still the one run that threw: the builder is not called at all when Word does not start.
  EXPECT_EQ(builder->runs, 1);
}

// DataFile returns the full path of a logo it accepts and an empty string otherwise. The test
// feeds it a missing file, a good JPEG and several damaged ones, then checks that a rejected logo
// does not stop the document.
TEST_P(ManualForms, LogosComeFromTheDataFolderAndOnlyWhenReadable)
{
  auto form = Kvarn();
  // The form itself is the kManualRun, so DataFile can be called here without starting a run.
  kManualRun &run = *form;
  const QString name = QStringLiteral("Word_Header_Logo.jpg");
  const QString logo = DataKindFolder(QString()) + name;
  ASSERT_TRUE(QDir().mkpath(DataKindFolder(QString())));
  // Removes a logo left in the data folder, otherwise the check for the missing file could find
  // it.
  QFile::remove(logo);
  EXPECT_TRUE(run.DataFile(name).isEmpty());
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  QByteArray jpeg;
  {
    // The inner block closes the buffer before the bytes are used.
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
  }
  WriteFile(logo, jpeg);
  EXPECT_EQ(run.DataFile(name), logo);
  // Truncated, not a JPEG, or claiming a huge size: left out.
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  // indexOf gives -1 when the marker FF C0 is missing, and the offsets below would then change the
  // wrong bytes.
  ASSERT_GT(sof, 0);
  QByteArray huge = jpeg;
  // After the marker come two bytes of length, one of precision, then height at offset 5 and width
  // at offset 7, high byte first. Setting both high bytes to EA turns 40 by 20 pixels into 59944
  // by 59924, while the file itself stays small.
  huge[sof + 5] = char(0xEA);
  huge[sof + 7] = char(0xEA);
  QByteArray png;
  {
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
  }
  // The first is cut off before the frame header. The PNG is a valid picture under a .jpg name, so
  // the content decides and not the extension.
  for (const QByteArray &bad : {jpeg.left(sof), png, QByteArray("texto"), huge}) {
    WriteFile(logo, bad);
    EXPECT_TRUE(run.DataFile(name).isEmpty()) << bad.size();
  }
  // Bytes flipped anywhere: an answer, never a crash.
  for (qsizetype at = 0; at < jpeg.size(); at += 7) {
    // Each step works on a fresh copy with a single byte changed. The result is not checked,
    // because a flipped byte may leave the picture readable.
    QByteArray flipped = jpeg;
    flipped[at] = char(flipped[at] ^ 0x5A);
    WriteFile(logo, flipped);
    run.DataFile(name);
  }
  // A bad logo leaves the picture out and the document is still written.
  WriteFile(logo, huge);
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  form->UpdateTarget(true);
  // Replaces the test builder with one that really asks for the logo. With the huge file in place
  // DataFile gives an empty path, and the header call gets that instead of a picture.
  class LogoBuilder : public kManualDocumentBuilder {
   public:
    bool Build(kClassMSWord &word, kManualRun &r) override
    {
      word.SetPageA4Portrait();
      word.SetHeaderPicture(true, r.DataFile(QStringLiteral("Word_Header_Logo.jpg")));
      // A result of 0 means that the paragraph failed, so only the body text decides whether the
      // build succeeded.
      return word.WriteParagraph(QStringLiteral("Corpo"), QStringLiteral("Arial"), 12, 0, false, false, 0, 6, 6, 0) !=
             0;
    }
  };
  form->SetBuilder(std::make_shared<LogoBuilder>());
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_TRUE(docxtest::ReadDocx(form->LastResultPath()).ok);
  // Takes the oversized logo out of the data folder again, so that later runs do not meet it.
  ASSERT_TRUE(QFile::remove(logo));
}

// Also checks on the shown forms that no text is cut off by its control.
TEST_P(ManualForms, OxbelAndMarivelShowBeforeAndAfterARun)
{
  auto oxbel = Oxbel();
  auto marivel = Marivel();
  const QList<QPair<TfrmExportManual *, QString>> forms = {{oxbel.get(), QStringLiteral("oxbel")},
                                                           {marivel.get(), QStringLiteral("marivel")}};
  for (const auto &f : forms) {
    ASSERT_TRUE(f.first->SetSource("D1", "G1", "M1", 1));
    zorvtest::ShowForTest(*f.first);
    EXPECT_TRUE(zorvtest::TextsThatDoNotFit(*f.first).isEmpty())
        << zorvtest::TextsThatDoNotFit(*f.first).join(u'|').toStdString();
    EXPECT_TRUE(zorvtest::SaveScreenshot(*f.first, QStringLiteral("manuals_") + f.second + QStringLiteral("_before_run")));
    // The loop holds base class pointers, so the action is looked up by its object name. Renaming
    // the action would make findChild return null and crash here.
    f.first->findChild<QAction *>(QStringLiteral("actPublish"))->trigger();
    EXPECT_EQ(f.first->LastOutcome(), kManualOutcome::Created);
    EXPECT_TRUE(QFileInfo(f.first->LastResultPath()).isFile());
    EXPECT_TRUE(zorvtest::SaveScreenshot(*f.first, QStringLiteral("manuals_") + f.second + QStringLiteral("_after_run")));
    f.first->hide();
  }
  // The model's name is cut at its first blank, which leaves "Aprovar". Without a revision the
  // fallback text follows, then the date.
  EXPECT_TRUE(oxbel->LastResultPath().endsWith(QStringLiteral("/Aprovar_Rev_Não_Preenchida_2024.03.15.docx")));
  EXPECT_TRUE(marivel->LastResultPath().endsWith(QStringLiteral("/2024.03.15_Aprovar pedido de compra.docx")));
  // One run per form, counted together because both forms share the builder.
  EXPECT_EQ(builder->runs, 2);
}

// Unlike a folder whose place is taken by a file, a folder that is just missing is created on
// saving, with its parents, and no retry dialog is needed.
TEST_P(ManualForms, AMissingFolderIsMadeWhenTheDocumentGoesThere)
{
  auto form = Kvarn();
  ASSERT_TRUE(form->SetSource("D1", "", "", -2));
  const QString missing = folder + QStringLiteral("novo/pasta/");
  ASSERT_TRUE(QDir().mkpath(missing));
  UseFolder(*form, missing);
  // The folder had to exist for UseFolder. Removing "novo" takes "pasta" with it, so the run has
  // two levels to create.
  ASSERT_TRUE(QDir(folder + QStringLiteral("novo")).removeRecursively());
  form->UpdateTarget(true);
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_EQ(form->LastResultPath(), missing + QStringLiteral("2024-0315-Compras.docx"));
  EXPECT_EQ(Texts(), QStringList({QStringLiteral("Manual de procedimentos criado")}));
}

// Runs each TEST_P of ManualForms twice, once on SQLite and once on MariaDB, so rows and SQL in
// these tests must suit both.
INSTANTIATE_TEST_SUITE_P(Backends, ManualForms, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
