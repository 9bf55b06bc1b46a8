#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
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
  const kXmlAttr *attrs = nullptr;  // the element's own attributes, in the tree's storage
  QString text;
  std::span<const kXmlAttr> Attributes() const { return {attrs, size_t(attrCount)}; }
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

  // Parses the bytes: encoding from the byte-order mark or the declaration
  // (windows-1252 through the program's own table). False with a message
  // naming line and column when the text is not well-formed XML.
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
  // Attribute names, each once, and every attribute value end to end: one
  // text instead of a string per attribute.
  std::vector<QString> attrNames_;
  QString attrValues_;
  QString error_;
  std::vector<qint64> replacedLines_;
  qint64 errorLine_ = 0;
  qint64 errorColumn_ = 0;
};

// ASCII letters compared without case; every other character exactly.
bool AsciiEqualsNoCase(QStringView a, QStringView b);
bool AsciiContainsNoCase(QStringView text, QStringView word);
// The value of the element's own attribute of that local name (ASCII case
// ignored, any namespace); found tells whether it is there.
QString XmlAttribute(const kXmlNode &node, QStringView name, bool *found = nullptr);
bool XmlHasAttribute(const kXmlNode &node, QStringView name);

// Reads a whole interchange file, refusing a missing or unreadable file and
// one above the size limit; false with a message for the user.
bool ReadInterchangeFile(const QString &path, QByteArray &bytes, QString &error);
