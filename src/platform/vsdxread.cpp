// Reads a user's drawing into shape records, each part parsed once and
// inheritance resolved through maps: instance, master shape, style sheets,
// defaults.
#include "vsdxread.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "officepackage.h"
#include "xmlreaderreason.h"

namespace {

// Passed to Open as the bound on the package's entries.
constexpr qint64 kMaxEntries = 4000;
// 32 MiB, 33554432 bytes, for a single part or relations part.
constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;
// 256 MiB over the parts that go through ReadPart; relations parts are not added to this sum.
constexpr qint64 kMaxTotalBytes = 256 * 1024 * 1024;
// Nesting allowed inside one Text or Section element, that element counting as 1.
constexpr int kMaxDepth = 64;
constexpr int kMaxPropertyRows = 1000;
constexpr int kMaxStyleDepth = 32;
constexpr int kMaxTextChars = 65536;

const QString kVisioRel = QStringLiteral("http://schemas.microsoft.com/visio/2010/relationships/");

// These two cells are kept as formula text in fillFormulas, not as numbers; IsFill tests this
// mask.
constexpr quint32 kFillBits = (quint32(1) << int(kVsdxReadCell::FillForegnd)) | (quint32(1) << int(kVsdxReadCell::FillBkgnd));

using Cells = kVsdxReadCells;

// A property row: its key (name, else "#" and index) and its value's formula.
struct RawProp {
  QString key;
  QString formula;
  bool inherits = false;  // the value's formula is "Inh"
};

// One Shape element as the part holds it, before anything is inherited. -1 in an id field means
// the attribute was absent or not a number, and sends resolve to the next source down.
struct RawShape {
  int id = 0;
  int master = -1;
  int masterShape = -1;
  int styles[3] = {-1, -1, -1};  // line, fill, text
  bool guideType = false;         // Type="Guide"
  Cells cells;
  QList<RawProp> props;
  bool hasText = false;
  QString text;
  QList<RawShape> subs;
  // Filled by ReadShape from the F of these two cells, apart from the glue the page lists in its
  // Connect elements; -1 where the formula names no shape.
  int formulaGlue[2] = {-1, -1};  // BeginX, EndX
  // Of a master's shapes: the formulas of its property rows and the first
  // row of each key, so instances merge their rows without a scan.
  QStringList propFormulas;
  // Maps a key to its position in propFormulas; filled by IndexShapes, so it stays empty for the
  // page's own shapes.
  QHash<QString, int> propIndex;
};

// A style sheet with its own cells and the three sheets it inherits from, in the order line, fill,
// text, which is the order of RawShape::styles.
struct Style {
  QString nameU;
  int parents[3] = {-1, -1, -1};
  Cells cells;
};

// A master as listed, with its shapes filled in by masterOf on first use. byId points into top and
// the lists nested in it, so top must not grow or be reassigned once IndexShapes has run.
struct MasterRead {
  QString nameU;
  QString part;
  bool parsed = false;
  QList<RawShape> top;
  QHash<int, const RawShape *> byId;
};

// The cells the import reads, by name; -1 for every other.
int CellIndex(QStringView n)
{
  // The position found here is used directly as a bit number and as a kVsdxReadCell value, so this
  // table and that enumeration must keep the same order.
  static const char *const names[kVsdxReadCells::kCount] = {
      "PinX",   "PinY",   "Width", "Height", "LocPinX",     "LocPinY",     "Angle",     "BeginX",
      "BeginY", "EndX",   "EndY",  "FillPattern", "FillForegnd", "FillBkgnd", "FlipX", "FlipY"};
  // "PinX" has 4 characters and "FillPattern" 11, so other lengths are turned away before
  // comparing; a new name outside this range needs the bounds moved.
  if (n.size() < 4 || n.size() > 11)
    return -1;
  for (int i = 0; i < kVsdxReadCells::kCount; ++i)
    if (n == QLatin1String(names[i]))
      return i;
  return -1;
}

bool IsFill(int i) { return kFillBits & (quint32(1) << i); }

int HexDigit(QChar c)
{
  // Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  if (u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  return -1;
}

QString FormulaOfValue(QStringView v)
{
  // A colour the file keeps only as a value reads as Visio answers it.
  if (v.size() == 7 && v.startsWith(QLatin1Char('#'))) {
    // "#FF8000" gives the digits 15,15,8,0,0,0 and so "RGB(255,128,0)". Text of another shape is
    // returned unchanged.
    int d[6];
    bool plain = true;
    // The && stops filling d at the first bad digit, so d may be read only when plain is still
    // true.
    for (int i = 0; i < 6; ++i)
      plain = plain && (d[i] = HexDigit(v[i + 1])) >= 0;
    if (plain) {
      QString f;
      f.reserve(16);
      f += QLatin1String("RGB(");
      f += QString::number(d[0] * 16 + d[1]);
      f += QLatin1Char(',');
      f += QString::number(d[2] * 16 + d[3]);
      f += QLatin1Char(',');
      f += QString::number(d[4] * 16 + d[5]);
      f += QLatin1Char(')');
      return f;
    }
    // toInt takes forms that HexDigit refuses, such as a pair with a plus sign; what it refuses
    // too is returned as written.
    bool ok1 = false, ok2 = false, ok3 = false;
    const int r = v.mid(1, 2).toInt(&ok1, 16), g = v.mid(3, 2).toInt(&ok2, 16), b = v.mid(5, 2).toInt(&ok3, 16);
    if (ok1 && ok2 && ok3)
      return QStringLiteral("RGB(%1,%2,%3)").arg(r).arg(g).arg(b);
  }
  return v.toString();
}

// Lays src over dst; an "Inh" formula keeps the value and takes the
// formula from below.
void Overlay(Cells &dst, const Cells &src)
{
  // Visits the set bits from the lowest up: bits &= bits - 1 clears the one just handled, so 1100
  // in binary gives cells 2 and 3. Cells absent from src leave dst as it was.
  for (quint32 bits = src.present; bits; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const quint32 bit = quint32(1) << i;
    dst.numbers[i] = src.numbers[i];
    // The numeric bit is copied even when it is clear, so a cell whose value is no number hides
    // the number below it instead of letting it show through.
    dst.numeric = (dst.numeric & ~bit) | (src.numeric & bit);
    if (IsFill(i)) {
      QString &f = dst.fillFormulas[i == int(kVsdxReadCell::FillBkgnd) ? 1 : 0];
      const QString &g = src.fillFormulas[i == int(kVsdxReadCell::FillBkgnd) ? 1 : 0];
      // The formula below survives only if src says "Inh" and dst has a non-empty formula.
      // Otherwise src's text is taken, which for "Inh" is the reading of its value that ReadCell
      // stored.
      if (!(src.inherits & bit) || !(dst.present & bit) || f.isEmpty())
        f = g;
    }
    dst.present |= bit;
  }
}

// One <Cell> of a shape or style sheet; cells the import does not read are
// passed over.
void ReadCell(const QXmlStreamAttributes &a, Cells &c)
{
  const int i = CellIndex(a.value(QLatin1String("N")));
  if (i < 0)
    return;
  const quint32 bit = quint32(1) << i;
  const QStringView v = a.value(QLatin1String("V"));
  const bool hasFormula = a.hasAttribute(QLatin1String("F"));
  const QStringView f = a.value(QLatin1String("F"));
  const bool inherits = hasFormula && f == QLatin1String("Inh");
  c.present |= bit;
  // Set or cleared outright, so that when a cell is written twice the later one decides.
  c.inherits = inherits ? (c.inherits | bit) : (c.inherits & ~bit);
  if (IsFill(i)) {
    // Fill cells never count as numeric; their meaning is in the formula text alone.
    c.numbers[i] = 0;
    c.numeric &= ~bit;
    // For "Inh" the value's own reading, taken when nothing below has one.
    c.fillFormulas[i == int(kVsdxReadCell::FillBkgnd) ? 1 : 0] =
        hasFormula && !inherits ? f.toString() : FormulaOfValue(v);
    return;
  }
  bool ok = false;
  // An empty or unreadable V gives 0 with ok false: the cell is then present but not numeric.
  c.numbers[i] = v.toDouble(&ok);
  // A mirror may be written as a truth value.
  if (!ok && (i == int(kVsdxReadCell::FlipX) || i == int(kVsdxReadCell::FlipY))) {
    ok = v.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
         v.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
    // Only the two words reach here with ok true, so the length tells them apart: "TRUE" has 4
    // characters and gives 1, "FALSE" has 5 and gives 0.
    c.numbers[i] = ok && v.size() == 4 ? 1 : 0;
  }
  // A number beyond any double is kept as the infinity it reads as, for the
  // reader of the cell to refuse, not taken for a missing value.
  ok = ok || std::isinf(c.numbers[i]);
  c.numeric = ok ? (c.numeric | bit) : (c.numeric & ~bit);
}

QString FormulaOfCell(const QXmlStreamAttributes &a)
{
  // Unlike ReadCell this returns "Inh" itself when that is the formula, and ReadSection tests for
  // it.
  return a.hasAttribute(QLatin1String("F")) ? a.value(QLatin1String("F")).toString()
                                             : FormulaOfValue(a.value(QLatin1String("V")));
}

// The shape a line end's formula glues it to, as Visio writes glue:
// "PAR(PNT(Sheet.5!Connections.X1,Sheet.5!Connections.Y1))" or the like;
// -1 when the formula names no shape's point.
int GlueOfFormula(QStringView f)
{
  // In "PAR(PNT(Sheet.5!Connections.X1" the match is at 4; the searched text is 10 long, so
  // reading starts at 14, takes the digit 5 and finds "!" after it, giving 5.
  const qsizetype at = f.indexOf(QLatin1String("PNT(Sheet."), 0, Qt::CaseInsensitive);
  if (at < 0)
    return -1;
  qsizetype i = at + 10, digits = 0;
  qint64 id = 0;
  // Nine digits at most keep the id within int. With a tenth digit the next character is not "!",
  // and the result is -1.
  for (; i < f.size() && f[i].isDigit() && digits < 9; ++i, ++digits)
    id = id * 10 + f[i].digitValue();
  return digits > 0 && i < f.size() && f[i] == u'!' ? int(id) : -1;
}

int IntAttr(const QXmlStreamAttributes &a, const char *name, int fallback)
{
  // An attribute that is absent and one that does not parse both give the fallback, so callers
  // cannot tell the two apart.
  bool ok = false;
  const int v = a.value(QLatin1String(name)).toInt(&ok);
  return ok ? v : fallback;
}

// What went wrong in the XML of a part, in the user's words: a few reasons
// said of a part rather than of a document, the rest as every reader says
// them.
QString XmlFaultText(const QXmlStreamReader &x)
{
  // The two texts below are compared with the library's exact wording; any other wording goes on
  // to XmlReaderReason.
  switch (x.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
      return QStringLiteral("a parte termina antes do fim (está cortada)");
    default:
      if (x.errorString() == QLatin1String("Unexpected ''."))
        return QStringLiteral("caractere não permitido em XML");
      if (x.errorString() == QLatin1String("XML declaration not at start of document."))
        return QStringLiteral("a declaração XML não está no início da parte");
      break;
  }
  return XmlReaderReason(x);
}

// True when the part's XML ended cleanly; otherwise false with the part,
// the line and column and what is wrong. A refusal of ours already says
// what; the place is added to it.
bool PartXmlFinish(const QXmlStreamReader &x, const QString &part, QString &why)
{
  // Leaves why untouched when there was no error.
  if (!x.hasError())
    return true;
  const QString line = QString::number(x.lineNumber()), column = QString::number(x.columnNumber());
  // Fail puts the same text in why and in the reader's error, and that equality is how a refusal
  // made here is recognised. A custom error with another text gets the general wording instead.
  if (x.error() == QXmlStreamReader::CustomError && !why.isEmpty() && x.errorString() == why)
    why += QStringLiteral(" (parte %1, linha %2, coluna %3)").arg(part, line, column);
  else
    why = QStringLiteral("A parte %1 não é XML bem formado (linha %2, coluna %3): %4.")
              .arg(part, line, column, XmlFaultText(x));
  return false;
}

// Reads parts through one package and keeps the running counts of shapes, glue and bytes, so the
// limits hold for the whole drawing and not per part. ReadShapesPart opens a part and hands its
// elements to ReadShape and ReadConnects, which pass a refusal back through Fail and the XML
// reader's error state. One Reader serves the whole read.
class Reader {
 public:
  // The caller's reason: every refusal below says which part and why.
  explicit Reader(QString &reason) : why(reason) {}
  // A reference to the caller's string, which must outlive the Reader.
  QString &why;
  int records = 0;
  int connects = 0;
  qint64 total = 0;
  kPackageReader pkg;

  bool ReadPart(const QString &name, QByteArray &data)
  {
    // Tested first so that a dangling relation is reported by its target's name.
    if (!pkg.Has(name)) {
      why = QStringLiteral("Uma relação aponta para uma parte que falta: ") + name;
      return false;
    }
    if (!pkg.XmlPart(name, kMaxPartBytes, kVsdxReadMaxXmlDepth, data, why))
      return false;
    // Added after the part is read, so the sum can pass the bound by one part before the read is
    // refused.
    total += data.size();
    if (total > kMaxTotalBytes) {
      why = QStringLiteral("O desenho excede o tamanho que pode ser lido.");
      return false;
    }
    return true;
  }

  // Also raises the error on x, so that PartXmlFinish sees the refusal and adds the place to it.
  // Returns false so callers can return its result directly.
  bool Fail(QXmlStreamReader &x, const QString &text)
  {
    why = text;
    x.raiseError(text);
    return false;
  }

  // The text of a <Text> element: character data only, markers dropped.
  bool ReadText(QXmlStreamReader &x, QString &out)
  {
    // Starts at 1 for the Text element x stands on, and reaches 0 at its end tag. "A", an empty
    // marker element and "B" give "AB", the depth going 1, 2, 1, 0.
    int depth = 1;
    while (depth > 0 && PackageXmlNext(x)) {
      if (x.isStartElement()) {
        if (++depth > kMaxDepth)
          return Fail(x, QStringLiteral("Aninhamento excessivo no texto de uma figura."));
      } else if (x.isEndElement()) {
        --depth;
      } else if (x.isCharacters()) {
        // Checked before appending, so out never grows past the limit.
        if (out.size() + x.text().size() > kMaxTextChars)
          return Fail(x, QStringLiteral("O texto de uma figura excede o tamanho que pode ser lido."));
        out += x.text();
      }
    }
    return !x.hasError();
  }

  bool ReadSection(QXmlStreamReader &x, RawShape &s)
  {
    // Other sections are still walked to their end tag, because ReadShape relies on x standing
    // there on return.
    const bool props = x.attributes().value(QLatin1String("N")) == QLatin1String("Property");
    int depth = 1;
    while (depth > 0 && PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
        if (depth > kMaxDepth)
          return Fail(x, QStringLiteral("Aninhamento excessivo em uma seção de figura."));
        if (!props)
          continue;
        const auto a = x.attributes();
        // The Section is depth 1, its rows 2 and their cells 3; deeper elements are counted but
        // not used.
        if (depth == 2 && x.name() == QLatin1String("Row")) {
          if (s.props.size() >= kMaxPropertyRows)
            return Fail(x, QStringLiteral("Uma figura tem mais propriedades do que podem ser lidas."));
          RawProp &p = s.props.emplace_back();
          p.key = a.hasAttribute(QLatin1String("N")) ? a.value(QLatin1String("N")).toString()
                                                     : QStringLiteral("#") + a.value(QLatin1String("IX"));
        } else if (depth == 3 && x.name() == QLatin1String("Cell") && !s.props.isEmpty() &&
                   a.value(QLatin1String("N")) == QLatin1String("Value")) {
          // The cell belongs to the row appended last. A row with no Value cell keeps an empty
          // formula.
          RawProp &p = s.props.last();
          p.formula = FormulaOfCell(a);
          p.inherits = p.formula == QLatin1String("Inh");
        }
      } else if (x.isEndElement()) {
        --depth;
      }
    }
    return !x.hasError();
  }

  // The Shape element at x, its attributes read; returns at its end.
  bool ReadShape(QXmlStreamReader &x, RawShape &s, int level)
  {
    // Counted on entry, for members of groups and shapes of masters too, so the bound covers the
    // sum of them.
    if (++records > kVsdxReadMaxRecords)
      return Fail(x, QStringLiteral("O desenho tem mais figuras do que podem ser lidas (%1).").arg(kVsdxReadMaxRecords));
    // Top-level shapes are level 0, so groups may nest down to level 8; this also bounds the
    // recursion here and in resolve.
    if (level > 8)
      return Fail(x, QStringLiteral("Grupos aninhados em excesso no desenho."));
    const auto a = x.attributes();
    bool ok = false;
    s.id = a.value(QLatin1String("ID")).toInt(&ok);
    // An id is required, since glue and MasterShape refer to shapes by it.
    if (!ok || s.id < 0)
      return Fail(x, QStringLiteral("Uma figura do desenho não tem identificador válido."));
    s.master = IntAttr(a, "Master", -1);
    s.masterShape = IntAttr(a, "MasterShape", -1);
    s.styles[0] = IntAttr(a, "LineStyle", -1);
    s.styles[1] = IntAttr(a, "FillStyle", -1);
    s.styles[2] = IntAttr(a, "TextStyle", -1);
    s.guideType = a.value(QLatin1String("Type")) == QLatin1String("Guide");
    // Each branch below consumes its child through the child's end tag, so an end tag seen by this
    // loop is the Shape's own. A new branch must do the same, or the shape would end too early.
    while (PackageXmlNext(x)) {
      if (x.isEndElement())
        return true;
      if (!x.isStartElement())
        continue;
      const auto n = x.name();
      if (n == QLatin1String("Cell")) {
        const auto a = x.attributes();
        ReadCell(a, s.cells);
        // Glue written in a line end's own formula.
        const QStringView cell = a.value(QLatin1String("N"));
        if (cell == QLatin1String("BeginX") || cell == QLatin1String("EndX"))
          s.formulaGlue[cell == QLatin1String("EndX") ? 1 : 0] = GlueOfFormula(a.value(QLatin1String("F")));
        x.skipCurrentElement();
      } else if (n == QLatin1String("Section")) {
        if (!ReadSection(x, s))
          return false;
      } else if (n == QLatin1String("Text")) {
        s.hasText = true;
        // A second Text element replaces the first instead of adding to it.
        s.text.clear();
        if (!ReadText(x, s.text))
          return false;
      } else if (n == QLatin1String("Shapes")) {
        while (PackageXmlNext(x)) {
          if (x.isEndElement())
            break;
          if (!x.isStartElement())
            continue;
          if (x.name() != QLatin1String("Shape")) {
            x.skipCurrentElement();
            continue;
          }
          // Appended before it is read, so the shape is filled in place. The reference from last()
          // holds during the recursion, which grows the new shape's own lists and not this one.
          s.subs.append(RawShape());
          if (!ReadShape(x, s.subs.last(), level + 1))
            return false;
        }
      } else {
        x.skipCurrentElement();
      }
      // Catches an error met while skipping an element or inside Shapes, where the inner loop just
      // stops.
      if (x.hasError())
        return false;
    }
    // Reached when the reader stops before the Shape's end tag.
    return false;
  }

  // The page's glue: which shape each line's begin or end is glued to.
  bool ReadConnects(QXmlStreamReader &x, QList<kVsdxReadGlue> &glue)
  {
    while (PackageXmlNext(x)) {
      if (x.isEndElement())
        return true;
      if (!x.isStartElement())
        continue;
      if (x.name() == QLatin1String("Connect")) {
        // Counts the Connect elements read, including those that are not kept below.
        if (++connects > kVsdxReadMaxGlue)
          return Fail(x, QStringLiteral("O desenho tem mais ligações do que podem ser lidas (%1).").arg(kVsdxReadMaxGlue));
        const auto a = x.attributes();
        const QStringView cell = a.value(QLatin1String("FromCell"));
        bool okLine = false, okShape = false;
        const int line = a.value(QLatin1String("FromSheet")).toInt(&okLine);
        const int shape = a.value(QLatin1String("ToSheet")).toInt(&okShape);
        const bool begin = cell == QLatin1String("BeginX"), end = cell == QLatin1String("EndX");
        // Kept only when both ids parse and the cell is a line's begin or end; other connections
        // are passed over without an error.
        if (okLine && okShape && (begin || end))
          glue.append({line, begin, shape});
      }
      // Run for Connect as well, so that its end tag is not taken for the end of Connects.
      x.skipCurrentElement();
    }
    return !x.hasError();
  }

  // The top-level shapes of a page or master part, and a page's glue.
  bool ReadShapesPart(const QString &part, QList<RawShape> &out, QList<kVsdxReadGlue> *glue = nullptr)
  {
    QByteArray data;
    if (!ReadPart(part, data))
      return false;
    // Room for every shape at once: moving them while the list grows costs
    // more than counting their tags.
    out.reserve(qMin(qsizetype(kVsdxReadMaxRecords), qsizetype(data.count("<Shape "))));
    QXmlStreamReader x(data);
    // The root element is 1, so Shapes and Connects are looked for at 2, directly under it.
    int depth = 0;
    while (PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
        if (depth == 2 && x.name() == QLatin1String("Shapes")) {
          while (PackageXmlNext(x)) {
            if (x.isEndElement())
              break;
            if (!x.isStartElement())
              continue;
            if (x.name() != QLatin1String("Shape")) {
              x.skipCurrentElement();
              continue;
            }
            out.append(RawShape());
            // Leaves only the inner loop; the error set on x is turned into the result by
            // PartXmlFinish at the end.
            if (!ReadShape(x, out.last(), 0))
              break;
          }
          // The inner loop has consumed the end tag of Shapes, which the outer loop will therefore
          // not see; without this step later siblings would count as depth 3 and be missed. The
          // same holds for the two branches below.
          --depth;
        } else if (depth == 2 && glue && x.name() == QLatin1String("Connects")) {
          if (!ReadConnects(x, *glue))
            break;
          --depth;
        } else if (depth == 2) {
          x.skipCurrentElement();
          --depth;
        }
      } else if (x.isEndElement()) {
        --depth;
      }
    }
    return PartXmlFinish(x, part, why);
  }
};

void IndexShapes(QList<RawShape> &list, QHash<int, const RawShape *> &byId)
{
  // Stores pointers to the elements themselves, so the list must be complete before this runs. Of
  // shapes with the same id, the first met in document order is kept, a group coming before its
  // members.
  for (RawShape &s : list) {
    if (!byId.contains(s.id))
      byId.insert(s.id, &s);
    s.propFormulas.reserve(s.props.size());
    for (const RawProp &p : std::as_const(s.props)) {
      // Rows with keys A, B, A give three formulas but the index A=0, B=1: a repeated key keeps
      // its row and is found by its first.
      if (!s.propIndex.contains(p.key))
        s.propIndex.insert(p.key, int(s.propFormulas.size()));
      s.propFormulas.append(p.formula);
    }
    IndexShapes(s.subs, byId);
  }
}

}  // namespace

// Follows the package's relations from the root to the document, then reads style sheets, the
// window's page, the page list, the chosen page's shapes and the masters, and last resolves the
// raw shapes into page. The order matters: styles and masters must be complete before any shape is
// resolved. The page is reset at the start, and after a false return it may be partly filled, with
// the reason in why.
bool VsdxReadDrawing(const QString &path, kVsdxReadPage &page, QString &why)
{
  page = kVsdxReadPage();
  why.clear();
  Reader rd(why);
  if (!rd.pkg.Open(path, kMaxEntries, why))
    return false;
  QHash<QString, kPackageRelation> rels;
  if (!rd.pkg.ReadRelations(QString(), kMaxPartBytes, true, rels, why))
    return false;
  QString documentPart;
  for (const kPackageRelation &rel : rels)
    if (rel.type == kVisioRel + QStringLiteral("document"))
      documentPart = rel.target;
  if (documentPart.isEmpty() || !rd.pkg.Has(documentPart)) {
    why = QStringLiteral("O arquivo não contém um desenho do Visio (.vsdx).");
    return false;
  }
  QHash<QString, kPackageRelation> docRels;
  if (!rd.pkg.ReadRelations(documentPart, kMaxPartBytes, true, docRels, why))
    return false;
  QString pagesPart, mastersPart, windowsPart;
  for (const kPackageRelation &rel : docRels) {
    // An external target is no part of the package and cannot be read from it.
    if (rel.external)
      continue;
    if (rel.type == kVisioRel + QStringLiteral("pages"))
      pagesPart = rel.target;
    else if (rel.type == kVisioRel + QStringLiteral("masters"))
      mastersPart = rel.target;
    else if (rel.type == kVisioRel + QStringLiteral("windows"))
      windowsPart = rel.target;
  }
  if (pagesPart.isEmpty()) {
    why = QStringLiteral("O desenho não tem páginas.");
    return false;
  }

  // The document: palette and style sheets.
  QHash<int, Style> styles;
  {
    QByteArray data;
    if (!rd.ReadPart(documentPart, data))
      return false;
    QXmlStreamReader x(data);
    // Points into styles, where a later insertion may move the entries; it is therefore set anew
    // at each sheet and cleared at the sheet's end.
    Style *current = nullptr;
    int depth = 0;
    while (PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("ColorEntry")) {
          const int ix = IntAttr(a, "IX", -1);
          // The palette is addressed by index and its gaps are filled with empty strings: an IX of
          // 2 coming first makes a list of three with 0 and 1 empty. The upper bound keeps a huge
          // IX from growing the list.
          if (ix >= 0 && ix < 1000) {
            while (page.colors.size() <= ix)
              page.colors.append(QString());
            page.colors[ix] = a.value(QLatin1String("RGB")).toString();
          }
        } else if (x.name() == QLatin1String("StyleSheet") && depth == 3) {
          if (styles.size() >= 10000) {
            why = QStringLiteral("O desenho tem estilos demais.");
            return false;
          }
          // A sheet without a readable ID lands under -1, which no chain reaches, since the walks
          // stop at negative ids.
          Style &st = styles[IntAttr(a, "ID", -1)];
          st.nameU = a.value(QLatin1String("NameU")).toString();
          st.parents[0] = IntAttr(a, "LineStyle", -1);
          st.parents[1] = IntAttr(a, "FillStyle", -1);
          st.parents[2] = IntAttr(a, "TextStyle", -1);
          current = &st;
        } else if (current && depth == 4 && x.name() == QLatin1String("Cell")) {
          ReadCell(a, current->cells);
        }
      } else if (x.isEndElement()) {
        if (depth == 3)
          current = nullptr;
        --depth;
      }
    }
    if (!PartXmlFinish(x, documentPart, why))
      return false;
  }
  // A style inheriting from itself, however far round, is refused.
  for (auto it = styles.cbegin(); it != styles.cend(); ++it)
    for (int k = 0; k < 3; ++k) {
      // The line, fill and text parents form separate chains, each walked alone. With 1 inheriting
      // from 2 and 2 from 1, the walk from 1 sees 2, then 1 again, and refuses. A chain that runs
      // on past the step limit is refused too, while an unknown parent simply ends it. Later walks
      // over the chains rely on this check to terminate.
      QSet<int> seen{it.key()};
      int p = it->parents[k];
      for (int steps = 0; p >= 0 && styles.contains(p); ++steps) {
        if (seen.contains(p) || steps > kMaxStyleDepth) {
          why = QStringLiteral("Um estilo do desenho herda de si mesmo.");
          return false;
        }
        seen.insert(p);
        p = styles.value(p).parents[k];
      }
    }

  // The page the window shows, else the first foreground page.
  int shownPage = -1;
  // The windows part is optional: without it the first foreground page is used.
  if (!windowsPart.isEmpty() && rd.pkg.Has(windowsPart)) {
    QByteArray data;
    if (!rd.ReadPart(windowsPart, data))
      return false;
    QXmlStreamReader x(data);
    while (PackageXmlNext(x))
      if (x.isStartElement() && x.name() == QLatin1String("Window") && shownPage < 0 &&
          x.attributes().value(QLatin1String("WindowType")) == QLatin1String("Drawing"))
        shownPage = IntAttr(x.attributes(), "Page", -1);
    if (!PartXmlFinish(x, windowsPart, why))
      return false;
  }
  QHash<QString, kPackageRelation> pageRels;
  if (!rd.pkg.ReadRelations(pagesPart, kMaxPartBytes, true, pageRels, why))
    return false;
  struct PageEntry {
    // What the page list says of one page; rid is the relation leading to its shapes.
    int id = -1;
    QString nameU, rid;
    bool background = false;
    double height = 0;
  };
  QList<PageEntry> entries;
  {
    QByteArray data;
    if (!rd.ReadPart(pagesPart, data))
      return false;
    QXmlStreamReader x(data);
    int depth = 0;
    bool inSheet = false;
    while (PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
        const auto a = x.attributes();
        if (depth == 2 && x.name() == QLatin1String("Page")) {
          if (entries.size() >= 1000) {
            why = QStringLiteral("O desenho tem páginas demais.");
            return false;
          }
          PageEntry e;
          e.id = IntAttr(a, "ID", -1);
          e.nameU = a.value(QLatin1String("NameU")).toString();
          e.background = a.value(QLatin1String("Background")) == QLatin1String("1");
          entries.append(e);
        } else if (depth == 3 && x.name() == QLatin1String("PageSheet")) {
          inSheet = true;
        } else if (depth == 4 && inSheet && x.name() == QLatin1String("Cell") && !entries.isEmpty() &&
                   a.value(QLatin1String("N")) == QLatin1String("PageHeight")) {
          // Text that is no number gives 0, which is refused below if this page is chosen.
          entries.last().height = a.value(QLatin1String("V")).toDouble();
        } else if (depth == 3 && x.name() == QLatin1String("Rel") && !entries.isEmpty()) {
          // Compared by local name, so the attribute's namespace prefix does not matter.
          for (const QXmlStreamAttribute &at : a)
            if (at.name() == QLatin1String("id"))
              entries.last().rid = at.value().toString();
        }
      } else if (x.isEndElement()) {
        if (depth == 3)
          inSheet = false;
        --depth;
      }
    }
    if (!PartXmlFinish(x, pagesPart, why))
      return false;
  }
  // Points into entries, which must not change from here on.
  const PageEntry *chosen = nullptr;
  for (const PageEntry &e : entries)
    if (e.id == shownPage && shownPage >= 0)
      chosen = &e;
  // Background pages are passed over only in this fallback; a page named by the window is taken
  // whichever kind it is.
  if (!chosen)
    for (const PageEntry &e : entries)
      if (!e.background) {
        chosen = &e;
        break;
      }
  if (!chosen) {
    why = QStringLiteral("O desenho não tem página de primeiro plano.");
    return false;
  }
  if (!pageRels.contains(chosen->rid)) {
    why = QStringLiteral("A página do desenho não aponta para o seu conteúdo.");
    return false;
  }
  page.nameU = chosen->nameU;
  page.height = chosen->height;
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused as
  // well.
  if (!(page.height > 0 && page.height < 10000)) {
    why = QStringLiteral("A página do desenho não tem altura válida.");
    return false;
  }
  QList<RawShape> top;
  if (!rd.ReadShapesPart(pageRels.value(chosen->rid).target, top, &page.glue))
    return false;

  // Masters: listed once, each part parsed when a shape first names it.
  QHash<int, MasterRead> masters;
  // Without a masters part the map stays empty, and a shape that names a master is refused by
  // masterOf.
  if (!mastersPart.isEmpty()) {
    QHash<QString, kPackageRelation> masterRels;
    if (!rd.pkg.ReadRelations(mastersPart, kMaxPartBytes, true, masterRels, why))
      return false;
    QByteArray data;
    if (!rd.ReadPart(mastersPart, data))
      return false;
    QXmlStreamReader x(data);
    int depth = 0, currentId = -1;
    while (PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
        const auto a = x.attributes();
        if (depth == 2 && x.name() == QLatin1String("Master")) {
          if (masters.size() >= 5000) {
            why = QStringLiteral("O desenho tem mestres demais.");
            return false;
          }
          currentId = IntAttr(a, "ID", -1);
          masters[currentId].nameU = a.value(QLatin1String("NameU")).toString();
        } else if (depth == 3 && x.name() == QLatin1String("Rel") && currentId >= 0) {
          // A relation that is not found leaves part empty; this becomes an error only if a shape
          // uses the master.
          for (const QXmlStreamAttribute &at : a)
            if (at.name() == QLatin1String("id")) {
              const auto rel = masterRels.constFind(at.value().toString());
              if (rel != masterRels.cend())
                masters[currentId].part = rel->target;
            }
        }
      } else if (x.isEndElement()) {
        --depth;
      }
    }
    if (!PartXmlFinish(x, mastersPart, why))
      return false;
  }
  // Returns a pointer into masters, valid because nothing is inserted after the listing above.
  // Null means why is set and the whole read must stop.
  const auto masterOf = [&](int id) -> MasterRead * {
    auto it = masters.find(id);
    if (it == masters.end()) {
      why = QStringLiteral("Uma figura do desenho refere-se a um mestre que não existe (%1).").arg(id);
      return nullptr;
    }
    if (!it->parsed) {
      // Set before parsing; a failure below ends the read, so a half-filled master is not used
      // again.
      it->parsed = true;
      if (it->part.isEmpty()) {
        why = QStringLiteral("O mestre \"%1\" não aponta para o seu conteúdo.").arg(it->nameU);
        return nullptr;
      }
      if (!rd.ReadShapesPart(it->part, it->top))
        return nullptr;
      IndexShapes(it->top, it->byId);
      // resolve lays one master shape under an instance and follows no further, so a master whose
      // top-level shape names another master is refused rather than read without what it inherits.
      for (const RawShape &s : it->top)
        if (s.master >= 0) {
          why = QStringLiteral("O mestre \"%1\" herda de outro mestre ou de si mesmo.").arg(it->nameU);
          return nullptr;
        }
    }
    return &*it;
  };

  // Defaults, then the style chains, the master shape and the instance;
  // what lies below the instance is resolved once per style triple and
  // master shape.
  Cells defaults;
  {
    // A solid pattern number of 1 and white for both fill colours; other cells start absent, so
    // they are present later only if a style, master shape or instance gives them.
    Cells d;
    d.present = d.numeric = Cells::Bit(kVsdxReadCell::FillPattern);
    d.numbers[int(kVsdxReadCell::FillPattern)] = 1;
    d.present |= kFillBits;
    d.fillFormulas[0] = d.fillFormulas[1] = QStringLiteral("RGB(255,255,255)");
    defaults = d;
  }
  using BelowKey = std::tuple<int, int, int, const RawShape *>;
  // References into a std::map survive later insertions, so cellsBelow can return one. The key
  // holds a shape's address, which is steady because a master's shapes do not move once parsed.
  std::map<BelowKey, Cells> below;
  const auto cellsBelow = [&](const int own[3], const RawShape *ms) -> const Cells & {
    const BelowKey key{own[0], own[1], own[2], ms};
    auto it = below.find(key);
    if (it != below.end())
      return it->second;
    Cells cells = defaults;
    for (int k : {2, 0, 1}) {  // text, line, fill: fill cells win
      // Prepending puts the farthest ancestor first, so nearer sheets are laid over it: style 5
      // with parent 3, whose parent is 0, gives 0, 3, 5.
      QList<int> chain;
      for (int p = own[k]; p >= 0 && styles.contains(p) && chain.size() <= kMaxStyleDepth;
           p = styles.value(p).parents[k])
        chain.prepend(p);
      for (int p : std::as_const(chain))
        Overlay(cells, styles.value(p).cells);
    }
    // Laid after the styles, so the master shape's own cells win over them.
    if (ms)
      Overlay(cells, ms->cells);
    cells.inherits = 0;
    return below.emplace(key, std::move(cells)).first->second;
  };
  // m is the shape's own master; within the master whose shapes its members
  // name (its own, else that of the group it belongs to).
  std::function<bool(const RawShape &, const RawShape *, const MasterRead *, const MasterRead *, kVsdxReadShape &)>
      resolve;
  // Turns s into out by laying it over ms, the master shape beneath it, or null when it has none;
  // then calls itself for the members, which is why it is held in a named std::function.
  resolve = [&](const RawShape &s, const RawShape *ms, const MasterRead *m, const MasterRead *within,
                kVsdxReadShape &out) {
    out.id = s.id;
    out.hasMaster = m != nullptr;
    out.masterNameU = m ? m->nameU : QString();
    // Each kind falls back on its own: {-1,4,-1} over a master shape's {2,3,6} gives {2,4,6}.
    int own[3] = {s.styles[0], s.styles[1], s.styles[2]};
    for (int k = 0; k < 3; ++k)
      if (own[k] < 0 && ms)
        own[k] = ms->styles[k];
    // A copy of the cached cells, so the instance's overlay leaves the entry intact for other
    // shapes.
    out.cells = cellsBelow(own, ms);
    Overlay(out.cells, s.cells);
    out.cells.inherits = 0;
    // A BeginX from any layer makes the shape one-dimensional, including one found only in the
    // master shape.
    out.oneD = out.cells.Has(kVsdxReadCell::BeginX);
    out.formulaGlue[0] = s.formulaGlue[0];
    out.formulaGlue[1] = s.formulaGlue[1];
    out.guide = s.guideType || (own[0] >= 0 && styles.value(own[0]).nameU == QLatin1String("Guide"));
    // Property rows: the master's in its order, the instance's own after;
    // an instance row takes the place of the first row of its key.
    out.properties = ms ? ms->propFormulas : QStringList();
    if (!s.props.isEmpty()) {
      // Positions of rows this instance adds, so that a repeated key of its own replaces the
      // earlier row instead of adding another.
      QHash<QString, int> added;
      for (const RawProp &p : s.props) {
        // Positions in propIndex fit out.properties because that list began as a copy of
        // propFormulas. Master rows A, B with instance rows A, C give the instance's A, the
        // master's B, then C.
        int at = ms ? ms->propIndex.value(p.key, -1) : -1;
        if (at < 0)
          at = added.value(p.key, -1);
        if (at >= 0) {
          if (!p.inherits)  // "Inh" keeps the formula below
            out.properties[at] = p.formula;
          continue;
        }
        // The merged list is bounded too, since master and instance may each be within the limit
        // and exceed it together.
        if (out.properties.size() >= kMaxPropertyRows) {
          why = QStringLiteral("Uma figura tem mais propriedades do que podem ser lidas.");
          return false;
        }
        added.insert(p.key, int(out.properties.size()));
        out.properties.append(p.formula);
      }
    }
    // Decided by the presence of the element, not its content: an empty Text in the instance hides
    // the master's text.
    out.text = s.hasText ? s.text : (ms && ms->hasText ? ms->text : QString());
    out.textOfMaster = !s.hasText && ms && ms->hasText;
    // Members at every depth the page part holds (its nesting is bounded):
    // a label or a connector may lie in a member of a member.
    out.members.reserve(s.subs.size());
    for (const RawShape &sub : s.subs) {
      const MasterRead *sm = within;
      const RawShape *sms = nullptr;
      // A member naming a master of its own starts afresh from that master's first shape, and its
      // members then look up theirs there. Otherwise MasterShape is looked up by id in the
      // enclosing master, and an id not found leaves the member without a master shape.
      if (sub.master >= 0) {
        sm = masterOf(sub.master);
        if (!sm)
          return false;
        sms = sm->top.isEmpty() ? nullptr : &sm->top.first();
      } else if (within && sub.masterShape >= 0) {
        sms = within->byId.value(sub.masterShape, nullptr);
      }
      // Appended first and filled in place; the recursion grows only the new member's lists, so
      // the reference stays valid.
      out.members.append(kVsdxReadShape());
      if (!resolve(sub, sms, sub.master >= 0 ? sm : nullptr, sm, out.members.last()))
        return false;
    }
    return true;
  };
  page.shapes.reserve(top.size());
  for (const RawShape &s : std::as_const(top)) {
    const MasterRead *m = nullptr;
    const RawShape *ms = nullptr;
    if (s.master >= 0) {
      m = masterOf(s.master);
      if (!m)
        return false;
      // The master's first top-level shape stands for the instance; a master with no shapes gives
      // null, and the instance then rests on styles and defaults.
      ms = m->top.isEmpty() ? nullptr : &m->top.first();
    }
    page.shapes.append(kVsdxReadShape());
    if (!resolve(s, ms, m, m, page.shapes.last()))
      return false;
  }
  // Includes the shapes of the masters that were parsed, not just those on the page.
  page.recordCount = rd.records;
  return true;
}
