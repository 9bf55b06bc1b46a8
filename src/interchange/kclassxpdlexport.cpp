// The XPDL writer's frame (file, lines, conversions, model header), its
// Pools section and the Activities of a process. The data sections, the
// flows and the export run are in kclassxpdlexport_run.cpp.
#include "kclassxpdlexport.h"

#include <QFileInfo>
#include <QRect>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

#include "adoquery.h"
#include "adorowreader.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"
#include "kclassxpdlexport_p.h"

using namespace xpdlwrite;

// Attributes of the writer's own are put under this prefix by the helpers below, so HeadInside
// goes out as zorv:HeadInside. In XML a prefix means something only where the document ties it to
// a URI, so these two constants change together with whatever declares them.
const char *const kClassXPDLExport::kNamespacePrefix = "zorv";
const char *const kClassXPDLExport::kNamespaceUri = "urn:zorv:xpdl-extensions";

namespace xpdlwrite {

// A platform whose long double is no wider than a 53-bit double stops the build here, rather than
// giving a writer whose scaled coordinates rest on narrower products.
static_assert(LDBL_MANT_DIG >= 64, "the conversions need extended precision products");

// The value goes in as it stands, so text from the model must come through FXmlText and ids
// through FFormatId first; a quote left in it would end the attribute early. The leading blank
// lets calls be chained right behind the element's name.
QString Attr(const char *name, const QString &value)
{
  return u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
}

QString Attr(const char *name, int value) { return Attr(name, QString::number(value)); }

QString MisteryAttr()
{
  return u' ' + QLatin1String(kClassXPDLExport::kNamespacePrefix) + QStringLiteral(":Mistery=\"true\"");
}

// Marks a pool that has a row of its own in the model. The main pool and the wrapper pools carry
// the Mistery mark without this one, which is how the three can be told apart in the file.
QString PoolRowAttr()
{
  return u' ' + QLatin1String(kClassXPDLExport::kNamespacePrefix) + QStringLiteral(":PoolRow=\"true\"");
}

// Our pools' lanes and the pools themselves are written as the model keeps
// them, each head whole inside its rectangle: the reader takes them so.
QString HeadInsideAttr()
{
  return u' ' + QLatin1String(kClassXPDLExport::kNamespacePrefix) + QStringLiteral(":HeadInside=\"true\"");
}

// Brings a stored date to one text form whatever type the database hands over: a date-time as it
// is, a date alone at midnight, a text by trying three patterns in turn. Null, or a text that fits
// none of them, gives an empty string rather than an error.
QString StoredDateText(const QVariant &value)
{
  if (!value.isValid() || value.isNull())
    return QString();
  QDateTime when;
  if (value.typeId() == QMetaType::QDateTime)
    when = value.toDateTime();
  else if (value.typeId() == QMetaType::QDate)
    when = QDateTime(value.toDate(), QTime(0, 0));
  else {
    // Both patterns with a time are 19 characters long, so the cut drops a fraction of a second or
    // a zone written behind them, which would otherwise make the parse fail.
    const QString text = value.toString().trimmed();
    when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
      when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Last attempt: the first 10 characters as a date at midnight. When they are no date either,
    // the result stays invalid and the return below gives an empty text.
    if (!when.isValid())
      when = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
  }
  return when.isValid() ? VariantToText(QVariant(when)) : QString();
}

// Goes by the type the value arrives in, not by its digits: a double of 5.0 or the text "5" is not
// whole here. Wider integers count as long as they fit an int, so 2147483647 passes and 2147483648
// does not.
bool IsWholeNumber(const QVariant &value)
{
  // A null can still carry an integer type, and converting it would give 0, which would pass for a
  // real value. Sending it to the default case makes it not whole.
  switch (value.isNull() ? QMetaType::UnknownType : value.metaType().id()) {
  // MariaDB hands small integer columns over as such.
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return true;
  case QMetaType::Int:
  case QMetaType::LongLong: {
    const qlonglong v = value.toLongLong();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
  }
  case QMetaType::UInt:
  case QMetaType::ULongLong:
    return value.toULongLong() <= qulonglong(std::numeric_limits<int>::max());
  default:
    return false;
  }
}

// Replaces the five markup characters and leaves everything else alone, control characters and
// line breaks included. PutRichText runs it over text that is already escaped, on purpose: the
// ampersand of an existing entity is then escaped again.
QString EscapeMarkup(const QString &text)
{
  const auto special = [](QChar c) {
    return c == u'&' || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
  };
  if (std::none_of(text.begin(), text.end(), special))
    return text;
  QString out;
  out.reserve(text.size() + 16);
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'&': out += QLatin1String("&amp;"); break;
    case u'"': out += QLatin1String("&quot;"); break;
    case u'\'': out += QLatin1String("&apos;"); break;
    case u'<': out += QLatin1String("&lt;"); break;
    case u'>': out += QLatin1String("&gt;"); break;
    default: out += c;
    }
  }
  return out;
}

}  // namespace xpdlwrite

namespace {

// The occurrence types that connect by associations rather than flows.
bool IsArtifactOccurrenceType(int type)
{
  // FLoadOccurrences sets HasArtifacts by this list and FConnectorKind sorts the connectors by it,
  // so adding or dropping a type moves its connectors from one kind to the other.
  return type == 80 || type == 140 || type == 142 || type == 143 || type == 144;
}

// Takes in everything up to U+0020, tabs and line ends too. Wider blanks such as the no-break
// space U+00A0 are not counted and stay in the text.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

// Cuts both ends and leaves the inside as it is. For a text of nothing but blanks the first loop
// runs to the end, the second has nothing left to do, and the result is empty.
QString TrimBlanksAndControls(const QString &text)
{
  qsizetype start = 0, end = text.size();
  while (start < end && IsBlankOrControl(text[start]))
    ++start;
  while (end > start && IsBlankOrControl(text[end - 1]))
    --end;
  return text.mid(start, end - start);
}

// Characters XML 1.0 allows in a document.
bool XmlAllows(char16_t u)
{
  // Of the control characters XML 1.0 takes tab, line feed and carriage return. Surrogates pass
  // this test, so a caller has to pair them up beforehand, as FXmlText does.
  if (u < 0x20)
    return u == 0x09 || u == 0x0A || u == 0x0D;
  return u != 0xFFFE && u != 0xFFFF;
}

// The usual size of one kind of shape in the model's drawing and in the XPDL drawing.
// FGetSizeFactors divides the second by the first, so the model sizes must not be zero.
struct ShapeSize {
  int kind, modelWidth, modelHeight, xpdlWidth, xpdlHeight;
};
// The factors differ by kind and by axis: kind 6 goes from 128 by 112 to 40 by 50, a factor of
// 0.3125 across and about 0.446 down. Kind 2, used for pools and lanes, is absent on purpose of
// the lookup's fallback: it takes 0.5 both ways.
constexpr ShapeSize kShapeSizes[] = {
    {3, 184, 112, 90, 60}, {4, 80, 80, 40, 40}, {5, 64, 64, 30, 30}, {6, 128, 112, 40, 50}, {7, 128, 112, 50, 50}};

const ShapeSize *FindShapeSize(int kind)
{
  for (const ShapeSize &s : kShapeSizes)
    if (s.kind == kind)
      return &s;
  return nullptr;
}

// One row of standard colours and the occurrence types that take it. Both ends of a range belong
// to it, so a single type is written as a range such as 80 to 80.
struct TypeColors {
  QList<std::pair<int, int>> ranges;
  int border[3];
  int fill[3];  // {-1} for the value -1
};

// Built on the first call and kept. No type stands in two rows, and it should stay so:
// FGetTypeColors takes the first row that matches, so a second entry for a type would have no
// effect.
const QList<TypeColors> &StandardColors()
{
  static const QList<TypeColors> table{
      {{{11, 11}, {16, 17}, {130, 135}, {190, 197}, {234, 236}}, {3, 104, 154}, {245, 246, 255}},
      {{{15, 15}, {90, 92}, {150, 156}}, {166, 166, 29}, {255, 255, 219}},
      {{{80, 80}}, {155, 155, 155}, {255, 255, 255}},
      {{{140, 140}, {143, 144}}, {106, 106, 106}, {252, 252, 252}},
      {{{142, 142}}, {106, 106, 106}, {-1, 0, 0}},
      {{{146, 146}, {148, 148}, {241, 242}, {245, 246}}, {0, 0, 0}, {-1, 0, 0}},
      {{{160, 168}, {205, 207}}, {98, 167, 22}, {235, 255, 175}},
      {{{170, 179}, {208, 210}, {214, 216}}, {150, 145, 73}, {254, 251, 243}},
      {{{180, 189}, {211, 213}}, {153, 0, 0}, {241, 189, 189}}};
  return table;
}

}  // namespace

kClassXPDLExport::kClassXPDLExport()
    : ToolName(QStringLiteral("Zorv Rararad")), CountryKey(QStringLiteral("BR")), Zone(QTimeZone::systemTimeZone())
{
}

// A file still held here was not committed, so what was written is thrown away and whatever stood
// at the target path remains as it was.
kClassXPDLExport::~kClassXPDLExport()
{
  if (File)
    File->cancelWriting();
}

// The result is true even when a query is null; QueriesSet is what tells whether both were given.
// FWritePools uses both without testing them, so they have to be set before it runs.
bool kClassXPDLExport::SetQueries(kAdoQuery *query, kAdoQuery *lookupQuery)
{
  Query = query;
  LookupQuery = lookupQuery;
  QueriesSet = query && lookupQuery;
  return true;
}

// ---- File and lines -----------------------------------------------------

bool kClassXPDLExport::FCreateFile(const QString &path)
{
  // What an earlier run left open is discarded before the new path is looked at, so a refused path
  // also leaves no old file behind to be written on.
  if (File)
    File->cancelWriting();
  File.reset();
  FileOpen = false;
  if (path.isEmpty() || QFileInfo(path).isDir())
    return false;
  File = std::make_unique<QSaveFile>(path);
  // Never write over the target in place: an earlier file stays whole.
  File->setDirectWriteFallback(false);
  if (!File->open(QIODevice::WriteOnly)) {
    File.reset();
    return false;
  }
  static const QByteArray bom("\xEF\xBB\xBF");
  // FileOpen turns true once the three bytes of the UTF-8 mark are written in full, and FWriteLine
  // refuses to write without it. A short write here drops the file like a failed open.
  FileOpen = File->write(bom) == bom.size();
  if (!FileOpen) {
    File->cancelWriting();
    File.reset();
  }
  return FileOpen;
}

// Commits the file, which is the moment it takes the place of the one at the target path. With no
// file open there is nothing to commit and the result is true, so a second call does no harm.
bool kClassXPDLExport::FCloseFile()
{
  if (!File) {
    FileOpen = false;
    return true;
  }
  // After a failure the writing is cancelled first, which makes the commit below discard the data
  // instead of replacing the target. The run's failure also decides the result, so half an export
  // is not reported as done.
  if (RunFailed)
    File->cancelWriting();
  const bool committed = File->commit();
  File.reset();
  FileOpen = false;
  return committed && !RunFailed;
}

// Sends the block in Line to the file. The block may hold several lines parted by plain line
// feeds; CR and LF are added once, at its end. With no file open or an empty Line it gives false
// without marking the run failed, while a write that fails does mark it, so callers can pass over
// the result of single blocks.
bool kClassXPDLExport::FWriteLine()
{
  if (!FileOpen || !File || Line.isEmpty())
    return false;
  // The block encoded as it stands (as toUtf8 encodes it), its line end
  // added, in a buffer kept from block to block.
  QStringEncoder encode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // requiredSpace is the most the encoder could need, not the exact length, and two more bytes are
  // kept for CR and LF. The buffer is cut to what was really written before it goes out; without
  // that cut stray bytes would follow the block.
  Bytes.resize(encode.requiredSpace(Line.size()) + 2);
  char *end = encode.appendToBuffer(Bytes.data(), Line);
  *end++ = '\r';
  *end++ = '\n';
  Bytes.resize(end - Bytes.constData());
  // WriteHook, when set, sees the bytes first, and its false keeps them out of the file and counts
  // as a failed write. Fewer bytes taken than given is a failure too.
  const bool written = (!WriteHook || WriteHook(Bytes)) && File->write(Bytes) == Bytes.size();
  if (!written)
    MarkFailed();
  return written;
}

// A query that cannot be opened marks the run failed here, so the callers just return. An empty
// result is theirs to notice, by RecordCount or Eof.
bool kClassXPDLExport::Open(kAdoQuery &query, const QString &sql, const QVariantList &values)
{
  if (SqlOpenQuery(query, sql, values))
    return true;
  MarkFailed();
  return false;
}

// ---- Conversions -------------------------------------------------------------

QString kClassXPDLExport::FXmlText(const QString &text) const
{
  // Both ends are trimmed before anything else, so a text of blanks and control characters comes
  // out empty. The result is escaped and ready for an attribute; passing it through here again
  // would escape its ampersands twice.
  const QString t = TrimBlanksAndControls(text);
  if (t.isEmpty())
    return QString();
  // Most texts hold nothing to change: they are kept as they are.
  const auto plain = [](QChar c) {
    // Control characters, tabs and line breaks included, and surrogates fail this test although
    // some of them are kept: they need the loop below, which looks at their neighbours.
    const char16_t u = c.unicode();
    return u >= 0x20 && u != u'&' && u != u'"' && u != u'\'' && u != u'<' && u != u'>' &&
           (u < 0xD800 || u > 0xDFFF) && u != 0xFFFE && u != 0xFFFF;
  };
  if (std::all_of(t.begin(), t.end(), plain))
    return t;
  QString out;
  out.reserve(t.size() + 16);
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    // A CR and LF pair becomes one character reference for the line feed, since an XML parser
    // turns a literal line break in an attribute into a blank. A CR or LF standing alone is copied
    // as it is.
    if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
      out += QStringView(u"&#xA;");
      ++i;
      continue;
    }
    // A high surrogate is copied together with the low one behind it, both in one step. Half a
    // pair is dropped, as it stands for no character and cannot be encoded in UTF-8.
    if (c.isHighSurrogate()) {
      if (i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        out += c;
        out += t[++i];
      }
      continue;
    }
    if (c.isLowSurrogate() || !XmlAllows(c.unicode()))
      continue;
    switch (c.unicode()) {
    case u'&': out += QLatin1String("&amp;"); break;
    case u'"': out += QLatin1String("&quot;"); break;
    case u'\'': out += QLatin1String("&apos;"); break;
    case u'<': out += QLatin1String("&lt;"); break;
    case u'>': out += QLatin1String("&gt;"); break;
    default: out += c;
    }
  }
  return out;
}

// Turns line breaks into character references and runs of blanks into one blank. Markup characters
// and characters XML forbids are left alone, unlike in FXmlText, so the text has to be fit for XML
// already.
QString kClassXPDLExport::FXmlLineBreaks(const QString &text) const
{
  const QString t = TrimBlanksAndControls(text);
  if (t.isEmpty())
    return QString();
  QString out;
  out.reserve(t.size() + 16);
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    const QChar next = i + 1 < t.size() ? t[i + 1] : QChar();
    // Either order of the two characters counts as one break and gives both references, line feed
    // first; a lone one gives its own.
    if ((c == u'\r' && next == u'\n') || (c == u'\n' && next == u'\r')) {
      out += QStringView(u"&#xA;&#xD;");
      ++i;
    } else if (c == u'\r') {
      out += QStringView(u"&#xD;");
    } else if (c == u'\n') {
      // The test for a repeated blank below looks at what was written, not at the input. A blank
      // right after a break is therefore kept, since the output ends with the reference: a line
      // feed, two blanks and "b" give the reference, one blank and "b".
      out += QStringView(u"&#xA;");
    } else if (c == u' ' && out.endsWith(u' ')) {
      continue;
    } else {
      out += c;
    }
  }
  return out;
}

QString kClassXPDLExport::FFormatId(const QString &id) const
{
  QString t;
  PutId(t, id);
  return t;
}

// Appends the id in the form the file uses and touches nothing that out held before. Elements and
// references must both come through here, or a reference would no longer match the Id it points
// to.
void kClassXPDLExport::PutId(QString &out, const QString &id) const
{
  const qsizetype start = out.size();
  // Above 36 characters the last one is dropped and the 36 before it are kept in lower case. A
  // GUID in braces has 38, so this leaves the part between them; a letter in front of the opening
  // brace falls away too. Ids of 36 characters or fewer keep their case.
  if (id.size() > 36) {
    const QStringView tail = QStringView(id).left(id.size() - 1).right(36);
    // toLower changes only A-Z among ASCII: such an id is lowered in place.
    if (std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.unicode() < 0x80; })) {
      out += tail;
      for (QChar *c = out.data() + start, *end = out.data() + out.size(); c != end; ++c)
        if (c->unicode() >= u'A' && c->unicode() <= u'Z')
          *c = QChar(char16_t(c->unicode() + (u'a' - u'A')));
    } else {
      out += tail.toString().toLower();
    }
  } else {
    out += id;
  }
  // Ids are name tokens: anything else that a stored id may hold becomes "_".
  // Among ASCII the letters and digits are A-Z, a-z and 0-9.
  QChar *c = out.data() + start;
  for (QChar *end = out.data() + out.size(); c != end; ++c) {
    const char16_t u = c->unicode();
    const bool kept = u < 0x80 ? (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                                     u == u'-' || u == u'_' || u == u'.'
                               : c->isLetterOrNumber();
    if (!kept)
      *c = u'_';
  }
}

// Gives the same text as Attr with FFormatId, written straight into out, which spares the strings
// in between.
void kClassXPDLExport::PutIdAttr(QString &out, const char *name, const QString &id) const
{
  out += u' ';
  out += QLatin1String(name);
  out += QStringView(u"=\"");
  PutId(out, id);
  out += u'"';
}

// Half scale when sizes are converted, else unchanged. The two factors have to stay equal:
// FCoordinateText and the graphics of the wrapper pools use the x factor for both axes.
bool kClassXPDLExport::FGetPositionFactors(double &xFactor, double &yFactor) const
{
  xFactor = yFactor = ConvertSizes ? 0.5 : 1.0;
  return true;
}

// A kind without an entry in the size table gives false and leaves width and height as they were;
// FGetXpdlShapeSize does the same. FGetSizeFactors relies on that answer to choose its fallback.
bool kClassXPDLExport::FGetModelShapeSize(int kind, int &width, int &height) const
{
  const ShapeSize *s = FindShapeSize(kind);
  if (!s)
    return false;
  width = s->modelWidth;
  height = s->modelHeight;
  return true;
}

bool kClassXPDLExport::FGetXpdlShapeSize(int kind, int &width, int &height) const
{
  const ShapeSize *s = FindShapeSize(kind);
  if (!s)
    return false;
  width = s->xpdlWidth;
  height = s->xpdlHeight;
  return true;
}

// Derives the factors from the two usual sizes of the kind: 80 by 80 to 40 by 40 gives 0.5 for
// kind 4. A kind without an entry takes 0.5, the same as positions, so it shrinks evenly with the
// drawing.
bool kClassXPDLExport::FGetSizeFactors(int kind, double &widthFactor, double &heightFactor) const
{
  if (!ConvertSizes) {
    widthFactor = heightFactor = 1.0;
    return true;
  }
  int mw = 0, mh = 0, xw = 0, xh = 0;
  if (FGetModelShapeSize(kind, mw, mh) && FGetXpdlShapeSize(kind, xw, xh)) {
    widthFactor = double(xw) / double(mw);
    heightFactor = double(xh) / double(mh);
  } else {
    widthFactor = heightFactor = 0.5;
  }
  return true;
}

// Changes the rectangle in place from model units to XPDL units, so it must run once per
// rectangle; a second call would shrink it again. Without size conversion it changes nothing.
bool kClassXPDLExport::FConvertBounds(int kind, int &x, int &y, int &width, int &height) const
{
  if (!ConvertSizes)
    return true;
  double px = 1, py = 1, wf = 1, hf = 1;
  FGetPositionFactors(px, py);
  FGetSizeFactors(kind, wf, hf);
  // Pools and lanes are scaled from their corner, position and size alike: 100, 60 with 800 by 200
  // becomes 50, 30 with 400 by 100. Both go through this branch, so lanes keep their place within
  // the pool.
  if (kind == 2) {
    x = TruncMul(x, px);
    y = TruncMul(y, py);
    width = TruncMul(width, wf);
    height = TruncMul(height, hf);
    return true;
  }
  // Other shapes are scaled about their centre, because their size shrinks by another factor than
  // their position. For kind 6 at x 100 and 128 wide, the centre 164 goes to 82, the width to 40
  // and x to 62; scaling the corner would give 50 and pull the shape off its connectors.
  const int cx = TruncMul(x + width / 2, px);
  const int cy = TruncMul(y + height / 2, py);
  width = TruncMul(width, wf);
  height = TruncMul(height, hf);
  x = cx - width / 2;
  y = cy - height / 2;
  return true;
}

// Takes no axis and scales by the x factor, so it serves x and y values alike while both factors
// are the same.
QString kClassXPDLExport::FCoordinateText(int value) const
{
  double px = 1, py = 1;
  FGetPositionFactors(px, py);
  return QString::number(TruncMul(value, px));
}

// False when colours are not converted or the type has no row, and then both colours stay
// untouched. Callers therefore set their own defaults before the call, as the lane writers do with
// a border of 0.
bool kClassXPDLExport::FGetTypeColors(int typeCode, int &borderColor, int &fillColor) const
{
  if (!ConvertColors)
    return false;
  for (const TypeColors &row : StandardColors())
    for (const auto &[low, high] : row.ranges)
      if (typeCode >= low && typeCode <= high) {
        borderColor = ColorFromRgb(row.border[0], row.border[1], row.border[2]);
        // A first component of -1 marks the whole fill as -1, which is passed on as it is rather
        // than built from red, green and blue.
        fillColor = row.fill[0] < 0 ? -1 : ColorFromRgb(row.fill[0], row.fill[1], row.fill[2]);
        return true;
      }
  return false;
}

QString kClassXPDLExport::FColorText(int color) const { return QString::number(ColorNumber(color)); }

// The number the file holds for a colour: alpha 255 with red, green and blue, read as a signed
// 32-bit value. Components of 0, 0, 0 give -16777216 and 255, 255, 255 give -1. A colour of -1 is
// passed through, as it is a mark and not a colour to split.
qint64 kClassXPDLExport::ColorNumber(int color) const
{
  if (color == -1)
    return -1;
  int r = 0, g = 0, b = 0;
  ColorSplitRgb(color, r, g, b);
  const quint32 argb = 0xFF000000u | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
  return qint32(argb);
}

QString kClassXPDLExport::FTimeZoneText(const QDateTime &moment) const
{
  // The offset is asked for the moment given, not for now, so a date in summer time gets the
  // summer offset. Without a valid Zone the moment's own offset is used.
  const int seconds = Zone.isValid() ? Zone.offsetFromUtc(moment) : moment.offsetFromUtc();
  // The sign is taken from the seconds and the rest from their absolute value: -12600 seconds are
  // 210 minutes and give -03:30. Taken from the hours, the sign of -00:30 would be lost.
  const int minutes = std::abs(seconds) / 60;
  return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

QString kClassXPDLExport::FDateTimeText(const QDateTime &moment) const
{
  const QDateTime local = Zone.isValid() ? moment.toTimeZone(Zone) : moment;
  // Three digits of milliseconds and four fixed zeros make seven decimals of a second. The C
  // locale keeps the digits plain whatever language the program runs in, and the offset is that of
  // the same moment.
  return QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QStringLiteral("0000") +
         FTimeZoneText(moment);
}

// Any name other than Documentation gives a Description element, so a third element name would
// have to be added in PutRichText as well.
QString kClassXPDLExport::FRichTextElement(const QString &elementName, int indent, const QString &text) const
{
  QString out;
  PutRichText(out, elementName == QLatin1String("Documentation"), indent, text);
  return out;
}

// Expects text the caller has already escaped for XML. Blanks are normalized before the second
// escaping. An empty text gives an element closed at once, with no paragraph inside.
void kClassXPDLExport::PutRichText(QString &out, bool documentation, int indent, const QString &text) const
{
  const QLatin1String name = documentation ? QLatin1String("Documentation") : QLatin1String("Description");
  out += Ind(indent);
  out += u'<';
  out += name;
  if (text.isEmpty()) {
    out += QStringView(u" />\n");
    return;
  }
  // The text sits in an HTML paragraph that is itself element text: what the
  // caller escaped for XML is escaped once more for the paragraph.
  out += QStringView(u">&lt;p style=\"text-align:left;text-indent:0pt;margin:0pt 0pt 0pt 0pt;\"&gt;&lt;span "
                       "style=\"color:#000000;background-color:transparent;font-family:");
  // The font goes with the scale of the drawing: the smaller one belongs to shapes written at
  // about half size.
  out += ConvertSizes ? QLatin1String("Segoe UI;font-size:8") : QLatin1String("Verdana;font-size:11");
  out += QStringView(u";font-weight:normal;font-style:normal;\"&gt;");
  out += EscapeMarkup(StrNormalizeBlanks(text));
  out += QStringView(u"&lt;/span&gt;&lt;/p&gt;</");
  out += name;
  out += QStringView(u">\n");
}

QString kClassXPDLExport::FDocumentationElement(int indent, const QString &text) const
{
  return FRichTextElement(QStringLiteral("Documentation"), indent, text);
}

QString kClassXPDLExport::FDescriptionElement(int indent, const QString &text) const
{
  return FRichTextElement(QStringLiteral("Description"), indent, text);
}

// Succeeds when exactly one row matches the model id; otherwise the five outputs keep what they
// held. They come back escaped, so they go into the file without another pass through FXmlText.
bool kClassXPDLExport::FReadModelHeader(const QString &modelId, QString &name, QString &description,
                                        QString &creationUser, QString &creationDate, QString &lastChangeDate)
{
  if (!Query || !Open(*Query,
                      QStringLiteral("SELECT Name, Description, CreationUser, CreationDate, LastChangeDate FROM "
                                     "dbModel WHERE ModelID = ?"),
                      {modelId}) ||
      Query->RecordCount() != 1)
    return false;
  name = FXmlText(VariantToText(Query->Field(0)));
  description = FXmlText(VariantToText(Query->Field(1)));
  creationUser = FXmlText(VariantToText(Query->Field(2)));
  creationDate = FXmlText(StoredDateText(Query->Field(3)));
  lastChangeDate = FXmlText(StoredDateText(Query->Field(4)));
  return true;
}

// ---- Run state ------------------------------------------------------------------

bool kClassXPDLExport::FLoadOccurrences()
{
  // Everything derived from an earlier read is dropped first. OccurrencesModel is emptied here and
  // set again at the very end, so after a failed read FPoolsFromRead does not take the empty rows
  // for a model without pools and asks the database instead.
  Occurrences.clear();
  OccurrenceOrder.clear();
  OccurrencesModel.clear();
  Places.clear();
  TypeDescriptionKeys.clear();
  TypeDescriptions.clear();
  TypeDescriptionsRead = TypeDescriptionsWhole = false;
  // A new run: rows kept from an earlier one are stale.
  NodeSections.clear();
  Flows = FlowSection();
  HasArtifacts = false;
  // The stamp moves on whenever pools, wrapper pools or lane owners change in this code. A new
  // step that changes any of them has to move it too.
  ++PoolStamp;
  // Occurrences without their object row still have a place and a type.
  kAdoRowReader reader(Query->Connection());
  // The reader takes the columns by position, so this list and the numbers in the loop below
  // change together: 0 is the occurrence id, 3 to 6 the rectangle, 11 the object's id, 12 the
  // order.
  if (!reader.Open(QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObjectOcc.ObjectOccType, dbObject.ObjectType, "
                                  "dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, dbObjectOcc.SizeY, "
                                  "dbObject.Subtype, dbObjectOcc.Color, dbObject.Name, dbObject.Description, "
                                  "dbObject.ObjectID, dbObjectOcc.ZOrder "
                                  "FROM dbObjectOcc LEFT JOIN dbObject ON dbObject.ObjectID = dbObjectOcc.ObjectID "
                                  "WHERE dbObjectOcc.ModelID = ?"),
                   {ModelID})) {
    MarkFailed();
    return false;
  }
  // Read whole first, so that the table is sized once.
  std::vector<std::pair<QString, OccRow>> read;
  while (reader.Next()) {
    auto &[key, row] = read.emplace_back();
    row.occType = ReadInt(reader, 1);
    row.objectType = ReadInt(reader, 2);
    bool wholeX = false, wholeY = false, wholeWidth = false, wholeHeight = false;
    row.x = ReadInt(reader, 3, wholeX);
    row.y = ReadInt(reader, 4, wholeY);
    // Remembers whether both coordinates were whole numbers in the database. FPoolsFromRead and
    // FLanesOfPool leave the decision to a query where they were not, since the int kept here may
    // differ from the stored value.
    row.wholePlace = wholeX && wholeY;
    row.width = ReadInt(reader, 5, wholeWidth);
    row.height = ReadInt(reader, 6, wholeHeight);
    row.wholeSize = wholeWidth && wholeHeight;
    row.subtype = ReadInt(reader, 7);
    row.color = ReadInt(reader, 8);
    row.name = ReadText(reader, 9);
    row.description = ReadText(reader, 10);
    // The object's id is null where the left join found no object. Pools and lanes without one are
    // passed over later, because the queries that would list them join the two tables.
    row.hasObject = !reader.IsNull(11);
    row.zOrder = ReadInt(reader, 12);
    key = ReadText(reader, 0);
    HasArtifacts = HasArtifacts || IsArtifactOccurrenceType(row.occType);
  }
  // The loop can also end because reading broke off. Without this test the rows read so far would
  // pass for the whole model.
  if (!reader.LastError().isEmpty()) {
    MarkFailed();
    return false;
  }
  // The table is filled completely before any pointer into it is taken, since an insertion can
  // move the rows already there. OccurrenceOrder keeps such pointers, so nothing may be added to
  // or taken out of Occurrences until the next load.
  Occurrences.reserve(qsizetype(read.size()));
  for (auto &[key, row] : read)
    Occurrences.insert(key, std::move(row));
  OccurrenceOrder.reserve(read.size());
  Places.reserve(read.size());
  for (auto &[key, row] : read) {
    // The keys were left in place by the loop before, which moved the rows alone; they are looked
    // up here and then moved into the ordered list, in the order the rows were read.
    const OccRow *kept = &*Occurrences.constFind(key);
    OccurrenceOrder.emplace_back(std::move(key), kept);
    // x, then y, each moved to unsigned so that the key orders as the pair.
    const quint64 placeKey = (quint64(quint32(kept->x) ^ 0x80000000u) << 32) | (quint32(kept->y) ^ 0x80000000u);
    // Flipping the top bit puts negative values first: -1 becomes 0x7FFFFFFF, below the 0x80000000
    // of 0. Without it a shape left of the origin would sort after all those right of it.
    Places.push_back({placeKey, kept->occType, kept->objectType, kept->hasObject, kept->wholePlace});
  }
  // Set last: it vouches for the rows, and is reached once they were read to the end.
  OccurrencesModel = ModelID;
  return true;
}

// Gives 1 for a connector between ordinary elements, 2 when an end is an artifact and 0 when a
// null end leaves it open. In a model with artifacts, a null origin with an artifact at the other
// end gives 2, and with an ordinary element it gives 0.
int kClassXPDLExport::FConnectorKind(const FlowRow &flow) const
{
  // -1 for a NULL end (SQL's unknown), 1 for an artifact, 0 for anything else.
  auto end = [&](bool isNull, const OccRow *found, const QString &id) {
    if (isNull)
      return -1;
    const OccRow *row = found ? found : FindOccurrence(id);
    // An end whose id has no row counts as ordinary, not as unknown; unknown is kept for null
    // ends.
    return row && IsArtifactOccurrenceType(row->occType) ? 1 : 0;
  };
  const int origin = end(flow.originNull, flow.originRow, flow.origin);
  const int destiny = end(flow.destinyNull, flow.destinyRow, flow.destiny);
  // Over no artifacts at all, "NOT IN" holds even for NULL and "IN" never.
  if (!HasArtifacts)
    return 1;
  if (origin == 0 && destiny == 0)
    return 1;
  if (origin == 1 || destiny == 1)
    return 2;
  return 0;
}

// Builds the list of pools anew at every call. Code that asks for many nodes can take PoolRows
// once and call OwningPool with it.
int kClassXPDLExport::FOwningPool(const QString &occurrenceId) const
{
  return OwningPool(FindOccurrence(occurrenceId), PoolRows());
}

const kClassXPDLExport::OccRow *kClassXPDLExport::FindOccurrence(const QString &occurrenceId) const
{
  const auto row = Occurrences.constFind(occurrenceId);
  return row == Occurrences.constEnd() ? nullptr : &*row;
}

// The index in this list is the pool number used elsewhere: first the pools with a row, in the
// order of PoolOccIDs, then the wrapper pools. An id without a row keeps its slot as null so that
// the numbers do not shift. The pointers to wrappers end when another wrapper is added.
std::vector<const kClassXPDLExport::OccRow *> kClassXPDLExport::PoolRows() const
{
  std::vector<const OccRow *> pools;
  pools.reserve(size_t(PoolOccIDs.size()));
  for (const QString &id : PoolOccIDs)
    pools.push_back(FindOccurrence(id));
  for (const WrapperPool &wrapper : Wrappers)
    pools.push_back(&wrapper.place);
  return pools;
}

// Gives the number of the pool a node is written in, by the node's centre: a shape at x 100 and 80
// wide is judged at 140. Both borders count as inside, and the first pool in order wins. With no
// pools the result is -1; a missing node, or one outside every pool, goes to pool 0.
int kClassXPDLExport::OwningPool(const OccRow *node, const std::vector<const OccRow *> &pools) const
{
  if (pools.empty())
    return -1;
  if (!node)
    return 0;
  const int cx = node->x + node->width / 2;
  const int cy = node->y + node->height / 2;
  for (size_t i = 0; i < pools.size(); ++i) {
    const OccRow *pool = pools[i];
    if (pool && cx >= pool->x && cx <= pool->x + pool->width && cy >= pool->y && cy <= pool->y + pool->height)
      return PiledPoolHolding(int(i), cx, cy, pools);
  }
  return 0;
}

// Settles which pool holds a point when several have exactly the same rectangle, where the place
// alone would give everything to the first. The lanes FAssignLanesToPools gave out decide; without
// a lane at the point it stays with the first.
int kClassXPDLExport::PiledPoolHolding(int first, int x, int y, const std::vector<const OccRow *> &pools) const
{
  const OccRow *at = pools[size_t(first)];
  const auto samePlace = [&](const OccRow *p) {
    return p && p->x == at->x && p->y == at->y && p->width == at->width && p->height == at->height;
  };
  bool piled = false;
  // The search begins behind the pool found, since OwningPool gives the first pool holding the
  // point and an earlier one of the same rectangle would have been found instead.
  for (size_t j = size_t(first) + 1; j < pools.size() && !piled; ++j)
    piled = samePlace(pools[j]);
  if (!piled)
    return first;
  // An element goes with the lane it lies in, to the pool that lane is written in.
  const OwnedLane *best = nullptr;
  for (const OwnedLane &lane : OwnedLanes) {
    const QRect &r = lane.place;
    // The far borders are x plus width and y plus height, as OwningPool counts them; QRect's own
    // right and bottom are one unit less. The 64-bit sums keep large values from overflowing.
    if (x < r.x() || qint64(x) > qint64(r.x()) + r.width() || y < r.y() || qint64(y) > qint64(r.y()) + r.height())
      continue;
    // Lanes of pools outside the pile have no say. The lane's pool is its index in PoolOccIDs,
    // which matches this list because PoolRows puts those pools first.
    if (lane.pool < 0 || size_t(lane.pool) >= pools.size() || !samePlace(pools[size_t(lane.pool)]))
      continue;
    // The smallest lane wins, so a lane within another takes the elements it holds. Between equal
    // areas the one given out first stays.
    if (!best || lane.area < best->area)
      best = &lane;
  }
  return best ? best->pool : first;
}

QString kClassXPDLExport::NodeGraphics(int indent, int x, int y, int width, int height, int borderColor,
                                       int fillColor) const
{
  QString out;
  PutNodeGraphics(out, indent, x, y, width, height, borderColor, fillColor);
  return out;
}

QString kClassXPDLExport::NodeGraphicsText(int indent, int x, int y, int width, int height, const QString &border,
                                           const QString &fill) const
{
  QString out;
  PutNodeGraphicsText(out, indent, x, y, width, height, border, fill);
  return out;
}

// Keeps the escaped name and the token until ToolName changes, as every shape's graphics ask for
// it. The token puts "_" for what is no letter, digit, dot, hyphen, underscore or colon, so "Zorv
// Rararad" becomes "Zorv_Rararad".
const QString &kClassXPDLExport::ToolIdText() const
{
  if (!ToolIdKnown || ToolIdName != ToolName) {
    ToolIdName = ToolName;
    ToolIdEscaped = FXmlText(ToolName);
    ToolIdTokenText = ToolName;
    for (QChar &c : ToolIdTokenText)
      if (!c.isLetterOrNumber() && c != u'.' && c != u'-' && c != u'_' && c != u':')
        c = u'_';
    ToolIdKnown = true;
  }
  return ToolIdEscaped;
}

const QString &kClassXPDLExport::ToolIdToken() const
{
  // Called for its refresh alone: the token is worked out together with the escaped name and would
  // be out of date without it.
  ToolIdText();
  return ToolIdTokenText;
}

// Empties Line and lends it for filling in place; a resize to 0 keeps its memory for the next
// block. FWriteLine then sends it, and refuses it if nothing was put in.
QString &kClassXPDLExport::NewLine()
{
  Line.resize(0);
  return Line;
}

namespace {

// A template so that colours made on the stack as Latin-1 and colours given as text both go in
// without a copy. They are inserted unescaped, and the rectangle is written as given, so it must
// be scaled beforehand.
template <class Text>
void PutGraphics(QString &out, const QString &toolId, int indent, int x, int y, int width, int height, Text border,
                 Text fill)
{
  out += Ind(indent) + u"<NodeGraphicsInfos>\n" + Ind(indent + 2) + u"<NodeGraphicsInfo ToolId=\"" + toolId +
         u"\" Height=\"" + Number(height) + u"\" Width=\"" + Number(width) + u"\" BorderColor=\"" + border +
         u"\" FillColor=\"" + fill + u"\">\n" + Ind(indent + 4) + u"<Coordinates XCoordinate=\"" + Number(x) +
         u"\" YCoordinate=\"" + Number(y) + u"\" />\n" + Ind(indent + 2) + u"</NodeGraphicsInfo>\n" + Ind(indent) +
         u"</NodeGraphicsInfos>\n";
}

}  // namespace

void kClassXPDLExport::PutNodeGraphics(QString &out, int indent, int x, int y, int width, int height,
                                       int borderColor, int fillColor) const
{
  // A 64-bit number takes at most 20 characters with its sign, so 24 are enough and the conversion
  // cannot run out of room.
  char border[24], fill[24];
  const auto borderEnd = std::to_chars(border, border + sizeof border, ColorNumber(borderColor)).ptr;
  const auto fillEnd = std::to_chars(fill, fill + sizeof fill, ColorNumber(fillColor)).ptr;
  PutGraphics(out, ToolIdText(), indent, x, y, width, height, QLatin1String(border, qsizetype(borderEnd - border)),
              QLatin1String(fill, qsizetype(fillEnd - fill)));
}

void kClassXPDLExport::PutNodeGraphicsText(QString &out, int indent, int x, int y, int width, int height,
                                           QStringView border, QStringView fill) const
{
  PutGraphics(out, ToolIdText(), indent, x, y, width, height, border, fill);
}

// ---- Pools and lanes ------------------------------------------------------------

bool kClassXPDLExport::FWritePools()
{
  // The order counts: lanes can be shared out once the pools are listed, and FWritePoolLanes reads
  // the owners found here to leave out lanes written in another pool.
  FLoadPools();
  FAssignLanesToPools();
  Line = QStringLiteral("  <Pools>");
  FWriteLine();
  FWriteMainPool();
  int minX = 0, minY = 0, maxRight = 0, maxBottom = 0;
  // Without pool rows all the lanes go into wrapper pools, and one is written even when there are
  // no lanes, so the file has a pool besides the main one.
  if (PoolCount == 0) {
    const QString name = FGetModelName(*LookupQuery, ModelID);
    FLoadLanes(*LookupQuery, ModelID, minX, minY, maxRight, maxBottom);
    std::vector<int> lanes(static_cast<size_t>(LaneCount), 0);
    for (int i = 0; i < LaneCount; ++i)
      lanes[size_t(i)] = i;
    FWriteWrapperPools(name, lanes, true);
  } else {
    for (int i = 0; i < PoolCount; ++i) {
      // The pool's row as the run read it, with its object; else its query.
      const OccRow *pool = FindOccurrence(PoolOccIDs[i]);
      int type = 0, x = 0, y = 0, w = 0, h = 0, color = 0;
      QString name, description;
      if (pool && pool->hasObject)
        FWritePool(PoolOccIDs[i], pool->name, pool->description, pool->x, pool->y, pool->width, pool->height,
                   pool->color, pool->color, PoolProcessIDs[i]);
      else if (FGetOccurrence(PoolOccIDs[i], type, name, description, x, y, w, h, color))
        FWritePool(PoolOccIDs[i], name, description, x, y, w, h, color, color, PoolProcessIDs[i]);
    }
    // A lane in no pool row (one that stands for a pool of its own) is
    // written too, in a pool round such lanes.
    FLoadLanes(*LookupQuery, ModelID, minX, minY, maxRight, maxBottom);
    // The lists FLoadLanes has just filled are what this goes through, so the two calls belong
    // together in this order.
    const std::vector<int> outside = LanesOutsidePools();
    if (!outside.empty())
      FWriteWrapperPools(FGetModelName(*LookupQuery, ModelID), outside, false);
  }
  // From here the count covers the pools with a row and the wrappers, the same numbering as
  // PoolRows; the main pool is not counted.
  PoolCount = int(PoolOccIDs.size() + qsizetype(Wrappers.size()));
  ++PoolStamp;
  Line = QStringLiteral("  </Pools>");
  // The result is that of the closing line. Earlier blocks that failed to be written have reached
  // the run through MarkFailed.
  return FWriteLine();
}

// Covers pools and lanes alike: of the pool types 147, 243 and 244 stand upright, of the lane
// types 148, 245 and 246. A new upright type goes here and also into the type lists of the queries
// and switches that load pools or lanes.
bool kClassXPDLExport::IsVerticalSwimlane(int occurrenceType)
{
  switch (occurrenceType) {
  case 147: case 148: case 243: case 244: case 245: case 246:
    return true;
  default:
    return false;
  }
}

// Gives positions in the lane lists of FLoadLanes, not occurrence ids. A pool whose rectangle
// cannot be found either way is left out of the comparison, so its lanes count as outside.
std::vector<int> kClassXPDLExport::LanesOutsidePools() const
{
  std::vector<QRect> pools;
  for (const QString &key : PoolOccIDs) {
    if (const OccRow *pool = FindOccurrence(key)) {
      pools.emplace_back(pool->x, pool->y, pool->width, pool->height);
      continue;
    }
    int type = 0, x = 0, y = 0, w = 0, h = 0, color = 0;
    QString name, description;
    if (const_cast<kClassXPDLExport *>(this)->FGetOccurrence(key, type, name, description, x, y, w, h, color))
      pools.emplace_back(x, y, w, h);
  }
  // Inside as the pool's own lanes are taken: wholly, borders included.
  const auto inside = [](const QRect &pool, qint64 x, qint64 y, qint64 w, qint64 h) {
    // Touching borders count as inside: a lane at x 100 and 300 wide lies in a pool of the same
    // place and width, and one unit further right it does not. The sums are made in 64 bits so
    // they cannot overflow.
    return x >= pool.x() && x + w <= qint64(pool.x()) + pool.width() && y >= pool.y() &&
           y + h <= qint64(pool.y()) + pool.height();
  };
  std::vector<int> outside;
  for (int i = 0; i < LaneCount; ++i)
    if (std::none_of(pools.begin(), pools.end(), [&](const QRect &pool) {
          return inside(pool, LaneX[i], LaneY[i], LaneWidth[i], LaneHeight[i]);
        }))
      outside.push_back(i);
  return outside;
}

// Rows and columns go into separate wrapper pools, as a pool is written with one orientation. Two
// rows and one column give two pools. With alwaysOne and no lanes at all, a single empty
// horizontal pool is written.
void kClassXPDLExport::FWriteWrapperPools(const QString &modelName, const std::vector<int> &lanes, bool alwaysOne)
{
  std::vector<int> rows, columns;
  for (const int i : lanes)
    (IsVerticalSwimlane(LaneTypes.value(i)) ? columns : rows).push_back(i);
  if (!rows.empty() || (alwaysOne && columns.empty()))
    FWriteWrapperPoolOf(modelName, rows, false);
  if (!columns.empty())
    FWriteWrapperPoolOf(modelName, columns, true);
}

bool kClassXPDLExport::FWriteWrapperPoolOf(const QString &modelName, const std::vector<int> &lanes, bool vertical)
{
  int minX = 0, minY = 0, maxRight = 0, maxBottom = 0;
  for (size_t k = 0; k < lanes.size(); ++k) {
    const int i = lanes[k];
    // The first lane sets the bounds instead of being compared with 0, which would stretch the
    // pool back to the origin for lanes that begin further in. Without lanes the bounds stay 0.
    minX = k ? std::min(minX, LaneX[i]) : LaneX[i];
    minY = k ? std::min(minY, LaneY[i]) : LaneY[i];
    maxRight = k ? std::max(maxRight, LaneX[i] + LaneWidth[i]) : LaneX[i] + LaneWidth[i];
    maxBottom = k ? std::max(maxBottom, LaneY[i] + LaneHeight[i]) : LaneY[i] + LaneHeight[i];
  }
  const QString poolId = QStringLiteral("P") + GuidCreateText();
  const QString processId = QStringLiteral("W") + GuidCreateText();
  const QString name = FXmlText(modelName);
  WrapperWritten = true;
  // These two members describe the first wrapper; a second one, for columns, is found in Wrappers
  // alone.
  if (Wrappers.empty()) {
    WrapperPoolName = name;
    WrapperProcessID = processId;
  }
  // The head 50 units before the lanes: left of rows, above columns.
  WrapperPool wrapper{name, poolId, processId, OccRow{}};
  // Lanes from 100, 40 to 700, 340 give rows a pool at 50, 40 of 650 by 300, and columns one at
  // 100, -10 of 600 by 350. The place stays in model units, because OwningPool compares nodes with
  // it.
  wrapper.place.x = vertical ? minX : minX - 50;
  wrapper.place.y = vertical ? minY - 50 : minY;
  wrapper.place.width = vertical ? maxRight - minX : maxRight - minX + 50;
  wrapper.place.height = vertical ? maxBottom - minY + 50 : maxBottom - minY;
  wrapper.place.hasObject = true;
  Wrappers.push_back(wrapper);
  PoolCount = int(PoolOccIDs.size() + qsizetype(Wrappers.size()));
  ++PoolStamp;
  // With no lanes in hand the database is asked, and FModelHasLanes also counts lanes whose object
  // row is gone, which FLoadLanes passes over.
  const QString boundary = !lanes.empty() || FModelHasLanes() ? QStringLiteral("true") : QStringLiteral("false");
  Line = Ind(5) + QStringLiteral("<Pool") + Attr("Id", FFormatId(poolId)) + Attr("Name", name) +
         Attr("Process", FFormatId(processId)) + Attr("BoundaryVisible", boundary) +
         (vertical ? Attr("Orientation", "VERTICAL") : QString()) + MisteryAttr() +
         (lanes.empty() ? QString() : HeadInsideAttr()) + u'>';
  FWriteLine();
  Line = Ind(6) + QStringLiteral("<Lanes>");
  FWriteLine();
  // Each lane at its own size: stretched to the pool's edge, lanes side by
  // side or one within another would come back over each other.
  for (const int i : lanes)
    FWriteWrapperPoolLane(LaneNames[i], LaneX[i], LaneY[i], LaneWidth[i], LaneHeight[i], LaneColors.value(i), poolId);
  Line = Ind(6) + QStringLiteral("</Lanes>");
  FWriteLine();
  double px = 1, py = 1;
  FGetPositionFactors(px, py);
  // Scaled here, as the text form of the graphics does no conversion of its own. The x factor
  // serves both axes.
  Line = NodeGraphicsText(6, TruncMul(wrapper.place.x, px), TruncMul(wrapper.place.y, px),
                          TruncMul(wrapper.place.width, px), TruncMul(wrapper.place.height, px), FColorText(0),
                          QStringLiteral("-1")) +
         Ind(4) + QStringLiteral("</Pool>");
  return FWriteLine();
}

bool kClassXPDLExport::FLoadPools()
{
  // The main pool takes the model's own id, so it is the same in every export, while the process
  // ids are made anew on each run.
  MainPoolID = ModelID;
  MainProcessID = QStringLiteral("W") + GuidCreateText();
  PoolCount = 0;
  PoolOccIDs.clear();
  PoolNames.clear();
  PoolProcessIDs.clear();
  PoolTypes.clear();
  Wrappers.clear();
  WrapperWritten = false;
  ++PoolStamp;
  // Top to bottom, then left to right: the first pool also takes the nodes
  // that lie in no pool.
  if (FPoolsFromRead()) {
    PoolCount = int(PoolOccIDs.size());
    ++PoolStamp;
    return true;
  }
  // Pools sharing a place come by their key, so that every export of a
  // model, on either database, lists them alike.
  if (!Open(*Query, QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObject.Name, dbObjectOcc.ObjectOccType "
                                   "FROM dbObject, dbObjectOcc WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID AND "
                                   "dbObjectOcc.ObjectOccType IN (145,147,239,240,243,244) "
                                   "ORDER BY dbObjectOcc.PositionY, dbObjectOcc.PositionX, dbObjectOcc.ObjectOccID"),
            {ModelID}))
    return false;
  for (; !Query->Eof(); Query->Next()) {
    PoolOccIDs.append(VariantToText(Query->Field(0)));
    PoolNames.append(VariantToText(Query->Field(1)));
    PoolTypes.insert(PoolOccIDs.last(), VariantToInt(Query->Field(2)));
    PoolProcessIDs.append(QStringLiteral("P") + GuidCreateText());
  }
  PoolCount = int(PoolOccIDs.size());
  ++PoolStamp;
  return true;
}

// Tries to list the pools without a query and gives false when it cannot vouch for the order the
// query would give. Pools without an object are passed over here because the query's join drops
// them too.
bool kClassXPDLExport::FPoolsFromRead()
{
  // From the run's read where every pool has a whole place of its own;
  // where places tie or are not whole, the query orders them.
  if (OccurrencesModel.isEmpty() || OccurrencesModel != ModelID)
    return false;
  std::vector<std::pair<std::pair<int, int>, const std::pair<QString, const OccRow *> *>> pools;
  for (const auto &entry : OccurrenceOrder) {
    const OccRow &r = *entry.second;
    if (!r.hasObject)
      continue;
    switch (r.occType) {
    case 145: case 147: case 239: case 240: case 243: case 244:
      break;
    default:
      continue;
    }
    if (!r.wholePlace)
      return false;
    pools.push_back({{r.y, r.x}, &entry});
  }
  std::sort(pools.begin(), pools.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  for (size_t i = 1; i < pools.size(); ++i)
    if (pools[i].first == pools[i - 1].first)
      return false;
  // The lists are filled after the last way out with false, so the query that follows a refusal
  // starts from lists that are still empty.
  for (const auto &pool : pools) {
    PoolOccIDs.append(pool.second->first);
    PoolNames.append(pool.second->second->name);
    PoolTypes.insert(pool.second->first, pool.second->second->occType);
    PoolProcessIDs.append(QStringLiteral("P") + GuidCreateText());
  }
  return true;
}

bool kClassXPDLExport::FWriteMainPool()
{
  // A hidden pool with fixed place, no size and no lanes, written as one block. Its numbers are
  // not scaled, and its border is the value ColorNumber gives for 0, 0, 0.
  Line = Ind(4) + QStringLiteral("<Pool") + Attr("Id", FFormatId(MainPoolID)) + Attr("Name", "Main Process") +
         Attr("Process", FFormatId(MainProcessID)) + Attr("BoundaryVisible", "false") + MisteryAttr() +
         QStringLiteral(">\n") + Ind(6) + QStringLiteral("<Lanes />\n") +
         NodeGraphicsText(6, 30, 30, 0, 0, QStringLiteral("-16777216"), QStringLiteral("-1")) + Ind(4) +
         QStringLiteral("</Pool>");
  return FWriteLine();
}

QString kClassXPDLExport::FGetModelName(kAdoQuery &query, const QString &modelId)
{
  // A model not found, without a single row, or a failed query gives the fixed name below. That
  // name holds angle brackets and a model's name may too, so the result must pass through FXmlText
  // before it is written.
  if (Open(query, QStringLiteral("SELECT Name FROM dbModel WHERE ModelID = ?"), {modelId}) &&
      query.RecordCount() == 1)
    return StrNormalizeBlanks(VariantToText(query.Field(0)));
  return QStringLiteral("< < < ZORV > > >");
}

// Fills lists that run side by side, one position for each lane, and the bounds round all of them.
// False means no lanes as well as a failed query; the run's failure mark tells the two apart.
bool kClassXPDLExport::FLoadLanes(kAdoQuery &query, const QString &modelId, int &minX, int &minY, int &maxRight,
                                  int &maxBottom)
{
  LaneCount = 0;
  LaneNames.clear();
  LaneX.clear();
  LaneY.clear();
  LaneHeight.clear();
  LaneWidth.clear();
  LaneColors.clear();
  LaneTypes.clear();
  minX = minY = maxRight = maxBottom = 0;
  if (!Open(query, QStringLiteral("SELECT dbObject.Name, PositionX, PositionY, SizeX, SizeY, dbObjectOcc.Color, "
                                  "dbObjectOcc.ObjectOccType FROM dbObjectOcc, "
                                  "dbObject WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN "
                                  "(146,148,241,242,245,246) AND dbObjectOcc.ObjectID = dbObject.ObjectID "
                                  "ORDER BY PositionY, PositionX"),
            {modelId}))
    return false;
  for (; !query.Eof(); query.Next()) {
    const int x = VariantToInt(query.Field(1)), y = VariantToInt(query.Field(2));
    const int w = VariantToInt(query.Field(3)), h = VariantToInt(query.Field(4));
    // The first lane sets the bounds; compared with the zeros above, the left and top of a drawing
    // that begins at 100 would stay at 0.
    if (LaneNames.isEmpty()) {
      minX = x;
      minY = y;
      maxRight = x + w;
      maxBottom = y + h;
    } else {
      minX = std::min(minX, x);
      minY = std::min(minY, y);
      maxRight = std::max(maxRight, x + w);
      maxBottom = std::max(maxBottom, y + h);
    }
    LaneNames.append(VariantToText(query.Field(0)));
    LaneX.append(x);
    LaneY.append(y);
    LaneWidth.append(w);
    LaneHeight.append(h);
    LaneColors.append(VariantToInt(query.Field(5)));
    LaneTypes.append(VariantToInt(query.Field(6)));
  }
  LaneCount = int(LaneNames.size());
  return LaneCount > 0;
}

// Looks at the occurrences alone, without joining their objects. It takes over Query, so it must
// not be called while a loop is still reading from it.
bool kClassXPDLExport::FModelHasLanes()
{
  return Open(*Query,
              QStringLiteral("SELECT ObjectOccID FROM dbObjectOcc WHERE ModelID = ? AND ObjectOccType IN "
                             "(146,148,241,242,245,246)"),
              {ModelID}) &&
         Query->RecordCount() > 0;
}

// Puts all lanes in one horizontal pool and replaces the wrappers made before, where
// FWriteWrapperPoolOf adds to them. The lanes come from the lists of FLoadLanes and are stretched:
// with a right edge of 700, a lane at 100 that is 300 wide is written 600 wide.
bool kClassXPDLExport::FWriteWrapperPool(const QString &modelName, int minX, int minY, int maxRight, int maxBottom)
{
  const QString poolId = QStringLiteral("P") + GuidCreateText();
  const QString processId = QStringLiteral("W") + GuidCreateText();
  const QString name = FXmlText(modelName);
  PoolCount = 1;
  WrapperWritten = true;
  WrapperPool wrapper{name, poolId, processId, OccRow{}};
  wrapper.place.x = minX - 50;
  wrapper.place.y = minY;
  wrapper.place.width = maxRight - minX + 50;
  wrapper.place.height = maxBottom - minY;
  wrapper.place.hasObject = true;
  Wrappers.assign(1, wrapper);
  ++PoolStamp;
  WrapperPoolName = name;
  WrapperProcessID = processId;
  const QString boundary = FModelHasLanes() ? QStringLiteral("true") : QStringLiteral("false");
  Line = Ind(5) + QStringLiteral("<Pool") + Attr("Id", FFormatId(poolId)) + Attr("Name", name) +
         Attr("Process", FFormatId(processId)) + Attr("BoundaryVisible", boundary) + MisteryAttr() + u'>';
  FWriteLine();
  Line = Ind(6) + QStringLiteral("<Lanes>");
  FWriteLine();
  // The pool encloses every lane, with its head 50 units left of them; each
  // lane reaches the pool's right edge.
  for (int i = 0; i < LaneCount; ++i)
    FWriteWrapperPoolLane(LaneNames[i], LaneX[i], LaneY[i], maxRight - LaneX[i], LaneHeight[i], poolId);
  Line = Ind(6) + QStringLiteral("</Lanes>");
  FWriteLine();
  double px = 1, py = 1;
  FGetPositionFactors(px, py);
  Line = NodeGraphicsText(6, TruncMul(minX - 50, px), TruncMul(minY, px), TruncMul(maxRight - minX + 50, px),
                          TruncMul(maxBottom - minY, px), FColorText(0), QStringLiteral("-1")) +
         Ind(4) + QStringLiteral("</Pool>");
  return FWriteLine();
}

bool kClassXPDLExport::FWriteWrapperPoolLane(const QString &laneName, int x, int y, int width, int height,
                                             const QString &poolId)
{
  int fill = clWhite, border = 0;
  // Type 146 stands in for every lane, as all lane types share its row of colours. With colours
  // not converted the fill stays white and the border 0.
  FGetTypeColors(146, border, fill);
  return FWriteLane(QStringLiteral("L") + GuidCreateText(), laneName, QString(), x, y, width, height, border, fill,
                    poolId);
}

bool kClassXPDLExport::FWriteWrapperPoolLane(const QString &laneName, int x, int y, int width, int height,
                                             int color, const QString &poolId)
{
  int fill = color, border = 0, standard = 0;
  // The standard colours give a lane its border; its fill is the model's.
  FGetTypeColors(146, border, standard);
  return FWriteLane(QStringLiteral("L") + GuidCreateText(), laneName, QString(), x, y, width, height, border, fill,
                    poolId);
}

// Reads one occurrence with its object; unless exactly one row comes back it gives false and
// leaves the outputs alone. It uses Query, so whatever that query held is gone afterwards.
bool kClassXPDLExport::FGetOccurrence(const QString &key, int &objectType, QString &name, QString &description,
                                      int &x, int &y, int &width, int &height, int &color)
{
  if (!Open(*Query, QStringLiteral("SELECT dbObject.ObjectType, dbObject.Name, dbObject.Description, "
                                   "dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
                                   "dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE "
                                   "dbObjectOcc.ObjectOccID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"),
            {key}) ||
      Query->RecordCount() != 1)
    return false;
  objectType = VariantToInt(Query->Field(0));
  name = VariantToText(Query->Field(1));
  description = VariantToText(Query->Field(2));
  x = VariantToInt(Query->Field(3));
  y = VariantToInt(Query->Field(4));
  width = VariantToInt(Query->Field(5));
  height = VariantToInt(Query->Field(6));
  color = VariantToInt(Query->Field(7));
  return true;
}

bool kClassXPDLExport::FWritePool(const QString &poolKey, const QString &name, const QString &description, int x,
                                  int y, int width, int height, int borderColor, int fillColor,
                                  const QString &processId)
{
  // The element stays open over several blocks: the lanes come next and the pool's graphics close
  // it. A pool missing from PoolTypes is written as horizontal.
  Line = Ind(4) + QStringLiteral("<Pool") + Attr("Id", FFormatId(poolKey)) +
         Attr("Name", StrNormalizeBlanks(FXmlText(name))) + Attr("Process", FFormatId(processId)) +
         Attr("BoundaryVisible", "true") +
         (IsVerticalSwimlane(PoolTypes.value(poolKey)) ? Attr("Orientation", "VERTICAL") : QString()) +
         MisteryAttr() + PoolRowAttr() + HeadInsideAttr() + u'>';
  FWriteLine();
  FWritePoolLanes(poolKey);
  // Scaling comes here on this call's own copies. FWritePoolLanes finds the pool by its key and
  // compares it with the lanes in model units.
  FConvertBounds(2, x, y, width, height);
  Line = NodeGraphics(6, x, y, width, height, borderColor, fillColor) + Ind(4) + QStringLiteral("</Pool>");
  return FWriteLine();
}

bool kClassXPDLExport::FWritePoolLanes(const QString &poolKey)
{
  std::vector<std::pair<const QString *, const OccRow *>> lanes;
  // Uses the rows of the run's read when they can give the same list as the database; otherwise
  // the queries below do the same work.
  if (FLanesOfPool(poolKey, lanes)) {
    // Those another pool writes are not this pool's.
    lanes.erase(std::remove_if(lanes.begin(), lanes.end(),
                               [&](const auto &lane) {
                                 const auto owner = LaneOwners.constFind(*lane.first);
                                 // A lane with no owner on record is kept: it is left out when
                                 // another pool is known to have it, not when nothing is known.
                                 return owner != LaneOwners.cend() && *owner != poolKey;
                               }),
                lanes.end());
    if (lanes.empty()) {
      Line = Ind(6) + QStringLiteral("<Lanes />");
      return FWriteLine();
    }
    Line = Ind(6) + QStringLiteral("<Lanes>");
    FWriteLine();
    for (const auto &[key, lane] : lanes) {
      int border = 0, fill = lane->color, standard = 0;
      // The standard colours give a lane its border; its fill is the model's.
      FGetTypeColors(lane->occType, border, standard);
      FWriteLane(*key, lane->name, lane->description, lane->x, lane->y, lane->width, lane->height, border, fill,
                 poolKey);
    }
    Line = Ind(6) + QStringLiteral("</Lanes>");
    return FWriteLine();
  }
  if (!Open(*Query, QStringLiteral("SELECT PositionX, PositionY, SizeX, SizeY FROM dbObjectOcc WHERE ObjectOccID = ?"),
            {poolKey}) ||
      Query->RecordCount() < 1)
    return false;
  const int x = VariantToInt(Query->Field(0)), y = VariantToInt(Query->Field(1));
  const int w = VariantToInt(Query->Field(2)), h = VariantToInt(Query->Field(3));
  if (!Open(*Query,
            QStringLiteral("SELECT dbObjectOcc.ObjectOccID, dbObjectOcc.ObjectOccType, dbObject.Name, "
                           "dbObject.Description, dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObjectOcc.SizeX, "
                           "dbObjectOcc.SizeY, dbObjectOcc.Color FROM dbObject, dbObjectOcc WHERE "
                           "dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectOccType IN (146,148,241,242,245,246) AND "
                           "dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObjectOcc.PositionX >= ? AND "
                           "dbObjectOcc.PositionX + dbObjectOcc.SizeX <= ? AND dbObjectOcc.PositionY >= ? AND "
                           "dbObjectOcc.PositionY + dbObjectOcc.SizeY <= ? "
                           "ORDER BY dbObjectOcc.PositionX, dbObjectOcc.PositionY"),
            {ModelID, x, x + w, y, y + h}))
    return false;
  // Those another pool writes are not this pool's.
  const auto ownedElsewhere = [&] {
    const auto owner = LaneOwners.constFind(VariantToText(Query->Field(0)));
    return owner != LaneOwners.cend() && *owner != poolKey;
  };
  int own = 0;
  // Counts first, because a pool without lanes of its own is written with one closed element and
  // that has to be known before the opening one goes out.
  for (; !Query->Eof(); Query->Next())
    own += ownedElsewhere() ? 0 : 1;
  if (own == 0) {
    Line = Ind(6) + QStringLiteral("<Lanes />");
    return FWriteLine();
  }
  // The count ran to the end of the result, so it is read again from the start. FWriteLane uses no
  // query, which is why the result can stay open during the loop.
  Query->First();
  Line = Ind(6) + QStringLiteral("<Lanes>");
  FWriteLine();
  for (; !Query->Eof(); Query->Next()) {
    if (ownedElsewhere())
      continue;
    int border = 0, fill = VariantToInt(Query->Field(8)), standard = 0;
    FGetTypeColors(VariantToInt(Query->Field(1)), border, standard);
    FWriteLane(VariantToText(Query->Field(0)), VariantToText(Query->Field(2)), VariantToText(Query->Field(3)),
               VariantToInt(Query->Field(4)), VariantToInt(Query->Field(5)), VariantToInt(Query->Field(6)),
               VariantToInt(Query->Field(7)), border, fill, poolKey);
  }
  Line = Ind(6) + QStringLiteral("</Lanes>");
  return FWriteLine();
}

// Gives every lane that lies wholly in a pool exactly one owner, so that pools on top of each
// other do not both write it. The innermost pools come first; among those of equal area, the first
// with no lane already lying over this one.
void kClassXPDLExport::FAssignLanesToPools()
{
  LaneOwners.clear();
  OwnedLanes.clear();
  // The owners of rows follow the lanes' pools.
  ++PoolStamp;
  struct Pool {
    const QString *key;
    const OccRow *row;
    int order;
  };
  std::vector<Pool> pools;
  for (int i = 0; i < int(PoolOccIDs.size()); ++i)
    if (const OccRow *row = FindOccurrence(PoolOccIDs[i]))
      pools.push_back({&PoolOccIDs[i], row, i});
  if (pools.empty())
    return;
  const auto rect = [](const OccRow &r) { return QRect(r.x, r.y, r.width, r.height); };
  const auto area = [](const OccRow &r) { return qint64(r.width) * r.height; };
  // Inside as a pool's own lanes are taken: wholly, borders included.
  const auto inside = [](const OccRow &pool, const OccRow &lane) {
    return lane.x >= pool.x && qint64(lane.x) + lane.width <= qint64(pool.x) + pool.width && lane.y >= pool.y &&
           qint64(lane.y) + lane.height <= qint64(pool.y) + pool.height;
  };
  std::vector<std::pair<const QString *, const OccRow *>> lanes;
  for (const auto &[key, occ] : OccurrenceOrder) {
    switch (occ->occType) {
    case 146: case 148: case 241: case 242: case 245: case 246:
      if (occ->hasObject)
        lanes.emplace_back(&key, occ);
      break;
    default:
      break;
    }
  }
  // In the order they were made, then by place and key: the same on either database.
  std::sort(lanes.begin(), lanes.end(), [](const auto &a, const auto &b) {
    return std::tuple(a.second->zOrder, a.second->y, a.second->x, *a.first) <
           std::tuple(b.second->zOrder, b.second->y, b.second->x, *b.first);
  });
  // Two lanes lie over each other when they share more than half the smaller.
  const auto over = [&](const OccRow &a, const OccRow &b) {
    const QRect both = rect(a).intersected(rect(b));
    // More than half is strict: two lanes of 600 by 100 sharing 600 by 50 do not count as over
    // each other, and sharing 600 by 51 they do. Neighbours that overlap a little thus stay in one
    // pool.
    return !both.isEmpty() && 2 * qint64(both.width()) * both.height() > std::min(area(a), area(b));
  };
  QHash<QString, std::vector<const OccRow *>> given;
  for (const auto &[key, lane] : lanes) {
    std::vector<const Pool *> holding;
    for (const Pool &p : pools)
      if (inside(*p.row, *lane))
        holding.push_back(&p);
    // Such a lane gets no owner here; LanesOutsidePools finds it later and a wrapper pool takes
    // it.
    if (holding.empty())
      continue;
    qint64 least = area(*holding.front()->row);
    for (const Pool *p : holding)
      least = std::min(least, area(*p->row));
    // Pools of the same least area all stay in the choice, ordered below by when they were made
    // and then by their place in PoolOccIDs, so the outcome does not depend on chance.
    std::vector<const Pool *> innermost;
    for (const Pool *p : holding)
      if (area(*p->row) == least)
        innermost.push_back(p);
    std::sort(innermost.begin(), innermost.end(), [](const Pool *a, const Pool *b) {
      return std::pair(a->row->zOrder, a->order) < std::pair(b->row->zOrder, b->order);
    });
    // Stands when every candidate already has a lane over this one, so the lane is still written
    // once. With two pools of one place and two lanes of one place, the first lane goes to the
    // first pool and the second lane to the second.
    const Pool *owner = innermost.front();
    for (const Pool *p : innermost) {
      const std::vector<const OccRow *> &taken = given[*p->key];
      if (std::none_of(taken.begin(), taken.end(), [&](const OccRow *t) { return over(*t, *lane); })) {
        owner = p;
        break;
      }
    }
    given[*owner->key].push_back(lane);
    LaneOwners.insert(*key, *owner->key);
    // Keeps the pool's index and the area in model units for PiledPoolHolding, which finds the
    // pool of an element through its lane.
    OwnedLanes.push_back({rect(*lane), area(*lane), owner->order});
  }
}

// True means the list matches what the query in FWritePoolLanes would give, in the same order. On
// false the list may be partly filled and is not to be used.
bool kClassXPDLExport::FLanesOfPool(const QString &poolKey,
                                    std::vector<std::pair<const QString *, const OccRow *>> &lanes) const
{
  lanes.clear();
  const auto pool = Occurrences.constFind(poolKey);
  if (pool == Occurrences.constEnd() || !pool->wholePlace || !pool->wholeSize)
    return false;
  const qint64 left = pool->x, right = qint64(pool->x) + pool->width;
  const qint64 top = pool->y, bottom = qint64(pool->y) + pool->height;
  for (const auto &[key, occ] : OccurrenceOrder) {
    const int t = occ->occType;
    if (!occ->hasObject || (t != 146 && t != 148 && t != 241 && t != 242 && t != 245 && t != 246))
      continue;
    // Whether a lane lies inside is the database's to say where its
    // place is not whole.
    if (!occ->wholePlace || !occ->wholeSize)
      return false;
    if (occ->x >= left && qint64(occ->x) + occ->width <= right && occ->y >= top &&
        qint64(occ->y) + occ->height <= bottom)
      lanes.emplace_back(&key, occ);
  }
  // By x and then y, as the query orders them. Two neighbours that are not strictly in order share
  // a place, and the method then gives false.
  const auto place = [](const auto &a, const auto &b) {
    return std::pair(a.second->x, a.second->y) < std::pair(b.second->x, b.second->y);
  };
  std::sort(lanes.begin(), lanes.end(), place);
  // Lanes sharing a place are listed as the database orders them.
  return std::adjacent_find(lanes.begin(), lanes.end(), [&](const auto &a, const auto &b) { return !place(a, b); }) ==
         lanes.end();
}

// Takes the rectangle in model units and the name unescaped. Kind 2 gives the lane the scaling of
// a pool, so the two still fit together in the file; parts scaled by the caller would be shrunk
// twice.
bool kClassXPDLExport::FWriteLane(const QString &laneId, const QString &name, const QString &description, int x,
                                  int y, int width, int height, int borderColor, int fillColor, const QString &poolId)
{
  FConvertBounds(2, x, y, width, height);
  Line = Ind(8) + QStringLiteral("<Lane") + Attr("Id", FFormatId(laneId)) +
         Attr("Name", StrNormalizeBlanks(FXmlText(name))) + Attr("ParentPool", FFormatId(poolId)) +
         QStringLiteral(">\n") + NodeGraphics(10, x, y, width, height, borderColor, fillColor) + Ind(8) +
         QStringLiteral("</Lane>");
  return FWriteLine();
}
