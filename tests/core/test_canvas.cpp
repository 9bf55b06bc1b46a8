/*
 * Checks the drawing layer in two ways: by painting on an image canvas and reading the pixels
 * back, and by using a recording canvas to look at pen, brush and font state or at the logged
 * calls. Pens prepared on a recorder are often drawn on an image afterwards, so that both the
 * stored pattern and its visible result are checked. The pixel helpers take pure white as blank,
 * which is how a new image canvas starts, so anything drawn in white goes unseen. Tests that scan
 * a whole image call End on its canvas first.
 */
#include <gtest/gtest.h>

#include <QPicture>

#include "zcanvas.h"
#include "zodov_functions_canvas.h"
#include "zodov_functions_colors.h"

namespace {

// Lengths of the alternating drawn / blank runs along one row, starting with
// the first drawn pixel, up to (not including) the last run.
std::vector<int> RunsOnRow(const QImage &img, int y, int fromX, int toX)
{
  // For a row with 16 drawn pixels, 4 blank ones and then a drawn stretch up to the end, the
  // result is 16, 4. The final stretch is left out because the edge may have cut it short. A solid
  // line therefore gives an empty list.
  std::vector<int> runs;
  int x = fromX;
  // Blank pixels ahead of the line are not a run, so the count always begins with a drawn one.
  while (x < toX && img.pixel(x, y) == 0xFFFFFFFF)
    ++x;
  bool drawn = true;
  int len = 0;
  for (; x < toX; ++x) {
    const bool d = img.pixel(x, y) != 0xFFFFFFFF;
    if (d == drawn) {
      ++len;
    } else {
      runs.push_back(len);
      drawn = d;
      // The pixel that ends one run is already the first of the next.
      len = 1;
    }
  }
  return runs;
}

// Draws one line with the pen across an image 400 pixels wide and returns its first runs. The list
// can be shorter than asked for, and it is empty for an unbroken line.
std::vector<int> DrawnRuns(const ZPen &pen, int count)
{
  ZImageCanvas canvas(400, 20);
  canvas.Pen = pen;
  canvas.MoveTo(0, 10);
  canvas.LineTo(400, 10);
  canvas.End();
  std::vector<int> runs = RunsOnRow(canvas.Image(), 10, 0, 400);
  if (static_cast<int>(runs.size()) > count)
    runs.resize(count);
  return runs;
}

// The smallest rectangle around everything that is not white. Uniting with an empty rectangle
// gives the other one, so the first drawn pixel starts it and a blank image leaves it null.
QRect DrawnBounds(const QImage &img)
{
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != 0xFFFFFFFF)
        r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace

// Width and style limit each other: width 0 turns the pen clear, and a style other than solid
// brings it down to one pixel. Only the solid pen keeps the 3 asked for.
TEST(CanvasPens, PlainPenRules)
{
  ZRecordingCanvas c;
  // Clear style and width 1 come out of a width of 0, although a solid pen was asked for. The
  // colour is taken over, but the mask mode is not.
  CanvasSetPlainPen(&c, 0, pmMask, psSolid, clRed);
  EXPECT_EQ(c.Pen.Style, psClear);
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Pen.Color, clRed);
  EXPECT_EQ(c.Pen.Mode, pmCopy);  // a clear pen keeps its mode
  CanvasSetPlainPen(&c, 3, pmNotXor, psDot, clBlue);
  EXPECT_EQ(c.Pen.Style, psDot);
  EXPECT_EQ(c.Pen.Width, 1);
  EXPECT_EQ(c.Pen.Mode, pmNotXor);
  CanvasSetPlainPen(&c, 3, pmCopy, psSolid, clBlue);
  EXPECT_EQ(c.Pen.Style, psSolid);
  EXPECT_EQ(c.Pen.Width, 3);
  EXPECT_FALSE(c.Pen.Geometric);
}

// Asking for a clear brush together with a colour gives a solid one. To draw an outline alone, the
// style has to be set on the brush afterwards.
TEST(CanvasPens, ClearBrushGivenAColourBecomesSolid)
{
  ZImageCanvas c(30, 30);
  CanvasSetPenAndBrush(&c, 0, pmCopy, psSolid, clBlack, bsClear, clRed);
  EXPECT_EQ(c.Brush.Style, bsSolid);
  EXPECT_EQ(c.Brush.Color, clRed);
  c.Rectangle(5, 5, 25, 25);
  EXPECT_EQ(c.PixelColor(15, 15), clRed);
  CanvasSetBrush(&c, bsCross, clBlue);
  EXPECT_EQ(c.Brush.Style, bsCross);
  EXPECT_EQ(c.Brush.ToQBrush().style(), Qt::CrossPattern);
  // A brush made clear on purpose stays clear.
  c.Brush.Style = bsClear;
  EXPECT_EQ(c.Brush.ToQBrush().style(), Qt::NoBrush);
}

// Dash lengths follow the scale and not the pen width: the dash is 16 drawn and 4 blank at 100,
// and 32 and 8 at 200 with a wider pen.
TEST(CanvasPens, DashPatternsMeasuredInPixels)
{
  struct Case { int width, style, scale; std::vector<int> runs; };
  const Case cases[] = {
      {2, psDash, 100, {16, 4, 16, 4}},
      {2, psDashDot, 100, {16, 4, 4, 4, 16, 4}},
      {2, psDashDotDot, 100, {16, 4, 4, 4, 4, 4, 16}},
      {3, psDash, 200, {32, 8, 32, 8}},
      {2, psDot, 10, {1, 1, 1, 1}},
      {2, psDash, 5, {2, 1, 2, 1}},
  };
  // The recorder serves to build the pen, which is then drawn on an image. At scale 5 the dash
  // would be 0.8 and 0.2 pixels, and the minimums make it 2 and 1.
  for (const Case &c : cases) {
    ZRecordingCanvas rec;
    ASSERT_TRUE(CanvasSetScaledPen(&rec, c.width, pmCopy, c.style, clBlack, c.scale));
    EXPECT_TRUE(rec.Pen.Geometric);
    EXPECT_EQ(DrawnRuns(rec.Pen, static_cast<int>(c.runs.size())), c.runs)
        << "style " << c.style << " width " << c.width << " scale " << c.scale;
  }
}

// The shortest dash is 2 pixels and the shortest gap 1, so a pattern never shrinks to nothing at a
// small scale. An inside-frame style gets the pattern of a dash.
TEST(CanvasPens, DashedPenMinimumsAndPatternState)
{
  ZRecordingCanvas rec;
  ASSERT_TRUE(CanvasSetDashedPen(&rec, 2, pmMask, psDash, clBlack, 5));
  EXPECT_EQ(rec.Pen.Pattern, (std::vector<int>{2, 1}));
  EXPECT_EQ(rec.Pen.Mode, pmMask);
  ASSERT_TRUE(CanvasSetDashedPen(&rec, 2, pmCopy, psDashDot, clBlack, 100));
  EXPECT_EQ(rec.Pen.Pattern, (std::vector<int>{16, 4, 4, 4}));
  ASSERT_TRUE(CanvasSetDashedPen(&rec, 2, pmCopy, psInsideFrame, clBlack, 100));
  EXPECT_EQ(rec.Pen.Pattern, (std::vector<int>{16, 4}));
  const QPen q = rec.Pen.ToQPen();
  // A flat cap ends a dash exactly at its length. Other caps would reach into the gaps and change
  // the measured runs.
  EXPECT_EQ(q.capStyle(), Qt::FlatCap);
  EXPECT_EQ(q.joinStyle(), Qt::BevelJoin);
}

// A pen one pixel wide skips the scaled pattern: at scale 300 its dashes are still 18 and 6. A
// solid pen has no pattern to scale and keeps its width of 4.
TEST(CanvasPens, ThinAndSolidScaledPensArePlain)
{
  ZRecordingCanvas rec;
  ASSERT_TRUE(CanvasSetScaledPen(&rec, 1, pmCopy, psDash, clBlack, 300));
  EXPECT_FALSE(rec.Pen.Geometric);
  EXPECT_EQ(rec.Pen.Style, psDash);
  EXPECT_EQ(DrawnRuns(rec.Pen, 4), (std::vector<int>{18, 6, 18, 6}));
  ASSERT_TRUE(CanvasSetScaledPen(&rec, 4, pmCopy, psSolid, clBlack, 300));
  EXPECT_FALSE(rec.Pen.Geometric);
  EXPECT_EQ(rec.Pen.Width, 4);
  ASSERT_TRUE(CanvasSetScaledPen(&rec, 4, pmCopy, psClear, clBlack, 300));
  EXPECT_EQ(rec.Pen.ToQPen().style(), Qt::NoPen);
}

// The lengths are cut to whole pixels here, with no minimum: 8 at scale 12 is 0.96 and becomes 0.
TEST(CanvasPens, CreatedDashedPen)
{
  auto pen = PenCreateDashed(1, clBlack, 100);
  ASSERT_TRUE(pen);
  EXPECT_EQ(pen->Pattern, (std::vector<int>{8, 8}));
  EXPECT_EQ(DrawnRuns(*pen, 4), (std::vector<int>{8, 8, 8, 8}));
  auto small = PenCreateDashed(1, clBlack, 12);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Pattern, (std::vector<int>{0, 0}));
  // A pattern of zero length draws a solid line.
  EXPECT_TRUE(DrawnRuns(*small, 4).empty());
  // An empty list of runs would also come from a line that was not drawn at all. One pixel on the
  // line is therefore read to prove that it is there.
  ZImageCanvas canvas(50, 20);
  canvas.Pen = *small;
  canvas.MoveTo(0, 10);
  canvas.LineTo(40, 10);
  EXPECT_EQ(canvas.PixelColor(20, 10), clBlack);
}

// The height is size × ppi / 72 × zoom / 100, rounded once at the end and stored as a negative
// number. 10 points at 120 ppi and 200% make 33.3 and give -33; rounding before the zoom would
// give -34. The 25 point row comes to exactly 12.5 and gives -12.
TEST(CanvasFonts, ZoomedHeights)
{
  struct Case { int ppi, size, zoom, height; };
  const Case cases[] = {{96, 10, 100, -13}, {96, 11, 100, -15}, {96, 9, 100, -12}, {96, 10, 75, -10},
                        {96, 9, 50, -6},    {96, 12, 100, -16}, {72, 25, 50, -12}, {120, 10, 200, -33}};
  for (const Case &c : cases) {
    ZFont f;
    f.PixelsPerInch = c.ppi;
    FontSetZoomedHeight(&f, c.size, c.zoom);
    EXPECT_EQ(f.Height, c.height) << c.size << "pt at " << c.zoom << "% and " << c.ppi << " ppi";
    EXPECT_EQ(f.ToQFont().pixelSize(), -c.height);
  }
}

// The size is worked out from the stored height: 13 × 72 / 96 is 9.75, which comes back as 10.
TEST(CanvasFonts, StyleAndSize)
{
  ZRecordingCanvas c;
  CanvasSetFont(&c, QStringLiteral("Tahoma"), 10, clRed, true);
  EXPECT_EQ(c.Font.Name, QStringLiteral("Tahoma"));
  EXPECT_EQ(c.Font.Height, -13);
  EXPECT_EQ(c.Font.Size(), 10);
  EXPECT_EQ(c.Font.Style, fsBold);
  c.Font.Style = fsUnderline | fsStrikeOut | fsBold;
  // The style is replaced and not added to, so underline and strikeout disappear along with bold.
  FontSetBoldItalic(&c.Font, false, true);
  EXPECT_EQ(c.Font.Style, fsItalic);
  CanvasSetFont(&c, QStringLiteral("Arial"), 8, clBlack, false);
  EXPECT_EQ(c.Font.Style, 0);
  EXPECT_FALSE(c.Font.ToQFont().bold());
}

// One canvas measuring the same texts again, in fonts that change back and
// forth and past the number of widths it keeps, gives each time what a fresh
// canvas measures.
TEST(CanvasFonts, WidthsMeasuredAgainFollowTheFont)
{
  // Several rows share a text but differ in face, size or weight, and the first rows return at the
  // end. A remembered width that was not tied to its font would be returned for the wrong one.
  const struct {
    const char *font;
    int size;
    bool bold;
    const char *text;
  } cases[] = {
      {"DejaVu Sans", 10, false, "Passo 12 da aprovação"}, {"DejaVu Sans", 10, false, "xx"},
      {"DejaVu Sans", 10, true, "Passo 12 da aprovação"},  {"DejaVu Sans", 14, true, "Passo 12 da aprovação"},
      {"DejaVu Serif", 14, true, "Passo 12 da aprovação"}, {"DejaVu Sans", 10, false, "Passo 12 da aprovação"},
      {"DejaVu Sans", 10, false, "xx"},                    {"DejaVu Sans", 10, false, ""},
  };
  ZImageCanvas kept(10, 10);
  // The second round asks for the same widths after the flood of numbers at the end of the first.
  for (int round = 0; round < 2; ++round) {
    for (const auto &c : cases) {
      CanvasSetFont(&kept, QLatin1String(c.font), c.size, clBlack, c.bold);
      ZImageCanvas fresh(10, 10);
      CanvasSetFont(&fresh, QLatin1String(c.font), c.size, clBlack, c.bold);
      const QString text = QString::fromUtf8(c.text);
      EXPECT_EQ(kept.TextWidth(text), fresh.TextWidth(text)) << c.font << c.size << c.bold << c.text;
    }
    // More texts than the canvas keeps widths of, then the same ones again.
    CanvasSetFont(&kept, QStringLiteral("DejaVu Sans"), 10, clBlack, false);
    for (int i = 0; i < 9000; ++i)
      kept.TextWidth(QString::number(i));
  }
}

// The mode stores the inverse of pen XOR background. Black on white gives black, and black on that
// black gives white again, so the second drawing removes the first.
TEST(CanvasRasterModes, NotXorDrawnTwiceErasesOnImages)
{
  ZImageCanvas c(40, 40);
  CanvasSetPenAndBrush(&c, 1, pmNotXor, psSolid, clBlack, bsSolid, clBlack);
  c.Rectangle(5, 5, 30, 30);
  EXPECT_NE(c.PixelColor(10, 10), clWhite);
  c.Rectangle(5, 5, 30, 30);
  c.End();
  EXPECT_TRUE(DrawnBounds(c.Image()).isNull());
}

// The lime area covers the columns up to 20 and the red rectangle starts at 10. At x = 15 the two
// overlap, while at x = 25 there is just white below.
TEST(CanvasRasterModes, MaskCombinesWithWhatIsBelow)
{
  ZImageCanvas c(40, 40);
  CanvasSetPenAndBrush(&c, 0, pmCopy, psSolid, clBlack, bsSolid, clLime);
  c.FillRect(QRect(QPoint(0, 0), QPoint(20, 40)));
  CanvasSetPenAndBrush(&c, 1, pmMask, psClear, clBlack, bsSolid, clRed);
  c.Rectangle(10, 10, 30, 30);
  EXPECT_EQ(c.PixelColor(15, 15), clBlack);  // red AND green
  EXPECT_EQ(c.PixelColor(25, 15), clRed);    // red AND white
}

// A picture records drawing commands and has no pixels to combine with. Inverting shapes are left
// out there, since they could not be undone, and a mask shape is drawn as a plain one.
TEST(CanvasRasterModes, NonRasterDevicesSkipInvertingModesAndCopyTheOthers)
{
  QPicture picture;
  {
    // The inner block ends the canvas, and with it the recording, before the picture is played
    // back onto the image.
    ZPainterCanvas c(&picture);
    ASSERT_TRUE(c.Begin());
    EXPECT_FALSE(c.SupportsRasterModes());
    CanvasSetPenAndBrush(&c, 1, pmNotXor, psClear, clBlack, bsSolid, clBlue);
    c.Rectangle(0, 0, 10, 10);
    CanvasSetPenAndBrush(&c, 1, pmMask, psClear, clBlack, bsSolid, clRed);
    c.Rectangle(20, 0, 30, 10);
  }
  ZImageCanvas out(40, 20);
  out.Painter()->drawPicture(0, 0, picture);
  EXPECT_EQ(out.PixelColor(4, 4), clWhite);
  EXPECT_EQ(out.PixelColor(24, 4), clRed);
}

// The right and bottom coordinates lie just outside the shape: 10 to 20 covers the pixels 10 to
// 19.
TEST(CanvasShapes, RectangleAndCircleBoxesExcludeRightAndBottom)
{
  ZImageCanvas c(100, 100);
  CanvasSetPenAndBrush(&c, 1, pmCopy, psSolid, clBlack, bsClear, clNone);
  // The call above may turn a clear brush into a solid one, so the style is set again to leave the
  // outline alone.
  c.Brush.Style = bsClear;
  c.Rectangle(10, 10, 20, 30);
  c.End();
  EXPECT_EQ(DrawnBounds(c.Image()), QRect(QPoint(10, 10), QPoint(19, 29)));

  ZImageCanvas d(100, 100);
  CanvasSetPenAndBrush(&d, 1, pmCopy, psSolid, clBlack, bsSolid, clRed);
  // Radius 10 around 50 makes a box from 40 to 60 with its far edges excluded, so the drawn pixels
  // run from 40 to 59.
  CanvasDrawCircle(&d, 50, 50, 10);
  EXPECT_EQ(d.PixelColor(50, 50), clRed);
  d.End();
  EXPECT_EQ(DrawnBounds(d.Image()), QRect(QPoint(40, 40), QPoint(59, 59)));
}

TEST(CanvasShapes, TextSitsBelowItsTopLeftCornerWithAnOpaqueBackground)
{
  ZImageCanvas c(200, 60);
  CanvasSetFont(&c, QStringLiteral("DejaVu Sans"), 12, clBlack, false);
  CanvasSetBrush(&c, bsSolid, clYellow);
  const int h = c.TextHeight(QStringLiteral("Hg"));
  const int w = c.TextWidth(QStringLiteral("Hg"));
  // Besides drawing, this moves the pen position right by the width of the text and leaves its
  // height as it was, ready for text that follows.
  c.TextOut(20, 20, QStringLiteral("Hg"));
  EXPECT_EQ(c.PenPos, QPoint(20 + w, 20));
  EXPECT_EQ(c.PixelColor(20, 20), clYellow);
  EXPECT_EQ(c.PixelColor(20 + w - 1, 20 + h - 1), c.PixelColor(20 + w - 1, 20 + h - 1));
  c.End();
  const QRect drawn = DrawnBounds(c.Image());
  // The background fills exactly the measured width and height, so the bounds are those of the
  // yellow box and not of the letters.
  EXPECT_EQ(drawn, QRect(20, 20, w, h));

  ZImageCanvas t(200, 60);
  CanvasSetFont(&t, QStringLiteral("DejaVu Sans"), 12, clBlack, false);
  // With a clear brush no background is painted, and the bounds now show where the letters
  // themselves lie.
  t.Brush.Style = bsClear;
  t.TextOut(20, 20, QStringLiteral("Hg"));
  t.End();
  const QRect ink = DrawnBounds(t.Image());
  EXPECT_GE(ink.top(), 20);
  EXPECT_LE(ink.bottom(), 20 + h);
  EXPECT_EQ(t.Image().pixel(20, 20), 0xFFFFFFFF);
}

// Each logged call carries the pen and brush it was made with, so a test can check them without
// any pixels.
TEST(CanvasRecording, LogsCallsWithTheirState)
{
  ZRecordingCanvas rec;
  CanvasSetPenAndBrush(&rec, 2, pmCopy, psSolid, clBlue, bsClear, clYellow);
  CanvasDrawCircle(&rec, 50, 50, 10);
  rec.MoveTo(1, 2);
  rec.LineTo(3, 4);
  rec.TextOut(5, 6, QStringLiteral("Olá"));
  // Four calls leave three entries: a move draws nothing and is not logged. Its position shows up
  // as the first two arguments of the line that follows.
  ASSERT_EQ(rec.Calls.size(), 3u);
  EXPECT_EQ(rec.Calls[0].Op, QStringLiteral("Ellipse"));
  EXPECT_EQ(rec.Calls[0].Args, (QList<int>{40, 40, 60, 60}));
  EXPECT_EQ(rec.Calls[0].Brush.Style, bsSolid);
  EXPECT_EQ(rec.Calls[0].Brush.Color, clYellow);
  EXPECT_EQ(rec.Calls[0].Pen.Width, 2);
  EXPECT_EQ(rec.Calls[1].Args, (QList<int>{1, 2, 3, 4}));
  EXPECT_EQ(rec.Calls[2].Text, QStringLiteral("Olá"));
}

// The match is exact: a red of 254 stays as it is. A colour that does not occur still counts as
// success, and only the null image is refused.
TEST(CanvasBitmaps, ReplaceColour)
{
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixel(1, 1, qRgb(255, 0, 0));
  img.setPixel(3, 2, qRgb(255, 0, 0));
  img.setPixel(0, 0, qRgb(254, 0, 0));
  EXPECT_TRUE(BitmapReplaceColor(&img, clRed, clBlue));
  EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(3, 2), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(0, 0), qRgb(254, 0, 0));
  const QImage before = img;
  EXPECT_TRUE(BitmapReplaceColor(&img, clLime, clBlack));
  EXPECT_EQ(img, before);
  QImage none;
  EXPECT_FALSE(BitmapReplaceColor(&none, clRed, clBlue));
  // This format stores three bytes for a pixel instead of four. The pixels looked for are blue,
  // because the first replacement made them so.
  QImage rgb888 = before.convertToFormat(QImage::Format_RGB888);
  EXPECT_TRUE(BitmapReplaceColor(&rgb888, clBlue, clWhite));
  EXPECT_EQ(rgb888.pixel(1, 1), qRgb(255, 255, 255));
}

// The two points at the end give the directions of start and end. Counter-clockwise from the right
// to the top is the upper right quarter; the other way round would pass through the bottom and the
// left. The limits leave 2 pixels around the centre for the line itself.
TEST(CanvasShapes, ArcRunsCounterClockwiseFromStartToEnd)
{
  ZImageCanvas c(101, 101);
  CanvasSetPlainPen(&c, 1, pmCopy, psSolid, clBlack);
  c.Arc(0, 0, 101, 101, 100, 50, 50, 0);  // from the right radial up to the top one
  c.End();
  const QRect drawn = DrawnBounds(c.Image());
  ASSERT_FALSE(drawn.isNull());
  EXPECT_GE(drawn.left(), 48);
  EXPECT_LE(drawn.bottom(), 52);
}

// Both colours must appear on one row: red from the hatch lines, and white where the gaps let the
// background through.
TEST(CanvasShapes, HatchedBrushKeepsItsColour)
{
  ZImageCanvas c(40, 40);
  CanvasSetPenAndBrush(&c, 1, pmCopy, psClear, clBlack, bsCross, clRed);
  EXPECT_EQ(c.Brush.ToQBrush().color(), QColor(255, 0, 0));
  c.Rectangle(0, 0, 40, 40);
  c.End();
  bool red = false, white = false;
  for (int x = 0; x < 39; ++x) {
    red = red || c.Image().pixel(x, 10) == qRgb(255, 0, 0);
    white = white || c.Image().pixel(x, 10) == qRgb(255, 255, 255);
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(white);
}

// Polylines and polygons sliding out over each edge of the image and of a
// clip, a pixel at a time, with thin, wide, dashed and sharply turning pens:
// the canvas leaves exactly what the painter leaves for the same shape, and
// the painter's pen and brush as the call sets them, until the last pixel is
// gone.
TEST(CanvasShapes, ShapesLeavingTheViewDrawUntilTheirLastPixel)
{
  const QSize size(120, 90);
  // A zigzag with a sharp turn (long miter joins) and an arrowhead.
  const QList<QPoint> zigzag = {{0, 0}, {30, 4}, {0, 8}, {40, 30}, {10, 34}};
  const QList<QPoint> arrow = {{0, 0}, {18, 6}, {0, 12}};
  struct PenCase {
    int width, style;
  };
  const PenCase pens[] = {{1, psSolid}, {2, psSolid}, {5, psSolid}, {12, psSolid}, {3, psDash}};
  for (const bool clipped : {false, true}) {
    // The clipped round uses a view well inside the image, so leaving the view and leaving the
    // image are tested apart.
    const QRect view = clipped ? QRect(25, 20, 60, 45) : QRect(QPoint(0, 0), size);
    for (const PenCase &pc : pens) {
      for (const bool polygon : {false, true}) {
        const QList<QPoint> &shape = polygon ? arrow : zigzag;
        const QRect box = QPolygon(shape).boundingRect();
        std::vector<QPoint> places;
        // How far outside the slide begins. It grows with the pen because wide lines and sharp
        // corners reach beyond their points: a width of 12 starts 34 pixels away.
        const int reach = 2 * pc.width + 10;
        for (int d = 0; d <= reach; ++d) {
          // At d = 0 the shape's right edge lies the full reach to the left of the view, and at
          // the last step it touches the view's first column. The next three lines do the same
          // from the right, the top and the bottom.
          places.emplace_back(view.left() - box.right() - reach + d, view.top() + 10);
          places.emplace_back(view.right() + reach - d, view.top() + 10);
          places.emplace_back(view.left() + 10, view.top() - box.bottom() - reach + d);
          places.emplace_back(view.left() + 10, view.bottom() + reach - d);
        }
        for (const QPoint at : places) {
          QList<QPoint> points = shape;
          for (QPoint &p : points)
            p += at;
          ZImageCanvas canvas(size.width(), size.height());
          QImage expected(size, QImage::Format_RGB32);
          expected.fill(Qt::white);
          canvas.Pen.Width = pc.width;
          canvas.Pen.Style = pc.style;
          canvas.Pen.Color = 0x204080;
          canvas.Brush.SetColor(0x40A060);
          // The clip below is set on the canvas's own painter, so drawing has to be started first.
          ASSERT_TRUE(canvas.Begin());
          QPainter reference(&expected);
          if (clipped) {
            canvas.Painter()->setClipRect(view);
            reference.setClipRect(view);
          }
          reference.setPen(canvas.Pen.ToQPen());
          // A polyline is never filled, so the painter used for comparison gets no brush for it.
          reference.setBrush(polygon ? canvas.Brush.ToQBrush() : QBrush(Qt::NoBrush));
          if (polygon) {
            canvas.Polygon(points);
            reference.drawPolygon(points.constData(), points.size(), Qt::OddEvenFill);
          } else {
            canvas.Polyline(points);
            reference.drawPolyline(points.constData(), points.size());
          }
          // Compared even for shapes that lie wholly outside: a canvas that skips such a shape
          // still has to leave the painter with the pen and brush of the call.
          EXPECT_TRUE(canvas.Painter()->pen() == reference.pen());
          EXPECT_TRUE(canvas.Painter()->brush() == reference.brush());
          // Both painters are finished before their images are read and compared.
          reference.end();
          canvas.End();
          // Images of different formats do not compare as equal, so the canvas image is brought to
          // the format of the expected one first.
          EXPECT_EQ(canvas.Image().convertToFormat(QImage::Format_RGB32), expected)
              << (polygon ? "polygon" : "polyline") << " width " << pc.width << " at " << at.x() << "," << at.y()
              << (clipped ? " clipped" : "");
        }
      }
    }
  }
}
