// The five customer manual commands of the main window: their texts, their
// availability while their documents are not written, the scope they hand
// to the forms and the single selected GAP object.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>

#include "explorerpanel.h"
#include "formexportmanualkvarn.h"
#include "formexportmanualmarivel.h"
#include "formexportmanualtrevan.h"
#include "kclassmsword.h"
#include "docxreader.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "marivelspecbuilder.h"
#include "mdimodelfixture.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

// Drives the five manual export commands against a small seeded project and checks which form
// opens, with what scope, mode and document. ManualBuilderFactory decides whether a command has a
// document: a factory returning null turns it off, PlainBuilder turns it on without content, and
// no factory at all leaves the program's own builders. Opened forms are recorded by class name in
// script.others, so tests clear that list before the command they check. The PDD test answers the
// dialogs itself instead and reads the written file back.
class PlainBuilder : public kManualDocumentBuilder {
 public:
  // Succeeds without touching the Word document or the run, since its users check only the form
  // that opens and what it was handed.
  bool Build(kClassMSWord &, kManualRun &) override { return true; }
};

class MdiManuals : public MdiCommandFixture {
 protected:
  void SetUp() override
  {
    // A fatal failure inside a helper returns only from that helper; the macro also ends SetUp, so
    // nothing is seeded without a signed-in window.
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    AddProject(QStringLiteral("Compras"), QStringLiteral("Suprimentos"));
    model = AddModelRow(QStringLiteral("Aprovar pedido"), 150);
    // Type 70 is the one the GAP command looks for; the type 11 object below is the one it must
    // refuse.
    gap = AddObject(model, 70, 80, 60, QStringLiteral("Falta integração"));
    task = AddObject(model, 11, 80, 260, QStringLiteral("Conferir pedido"));
  }
  void WithBuilders()
  {
    // The command name is ignored, so every command gets a builder, and the factory stays in place
    // until a test assigns another.
    M().ManualBuilderFactory = [](const QString &) { return std::make_shared<PlainBuilder>(); };
  }
  // These are occurrence IDs, as stored in ObjectOccID; the ID of the object behind an occurrence
  // is a different value, read through Obj().
  QString gap, task;
};

TEST_F(MdiManuals, TheCommandsCarryTheCustomerTexts)
{
  const struct {
    QAction *action;
    const char *caption, *hint;
  } rows[] = {
      {M().actExportCustomWord_Kvarn, "Procedimento\nKvarn", "Criar manual de procedimentos Kvarn"},
      {M().actExportCustomWord_Oxbel, "Procedimento\nOxbel", "Criar manual de processos Oxbel"},
      {M().actExportCustomWord_Marivel, "PDD\nMarivel", "Criar especificação de processo Marivel"},
      {M().actExportCustomWord_PDD, "PDD\nTrevan", "Criar documento de definição de processo"},
      {M().actExportCustomWord_GAP, "GAP\nTrevan", "Criar documento de GAP funcional"},
  };
  for (const auto &r : rows) {
    // The table holds narrow UTF-8 literals, so accented texts must be decoded before they are
    // compared.
    EXPECT_EQ(r.action->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(r.action->toolTip(), QString::fromUtf8(r.hint));
    // Hidden at start-up; every document is written, so each command has
    // its form.
    EXPECT_FALSE(r.action->isVisible());
    EXPECT_TRUE(M().IsCommandFormAvailable(r.action->objectName()));
  }
  // A command whose document had no content would stay off.
  M().ManualBuilderFactory = [](const QString &) { return std::shared_ptr<kManualDocumentBuilder>(); };
  // The factory is asked at the time of the call, so replacing it changes the answer for a window
  // already running.
  EXPECT_FALSE(M().IsCommandFormAvailable(QStringLiteral("actExportCustomWord_PDD")));
  WithBuilders();
  EXPECT_TRUE(M().IsCommandFormAvailable(QStringLiteral("actExportCustomWord_Kvarn")));
  // The forms take their captions from the commands.
  EXPECT_EQ(M().ManualKvarnForm().windowTitle(), QStringLiteral("   P R O C E D I M E N T O   K V A R N"));
}

// The Marivel command opens its form with the program's document builder.
TEST_F(MdiManuals, TheMarivelCommandOpensItsFormWithItsDocument)
{
  OpenFromExplorer(model);
  ASSERT_TRUE(M().ProcessExplorer->SelectExplorerNodeById(model, false));
  script.others.clear();
  M().actExportCustomWord_MarivelExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualMarivel")}));
  // The factory is left alone in this test, so the cast proves the program's own builder arrived;
  // a PlainBuilder would give null here.
  EXPECT_NE(dynamic_cast<kMarivelSpecBuilder *>(M().ManualMarivelForm().Builder()), nullptr);
  EXPECT_EQ(M().ManualMarivelForm().Source().ModelID, model);
}

TEST_F(MdiManuals, TheGapCommandNeedsExactlyOneSelectedGapObject)
{
  WithBuilders();
  OpenFromExplorer(model);
  ASSERT_TRUE(M().CurrentModelWindow);
  // The third case holds exactly one GAP object and still fails: the whole selection must be that
  // single object, not merely contain one.
  const struct {
    QStringList selected;
    bool found;
  } cases[] = {
      {{}, false},
      {{task}, false},
      {{gap, task}, false},
      {{gap}, true},
  };
  for (const auto &c : cases) {
    Select(c.selected);
    QString id;
    // The joined IDs name the failing case in the output; they are empty for the first one.
    EXPECT_EQ(M().GetSingleSelectedObjectID(70, id), c.found) << c.selected.join(u',').toStdString();
    // Both logs are emptied each round, so the single message or form counted below belongs to
    // this case.
    zorvtest::MessageLog().clear();
    script.others.clear();
    M().actExportCustomWord_GAPExecute();
    if (c.found) {
      // The selection was made by occurrence, but the ID handed on is that of the object.
      EXPECT_EQ(id, Obj(gap).cObjectID);
      EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualTrevan")}));
      EXPECT_EQ(M().ManualTrevanForm().GapDocumentObjectID, id);
      // The Trevan form serves two commands: mode 2 for the GAP document, mode 1 for the PDD.
      EXPECT_EQ(M().ManualTrevanForm().DocumentMode, 2);
    } else {
      EXPECT_TRUE(script.others.isEmpty());
      // Fatal on purpose: constFirst() below must not run on an empty list.
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_EQ(zorvtest::MessageLog().constFirst().text,
                QStringLiteral("Favor selecionar um objeto GAP para acionar a funcionalidade"));
    }
  }
}

TEST_F(MdiManuals, TheScopeCommandsHandTheExplorerSelectionToTheForm)
{
  OpenFromExplorer(model);
  // The model stays open while the explorer moves to the project, so the scope checked below can
  // only come from the explorer.
  ASSERT_TRUE(M().ProcessExplorer->SelectExplorerNodeById(project, false));
  // Without its document a command opens nothing.
  M().ManualBuilderFactory = [](const QString &) { return std::shared_ptr<kManualDocumentBuilder>(); };
  script.others.clear();
  M().actExportCustomWord_PDDExecute();
  EXPECT_TRUE(script.others.isEmpty());
  // With no factory set the program's own builders are back, which is why the Oxbel form opens
  // next.
  M().ManualBuilderFactory = nullptr;
  M().actExportCustomWord_OxbelExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualOxbel")}));
  script.others.clear();
  WithBuilders();
  M().actExportCustomWord_KvarnExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualKvarn")}));
  const kManualSource &s = M().ManualKvarnForm().Source();
  EXPECT_EQ(s.DatabaseID, project);
  EXPECT_EQ(s.ProjectName, QStringLiteral("Compras"));
  // A project node fixes neither group nor model, so both names hold the placeholder although the
  // project has a group and an open model.
  EXPECT_EQ(s.GroupName, QStringLiteral("NOT DEFINED"));
  EXPECT_EQ(s.ModelName, QStringLiteral("NOT DEFINED"));
  // Cleared once for three commands, so the comparison also checks the order in which the forms
  // opened.
  script.others.clear();
  M().actExportCustomWord_PDDExecute();
  M().actExportCustomWord_OxbelExecute();
  M().actExportCustomWord_MarivelExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualTrevan"),
                                        QStringLiteral("TfrmExportManualOxbel"),
                                        QStringLiteral("TfrmExportManualMarivel")}));
  EXPECT_EQ(M().ManualTrevanForm().DocumentMode, 1);
  EXPECT_EQ(M().ManualTrevanForm().windowTitle(),
            QStringLiteral("    C R I A R   D O C U M E N T O   D E   D E F I N I Ç Ã O   D E   P R O C E S S O"));
}

// The hidden PDD command, triggered as a test does: the Trevan form opens
// in PDD mode on the model chosen in the explorer and "Criar documento PDD"
// writes its process definition document.
TEST_F(MdiManuals, ThePddCommandWritesTheDocumentOfTheChosenModel)
{
  const QString l1 = AddModelRow(QStringLiteral("Cadeia de valor"), 20);
  const QString l2 = AddModelRow(QStringLiteral("Vendas"), 20, l1, 2);
  const QString l3 = AddModelRow(QStringLiteral("Pedido a entrega"), 20, l2, 3);
  const QString bpmn = AddModelRow(QStringLiteral("Conferir pedido"), 150, l3, 4);
  // Each row puts an object in the upper model and links it to the model that details it, giving
  // the chain l1, l2, l3, bpmn.
  const struct {
    QString inModel, details;
    const char *name;
  } owners[] = {{l1, l2, "Vendas"}, {l2, l3, "Pedido a entrega"}, {l3, bpmn, "Conferir pedido"}};
  for (const auto &o : owners) {
    const QString occ = AddObject(o.inModel, 10, 80, 60, QString::fromUtf8(o.name));
    // The link sits on the object row, so the occurrence ID is first translated through objectOf;
    // anything but one updated row would leave the chain broken.
    ASSERT_EQ(SqlUpdateRows(M().qryMain, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDChild"), o.details}},
                            {QStringLiteral("ObjectID = ?"), {objectOf.value(occ)}}),
              1);
  }
  AddObject(bpmn, 11, 200, 60, QStringLiteral("Verificar itens"));
  OpenFromExplorer(bpmn);
  ASSERT_TRUE(M().ProcessExplorer->SelectExplorerNodeById(bpmn, false));

  const QString folder = zorvtest::MakeTempDir(QStringLiteral("mdi-pdd")) + u'/';
  {
    // The inner block closes the file before the export needs its name. Its content is no valid
    // docx, so reading the result successfully later proves it was replaced.
    QFile earlier(folder + QStringLiteral("pdd.docx"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
  }
  int formRuns = 0;
  QString written;
  // One runner answers both dialogs, because choosing the target opens the file dialog while the
  // form's own run is still in progress.
  zorvtest::ScopedModalRunner runner([&](QDialog &d) {
    if (auto *save = qobject_cast<QFileDialog *>(&d)) {
      save->selectFile(folder + QStringLiteral("pdd.docx"));
      // Each return is an int, as a lambda without a declared return type needs them all to agree.
      return int(QDialog::Accepted);
    }
    auto *form = qobject_cast<TfrmExportManualTrevan *>(&d);
    if (!form)
      return int(QDialog::Rejected);
    ++formRuns;
    EXPECT_EQ(form->DocumentMode, 1);
    EXPECT_EQ(form->Source().ModelID, bpmn);
    EXPECT_EQ(form->btnPublish2->defaultAction(), form->actPublishPDD);
    EXPECT_EQ(form->actPublishPDD->text(), QStringLiteral("  Criar documento PDD"));
    EXPECT_TRUE(form->actPublishPDD->isEnabled());
    zorvtest::ShowForTest(*form);
    // The target is chosen before publishing, so the document goes to the prepared path.
    form->actDefineTargetExecute();
    EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("shell_trevan_pdd_before_run")));
    form->actPublishPDD->trigger();
    EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("shell_trevan_pdd_after_run")));
    EXPECT_EQ(form->LastOutcome(), kManualOutcome::Created);
    written = form->LastResultPath();
    form->hide();
    // Rejecting only ends the form's run; the document is already on disk.
    return int(QDialog::Rejected);
  });
  M().actExportCustomWord_PDDExecute();
  // Without this count the expectations inside the runner could be skipped unnoticed if the form
  // never opened.
  ASSERT_EQ(formRuns, 1);
  // The chosen name was taken: the earlier file was replaced as a whole.
  EXPECT_EQ(written, QString(folder + QStringLiteral("pdd.docx")));
  const docxtest::Document doc = docxtest::ReadDocx(written);
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  // The names come from the second, third and fourth levels; the top one, "Cadeia de valor", does
  // not appear.
  EXPECT_EQ(doc.custom, (QList<QPair<QString, QString>>{{QStringLiteral("Macroprocesso"), QStringLiteral("Vendas")},
                                                        {QStringLiteral("Cenário B2E e B2C"),
                                                         QStringLiteral("Pedido a entrega")},
                                                        {QStringLiteral("Processo"), QStringLiteral("Conferir pedido")}}));
  // Form feeds are stripped from the headings, and one holding nothing else is not counted as a
  // chapter.
  QStringList chapters;
  for (const auto &p : doc.body.Paragraphs())
    if (p.style == QLatin1String("Heading1") && !QString(p.text).remove(QChar('\f')).isEmpty())
      chapters << QString(p.text).remove(QChar('\f'));
  EXPECT_EQ(chapters.size(), 9);
  EXPECT_EQ(chapters.value(0), QStringLiteral("1. Cenário B2E e B2C"));
  EXPECT_EQ(chapters.value(8), QStringLiteral("9. Homologação"));
  // value() yields an empty default for a missing table, row or cell, so a short document fails
  // the comparison instead of reading out of range.
  EXPECT_EQ(doc.body.Tables().value(1).rows.value(1).value(1), QStringLiteral("Verificar itens"));
  QDir(folder).removeRecursively();
}

TEST_F(MdiManuals, TheCommandSavesTheOpenModelOnlyWhenItMayBeWritten)
{
  WithBuilders();
  // The explorer stands on the open model: the scope is that model.
  OpenFromExplorer(model);
  ASSERT_TRUE(M().CurrentModelWindow);
  // Reads the position from the database, not from the window, so it changes only when a save
  // really happened.
  auto storedX = [&] {
    return SqlSelectValue(M().qryAux2, QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"),
                          {QStringLiteral("ObjectOccID = ?"), {gap}})
        .toInt();
  };
  const int before = storedX();
  // Read-only: the command still opens the form but writes nothing.
  M().CurrentModelWindow->Editable = false;
  M().CurrentModelEditable = false;
  // The move is left pending and marked as modified, so an unchanged stored value shows that the
  // read-only state held the save back.
  Obj(gap).Left = Obj(gap).Left + 40;
  M().CurrentModelWindow->Modified = true;
  script.others.clear();
  M().actExportCustomWord_KvarnExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualKvarn")}));
  EXPECT_EQ(storedX(), before);
  EXPECT_EQ(M().ManualKvarnForm().Source().ModelID, model);
  ASSERT_TRUE(M().CurrentModelWindow);
  // Editable: the layout is saved first, so the document reads it.
  M().CurrentModelWindow->Editable = true;
  M().CurrentModelEditable = true;
  // The same pending move is written now, with no further edit in between.
  M().actExportCustomWord_KvarnExecute();
  EXPECT_NE(storedX(), before);
}

}  // namespace
