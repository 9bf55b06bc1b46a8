// Model pictures as the exports get them, beside the model window: every
// occurrence type of the default methodology drawn alike. On SQLite and MariaDB.
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <set>

#include "../model/modeltestsupport.h"
#include "comtobj.h"
#include "formprintpreview.h"
#include "programlocale.h"
#include "reportshost.h"

namespace {

class PictureHost : public kPrintPreviewHost {
 public:
  const kClassMethodology *methodology = nullptr;
  const kClassMethodology *Methodology() const override { return methodology; }
  QImage TaskIcon(int) const override
  {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::darkBlue);
    return icon;
  }
  int StatusImageCount() const override { return 3; }
  QImage StatusImage(int) const override { return TaskIcon(0); }
  bool ShowConnectorValues() const override { return false; }
  QString PrintCommandCaption() const override { return QStringLiteral("Imprimir"); }
};

bool Ink(QRgb p) { return std::abs(qRed(p) - 255) + std::abs(qGreen(p) - 255) + std::abs(qBlue(p) - 255) > 60; }

// Inked pixels of a that have no inked pixel of b within reach pixels, among
// the pixels of the area (a's coordinates; b is a shifted by offset).
int InkWithoutPartner(const QImage &a, const QImage &b, const QRect &area, QPoint offset, int reach, int *inked)
{
  int missing = 0, ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!a.valid(x, y) || !Ink(a.pixel(x, y)))
        continue;
      ++ink;
      bool partner = false;
      for (int dy = -reach; dy <= reach && !partner; ++dy)
        for (int dx = -reach; dx <= reach && !partner; ++dx) {
          const QPoint q(x + offset.x() + dx, y + offset.y() + dy);
          partner = b.valid(q) && Ink(b.pixel(q));
        }
      if (!partner)
        ++missing;
    }
  *inked = ink;
  return missing;
}

class PictureBesideWindowTest : public modeltest::ModelRepoTest {
 protected:
  QString RepositoryName() const override { return QStringLiteral("reports-pictures"); }
  void SetUp() override
  {
    modeltest::ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ASSERT_GE(host.methodology.LoadModelObjectRules(repo->query), 1);
    printHost.methodology = &host.methodology;
    queryMain = std::make_unique<kAdoQuery>(&repo->connection);
    queryAux = std::make_unique<kAdoQuery>(&repo->connection);
    form = std::make_unique<TfrmPrintPreview>();
    form->SetQueries(queryMain.get(), queryAux.get());
    form->SetHost(&printHost);
    dir = zorvtest::MakeTempDir(QStringLiteral("pictures"));
  }
  void TearDown() override
  {
    form.reset();
    modeltest::ModelRepoTest::TearDown();
  }
  // The picture the exports get, as a bitmap.
  QImage Picture(const QString &model, const QString &name)
  {
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".bmp");
    if (!form->SaveModelImage(model, file, 100))
      return QImage();
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }
  // The model window's drawing of the same model at 100 %, nothing selected.
  QImage Window(const QString &model, QSize size = QSize(1200, 800))
  {
    const QString kept = modelId;
    modelId = model;
    TfrmModel *w = OpenAtOrigin();
    modelId = kept;
    if (!w)
      return QImage();
    w->resize(size);
    w->ApplyZoom(100);
    w->ScrollTo(0, 0);
    w->UnselectAll();
    const QImage image = modeltest::ViewAtRatioOne(*w);
    w->close();
    return image;
  }

  PictureHost printHost;
  std::unique_ptr<kAdoQuery> queryMain, queryAux;
  std::unique_ptr<TfrmPrintPreview> form;
  QString dir;
};

TEST_P(PictureBesideWindowTest, EveryOccurrenceTypeOfTheMethodologyIsDrawnAsTheWindowDrawsIt)
{
  // Every object and occurrence type the default methodology puts in a model.
  std::set<std::pair<int, int>> types;
  ASSERT_TRUE(SqlOpenQuery(repo->query, QStringLiteral("SELECT DISTINCT ObjectType, ObjOccType FROM dbModelObject"), {}));
  for (repo->query.First(); !repo->query.Eof(); repo->query.Next()) {
    const int object = repo->query.Field(0).toInt(), occ = repo->query.Field(1).toInt();
    types.insert({object, occ > 0 ? occ : object});
  }
  repo->query.Close();
  ASSERT_GE(types.size(), 20u);
  bool sawProcess = false;
  for (const auto &[object, occ] : types) {
    SCOPED_TRACE(QStringLiteral("tipo %1, ocorrência %2").arg(object).arg(occ).toStdString());
    sawProcess = sawProcess || occ == 10;
    const QString model = AddModel(QStringLiteral("Tipo %1/%2").arg(object).arg(occ), 233);
    const QSize size = host.methodology.GetObjectTypeSize(static_cast<std::uint8_t>(occ));
    // Sizes on the window's 16-pixel step: the window snaps any other size
    // when it opens the model, the picture draws the stored one.
    const auto onStep = [](int v) { return (v + 15) / 16 * 16; };
    const bool lane = kClassMethodology::IsSwimlaneType(static_cast<std::uint8_t>(occ));
    const int w = lane ? 896 : onStep(size.width());
    const int h = lane ? 304 : onStep(size.height());
    AddObject(model, static_cast<unsigned char>(object), 160, 96, w, h, 0, QStringLiteral("Nome"), occ,
              kClassMethodology::IsSwimlaneType(static_cast<std::uint8_t>(occ)) ? 48 : 0);
    const QImage picture = Picture(model, QStringLiteral("t%1-%2").arg(object).arg(occ));
    const QImage window = Window(model);
    ASSERT_FALSE(picture.isNull());
    ASSERT_FALSE(window.isNull());
    // Window pixel p is picture pixel p - DrawOrigin.
    const QPoint toPicture = -form->DrawOrigin;
    const QRect area = QRect(160 - 40, 96 - 40, w + 80, h + 80).intersected(window.rect());
    int windowInk = 0, pictureInk = 0;
    // The dashes of the group frame may start at another phase on each side.
    const int reach = occ == 142 ? 8 : 2;
    const int lostInPicture = InkWithoutPartner(window, picture, area, toPicture, reach, &windowInk);
    const int extraInPicture =
        InkWithoutPartner(picture, window, area.translated(toPicture), -toPicture, reach, &pictureInk);
    if (occ == 10 || object == 81 || occ == 163) {
      modeltest::SaveScreenshot(window.copy(area), QStringLiteral("picture-type-%1-window").arg(occ));
      modeltest::SaveScreenshot(picture.copy(area.translated(toPicture)), QStringLiteral("picture-type-%1-picture").arg(occ));
    }
    EXPECT_GT(windowInk, 0);
    EXPECT_LE(lostInPicture, windowInk / 50 + 4) << "window ink " << windowInk;
    EXPECT_LE(extraInPicture, pictureInk / 50 + 4) << "picture ink " << pictureInk;
  }
  EXPECT_TRUE(sawProcess);
}

// A value chain as the site gets it (JPEG): each chevron's fill, its head
// and the white of its notch.
TEST_P(PictureBesideWindowTest, ValueChainChevronsReachTheSitesPicture)
{
  const QString model = AddModel(QStringLiteral("Cadeia de valor"), 233);
  const int w = 288, h = 96, d = 57;  // arrow depth: a fifth of the width
  const QString names[] = {QStringLiteral("Comprar"), QStringLiteral("Produzir"), QStringLiteral("Vender")};
  for (int i = 0; i < 3; ++i)
    AddObject(model, 10, 160 + i * (w + 32), 96, w, h, 0, names[i], 10);
  const QString file = dir + QStringLiteral("/cadeia.jpg");
  ASSERT_EQ(form->SaveModelImageForWebsite(model, file, 100), 1);
  const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  modeltest::SaveScreenshot(picture, QStringLiteral("picture-value-chain"));
  const QPoint o = form->DrawOrigin;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i].toStdString());
    const int x = 160 + i * (w + 32) - o.x(), mid = 96 + h / 2 - o.y();
    const QRgb fill = picture.pixel(x + w / 2, 96 + h / 4 - o.y());
    EXPECT_GT(qBlue(fill) - qRed(fill), 30) << std::hex << fill;
    EXPECT_TRUE(Ink(picture.pixel(x + w - d / 2, mid)));
    EXPECT_FALSE(Ink(picture.pixel(x + d / 3, mid)));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PictureBesideWindowTest,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
