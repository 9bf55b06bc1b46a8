/*
 * Fills the signed-in program's repository with rows and then drives its main window, so tests
 * work on data the program loads itself. The row builders write through the main window's own
 * query and need AddProject first, because later rows hang on group. None of them sets model: a
 * test stores its model row's id there before it adds connectors or opens the model without naming
 * it. Rows come before opening, since the explorer tree is built anew at that point, and opening
 * comes before selecting or running commands.
 */
#include "mdimodelfixture.h"

#include <QAction>
#include <QTreeWidget>
#include <QUuid>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "passwordhash.h"

namespace shelltest {

namespace {

// Every start of the program here makes or checks a password hash (the
// first administrator's, the sign-in's, the decoy's): at the default cost
// (64 MB of Argon2id) a third of a started case's set-up. These tests use
// the cheapest cost libsodium takes, as the security tests do; the default
// cost is theirs to check.
class CheapPasswordHashes : public ::testing::Environment {
 public:
  void SetUp() override { SetPasswordHashCost({1, 8192}); }
  void TearDown() override { SetPasswordHashCost(PasswordHashDefaultCost()); }
};

// Registered while statics are initialised, so the cheap cost holds before the first test of the
// whole executable. Googletest owns the environment and deletes it; the pointer is kept only for
// the initialiser's effect.
[[maybe_unused]] ::testing::Environment *const kCheapPasswordHashes =
    ::testing::AddGlobalTestEnvironment(new CheapPasswordHashes);

}  // namespace

QString NewId(const char *kind) { return QLatin1String(kind) + QUuid::createUuid().toString().toUpper(); }

void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers mods)
{
  const QPoint global = w->mapToGlobal(pos);
  // A drag's move with LeftButton thus reports button() as NoButton and buttons() as LeftButton.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget *w, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
  SendMouse(w, QEvent::MouseButtonPress, button, pos, mods);
  SendMouse(w, QEvent::MouseButtonRelease, button, pos, mods);
}

void MdiModelFixture::StartSignedIn() { StartProgramSignedIn(folders, script, program); }

// The ids are stored before the inserts, so a second call redirects all later rows to the new
// group.
void MdiModelFixture::AddProject(const QString &name, const QString &groupName)
{
  kAdoQuery &q = M().qryMain;
  const QString user = M().ChangeUserName, machine = M().ComputerName;
  project = NewId("D");
  group = NewId("G");
  ASSERT_TRUE(DbCreateDatabaseRow(q, project, name, QString(), user, machine));
  ASSERT_TRUE(DbCreateGroupRow(q, group, groupName, project, QString(), user, machine));
}

// Returns the id even when the insert fails; the failed expectation marks the test.
QString MdiModelFixture::AddModelRow(const QString &name, unsigned char type, const QString &parent, int level)
{
  const QString id = NewId("M");
  EXPECT_TRUE(DbCreateModelRow(M().qryMain, id, group, parent, name, type, level, QString(), M().ChangeUserName,
                               M().ComputerName));
  return id;
}

QString MdiModelFixture::AddObject(const QString &inModel, unsigned char type, int x, int y, const QString &name,
                                   const QString &inGroup)
{
  kAdoQuery &q = M().qryMain;
  const QString obj = NewId("O"), occ = NewId("S");
  EXPECT_TRUE(DbCreateObjectRow(q, obj, inGroup.isEmpty() ? group : inGroup, name, type, QString(), QString(),
                                M().ChangeUserName, M().ComputerName, 0));
  EXPECT_TRUE(DbCreateObjectOccRow(q, occ, type, obj, inModel, x, y, 192, 112, 0, -1, -1, -1, M().ChangeUserName,
                                   M().ComputerName, 0, 0));
  // Callers hold occurrence ids only; this map leads back to the object when a connector or a
  // further occurrence needs it.
  objectOf.insert(occ, obj);
  return occ;
}

// ofOcc must come from AddObject or this method, as an unknown id looks up an empty object id.
QString MdiModelFixture::AddOccurrence(const QString &inModel, const QString &ofOcc, unsigned char type, int x, int y)
{
  const QString obj = objectOf.value(ofOcc), occ = NewId("S");
  EXPECT_TRUE(DbCreateObjectOccRow(M().qryMain, occ, type, obj, inModel, x, y, 192, 112, 0, -1, -1, -1,
                                   M().ChangeUserName, M().ComputerName, 0, 0));
  objectOf.insert(occ, obj);
  return occ;
}

// Writes two levels: the connector joins the objects, its occurrence joins the two occurrences
// drawn in model.
QString MdiModelFixture::AddConnector(const QString &from, const QString &to)
{
  kAdoQuery &q = M().qryMain;
  const QString cxn = NewId("C"), occ = NewId("D");
  EXPECT_TRUE(DbCreateConnectorRow(q, cxn, group, QString(), 51, objectOf.value(from), objectOf.value(to),
                                   M().ChangeUserName, M().ComputerName));
  EXPECT_TRUE(DbCreateConnectorOccRow(q, occ, cxn, model, from, to, 50, 7, 4));
  connectorOf.insert(occ, cxn);
  return occ;
}

void MdiModelFixture::OpenFromExplorer(const QString &modelId, bool expandTree)
{
  M().BuildExplorerTree();
  kExplorerPanel &panel = *M().ProcessExplorer;
  QTreeWidgetItem *projectNode = panel.Explorer().FindNodeById(project);
  ASSERT_TRUE(projectNode);
  // Model nodes are looked up only after the project's contents are loaded below its node.
  ASSERT_TRUE(panel.LoadProjectContents(projectNode));
  QTreeWidgetItem *modelNode = panel.Explorer().FindNodeById(modelId);
  ASSERT_TRUE(modelNode);
  if (expandTree)
    panel.Tree()->expandAll();
  panel.ActivateExplorerNode(modelNode, true);
  QApplication::processEvents();
}

comTObj &MdiCommandFixture::Obj(const QString &occ) { return *W().FindObjectByOccId(occ); }

void MdiCommandFixture::OpenThroughExplorer()
{
  OpenFromExplorer(model);
  // A failed assertion in OpenFromExplorer returns only from there, so the window is checked
  // before W() dereferences it.
  ASSERT_TRUE(M().CurrentModelWindow);
  ASSERT_EQ(W().Zoom(), 75);
}

void MdiCommandFixture::Select(const QStringList &occs)
{
  W().UnselectAll();
  for (const QString &occ : occs)
    Obj(occ).FSetcSelected(true);
  // The loop sets the flags on the objects one by one, so the window's first selected object and
  // the action states are brought up to date afterwards.
  W().EnsureFirstSelected();
  M().UpdateActionStates();
}

QString MdiCommandFixture::LastTitle() const
{
  const kClassUndoStack &s = program->Main().UndoStack;
  // Passes over the newest slot: with three slots it reads slot 1, with fewer than two it gives an
  // empty string.
  return s.GetCount() >= 2 ? s.Slot(s.GetCount() - 2).Description : QString();
}

void MdiCommandFixture::Run(QAction *action)
{
  M().UpdateActionStates();
  // Qt ignores a trigger on a disabled action, so without this check a test could go on with
  // nothing run.
  ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  action->trigger();
}

}  // namespace shelltest
