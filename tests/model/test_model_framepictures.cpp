// The model window with shadows and frames copied from kept pictures shows
// the very pixels of drawing every frame directly.
#include <random>

#include "comtobj.h"
#include "kzorv_methodology_frames.h"
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

class ModelFramePicturesTest : public ModelRepoTest {
 protected:
  void TearDown() override
  {
    SetFramePicturesKept(true);
    ModelRepoTest::TearDown();
  }

  int DifferingPixels(TfrmModel &w, const QString &where)
  {
    SetFramePicturesKept(true);
    w.Render();  // draws and keeps
    const long before = FramePicturesCopied(), madeBefore = FramePicturesMade();
    const QImage kept = w.Render();
    copies += FramePicturesCopied() - before;
    // Every look of the view stays kept between paints, large ones too.
    EXPECT_EQ(FramePicturesMade() - madeBefore, 0) << where.toStdString();
    SetFramePicturesKept(false);
    const QImage direct = w.Render();
    SetFramePicturesKept(true);
    EXPECT_EQ(kept.size(), direct.size()) << where.toStdString();
    const int differing = zorvtest::DifferingPixels(kept, direct);
    if (differing < 0)
      return -1;
    if (differing && Sqlite()) {
      SaveScreenshot(kept, QStringLiteral("framepictures_kept"));
      SaveScreenshot(direct, QStringLiteral("framepictures_direct"));
    }
    return differing;
  }

  long copies = 0;
};

TEST_P(ModelFramePicturesTest, CopiedFramesShowThePixelsOfFramesDrawnDirectly)
{
  // A pool with a lane under a field of overlapping objects of many figures,
  // crossed by connectors.
  AddObject(modelId, 145, 20, 20, 2400, 1400, 0, QStringLiteral("Empresa"), -1, 48);
  AddObject(modelId, 146, 68, 20, 2352, 700, 0, QStringLiteral("Atendimento"), -1, 48);
  const int types[] = {10, 20, 29, 48, 50, 54, 73, 80, 90, 91, 92, 104, 122, 132, 134, 140, 144,
                       151, 153, 154, 160, 165, 170, 175, 180, 186, 191, 193, 196, 11, 16, 65};
  QStringList occs;
  std::mt19937 random(8);
  for (int i = 0; i < 90; ++i) {
    const int type = types[i % std::size(types)];
    const int w = 48 + 16 * int(random() % 10), h = 48 + 16 * int(random() % 6);
    occs << AddObject(modelId, std::uint8_t(type), 100 + int(random() % 2100), 60 + int(random() % 1300), w, h,
                      int(i % 3), QStringLiteral("Elemento %1").arg(i));
  }
  for (int i = 0; i < 50; ++i)
    AddConnector(modelId, occs[int(random() % occs.size())], occs[int(random() % occs.size())], 51,
                 3 + int(random() % 4), 3 + int(random() % 4), i % 4 ? QString() : QStringLiteral("Sim"));
  TfrmModel *w = OpenAtOrigin(true);
  ASSERT_TRUE(w);
  w->resize(1000, 700);
  for (int i : {3, 13, 14, 17, 20, 26}) {
    comTObj *o = w->FindObjectByOccId(occs[i]);
    ASSERT_TRUE(o);
    o->FSetcSelected(true);
    o->cFirstSelected = i == 3;
  }
  // Two objects of one look apart from their border colour.
  w->FindObjectByOccId(occs[13])->FSetcBorderColor(0x2050A0);
  w->FindObjectByOccId(occs[14])->cBorderLine = psDash;
  w->FindObjectByOccId(occs[5])->cBorderFuzzy = !w->FindObjectByOccId(occs[5])->cBorderFuzzy;
  w->FindObjectByOccId(occs[6])->cBorderShadow = !w->FindObjectByOccId(occs[6])->cBorderShadow;
  for (int zoom : {50, 75, 100, 150, 500}) {
    w->ApplyZoom(zoom);
    copies = 0;
    for (QPoint scroll : {QPoint(0, 0), QPoint(613, 411), QPoint(1201, 707)}) {
      const QPoint at = scroll * zoom / 100;
      w->ScrollTo(at.x(), at.y());
      EXPECT_EQ(DifferingPixels(*w, QStringLiteral("zoom %1 at %2,%3").arg(zoom).arg(at.x()).arg(at.y())), 0)
          << zoom;
    }
    // The second paint of each view copies its frames (few are wholly in
    // view at the largest zoom).
    EXPECT_GE(copies, zoom <= 75 ? 100 : zoom <= 100 ? 50 : zoom <= 150 ? 10 : 1) << zoom;
  }
  if (Sqlite()) {
    w->ApplyZoom(100);
    w->ScrollTo(0, 0);
    SaveScreenshot(w->Render(), QStringLiteral("framepictures"));
  }
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelFramePicturesTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
