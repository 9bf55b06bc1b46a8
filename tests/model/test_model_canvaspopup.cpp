// The canvas context menu: empty canvas asks the main window for its popup
// at the point in client pixels; objects and connectors do not.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "modeltestsupport.h"

using namespace modeltest;

namespace {

class CanvasPopup : public ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("modelcanvaspopup"); }
  TfrmModel *Open() { return OpenAtOrigin(true); }
  // As the window system delivers a right click: to the viewport.
  static bool MouseMenu(TfrmModel &w, QPoint client)
  {
    QContextMenuEvent e(QContextMenuEvent::Mouse, client, w.viewport()->mapToGlobal(client));
    QCoreApplication::sendEvent(w.viewport(), &e);
    return e.isAccepted();
  }
};

TEST_P(CanvasPopup, OnlyEmptyCanvasAsksForThePopupAtItsClientPoint)
{
  const QString a = AddObject(modelId, 11, 100, 100, 128, 80);
  const QString b = AddObject(modelId, 11, 100, 400, 128, 80);
  AddConnector(modelId, a, b, 51, 4, 3);
  // A large free shape: deep inside it the click belongs to the canvas.
  AddObject(modelId, 86, 500, 100, 400, 400);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  const comTObj *oa = w->FindObjectByOccId(a);
  ASSERT_TRUE(oa);
  // Connectors know their routes once drawn.
  w->Render();

  struct Case {
    QPoint client;
    bool asked;
  };
  const Case cases[] = {
      {{400, 300}, true},                                                  // empty canvas
      {{oa->Left + 10, oa->Top + 10}, false},                              // an object
      {{oa->Left + oa->Width / 2, oa->Top + oa->Height + 100}, false},     // the connector
      {{700, 300}, true},                                                  // inside the free shape
      {{505, 300}, false},                                                 // on the shape's edge
  };
  for (const Case &c : cases) {
    host.canvasPopups.clear();
    const bool accepted = MouseMenu(*w, c.client);
    EXPECT_EQ(host.canvasPopups.size(), c.asked ? 1 : 0) << c.client.x() << "," << c.client.y();
    EXPECT_EQ(accepted, c.asked) << c.client.x() << "," << c.client.y();
    if (c.asked && !host.canvasPopups.isEmpty())
      EXPECT_EQ(host.canvasPopups.front(), c.client);
  }
  // Not shown by the host: the event goes on.
  host.canvasPopups.clear();
  host.canvasPopupShown = false;
  EXPECT_FALSE(MouseMenu(*w, {400, 300}));
  EXPECT_EQ(host.canvasPopups.size(), 1);
}

TEST_P(CanvasPopup, TheClientPointStaysInClientPixelsAfterScrollingAndForTheMenuKey)
{
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  w->ScrollTo(300, 200);
  MouseMenu(*w, {250, 150});
  ASSERT_EQ(host.canvasPopups.size(), 1);
  EXPECT_EQ(host.canvasPopups.front(), QPoint(250, 150));
  // The menu key reaches the window itself, at its own coordinates.
  host.canvasPopups.clear();
  const QPoint inWindow = w->viewport()->mapTo(w, QPoint(120, 80));
  QContextMenuEvent key(QContextMenuEvent::Keyboard, inWindow, w->mapToGlobal(inWindow));
  QCoreApplication::sendEvent(w, &key);
  ASSERT_EQ(host.canvasPopups.size(), 1);
  EXPECT_EQ(host.canvasPopups.front(), QPoint(120, 80));
}

TEST_P(CanvasPopup, ARightClickDeepInsideALargeFreeShapeIsTheCanvasAndOnItsEdgeTheShape)
{
  AddObject(modelId, 86, 500, 100, 400, 400);
  TfrmModel *w = Open();
  ASSERT_TRUE(w);
  QStringList objectPopups;
  w->PopupRunner = [&](QMenu &menu, QPoint) -> QAction * {
    objectPopups << menu.objectName();
    return nullptr;
  };
  const auto rightClick = [&](QPoint client) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(client), w->viewport()->mapToGlobal(QPointF(client)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &press);
    MouseMenu(*w, client);
  };
  rightClick({700, 300});
  EXPECT_TRUE(objectPopups.isEmpty());
  EXPECT_EQ(host.canvasPopups.size(), 1);
  host.canvasPopups.clear();
  rightClick({505, 300});
  EXPECT_EQ(objectPopups.size(), 1);
  EXPECT_TRUE(host.canvasPopups.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Repos, CanvasPopup, testing::Values(defaultrepo::Backend::Sqlite), defaultrepo::BackendName);

}  // namespace
