#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The interchange readers read a file once into this flat element tree and
// apply their rules to it: valid XML of any prefix, attribute order, quoting,
// layout or declared encoding reads the same. The tree keeps, per element,
// a code the reader gives its name, its own attributes and, for the elements
// the reader asks for, their character data (CDATA and entities included,
// comments not).

// Files above this size are refused before they are read.
constexpr qint64 kInterchangeMaxFileBytes = 64LL * 1024 * 1024;
// How deep elements may nest. XPDL and BPMN nest a dozen levels of their
// own, and more for subprocesses in subprocesses; their extension elements
// (extended attributes, extensionElements) carry other tools' XML of its
// own depth. 256 is far beyond what any tool writes, and keeps the XML
// reader's cost (which grows with the square of the depth where each level
// declares a namespace prefix) far below a millisecond per element.
constexpr int kInterchangeMaxXmlDepth = 256;

// An attribute: its local name (any namespace) and its value, both in the
// tree's storage (valid while the tree lives and is not parsed again).
struct kXmlAttr {
  QStringView name;
  QStringView value;
};

struct kXmlNode {
  int code = 0;       // the reader's code for the element's name; 0 for a name it does not know
  int nameIndex = 0;  // index into the tree's local names
  int parent = -1;
  int end = 0;        // one past the last node of the subtree (nodes are in document order)
  int attrBegin = 0;
  int attrCount = 0;
  int textIndex = -1;  // into the tree's texts, for an element that keeps its text
  const kXmlAttr *attrs = nullptr;  // the element's own attributes, in the tree's storage
  std::span<const kXmlAttr> Attributes() const { return {attrs, size_t(attrCount)}; }
};

// Texts copied end to end into blocks that never move once filled (a long
// text gets a block of its own): no string per value, and the views Keep
// gives stay valid while the store lives and is not cleared. An empty text
// is kept as empty, not as missing.
class kXmlValueBlocks {
 public:
  explicit kXmlValueBlocks(qsizetype blockSize) : blockSize_(blockSize) {}
  QStringView Keep(QStringView value)
  {
    static const char16_t emptyMark = 0;
    if (value.isEmpty())
      return QStringView(&emptyMark, qsizetype(0));
    if (value.size() > left_) {
      const qsizetype size = std::max(blockSize_, value.size());
      blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(std::size_t(size)));
      at_ = blocks_.back().get();
      left_ = size;
    }
    std::copy(value.utf16(), value.utf16() + value.size(), at_);
    const QStringView kept(at_, value.size());
    at_ += value.size();
    left_ -= value.size();
    return kept;
  }
  void Clear()
  {
    blocks_.clear();
    at_ = nullptr;
    left_ = 0;
  }

 private:
  qsizetype blockSize_;
  std::vector<std::unique_ptr<char16_t[]>> blocks_;
  char16_t *at_ = nullptr;
  qsizetype left_ = 0;
};

class kXmlTree {
 public:
  // Gives the code of an element name from its namespace URI and local name;
  // called once per distinct pair.
  using NameCoder = std::function<int(QStringView namespaceUri, QStringView localName)>;
  // Whether elements of the code keep their character data.
  using TextKeeper = std::function<bool(int code)>;
  // Parse progress, 0 to 100, by bytes read.
  using Progress = std::function<void(int percent)>;

  kXmlTree() = default;
  // Attributes are views into the tree's own texts: a copy would point into
  // the original.
  kXmlTree(const kXmlTree &) = delete;
  kXmlTree &operator=(const kXmlTree &) = delete;
  kXmlTree(kXmlTree &&) = default;
  kXmlTree &operator=(kXmlTree &&) = default;

  // Parses the bytes, decoded once by kXmlMarkupScan (byte-order mark,
  // first bytes, declaration). False with a message
  // naming line and column when the text is not well-formed XML, and with
  // one naming the line when kXmlMarkupScan refuses it (elements nested
  // deeper than kInterchangeMaxXmlDepth, a tag of more attributes or
  // namespaces than it takes, a document type, a declaration outside its
  // grammar or naming an encoding its bytes contradict or that cannot be
  // decoded) before the XML reader reads it.
  bool Parse(const QByteArray &bytes, const NameCoder &coder, const TextKeeper &keepText,
             const Progress &progress = {});
  const QString &ErrorText() const { return error_; }
  // The lines where bytes of a UTF-8 file that were no UTF-8 were replaced
  // before parsing; every attribute value and text that held one reads as
  // empty, as the readers decode a name that is no UTF-8.
  const std::vector<qint64> &ReplacedLines() const { return replacedLines_; }
  qint64 ErrorLine() const { return errorLine_; }
  qint64 ErrorColumn() const { return errorColumn_; }

  const std::vector<kXmlNode> &Nodes() const { return nodes_; }
  const kXmlNode &Node(int i) const { return nodes_[size_t(i)]; }
  int Size() const { return int(nodes_.size()); }
  const QString &LocalName(int i) const { return names_[size_t(nodes_[size_t(i)].nameIndex)]; }
  // The character data of node i when its element keeps it; empty (null) otherwise.
  const QString &Text(int i) const
  {
    const int t = nodes_[size_t(i)].textIndex;
    return t < 0 ? noText_ : texts_[size_t(t)];
  }

  // Children: the first child is i + 1 when it exists, the next sibling of
  // a child c is Node(c).end.
  int FirstChild(int i) const { return i + 1 < nodes_[size_t(i)].end ? i + 1 : -1; }
  int NextSibling(int parentIndex, int child) const
  {
    const int next = nodes_[size_t(child)].end;
    return next < nodes_[size_t(parentIndex)].end ? next : -1;
  }
  // The first child of node i with the code, or -1.
  int FirstChildOf(int i, int code) const;
  // Calls f(child) for each child of node i with the code, in document order.
  template <typename F>
  void ForEachChildOf(int i, int code, F &&f) const
  {
    for (int c = FirstChild(i); c >= 0; c = NextSibling(i, c))
      if (nodes_[size_t(c)].code == code)
        f(c);
  }
  // The first node of the code in document order (the root included), or -1.
  int FirstOf(int code) const;

 private:
  std::vector<kXmlNode> nodes_;
  std::vector<kXmlAttr> attrs_;
  std::vector<QString> names_;
  std::vector<QString> texts_;
  QString noText_;
  // Attribute names, each once, and the attribute values in blocks: the
  // attributes' views are taken as they are read.
  std::vector<QString> attrNames_;
  kXmlValueBlocks values_{16384};
  QString error_;
  std::vector<qint64> replacedLines_;
  qint64 errorLine_ = 0;
  qint64 errorColumn_ = 0;
};

// ASCII letters compared without case; every other character exactly.
inline bool AsciiEqualsNoCase(QStringView a, QStringView b)
{
  if (a.size() != b.size())
    return false;
  const char16_t *p = a.utf16(), *q = b.utf16();
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = p[i], y = q[i];
    if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z'))
      return false;
  }
  return true;
}
bool AsciiContainsNoCase(QStringView text, QStringView word);
// The element's own attribute of that local name (ASCII case ignored, any
// namespace), or null; the first when the name repeats in another namespace.
inline const kXmlAttr *XmlFindAttribute(const kXmlNode &node, QStringView name)
{
  for (const kXmlAttr &a : node.Attributes())
    if (AsciiEqualsNoCase(a.name, name))
      return &a;
  return nullptr;
}
// The value of the element's own attribute of that local name (ASCII case
// ignored, any namespace); found tells whether it is there.
QString XmlAttribute(const kXmlNode &node, QStringView name, bool *found = nullptr);
// The same value as a view into the tree's storage (valid while the tree
// lives), for values compared or converted and not kept.
inline QStringView XmlAttributeView(const kXmlNode &node, QStringView name, bool *found = nullptr)
{
  const kXmlAttr *a = XmlFindAttribute(node, name);
  if (found)
    *found = a != nullptr;
  return a ? a->value : QStringView();
}
inline bool XmlHasAttribute(const kXmlNode &node, QStringView name) { return XmlFindAttribute(node, name) != nullptr; }

// A whole number written plainly: an optional minus and one to nine ASCII
// digits, and its value. Without leadingZeros a leading zero is refused
// (only "0" itself passes), so that such texts keep their readers' general
// conversion.
bool XmlPlainInteger(QStringView text, int &value, bool leadingZeros);

// The text an interchange reader parses, decoded from the file's bytes as
// kXmlTree::Parse decodes them (byte-order mark, first bytes, declaration),
// with every byte of a UTF-8 file that is no UTF-8 replaced by U+FFFD and
// its line listed in replacedLines. False, with the scan's reason and line,
// for bytes the scan refuses.
bool DecodeInterchangeText(const QByteArray &bytes, QByteArray &text, std::vector<qint64> &replacedLines,
                           QString &error, qint64 *errorLine = nullptr);

// Reads a whole interchange file, refusing a missing or unreadable file and
// one above the size limit; false with a message for the user.
bool ReadInterchangeFile(const QString &path, QByteArray &bytes, QString &error);
