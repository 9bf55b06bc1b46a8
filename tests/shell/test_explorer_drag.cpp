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

// The rules alone, without tree or database. Levels count from the top: 0 is a project, 1 a group,
// 2 a first-level model, 3 and more its sub-levels.
TEST(ExplorerDropRules, EachDropHasItsModeOrNone)
{
  struct Case {
    const char *name;
    kExplorerDropFacts facts;
    int mode;
  };
  kExplorerDropFacts base;
  base.right31 = true;
  // base is copied, so what one case changes cannot reach the next. The parameter is auto because
  // every lambda has a type of its own.
  const auto with = [&](int source, int target, auto change) {
    kExplorerDropFacts f = base;
    f.sourceLevel = source;
    f.targetLevel = target;
    change(f);
    return f;
  };
  const auto none = [](kExplorerDropFacts &) {};
  const auto otherLoaded = [](kExplorerDropFacts &f) { f.targetLoaded = true; };
  // groupOk and modelOk set what a successful drop needs. Refusals reuse them and then turn one
  // fact or change a level, so the name of a case says which condition must stop the drop.
  const auto groupOk = [](kExplorerDropFacts &f) {
    f.sameProject = true;
    f.availableSinceLevelOne = true;
  };
  const auto modelOk = [](kExplorerDropFacts &f) {
    f.sameProject = f.subLevelAllowed = f.ownerFound = f.ownerTypeAllowed = true;
  };
  // Copies depend on the source: 11 for a project, 12 for a group, 13 for a model or sub-level.
  // Within a project a model moves to another group with 21 or under another model with 22. 0
  // means that this target does not take the drop, while kDropEndsDrag, the answer when the right
  // is missing, is kept apart from it.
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
  // References only: the user and the methodology must outlive this host.
  kClassCertifyUser &user_;
  kClassMethodology &methodology_;
};

// Drives the explorer with hand-made drag events and no real drag loop. A test calls Seed first,
// then Enter to start over a target, Move to hover and Drop to finish. A drop with a mode reaches
// host->runMerge, which Seed points at RunForm, so the real merge form changes the database and
// the tests then compare rows and tree.
class ExplorerDrag : public ExplorerRepositoryTest {
 protected:
  // D{1}: repository, G1 (Processo > Detalhe, Zeta), G2 (Nove); D{2}: G3.
  void Seed()
  {
    // Old rows go first, because the two load checks below expect exactly one model type and one
    // object rule.
    Exec(QStringLiteral("DELETE FROM dbModelType"));
    Exec(QStringLiteral("DELETE FROM dbModelObject"));
    Exec(QStringLiteral("DELETE FROM dbConnectorOcc"));
    Exec(QStringLiteral("DELETE FROM dbConnector"));
    // AvailableSinceLevelOne 1 lets type 20 stand directly in a group, as mode 21 needs. The
    // object rule after it lets an object of type 10 in a type 20 model own a sub-level of type
    // 20, as mode 22 needs.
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
    // O1 lives in the repository group and becomes the owner of Detalhe through ModelIDChild; its
    // occurrence in Processo ties the two models together. Without an owner, a drop of Detalhe
    // onto a model has mode 0.
    ASSERT_TRUE(DbCreateObjectRow(q, "O1", "GR", "Dono", 10, "", "", "u", "m", 0));
    Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = 'S{1}' WHERE ObjectID = 'O1'"));
    ASSERT_TRUE(DbCreateObjectOccRow(q, "S{O1}", 0, "O1", "M{1}", 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
    Panel().show();
    Panel().BuildExplorerTree();
    // D{2} stays unloaded, so a test can check that a copy there is refused until it is loaded.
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
    // A new form per merge, prepared by mode before it is confirmed. The case values are those of
    // the drop rules, and 12 lands in the default branch.
    TfrmMerge form(*mergeHost);
    switch (merge.Mode) {
      case 11: form.PrepareCopyProject(merge.SourceDatabaseID, merge.TargetDatabaseID); break;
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
    merge.Differences = form.Differences;
  }
  QPoint At(const QString &id)
  {
    QTreeWidgetItem *node = Node(id);
    // A function that returns a value cannot hold an ASSERT, so a missing node is reported here
    // and gives an empty point below.
    EXPECT_TRUE(node) << id.toStdString();
    // An item scrolled away has its rectangle outside the viewport; scrolling first makes the
    // centre a point that a mouse could hit.
    Tree().scrollToItem(node);
    return node ? Tree().visualItemRect(node).center() : QPoint();
  }
  QMimeData *Mime(const QString &id)
  {
    // An event only points to its mime data. The fixture owns the objects for the whole test,
    // since Move and Drop use the last one again after Enter has returned.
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
    // Item views take drag events through their viewport. sendEvent handles the event before it
    // returns, so isAccepted can be read at once.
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
    // No QDrag runs here to end the drag, so the panel is told by hand. When this returns, the
    // merge has run and the tree is up to date.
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

  // Declared before mergeHost, which keeps a reference to it: members are destroyed in reverse
  // order, so the methodology goes after the host.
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
  // Measured from after the enter event: six moves over the same row give three repaints, yet each
  // move is still accepted.
  EXPECT_EQ(Panel().DragRepaintCount - repaints, 3);
  Drop(QStringLiteral("G2"));
  EXPECT_EQ(host->merges, QList<int>{21});
  EXPECT_EQ(Value(QStringLiteral("SELECT GroupID FROM dbModel WHERE ModelID = 'M{Z}'")).toString(), QStringLiteral("G2"));
  // Zeta belongs last by name. Nove was added before Alfa and still follows it. The moved model is
  // the current node afterwards, and the mark is gone.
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
  // A refused target sets the mode back to 0 but does not end the drag; moving on to Nove makes
  // the drop possible again.
  EXPECT_EQ(Panel().DragMergeMode, 0);
  EXPECT_TRUE(Move(QStringLiteral("M{9}")));
  Drop(QStringLiteral("M{9}"));
  EXPECT_EQ(host->merges, QList<int>{22});
  EXPECT_EQ(Value(QStringLiteral("SELECT ModelIDParent FROM dbModel WHERE ModelID = 'S{1}'")).toString(),
            QStringLiteral("M{9}"));
  // The owner goes along with its detail model: O1 has one occurrence in Nove and none left in
  // Processo, so it was moved and not copied.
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
  // The text is a valid model id, but it is not stored under kDragMimeType, so the format alone
  // makes the difference. Enter cannot be used, as it attaches that type itself.
  QMimeData other;
  other.setText(QStringLiteral("M{9}"));
  QDragEnterEvent event(At(QStringLiteral("D{2}")), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Tree().viewport(), &event);
  EXPECT_FALSE(event.isAccepted());
}

// A process of three levels with an allocation model, in a project of its
// own: "Aprovar pedido" (1) > "Analisar pedido" (2) > "Conferir dados" (3),
// and "Recursos da análise" (2), the allocation model of the task that owns
// "Analisar pedido". Objects sit in the model's group and in the repository
// group; a definition occurs in two models; every column of a definition
// holds a value.
class ExplorerCopyTree : public ExplorerDrag {
 protected:
  void SeedTree()
  {
    Seed();
    Exec(QStringLiteral("INSERT INTO dbModelType (ModelType, Description, AvailableSinceLevelOne) VALUES (21, "
                        "'Alocação', 1)"));
    AddProject(QStringLiteral("D{3}"), QStringLiteral("Pedidos"));
    AddGroup(QStringLiteral("G{3R}"), QStringLiteral("D{3}"), QStringLiteral("ZORV_Objects_Repository"), 0);
    AddGroup(QStringLiteral("G{3A}"), QStringLiteral("D{3}"), QString::fromUtf8("Aprovação"));
    AddModel(QStringLiteral("M{L1}"), QStringLiteral("G{3A}"), QStringLiteral("Aprovar pedido"), 1, QString());
    AddModel(QStringLiteral("M{L2}"), QStringLiteral("G{3A}"), QStringLiteral("Analisar pedido"), 2,
             QStringLiteral("M{L1}"));
    AddModel(QStringLiteral("M{A2}"), QStringLiteral("G{3A}"), QString::fromUtf8("Recursos da análise"), 2,
             QStringLiteral("M{L1}"), 21);
    AddModel(QStringLiteral("M{L3}"), QStringLiteral("G{3A}"), QStringLiteral("Conferir dados"), 3,
             QStringLiteral("M{L2}"));
    Exec(QStringLiteral("UPDATE dbModel SET Description = ?, Width = 1200 WHERE ModelID = 'M{L2}'"),
         {QStringLiteral("Sub-nível d'aprovação")});
    kAdoQuery q(&connection);
    struct Obj {
      const char *id, *group, *name;
      int type;
      const char *child, *alloc;
    };
    // O{T1} owns both the sub-level M{L2} and the allocation model M{A2}, O{T2} owns M{L3}, and
    // the rest own nothing. O{T2} and O{T4} lie in the repository group, so a copy must handle
    // both groups.
    const Obj objects[] = {{"O{T1}", "G{3A}", "Analisar pedido", 10, "M{L2}", "M{A2}"},
                           {"O{E1}", "G{3A}", "Pedido recebido", 11, "", ""},
                           {"O{T2}", "G{3R}", "Conferir dados", 10, "M{L3}", ""},
                           {"O{T3}", "G{3A}", "Registrar parecer", 10, "", ""},
                           {"O{T4}", "G{3R}", "Comparar cadastro", 10, "", ""},
                           {"O{R1}", "G{3A}", "Analista", 12, "", ""}};
    // n makes the values differ from object to object, so swapped rows show. The third, O{T2},
    // gets ID-3, 31.5 and 0.75; halves and quarters are exact in binary, so rounding cannot blur
    // the comparison.
    int n = 0;
    for (const Obj &o : objects) {
      ++n;
      ASSERT_TRUE(DbCreateObjectRow(q, o.id, o.group, o.name, std::uint8_t(o.type), QStringLiteral("ID-%1").arg(n),
                                    QStringLiteral("Descrição %1\r\ncom 'aspas'").arg(n), "u", "m", 0));
      // An empty child or alloc is bound as a typed null, not as empty text. The blob holds the
      // byte 0xFF, which does not occur in UTF-8, so an image treated as text would come back
      // changed.
      Exec(QStringLiteral("UPDATE dbObject SET ModelIDChild = ?, ModelIDAlloc = ?, FreeText01 = ?, FreeValue21 = ?, "
                          "TimeWait = ?, BlobImage = ? WHERE ObjectID = ?"),
           {*o.child ? QVariant(QString::fromLatin1(o.child)) : QVariant(QMetaType::fromType<QString>()),
            *o.alloc ? QVariant(QString::fromLatin1(o.alloc)) : QVariant(QMetaType::fromType<QString>()),
            QVariant(QStringLiteral("livre %1").arg(n)), QVariant(10.5 * n), QVariant(0.25 * n),
            QVariant(QByteArray(QByteArray("\x01\x02\xFF", 3).append(char(n)))), QVariant(QString::fromLatin1(o.id))});
    }
    const auto occ = [&](const char *id, const char *object, const char *model, int x) {
      ASSERT_TRUE(DbCreateObjectOccRow(q, id, 10, object, model, x, 40, 80, 48, 0, 0x00FFEEDD, 0, 0, "u", "m", 1, 0));
    };
    // O{T1} occurs in M{L1} and M{A2}, O{T3} in M{L2} and M{L3}. Copying model by model without
    // remembering the definitions would create these two twice and raise the row count.
    occ("S{T1}", "O{T1}", "M{L1}", 100);
    occ("S{E1}", "O{E1}", "M{L1}", 300);
    occ("S{T2}", "O{T2}", "M{L2}", 100);
    occ("S{T3}", "O{T3}", "M{L2}", 300);
    occ("S{T4}", "O{T4}", "M{L3}", 100);
    occ("S{T3b}", "O{T3}", "M{L3}", 300);
    occ("S{R1}", "O{R1}", "M{A2}", 100);
    occ("S{T1b}", "O{T1}", "M{A2}", 300);
    const auto cxn = [&](const char *id, const char *group, int type, const char *from, const char *to) {
      // A named one: an empty text travels through the file as NULL.
      ASSERT_TRUE(DbCreateConnectorRow(q, id, group, QStringLiteral("liga %1").arg(QLatin1String(id)),
                                       std::uint8_t(type), from, to, "u", "m"));
    };
    cxn("C{1}", "G{3A}", 1, "O{E1}", "O{T1}");
    cxn("C{2}", "G{3R}", 1, "O{T2}", "O{T3}");
    cxn("C{3}", "G{3A}", 2, "O{T4}", "O{T3}");
    cxn("C{4}", "G{3A}", 5, "O{R1}", "O{T1}");
    // The ends of a connector occurrence are object occurrences, while the connector itself joins
    // definitions, so these rows come after both.
    const auto cxnOcc = [&](const char *id, const char *connector, const char *model, const char *from,
                            const char *to, int points) {
      ASSERT_TRUE(DbCreateConnectorOccRow(q, id, connector, model, from, to, points, 4, 10));
    };
    cxnOcc("D{1}", "C{1}", "M{L1}", "S{E1}", "S{T1}", 2);
    cxnOcc("D{2}", "C{2}", "M{L2}", "S{T2}", "S{T3}", 3);
    cxnOcc("D{3}", "C{3}", "M{L3}", "S{T4}", "S{T3b}", 2);
    cxnOcc("D{4}", "C{4}", "M{A2}", "S{R1}", "S{T1b}", 2);
    // One empty project per copy, so that Rows reads a single copy and nothing else.
    for (const char *target : {"D{T11}", "D{T12}", "D{T13}", "D{T23}", "D{T33}"})
      AddProject(QString::fromLatin1(target), QStringLiteral("Cópia ") + QString::fromLatin1(target));
    // Seed built the tree before these projects existed, so without a new build Node would not
    // find them.
    Panel().BuildExplorerTree();
    ASSERT_TRUE(Panel().LoadProjectContents(Node(QStringLiteral("D{3}"))));
  }

  // Every row of the project's models, their occurrences, definitions and
  // connectors, all columns, ids replaced by what they name.
  QStringList Rows(const QString &project)
  {
    using Row = QList<QPair<QString, QVariant>>;
    const auto get = [](const Row &r, const char *name) {
      for (const auto &[column, value] : r)
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
          return value.toString();
      return QString();
    };
    kAdoQuery q(&connection);
    QHash<QString, QString> label;
    // Binds the project as the one parameter, so each statement must contain exactly one question
    // mark; inModels brings its own.
    const auto rows = [&](const QString &sql) {
      QList<Row> out;
      EXPECT_TRUE(SqlOpenQuery(q, sql, {project})) << q.LastError().toStdString();
      for (; !q.Eof(); q.Next()) {
        Row r;
        for (int i = 0; i < q.FieldCount(); ++i)
          r.append({q.FieldName(i), q.Field(i)});
        out << r;
      }
      q.Close();
      return out;
    };
    const QString inModels = QStringLiteral(
        "ModelID IN (SELECT ModelID FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?))");
    // Copies get new ids, so ids are turned into labels built from names. The order matters:
    // groups, models and objects first, then what refers to them, because an id without a label
    // yet would give an empty part. S{R1}, for example, becomes occ:object:Analista@model:Recursos
    // da análise/21. This holds as long as names are unique per kind and an object occurs once per
    // model.
    for (const Row &r : rows(QStringLiteral("SELECT GroupID, Name FROM dbGroup WHERE DatabaseID = ?")))
      label.insert(get(r, "GroupID"), QStringLiteral("group:") + get(r, "Name"));
    const QList<Row> models = rows(QStringLiteral("SELECT * FROM dbModel WHERE ") + inModels);
    for (const Row &r : models)
      label.insert(get(r, "ModelID"), QStringLiteral("model:") + get(r, "Name") + u'/' + get(r, "ModelType"));
    const QList<Row> occs = rows(QStringLiteral("SELECT * FROM dbObjectOcc WHERE ") + inModels);
    const QList<Row> objects = rows(
        QStringLiteral("SELECT * FROM dbObject WHERE ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE ") + inModels +
        u')');
    for (const Row &r : objects)
      label.insert(get(r, "ObjectID"), QStringLiteral("object:") + get(r, "Name"));
    for (const Row &r : occs)
      label.insert(get(r, "ObjectOccID"),
                   QStringLiteral("occ:") + label.value(get(r, "ObjectID")) + u'@' + label.value(get(r, "ModelID")));
    const QList<Row> cxnOccs = rows(QStringLiteral("SELECT * FROM dbConnectorOcc WHERE ") + inModels);
    const QList<Row> cxns = rows(
        QStringLiteral("SELECT * FROM dbConnector WHERE ConnectorID IN (SELECT ConnectorID FROM dbConnectorOcc WHERE ") +
        inModels + u')');
    // Named by its two ends, so a connector copied between the wrong objects gives a different
    // row.
    for (const Row &r : cxns)
      label.insert(get(r, "ConnectorID"), QStringLiteral("cxn:") + label.value(get(r, "ObjectIDOrigin")) + u'>' +
                                              label.value(get(r, "ObjectIDDestiny")));
    for (const Row &r : cxnOccs)
      label.insert(get(r, "ConnectorOccID"), QStringLiteral("cxnocc:") + label.value(get(r, "ConnectorID")) + u'@' +
                                                 label.value(get(r, "ModelID")));
    QStringList out;
    const auto add = [&](const char *table, const QList<Row> &records) {
      for (const Row &r : records) {
        QStringList cells;
        // NULL and empty text print differently, so a copy that turns one into the other fails.
        // Bytes are printed as hex. CreationGUID is left out of the labels and compared as stored,
        // so the copy must keep it.
        for (const auto &[column, v] : r) {
          QString text = v.isNull() ? QStringLiteral("<null>")
                         : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                     : v.toString();
          // Keys and references name what they point to; one that names
          // nothing here stays as it is, and shows.
          if (column.contains(QLatin1String("ID")) && column != u"CreationGUID" && label.contains(text))
            text = label.value(text);
          cells << column + u'=' + text;
        }
        out << QLatin1String(table) + u' ' + cells.join(u'|');
      }
    };
    add("dbModel", models);
    add("dbObject", objects);
    add("dbObjectOcc", occs);
    add("dbConnector", cxns);
    add("dbConnectorOcc", cxnOccs);
    // The queries ask for no order, so the rows are sorted to make two lists comparable.
    out.sort();
    return out;
  }
};

TEST_P(ExplorerCopyTree, EveryCopyByDropBringsTheWholeTreeAsItIs)
{
  SeedTree();
  const QStringList source = Rows(QStringLiteral("D{3}"));
  // 4 models, 6 definitions, 8 object occurrences, 4 connectors and 4 connector occurrences: 26
  // rows. A smaller number would mean that the seeding or Rows itself missed something, and the
  // comparisons below would prove little.
  ASSERT_EQ(source.size(), 4 + 6 + 8 + 4 + 4);
  struct Case {
    const char *source, *target;
    int mode;
  };
  // Whichever node is dragged, the copy must hold all 26 rows: even M{L3}, the deepest model,
  // brings the tree from its top, M{L1}, down.
  const Case cases[] = {{"D{3}", "D{T11}", 11},
                        {"G{3A}", "D{T12}", 12},
                        {"M{L1}", "D{T13}", 13},
                        {"M{L2}", "D{T23}", 13},
                        {"M{L3}", "D{T33}", 13}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    const QString target = QString::fromLatin1(c.target);
    ASSERT_TRUE(Panel().LoadProjectContents(Node(target)));
    // The source project stays loaded (loading it again answers false).
    Panel().LoadProjectContents(Node(QStringLiteral("D{3}")));
    // Expands the way down so that M{L2} and M{L3} have visible rows to drag.
    Panel().ExpandExplorerNode(Node(QStringLiteral("M{L1}")));
    Panel().ExpandExplorerNode(Node(QStringLiteral("M{L2}")));
    ASSERT_TRUE(Node(QString::fromLatin1(c.source)));
    host->merges.clear();
    zorvtest::MessageLog().clear();
    ASSERT_TRUE(Enter(QString::fromLatin1(c.source), target));
    EXPECT_EQ(Panel().DragMergeMode, c.mode);
    Drop(target);
    EXPECT_EQ(host->merges, QList<int>{c.mode});
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty()) << Texts().join(u'\n').toStdString();
    const QStringList copied = Rows(target);
    QStringList onlyCopy, onlySource;
    for (const QString &r : copied)
      if (!source.contains(r))
        onlyCopy << r;
    for (const QString &r : source)
      if (!copied.contains(r))
        onlySource << r;
    // contains does not notice a row that occurs twice, so the sizes are compared as well.
    EXPECT_EQ(copied.size(), source.size());
    EXPECT_TRUE(onlyCopy.isEmpty() && onlySource.isEmpty())
        << "copy:\n" << onlyCopy.join(u'\n').toStdString() << "\nsource:\n" << onlySource.join(u'\n').toStdString();
    // The source is as it was.
    EXPECT_EQ(Rows(QStringLiteral("D{3}")), source);
  }
}

// ExplorerCopyTree inherits the helpers of ExplorerDrag but not its tests: gtest ties a TEST_P to
// its own suite, so each of the two is instantiated once.
EXPLORER_BACKENDS(ExplorerCopyTree);

EXPLORER_BACKENDS(ExplorerDrag);

}  // namespace
