/*
 * Builds Office packages in temporary folders, reads them back and compares bytes, file counts and
 * refusal reasons. Good packages come from the document and package writers; bad ones come from
 * RawZip, which lays out zip records by hand, or from cutting and flipping the bytes of good ones.
 * TMPDIR is shared by the whole process, so tests that watch spooled files redirect it for a
 * limited scope and put it back. Other tests set two routes to the same result side by side: quick
 * XML writer against Qt's, body in pieces against body held whole, part produced in chunks against
 * part added whole. Failing saves start from a target holding "earlier" and must leave it so.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "officepackage.h"
#include "packagereading.h"
#include "testsupport.h"
#include "worddocument.h"
#include "xlsxfixtures.h"

namespace {

// A zip written byte by byte, so that the fixtures can hold what libzip
// would refuse to write: repeated names, names leaving the package, sizes
// that lie.
struct RawEntry {
  QByteArray name;
  QByteArray data;
  qint64 declaredSize = -1;  // -1: the true size
};

// The checksum zip readers verify, worked out bit by bit with no table. Empty input gives 0, since
// the start value is inverted again at the end.
quint32 Crc32(const QByteArray &b)
{
  quint32 c = 0xFFFFFFFF;
  for (char ch : b) {
    // Without the cast a byte from 0x80 up could be sign-extended and would disturb the upper 24
    // bits too.
    c ^= quint8(ch);
    // In unsigned arithmetic 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so
    // the polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k)
      c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

// Writes each entry's local header and data into out while its directory record grows in central;
// the directory and the end record follow once all offsets are known. Nothing is checked, so a
// repeated name or "../x" goes in as given.
QByteArray RawZip(const QList<RawEntry> &entries)
{
  QByteArray out, central;
  // Zip numbers are little-endian: 0x0800 goes out as the bytes 00 08.
  const auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  const auto u32 = [&](QByteArray &b, quint32 v) {
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
  };
  for (const RawEntry &e : entries) {
    // A false size goes into the local header and the directory alike, while the data is still
    // written whole and the checksum is that of the true bytes. The two records agree with each
    // other and disagree only with the data.
    const quint32 size = e.declaredSize < 0 ? quint32(e.data.size()) : quint32(e.declaredSize);
    // Taken before the header is appended, because the directory must point at the header's first
    // byte.
    const quint32 offset = quint32(out.size());
    u32(out, 0x04034b50);
    u16(out, 20);
    // This flag says the name is UTF-8. The two fields after it are method 0, stored, and time 0;
    // being stored is why the packed and unpacked sizes below are the same number.
    u16(out, 0x0800);
    u16(out, 0);
    u16(out, 0);
    // A fixed date, day 1 of month 1 (1 << 5 | 1) in year 0 of the format, 1980, so equal entries
    // give equal bytes.
    u16(out, 0x21);
    u32(out, Crc32(e.data));
    u32(out, size);
    u32(out, size);
    u16(out, quint16(e.name.size()));
    u16(out, 0);
    out += e.name;
    out += e.data;
    u32(central, 0x02014b50);
    u16(central, 20);
    u16(central, 20);
    u16(central, 0x0800);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0x21);
    u32(central, Crc32(e.data));
    u32(central, size);
    u32(central, size);
    u16(central, quint16(e.name.size()));
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u32(central, 0);
    u32(central, offset);
    central += e.name;
  }
  // The end record needs the directory's start, so it is noted before central is appended.
  const quint32 at = quint32(out.size());
  out += central;
  u32(out, 0x06054b50);
  u16(out, 0);
  u16(out, 0);
  // The count field has 16 bits, so a fixture must stay at or below 65535 entries.
  u16(out, quint16(entries.size()));
  u16(out, quint16(entries.size()));
  u32(out, quint32(central.size()));
  u32(out, at);
  u16(out, 0);
  return out;
}

// A failed save left the file that was there, and no partial file beside it.
void ExpectOnlyTheEarlierFile(const QString &target, const QString &dir)
{
  QFile f(target);
  // An ASSERT in a helper leaves only the helper; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "earlier");
  // Hidden files are listed too, so a temporary file with a leading dot would make the count 2.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// False when the file cannot be opened or takes fewer bytes than given. The file is closed on
// return, so a reader may open the path right after.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return f.write(bytes) == bytes.size();
}

using packagereading::GoodDocx;
using packagereading::ReadPackage;


}  // namespace

TEST(OfficePackage, OurPackageReadsBackWithItsPartsInAFixedOrder)
{
  const QString dir = zorvtest::MakeTempDir("pkgok");
  const QByteArray bytes = GoodDocx();
  ASSERT_TRUE(WriteBytes(dir + "/ok.docx", bytes));
  QString why;
  EXPECT_TRUE(ReadPackage(dir + "/ok.docx", why)) << why.toStdString();
  const xlsxfixture::Parts parts = xlsxfixture::ReadZip(dir + "/ok.docx");
  // Guards the indexes below; the later tests also count on entry 1 being _rels/.rels and entry 2
  // the main part.
  ASSERT_GE(parts.size(), 6);
  EXPECT_EQ(parts[0].first, "[Content_Types].xml");
  EXPECT_EQ(parts[1].first, "_rels/.rels");
  EXPECT_EQ(parts[2].first, "word/document.xml");
  // Two builds must agree byte for byte, which a clock stamp or a random id in the package could
  // break.
  EXPECT_EQ(bytes, GoodDocx());
}

namespace {

// Spooled parts go to the temporary folder: a private one while it lives.
struct PrivateTempFolder {
  // Members are set in this order before the constructor's body runs: the old value is saved and
  // the folder made while the old TMPDIR still holds, and only then is the variable changed.
  QByteArray before = qgetenv("TMPDIR");
  QString path = zorvtest::MakeTempDir("spool");
  PrivateTempFolder() { qputenv("TMPDIR", QFile::encodeName(path)); }
  ~PrivateTempFolder()
  {
    // qgetenv gives an empty array for an unset variable, so that case is put back by unsetting
    // it.
    if (before.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", before);
  }
  qsizetype Files() const
  {
    qsizetype n = 0;
    // The iterator starts before the first entry, so each round counts the one that next() then
    // steps over; an empty folder gives 0. Subfolders are searched, as spooled files may lie
    // deeper.
    for (QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
      ++n;
    return n;
  }
};

QByteArray Png(Qt::GlobalColor color)
{
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

TEST(OfficePackage, PicturesAreKeptApartFromTheirFileAndWrittenFromDisk)
{
  // Declared before the document, so that the pictures are spooled into this folder and the count
  // at the end still looks there.
  PrivateTempFolder spool;
  const QString dir = zorvtest::MakeTempDir("pkgspool");
  const QString source = dir + "/model.png";  // one name for every picture, as the exports write them
  const QByteArray red = Png(Qt::red), blue = Png(Qt::blue);
  {
    // The inner block ends the document's life before the last check, which expects its spooled
    // files to be gone.
    kWordDocument d;
    for (const QByteArray &bytes : {red, blue}) {
      // The second round overwrites the first picture's file, so a document that kept only the
      // path would show blue twice.
      ASSERT_TRUE(WriteBytes(source, bytes));
      auto picture = std::make_shared<kWordPicture>();
      QString why;
      ASSERT_TRUE(LoadWordPicture(source, *picture, why)) << why.toStdString();
      d.AddParagraph()->items.push_back(kWordInline{kWordInline::Picture, QString(), QString(), picture});
    }
    // From here on neither picture can be read from where it was loaded.
    QFile::remove(source);
    EXPECT_EQ(spool.Files(), 2);
    QString why;
    ASSERT_TRUE(d.SaveDocx(dir + "/two.docx", why)) << why.toStdString();
    QHash<QString, QByteArray> parts;
    for (const auto &[name, bytes] : xlsxfixture::ReadZip(dir + "/two.docx"))
      parts.insert(name, bytes);
    // value() gives an empty array for an absent name, so a part that was not written fails the
    // comparison as well.
    EXPECT_EQ(parts.value("word/media/image1.png"), red);
    EXPECT_EQ(parts.value("word/media/image2.png"), blue);
    // Building twice after a save shows that reading the spooled pictures does not use them up.
    EXPECT_EQ(d.BuildDocx(why), d.BuildDocx(why));
  }
  EXPECT_EQ(spool.Files(), 0);  // gone with the document
}

TEST(OfficePackage, ASpooledPartLostBeforeTheSaveFailsItAndKeepsTheEarlierFile)
{
  PrivateTempFolder spool;
  const QString dir = zorvtest::MakeTempDir("pkglost");
  const QString target = dir + "/keep.docx";
  ASSERT_TRUE(WriteBytes(target, "earlier"));
  QString why;
  auto kept = kSpooledFile::Keep(Png(Qt::green), why);
  ASSERT_TRUE(kept);
  kPackageWriter w;
  w.AddPart("word/document.xml", QString(), "<x/>");
  w.AddFilePart("word/media/image1.png", QString(), kept);
  // Removed only after the part was added, so the loss is first met while saving.
  ASSERT_TRUE(QFile::remove(kept->Path()));
  EXPECT_FALSE(w.Save(target, why));
  EXPECT_FALSE(why.isEmpty());
  ExpectOnlyTheEarlierFile(target, dir);
}

TEST(OfficePackage, BadPackagesAreRefusedWithOnePortugueseLine)
{
  const QString dir = zorvtest::MakeTempDir("pkgbad");
  const QString path = dir + "/bad.docx";
  // The lambda is called at once: good.docx has to be on disk before ReadZip opens it.
  const xlsxfixture::Parts good = xlsxfixture::ReadZip([&] {
    WriteBytes(dir + "/good.docx", GoodDocx());
    return dir + "/good.docx";
  }());
  QList<RawEntry> raw;
  for (const auto &[name, data] : good)
    raw.append({name.toUtf8(), data});

  // The bytes are made by a function, so each case works on its own copy of the good entries. The
  // bound is handed to ReadPackage; 1 << 20 is 1,048,576 bytes.
  struct Case {
    const char *what;
    std::function<QByteArray()> bytes;
    qint64 bound;
  };
  // 12,000 entries fit the 16-bit count of RawZip, and their data comes to 12,000 bytes, far below
  // the bound.
  QList<RawEntry> many;
  for (int i = 0; i < 12000; ++i)
    many.append({"p/" + QByteArray::number(i), "x"});
  const Case cases[] = {
      {"an entry repeated", [&] { auto r = raw; r.append(r[2]); return RawZip(r); }, 1 << 20},
      {"an entry leaving the package", [&] { auto r = raw; r.append(RawEntry{"../x", "evil"}); return RawZip(r); }, 1 << 20},
      {"an absolute entry", [&] { auto r = raw; r.append(RawEntry{"/etc/x", "evil"}); return RawZip(r); }, 1 << 20},
      {"a size that lies low", [&] { auto r = raw; r[2].declaredSize = r[2].data.size() / 2; return RawZip(r); }, 1 << 20},
      {"a size that lies high", [&] { auto r = raw; r[2].declaredSize = r[2].data.size() * 2; return RawZip(r); }, 1 << 20},
      {"thousands of entries", [&] { return RawZip(many); }, 1 << 20},
      {"the main part dropped", [&] { auto r = raw; r.removeAt(2); return RawZip(r); }, 1 << 20},
      {"a part inflating past the bound",
       [&] {
         // RawZip only stores, so this package goes through WriteZip. The blanks alone are 3 << 20
         // = 3,145,728 bytes, three times the bound.
         xlsxfixture::Parts p = good;
         p[2].second = "<w:document xmlns:w=\"x\">" + QByteArray(3 << 20, ' ') + "</w:document>";
         xlsxfixture::WriteZip(dir + "/big.docx", p);
         QFile f(dir + "/big.docx");
         f.open(QIODevice::ReadOnly);
         return f.readAll();
       },
       1 << 20},
      {"a DTD",
       [&] {
         auto r = raw;
         // RawZip takes size and checksum from the new data, so the zip layer is in order and only
         // the XML gives a reason to refuse.
         r[2].data = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><d>&e;</d>";
         return RawZip(r);
       },
       1 << 20},
      {"a relationship leaving the package",
       [&] {
         auto r = raw;
         // Entry 1 is the package's own relationship list, and the target climbs above the package
         // root.
         r[1].data = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"a\" Type=\"t\" Target=\"../../etc/passwd\"/></Relationships>";
         return RawZip(r);
       },
       1 << 20},
      {"no zip at all", [] { return QByteArray("a;b;c\r\n"); }, 1 << 20},
      {"an old binary document", []() -> QByteArray { return QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 0); }, 1 << 20},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteBytes(path, c.bytes())) << c.what;
    QString why;
    EXPECT_FALSE(ReadPackage(path, why, c.bound)) << c.what;
    EXPECT_FALSE(why.isEmpty()) << c.what;
    EXPECT_FALSE(why.contains(QLatin1Char('\n'))) << c.what;
    // A reason in English would typically begin this way; users get theirs in Portuguese.
    EXPECT_FALSE(why.startsWith(QLatin1String("The "))) << c.what << ": " << why.toStdString();
  }
}

// A hang fails the run at ctest's time-out.
TEST(OfficePackage, MutatedPackagesNeverCrashOrHang)
{
  const QString dir = zorvtest::MakeTempDir("pkgmut");
  const QString path = dir + "/m.docx";
  const QByteArray bytes = GoodDocx();
  // Both outcomes are accepted, as some damage may leave a readable package; only a refusal
  // without a reason fails.
  const auto attempt = [&](const QByteArray &b) {
    ASSERT_TRUE(WriteBytes(path, b));
    QString why;
    if (!ReadPackage(path, why)) {
      EXPECT_FALSE(why.isEmpty());
    }
  };
  // About 80 cuts, beginning with an empty file: 8000 bytes give steps of 100. The max keeps the
  // step from becoming 0, which would loop forever on a file of under 80 bytes.
  for (qsizetype cut = 0; cut < bytes.size(); cut += std::max<qsizetype>(1, bytes.size() / 80))
    attempt(bytes.left(cut));
  for (qsizetype at = 0; at < bytes.size(); at += std::max<qsizetype>(1, bytes.size() / 200)) {
    QByteArray b = bytes;
    // XOR with a value other than 0 changes the byte whatever it was.
    b[at] = char(b[at] ^ 0x5A);
    attempt(b);
  }
  // Flipped bytes may well stop at the zip's checksums. Damaging the unpacked parts and zipping
  // them again lets the damage reach the code that reads their content.
  WriteBytes(dir + "/good.docx", bytes);
  const xlsxfixture::Parts parts = xlsxfixture::ReadZip(dir + "/good.docx");
  for (int i = 0; i < parts.size(); ++i) {
    for (int variant = 0; variant < 3; ++variant) {
      xlsxfixture::Parts m = parts;
      QByteArray &d = m[i].second;
      switch (variant) {
        case 0: d = d.left(d.size() / 2); break;
        // Repeats a stretch in the middle: of 600 bytes, 0 to 299 are followed by 200 to 599, so
        // 200 to 299 appear twice.
        case 1: d = d.left(d.size() / 2) + d.mid(d.size() / 3); break;
        case 2: m.removeAt(i); break;
      }
      ASSERT_TRUE(xlsxfixture::WriteZip(path, m));
      QString why;
      if (!ReadPackage(path, why)) {
        EXPECT_FALSE(why.isEmpty());
      }
    }
  }
}

#include <QXmlStreamWriter>

#include "xmlquickwriter.h"

namespace {

// The same calls through the quick writer and through Qt's stream writer.
QByteArray BothWriters(bool onDevice, const std::function<void(kXmlQuickWriter &)> &quick,
                       const std::function<void(QXmlStreamWriter &)> &stream, QByteArray &streamed)
{
  // Qt's writer gives UTF-8 bytes on a byte array and UTF-16 text on a string; the second is
  // converted so that both can be compared with the quick writer's bytes.
  if (onDevice) {
    QXmlStreamWriter w(&streamed);
    stream(w);
  } else {
    QString text;
    QXmlStreamWriter w(&text);
    stream(w);
    streamed = text.toUtf8();
  }
  kXmlQuickWriter q;
  quick(q);
  return q.Bytes();
}

}  // namespace

TEST(OfficePackage, TheQuickXmlWriterWritesTheStreamWritersBytes)
{
  const QString ns = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  // Empty text, markup and quotes, white space, characters of two to four UTF-8 bytes, and control
  // characters that XML 1.0 mostly forbids.
  const QString tricky[] = {
      QString(),
      QStringLiteral("plain"),
      QStringLiteral("<a & b> \"q\" 'x'"),
      QStringLiteral("tab\there\nline\r\nend"),
      QStringLiteral("ação – ü € 𝄞"),
      QString(QChar(0x01)) + QStringLiteral("x") + QChar(0x0B) + QChar(0xFFFF) + QChar(0x7F),
  };
  for (const bool onDevice : {false, true}) {
    for (const QString &t : tricky) {
      QByteArray streamed;
      const QByteArray quick = BothWriters(
          onDevice,
          [&](kXmlQuickWriter &w) {
            // Qt's writer names the encoding in the XML declaration for a byte array but not for a
            // string, so the quick writer has to be told which one to match.
            w.StartDocument(onDevice);
            w.Namespace("w", ns);
            w.Start("w:document");
            w.Start("w:p");
            w.Empty("w:b");
            w.Empty("w:sz");
            // An attribute may still follow an empty element, so the tag of w:sz cannot be closed
            // before the next call. The number must come out like the text "24" given to Qt.
            w.Attr("w:val", 24LL);
            w.Start("w:r");
            w.Attr("w:name", t);
            w.Start("w:t");
            w.Attr("xml:space", "preserve");
            w.Characters(t);
            w.End();
            w.End();
            // Started and ended with nothing between, to compare how both writers close an element
            // without content.
            w.Start("w:p");
            w.End();
            w.TextElement("w:x", t);
            w.Empty("w:e");
            // w:document and the first w:p are still open here; ending the document has to close
            // both.
            w.EndDocument();
          },
          [&](QXmlStreamWriter &w) {
            w.writeStartDocument(QStringLiteral("1.0"), true);
            w.writeNamespace(ns, QStringLiteral("w"));
            w.writeStartElement(ns, QStringLiteral("document"));
            w.writeStartElement(ns, QStringLiteral("p"));
            w.writeEmptyElement(ns, QStringLiteral("b"));
            w.writeEmptyElement(ns, QStringLiteral("sz"));
            w.writeAttribute(ns, QStringLiteral("val"), QStringLiteral("24"));
            w.writeStartElement(ns, QStringLiteral("r"));
            w.writeAttribute(ns, QStringLiteral("name"), t);
            w.writeStartElement(ns, QStringLiteral("t"));
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(t);
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement(ns, QStringLiteral("p"));
            w.writeEndElement();
            w.writeTextElement(ns, QStringLiteral("x"), t);
            w.writeEmptyElement(ns, QStringLiteral("e"));
            w.writeEndDocument();
          },
          streamed);
      EXPECT_EQ(quick, streamed) << t.toStdString() << (onDevice ? " (device)" : " (text)");
    }
  }
}

namespace {

// A paragraph's pieces as one line: texts in brackets, with their link.
QString Pieces(const std::vector<kWordInline> &items)
{
  QString out;
  // A kind other than Text and Tab shows as BR, page breaks included.
  for (const kWordInline &i : items) {
    if (i.kind == kWordInline::Text)
      out += QLatin1Char('[') + i.text + (i.link.isEmpty() ? QString() : QLatin1Char('@') + i.link) + QLatin1Char(']');
    else
      out += i.kind == kWordInline::Tab ? QStringLiteral("TAB") : QStringLiteral("BR");
  }
  return out;
}

}  // namespace

TEST(OfficePackage, TextBecomesPiecesWithControlsAndBrokenPairsDropped)
{
  const QString pair = QStringLiteral("\U0001F600");
  // The two halves of the character in pair. Alone or in the wrong order each is dropped, so high,
  // a, low, b, high leaves "ab".
  const QChar high(0xD83D), low(0xDE00);
  struct Case {
    QString before;  // a text piece already there, linked to "L" when it starts with @
    QString text;
    QString link;
    QString expected;
  } cases[] = {
      {"", "", "", ""},
      {"", "plain", "", "[plain]"},
      {"", pair + "a" + pair, "", "[" + pair + "a" + pair + "]"},
      {"", QString(high) + "a" + low + "b" + high, "", "[ab]"},
      {"", "a\tb\vc\t", "", "[a]TAB[b]BR[c]TAB"},
      {"", QString("x") + QChar(1) + QChar(0x1F) + QChar(0xFFFE) + "y" + QChar(0xFFFF), "", "[xy]"},
      {"", QString(QChar(7)), "", ""},
      {"old", "new", "", "[oldnew]"},
      {"old", "\tnew", "", "[old]TAB[new]"},
      {"@old", "new", "", "[old@L][new]"},
      {"@old", "new", "L", "[oldnew@L]"},
      {"", "a" + QString(QChar(0)) + "b", "L", "[ab@L]"},
  };
  for (const Case &c : cases) {
    std::vector<kWordInline> items;
    if (!c.before.isEmpty()) {
      const bool linked = c.before.startsWith(QLatin1Char('@'));
      items.push_back(kWordInline{kWordInline::Text, linked ? c.before.mid(1) : c.before,
                                  linked ? QStringLiteral("L") : QString(), nullptr});
    }
    // New text joins the last piece only when that is text with the same link: after "old" linked
    // to L, "new" gives [oldnew@L] with link L but [old@L][new] without one.
    AppendWordText(items, c.text, c.link);
    EXPECT_EQ(Pieces(items), c.expected) << c.text.toStdString();
  }
}

TEST(OfficePackage, ALargeBodyWrittenInPiecesGivesTheBytesOfOneHeldWhole)
{
  kWordDocument d;
  const QString texts[] = {QStringLiteral("Linha simples da descrição"), QStringLiteral("<a & b> \"q\" ação 𝄞"),
                           QStringLiteral("tab\there") + QChar(11) + QStringLiteral("quebra"), QString()};
  // 20,000 paragraphs need about 210 bytes each to pass the 4 << 20 bytes asked for at the end.
  // The periods 3, 4 and 5 vary font, size, text and weight independently, and the number makes
  // each text differ.
  for (int i = 0; i < 20000; ++i) {
    auto p = d.AddParagraph();
    p->font.name = i % 3 ? QStringLiteral("Verdana") : QStringLiteral("Arial & <Co>");
    p->font.size = 10 + i % 4;
    p->font.bold = i % 5 == 0;
    AppendWordText(p->items, texts[i % 4] + QString::number(i));
    // Gives 21 page breaks, at 0, 997 and so on up to 19940.
    if (i % 997 == 0)
      p->items.push_back(kWordInline{kWordInline::PageBreak, QString(), QString(), nullptr});
  }
  QString why;
  QByteArray pieces;
  {
    PrivateTempFolder spool;
    pieces = d.BuildDocx(why);
    // The body went through a file of its own there.
    EXPECT_EQ(QDir(spool.path).entryList({"zorv-parts.zorv-*"}, QDir::Dirs).size(), 1);
    // The folder for the parts remains, but the body's file is gone once the build returns.
    EXPECT_EQ(spool.Files(), 0);
  }
  QByteArray whole;
  {
    // A file where the temporary folder should be: the body is held whole.
    const QString dir = zorvtest::MakeTempDir("nospool");
    // No folder can be made below a plain file, so spooling cannot succeed there.
    ASSERT_TRUE(WriteBytes(dir + "/file", "x"));
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir + "/file"));
    whole = d.BuildDocx(why);
    if (before.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", before);
  }
  ASSERT_FALSE(pieces.isEmpty()) << why.toStdString();
  EXPECT_EQ(pieces, whole);
  const QString dir = zorvtest::MakeTempDir("bigbody");
  ASSERT_TRUE(WriteBytes(dir + "/big.docx", pieces));
  // The body alone is over 4 MiB, so the reader is given a bound of 64 MiB.
  EXPECT_TRUE(ReadPackage(dir + "/big.docx", why, 64 << 20)) << why.toStdString();
  qsizetype bodyBytes = 0;
  for (const auto &[name, bytes] : xlsxfixture::ReadZip(dir + "/big.docx"))
    if (name == "word/document.xml")
      bodyBytes = bytes.size();
  EXPECT_GT(bodyBytes, 4 << 20);  // several pieces
}

namespace {

// Gives its bytes in chunks of one size; with failingRead, that read (1 the
// first) fails.
class ChunkProducer final : public kPartProducer {
 public:
  // Reads are counted from 1, so the default of 0 means that no read fails.
  ChunkProducer(QByteArray bytes, qint64 chunk, int failingRead = 0)
      : bytes_(std::move(bytes)), chunk_(chunk), failingRead_(failingRead)
  {
  }
  // Goes back to the first byte and counts reads afresh, so a failing read fails again on each
  // pass.
  void Restart() override
  {
    at_ = 0;
    reads_ = 0;
    ++starts;
  }
  qint64 Read(char *to, qint64 room) override
  {
    if (++reads_ == failingRead_)
      return -1;
    // The last chunk is what is left, and after it 0 marks the end: 200,000 bytes in chunks of
    // 65,536, given room, come as three full chunks, then 3,392, then 0.
    const qint64 n = std::min({room, chunk_, qint64(bytes_.size()) - at_});
    std::memcpy(to, bytes_.constData() + at_, size_t(n));
    at_ += n;
    return n;
  }
  int starts = 0;

 private:
  QByteArray bytes_;
  qint64 chunk_, at_ = 0;
  int failingRead_, reads_ = 0;
};

// Letters with about one '<' in three, the same on each run because the seed is fixed. The upper
// bits are used since the low bits of such a generator repeat in short cycles.
QByteArray Noise(qsizetype size)
{
  QByteArray out;
  out.reserve(size);
  quint32 x = 12345;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out += (x >> 24) % 3 ? char('a' + (x >> 16) % 26) : '<';
  }
  return out;
}

}  // namespace

TEST(OfficePackage, APartProducedInChunksGivesTheEntryOfItsBytesAddedWhole)
{
  struct Case {
    qsizetype size;
    qint64 chunk;
  };
  // Chunks of one byte to many times the deflater's input.
  const Case cases[] = {{1, 1}, {200000, 7}, {3 << 20, 65536}, {3 << 20, 1000}};
  const QString dir = zorvtest::MakeTempDir("pkgproduced");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    const QByteArray bytes = Noise(c.size);
    kPackageWriter whole, produced;
    // Both writers get the same parts in the same order, so the middle part is the only difference
    // in how they are fed.
    for (kPackageWriter *w : {&whole, &produced}) {
      w->AddPart("visio/document.xml", "application/xml", "<a/>");
      w->AddRelation({}, {"rId1", "http://x/document", "visio/document.xml", false});
    }
    whole.AddPart("visio/pages/page1.xml", "application/xml", bytes);
    // Shared, so the test can still read the producer's counter after the writer has used it.
    auto producer = std::make_shared<ChunkProducer>(bytes, c.chunk);
    produced.AddProducedPart("visio/pages/page1.xml", "application/xml", producer);
    // A part after the produced one: its offset in the directory is right only if the produced
    // entry's length was recorded correctly.
    whole.AddPart("visio/windows.xml", "application/xml", "<w/>");
    produced.AddPart("visio/windows.xml", "application/xml", "<w/>");
    QString why;
    const QByteArray expected = whole.Build(why);
    ASSERT_FALSE(expected.isEmpty()) << why.toStdString();
    EXPECT_EQ(produced.Build(why), expected);
    // Saved too, which reads the part from its start again.
    ASSERT_TRUE(produced.Save(dir + "/p.vsdx", why)) << why.toStdString();
    QFile f(dir + "/p.vsdx");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
    // One start for Build and one for Save, so each takes the part in a single pass.
    EXPECT_EQ(producer->starts, 2);
  }
}

TEST(OfficePackage, AProducedPartThatFailsFailsTheSaveAndKeepsTheEarlierFile)
{
  // At its first read, and after its first chunk of several.
  for (const int failingRead : {1, 2}) {
    SCOPED_TRACE(failingRead);
    const QString dir = zorvtest::MakeTempDir("pkgproducedfails");
    const QString target = dir + "/keep.vsdx";
    ASSERT_TRUE(WriteBytes(target, "earlier"));
    kPackageWriter w;
    w.AddPart("visio/document.xml", "application/xml", "<a/>");
    // With 2 the failure comes after 65,536 of the 200,000 bytes were handed over, when the entry
    // has already been begun.
    w.AddProducedPart("visio/pages/page1.xml", "application/xml",
                      std::make_shared<ChunkProducer>(Noise(200000), 65536, failingRead));
    QString why;
    EXPECT_FALSE(w.Save(target, why));
    EXPECT_FALSE(why.isEmpty());
    ExpectOnlyTheEarlierFile(target, dir);
  }
}
