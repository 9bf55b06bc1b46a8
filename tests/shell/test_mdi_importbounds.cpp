// XPDL and BPMN files within the size bound whose markup would hold the
// reader (elements nested level in level in another tool's extension, one
// tag of 100,000 attributes, namespace declarations in force past the
// bound, any document type, a declaration naming UTF-16 in ASCII so that
// the reader reads on from where no scan looked, a declaration the reader
// would read otherwise than its grammar), in every encoding the
// reader takes, through the Importar
// page's commands on SQLite and MariaDB: the reader's box names the file
// and why, nothing can be started and nothing is written. Valid files
// whose comments, instructions and CDATA sections hold what a tag may not,
// and extensions as deep as the reader takes, are imported as the files
// without them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QStringEncoder>

#include <string>
#include <vector>

#include "../interchange/interchangetestutil.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "hostilexml.h"
#include "kdbmidas_functions.h"
#include "kxmltree.h"
#include "mdiimportdialog.h"
#include "newrows.h"
#include "testsupport.h"

using namespace shelltest;

namespace {

// One task and an end event joined by a flow; `extension` goes into the
// task's extension (an XPDL extended attribute, a BPMN extension element)
// on the file's second line.
QByteArray Xpdl(const QByteArray &extension, const QByteArray &head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>")
{
  return head +
         "\n<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\"><WorkflowProcesses><WorkflowProcess Id=\"w\">"
         "<Activities><Activity Id=\"a\" Name=\"Aprovar\"><Implementation><Task/></Implementation>"
         "<ExtendedAttributes><ExtendedAttribute Name=\"outra\">" +
         extension +
         "</ExtendedAttribute></ExtendedAttributes><NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"T\" Width=\"90\" "
         "Height=\"60\"><Coordinates XCoordinate=\"100\" YCoordinate=\"100\"/></NodeGraphicsInfo></NodeGraphicsInfos>"
         "</Activity><Activity Id=\"b\" Name=\"Fim\"><Event><EndEvent/></Event><NodeGraphicsInfos><NodeGraphicsInfo "
         "ToolId=\"T\" Width=\"30\" Height=\"30\"><Coordinates XCoordinate=\"300\" YCoordinate=\"115\"/>"
         "</NodeGraphicsInfo></NodeGraphicsInfos></Activity></Activities><Transitions><Transition Id=\"t\" From=\"a\" "
         "To=\"b\"/></Transitions></WorkflowProcess></WorkflowProcesses></Package>\n";
}

QByteArray Bpmn(const QByteArray &extension, const QByteArray &head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
{
  return head +
         "\n<bpmn2:definitions xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\" "
         "xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\" xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\" "
         "id=\"d\"><bpmn2:process id=\"P1\"><bpmn2:task id=\"a\" name=\"Aprovar\"><bpmn2:extensionElements>" +
         extension +
         "</bpmn2:extensionElements></bpmn2:task><bpmn2:endEvent id=\"b\" name=\"Fim\"/><bpmn2:sequenceFlow id=\"f\" "
         "sourceRef=\"a\" targetRef=\"b\"/></bpmn2:process><bpmndi:BPMNDiagram id=\"D\"><bpmndi:BPMNPlane id=\"PL\" "
         "bpmnElement=\"P1\"><bpmndi:BPMNShape id=\"a_\" bpmnElement=\"a\"><dc:Bounds x=\"100\" y=\"80\" width=\"100\" "
         "height=\"80\"/></bpmndi:BPMNShape><bpmndi:BPMNShape id=\"b_\" bpmnElement=\"b\"><dc:Bounds x=\"300\" "
         "y=\"100\" width=\"36\" height=\"36\"/></bpmndi:BPMNShape></bpmndi:BPMNPlane></bpmndi:BPMNDiagram>"
         "</bpmn2:definitions>\n";
}

class MdiImportBounds : public MdiImportDialogTest {
 protected:
  void SetUp() override
  {
    RecordEveryImport(QStringLiteral("shell/records/import-bounds.txt"));
    StartOn(QStringLiteral("zorv_mdi_importbounds"));
  }

  // A new project and group, and an empty BPMN model of it opened from the
  // explorer.
  void OpenBpmnModel()
  {
    ASSERT_NO_FATAL_FAILURE(OpenProject(QStringLiteral("Limites")));
    OpenNewBpmnModel();
  }
  // One more empty BPMN model of the group, opened from the explorer.
  void OpenNewBpmnModel() { MdiImportDialogTest::OpenNewBpmnModel(QStringLiteral("Importado %1").arg(++models)); }
  int Rows(const QString &table)
  {
    return SqlCountRows(M().qryAux2, table, {QStringLiteral("ModelID = ?"), {model}});
  }
  // Runs the command: the dialog reads the file and starts when it may.
  void Import(QAction *action, const QString &path)
  {
    RunImport(action, path,
              [&](TfrmImportModel &form) {
                executeEnabled = form.actExecute->isEnabled();
                counts = form.txtQuantObjTotal->text();
              },
              {});
  }
  // The model as the window shows it: objects by name, then each
  // connector by its ends.
  QStringList Shown()
  {
    QStringList out;
    for (comTObj *o : W().Objects())
      out << o->cName;
    out.sort();
    for (comTCxn *c : W().Connectors())
      out << (c->cOrigin() ? c->cOrigin()->cName : QStringLiteral("?")) + QStringLiteral(" -> ") +
                 (c->cDestiny() ? c->cDestiny()->cName : QStringLiteral("?"));
    return out;
  }

  QString counts;
  int models = 0;
  bool executeEnabled = false;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiImportBounds, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(MdiImportBounds, DeepOrWideMarkupIsRefusedWithTheFileAndNothingIsWritten)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const auto attributeList = [](int definitions) -> QByteArray {
    QByteArray s = "<!DOCTYPE bpmn2:definitions [<!ATTLIST bpmn2:task";
    for (int i = 0; i < definitions; ++i)
      s += " a" + QByteArray::number(i) + " CDATA \"1\"";
    return s + ">]>";
  };
  const QString deep = QStringLiteral("O arquivo tem elementos aninhados em mais de %1 níveis (linha %2).");
  const QString wide = QStringLiteral("O arquivo tem uma marcação com atributos demais (linha %1).");
  const QString doctype =
      QStringLiteral("O arquivo declara um tipo de documento (DOCTYPE), que o formato não usa (linha 1).");
  const QString lying = QStringLiteral("O arquivo declara a codificação \"UTF-16\", que não é a dos seus bytes (linha 1).");
  const QString namespaces =
      QStringLiteral("O arquivo tem mais de 256 declarações de espaço de nomes em vigor num elemento (linha 2).");
  // Levels and a wide tag the XML reader reads after an ASCII declaration
  // naming UTF-16, from twice its length on.
  const QByteArray hidden = hostilexml::PlainLevels(300) + hostilexml::Attributes(300);
  const QByteArray entity = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE %1 [<!ENTITY n \"Aprovar\">]>";
  const QString levels = deep.arg(kInterchangeMaxXmlDepth).arg(2);
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const QByteArray sixteen = utf16(QString::fromUtf8(Xpdl(hostilexml::PlainLevels(1000), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>")));
  // "<x>" written in UTF-7, as the declaration says the rest is.
  const QByteArray utf7 = Xpdl(QByteArray("+ADw-x+AD4-").repeated(1000), "<?xml version=\"1.0\" encoding=\"UTF-7\"?>");
  const struct {
    const char *what;
    QAction *action;
    QByteArray file;
    QString reason;
  } cases[] = {
      {"256,000 levels in an extended attribute, each declaring a prefix", M().actImportXPDL,
       Xpdl(hostilexml::PrefixedLevels(256'000)), levels},
      {"4 million plain levels in an extended attribute", M().actImportXPDL, Xpdl(hostilexml::PlainLevels(4'000'000)),
       levels},
      {"one tag of 100,000 attributes in an extended attribute", M().actImportXPDL,
       Xpdl(hostilexml::Attributes(100'000)), wide.arg(2)},
      {"levels in UTF-16", M().actImportXPDL, sixteen, levels},
      {"levels in windows-1252", M().actImportXPDL,
       Xpdl(hostilexml::PlainLevels(1000), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"), levels},
      {"levels written in UTF-7", M().actImportXPDL, utf7,
       QStringLiteral("O arquivo declara a codificação \"UTF-7\", que o programa não sabe ler (linha 1).")},
      {"256,000 levels in an extension element, each declaring a prefix", M().actImportBPMN,
       Bpmn(hostilexml::PrefixedLevels(256'000)), levels},
      {"one tag of 100,000 attributes in an extension element", M().actImportBPMN,
       Bpmn(hostilexml::Attributes(100'000)), wide.arg(2)},
      {"40,000 attribute defaults of a document type", M().actImportBPMN,
       Bpmn(QByteArray(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + attributeList(40'000)), doctype},
      {"an XPDL file declared UTF-16 in ASCII", M().actImportXPDL,
       hostilexml::DeclaredUtf16(QString::fromUtf8(Xpdl(hidden))), lying},
      {"a BPMN file declared UTF-16 in ASCII", M().actImportBPMN,
       hostilexml::DeclaredUtf16(QString::fromUtf8(Bpmn(hidden))), lying},
      {"257 namespace declarations in force in an extended attribute", M().actImportXPDL,
       Xpdl(hostilexml::NamespaceLevels(2, 128)), namespaces},
      {"257 namespace declarations in force in an extension element", M().actImportBPMN,
       Bpmn(hostilexml::NamespaceLevels(1, 254)), namespaces},
      {"an internal entity cited in an activity's name", M().actImportXPDL,
       Xpdl(QByteArray(), QByteArray(entity).replace("%1", "Package")).replace("Name=\"Aprovar\"", "Name=\"&n;\""),
       doctype},
      {"an attribute list in a parameter entity", M().actImportBPMN,
       Bpmn(QByteArray(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE bpmn2:definitions [<!ENTITY % a "
                          "\"<!ATTLIST bpmn2:task b CDATA 'v'>\"> %a;]>"),
       doctype},
  };
  struct Case {
    std::string what;
    QAction *action;
    QByteArray file;
    QString reason;
  };
  std::vector<Case> all;
  for (const auto &c : cases)
    all.push_back({c.what, c.action, c.file, c.reason});
  // Declarations the XML reader would read otherwise than their grammar,
  // each before levels in the encoding it would take.
  const QString grammar = QStringLiteral(
      "O arquivo tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa ordem, cada um "
      "uma vez e sem referências) (linha 1).");
  for (QAction *action : {M().actImportXPDL, M().actImportBPMN}) {
    const QByteArray file = action == M().actImportXPDL ? Xpdl(hostilexml::PlainLevels(3000))
                                                        : Bpmn(hostilexml::PrefixedLevels(3000));
    for (const hostilexml::Misdeclared &m : hostilexml::MisdeclaredVariants(QString::fromUtf8(file)))
      all.push_back({std::string(m.what) + (action == M().actImportXPDL ? " (XPDL)" : " (BPMN)"), action, m.bytes,
                     grammar});
  }
  for (const auto &c : all) {
    SCOPED_TRACE(c.what);
    const QString path = interchangetest::WriteFixture(
        c.file, c.action == M().actImportXPDL ? QStringLiteral("limites.xpdl") : QStringLiteral("limites.bpmn"));
    zorvtest::MessageLog().clear();
    Import(c.action, path);
    EXPECT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog().value(0).kind, MsgKind::Error);
    EXPECT_EQ(zorvtest::MessageLog().value(0).text,
              QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral("\r\n\r\n") + c.reason);
    EXPECT_FALSE(executeEnabled);
    ASSERT_TRUE(M().CurrentModelWindow);
    EXPECT_TRUE(W().IsModelEmpty());
    EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 0);
    EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc")), 0);
  }
}

// The files in every encoding the reader takes (UTF-8 with its byte-order
// mark, UTF-16 with its mark and, as the first bytes say, without one,
// ISO-8859-1, windows-1252), each into a model of its own: every name
// arrives exactly, with the plain success.
TEST_P(MdiImportBounds, FilesInEveryEncodingTheReaderTakesArriveWithTheirNamesExactly)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const auto declared = [](const char *encoding, int blanks = 1) -> QByteArray {
    return QByteArray("<?xml version=\"1.0\"") + QByteArray(blanks, ' ') + "encoding=\"" + encoding + "\"?>";
  };
  const auto encode = [](QStringConverter::Encoding e, bool mark, const QByteArray &utf8) {
    QStringEncoder encoder(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return QByteArray(encoder(QString::fromUtf8(utf8)));
  };
  const auto named = [](QByteArray file) -> QByteArray { return file.replace("Aprovar", "Início e ação"); };
  using E = QStringConverter;
  const struct {
    const char *what;
    QAction *action;
    QByteArray file;
  } cases[] = {
      {"XPDL in UTF-8 with its mark", M().actImportXPDL, encode(E::Utf8, true, named(Xpdl({}, declared("UTF-8"))))},
      {"XPDL in UTF-16 with its mark", M().actImportXPDL, encode(E::Utf16LE, true, named(Xpdl({}, declared("UTF-16"))))},
      {"XPDL in UTF-16LE without a mark", M().actImportXPDL,
       encode(E::Utf16LE, false, named(Xpdl({}, declared("UTF-16"))))},
      {"XPDL in UTF-16BE with its mark", M().actImportXPDL,
       encode(E::Utf16BE, true, named(Xpdl({}, declared("UTF-16"))))},
      {"XPDL in ISO-8859-1", M().actImportXPDL, encode(E::Latin1, false, named(Xpdl({}, declared("ISO-8859-1"))))},
      {"XPDL in windows-1252", M().actImportXPDL, encode(E::Latin1, false, named(Xpdl({}, declared("windows-1252"))))},
      {"BPMN in UTF-8 with its mark", M().actImportBPMN, encode(E::Utf8, true, named(Bpmn({}, declared("UTF-8"))))},
      {"BPMN in UTF-16LE without a mark", M().actImportBPMN,
       encode(E::Utf16LE, false, named(Bpmn({}, declared("UTF-16"))))},
      {"BPMN in ISO-8859-1", M().actImportBPMN, encode(E::Latin1, false, named(Bpmn({}, declared("ISO-8859-1"))))},
      // A declaration longer than a look at its first bytes would see.
      {"XPDL in ISO-8859-1, its declaration 600 bytes long", M().actImportXPDL,
       encode(E::Latin1, false, named(Xpdl({}, declared("ISO-8859-1", 580))))},
      {"XPDL in windows-1252, its declaration 600 bytes long", M().actImportXPDL,
       encode(E::Latin1, false, named(Xpdl({}, declared("windows-1252", 580))))},
      {"BPMN in ISO-8859-1, its declaration 600 bytes long", M().actImportBPMN,
       encode(E::Latin1, false, named(Bpmn({}, declared("ISO-8859-1", 580))))},
      {"BPMN in windows-1252, its declaration 600 bytes long", M().actImportBPMN,
       encode(E::Latin1, false, named(Bpmn({}, declared("windows-1252", 580))))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (!W().IsModelEmpty())
      ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel());
    zorvtest::MessageLog().clear();
    Import(c.action, interchangetest::WriteFixture(c.file, c.action == M().actImportXPDL ? QStringLiteral("c.xpdl")
                                                                                           : QStringLiteral("c.bpmn")));
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty()) << zorvtest::MessageLog().value(0).text.toStdString();
    EXPECT_EQ(afterStatus, QStringLiteral("   Modelo importado com sucesso"));
    EXPECT_EQ(Shown().join(u'|').toStdString(), "Fim|Início e ação|Início e ação -> Fim");
  }
}

// Each file once plain, then with comments, processing instructions and a
// CDATA section holding more '=' than a tag may hold attributes, with '>'
// and quotes, and an extension as deep as the reader takes, into a model
// of its own: both give the same model.
TEST_P(MdiImportBounds, MarkupInCommentsInstructionsAndCdataIsReadAsTheRest)
{
  OpenBpmnModel();
  ASSERT_FALSE(HasFailure());
  const QByteArray equals = QByteArray("a=\"b\" ").repeated(300) + "> ' \" =";
  const QByteArray markup = "<!-- " + equals + " --><?outra " + equals + " ?><![CDATA[" + equals + " <x> ]]>";
  // An extension as deep as the reader takes, below the seven XPDL and the
  // four BPMN elements that hold it.
  const auto deepest = [](int above) { return hostilexml::PrefixedLevels(kInterchangeMaxXmlDepth - above); };
  for (const auto &[action, plain, marked] :
       {std::tuple{M().actImportXPDL, Xpdl(QByteArray()), Xpdl(markup + deepest(7))},
        std::tuple{M().actImportBPMN, Bpmn(QByteArray()), Bpmn(markup + deepest(4))}}) {
    QStringList shown;
    for (const QByteArray &file : {plain, marked}) {
      if (!W().IsModelEmpty())
        ASSERT_NO_FATAL_FAILURE(OpenNewBpmnModel());
      zorvtest::MessageLog().clear();
      Import(action, interchangetest::WriteFixture(file, action == M().actImportXPDL ? QStringLiteral("m.xpdl")
                                                                                     : QStringLiteral("m.bpmn")));
      ASSERT_TRUE(executeEnabled) << zorvtest::MessageLog().value(0).text.toStdString();
      ASSERT_FALSE(W().IsModelEmpty());
      EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), W().CountObjects());
      EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc")), int(W().Connectors().size()));
      if (shown.isEmpty())
        shown = Shown();
      else
        EXPECT_EQ(Shown().join(u'\n').toStdString(), shown.join(u'\n').toStdString());
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Aprovar -> Fim"))) << shown.join(u'|').toStdString();
  }
}

}  // namespace
