#pragma once
// Well-formed XML that costs a reader far more than its bytes: elements
// nested level in level (each level declaring a namespace prefix, or
// plain), one tag of many attributes, and, for the slowest files a reader
// still takes, runs of nests and tags at its bounds. The tests and the
// benchmarks put them into otherwise valid files.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <algorithm>
#include <vector>

namespace hostilexml {

// levels nested elements, each declaring a prefix of its own while its name
// stays in the namespace declared above them all: an XML reader looks that
// namespace up through every declaration in between.
inline QByteArray PrefixedLevels(int levels)
{
  return QByteArray("<x xmlns:a=\"urn:a\">").repeated(levels) + QByteArray("</x>").repeated(levels);
}

inline QByteArray PlainLevels(int levels)
{
  return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
}

// One empty tag of that many attributes, named a0, a1, ...
inline QByteArray Attributes(int count)
{
  QByteArray tag = "<x";
  tag.reserve(12 * count + 4);
  for (int a = 0; a < count; ++a)
    tag += " a" + QByteArray::number(a) + "=\"1\"";
  return tag + "/>";
}

// About `bytes` of nests `depth` levels deep, each level declaring a prefix.
inline QByteArray Nests(int depth, qint64 bytes)
{
  const QByteArray nest = PrefixedLevels(depth);
  return nest.repeated(qsizetype(std::max<qint64>(1, bytes / nest.size())));
}

// About `bytes` of empty tags of `count` attributes each.
inline QByteArray WideTags(int count, qint64 bytes)
{
  const QByteArray tag = Attributes(count);
  return tag.repeated(qsizetype(std::max<qint64>(1, bytes / tag.size())));
}

// levels nested elements declaring `each` prefixes apiece (n0, n1, ...,
// each level its own names) around `inner`: that many declarations in
// force inside.
inline QByteArray NamespaceLevels(int levels, int each, const QByteArray &inner = QByteArray())
{
  QByteArray open, close;
  for (int l = 0; l < levels; ++l) {
    open += "<x";
    for (int d = 0; d < each; ++d)
      open += " xmlns:n" + QByteArray::number(l) + "_" + QByteArray::number(d) + "=\"urn:n\"";
    open += ">";
    close += "</x>";
  }
  return open + inner + close;
}

// About `bytes` of elements in the namespace declared around them all,
// each declaring a prefix of its own, below levels declaring 256 prefixes
// apiece: the reader walks every declaration in force for each element.
inline QByteArray NamespaceWalks(int levels, qint64 bytes)
{
  const QByteArray element = "<z:e xmlns:b=\"urn:b\"/>";
  const QByteArray elements = element.repeated(qsizetype(std::max<qint64>(1, bytes / element.size())));
  return "<z:x xmlns:z=\"urn:z\">" + NamespaceLevels(levels, 256, elements) + "</z:x>";
}

// About `bytes` of the costliest namespaces a reader still takes: elements
// each declaring a prefix of its own inside one declaring `inForce` - 1.
inline QByteArray NamespacesInForce(int inForce, qint64 bytes)
{
  const QByteArray element = "<e xmlns:b=\"urn:b\"/>";
  const QByteArray elements = element.repeated(qsizetype(std::max<qint64>(1, bytes / element.size())));
  return NamespaceLevels(1, inForce - 1, elements);
}

// The text after its XML declaration, if any.
inline QString WithoutDeclaration(const QString &text)
{
  return text.startsWith(QLatin1String("<?xml")) ? text.mid(text.indexOf(QLatin1String("?>")) + 2) : text;
}

// A text whose declaration, written in ASCII, names UTF-16: the XML reader
// decodes the bytes again from the first one and reads on from its place
// in them, twice the declaration's length, where `document` follows in
// UTF-16LE; the bytes in between open a comment in UTF-16 for a reader
// that decodes from the declaration's end on.
inline QByteArray DeclaredUtf16(const QString &document)
{
  const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
  QStringEncoder utf16(QStringConverter::Utf16LE);
  QByteArray bytes = declaration + QByteArray(utf16(QStringLiteral("<!--")));
  bytes += QByteArray(2 * declaration.size() - bytes.size(), ' ');
  return bytes + QByteArray(utf16(WithoutDeclaration(document)));
}

// Declarations the XML reader reads otherwise than their grammar allows
// (a character reference in the encoding's name, the encoding written
// twice, the last one winning), each naming an encoding other than its
// bytes' and followed by blanks and `document` in that encoding.
struct Misdeclared {
  const char *what;
  QByteArray bytes;
};
inline std::vector<Misdeclared> MisdeclaredVariants(const QString &document)
{
  const auto in = [&](const char *declaration, const char *encoding) -> QByteArray {
    QStringEncoder encode(encoding);
    return QByteArray(declaration) + QByteArray(64, ' ') + QByteArray(encode(WithoutDeclaration(document)));
  };
  return {
      {"a reference in the name UTF-16LE", in("<?xml version=\"1.0\" encoding=\"UTF&#45;16LE\"?>", "UTF-16LE")},
      {"UTF-8 then UTF-16LE", in("<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-16LE\"?>", "UTF-16LE")},
      {"a reference in the name IBM037", in("<?xml version=\"1.0\" encoding=\"IBM&#48;37\"?>", "IBM037")},
      {"UTF-8 then UTF-7", in("<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?>", "UTF-7")},
  };
}

// A document type declaring the entity e of `elements` elements.
inline QByteArray EntityType(const QByteArray &root, int elements)
{
  return "<!DOCTYPE " + root + " [<!ENTITY e \"" + QByteArray("<e/>").repeated(elements) + "\">]>";
}

// A document whose internal entity of `elements` elements is cited
// `references` times under the root `root`.
inline QByteArray EntityDocument(const QByteArray &root, int elements, int references)
{
  return "<?xml version=\"1.0\"?>" + EntityType(root, elements) + "<" + root + ">" +
         QByteArray("&e;").repeated(references) + "</" + root + ">";
}

// A document type whose parameter entity, an attribute list of
// `definitions` definitions for the element `element`, is cited
// `references` times: the reader looks through every definition for each
// element it reads.
inline QByteArray ParameterAttributeLists(const QByteArray &root, const QByteArray &element, int definitions,
                                          int references)
{
  QByteArray list = "<!ATTLIST " + element;
  for (int d = 0; d < definitions; ++d)
    list += " a" + QByteArray::number(d) + " CDATA 'v'";
  return "<!DOCTYPE " + root + " [<!ENTITY % a \"" + list + ">\">" + QByteArray("%a;").repeated(references) + "]>";
}

// A valid file and the same file made hostile as the scan must refuse it:
// declared UTF-16 in ASCII, more than 256 namespace declarations in force at its last
// element, and a document type whose entity that element cites.
inline std::vector<QByteArray> WithHostileVariants(const QByteArray &file)
{
  QByteArray namespaces = file, doctype = file;
  namespaces.insert(namespaces.lastIndexOf("</"), NamespaceLevels(2, 128));
  doctype.insert(doctype.indexOf("?>") + 2, EntityType("r", 100));
  doctype.insert(doctype.lastIndexOf("</"), QByteArray("&e;").repeated(100));
  std::vector<QByteArray> out{file, DeclaredUtf16(QString::fromUtf8(file)), namespaces, doctype};
  for (const Misdeclared &m : MisdeclaredVariants(QString::fromUtf8(file)))
    out.push_back(m.bytes);
  return out;
}

}  // namespace hostilexml
