// Building a read drawing into an empty model through the rules, on both
// databases, all or nothing.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "formimportvisio.h"
#include "interchangehost.h"
#include "testsupport.h"
#include <QCheckBox>
#include <QListWidget>
#include <QAction>
#include "comtobj.h"
#include "kclassimportbuilder.h"
#include "kclasssysmessage.h"
#include "kmodelwindowadapter.h"
#include "kzorv_methodology_types.h"
#include "messageseam.h"
#include "kdbmidas_functions.h"
#include "vsdxexport.h"
#include "visioimporthosts.h"
#include "vsdximportbuilder.h"
#include "vsdximportsupport.h"
#include "zodov_functions_text.h"

namespace visiobuild {

using Host = vsdximport::ImportHost;

// Makes an input shape as the reader would hand it over, with no object created for it yet. The
// rectangle is left, top, right, bottom, so the default is 100 by 60 pixels. Shapes that leave it
// out lie on top of one another, which suits tests that ask about names and types but not about
// places.
kVisioImportShape Shape(const QString &id, const QString &kind, const QString &text, kVisioPixelRect b = {100, 50, 200, 110})
{
  kVisioImportShape s;
  s.Row.ShapeId = id;
  s.Row.Kind = kind;
  s.Row.Text = text;
  s.Row.Bounds = b;
  s.Row.FillColor = 0x0000FF;
  return s;
}

// Makes a connector row between two shape ids. The id "0" stands for an end that lies on no shape,
// as the messages expected further down show. The docks 6 and 5 are the pair the tests also pass
// to AddConnector for a connector drawn from left to right.
kVisioConnectorRow Link(const QString &from, const QString &to, const QString &text = {})
{
  kVisioConnectorRow c;
  c.FromShapeId = from;
  c.ToShapeId = to;
  c.Text = text;
  c.FromDock = 6;
  c.ToDock = 5;
  return c;
}

// Fixture that runs each TEST_P on an open repository from the base class. A test usually calls
// Open for an empty model, fills a kVisioImportBuilder, calls Run, and then checks both the
// window's lists and the database rows, since either could be right without the other.
class VisioBuild : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("visiobuild"); }
  // The base SetUp can skip or fail, but that ends only the base function, so the state is tested
  // before the repository is used. The rules have to be loaded before any build, because the
  // builder asks the methodology what a model type allows.
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    host.methodology.LoadModelObjectRules(repo->query);
    messages.clear();
    // Records the text of each message and answers 0, so no box waits for a user. The lambda holds
    // this, so it must not stay installed after the fixture is gone.
    SetMsgAnswerer([this](const MsgRequest &r) {
      messages.append(r.text);
      return 0;
    });
  }
  // Also runs when SetUp returned early. Restoring still works then, because previousAnswerer_ is
  // taken when the fixture is constructed, before SetUp can install the recording one.
  void TearDown() override
  {
    // The test run's own answerer again, whatever test comes next.
    SetMsgAnswerer(previousAnswerer_);
    ModelRepoTest::TearDown();
  }
  // Adds an empty model of the given type, opens it and returns its window. The id goes into the
  // model member and replaces the earlier one, so later counts by model refer to the model opened
  // last. A test that opens a second model must count the first one's rows before that.
  TfrmModel *Open(unsigned char modelType)
  {
    model = AddModel(QStringLiteral("Visio"), modelType);
    EXPECT_TRUE(opener->OpenModel(model, false));
    return opener->CurrentModelWindow();
  }
  // Executes the builder with a fresh host and a query on the repository's own connection. The
  // held count must be 1 after a failed run as well as after a good one. The builder stays with
  // the caller, who reads ErrorText, Created and ConnectorsLeftOut from it afterwards.
  bool Run(kVisioImportBuilder &b)
  {
    Host h(host, *opener);
    kAdoQuery aux(&repo->connection);
    const bool done = b.Execute(h, aux);
    EXPECT_EQ(h.held, 1);
    return done;
  }
  // Returns the first column of all rows of a query with exactly one placeholder. It reads through
  // the repository's own connection, so it sees what that connection sees; a test that must prove
  // what other sessions see needs another connection.
  QStringList Column(const QString &sql, const QString &bound)
  {
    QSqlQuery q(repo->connection.Database());
    q.prepare(sql);
    q.addBindValue(bound);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList out;
    while (q.next())
      out << q.value(0).toString();
    return out;
  }
  // The table and column names are joined into the text because a placeholder can stand for a
  // value but not for an identifier. Only the id is bound, so pass literal names here.
  int Count(const QString &table, const QString &column, const QString &id)
  {
    return Column(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + column +
                      QStringLiteral(" = ?"),
                  id)
        .value(0)
        .toInt();
  }
  // Id of the model opened last through Open. Models made directly with AddModel, such as the
  // sources of the export tests, do not change it.
  QString model;
  // Texts of the messages raised since SetUp or since a test last cleared the list, in the order
  // they came.
  QStringList messages;
  // The answerer the test run installed, put back after each test.
  const MsgAnswerer previousAnswerer_ = CurrentMsgAnswerer();
};

// Pins the size and the position separately. 100 by 60 pixels become 160 by 96, a factor of 1.6.
TEST(VisioBuildGeometry, CentresAndSizesScaleFromVisioPixels)
{
  int x = 0, y = 0, w = 0, h = 0;
  kVisioImportBuilder::ShapeGeometry({100, 50, 200, 110}, 100, 0, x, y, w, h);
  EXPECT_EQ(QList<int>({x, y, w, h}), QList<int>({265, 168, 160, 96}));
  // The second argument, 75 instead of 100, moves the shape from (265, 168) to (208, 135) but
  // leaves its size at 160 by 96. A change that scaled the size here too would break this line.
  kVisioImportBuilder::ShapeGeometry({100, 50, 200, 110}, 75, 0, x, y, w, h);
  EXPECT_EQ(QList<int>({x, y, w, h}), QList<int>({208, 135, 160, 96}));
  kVisioImportBuilder::ShapeGeometry({0, 0, 1000, 200}, 100, 1, x, y, w, h);
  EXPECT_EQ(x, 121);
  EXPECT_EQ(y, 201);
}

TEST(VisioBuildGeometry, ShapeTextsAreCleanedInOrderWithoutRescanning)
{
  // Two spaces before the break become one and the bare line feed becomes a carriage return and
  // line feed. One space stays before the break, so the result is not trimmed at line ends.
  EXPECT_EQ(kVisioImportBuilder::CleanShapeText(QStringLiteral("a  \nb")), QStringLiteral("a \r\nb"));
  // Double quotes and the apostrophe are dropped and the tab becomes a space. Names that must keep
  // their quotes therefore cannot pass through this function, as the connector label in the first
  // build test shows.
  EXPECT_EQ(kVisioImportBuilder::CleanShapeText(QStringLiteral("\"O'Brien\"\tx")), QStringLiteral("OBrien x"));
  EXPECT_EQ(kVisioImportBuilder::CleanShapeText(QString()), QString());
}

// The end box names as many connectors as the message box shows (it
// breaks lines longer than its width and shows ten), and counts the rest.
TEST(VisioBuildEndNote, NamesWhatTheBoxShowsAndCountsTheRest)
{
  struct Case {
    int count, length;  // connectors left out, and the characters of each line
    int named;
    const char *more;
  };
  // The heading takes one of the ten lines. Nine short connectors fill the other nine; with ten,
  // one line goes to the count of the rest, so 8 are named and 2 counted. Lines of 100 characters
  // take two each: heading 1, four connectors 8 and the count 1 make ten, so the fifth is already
  // counted instead of named.
  const Case cases[] = {
      {1, 30, 1, nullptr}, {9, 30, 9, nullptr}, {10, 30, 8, "e mais 2 conectores (em \"Mostrar detalhes\")."},
      {30, 30, 8, "e mais 22 conectores (em \"Mostrar detalhes\")."}, {6, 100, 4, "e mais 2 conectores (em \"Mostrar detalhes\")."}, {5, 100, 4, "e mais 1 conector (em \"Mostrar detalhes\")."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " lines of " << c.length);
    kVisioImportBuilder b;
    for (int i = 0; i < c.count; ++i) {
      // The number is padded to two digits so that each label has the same 15 characters and each
      // line gets exactly the length the case asks for.
      const QString label = QStringLiteral("\"Conector %1\": ").arg(i + 1, 2, 10, QLatin1Char('0'));
      // The filler is c.length minus the label's size. Replacing six x by five and a space keeps
      // that length but gives the box places to break the line; one unbroken word would test a
      // different kind of wrapping.
      b.ConnectorsLeftOut << label + QString(c.length - label.size(), u'x').replace(QStringLiteral("xxxxxx"),
                                                                                    QStringLiteral("xxxxx "));
    }
    const QString note = b.LeftOutNote();
    QStringList lines = note.split(QStringLiteral("\r\n"));
    // The singular and plural headings are separate texts, so a count of 1 is a case of its own,
    // both here and in the line that counts the rest.
    const QString head = c.count == 1 ? QStringLiteral("1 conector não importado:")
                                      : QStringLiteral("%1 conectores não importados:").arg(c.count);
    // takeFirst and takeLast strip the heading and the count line, so that what remains in lines
    // can be compared directly with the first c.named entries.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("Importação completada parcialmente: ") + head);
    if (c.more) {
      EXPECT_EQ(lines.takeLast(), QString::fromUtf8(c.more));
    }
    EXPECT_EQ(lines, b.ConnectorsLeftOut.mid(0, c.named));
    // Everything written is shown.
    kClassSysMessage layout;
    // Lays the note out in the real message class under the dialog's title. This ties the
    // builder's own line arithmetic to the box: if the box changed its width or its number of
    // lines, the comparison below would fail.
    ASSERT_TRUE(layout.ShowText(QStringLiteral("IMPORTAR MODELO DO MS-VISIO\r\n") + note, 1));
    // The layout adds line breaks where it wraps, so both sides have their breaks turned into
    // spaces and runs of spaces joined. What is left differs only if some text was cut off.
    EXPECT_EQ(QString(layout.Body).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified(),
              QString(note).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified());
  }
  // With nothing left out there is no note at all, not a heading with a count of zero.
  EXPECT_TRUE(kVisioImportBuilder().LeftOutNote().isEmpty());
}

// Shapes left out come first under their own heading; they leave room for
// the connectors' heading and the first of them with its reason, and the
// whole fits the box.
TEST(VisioBuildEndNote, ShapesLeftOutComeFirstAndLeaveRoomForTheConnectors)
{
  struct Case {
    int shapes, connectors;
    int namedShapes;
    const char *moreShapes;
    int namedConnectors;
    const char *moreConnectors;
  };
  // The ten lines are shared between both lists. For 12 shapes and 3 connectors: heading, 5
  // shapes, their count, second heading, 1 connector, its count, which is ten. For 2 and 30:
  // heading, 2 shapes, second heading, 5 connectors and their count. For 9 and 1 no connector
  // count is needed, so a sixth shape fits.
  const Case cases[] = {
      {1, 0, 1, nullptr, 0, nullptr},          {1, 2, 1, nullptr, 2, nullptr},
      {12, 3, 5, "e mais 7 figuras (em \"Mostrar detalhes\").", 1, "e mais 2 conectores (em \"Mostrar detalhes\")."},
      {2, 30, 2, nullptr, 5, "e mais 25 conectores (em \"Mostrar detalhes\")."}, {9, 1, 6, "e mais 3 figuras (em \"Mostrar detalhes\").", 1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.shapes << " shapes, " << c.connectors << " connectors");
    kVisioImportBuilder b;
    for (int i = 0; i < c.shapes; ++i)
      b.ShapesLeftOut << QStringLiteral("\"Figura %1\": posição fora da área do modelo").arg(i + 1);
    for (int i = 0; i < c.connectors; ++i)
      b.ConnectorsLeftOut << QStringLiteral("\"Conector %1\": sem comprimento").arg(i + 1);
    const QString note = b.LeftOutNote();
    // Rebuilds the whole note, because the order matters as much as the numbers. Only the first
    // heading carries the words about a partial import; the connectors' heading follows without
    // them when there are shapes.
    QStringList expected{c.shapes == 1 ? QStringLiteral("Importação completada parcialmente: 1 figura não importada:")
                                       : QStringLiteral("Importação completada parcialmente: %1 figuras não importadas:")
                                             .arg(c.shapes)};
    expected << b.ShapesLeftOut.mid(0, c.namedShapes);
    if (c.moreShapes)
      expected << QString::fromUtf8(c.moreShapes);
    // Without connectors their heading must be missing altogether, as in the first case.
    if (c.connectors > 0) {
      expected << (c.connectors == 1 ? QStringLiteral("1 conector não importado:")
                                     : QStringLiteral("%1 conectores não importados:").arg(c.connectors));
      expected << b.ConnectorsLeftOut.mid(0, c.namedConnectors);
      if (c.moreConnectors)
        expected << QString::fromUtf8(c.moreConnectors);
    }
    EXPECT_EQ(note.toStdString(), expected.join(QStringLiteral("\r\n")).toStdString());
    kClassSysMessage layout;
    ASSERT_TRUE(layout.ShowText(QStringLiteral("IMPORTAR MODELO DO MS-VISIO\r\n") + note, 1));
    EXPECT_EQ(QString(layout.Body).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified(),
              QString(note).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified());
  }
}

TEST_P(VisioBuild, ShapesAndConnectorsBecomeObjectsAndRelationshipsWithTheirNamesExactly)
{
  TfrmModel *w = Open(150);
  ASSERT_TRUE(w);
  // The two checks fix what the test depends on: the methodology has no default relationship from
  // 190 to 160 but has one from 160 to 190. If the rules changed, the test would stop here instead
  // of failing later for no visible reason.
  ASSERT_EQ(host.methodology.GetDefaultConnectorType(150, 190, 160), 0);
  ASSERT_NE(host.methodology.GetDefaultConnectorType(150, 160, 190), 0);
  // Mixes a backslash, markup signs and a character outside the 16-bit range, which takes four
  // bytes in UTF-8. It has to come back unchanged from both databases.
  const QString awkward = QStringLiteral("C:\\pasta <a> & b ") + QString::fromUtf8("😀");
  const QString label = QStringLiteral("O'Brien \"x\" \\");
  kVisioImportBuilder b;
  b.RuleOccurrence = false;
  b.RuleSize = false;
  // A rule gives a kind, its object type and its occurrence type. The lane shows that the last two
  // can differ. Type 0 is a rule that leaves the kind out, which must end the same way as having
  // no rule at all.
  b.Rules = {{QStringLiteral("Task"), 190, 190}, {QStringLiteral("Start"), 160, 160},
             {QStringLiteral("Lane"), 20, 146}, {QStringLiteral("Nada"), 0, 0}};
  // Five shapes give three objects: the fourth falls under the zero rule and the fifth has no
  // rule.
  b.Shapes = {Shape("1", "Task", awkward), Shape("2", "Start", "Início", {300, 50, 340, 90}),
              Shape("3", "Lane", "Raia", {0, 0, 1000, 200}), Shape("4", "Nada", "x"),
              Shape("5", "Sem regra", "y")};
  // Task to start: allowed only the other way, so it is turned round.
  b.Connectors = {Link("1", "2", label), Link("1", "4"), Link("1", "0")};
  ASSERT_TRUE(Run(b)) << b.ErrorText.toStdString();
  ASSERT_EQ(w->Objects().size(), 3u);
  ASSERT_EQ(w->Connectors().size(), 1u);
  // The two not written are named for the end box.
  EXPECT_EQ(b.ConnectorsLeftOut,
            (QStringList{QStringLiteral("de \"") + awkward + QStringLiteral("\" a \"x\": uma ponta numa figura não importada"),
                         QStringLiteral("de \"") + awkward +
                             QStringLiteral("\" a nenhuma figura: uma ponta fora de qualquer figura")}));
  // The name is checked in the window here and in the database row below, because quoting could
  // spoil one and not the other.
  comTCxn *c = w->Connectors().front();
  EXPECT_EQ(QString(c->cName), QStringLiteral("O'Brien \"x\" \\"));
  EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM dbConnector WHERE GroupID = ?"), host.group),
            QStringList{label});
  EXPECT_TRUE(Column(QStringLiteral("SELECT Name FROM dbObject WHERE GroupID = ?"), host.group).contains(awkward));
  // The origin of the turned relationship is the start event.
  EXPECT_EQ(Column(QStringLiteral("SELECT o.ObjectType FROM dbConnectorOcc c JOIN dbObjectOcc s ON "
                                  "s.ObjectOccID = c.ObjectOccIDOrigin JOIN dbObject o ON o.ObjectID = s.ObjectID "
                                  "WHERE c.ModelID = ?"),
                   model),
            QStringList{"160"});
  // Created is filled by the run in the caller's own shape list, at the same index as the input.
  comTObj *task = b.Shapes[0].Created;
  ASSERT_TRUE(task);
  EXPECT_EQ(int(task->cObjOccType), 190);
  // The lane takes the methodology's colour although the colour option was not asked for... and the size 112.
  ASSERT_TRUE(b.Shapes[2].Created);
  EXPECT_EQ(int(b.Shapes[2].Created->cObjOccType), 146);
}

TEST_P(VisioBuild, StartAndEndWordsIdentifiersReuseFreeShapesAndRestrictions)
{
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  // Preconditions of the cases below: 86 has to count as a free shape, and model type 233 has to
  // refuse 190, or neither special path would be taken.
  ASSERT_TRUE(NotationIsFreeShapeType(86));
  ASSERT_FALSE(host.methodology.CanCreateObjectDef(233, 190));
  kVisioImportBuilder b;
  // With this on, a first line of exactly IdentifierLength characters becomes the identifier and
  // the remaining text the name. RuleOccurrence is left as the builder sets it, and the last two
  // shapes depend on that.
  b.RuleIdentifier = true;
  b.IdentifierLength = 5;
  b.Rules = {{QStringLiteral("Interface"), 14, 14}, {QStringLiteral("Function"), 11, 11},
             {QStringLiteral("Shape"), 86, 86}, {QStringLiteral("Task"), 190, 190}};
  // Each pair of shapes tests one decision from both sides: a word that matches in full against
  // one that only begins the text, and a first line of five characters against one of four. The
  // two tasks are both refused, and the last two shapes share one name.
  b.Shapes = {Shape("1", "Interface", "Fim"),
              Shape("2", "Interface", "Fim do processo"),
              Shape("3", "Function", "P0010\nAprovar pedido"),
              Shape("4", "Function", "P001\nAprovar"),
              Shape("5", "Shape", "fundo"),
              Shape("6", "Task", "Tarefa um"),
              Shape("7", "Task", "Tarefa dois"),
              Shape("8", "Interface", "Repetida"),
              Shape("9", "Interface", "Repetida")};
  b.Connectors = {Link("8", "9")};
  ASSERT_TRUE(Run(b)) << b.ErrorText.toStdString();
  ASSERT_TRUE(b.Shapes[0].Created && b.Shapes[1].Created);
  // The text "Fim" alone turns the rule's type 14 into 13. "Fim do processo" starts with the same
  // word but keeps 14, so the whole text has to match.
  EXPECT_EQ(int(b.Shapes[0].Created->cObjectType), 13);
  EXPECT_EQ(int(b.Shapes[1].Created->cObjectType), 14);
  ASSERT_TRUE(b.Shapes[2].Created && b.Shapes[3].Created);
  // "P0010" has the required 5 characters and is split off. "P001" has 4, so it stays in the name,
  // with the line break normalised, and the identifier stays empty.
  EXPECT_EQ(QString(b.Shapes[2].Created->cName), QStringLiteral("Aprovar pedido"));
  EXPECT_EQ(QString(b.Shapes[2].Created->cIdentifier), QStringLiteral("P0010"));
  EXPECT_EQ(QString(b.Shapes[3].Created->cName), QStringLiteral("P001\r\nAprovar"));
  EXPECT_TRUE(QString(b.Shapes[3].Created->cIdentifier).isEmpty());
  EXPECT_EQ(Column(QStringLiteral("SELECT Identifier FROM dbObject WHERE ObjectID = ?"),
                   b.Shapes[2].Created->cObjectID),
            QStringList{"P0010"});
  ASSERT_TRUE(b.Shapes[4].Created);
  // The free shape is given a depth far below zero, which puts it behind the other objects.
  EXPECT_EQ(b.Shapes[4].Created->cZOrder, -250);
  // A refused shape does not fail the run. It simply ends with no object, so callers have to test
  // Created before they use it.
  EXPECT_FALSE(b.Shapes[5].Created);
  EXPECT_FALSE(b.Shapes[6].Created);
  // One message per refused row, told after the transaction.
  int restrictions = 0;
  // Counts by the start of the text, because other messages may be recorded as well. Two refused
  // tasks must give two messages.
  for (const QString &m : std::as_const(messages))
    restrictions += m.startsWith(QStringLiteral("RESTRIÇÃO DE METODOLOGIA")) ? 1 : 0;
  EXPECT_EQ(restrictions, 2);
  // Reuse: the second "Repetida" is another occurrence of the first, and no connector joins them.
  ASSERT_TRUE(b.Shapes[7].Created && b.Shapes[8].Created);
  // Equal object ids with two Created pointers mean one definition with two occurrences. A
  // connector between them would relate the object to itself, so it is reported instead of
  // written.
  EXPECT_EQ(b.Shapes[7].Created->cObjectID, b.Shapes[8].Created->cObjectID);
  EXPECT_TRUE(w->Connectors().empty());
  EXPECT_EQ(b.ConnectorsLeftOut,
            QStringList{QStringLiteral("de \"Repetida\" a \"Repetida\": as duas pontas no mesmo objeto")});
}

TEST_P(VisioBuild, AFailureAnywhereRollsEveryRowBackAndLeavesTheModelEmpty)
{
  // The failure is forced inside the database, so that it reaches the builder as an ordinary
  // failed statement after part of the drawing has been written.
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  QSqlQuery raw(repo->connection.Database());
  // Removes a trigger of that name first, so that the CREATE below cannot fail because one already
  // exists.
  raw.exec(QStringLiteral("DROP TRIGGER IF EXISTS zorv_refuse_visio"));
  // The trigger looks at the rows already there. The first connector finds 0 and passes; the
  // second finds 1 and is refused. So the run fails with objects and one relationship already
  // written, which is the state a rollback has to undo.
  const QString count = QStringLiteral("(SELECT COUNT(*) FROM dbConnectorOcc WHERE ModelID = NEW.ModelID) >= 1");
  // The two databases need different forms. SQLite takes the condition in a WHEN clause and
  // refuses with RAISE; MariaDB has no WHEN on triggers, so the condition goes into an IF and the
  // refusal is a SIGNAL.
  const bool made =
      Sqlite() ? raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse_visio BEFORE INSERT ON dbConnectorOcc WHEN ") +
                          count + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"))
               : raw.exec(QStringLiteral("CREATE TRIGGER zorv_refuse_visio BEFORE INSERT ON dbConnectorOcc FOR EACH "
                                         "ROW BEGIN IF ") +
                          count + QStringLiteral(" THEN SIGNAL SQLSTATE '45000'; END IF; END"));
  ASSERT_TRUE(made) << raw.lastError().text().toStdString();
  kVisioImportBuilder b;
  b.Rules = {{QStringLiteral("Function"), 11, 11}};
  b.Shapes = {Shape("1", "Function", "a"), Shape("2", "Function", "b"), Shape("3", "Function", "c")};
  b.Connectors = {Link("1", "2"), Link("2", "3")};
  EXPECT_FALSE(Run(b));
  // Dropped before the checks, so the second run below meets a repository without the trigger.
  raw.exec(QStringLiteral("DROP TRIGGER zorv_refuse_visio"));
  EXPECT_FALSE(b.ErrorText.isEmpty());
  // The window must be emptied along with the tables. Objects left on the canvas would have no
  // rows behind them.
  EXPECT_TRUE(w->IsModelEmpty());
  EXPECT_TRUE(w->Connectors().empty());
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), 0);
  // Definitions belong to the group and not to a model, so they are counted by group. A count by
  // model would miss definitions left without an occurrence.
  EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("GroupID"), host.group), 0);
  EXPECT_EQ(Count(QStringLiteral("dbConnector"), QStringLiteral("GroupID"), host.group), 0);
  // The same builder runs again on the same window. A failed run must therefore leave neither the
  // builder nor the model in a state that blocks the next attempt.
  EXPECT_TRUE(Run(b)) << b.ErrorText.toStdString();
  EXPECT_EQ(w->Connectors().size(), 2u);
}

TEST_P(VisioBuild, ADrawingReadFromItsFileBuildsWithItsAttachedEnds)
{
  using namespace vsdximport;
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  Drawing d;
  // The first master is called "Process.3" while the rule below says "Process", so the reader has
  // to drop the numeric suffix for the rule to apply.
  d.masters = {M(1, QStringLiteral("Process.3")), M(2, QStringLiteral("Decision"))};
  // The text goes into the page's XML, so it is written escaped and must come back as plain
  // characters. The line is given by points alone: 2.5 is the right edge of the first box (2 +
  // 0.5) and 4.5 the left edge of the second (5 - 0.5).
  d.shapes = Box(1, 1, 2, 10, 1, 1, QStringLiteral("Analisar &amp; &lt;aprovar&gt;")) + Box(2, 2, 5, 10, 1, 1, "Ok?") +
             Line(3, 0, 2.5, 10, 4.5, 10);
  QTemporaryDir dir;
  kClassMSVisio visio;
  visio.DrawingPath = Save(QDir(dir.path()), QStringLiteral("p.vsdx"), d);
  // The three calls depend on each other in this order: document, page, then shapes. The && stops
  // at the first that fails, so no step runs on a drawing that did not open.
  ASSERT_TRUE(visio.GetActiveDocument() && visio.GetActivePage() && visio.ReadPageShapes());
  kVisioImportBuilder b;
  // Joins the reader to the builder by hand, as plain rows with no object yet. Connectors refer to
  // shapes by id, so the rows can be copied without further translation.
  for (const kVisioShapeRow &r : visio.ShapeRows)
    b.Shapes.push_back({r, nullptr});
  b.Connectors = visio.ConnectorRows;
  // The rule asks for occurrence type 7 on object type 15, and the check at the end expects 15, so
  // the rule's occurrence type is not taken blindly.
  b.Rules = {{QStringLiteral("Process"), 11, 11}, {QStringLiteral("Decision"), 15, 7}};
  ASSERT_TRUE(Run(b)) << b.ErrorText.toStdString();
  EXPECT_EQ(w->Objects().size(), 2u);
  EXPECT_EQ(w->Connectors().size(), 1u);
  EXPECT_EQ(QString(b.Shapes[0].Created->cName), QStringLiteral("Analisar & <aprovar>"));
  EXPECT_EQ(int(b.Shapes[1].Created->cObjOccType), 15);  // a decision keeps its own occurrence type
}

using vsdximport::DialogHost;

// A BPMN drawing of tasks, a gateway and events, joined in a chain.
vsdximport::Drawing BpmnDrawing()
{
  using namespace vsdximport;
  Drawing d;
  const QString x = QStringLiteral("x");
  // The INDEX formulas stand at the positions from which the kind's second word is read, and x
  // fills the others. With them the first master reads as "Task User" and the second as "Gateway
  // Parallel". Moving a formula to another position would change or lose that word.
  d.masters = {M(1, QStringLiteral("Task"), Props({x, x, x, x, x, x, QStringLiteral("INDEX(4,x)")})),
               M(2, QStringLiteral("Gateway"), Props({x, x, x, x, x, QStringLiteral("INDEX(3,x)")})),
               M(3, QStringLiteral("Start Event"), Props({x, x, x, x, QStringLiteral("INDEX(0,x)"),
                                                          QStringLiteral("INDEX(0,x)")})),
               M(4, QStringLiteral("End Event"), Props({x, x, x, x, QStringLiteral("INDEX(5,x)"),
                                                        QStringLiteral("INDEX(9,x)")})),
               M(5, QStringLiteral("Process.7")), M(6, QStringLiteral("Dynamic connector"))};
  d.shapes = Box(1, 3, 1, 9, 0.5, 0.5, QStringLiteral("Pedido recebido")) +
             Box(2, 1, 2.5, 9, 1.2, 0.8, QStringLiteral("Registrar pedido")) +
             Box(3, 2, 4, 9, 0.6, 0.6) + Box(4, 1, 5.5, 9.8, 1.2, 0.8, QStringLiteral("Aprovar")) +
             Box(5, 1, 5.5, 8.2, 1.2, 0.8, QStringLiteral("Recusar")) +
             Box(6, 4, 7, 9, 0.5, 0.5, QStringLiteral("Fim")) + Box(7, 5, 2.5, 7, 1.2, 0.8, QStringLiteral("Outro")) +
             Line(8, 6, 1.25, 9, 1.9, 9) + Line(9, 6, 3.1, 9, 3.7, 9) + Line(10, 6, 4.3, 9, 4.9, 9.8) +
             Line(11, 6, 4.3, 9, 4.9, 8.2) + Line(12, 6, 6.1, 9.8, 6.75, 9, QStringLiteral("ok")) +
             Line(13, 6, 6.1, 8.2, 6.75, 9);
  return d;
}

TEST_P(VisioBuild, TheDialogListsKindsSuggestsRulesAndImportsIntoTheModel)
{
  TfrmModel *w = Open(150);
  ASSERT_TRUE(w);
  w->resize(900, 600);
  QTemporaryDir dir;
  const QString file = vsdximport::Save(QDir(dir.path()), QStringLiteral("bpmn.vsdx"), BpmnDrawing());
  // The dialog works with two hosts: one gives it a query on the repository, the other lets the
  // builder reach the model window. Both must outlive the dialog, so they are declared before it.
  kAdoQuery aux(&repo->connection);
  DialogHost dh(aux);
  Host ih(host, *opener);
  TfrmImportVisio dlg(&dh, &ih);
  int asked = 0;
  // Replaces the file box. The counter shows how often the dialog asked, which matters at the end,
  // when it is shown a second time.
  dlg.ChooseFile = [&](const QString &) {
    ++asked;
    return file;
  };
  dlg.show();
  EXPECT_EQ(asked, 1);
  QStringList kinds;
  for (int i = 0; i < dlg.lisObjVisio->count(); ++i)
    kinds << dlg.lisObjVisio->item(i)->text();
  // Each kind is listed once and sorted by name, although three boxes share the task master.
  EXPECT_EQ(kinds, (QStringList{"End Event Terminate", "Gateway Parallel", "Process", "Start Event None",
                                "Task User"}));
  EXPECT_EQ(dlg.lisCxnVisio->count(), 1);
  // Nothing can be imported before there is a rule, while suggesting rules is already possible.
  EXPECT_FALSE(dlg.actExecute->isEnabled());
  EXPECT_TRUE(dlg.actRuleSuggest->isEnabled());
  zorvtest::SaveScreenshot(dlg, QStringLiteral("visio_import_kinds"));
  dlg.actRuleSuggestExecute();
  // Four of the five kinds move from one list to the other, and a single rule is enough to enable
  // the import although one kind is still without.
  EXPECT_EQ(dlg.lisObjRule->count(), 4);
  EXPECT_EQ(dlg.lisObjVisio->count(), 1);  // "Process" has no BPMN kind
  EXPECT_TRUE(dlg.actExecute->isEnabled());
  zorvtest::SaveScreenshot(dlg, QStringLiteral("visio_import_rules"));
  // Deleting a rule puts its kind back at its sorted place.
  dlg.lisObjRule->setCurrentRow(0);
  // The row's text is the kind, " = " and its target, so the part before the first separator is
  // the name expected back in the other list.
  const QString first = dlg.lisObjRule->item(0)->text().section(QStringLiteral(" = "), 0, 0);
  dlg.actRuleDeleteExecute();
  EXPECT_EQ(dlg.lisObjVisio->currentItem()->text(), first);
  // A second suggestion has to restore only what is missing. The import below would lack a kind if
  // the deleted rule did not return.
  dlg.actRuleSuggestExecute();
  dlg.actExecuteExecute();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Seven boxes were drawn and six arrive, because "Process" never got a rule. No line touches
  // that box, so all six connectors survive.
  EXPECT_EQ(w->Objects().size(), 6u);
  EXPECT_EQ(w->Connectors().size(), 6u);
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), 6);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model), 6);
  w->show();
  zorvtest::SaveScreenshot(*w, QStringLiteral("visio_import_model"));
  // The rules come back on the next drawing, without asking for a file again.
  EXPECT_EQ(dlg.SavedRules.size(), 4u);
  // The new model is needed because the first one is no longer empty. Hiding and showing the
  // dialog makes it start again with the file it already knows.
  TfrmModel *next = Open(150);
  ASSERT_TRUE(next);
  dlg.hide();
  dlg.show();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dlg.lisObjRule->count(), 4);
}

TEST_P(VisioBuild, MutatedDrawingsThroughTheDialogWriteNothingWhenRefused)
{
  TfrmModel *w = Open(150);
  ASSERT_TRUE(w);
  QTemporaryDir dir;
  const QByteArray good = vsdximport::Bytes(BpmnDrawing());
  const QString file = dir.filePath(QStringLiteral("m.vsdx"));
  kAdoQuery aux(&repo->connection);
  DialogHost dh(aux);
  Host ih(host, *opener);
  TfrmImportVisio dlg(&dh, &ih);
  dlg.ChooseFile = [&](const QString &) { return file; };
  // Rules given beforehand let ReadDiagram fill the rule list by itself, so the runs need no
  // suggestion step. A drawing in which no known kind can be read leaves the list empty and counts
  // as refused.
  dlg.SavedRules = {{QStringLiteral("Task User"), 194, 194}, {QStringLiteral("Gateway Parallel"), 151, 151},
                    {QStringLiteral("Start Event None"), 160, 160}, {QStringLiteral("End Event Terminate"), 189, 189}};
  int refused = 0, imported = 0;
  QStringList taken;  // the objects of the last drawing imported
  // Writes the bytes over the same file and reads them through the dialog. A refusal must leave
  // the current model empty, in the window and in the tables. Otherwise the import is executed,
  // and whatever it took is checked.
  const auto run = [&](const QByteArray &bytes) {
    taken.clear();
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    messages.clear();
    if (!dlg.ReadDiagram(true) || dlg.lisObjRule->count() == 0) {
      ++refused;
      EXPECT_TRUE(w->IsModelEmpty());
      EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), 0);
      EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model), 0);
      return;
    }
    dlg.actExecuteExecute();
    // The builder may still decline after the drawing was read. Then the model stays empty and
    // serves for the next run.
    if (!w->IsModelEmpty()) {
      ++imported;
      // What the model took lies on its canvas.
      for (const comTObj *o : w->Objects()) {
        taken << o->cName;
        // The test is on the centre, not on the edges, so a large shape may reach past the border.
        // Writing the condition with >= and <= also makes a NaN fail.
        const double x = o->Left + o->Width / 2.0, y = o->Top + o->Height / 2.0;
        EXPECT_TRUE(x >= 0 && x <= TfrmModel::kCanvasUnits && y >= 0 && y <= TfrmModel::kCanvasUnits)
            << o->cName.toStdString() << " at " << o->Left << ", " << o->Top;
      }
      // Another empty model for the next drawing.
      w = Open(150);
      ASSERT_TRUE(w);
    }
  };
  // Spreads about two dozen positions over the file. The lower limit of 1 keeps the loops moving
  // should the file ever be very small.
  const int step = qMax(1, int(good.size() / 23));
  // Truncated files, beginning with an empty one. A ZIP package keeps its directory at the end, so
  // a cut loses it.
  for (int cut = 0; cut < good.size(); cut += step)
    run(good.left(cut));
  for (int at = 0; at < good.size(); at += step) {
    QByteArray b = good;
    // The mask is not zero, so the byte does change at each position. The next two runs repeat 48
    // bytes and leave 48 out, which shifts all that follows.
    b[at] = char(b[at] ^ 0x33);
    run(b);
    run(good.left(at) + good.mid(at, 48) + good.mid(at));
    run(good.left(at) + good.mid(at + 48));
  }
  // Shows that damage is really noticed; the truncated files alone should pass this number.
  EXPECT_GT(refused, 20);
  // The undamaged drawing has to import through the same dialog after all those failures, so none
  // of them may leave something behind in it. It also keeps the test from passing by refusing
  // everything.
  run(good);
  EXPECT_GE(imported, 1);

  // The gateway, the two tasks after it and their lines gathered into a
  // group turned 0.3 rad and mirrored about a local pin off its centre,
  // itself in a group turned a quarter about its corner; each place cell
  // of the two groups given in turn a value no page has: as above, and
  // every shape the model takes lies on its canvas.
  using namespace vsdximport;
  Drawing grouped = BpmnDrawing();
  QStringList held;
  // The strings must equal those of BpmnDrawing character by character, since they are found and
  // removed as text. The check on contains reports a difference; without it a shape could appear
  // twice, once loose and once in the group.
  for (const QString &shape : {Box(3, 2, 4, 9, 0.6, 0.6), Box(4, 1, 5.5, 9.8, 1.2, 0.8, QStringLiteral("Aprovar")),
                               Box(5, 1, 5.5, 8.2, 1.2, 0.8, QStringLiteral("Recusar")),
                               Line(10, 6, 4.3, 9, 4.9, 9.8), Line(11, 6, 4.3, 9, 4.9, 8.2)}) {
    EXPECT_TRUE(grouped.shapes.contains(shape));
    grouped.shapes.remove(shape);
    held << shape;
  }
  // The frame lies 0.1 outside the shapes it holds: the gateway starts at 3.7 and the tasks end at
  // 6.1, against 3.6 and 6.2. The local pin moves from the centre, 1.3 and 1.3, to 0.4 and 1.9, so
  // turning and mirroring no longer happen about the middle.
  Frame inner = FrameOver(3.6, 7.7, 6.2, 10.3, true, 0.3, true, false);
  inner.locX = 0.4;
  inner.locY = 1.9;
  grouped.shapes += Grouped(21, 0, FrameOver(3.5, 7.6, 6.3, 10.4, true, M_PI / 2), {Grouped(20, 0, inner, held)});
  // The groups were appended last, so from the outer group's tag to the end the text holds both
  // groups and nothing else.
  const QString groups = grouped.shapes.mid(grouped.shapes.indexOf(QStringLiteral("<Shape ID='21'")));
  static const QRegularExpression cell(
      QStringLiteral("<Cell N='(PinX|PinY|Width|Height|LocPinX|LocPinY|Angle|FlipX|FlipY)' V='([^']*)'"));
  // Each group's own cells: its name, where its value starts and its length.
  std::vector<std::tuple<QString, qsizetype, qsizetype>> groupCells;
  for (const QString id : {QStringLiteral("21"), QStringLiteral("20")}) {
    const qsizetype from = groups.indexOf(QStringLiteral("<Shape ID='%1'").arg(id));
    // Cuts before the group's children, so only its own cells are matched. The text is kept from
    // the beginning and the search starts at from, which makes the captured offsets valid in
    // groups itself.
    const QString own = groups.left(groups.indexOf(QStringLiteral("<Shapes>"), from));
    for (auto it = cell.globalMatch(own, from); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      groupCells.emplace_back(m.captured(1), m.capturedStart(2), m.capturedLength(2));
    }
  }
  // Nine cells in each of two groups. A smaller number would mean that the pattern no longer fits
  // the written XML and that part of the cases was skipped silently.
  ASSERT_EQ(groupCells.size(), 18u);
  const QString head = grouped.shapes.left(grouped.shapes.size() - groups.size());
  // 18 cells with 6 values each give 108 drawings. In each, one cell differs from the valid
  // grouped drawing.
  for (const auto &[name, at, length] : groupCells)
    for (const char *value : {"2147483647", "-1e300", "1.7976931348623157e308", "22369621", "10001", "NaN"}) {
      Drawing d = grouped;
      // Replaces in a copy, so the recorded offsets stay right for the next value even when the
      // new text is longer or shorter.
      d.shapes = head + QString(groups).replace(at, length, QLatin1String(value));
      SCOPED_TRACE(name.toStdString() + " " + value);
      run(vsdximport::Bytes(d));
      // Moved off every page, or its place no number: the tasks the groups
      // hold are named, never stored.
      if (name.contains(QStringLiteral("Pin")) || name == QLatin1String("Angle"))
        EXPECT_FALSE(taken.contains(QStringLiteral("Aprovar")) || taken.contains(QStringLiteral("Recusar")))
            << taken.join(QStringLiteral(", ")).toStdString();
    }
}

// Six functions in a chain, for the runs stopped on the way.
kVisioImportBuilder ChainOfFunctions()
{
  kVisioImportBuilder b;
  b.Rules = {{QStringLiteral("Function"), 11, 11}};
  // Six shapes of 100 pixels with gaps of 100, the first from 300 to 400, and five connectors,
  // each from the previous shape to the new one. Six objects leave room to stop a run at the third
  // or fourth with work done and work still to do.
  for (int i = 1; i <= 6; ++i) {
    b.Shapes.push_back(Shape(QString::number(i), "Function", QStringLiteral("Etapa %1").arg(i),
                             {100 + 200 * i, 50, 200 + 200 * i, 110}));
    if (i > 1)
      b.Connectors.push_back(Link(QString::number(i - 1), QString::number(i)));
  }
  return b;
}

TEST_P(VisioBuild, AConnectionLostMidImportRollsEverythingBackAndSaysSo)
{
  if (GetParam() != defaultrepo::Backend::MariaDb)
    GTEST_SKIP() << "a local file has no connection to lose";
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  kAdoQuery idQuery(&repo->connection);
  // The session's own number is needed to end exactly this connection from another one. It has to
  // be read before the run, while the session is alive.
  ASSERT_TRUE(SqlOpenQuery(idQuery, QStringLiteral("SELECT CONNECTION_ID()")));
  const qlonglong id = idQuery.Field(0).toLongLong();
  idQuery.Close();
  const auto server = zorvtest::TestMariaDb();
  ASSERT_TRUE(server);
  const QString name = QStringLiteral("visiobuild-killer");
  {
    // Uses a second, named connection to the same database. The inner block makes it and its
    // queries go away before removeDatabase, since Qt requires that no copy of a connection is in
    // use by then.
    QSqlDatabase killer = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    killer.setHostName(server->host);
    killer.setPort(server->port);
    killer.setUserName(server->user);
    killer.setPassword(server->password);
    killer.setDatabaseName(repo->Path);
    ASSERT_TRUE(killer.open()) << killer.lastError().text().toStdString();
    bool killed = false;
    // The hook is called with the number of objects made so far. At 3 of 6 the server drops the
    // importing session, and with it the open transaction.
    kVisioImportBuilder::SetObjectMadeHookForTests([&](int made) {
      if (made != 3)
        return;
      QSqlQuery k(killer);
      killed = k.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    });
    kVisioImportBuilder b = ChainOfFunctions();
    EXPECT_FALSE(Run(b));
    // The hook is static and this one refers to local variables, so it must be removed before they
    // go out of scope.
    kVisioImportBuilder::SetObjectMadeHookForTests(nullptr);
    // Without this check the test could mistake some other error for the lost connection.
    EXPECT_TRUE(killed);
    EXPECT_TRUE(b.ErrorText.startsWith(QStringLiteral("A conexão com o repositório foi perdida")))
        << b.ErrorText.toStdString();
    // The user is told both things: the cause at the start of the text and, at its end, that
    // nothing was imported.
    EXPECT_TRUE(b.ErrorText.endsWith(QStringLiteral("Nada foi importado: o modelo continua vazio.")));
    EXPECT_TRUE(w->IsModelEmpty());
    EXPECT_TRUE(w->Connectors().empty());
    // Read through a connection of its own: nothing of the run arrived.
    for (const auto &[table, column, value] :
         {std::tuple{"dbObject", "GroupID", host.group}, std::tuple{"dbObjectOcc", "ModelID", model},
          std::tuple{"dbConnector", "GroupID", host.group}, std::tuple{"dbConnectorOcc", "ModelID", model}}) {
      QSqlQuery c(killer);
      c.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ") +
                QLatin1String(column) + QStringLiteral(" = ?"));
      c.addBindValue(value);
      ASSERT_TRUE(c.exec()) << c.lastError().text().toStdString();
      ASSERT_TRUE(c.next());
      EXPECT_EQ(c.value(0).toInt(), 0) << table;
    }
  }
  QSqlDatabase::removeDatabase(name);
}

TEST_P(VisioBuild, AProgramKilledDuringTheImportLeavesTheRepositoryAsItWas)
{
  if (GetParam() != defaultrepo::Backend::Sqlite)
    GTEST_SKIP() << "the child process reopens the SQLite file";
  TfrmModel *w = Open(233);
  ASSERT_TRUE(w);
  kVisioImportBuilder b = ChainOfFunctions();
  // The child gets its own copy of the memory. What it does to the builder and the window is not
  // seen by the parent, whose builder is still unused when it runs at the end.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child makes half the drawing, then dies without a word.
    kVisioImportBuilder::SetObjectMadeHookForTests([](int made) {
      // SIGKILL cannot be caught, so no destructor and no rollback runs. Only what is already in
      // the files can bring the repository back.
      if (made == 4)
        ::kill(::getpid(), SIGKILL);
    });
    // A handle of its own on the file: the parent's is not to be used here.
    if (!repo->connection.Open(defaultrepo::SqliteParams(repo->Path)))
      _exit(3);
    Host h(host, *opener);
    kAdoQuery aux(&repo->connection);
    b.Execute(h, aux);
    // Reached only if the hook did not end the process. _exit leaves without the clean-up of the
    // test program, which belongs to the parent.
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit code 3 would mean that the child could not open the file, 4 that its import ran to the
  // end. Either one is printed here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The parent's connection finds the child's journal and undoes it.
  EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("GroupID"), host.group), 0);
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), 0);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model), 0);
  // The parent's window was never touched; the child drew on its own copy.
  EXPECT_TRUE(w->IsModelEmpty());
  // The repository takes the same drawing afterwards.
  ASSERT_TRUE(Run(b)) << b.ErrorText.toStdString();
  EXPECT_EQ(w->Objects().size(), 6u);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model), 5);
}

// A BPMN model holding one object of every type the kind table names (as the
// model type allows it), joined where the methodology has a relationship,
// is exported as a drawing and imported into an empty BPMN model with the
// suggested rules: every type comes back, and every connector between two
// mapped shapes becomes a relationship.
TEST_P(VisioBuild, ABpmnModelExportedAndImportedWithTheSuggestedRulesKeepsItsTypesAndConnectors)
{
  kAdoQuery &q = repo->query;
  host.methodology.LoadDimensionTypes(q);
  host.methodology.LoadObjectTypes(q);
  host.methodology.LoadObjectTypeAlternatives(q);
  std::vector<std::uint8_t> allowed, allowedOcc;
  // Fills two lists that belong together: the same position holds an object type and the
  // occurrence type allowed with it.
  host.methodology.GetModelObjectTypes(150, allowed, allowedOcc, true, false);
  kClassMSVisio table;
  ASSERT_TRUE(table.BuildBpmnKindTable());
  QList<QPair<int, int>> types;
  QStringList left;
  for (int i = 0; i < table.GetBpmnKindCount(); ++i) {
    QString kind;
    std::uint8_t t = 0, o = 0;
    ASSERT_TRUE(table.GetBpmnKind(i, kind, t, o));
    bool inModel = false;
    for (std::size_t k = 0; k < allowed.size() && k < allowedOcc.size(); ++k)
      inModel = inModel || (allowed[k] == t && allowedOcc[k] == o);
    if (!inModel)
      left << kind;
    else if (!types.contains(qMakePair(int(t), int(o))))
      types << qMakePair(int(t), int(o));
  }
  // Guards the size of the sample. If the types were not loaded, few pairs would remain and the
  // test would prove little; the kinds left out are printed.
  ASSERT_GE(types.size(), 40) << left.join(", ").toStdString();
  // The source: shapes in rows, the lane below them all.
  const QString source = AddModel(QStringLiteral("Origem"), 150);
  QStringList occs;
  QList<int> shapeTypes;
  QList<QPair<int, int>> exported;
  int column = 0, row = 0;
  for (const auto &[t, o] : types) {
    const bool lane = o == 146;
    const QSize size = host.methodology.GetObjectTypeSize(std::uint8_t(o));
    // Six shapes to a row, 320 apart and 224 below one another. The lane goes to y = 96 + 11 * 224
    // = 2560, which leaves eleven rows free above it, and it does not use up a column.
    const int x = lane ? 48 : 96 + column * 320, y = lane ? 96 + 11 * 224 : 96 + row * 224;
    occs << AddObject(source, std::uint8_t(t), x, y, lane ? 1200 : size.width(), lane ? 200 : size.height(),
                      occs.size(), QStringLiteral("Objeto %1").arg(occs.size()), o, lane ? 112 : 0);
    shapeTypes << t;
    exported << qMakePair(t, o);
    if (!lane && ++column == 6) {
      column = 0;
      ++row;
    }
  }
  // Neighbours in a row joined where the methodology relates them.
  int joined = 0;
  for (int i = 0; i + 1 < occs.size(); ++i) {
    const std::uint8_t a = std::uint8_t(shapeTypes[i]), c = std::uint8_t(shapeTypes[i + 1]);
    // Leaves out pairs with a lane and each sixth pair, so that shape 5 is not joined to shape 6
    // across the end of a row.
    if (types[i].second == 146 || types[i + 1].second == 146 || (i + 1) % 6 == 0)
      continue;
    // Zero means that the methodology has no default relationship in this direction, and the pair
    // is skipped instead of forced.
    const int type = host.methodology.GetDefaultConnectorType(150, a, c);
    if (type == 0)
      continue;
    AddConnector(source, occs[i], occs[i + 1], std::uint8_t(type), 6, 5);
    ++joined;
  }
  ASSERT_GE(joined, 10);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bpmn-roundtrip.vsdx"));
  ASSERT_TRUE(vsdximport::ExportModelDrawing(&repo->connection, host, source, file));
  TfrmModel *w = Open(150);
  ASSERT_TRUE(w);
  kAdoQuery aux(&repo->connection);
  DialogHost dh(aux);
  Host ih(host, *opener);
  TfrmImportVisio dlg(&dh, &ih);
  dlg.ChooseFile = [&](const QString &) { return file; };
  dlg.show();
  dlg.actRuleSuggestExecute();
  QStringList unmapped;
  for (int i = 0; i < dlg.lisObjVisio->count(); ++i)
    unmapped << dlg.lisObjVisio->item(i)->text();
  // Sub-processes, annotations and data stores are drawn with the BPMN
  // masters: every kind the export wrote has its rule.
  EXPECT_TRUE(unmapped.isEmpty()) << unmapped.join(", ").toStdString();
  // The connectors of the drawing whose two ends lie on mapped shapes.
  QSet<QString> mapped;
  for (const kVisioImportShape &s : dlg.Builder.Shapes)
    for (const kVisioImportRule &r : dlg.Builder.Rules)
      if (r.Kind == s.Row.Kind && r.ObjectType != 0)
        mapped.insert(s.Row.ShapeId);
  int between = 0;
  // Each true condition adds 1. Connectors that start and end on the same shape are not expected
  // as relationships.
  for (const kVisioConnectorRow &c : dlg.Builder.Connectors)
    between += mapped.contains(c.FromShapeId) && mapped.contains(c.ToShapeId) && c.FromShapeId != c.ToShapeId;
  dlg.actExecuteExecute();
  ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join(" | ").toStdString();
  QList<QPair<int, int>> before = exported, after;
  for (const comTObj *o : w->Objects())
    after << qMakePair(int(o->cObjectType), int(std::uint8_t(o->cObjOccType)));
  // The order of the window's objects is not part of the promise, so both lists are sorted and
  // compared as collections of type pairs.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  // Checks the export first: the file must give back as many usable connectors as were drawn. The
  // next two lines then check the import, in the window and in the table.
  EXPECT_EQ(between, joined);
  EXPECT_EQ(int(w->Connectors().size()), between);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model), between);
}

// A BPMN model as the interchange imports them: a pool and two lanes
// (20/146), sub-processes collapsed and expanded, a data store, an
// annotation, events, tasks and a gateway, joined by connectors whose ends
// lie inside the lanes. Exported and imported again with the suggested
// rules, every occurrence and every connector comes back with its types.
TEST_P(VisioBuild, ALaneModelRoundTripsEveryOccurrenceAndConnectorWithTheSuggestedRules)
{
  kAdoQuery &q = repo->query;
  host.methodology.LoadDimensionTypes(q);
  host.methodology.LoadObjectTypes(q);
  host.methodology.LoadObjectTypeAlternatives(q);
  const QString source = AddModel(QStringLiteral("Pedidos"), 150);
  struct Item {
    int type, occ, x, y;
  };
  // The order matters: the pairs below use positions in this list, and the position is also passed
  // on as each object's number. The first entry becomes the pool because it is given twice the
  // height of the lanes, 640, so it spans both, from 96 to 736.
  const Item items[] = {
      {20, 146, 48, 96},      // the pool, behind both lanes
      {20, 146, 48, 96},      // lane "A"
      {20, 146, 48, 416},     // lane "B"
      {160, 160, 224, 232},   // start event
      {194, 194, 384, 200},   // user task
      {10, 5, 672, 200},      // collapsed sub-process
      {154, 154, 1056, 216},  // gateway
      {80, 80, 1312, 128},    // annotation
      {190, 190, 384, 520},   // task
      {144, 144, 672, 520},   // data store
      {10, 10, 880, 520},     // expanded sub-process
      {180, 180, 1312, 552},  // end event
  };
  QStringList occs;
  QList<QPair<int, int>> exported;
  for (const Item &it : items) {
    const bool lane = it.occ == 146;
    const int n = int(occs.size());
    const QSize size = host.methodology.GetObjectTypeSize(std::uint8_t(it.occ));
    occs << AddObject(source, std::uint8_t(it.type), it.x, it.y, lane ? 1600 : size.width(),
                      lane ? (n == 0 ? 640 : 320) : size.height(), n, QStringLiteral("Item %1").arg(n), it.occ,
                      lane ? 112 : 0);
    exported << qMakePair(it.type, it.occ);
  }
  // Neighbours joined where the methodology relates them, either way.
  const QList<QPair<int, int>> pairs = {{3, 4}, {4, 5}, {5, 6}, {6, 8}, {7, 4}, {8, 9}, {8, 10}, {10, 11}, {9, 10}};
  int joined = 0;
  QSet<int> joinedTypes;
  for (const auto &[a, b] : pairs) {
    const std::uint8_t ta = std::uint8_t(items[a].type), tb = std::uint8_t(items[b].type);
    // Tries the drawn direction first and then the opposite one. When the ends are exchanged the
    // docks are too, 5 and 6 instead of 6 and 5, so each shape is still met on the same side.
    if (const int type = host.methodology.GetDefaultConnectorType(150, ta, tb)) {
      AddConnector(source, occs[a], occs[b], std::uint8_t(type), 6, 5);
    } else if (const int back = host.methodology.GetDefaultConnectorType(150, tb, ta)) {
      AddConnector(source, occs[b], occs[a], std::uint8_t(back), 5, 6);
    } else {
      continue;
    }
    ++joined;
    joinedTypes << items[a].type << items[b].type;
  }
  ASSERT_GE(joined, 6);
  // A sub-process, type 10, has to be among the joined shapes, or the case of connectors ending on
  // one would go untested.
  EXPECT_TRUE(joinedTypes.contains(10));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("lanes.vsdx"));
  ASSERT_TRUE(vsdximport::ExportModelDrawing(&repo->connection, host, source, file));
  TfrmModel *w = Open(150);
  ASSERT_TRUE(w);
  kAdoQuery aux(&repo->connection);
  DialogHost dh(aux);
  Host ih(host, *opener);
  TfrmImportVisio dlg(&dh, &ih);
  dlg.ChooseFile = [&](const QString &) { return file; };
  dlg.show();
  // The page's header guide is no connector.
  EXPECT_EQ(int(dlg.Builder.Connectors.size()), joined);
  dlg.actRuleSuggestExecute();
  EXPECT_EQ(dlg.lisObjVisio->count(), 0);
  dlg.actExecuteExecute();
  ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join(" | ").toStdString();
  QList<QPair<int, int>> before = exported, after;
  for (const comTObj *o : w->Objects())
    after << qMakePair(int(o->cObjectType), int(std::uint8_t(o->cObjOccType)));
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(int(w->Connectors().size()), joined);
  EXPECT_EQ(Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ModelID"), model), joined);
  // Pool and lanes are counted too. They have the same types and two of them the same corner, and
  // must still arrive as three occurrences.
  EXPECT_EQ(Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), model), int(occs.size()));
  w->resize(1500, 900);
  zorvtest::SaveScreenshot(*w, QStringLiteral("visio_import_lanes"));
}

// The caption of every event and gateway of the open window, with the
// shapes and captions it must leave free: every other shape but the lanes
// and pools behind, and every other caption.
QStringList CaptionOverlaps(TfrmModel &w)
{
  // The captions depend on the window, so it is given a size, shown and painted before they are
  // read. repaint paints at once, where update would only ask for it.
  w.resize(1500, 700);
  w.show();
  w.viewport()->repaint();
  QStringList out;
  std::vector<std::pair<const comTObj *, QRect>> captions;
  // An empty rectangle means that the object has no caption outside its shape, and it is left out.
  for (comTObj *o : w.Objects())
    if (const QRect r = o->cOutsideCaptionRect(); !r.isEmpty())
      captions.emplace_back(o, r);
  for (const auto &[o, r] : captions) {
    for (const comTObj *other : w.Objects()) {
      // Lanes and pools lie behind the other shapes, so a caption over them is expected.
      if (other == o || other->cObjOccType == 146 || other->cObjOccType == 20)
        continue;
      if (r.intersects(QRect(other->Left, other->Top, other->Width, other->Height)))
        out << QStringLiteral("%1 over %2").arg(StrReplaceLineBreaks(o->cName), StrReplaceLineBreaks(other->cName));
    }
    // Each pair is met from both sides, so two captions that overlap give two lines. The callers
    // only ask whether the list is empty.
    for (const auto &[other, q] : captions)
      if (other != o && r.intersects(q))
        out << QStringLiteral("%1 over the caption of %2")
                   .arg(StrReplaceLineBreaks(o->cName), StrReplaceLineBreaks(other->cName));
  }
  return out;
}

// A process as a user draws it, a lane with events and gateways between
// tasks at the usual spacing and names of a few words, exported and imported
// back with the suggested rules: no event or gateway caption lies over a
// neighbouring shape or caption, as none did in the model exported.
TEST_P(VisioBuild, EventAndGatewayCaptionsOfAnExportedModelImportedBackLeaveTheirNeighboursFree)
{
  kAdoQuery &q = repo->query;
  host.methodology.LoadDimensionTypes(q);
  host.methodology.LoadObjectTypes(q);
  host.methodology.LoadObjectTypeAlternatives(q);
  const QString source = AddModel(QStringLiteral("Pedidos"), 150);
  struct Item {
    int type, x, y;
    const char *name;
  };
  // One lane holds a start, a task, a gateway that splits to two tasks, an event where they meet,
  // and an end. The four events and gateways stand close to the tasks, which makes a caption that
  // is too wide or misplaced hit a neighbour.
  const Item items[] = {
      {20, 48, 96, "Vendas"},
      {160, 224, 216, "Pedido recebido"},
      {190, 352, 192, "Registrar o pedido do cliente"},
      {154, 608, 208, "Pedido aprovado?"},
      {190, 752, 96 + 32, "Separar os itens"},
      {190, 752, 96 + 208, "Avisar o cliente"},
      {150, 1008, 208, "Itens separados"},
      {180, 1152, 216, "Pedido atendido"},
  };
  QStringList occs;
  for (const Item &it : items) {
    const bool lane = it.type == 20;
    const QSize size = host.methodology.GetObjectTypeSize(std::uint8_t(lane ? 146 : it.type));
    occs << AddObject(source, std::uint8_t(it.type), it.x, it.y, lane ? 1400 : size.width(),
                      lane ? 400 : size.height(), int(occs.size()), QString::fromUtf8(it.name), lane ? 146 : it.type,
                      lane ? 112 : 0);
  }
  // Events and gateways name themselves below, as the window places them.
  Exec(QStringLiteral("UPDATE dbObject SET NamePosition = 3 WHERE GroupID = ? AND ObjectType <> 190"), {host.group});
  const QList<QPair<int, int>> pairs = {{1, 2}, {2, 3}, {3, 4}, {3, 5}, {4, 6}, {5, 6}, {6, 7}};
  for (const auto &[a, b] : pairs) {
    const int type = host.methodology.GetDefaultConnectorType(150, std::uint8_t(items[a].type),
                                                              std::uint8_t(items[b].type));
    // The layout needs all seven connectors, so a missing relationship stops the test instead of
    // being skipped.
    ASSERT_NE(type, 0) << a << " " << b;
    AddConnector(source, occs[a], occs[b], std::uint8_t(type), 6, 5);
  }
  ASSERT_TRUE(opener->OpenModel(source, false));
  TfrmModel *original = opener->CurrentModelWindow();
  ASSERT_TRUE(original);
  // Establishes that the source itself has no overlaps. Any found after the import then come from
  // the export or the import.
  EXPECT_EQ(CaptionOverlaps(*original).join(u'\n').toStdString(), "");
  zorvtest::SaveScreenshot(*original, QStringLiteral("visio_captions_exported"));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("captions.vsdx"));
  ASSERT_TRUE(vsdximport::ExportModelDrawing(&repo->connection, host, source, file));
  // New occurrences of the model's own definitions, and new definitions.
  for (const bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "occurrences of the definitions" : "new definitions");
    // Each pass gets its own empty model, while the source and its definitions remain in the
    // repository. That is why the first pass can find definitions to reuse.
    TfrmModel *w = Open(150);
    ASSERT_TRUE(w);
    // Below 100 % the drawing's spacing is scaled once, as its sizes are.
    EXPECT_LT(w->Zoom(), 100);
    kAdoQuery aux(&repo->connection);
    DialogHost dh(aux);
    Host ih(host, *opener);
    TfrmImportVisio dlg(&dh, &ih);
    dlg.ChooseFile = [&](const QString &) { return file; };
    dlg.show();
    dlg.actRuleSuggestExecute();
    EXPECT_EQ(dlg.lisObjVisio->count(), 0);
    dlg.ckbRuleOccurrence->setChecked(reuse);
    dlg.actExecuteExecute();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.join(" | ").toStdString();
    ASSERT_EQ(w->Objects().size(), std::size(items));
    int captions = 0;
    for (comTObj *o : w->Objects())
      captions += !o->cOutsideCaptionRect().isEmpty();
    // The two events, the event in the middle and the gateway make four. Without this count, a
    // model that lost its captions would pass the overlap check below.
    EXPECT_EQ(captions, 4);
    EXPECT_EQ(CaptionOverlaps(*w).join(u'\n').toStdString(), "");
    zorvtest::SaveScreenshot(*w, reuse ? QStringLiteral("visio_captions_imported_occurrences")
                                       : QStringLiteral("visio_captions_imported_new"));
  }
}

// Runs each test of the fixture once on each database, with the database in the test's name. Tests
// that make sense on one only skip themselves on the other.
INSTANTIATE_TEST_SUITE_P(Backends, VisioBuild,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace visiobuild
