#pragma once
#include <QString>
#include <initializer_list>

// Markup made by the page builders. It passes into other builders as it
// stands, where a plain QString is always repository text to be escaped.
struct kHtmlMarkup {
  QString Text;
  operator const QString &() const { return Text; }
};

// The content of a table cell: repository text (escaped where it enters) or
// markup that a builder made (a link cell, text with its line breaks).
class kHtmlPiece {
 public:
  kHtmlPiece(const QString &text) : text_(text) {}
  kHtmlPiece(const char *text) : text_(QString::fromUtf8(text)) {}
  kHtmlPiece(const kHtmlMarkup &markup) : text_(markup.Text), markup_(true) {}
  const QString &Text() const { return text_; }
  bool IsMarkup() const { return markup_; }

 private:
  QString text_;
  bool markup_ = false;
};

// The small HTML fragments of the site's pages: icon link, title bar, table
// pieces, cells and link cells. Whole-line fragments end with a line feed.
// Every text argument is escaped for its place: a caller hands over names,
// captions and hrefs as they are stored.
class kClassFormatHTML {
 public:
  kClassFormatHTML();
  ~kClassFormatHTML();

  // Empty for an href of fewer than 3 characters.
  QString MakeIconLink(const QString &href) const;
  // Always of the class Titlebar_Objects, whichever page asks.
  QString MakeTitlebarDiv(const QString &text) const;
  // The escaped text with each line break (CR LF, CR, LF) as one "<br>".
  kHtmlMarkup MakeLineBreaks(const QString &text) const;
  QString MakeTableStart(const QString &className) const;
  QString MakeTableCaption(const QString &caption) const;
  QString MakeTableHead2(const QString &h1, const QString &h2) const;
  QString MakeTableHead3(const QString &h1, const QString &h2, const QString &h3) const;
  QString MakeTableHead5(const QString &h1, const QString &h2, const QString &h3,
                         const QString &h4, const QString &h5) const;
  QString MakeTableHead6(const QString &h1, const QString &h2, const QString &h3,
                         const QString &h4, const QString &h5, const QString &h6) const;
  QString MakeTableRow2(const kHtmlPiece &c1, const kHtmlPiece &c2) const;
  QString MakeTableRow3(const kHtmlPiece &c1, const kHtmlPiece &c2, const kHtmlPiece &c3) const;
  QString MakeTableRow5(const kHtmlPiece &c1, const kHtmlPiece &c2, const kHtmlPiece &c3,
                        const kHtmlPiece &c4, const kHtmlPiece &c5) const;
  // Markup beginning with "<td" (after blanks, any case) is a ready cell and
  // is kept as it stands; other markup is wrapped. Text is always escaped and
  // wrapped, so a stored value can never pose as a cell.
  QString MakeTableCell(const kHtmlPiece &content) const;
  // The same row and cell texts appended where a page is made: a row's
  // start, its cells, its end (with the line end).
  void AppendTableRowStart(QString &out) const;
  void AppendTableCell(QString &out, const kHtmlPiece &content) const;
  void AppendTableRowEnd(QString &out) const;
  kHtmlMarkup MakeLinkCell(const QString &className, const QString &href, const QString &title,
                           const QString &text) const;
  kHtmlMarkup MakeLinkCellNewWindow(const QString &className, const QString &href,
                                    const QString &title, const QString &text) const;

 private:
  QString MakeTableHead(std::initializer_list<const QString *> headings) const;
  kHtmlMarkup MakeLink(const QString &className, const QString &href, const QString &title,
                       const QString &text, bool newWindow) const;

  QString lineEnd_;
};
