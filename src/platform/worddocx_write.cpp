/*
 * Turns a document held in memory into the parts of a docx package: main text, styles, settings,
 * numbering, headers, footers and pictures. FillDocx drives a save. It gathers the headings,
 * writes the headers and footers, then the body, and last hands over the parts with the
 * relationships and pictures collected on the way. To bound memory, StreamBody opens a temporary
 * file and WriteSettledBlocks moves blocks that can no longer change into it as ready XML. That
 * XML holds marks in place of numbers, which DocWriter::Written resolves at the save, so the marks
 * made in Number and the cases in Written must agree.
 */
#include "worddocument.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "xmlquickwriter.h"

// A run of body blocks written to the document's temporary file before the
// save. Numbers that depend on what comes before the run in the saved part
// (relationship ids, picture and drawing numbers) are written as marks
// "\x01 kind number \x02", which XML text never holds, and given their
// values when the part is saved.
struct kWordWritten {
  // The offset is the spool's size before the run's first byte and the size is measured after its
  // last, so the pair names exactly the bytes ReadBack has to return.
  qint64 offset = 0, size = 0;  // in the document's temporary file
  // How many drawing ids the run used. The save moves its own counter on by this many, so the next
  // picture does not repeat an id.
  int drawings = 0;
  // A media index of 0 or more makes this a picture and the link is ignored. With -1 it is a link.
  struct Relation {
    QString link;    // a link's address, or
    int media = -1;  // the picture media[media]
  };
  // The number in an 'r' mark is an index into this list, from 0, so entries must not be reordered
  // or dropped.
  std::vector<Relation> relations;  // in the order the blocks made them
  // The number in an 'm' mark counts these from 1.
  std::vector<std::pair<std::shared_ptr<const kSpooledFile>, QString>> media;  // bytes, extension
  // Kept here because the paragraphs themselves are gone once the run is written, and a contents
  // field still has to list them.
  std::vector<std::pair<int, QString>> headings;  // style, text: for a contents field
};

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kWordMainType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// Rounds to nearest, halves away from zero: 20.5 gives 21.
long long Num(double v)
{
  return std::llround(v);
}
// Twentieths of a point, the unit of most Word measures: 72 points give 1440.
long long Twips(double points)
{
  return Num(points * 20);
}
// Drawing measures use 12700 units to a point: 72 points give 914400.
long long EmuOf(double points)
{
  return Num(points * 12700);
}
// A colour as Word writes it: six upper-case hex digits, or auto.
struct Hex {
  // A negative colour means automatic. Otherwise the lowest 24 bits are used, red highest:
  // 0x0563C1 gives "0563C1".
  explicit Hex(int rgb)
  {
    if (rgb < 0) {
      std::memcpy(text, "auto", 5);
      return;
    }
    // Takes four bits at a time from the top: a shift of 20 for the first digit, down to 0 for the
    // sixth.
    for (int k = 0; k < 6; ++k)
      text[k] = "0123456789ABCDEF"[(rgb >> (20 - 4 * k)) & 0xF];
    text[6] = 0;
  }
  char text[7];
};

// The writer of one part: its relationships and the pictures it holds.
struct PartContext {
  QString name;  // word/document.xml
  // Relationships in the order of their ids. They are handed to the package after the part is
  // written, since writing it keeps adding to them.
  QList<kPackageRelation> relations;
  // Lets repeated links to one address share a single relationship. Relate does not look here, so
  // its callers check first and store the new id.
  QHash<QString, QString> links;  // address -> id
  int nextId = 1;
  // Makes a new relationship at each call, rId1, rId2 and so on. Ids need to be unique within one
  // part only, so each part has its own context. An internal target is relative to the part's
  // folder: media/image1.png stands for word/media/image1.png.
  QString Relate(const QString &type, const QString &target, bool external)
  {
    const QString id = QStringLiteral("rId%1").arg(nextId++);
    relations.append({id, QString::fromLatin1(kRelTypeBase) + type, target, external});
    return id;
  }
};

// Styles -2, -3 and -4 are heading levels 1, 2 and 3, as the contents field counts them.
bool IsHeading(const kWordParagraph &p)
{
  return p.style == -2 || p.style == -3 || p.style == -4;
}

// The headings of a story in reading order, cells included.
void Headings(const kWordStory &story, std::vector<std::pair<int, QString>> &out);
// A run written ahead gives the list it saved, a paragraph gives itself if it is a heading, and a
// table is searched cell by cell through the story overload, so nested tables are reached too.
void Headings(const kWordBlock &b, std::vector<std::pair<int, QString>> &out)
{
  if (b.written) {
    out.insert(out.end(), b.written->headings.begin(), b.written->headings.end());
  } else if (b.paragraph) {
    if (IsHeading(*b.paragraph))
      out.emplace_back(b.paragraph->style, b.paragraph->Text());
  } else if (b.table) {
    for (const auto &row : b.table->rows)
      for (const auto &cell : row->cells)
        Headings(*cell->story, out);
  }
}
void Headings(const kWordStory &story, std::vector<std::pair<int, QString>> &out)
{
  for (const kWordBlock &b : story.blocks)
    Headings(b, out);
}

// Writes blocks as WordprocessingML. One instance serves a whole save, headers, footers and body
// together, so picture names and drawing and bookmark ids do not repeat between parts.
// WriteSettledBlocks instead makes a fresh one for each run, whose numbers then start anew and are
// shifted at the save.
struct DocWriter {
  // A picture's number is its position here plus one, so entries are only appended.
  QList<QPair<QString, std::shared_ptr<const kSpooledFile>>> media;  // part name, its bytes
  int drawingId = 1;
  // Needs no marks in runs written ahead, since a paragraph with bookmarks does not count as
  // settled.
  int bookmarkId = 0;
  // Must be filled before the body is written: a contents field usually stands before the headings
  // it lists.
  std::vector<std::pair<int, QString>> headings;  // for the contents field's entries
  QString fontName_, safeFontName_;  // the last font name written and its safe form
  kSpoolWriter *spool = nullptr;  // where the body goes as it is written, when set
  kWordWritten *run = nullptr;  // writing a run of blocks ahead of the save: numbers as marks
  QHash<QString, int> runLinks;  // the run's links: address -> its relation
  const kSpoolWriter *written = nullptr;  // the runs written ahead
  // Once set it stays set. The writing methods return nothing, so FillDocx looks at this after the
  // body.
  bool failed = false;  // a run could not be read back

  // A number with its text around it; while a run is written ahead, a
  // mark the save replaces.
  std::string Number(char kind, long long n, const char *prefix = "", const char *suffix = "") const
  {
    // Number('d', 5, "Imagem ") gives "Imagem 5" in a save, and "Imagem ", \x01, "d5", \x02 in a
    // run. Prefix and suffix stay outside the mark, so replacing it leaves them in place.
    std::string s = prefix;
    if (run) {
      s += '\x01';
      s += kind;
    }
    s += std::to_string(n);
    if (run)
      s += '\x02';
    s += suffix;
    return s;
  }

  // The body is not held whole: past a megabyte it goes to its file.
  void Pump(kXmlQuickWriter &w)
  {
    // The limit is 1048576 bytes. Block calls this after each block, those in cells included, so
    // text may go out while a table is still open. With no spool it stays in the writer.
    if (!spool || w.Pending().size() < (qsizetype(1) << 20))
      return;
    // The writer is told its text is gone only after the append has taken it, and must be told, or
    // the same bytes would go out again.
    spool->Append(w.Pending().data(), qint64(w.Pending().size()));
    w.Drained();
  }

  // Writes the run properties, also used for a paragraph's mark. The schema fixes the order of
  // these elements (style, fonts, bold, italic, colour, size, underline), so a new one has to go
  // in its proper place.
  void Font(kXmlQuickWriter &w, const kWordFont &f, bool link = false)
  {
    w.Start("w:rPr");
    if (link) {
      w.Empty("w:rStyle");
      w.Attr("w:val", "Hyperlink");
    }
    if (!f.name.isEmpty()) {
      w.Empty("w:rFonts");
      // Neighbouring runs mostly share a font, so the cleaned name is kept and made again only
      // when the name changes.
      if (f.name != fontName_) {
        fontName_ = f.name;
        safeFontName_ = XmlSafeText(f.name);
      }
      for (const char *a : {"w:ascii", "w:hAnsi", "w:cs"})
        w.Attr(a, safeFontName_);
    }
    if (f.bold)
      w.Empty("w:b");
    if (f.italic)
      w.Empty("w:i");
    // A link without a colour of its own gets the link blue. A colour set on the font wins, and
    // with neither the element is left out.
    if (f.color >= 0 || link) {
      w.Empty("w:color");
      w.Attr("w:val", link && f.color < 0 ? "0563C1" : Hex(f.color).text);
    }
    // Word counts sizes in half points: 10.5 points are written as 21.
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

  // Line style 0 is written as an explicit "nil", which is not the same as leaving the side out.
  // Every other style becomes a single line. The width goes out unchanged, and Word reads it as
  // eighths of a point.
  void Border(kXmlQuickWriter &w, const char *side, const kWordBorder &b)
  {
    w.Empty(side);
    if (b.lineStyle == 0) {
      w.Attr("w:val", "nil");
      return;
    }
    w.Attr("w:val", "single");
    w.Attr("w:sz", QString::number(b.width));
    w.Attr("w:space", "0");
    w.Attr("w:color", Hex(b.color).text);
  }

  void Borders(kXmlQuickWriter &w, const char *element, const kWordBorders &b)
  {
    // Without borders of its own the element is left out, so whatever the style or table gives
    // still applies.
    if (!b.set)
      return;
    w.Start(element);
    Border(w, "w:top", b.top);
    Border(w, "w:left", b.left);
    Border(w, "w:bottom", b.bottom);
    Border(w, "w:right", b.right);
    w.End();
  }

  // The pattern is "clear", so the fill colour alone shows. A negative colour writes no shading.
  void Shading(kXmlQuickWriter &w, int rgb)
  {
    if (rgb < 0)
      return;
    w.Empty("w:shd");
    w.Attr("w:val", "clear");
    w.Attr("w:color", "auto");
    w.Attr("w:fill", Hex(rgb).text);
  }

  // Writes one picture, inline or floating. Each call adds its own media entry and relationship,
  // even for a file used before. A run written ahead records them in the run and puts marks in the
  // XML; a save numbers them at once.
  void Picture(kXmlQuickWriter &w, PartContext &ctx, const kWordPicture &pic, double textWidth)
  {
    std::string rid;
    long long mediaNumber = 0;
    if (run) {
      run->media.emplace_back(pic.file, pic.extension);
      // The relation is added after the media entry, so its index is the size less one. For a
      // run's first picture after one link, the relation index is 1, the media index 0 and the
      // media number 1.
      run->relations.push_back({QString(), int(run->media.size()) - 1});
      mediaNumber = qint64(run->media.size());
      rid = Number('r', qint64(run->relations.size()) - 1);
    } else {
      // The name uses the size plus one before the append, and mediaNumber the size after it, so
      // both give the same number.
      const QString file = QStringLiteral("media/image%1.%2").arg(media.size() + 1).arg(pic.extension);
      media.append({QStringLiteral("word/") + file, pic.file});
      rid = ctx.Relate(QStringLiteral("image"), file, false).toStdString();
      mediaNumber = media.size();
    }
    double cx = pic.width, cy = pic.height;
    // Shrinks an inline picture to the text width and keeps its proportions. At 600 by 300 with a
    // text width of 450, the height becomes 300 * 450 / 600 = 225. The height is worked out first
    // because it needs the old width.
    if (!pic.floating && pic.maxToTextWidth && textWidth > 0 && cx > textWidth) {
      cy = cy * textWidth / cx;
      cx = textWidth;
    }
    // One id serves the stacking order and both id attributes below, so a picture uses up exactly
    // one number.
    const int id = drawingId++;
    w.Start("w:drawing");
    if (pic.floating) {
      w.Start("wp:anchor");
      for (const char *a : {"distT", "distB", "distL", "distR", "simplePos"})
        w.Attr(a, "0");
      // A higher value lies in front, so later pictures cover earlier ones, though they all stay
      // behind the text.
      w.Attr("relativeHeight", Number('d', id).c_str());
      w.Attr("behindDoc", "1");
      w.Attr("locked", "0");
      w.Attr("layoutInCell", "1");
      w.Attr("allowOverlap", "1");
      w.Empty("wp:simplePos");
      w.Attr("x", "0");
      w.Attr("y", "0");
      // Both positions are measured from the page's edge, not from the text, so a floating picture
      // does not depend on the margins. SettledParagraph relies on this.
      w.Start("wp:positionH");
      w.Attr("relativeFrom", "page");
      w.TextElement("wp:posOffset", QString::number(EmuOf(pic.left)));
      w.End();
      w.Start("wp:positionV");
      w.Attr("relativeFrom", "page");
      w.TextElement("wp:posOffset", QString::number(EmuOf(pic.top)));
      w.End();
    } else {
      w.Start("wp:inline");
      for (const char *a : {"distT", "distB", "distL", "distR"})
        w.Attr(a, "0");
    }
    // The size here and the one in a:ext below are the same two values. Change them together.
    w.Empty("wp:extent");
    w.Attr("cx", EmuOf(cx));
    w.Attr("cy", EmuOf(cy));
    w.Empty("wp:effectExtent");
    for (const char *a : {"l", "t", "r", "b"})
      w.Attr(a, "0");
    if (pic.floating)
      w.Empty("wp:wrapNone");
    w.Empty("wp:docPr");
    w.Attr("id", Number('d', id).c_str());
    w.Attr("name", Number('d', id, "Imagem ").c_str());
    w.Empty("wp:cNvGraphicFramePr");
    w.Start("a:graphic");
    w.Start("a:graphicData");
    w.Attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    w.Start("pic:pic");
    w.Start("pic:nvPicPr");
    w.Empty("pic:cNvPr");
    w.Attr("id", Number('d', id).c_str());
    w.Attr("name", Number('m', mediaNumber, "image", ("." + pic.extension.toStdString()).c_str()).c_str());
    w.Empty("pic:cNvPicPr");
    w.End();
    w.Start("pic:blipFill");
    w.Start("a:blip");
    w.Attr("r:embed", rid.c_str());
    // A colour key turns a metafile into a bitmap in some readers: keyed
    // transparency is kept for bitmaps only.
    if (pic.transparentWhite && pic.extension != QLatin1String("emf")) {
      // Maps pure white to white with an alpha of 0, so what lies behind shows through those
      // pixels.
      w.Start("a:clrChange");
      w.Start("a:clrFrom");
      w.Empty("a:srgbClr");
      w.Attr("val", "FFFFFF");
      w.End();
      w.Start("a:clrTo");
      w.Start("a:srgbClr");
      w.Attr("val", "FFFFFF");
      w.Empty("a:alpha");
      w.Attr("val", "0");
      w.End();
      w.End();
      w.End();
    }
    w.End();  // blip
    w.Start("a:stretch");
    w.Empty("a:fillRect");
    w.End();
    w.End();  // blipFill
    w.Start("pic:spPr");
    w.Start("a:xfrm");
    // Angles are in 60000ths of a degree: 90 degrees give 5400000. The value is widened before the
    // product, as an int would overflow past 35791 degrees.
    if (pic.rotation)
      w.Attr("rot", QString::number(qint64(pic.rotation) * 60000));
    w.Empty("a:off");
    w.Attr("x", "0");
    w.Attr("y", "0");
    w.Empty("a:ext");
    w.Attr("cx", EmuOf(cx));
    w.Attr("cy", EmuOf(cy));
    w.End();
    w.Start("a:prstGeom");
    w.Attr("prst", "rect");
    w.Empty("a:avLst");
    w.End();
    w.End();  // spPr
    w.End();  // pic
    w.End();  // graphicData
    w.End();  // graphic
    w.End();  // inline / anchor
    w.End();  // drawing
  }

  // Each field character gets a run of its own. A field needs its begin, separate and end in that
  // order, though they may stand in different paragraphs, as the contents field's do.
  void FieldChar(kXmlQuickWriter &w, const kWordFont &f, const QString &type)
  {
    w.Start("w:r");
    Font(w, f);
    w.Empty("w:fldChar");
    w.Attr("w:fldCharType", type);
    w.End();
  }

  // A text's tabs and line breaks become Word's own tab and break: inside
  // w:t they would show as blanks.
  void TextRun(kXmlQuickWriter &w, const kWordFont &f, const QString &text, bool link = false)
  {
    w.Start("w:r");
    Font(w, f, link);
    // The first character not yet written. "a\tb\r\nc" gives the text a, a tab, the text b, one
    // break and the text c.
    qsizetype start = 0;
    bool wrote = false;
    // Writes what lies between start and end. An empty stretch writes nothing, so two tabs in a
    // row leave no empty text between them.
    const auto flush = [&](qsizetype end) {
      if (end <= start)
        return;
      w.Start("w:t");
      // Without this attribute, blanks at either end of the text could be dropped by the reader.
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
        // A carriage return and line feed together make one break: the index steps over the
        // second, and start is then set after it.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
          ++i;
        w.Empty("w:br");
      } else {
        // Ordinary characters skip the two lines below and stay in the open stretch until the next
        // flush.
        continue;
      }
      wrote = true;
      start = i + 1;
    }
    flush(text.size());
    // An empty text still gets an empty w:t, so the run is not left with properties alone.
    if (!wrote) {
      w.Start("w:t");
      w.Attr("xml:space", "preserve");
      w.End();
    }
    w.End();
  }

  // The text shown is the result stored in the file, which a reader displays until it works the
  // field out again.
  void Field(kXmlQuickWriter &w, const kWordFont &f, const QString &instruction, const QString &shown)
  {
    FieldChar(w, f, QStringLiteral("begin"));
    w.Start("w:r");
    Font(w, f);
    w.Start("w:instrText");
    w.Attr("xml:space", "preserve");
    w.Characters(instruction);
    w.End();
    w.End();
    FieldChar(w, f, QStringLiteral("separate"));
    TextRun(w, f, shown);
    FieldChar(w, f, QStringLiteral("end"));
  }

  // The style override serves the contents entries. As in Font, the schema fixes the order of the
  // elements: style, numbering, borders, shading, spacing, indents, alignment and last the mark's
  // font.
  void ParagraphProps(kXmlQuickWriter &w, const kWordParagraph &p, const QString &styleOverride = QString())
  {
    w.Start("w:pPr");
    const QString style = styleOverride.isEmpty() ? WordStyleId(p.style) : styleOverride;
    // Normal is marked as the default style in StylesXml, so naming it would add nothing.
    if (!style.isEmpty() && style != QLatin1String("Normal")) {
      w.Empty("w:pStyle");
      w.Attr("w:val", style);
    }
    // The number must be one that NumberingXml wrote, 1 up to the list count. Lists use the first
    // level only.
    if (p.numId > 0) {
      w.Start("w:numPr");
      w.Empty("w:ilvl");
      w.Attr("w:val", "0");
      w.Empty("w:numId");
      w.Attr("w:val", QString::number(p.numId));
      w.End();
    }
    Borders(w, "w:pBdr", p.borders);
    Shading(w, p.shading);
    w.Empty("w:spacing");
    w.Attr("w:before", Twips(p.spaceBefore));
    w.Attr("w:after", Twips(p.spaceAfter));
    // With the "auto" rule the value counts 240ths of a line. Under line rule 5 a spacing of 18
    // gives 360, one and a half lines. Other rules are written as single spacing.
    w.Attr("w:line", p.lineRule == 5 ? Num(p.lineSpacing * 20) : 240LL);
    w.Attr("w:lineRule", "auto");
    w.Empty("w:ind");
    w.Attr("w:left", Twips(p.leftIndent));
    // A hanging indent is its own attribute with a positive value: -18 points become a hanging
    // 360.
    if (p.firstLineIndent < 0)
      w.Attr("w:hanging", Twips(-p.firstLineIndent));
    else
      w.Attr("w:firstLine", Twips(p.firstLineIndent));
    static const char *jc[] = {"left", "center", "right", "both"};
    w.Empty("w:jc");
    // Clamped so that an alignment outside 0 to 3 cannot index past the table: negative ones
    // become left, larger ones justified.
    w.Attr("w:val", jc[std::clamp(p.alignment, 0, 3)]);
    Font(w, p.markFont);
    w.End();
  }

  // Bookmarks enclose the whole content, so their starts come right after the properties and their
  // ends after the last link is closed. A contents field begins before the items and ends here
  // only when it has no entries.
  void Paragraph(kXmlQuickWriter &w, PartContext &ctx, const kWordParagraph &p, double textWidth)
  {
    w.Start("w:p");
    ParagraphProps(w, p);
    QList<int> ids;
    for (const QString &b : p.bookmarks) {
      w.Empty("w:bookmarkStart");
      w.Attr("w:id", QString::number(bookmarkId));
      w.Attr("w:name", XmlSafeText(b));
      // The id is kept because the end element at the bottom has to repeat it.
      ids.append(bookmarkId++);
    }
    bool tocOpen = false;
    // Points into headings, which must not change while this paragraph is being written.
    std::vector<const std::pair<int, QString> *> entries;
    // Turns each heading's style into its level and keeps those within reach: with tocLevels at 2,
    // styles -2 and -3 are listed and -4 is not.
    if (p.tocLevels > 0)
      for (const auto &h : headings)
        if ((h.first == -2 ? 1 : h.first == -3 ? 2 : 3) <= p.tocLevels)
          entries.push_back(&h);
    if (p.tocLevels > 0) {
      FieldChar(w, p.font, QStringLiteral("begin"));
      w.Start("w:r");
      w.Start("w:instrText");
      w.Attr("xml:space", "preserve");
      w.Characters(QStringLiteral(" TOC \\o \"1-%1\" \\h \\z \\u ").arg(p.tocLevels));
      w.End();
      w.End();
      FieldChar(w, p.font, QStringLiteral("separate"));
      tocOpen = true;
    }
    // Null while no link is open. Qt compares a null and an empty string as equal, so an item
    // without a link does not count as a change then.
    QString openLink;
    const auto closeLink = [&]() {
      if (!openLink.isNull())
        w.End();
      openLink = QString();
    };
    for (const kWordInline &i : p.items) {
      // Neighbouring items with the same address stay in one hyperlink element. It is closed and
      // another opened only when the address changes.
      if (i.link != openLink) {
        closeLink();
        if (!i.link.isEmpty()) {
          std::string id;
          // A run keeps the address as it is and notes an index into its relations. Written cleans
          // the address and finds or makes the relationship at the save, when the part's other
          // links are known.
          if (run) {
            auto k = runLinks.constFind(i.link);
            if (k == runLinks.cend()) {
              k = runLinks.insert(i.link, int(run->relations.size()));
              run->relations.push_back({i.link, -1});
            }
            id = Number('r', *k);
          } else {
            QString known = ctx.links.value(i.link);
            if (known.isEmpty()) {
              known = ctx.Relate(QStringLiteral("hyperlink"), XmlSafeText(i.link), true);
              ctx.links.insert(i.link, known);
            }
            id = known.toStdString();
          }
          w.Start("w:hyperlink");
          w.Attr("r:id", id.c_str());
          openLink = i.link;
        }
      }
      const bool link = !i.link.isEmpty();
      switch (i.kind) {
        case kWordInline::Text: TextRun(w, p.font, i.text, link); break;
        case kWordInline::Tab:
        case kWordInline::LineBreak:
        case kWordInline::PageBreak:
          w.Start("w:r");
          Font(w, p.font, link);
          if (i.kind == kWordInline::Tab) {
            w.Empty("w:tab");
          } else {
            w.Empty("w:br");
            if (i.kind == kWordInline::PageBreak)
              w.Attr("w:type", "page");
          }
          w.End();
          break;
        case kWordInline::PageField: Field(w, p.font, QStringLiteral(" PAGE "), QStringLiteral("1")); break;
        case kWordInline::PagesField: Field(w, p.font, QStringLiteral(" NUMPAGES "), QStringLiteral("1")); break;
        case kWordInline::Picture:
          // An item without a picture writes nothing, not even an empty run.
          if (i.picture) {
            w.Start("w:r");
            Picture(w, ctx, *i.picture, textWidth);
            w.End();
          }
          break;
      }
    }
    closeLink();
    // With entries to come, the field stays open past this paragraph and the last entry closes it.
    if (tocOpen && entries.empty())
      FieldChar(w, p.font, QStringLiteral("end"));
    for (int id : ids) {
      w.Empty("w:bookmarkEnd");
      w.Attr("w:id", QString::number(id));
    }
    w.End();
    // The contents field's entries as they stand until it is updated.
    if (tocOpen && !entries.empty()) {
      for (size_t k = 0; k < entries.size(); ++k) {
        const int style = entries[k]->first;
        w.Start("w:p");
        kWordParagraph entry;
        // Level 3 shares the TOC2 style with level 2, so the indents set here, 0, 11 and 22
        // points, are what tells the levels apart.
        entry.leftIndent = style == -3 ? 11 : (style == -4 ? 22 : 0);
        ParagraphProps(w, entry, style == -2 ? QStringLiteral("TOC1") : QStringLiteral("TOC2"));
        kWordFont f;
        // A line break inside a heading would become a break in the entry, so it is turned into a
        // blank and the entry stays on one line.
        TextRun(w, f, QString(entries[k]->second).replace(QChar(11), QLatin1Char(' ')));
        if (k + 1 == entries.size())
          FieldChar(w, f, QStringLiteral("end"));
        w.End();
      }
    }
  }

  void Table(kXmlQuickWriter &w, PartContext &ctx, const kWordTable &t, double textWidth)
  {
    // At least one column, so the division below has a divisor and widths.back() an element.
    const int columns = std::max(1, t.ColumnCount());
    // Each column starts with an equal share, 450 points over 3 columns giving 150, or 100 when
    // the text width is unknown. Then columns with a positive width of their own take that
    // instead.
    std::vector<double> widths(size_t(columns), textWidth > 0 ? textWidth / columns : 100);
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
    if (t.borders.set) {
      // Borders writes the four outer sides only. The grid also needs the inner lines, so its six
      // sides are written here.
      Borders(w, "w:tblBorders", t.borders);
    } else if (t.format > 0) {
      // Word's table formats: a plain grid here.
      kWordBorders grid;
      grid.set = true;
      grid.top = grid.left = grid.bottom = grid.right = kWordBorder{1, 4, 0};
      w.Start("w:tblBorders");
      for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        Border(w, side, grid.top);
      w.End();
    }
    // A fixed layout makes the reader keep the widths given instead of fitting them to the
    // content.
    w.Empty("w:tblLayout");
    w.Attr("w:type", "fixed");
    w.End();
    w.Start("w:tblGrid");
    for (double width : widths) {
      w.Empty("w:gridCol");
      w.Attr("w:w", Twips(width));
    }
    w.End();
    for (const auto &row : t.rows) {
      w.Start("w:tr");
      for (size_t c = 0; c < row->cells.size(); ++c) {
        const kWordCell &cell = *row->cells[c];
        w.Start("w:tc");
        w.Start("w:tcPr");
        w.Empty("w:tcW");
        // A row may have more cells than the table has columns. The extra cells take the last
        // column's width, and their stories below the full text width. SettledTable keeps such
        // rows from being written ahead, where no text width is known.
        w.Attr("w:w", Twips(c < widths.size() ? widths[c] : widths.back()));
        w.Attr("w:type", "dxa");
        Borders(w, "w:tcBorders", cell.borders);
        Shading(w, cell.shading);
        if (cell.verticalAlignment == 1) {
          w.Empty("w:vAlign");
          w.Attr("w:val", "center");
        }
        w.End();
        Story(w, ctx, *cell.story, c < widths.size() ? widths[c] : textWidth);
        w.End();
      }
      w.End();
    }
    w.End();
  }

  // A block holds a paragraph, a table or a run written ahead, tried in that order. Cells come
  // back here through Story, so tables may nest.
  void Block(kXmlQuickWriter &w, PartContext &ctx, const kWordBlock &b, double textWidth)
  {
    if (b.paragraph)
      Paragraph(w, ctx, *b.paragraph, textWidth);
    else if (b.table)
      Table(w, ctx, *b.table, textWidth);
    else if (b.written)
      Written(w, ctx, *b.written);
    Pump(w);
  }

  // A run written ahead: its relationships and pictures take their numbers
  // here, in the order the run made them, and its marks their values.
  void Written(kXmlQuickWriter &w, PartContext &ctx, const kWordWritten &r)
  {
    std::vector<std::string> ids;
    ids.reserve(r.relations.size());
    // Taken before the loop adds the run's pictures: with 3 pictures already in the save, the
    // run's mark m1 becomes 4.
    const qsizetype mediaBase = media.size();
    for (const kWordWritten::Relation &rel : r.relations) {
      if (rel.media >= 0) {
        const auto &[file, extension] = r.media[size_t(rel.media)];
        const QString name = QStringLiteral("media/image%1.%2").arg(media.size() + 1).arg(extension);
        media.append({QStringLiteral("word/") + name, file});
        ids.push_back(ctx.Relate(QStringLiteral("image"), name, false).toStdString());
      } else {
        // Links are shared with the rest of the part, so an address already used outside the run
        // keeps its id.
        QString id = ctx.links.value(rel.link);
        if (id.isEmpty()) {
          id = ctx.Relate(QStringLiteral("hyperlink"), XmlSafeText(rel.link), true);
          ctx.links.insert(rel.link, id);
        }
        ids.push_back(id.toStdString());
      }
    }
    // Marks count drawings from 1. With 5 as the next id and 3 drawings in the run, d1 to d3
    // become 5 to 7 and the next id is 8.
    const int drawingBase = drawingId - 1;
    drawingId += r.drawings;
    QByteArray bytes;
    // The whole run is read into memory at once. A missing spool or a failed read only sets the
    // flag; FillDocx gives up the save later.
    if (!written || !written->ReadBack(r.offset, r.size, bytes)) {
      failed = true;
      return;
    }
    const char *p = bytes.constData();
    const char *const e = p + bytes.size();
    // Copies the text up to the next mark unchanged, writes the mark's value and goes on after its
    // end. Raw is used because the bytes are finished XML and must not be escaped again.
    while (p < e) {
      const char *mark = static_cast<const char *>(std::memchr(p, '\x01', size_t(e - p)));
      if (!mark) {
        w.Raw(p, qsizetype(e - p));
        break;
      }
      w.Raw(p, qsizetype(mark - p));
      // The check keeps both the kind byte and the start of the search within the run.
      const char *stop = mark + 2 < e ? static_cast<const char *>(std::memchr(mark + 2, '\x02', size_t(e - mark - 2)))
                                       : nullptr;
      long long n = -1;
      // If no number can be read, n keeps its -1 and the mark is refused below.
      if (stop)
        std::from_chars(mark + 2, stop, n);
      std::string value;
      if (stop && mark[1] == 'r' && n >= 0 && size_t(n) < ids.size())
        value = ids[size_t(n)];
      else if (stop && mark[1] == 'd' && n >= 0)
        value = std::to_string(drawingBase + n);
      else if (stop && mark[1] == 'm' && n >= 0)
        value = std::to_string(mediaBase + n);
      else {
        // A mark that is cut short, of an unknown kind or out of range fails the save, rather than
        // leaving a wrong id in the document.
        failed = true;
        return;
      }
      w.Raw(value.data(), qsizetype(value.size()));
      p = stop + 1;
    }
  }

  void Story(kXmlQuickWriter &w, PartContext &ctx, const kWordStory &story, double textWidth)
  {
    // An empty story still yields one blank paragraph through the test below, which is how
    // FillDocx gets its empty first-page header or footer.
    for (const kWordBlock &b : story.blocks)
      Block(w, ctx, b, textWidth);
    // A story, a cell above all, ends with a paragraph.
    if (story.blocks.empty() || !story.blocks.back().paragraph) {
      w.Start("w:p");
      w.End();
    }
  }

  // withEncoding: as a stream writer on a device declares it, not on a text.
  void StartPart(kXmlQuickWriter &w, const char *root, bool withEncoding)
  {
    w.StartDocument(withEncoding);
    // The methods above write their prefixes by hand, so each prefix they use has to be bound here
    // for the root.
    w.Namespace("w", kW);
    w.Namespace("r", kR);
    w.Namespace("wp", kWp);
    w.Namespace("a", kA);
    w.Namespace("pic", kPic);
    w.Start(root);
  }
};

// Builds the style part. The defaults are Arial at 20 half points, which is 10 points. Paragraphs
// and links refer to styles by id, so the ids in the table must match those written elsewhere,
// such as TOC1, TOC2 and Hyperlink.
QByteArray StylesXml()
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeNamespace(kW, QStringLiteral("w"));
  w.writeStartElement(kW, QStringLiteral("styles"));
  w.writeStartElement(kW, QStringLiteral("docDefaults"));
  w.writeStartElement(kW, QStringLiteral("rPrDefault"));
  w.writeStartElement(kW, QStringLiteral("rPr"));
  w.writeEmptyElement(kW, QStringLiteral("rFonts"));
  for (const char *a : {"ascii", "hAnsi", "cs"})
    w.writeAttribute(kW, QString::fromLatin1(a), QStringLiteral("Arial"));
  w.writeEmptyElement(kW, QStringLiteral("sz"));
  w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("20"));
  w.writeEmptyElement(kW, QStringLiteral("lang"));
  w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("pt-BR"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  struct S {
    const char *id, *name;
    // The outline level from 0, so heading 1 has 0; -1 means none.
    int outline;
    bool character;
  };
  const S styles[] = {{"Normal", "Normal", -1, false},       {"Heading1", "heading 1", 0, false},
                      {"Heading2", "heading 2", 1, false},   {"Heading3", "heading 3", 2, false},
                      {"Index1", "index 1", -1, false},      {"Header", "header", -1, false},
                      {"Footer", "footer", -1, false},       {"Title", "Title", -1, false},
                      {"Subtitle", "Subtitle", -1, false},   {"Date", "Date", -1, false},
                      {"TOC1", "toc 1", -1, false},          {"TOC2", "toc 2", -1, false},
                      {"Hyperlink", "Hyperlink", -1, true}};
  for (const S &s : styles) {
    w.writeStartElement(kW, QStringLiteral("style"));
    w.writeAttribute(kW, QStringLiteral("type"), s.character ? QStringLiteral("character") : QStringLiteral("paragraph"));
    if (QByteArray(s.id) == "Normal")
      w.writeAttribute(kW, QStringLiteral("default"), QStringLiteral("1"));
    w.writeAttribute(kW, QStringLiteral("styleId"), QString::fromLatin1(s.id));
    w.writeEmptyElement(kW, QStringLiteral("name"));
    w.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(s.name));
    if (QByteArray(s.id) != "Normal" && !s.character) {
      w.writeEmptyElement(kW, QStringLiteral("basedOn"));
      w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("Normal"));
    }
    // The outline level marks the style as a heading, and keepNext holds a heading on the page of
    // the paragraph that follows it.
    if (s.outline >= 0) {
      w.writeStartElement(kW, QStringLiteral("pPr"));
      w.writeEmptyElement(kW, QStringLiteral("keepNext"));
      w.writeEmptyElement(kW, QStringLiteral("outlineLvl"));
      w.writeAttribute(kW, QStringLiteral("val"), QString::number(s.outline));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndDocument();
  return out;
}

// All lists share one definition of nine decimal levels, and each gets its own number from 1 to
// the list count, which is what a paragraph's numId refers to.
QByteArray NumberingXml(int lists)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeNamespace(kW, QStringLiteral("w"));
  w.writeStartElement(kW, QStringLiteral("numbering"));
  w.writeStartElement(kW, QStringLiteral("abstractNum"));
  w.writeAttribute(kW, QStringLiteral("abstractNumId"), QStringLiteral("0"));
  for (int level = 0; level < 9; ++level) {
    w.writeStartElement(kW, QStringLiteral("lvl"));
    w.writeAttribute(kW, QStringLiteral("ilvl"), QString::number(level));
    w.writeEmptyElement(kW, QStringLiteral("start"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("1"));
    w.writeEmptyElement(kW, QStringLiteral("numFmt"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("decimal"));
    w.writeEmptyElement(kW, QStringLiteral("lvlText"));
    // Only the %1 is replaced and the first percent sign stays: level 0 gives "%1.", level 1 gives
    // "%2.", Word's placeholders for a level's counter.
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("%%1.").arg(level + 1));
    w.writeEmptyElement(kW, QStringLiteral("lvlJc"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("left"));
    w.writeEndElement();
  }
  w.writeEndElement();
  for (int n = 1; n <= lists; ++n) {
    w.writeStartElement(kW, QStringLiteral("num"));
    w.writeAttribute(kW, QStringLiteral("numId"), QString::number(n));
    w.writeEmptyElement(kW, QStringLiteral("abstractNumId"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("0"));
    // Starts each list at 1 again. Sharing one definition, the lists would otherwise go on
    // counting from one another.
    w.writeStartElement(kW, QStringLiteral("lvlOverride"));
    w.writeAttribute(kW, QStringLiteral("ilvl"), QStringLiteral("0"));
    w.writeEmptyElement(kW, QStringLiteral("startOverride"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndDocument();
  return out;
}

QByteArray SettingsXml(int zoom, bool updateFields)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeNamespace(kW, QStringLiteral("w"));
  w.writeStartElement(kW, QStringLiteral("settings"));
  // A zoom of 0 or less is left out and the reader picks its own.
  if (zoom > 0) {
    w.writeEmptyElement(kW, QStringLiteral("zoom"));
    w.writeAttribute(kW, QStringLiteral("percent"), QString::number(zoom));
  }
  // Asks Word to work the fields out on opening, so the contents get true entries and page numbers
  // in place of those written here.
  if (updateFields) {
    w.writeEmptyElement(kW, QStringLiteral("updateFields"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("true"));
  }
  w.writeEmptyElement(kW, QStringLiteral("defaultTabStop"));
  w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("709"));
  w.writeEndDocument();
  return out;
}

}  // namespace

// Fills the package and returns false with the reason in why when the body cannot be read back or
// its file not finished. The document is not changed. Order matters: headings before the body,
// headers before the section that names them, and relationships after the text that creates them.
bool kWordDocument::FillDocx(kPackageWriter &pkg, QString &why) const
{
  DocWriter d;
  // Null if streaming was not started, in which case the body holds no runs written ahead.
  d.written = spool_.get();
  const double textWidth = page.pageWidth - page.leftMargin - page.rightMargin;
  Headings(*body, d.headings);
  pkg.AddDefault(QStringLiteral("png"), QStringLiteral("image/png"));
  pkg.AddDefault(QStringLiteral("jpeg"), QStringLiteral("image/jpeg"));
  pkg.AddDefault(QStringLiteral("emf"), QStringLiteral("image/x-emf"));
  const QString mainPart = QStringLiteral("word/document.xml");
  // This relationship belongs to the package, not to a part, so its rId1 does not clash with the
  // main part's rId1.
  pkg.AddRelation(QString(), {QStringLiteral("rId1"), QString::fromLatin1(kRelTypeBase) + QStringLiteral("officeDocument"),
                              mainPart, false});
  PartContext mainCtx;
  mainCtx.name = mainPart;
  mainCtx.Relate(QStringLiteral("styles"), QStringLiteral("styles.xml"), false);
  mainCtx.Relate(QStringLiteral("settings"), QStringLiteral("settings.xml"), false);
  // The same test decides below whether the part is added. The two must agree, or the relationship
  // would point at nothing.
  if (listCount > 0)
    mainCtx.Relate(QStringLiteral("numbering"), QStringLiteral("numbering.xml"), false);

  // Headers and footers first: the section names their relationships.
  struct Story {
    QString part, rid, kind;
    QByteArray xml;
    PartContext ctx;
  };
  QList<Story> stories;
  int headerNo = 0, footerNo = 0;
  for (int isFooter = 0; isFooter < 2; ++isFooter) {
    for (int item = 0; item < 2; ++item) {
      const auto &story = isFooter ? footers[item] : headers[item];
      // Without its own first-page story, a first page shows an empty one.
      const bool emptyFirst = !story && item == 1 && page.differentFirstPage &&
                              (isFooter ? footers[0] : headers[0]);
      if (!story && !emptyFirst)
        continue;
      Story s;
      // Numbers are taken only by stories that are written, so the file names have no gaps.
      const QString base = isFooter ? QStringLiteral("footer%1.xml").arg(++footerNo)
                                    : QStringLiteral("header%1.xml").arg(++headerNo);
      s.part = QStringLiteral("word/") + base;
      s.kind = isFooter ? QStringLiteral("footer") : QStringLiteral("header");
      s.ctx.name = s.part;
      // Made in the main part's context because the section there refers to it. The kind must
      // still be the bare word here, as it serves as the relationship type; ":default" or ":first"
      // is added later.
      s.rid = mainCtx.Relate(s.kind, base, false);
      // The spool is not set yet, so Pump leaves this text in the writer. Set earlier, it would
      // send header text into the body's file.
      kXmlQuickWriter w;
      d.StartPart(w, isFooter ? "w:ftr" : "w:hdr", true);
      if (story)
        d.Story(w, s.ctx, *story, textWidth);
      else
        d.Story(w, s.ctx, kWordStory(), textWidth);
      w.EndDocument();
      s.xml = w.Bytes();
      s.kind += item == 0 ? QStringLiteral(":default") : QStringLiteral(":first");
      stories.append(s);
    }
  }

  QByteArray xml;
  std::shared_ptr<const kSpooledFile> spooled;
  {
    kXmlQuickWriter w;
    // Without a temporary folder the body is held in memory, as before.
    kSpoolWriter spool;
    QString spoolWhy;
    // If the file cannot be opened, d.spool stays null, Pump does nothing and the body is taken
    // from the writer at the end.
    if (spool.Open(spoolWhy))
      d.spool = &spool;
    d.StartPart(w, "w:document", false);
    w.Start("w:body");
    d.Story(w, mainCtx, *body, textWidth);
    w.Start("w:sectPr");
    // The references must come first in the section's properties, before the page size.
    for (const Story &s : stories) {
      const QStringList k = s.kind.split(QLatin1Char(':'));
      w.Empty(k[0] == QLatin1String("footer") ? "w:footerReference" : "w:headerReference");
      w.Attr("w:type", k[1]);
      w.Attr("r:id", s.rid);
    }
    w.Empty("w:pgSz");
    w.Attr("w:w", Twips(page.pageWidth));
    w.Attr("w:h", Twips(page.pageHeight));
    // Only a flag: the width and height above are written as they stand and are not swapped.
    if (page.orientation == 1)
      w.Attr("w:orient", "landscape");
    w.Empty("w:pgMar");
    w.Attr("w:top", Twips(page.topMargin));
    w.Attr("w:right", Twips(page.rightMargin));
    w.Attr("w:bottom", Twips(page.bottomMargin));
    w.Attr("w:left", Twips(page.leftMargin));
    w.Attr("w:header", Twips(page.headerDistance));
    w.Attr("w:footer", Twips(page.footerDistance));
    w.Attr("w:gutter", "0");
    // Without this element Word shows the default header on the first page and passes over the
    // "first" one.
    if (page.differentFirstPage)
      w.Empty("w:titlePg");
    w.End();
    w.End();
    w.EndDocument();
    // Checked before the file is finished, since a run that failed leaves the body incomplete.
    if (d.failed) {
      why = QStringLiteral("O corpo do documento não pôde ser lido de volta da pasta temporária: ") + QDir::tempPath();
      return false;
    }
    if (d.spool) {
      // Sends what was written since the last Pump, the section included. The pointer is then
      // cleared because the spool ends with this block while d lives on.
      d.spool->Append(w.Pending().data(), qint64(w.Pending().size()));
      d.spool = nullptr;
      spooled = spool.Finish(why);
      if (!spooled)
        return false;
    } else {
      xml = w.Bytes();
    }
  }
  if (spooled)
    pkg.AddFilePart(mainPart, kWordMainType + QStringLiteral("document.main+xml"), spooled);
  else
    pkg.AddPart(mainPart, kWordMainType + QStringLiteral("document.main+xml"), xml);
  pkg.AddPart(QStringLiteral("word/styles.xml"), kWordMainType + QStringLiteral("styles+xml"), StylesXml());
  pkg.AddPart(QStringLiteral("word/settings.xml"), kWordMainType + QStringLiteral("settings+xml"),
              SettingsXml(zoom, hasContents));
  if (listCount > 0)
    pkg.AddPart(QStringLiteral("word/numbering.xml"), kWordMainType + QStringLiteral("numbering+xml"),
                NumberingXml(listCount));
  for (const Story &s : stories) {
    // "header:default" is cut back to "header" for the content type.
    pkg.AddPart(s.part, kWordMainType + s.kind.section(QLatin1Char(':'), 0, 0) + QStringLiteral("+xml"), s.xml);
    for (const kPackageRelation &r : s.ctx.relations)
      pkg.AddRelation(s.part, r);
  }
  // Pictures are given no type of their own; the defaults registered at the top go by file
  // extension.
  for (const auto &[name, file] : d.media)
    pkg.AddFilePart(name, QString(), file);
  // Has to wait until here, as the links and pictures of the body were added while it was being
  // written.
  for (const kPackageRelation &r : mainCtx.relations)
    pkg.AddRelation(mainPart, r);
  pkg.properties = properties;
  return true;
}

// An empty array means failure, with the reason in why.
QByteArray kWordDocument::BuildDocx(QString &why) const
{
  kPackageWriter pkg;
  if (!FillDocx(pkg, why))
    return QByteArray();
  return pkg.Build(why);
}

bool kWordDocument::SaveDocx(const QString &path, QString &why) const
{
  kPackageWriter pkg;
  // When filling fails, Save is not reached and the path is left untouched.
  return FillDocx(pkg, why) && pkg.Save(path, why);
}

namespace {

// Tells whether a paragraph can be written ahead. It must have no other owner who could still
// change it, and nothing that needs the finished document: bookmark ids are not marked, and a
// contents field needs every heading. The pointer comes by reference because a copy would itself
// raise the count above 1.
bool SettledParagraph(const std::shared_ptr<kWordParagraph> &p)
{
  if (p.use_count() != 1 || !p->bookmarks.isEmpty() || !p->id.isEmpty() || p->tocLevels > 0)
    return false;
  // An inline picture is sized by the text width, which the page may still change.
  for (const kWordInline &i : p->items)
    if (i.picture && (i.picture.use_count() != 1 || !i.picture->floating))
      return false;
  return true;
}

bool SettledTable(const std::shared_ptr<kWordTable> &t);

// A cell's story is settled when each of its blocks is. This and SettledTable call each other, so
// one unsettled paragraph deep in a nested table keeps the whole outer table in memory.
bool SettledStory(const std::shared_ptr<kWordStory> &s)
{
  if (s.use_count() != 1)
    return false;
  for (const kWordBlock &b : s->blocks)
    if (!(b.paragraph ? SettledParagraph(b.paragraph) : b.table && SettledTable(b.table)))
      return false;
  return true;
}

bool SettledTable(const std::shared_ptr<kWordTable> &t)
{
  // Columns the text width shares depend on the page.
  if (t.use_count() != 1 || t->columnWidths.empty())
    return false;
  // Written this way round, the test also turns down a width that is not a number.
  for (double width : t->columnWidths)
    if (!(width > 0))
      return false;
  for (const auto &row : t->rows) {
    // A cell beyond the last column would be laid out by the text width, which is not known ahead
    // of the save.
    if (row.use_count() != 1 || row->cells.size() > t->columnWidths.size())
      return false;
    for (const auto &cell : row->cells)
      if (cell.use_count() != 1 || !SettledStory(cell->story))
        return false;
  }
  return true;
}

// A run already written has neither paragraph nor table, so it is not settled and later passes
// move it along as it is.
bool Settled(const kWordBlock &b)
{
  return b.paragraph ? SettledParagraph(b.paragraph) : b.table && SettledTable(b.table);
}

// Blocks added between two writings ahead, and blocks that always stay at
// the end: the next paragraph takes its format from the last, a mark id goes
// on the one before it.
constexpr size_t kWriteBatch = 256;
constexpr size_t kKeptTail = 4;

}  // namespace

// May be called again: an open spool is kept. False means no temporary file could be opened, and
// the body then simply stays in memory.
bool kWordDocument::StreamBody()
{
  if (spool_)
    return true;
  auto spool = std::make_shared<kSpoolWriter>();
  QString why;
  if (!spool->Open(why))
    return false;
  // Set only after a successful open, so a spool_ that is not null is one that can be written to.
  spool_ = std::move(spool);
  spoolFailed_ = false;
  writeAt_ = body->blocks.size() + kWriteBatch;
  return true;
}

// Replaces each stretch of adjacent settled blocks with one written block, in place and in order.
// With 300 blocks of which only number 10 is unsettled, the first 296 are looked at: a run for 0
// to 9, block 10, a run for 11 to 295 and the 4 kept at the end leave 7 blocks.
void kWordDocument::WriteSettledBlocks()
{
  std::vector<kWordBlock> &blocks = body->blocks;
  // Moved on even when nothing can be written, so the next attempt waits for another batch. The
  // end of the method sets it again from the shorter list.
  writeAt_ = blocks.size() + kWriteBatch;
  if (!spool_ || spoolFailed_)
    return;
  // Compared first because the subtraction would wrap around with fewer than four blocks.
  const size_t end = blocks.size() > kKeptTail ? blocks.size() - kKeptTail : 0;
  std::vector<kWordBlock> kept;
  kept.reserve(blocks.size());
  size_t i = 0;
  while (i < end) {
    if (!Settled(blocks[i])) {
      kept.push_back(std::move(blocks[i++]));
      continue;
    }
    size_t j = i;
    while (j < end && Settled(blocks[j]))
      ++j;
    auto run = std::make_shared<kWordWritten>();
    // A new writer for each run, so that its marks count from the start of the run, as Written
    // expects.
    DocWriter d;
    d.run = run.get();
    d.spool = spool_.get();
    // Must be read before the first block is written, since Pump may already append in the middle
    // of the run.
    run->offset = spool_->Size();
    PartContext ctx;
    kXmlQuickWriter w;
    for (size_t k = i; k < j; ++k) {
      // Headings are taken now because the blocks are let go at the end of this method.
      Headings(blocks[k], run->headings);
      // The text width is 0, meaning unknown. Settled has made sure that nothing in these blocks
      // uses it.
      d.Block(w, ctx, blocks[k], 0);
    }
    // A failed write leaves the blocks in memory, and streaming stops.
    if (!spool_->Append(w.Pending().constData(), qint64(w.Pending().size()))) {
      spoolFailed_ = true;
      break;
    }
    run->size = spool_->Size() - run->offset;
    // The counter starts at 1, so one less is the number of drawings written.
    run->drawings = d.drawingId - 1;
    kept.push_back(kWordBlock{nullptr, nullptr, std::move(run)});
    i = j;
  }
  // Normally moves just the tail. After a failed write it also brings back the blocks of that run
  // and those not yet looked at, none of which have been moved.
  for (; i < blocks.size(); ++i)
    kept.push_back(std::move(blocks[i]));
  // The old list, with the blocks now in the file, is freed when kept goes out of scope.
  blocks.swap(kept);
  writeAt_ = blocks.size() + kWriteBatch;
}
