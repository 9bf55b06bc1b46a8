/*
 * Turns a saved presentation into plain structs that a test can compare field by field. Read
 * follows the package's relationships from the root to the main part, takes the slide order and
 * size there, then parses each slide in one forward pass into a Slide. Any part it cannot do
 * without ends the read early, leaving the reason in the Deck, so callers check ok before trusting
 * slides.
 */
#pragma once
// Reads back what the tests need of a written .pptx: the slides in their
// order, each with its layout part, its paragraphs per shape and its pictures.
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include "officepackage.h"

namespace pptxtest {

struct Picture {
  QString name, target;
  // Raw attribute numbers: lengths in EMU, 914400 to the inch, and rot in 60000ths of a degree, so
  // a quarter turn reads 5400000. An absent attribute reads as 0.
  qint64 x = 0, y = 0, cx = 0, cy = 0, rot = 0;
  bool keyed = false;
};

struct Slide {
  QString part, layout;
  QList<QStringList> shapes;  // paragraphs of each text shape, in order
  QList<Picture> pictures;
  // Every paragraph of every shape, joined by "|".
  QString AllText() const
  {
    // Shape borders vanish in the join, while an empty paragraph still counts: shapes {"a", ""}
    // and {"b"} give "a||b".
    QStringList all;
    for (const QStringList &s : shapes)
      all.append(s);
    return all.join(QLatin1Char('|'));
  }
};

struct Deck {
  // Set only after the last slide was read; an early return leaves it false, possibly with some
  // slides already in the list.
  bool ok = false;
  QString why;
  QList<Slide> slides;
  qint64 cx = 0, cy = 0;
  QString lastView;
  QHash<QString, QString> mainRelTypes;  // target -> type
};

inline Deck Read(const QString &path)
{
  Deck d;
  kPackageReader r;
  if (!r.Open(path, 100000, d.why))
    return d;
  QHash<QString, kPackageRelation> pkg;
  if (!r.ReadRelations(QString(), 1 << 20, true, pkg, d.why))
    return d;
  QString main;
  for (const auto &rel : pkg)
    if (rel.type.endsWith(QLatin1String("/officeDocument")))
      main = rel.target;
  QByteArray data;
  if (!r.Part(main, 1 << 24, data, d.why))
    return d;
  QHash<QString, kPackageRelation> rels;
  if (!r.ReadRelations(main, 1 << 20, true, rels, d.why))
    return d;
  for (const auto &rel : rels)
    d.mainRelTypes.insert(rel.target, rel.type);
  // Relationship ids in the order of the slide list. The relations sit in a QHash, whose iteration
  // order is arbitrary, so they cannot give the sequence.
  QStringList order;
  {
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
      x.readNext();
      // sldId carries a plain numeric id as well; only the one in the relationships namespace is a
      // key into rels.
      if (x.isStartElement() && x.name() == QLatin1String("sldId"))
        order.append(x.attributes().value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                          QStringLiteral("id")).toString());
      if (x.isStartElement() && x.name() == QLatin1String("sldSz")) {
        d.cx = x.attributes().value(QLatin1String("cx")).toLongLong();
        d.cy = x.attributes().value(QLatin1String("cy")).toLongLong();
      }
    }
  }
  for (const auto &rel : rels)
    if (rel.type.endsWith(QLatin1String("/viewProps"))) {
      QByteArray v;
      r.Part(rel.target, 1 << 20, v, d.why);
      QXmlStreamReader x(v);
      while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("viewPr"))
          d.lastView = x.attributes().value(QLatin1String("lastView")).toString();
    }
  for (const QString &id : order) {
    Slide s;
    s.part = rels.value(id).target;
    QByteArray sd;
    if (!r.Part(s.part, 1 << 24, sd, d.why))
      return d;
    QHash<QString, kPackageRelation> srels;
    r.ReadRelations(s.part, 1 << 20, true, srels, d.why);
    for (const auto &rel : srels)
      if (rel.type.endsWith(QLatin1String("/slideLayout")))
        s.layout = rel.target;
    QXmlStreamReader x(sd);
    QStringList *paras = nullptr;
    Picture *pic = nullptr;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement()) {
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("sp")) {
          s.shapes.append(QStringList());
          // Points into the list, so it is taken anew after every append, which may move the
          // elements.
          paras = &s.shapes.last();
          // Shapes have cNvPr, xfrm, off and ext too; without this reset they would overwrite the
          // picture before them.
          pic = nullptr;
        } else if (n == QLatin1String("pic")) {
          s.pictures.append(Picture());
          pic = &s.pictures.last();
          paras = nullptr;
        } else if (n == QLatin1String("p") && paras) {
          paras->append(QString());
        } else if (n == QLatin1String("t") && paras) {
          // A paragraph's text may be split over several runs, so each is added to the last
          // paragraph: "Al" and "fa" give "Alfa".
          paras->last() += x.readElementText();
        } else if (pic && n == QLatin1String("cNvPr")) {
          pic->name = a.value(QLatin1String("name")).toString();
        } else if (pic && n == QLatin1String("blip")) {
          // The blip names only a relationship id, unique within its slide, so it is resolved
          // through this slide's relations.
          pic->target = srels.value(a.value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                            QStringLiteral("embed")).toString()).target;
        } else if (pic && n == QLatin1String("clrChange")) {
          pic->keyed = true;
        } else if (pic && n == QLatin1String("xfrm")) {
          pic->rot = a.value(QLatin1String("rot")).toLongLong();
        } else if (pic && n == QLatin1String("off")) {
          pic->x = a.value(QLatin1String("x")).toLongLong();
          pic->y = a.value(QLatin1String("y")).toLongLong();
        } else if (pic && n == QLatin1String("ext")) {
          pic->cx = a.value(QLatin1String("cx")).toLongLong();
          pic->cy = a.value(QLatin1String("cy")).toLongLong();
        }
      }
    }
    d.slides.append(s);
  }
  d.ok = true;
  return d;
}

}  // namespace pptxtest
