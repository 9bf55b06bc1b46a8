/*
 * Times a Visio drawing export against a plain writer that makes the same document, page and
 * master parts, so their ratio shows the export's distance from a practical limit. A Drawing fills
 * a repository, runs the export once, runs a PlainVisioWriter once and compares the packages; a
 * difference becomes an error that skips the benchmark. The writer draws one sample of each shape
 * kind through kClassMSVisio, cuts it into constant bytes and holes, and fills the holes from the
 * rows on each run. Order matters: the clock is fixed before either side writes, and all
 * connectors are read before the page is written, because gluing them adds connection points to
 * the occurrences.
 */
#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "benchrepository.h"
#include "benchvsdxmodel.h"
#include "clock.h"
#include "kclassmethodology.h"
#include "kclassmsvisio.h"
#include "kdbmidas_functions.h"
#include "kzorv_methodology_connectors.h"
#include "programlocale.h"
#include "vsdxexport.h"
#include "vsdxstencil.h"
#include "xmlquickwriter.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"

// Exporting one model of 6,000 occurrences and 5,000 connectors (and a
// fifth of it) as a Visio drawing, on SQLite and on MariaDB when the test
// server's variables are set. Beside it, its limit: the export's own two
// SELECTs read by plain forward-only queries, and the page, master and
// document parts the export writes, byte for byte, built as plain strings
// and zipped by libzip.

namespace {

using benchrepo::Target;

using benchvsdx::FillModel;
using benchvsdx::kConnectors;
using benchvsdx::kObjects;

// The export's scope and both of the limit's queries use this id, so both sides draw the same
// single page.
const QString kModel = QStringLiteral("MBENCH");

// The footer carries the time of the export: one fixed time for both.
void FixClock()
{
  // Static storage lets the lambda below use the value without capturing it, and keeps it alive
  // for as long as the clock source is installed.
  static const QDateTime fixed(QDate(2026, 3, 2), QTime(9, 30));
  SetClockSource([] { return fixed; });
}

// CPU time of the whole process, user and system, over all its threads. Work done by a database
// server in another process is not in it, while SQLite's work is, since SQLite runs inside this
// process. For example 2 s and 500,000,000 ns give 2500.
double CpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The steady clock does not jump when the system time is set. Its epoch is arbitrary, so just the
// difference of two readings means something.
double WallMs()
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy because it sorts. An even count gives the mean of the two middle values, so 4, 1,
// 3, 2 gives 2.5; an empty list gives 0.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- the limit's output: bytes, numbers as the drawing carries them -------

// Seventeen significant digits, rounded as Qt rounds them (halves away from
// zero, where the C library rounds them to even).
void AppendNumber(QByteArray &out, double v)
{
  // The comparison holds for minus zero too, so no sign is written for it. Infinities and NaN,
  // which have no number form in a cell, also become 0.
  if (!std::isfinite(v) || v == 0) {
    out += '0';
    return;
  }
  // Seventeen digits are enough to tell any two doubles apart, so a difference in the last bit of
  // a calculation shows up in the byte comparison. 0.1 is written as 0.10000000000000001.
  out += QByteArray::number(v, 'g', 17);
}

// The page's lengths are single precision, as the export keeps them; out of
// line, so that the rounding is not folded away.
[[gnu::noinline]] float Single(double v)
{
  return float(v);
}

void AppendInt(QByteArray &out, long long v)
{
  // The longest value takes 20 characters with its sign, so the conversion cannot run out of room.
  // No terminator is written, hence the length taken from the end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, qsizetype(end - digits));
}

// Escaped as the XML writer escapes, leaving out what XML cannot carry; a
// shape's text breaks its lines with LF alone: in one walk, the text
// between breaks escaped where it lies (no copy) and each CR LF, CR or VT
// written as the LF it becomes.
void AppendEscaped(QByteArray &out, const QString &text, bool attribute, bool shapeText = false)
{
  if (!shapeText) {
    AppendXmlEscaped(out, text, attribute, true);
    return;
  }
  static const QString lineFeed = QStringLiteral("\n");
  const QChar *const chars = text.constData();
  const qsizetype n = text.size();
  // Start of the stretch not yet written; everything before it is already in the output.
  qsizetype from = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = chars[i].unicode();
    // An LF standing alone is left inside its stretch and needs no replacement. With "a", CR, LF,
    // "b" the stretch "a" is written, then one LF, the original LF is stepped over, and "b" is
    // left for the end.
    if (u != u'\r' && u != 0x0B)
      continue;
    AppendXmlEscaped(out, QString::fromRawData(chars + from, i - from), attribute, true);
    AppendXmlEscaped(out, lineFeed, attribute, true);
    if (u == u'\r' && i + 1 < n && chars[i + 1] == u'\n')
      ++i;
    from = i + 1;
  }
  // Text without a break is passed on whole. Text that ends in a break leaves an empty stretch
  // here, which adds nothing.
  AppendXmlEscaped(out, from == 0 ? text : QString::fromRawData(chars + from, n - from), attribute, true);
}

QByteArray Escaped(const QString &text, bool attribute)
{
  QByteArray out;
  AppendEscaped(out, text, attribute);
  return out;
}

// ---- shape templates: the constant bytes of a shape of one master and kind,
// with the places of the values worked out per shape --------------------------

enum Hole : std::uint8_t {
  // Must stay zero: MarkerOf accepts only characters above U+E000, so constant bytes can never be
  // taken for a hole.
  kLiteral,
  kId,
  kMaster,
  kPinX,
  kPinY,
  kWidth,
  // This hole and the next carry a factor in Piece::k; the value written is the shape's width or
  // height times that factor.
  kWidthTimes,
  kHeightTimes,
  kFillColor,
  kFillFormula,
  kTextPinX,
  kTextWidth,
  kTextLocPinX,
  kBeginX,
  kBeginY,
  kEndX,
  kEndY,
  kBeginFormula,
  kEndFormula,
  kAngle,
  kHeight,
  // The place for the connection point section, whose rows are known only once the connectors have
  // been read.
  kConnections,
  kText,
  kData1,
  // Must stay last, as it bounds the markers that MarkerOf recognises. With 24 values before it,
  // counting the literal, markers run from U+E001 to U+E017.
  kHoleCount
};

// A hole travels through the string fields of a shape as one private use character, for example
// U+E003 for kPinX, until TemplateWriter turns it into a piece.
QString Marker(Hole h)
{
  return QString(QChar(char16_t(0xE000 + h)));
}

// The string must be the marker and nothing else; a marker inside longer text is not recognised.
// Returns -1 for ordinary text.
int MarkerOf(const QString &s)
{
  if (s.size() == 1 && s.at(0).unicode() > 0xE000 && s.at(0).unicode() < 0xE000 + kHoleCount)
    return s.at(0).unicode() - 0xE000;
  return -1;
}

// One step of a template. The bytes are filled for literals alone, and k matters for the two size
// holes; the other holes are described fully by their kind.
struct Piece {
  Hole hole = kLiteral;
  QByteArray bytes;
  double k = 0;
};
using Template = std::vector<Piece>;

// Writes a shape (setup only): constants as bytes, markers as holes. With
// evaluate, size formulas are worked out for the shape's own size (a master,
// the guide); otherwise they are holes.
class TemplateWriter {
 public:
  Template pieces;

  // Constants gather in one buffer until a hole or the end, so neighbouring ones become a single
  // piece and filling a template takes fewer steps.
  void Lit(const QByteArray &b) { lit_ += b; }
  void Lit(const char *b) { lit_ += b; }
  void Add(Hole h, double k = 0)
  {
    // The constants before the hole must become a piece first, since the order of the pieces is
    // the order of the output.
    Flush();
    pieces.push_back({h, {}, k});
  }
  // A marker becomes a hole without any escaping; the value that later fills it is escaped when
  // written. Ordinary text is escaped here, once.
  void Text(const QString &s, bool attribute)
  {
    const int m = MarkerOf(s);
    if (m >= 0)
      Add(Hole(m));
    else
      AppendEscaped(lit_, XmlSafeText(s), attribute);
  }
  // Writes each cell with value, unit and formula. A formula such as Width*0.5 has its value
  // worked out from the size: with a width of 2 it is written as 1, or becomes a width hole with
  // the factor 0.5 when the size differs per shape.
  void Cells(const kVsdxCells &cells, bool evaluate, double w, double h)
  {
    for (const auto &[name, c] : cells.List()) {
      Lit("<Cell N=\"");
      Text(name, true);
      Lit("\" V=\"");
      bool sized = false;
      for (const auto &[prefix, hole, base] : {std::tuple{QLatin1String("Width*"), kWidthTimes, w},
                                               std::tuple{QLatin1String("Height*"), kHeightTimes, h}}) {
        // Once one prefix has matched, the other is passed over, so a cell gets exactly one value.
        if (sized || !c.formula.startsWith(prefix))
          continue;
        bool ok = false;
        const double k = c.formula.mid(prefix.size()).toDouble(&ok);
        // A formula that goes on after its factor, such as Width*0.5+1, does not parse as a number
        // and falls back to the cell's stored value.
        if (!ok)
          continue;
        sized = true;
        if (evaluate)
          AppendNumber(lit_, base * k);
        else
          Add(hole, k);
      }
      // The stored value may itself be a marker put there by Kind or ConnectorKind, in which case
      // Text makes a hole of it.
      if (!sized)
        Text(c.Value(), true);
      Lit("\"");
      if (!c.unit.isEmpty()) {
        Lit(" U=\"");
        Text(c.unit, true);
        Lit("\"");
      }
      if (!c.formula.isEmpty()) {
        Lit(" F=\"");
        Text(c.formula, true);
        Lit("\"");
      }
      Lit("/>");
    }
  }
  // Writes the whole shape element in the order the export's bytes have. With evaluate the shape's
  // id and master number are constants as well; without it they become holes, because they depend
  // on the run.
  void Shape(const kVsdxShape &s, bool evaluate)
  {
    Lit("<Shape ID=\"");
    if (evaluate)
      AppendInt(lit_, s.id);
    else
      Add(kId);
    Lit("\"");
    if (!s.nameU.isEmpty()) {
      Lit(" NameU=\"" + Escaped(XmlSafeText(s.nameU), true) + "\" Name=\"" + Escaped(XmlSafeText(s.nameU), true) +
          "\"");
    }
    Lit(" Type=\"" + Escaped(s.type, true) + "\"");
    if (s.master > 0) {
      Lit(" Master=\"");
      if (evaluate)
        AppendInt(lit_, s.master);
      else
        Add(kMaster);
      Lit("\"");
    }
    // A style number below zero means that none is set, and the attribute is left out altogether.
    for (const auto &[attr, style] : {std::pair{" LineStyle=\"", s.lineStyle}, std::pair{" FillStyle=\"", s.fillStyle},
                                      std::pair{" TextStyle=\"", s.textStyle}})
      if (style >= 0) {
        Lit(attr);
        AppendInt(lit_, style);
        Lit("\"");
      }
    Lit(">");
    // These sizes are used only with evaluate. That is why a shape whose Width and Height cells
    // already hold markers can still pass through here.
    const double w = s.cells.Number(QStringLiteral("Width")), h = s.cells.Number(QStringLiteral("Height"));
    Cells(s.cells, evaluate, w, h);
    for (const kVsdxSection &sec : s.sections) {
      Lit("<Section N=\"" + Escaped(sec.name, true) + "\"");
      if (sec.index >= 0) {
        Lit(" IX=\"");
        AppendInt(lit_, sec.index);
        Lit("\"");
      }
      // A section with neither cells nor rows is closed in its own tag, since the comparison tells
      // that form from an empty pair of tags.
      if (sec.cells.IsEmpty() && sec.rows.isEmpty()) {
        Lit("/>");
        continue;
      }
      Lit(">");
      Cells(sec.cells, evaluate, w, h);
      const bool geometry = sec.name == QLatin1String("Geometry");
      for (int i = 0; i < sec.rows.size(); ++i) {
        const kVsdxRow &r = sec.rows.at(i);
        Lit("<Row");
        if (!r.name.isEmpty()) {
          Lit(" N=\"" + Escaped(r.name, true) + "\"");
        } else {
          Lit(" IX=\"");
          // Unnamed rows of a Geometry section count from 1, those of other sections from 0.
          AppendInt(lit_, geometry ? i + 1 : i);
          Lit("\"");
        }
        if (!r.type.isEmpty())
          Lit(" T=\"" + Escaped(r.type, true) + "\"");
        if (r.cells.IsEmpty()) {
          Lit("/>");
          continue;
        }
        Lit(">");
        Cells(r.cells, evaluate, w, h);
        Lit("</Row>");
      }
      Lit("</Section>");
    }
    // Sits after the shape's own sections and before its text. Masters and the guide get no such
    // hole, as their bytes must be complete at once.
    if (!evaluate)
      Add(kConnections);
    if (s.hasText) {
      Lit("<Text><cp IX=\"0\"/>");
      // Shape text does not go through Text, because its line breaks have to be turned into LF as
      // well as escaped.
      if (MarkerOf(s.text) >= 0)
        Add(Hole(MarkerOf(s.text)));
      else
        AppendEscaped(lit_, XmlSafeText(s.text), false, true);
      Lit("</Text>");
    }
    if (!s.data1.isEmpty()) {
      Lit("<Data1>");
      Text(s.data1, false);
      Lit("</Data1>");
    }
    Lit("</Shape>");
  }
  void Flush()
  {
    // Two holes in a row leave no empty literal between them.
    if (!lit_.isEmpty())
      pieces.push_back({kLiteral, lit_, 0});
    lit_.clear();
  }
  // All written so far, when nothing was left open.
  QByteArray Bytes()
  {
    Flush();
    QByteArray out;
    // A hole has no bytes, so one left in the list would simply be absent from the result; this is
    // for shapes written with evaluate and for plain constants.
    for (const Piece &p : pieces)
      out += p.bytes;
    return out;
  }

 private:
  QByteArray lit_;
};

// Starts with a space and ends by closing the tag, so it has to follow an element name that is
// still open, such as "<PageContents".
const QByteArray kRoot = " xmlns=\"http://schemas.microsoft.com/office/visio/2012/main\" xmlns:r=\""
                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships\" xml:space=\"preserve\">";
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// A kind of occurrence as the export draws it: its master and its shape.
struct ShapeKind {
  // Several kinds may share one master, for instance with and without text. They then have
  // different templates but the same slot.
  QString masterName;
  Template shape;
  bool container = false;  // drawn behind what it holds
  int slot = -1;  // the run's master number - 1, -1 before its first use
};

struct Occurrence {
  // Not owned: the kind lives in the writer's kinds_ and stays there from run to run.
  const ShapeKind *kind = nullptr;
  QString id, text;
  int shapeId = 0, color = 0;
  qint64 area = 0;  // of its pixel box: the larger container lies behind
  // Centre and size in inches, at 96 pixels to the inch, measured from the bottom left of the
  // page.
  double pinX = 0, pinY = 0, width = 0, height = 0;
  bool hasText = false;
  // A point's index here is the row number that connectors keep, so points may be added at the end
  // but not moved or removed.
  std::vector<std::pair<float, float>> glue;  // connection points, in the order glued
};

struct Connector {
  const ShapeKind *kind = nullptr;
  QString text;
  // from and to are indexes into occurrences_, not shape ids. The rows count from 0, while the
  // formulas that name them count from 1.
  int shapeId = 0, from = 0, to = 0, fromRow = 0, toRow = 0;
  double pinX = 0, pinY = 0, length = 0, angle = 0, beginX = 0, beginY = 0, endX = 0, endY = 0;
};

// The limit. Its shapes' constant bytes are worked out once, before timing,
// from the stencil's masters as the drawing holds them (the stencil is a
// constant of the program); every run reads the rows, works out each
// shape's values, writes the parts and zips them.
class PlainVisioWriter {
 public:
  explicit PlainVisioWriter(const kClassMethodology &methodology) : methodology_(methodology)
  {
    // These calls set up the drawing that later serves as a workshop: Kind and ConnectorKind drop
    // their samples on its page, and the page height and guide are read from it before that
    // happens.
    proto_.StartApplication(false);
    proto_.OpenStandardStencils();
    proto_.NewDocument(QStringLiteral("ZORV Rararad"));
    proto_.LoadMasterMap(methodology);
    proto_.AddNamedPage(QStringLiteral("prot\u00f3tipo"));
    // The keys of all 256 type numbers are worked out ahead, so that Read makes a key for the
    // occurrence's own name only.
    for (int t = 0; t < 256; ++t)
      typeKeys_[t] = StrMakeCompareKey(methodology.GetObjectTypeName(std::uint8_t(t), false));
    typeName80_ = methodology.GetObjectTypeName(80, false);
    BuildDocument();
    BuildGuide();
  }

  // One run: false with why when the rows hold what the limit does not draw.
  bool Write(const QSqlDatabase &db, const QString &target, QString &why)
  {
    // Reading comes first because it also numbers the shapes and masters and collects the
    // connection points that the page needs.
    if (!Read(db, why))
      return false;
    // Resizing to zero keeps the buffer for the next run. The reserve adds a sixteenth to the last
    // page's size, so 16 MB asks for 17 MB and a page of about the same length does not grow the
    // buffer while it is written.
    page_.resize(0);
    page_.reserve(pageBytes_ + (pageBytes_ >> 4));
    page_ += kDeclaration;
    page_ += "<PageContents";
    page_ += kRoot;
    page_ += "<Shapes>";
    // Containers first, behind the guide and everything else: the larger
    // behind the smaller, equal ones in the order read.
    back_.clear();
    // Indexes are sorted instead of the occurrences, because connectors refer to occurrences by
    // position and must still find them.
    for (size_t i = 0; i < occurrences_.size(); ++i)
      if (occurrences_[i].kind->container)
        back_.push_back(i);
    std::stable_sort(back_.begin(), back_.end(),
                     [this](size_t a, size_t b) { return occurrences_[a].area > occurrences_[b].area; });
    for (size_t i : back_)
      WriteOccurrence(occurrences_[i]);
    page_ += guide_;
    for (const Occurrence &o : occurrences_)
      if (!o.kind->container)
        WriteOccurrence(o);
    for (const Connector &c : connectors_)
      WriteConnector(c);
    page_ += "</Shapes>";
    // A page without connectors gets no Connects element at all, not an empty one.
    if (!connectors_.empty()) {
      page_ += "<Connects>";
      for (const Connector &c : connectors_) {
        WriteConnect(c.shapeId, "\" FromCell=\"BeginX\" FromPart=\"9\" ToSheet=\"", occurrences_[size_t(c.from)].shapeId,
                     c.fromRow);
        WriteConnect(c.shapeId, "\" FromCell=\"EndX\" FromPart=\"12\" ToSheet=\"", occurrences_[size_t(c.to)].shapeId,
                     c.toRow);
      }
      page_ += "</Connects>";
    }
    page_ += "</PageContents>\n";
    pageBytes_ = page_.size();

    // The masters in the order of their first use, and the document.
    masters_.resize(0);
    masters_ += kDeclaration;
    masters_ += "<Masters";
    masters_ += kRoot;
    for (size_t i = 0; i < used_.size(); ++i) {
      masters_ += "<Master ID=\"";
      // The stored entry starts right after this number and ends right before the relation's
      // number, so the same number is written on both sides of it.
      AppendInt(masters_, qsizetype(i + 1));
      masters_ += masterEntries_.value(used_[i]->masterName);
      AppendInt(masters_, qsizetype(i + 1));
      masters_ += "\"/></Master>";
    }
    masters_ += "</Masters>\n";
    document_.resize(0);
    // The head ends just inside the footer element; only the time is added for each run.
    document_ += documentHead_;
    AppendEscaped(document_, XmlSafeText(ProgramLocale().toString(ClockNow(), QLocale::ShortFormat)), false);
    document_ += "</FooterRight></HeaderFooter></VisioDocument>\n";

    int error = 0;
    // Truncating makes each run replace the package of the run before, at the same path.
    zip_t *z = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
      why = QStringLiteral("the limit's file cannot be made");
      return false;
    }
    const auto add = [&](const char *name, const QByteArray &data) {
      // With the last argument 0 libzip neither copies nor frees the bytes, so they have to stay
      // unchanged until zip_close. The three parts are members, and a master part shares its
      // buffer with the entry kept in masterParts_.
      zip_source_t *src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
      const zip_int64_t at = zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8);
      zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_DEFLATE, 6);
    };
    add("visio/document.xml", document_);
    add("visio/pages/page1.xml", page_);
    add("visio/masters/masters.xml", masters_);
    for (size_t i = 0; i < used_.size(); ++i) {
      names_.resize(used_.size());
      // The part number is the slot plus 1, the same number that the shapes carry in their Master
      // attribute: slot 0 belongs to master1.xml.
      names_[i] = "visio/masters/master" + QByteArray::number(qsizetype(i + 1)) + ".xml";
      add(names_[i].constData(), masterParts_.value(used_[i]->masterName));
    }
    // The deflating and writing happen in this call, so its time is part of the run. When it fails
    // the archive is still open and must be discarded.
    if (zip_close(z) != 0) {
      zip_discard(z);
      why = QStringLiteral("the limit's file cannot be written");
      return false;
    }
    return true;
  }

 private:
  const kClassMethodology &methodology_;
  kClassMSVisio proto_;  // the drawing the shape kinds are worked out in
  QString typeKeys_[256];
  QString typeName80_;
  // Filled as kinds are first met and kept between runs. The shared pointers keep each kind at one
  // address when the table grows, so occurrences and used_ can hold plain pointers.
  QHash<quint64, std::shared_ptr<ShapeKind>> kinds_;
  // Both are keyed by master name and hold no run numbers, so their bytes can serve every run.
  QHash<QString, QByteArray> masterEntries_, masterParts_;
  QByteArray documentHead_, guide_;
  double pageHeight_ = 0;
  // The run's rows, shapes and masters.
  std::vector<Occurrence> occurrences_;
  std::vector<Connector> connectors_;
  // Occurrence id to index in occurrences_, for finding the two ends of a connector.
  QHash<QString, int> byId_;
  // One kind for each different master of the run; its index plus 1 is the master's number.
  std::vector<ShapeKind *> used_;
  std::vector<size_t> back_;
  QByteArray page_, masters_, document_;
  std::vector<QByteArray> names_;
  // A first guess of 1 MiB, replaced after each page by that page's real size.
  qsizetype pageBytes_ = 1 << 20;

  // The master parts and list entries of a master, once.
  void KnowMaster(const QString &name)
  {
    if (masterParts_.contains(name))
      return;
    std::shared_ptr<kVsdxDocument> doc = proto_.DocumentObject.Get();
    std::shared_ptr<kVsdxMaster> m;
    // The name must belong to a master of this document. Both callers take it from MasterById, so
    // the search finds one.
    for (const auto &candidate : doc->masters)
      if (candidate->nameU == name)
        m = candidate;
    TemplateWriter w;
    w.Lit(kDeclaration + "<MasterContents" + kRoot + "<Shapes>");
    // A master has a fixed size of its own, so its size formulas can be worked out now.
    w.Shape(m->shape, true);
    w.Lit("</Shapes></MasterContents>\n");
    masterParts_.insert(name, w.Bytes());
    TemplateWriter e;
    const QByteArray n = Escaped(XmlSafeText(name), true);
    e.Lit("\" NameU=\"" + n + "\" Name=\"" + n +
          "\" IconSize=\"1\" MatchByName=\"0\" MasterType=\"2\"><PageSheet LineStyle=\"0\" FillStyle=\"0\" "
          "TextStyle=\"0\"><Cell N=\"PageWidth\" V=\"");
    QByteArray tail;
    AppendNumber(tail, m->shape.cells.Number(QStringLiteral("Width"), 1));
    tail += "\"/><Cell N=\"PageHeight\" V=\"";
    AppendNumber(tail, m->shape.cells.Number(QStringLiteral("Height"), 1));
    tail += "\"/></PageSheet><Rel r:id=\"rId";
    e.Lit(tail);
    masterEntries_.insert(name, e.Bytes());
  }

  void BuildDocument()
  {
    // A new drawing supplies the colours, fonts and style sheets, untouched by the samples dropped
    // in proto_.
    const auto d = kVsdxDocument::NewDrawing();
    TemplateWriter w;
    w.Lit(kDeclaration + "<VisioDocument" + kRoot +
          "<DocumentSettings TopPage=\"0\" DefaultTextStyle=\"1\" DefaultLineStyle=\"1\" DefaultFillStyle=\"1\"");
    // A negative id means that the drawing has no such style, and the attribute is left out.
    const int guide = d->StyleId(QStringLiteral("Guide"));
    if (guide >= 0)
      w.Lit(" DefaultGuideStyle=\"" + QByteArray::number(guide) + "\"");
    w.Lit("/><Colors>");
    for (int i = 0; i < d->colors.size(); ++i)
      w.Lit("<ColorEntry IX=\"" + QByteArray::number(i) + "\" RGB=\"" + Escaped(d->colors.at(i), true) + "\"/>");
    w.Lit("</Colors><FaceNames>");
    for (const QString &f : d->faceNames)
      w.Lit("<FaceName NameU=\"" + Escaped(XmlSafeText(f), true) + "\"/>");
    w.Lit("</FaceNames><StyleSheets>");
    for (const kVsdxStyleSheet &s : d->styleSheets) {
      w.Lit("<StyleSheet ID=\"" + QByteArray::number(s.id) + "\" NameU=\"" + Escaped(s.nameU, true) + "\" Name=\"" +
            Escaped(s.nameU, true) + "\"");
      for (const auto &[attr, style] : {std::pair{" LineStyle=\"", s.lineStyle}, std::pair{" FillStyle=\"", s.fillStyle},
                                        std::pair{" TextStyle=\"", s.textStyle}})
        if (style >= 0)
          w.Lit(attr + QByteArray::number(style) + "\"");
      if (s.cells.IsEmpty()) {
        w.Lit("/>");
        continue;
      }
      w.Lit(">");
      // A style sheet has no size, so zero is given for both lengths.
      w.Cells(s.cells, true, 0, 0);
      w.Lit("</StyleSheet>");
    }
    w.Lit("</StyleSheets><HeaderFooter><HeaderRight>" + Escaped(XmlSafeText(QStringLiteral("ZORV Rararad")), false) +
          "</HeaderRight><FooterRight>");
    documentHead_ = w.Bytes();
  }

  // The page's guide line, drawn while the page is empty: the same on every page.
  void BuildGuide()
  {
    // Has to run before the first sample is dropped: the page then holds the guide, and the front
    // shape is taken.
    kVsdxPage &page = *proto_.PageObject;
    pageHeight_ = page.Height();
    TemplateWriter w;
    w.Shape(*page.shapes.front(), true);
    guide_ = w.Bytes();
  }

  // The kind of an occurrence: the master the export chooses and the shape it
  // makes of it, for every shape of those types, subtype and text.
  ShapeKind *Kind(int objectType, int typeColumn, int subtype, int modelType, bool hasText, bool flatten)
  {
    // Each value has its own bits: type 0 to 15, type column 16 to 31, subtype 32 to 39, model
    // type 40 to 55, and one bit each for text and flattening at 56 and 57. Whatever changes the
    // template must be in the key, or two different shapes would share one.
    const quint64 key = quint64(objectType & 0xFFFF) | quint64(typeColumn & 0xFFFF) << 16 |
                        quint64(subtype & 0xFF) << 32 | quint64(modelType & 0xFFFF) << 40 | quint64(hasText) << 56 |
                        quint64(flatten) << 57;
    // This reference points into the table, so nothing may be inserted into kinds_ until the
    // function returns. KnowMaster fills other tables and is no danger to it.
    auto &kind = kinds_[key];
    if (kind)
      return kind.get();
    kind = std::make_shared<ShapeKind>();
    QString master = proto_.GetMasterNameForType(std::uint8_t(objectType));
    // The special master for a BPMN artefact replaces the type's own one only when the drawing
    // really has it.
    const QString artefact = kVisioDrawingExport::BpmnArtefactMaster(modelType, typeColumn, objectType);
    if (!artefact.isEmpty() && proto_.MasterExists(artefact))
      master = artefact;
    // The id, box and colour are samples. The cells that hold them become markers below, and
    // values that follow the size through a formula become size holes.
    proto_.DropObjectShape(QStringLiteral("P"), objectType, subtype, master, {0, 0, 96, 96}, 0x123456);
    const bool outside = kVisioDrawingExport::IsOutsideNamedType(objectType);
    proto_.SetShapeTextBlock(objectType, outside);
    if (hasText)
      proto_.SetShapeText(QStringLiteral("T"), objectType, flatten);
    kVsdxShape s = *proto_.ShapeObject.Get();
    kind->masterName = proto_.DocumentObject->MasterById(s.master)->nameU;
    kind->container = kClassMSVisio::IsHorizontalSwimlane(objectType) || kClassMSVisio::IsVerticalSwimlane(objectType) ||
                      objectType == 142 || kind->masterName == QLatin1String("Expanded Sub-Process");
    KnowMaster(kind->masterName);
    // A cell the shape does not have is skipped and leaves no hole, so a shape without TxtPinX has
    // no text pin to fill later.
    for (const auto &[name, hole] : {std::pair{"PinX", kPinX}, std::pair{"PinY", kPinY}, std::pair{"Width", kWidth},
                                     std::pair{"Height", kHeight}, std::pair{"FillForegnd", kFillColor},
                                     std::pair{"TxtPinX", kTextPinX}, std::pair{"TxtWidth", kTextWidth},
                                     std::pair{"TxtLocPinX", kTextLocPinX}})
      if (kVsdxCell *c = s.cells.Find(QLatin1String(name)))
        c->SetValue(Marker(hole));  // read by nothing but the template
    // The fill colour needs two holes, since the cell carries it twice: as a value like #563412
    // and as an RGB formula.
    if (kVsdxCell *c = s.cells.Find(QStringLiteral("FillForegnd")))
      c->formula = Marker(kFillFormula);
    // The text is set directly, which leaves hasText as the sample made it; that flag decides
    // whether the template has a text element for this hole to sit in.
    s.text = Marker(kText);
    s.data1 = Marker(kData1);
    TemplateWriter w;
    w.Shape(s, false);
    w.Flush();
    kind->shape = std::move(w.pieces);
    return kind.get();
  }

  ShapeKind *ConnectorKind(int connectorType, bool hasText)
  {
    // Bit 60 keeps connector keys apart from those of Kind, which reach no higher than bit 57.
    const quint64 key = quint64(1) << 60 | quint64(connectorType & 0xFF) | quint64(hasText) << 8;
    auto &kind = kinds_[key];
    if (kind)
      return kind.get();
    kind = std::make_shared<ShapeKind>();
    // A connector can only be drawn between two shapes, so two sample ends are dropped first.
    // Their places do not matter, as the connector's coordinates become holes.
    for (const char *id : {"A", "B"}) {
      proto_.DropObjectShape(QLatin1String(id), 11, 0, QStringLiteral("Rectangle"), {0, 0, 96, 96}, 0);
    }
    proto_.ConnectShapes(connectorType, QStringLiteral("A"), QStringLiteral("B"), 13, 10,
                         hasText ? QStringLiteral("T") : QString());
    kVsdxShape s = *proto_.ShapeObject.Get();
    kind->masterName = proto_.DocumentObject->MasterById(s.master)->nameU;
    KnowMaster(kind->masterName);
    for (const auto &[name, hole] : {std::pair{"PinX", kPinX}, std::pair{"PinY", kPinY}, std::pair{"Width", kWidth},
                                     std::pair{"BeginX", kBeginX}, std::pair{"BeginY", kBeginY},
                                     std::pair{"EndX", kEndX}, std::pair{"EndY", kEndY}, std::pair{"Angle", kAngle}})
      if (kVsdxCell *c = s.cells.Find(QLatin1String(name)))
        c->SetValue(Marker(hole));  // read by nothing but the template
    // The X and Y cells of one end share a hole, because the formula names both coordinates of the
    // connection point.
    for (const auto &[name, hole] : {std::pair{"BeginX", kBeginFormula}, std::pair{"BeginY", kBeginFormula},
                                     std::pair{"EndX", kEndFormula}, std::pair{"EndY", kEndFormula}})
      if (kVsdxCell *c = s.cells.Find(QLatin1String(name)))
        c->formula = Marker(hole);
    s.text = Marker(kText);
    TemplateWriter w;
    w.Shape(s, false);
    w.Flush();
    // A connector gains no connection points.
    Template pieces;
    for (Piece &p : w.pieces)
      if (p.hole != kConnections)
        pieces.push_back(std::move(p));
    kind->shape = std::move(pieces);
    return kind.get();
  }

  // Names are drawn on one line: most already are.
  static QString Flat(const QString &text)
  {
    // A quick test that avoids rebuilding names that are already flat. It must send on everything
    // FlattenText would change, or the limit's bytes would differ from the export's.
    if (text.isEmpty() || text.front().unicode() <= 32 || text.back().unicode() <= 32)
      return kClassMSVisio::FlattenText(text);
    bool space = false;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      // A control character or a second space in a row needs the full treatment: "a b" is returned
      // as it is, "a  b" goes to FlattenText.
      if (u < 32 || (u == ' ' && space))
        return kClassMSVisio::FlattenText(text);
      space = u == ' ';
    }
    return text;
  }

  // Gives a kind its master number for this run. If another kind with the same master came first,
  // its slot is taken over and used_ does not grow, so each master is written once. The search
  // runs once per kind and run, as later calls return at once.
  void Use(ShapeKind *kind)
  {
    if (kind->slot >= 0)
      return;
    kind->slot = int(used_.size());
    for (ShapeKind *k : used_)
      if (k->masterName == kind->masterName) {
        kind->slot = k->slot;
        return;
      }
    used_.push_back(kind);
  }

  bool Read(const QSqlDatabase &db, QString &why)
  {
    occurrences_.clear();
    connectors_.clear();
    byId_.clear();
    used_.clear();
    // The kinds outlast a run but the numbering does not: used_ has just been emptied, so an old
    // slot would point at the wrong master.
    for (auto &k : kinds_)
      k->slot = -1;
    const float sx = kVisioDrawingExport::ScaleFactor(5), sy = kVisioDrawingExport::ScaleFactor(4);
    // The page height in pixels, for turning coordinates that run downwards into ones that run
    // upwards.
    const int pageHeightPx = int(std::lround(pageHeight_ * kVisioPixelsPerInch));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The order of the rows is part of the result: it sets the shape ids, the stacking on the page
    // and the order in which masters are first used.
    q.prepare(QStringLiteral("SELECT M.Name, M.ModelLevel, M.ModelID, OBJ.Name, OBJ.ObjectType, OCC.ObjectOccType,"
                             " OCC.ObjectOccID, OCC.PositionX, OCC.PositionY, OCC.SizeX, OCC.SizeY, OCC.Color,"
                             " OBJ.Description, OBJ.Subtype, M.ModelType"
                             " FROM dbObject OBJ, dbObjectOcc OCC, dbModel M WHERE M.ModelID IN (?)"
                             " AND M.ModelID = OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID"
                             " ORDER BY M.ModelLevel ASC, M.Name ASC, M.ModelID ASC, OCC.ZOrder ASC,"
                             " OCC.PositionX/20+OCC.PositionY/20 ASC"));
    q.addBindValue(kModel);
    if (!q.exec()) {
      why = QStringLiteral("the occurrences cannot be read");
      return false;
    }
    // One count runs through occurrences and then connectors, so ids are unique on the page.
    int shapeId = 2;  // after the guide
    while (q.next()) {
      if (q.value(2).toString() != kModel) {
        why = QStringLiteral("the limit draws one page");
        return false;
      }
      Occurrence o;
      const int occType = q.value(5).toInt(), typeColumn = q.value(4).toInt();
      // A positive type on the occurrence overrides that of the object; with 0 there and 80 on the
      // object the result is 80.
      const int type = occType > 0 ? occType : typeColumn;
      const QString name = q.value(3).toString();
      bool flatten = true;
      // Three cases of text. Type 80 shows name and description and keeps its line breaks. A type
      // named outside its shape shows a name only if it has one that differs from the type's name.
      // Any other type has text even when its name is empty.
      if (type == 80) {
        o.text = CaptionJoinWithColon(typeName80_, name, q.value(12).toString());
        o.hasText = true;
        flatten = false;
      } else if (kVisioDrawingExport::IsOutsideNamedType(type)) {
        // The keys are compared, not the strings, so the names count as equal by the program's own
        // comparison. The mask keeps the index inside the 256 keys.
        o.hasText = !name.isEmpty() && StrMakeCompareKey(name) != typeKeys_[type & 0xFF];
        if (o.hasText)
          o.text = Flat(name);
      } else {
        o.hasText = true;
        o.text = Flat(name);
      }
      ShapeKind *kind = Kind(type, typeColumn, q.value(13).toInt(), q.value(14).toInt(), o.hasText, flatten);
      // Called in row order, which makes the master numbers follow first use.
      Use(kind);
      o.kind = kind;
      o.id = q.value(6).toString();
      o.color = q.value(11).toInt();
      const kVisioPixelRect r = kVisioDrawingExport::ScaledRect(q.value(7).toInt(), q.value(8).toInt(),
                                                                q.value(9).toInt(), q.value(10).toInt(), sx, sy);
      // Y is turned over, because the page counts from its bottom edge: on a page 1056 pixels
      // high, a bottom at 960 gives (1056 - 960) / 96 = 1 inch.
      const float x = Single(r.left / 96.0), y = Single((pageHeightPx - r.bottom) / 96.0);
      const float w = Single((r.right - r.left) / 96.0), h = Single((r.bottom - r.top) / 96.0);
      // Both sides are widened before the product, so a large box cannot overflow an int.
      o.area = qint64(r.right - r.left) * qint64(r.bottom - r.top);
      o.width = double(w);
      o.height = double(h);
      // The pin is the centre of the box. The sum is made in double from values already rounded to
      // single precision; another order of rounding could change the last digits written.
      o.pinX = double(w) * 0.5 + double(x);
      o.pinY = double(h) * 0.5 + double(y);
      o.shapeId = shapeId++;
      // The size before the push is the index this occurrence is about to get. Should an id come
      // twice, the later occurrence replaces the earlier in the table.
      byId_.insert(o.id, int(occurrences_.size()));
      occurrences_.push_back(std::move(o));
    }
    // Releases the first result before the same query object is prepared again.
    q.finish();
    q.prepare(QStringLiteral("SELECT CXN.Name, CXN.ConnectorType, OCC.ObjectOccIDOrigin, OCC.ObjectOccIDDestiny,"
                             " OCC.DockOrigin, OCC.DockDestiny FROM dbConnector CXN, dbConnectorOcc OCC"
                             " WHERE OCC.ModelID = ? AND OCC.ConnectorID = CXN.ConnectorID"));
    q.addBindValue(kModel);
    if (!q.exec()) {
      why = QStringLiteral("the connectors cannot be read");
      return false;
    }
    while (q.next()) {
      const auto a = byId_.constFind(q.value(2).toString()), b = byId_.constFind(q.value(3).toString());
      // A connector with an end that is not on the page is left out, and uses up no shape id.
      if (a == byId_.constEnd() || b == byId_.constEnd())
        continue;
      Connector c;
      c.text = q.value(0).toString();
      // A default name counts as no text when the kind is chosen. The name stays in c.text, but is
      // written only where the template has a text hole.
      const bool hasText = !c.text.isEmpty() && !NotationIsDefaultConnectorName(c.text);
      c.kind = ConnectorKind(q.value(1).toInt(), hasText);
      c.shapeId = shapeId++;
      c.from = *a;
      c.to = *b;
      float fx, fy;
      kClassMSVisio::GetDockGluePoint(q.value(4).toInt(), fx, fy);
      // The origin is glued before the destination. That order decides the row numbers when both
      // ends add points to the same occurrence.
      Glue(occurrences_[size_t(c.from)], fx, fy, c.fromRow, c.beginX, c.beginY);
      kClassMSVisio::GetDockGluePoint(q.value(5).toInt(), fx, fy);
      Glue(occurrences_[size_t(c.to)], fx, fy, c.toRow, c.endX, c.endY);
      // The connector is a flat box of this length, turned about its middle. From (1, 1) to (4, 5)
      // the length is 5, the angle atan2(4, 3), about 0.927, and the pin (2.5, 3).
      c.length = std::hypot(c.endX - c.beginX, c.endY - c.beginY);
      c.angle = std::atan2(c.endY - c.beginY, c.endX - c.beginX);
      c.pinX = (c.beginX + c.endX) / 2;
      c.pinY = (c.beginY + c.endY) / 2;
      connectors_.push_back(std::move(c));
    }
    // Done after the loops, so masters that only connectors use are numbered behind those of the
    // occurrences.
    for (Connector &c : connectors_)
      Use(const_cast<ShapeKind *>(c.kind));
    return true;
  }

  // The target's connection point at (fx, fy) of its box, and the point.
  static void Glue(Occurrence &o, float fx, float fy, int &row, double &x, double &y)
  {
    const double l = o.pinX - o.width * 0.5, b = o.pinY - o.height * 0.5;
    // In exact arithmetic these are just the width and height, but the rounded sums can differ
    // from them in the last bits. Simplifying them could change the digits written and break the
    // comparison.
    const double w = (l + o.width) - l, h = (b + o.height) - b;
    row = -1;
    // A point already glued is used again: two connectors docked at the same place share a row.
    // Exact comparison works because the values come straight from GetDockGluePoint without
    // further arithmetic.
    for (size_t i = 0; i < o.glue.size(); ++i)
      if (o.glue[i].first == fx && o.glue[i].second == fy)
        row = int(i);
    if (row < 0) {
      o.glue.emplace_back(fx, fy);
      row = int(o.glue.size()) - 1;
    }
    // The fraction is taken along the box from its lower left corner: with left 1, width 2 and fx
    // 0.5, x is 2.
    x = l + fx * w;
    y = b + fy * h;
  }

  void Color(int color, bool formula)
  {
    // Red lies in the lowest byte. A resolved value of 0x123456 therefore gives red 0x56, green
    // 0x34 and blue 0x12, written as #563412 or as RGB(86,52,18).
    const quint32 c = quint32(ColorResolve(color));
    const int red = int(c & 0xFF), green = int((c >> 8) & 0xFF), blue = int((c >> 16) & 0xFF);
    if (formula) {
      page_ += "RGB(";
      AppendInt(page_, red);
      page_ += ',';
      AppendInt(page_, green);
      page_ += ',';
      AppendInt(page_, blue);
      page_ += ')';
    } else {
      static const char hex[] = "0123456789abcdef";
      const char text[7] = {'#', hex[red >> 4], hex[red & 15], hex[green >> 4], hex[green & 15], hex[blue >> 4],
                            hex[blue & 15]};
      // The text has no terminator, so its length is given.
      page_.append(text, 7);
    }
  }

  // Walks the template once and puts each value in its place. It must run after Read, when slots
  // and connection points are settled.
  void WriteOccurrence(const Occurrence &o)
  {
    for (const Piece &p : o.kind->shape) {
      switch (p.hole) {
        case kLiteral: page_ += p.bytes; break;
        case kId: AppendInt(page_, o.shapeId); break;
        case kMaster: AppendInt(page_, o.kind->slot + 1); break;
        case kPinX: AppendNumber(page_, o.pinX); break;
        case kPinY: AppendNumber(page_, o.pinY); break;
        case kWidth: AppendNumber(page_, o.width); break;
        case kHeight: AppendNumber(page_, o.height); break;
        case kWidthTimes: AppendNumber(page_, o.width * p.k); break;
        case kHeightTimes: AppendNumber(page_, o.height * p.k); break;
        case kFillColor: Color(o.color, false); break;
        case kFillFormula: Color(o.color, true); break;
        case kTextPinX: AppendNumber(page_, o.width / 2); break;
        // The text block is at least 1.6 inches wide, so that names of narrow shapes have room.
        // For a width of 1 it is 1.6 with its own pin at 0.8, while TxtPinX stays at 0.5, which
        // keeps the text centred on the shape.
        case kTextWidth: AppendNumber(page_, std::max(o.width, 1.6)); break;
        case kTextLocPinX: AppendNumber(page_, std::max(o.width, 1.6) / 2); break;
        case kConnections:
          // A shape that no connector touches gets no section.
          if (!o.glue.empty()) {
            page_ += "<Section N=\"Connection\">";
            for (size_t i = 0; i < o.glue.size(); ++i) {
              page_ += "<Row IX=\"";
              // Rows count from 0 here, while GlueFormula and WriteConnect name the same row as
              // one more: row 0 is Connections.X1.
              AppendInt(page_, qsizetype(i));
              page_ += "\"><Cell N=\"X\" V=\"";
              AppendNumber(page_, o.width * double(o.glue[i].first));
              page_ += "\" F=\"Width*";
              AppendNumber(page_, o.glue[i].first);
              page_ += "\"/><Cell N=\"Y\" V=\"";
              AppendNumber(page_, o.height * double(o.glue[i].second));
              page_ += "\" F=\"Height*";
              AppendNumber(page_, o.glue[i].second);
              page_ += "\"/></Row>";
            }
            page_ += "</Section>";
          }
          break;
        case kText:
          // An occurrence that shows no name leaves the hole empty.
          if (o.hasText)
            AppendEscaped(page_, o.text, false, true);
          break;
        case kData1: AppendEscaped(page_, o.id, false); break;
        default: break;
      }
    }
  }

  // Ties a connector's end to a connection point, so that it follows the shape. Sheet 5 and row 0
  // give PAR(PNT(Sheet.5!Connections.X1,Sheet.5!Connections.Y1)).
  void GlueFormula(int sheet, int row)
  {
    page_ += "PAR(PNT(Sheet.";
    AppendInt(page_, sheet);
    page_ += "!Connections.X";
    AppendInt(page_, row + 1);
    page_ += ",Sheet.";
    AppendInt(page_, sheet);
    page_ += "!Connections.Y";
    AppendInt(page_, row + 1);
    page_ += "))";
  }

  void WriteConnector(const Connector &c)
  {
    for (const Piece &p : c.kind->shape) {
      switch (p.hole) {
        case kLiteral: page_ += p.bytes; break;
        case kId: AppendInt(page_, c.shapeId); break;
        case kMaster: AppendInt(page_, c.kind->slot + 1); break;
        case kPinX: AppendNumber(page_, c.pinX); break;
        case kPinY: AppendNumber(page_, c.pinY); break;
        case kWidth: AppendNumber(page_, c.length); break;
        case kHeight: page_ += '0'; break;
        case kWidthTimes: AppendNumber(page_, c.length * p.k); break;
        // The box has no height, so the product is zero whatever the factor is, and AppendNumber
        // drops the sign a negative factor would leave.
        case kHeightTimes: AppendNumber(page_, 0 * p.k); break;
        case kBeginX: AppendNumber(page_, c.beginX); break;
        case kBeginY: AppendNumber(page_, c.beginY); break;
        case kEndX: AppendNumber(page_, c.endX); break;
        case kEndY: AppendNumber(page_, c.endY); break;
        // The index is turned into the shape id here; the formula names shapes by the id they
        // carry on the page.
        case kBeginFormula: GlueFormula(occurrences_[size_t(c.from)].shapeId, c.fromRow); break;
        case kEndFormula: GlueFormula(occurrences_[size_t(c.to)].shapeId, c.toRow); break;
        case kAngle: AppendNumber(page_, c.angle); break;
        case kText: AppendEscaped(page_, c.text, false, true); break;
        default: break;
      }
    }
  }

  // The middle text closes the FromSheet value and opens the ToSheet one, so it must begin and end
  // with a quote. Row 2 is written as Connections.X3 with the part number 102.
  void WriteConnect(int from, const char *middle, int to, int row)
  {
    page_ += "<Connect FromSheet=\"";
    AppendInt(page_, from);
    page_ += middle;
    AppendInt(page_, to);
    page_ += "\" ToCell=\"Connections.X";
    AppendInt(page_, row + 1);
    page_ += "\" ToPart=\"";
    AppendInt(page_, 100 + row);
    page_ += "\"/>";
  }
};

// The entries of a package by name; empty when the package cannot be read.
QHash<QString, QByteArray> Entries(const QString &path)
{
  QHash<QString, QByteArray> out;
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z)
    return out;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
      continue;
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f)
      continue;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // An entry that cannot be read to its full length is left out of the result instead of being
    // kept cut short.
    if (got == zip_int64_t(st.size))
      out.insert(QString::fromUtf8(st.name), data);
  }
  zip_close(z);
  return out;
}

// "" when every entry of the limit's package is the export's, byte for byte.
QString SameEntries(const QString &exported, const QString &plain)
{
  const auto a = Entries(exported), b = Entries(plain);
  if (b.isEmpty())
    return QStringLiteral("the limit's package cannot be read");
  // The walk goes over the limit's entries, so further parts of the export's package are not
  // compared.
  for (auto it = b.constBegin(); it != b.constEnd(); ++it) {
    if (!a.contains(it.key()))
      return QStringLiteral("the export has no ") + it.key();
    if (a.value(it.key()) != it.value()) {
      const QByteArray &x = a.value(it.key()), &y = it.value();
      // Finds the first byte that differs. When one part is the start of the other, this stops at
      // the shorter one's length.
      qsizetype at = 0;
      while (at < x.size() && at < y.size() && x[at] == y[at])
        ++at;
      return it.key() + QStringLiteral(" differs at byte ") + QString::number(at) + QStringLiteral(": export \"") +
             QString::fromUtf8(x.mid(std::max<qsizetype>(0, at - 80), 160)) + QStringLiteral("\" limit \"") +
             QString::fromUtf8(y.mid(std::max<qsizetype>(0, at - 80), 160)) + u'"';
    }
  }
  return QString();
}

// A filled repository with its export and its limit, the limit's bytes
// checked against the export's once; error empty when all went well.
struct Drawing {
  // Declared first so that it is destroyed last: the database and packages lie in this directory,
  // and the repository is closed before the directory is removed.
  QTemporaryDir dir;
  benchrepo::Repo repo;
  kClassMethodology methodology;  // no types loaded: every type maps to its fallback master
  kAdoQuery occurrences, connectors;
  // Made only after the export has succeeded. It keeps a reference to methodology, which is
  // declared above and so outlives it.
  std::unique_ptr<PlainVisioWriter> plain;
  QString exported = dir.filePath(QStringLiteral("export.vsdx")), limit = dir.filePath(QStringLiteral("plain.vsdx"));
  QString error;
  int objects, connectorCount;

  Drawing(Target target, const QString &tag, int fifths)
      : repo(tag), objects(kObjects * fifths / 5), connectorCount(kConnectors * fifths / 5)
  {
    FixClock();
    // Each step below runs only while error is empty, so the first failure is the one reported.
    error = benchrepo::OpenRepo(repo, target, dir.filePath(QStringLiteral("vsdx.sqlite")), tag);
    if (error.isEmpty() && !FillModel(repo.query, connectorCount, objects))
      error = QStringLiteral("filling the model failed: ") + repo.query.LastError();
    occurrences.SetConnection(&repo.connection);
    connectors.SetConnection(&repo.connection);
    if (error.isEmpty() && !Export())
      error = QStringLiteral("the export failed");
    if (error.isEmpty()) {
      plain = std::make_unique<PlainVisioWriter>(methodology);
      // Write puts its reason straight into error. This first run also works out the templates and
      // master parts, so later timed runs find them ready.
      if (!plain->Write(repo.connection.Database(), limit, error))
        return;
      error = SameEntries(exported, limit);
    }
  }
  // Takes the fixed time away again. The clock source is shared by the program, so two Drawings
  // should not overlap.
  ~Drawing() { SetClockSource({}); }
  bool Export()
  {
    // A new export object for each run, so no state of the export itself carries over; the
    // connection and the two query objects do.
    kVisioDrawingExport e(occurrences, connectors, methodology);
    e.scope.kind = kReportScope::ModelSingle;
    e.scope.modelId = kModel;
    e.options.targetFile = exported;
    return e.CreateDrawing();
  }
  bool Limit()
  {
    QString why;
    return plain->Write(repo.connection.Database(), limit, why);
  }
  // Must be asked before the timing loop. On false the benchmark is already marked as skipped and
  // the caller has to return.
  bool Usable(benchmark::State &state) const
  {
    // Static, so that the characters handed to the library outlive this call.
    static std::string message;
    if (error.isEmpty())
      return true;
    message = error.toStdString();
    state.SkipWithError(message.c_str());
    return false;
  }
};

void RunExport(benchmark::State &state, Target target)
{
  // Filling the repository and checking the bytes happen here, outside the timed loop.
  Drawing d(target, QStringLiteral("vsdx"), 5);
  if (!d.Usable(state))
    return;
  for (auto _ : state)
    if (!d.Export()) {
      state.SkipWithError("export failed");
      // Marking the run as skipped does not end a range loop, so it is left by hand.
      break;
    }
  // Counts shapes, occurrences and connectors together, so the rate reads as shapes per second.
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

void BM_VsdxExportSqlite(benchmark::State &s) { RunExport(s, Target::Sqlite); }
void BM_VsdxExportMariaDb(benchmark::State &s) { RunExport(s, Target::MariaDb); }

// The limit alone, on SQLite.
void BM_VsdxPlainPartsAlone(benchmark::State &state)
{
  // The constructor has already run the limit once, so the loop measures reading, filling and
  // zipping without the building of templates.
  Drawing d(Target::Sqlite, QStringLiteral("vsdxplain"), 5);
  if (!d.Usable(state))
    return;
  for (auto _ : state)
    if (!d.Limit()) {
      state.SkipWithError("the limit failed");
      break;
    }
  state.SetItemsProcessed(state.iterations() * (kObjects + kConnectors));
}

// The export and its limit timed in the same iteration, in turns first and
// second, so that load from outside falls on both alike; the ratios are the
// medians of the iterations'. The argument is the work in fifths of the
// full model.
void RunBesideLimit(benchmark::State &state, Target target)
{
  const int fifths = int(state.range(0));
  // The size is part of the tag, which keeps the repositories of the two sizes apart.
  Drawing d(target, QStringLiteral("vsdxpair%1").arg(fifths), fifths);
  if (!d.Usable(state))
    return;
  std::vector<double> exportCpu, limitCpu, cpuRatio, wallRatio;
  bool exportFirst = true, failed = false;
  for (auto _ : state) {
    double cpu[2] = {}, wall[2] = {};
    for (int turn = 0; turn < 2; ++turn) {
      // True on the first turn when the export leads and on the second when it does not, so each
      // iteration runs both sides once in either order.
      const bool exporting = (turn == 0) == exportFirst;
      const double c0 = CpuMs(), w0 = WallMs();
      // The call stands before the "or", so it runs even after an earlier failure and both sides
      // are still timed.
      failed = (exporting ? !d.Export() : !d.Limit()) || failed;
      cpu[exporting ? 0 : 1] = CpuMs() - c0;
      wall[exporting ? 0 : 1] = WallMs() - w0;
    }
    exportFirst = !exportFirst;
    exportCpu.push_back(cpu[0]);
    limitCpu.push_back(cpu[1]);
    // Each ratio pairs two runs made right after one another, so a slow spell in one iteration
    // spoils one ratio and the median can pass over it.
    cpuRatio.push_back(cpu[0] / cpu[1]);
    wallRatio.push_back(wall[0] / wall[1]);
  }
  // Reported after the loop, since a failed turn does not stop the remaining iterations.
  if (failed)
    state.SkipWithError("the export or its limit failed");
  state.counters["export_cpu_ms"] = Median(exportCpu);
  state.counters["limit_cpu_ms"] = Median(limitCpu);
  state.counters["cpu_ratio"] = Median(cpuRatio);
  state.counters["wall_ratio"] = Median(wallRatio);
  state.counters["shapes"] = d.objects + d.connectorCount;
}

void BM_VsdxExportBesideLimitSqlite(benchmark::State &s) { RunBesideLimit(s, Target::Sqlite); }
void BM_VsdxExportBesideLimitMariaDb(benchmark::State &s) { RunBesideLimit(s, Target::MariaDb); }

}  // namespace

// The iteration counts are fixed because a single iteration is a whole export of the model.
BENCHMARK(BM_VsdxExportSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VsdxExportMariaDb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VsdxPlainPartsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
// The arguments are fifths: 1 gives 1,200 occurrences and 1,000 connectors, 5 the full model. Six
// iterations is an even number, so export and limit each go first three times.
BENCHMARK(BM_VsdxExportBesideLimitSqlite)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(5)->Iterations(6);
BENCHMARK(BM_VsdxExportBesideLimitMariaDb)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(5)->Iterations(6);
