#include "workbookxlsx.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

#include "officepackage.h"

namespace {

const QLatin1String kXmlNs("http://www.w3.org/XML/1998/namespace");

using Relation = kPackageRelation;

struct FontRec {
  QString name;
  double size = 0;
  int rgb = -1;
  bool bold = false;
  bool italic = false;
};

struct BorderRec {
  int weight = 0;
  int rgb = -1;
};

bool IsOn(QStringView v)
{
  return v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true");
}

int ParseRgb(QStringView v)
{
  if (v.size() != 6 && v.size() != 8)
    return -1;
  bool ok = false;
  const uint x = v.toString().toUInt(&ok, 16);
  return ok ? int(x & 0xFFFFFF) : -1;
}

int BorderWeight(QStringView style)
{
  if (style.isEmpty() || style == QLatin1String("none"))
    return 0;
  if (style == QLatin1String("hair"))
    return 1;
  if (style == QLatin1String("thick") || style == QLatin1String("double"))
    return 4;
  if (style.startsWith(QLatin1String("medium")))
    return 3;
  return 2;
}

QString BuiltinFormat(int id)
{
  switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 14: return QStringLiteral("mm-dd-yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 49: return QStringLiteral("@");
    default:
      break;
  }
  // The East Asian date formats.
  if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
    return QStringLiteral("yyyy-mm-dd");
  return QString();
}

// A character no XML file can carry, which only an escape brings: the
// controls but tab, line feed, carriage return and vertical tab (the last
// one the import's cleaning removes), and U+FFFE and U+FFFF.
bool NoXmlCharacter(char16_t c)
{
  return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0B && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}

// A UTF-16 unit of a pair standing alone becomes U+FFFD, and so does a
// character no XML file can carry, so that every repository stores the
// same text and none stores a control inside a name.
QString WholeCharacters(QString s)
{
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
      ++i;
    else if (c.isSurrogate() || NoXmlCharacter(c.unicode()))
      s[i] = QChar::ReplacementCharacter;
  }
  return s;
}

// "_xHHHH_" stands for the UTF-16 unit HHHH; two of them may make one
// character outside the basic plane.
QString DecodeEscapes(const QString &s)
{
  if (!s.contains(QLatin1String("_x")))
    return WholeCharacters(s);
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x') &&
        s.at(i + 6) == QLatin1Char('_')) {
      // Four hex digits exactly, as written: "_x+041_" or "_x 41 _" are text.
      const QStringView digits = QStringView(s).mid(i + 2, 4);
      bool ok = std::all_of(digits.begin(), digits.end(), [](QChar d) { return d.unicode() < 128 && std::isxdigit(d.unicode()); });
      const ushort code = ok ? digits.toUShort(&ok, 16) : 0;
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += s.at(i);
  }
  return WholeCharacters(out);
}

// The text, or its first characters and "…" within count characters.
QString FirstCharacters(const QString &text, int count)
{
  qsizetype units = 0;
  int characters = 0;
  const auto next = [&](qsizetype at) {
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
  };
  while (units < text.size() && characters < count - 1) {
    units += next(units);
    ++characters;
  }
  // One more character fits where it is the last.
  if (units < text.size() && units + next(units) == text.size())
    return text;
  return units < text.size() ? text.left(units) + QChar(0x2026) : text;
}

// A cell holds at most kWorkbookMaxText characters; before its escapes are
// decoded ("_x000D_" is seven units for one) its text may be seven times
// as long, and no longer. A text or tag of the file is at most this many
// bytes (far beyond a cell's text written in any form).
constexpr qsizetype kXlsxMaxRawText = 7 * qsizetype(kWorkbookMaxText);
constexpr qint64 kXlsxMaxRun = 1024 * 1024;

// Deeper than this, the children of a cell's text are refused: no writer
// nests them, and a hostile file could nest thousands.
constexpr int kXlsxMaxTextDepth = 64;

// The character data of the current element and of all its children, read
// in one loop (Qt's own reading recurses once per nested element), into out;
// a reader of many cells passes the same string each time, so its buffer is
// reused. A text longer than a cell's stops the reader with tooLong set and
// the text's start in out.
void ElementText(QXmlStreamReader &x, QString &out, bool &tooLong)
{
  out.resize(0);
  int depth = 1;
  while (depth > 0 && !x.atEnd()) {
    switch (x.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > kXlsxMaxTextDepth) {
          x.raiseError(QStringLiteral("Elementos aninhados demais no texto de uma célula."));
          out.clear();
          return;
        }
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      case QXmlStreamReader::Characters:
      case QXmlStreamReader::EntityReference:
        out += x.text();
        if (out.size() > kXlsxMaxRawText) {
          tooLong = true;
          x.raiseError(QStringLiteral("Texto longo demais para uma célula."));
          out.truncate(64);
          return;
        }
        break;
      default:
        break;
    }
  }
}

// A text element's content: surrounding blanks count only under
// xml:space="preserve".
QString TextOf(QXmlStreamReader &x, bool &tooLong)
{
  const bool preserve = x.attributes().value(kXmlNs, QLatin1String("space")) == QLatin1String("preserve");
  QString t;
  ElementText(x, t, tooLong);
  return preserve || tooLong ? t : t.trimmed();
}

// Column and row of an A1 reference; false when it is none or lies
// outside the sheet.
bool ParseReference(QStringView ref, int &column, int &row)
{
  int i = 0;
  qint64 c = 0;
  while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
    c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
    if (c > kWorkbookMaxColumns)
      return false;
    ++i;
  }
  if (i == 0 || i == ref.size())
    return false;
  bool ok = false;
  const int r = ref.mid(i).toInt(&ok);
  if (!ok || r < 1 || r > kWorkbookMaxRows)
    return false;
  column = int(c);
  row = r;
  return true;
}

class XlsxReader {
 public:
  XlsxReader(kWorkbook &book, const kXlsxReadScope &scope) : book_(book), scope_(scope) {}

  bool Load(const QString &path, QString &why)
  {
    if (!zip_.Open(path, kXlsxMaxEntries, why))
      return false;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QHash<QString, Relation> root;
    if (zip_.Has(QStringLiteral("_rels/.rels"))) {
      if (!ReadRelations(QString(), root, why))
        return false;
      for (const Relation &r : std::as_const(root))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
          workbookPart = r.target;
    }
    if (!zip_.Has(workbookPart)) {
      why = QStringLiteral("O arquivo não é uma planilha .xlsx (não tem a parte da pasta de trabalho).");
      return false;
    }
    QHash<QString, Relation> rels;
    if (!ReadRelations(workbookPart, rels, why))
      return false;
    QList<QPair<QString, QString>> sheets;  // name, relation id
    if (!ReadWorkbookPart(workbookPart, sheets, why))
      return false;
    QString stringsPart;
    for (const Relation &r : std::as_const(rels)) {
      if (r.type.endsWith(QLatin1String("/sharedStrings")))
        stringsPart = r.target;
      if (r.type.endsWith(QLatin1String("/styles")) && !ReadStyles(r.target, why))
        return false;
    }
    for (const auto &[name, id] : std::as_const(sheets)) {
      const auto it = rels.constFind(id);
      if (it == rels.constEnd() || !zip_.Has(it->target)) {
        why = QStringLiteral("A pasta de trabalho cita uma planilha sem a sua parte: ") + name;
        return false;
      }
      if (!it->type.endsWith(QLatin1String("/worksheet")))
        continue;  // chart and dialog sheets hold no cells
      book_.sheets.emplace_back(name);
      sheetParts_.append(it->target);
      if (scope_.readsSheet && !scope_.readsSheet(name))
        continue;
      if (!ReadSheet(it->target, book_.sheets.back(), why))
        return false;
    }
    // The strings are read last, and only as far as a kept cell cites them.
    return cited_.empty() || ReadSharedStrings(stringsPart, why);
  }

 private:
  // A sheet, the shared strings or the styles, within the bound of one
  // part and what is left of the whole read's.
  std::unique_ptr<kZipStream> Stream(const QString &part, QString &why, bool anyDeclaredSize = false)
  {
    // Never below nothing: a negative bound would read as a huge one.
    const qint64 left = std::max<qint64>(0, scope_.maxReadBytes - spent_);
    return zip_.PartStream(part, std::min(scope_.maxPartBytes, left), kXlsxMaxRun, kXlsxMaxXmlDepth, why,
                           anyDeclaredSize);
  }

  // Every token loop goes through the package layer: malformed XML is
  // refused (the scan of the stream has refused any document type).
  bool Next(QXmlStreamReader &x, const QString &part, QString &why) { return PackageXmlNext(x); }

  bool Finish(QXmlStreamReader &x, const QString &part, QString &why) { return PackageXmlFinish(x, part, why); }

  bool ReadRelations(const QString &sourcePart, QHash<QString, Relation> &out, QString &why)
  {
    if (!zip_.ReadRelations(sourcePart, kXlsxMaxRelationsBytes, !sourcePart.isEmpty(), out, why))
      return false;
    out.removeIf([](const auto &it) { return it.value().external; });
    return true;
  }

  bool ReadWorkbookPart(const QString &part, QList<QPair<QString, QString>> &sheets, QString &why)
  {
    const std::unique_ptr<kZipStream> stream =
        zip_.PartStream(part, kXlsxMaxWorkbookPartBytes, kXlsxMaxRun, kXlsxMaxXmlDepth, why);
    if (!stream)
      return false;
    QXmlStreamReader x(stream.get());
    while (Next(x, part, why)) {
      if (!x.isStartElement())
        continue;
      if (x.name() == QLatin1String("workbookPr")) {
        const auto v = x.attributes().value(QLatin1String("date1904"));
        book_.date1904 = !v.isEmpty() && IsOn(v);
      } else if (x.name() == QLatin1String("sheet")) {
        if (sheets.size() >= kXlsxMaxSheets) {
          why = QStringLiteral("A pasta de trabalho declara planilhas demais.");
          return false;
        }
        QString id;
        for (const QXmlStreamAttribute &a : x.attributes())
          if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            id = a.value().toString();
        sheets.append({x.attributes().value(QLatin1String("name")).toString(), id});
      }
    }
    if (!StreamFinish(x, *stream, part, QString(), why))
      return false;
    if (sheets.isEmpty()) {
      why = QStringLiteral("A pasta de trabalho não lista nenhuma planilha.");
      return false;
    }
    return true;
  }

  // The text of an <si> or <is> element: its own <t>, or the <t> of each
  // rich run; phonetic runs are no part of the value.
  QString RichText(QXmlStreamReader &x, QLatin1StringView end, const QString &part, QString &why)
  {
    QString text;
    inText_ = true;
    while (Next(x, part, why)) {
      if (x.isEndElement() && x.name() == end) {
        inText_ = false;
        break;
      }
      if (!x.isStartElement())
        continue;
      if (x.name() == QLatin1String("t")) {
        text += TextOf(x, tooLong_);
        if (!tooLong_ && text.size() > kXlsxMaxRawText) {
          tooLong_ = true;
          x.raiseError(QStringLiteral("Texto longo demais para uma célula."));
        }
        if (tooLong_) {
          longStart_ = text.left(64);
          return QString();
        }
      } else if (x.name() == QLatin1String("rPh")) {
        x.skipCurrentElement();
      }
    }
    return Decoded(x, text);
  }

  // The cell's text with its escapes decoded; one too long for a cell
  // stops the reader.
  QString Decoded(QXmlStreamReader &x, const QString &raw)
  {
    QString text = DecodeEscapes(raw);
    if (text.size() > kWorkbookMaxText) {
      tooLong_ = true;
      longStart_ = text.left(64);
      x.raiseError(QStringLiteral("Texto longo demais para uma célula."));
      return QString();
    }
    return text;
  }

  // Why a part read as a stream stopped: a text longer than a cell's
  // (named by what, with its start when it was read), the stream's bounds,
  // or the XML's own fault.
  bool StreamFinish(QXmlStreamReader &x, const kZipStream &stream, const QString &part, const QString &what,
                    QString &why)
  {
    spent_ += stream.BytesRead();
    if (tooLong_ || (inText_ && stream.LastFault() == kZipStream::Fault::RunTooLong)) {
      const QString start = FirstCharacters(DecodeEscapes(longStart_).simplified(), 30);
      why = QStringLiteral("Um texto passa de %1 caracteres, o máximo de uma célula: ")
                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(kWorkbookMaxText)) +
            what + (start.isEmpty() ? QString() : QStringLiteral(", que começa por \"") + start + u'"') + u'.';
      return false;
    }
    if (stream.LastFault() == kZipStream::Fault::TooLarge) {
      why = QStringLiteral("A parte é grande demais: ") + part;
      return false;
    }
    if (stream.LastFault() == kZipStream::Fault::RunTooLong) {
      why = QStringLiteral("A parte tem um trecho sem marcação grande demais: ") + part;
      return false;
    }
    if (stream.LastFault() == kZipStream::Fault::Markup) {
      why = stream.MarkupReason(part);
      return false;
    }
    if (stream.LastFault() == kZipStream::Fault::Damaged) {
      why = QStringLiteral("A parte está danificada: ") + part;
      return false;
    }
    return Finish(x, part, why);
  }

  // The shared strings the kept cells cite, put into those cells. The
  // part is read as it is decompressed (a huge text is refused before it
  // is whole), only up to the last string cited and within the part's
  // bound, and the strings no kept cell cites are passed over. The rest is
  // decompressed unread in pieces, so that the part is checked whole
  // against its checksum: it costs no memory, so it has the bound of any
  // part of a workbook, not the read's (a book of many texts whose sheets
  // read cite only its first ones is read).
  bool ReadSharedStrings(const QString &part, QString &why)
  {
    std::vector<qint64> &wanted = cited_;  // sorted, each once
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<QString> strings(wanted.size());
    size_t next = 0;  // the next wanted string
    qint64 number = 0;  // of the string being read, from 1
    if (!part.isEmpty() && zip_.Has(part)) {
      // A text too long for a cell is named before the part's bound is met.
      const std::unique_ptr<kZipStream> stream = Stream(part, why, true);
      if (!stream)
        return false;
      QXmlStreamReader x(stream.get());
      while (next < wanted.size() && Next(x, part, why)) {
        if (!x.isStartElement() || x.name() != QLatin1String("si"))
          continue;
        if (number++ == wanted[next])
          strings[next++] = RichText(x, QLatin1StringView("si"), part, why);
        else
          x.skipCurrentElement();
      }
      if (!x.hasError())
        stream->ReadRest(std::max(scope_.maxPartBytes, kXlsxMaxPartBytes));
      if (!StreamFinish(x, *stream, part,
                        number > 0 ? QStringLiteral("o texto compartilhado nº %1 (%2)").arg(number).arg(part)
                                   : QStringLiteral("a parte ") + part,
                        why))
        return false;
    }
    // Every string cited, as in a workbook read whole, is found by its number.
    const bool every = wanted.back() == qint64(wanted.size()) - 1;
    for (size_t s = 0; s < book_.sheets.size(); ++s) {
      for (auto &row : book_.sheets[s].rows) {
        for (kWorkbookCell &cell : row.second) {
          if (cell.kind != kCellKind::Text || cell.integer == 0)
            continue;
          const qint64 index = cell.integer - 1;
          const size_t at =
              every ? size_t(index) : size_t(std::lower_bound(wanted.begin(), wanted.end(), index) - wanted.begin());
          if (at >= next) {
            why = QStringLiteral("Uma célula cita um texto compartilhado que não existe: ") +
                  sheetParts_.at(qsizetype(s));
            return false;
          }
          cell.text = strings[at];
          cell.integer = 0;
        }
      }
    }
    return true;
  }

  bool ReadStyles(const QString &part, QString &why)
  {
    const std::unique_ptr<kZipStream> stream = Stream(part, why);
    if (!stream)
      return false;
    QHash<int, QString> formats;
    QList<FontRec> fonts;
    QList<int> fills;
    QList<BorderRec> borders;
    QString section;
    QString edge;
    QXmlStreamReader x(stream.get());
    while (Next(x, part, why)) {
      if (formats.size() > kXlsxMaxStyles || fonts.size() > kXlsxMaxStyles || fills.size() > kXlsxMaxStyles ||
          borders.size() > kXlsxMaxStyles || xfs_.size() > size_t(kXlsxMaxStyles)) {
        why = QStringLiteral("A parte de estilos tem estilos demais: ") + part;
        return false;
      }
      const QStringView n = x.name();
      if (x.isEndElement()) {
        if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
            n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs"))
          section.clear();
        if (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") ||
            n == QLatin1String("bottom"))
          edge.clear();
        continue;
      }
      if (!x.isStartElement())
        continue;
      const auto a = x.attributes();
      if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
          n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs")) {
        section = n.toString();
      } else if (n == QLatin1String("numFmt")) {
        formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
      } else if (section == QLatin1String("fonts")) {
        if (n == QLatin1String("font"))
          fonts.append(FontRec());
        else if (fonts.isEmpty())
          continue;
        else if (n == QLatin1String("name"))
          fonts.back().name = a.value(QLatin1String("val")).toString();
        else if (n == QLatin1String("sz"))
          fonts.back().size = a.value(QLatin1String("val")).toDouble();
        else if (n == QLatin1String("b"))
          fonts.back().bold = IsOn(a.value(QLatin1String("val")));
        else if (n == QLatin1String("i"))
          fonts.back().italic = IsOn(a.value(QLatin1String("val")));
        else if (n == QLatin1String("color"))
          fonts.back().rgb = ParseRgb(a.value(QLatin1String("rgb")));
      } else if (section == QLatin1String("fills")) {
        if (n == QLatin1String("fill"))
          fills.append(-1);
        else if (fills.isEmpty())
          continue;
        else if (n == QLatin1String("patternFill"))
          fills.back() = a.value(QLatin1String("patternType")) == QLatin1String("solid") ? -2 : -1;
        else if (n == QLatin1String("fgColor") && fills.back() == -2)
          fills.back() = ParseRgb(a.value(QLatin1String("rgb")));
      } else if (section == QLatin1String("borders")) {
        if (n == QLatin1String("border")) {
          borders.append(BorderRec());
        } else if (borders.isEmpty()) {
          continue;
        } else if (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top") ||
                   n == QLatin1String("bottom")) {
          const int w = BorderWeight(a.value(QLatin1String("style")));
          if (w > 0 && borders.back().weight == 0) {
            borders.back().weight = w;
            edge = n.toString();
          }
        } else if (n == QLatin1String("color") && !edge.isEmpty() && borders.back().rgb < 0) {
          borders.back().rgb = ParseRgb(a.value(QLatin1String("rgb")));
        }
      } else if (section == QLatin1String("cellXfs")) {
        if (n == QLatin1String("xf")) {
          kWorkbookStyle s;
          const int fmt = a.value(QLatin1String("numFmtId")).toInt();
          s.numberFormat = formats.contains(fmt) ? formats.value(fmt) : BuiltinFormat(fmt);
          const int font = a.value(QLatin1String("fontId")).toInt();
          if (font > 0 && font < fonts.size()) {
            const FontRec &f = fonts.at(font);
            s.fontName = f.name;
            s.fontSize = f.size;
            s.fontRgb = f.rgb;
            s.bold = f.bold;
            s.italic = f.italic;
          }
          const int fill = a.value(QLatin1String("fillId")).toInt();
          if (fill >= 0 && fill < fills.size())
            s.fillRgb = fills.at(fill) >= 0 ? fills.at(fill) : -1;
          const int border = a.value(QLatin1String("borderId")).toInt();
          if (border >= 0 && border < borders.size()) {
            s.borderWeight = borders.at(border).weight;
            s.borderRgb = borders.at(border).rgb;
          }
          xfs_.push_back(s);
        } else if (n == QLatin1String("alignment") && !xfs_.empty()) {
          kWorkbookStyle &s = xfs_.back();
          s.centerHorizontally = a.value(QLatin1String("horizontal")) == QLatin1String("center");
          s.centerVertically = a.value(QLatin1String("vertical")) == QLatin1String("center");
          const auto wrap = a.value(QLatin1String("wrapText"));
          s.wrap = !wrap.isEmpty() && IsOn(wrap);
        }
      }
    }
    if (!StreamFinish(x, *stream, part, QString(), why))
      return false;
    styleIndex_.assign(xfs_.size(), 0);
    for (size_t i = 0; i < xfs_.size(); ++i)
      styleIndex_[i] = book_.Intern(xfs_[i]);
    return true;
  }

  bool ReadSheet(const QString &part, kWorkbookSheet &sheet, QString &why)
  {
    const std::unique_ptr<kZipStream> stream = Stream(part, why);
    if (!stream)
      return false;
    QXmlStreamReader x(stream.get());
    int row = 0;
    int column = 0;
    // Columns given a width: more than a sheet has means ranges declared
    // over and over.
    qint64 widths = 0;
    // What a text too long for a cell is named by.
    QString where = QStringLiteral("a planilha ") + sheet.name;
    while (Next(x, part, why)) {
      if (!x.isStartElement())
        continue;
      const QStringView n = x.name();
      const auto a = x.attributes();
      if (n == QLatin1String("col")) {
        const int first = a.value(QLatin1String("min")).toInt();
        const int last = a.value(QLatin1String("max")).toInt();
        const double width = a.value(QLatin1String("width")).toDouble();
        if (first < 1 || last < first || last > kWorkbookMaxColumns || !(width >= 0)) {
          why = QStringLiteral("Uma declaração de coluna fica fora da planilha: ") + part;
          return false;
        }
        // The file's widths include the cell margins (5 pixels of a
        // 7-pixel digit); the model's do not.
        const double chars =
            width > 1 ? std::max(0.0, std::round((std::round(width * 7) - 5) / 7 * 100) / 100) : width;
        const int kept = std::min(last, scope_.lastColumn);
        widths += std::max(0, kept - first + 1);
        if (widths > kWorkbookMaxColumns) {
          why = QStringLiteral("A planilha declara colunas demais: ") + part;
          return false;
        }
        for (int c = first; c <= kept; ++c)
          sheet.widths[c] = std::min(chars, kWorkbookMaxWidth);
      } else if (n == QLatin1String("row")) {
        const auto r = a.value(QLatin1String("r"));
        bool ok = true;
        row = r.isEmpty() ? row + 1 : r.toInt(&ok);
        if (!ok || row < 1 || row > kWorkbookMaxRows) {
          why = QStringLiteral("Uma linha fica fora da planilha: ") + part;
          return false;
        }
        column = 0;
      } else if (n == QLatin1String("c")) {
        if (row == 0)
          row = 1;
        const auto r = a.value(QLatin1String("r"));
        if (r.isEmpty()) {
          ++column;
        } else if (!ParseReference(r, column, row)) {
          why = QStringLiteral("Uma célula fica fora da planilha: ") + part;
          return false;
        }
        if (column < 1 || column > kWorkbookMaxColumns) {
          why = QStringLiteral("Uma célula fica fora da planilha: ") + part;
          return false;
        }
        if (column > scope_.lastColumn) {
          x.skipCurrentElement();
          continue;
        }
        QString address;
        for (int c = column; c > 0; c = (c - 1) / 26)
          address.prepend(QChar(u'A' + (c - 1) % 26));
        where = QStringLiteral("a célula %1%2 da planilha %3").arg(address).arg(row).arg(sheet.name);
        if (!ReadCell(x, TypeOf(a.value(QLatin1String("t"))), a.value(QLatin1String("s")).toInt(), sheet, row,
                      column, part, why))
          return x.hasError() ? StreamFinish(x, *stream, part, where, why) : false;
        where = QStringLiteral("a planilha ") + sheet.name;
      }
    }
    return StreamFinish(x, *stream, part, where, why);
  }

  // A cell's kind as its "t" attribute names it; any other is a number.
  enum class CellType { Number, Shared, Inline, Text, Boolean, Error };
  static CellType TypeOf(QStringView t)
  {
    if (t == QLatin1String("s"))
      return CellType::Shared;
    if (t == QLatin1String("inlineStr"))
      return CellType::Inline;
    if (t == QLatin1String("str") || t == QLatin1String("d"))
      return CellType::Text;
    if (t == QLatin1String("b"))
      return CellType::Boolean;
    if (t == QLatin1String("e"))
      return CellType::Error;
    return CellType::Number;
  }

  bool ReadCell(QXmlStreamReader &x, CellType type, int xf, kWorkbookSheet &sheet, int row, int column,
                const QString &part, QString &why)
  {
    QString &value = value_;
    value.resize(0);
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    while (Next(x, part, why)) {
      if (x.isEndElement() && x.name() == QLatin1String("c"))
        break;
      if (!x.isStartElement())
        continue;
      if (x.name() == QLatin1String("v")) {
        inText_ = true;
        ElementText(x, value, tooLong_);
        if (tooLong_)
          longStart_ = value;
        inText_ = x.hasError();
        hasValue = true;
      } else if (x.name() == QLatin1String("is")) {
        inlineText = RichText(x, QLatin1StringView("is"), part, why);
        hasInline = true;
      } else {
        x.skipCurrentElement();  // formulas and extensions: the cached value counts
      }
    }
    if (x.hasError())
      return Finish(x, part, why);
    kWorkbookCell cell;
    cell.column = column;
    cell.style = xf >= 0 && size_t(xf) < styleIndex_.size() ? styleIndex_[size_t(xf)] : 0;
    if (type == CellType::Inline) {
      cell.kind = hasInline ? kCellKind::Text : kCellKind::Empty;
      cell.text = inlineText;
    } else if (!hasValue) {
      cell.kind = kCellKind::Empty;
    } else if (type == CellType::Shared) {
      bool ok = false;
      const qint64 i = QStringView(value).trimmed().toLongLong(&ok);
      // No part within the bound holds a string of a larger number.
      if (!ok || i < 0 || i >= scope_.maxPartBytes) {
        why = QStringLiteral("Uma célula cita um texto compartilhado que não existe: ") + part;
        return false;
      }
      cell.kind = kCellKind::Text;
      // Until the string is read; a later cell of the same place overwrites it.
      cell.integer = i + 1;
      cited_.push_back(i);
    } else if (type == CellType::Text) {
      cell.kind = kCellKind::Text;
      cell.text = Decoded(x, value);
      if (tooLong_)
        return false;
    } else if (type == CellType::Boolean) {
      cell.kind = kCellKind::Boolean;
      cell.number = QStringView(value).trimmed() == QLatin1String("1") ? 1 : 0;
    } else if (type == CellType::Error) {
      cell.kind = kCellKind::Error;
      cell.text = value;
    } else {
      bool ok = false;
      cell.number = QStringView(value).trimmed().toDouble(&ok);
      if (!ok) {
        why = QStringLiteral("Uma célula numérica não contém número: ") + part;
        return false;
      }
      cell.kind = kCellKind::Number;
    }
    if (cell.kind == kCellKind::Empty && (cell.style == 0 || !scope_.emptyCells))
      return true;
    if (++cells_ > scope_.maxCells) {
      // Counted over every sheet read: the one named is where the count passed.
      why = QStringLiteral("As planilhas lidas passam de %2 células (na planilha %1), o máximo que se lê de uma "
                           "pasta de trabalho.")
                .arg(sheet.name, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(scope_.maxCells));
      return false;
    }
    kWorkbookCell &slot = sheet.Touch(row, column);
    slot = std::move(cell);
    return true;
  }

  kWorkbook &book_;
  const kXlsxReadScope &scope_;
  kPackageReader zip_;
  QStringList sheetParts_;  // of the book's sheets
  std::vector<qint64> cited_;  // the shared strings kept cells cite
  qint64 cells_ = 0;  // kept
  qint64 spent_ = 0;  // decompressed bytes of the parts read
  // A text longer than a cell's was met, and its start; a cell's or a
  // shared string's text is being read.
  bool tooLong_ = false;
  bool inText_ = false;
  QString longStart_;
  // The text of the cell being read; its buffer serves every cell.
  QString value_;
  std::vector<kWorkbookStyle> xfs_;
  std::vector<std::uint32_t> styleIndex_;
};

}  // namespace

bool LoadXlsx(const QString &path, kWorkbook &book, QString &why, const kXlsxReadScope &scope)
{
  kWorkbook loaded;
  XlsxReader reader(loaded, scope);
  if (!reader.Load(path, why))
    return false;
  book = std::move(loaded);
  return true;
}
