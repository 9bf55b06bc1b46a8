// A text kept measured and shaped draws and measures as the canvas does,
// follows every change of text, font and canvas, and leaves canvases with a
// text drawing of their own to it.
#include <gtest/gtest.h>

#include "testsupport.h"

#include <QImage>

#include "comtobj.h"
#include "kepttext.h"
#include "zcanvas.h"

namespace {

void SetFont(ZCanvas &c, const QString &name, int height, int style, int color)
{
  c.Font.Name = name;
  c.Font.Height = height;
  c.Font.Style = style;
  c.Font.Color = color;
  c.Brush.Style = bsClear;
}

struct Case {
  QString text, font;
  int height, style;
};

const Case kCases[] = {
    {QStringLiteral("Ação de fiscalização"), QStringLiteral("Verdana"), -13, fsBold},
    {QStringLiteral("Êxito à vista — “crítico”"), QStringLiteral("Arial"), -11, fsItalic},
    {QStringLiteral("çÇãõéü"), QStringLiteral("Times"), -20, fsBold | fsItalic},
    {QStringLiteral("Análise"), QStringLiteral("Verdana"), -70, fsBold},  // above Qt's cached glyph size
    {QStringLiteral("Fim"), QStringLiteral("Arial"), -96, 0},
    {QStringLiteral("sublinhado"), QStringLiteral("Arial"), -14, fsUnderline},  // drawn by the canvas
};

TEST(KeptText, DrawsAndMeasuresAsTheCanvasDoes)
{
  SetCaptionGlyphsKept(true);
  KeptTextLine line;  // one line through every case: it must follow each change
  for (const Case &k : kCases) {
    SCOPED_TRACE(k.text.toStdString());
    ZImageCanvas kept(700, 320), fresh(700, 320);
    ASSERT_TRUE(kept.Begin() && fresh.Begin());
    SetFont(kept, k.font, k.height, k.style, 0x2040C0);
    SetFont(fresh, k.font, k.height, k.style, 0x2040C0);
    EXPECT_EQ(line.Width(&kept, k.text), fresh.TextWidth(k.text));
    const long drawn = KeptTextLinesDrawn(), reused = KeptTextWidthsReused();
    EXPECT_EQ(line.Width(&kept, k.text), fresh.TextWidth(k.text));
    EXPECT_EQ(KeptTextWidthsReused() - reused, 1);
    line.TextOut(&kept, 10, 10, k.text);
    line.TextOut(&kept, 30, 150, k.text);
    fresh.TextOut(10, 10, k.text);
    const QPoint freshPen = fresh.PenPos;
    fresh.TextOut(30, 150, k.text);
    EXPECT_EQ(kept.PenPos, fresh.PenPos);
    EXPECT_EQ(KeptTextLinesDrawn() - drawn, (k.style & fsUnderline) ? 0 : 2);
    (void)freshPen;
    kept.End();
    fresh.End();
    EXPECT_EQ(zorvtest::DifferingPixels(kept.Image(), fresh.Image()), 0);
  }
}

// A canvas whose TextOut records what it draws sees every line.
class RecordingTextCanvas : public ZImageCanvas {
 public:
  using ZImageCanvas::ZImageCanvas;
  QStringList texts;
  void TextOut(int x, int y, const QString &text) override
  {
    texts << text;
    ZImageCanvas::TextOut(x, y, text);
  }
};

TEST(KeptText, CanvasWithATextOutOfItsOwnSeesEveryText)
{
  SetCaptionGlyphsKept(true);
  RecordingTextCanvas canvas(300, 100);
  ASSERT_TRUE(canvas.Begin());
  SetFont(canvas, QStringLiteral("Arial"), -12, 0, 0);
  KeptTextLine line;
  line.TextOut(&canvas, 0, 0, QStringLiteral("um"));
  line.TextOut(&canvas, 0, 20, QStringLiteral("um"));
  EXPECT_EQ(canvas.texts, QStringList({QStringLiteral("um"), QStringLiteral("um")}));
}

// The analysis overlay's text beside an object.
TEST(KeptText, TextOnTheRightDrawsThePixelsOfAFreshDraw)
{
  auto draw = [](bool keptTexts, const QString &second) {
    SetCaptionGlyphsKept(keptTexts);
    ZImageCanvas canvas(400, 200);
    EXPECT_TRUE(canvas.Begin());
    comTObj o;
    o.cCanvas = &canvas;
    o.Left = 40;
    o.Top = 60;
    o.Width = 200;
    o.Height = 80;
    o.cDrawTextOnRight(QStringLiteral("Análise 12%"), 0x0000FF);
    o.Top = 140;
    o.cDrawTextOnRight(second, 0x00AA00);  // a changed text on the same object
    canvas.End();
    SetCaptionGlyphsKept(true);
    return canvas.Image().copy();
  };
  const long drawn = KeptTextLinesDrawn();
  const QImage kept = draw(true, QStringLiteral("Ótimo — 3"));
  EXPECT_EQ(KeptTextLinesDrawn() - drawn, 2);
  EXPECT_EQ(zorvtest::DifferingPixels(kept, draw(false, QStringLiteral("Ótimo — 3"))), 0);
}

}  // namespace

// A kept line sliding out over each edge of the canvas and of a clip, a
// pixel at a time, shows what the canvas's own drawing shows until its last
// pixel is gone, and moves the pen as it does.
TEST(KeptText, ALineLeavingTheViewDrawsUntilItsLastPixel)
{
  SetCaptionGlyphsKept(true);
  const QSize size(160, 90);
  for (const Case &k : kCases) {
    if (k.style & fsUnderline)
      continue;
    SCOPED_TRACE(k.text.toStdString());
    ZImageCanvas probe(10, 10);
    ASSERT_TRUE(probe.Begin());
    SetFont(probe, k.font, k.height, k.style, 0);
    const int w = probe.TextWidth(k.text), h = probe.TextHeight(k.text);
    probe.End();
    for (const bool clipped : {false, true}) {
      // The edges the line leaves over: the canvas's, or a clip's.
      const QRect view = clipped ? QRect(QPoint(30, 15), size / 2) : QRect(QPoint(0, 0), size);
      std::vector<QPoint> places;
      for (int d = 0; d <= 40; ++d) {
        places.emplace_back(view.left() - w + d - 8, view.top() + 5);
        places.emplace_back(view.right() + 1 - d + 8, view.top() + 5);
        places.emplace_back(view.left() + 5, view.top() - h + d - 8);
        places.emplace_back(view.left() + 5, view.bottom() + 1 - d + 8);
      }
      KeptTextLine line;
      for (const QPoint at : places) {
        ZImageCanvas kept(size.width(), size.height()), fresh(size.width(), size.height());
        ASSERT_TRUE(kept.Begin() && fresh.Begin());
        for (ZImageCanvas *c : {&kept, &fresh}) {
          if (clipped)
            c->Painter()->setClipRect(view);
          SetFont(*c, k.font, k.height, k.style, 0x2040C0);
        }
        line.TextOut(&kept, at.x(), at.y(), k.text);
        fresh.TextOut(at.x(), at.y(), k.text);
        EXPECT_EQ(kept.PenPos, fresh.PenPos);
        kept.End();
        fresh.End();
        EXPECT_EQ(zorvtest::DifferingPixels(kept.Image(), fresh.Image()), 0) << at.x() << "," << at.y();
      }
    }
  }
}
