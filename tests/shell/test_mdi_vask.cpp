// The internal maintenance tools in the main window: made only with the
// maintenance switch, shown only to a signed-in administrator, and every
// item asks again when it runs.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "formcertifyuser.h"
#include "kdbmidas_functions.h"
#include "mdibackend.h"
#include "shellservices.h"

using namespace shelltest;

namespace {

// Starts the main window on the chosen database and keeps each message box a tool raises, so a
// test can tell what ran from what was asked. Tests turn the maintenance tools on themselves with
// SwitchOn, because the plain state after SetUp is a case of its own.
class MdiVaskTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    // StartOn can skip the test or fail fatally, and neither ends SetUp by itself, so both are
    // checked before anything else is set up.
    StartOn(QStringLiteral("zorv_mdi_vask"));
    if (IsSkipped() || HasFatalFailure())
      return;
    // Held beyond SetUp so that boxes raised in the test body are caught too. Each request is
    // appended in order and answered with 0, which declines a Yes/No question.
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      asked.append(r);
      return r.kind == MsgKind::YesNo ? 0 : 0;
    });
  }
  void SwitchOn()
  {
    // Services() gives read-only access, so the cast changes the flag the window itself reads.
    // UpdateActionStates must follow, since the tests expect the menu to exist right after this
    // call.
    const_cast<kShellServices &>(M().Services()).MaintenanceTools = true;
    M().UpdateActionStates();
  }
  // Searches submenus as well as the top level. Gives null before the menu is made or for an
  // unknown name, and callers trigger the result unchecked.
  QAction *Item(const char *name)
  {
    return M().mnuVaskTools ? M().mnuVaskTools->findChild<QAction *>(QString::fromUtf8(name)) : nullptr;
  }
  QStringList Captions(QMenu *menu)
  {
    QStringList out;
    // isVisible() on an action is its own setting, so a menu that was never opened can be listed.
    // Hidden entries stay in the list with a suffix.
    for (QAction *a : menu->actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isVisible() ? "" : " (hidden)"));
    return out;
  }
};

TEST(MaintenanceSwitch, IsTakenOutBeforeTheWordsBecomeTheHint)
{
  QStringList words{"--maintenance", "modelo.zrv", "--maintenance"};
  // Both copies of the switch go in one call and the list is edited in place, which is why the
  // second call finds none. The match is case-sensitive.
  EXPECT_TRUE(TakeMaintenanceSwitch(words));
  EXPECT_EQ(words, QStringList{"modelo.zrv"});
  EXPECT_FALSE(TakeMaintenanceSwitch(words));
  QStringList other{"--Maintenance"};
  EXPECT_FALSE(TakeMaintenanceSwitch(other));
}

INSTANTIATE_TEST_SUITE_P(Backends, MdiVaskTest, testing::Values(MdiBackend::Sqlite), MdiBackendName);

TEST_P(MdiVaskTest, WithoutTheSwitchNothingOfItExists)
{
  // Establishes that the user has the rights, so the missing menu can only be due to the switch.
  ASSERT_TRUE(M().IsAdministrator());
  M().UpdateActionStates();
  EXPECT_EQ(M().mnuVaskTools, nullptr);
  EXPECT_EQ(M().btnMethod_Insert, nullptr);
  EXPECT_EQ(M().btnDebug01, nullptr);
  // The search by object name would also find a widget that was created without being stored in
  // its member.
  EXPECT_TRUE(M().findChildren<QMenu *>(QStringLiteral("mnuVaskTools")).isEmpty());
  EXPECT_TRUE(M().findChildren<QToolButton *>(QStringLiteral("btnMethod_Show")).isEmpty());
}

TEST_P(MdiVaskTest, TheMenuShowsTheToolsToAnAdministrator)
{
  SwitchOn();
  ASSERT_NE(M().mnuVaskTools, nullptr);
  QMenu &vask = *M().mnuVaskTools;
  EXPECT_EQ(vask.title(), "Vask");
  EXPECT_EQ(vask.menuAction()->toolTip(), "Internal use only");
  EXPECT_FALSE(M().menuBar()->isHidden());
  EXPECT_EQ(Captions(&vask), (QStringList{"Current model", "Selected objects in model", "Database direct actions", "-",
                                          "Migration delivery", "-", "Migration from ARIS to ZORV (hidden)",
                                          "xxx (hidden)", "Developer"}));
  auto *database = vask.findChild<QMenu *>(QStringLiteral("mnuVaskDatabase"));
  ASSERT_TRUE(database);
  EXPECT_EQ(Captions(database),
            (QStringList{"Find Object occurrence (needs GUID) (hidden)", "Find Connector occurrence (needs GUID) (hidden)",
                         "-", "All objects - Consolidate all objects of an specific type (hidden)",
                         "All objects - Apply default Size and Color (except pools and lanes)",
                         "All objects - Suggest Name Position for BPMN Events", "-",
                         "All connectors - Suggest Dock Points", "-", "Ensure only one occurrence - BPMN Gateways",
                         "Ensure only one occurrence - BPMN Gateway connectors",
                         "Ensure only one occurrence - BPMN Events"}));
  auto *flow = vask.findChild<QMenu *>(QStringLiteral("mnuVaskModelSuggestFlow"));
  ASSERT_TRUE(flow);
  EXPECT_FALSE(flow->menuAction()->isVisible());
  EXPECT_FALSE(flow->menuAction()->isEnabled());
  for (QToolButton *b : {M().btnMethod_Insert, M().btnMethod_Hide, M().btnMethod_Show, M().btnDebug01}) {
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
  }
  EXPECT_EQ(M().btnMethod_Insert->text().simplified(), "Insert Vertical Lane on BPMN Model");

  // A repository-wide item asks first, naming its scope; No changes nothing.
  Item("mnuVaskDatabaseSuggestDockpoints")->trigger();
  // The question comes first; answering it with 0 brings the second box. The list is cleared after
  // each command so that every count belongs to one command.
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].text.contains("TODOS os projetos"));
  EXPECT_EQ(asked[1].text, "Ação não confirmada");
  asked.clear();
  Item("mnuVaskMigrationUlmerCountStatus")->trigger();
  ASSERT_EQ(asked.size(), 1);
  asked.clear();
  M().btnDebug01->click();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].text.startsWith("Quantidade de objetos no banco de dados = "));
  asked.clear();
  M().btnMethod_Insert->click();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].text, QString::fromUtf8("Sua metodologia já continha a atualização"));

  // The pictures: the main window and the open menus.
  SaveScreenshot(M(), QStringLiteral("vask_mainwindow"));
  // popup() returns at once, unlike exec(), so the picture can be taken while the menu is open.
  vask.popup(M().mapToGlobal(QPoint(0, M().menuBar()->height())));
  vask.setActiveAction(database->menuAction());
  SaveScreenshot(vask, QStringLiteral("vask_menu"));
  database->popup(vask.geometry().topRight());
  SaveScreenshot(*database, QStringLiteral("vask_menu_database"));
  database->hide();
  vask.hide();
}

TEST_P(MdiVaskTest, NoOtherUserGetsAMenuAnActionOrAButton)
{
  SwitchOn();
  ASSERT_NE(M().mnuVaskTools, nullptr);
  // Signing out hides the menu but does not destroy it, so Item can still find its actions below.
  frmCertifyUser->CertifyUser.LoggedIn = false;
  M().UpdateActionStates();
  EXPECT_FALSE(M().mnuVaskTools->menuAction()->isVisible());
  EXPECT_FALSE(M().mnuVaskTools->isEnabled());
  EXPECT_TRUE(M().menuBar()->isHidden());
  for (QToolButton *b : {M().btnMethod_Insert, M().btnMethod_Hide, M().btnMethod_Show, M().btnDebug01})
    EXPECT_TRUE(b->isHidden());
  // Even reached some other way, the tools do nothing.
  const QString before = SqlSelectValue(M().qryAux2, "AvailableOnToolbar", "dbModelObject",
                                        {"ModelType = 150 AND ObjectType = 20 AND ObjOccType = 148", {}});
  for (const char *name : {"mnuVaskDatabaseSuggestDockpoints", "mnuVaskDatabaseApplyDefaultSizeColor",
                           "mnuVaskDatabaseEnsureOccGateway", "mnuVaskMigrationUlmerCountStatus",
                           "mnuDeliveryVisitAllModels", "mnuConvModelBPMN", "btnDev3"})
    Item(name)->trigger();
  // Hiding a button does not stop click(), so this reaches the handler's own check.
  M().btnMethod_Hide->click();
  M().btnDebug01->click();
  EXPECT_TRUE(asked.isEmpty());
  // Catches a change made silently, which the empty list of boxes would not show.
  EXPECT_EQ(SqlSelectValue(M().qryAux2, "AvailableOnToolbar", "dbModelObject",
                           {"ModelType = 150 AND ObjectType = 20 AND ObjOccType = 148", {}}),
            before);
  // The checks after the sign-out are EXPECTs, so a failure among them still reaches this line and
  // the user is signed in again.
  frmCertifyUser->CertifyUser.LoggedIn = true;
}

}  // namespace
