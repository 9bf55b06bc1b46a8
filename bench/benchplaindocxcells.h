#pragma once
// The honest limit of a document whose every paragraph and table cell
// carries its own format (spacing, indents, alignment, fonts, cell widths,
// borders and shading): the same body, header and footer parts, byte for
// byte, with the styles, settings, properties, content types and
// relationships, written with QXmlStreamWriter into a libzip archive alone. Text,
// line and page breaks, tabs, page fields and tables only; no pictures,
// links, bookmarks, lists or contents fields.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <zip.h>

#include "worddocument.h"

namespace benchplaindocx {

namespace cells {

inline QString N(double points)
{
  return QString::number(std::llround(points * 20));
}

inline QString Hex(int rgb)
{
  if (rgb < 0)
    return QStringLiteral("auto");
  return QStringLiteral("%1").arg(rgb, 6, 16, QChar('0')).toUpper();
}

struct Writer {
  QXmlStreamWriter &w;
  double textWidth;

  void Font(const kWordFont &f)
  {
    w.writeStartElement(QStringLiteral("w:rPr"));
    if (!f.name.isEmpty()) {
      w.writeEmptyElement(QStringLiteral("w:rFonts"));
      w.writeAttribute(QStringLiteral("w:ascii"), f.name);
      w.writeAttribute(QStringLiteral("w:hAnsi"), f.name);
      w.writeAttribute(QStringLiteral("w:cs"), f.name);
    }
    if (f.bold)
      w.writeEmptyElement(QStringLiteral("w:b"));
    if (f.italic)
      w.writeEmptyElement(QStringLiteral("w:i"));
    if (f.color >= 0) {
      w.writeEmptyElement(QStringLiteral("w:color"));
      w.writeAttribute(QStringLiteral("w:val"), Hex(f.color));
    }
    if (f.size > 0) {
      w.writeEmptyElement(QStringLiteral("w:sz"));
      w.writeAttribute(QStringLiteral("w:val"), QString::number(std::llround(f.size * 2)));
    }
    if (f.underline) {
      w.writeEmptyElement(QStringLiteral("w:u"));
      w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    }
    w.writeEndElement();
  }

  void Borders(const QString &element, const kWordBorders &b)
  {
    if (!b.set)
      return;
    w.writeStartElement(element);
    const std::pair<const char *, const kWordBorder *> sides[] = {
        {"w:top", &b.top}, {"w:left", &b.left}, {"w:bottom", &b.bottom}, {"w:right", &b.right}};
    for (const auto &[side, border] : sides) {
      w.writeEmptyElement(QLatin1String(side));
      if (border->lineStyle == 0) {
        w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("nil"));
        continue;
      }
      w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
      w.writeAttribute(QStringLiteral("w:sz"), QString::number(border->width));
      w.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
      w.writeAttribute(QStringLiteral("w:color"), Hex(border->color));
    }
    w.writeEndElement();
  }

  void Shading(int rgb)
  {
    if (rgb < 0)
      return;
    w.writeEmptyElement(QStringLiteral("w:shd"));
    w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("clear"));
    w.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
    w.writeAttribute(QStringLiteral("w:fill"), Hex(rgb));
  }

  static QString StyleId(int style)
  {
    switch (style) {
      case -2: return QStringLiteral("Heading1");
      case -3: return QStringLiteral("Heading2");
      case -4: return QStringLiteral("Heading3");
      case -11: return QStringLiteral("Index1");
      case -32: return QStringLiteral("Header");
      case -33: return QStringLiteral("Footer");
      case -63: return QStringLiteral("Title");
      case -75: return QStringLiteral("Subtitle");
      case -77: return QStringLiteral("Date");
      default: return QString();
    }
  }

  void Run(const kWordFont &f, const QString &element, const QString &text, const char *type = nullptr)
  {
    w.writeStartElement(QStringLiteral("w:r"));
    Font(f);
    if (element == QLatin1String("w:t") || element == QLatin1String("w:instrText")) {
      w.writeStartElement(element);
      w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
      w.writeCharacters(text);
      w.writeEndElement();
    } else {
      w.writeEmptyElement(element);
      if (type)
        w.writeAttribute(element == QLatin1String("w:br") ? QStringLiteral("w:type") : QStringLiteral("w:fldCharType"),
                         QLatin1String(type));
    }
    w.writeEndElement();
  }

  void Field(const kWordFont &f, const QString &instruction)
  {
    Run(f, QStringLiteral("w:fldChar"), QString(), "begin");
    Run(f, QStringLiteral("w:instrText"), instruction);
    Run(f, QStringLiteral("w:fldChar"), QString(), "separate");
    Run(f, QStringLiteral("w:t"), QStringLiteral("1"));
    Run(f, QStringLiteral("w:fldChar"), QString(), "end");
  }

  void Paragraph(const kWordParagraph &p)
  {
    w.writeStartElement(QStringLiteral("w:p"));
    w.writeStartElement(QStringLiteral("w:pPr"));
    const QString style = StyleId(p.style);
    if (!style.isEmpty()) {
      w.writeEmptyElement(QStringLiteral("w:pStyle"));
      w.writeAttribute(QStringLiteral("w:val"), style);
    }
    Borders(QStringLiteral("w:pBdr"), p.borders);
    Shading(p.shading);
    w.writeEmptyElement(QStringLiteral("w:spacing"));
    w.writeAttribute(QStringLiteral("w:before"), N(p.spaceBefore));
    w.writeAttribute(QStringLiteral("w:after"), N(p.spaceAfter));
    w.writeAttribute(QStringLiteral("w:line"), p.lineRule == 5 ? N(p.lineSpacing) : QStringLiteral("240"));
    w.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    w.writeEmptyElement(QStringLiteral("w:ind"));
    w.writeAttribute(QStringLiteral("w:left"), N(p.leftIndent));
    if (p.firstLineIndent < 0)
      w.writeAttribute(QStringLiteral("w:hanging"), N(-p.firstLineIndent));
    else
      w.writeAttribute(QStringLiteral("w:firstLine"), N(p.firstLineIndent));
    static const char *jc[] = {"left", "center", "right", "both"};
    w.writeEmptyElement(QStringLiteral("w:jc"));
    w.writeAttribute(QStringLiteral("w:val"), QLatin1String(jc[std::clamp(p.alignment, 0, 3)]));
    Font(p.markFont);
    w.writeEndElement();
    for (const kWordInline &i : p.items) {
      switch (i.kind) {
        case kWordInline::Text: Run(p.font, QStringLiteral("w:t"), i.text); break;
        case kWordInline::Tab: Run(p.font, QStringLiteral("w:tab"), QString()); break;
        case kWordInline::LineBreak: Run(p.font, QStringLiteral("w:br"), QString()); break;
        case kWordInline::PageBreak: Run(p.font, QStringLiteral("w:br"), QString(), "page"); break;
        case kWordInline::PageField: Field(p.font, QStringLiteral(" PAGE ")); break;
        case kWordInline::PagesField: Field(p.font, QStringLiteral(" NUMPAGES ")); break;
        case kWordInline::Picture: break;
      }
    }
    w.writeEndElement();
  }

  void Table(const kWordTable &t, double width)
  {
    const int columns = std::max(1, t.ColumnCount());
    std::vector<double> widths(size_t(columns), width > 0 ? width / columns : 100);
    for (int c = 0; c < t.ColumnCount(); ++c)
      if (t.columnWidths[size_t(c)] > 0)
        widths[size_t(c)] = t.columnWidths[size_t(c)];
    std::vector<QString> twips;
    for (double cw : widths)
      twips.push_back(N(cw));
    w.writeStartElement(QStringLiteral("w:tbl"));
    w.writeStartElement(QStringLiteral("w:tblPr"));
    w.writeEmptyElement(QStringLiteral("w:tblW"));
    w.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("auto"));
    if (t.leftIndent != 0) {
      w.writeEmptyElement(QStringLiteral("w:tblInd"));
      w.writeAttribute(QStringLiteral("w:w"), N(t.leftIndent));
      w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
    }
    Borders(QStringLiteral("w:tblBorders"), t.borders);
    w.writeEmptyElement(QStringLiteral("w:tblLayout"));
    w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("fixed"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("w:tblGrid"));
    for (const QString &cw : twips) {
      w.writeEmptyElement(QStringLiteral("w:gridCol"));
      w.writeAttribute(QStringLiteral("w:w"), cw);
    }
    w.writeEndElement();
    for (const auto &row : t.rows) {
      w.writeStartElement(QStringLiteral("w:tr"));
      for (size_t c = 0; c < row->cells.size(); ++c) {
        const kWordCell &cell = *row->cells[c];
        w.writeStartElement(QStringLiteral("w:tc"));
        w.writeStartElement(QStringLiteral("w:tcPr"));
        w.writeEmptyElement(QStringLiteral("w:tcW"));
        w.writeAttribute(QStringLiteral("w:w"), c < twips.size() ? twips[c] : twips.back());
        w.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        Borders(QStringLiteral("w:tcBorders"), cell.borders);
        Shading(cell.shading);
        if (cell.verticalAlignment == 1) {
          w.writeEmptyElement(QStringLiteral("w:vAlign"));
          w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("center"));
        }
        w.writeEndElement();
        Story(*cell.story, c < widths.size() ? widths[c] : width);
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }

  void Story(const kWordStory &s, double width)
  {
    for (const kWordBlock &b : s.blocks) {
      if (b.paragraph)
        Paragraph(*b.paragraph);
      else if (b.table)
        Table(*b.table, width);
    }
    if (s.blocks.empty() || !s.blocks.back().paragraph) {
      w.writeStartElement(QStringLiteral("w:p"));
      w.writeEndElement();
    }
  }
};

inline void Root(QXmlStreamWriter &w, const QString &root)
{
  w.writeStartElement(root);
  const char *ns[][2] = {{"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
                         {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
                         {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
                         {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
                         {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"}};
  for (const auto &n : ns)
    w.writeAttribute(QLatin1String(n[0]), QLatin1String(n[1]));
}

inline QByteArray Relationships(const std::vector<std::pair<QString, QString>> &typeAndTarget)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Relationships"));
  w.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
  int id = 1;
  for (const auto &[type, target] : typeAndTarget) {
    w.writeEmptyElement(QStringLiteral("Relationship"));
    w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
    w.writeAttribute(QStringLiteral("Type"), type);
    w.writeAttribute(QStringLiteral("Target"), target);
  }
  w.writeEndDocument();
  return bytes;
}

inline QByteArray Styles()
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("w:styles"));
  w.writeAttribute(QStringLiteral("xmlns:w"), QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
  w.writeStartElement(QStringLiteral("w:docDefaults"));
  w.writeStartElement(QStringLiteral("w:rPrDefault"));
  w.writeStartElement(QStringLiteral("w:rPr"));
  w.writeEmptyElement(QStringLiteral("w:rFonts"));
  for (const char *a : {"w:ascii", "w:hAnsi", "w:cs"})
    w.writeAttribute(QLatin1String(a), QStringLiteral("Arial"));
  w.writeEmptyElement(QStringLiteral("w:sz"));
  w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("20"));
  w.writeEmptyElement(QStringLiteral("w:lang"));
  w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("pt-BR"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  const struct {
    const char *id, *name;
    int outline;
  } styles[] = {{"Normal", "Normal", -1},     {"Heading1", "heading 1", 0}, {"Heading2", "heading 2", 1},
                {"Heading3", "heading 3", 2}, {"Index1", "index 1", -1},    {"Header", "header", -1},
                {"Footer", "footer", -1},     {"Title", "Title", -1},       {"Subtitle", "Subtitle", -1},
                {"Date", "Date", -1},         {"TOC1", "toc 1", -1},        {"TOC2", "toc 2", -1},
                {"Hyperlink", "Hyperlink", -1}};
  for (const auto &st : styles) {
    const QString id = QLatin1String(st.id);
    const bool normal = id == QLatin1String("Normal"), character = id == QLatin1String("Hyperlink");
    w.writeStartElement(QStringLiteral("w:style"));
    w.writeAttribute(QStringLiteral("w:type"), character ? QStringLiteral("character") : QStringLiteral("paragraph"));
    if (normal)
      w.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("w:styleId"), id);
    w.writeEmptyElement(QStringLiteral("w:name"));
    w.writeAttribute(QStringLiteral("w:val"), QLatin1String(st.name));
    if (!normal && !character) {
      w.writeEmptyElement(QStringLiteral("w:basedOn"));
      w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("Normal"));
    }
    if (st.outline >= 0) {
      w.writeStartElement(QStringLiteral("w:pPr"));
      w.writeEmptyElement(QStringLiteral("w:keepNext"));
      w.writeEmptyElement(QStringLiteral("w:outlineLvl"));
      w.writeAttribute(QStringLiteral("w:val"), QString::number(st.outline));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndDocument();
  return bytes;
}

inline QByteArray Settings()
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("w:settings"));
  w.writeAttribute(QStringLiteral("xmlns:w"), QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
  w.writeEmptyElement(QStringLiteral("w:defaultTabStop"));
  w.writeAttribute(QStringLiteral("w:val"), QStringLiteral("709"));
  w.writeEndDocument();
  return bytes;
}

inline QByteArray App()
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Properties"));
  w.writeAttribute(QStringLiteral("xmlns"),
                   QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
  w.writeTextElement(QStringLiteral("Application"), QStringLiteral("ZORV"));
  w.writeEndDocument();
  return bytes;
}

// The content types of the parts named, in order.
inline QByteArray ContentTypes(const std::vector<std::pair<QString, QByteArray>> &parts)
{
  const QString main = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Types"));
  w.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
  const char *defaults[][2] = {{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
                               {"xml", "application/xml"},
                               {"png", "image/png"},
                               {"jpeg", "image/jpeg"},
                               {"emf", "image/x-emf"}};
  for (const auto &d : defaults) {
    w.writeEmptyElement(QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("Extension"), QLatin1String(d[0]));
    w.writeAttribute(QStringLiteral("ContentType"), QLatin1String(d[1]));
  }
  for (const auto &part : parts) {
    const QString &name = part.first;
    QString type;
    if (name == QLatin1String("word/document.xml"))
      type = main + QStringLiteral("document.main+xml");
    else if (name.startsWith(QLatin1String("word/")) && !name.contains(QLatin1String("_rels")))
      type = main + name.mid(5).remove(QRegularExpression(QStringLiteral("[0-9]*\\.xml$"))) + QStringLiteral("+xml");
    else if (name == QLatin1String("docProps/core.xml"))
      type = QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml");
    else if (name == QLatin1String("docProps/app.xml"))
      type = QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml");
    else if (name == QLatin1String("docProps/custom.xml"))
      type = QStringLiteral("application/vnd.openxmlformats-officedocument.custom-properties+xml");
    if (type.isEmpty())
      continue;
    w.writeEmptyElement(QStringLiteral("Override"));
    w.writeAttribute(QStringLiteral("PartName"), QLatin1Char('/') + name);
    w.writeAttribute(QStringLiteral("ContentType"), type);
  }
  w.writeEndDocument();
  return bytes;
}

}  // namespace cells

// A header or footer part.
inline QByteArray FormattedStoryPart(const kWordDocument &doc, const kWordStory &s, bool footer)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  cells::Root(w, footer ? QStringLiteral("w:ftr") : QStringLiteral("w:hdr"));
  cells::Writer{w, doc.page.pageWidth - doc.page.leftMargin - doc.page.rightMargin}.Story(s, 0);
  w.writeEndDocument();
  return bytes;
}

// The body part; its section names the parts in the order given (kind
// "header" or "footer", type "default" or "first", relationship id).
inline QByteArray FormattedBodyPart(const kWordDocument &doc,
                                    const std::vector<std::pair<QString, QString>> &references)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  // As on a text: the declaration names no encoding.
  w.writeDTD(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>"));
  cells::Root(w, QStringLiteral("w:document"));
  w.writeStartElement(QStringLiteral("w:body"));
  const kWordPageSetup &pg = doc.page;
  cells::Writer writer{w, pg.pageWidth - pg.leftMargin - pg.rightMargin};
  writer.Story(*doc.body, writer.textWidth);
  w.writeStartElement(QStringLiteral("w:sectPr"));
  int id = 3;
  for (const auto &[element, type] : references) {
    w.writeEmptyElement(element);
    w.writeAttribute(QStringLiteral("w:type"), type);
    w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId%1").arg(id++));
  }
  w.writeEmptyElement(QStringLiteral("w:pgSz"));
  w.writeAttribute(QStringLiteral("w:w"), cells::N(pg.pageWidth));
  w.writeAttribute(QStringLiteral("w:h"), cells::N(pg.pageHeight));
  if (pg.orientation == 1)
    w.writeAttribute(QStringLiteral("w:orient"), QStringLiteral("landscape"));
  w.writeEmptyElement(QStringLiteral("w:pgMar"));
  w.writeAttribute(QStringLiteral("w:top"), cells::N(pg.topMargin));
  w.writeAttribute(QStringLiteral("w:right"), cells::N(pg.rightMargin));
  w.writeAttribute(QStringLiteral("w:bottom"), cells::N(pg.bottomMargin));
  w.writeAttribute(QStringLiteral("w:left"), cells::N(pg.leftMargin));
  w.writeAttribute(QStringLiteral("w:header"), cells::N(pg.headerDistance));
  w.writeAttribute(QStringLiteral("w:footer"), cells::N(pg.footerDistance));
  w.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
  if (pg.differentFirstPage)
    w.writeEmptyElement(QStringLiteral("w:titlePg"));
  w.writeEndDocument();
  return bytes;
}

// Every part of the document, the body, headers and footers with their
// per-cell formats, into the archive; "" or what failed.
inline QString WriteFormattedDocx(const kWordDocument &doc, const QString &path)
{
  const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
  std::vector<std::pair<QString, QByteArray>> stories;
  std::vector<std::pair<QString, QString>> references;
  std::vector<std::pair<QString, QString>> bodyRelations = {{rel + QStringLiteral("styles"), QStringLiteral("styles.xml")},
                                                            {rel + QStringLiteral("settings"), QStringLiteral("settings.xml")}};
  int headers = 0, footers = 0;
  for (int footer = 0; footer < 2; ++footer)
    for (int k = 0; k < 2; ++k) {
      const auto &story = footer ? doc.footers[k] : doc.headers[k];
      if (!story)
        continue;
      const QString kind = footer ? QStringLiteral("footer") : QStringLiteral("header");
      const QString base = QStringLiteral("%1%2.xml").arg(kind).arg(footer ? ++footers : ++headers);
      stories.emplace_back(QStringLiteral("word/") + base, FormattedStoryPart(doc, *story, footer));
      references.emplace_back(QStringLiteral("w:%1Reference").arg(kind),
                              k == 0 ? QStringLiteral("default") : QStringLiteral("first"));
      bodyRelations.emplace_back(rel + kind, base);
    }
  std::vector<std::pair<QString, QByteArray>> parts;
  parts.emplace_back(QStringLiteral("word/document.xml"), FormattedBodyPart(doc, references));
  parts.emplace_back(QStringLiteral("word/styles.xml"), cells::Styles());
  parts.emplace_back(QStringLiteral("word/settings.xml"), cells::Settings());
  for (auto &story : stories)
    parts.push_back(std::move(story));
  parts.emplace_back(QStringLiteral("word/_rels/document.xml.rels"), cells::Relationships(bodyRelations));
  QByteArray core;
  {
    QXmlStreamWriter w(&core);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("cp:coreProperties"));
    w.writeAttribute(QStringLiteral("xmlns:cp"),
                     QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"));
    w.writeAttribute(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.writeAttribute(QStringLiteral("xmlns:dcterms"), QStringLiteral("http://purl.org/dc/terms/"));
    if (!doc.properties.title.isEmpty())
      w.writeTextElement(QStringLiteral("dc:title"), doc.properties.title);
    if (!doc.properties.creator.isEmpty())
      w.writeTextElement(QStringLiteral("dc:creator"), doc.properties.creator);
    if (!doc.properties.description.isEmpty())
      w.writeTextElement(QStringLiteral("dc:description"), doc.properties.description);
    w.writeEndDocument();
  }
  parts.emplace_back(QStringLiteral("docProps/core.xml"), core);
  parts.emplace_back(QStringLiteral("docProps/app.xml"), cells::App());
  std::vector<std::pair<QString, QString>> packageRelations = {
      {rel + QStringLiteral("officeDocument"), QStringLiteral("word/document.xml")},
      {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
       QStringLiteral("docProps/core.xml")},
      {rel + QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")}};
  if (!doc.properties.custom.isEmpty()) {
    QByteArray custom;
    QXmlStreamWriter w(&custom);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Properties"));
    w.writeAttribute(QStringLiteral("xmlns"),
                     QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"));
    w.writeAttribute(QStringLiteral("xmlns:vt"),
                     QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"));
    int pid = 2;
    for (const auto &c : doc.properties.custom) {
      w.writeStartElement(QStringLiteral("property"));
      w.writeAttribute(QStringLiteral("fmtid"), QStringLiteral("{D5CDD505-2E9C-101B-9397-08002B2CF9AE}"));
      w.writeAttribute(QStringLiteral("pid"), QString::number(pid++));
      w.writeAttribute(QStringLiteral("name"), c.first);
      w.writeTextElement(QStringLiteral("vt:lpwstr"), c.second);
      w.writeEndElement();
    }
    w.writeEndDocument();
    parts.emplace_back(QStringLiteral("docProps/custom.xml"), custom);
    packageRelations.emplace_back(rel + QStringLiteral("custom-properties"), QStringLiteral("docProps/custom.xml"));
  }
  parts.emplace(parts.begin(), QStringLiteral("_rels/.rels"), cells::Relationships(packageRelations));
  parts.emplace(parts.begin(), QStringLiteral("[Content_Types].xml"), cells::ContentTypes(parts));
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z)
    return QStringLiteral("zip_open");
  for (const auto &[name, bytes] : parts) {
    zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(src);
      zip_discard(z);
      return QStringLiteral("zip_file_add");
    }
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return QStringLiteral("zip_close");
  }
  return QString();
}

// The names of a saved package's parts, in order.
inline QStringList PartNames(const QString &path)
{
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return {};
  QStringList names;
  const zip_int64_t n = zip_get_num_entries(z, 0);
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
  if (zip_stat(z, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size < (zip_uint64_t(1) << 30)) {
    if (zip_file_t *f = zip_fopen(z, name, 0)) {
      bytes.resize(qsizetype(st.size));
      if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
        bytes.clear();
      zip_fclose(f);
    }
  }
  zip_discard(z);
  return bytes;
}

}  // namespace benchplaindocx
