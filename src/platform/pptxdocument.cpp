/*
 * Builds PowerPoint packages, either on a plain design generated here or on the master, layouts
 * and theme taken from an existing presentation. LoadMaster reads and checks such a file into
 * local values and stores them in the object at the end; it also clears the object, so slides are
 * added after it. Fill then turns the slides and the chosen design into parts and relationships of
 * a kPackageWriter, and Build and Save both go through it. The XML helpers and Fill share
 * numbering that has to stay in step: relationship ids, placeholder indexes and shape ids.
 * PictureFileSize comes before all that, measuring a picture and moving its bytes to the spool
 * that slides refer to.
 */
#include "pptxdocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cstring>

namespace {

// An inch is 914400 EMU and 72 points, so a point is 914400 / 72 = 12700.
constexpr qint64 kEmuPerPoint = 12700;
const QString kNsA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kNsR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kNsP = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString kCtBase = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");
// Also written when the design comes from a template or slide show: LoadMaster accepts those main
// types, but the result goes out as an ordinary presentation.
const QString kMainType = kCtBase + QStringLiteral("presentation.main+xml");

QString Rel(const char *type)
{
  return QString::fromLatin1(kRelTypeBase) + QLatin1String(type);
}

QString Emu(double points)
{
  // The fraction goes before the multiplication, so results land on whole points: 10.9 gives 10 *
  // 12700 = 127000. ToPoints is the inverse for such values.
  return QString::number(qint64(points) * kEmuPerPoint);
}

// Our design's placeholders, points: title slide title and subtitle, the
// title-only slide's title, and the footer of both.
struct Box {
  int x, y, w, h;
};
// The four boxes are centred in a width of 720 points: 54 + 612 + 54, 108 + 504 + 108, 36 + 648 +
// 36 and 246 + 228 + 246. Another slide width would need other x values to stay centred.
constexpr Box kCentreTitle{54, 168, 612, 116};
constexpr Box kSubtitle{108, 306, 504, 138};
constexpr Box kTitleOnly{36, 20, 648, 80};
constexpr Box kFooter{246, 500, 228, 29};

void Xfrm(QXmlStreamWriter &w, const Box &b, int rotation = 0)
{
  w.writeStartElement(QStringLiteral("a:xfrm"));
  // DrawingML counts angles in 60000ths of a degree, so 90 becomes 5400000. Zero is the default
  // and writes no attribute.
  if (rotation)
    w.writeAttribute(QStringLiteral("rot"), QString::number(qint64(rotation) * 60000));
  w.writeEmptyElement(QStringLiteral("a:off"));
  w.writeAttribute(QStringLiteral("x"), Emu(b.x));
  w.writeAttribute(QStringLiteral("y"), Emu(b.y));
  w.writeEmptyElement(QStringLiteral("a:ext"));
  w.writeAttribute(QStringLiteral("cx"), Emu(b.w));
  w.writeAttribute(QStringLiteral("cy"), Emu(b.h));
  w.writeEndElement();
}

// Leaves the root element open, so a caller can still add attributes to it, but must do so before
// the first child. The three prefixes declared here are what the literal "a:", "r:" and "p:" names
// elsewhere depend on; writeEndDocument closes whatever is still open.
void Root(QXmlStreamWriter &w, const QString &name)
{
  w.setAutoFormatting(false);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(name);
  w.writeNamespace(kNsA, QStringLiteral("a"));
  w.writeNamespace(kNsR, QStringLiteral("r"));
  w.writeNamespace(kNsP, QStringLiteral("p"));
}

// Opens the shape tree and leaves it open for the shapes that follow; the caller closes it. The
// group itself takes id 1, which is why shapes are numbered from 2.
void TreeStart(QXmlStreamWriter &w)
{
  w.writeStartElement(QStringLiteral("p:spTree"));
  w.writeStartElement(QStringLiteral("p:nvGrpSpPr"));
  w.writeEmptyElement(QStringLiteral("p:cNvPr"));
  w.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
  w.writeAttribute(QStringLiteral("name"), QString());
  w.writeEmptyElement(QStringLiteral("p:cNvGrpSpPr"));
  w.writeEmptyElement(QStringLiteral("p:nvPr"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("p:grpSpPr"));
  w.writeStartElement(QStringLiteral("a:xfrm"));
  // An all-zero group transform leaves the children in slide coordinates. The extents take cx and
  // cy, the offsets x and y; both spellings are tested because "a:chExt" has a capital E and
  // "a:ext" does not.
  for (const char *e : {"a:off", "a:ext", "a:chOff", "a:chExt"}) {
    w.writeEmptyElement(QLatin1String(e));
    const bool ext = std::strstr(e, "Ext") || std::strstr(e, "ext");
    w.writeAttribute(ext ? QStringLiteral("cx") : QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(ext ? QStringLiteral("cy") : QStringLiteral("y"), QStringLiteral("0"));
  }
  w.writeEndElement();
  w.writeEndElement();
}

// Each line of the text (CR LF, CR or LF) is a paragraph of its own.
void TextBody(QXmlStreamWriter &w, const QString &text, int size = 0)
{
  w.writeStartElement(QStringLiteral("p:txBody"));
  w.writeEmptyElement(QStringLiteral("a:bodyPr"));
  w.writeEmptyElement(QStringLiteral("a:lstStyle"));
  // XmlSafeText keeps CR and LF, so line ends still have to be unified below.
  QString t = XmlSafeText(text);
  // The pair goes first: "a\r\nb" then gives two paragraphs, whereas replacing the lone CR first
  // would put an empty one between them.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Splitting an empty text yields one empty line, so a body has at least one paragraph, as the
  // format demands.
  for (const QString &line : t.split(QLatin1Char('\n'))) {
    w.writeStartElement(QStringLiteral("a:p"));
    if (!line.isEmpty()) {
      w.writeStartElement(QStringLiteral("a:r"));
      w.writeEmptyElement(QStringLiteral("a:rPr"));
      w.writeAttribute(QStringLiteral("lang"), QStringLiteral("pt-BR"));
      // Font sizes are stored in hundredths of a point: 32 becomes 3200. Zero writes none, and the
      // size is inherited from the layout or master.
      if (size)
        w.writeAttribute(QStringLiteral("sz"), QString::number(size * 100));
      w.writeTextElement(QStringLiteral("a:t"), line);
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
}

// A placeholder shape; a box only where our layouts and master place it.
void Placeholder(QXmlStreamWriter &w, int id, const QString &name, const QString &type, int idx, const Box *box,
                 const QString *text, int size = 0)
{
  w.writeStartElement(QStringLiteral("p:sp"));
  w.writeStartElement(QStringLiteral("p:nvSpPr"));
  w.writeEmptyElement(QStringLiteral("p:cNvPr"));
  w.writeAttribute(QStringLiteral("id"), QString::number(id));
  w.writeAttribute(QStringLiteral("name"), name);
  w.writeStartElement(QStringLiteral("p:cNvSpPr"));
  w.writeEmptyElement(QStringLiteral("a:spLocks"));
  w.writeAttribute(QStringLiteral("noGrp"), QStringLiteral("1"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("p:nvPr"));
  w.writeEmptyElement(QStringLiteral("p:ph"));
  if (!type.isEmpty())
    w.writeAttribute(QStringLiteral("type"), type);
  // A negative idx leaves the attribute out, which the format takes as 0. Slides and layouts are
  // matched through type and idx, so both sides have to give the same values.
  if (idx >= 0)
    w.writeAttribute(QStringLiteral("idx"), QString::number(idx));
  w.writeEndElement();
  w.writeEndElement();
  if (box) {
    w.writeStartElement(QStringLiteral("p:spPr"));
    Xfrm(w, *box);
    w.writeEndElement();
  } else {
    // The element is mandatory even when empty; without a transform the shape takes its position
    // from the matching placeholder one level up.
    w.writeEmptyElement(QStringLiteral("p:spPr"));
  }
  TextBody(w, text ? *text : QString(), size);
  w.writeEndElement();
}

QByteArray ThemeXml()
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("a:theme"));
  w.writeNamespace(kNsA, QStringLiteral("a"));
  w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZORV"));
  w.writeStartElement(QStringLiteral("a:themeElements"));
  w.writeStartElement(QStringLiteral("a:clrScheme"));
  w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZORV"));
  // The schema fixes both these twelve names and their order. The colour map in MasterXml points
  // to them by name.
  const char *colours[][2] = {{"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "1F3A5F"},
                              {"lt2", "E7ECF2"},     {"accent1", "2E6DA4"}, {"accent2", "C0504D"},
                              {"accent3", "9BBB59"}, {"accent4", "8064A2"}, {"accent5", "4BACC6"},
                              {"accent6", "F79646"}, {"hlink", "0000FF"},   {"folHlink", "800080"}};
  for (const auto &c : colours) {
    w.writeStartElement(QStringLiteral("a:") + QLatin1String(c[0]));
    w.writeEmptyElement(QStringLiteral("a:srgbClr"));
    w.writeAttribute(QStringLiteral("val"), QLatin1String(c[1]));
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("a:fontScheme"));
  w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZORV"));
  for (const char *f : {"a:majorFont", "a:minorFont"}) {
    w.writeStartElement(QLatin1String(f));
    w.writeEmptyElement(QStringLiteral("a:latin"));
    w.writeAttribute(QStringLiteral("typeface"), QStringLiteral("Arial"));
    w.writeEmptyElement(QStringLiteral("a:ea"));
    w.writeAttribute(QStringLiteral("typeface"), QString());
    w.writeEmptyElement(QStringLiteral("a:cs"));
    w.writeAttribute(QStringLiteral("typeface"), QString());
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("a:fmtScheme"));
  w.writeAttribute(QStringLiteral("name"), QStringLiteral("ZORV"));
  // "phClr" stands for the colour of the shape that uses the style, so one list entry serves any
  // colour.
  const auto solid = [&w](const char *scheme) {
    w.writeStartElement(QStringLiteral("a:solidFill"));
    w.writeEmptyElement(QStringLiteral("a:schemeClr"));
    w.writeAttribute(QStringLiteral("val"), QLatin1String(scheme));
    w.writeEndElement();
  };
  // A format scheme needs at least three entries in each of its four lists: fills, lines, effects
  // and background fills. Hence the loops of three, even where the entries are identical.
  w.writeStartElement(QStringLiteral("a:fillStyleLst"));
  for (int i = 0; i < 3; ++i)
    solid("phClr");
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("a:lnStyleLst"));
  // Line widths are in EMU: 9525 is 0.75 point, 25400 is 2 points and 38100 is 3 points.
  for (int width : {9525, 25400, 38100}) {
    w.writeStartElement(QStringLiteral("a:ln"));
    w.writeAttribute(QStringLiteral("w"), QString::number(width));
    solid("phClr");
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("a:effectStyleLst"));
  for (int i = 0; i < 3; ++i) {
    w.writeStartElement(QStringLiteral("a:effectStyle"));
    w.writeEmptyElement(QStringLiteral("a:effectLst"));
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("a:bgFillStyleLst"));
  for (int i = 0; i < 3; ++i)
    solid("phClr");
  w.writeEndElement();
  w.writeEndElement();  // fmtScheme
  w.writeEndElement();  // themeElements
  w.writeEndDocument();
  return out;
}

// Refers to its layouts as rId1 to rId<layouts>. Fill has to add the master's layout relationships
// under exactly those ids, and gives the theme the next one, rId3 for two layouts.
QByteArray MasterXml(int layouts)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  Root(w, QStringLiteral("p:sldMaster"));
  w.writeStartElement(QStringLiteral("p:cSld"));
  w.writeStartElement(QStringLiteral("p:bg"));
  w.writeStartElement(QStringLiteral("p:bgRef"));
  // Indexes from 1001 count through the theme's background fills, so this is the first entry of
  // bgFillStyleLst.
  w.writeAttribute(QStringLiteral("idx"), QStringLiteral("1001"));
  w.writeEmptyElement(QStringLiteral("a:schemeClr"));
  w.writeAttribute(QStringLiteral("val"), QStringLiteral("bg1"));
  w.writeEndElement();
  w.writeEndElement();
  TreeStart(w);
  Placeholder(w, 2, QStringLiteral("Title Placeholder 1"), QStringLiteral("title"), -1, &kTitleOnly, nullptr, 32);
  Placeholder(w, 3, QStringLiteral("Text Placeholder 2"), QStringLiteral("body"), 1, &kSubtitle, nullptr);
  Placeholder(w, 4, QStringLiteral("Footer Placeholder 3"), QStringLiteral("ftr"), 11, &kFooter, nullptr, 10);
  w.writeEndElement();  // spTree
  w.writeEndElement();  // cSld
  // Maps the names that shapes use to the theme's colours: text "tx1" is the theme's "dk1",
  // background "bg1" its "lt1". The twelve attributes are all required.
  w.writeEmptyElement(QStringLiteral("p:clrMap"));
  static const char *const kMap[][2] = {{"bg1", "lt1"},         {"tx1", "dk1"},         {"bg2", "lt2"},
                                        {"tx2", "dk2"},         {"accent1", "accent1"}, {"accent2", "accent2"},
                                        {"accent3", "accent3"}, {"accent4", "accent4"}, {"accent5", "accent5"},
                                        {"accent6", "accent6"}, {"hlink", "hlink"},     {"folHlink", "folHlink"}};
  for (const auto &m : kMap)
    w.writeAttribute(QLatin1String(m[0]), QLatin1String(m[1]));
  w.writeStartElement(QStringLiteral("p:sldLayoutIdLst"));
  for (int i = 0; i < layouts; ++i) {
    w.writeEmptyElement(QStringLiteral("p:sldLayoutId"));
    // Master and layout ids share one number space that begins at 2147483648. Fill gives that
    // first value to the master, so two layouts get 2147483649 and 2147483650. The LL suffix keeps
    // the sum in 64 bits.
    w.writeAttribute(QStringLiteral("id"), QString::number(2147483649LL + i));
    w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId%1").arg(i + 1));
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QByteArray LayoutXml(bool title)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  Root(w, QStringLiteral("p:sldLayout"));
  // Written straight after Root, while the root's start tag can still take attributes.
  w.writeAttribute(QStringLiteral("type"), title ? QStringLiteral("title") : QStringLiteral("titleOnly"));
  w.writeAttribute(QStringLiteral("preserve"), QStringLiteral("1"));
  w.writeStartElement(QStringLiteral("p:cSld"));
  w.writeAttribute(QStringLiteral("name"), title ? QStringLiteral("Title Slide") : QStringLiteral("Title Only"));
  TreeStart(w);
  if (title) {
    Placeholder(w, 2, QStringLiteral("Title 1"), QStringLiteral("ctrTitle"), -1, &kCentreTitle, nullptr, 40);
    Placeholder(w, 3, QStringLiteral("Subtitle 2"), QStringLiteral("subTitle"), 1, &kSubtitle, nullptr, 24);
  } else {
    Placeholder(w, 2, QStringLiteral("Title 1"), QStringLiteral("title"), -1, &kTitleOnly, nullptr);
  }
  // Without a box the footer falls back to the one the master places. Its idx 11 has to equal the
  // footer index Fill passes to SlideXml, or a slide's footer would not find this placeholder.
  Placeholder(w, 4, QStringLiteral("Footer Placeholder 3"), QStringLiteral("ftr"), 11, nullptr, nullptr);
  w.writeEndElement();
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("p:clrMapOvr"));
  w.writeEmptyElement(QStringLiteral("a:masterClrMapping"));
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QByteArray ViewPropsXml(int viewType, int zoom)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  Root(w, QStringLiteral("p:viewPr"));
  // View type 7 opens the slide sorter; any other value opens the normal slide view. The same flag
  // also picks the matching element and whether varScale is written, so the parts of the view
  // description agree.
  const bool sorter = viewType == 7;
  w.writeAttribute(QStringLiteral("lastView"), sorter ? QStringLiteral("sldSorterView") : QStringLiteral("sldView"));
  w.writeStartElement(sorter ? QStringLiteral("p:sorterViewPr") : QStringLiteral("p:slideViewPr"));
  w.writeStartElement(QStringLiteral("p:cViewPr"));
  if (!sorter)
    w.writeAttribute(QStringLiteral("varScale"), QStringLiteral("1"));
  w.writeStartElement(QStringLiteral("p:scale"));
  for (const char *e : {"a:sx", "a:sy"}) {
    w.writeEmptyElement(QLatin1String(e));
    // The zoom is a fraction over 100: 75 per cent is n=75, d=100, the same in both directions.
    w.writeAttribute(QStringLiteral("n"), QString::number(zoom));
    w.writeAttribute(QStringLiteral("d"), QStringLiteral("100"));
  }
  w.writeEndElement();
  w.writeEmptyElement(QStringLiteral("p:origin"));
  w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
  w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QString MediaType(const QString &extension)
{
  if (extension == QLatin1String("emf"))
    return QStringLiteral("image/x-emf");
  if (extension == QLatin1String("png"))
    return QStringLiteral("image/png");
  // Whatever is neither "emf" nor "png" counts as JPEG; PictureFileSize gives only "emf", "png"
  // and "jpeg".
  return QStringLiteral("image/jpeg");
}

// The slide part; pictures refer to relationships rId2 onwards.
QByteArray SlideXml(const kPptxSlide &s, const QString &titleType, int subtitleIdx, int footerIdx)
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  Root(w, QStringLiteral("p:sld"));
  w.writeStartElement(QStringLiteral("p:cSld"));
  TreeStart(w);
  // Shape ids go on from the tree's own 1 and have to be unique within the slide, pictures
  // included. Names show the id less one: a slide with a title and a footer but no subtitle gets
  // "Title 1" with id 2 and "Footer 2" with id 3.
  int id = 2;
  if (s.hasTitle) {
    Placeholder(w, id, QStringLiteral("Title %1").arg(id - 1), titleType, -1, nullptr, &s.title);
    ++id;
  }
  if (s.hasSubtitle) {
    Placeholder(w, id, QStringLiteral("Subtitle %1").arg(id - 1), QStringLiteral("subTitle"), subtitleIdx, nullptr,
                &s.subtitle);
    ++id;
  }
  if (s.hasFooter) {
    Placeholder(w, id, QStringLiteral("Footer %1").arg(id - 1), QStringLiteral("ftr"), footerIdx, nullptr, &s.footer);
    ++id;
  }
  // rId1 is the slide's layout. Fill numbers the image relationships from 2 in the same loop order
  // over the pictures, so a change of order or start in one place would show the wrong images.
  int rel = 2;
  for (const auto &picture : s.pictures) {
    const kPptxPicture &p = *picture;
    w.writeStartElement(QStringLiteral("p:pic"));
    w.writeStartElement(QStringLiteral("p:nvPicPr"));
    w.writeEmptyElement(QStringLiteral("p:cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id++));
    w.writeAttribute(QStringLiteral("name"), XmlSafeText(p.name));
    w.writeStartElement(QStringLiteral("p:cNvPicPr"));
    w.writeEmptyElement(QStringLiteral("a:picLocks"));
    w.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    w.writeEndElement();
    w.writeEmptyElement(QStringLiteral("p:nvPr"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:blipFill"));
    w.writeStartElement(QStringLiteral("a:blip"));
    w.writeAttribute(QStringLiteral("r:embed"), QStringLiteral("rId%1").arg(rel++));
    // A colour key turns a metafile into a bitmap in some readers: vectors
    // keep their white.
    if (p.whiteKey && p.extension != QLatin1String("emf")) {
      // Replaces pure white by white of zero opacity, which makes it transparent when the picture
      // is drawn.
      w.writeStartElement(QStringLiteral("a:clrChange"));
      w.writeStartElement(QStringLiteral("a:clrFrom"));
      w.writeEmptyElement(QStringLiteral("a:srgbClr"));
      w.writeAttribute(QStringLiteral("val"), QStringLiteral("FFFFFF"));
      w.writeEndElement();
      w.writeStartElement(QStringLiteral("a:clrTo"));
      w.writeStartElement(QStringLiteral("a:srgbClr"));
      w.writeAttribute(QStringLiteral("val"), QStringLiteral("FFFFFF"));
      w.writeEmptyElement(QStringLiteral("a:alpha"));
      w.writeAttribute(QStringLiteral("val"), QStringLiteral("0"));
      w.writeEndElement();
      w.writeEndElement();
      w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("a:stretch"));
    w.writeEmptyElement(QStringLiteral("a:fillRect"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("p:spPr"));
    // The box is the one before rotation; a reader turns it about its centre.
    Xfrm(w, Box{p.left, p.top, p.width, p.height}, p.rotation);
    w.writeStartElement(QStringLiteral("a:prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(QStringLiteral("a:avLst"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();  // spTree
  w.writeEndElement();  // cSld
  w.writeStartElement(QStringLiteral("p:clrMapOvr"));
  w.writeEmptyElement(QStringLiteral("a:masterClrMapping"));
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// The placeholders of a master or layout part.
struct PlaceholderInfo {
  QString type;  // "obj" when the part gives none
  int idx = 0;
  // Set when the shape carries an offset of its own. While false, the numbers below mean nothing
  // and LoadMaster looks at the master's title instead.
  bool hasBox = false;
  // EMU, as in the file. Only the vertical position and height are kept, since TitleBox reports no
  // more than those.
  qint64 y = 0, cy = 0;
};

// data is the text the markup scan saw (ScannedPart).
bool ReadPlaceholders(const QByteArray &data, const QString &part, QString &rootType, QList<PlaceholderInfo> &out,
                      QString &why)
{
  QXmlStreamReader x(data);
  // Depth counts open elements, the root being 1. The other two hold the depth of the shape and of
  // its spPr being read, or -1 outside one; they tie later elements to the right ancestor without
  // a stack.
  int depth = 0, spDepth = -1, spPrDepth = -1;
  PlaceholderInfo cur;
  bool isPh = false;
  while (PackageXmlNext(x)) {
    if (x.isStartElement()) {
      ++depth;
      const auto n = x.name();
      // For a layout the root's type tells what the layout is for, and LoadMaster chooses by it. A
      // root without the attribute gives an empty string.
      if (depth == 1) {
        rootType = x.attributes().value(QLatin1String("type")).toString();
      } else if (n == QLatin1String("sp") && spDepth < 0) {
        spDepth = depth;
        // Starts from fresh values, so nothing of the previous shape leaks into one that lacks an
        // idx or a box.
        cur = PlaceholderInfo();
        isPh = false;
      } else if (spDepth > 0 && n == QLatin1String("ph")) {
        isPh = true;
        const auto a = x.attributes();
        cur.type = a.hasAttribute(QLatin1String("type")) ? a.value(QLatin1String("type")).toString()
                                                        : QStringLiteral("obj");
        cur.idx = a.value(QLatin1String("idx")).toInt();
      } else if (spDepth > 0 && n == QLatin1String("spPr") && depth == spDepth + 1) {
        // Only a direct child of the shape counts. With the usual nesting of root 1, cSld 2,
        // spTree 3 and sp 4, spPr is at depth 5 and the transform's off and ext at 7, hence the +
        // 2 below.
        spPrDepth = depth;
      } else if (spPrDepth > 0 && depth == spPrDepth + 2 && n == QLatin1String("off")) {
        cur.y = x.attributes().value(QLatin1String("y")).toLongLong();
        cur.hasBox = true;
      } else if (spPrDepth > 0 && depth == spPrDepth + 2 && n == QLatin1String("ext")) {
        cur.cy = x.attributes().value(QLatin1String("cy")).toLongLong();
      }
    } else if (x.isEndElement()) {
      // Compared before depth is lowered: at an end tag depth is still the level of the element
      // being closed.
      if (depth == spPrDepth)
        spPrDepth = -1;
      if (depth == spDepth) {
        // Ordinary shapes such as logos have no ph element and are left out of the list.
        if (isPh)
          out.append(cur);
        spDepth = -1;
      }
      --depth;
    }
  }
  return PackageXmlFinish(x, part, why);
}

// A part read through the markup scan as it is kept.
bool IsXmlType(const QString &contentType)
{
  // Tells "application/xml" and the "...+xml" types from images and other binary parts, which are
  // read without a scan and not parsed.
  return contentType.endsWith(QLatin1String("xml"));
}

// The result points into the list, so it lasts only as long as the list is alive and unchanged.
// Both title types count, as a title slide uses the centred one.
const PlaceholderInfo *FindTitle(const QList<PlaceholderInfo> &list)
{
  for (const PlaceholderInfo &p : list)
    if (p.type == QLatin1String("title") || p.type == QLatin1String("ctrTitle"))
      return &p;
  return nullptr;
}

int ToPoints(qint64 emu)
{
  // Drops any fraction of a point: 9144000 gives 720, and 9150000 gives 720 too.
  return int(emu / kEmuPerPoint);
}

bool IsSlideRelation(const QString &type)
{
  // Comparing the end of the URI makes the rule independent of the namespace before it. The slash
  // demands the whole last segment, and since the end has to match, "/slideLayout" and
  // "/slideMaster" are not taken for "/slide".
  for (const char *t : {"/slide", "/notesSlide", "/comments", "/vbaProject"})
    if (type.endsWith(QLatin1String(t)))
      return true;
  return false;
}

}  // namespace

// Replaces the whole object with a fresh one, so slides, sizes and view settings return to their
// defaults along with the loaded master.
void kPptxPresentation::Reset()
{
  *this = kPptxPresentation();
}

bool kPptxPresentation::TitleBox(int layout, int &top, int &height) const
{
  // With the built-in design any layout other than the title layout gets the title-only box. Those
  // constants are also what LayoutXml writes, so the answer matches the file.
  if (!FromMaster()) {
    const Box &b = layout == kPptxLayoutTitle ? kCentreTitle : kTitleOnly;
    top = b.y;
    height = b.h;
    return true;
  }
  const auto it = layouts_.constFind(layout);
  // top and height stay untouched when false is returned.
  if (it == layouts_.cend() || !it->hasTitle)
    return false;
  top = it->titleTop;
  height = it->titleHeight;
  return true;
}

// Works on local values until every check has passed, so a refused file leaves an earlier master
// and the slides as they were. The order is content types, main part, relationships, a walk over
// the reachable parts, then the layouts.
bool kPptxPresentation::LoadMaster(const QString &path, QString &why, const kPptxMasterBounds &bounds)
{
  if (!QFileInfo(path).isFile()) {
    why = QStringLiteral("O arquivo não existe: ") + path;
    return false;
  }
  kPackageReader reader;
  if (!reader.Open(path, bounds.maxEntries, why)) {
    why = QStringLiteral("O arquivo não é uma apresentação .pptx legível: ") + why;
    return false;
  }
  // Sums the parts read through the lambda below, so that many parts, each within its own limit,
  // cannot together exceed maxTotalBytes. A maxDepth of 0 asks for the plain bytes without the
  // markup scan.
  qint64 total = 0;
  // An XML part (maxDepth > 0) is refused past that depth or with a tag of
  // too many attributes.
  const auto read = [&](const QString &name, QByteArray &data, int maxDepth) {
    if (!(maxDepth > 0 ? reader.XmlPart(name, bounds.maxPartBytes, maxDepth, data, why)
                       : reader.Part(name, bounds.maxPartBytes, data, why)))
      return false;
    total += data.size();
    if (total > bounds.maxTotalBytes) {
      why = QStringLiteral("A apresentação passa do tamanho aceito.");
      return false;
    }
    return true;
  };
  // Content types, by part name and by extension.
  QByteArray typesXml;
  if (!read(QStringLiteral("[Content_Types].xml"), typesXml, kPackageListXmlDepth))
    return false;
  // Part names and extensions compare without regard to case, so keys are stored in lower case.
  // mid(1) drops the leading slash: "/ppt/presentation.xml" becomes "ppt/presentation.xml", the
  // form that resolved relationship targets have.
  QHash<QString, QString> overrides, defaults;
  {
    QXmlStreamReader x(typesXml);
    while (PackageXmlNext(x)) {
      if (!x.isStartElement())
        continue;
      const auto a = x.attributes();
      if (x.name() == QLatin1String("Override"))
        overrides.insert(a.value(QLatin1String("PartName")).toString().mid(1).toLower(),
                         a.value(QLatin1String("ContentType")).toString());
      else if (x.name() == QLatin1String("Default"))
        defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(),
                        a.value(QLatin1String("ContentType")).toString());
    }
    if (!PackageXmlFinish(x, QStringLiteral("[Content_Types].xml"), why))
      return false;
  }
  const auto typeOf = [&](const QString &part) {
    // An entry for the part itself wins over the one for its extension; a part with neither gets
    // an empty type, which the walk below refuses.
    const QString o = overrides.value(part.toLower());
    if (!o.isEmpty())
      return o;
    return defaults.value(QFileInfo(part).suffix().toLower());
  };

  QHash<QString, kPackageRelation> packageRels;
  if (!reader.ReadRelations(QString(), bounds.maxPartBytes, true, packageRels, why))
    return false;
  QString main;
  for (const kPackageRelation &r : packageRels)
    if (!r.external && r.type.endsWith(QLatin1String("/officeDocument")))
      main = r.target;
  if (main.isEmpty() || !reader.Has(main)) {
    why = QStringLiteral("O pacote não tem o documento principal.");
    return false;
  }
  const QString mainType = typeOf(main);
  // Comes before the general type test, which would also turn such a file away, so that the user
  // is told about the macros.
  if (mainType.contains(QLatin1String("macroEnabled"), Qt::CaseInsensitive)) {
    why = QStringLiteral("Apresentações com macros não são aceitas como master.");
    return false;
  }
  // Besides ordinary presentations this lets through templates and slide shows, whose types share
  // both the prefix and the ending.
  if (!mainType.startsWith(kCtBase) || !mainType.endsWith(QLatin1String(".main+xml"))) {
    why = QStringLiteral("O arquivo não é uma apresentação Powerpoint.");
    return false;
  }
  QByteArray presentation;
  if (!read(main, presentation, kPptxMaxXmlDepth))
    return false;
  // The presentation part: its size and how many slides it lists.
  int width = 0, height = 0, slideCount = 0;
  {
    QXmlStreamReader x(presentation);
    int depth = 0;
    while (PackageXmlNext(x)) {
      if (x.isStartElement()) {
        ++depth;
        // Raising an error on the reader sends a wrong root down the same refusal as malformed
        // XML.
        if (depth == 1 && x.name() != QLatin1String("presentation"))
          x.raiseError(QStringLiteral("root"));
        if (x.name() == QLatin1String("sldSz")) {
          width = ToPoints(x.attributes().value(QLatin1String("cx")).toLongLong());
          height = ToPoints(x.attributes().value(QLatin1String("cy")).toLongLong());
        }
        if (x.name() == QLatin1String("sldId"))
          ++slideCount;
      } else if (x.isEndElement()) {
        --depth;
      }
    }
    if (!PackageXmlFinish(x, main, why))
      return false;
  }
  // Accepts sides from 72 points, one inch, to 4000. A part without a slide size leaves both at
  // zero and is refused here as well; 9144000 by 6858000 EMU gives 720 by 540 and passes.
  if (width < 72 || height < 72 || width > 4000 || height > 4000) {
    why = QStringLiteral("O tamanho dos slides da apresentação não é válido.");
    return false;
  }
  QHash<QString, kPackageRelation> mainRels;
  if (!reader.ReadRelations(main, bounds.maxPartBytes, true, mainRels, why))
    return false;

  // Every part reachable from the presentation but its slides, breadth first.
  QList<KeptPart> kept, keptRels;
  QList<kPackageRelation> presentationRels;
  // Lower-case names of parts already queued. The presentation is in it from the start, so a
  // relationship leading back to it does not queue it, and cycles between master and layouts end.
  QSet<QString> seen{main.toLower()};
  QList<QPair<QString, int>> queue;
  QString master;
  QList<QString> ids = mainRels.keys();
  // A QHash has no stable order, so the ids are sorted to make the written order, and the master
  // chosen below, the same on each run. The order is textual: "rId10" comes before "rId2".
  std::sort(ids.begin(), ids.end());
  for (const QString &id : ids) {
    const kPackageRelation &r = mainRels[id];
    if (r.type.endsWith(QLatin1String("/vbaProject"))) {
      why = QStringLiteral("Apresentações com macros não são aceitas como master.");
      return false;
    }
    // Slides are replaced by ours, and Fill writes its own view properties, so neither these
    // relationships nor their parts are kept.
    if (IsSlideRelation(r.type) || r.type.endsWith(QLatin1String("/viewProps")))
      continue;
    kPackageRelation out = r;
    if (!r.external) {
      // ReadRelations resolved the target to a name from the package's root; the slash marks it as
      // such, or it would be read as relative to the presentation's folder.
      out.target = QLatin1Char('/') + r.target;
      if (!seen.contains(r.target.toLower())) {
        seen.insert(r.target.toLower());
        queue.append({r.target, 1});
      }
      // The first internal slide master in id order supplies the layouts for new slides. Further
      // masters are still kept as parts.
      if (master.isEmpty() && r.type.endsWith(QLatin1String("/slideMaster")))
        master = r.target;
    }
    presentationRels.append(out);
  }
  if (master.isEmpty()) {
    why = QStringLiteral("A apresentação não tem slide master.");
    return false;
  }
  // The queue grows while it is walked, so the loop goes by index and takes the entry by value; a
  // reference could dangle once append moves the storage.
  for (qsizetype i = 0; i < queue.size(); ++i) {
    const auto [part, depth] = queue.at(i);
    // Checked before the part is read. With maxParts at 3, three parts are kept and a fourth in
    // the queue refuses the file.
    if (depth > bounds.maxDepth || kept.size() >= bounds.maxParts) {
      why = QStringLiteral("A apresentação tem partes demais ou encadeadas demais.");
      return false;
    }
    if (!reader.Has(part)) {
      why = QStringLiteral("Uma relação aponta para uma parte que não existe: ") + part;
      return false;
    }
    const QString type = typeOf(part);
    if (type.isEmpty()) {
      why = QStringLiteral("Uma parte não tem tipo de conteúdo: ") + part;
      return false;
    }
    const bool xml = IsXmlType(type);
    QByteArray data;
    if (!read(part, data, xml ? kPptxMaxXmlDepth : 0))
      return false;
    // Every XML part must be well formed and declare no DTD.
    if (xml) {
      QXmlStreamReader x(data);
      while (PackageXmlNext(x)) {
      }
      if (!PackageXmlFinish(x, part, why))
        return false;
    }
    kept.append({part, type, data});
    QHash<QString, kPackageRelation> rels;
    if (!reader.ReadRelations(part, bounds.maxPartBytes, false, rels, why))
      return false;
    if (rels.isEmpty())
      continue;
    // The relationship part is kept as text, not rebuilt: parts go back under their old names, so
    // relative targets inside it still resolve.
    QByteArray relsData;
    if (!read(kPackageReader::RelationsPartOf(part), relsData, kPackageListXmlDepth))
      return false;
    keptRels.append({kPackageReader::RelationsPartOf(part), QString(), relsData});
    for (const kPackageRelation &r : rels) {
      if (r.type.endsWith(QLatin1String("/vbaProject"))) {
        why = QStringLiteral("Apresentações com macros não são aceitas como master.");
        return false;
      }
      // External targets have no part to keep, and a part reached by a shorter path was already
      // queued with its smaller depth.
      if (r.external || IsSlideRelation(r.type) || seen.contains(r.target.toLower()))
        continue;
      seen.insert(r.target.toLower());
      queue.append({r.target, depth + 1});
    }
  }

  // The layouts by type, with the title box resolved through the master.
  // The text of a part parsed here: a kept part the scan saw as it was read
  // (XML by its type), any other read through the scan now, whatever its
  // content type says.
  const auto scanned = [&](const QString &part, QByteArray &data) {
    for (const KeptPart &k : kept)
      if (k.name.compare(part, Qt::CaseInsensitive) == 0 && IsXmlType(k.contentType)) {
        data = k.data;
        return true;
      }
    return reader.XmlPart(part, bounds.maxPartBytes, kPptxMaxXmlDepth, data, why);
  };
  QString rootType;
  QList<PlaceholderInfo> masterPh;
  QByteArray masterData;
  if (!scanned(master, masterData) || !ReadPlaceholders(masterData, master, rootType, masterPh, why))
    return false;
  QHash<QString, kPackageRelation> masterRels;
  if (!reader.ReadRelations(master, bounds.maxPartBytes, true, masterRels, why))
    return false;
  QHash<int, LayoutInfo> layouts;
  QList<QString> masterIds = masterRels.keys();
  // The sorted order settles which of several layouts of the same type is taken and which one is
  // the fallback.
  std::sort(masterIds.begin(), masterIds.end());
  LayoutInfo firstLayout;
  for (const QString &id : masterIds) {
    const kPackageRelation &r = masterRels[id];
    if (r.external || !r.type.endsWith(QLatin1String("/slideLayout")))
      continue;
    QList<PlaceholderInfo> ph;
    QString type;
    QByteArray data;
    if (!scanned(r.target, data) || !ReadPlaceholders(data, r.target, type, ph, why))
      return false;
    LayoutInfo info;
    info.part = r.target;
    const PlaceholderInfo *title = FindTitle(ph);
    const PlaceholderInfo *fromMaster = FindTitle(masterPh);
    info.hasTitle = title != nullptr;
    if (title)
      info.titleType = title->type;
    // The layout's own title box comes first, then the master's, as a reader of the file would
    // inherit it. A layout title without a box over a master title at y 254000 and cy 1016000
    // gives top 20 and height 80.
    if (title && title->hasBox) {
      info.titleTop = ToPoints(title->y);
      info.titleHeight = ToPoints(title->cy);
    } else if (title && fromMaster && fromMaster->hasBox) {
      info.titleTop = ToPoints(fromMaster->y);
      info.titleHeight = ToPoints(fromMaster->cy);
    }
    if (firstLayout.part.isEmpty())
      firstLayout = info;
    // The first layout of a type stays; later ones do not replace it.
    if (type == QLatin1String("title") && !layouts.contains(kPptxLayoutTitle))
      layouts.insert(kPptxLayoutTitle, info);
    if (type == QLatin1String("titleOnly") && !layouts.contains(kPptxLayoutTitleOnly))
      layouts.insert(kPptxLayoutTitleOnly, info);
  }
  if (firstLayout.part.isEmpty()) {
    why = QStringLiteral("O slide master da apresentação não tem layouts.");
    return false;
  }
  // A master without one of the two layouts lends its first one.
  for (int l : {kPptxLayoutTitle, kPptxLayoutTitleOnly})
    if (!layouts.contains(l))
      layouts.insert(l, firstLayout);

  // Nothing below can refuse the file, so the old state is dropped only now. Reset has to precede
  // the assignments, as it would wipe them.
  Reset();
  slideWidth = width;
  slideHeight = height;
  kept_ = kept;
  keptRelations_ = keptRels;
  presentationXml_ = presentation;
  presentationPart_ = main;
  presentationRelations_ = presentationRels;
  layouts_ = layouts;
  masterSlides_ = slideCount;
  return true;
}

namespace {

// The master's presentation part with our slide list in place of its own;
// lists that name its slides (custom shows, sections) go with them.
QByteArray RewritePresentation(const QByteArray &source, int slides, QString &why)
{
  QXmlStreamReader x(source);
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  int depth = 0, skipDepth = -1;
  bool listed = false;
  const auto writeList = [&]() {
    // The list is written at most once. With no slides none is written, yet the flag is set, so
    // later elements do not try again.
    if (listed || slides == 0) {
      listed = true;
      return;
    }
    listed = true;
    w.writeStartElement(kNsP, QStringLiteral("sldIdLst"));
    for (int i = 0; i < slides; ++i) {
      w.writeEmptyElement(kNsP, QStringLiteral("sldId"));
      // Slide ids start at 256, the lowest the format allows. The "rIdZs" names are those Fill
      // gives the slide relationships, and their prefix keeps them apart from usual ids such as
      // "rId7" in the master's file.
      w.writeAttribute(QStringLiteral("id"), QString::number(256 + i));
      w.writeAttribute(kNsR, QStringLiteral("id"), QStringLiteral("rIdZs%1").arg(i + 1));
    }
    w.writeEndElement();
  };
  while (PackageXmlNext(x)) {
    if (x.isStartDocument() || x.isEndDocument())
      continue;
    if (x.isStartElement()) {
      // Counted inside a skipped list too; otherwise the end of that list could not be recognised.
      ++depth;
      if (skipDepth > 0)
        continue;
      const auto n = x.name();
      // Depth 2 means a direct child of the root, so elements of the same name deeper down are not
      // dropped on their own account.
      if (depth == 2 && (n == QLatin1String("sldIdLst") || n == QLatin1String("custShowLst") ||
                         n == QLatin1String("extLst"))) {
        skipDepth = depth;
        continue;
      }
      // The schema wants the slide list after the master lists and before the slide size. It
      // therefore goes in front of the first child that is none of the three master lists, in most
      // files sldSz.
      if (depth == 2 && !listed && n != QLatin1String("sldMasterIdLst") && n != QLatin1String("notesMasterIdLst") &&
          n != QLatin1String("handoutMasterIdLst"))
        writeList();
      // The root's prefixes are declared first, so the root and every
      // attribute value naming a prefix keep theirs.
      if (depth == 1)
        for (const auto &d : x.namespaceDeclarations()) {
          if (d.prefix().isEmpty())
            w.writeDefaultNamespace(d.namespaceUri().toString());
          else
            w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
        }
      w.writeStartElement(x.namespaceUri().toString(), n.toString());
      for (const auto &a : x.attributes())
        w.writeAttribute(a.namespaceUri().toString(), a.name().toString(), a.value().toString());
    } else if (x.isEndElement()) {
      if (skipDepth > 0) {
        if (depth == skipDepth)
          skipDepth = -1;
        --depth;
        continue;
      }
      // Covers a root that holds nothing besides the master lists, or nothing at all: the slide
      // list then goes in just before the root closes.
      if (depth == 1)
        writeList();
      w.writeEndElement();
      --depth;
    } else if (skipDepth < 0 && x.isCharacters() && !x.isWhitespace()) {
      w.writeCharacters(x.text().toString());
    }
  }
  // Fill takes an empty result as failure, with the reason in why.
  if (!PackageXmlFinish(x, QStringLiteral("presentation"), why))
    return QByteArray();
  w.writeEndDocument();
  return out;
}

}  // namespace

bool kPptxPresentation::Fill(kPackageWriter &pk, QString &why) const
{
  const QString ppt = QStringLiteral("ppt/");
  const QString main = FromMaster() ? presentationPart_ : QStringLiteral("ppt/presentation.xml");
  // Keeps the slash: "ppt/presentation.xml" gives "ppt/". For a main part in the package's root
  // lastIndexOf returns -1, so the folder is empty and new parts go to the root too.
  const QString mainFolder = main.left(main.lastIndexOf(QLatin1Char('/')) + 1);
  pk.AddRelation(QString(), {QStringLiteral("rId1"), Rel("officeDocument"), main, false});
  QString titleType = QStringLiteral("ctrTitle");
  QHash<int, QString> layoutPart;
  if (!FromMaster()) {
    QByteArray pres;
    QXmlStreamWriter w(&pres);
    Root(w, QStringLiteral("p:presentation"));
    w.writeAttribute(QStringLiteral("saveSubsetFonts"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("p:sldMasterIdLst"));
    w.writeEmptyElement(QStringLiteral("p:sldMasterId"));
    // The first number of the space shared with the layouts; MasterXml goes on from 2147483649.
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("2147483648"));
    w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
    w.writeEndElement();
    if (!slides.empty()) {
      w.writeStartElement(QStringLiteral("p:sldIdLst"));
      for (size_t i = 0; i < slides.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("p:sldId"));
        w.writeAttribute(QStringLiteral("id"), QString::number(256 + i));
        w.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rIdZs%1").arg(i + 1));
      }
      w.writeEndElement();
    }
    w.writeEmptyElement(QStringLiteral("p:sldSz"));
    w.writeAttribute(QStringLiteral("cx"), Emu(slideWidth));
    w.writeAttribute(QStringLiteral("cy"), Emu(slideHeight));
    w.writeEmptyElement(QStringLiteral("p:notesSz"));
    // Notes pages swap the sides of the slide: 720 by 540 slides get 540 by 720 notes.
    w.writeAttribute(QStringLiteral("cx"), Emu(slideHeight));
    w.writeAttribute(QStringLiteral("cy"), Emu(slideWidth));
    w.writeEndDocument();
    pk.AddPart(main, kMainType, pres);
    pk.AddPart(ppt + QStringLiteral("slideMasters/slideMaster1.xml"), kCtBase + QStringLiteral("slideMaster+xml"),
               MasterXml(2));
    pk.AddPart(ppt + QStringLiteral("slideLayouts/slideLayout1.xml"), kCtBase + QStringLiteral("slideLayout+xml"),
               LayoutXml(true));
    pk.AddPart(ppt + QStringLiteral("slideLayouts/slideLayout2.xml"), kCtBase + QStringLiteral("slideLayout+xml"),
               LayoutXml(false));
    pk.AddPart(ppt + QStringLiteral("theme/theme1.xml"),
               QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"), ThemeXml());
    pk.AddRelation(main, {QStringLiteral("rId1"), Rel("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml"),
                          false});
    pk.AddRelation(main, {QStringLiteral("rId2"), Rel("theme"), QStringLiteral("theme/theme1.xml"), false});
    const QString masterPart = ppt + QStringLiteral("slideMasters/slideMaster1.xml");
    // These two ids are the ones MasterXml(2) lists, in the same order; the theme's rId3 comes
    // after them.
    pk.AddRelation(masterPart,
                   {QStringLiteral("rId1"), Rel("slideLayout"), QStringLiteral("../slideLayouts/slideLayout1.xml"), false});
    pk.AddRelation(masterPart,
                   {QStringLiteral("rId2"), Rel("slideLayout"), QStringLiteral("../slideLayouts/slideLayout2.xml"), false});
    pk.AddRelation(masterPart, {QStringLiteral("rId3"), Rel("theme"), QStringLiteral("../theme/theme1.xml"), false});
    for (int l = 1; l <= 2; ++l)
      pk.AddRelation(ppt + QStringLiteral("slideLayouts/slideLayout%1.xml").arg(l),
                     {QStringLiteral("rId1"), Rel("slideMaster"), QStringLiteral("../slideMasters/slideMaster1.xml"),
                      false});
    layoutPart.insert(kPptxLayoutTitle, ppt + QStringLiteral("slideLayouts/slideLayout1.xml"));
    layoutPart.insert(kPptxLayoutTitleOnly, ppt + QStringLiteral("slideLayouts/slideLayout2.xml"));
  } else {
    // The list made here names rIdZs1 onwards, and the loop over the slides below adds
    // relationships under those same ids.
    const QByteArray pres = RewritePresentation(presentationXml_, int(slides.size()), why);
    if (pres.isEmpty())
      return false;
    pk.AddPart(main, kMainType, pres);
    for (const KeptPart &k : kept_)
      pk.AddPart(k.name, k.contentType, k.data);
    // Relationship parts go in as ordinary parts with no content type of their own.
    for (const KeptPart &k : keptRelations_)
      pk.AddPart(k.name, QString(), k.data);
    for (const kPackageRelation &r : presentationRelations_)
      pk.AddRelation(main, r);
    for (auto it = layouts_.cbegin(); it != layouts_.cend(); ++it)
      layoutPart.insert(it.key(), it->part);
  }
  // The file and relationship names with "zorv" and "Z" keep the added parts apart from the
  // customary names among the master's parts.
  const QString viewPart = mainFolder + QStringLiteral("zorvViewProps.xml");
  pk.AddPart(viewPart, kCtBase + QStringLiteral("viewProps+xml"), ViewPropsXml(viewType, zoom));
  pk.AddRelation(main, {QStringLiteral("rIdZv1"), Rel("viewProps"), QLatin1Char('/') + viewPart, false});

  int media = 0;
  for (size_t i = 0; i < slides.size(); ++i) {
    const kPptxSlide &s = *slides[i];
    const QString part = mainFolder + QStringLiteral("slides/zorvSlide%1.xml").arg(i + 1);
    pk.AddRelation(main, {QStringLiteral("rIdZs%1").arg(i + 1), Rel("slide"), QLatin1Char('/') + part, false});
    // A slide whose layout has no entry falls back to the title-only one. The slash makes the
    // target a name from the package's root.
    pk.AddRelation(part, {QStringLiteral("rId1"), Rel("slideLayout"),
                          QLatin1Char('/') + layoutPart.value(s.layout, layoutPart.value(kPptxLayoutTitleOnly)),
                          false});
    int rel = 2;
    for (const auto &picture : s.pictures) {
      const kPptxPicture &p = *picture;
      // The counter runs on across slides, so a picture on the second slide does not take the name
      // of one on the first: zorvImage1.png, then zorvImage2.png.
      const QString name = mainFolder + QStringLiteral("media/zorvImage%1.").arg(++media) + p.extension;
      pk.AddFilePart(name, MediaType(p.extension), p.file);
      pk.AddRelation(part, {QStringLiteral("rId%1").arg(rel++), Rel("image"), QLatin1Char('/') + name, false});
    }
    // A slide's title finds its layout placeholder by type. When a master lends its first layout
    // for both uses, that layout's title may be "title" even on a title slide, so the type noted
    // by LoadMaster overrides the default.
    QString type = s.layout == kPptxLayoutTitle ? titleType : QStringLiteral("title");
    const auto info = layouts_.constFind(s.layout);
    if (FromMaster() && info != layouts_.cend() && !info->titleType.isEmpty())
      type = info->titleType;
    // 1 and 11 are the indexes LayoutXml gives the subtitle and the footer.
    pk.AddPart(part, kCtBase + QStringLiteral("slide+xml"), SlideXml(s, type, 1, 11));
  }
  pk.properties.creator = QStringLiteral("ZORV");
  return true;
}

QByteArray kPptxPresentation::Build(QString &why) const
{
  // A fresh writer per call and a const Fill mean the presentation can be built or saved
  // repeatedly. An empty array is the sign of failure.
  kPackageWriter pk;
  return Fill(pk, why) ? pk.Build(why) : QByteArray();
}

bool kPptxPresentation::Save(const QString &path, QString &why) const
{
  kPackageWriter pk;
  // Fill runs to its end before Save starts, so a master that cannot be rewritten never gets as
  // far as the target file.
  return Fill(pk, why) && pk.Save(path, why);
}

// Gives the picture's size in points and hands its bytes to the spool. After success the file at
// path may be gone. The outputs count only when the result is true: width, height and extension
// are already set if storing the bytes then fails.
bool PictureFileSize(const QString &path, double &width, double &height, QString &extension,
                     std::shared_ptr<const kSpooledFile> &file, qint64 maxBytes)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > maxBytes)
    return false;
  // Noted now because the file is closed before Adopt needs its size, and to check a second read
  // against.
  const qint64 bytes = f.size();
  // An EMF's size is in its header: the rest of it is read only when it
  // has to be copied.
  QByteArray data = f.read(88);
  // Recognised by content, not by name: the first record has type 1 and the signature " EMF"
  // stands at offset 40 of the 88-byte header. A shorter file is left to the image reader.
  const bool emf = data.size() >= 88 && quint8(data[0]) == 1 && data.mid(40, 4) == QByteArray(" EMF", 4);
  if (!emf)
    data += f.readAll();
  // Kept on disk: the file itself moves into the spool (the caller removes
  // it once placed anyway), or a copy when it cannot move; the caller may
  // write its next picture under the same name.
  QString why;
  const auto keep = [&] {
    // Closed before the move, since an open handle can keep a file from being renamed on some
    // systems.
    f.close();
    file = kSpooledFile::Adopt(path, bytes);
    if (!file) {
      QFile again(path);
      // For an EMF only the header is in memory, so the whole file is read again. A length other
      // than the one measured means it changed or was cut short, and it is refused. Other formats
      // already have all their bytes in data.
      if (emf && (!again.open(QIODevice::ReadOnly) || (data = again.read(maxBytes)).size() != bytes))
        return false;
      file = kSpooledFile::Keep(data, why);
    }
    return file != nullptr;
  };
  if (emf) {
    // Fields are little-endian whatever the machine; memcpy reads them without requiring an
    // aligned address.
    const auto i32 = [&data](int at) {
      qint32 v;
      std::memcpy(&v, data.constData() + at, 4);
      return qFromLittleEndian(v);
    };
    // The frame, hundredths of a millimetre.
    const double w = double(i32(32)) - i32(24), h = double(i32(36)) - i32(28);
    // The corners are subtracted as doubles, so extreme values cannot overflow 32 bits. An empty
    // or inverted frame is refused.
    if (w <= 0 || h <= 0)
      return false;
    // An inch is 2540 hundredths of a millimetre: a frame 5080 wide is 2 inches, or 144 points.
    width = w * 72.0 / 2540.0;
    height = h * 72.0 / 2540.0;
    extension = QStringLiteral("emf");
    return keep();
  }
  // Reads from memory, not from the file, so nothing but f holds the file when keep moves it.
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The buffer has no file name, so the format comes from the bytes. The size is asked for without
  // decoding the pixels; where the reader cannot tell it, it is empty and the picture is refused.
  const QByteArray format = reader.format();
  const QSize size = reader.size();
  if (size.isEmpty() || (format != "png" && format != "jpeg" && format != "jpg"))
    return false;
  // Pixels count as 96 to the inch, whatever resolution the picture states: 800 pixels become 600
  // points.
  width = size.width() * 72.0 / 96.0;
  height = size.height() * 72.0 / 96.0;
  extension = format == "png" ? QStringLiteral("png") : QStringLiteral("jpeg");
  return keep();
}
