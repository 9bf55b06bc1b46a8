/*
 * Compares the HTML fragments that kClassFormatHTML builds with exact strings, down to blanks,
 * quotes and line ends. The builders are called on a const object and return their text. Plain
 * text passed in is escaped, while a kHtmlMarkup counts as ready HTML, so the result of one
 * builder, such as a link cell, can be handed to another, such as a table row. Addresses follow a
 * rule of their own, different from text.
 */
#include <gtest/gtest.h>

#include <QString>

#include "kclassformathtml.h"
#include "zodov_functions_text.h"

namespace {

using zorvtext::U;

TEST(FormatHtml, IconLinkTitleBarTableStartAndCaption)
{
  const kClassFormatHTML f;
  // Two characters give no link at all and three give one, so an icon path must have at least
  // three.
  EXPECT_EQ(f.MakeIconLink(U("ab")), QString());
  EXPECT_EQ(f.MakeIconLink(U("abc")), U("<link rel=\"icon\" href=\"abc\">\n"));
  EXPECT_EQ(f.MakeIconLink(U(".\\ZORV_Styles\\Style_Icon.png")),
            U("<link rel=\"icon\" href=\".\\ZORV_Styles\\Style_Icon.png\">\n"));
  EXPECT_EQ(f.MakeTitlebarDiv(U("Aprovar pedido")),
            U("<div class=\"Titlebar_Objects\">Aprovar pedido</div>\n"));
  // The blanks after the class name are trimmed and do not reach the attribute.
  EXPECT_EQ(f.MakeTableStart(U("TabLink_Summary   ")), U("<table class=\"TabLink_Summary\">\n"));
  EXPECT_EQ(f.MakeTableCaption(U("Propriedades")), U("  <caption>Propriedades</caption>\n"));
}

TEST(FormatHtml, TableCellKeepsReadyCellsAndWrapsEverythingElse)
{
  const kClassFormatHTML f;
  struct Case {
    kHtmlPiece in;
    QString out;
  };
  // Ready markup is kept as it is when it starts with a td tag, in either case and after leading
  // blanks. Other markup is wrapped unescaped: the tr row shares the first two characters with td
  // and is still wrapped. Plain text is escaped and wrapped whatever it starts with.
  const Case cases[] = {
      {kHtmlMarkup{U("   <td class='tdLink'>x</td>")}, U("   <td class='tdLink'>x</td>")},
      {kHtmlMarkup{U("<TD>x</TD>")}, U("<TD>x</TD>")},
      {kHtmlMarkup{U("<tr>")}, U("<td><tr></td>")},
      {kHtmlMarkup{U("a<br>b")}, U("<td>a<br>b</td>")},
      {U("<t"), U("<td>&lt;t</td>")},
      {U(""), U("<td></td>")},
      {U("Valor"), U("<td>Valor</td>")},
      // A stored value never poses as a cell.
      {U("<td onclick=alert(1)>"), U("<td>&lt;td onclick=alert(1)&gt;</td>")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(f.MakeTableCell(c.in), c.out) << c.in.Text().toStdString();
}

TEST(FormatHtml, LineBreaksAfterEscaping)
{
  const kClassFormatHTML f;
  // CR LF counts as one line end, and so does a lone CR or LF. LF CR is not a pair and gives two
  // breaks. In the last row the breaks stay tags because they are put in after the escaping.
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {U("a\r\nb\rc\nd"), U("a<br>b<br>c<br>d")},
      {U("a\n\rb"), U("a<br><br>b")},
      {U("sem quebra"), U("sem quebra")},
      {U("<b>\n&"), U("&lt;b&gt;<br>&amp;")},
  };
  for (const auto &c : cases)
    EXPECT_EQ(f.MakeLineBreaks(c.in).Text, c.out);
}

TEST(FormatHtml, HeadsAndRows)
{
  const kClassFormatHTML f;
  // An empty heading still gets its th, or the columns below would shift.
  EXPECT_EQ(f.MakeTableHead2(U("A"), U("")),
            U("  <thead>\n    <tr> <th>A</th> <th></th> </tr>\n  </thead>\n"));
  EXPECT_EQ(f.MakeTableHead3(U("1"), U("2"), U("3")),
            U("  <thead>\n    <tr> <th>1</th> <th>2</th> <th>3</th> </tr>\n  </thead>\n"));
  EXPECT_EQ(f.MakeTableHead5(U("1"), U("2"), U("3"), U("4"), U("5")),
            U("  <thead>\n    <tr> <th>1</th> <th>2</th> <th>3</th> <th>4</th> <th>5</th> </tr>\n"
              "  </thead>\n"));
  const QString head6 = f.MakeTableHead6(U("a"), U("b"), U("c"), U("d"), U("e"), U("<f>"));
  EXPECT_EQ(head6, U("  <thead>\n    <tr> <th>a</th> <th>b</th> <th>c</th> <th>d</th> <th>e</th> "
                     "<th>&lt;f&gt;</th> </tr>\n  </thead>\n"));
  // The headings share one line whatever their number: one line end each for thead, the row and
  // the closing tag.
  EXPECT_EQ(head6.count(QLatin1Char('\n')), 3);

  const kHtmlMarkup link = f.MakeLinkCell(U("tdLink"), U("O1.HTML"), U("Abrir"), U("Pedido"));
  // The link cell is markup that begins with td, so the row takes it as it is. The plain Nome
  // beside it gets a td of its own.
  EXPECT_EQ(f.MakeTableRow2(U("Nome"), link),
            U("    <tr> <td>Nome</td><td class='tdLink'> <a href='O1.HTML' title='Abrir'>Pedido</a> "
              "</td> </tr>\n"));
  EXPECT_EQ(f.MakeTableRow3(U("a"), U("b"), U("c")),
            U("    <tr> <td>a</td><td>b</td><td>c</td> </tr>\n"));
  EXPECT_EQ(f.MakeTableRow5(U("1"), U("2"), U("3"), U("4"), U("5")),
            U("    <tr> <td>1</td><td>2</td><td>3</td><td>4</td><td>5</td> </tr>\n"));
}

TEST(FormatHtml, LinkCellsUseSingleQuotesAndEscapeEveryPart)
{
  const kClassFormatHTML f;
  EXPECT_EQ(f.MakeLinkCellNewWindow(U("tdLink"), U("http://x.org"), U("t"), U("x")).Text,
            U("<td class='tdLink'> <a href='http://x.org' title='t' target='_blank'>x</a> </td>"));
  // An apostrophe in a title cannot end the attribute.
  EXPECT_EQ(f.MakeLinkCell(U("tdLink"), U("a.html"), U("Caixa d'Água"), U("d'Água")).Text,
            U("<td class='tdLink'> <a href='a.html' title='Caixa d&#39;Água'>d&#39;Água</a> </td>"));
}

// Hostile texts through each builder, with the bytes each must give.
TEST(FormatHtml, HostileTextsStayText)
{
  const kClassFormatHTML f;
  struct Case {
    QString in;
    // One expected value serves both places because both kinds of quote are escaped along with the
    // angle brackets. An ampersand is escaped even in &amp;, which becomes &amp;amp; and so shows
    // as typed.
    QString html;  // as text and attribute value
  };
  const Case cases[] = {
      {U("</title><script>alert(1)</script>"),
       U("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;")},
      {U("<img src=x onerror=alert(1)>"), U("&lt;img src=x onerror=alert(1)&gt;")},
      {U("' onmouseover='alert(1)"), U("&#39; onmouseover=&#39;alert(1)")},
      {U("\" onmouseover=\"alert(1)"), U("&quot; onmouseover=&quot;alert(1)")},
      {U("&amp;"), U("&amp;amp;")},
      {U("<td onclick=alert(1)>"), U("&lt;td onclick=alert(1)&gt;")},
      {QString(QChar(0x2028)), QString(QChar(0x2028))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(f.MakeTitlebarDiv(c.in), U("<div class=\"Titlebar_Objects\">") + c.html + U("</div>\n"));
    EXPECT_EQ(f.MakeTableCaption(c.in), U("  <caption>") + c.html + U("</caption>\n"));
    EXPECT_EQ(f.MakeTableHead2(c.in, U("x")),
              U("  <thead>\n    <tr> <th>") + c.html + U("</th> <th>x</th> </tr>\n  </thead>\n"));
    EXPECT_EQ(f.MakeTableCell(c.in), U("<td>") + c.html + U("</td>"));
    EXPECT_EQ(f.MakeLineBreaks(c.in).Text, c.html);
    // The class name is trimmed here too. That matters for the last case: U+2028 counts as white
    // space for Qt, so the class comes out empty.
    EXPECT_EQ(f.MakeTableStart(c.in), U("<table class=\"") + c.html.trimmed() + U("\">\n"));
    EXPECT_EQ(f.MakeLinkCell(U("tdLink"), U("a.html"), c.in, c.in).Text,
              U("<td class='tdLink'> <a href='a.html' title='") + c.html + U("'>") + c.html +
                  U("</a> </td>"));
  }
  // Blanks and apostrophes in an address are percent-encoded and an ampersand becomes an entity. A
  // javascript address is dropped, which leaves the link in place with an empty href.
  const struct {
    QString href;
    QString attr;
  } hrefs[] = {
      {U("http://x' onmouseover='alert(1)"), U("http://x%27%20onmouseover=%27alert(1)")},
      {U("javascript:alert(1)"), U("")},
      {U("a.html?x=1&y=2"), U("a.html?x=1&amp;y=2")},
  };
  for (const auto &h : hrefs)
    EXPECT_EQ(f.MakeLinkCell(U("c"), h.href, U("t"), U("x")).Text,
              U("<td class='c'> <a href='") + h.attr + U("' title='t'>x</a> </td>"));
  EXPECT_EQ(f.MakeIconLink(U("javascript:alert(1)")), U("<link rel=\"icon\" href=\"\">\n"));
}

}  // namespace
