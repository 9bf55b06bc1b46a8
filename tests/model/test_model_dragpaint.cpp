// While a band, ghosts or a connector's end are dragged, each move redraws
// only the overlay over the diagram kept from the drag's start: what the
// screen holds after every move is the very picture of a full paint.
#include <QCoreApplication>

#include "modelmousemodes.h"
#include "modeltestsupport.h"

using namespace modeltest;
using namespace modelmouse;

namespace {

class ModelDragPaintTest : public ModelRepoTest {
 protected:
  // Overlapping tasks with connectors between them, and three small objects
  // whose connector's end is moved.
  void BuildModel()
  {
    QStringList tasks;
    for (int i = 0; i < 12; ++i)
      tasks << AddObject(modelId, 191, 120 + (i % 4) * 110, 80 + (i / 4) * 70, 192, 112, i % 3,
                         QStringLiteral("Tarefa %1").arg(i));
    for (int i = 0; i + 5 < tasks.size(); ++i)
      AddConnector(modelId, tasks[i], tasks[i + 5], 51, 3 + i % 4, 3 + (i + 1) % 4,
                   i % 2 ? QString() : QStringLiteral("Sim"));
    a = AddObject(modelId, 11, 100, 420, 128, 80);
    b = AddObject(modelId, 11, 420, 420, 128, 80);
    c = AddObject(modelId, 11, 420, 620, 128, 80);
    cx = AddConnector(modelId, a, b, 1);
    first = tasks[5];
  }

  TfrmModel *OpenShown()
  {
    TfrmModel *w = OpenAtOrigin(true);
    if (w)
      w->resize(1300, 1200);
    return w;
  }

  // One pointer move and the paints it asks for. A move that only moves the
  // overlay draws no element (the diagram is the one kept); when compared,
  // the screen must hold what a full paint of the same state shows.
  void Move(TfrmModel &w, QPoint p, bool overlayOnly, bool compare, const QString &where)
  {
    Send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    std::vector<QString> log;
    w.SetDrawLog(&log);
    QCoreApplication::processEvents();
    w.SetDrawLog(nullptr);
    if (overlayOnly)
      EXPECT_TRUE(log.empty()) << where.toStdString();
    if (compare)
      ExpectScreenAsFullPaint(w, where);
  }

  // A full paint drawn as the screen holds the view: at the window's scale
  // and at the view's place in the window, so that under a scale that is no
  // whole number its pixels fall where the screen's fall.
  static QImage FullPaintAsOnScreen(TfrmModel &w)
  {
    QWidget *view = w.viewport();
    const qreal ratio = view->devicePixelRatioF();
    const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
    QImage window((QSizeF(view->window()->size()) * ratio).toSize(), QImage::Format_RGB32);
    window.setDevicePixelRatio(ratio);
    window.fill(Qt::white);
    view->render(&window, at);
    QImage shown = window.copy(qRound(at.x() * ratio), qRound(at.y() * ratio), qRound(view->width() * ratio),
                               qRound(view->height() * ratio));
    shown.setDevicePixelRatio(ratio);
    return shown;
  }

  void ExpectScreenAsFullPaint(TfrmModel &w, const QString &where)
  {
    QCoreApplication::processEvents();
    const QImage screen = w.ScreenImage().copy();
    // A full paint in place and one through the window's own image, as
    // frames were drawn before they were drawn in place.
    const bool buffered = w.PaintBuffered();
    QImage full[2];
    for (bool through : {false, true}) {
      w.SetPaintBuffered(through);
      full[through] = FullPaintAsOnScreen(w);
    }
    w.SetPaintBuffered(buffered);
    for (const QImage &f : full) {
      ASSERT_EQ(screen.size(), f.size()) << where.toStdString();
      int differing = 0;
      for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
          differing += screen.pixel(x, y) != f.pixel(x, y);
      EXPECT_EQ(differing, 0) << where.toStdString() << (&f == &full[1] ? " (buffered)" : "");
      if (differing && Sqlite()) {
        SaveScreenshot(screen, QStringLiteral("dragpaint_screen"));
        SaveScreenshot(f, QStringLiteral("dragpaint_full"));
      }
    }
  }

  void ToZoom(TfrmModel &w, int zoom)
  {
    w.ApplyZoom(zoom);
    // Zoom 100 is looked at scrolled a little.
    w.ScrollTo(zoom == 100 ? 24 : 0, zoom == 100 ? 16 : 0);
    w.Render();
    QCoreApplication::processEvents();
  }

  QString a, b, c, cx, first;
};

TEST_P(ModelDragPaintTest, BandMovesShowWhatAFullPaintShows)
{
  BuildModel();
  TfrmModel *w = OpenShown();
  ASSERT_TRUE(w);
  for (int zoom : {75, 100, 150}) {
    ToZoom(*w, zoom);
    const QPoint start(6, 6);
    Send(*w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Move(*w, start + QPoint(2, 2), false, true, QStringLiteral("band start at %1").arg(zoom));
    ASSERT_EQ(w->EditMode, kBand);
    // Growing over the overlapping tasks, then shrinking back.
    for (int step = 1; step <= 9; ++step) {
      const int s = step <= 6 ? step : 12 - step;
      Move(*w, start + QPoint(s * 70, s * 45), true, step % 3 == 0,
           QStringLiteral("band step %1 at %2").arg(step).arg(zoom));
    }
    Send(*w, QEvent::MouseButtonRelease, start + QPoint(210, 135), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->EditMode, kEdit);
    ExpectScreenAsFullPaint(*w, QStringLiteral("band end at %1").arg(zoom));
  }
}

TEST_P(ModelDragPaintTest, GhostMovesShowWhatAFullPaintShows)
{
  BuildModel();
  TfrmModel *w = OpenShown();
  ASSERT_TRUE(w);
  for (int zoom : {75, 100, 150}) {
    ToZoom(*w, zoom);
    comTObj *o = w->FindObjectByOccId(first);
    const QPoint grab(o->Left + 12, o->Top + 12);
    ASSERT_EQ(w->TopmostObjectAt(grab.x(), grab.y()), o);
    Send(*w, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    Move(*w, grab + QPoint(1, 1), false, false, {});
    Move(*w, grab + QPoint(3, 2), false, true, QStringLiteral("ghosts start at %1").arg(zoom));
    ASSERT_EQ(w->EditMode, kMove);
    // The first step marks the object's connectors: the whole view once.
    for (int step = 1; step <= 9; ++step)
      Move(*w, grab + QPoint(step * 23, step * (step % 2 ? 17 : -9)), step > 1, step % 3 == 0,
           QStringLiteral("ghosts step %1 at %2").arg(step).arg(zoom));
    Send(*w, QEvent::MouseButtonRelease, grab + QPoint(200, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->EditMode, kEdit);
    ExpectScreenAsFullPaint(*w, QStringLiteral("ghosts end at %1").arg(zoom));
  }
}

TEST_P(ModelDragPaintTest, ConnectorEndMovesShowWhatAFullPaintShows)
{
  BuildModel();
  TfrmModel *w = OpenShown();
  ASSERT_TRUE(w);
  for (int zoom : {75, 100, 150}) {
    ToZoom(*w, zoom);
    comTCxn *cxn = w->FindConnectorByOccId(cx);
    int n = 0;
    std::array<QPoint, comTCxn::kRoutePoints> p{};
    cxn->cReadPoints(n, p);
    ASSERT_GE(n, 2);
    const QPoint nearB = p[n - 1] + (p[n - 2] - p[n - 1]) / 4;
    ASSERT_EQ(w->FindConnectorAt(nearB.x(), nearB.y()), cxn);
    Send(*w, QEvent::MouseButtonPress, nearB, Qt::LeftButton, Qt::LeftButton);
    Move(*w, nearB + QPoint(0, 30), false, true, QStringLiteral("end start at %1").arg(zoom));
    ASSERT_EQ(w->EditMode, kMoveConnectorEnd);
    // Pairs of moves: over the canvas, over one of the overlapping tasks, onto
    // c, and away. A move to another object under the end repaints the whole
    // view (that object shows its dock points); the second of a pair only
    // moves the band.
    const QPoint task = Centre(w->FindObjectByOccId(first)), oc = Centre(w->FindObjectByOccId(c));
    const QPoint away = QPoint(750, 450) * zoom / 100;
    const QPoint targets[] = {nearB + QPoint(-40, 60), nearB + QPoint(-30, 70), task, task + QPoint(5, 3),
                              oc + QPoint(-20, 0), oc, away, away + QPoint(10, 20)};
    for (int step = 0; step < 8; ++step)
      Move(*w, targets[step], step % 2 == 1, true, QStringLiteral("end step %1 at %2").arg(step).arg(zoom));
    Send(*w, QEvent::MouseButtonRelease, away + QPoint(10, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->EditMode, kEdit);
    EXPECT_TRUE(cxn->cVisible);
    ExpectScreenAsFullPaint(*w, QStringLiteral("end dropped at %1").arg(zoom));
  }
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelDragPaintTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
