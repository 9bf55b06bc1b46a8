// A model window whose claim another user took over, or that "Desbloquear
// modelo" released, writes nothing through the window's commands on SQLite
// and MariaDB: the template group of the canvas popup and a sub-level from
// the object run the claim check first, write no row, and turn the window
// read-only with the save's message.
#include <QAction>
#include <QMenu>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "ksublevelmodel.h"
#include "mdibackend.h"
#include "mdimodelfixture.h"
#include "newrows.h"

using namespace shelltest;

namespace {

class MdiClaimTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_claim"));
    if (IsSkipped() || HasFatalFailure())
      return;
    // The popup is handed to the test instead of running its own event loop.
    M().ShowTemplatePopupAt = [this](QMenu &menu, const QPoint &) { shownMenu = &menu; };
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(QStringLiteral("Pedidos"), QStringLiteral("Vendas")));
    project = Panel().Explorer().DatabaseID;
    group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                           {QStringLiteral("DatabaseID = ? AND Name = 'Vendas'"), {project}});
    QString name = QStringLiteral("Receber pedido");
    model = CreateModelRow(M().qryMain, project, group, name, QString(), 233,
                           {QStringLiteral("duruv"), QStringLiteral("pc")});
    ASSERT_NE(model, QStringLiteral("0"));
    ASSERT_TRUE(Panel().ReloadProjectContents(Panel().Explorer().FindNodeById(project)));
    ASSERT_NO_FATAL_FAILURE(Open());
    // An activity to hang sub-levels below, written while the claim is held.
    comTObj *activity = W().CreateObject(11, 11, QPoint(300, 200), QStringLiteral("Conferir pedido"), {}, {}, 0, 0,
                                         0, TfrmModel::kTypeColor, 0);
    ASSERT_TRUE(activity);
    activityOcc = activity->cObjectOccID;
    std::vector<std::uint8_t> types;
    M().Methodology.GetSubLevelModelTypes(233, 11, types);
    for (std::uint8_t t : types)
      if (!IsAllocationModelType(t) && !detail)
        detail = t;
    ASSERT_NE(detail, 0);
  }
  void TearDown() override
  {
    if (program)
      M().ShowTemplatePopupAt = nullptr;
    MdiBackendTest::TearDown();
  }

  TfrmModel &W() { return *M().CurrentModelWindow; }
  // The model opened from its explorer node, claimed by this user.
  void Open()
  {
    ASSERT_TRUE(Panel().SelectExplorerNodeById(model, true));
    ASSERT_EQ(M().OpenModelID(), model);
    ASSERT_TRUE(M().CurrentModelWindow);
    ASSERT_TRUE(W().Editable);
  }
  // Closed and opened again with a fresh claim.
  void Reopen()
  {
    if (M().CurrentModelWindow)
      ASSERT_TRUE(M().SaveAndCloseModel(M().CurrentModelWindow, true));
    ASSERT_EQ(SqlExecute(M().qryAux2, QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {model}), 1);
    ASSERT_NO_FATAL_FAILURE(Open());
  }
  // Rows of every table a command of the window writes.
  QString Counts()
  {
    QStringList out;
    for (const char *t : {"dbModel", "dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"})
      out << QString::number(SqlCountRows(M().qryAux2, QLatin1String(t), {QStringLiteral("1 = ?"), {1}}));
    return out.join(u',');
  }
  // The three-activity group of the canvas popup at a free point.
  bool InsertTemplateGroup()
  {
    shownMenu = nullptr;
    const int before = W().CountObjects();
    if (!M().ModelHost().ShowCanvasPopup(W(), QPoint(700, 120)) || !shownMenu)
      return false;
    QAction *three = nullptr;
    for (QAction *a : shownMenu->findChildren<QAction *>())
      if (a->objectName() == QStringLiteral("mnuActivityH3"))
        three = a;
    if (!three)
      return false;
    three->trigger();
    return M().CurrentModelWindow && W().CountObjects() > before;
  }
  bool CreateSubLevel()
  {
    comTObj *activity = W().FindObjectByOccId(activityOcc);
    return activity && M().ModelHost().CreateSubLevel(W(), *activity, detail);
  }

  QString project, group, model, activityOcc;
  std::uint8_t detail = 0;
  QMenu *shownMenu = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiClaimTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(MdiClaimTest, TemplateGroupsAndSubLevelsWriteNothingOnceTheClaimIsGone)
{
  struct Loss {
    const char *name, *told, *statement;
  };
  const Loss losses[] = {
      {"takeover", "passou a ser editado por bruno",
       "UPDATE dbModel SET FlagOpen = 1, LastChangeUser = 'bruno', LastChangeMachine = 'pc-bruno' WHERE ModelID = ?"},
      {"unlock", "foi desbloqueado", "UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"},
  };
  struct Command {
    const char *name;
    std::function<bool()> run;
  };
  const Command commands[] = {{"template group", [&] { return InsertTemplateGroup(); }},
                              {"sub-level", [&] { return CreateSubLevel(); }}};
  for (const Loss &loss : losses) {
    for (const Command &command : commands) {
      SCOPED_TRACE(std::string(loss.name) + " / " + command.name);
      ASSERT_NO_FATAL_FAILURE(Reopen());
      const int objects = W().CountObjects();
      const QString child = W().FindObjectByOccId(activityOcc)->cChildModelID;
      const QString before = Counts();
      ASSERT_EQ(SqlExecute(M().qryAux2, QLatin1String(loss.statement), {model}), 1);
      zorvtest::MessageLog().clear();
      EXPECT_FALSE(command.run());
      EXPECT_EQ(Counts(), before);
      ASSERT_TRUE(M().CurrentModelWindow);
      EXPECT_FALSE(W().Editable);
      EXPECT_EQ(W().CountObjects(), objects);
      EXPECT_EQ(W().FindObjectByOccId(activityOcc)->cChildModelID, child);
      // One box: the save's, none of the command's own failure.
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8(loss.told)))
          << zorvtest::MessageLog().last().text.toStdString();
    }
  }
  // With the claim held both write.
  for (const Command &command : commands) {
    SCOPED_TRACE(command.name);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    const QString before = Counts();
    EXPECT_TRUE(command.run());
    EXPECT_NE(Counts(), before);
    EXPECT_TRUE(W().Editable);
  }
  zorvtest::SaveScreenshot(M(), QStringLiteral("mdi_claim_held"));
}

}  // namespace
