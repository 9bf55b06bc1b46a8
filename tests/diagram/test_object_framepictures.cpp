// Shadows and frames copied from kept pictures show the very pixels of the
// same figures drawn directly: every figure type, plain and fuzzy, with and
// without shadow, in each selection state, at several sizes and zooms, at
// offsets cut by the image's edges and under a large translation, over a
// busy background. A figure cut by an edge shows the pixels of its uncut self.
#include <gtest/gtest.h>

#include "testsupport.h"

#include <QImage>
#include <QPicture>
#include <QRegion>
#include <iterator>
#include <random>

#include "comtobj.h"
#include "kzorv_methodology_frames.h"
#include "kzorv_methodology_marks.h"
#include "objtestsupport.h"
#include "zcanvas.h"
#include "zodov_functions_canvas.h"

namespace {

class FramePicturesTest : public testing::Test {
 protected:
  void TearDown() override
  {
    SetFramePicturesKept(true);
    SetFramePicturesBudget(32u << 20);
  }
};

// Stripes, a gradient and crossing lines: frames lie over other elements.
void PaintBusyBackground(QImage &image)
{
  image.fill(QColor(250, 248, 240));
  QPainter p(&image);
  for (int y = 0; y < image.height(); y += 8)
    p.fillRect(0, y, image.width(), 4, QColor(200 + y % 50, 230 - y % 70, 180 + y % 60));
  std::mt19937 random(7);
  p.setPen(QPen(QColor(40, 90, 160), 1));
  for (int i = 0; i < 200; ++i)
    p.drawLine(int(random() % image.width()), int(random() % image.height()), int(random() % image.width()),
               int(random() % image.height()));
}

struct Look {
  bool fuzzy, shadow;
  int selection;  // 0 none, 1 selected, 2 first selected
  int line;       // border pen style
};

// One sheet: every framed type twice (the second with another border
// colour), placed on a grid shifted by `shift`, under a painter translation.
QImage Sheet(int zoomTag, int pass, QPoint shift, QPoint translation, QSize size, bool regionClip = false)
{
  QImage image(size, QImage::Format_RGB32);
  PaintBusyBackground(image);
  ZPainterCanvas canvas(&image);
  EXPECT_TRUE(canvas.Begin());
  canvas.Painter()->translate(translation);
  if (regionClip) {
    // A clip of many rectangles (a partial repaint): figures inside its
    // bounds are cut only where they are.
    QRegion region;
    for (int y = 5; y < size.height(); y += 190)
      for (int x = 3; x < size.width(); x += 260)
        region += QRect(x, y, 247, 177);
    canvas.Painter()->setClipRegion(region.translated(-translation));
  }
  FakeTypeStyles styles;
  FixedZoom zoom;
  zoom.tag = zoomTag;
  const std::vector<int> types = FramedObjectTypes();
  const bool large = zoomTag >= 150;
  const QSize sizes[] = {large ? QSize(48, 32) : QSize(112, 80), large ? QSize(33, 27) : QSize(97, 61),
                         large ? QSize(64, 40) : QSize(48, 48)};
  const int cellW = (large ? 64 : 112) * zoomTag / 100 + 24, cellH = (large ? 40 : 80) * zoomTag / 100 + 20;
  const int columns = std::max(1, size.width() / cellW);
  int cell = 0;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const int t = types[i];
    const int k = int(i) + pass;
    const Look look{(k & 1) != 0, (k & 2) != 0, k % 3, (k / 4) % 3 == 2 ? psDash : (k / 4) % 3 == 1 ? psDot : psSolid};
    const QSize objSize = sizes[(i + std::size_t(pass)) % 3];
    for (int twin = 0; twin < 2; ++twin) {
      comTObj o;
      SetUpObject(o, styles, zoom, &canvas, t);
      o.FDefineFrame(objSize.width(), objSize.height(), 112);
      o.Left = (cell % columns) * cellW + shift.x() - translation.x() + (k % 5);
      o.Top = (cell / columns) * cellH + shift.y() - translation.y() + (k % 7);
      o.cDisplayName = false;
      o.cColor = twin ? 0x99CCFF : 0x3366CC + k * 0x010203;
      o.cBorderColor = twin ? 0x2050A0 : 0x000000;
      o.cBorderFuzzy = look.fuzzy;
      o.cBorderShadow = look.shadow;
      o.cBorderLine = look.line;
      o.cSubtype = k % 6;
      if (look.selection > 0) {
        o.FSetcSelected(true);
        o.cFirstSelected = look.selection == 2;
      }
      if (t == 80 || t == 81) {
        o.FSubdrawFrame(true);
      } else {
        o.cDraw();
      }
      ++cell;
    }
  }
  canvas.End();
  return image;
}

}  // namespace

TEST_F(FramePicturesTest, CopiedFramesMatchFramesDrawnDirectly)
{
  struct Placement {
    QPoint shift, translation;
    bool regionClip = false;
  };
  const Placement placements[] = {
      {QPoint(10, 8), QPoint()},
      // Cells cut at the left, top, right and bottom edges.
      {QPoint(-41, -29), QPoint()},
      // Translated painters draw directly.
      {QPoint(3, 5), QPoint(-1'000'003, -500'001)},
      {QPoint(-17, 11), QPoint(70'001, -90'003)},
      {QPoint(6, 2), QPoint(), true},
  };
  long copies = 0;
  for (int zoomTag : {50, 75, 100, 150, 500}) {
    const QSize size = zoomTag >= 150 ? QSize(2100, 1500) : QSize(1900, 1400);
    for (int pass = 0; pass < 12; ++pass) {
      const Placement &place = placements[std::size_t(pass) % std::size(placements)];
      const QString where = QStringLiteral("zoom %1 pass %2").arg(zoomTag).arg(pass);
      SetFramePicturesKept(false);
      const QImage direct = Sheet(zoomTag, pass, place.shift, place.translation, size, place.regionClip);
      SetFramePicturesKept(true);
      const QImage first = Sheet(zoomTag, pass, place.shift, place.translation, size, place.regionClip);
      const long before = FramePicturesCopied();
      const QImage second = Sheet(zoomTag, pass, place.shift, place.translation, size, place.regionClip);
      copies += FramePicturesCopied() - before;
      const int d1 = zorvtest::DifferingPixels(direct, first), d2 = zorvtest::DifferingPixels(direct, second);
      EXPECT_EQ(d1, 0) << where.toStdString();
      EXPECT_EQ(d2, 0) << where.toStdString();
      if ((d1 || d2) && qEnvironmentVariableIsSet("ZORV_SAVE_FRAME_DIFFS")) {
        direct.save(QStringLiteral("/tmp/frames_direct.png"));
        second.save(QStringLiteral("/tmp/frames_kept.png"));
        QRect box;
        for (int y = 0; y < direct.height(); ++y)
          for (int x = 0; x < direct.width(); ++x)
            if (direct.pixel(x, y) != second.pixel(x, y))
              box |= QRect(x, y, 1, 1);
        qDebug() << where << box;
      }
      if (zoomTag == 100 && pass == 0)
        EXPECT_GE(FramePicturesCopied() - before, 200) << "the second sheet copies its frames";
    }
  }
  EXPECT_GT(copies, 5'000);
}

TEST_F(FramePicturesTest, CanvasesThatCannotCopyExactlyDrawDirectly)
{
  FakeTypeStyles styles;
  FixedZoom zoom;
  auto drawOn = [&](ZCanvas *canvas) {
    comTObj o;
    SetUpObject(o, styles, zoom, canvas, 10);
    o.Left = 20;
    o.Top = 20;
    o.cDisplayName = false;
    for (int i = 0; i < 2; ++i)
      o.cDraw();
  };
  SetFramePicturesKept(true);
  auto copiesOf = [&](auto prepare) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    ZPainterCanvas canvas(&image);
    EXPECT_TRUE(canvas.Begin());
    prepare(*canvas.Painter());
    const long before = FramePicturesCopied();
    drawOn(&canvas);
    return FramePicturesCopied() - before;
  };
  EXPECT_GT(copiesOf([](QPainter &) {}), 0);
  EXPECT_EQ(copiesOf([](QPainter &p) { p.setRenderHint(QPainter::Antialiasing, true); }), 0);
  EXPECT_EQ(copiesOf([](QPainter &p) { p.scale(1.5, 1.5); }), 0);
  EXPECT_EQ(copiesOf([](QPainter &p) { p.translate(0.5, 0); }), 0);
  EXPECT_EQ(copiesOf([](QPainter &p) { p.translate(-300, 200); }), 0);
  EXPECT_EQ(copiesOf([](QPainter &p) { p.setOpacity(0.5); }), 0);
  // Cut by the clip or wholly clipped away (only the pen and brush it
  // leaves): copied all the same.
  EXPECT_GT(copiesOf([](QPainter &p) { p.setClipRect(0, 0, 60, 60); }), 0);
  EXPECT_GT(copiesOf([](QPainter &p) { p.setClipRect(250, 150, 40, 40); }), 0);

  // Not a raster image: a recorded picture, as printing and vector files.
  QPicture picture;
  ZPainterCanvas recorded(&picture);
  ASSERT_TRUE(recorded.Begin());
  long before = FramePicturesCopied();
  drawOn(&recorded);
  EXPECT_EQ(FramePicturesCopied(), before);

  // A canvas type that may see every shape call.
  class LoggingCanvas : public ZImageCanvas {
   public:
    using ZImageCanvas::ZImageCanvas;
    int polygons = 0;
    void Polygon(const QList<QPoint> &points) override
    {
      ++polygons;
      ZImageCanvas::Polygon(points);
    }
  };
  LoggingCanvas logging(300, 200);
  ASSERT_TRUE(logging.Begin());
  before = FramePicturesCopied();
  drawOn(&logging);
  EXPECT_EQ(FramePicturesCopied(), before);
  EXPECT_GT(logging.polygons, 0);

  // Ghosts in an inverting mode are never copied.
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  ZPainterCanvas ghostCanvas(&image);
  ASSERT_TRUE(ghostCanvas.Begin());
  comTObj o;
  SetUpObject(o, styles, zoom, &ghostCanvas, 10);
  before = FramePicturesCopied();
  o.cGhostStart(QPoint(30, 30));
  o.cGhostDraw(QPoint(40, 40));
  EXPECT_EQ(FramePicturesCopied(), before);
}

TEST_F(FramePicturesTest, PicturesStayWithinTheirBudget)
{
  SetFramePicturesKept(false);
  const QImage direct = Sheet(100, 3, QPoint(10, 8), QPoint(), QSize(1900, 1400));
  SetFramePicturesKept(true);
  SetFramePicturesBudget(1u << 20);
  const QImage first = Sheet(100, 3, QPoint(10, 8), QPoint(), QSize(1900, 1400));
  EXPECT_LE(FramePicturesBytes(), std::size_t(1u << 20));
  EXPECT_GT(FramePicturesBytes(), 0u);
  const QImage second = Sheet(100, 3, QPoint(10, 8), QPoint(), QSize(1900, 1400));
  EXPECT_LE(FramePicturesBytes(), std::size_t(1u << 20));
  EXPECT_EQ(zorvtest::DifferingPixels(direct, first), 0);
  EXPECT_EQ(zorvtest::DifferingPixels(direct, second), 0);
  SetFramePicturesKept(false);
  EXPECT_EQ(FramePicturesBytes(), 0u);
}

TEST_F(FramePicturesTest, ACopiedFrameLeavesTheCanvasAsDrawingItDoes)
{
  FakeTypeStyles styles;
  FixedZoom zoom;
  // Strokes move the pen; end events widen it; gateways and activities
  // change its colour; fuzzy figures clear the brush.
  for (int type : {20, 34, 10, 151, 180, 133, 191, 80, 144}) {
    for (bool fuzzy : {false, true}) {
      ZPen pens[2];
      ZBrush brushes[2];
      QPoint positions[2];
      for (int kept = 0; kept < 2; ++kept) {
        SetFramePicturesKept(kept == 1);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        ZPainterCanvas canvas(&image);
        ASSERT_TRUE(canvas.Begin());
        comTObj o;
        SetUpObject(o, styles, zoom, &canvas, type);
        o.Left = 40;
        o.Top = 30;
        o.cBorderFuzzy = fuzzy;
        o.FSetcSelected(true);
        const long before = FramePicturesCopied();
        for (int i = 0; i < 2; ++i) {
          canvas.PenPos = QPoint(7, 9);
          o.FSubdrawFrame(true);
        }
        if (kept == 1)
          EXPECT_GE(FramePicturesCopied() - before, 1) << type;
        pens[kept] = canvas.Pen;
        brushes[kept] = canvas.Brush;
        positions[kept] = canvas.PenPos;
      }
      EXPECT_TRUE(pens[0] == pens[1]) << type << " " << fuzzy;
      EXPECT_TRUE(brushes[0] == brushes[1]) << type << " " << fuzzy;
      EXPECT_EQ(positions[0], positions[1]) << type << " " << fuzzy;
    }
  }
}

// Whatever cuts a figure (the image's four edges, a clip rectangle, a clip of
// several rectangles), what shows of it is what the same figure shows uncut,
// with pictures kept or not: a scroll or a partial repaint never changes the
// pixels of the part that stays in view.
TEST_F(FramePicturesTest, AFigureCutByAnEdgeShowsThePixelsOfItsUncutSelf)
{
  FakeTypeStyles styles;
  FixedZoom zoom;
  const std::vector<int> types = FramedObjectTypes();
  struct Cut {
    const char *what;
    QPoint at;  // the figure's place on a 240 x 180 image
    QRegion clip;
  };
  const Cut cuts[] = {
      {"left edge", QPoint(-47, 60), QRegion()},
      {"top edge", QPoint(70, -31), QRegion()},
      {"right edge", QPoint(173, 50), QRegion()},
      {"bottom edge", QPoint(60, 139), QRegion()},
      {"clip rectangle", QPoint(60, 50), QRegion(71, 63, 37, 29)},
      {"clip of two rectangles", QPoint(60, 50), QRegion(40, 40, 80, 23) + QRegion(40, 70, 33, 60)},
  };
  auto draw = [&](QImage &image, int type, int zoomTag, int k, QPoint at, const QRegion &clip) {
    image.fill(Qt::white);
    zoom.tag = zoomTag;
    ZPainterCanvas canvas(&image);
    EXPECT_TRUE(canvas.Begin());
    if (!clip.isEmpty())
      canvas.Painter()->setClipRegion(clip);
    comTObj o;
    SetUpObject(o, styles, zoom, &canvas, type);
    o.FDefineFrame(97 + 5 * (k % 4), 61 + 7 * (k % 3), 112);
    o.Left = at.x();
    o.Top = at.y();
    o.cColor = 0x3366CC + k * 0x010203;
    o.cBorderColor = k % 2 ? 0x2050A0 : 0x000000;
    o.cBorderFuzzy = (k & 1) != 0;
    o.cBorderShadow = (k & 2) != 0;
    o.cBorderLine = (k / 4) % 3 == 2 ? psDash : psSolid;
    o.FSetcSelected(k % 3 == 1);
    o.FSubdrawFrame(true);
    canvas.End();
  };
  int compared = 0;
  for (int zoomTag : {50, 100, 200}) {
    for (std::size_t i = 0; i < types.size(); ++i) {
      const int k = int(i) + zoomTag / 50;
      // Uncut: the figure at (300, 300) on a canvas wide enough for it.
      QImage whole(900, 800, QImage::Format_RGB32);
      draw(whole, types[i], zoomTag, k, QPoint(300, 300), QRegion());
      for (const Cut &cut : cuts) {
        for (bool kept : {false, true}) {
          SetFramePicturesKept(kept);
          QImage image(240, 180, QImage::Format_RGB32);
          draw(image, types[i], zoomTag, k, cut.at, cut.clip);
          const QRegion shown = cut.clip.isEmpty() ? QRegion(image.rect()) : cut.clip;
          int differing = 0;
          for (const QRect &r : shown)
            for (int y = r.top(); y <= r.bottom(); ++y)
              for (int x = r.left(); x <= r.right(); ++x)
                differing += image.pixel(x, y) != whole.pixel(x - cut.at.x() + 300, y - cut.at.y() + 300) ? 1 : 0;
          EXPECT_EQ(differing, 0) << "type " << types[i] << " zoom " << zoomTag << " " << cut.what
                                  << (kept ? " kept" : " not kept");
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}
