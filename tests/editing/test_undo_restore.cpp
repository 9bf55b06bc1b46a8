/*
 * Takes snapshots of a test window, changes the window and its rows, restores the snapshots and
 * compares both sides with what was there before. All tests but the last call Capture and Restore
 * on kClassUndo directly; the last goes through the undo stack and a save. Capture has to run
 * before the edit it should take back. Elements that are removed and restored are looked up again
 * by occurrence id, since the earlier pointers do not survive a removal.
 */
#include <algorithm>

#include "editingfixture.h"
#include "kclassundo.h"
#include "kclassundostack.h"
#include "../repository/rowsfixture.h"

// Restoring snapshots into a window over real rows.

namespace {

using editingtest::EditingTest;

// Occurrences and definitions are counted separately because they live apart: an occurrence can go
// while its definition stays for another model. A count also shows a row inserted twice, which a
// mere existence check would miss.
class UndoRestore : public EditingTest {
 protected:
  // Records of a capture by occurrence id, as the round trip compares them.
  static QMap<QString, kZorvUndoObj> ObjectsById(const kClassUndo &s)
  {
    // Keying by occurrence id makes the comparison independent of list order, which may change
    // when elements are removed and added again. Records with the same id would collapse into one
    // here.
    QMap<QString, kZorvUndoObj> out;
    for (kZorvUndoObj r : s.Objects)
      out.insert(r.ObjectOccID, r);
    return out;
  }
  static QMap<QString, kZorvUndoCxn> ConnectorsById(const kClassUndo &s)
  {
    QMap<QString, kZorvUndoCxn> out;
    for (kZorvUndoCxn r : s.Connectors) {
      // The description is left out of the comparison. The loop works on a copy, so the snapshot
      // itself keeps its text.
      r.Description.clear();
      out.insert(r.ConnectorOccID, r);
    }
    return out;
  }
  // The id is handed over as an argument for the placeholder, so tests can pass ids containing
  // quotes and backslashes.
  int Occs(const QString &occId) { return Count(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"), {occId}); }
  int CxnOccs(const QString &occId)
  {
    return Count(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID = ?"), {occId});
  }
  int Cxns(const QString &id) { return Count(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"), {id}); }
  int Objs(const QString &id) { return Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"), {id}); }
};

TEST_P(UndoRestore, DeletedObjectComesBackWithItsIdsRowsAndConnectorsWhoseEndsExist)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 300, 100, QStringLiteral("B"));
  comTObj *c = window->AddObject(10, 500, 100, QStringLiteral("C"));
  ASSERT_TRUE(a && b && c);
  comTCxn *ab = window->AddConnector(*a, *b, 51, QStringLiteral("a para b"));
  comTCxn *bc = window->AddConnector(*b, *c, 51, QStringLiteral("b para c"));
  ASSERT_TRUE(ab && bc);
  // The ids are taken now because the objects and connectors behind these pointers are removed
  // below.
  const QString bObj = b->cObjectID, bOcc = b->cObjectOccID, cOcc = c->cObjectOccID;
  const QString abId = ab->cConnectorID, abOcc = ab->cConnectorOccID, bcOcc = bc->cConnectorOccID;

  kClassUndo snapshot;
  ASSERT_EQ(snapshot.Capture(*window, QStringLiteral("Delete")), 1);
  // The user deletes B (its connectors go with it) and C; B's definition
  // is gone too (another user's cleanup).
  ASSERT_TRUE(window->Remove(*b));
  ASSERT_TRUE(window->Remove(*c));
  SqlDeleteObject(query, bObj);
  // These checks fix the starting point: B's occurrence is gone, and a-b's definition went with
  // its only occurrence. The restore therefore has to write definitions as well as occurrences.
  ASSERT_EQ(Occs(bOcc), 0);
  ASSERT_EQ(Cxns(abId), 0);
  // C comes back in the window but, for this test, not in the snapshot.
  snapshot.Objects.erase(std::remove_if(snapshot.Objects.begin(), snapshot.Objects.end(),
                                        [&](const kZorvUndoObj &r) { return r.ObjectOccID == cOcc; }),
                         snapshot.Objects.end());

  ASSERT_EQ(snapshot.Restore(*window), kClassUndo::RestoreResult::Restored);
  comTObj *back = window->ObjectByOcc(bOcc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->cObjectID, bObj);
  EXPECT_EQ(back->cName, QStringLiteral("B"));
  EXPECT_EQ(Occs(bOcc), 1);
  EXPECT_EQ(Objs(bObj), 1);
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"), {bObj}),
            QStringLiteral("B"));
  // a-b has both ends again; b-c has lost C.
  ASSERT_NE(window->ConnectorByOcc(abOcc), nullptr);
  EXPECT_EQ(window->ConnectorByOcc(abOcc)->cName, QStringLiteral("a para b"));
  EXPECT_EQ(CxnOccs(abOcc), 1);
  EXPECT_EQ(Cxns(abId), 1);
  EXPECT_EQ(window->ConnectorByOcc(bcOcc), nullptr);
  EXPECT_EQ(CxnOccs(bcOcc), 0);
  EXPECT_FALSE(window->objectPressed);
  // Leaving out b-c counts as a normal outcome: the result is Restored and the user gets no
  // message.
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(UndoRestore, AddedObjectGoesUnlessItCarriesASubLevelOfThisModel)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  ASSERT_TRUE(a);
  kClassUndo snapshot;
  // The snapshot knows only A, so everything created below counts as added later and is up for
  // removal.
  snapshot.Capture(*window, QStringLiteral("Create"));

  comTObj *plain = window->AddObject(10, 300, 100, QStringLiteral("Novo"));
  comTObj *owner = window->AddObject(10, 500, 100, QStringLiteral("Dono"));
  comTCxn *link = window->AddConnector(*a, *plain, 51, QStringLiteral("x"));
  ASSERT_TRUE(plain && owner && link);
  const QString plainOcc = plain->cObjectOccID, ownerOcc = owner->cObjectOccID, linkId = link->cConnectorID;
  ASSERT_TRUE(AddModel(QStringLiteral("M{DETAIL}"), kModel, 20, 2));
  // Neither new object is in the snapshot. The link to a model stored under this one is what makes
  // the restore keep the owner, while the plain object goes.
  owner->cChildModelID = QStringLiteral("M{DETAIL}");

  ASSERT_EQ(snapshot.Restore(*window), kClassUndo::RestoreResult::Restored);
  EXPECT_EQ(window->ObjectByOcc(plainOcc), nullptr);
  EXPECT_EQ(Occs(plainOcc), 0);
  // The connector goes with its end although A, the other end, stays. Nothing else shows its
  // definition, so that row goes too.
  EXPECT_EQ(Cxns(linkId), 0);
  EXPECT_NE(window->ObjectByOcc(ownerOcc), nullptr);
  EXPECT_EQ(Occs(ownerOcc), 1);
}

TEST_P(UndoRestore, RoundTripGivesEqualRecordsPerOccurrence)
{
  // The scroll offsets are not zero, so a position converted on one side only, at capture or at
  // restore, would make the records differ.
  window->SetView(100, 40, 24);
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(20, 300, 100, QStringLiteral("B"));
  comTObj *c = window->AddObject(10, 500, 300, QStringLiteral("C"));
  comTObj *pool = window->AddObject(145, 50, 400, QStringLiteral("Pool"));
  ASSERT_TRUE(a && b && c && pool);
  pool->cResize(800, 320, 64);
  comTCxn *ab = window->AddConnector(*a, *b, 51, QStringLiteral("ab"));
  comTCxn *bc = window->AddConnector(*b, *c, 54, QStringLiteral("bc"));
  ASSERT_TRUE(ab && bc);
  ab->cValueQuantity = Currency::FromRaw(25000);
  ab->SetcHotSpotPercent(30);
  // Several elements are selected on purpose. A single selected object comes back unselected, and
  // then the records could not be equal.
  a->FSetcSelected(true);
  c->FSetcSelected(true);
  c->cFirstSelected = true;
  bc->SetcSelected(true);

  kClassUndo before;
  before.Capture(*window, QStringLiteral("Edit"));

  // Moves, resizes, format changes, additions and deletions.
  a->Left += 48;
  a->Top -= 16;
  b->cResize(256, 128, 0);
  c->cColor = 0x0000FF;
  c->cFontName = QStringLiteral("O'Brien \\Sans");
  c->cFontBold = false;
  c->cBorderLine = 2;
  c->cZOrder = 9999;
  c->FSetcNamePosition(eTop);
  pool->cResize(960, 480, 96);
  ab->cName = QStringLiteral("renomeado");
  ab->cValueQuantity = Currency::FromRaw(0);
  ab->SetcHotSpotPercent(80);
  a->FSetcSelected(false);
  comTObj *added = window->AddObject(10, 700, 100, QStringLiteral("Novo"));
  ASSERT_TRUE(added && window->AddConnector(*c, *added, 51, QStringLiteral("novo")));
  // The connector has to go first: removing B takes its connectors along, and bc would then point
  // to nothing.
  ASSERT_TRUE(window->Remove(*bc));
  // ab disappears with B, so both are rebuilt from their records, while a, c and pool survive and
  // are set back in place. The comparison covers both paths.
  ASSERT_TRUE(window->Remove(*b));

  ASSERT_EQ(before.Restore(*window), kClassUndo::RestoreResult::Restored);
  kClassUndo after;
  after.Capture(*window, QStringLiteral("Edit"));
  EXPECT_EQ(ObjectsById(after), ObjectsById(before));
  EXPECT_EQ(ConnectorsById(after), ConnectorsById(before));
  // The maps hide repeated ids, so the plain record counts are compared as well; an object
  // restored twice would show up here.
  EXPECT_EQ(after.Objects.size(), before.Objects.size());
}

TEST_P(UndoRestore, SingleSelectionRestoresAsNoneAndTwoAsThey)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 300, 100, QStringLiteral("B"));
  ASSERT_TRUE(a && b);
  a->FSetcSelected(true);
  kClassUndo one;
  one.Capture(*window, QString());
  b->FSetcSelected(true);
  b->cFirstSelected = true;
  kClassUndo two;
  two.Capture(*window, QString());

  a->FSetcSelected(false);
  b->FSetcSelected(false);
  // The two-object snapshot is restored first, so that the window has a selection for the single
  // one to clear.
  ASSERT_EQ(two.Restore(*window), kClassUndo::RestoreResult::Restored);
  EXPECT_TRUE(a->cSelected);
  EXPECT_TRUE(b->cSelected);
  EXPECT_TRUE(b->cFirstSelected);
  ASSERT_EQ(one.Restore(*window), kClassUndo::RestoreResult::Restored);
  // A was selected when this snapshot was taken, yet it comes back unselected: a selection of one
  // is restored as no selection at all.
  EXPECT_FALSE(a->cSelected);
  EXPECT_FALSE(b->cSelected);
  EXPECT_FALSE(b->cFirstSelected);
}

TEST_P(UndoRestore, PositionsFollowTheWindowsZoomAndScroll)
{
  struct Case {
    int zoom, hx, left;  // at capture
    int nowZoom, nowHx;  // at restore
    int expected;
  };
  // Positions are kept independent of the view: add the scroll, divide by the zoom, then apply the
  // current view. Second case: (110 + 40) / 0.75 = 200, shown at zoom 100 without scroll as 200.
  // Third case: 100 at zoom 100 becomes 100 * 0.5 - 20 = 30.
  for (const Case k : {Case{100, 0, 200, 50, 0, 100}, Case{75, 40, 110, 100, 0, 200}, Case{100, 0, 100, 50, 20, 30}}) {
    SCOPED_TRACE(k.expected);
    window = std::make_unique<TestModelWindow>(connection, kModel, kGroup);
    window->SetView(k.zoom, k.hx, 0);
    comTObj *a = window->AddObject(10, k.left, 50, QStringLiteral("A"));
    // A survives and is moved in place, while B is removed and built anew. Both must arrive at the
    // same left edge.
    comTObj *b = window->AddObject(10, k.left, 90, QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    const QString bOcc = b->cObjectOccID;
    kClassUndo s;
    s.Capture(*window, QString());
    ASSERT_TRUE(window->Remove(*b));  // comes back through the window's restore
    window->SetView(k.nowZoom, k.nowHx, 0);
    ASSERT_EQ(s.Restore(*window), kClassUndo::RestoreResult::Restored);
    EXPECT_EQ(a->Left, k.expected);
    ASSERT_NE(window->ObjectByOcc(bOcc), nullptr);
    EXPECT_EQ(window->ObjectByOcc(bOcc)->Left, k.expected);
    // All cases use the same model, so its occurrence rows are cleared before the next window is
    // made.
    SqlDeleteRows(query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {kModel}});
  }
}

TEST_P(UndoRestore, SurvivingElementsKeepNewNamesAndTypesButConnectorsGetTheirNameBack)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 300, 100, QStringLiteral("B"));
  comTCxn *ab = window->AddConnector(*a, *b, 51, QStringLiteral("antes"));
  ASSERT_TRUE(a && b && ab);
  kClassUndo s;
  s.Capture(*window, QString());
  // The edits are made on living elements, with no removal, so the restore updates them instead of
  // rebuilding them.
  a->cName = QStringLiteral("Novo nome");
  a->cObjectType = 20;
  ab->cName = QStringLiteral("depois");
  ab->cConnectorType = 54;
  ASSERT_EQ(s.Restore(*window), kClassUndo::RestoreResult::Restored);
  EXPECT_EQ(a->cName, QStringLiteral("Novo nome"));
  EXPECT_EQ(a->cObjectType, 20);
  // Objects and connectors differ here: an object keeps the name it was given since, a connector
  // returns to the captured one. The changed type stays for both.
  EXPECT_EQ(ab->cName, QStringLiteral("antes"));
  EXPECT_EQ(ab->cConnectorType, 54);
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"),
                  {ab->cConnectorID}),
            QStringLiteral("antes"));
}

TEST_P(UndoRestore, SharedConnectorDefinitionIsNeverDeletedAndKeepsItsTexts)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 300, 100, QStringLiteral("B"));
  ASSERT_TRUE(a && b);
  // Despite its name this snapshot holds A and B. It has no connector, so restoring it takes back
  // the connector's creation.
  kClassUndo empty;
  empty.Capture(*window, QString());
  comTCxn *ab = window->AddConnector(*a, *b, 51, QStringLiteral("compartilhado"));
  ASSERT_TRUE(ab);
  const QString id = ab->cConnectorID, occ = ab->cConnectorOccID;
  // Another model shows the same definition.
  ASSERT_TRUE(AddModel(QStringLiteral("M{OTHER}"), QStringLiteral("0"), 20, 1));
  // No objects are created for these two ends. What counts is a second occurrence row that refers
  // to the same definition.
  ASSERT_TRUE(DbCreateConnectorOccRow(query, QStringLiteral("D{ELSEWHERE}"), id, QStringLiteral("M{OTHER}"),
                                      QStringLiteral("S{X}"), QStringLiteral("S{Y}"), 50, 13, 10));
  kClassUndo withConnector;
  withConnector.Capture(*window, QString());

  // Undoing the creation here keeps the definition the other model shows.
  ASSERT_EQ(empty.Restore(*window), kClassUndo::RestoreResult::Restored);
  EXPECT_EQ(CxnOccs(occ), 0);
  EXPECT_EQ(Cxns(id), 1);

  // Meanwhile the definition is edited elsewhere; redo brings the
  // occurrence back and keeps the definition's texts and values.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbConnector"),
                          {{QStringLiteral("Name"), QStringLiteral("O'Brien\\nome")},
                           {QStringLiteral("Description"), QStringLiteral("descrição")},
                           {QStringLiteral("FreeValue01"), QStringLiteral("2.5")}},
                          {QStringLiteral("ConnectorID = ?"), {id}}),
            1);
  ASSERT_EQ(withConnector.Restore(*window), kClassUndo::RestoreResult::Restored);
  EXPECT_EQ(CxnOccs(occ), 1);
  EXPECT_EQ(Cxns(id), 1);
  const comTCxn *back = window->ConnectorByOcc(occ);
  ASSERT_NE(back, nullptr);
  // The snapshot holds "compartilhado", but the edited row wins: when the occurrence is rebuilt
  // over an existing definition, the texts come from the row. A connector that never left the
  // window takes its name from the snapshot instead.
  EXPECT_EQ(back->cName, QStringLiteral("O'Brien\\nome"));
  // The row was given 2.5, and the raw value counts ten-thousandths, so 2.5 reads back as 25000.
  EXPECT_EQ(back->cValueQuantity, Currency::FromRaw(25000));
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"), {id}),
            QStringLiteral("O'Brien\\nome"));
  EXPECT_EQ(Value(QStringLiteral("Description"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID = ?"), {id}),
            QStringLiteral("descrição"));
}

TEST_P(UndoRestore, FailedRestoreRollsBackAndReloadsTheModel)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  comTObj *b = window->AddObject(10, 300, 100, QStringLiteral("B"));
  ASSERT_TRUE(a && b);
  // A failed restore reloads the window, so the checks after it go by id and not by the pointers
  // held here.
  const QString aOcc = a->cObjectOccID, bOcc = b->cObjectOccID;
  kClassUndo s;
  s.Capture(*window, QString());
  comTObj *c = window->AddObject(10, 500, 100, QStringLiteral("C"));
  ASSERT_TRUE(c);
  comTCxn *later = window->AddConnector(*a, *c, 51, QStringLiteral("depois"));
  ASSERT_TRUE(later);
  const QString cOcc = c->cObjectOccID, laterOcc = later->cConnectorOccID, laterId = later->cConnectorID;
  ASSERT_TRUE(window->Remove(*b));
  window->failRestoreObject = true;

  // The restore deletes the later connector's rows, then B cannot come back.
  EXPECT_EQ(s.Restore(*window), kClassUndo::RestoreResult::Failed);
  // The rollback brings back only rows. The reload is what makes the window agree with them again,
  // including the connector the restore had already taken out.
  EXPECT_EQ(window->reloads, 1);
  EXPECT_EQ(CxnOccs(laterOcc), 1);
  EXPECT_EQ(Cxns(laterId), 1);
  EXPECT_EQ(Occs(cOcc), 1);
  EXPECT_NE(window->ObjectByOcc(aOcc), nullptr);
  EXPECT_NE(window->ObjectByOcc(cOcc), nullptr);
  EXPECT_NE(window->ConnectorByOcc(laterOcc), nullptr);
  // B was removed before the restore began, so undoing the failed attempt returns to a state
  // without B, not to the snapshot.
  EXPECT_EQ(window->ObjectByOcc(bOcc), nullptr);
  const QStringList messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("carregado novamente")));

  // A failure after rows were inserted takes them back out.
  window->failRestoreObject = false;
  kClassUndo withConnector;
  withConnector.Capture(*window, QString());
  // The connector is looked up again because the reload may have replaced the one that later
  // points to. Removing it also deletes its definition, which has no other occurrence.
  ASSERT_TRUE(window->Remove(*window->ConnectorByOcc(laterOcc)));
  ASSERT_EQ(CxnOccs(laterOcc), 0);
  window->failSaveConnector = true;
  EXPECT_EQ(withConnector.Restore(*window), kClassUndo::RestoreResult::Failed);
  // Zero for both counts means the occurrence and the definition are each gone after the failure,
  // just as they were before the attempt.
  EXPECT_EQ(CxnOccs(laterOcc), 0);
  EXPECT_EQ(Cxns(laterId), 0);
  EXPECT_EQ(window->ConnectorByOcc(laterOcc), nullptr);
  EXPECT_EQ(window->reloads, 2);
}

TEST_P(UndoRestore, SnapshotOfAnotherModelTouchesNothing)
{
  comTObj *a = window->AddObject(10, 100, 100, QStringLiteral("A"));
  ASSERT_TRUE(a);
  kClassUndo s;
  s.Capture(*window, QString());
  // Only the model id is changed and the records still match this window, so nothing but the model
  // check can stop the restore. Had it gone ahead, Left would be 100 again instead of 999.
  s.ModelID = QStringLiteral("M{OTHER}");
  a->Left = 999;
  EXPECT_EQ(s.Restore(*window), kClassUndo::RestoreResult::OtherModel);
  EXPECT_EQ(a->Left, 999);
}

TEST_P(UndoRestore, AwkwardIdsAndNamesSurviveTheRestore)
{
  // The connector below uses the entries up to index 4, so the list needs at least five names.
  const QStringList &names = rowstest::AwkwardNames();
  std::vector<QString> occIds;
  for (int i = 0; i < names.size(); ++i) {
    // The ids are given explicitly, with a quote and a backslash added in the occurrence id, so
    // that they pass through capture, removal and restore as keys and not just as texts.
    comTObj *o = window->AddObject(10, 100 + 200 * i, 100, names[i], QStringLiteral("O{") + names[i] + QLatin1Char('}'),
                                   QStringLiteral("S'{\\") + names[i] + QLatin1Char('}'));
    ASSERT_NE(o, nullptr) << names[i].toStdString();
    occIds.push_back(o->cObjectOccID);
  }
  comTObj *first = window->ObjectByOcc(occIds[0]);
  comTObj *second = window->ObjectByOcc(occIds[1]);
  ASSERT_TRUE(window->AddConnector(*first, *second, 51, names[1], QStringLiteral("C'") + names[3],
                                   QStringLiteral("D\\") + names[4]));
  kClassUndo s;
  s.Capture(*window, QString());
  // Removing the first two objects takes their connector along, so it has to be rebuilt under its
  // own awkward ids too.
  for (const QString &id : occIds)
    ASSERT_TRUE(window->Remove(*window->ObjectByOcc(id)));
  ASSERT_EQ(s.Restore(*window), kClassUndo::RestoreResult::Restored);
  for (int i = 0; i < names.size(); ++i) {
    const comTObj *o = window->ObjectByOcc(occIds[std::size_t(i)]);
    ASSERT_NE(o, nullptr) << names[i].toStdString();
    EXPECT_EQ(o->cName, names[i]);
    EXPECT_EQ(o->cObjectID, QStringLiteral("O{") + names[i] + QLatin1Char('}'));
    EXPECT_EQ(Occs(occIds[std::size_t(i)]), 1);
  }
  const comTCxn *c = window->ConnectorByOcc(QStringLiteral("D\\") + names[4]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->cName, names[1]);
  EXPECT_EQ(Cxns(QStringLiteral("C'") + names[3]), 1);
}

TEST_P(UndoRestore, RestoredChangesReachTheRowsWithTheNextSave)
{
  comTObj *a = window->AddObject(10, 160, 96, QStringLiteral("A"));
  ASSERT_TRUE(a);
  const QString occ = a->cObjectOccID;
  kClassUndoStack stack;
  {
    // The scope records the step around the edit, so its block must close before the stack is
    // asked to undo.
    kUndoEditScope scope(stack, *window, QStringLiteral("Move objects"));
    a->Left = 480;
    // Left is assigned directly, so the test marks the move itself. After the undo the mark is
    // expected to come from the restore.
    a->cPositionChanged = true;
  }
  ASSERT_TRUE(window->Save());  // an autosave between the move and the undo
  EXPECT_EQ(Value(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"), {occ}),
            QStringLiteral("480"));
  ASSERT_EQ(stack.Undo(window.get()), kClassUndoStack::StepResult::Restored);
  // The autosave left 480 in the row while the window is back at 160. The restore has to mark the
  // position as changed, or the next save could leave the old 480 in place.
  EXPECT_TRUE(a->cPositionChanged);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(Value(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"), {occ}),
            QStringLiteral("160"));
}

// Each test runs once on each back end, so rollback, quoting and row counts are checked against
// both.
INSTANTIATE_TEST_SUITE_P(Backends, UndoRestore, testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
