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

// What the XML reader itself finds: the deepest element, the most
// attributes of one tag (namespace declarations count, as they are
// attributes in the text) and the most namespace declarations in force at
// one element (its own and those of the elements around it); -1 when it
// refuses the text.
struct Read {
  int depth = 0, attributes = 0, namespaces = 0;
};
Read ByTheXmlReader(const QByteArray &bytes)
{
  QXmlStreamReader x(bytes);
  Read r;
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
  // every other encoding. UTF-16 without a mark is read in the machine's
  // order, as the reader reads it.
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

}  // namespace
