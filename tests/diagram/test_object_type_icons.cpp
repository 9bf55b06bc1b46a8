/*
 * Tests the drawing of object type icons, with one kClassMiniObjects painting from a fake style
 * table. Some tests read pixels from Picture(), while others let DrawOn send the drawing to a
 * recording canvas and compare operations, coordinates, pens and brushes. DrawButtonGlyph makes a
 * strip of four 48 by 32 cells, one per button state, and DrawTypeIcon makes a single cell.
 * AddToImageList and AssignToButton take whatever was drawn last, so a draw call has to come
 * before them. At the end, the strips of the shaped types are laid out on one sheet and compared
 * with a stored image.
 */
#include <gtest/gtest.h>

#include <QBitmap>
#include <QIcon>
#include <QToolButton>

#include "diagramtestdata.h"
#include "kclassminiobjects.h"
#include "kobjinternalglyphs.h"
#include "objtestsupport.h"
#include "zodov_functions_colors.h"

namespace {

// Gives the pixel as the integer colour the painter uses, which has red in the lowest byte:
// 0x0000FF is red and 0x800000 is dark blue. Comparing with Qt's own pixel value would swap red
// and blue.
int Px(const QImage &img, int x, int y) { return ColorFromQColor(QColor::fromRgb(img.pixel(x, y))); }

// styles is declared before painter and so is destroyed after it. The painter reads this very
// table and not a copy: the button test changes row 192 long after SetMethodology, and the next
// drawing shows the new hint.
class TypeIcons : public ::testing::Test {
 protected:
  TypeIcons()
  {
    styles.rows[10].border = 0x800000;  // dark blue pen, told apart from black and red
    styles.rows[151].border = 0x008000;
    painter.SetMethodology(&styles);
  }
  FakeTypeStyles styles;
  kClassMiniObjects painter;
};

TEST_F(TypeIcons, EveryDefaultObjectTypeHasAShapeAndNoOtherCodeHas)
{
  int shaped = 0;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  // The cast happens only at the call.
  for (int t = 0; t < 256; ++t)
    if (kClassMiniObjects::DrawMethodOf(std::uint8_t(t)) != 0)
      ++shaped;
  EXPECT_EQ(shaped, 178);
  for (int t : {0, 1, 4, 6, 247, 255})
    EXPECT_EQ(kClassMiniObjects::DrawMethodOf(std::uint8_t(t)), 0) << t;
}

// Type 6 has no shape, so the strip shows nothing but its ground and the frame of the fourth cell.
// That cell starts at x 144 (3 * 48) and its frame covers x 144 to 189, which leaves columns 190
// and 191 clear.
TEST_F(TypeIcons, StripHasFourCellsAndTheLatchedFrame)
{
  ASSERT_TRUE(painter.DrawButtonGlyph(6, 0));  // no shape: blank cells, still true
  const QImage &img = painter.Picture();
  ASSERT_EQ(img.size(), QSize(192, 32));
  const int clear = kClassMiniObjects::kTransparentColor;
  EXPECT_EQ(Px(img, 20, 16), clear);
  EXPECT_EQ(Px(img, 100, 16), clear);
  EXPECT_EQ(Px(img, 160, 16), kClassMiniObjects::kLatchedColor);
  EXPECT_EQ(Px(img, 150, 0), 0x000000);     // frame edge
  // The frame's corners are cut by one pixel: the outermost point, such as (144, 0), stays clear,
  // while its diagonal neighbour (145, 1) is black.
  for (QPoint p : {QPoint(144, 0), QPoint(144, 31), QPoint(189, 0), QPoint(189, 31)})
    EXPECT_EQ(Px(img, p.x(), p.y()), clear) << p.x() << "," << p.y();
  for (QPoint p : {QPoint(145, 1), QPoint(145, 30), QPoint(188, 1), QPoint(188, 30)})
    EXPECT_EQ(Px(img, p.x(), p.y()), 0x000000) << p.x() << "," << p.y();
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(Px(img, 190, y), clear);
    EXPECT_EQ(Px(img, 191, y), clear);
  }
  ASSERT_TRUE(painter.DrawTypeIcon(6));
  EXPECT_EQ(painter.Picture().size(), QSize(48, 32));
  EXPECT_EQ(Px(painter.Picture(), 47, 16), clear);  // one cell: no frame
}

// Fill and pen change separately. The fill is the type's colour in cells 1 and 4 and grey in 2 and
// 3; the pen is the type's colour in cells 1 and 2, then red, then black. The fourth cell begins
// at x 144, but its shape moves by 143, so the arrow's interior point at x 24 is found at 167 and
// not at 168.
TEST_F(TypeIcons, StatesChangeFillAndPenAndShiftTheLastCellOnePixelLeft)
{
  ASSERT_TRUE(painter.DrawButtonGlyph(10, 0));
  const QImage &img = painter.Picture();
  // Interior of the process arrow in each cell (shifts 48, 96, 143).
  EXPECT_EQ(Px(img, 24, 16), 0x00FF00);
  EXPECT_EQ(Px(img, 24 + 48, 16), 0xC3C3C3);
  EXPECT_EQ(Px(img, 24 + 96, 16), 0xC3C3C3);
  EXPECT_EQ(Px(img, 24 + 143, 16), 0x00FF00);
  // The top edge at y 5 (pen width 2), one pixel left in the latched cell.
  EXPECT_EQ(Px(img, 20, 5), 0x800000);
  EXPECT_EQ(Px(img, 20 + 48, 5), 0x800000);
  EXPECT_EQ(Px(img, 20 + 96, 5), 0x0000FF);
  EXPECT_EQ(Px(img, 20 + 143, 5), 0x000000);
  // Right of the arrow's tip stays ground, and latched colour in cell 4.
  EXPECT_EQ(Px(img, 45, 16), kClassMiniObjects::kTransparentColor);
  // 45 + 143 = 188 is the last column inside the frame, whose right edge is at 189, so this point
  // shows the cell's ground and not the frame.
  EXPECT_EQ(Px(img, 45 + 143, 16), kClassMiniObjects::kLatchedColor);
}

TEST_F(TypeIcons, BoxesLeaveOutTheirRightAndBottomEdges)
{
  // Text: the rectangle 7,6-42,26 with a thin pen, the bracket at x 6.
  ASSERT_TRUE(painter.DrawTypeIcon(80));
  const QImage &img = painter.Picture();
  const int pen = 0x0000FF;  // not loaded: red pen
  const int clear = kClassMiniObjects::kTransparentColor;
  // The right and bottom coordinates lie one past the painted edge, as with a Windows GDI
  // rectangle: 42 paints its edge at x 41 and 26 paints at y 25. A caller that passes the last
  // pixel itself gets a box one pixel too small.
  EXPECT_EQ(Px(img, 41, 15), pen);
  EXPECT_EQ(Px(img, 42, 15), clear);
  EXPECT_EQ(Px(img, 30, 25), pen);
  EXPECT_EQ(Px(img, 30, 26), clear);
  EXPECT_EQ(Px(img, 30, 15), 0xFFFFFF);
  // The latched frame's right edge is x 189.
  ASSERT_TRUE(painter.DrawButtonGlyph(6, 0));
  EXPECT_EQ(Px(painter.Picture(), 189, 16), 0x000000);
  EXPECT_EQ(Px(painter.Picture(), 190, 16), clear);
}

// The marker does not follow the outline's pen in every state. In the second cell a shape's
// outline keeps its own colour, but the marker is already red there, as it is in the third. The 28
// by 20 glyph is placed at (10, 6), so its centre falls at 10 + 14 = 24 and 6 + 10 = 16.
TEST_F(TypeIcons, MarkerGlyphTakesThePenColourRedAndBlackPerState)
{
  ASSERT_TRUE(painter.DrawButtonGlyph(151, 0));  // AND gateway: the plus
  EXPECT_EQ(painter.MarkerIndex(), 12);
  const QImage &img = painter.Picture();
  // Glyph centre (14, 10) lands at (24, 16) of each cell; 23 in the latched one.
  EXPECT_EQ(Px(img, 24, 16), 0x008000);
  EXPECT_EQ(Px(img, 24 + 48, 16), 0x0000FF);
  EXPECT_EQ(Px(img, 24 + 96, 16), 0x0000FF);
  EXPECT_EQ(Px(img, 23 + 144, 16), 0x000000);
  // The glyph's ground is keyed out: the gateway's fill shows through.
  EXPECT_EQ(Px(img, 16, 16), 0xFFFFFF);
}

// Checks on recorded coordinates what the pixel test above samples, so a wrong vertex shows up
// even where no pixel is read. The last argument of DrawOn is the number of cells: 4 gives one
// polygon per state, and 1 gives only the normal one.
TEST_F(TypeIcons, RecordedPolygonMovesByTheStateShifts)
{
  ZRecordingCanvas rec;
  ASSERT_TRUE(painter.DrawOn(&rec, 10, 0, 4));
  const auto polys = CallsOf(rec, QStringLiteral("Polygon"));
  ASSERT_EQ(polys.size(), 4u);
  const QList<int> base = {6, 5, 31, 5, 42, 16, 31, 27, 6, 27, 17, 16};
  const int shifts[] = {0, 48, 96, 143};
  const int pens[] = {0x800000, 0x800000, 0x0000FF, 0x000000};
  const int fills[] = {0x00FF00, 0xC3C3C3, 0xC3C3C3, 0x00FF00};
  for (int s = 0; s < 4; ++s) {
    QList<int> expected = base;
    // Args lists the points as x, y, x, y, so a step of two moves the x values and leaves each y
    // alone. In the last state the first point (6, 5) becomes (149, 5).
    for (int i = 0; i < expected.size(); i += 2)
      expected[i] += shifts[s];
    EXPECT_EQ(polys[s]->Args, expected) << "state " << s;
    EXPECT_EQ(polys[s]->Pen.Width, 2);
    EXPECT_EQ(polys[s]->Pen.Color, pens[s]);
    EXPECT_EQ(polys[s]->Brush.Color, fills[s]);
  }
}

// Each row: type, the recorded operations of one cell (after the clearing
// rectangle), the first call's arguments.
struct SequenceCase {
  int type;
  QStringList ops;
  QList<int> firstArgs;
  int firstPenWidth;
};

TEST_F(TypeIcons, DrawMethodsRecordTheirPrimitives)
{
  // Types that share a body differ in what follows it. 130 and 131 both draw two rounded
  // rectangles, and 131 adds a StretchDraw for its marker, in line with the glyph map below, which
  // gives 131 picture 0 and 130 none (-1).
  const std::vector<SequenceCase> cases = {
      {80, {"Rectangle", "Polyline"}, {7, 6, 42, 26}, 1},
      {20, {"Rectangle", "LineTo"}, {6, 5, 42, 27}, 2},
      {16, {"RoundRect", "RoundRect", "LineTo"}, {6, 5, 42, 27, 10, 10}, 1},
      {29, {"RoundRect", "RoundRect"}, {6, 5, 42, 27, 19, 19}, 1},
      {100, {"RoundRect", "RoundRect"}, {6, 5, 42, 27, 16, 16}, 1},
      {33, {"Rectangle", "Rectangle"}, {6, 5, 42, 27}, 2},
      {65, {"RoundRect", "RoundRect", "RoundRect", "RoundRect"}, {6, 5, 42, 27, 10, 10}, 1},
      {73, {"Ellipse", "Ellipse", "Ellipse", "Ellipse"}, {5, 3, 43, 29}, 1},
      {144, {"RoundRect", "RoundRect", "Ellipse", "Ellipse"}, {10, 4, 38, 29, 10, 10}, 1},
      {145, {"Rectangle", "Rectangle"}, {6, 5, 42, 27}, 2},
      {142, {"RoundRect"}, {6, 5, 42, 27, 10, 10}, 1},
      {82, {"RoundRect", "RoundRect", "Polygon"}, {6, 5, 42, 27, 10, 10}, 1},
      {130, {"RoundRect", "RoundRect"}, {6, 5, 42, 27, 10, 10}, 1},
      {131, {"RoundRect", "RoundRect", "StretchDraw"}, {6, 5, 42, 27, 10, 10}, 1},
      {90, {"Ellipse", "Ellipse", "StretchDraw"}, {10, 2, 38, 30}, 1},
      {160, {"Ellipse", "Ellipse", "Ellipse"}, {8, 2, 40, 30}, 1},
      {172, {"Ellipse", "Ellipse", "Ellipse", "Ellipse", "Ellipse", "Ellipse", "StretchDraw"}, {8, 2, 40, 30}, 1},
      {189, {"Ellipse", "StretchDraw"}, {9, 3, 39, 29}, 3},
      {150, {"Polygon"}, {22, 2, 25, 2, 38, 15, 39, 16, 25, 30, 23, 30, 9, 16, 9, 15}, 2},
  };
  for (const auto &c : cases) {
    ZRecordingCanvas rec;
    ASSERT_TRUE(painter.DrawOn(&rec, std::uint8_t(c.type), 0, 1));
    QStringList ops;
    for (size_t i = 1; i < rec.Calls.size(); ++i)
      ops << rec.Calls[i].Op;
    EXPECT_EQ(ops, c.ops) << "type " << c.type;
    // The comparison above is an EXPECT and does not stop the test, so this check is what keeps
    // Calls[1] in range if a type draws nothing after the clearing.
    ASSERT_GT(rec.Calls.size(), 1u);
    EXPECT_EQ(rec.Calls[1].Args, c.firstArgs) << "type " << c.type;
    EXPECT_EQ(rec.Calls[1].Pen.Width, c.firstPenWidth) << "type " << c.type;
  }
}

// Calls[0] is the clearing and Calls[1] the outer shape, so Calls[2] is the second part drawn. For
// 145 it is a band on the left (x 6 to 15, full height), for 147 a band across the top (y 5 to
// 14). For 80 it is an open bracket through four points, with a thicker pen than the box.
TEST_F(TypeIcons, PoolBandsAndAnnotationBracket)
{
  ZRecordingCanvas h, v, a;
  painter.DrawOn(&h, 145, 0, 1);
  EXPECT_EQ(h.Calls[2].Args, (QList<int>{6, 5, 15, 27}));
  EXPECT_EQ(h.Calls[2].Brush.Color, 0xCCCCCC);
  painter.DrawOn(&v, 147, 0, 1);
  EXPECT_EQ(v.Calls[2].Args, (QList<int>{6, 5, 42, 14}));
  painter.DrawOn(&a, 80, 0, 1);
  EXPECT_EQ(a.Calls[2].Args, (QList<int>{16, 5, 6, 5, 6, 27, 16, 27}));
  EXPECT_EQ(a.Calls[2].Pen.Width, 2);
}

TEST_F(TypeIcons, MarkerGlyphMapAndPlacement)
{
  // Pairs of type and picture index, where -1 means that the type has no marker. Neighbouring
  // types need not have neighbouring pictures: 191 gives 0, 192 gives 1 and 190 gives none.
  const std::vector<std::pair<int, int>> map = {
      {131, 0}, {191, 0}, {130, -1}, {150, -1}, {160, -1}, {170, -1}, {180, -1}, {190, -1}, {192, 1},
      {135, 10}, {153, 14}, {154, 14}, {92, 14}, {90, 17}, {163, 36}, {183, 35}, {173, 36}, {174, 34},
      {184, 33}, {214, 21}, {171, 20}, {216, 32}, {177, 31}, {189, 39}, {207, 30}, {213, 29}, {212, 28}};
  for (auto [type, glyph] : map)
    EXPECT_EQ(kClassMiniObjects::MarkerGlyphOf(std::uint8_t(type)), glyph) << type;
  ZRecordingCanvas rec;
  painter.DrawOn(&rec, 131, 0, 4);
  const auto draws = CallsOf(rec, QStringLiteral("StretchDraw"));
  ASSERT_EQ(draws.size(), 4u);
  // Each StretchDraw records the target's left, top, right and bottom, then the glyph's width and
  // height. The target is 28 by 20 as well, so the picture is not scaled. The last x is 10 + 143 =
  // 153, with the same one pixel shift as the shapes.
  const int xs[] = {10, 58, 106, 153};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(draws[k]->Args, (QList<int>{xs[k], 6, xs[k] + 28, 26, 28, 20})) << k;
}

// Colours handed to ReplaceInImageList must not stick to the painter: the replaced picture has the
// given fill 0x00FF80, and the next DrawTypeIcon is back to 0x00FF00. Index 5 does not exist in a
// list of one image, so that replacement is refused.
TEST_F(TypeIcons, GivenColoursLastOnlyForTheReplacement)
{
  kMiniImageList list;
  ASSERT_TRUE(painter.DrawTypeIcon(10));
  ASSERT_EQ(painter.AddToImageList(list), 1);
  ASSERT_TRUE(painter.ReplaceInImageList(list, 0, 10, 0x00FF80, 0xFFFFFF, 0x000000));
  EXPECT_EQ(ColorFromQColor(QColor::fromRgb(list.Images[0].pixel(24, 16))), 0x00FF80);
  ASSERT_TRUE(painter.DrawTypeIcon(10));
  EXPECT_EQ(Px(painter.Picture(), 24, 16), 0x00FF00);
  EXPECT_FALSE(painter.ReplaceInImageList(list, 5, 10, 0, 0, 0));
}

// The list's own size decides the size of the stored copy. At 24 by 16 a cell is halved, so (12,
// 8) stands for (24, 16) inside the arrow and is opaque, while the corner is ground and becomes
// fully transparent.
TEST_F(TypeIcons, ImageListCopiesAreScaledAndKeyedOut)
{
  kMiniImageList list;
  list.Width = 24;
  list.Height = 16;
  ASSERT_TRUE(painter.DrawTypeIcon(10));
  ASSERT_EQ(painter.AddToImageList(list), 1);
  ASSERT_EQ(list.Images.size(), 1);
  EXPECT_EQ(list.Images[0].size(), QSize(24, 16));
  EXPECT_EQ(qAlpha(list.Images[0].pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(list.Images[0].pixel(12, 8)), 255);
}

TEST_F(TypeIcons, ButtonCarriesTypeOccurrenceHintAndFourStates)
{
  QToolButton button;
  // Hidden first, so that the isHidden check below proves that AssignToButton shows the button. An
  // occurrence type of 0 falls back to the object type, which is why both properties hold 140.
  button.hide();
  ASSERT_TRUE(painter.DrawButtonGlyph(140, 0));
  ASSERT_TRUE(painter.AssignToButton(&button));
  EXPECT_EQ(button.property(kClassMiniObjects::kTagProperty).toInt(), 140);
  EXPECT_EQ(button.property(kClassMiniObjects::kOccTypeProperty).toInt(), 140);
  EXPECT_EQ(button.property(kClassMiniObjects::kGroupIndexProperty).toInt(), 333);
  EXPECT_EQ(button.property(kClassMiniObjects::kCursorProperty).toInt(), 6);
  EXPECT_FALSE(button.isHidden());
  EXPECT_TRUE(button.isCheckable());
  EXPECT_EQ(button.iconSize(), QSize(48, 32));

  // With a separate occurrence type, the tag keeps the object type 190, while hint, shape and
  // marker come from 192. Type 190 has no marker of its own, so a MarkerIndex of 1 can only come
  // from 192.
  styles.rows[192] = {QStringLiteral("Tarefa\r\nde envio"), QPoint(128, 80), 0xFFFFFF, 0xFFFFFF, 0, false, true,
                      false, 11};
  ASSERT_TRUE(painter.DrawButtonGlyph(190, 192));
  ASSERT_TRUE(painter.AssignToButton(&button));
  EXPECT_EQ(button.property(kClassMiniObjects::kTagProperty).toInt(), 190);
  EXPECT_EQ(button.property(kClassMiniObjects::kOccTypeProperty).toInt(), 192);
  EXPECT_EQ(button.toolTip(), QStringLiteral("Tarefa\r\nde envio"));
  EXPECT_EQ(painter.MarkerIndex(), 1);  // the send task's shape and marker

  // A type without a shape can still be assigned, and its tag replaces the one left from the
  // previous assignment.
  ASSERT_TRUE(painter.DrawButtonGlyph(6, 0));
  ASSERT_TRUE(painter.AssignToButton(&button));
  EXPECT_EQ(button.property(kClassMiniObjects::kTagProperty).toInt(), 6);
}

// Each state of every shaped type's button shows its cell with exactly the
// pixels of the transparent colour masked out, as Qt's mask from colour
// makes it from the cell's pixmap.
TEST_F(TypeIcons, ButtonStatesAreTheCellsWithTheTransparentColourMaskedOut)
{
  const QColor key = ColorToQColor(kClassMiniObjects::kTransparentColor);
  // Says which cell each icon mode and state must show. The checked button uses the fourth cell
  // whether or not the mouse is over it, so cell 3 appears twice.
  const struct {
    QIcon::Mode mode;
    QIcon::State state;
    int cell;
  } states[] = {{QIcon::Normal, QIcon::Off, 0}, {QIcon::Disabled, QIcon::Off, 1}, {QIcon::Active, QIcon::Off, 2},
                {QIcon::Normal, QIcon::On, 3},  {QIcon::Active, QIcon::On, 3}};
  const QSize size(kClassMiniObjects::kCellWidth, kClassMiniObjects::kCellHeight);
  // Set once a strip contains the transparent colour. Without this check the comparison could pass
  // on pictures in which there was nothing to mask.
  int masked = 0;
  for (int t = 0; t < 256; ++t) {
    if (!kClassMiniObjects::DrawMethodOf(std::uint8_t(t)))
      continue;
    QToolButton button;
    ASSERT_TRUE(painter.DrawButtonGlyph(std::uint8_t(t), 0));
    ASSERT_TRUE(painter.AssignToButton(&button));
    const QImage strip = painter.Picture();
    for (int y = 0; y < strip.height() && !masked; ++y)
      for (int x = 0; x < strip.width() && !masked; ++x)
        masked = strip.pixel(x, y) == key.rgb() ? 1 : 0;
    for (const auto &s : states) {
      QPixmap expected = QPixmap::fromImage(
          painter.Picture().copy(s.cell * size.width(), 0, size.width(), size.height()));
      const QBitmap mask = expected.createMaskFromColor(key, Qt::MaskInColor);
      expected.setMask(mask);
      const QImage shown = button.icon().pixmap(size, s.mode, s.state).toImage();
      EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                expected.toImage().convertToFormat(QImage::Format_ARGB32))
          << "type " << t << " cell " << s.cell;
    }
  }
  EXPECT_GT(masked, 0) << "no cell had a transparent pixel";
}

TEST(ObjInternalGlyphList, FortyBlackOnWhitePictures)
{
  const auto &g = ObjInternalGlyphs();
  ASSERT_EQ(g.size(), 40);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(g[i].size(), QSize(28, 20));
    EXPECT_EQ(g[i].pixel(0, 19) & 0xFFFFFF, 0xFFFFFFu);
    bool inked = false;
    for (int y = 0; y < 20 && !inked; ++y)
      for (int x = 0; x < 28 && !inked; ++x)
        inked = (g[i].pixel(x, y) & 0xFFFFFF) == 0;
    // Pictures 11 and 19 contain no black pixel and the other 38 contain at least one. The test
    // pins the blank ones too, so filling them in or moving pictures around makes it fail.
    EXPECT_EQ(inked, i != 11 && i != 19) << i;
  }
}

// All strips of the shaped types on one picture, kept as a reference image.
// Set ZORV_REGENERATE_TEST_IMAGES=1 to write a new one after an intended change.
QImage IconSheet(kClassMiniObjects &painter)
{
  std::vector<int> types;
  for (int t = 0; t < 256; ++t)
    if (kClassMiniObjects::DrawMethodOf(std::uint8_t(t)))
      types.push_back(t);
  const int columns = 6, cellW = 200, cellH = 36;
  // Rounds up so that a last, partly filled row gets its space: 178 types in 6 columns need (178 +
  // 5) / 6 = 30 rows. A strip of 192 by 32 sits at offset (4, 2) in a field of 200 by 36, which
  // leaves an even white margin.
  const int rows = (int(types.size()) + columns - 1) / columns;
  QImage sheet(columns * cellW, rows * cellH, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  for (size_t i = 0; i < types.size(); ++i) {
    painter.DrawButtonGlyph(std::uint8_t(types[i]), 0);
    p.drawImage(QPoint(int(i % columns) * cellW + 4, int(i / columns) * cellH + 2), painter.Picture());
  }
  // Ends painting before the sheet is returned, as an image should not be handed on while a
  // painter is still active on it.
  p.end();
  return sheet;
}

TEST_F(TypeIcons, AllIconsMatchTheReferenceImage)
{
  // The sheet is painted with the fixture's styles, so the border colours set there for types 10
  // and 151 are part of the reference. Changing them, or adding a shaped type, calls for a new
  // image.
  const QImage sheet = IconSheet(painter);
  ExpectMatchesReferenceImage(sheet, QStringLiteral("object_type_icons"), 0.002, 24);
}

}  // namespace
