// The explorer's project commands that reorganise, defragment and count a
// project, run through the main window after a real sign-in, on SQLite and
// MariaDB; the forms answered through the modal seam.
#include <QAction>

#include "explorerpanel.h"
#include "formdefrag.h"
#include "formreorganize.h"
#include "formstatistics.h"
#include "formviewmanager.h"
#include "formcertifyuser.h"
#include <QPlainTextEdit>
#include <QToolButton>
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_objects.h"
#include "mdibackend.h"

using namespace shelltest;

namespace {

// Runs the main window's reorganize, defragment, statistics and view manager commands on both
// backends and checks which dialogs open, what the user is asked and what the rows hold
// afterwards. SetUp builds the state the tests share: two hooks that record dialogs and message
// boxes, an empty project and an object row that the fixture puts in no model. A test then runs a
// command and reads dialogs, asked, the status panel and the database. Creating the project may
// itself fill the two lists, so SetUp empties them last and a test counts what it caused itself.
class MdiProjectToolsTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_projecttools"));
    // A skip or fatal failure inside StartOn returns from StartOn alone, so without this check
    // SetUp would go on with a main window that may not exist.
    if (IsSkipped() || HasFatalFailure())
      return;
    runner = std::make_unique<zorvtest::ScopedModalRunner>([this](QDialog &d) {
      dialogs.append(QString::fromLatin1(d.metaObject()->className()));
      if (auto *form = qobject_cast<TfrmReorganize *>(&d))
        form->Execute();
      else if (auto *form = qobject_cast<TfrmDefrag *>(&d))
        form->Execute();
      else if (auto *form = qobject_cast<TfrmViewManager *>(&d))
        viewSelect = form->ViewSelect()->toPlainText();
      // Accepted is returned whatever the form achieved, so the tests judge success by the rows
      // and the status text.
      return int(QDialog::Accepted);
    });
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      asked.append(r);
      // A yes/no question gets the value of yes, which a test sets to 0 to refuse; other message
      // kinds get 0.
      return r.kind == MsgKind::YesNo ? yes : 0;
    });
    yes = 1;
    M().actProjectCreate_EmptyExecute();
    project = Value("DatabaseID", "dbDatabase", "Name = ?", {QStringLiteral("_Template Vazio")});
    ASSERT_FALSE(project.isEmpty());
    repository = Value("GroupID", "dbGroup", "DatabaseID = ? AND Name = ?",
                       {project, QStringLiteral("ZORV_Objects_Repository")});
    ASSERT_FALSE(repository.isEmpty());
    // No occurrence is made for this object, which is why the reorganize is expected to delete it.
    ASSERT_TRUE(DbCreateObjectRow(M().qryAux2, "OORPHAN", repository, "Sem uso", 10, QString(), QString(), "u", "m", 0));
    ASSERT_TRUE(Panel().SelectExplorerNodeById(project, false));
    M().UpdateActionStates();
    dialogs.clear();
    asked.clear();
  }
  QString Value(const QString &column, const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlSelectValue(M().qryAux2, column, table, {where, values});
  }
  bool OrphanExists() { return SqlRowExists(M().qryAux2, "dbObject", {"ObjectID = ?", {"OORPHAN"}}); }

  int yes = 1;
  QString project, repository, viewSelect;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiProjectToolsTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

TEST_P(MdiProjectToolsTest, TheThreeProjectCommandsRunTheirFormsAndSayWhatTheyDid)
{
  for (QAction *a : {M().actProjectReorganize, M().actProjectDefrag, M().actProjectStatistics})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

  // No to the question: nothing runs.
  yes = 0;
  M().actProjectReorganize->trigger();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].text.contains(QString::fromUtf8("CONFIRMA REORGANIZAÇÃO ?")));
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_TRUE(OrphanExists());

  yes = 1;
  M().actProjectReorganize->trigger();
  // The refused run left the list empty, so one entry here proves a single dialog; the later
  // checks look at the last entry.
  EXPECT_EQ(dialogs, QStringList{"TfrmReorganize"});
  EXPECT_FALSE(OrphanExists());
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Projeto reorganizado: _Template Vazio")));

  M().actProjectDefrag->trigger();
  EXPECT_EQ(dialogs.last(), "TfrmDefrag");
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Projeto desfragmentado: _Template Vazio")));

  M().actProjectStatistics->trigger();
  EXPECT_EQ(dialogs.last(), "TfrmStatistics");
  EXPECT_TRUE(M().StatusPanelText(4).contains(QStringLiteral("Projeto consultado: _Template Vazio")));
}

TEST_P(MdiProjectToolsTest, AProjectDeletedByAnotherUserIsToldAndNotRun)
{
  // The groups are pointed at another id first, so that no dbGroup row refers to the project when
  // its own row goes.
  ASSERT_GE(SqlExecute(M().qryAux2, "UPDATE dbGroup SET DatabaseID = ? WHERE DatabaseID = ?", {"elsewhere", project}), 1);
  ASSERT_EQ(SqlDeleteRows(M().qryAux2, "dbDatabase", {"DatabaseID = ?", {project}}), 1);
  M().actProjectStatisticsExecute();
  EXPECT_TRUE(dialogs.isEmpty());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].text.contains(QString::fromUtf8("não existe mais")));
}

TEST_P(MdiProjectToolsTest, OnlyAnAdministratorReachesTheViewManager)
{
  ASSERT_TRUE(M().btnViewManager);
  ASSERT_TRUE(M().IsAdministrator());
  EXPECT_FALSE(M().btnViewManager->isHidden());
  M().actViewManager->trigger();
  EXPECT_EQ(dialogs, QStringList{"TfrmViewManager"});
  EXPECT_EQ(viewSelect, "SELECT * FROM dbModel");
  // Signed out (or of another profile): no button, and the command does nothing.
  frmCertifyUser->CertifyUser.LoggedIn = false;
  M().UpdateAdminTools();
  EXPECT_TRUE(M().btnViewManager->isHidden());
  dialogs.clear();
  // The handler is called directly because the button is hidden, which shows that the command
  // itself refuses too.
  M().btnViewManagerClick();
  EXPECT_TRUE(dialogs.isEmpty());
  frmCertifyUser->CertifyUser.LoggedIn = true;
}

}  // namespace
