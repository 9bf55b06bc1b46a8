// Undo and redo on a real model window: deleted elements come back with
// their rows, and a relationship still shown elsewhere keeps its definition.
#include <QMouseEvent>

#include "../model/modeltestsupport.h"
#include "kclassundostack.h"
#include "kmodelwindowadapter.h"
#include "modelmouse.h"

using namespace modeltest;

namespace {

// Tests here check each step twice, in the window's lists and in the tables, because an undo can
// put an element back on the canvas without its rows or the other way round.
class UndoModelWindow : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("undomodel"); }
  TfrmModel *Open() { return OpenAtOrigin(); }
  bool RowExists(const QString &table, const QString &column, const QString &id)
  {
    // The key column is also the column read, so a row that is found yields its own id and a null
    // result means there is no such row.
    return !Value(column, table, column, id).isNull();
  }
  QString ConnectorIdOf(const QString &occ)
  {
    return Value(QStringLiteral("ConnectorID"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"),
                 occ)
        .toString();
  }
};

TEST_P(UndoModelWindow, UndoOfADeleteBringsTheRowsBackAndRedoDeletesThemAgain)
{
  // Stored before the window opens, so Open loads it. It is the end of the connector that survives
  // the delete.
  const QString named = AddObject(modelId, 11, 400, 100, 128, 80, 0, QStringLiteral("Conferir"));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  kModelWindowAdapter window(*w, nullptr);
  // An object made on the canvas keeps its type's name: deleting it takes the definition along.
  w->Mouse().ArmCreation(11, 11);
  const QPoint at(160, 140);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the click has been handled and the new object can be counted on
  // the next line.
  QCoreApplication::sendEvent(w->viewport(), &release);
  ASSERT_EQ(w->CountObjects(), 2);
  comTObj *fresh = w->ObjectList().back().get();
  // The ids are copied because fresh points to an object owned by the window's list, and the
  // delete takes that object out.
  const QString freshOcc = fresh->cObjectOccID, freshObject = fresh->cObjectID;
  const QString cxn = AddConnector(modelId, freshOcc, named, 1);
  const QString cxnId = ConnectorIdOf(cxn);
  // AddConnector wrote only rows, so the open window has to be given the occurrence before it can
  // delete it along with its end.
  ASSERT_TRUE(w->LoadConnectorOccurrence(freshOcc, named, 1, cxnId, cxn, QString(), eDock(13), eDock(10), 50, 0));
  w->UnselectAll();
  // Only the object is selected. The connector is expected to go with it, rows included.
  fresh->FSetcSelected(true);

  kClassUndoStack stack;
  // The two pushes bracket the edit: the first must run while the elements still exist, the second
  // once they are gone. Undo returns to the first state, redo to the second.
  stack.PushBeforeEdit(window, QStringLiteral("Delete objects and connectors"));
  ASSERT_TRUE(w->DeleteSelection());
  stack.PushAfterEdit(window);
  // Both definitions must be gone here, otherwise finding them after the undo would not show that
  // the undo wrote them again.
  ASSERT_FALSE(RowExists(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), freshObject));
  ASSERT_FALSE(RowExists(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), cxnId));

  EXPECT_EQ(stack.Undo(&window), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(w->CountObjects(), 2);
  EXPECT_EQ(w->ConnectorList().size(), 1u);
  EXPECT_TRUE(w->FindObjectByOccId(freshOcc));
  EXPECT_TRUE(RowExists(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), freshOcc));
  EXPECT_TRUE(RowExists(QStringLiteral("dbObject"), QStringLiteral("ObjectID"), freshObject));
  EXPECT_TRUE(RowExists(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxn));
  EXPECT_TRUE(RowExists(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), cxnId));

  EXPECT_EQ(stack.Redo(&window), kClassUndoStack::StepResult::Restored);
  // The count drops from 2 to 1, since the named object was never part of the delete.
  EXPECT_EQ(w->CountObjects(), 1);
  EXPECT_TRUE(w->ConnectorList().empty());
  EXPECT_FALSE(RowExists(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), freshOcc));
  EXPECT_FALSE(RowExists(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxn));
}

TEST_P(UndoModelWindow, ARelationshipShownElsewhereComesBackOverItsKeptDefinition)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 300, 100, 128, 80);
  const QString cxn = AddConnector(modelId, a, b, 1, 6, 5, QStringLiteral("envia"));
  const QString cxnId = ConnectorIdOf(cxn);
  const QString other = AddModel(QStringLiteral("Outro"), 233);
  const QString oa = AddObject(other, 11, 100, 100, 128, 80), ob = AddObject(other, 11, 300, 100, 128, 80);
  // A second occurrence row with the same ConnectorID is what makes the definition shared between
  // the two models.
  ASSERT_TRUE(DbCreateConnectorOccRow(repo->query, NewId("D"), cxnId, other, oa, ob, 50, 13, 10));
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  kModelWindowAdapter window(*w, nullptr);
  kClassUndoStack stack;
  // Just the relationship is selected, so both objects stay and the undo has only a connector to
  // rebuild.
  w->FindConnectorByOccId(cxn)->SetcSelected(true);
  stack.PushBeforeEdit(window, QStringLiteral("Delete objects and connectors"));
  ASSERT_TRUE(w->DeleteSelection());
  stack.PushAfterEdit(window);
  // Because the definition stays, the undo has to add the occurrence row beside an existing
  // dbConnector row instead of creating both.
  ASSERT_TRUE(RowExists(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), cxnId));
  EXPECT_EQ(stack.Undo(&window), kClassUndoStack::StepResult::Restored);
  ASSERT_EQ(w->ConnectorList().size(), 1u);
  EXPECT_EQ(w->ConnectorList().front()->cConnectorOccID, cxn);
  EXPECT_TRUE(RowExists(QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), cxn));
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), cxnId)
                .toString(),
            QStringLiteral("envia"));
}

INSTANTIATE_TEST_SUITE_P(Repos, UndoModelWindow,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
