/*
 * Opens a written drawing as a package, follows the relation types from the root to the document
 * part and on to the masters and pages parts, and gathers what it finds in plain structs.
 * ReadDrawing does the walk and hands the contents of each page it can read to ReadPageContents,
 * which fills that page's flat shape and connect lists. Tests then look shapes up through Page and
 * cells through Shape; cell values stay the text of the XML attributes until Num converts them.
 * ParsedByLibvisio stands apart and runs an external tool on the file.
 */
#pragma once
// Reads back the drawings the program writes, as far as the tests look:
// pages, shapes with their cells, sections and texts, connects and the
// masters' names; and the libvisio parser as an outside reader.
#include <gtest/gtest.h>

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "officepackage.h"

namespace vsdxtest {

// The V, F and U attributes of a Cell element as text; an attribute that is absent reads as an
// empty string, the same as one written empty.
struct Cell {
  QString v, f, u;
};

struct Row {
  QString name, type;
  QHash<QString, Cell> cells;
};

struct Section {
  QString name;
  QList<Row> rows;
};

// A master of 0 means no usable Master attribute was read, while lineStyle keeps -1 when LineStyle
// is absent, so that a written style 0 can be told from none.
struct Shape {
  int id = 0, master = 0;
  QString text, data1;
  bool hasText = false;
  int lineStyle = -1;
  QHash<QString, Cell> cells;
  QList<Section> sections;
  const Section *Sec(const QString &name) const
  {
    for (const Section &s : sections)
      if (s.name == name)
        return &s;
    return nullptr;
  }
  // Takes the row by its position from 0, not by its name. A missing section or row gives the
  // marker string, but a missing cell in an existing row gives an empty one, so a test can tell
  // the two apart.
  QString Prop(int row, const QString &cell = QStringLiteral("Value"), bool formula = true) const
  {
    const Section *s = Sec(QStringLiteral("Property"));
    if (!s || row >= s->rows.size())
      return QStringLiteral("<none>");
    const Cell c = s->rows[row].cells.value(cell);
    return formula ? c.f : c.v;
  }
  double Num(const QString &name) const { return cells.value(name).v.toDouble(); }
};

struct Connect {
  int fromSheet = 0, toSheet = 0;
  QString fromCell, toCell;
};

struct Page {
  int id = 0;
  QString name;
  QHash<QString, Cell> sheet;
  QList<Shape> shapes;
  QList<Connect> connects;
  QList<Shape> WithData1() const
  {
    QList<Shape> out;
    for (const Shape &s : shapes)
      if (!s.data1.isEmpty())
        out.append(s);
    return out;
  }
  // The pointer leads into shapes and holds only until that list changes. An empty id matches the
  // first shape without Data1 text.
  const Shape *ByData1(const QString &id) const
  {
    for (const Shape &s : shapes)
      if (s.data1 == id)
        return &s;
    return nullptr;
  }
  const Shape *ById(int id) const
  {
    for (const Shape &s : shapes)
      if (s.id == id)
        return &s;
    return nullptr;
  }
};

struct Drawing {
  bool ok = false;
  QString why;
  QList<Page> pages;
  QHash<int, QString> masters;  // ID -> NameU
  QString header, footer;
  QStringList partNames;
};

inline void ReadCellAttrs(QXmlStreamReader &x, QHash<QString, Cell> &into)
{
  const auto a = x.attributes();
  into.insert(a.value(QLatin1String("N")).toString(),
              {a.value(QLatin1String("V")).toString(), a.value(QLatin1String("F")).toString(),
               a.value(QLatin1String("U")).toString()});
}

inline void ReadPageContents(const QByteArray &xml, Page &page)
{
  QXmlStreamReader x(xml);
  // Where the reader stands: the three pointers name the open shape, section and row. Each is
  // taken again right after its append, because growing a list can move its items and leave older
  // pointers dangling.
  Shape *shape = nullptr;
  Section *section = nullptr;
  Row *row = nullptr;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      const auto n = x.name();
      if (n == QLatin1String("Shape")) {
        page.shapes.append(Shape());
        shape = &page.shapes.last();
        shape->id = x.attributes().value(QLatin1String("ID")).toInt();
        shape->master = x.attributes().value(QLatin1String("Master")).toInt();
        if (x.attributes().hasAttribute(QLatin1String("LineStyle")))
          shape->lineStyle = x.attributes().value(QLatin1String("LineStyle")).toInt();
      } else if (n == QLatin1String("Section") && shape) {
        shape->sections.append({x.attributes().value(QLatin1String("N")).toString(), {}});
        section = &shape->sections.last();
      } else if (n == QLatin1String("Row") && section) {
        section->rows.append({x.attributes().value(QLatin1String("N")).toString(),
                              x.attributes().value(QLatin1String("T")).toString(),
                              {}});
        row = &section->rows.last();
      } else if (n == QLatin1String("Cell") && shape) {
        ReadCellAttrs(x, row ? row->cells : section ? shape->cells : shape->cells);
      } else if (n == QLatin1String("Text") && shape) {
        shape->hasText = true;
        // Text may hold child elements between its characters, which the default mode would report
        // as an error. The call also consumes the closing tag, so the loop does not see it.
        shape->text = x.readElementText(QXmlStreamReader::IncludeChildElements);
      } else if (n == QLatin1String("Data1") && shape) {
        shape->data1 = x.readElementText();
      } else if (n == QLatin1String("Connect")) {
        const auto a = x.attributes();
        page.connects.append({a.value(QLatin1String("FromSheet")).toInt(), a.value(QLatin1String("ToSheet")).toInt(),
                              a.value(QLatin1String("FromCell")).toString(),
                              a.value(QLatin1String("ToCell")).toString()});
      }
    } else if (x.isEndElement()) {
      const auto n = x.name();
      if (n == QLatin1String("Row"))
        row = nullptr;
      else if (n == QLatin1String("Section"))
        section = nullptr;
      else if (n == QLatin1String("Shape"))
        shape = nullptr;
    }
  }
}

inline Drawing ReadDrawing(const QString &path)
{
  Drawing d;
  kPackageReader r;
  QString why;
  if (!r.Open(path, 10000, why)) {
    d.why = why;
    return d;
  }
  QHash<QString, kPackageRelation> rels, docRels, pageRels, masterRels;
  QString docPart, pagesPart, mastersPart;
  if (!r.ReadRelations(QString(), 1 << 20, true, rels, why)) {
    d.why = why;
    return d;
  }
  for (const auto &x : rels)
    if (x.type.endsWith(QLatin1String("/document")))
      docPart = x.target;
  QByteArray data;
  if (!r.ReadRelations(docPart, 1 << 20, true, docRels, why) || !r.Part(docPart, 1 << 26, data, why)) {
    d.why = why;
    return d;
  }
  {
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == QLatin1String("HeaderRight"))
        d.header = x.readElementText();
      else if (x.isStartElement() && x.name() == QLatin1String("FooterRight"))
        d.footer = x.readElementText();
    }
  }
  for (const auto &x : docRels) {
    if (x.type.endsWith(QLatin1String("/pages")))
      pagesPart = x.target;
    if (x.type.endsWith(QLatin1String("/masters")))
      mastersPart = x.target;
  }
  // Masters are optional: without the part, or when it cannot be read, the map stays empty and
  // reading goes on, unlike the pages part below, whose failure ends it.
  if (!mastersPart.isEmpty() && r.Part(mastersPart, 1 << 26, data, why)) {
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == QLatin1String("Master"))
        d.masters.insert(x.attributes().value(QLatin1String("ID")).toInt(),
                         x.attributes().value(QLatin1String("NameU")).toString());
    }
  }
  if (!r.Part(pagesPart, 1 << 26, data, why) || !r.ReadRelations(pagesPart, 1 << 20, false, pageRels, why)) {
    d.why = why;
    return d;
  }
  QXmlStreamReader x(data);
  Page *page = nullptr;
  // Only a Page directly under the root counts: the root element raises depth to 1 and its Page
  // children to 2.
  int depth = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      ++depth;
      if (x.name() == QLatin1String("Page") && depth == 2) {
        d.pages.append(Page());
        page = &d.pages.last();
        page->id = x.attributes().value(QLatin1String("ID")).toInt();
        page->name = x.attributes().value(QLatin1String("NameU")).toString();
      } else if (x.name() == QLatin1String("Cell") && page) {
        ReadCellAttrs(x, page->sheet);
      } else if (x.name() == QLatin1String("Rel") && page) {
        // The id sits in the relationships namespace, so it is looked up by namespace and local
        // name, whatever prefix the file uses; it then picks the contents part from pageRels.
        const QString rid = x.attributes().value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                                 QLatin1String("id")).toString();
        QByteArray contents;
        if (r.Part(pageRels.value(rid).target, 1 << 28, contents, why))
          ReadPageContents(contents, *page);
      }
    } else if (x.isEndElement()) {
      --depth;
    }
  }
  // Tells that the pages part was well-formed to its end; the XML of a single page's contents has
  // no say in it.
  d.ok = !x.hasError();
  if (!d.ok)
    d.why = x.errorString();
  return d;
}

// libvisio's own reader (the one LibreOffice Draw uses) on a written file:
// true when it parsed it; skipped when the tool is not installed.
inline bool ParsedByLibvisio(const QString &path, QString *output = nullptr)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("vsd2xhtml"));
  if (tool.isEmpty()) {
    std::printf("vsd2xhtml not installed: the libvisio check is skipped\n");
    return true;
  }
  QProcess p;
  p.start(tool, {path});
  if (!p.waitForFinished(120000))
    return false;
  const QByteArray out = p.readAllStandardOutput();
  // Handed out before the verdict, so a test can show what the tool printed when the check fails.
  if (output)
    *output = QString::fromUtf8(out);
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.contains("<svg");
}

}  // namespace vsdxtest
