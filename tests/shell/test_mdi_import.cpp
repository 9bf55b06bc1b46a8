// Importing an XPDL or BPMN file into the empty BPMN model through the
// Importar page: the dialogs, the run, its single transaction and its undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdimodelfixture.h"
#include "newrows.h"
#include "zodov_functions_escape.h"

using namespace shelltest;

namespace {

QString XpdlFixture()
{
  return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(
      QStringLiteral("../interchange/golden/small-plain.xpdl"));
}

QByteArray BpmnFixture()
{
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<bpmn2:definitions xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
      "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
      "xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\" id=\"d\">"
      "<bpmn2:process id=\"P1\">"
      "<bpmn2:startEvent id=\"s\" name=\"Início\"/>"
      "<bpmn2:task id=\"t1\" name=\"O'Brien \\ ; -- 😀\"/>"
      "<bpmn2:exclusiveGateway id=\"g\" name=\"Ok?\"/>"
      "<bpmn2:endEvent id=\"e\" name=\"Fim\"/>"
      "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s\" targetRef=\"t1\"/>"
      "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"t1\" targetRef=\"g\"/>"
      "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"g\" targetRef=\"e\"/>"
      "</bpmn2:process>"
      "<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"P1\">"
      "<bpmndi:BPMNShape id=\"s_\" bpmnElement=\"s\"><dc:Bounds x=\"100\" y=\"100\" width=\"36\" height=\"36\"/></bpmndi:BPMNShape>"
      "<bpmndi:BPMNShape id=\"t1_\" bpmnElement=\"t1\"><dc:Bounds x=\"200\" y=\"80\" width=\"100\" height=\"80\"/></bpmndi:BPMNShape>"
      "<bpmndi:BPMNShape id=\"g_\" bpmnElement=\"g\"><dc:Bounds x=\"350\" y=\"95\" width=\"50\" height=\"50\"/></bpmndi:BPMNShape>"
      "<bpmndi:BPMNShape id=\"e_\" bpmnElement=\"e\"><dc:Bounds x=\"450\" y=\"100\" width=\"36\" height=\"36\"/></bpmndi:BPMNShape>"
      "</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>");
}

class MdiImportTest : public MdiCommandFixture {
 protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartSignedIn());
    M().BuildExplorerTree();
  }
  kExplorerPanel &Panel() { return *M().ProcessExplorer; }

  void OpenBpmnModel()
  {
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(QStringLiteral("Quadro"), QStringLiteral("Grupo")));
    project = Panel().Explorer().DatabaseID;
    group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                           {QStringLiteral("DatabaseID = ? AND Name = 'Grupo'"), {project}});
    QString name = QStringLiteral("Importado");
    model = CreateModelRow(M().qryMain, project, group, name, QString(), 150,
                           {QStringLiteral("duruv"), QStringLiteral("pc")});
    ASSERT_NE(model, QStringLiteral("0"));
    ASSERT_TRUE(Panel().ReloadProjectContents(Panel().Explorer().FindNodeById(project)));
    ASSERT_TRUE(Panel().SelectExplorerNodeById(model, true));
    ASSERT_EQ(M().OpenModelID(), model);
    M().UpdateActionStates();
  }

  int Rows(const QString &table)
  {
    return SqlCountRows(M().qryAux2, table, {QStringLiteral("ModelID = ?"), {model}});
  }

  // Runs the command; the dialog reads the file (the file dialog cancelled
  // reads the chosen one again) and starts when start is set.
  void Import(QAction *action, const QString &path, bool start, const QString &shotPrefix = QString())
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *form = qobject_cast<TfrmImportModel *>(&d);
      if (!form)
        return int(QDialog::Rejected);
      zorvtest::ShowForTest(*form);
      if (!shotPrefix.isEmpty())
        zorvtest::SaveScreenshot(*form, shotPrefix + QStringLiteral("-before"));
      form->SetFilePath(path);
      form->actChange->trigger();
      status = form->StatusText();
      counts = form->txtQuantObjTotal->text();
      executeEnabled = form->actExecute->isEnabled();
      if (!shotPrefix.isEmpty())
        zorvtest::SaveScreenshot(*form, shotPrefix + QStringLiteral("-read"));
      if (start && form->actExecute->isEnabled())
        form->actExecute->trigger();
      afterStatus = form->StatusText();
      const int result = form->isVisible() && form->result() != QDialog::Accepted ? int(QDialog::Rejected)
                                                                                  : form->result();
      form->hide();
      return result;
    });
    action->trigger();
  }

  QString status, counts, afterStatus;
  bool executeEnabled = false;
};

TEST_F(MdiImportTest, TheXpdlFileBecomesTheModelAndUndoEmptiesItAgain)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(M().actImportXPDL->isEnabled());
  EXPECT_EQ(M().actImportXPDL->toolTip(), QStringLiteral("Importar modelo BPMN de arquivo .XPDL"));
  EXPECT_EQ(M().ImportXpdlForm().windowTitle(),
            StrLetterSpaceIndent(QStringLiteral("IMPORTAR MODELO BPMN DE ARQUIVO .XPDL"), true, 3));
  Import(M().actImportXPDL, XpdlFixture(), true, QStringLiteral("import-xpdl"));
  EXPECT_EQ(status, QStringLiteral("   Importação de modelo habilitada"));
  EXPECT_TRUE(executeEnabled);
  EXPECT_FALSE(counts.isEmpty());
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  zorvtest::SaveScreenshot(M(), QStringLiteral("import-xpdl-model"));
  QStringList names;
  for (comTObj *o : W().Objects())
    names << o->cName;
  EXPECT_TRUE(names.contains(QStringLiteral("Vendas"))) << names.join(u'|').toStdString();
  EXPECT_GT(W().Connectors().size(), 0u);
  // What the window shows is what the repository holds.
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), W().CountObjects());
  EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc")), int(W().Connectors().size()));
  // Undo: the lane arrangement first, then the import itself.
  for (int i = 0; i < 3 && !W().IsModelEmpty() && M().actEditUndo->isEnabled(); ++i)
    M().actEditUndo->trigger();
  EXPECT_TRUE(W().IsModelEmpty());
}

TEST_F(MdiImportTest, ABpmnFileWithAwkwardNamesIsStoredAsRead)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString path = zorvtest::MakeTempDir(QStringLiteral("imp")) + QStringLiteral("/p.bpmn");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(BpmnFixture());
  f.close();
  Import(M().actImportBPMN, path, true, QStringLiteral("import-bpmn"));
  ASSERT_EQ(W().CountObjects(), 4) << afterStatus.toStdString();
  EXPECT_EQ(W().Connectors().size(), 3u);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 4);
  bool found = false;
  for (comTObj *o : W().Objects())
    if (o->cName.contains(QStringLiteral("😀"))) {
      found = true;
      const QString stored = SqlSelectValue(M().qryAux2, QStringLiteral("Name"), QStringLiteral("dbObject"),
                                            {QStringLiteral("ObjectID = ?"), {o->cObjectID}});
      EXPECT_EQ(stored, o->cName);
      EXPECT_TRUE(stored.contains(QStringLiteral("\\ ; --")));
    }
  EXPECT_TRUE(found);
}

TEST_F(MdiImportTest, ARefusedRowTakesTheWholeImportBack)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  M().qryAux1.SetSql(QStringLiteral("CREATE TRIGGER refuse_cxn BEFORE INSERT ON dbConnectorOcc "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  ASSERT_TRUE(M().qryAux1.ExecSQL()) << M().qryAux1.LastError().toStdString();
  const QString path = zorvtest::MakeTempDir(QStringLiteral("imp")) + QStringLiteral("/p.bpmn");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(BpmnFixture());
  f.close();
  zorvtest::MessageLog().clear();
  Import(M().actImportBPMN, path, true);
  EXPECT_TRUE(W().IsModelEmpty());
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 0);
  EXPECT_EQ(afterStatus, QStringLiteral("   "));
  bool told = false;
  for (const MsgRequest &r : zorvtest::MessageLog())
    told = told || r.text.startsWith(QStringLiteral("Modelo não importado."));
  EXPECT_TRUE(told);
}

TEST_F(MdiImportTest, AModelWithObjectsIsRefusedWithTheWarning)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  Import(M().actImportXPDL, XpdlFixture(), true);
  ASSERT_FALSE(W().IsModelEmpty());
  const int before = W().CountObjects();
  zorvtest::MessageLog().clear();
  zorvtest::ModalLog().clear();
  M().actImportXPDLExecute();
  EXPECT_TRUE(zorvtest::ModalLog().isEmpty());
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().back().text.startsWith(QStringLiteral("IMPORTAÇÃO DE MODELO COMPLETO")));
  EXPECT_EQ(W().CountObjects(), before);
}

TEST_F(MdiImportTest, AFileThatIsNotXmlLeavesTheStartDisabled)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString path = zorvtest::MakeTempDir(QStringLiteral("imp")) + QStringLiteral("/bad.xpdl");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<Package><Pools><Pool");
  f.close();
  Import(M().actImportXPDL, path, true);
  EXPECT_FALSE(executeEnabled);
  EXPECT_EQ(counts, QStringLiteral("0"));
  EXPECT_TRUE(W().IsModelEmpty());
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 0);
}

}  // namespace
