// Projects, groups and models made and deleted through the main window's
// commands after a real sign-in, on SQLite and on MariaDB: the dialogs and
// the deletion form answered through the modal seam, the confirmations
// through the message seam.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTreeWidget>

#include "explorerpanel.h"
#include "formdelete.h"
#include "formeditnode.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "clock.h"
#include "mdibackend.h"
#include "mdimodelfixture.h"
#include "zodov_functions_controls.h"

using namespace shelltest;

namespace {

// The explorer's guards count time: tests move this clock a second at a
// time between gestures.
struct SteppedClock {
  QDateTime now = QDateTime::currentDateTime();
  SteppedClock() { SetClockSource([this] { return now; }); }
  ~SteppedClock() { SetClockSource({}); }
  SteppedClock(const SteppedClock &) = delete;
  SteppedClock &operator=(const SteppedClock &) = delete;
  void Later() { now = now.addSecs(1); }
};

class MdiProjectsTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_projects"));
    if (IsSkipped() || HasFatalFailure())
      return;
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this](QDialog &d) { return Answer(d); });
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      asked.append(r);
      if (r.kind != MsgKind::YesNo)
        return 0;
      const int n = questions++;
      return n < yesAnswers ? 1 : 0;
    });
  }

  // The dialogs as a user answers them: the next name typed, the first
  // model type, Save; the deletion form runs at once.
  int Answer(QDialog &d)
  {
    dialogs.append(QString::fromLatin1(d.metaObject()->className()));
    if (auto *edit = qobject_cast<kEditNodeDialog *>(&d)) {
      zorvtest::ShowForTest(*edit);
      edit->NameEdit()->setText(names.isEmpty() ? QStringLiteral("Sem nome") : names.takeFirst());
      if (auto *type = edit->findChild<QComboBox *>(); type && type->isVisible() && type->currentIndex() < 0)
        type->setCurrentIndex(0);
      edit->actSaveExecute();
      if (edit->isVisible())
        edit->actCloseExecute();
      return edit->result();
    }
    if (auto *form = qobject_cast<TfrmDelete *>(&d)) {
      form->Execute();
      return form->Succeeded() ? QDialog::Accepted : QDialog::Rejected;
    }
    return QDialog::Rejected;
  }
  QString Value(const QString &column, const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlSelectValue(M().qryAux2, column, table, {where, values});
  }
  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlCountRows(M().qryAux2, table, {where, values});
  }
  QTreeWidgetItem *Node(const QString &id) { return Panel().Explorer().FindNodeById(id); }
  QTreeWidgetItem *ChildNamed(QTreeWidgetItem *parent, const QString &text)
  {
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->child(i)->text(0) == text)
        return parent->child(i);
    return nullptr;
  }
  void Select(const QString &id) { ASSERT_TRUE(Panel().SelectExplorerNodeById(id, false)); }
  void Answers(int yes)
  {
    asked.clear();
    questions = 0;
    yesAnswers = yes;
  }
  int Questions() const
  {
    int n = 0;
    for (const MsgRequest &r : asked)
      n += r.kind == MsgKind::YesNo;
    return n;
  }

  // An empty project, a group and two models in it, all through the commands.
  void CreateAll()
  {
    Answers(99);
    M().actProjectCreate_EmptyExecute();
    project = Value("DatabaseID", "dbDatabase", "Name = ?", {QStringLiteral("_Template Vazio")});
    ASSERT_FALSE(project.isEmpty());
    ASSERT_TRUE(Node(project));
    EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Projeto criado (Template Vazio): _Template Vazio")));

    Select(project);
    names = {QStringLiteral("Vendas d'Ávila \\ Norte")};
    M().actGroupCreateExecute();
    // Quotes go, the backslash stays.
    group = Value("GroupID", "dbGroup", "DatabaseID = ? AND Name = ?",
                  {project, QStringLiteral("Vendas dÁvila \\ Norte")});
    ASSERT_FALSE(group.isEmpty());
    ASSERT_TRUE(Node(group));
    EXPECT_EQ(Node(group)->parent(), Node(project));
    // The status bar names what was stored, not what was typed.
    EXPECT_TRUE(M().StatusPanelText(4).endsWith(QStringLiteral(": Vendas dÁvila \\ Norte")))
        << M().StatusPanelText(4).toStdString();

    Select(group);
    names = {QStringLiteral("Receber pedido")};
    M().actModelOneCreateExecute();
    model = Value("ModelID", "dbModel", "GroupID = ? AND Name = ?", {group, QStringLiteral("Receber pedido")});
    ASSERT_FALSE(model.isEmpty());
    ASSERT_TRUE(Node(model));
    EXPECT_EQ(Node(model)->parent(), Node(group));
    // A new model opens at once.
    ASSERT_TRUE(M().CurrentModelWindow);
    EXPECT_EQ(M().OpenModelID(), model);

    Select(group);
    names = {QStringLiteral("Entregar pedido")};
    M().actModelOneCreateExecute();
    second = Value("ModelID", "dbModel", "GroupID = ? AND Name = ?", {group, QStringLiteral("Entregar pedido")});
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(Node(second));
  }

  QStringList names;
  int questions = 0, yesAnswers = 99;
  QString project, group, model, second;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiProjectsTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(MdiProjectsTest, ProjectGroupAndModelsMadeThroughTheCommandsShowInTheExplorer)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());
  // The empty project has its working group and the objects' repository.
  EXPECT_TRUE(ChildNamed(Node(project), QStringLiteral("Grupo")));
  EXPECT_EQ(Count("dbGroup", "DatabaseID = ? AND Name = ?", {project, QStringLiteral("ZORV_Objects_Repository")}), 1);
  EXPECT_EQ(dialogs, QStringList({"TfrmEditGroup", "TfrmEditModel", "TfrmEditModel"}));
  Panel().Tree()->expandAll();
  SaveScreenshot(M(), QStringLiteral("mdi_projects_created"));

  // F2 on the group renames it through its dialog.
  Select(group);
  names = {QStringLiteral("Vendas \"Sul\"")};
  M().RenameCurrentNode();
  EXPECT_EQ(Value("Name", "dbGroup", "GroupID = ?", {group}), QStringLiteral("Vendas Sul"));
  ASSERT_TRUE(Node(group));
  EXPECT_EQ(Node(group)->text(0), QStringLiteral("Vendas Sul"));
  EXPECT_TRUE(M().StatusPanelText(4).endsWith(QStringLiteral("Grupo renomeado: Vendas Sul")))
      << M().StatusPanelText(4).toStdString();
  // A model renamed with quotes: the bar shows the stored name.
  Select(model);
  names = {QStringLiteral("Receber 'pedido'")};
  M().RenameCurrentNode();
  EXPECT_EQ(Value("Name", "dbModel", "ModelID = ?", {model}), QStringLiteral("Receber pedido"));
  EXPECT_TRUE(M().StatusPanelText(4).endsWith(QStringLiteral(": Receber pedido")))
      << M().StatusPanelText(4).toStdString();

  // A second empty project gets a name of its own, and its node.
  Answers(99);
  M().actProjectCreate_EmptyExecute();
  const QString other = Value("DatabaseID", "dbDatabase", "Name = ?", {QStringLiteral("_Template Vazio #01")});
  ASSERT_FALSE(other.isEmpty());
  ASSERT_TRUE(Node(other));
  EXPECT_TRUE(ChildNamed(Node(other), QStringLiteral("Grupo")));
  EXPECT_EQ(Panel().Explorer().CurrentNode, Node(other));
}

TEST_P(MdiProjectsTest, DeletingAModelAndAGroupAsksAndRemovesRowsAndNodes)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());

  // A model without sub-levels: one question; the open model is closed first.
  Select(model);
  Answers(1);
  M().actExplorerDeleteExecute();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {model}), 0);
  EXPECT_FALSE(Node(model));
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {second}), 1);
  EXPECT_NE(M().OpenModelID(), model);
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Modelo apagado: Receber pedido (level 1)")));

  // A group with a model: two questions; the group and its model go.
  Select(group);
  Answers(2);
  M().actGroupDeleteExecute();
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(Count("dbGroup", "GroupID = ?", {group}), 0);
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {second}), 0);
  EXPECT_FALSE(Node(group));
  EXPECT_FALSE(Node(second));
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Grupo apagado: Vendas dÁvila \\ Norte")));
  // The project and its other groups stay, and it is current again.
  ASSERT_TRUE(Node(project));
  EXPECT_EQ(Panel().Explorer().CurrentNode, Node(project));
  EXPECT_EQ(Count("dbGroup", "DatabaseID = ?", {project}), 2);
}

TEST_P(MdiProjectsTest, ANoToAnyQuestionDeletesNothing)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());
  struct Case {
    const char *what;
    int yes;
    int questions;
  };
  // The project is asked three times; a No on the second or third stops it.
  for (const Case &c : {Case{"project, second No", 1, 2}, Case{"project, third No", 2, 3}}) {
    SCOPED_TRACE(c.what);
    Select(project);
    Answers(c.yes);
    M().actProjectDeleteExecute();
    EXPECT_EQ(Questions(), c.questions);
    EXPECT_EQ(Count("dbDatabase", "DatabaseID = ?", {project}), 1);
    EXPECT_TRUE(Node(project));
  }
  Select(group);
  Answers(1);
  M().actGroupDeleteExecute();
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(Count("dbGroup", "GroupID = ?", {group}), 1);
  EXPECT_TRUE(Node(group));
  Select(model);
  Answers(0);
  M().actModelOneDeleteExecute();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Count("dbModel", "GroupID = ?", {group}), 2);
  EXPECT_TRUE(Node(model));
  EXPECT_FALSE(dialogs.contains(QStringLiteral("TfrmDelete")));

  // Three Yes delete the whole project.
  Select(project);
  Answers(3);
  M().actProjectDeleteExecute();
  EXPECT_EQ(Count("dbDatabase", "DatabaseID = ?", {project}), 0);
  EXPECT_EQ(Count("dbGroup", "DatabaseID = ?", {project}), 0);
  EXPECT_EQ(Count("dbModel", "GroupID = ?", {group}), 0);
  EXPECT_FALSE(Node(project));
}

TEST_P(MdiProjectsTest, SubLevelModelsGoWithTheirSubtree)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());
  // Two sub-levels below the first model, one below the other.
  const QString sub = "M{SUB-1}", subsub = "M{SUB-2}", other = "M{SUB-3}";
  ASSERT_TRUE(DbCreateModelRow(M().qryMain, sub, group, model, "Detalhe", 233, 2, QString(), "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(M().qryMain, subsub, group, sub, "Detalhe fino", 233, 3, QString(), "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(M().qryMain, other, group, model, "Outro detalhe", 233, 2, QString(), "u", "m"));
  ASSERT_TRUE(Panel().ReloadProjectContents(Node(project)));
  ASSERT_TRUE(Node(subsub));
  ASSERT_EQ(Node(subsub)->parent(), Node(sub));

  // From the explorer: a sub-level with a child is asked twice.
  Select(sub);
  Answers(2);
  M().actExplorerDeleteExecute();
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(Count("dbModel", "ModelID IN (?, ?)", {sub, subsub}), 0);
  EXPECT_FALSE(Node(sub));
  EXPECT_FALSE(Node(subsub));
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Modelo apagado: Detalhe (level 2)")));

  // As the model window asks for it: the open parent model stays open.
  ASSERT_TRUE(Panel().SelectExplorerNodeById(model, true));
  ASSERT_EQ(M().OpenModelID(), model);
  Answers(1);
  EXPECT_TRUE(M().DeleteSublevelModel(model, other));
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {other}), 0);
  EXPECT_FALSE(Node(other));
  EXPECT_EQ(M().OpenModelID(), model);
  EXPECT_EQ(Count("dbModel", "ModelID = ?", {model}), 1);
  EXPECT_FALSE(M().DeleteSublevelModel(model, other));
}

TEST_P(MdiProjectsTest, NodesExpandAndCollapseByTheirButtonsDoubleClicksAndKeysAfterANewProject)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());
  // The explorer's guards count time: a second passes between gestures.
  SteppedClock clock;
  const auto later = [&clock] { clock.Later(); };
  QTreeWidget *tree = Panel().Tree();
  QWidget *view = tree->viewport();
  const auto doubleClick = [view](QPoint at) {
    Click(view, at);
    SendMouse(view, QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    SendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, at);
  };
  const auto button = [tree](QTreeWidgetItem *node) {
    const QRect r = tree->visualItemRect(node);
    return QPoint(r.left() - tree->indentation() / 2, r.center().y());
  };
  const auto caption = [tree](QTreeWidgetItem *node) {
    const QRect r = tree->visualItemRect(node);
    return QPoint(r.left() + 30, r.center().y());
  };

  // A second project: the first keeps its nodes open and reachable.
  later();
  Answers(99);
  M().actProjectCreate_EmptyExecute();
  QTreeWidgetItem *first = Node(project);
  ASSERT_TRUE(first && Node(group) && Node(model));
  EXPECT_TRUE(first->isExpanded());
  EXPECT_TRUE(Node(group)->isExpanded());
  SaveScreenshot(M(), QStringLiteral("mdi_projects_second"));

  // The project's button folds it and opens it again.
  later();
  Click(view, button(first));
  EXPECT_FALSE(first->isExpanded());
  later();
  Click(view, button(first));
  EXPECT_TRUE(first->isExpanded());

  // A double click on the group's caption folds and unfolds it.
  QTreeWidgetItem *groupNode = Node(group);
  later();
  doubleClick(caption(groupNode));
  EXPECT_FALSE(groupNode->isExpanded());
  later();
  doubleClick(caption(groupNode));
  EXPECT_TRUE(groupNode->isExpanded());

  // Without an open model, Left, Right, "+", "-" and "*" act on the current node.
  M().SaveAndCloseModel(M().CurrentModelWindow, true);
  ASSERT_FALSE(M().CurrentModelWindow);
  Select(project);
  const auto key = [&](int k) {
    later();
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(tree, &down);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(tree, &up);
  };
  key(Qt::Key_Left);
  EXPECT_FALSE(first->isExpanded());
  key(Qt::Key_Right);
  EXPECT_TRUE(first->isExpanded());
  key(Qt::Key_Minus);
  EXPECT_FALSE(first->isExpanded());
  groupNode->setExpanded(false);
  key(Qt::Key_Asterisk);
  EXPECT_TRUE(first->isExpanded());
  EXPECT_TRUE(groupNode->isExpanded());
  // And a model is reachable: a click on it opens it.
  later();
  Click(view, caption(Node(model)));
  ASSERT_TRUE(M().CurrentModelWindow);
  EXPECT_EQ(M().OpenModelID(), model);
}

}  // namespace

TEST_P(MdiProjectsTest, AModelHeldByAnotherUserIsClaimedByTheNextClickOnItsNodeOnceFree)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());
  SteppedClock clock;
  QWidget *view = Panel().Tree()->viewport();
  Panel().Tree()->expandAll();
  const auto caption = [this](const QString &id) {
    const QRect r = Panel().Tree()->visualItemRect(Node(id));
    return QPoint(r.left() + 30, r.center().y());
  };
  const auto hold = [this](const QString &user) {
    ASSERT_EQ(SqlExecute(M().qryAux2,
                         QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ?, LastChangeDate = ? "
                                        "WHERE ModelID = ?"),
                         {user, QDateTime::currentDateTime(), model}),
              1);
  };
  const auto release = [this] {
    ASSERT_EQ(SqlExecute(M().qryAux2, QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {model}),
              1);
  };
  const auto inUseBoxes = [this] {
    int n = 0;
    for (const MsgRequest &r : asked)
      n += r.text.contains(QStringLiteral("MODELO EM USO"));
    return n;
  };
  ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed and opened again" : "clicked again");
    hold(QStringLiteral("bia"));
    Answers(99);
    // The press opens the model read-only; the box it shows takes the release.
    clock.Later();
    SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, caption(model));
    ASSERT_TRUE(M().CurrentModelWindow);
    EXPECT_FALSE(M().CurrentModelWindow->Editable);
    EXPECT_EQ(inUseBoxes(), 1);
    // The other user closes it; the next click on its node claims it.
    release();
    if (closeFirst) {
      M().UpdateActionStates();
      ASSERT_TRUE(M().actModelClose->isEnabled());
      M().actModelClose->trigger();
      ASSERT_FALSE(M().CurrentModelWindow);
    }
    clock.Later();
    Click(view, caption(model));
    ASSERT_TRUE(M().CurrentModelWindow);
    EXPECT_EQ(M().OpenModelID(), model);
    EXPECT_TRUE(M().CurrentModelWindow->Editable);
    EXPECT_EQ(Value("LastChangeUser", "dbModel", "ModelID = ?", {model}), QStringLiteral("duruv"));
    EXPECT_EQ(inUseBoxes(), 1);
    ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
  }
}

TEST_P(MdiProjectsTest, AProjectOpenedByItsButtonAfterAStartShowsItsModels)
{
  CreateAll();
  ASSERT_FALSE(HasFailure());
  SteppedClock clock;
  // The tree as the next start builds it: projects folded, none loaded.
  ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
  M().BuildExplorerTree();
  QTreeWidget *tree = Panel().Tree();
  QWidget *view = tree->viewport();
  ASSERT_TRUE(Node(project) && Node(group));
  ASSERT_FALSE(Node(model));
  const auto button = [tree](QTreeWidgetItem *node) {
    const QRect r = tree->visualItemRect(node);
    return QPoint(r.left() - tree->indentation() / 2, r.center().y());
  };
  clock.Later();
  Click(view, button(Node(project)));
  ASSERT_TRUE(Node(project)->isExpanded());
  // Its group has its models, and its own button opens it.
  ASSERT_TRUE(Node(model));
  EXPECT_EQ(Node(model)->parent(), Node(group));
  Node(group)->setExpanded(false);
  clock.Later();
  Click(view, button(Node(group)));
  EXPECT_TRUE(Node(group)->isExpanded());
  clock.Later();
  const QRect r = tree->visualItemRect(Node(model));
  Click(view, QPoint(r.left() + 30, r.center().y()));
  ASSERT_TRUE(M().CurrentModelWindow);
  EXPECT_EQ(M().OpenModelID(), model);
}
