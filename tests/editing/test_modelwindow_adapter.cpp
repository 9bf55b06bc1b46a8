// The undo stack and the smart model over a real model window, loaded from
// its rows by the model opener, through kModelWindowAdapter.
#include <QPainter>

#include "../model/modeltestsupport.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "kclasssmartmodel.h"
#include "kclassundostack.h"
#include "kmodelwindowadapter.h"

using namespace modeltest;

namespace {

// Each test starts from three objects chained by two connectors, e1 to f1 to f2, opened as a
// window with an adapter on top. The tests change the model through the adapter and then check
// twice: the elements the window holds and the rows counted in the tables must agree after a
// delete, an undo, a redo or a reload.
class AdapterTest : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("adaptermodel"); }
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to be
    // asked for here before rows are added.
    if (IsSkipped() || HasFatalFailure())
      return;
    e1 = AddObject(modelId, 13, 80, 60, 192, 112, 0, QStringLiteral("Pedido recebido"));
    f1 = AddObject(modelId, 11, 80, 260, 192, 112, 0, QStringLiteral("Conferir pedido"));
    f2 = AddObject(modelId, 11, 400, 260, 192, 112, 0, QStringLiteral("Faturar pedido"));
    AddConnector(modelId, e1, f1, 51, 4, 3);
    AddConnector(modelId, f1, f2, 51, 6, 5);
    // The objects and connectors must be in the tables before this call, because the window takes
    // its elements from them.
    ASSERT_TRUE(opener->OpenModel(modelId, false));
    window = opener->CurrentModelWindow();
    ASSERT_TRUE(window);
    adapter = std::make_unique<kModelWindowAdapter>(*window, opener.get());
  }
  void TearDown() override
  {
    // The adapter was built on a reference to the window and a raw pointer to the opener, so it
    // goes before the base class takes its fixture down.
    adapter.reset();
    ModelRepoTest::TearDown();
  }
  int Rows(const QString &table)
  {
    return SqlCountRows(repo->query, table, {QStringLiteral("ModelID = ?"), {modelId}});
  }

  QString e1, f1, f2;
  TfrmModel *window = nullptr;
  std::unique_ptr<kModelWindowAdapter> adapter;
};

TEST_P(AdapterTest, UndoBringsBackADeletedObjectWithItsConnectors)
{
  EXPECT_EQ(adapter->ModelId(), modelId);
  EXPECT_EQ(adapter->Objects().size(), 3u);
  EXPECT_EQ(adapter->Connectors().size(), 2u);
  kClassUndoStack stack;
  comTObj *middle = window->FindObjectByOccId(f1);
  ASSERT_TRUE(middle);
  // Taken by value before the deletion, since middle must not be used afterwards. The restored
  // object is looked up again by its occurrence id.
  const QPoint place = window->ObjectModelPosition(*middle);
  {
    // The inner braces close the scope, and with it the recorded step, before Undo is called.
    kUndoEditScope scope(stack, *adapter, QStringLiteral("Excluir"));
    ASSERT_TRUE(adapter->DeleteObjectOccurrence(*middle));
  }
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 2);
  // f1 is an end of both connectors, so deleting this one object removes both of their rows.
  EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc")), 0);
  EXPECT_EQ(adapter->Connectors().size(), 0u);

  ASSERT_EQ(stack.Undo(adapter.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 3);
  EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc")), 2);
  comTObj *back = window->FindObjectByOccId(f1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cName, QStringLiteral("Conferir pedido"));
  EXPECT_EQ(window->ObjectModelPosition(*back), place);
  EXPECT_EQ(adapter->Connectors().size(), 2u);
  // The restored window reads the same from its rows.
  ASSERT_TRUE(adapter->ReloadModel());
  EXPECT_EQ(adapter->Objects().size(), 3u);
  EXPECT_EQ(adapter->Connectors().size(), 2u);

  ASSERT_EQ(stack.Redo(adapter.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc")), 2);
  EXPECT_FALSE(window->FindObjectByOccId(f1));
}

TEST_P(AdapterTest, AnalysisValuesArePaintedUntilTheModelChanges)
{
  Exec(QStringLiteral("UPDATE dbObject SET CostTotal = ? WHERE ObjectID = ?"), {10, ObjectIdOf(f1)});
  Exec(QStringLiteral("UPDATE dbObject SET CostTotal = ? WHERE ObjectID = ?"), {30, ObjectIdOf(f2)});
  window->resize(900, 600);
  // The plain picture has to be taken before the analysis. Both pictures are drawn at the same
  // window size, so the overlay is what can make them differ.
  const QImage plain = window->Render();
  kClassSmartModel smart;
  smart.AnalyseObjectValues(repo->query, adapter.get(), QStringLiteral("CostTotal"), QStringLiteral("COST"), 0,
                            false);
  ASSERT_TRUE(adapter->HasAnalysisOverlay());
  ASSERT_TRUE(window->OverlayPainter);
  const QImage marked = window->Render();
  EXPECT_NE(plain, marked);
  SaveScreenshot(marked, QStringLiteral("adapter_cost_analysis"));
  // The next change of the model drops the values.
  adapter->SetModified();
  EXPECT_FALSE(adapter->HasAnalysisOverlay());
  EXPECT_FALSE(window->OverlayPainter);
  EXPECT_TRUE(window->Modified);
}

INSTANTIATE_TEST_SUITE_P(Repos, AdapterTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
