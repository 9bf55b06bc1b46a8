/*
 * Serializes a document model into memory first and packs it second. WriteDocx collects each part
 * as a name and a byte array, then hands the finished list to libzip. Part sets up one stream
 * writer per story, Story walks the blocks and calls itself for table cells, and Runs writes a
 * single paragraph. The stream writer passed down is the state they share, so each function has to
 * close the elements it opens.
 */
#pragma once
// The honest limit of the manuals' document benchmarks: the parts of a
// document model written with QXmlStreamWriter into a libzip archive alone
// (text, runs, tables, headers, footers, core and custom properties), no
// styles, relationships or pictures.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamWriter>

#include <utility>
#include <vector>

#include <zip.h>

#include "worddocument.h"

namespace benchplaindocx {

inline const QString &W()
{
  static const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  return w;
}

inline void Runs(QXmlStreamWriter &w, const kWordParagraph &p)
{
  const QString &kW = W();
  w.writeStartElement(kW, "p");
  w.writeStartElement(kW, "pPr");
  // An empty element takes the attributes written right after it and needs no end call; the next
  // element closes it.
  w.writeEmptyElement(kW, "pStyle");
  w.writeAttribute(kW, "val", QString::number(p.style));
  if (p.numId > 0) {
    w.writeStartElement(kW, "numPr");
    w.writeEmptyElement(kW, "numId");
    w.writeAttribute(kW, "val", QString::number(p.numId));
    w.writeEndElement();
  }
  w.writeEndElement();
  for (const kWordInline &i : p.items) {
    w.writeStartElement(kW, "r");
    w.writeStartElement(kW, "rPr");
    w.writeEmptyElement(kW, "rFonts");
    w.writeAttribute(kW, "ascii", p.font.name);
    w.writeEmptyElement(kW, "sz");
    // Sizes go out in half points, cut to a whole number: 10.5 becomes 21.
    w.writeAttribute(kW, "val", QString::number(int(p.font.size * 2)));
    w.writeEndElement();
    if (i.kind == kWordInline::Text) {
      w.writeStartElement(kW, "t");
      // Without this, a reader may drop blanks at the ends of the text.
      w.writeAttribute("xml:space", "preserve");
      w.writeCharacters(i.text);
      w.writeEndElement();
    } else {
      w.writeEmptyElement(kW, i.kind == kWordInline::Tab ? "tab" : "br");
    }
    w.writeEndElement();
  }
  w.writeEndElement();
}

// A block without a paragraph is taken to hold a table, so its table pointer must be set. Cells
// hold stories of their own, which is how nested tables are reached.
inline void Story(QXmlStreamWriter &w, const kWordStory &s)
{
  const QString &kW = W();
  for (const kWordBlock &b : s.blocks) {
    if (b.paragraph) {
      Runs(w, *b.paragraph);
      continue;
    }
    w.writeStartElement(kW, "tbl");
    for (const auto &row : b.table->rows) {
      w.writeStartElement(kW, "tr");
      for (const auto &cell : row->cells) {
        w.writeStartElement(kW, "tc");
        Story(w, *cell->story);
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
}

inline QByteArray Part(const QString &root, const kWordStory &s)
{
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.writeStartDocument();
  // Declared before the root starts, so the prefix lands on the root element and serves everything
  // below it.
  w.writeNamespace(W(), "w");
  w.writeStartElement(W(), root);
  if (root == "document")
    w.writeStartElement(W(), "body");
  Story(w, s);
  // Closes whatever is still open, here the root and, for the document part, the body.
  w.writeEndDocument();
  return bytes;
}

// Writes the document's parts into the archive; "" or what failed.
inline QString WriteDocx(const kWordDocument &doc, const QString &path)
{
  std::vector<std::pair<const char *, QByteArray>> parts;
  parts.emplace_back("word/document.xml", Part("document", *doc.body));
  const char *names[] = {"word/header1.xml", "word/header2.xml", "word/footer1.xml", "word/footer2.xml"};
  // Index k pairs header k with names[k] and footer k with names[2 + k]. A lone second header is
  // still called header2.xml.
  for (int k = 0; k < 2; ++k) {
    if (doc.headers[k])
      parts.emplace_back(names[k], Part("hdr", *doc.headers[k]));
    if (doc.footers[k])
      parts.emplace_back(names[2 + k], Part("ftr", *doc.footers[k]));
  }
  QByteArray core;
  {
    QXmlStreamWriter w(&core);
    w.writeStartDocument();
    w.writeStartElement("cp:coreProperties");
    w.writeTextElement("dc:title", doc.properties.title);
    w.writeTextElement("dc:creator", doc.properties.creator);
    w.writeTextElement("dc:description", doc.properties.description);
    w.writeEndDocument();
  }
  parts.emplace_back("docProps/core.xml", core);
  if (!doc.properties.custom.isEmpty()) {
    QByteArray custom;
    QXmlStreamWriter w(&custom);
    w.writeStartDocument();
    w.writeStartElement("Properties");
    for (const auto &c : doc.properties.custom) {
      w.writeStartElement("property");
      w.writeAttribute("name", c.first);
      w.writeTextElement("vt:lpwstr", c.second);
      w.writeEndElement();
    }
    w.writeEndDocument();
    parts.emplace_back("docProps/custom.xml", custom);
  }
  parts.emplace_back("[Content_Types].xml", QByteArray("<?xml version=\"1.0\"?><Types/>"));
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z)
    return QStringLiteral("zip_open");
  for (const auto &[name, bytes] : parts) {
    // The last argument 0 leaves the bytes owned by the vector; libzip reads them only in
    // zip_close, so parts must stay unchanged until then.
    zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!src || zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) {
      // A source that was not added still belongs to the caller; after a successful add the
      // archive owns it.
      zip_source_free(src);
      zip_discard(z);
      return QStringLiteral("zip_file_add");
    }
  }
  // The file is written here. A failed close leaves the archive open, hence the discard.
  if (zip_close(z) != 0) {
    zip_discard(z);
    return QStringLiteral("zip_close");
  }
  return QString();
}

}  // namespace benchplaindocx
