/*
 * Unpacks a .docx file into a Document that tests can query: body, headers, footers, relations and
 * properties. One stream reader walks each story part from start to end; ReadStoryBlocks hands it
 * to ReadParagraph or ReadTable at a start tag, and each of these leaves it on the matching end
 * tag. Because they share that position, each block is read once and in document order. Paragraphs
 * and tables also keep their raw XML, cut from the same text by the reader's offset.
 */
#include "docxreader.h"

#include <QXmlStreamReader>

#include "xlsxfixtures.h"

namespace docxtest {

namespace {

const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Holds only a reference to the text, so the string must outlive the reader. Parsing that very
// string is what lets characterOffset serve as an index into it.
struct Reader {
  const QString &text;
  QXmlStreamReader x;
  explicit Reader(const QString &t) : text(t), x(t) {}

  // Call it right after the start tag is read, before moving on: searching back from there finds
  // the block's own tag, while later "<w:p" would also match "<w:pPr". The prefix is matched as
  // written.
  qsizetype StartOf(const QString &tag) { return text.lastIndexOf(tag, qsizetype(x.characterOffset()) - 1); }

  // Expects the reader on the paragraph's start tag. If the XML breaks off, it returns what was
  // gathered so far.
  Paragraph ReadParagraph()
  {
    Paragraph p;
    const qsizetype start = StartOf(QStringLiteral("<w:p"));
    QString link;
    bool inInstr = false;
    while (!x.atEnd()) {
      x.readNext();
      // The namespace is compared because drawing markup has p elements of its own, whose end must
      // not close this paragraph.
      if (x.isEndElement() && x.name() == QLatin1String("p") && x.namespaceUri() == kW)
        break;
      // Field instructions go to fields and not to the visible text. Each piece of characters
      // makes its own entry, so an instruction split over several runs gives several.
      if (x.isCharacters() && inInstr) {
        p.fields.append(x.text().toString().trimmed());
        continue;
      }
      // Has to stand before the start-element test, which skips end tags.
      if (x.isEndElement() && x.name() == QLatin1String("instrText"))
        inInstr = false;
      if (!x.isStartElement())
        continue;
      const auto n = x.name();
      const auto a = x.attributes();
      if (n == QLatin1String("pStyle")) {
        p.style = a.value(kW, QStringLiteral("val")).toString();
      } else if (n == QLatin1String("numId")) {
        p.numId = a.value(kW, QStringLiteral("val")).toInt();
      } else if (n == QLatin1String("t")) {
        p.text += x.readElementText();
      } else if (n == QLatin1String("tab") && x.namespaceUri() == kW) {
        p.text += QLatin1Char('\t');
      } else if (n == QLatin1String("br")) {
        // A page break becomes a form feed (12), any other break a vertical tab (11), so neither
        // is confused with the "\n" that joins the paragraphs of a cell.
        p.text += a.value(kW, QStringLiteral("type")) == QLatin1String("page") ? QChar(12) : QChar(11);
      } else if (n == QLatin1String("instrText")) {
        inInstr = true;
      } else if (n == QLatin1String("fldSimple")) {
        p.fields.append(a.value(kW, QStringLiteral("instr")).toString().trimmed());
      } else if (n == QLatin1String("bookmarkStart")) {
        p.bookmarks.append(a.value(kW, QStringLiteral("name")).toString());
      } else if (n == QLatin1String("hyperlink")) {
        // Stores the relationship id, not the target; look it up in the document's relations. A
        // link without an id adds an empty string.
        p.links.append(a.value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                               QStringLiteral("id"))
                           .toString());
      }
    }
    p.xml = text.mid(start, qsizetype(x.characterOffset()) - start);
    return p;
  }

  // Expects the reader on the table's start tag. cellParagraphs is one flat list in reading order,
  // so in a table of two columns the first cell of the second row is entry 2.
  Table ReadTable()
  {
    Table t;
    const qsizetype start = StartOf(QStringLiteral("<w:tbl"));
    while (!x.atEnd()) {
      x.readNext();
      if (x.isEndElement() && x.name() == QLatin1String("tbl"))
        break;
      if (!x.isStartElement())
        continue;
      if (x.name() == QLatin1String("tr")) {
        t.rows.append(QStringList());
      } else if (x.name() == QLatin1String("tc")) {
        // A cell met before any row still gets one, as back() needs a row to exist.
        if (t.rows.isEmpty())
          t.rows.append(QStringList());
        t.rows.back().append(QString());
        t.cellParagraphs.append(QList<Paragraph>());
      } else if (x.name() == QLatin1String("p") && !t.rows.isEmpty() && !t.rows.back().isEmpty()) {
        const Paragraph p = ReadParagraph();
        QString &cell = t.rows.back().back();
        // Looks at the number of paragraphs, not at the cell's text, so an empty first paragraph
        // still counts: "" and "x" give "\nx".
        cell += (t.cellParagraphs.back().isEmpty() ? QString() : QStringLiteral("\n")) + p.text;
        t.cellParagraphs.back().append(p);
      }
    }
    t.xml = text.mid(start, qsizetype(x.characterOffset()) - start);
    return t;
  }

  Story ReadStoryBlocks()
  {
    Story s;
    while (!x.atEnd()) {
      x.readNext();
      // Other elements are passed over but not skipped with their content, so paragraphs inside a
      // wrapper element are still found.
      if (!x.isStartElement() || x.namespaceUri() != kW)
        continue;
      if (x.name() == QLatin1String("p")) {
        Block b;
        b.paragraph = ReadParagraph();
        s.blocks.append(b);
      } else if (x.name() == QLatin1String("tbl")) {
        Block b;
        b.isTable = true;
        b.table = ReadTable();
        s.blocks.append(b);
      }
    }
    return s;
  }
};

// The two root elements are left out because reading their text would consume the whole part in
// one go. Keys are local names, and a name met again replaces the earlier value. Empty input adds
// nothing.
void ReadFlat(const QByteArray &xml, QHash<QString, QString> &out)
{
  QXmlStreamReader x(xml);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() != QLatin1String("coreProperties") && x.name() != QLatin1String("Properties"))
      out.insert(x.name().toString(), x.readElementText(QXmlStreamReader::IncludeChildElements));
  }
}

}  // namespace

QList<Paragraph> Story::Paragraphs() const
{
  QList<Paragraph> out;
  for (const Block &b : blocks)
    if (!b.isTable)
      out.append(b.paragraph);
  return out;
}

QList<Table> Story::Tables() const
{
  QList<Table> out;
  for (const Block &b : blocks)
    if (b.isTable)
      out.append(b.table);
  return out;
}

// One line per paragraph and per table row, so cells "a" and "b" give "a|b". A cell with several
// paragraphs brings its own line breaks into the row.
QString Story::AllText() const
{
  QStringList lines;
  for (const Block &b : blocks) {
    if (!b.isTable) {
      lines.append(b.paragraph.text);
      continue;
    }
    for (const QStringList &row : b.table.rows)
      lines.append(row.join(QLatin1Char('|')));
  }
  return lines.join(QLatin1Char('\n'));
}

Story ReadStory(const QByteArray &xml)
{
  const QString text = QString::fromUtf8(xml);
  Reader r(text);
  return r.ReadStoryBlocks();
}

// A missing zip or main part returns early with error set. The other parts are optional: an absent
// one is read as empty bytes and leaves its fields empty.
Document ReadDocx(const QString &path)
{
  Document d;
  const xlsxfixture::Parts parts = xlsxfixture::ReadZip(path);
  if (parts.isEmpty()) {
    d.error = QStringLiteral("no zip");
    return d;
  }
  for (const auto &[name, bytes] : parts)
    d.parts.insert(name, bytes);
  if (!d.parts.contains(QStringLiteral("word/document.xml"))) {
    d.error = QStringLiteral("no document part");
    return d;
  }
  d.documentXml = QString::fromUtf8(d.parts.value(QStringLiteral("word/document.xml")));
  d.body = ReadStory(d.parts.value(QStringLiteral("word/document.xml")));
  QStringList names = d.parts.keys();
  // Gives headers and footers a fixed order by name. It compares text, so header10 comes before
  // header2.
  names.sort();
  for (const QString &n : names) {
    if (n.startsWith(QLatin1String("word/header")))
      d.headers.append(ReadStory(d.parts.value(n)));
    else if (n.startsWith(QLatin1String("word/footer")))
      d.footers.append(ReadStory(d.parts.value(n)));
  }
  // These are the main part's relations only; link ids in headers and footers belong to other
  // relation parts.
  QXmlStreamReader rels(d.parts.value(QStringLiteral("word/_rels/document.xml.rels")));
  while (!rels.atEnd()) {
    rels.readNext();
    if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
      d.relations.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                         rels.attributes().value(QLatin1String("Target")).toString());
  }
  // Both property parts fill the same map, the second replacing names they share.
  ReadFlat(d.parts.value(QStringLiteral("docProps/core.xml")), d.core);
  ReadFlat(d.parts.value(QStringLiteral("docProps/app.xml")), d.core);
  QXmlStreamReader custom(d.parts.value(QStringLiteral("docProps/custom.xml")));
  while (!custom.atEnd()) {
    custom.readNext();
    if (custom.isStartElement() && custom.name() == QLatin1String("property")) {
      // The name must be taken first, since readElementText moves the reader past the start tag.
      // The value sits in a typed child element, hence the inclusion of children.
      const QString name = custom.attributes().value(QLatin1String("name")).toString();
      d.custom.append({name, custom.readElementText(QXmlStreamReader::IncludeChildElements)});
    }
  }
  // Says that the zip and its main part were found, not that each part parsed to its end.
  d.ok = true;
  return d;
}

}  // namespace docxtest
