// Dragging explorer nodes onto others: which drop acts, the marks, and the
// tree after the copy or move form ran.
#include <QDragEnterEvent>
#include <QMimeData>

#include "explorerdrop.h"
#include "explorertestdb.h"
#include "formmerge.h"
#include "kdbmidas_functions_objects.h"
#include "kclassmethodology.h"
#include "maintenancehost.h"

using namespace explorertest;

namespace {

TEST(ExplorerDropRules, EachDropHasItsModeOrNone)
{
  struct Case {
    const char *name;
    kExplorerDropFacts facts;
    int mode;
  };
  kExplorerDropFacts base;
  base.right31 = true;
  const auto with = [&](int source, int target, auto change) {
    kExplorerDropFacts f = base;
    f.sourceLevel = source;
    f.targetLevel = target;
    change(f);
    return f;
  };
  const auto none = [](kExplorerDropFacts &) {};
  const auto otherLoaded = [](kExplorerDropFacts &f) { f.targetLoaded = true; };
  const auto groupOk = [](kExplorerDropFacts &f) {
    f.sameProject = true;
    f.availableSinceLevelOne = true;
  };
  const auto modelOk = [](kExplorerDropFacts &f) {
    f.sameProject = f.subLevelAllowed = f.ownerFound = f.ownerTypeAllowed = true;
  };
  const Case cases[] = {
      {"project onto a loaded project", with(0, 0, otherLoaded), 11},
      {"group onto a loaded project", with(1, 0, otherLoaded), 12},
      {"model onto a loaded project", with(2, 0, otherLoaded), 13},
      {"sub-level onto a loaded project", with(3, 0, otherLoaded), 13},
      {"onto a project not loaded", with(2, 0, none), 0},
      {"project onto itself", with(0, 0, [](auto &f) { f.sameProject = f.targetLoaded = true; }), 0},
      {"no right", with(2, 0, [](auto &f) { f.right31 = false; f.targetLoaded = true; }), kDropEndsDrag},
      {"model onto another group", with(2, 1, groupOk), 21},
      {"sub-level onto another group", with(3, 1, groupOk), 21},
      {"model onto its own group", with(2, 1, [&](auto &f) { groupOk(f); f.sameGroup = true; }), 0},
      {"type not at level one", with(2, 1, [&](auto &f) { groupOk(f); f.availableSinceLevelOne = false; }), 0},
      {"model onto a group of another project", with(2, 1, [&](auto &f) { groupOk(f); f.sameProject = false; }), 0},
      {"group onto a group", with(1, 1, groupOk), 0},
      {"model onto a model", with(2, 2, modelOk), 22},
      {"sub-level onto a sub-level", with(3, 3, modelOk), 22},
      {"onto itself", with(2, 2, [&](auto &f) { modelOk(f); f.sameModel = true; }), 0},
      {"below itself or onto its parent", with(3, 2, [&](auto &f) { modelOk(f); f.targetBelowSourceOrParent = true; }), 0},
      {"target being edited", with(2, 3, [&](auto &f) { modelOk(f); f.targetOpen = true; }), 0},
      {"sub-level type not allowed", with(2, 2, [&](auto &f) { modelOk(f); f.subLevelAllowed = false; }), 0},
      {"owner type not allowed", with(2, 2, [&](auto &f) { modelOk(f); f.ownerTypeAllowed = false; }), 0},
      {"no owner", with(2, 2, [&](auto &f) { modelOk(f); f.ownerFound = false; }), 0},
      {"model of another project", with(2, 2, [&](auto &f) { modelOk(f); f.sameProject = false; }), 0},
      {"group onto a model", with(1, 2, modelOk), 0},
      {"project onto a group", with(0, 1, groupOk), 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EvaluateExplorerDrop(c.facts), c.mode) << c.name;
}

// The merge form's view of the explorer's repository.
class ExplorerMergeHost : public kMergeHost {
 public:
  ExplorerMergeHost(kAdoConnection &connection, kClassCertifyUser &user, kClassMethodology &methodology)
      : main_(&connection), aux_(&connection), user_(user), methodology_(methodology)
  {
  }
  kAdoQuery &MainQuery() override { return main_; }
  kAdoQuery &AuxQuery() override { return aux_; }
  kClassMethodology *Methodology() override { return &methodology_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return QString(); }
  bool RenameOnMerge() override { return false; }
  QString ChangeUserName() override { return QStringLiteral("ana"); }
  QString MachineName() override { return QStringLiteral("maq"); }

 private:
  kAdoQuery main_, aux_;
  kClassCertifyUser &user_;
  kClassMethodology &methodology_;
};

class ExplorerDrag : public ExplorerRepositoryTest {
 protected:
  // D{1}: repository, G1 (Processo > Detalhe, Zeta), G2 (Nove); D{2}: G3.
  void Seed()
  {
    Exec(QStringLiteral("DELETE FROM dbModelType"));
    Exec(QStringLiteral("DELETE FROM dbModelObject"));
    Exec(QStringLiteral("DELETE FROM dbConnectorOcc"));
    Exec(QStringLiteral("DELETE FROM dbConnector"));
    Exec(QStringLiteral("INSERT INTO dbModelType (ModelType, Description, AvailableSinceLevelOne) VALUES (20, 'EPC', 1)"));
    Exec(QStringLiteral("INSERT INTO dbModelObject (ModelType, ObjectType, ListPosition, SubLevelType1) VALUES "
                        "(20, 10, 1, 20)"));
    kAdoQuery q(&connection);
    ASSERT_EQ(methodology.LoadModelTypes(q), 1);
    ASSERT_EQ(methodology.LoadModelObjectRules(q), 1);
    host->methodology = &methodology;
    AddProject(QStringLiteral("D{1}"), QStringLiteral("Projeto"));
    AddProject(QStringLiteral("D{2}"), QStringLiteral("Destino"));
    AddGroup(QStringLiteral("GR"), QStringLiteral("D{1}"), QStringLiteral("ZORV_Objects_Repository"), 0);
    AddGroup(QStringLiteral("G1"), QStringLiteral("D{1}"), QStringLiteral("Grupo"));
    AddGroup(QStringLiteral("G2"), QStringLiteral("D{1}"), QStringLiteral("Outro"));
    AddGroup(QStringLiteral("G3"), QStringLiteral("D{2}"), QStringLiteral("Alvo"));
    AddModel(QStringLiteral("M{1}"), QStringLiteral("G1"), QStringLiteral("Processo"), 1, QString());
    AddModel(QStringLiteral("S{1}"), QStringLiteral("G1"), QStringLiteral("Detalhe"), 2, QStringLiteral("M{1}"));
    AddModel(QStringLiteral("M{Z}"), QStringLiteral("G1"), QStringLiteral("Zeta"), 1, QString());
    AddModel(QStringLiteral("M{9}"), QStringLiteral("G2"), QStringLiteral("Nove"), 1, QString());
    AddModel(QStringLiteral("M{A}"), QStringLiteral("G2"), QStringLiteral("Alfa"), 1, QString());
    ASSERT_TRUE(DbCreateObjectRow(q, "O1", "GR", "Dono", 10, "", "", "u", "m", 0));
    Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = 'S{1}' WHERE ObjectID = 'O1'"));
    ASSERT_TRUE(DbCreateObjectOccRow(q, "S{O1}", 0, "O1", "M{1}", 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
    Panel().show();
    Panel().BuildExplorerTree();
    ASSERT_TRUE(Panel().LoadProjectContents(Node(QStringLiteral("D{1}"))));
    mergeHost = std::make_unique<ExplorerMergeHost>(connection, host->user, methodology);
    host->runMerge = [this](kExplorerMerge &merge) { RunForm(merge); };
  }
  void TearDown() override
  {
    // The shared MariaDB schema keeps no methodology rows of this test.
    kAdoQuery q(&connection);
    SqlExecute(q, QStringLiteral("DELETE FROM dbModelObject"));
    SqlExecute(q, QStringLiteral("DELETE FROM dbModelType"));
    ExplorerRepositoryTest::TearDown();
  }
  // The form as the main window runs it, confirmed.
  void RunForm(kExplorerMerge &merge)
  {
    TfrmMerge form(*mergeHost);
    switch (merge.Mode) {
      case 13: form.PrepareCopyModel(merge.ModelID, merge.TargetDatabaseID); break;
      case 21: form.PrepareMoveModelToGroup(merge.ModelID, merge.TargetGroupID); break;
      case 22:
        form.PrepareMoveModelUnderParent(merge.ModelID, merge.TargetGroupID, merge.ParentModelID,
                                         merge.OwnerObjectID, merge.OwnerObjectType);
        break;
      default: form.PrepareCopyGroup(merge.SourceGroupID, merge.TargetDatabaseID); break;
    }
    form.SourceName = merge.SourceName;
    form.TargetName = merge.TargetName;
    form.show();
    form.actYesExecute();
    merge.Done = form.Succeeded;
    merge.MovedAllocModelID = form.MovedAllocModelID;
  }
  QPoint At(const QString &id)
  {
    QTreeWidgetItem *node = Node(id);
    EXPECT_TRUE(node) << id.toStdString();
    Tree().scrollToItem(node);
    return node ? Tree().visualItemRect(node).center() : QPoint();
  }
  QMimeData *Mime(const QString &id)
  {
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kExplorerPanel::kDragMimeType), id.toUtf8());
    mimes.emplace_back(mime);
    return mime;
  }
  // Starts dragging the node (made current first) over the target;
  // true when the tree took the drag.
  bool Enter(const QString &source, const QString &target)
  {
    Panel().SelectExplorerNodeById(source, false);
    QDragEnterEvent event(At(target), Qt::MoveAction | Qt::CopyAction, Mime(source), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Tree().viewport(), &event);
    return event.isAccepted();
  }
  bool Move(const QString &target)
  {
    QDragMoveEvent event(At(target), Qt::MoveAction | Qt::CopyAction, mimes.back().get(), Qt::LeftButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(Tree().viewport(), &event);
    return event.isAccepted();
  }
  void Drop(const QString &target)
  {
    QDropEvent event(At(target), Qt::MoveAction | Qt::CopyAction, mimes.back().get(), Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(Tree().viewport(), &event);
    Panel().treProcessExplorerEndDrag();
  }
  QStringList ChildTexts(const QString &id)
  {
    QStringList out;
    QTreeWidgetItem *node = Node(id);
    for (int i = 0; node && i < node->childCount(); ++i)
      out << node->child(i)->text(0);
    return out;
  }

  kClassMethodology methodology;
  std::unique_ptr<ExplorerMergeHost> mergeHost;
  std::vector<std::unique_ptr<QMimeData>> mimes;
};

TEST_P(ExplorerDrag, AModelDroppedOnAnotherGroupMovesThereSortedByName)
{
  Seed();
  ASSERT_TRUE(Enter(QStringLiteral("M{Z}"), QStringLiteral("G2")));
  EXPECT_EQ(Panel().DragMergeMode, 21);
  EXPECT_EQ(Panel().DragTargetNode, QPersistentModelIndex(Tree().indexFromItem(Node(QStringLiteral("G2")))));
  zorvtest::SaveScreenshot(*window, QStringLiteral("explorer-drag-mark-") +
                                        (GetParam() == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("mariadb")));
  // Hovering repaints the first three moves only.
  const int repaints = Panel().DragRepaintCount;
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(Move(QStringLiteral("G2")));
  EXPECT_EQ(Panel().DragRepaintCount - repaints, 3);
  Drop(QStringLiteral("G2"));
  EXPECT_EQ(host->merges, QList<int>{21});
  EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = 'M{Z}'")).toString(), QStringLiteral("G2"));
  EXPECT_EQ(ChildTexts(QStringLiteral("G2")), (QStringList{"Alfa", "Nove", "Zeta"}));
  EXPECT_EQ(Panel().Explorer().CurrentNode, Node(QStringLiteral("M{Z}")));
  EXPECT_FALSE(Panel().DragTargetNode.isValid());
}

TEST_P(ExplorerDrag, AModelDroppedOnAnotherModelBecomesItsDetailModel)
{
  Seed();
  // Detalhe (owned by Dono in Processo) onto Nove.
  Panel().ExpandExplorerNode(Node(QStringLiteral("M{1}")));
  ASSERT_TRUE(Enter(QStringLiteral("S{1}"), QStringLiteral("M{9}")));
  EXPECT_EQ(Panel().DragMergeMode, 22);
  // Onto its own parent: silver, nothing.
  EXPECT_FALSE(Move(QStringLiteral("M{1}")));
  EXPECT_EQ(Panel().DragMergeMode, 0);
  EXPECT_TRUE(Move(QStringLiteral("M{9}")));
  Drop(QStringLiteral("M{9}"));
  EXPECT_EQ(host->merges, QList<int>{22});
  EXPECT_EQ(Value(QStringLiteral("SELECT ModelIDParent FROM dbModel WHERE ModelID = 'S{1}'")).toString(),
            QStringLiteral("M{9}"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ObjectID = 'O1' AND ModelID = 'M{9}'")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbObjectOcc WHERE ObjectID = 'O1' AND ModelID = 'M{1}'")), 0);
  EXPECT_EQ(Node(QStringLiteral("S{1}"))->parent(), Node(QStringLiteral("M{9}")));
}

TEST_P(ExplorerDrag, CopiesGoOnlyToLoadedProjectsAndNeedTheRight)
{
  Seed();
  // D{2} not loaded: refused.
  ASSERT_TRUE(Enter(QStringLiteral("M{9}"), QStringLiteral("D{2}")));
  EXPECT_EQ(Panel().DragMergeMode, 0);
  // A drop without a mode only repaints.
  Drop(QStringLiteral("D{2}"));
  EXPECT_TRUE(host->merges.isEmpty());

  ASSERT_TRUE(Panel().LoadProjectContents(Node(QStringLiteral("D{2}"))));
  ASSERT_TRUE(Enter(QStringLiteral("M{9}"), QStringLiteral("D{2}")));
  EXPECT_EQ(Panel().DragMergeMode, 13);
  Drop(QStringLiteral("D{2}"));
  EXPECT_EQ(host->merges, QList<int>{13});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dbModel m, dbGroup g WHERE g.GroupID = m.GroupID AND "
                                 "g.DatabaseID = 'D{2}' AND m.Name = 'Nove'")),
            1);
  EXPECT_EQ(Panel().Explorer().DatabaseID, QStringLiteral("D{2}"));
  EXPECT_TRUE(Outline().contains(QStringLiteral("  Nove")));

  // Without the right the drag is not taken at all.
  host->user.Right31 = false;
  EXPECT_FALSE(Enter(QStringLiteral("M{9}"), QStringLiteral("D{2}")));
  EXPECT_EQ(Panel().DragMergeMode, 0);
  // A drag that did not come from the explorer is refused too.
  host->user.Right31 = true;
  QMimeData other;
  other.setText(QStringLiteral("M{9}"));
  QDragEnterEvent event(At(QStringLiteral("D{2}")), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Tree().viewport(), &event);
  EXPECT_FALSE(event.isAccepted());
}

EXPLORER_BACKENDS(ExplorerDrag);

}  // namespace
