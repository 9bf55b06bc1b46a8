/*
 * Runs TfrmDefrag over small hand-built projects, on SQLite and on MariaDB, and checks in which
 * group the moved definitions end. A test first lays its rows through the fixture's helpers, then
 * gives the form a query and a project id with SetSource, and only then starts it, by Execute or
 * by showing it. Results are read from two sides: the form's texts and flags, and the GroupID
 * stored in the tables. Where nothing may change, a snapshot from before the run is compared with
 * one from after it.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>

#include "formdefrag.h"
#include "projecttoolsfixture.h"
#include "zodov_functions_escape.h"

using projecttoolstest::ProjectToolsTest;
using repotest::Backend;

namespace {

class DefragTest : public ProjectToolsTest {
 protected:
  QString Tag() const override { return QStringLiteral("defrag"); }

  // P, the project defragmented, and Q, another one.
  void Fixture()
  {
    // The apostrophe and the accented letter put quoting and encoding to the test on the way into
    // the database and back to NameText.
    Project("P", "Projeto d'Ávila");
    Repository("G0", "P");
    Group("G1", "P", "Vendas");
    Model("M1", "G1");
    Object("OP", "G0");
    Occ("SP", "OP", "M1");
    Project("Q", "Q");
    Repository("H0", "Q");
    Group("H1", "Q", "Compras");
    Model("N1", "H1");
  }
  void Run(TfrmDefrag &form, const QString &project = QStringLiteral("P"))
  {
    form.SetSource(&query, project);
    form.Execute();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, DefragTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(DefragTest, ASelfContainedProjectHasNoFragments)
{
  Fixture();
  // OP and M1 both lie in P's own groups and SP joins them, so nothing shown in P is defined
  // elsewhere. Q's rows are there too but must not count.
  const QStringList before = Snapshot();
  TfrmDefrag form(&host);
  Run(form);
  EXPECT_TRUE(form.Completed());
  EXPECT_TRUE(form.ZeroPanelShown());
  EXPECT_EQ(form.ZeroText(), "  Nenhum fragmento encontrado no projeto");
  EXPECT_EQ(Snapshot(), before);
}

TEST_P(DefragTest, ForeignDefinitionsComeIntoTheRepositoryGroup)
{
  Fixture();
  // OQ is defined in Q but shown in M1, which makes it P's one fragment. It must land in the
  // repository group G0, not in G1, the group of the model that shows it.
  Object("OQ", "H1");
  Occ("SQ", "OQ", "M1");
  TfrmDefrag form(&host);
  Run(form);
  EXPECT_TRUE(form.Completed());
  EXPECT_FALSE(form.ZeroPanelShown());
  EXPECT_EQ(form.ProcessedText(), "1");
  EXPECT_EQ(form.TotalText(), "1");
  EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OQ"), "G0");
}

TEST_P(DefragTest, FourThousandFiveHundredForeignObjectsMoveOverThreePassesAndCountOnce)
{
  Fixture();
  // Two rows for each of the 4,500 objects make 9,000 inserts; one transaction spares a commit for
  // each.
  InOneTransaction([&] {
    for (int i = 0; i < 4500; ++i) {
      const QString o = QStringLiteral("O%1").arg(i, 4, 10, QChar('0'));
      Object(o, "H0");
      Occ("S" + o, o, "M1");
    }
  });
  // A failed assertion in a helper leaves only that helper, so the test stops here rather than run
  // on incomplete rows.
  ASSERT_FALSE(HasFailure());
  TfrmDefrag form(&host);
  Run(form);
  EXPECT_TRUE(form.Completed()) << form.MessageText().toStdString();
  // The run's counts, not its last pass's.
  EXPECT_EQ(form.ProcessedText(), "4.500");
  EXPECT_EQ(form.TotalText(), "4.500");
  // The 4,500 moved objects plus OP, which was in G0 from the start.
  EXPECT_EQ(Count("dbObject", "GroupID = ?", {"G0"}), 4501);
}

TEST_P(DefragTest, AChainOfSubLevelsComesInOnePassPerLevel)
{
  Fixture();
  // NB hangs under M1 and NC under NB, but both lie in Q's H1. The first pass brings in NB, whose
  // parent is already in P; only then does NC have a parent in P, so it follows in the second.
  Model("NB", "H1", "M1", 2);
  Model("NC", "H1", "NB", 3);
  TfrmDefrag form(&host);
  Run(form);
  EXPECT_TRUE(form.Completed());
  EXPECT_EQ(form.Passes(), 2);
  for (const auto &[model, level] : std::vector<std::pair<QString, QString>>{{"NB", "2"}, {"NC", "3"}}) {
    EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", model), "G1") << model.toStdString();
    EXPECT_EQ(Value("dbModel", "ModelLevel", "ModelID", model), level) << model.toStdString();
  }
}

TEST_P(DefragTest, ADetailModelGoesToAnOrdinaryGroupOrCannotMove)
{
  for (const bool ordinaryGroup : {true, false}) {
    SCOPED_TRACE(ordinaryGroup);
    // Both rounds use the same ids, so the tables are emptied before Fixture fills them again.
    for (const QString &t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector",
                             "dbConnectorOcc", "dbProject"})
      SqlDeleteAllRows(query, t);
    Fixture();
    if (!ordinaryGroup) {
      // M1 moves to G0 before G1 is deleted, so it never points to a missing group. P is then left
      // with its repository group alone.
      ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"GroupID", "G0"}}, {"ModelID = ?", {"M1"}}), 1);
      ASSERT_EQ(SqlDeleteRows(query, "dbGroup", {"GroupID = ?", {"G1"}}), 1);
    }
    Model("ND", "H1");
    Link("OP", "ModelIDChild", "ND");
    TfrmDefrag form(&host);
    Run(form);
    EXPECT_EQ(form.Completed(), ordinaryGroup);
    EXPECT_EQ(form.TotalText(), "1");
    // A model that cannot move is still counted as found: total 1, processed 0, and the run is not
    // completed.
    EXPECT_EQ(form.ProcessedText(), ordinaryGroup ? "1" : "0");
    EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "ND"), ordinaryGroup ? "G1" : "H1");
  }
}

TEST_P(DefragTest, SharedDefinitionsEndWhereThePassOrderPutsThem)
{
  Fixture();
  // Shown in P and in Q: the object stays in P, the connector goes to Q.
  Object("OS", "G0");
  Occ("SS1", "OS", "M1");
  Occ("SS2", "OS", "N1");
  Occ("SP2", "OP", "N1");
  Cxn("CS", "G0", "OP", "OS");
  CxnOcc("XS1", "CS", "M1", "SP", "SS1");
  CxnOcc("XS2", "CS", "N1", "SP2", "SS2");
  // Shown only in Q: goes to Q for good.
  Object("OO", "G1");
  // OO's only occurrence is in N1, so it leaves P. Its target is Q's repository group H0, not H1,
  // where N1 lies.
  Occ("SO", "OO", "N1");
  TfrmDefrag form(&host);
  Run(form);
  EXPECT_TRUE(form.Completed()) << form.MessageText().toStdString();
  EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OS"), "G0");
  EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OP"), "G0");
  EXPECT_EQ(Value("dbConnector", "GroupID", "ConnectorID", "CS"), "H0");
  EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OO"), "H0");
}

TEST_P(DefragTest, AProjectWithoutOneRepositoryGroupIsToldWhy)
{
  // With none or with two there is no single target group, so OQ has to stay in H0 although it is
  // a fragment. The zero panel stays hidden, because a refusal differs from finding no fragments.
  for (const int groups : {0, 2}) {
    SCOPED_TRACE(groups);
    for (const QString &t : {"dbDatabase", "dbGroup", "dbModel", "dbObject", "dbObjectOcc"})
      SqlDeleteAllRows(query, t);
    Project("P", "P");
    Group("G1", "P", "Vendas");
    for (int g = 0; g < groups; ++g)
      Repository(QStringLiteral("R%1").arg(g), "P");
    Model("M1", "G1");
    Project("Q", "Q");
    Repository("H0", "Q");
    Object("OQ", "H0");
    Occ("SQ", "OQ", "M1");
    TfrmDefrag form(&host);
    Run(form);
    EXPECT_FALSE(form.Completed());
    EXPECT_FALSE(form.ZeroPanelShown());
    EXPECT_TRUE(form.MessageText().contains("ZORV_Objects_Repository")) << form.MessageText().toStdString();
    EXPECT_EQ(Value("dbObject", "GroupID", "ObjectID", "OQ"), "H0");
  }
}

TEST_P(DefragTest, AFailureLeavesEveryRowAsItWas)
{
  Fixture();
  Object("OQ", "H1");
  Occ("SQ", "OQ", "M1");
  // Moving NB would update dbModel, which is not refused. Equal snapshots therefore also show that
  // no such move outlives the failure on dbObject.
  Model("NB", "H1", "M1", 2);
  Refuse("UPDATE", "dbObject");
  const QStringList before = Snapshot();
  TfrmDefrag form(&host);
  Run(form);
  EXPECT_FALSE(form.Completed());
  EXPECT_TRUE(form.Failed());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(form.TotalText(), "-");
  EXPECT_TRUE(form.MessageText().contains(QString::fromUtf8("nada foi alterado")));
}

TEST_P(DefragTest, TheShownFormRunsByItselfAndOnlyOkClosesItAfterwards)
{
  Fixture();
  Object("OQ", "H1");
  Occ("SQ", "OQ", "M1");
  host.captions["actProjectDefrag"] = "Desfragmentar projeto";
  TfrmDefrag form(&host);
  form.SetSource(&query, "P");
  form.ApplySkinColors(DefaultSkinDialogColors());
  EXPECT_EQ(form.windowTitle(), "D E F R A G    P R O J E C T");
  EXPECT_EQ(form.TitleText(), StrLetterSpaceTitle("Desfragmentar projeto", false));
  zorvtest::ShowForTest(form);
  EXPECT_EQ(form.NameText(), QString::fromUtf8("  Projeto d'Ávila"));
  // Showing the form is enough to start the run. The assertion after the wait tells a finished run
  // from a wait that gave up.
  zorvtest::WaitUntil([&] { return !form.Running(); });
  ASSERT_FALSE(form.Running());
  EXPECT_EQ(form.ProcessedText(), "1");
  EXPECT_EQ(form.ExecutionBar()->value(), 100);
  if (GetParam() == Backend::Sqlite) {
    form.adjustSize();
    EXPECT_TRUE(zorvtest::SaveScreenshot(form, QStringLiteral("frmDefrag")));
    EXPECT_TRUE(zorvtest::TextsThatDoNotFit(form).isEmpty()) << zorvtest::TextsThatDoNotFit(form).join("\n").toStdString();
  }
  // Even after the run has ended, reject leaves the form open; the F2 key is what closes it.
  form.reject();
  EXPECT_TRUE(form.isVisible());
  zorvtest::SendKey(form, Qt::Key_F2);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
