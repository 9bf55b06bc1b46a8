/*
 * Rebuilds a document's story parts from the model and packs them with parts kept from a reference
 * save. PlainDocx is used in order: Prepare makes the reference, Write produces a package from it,
 * and Check compares the two part by part. Inside Write, cells::Writer descends from Story to
 * Paragraph or Table, and from each table cell back to Story. Relationship ids are counted per
 * part, while the heading list and the bookmark counter are shared by all parts. The order in
 * which elements, attributes and ids are produced is therefore part of the result.
 */
#pragma once
// The honest limit of the manuals' document saves: the body, header and
// footer parts, byte for byte as the document's own save writes them, made
// by the same XML writer class (kXmlQuickWriter) straight from the document
// model, and the package's small fixed parts (styles, settings, numbering,
// relationships, properties, content types) as that save wrote them, all
// into a libzip archive. Text, tabs, breaks, page fields, bookmarks, links,
// lists, contents fields and tables; no pictures (the limits' documents
// have none).
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <zip.h>

#include "officepackage.h"
#include "worddocument.h"
#include "xmlquickwriter.h"

namespace benchplaindocx {

namespace cells {

// Rounds to the nearest whole number, halves away from zero, so 10.5 gives 11.
inline long long Num(double v) { return std::llround(v); }
// A twip is a twentieth of a point: 72 points give 1440.
inline long long Twips(double points) { return Num(points * 20); }

// A negative value means no colour was set. Others are padded to six digits, so 255 becomes
// 0000FF.
inline QString Hex(int rgb)
{
  if (rgb < 0)
    return QStringLiteral("auto");
  return QStringLiteral("%1").arg(rgb, 6, 16, QChar('0')).toUpper();
}

// One part's relationship ids, as the save numbers them.
struct Relations {
  // The relationship parts themselves are kept from the reference, so the ids handed out here must
  // come out in the same order as in the save, or links and header references would point at the
  // wrong targets.
  int next = 1;
  QHash<QString, QString> links;  // address -> id
  QString Next() { return QStringLiteral("rId%1").arg(next++); }
};

// Holds only references, so the XML writer, relations, headings and counter must outlive it. Each
// method leaves the XML nesting as it found it, which lets the methods call one another freely.
struct Writer {
  kXmlQuickWriter &w;
  Relations &rels;
  const std::vector<std::shared_ptr<kWordParagraph>> &headings;
  int &bookmarkId;

  // Writes run properties, for runs and for the paragraph mark alike. A link adds the Hyperlink
  // style and a single underline whatever the font says, but its blue is used only when the font
  // has no colour: colour 0 stays 000000.
  void Font(const kWordFont &f, bool link = false)
  {
    w.Start("w:rPr");
    if (link) {
      w.Empty("w:rStyle");
      w.Attr("w:val", "Hyperlink");
    }
    if (!f.name.isEmpty()) {
      w.Empty("w:rFonts");
      const QString name = XmlSafeText(f.name);
      w.Attr("w:ascii", name);
      w.Attr("w:hAnsi", name);
      w.Attr("w:cs", name);
    }
    if (f.bold)
      w.Empty("w:b");
    if (f.italic)
      w.Empty("w:i");
    if (f.color >= 0 || link) {
      w.Empty("w:color");
      w.Attr("w:val", link && f.color < 0 ? QStringLiteral("0563C1") : Hex(f.color));
    }
    if (f.size > 0) {
      w.Empty("w:sz");
      w.Attr("w:val", Num(f.size * 2));
    }
    if (f.underline || link) {
      w.Empty("w:u");
      w.Attr("w:val", "single");
    }
    w.End();
  }

  // Style 0 writes an explicit nil without size or colour; every other style becomes a single
  // line.
  void Border(const char *side, const kWordBorder &b)
  {
    w.Empty(side);
    if (b.lineStyle == 0) {
      w.Attr("w:val", "nil");
      return;
    }
    w.Attr("w:val", "single");
    w.Attr("w:sz", b.width);
    w.Attr("w:space", "0");
    w.Attr("w:color", Hex(b.color));
  }

  void Borders(const char *element, const kWordBorders &b)
  {
    // An unset group writes no element at all, which differs from a set group whose sides are nil.
    if (!b.set)
      return;
    w.Start(element);
    Border("w:top", b.top);
    Border("w:left", b.left);
    Border("w:bottom", b.bottom);
    Border("w:right", b.right);
    w.End();
  }

  void Shading(int rgb)
  {
    if (rgb < 0)
      return;
    w.Empty("w:shd");
    w.Attr("w:val", "clear");
    w.Attr("w:color", "auto");
    w.Attr("w:fill", Hex(rgb));
  }

  // Field marks each sit in a run of their own; a complete field needs begin, separate and end in
  // that order.
  void FieldChar(const kWordFont &f, const char *type)
  {
    w.Start("w:r");
    Font(f);
    w.Empty("w:fldChar");
    w.Attr("w:fldCharType", type);
    w.End();
  }

  // Tabs and line breaks inside a text become Word's own.
  void TextRun(const kWordFont &f, const QString &text, bool link = false)
  {
    w.Start("w:r");
    Font(f, link);
    // start is the first character not yet written, and flush writes from there up to end. For
    // "a", tab, "b", the tab at index 1 flushes "a" and moves start to 2; the flush after the loop
    // writes "b".
    qsizetype start = 0;
    bool wrote = false;
    const auto flush = [&](qsizetype end) {
      if (end <= start)
        return;
      w.Start("w:t");
      w.Attr("xml:space", "preserve");
      w.Characters(text.mid(start, end - start));
      w.End();
      wrote = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c == u'\t') {
        flush(i);
        w.Empty("w:tab");
      } else if (c == u'\r' || c == u'\n' || c == u'\v') {
        flush(i);
        // A carriage return followed by a line feed is one break, so the second character is
        // skipped as well.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
          ++i;
        w.Empty("w:br");
      } else {
        // Ordinary characters only extend the pending piece and must not reach the start update
        // below.
        continue;
      }
      wrote = true;
      start = i + 1;
    }
    flush(text.size());
    // An empty text still gets an empty text element, so the run is never left with properties
    // alone.
    if (!wrote) {
      w.Start("w:t");
      w.Attr("xml:space", "preserve");
      w.End();
    }
    w.End();
  }

  void Field(const kWordFont &f, const QString &instruction)
  {
    FieldChar(f, "begin");
    w.Start("w:r");
    Font(f);
    w.Start("w:instrText");
    w.Attr("xml:space", "preserve");
    w.Characters(instruction);
    w.End();
    w.End();
    FieldChar(f, "separate");
    // The text between separate and end is the field's stored result, shown until the field is
    // recomputed.
    TextRun(f, QStringLiteral("1"));
    FieldChar(f, "end");
  }

  void ParagraphProps(const kWordParagraph &p, const QString &styleOverride = QString())
  {
    w.Start("w:pPr");
    // The override serves contents entries, whose styles are given by name rather than by number.
    // Normal is the default and is left out.
    const QString style = styleOverride.isEmpty() ? WordStyleId(p.style) : styleOverride;
    if (!style.isEmpty() && style != QLatin1String("Normal")) {
      w.Empty("w:pStyle");
      w.Attr("w:val", style);
    }
    if (p.numId > 0) {
      w.Start("w:numPr");
      w.Empty("w:ilvl");
      w.Attr("w:val", "0");
      w.Empty("w:numId");
      w.Attr("w:val", p.numId);
      w.End();
    }
    Borders("w:pBdr", p.borders);
    Shading(p.shading);
    w.Empty("w:spacing");
    w.Attr("w:before", Twips(p.spaceBefore));
    w.Attr("w:after", Twips(p.spaceAfter));
    // Under the auto rule the value counts 240ths of a line. With rule 5 a spacing of 12 gives
    // 240, a single line, and 18 gives 360, one and a half; any other rule falls back to single.
    w.Attr("w:line", p.lineRule == 5 ? Num(p.lineSpacing * 20) : 240LL);
    w.Attr("w:lineRule", "auto");
    w.Empty("w:ind");
    w.Attr("w:left", Twips(p.leftIndent));
    // A negative first line indent is written as a positive hanging one: -18 points become hanging
    // 360.
    if (p.firstLineIndent < 0)
      w.Attr("w:hanging", Twips(-p.firstLineIndent));
    else
      w.Attr("w:firstLine", Twips(p.firstLineIndent));
    static const char *jc[] = {"left", "center", "right", "both"};
    w.Empty("w:jc");
    // Alignments outside 0 to 3 are pulled to the nearest end, so the table is never read out of
    // bounds.
    w.Attr("w:val", jc[std::clamp(p.alignment, 0, 3)]);
    Font(p.markFont);
    w.End();
  }

  void Paragraph(const kWordParagraph &p)
  {
    w.Start("w:p");
    ParagraphProps(p);
    // Bookmarks open before the content and close after it. Their ids are remembered because the
    // shared counter has moved on by then.
    std::vector<int> ids;
    for (const QString &b : p.bookmarks) {
      w.Empty("w:bookmarkStart");
      w.Attr("w:id", bookmarkId);
      w.Attr("w:name", XmlSafeText(b));
      ids.push_back(bookmarkId++);
    }
    std::vector<const kWordParagraph *> entries;
    if (p.tocLevels > 0) {
      // Styles -2, -3 and -4 stand for levels 1, 2 and 3; with tocLevels 2, a heading of style -4
      // is left out.
      for (const auto &h : headings)
        if ((h->style == -2 ? 1 : h->style == -3 ? 2 : 3) <= p.tocLevels)
          entries.push_back(h.get());
      // The contents field opens in this paragraph, but its end mark goes into the last entry's
      // paragraph further down.
      FieldChar(p.font, "begin");
      w.Start("w:r");
      w.Start("w:instrText");
      w.Attr("xml:space", "preserve");
      w.Characters(QStringLiteral(" TOC \\o \"1-%1\" \\h \\z \\u ").arg(p.tocLevels));
      w.End();
      w.End();
      FieldChar(p.font, "separate");
    }
    QString openLink;
    for (const kWordInline &i : p.items) {
      // Neighbouring items with the same address share one hyperlink element. A null openLink
      // means none is open, so a change of address first closes the old element and then opens the
      // new one.
      if (i.link != openLink) {
        if (!openLink.isNull())
          w.End();
        openLink = QString();
        if (!i.link.isEmpty()) {
          // The lookup inserts an empty id for a new address, which is then filled. A repeated
          // address in the same part reuses its id and uses up no number.
          QString &id = rels.links[i.link];
          if (id.isEmpty())
            id = rels.Next();
          w.Start("w:hyperlink");
          w.Attr("r:id", id);
          openLink = i.link;
        }
      }
      const bool link = !i.link.isEmpty();
      switch (i.kind) {
        case kWordInline::Text: TextRun(p.font, i.text, link); break;
        case kWordInline::Tab:
        case kWordInline::LineBreak:
        case kWordInline::PageBreak:
          w.Start("w:r");
          Font(p.font, link);
          if (i.kind == kWordInline::Tab) {
            w.Empty("w:tab");
          } else {
            w.Empty("w:br");
            if (i.kind == kWordInline::PageBreak)
              w.Attr("w:type", "page");
          }
          w.End();
          break;
        case kWordInline::PageField: Field(p.font, QStringLiteral(" PAGE ")); break;
        case kWordInline::PagesField: Field(p.font, QStringLiteral(" NUMPAGES ")); break;
        case kWordInline::Picture: break;
      }
    }
    if (!openLink.isNull())
      w.End();
    // With no entries there is no later paragraph to hold the end mark, so the field is closed
    // here.
    if (p.tocLevels > 0 && entries.empty())
      FieldChar(p.font, "end");
    for (int id : ids) {
      w.Empty("w:bookmarkEnd");
      w.Attr("w:id", id);
    }
    w.End();
    for (size_t k = 0; k < entries.size(); ++k) {
      const kWordParagraph &h = *entries[k];
      w.Start("w:p");
      kWordParagraph entry;
      // Levels 2 and 3 share the style TOC2 and are told apart by indent: 11 points give 220
      // twips, 22 give 440.
      entry.leftIndent = h.style == -3 ? 11 : (h.style == -4 ? 22 : 0);
      ParagraphProps(entry, h.style == -2 ? QStringLiteral("TOC1") : QStringLiteral("TOC2"));
      const kWordFont plain;
      // Character 11 is a vertical tab, which TextRun would turn into a line break; as a space it
      // keeps the entry in one line of text.
      TextRun(plain, h.Text().replace(QChar(11), QLatin1Char(' ')));
      if (k + 1 == entries.size())
        FieldChar(plain, "end");
      w.End();
    }
  }

  void Table(const kWordTable &t, double width)
  {
    // At least one column, so the division below is defined and widths.back() has an element even
    // for a table without columns.
    const int columns = std::max(1, t.ColumnCount());
    // Columns share the available width equally, and a positive width of their own replaces that
    // share. With 450 points and three columns each starts at 150; without a usable width each
    // starts at 100.
    std::vector<double> widths(size_t(columns), width > 0 ? width / columns : 100);
    for (int c = 0; c < t.ColumnCount(); ++c)
      if (t.columnWidths[size_t(c)] > 0)
        widths[size_t(c)] = t.columnWidths[size_t(c)];
    w.Start("w:tbl");
    w.Start("w:tblPr");
    w.Empty("w:tblW");
    w.Attr("w:w", "0");
    w.Attr("w:type", "auto");
    if (t.leftIndent != 0) {
      w.Empty("w:tblInd");
      w.Attr("w:w", Twips(t.leftIndent));
      w.Attr("w:type", "dxa");
    }
    // Borders set on the table win. Otherwise a positive format draws a full grid, inner lines
    // included.
    if (t.borders.set) {
      Borders("w:tblBorders", t.borders);
    } else if (t.format > 0) {
      const kWordBorder grid{1, 4, 0};
      w.Start("w:tblBorders");
      for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        Border(side, grid);
      w.End();
    }
    w.Empty("w:tblLayout");
    w.Attr("w:type", "fixed");
    w.End();
    w.Start("w:tblGrid");
    for (double cw : widths) {
      w.Empty("w:gridCol");
      w.Attr("w:w", Twips(cw));
    }
    w.End();
    for (const auto &row : t.rows) {
      w.Start("w:tr");
      for (size_t c = 0; c < row->cells.size(); ++c) {
        const kWordCell &cell = *row->cells[c];
        w.Start("w:tc");
        w.Start("w:tcPr");
        w.Empty("w:tcW");
        // A row may hold more cells than there are columns; the extra ones take the last column's
        // width.
        w.Attr("w:w", Twips(c < widths.size() ? widths[c] : widths.back()));
        w.Attr("w:type", "dxa");
        Borders("w:tcBorders", cell.borders);
        Shading(cell.shading);
        if (cell.verticalAlignment == 1) {
          w.Empty("w:vAlign");
          w.Attr("w:val", "center");
        }
        w.End();
        // The column's width is passed down, so a table nested in this cell divides the cell and
        // not the page.
        Story(*cell.story, c < widths.size() ? widths[c] : width);
        w.End();
      }
      w.End();
    }
    w.End();
  }

  void Story(const kWordStory &s, double width)
  {
    for (const kWordBlock &b : s.blocks) {
      if (b.paragraph)
        Paragraph(*b.paragraph);
      else if (b.table)
        Table(*b.table, width);
    }
    // A table cell has to end with a paragraph, so a story that is empty or ends in a table gets
    // an empty one. This is also all the content an empty header or footer has.
    if (s.blocks.empty() || !s.blocks.back().paragraph) {
      w.Start("w:p");
      w.End();
    }
  }
};

// Declares the drawing and picture namespaces too, though no pictures are written: the root must
// match the save's byte for byte. Headers and footers ask for the encoding in the XML declaration,
// the body does not.
inline void Root(kXmlQuickWriter &w, const char *root, bool withEncoding)
{
  w.StartDocument(withEncoding);
  w.Namespace("w", QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
  w.Namespace("r", QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
  w.Namespace("wp", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"));
  w.Namespace("a", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"));
  w.Namespace("pic", QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"));
  w.Start(root);
}

}  // namespace cells

// The names of a saved package's parts, in order.
inline QStringList PartNames(const QString &path)
{
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return {};
  QStringList names;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  // Stops after 1000 entries. The archive's order is kept, because Write follows it and Check
  // compares it.
  for (zip_int64_t i = 0; i < n && i < 1000; ++i)
    if (const char *name = zip_get_name(z, zip_uint64_t(i), 0))
      names << QString::fromUtf8(name);
  zip_discard(z);
  return names;
}

// A part of a saved package as stored, or an empty array.
inline QByteArray ReadPart(const QString &path, const char *name)
{
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return QByteArray();
  QByteArray bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  // Reads only a part whose size is known and below 1 GiB; the size is that of the uncompressed
  // data.
  if (zip_stat(z, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size < (zip_uint64_t(1) << 30)) {
    if (zip_file_t *f = zip_fopen(z, name, 0)) {
      bytes.resize(qsizetype(st.size));
      // A short read counts as failure and returns nothing, so callers never see half a part.
      if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
        bytes.clear();
      zip_fclose(f);
    }
  }
  zip_discard(z);
  return bytes;
}

// The limit's writer of one document: Prepare saves the document once by
// its own save (the reference) and keeps the small fixed parts; Write
// writes the stories afresh and the parts kept into the archive.
class PlainDocx {
 public:
  // "" or why the reference cannot be had.
  QString Prepare(const kWordDocument &doc, const QString &reference)
  {
    reference_ = reference;
    QString why;
    if (!doc.SaveDocx(reference, why))
      return QStringLiteral("the document was not saved: ") + why;
    names_ = PartNames(reference);
    // Also catches a package that could not be opened, since PartNames then returns an empty list.
    if (names_.size() < 5)
      return QStringLiteral("the document's package has too few parts");
    kept_.clear();
    // Story parts are not kept, so Write cannot fill in a story it failed to produce with the
    // reference's copy; it reports the missing bytes instead.
    for (const QString &name : names_)
      if (!IsStory(doc, name))
        kept_[name] = ReadPart(reference, name.toUtf8().constData());
    return QString();
  }

  // "" or what failed.
  QString Write(const kWordDocument &doc, const QString &path) const
  {
    std::vector<std::pair<QByteArray, QByteArray>> parts;  // name, bytes
    parts.reserve(size_t(names_.size()));
    // The text width between the margins, for example 595 - 72 - 72 = 451 points, is what tables
    // divide among their columns.
    const double width = doc.page.pageWidth - doc.page.leftMargin - doc.page.rightMargin;
    // Collected before any part is written, because a contents field lists headings that come
    // after it.
    std::vector<std::shared_ptr<kWordParagraph>> headings;
    for (const auto &p : doc.body->AllParagraphs())
      if (p->style == -2 || p->style == -3 || p->style == -4)
        headings.push_back(p);
    // Runs on through headers, footers and body, so no two bookmarks in the document share an id.
    int bookmarkId = 0;
    // The body's relationships: styles, settings, numbering, then the
    // stories' in the order the section names them, then its links.
    cells::Relations bodyRels;
    // Ids 1 and 2 are always taken and 3 only when there are lists, so the first header or footer
    // gets rId4 with lists and rId3 without.
    bodyRels.next = doc.listCount > 0 ? 4 : 3;
    std::map<QString, QByteArray> stories;
    std::vector<std::pair<const char *, QString>> references;  // element, type and id
    std::vector<QString> referenceIds;
    const kWordStory empty;
    int headers = 0, footers = 0;
    for (int isFooter = 0; isFooter < 2; ++isFooter)
      for (int item = 0; item < 2; ++item) {
        const auto &story = isFooter ? doc.footers[item] : doc.headers[item];
        // A separate first page without a story of its own gets an empty part, provided the
        // default header or footer exists.
        const bool emptyFirst =
            !story && item == 1 && doc.page.differentFirstPage && (isFooter ? doc.footers[0] : doc.headers[0]);
        if (!story && !emptyFirst)
          continue;
        // Numbers count the parts written and not the slot: if only the first-page header exists,
        // it is header1.xml.
        const QString name = isFooter ? QStringLiteral("word/footer%1.xml").arg(++footers)
                                      : QStringLiteral("word/header%1.xml").arg(++headers);
        referenceIds.push_back(bodyRels.Next());
        references.emplace_back(isFooter ? "w:footerReference" : "w:headerReference",
                                item == 0 ? QStringLiteral("default") : QStringLiteral("first"));
        kXmlQuickWriter w;
        // Fresh for each header or footer, so its links start at rId1; only the reference to the
        // part itself takes a number from the body.
        cells::Relations rels;
        cells::Root(w, isFooter ? "w:ftr" : "w:hdr", true);
        cells::Writer{w, rels, headings, bookmarkId}.Story(story ? *story : empty, width);
        w.EndDocument();
        stories[name] = w.Bytes();
      }
    {
      kXmlQuickWriter w;
      cells::Root(w, "w:document", false);
      w.Start("w:body");
      // Written after the headers and footers, so that links in the body take the ids following
      // theirs.
      cells::Writer{w, bodyRels, headings, bookmarkId}.Story(*doc.body, width);
      w.Start("w:sectPr");
      for (size_t k = 0; k < references.size(); ++k) {
        w.Empty(references[k].first);
        w.Attr("w:type", references[k].second);
        w.Attr("r:id", referenceIds[k]);
      }
      const kWordPageSetup &pg = doc.page;
      w.Empty("w:pgSz");
      w.Attr("w:w", cells::Twips(pg.pageWidth));
      w.Attr("w:h", cells::Twips(pg.pageHeight));
      if (pg.orientation == 1)
        w.Attr("w:orient", "landscape");
      w.Empty("w:pgMar");
      w.Attr("w:top", cells::Twips(pg.topMargin));
      w.Attr("w:right", cells::Twips(pg.rightMargin));
      w.Attr("w:bottom", cells::Twips(pg.bottomMargin));
      w.Attr("w:left", cells::Twips(pg.leftMargin));
      w.Attr("w:header", cells::Twips(pg.headerDistance));
      w.Attr("w:footer", cells::Twips(pg.footerDistance));
      w.Attr("w:gutter", "0");
      if (pg.differentFirstPage)
        w.Empty("w:titlePg");
      w.EndDocument();
      stories[QStringLiteral("word/document.xml")] = w.Bytes();
    }
    // The reference's list decides which parts are packed and in which order; a name with neither
    // a fresh story nor kept bytes ends the write before the archive is opened.
    for (const QString &name : names_) {
      const auto story = stories.find(name);
      const auto kept = kept_.find(name);
      if (story == stories.end() && kept == kept_.end())
        return QStringLiteral("no bytes for ") + name;
      parts.emplace_back(name.toUtf8(), story != stories.end() ? story->second : kept->second);
    }
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
      return QStringLiteral("zip_open");
    for (const auto &[name, bytes] : parts) {
      // The bytes are not copied, so parts must live until zip_close has read them.
      zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
      const zip_int64_t index = src ? zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE) : -1;
      if (index < 0) {
        zip_source_free(src);
        zip_discard(z);
        return QStringLiteral("zip_file_add");
      }
      // Deflated at the save's own level.
      zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(z) != 0) {
      zip_discard(z);
      return QStringLiteral("zip_close");
    }
    return QString();
  }

  // "" when every part written at path is the reference's, else the first
  // difference.
  QString Check(const QString &path) const
  {
    // The names must agree in order as well as in content.
    if (PartNames(path) != names_)
      return QStringLiteral("the plain writer's parts are not the document's: ") + PartNames(path).join(u' ') +
             QStringLiteral(" | ") + names_.join(u' ');
    for (const QString &name : names_) {
      const QByteArray part = name.toUtf8();
      const QByteArray a = ReadPart(reference_, part.constData()), b = ReadPart(path, part.constData());
      // ReadPart returns an empty array on failure, so an empty reference part counts as a
      // difference; otherwise two failed reads would pass as equal.
      if (a.isEmpty() || a != b) {
        qsizetype at = 0;
        // Stops at the first differing byte, or at the shorter length when one part is the
        // beginning of the other.
        while (at < a.size() && at < b.size() && a[at] == b[at])
          ++at;
        return QStringLiteral("the plain writer's %1 differs from the document's at byte %2: %3 | %4")
            .arg(name)
            .arg(at)
            .arg(QString::fromUtf8(a.mid(at, 80)), QString::fromUtf8(b.mid(at, 80)));
      }
    }
    return QString();
  }

 private:
  // Matches word/header1.xml but not word/_rels/header1.xml.rels, so the stories' relationship
  // parts stay among the kept ones.
  static bool IsStory(const kWordDocument &, const QString &name)
  {
    return name == QLatin1String("word/document.xml") ||
           (name.startsWith(QLatin1String("word/header")) && name.endsWith(QLatin1String(".xml"))) ||
           (name.startsWith(QLatin1String("word/footer")) && name.endsWith(QLatin1String(".xml")));
  }

  // Check reads this file again, so the reference must stay on disk until then.
  QString reference_;
  QStringList names_;
  std::map<QString, QByteArray> kept_;
};

}  // namespace benchplaindocx
