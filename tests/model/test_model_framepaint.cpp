// Frames drawn in place (straight into the window system's image or a
// render's image) show the very pixels of frames drawn into the window's own
// image and copied: renders and the screen, zoomed, scrolled, with selection
// marks, captions and connectors.
#include <QCoreApplication>

#include "modeltestsupport.h"
#include "testsupport.h"

using namespace modeltest;

namespace {

class ModelFramePaintTest : public ModelRepoTest {
 protected:
  // A pool with a lane, overlapping tasks in three z-orders, events with
  // outside captions, a long caption, connectors with and without names.
  void BuildModel()
  {
    AddObject(modelId, 145, 30, 30, 1500, 420, 0, QStringLiteral("Empresa"), -1, 48);
    AddObject(modelId, 146, 78, 30, 1452, 420, 0, QStringLiteral("Atendimento"), -1, 48);
    QStringList occs;
    for (int i = 0; i < 14; ++i)
      occs << AddObject(modelId, i % 4 == 3 ? 160 : 191, 110 + (i % 5) * 150, 60 + (i / 5) * 130, i % 4 == 3 ? 64 : 192,
                        i % 4 == 3 ? 64 : 112, i % 3, QStringLiteral("Tarefa número %1 com ação").arg(i));
    occs << AddObject(modelId, 160, 1000, 600, 64, 64, 0, QString(60, QLatin1Char('W')));
    for (int i = 0; i + 4 < occs.size(); ++i)
      AddConnector(modelId, occs[i], occs[i + 4], 51, 3 + i % 4, 3 + (i + 1) % 4,
                   i % 2 ? QString() : QStringLiteral("Sim"));
    selectedObject = occs[6];
    selectedConnector = occs[2];
  }

  // Whole renders in place against renders through the buffer, on an
  // image of one pixel per client unit: frames are drawn in place there
  // whatever the screen's scale.
  void ExpectRendersAlike(TfrmModel &w, const QString &where)
  {
    w.SetPaintBuffered(false);
    const int before = w.PaintsInPlace();
    const QImage inPlace = ViewAtRatioOne(w);
    EXPECT_GT(w.PaintsInPlace(), before) << where.toStdString();
    w.SetPaintBuffered(true);
    const QImage buffered = ViewAtRatioOne(w);
    w.SetPaintBuffered(false);
    const int differing = zorvtest::DifferingPixels(inPlace, buffered);
    EXPECT_EQ(differing, 0) << where.toStdString();
    if (differing && Sqlite()) {
      SaveScreenshot(inPlace, QStringLiteral("framepaint_inplace"));
      SaveScreenshot(buffered, QStringLiteral("framepaint_buffered"));
    }
  }

  // What the screen holds after a whole-view paint in each way. On a
  // screen of another scale than 1 every frame goes through the buffer.
  void ExpectScreensAlike(TfrmModel &w, const QString &where)
  {
    const bool ratioOne = w.viewport()->devicePixelRatioF() == 1.0;
    QImage screens[2];
    for (bool buffered : {false, true}) {
      w.SetPaintBuffered(buffered);
      const int before = w.PaintsInPlace();
      w.viewport()->update();
      QCoreApplication::processEvents();
      screens[buffered] = w.ScreenImage();
      EXPECT_EQ(w.PaintsInPlace() > before, !buffered && ratioOne) << where.toStdString();
    }
    w.SetPaintBuffered(false);
    ASSERT_FALSE(screens[0].isNull()) << where.toStdString();
    EXPECT_EQ(zorvtest::DifferingPixels(screens[0], screens[1]), 0) << where.toStdString();
    // A part of the view repainted in place over the whole picture.
    w.viewport()->update(QRect(37, 41, 333, 211));
    w.viewport()->update(QRect(500, 300, 120, 90));
    QCoreApplication::processEvents();
    EXPECT_EQ(zorvtest::DifferingPixels(w.ScreenImage(), screens[1]), 0) << where.toStdString() << " (parts)";
  }

  QString selectedObject, selectedConnector;
};

TEST_P(ModelFramePaintTest, FramesDrawnInPlaceShowThePixelsOfBufferedFrames)
{
  BuildModel();
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->resize(1000, 700);
  w->FindObjectByOccId(selectedObject)->FSetcSelected(true);
  w->FindObjectByOccId(selectedObject)->cFirstSelected = true;
  for (comTCxn *c : w->Connectors())
    if (c->cOrigin() && c->cOrigin()->cObjectOccID == selectedConnector)
      c->SetcSelected(true);
  for (int zoom : {75, 100, 150}) {
    w->ApplyZoom(zoom);
    for (QPoint scroll : {QPoint(0, 0), QPoint(130, 90), QPoint(700, 350)}) {
      const QPoint at = scroll * zoom / 100;
      w->ScrollTo(at.x(), at.y());
      const QString where = QStringLiteral("zoom %1 at %2,%3").arg(zoom).arg(at.x()).arg(at.y());
      ExpectRendersAlike(*w, where);
      ExpectScreensAlike(*w, where);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelFramePaintTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
