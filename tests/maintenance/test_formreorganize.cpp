#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>

#include "formreorganize.h"
#include "projecttoolsfixture.h"
#include "zodov_functions_escape.h"

using projecttoolstest::ProjectToolsTest;
using repotest::Backend;

namespace {

class ReorganizeTest : public ProjectToolsTest {
 protected:
  QString Tag() const override { return QStringLiteral("reorganize"); }

  // Two projects. A: a drawn connector, one without occurrence, an object
  // without occurrence with a connector drawn between other objects and
  // one whose drawing lost its ends; B: the same kinds, left alone.
  void Fixture()
  {
    Project("PA", "O'Brien \"A\"\r\nsul");
    Repository("GA0", "PA");
    Group("GA1", "PA", "Vendas");
    Model("MA1", "GA1");
    Object("OA1", "GA0");
    Object("OA2", "GA0");
    Object("OA3", "GA1");
    Object("OAX", "GA0");  // no occurrence
    Occ("SA1", "OA1", "MA1");
    Occ("SA2", "OA2", "MA1");
    Occ("SA3", "OA3", "MA1");
    Cxn("CA1", "GA0", "OA1", "OA2");
    CxnOcc("XA1", "CA1", "MA1", "SA1", "SA2");
    Cxn("CAX", "GA0", "OA1", "OA3");  // no occurrence
    ASSERT_TRUE(DbCreateProjectRow(query, "CAX", "PA"));
    // Drawn between SA1 and SA3, but its definition names OAX.
    Cxn("CAZ", "GA1", "OAX", "OA3");
    CxnOcc("XAZ", "CAZ", "MA1", "SA1", "SA3");
    // Its drawing points at occurrences that are gone.
    Cxn("CAD", "GA1", "OA2", "OAX");
    CxnOcc("XAD", "CAD", "MA1", "gone1", "gone2");
    ASSERT_TRUE(DbCreateProjectRow(query, "CAD", "PA"));

    Project("PB", "B");
    Repository("GB0", "PB");
    Model("MB1", "GB0");
    Object("OB1", "GB0");
    Object("OB2", "GB0");
    Object("OBX", "GB0");  // no occurrence, but not of A
    Occ("SB1", "OB1", "MB1");
    Occ("SB2", "OB2", "MB1");
    Cxn("CBX", "GB0", "OB1", "OB2");  // no occurrence, not of A
    // B's connector drawn between other ends than its definition's.
    Cxn("CB1", "GB0", "OB2", "OB2");
    CxnOcc("XB1", "CB1", "MB1", "SB1", "SB2");
  }

  // Project P1 with a model M1 drawing two objects O1 and O2 (S1, S2).
  void DrawnPair()
  {
    Project("P1", "P1");
    Repository("G0", "P1");
    Model("M1", "G0");
    Object("O1", "G0");
    Object("O2", "G0");
    Occ("S1", "O1", "M1");
    Occ("S2", "O2", "M1");
  }

  void Run(TfrmReorganize &form, const QString &project = QStringLiteral("PA"))
  {
    form.SetSource(&query, &second, project, Value("dbGroup", "GroupID", "DatabaseID", project));
    form.Execute();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ReorganizeTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(ReorganizeTest, OrphansGoAfterTheEndsAreRepairedAndOtherProjectsKeepEveryRow)
{
  Fixture();
  TfrmReorganize form(&host);
  Run(form);
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  struct Case {
    const char *table, *key, *id;
    bool kept;
  };
  for (const Case &c : std::vector<Case>{{"dbConnector", "ConnectorID", "CAX", false},
                                         {"dbProject", "ProjectID", "CAX", false},
                                         {"dbObject", "ObjectID", "OAX", false},
                                         {"dbConnector", "ConnectorID", "CAD", false},
                                         {"dbConnectorOcc", "ConnectorOccID", "XAD", false},
                                         {"dbProject", "ProjectID", "CAD", false},
                                         {"dbConnector", "ConnectorID", "CA1", true},
                                         {"dbConnector", "ConnectorID", "CAZ", true},
                                         {"dbConnectorOcc", "ConnectorOccID", "XAZ", true},
                                         {"dbObject", "ObjectID", "OA3", true},
                                         {"dbObject", "ObjectID", "OBX", true},
                                         {"dbConnector", "ConnectorID", "CBX", true}})
    EXPECT_EQ(Exists(c.table, c.key, c.id), c.kept) << c.table << " " << c.id;
  // The drawn connector now joins the objects its drawing joins.
  EXPECT_EQ(Value("dbConnector", "ObjectIDOrigin", "ConnectorID", "CAZ"), "OA1");
  EXPECT_EQ(Value("dbConnector", "ObjectIDDestiny", "ConnectorID", "CAZ"), "OA3");
  // Only the chosen project's connectors are repaired.
  EXPECT_EQ(Value("dbConnector", "ObjectIDOrigin", "ConnectorID", "CB1"), "OB2");
  // The connector counter counts its own loop only.
  EXPECT_EQ(form.ConnectorsDeletedText(), "1");
  EXPECT_EQ(form.ObjectsDeletedText(), "1");
  EXPECT_EQ(form.ConnectorBar()->value(), form.ConnectorBar()->maximum());
  EXPECT_EQ(form.ObjectBar()->value(), form.ObjectBar()->maximum());
  EXPECT_TRUE(form.MessageText().isEmpty());
}

TEST_P(ReorganizeTest, AFailureLeavesEveryRowAsItWasAndTheFormSaysSo)
{
  for (const auto &[kind, table] : std::vector<std::pair<QString, QString>>{
           {"DELETE", "dbObject"}, {"UPDATE", "dbConnector"}, {"DELETE", "dbProject"}}) {
    SCOPED_TRACE(QString(kind + " " + table).toStdString());
    for (const QString &t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector",
                             "dbConnectorOcc", "dbProject"})
      SqlDeleteAllRows(query, t);
    Fixture();
    Refuse(kind, table);
    const QStringList before = Snapshot();
    TfrmReorganize form(&host);
    Run(form);
    EXPECT_FALSE(form.Succeeded());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(form.ConnectorsDeletedText(), "-");
    EXPECT_EQ(form.ObjectsDeletedText(), "-");
    EXPECT_TRUE(form.MessageText().contains(QString::fromUtf8("nada foi alterado"))) << form.MessageText().toStdString();
    SqlExecute(query, "DROP TRIGGER " + triggers.takeLast());
  }
}

TEST_P(ReorganizeTest, AProjectDeletedMeanwhileChangesNothing)
{
  Fixture();
  const QStringList before = Snapshot();
  TfrmReorganize form(&host);
  Run(form, "PX");
  EXPECT_FALSE(form.Succeeded());
  EXPECT_TRUE(form.FailureText().contains(QString::fromUtf8("não existe mais")));
  EXPECT_EQ(Snapshot(), before);
}

TEST_P(ReorganizeTest, RepositoryModelsGoToTheRecoveredGroupOfTheProjectOwningMostOfTheirObjects)
{
  Fixture();
  // In A's repository group: two models showing A's objects, one empty.
  Model("MR1", "GA0");
  Model("MR2", "GA0");
  Model("MR3", "GA0");
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelLevel", 2}, {"ModelIDParent", "MR2"}}, {"ModelID = ?", {"MR1"}}), 1);
  Occ("R11", "OA1", "MR1");
  Occ("R12", "OA2", "MR1");
  Occ("R13", "OB1", "MR1");
  Occ("R21", "OA2", "MR2");
  Object("OL", "GA1");
  Occ("SL", "OL", "MA1");
  Link("OL", "ModelIDChild", "MR1");
  Link("OL", "ModelIDAlloc", "MA1");
  // In B's repository group: a model showing mostly A's objects, and one
  // showing mostly B's.
  Model("MB2", "GB0");
  Occ("B21", "OA1", "MB2");
  Occ("B22", "OA2", "MB2");
  Occ("B23", "OB1", "MB2");
  Model("MB3", "GB0");
  Occ("B31", "OA1", "MB3");
  Occ("B32", "OB1", "MB3");
  Occ("B33", "OB2", "MB3");

  // Without the right on B, B's model stays.
  TfrmReorganize form(&host);
  Run(form);
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  const QString recovered = Value("dbModel", "GroupID", "ModelID", "MR1");
  EXPECT_TRUE(recovered.startsWith('G'));
  EXPECT_EQ(Value("dbGroup", "Name", "GroupID", recovered), "_Recovered");
  EXPECT_EQ(Value("dbGroup", "DatabaseID", "GroupID", recovered), "PA");
  EXPECT_EQ(Value("dbGroup", "CreationUser", "GroupID", recovered), "System");
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MR2"), recovered);  // found again, not made twice
  EXPECT_EQ(Count("dbGroup", "Name = ?", {"_Recovered"}), 1);
  EXPECT_EQ(Value("dbModel", "ModelLevel", "ModelID", "MR1"), "1");
  EXPECT_EQ(Value("dbModel", "ModelIDParent", "ModelID", "MR1"), "");
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MR3"), "GA0");  // nothing to judge by
  // The link to the rescued model goes; the other link stays.
  EXPECT_EQ(Value("dbObject", "ModelIDChild", "ObjectID", "OL"), "");
  EXPECT_EQ(Value("dbObject", "ModelIDAlloc", "ObjectID", "OL"), "MA1");
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MB2"), "GB0");
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MB3"), "GB0");

  // With the right on B, B's model that shows mostly A's objects comes to
  // A; the one that shows mostly B's objects stays.
  host.editable = {"PB"};
  TfrmReorganize again(&host);
  Run(again);
  ASSERT_TRUE(again.Succeeded()) << again.FailureText().toStdString();
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MB2"), recovered);
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MB3"), "GB0");
}

TEST_P(ReorganizeTest, AModelOfTheProjectOwnedMostlyByAnotherMovesThereOnlyWithTheRightOnIt)
{
  Fixture();
  Model("MR1", "GA0");
  Occ("R11", "OB1", "MR1");
  Occ("R12", "OB2", "MR1");
  Occ("R13", "OA1", "MR1");
  TfrmReorganize form(&host);
  Run(form);
  ASSERT_TRUE(form.Succeeded());
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MR1"), "GA0");
  host.editable = {"PB"};
  Run(form);
  ASSERT_TRUE(form.Succeeded());
  const QString group = Value("dbModel", "GroupID", "ModelID", "MR1");
  EXPECT_EQ(Value("dbGroup", "DatabaseID", "GroupID", group), "PB");
  EXPECT_EQ(Value("dbGroup", "Name", "GroupID", group), "_Recovered");
}

TEST_P(ReorganizeTest, ARecoveredGroupThatCannotBeMadeLeavesTheModelWhereItIs)
{
  Fixture();
  Model("MR1", "GA0");
  Occ("R11", "OA1", "MR1");
  Refuse("INSERT", "dbGroup");
  TfrmReorganize form(&host);
  Run(form);
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MR1"), "GA0");
  EXPECT_EQ(Count("dbGroup", "Name = ?", {"_Recovered"}), 0);
  EXPECT_FALSE(Exists("dbObject", "ObjectID", "OAX"));  // the rest of the run went on
}

TEST_P(ReorganizeTest, ManyConnectorsAreJudgedOneByOneWhateverTheTotals)
{
  // 2,500 connectors and 2,500 drawings: some drawn twice, some never.
  DrawnPair();
  // An object without occurrence with 2,050 connectors whose drawings lost their ends.
  Object("OX", "G0");
  InOneTransaction([&] {
    for (int i = 0; i < 2500; ++i) {
      const QString c = QStringLiteral("C%1").arg(i, 4, 10, QChar('0'));
      Cxn(c, "G0", "O1", "O2");
      if (i % 5 != 0)
        CxnOcc("X" + c, c, "M1", "S1", "S2");
      if (i % 5 == 1)
        CxnOcc("Y" + c, c, "M1", "S1", "S2");
    }
    for (int i = 0; i < 2050; ++i) {
      const QString c = QStringLiteral("D%1").arg(i, 4, 10, QChar('0'));
      Cxn(c, "G0", "OX", "O2");
      CxnOcc("X" + c, c, "M1", "lost", "lost");
    }
  });
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Count("dbConnectorOcc", "ConnectorOccID LIKE ?", {"%C%"}), 2500);
  TfrmReorganize form(&host);
  Run(form, "P1");
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_EQ(form.ConnectorsDeletedText(), "500");
  EXPECT_EQ(form.ObjectsDeletedText(), "1");
  EXPECT_EQ(Count("dbConnector", "GroupID = ?", {"G0"}), 2000);
  EXPECT_EQ(Count("dbConnectorOcc", "ConnectorID LIKE ?", {"D%"}), 0);
  EXPECT_FALSE(Exists("dbObject", "ObjectID", "OX"));
}

TEST_P(ReorganizeTest, AnObjectKeptByItsDrawingIsKeptWhereverItComesInTheList)
{
  // 450 objects without occurrence, more than two statements take; some are
  // ends of another project's connectors (their ends are not repaired), at
  // either end, near the edges of the statements.
  DrawnPair();
  Project("P2", "P2");
  Repository("H0", "P2");
  auto name = [](int i) {
    return i < 0 ? QStringLiteral("O%1").arg(-i) : QStringLiteral("OW%1").arg(i, 3, 10, QChar('0'));
  };
  struct Case {
    int from, to;  // an object without occurrence by its number; -1, -2: O1, O2
    bool drawn;    // between existing occurrences, or towards a lost one
  };
  const std::vector<Case> cases{{0, -2, true},    {-1, 199, true},  {200, -2, true},   {-1, 201, true},
                                {120, 121, true}, {399, -2, true},  {-1, 400, true},   {449, 449, true},
                                {250, -2, false}, {-1, 300, false}, {310, 311, false}, {-1, -2, true}};
  InOneTransaction([&] {
    for (int i = 0; i < 450; ++i)
      Object(name(i), "G0");
    for (size_t k = 0; k < cases.size(); ++k) {
      const QString c = QStringLiteral("K%1").arg(k, 2, 10, QChar('0'));
      Cxn(c, "H0", name(cases[k].from), name(cases[k].to));
      CxnOcc("X" + c, c, "M1", "S1", cases[k].drawn ? "S2" : "lost");
    }
  });
  ASSERT_FALSE(HasFailure());
  QSet<QString> kept;
  for (const Case &c : cases)
    if (c.drawn)
      for (int end : {c.from, c.to})
        if (end >= 0)
          kept.insert(name(end));
  ASSERT_EQ(kept.size(), 9);
  TfrmReorganize form(&host);
  Run(form, "P1");
  ASSERT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_EQ(form.ObjectTotal(), 450 - 9);
  EXPECT_EQ(form.ObjectBar()->maximum(), 450 - 9);
  EXPECT_EQ(form.ObjectsDeletedText(), "441");
  for (int i = 0; i < 450; ++i)
    EXPECT_EQ(Exists("dbObject", "ObjectID", name(i)), kept.contains(name(i))) << name(i).toStdString();
  for (size_t k = 0; k < cases.size(); ++k) {
    const QString c = QStringLiteral("K%1").arg(k, 2, 10, QChar('0'));
    EXPECT_EQ(Exists("dbConnector", "ConnectorID", c), cases[k].drawn) << c.toStdString();
    EXPECT_EQ(Exists("dbConnectorOcc", "ConnectorOccID", "X" + c), cases[k].drawn) << c.toStdString();
  }
}

TEST_P(ReorganizeTest, TheShownFormRunsByItselfAndOnlyOkClosesItAfterwards)
{
  Fixture();
  host.captions["actProjectReorganize"] = "Reorganizar projeto";
  TfrmReorganize form(&host);
  form.SetSource(&query, &second, "PA", "GA0");
  form.ApplySkinColors(DefaultSkinDialogColors());
  EXPECT_EQ(form.windowTitle(), "P L E A S E   W A I T");
  EXPECT_EQ(form.TitleText(), StrLetterSpaceTitle("Reorganizar projeto", false));
  EXPECT_TRUE(form.ConfirmText.startsWith(QString::fromUtf8("Se você confirmar a reorganização\r\n\r\n")));
  zorvtest::ShowForTest(form);
  EXPECT_EQ(form.ConnectorsTotalText(), "4");
  EXPECT_EQ(form.ObjectsTotalText(), "4");
  // Escape does nothing while it runs.
  form.reject();
  zorvtest::WaitUntil([&] { return !form.Running(); });
  ASSERT_FALSE(form.Running());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.Succeeded()) << form.FailureText().toStdString();
  EXPECT_EQ(form.ConnectorsDeletedText(), "1");
  if (GetParam() == Backend::Sqlite) {
    form.adjustSize();
    EXPECT_TRUE(zorvtest::SaveScreenshot(form, QStringLiteral("frmReorganize")));
    EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();
  }
  form.reject();
  EXPECT_TRUE(form.isVisible());
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
