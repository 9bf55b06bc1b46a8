// The explorer state: selecting nodes, lookups by id, subtree id lists.
#include "explorertestdb.h"

using namespace explorertest;

namespace {

// Checks how selecting a node fills the explorer's context, what happens when the database no
// longer matches the tree, and how lookups and id lists follow the tree. Seed fills the database
// and loads the tree; tests then change one of the two behind the other's back and compare the
// context, the messages shown and the calls the host recorded. Work the panel puts off until after
// a command is run with processEvents before its result is checked.
class ExplorerState : public ExplorerRepositoryTest {
 protected:
  // P1 / G1 / M1 (with sub-levels S1 > S2, and T237 of type 237), G2 / M9.
  void Seed()
  {
    AddProject(QStringLiteral("P1"), QStringLiteral("Projeto"));
    AddGroup(QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("Grupo"));
    AddGroup(QStringLiteral("G2"), QStringLiteral("P1"), QStringLiteral("Outro"));
    AddModel(QStringLiteral("M1"), QStringLiteral("G1"), QStringLiteral("Processo"), 1, QString(), 20);
    AddModel(QStringLiteral("S1"), QStringLiteral("G1"), QStringLiteral("Sub 1"), 2, QStringLiteral("M1"), 20);
    AddModel(QStringLiteral("S2"), QStringLiteral("G1"), QStringLiteral("Sub 2"), 3, QStringLiteral("S1"), 150);
    AddModel(QStringLiteral("T237"), QStringLiteral("G1"), QStringLiteral("Estrutura"), 1, QString(), 237);
    AddModel(QStringLiteral("M9"), QStringLiteral("G2"), QStringLiteral("Nove"), 1, QString(), 10);
    Panel().show();
    BuildAndLoad(QStringLiteral("P1"));
  }
  kClassProcessExplorer &X() { return Panel().Explorer(); }
};

TEST_P(ExplorerState, SelectingNodesSetsTheContextOfEveryLevel)
{
  Seed();
  ASSERT_TRUE(X().SelectNode(Node(QStringLiteral("P1"))));
  // Projects are level -2 and groups -1, while models carry their own level, such as 3 for S2.
  EXPECT_EQ(X().SelectedLevel, -2);
  EXPECT_EQ(X().DatabaseID, QStringLiteral("P1"));
  EXPECT_TRUE(X().GroupID.isEmpty());
  // The project gets its objects repository on its first selection.
  EXPECT_EQ(X().RepositoryGroupID,
            Value(QStringLiteral("SELECT GroupID FROM dbGroup WHERE DatabaseID = 'P1' AND Name = 'ZORV_Objects_Repository'"))
                .toString());
  // Without this check the comparison above would also pass if no repository group existed, as
  // both sides would be empty.
  EXPECT_FALSE(X().RepositoryGroupID.isEmpty());

  ASSERT_TRUE(X().SelectNode(Node(QStringLiteral("G2"))));
  EXPECT_EQ(X().SelectedLevel, -1);
  EXPECT_EQ(X().GroupID, QStringLiteral("G2"));
  EXPECT_TRUE(X().ModelID.isEmpty());

  ASSERT_TRUE(X().SelectNode(Node(QStringLiteral("S2"))));
  EXPECT_EQ(X().LevelKind, 3);
  EXPECT_EQ(X().SelectedLevel, 3);
  // Selecting S2 directly also fills in the project and group above it, although neither was
  // selected on the way.
  EXPECT_EQ(X().DatabaseID, QStringLiteral("P1"));
  EXPECT_EQ(X().GroupID, QStringLiteral("G1"));
  EXPECT_EQ(X().ModelID, QStringLiteral("S2"));
  EXPECT_EQ(X().ModelType, 150);
  EXPECT_EQ(Tree().currentItem(), Node(QStringLiteral("S2")));

  // Structure models are not dragged; a group afterwards drags again.
  ASSERT_TRUE(X().SelectNode(Node(QStringLiteral("T237"))));
  EXPECT_FALSE(Tree().dragEnabled());
  ASSERT_TRUE(X().SelectNode(Node(QStringLiteral("G1"))));
  EXPECT_TRUE(Tree().dragEnabled());

  // The current node again: true, nothing touched.
  X().ModelID = QStringLiteral("marca");
  EXPECT_TRUE(X().SelectNode(Node(QStringLiteral("G1"))));
  EXPECT_EQ(X().ModelID, QStringLiteral("marca"));

  // A hidden panel selects nothing.
  Panel().hide();
  EXPECT_FALSE(X().SelectNode(Node(QStringLiteral("M1"))));
  EXPECT_EQ(X().CurrentNode, Node(QStringLiteral("G1")));
}

TEST_P(ExplorerState, AModelDeletedMeanwhileIsReportedAndTheTreeRefreshed)
{
  Seed();
  Exec(QStringLiteral("DELETE FROM dbModel WHERE ModelID = 'M9'"));
  Panel().ActivateExplorerNode(Node(QStringLiteral("M9")), true);

  EXPECT_EQ(X().LastFailure, kSelectFailure::ModelMissing);
  EXPECT_EQ(Texts(), QStringList{ExplorerTextModelGone()});
  EXPECT_FALSE(host->calls.contains(QStringLiteral("OpenModel M9")));
  // A missing row is a valid answer from the database, so it must not count as a failed read.
  EXPECT_EQ(host->readFailures, 0);
  // The refresh runs after the command: the node is gone, its group current.
  QCoreApplication::processEvents();
  // The refresh is queued, so the node disappears only once events have been processed.
  EXPECT_FALSE(Node(QStringLiteral("M9")));
  EXPECT_EQ(X().CurrentNode, Node(QStringLiteral("G2")));
  // The shared connection stays open and answers.
  EXPECT_TRUE(connection.Connected());
  // Five models were seeded and M9 was deleted.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbModel")), 4);
}

TEST_P(ExplorerState, AFailedReadIsLeftToTheConnectionWatchAndKeepsTheConnection)
{
  Seed();
  // Renaming the table makes the query fail while the connection itself stays up, which separates
  // a failed read from a missing model.
  Exec(QStringLiteral("ALTER TABLE dbModel RENAME TO dbModelAway"));
  Panel().ActivateExplorerNode(Node(QStringLiteral("M1")), true);
  EXPECT_EQ(X().LastFailure, kSelectFailure::QueryFailed);
  EXPECT_EQ(host->readFailures, 1);
  EXPECT_TRUE(Texts().isEmpty());
  EXPECT_FALSE(host->calls.contains(QStringLiteral("OpenModel M1")));
  QCoreApplication::processEvents();
  // A failed read says nothing about whether the model exists, so its node must survive; the user
  // gets no message either.
  EXPECT_TRUE(Node(QStringLiteral("M1")));
  EXPECT_TRUE(connection.Connected());

  Exec(QStringLiteral("ALTER TABLE dbModelAway RENAME TO dbModel"));
  // The same node opens once the table is back, so the earlier failure leaves nothing behind that
  // blocks it.
  Panel().ActivateExplorerNode(Node(QStringLiteral("M1")), true);
  EXPECT_TRUE(X().SelectionValid);
  EXPECT_TRUE(host->calls.contains(QStringLiteral("OpenModel M1")));
}

TEST_P(ExplorerState, ActivatingTheOpenModelNeitherClosesNorReloadsIt)
{
  Seed();
  Panel().ActivateExplorerNode(Node(QStringLiteral("M1")), true);
  ASSERT_EQ(host->openModel, QStringLiteral("M1"));
  host->calls.clear();
  Panel().ActivateExplorerNode(Node(QStringLiteral("M1")), true);
  EXPECT_TRUE(host->calls.isEmpty());
  // Another model: the open one is saved and closed first.
  Panel().ActivateExplorerNode(Node(QStringLiteral("M9")), true);
  EXPECT_EQ(host->calls, (QStringList{QStringLiteral("SaveAndClose M1"), QStringLiteral("OpenModel M9")}));
  // The flag must be released once activation is over.
  EXPECT_FALSE(Panel().Busy);
}

TEST_P(ExplorerState, SubtreeIdListsReachSqlThroughTheInListBuilder)
{
  Seed();
  // A node that stands for nothing is skipped, its children are not.
  QTreeWidgetItem *zero = Panel().AddExplorerNode(&Tree(), Node(QStringLiteral("M1")), QStringLiteral("nada"),
                                                  QStringLiteral("0"), 0);
  // This adds a node to the tree only; the AddModel call below adds the matching database row, so
  // the SQL count can find it.
  Panel().AddExplorerNode(&Tree(), zero, QStringLiteral("Z'q\\"), QStringLiteral("Z'q\\"), 20);
  AddModel(QStringLiteral("Z'q\\"), QStringLiteral("G1"), QStringLiteral("aspas"), 3, QStringLiteral("0"));

  const QStringList all = kClassProcessExplorer::GetNodeSubtreeIdList(Node(QStringLiteral("M1")), false);
  // The order is depth first: S2 comes before the branch added after S1. The id "0" is left out,
  // but its child is kept.
  EXPECT_EQ(all, (QStringList{QStringLiteral("M1"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("Z'q\\")}));
  EXPECT_EQ(kClassProcessExplorer::GetNodeSubtreeIdList(Node(QStringLiteral("M1")), true), all.mid(1));
  // An id with no node in the tree yields just itself, or an empty list when the starting model is
  // excluded.
  EXPECT_EQ(X().GetModelSubtreeIdList(QStringLiteral("nowhere"), false), QStringList{QStringLiteral("nowhere")});
  EXPECT_TRUE(X().GetModelSubtreeIdList(QStringLiteral("nowhere"), true).isEmpty());

  kAdoQuery q(&connection);
  // Four matches mean that the id with the quote and backslash was escaped correctly for the
  // backend in use.
  EXPECT_EQ(SqlCountRows(q, QStringLiteral("dbModel"), SqlBuildInList(QStringLiteral("ModelID"), all)), 4);

  // Views and lookups see the tree as it is.
  EXPECT_TRUE(X().IsModelOrSublevelOf(QStringLiteral("S2"), QStringLiteral("M1")));
  // G1 does lie above S2, but it is a group, and only models count as ancestors here.
  EXPECT_FALSE(X().IsModelOrSublevelOf(QStringLiteral("S2"), QStringLiteral("G1")));
  EXPECT_FALSE(X().IsModelOrSublevelOf(QStringLiteral("M9"), QStringLiteral("M1")));
  EXPECT_EQ(kExplorerPanel::GetNodeProjectId(Node(QStringLiteral("S2"))), QStringLiteral("P1"));
  EXPECT_EQ(kExplorerPanel::GetNodeGroupId(Node(QStringLiteral("S2"))), QStringLiteral("G1"));
  // For a group node itself there is no group above it, so the result is null.
  EXPECT_EQ(kExplorerPanel::GetGroupNode(Node(QStringLiteral("G1"))), nullptr);

  // A deleted node leaves the index and stops being current.
  ASSERT_TRUE(X().SelectNode(Node(QStringLiteral("S2"))));
  // Deleting S1 takes its child S2 along. S2 was current, so CurrentNode must become null or it
  // would point to a deleted item.
  Panel().DeleteExplorerNode(Node(QStringLiteral("S1")));
  EXPECT_FALSE(Node(QStringLiteral("S2")));
  EXPECT_EQ(X().CurrentNode, nullptr);
  // S1 is gone by now, so the rename ends in a message instead of touching the tree.
  Panel().RenameExplorerNode(QStringLiteral("S1"), QStringLiteral("x"));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral(" EDIÇÃO DE PROCESSOS \r\n \r\n Sistema não pôde \r\n \r\n encontrar nó para renomear ")});
}

EXPLORER_BACKENDS(ExplorerState);

}  // namespace
