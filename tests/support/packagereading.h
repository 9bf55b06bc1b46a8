#pragma once
// The small Word document and workbook the package readers' mutation tests
// damage, and a package read as the Office readers read it: shared by those
// tests and the benchmark of their mutation loops, so that both read the
// same files through the same path.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <map>

#include "kworkbook.h"
#include "officepackage.h"
#include "worddocument.h"

namespace packagereading {

// Relationships from the root, each related part through the markup scan
// and the token loop. False with why on the first refusal; the parts read,
// by name, into `read` when given.
inline bool ReadPackage(const QString &path, QString &why, qint64 maxBytes = 1024 * 1024,
                        std::map<QString, QByteArray> *read = nullptr)
{
  if (read)
    read->clear();
  kPackageReader r;
  if (!r.Open(path, 10000, why))
    return false;
  QHash<QString, kPackageRelation> root;
  if (!r.ReadRelations(QString(), maxBytes, true, root, why))
    return false;
  for (const kPackageRelation &rel : std::as_const(root)) {
    if (rel.external)
      continue;
    QHash<QString, kPackageRelation> inner;
    if (!r.ReadRelations(rel.target, maxBytes, false, inner, why))
      return false;
    QByteArray data;
    if (!r.XmlPart(rel.target, maxBytes, 64, data, why))
      return false;
    QXmlStreamReader x(data);
    while (PackageXmlNext(x)) {
    }
    if (!PackageXmlFinish(x, rel.target, why))
      return false;
    if (read)
      (*read)[rel.target] = data;
  }
  return true;
}

inline QByteArray GoodDocx()
{
  kWordDocument d;
  auto p = d.AddParagraph();
  AppendWordText(p->items, QStringLiteral("Olá, pacote"));
  d.properties.title = QStringLiteral("Título");
  d.properties.custom.append({QStringLiteral("Código"), QStringLiteral("1")});
  QString why;
  return d.BuildDocx(why);
}

inline kWorkbookCell &Put(kWorkbookSheet &s, int row, int column, const QString &text)
{
  kWorkbookCell &c = s.Touch(row, column);
  c.kind = kCellKind::Text;
  c.text = text;
  return c;
}

// A sheet of every kind of value and format, and a second sheet with an
// accented name.
inline kWorkbook RichBook()
{
  kWorkbook book;
  book.sheets.emplace_back(QStringLiteral("Dados"));
  book.sheets.emplace_back(QStringLiteral("Ações e Funções"));
  kWorkbookSheet &s = book.sheets[0];
  Put(s, 1, 1, QStringLiteral("Ação çãõ é"));
  Put(s, 1, 2, QStringLiteral("it's \"quoted\" <&>"));
  Put(s, 1, 3, QStringLiteral("=SUM(A1)"));
  Put(s, 1, 4, QStringLiteral("one\ntwo"));
  Put(s, 1, 5, QString(kWorkbookMaxText, QLatin1Char('x')));
  Put(s, 1, 6, QStringLiteral("  padded  "));
  Put(s, 1, 7, QStringLiteral("_x0041_ literal"));
  kWorkbookCell &i = s.Touch(2, 1);
  i.kind = kCellKind::Integer;
  i.integer = 1234567890123LL;
  kWorkbookCell &big = s.Touch(2, 2);
  big.kind = kCellKind::Integer;
  big.integer = 9007199254740993LL;  // 2^53 + 1: no double holds it
  kWorkbookCell &d = s.Touch(2, 3);
  d.kind = kCellKind::Number;
  d.number = 1234567.891;
  kWorkbookCell &neg = s.Touch(2, 4);
  neg.kind = kCellKind::Number;
  neg.number = -0.1;

  kWorkbookStyle header;
  header.fontName = QStringLiteral("Arial");
  header.fontSize = 10;
  header.bold = true;
  header.fontRgb = 0xFFFFFF;
  header.fillRgb = 0x0000FF;
  header.centerHorizontally = true;
  header.centerVertically = true;
  header.borderWeight = 4;
  header.borderRgb = 0;
  s.Touch(1, 1).style = book.Intern(header);
  kWorkbookStyle wrapped;
  wrapped.wrap = true;
  wrapped.italic = true;
  wrapped.borderWeight = 1;
  wrapped.borderRgb = 0x808080;
  s.Touch(1, 4).style = book.Intern(wrapped);
  kWorkbookStyle integer;
  integer.numberFormat = QStringLiteral("#,##0");
  s.Touch(2, 1).style = book.Intern(integer);
  kWorkbookStyle decimal;
  decimal.numberFormat = QStringLiteral("#,##0.00");
  s.Touch(2, 3).style = book.Intern(decimal);
  kWorkbookStyle filled;
  filled.fillRgb = 0xE6E6E6;
  s.Touch(3, 2).style = book.Intern(filled);  // a blank cell with only a fill
  s.widths[1] = 20;
  s.widths[3] = 7;
  Put(book.sheets[1], 5, 3, QStringLiteral("Segunda"));
  return book;
}

}  // namespace packagereading
