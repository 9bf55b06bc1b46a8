// The five customer manual commands of the main window: their texts, their
// availability while their documents are not written, the scope they hand
// to the forms and the single selected GAP object.
#include <gtest/gtest.h>

#include <QAction>

#include "explorerpanel.h"
#include "formexportmanualkvarn.h"
#include "formexportmanualmarivel.h"
#include "formexportmanualtrevan.h"
#include "kclassmsword.h"
#include "kdbmidas_functions.h"
#include "marivelspecbuilder.h"
#include "mdimodelfixture.h"

using namespace shelltest;

namespace {

class PlainBuilder : public kManualDocumentBuilder {
 public:
  bool Build(kClassMSWord &, kManualRun &) override { return true; }
};

class MdiManuals : public MdiCommandFixture {
 protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    AddProject(QStringLiteral("Compras"), QStringLiteral("Suprimentos"));
    model = AddModelRow(QStringLiteral("Aprovar pedido"), 150);
    gap = AddObject(model, 70, 80, 60, QStringLiteral("Falta integração"));
    task = AddObject(model, 11, 80, 260, QStringLiteral("Conferir pedido"));
  }
  void WithBuilders()
  {
    M().ManualBuilderFactory = [](const QString &) { return std::make_shared<PlainBuilder>(); };
  }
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
    EXPECT_EQ(r.action->text(), QString::fromUtf8(r.caption));
    EXPECT_EQ(r.action->toolTip(), QString::fromUtf8(r.hint));
    // Hidden at start-up, and off while their documents are not written:
    // the Kvarn and Oxbel manuals', the Marivel process document's and the GAP
    // document's are.
    EXPECT_FALSE(r.action->isVisible());
    EXPECT_EQ(M().IsCommandFormAvailable(r.action->objectName()),
              r.action == M().actExportCustomWord_Kvarn || r.action == M().actExportCustomWord_Oxbel ||
                  r.action == M().actExportCustomWord_Marivel || r.action == M().actExportCustomWord_GAP);
  }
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
  EXPECT_NE(dynamic_cast<kMarivelSpecBuilder *>(M().ManualMarivelForm().Builder()), nullptr);
  EXPECT_EQ(M().ManualMarivelForm().Source().ModelID, model);
}

TEST_F(MdiManuals, TheGapCommandNeedsExactlyOneSelectedGapObject)
{
  WithBuilders();
  OpenFromExplorer(model);
  ASSERT_TRUE(M().CurrentModelWindow);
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
    EXPECT_EQ(M().GetSingleSelectedObjectID(70, id), c.found) << c.selected.join(u',').toStdString();
    zorvtest::MessageLog().clear();
    script.others.clear();
    M().actExportCustomWord_GAPExecute();
    if (c.found) {
      EXPECT_EQ(id, Obj(gap).cObjectID);
      EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualTrevan")}));
      EXPECT_EQ(M().ManualTrevanForm().GapDocumentObjectID, id);
      EXPECT_EQ(M().ManualTrevanForm().DocumentMode, 2);
    } else {
      EXPECT_TRUE(script.others.isEmpty());
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_EQ(zorvtest::MessageLog().constFirst().text,
                QStringLiteral("Favor selecionar um objeto GAP para acionar a funcionalidade"));
    }
  }
}

TEST_F(MdiManuals, TheScopeCommandsHandTheExplorerSelectionToTheForm)
{
  OpenFromExplorer(model);
  ASSERT_TRUE(M().ProcessExplorer->SelectExplorerNodeById(project, false));
  // Without its document a command opens nothing.
  script.others.clear();
  M().actExportCustomWord_PDDExecute();
  EXPECT_TRUE(script.others.isEmpty());
  M().actExportCustomWord_OxbelExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualOxbel")}));
  script.others.clear();
  WithBuilders();
  M().actExportCustomWord_KvarnExecute();
  EXPECT_EQ(script.others, QStringList({QStringLiteral("TfrmExportManualKvarn")}));
  const kManualSource &s = M().ManualKvarnForm().Source();
  EXPECT_EQ(s.DatabaseID, project);
  EXPECT_EQ(s.ProjectName, QStringLiteral("Compras"));
  EXPECT_EQ(s.GroupName, QStringLiteral("NOT DEFINED"));
  EXPECT_EQ(s.ModelName, QStringLiteral("NOT DEFINED"));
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

TEST_F(MdiManuals, TheCommandSavesTheOpenModelOnlyWhenItMayBeWritten)
{
  WithBuilders();
  // The explorer stands on the open model: the scope is that model.
  OpenFromExplorer(model);
  ASSERT_TRUE(M().CurrentModelWindow);
  auto storedX = [&] {
    return SqlSelectValue(M().qryAux2, QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"),
                          {QStringLiteral("ObjectOccID = ?"), {gap}})
        .toInt();
  };
  const int before = storedX();
  // Read-only: the command still opens the form but writes nothing.
  M().CurrentModelWindow->Editable = false;
  M().CurrentModelEditable = false;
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
  M().actExportCustomWord_KvarnExecute();
  EXPECT_NE(storedX(), before);
}

}  // namespace
