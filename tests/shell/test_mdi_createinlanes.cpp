// Objects drawn from the palette into a BPMN model with lanes, on SQLite and
// MariaDB: the lanes are arranged around anything new but a pool or lane,
// within the creation's undo step, and the status bar names the new object.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <algorithm>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formmodel.h"
#include "kclassminiobjects.h"
#include "kclassprocessexplorer.h"
#include "kdbmidas_functions.h"
#include "mdibackend.h"
#include "mdimodelfixture.h"
#include "newrows.h"
#include "screencursor.h"
#include "testsupport.h"
#include "zodov_functions_text.h"

using namespace shelltest;

namespace {

// A data object: its palette entry is shown offscreen (the tasks sit behind
// their group button).
constexpr int kDataObject = 140;
constexpr int kHorizontalLane = 146;
constexpr int kVerticalLane = 148;

class MdiCreateInLanesTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_lanes"));
    if (IsSkipped() || HasFatalFailure())
      return;
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(QStringLiteral("Raias"), QStringLiteral("Grupo")));
    project = Panel().Explorer().DatabaseID;
    group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                           {QStringLiteral("DatabaseID = ? AND Name = 'Grupo'"), {project}});
    OpenNewModel(QStringLiteral("Raias"));
  }
  // An empty BPMN model of the group, opened from the explorer.
  void OpenNewModel(QString name)
  {
    OpenNewModelFromExplorer(project, group, name, 150, model);
  }
  TfrmModel &W() { return *M().CurrentModelWindow; }
  int Zoomed(int units) { return units * W().Zoom() / 100; }

  // The shown palette entry of the type.
  QToolButton *Entry(int objectType, int occurrenceType)
  {
    kClassProcessExplorer &palette = *M().Palette();
    for (int i = 5; i <= palette.ShownCount; ++i) {
      QToolButton *e = palette.Entries[i - 1];
      if (!e->isHidden() && e->property(kClassMiniObjects::kTagProperty).toInt() == objectType &&
          e->property(kClassMiniObjects::kOccTypeProperty).toInt() == occurrenceType)
        return e;
    }
    return nullptr;
  }

  // A click on the entry, then one on the canvas: the object made.
  comTObj *Draw(int objectType, int occurrenceType, QPoint at)
  {
    QToolButton *entry = Entry(objectType, occurrenceType);
    EXPECT_TRUE(entry) << objectType << "/" << occurrenceType;
    if (!entry)
      return nullptr;
    EXPECT_TRUE(W().viewport()->rect().adjusted(0, 0, -20, -20).contains(at)) << at.x() << "," << at.y();
    const std::vector<comTObj *> before = W().Objects();
    Click(entry, QPoint(10, 10));
    EXPECT_EQ(W().EditMode, 3);
    Click(W().viewport(), at);
    EXPECT_EQ(M().EditMode, 0);
    for (comTObj *o : W().Objects())
      if (std::find(before.begin(), before.end(), o) == before.end())
        return o;
    ADD_FAILURE() << "nothing made at " << at.x() << "," << at.y();
    return nullptr;
  }

  // Where a lane lies on the canvas: its band, head included.
  QRect Band(const comTObj &lane)
  {
    return QRect(lane.Left, lane.Top, Zoomed(lane.cMetaWidth), Zoomed(lane.cMetaHeight));
  }
  static QString LaneText(const comTObj &o)
  {
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(o.cObjOccType)
        .arg(o.Left)
        .arg(o.Top)
        .arg(o.cMetaWidth)
        .arg(o.cMetaHeight);
  }
  // The lanes' places and sizes, in no particular order.
  QStringList Lanes()
  {
    QStringList out;
    for (const comTObj *o : W().Objects())
      if (o->cObjectType == 20)
        out << LaneText(*o);
    out.sort();
    return out;
  }

  // The model's occurrences as the next save stores them.
  QStringList StoredOccurrences()
  {
    return StoredRows(QStringLiteral("SELECT ObjectOccID, ObjectOccType, PositionX, PositionY, SizeX, SizeY, "
                                     "SizeLane FROM dbObjectOcc WHERE ModelID = ? ORDER BY ObjectOccID"),
                      7);
  }
  QStringList StoredConnectors()
  {
    return StoredRows(QStringLiteral("SELECT ConnectorOccID, ConnectorID, ObjectOccIDOrigin, ObjectOccIDDestiny "
                                     "FROM dbConnectorOcc WHERE ModelID = ? ORDER BY ConnectorOccID"),
                      4);
  }
  // The model's rows of a query after a save, one text each.
  QStringList StoredRows(const QString &sql, int columns)
  {
    EXPECT_TRUE(M().actModelSave->isEnabled() || !W().Modified);
    if (W().Modified)
      M().actModelSave->trigger();
    QStringList rows;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(sql);
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next()) {
      QStringList fields;
      for (int i = 0; i < columns; ++i)
        fields << q.Field(i).toString();
      rows << fields.join(QLatin1Char(' '));
    }
    q.Close();
    return rows;
  }
  // A drag with the connector tool from one object to the other, pressed
  // near the side it leaves by and released inside the other.
  comTCxn *Connect(comTObj *from, comTObj *to)
  {
    const std::size_t before = W().Connectors().size();
    Click(M().btnModeConnector, QPoint(5, 5));
    EXPECT_EQ(W().EditMode, 6);
    QWidget *v = W().viewport();
    const QPoint leave(from->Left + from->Width - 6, from->Top + from->Height / 2);
    const QPoint arrive(to->Left + 6, to->Top + to->Height / 2);
    SendMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, leave);
    SendMouse(v, QEvent::MouseMove, Qt::LeftButton, (leave + arrive) / 2);
    SendMouse(v, QEvent::MouseMove, Qt::LeftButton, arrive);
    SendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, arrive);
    EXPECT_EQ(W().Connectors().size(), before + 1);
    return W().Connectors().size() == before + 1 ? W().Connectors().back() : nullptr;
  }
  static QPoint Centre(const comTObj &o) { return QPoint(o.Left + o.Width / 2, o.Top + o.Height / 2); }
  QString Status() { return M().StatusPanelText(4).trimmed(); }
  QString CreatedStatus(const comTObj &o)
  {
    return StrNormalizeBlanks(QStringLiteral("Novo objeto criado: ") + StrReplaceLineBreaks(o.cName)).trimmed();
  }

  QString project, group, model;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiCreateInLanesTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// An object drawn beyond the end of a lane: the lane grows around it and
// around the object drawn before it, the creation and the arrangement are
// one undo step, and the status bar names the object after the release. A
// lane drawn into a model with an object is left where it was put.
TEST_P(MdiCreateInLanesTest, AnObjectDrawnBeyondALaneArrangesItAndOneUndoTakesBothBack)
{
  const struct {
    const char *name;
    int laneType;
    QPoint firstObject, lane, object;
    QAction *TfrmMDI::*command;
  } cases[] = {
      {"horizontal", kHorizontalLane, {300, 520}, {150, 200}, {820, 200}, &TfrmMDI::actFormatHorzLanes},
      {"vertical", kVerticalLane, {760, 300}, {400, 100}, {400, 600}, &TfrmMDI::actFormatVertLanes},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.laneType == kVerticalLane)
      ASSERT_NO_FATAL_FAILURE(OpenNewModel(QStringLiteral("Raias verticais")));
    ASSERT_EQ(W().CountObjects(), 0);
    kClassUndoStack &undo = M().UndoStack;

    // No lanes yet: the object's step closes with its own snapshot.
    comTObj *first = Draw(kDataObject, kDataObject, c.firstObject);
    ASSERT_TRUE(first);
    EXPECT_EQ(Status(), CreatedStatus(*first));
    EXPECT_FALSE(M().actFormatHorzLanes->isEnabled() || M().actFormatVertLanes->isEnabled());
    const int afterFirst = undo.GetCount();

    // A lane stays where it is drawn, though an object lies outside it.
    comTObj *lane = Draw(20, c.laneType, c.lane);
    ASSERT_TRUE(lane);
    EXPECT_NEAR(lane->Left + lane->Width / 2, c.lane.x(), 1);
    EXPECT_NEAR(lane->Top + lane->Height / 2, c.lane.y(), 1);
    EXPECT_FALSE(Band(*lane).contains(QRect(first->Left, first->Top, first->Width, first->Height)));
    EXPECT_EQ(undo.GetCount(), afterFirst + 1);
    EXPECT_EQ(Status(), CreatedStatus(*lane));
    ASSERT_TRUE((M().*c.command)->isEnabled());
    ASSERT_FALSE(Band(*lane).contains(c.object));
    const QStringList lanesBefore = Lanes();
    const QStringList rowsBefore = StoredOccurrences();
    ASSERT_EQ(rowsBefore.size(), 2);
    const int steps = undo.GetCount();

    // The object beyond the lane: the lane now holds both objects.
    comTObj *made = Draw(kDataObject, kDataObject, c.object);
    ASSERT_TRUE(made);
    EXPECT_NE(Lanes(), lanesBefore);
    for (const comTObj *t : {first, made})
      EXPECT_TRUE(Band(*lane).contains(QRect(t->Left, t->Top, t->Width, t->Height))) << t->cName.toStdString();
    EXPECT_EQ(Status(), CreatedStatus(*made));
    EXPECT_TRUE(made->cSelected);
    EXPECT_EQ(W().CurrentObject, made);
    EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}}), 3);
    // One step, named for the creation.
    EXPECT_EQ(undo.GetCount(), steps + 1);
    EXPECT_EQ(undo.Slot(undo.GetCount() - 2).Description, QStringLiteral("Create a new object"));
    const QStringList lanesArranged = Lanes();
    zorvtest::SaveScreenshot(M(), QStringLiteral("create-in-lanes-") + QLatin1String(c.name));

    // Undo takes back the object and the arrangement together; redo brings both.
    ASSERT_TRUE(M().actEditUndo->isEnabled());
    M().actEditUndo->trigger();
    EXPECT_EQ(W().CountObjects(), 2);
    EXPECT_EQ(Lanes(), lanesBefore);
    EXPECT_EQ(SqlCountRows(M().qryAux2, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {model}}), 2);
    M().actEditRedo->trigger();
    EXPECT_EQ(W().CountObjects(), 3);
    EXPECT_EQ(Lanes(), lanesArranged);
    M().actEditUndo->trigger();
    EXPECT_EQ(StoredOccurrences(), rowsBefore);
    // Then the lane, then the first object.
    M().actEditUndo->trigger();
    EXPECT_EQ(W().CountObjects(), 1);
    M().actEditUndo->trigger();
    EXPECT_EQ(W().CountObjects(), 0);
    EXPECT_TRUE(StoredOccurrences().isEmpty());
  }
}

// With lanes of both directions neither lane command is enabled: a new
// object leaves them alone and its step closes with its own snapshot.
TEST_P(MdiCreateInLanesTest, LanesOfBothDirectionsAreLeftAsTheyAre)
{
  comTObj *across = Draw(20, kHorizontalLane, QPoint(150, 200));
  ASSERT_TRUE(across);
  const QStringList oneLane = Lanes();
  comTObj *down = Draw(20, kVerticalLane, QPoint(800, 100));
  ASSERT_TRUE(down);
  QStringList expected = oneLane;
  expected << LaneText(*down);
  expected.sort();
  EXPECT_EQ(Lanes(), expected);
  EXPECT_FALSE(M().actFormatHorzLanes->isEnabled());
  EXPECT_FALSE(M().actFormatVertLanes->isEnabled());
  const QStringList lanes = Lanes();
  const int steps = M().UndoStack.GetCount();

  comTObj *made = Draw(kDataObject, kDataObject, QPoint(300, 560));
  ASSERT_TRUE(made);
  EXPECT_EQ(Lanes(), lanes);
  EXPECT_EQ(Status(), CreatedStatus(*made));
  EXPECT_EQ(M().UndoStack.GetCount(), steps + 1);
  M().actEditUndo->trigger();
  EXPECT_EQ(W().CountObjects(), 2);
  EXPECT_EQ(Lanes(), lanes);
}

// A new object takes the mouse pointer to its centre, wherever the view is
// scrolled and whether or not Ctrl keeps the entry armed; a lane too.
TEST_P(MdiCreateInLanesTest, TheMousePointerGoesToTheCentreOfTheNewObject)
{
  QList<QPoint> moves;
  ScopedCursorMover mover([&moves](const QPoint &screen) { moves << screen; });
  const struct {
    const char *name;
    int objectType, occurrenceType;
    QPoint scroll, at;
    bool ctrl;
  } cases[] = {
      {"at the origin", kDataObject, kDataObject, {0, 0}, {300, 300}, false},
      {"scrolled", kDataObject, kDataObject, {400, 260}, {500, 250}, false},
      {"with Ctrl", kDataObject, kDataObject, {0, 0}, {700, 300}, true},
      {"a lane", 20, kHorizontalLane, {0, 0}, {400, 560}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    W().ScrollTo(c.scroll.x(), c.scroll.y());
    ASSERT_EQ(QPoint(W().HorzPosition(), W().VertPosition()), c.scroll);
    QToolButton *entry = Entry(c.objectType, c.occurrenceType);
    ASSERT_TRUE(entry);
    const std::vector<comTObj *> before = W().Objects();
    moves.clear();
    Click(entry, QPoint(10, 10));
    Click(W().viewport(), c.at, Qt::LeftButton, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    ASSERT_EQ(W().CountObjects(), int(before.size()) + 1);
    const std::vector<comTObj *> after = W().Objects();
    const comTObj &made = **std::find_if(after.begin(), after.end(), [&](comTObj *o) {
      return std::find(before.begin(), before.end(), o) == before.end();
    });
    EXPECT_EQ(made.cObjOccType, c.occurrenceType);
    EXPECT_EQ(M().EditMode, c.ctrl ? 3 : 0);
    // Once, to the centre of the object as it lies in the view.
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.front(), W().viewport()->mapToGlobal(Centre(made)));
    const QPoint inView = W().viewport()->mapFromGlobal(moves.front());
    EXPECT_LE((inView - c.at).manhattanLength(), 2) << inView.x() << "," << inView.y();
    if (c.ctrl)
      M().ReturnToEditMode();
  }
}

// A connector drawn without Ctrl into a model with lanes arranges them
// again: the connector and the arrangement are one undo step, and the rows
// after undoing it and saving are those from before it.
TEST_P(MdiCreateInLanesTest, AConnectorArrangesTheLanesAndOneUndoTakesBothBack)
{
  kClassUndoStack &undo = M().UndoStack;
  comTObj *data = Draw(kDataObject, kDataObject, QPoint(300, 520));
  comTObj *process = Draw(10, 10, QPoint(700, 520));
  ASSERT_TRUE(data && process);
  // Drawn apart from both, the lane stays where it is put.
  comTObj *lane = Draw(20, kHorizontalLane, QPoint(150, 200));
  ASSERT_TRUE(lane);
  for (const comTObj *o : {data, process})
    ASSERT_FALSE(Band(*lane).intersects(QRect(o->Left, o->Top, o->Width, o->Height)));
  ASSERT_TRUE(M().actFormatHorzLanes->isEnabled());
  const QStringList lanesBefore = Lanes();
  const QStringList rowsBefore = StoredOccurrences();
  ASSERT_TRUE(StoredConnectors().isEmpty());
  const int steps = undo.GetCount();

  comTCxn *made = Connect(data, process);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->cOrigin(), data);
  EXPECT_EQ(made->cDestiny(), process);
  EXPECT_NE(Lanes(), lanesBefore);
  for (const comTObj *o : {data, process})
    EXPECT_TRUE(Band(*lane).contains(QRect(o->Left, o->Top, o->Width, o->Height))) << o->cName.toStdString();
  // One step, named for the connector.
  EXPECT_EQ(undo.GetCount(), steps + 1);
  EXPECT_EQ(undo.Slot(undo.GetCount() - 2).Description, QStringLiteral("Insert connection"));
  const QStringList lanesArranged = Lanes();
  zorvtest::SaveScreenshot(M(), QStringLiteral("connector-in-lanes"));

  // One undo takes back the connector and the arrangement; redo both.
  M().UpdateActionStates();
  ASSERT_TRUE(M().actEditUndo->isEnabled());
  M().actEditUndo->trigger();
  EXPECT_TRUE(W().Connectors().empty());
  EXPECT_EQ(Lanes(), lanesBefore);
  M().UpdateActionStates();
  ASSERT_TRUE(M().actEditRedo->isEnabled());
  M().actEditRedo->trigger();
  EXPECT_EQ(W().Connectors().size(), 1u);
  EXPECT_EQ(Lanes(), lanesArranged);
  M().actEditUndo->trigger();
  EXPECT_EQ(StoredOccurrences(), rowsBefore);
  EXPECT_TRUE(StoredConnectors().isEmpty());
  // The step before is the lane's.
  EXPECT_EQ(undo.GetCurrent(), steps - 1);
}

}  // namespace
