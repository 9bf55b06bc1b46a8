/*
 * Holds the drawing model (cells, sections, shapes, pages, masters, styles) and writes it as the
 * parts of a Visio package. Small parts go through QXmlStreamWriter, while shapes and connects are
 * written as raw bytes that must match what that writer would give. Build adds the parts and the
 * relations between them to a package writer, and Save then stores the package. Pages are handed
 * over as producers, which make their bytes in runs when read, so a page must stay unchanged until
 * the package is saved.
 */
#include "vsdxdrawing.h"

#include <QFileInfo>
#include <QMutex>
#include <QXmlStreamWriter>

#include "xmlquickwriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "vsdxpackagenames_p.h"

namespace {

// A formula of the form "Width*k" or "Height*k" (all that our masters
// carry for their geometry): 1 or 2 with k, 0 for any other.
std::uint8_t SizeFormula(const QString &f, double &k)
{
  // "Width*0.5" gives 1 with k = 0.5. The rest of the text must be one number, so "Width*0.5+1"
  // gives 0 and is kept as plain formula text.
  qsizetype at = 0;
  std::uint8_t which = 0;
  if (f.startsWith(QLatin1String("Width*"))) {
    which = 1;
    at = 6;
  } else if (f.startsWith(QLatin1String("Height*"))) {
    which = 2;
    at = 7;
  } else {
    return 0;
  }
  bool ok = false;
  k = QStringView(f).mid(at).toDouble(&ok);
  return ok ? which : 0;
}

// Bytes written in place into a QByteArray whose size runs ahead of what is
// written (a run of a page, or a part held whole and handed over as it
// stands): what AppendXmlEscaped needs of a string.
class kPartBuffer {
 public:
  // Two sizes are in play: the array's own size is the room available, and n_ counts the bytes
  // written. Only the first n_ bytes mean anything.
  explicit kPartBuffer(qsizetype room) { buf_.resize(std::max<qsizetype>(room, 64)); }
  qsizetype size() const { return n_; }
  qsizetype capacity() const { return buf_.size(); }
  void reserve(qsizetype bytes)
  {
    // Growing at least doubles the room, so many small appends cost few reallocations: 64 bytes
    // asked to hold 100 become 128. Any pointer taken from data() is stale after a growth.
    if (bytes > buf_.size())
      buf_.resize(std::max(bytes, 2 * buf_.size()));
  }
  void resize(qsizetype bytes)
  {
    reserve(bytes);
    n_ = bytes;
  }
  char *data() { return buf_.data(); }
  void append(const char *bytes, qsizetype n)
  {
    // The source must not lie inside this buffer, since making room may move the storage before
    // the copy.
    reserve(n_ + n);
    std::memcpy(buf_.data() + n_, bytes, std::size_t(n));
    n_ += n;
  }
  kPartBuffer &operator+=(char c)
  {
    reserve(n_ + 1);
    buf_.data()[n_++] = c;
    return *this;
  }
  kPartBuffer &operator+=(const char *bytes)
  {
    append(bytes, qsizetype(std::strlen(bytes)));
    return *this;
  }
  // Keeps the allocated room, so the next run is written into the same memory.
  void Clear() { n_ = 0; }
  // The bytes written; the buffer is left empty.
  QByteArray Take()
  {
    // Cuts the array to the bytes written before it is moved out; otherwise the unused room would
    // end up in the part.
    buf_.resize(n_);
    n_ = 0;
    return std::move(buf_);
  }

 private:
  QByteArray buf_;
  qsizetype n_ = 0;
};

// The bytes of the shapes and connects of a part, written straight into the
// part's buffer: the same bytes a QXmlStreamWriter's Start, Attr and End
// calls give.
class kShapeBytes {
 public:
  explicit kShapeBytes(kPartBuffer &out) : out_(out) {}
  void Lit(const char *bytes, std::size_t n) { out_.append(bytes, qsizetype(n)); }
  template <std::size_t N>
  void Lit(const char (&bytes)[N])
  {
    // N counts the literal's closing NUL, which must not reach the file.
    out_.append(bytes, N - 1);
  }
  void Int(long long v)
  {
    // The longest value, -9223372036854775808, takes 20 characters, so 24 are enough; to_chars
    // adds no NUL.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out_.append(digits, end - digits);
  }
  // As the files carry a number: the shortest exact decimal, "0" for zero.
  // Shapes of one size repeat their sizes and geometry: a number written
  // before is taken from a small table of those written last.
  void Number(double v)
  {
    // Catches negative zero as well as NaN and the infinities, so none of them reaches the table
    // or the file.
    if (!std::isfinite(v) || v == 0) {
      out_ += '0';
      return;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The multiplication spreads the bits of the value and the top nine of them pick one of 512
    // slots. Two numbers may share a slot, so the stored bits are compared before the text is
    // reused, and a newcomer simply replaces the old entry.
    Digits &d = digits_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kDigitsBits)];
    if (!d.size || d.bits != bits) {
      const QByteArray text = QByteArray::number(v, 'g', 17);
      // A text longer than the slot is written directly and not remembered, which keeps the copy
      // below within its bounds.
      if (std::size_t(text.size()) > sizeof d.text) {
        out_.append(text.constData(), text.size());
        return;
      }
      d.bits = bits;
      d.size = std::uint8_t(text.size());
      std::memcpy(d.text, text.constData(), d.size);
    }
    out_.append(d.text, d.size);
  }
  void Escaped(const QString &text, bool attribute, bool safe) { AppendXmlEscaped(out_, text, attribute, safe); }

 private:
  static constexpr int kDigitsBits = 9;
  struct Digits {
    std::uint64_t bits = 0;
    std::uint8_t size = 0;  // 0: empty
    char text[31];
  };
  // A reference, so the buffer must outlive this writer.
  kPartBuffer &out_;
  std::vector<Digits> digits_ = std::vector<Digits>(std::size_t(1) << kDigitsBits);
};

void WriteCell(QXmlStreamWriter &w, const QString &name, const kVsdxCell &c, double width, double height)
{
  w.writeEmptyElement(QStringLiteral("Cell"));
  w.writeAttribute(QStringLiteral("N"), name);
  // A cell whose formula scales with the shape gets its value worked out from the size passed in,
  // not from the value stored: with width 2 and "Width*0.5", V is 1.
  const QString value = c.sized ? VsdxNumber((c.sized == 1 ? width : height) * c.factor) : c.Value();
  w.writeAttribute(QStringLiteral("V"), XmlSafeText(value));
  if (!c.unit.isEmpty())
    w.writeAttribute(QStringLiteral("U"), c.unit.Text());
  if (!c.formula.isEmpty())
    w.writeAttribute(QStringLiteral("F"), XmlSafeText(c.formula));
}

void WriteCells(QXmlStreamWriter &w, const kVsdxCells &cells, double width, double height)
{
  for (const auto &[name, cell] : cells.List())
    WriteCell(w, name, cell, width, height);
}

// The same bytes as the stream writer gives, for the large parts: pages and
// masters.
void WriteCell(kShapeBytes &b, const kVsdxName &name, const kVsdxCell &c, double width, double height)
{
  // Twin of the stream writer version above; a change to the order of attributes or to the choice
  // of value belongs in both. The name and unit come already escaped from the interned table,
  // which spares escaping them again for each cell.
  b.Lit("<Cell N=\"");
  const QByteArray &n = name.AttributeBytes();
  b.Lit(n.constData(), std::size_t(n.size()));
  b.Lit("\" V=\"");
  if (c.sized)
    b.Number((c.sized == 1 ? width : height) * c.factor);
  else if (c.numeric)
    b.Number(c.number);
  else
    b.Escaped(c.text, true, true);
  if (!c.unit.isEmpty()) {
    b.Lit("\" U=\"");
    const QByteArray &u = c.unit.AttributeBytes();
    b.Lit(u.constData(), std::size_t(u.size()));
  }
  if (!c.formula.isEmpty()) {
    b.Lit("\" F=\"");
    b.Escaped(c.formula, true, true);
  }
  b.Lit("\"/>");
}

void WriteCells(kShapeBytes &b, const kVsdxCells &cells, double width, double height)
{
  for (const auto &[name, cell] : cells.List())
    WriteCell(b, name, cell, width, height);
}

// Visio text breaks lines with LF; a vertical tab is a line break too
// (XML cannot carry it).
QString ShapeText(const QString &text)
{
  // CRLF is replaced first, so that it becomes one LF; taking CR alone first would turn each pair
  // into two line breaks.
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QChar(0x0B), QLatin1Char('\n'));
  return XmlSafeText(t);
}

// An element's closing: "/>" when nothing was written inside it.
void Close(kShapeBytes &b, bool inner, const char *end, std::size_t n)
{
  if (inner)
    b.Lit(end, n);
  else
    b.Lit("/>");
}

// Writes one shape in a fixed order: attributes, own cells, sections with their rows, text, data.
// Each element's start tag is left open until it is known whether anything goes inside, and Close
// then ends it either way.
void WriteShape(kShapeBytes &b, const kVsdxShape &s)
{
  b.Lit("<Shape ID=\"");
  b.Int(s.id);
  b.Lit("\"");
  if (!s.nameU.isEmpty()) {
    const QString name = XmlSafeText(s.nameU);
    b.Lit(" NameU=\"");
    b.Escaped(name, true, false);
    b.Lit("\" Name=\"");
    b.Escaped(name, true, false);
    b.Lit("\"");
  }
  b.Lit(" Type=\"");
  b.Escaped(s.type, true, false);
  b.Lit("\"");
  // The count passed with each literal must equal its length, as " Master=\"" does with 9
  // characters; a wrong count would cut the attribute or read past it.
  const auto style = [&b](const char *attr, std::size_t n, long long v) {
    b.Lit(attr, n);
    b.Int(v);
    b.Lit("\"");
  };
  // Zero or less means no master, whereas the style numbers below start at 0, so only a negative
  // one is left out.
  if (s.master > 0)
    style(" Master=\"", 9, s.master);
  if (s.lineStyle >= 0)
    style(" LineStyle=\"", 12, s.lineStyle);
  if (s.fillStyle >= 0)
    style(" FillStyle=\"", 12, s.fillStyle);
  if (s.textStyle >= 0)
    style(" TextStyle=\"", 12, s.textStyle);
  // Must name every kind of content written below. If one were missed, its bytes would land inside
  // the unclosed start tag. A shape with hasText set gets a Text element even when the text is
  // empty.
  const bool inner = !s.cells.IsEmpty() || !s.sections.isEmpty() || s.hasText || !s.data1.isEmpty();
  if (inner)
    b.Lit(">");
  // The shape's own size is read once and passed down to its section and row cells, because their
  // size formulas refer to this shape.
  const double width = s.cells.Number(QStringLiteral("Width"));
  const double height = s.cells.Number(QStringLiteral("Height"));
  WriteCells(b, s.cells, width, height);
  for (const kVsdxSection &sec : s.sections) {
    b.Lit("<Section N=\"");
    b.Escaped(sec.name, true, false);
    b.Lit("\"");
    if (sec.index >= 0) {
      b.Lit(" IX=\"");
      b.Int(sec.index);
      b.Lit("\"");
    }
    const bool secInner = !sec.cells.IsEmpty() || !sec.rows.isEmpty();
    if (secInner)
      b.Lit(">");
    WriteCells(b, sec.cells, width, height);
    const bool geometry = sec.name == QLatin1String("Geometry");
    for (int i = 0; i < sec.rows.size(); ++i) {
      const kVsdxRow &r = sec.rows.at(i);
      if (!r.name.isEmpty()) {
        b.Lit("<Row N=\"");
        b.Escaped(r.name, true, false);
      } else {
        b.Lit("<Row IX=\"");
        // Unnamed rows are numbered by position, from 1 in a Geometry section and from 0 in the
        // others.
        b.Int(geometry ? i + 1 : i);
      }
      b.Lit("\"");
      if (!r.type.isEmpty()) {
        b.Lit(" T=\"");
        b.Escaped(r.type, true, false);
        b.Lit("\"");
      }
      const bool rowInner = !r.cells.IsEmpty();
      if (rowInner)
        b.Lit(">");
      WriteCells(b, r.cells, width, height);
      Close(b, rowInner, "</Row>", 6);
    }
    Close(b, secInner, "</Section>", 10);
  }
  if (s.hasText) {
    b.Lit("<Text><cp IX=\"0\"/>");
    b.Escaped(ShapeText(s.text), false, false);
    b.Lit("</Text>");
  }
  if (!s.data1.isEmpty()) {
    b.Lit("<Data1>");
    b.Escaped(XmlSafeText(s.data1), false, false);
    b.Lit("</Data1>");
  }
  Close(b, inner, "</Shape>", 8);
}

// The declaration and the root's start tag, left open, as the stream
// writer writes them.
void StartRoot(kShapeBytes &b, const char *root, std::size_t n)
{
  // The tag has no closing ">" yet: the caller adds it when there is content, and EndRoot writes
  // "/>" when there is none.
  b.Lit("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><");
  b.Lit(root, n);
  b.Lit(" xmlns=\"");
  b.Escaped(vsdxpkg::kVisioNs, true, false);
  b.Lit("\" xmlns:r=\"");
  b.Escaped(vsdxpkg::kRelNs, true, false);
  b.Lit("\" xml:space=\"preserve\"");
}

// The root's end: "/>" when nothing was written inside it.
void EndRoot(kShapeBytes &b, const char *root, std::size_t n, bool inner)
{
  if (inner) {
    b.Lit("</");
    b.Lit(root, n);
    b.Lit(">\n");
  } else {
    b.Lit("/>\n");
  }
}

void StartRoot(QXmlStreamWriter &w, const QString &root)
{
  // The namespaces are declared on the root just opened, so they must come before any child
  // element; the prefix r is the one the Rel elements use for their id.
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(root);
  w.writeDefaultNamespace(vsdxpkg::kVisioNs);
  w.writeNamespace(vsdxpkg::kRelNs, QStringLiteral("r"));
  w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

void WritePageSheet(QXmlStreamWriter &w, const kVsdxCells &cells)
{
  w.writeStartElement(QStringLiteral("PageSheet"));
  // Refers to style sheet 0, which NewDrawing creates as "No Style".
  w.writeAttribute(QStringLiteral("LineStyle"), QStringLiteral("0"));
  w.writeAttribute(QStringLiteral("FillStyle"), QStringLiteral("0"));
  w.writeAttribute(QStringLiteral("TextStyle"), QStringLiteral("0"));
  // No shape size applies to a sheet, hence the zeros.
  WriteCells(w, cells, 0, 0);
  w.writeEndElement();
}

void WritePageEntry(QXmlStreamWriter &w, const kVsdxPage &p, const QString &rid)
{
  w.writeStartElement(QStringLiteral("Page"));
  w.writeAttribute(QStringLiteral("ID"), QString::number(p.id));
  w.writeAttribute(QStringLiteral("NameU"), XmlSafeText(p.nameU));
  w.writeAttribute(QStringLiteral("Name"), XmlSafeText(p.nameU));
  WritePageSheet(w, p.pageSheet);
  w.writeEmptyElement(QStringLiteral("Rel"));
  // rid must be the id of the relation that leads from the list part to this page's contents.
  w.writeAttribute(vsdxpkg::kRelNs, QStringLiteral("id"), rid);
  w.writeEndElement();
}

void WriteMasterEntry(QXmlStreamWriter &w, const kVsdxMaster &m, const QString &rid)
{
  w.writeStartElement(QStringLiteral("Master"));
  w.writeAttribute(QStringLiteral("ID"), QString::number(m.id));
  w.writeAttribute(QStringLiteral("NameU"), XmlSafeText(m.nameU));
  w.writeAttribute(QStringLiteral("Name"), XmlSafeText(m.nameU));
  w.writeAttribute(QStringLiteral("IconSize"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("MatchByName"), QStringLiteral("0"));
  w.writeAttribute(QStringLiteral("MasterType"), QStringLiteral("2"));
  kVsdxCells sheet;
  // The master's sheet takes the size of its single shape, or 1 where that cell is missing or is
  // not a number.
  sheet.SetNumber(QStringLiteral("PageWidth"), m.shape.cells.Number(QStringLiteral("Width"), 1));
  sheet.SetNumber(QStringLiteral("PageHeight"), m.shape.cells.Number(QStringLiteral("Height"), 1));
  WritePageSheet(w, sheet);
  w.writeEmptyElement(QStringLiteral("Rel"));
  w.writeAttribute(vsdxpkg::kRelNs, QStringLiteral("id"), rid);
  w.writeEndElement();
}

// A page's contents made a run of shapes at a time while the package is
// written: deflated as they are made, from a buffer that stays small and in
// the cache, where the whole page of a large model would run to tens of
// megabytes of fresh memory on every export.
class kPageProducer final : public kPartProducer {
 public:
  explicit kPageProducer(std::shared_ptr<const kVsdxPage> page) : page_(std::move(page)) {}
  // Goes back to the first byte, so the same page can be read again from the start. The run is
  // dropped with the positions, since its remaining bytes belong to the earlier pass.
  void Restart() override
  {
    stage_ = kStart;
    next_ = 0;
    at_ = 0;
    run_.reset();
  }
  qint64 Read(char *to, qint64 room) override
  {
    qint64 n = 0;
    while (n < room) {
      // Refills only once the current run is used up. A count below room therefore means the page
      // has ended, and further calls return 0.
      if ((!run_ || at_ == run_->out.size()) && !Refill())
        break;
      const qint64 take = std::min<qint64>(room - n, run_->out.size() - at_);
      std::memcpy(to + n, run_->out.data() + at_, std::size_t(take));
      at_ += take;
      n += take;
    }
    return n;
  }

 private:
  // A run stops at the first chunk that brings it to 64 KiB. The buffer starts with 128 KiB, so a
  // last shape of up to 64 KiB fits without growing it.
  static constexpr qsizetype kRun = qsizetype(1) << 16;
  enum Stage { kStart, kShapes, kBetween, kConnects, kEnd, kDone };

  // The buffer a run is made in and the numbers' table: held only while the
  // page is read (the package reads its parts one after another), so a
  // drawing of many pages does not keep one set per page until it is saved.
  struct Run {
    // Declared before the writer, which keeps a reference to it.
    kPartBuffer out{qsizetype(1) << 17};
    kShapeBytes b{out};
  };

  // The next run in place of the one read; false, the run released, at the
  // page's end.
  bool Refill()
  {
    if (stage_ != kDone) {
      // One buffer and one number table serve all the runs of a pass; clearing keeps both the
      // memory and the numbers already formatted.
      if (run_)
        run_->out.Clear();
      else
        run_ = std::make_unique<Run>();
      at_ = 0;
      if (Fill(kRun))
        return true;
    }
    run_.reset();
    return false;
  }

  // Appends the next chunks until `until` bytes are held; false when there
  // was nothing more to append.
  bool Fill(qsizetype until)
  {
    const kVsdxPage &p = *page_;
    kPartBuffer &out = run_->out;
    kShapeBytes &b = run_->b;
    const qsizetype before = out.size();
    // Has to be the same in the first and last stage, since it decides whether the root is closed
    // with ">" or "/>". This is one reason the page may not change while it is read.
    const bool inner = !p.shapes.isEmpty() || !p.connects.isEmpty();
    // Each turn writes at most one chunk or moves to the next stage. The stage and next_ are
    // members, so a run can stop between any two shapes or connects and the next run goes on from
    // there.
    while (out.size() < until && stage_ != kDone) {
      switch (stage_) {
        case kStart:
          StartRoot(b, "PageContents", 12);
          if (inner)
            b.Lit(">");
          if (!p.shapes.isEmpty())
            b.Lit("<Shapes>");
          stage_ = kShapes;
          next_ = 0;
          break;
        case kShapes:
          if (next_ < p.shapes.size())
            WriteShape(b, *p.shapes.at(next_++));
          else
            stage_ = kBetween;
          break;
        case kBetween:
          // The closing tags follow the same tests as the opening ones, so a page without shapes
          // or connects gets no empty list element.
          if (!p.shapes.isEmpty())
            b.Lit("</Shapes>");
          if (!p.connects.isEmpty())
            b.Lit("<Connects>");
          stage_ = kConnects;
          next_ = 0;
          break;
        case kConnects:
          if (next_ < p.connects.size())
            WriteConnect(b, p.connects.at(next_++));
          else
            stage_ = kEnd;
          break;
        case kEnd:
          if (!p.connects.isEmpty())
            b.Lit("</Connects>");
          EndRoot(b, "PageContents", 12, inner);
          stage_ = kDone;
          break;
        case kDone:
          break;
      }
    }
    return out.size() > before;
  }

  static void WriteConnect(kShapeBytes &b, const kVsdxConnect &c)
  {
    b.Lit("<Connect FromSheet=\"");
    b.Int(c.fromSheet);
    b.Lit("\" FromCell=\"");
    b.Escaped(c.fromCell, true, false);
    b.Lit("\" FromPart=\"");
    b.Int(c.fromPart);
    b.Lit("\" ToSheet=\"");
    b.Int(c.toSheet);
    b.Lit("\" ToCell=\"");
    b.Escaped(c.toCell, true, false);
    b.Lit("\" ToPart=\"");
    b.Int(c.toPart);
    b.Lit("\"/>");
  }

  // Shared ownership keeps the page alive until the producer is gone, even if the document is
  // destroyed before that.
  std::shared_ptr<const kVsdxPage> page_;
  std::unique_ptr<Run> run_;
  int stage_ = kStart;
  qsizetype next_ = 0, at_ = 0;
};

QByteArray MasterContentsXml(const kVsdxMaster &m)
{
  // Masters are built whole in memory, unlike pages, and the finished buffer is handed over
  // without a copy.
  kPartBuffer out(4096);
  kShapeBytes b(out);
  StartRoot(b, "MasterContents", 14);
  b.Lit("><Shapes>");
  WriteShape(b, m.shape);
  b.Lit("</Shapes>");
  EndRoot(b, "MasterContents", 14, true);
  return out.Take();
}

QByteArray WindowsXml(int pageId)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Windows"));
  w.writeDefaultNamespace(vsdxpkg::kVisioNs);
  w.writeNamespace(vsdxpkg::kRelNs, QStringLiteral("r"));
  w.writeAttribute(QStringLiteral("ClientWidth"), QStringLiteral("1280"));
  w.writeAttribute(QStringLiteral("ClientHeight"), QStringLiteral("800"));
  w.writeEmptyElement(QStringLiteral("Window"));
  w.writeAttribute(QStringLiteral("ID"), QStringLiteral("0"));
  w.writeAttribute(QStringLiteral("WindowType"), QStringLiteral("Drawing"));
  w.writeAttribute(QStringLiteral("WindowState"), QStringLiteral("1073741824"));
  w.writeAttribute(QStringLiteral("ContainerType"), QStringLiteral("Page"));
  w.writeAttribute(QStringLiteral("Page"), QString::number(pageId));
  w.writeAttribute(QStringLiteral("ViewScale"), QStringLiteral("0.6"));
  // Closes the Windows element, which is still open here.
  w.writeEndDocument();
  return out;
}

QByteArray DocumentXml(const kVsdxDocument &d)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  StartRoot(w, QStringLiteral("VisioDocument"));
  w.writeStartElement(QStringLiteral("DocumentSettings"));
  // The first page is the one shown on opening, and WindowsXml is given the same id; a document
  // without pages gives 0.
  w.writeAttribute(QStringLiteral("TopPage"), QString::number(d.pages.empty() ? 0 : d.pages.front()->id));
  // The defaults name style sheet 1, which NewDrawing creates as "Normal"; renumbering the styles
  // there means changing these too.
  w.writeAttribute(QStringLiteral("DefaultTextStyle"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("DefaultLineStyle"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("DefaultFillStyle"), QStringLiteral("1"));
  const int guide = d.StyleId(QStringLiteral("Guide"));
  if (guide >= 0)
    w.writeAttribute(QStringLiteral("DefaultGuideStyle"), QString::number(guide));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("Colors"));
  for (int i = 0; i < d.colors.size(); ++i) {
    w.writeEmptyElement(QStringLiteral("ColorEntry"));
    // A colour's index is its position in the list, so reordering the list changes what every
    // index refers to.
    w.writeAttribute(QStringLiteral("IX"), QString::number(i));
    w.writeAttribute(QStringLiteral("RGB"), d.colors.at(i));
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("FaceNames"));
  for (const QString &f : d.faceNames) {
    w.writeEmptyElement(QStringLiteral("FaceName"));
    w.writeAttribute(QStringLiteral("NameU"), XmlSafeText(f));
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("StyleSheets"));
  for (const kVsdxStyleSheet &s : d.styleSheets) {
    w.writeStartElement(QStringLiteral("StyleSheet"));
    w.writeAttribute(QStringLiteral("ID"), QString::number(s.id));
    w.writeAttribute(QStringLiteral("NameU"), s.nameU);
    w.writeAttribute(QStringLiteral("Name"), s.nameU);
    // A negative parent means none, as for "No Style", and the attribute is left out.
    if (s.lineStyle >= 0)
      w.writeAttribute(QStringLiteral("LineStyle"), QString::number(s.lineStyle));
    if (s.fillStyle >= 0)
      w.writeAttribute(QStringLiteral("FillStyle"), QString::number(s.fillStyle));
    if (s.textStyle >= 0)
      w.writeAttribute(QStringLiteral("TextStyle"), QString::number(s.textStyle));
    WriteCells(w, s.cells, 0, 0);
    w.writeEndElement();
  }
  w.writeEndElement();
  if (!d.headerRight.isEmpty() || !d.footerRight.isEmpty()) {
    w.writeStartElement(QStringLiteral("HeaderFooter"));
    if (!d.headerRight.isEmpty())
      w.writeTextElement(QStringLiteral("HeaderRight"), XmlSafeText(d.headerRight));
    if (!d.footerRight.isEmpty())
      w.writeTextElement(QStringLiteral("FooterRight"), XmlSafeText(d.footerRight));
    w.writeEndElement();
  }
  w.writeEndDocument();
  return out;
}

// The masters a page's shapes use, in first-use order.
QList<int> MastersUsed(const kVsdxPage &p)
{
  QList<int> ids;
  // The hash only answers whether an id was met before, and the list keeps the order: masters 3,
  // 0, 5, 3 give 3, 5.
  QHash<int, bool> seen;
  for (const auto &s : p.shapes)
    if (s->master > 0 && !seen.contains(s->master)) {
      seen.insert(s->master, true);
      ids.append(s->master);
    }
  return ids;
}

kVsdxStyleSheet SheetStyle(int id, const QString &name, int parent)
{
  kVsdxStyleSheet s;
  s.id = id;
  s.nameU = name;
  // One parent serves line, fill and text alike; -1 makes a sheet without a parent.
  s.lineStyle = s.fillStyle = s.textStyle = parent;
  return s;
}

}  // namespace

std::shared_ptr<kPartProducer> VsdxPageProducer(std::shared_ptr<const kVsdxPage> page)
{
  return std::make_shared<kPageProducer>(std::move(page));
}

QByteArray VsdxMasterContentsXml(const kVsdxMaster &master)
{
  return MasterContentsXml(master);
}

QByteArray VsdxPageEntryXml(const kVsdxPage &page, const QString &rid)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  // Declared before any element is open, the namespaces go onto the entry's own element. The
  // result is a fragment without an XML declaration that can be parsed by itself.
  w.writeDefaultNamespace(vsdxpkg::kVisioNs);
  w.writeNamespace(vsdxpkg::kRelNs, QStringLiteral("r"));
  WritePageEntry(w, page, rid);
  return out;
}

QByteArray VsdxMasterEntryXml(const kVsdxMaster &master, const QString &rid)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeDefaultNamespace(vsdxpkg::kVisioNs);
  w.writeNamespace(vsdxpkg::kRelNs, QStringLiteral("r"));
  WriteMasterEntry(w, master, rid);
  return out;
}

// ---- cells ----------------------------------------------------------------

const kVsdxName::Interned *kVsdxName::Intern(const QString &name)
{
  // Never freed: cells of any drawing may point at them until the end.
  struct Table {
    // Guards the deque and the index together, so names can be interned from several threads.
    QMutex lock;
    // A deque because adding at its end leaves the existing elements where they are; a vector
    // would move them and break the pointers held by the index and by the names.
    std::deque<Interned> names;
    QHash<QString, const Interned *> index;
  };
  // Created on first use, which the language makes thread-safe, and never destroyed, so names
  // still work while other static objects are being torn down.
  static Table *const table = new Table;
  QMutexLocker hold(&table->lock);
  const auto hit = table->index.constFind(name);
  if (hit != table->index.constEnd())
    return *hit;
  // The escaped form is made once per distinct name and then reused by every cell that carries it.
  QByteArray attribute;
  AppendXmlEscaped(attribute, name, true);
  const Interned *p = &table->names.emplace_back(Interned{name, attribute});
  table->index.insert(name, p);
  return p;
}

const QByteArray &kVsdxName::AttributeBytes() const
{
  // Being static, the empty value can be returned by reference for a name that was never set.
  static const QByteArray empty;
  return p_ ? p_->attribute : empty;
}

const QString &kVsdxName::Empty()
{
  static const QString empty;
  return empty;
}

QString kVsdxCell::Value() const
{
  return numeric ? VsdxNumber(number) : text;
}

void kVsdxCell::SetValue(const QString &t)
{
  // The formula is left alone, so a cell with a size formula is still written with the computed
  // value.
  text = t;
  numeric = false;
}

void kVsdxCell::SetNumber(double v)
{
  // A cell holds either text or a number, so the old text is let go.
  if (!text.isNull())
    text = QString();
  // As the text reads back: no infinities, and no negative zero.
  number = std::isfinite(v) && v != 0 ? v : 0.0;
  numeric = true;
}

void kVsdxCell::SetFormula(const QString &f)
{
  formula = f;
  // The formula is parsed here once, and the writers then need only sized and factor. An empty
  // formula clears sized, so the stored value counts again.
  sized = f.isEmpty() ? 0 : SizeFormula(f, factor);
}

kVsdxCell *kVsdxCells::Find(const QString &name)
{
  // A linear search, so cells keep the order in which they were added, which is also the order in
  // which they are written. The pointer is good only until another cell is added.
  for (auto &p : cells_)
    if (p.first == name)
      return &p.second;
  return nullptr;
}

const kVsdxCell *kVsdxCells::Find(const QString &name) const
{
  for (const auto &p : cells_)
    if (p.first == name)
      return &p.second;
  return nullptr;
}

kVsdxCell &kVsdxCells::Get(const QString &name)
{
  if (kVsdxCell *c = Find(name))
    return *c;
  // A missing cell is added empty. The reference returned must not be kept across a later Get with
  // a new name, as the list may move its cells.
  cells_.append({name, kVsdxCell()});
  return cells_.last().second;
}

void kVsdxCells::Set(const QString &name, const QString &value, const QString &formula, const QString &unit)
{
  kVsdxCell &c = Get(name);
  c.SetValue(value);
  c.SetFormula(formula);
  c.unit = unit;
}

void kVsdxCells::SetNumber(const QString &name, double value, const QString &unit)
{
  kVsdxCell &c = Get(name);
  c.SetNumber(value);
  // Clearing the formula matters: a size formula left from before would override the new number
  // when the cell is written.
  c.SetFormula({});
  c.unit = unit;
}

double kVsdxCells::Number(const QString &name, double fallback) const
{
  const kVsdxCell *c = Find(name);
  // The fallback serves both a missing cell and text that is not wholly a number, such as "2 cm".
  // The stored value is returned even when the cell has a size formula.
  if (!c)
    return fallback;
  if (c->numeric)
    return c->number;
  bool ok = false;
  const double v = c->text.toDouble(&ok);
  return ok ? v : fallback;
}

kVsdxSection *kVsdxShape::Section(const QString &name, int index)
{
  for (kVsdxSection &s : sections)
    if (s.name == name && s.index == index)
      return &s;
  return nullptr;
}

kVsdxSection &kVsdxShape::AddSection(const QString &name, int index)
{
  // Asking again for the same name and index returns the existing section with its contents. The
  // reference may become stale when another section is added.
  if (kVsdxSection *s = Section(name, index))
    return *s;
  kVsdxSection s;
  s.name = name;
  s.index = index;
  sections.append(s);
  return sections.last();
}

std::shared_ptr<kVsdxShape> kVsdxPage::NewShape(bool toBack)
{
  auto s = std::make_shared<kVsdxShape>();
  // Ids only count up within the page, so a new shape does not take a number handed out earlier by
  // this counter.
  s->id = nextShapeId++;
  // Shapes are written in list order, so the front of the list is the back of the drawing.
  if (toBack)
    shapes.prepend(s);
  else
    shapes.append(s);
  untouched = false;
  return s;
}

QString VsdxColorText(int red, int green, int blue)
{
  static const char digits[] = "0123456789abcdef";
  QChar text[7] = {QLatin1Char('#')};
  int at = 1;
  // Only the low eight bits of each component count: 256 becomes 00 and -1 becomes ff. (255, 128,
  // 0) gives "#ff8000".
  for (const int c : {red & 0xFF, green & 0xFF, blue & 0xFF}) {
    text[at++] = QLatin1Char(digits[c >> 4]);
    text[at++] = QLatin1Char(digits[c & 0xF]);
  }
  return QString(text, 7);
}

QString VsdxNumber(double value)
{
  if (!std::isfinite(value))
    return QStringLiteral("0");
  // Negative zero compares equal to zero and so loses its sign here.
  if (value == 0)
    return QStringLiteral("0");
  // Seventeen significant digits bring any double back exactly when read. kShapeBytes::Number uses
  // the same format, and the two must agree for both writers to give equal bytes.
  return QString::number(value, 'g', 17);
}

// ---- document -------------------------------------------------------------

std::shared_ptr<kVsdxDocument> kVsdxDocument::NewDrawing()
{
  auto d = std::make_shared<kVsdxDocument>();
  d->type = 1;
  d->colors = {QStringLiteral("#000000"), QStringLiteral("#ffffff"), QStringLiteral("#ff0000"),
               QStringLiteral("#00ff00"), QStringLiteral("#0000ff"), QStringLiteral("#ffff00"),
               QStringLiteral("#ff00ff"), QStringLiteral("#00ffff"), QStringLiteral("#800000"),
               QStringLiteral("#008000"), QStringLiteral("#000080"), QStringLiteral("#808000"),
               QStringLiteral("#800080"), QStringLiteral("#008080"), QStringLiteral("#c0c0c0"),
               QStringLiteral("#e6e6e6"), QStringLiteral("#cdcdcd"), QStringLiteral("#b3b3b3"),
               QStringLiteral("#9a9a9a"), QStringLiteral("#808080"), QStringLiteral("#666666"),
               QStringLiteral("#4d4d4d"), QStringLiteral("#333333"), QStringLiteral("#1a1a1a")};
  d->faceNames = {QStringLiteral("Arial")};

  // The style sheets are appended in id order and each names a parent that is already there:
  // Normal and Guide rest on sheet 0, Connector on sheet 1.
  kVsdxStyleSheet none = SheetStyle(0, QStringLiteral("No Style"), -1);
  kVsdxCells &c = none.cells;
  c.Set(QStringLiteral("LineWeight"), QStringLiteral("0.01041666666666667"), {}, QStringLiteral("PT"));
  c.Set(QStringLiteral("LineColor"), QStringLiteral("#000000"));
  c.Set(QStringLiteral("LinePattern"), QStringLiteral("1"));
  c.Set(QStringLiteral("BeginArrow"), QStringLiteral("0"));
  c.Set(QStringLiteral("EndArrow"), QStringLiteral("0"));
  c.Set(QStringLiteral("EndArrowSize"), QStringLiteral("2"));
  c.Set(QStringLiteral("FillForegnd"), QStringLiteral("#ffffff"));
  c.Set(QStringLiteral("FillBkgnd"), QStringLiteral("#ffffff"));
  c.Set(QStringLiteral("FillPattern"), QStringLiteral("1"));
  c.Set(QStringLiteral("VerticalAlign"), QStringLiteral("1"));
  c.Set(QStringLiteral("LeftMargin"), QStringLiteral("0.05555555555555555"), {}, QStringLiteral("PT"));
  c.Set(QStringLiteral("RightMargin"), QStringLiteral("0.05555555555555555"), {}, QStringLiteral("PT"));
  c.Set(QStringLiteral("TopMargin"), QStringLiteral("0.05555555555555555"), {}, QStringLiteral("PT"));
  c.Set(QStringLiteral("BottomMargin"), QStringLiteral("0.05555555555555555"), {}, QStringLiteral("PT"));
  d->styleSheets.append(none);
  kVsdxStyleSheet normal = SheetStyle(1, QStringLiteral("Normal"), 0);
  d->styleSheets.append(normal);
  kVsdxStyleSheet connector = SheetStyle(2, QStringLiteral("Connector"), 1);
  connector.cells.Set(QStringLiteral("FillPattern"), QStringLiteral("0"));
  d->styleSheets.append(connector);
  kVsdxStyleSheet guide = SheetStyle(3, QStringLiteral("Guide"), 0);
  guide.cells.Set(QStringLiteral("LineColor"), QStringLiteral("#7f7fff"));
  guide.cells.Set(QStringLiteral("LinePattern"), QStringLiteral("23"));
  guide.cells.Set(QStringLiteral("FillPattern"), QStringLiteral("0"));
  d->styleSheets.append(guide);

  auto p = d->AddPage();
  // Set after the page has been added, to mark it as a page with no work in it yet; NewShape
  // clears the mark.
  p->untouched = true;
  return d;
}

std::shared_ptr<kVsdxPage> kVsdxDocument::AddPage()
{
  // The id goes above both the base's highest and every page here: with a base maximum of 4 and a
  // page 5 already added, the next is 6.
  int id = base_.maxPageId + 1;
  for (const auto &p : pages)
    id = std::max(id, p->id + 1);
  auto p = std::make_shared<kVsdxPage>();
  p->id = id;
  // Numbered by count and not by id, so the first page of a drawing without base pages is
  // "Página-1".
  p->nameU = QStringLiteral("Página-%1").arg(base_.pageCount + int(pages.size()) + 1);
  p->pageSheet.Set(QStringLiteral("PageWidth"), QStringLiteral("8.267716535433071"), {}, QStringLiteral("MM"));
  p->pageSheet.Set(QStringLiteral("PageHeight"), QStringLiteral("11.69291338582677"), {}, QStringLiteral("MM"));
  p->pageSheet.Set(QStringLiteral("PageScale"), QStringLiteral("1"), {}, QStringLiteral("IN"));
  p->pageSheet.Set(QStringLiteral("DrawingScale"), QStringLiteral("1"), {}, QStringLiteral("IN"));
  p->pageSheet.Set(QStringLiteral("PrintPageOrientation"), QStringLiteral("1"));
  pages.push_back(p);
  return p;
}

std::shared_ptr<kVsdxMaster> kVsdxDocument::MasterById(int id) const
{
  for (const auto &m : masters)
    if (m->id == id)
      return m;
  return nullptr;
}

int kVsdxDocument::StyleId(const QString &nameU) const
{
  for (const kVsdxStyleSheet &s : styleSheets)
    if (s.nameU == nameU)
      return s.id;
  return -1;
}

int kVsdxDocument::AdoptMaster(const kVsdxMaster &master)
{
  // The name decides: if a master of that name is already here, its id is returned and the one
  // passed in is ignored, even if its shape differs.
  for (const auto &m : masters)
    if (m->nameU == master.nameU)
      return m->id;
  // A master drawing's own master of that name is the one shapes name.
  int id = base_.masterIds.value(master.nameU, -1);
  // A name unknown to the base gets an id above the base's highest and above those already
  // adopted, so it cannot collide with either.
  if (id < 0) {
    id = base_.maxMasterId + 1;
    for (const auto &m : masters)
      id = std::max(id, m->id + 1);
  }
  // The document keeps its own copy, because the id may differ from the caller's. Shapes must use
  // the id returned, not the one in the master passed in.
  auto m = std::make_shared<kVsdxMaster>(master);
  m->id = id;
  masters.push_back(m);
  return id;
}

bool kVsdxDocument::Build(kPackageWriter &pw, QString &why) const
{
  // A document that rests on a base takes another path; everything below writes a package from
  // nothing.
  if (HasBase())
    return BuildOnBase(pw, why);
  pw.properties = properties;
  pw.AddPart(QStringLiteral("visio/document.xml"), vsdxpkg::kTypeBase + QStringLiteral("drawing.main+xml"), DocumentXml(*this));
  pw.AddRelation({}, {QStringLiteral("rId1"), vsdxpkg::kVisioRel + QStringLiteral("document"),
                      QStringLiteral("visio/document.xml"), false});

  // Pages and their contents.
  {
    QByteArray out;
    QXmlStreamWriter w(&out);
    StartRoot(w, QStringLiteral("Pages"));
    // Page i gets "rId" and i + 1 here, and the relation added further down must use the same id,
    // since that is how the entry finds its contents.
    for (size_t i = 0; i < pages.size(); ++i)
      WritePageEntry(w, *pages[i], QStringLiteral("rId%1").arg(i + 1));
    w.writeEndDocument();
    pw.AddPart(QStringLiteral("visio/pages/pages.xml"), vsdxpkg::kTypeBase + QStringLiteral("pages+xml"), out);
  }
  pw.AddRelation(QStringLiteral("visio/document.xml"), {QStringLiteral("rId1"), vsdxpkg::kVisioRel + QStringLiteral("pages"),
                                                        QStringLiteral("pages/pages.xml"), false});
  for (size_t i = 0; i < pages.size(); ++i) {
    // Part names follow the position in the list, not the page id, so a page with id 7 standing
    // first is stored as page1.xml.
    const QString part = QStringLiteral("page%1.xml").arg(i + 1);
    // Nothing of the page's contents is made here; the producer writes them when the package reads
    // the part.
    pw.AddProducedPart(QStringLiteral("visio/pages/") + part, vsdxpkg::kTypeBase + QStringLiteral("page+xml"),
                       VsdxPageProducer(pages[i]));
    pw.AddRelation(QStringLiteral("visio/pages/pages.xml"),
                   {QStringLiteral("rId%1").arg(i + 1), vsdxpkg::kVisioRel + QStringLiteral("page"), part, false});
    int r = 1;
    // Each page lists the masters its shapes use. r advances only when the master is found in this
    // document, so the ids stay consecutive; a master id without an entry adds no relation.
    for (int id : MastersUsed(*pages[i])) {
      for (size_t m = 0; m < masters.size(); ++m)
        if (masters[m]->id == id)
          pw.AddRelation(QStringLiteral("visio/pages/") + part,
                         {QStringLiteral("rId%1").arg(r++), vsdxpkg::kVisioRel + QStringLiteral("master"),
                          QStringLiteral("../masters/master%1.xml").arg(m + 1), false});
    }
  }

  // Without masters the whole group is left out, along with rId2 on the document; the ids there
  // need only be distinct, so rId3 can still follow rId1.
  if (!masters.empty()) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    StartRoot(w, QStringLiteral("Masters"));
    for (size_t i = 0; i < masters.size(); ++i)
      WriteMasterEntry(w, *masters[i], QStringLiteral("rId%1").arg(i + 1));
    w.writeEndDocument();
    pw.AddPart(QStringLiteral("visio/masters/masters.xml"), vsdxpkg::kTypeBase + QStringLiteral("masters+xml"), out);
    pw.AddRelation(QStringLiteral("visio/document.xml"),
                   {QStringLiteral("rId2"), vsdxpkg::kVisioRel + QStringLiteral("masters"), QStringLiteral("masters/masters.xml"),
                    false});
    // The same numbering by position as in the page relations above, which point to these parts by
    // name; the two must change together.
    for (size_t i = 0; i < masters.size(); ++i) {
      const QString part = QStringLiteral("master%1.xml").arg(i + 1);
      pw.AddPart(QStringLiteral("visio/masters/") + part, vsdxpkg::kTypeBase + QStringLiteral("master+xml"),
                 MasterContentsXml(*masters[i]));
      pw.AddRelation(QStringLiteral("visio/masters/masters.xml"),
                     {QStringLiteral("rId%1").arg(i + 1), vsdxpkg::kVisioRel + QStringLiteral("master"), part, false});
    }
  }
  pw.AddPart(QStringLiteral("visio/windows.xml"), vsdxpkg::kTypeBase + QStringLiteral("windows+xml"),
             WindowsXml(pages.empty() ? 0 : pages.front()->id));
  pw.AddRelation(QStringLiteral("visio/document.xml"), {QStringLiteral("rId3"), vsdxpkg::kVisioRel + QStringLiteral("windows"),
                                                        QStringLiteral("windows.xml"), false});
  // An earlier reason is cleared, so a successful build leaves no old message with the caller.
  why.clear();
  return true;
}

bool kVsdxDocument::Save(const QString &path, QString &why) const
{
  kPackageWriter pw;
  // Nothing is written to path unless the whole package could be put together first.
  if (!Build(pw, why))
    return false;
  return pw.Save(path, why);
}
