/*
 * Builds small pieces of HTML as strings: an icon link, a title bar, table parts and link cells.
 * The object's only state is the line end set in the constructor, so the methods can be called in
 * any order. The table head methods meet in MakeTableHead, and the rows are put together by the
 * Append methods, which write into a string the caller owns. AppendTableCell decides from the
 * kHtmlPiece whether content is escaped or taken as markup; MakeLineBreaks and MakeLink return
 * kHtmlMarkup so that their result is not escaped a second time there.
 */
#include "kclassformathtml.h"

#include "webescape.h"

kClassFormatHTML::kClassFormatHTML() : lineEnd_(QStringLiteral("\n")) {}

kClassFormatHTML::~kClassFormatHTML() = default;

QString kClassFormatHTML::MakeIconLink(const QString &href) const
{
  // An href of "a.b" still gives a link, while "a." or an empty one gives an empty string without
  // even a line end.
  if (href.size() < 3)
    return QString();
  return QStringLiteral("<link rel=") + WebDoubleQuote(QStringLiteral("icon")) +
         QStringLiteral(" href=") + WebDoubleQuote(WebMakeHref(href)) + QLatin1Char('>') + lineEnd_;
}

QString kClassFormatHTML::MakeTitlebarDiv(const QString &text) const
{
  return QStringLiteral("<div class=") + WebDoubleQuote(QStringLiteral("Titlebar_Objects")) +
         QLatin1Char('>') + WebEscapeHtml(text) + QStringLiteral("</div>") + lineEnd_;
}

kHtmlMarkup kClassFormatHTML::MakeLineBreaks(const QString &text) const
{
  // Escaping comes before the break tags are put in; the other way round the tags themselves would
  // be escaped and shown as text.
  QString out = WebEscapeHtml(text);
  const QString br = QStringLiteral("<br>");
  // The pair goes first: "a\r\nb" gets one break, where replacing CR and LF singly would give it
  // two.
  out.replace(QStringLiteral("\r\n"), br);
  out.replace(QLatin1Char('\r'), br);
  out.replace(QLatin1Char('\n'), br);
  return {out};
}

QString kClassFormatHTML::MakeTableStart(const QString &className) const
{
  return QStringLiteral("<table class=") + WebDoubleQuote(className.trimmed()) + QLatin1Char('>') +
         lineEnd_;
}

QString kClassFormatHTML::MakeTableCaption(const QString &caption) const
{
  return QStringLiteral("  <caption>") + WebEscapeHtml(caption) + QStringLiteral("</caption>") +
         lineEnd_;
}

// The row's start opens the first cell, each further heading closes the cell before it and opens
// its own, and the last cell is closed after the loop. An empty list would therefore still give
// one empty cell. The list holds pointers so that the texts are not copied; they need to live only
// until the call returns.
QString kClassFormatHTML::MakeTableHead(std::initializer_list<const QString *> headings) const
{
  QString out = QStringLiteral("  <thead>") + lineEnd_ + QStringLiteral("    <tr> <th>");
  bool first = true;
  for (const QString *h : headings) {
    if (!first)
      out += QStringLiteral("</th> <th>");
    out += WebEscapeHtml(*h);
    first = false;
  }
  return out + QStringLiteral("</th> </tr>") + lineEnd_ + QStringLiteral("  </thead>") + lineEnd_;
}

QString kClassFormatHTML::MakeTableHead2(const QString &h1, const QString &h2) const
{
  return MakeTableHead({&h1, &h2});
}

QString kClassFormatHTML::MakeTableHead3(const QString &h1, const QString &h2,
                                         const QString &h3) const
{
  return MakeTableHead({&h1, &h2, &h3});
}

QString kClassFormatHTML::MakeTableHead5(const QString &h1, const QString &h2, const QString &h3,
                                         const QString &h4, const QString &h5) const
{
  return MakeTableHead({&h1, &h2, &h3, &h4, &h5});
}

QString kClassFormatHTML::MakeTableHead6(const QString &h1, const QString &h2, const QString &h3,
                                         const QString &h4, const QString &h5,
                                         const QString &h6) const
{
  return MakeTableHead({&h1, &h2, &h3, &h4, &h5, &h6});
}

// Uses the same three steps as a page that appends its rows directly, so both ways give the same
// text. Each cell is judged by itself: one row may mix plain text with ready link cells.
QString kClassFormatHTML::MakeTableRow2(const kHtmlPiece &c1, const kHtmlPiece &c2) const
{
  QString out;
  AppendTableRowStart(out);
  for (const kHtmlPiece *c : {&c1, &c2})
    AppendTableCell(out, *c);
  AppendTableRowEnd(out);
  return out;
}

QString kClassFormatHTML::MakeTableRow3(const kHtmlPiece &c1, const kHtmlPiece &c2,
                                        const kHtmlPiece &c3) const
{
  QString out;
  AppendTableRowStart(out);
  for (const kHtmlPiece *c : {&c1, &c2, &c3})
    AppendTableCell(out, *c);
  AppendTableRowEnd(out);
  return out;
}

QString kClassFormatHTML::MakeTableRow5(const kHtmlPiece &c1, const kHtmlPiece &c2,
                                        const kHtmlPiece &c3, const kHtmlPiece &c4,
                                        const kHtmlPiece &c5) const
{
  QString out;
  AppendTableRowStart(out);
  for (const kHtmlPiece *c : {&c1, &c2, &c3, &c4, &c5})
    AppendTableCell(out, *c);
  AppendTableRowEnd(out);
  return out;
}

QString kClassFormatHTML::MakeTableCell(const kHtmlPiece &content) const
{
  QString out;
  AppendTableCell(out, content);
  return out;
}

void kClassFormatHTML::AppendTableRowStart(QString &out) const { out += QLatin1String("    <tr> "); }

void kClassFormatHTML::AppendTableRowEnd(QString &out) const
{
  out += QLatin1String(" </tr>");
  out += lineEnd_;
}

void kClassFormatHTML::AppendTableCell(QString &out, const kHtmlPiece &content) const
{
  const QString &t = content.Text();
  if (!content.IsMarkup()) {
    out += QLatin1String("<td>");
    out += WebEscapeHtml(t);
    out += QLatin1String("</td>");
    return;
  }
  // "<td" after blanks, in any case, read in place: the builders make many
  // cells a page.
  qsizetype i = 0;
  // For empty or all-blank markup i ends at the size, the length test below sees 0 characters
  // left, and the text is wrapped.
  while (i < t.size() && t.at(i).isSpace())
    ++i;
  // Three characters must be left before the two after the bracket are read.
  if (t.size() - i >= 3 && t.at(i) == u'<' && (t.at(i + 1) == u't' || t.at(i + 1) == u'T') &&
      (t.at(i + 2) == u'd' || t.at(i + 2) == u'D')) {
    // Leading blanks go along, as the text is appended whole.
    out += t;
    return;
  }
  out += QLatin1String("<td>");
  out += t;
  out += QLatin1String("</td>");
}

// Returns a complete cell with the link inside, so AppendTableCell adds no tags around it. The
// apostrophe that closes the title is the first character of both newWindow texts; a change to one
// must keep it in the other.
kHtmlMarkup kClassFormatHTML::MakeLink(const QString &className, const QString &href,
                                       const QString &title, const QString &text,
                                       bool newWindow) const
{
  return {QStringLiteral("<td class='") + WebEscapeHtml(className) + QStringLiteral("'> <a href='") +
          WebEscapeHtml(WebMakeHref(href)) + QStringLiteral("' title='") + WebEscapeHtml(title) +
          (newWindow ? QStringLiteral("' target='_blank'>") : QStringLiteral("'>")) +
          WebEscapeHtml(text) + QStringLiteral("</a> </td>")};
}

kHtmlMarkup kClassFormatHTML::MakeLinkCell(const QString &className, const QString &href,
                                           const QString &title, const QString &text) const
{
  return MakeLink(className, href, title, text, false);
}

kHtmlMarkup kClassFormatHTML::MakeLinkCellNewWindow(const QString &className, const QString &href,
                                                    const QString &title,
                                                    const QString &text) const
{
  return MakeLink(className, href, title, text, true);
}
