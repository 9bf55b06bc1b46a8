/*
 * Draws the framed object types on one sheet and compares it with a stored picture, then checks a
 * lane's sideways caption by measuring its dark pixels. Each type takes two neighbouring cells,
 * plain and fuzzy with shadow, so the order of FramedObjectTypes decides where a figure lies and
 * must match the reference.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "comtobj.h"
#include "diagramtestdata.h"
#include "objtestsupport.h"
#include "zcanvas.h"

// Every figure in frame, fuzzy and selected ghost-free form, drawn by the
// object element on an image canvas (no captions, so no fonts), kept as a
// reference image. Set ZORV_REGENERATE_TEST_IMAGES=1 to write a new
// reference after an intended change.

namespace {

// A 112 x 80 figure set 10 inside its cell leaves 28 pixels to the right and 20 below for its
// shadow.
constexpr int kFrameCellW = 150;
constexpr int kFrameCellH = 110;
constexpr int kFrameColumns = 14;

QImage FrameSheet()
{
  const std::vector<int> types = FramedObjectTypes();
  const int cells = static_cast<int>(types.size()) * 2;
  // Rounds up, so a partly filled last row still fits: 30 cells give 43 / 14 = 3 rows.
  const int rows = (cells + kFrameColumns - 1) / kFrameColumns;
  ZImageCanvas canvas(kFrameColumns * kFrameCellW, rows * kFrameCellH);
  EXPECT_TRUE(canvas.Begin());
  canvas.Painter()->setRenderHint(QPainter::Antialiasing, false);
  FakeTypeStyles styles;
  FixedZoom zoom;
  int cell = 0;
  for (int t : types) {
    for (int variant = 0; variant < 2; ++variant) {
      comTObj o;
      o.cSetMethodology(&styles);
      o.SetParent(&zoom);
      o.cCanvas = &canvas;
      o.FSetcObjectType(t);
      o.cResize(112, 80, 0);
      o.Left = (cell % kFrameColumns) * kFrameCellW + 10;
      o.Top = (cell / kFrameColumns) * kFrameCellH + 10;
      o.cDisplayName = false;
      o.cColor = 0x99CCFF;
      o.cBorderFuzzy = variant == 1;
      o.cBorderShadow = variant == 1;
      o.cSubtype = variant == 1 ? eObjSubtypeBpmnLoop : eObjSubtypeBpmnMultiVert;
      o.cChildModelID = variant == 1 ? QStringLiteral("M2") : QStringLiteral("xxZORVxx");
      // Type 80 goes straight to its frame routine and 81 is not drawn, but its cells still count.
      if (t == 80)
        o.FDrawFrameOnCanvas2018(o.Left, o.Top, variant == 1 ? eShapeDrawFuzzy : eShapeDrawFrame);
      else if (t != 81)
        o.cDraw();
      ++cell;
    }
  }
  canvas.End();
  return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ObjectFrameSheet, AllFiguresMatchTheReferenceImage)
{
  const QImage sheet = FrameSheet();
  ExpectMatchesReferenceImage(sheet, QStringLiteral("object_frames"), 0.002, 24);
}

TEST(ObjectFrameSheet, SidewaysLaneCaptionRunsUpward)
{
  FakeTypeStyles styles;
  FixedZoom zoom;
  ZImageCanvas canvas(400, 400);
  ASSERT_TRUE(canvas.Begin());
  comTObj o;
  o.cSetMethodology(&styles);
  o.SetParent(&zoom);
  o.cCanvas = &canvas;
  o.FSetcObjectType(145);
  o.FDefineFrame(300, 360, 60);
  o.Left = 10;
  o.Top = 10;
  // White fills and a clear border leave the caption as the only dark pixels in the band.
  o.cHeadColor = 0xFFFFFF;
  o.cColor = 0xFFFFFF;
  o.cFontColor = 0x000000;
  o.cName = QStringLiteral("WWWWWWWWWW");
  o.cBorderLine = psClear;
  o.cBorderShadow = false;
  o.cDraw();
  canvas.End();
  // The dark text pixels inside the head band form a tall, narrow block.
  int minX = 400, maxX = -1, minY = 400, maxY = -1;
  const QImage &img = canvas.Image();
  for (int y = 15; y < 365; ++y)
    for (int x = 15; x < 65; ++x)
      if (qGray(img.pixel(x, y)) < 100) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  // maxX is still -1 if no dark pixel was found, and the spans below would then mean nothing.
  ASSERT_GE(maxX, 0);
  EXPECT_GT(maxY - minY, 3 * (maxX - minX));
}
