#include "worddocument.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kMainType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

QString Num(double v)
{
  return QString::number(qint64(std::llround(v)));
}
QString Twips(double points)
{
  return Num(points * 20);
}
QString Emu(double points)
{
  return Num(points * 12700);
}
QString Hex(int rgb)
{
  return rgb < 0 ? QStringLiteral("auto") : QString::number(rgb & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

// The writer of one part: its relationships and the pictures it holds.
struct PartContext {
  QString name;  // word/document.xml
  QList<kPackageRelation> relations;
  QHash<QString, QString> links;  // address -> id
  int nextId = 1;
  QString Relate(const QString &type, const QString &target, bool external)
  {
    const QString id = QStringLiteral("rId%1").arg(nextId++);
    relations.append({id, QString::fromLatin1(kRelTypeBase) + type, target, external});
    return id;
  }
};

struct DocWriter {
  explicit DocWriter(const kWordDocument &d) : doc(d) {}
  const kWordDocument &doc;
  QList<QPair<QString, std::shared_ptr<const kSpooledFile>>> media;  // part name, its bytes
  int drawingId = 1;
  int bookmarkId = 0;
  std::vector<std::shared_ptr<kWordParagraph>> headings;  // for the contents field's entries

  void Font(QXmlStreamWriter &w, const kWordFont &f, bool link = false)
  {
    w.writeStartElement(kW, QStringLiteral("rPr"));
    if (link) {
      w.writeEmptyElement(kW, QStringLiteral("rStyle"));
      w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("Hyperlink"));
    }
    if (!f.name.isEmpty()) {
      w.writeEmptyElement(kW, QStringLiteral("rFonts"));
      for (const char *a : {"ascii", "hAnsi", "cs"})
        w.writeAttribute(kW, QString::fromLatin1(a), XmlSafeText(f.name));
    }
    if (f.bold)
      w.writeEmptyElement(kW, QStringLiteral("b"));
    if (f.italic)
      w.writeEmptyElement(kW, QStringLiteral("i"));
    if (f.color >= 0 || link) {
      w.writeEmptyElement(kW, QStringLiteral("color"));
      w.writeAttribute(kW, QStringLiteral("val"), link && f.color < 0 ? QStringLiteral("0563C1") : Hex(f.color));
    }
    if (f.size > 0) {
      w.writeEmptyElement(kW, QStringLiteral("sz"));
      w.writeAttribute(kW, QStringLiteral("val"), Num(f.size * 2));
    }
    if (f.underline || link) {
      w.writeEmptyElement(kW, QStringLiteral("u"));
      w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("single"));
    }
    w.writeEndElement();
  }

  void Border(QXmlStreamWriter &w, const QString &side, const kWordBorder &b)
  {
    w.writeEmptyElement(kW, side);
    if (b.lineStyle == 0) {
      w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("nil"));
      return;
    }
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("single"));
    w.writeAttribute(kW, QStringLiteral("sz"), QString::number(b.width));
    w.writeAttribute(kW, QStringLiteral("space"), QStringLiteral("0"));
    w.writeAttribute(kW, QStringLiteral("color"), Hex(b.color));
  }

  void Borders(QXmlStreamWriter &w, const QString &element, const kWordBorders &b)
  {
    if (!b.set)
      return;
    w.writeStartElement(kW, element);
    Border(w, QStringLiteral("top"), b.top);
    Border(w, QStringLiteral("left"), b.left);
    Border(w, QStringLiteral("bottom"), b.bottom);
    Border(w, QStringLiteral("right"), b.right);
    w.writeEndElement();
  }

  void Shading(QXmlStreamWriter &w, int rgb)
  {
    if (rgb < 0)
      return;
    w.writeEmptyElement(kW, QStringLiteral("shd"));
    w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("clear"));
    w.writeAttribute(kW, QStringLiteral("color"), QStringLiteral("auto"));
    w.writeAttribute(kW, QStringLiteral("fill"), Hex(rgb));
  }

  void Picture(QXmlStreamWriter &w, PartContext &ctx, const kWordPicture &pic, double textWidth)
  {
    const QString file = QStringLiteral("media/image%1.%2").arg(media.size() + 1).arg(pic.extension);
    media.append({QStringLiteral("word/") + file, pic.file});
    const QString rid = ctx.Relate(QStringLiteral("image"), file, false);
    double cx = pic.width, cy = pic.height;
    if (!pic.floating && pic.maxToTextWidth && textWidth > 0 && cx > textWidth) {
      cy = cy * textWidth / cx;
      cx = textWidth;
    }
    const int id = drawingId++;
    w.writeStartElement(kW, QStringLiteral("drawing"));
    if (pic.floating) {
      w.writeStartElement(kWp, QStringLiteral("anchor"));
      for (const char *a : {"distT", "distB", "distL", "distR", "simplePos"})
        w.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
      w.writeAttribute(QStringLiteral("relativeHeight"), QString::number(id));
      w.writeAttribute(QStringLiteral("behindDoc"), QStringLiteral("1"));
      w.writeAttribute(QStringLiteral("locked"), QStringLiteral("0"));
      w.writeAttribute(QStringLiteral("layoutInCell"), QStringLiteral("1"));
      w.writeAttribute(QStringLiteral("allowOverlap"), QStringLiteral("1"));
      w.writeEmptyElement(kWp, QStringLiteral("simplePos"));
      w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
      w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
      w.writeStartElement(kWp, QStringLiteral("positionH"));
      w.writeAttribute(QStringLiteral("relativeFrom"), QStringLiteral("page"));
      w.writeTextElement(kWp, QStringLiteral("posOffset"), Emu(pic.left));
      w.writeEndElement();
      w.writeStartElement(kWp, QStringLiteral("positionV"));
      w.writeAttribute(QStringLiteral("relativeFrom"), QStringLiteral("page"));
      w.writeTextElement(kWp, QStringLiteral("posOffset"), Emu(pic.top));
      w.writeEndElement();
    } else {
      w.writeStartElement(kWp, QStringLiteral("inline"));
      for (const char *a : {"distT", "distB", "distL", "distR"})
        w.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
    }
    w.writeEmptyElement(kWp, QStringLiteral("extent"));
    w.writeAttribute(QStringLiteral("cx"), Emu(cx));
    w.writeAttribute(QStringLiteral("cy"), Emu(cy));
    w.writeEmptyElement(kWp, QStringLiteral("effectExtent"));
    for (const char *a : {"l", "t", "r", "b"})
      w.writeAttribute(QString::fromLatin1(a), QStringLiteral("0"));
    if (pic.floating)
      w.writeEmptyElement(kWp, QStringLiteral("wrapNone"));
    w.writeEmptyElement(kWp, QStringLiteral("docPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Imagem %1").arg(id));
    w.writeEmptyElement(kWp, QStringLiteral("cNvGraphicFramePr"));
    w.writeStartElement(kA, QStringLiteral("graphic"));
    w.writeStartElement(kA, QStringLiteral("graphicData"));
    w.writeAttribute(QStringLiteral("uri"), kPic);
    w.writeStartElement(kPic, QStringLiteral("pic"));
    w.writeStartElement(kPic, QStringLiteral("nvPicPr"));
    w.writeEmptyElement(kPic, QStringLiteral("cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("image%1.%2").arg(media.size()).arg(pic.extension));
    w.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
    w.writeEndElement();
    w.writeStartElement(kPic, QStringLiteral("blipFill"));
    w.writeStartElement(kA, QStringLiteral("blip"));
    w.writeAttribute(kR, QStringLiteral("embed"), rid);
    // A colour key turns a metafile into a bitmap in some readers: keyed
    // transparency is kept for bitmaps only.
    if (pic.transparentWhite && pic.extension != QLatin1String("emf")) {
      w.writeStartElement(kA, QStringLiteral("clrChange"));
      w.writeStartElement(kA, QStringLiteral("clrFrom"));
      w.writeEmptyElement(kA, QStringLiteral("srgbClr"));
      w.writeAttribute(QStringLiteral("val"), QStringLiteral("FFFFFF"));
      w.writeEndElement();
      w.writeStartElement(kA, QStringLiteral("clrTo"));
      w.writeStartElement(kA, QStringLiteral("srgbClr"));
      w.writeAttribute(QStringLiteral("val"), QStringLiteral("FFFFFF"));
      w.writeEmptyElement(kA, QStringLiteral("alpha"));
      w.writeAttribute(QStringLiteral("val"), QStringLiteral("0"));
      w.writeEndElement();
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndElement();  // blip
    w.writeStartElement(kA, QStringLiteral("stretch"));
    w.writeEmptyElement(kA, QStringLiteral("fillRect"));
    w.writeEndElement();
    w.writeEndElement();  // blipFill
    w.writeStartElement(kPic, QStringLiteral("spPr"));
    w.writeStartElement(kA, QStringLiteral("xfrm"));
    if (pic.rotation)
      w.writeAttribute(QStringLiteral("rot"), QString::number(qint64(pic.rotation) * 60000));
    w.writeEmptyElement(kA, QStringLiteral("off"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEmptyElement(kA, QStringLiteral("ext"));
    w.writeAttribute(QStringLiteral("cx"), Emu(cx));
    w.writeAttribute(QStringLiteral("cy"), Emu(cy));
    w.writeEndElement();
    w.writeStartElement(kA, QStringLiteral("prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(kA, QStringLiteral("avLst"));
    w.writeEndElement();
    w.writeEndElement();  // spPr
    w.writeEndElement();  // pic
    w.writeEndElement();  // graphicData
    w.writeEndElement();  // graphic
    w.writeEndElement();  // inline / anchor
    w.writeEndElement();  // drawing
  }

  void FieldChar(QXmlStreamWriter &w, const kWordFont &f, const QString &type)
  {
    w.writeStartElement(kW, QStringLiteral("r"));
    Font(w, f);
    w.writeEmptyElement(kW, QStringLiteral("fldChar"));
    w.writeAttribute(kW, QStringLiteral("fldCharType"), type);
    w.writeEndElement();
  }

  void TextRun(QXmlStreamWriter &w, const kWordFont &f, const QString &text, bool link = false)
  {
    w.writeStartElement(kW, QStringLiteral("r"));
    Font(w, f, link);
    w.writeStartElement(kW, QStringLiteral("t"));
    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    w.writeCharacters(text);
    w.writeEndElement();
    w.writeEndElement();
  }

  void Field(QXmlStreamWriter &w, const kWordFont &f, const QString &instruction, const QString &shown)
  {
    FieldChar(w, f, QStringLiteral("begin"));
    w.writeStartElement(kW, QStringLiteral("r"));
    Font(w, f);
    w.writeStartElement(kW, QStringLiteral("instrText"));
    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    w.writeCharacters(instruction);
    w.writeEndElement();
    w.writeEndElement();
    FieldChar(w, f, QStringLiteral("separate"));
    TextRun(w, f, shown);
    FieldChar(w, f, QStringLiteral("end"));
  }

  void ParagraphProps(QXmlStreamWriter &w, const kWordParagraph &p, const QString &styleOverride = QString())
  {
    w.writeStartElement(kW, QStringLiteral("pPr"));
    const QString style = styleOverride.isEmpty() ? WordStyleId(p.style) : styleOverride;
    if (!style.isEmpty() && style != QLatin1String("Normal")) {
      w.writeEmptyElement(kW, QStringLiteral("pStyle"));
      w.writeAttribute(kW, QStringLiteral("val"), style);
    }
    if (p.numId > 0) {
      w.writeStartElement(kW, QStringLiteral("numPr"));
      w.writeEmptyElement(kW, QStringLiteral("ilvl"));
      w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("0"));
      w.writeEmptyElement(kW, QStringLiteral("numId"));
      w.writeAttribute(kW, QStringLiteral("val"), QString::number(p.numId));
      w.writeEndElement();
    }
    Borders(w, QStringLiteral("pBdr"), p.borders);
    Shading(w, p.shading);
    w.writeEmptyElement(kW, QStringLiteral("spacing"));
    w.writeAttribute(kW, QStringLiteral("before"), Twips(p.spaceBefore));
    w.writeAttribute(kW, QStringLiteral("after"), Twips(p.spaceAfter));
    w.writeAttribute(kW, QStringLiteral("line"), p.lineRule == 5 ? Num(p.lineSpacing * 20) : QStringLiteral("240"));
    w.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("auto"));
    w.writeEmptyElement(kW, QStringLiteral("ind"));
    w.writeAttribute(kW, QStringLiteral("left"), Twips(p.leftIndent));
    if (p.firstLineIndent < 0)
      w.writeAttribute(kW, QStringLiteral("hanging"), Twips(-p.firstLineIndent));
    else
      w.writeAttribute(kW, QStringLiteral("firstLine"), Twips(p.firstLineIndent));
    static const char *jc[] = {"left", "center", "right", "both"};
    w.writeEmptyElement(kW, QStringLiteral("jc"));
    w.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(jc[std::clamp(p.alignment, 0, 3)]));
    Font(w, p.markFont);
    w.writeEndElement();
  }

  void Paragraph(QXmlStreamWriter &w, PartContext &ctx, const kWordParagraph &p, double textWidth)
  {
    w.writeStartElement(kW, QStringLiteral("p"));
    ParagraphProps(w, p);
    QList<int> ids;
    for (const QString &b : p.bookmarks) {
      w.writeEmptyElement(kW, QStringLiteral("bookmarkStart"));
      w.writeAttribute(kW, QStringLiteral("id"), QString::number(bookmarkId));
      w.writeAttribute(kW, QStringLiteral("name"), XmlSafeText(b));
      ids.append(bookmarkId++);
    }
    bool tocOpen = false;
    std::vector<std::shared_ptr<kWordParagraph>> entries;
    for (const auto &h : headings)
      if ((h->style == -2 ? 1 : h->style == -3 ? 2 : 3) <= p.tocLevels)
        entries.push_back(h);
    if (p.tocLevels > 0) {
      FieldChar(w, p.font, QStringLiteral("begin"));
      w.writeStartElement(kW, QStringLiteral("r"));
      w.writeStartElement(kW, QStringLiteral("instrText"));
      w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
      w.writeCharacters(QStringLiteral(" TOC \\o \"1-%1\" \\h \\z \\u ").arg(p.tocLevels));
      w.writeEndElement();
      w.writeEndElement();
      FieldChar(w, p.font, QStringLiteral("separate"));
      tocOpen = true;
    }
    QString openLink;
    const auto closeLink = [&]() {
      if (!openLink.isNull())
        w.writeEndElement();
      openLink = QString();
    };
    for (const kWordInline &i : p.items) {
      if (i.link != openLink) {
        closeLink();
        if (!i.link.isEmpty()) {
          QString id = ctx.links.value(i.link);
          if (id.isEmpty()) {
            id = ctx.Relate(QStringLiteral("hyperlink"), XmlSafeText(i.link), true);
            ctx.links.insert(i.link, id);
          }
          w.writeStartElement(kW, QStringLiteral("hyperlink"));
          w.writeAttribute(kR, QStringLiteral("id"), id);
          openLink = i.link;
        }
      }
      const bool link = !i.link.isEmpty();
      switch (i.kind) {
        case kWordInline::Text: TextRun(w, p.font, i.text, link); break;
        case kWordInline::Tab:
        case kWordInline::LineBreak:
        case kWordInline::PageBreak:
          w.writeStartElement(kW, QStringLiteral("r"));
          Font(w, p.font, link);
          if (i.kind == kWordInline::Tab) {
            w.writeEmptyElement(kW, QStringLiteral("tab"));
          } else {
            w.writeEmptyElement(kW, QStringLiteral("br"));
            if (i.kind == kWordInline::PageBreak)
              w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("page"));
          }
          w.writeEndElement();
          break;
        case kWordInline::PageField: Field(w, p.font, QStringLiteral(" PAGE "), QStringLiteral("1")); break;
        case kWordInline::PagesField: Field(w, p.font, QStringLiteral(" NUMPAGES "), QStringLiteral("1")); break;
        case kWordInline::Picture:
          if (i.picture) {
            w.writeStartElement(kW, QStringLiteral("r"));
            Picture(w, ctx, *i.picture, textWidth);
            w.writeEndElement();
          }
          break;
      }
    }
    closeLink();
    if (tocOpen && entries.empty())
      FieldChar(w, p.font, QStringLiteral("end"));
    for (int id : ids) {
      w.writeEmptyElement(kW, QStringLiteral("bookmarkEnd"));
      w.writeAttribute(kW, QStringLiteral("id"), QString::number(id));
    }
    w.writeEndElement();
    // The contents field's entries as they stand until it is updated.
    if (tocOpen && !entries.empty()) {
      for (size_t k = 0; k < entries.size(); ++k) {
        const kWordParagraph &h = *entries[k];
        w.writeStartElement(kW, QStringLiteral("p"));
        kWordParagraph entry;
        entry.leftIndent = h.style == -3 ? 11 : (h.style == -4 ? 22 : 0);
        ParagraphProps(w, entry, h.style == -2 ? QStringLiteral("TOC1") : QStringLiteral("TOC2"));
        kWordFont f;
        TextRun(w, f, h.Text().replace(QChar(11), QLatin1Char(' ')));
        if (k + 1 == entries.size())
          FieldChar(w, f, QStringLiteral("end"));
        w.writeEndElement();
      }
    }
  }

  void Table(QXmlStreamWriter &w, PartContext &ctx, const kWordTable &t, double textWidth)
  {
    const int columns = std::max(1, t.ColumnCount());
    std::vector<double> widths(size_t(columns), textWidth > 0 ? textWidth / columns : 100);
    for (int c = 0; c < t.ColumnCount(); ++c)
      if (t.columnWidths[size_t(c)] > 0)
        widths[size_t(c)] = t.columnWidths[size_t(c)];
    w.writeStartElement(kW, QStringLiteral("tbl"));
    w.writeStartElement(kW, QStringLiteral("tblPr"));
    w.writeEmptyElement(kW, QStringLiteral("tblW"));
    w.writeAttribute(kW, QStringLiteral("w"), QStringLiteral("0"));
    w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("auto"));
    if (t.leftIndent != 0) {
      w.writeEmptyElement(kW, QStringLiteral("tblInd"));
      w.writeAttribute(kW, QStringLiteral("w"), Twips(t.leftIndent));
      w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("dxa"));
    }
    if (t.borders.set) {
      Borders(w, QStringLiteral("tblBorders"), t.borders);
    } else if (t.format > 0) {
      // Word's table formats: a plain grid here.
      kWordBorders grid;
      grid.set = true;
      grid.top = grid.left = grid.bottom = grid.right = kWordBorder{1, 4, 0};
      w.writeStartElement(kW, QStringLiteral("tblBorders"));
      for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        Border(w, QString::fromLatin1(side), grid.top);
      w.writeEndElement();
    }
    w.writeEmptyElement(kW, QStringLiteral("tblLayout"));
    w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("fixed"));
    w.writeEndElement();
    w.writeStartElement(kW, QStringLiteral("tblGrid"));
    for (double width : widths) {
      w.writeEmptyElement(kW, QStringLiteral("gridCol"));
      w.writeAttribute(kW, QStringLiteral("w"), Twips(width));
    }
    w.writeEndElement();
    for (const auto &row : t.rows) {
      w.writeStartElement(kW, QStringLiteral("tr"));
      for (size_t c = 0; c < row->cells.size(); ++c) {
        const kWordCell &cell = *row->cells[c];
        w.writeStartElement(kW, QStringLiteral("tc"));
        w.writeStartElement(kW, QStringLiteral("tcPr"));
        w.writeEmptyElement(kW, QStringLiteral("tcW"));
        w.writeAttribute(kW, QStringLiteral("w"), Twips(c < widths.size() ? widths[c] : widths.back()));
        w.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("dxa"));
        Borders(w, QStringLiteral("tcBorders"), cell.borders);
        Shading(w, cell.shading);
        if (cell.verticalAlignment == 1) {
          w.writeEmptyElement(kW, QStringLiteral("vAlign"));
          w.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("center"));
        }
        w.writeEndElement();
        Story(w, ctx, *cell.story, c < widths.size() ? widths[c] : textWidth);
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }

  void Story(QXmlStreamWriter &w, PartContext &ctx, const kWordStory &story, double textWidth)
  {
    for (const kWordBlock &b : story.blocks) {
      if (b.paragraph)
        Paragraph(w, ctx, *b.paragraph, textWidth);
      else if (b.table)
        Table(w, ctx, *b.table, textWidth);
    }
    // A story, a cell above all, ends with a paragraph.
    if (story.blocks.empty() || !story.blocks.back().paragraph) {
      w.writeStartElement(kW, QStringLiteral("p"));
      w.writeEndElement();
    }
  }

  void StartPart(QXmlStreamWriter &w, const QString &root)
  {
    w.setAutoFormatting(false);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeNamespace(kW, QStringLiteral("w"));
    w.writeNamespace(kR, QStringLiteral("r"));
    w.writeNamespace(kWp, QStringLiteral("wp"));
    w.writeNamespace(kA, QStringLiteral("a"));
    w.writeNamespace(kPic, QStringLiteral("pic"));
    w.writeStartElement(kW, root);
  }
};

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
  if (zoom > 0) {
    w.writeEmptyElement(kW, QStringLiteral("zoom"));
    w.writeAttribute(kW, QStringLiteral("percent"), QString::number(zoom));
  }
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

void kWordDocument::FillDocx(kPackageWriter &pkg) const
{
  DocWriter d(*this);
  const double textWidth = page.pageWidth - page.leftMargin - page.rightMargin;
  for (const auto &p : body->AllParagraphs())
    if (p->style == -2 || p->style == -3 || p->style == -4)
      d.headings.push_back(p);
  pkg.AddDefault(QStringLiteral("png"), QStringLiteral("image/png"));
  pkg.AddDefault(QStringLiteral("jpeg"), QStringLiteral("image/jpeg"));
  pkg.AddDefault(QStringLiteral("emf"), QStringLiteral("image/x-emf"));
  const QString mainPart = QStringLiteral("word/document.xml");
  pkg.AddRelation(QString(), {QStringLiteral("rId1"), QString::fromLatin1(kRelTypeBase) + QStringLiteral("officeDocument"),
                              mainPart, false});
  PartContext mainCtx;
  mainCtx.name = mainPart;
  mainCtx.Relate(QStringLiteral("styles"), QStringLiteral("styles.xml"), false);
  mainCtx.Relate(QStringLiteral("settings"), QStringLiteral("settings.xml"), false);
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
      const QString base = isFooter ? QStringLiteral("footer%1.xml").arg(++footerNo)
                                    : QStringLiteral("header%1.xml").arg(++headerNo);
      s.part = QStringLiteral("word/") + base;
      s.kind = isFooter ? QStringLiteral("footer") : QStringLiteral("header");
      s.ctx.name = s.part;
      s.rid = mainCtx.Relate(s.kind, base, false);
      QXmlStreamWriter w(&s.xml);
      d.StartPart(w, isFooter ? QStringLiteral("ftr") : QStringLiteral("hdr"));
      if (story)
        d.Story(w, s.ctx, *story, textWidth);
      else
        d.Story(w, s.ctx, kWordStory(), textWidth);
      w.writeEndDocument();
      s.kind += item == 0 ? QStringLiteral(":default") : QStringLiteral(":first");
      stories.append(s);
    }
  }

  QByteArray xml;
  {
    // Written into a text and encoded once: a writer on a byte array sends
    // every token through a device, several times slower for a large body.
    QString text;
    QXmlStreamWriter w(&text);
    d.StartPart(w, QStringLiteral("document"));
    w.writeStartElement(kW, QStringLiteral("body"));
    d.Story(w, mainCtx, *body, textWidth);
    w.writeStartElement(kW, QStringLiteral("sectPr"));
    for (const Story &s : stories) {
      const QStringList k = s.kind.split(QLatin1Char(':'));
      w.writeEmptyElement(kW, k[0] + QStringLiteral("Reference"));
      w.writeAttribute(kW, QStringLiteral("type"), k[1]);
      w.writeAttribute(kR, QStringLiteral("id"), s.rid);
    }
    w.writeEmptyElement(kW, QStringLiteral("pgSz"));
    w.writeAttribute(kW, QStringLiteral("w"), Twips(page.pageWidth));
    w.writeAttribute(kW, QStringLiteral("h"), Twips(page.pageHeight));
    if (page.orientation == 1)
      w.writeAttribute(kW, QStringLiteral("orient"), QStringLiteral("landscape"));
    w.writeEmptyElement(kW, QStringLiteral("pgMar"));
    w.writeAttribute(kW, QStringLiteral("top"), Twips(page.topMargin));
    w.writeAttribute(kW, QStringLiteral("right"), Twips(page.rightMargin));
    w.writeAttribute(kW, QStringLiteral("bottom"), Twips(page.bottomMargin));
    w.writeAttribute(kW, QStringLiteral("left"), Twips(page.leftMargin));
    w.writeAttribute(kW, QStringLiteral("header"), Twips(page.headerDistance));
    w.writeAttribute(kW, QStringLiteral("footer"), Twips(page.footerDistance));
    w.writeAttribute(kW, QStringLiteral("gutter"), QStringLiteral("0"));
    if (page.differentFirstPage)
      w.writeEmptyElement(kW, QStringLiteral("titlePg"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    xml = text.toUtf8();
  }
  pkg.AddPart(mainPart, kMainType + QStringLiteral("document.main+xml"), xml);
  pkg.AddPart(QStringLiteral("word/styles.xml"), kMainType + QStringLiteral("styles+xml"), StylesXml());
  pkg.AddPart(QStringLiteral("word/settings.xml"), kMainType + QStringLiteral("settings+xml"),
              SettingsXml(zoom, hasContents));
  if (listCount > 0)
    pkg.AddPart(QStringLiteral("word/numbering.xml"), kMainType + QStringLiteral("numbering+xml"),
                NumberingXml(listCount));
  for (const Story &s : stories) {
    pkg.AddPart(s.part, kMainType + s.kind.section(QLatin1Char(':'), 0, 0) + QStringLiteral("+xml"), s.xml);
    for (const kPackageRelation &r : s.ctx.relations)
      pkg.AddRelation(s.part, r);
  }
  for (const auto &[name, file] : d.media)
    pkg.AddFilePart(name, QString(), file);
  for (const kPackageRelation &r : mainCtx.relations)
    pkg.AddRelation(mainPart, r);
  pkg.properties = properties;
}

QByteArray kWordDocument::BuildDocx(QString &why) const
{
  kPackageWriter pkg;
  FillDocx(pkg);
  return pkg.Build(why);
}

bool kWordDocument::SaveDocx(const QString &path, QString &why) const
{
  kPackageWriter pkg;
  FillDocx(pkg);
  return pkg.Save(path, why);
}
