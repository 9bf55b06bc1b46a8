/*
 * Wires one object element to fake styles, a fixed zoom and a canvas that records its calls, then
 * checks what its type, size, zoom and selection lead to. The tests change fields, call the
 * element's methods and read back either its fields or the recorded calls. Those that index the
 * calls depend on drawing order, so some switch off the shadow to make the frame call number 0.
 * The picture and ghost tests need real pixels and use images instead.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "comtobj.h"
#include "objtestsupport.h"
#include "zodov_functions_canvas.h"

// The object element: type defaults, frame and size, zoom, drawing steps,
// ghosts, hit tests and tooltip.

namespace {

// The object is given the addresses of the three members declared before it. Members are destroyed
// in reverse order, so keeping obj last means they outlive it.
struct Element {
  FakeTypeStyles styles;
  FixedZoom zoom;
  MetricCanvas canvas;
  comTObj obj;
  explicit Element(std::uint8_t type, int zoomTag = 100)
  {
    zoom.tag = zoomTag;
    obj.cSetMethodology(&styles);
    obj.SetParent(&zoom);
    obj.cCanvas = &canvas;
    // The type comes after the styles because its name, size and colours are looked up there.
    obj.FSetcObjectType(type);
  }
};

}  // namespace

TEST(ObjectElement, TypeGivesNameSizeColoursAndFlags)
{
  Element e(20);
  EXPECT_EQ(e.obj.cObjOccType, 20);
  EXPECT_EQ(e.obj.cName, QStringLiteral("Unidade\r\norganizacional"));
  EXPECT_EQ(e.obj.cDefaultName, e.obj.cName);
  EXPECT_EQ(e.obj.Width, 144);
  EXPECT_EQ(e.obj.Height, 64);
  EXPECT_EQ(e.obj.cColor, 0x99FFFF);
  EXPECT_EQ(e.obj.cHeadColor, 0xFFFFFF);
  EXPECT_TRUE(e.obj.cBorderShadow);
  EXPECT_FALSE(e.obj.cBorderFuzzy);
  EXPECT_EQ(e.obj.cFontSize, 11);
  EXPECT_TRUE(e.obj.cDisplayName);

  // A type the methodology does not hold gets the fall-backs.
  Element u(77);
  EXPECT_EQ(u.obj.cName, QStringLiteral("Objeto"));
  EXPECT_EQ(u.obj.cBorderColor, 0x0000FF);

  Element pool(145);
  EXPECT_EQ(pool.obj.cHeadColor, 0xCCCCCC);
  EXPECT_EQ(pool.obj.cFontSize, 14);
}

TEST(ObjectElement, ChangingTheTypeResetsNameAndSize)
{
  Element e(10);
  e.obj.cName = QStringLiteral("Aprovar pedido");
  e.obj.cResize(256, 160, 0);
  // Asking for the type the element already has changes nothing and returns false. The real change
  // below drops the edited name and brings the width back from 256 to 128.
  EXPECT_FALSE(e.obj.cChangeObjType(10, 10));
  EXPECT_TRUE(e.obj.cChangeObjType(231, 0));
  EXPECT_EQ(e.obj.cObjOccType, 231);
  EXPECT_EQ(e.obj.cName, QStringLiteral("Processo 1"));
  EXPECT_EQ(e.obj.Width, 128);
  EXPECT_TRUE(e.obj.cPositionChanged);
}

TEST(ObjectElement, ResizeSnapsToTheGrid)
{
  Element e(10);
  e.obj.cResize(20, 84, 0);
  EXPECT_EQ(e.obj.Width, 16);
  EXPECT_EQ(e.obj.Height, 80);
  // Each side falls back on its own: the width takes its default while the height keeps 80.
  e.obj.cResize(4, 80, 0);
  EXPECT_EQ(e.obj.Width, 128);  // 4 snaps to 0: default size
  EXPECT_EQ(e.obj.Height, 80);
}

TEST(ObjectElement, LanesAreBoundByTheirHeadBand)
{
  // A horizontal lane reports only its head band as Width, 112 here, and keeps the full 1024 in
  // cMetaWidth.
  Element h(145);
  h.obj.FDefineFrame(1024, 256, 112);
  EXPECT_EQ(h.obj.Width, 112);
  EXPECT_EQ(h.obj.Height, 256);
  EXPECT_EQ(h.obj.cMetaWidth, 1024);
  EXPECT_EQ(h.obj.cSizeLane, 112);

  // In a vertical lane the band limits the height instead, and the 112 passed in is halved to 56.
  Element v(201);
  v.obj.FDefineFrame(256, 1024, 112);
  EXPECT_EQ(v.obj.cMetaLane, 56);
  EXPECT_EQ(v.obj.Width, 256);
  EXPECT_EQ(v.obj.Height, 56);
}

TEST(ObjectElement, ZoomDerivedWidths)
{
  // The widths round differently. At zoom 110 the dock size 5.5 goes up to 6, while 128 gives
  // 140.8 and is cut to 140. A scaled 0 still yields 1, and a zoom of 0 or below counts as 100.
  struct Case {
    int zoom, mark, dock, scaled0, scaled128;
  };
  for (const Case k : {Case{50, 1, 3, 1, 64}, Case{100, 2, 5, 1, 128}, Case{110, 2, 6, 1, 140},
                       Case{200, 4, 8, 1, 256}, Case{0, 2, 5, 1, 128}, Case{-5, 2, 5, 1, 128}}) {
    SCOPED_TRACE(k.zoom);
    Element e(10, k.zoom);
    EXPECT_EQ(e.obj.FCalcBorderSize(), k.mark);
    EXPECT_EQ(e.obj.FScaleDockpointSize(), k.dock);
    EXPECT_EQ(e.obj.FScaleValue(0), k.scaled0);
    EXPECT_EQ(e.obj.FScaleValue(128), k.scaled128);
  }
  Element e(10, 150);
  e.obj.cBorderSize = 3;
  EXPECT_EQ(e.obj.FCalcPenWidth_Border(), 5);  // 4.5 rounded up
  // Without a parent there is no zoom to read, so the scale is 100.
  comTObj orphan;
  EXPECT_EQ(orphan.FGetcScale(), 100);
}

TEST(ObjectElement, FrameColoursFollowTheSelection)
{
  struct Case {
    bool selected, first;
    int pen, brush;
  };
  for (const Case k : {Case{false, false, 0x000000, 0x00FF00}, Case{true, true, 0x0000FF, 0xE6E6E6},
                       Case{true, false, 0x4080FF, 0xE6E6E6}}) {
    Element e(10);
    // With the shadow off, the frame is the first recorded call, which the checks on Calls[0]
    // need.
    e.obj.cBorderShadow = false;
    e.obj.cBorderFuzzy = false;
    e.obj.FSetcSelected(k.selected);
    // Must follow FSetcSelected, which clears cFirstSelected when it selects; the end of this test
    // shows that.
    e.obj.cFirstSelected = k.first;
    e.obj.cDisplayName = false;
    e.obj.cDraw();
    ASSERT_FALSE(e.canvas.Calls.empty());
    EXPECT_EQ(e.canvas.Calls[0].Op, QStringLiteral("Polygon"));
    EXPECT_EQ(e.canvas.Calls[0].Pen.Color, k.pen);
    EXPECT_EQ(e.canvas.Calls[0].Brush.Color, k.brush);
  }
  Element e(10);
  e.obj.cFirstSelected = true;
  e.obj.FSetcSelected(true);
  EXPECT_FALSE(e.obj.cFirstSelected);
}

TEST(ObjectElement, DrawingStepsInOrder)
{
  Element e(20);
  e.obj.Left = 100;
  e.obj.Top = 50;
  e.obj.cBorderFuzzy = false;
  e.obj.cChildModelID = QStringLiteral("M2");
  // The child and allocation models differ on purpose: one is another model, the other equals
  // cModelID, so the two marks get different greys.
  e.obj.cAllocModelID = QStringLiteral("M1");
  e.obj.cModelID = QStringLiteral("M1");
  e.obj.cLink2 = QStringLiteral("https://example.org");
  e.obj.cIdentifier = QStringLiteral("P-01");
  e.obj.cName = QStringLiteral("Compras");
  e.obj.cDraw();
  QStringList ops;
  for (const auto &c : e.canvas.Calls)
    ops << c.Op;
  // Shadow, frame, stroke, child mark (3), allocation mark (2), one link,
  // caption, identifier.
  EXPECT_EQ(ops, QStringList({"Rectangle", "Rectangle", "LineTo", "Rectangle", "Rectangle", "Rectangle", "Rectangle",
                              "Rectangle", "Rectangle", "TextOut", "TextOut"}));
  const auto &c = e.canvas.Calls;
  // The shadow is offset by (6, 4) before scaling; the frame point (0, 0)
  // scales to (1, 1).
  EXPECT_EQ(c[0].Args, QList<int>({106, 54, 250, 118}));
  EXPECT_EQ(c[0].Brush.Color, 0xC0C0C0);
  // The right and bottom edges are not shifted by that one pixel: 100 + 144 = 244 and 50 + 64 =
  // 114.
  EXPECT_EQ(c[1].Args, QList<int>({101, 51, 244, 114}));
  EXPECT_EQ(c[3].Brush.Color, 0xCDCDCD);  // child model is not the open one
  EXPECT_EQ(c[6].Brush.Color, 0xA0A0A0);  // allocation model is the open one
  EXPECT_EQ(c[3].Pen.Color, 0x404040);    // line colour of a type outside dimensions 10 and 11
  // Link 2 in the top-right column: w 16, h 8, g 1.
  EXPECT_EQ(c[8].Args, QList<int>({227, 60, 243, 68}));
  EXPECT_EQ(c[8].Brush.Color, 0x0064FA);
  EXPECT_EQ(c[10].Text, QStringLiteral("P-01"));
  // The identifier stands above the element, 20 over its Top of 50.
  EXPECT_EQ(c[10].Args, QList<int>({100, 30}));
}

TEST(ObjectElement, DockPointsAndResizeTriangles)
{
  Element e(86);  // a free shape: resizable
  e.obj.cResize(128, 80, 0);
  e.obj.cDocking = true;
  e.obj.FSetcSelected(true);
  e.obj.cFirstSelected = true;
  e.obj.cColor = 0x3C3C3C;
  // Drops whatever was recorded so far, so the counts and indexes below cover one drawing method
  // each.
  e.canvas.Calls.clear();
  e.obj.cDrawDockPoints();
  const auto ellipses = CallsOf(e.canvas, QStringLiteral("Ellipse"));
  ASSERT_EQ(ellipses.size(), 12u);
  EXPECT_EQ(ellipses[0]->Brush.Color, 0x0A0A0A);
  e.canvas.Calls.clear();
  e.obj.FDrawResizeTriangles();
  ASSERT_EQ(e.canvas.Calls.size(), 4u);
  // Left middle dock (0, 40): tip at b + 1 = 3 inside, base r = 5 further.
  EXPECT_EQ(e.canvas.Calls[0].Args, QList<int>({3, 40, 8, 35, 8, 45}));
  // The centre is not accepted as a static dock and leaves the flag off.
  e.obj.SetDockStatic(eDockCenter);
  EXPECT_FALSE(e.obj.cDockingStatic);
  e.obj.SetDockStatic(eDockRightBottom);
  EXPECT_TRUE(e.obj.cDockingStatic);
}

TEST(ObjectElement, HitTests)
{
  Element e(10);  // 128 x 80: bx 12, by 12
  struct Case {
    int x, y;
    bool border;
  };
  // The border zone is a cross without its corners: (5, 5) lies in both bands and misses. Along x,
  // 0 is already outside while 127 still hits.
  for (const Case k : {Case{5, 40, true}, Case{5, 5, false}, Case{64, 40, false}, Case{64, 75, true},
                       Case{0, 40, false}, Case{127, 40, true}, Case{128, 40, false}}) {
    EXPECT_EQ(e.obj.cIsOverBorder(k.x, k.y), k.border) << k.x << "," << k.y;
  }
  enuObjectSide side;
  EXPECT_TRUE(e.obj.cIsOverHorzResizePoint(5, 40, side));
  EXPECT_EQ(side, eSideLeft);
  // A miss also writes the side, so the eSideLeft from the call before does not linger.
  EXPECT_FALSE(e.obj.cIsOverHorzResizePoint(5, 10, side));
  EXPECT_EQ(side, eSideNone);
  EXPECT_TRUE(e.obj.cIsOverVertResizePoint(64, 75, side));
  EXPECT_EQ(side, eSideBottom);

  EXPECT_EQ(e.obj.cIsOverLink(50, 3), -1);  // left of the column, even without links
  // Inside the column the result is the link's number, or 0 where no link is set.
  EXPECT_EQ(e.obj.cIsOverLink(120, 3), 0);
  e.obj.cLink1 = QStringLiteral("a");
  e.obj.cLink3 = QStringLiteral("c");
  EXPECT_EQ(e.obj.cIsOverLink(120, 1), 1);
  EXPECT_EQ(e.obj.cIsOverLink(120, 9), 0);
  // Row 3 starts at 1 + 2 x 9 = 19; an unset link 2 does not move link 3 up.
  EXPECT_EQ(e.obj.cIsOverLink(120, 19), 3);

  EXPECT_FALSE(e.obj.cIsOverSublevelChild(127, 79));
  e.obj.cChildModelID = QStringLiteral("M9");
  EXPECT_TRUE(e.obj.cIsOverSublevelChild(127, 79));
  EXPECT_FALSE(e.obj.cIsOverSublevelChild(100, 79));
  // A child model that is the open model itself offers no way down, so the same corner no longer
  // hits.
  e.obj.cModelID = QStringLiteral("M9");
  EXPECT_FALSE(e.obj.cIsOverSublevelChild(127, 79));

  // Collapsed mark: c = trunc(0.09 x 80) = 7, box (57, 65)-(72, 80).
  EXPECT_TRUE(e.obj.FIsOverBPMNCollaped(57, 65));
  // Both corners of the box belong to it; one pixel further left is outside.
  EXPECT_TRUE(e.obj.FIsOverBPMNCollaped(72, 80));
  EXPECT_FALSE(e.obj.FIsOverBPMNCollaped(56, 70));
}

TEST(ObjectElement, TooltipIsCutCleanedAndWrapped)
{
  comTObj o;
  o.FcSetHint(QStringLiteral("xxZORVxx"));
  EXPECT_EQ(o.cHint, QString());
  // The cut comes at 500 characters and the dots follow on their own line. One unbroken word is
  // not wrapped, so its first 500 characters stay in one piece.
  o.FcSetHint(QString(600, QLatin1Char('a')));
  EXPECT_TRUE(o.cHint.endsWith(QStringLiteral("\n.....")));
  EXPECT_EQ(o.cHint.left(500), QString(500, QLatin1Char('a')));
  o.FcSetHint(QStringLiteral("um\tdois\r\n\r\n\r\ntrês"));
  EXPECT_EQ(o.cHint, QStringLiteral("um dois\ntrês"));
  EXPECT_EQ(o.Hint, o.cHint);
  // 20 words make 159 characters. Seven fit on a line (55), an eighth would reach 63, so wrapping
  // has to happen, and joining the lines must give back the same words.
  const QString words = QStringLiteral("palavra ").repeated(20).trimmed();
  o.FcSetHint(words);
  for (const QString &line : o.cHint.split(QLatin1Char('\n')))
    EXPECT_LE(line.size(), 60);
  EXPECT_EQ(o.cHint.split(QLatin1Char('\n')).join(QLatin1Char(' ')).simplified(), words);
}

TEST(ObjectElement, NamePositionAndPictures)
{
  comTObj o;
  o.FSetcNamePosition(eCenter);
  EXPECT_EQ(o.cNamePosition, eBottom);
  o.FSetcNamePosition(eTop);
  EXPECT_EQ(o.cNamePosition, eTop);
  // Starts from eTop, so this shows that an unsupported position resets to eBottom and does not
  // just keep the old value.
  o.FSetcNamePosition(eSpacedY);
  EXPECT_EQ(o.cNamePosition, eBottom);

  QImage icon(8, 8, QImage::Format_RGB32);
  icon.fill(Qt::white);
  // Both type fields are set by hand, since this object has no methodology to look a type up in.
  o.cObjectType = o.cObjOccType = 10;
  o.FSetcImageIcon(icon);
  EXPECT_FALSE(o.cHasImageIcon);  // only BPMN tasks carry an icon
  o.cObjectType = o.cObjOccType = 192;
  o.FSetcImageIcon(icon);
  EXPECT_TRUE(o.cHasImageIcon);
  EXPECT_EQ(qAlpha(o.cImageIcon.pixel(3, 3)), 0);  // the bottom-left colour is transparent
  o.FSetcImageBack(QImage());
  EXPECT_FALSE(o.cHasImageBack);
}

// Elements showing the same icon share one prepared copy of it; an icon
// whose pixels change afterwards is prepared afresh.
TEST(ObjectElement, ElementsShareThePreparedCopyOfAnIcon)
{
  QImage icon(8, 8, QImage::Format_RGB32);
  icon.fill(Qt::white);
  icon.setPixel(2, 2, qRgb(200, 0, 0));
  comTObj a, b;
  a.cObjectType = a.cObjOccType = b.cObjectType = b.cObjOccType = 192;
  a.FSetcImageIcon(icon);
  b.FSetcImageIcon(icon);
  a.FSetcImageStatus(icon);
  ASSERT_TRUE(a.cHasImageIcon && b.cHasImageIcon && a.cHasImageStatus);
  // Equal addresses prove sharing, where equal pixels would not. constBits matters: bits() would
  // detach the image and give it a buffer of its own.
  EXPECT_EQ(a.cImageIcon.constBits(), b.cImageIcon.constBits());
  EXPECT_EQ(a.cImageIcon, ImageTransparentCopy(icon));
  EXPECT_EQ(a.cImageStatus, ImageTransparentCopy(icon));
  // setPixel changes this image only; a keeps its red pixel while b, set again, gets the blue one.
  icon.setPixel(2, 2, qRgb(0, 0, 200));
  b.FSetcImageIcon(icon);
  EXPECT_EQ(qBlue(b.cImageIcon.pixel(2, 2)), 200);
  EXPECT_EQ(qRed(a.cImageIcon.pixel(2, 2)), 200);
}

TEST(ObjectElement, GhostDrawnTwiceRestoresTheImage)
{
  for (int type : {10, 20, 161, 151, 144, 145}) {
    SCOPED_TRACE(type);
    FakeTypeStyles styles;
    FixedZoom zoom;
    ZImageCanvas canvas(400, 300, 0xFFFFFF);
    ASSERT_TRUE(canvas.Begin());
    canvas.Painter()->setRenderHint(QPainter::Antialiasing, false);
    CanvasSetBrush(&canvas, bsSolid, 0x3366CC);
    canvas.Rectangle(20, 20, 200, 150);
    comTObj o;
    o.cSetMethodology(&styles);
    o.SetParent(&zoom);
    o.cCanvas = &canvas;
    o.FSetcObjectType(type);
    o.cResize(160, 96, 40);
    canvas.End();
    // A deep copy, so the ghosts painted next cannot alter the picture they are compared with.
    const QImage before = canvas.Image().copy();
    canvas.Begin();
    // Painting a ghost twice at one place restores the pixels. Each cGhostDraw first removes the
    // ghost before it, so only the last one is left for cGhostScrollDraw to cancel.
    o.cGhostStart(QPoint(50, 40));
    o.cGhostDraw(QPoint(70, 60));
    o.cGhostDraw(QPoint(50, 40));
    o.cGhostDraw(QPoint(50, 40));  // erase and draw at the same place
    o.cGhostScrollDraw(QPoint(50, 40));  // a draw without erasing erases the last one
    canvas.End();
    EXPECT_TRUE(canvas.Image() == before);
    EXPECT_EQ(o.cGhostDeltaX, 50);
  }
}

TEST(ObjectElement, OutlinePointAtZeroIsOnePixelInside)
{
  Element e(22);  // a rectangle
  e.obj.Left = 10;
  e.obj.Top = 10;
  e.obj.cBorderShadow = false;
  e.obj.cBorderFuzzy = false;
  e.obj.cDisplayName = false;
  e.obj.cDraw();
  // The first two arguments are the frame's left and top: 10 plus the 1 that a scaled 0 gives.
  EXPECT_EQ(e.canvas.Calls[0].Args.mid(0, 2), QList<int>({11, 11}));
}

TEST(ObjectElement, ALaneBodyDoesNotReachTheElement)
{
  Element h(145);
  h.obj.FDefineFrame(1024, 256, 112);
  h.obj.Left = 100;
  h.obj.Top = 100;
  // The head band covers x from 100 to 212, so 150 hits; the lane goes on to 1124, but 400 is past
  // the band.
  EXPECT_TRUE(h.obj.ContainsPoint(150, 200));
  EXPECT_FALSE(h.obj.ContainsPoint(400, 200));  // in the body
  int calls = 0;
  h.obj.OnMouseDown = [&calls](comTObj &, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    calls += (b == Qt::LeftButton && x == 50 && y == 100);
  };
  // The handler expects coordinates relative to the element: 150 - 100 = 50 and 200 - 100 = 100.
  if (h.obj.ContainsPoint(150, 200) && h.obj.OnMouseDown)
    h.obj.OnMouseDown(h.obj, Qt::LeftButton, Qt::NoModifier, 150 - h.obj.Left, 200 - h.obj.Top);
  EXPECT_EQ(calls, 1);
}
