// XPDL and BPMN files in the encodings the reader takes, through the
// import dialogs as a user runs them, on both databases: files in
// multibyte encodings longer than the 4,097 bytes the declaration is
// checked against, a character standing across byte 4,097; windows-1252
// with the characters of its bytes 0x80 to 0x9F; UTF-16 in the byte order
// its first bytes show: every name stored exactly, with the plain
// success. A file behind two byte-order marks and one holding a surrogate
// of no pair are refused with the reason, and nothing is written.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "encodedxml.h"
#include "formimportmodel.h"
#include "hostilexml.h"
#include "importdialoghosts.h"
#include "interchangehost.h"
#include "interchangetestutil.h"
#include "kmodelwindowadapter.h"
#include "testsupport.h"

namespace {

// One task and an end event joined by a flow, after the declaration.
QString Xpdl(const QString &declaration, const QString &task)
{
  return declaration +
         QStringLiteral(
             "\n<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\"><!----><WorkflowProcesses><WorkflowProcess "
             "Id=\"w\"><Activities><Activity Id=\"a\" Name=\"%1\"><Implementation><Task/></Implementation>"
             "<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"90\" Height=\"60\"><Coordinates "
             "XCoordinate=\"100\" YCoordinate=\"100\"/></NodeGraphicsInfo></NodeGraphicsInfos></Activity><Activity "
             "Id=\"b\" Name=\"Fim\"><Event><EndEvent/></Event><NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" "
             "Width=\"30\" Height=\"30\"><Coordinates XCoordinate=\"300\" YCoordinate=\"115\"/></NodeGraphicsInfo>"
             "</NodeGraphicsInfos></Activity></Activities><Transitions><Transition Id=\"t\" From=\"a\" To=\"b\"/>"
             "</Transitions></WorkflowProcess></WorkflowProcesses></Package>\n")
             .arg(task);
}

QString Bpmn(const QString &declaration, const QString &task)
{
  return declaration +
         QStringLiteral(
             "\n<bpmn2:definitions xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
             "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" "
             "xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" id=\"d\"><!----><bpmn2:process id=\"P1\">"
             "<bpmn2:task id=\"a\" name=\"%1\"/><bpmn2:endEvent id=\"b\" name=\"Fim\"/><bpmn2:sequenceFlow id=\"f\" "
             "sourceRef=\"a\" targetRef=\"b\"/></bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane "
             "id=\"PL\" bpmnElement=\"P1\"><bpmndi:BPMNShape id=\"a_\" bpmnElement=\"a\"><dc:Bounds x=\"100\" "
             "y=\"80\" width=\"100\" height=\"80\"/></bpmndi:BPMNShape><bpmndi:BPMNShape id=\"b_\" "
             "bpmnElement=\"b\"><dc:Bounds x=\"300\" y=\"100\" width=\"36\" height=\"36\"/></bpmndi:BPMNShape>"
             "</bpmndi:BPMNPlane></bpmndi:BPMNDiagram></bpmn2:definitions>\n")
             .arg(task);
}

QString Declared(const char *encoding)
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding));
}

// The file in the encoding, its empty comment grown so that the task's
// name starts at byte `at` (index from 0), or by `blanks` when at < 0.
QByteArray Placed(const char *encoding, QString text, const QString &task, qsizetype at)
{
  const qsizetype comment = text.indexOf(QLatin1String("<!---->")) + 4;
  const QByteArray before = encodedxml::InEncoding(encoding, text.left(text.indexOf(task)));
  text.insert(comment, QString(int(at - before.size()), u' '));
  return encodedxml::InEncoding(encoding, text);
}

using interchangetest::DialogHost;
using interchangetest::ImportHost;

// How a run ended: the boxes of the read, whether it could start, the
// status line after the start, and the model's names as stored and shown.
struct RunEnd {
  QStringList boxes;
  bool started = false;
  QString status;
  QString stored, shown;
  // What the account could not do (read the file), said before its points.
  QStringList notes;
};

class ImportEncodings : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("importencodings"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    host.methodology.LoadModelObjectRules(repo->query);
  }
  // The file read and started in a new empty BPMN model, as a user runs
  // the dialog.
  template <class Form>
  RunEnd Run(const QByteArray &bytes, const QString &fileName)
  {
    RunEnd end;
    modelId = AddModel(QStringLiteral("Importado"), 150);
    EXPECT_TRUE(opener->OpenModel(modelId, false));
    TfrmModel *window = opener->CurrentModelWindow();
    EXPECT_TRUE(window && window->IsModelEmpty());
    if (!window)
      return end;
    ImportHost importHost(host, *opener);
    kAdoQuery aux(&repo->connection);
    DialogHost dialogHost(aux, modelId);
    Form form(&dialogHost, &importHost);
    form.FormShow();
    form.SetFilePath(interchangetest::WriteFixture(bytes, fileName));
    zorvtest::MessageLog().clear();
    {
      // The file dialog cancelled reads the chosen file.
      zorvtest::ScopedModalRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
      form.actChange->trigger();
    }
    for (const MsgRequest &r : zorvtest::MessageLog())
      end.boxes << r.text.section(QStringLiteral("\r\n\r\n"), 1);
    end.started = form.actExecute->isEnabled();
    if (end.started) {
      form.actExecute->trigger();
      end.status = form.StatusText();
      end.notes = form.Builder.Account.Findings.mid(0, form.Builder.Account.Notes());
    }
    QStringList shown;
    for (const comTObj *o : window->Objects())
      shown << o->cName;
    shown.sort();
    for (const comTCxn *c : window->Connectors())
      shown << c->cOrigin()->cName + QStringLiteral(" -> ") + c->cDestiny()->cName;
    end.shown = shown.join(u'|');
    kAdoQuery q(&repo->connection);
    EXPECT_TRUE(SqlOpenQuery(q,
                             QStringLiteral("SELECT O.Name FROM dbObjectOcc C JOIN dbObject O ON O.ObjectID = "
                                            "C.ObjectID WHERE C.ModelID = ? ORDER BY O.Name"),
                             {modelId}));
    QStringList stored;
    for (; !q.Eof(); q.Next())
      stored << q.Field(0).toString();
    stored.sort();
    end.stored = stored.join(u'|');
    return end;
  }
  RunEnd Run(bool xpdl, const QByteArray &bytes)
  {
    return xpdl ? Run<TfrmImportXPDL>(bytes, QStringLiteral("e.xpdl")) : Run<TfrmImportBPMN>(bytes, QStringLiteral("e.bpmn"));
  }

  // Every box logged, whatever answerer a test before left in place.
  zorvtest::ScopedMsgAnswers answers{[](const MsgRequest &r) { return r.kind == MsgKind::YesNo ? 1 : 0; }};
};

TEST_P(ImportEncodings, MultibyteAndWindows1252FilesArriveWithTheirNamesExactly)
{
  const struct {
    const char *encoding;
    QString task;
  } encodings[] = {
      {"Shift_JIS", QStringLiteral("日本語の名前")},
      {"EUC-JP", QStringLiteral("日本語の名前")},
      {"ISO-2022-JP", QStringLiteral("日本語の名前")},
      {"GB18030", QStringLiteral("中文名称𠀋")},
      {"GBK", QStringLiteral("中文名称")},
      {"Big5", QStringLiteral("中文資料")},
      {"EUC-KR", QStringLiteral("한국어 이름")},
  };
  struct Case {
    std::string what;
    bool xpdl;
    QByteArray bytes;
    QString task;
  };
  std::vector<Case> cases;
  for (const bool xpdl : {true, false}) {
    const auto text = [&](const char *encoding, const QString &task) {
      return xpdl ? Xpdl(Declared(encoding), task) : Bpmn(Declared(encoding), task);
    };
    for (const auto &e : encodings) {
      // The name's first character over bytes 4,097 and 4,098 (counted
      // from 1): the declaration is checked against the first 4,097.
      cases.push_back({std::string(e.encoding) + (xpdl ? " (XPDL)" : " (BPMN)"), xpdl,
                       Placed(e.encoding, text(e.encoding, e.task), e.task, 4096), e.task});
    }
    const QString quoted = QStringLiteral("€ “x” — ‘y’ … Ÿ");
    cases.push_back({std::string("windows-1252") + (xpdl ? " (XPDL)" : " (BPMN)"), xpdl,
                     encodedxml::InEncoding("windows-1252", text("windows-1252", quoted)), quoted});
    // UTF-16BE without a mark, its declaration naming no byte order.
    QStringEncoder big(QStringConverter::Utf16BE);
    const QString accents = QStringLiteral("Início e ação");
    cases.push_back({std::string("UTF-16BE without a mark") + (xpdl ? " (XPDL)" : " (BPMN)"), xpdl,
                     big(text("UTF-16", accents)), accents});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const RunEnd end = Run(c.xpdl, c.bytes);
    EXPECT_EQ(end.boxes.join(u'|').toStdString(), "");
    EXPECT_TRUE(end.started);
    if (!end.started)
      continue;
    // The account's own reading decodes the file as the readers do.
    EXPECT_EQ(end.status.toStdString(), "   Modelo importado com sucesso");
    EXPECT_EQ(end.notes.join(u'|').toStdString(), "");
    EXPECT_EQ(end.stored.toStdString(), (QStringList{QStringLiteral("Fim"), c.task}.join(u'|')).toStdString());
    EXPECT_EQ(end.shown.toStdString(), (QStringLiteral("Fim|%1|%1 -> Fim").arg(c.task)).toStdString());
  }
}

TEST_P(ImportEncodings, AFileBehindTwoMarksOrHoldingASurrogateOfNoPairIsRefusedAndNothingIsWritten)
{
  for (const bool xpdl : {true, false}) {
    const QString plain = xpdl ? Xpdl(QString(), QStringLiteral("Aprovar")) : Bpmn(QString(), QStringLiteral("Aprovar"));
    QString levels = plain;
    levels.insert(levels.lastIndexOf(QLatin1String("</")), QString::fromLatin1(hostilexml::PlainLevels(1000)));
    // A private-use character's bytes made those of a first half alone.
    QStringEncoder wide(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray lone =
        QByteArray(wide(Declared("UTF-16") + QString(plain).replace(QLatin1String("Aprovar"), QStringLiteral("Apro\uE000"))))
            .replace(QByteArray("\0\xE0", 2), QByteArray("\0\xD8", 2));
    const struct {
      const char *what;
      QByteArray bytes;
      QString reason;
    } cases[] = {
        {"two byte-order marks before 1,000 levels", encodedxml::DoubleMarked(levels.mid(1).toUtf8()),
         QStringLiteral("O arquivo tem texto antes da primeira marcação (linha 1).")},
        {"a surrogate of no pair in a name", lone,
         QStringLiteral("O arquivo tem bytes que não são da codificação \"UTF-16\" (linha 2).")},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (xpdl ? " (XPDL)" : " (BPMN)"));
      const RunEnd end = Run(xpdl, c.bytes);
      EXPECT_EQ(end.boxes, QStringList{c.reason});
      EXPECT_FALSE(end.started);
      EXPECT_EQ(end.stored, QString());
      EXPECT_EQ(end.shown, QString());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportEncodings,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
