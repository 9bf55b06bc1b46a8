// The scan every reader of an outside XML part runs before its XML reader:
// it must see the elements and attributes the reader sees, in every
// encoding the reader takes, and nothing else.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QXmlStreamReader>

#include <algorithm>

#include "hostilexml.h"
#include "xmlmarkupscan.h"

namespace {

// What the XML reader itself finds: the deepest element and the most
// attributes of one tag (namespace declarations count, as they are
// attributes in the text); -1 when it refuses the text.
struct Read {
  int depth = 0, attributes = 0;
};
Read ByTheXmlReader(const QByteArray &bytes)
{
  QXmlStreamReader x(bytes);
  Read r;
  int depth = 0;
  while (!x.atEnd()) {
    const auto token = x.readNext();
    if (token == QXmlStreamReader::StartElement) {
      r.depth = std::max(r.depth, ++depth);
      r.attributes = std::max(r.attributes, int(x.attributes().size() + x.namespaceDeclarations().size()));
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (x.hasError())
    return {-1, -1};
  return r;
}

kXmlMarkupScan::Fault Scan(const QByteArray &bytes, int depth, int attributes = kXmlMarkupScan::kMaxAttributes)
{
  kXmlMarkupScan scan(depth, attributes);
  scan.Feed(bytes);
  return scan.LastFault();
}

// The text passes with the bounds the reader found, and each bound one
// lower refuses it for that reason.
void ExpectBoundsAsRead(const QByteArray &bytes, const std::string &what)
{
  const Read r = ByTheXmlReader(bytes);
  ASSERT_GE(r.depth, 1) << what;
  EXPECT_EQ(Scan(bytes, r.depth, std::max(r.attributes, 1)), kXmlMarkupScan::Fault::None) << what;
  EXPECT_EQ(Scan(bytes, r.depth - 1, std::max(r.attributes, 1)), kXmlMarkupScan::Fault::TooDeep) << what;
  if (r.attributes > 0)
    EXPECT_EQ(Scan(bytes, r.depth, r.attributes - 1), kXmlMarkupScan::Fault::TooManyAttributes) << what;
}

QByteArray Equals(int n) { return QByteArray("a=").repeated(n); }

TEST(XmlMarkupScan, OnlyStartTagsCountTheirAttributesAndNestTheirElements)
{
  const QByteArray many = Equals(300) + "(b>'\"]]-- ?";
  const struct {
    const char *what;
    QByteArray text;
  } cases[] = {
      {"a comment", "<r><!-- " + Equals(300) + " > < <x a='1'> \" ' - --><e/></r>"},
      {"a processing instruction", "<?xml version='1.0'?><?pi " + Equals(300) + " > <x> ' \" ?><r><e/></r>"},
      {"a CDATA section", "<r><![CDATA[" + Equals(300) + " <x><y><z> ]] ] > ' \"]]><e/></r>"},
      {"a document type with its subset",
       "<!DOCTYPE r SYSTEM 'a>[b' [\n<!ENTITY e \"" + Equals(300) +
           " ]> <x>\">\n<!ATTLIST r k CDATA 'v>'>\n<!-- ]> <y> -->\n<?pi ]> <z>?>\n]><r><e/></r>"},
      {"quoted values", "<r a='x=y>z' b=\"'=>'\" c = 'd'><e f='/'/></r>"},
      {"text", "<r>" + many + " &amp; &lt;x&gt; = > </r>"},
      {"tags of many lines", "<r\n a\n=\n'1'\n><e\n/></r\n>"},
      {"namespaces", "<p:r xmlns:p='u' xmlns='v'><e p:k='1'/><p:e/></p:r>"},
      {"a byte-order mark", "\xEF\xBB\xBF<r><e/></r>"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ExpectBoundsAsRead(c.text, c.what);
  }
  // As many attributes as a tag may hold, and one more.
  const QByteArray wide = hostilexml::Attributes(kXmlMarkupScan::kMaxAttributes);
  EXPECT_EQ(Scan("<r>" + wide + "</r>", 2), kXmlMarkupScan::Fault::None);
  EXPECT_EQ(Scan("<r>" + hostilexml::Attributes(kXmlMarkupScan::kMaxAttributes + 1) + "</r>", 2),
            kXmlMarkupScan::Fault::TooManyAttributes);
  // Attribute defaults a document type declares, counted over its subset
  // as the reader compares them; entities and notations hold none.
  const auto subset = [](int lists, const QByteArray &more) -> QByteArray {
    QByteArray s = "<!DOCTYPE r [" + more;
    for (int i = 0; i < lists; ++i)
      s += "<!ATTLIST e" + QByteArray::number(i) + " k CDATA #FIXED 'v' l (a|b) 'a' m ID #REQUIRED n CDATA #IMPLIED>";
    return s + "]><r/>";
  };
  const QByteArray others = QByteArray("<!ENTITY x 'a\"b'><!NOTATION n SYSTEM 'x'><!ELEMENT r ANY>").repeated(200);
  EXPECT_EQ(Scan(subset(kXmlMarkupScan::kMaxAttributes / 4, others), 1), kXmlMarkupScan::Fault::None);
  EXPECT_EQ(Scan(subset(kXmlMarkupScan::kMaxAttributes / 4 + 1, others), 1), kXmlMarkupScan::Fault::TooManyAttributes);
  // Elements side by side are no deeper than one.
  EXPECT_EQ(Scan("<r>" + QByteArray("<e>x</e><f/>").repeated(1000) + "</r>", 2), kXmlMarkupScan::Fault::None);
  // Levels of either kind.
  for (const QByteArray &levels : {hostilexml::PrefixedLevels(300), hostilexml::PlainLevels(300)}) {
    EXPECT_EQ(Scan(levels, 300), kXmlMarkupScan::Fault::None);
    EXPECT_EQ(Scan(levels, 299), kXmlMarkupScan::Fault::TooDeep);
  }
}

// UTF-16 and UTF-32 with or without a byte-order mark, and encodings the
// XML declaration names, which the reader takes for the rest of the text:
// UTF-7 writes '<' as "+ADw-", EBCDIC every letter otherwise.
TEST(XmlMarkupScan, EveryEncodingTheXmlReaderTakesIsScannedAsItReadsIt)
{
  const QString text = QStringLiteral("<r k='1' l='2'><e><f>ação &amp; <![CDATA[<x>]]><g/></f></e></r>");
  const struct {
    const char *what;
    QStringConverter::Encoding encoding;
    bool mark;
  } wide[] = {
      {"UTF-16LE", QStringConverter::Utf16LE, false}, {"UTF-16BE", QStringConverter::Utf16BE, false},
      {"UTF-16LE mark", QStringConverter::Utf16LE, true}, {"UTF-16BE mark", QStringConverter::Utf16BE, true},
      {"UTF-32LE", QStringConverter::Utf32LE, false}, {"UTF-32BE mark", QStringConverter::Utf32BE, true},
  };
  for (const auto &w : wide) {
    QStringEncoder encode(w.encoding, w.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encode(text);
    ExpectBoundsAsRead(bytes, w.what);
  }
  const QByteArray utf7 = "<?xml version='1.0' encoding='UTF-7'?>\n<r>+ADw-a+AD4-+ADw-b+AD4-+ADw-/b+AD4-+ADw-/a+AD4-</r>";
  ExpectBoundsAsRead(utf7, "UTF-7");
  ExpectBoundsAsRead("<?xml version='1.0' encoding='ISO-8859-1'?><r><e>\xE7\xE3o</e></r>", "ISO-8859-1");
  // "<r><e/></r>" in EBCDIC after a declaration in ASCII.
  ExpectBoundsAsRead(QByteArray("<?xml version='1.0' encoding='IBM037'?>") +
                         QByteArray::fromHex("4c996e4c85616e4c61996e"),
                     "EBCDIC");
}

// Bytes handed over in pieces of any size scan as the whole, and the
// bytes before a fault are told.
TEST(XmlMarkupScan, BytesFedInPiecesScanAsTheWhole)
{
  const QByteArray ok = "<?xml version='1.0'?><!-- a=b --><r><![CDATA[x]]]]><e k='v'/><?p q=r?></r>";
  const QByteArray deep = "<r><e><f k='1'>t</f></e></r>";
  for (int piece = 1; piece <= 9; ++piece) {
    for (const auto &[bytes, depth, fault, at] :
         {std::tuple{ok, 2, kXmlMarkupScan::Fault::None, qsizetype(-1)},
          std::tuple{deep, 2, kXmlMarkupScan::Fault::TooDeep, deep.indexOf("<f") + 1}}) {
      kXmlMarkupScan scan(depth);
      qsizetype before = 0, told = -1;
      for (qsizetype i = 0; i < bytes.size(); i += piece) {
        qsizetype taken = 0;
        const QByteArray part = bytes.mid(i, piece);
        if (!scan.Feed(part.constData(), part.size(), &taken)) {
          told = before + taken;
          break;
        }
        before += part.size();
      }
      EXPECT_EQ(scan.LastFault(), fault) << piece;
      // The first piece may wait for the encoding: its bytes are told from there.
      if (at >= 0 && piece >= 4)
        EXPECT_EQ(told, at) << piece;
    }
  }
  // The line of the fault.
  kXmlMarkupScan lines(1);
  EXPECT_FALSE(lines.Feed("<r>\n<!--\n-->\n<e/></r>"));
  EXPECT_EQ(lines.Line(), 4);
  EXPECT_EQ(lines.PartReason(QStringLiteral("p.xml")),
            QStringLiteral("A parte tem elementos aninhados em mais de 1 níveis: p.xml"));
}

}  // namespace
