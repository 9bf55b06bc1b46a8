#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLine>
#include <QRect>
#include <algorithm>
#include <cstdlib>

#include "comtobj.h"
#include "kzorv_methodology_outlines.h"
#include "objtestsupport.h"

// Captions with injected text metrics (10 pixels a character, 20 a line),
// so wrapping does not depend on installed fonts.

namespace {

struct Captioned {
  FakeTypeStyles styles;
  FixedZoom zoom;
  MetricCanvas canvas;
  comTObj obj;
  Captioned(std::uint8_t type, int w = 0, int h = 0)
  {
    obj.cSetMethodology(&styles);
    obj.SetParent(&zoom);
    obj.cCanvas = &canvas;
    obj.FSetcObjectType(type);
    if (w > 0)
      obj.FDefineFrame(w, h, 112);
  }
  QStringList Lines(const QString &name, bool wrap = true)
  {
    obj.cName = name;
    obj.FCaptionPrepare(wrap);
    QStringList out;
    for (int i = 0; i < obj.CaptionLineCount(); ++i)
      out << obj.CaptionLine(i);
    return out;
  }
};

}  // namespace

TEST(ObjectCaptions, WrapRules)
{
  struct Case {
    int type;
    int width;
    QString name;
    QStringList lines;
  };
  const Case cases[] = {
      // Limit 144 - 20 = 124.
      {20, 144, QStringLiteral("Compras"), {QStringLiteral("Compras")}},
      {20, 144, QStringLiteral("  Linha um \r\n\r\nLinha dois"), {QStringLiteral("Linha um"), QStringLiteral("Linha dois")}},
      {20, 144, QStringLiteral("Supercalifragilistico"), {QStringLiteral("Supercalifragilistico")}},
      // Limit 120: a whole text of exactly 120 fits; a candidate of 120 inside a longer one does not.
      {20, 140, QStringLiteral("abcde fghijk"), {QStringLiteral("abcde fghijk")}},
      {20, 140, QStringLiteral("abcde fghijk lm"), {QStringLiteral("abcde"), QStringLiteral("fghijk lm")}},
      // A process wraps at trunc(0.8 x 128 - 20) = 82 at most; its notch and
      // head (25 deep each) leave 128 - 50 - 20 = 58, for a custom process too.
      {10, 128, QStringLiteral("aaaa bbbb cccc"), {QStringLiteral("aaaa"), QStringLiteral("bbbb"), QStringLiteral("cccc")}},
      {231, 128, QStringLiteral("aaaa bbbb cccc"), {QStringLiteral("aaaa"), QStringLiteral("bbbb"), QStringLiteral("cccc")}},
      {231, 192, QStringLiteral("aaaa bbbb cccc"), {QStringLiteral("aaaa bbbb"), QStringLiteral("cccc")}},
      // A position's bar at a tenth of the width: 192 - 19 - 20 = 153.
      {21, 192, QStringLiteral("aaaaaaa bbbbbbb"), {QStringLiteral("aaaaaaa bbbbbbb")}},
      {21, 192, QStringLiteral("aaaaaaa bbbbbbbb"), {QStringLiteral("aaaaaaa"), QStringLiteral("bbbbbbbb")}},
      {20, 144, QStringLiteral("\r\n\r\n"), {}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name.toStdString());
    Captioned c(k.type, k.width, 80);
    EXPECT_EQ(c.Lines(k.name), k.lines);
  }
}

TEST(ObjectCaptions, HorizontalLanesWrapAlongTheHeight)
{
  Captioned c(145, 1024, 100);  // limit 100 - 20 = 80
  EXPECT_EQ(c.Lines(QStringLiteral("aaaa bbbb")), QStringList({QStringLiteral("aaaa"), QStringLiteral("bbbb")}));
}

TEST(ObjectCaptions, AtMostTwoHundredLines)
{
  QStringList many;
  for (int i = 1; i <= 250; ++i)
    many << QStringLiteral("L%1").arg(i);
  Captioned c(20, 144, 64);
  const QStringList lines = c.Lines(many.join(QStringLiteral("\r\n")));
  ASSERT_EQ(lines.size(), 200);
  EXPECT_EQ(lines.first(), QStringLiteral("L1"));
  EXPECT_EQ(lines.last(), QStringLiteral("L200"));
  EXPECT_EQ(c.obj.cGetCaptionPrintedRows().count(QStringLiteral("\r\n")), 200);
}

// An element keeps only the lines its caption has: a short caption after a
// long one leaves nothing of the long one behind, and lines measured in one
// preparation are measured again in the next.
TEST(ObjectCaptions, LinesFollowEachPreparation)
{
  QStringList many;
  for (int i = 1; i <= 5000; ++i)
    many << QStringLiteral("Linha %1 de um texto longo").arg(i);
  Captioned c(20, 400, 64);
  const QStringList longLines = c.Lines(many.join(QStringLiteral("\r\n")));
  ASSERT_EQ(longLines.size(), 200);
  EXPECT_EQ(longLines.last(), QStringLiteral("Linha 200 de um texto longo"));
  c.obj.FDrawObjCaption(taCenter, false);
  EXPECT_EQ(c.Lines(QStringLiteral("um\r\ndois")), QStringList({QStringLiteral("um"), QStringLiteral("dois")}));
  EXPECT_TRUE(c.obj.CaptionLine(2).isEmpty());
  EXPECT_TRUE(c.obj.CaptionLine(199).isEmpty());
  EXPECT_TRUE(c.obj.CaptionLine(-1).isEmpty());
  c.canvas.Calls.clear();
  c.obj.FDrawObjCaption(taCenter, false);
  const auto texts = CallsOf(c.canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, QStringLiteral("um"));
  // Centred by their own widths, not by those of the long caption's lines.
  EXPECT_EQ(texts[0]->Args[0] - texts[1]->Args[0], 10);
  // One line of thousands of characters wraps within the frame's width.
  QString words;
  for (int i = 0; i < 600; ++i)
    words += QStringLiteral("palavra%1 ").arg(i);
  const QStringList wrapped = c.Lines(words.trimmed());
  ASSERT_GT(wrapped.size(), 10);
  for (const QString &line : wrapped)
    EXPECT_LT(line.size() * c.canvas.charWidth, 400) << line.toStdString();
  EXPECT_EQ(wrapped.first(), QStringLiteral("palavra0 palavra1 palavra2 palavra3"));
  // An element costs what it shows, not room for the most lines it could.
  EXPECT_LT(sizeof(comTObj), 2000u);
}

// Wrapping a caption measures text in proportion to its length, so a caption
// of thousands of characters prepares as fast, line for line, as a short one.
TEST(ObjectCaptions, WrappingALongCaptionMeasuresInProportionToItsLength)
{
  struct CountingCanvas : MetricCanvas {
    qsizetype measured = 0;
    int TextWidth(const QString &text) override
    {
      measured += text.size();
      return MetricCanvas::TextWidth(text);
    }
  };
  auto measure = [](int words) {
    QString text;
    for (int i = 0; i < words; ++i)
      text += QStringLiteral("w%1 ").arg(i % 10);
    FakeTypeStyles styles;
    FixedZoom zoom;
    CountingCanvas canvas;
    comTObj obj;
    obj.cSetMethodology(&styles);
    obj.SetParent(&zoom);
    obj.cCanvas = &canvas;
    obj.FSetcObjectType(20);
    obj.FDefineFrame(4000, 64, 112);
    obj.cName = text.trimmed();
    obj.FCaptionPrepare(true);
    EXPECT_GT(obj.CaptionLineCount(), 2);
    return canvas.measured;
  };
  const qsizetype shorter = measure(2000), longer = measure(8000);
  EXPECT_LT(longer, shorter * 6) << shorter << " " << longer;
}

TEST(ObjectCaptions, CaptionInsideIsCentred)
{
  Captioned c(20, 144, 64);
  c.obj.Left = 10;
  c.obj.Top = 100;
  c.obj.cName = QStringLiteral("Compras");
  c.obj.FDrawObjCaption(taCenter, true);
  const auto texts = CallsOf(c.canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Args, QList<int>({10 + 37, 100 + 22}));
  EXPECT_EQ(texts[0]->Brush.Style, bsClear);
  EXPECT_EQ(texts[0]->Font.Name, QStringLiteral("Verdana"));
  EXPECT_EQ(texts[0]->Font.Height, -15);  // 11 points at 96 ppi
  c.canvas.Calls.clear();
  c.obj.FDrawObjCaption(taLeftJustify, false);
  EXPECT_EQ(c.canvas.Calls[0].Args[0], 20);  // Left + width of "X"
  c.obj.FSetcSelected(true);
  c.obj.cFirstSelected = true;
  c.canvas.Calls.clear();
  c.obj.FDrawObjCaption(taRightJustify, true);
  EXPECT_EQ(c.canvas.Calls[0].Font.Color, 0x0000FF);
  EXPECT_EQ(c.canvas.Calls[0].Args[0], 10 + 144 - 10 - 70);
}

TEST(ObjectCaptions, OutsideCaptionOnlyWhenTheNameDiffersFromTheType)
{
  Captioned c(151, 64, 64);
  c.obj.Left = 200;
  c.obj.Top = 100;
  c.obj.cName = QStringLiteral(" gateway   AND ");
  c.obj.FSubdrawCaption();
  EXPECT_TRUE(c.canvas.Calls.empty());
  struct Case {
    int position;
    QList<int> at;
  };
  // "Sim": 30 wide, 20 high.
  const Case cases[] = {
      {eLeft, {200 - 30 - 6, 122}},
      {eRight, {200 + 70, 122}},
      {eTop, {200 + 17, 100 - 20 - 3}},
      {eBottom, {200 + 17, 100 + 67}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.position);
    c.canvas.Calls.clear();
    c.obj.cName = QStringLiteral("Sim");
    c.obj.FSetcNamePosition(k.position);
    c.obj.FSubdrawCaption();
    ASSERT_EQ(c.canvas.Calls.size(), 1u);
    EXPECT_EQ(c.canvas.Calls[0].Args, k.at);
  }
}

TEST(ObjectCaptions, GroupCaptionStartsNearTheTop)
{
  Captioned c(142, 320, 200);
  c.obj.cName = QStringLiteral("Grupo");
  c.obj.FDrawObjCaption(taCenter, true);
  EXPECT_EQ(c.canvas.Calls[0].Args, QList<int>({10, 10}));
}

TEST(ObjectCaptions, LaneCaptionFromTheWindowEdgeWhenTheHeadRepeats)
{
  Captioned c(145);
  c.obj.FDefineFrame(1024, 256, 112);
  c.obj.Left = -500;
  c.obj.Top = 40;
  c.obj.cShowVirtualHeaders = true;
  c.obj.cName = QStringLiteral("Vendas");
  c.obj.cDraw();
  ASSERT_TRUE(c.obj.VirtualHeadDrawn());
  const auto texts = CallsOf(c.canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 1u);
  // b = (112 - 20) / 2 = 46 from the window edge; y = Top + (60 + 256) / 2.
  EXPECT_EQ(texts[0]->Args, QList<int>({46, 40 + 158}));
  c.obj.Left = 10;
  c.canvas.Calls.clear();
  c.obj.cDraw();
  EXPECT_FALSE(c.obj.VirtualHeadDrawn());
  EXPECT_EQ(CallsOf(c.canvas, QStringLiteral("TextOut"))[0]->Args[0], 56);
}

TEST(ObjectCaptions, FreeTextFitsItsFrame)
{
  Captioned c(80);
  c.canvas.lineHeight = 15;
  c.obj.cName = QStringLiteral("Oi");
  c.obj.cFlagResizeObjText = true;
  c.obj.cDraw();
  EXPECT_FALSE(c.obj.cFlagResizeObjText);
  EXPECT_EQ(c.obj.Width, 128);
  EXPECT_EQ(c.obj.Height, 64);
}

TEST(ObjectCaptions, ModelTitleFitsItsText)
{
  Captioned c(81);
  c.obj.cObjOccType = 81;
  c.obj.cModObjMaxRight = 300;
  c.obj.cName = QStringLiteral("Mapa");
  c.obj.cDraw();
  EXPECT_EQ(c.obj.Width, 300);
  EXPECT_EQ(c.obj.Height, 40);  // one 16-point line taller than the text
  c.obj.cName = QStringLiteral("Mapa de processos de compras e contratos");
  c.obj.cDraw();
  EXPECT_EQ(c.obj.Width, 440);
  const auto texts = CallsOf(c.canvas, QStringLiteral("TextOut"));
  EXPECT_EQ(texts.back()->Font.Size(), 21);
}

TEST(ObjectCaptions, NameAutoBreakAndSideTexts)
{
  Captioned c(10, 128, 80);
  c.obj.cName = QStringLiteral("aaaa bbbb cccc");
  c.obj.cNameAutoBreak();
  EXPECT_EQ(c.obj.cName, QStringLiteral("aaaa\r\nbbbb\r\ncccc"));

  c.obj.Left = 100;
  c.obj.Top = 50;
  c.obj.cDrawTextOnRight(QStringLiteral("12 h"), 0x0000FF);
  EXPECT_EQ(c.canvas.Calls.back().Args, QList<int>({100 + 128 - 40, 30}));
  EXPECT_EQ(c.canvas.Calls.back().Font.Size(), 10);
  c.obj.cDrawBullet(0x00FF00);
  // d = trunc(0.25 x 80) = 20.
  EXPECT_EQ(c.canvas.Calls.back().Args, QList<int>({233, 40, 253, 60}));
  EXPECT_EQ(c.canvas.Calls.back().Brush.Color, 0x00FF00);
}

namespace {

// An image canvas that keeps the rectangle of every text it draws.
class TextBoxCanvas : public ZImageCanvas {
 public:
  using ZImageCanvas::ZImageCanvas;
  std::vector<QRect> boxes;
  void TextOut(int x, int y, const QString &text) override
  {
    boxes.push_back(QRect(x, y, TextWidth(text), TextHeight(text)));
    ZImageCanvas::TextOut(x, y, text);
  }
};

struct ShapeCase {
  int type;
  int width;
  int height;
  const char *name;
};

// Seed sizes of the value chain's processes and of an organisation's position.
const ShapeCase kShapeCases[] = {
    {5, 288, 112, "Planejamento estratégico e orçamento anual da companhia"},
    {10, 288, 112, "Vender produtos e serviços aos clientes corporativos"},
    {7, 288, 112, "Transporte terceirizado de cargas fracionadas"},
    {231, 288, 112, "Processo de atendimento ao cliente"},
    {21, 192, 112, "Analista de compras e contratos sênior"},
    {17, 192, 112, "Atividade automatizada de conciliação bancária"},
};

}  // namespace

TEST(ObjectCaptions, CaptionAreasKeepClearOfBarsArrowHeadsAndNotches)
{
  struct Case {
    int type, width, height;
    NotationRect area;
  };
  const Case cases[] = {
      {21, 192, 112, {19, 0, 192, 112}},  // a position's bar at a tenth of the width
      {17, 192, 112, {19, 0, 172, 112}},  // bars at a tenth from both sides
      {10, 288, 112, {43, 0, 245, 112}},  // notch and head 0.15 of the width deep
      {10, 128, 80, {25, 0, 103, 80}},    // 0.2 of the width on a short process
      {5, 288, 112, {0, 0, 245, 112}},    // a head without a notch
      {7, 288, 112, {43, 0, 245, 101}},   // and the stripe along the bottom
      {20, 192, 112, {0, 0, 192, 100}},   // a band near the bottom
      {11, 192, 112, {0, 0, 192, 112}},   // a plain box keeps it all
      {10, 0, 0, {0, 0, 0, 0}},
      {10, -5, 10, {0, 0, 0, 10}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.type << " " << k.width << "x" << k.height);
    const NotationRect a = NotationCaptionArea(k.type, k.width, k.height);
    EXPECT_EQ(a, k.area) << a.Left << " " << a.Top << " " << a.Right << " " << a.Bottom;
  }
}

TEST(ObjectCaptions, LinesStayClearOfTheShapesStrokes)
{
  for (const ShapeCase &k : kShapeCases) {
    for (int zoom : {75, 100, 150}) {
      SCOPED_TRACE(testing::Message() << k.type << " at " << zoom);
      Captioned c(k.type);
      c.zoom.tag = zoom;
      // Letters about as wide and high as the program's at this zoom.
      c.canvas.charWidth = 7 * zoom / 100;
      c.canvas.lineHeight = 15 * zoom / 100;
      c.obj.FDefineFrame(k.width, k.height, 112);
      c.obj.Left = 50;
      c.obj.Top = 30;
      c.obj.cName = QString::fromUtf8(k.name);
      c.obj.FDrawObjCaption(taCenter, true);
      const auto texts = CallsOf(c.canvas, QStringLiteral("TextOut"));
      ASSERT_GE(texts.size(), 2u);
      const std::vector<QLine> strokes = OutlineSegments(k.type, c.obj.Width, c.obj.Height);
      for (const auto *t : texts) {
        const QRect box(t->Args[0] - c.obj.Left, t->Args[1] - c.obj.Top, c.canvas.TextWidth(t->Text),
                       c.canvas.lineHeight);
        for (const QLine &s : strokes)
          EXPECT_FALSE(Crosses(s, box)) << t->Text.toStdString();
      }
    }
  }
}

// The same shapes drawn with this machine's fonts, as the model window draws
// them; the picture is left for people to look at.
TEST(ObjectCaptions, CaptionsInsideBarsAndChevronsWithRealFonts)
{
  const int columns = 3;
  TextBoxCanvas canvas(columns * 320, 2 * 150);
  ASSERT_TRUE(canvas.Begin());
  FakeTypeStyles styles;
  FixedZoom zoom;
  int cell = 0;
  for (const ShapeCase &k : kShapeCases) {
    SCOPED_TRACE(k.type);
    comTObj o;
    o.cSetMethodology(&styles);
    o.SetParent(&zoom);
    o.cCanvas = &canvas;
    o.FSetcObjectType(k.type);
    o.FDefineFrame(k.width, k.height, 112);
    o.Left = (cell % columns) * 320 + 16;
    o.Top = (cell / columns) * 150 + 20;
    o.cColor = 0x99FFCC;
    o.cName = QString::fromUtf8(k.name);
    canvas.boxes.clear();
    o.cDraw();
    ASSERT_FALSE(canvas.boxes.empty());
    const std::vector<QLine> strokes = OutlineSegments(k.type, o.Width, o.Height);
    for (const QRect &b : canvas.boxes) {
      // The font's leading above and below the letters may touch a stroke.
      const QRect letters = b.translated(-o.Left, -o.Top).adjusted(0, 2, 0, -2);
      for (const QLine &s : strokes)
        EXPECT_FALSE(Crosses(s, letters));
    }
    ++cell;
  }
  canvas.End();
  const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  canvas.Image().save(dir + QStringLiteral("/object_captions_in_shapes.png"));
}
