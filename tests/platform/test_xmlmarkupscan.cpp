// The scan every reader of an outside XML part runs before its XML reader:
// it must see the elements and attributes the reader sees, in every
// encoding the reader takes, and nothing else.
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <algorithm>

#include "encodedxml.h"
#include "hostilexml.h"
#include "xmlmarkupscan.h"

namespace {

// What the XML reader itself finds: the deepest element, the most
// attributes of one tag (namespace declarations count, as they are
// attributes in the text) and the most namespace declarations in force at
// one element (its own and those of the elements around it); -1 when it
// refuses the text.
struct ScanRead {
  int depth = 0, attributes = 0, namespaces = 0;
};
ScanRead ByTheXmlReader(const QByteArray &bytes)
{
  QXmlStreamReader x(bytes);
  ScanRead r;
  std::vector<int> declared;
  int inForce = 0;
  while (!x.atEnd()) {
    const auto token = x.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const int own = int(x.namespaceDeclarations().size());
      declared.push_back(own);
      inForce += own;
      r.depth = std::max(r.depth, int(declared.size()));
      r.attributes = std::max(r.attributes, int(x.attributes().size()) + own);
      r.namespaces = std::max(r.namespaces, inForce);
    } else if (token == QXmlStreamReader::EndElement) {
      inForce -= declared.back();
      declared.pop_back();
    }
  }
  if (x.hasError())
    return {-1, -1, -1};
  return r;
}

kXmlMarkupScan::Fault Scan(const QByteArray &bytes, int depth, int attributes = kXmlMarkupScan::kMaxAttributes,
                           int namespaces = kXmlMarkupScan::kMaxNamespaces)
{
  kXmlMarkupScan scan(depth, attributes, namespaces);
  scan.Feed(bytes);
  return scan.LastFault();
}

// The text passes with the bounds the reader found, and each bound one
// lower refuses it for that reason.
void ExpectBoundsAsRead(const QByteArray &bytes, const std::string &what)
{
  const ScanRead r = ByTheXmlReader(bytes);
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
  // Elements side by side are no deeper than one.
  EXPECT_EQ(Scan("<r>" + QByteArray("<e>x</e><f/>").repeated(1000) + "</r>", 2), kXmlMarkupScan::Fault::None);
  // Levels of either kind (each prefix declared in force as deep as it goes).
  for (const QByteArray &levels : {hostilexml::PrefixedLevels(300), hostilexml::PlainLevels(300)}) {
    EXPECT_EQ(Scan(levels, 300, kXmlMarkupScan::kMaxAttributes, 300), kXmlMarkupScan::Fault::None);
    EXPECT_EQ(Scan(levels, 299, kXmlMarkupScan::kMaxAttributes, 300), kXmlMarkupScan::Fault::TooDeep);
  }
}

// UTF-16 and UTF-32 with or without a byte-order mark, and encodings the
// XML declaration names, which the scan decodes for the rest of the text.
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
  ExpectBoundsAsRead("<?xml version='1.0' encoding='ISO-8859-1'?><r><e>\xE7\xE3o</e></r>", "ISO-8859-1");
}

// The reason the scan gives for the text, fed whole; empty when it takes it.
QString Reason(const QByteArray &bytes, int depth = 64)
{
  kXmlMarkupScan scan(depth);
  scan.Feed(bytes);
  return scan.PartReason(QStringLiteral("p.xml"));
}

QByteArray Encoded(QStringConverter::Encoding encoding, bool mark, const QString &text)
{
  QStringEncoder encode(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encode(text);
}

// The XML reader decodes the text again from its first byte in the
// encoding the declaration names, and reads on from its place in what it
// decoded first: a declaration is followed only where it reads the same in
// that encoding, as the bytes it is written in read it. Where it does not,
// the reader would read from a place the scan never saw (an ASCII
// declaration naming UTF-16, then levels in UTF-16LE from twice its length
// on, behind what reads in UTF-16 from its end as the start of a comment),
// so it is refused.
TEST(XmlMarkupScan, ADeclarationItsOwnBytesContradictIsRefused)
{
  const QString doc = QStringLiteral("<?xml version='1.0' encoding='%1'?><r><e>ação</e></r>");
  const auto named = [&](const char *name) { return doc.arg(QLatin1String(name)); };
  using E = QStringConverter;
  const QByteArray levels = hostilexml::DeclaredUtf16(QStringLiteral("<r>") + QString::fromLatin1(hostilexml::PlainLevels(20)) +
                                                      QStringLiteral("</r>"));
  // The reader reads the levels the scan would not see.
  ASSERT_EQ(ByTheXmlReader(levels).depth, 21);
  const struct {
    const char *what;
    QByteArray bytes;
    const char *name;
  } refused[] = {
      {"an ASCII declaration naming UTF-16 before levels in UTF-16LE", levels, "UTF-16"},
      {"an ASCII declaration naming UTF-16LE", named("UTF-16LE").toLatin1(), "UTF-16LE"},
      {"an ASCII declaration naming UTF-32", named("UTF-32").toLatin1(), "UTF-32"},
      {"a UTF-8 byte-order mark and ISO-8859-1", Encoded(E::Utf8, true, named("ISO-8859-1")), "ISO-8859-1"},
      {"a UTF-8 byte-order mark and UTF-16", Encoded(E::Utf8, true, named("UTF-16")), "UTF-16"},
      {"UTF-16LE with its mark naming UTF-8", Encoded(E::Utf16LE, true, named("UTF-8")), "UTF-8"},
      {"UTF-16LE with its mark naming UTF-16BE", Encoded(E::Utf16LE, true, named("UTF-16BE")), "UTF-16BE"},
      {"UTF-16BE without a mark naming UTF-16LE", Encoded(E::Utf16BE, false, named("UTF-16LE")), "UTF-16LE"},
      {"UTF-32LE naming UTF-16", Encoded(E::Utf32LE, false, named("UTF-16")), "UTF-16"},
      {"UTF-16LE naming windows-1252", Encoded(E::Utf16LE, false, named("windows-1252")), "windows-1252"},
      // "<r><e/></r>" in EBCDIC after a declaration in ASCII.
      {"an ASCII declaration naming EBCDIC",
       QByteArray("<?xml version='1.0' encoding='IBM037'?>") + QByteArray::fromHex("4c996e4c85616e4c61996e"), "IBM037"},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reason(c.bytes),
              QStringLiteral("A parte declara a codificação \"%1\", que não é a dos seus bytes: p.xml").arg(c.name));
  }
  // Declarations that read as their bytes do: the reader's bounds, as with
  // every other encoding.
  const struct {
    const char *what;
    QByteArray bytes;
  } read[] = {
      {"UTF-16LE without a mark naming UTF-16", Encoded(E::Utf16LE, false, named("UTF-16"))},
      {"UTF-16LE with its mark naming UTF-16LE", Encoded(E::Utf16LE, true, named("UTF-16LE"))},
      {"UTF-16BE with its mark naming UTF-16", Encoded(E::Utf16BE, true, named("UTF-16"))},
      {"UTF-32LE with its mark naming UTF-32", Encoded(E::Utf32LE, true, named("UTF-32"))},
      {"a UTF-8 byte-order mark naming UTF-8", Encoded(E::Utf8, true, named("utf-8"))},
      {"ISO-8859-1", named("ISO-8859-1").toLatin1()},
      {"windows-1252", named("windows-1252").toLatin1() + "<!-- \x80 -->"},
      {"a declaration of 4,000 bytes", "<?xml version='1.0'" + QByteArray(3950, ' ') + "encoding='ISO-8859-1'?><r><e/></r>"},
  };
  for (const auto &c : read) {
    SCOPED_TRACE(c.what);
    ExpectBoundsAsRead(c.bytes, c.what);
  }
  // One too long to be checked.
  EXPECT_EQ(Reason("<?xml version='1.0'" + QByteArray(5000, ' ') + "?><r/>"),
            QStringLiteral("A parte tem uma declaração XML longa demais: p.xml"));
}

// Any document type, wherever the reader would read it, is refused before
// the reader sees it: none of the formats read here has one, and the
// reader expands its entities and looks through its attribute defaults for
// every element, far beyond their bytes. The same words in a comment, an instruction or a
// CDATA section are text; markup the reader refuses at once ends what it
// reads, so nothing after it counts.
TEST(XmlMarkupScan, ADocumentTypeIsRefusedWhereverTheReaderWouldReadIt)
{
  const QString refused = QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: p.xml");
  const struct {
    const char *what;
    QByteArray bytes;
    bool isRefused;
  } cases[] = {
      {"in the prolog", "<?xml version='1.0'?><!DOCTYPE r><r/>", true},
      {"with an internal entity cited", hostilexml::EntityDocument("r", 10, 10), true},
      {"with an attribute list in a parameter entity",
       "<!DOCTYPE r [<!ENTITY % p \"<!ATTLIST r a CDATA 'v'>\"> %p;]><r/>", true},
      {"inside the root, where the reader reads it too", "<r><!DOCTYPE r><e/></r>", true},
      {"in UTF-16", Encoded(QStringConverter::Utf16LE, true, QStringLiteral("<!DOCTYPE r><r/>")), true},
      {"in a comment", "<r><!-- <!DOCTYPE r> --><e/></r>", false},
      {"in an instruction", "<?p <!DOCTYPE r>?><r><e/></r>", false},
      {"in a CDATA section", "<r><![CDATA[<!DOCTYPE r>]]><e/></r>", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GE(ByTheXmlReader(c.bytes).depth, 1);
    EXPECT_EQ(Reason(c.bytes), c.isRefused ? refused : QString());
  }
  const QByteArray deep = hostilexml::PlainLevels(100);
  for (const QByteArray &stop : {QByteArray("<!DOCTYPX r>"), QByteArray("<!ELEMENT r ANY>"), QByteArray("<!-x>"),
                                 QByteArray("<![CDAT[x]]>")}) {
    SCOPED_TRACE(stop.constData());
    const QByteArray bytes = "<r>" + stop + deep + "</r>";
    EXPECT_EQ(ByTheXmlReader(bytes).depth, -1);
    EXPECT_EQ(Reason(bytes, 8), QString());
  }
}

// Namespace declarations in force at one element, as the reader holds
// them: a tag's own and those of the elements open around it. Those of
// elements closed before count no more, and names that only begin like a
// declaration are none.
TEST(XmlMarkupScan, NamespacesInForceAreCountedAsTheReaderHoldsThem)
{
  using hostilexml::NamespaceLevels;
  const struct {
    const char *what;
    QByteArray bytes;
    int inForce;  // as the reader counts them
  } cases[] = {
      {"one tag of as many as may be in force", NamespaceLevels(1, 256), 256},
      {"two levels of 128", NamespaceLevels(2, 128), 256},
      {"one more within them", NamespaceLevels(2, 128, "<e xmlns:m='urn:m'/>"), 257},
      {"a default namespace within them", NamespaceLevels(2, 128, "<e xmlns='urn:m'/>"), 257},
      {"one with blanks around '=' within them", NamespaceLevels(2, 128, "<e\n\txmlns:m\t=\n'urn:m'/>"), 257},
      {"side by side, each with as many", "<r>" + NamespaceLevels(1, 256).repeated(3) + "</r>", 256},
      {"tags closed in themselves, each with the rest",
       NamespaceLevels(1, 200, NamespaceLevels(1, 56).replace("></x>", "/>").repeated(3)), 256},
      {"names that only begin like one",
       NamespaceLevels(2, 128, "<e xmlnsa='1' xml:lang='pt' xmln='2' n0_0:xmlns='3'/>"), 256},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ByTheXmlReader(c.bytes).namespaces, c.inForce);
    EXPECT_EQ(Reason(c.bytes),
              c.inForce > 256 ? QStringLiteral("A parte tem mais de 256 declarações de espaço de nomes em vigor num "
                                               "elemento: p.xml")
                              : QString());
  }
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
  // A declaration, a document type and a contradicted declaration, over
  // pieces.
  const QByteArray latin = "<?xml version='1.0' encoding='ISO-8859-1'?>\n<r><e>\xE7\xE3o</e><f/></r>";
  const QByteArray doctype = "<?xml version='1.0'?>\n<!DOCTYPE r><r/>";
  const QByteArray lying = hostilexml::DeclaredUtf16(QStringLiteral("<r><e><f/></e></r>"));
  for (int piece = 1; piece <= 9; ++piece) {
    for (const auto &[bytes, reason] :
         {std::pair{latin, QString()},
          std::pair{doctype, QStringLiteral("A parte declara um tipo de documento (DOCTYPE), que o formato não usa: p")},
          std::pair{lying, QStringLiteral("A parte declara a codificação \"UTF-16\", que não é a dos seus bytes: p")}}) {
      kXmlMarkupScan scan(2);
      for (qsizetype i = 0; i < bytes.size(); i += piece) {
        const QByteArray part = bytes.mid(i, piece);
        if (!scan.Feed(part.constData(), part.size()))
          break;
      }
      EXPECT_EQ(scan.PartReason(QStringLiteral("p")), reason) << piece;
    }
  }
  // The line of the fault.
  kXmlMarkupScan lines(1);
  EXPECT_FALSE(lines.Feed("<r>\n<!--\n-->\n<e/></r>"));
  EXPECT_EQ(lines.Line(), 4);
  EXPECT_EQ(lines.PartReason(QStringLiteral("p.xml")),
            QStringLiteral("A parte tem elementos aninhados em mais de 1 níveis: p.xml"));
}

// The declaration is read by its grammar, as the XML reader would have to
// read it to read what the scan saw: one the reader reads otherwise (a
// reference in a value, an attribute written twice, the last one winning),
// or outside the grammar, is refused; so is an encoding the program cannot
// decode, and bytes the encoding does not hold.
TEST(XmlMarkupScan, ADeclarationOutsideItsGrammarOrAnEncodingNotDecodedIsRefused)
{
  const QString document = QStringLiteral("<r>") + QString::fromLatin1(hostilexml::PlainLevels(100)) +
                           QStringLiteral("</r>");
  const QString grammar = QStringLiteral(
      "A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa ordem, cada um uma "
      "vez e sem referências): p.xml");
  const auto unread = [](const char *name) {
    return QStringLiteral("A parte declara a codificação \"%1\", que o programa não sabe ler: p.xml")
        .arg(QLatin1String(name));
  };
  struct Case {
    std::string what;
    QByteArray bytes;
    QString reason;
  };
  std::vector<Case> cases;
  for (const hostilexml::Misdeclared &m : hostilexml::MisdeclaredVariants(document))
    cases.push_back({m.what, m.bytes, grammar});
  const QByteArray body = document.toLatin1();
  cases.push_back({"standalone before encoding", "<?xml version='1.0' standalone='yes' encoding='UTF-8'?>" + body, grammar});
  cases.push_back({"version written twice", "<?xml version='1.0' version='1.0'?>" + body, grammar});
  cases.push_back({"no version", "<?xml encoding='UTF-8'?>" + body, grammar});
  cases.push_back({"an attribute of its own", "<?xml version='1.0' encoding='UTF-8' cor='azul'?>" + body, grammar});
  cases.push_back({"a reference in standalone", "<?xml version='1.0' standalone='y&#101;s'?>" + body, grammar});
  cases.push_back({"no blank before encoding", "<?xml version='1.0'encoding='UTF-8'?>" + body, grammar});
  cases.push_back({"UTF-7", "<?xml version='1.0' encoding='UTF-7'?>\n<r>+ADw-a+AD4-+ADw-/a+AD4-</r>", unread("UTF-7")});
  cases.push_back({"a name no decoder knows", "<?xml version='1.0' encoding='x-nenhuma'?>" + body, unread("x-nenhuma")});
  cases.push_back({"the machine's own", "<?xml version='1.0' encoding='Locale'?>" + body, unread("Locale")});
  cases.push_back({"US-ASCII holding a byte past it", "<?xml version='1.0' encoding='US-ASCII'?><r a='\xE7'/>",
                   QStringLiteral("A parte tem bytes que não são da codificação \"US-ASCII\": p.xml")});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reason(c.bytes, 200), c.reason);
    // Fed in pieces, and to the end, the same.
    kXmlMarkupScan scan(200);
    scan.KeepText();
    for (qsizetype i = 0; i < c.bytes.size() && scan.Feed(c.bytes.mid(i, 5)); i += 5) {
    }
    scan.End();
    EXPECT_EQ(scan.PartReason(QStringLiteral("p.xml")), c.reason);
  }
}

// What the XML reader reads of a text: each element's name, line and
// attribute a.
QString ReadBack(QXmlStreamReader &x)
{
  QStringList read;
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement)
      read << QStringLiteral("%1:%2:%3").arg(x.name()).arg(x.lineNumber()).arg(x.attributes().value(QLatin1String("a")));
  if (x.hasError())
    read << x.errorString();
  return read.join(u'|');
}

// The XML reader is given the text the scan saw, as UTF-8 and said to be:
// whatever the declaration, the reader reads exactly the text the bytes
// hold, on the lines they hold it. UTF-8 is handed on as it came.
TEST(XmlMarkupScan, TheReaderIsGivenTheTextTheScanSaw)
{
  const QString root = QStringLiteral("\n<r a='Início € ação'>\n<e a='%1'/></r>");
  const auto declared = [](const char *name, int blanks = 1) -> QString {
    return QStringLiteral("<?xml version='1.0'%1encoding='%2'\n?>").arg(QString(blanks, u' '), QLatin1String(name));
  };
  const auto in = [](const char *name, const QString &text) -> QByteArray {
    QStringEncoder encode(name);
    return QByteArray(encode(text));
  };
  using E = QStringConverter;
  const QString latin = QString(root).replace(u'€', u'¤').arg(u'¤');
  const QString euro = root.arg(u'€');
  const struct {
    const char *what;
    QString text;
    QByteArray bytes;
  } cases[] = {
      {"ISO-8859-1 with a declaration of 600 bytes", declared("ISO-8859-1", 600) + latin,
       (declared("ISO-8859-1", 600) + latin).toLatin1()},
      {"windows-1252 with a declaration of 600 bytes", declared("windows-1252", 600) + euro,
       in("windows-1252", declared("windows-1252", 600) + euro)},
      {"ISO-8859-15", declared("ISO-8859-15") + euro, in("ISO-8859-15", declared("ISO-8859-15") + euro)},
      {"UTF-16LE without a mark", declared("UTF-16") + euro, Encoded(E::Utf16LE, false, declared("UTF-16") + euro)},
      // A name of no byte order reads in the order the first bytes show
      // (the reader given the bytes would read them in the machine's).
      {"UTF-16BE without a mark", declared("UTF-16") + euro, Encoded(E::Utf16BE, false, declared("UTF-16") + euro)},
      {"UTF-32BE without a mark", declared("UTF-32") + euro, Encoded(E::Utf32BE, false, declared("UTF-32") + euro)},
      {"UTF-16BE with its mark", declared("UTF-16") + euro, Encoded(E::Utf16BE, true, declared("UTF-16") + euro)},
      {"UTF-16LE with its mark, no declaration", euro, Encoded(E::Utf16LE, true, euro)},
      {"UTF-32LE with its mark", declared("UTF-32") + euro, Encoded(E::Utf32LE, true, declared("UTF-32") + euro)},
      {"UTF-8 with its mark", declared("UTF-8") + euro, Encoded(E::Utf8, true, declared("UTF-8") + euro)},
      {"UTF-8 without a declaration", euro, euro.toUtf8()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // As a reader given the decoded text reads it: two elements, the first
    // on line 3 after a declaration.
    QXmlStreamReader expected(c.text);
    const QString want = ReadBack(expected);
    ASSERT_EQ(want.count(u':'), 4) << want.toStdString();
    for (const int piece : {1, 3, 7, 4096}) {
      kXmlMarkupScan scan(8);
      scan.KeepText();
      QByteArray text;
      for (qsizetype i = 0; i < c.bytes.size(); i += piece) {
        ASSERT_TRUE(scan.Feed(c.bytes.mid(i, piece))) << scan.PartReason(QStringLiteral("p")).toStdString();
        text += scan.TakeText();
      }
      ASSERT_TRUE(scan.End());
      text += scan.TakeText();
      if (QByteArrayView(c.what).startsWith("UTF-8"))
        EXPECT_EQ(text, c.bytes);
      QXmlStreamReader x(text);
      EXPECT_EQ(ReadBack(x), want) << piece;
    }
  }
}

// A valid text in each encoding the scan takes, with the characters of
// every width it has.
struct Sample {
  const char *what;
  const char *encoding;  // as the declaration names it, or null for none
  QStringConverter::Encoding wide;  // how the bytes are written, when Qt writes them
  bool mark;
  QString characters;
};
std::vector<Sample> Samples()
{
  using E = QStringConverter;
  const QString all = QStringLiteral("ação 😀 日本 𠀋 x");
  const QString korean = QStringLiteral("한국어 텍스트 x");
  const QString simplified = QStringLiteral("中文数据 测试 x");
  const QString japanese = QStringLiteral("日本語のテキスト ｶﾅ x");
  return {
      {"UTF-8", "UTF-8", E::Utf8, false, all},
      {"UTF-8 with its mark", "UTF-8", E::Utf8, true, all},
      {"UTF-8 naming no encoding", nullptr, E::Utf8, false, all},
      {"UTF-16LE", "UTF-16", E::Utf16LE, false, all},
      {"UTF-16BE", "UTF-16", E::Utf16BE, false, all},
      {"UTF-16LE with its mark", "UTF-16", E::Utf16LE, true, all},
      {"UTF-16BE with its mark", "UTF-16", E::Utf16BE, true, all},
      {"UTF-16LE named so", "UTF-16LE", E::Utf16LE, false, all},
      {"UTF-16BE with its mark naming no encoding", nullptr, E::Utf16BE, true, all},
      {"UTF-32LE", "UTF-32", E::Utf32LE, false, all},
      {"UTF-32BE", "UTF-32", E::Utf32BE, false, all},
      {"UTF-32LE with its mark", "UTF-32", E::Utf32LE, true, all},
      {"UTF-32BE with its mark", "UTF-32", E::Utf32BE, true, all},
      {"ISO-8859-1", "ISO-8859-1", E::System, false, QStringLiteral("Início e ação ¤ ÿ x")},
      {"windows-1252", "windows-1252", E::System, false, QStringLiteral("€ “aspas” — ‘x’ … Š ž Ÿ x")},
      {"Shift_JIS", "Shift_JIS", E::System, false, japanese},
      {"EUC-JP", "EUC-JP", E::System, false, japanese},
      {"ISO-2022-JP", "ISO-2022-JP", E::System, false, QStringLiteral("日本語のテキスト x")},
      {"EUC-KR", "EUC-KR", E::System, false, korean},
      {"ISO-2022-KR", "ISO-2022-KR", E::System, false, korean},
      {"GBK", "GBK", E::System, false, simplified},
      {"GB18030", "GB18030", E::System, false, QStringLiteral("中文数据 😀 𠀋 € x")},
      {"HZ", "HZ", E::System, false, simplified},
      {"Big5", "Big5", E::System, false, QStringLiteral("中文資料 測試 x")},
  };
}

// The declaration, its encoding's name after `blanks` blanks.
QString Declaration(const char *encoding, int blanks)
{
  return encoding ? QStringLiteral("<?xml version='1.0'%1encoding='%2'?>").arg(QString(blanks, u' '), QLatin1String(encoding))
                  : QStringLiteral("<?xml version='1.0'%1?>").arg(QString(blanks, u' '));
}

QByteArray Bytes(const Sample &s, const QString &text)
{
  if (s.wide == QStringConverter::System)
    return encodedxml::InEncoding(s.encoding, text);
  QStringEncoder encode(s.wide, s.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encode(text);
}

// The text the scan hands on, the bytes fed in pieces of `piece` (0: whole).
QByteArray TextOut(const QByteArray &bytes, qsizetype piece, QString *why)
{
  kXmlMarkupScan scan(8);
  scan.KeepText();
  QByteArray out;
  const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(bytes.size(), 1);
  bool ok = true;
  for (qsizetype i = 0; ok && i < bytes.size(); i += step) {
    ok = scan.Feed(bytes.constData() + i, std::min(step, bytes.size() - i));
    out += scan.TakeText();
  }
  ok = ok && scan.End();
  out += scan.TakeText();
  *why = scan.PartReason(QStringLiteral("p.xml"));
  return ok ? out : QByteArray();
}

void ExpectTheSameTextInEveryPiece(const Sample &s)
{
  const auto utf8 = [](const QByteArray &bytes) { return QString(QStringDecoder(QStringConverter::Utf8)(bytes)); };
  const bool rewritten = s.wide != QStringConverter::Utf8 && s.encoding;
  // Short texts in pieces of 1 to 16 bytes; long ones around the bounds.
  const QString shortBody = QStringLiteral("\n<r a='%1'>%1<e>%1</e></r>\n").arg(s.characters);
  const QString unit = QStringLiteral("<e>%1</e>\n").arg(s.characters);
  const qsizetype unitBytes = Bytes(s, unit).size() - (s.mark ? Bytes(s, QString()).size() : 0);
  QString longBody = QStringLiteral("\n<r a='%1'>").arg(s.characters);
  while (Bytes(s, longBody).size() < 9000)
    longBody += unit;
  longBody += QStringLiteral("</r>\n");
  struct Run {
    const QString *body;
    int blanks;
    std::vector<qsizetype> pieces;
  };
  std::vector<Run> runs;
  for (int blanks = 1; blanks <= 8; ++blanks) {
    Run r{&shortBody, blanks, {}};
    for (qsizetype piece = 1; piece <= 16; ++piece)
      r.pieces.push_back(piece);
    runs.push_back(r);
  }
  for (int blanks = 1; blanks <= int(unitBytes) + 1; ++blanks)
    runs.push_back({&longBody, blanks, {4095, 4096, 4097, 8192}});
  for (const Run &r : runs) {
    const QString text = Declaration(s.encoding, r.blanks) + *r.body;
    const QByteArray bytes = Bytes(s, text);
    const QString expected = rewritten ? Declaration("UTF-8", r.blanks) + *r.body : text;
    QString why;
    const QByteArray whole = TextOut(bytes, 0, &why);
    ASSERT_EQ(why, QString()) << r.blanks;
    ASSERT_EQ(utf8(whole).toStdString(), expected.toStdString()) << r.blanks;
    for (const qsizetype piece : r.pieces) {
      const QByteArray out = TextOut(bytes, piece, &why);
      ASSERT_EQ(why, QString()) << r.blanks << " in pieces of " << piece;
      ASSERT_EQ(out, whole) << r.blanks << " in pieces of " << piece;
    }
  }
  // The reader reads the characters from the text handed on.
  QString why;
  QXmlStreamReader x(TextOut(Bytes(s, Declaration(s.encoding, 1) + longBody), 8192, &why));
  ASSERT_EQ(x.readNext(), QXmlStreamReader::StartDocument);
  ASSERT_EQ(x.readNext(), QXmlStreamReader::StartElement) << x.errorString().toStdString();
  EXPECT_EQ(x.attributes().value(QLatin1String("a")).toString(), s.characters);
}

// Every valid text comes out the same whatever pieces its bytes arrive in,
// equal to the whole and to the text itself (its declaration naming UTF-8
// where it was decoded): characters of every width meet every piece end,
// in pieces of every small size, and meet the end of the bytes the
// declaration is checked against and the readers' pieces (8,192 bytes for
// a part the XML reader streams), the declaration padded with blanks so
// that each byte of a character falls there in turn.
TEST(XmlMarkupScan, EveryValidTextComesOutTheSameWhateverPiecesItArrivesIn)
{
  for (const Sample &s : Samples()) {
    SCOPED_TRACE(s.what);
    ExpectTheSameTextInEveryPiece(s);
  }
}

// Bytes of the encoding no character is made of: a surrogate of no pair
// (which the decoders keep, unflagged) anywhere, and a character begun at
// the end, whole or in pieces, refused on its line.
TEST(XmlMarkupScan, ASurrogateOfNoPairOrACharacterNeverEndedIsRefusedOnItsLine)
{
  using E = QStringConverter;
  const auto wide = [](E::Encoding e, const QString &text) {
    QStringEncoder encode(e);
    return QByteArray(encode(text));
  };
  const QString head = QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>\n<r>\n");
  const struct {
    const char *what;
    QByteArray bytes;
    const char *encoding;
    int line;
  } cases[] = {
      {"a first half alone", wide(E::Utf16LE, head + QChar(0xD83D) + QStringLiteral("x</r>")), "UTF-16", 3},
      {"a second half alone", wide(E::Utf16BE, head + QStringLiteral("\n") + QChar(0xDE00) + QStringLiteral("</r>")),
       "UTF-16", 4},
      {"two first halves", wide(E::Utf16LE, head + QChar(0xD83D) + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("</r>")),
       "UTF-16", 3},
      {"a first half at the end", wide(E::Utf16LE, head + QStringLiteral("</r>") + QChar(0xD83D)), "UTF-16", 3},
      {"an odd byte at the end", wide(E::Utf16LE, head + QStringLiteral("</r>")) + "\n", "UTF-16", 3},
      {"a half in UTF-32", wide(E::Utf32LE, QStringLiteral("<r>\n")) + QByteArray("\0\xDE\0\0", 4) +
                               wide(E::Utf32LE, QStringLiteral("</r>")),
       "UTF-32LE", 2},
      {"three bytes at the end of UTF-32", wide(E::Utf32BE, QStringLiteral("<r>\n</r>")) + QByteArray(3, '\0'),
       "UTF-32BE", 2},
      {"both halves of a pair in UTF-32", wide(E::Utf32LE, QStringLiteral("<r>\n")) + QByteArray("\x3D\xD8\0\0\0\xDE\0\0", 8) +
                                              wide(E::Utf32LE, QStringLiteral("</r>")),
       "UTF-32LE", 2},
      {"past U+10FFFF in UTF-32", wide(E::Utf32BE, QStringLiteral("<r>\n")) + QByteArray("\0\x11\0\0", 4) +
                                      wide(E::Utf32BE, QStringLiteral("</r>")),
       "UTF-32BE", 2},
      {"a Shift_JIS character begun at the end", "<?xml version='1.0' encoding='Shift_JIS'?>\n<r>\n</r>\x93", "Shift_JIS", 3},
      {"a GB18030 character begun at the end", "<?xml version='1.0' encoding='GB18030'?>\n<r>\n</r>\x81\x30", "GB18030", 3},
      {"an ISO-2022-JP shift begun at the end", "<?xml version='1.0' encoding='ISO-2022-JP'?>\n<r>\n</r>\x1B$", "ISO-2022-JP",
       3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(8192)}) {
      kXmlMarkupScan scan(8);
      scan.KeepText();
      const qsizetype step = piece > 0 ? piece : c.bytes.size();
      bool ok = true;
      for (qsizetype i = 0; ok && i < c.bytes.size(); i += step)
        ok = scan.Feed(c.bytes.mid(i, step));
      EXPECT_FALSE(ok && scan.End()) << piece;
      EXPECT_EQ(scan.PartReason(QStringLiteral("p.xml")),
                QStringLiteral("A parte tem bytes que não são da codificação \"%1\": p.xml").arg(QLatin1String(c.encoding)))
          << piece;
      EXPECT_EQ(scan.Line(), c.line) << piece;
    }
  }
}

// Nothing but blanks before the first markup, and the XML declaration (an
// instruction named "xml" in any case) only at the very start: a second
// byte-order mark there is taken by the reader handed the text in UTF-8
// for its own, and it then obeys the declaration behind it, decodes the
// text again and reads what the scan took for a comment. What the reader
// refuses anyway is refused with the reason; blanks before the root, and
// instructions of other names, are read.
TEST(XmlMarkupScan, OnlyBlanksStandBeforeTheFirstMarkupAndTheDeclarationOnlyAtTheStart)
{
  const QByteArray levels = "<r>" + hostilexml::PlainLevels(20) + "</r>";
  const QByteArray doubled = encodedxml::DoubleMarked(levels);
  // Handed on in UTF-8 as it decodes, the text has the reader read the levels.
  ASSERT_EQ(ByTheXmlReader(QStringDecoder(QStringConverter::Utf16)(doubled).operator QString().toUtf8()).depth, 21);
  using E = QStringConverter;
  const QString before = QStringLiteral("A parte tem texto antes da primeira marcação: p.xml");
  const QString misplaced = QStringLiteral("A parte tem uma declaração XML fora do início: p.xml");
  const QString grammar = QStringLiteral(
      "A parte tem uma declaração XML fora da sua forma (versão, codificação e standalone, nessa ordem, cada um uma "
      "vez e sem referências): p.xml");
  const QString mark = QString(QChar(0xFEFF));
  const QString declared = QStringLiteral("<?xml version='1.0' encoding='%1'?><r><e/></r>");
  const struct {
    const char *what;
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {"two marks in UTF-16LE, levels behind", doubled, before},
      {"two marks in UTF-16BE", Encoded(E::Utf16BE, true, mark + declared.arg(u"UTF-16LE")), before},
      {"two marks in UTF-32LE", Encoded(E::Utf32LE, true, mark + declared.arg(u"UTF-32")), before},
      {"two marks in UTF-8", Encoded(E::Utf8, true, mark + declared.arg(u"ISO-8859-1")), before},
      {"a letter before the root", "x<r><e/></r>", before},
      {"a blank before the declaration", " <?xml version='1.0' encoding='UTF-8'?><r><e/></r>", misplaced},
      {"a declaration after a comment", "<!-- c --><?xml version='1.0' encoding='ISO-8859-1'?><r><e/></r>", misplaced},
      {"a declaration in the root", "<r><e/><?xml version='1.0' encoding='UTF-16'?></r>", misplaced},
      {"an instruction named Xml in the root", "<r><e/><?Xml x?></r>", misplaced},
      {"an instruction named XML at the start", "<?XML version='1.0' encoding='UTF-16'?><r><e/></r>", grammar},
      {"an instruction named xml with nothing else", "<?xml?><r><e/></r>", grammar},
      {"blanks before the root", "\n \t\r\n<r><e/></r>", QString()},
      {"a mark and blanks before the root", "\xEF\xBB\xBF\n<r><e/></r>", QString()},
      {"instructions of other names", "<?xml version='1.0'?><?xml-stylesheet x?><r><?xmlx?><?xm?><e/></r>", QString()},
      {"UTF-16 with its mark, blanks before the root", Encoded(E::Utf16BE, true, QStringLiteral("\n <r><e/></r>")),
       QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (const int piece : {0, 1, 3, 8192}) {
      QString why;
      const QByteArray out = TextOut(c.bytes, piece, &why);
      EXPECT_EQ(why, c.reason) << piece;
      if (c.reason.isEmpty()) {
        EXPECT_GE(ByTheXmlReader(out).depth, 1) << piece;
      }
    }
    // The reader refuses them too, but for the marks it reads behind.
    if (!c.reason.isEmpty() && c.bytes != doubled)
      EXPECT_EQ(ByTheXmlReader(c.bytes).depth, -1);
  }
}

// The text handed on after the scan decoded it starts with a UTF-8
// byte-order mark: '<' and a null as its first characters read to the
// reader as UTF-16LE, which would decode what follows again.
TEST(XmlMarkupScan, DecodedTextIsHandedOnSoThatTheReaderCannotDecodeItAgain)
{
  // The root, with a null after each of its characters; then, to the scan,
  // a comment opened at an odd byte; and 20 levels, each character with a
  // null after it: in UTF-8 read as UTF-16LE, the root and the levels.
  QStringEncoder wide(QStringConverter::Utf16LE);
  const QByteArray levels = wide(QString::fromLatin1(hostilexml::PlainLevels(20) + "</r>"));
  const QString text = QString::fromLatin1(QByteArray("<\0r\0>\0x<!-- ", 12) + levels);
  ASSERT_EQ(ByTheXmlReader(text.toUtf8()).depth, 21);
  for (const QByteArray &bytes : {Encoded(QStringConverter::Utf16BE, true, text),
                                  Encoded(QStringConverter::Utf32LE, false, text)}) {
    QString why;
    const QByteArray out = TextOut(bytes, 0, &why);
    EXPECT_EQ(why, QString());
    EXPECT_TRUE(out.startsWith("\xEF\xBB\xBF<"));
    EXPECT_EQ(ByTheXmlReader(out).depth, -1);
  }
}

}  // namespace
