/*
 * Draws single print objects on a recording canvas and checks the caption lines and pixel
 * positions that come out. Most tests build an object with MakeObj, adjust its fields, pass it to
 * DrawOn and then read the recorded TextOut calls. With fixed text metrics each expected number
 * can be worked out by hand. DrawOn also writes back into the object, its pixel box and for title
 * blocks its size, so those fields are read after drawing. One test also paints a picture with
 * real fonts, which is saved but not compared.
 */
#include "printtestsupport.h"

using namespace printtest;

namespace {

// Captions measured with fixed metrics: 10 pixels a character, 20 a line.
QStringList CaptionOf(std::uint8_t type, const QString &name, int w = 400, int h = 200)
{
  MetricCanvas canvas;
  kClassPrintObj o = MakeObj(type, 0, 0, w, h, name);
  // Emptied before drawing, so that no identifier text can join the caption lines being compared.
  o.Identifier.clear();
  DrawOn(o, &canvas);
  return TextsOf(canvas);
}

// A "0" counts as blank only as the last line: "A\r\n0" leaves just A, while "0\r\nB" keeps both
// lines. Names of nothing but blanks or line breaks write no text.
TEST(PrintObjCaptions, LinesAreSplitTrimmedAndBlankLinesDropped)
{
  struct Case {
    QString name;
    QStringList lines;
  } cases[] = {
      {QStringLiteral("Aprovar\r\n\r\n   pedido  "), {QStringLiteral("Aprovar"), QStringLiteral("pedido")}},
      {QStringLiteral("0"), {}},
      {QStringLiteral("\r\n"), {}},
      {QStringLiteral("   "), {}},
      {QStringLiteral("A\r\n0"), {QStringLiteral("A")}},
      {QStringLiteral("0\r\nB"), {QStringLiteral("0"), QStringLiteral("B")}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CaptionOf(10, c.name), c.lines) << c.name.toStdString();
}

TEST(PrintObjCaptions, WrappingBreaksBetweenWordsAndKeepsLongWordsWhole)
{
  // A plain box at width 120: limit 120 - 20 = 100 pixels, 9 characters fit below it.
  EXPECT_EQ(CaptionOf(11, QStringLiteral("aaa bbb ccc ddd"), 120),
            (QStringList{QStringLiteral("aaa bbb"), QStringLiteral("ccc ddd")}));
  // The 16 letters take 160 pixels, more than the limit of 100, yet the word is not cut: it gets a
  // line of its own, and the words around it are not joined to it.
  EXPECT_EQ(CaptionOf(11, QStringLiteral("aa bbbbbbbbbbbbbbbb cc"), 120),
            (QStringList{QStringLiteral("aa"), QStringLiteral("bbbbbbbbbbbbbbbb"), QStringLiteral("cc")}));
  // Exactly at the limit stays one line.
  EXPECT_EQ(CaptionOf(11, QStringLiteral("aaaa bbbbb"), 120), (QStringList{QStringLiteral("aaaa bbbbb")}));
  // A value-added process wraps between its notch and head (43 to 245 at 288
  // wide: 182 pixels), a position right of its bar (19 to 192: 153).
  EXPECT_EQ(CaptionOf(10, QStringLiteral("aaaaaaaaa bbbbbbbb cc"), 288, 112),
            (QStringList{QStringLiteral("aaaaaaaaa bbbbbbbb"), QStringLiteral("cc")}));
  // Fifteen characters are 150 pixels and fit in 153; adding " c" would make 170. In the process
  // above, 18 characters are 180 of 182 pixels, and " cc" would make 210.
  EXPECT_EQ(CaptionOf(21, QStringLiteral("aaaaaaa bbbbbbb c"), 192, 112),
            (QStringList{QStringLiteral("aaaaaaa bbbbbbb"), QStringLiteral("c")}));
}

// Printed as in the model window: no caption line runs over the bars,
// arrow heads and notches of its shape, at any zoom.
TEST(PrintObjCaptions, LinesStayClearOfTheShapesStrokes)
{
  struct Case {
    int type, width, height;
    const char *name;
  } const cases[] = {
      {5, 288, 112, "Planejamento estratégico e orçamento anual da companhia"},
      {10, 288, 112, "Vender produtos e serviços aos clientes corporativos"},
      {7, 288, 112, "Transporte terceirizado de cargas fracionadas"},
      {231, 288, 112, "Processo de atendimento ao cliente"},
      {21, 192, 112, "Analista de compras e contratos sênior"},
      {17, 192, 112, "Atividade automatizada de conciliação bancária"},
  };
  // The same shapes printed with this machine's fonts, for people to look at.
  ZImageCanvas picture(3 * 320, 2 * 150);
  ASSERT_TRUE(picture.Begin());
  int cell = 0;
  for (const Case &k : cases) {
    // Cells of 320 x 150 pixels, three in a row: the fifth shape (cell 4) lies in column 1 of row
    // 1, at 336, 170.
    kClassPrintObj o = MakeObj(std::uint8_t(k.type), (cell % 3) * 320 + 16, (cell / 3) * 150 + 20, k.width,
                               k.height, QString::fromUtf8(k.name));
    o.Identifier.clear();
    DrawOn(o, &picture);
    ++cell;
  }
  picture.End();
  SavePicture(picture.Image(), QStringLiteral("print-captions-in-shapes"));
  for (const Case &k : cases) {
    for (int zoom : {75, 100, 150}) {
      SCOPED_TRACE(testing::Message() << k.type << " at " << zoom);
      MetricCanvas canvas;
      canvas.charWidth = 7 * zoom / 100;
      canvas.lineHeight = 15 * zoom / 100;
      kClassPrintObj o = MakeObj(std::uint8_t(k.type), 50, 30, k.width, k.height, QString::fromUtf8(k.name));
      o.Identifier.clear();
      DrawOn(o, &canvas, zoom);
      const auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
      // A caption that stays on one line would prove little here, so each shape must wrap at every
      // zoom.
      ASSERT_GE(texts.size(), 2u);
      const std::vector<QLine> strokes = OutlineSegments(k.type, o.PixelWidth, o.PixelHeight);
      for (const auto *t : texts) {
        // The strokes are relative to the shape's own corner, so the recorded canvas position is
        // moved back by the object's pixel origin before the two are compared.
        const QRect box(t->Args[0] - o.PixelLeft, t->Args[1] - o.PixelTop, canvas.TextWidth(t->Text),
                        canvas.lineHeight);
        for (const QLine &s : strokes)
          EXPECT_FALSE(Crosses(s, box)) << t->Text.toStdString();
      }
    }
  }
}

TEST(PrintObjCaptions, NeverMoreThanTwoHundredLines)
{
  QStringList many;
  for (int i = 0; i < 500; ++i)
    many << QStringLiteral("L%1").arg(i);
  // The lines past the cap are dropped without failing: 500 lines in, exactly 199 out.
  EXPECT_EQ(CaptionOf(10, many.join(QStringLiteral("\r\n"))).size(), 199);
  // One wrapped piece of many words stops at the capacity too.
  QString words;
  for (int i = 0; i < 5000; ++i)
    words += QStringLiteral("word ");
  // Two words need 90 pixels and the object is only 60 wide, so each word wants its own line and
  // the 5000 words run into the capacity.
  const QStringList wrapped = CaptionOf(10, words, 60);
  EXPECT_LE(wrapped.size(), kClassPrintObj::kLineCapacity);
  EXPECT_GE(wrapped.size(), 190);
}

TEST(PrintObjCaptions, HugeNamesDrawWithoutEndlessWrap)
{
  const QString word(100000, QLatin1Char('x'));
  // Without a blank there is nowhere to break, so a million pixels of text still make one line.
  EXPECT_EQ(CaptionOf(10, word, 80).size(), 1);
  QString blanks(100000, QLatin1Char(' '));
  blanks[50000] = QLatin1Char('y');
  EXPECT_EQ(CaptionOf(10, blanks, 80), QStringList{QStringLiteral("y")});
  QString mixed;
  for (int i = 0; i < 20000; ++i)
    mixed += QStringLiteral("ab \r\n");
  EXPECT_LE(CaptionOf(10, mixed, 80).size(), kClassPrintObj::kLineCapacity);
}

// The comparison ignores case, outer blanks and the number of blanks between words, so the first
// three names count as the type name and write nothing.
TEST(PrintObjCaptions, OutsideCaptionOnlyWhenTheNameIsNotTheTypeName)
{
  const kClassMethodology &m = DefaultMethodology();
  const QString typeName = m.GetObjectTypeName(151, true);
  struct Case {
    QString name;
    bool shown;
  } cases[] = {{typeName, false},
               {QStringLiteral("  ") + typeName.toLower() + QStringLiteral("  "), false},
               {QString(typeName).replace(QLatin1Char(' '), QStringLiteral("   ")), false},
               {QStringLiteral("Aprovado?"), true}};
  for (const auto &c : cases)
    EXPECT_EQ(!CaptionOf(151, c.name, 50, 50).isEmpty(), c.shown) << c.name.toStdString();
}

TEST(PrintObjCaptions, OutsideCaptionSidesKeepTheirGaps)
{
  // Object at (101, 101) in pixels, 95 x 50; one line "Sim" 30 x 20. The
  // gaps: trunc(9.5 + 30) = 39 to the left, trunc(104.5) to the right,
  // trunc(2.5 + 20) above and trunc(52.5) below.
  struct Case {
    // Across the other axis the text is centred: (50 - 20) / 2 = 15 down, and (95 - 30) / 2 =
    // 32.5, cut to 32, to the right. Position 9 stands for a value outside 0 to 3 and is treated
    // like 3, below.
    int position;
    int x, y;
  } cases[] = {
      {0, 101 - 39, 101 + 15},
      {1, 101 + 104, 101 + 15},
      {2, 101 + 32, 101 - 22},
      {3, 101 + 32, 101 + 52},
      {9, 101 + 32, 101 + 52},
  };
  for (const auto &c : cases) {
    MetricCanvas canvas;
    kClassPrintObj o = MakeObj(151, 101, 101, 95, 50, QStringLiteral("Sim"));
    o.NamePosition = c.position;
    DrawOn(o, &canvas);
    const auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Args, (QList<int>{c.x, c.y})) << c.position;
  }
}

TEST(PrintObjCaptions, GroupCaptionStartsTopLeftBelowTheEdge)
{
  MetricCanvas canvas;
  // The 10.5 is cut to 10. The left gap is 10 too, not the 15 that 5 % of the width would give.
  kClassPrintObj o = MakeObj(142, 50, 50, 300, 210, QStringLiteral("Grupo A"));  // 5 % is 10.5
  DrawOn(o, &canvas);
  const auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Args, (QList<int>{50 + 10, 50 + 10}));
}

TEST(PrintObjCaptions, LanesAndTitlesWriteInTheirBands)
{
  // A horizontal lane wraps along its height and writes upward in the head band.
  MetricCanvas canvas;
  kClassPrintObj lane = MakeObj(146, 0, 0, 600, 140, QStringLiteral("Comercial Vendas"));
  lane.SizeLane = 60;
  DrawOn(lane, &canvas);
  auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
  // 160 pixels exceed 140 - 20: two lines stacked across the band, each
  // centred along the height.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, QStringLiteral("Comercial"));
  // The leading 1 is where an object stored at 0 starts to draw. Upward text starts at its lower
  // end: "Comercial" is 90 pixels long, so centred in 140 it begins at (90 + 140) / 2 = 115.
  EXPECT_EQ(texts[0]->Args, (QList<int>{1 + (60 - 40) / 2, 1 + (90 + 140) / 2}));
  EXPECT_EQ(texts[1]->Args, (QList<int>{1 + 10 + 20, 1 + (60 + 140) / 2}));

  canvas.Calls.clear();
  kClassPrintObj vertical = MakeObj(148, 0, 0, 200, 600, QStringLiteral("Vendas"));
  vertical.SizeLane = 60;
  DrawOn(vertical, &canvas);
  texts = CallsOf(canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 1u);
  // The head band lies on top here and the text runs level: 60 pixels centred in 200, and a 20
  // pixel line centred in the band of 60.
  EXPECT_EQ(texts[0]->Args, (QList<int>{1 + (200 - 60) / 2, 1 + 20}));

  canvas.Calls.clear();
  kClassPrintObj title = MakeObj(84, 0, 0, 60, 300, QStringLiteral("Fluxo"));
  DrawOn(title, &canvas);
  texts = CallsOf(canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Args, (QList<int>{1 + 20, 1 + (50 + 300) / 2}));
}

TEST(PrintObjCaptions, FreeTextJoinsNameAndDescriptionWithoutWrap)
{
  MetricCanvas canvas;
  // The description is 39 characters, 390 pixels, against a box of 60: it must stay one line, and
  // the box must keep its width.
  kClassPrintObj o = MakeObj(80, 10, 10, 60, 200, QStringLiteral("Nota"));
  o.Description = QStringLiteral("uma descrição longa demais para a caixa");
  o.Identifier.clear();
  DrawOn(o, &canvas);
  EXPECT_EQ(TextsOf(canvas), (QStringList{QStringLiteral("Nota:"), o.Description}));
  const auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
  EXPECT_EQ(texts[0]->Args[0], 10 + 10);  // one "X" from the left
  EXPECT_EQ(o.SizeX, 60);
}

TEST(PrintObjCaptions, TitleBlockSizesItselfAndKeepsASpareLine)
{
  MetricCanvas canvas;
  kClassPrintObj o = MakeObj(81, 0, 0, 10, 10, QStringLiteral("Processo de compras"));
  o.Description = QStringLiteral("Compras\r\nDiretoria");
  o.MinWidth = 100;
  o.SetColor(0xECECEC);
  DrawOn(o, &canvas);
  // Three lines of 20 pixels, the first counted twice; widest is line 0 + "XXX".
  EXPECT_EQ(o.SizeX, (19 + 3) * 10);
  EXPECT_EQ(o.SizeY, 80);
  EXPECT_EQ(TextsOf(canvas).size(), 3);
  // Never narrower than MinWidth, at any scale.
  o.MinWidth = 400;
  // The size is kept in model units, so measured pixels are divided by the scale. Here the text
  // needs far less than 400 units and the minimum decides; with MinWidth 0 the text alone does.
  DrawOn(o, &canvas, 200, 6.25);
  EXPECT_EQ(o.SizeX, 400);
  o.MinWidth = 0;
  DrawOn(o, &canvas, 200, 1.0);
  EXPECT_EQ(o.SizeX, 110);  // 220 pixels at 200 %
}

TEST(PrintObjCaptions, WhiteModeCaptionsAreGrey)
{
  MetricCanvas canvas;
  kClassPrintObj o = MakeObj(10, 0, 0, 300, 100, QStringLiteral("Cinza"));
  o.Monochrome = true;
  // A colour of its own, so that the grey can only come from the monochrome mode.
  o.FontColor = 0x0000FF;
  DrawOn(o, &canvas);
  const auto texts = CallsOf(canvas, QStringLiteral("TextOut"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Font.Color, 0x808080);
}

}  // namespace
