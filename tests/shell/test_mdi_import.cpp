// Importing an XPDL or BPMN file into the empty BPMN model through the
// Importar page, on SQLite and MariaDB: the dialogs, the run, its single
// transaction and its undo, the model as the repository keeps it, and
// broken files that write nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QRect>
#include <QTimer>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QApplication>

#include "../interchange/bpmncalledprocess.h"
#include "../interchange/bpmnlanesfile.h"
#include "../interchange/interchangetestutil.h"
#include "../interchange/xpdlpoolsfile.h"
#include "approvedrecords.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formexportxpdl.h"
#include "formsystemmessage.h"
#include "zodov_functions_messages.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "mdibackend.h"
#include "mdiimportoutcome.h"
#include "mdimodelfixture.h"
#include "newrows.h"
#include "testsupport.h"
#include "zodov_functions_escape.h"

using namespace shelltest;

namespace {

QString XpdlFixture()
{
  return zorvtest::TestsPath(QStringLiteral("interchange/golden/small-plain.xpdl"));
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

// Three lanes, two of them of the same name, each with a task.
QByteArray LanesFixture()
{
  QByteArray shapes;
  const char *const lanes[] = {"L1", "L2", "L3"};
  for (int i = 0; i < 3; ++i)
    shapes += QStringLiteral("<bpmndi:BPMNShape id=\"%1_\" bpmnElement=\"%1\"><dc:Bounds x=\"0\" y=\"%2\" "
                             "width=\"600\" height=\"150\"/></bpmndi:BPMNShape>"
                             "<bpmndi:BPMNShape id=\"t%3_\" bpmnElement=\"t%3\"><dc:Bounds x=\"200\" y=\"%4\" "
                             "width=\"100\" height=\"80\"/></bpmndi:BPMNShape>")
                  .arg(QLatin1String(lanes[i]))
                  .arg(i * 150)
                  .arg(i + 1)
                  .arg(i * 150 + 35)
                  .toUtf8();
  return QByteArrayLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
             "<bpmn2:definitions xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
             "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
             "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" id=\"d\">"
             "<bpmn2:process id=\"P1\"><bpmn2:laneSet id=\"ls\">"
             "<bpmn2:lane id=\"L1\" name=\"Vendas\"/><bpmn2:lane id=\"L2\" name=\"Vendas\"/>"
             "<bpmn2:lane id=\"L3\" name=\"Compras\"/></bpmn2:laneSet>"
             "<bpmn2:task id=\"t1\" name=\"Vender\"/><bpmn2:task id=\"t2\" name=\"Faturar\"/>"
             "<bpmn2:task id=\"t3\" name=\"Comprar\"/>"
             "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"t1\" targetRef=\"t2\"/>"
             "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"t2\" targetRef=\"t3\"/>"
             "</bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"P1\">") +
         shapes + QByteArrayLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>");
}

// A small XPDL file of other tools: pools, activities and transitions of one
// process, annotations and their associations at the package's level.
QByteArray XpdlFile(const QString &pools, const QString &activities, const QString &transitions,
                    const QString &artifacts = QString(), const QString &associations = QString())
{
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\">\n<Pools>%1</Pools>\n"
                         "<Associations>%5</Associations>\n<Artifacts>%4</Artifacts>\n"
                         "<WorkflowProcesses><WorkflowProcess Id=\"w\">\n<Activities>\n%2</Activities>\n"
                         "<Transitions>%3</Transitions>\n</WorkflowProcess></WorkflowProcesses></Package>\n")
              .arg(pools, activities, transitions, artifacts, associations))
      .toUtf8();
}

QString XpdlGraphics(int x, int y, int w, int h, const QString &extra = QString())
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"%3\" Height=\"%4\"%5>"
                        "<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/></NodeGraphicsInfo></NodeGraphicsInfos>")
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h)
      .arg(extra);
}

QString XpdlTask(const QString &id, const QString &name, int x, int y, const QString &lane = QString())
{
  return QStringLiteral("<Activity Id=\"%1\" Name=\"%2\"><Implementation><Task/></Implementation>%3</Activity>\n")
      .arg(id, name,
           XpdlGraphics(x, y, 90, 60, lane.isEmpty() ? QString() : QStringLiteral(" LaneId=\"%1\"").arg(lane)));
}

QString XpdlFlow(const char *element, const QString &id, const QString &from, const QString &to,
                 const QString &name = QString())
{
  const bool transition = qstrcmp(element, "Transition") == 0;
  return QStringLiteral("<%1 Id=\"%2\" %3=\"%4\" %5=\"%6\" Name=\"%7\"><ConnectorGraphicsInfos>"
                        "<ConnectorGraphicsInfo ToolId=\"T\"><Coordinates XCoordinate=\"0\" YCoordinate=\"0\"/>"
                        "<Coordinates XCoordinate=\"9\" YCoordinate=\"9\"/></ConnectorGraphicsInfo>"
                        "</ConnectorGraphicsInfos></%1>")
      .arg(QLatin1String(element), id, transition ? QStringLiteral("From") : QStringLiteral("Source"), from,
           transition ? QStringLiteral("To") : QStringLiteral("Target"), to, name);
}

// The stored rectangles of a model by name, its lanes (and pools drawn as
// lanes) apart, and the pool rows round lanes apart again.
struct Stored {
  QMap<QString, QRect> lanes, others, pools;
};

std::string Text(const QRect &r)
{
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class MdiImportTest : public MdiBackendTest {
 protected:
  void SetUp() override { StartOn(QStringLiteral("zorv_mdi_import")); }
  TfrmModel &W() { return *M().CurrentModelWindow; }
  bool OnMariaDb() const { return GetParam() == MdiBackend::MariaDb; }

  void OpenBpmnModel()
  {
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(QStringLiteral("Quadro"), QStringLiteral("Grupo")));
    project = Panel().Explorer().DatabaseID;
    group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                           {QStringLiteral("DatabaseID = ? AND Name = 'Grupo'"), {project}});
    OpenNewBpmnModel(QStringLiteral("Importado"));
  }

  // One more empty BPMN model of the group, opened from the explorer.
  void OpenNewBpmnModel(QString name)
  {
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    OpenNewModelFromExplorer(project, group, name, 150, model);
  }

  int Rows(const QString &table, const QString &ofModel = {})
  {
    return SqlCountRows(M().qryAux2, table, {QStringLiteral("ModelID = ?"), {ofModel.isEmpty() ? model : ofModel}});
  }

  // A trigger that refuses every insert into the table.
  void RefuseInserts(const QString &table)
  {
    const QString sql = OnMariaDb()
                            ? QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON %1 FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                            : QStringLiteral("CREATE TRIGGER refuse_rows BEFORE INSERT ON %1 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    M().qryAux1.SetSql(sql.arg(table));
    ASSERT_TRUE(M().qryAux1.ExecSQL()) << M().qryAux1.LastError().toStdString();
  }

  // The open model as the window shows it: objects by type and name, lanes
  // among them, connectors by type and ends.
  QStringList Shown()
  {
    QStringList out;
    for (comTObj *o : W().Objects())
      out << QStringLiteral("O %1/%2 %3").arg(o->cObjectType).arg(o->cObjOccType).arg(o->cName);
    for (comTCxn *c : W().Connectors())
      out << QStringLiteral("C %1 %2 -> %3")
                 .arg(c->cConnectorType)
                 .arg(c->cOrigin() ? c->cOrigin()->cName : QStringLiteral("?"),
                      c->cDestiny() ? c->cDestiny()->cName : QStringLiteral("?"));
    out.sort();
    return out;
  }

  QString WriteFile(const QByteArray &bytes, const QString &name)
  {
    return interchangetest::WriteFixture(bytes, name);
  }

  // Runs the command; the dialog reads the file (the file dialog cancelled
  // reads the chosen one again) and starts when start is set.
  void Import(QAction *action, const QString &path, bool start, const QString &shotPrefix = QString())
  {
    TfrmImportModel *ran = nullptr;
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
      if (ruleOccurrence)
        form->ckbRuleOccurrence->setChecked(*ruleOccurrence);
      if (betweenReadAndStart)
        betweenReadAndStart();
      // Past the first step the transaction is open: no timer may run then.
      QMetaObject::Connection watch =
          QObject::connect(form->barExecution, &QProgressBar::valueChanged, [&](int value) {
            if (value > 0 && value < form->barExecution->maximum())
              timersRanDuringTheRun = timersRanDuringTheRun || M().tmrAutosave->isActive() ||
                                      M().tmrServerPing->isActive();
          });
      if (start && form->actExecute->isEnabled())
        form->actExecute->trigger();
      QObject::disconnect(watch);
      recordedAfterDialog = StoredModelOutcome(M().qryAux2, model);
      if (afterRun)
        afterRun();
      ran = form;
      visibleAfterRun = form->isVisible();
      const int result = form->isVisible() && form->result() != QDialog::Accepted ? int(QDialog::Rejected)
                                                                                  : form->result();
      form->hide();
      return result;
    });
    const qsizetype firstBox = zorvtest::MessageLog().size();
    action->trigger();
    // The run's end is told after the command's lane arrangement.
    if (ran) {
      afterStatus = ran->StatusText();
      elementLanes = ran->Builder.Account.ElementLanes();
    }
    record.Add(
        QStringLiteral("import %1: %2").arg(record.Forms() + 1).arg(QFileInfo(path).fileName()),
        MdiImportOutcome(afterStatus, recordedAfterDialog, StoredModelOutcome(M().qryAux2, model), firstBox,
                           elementLanes));
  }
  // Every import of a case against its approved outcome.
  void TearDown() override
  {
    if (!IsSkipped())
      record.Check();
    MdiBackendTest::TearDown();
  }
  zorvtest::ApprovedRecord record{QStringLiteral("shell/records/mdi-import.txt")};
  QStringList recordedAfterDialog, elementLanes;

  // Exports the open model through the main window's command and its
  // dialog into the path; the path when a file was written.
  QString ExportThroughTheCommand(const QString &path)
  {
    bool written = false;
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *form = qobject_cast<TfrmExportXPDL *>(&d);
      if (!form)
        return int(QDialog::Rejected);
      zorvtest::ShowForTest(*form);
      form->SetFileName(path);
      form->actExecute->trigger();
      written = form->result() == QDialog::Accepted;
      form->hide();
      return form->result();
    });
    M().UpdateActionStates();
    EXPECT_TRUE(M().actExportXpdl->isEnabled());
    M().actExportXpdl->trigger();
    return written && QFileInfo::exists(path) ? path : QString();
  }

  // The last message told, shown in the program's own box as the user
  // reads it, for its screenshot.
  void ShowTheLastBox(const QString &shot)
  {
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    const bool hadBoxes = frmSystemMessage != nullptr;
    CreateSystemBoxForms();
    {
      zorvtest::ScopedNoMsgAnswerer real;
      bool shown = false;
      zorvtest::ScopedModalRunner look([&](QDialog &d) {
        zorvtest::ShowForTest(d);
        shown = zorvtest::SaveScreenshot(d, shot);
        EXPECT_TRUE(zorvtest::TextsThatDoNotFit(d).isEmpty())
            << zorvtest::TextsThatDoNotFit(d).join(u'\n').toStdString();
        d.done(QDialog::Accepted);
        return d.result();
      });
      // Shown again as the kind of box it was.
      const MsgRequest last = zorvtest::MessageLog().back();
      if (last.kind == MsgKind::Warning)
        MsgShowWarning(last.text, last.details);
      else if (last.kind == MsgKind::Error)
        MsgShowError(last.text);
      else
        MsgShowInfo(last.text);
      EXPECT_TRUE(shown);
    }
    if (!hadBoxes)
      DestroySystemBoxForms();
  }

  // The stored names of the group's objects and connectors.
  QStringList StoredNames(const QString &table)
  {
    QStringList names;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT Name FROM ") + table + QStringLiteral(" WHERE GroupID = ?"));
    q.SetBindValues({group});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      names << q.Field(0).toString();
    q.Close();
    return names;
  }

  // Every column of the open model's occurrences, connector occurrences
  // and connectors but the change stamps, one line per row keyed by its
  // table and id.
  QMap<QString, QString> StoredRowsById()
  {
    QMap<QString, QString> out;
    const std::pair<QString, QString> tables[] = {
        {QStringLiteral("dbObjectOcc"), QStringLiteral("SELECT * FROM dbObjectOcc WHERE ModelID = ?")},
        {QStringLiteral("dbConnectorOcc"), QStringLiteral("SELECT * FROM dbConnectorOcc WHERE ModelID = ?")},
        {QStringLiteral("dbConnector"),
         QStringLiteral("SELECT C.* FROM dbConnector C, dbConnectorOcc CO WHERE CO.ModelID = ? AND "
                        "C.ConnectorID = CO.ConnectorID")}};
    for (const auto &[table, sql] : tables)
      for (const QString &row : RowTexts(sql, [&table](kAdoQuery &q) -> QString {
             QString line = table + u':';
             for (int f = 0; f < q.FieldCount(); ++f)
               if (!q.FieldName(f).startsWith(QLatin1String("LastChange"), Qt::CaseInsensitive))
                 line += QStringLiteral(" %1=%2").arg(q.FieldName(f), q.Field(f).isNull() ? QStringLiteral("null")
                                                                                          : q.Field(f).toString());
             return line;
           }))
        out.insert(row.section(u' ', 0, 1), row);
    return out;
  }
  // Row by row: a difference names its row alone.
  void ExpectSameRows(const QMap<QString, QString> &actual, const QMap<QString, QString> &expected)
  {
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto row = expected.cbegin(); row != expected.cend(); ++row)
      EXPECT_EQ(actual.value(row.key()).toStdString(), row.value().toStdString());
  }

  // One text per row of a statement on the open model (its one parameter).
  QStringList RowTexts(const QString &sql, const std::function<QString(kAdoQuery &)> &text)
  {
    QStringList out;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(sql);
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open()) << sql.toStdString();
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      out << text(q);
    q.Close();
    return out;
  }

  // The open model's rows: each occurrence by its object's name, types and
  // stored rectangle, each connector by its ends' names; sorted.
  std::string ModelRowsWithRectangles()
  {
    const auto oneLine = [](QString name) { return name.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); };
    QStringList out = RowTexts(
        QStringLiteral("SELECT O.Name, O.ObjectType, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, "
                       "OC.SizeY FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = OC.ObjectID"),
        [&](kAdoQuery &q) -> QString {
          return QStringLiteral("O %1 %2/%3 at %4,%5 %6x%7")
              .arg(oneLine(q.Field(0).toString()))
              .arg(q.Field(1).toInt())
              .arg(q.Field(2).toInt())
              .arg(q.Field(3).toInt())
              .arg(q.Field(4).toInt())
              .arg(q.Field(5).toInt())
              .arg(q.Field(6).toInt());
        });
    out << RowTexts(QStringLiteral("SELECT A.Name, B.Name FROM dbConnectorOcc CO, dbObjectOcc AO, dbObject A, "
                                   "dbObjectOcc BO, dbObject B WHERE CO.ModelID = ? AND "
                                   "AO.ObjectOccID = CO.ObjectOccIDOrigin AND A.ObjectID = AO.ObjectID AND "
                                   "BO.ObjectOccID = CO.ObjectOccIDDestiny AND B.ObjectID = BO.ObjectID"),
                    [&](kAdoQuery &q) -> QString {
                      return QStringLiteral("C %1 -> %2").arg(oneLine(q.Field(0).toString()),
                                                              oneLine(q.Field(1).toString()));
                    });
    out.sort();
    return out.join(u'\n').toStdString();
  }

  // The open model's occurrences as stored: each rectangle by its
  // object's name, pools and lanes (their bands) apart.
  Stored StoredLanesAndOthers()
  {
    Stored out;
    RowTexts(QStringLiteral("SELECT O.Name, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, OC.SizeY "
                            "FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = OC.ObjectID"),
             [&](kAdoQuery &q) -> QString {
               const int occ = q.Field(1).toInt();
               (occ == 145 || occ == 147 ? out.pools : occ == 146 || occ == 148 ? out.lanes : out.others)
                   .insert(q.Field(0).toString(),
                           QRect(q.Field(2).toInt(), q.Field(3).toInt(), q.Field(4).toInt(), q.Field(5).toInt()));
               return QString();
             });
    return out;
  }

  QString status, counts, afterStatus;
  bool executeEnabled = false;
  bool visibleAfterRun = false;
  bool timersRanDuringTheRun = false;
  std::function<void()> betweenReadAndStart;
  // Runs when the dialog's run has ended, before the command goes on.
  std::function<void()> afterRun;
  std::optional<bool> ruleOccurrence;
  QString project, group, model;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(MdiImportTest, TheXpdlFileBecomesTheModelAndUndoEmptiesItAgain)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(M().actImportXPDL->isEnabled());
  EXPECT_EQ(M().actImportXPDL->toolTip(), QStringLiteral("Importar modelo BPMN de arquivo .XPDL"));
  EXPECT_EQ(M().ImportXpdlForm().windowTitle(),
            StrLetterSpaceIndent(QStringLiteral("IMPORTAR MODELO BPMN DE ARQUIVO .XPDL"), true, 3));
  // The autosave and keep-alive timers wait while the import is written, then go on.
  M().tmrAutosave->start();
  M().tmrServerPing->start();
  Import(M().actImportXPDL, XpdlFixture(), true, QStringLiteral("import-xpdl"));
  EXPECT_FALSE(timersRanDuringTheRun);
  EXPECT_TRUE(M().tmrAutosave->isActive());
  EXPECT_TRUE(M().tmrServerPing->isActive());
  M().tmrAutosave->stop();
  M().tmrServerPing->stop();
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

TEST_P(MdiImportTest, ABpmnFileWithAwkwardNamesIsStoredAsRead)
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

TEST_P(MdiImportTest, ARefusedRowTakesTheWholeImportBack)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(RefuseInserts(QStringLiteral("dbConnectorOcc")));
  const QString path = WriteFile(BpmnFixture(), QStringLiteral("p.bpmn"));
  zorvtest::MessageLog().clear();
  Import(M().actImportBPMN, path, true);
  EXPECT_TRUE(W().IsModelEmpty());
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 0);
  EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObject"), {QStringLiteral("GroupID = ?"), {group}}), 0);
  EXPECT_EQ(afterStatus, QStringLiteral("   "));
  bool told = false;
  for (const MsgRequest &r : zorvtest::MessageLog())
    told = told || r.text.startsWith(QStringLiteral("Modelo não importado."));
  EXPECT_TRUE(told);
}

// The claim taken over or released while the dialog is up: the run checks
// it first, writes nothing, and the window turns read-only with the save's
// message alone; the dialog closes.
TEST_P(MdiImportTest, AnImportAfterATakeoverOrAnUnlockWritesNothing)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString path = WriteFile(BpmnFixture(), QStringLiteral("claim.bpmn"));
  struct Loss {
    const char *name, *told, *statement;
  };
  const Loss losses[] = {
      {"takeover", "passou a ser editado por bruno",
       "UPDATE dbModel SET FlagOpen = 1, LastChangeUser = 'bruno', LastChangeMachine = 'pc-bruno' WHERE ModelID = ?"},
      {"unlock", "foi desbloqueado", "UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"},
  };
  const auto counts = [&] {
    QStringList out;
    for (const char *t : {"dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"})
      out << QString::number(SqlCountRows(M().qryAux2, QLatin1String(t), {QStringLiteral("1 = ?"), {1}}));
    return out.join(u',');
  };
  for (const Loss &loss : losses) {
    SCOPED_TRACE(loss.name);
    if (loss.name != losses[0].name)
      OpenNewBpmnModel(QStringLiteral("Importado ") + QLatin1String(loss.name));
    ASSERT_TRUE(W().Editable);
    const QString before = counts();
    betweenReadAndStart = [&] {
      ASSERT_EQ(SqlExecute(M().qryAux2, QLatin1String(loss.statement), {model}), 1);
      zorvtest::MessageLog().clear();
    };
    Import(M().actImportBPMN, path, true);
    betweenReadAndStart = nullptr;
    EXPECT_TRUE(executeEnabled);
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(W().IsModelEmpty());
    EXPECT_FALSE(W().Editable);
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8(loss.told)))
        << zorvtest::MessageLog().last().text.toStdString();
    EXPECT_FALSE(visibleAfterRun);
    M().UpdateActionStates();
    EXPECT_FALSE(M().actImportBPMN->isEnabled());
  }
}

TEST_P(MdiImportTest, AModelWithObjectsIsRefusedWithTheWarning)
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

TEST_P(MdiImportTest, AFileThatIsNotXmlLeavesTheStartDisabled)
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

TEST_P(MdiImportTest, TheImportedModelReopensFromTheRepositoryAsItWasShown)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString bpmn = WriteFile(BpmnFixture(), QStringLiteral("p.bpmn"));
  const struct {
    QAction *action;
    QString path;
  } cases[] = {{M().actImportXPDL, XpdlFixture()}, {M().actImportBPMN, bpmn}};
  bool first = true;
  for (const auto &c : cases) {
    if (!first)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Outro")));
    first = false;
    SCOPED_TRACE(c.path.toStdString());
    Import(c.action, c.path, true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    const QStringList shown = Shown();
    int lanes = 0;
    for (comTObj *o : W().Objects())
      lanes += o->cObjOccType >= 145 && o->cObjOccType <= 148;
    EXPECT_GT(W().Connectors().size(), 0u);
    const QString id = model;
    ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
    ASSERT_FALSE(M().CurrentModelWindow);
    ASSERT_TRUE(M().OpenModel(id, true));
    ASSERT_TRUE(M().CurrentModelWindow);
    EXPECT_EQ(Shown(), shown);
    int lanesAgain = 0;
    for (comTObj *o : W().Objects())
      lanesAgain += o->cObjOccType >= 145 && o->cObjOccType <= 148;
    EXPECT_EQ(lanesAgain, lanes);
  }
}

TEST_P(MdiImportTest, AnotherModelOpenedAfterTheReadGetsNothing)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString first = model;
  betweenReadAndStart = [&] { OpenNewBpmnModel(QStringLiteral("Aberto depois")); };
  zorvtest::MessageLog().clear();
  Import(M().actImportXPDL, XpdlFixture(), true);
  betweenReadAndStart = nullptr;
  ASSERT_NE(model, first);
  EXPECT_TRUE(executeEnabled);
  EXPECT_TRUE(W().IsModelEmpty());
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), first), 0);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), model), 0);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().back().text.startsWith(QStringLiteral("Modelo não importado.")));

  // The window closed between the read and the start: the same.
  betweenReadAndStart = [&] { M().SaveAndCloseModel(M().CurrentModelWindow, true); };
  zorvtest::MessageLog().clear();
  Import(M().actImportXPDL, XpdlFixture(), true);
  betweenReadAndStart = nullptr;
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 0);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_TRUE(zorvtest::MessageLog().back().text.startsWith(QStringLiteral("Modelo não importado.")));
}

// Broken copies of both fixtures through the whole command: a file the
// reader refuses shows why and writes nothing; one it accepts is imported
// whole or not at all.
TEST_P(MdiImportTest, BrokenFilesWriteNothingThroughTheWholeImport)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  QFile xpdl(XpdlFixture());
  ASSERT_TRUE(xpdl.open(QIODevice::ReadOnly));
  const struct {
    QAction *action;
    QByteArray fixture, open, close;
    QString suffix;
  } fixtures[] = {
      {M().actImportXPDL, xpdl.readAll(), "<Activity ", "</Activity>", QStringLiteral(".xpdl")},
      {M().actImportBPMN, BpmnFixture(), "<bpmn2:task", "/>", QStringLiteral(".bpmn")},
  };
  const int samples = OnMariaDb() ? 12 : 20;
  // The two databases take samples of their own: no record for both.
  record.KeepNone();
  int refused = 0, imported = 0;
  for (const auto &f : fixtures) {
    const std::vector<QByteArray> all = interchangetest::Mutations(f.fixture, f.open, f.close);
    ASSERT_GT(all.size(), std::size_t(samples));
    // Truncations, flips and the repeated and dropped spans all take a turn.
    std::vector<QByteArray> chosen;
    for (int i = 0; i < samples; ++i)
      chosen.push_back(all[std::size_t(i) * (all.size() - 5) / std::size_t(samples)]);
    for (std::size_t i = all.size() - 4; i < all.size(); ++i)
      chosen.push_back(all[i]);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      SCOPED_TRACE(testing::Message() << f.suffix.toStdString() << " #" << i);
      const QString path = WriteFile(chosen[i], QStringLiteral("m") + f.suffix);
      zorvtest::MessageLog().clear();
      Import(f.action, path, true);
      ASSERT_TRUE(M().CurrentModelWindow);
      const int occs = Rows(QStringLiteral("dbObjectOcc")), cxns = Rows(QStringLiteral("dbConnectorOcc"));
      if (W().IsModelEmpty()) {
        EXPECT_EQ(occs, 0);
        EXPECT_EQ(cxns, 0);
        // Told why: the reader's message, no count to import, or the failed run.
        EXPECT_TRUE(!zorvtest::MessageLog().isEmpty() || counts == QStringLiteral("0") ||
                    counts.isEmpty());
        if (executeEnabled)
          EXPECT_TRUE(!zorvtest::MessageLog().isEmpty() &&
                      zorvtest::MessageLog().back().text.startsWith(QStringLiteral("Modelo não importado.")));
        ++refused;
        continue;
      }
      // Imported whole: the repository holds what the window shows.
      EXPECT_EQ(occs, W().CountObjects());
      EXPECT_EQ(cxns, int(W().Connectors().size()));
      ++imported;
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Mutante ") + QString::number(imported)));
    }
  }
  EXPECT_GT(refused, 0);
}

// Lanes are organisational units, whose names are unique in a group: with
// the option on, a lane takes the group's unit of its name (one read of the
// group for the run, units made by the run included); with it off, every
// lane gets a unit of its own.
TEST_P(MdiImportTest, LanesReuseTheGroupsUnitsOnlyWithTheOption)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString compras = NewId("O");
  ASSERT_TRUE(DbCreateObjectRow(M().qryAux2, compras, group, QStringLiteral("Compras"), 20, QString(), QString(),
                                QStringLiteral("u"), QStringLiteral("m"), 0));
  const QString path = WriteFile(LanesFixture(), QStringLiteral("lanes.bpmn"));
  const auto units = [&](const QString &name) {
    return SqlCountRows(M().qryAux2, QStringLiteral("dbObject"),
                        {QStringLiteral("GroupID = ? AND ObjectType = 20 AND Name = ?"), {group, name}});
  };
  const auto allUnits = [&] {
    return SqlCountRows(M().qryAux2, QStringLiteral("dbObject"), {QStringLiteral("GroupID = ? AND ObjectType = 20"), {group}});
  };
  const auto laneOccurrences = [&] {
    int n = 0;
    for (comTObj *o : W().Objects())
      n += o->cObjOccType == 146;
    return n;
  };

  ruleOccurrence = true;
  Import(M().actImportBPMN, path, true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(laneOccurrences(), 3);
  EXPECT_EQ(units(QStringLiteral("Vendas")), 1);
  EXPECT_EQ(units(QStringLiteral("Compras")), 1);
  EXPECT_EQ(allUnits(), 2);
  bool tookTheGroupsUnit = false;
  for (comTObj *o : W().Objects())
    tookTheGroupsUnit = tookTheGroupsUnit || (o->cName == QStringLiteral("Compras") && o->cObjectID == compras);
  EXPECT_TRUE(tookTheGroupsUnit);

  ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sem reuso")));
  ruleOccurrence = false;
  Import(M().actImportBPMN, path, true);
  ruleOccurrence.reset();
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(laneOccurrences(), 3);
  // Three new units (the window numbers names that are taken).
  EXPECT_EQ(allUnits(), 5);
}

}  // namespace

namespace {

// Models of several kinds (a pool with lanes and every node kind, a plain
// process, lanes of one name) exported through the command and imported
// again into an empty model keep every object and connector.
TEST_P(MdiImportTest, ModelsExportedAndImportedAgainKeepEveryObjectAndConnector)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("volta"));
  const QString bpmn = WriteFile(BpmnFixture(), QStringLiteral("p.bpmn"));
  const QString lanes = WriteFile(LanesFixture(), QStringLiteral("lanes.bpmn"));
  const struct {
    QAction *action;
    QString path;
  } sources[] = {{M().actImportXPDL, XpdlFixture()}, {M().actImportBPMN, bpmn}, {M().actImportBPMN, lanes}};
  int n = 0;
  for (const auto &source : sources) {
    SCOPED_TRACE(source.path.toStdString());
    if (n > 0)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Origem %1").arg(n)));
    Import(source.action, source.path, true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    const QStringList shown = Shown();
    const QString file = ExportThroughTheCommand(dir + QStringLiteral("/volta-%1.xpdl").arg(n));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Volta %1").arg(n)));
    Import(M().actImportXPDL, file, true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), W().CountObjects());
    EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc")), int(W().Connectors().size()));
    ++n;
  }
}

// A task, a flow and an annotation whose names are longer than the name
// column (after the reader's wrapping) are cut to it; the import goes on
// and its end says how many names were cut.
TEST_P(MdiImportTest, NamesLongerThanTheirColumnAreCutAndTheImportGoesOn)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString longName = QStringLiteral("palavra ").repeated(40).trimmed() + QString::fromUtf8(" 😀😀😀");
  const QByteArray file =
      XpdlFile(QString(), XpdlTask(QStringLiteral("t1"), longName, 100, 100) + XpdlTask(QStringLiteral("t2"), QStringLiteral("Curta"), 400, 100),
               XpdlFlow("Transition", QStringLiteral("x1"), QStringLiteral("t1"), QStringLiteral("t2"), longName),
               QStringLiteral("<Artifact Id=\"n1\" ArtifactType=\"Annotation\" TextAnnotation=\"%1\">%2</Artifact>")
                   .arg(longName, XpdlGraphics(100, 300, 150, 80)),
               XpdlFlow("Association", QStringLiteral("s1"), QStringLiteral("n1"), QStringLiteral("t1")));
  zorvtest::MessageLog().clear();
  Import(M().actImportXPDL, WriteFile(file, QStringLiteral("longos.xpdl")), true, QStringLiteral("import-long-names"));
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(W().CountObjects(), 3);
  EXPECT_EQ(W().Connectors().size(), 2u);
  int cut = 0;
  for (const QString &table : {QStringLiteral("dbObject"), QStringLiteral("dbConnector")})
    for (const QString &name : StoredNames(table)) {
      EXPECT_LE(name.toUcs4().size(), 250) << name.toStdString();
      cut += name.startsWith(QStringLiteral("palavra")) && name.toUcs4().size() >= 240;
    }
  EXPECT_EQ(cut, 3);
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().back().text,
            QStringLiteral("Modelo importado.\r\n\r\n3 nomes mais longos que o permitido foram cortados."));
  EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Info);
  ShowTheLastBox(QStringLiteral("import-summary-names-cut"));
}

// A stray 8-bit letter in a file said to be UTF-8: the file is read, the
// name holding it is empty, and the end of the run names its line.
TEST_P(MdiImportTest, AStrayByteEmptiesItsNameAndTheEndOfTheRunNamesItsLine)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  QByteArray file = XpdlFile(QString(),
                             XpdlTask(QStringLiteral("t1"), QStringLiteral("Preco"), 100, 100) +
                                 XpdlTask(QStringLiteral("t2"), QStringLiteral("Entrega"), 400, 100),
                             XpdlFlow("Transition", QStringLiteral("x1"), QStringLiteral("t1"), QStringLiteral("t2")));
  file.replace("Preco", "Pre\xE7o");
  const qsizetype at = file.indexOf('\xE7');
  const int line = int(file.left(at).count('\n')) + 1;
  zorvtest::MessageLog().clear();
  Import(M().actImportXPDL, WriteFile(file, QStringLiteral("latin.xpdl")), true);
  EXPECT_TRUE(executeEnabled);
  ASSERT_EQ(W().CountObjects(), 2) << afterStatus.toStdString();
  EXPECT_EQ(W().Connectors().size(), 1u);
  // The emptied name is the one the window gives an unnamed task.
  const QStringList names = StoredNames(QStringLiteral("dbObject"));
  EXPECT_EQ(names.size(), 2);
  EXPECT_TRUE(names.contains(QStringLiteral("Entrega")));
  for (const QString &name : names)
    EXPECT_FALSE(name.contains(QStringLiteral("Pre"))) << name.toStdString();
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  // The account reads the file as the reader does and names the name lost
  // as the file writes it, the byte read as U+FFFD.
  EXPECT_EQ(zorvtest::MessageLog().back().text,
            QStringLiteral("Modelo importado parcialmente.\r\n\r\nO modelo importado difere do arquivo em 1 ponto:\r\n"
                           "elemento \"Pre\uFFFDo\": gravado com o nome \"Tarefa abstrata\"\r\n"
                           "O arquivo tem bytes que não são UTF-8 (linha %1): os nomes e textos que os contêm ficaram vazios.")
                .arg(line));
  ShowTheLastBox(QStringLiteral("import-summary-stray-bytes"));
}

// The participant of a called process no first diagram draws, named.
const QString kAtendimentoNamed = QStringLiteral(
    "1 elemento do arquivo não importado:\r\npool \"Atendimento\": sem lugar no primeiro diagrama do arquivo\r\n");

// Elements the file's first diagram does not draw are told at the end of
// the run: how many, in one sentence for one; a file that draws every
// element tells nothing of it.
TEST_P(MdiImportTest, TheEndOfTheRunTellsHowManyElementsTheFirstDiagramDoesNotDraw)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  QByteArray oneApart = BpmnFixture();
  const QByteArray endShape = "<bpmndi:BPMNShape id=\"e_\" bpmnElement=\"e\"><dc:Bounds x=\"450\" y=\"100\" "
                              "width=\"36\" height=\"36\"/></bpmndi:BPMNShape>";
  ASSERT_TRUE(oneApart.contains(endShape));
  oneApart.replace(endShape, QByteArray());
  const struct {
    const char *name;
    QByteArray file;
    QString told;
    // Named before it: the participants of processes no first diagram draws.
    QString named = QString();
  } cases[] = {
      {"called process in a second diagram", bpmncalled::File(bpmncalled::Called::SecondDiagram),
       QStringLiteral("5 elementos não têm lugar no primeiro diagrama do arquivo e foram postos lado a lado abaixo "
                      "do desenho."),
       kAtendimentoNamed},
      {"one element drawn nowhere", oneApart,
       QStringLiteral("1 elemento não tem lugar no primeiro diagrama do arquivo e foi posto abaixo do desenho.")},
      {"no diagram", bpmncalled::File(bpmncalled::Called::NoDiagramAtAll),
       QStringLiteral("9 elementos não têm lugar no primeiro diagrama do arquivo e foram postos lado a lado a "
                      "partir do canto do modelo."),
       QStringLiteral("2 elementos do arquivo não importados:\r\npool \"Cliente\": sem lugar no primeiro diagrama do "
                      "arquivo\r\npool \"Atendimento\": sem lugar no primeiro diagrama do arquivo\r\n")},
      {"every element drawn", bpmncalled::File(bpmncalled::Called::Absent), QString()},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (n++ > 0)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Importado %1").arg(n)));
    zorvtest::MessageLog().clear();
    Import(M().actImportBPMN, WriteFile(c.file, QStringLiteral("chamado.bpmn")), true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    if (c.told.isEmpty()) {
      for (const MsgRequest &r : zorvtest::MessageLog())
        EXPECT_FALSE(r.text.contains(QStringLiteral("lugar"))) << r.text.toStdString();
      continue;
    }
    const MsgRequest last = zorvtest::MessageLog().isEmpty() ? MsgRequest{} : zorvtest::MessageLog().back();
    if (c.named.isEmpty()) {
      EXPECT_EQ(last.text, QStringLiteral("Modelo importado.\r\n\r\n") + c.told);
      EXPECT_EQ(last.kind, MsgKind::Info);
    } else {
      EXPECT_EQ(last.text, QStringLiteral("Modelo importado parcialmente.\r\n\r\n") + c.named + c.told);
      EXPECT_EQ(last.kind, MsgKind::Warning);
    }
    if (n == 1 && !last.text.isEmpty()) {
      zorvtest::SaveScreenshot(M(), QStringLiteral("import-called-process-model"));
      ShowTheLastBox(QStringLiteral("import-summary-not-drawn"));
    }
  }
}

// Lanes whose graphics carry colours only, or only a height, become lanes
// around the tasks that name them.
TEST_P(MdiImportTest, LanesWithoutCoordinatesArriveAroundTheirTasks)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString colours = QStringLiteral(
      "<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" FillColor=\"-1\"/></NodeGraphicsInfos>");
  const QString height =
      QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Height=\"200\"/></NodeGraphicsInfos>");
  const QByteArray file = XpdlFile(
      QStringLiteral("<Pool Id=\"P1\" Name=\"Loja\" Process=\"w\" BoundaryVisible=\"true\">%1<Lanes>"
                     "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</Lane>"
                     "<Lane Id=\"L2\" Name=\"Caixa\" ParentPool=\"P1\">%2</Lane></Lanes></Pool>")
          .arg(colours, height),
      XpdlTask(QStringLiteral("t1"), QStringLiteral("Vender"), 100, 50, QStringLiteral("L1")) +
          XpdlTask(QStringLiteral("t2"), QStringLiteral("Receber"), 300, 250, QStringLiteral("L2")),
      XpdlFlow("Transition", QStringLiteral("x1"), QStringLiteral("t1"), QStringLiteral("t2")));
  Import(M().actImportXPDL, WriteFile(file, QStringLiteral("raias.xpdl")), true, QStringLiteral("import-lanes-nocoords"));
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  zorvtest::SaveScreenshot(M(), QStringLiteral("import-lanes-nocoords-model"));
  QHash<QString, comTObj *> byName;
  int lanesShown = 0;
  for (comTObj *o : W().Objects()) {
    byName.insert(o->cName, o);
    lanesShown += o->cObjOccType == 146;
  }
  EXPECT_EQ(lanesShown, 2);
  ASSERT_TRUE(byName.contains(QStringLiteral("Vendas")) && byName.contains(QStringLiteral("Caixa")));
  const struct {
    const char *task, *lane;
  } inside[] = {{"Vender", "Vendas"}, {"Receber", "Caixa"}};
  for (const auto &c : inside) {
    ASSERT_TRUE(byName.contains(QLatin1String(c.task))) << c.task;
    const comTObj *t = byName.value(QLatin1String(c.task));
    const comTObj *l = byName.value(QLatin1String(c.lane));
    // The lane's control is its head; the task lies right of it, within its band.
    const int middle = t->Top + t->Height / 2;
    EXPECT_TRUE(middle > l->Top && middle < l->Top + l->Height && t->Left > l->Left)
        << c.task << " " << t->Left << "," << t->Top << " " << t->Width << "x" << t->Height << " in " << c.lane << " "
        << l->Left << "," << l->Top << " " << l->Width << "x" << l->Height;
  }
  EXPECT_EQ(W().Connectors().size(), 1u);
}

// What the window shows of every element: places, sizes, lane bands,
// borders, breaks, path types and the routes drawn, in the window's order.
std::string Layout(TfrmModel &w)
{
  // As the user sees it: painted, which routes every connector again.
  w.viewport()->repaint();
  QStringList out;
  for (const comTObj *o : w.Objects())
    out << QStringLiteral("O %1 %2 at %3,%4 %5x%6 meta %7x%8 lane %9 border %10/%11")
               .arg(o->cObjectOccID, o->cName)
               .arg(o->Left)
               .arg(o->Top)
               .arg(o->Width)
               .arg(o->Height)
               .arg(o->cMetaWidth)
               .arg(o->cMetaHeight)
               .arg(o->cMetaLane)
               .arg(o->cBorderSize)
               .arg(o->cBorderColor);
  for (const comTCxn *c : w.Connectors()) {
    QString route;
    for (int i = 0; i < c->FrameCount(); ++i)
      route += QStringLiteral(" %1,%2").arg(c->Frame()[std::size_t(i)].x()).arg(c->Frame()[std::size_t(i)].y());
    out << QStringLiteral("C %1 break %2 path %3 docks %4/%5 name %6 route%7")
               .arg(c->cConnectorOccID)
               .arg(c->cHotSpotPercent())
               .arg(int(c->cPathType))
               .arg(c->cOriginDock)
               .arg(c->cDestinyDock)
               .arg(c->cNamePosition())
               .arg(route);
  }
  return out.join(QLatin1Char('\n')).toStdString();
}

// Activities the file gives no place (no graphics block, or one without a
// height) are left out with the transitions that end at them: the model
// holds exactly the rest, and the end names each of them, no plain success.
// The same file with those activities placed ends in success.
TEST_P(MdiImportTest, AnActivityWithoutAPlaceIsNamedWithItsTransitions)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const auto modelRows = [&] {
    QStringList out = RowTexts(QStringLiteral("SELECT O.Name FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? "
                                              "AND O.ObjectID = OC.ObjectID"),
                               [](kAdoQuery &q) -> QString { return QStringLiteral("O ") + q.Field(0).toString(); });
    out << RowTexts(QStringLiteral("SELECT C.Name, A.Name, B.Name FROM dbConnectorOcc CO, dbConnector C, "
                                   "dbObjectOcc AO, dbObject A, dbObjectOcc BO, dbObject B WHERE CO.ModelID = ? AND "
                                   "C.ConnectorID = CO.ConnectorID AND AO.ObjectOccID = CO.ObjectOccIDOrigin AND "
                                   "A.ObjectID = AO.ObjectID AND BO.ObjectOccID = CO.ObjectOccIDDestiny AND "
                                   "B.ObjectID = BO.ObjectID"),
                    [](kAdoQuery &q) -> QString {
                      return QStringLiteral("C %1: %2 -> %3")
                          .arg(q.Field(0).toString(), q.Field(1).toString(), q.Field(2).toString());
                    });
    out.sort();
    return out.join(u'\n').toStdString();
  };
  const auto file = [](const QString &approve, const QString &archive) {
    return XpdlFile(QString(),
                    XpdlTask(QStringLiteral("a1"), QStringLiteral("Receber"), 100, 100) +
                        QStringLiteral("<Activity Id=\"a2\" Name=\"Aprovar\"><Implementation><Task/></Implementation>"
                                       "%1</Activity>\n")
                            .arg(approve) +
                        XpdlTask(QStringLiteral("a3"), QStringLiteral("Enviar"), 400, 100) +
                        QStringLiteral("<Activity Id=\"a4\" Name=\"Arquivar\"><Implementation><Task/></Implementation>"
                                       "%1</Activity>\n")
                            .arg(archive),
                    XpdlFlow("Transition", QStringLiteral("t1"), QStringLiteral("a1"), QStringLiteral("a2")) +
                        XpdlFlow("Transition", QStringLiteral("t2"), QStringLiteral("a2"), QStringLiteral("a3"),
                                 QStringLiteral("Aprovado")) +
                        XpdlFlow("Transition", QStringLiteral("t3"), QStringLiteral("a1"), QStringLiteral("a3"),
                                 QStringLiteral("Direto")) +
                        XpdlFlow("Transition", QStringLiteral("t4"), QStringLiteral("a3"), QStringLiteral("a4")));
  };

  // Every activity placed: all of it arrives, and the end is a success.
  zorvtest::MessageLog().clear();
  Import(M().actImportXPDL,
         WriteFile(file(XpdlGraphics(250, 100, 90, 60), XpdlGraphics(550, 100, 90, 60)), QStringLiteral("todas.xpdl")),
         true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(modelRows(), "C Aprovado: Aprovar -> Enviar\n"
                         "C Direto: Receber -> Enviar\n"
                         "C Relacionamento: Enviar -> Arquivar\n"
                         "C Relacionamento: Receber -> Aprovar\n"
                         "O Aprovar\nO Arquivar\nO Enviar\nO Receber");

  // "Aprovar" without a graphics block, "Arquivar" with one that has no height.
  ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sem lugar")));
  zorvtest::MessageLog().clear();
  Import(M().actImportXPDL,
         WriteFile(file(QString(), QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"90\">"
                                                  "<Coordinates XCoordinate=\"550\" YCoordinate=\"100\"/>"
                                                  "</NodeGraphicsInfo></NodeGraphicsInfos>")),
                   QStringLiteral("sem-lugar.xpdl")),
         true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
  EXPECT_EQ(modelRows(), "C Direto: Receber -> Enviar\nO Enviar\nO Receber");
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Warning);
  EXPECT_EQ(zorvtest::MessageLog().back().text,
            QStringLiteral("Modelo importado parcialmente.\r\n\r\n"
                           "2 elementos do arquivo não importados:\r\n"
                           "atividade \"Aprovar\": sem posição ou tamanho no arquivo\r\n"
                           "atividade \"Arquivar\": sem posição ou tamanho no arquivo\r\n"
                           "3 conectores com uma ponta neles não importados:\r\n"
                           "de \"Receber\" a \"Aprovar\"\r\n"
                           "\"Aprovado\"\r\n"
                           "de \"Enviar\" a \"Arquivar\""));
  ShowTheLastBox(QStringLiteral("import-xpdl-left-out"));
}

// An XPDL 2.1 file as other tools write it: every element under the
// "xpdl" prefix, a vendor's namespace beside it, a pool of two lanes with a
// process and a pool of a partner without lanes; data objects, associations
// at the package's level and message flows. What the cases add goes where
// the names say.
struct OtherToolParts {
  QString partnerWidth = QStringLiteral("930");
  QString lanes, activities, transitions, dataObjects, associations, messageFlows;
};

QByteArray OtherToolXpdl(const OtherToolParts &p)
{
  const auto graphics = [](int x, int y, const QString &w, int h, const char *lane = nullptr) {
    return QStringLiteral("<xpdl:NodeGraphicsInfos><xpdl:NodeGraphicsInfo ToolId=\"Outra\" Width=\"%3\" Height=\"%4\" "
                          "%5v:Shape=\"r\"><xpdl:Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/>"
                          "</xpdl:NodeGraphicsInfo></xpdl:NodeGraphicsInfos>")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(lane ? QStringLiteral("LaneId=\"%1\" ").arg(QLatin1String(lane)) : QString());
  };
  const QString route = QStringLiteral(
      "<xpdl:ConnectorGraphicsInfos><xpdl:ConnectorGraphicsInfo ToolId=\"Outra\"><xpdl:Coordinates XCoordinate=\"0\" "
      "YCoordinate=\"0\"/><xpdl:Coordinates XCoordinate=\"9\" YCoordinate=\"9\"/></xpdl:ConnectorGraphicsInfo>"
      "</xpdl:ConnectorGraphicsInfos>");
  const auto task = [&](const char *id, const char *name, int x, int y, const char *lane) {
    return QStringLiteral("<xpdl:Activity Id=\"%1\" Name=\"%2\"><xpdl:Implementation><xpdl:Task/></xpdl:Implementation>"
                          "%3</xpdl:Activity>")
        .arg(QLatin1String(id), QString::fromUtf8(name), graphics(x, y, QStringLiteral("90"), 60, lane));
  };
  const auto event = [&](const char *id, const char *kind, int x, int y) {
    return QStringLiteral("<xpdl:Activity Id=\"%1\"><xpdl:Event><xpdl:%2 Trigger=\"None\"/></xpdl:Event>%3</xpdl:Activity>")
        .arg(QLatin1String(id), QLatin1String(kind), graphics(x, y, QStringLiteral("30"), 30, "L1"));
  };
  const auto flow = [&](const char *id, const char *from, const char *to) {
    return QStringLiteral("<xpdl:Transition Id=\"%1\" From=\"%2\" To=\"%3\">%4</xpdl:Transition>")
        .arg(QLatin1String(id), QLatin1String(from), QLatin1String(to), route);
  };
  QString file = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xpdl:Package xmlns:xpdl=\"http://www.wfmc.org/2008/XPDL2.1\" xmlns:v=\"http://example.org/vendor\" "
      "Id=\"pk\" Name=\"Pedidos\">\n"
      "<xpdl:PackageHeader><xpdl:XPDLVersion>2.1</xpdl:XPDLVersion><xpdl:Vendor>Outra</xpdl:Vendor>"
      "</xpdl:PackageHeader>\n<xpdl:Pools>\n");
  file += QStringLiteral("<xpdl:Pool Id=\"P1\" Name=\"Loja\" Process=\"W1\" BoundaryVisible=\"true\"><xpdl:Lanes>"
                         "<xpdl:Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%1</xpdl:Lane>"
                         "<xpdl:Lane Id=\"L2\" Name=\"Estoque\" ParentPool=\"P1\">%2</xpdl:Lane>%4</xpdl:Lanes>%3"
                         "</xpdl:Pool>\n")
              .arg(graphics(30, 0, QStringLiteral("900"), 200), graphics(30, 200, QStringLiteral("900"), 200),
                   graphics(0, 0, QStringLiteral("930"), 400), p.lanes);
  file += QStringLiteral("<xpdl:Pool Id=\"P2\" Name=\"Cliente\" Process=\"W2\" BoundaryVisible=\"true\">%1</xpdl:Pool>\n")
              .arg(graphics(0, 450, p.partnerWidth, 150));
  file += QStringLiteral("</xpdl:Pools>\n<xpdl:Associations>\n") +
          QStringLiteral("<xpdl:Association Id=\"A1\" Source=\"T1\" Target=\"D1\" AssociationDirection=\"To\">%1"
                         "</xpdl:Association>\n")
              .arg(route) +
          p.associations + QStringLiteral("</xpdl:Associations>\n<xpdl:MessageFlows>\n") + p.messageFlows +
          QStringLiteral("</xpdl:MessageFlows>\n<xpdl:WorkflowProcesses>\n<xpdl:WorkflowProcess Id=\"W1\" Name=\"Loja\">"
                         "\n<xpdl:DataObjects>\n");
  file += QStringLiteral("<xpdl:DataObject Id=\"D1\" Name=\"Pedido\" State=\"novo\">%1</xpdl:DataObject>\n")
              .arg(graphics(320, 260, QStringLiteral("40"), 50, "L2")) +
          p.dataObjects + QStringLiteral("</xpdl:DataObjects>\n<xpdl:Activities>\n");
  file += event("S1", "StartEvent", 80, 80) + task("T1", "Receber pedido", 160, 65, "L1") +
          task("T2", "Separar", 300, 65, "L1") + event("E1", "EndEvent", 450, 80) + p.activities +
          QStringLiteral("</xpdl:Activities>\n<xpdl:Transitions>\n") + flow("F1", "S1", "T1") + flow("F2", "T1", "T2") +
          flow("F3", "T2", "E1") + p.transitions +
          QStringLiteral("</xpdl:Transitions>\n<xpdl:ExtendedAttributes><xpdl:ExtendedAttribute Name=\"v:Id\" "
                         "Value=\"1\"/></xpdl:ExtendedAttributes>\n</xpdl:WorkflowProcess>\n"
                         "<xpdl:WorkflowProcess Id=\"W2\" Name=\"Cliente\"/>\n</xpdl:WorkflowProcesses>\n</xpdl:Package>\n");
  return file.toUtf8();
}

// What the model cannot take (a data object drawn nowhere, a size or a
// place beyond the model's drawing area, which no column of MariaDB holds)
// is left out alike on both databases and named with the connectors that
// end at it; connectors that join no element (at a pool, at their own id,
// at nothing, missing an end) are named with why. The model holds exactly
// the rest, where the file draws it, and the end is no plain success.
TEST_P(MdiImportTest, WhatTheModelCannotTakeIsLeftOutAndNamedAlikeOnBothDatabases)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QString route = QStringLiteral(
      "<xpdl:ConnectorGraphicsInfos><xpdl:ConnectorGraphicsInfo><xpdl:Coordinates XCoordinate=\"1\" "
      "YCoordinate=\"1\"/><xpdl:Coordinates XCoordinate=\"2\" YCoordinate=\"2\"/></xpdl:ConnectorGraphicsInfo>"
      "</xpdl:ConnectorGraphicsInfos>");
  OtherToolParts dataObjects;
  dataObjects.dataObjects = QStringLiteral(
      "<xpdl:DataObject Id=\"D2\" Name=\"Nota fiscal\"/>\n"
      "<xpdl:DataObject Id=\"D3\" Name=\"Recibo\"><xpdl:NodeGraphicsInfos><xpdl:NodeGraphicsInfo ToolId=\"Outra\" "
      "Width=\"40\"/></xpdl:NodeGraphicsInfos></xpdl:DataObject>\n");
  dataObjects.associations =
      QStringLiteral("<xpdl:Association Id=\"A2\" Source=\"D2\" Target=\"T2\">%1</xpdl:Association>\n"
                     "<xpdl:Association Id=\"A3\" Source=\"T1\" Target=\"D3\" Name=\"Emite\">%1</xpdl:Association>\n")
          .arg(route);
  OtherToolParts far;
  far.partnerWidth = QStringLiteral("99999999");
  // A lane of no pool keeps the width the file gives it.
  far.lanes = QStringLiteral(
      "<xpdl:Lane Id=\"L3\" Name=\"Expedição\"><xpdl:NodeGraphicsInfos><xpdl:NodeGraphicsInfo ToolId=\"Outra\" "
      "Width=\"99999999\" Height=\"150\"><xpdl:Coordinates XCoordinate=\"30\" YCoordinate=\"620\"/>"
      "</xpdl:NodeGraphicsInfo></xpdl:NodeGraphicsInfos></xpdl:Lane>");
  far.activities = QStringLiteral(
      "<xpdl:Activity Id=\"T3\" Name=\"Conferir\"><xpdl:Implementation><xpdl:Task/></xpdl:Implementation>"
      "<xpdl:NodeGraphicsInfos><xpdl:NodeGraphicsInfo ToolId=\"Outra\" Width=\"90\" Height=\"60\">"
      "<xpdl:Coordinates XCoordinate=\"99999999\" YCoordinate=\"65\"/></xpdl:NodeGraphicsInfo>"
      "</xpdl:NodeGraphicsInfos></xpdl:Activity>\n");
  far.dataObjects = QStringLiteral(
      "<xpdl:DataObject Id=\"D4\" Name=\"Cópia\"><xpdl:NodeGraphicsInfos><xpdl:NodeGraphicsInfo ToolId=\"Outra\" "
      "Width=\"40\" Height=\"50\"><xpdl:Coordinates XCoordinate=\"400\" YCoordinate=\"-99999999\"/>"
      "</xpdl:NodeGraphicsInfo></xpdl:NodeGraphicsInfos></xpdl:DataObject>\n");
  far.transitions = QStringLiteral("<xpdl:Transition Id=\"F4\" From=\"T2\" To=\"T3\">%1</xpdl:Transition>\n").arg(route);
  OtherToolParts connectors;
  connectors.messageFlows =
      QStringLiteral("<xpdl:MessageFlow Id=\"M1\" Name=\"Encomenda\" Source=\"P2\" Target=\"T1\">%1</xpdl:MessageFlow>\n"
                     "<xpdl:MessageFlow Id=\"M2\" Source=\"T2\" Target=\"L2\">%1</xpdl:MessageFlow>\n")
          .arg(route);
  connectors.associations =
      QStringLiteral("<xpdl:Association Id=\"A4\" Source=\"A4\" Target=\"D1\">%1</xpdl:Association>\n"
                     "<xpdl:Association Id=\"A5\" Source=\"T2\" Target=\"nada\">%1</xpdl:Association>\n"
                     "<xpdl:Association Id=\"A6\" Source=\"D1\" Target=\"D5\">%1</xpdl:Association>\n")
          .arg(route);
  // The methodology joins no two data objects.
  connectors.dataObjects = QStringLiteral(
      "<xpdl:DataObject Id=\"D5\" Name=\"Fatura\"><xpdl:NodeGraphicsInfos><xpdl:NodeGraphicsInfo ToolId=\"Outra\" "
      "Width=\"40\" Height=\"50\" LaneId=\"L2\"><xpdl:Coordinates XCoordinate=\"420\" YCoordinate=\"260\"/>"
      "</xpdl:NodeGraphicsInfo></xpdl:NodeGraphicsInfos></xpdl:DataObject>\n");
  connectors.transitions =
      QStringLiteral("<xpdl:Transition Id=\"F5\" To=\"T2\" Name=\"Volta\">%1</xpdl:Transition>\n").arg(route);

  // The file as drawn: the lanes as the command's arrangement leaves them
  // (their pool round them, its head before theirs, the last of them and
  // the pool ending where "Cliente", a lane of another pool, starts), the
  // nodes where the file puts them, at the sizes the import converts to.
  const QStringList drawnRows{QStringLiteral("C Evento inicial -> Receber pedido"),
                              QStringLiteral("C Receber pedido -> Pedido"),
                              QStringLiteral("C Receber pedido -> Separar"),
                              QStringLiteral("C Separar -> Evento final"),
                              QStringLiteral("O Cliente 20/146 at 98,960 992x256"),
                              QStringLiteral("O Estoque 20/146 at 98,464 992x496"),
                              QStringLiteral("O Evento final 180/180 at 960,220 64x64"),
                              QStringLiteral("O Evento inicial 160/160 at 220,220 64x64"),
                              QStringLiteral("O Loja 20/145 at 35,128 1056x832"),
                              QStringLiteral("O Pedido 140/140 at 680,576 128x112"),
                              QStringLiteral("O Receber pedido 190/190 at 376,196 192x112"),
                              QStringLiteral("O Separar 190/190 at 656,196 192x112"),
                              QStringLiteral("O Vendas 20/146 at 98,128 992x352")};
  const auto rowsWith = [&](QStringList rows) {
    rows.sort();
    return rows.join(u'\n').toStdString();
  };
  const std::string drawn = rowsWith(drawnRows);
  const QString partial = QStringLiteral("Modelo importado parcialmente.\r\n\r\n");
  const QString outside = QStringLiteral(": fora da área de desenho do modelo\r\n");
  struct Case {
    const char *name;
    OtherToolParts parts;
    QString box;  // empty: a plain success, no box
    std::string rows;
  } const cases[] = {
      {"as drawn", OtherToolParts{}, QString(), drawn},
      {"data objects drawn nowhere", dataObjects,
       partial + QStringLiteral("2 elementos do arquivo não importados:\r\n"
                                "objeto de dados \"Nota fiscal\": sem posição ou tamanho no arquivo\r\n"
                                "objeto de dados \"Recibo\": sem posição ou tamanho no arquivo\r\n"
                                "2 conectores com uma ponta neles não importados:\r\n"
                                "de \"Nota fiscal\" a \"Separar\"\r\n"
                                "\"Emite\""),
       drawn},
      // The lanes and the data object keep their places; the lane written
      // in its pool without naming it spans that pool as one naming it
      // does, however wide the file draws it; the lane above it reaches it.
      {"beyond the drawing area", far,
       partial + QStringLiteral("3 elementos do arquivo não importados:\r\npool \"Cliente\"") + outside +
           QStringLiteral("atividade \"Conferir\"") + outside +
           QStringLiteral("objeto de dados \"Cópia\"") + outside +
           QStringLiteral("1 conector com uma ponta neles não importado:\r\nde \"Separar\" a \"Conferir\""),
       "C Evento inicial -> Receber pedido\n"
       "C Receber pedido -> Pedido\n"
       "C Receber pedido -> Separar\n"
       "C Separar -> Evento final\n"
       "O Estoque 20/146 at 98,464 992x848\n"
       "O Evento final 180/180 at 960,220 64x64\n"
       "O Evento inicial 160/160 at 220,220 64x64\n"
       "O Expedição 20/146 at 98,1300 992x256\n"
       "O Loja 20/145 at 35,128 1056x1440\n"
       "O Pedido 140/140 at 680,576 128x112\n"
       "O Receber pedido 190/190 at 376,196 192x112\n"
       "O Separar 190/190 at 656,196 192x112\n"
       "O Vendas 20/146 at 98,128 992x352"},
      {"connectors that join no element", connectors,
       partial + QStringLiteral("6 conectores do arquivo não importados:\r\n"
                                "transição \"Volta\": sem origem no arquivo\r\n"
                                "associação sem nome (A4): a origem é o próprio conector\r\n"
                                "associação sem nome (A5): uma ponta em nenhum elemento do arquivo\r\n"
                                "associação de \"Pedido\" a \"Fatura\": sem tipo de conector para Dados e Dados\r\n"
                                "fluxo de mensagem \"Encomenda\": uma ponta num pool\r\n"
                                "fluxo de mensagem sem nome (M2): uma ponta numa raia"),
       rowsWith(drawnRows + QStringList{QStringLiteral("O Fatura 140/140 at 880,576 128x112")})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QString::fromUtf8(c.name)));
    zorvtest::MessageLog().clear();
    Import(M().actImportXPDL, WriteFile(OtherToolXpdl(c.parts), QStringLiteral("outra.xpdl")), true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    EXPECT_EQ(ModelRowsWithRectangles(), c.rows);
    if (c.box.isEmpty()) {
      EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
      EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
      continue;
    }
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
    EXPECT_EQ(zorvtest::MessageLog().size(), 1);
    if (zorvtest::MessageLog().isEmpty())
      continue;
    EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Warning);
    EXPECT_EQ(zorvtest::MessageLog().back().text.toStdString(), c.box.toStdString());
    ShowTheLastBox(QStringLiteral("import-xpdl-left-out-") + QString::fromUtf8(c.name).replace(u' ', u'-'));
  }
}

// A BPMN message flow to another participant's pool joins no element of
// the model: the model holds what the same file without it holds, and the
// end names it instead of a plain success.
TEST_P(MdiImportTest, ABpmnMessageFlowToAPoolIsNamedAndTheRestArrivesAsWithoutIt)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  using bpmncalled::Shape;
  const auto file = [](bool messageFlow) {
    const QString flows = messageFlow ? QStringLiteral("<bpmn2:messageFlow id=\"mf\" name=\"Recibo\" "
                                                       "sourceRef=\"pagar\" targetRef=\"pa\"/>")
                                      : QString();
    return bpmncalled::Document(
        QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Cliente\" processRef=\"P1\"/>"
                       "<bpmn2:participant id=\"pa\" name=\"Banco\" processRef=\"P2\"/>") +
            flows,
        QStringLiteral("<bpmn2:process id=\"P1\"><bpmn2:startEvent id=\"s1\" name=\"Início\"/>"
                       "<bpmn2:task id=\"pagar\" name=\"Pagar\"/><bpmn2:endEvent id=\"e1\" name=\"Fim\"/>"
                       "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"pagar\"/>"
                       "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"pagar\" targetRef=\"e1\"/></bpmn2:process>"
                       "<bpmn2:process id=\"P2\"/>"),
        QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
            Shape("pc", 100, 60, 600, 200) + Shape("pa", 100, 300, 600, 150) + Shape("s1", 180, 142, 36, 36) +
            Shape("pagar", 300, 120, 100, 80) + Shape("e1", 500, 142, 36, 36) +
            QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
  };
  zorvtest::MessageLog().clear();
  Import(M().actImportBPMN, WriteFile(file(false), QStringLiteral("sem-mensagem.bpmn")), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
  const std::string without = ModelRowsWithRectangles();
  EXPECT_NE(without.find("C Pagar -> Fim"), std::string::npos) << without;

  ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Com mensagem")));
  Import(M().actImportBPMN, WriteFile(file(true), QStringLiteral("mensagem.bpmn")), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(ModelRowsWithRectangles(), without);
  EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Warning);
  EXPECT_EQ(zorvtest::MessageLog().back().text.toStdString(),
            "Modelo importado parcialmente.\r\n\r\n1 conector do arquivo não importado:\r\n"
            "conector \"Recibo\": uma ponta num pool");
}

// Of a BPMN file as tools write it: the participant "Loja" in three lanes
// that list their tasks, and the participant "Banco" in a lane of its own
// ("Cobrança", one task) or without lanes (three tasks). shapes replaces
// the bounds of the named shapes.
QByteArray StoreAndBankBpmn(bool bankLanes, const QMap<QString, QString> &bounds, bool bankTasks = true)
{
  using bpmncalled::Shape;
  const auto shape = [&](const char *id, int x, int y, int w, int h) -> QString {
    const QString own = bounds.value(QLatin1String(id));
    return own.isEmpty() ? Shape(id, x, y, w, h)
                         : QStringLiteral("<bpmndi:BPMNShape id=\"%1_\" bpmnElement=\"%1\"><dc:Bounds %2/>"
                                          "</bpmndi:BPMNShape>")
                               .arg(QLatin1String(id), own);
  };
  const auto task = [](const char *id, const char *name) -> QString {
    return QStringLiteral("<bpmn2:task id=\"%1\" name=\"%2\"/>").arg(QLatin1String(id), QString::fromUtf8(name));
  };
  const auto lane = [](const char *id, const char *name, const QStringList &refs) -> QString {
    QString lane = QStringLiteral("<bpmn2:lane id=\"%1\" name=\"%2\">").arg(QLatin1String(id), QString::fromUtf8(name));
    for (const QString &r : refs)
      lane += QStringLiteral("<bpmn2:flowNodeRef>%1</bpmn2:flowNodeRef>").arg(r);
    return lane + QStringLiteral("</bpmn2:lane>");
  };
  QString processes =
      QStringLiteral("<bpmn2:process id=\"P1\"><bpmn2:laneSet id=\"ls1\">") +
      lane("L1", "Vendas", {QStringLiteral("t1"), QStringLiteral("t2")}) +
      lane("L2", "Estoque", {QStringLiteral("t3"), QStringLiteral("t4")}) + lane("L3", "Entrega", {QStringLiteral("t5")}) +
      QStringLiteral("</bpmn2:laneSet>") + task("t1", "Separar") + task("t2", "Conferir") + task("t3", "Embalar") +
      task("t4", "Pesar") + task("t5", "Enviar") +
      QStringLiteral("<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"t1\" targetRef=\"t2\"/>"
                     "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"t2\" targetRef=\"t3\"/>"
                     "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"t4\" targetRef=\"t5\"/></bpmn2:process>");
  QString drawing = shape("pa", 100, 0, 700, 390) + shape("L1", 130, 0, 670, 130) + shape("L2", 130, 130, 670, 130) +
                    shape("L3", 130, 260, 670, 130) + shape("t1", 200, 25, 100, 80) + shape("t2", 450, 25, 100, 80) +
                    shape("t3", 200, 155, 100, 80) + shape("t4", 450, 155, 100, 80) + shape("t5", 320, 285, 100, 80) +
                    shape("pb", 100, 420, 700, 150);
  if (bankLanes) {
    processes += QStringLiteral("<bpmn2:process id=\"P2\"><bpmn2:laneSet id=\"ls2\">") +
                 lane("L4", "Cobrança", {QStringLiteral("b1")}) + QStringLiteral("</bpmn2:laneSet>") +
                 task("b1", "Cobrar") + QStringLiteral("</bpmn2:process>");
    drawing += shape("L4", 130, 420, 670, 150) + shape("b1", 320, 455, 100, 80);
  } else if (bankTasks) {
    processes += QStringLiteral("<bpmn2:process id=\"P2\">") + task("b1", "Receber") + task("b2", "Registrar") +
                 task("b3", "Avisar") + QStringLiteral("</bpmn2:process>");
    drawing += shape("b1", 200, 455, 100, 80) + shape("b2", 400, 455, 100, 80) + shape("b3", 600, 455, 100, 80);
  } else {
    processes += QStringLiteral("<bpmn2:process id=\"P2\"/>");
  }
  return bpmncalled::Document(
      QStringLiteral("<bpmn2:participant id=\"pa\" name=\"Loja\" processRef=\"P1\"/>"
                     "<bpmn2:participant id=\"pb\" name=\"Banco\" processRef=\"P2\"/>"),
      processes,
      QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") + drawing +
          QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
}

// Of an XPDL file: the pool "Cliente" with the lane "Pedidos" (two tasks)
// above the pool "Loja" with the lanes "Vendas" and "Estoque" (three tasks
// each, or none in "Estoque" without stock), "Loja" and its lanes as wide
// as width says; with the bank, the pool "Banco" without lanes below them
// (two tasks, or none). bounds replaces the graphics' attributes of the
// pools and lanes named by id.
enum class Bank { None, WithTasks, Empty };
QByteArray StoreAndCustomerXpdl(const QString &width, const QMap<QString, QString> &bounds = {},
                                Bank bank = Bank::None, bool stock = true)
{
  const auto graphics = [&](const char *id, int x, int y, const QString &w, int h) -> QString {
    const QString own = bounds.value(QLatin1String(id));
    return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" %1>"
                          "<Coordinates XCoordinate=\"%2\" YCoordinate=\"%3\"/></NodeGraphicsInfo></NodeGraphicsInfos>")
        .arg(own.isEmpty() ? QStringLiteral("Width=\"%1\" Height=\"%2\"").arg(w).arg(h) : own)
        .arg(x)
        .arg(y);
  };
  QString pools =
      QStringLiteral("<Pool Id=\"P2\" Name=\"Cliente\" Process=\"w\" BoundaryVisible=\"true\">%1<Lanes>"
                     "<Lane Id=\"L3\" Name=\"Pedidos\" ParentPool=\"P2\">%2</Lane></Lanes></Pool>\n"
                     "<Pool Id=\"P1\" Name=\"Loja\" Process=\"w\" BoundaryVisible=\"true\">%3<Lanes>"
                     "<Lane Id=\"L1\" Name=\"Vendas\" ParentPool=\"P1\">%4</Lane>"
                     "<Lane Id=\"L2\" Name=\"Estoque\" ParentPool=\"P1\">%5</Lane></Lanes></Pool>\n")
          .arg(graphics("P2", 0, 0, QStringLiteral("900"), 150), graphics("L3", 30, 0, QStringLiteral("870"), 150),
               graphics("P1", 0, 200, width, 300), graphics("L1", 30, 0, width, 150),
               graphics("L2", 30, 150, width, 150));
  if (bank != Bank::None)
    pools += QStringLiteral("<Pool Id=\"P3\" Name=\"Banco\" Process=\"w\" BoundaryVisible=\"true\">%1</Pool>\n")
                 .arg(graphics("P3", 0, 550, QStringLiteral("900"), 150));
  QString activities =
      XpdlTask(QStringLiteral("c1"), QStringLiteral("Pedir"), 150, 45, QStringLiteral("L3")) +
      XpdlTask(QStringLiteral("c2"), QStringLiteral("Pagar"), 450, 45, QStringLiteral("L3")) +
      XpdlTask(QStringLiteral("v1"), QStringLiteral("Receber"), 150, 245, QStringLiteral("L1")) +
      XpdlTask(QStringLiteral("v2"), QStringLiteral("Separar"), 350, 245, QStringLiteral("L1")) +
      XpdlTask(QStringLiteral("v3"), QStringLiteral("Conferir"), 550, 245, QStringLiteral("L1"));
  if (stock)
    activities += XpdlTask(QStringLiteral("e1"), QStringLiteral("Embalar"), 150, 395, QStringLiteral("L2")) +
                  XpdlTask(QStringLiteral("e2"), QStringLiteral("Pesar"), 350, 395, QStringLiteral("L2")) +
                  XpdlTask(QStringLiteral("e3"), QStringLiteral("Enviar"), 550, 395, QStringLiteral("L2"));
  if (bank == Bank::WithTasks)
    activities += XpdlTask(QStringLiteral("b1"), QStringLiteral("Cobrar"), 150, 595) +
                  XpdlTask(QStringLiteral("b2"), QStringLiteral("Creditar"), 450, 595);
  return XpdlFile(pools, activities,
                  stock ? XpdlFlow("Transition", QStringLiteral("x1"), QStringLiteral("v3"), QStringLiteral("e1"))
                        : QString());
}

// The window sizes a lane in whole steps of 16 units, taking the next step
// past a quarter of one: a lane may reach less than a step into the next.
// The lane arrangement makes each lane reach 12 units into the next, then
// whole steps.
constexpr int kStepSeam = 15;
constexpr int kArrangedSeam = 12 + kStepSeam;

// A BPMN lane or participant, or an XPDL pool or lane, that the file draws
// with bounds that are no number, beyond the drawing area, of a negative
// size, or narrower or lower than the XPDL reader draws one, is sized around
// what it holds: after the command's lane arrangement each element's stored
// rectangle lies in the band of its own lane and its centre in no other
// lane's band, no two elements lie over each other that the same file with
// every bound sound does not draw so, and the lanes follow one another
// apart but for the arrangement's seam; on both databases. The files with
// every bound sound come first, the control.
TEST_P(MdiImportTest, ALaneDrawnWithoutUsableBoundsKeepsItsElementsFromEveryOtherLane)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QMap<QString, QString> store{{QStringLiteral("Separar"), QStringLiteral("Vendas")},
                                     {QStringLiteral("Conferir"), QStringLiteral("Vendas")},
                                     {QStringLiteral("Embalar"), QStringLiteral("Estoque")},
                                     {QStringLiteral("Pesar"), QStringLiteral("Estoque")},
                                     {QStringLiteral("Enviar"), QStringLiteral("Entrega")}};
  QMap<QString, QString> bankLane = store, bankPool = store, xpdl;
  bankLane.insert(QStringLiteral("Cobrar"), QStringLiteral("Cobrança"));
  for (const char *t : {"Receber", "Registrar", "Avisar"})
    bankPool.insert(QString::fromUtf8(t), QStringLiteral("Banco"));
  for (const char *t : {"Pedir", "Pagar"})
    xpdl.insert(QString::fromUtf8(t), QStringLiteral("Pedidos"));
  for (const char *t : {"Receber", "Separar", "Conferir"})
    xpdl.insert(QString::fromUtf8(t), QStringLiteral("Vendas"));
  for (const char *t : {"Embalar", "Pesar", "Enviar"})
    xpdl.insert(QString::fromUtf8(t), QStringLiteral("Estoque"));
  QMap<QString, QString> xpdlBank = xpdl;
  for (const char *t : {"Cobrar", "Creditar"})
    xpdlBank.insert(QString::fromUtf8(t), QStringLiteral("Banco"));
  const auto bounds = [](const char *id, const char *text) {
    return QMap<QString, QString>{{QLatin1String(id), QLatin1String(text)}};
  };
  const QString sound = QStringLiteral("870");
  const struct {
    const char *name;
    QAction *action;
    QByteArray file;
    QMap<QString, QString> owners;  // element -> its lane
  } cases[] = {
      {"bpmn as drawn", M().actImportBPMN, StoreAndBankBpmn(true, {}), bankLane},
      {"bpmn without the bank's lanes as drawn", M().actImportBPMN, StoreAndBankBpmn(false, {}), bankPool},
      {"a lane of a width that is no number", M().actImportBPMN,
       StoreAndBankBpmn(true, bounds("L2", "x=\"130\" y=\"130\" width=\"abc\" height=\"130\"")), bankLane},
      {"a participant's only lane of a height that is no number", M().actImportBPMN,
       StoreAndBankBpmn(true, bounds("L4", "x=\"130\" y=\"420\" width=\"670\" height=\"abc\"")), bankLane},
      {"a participant without lanes of a width that is no number", M().actImportBPMN,
       StoreAndBankBpmn(false, bounds("pb", "x=\"100\" y=\"420\" width=\"abc\" height=\"150\"")), bankPool},
      {"a participant without lanes of a place that is no number", M().actImportBPMN,
       StoreAndBankBpmn(false, bounds("pb", "x=\"100\" y=\"NaN\" width=\"700\" height=\"150\"")), bankPool},
      {"a participant without lanes wider than the drawing area", M().actImportBPMN,
       StoreAndBankBpmn(false, bounds("pb", "x=\"100\" y=\"420\" width=\"9999999999\" height=\"150\"")), bankPool},
      {"a lane of height -1e3", M().actImportBPMN,
       StoreAndBankBpmn(true, bounds("L2", "x=\"130\" y=\"130\" width=\"670\" height=\"-1e3\"")), bankLane},
      {"a lane of height -INF", M().actImportBPMN,
       StoreAndBankBpmn(true, bounds("L2", "x=\"130\" y=\"130\" width=\"670\" height=\"-INF\"")), bankLane},
      {"a lane of width -1000", M().actImportBPMN,
       StoreAndBankBpmn(true, bounds("L2", "x=\"130\" y=\"130\" width=\"-1000\" height=\"130\"")), bankLane},
      {"a lane below the drawing area", M().actImportBPMN,
       StoreAndBankBpmn(true, bounds("L2", "x=\"130\" y=\"99999999\" width=\"670\" height=\"130\"")), bankLane},
      {"xpdl as drawn", M().actImportXPDL, StoreAndCustomerXpdl(sound), xpdl},
      {"an xpdl pool of width INF", M().actImportXPDL, StoreAndCustomerXpdl(QStringLiteral("INF")), xpdl},
      {"an xpdl pool of width 1e400", M().actImportXPDL, StoreAndCustomerXpdl(QStringLiteral("1e400")), xpdl},
      {"an xpdl pool of width 9999999999", M().actImportXPDL, StoreAndCustomerXpdl(QStringLiteral("9999999999")), xpdl},
      {"an xpdl pool of width 99999999", M().actImportXPDL, StoreAndCustomerXpdl(QStringLiteral("99999999")), xpdl},
      {"an xpdl lane of height -1e3", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("L2", "Width=\"870\" Height=\"-1e3\"")), xpdl},
      {"an xpdl lane of height 0", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("L2", "Width=\"870\" Height=\"0\"")), xpdl},
      {"an xpdl lane of height 2", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("L1", "Width=\"870\" Height=\"2\"")), xpdl},
      {"an xpdl pool of width -1000", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("P1", "Width=\"-1000\" Height=\"300\"")), xpdl},
      {"an xpdl pool of height -1e3", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("P1", "Width=\"870\" Height=\"-1e3\"")), xpdl},
      {"an xpdl pool of 2 by 2", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("P1", "Width=\"2\" Height=\"2\"")), xpdl},
      {"xpdl with a pool without lanes as drawn", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, {}, Bank::WithTasks), xpdlBank},
      {"an xpdl pool without lanes of width -1000", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("P3", "Width=\"-1000\" Height=\"150\""), Bank::WithTasks), xpdlBank},
      {"an xpdl pool without lanes of height 0", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("P3", "Width=\"900\" Height=\"0\""), Bank::WithTasks), xpdlBank},
      {"an xpdl pool without lanes of 0 by 0", M().actImportXPDL,
       StoreAndCustomerXpdl(sound, bounds("P3", "Width=\"0\" Height=\"0\""), Bank::WithTasks), xpdlBank},
  };
  // Each lane's elements in its band and in no other; the lanes one after
  // another from the top, apart but for the arrangement's seam.
  const auto expectEachInItsOwnLane = [](const Stored &stored, const QMap<QString, QString> &owners) {
    EXPECT_EQ(stored.others.keys(), owners.keys());
    for (const auto &[element, lane] : owners.asKeyValueRange()) {
      const QRect e = stored.others.value(element);
      if (!stored.lanes.contains(lane)) {
        ADD_FAILURE() << "the lane " << lane.toStdString() << " of " << element.toStdString() << " not stored";
        continue;
      }
      const QRect band = stored.lanes.value(lane);
      EXPECT_TRUE(band.contains(e)) << element.toStdString() << " " << Text(e) << " not in its lane "
                                     << lane.toStdString() << " " << Text(band);
      for (const auto &[other, otherBand] : stored.lanes.asKeyValueRange())
        EXPECT_TRUE(other == lane || !otherBand.contains(e.center()))
            << element.toStdString() << " " << Text(e) << " in " << other.toStdString() << " " << Text(otherBand);
    }
    std::vector<std::pair<QString, QRect>> lanes(stored.lanes.keyValueBegin(), stored.lanes.keyValueEnd());
    std::sort(lanes.begin(), lanes.end(), [](const auto &a, const auto &b) { return a.second.top() < b.second.top(); });
    for (std::size_t k = 0; k + 1 < lanes.size(); ++k) {
      const auto &[above, a] = lanes[k];
      const auto &[below, b] = lanes[k + 1];
      EXPECT_GT(b.top(), a.top()) << above.toStdString() << " " << Text(a) << " and " << below.toStdString()
                                  << " " << Text(b);
      EXPECT_LE(a.bottom() + 1 - b.top(), kArrangedSeam)
          << above.toStdString() << " " << Text(a) << " over " << below.toStdString() << " " << Text(b);
    }
  };
  // The pairs of elements over each other, in the control of each file.
  const auto over = [](const Stored &stored) {
    QStringList pairs;
    for (auto a = stored.others.cbegin(); a != stored.others.cend(); ++a)
      for (auto b = std::next(a); b != stored.others.cend(); ++b)
        if (a->intersects(*b))
          pairs << a.key() + QStringLiteral(" / ") + b.key();
    return pairs;
  };
  QMap<QStringList, QStringList> drawnOver;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QString::fromUtf8(c.name)));
    zorvtest::MessageLog().clear();
    Import(c.action, WriteFile(c.file, QStringLiteral("raias.") + (c.action == M().actImportXPDL ? "xpdl" : "bpmn")),
           true);
    EXPECT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    // Nothing left out, nothing to tell.
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty())
        << (zorvtest::MessageLog().isEmpty() ? std::string() : zorvtest::MessageLog().back().text.toStdString());
    const Stored stored = StoredLanesAndOthers();
    expectEachInItsOwnLane(stored, c.owners);
    const QStringList control = drawnOver.value(c.owners.keys(), over(stored));
    drawnOver.insert(c.owners.keys(), control);
    for (const QString &pair : over(stored))
      EXPECT_TRUE(control.contains(pair)) << pair.toStdString() << " over each other";
  }
}

// A pool or lane with nothing to size it by is named with the true reason,
// a participant as the pool it is; the rest arrives as drawn.
TEST_P(MdiImportTest, APoolOrLaneWithNothingToSizeItByIsNamedAsWhatItIs)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const auto bank = [](const char *bounds) {
    return StoreAndBankBpmn(false, {{QStringLiteral("pb"), QLatin1String(bounds)}}, false);
  };
  const auto xpdl = [](const char *id, const char *bounds, Bank bank, bool stock) {
    return StoreAndCustomerXpdl(QStringLiteral("870"), {{QLatin1String(id), QLatin1String(bounds)}}, bank, stock);
  };
  const QStringList bpmnLanes{QStringLiteral("Entrega"), QStringLiteral("Estoque"), QStringLiteral("Vendas")};
  const QStringList xpdlLanes{QStringLiteral("Estoque"), QStringLiteral("Pedidos"), QStringLiteral("Vendas")};
  // A lane without a place holding a task, and one of a negative height holding nothing.
  const xpdlpools::Lane sale{QStringLiteral("l1"), QStringLiteral("Vendas"), 200,
                             {xpdlpools::Node{QStringLiteral("t1"), QStringLiteral("Vender"), xpdlpools::Kind::Task, 40,
                                              40, QSize(90, 60)}}};
  const xpdlpools::Lane empty{QStringLiteral("l2"), QStringLiteral("Estoque"), -1000, {}};
  const struct {
    const char *name;
    QAction *action;
    QByteArray file;
    const char *named;
    QStringList lanes;
  } cases[] = {
      {"of a width that is no number", M().actImportBPMN, bank("x=\"100\" y=\"420\" width=\"abc\" height=\"150\""),
       "pool \"Banco\": largura \"abc\" no arquivo não é um número", bpmnLanes},
      {"wider than the drawing area", M().actImportBPMN,
       bank("x=\"100\" y=\"420\" width=\"9999999999\" height=\"150\""),
       "pool \"Banco\": fora da área de desenho do modelo", bpmnLanes},
      {"of a negative height", M().actImportBPMN, bank("x=\"100\" y=\"420\" width=\"700\" height=\"-1e3\""),
       "pool \"Banco\": altura negativa ou nula no arquivo", bpmnLanes},
      {"an xpdl pool without lanes of width 0 holding nothing", M().actImportXPDL,
       xpdl("P3", "Width=\"0\" Height=\"150\"", Bank::Empty, true),
       "pool \"Banco\": largura negativa ou nula no arquivo", xpdlLanes},
      {"an xpdl pool without lanes of height 2 holding nothing", M().actImportXPDL,
       xpdl("P3", "Width=\"900\" Height=\"2\"", Bank::Empty, true), "pool \"Banco\": altura menor que 3 no arquivo",
       xpdlLanes},
      {"an xpdl lane of height -1e3 holding nothing", M().actImportXPDL,
       xpdl("L2", "Width=\"870\" Height=\"-1e3\"", Bank::None, false),
       "raia \"Estoque\": altura negativa ou nula no arquivo", {QStringLiteral("Pedidos"), QStringLiteral("Vendas")}},
      {"an xpdl lane of height 2 holding nothing", M().actImportXPDL,
       xpdl("L2", "Width=\"870\" Height=\"2\"", Bank::None, false),
       "raia \"Estoque\": altura menor que 3 no arquivo", {QStringLiteral("Pedidos"), QStringLiteral("Vendas")}},
      {"an xpdl lane without a place of height -1000 holding nothing", M().actImportXPDL,
       xpdlpools::File({xpdlpools::Pool{QStringLiteral("p1"), QStringLiteral("Loja"), false, {sale, empty}}},
                       xpdlpools::Form::Sizes),
       "raia \"Estoque\": altura negativa ou nula no arquivo", {QStringLiteral("Vendas")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QString::fromUtf8(c.name)));
    zorvtest::MessageLog().clear();
    Import(c.action, WriteFile(c.file, QStringLiteral("banco.") + (c.action == M().actImportXPDL ? "xpdl" : "bpmn")),
           true);
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
    QStringList told;
    for (const MsgRequest &m : zorvtest::MessageLog())
      told << m.text;
    EXPECT_EQ(told, QStringList{QStringLiteral("Modelo importado parcialmente.\r\n\r\n1 elemento do arquivo não "
                                               "importado:\r\n") +
                                QString::fromUtf8(c.named)});
    EXPECT_EQ(StoredLanesAndOthers().lanes.keys(), c.lanes);
  }
}

// A break preset as the first edit after an import, then Undo: exactly the
// preset is taken back, on screen and in the rows the next save writes;
// Redo brings the preset back and nothing else. The preset of the break a
// connector has already changes nothing and leaves the history as it was.
TEST_P(MdiImportTest, UndoAfterABreakPresetTakesBackThePresetAlone)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  Import(M().actImportXPDL, XpdlFixture(), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  QApplication::processEvents();
  ASSERT_GE(W().Connectors().size(), 3u);
  int lanes = 0;
  for (const comTObj *o : W().Objects())
    lanes += o->cObjOccType == 146;
  ASSERT_GE(lanes, 2);
  // The stored breaks of the connectors whose route has one (a route
  // without a break draws alike whatever its row holds).
  QSet<QString> broken;
  for (const comTCxn *c : W().Connectors())
    if (c->cHotSpotExists())
      broken.insert(c->cConnectorOccID);
  const auto storedBreaks = [&] {
    QStringList out;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT ConnectorOccID, BreakX FROM dbConnectorOcc WHERE ModelID = ? "
                            "ORDER BY ConnectorOccID"));
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      if (broken.contains(q.Field(0).toString()))
        out << q.Field(0).toString() + QLatin1Char('=') + q.Field(1).toString();
    q.Close();
    return out.join(QLatin1Char('\n')).toStdString();
  };
  const std::string afterImport = Layout(W());
  ASSERT_GE(broken.size(), 2);
  const std::string rowsAfterImport = storedBreaks();
  const int steps = M().UndoStack.GetCount();

  // Every preset on every connector that has a break: each is one step,
  // and Undo brings the imported model back exactly.
  int tried = 0;
  for (comTCxn *target : W().Connectors()) {
    if (!target->cHotSpotExists())
      continue;
    const std::pair<QAction *, int> presets[] = {{W().actCxnShape15, 15}, {W().actCxnShape35, 35},
                                                 {W().actCxnShape50, 50}, {W().actCxnShape65, 65},
                                                 {W().actCxnShape85, 85}};
    for (const auto &[preset, percent] : presets) {
      SCOPED_TRACE(target->cConnectorOccID.toStdString() + " " + preset->objectName().toStdString());
      const int count = M().UndoStack.GetCount(), current = M().UndoStack.GetCurrent();
      QAction *chosen = preset;
      W().PopupRunner = [chosen](QMenu &, QPoint) { return chosen; };
      ASSERT_TRUE(W().ShowConnectorPopup(*target, QPoint(0, 0)));
      W().PopupRunner = nullptr;
      const std::string withPreset = Layout(W());
      EXPECT_EQ(target->cHotSpotPercent(), percent);
      // At the tip of the history the preset adds one step.
      if (tried == 0)
        EXPECT_EQ(M().UndoStack.GetCount(), steps + 1);
      if (withPreset == afterImport) {
        // The break it had: no step, nothing for undo to take back here.
        EXPECT_EQ(M().UndoStack.GetCount(), count);
        EXPECT_EQ(M().UndoStack.GetCurrent(), current);
        continue;
      }
      ASSERT_TRUE(M().actEditUndo->isEnabled());
      M().actEditUndo->trigger();
      EXPECT_EQ(Layout(W()), afterImport);
      M().actEditRedo->trigger();
      EXPECT_EQ(Layout(W()), withPreset);
      M().actEditUndo->trigger();
      EXPECT_EQ(Layout(W()), afterImport);
      ++tried;
    }
  }
  EXPECT_GE(tried, 5);
  ASSERT_TRUE(M().SaveAndCloseModel(&W(), false));
  EXPECT_EQ(storedBreaks(), rowsAfterImport);
}

// A customer's process in two lanes of the file's first diagram, its call
// activity calling the process of another participant that no diagram
// draws (with it, or without it when called is false).
QByteArray TwoLanesCallingFile(bool called)
{
  using bpmncalled::Shape;
  QString collaboration = QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Cliente\" processRef=\"P1\"/>");
  QString processes = QStringLiteral(
      "<bpmn2:process id=\"P1\"><bpmn2:laneSet id=\"ls\"><bpmn2:lane id=\"L1\" name=\"Pedido\"/>"
      "<bpmn2:lane id=\"L2\" name=\"Pagamento\"/></bpmn2:laneSet>"
      "<bpmn2:startEvent id=\"s1\" name=\"Início\"/>"
      "<bpmn2:callActivity id=\"pedir\" name=\"Pedir atendimento\" calledElement=\"P2\"/>"
      "<bpmn2:task id=\"pagar\" name=\"Pagar\"/><bpmn2:endEvent id=\"e1\" name=\"Fim\"/>"
      "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"pedir\"/>"
      "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"pedir\" targetRef=\"pagar\"/>"
      "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"pagar\" targetRef=\"e1\"/></bpmn2:process>");
  if (called) {
    collaboration += QStringLiteral("<bpmn2:participant id=\"pa\" name=\"Atendimento\" processRef=\"P2\"/>"
                                    "<bpmn2:messageFlow id=\"mf\" sourceRef=\"pedir\" targetRef=\"s2\"/>");
    processes += QStringLiteral(
        "<bpmn2:process id=\"P2\"><bpmn2:startEvent id=\"s2\" name=\"Recebido\"/>"
        "<bpmn2:task id=\"atender\" name=\"Atender\"/><bpmn2:userTask id=\"registrar\" name=\"Registrar\"/>"
        "<bpmn2:endEvent id=\"e2\" name=\"Atendido\"/>"
        "<bpmn2:sequenceFlow id=\"g1\" sourceRef=\"s2\" targetRef=\"atender\"/>"
        "<bpmn2:sequenceFlow id=\"g2\" sourceRef=\"atender\" targetRef=\"registrar\"/>"
        "<bpmn2:sequenceFlow id=\"g3\" sourceRef=\"registrar\" targetRef=\"e2\"/></bpmn2:process>");
  }
  const QString drawing = Shape("pc", 100, 60, 630, 240) + Shape("L1", 130, 60, 600, 140) +
                          Shape("L2", 130, 200, 600, 100) + Shape("s1", 180, 112, 36, 36) +
                          Shape("pedir", 260, 90, 100, 80) + Shape("pagar", 420, 205, 100, 80) +
                          Shape("e1", 580, 227, 36, 36) + bpmncalled::Edge("f1", 216, 260, 130) +
                          QStringLiteral("<bpmndi:BPMNEdge id=\"f2_\" bpmnElement=\"f2\"><di:waypoint x=\"360\" "
                                         "y=\"130\"/><di:waypoint x=\"390\" y=\"130\"/><di:waypoint x=\"390\" "
                                         "y=\"245\"/><di:waypoint x=\"420\" y=\"245\"/></bpmndi:BPMNEdge>") +
                          bpmncalled::Edge("f3", 520, 580, 245);
  return bpmncalled::Document(collaboration, processes,
                              QStringLiteral("<bpmndi:BPMNDiagram id=\"D1\"><bpmndi:BPMNPlane id=\"PL1\" "
                                             "bpmnElement=\"c\">") +
                                  drawing + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
}

// The lanes the import arranges stand as they stand for the same file
// without a called process that no diagram draws; that process's elements,
// laid out below the drawing, lie below the lanes, in none of them.
TEST_P(MdiImportTest, ElementsLaidOutBelowTheDrawingStayOutOfTheArrangedLanes)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  // In model units: a lane's band (its control is its head), or the object.
  const auto place = [&](comTObj &o) {
    const QPoint m = W().ObjectModelPosition(o);
    if (o.cObjOccType == 146)
      return QRect(m, QSize(o.cMetaWidth, o.cMetaHeight));
    const QPoint far = W().ClientToModel(o.Left + o.Width, o.Top + o.Height);
    return QRect(m, QPoint(far.x() - 1, far.y() - 1));
  };
  const auto read = [&](QMap<QString, QRect> &lanes, QMap<QString, QRect> &others) {
    for (comTObj *o : W().Objects())
      (o->cObjOccType == 146 ? lanes : others).insert(o->cName, place(*o));
  };
  QMap<QString, QRect> lanesAlone, othersAlone, lanes, others;
  Import(M().actImportBPMN, WriteFile(TwoLanesCallingFile(false), QStringLiteral("raias.bpmn")), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  read(lanesAlone, othersAlone);
  ASSERT_EQ(lanesAlone.keys(), (QStringList{QStringLiteral("Pagamento"), QStringLiteral("Pedido")}));

  ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Com chamado")));
  zorvtest::MessageLog().clear();
  Import(M().actImportBPMN, WriteFile(TwoLanesCallingFile(true), QStringLiteral("chamado.bpmn")), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  zorvtest::SaveScreenshot(M(), QStringLiteral("import-called-process-lanes"));
  ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
  EXPECT_EQ(zorvtest::MessageLog().back().text,
            QStringLiteral("Modelo importado parcialmente.\r\n\r\n") + kAtendimentoNamed +
                QStringLiteral("4 elementos não têm lugar no primeiro diagrama do arquivo e foram postos lado a lado "
                               "abaixo do desenho."));
  read(lanes, others);
  const auto text = [](const QMap<QString, QRect> &places) {
    QStringList out;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
      out << QStringLiteral("%1 at %2,%3 %4x%5")
                 .arg(it.key())
                 .arg(it.value().x())
                 .arg(it.value().y())
                 .arg(it.value().width())
                 .arg(it.value().height());
    return out.join(u'\n').toStdString();
  };
  EXPECT_EQ(text(lanes), text(lanesAlone));
  // The drawn elements stand where they stood; the called process's lie
  // below every lane.
  QStringList apart;
  for (auto it = others.cbegin(); it != others.cend(); ++it) {
    if (othersAlone.contains(it.key())) {
      EXPECT_EQ(text({{it.key(), it.value()}}), text({{it.key(), othersAlone.value(it.key())}}));
      continue;
    }
    apart << it.key();
    for (auto lane = lanes.cbegin(); lane != lanes.cend(); ++lane)
      EXPECT_TRUE(it.value().top() > lane.value().bottom() && !it.value().intersects(lane.value()))
          << it.key().toStdString() << " at " << it.value().x() << "," << it.value().y() << " "
          << it.value().width() << "x" << it.value().height() << " in lane " << lane.key().toStdString() << " "
          << lane.value().x() << "," << lane.value().y() << " " << lane.value().width() << "x"
          << lane.value().height();
  }
  apart.sort();
  EXPECT_EQ(apart, (QStringList{QStringLiteral("Atender"), QStringLiteral("Atendido"), QStringLiteral("Recebido"),
                                QStringLiteral("Registrar")}));
  // The command stored the routes the window shows: the connectors of the
  // elements moved below the lanes were routed again from their new places.
  W().viewport()->repaint();
  QStringList shownRoutes, storedRoutes;
  for (const comTCxn *c : W().Connectors()) {
    QString route = c->cConnectorOccID;
    int count = 0;
    std::array<QPoint, comTCxn::kRoutePoints> points{};
    c->cReadPoints(count, points);
    for (int i = 0; i < count; ++i) {
      const QPoint p = W().ClientToModel(points[std::size_t(i)].x(), points[std::size_t(i)].y());
      route += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
    }
    shownRoutes << route;
  }
  kAdoQuery &q = M().qryAux2;
  q.SetSql(QStringLiteral("SELECT ConnectorOccID, QuantPoints, Point1X, Point1Y, Point2X, Point2Y, Point3X, Point3Y, "
                          "Point4X, Point4Y, Point5X, Point5Y, Point6X, Point6Y FROM dbConnectorOcc WHERE ModelID = ?"));
  q.SetBindValues({model});
  ASSERT_TRUE(q.Open());
  for (bool row = q.First(); row && !q.Eof(); row = q.Next()) {
    QString route = q.Field(0).toString();
    for (int k = 0; k < q.Field(1).toInt() && k < 6; ++k)
      route += QStringLiteral(" %1,%2").arg(q.Field(2 + 2 * k).toInt()).arg(q.Field(3 + 2 * k).toInt());
    storedRoutes << route;
  }
  q.Close();
  shownRoutes.sort();
  storedRoutes.sort();
  EXPECT_EQ(storedRoutes.join(u'\n').toStdString(), shownRoutes.join(u'\n').toStdString());
  // The repository keeps the model as it is shown (its rows come back in
  // another order on a server).
  const auto sortedLayout = [&] {
    QStringList lines = QString::fromStdString(Layout(W())).split(u'\n');
    lines.sort();
    return lines.join(u'\n').toStdString();
  };
  const std::string shown = sortedLayout();
  const QString id = model;
  ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
  ASSERT_TRUE(M().OpenModel(id, true));
  ASSERT_TRUE(M().CurrentModelWindow);
  EXPECT_EQ(sortedLayout(), shown);
}

// Undoing the lane arrangement that follows a BPMN import brings back every
// value the import stored: each occurrence's and connector's row, field by
// field, as the run ended before the arrangement (breaks of 5 and 50 on
// routes of every kind among them), in a file of ten lanes and in one whose
// called process lies below the drawing.
TEST_P(MdiImportTest, UndoOfTheLaneArrangementAfterAnImportBringsBackEveryStoredValue)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const std::pair<const char *, QByteArray> files[] = {{"dez-raias.bpmn", bpmnlanes::MakeBpmn(1000)},
                                                       {"chamado.bpmn", TwoLanesCallingFile(true)}};
  for (const auto &[name, bytes] : files) {
    SCOPED_TRACE(name);
    if (name != files[0].first)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QString::fromLatin1(name)));
    QMap<QString, QString> beforeArrangement;
    // The window is painted while the end box is up, before the command
    // takes its snapshot: painting routes every connector again.
    afterRun = [&] {
      beforeArrangement = StoredRowsById();
      W().viewport()->repaint();
    };
    Import(M().actImportBPMN, WriteFile(bytes, QString::fromLatin1(name)), true);
    afterRun = nullptr;
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    // Breaks of both defaults among what the import stored.
    const QStringList stored = beforeArrangement.values();
    ASSERT_TRUE(stored.filter(QStringLiteral(" BreakX=5 ")).size() > 0 &&
                stored.filter(QStringLiteral(" BreakX=50 ")).size() > 0);
    // The arrangement moved the lanes: its undo has something to bring back.
    ASSERT_NE(StoredRowsById(), beforeArrangement);
    ASSERT_TRUE(M().actEditUndo->isEnabled());
    M().actEditUndo->trigger();
    ASSERT_TRUE(M().SaveAndCloseModel(&W(), false));
    ExpectSameRows(StoredRowsById(), beforeArrangement);
  }
}

// Files of other tools: lanes, transitions with bends, and annotations whose
// associations reach them at the top, the bottom or a side, which the import
// docks at the annotation's left side. The window painted as the dialog
// closes and while the end of the run is told (after the arrangement)
// routes those associations again (another break, another middle
// segment); undoing the import's lane arrangement still brings back every
// row the import stored, field by field. The third file goes into a
// model kept at 100 %, where the rows were once the routes drawn before the
// annotations were docked.
TEST_P(MdiImportTest, UndoOfTheImportsLaneArrangementBringsBackTheStoredRowsThoughTheWindowWasPainted)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const struct {
    const char *file;
    int zoom;
  } cases[] = {{"lanes-annotated-one.xpdl", 75}, {"lanes-annotated-two.xpdl", 75}, {"lanes-annotated-three.xpdl", 100}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    if (c.file != cases[0].file)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QString::fromLatin1(c.file)));
    if (W().Zoom() != c.zoom) {
      const QString id = model;
      ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
      ASSERT_EQ(SqlExecute(M().qryAux2, QStringLiteral("UPDATE dbModel SET Bench1Value = ? WHERE ModelID = ?"),
                           {c.zoom, id}),
                1);
      ASSERT_TRUE(M().OpenModel(id, true));
      M().UpdateActionStates();
      ASSERT_EQ(W().Zoom(), c.zoom);
    }
    // The window is painted as the dialog closes, before the arrangement,
    // and again while the end box is up after it, as the window system
    // does.
    QMap<QString, QString> stored;
    {
      afterRun = [&] {
        stored = StoredRowsById();
        W().viewport()->repaint();
      };
      zorvtest::ScopedMsgAnswers paint([&](const MsgRequest &) {
        W().viewport()->repaint();
        return 1;
      });
      Import(M().actImportXPDL, zorvtest::TestsPath(QStringLiteral("interchange/golden/") + QLatin1String(c.file)),
             true);
      afterRun = nullptr;
    }
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    ASSERT_FALSE(stored.isEmpty());
    // The painted breaks reached the rows with the arrangement.
    const QMap<QString, QString> arranged = StoredRowsById();
    int connectorsChanged = 0;
    for (auto row = stored.cbegin(); row != stored.cend(); ++row)
      connectorsChanged += row.key().startsWith(QLatin1String("dbConnectorOcc:")) && arranged.value(row.key()) != *row;
    ASSERT_GT(connectorsChanged, 0);
    ASSERT_TRUE(M().actEditUndo->isEnabled());
    M().actEditUndo->trigger();
    ASSERT_TRUE(M().SaveAndCloseModel(&W(), false));
    ExpectSameRows(StoredRowsById(), stored);
  }
}


// ---- Pools and lanes the file gives no place of their own ----

using xpdlpools::Form;
using xpdlpools::Kind;

// A stored occurrence: its type and its rectangle in model units (a lane's
// whole band).
struct StoredPlace {
  int occ = 0;
  QRect place;
};

// Each element inside the band of the lane it names; no two elements over
// each other unless the file draws them so; the lanes in the file's order,
// one after another (horizontal ones below, the columns of a vertical pool
// to the right), apart, or no further into the next than the seam given.
void ExpectAsTheFileDrawsIt(const std::vector<xpdlpools::Pool> &pools, const QMap<QString, StoredPlace> &stored,
                            int seam, const char *when)
{
  SCOPED_TRACE(when);
  const auto text = [](const QRect &r) {
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  QStringList nodes;
  const xpdlpools::Lane *before = nullptr;
  bool beforeVertical = false;
  for (const xpdlpools::Pool &p : pools)
    for (const xpdlpools::Lane &l : p.lanes) {
      ASSERT_TRUE(stored.contains(l.name)) << l.name.toStdString();
      const StoredPlace lane = stored.value(l.name);
      EXPECT_EQ(lane.occ, p.vertical ? 148 : 146) << l.name.toStdString();
      for (const xpdlpools::Node &n : l.nodes) {
        ASSERT_TRUE(stored.contains(n.name)) << n.name.toStdString();
        EXPECT_TRUE(lane.place.contains(stored.value(n.name).place))
            << n.name.toStdString() << " " << text(stored.value(n.name).place) << " out of lane "
            << l.name.toStdString() << " " << text(lane.place);
        nodes << n.name;
      }
      if (before && beforeVertical == p.vertical) {
        const QRect a = stored.value(before->name).place, b = lane.place;
        // Along the lanes' order: b starts after a and reaches into it no further than the seam.
        const int aStart = p.vertical ? a.left() : a.top(), bStart = p.vertical ? b.left() : b.top();
        const int aEnd = p.vertical ? a.right() + 1 : a.bottom() + 1;
        EXPECT_GT(bStart, aStart) << before->name.toStdString() << " " << text(a) << " then " << l.name.toStdString()
                                  << " " << text(b);
        EXPECT_LE(aEnd - bStart, seam) << before->name.toStdString() << " " << text(a) << " over "
                                       << l.name.toStdString() << " " << text(b);
      }
      before = &l;
      beforeVertical = p.vertical;
    }
  for (int i = 0; i < nodes.size(); ++i)
    for (int j = i + 1; j < nodes.size(); ++j)
      if (!xpdlpools::DrawnOverEachOther(pools, nodes[i], nodes[j]))
        EXPECT_FALSE(stored.value(nodes[i]).place.intersects(stored.value(nodes[j]).place))
            << nodes[i].toStdString() << " " << text(stored.value(nodes[i]).place) << " over "
            << nodes[j].toStdString() << " " << text(stored.value(nodes[j]).place);
}

// Files of tools that give their pools and lanes no place (colours only, a
// lane's height only, or no graphics at all) and every element a place
// from the corner of the lane it names: each lane as high as the file gives
// it or what it holds needs, the lanes of a pool one below the other, the
// pools likewise, the columns of a vertical pool side by side. As the
// import stores them and as the lane arrangement after it leaves them,
// every element lies inside the band of its lane and over no other unless
// the file draws it so, alike on both databases; with the lanes' heights
// given, the model is the one the same drawing with full places gives.
TEST_P(MdiImportTest, LanesAndPoolsWithoutAPlaceStandAsTheirToolDrawsThemWithWhatTheyHold)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  // Drawn at half the methodology's sizes: the import doubles every size
  // and place alike.
  const kClassMethodology &m = M().Methodology;
  const auto node = [&](const char *id, const char *name, Kind kind, int x, int y) {
    const int type = kind == Kind::Task        ? 190
                     : kind == Kind::Gateway   ? 150
                     : kind == Kind::Event     ? 160
                     : kind == Kind::DataObject ? 140
                     : kind == Kind::DataStore ? 144
                                               : 0;
    const QSize size = type ? m.GetObjectTypeSize(std::uint8_t(type)) / 2 : QSize(170, 90);
    return xpdlpools::Node{QString::fromLatin1(id), QString::fromUtf8(name), kind, x, y, size};
  };
  const auto lane = [](const char *id, const char *name, int size, std::vector<xpdlpools::Node> nodes) {
    return xpdlpools::Lane{QString::fromLatin1(id), QString::fromUtf8(name), size, std::move(nodes)};
  };
  const auto pool = [](const char *id, const char *name, bool vertical, std::vector<xpdlpools::Lane> lanes) {
    return xpdlpools::Pool{QString::fromLatin1(id), QString::fromUtf8(name), vertical, std::move(lanes)};
  };
  // One the file gives its place in every form.
  const auto placed = [](xpdlpools::Pool p) {
    p.placed = true;
    return p;
  };
  // Three lanes whose elements stand at the same places from their corners.
  const auto sameOffsets = [&](const char *lane1, const char *name1, int k) {
    const QString n = QString::number(k);
    const auto id = [&](const char *prefix) { return (QLatin1String(prefix) + n).toLatin1(); };
    return lane(lane1, name1, 200,
                {node(id("e"), ("Início " + n).toUtf8(), Kind::Event, 40, 70),
                 node(id("t"), ("Tarefa " + n).toUtf8(), Kind::Task, 120, 60),
                 node(id("g"), ("Decisão " + n).toUtf8(), Kind::Gateway, 280, 68)});
  };
  const struct {
    const char *name;
    std::vector<xpdlpools::Pool> pools;
    std::vector<Form> forms;
    bool control;
  } cases[] = {
      {"uma raia",
       {pool("p1", "Compras", false,
             {lane("l1", "Pedidos", 314,
                   {node("a1", "Pedido", Kind::Event, 40, 130), node("a2", "Cotar", Kind::Task, 140, 110),
                    node("a3", "Aprovado?", Kind::Gateway, 300, 118), node("a4", "Cotação", Kind::DataObject, 420, 200),
                    node("a5", "Comprar", Kind::Task, 520, 110), node("a6", "Compra", Kind::Group, 120, 90)})})},
       {Form::Sizes, Form::ColoursOnly, Form::NoGraphics},
       true},
      {"três raias",
       {pool("p1", "Loja", false,
             {sameOffsets("l1", "Vendas", 1), sameOffsets("l2", "Estoque", 2), sameOffsets("l3", "Entrega", 3)})},
       {Form::Sizes, Form::ColoursOnly, Form::NoGraphics},
       true},
      {"três pools",
       {pool("p1", "Cliente", false,
             {lane("l1", "Pedir", 180,
                   {node("c1", "Escolher", Kind::Task, 120, 50), node("c2", "Começo", Kind::Event, 40, 62)})}),
        pool("p2", "Loja", false,
             {lane("l2", "Atender", 180,
                   {node("d1", "Separar", Kind::Task, 120, 50), node("d2", "Tem?", Kind::Gateway, 280, 58),
                    node("d3", "Estoque", Kind::DataStore, 380, 60)})}),
        pool("p3", "Banco", false,
             {lane("l3", "Cobrar", 180,
                   {node("b1", "Debitar", Kind::Task, 120, 50), node("b2", "Aviso", Kind::Event, 40, 62)})})},
       {Form::Sizes, Form::ColoursOnly, Form::NoGraphics},
       true},
      {"pool vertical",
       {pool("p1", "Fábrica", true,
             {lane("l1", "Corte", 260,
                   {node("v1", "Cortar", Kind::Task, 60, 120), node("v2", "Peça", Kind::Event, 100, 40)}),
              lane("l2", "Costura", 260,
                   {node("v3", "Costurar", Kind::Task, 60, 120), node("v4", "Pronta?", Kind::Gateway, 110, 40)}),
              lane("l3", "Acabamento", 260,
                   {node("v5", "Passar", Kind::Task, 60, 120), node("v6", "Fim", Kind::Event, 100, 40)})})},
       {Form::Sizes, Form::NoGraphics},
       false},
      // Pools with places and pools without in one file: those without
      // stand below the drawing of those with, in the file's order.
      {"um pool com lugar, dois sem",
       {placed(pool("p1", "Cliente", false,
                    {lane("l1", "Pedir", 180,
                          {node("c1", "Escolher", Kind::Task, 120, 50), node("c2", "Começo", Kind::Event, 40, 62)})})),
        pool("p2", "Loja", false,
             {lane("l2", "Atender", 180,
                   {node("d1", "Separar", Kind::Task, 120, 50), node("d2", "Tem?", Kind::Gateway, 280, 58)}),
              lane("l3", "Embalar", 160, {node("d3", "Embrulhar", Kind::Task, 120, 40)})}),
        pool("p3", "Banco", false,
             {lane("l4", "Cobrar", 180,
                   {node("b1", "Debitar", Kind::Task, 120, 50), node("b2", "Aviso", Kind::Event, 40, 62)})})},
       {Form::Sizes, Form::ColoursOnly, Form::NoGraphics},
       true},
      {"um pool com lugar entre dois sem",
       {pool("p1", "Cliente", false,
             {lane("l1", "Pedir", 180,
                   {node("c1", "Escolher", Kind::Task, 120, 50), node("c2", "Começo", Kind::Event, 40, 62)})}),
        placed(pool("p2", "Loja", false,
                    {lane("l2", "Atender", 180,
                          {node("d1", "Separar", Kind::Task, 120, 50), node("d2", "Tem?", Kind::Gateway, 280, 58)}),
                     lane("l3", "Embalar", 160, {node("d3", "Embrulhar", Kind::Task, 120, 40)})})),
        pool("p3", "Banco", false,
             {lane("l4", "Cobrar", 180,
                   {node("b1", "Debitar", Kind::Task, 120, 50), node("b2", "Aviso", Kind::Event, 40, 62)})})},
       {Form::Sizes, Form::ColoursOnly, Form::NoGraphics},
       false},
  };
  const auto storedPlaces = [&] {
    QMap<QString, StoredPlace> out;
    for (const QString &row : RowTexts(
             QStringLiteral("SELECT O.Name, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, OC.SizeY "
                            "FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = OC.ObjectID"),
             [](kAdoQuery &q) -> QString {
               return QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(q.Field(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")))
                   .arg(q.Field(1).toInt())
                   .arg(q.Field(2).toInt())
                   .arg(q.Field(3).toInt())
                   .arg(q.Field(4).toInt())
                   .arg(q.Field(5).toInt());
             })) {
      const QStringList f = row.split(u'|');
      EXPECT_FALSE(out.contains(f[0])) << f[0].toStdString();
      out.insert(f[0], {f[1].toInt(), QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt())});
    }
    return out;
  };
  const auto text = [](const QMap<QString, StoredPlace> &places, bool lanes) {
    QStringList out;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
      if ((it->occ >= 145 && it->occ <= 148) == lanes)
        out << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                   .arg(it.key())
                   .arg(it->occ)
                   .arg(it->place.x())
                   .arg(it->place.y())
                   .arg(it->place.width())
                   .arg(it->place.height());
    return out.join(u'\n').toStdString();
  };
  int models = 0;
  for (const auto &c : cases) {
    std::vector<Form> forms = c.forms;
    if (c.control)
      forms.insert(forms.begin(), Form::Placed);
    QMap<QString, StoredPlace> controlStored, controlArranged;
    for (const Form form : forms) {
      SCOPED_TRACE(std::string(c.name) + ", " + xpdlpools::FormName(form));
      if (models++)
        ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name)).arg(models)));
      QMap<QString, StoredPlace> stored;
      afterRun = [&] { stored = storedPlaces(); };
      zorvtest::MessageLog().clear();
      Import(M().actImportXPDL, WriteFile(xpdlpools::File(c.pools, form), QStringLiteral("raias.xpdl")), true);
      afterRun = nullptr;
      ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
      // A transition into a start event is stored the other way round, the
      // methodology joining them only so: the account names each such one,
      // and nothing else (a reversal between tasks fails here).
      const QStringList found = M().ImportXpdlForm().Builder.Account.Findings;
      QStringList reversed, expected;
      for (const QString &f : found)
        reversed << f.section(QStringLiteral(" como "), 0, 0);
      for (const xpdlpools::Pool &p : c.pools) {
        QString last;
        for (const xpdlpools::Lane &l : p.lanes)
          for (const xpdlpools::Node &n : l.nodes) {
            if (n.kind != xpdlpools::Kind::Task && n.kind != xpdlpools::Kind::Gateway &&
                n.kind != xpdlpools::Kind::Event)
              continue;
            if (!last.isEmpty() && n.kind == xpdlpools::Kind::Event)
              expected << QStringLiteral("conector de \"%1\" a \"%2\": gravado de \"%2\" a \"%1\"").arg(last, n.name);
            last = n.name;
          }
      }
      reversed.sort();
      expected.sort();
      EXPECT_EQ(reversed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
      EXPECT_EQ(afterStatus, found.isEmpty() ? QStringLiteral("   Modelo importado com sucesso")
                                             : QStringLiteral("   Modelo importado parcialmente"));
      EXPECT_EQ(zorvtest::MessageLog().size(), found.isEmpty() ? 0 : 1);
      const QMap<QString, StoredPlace> arranged = storedPlaces();
      // The pools with places where the file puts them, then the others
      // below them in the file's order.
      std::vector<xpdlpools::Pool> shown;
      for (const bool withPlace : {true, false})
        for (const xpdlpools::Pool &p : c.pools)
          if ((p.placed || form == Form::Placed) == withPlace)
            shown.push_back(p);
      ExpectAsTheFileDrawsIt(shown, stored, kStepSeam, "as the import stores it");
      ExpectAsTheFileDrawsIt(shown, arranged, kArrangedSeam, "as the lane arrangement leaves it");
      if (form == Form::Placed) {
        controlStored = stored;
        controlArranged = arranged;
      } else if (form == Form::Sizes && c.control) {
        // The same drawing as with full places: every element where it
        // stores it, and the arranged lanes as it arranges them.
        EXPECT_EQ(text(stored, false), text(controlStored, false));
        EXPECT_EQ(text(arranged, false), text(controlArranged, false));
        EXPECT_EQ(text(arranged, true), text(controlArranged, true));
      }
    }
  }
  zorvtest::SaveScreenshot(M(), QStringLiteral("import-xpdl-vertical-pool"));
}

// A participant's process drawn by the first diagram in its pool, which
// reaches (right, bottom) in the file, its task near that corner; and a
// process of tasks in a chain ("Passo 1" to "Passo n", or another word)
// that no diagram draws.
QByteArray FarDrawingFile(int right, int bottom, int apart, const QString &step = QStringLiteral("Passo"))
{
  using bpmncalled::Shape;
  QString processes = QStringLiteral(
      "<bpmn2:process id=\"P1\"><bpmn2:startEvent id=\"s1\" name=\"Início\"/>"
      "<bpmn2:task id=\"t1\" name=\"Conferir\"/>"
      "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"t1\"/></bpmn2:process>");
  if (apart > 0) {
    processes += QStringLiteral("<bpmn2:process id=\"P2\">");
    for (int i = 1; i <= apart; ++i) {
      processes += QStringLiteral("<bpmn2:task id=\"a%1\" name=\"%2 %1\"/>").arg(i).arg(step);
      if (i > 1)
        processes +=
            QStringLiteral("<bpmn2:sequenceFlow id=\"g%1\" sourceRef=\"a%2\" targetRef=\"a%1\"/>").arg(i).arg(i - 1);
    }
    processes += QStringLiteral("</bpmn2:process>");
  }
  return bpmncalled::Document(
      QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Cliente\" processRef=\"P1\"/>"), processes,
      QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
          Shape("pc", 100, 60, right - 100, bottom - 60) + Shape("s1", 150, 100, 36, 36) +
          Shape("t1", right - 200, bottom - 120, 100, 80) + QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
}

// Elements the first diagram does not draw go below the drawing while the
// model window's drawing area (to 31,965) holds them there, then in a band
// at the drawing's right; those with no room left are left out and named
// with their connectors, alike on both databases. The drawing stays as the
// file alone draws it, and no element lies over another, after the lane
// arrangement of the command as well.
TEST_P(MdiImportTest, ElementsTheFirstDiagramDoesNotDrawGoWhereTheDrawingAreaHoldsThemOrAreNamed)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  // Each occurrence by its name: its type and stored rectangle (a lane's
  // band as the row holds it).
  struct Stored {
    QString name;
    int type = 0;
    QRect place;
  };
  const auto stored = [&] {
    std::vector<Stored> out;
    RowTexts(QStringLiteral("SELECT O.Name, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, OC.SizeY "
                            "FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = OC.ObjectID"),
             [&](kAdoQuery &q) {
               out.push_back({q.Field(0).toString(), q.Field(1).toInt(),
                              QRect(q.Field(2).toInt(), q.Field(3).toInt(), q.Field(4).toInt(), q.Field(5).toInt())});
               return QString();
             });
    return out;
  };
  const QString partial = QStringLiteral("Modelo importado parcialmente.\r\n\r\n");
  const QString noRoom = QStringLiteral(": sem lugar no diagrama nem espaço livre no modelo\r\n");
  const struct {
    const char *name;
    int right, bottom, apart;
    const char *step;
    QString box;
    MsgKind kind;
    int leftOut;  // the last steps of the chain
  } cases[] = {
      // The file's drawing reaches y 31,408 in the model: two rows below it,
      // then a band at its right.
      {"below and beside", 1100, 15800, 100, "Passo",
       QStringLiteral("Modelo importado.\r\n\r\n100 elementos não têm lugar no primeiro diagrama do arquivo e foram "
                      "postos lado a lado abaixo e à direita do desenho."),
       MsgKind::Info, 0},
      // Its task reaches (31,752, 31,808): no room below it nor at its right.
      {"no room left", 16000, 16000, 3, "Etapa",
       partial + QStringLiteral("3 elementos do arquivo não importados:\r\natividade \"Etapa 1\"") + noRoom +
           QStringLiteral("atividade \"Etapa 2\"") + noRoom + QStringLiteral("atividade \"Etapa 3\"") + noRoom +
           QStringLiteral("2 conectores com uma ponta neles não importados:\r\nde \"Etapa 1\" a \"Etapa 2\"\r\n"
                          "de \"Etapa 2\" a \"Etapa 3\""),
       MsgKind::Warning, 3},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString step = QString::fromLatin1(c.step);
    // The file without the process no diagram draws.
    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Sozinho %1").arg(++n)));
    zorvtest::MessageLog().clear();
    Import(M().actImportBPMN, WriteFile(FarDrawingFile(c.right, c.bottom, 0), QStringLiteral("sozinho.bpmn")), true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
    const std::string alone = ModelRowsWithRectangles();
    QMap<QString, QRect> drawn;
    for (const Stored &o : stored())
      drawn.insert(o.name, o.place);
    ASSERT_EQ(drawn.keys(), (QStringList{QStringLiteral("Cliente"), QStringLiteral("Conferir"), QStringLiteral("Início")}));

    ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Com passos %1").arg(n)));
    zorvtest::MessageLog().clear();
    Import(M().actImportBPMN,
           WriteFile(FarDrawingFile(c.right, c.bottom, c.apart, step), QStringLiteral("passos.bpmn")), true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    EXPECT_EQ(afterStatus, c.leftOut == 0 ? QStringLiteral("   Modelo importado com sucesso")
                                          : QStringLiteral("   Modelo importado parcialmente"));
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().back().kind, c.kind);
    EXPECT_EQ(zorvtest::MessageLog().back().text.toStdString(), c.box.toStdString());
    if (n == 1)
      zorvtest::SaveScreenshot(M(), QStringLiteral("import-apart-beside-the-drawing"));

    // The drawing as the file alone draws it; each step kept at its type's
    // size inside the drawing area, below or right of the drawing, on
    // nothing else; the chain's flows between the steps kept.
    const std::vector<Stored> all = stored();
    QRect drawing;
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
      drawing |= it.value();
    QStringList placed;
    QSize stepSize;
    int below = 0, beside = 0;
    for (const Stored &o : all) {
      if (drawn.contains(o.name)) {
        EXPECT_EQ(o.place, drawn.value(o.name)) << o.name.toStdString();
        continue;
      }
      placed << o.name;
      EXPECT_EQ(o.type, 190) << o.name.toStdString();
      if (stepSize.isEmpty())
        stepSize = o.place.size();
      EXPECT_EQ(o.place.size(), stepSize) << o.name.toStdString();
      const QRect &r = o.place;
      EXPECT_TRUE(r.left() >= 35 && r.top() >= 35 && r.left() + r.width() <= 31965 && r.top() + r.height() <= 31965)
          << o.name.toStdString() << " at " << r.x() << "," << r.y();
      const bool isBelow = r.top() > drawing.bottom(), isBeside = r.left() > drawing.right();
      EXPECT_TRUE(isBelow || isBeside) << o.name.toStdString() << " at " << r.x() << "," << r.y();
      below += isBelow && !isBeside;
      beside += isBeside;
      for (const Stored &other : all)
        EXPECT_TRUE(&other == &o || !r.intersects(other.place))
            << o.name.toStdString() << " at " << r.x() << "," << r.y() << " on " << other.name.toStdString();
    }
    QStringList expected, flows;
    for (int i = 1; i <= c.apart - c.leftOut; ++i) {
      expected << QStringLiteral("%1 %2").arg(step).arg(i);
      if (i > 1)
        flows << QStringLiteral("C %1 %2 -> %1 %3").arg(step).arg(i - 1).arg(i);
    }
    placed.sort();
    expected.sort();
    EXPECT_EQ(placed, expected);
    if (c.leftOut == 0)
      EXPECT_TRUE(below > 0 && beside > 0) << below << " below, " << beside << " beside";
    else
      EXPECT_EQ(ModelRowsWithRectangles(), alone);
    QStringList storedFlows;
    for (const QString &line : QString::fromStdString(ModelRowsWithRectangles()).split(u'\n'))
      if (line.startsWith(QStringLiteral("C ") + step))
        storedFlows << line;
    storedFlows.sort();
    flows.sort();
    EXPECT_EQ(storedFlows, flows);
    // A step left out leaves no object of its own in the group.
    const QStringList objects = StoredNames(QStringLiteral("dbObject"));
    for (int i = c.apart - c.leftOut + 1; i <= c.apart; ++i)
      EXPECT_FALSE(objects.contains(QStringLiteral("%1 %2").arg(step).arg(i))) << i;
  }
}

// A text annotation of the collaboration (as several tools write those of a
// drawing with pools) arrives as one of the process does, with its
// association, written in the collaboration or in the process.
TEST_P(MdiImportTest, AnAnnotationOfTheCollaborationArrivesAsOneOfTheProcessWithItsAssociation)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  using bpmncalled::Shape;
  const QString annotation = QStringLiteral(
      "<bpmn2:textAnnotation id=\"nota\"><bpmn2:text>Só com nota fiscal</bpmn2:text></bpmn2:textAnnotation>");
  const QString association =
      QStringLiteral("<bpmn2:association id=\"as1\" sourceRef=\"pagar\" targetRef=\"nota\"/>");
  const auto file = [&](const QString &inCollaboration, const QString &inProcess) {
    return bpmncalled::Document(
        QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Cliente\" processRef=\"P1\"/>") + inCollaboration,
        QStringLiteral("<bpmn2:process id=\"P1\"><bpmn2:startEvent id=\"s1\" name=\"Início\"/>"
                       "<bpmn2:task id=\"pagar\" name=\"Pagar\"/><bpmn2:endEvent id=\"e1\" name=\"Fim\"/>"
                       "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"pagar\"/>"
                       "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"pagar\" targetRef=\"e1\"/>") +
            inProcess + QStringLiteral("</bpmn2:process>"),
        QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
            Shape("pc", 100, 60, 700, 260) + Shape("s1", 180, 142, 36, 36) + Shape("pagar", 300, 120, 100, 80) +
            Shape("e1", 500, 142, 36, 36) + Shape("nota", 460, 230, 160, 40) +
            QStringLiteral("<bpmndi:BPMNEdge id=\"as1_\" bpmnElement=\"as1\"><di:waypoint x=\"400\" y=\"190\"/>"
                           "<di:waypoint x=\"460\" y=\"250\"/></bpmndi:BPMNEdge>"
                           "</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
  };
  const struct {
    const char *name;
    QByteArray file;
  } cases[] = {{"both in the process", file(QString(), annotation + association)},
               {"both in the collaboration", file(annotation + association, QString())},
               {"the annotation in the collaboration", file(annotation, association)}};
  std::string inProcess;
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (n++ > 0)
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Nota %1").arg(n)));
    zorvtest::MessageLog().clear();
    Import(M().actImportBPMN, WriteFile(c.file, QStringLiteral("nota.bpmn")), true);
    ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
    for (const MsgRequest &r : zorvtest::MessageLog())
      ADD_FAILURE() << r.text.toStdString();
    const std::string rows = ModelRowsWithRectangles();
    if (n == 1) {
      inProcess = rows;
      EXPECT_NE(inProcess.find("C Texto -> Pagar"), std::string::npos) << inProcess;
    } else {
      EXPECT_EQ(rows, inProcess);
    }
    // The free text holds the annotation's text.
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT Description FROM dbObject WHERE GroupID = ? AND ObjectType = 80"));
    q.SetBindValues({group});
    ASSERT_TRUE(q.Open());
    QStringList texts;
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      texts << q.Field(0).toString();
    q.Close();
    EXPECT_EQ(texts, QStringList(n, QStringLiteral("Só com nota fiscal")));
  }
}

// Boundary events are not imported: a flow from one, or an association or
// message flow to one, is named with that reason; the rest arrives as the
// file without them gives it.
TEST_P(MdiImportTest, AFlowAtABoundaryEventIsNamedWithTheEventAsTheReason)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  using bpmncalled::Shape;
  const auto file = [](bool boundary) {
    const QString atBoundary =
        boundary ? QStringLiteral("<bpmn2:boundaryEvent id=\"prazo\" name=\"Prazo\" attachedToRef=\"analisar\">"
                                  "<bpmn2:timerEventDefinition/></bpmn2:boundaryEvent>"
                                  "<bpmn2:sequenceFlow id=\"f3\" sourceRef=\"prazo\" targetRef=\"e2\"/>"
                                  "<bpmn2:sequenceFlow id=\"f4\" name=\"Escalar\" sourceRef=\"prazo\" targetRef=\"e2\"/>"
                                  "<bpmn2:association id=\"as1\" sourceRef=\"nota\" targetRef=\"prazo\"/>")
                 : QString();
    return bpmncalled::Document(
        QStringLiteral("<bpmn2:participant id=\"pc\" name=\"Cliente\" processRef=\"P1\"/>"),
        QStringLiteral("<bpmn2:process id=\"P1\"><bpmn2:startEvent id=\"s1\" name=\"Início\"/>"
                       "<bpmn2:task id=\"analisar\" name=\"Analisar\"/><bpmn2:endEvent id=\"e1\" name=\"Fim\"/>"
                       "<bpmn2:endEvent id=\"e2\" name=\"Atrasado\"/>"
                       "<bpmn2:textAnnotation id=\"nota\"><bpmn2:text>Dois dias</bpmn2:text></bpmn2:textAnnotation>"
                       "<bpmn2:sequenceFlow id=\"f1\" sourceRef=\"s1\" targetRef=\"analisar\"/>"
                       "<bpmn2:sequenceFlow id=\"f2\" sourceRef=\"analisar\" targetRef=\"e1\"/>") +
            atBoundary + QStringLiteral("</bpmn2:process>"),
        QStringLiteral("<bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" bpmnElement=\"c\">") +
            Shape("pc", 100, 60, 700, 300) + Shape("s1", 180, 142, 36, 36) + Shape("analisar", 300, 120, 100, 80) +
            Shape("e1", 500, 142, 36, 36) + Shape("e2", 500, 262, 36, 36) + Shape("nota", 150, 260, 100, 40) +
            (boundary ? Shape("prazo", 360, 182, 36, 36) : QString()) +
            QStringLiteral("</bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"));
  };
  zorvtest::MessageLog().clear();
  Import(M().actImportBPMN, WriteFile(file(false), QStringLiteral("sem-borda.bpmn")), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
  const std::string without = ModelRowsWithRectangles();

  ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel(QStringLiteral("Com borda")));
  zorvtest::MessageLog().clear();
  Import(M().actImportBPMN, WriteFile(file(true), QStringLiteral("borda.bpmn")), true);
  ASSERT_FALSE(W().IsModelEmpty()) << afterStatus.toStdString();
  EXPECT_EQ(ModelRowsWithRectangles(), without);
  EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado parcialmente"));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().back().kind, MsgKind::Warning);
  EXPECT_EQ(zorvtest::MessageLog().back().text.toStdString(),
            "Modelo importado parcialmente.\r\n\r\n3 conectores do arquivo não importados:\r\n"
            "conector sem nome (f3): a origem é um evento de borda, que não é importado\r\n"
            "conector \"Escalar\": a origem é um evento de borda, que não é importado\r\n"
            "conector sem nome (as1): o destino é um evento de borda, que não é importado\r\n"
            "O modelo importado difere do arquivo em 1 ponto:\r\n"
            "evento de borda \"Prazo\": não importado: a importação não lê eventos de borda");
}


}  // namespace
